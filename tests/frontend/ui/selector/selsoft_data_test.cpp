// The software data of one system (records, parents, order, availability,
// the empty start, the custom filter file) and the search over them.
#include "frontend/ui/selector/selsoft.h"

#include "frontend/ui/support/runners.h"
#include "frontend/ui/support/software_systems.h"

#include "emu/machine/emuopts.h"
#include "frontend/ui/selector/system_list.h"
#include "util/corestr.h"
#include "util/text/unicode.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using data_t = ui::menu_select_software::machine_data;

// "cdi": a clone before its parent, a clone of a missing parent, an
// incompatible parent with a clone, an item for another interface, one
// with info, an alternate title and a short name with capitals;
// "cdi_extra": a clone whose parent is in "cdi" and a title "cdi" has too
std::vector<swtest::entry> cdi_entries()
{
	std::vector<swtest::entry> e;
	e.push_back({ "clone1", "Zeta Clone", "zparent" });
	e.push_back({ "zparent", "Zeta" });
	e.push_back({ "orphan", "Orphan Game", "missing" });
	swtest::entry bad{ "badpar", "Bad Parent" };
	bad.compatibility = "PAL";
	e.push_back(bad);
	e.push_back({ "badkid", "Alpha Kid", "badpar" });
	swtest::entry demo{ "demo", "Demo" };
	demo.info = { { "developer", "Foo" }, { "alt_title", "Showcase" } };
	e.push_back(demo);
	e.push_back({ "same", "Same Title" });
	e.push_back({ "Caps", "Caps Game" });
	swtest::entry cart{ "other", "For Carts" };
	cart.interface = "cdi_cart";
	e.push_back(cart);
	return e;
}

std::vector<swtest::entry> extra_entries()
{
	return { swtest::entry("xclone", "Extra Clone", "zparent"), swtest::entry("same2", "Same Title") };
}

struct data_rig
{
	// Both list files are on disc before any data is made. A test that wants other lists writes
	// over them between building the rig and calling make().
	data_rig()
	{
		dirs.write_list("cdi", "CD-i discs", cdi_entries());
		dirs.write_list("cdi_extra", "Extra discs", extra_entries());
		dirs.point(options);
	}

	// The tests read the records straight after make() returns, with no wait, so the runner passed
	// in has to have finished the loading by then. The record is kept in the rig and not in a
	// local because the data is built from it; a second make() on one rig would overwrite it.
	std::unique_ptr<data_t> make(const char *name = "cdimono1")
	{
		record = ui_system_info(swtest::system(name), 0, true);
		return std::make_unique<data_t>(record, options, dirs.at("ui"), std::make_unique<sltest::inline_runner>());
	}

	static std::vector<std::string> names(const data_t &data)
	{
		std::vector<std::string> result;
		for (const ui_software_info &info : data.swinfo())
			result.push_back(info.short_name);
		return result;
	}
	// Gives a reference into the data, so the data must outlive it. With one short name in two
	// lists the first record would win, so the entries use distinct names. A missing record throws
	// and ends the test instead of comparing against an empty record.
	static const ui_software_info &find(const data_t &data, const std::string &name)
	{
		for (const ui_software_info &info : data.swinfo())
			if (info.short_name == name)
				return info;
		throw std::runtime_error("no record " + name);
	}

	// Tests declare their data after the rig, so it is destroyed first, while the record, options
	// and folders it was built from still exist.
	swtest::registered_systems systems;
	swtest::folders dirs;
	emu_options options;
	ui_system_info record;
};

