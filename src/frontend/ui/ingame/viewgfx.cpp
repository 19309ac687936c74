/*
 * Draws a full-screen viewer for the machine's palettes, decoded graphics and tilemaps, and reads
 * its keys. One file-wide state object holds the current mode, the position within each view and a
 * bitmap with its texture, which the graphics and tilemap views share. On each call the handler
 * picks a mode that has something to show, draws it, then applies the keys, so a key press takes
 * effect on the next draw. The bitmap is redrawn only when marked dirty, so whatever changes its
 * contents must set that flag. ui_gfx_init must run for each machine before the viewer is used,
 * and the devices are scanned on the first query after it.
 */
#include "frontend/ui/ingame/viewgfx.h"

#include "frontend/ui/menuitem.h"
#include "frontend/ui/ui.h"

#include "emu/input/input.h"
#include "emu/input/uiinput.h"
#include "emu/machine/machine.h"
#include "emu/machine/system_list.h"
#include "emu/render/container.h"
#include "emu/render/font.h"
#include "emu/render/manager.h"
#include "emu/render/primitive.h"
#include "emu/render/target.h"
#include "emu/render/texture.h"
#include "emu/video/drawgfx.h"
#include "emu/video/emupal.h"
#include "emu/video/palette_interface.h"
#include "emu/video/screen.h"
#include "emu/video/tilemap.h"
#include "util/language.h"
#include "util/text/strformat.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {

ui_gfx_state ui_gfx;

constexpr std::uint32_t UI_CANCELLED = 0xffffffffU;
constexpr std::uint32_t ALPHA_BLEND = PRIMFLAG_BLENDMODE(BLENDMODE_ALPHA);

// the common text metrics of all three views
struct metrics
{
	metrics(vorn_ui_manager &mui, render_container &container) :
		mui(mui),
		container(container),
		font(*mui.get_font()),
		chh(mui.get_line_height()),
		aspect(mui.machine().render().ui_aspect(&container)),
		chw(font.char_width(chh, aspect, '0'))
	{
		render_target *const target = mui.machine().render().ui_target();
		// The views divide by these sizes, so a missing target counts as 1 x 1 rather than 0.
		target_width = target ? target->width() : 1;
		target_height = target ? target->height() : 1;
	}

	void text(float x, float y, std::string_view s) const
	{
		// One byte is one character. The cast through unsigned char keeps bytes above 0x7f from
		// becoming huge code points where char is signed.
		for (char ch : s)
		{
			container.add_char(x, y, chh, aspect, rgb_t::white(), font, char32_t(static_cast<unsigned char>(ch)));
			x += font.char_width(chh, aspect, char32_t(static_cast<unsigned char>(ch)));
		}
	}

	// the outer box, widened about the middle to fit the title, and the title
	void box_with_title(float &x0, float y0, float &x1, float y1, const std::string &title) const
	{
		// A box 0.30 wide with a title of 0.40 and a character of 0.02 lacks 0.12, so each side
		// moves out by 0.06. The title is centred on 0.5, so callers must pass a box centred
		// there. The new edges go back to the caller, which places the row numbers from the left
		// one.
		const float width = font.string_width(chh, aspect, title);
		if (x1 - x0 < width + chw)
		{
			const float grow = (width + chw - (x1 - x0)) * 0.5f;
			x0 -= grow;
			x1 += grow;
		}
		mui.draw_outlined_box(container, x0, y0, x1, y1, mui.colors().gfxviewer_bg_color());
		text(0.5f - width * 0.5f, y0 + 0.5f * chh, title);
		ui_gfx.title = title;
	}

	void dot(float x, float y) const
	{
		// A line of no length leaves just its thickness, which makes a dot.
		container.add_line(x, y, x, y, 0.002f, rgb_t::white(), ALPHA_BLEND);
	}

	// the pointer in container coordinates, when it is over this target
	bool mouse(float &x, float &y) const
	{
		std::int32_t mx, my;
		bool button;
		// Callers read x and y only after a true result, since a missing target stops before the
		// mapping.
		render_target *const target = mui.machine().ui_input().find_mouse(&mx, &my, &button);
		return target && target->map_point_container(mx, my, container, x, y);
	}

	// the column labels over cells and the row numbers beside them
	void headers(float left, float top, float cellleft, float cellwidth, int columns, float rowtop, float cellheight, int rows,
			std::int32_t offset, std::int32_t total, int per_row) const
	{
		// The number of columns to pass over after each label when cells are narrower than a
		// character. With cells of 0.004 and characters of 0.010 this is 2, so every third column
		// is labelled and a dot marks the middle of its cell.
		const int xskip = int(chw / cellwidth);
		for (int x = 0; x < columns; x += 1 + xskip)
		{
			const float cx = cellleft + float(x) * cellwidth + (cellwidth - chw) * 0.5f;
			// Only the last hex digit is shown, so column 16 reads 0 again.
			container.add_char(cx, top + 2.0f * chh, chh, aspect, rgb_t::white(), font, char32_t("0123456789ABCDEF"[x & 0xf]));
			if (xskip)
				dot(cellleft + (float(x) + 0.5f) * cellwidth, top + 3.0f * chh);
		}
		const int yskip = int(chh / cellheight);
		for (int y = 0; y < rows; y += 1 + yskip)
		{
			const std::int32_t index = offset + y * per_row;
			// Rows past the last entry get no number.
			if (index >= total)
				break;
			const std::string label = util::string_format("%5X", index);
			const float width = font.string_width(chh, aspect, label);
			const float ty = rowtop + float(y) * cellheight + (cellheight - chh) * 0.5f;
			// Right-aligned: the label ends 5.5 characters from the box edge however many digits
			// it has, with the dot just after it.
			text(left + 5.5f * chw - width, ty, label);
			if (yskip)
				dot(left + 5.75f * chw, rowtop + (float(y) + 0.5f) * cellheight);
		}
	}

