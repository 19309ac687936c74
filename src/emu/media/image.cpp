// The image manager: start-up mounts, finishing, extracting and unloading
// of images, working folders and the system's ini file.
#include "emu/media/image.h"

#include "emu/emu_exception.h"
#include "emu/machine/config.h"
#include "emu/machine/emuopts.h"
#include "emu/machine/machine.h"
#include "emu/machine/system_list.h"
#include "emu/media/fileio.h"
#include "emu/media/image_interface.h"
#include "emu/media/softlist.h"
#include "host/services/osd_file.h"
#include "host/services/osdcore.h"
#include "util/archive/zip_path.h"
#include "util/files/core_file.h"
#include "util/files/file_replace.h"
#include "util/corestr.h"
#include "util/text/strformat.h"
#include "util/xml.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// a failed image load ends the start with this exit code
constexpr int EXIT_DEVICE_FAILED = 4;

} // namespace

image_manager::image_manager(running_machine &machine) : m_machine(machine)
{
	emu_options &options = machine.options();
	for (device_image_interface &image : image_interface_enumerator(machine.root_device()))
	{
		if (!image.user_loadable())
			continue;

		const ::image_option *const option = options.find_image_option(image.instance_name());
		const std::string image_name = option ? option->value() : std::string();
		if (image_name.empty())
			continue;

		// a software name that is in no list may still be a file's name
		image_load_result result = image_load_result::FAILED;
		if (software_name_parse(image_name))
			result = image.load_software(image_name);
		if (result != image_load_result::OK)
			result = image.load(image_name);
		if (result != image_load_result::OK && image.support_command_line_image_creation())
			result = image.create(image_name);

		if (result != image_load_result::OK)
		{
			const std::string image_err = image.error(), image_shown = image.error_shown();
			image.unload();
			options.image_option(image.instance_name()).specify("", true);
			if (options.bool_value("writeconfig"))
				write_config(options, nullptr, &machine.system());
			throw image_fatalerror(EXIT_DEVICE_FAILED, util::string_format("Device %s load (-%s %s) failed: %s",
					image.device().name(), image.instance_name(), util::core_filename_leaf(image_name), image_shown),
					"Device %s load (-%s %s) failed: %s", image.device().name(), image.instance_name(), image_name, image_err);
		}
	}

	machine.configuration().config_register("image_directories",
			configuration_manager::load_delegate(&image_manager::config_load, this),
			configuration_manager::save_delegate(&image_manager::config_save, this));
}

void image_manager::postdevice_init()
{
	m_postdevice_init_calls++;

	for (device_image_interface &image : image_interface_enumerator(machine().root_device()))
	{
		if (image.finish_load() == image_load_result::FAILED)
		{
			const std::string image_err = image.error(), image_shown = image.error_shown();
			unload_all();
			// the screen says what failed, its file first
			throw image_fatalerror(EXIT_DEVICE_FAILED, image_shown, "Device %s load failed: %s", image.device().name(), image_err);
		}
	}

	machine().add_notifier(MACHINE_NOTIFY_EXIT, machine_notify_delegate(&image_manager::unload_all, this));
}

void image_manager::unload_all()
{
	// the ini once a machine: the content's unload writes it with the
	// machine's other files, and the end would say a refusal again
	options_extract(!m_ini_written);

	for (device_image_interface &image : image_interface_enumerator(machine().root_device()))
		image.unload();
}

void image_manager::options_extract(bool write_ini)
{
	emu_options &options = machine().options();
	for (device_image_interface &image : image_interface_enumerator(machine().root_device()))
	{
		const ::image_option *const option = options.find_image_option(image.instance_name());

		// a device that resets on load keeps a value waiting for the next start
		const bool extract = !image.is_reset_on_load() ||
				(!image.exists() && !image.is_reset_and_loading() && option && !option->value().empty());
		if (!extract)
			continue;

		std::string image_opt;
		if (image.exists())
		{
			if (image.loaded_through_softlist())
			{
				const std::string &part_name = image.part_entry()->name();
				image_opt = part_name.empty()
						? util::string_format("%s:%s", image.software_list_name(), image.full_software_name())
						: util::string_format("%s:%s:%s", image.software_list_name(), image.full_software_name(), part_name);
			}
			else
			{
				image_opt = image.filename();
			}
		}

		if (option && options.exists(image.instance_name()))
			options.image_option(image.instance_name()).specify(image_opt, true);
	}

	if (!write_ini || !options.bool_value("writeconfig"))
		return;
	m_ini_written = true;
	// a refusal at a hard reset's end is the next machine's to show
	std::string shown;
	if (write_config(options, nullptr, &machine().system(), &shown) && !shown.empty() && machine().manager())
		machine().manager()->carried_notices().push_back(shown);
}

