// The index of the category files.
#include "frontend/inifile.h"

#include "emu/machine/system_list.h"
#include "emu/media/fileio.h"
#include "host/services/osdcore.h"
#include "util/corestr.h"
#include "util/files/core_file.h"
#include "util/options/option_table.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int CATEGORY_LINE_BUFFER = 256;
constexpr std::size_t MAX_NAME = 255;

// A missing option becomes an empty path, so callers never handle a null pointer.
const char *category_path(const core_options &options)
{
	const char *const path = options.value("categorypath");
	return path ? path : "";
}

// one line through the 256-byte buffer, its length up to the first NUL, or
// -1 at the end of the file; the extra byte keeps it terminated when the
// line fills the buffer
std::ptrdiff_t read_category_line(emu_file &file, char (&buffer)[CATEGORY_LINE_BUFFER + 1])
{
	buffer[0] = '\0';
	if (!file.gets(buffer, CATEGORY_LINE_BUFFER))
		return -1;
	buffer[CATEGORY_LINE_BUFFER] = '\0';
	return std::ptrdiff_t(std::strlen(buffer));
}

} // namespace

// Indexes the .ini files along the path, then sorts them by name without regard to case. The sort
// comes last because callers address files by their position. It is stable, so equal names keep
// the order in which they were found.
inifile_manager::inifile_manager(core_options &options) : m_options(options)
{
	file_enumerator path(category_path(m_options));
	for (const osd::directory::entry *dir = path.next(); dir; dir = path.next())
	{
		std::string name(dir->name);
		if (!util::core_filename_ends_with(name, ".ini"))
			continue;
		emu_file file(category_path(m_options), OPEN_FLAG_READ);
		// open returns an error condition, so the negated test means success. Files that cannot be
		// opened are left out silently.
		if (!file.open(name))
		{
			init_category(std::move(name), file);
			file.close();
		}
	}
	std::stable_sort(m_ini_index.begin(), m_ini_index.end(),
			[] (const auto &lhs, const auto &rhs) { return core_stricmp(lhs.first.c_str(), rhs.first.c_str()) < 0; });
}

void inifile_manager::init_category(std::string &&filename, emu_file &file)
{
	categoryindex index;
	char buffer[CATEGORY_LINE_BUFFER + 1];
	for (std::ptrdiff_t length; (length = read_category_line(file, buffer)) >= 0; )
	{
		if (buffer[0] != '[')
			continue;
		const char *const begin = buffer + 1;
		const char *const end = buffer + length;
		// "[Puzzle]" yields "Puzzle". Without a closing bracket the name runs to the end of what
		// was read, cut to MAX_NAME characters.
		const char *const close = std::find(begin, end, ']');
		std::string name(begin, std::min<std::size_t>(std::size_t(close - begin), MAX_NAME));
		// The header line has just been read, so tell() gives the start of the category's first
		// entry, where load_ini_category later seeks.
		if (name != "FOLDER_SETTINGS")
			index.emplace_back(std::move(name), std::int64_t(file.tell()));
	}
	std::stable_sort(index.begin(), index.end(),
			[] (const auto &lhs, const auto &rhs) { return core_stricmp(lhs.first.c_str(), rhs.first.c_str()) < 0; });
	// A file without any usable category gets no place in the index.
	if (!index.empty())
		m_ini_index.emplace_back(std::move(filename), std::move(index));
}

// Both positions must be below file_count() and category_count(), as they are not checked here.
void inifile_manager::load_ini_category(std::size_t file, std::size_t category, std::unordered_set<const game_driver *> &result) const
{
	const std::string &filename = m_ini_index[file].first;
	const std::int64_t offset = m_ini_index[file].second[category].second;
	emu_file fp(category_path(m_options), OPEN_FLAG_READ);
	if (fp.open(filename))
	{
		osd_printf_error("Failed to open category file %s for reading\n", filename);
		return;
	}
	// The position is read back as well, so a seek that reports success but lands elsewhere is
	// also refused.
	if (fp.seek(offset, SEEK_SET) || (std::int64_t(fp.tell()) != offset))
	{
		fp.close();
		osd_printf_error("Failed to seek to category offset in file %s\n", filename);
		return;
	}

	char buffer[CATEGORY_LINE_BUFFER + 1];
	for (std::ptrdiff_t length; (length = read_category_line(fp, buffer)) > 0; )
	{
		// a header or a NUL ends the category
		if (buffer[0] == '[')
			break;
		// The name is cut at the first CR or LF, since the lookup needs the bare system name.
		// Names the driver list does not know are dropped.
		std::size_t cut = 0;
		while (cut < std::min(std::size_t(length), MAX_NAME) && buffer[cut] != '\r' && buffer[cut] != '\n')
			++cut;
		buffer[cut] = '\0';
		const int found = driver_list::find(buffer);
		if (found >= 0)
			result.emplace(&driver_list::driver(found));
	}
	fp.close();
}
