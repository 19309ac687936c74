// What the UI keeps on disk: its own options in "ui.ini", the emulator's
// main ini rewritten from the settings menus, and the "ui_warnings" section
// of the system's configuration file.
#include "frontend/ui/ui.h"
#include "frontend/vorn_options.h"

#include "emu/machine/config.h"
#include "emu/machine/emuopts.h"
#include "emu/machine/machine.h"
#include "emu/main.h"
#include "emu/media/fileio.h"
#include "emu/media/image.h"
#include "host/services/osd_file.h"
#include "host/services/osdcore.h"
#include "host/services/osdepend.h"
#include "util/language.h"
#include "util/text/strformat.h"
#include "util/xml.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

namespace {

constexpr std::uint32_t WRITE_FLAGS = OPEN_FLAG_WRITE | OPEN_FLAG_CREATE | OPEN_FLAG_CREATE_PATHS;

// The first folder of the ini path: files are written there, whole, through
// a temporary file that replaces the old one only when every write worked.
// Empty when it was written, else why not, as the system gave it; `path`
// is the file's, `kept` where a copy of the damaged file it replaces is.
std::string write_ini(const emu_options &options, const std::string &name, const std::string &text, std::string &path, std::string &kept)
{
	kept.clear();
	path_iterator paths(options.value("inipath"));
	std::string first;
	paths.next(first);
	emu_file file(first, WRITE_FLAGS);
	file.set_replace(true);
	const std::error_condition err = file.open(name);
	// after a failed open, the place it was tried at
	path = file.fullpath().empty() ? name : file.fullpath();
	if (err)
		return err.message();
	// what the parser could not take of a damaged file is in no setting
	std::string why;
	if (!image_manager::keep_damaged_ini(options, name, file.fullpath(), why, kept))
	{
		file.remove_on_close();
		file.close();
		return why;
	}
	if (file.write(text.data(), std::uint32_t(text.size())) != text.size())
	{
		const std::error_condition failed = file.write_failure();
		file.remove_on_close();
		file.close();
		return (failed ? failed : osd_no_cause()).message();
	}
	if (const std::error_condition failed = file.commit())
		return failed.message();
	image_manager::tell_damaged_ini_replaced(path, kept);
	return std::string();
}

} // anonymous namespace

void vorn_ui_manager::load_ui_options()
{
	emu_options &options = machine().options();
	const char *const folder = options.value("inipath");
	emu_file file(folder, OPEN_FLAG_READ);
	m_ui_ini_unread = false;
	// read whole first, as every ini is: a file read in part is not the file
	std::error_condition err = file.open("ui.ini");
	if (!err)
		err = file.load_whole(vorn_options::INI_LIMIT);
	if (err)
	{
		// only "not there" is absence
		if (err != std::errc::no_such_file_or_directory)
		{
			m_ui_ini_unread = true;
			// no later save says so on screen: the log has it alone
			const std::string reason = vorn_options::unread_reason(err, file.fullpath());
			osd_printf_error_shown(util::string_format("ui.ini could not be read (%s): it is neither used nor written", reason),
					"ui.ini in %s could not be read (%s): its settings are not used this session, and it is not written over\n",
					folder, reason);
		}
	}
	else
	{
		// a damaged one is kept aside now: a menu's save may write over it
		// before the note is on screen
		const std::string damage = vorn_options::parse_ini_text(m_ui_options, file.core_file(), 101, true);
		if (!damage.empty() && options.note_ini_damage("ui.ini", file.whole_data()))
			vorn_options::tell_damaged_ini("ui.ini", file.fullpath(), damage, file.whole_data(), true);
	}

	// a host that keeps the user's files in its own folders names the UI
	// folder among the emulator's options, above what ui.ini says
	const auto given = machine().options().get_entry("ui_path");
	const auto held = m_ui_options.get_entry("ui_path");
	if (given && held && given->value() && *given->value() && given->priority() > held->priority())
		m_ui_options.set_value("ui_path", given->value(), given->priority());
}

void vorn_ui_manager::save_ui_options()
{
	if (m_ui_ini_unread)
	{
		osd_printf_warning("The UI options were not saved: ui.ini could not be read at start, so it is left as it is\n");
		return;
	}
	std::string path, kept;
	if (const std::string why = write_ini(machine().options(), "ui.ini", m_ui_options.output_ini(), path, kept); !why.empty())
		tell_not_saved(util::lang_translate("**Error saving ui.ini**"), "ui.ini", path, why, kept);
}