int image_manager::write_config(emu_options &options, const char *filename, const game_driver *system, std::string *shown)
{
	char buffer[128];
	if (system)
	{
		std::snprintf(buffer, sizeof(buffer), "%s.ini", system->name);
		filename = buffer;
	}
	if (!filename)
		return 1;

	// written whole to a temporary file first: a failed write keeps the old
	// ini; a fresh profile has no ini folder yet
	emu_file file(options.value("inipath"), OPEN_FLAG_WRITE | OPEN_FLAG_CREATE | OPEN_FLAG_CREATE_PATHS);
	// what the user asked for did not happen: the screen says so, naming the
	// file alone
	const auto failed = [&] (std::string &&text) {
		if (shown)
			*shown = std::move(text);
		return 1;
	};
	if (const std::error_condition err = file.open(filename))
	{
		std::string text = util::string_format("Settings not written to %s (%s)", filename, err.message());
		osd_printf_error_shown(text, "The settings could not be written to %s in %s: %s\n", filename, options.value("inipath"), err.message());
		return failed(std::move(text));
	}
	const std::string path = file.fullpath();
	std::string why, why_shown;
	if (!may_replace_ini(options, filename, path, why, why_shown))
	{
		file.remove_on_close();
		file.close();
		std::string text = util::string_format("Settings not written to %s: %s", filename, why_shown);
		osd_printf_error_shown(text, "The settings were not written to %s: %s; the file keeps what it held\n", path, why);
		return failed(std::move(text));
	}
	std::string kept;
	if (!keep_damaged_ini(options, filename, path, why, kept))
	{
		file.remove_on_close();
		file.close();
		std::string text = util::string_format("Settings not written to %s: %s", filename, why);
		osd_printf_error_shown(text, "The settings were not written to %s: %s; the file keeps what it held\n", path, why);
		return failed(std::move(text));
	}
	file.puts(options.output_ini());
	if (const std::error_condition err = file.commit())
	{
		std::string text = util::string_format("Settings not written to %s (%s)", filename, err.message());
		osd_printf_error_shown(text, "The settings could not be written to %s: %s; %s\n", path, err.message(), what_the_file_keeps(kept));
		return failed(std::move(text));
	}
	tell_damaged_ini_replaced(path, kept);
	// this session's own file: a later exit may write it again
	std::vector<std::uint8_t> written;
	if (!util::core_file::load(path, written))
		options.note_ini_content(filename, std::string_view(reinterpret_cast<const char *>(written.data()), written.size()));
	return 0;
}

bool image_manager::keep_damaged_ini(const emu_options &options, std::string_view name, const std::string &path, std::string &why, std::string &kept)
{
	kept.clear();
	// a file this session found whole has nothing to keep
	if (!options.ini_name_damaged(name))
		return true;
	std::vector<std::uint8_t> held;
	if (const std::error_condition err = util::core_file::load(path, held))
	{
		// only "not there" leaves nothing to keep: one that could not be
		// read may be the damaged file, and a write would lose it
		if (err == std::errc::no_such_file_or_directory)
			return true;
		why = "it could not be read (" + err.message() + ")";
		return false;
	}
	// what the parser could not take of it is in no setting: only the file has it
	const std::string_view bytes(reinterpret_cast<const char *>(held.data()), held.size());
	if (!options.ini_damaged(name, bytes))
		return true;
	// its copy, the start's where the start made one; one gone since is made again
	std::string failure;
	kept = keep_damaged_copy(path, bytes, failure);
	if (kept.empty())
	{
		why = "it is damaged and could not be kept aside (" + failure + ")";
		return false;
	}
	return true;
}

std::string image_manager::keep_damaged_copy(const std::string &path, std::string_view held, std::string &why)
{
	// the copies go where a write of path goes: beside a link's file
	std::string target;
	if (const std::error_condition err = util::write_target(path, target))
	{
		why = err.message();
		return std::string();
	}
	// one of the copies kept before, by an earlier start or write, may be
	// this very file: a start on it again makes no second one
	for (int n = 1; n <= util::ASIDE_NAMES; n++)
	{
		const std::string copy = util::aside_path(target, "damaged", n);
		std::unique_ptr<osd::directory::entry> entry;
		if (osd_stat(copy, entry) == std::errc::no_such_file_or_directory)
			break;
		std::vector<std::uint8_t> bytes;
		if (entry && entry->type == osd::directory::entry::entry_type::FILE && entry->size == held.size() && !util::core_file::load(copy, bytes) &&
				std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.size()) == held)
			return copy;
	}
	// a look at the file that fails is told as it is, not as names taken
	const std::string kept = util::next_aside_path(path, "damaged", &why);
	if (kept.empty())
		return kept;
	// whole or not at all: a copy cut short by a full disc is no copy
	const std::error_condition err = util::replace_file(kept, OPEN_FLAG_NO_BOM, [held] (util::core_file &out) -> std::error_condition {
		for (std::size_t at = 0; at < held.size(); )
		{
			std::size_t written = 0;
			if (const std::error_condition failed = out.write(held.data() + at, held.size() - at, written))
				return failed;
			if (!written)
				return osd_no_cause();
			at += written;
		}
		return std::error_condition();
	});
	if (err)
	{
		why = err.message();
		return std::string();
	}
	return kept;
}

