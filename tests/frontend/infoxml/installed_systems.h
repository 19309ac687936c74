// Systems standing in for the sorted system list while the object lives,
// for the listing tests here and in threads/.
#ifndef KIRO_TESTS_FRONTEND_INFOXML_INSTALLED_SYSTEMS_H
#define KIRO_TESTS_FRONTEND_INFOXML_INSTALLED_SYSTEMS_H

#include "emu/machine/system_list.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace infoxml_test {

class installed_systems
{
public:
	explicit installed_systems(std::vector<game_driver> systems) :
		m_systems(std::move(systems)),
		m_saved(driver_list::s_drivers_sorted),
		m_saved_count(driver_list::s_driver_count)
	{
		m_sorted.reserve(m_systems.size());
		for (const game_driver &system : m_systems)
			m_sorted.push_back(&system);
		driver_list::set_table(m_sorted.data(), m_sorted.size());
	}
	~installed_systems() { driver_list::set_table(m_saved, m_saved_count); }

	installed_systems(const installed_systems &) = delete;
	installed_systems &operator=(const installed_systems &) = delete;

private:
	std::vector<game_driver> m_systems;
	std::vector<const game_driver *> m_sorted;
	const game_driver *const *m_saved;
	std::size_t m_saved_count;
};

} // namespace infoxml_test

#endif // KIRO_TESTS_FRONTEND_INFOXML_INSTALLED_SYSTEMS_H
