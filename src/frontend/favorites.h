// The user's favourite systems and software items, kept in "favorites.ini".
#ifndef KIRO_FRONTEND_FAVORITES_H
#define KIRO_FRONTEND_FAVORITES_H

#include "frontend/ui/utils.h"

#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

class core_options;
class device_t;
class running_machine;
struct game_driver;

class favorite_manager
{
public:
	// reads "favorites.ini" from the "ui_path" folders; an entry of a system
	// this build does not have, and one cut short at the end of the file,
	// is kept as read and written back after the list, though not shown
	explicit favorite_manager(core_options &options);

	// Every change rewrites the file; a change whose write fails is logged
	// and undone, and these return false: the list stays as the file has it.
	bool add_favorite_system(const game_driver &driver);
	bool add_favorite_software(const ui_software_info &item);
	bool add_favorite(running_machine &machine);

	bool is_favorite_system(const game_driver &driver) const;
	bool is_favorite_software(const ui_software_info &item) const;
	bool is_favorite_system_software(const ui_software_info &item) const;
	bool is_favorite(running_machine &machine) const;

	bool remove_favorite_system(const game_driver &driver);
	bool remove_favorite_software(const ui_software_info &item);
	bool remove_favorite(running_machine &machine);

	// why the last change that returned false was not saved, naming the
	// file alone, for a pop-up
	const std::string &failure() const noexcept { return m_failure; }

	template <typename T> void for_each_favorite(T &&action) const
	{
		for (const ui_software_info &item : m_favorites)
			action(item);
	}
	template <typename T> void for_each_sorted(T &&action)
	{
		update_sorted();
		for (const ui_software_info &item : m_sorted)
			action(item);
	}
	void update_sorted();

	// the entries kept but not shown, each as the file had it, in its order
	const std::vector<std::string> &unshown() const noexcept { return m_unshown; }

private:
	// (system, list name, item short name)
	using software_key = std::tuple<const game_driver &, const std::string &, const std::string &>;

	struct favorite_compare
	{
		using is_transparent = void;
		bool operator()(const ui_software_info &lhs, const ui_software_info &rhs) const;
		bool operator()(const ui_software_info &lhs, const game_driver &rhs) const;
		bool operator()(const game_driver &lhs, const ui_software_info &rhs) const;
		bool operator()(const ui_software_info &lhs, const software_key &rhs) const;
		bool operator()(const software_key &lhs, const ui_software_info &rhs) const;
	};
	using favorites_set = std::set<ui_software_info, favorite_compare>;

	// what became of one change: nothing to do, made and written, or undone
	// because the write failed
	enum class change { none, done, failed };
	template <typename T> change add_impl(T &&key);
	template <typename T> change remove_impl(const T &key);
	// calls the action with the key of every image device mounting a
	// software-list item; returns whether any did (arcade systems never do)
	bool apply_running_machine(running_machine &machine, const std::function<bool (const software_key &, device_t &)> &action) const;
	bool save_favorites();

	core_options &m_options;
	favorites_set m_favorites;
	std::vector<std::reference_wrapper<const ui_software_info>> m_sorted;
	bool m_need_sort = true;
	// the file when it was there but would not be read, and why: never written
	std::string m_unread;
	std::string m_unread_why;
	std::string m_failure;
	std::vector<std::string> m_unshown;
};

#endif // KIRO_FRONTEND_FAVORITES_H
