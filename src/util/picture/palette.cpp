/*
 * Keeps a table of base colours and, for each group, an adjusted copy with gamma, contrast and
 * brightness applied. Setters store a base value and then recompute the affected part through
 * update_adjusted_color, which marks an adjusted entry in the attached clients' lists only when
 * its result changes. A client holds two sets of dirty bits and swaps them, so its user can walk
 * one while the other collects. Clients hold a counted reference on the palette, which deletes
 * itself when the last reference is given back.
 */
#include "util/picture/palette.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <utility>

namespace {

// Truncation toward zero, then clamping to 0..255. Clamping in floating
// point first keeps out-of-range values (and NaN) away from the conversion,
// which would be undefined for them.
inline std::uint8_t clamp_channel(float value) noexcept
{
	if (!(value > 0.0f))
		return 0;
	if (value >= 255.0f)
		return 255;
	return std::uint8_t(int(value));
}

} // anonymous namespace


//-------------------------------------------------
//  dirty states and clients
//-------------------------------------------------

const std::uint32_t *palette_client::dirty_state::dirty_list(std::uint32_t &mindirty, std::uint32_t &maxdirty) const noexcept
{
	mindirty = m_mindirty;
	maxdirty = m_maxdirty;
	return (m_mindirty > m_maxdirty) ? nullptr : m_dirty.data();
}

void palette_client::dirty_state::resize(std::uint32_t count)
{
	const std::size_t words = std::size_t((std::uint64_t(count) + 31) / 32);
	m_dirty.assign(words, ~std::uint32_t(0));
	// Keeps bits past the end clear: 40 entries take 2 words, the last being 0xff. The test also
	// matters for 64 entries, where the mask would come out as 0 and wipe a full word.
	if (count % 32)
		m_dirty.back() = (std::uint32_t(1) << (count % 32)) - 1;

	if (count)
	{
		m_mindirty = 0;
		m_maxdirty = count - 1;
	}
	else
	{
		m_mindirty = 1;
		m_maxdirty = 0;
	}
}

void palette_client::dirty_state::reset() noexcept
{
	// Only words between the limits can hold set bits; limits 40 and 70 clear words 1 and 2.
	if (m_mindirty <= m_maxdirty && !m_dirty.empty())
		std::fill(m_dirty.begin() + m_mindirty / 32, m_dirty.begin() + m_maxdirty / 32 + 1, 0);
	// Reads as empty until the next mark: the minimum is above any index.
	m_mindirty = std::uint32_t(32 * m_dirty.size() - 1);
	m_maxdirty = 0;
	if (m_dirty.empty())
		m_mindirty = 1;
}

palette_client::palette_client(palette_t &palette)
	: m_palette(palette)
	, m_live(&m_dirty[0])
	, m_previous(&m_dirty[1])
{
	// A new client sees everything as changed.
	const std::uint32_t count = palette.num_colors() * palette.num_groups();
	// Sized before the palette is referenced and the client linked, since a throwing constructor
	// runs no destructor to undo either.
	m_dirty[0].resize(count);
	m_dirty[1].resize(count);

	palette.ref();
	m_next = palette.m_client_list;
	palette.m_client_list = this;
}

palette_client::~palette_client()
{
	for (palette_client **link = &m_palette.m_client_list; *link; link = &(*link)->m_next)
	{
		if (*link == this)
		{
			*link = m_next;
			break;
		}
	}
	// Last, because this may delete the palette whose list was just changed.
	m_palette.deref();
}

const std::uint32_t *palette_client::dirty_list(std::uint32_t &mindirty, std::uint32_t &maxdirty)
{
	const std::uint32_t *const words = m_live->dirty_list(mindirty, maxdirty);
	if (!words || m_live->empty())
		return nullptr;

	// Hand out the live bits and collect new changes in the other state, so
	// that the caller can walk the bits it was given.
	std::swap(m_live, m_previous);
	// Clears the bits handed out by the previous successful call, so the pointer from that call
	// must no longer be used.
	m_live->reset();
	return words;
}


//-------------------------------------------------
//  palettes
//-------------------------------------------------

palette_t *palette_t::alloc(std::uint32_t numcolors, std::uint32_t numgroups)
{
	return new palette_t(numcolors, numgroups);
}

