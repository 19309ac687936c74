// Layering the standard ini files over the emulator's option set.
#include "frontend/vorn_options.h"

#include "frontend/clifront.h"

#include "emu/machine/device.h"
#include "emu/machine/emuopts.h"
#include "emu/machine/machine_config.h"
#include "emu/machine/system_list.h"
#include "emu/main.h"
#include "emu/media/fileio.h"
#include "emu/media/image.h"
#include "emu/video/palette_interface.h"
#include "emu/video/screen.h"
#include "devices/imagedev/cdromimg.h"
#include "host/services/osd_file.h"
#include "host/services/osdcore.h"
#include "util/files/core_file.h"
#include "util/files/file_replace.h"
#include "util/options/option_table.h"
#include "util/text/strformat.h"

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The parser's first report, fit for a log line: a damaged file's bytes may
// be anything.
std::string first_report(const std::string &reports)
{
	constexpr std::size_t MAX_REPORT = 80;
	std::string line = reports.substr(0, reports.find_first_of("\r\n"));
	if (line.size() > MAX_REPORT)
		line = line.substr(0, MAX_REPORT) + "...";
	for (char &c : line)
		if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f)
			c = '?';
	return line;
}

} // anonymous namespace

void vorn_options::tell_damaged_ini(const std::string &name, const std::string &path, const std::string &damage, std::string_view held, bool replaced)
{
	if (!replaced)
	{
		osd_printf_error_shown(util::string_format("%s is damaged: what could not be read in it is not used.", name),
				"%s is damaged (%s): the lines that could not be read are not used\n", path, damage);
		return;
	}
	// kept now: a note that waits for the screen while the write is done
	// says nothing that has become untrue
	std::string why;
	const std::string kept = image_manager::keep_damaged_copy(path, held, why);
	if (kept.empty())
		osd_printf_error_shown(util::string_format("%s is damaged: what cannot be read is not used; no copy of it could be kept", name),
				"%s is damaged (%s): the lines that could not be read are not used; no copy of it could be kept (%s), and no write replaces it "
				"without one\n", path, damage, why);
	else
		osd_printf_error_shown(util::string_format("%s is damaged: what cannot be read is not used; a copy is kept as %s", name,
						util::core_filename_leaf(kept)),
				"%s is damaged (%s): the lines that could not be read are not used; a copy of it is kept as %s\n", path, damage, kept);
}

void vorn_options::tell_unread_ini(const std::string &name, const char *folder, const std::string &reason)
{
	osd_printf_error_shown(util::string_format("%s could not be read (%s): its settings are not used", name, reason),
			"%s in %s could not be read (%s): its settings are not used this session, and it is not written over\n",
			name, folder, reason);
}

std::string vorn_options::unread_reason(const std::error_condition &err, const std::string &path)
{
	// the file layer opens no FIFO (its open would wait for a writer), and
	// its "not supported" names no kind of file: named as discs are
	if (err == std::errc::operation_not_supported && !path.empty())
		if (const char *const kind = cdrom_image_device::no_disc_file_kind(osd_subst_env(path)))
			return std::string("it is ") + kind;
	return err.message();
}

std::string vorn_options::parse_ini_text(core_options &options, util::core_file &text, int priority, bool ignore_unknown, std::string *refusal)
{
	std::string damage;
	try
	{
		options.parse_ini_file(text, priority, ignore_unknown, false);
	}
	catch (const options_exception &ex)
	{
		if (refusal)
			*refusal = ex.message();
		damage = first_report(ex.message());
	}
	std::uint64_t end = 0, size = 0;
	if (damage.empty() && !text.tell(end) && !text.length(size) && end < size)
		damage = util::string_format("no text from byte %u on", end);
	return damage;
}

void vorn_options::parse_standard_inis(emu_options &options, std::ostream &error_stream, const game_driver *driver, bool told)
{
	// the first reading may change "inipath" for the second one
	parse_one_ini(options, emulator_info::get_configname(), PRIORITY_CONFIG, nullptr, told);
	parse_one_ini(options, emulator_info::get_configname(), PRIORITY_CONFIG, &error_stream, told);

	if (options.bool_value("debug"))
		parse_one_ini(options, "debug", PRIORITY_DEBUG, &error_stream, told);

	const game_driver *const cursystem = driver ? driver : system(options);
	if (!cursystem)
		return;

	parse_one_ini(options, (cursystem->flags & 0x4) ? "vertical" : "horizont", PRIORITY_ORIENTATION, &error_stream, told);

	switch (cursystem->flags & machine_flags::MASK_TYPE)
	{
	case 0x08: parse_one_ini(options, "arcade", PRIORITY_SYSTYPE, &error_stream, told); break;
	case 0x10: parse_one_ini(options, "console", PRIORITY_SYSTYPE, &error_stream, told); break;
	case 0x18: parse_one_ini(options, "computer", PRIORITY_SYSTYPE, &error_stream, told); break;
	case 0x38: parse_one_ini(options, "othersys", PRIORITY_SYSTYPE, &error_stream, told); break;
	default: break;
	}

	{
		const machine_config config(*cursystem, options);
		for (device_t &device : device_enumerator(config.root_device()))
		{
			const auto *const screen = dynamic_cast<const screen_device *>(&device);
			if (!screen)
				continue;
			const char *name = nullptr;
			switch (screen->screen_type())
			{
			case SCREEN_TYPE_RASTER: name = "raster"; break;
			case SCREEN_TYPE_VECTOR: name = "vector"; break;
			case SCREEN_TYPE_LCD: name = "lcd"; break;
			default: break;
			}
			if (name)
			{
				parse_one_ini(options, name, PRIORITY_SCREEN, &error_stream, told);
				break;
			}
		}
	}

	const std::string source = "source/" + std::string(util::core_filename_extract_base(cursystem->type.source() ? cursystem->type.source() : "", true));
	parse_one_ini(options, source.c_str(), PRIORITY_SOURCE, &error_stream, told);

	const int self = driver_list::find(cursystem->name);
	if (self >= 0)
	{
		const int parent = driver_list::find(driver_list::driver(self).parent);
		if (parent >= 0)
		{
			const int grandparent = driver_list::find(driver_list::driver(parent).parent);
			if (grandparent >= 0)
				parse_one_ini(options, driver_list::driver(grandparent).name, PRIORITY_GRANDPARENT, &error_stream, told);
			parse_one_ini(options, driver_list::driver(parent).name, PRIORITY_PARENT, &error_stream, told);
		}
	}

	parse_one_ini(options, cursystem->name, PRIORITY_SYSTEM, &error_stream, told);
}