	vorn_ui_manager &mui;
	render_container &container;
	render_font &font;
	// chh, aspect and chw must stay declared in this order. Members are initialised in declaration
	// order, and chw is measured from the other two.
	float chh;
	float aspect;
	float chw;
	int target_width;
	int target_height;
};

bool pressed(running_machine &machine, int type) { return machine.ui_input().pressed(type); }
bool repeat(running_machine &machine, int type, int speed) { return machine.ui_input().pressed_repeat(type, speed); }

// an offset kept to whole pages of the total
std::int32_t clamp_offset(std::int32_t offset, std::int32_t total, int per_row, int rows)
{
	// Rounds the total up to full rows and finds the offset that puts the last row at the bottom.
	// For 100 entries, 16 per row and 4 rows, rounded is 112 and last is 48, so an offset of 100
	// becomes 48. When everything fits, last is zero or negative and the result is 0. Smaller
	// offsets are not aligned to a row.
	const std::int32_t rounded = ((total + per_row - 1) / per_row) * per_row;
	const std::int32_t last = rounded - per_row * rows;
	if (offset > last)
		offset = std::max(0, last);
	return std::max(0, offset);
}

void free_texture(running_machine &machine)
{
	if (ui_gfx.texture)
		machine.render().texture_free(ui_gfx.texture);
	// Clearing the pointer makes a second call harmless and tells size_bitmap to allocate again.
	ui_gfx.texture = nullptr;
}

// the drawing bitmap at a size, and its texture
void size_bitmap(running_machine &machine, int width, int height)
{
	// Bitmap and texture are replaced together when the size differs. The new bitmap has no
	// picture yet, hence the dirty mark; callers must therefore call this before they test
	// bitmap_dirty.
	if (!ui_gfx.texture || !ui_gfx.bitmap.valid() || ui_gfx.bitmap.width() != width || ui_gfx.bitmap.height() != height)
	{
		free_texture(machine);
		ui_gfx.bitmap.allocate(width, height);
		ui_gfx.texture = machine.render().texture_alloc();
		ui_gfx.bitmap_dirty = true;
	}
}

int round_int(float v) { return int(std::lround(v)); }

// a point of a w x h view shown turned by the orientation bits, back in
// the unturned picture
void unrotate(int &x, int &y, int w, int h, int rotate)
{
	// w and h are the size as displayed, so the flips must come before the swap. With flip X and
	// swap, point (0,0) of a 16 x 8 view becomes (15,0) and then (0,15) in the 8 x 16 picture.
	if (rotate & ORIENTATION_FLIP_X)
		x = w - 1 - x;
	if (rotate & ORIENTATION_FLIP_Y)
		y = h - 1 - y;
	if (rotate & ORIENTATION_SWAP_XY)
		std::swap(x, y);
}

void scan_devices(running_machine &machine)
{
	palette_interface_enumerator palettes(machine.root_device());
	ui_gfx.palette.devcount = palettes.count();
	// The first palette, since ui_gfx_init put devindex back to 0. It also serves the graphics
	// sets below that have no palette, so it must be found before them.
	ui_gfx.palette.interface = ui_gfx.palette.devcount ? palettes.byindex(ui_gfx.palette.devindex) : nullptr;

	int count = 0;
	for (device_gfx_interface &gfx : device_interface_enumerator<device_gfx_interface>(machine.root_device()))
	{
		// Devices without a first set are left out, so each listed device has at least one set.
		// gfxset_keys relies on this when it steps back to a device's last set.
		if (!gfx.gfx(0))
			continue;
		ui_gfx_state::gfxdev_info &dev = ui_gfx.gfxset.devices[count];
		dev.interface = &gfx;
		dev.setcount = 0;
		// Sets are taken up to the first empty slot; any after a gap are not listed.
		for (int set = 0; set < ui_gfx_state::MAX_GFX_SETS && gfx.gfx(set); ++set)
		{
			gfx_element &element = *gfx.gfx(set);
			ui_gfx_state::gfxset_info &info = dev.set[set];
			if (element.palette())
			{
				info.palette = element.palette();
				info.color_count = std::int32_t(element.color_count());
			}
			else
			{
				info.palette = ui_gfx.palette.interface;
				const std::uint32_t entries = info.palette ? info.palette->entries() : 0;
				// Without a palette of its own, a set gets as many colour codes as fit in the
				// borrowed one: 256 entries at a granularity of 16 give 16. The inner maximum
				// prevents division by zero, the outer one keeps code 0 selectable.
				info.color_count = std::max<std::int32_t>(1, std::int32_t(entries / std::max<std::uint32_t>(1, element.color_granularity())));
			}
			dev.setcount = set + 1;
		}
		if (++count == ui_gfx_state::MAX_GFX_DEVICES)
			break;
	}
	ui_gfx.gfxset.devcount = std::uint8_t(count);
	ui_gfx.started = true;
}

bool have_palettes() { return ui_gfx.palette.devcount > 0; }
bool have_gfxsets() { return ui_gfx.gfxset.devcount > 0; }
bool have_tilemaps(running_machine &machine) { return machine.tilemap().count() > 0; }