palette_t::palette_t(std::uint32_t numcolors, std::uint32_t numgroups)
	: m_numcolors(numcolors)
	, m_numgroups(numgroups)
{
	// The adjusted tables and their indices are 32-bit.
	const std::uint64_t total = std::uint64_t(numcolors) * numgroups + 2;
	// With 256 colours and 2 groups the total is 514: entries 0 to 511 are adjusted colours, 512
	// is black and 513 white.
	if (total > std::numeric_limits<std::uint32_t>::max())
		throw std::bad_alloc();

	for (unsigned i = 0; i < m_gamma_map.size(); ++i)
		m_gamma_map[i] = std::uint8_t(i);

	m_entry_color.assign(numcolors, rgb_t::black());
	m_entry_contrast.assign(numcolors, 1.0f);
	m_adjusted_color.assign(std::size_t(total), rgb_t::black());
	m_adjusted_rgb15.assign(std::size_t(total), 0);
	m_group_bright.assign(numgroups, 0.0f);
	m_group_contrast.assign(numgroups, 1.0f);

	// The two fixed entries after the groups: opaque black and opaque white.
	m_adjusted_color[std::size_t(total - 2)] = rgb_t::black();
	m_adjusted_rgb15[std::size_t(total - 2)] = 0;
	m_adjusted_color[std::size_t(total - 1)] = rgb_t::white();
	m_adjusted_rgb15[std::size_t(total - 1)] = 0x7fff;
}

void palette_t::deref() noexcept
{
	// The old count is compared: 2 becomes 1 and the palette lives on, 1 becomes 0 and it is
	// deleted. So it has to come from new, as in alloc.
	if (m_refcount-- <= 1)
		delete this;
}

void palette_t::set_brightness(float brightness)
{
	// Stored as an offset in channel units: 1.0 gives 0, 1.5 gives 128 and 0.5 gives -128.
	const float stored = (brightness - 1.0f) * 256.0f;
	if (m_brightness == stored)
		return;
	m_brightness = stored;
	update_all();
}

void palette_t::set_contrast(float contrast)
{
	if (m_contrast == contrast)
		return;
	m_contrast = contrast;
	update_all();
}

void palette_t::set_gamma(float gamma)
{
	if (m_gamma == gamma)
		return;
	m_gamma = gamma;

	const float inverse = 1.0f / gamma;
	constexpr float step = 1.0f / 255.0f;
	// At gamma 2, level 64 becomes the square root of 64 / 255, about 0.501, times 255 and cut to
	// 127.
	for (unsigned i = 0; i < m_gamma_map.size(); ++i)
		m_gamma_map[i] = clamp_channel(std::pow(float(i) * step, inverse) * 255.0f);
	update_all();
}

void palette_t::entry_set_color(std::uint32_t index, rgb_t rgb)
{
	if (m_entry_color[index] == rgb)
		return;
	m_entry_color[index] = rgb;
	update_entry(index);
}

void palette_t::entry_set_red_level(std::uint32_t index, std::uint8_t level)
{
	if (m_entry_color[index].r() == level)
		return;
	m_entry_color[index].set_r(level);
	update_entry(index);
}

void palette_t::entry_set_green_level(std::uint32_t index, std::uint8_t level)
{
	if (m_entry_color[index].g() == level)
		return;
	m_entry_color[index].set_g(level);
	update_entry(index);
}

void palette_t::entry_set_blue_level(std::uint32_t index, std::uint8_t level)
{
	if (m_entry_color[index].b() == level)
		return;
	m_entry_color[index].set_b(level);
	update_entry(index);
}

void palette_t::entry_set_contrast(std::uint32_t index, float contrast)
{
	if (m_entry_contrast[index] == contrast)
		return;
	m_entry_contrast[index] = contrast;
	update_entry(index);
}

void palette_t::group_set_brightness(std::uint32_t group, float brightness)
{
	const float stored = (brightness - 1.0f) * 256.0f;
	if (m_group_bright[group] == stored)
		return;
	m_group_bright[group] = stored;
	for (std::uint32_t index = 0; index < m_numcolors; ++index)
		update_adjusted_color(group, index);
}

void palette_t::group_set_contrast(std::uint32_t group, float contrast)
{
	if (m_group_contrast[group] == contrast)
		return;
	m_group_contrast[group] = contrast;
	for (std::uint32_t index = 0; index < m_numcolors; ++index)
		update_adjusted_color(group, index);
}

