// The selector's image pane (a picture of the selection from one of the
// picture folders, or the no-image picture) and the list icon helpers.
#include "frontend/ui/selector/selmenu.h"

#include "emu/machine/emuopts.h"
#include "emu/machine/machine.h"
#include "emu/media/fileio.h"
#include "emu/render/container.h"
#include "emu/render/manager.h"
#include "emu/render/target.h"
#include "emu/render/texture.h"
#include "emu/render/utils.h"
#include "frontend/favorites.h"
#include "frontend/ui/drawing.h"
#include "frontend/ui/selector/system_list.h"
#include "host/services/osd_file.h"
#include "host/services/osdcore.h"
#include "util/language.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ui {

namespace {


struct art_view { const char *label; const char *option; };

constexpr art_view ARTS_INFO[] = {
	{ "Snapshots", "snapshot_directory" },
	{ "Cabinet", "cabinets_directory" },
	{ "Control Panel", "cpanels_directory" },
	{ "PCB", "pcbs_directory" },
	{ "Flyer", "flyers_directory" },
	{ "Title Screen", "titles_directory" },
	{ "Ending", "ends_directory" },
	{ "Artwork Preview", "artwork_preview_directory" },
	{ "Bosses", "bosses_directory" },
	{ "Logo", "logos_directory" },
	{ "Versus", "versus_directory" },
	{ "Game Over", "gameover_directory" },
	{ "HowTo", "howto_directory" },
	{ "Scores", "scores_directory" },
	{ "Select", "select_directory" },
	{ "Marquee", "marquees_directory" },
	{ "Covers", "covers_directory" },
};

const char *art_label(int view) { return util::lang_translate("selmenu-artwork", ARTS_INFO[view].label); }

// a picture file of that name with any of the known extensions
bool load_image(bitmap_argb32 &bitmap, emu_file &file, const std::string &base)
{
	static const char *const extensions[] = { ".png", ".jpg", ".bmp" };
	for (int kind = 0; kind < 3; ++kind)
	{
		if (file.open(base + extensions[kind]))
			continue;
		util::core_file &cf = file.core_file();
		if (kind == 0)
			render_load_png(bitmap, cf);
		else if (kind == 1)
			render_load_jpeg(bitmap, cf);
		else
			render_load_msdib(bitmap, cf);
		file.close();
		if (bitmap.valid())
			return true;
	}
	return false;
}

bool load_named_image(bitmap_argb32 &bitmap, emu_file &file, const char *name)
{
	return load_image(bitmap, file, std::string(name) + "/0000") || load_image(bitmap, file, name);
}

bool load_driver_image(bitmap_argb32 &bitmap, emu_file &file, const game_driver &driver)
{
	if (load_named_image(bitmap, file, driver.name))
		return true;
	if (std::strcmp(driver.parent, "0"))
	{
		const int index = driver_list::find(driver.parent);
		if (index >= 0 && !(driver_list::driver(std::size_t(index)).flags & machine_flags::IS_BIOS_ROOT))
			return load_named_image(bitmap, file, driver.parent);
	}
	return false;
}

// the UI target's size in pixels, as the pane sees it
void ui_target_size(running_machine &machine, int &width, int &height)
{
	const render_target *const target = machine.render().ui_target();
	width = target ? target->width() : 640;
	height = target ? target->height() : 480;
	if (target && (target->orientation() & ORIENTATION_SWAP_XY))
		std::swap(width, height);
}

// each folder of a list, with the list name appended when given
std::string list_folder(std::string folder, const char *list_name)
{
	if (list_name)
	{
		if (!folder.empty() && folder.back() != '/')
			folder += '/';
		folder += list_name;
	}
	return folder;
}

} // anonymous namespace