tilemap_t *tilemap_at(running_machine &machine, int index)
{
	tilemap_t *tmap = machine.tilemap().first();
	for (int i = 0; tmap && i < index; ++i)
		tmap = tmap->next();
	return tmap;
}

//-------------------------------------------------
//  palettes
//-------------------------------------------------

void palette_keys(running_machine &machine)
{
	auto &pal = ui_gfx.palette;
	device_palette_interface &palette = *pal.interface;
	// which is 0 for the pens and 1 for the indirect colours of the same palette; the two lists
	// can differ in length.
	const std::int32_t total = pal.which ? std::int32_t(palette.indirect_entries()) : std::int32_t(palette.entries());
	const int cols = pal.columns;

	// The grid is square, so doubling the columns from 16 to 32 shows 1024 entries instead of 256.
	// The limits are 4 and 64.
	if (pressed(machine, ui::UI_ZOOM_OUT) && pal.columns < 64)
		pal.columns *= 2;
	if (pressed(machine, ui::UI_ZOOM_IN) && pal.columns > 4)
		pal.columns /= 2;
	if (pressed(machine, ui::UI_ZOOM_DEFAULT))
		pal.columns = 16;

	if (pressed(machine, ui::UI_PREV_GROUP))
	{
		// The groups form one line: pens of a palette, then its indirect colours if it has any,
		// then the next palette. Stepping back into a palette therefore lands on its indirect
		// colours first.
		if (pal.which)
		{
			pal.which = 0;
		}
		else if (pal.devindex > 0)
		{
			palette_interface_enumerator palettes(machine.root_device());
			pal.interface = palettes.byindex(--pal.devindex);
			pal.which = pal.interface->indirect_entries() > 0 ? 1 : 0;
		}
	}
	if (pressed(machine, ui::UI_NEXT_GROUP))
	{
		if (!pal.which && palette.indirect_entries() > 0)
		{
			pal.which = 1;
		}
		else if (pal.devindex < pal.devcount - 1)
		{
			palette_interface_enumerator palettes(machine.root_device());
			pal.interface = palettes.byindex(++pal.devindex);
			pal.which = 0;
		}
	}

	if (repeat(machine, ui::UI_UP, 4))
		pal.offset -= cols;
	if (repeat(machine, ui::UI_DOWN, 4))
		pal.offset += cols;
	if (repeat(machine, ui::UI_PAGE_UP, 6))
		pal.offset -= cols * cols;
	if (repeat(machine, ui::UI_PAGE_DOWN, 6))
		pal.offset += cols * cols;
	if (repeat(machine, ui::UI_HOME, 4))
		pal.offset = 0;
	if (repeat(machine, ui::UI_END, 4))
		pal.offset = total;

	// A group key may have changed the palette or the list, so the length is read again through
	// pal.interface. The reference taken at the top still names the old palette.
	const std::int32_t newtotal = pal.which ? std::int32_t(pal.interface->indirect_entries()) : std::int32_t(pal.interface->entries());
	pal.offset = clamp_offset(pal.offset, newtotal, pal.columns, pal.columns);
}

void palette_view(const metrics &m)
{
	auto &pal = ui_gfx.palette;
	device_palette_interface &palette = *pal.interface;
	const std::int32_t total = pal.which ? std::int32_t(palette.indirect_entries()) : std::int32_t(palette.entries());
	const int cols = pal.columns;

	float x0 = 0.5f * m.chw, x1 = 1.0f - 0.5f * m.chw;
	const float y0 = 0.5f * m.chh, y1 = 1.0f - 0.5f * m.chh;
	// Leaves 5.5 characters on the left for row numbers and three lines on top for the title and
	// column labels.
	const float cellleft = x0 + 0.5f * m.chw + 5.5f * m.chw;
	const float celltop = y0 + 0.5f * m.chh + 3.0f * m.chh;
	const float cellright = x1 - 0.5f * m.chw;
	const float cellbottom = y1 - 0.5f * m.chh;
	const float cellw = (cellright - cellleft) / float(cols);
	const float cellh = (cellbottom - celltop) / float(cols);

	std::ostringstream title;
	util::stream_format(title, "'%s'", palette.device().tag());
	if (palette.indirect_entries() > 0)
		title << util::lang_translate(pal.which ? " COLORS" : " PENS");

	float mx, my;
	if (m.mouse(mx, my) && mx >= cellleft && mx < cellright && my >= celltop && my < cellbottom)
	{
		const int col = int((mx - cellleft) / cellw);
		const int row = int((my - celltop) / cellh);
		const std::int32_t index = pal.offset + col + row * cols;
		// The last rows may hold empty cells, and pointing at one adds nothing to the title.
		if (index < total)
		{
			util::stream_format(title, " #%X", index);
			// A pen of an indirect palette shows the colour it maps to. Otherwise the stored entry
			// is shown, when the device is a palette_device with memory behind it.
			if (palette.indirect_entries() > 0 && !pal.which)
				util::stream_format(title, " => %X", palette.pen_indirect(index));
			else if (auto *const device = dynamic_cast<palette_device *>(&palette.device()); device && device->basemem().base())
				util::stream_format(title, " = %X", device->read_entry(pen_t(index)));
			const rgb_t color = pal.which ? palette.indirect_color(index) : palette.pen_color(pen_t(index));
			util::stream_format(title, " (A:%X R:%X G:%X B:%X)", color.a(), color.r(), color.g(), color.b());
		}
	}
	// The title must be complete before this call, as its width decides the width of the box.
	m.box_with_title(x0, y0, x1, y1, title.str());

	m.headers(x0, y0, cellleft, cellw, cols, celltop, cellh, cols, pal.offset, total, cols);

	for (int y = 0; y < cols; ++y)
	{
		for (int x = 0; x < cols; ++x)
		{
			const std::int32_t index = pal.offset + y * cols + x;
			// This leaves only the inner loop, but each later row then stops at its first cell.
			if (index >= total)
				break;
			rgb_t color = pal.which ? palette.indirect_color(index) : palette.pen_color(pen_t(index));
			// Entries are drawn opaque, so one with a low alpha still shows; the title gives the
			// real alpha.
			color.set_a(0xff);
			m.container.add_quad(cellleft + float(x) * cellw, celltop + float(y) * cellh,
					cellleft + float(x + 1) * cellw, celltop + float(y + 1) * cellh, color, nullptr, ALPHA_BLEND);
		}
	}
}

