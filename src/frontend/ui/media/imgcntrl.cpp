#include "frontend/ui/media/imgcntrl.h"

#include "frontend/ui/media/filecreate.h"

#include "emu/machine/emuopts.h"
#include "emu/machine/machine.h"
#include "emu/machine/system_list.h"
#include "emu/media/image.h"
#include "emu/media/image_interface.h"
#include "emu/media/softlist.h"
#include "emu/media/softlist_dev.h"
#include "emu/emu_exception.h"
#include "host/services/osd_file.h"
#include "util/language.h"
#include "util/text/strformat.h"
#include "util/archive/zip_path.h"

namespace ui {

menu_control_device_image::menu_control_device_image(vorn_ui_manager &mui, render_container &container, device_image_interface &image) :
	menu(mui, container),
	m_state(START_FILE),
	m_image(image)
{
	m_submenu_result.filesel = menu_file_selector::result::INVALID;
	m_sld = software_list_device::find_by_name(mui.machine().config(), image.software_list_name());
	m_swi = image.software_entry();
	m_swp = image.part_entry();

	auto working_directory = [this, &mui] () -> const std::string & {
		if (m_image.working_directory().empty())
			m_image.set_working_directory(mui.machine().image().setup_working_directory());
		return m_image.working_directory();
	};

	if (m_swi)
	{
		m_state = START_OTHER_PART;
		m_current_directory = working_directory();
	}
	else
	{
		m_state = START_FILE;
		if (image.filename())
		{
			m_current_file = image.filename();
			m_current_directory = util::zippath_parent(m_current_file);
		}
		else
		{
			m_current_directory = working_directory();
		}

		util::zippath_directory::ptr dir;
		if (util::zippath_directory::open(m_current_directory, dir))
			osd_get_full_path(m_current_directory, ".");
	}
}

menu_control_device_image::~menu_control_device_image() = default;

media_auditor::summary menu_control_device_image::audit_software(software_list_device &swlist, const software_info &swinfo)
{
	driver_enumerator drivlist(machine().options(), machine().options().system_name());
	drivlist.next();
	media_auditor auditor(drivlist);
	return auditor.audit_software(swlist, swinfo, "R");
}

void menu_control_device_image::test_create(bool &can_create, bool &need_confirm)
{
	const std::string path = util::zippath_combine(m_current_directory, m_current_file);
	std::unique_ptr<osd::directory::entry> entry;
	const std::error_condition look = osd_stat(path, entry);
	if (look == std::errc::no_such_file_or_directory)
	{
		can_create = true;
		need_confirm = false;
	}
	else if (!entry)
	{
		// a look that failed says nothing of what is there: the user says
		can_create = true;
		need_confirm = true;
	}
	else if (entry->type == osd::directory::entry::entry_type::DIR)
	{
		ui().popup_time_string(5, util::lang_translate("Cannot save over directory"));
		can_create = false;
		need_confirm = false;
	}
	else
	{
		can_create = true;
		need_confirm = true;
	}
}

void menu_control_device_image::load_software_part()
{
	// no list of the image's name, or no part of the entry that fits: the
	// software list chooser again
	if (!m_sld || !m_swi || !m_swp)
	{
		m_state = START_SOFTLIST;
		menu_activated();
		return;
	}
	const std::string temp_name = util::string_format("%s:%s:%s", m_sld->list_name(), m_swi->shortname(), m_swp->name());
	switch (audit_software(*m_sld, *m_swi))
	{
	case media_auditor::CORRECT:
	case media_auditor::BEST_AVAILABLE:
	case media_auditor::NONE_NEEDED:
		m_image.load_software(temp_name);
		stack_pop(ui());
		break;

	case media_auditor::INCORRECT:
	case media_auditor::NOTFOUND:
		machine().popup_message(util::lang_translate(
				"The software selected is missing one or more required ROM or CHD images.\n"
				"Please acquire the correct files or select a different one."));
		m_state = SELECT_SOFTLIST;
		menu_activated();
		break;
	}
}

void menu_control_device_image::hook_load(const std::string &name)
{
	m_image.load(name);
	stack_pop(ui());
}

void menu_control_device_image::menu_activated()
{
	switch (m_state)
	{
	case START_FILE:
		m_submenu_result.filesel = menu_file_selector::result::INVALID;
		stack_push<menu_file_selector>(ui(), container(), &m_image, m_current_directory, m_current_file,
				true, m_image.image_interface() != nullptr, m_image.is_creatable(), m_submenu_result.filesel);
		m_state = SELECT_FILE;
		break;

	case START_SOFTLIST:
		m_sld = nullptr;
		stack_push<menu_software>(ui(), container(), m_image.image_interface(), &m_sld);
		m_state = SELECT_SOFTLIST;
		break;

	case START_OTHER_PART:
		m_submenu_result.swparts = menu_software_parts::result::INVALID;
		stack_push<menu_software_parts>(ui(), container(), m_swi, m_swp ? m_swp->interface().c_str() : nullptr, &m_swp, true,
				m_submenu_result.swparts);
		m_state = SELECT_OTHER_PART;
		break;

	case SELECT_SOFTLIST:
		if (!m_sld)
		{
			stack_pop(ui());
			break;
		}
		m_software_info_name.clear();
		stack_push<menu_software_list>(ui(), container(), m_sld, m_image.image_interface(), m_software_info_name);
		m_state = SELECT_PARTLIST;
		break;

	case SELECT_PARTLIST:
		m_swi = m_sld->find(m_software_info_name);
		if (!m_swi)
		{
			m_state = START_SOFTLIST;
			menu_activated();
		}
		else if (m_swi->has_multiple_parts(m_image.image_interface()))
		{
			m_submenu_result.swparts = menu_software_parts::result::INVALID;
			m_swp = nullptr;
			stack_push<menu_software_parts>(ui(), container(), m_swi, m_image.image_interface(), &m_swp, false, m_submenu_result.swparts);
			m_state = SELECT_ONE_PART;
		}
		else
		{
			m_swp = m_swi->find_part("", m_image.image_interface());
			load_software_part();
		}
		break;

	case SELECT_ONE_PART:
		if (m_submenu_result.swparts == menu_software_parts::result::ENTRY)
		{
			load_software_part();
		}
		else
		{
			m_state = SELECT_SOFTLIST;
			menu_activated();
		}
		break;

	case SELECT_OTHER_PART:
		switch (m_submenu_result.swparts)
		{
		case menu_software_parts::result::EMPTY:
			m_image.unload();
			stack_pop(ui());
			break;
		case menu_software_parts::result::FMGR:
			m_state = START_FILE;
			menu_activated();
			break;
		case menu_software_parts::result::SWLIST:
			m_state = START_SOFTLIST;
			menu_activated();
			break;
		case menu_software_parts::result::ENTRY:
			load_software_part();
			break;
		default:
			stack_pop(ui());
			break;
		}
		break;

	case SELECT_FILE:
		switch (m_submenu_result.filesel)
		{
		case menu_file_selector::result::EMPTY:
			m_image.unload();
			stack_pop(ui());
			break;
		case menu_file_selector::result::FILE:
			hook_load(m_current_file);
			break;
		case menu_file_selector::result::CREATE:
			stack_push<menu_file_create>(ui(), container(), &m_image, m_current_directory, m_current_file, m_create_ok);
			m_state = CHECK_CREATE;
			break;
		case menu_file_selector::result::SOFTLIST:
			m_state = START_SOFTLIST;
			menu_activated();
			break;
		default:
			stack_pop(ui());
			break;
		}
		break;

	case CREATE_FILE:
		{
			bool can_create = false, need_confirm = false;
			test_create(can_create, need_confirm);
			if (can_create && need_confirm)
			{
				stack_push<menu_confirm_save_as>(ui(), container(), &m_create_confirmed);
				m_state = CREATE_CONFIRM;
			}
			else
			{
				m_state = can_create ? DO_CREATE : START_FILE;
				menu_activated();
			}
		}
		break;

	case CREATE_CONFIRM:
		m_state = m_create_confirmed ? DO_CREATE : START_FILE;
		menu_activated();
		break;

	case CHECK_CREATE:
		m_state = m_create_ok ? CREATE_FILE : START_FILE;
		menu_activated();
		break;

	case DO_CREATE:
		{
			const std::string path = util::zippath_combine(m_current_directory, m_current_file);
			if (m_image.create(path, nullptr, nullptr) != image_load_result::OK)
				machine().popup_message("Error: %s", m_image.error());
			stack_pop(ui());
		}
		break;
	}
}

void menu_control_device_image::populate(float &customtop, float &custombottom)
{
	(void)customtop;
	(void)custombottom;
	throw emu_fatalerror("menu_control_device_image::populate: Shouldn't get here!");
}

void menu_control_device_image::handle(const event *ev)
{
	(void)ev;
	throw emu_fatalerror("menu_control_device_image::handle: Shouldn't get here!");
}

} // namespace ui
