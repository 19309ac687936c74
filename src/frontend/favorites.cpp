// The user's favourite systems and software items.
#include "frontend/favorites.h"

#include "emu/machine/emuopts.h"
#include "emu/machine/machine.h"
#include "emu/machine/system_list.h"
#include "emu/media/fileio.h"
#include "emu/media/image_interface.h"
#include "emu/media/softlist_dev.h"
#include "devices/imagedev/cdromimg.h"
#include "host/services/osd_file.h"
#include "host/services/osdcore.h"
#include "util/corestr.h"
#include "util/files/file_replace.h"
#include "util/language.h"
#include "util/text/strformat.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string_view>

namespace {

constexpr char FAVORITE_FILENAME[] = "favorites.ini";
// what a field keeps of a longer line: the 1024-byte line buffer of the
// file's earlier readers, less its line end
constexpr std::size_t FIELD_LIMIT = 1022;
// the entries not shown that the log names by name
constexpr std::size_t NAMED_UNSHOWN = 10;

// The next line of text from pos: its text without the line end (a line
// feed, a carriage return or both), and where the next one starts; false
// at the end of the text.
bool next_line(std::string_view text, std::size_t &pos, std::string_view &line)
{
	if (pos >= text.size())
		return false;
	const std::size_t end = std::min(text.find_first_of("\r\n", pos), text.size());
	line = text.substr(pos, end - pos);
	pos = end;
	if (pos < text.size())
		pos += (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ? 2 : 1;
	return true;
}

// a line as a field holds it: up to a NUL, which ended it for the C
// strings it was read into, and at most FIELD_LIMIT bytes
std::string field_of(std::string_view line)
{
	line = line.substr(0, std::min(line.find('\0'), FIELD_LIMIT));
	return std::string(line);
}

// What stands where the file is that no file is read from or written
// over: a FIFO (whose open would wait for a writer), a device or a socket.
// A folder is told by the system's own reason.
const char *no_file_kind(const std::string &path)
{
	const char *const kind = path.empty() ? nullptr : cdrom_image_device::no_disc_file_kind(path);
	return (kind && std::strcmp(kind, "a folder")) ? kind : nullptr;
}

// The text of the file read whole: its bytes, less a UTF-8 byte-order
// mark; one marked as UTF-16 or UTF-32 is read as the text layer decodes
// it, and false when that stops short of its end.
bool text_of(emu_file &file, std::string &text)
{
	const std::string_view data = file.whole_data();
	const auto marked = [&data] (std::string_view mark) { return data.size() >= 4 && data.substr(0, mark.size()) == mark; };
	if (marked("\xef\xbb\xbf"))
	{
		text = data.substr(3);
		return true;
	}
	if (!marked("\xfe\xff") && !marked("\xff\xfe") && !marked(std::string_view("\0\0\xfe\xff", 4)))
	{
		text = data;
		return true;
	}
	text.clear();
	for (int c = file.getc(); c != EOF; c = file.getc())
		text.push_back(char(c));
	return file.eof();
}

// leading blanks, a sign and digits; junk reads 0 and long runs saturate
int read_number(const char *text)
{
	const long value = std::strtol(text, nullptr, 10);
	if (value > INT_MAX)
		return INT_MAX;
	if (value < INT_MIN)
		return INT_MIN;
	return int(value);
}

int compare_bytes(const std::string &lhs, const std::string &rhs)
{
	return lhs.compare(rhs);
}

int compare_driver_names(const game_driver &lhs, const game_driver &rhs)
{
	return std::strncmp(lhs.name, rhs.name, sizeof(lhs.name));
}

const char *driver_full_name(const game_driver *driver)
{
	const char *const name = driver ? driver->type.fullname() : nullptr;
	return name ? name : "";
}

} // namespace

bool favorite_manager::favorite_compare::operator()(const ui_software_info &lhs, const ui_software_info &rhs) const
{
	if (lhs.start_empty != 0 && rhs.start_empty != 0)
		return compare_driver_names(*lhs.driver, *rhs.driver) < 0;
	if (lhs.start_empty != 0)
		return true;
	if (rhs.start_empty != 0)
		return false;
	if (const int c = compare_bytes(lhs.list_name, rhs.list_name))
		return c < 0;
	if (const int c = compare_bytes(lhs.short_name, rhs.short_name))
		return c < 0;
	return compare_driver_names(*lhs.driver, *rhs.driver) < 0;
}

bool favorite_manager::favorite_compare::operator()(const ui_software_info &lhs, const game_driver &rhs) const
{
	return lhs.start_empty != 0 && compare_driver_names(*lhs.driver, rhs) < 0;
}

bool favorite_manager::favorite_compare::operator()(const game_driver &lhs, const ui_software_info &rhs) const
{
	return rhs.start_empty == 0 || compare_driver_names(lhs, *rhs.driver) < 0;
}

bool favorite_manager::favorite_compare::operator()(const ui_software_info &lhs, const software_key &rhs) const
{
	if (lhs.start_empty != 0)
		return true;
	if (const int c = compare_bytes(lhs.list_name, std::get<1>(rhs)))
		return c < 0;
	if (const int c = compare_bytes(lhs.short_name, std::get<2>(rhs)))
		return c < 0;
	return compare_driver_names(*lhs.driver, std::get<0>(rhs)) < 0;
}

bool favorite_manager::favorite_compare::operator()(const software_key &lhs, const ui_software_info &rhs) const
{
	if (rhs.start_empty != 0)
		return false;
	if (const int c = compare_bytes(std::get<1>(lhs), rhs.list_name))
		return c < 0;
	if (const int c = compare_bytes(std::get<2>(lhs), rhs.short_name))
		return c < 0;
	return compare_driver_names(std::get<0>(lhs), *rhs.driver) < 0;
}

favorite_manager::favorite_manager(core_options &options) : m_options(options)
{
	emu_file file(m_options.value("ui_path") ? m_options.value("ui_path") : "", OPEN_FLAG_READ);
	// read whole first: a read that failed or stopped short part way is no
	// end of the list; only "not there" is an empty one
	std::error_condition err = file.open(FAVORITE_FILENAME);
	if (err == std::errc::no_such_file_or_directory)
		return;
	const std::string path = file.fullpath().empty() ? std::string(FAVORITE_FILENAME) : file.fullpath();
	std::string text;
	// a FIFO opens as nothing readable: named for what it is, as discs are
	if (const char *const kind = no_file_kind(file.fullpath()))
		m_unread_why = std::string("it is ") + kind;
	else if (err || (err = file.load_whole()))
		m_unread_why = err.message();
	else if (!text_of(file, text))
		m_unread_why = "its text stops short of its end";
	if (!m_unread_why.empty())
	{
		// there but unread: what it holds is not in the list, so no save
		// may go over it
		m_unread = path;
		osd_printf_error_shown(util::string_format("%s could not be read (%s): it is not written", FAVORITE_FILENAME, m_unread_why),
				"Favorites file %s could not be read (%s): it is left as it is and not written\n", m_unread, m_unread_why);
		return;
	}

	// the header: "[" lines, then one more line
	std::size_t pos = 0;
	std::string_view line;
	do
	{
		if (!next_line(text, pos, line))
			return;
	}
	while (!line.empty() && line[0] == '[');

	// the sixteen lines of an entry; one of a system this build does not
	// have, or cut short by the end of the file, is kept as the file has it
	std::vector<std::string> unshown_names;
	bool cut_short = false;
	std::string_view lines[16];
	for (std::size_t start = pos; next_line(text, pos, lines[0]); start = pos)
	{
		std::size_t count = 1;
		while (count < std::size(lines) && next_line(text, pos, lines[count]))
			count++;
		const std::string system = field_of(count > 7 ? lines[7] : std::string_view());
		const int found = (count < std::size(lines)) ? -1 : driver_list::find(system.c_str());
		if (found < 0)
		{
			m_unshown.emplace_back(text.substr(start, pos - start));
			cut_short = count < std::size(lines);
			if (!cut_short && unshown_names.size() < NAMED_UNSHOWN)
				unshown_names.push_back(util::control_escaped(field_of(lines[0])) + " (" + util::control_escaped(system) + ")");
			continue;
		}

		ui_software_info entry;
		entry.short_name = field_of(lines[0]);
		entry.long_name = field_of(lines[1]);
		entry.parent_name = field_of(lines[2]);
		entry.year = field_of(lines[3]);
		entry.publisher = field_of(lines[4]);
		entry.support = read_number(field_of(lines[5]).c_str());
		entry.part_name = field_of(lines[6]);
		entry.driver = &driver_list::driver(found);
		entry.list_name = field_of(lines[8]);
		entry.interface_name = field_of(lines[9]);
		entry.instance_name = field_of(lines[10]);
		entry.start_empty = std::uint8_t(read_number(field_of(lines[11]).c_str()));
		entry.parent_long_name = field_of(lines[12]);
		// lines[13] is the empty line, ignored
		entry.device_type = field_of(lines[14]);
		entry.available = read_number(field_of(lines[15]).c_str()) != 0;

		entry.info_text = entry.long_name;
		entry.info_text += '\n';
		entry.info_text += util::lang_translate("swlist-info", std::string_view("Software list/item"));
		entry.info_text += '\n';
		entry.info_text += entry.list_name;
		entry.info_text += ':';
		entry.info_text += entry.short_name;
		m_favorites.emplace(std::move(entry));
	}

	// once, naming the first few
	if (m_unshown.empty())
		return;
	std::string what;
	const std::size_t systemless = m_unshown.size() - (cut_short ? 1 : 0);
	if (systemless)
	{
		what = util::string_format("%u %s this build does not have (", systemless, (systemless == 1) ? "entry of a system" : "entries of systems");
		for (const std::string &name : unshown_names)
			what += (&name == &unshown_names.front() ? "" : ", ") + name;
		if (systemless > unshown_names.size())
			what += util::string_format(" and %u more", systemless - unshown_names.size());
		what += ')';
	}
	if (cut_short)
		what += std::string(systemless ? " and " : "") + "an entry cut short at the end of the file";
	osd_printf_info("Favorites file %s: %s %s kept as read and not shown\n", path, what, (m_unshown.size() == 1) ? "is" : "are");
}

bool favorite_manager::add_favorite_system(const game_driver &driver)
{
	return add_impl(driver) != change::failed;
}

bool favorite_manager::add_favorite_software(const ui_software_info &item)
{
	// the set's order and the saved file both name the system
	if (!item.driver)
		return false;
	return add_impl(item) != change::failed;
}

bool favorite_manager::apply_running_machine(running_machine &machine, const std::function<bool (const software_key &, device_t &)> &action) const
{
	if ((machine.system().flags & machine_flags::MASK_TYPE) == 0x08)
		return false;
	bool counted = false;
	for (device_image_interface &image : image_interface_enumerator(machine.root_device()))
	{
		const software_info *const sw = image.software_entry();
		if (!image.filename() || !sw || !image.part_entry())
			continue;
		counted = true;
		const std::string list(image.software_list_name());
		if (action(software_key(machine.system(), list, sw->shortname()), image.device()))
			break;
	}
	return counted;
}

bool favorite_manager::add_favorite(running_machine &machine)
{
	bool written = true;
	const bool counted = apply_running_machine(machine,
			[this, &machine, &written] (const software_key &key, device_t &device)
			{
				device_image_interface &image = dynamic_cast<device_image_interface &>(device);
				const char *const type = device_image_interface::device_typename(image.image_type());
				ui_software_info info(*image.software_entry(), *image.part_entry(), std::get<0>(key),
						std::get<1>(key), image.instance_name(), type ? type : "");
				info.available = true;
				if (!info.parent_name.empty())
				{
					software_list_device *const list = software_list_device::find_by_name(machine.config(), info.list_name);
					if (list)
					{
						for (const software_info &item : list->get_info())
						{
							if (item.shortname() == info.parent_name)
							{
								info.parent_long_name = item.longname();
								break;
							}
						}
					}
				}
				if (add_impl(std::move(info)) == change::failed)
					written = false;
				return false;
			});
	if (!counted)
		written = add_impl(machine.system()) != change::failed;
	return written;
}

bool favorite_manager::is_favorite_system(const game_driver &driver) const
{
	return m_favorites.find(driver) != m_favorites.end();
}

bool favorite_manager::is_favorite_software(const ui_software_info &item) const
{
	// any system: the set is ordered by list, then item, then system
	const auto found = std::find_if(m_favorites.begin(), m_favorites.end(),
			[&item] (const ui_software_info &e) { return !e.start_empty && e.list_name == item.list_name && e.short_name == item.short_name; });
	return found != m_favorites.end();
}

bool favorite_manager::is_favorite_system_software(const ui_software_info &item) const
{
	return item.driver && m_favorites.find(item) != m_favorites.end();
}

bool favorite_manager::is_favorite(running_machine &machine) const
{
	bool found = false;
	const bool counted = apply_running_machine(machine,
			[this, &found] (const software_key &key, device_t &)
			{
				found = m_favorites.find(key) != m_favorites.end();
				return found;
			});
	return counted ? found : is_favorite_system(machine.system());
}

bool favorite_manager::remove_favorite_system(const game_driver &driver)
{
	return remove_impl(driver) != change::failed;
}

bool favorite_manager::remove_favorite_software(const ui_software_info &item)
{
	return !item.driver || remove_impl(item) != change::failed;
}

bool favorite_manager::remove_favorite(running_machine &machine)
{
	change result = change::none;
	const bool counted = apply_running_machine(machine,
			[this, &result] (const software_key &key, device_t &) { result = remove_impl(key); return result != change::none; });
	if (!counted)
		result = remove_impl(machine.system());
	return result != change::failed;
}

template <typename T> favorite_manager::change favorite_manager::add_impl(T &&key)
{
	auto inserted = [&] ()
	{
		if constexpr (std::is_same_v<std::decay_t<T>, game_driver>)
			return m_favorites.emplace(ui_software_info(key));
		else
			return m_favorites.emplace(std::forward<T>(key));
	}();
	if (!inserted.second)
		return change::none;
	if (!m_sorted.empty())
		m_sorted.emplace_back(std::cref(*inserted.first));
	m_need_sort = true;
	if (save_favorites())
		return change::done;

	// the list keeps what the file holds
	m_sorted.clear();
	m_favorites.erase(inserted.first);
	return change::failed;
}

template <typename T> favorite_manager::change favorite_manager::remove_impl(const T &key)
{
	const auto found = m_favorites.find(key);
	if (found == m_favorites.end())
		return change::none;
	m_sorted.clear();
	m_need_sort = true;
	auto removed = m_favorites.extract(found);
	if (save_favorites())
		return change::done;

	// the file still holds it, and so does the list
	m_favorites.insert(std::move(removed));
	return change::failed;
}

void favorite_manager::update_sorted()
{
	if (!m_need_sort)
		return;
	if (m_sorted.empty())
		std::copy(m_favorites.begin(), m_favorites.end(), std::back_inserter(m_sorted));
	std::stable_sort(m_sorted.begin(), m_sorted.end(),
			[] (const ui_software_info &lhs, const ui_software_info &rhs)
			{
				if (const int c = core_stricmp(lhs.long_name.c_str(), rhs.long_name.c_str()))
					return c < 0;
				if (const int c = core_stricmp(driver_full_name(lhs.driver), driver_full_name(rhs.driver)))
					return c < 0;
				return lhs.list_name < rhs.list_name;
			});
	m_need_sort = false;
}

bool favorite_manager::save_favorites()
{
	if (!m_unread.empty())
	{
		m_failure = util::string_format("%s could not be read (%s), so it is not written over", FAVORITE_FILENAME, m_unread_why);
		osd_printf_error("Favorites not saved: %s could not be read, so it is not written over\n", m_unread);
		return false;
	}
	const char *const folder = m_options.value("ui_path") ? m_options.value("ui_path") : "";
	emu_file file(folder, OPEN_FLAG_WRITE | OPEN_FLAG_CREATE | OPEN_FLAG_CREATE_PATHS);
	auto failed = [this, folder] (const std::error_condition &err) {
		m_failure = util::string_format("%s could not be written (%s)", FAVORITE_FILENAME, err.message());
		osd_printf_error("The favorites could not be written to %s in %s: %s; the list stays as the file holds it\n",
				FAVORITE_FILENAME, folder, err.message());
		return false;
	};
	if (m_favorites.empty() && m_unshown.empty())
	{
		// an empty list leaves no file: the one read goes, whole or not at all
		emu_file found(folder, OPEN_FLAG_READ);
		// a file that would not open still holds the entry
		if (const std::error_condition err = found.open(FAVORITE_FILENAME))
			return err == std::errc::no_such_file_or_directory ? true : failed(err);
		const std::string path = found.fullpath();
		found.close();
		// a link stays for the next favourite: what it leads to goes
		if (const std::error_condition err = util::remove_target(path))
			return failed(err);
		return true;
	}

	// written aside and renamed over the old file only once complete
	file.set_replace(true);
	if (const std::error_condition err = file.open(FAVORITE_FILENAME))
		return failed(err);
	// written as plain bytes: puts() would lead the file with a byte-order mark
	static constexpr char HEADER[] = "[ROOT_FOLDER]\n[Favorite]\n\n";
	file.write(HEADER, sizeof(HEADER) - 1);
	std::ostringstream text;
	for (const ui_software_info &info : m_favorites)
	{
		text.str("");
		text << info.short_name << '\n';
		text << info.long_name << '\n';
		text << info.parent_name << '\n';
		text << info.year << '\n';
		text << info.publisher << '\n';
		text << info.support << '\n';
		text << info.part_name << '\n';
		text << info.driver->name << '\n';
		text << info.list_name << '\n';
		text << info.interface_name << '\n';
		text << info.instance_name << '\n';
		text << int(info.start_empty) << '\n';
		text << info.parent_long_name << '\n';
		text << '\n';
		text << info.device_type << '\n';
		text << int(info.available ? 1 : 0) << '\n';
		const std::string entry = text.str();
		file.write(entry.data(), std::uint32_t(entry.size()));
	}
	// then what was not shown, as read; a lone carriage return that ends
	// one before a line feed would join the two into one line end
	for (std::size_t i = 0; i < m_unshown.size(); i++)
	{
		const std::string &entry = m_unshown[i];
		file.write(entry.data(), std::uint32_t(entry.size()));
		if (entry.back() == '\r' && i + 1 < m_unshown.size() && m_unshown[i + 1].front() == '\n')
			file.write("\n", 1);
	}
	// a write that failed quietly shows at the commit
	if (const std::error_condition err = file.commit())
		return failed(err);
	return true;
}