TEST(software_data, records_parents_and_order)
{
	data_rig r;
	// The titles that sort are Bad Parent, Caps Game, Demo, Extra Clone, Orphan Game, Same Title
	// twice and Zeta twice. badkid would lead under its own title Alpha Kid as well, so the order
	// alone does not show its family; the parent name is checked separately below.
	const auto data = r.make();
	// the start record first; the cart item and the incompatible parent
	// have no records; families under their parents' long names, the two
	// equal titles in list order
	EXPECT_EQ((std::vector<std::string>{ "cdimono1", "badkid", "Caps", "demo", "xclone", "orphan", "same", "same2", "zparent", "clone1" }),
			data_rig::names(*data));
	// Record 0 carries the system's own short name; the start_empty mark is what tells it from
	// software.
	EXPECT_EQ(data->swinfo()[0].start_empty, 1);
	EXPECT_EQ(data_rig::find(*data, "same").list_name, "cdi");
	EXPECT_EQ(data_rig::find(*data, "same2").list_name, "cdi_extra");

	// a parent further down the list, an incompatible parent, another
	// list's parent and a missing one
	EXPECT_EQ(data_rig::find(*data, "clone1").parent_long_name, "Zeta");
	// The parent's title is kept although the parent itself has no record.
	EXPECT_EQ(data_rig::find(*data, "badkid").parent_long_name, "Bad Parent");
	// Parents are looked up within one list: zparent exists, but in cdi, so this clone counts as
	// having no parent and sorts on its own title.
	EXPECT_EQ(data_rig::find(*data, "xclone").parent_long_name, "");
	EXPECT_EQ(data_rig::find(*data, "orphan").parent_long_name, "");

	const ui_software_info &demo = data_rig::find(*data, "demo");
	EXPECT_EQ(demo.instance_name, "cdrom");
	EXPECT_EQ(demo.device_type, "cdrom");
	EXPECT_TRUE(data->has_empty_start());

	// the value lists, the lists in order
	EXPECT_EQ((std::vector<std::string>{ "cdi", "cdi_extra" }), data->filter_data().list_names());
	EXPECT_EQ((std::vector<std::string>{ "CD-i discs", "Extra discs" }), data->filter_data().list_descriptions());
	EXPECT_EQ((std::vector<std::string>{ "Foo" }), data->filter_data().developers());
	// Nine software records give one device type, so a value is held once and not once per record.
	EXPECT_EQ((std::vector<std::string>{ "cdrom" }), data->filter_data().device_types());
}

TEST(software_data, clones_waiting_for_one_parent)
{
	data_rig r;
	// kid2 and kid1 both stand before mum, so two records are waiting for the same name when mum
	// is read and both must receive it. other stands after dad, whose title is already known by
	// then.
	r.dirs.write_list("cdi", "CD-i discs", { swtest::entry("kid2", "Kid B", "mum"), swtest::entry("dad", "Dad"),
			swtest::entry("kid1", "Kid A", "mum"), swtest::entry("other", "Other", "dad"), swtest::entry("mum", "Mum") });
	// Empties the second list so that the rig's default entries do not show up among the expected
	// names.
	r.dirs.write_list("cdi_extra", "Extra discs", {});
	const auto data = r.make();
	// Sorted on their own titles the order would be Dad, Kid A, Kid B, Mum, Other. With families
	// it is the parent first and then its clones by title, so kid1 comes before kid2 although kid2
	// is read first.
	EXPECT_EQ((std::vector<std::string>{ "cdimono1", "dad", "other", "mum", "kid1", "kid2" }), data_rig::names(*data));
	for (const char *kid : { "kid1", "kid2" })
		EXPECT_EQ(data_rig::find(*data, kid).parent_long_name, "Mum") << kid;
	EXPECT_EQ(data_rig::find(*data, "other").parent_long_name, "Dad");
}

TEST(software_data, a_broken_list_gives_only_its_name)
{
	data_rig r;
	// The text ends inside an open software element, so x has been started when the parser fails
	// and must still leave no record. The second list fails in another way: its file is gone.
	r.dirs.write("hash/cdi.xml", "<softwarelist name=\"cdi\"><software name=\"x\">");
	std::filesystem::remove(r.dirs.path / "hash/cdi_extra.xml");
	const auto data = r.make();
	EXPECT_EQ((std::vector<std::string>{ "cdimono1" }), data_rig::names(*data));
	EXPECT_EQ((std::vector<std::string>{ "cdi", "cdi_extra" }), data->filter_data().list_names());
	// Record 0 is still there, but a search leaves it out, so nothing remains to rank.
	EXPECT_TRUE(data->find_matches("x").empty());
}

TEST(software_data, systems_without_lists_or_empty_start)
{
	// The record count is 1 in each row, also for mustload: a system that cannot start empty still
	// has record 0, and has_empty_start() is what tells the two cases apart.
	struct row { const char *system; bool empty_start; std::size_t records; };
	for (const row &c : { row{ "plainsys", true, 1 }, row{ "mustload", false, 1 }, row{ "nomatch", true, 1 } })
	{
		data_rig r;
		const auto data = r.make(c.system);
		EXPECT_EQ(data->has_empty_start(), c.empty_start) << c.system;
		EXPECT_EQ(data->swinfo().size(), c.records) << c.system << ": no image takes the parts";
	}
}