void vorn_options::parse_one_ini(emu_options &options, const char *basename, int priority, std::ostream *error_stream, bool told)
{
	if (!options.int_value("readconfig"))
		return;

	emu_file file(options.value("inipath"), OPEN_FLAG_READ);
	osd_printf_verbose("Attempting load of %s.ini\n", basename);
	const std::string name = std::string(basename) + ".ini";
	// what the note of its failure said holds for the whole session: a
	// later reading that could read it uses none of it either
	if (options.ini_unread(name))
	{
		osd_printf_verbose("%s is passed over: it could not be read earlier in this session\n", name);
		return;
	}
	// read whole first, by the file layer's rule: what was read is what may
	// be written over at the exit, and a file read in part is not the file
	std::error_condition err = file.open(name);
	if (!err)
		err = file.load_whole(INI_LIMIT);
	if (err)
	{
		// only "not there" is absence; the exit's write spares a file this
		// session did not read, whatever an earlier reading found
		if (err != std::errc::no_such_file_or_directory)
			if (const std::string reason = unread_reason(err, file.fullpath()); options.note_ini_unread(name, reason) && told)
				tell_unread_ini(name, options.value("inipath"), reason);
		return;
	}
	osd_printf_verbose("Parsing %s.ini\n", basename);
	const std::string_view content = file.whole_data();
	options.note_ini_content(name, content);
	// only the system's own file reports names it does not know
	std::string refusal;
	const std::string damage = parse_ini_text(options, file.core_file(), priority, priority < PRIORITY_SYSTEM, &refusal);
	if (!refusal.empty())
	{
		if (error_stream)
			util::stream_format(*error_stream, "While parsing %s:\n%s\n", file.fullpath(), refusal);
		if (auto *const reports = dynamic_cast<ini_reports *>(error_stream))
			util::stream_format(reports->shown, "While parsing %s:\n%s\n", util::core_filename_leaf(file.fullpath()), refusal);
	}
	// the exit writes the system's own file over (the image manager's ini writer)
	if (!damage.empty() && options.note_ini_damage(name, content) && told)
		tell_damaged_ini(name, file.fullpath(), damage, content, priority == PRIORITY_SYSTEM && options.bool_value("writeconfig"));
	file.close();
}

const game_driver *vorn_options::system(const emu_options &options)
{
	const std::string name(util::core_filename_extract_base(options.system_name(), true));
	const int index = driver_list::find(name.c_str());
	return (index >= 0) ? &driver_list::driver(index) : nullptr;
}

void vorn_options::populate_hashpath_from_args_and_inis(emu_options &options, const std::vector<std::string> &args)
{
	emu_options temp_options(emu_options::option_support::general_and_system);
	// the front end's verbs must be known here, or a verb would read the ini files
	temp_options.add_entries(cli_option_entries);
	temp_options.set_default_value("inipath", options.value("inipath"));
	try
	{
		temp_options.parse_command_line(args, emu_options::PRIORITY_CMDLINE, true);
	}
	catch (const options_exception &)
	{
		return;
	}

	if (!temp_options.command().empty())
		return;

	// a scratch reading: the real one that follows tells of damaged files;
	// a file this one could not read is the session's failure, said here
	// once, and no later reading uses it
	if (temp_options.bool_value("readconfig"))
	{
		std::ostringstream discarded;
		parse_standard_inis(temp_options, discarded, nullptr, false);
		for (const auto &[name, reason] : temp_options.unread_inis())
			if (options.note_ini_unread(name, reason))
				tell_unread_ini(name, temp_options.value("inipath"), reason);
	}

	const auto entry = temp_options.get_entry("hashpath");
	if (!entry)
		return;
	try
	{
		options.set_value("hashpath", std::string(entry->value() ? entry->value() : ""), entry->priority());
	}
	catch (const options_exception &)
	{
	}
}