//-------------------------------------------------
//  graphics sets
//-------------------------------------------------

void gfxset_keys(running_machine &machine, int xcells, int ycells)
{
	auto &gs = ui_gfx.gfxset;
	ui_gfx_state::gfxdev_info &dev = gs.devices[gs.devindex];
	ui_gfx_state::gfxset_info &info = dev.set[gs.set];
	gfx_element &element = *dev.interface->gfx(gs.set);
	bool changed = false;

	if (pressed(machine, ui::UI_PREV_GROUP))
	{
		// Before set 0 comes the last set of the previous device. At the very first set nothing
		// moves and the view is merely redrawn.
		if (gs.set > 0)
			--gs.set;
		else if (gs.devindex > 0)
			gs.set = std::uint8_t(gs.devices[--gs.devindex].setcount - 1);
		changed = true;
	}
	if (pressed(machine, ui::UI_NEXT_GROUP))
	{
		if (gs.set < dev.setcount - 1)
			++gs.set;
		else if (gs.devindex < gs.devcount - 1)
		{
			++gs.devindex;
			gs.set = 0;
		}
		changed = true;
	}
	if (changed)
	{
		ui_gfx.bitmap_dirty = true;
		// info and element still refer to the set just left, so the remaining keys must not be
		// applied to them.
		return;
	}

	// Zooming changes the column count by one, between 2 and 128. Fewer columns leave more room
	// for each tile, and the next gfxset_view works out the scale from that.
	if (pressed(machine, ui::UI_ZOOM_OUT) && xcells < 128)
		info.columns = std::uint8_t(xcells + 1), changed = true;
	if (pressed(machine, ui::UI_ZOOM_IN) && xcells > 2)
		info.columns = std::uint8_t(xcells - 1), changed = true;
	if (pressed(machine, ui::UI_ZOOM_DEFAULT))
		info.columns = 16, changed = true;
	if (pressed(machine, ui::UI_ROTATE))
	{
		// A clockwise quarter turn. Pressing it repeatedly from 0 gives 5, 3, 6 and 0.
		info.rotate ^= (info.rotate & ORIENTATION_SWAP_XY) ? 6 : 5;
		changed = true;
	}

	if (repeat(machine, ui::UI_UP, 4))
		info.offset -= xcells, changed = true;
	if (repeat(machine, ui::UI_DOWN, 4))
		info.offset += xcells, changed = true;
	if (repeat(machine, ui::UI_PAGE_UP, 6))
		info.offset -= xcells * ycells, changed = true;
	if (repeat(machine, ui::UI_PAGE_DOWN, 6))
		info.offset += xcells * ycells, changed = true;
	if (repeat(machine, ui::UI_HOME, 4))
		info.offset = 0, changed = true;
	// Deliberately one past the last tile; the clamp below brings it back to the last full page.
	if (repeat(machine, ui::UI_END, 4))
		info.offset = std::int32_t(element.element_count()), changed = true;
	info.offset = clamp_offset(info.offset, std::int32_t(element.element_count()), xcells, ycells);

	if (repeat(machine, ui::UI_LEFT, 4))
		info.color = std::max(0, info.color - 1), changed = true;
	if (repeat(machine, ui::UI_RIGHT, 4))
		info.color = std::min(info.color_count - 1, info.color + 1), changed = true;
	// Should color_count be 0, the step to the right gives -1, and this restores 0.
	info.color = std::max(0, info.color);

	if (changed)
		ui_gfx.bitmap_dirty = true;
}