TEST(software_data, availability_from_the_rom_folders)
{
	// available names the one record expected to be found, or is null when none should be.
	struct row { const char *path; bool folder; const char *available; };
	const row rows[] = {
		{ "cdi/demo.zip", false, "demo" },
		{ "cdi/DEMO.7z", false, "demo" },
		{ "cdi/demo.bin", false, "demo" },
		{ "cdi/demo", true, "demo" },
		{ "cdi/caps.zip", false, nullptr },      // capitals in the short name: never
		{ "cdi/Caps.zip", false, nullptr },
		{ "cdi_extra/demo.zip", false, nullptr }, // another list's folder
		{ "demo.zip", false, nullptr },
	};
	for (const row &c : rows)
	{
		// A new rig for each row, so that a file from an earlier row cannot make a later one pass.
		data_rig r;
		if (c.folder)
			r.dirs.mkdir(std::string("roms/") + c.path);
		else
			r.dirs.write(std::string("roms/") + c.path, "x");
		const auto data = r.make();
		// Going through every record also catches a file that marks the wrong item as available.
		for (const ui_software_info &info : data->swinfo())
		{
			// With a null available the && stops before the string comparison, which must not be
			// given a null pointer, and the expected value is then false.
			if (info.start_empty)
				EXPECT_TRUE(info.available);
			else
				EXPECT_EQ(info.available, c.available && info.short_name == c.available) << c.path << " " << info.short_name;
		}
	}
}

TEST(software_data, a_custom_filter_file_is_held_but_not_current)
{
	data_rig r;
	// The file is found by the system's short name, and its first line decides which type the
	// filter is stored under.
	r.dirs.write("ui/custom_cdimono1_filter.ini", "Clones = 1\n");
	const auto data = r.make();
	EXPECT_EQ(data->filter_type(), ui::software_filter::UNFILTERED);
	const auto found = data->filters().find(ui::software_filter::CLONES);
	ASSERT_NE(found, data->filters().end());
	EXPECT_EQ(found->second->get_type(), ui::software_filter::CLONES);

	// a file whose first line names no filter stores nothing
	data_rig other;
	other.dirs.write("ui/custom_cdimono1_filter.ini", "Nonsense = 1\n");
	const auto none = other.make();
	EXPECT_TRUE(none->filters().empty());
}

TEST(software_data, filters_are_made_once_per_type)
{
	data_rig r;
	const auto data = r.make();
	ui::software_filter *const clones = data->get_filter(ui::software_filter::CLONES);
	ASSERT_NE(clones, nullptr);
	// The same pointer shows that the first call stored the filter; a second object would lose
	// whatever had been set on the first.
	EXPECT_EQ(data->get_filter(ui::software_filter::CLONES), clones);
	EXPECT_TRUE(clones->apply(data_rig::find(*data, "clone1")));
	EXPECT_FALSE(clones->apply(data_rig::find(*data, "zparent")));
	// a type the factory does not make stores nothing
	EXPECT_EQ(data->get_filter(ui::software_filter::COUNT), nullptr);
	// Looked up in the map itself, because an empty entry left behind would also have given the
	// null above.
	EXPECT_EQ(data->filters().count(ui::software_filter::COUNT), 0u);
}

//-------------------------------------------------
//  search
//-------------------------------------------------

std::vector<std::string> ranked(const std::vector<ui::menu_select_software::search_item> &results, std::size_t count)
{
	// The names are copied out, so a result can still be compared after a later search has
	// reordered the stored items.
	std::vector<std::string> names;
	for (std::size_t i = 0; i < count && i < results.size(); ++i)
		names.push_back(results[i].software.get().short_name);
	return names;
}

TEST(software_search, exact_short_name_in_other_case_comes_first)
{
	data_rig r;
	const auto data = r.make();
	const auto &results = data->find_matches("ZPARENT");
	// A search ranks the records and drops none for a poor score: ten records less the start one
	// give nine results.
	ASSERT_EQ(results.size(), data->swinfo().size() - 1) << "every record but the start one";
	EXPECT_EQ(results[0].software.get().short_name, "zparent");
	EXPECT_EQ(results[0].penalty, 0.0);
	for (const auto &result : results)
	{
		EXPECT_FALSE(result.software.get().start_empty) << "the start record is never a result";
		EXPECT_GE(result.penalty, results[0].penalty);
	}
	for (std::size_t i = 1; i < results.size(); ++i)
		EXPECT_LE(results[i - 1].penalty, results[i].penalty);
}

