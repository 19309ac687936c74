#include "frontend/ui/media/filemngr.h"

#include "frontend/ui/media/imgcntrl.h"

#include "emu/machine/machine.h"
#include "emu/media/image_interface.h"
#include "emu/media/softlist.h"
#include "util/language.h"
#include "util/text/strformat.h"

#include <set>

namespace ui {

namespace {

void *const ITEMREF_RESET = reinterpret_cast<void *>(std::uintptr_t(1));

} // anonymous namespace

menu_file_manager::menu_file_manager(vorn_ui_manager &mui, render_container &container, const char *warnings) :
	menu(mui, container), m_warnings(warnings ? warnings : "")
{
}

menu_file_manager::menu_file_manager(vorn_ui_manager &mui, render_container &container, std::string_view warnings) :
	menu(mui, container), m_warnings(warnings)
{
}

menu_file_manager::~menu_file_manager() = default;

void menu_file_manager::custom_render(void *selectedref, float top, float bottom, float origx1, float origy1, float origx2, float origy2)
{
	(void)selectedref;
	const char *const path = m_selected_device ? m_selected_device->filename() : nullptr;
	extra_text_render(top, bottom, origx1, origy1, origx2, origy2, std::string_view(), path ? std::string_view(path) : std::string_view());
}

void menu_file_manager::fill_image_line(device_image_interface *img, std::string &instance, std::string &filename)
{
	instance = util::string_format("%s (%s)", img->instance_name(), img->brief_instance_name());
	if (!img->basename())
	{
		filename = "---";
		return;
	}
	filename = img->basename();
	if (const software_part *const part = img->part_entry(); part && !part->name().empty())
	{
		filename.append(" (").append(part->name());
		if (const char *const id = img->get_feature("part_id"))
			filename.append(": ").append(id);
		filename.append(")");
	}
}

void menu_file_manager::populate(float &customtop, float &custombottom)
{
	(void)customtop;
	if (!m_warnings.empty())
		item_append(m_warnings, ITEM_DISABLED, nullptr);

	bool missing_mandatory = false;
	std::set<std::string> devtags;
	for (device_t &dev : device_enumerator(machine().root_device()))
	{
		if (!devtags.insert(dev.tag()).second)
			continue;
		bool tag_appended = false;
		for (device_image_interface &scan : image_interface_enumerator(dev))
		{
			if (!scan.user_loadable())
				continue;
			device_t *const owner = scan.device().owner();
			if (!owner || std::string_view(owner->tag()) != dev.tag())
				continue;
			if (!devtags.insert(scan.device().tag()).second)
				continue;
			if (!scan.basename() && scan.must_be_loaded())
				missing_mandatory = true;
			if (!tag_appended)
			{
				item_append(util::string_format(util::lang_translate("[root%1$s]"), dev.tag()), ITEM_DISABLED | ITEM_HEADING, nullptr);
				tag_appended = true;
			}
			std::string instance, filename;
			fill_image_line(&scan, instance, filename);
			item_append(std::move(instance), std::move(filename), 0, &scan);
		}
	}
	item_append(ITEM_TYPE_SEPARATOR);

	if (m_warnings.empty() || !missing_mandatory)
		item_append(m_warnings.empty() ? util::lang_translate("Reset Machine") : util::lang_translate("Start Machine"), 0, ITEMREF_RESET);

	custombottom = ui().get_line_height() + 3.0f * ui().box_tb_border();
}

void menu_file_manager::handle(const event *ev)
{
	if (!ev || !ev->itemref || ev->key != UI_SELECT)
		return;
	if (ev->itemref == ITEMREF_RESET)
	{
		machine().schedule_hard_reset();
		return;
	}
	m_selected_device = static_cast<device_image_interface *>(ev->itemref);
	stack_push<menu_control_device_image>(ui(), container(), *m_selected_device);
	reset(RESET_KEEP_POSITION);
}

void menu_file_manager::force_file_manager(vorn_ui_manager &mui, render_container &container, const char *warnings)
{
	force_file_manager(mui, container, std::string_view(warnings ? warnings : ""));
}

void menu_file_manager::force_file_manager(vorn_ui_manager &mui, render_container &container, std::string_view warnings)
{
	global_state &state = get_global_state(mui);
	state.stack_reset();
	auto manager = std::make_unique<menu_file_manager>(mui, container, warnings);
	manager->set_special_main_menu(true);
	state.stack_push(std::move(manager));
	mui.show_menu();
	mui.machine().pause();
}

} // namespace ui