void draw_gfx_bitmap(gfx_element &element, const ui_gfx_state::gfxset_info &info, int xcells, int ycells)
{
	const int rotate = info.rotate;
	const int w = (rotate & ORIENTATION_SWAP_XY) ? element.height() : element.width();
	const int h = (rotate & ORIENTATION_SWAP_XY) ? element.width() : element.height();
	// Each cell is one pixel larger than the tile both ways. The extra pixel is never written and
	// keeps the zero alpha of the fill, so the box shows through as a grid.
	const int cw = w + 1, ch = h + 1;
	device_palette_interface *const palette = info.palette;
	bitmap_rgb32 &bitmap = ui_gfx.bitmap;
	bitmap.fill(0);

	for (int y = 0; y < ycells; ++y)
	{
		for (int x = 0; x < xcells; ++x)
		{
			const std::int32_t code = info.offset + y * xcells + x;
			// Codes only grow from here on, so the first one past the end finishes the picture and
			// leaves the other cells transparent.
			if (code >= std::int32_t(element.element_count()))
				return;
			const std::uint8_t *const src = element.get_data(std::uint32_t(code));
			for (int dy = 0; dy < h; ++dy)
			{
				for (int dx = 0; dx < w; ++dx)
				{
					// The same mapping as unrotate, from displayed pixel to stored pixel. The two
					// must agree, or the title would report another pixel than the one pointed at.
					int sx = (rotate & ORIENTATION_FLIP_X) ? (w - 1 - dx) : dx;
					int sy = (rotate & ORIENTATION_FLIP_Y) ? (h - 1 - dy) : dy;
					if (rotate & ORIENTATION_SWAP_XY)
						std::swap(sx, sy);
					// With base 0, granularity 16, colour 2 and a pixel of 5, the pen is 0 + 32 +
					// 5 = 37.
					const std::uint32_t pen = element.color_base() + std::uint32_t(info.color) * element.color_granularity()
							+ src[sy * int(element.row_pitch()) + sx];
					// a colour code past the palette shows black
					const rgb_t color = (palette && pen < palette->entries()) ? palette->pen_color(pen) : rgb_t::black();
					bitmap.pix(y * ch + dy, x * cw + dx) = rgb_t(0xff, color.r(), color.g(), color.b());
				}
			}
		}
	}
}

void gfxset_view(const metrics &m)
{
	running_machine &machine = m.mui.machine();
	auto &gs = ui_gfx.gfxset;
	ui_gfx_state::gfxdev_info &dev = gs.devices[gs.devindex];
	ui_gfx_state::gfxset_info &info = dev.set[gs.set];
	gfx_element &element = *dev.interface->gfx(gs.set);

	const bool swap = info.rotate & ORIENTATION_SWAP_XY;
	const int w = swap ? element.height() : element.width();
	const int h = swap ? element.width() : element.height();
	const int cw = w + 1, ch = h + 1;

	// The room in pixels left after the margins, the row numbers and the title lines.
	const float availw = (1.0f - 7.5f * m.chw) * float(m.target_width);
	const float availh = (1.0f - 5.0f * m.chh) * float(m.target_height);
	int xcells = info.columns;
	int scale = 0;
	// Drops columns until a cell gets at least one whole pixel per tile pixel. With 1000 pixels,
	// cells of 17 and 64 columns, 1000 / 64 / 17 is below 1; 58 is the first count that gives a
	// scale of 1.
	for (; xcells > 1; --xcells)
	{
		scale = int(availw / float(xcells) / float(cw));
		if (scale != 0)
			break;
	}
	if (scale <= 0)
		scale = 1;
	xcells = std::max(1, xcells);
	// The reduced count is kept, so the zoom keys go on from what is actually shown.
	info.columns = std::uint8_t(xcells);
	const int ycells = std::max(1, int(availh / float(scale * ch)));

	const float pixw = std::min(availw, float(scale * xcells * cw));
	const float pixh = std::min(availh, float(scale * ycells * ch));
	const float boxw = pixw / float(m.target_width) + 6.5f * m.chw;
	const float boxh = pixh / float(m.target_height) + 4.0f * m.chh;
	float x0 = 0.5f - boxw * 0.5f, x1 = 0.5f + boxw * 0.5f;
	const float y0 = 0.5f - boxh * 0.5f, y1 = 0.5f + boxh * 0.5f;
	const float cellleft = x0 + 6.0f * m.chw;
	const float celltop = y0 + 3.5f * m.chh;
	const float cellboxw = pixw / float(m.target_width);
	const float cellboxh = pixh / float(m.target_height);
	const float cellw = cellboxw / float(xcells);
	const float cellh = cellboxh / float(ycells);

	std::ostringstream title;
	util::stream_format(title, "'%s' %d/%d", dev.interface->device().tag(), int(gs.set), dev.setcount - 1);
	float mx, my;
	bool shown = false;
	if (m.mouse(mx, my) && mx >= cellleft && mx < cellleft + cellboxw && my >= celltop && my < celltop + cellboxh)
	{
		const int col = int((mx - cellleft) / cellw);
		const int row = int((my - celltop) / cellh);
		const std::int32_t code = info.offset + col + row * xcells;
		int px = int((mx - cellleft) / (cellw / float(cw))) % cw;
		int py = int((my - celltop) / (cellh / float(ch))) % ch;
		// For a tile 8 wide, cells are 9 wide and px runs from 0 to 8; 8 is the gap and belongs to
		// no tile.
		if (code < std::int32_t(element.element_count()) && px < w && py < h)
		{
			// back into the tile's own coordinates
			unrotate(px, py, w, h, info.rotate);
			const std::uint8_t *const src = element.get_data(std::uint32_t(code));
			const std::uint32_t pen = std::uint32_t(info.color) * element.color_granularity() + element.color_base()
					+ src[py * int(element.row_pitch()) + px];
			util::stream_format(title, " #%X:%X @ %d,%d = %X", code, info.color, px, py, pen);
			shown = true;
		}
	}
	if (!shown)
		util::stream_format(title, " %dx%d COLOR %X/%X", element.width(), element.height(), info.color, info.color_count);
	m.box_with_title(x0, y0, x1, y1, title.str());

	m.headers(x0, y0, cellleft, cellw, xcells, celltop, cellh, ycells, info.offset, std::int32_t(element.element_count()), xcells);

	size_bitmap(machine, xcells * cw, ycells * ch);
	if (ui_gfx.bitmap_dirty)
	{
		draw_gfx_bitmap(element, info, xcells, ycells);
		// The bitmap holds one pixel per tile pixel and the quad below enlarges it. The format
		// must carry alpha for the gaps to stay transparent.
		ui_gfx.texture->set_bitmap(ui_gfx.bitmap, ui_gfx.bitmap.cliprect(), TEXFORMAT_ARGB32);
		ui_gfx.bitmap_dirty = false;
	}
	m.container.add_quad(cellleft, celltop, cellleft + cellboxw, celltop + cellboxh, rgb_t::white(), ui_gfx.texture, ALPHA_BLEND);

	// Comes last because paging needs the row and column counts worked out above.
	gfxset_keys(machine, xcells, ycells);
}

