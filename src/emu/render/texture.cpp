// Textures and their scaled copies: a copy in use by the list being built
// is never replaced, so up to 20 sizes can live at once.
#include "emu/render/texture.h"

#include "emu/emu_exception.h"
#include "emu/render/container.h"
#include "emu/render/manager.h"
#include "emu/render/utils.h"

// Hands a quad either the source bitmap itself or a scaled ARGB copy kept in a small table of
// slots. set_bitmap stores the source without owning it and drops the copies, and get_scaled then
// finds or makes the size wanted and records the bitmap in the primitive list. Before a bitmap is
// freed or forgotten, the manager is told to invalidate what refers to it. reset must come before
// this, since it supplies the manager and the scaler.
render_texture::~render_texture()
{
	release();
}

void render_texture::reset(render_manager &manager, scaler_func scaler, void *param)
{
	m_manager = &manager;
	m_scaler = scaler;
	m_param = param;
	m_old_id = ~std::uint64_t(0);
	m_set_bitmap_calls = 0;
}

void render_texture::drop_scaled(scaled_texture &scaled)
{
	// Runs before the memory is freed, because primitive lists may still hold this address.
	if (scaled.bitmap && m_manager)
		m_manager->invalidate_all(scaled.bitmap.get());
	scaled.bitmap.reset();
	scaled.seqid = 0;
}

void render_texture::release()
{
	for (scaled_texture &scaled : m_scaled)
		drop_scaled(scaled);
	if (m_bitmap && m_manager)
		m_manager->invalidate_all(m_bitmap);
	m_bitmap = nullptr;
	// Bounds are inclusive, so a maximum of -1 with a minimum of 0 means a width of zero.
	m_sbounds = rectangle(0, -1, 0, -1);
	m_format = TEXFORMAT_ARGB32;
	m_curseq = 0;
}

void render_texture::hq_scale(bitmap_argb32 &dest, bitmap_argb32 &source, const rectangle &sbounds, void *param)
{
	(void)param;
	if (!source.valid() || sbounds.empty())
	{
		bitmap_argb32 none;
		render_resample_argb_bitmap_hq(dest, none, render_color{ 1.0f, 1.0f, 1.0f, 1.0f });
		return;
	}
	bitmap_argb32 area(source, sbounds);
	render_resample_argb_bitmap_hq(dest, area, render_color{ 1.0f, 1.0f, 1.0f, 1.0f });
}

void render_texture::set_bitmap(bitmap_t &bitmap, const rectangle &sbounds, texture_format format)
{
	if (m_bitmap != &bitmap && m_manager)
		m_manager->invalidate_all(m_bitmap);
	m_bitmap = &bitmap;
	m_sbounds = sbounds;
	m_format = format;
	++m_set_bitmap_calls;
	// Every copy was made from the earlier contents, so even setting the same bitmap again
	// discards them all.
	for (scaled_texture &scaled : m_scaled)
		drop_scaled(scaled);
}

void render_texture::get_scaled(std::uint32_t dwidth, std::uint32_t dheight, render_texinfo &texinfo, render_primitive_list &primlist)
{
	if (dwidth == 0)
		dwidth = 1;
	if (dheight == 0)
		dheight = 1;
	texinfo.unique_id = m_id;
	texinfo.old_id = m_old_id;

	// Inclusive bounds need the extra 1: 0 to 319 gives 320. The 64-bit sum cannot overflow at
	// extreme coordinates.
	const std::int64_t swidth = std::int64_t(m_sbounds.max_x) - m_sbounds.min_x + 1;
	const std::int64_t sheight = std::int64_t(m_sbounds.max_y) - m_sbounds.min_y + 1;

	if (!m_scaler || (m_bitmap && swidth == dwidth && sheight == dheight))
	{
		if (!m_bitmap)
			return;
		primlist.hold_reference(m_bitmap);
		texinfo.base = m_bitmap->raw_pixptr(m_sbounds.min_y, m_sbounds.min_x);
		texinfo.rowpixels = std::uint32_t(m_bitmap->rowpixels());
		texinfo.width = std::uint32_t(swidth);
		texinfo.height = std::uint32_t(sheight);
		// The direct path takes a new number on each call, whereas a scaled copy keeps the number
		// it got when it was made.
		texinfo.seqid = ++m_curseq;
		return;
	}

	scaled_texture *scaled = nullptr;
	for (scaled_texture &s : m_scaled)
		if (s.bitmap && std::uint32_t(s.bitmap->width()) == dwidth && std::uint32_t(s.bitmap->height()) == dheight)
		{
			scaled = &s;
			break;
		}

	if (!scaled)
	{
		// Picks the lowest sequence number among slots this list does not hold. Dropped slots
		// carry 0, so they are used up before a live copy is replaced.
		for (scaled_texture &s : m_scaled)
			if (!primlist.holds_reference(s.bitmap.get()) && (!scaled || s.seqid < scaled->seqid))
				scaled = &s;
		if (!scaled)
			throw emu_fatalerror("render_texture::get_scaled: Too many live texture instances!");

		drop_scaled(*scaled);
		scaled->bitmap = std::make_unique<bitmap_argb32>(int(dwidth), int(dheight));
		scaled->seqid = ++m_curseq;
		bitmap_argb32 none;
		// The cast is unchecked: a texture with a scaler must be given a bitmap_argb32.
		bitmap_argb32 *const source = m_bitmap ? static_cast<bitmap_argb32 *>(m_bitmap) : &none;
		m_scaler(*scaled->bitmap, *source, m_sbounds, m_param);
	}

	primlist.hold_reference(scaled->bitmap.get());
	texinfo.base = &scaled->bitmap->pix(0);
	texinfo.rowpixels = std::uint32_t(scaled->bitmap->rowpixels());
	texinfo.width = dwidth;
	texinfo.height = dheight;
	texinfo.seqid = scaled->seqid;
}

const rgb_t *render_texture::get_adjusted_palette(render_container &container, std::uint32_t &out_length)
{
	// Palette textures ask for a table in every case; the direct colour formats get one only when
	// the container changes brightness, contrast or gamma.
	switch (m_format)
	{
	case TEXFORMAT_PALETTE16:
		return container.bcg_lookup_table(m_format, out_length, m_bitmap ? m_bitmap->palette() : nullptr);
	case TEXFORMAT_RGB32:
	case TEXFORMAT_ARGB32:
	case TEXFORMAT_YUY16:
		if (!container.has_brightness_contrast_gamma_changes())
			return nullptr;
		return container.bcg_lookup_table(m_format, out_length, nullptr);
	default:
		return nullptr;
	}
}
