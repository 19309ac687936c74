// Reference-counted palettes: raw entry colours repeated over groups, with
// brightness, contrast and gamma applied into tables that drawing code reads
// directly, and per-client tracking of the entries that changed.
#ifndef KIRO_UTIL_PICTURE_PALETTE_H
#define KIRO_UTIL_PICTURE_PALETTE_H

#include "util/picture/rgb.h"

#include <array>
#include <cstdint>
#include <vector>

class palette_t;

// A reader of a palette (a render container, say) that wants to know which
// adjusted entries changed since it last looked.
class palette_client
{
public:
	// One bit per adjusted entry plus the lowest and highest dirty index.
	class dirty_state
	{
	public:
		// Words of dirty bits, or null when nothing is dirty.
		const std::uint32_t *dirty_list(std::uint32_t &mindirty, std::uint32_t &maxdirty) const noexcept;
		// Marks the first count entries dirty.
		void resize(std::uint32_t count);
		void mark_dirty(std::uint32_t index) noexcept
		{
			m_dirty[index / 32] |= std::uint32_t(1) << (index % 32);
			if (index < m_mindirty)
				m_mindirty = index;
			if (index > m_maxdirty)
				m_maxdirty = index;
		}
		void reset() noexcept;

		bool empty() const noexcept { return m_mindirty > m_maxdirty || m_dirty.empty(); }

	private:
		std::vector<std::uint32_t> m_dirty;
		std::uint32_t m_mindirty = 1;
		std::uint32_t m_maxdirty = 0;
	};

	explicit palette_client(palette_t &palette);
	~palette_client();
	palette_client(const palette_client &) = delete;
	palette_client &operator=(const palette_client &) = delete;

	palette_t &palette() const noexcept { return m_palette; }
	palette_client *next() const noexcept { return m_next; }

	// The entries changed since the previous call, or null when none did.
	// The returned words stay untouched until the next call.
	const std::uint32_t *dirty_list(std::uint32_t &mindirty, std::uint32_t &maxdirty);

private:
	friend class palette_t;

	void mark_dirty(std::uint32_t index) noexcept { m_live->mark_dirty(index); }

	palette_t &m_palette;
	palette_client *m_next = nullptr;
	dirty_state *m_live;
	dirty_state *m_previous;
	dirty_state m_dirty[2];
};

class palette_t
{
public:
	// A new palette with reference count 1.
	static palette_t *alloc(std::uint32_t numcolors, std::uint32_t numgroups = 1);

	palette_t(const palette_t &) = delete;
	palette_t &operator=(const palette_t &) = delete;

	void ref() noexcept { ++m_refcount; }
	// Drops a reference; the last one destroys the palette.
	void deref() noexcept;
	std::uint32_t refcount() const noexcept { return m_refcount; }

	std::uint32_t num_colors() const noexcept { return m_numcolors; }
	std::uint32_t num_groups() const noexcept { return m_numgroups; }
	// Size of the adjusted tables: every group's entries, then black and white.
	std::uint32_t max_index() const noexcept { return m_numcolors * m_numgroups + 2; }
	std::uint32_t black_entry() const noexcept { return m_numcolors * m_numgroups; }
	std::uint32_t white_entry() const noexcept { return m_numcolors * m_numgroups + 1; }

	// Brightnesses are kept as (brightness - 1) * 256, the offset added to
	// every channel.
	float brightness() const noexcept { return m_brightness; }
	float contrast() const noexcept { return m_contrast; }
	float gamma() const noexcept { return m_gamma; }
	float group_brightness(std::uint32_t group) const noexcept { return m_group_bright[group]; }
	float group_contrast(std::uint32_t group) const noexcept { return m_group_contrast[group]; }

	rgb_t entry_color(std::uint32_t index) const noexcept { return m_entry_color[index]; }
	float entry_contrast(std::uint32_t index) const noexcept { return m_entry_contrast[index]; }

	const rgb_t *entry_list_raw() const noexcept { return m_entry_color.data(); }
	const rgb_t *entry_list_adjusted() const noexcept { return m_adjusted_color.data(); }
	const std::uint32_t *entry_list_adjusted_rgb15() const noexcept { return m_adjusted_rgb15.data(); }

	palette_client *client_list() const noexcept { return m_client_list; }

	// Every setter returns at once when the stored value does not change.
	void set_brightness(float brightness);
	void set_contrast(float contrast);
	void set_gamma(float gamma);

	void entry_set_color(std::uint32_t index, rgb_t rgb);
	void entry_set_red_level(std::uint32_t index, std::uint8_t level);
	void entry_set_green_level(std::uint32_t index, std::uint8_t level);
	void entry_set_blue_level(std::uint32_t index, std::uint8_t level);
	void entry_set_contrast(std::uint32_t index, float contrast);

	void group_set_brightness(std::uint32_t group, float brightness);
	void group_set_contrast(std::uint32_t group, float contrast);

	// Stretches the luminance of entries start to end over lum_min..lum_max;
	// a negative bound keeps the range's own extreme.
	void normalize_range(std::uint32_t start, std::uint32_t end, int lum_min = -1, int lum_max = -1);

private:
	friend class palette_client;

	palette_t(std::uint32_t numcolors, std::uint32_t numgroups);
	~palette_t() = default;

	void update_adjusted_color(std::uint32_t group, std::uint32_t index);
	void update_entry(std::uint32_t index);
	void update_all();

	std::uint32_t m_refcount = 1;
	std::uint32_t m_numcolors;
	std::uint32_t m_numgroups;
	float m_brightness = 0.0f;
	float m_contrast = 1.0f;
	float m_gamma = 1.0f;
	std::array<std::uint8_t, 256> m_gamma_map;
	std::vector<rgb_t> m_entry_color;
	std::vector<float> m_entry_contrast;
	std::vector<rgb_t> m_adjusted_color;
	std::vector<std::uint32_t> m_adjusted_rgb15;
	std::vector<float> m_group_bright;
	std::vector<float> m_group_contrast;
	palette_client *m_client_list = nullptr;
};

#endif // KIRO_UTIL_PICTURE_PALETTE_H
