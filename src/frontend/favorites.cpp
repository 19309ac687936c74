// The user's favourite systems and software items.
#include "frontend/favorites.h"

#include "emu/machine/emuopts.h"
#include "emu/machine/machine.h"
#include "emu/machine/system_list.h"
#include "emu/media/fileio.h"
#include "emu/media/image_interface.h"
#include "emu/media/softlist_dev.h"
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

namespace {

constexpr char FAVORITE_FILENAME[] = "favorites.ini";
constexpr int LINE_BUFFER = 1024;

// one line through the 1024-byte buffer: the line end is kept as gets()
// stores it, a longer line keeps its first 1022 characters and the rest of
// it is skipped; false at the end of the file
bool read_favorite_line(emu_file &file, char (&buffer)[LINE_BUFFER + 1])
{
	std::memset(buffer, 0, sizeof(buffer));
	if (!file.gets(buffer, LINE_BUFFER))
		return false;
	if (!std::memchr(buffer, '\r', LINE_BUFFER) && !file.eof())
	{
		buffer[LINE_BUFFER - 2] = '\0';
		for (int c = file.getc(); c != EOF; c = file.getc())
		{
			if (c == '\n')
				break;
			if (c == '\r')
			{
				const int next = file.getc();
				if (next != '\n' && next != EOF)
					file.ungetc(next);
				break;
			}
		}
	}
	return true;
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
	// end of the list
	std::error_condition err = file.open(FAVORITE_FILENAME);
	if (!err)
		err = file.load_whole();
	if (err)
	{
		// there but unread: what it holds is not in the list, so no save
		// may go over it
		if (err != std::errc::no_such_file_or_directory)
		{
			m_unread = file.fullpath().empty() ? std::string(FAVORITE_FILENAME) : file.fullpath();
			m_unread_why = err.message();
			osd_printf_error_shown(util::string_format("%s could not be read (%s): it is not written", FAVORITE_FILENAME, m_unread_why),
					"Favorites file %s could not be read (%s): it is left as it is and not written\n", m_unread, m_unread_why);
		}
		return;
	}

	char buffer[LINE_BUFFER + 1];
	// the header: "[" lines, then one more line
	do
	{
		if (!read_favorite_line(file, buffer))
			return;
	}
	while (buffer[0] == '[');

	// the sixteen lines of an entry, cut at their line ends
	std::string lines[16];
	while (read_favorite_line(file, buffer))
	{
		lines[0] = chartrimcarriage(buffer);
		std::size_t count = 1;
		while (count < std::size(lines) && read_favorite_line(file, buffer))
			lines[count++] = chartrimcarriage(buffer);
		// an entry cut short by the end of the file is dropped
		if (count < std::size(lines))
			return;
		const int found = driver_list::find(lines[7].c_str());
		if (found < 0)
			continue;

		ui_software_info entry;
		entry.short_name = std::move(lines[0]);
		entry.long_name = std::move(lines[1]);
		entry.parent_name = std::move(lines[2]);
		entry.year = std::move(lines[3]);
		entry.publisher = std::move(lines[4]);
		entry.support = read_number(lines[5].c_str());
		entry.part_name = std::move(lines[6]);
		entry.driver = &driver_list::driver(found);
		entry.list_name = std::move(lines[8]);
		entry.interface_name = std::move(lines[9]);
		entry.instance_name = std::move(lines[10]);
		entry.start_empty = std::uint8_t(read_number(lines[11].c_str()));
		entry.parent_long_name = std::move(lines[12]);
		// lines[13] is the empty line, ignored
		entry.device_type = std::move(lines[14]);
		entry.available = read_number(lines[15].c_str()) != 0;

		entry.info_text = entry.long_name;
		entry.info_text += '\n';
		entry.info_text += util::lang_translate("swlist-info", std::string_view("Software list/item"));
		entry.info_text += '\n';
		entry.info_text += entry.list_name;
		entry.info_text += ':';
		entry.info_text += entry.short_name;
		m_favorites.emplace(std::move(entry));
	}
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
	if (m_favorites.empty())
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
	// a write that failed quietly shows at the commit
	if (const std::error_condition err = file.commit())
		return failed(err);
	return true;
}
