// Finding systems by name, the filtered enumerator and its cache.
#include "emu/machine/emuopts.h"
#include "emu/machine/machine_config.h"
#include "emu/machine/system_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> names_of(driver_enumerator &drivlist, bool excluded = false)
{
	std::vector<std::string> result;
	while (excluded ? drivlist.next_excluded() : drivlist.next())
		result.push_back(drivlist.driver().name);
	return result;
}

} // anonymous namespace

TEST(SystemList, SortedTableAndFind)
{
	ASSERT_EQ(driver_list::total(), 5u);
	std::vector<std::string> names;
	for (std::size_t i = 0; i < driver_list::total(); i++)
		names.push_back(driver_list::driver(i).name);
	EXPECT_EQ(names, (std::vector<std::string>{ "___empty", "cdi490a", "cdi910", "cdimono1", "cdimono2" }));

	const int mono1 = driver_list::find("CDIMONO1");
	ASSERT_GE(mono1, 0);
	EXPECT_STREQ(driver_list::driver(mono1).name, "cdimono1");
	EXPECT_EQ(driver_list::find("cdi"), -1);
	EXPECT_EQ(driver_list::find(static_cast<const char *>(nullptr)), -1);
	EXPECT_EQ(driver_list::find("zzz"), -1);
	EXPECT_EQ(driver_list::find(""), -1);
	EXPECT_EQ(driver_list::clone(std::size_t(mono1)), -1);
}

TEST(SystemList, CdiRecords)
{
	struct row { const char *name; const char *fullname; std::uint32_t flags; };
	const row rows[] = {
		{ "cdimono1", "CD-i (Revu-Z) (PAL)", 0x90 },
		{ "cdimono2", "CD-i (Revu-ZI) (NTSC)", 0x50 },
		{ "cdi910", "CD-i 910-17P Mini-MMC (PAL)", 0x50 },
		{ "cdi490a", "CD-i 490", 0x50 },
	};
	for (const row &r : rows)
	{
		const game_driver &drv = driver_list::driver(driver_list::find(r.name));
		EXPECT_STREQ(drv.type.shortname(), r.name);
		EXPECT_STREQ(drv.type.fullname(), r.fullname);
		EXPECT_STREQ(drv.year, "1991");
		EXPECT_STREQ(drv.manufacturer, "Philips");
		EXPECT_STREQ(drv.parent, "0");
		EXPECT_EQ(drv.flags, r.flags) << r.name;
	}
}

TEST(SystemList, Matches)
{
	struct row { const char *pattern; const char *name; bool result; };
	const row rows[] = {
		{ nullptr, "___empty", false },
		{ "_*", "___empty", true },
		{ "*", "___empty", false },
		{ nullptr, "cdimono1", true },
		{ "cdi*", "cdi490a", true },
		{ "cdi*", "cdi910", true },
		{ "cdi*", "cdimono1", true },
		{ "cdi*", "cdimono2", true },
		{ "cdi*", "___empty", false },
		{ "CDIMONO?", "cdimono2", true },
		{ "x*", "cdimono1", false },
	};
	for (const row &r : rows)
		EXPECT_EQ(driver_list::matches(r.pattern, r.name), r.result) << (r.pattern ? r.pattern : "(null)") << " " << r.name;
}

TEST(DriverEnumerator, FiltersAndIterates)
{
	emu_options options;
	driver_enumerator all(options);
	EXPECT_EQ(all.count(), 4u);
	EXPECT_EQ(all.current(), -1);
	EXPECT_EQ(names_of(all), (std::vector<std::string>{ "cdi490a", "cdi910", "cdimono1", "cdimono2" }));
	EXPECT_EQ(all.current(), 5);
	all.reset();
	EXPECT_EQ(names_of(all, true), (std::vector<std::string>{ "___empty" }));

	driver_enumerator none(options, "nothing*");
	EXPECT_EQ(none.count(), 0u);
	EXPECT_FALSE(none.next());

	driver_enumerator mono(options, "cdimono*");
	EXPECT_EQ(mono.count(), 2u);
	mono.exclude(std::size_t(driver_list::find("cdimono1")));
	mono.exclude(std::size_t(driver_list::find("cdimono1")));
	EXPECT_EQ(mono.count(), 1u);
	mono.include(std::size_t(driver_list::find("___empty")));
	EXPECT_EQ(names_of(mono), (std::vector<std::string>{ "___empty", "cdimono2" }));

	driver_enumerator one(options, driver_list::driver(driver_list::find("cdi910")));
	EXPECT_EQ(names_of(one), (std::vector<std::string>{ "cdi910" }));
}

TEST(DriverEnumerator, CachesConfigurations)
{
	emu_options options;
	driver_enumerator drivlist(options);
	const std::size_t mono1 = std::size_t(driver_list::find("cdimono1"));
	const std::shared_ptr<machine_config> first = drivlist.config(mono1);
	EXPECT_STREQ(first->root_device().shortname(), "cdimono1");
	EXPECT_EQ(drivlist.config(mono1), first);
	EXPECT_TRUE(drivlist.config_cached(mono1));
	EXPECT_FALSE(drivlist.config_cached(mono1 + 1));
}

TEST(LruCache, DropsLeastRecentlyUsed)
{
	util::lru_cache_map<int, int> cache(100);
	for (int key = 0; key < 100; key++)
		cache.insert(key, key * 10);
	// touching key 0 makes key 1 the oldest
	ASSERT_NE(cache.find(0), nullptr);
	cache.insert(100, 1000);
	EXPECT_EQ(cache.size(), 100u);
	EXPECT_EQ(cache.find(1), nullptr);
	ASSERT_NE(cache.find(0), nullptr);
	EXPECT_EQ(*cache.find(0), 0);
	EXPECT_EQ(*cache.find(100), 1000);
	// replacing a value does not evict
	cache.insert(50, 5);
	EXPECT_EQ(cache.size(), 100u);
	EXPECT_EQ(*cache.find(50), 5);
}

TEST(DriverEnumerator, ApproximateMatches)
{
	emu_options options;
	driver_enumerator drivlist(options);
	int results[10];
	drivlist.find_approximate_matches("cdimono1", 3, results);
	EXPECT_EQ(results[0], driver_list::find("cdimono1"));
	EXPECT_EQ(results[1], driver_list::find("cdimono2"));
	EXPECT_NE(results[2], -1);

	drivlist.find_approximate_matches("cdimono1", 10, results);
	for (int i = 0; i < 4; i++)
		EXPECT_NE(results[i], -1) << i;
	for (int i = 4; i < 10; i++)
		EXPECT_EQ(results[i], -1) << i;

	// the full name counts too
	drivlist.find_approximate_matches("CD-i 490", 1, results);
	EXPECT_EQ(results[0], driver_list::find("cdi490a"));

	// random picks come from the included systems only
	drivlist.find_approximate_matches("", 10, results);
	for (int result : results)
	{
		ASSERT_GE(result, 0);
		EXPECT_TRUE(drivlist.included(std::size_t(result)));
	}
}