// Rescales luminance over an inclusive range of entries while carrying over the two
// colour-difference terms. A negative lum_min or lum_max means the measured extreme is used. The
// first pass has to finish before colours are rewritten, since each target depends on the extremes
// of the whole range.
void palette_t::normalize_range(std::uint32_t start, std::uint32_t end, int lum_min, int lum_max)
{
	if (m_numcolors == 0)
		return;
	end = std::min(end, m_numcolors - 1);
	if (end < start)
		return;

	const auto luminance = [] (rgb_t rgb) { return 299 * rgb.r() + 587 * rgb.g() + 114 * rgb.b(); };

	// Luminances in thousandths.
	int ymin = 255 * 1000, ymax = 0;
	for (std::uint32_t index = start; index <= end; ++index)
	{
		const int y = luminance(m_entry_color[index]);
		ymin = std::min(ymin, y);
		ymax = std::max(ymax, y);
	}

	const std::int64_t tmin = (lum_min < 0) ? ((ymin + 500) / 1000) : lum_min;
	const std::int64_t tmax = (lum_max < 0) ? ((ymax + 500) / 1000) : lum_max;

	// Wide intermediates: caller-given bounds may be large.
	const auto clamp_wide = [] (std::int64_t value) { return std::uint8_t(value < 0 ? 0 : value > 255 ? 255 : value); };

	for (std::uint32_t index = start; index <= end; ++index)
	{
		const rgb_t rgb = m_entry_color[index];
		const int y = luminance(rgb);
		const int u = ((rgb.b() - y / 1000) * 492) / 1000;
		const int v = ((rgb.r() - y / 1000) * 877) / 1000;
		// With measured extremes 0 and 100000 and bounds 0 and 255, a luminance of 50000 maps to
		// 50000 * 256 / 100000 = 128. When all luminances are equal, the division is skipped and
		// the target is tmin.
		const std::int64_t target = tmin + ((ymax != ymin) ? (std::int64_t(y - ymin) * (tmax - tmin + 1)) / (ymax - ymin) : 0);
		const std::uint8_t r = clamp_wide(target + 1140 * v / 1000);
		const std::uint8_t g = clamp_wide(target - 395 * u / 1000 - 581 * v / 1000);
		const std::uint8_t b = clamp_wide(target + 2032 * u / 1000);
		entry_set_color(index, rgb_t(r, g, b));
	}
}

void palette_t::update_adjusted_color(std::uint32_t group, std::uint32_t index)
{
	const rgb_t raw = m_entry_color[index];
	// Brightness adds and contrast multiplies: offset 128 and contrast 1 turn a gamma-mapped 100
	// into 228, and 200 into 328, clamped to 255.
	const float base = m_group_bright[group] + m_brightness;
	const float contrast = (m_group_contrast[group] * m_entry_contrast[index]) * m_contrast;

	const rgb_t adjusted(
			raw.a(),
			clamp_channel(base + float(m_gamma_map[raw.r()]) * contrast),
			clamp_channel(base + float(m_gamma_map[raw.g()]) * contrast),
			clamp_channel(base + float(m_gamma_map[raw.b()]) * contrast));

	// Fits in 32 bits because the constructor refused larger tables; the fixed black and white
	// entries lie beyond every group's range.
	const std::uint32_t final_index = group * m_numcolors + index;
	if (m_adjusted_color[final_index] == adjusted)
		return;
	m_adjusted_color[final_index] = adjusted;
	m_adjusted_rgb15[final_index] = adjusted.as_rgb15();

	for (palette_client *client = m_client_list; client; client = client->m_next)
		client->mark_dirty(final_index);
}

void palette_t::update_entry(std::uint32_t index)
{
	for (std::uint32_t group = 0; group < m_numgroups; ++group)
		update_adjusted_color(group, index);
}

// Palette-wide settings enter every group's adjusted colours, so all of them are redone; unchanged
// results still mark nothing.
void palette_t::update_all()
{
	for (std::uint32_t group = 0; group < m_numgroups; ++group)
		for (std::uint32_t index = 0; index < m_numcolors; ++index)
			update_adjusted_color(group, index);
}
