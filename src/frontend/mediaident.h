// The media identifier: which known ROM images a set of files holds, by
// their hashes against every system's, device type's and software list's
// definitions.
#ifndef KIRO_FRONTEND_MEDIAIDENT_H
#define KIRO_FRONTEND_MEDIAIDENT_H

#include "emu/machine/system_list.h"
#include "util/hash_collection.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class device_t;
class rom_entry;
class emu_options;

class media_identifier
{
public:
	explicit media_identifier(emu_options &options);

	// a file, every file of a folder (not its subfolders), or every member
	// of a ZIP or 7z archive; results go to the info channel
	void identify(std::string_view path);
	void identify_file(std::string_view path);
	void identify_data(std::string_view name, const std::uint8_t *data, std::size_t length);

	// files hashed (and CHDs tried), files with a match, CHDs that are none
	unsigned total() const noexcept { return m_total; }
	unsigned matches() const noexcept { return m_matches; }
	unsigned nonroms() const noexcept { return m_nonroms; }

private:
	struct match_data
	{
		std::string shortname;
		std::string fullname;
		std::string romname;
		bool bad;
		bool device;
	};

	struct file_info
	{
		std::string name;
		util::hash_collection hashes;
		std::vector<match_data> matches;

		void match(const std::string &shortname, const std::string &fullname, const std::string &romname,
				const util::hash_collection &hashes, bool bad, bool device);
	};

	void collect_files(std::vector<file_info> &info, std::string_view path);
	void digest_file(std::vector<file_info> &info, std::string_view path);
	void digest_data(std::vector<file_info> &info, std::string_view name, const void *data, std::uint64_t length);
	void match_hashes(std::vector<file_info> &info);
	void match_device(std::vector<file_info> &info, device_t &device, std::set<std::string> &listnames);
	void match_definitions(std::vector<file_info> &info, const rom_entry *regions, const std::string &shortname,
			const std::string &fullname, bool device);
	void print_results(const std::vector<file_info> &info);

	driver_enumerator m_drivlist;
	unsigned m_total = 0;
	unsigned m_matches = 0;
	unsigned m_nonroms = 0;
};

#endif // KIRO_FRONTEND_MEDIAIDENT_H