//-------------------------------------------------
//  tilemaps
//-------------------------------------------------

void zoom_popup(running_machine &machine)
{
	auto &tm = ui_gfx.tilemap;
	// With zoom_frac set, zoom is a divisor: 4 means a quarter, not four times.
	if (tm.zoom_frac)
		machine.popup_message(util::lang_translate("Zoom = 1/%1$d"), tm.zoom);
	else
		machine.popup_message(util::lang_translate("Zoom = %1$d"), tm.zoom);
}

void tilemap_keys(running_machine &machine, tilemap_t &tmap, float scale)
{
	auto &tm = ui_gfx.tilemap;
	bool changed = false;
	const int count = machine.tilemap().count();

	if (pressed(machine, ui::UI_PREV_GROUP) && tm.which > 0)
		--tm.which, changed = true;
	if (pressed(machine, ui::UI_NEXT_GROUP) && tm.which < count - 1)
		++tm.which, changed = true;

	// The steps run 8, 7 ... 2, 1, 1/2 ... 1/8, and zooming out stops at 1/8.
	if (pressed(machine, ui::UI_ZOOM_OUT) && !(!tm.auto_zoom && tm.zoom_frac && tm.zoom >= 8))
	{
		if (tm.auto_zoom)
		{
			// Leaving the automatic zoom starts from the scale on screen: from 3 it goes to 2, and
			// from 1 it goes to 1/2, since 0 is no zoom.
			const int z = round_int(scale) - 1;
			tm.zoom_frac = z == 0;
			tm.zoom = z == 0 ? 2 : z;
			tm.auto_zoom = false;
		}
		else if (tm.zoom_frac)
			++tm.zoom;
		else if (tm.zoom == 1)
			tm.zoom = 2, tm.zoom_frac = true;
		else
			--tm.zoom;
		zoom_popup(machine);
		changed = true;
	}
	if (pressed(machine, ui::UI_ZOOM_IN) && !(!tm.auto_zoom && !tm.zoom_frac && tm.zoom >= 8))
	{
		if (tm.auto_zoom)
		{
			tm.zoom = std::min(round_int(scale) + 1, 8);
			tm.zoom_frac = false;
			tm.auto_zoom = false;
		}
		else if (tm.zoom_frac && tm.zoom == 2)
			tm.zoom = 1, tm.zoom_frac = false;
		else if (tm.zoom_frac)
			--tm.zoom;
		else
			++tm.zoom;
		zoom_popup(machine);
		changed = true;
	}
	if (pressed(machine, ui::UI_ZOOM_DEFAULT) && !tm.auto_zoom)
	{
		tm.auto_zoom = true;
		machine.popup_message(util::lang_translate("Expand to fit"));
		changed = true;
	}
	if (pressed(machine, ui::UI_ROTATE))
	{
		tm.rotate ^= (tm.rotate & ORIENTATION_SWAP_XY) ? 6 : 5;
		changed = true;
	}
	if (pressed(machine, ui::UI_HOME))
		tm.xoffs = tm.yoffs = 0, changed = true;
	if (pressed(machine, ui::UI_PAGE_UP))
	{
		// The order is all categories, then 0 to 15, with no wrap at either end.
		if (tm.flags == 0)
		{
			tm.flags = ui_gfx_state::ALL_CATEGORIES;
			machine.popup_message(util::lang_translate("Category All"));
		}
		else if (tm.flags != ui_gfx_state::ALL_CATEGORIES)
		{
			--tm.flags;
			machine.popup_message(util::lang_translate("Category = %d"), tm.flags);
		}
		changed = true;
	}
	if (pressed(machine, ui::UI_PAGE_DOWN))
	{
		if (tm.flags == ui_gfx_state::ALL_CATEGORIES)
		{
			tm.flags = 0;
			machine.popup_message(util::lang_translate("Category = %d"), tm.flags);
		}
		else if (tm.flags < 15)
		{
			++tm.flags;
			machine.popup_message(util::lang_translate("Category = %d"), tm.flags);
		}
		changed = true;
	}

	input_manager &input = machine.input();
	int step = 8;
	// Control wins when both modifiers are held.
	if (input.code_value(input.code_from_token("KEYCODE_LCONTROL")))
		step = 64;
	else if (input.code_value(input.code_from_token("KEYCODE_LSHIFT")))
		step = 1;
	const bool swap = tm.rotate & ORIENTATION_SWAP_XY;
	// The arrow keys follow the picture as displayed, so a turned view maps them to the other axis
	// or reverses them. With axes swapped and X flipped, Down raises xoffs and Right lowers yoffs.
	std::int32_t &vert = swap ? tm.xoffs : tm.yoffs;
	std::int32_t &horz = swap ? tm.yoffs : tm.xoffs;
	const int vsign = (tm.rotate & ORIENTATION_FLIP_Y) ? -1 : 1;
	const int hsign = (tm.rotate & ORIENTATION_FLIP_X) ? -1 : 1;
	if (repeat(machine, ui::UI_UP, 4))
		vert -= vsign * step, changed = true;
	if (repeat(machine, ui::UI_DOWN, 4))
		vert += vsign * step, changed = true;
	if (repeat(machine, ui::UI_LEFT, 6))
		horz -= hsign * step, changed = true;
	if (repeat(machine, ui::UI_RIGHT, 6))
		horz += hsign * step, changed = true;

	const std::int32_t width = std::int32_t(tmap.width()), height = std::int32_t(tmap.height());
	// The remainder of a negative number is negative in C++, so the width is added before the
	// second remainder: -8 on a map 512 wide becomes 504.
	if (width > 0)
		tm.xoffs = ((tm.xoffs % width) + width) % width;
	if (height > 0)
		tm.yoffs = ((tm.yoffs % height) + height) % height;

	if (changed)
		ui_gfx.bitmap_dirty = true;
}