void menu_select_launch::get_title_search(std::string &title, std::string &search) const
{
	const art_view &view = ARTS_INFO[m_image_view];
	title = art_label(m_image_view);

	std::string current;
	std::string defaults;
	if (m_image_view == 0)
	{
		const emu_options &options = machine().options();
		current = options.value(view.option) ? options.value(view.option) : "";
		const auto entry = options.get_entry(view.option);
		defaults = entry ? entry->default_value() : current;
	}
	else
	{
		const ui_options &options = ui().options();
		current = options.value(view.option) ? options.value(view.option) : "";
		const auto entry = options.get_entry(view.option);
		defaults = entry ? entry->default_value() : current;
	}

	search = current;
	path_iterator folders(current);
	std::string folder;
	while (folders.next(folder))
	{
		path_iterator subs(defaults);
		std::string sub;
		while (subs.next(sub))
		{
			search += ';';
			search += folder;
			search += '/';
			search += sub;
		}
	}
}

std::string menu_select_launch::arts_render_common(float x1, float y1, float x2, float y2)
{
	const ui_colors &colors = ui().colors();
	const float line_height = ui().get_line_height();
	const float tb = ui().box_tb_border();
	const float aspect = machine().render().ui_aspect(&container());
	const float gutter = line_height * 0.4f * aspect * 1.3f;

	float title_size = 0.0f;
	for (int v = 0; v <= LAST_IMAGE_VIEW; ++v)
	{
		float width = 0.0f;
		ui().draw_text_full(container(), art_label(v), x1, y1, x2 - x1, text_layout::JUSTIFY_CENTER, text_layout::WRAP_TRUNCATE,
				vorn_ui_manager::NONE, colors.text_color(), colors.text_bg_color(), &width, nullptr, 1.0f);
		title_size = std::max(width + 0.01f, title_size);
	}

	rgb_t fgcolor = colors.text_color();
	rgb_t bgcolor = colors.text_bg_color();
	if (get_focus_area() == RIGHT_BODY)
	{
		fgcolor = rgb_t(0xffffff00U);
		bgcolor = WHITE;
	}

	const float middle = x2 - x1;
	float text_size = 1.0f;
	if (title_size + 2.0f * gutter > middle)
		text_size = (middle - 2.0f * gutter) / (title_size + 2.0f * gutter);
	title_size *= text_size;

	if (bgcolor != colors.text_bg_color())
		highlight_box(x1 + (middle - title_size) * 0.5f, y1 + tb, x1 + (middle + title_size) * 0.5f, y1 + tb + line_height, bgcolor);

	std::string title;
	std::string search;
	get_title_search(title, search);
	ui().draw_text_full(container(), title, x1, y1 + tb, x2 - x1, text_layout::JUSTIFY_CENTER, text_layout::WRAP_TRUNCATE,
			vorn_ui_manager::NORMAL, fgcolor, bgcolor, nullptr, nullptr, text_size);
	draw_common_arrow(x1, y1 + tb, x2, y2, m_image_view, 0, LAST_IMAGE_VIEW, title_size);
	return search;
}

void menu_select_launch::arts_render(float x1, float y1, float x2, float y2)
{
	const ui_software_info *software = nullptr;
	const ui_system_info *system = nullptr;
	get_selection(software, system);

	if (software && (!software->start_empty || !system))
	{
		m_cache.set_snapx_driver(nullptr);
		if (m_image_default)
			m_image_view = software->start_empty ? 1 : 0;
		const std::string path = arts_render_common(x1, y1, x2, y2);
		if (m_cache.snapx_software() != software || !m_cache.snapx_bitmap().valid() || m_image_reload)
		{
			bitmap_argb32 picture;
			emu_file file(path, OPEN_FLAG_READ);
			if (software->start_empty)
			{
				if (software->driver)
					load_driver_image(picture, file, *software->driver);
			}
			else
			{
				std::string name = software->list_name;
				if (!name.empty() && name.back() != '/')
					name += '/';
				name += software->short_name;
				if (!load_image(picture, file, name) && software->driver)
					load_image(picture, file, std::string(software->driver->name) + software->part_name + '/' + software->short_name);
			}
			m_cache.set_snapx_software(software);
			m_image_reload = false;
			arts_render_images(std::move(picture), x1, y1, x2, y2);
		}
		draw_snapx(x1, y1, x2, y2);
	}
	else if (system)
	{
		const game_driver &driver = *system->driver;
		m_cache.set_snapx_software(nullptr);
		if (m_image_default)
			m_image_view = ((driver.flags & machine_flags::MASK_TYPE) != 0x08) ? 1 : 0;
		const std::string path = arts_render_common(x1, y1, x2, y2);
		if (m_cache.snapx_driver() != &driver || !m_cache.snapx_bitmap().valid() || m_image_reload)
		{
			bitmap_argb32 picture;
			emu_file file(path, OPEN_FLAG_READ);
			load_driver_image(picture, file, driver);
			m_cache.set_snapx_driver(&driver);
			m_image_reload = false;
			arts_render_images(std::move(picture), x1, y1, x2, y2);
		}
		draw_snapx(x1, y1, x2, y2);
	}
}