void vorn_ui_manager::save_main_option()
{
	const emu_options &current = machine().options();
	emu_options options(emu_options::option_support::general_only);
	machine().osd().setup_osd_specific_emu_options(options);
	options.copy_from(current);

	const std::string name = std::string(emulator_info::get_configname()) + ".ini";
	{
		emu_file file(current.value("inipath"), OPEN_FLAG_READ);
		// read whole, or what could not be read would be lost by the write
		std::error_condition err = file.open(name);
		if (!err)
			err = file.load_whole(vorn_options::INI_LIMIT);
		if (err)
		{
			// what an unreadable file holds would be lost
			if (err != std::errc::no_such_file_or_directory)
			{
				osd_printf_error("The configuration was not saved: %s in %s could not be read (%s), so it is left as it is\n",
						name, current.value("inipath"), err.message());
				machine().popup_message(util::lang_translate("**Error saving %s.ini**"), emulator_info::get_configname());
				return;
			}
		}
		else
		{
			try
			{
				options.parse_ini_file(file.core_file(), 101, true, false);
			}
			catch (const options_error_exception &)
			{
				osd_printf_error("**Error loading %s.ini**\n", emulator_info::get_configname());
				return;
			}
			catch (const options_exception &)
			{
			}
		}
	}

	for (const auto &e : current.entries())
	{
		if (!e || e->names().empty())
			continue;
		const char *const value = e->value();
		if (!value)
			continue;
		const std::string &optname = e->names()[0];
		const auto target = options.get_entry(optname);
		if (!target)
			continue;
		const char *const old = target->value();
		if (!old || std::string_view(old) != value)
		{
			try
			{
				options.set_value(optname, value, emu_options::PRIORITY_CMDLINE);
			}
			catch (const options_exception &)
			{
			}
		}
	}

	std::string path, kept;
	if (const std::string why = write_ini(current, name, options.output_ini(), path, kept); why.empty())
		popup_time_string(3, std::string(util::lang_translate("\n    Configuration saved    \n\n")));
	else
		tell_not_saved(util::string_format(util::lang_translate("**Error saving %s.ini**"), emulator_info::get_configname()), name, path, why, kept);
}

void vorn_ui_manager::tell_not_saved(const std::string &title, const std::string &name, const std::string &path, const std::string &why,
		const std::string &kept)
{
	osd_printf_error_popped(util::string_format("Settings not written to %s: %s", name, why),
			"The settings could not be written to %s: %s; %s\n", path, why, image_manager::what_the_file_keeps(kept));
	machine().popup_message("%s\n%s", title, util::string_format(util::lang_translate("%1$s could not be written: %2$s"), name, why));
}

void vorn_ui_manager::config_load(config_type type, config_level level, const util::xml::data_node *parentnode)
{
	(void)level;
	if (type != config_type::SYSTEM)
		return;
	m_unemulated_features.clear();
	m_imperfect_features.clear();
	if (!parentnode)
	{
		m_last_launch_time = m_last_warning_time = -1;
		return;
	}
	auto to_int = [] (long long v) { return int(std::clamp<long long>(v, INT_MIN, INT_MAX)); };
	m_last_launch_time = to_int(parentnode->get_attribute_int("launched", -1));
	m_last_warning_time = to_int(parentnode->get_attribute_int("warned", -1));
	for (const util::xml::data_node *node = parentnode->get_child("feature"); node; node = node->get_next_sibling("feature"))
	{
		const char *const device = node->get_attribute_string("device", nullptr);
		const char *const feature = node->get_attribute_string("type", nullptr);
		const char *const status = node->get_attribute_string("status", nullptr);
		if (!device || !*device || !feature || !*feature || !status || !*status)
			continue;
		if (!std::strcmp(status, "unemulated"))
			m_unemulated_features.emplace(device, feature);
		else if (!std::strcmp(status, "imperfect"))
			m_imperfect_features.emplace(device, feature);
	}
}

void vorn_ui_manager::config_save(config_type type, util::xml::data_node *parentnode)
{
	if (type != config_type::SYSTEM || !parentnode)
		return;
	if (m_last_launch_time == -1 || m_last_warning_time == -1)
		return;
	parentnode->set_attribute_int("launched", m_last_launch_time);
	parentnode->set_attribute_int("warned", m_last_warning_time);
	auto add = [parentnode] (const feature_set &set, const char *status) {
		for (const auto &[device, feature] : set)
		{
			util::xml::data_node *const node = parentnode->add_child("feature", nullptr);
			if (!node)
				continue;
			node->set_attribute("device", device.c_str());
			node->set_attribute("type", feature.c_str());
			node->set_attribute("status", status);
		}
	};
	add(m_unemulated_features, "unemulated");
	add(m_imperfect_features, "imperfect");
}