void tilemap_view(const metrics &m)
{
	running_machine &machine = m.mui.machine();
	auto &tm = ui_gfx.tilemap;
	const int count = machine.tilemap().count();
	// The number of tilemaps can change between calls. The handler enters this view only with at
	// least one present, which keeps the clamp range valid and tilemap_at from returning null.
	tm.which = std::clamp(tm.which, 0, count - 1);
	tilemap_t &tmap = *tilemap_at(machine, tm.which);

	const bool swap = tm.rotate & ORIENTATION_SWAP_XY;
	const std::uint32_t mapw = tmap.width(), maph = tmap.height();
	const std::uint32_t dispw = swap ? maph : mapw, disph = swap ? mapw : maph;

	const float ax0 = m.chw, ax1 = 1.0f - m.chw, ay0 = 2.5f * m.chh, ay1 = 1.0f - m.chh;
	const int availw = std::max(1, int((ax1 - ax0) * float(m.target_width)));
	const int availh = std::max(1, int((ay1 - ay0) * float(m.target_height)));

	float scale;
	if (tm.auto_zoom)
	{
		// The largest whole scale at which the map fits both ways. A 512 x 256 map in 1200 x 900
		// allows 2 and 3, so 2 is used. A map too large for the screen gets 1 and is cut off.
		const std::uint32_t sx = dispw ? std::uint32_t(availw) / dispw : 1, sy = disph ? std::uint32_t(availh) / disph : 1;
		scale = float(std::max<std::uint32_t>(1, std::min(sx, sy)));
	}
	else
		scale = tm.zoom_frac ? 1.0f / float(tm.zoom) : float(tm.zoom);

	const int boxpw = std::min(round_int(scale * float(dispw)), availw);
	const int boxph = std::min(round_int(scale * float(disph)), availh);
	const float mapboxw = float(boxpw) / float(m.target_width), mapboxh = float(boxph) / float(m.target_height);
	const float mx0 = ax0 + ((ax1 - ax0) - mapboxw) * 0.5f;
	const float my0 = ay0 + ((ay1 - ay0) - mapboxh) * 0.5f;

	std::ostringstream title;
	util::stream_format(title, "TILEMAP %d/%d", tm.which + 1, count);
	float mx, my;
	if (m.mouse(mx, my) && mx >= mx0 && mx < mx0 + mapboxw && my >= my0 && my < my0 + mapboxh)
	{
		int dx = int((mx - mx0) * float(m.target_width));
		int dy = int((my - my0) * float(m.target_height));
		// The turn is undone on displayed pixels, while the box size still matches them, and only
		// then is the scale divided out.
		unrotate(dx, dy, boxpw, boxph, tm.rotate);
		const int x = round_int(float(dx) / scale), y = round_int(float(dy) / scale);
		// The map repeats, so a point past its edge wraps to the opposite side.
		const std::uint32_t col = (std::uint32_t(x + tm.xoffs) / tmap.tilewidth()) % tmap.cols();
		const std::uint32_t row = (std::uint32_t(y + tm.yoffs) / tmap.tileheight()) % tmap.rows();
		std::uint8_t gfxnum;
		std::uint32_t code, color;
		tmap.get_info_debug(col, row, gfxnum, code, color);
		util::stream_format(title, " @ %d,%d = GFX%d #%X:%X", col * tmap.tilewidth(), row * tmap.tileheight(), int(gfxnum), code, color);
	}
	else
		util::stream_format(title, " %dx%d OFFS %d,%d", mapw, maph, tm.xoffs, tm.yoffs);
	if (tm.flags != ui_gfx_state::ALL_CATEGORIES)
		util::stream_format(title, " CAT %d", tm.flags);

	float x0 = mx0 - 0.5f * m.chw, x1 = mx0 + mapboxw + 0.5f * m.chw;
	m.box_with_title(x0, my0 - 2.0f * m.chh, x1, my0 + mapboxh + 0.5f * m.chh, title.str());

	// The part of the map inside the box, in map pixels: a box of 1024 at scale 2 covers 512. It
	// is swapped back because draw_debug works on the unturned map and the texture flags turn the
	// result.
	int bw = std::max(1, round_int(float(boxpw) / scale)), bh = std::max(1, round_int(float(boxph) / scale));
	if (swap)
		std::swap(bw, bh);
	size_bitmap(machine, bw, bh);
	if (ui_gfx.bitmap_dirty)
	{
		ui_gfx.bitmap.fill(0);
		// On a machine without a screen the bitmap just stays cleared.
		if (screen_device *const screen = screen_device_enumerator(machine.root_device()).first())
			tmap.draw_debug(*screen, ui_gfx.bitmap, std::uint32_t(tm.xoffs), std::uint32_t(tm.yoffs), tm.flags);
		ui_gfx.texture->set_bitmap(ui_gfx.bitmap, ui_gfx.bitmap.cliprect(), TEXFORMAT_RGB32);
		ui_gfx.bitmap_dirty = false;
	}
	m.container.add_quad(mx0, my0, mx0 + mapboxw, my0 + mapboxh, rgb_t::white(), ui_gfx.texture,
			ALPHA_BLEND | PRIMFLAG_TEXORIENT(tm.rotate));

	tilemap_keys(machine, tmap, scale);
}

} // anonymous namespace