void menu_select_launch::arts_render_images(bitmap_argb32 &&picture, float x1, float y1, float x2, float y2)
{
	bool no_available = false;
	if (!picture.valid())
	{
		const bitmap_argb32 &none = m_cache.no_avail_bitmap();
		picture.allocate(none.width(), none.height());
		for (int y = 0; y < none.height(); ++y)
			std::memcpy(&picture.pix(y), &none.pix(y), std::size_t(none.width()) * 4);
		no_available = true;
	}

	const float line_height = ui().get_line_height();
	const float tb = ui().box_tb_border();
	int target_width = 0;
	int target_height = 0;
	ui_target_size(machine(), target_width, target_height);
	const int panel_width = std::max(0, int((x2 - x1 - 0.02f) * float(target_width)));
	const int panel_height = std::max(0, int((y2 - y1 - 0.02f - 3.0f * tb - 2.0f * line_height) * float(target_height)));

	bitmap_argb32 &snapx = m_cache.snapx_bitmap();
	if (panel_width <= 0 || panel_height <= 0)
	{
		snapx.reset();
		return;
	}

	const double ratio_w = double(panel_width) / double(picture.width());
	const double ratio_h = double(panel_height) / double(picture.height());
	int dest_x = picture.width();
	int dest_y = picture.height();
	if (ui().options().bool_value("forced4x3") && double(picture.height()) / double(picture.width()) < 0.75 && m_image_view == 0)
	{
		const int height_4x3 = int(double(picture.width()) * 0.75);
		const double ratio = std::min(ratio_w, double(panel_height) / double(height_4x3));
		dest_x = int(ratio * double(picture.width()));
		dest_y = int(ratio * double(height_4x3));
	}
	else if (ratio_w < 1.0 || ratio_h < 1.0 || (ui().options().bool_value("enlarge_snaps") && !no_available))
	{
		const double ratio = std::min(ratio_w, ratio_h);
		dest_x = int(double(picture.width()) * ratio);
		dest_y = int(double(picture.height()) * ratio);
	}
	dest_x = std::clamp(dest_x, 1, panel_width);
	dest_y = std::clamp(dest_y, 1, panel_height);

	bitmap_argb32 resized;
	bitmap_argb32 *source = &picture;
	if (dest_x != picture.width() || dest_y != picture.height())
	{
		resized.allocate(dest_x, dest_y);
		render_resample_argb_bitmap_hq(resized, picture, render_color{ 1.0f, 1.0f, 1.0f, 1.0f });
		source = &resized;
	}

	snapx.allocate(panel_width, panel_height);
	snapx.fill(0);
	const int x0 = (panel_width - dest_x) / 2;
	const int y0 = (panel_height - dest_y) / 2;
	for (int y = 0; y < dest_y; ++y)
		std::memcpy(&snapx.pix(y0 + y, x0), &source->pix(y), std::size_t(dest_x) * 4);
	if (render_texture *const texture = m_cache.snapx_texture())
		texture->set_bitmap(snapx, snapx.cliprect(), TEXFORMAT_ARGB32);
}

