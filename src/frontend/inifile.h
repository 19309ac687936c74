// The index of the category files along "categorypath".
#ifndef KIRO_FRONTEND_INIFILE_H
#define KIRO_FRONTEND_INIFILE_H

#include <cstdint>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

class core_options;
struct game_driver;

class inifile_manager
{
public:
	explicit inifile_manager(core_options &options);

	std::size_t file_count() const noexcept { return m_ini_index.size(); }
	const std::string &file_name(std::size_t file) const { return m_ini_index[file].first; }
	std::size_t category_count(std::size_t file) const { return m_ini_index[file].second.size(); }
	const std::string &category_name(std::size_t file, std::size_t category) const { return m_ini_index[file].second[category].first; }

	// adds the known systems of one category; the set is not emptied first
	void load_ini_category(std::size_t file, std::size_t category, std::unordered_set<const game_driver *> &result) const;

private:
	using categoryindex = std::vector<std::pair<std::string, std::int64_t>>;

	void init_category(std::string &&filename, class emu_file &file);

	core_options &m_options;
	std::vector<std::pair<std::string, categoryindex>> m_ini_index;
};

#endif // KIRO_FRONTEND_INIFILE_H
