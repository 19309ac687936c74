// A picture that quads draw: part of a source bitmap handed out as it is,
// or ARGB copies made by a scaler at the sizes the quads need.
#ifndef KIRO_EMU_RENDER_TEXTURE_H
#define KIRO_EMU_RENDER_TEXTURE_H

#include "emu/render/primitive.h"
#include "util/picture/bitmap.h"

#include <cstdint>
#include <memory>

class render_container;
class render_manager;

class render_texture
{
	friend class simple_list<render_texture>;
	friend class fixed_allocator<render_texture>;
	friend class render_manager;

public:
	using scaler_func = void (*)(bitmap_argb32 &dest, bitmap_argb32 &source, const rectangle &sbounds, void *param);

	static constexpr int MAX_TEXTURE_SCALES = 20;

	render_texture(const render_texture &) = delete;
	render_texture &operator=(const render_texture &) = delete;
	~render_texture();

	// resamples the source rectangle into the whole destination
	static void hq_scale(bitmap_argb32 &dest, bitmap_argb32 &source, const rectangle &sbounds, void *param);

	void set_bitmap(bitmap_t &bitmap, const rectangle &sbounds, texture_format format);
	// Fills texinfo for a quad of width × height and records in list the
	// bitmap it now reads.
	void get_scaled(std::uint32_t dwidth, std::uint32_t dheight, render_texinfo &texinfo, render_primitive_list &primlist);
	// the lookup table a renderer applies to the texels, or null
	const rgb_t *get_adjusted_palette(render_container &container, std::uint32_t &out_length);

	bitmap_t *bitmap() const noexcept { return m_bitmap; }
	const rectangle &sbounds() const noexcept { return m_sbounds; }
	texture_format format() const noexcept { return m_format; }
	scaler_func scaler() const noexcept { return m_scaler; }
	void *scaler_param() const noexcept { return m_param; }
	int set_bitmap_calls() const noexcept { return m_set_bitmap_calls; }
	const bitmap_argb32 *scaled_copy(int index) const noexcept { return m_scaled[index].bitmap.get(); }

	std::uint64_t id() const noexcept { return m_id; }
	// screens give their textures ids of their own
	void set_id(std::uint64_t id) noexcept { m_id = id; }

private:
	struct scaled_texture
	{
		std::unique_ptr<bitmap_argb32> bitmap;
		std::uint32_t seqid = 0;
	};

	render_texture() = default;
	void reset(render_manager &manager, scaler_func scaler = nullptr, void *param = nullptr);
	void release();
	void drop_scaled(scaled_texture &scaled);

	render_manager *m_manager = nullptr;
	render_texture *m_next = nullptr;
	bitmap_t *m_bitmap = nullptr;
	rectangle m_sbounds{ 0, -1, 0, -1 };
	texture_format m_format = TEXFORMAT_ARGB32;
	std::uint64_t m_id = ~std::uint64_t(0);
	std::uint64_t m_old_id = ~std::uint64_t(0);
	scaler_func m_scaler = nullptr;
	void *m_param = nullptr;
	std::uint32_t m_curseq = 0;
	scaled_texture m_scaled[MAX_TEXTURE_SCALES];
	int m_set_bitmap_calls = 0;
};

#endif // KIRO_EMU_RENDER_TEXTURE_H