void menu_select_launch::draw_snapx(float x1, float y1, float x2, float y2)
{
	if (!m_cache.snapx_bitmap().valid())
		return;
	const float line_height = ui().get_line_height();
	const float tb = ui().box_tb_border();
	container().add_quad(x1 + 0.01f, y1 + 2.0f * tb + line_height, x2 - 0.01f, y2 - tb - line_height,
			WHITE, m_cache.snapx_texture(), PRIMFLAG_BLENDMODE(BLENDMODE_ALPHA));
}

void menu_select_launch::check_for_icons(const char *list_name)
{
	if (m_has_icons)
		return;
	const char *const option = ui().options().value("icons_directory");
	path_iterator folders(option ? option : "");
	std::string folder;
	while (folders.next(folder))
	{
		const std::string where = list_folder(folder, list_name);
		osd_printf_verbose("Checking for icons in directory %s\n", where);
		const osd::directory::ptr dir = osd::directory::open(where);
		if (!dir)
			continue;
		for (const osd::directory::entry *entry = dir->read(); entry; entry = dir->read())
		{
			const std::string_view name(entry->name);
			if (name.size() >= 4 && name.substr(name.size() - 4) == ".ico")
			{
				osd_printf_verbose("Entry %s is a candidate icon file\n", entry->name);
				m_has_icons = true;
				return;
			}
			if (name == "icons" || name.substr(0, 6) == "icons.")
			{
				osd_printf_verbose("Entry %s is a candidate icon collection\n", entry->name);
				m_has_icons = true;
				return;
			}
		}
	}
	osd_printf_verbose("No candidate icons found for %s%s\n", list_name ? "software list " : "", list_name ? list_name : "machines");
}

std::string menu_select_launch::make_icon_paths(const char *list_name) const
{
	const char *const option = ui().options().value("icons_directory");
	path_iterator folders(option ? option : "");
	std::string folder;
	std::string result;
	while (folders.next(folder))
	{
		const std::string where = list_folder(folder, list_name);
		if (!result.empty())
			result += ';';
		result += where;
		if (!where.empty())
		{
			result += ';';
			result += where;
			if (result.back() != '/')
				result += '/';
		}
		result += "icons";
	}
	osd_printf_verbose("Icon path for %s%s set to %s\n", list_name ? "software list " : "", list_name ? list_name : "machines", result);
	return result;
}

bool menu_select_launch::scale_icon(bitmap_argb32 &&src, texture_and_bitmap &dst) const
{
	if (!src.valid())
	{
		dst.bitmap.reset();
		return false;
	}
	int target_width = 0;
	int target_height = 0;
	ui_target_size(machine(), target_width, target_height);
	const float line_height = ui().get_line_height();
	const float aspect = machine().render().ui_aspect(&container());
	const int box_h = std::max(1, int(line_height * float(target_height)));
	const int box_w = std::max(1, int(line_height * aspect * float(target_width)));
	const double ratio = std::min({ double(box_h) / double(src.height()), double(box_w) / double(src.width()), 1.0 });

	bitmap_argb32 scaled;
	bitmap_argb32 *icon = &src;
	if (ratio < 1.0)
	{
		scaled.allocate(std::max(1, int(std::ceil(double(src.width()) * ratio))), std::max(1, int(std::ceil(double(src.height()) * ratio))));
		render_resample_argb_bitmap_hq(scaled, src, render_color{ 1.0f, 1.0f, 1.0f, 1.0f });
		icon = &scaled;
	}

	dst.bitmap.allocate(box_w, box_h);
	dst.bitmap.fill(0);
	const int w = std::min(icon->width(), box_w);
	const int h = std::min(icon->height(), box_h);
	for (int y = 0; y < h; ++y)
		std::memcpy(&dst.bitmap.pix(y), &icon->pix(y), std::size_t(w) * 4);
	if (dst.texture)
		dst.texture->set_bitmap(dst.bitmap, dst.bitmap.cliprect(), TEXFORMAT_ARGB32);
	return true;
}

} // namespace ui