void ui_gfx_init(running_machine &machine)
{
	// Frees the texture while the renderer that allocated it still exists.
	machine.add_notifier(MACHINE_NOTIFY_EXIT, machine_notify_delegate([&machine] () { ui_gfx_exit(machine); }));

	const std::uint8_t rotate = std::uint8_t(machine.system().flags & ORIENTATION_MASK);
	// The palette position is the one value carried over to the next machine. palette_keys clamps
	// it to the new palette's length.
	const std::int32_t palette_offset = ui_gfx.palette.offset;
	ui_gfx.started = false;
	ui_gfx.mode = 0;
	ui_gfx.bitmap_dirty = false;
	ui_gfx.bitmap.reset();
	// Only forgotten, not freed: ui_gfx_exit has to have released it when the previous machine
	// ended.
	ui_gfx.texture = nullptr;
	ui_gfx.palette = {};
	ui_gfx.palette.offset = palette_offset;
	ui_gfx.gfxset.devcount = ui_gfx.gfxset.devindex = ui_gfx.gfxset.set = 0;
	for (auto &dev : ui_gfx.gfxset.devices)
	{
		dev.interface = nullptr;
		dev.setcount = 0;
		// Each set starts turned as the system's screen is, with 16 columns.
		for (auto &set : dev.set)
			set = ui_gfx_state::gfxset_info{ rotate, 16, 0, 0, nullptr, 0 };
	}
	ui_gfx.tilemap = {};
	ui_gfx.tilemap.rotate = rotate;
}

void ui_gfx_exit(running_machine &machine)
{
	free_texture(machine);
	ui_gfx.bitmap.reset();
}

bool ui_gfx_is_relevant(running_machine &machine)
{
	// Palettes and graphics sets are scanned once per machine, but tilemaps are counted on each
	// call.
	if (!ui_gfx.started)
		scan_devices(machine);
	return have_palettes() || have_gfxsets() || have_tilemaps(machine);
}

std::uint32_t ui_gfx_ui_handler(render_container &container, vorn_ui_manager &mui, bool uistate)
{
	running_machine &machine = mui.machine();
	bool close = !ui_gfx_is_relevant(machine);

	if (!close)
	{
		// The graphics can change while the machine runs; while it is paused the last bitmap is
		// reused.
		if (!machine.paused())
			ui_gfx.bitmap_dirty = true;

		// a view with nothing to show falls to the next
		if (ui_gfx.mode == 0 && !have_palettes())
			ui_gfx.mode = 1;
		// The tests run in mode order so that one pass can skip two empty views: with tilemaps
		// only, mode 0 becomes 1 and then 2. After mode 2 the search returns to the palettes or,
		// without those, to the graphics sets, which must then exist because something was
		// relevant.
		if (ui_gfx.mode == 1 && !have_gfxsets())
			ui_gfx.mode = 2;
		if (ui_gfx.mode == 2 && !have_tilemaps(machine))
			ui_gfx.mode = have_palettes() ? 0 : 1;

		const metrics m(mui, container);
		switch (ui_gfx.mode)
		{
		case 0:
			palette_view(m);
			// The palette view's keys need nothing computed while drawing, so they are read here;
			// the other two views read their own.
			palette_keys(machine);
			break;
		case 1:
			gfxset_view(m);
			break;
		case 2:
			tilemap_view(m);
			break;
		default:
			break;
		}

		if (pressed(machine, ui::UI_SELECT))
		{
			// The next mode may be empty; the tests above move past it on the next call. The
			// shared bitmap still holds the old view, so it must be marked even if the new one has
			// the same size.
			ui_gfx.mode = std::uint8_t((ui_gfx.mode + 1) % 3);
			ui_gfx.bitmap_dirty = true;
		}
		if (pressed(machine, ui::UI_PAUSE))
		{
			if (machine.paused())
				machine.resume();
			else
				machine.pause();
		}
		close = pressed(machine, ui::UI_CANCEL) || pressed(machine, ui::UI_SHOW_GFX);
	}

	if (close)
	{
		// With uistate set, closing leaves the machine as it is, paused or not.
		if (!uistate)
			machine.resume();
		// The bitmap may be out of date when the viewer is opened again.
		ui_gfx.bitmap_dirty = true;
		return UI_CANCELLED;
	}
	// uistate is handed back in the result while the viewer stays open.
	return uistate ? 1U : 0U;
}

const ui_gfx_state &ui_gfx_current_state()
{
	return ui_gfx;
}