TEST(software_search, equal_penalties_keep_the_previous_order)
{
	data_rig r;
	const auto data = r.make();
	// nothing matches: every penalty is 1, the stored order stays
	const auto first = ranked(data->find_matches("@@@@"), 99);
	EXPECT_EQ((std::vector<std::string>{ "badkid", "Caps", "demo", "xclone", "orphan", "same", "same2", "zparent", "clone1" }), first);

	// 'same' and 'same2' both score 0 on their long name: their order
	// comes from the search before
	const auto by_title = ranked(data->find_matches("same title"), 2);
	EXPECT_EQ((std::vector<std::string>{ "same", "same2" }), by_title);
	// Here same2 scores 0 on its short name and same does not, which swaps the two in the stored
	// order.
	const auto by_name = ranked(data->find_matches("same2"), 2);
	EXPECT_EQ(by_name[0], "same2");
	// This differs from the earlier search only in case, and both records score 0 again, so the
	// swapped order can only come from the search in between.
	EXPECT_EQ(ranked(data->find_matches("Same Title"), 2), (std::vector<std::string>{ "same2", "same" }))
			<< "the previous search put same2 first";
}

TEST(software_search, alternate_titles_and_accents)
{
	ui_software_info record;
	record.short_name = "jeu";
	record.long_name = "Caf\xc3\xa9";                // composed e-acute
	ui_software_info decomposed = record;
	decomposed.long_name = "Cafe\xcc\x81";           // e and a combining acute

	// An item refers to its record instead of holding the names alone, so the records are declared
	// first and outlive the items.
	ui::menu_select_software::search_item composed_item(record);
	ui::menu_select_software::search_item decomposed_item(decomposed);
	// set_penalty() is called directly here, so the test prepares the text itself. Form D splits
	// the composed letter into e and U+0301: four typed code points become five, the same five
	// that both titles have once decomposed.
	const std::u32string typed = ustr_from_utf8(normalize_unicode("caf\xc3\xa9", unicode_normalization_form::D, true));
	composed_item.set_penalty(typed);
	decomposed_item.set_penalty(typed);
	EXPECT_EQ(composed_item.penalty, 0.0);
	EXPECT_EQ(decomposed_item.penalty, 0.0) << "the typed composed letter matches the decomposed form";
	const std::u32string plain = ustr_from_utf8(normalize_unicode("cafe", unicode_normalization_form::D, true));
	decomposed_item.set_penalty(plain);
	EXPECT_GT(decomposed_item.penalty, 0.0) << "an unaccented letter is not an exact match";

	// an exact alternate title scores 0 whatever the names
	data_rig r;
	const auto data = r.make();
	// demo matches through its alt_title entry alone; neither its short name nor its title
	// resembles the search.
	const auto &results = data->find_matches("showcase");
	EXPECT_EQ(results[0].software.get().short_name, "demo");
	EXPECT_EQ(results[0].penalty, 0.0);
}

TEST(software_search, penalty_is_the_smallest_distance)
{
	struct row { const char *search; const char *name; double distance; };
	// The distances agree with one minus the Jaro-Winkler similarity. For a and ab, Jaro is (1 +
	// 1/2 + 1) / 3 = 0.8333; the remaining 0.1667 is cut by a tenth for one shared leading letter,
	// giving 0.15. In xaxx there is no shared start, so 0.25 stays. In bac the letter is one place
	// off, and a longest length of 3 allows no shift, so nothing matches. dmeo has one swap: (1 +
	// 1 + 3/4) / 3 leaves 0.0833, less a tenth, 0.075.
	const row rows[] = {
		{ "a", "ab", 0.15 },
		{ "a", "abcd", 0.225 },
		{ "a", "xaxx", 0.25 },
		{ "a", "bac", 1.0 },
		{ "demo", "demos", 0.04 },
		{ "dmeo", "demo", 0.075 },
	};
	for (const row &c : rows)
	{
		EXPECT_NEAR(util::edit_distance(ustr_from_utf8(c.search), ustr_from_utf8(c.name)), c.distance, 1e-9) << c.search << " " << c.name;
		// the short name, the long name or an alternate title: the same score
		ui_software_info by_short;
		by_short.short_name = c.name;
		// zzzz shares no letter with any search in the table, so it scores 1 and the smaller score
		// must come from the other name.
		by_short.long_name = "zzzz";
		ui_software_info by_long;
		by_long.short_name = "zzzz";
		by_long.long_name = c.name;
		for (const ui_software_info *info : { &by_short, &by_long })
		{
			ui::menu_select_software::search_item item(*info);
			EXPECT_EQ(item.penalty, 1.0) << "as built";
			item.set_penalty(ustr_from_utf8(c.search));
			EXPECT_NEAR(item.penalty, c.distance, 1e-9) << c.search << " " << c.name;
		}
	}
}

} // anonymous namespace
