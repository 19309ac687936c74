// What one screen, or the user interface, draws in a frame, in normalised
// coordinates, with the user's per-screen adjustments and their tables.
#ifndef KIRO_EMU_RENDER_CONTAINER_H
#define KIRO_EMU_RENDER_CONTAINER_H

#include "emu/render/primitive.h"
#include "util/picture/bitmap.h"
#include "util/picture/palette.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

class render_font;
class render_manager;
class render_texture;
class screen_device;

// Callers append items for a frame, read them back through items(), and call empty() before the
// next. The colour tables depend on the user settings and the bound palette, so a change to either
// has to pass through set_user_settings() or update_palette().
class render_container
{
public:
	class item
	{
		// The list links items through their own m_next, so an item can be in only one list at a
		// time.
		friend class simple_list<item>;

	public:
		item *next() const noexcept { return m_next; }

		std::uint8_t type = 0; // 0 line, 1 quad
		// For a line these are its two end points rather than a box.
		render_bounds bounds{ 0, 0, 0, 0 };
		render_color color{ 0, 0, 0, 0 };
		std::uint32_t flags = 0;
		// Marks kept apart from the drawing flags; add_char sets INTERNAL_FLAG_CHAR here.
		std::uint32_t internal = 0;
		// Set by add_line; other items leave it at 0.
		float width = 0.0f;
		// Borrowed, not owned: emptying the container does not free it. Null for lines and
		// untextured quads.
		render_texture *texture = nullptr;

	private:
		item *m_next = nullptr;
	};

	static constexpr std::uint8_t ITEM_LINE = 0;
	static constexpr std::uint8_t ITEM_QUAD = 1;
	static constexpr std::uint32_t INTERNAL_FLAG_CHAR = 1;

	// the items in drawing order, walked or indexed
	class item_list
	{
	public:
		class iterator
		{
		public:
			using iterator_category = std::forward_iterator_tag;
			using value_type = item;
			using difference_type = std::ptrdiff_t;
			using pointer = const item *;
			using reference = const item &;
			// A null item is the end position, matching the end of the linked list.
			explicit iterator(const item *i) noexcept : m_item(i) { }
			const item &operator*() const noexcept { return *m_item; }
			const item *operator->() const noexcept { return m_item; }
			iterator &operator++() noexcept { m_item = m_item->next(); return *this; }
			bool operator==(const iterator &that) const noexcept { return m_item == that.m_item; }
		private:
			const item *m_item;
		};

		// Refers to the container's list without copying it, so it must not outlive the container
		// and shows later changes.
		explicit item_list(const simple_list<item> &list) noexcept : m_list(list) { }
		const item *first() const noexcept { return m_list.first(); }
		std::size_t size() const noexcept { return std::size_t(m_list.count()); }
		bool empty() const noexcept { return m_list.empty(); }
		// Walks from the head, so index must be below size(), and a full pass should use the
		// iterators instead of taking quadratic time.
		const item &operator[](std::size_t index) const noexcept
		{
			const item *i = m_list.first();
			while (index--)
				i = i->next();
			return *i;
		}
		iterator begin() const noexcept { return iterator(m_list.first()); }
		iterator end() const noexcept { return iterator(nullptr); }
	private:
		const simple_list<item> &m_list;
	};

	// Brightness, contrast and gamma feed the colour tables; the orientation, scales and offsets
	// are only stored here for callers to read.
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

	// Without a manager the container keeps default settings and can hold
	// no overlay; with a screen it starts from the screen's orientation and
	// the options' brightness, contrast and gamma.
	explicit render_container(render_manager *manager = nullptr, screen_device *screen = nullptr);
	// A copy would hold the same overlay texture, and both destructors would hand it back to the
	// manager.
	render_container(const render_container &) = delete;
	render_container &operator=(const render_container &) = delete;
	~render_container();

	render_manager *manager() const noexcept { return m_manager; }
	screen_device *screen() const noexcept { return m_screen; }
	// Returned by value, but it is only a view of the live list.
	item_list items() const noexcept { return item_list(m_itemlist); }
	const simple_list<item> &free_items() const noexcept { return m_item_allocator.freelist(); }
	bool is_empty() const noexcept { return m_itemlist.empty(); }

	const user_settings &get_user_settings() const noexcept { return m_user; }
	void set_user_settings(const user_settings &settings);
	int orientation() const noexcept { return m_user.m_orientation; }
	float xscale() const noexcept { return m_user.m_xscale; }
	float yscale() const noexcept { return m_user.m_yscale; }
	float xoffset() const noexcept { return m_user.m_xoffset; }
	float yoffset() const noexcept { return m_user.m_yoffset; }

	void empty() noexcept;
	void add_line(float x0, float y0, float x1, float y1, float width, rgb_t argb, std::uint32_t flags);
	void add_quad(float x0, float y0, float x1, float y1, rgb_t argb, render_texture *texture, std::uint32_t flags);
	void add_char(float x0, float y0, float height, float aspect, rgb_t argb, render_font &font, char32_t ch);
	void add_generic(std::uint8_t type, float x0, float y0, float x1, float y1, rgb_t argb);

	void set_overlay(bitmap_argb32 *bitmap);
	// Can be set while overlay_texture() is null, when there is no manager.
	bitmap_argb32 *overlay() const noexcept { return m_overlaybitmap; }
	render_texture *overlay_texture() const noexcept { return m_overlaytexture; }
	// tiles the whole source over the destination
	static void overlay_scale(bitmap_argb32 &dest, bitmap_argb32 &source, const rectangle &sbounds, void *param);

	std::uint8_t apply_brightness_contrast_gamma(std::uint8_t value) const noexcept;
	float apply_brightness_contrast_gamma_fp(float value) const noexcept;
	// Exact comparison is intended: at exactly 1.0 each the formula leaves colours alone, so
	// palette entries can be copied without lookups.
	bool has_brightness_contrast_gamma_changes() const noexcept
	{
		return m_user.m_brightness != 1.0f || m_user.m_contrast != 1.0f || m_user.m_gamma != 1.0f;
	}
	// Returns a pointer into the container's own tables, with the entry count in out_length; null
	// and 0 for an unhandled format, or for a palette format while no palette is bound. The
	// palette table is sized once, so later rebuilds leave the pointer valid.
	const rgb_t *bcg_lookup_table(int texformat, std::uint32_t &out_length, palette_t *palette = nullptr);
	// Refreshes only the changed palette entries, and does nothing until bcg_lookup_table() has
	// bound a palette.
	void update_palette();

private:
	// Appends at the tail, so items are drawn in the order they were added.
	item &add_item(std::uint8_t type, const render_bounds &bounds, rgb_t argb);
	void recompute_lookups();
	rgb_t adjusted(rgb_t colour) const noexcept;

	render_manager *m_manager;
	simple_list<item> m_itemlist;
	// Owns the storage of the listed items; the destructor returns them before either member is
	// destroyed.
	fixed_allocator<item> m_item_allocator;
	screen_device *m_screen;
	user_settings m_user;
	bitmap_argb32 *m_overlaybitmap = nullptr;
	render_texture *m_overlaytexture = nullptr;
	// Null until a palette format is first requested.
	std::unique_ptr<palette_client> m_palclient;
	// One adjusted colour per palette entry.
	std::vector<rgb_t> m_bcglookup;
	// Four blocks of 256 levels: blue from 0, green from 0x100, red from 0x200, and the top byte
	// from 0x300. Green level 5 is entry 0x105.
	rgb_t m_bcglookup256[0x400];
};

#endif // KIRO_EMU_RENDER_CONTAINER_H
