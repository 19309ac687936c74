// Finding systems by name and the filtered enumerator.
#include "emu/machine/system_list.h"

#include "emu/machine/machine_config.h"
#include "emu/media/softlist_dev.h"
#include "host/services/osdcore.h"
#include "util/corestr.h"
#include "util/text/unicode.h"

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <utility>

// Looks up systems by name in a shared sorted table and walks a filtered subset of it. A position
// in that table is the common key: find() returns it, the inclusion flags and cached
// configurations are indexed by it, and the approximate matches report it. The filters set the
// flags, then next() or next_excluded() moves a cursor that starts at -1, before the first system.
// Moving the cursor also releases the software lists of the system being left.
extern const game_driver driver____empty;

namespace {

const game_driver *const s_core_drivers[] = { &driver____empty };

} // anonymous namespace

// The table must be ordered by name, ignoring case, because find() does a binary search. Pointer
// and count belong together, and enumerators size their flags from the count when constructed, so
// set both before making one.
const game_driver *const *driver_list::s_drivers_sorted = s_core_drivers;
std::size_t driver_list::s_driver_count = std::size(s_core_drivers);

int driver_list::find(const char *name) noexcept
{
	if (!name)
		return -1;
	const game_driver *const *const begin = s_drivers_sorted;
	const game_driver *const *const end = begin + s_driver_count;
	const game_driver *const *const found = std::lower_bound(begin, end, name,
			[] (const game_driver *driver, const char *n) { return core_stricmp(driver->name, n) < 0; });
	// The search stops at the first name not less than the one wanted, which may be a different
	// name. With "abc" and "pac" in the table, "b" lands on index 1 and fails this test.
	if (found != end && !core_stricmp((*found)->name, name))
		return int(found - begin);
	return -1;
}

bool driver_list::matches(const char *wildstring, const char *string) noexcept
{
	// names starting with an underscore only match a pattern that does too
	if (string[0] == '_')
		return wildstring && wildstring[0] == '_' && !core_strwildcmp(wildstring, string);
	// A null pattern accepts every name that has no leading underscore.
	if (!wildstring)
		return true;
	return !core_strwildcmp(wildstring, string);
}


driver_enumerator::driver_enumerator(emu_options &options) :
	m_current(-1),
	m_filtered_count(0),
	m_options(options),
	m_included(s_driver_count, false),
	m_config(CONFIG_CACHE_COUNT)
{
	include_all();
}

driver_enumerator::driver_enumerator(emu_options &options, const char *string) :
	m_current(-1),
	m_filtered_count(0),
	m_options(options),
	m_included(s_driver_count, false),
	m_config(CONFIG_CACHE_COUNT)
{
	filter(string);
}

driver_enumerator::driver_enumerator(emu_options &options, const game_driver &driver) :
	m_current(-1),
	m_filtered_count(0),
	m_options(options),
	m_included(s_driver_count, false),
	m_config(CONFIG_CACHE_COUNT)
{
	filter(driver);
}

driver_enumerator::~driver_enumerator() = default;

void driver_enumerator::include_all()
{
	std::fill(m_included.begin(), m_included.end(), true);
	m_filtered_count = s_driver_count;

	// the placeholder system is never listed
	const int empty = find("___empty");
	if (empty >= 0)
		exclude(std::size_t(empty));
}

std::size_t driver_enumerator::filter(const char *filterstring)
{
	exclude_all();
	for (std::size_t index = 0; index < s_driver_count; index++)
		if (matches(filterstring, s_drivers_sorted[index]->name))
			include(index);
	return m_filtered_count;
}

// Compares addresses, not names, so a copy of a table entry selects nothing.
std::size_t driver_enumerator::filter(const game_driver &driver)
{
	exclude_all();
	for (std::size_t index = 0; index < s_driver_count; index++)
		if (s_drivers_sorted[index] == &driver)
			include(index);
	return m_filtered_count;
}

bool driver_enumerator::next()
{
	release_current();
	while (++m_current < int(s_driver_count))
		if (m_included[m_current])
			return true;
	// Parks the cursor at the count, so further calls keep returning false without the cursor
	// growing.
	m_current = int(s_driver_count);
	return false;
}

bool driver_enumerator::next_excluded()
{
	release_current();
	while (++m_current < int(s_driver_count))
		if (!m_included[m_current])
			return true;
	m_current = int(s_driver_count);
	return false;
}

