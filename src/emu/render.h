// The render manager as the machine's start-up and the crosshairs use it;
// the render system grows it into the targets, containers and layouts.
#ifndef KIRO_EMU_RENDER_H
#define KIRO_EMU_RENDER_H

#include "util/bitmap.h"
#include "util/rgb.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

class running_machine;
class screen_device;
struct render_texinfo;

// orientation bits of screens, containers and system records
constexpr int ORIENTATION_FLIP_X = 0x0001;
constexpr int ORIENTATION_FLIP_Y = 0x0002;
constexpr int ORIENTATION_SWAP_XY = 0x0004;
constexpr int ORIENTATION_MASK = 0x0007;

// a layout built into the program: its text, compressed
struct internal_layout
{
	std::uint32_t decompressed_size;
	std::uint32_t compressed_size;
	std::uint32_t compression_type; // 1 zlib
	const std::uint8_t *data;
};

enum texture_format
{
	TEXFORMAT_UNDEFINED = 0,
	TEXFORMAT_PALETTE16,
	TEXFORMAT_RGB32,
	TEXFORMAT_ARGB32,
	TEXFORMAT_YUY16
};

enum
{
	BLENDMODE_NONE = 0,
	BLENDMODE_ALPHA,
	BLENDMODE_RGB_MULTIPLY,
	BLENDMODE_ADD
};

// primitive flags: the blend mode sits in bits 8 to 11
constexpr std::uint32_t PRIMFLAG_BLENDMODE_SHIFT = 8;
constexpr std::uint32_t PRIMFLAG_BLENDMODE(std::uint32_t mode) noexcept { return mode << PRIMFLAG_BLENDMODE_SHIFT; }
// a screen's own picture, drawn as it is
constexpr std::uint32_t PRIMFLAG_SCREENTEX_MASK = 0x2000;

// A picture the renderer draws scaled; only its binding is kept so far.
class render_texture
{
public:
	using scaler_func = void (*)(bitmap_argb32 &dest, bitmap_argb32 &source, const render_texinfo &sinfo, void *param);

	render_texture(scaler_func scaler, void *param) noexcept : m_scaler(scaler), m_param(param) {}

	// the high-quality scaler of crosshair pictures; the render system
	// supplies the filter
	static void hq_scale(bitmap_argb32 &dest, bitmap_argb32 &source, const render_texinfo &sinfo, void *param)
	{
		(void)dest;
		(void)source;
		(void)sinfo;
		(void)param;
	}

	void set_bitmap(bitmap_t &bitmap, const rectangle &sbounds, texture_format format)
	{
		m_bitmap = &bitmap;
		m_sbounds = sbounds;
		m_format = format;
		++m_set_bitmap_calls;
	}

	bitmap_t *bitmap() const noexcept { return m_bitmap; }
	const rectangle &sbounds() const noexcept { return m_sbounds; }
	texture_format format() const noexcept { return m_format; }
	scaler_func scaler() const noexcept { return m_scaler; }
	void *scaler_param() const noexcept { return m_param; }
	int set_bitmap_calls() const noexcept { return m_set_bitmap_calls; }

	std::uint64_t id() const noexcept { return m_id; }
	void set_id(std::uint64_t id) noexcept { m_id = id; }

private:
	scaler_func m_scaler;
	void *m_param;
	std::uint64_t m_id = ~std::uint64_t(0);
	bitmap_t *m_bitmap = nullptr;
	rectangle m_sbounds;
	texture_format m_format = TEXFORMAT_UNDEFINED;
	int m_set_bitmap_calls = 0;
};

// What a screen or the user interface draws in one frame.
class render_container
{
public:
	struct item
	{
		float x0, y0, x1, y1;
		rgb_t color;
		render_texture *texture;
		std::uint32_t flags;
	};

	// what the user has set for this container
	struct user_settings
	{
		int m_orientation = 0;
		float m_brightness = 1.0f;
		float m_contrast = 1.0f;
		float m_gamma = 1.0f;
		float m_xscale = 1.0f;
		float m_yscale = 1.0f;
		float m_xoffset = 0.0f;
		float m_yoffset = 0.0f;
	};

	const user_settings &get_user_settings() const noexcept { return m_user; }
	void set_user_settings(const user_settings &settings) noexcept { m_user = settings; }

	void add_quad(float x0, float y0, float x1, float y1, rgb_t argb, render_texture *texture, std::uint32_t flags)
	{
		m_items.push_back(item{ x0, y0, x1, y1, argb, texture, flags });
	}
	const std::vector<item> &items() const noexcept { return m_items; }
	void empty() noexcept { m_items.clear(); }

private:
	std::vector<item> m_items;
	user_settings m_user;
};

class render_manager
{
public:
	explicit render_manager(running_machine &machine) : m_machine(machine) {}

	running_machine &machine() const noexcept { return m_machine; }

	// binds the layout items' outputs once every device has started
	void resolve_tags() { ++m_resolve_tags_calls; }
	int resolve_tags_calls() const noexcept { return m_resolve_tags_calls; }

	render_texture *texture_alloc(render_texture::scaler_func scaler = nullptr, void *param = nullptr)
	{
		return m_textures.emplace_back(std::make_unique<render_texture>(scaler, param)).get();
	}
	// a null texture is ignored
	void texture_free(render_texture *texture)
	{
		const auto found = std::find_if(m_textures.begin(), m_textures.end(), [texture] (const auto &t) { return t.get() == texture; });
		if (found != m_textures.end())
			m_textures.erase(found);
	}
	int live_textures() const noexcept { return int(m_textures.size()); }

	// whether a shown target has the screen in its view; until targets
	// exist every screen is shown
	bool is_live(const screen_device &screen) const noexcept
	{
		(void)screen;
		return true;
	}

	// the lowest nonzero maximum refresh rate of the targets; 0 when none
	// is set (the host layer sets it until targets exist)
	float max_update_rate() const noexcept { return m_max_update_rate; }
	void set_max_update_rate(float rate) noexcept { m_max_update_rate = rate; }

private:
	running_machine &m_machine;
	int m_resolve_tags_calls = 0;
	float m_max_update_rate = 0.0f;
	std::vector<std::unique_ptr<render_texture>> m_textures;
};

#endif // KIRO_EMU_RENDER_H