void image_manager::tell_damaged_ini_replaced(const std::string &path, const std::string &kept)
{
	if (!kept.empty())
		osd_printf_warning("%s was damaged: it is kept as %s, and the settings are written anew\n", path, kept);
}

std::string image_manager::what_the_file_keeps(const std::string &kept)
{
	return kept.empty() ? std::string("the file keeps what it held") : "the file keeps what it held, and a copy of it is kept as " + kept;
}

bool image_manager::may_replace_ini(const emu_options &options, std::string_view name, const std::string &path, std::string &why,
		std::string &why_shown)
{
	// what the start said of it holds to the end of the session
	if (const std::string *const reason = options.ini_unread(name))
	{
		why = "it could not be read when the session started (" + *reason + ")";
		why_shown = "it could not be read when the session started";
		return false;
	}
	std::vector<std::uint8_t> held;
	const std::error_condition err = util::core_file::load(path, held);
	// only "not there" is absence
	if (err == std::errc::no_such_file_or_directory)
		return true;
	if (err)
	{
		why = "it could not be read (" + err.message() + ")";
		why_shown = why;
		return false;
	}
	if (options.ini_content_known(name, std::string_view(reinterpret_cast<const char *>(held.data()), held.size())))
		return true;
	// the option as the session started: the host's menu may show it
	// turned on since, which reads nothing before the next start
	if (!options.bool_value("readconfig"))
	{
		why = "it was not read in this session, as \"readconfig\" (the host's \"Read configuration\") was off when it started";
		why_shown = "\"Read configuration\" was off when the session started";
	}
	else if (options.ini_name_known(name))
	{
		why = "it was changed since this session read it";
		why_shown = why;
	}
	else
	{
		why = "it was not read in this session";
		why_shown = why;
	}
	return false;
}

void image_manager::config_load(config_type cfg_type, config_level, const util::xml::data_node *parentnode)
{
	if (cfg_type != config_type::SYSTEM || !parentnode)
		return;

	for (const util::xml::data_node *node = parentnode->get_child("device"); node; node = node->get_next_sibling("device"))
	{
		const char *const dev_instance = node->get_attribute_string("instance", nullptr);
		if (!dev_instance || !*dev_instance)
			continue;

		for (device_image_interface &image : image_interface_enumerator(machine().root_device()))
		{
			if (image.instance_name() != dev_instance)
				continue;
			if (const char *const working_directory = node->get_attribute_string("directory", nullptr))
				image.set_working_directory(working_directory);
		}
	}
}

void image_manager::config_save(config_type cfg_type, util::xml::data_node *parentnode)
{
	if (cfg_type != config_type::SYSTEM || !parentnode)
		return;

	for (device_image_interface &image : image_interface_enumerator(machine().root_device()))
	{
		util::xml::data_node *const node = parentnode->add_child("device", nullptr);
		if (!node)
			continue;
		node->set_attribute("instance", image.instance_name().c_str());
		node->set_attribute("directory", image.working_directory().c_str());
	}
}

std::string image_manager::setup_working_directory()
{
	// only the first software folder counts
	std::string working_directory(machine().options().value("swpath"));
	const std::string::size_type separator = working_directory.find(';');
	if (separator != std::string::npos)
		working_directory.resize(separator);

	bool found = !working_directory.empty() && bool(osd::directory::open(working_directory));
	if (!found)
	{
		if (osd_get_full_path(working_directory, "."))
			working_directory = ".";
		found = try_change_working_directory(working_directory, "software");
	}

	if (found)
	{
		// then the system's own folder, or that of a system it is compatible with
		const game_driver *driver = &machine().system();
		for (std::size_t steps = driver_list::total() + 1; driver && steps; steps--)
		{
			if (try_change_working_directory(working_directory, driver->name))
				break;
			const int index = driver->compatible_with ? driver_list::find(driver->compatible_with) : -1;
			driver = (index >= 0) ? &driver_list::driver(index) : nullptr;
		}
	}
	return working_directory;
}

bool image_manager::try_change_working_directory(std::string &working_directory, const std::string &subdir)
{
	const osd::directory::ptr directory = osd::directory::open(working_directory);
	if (!directory)
		return false;

	// the folder's own spelling, so the path opens on case-sensitive hosts too
	for (const osd::directory::entry *entry = directory->read(); entry; entry = directory->read())
	{
		if (!core_stricmp(subdir.c_str(), entry->name))
		{
			if (entry->type != osd::directory::entry::entry_type::DIR)
				return false;
			working_directory = util::zippath_combine(working_directory, entry->name);
			return true;
		}
	}
	return false;
}