// The options only matter when the configuration is built; a cached one is returned whatever
// options are passed. The index is not range checked.
std::shared_ptr<machine_config> driver_enumerator::config(std::size_t index, emu_options &options) const
{
	if (std::shared_ptr<machine_config> *const cached = m_config.find(int(index)))
		return *cached;
	// a configuration that fails to build is not cached
	auto config = std::make_shared<machine_config>(*s_drivers_sorted[index], options);
	return m_config.insert(int(index), std::move(config));
}

void driver_enumerator::release_current() const
{
	if (m_current < 0 || m_current >= int(s_driver_count))
		return;
	// Looks only in the cache, so leaving a system never builds its configuration.
	std::shared_ptr<machine_config> *const cached = m_config.find(m_current);
	if (!cached)
		return;
	// the lists are parsed again on next use
	for (software_list_device &swlistdev : software_list_device_enumerator((*cached)->root_device()))
		swlistdev.release();
}

// Fills all count entries of results, best match first, with -1 in those left over.
void driver_enumerator::find_approximate_matches(std::string const &string, std::size_t count, int *results)
{
	if (count == 0)
		return;

	if (string.empty())
	{
		// random picks among the included systems
		std::vector<int> list;
		list.reserve(m_filtered_count);
		for (std::size_t index = 0; index < s_driver_count; index++)
			if (m_included[index])
				list.push_back(int(index));
		if (list.empty())
		{
			std::fill(results, results + count, -1);
			return;
		}
		std::srand(unsigned(osd_ticks()));
		for (std::size_t shufnum = 0; shufnum < 4 * s_driver_count; shufnum++)
		{
			const std::size_t item1 = std::size_t(std::rand()) % list.size();
			const std::size_t item2 = std::size_t(std::rand()) % list.size();
			std::swap(list[item1], list[item2]);
		}
		// Wraps round when fewer systems are included than asked for: two systems and a count of 5
		// give a, b, a, b, a.
		for (std::size_t matchnum = 0; matchnum < count; matchnum++)
			results[matchnum] = list[matchnum % list.size()];
		return;
	}

	const std::u32string search(ustr_from_utf8(normalize_unicode(string, unicode_normalization_form::D, true)));
	const auto distance = [&search] (std::string_view text)
	{
		return util::edit_distance(search, ustr_from_utf8(normalize_unicode(text, unicode_normalization_form::D, true)));
	};

	// (penalty, index) kept sorted by penalty then index, at most count long
	std::vector<std::pair<double, int>> penalty;
	penalty.reserve(count);
	for (std::size_t index = 0; index < s_driver_count; index++)
	{
		if (!m_included[index])
			continue;
		const game_driver &drv = *s_drivers_sorted[index];

		// the short name's bytes are compared as they are
		std::u32string shortname;
		for (const char *p = drv.name; *p; ++p)
			shortname.push_back(char32_t(std::uint8_t(*p)));
		double curpenalty = util::edit_distance(search, shortname);
		// Zero is an exact match that nothing can improve, so the costlier comparisons are
		// skipped. Otherwise the lowest of the three distances counts.
		if (curpenalty != 0)
			curpenalty = std::min(curpenalty, distance(drv.type.fullname()));
		if (curpenalty != 0)
			curpenalty = std::min(curpenalty, distance(std::string(drv.manufacturer) + ' ' + drv.type.fullname()));

		const std::pair<double, int> entry(curpenalty, int(index));
		const auto it = std::upper_bound(penalty.begin(), penalty.end(), entry);
		if (it != penalty.end())
		{
			// The position is taken before the resize, which can invalidate the iterator. With
			// count 3 and penalties 1, 4, 6, a new 2 has position 1; 6 is dropped and the result
			// is 1, 2, 4.
			const std::size_t pos = std::size_t(it - penalty.begin());
			if (penalty.size() >= count)
				penalty.resize(count - 1);
			penalty.insert(penalty.begin() + std::ptrdiff_t(std::min(pos, penalty.size())), entry);
		}
		else if (penalty.size() < count)
		{
			// Nothing kept is worse than this entry, so it is added only while there is room.
			penalty.push_back(entry);
		}
	}

	std::size_t matchnum = 0;
	for (const auto &entry : penalty)
		results[matchnum++] = entry.second;
	for ( ; matchnum < count; matchnum++)
		results[matchnum] = -1;
}
