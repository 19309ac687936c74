// Coin bookkeeping: counting edges, lockouts, tickets, the "counters"
// section and the four saved items.
#include "config_fixture.h"

#include "emu/machine/bookkeeping.h"

#include <gtest/gtest.h>

namespace bookkeeping_test {

using namespace cfgtest;

// A fresh "counters" element, filled by a system-file save.
struct section
{
	// The document owns the tree and node only points into it, so doc is declared first: members
	// are initialised in declaration order, and node needs it.
	util::xml::file::ptr doc = util::xml::file::create();
	util::xml::data_node *node = doc->add_child("counters", nullptr);
};

// The returned pointer owns the tree. A caller keeps it alive for as long as it uses a node taken
// from it.
util::xml::file::ptr counters_doc(const std::string &children)
{
	return parse("<counters>" + children + "</counters>");
}

TEST(Bookkeeping, CountersCountRisingEdgesOfValidSlots)
{
	temp_folder folder("bk_edges");
	started_machine sm(folder, "testsys");
	ASSERT_EQ(0, sm.result);
	bookkeeping_manager &bk = sm.machine->bookkeeping();

	// The values 1, 1, 0, 1 rise twice, at the first 1 and at the 1 after the 0. The repeated 1 is
	// a held input and adds nothing.
	for (int value : { 1, 1, 0, 1 })
		bk.coin_counter_w(3, value);
	EXPECT_EQ(2, bk.coin_counter_get_count(3));
	bk.coin_counter_w(5, 1);
	// Going from 1 to 2 is no new edge, since the input was already non-zero, so slot 5 stays at
	// one count.
	bk.coin_counter_w(5, 2);
	EXPECT_EQ(1, bk.coin_counter_get_count(5));

	// The valid slots are 0 to 7. A write to 8, -1 or 100 is dropped and a read of it gives 0.
	for (int slot : { 8, -1, 100 })
	{
		bk.coin_counter_w(slot, 1);
		bk.coin_lockout_w(slot, 1);
		EXPECT_EQ(0, bk.coin_counter_get_count(slot));
		EXPECT_EQ(0, bk.coin_lockout_get_state(slot));
	}
	// Reading the eight slots again shows that no out-of-range write landed in a valid one.
	for (int slot = 0; slot < 8; slot++)
		EXPECT_EQ((slot == 3) ? 2 : (slot == 5) ? 1 : 0, bk.coin_counter_get_count(slot));

	// A lockout keeps the value written, here 5, and does not reduce it to 0 or 1.
	bk.coin_lockout_w(2, 5);
	EXPECT_EQ(5, bk.coin_lockout_get_state(2));
	bk.coin_lockout_global_w(7);
	for (int slot = 0; slot < 8; slot++)
		EXPECT_EQ(7, bk.coin_lockout_get_state(slot));
	bk.coin_lockout_global_w(0);
	for (int slot = 0; slot < 8; slot++)
		EXPECT_EQ(0, bk.coin_lockout_get_state(slot));
}

TEST(Bookkeeping, SavesNonZeroSlotsAndTickets)
{
	temp_folder folder("bk_save");
	started_machine sm(folder, "testsys");
	ASSERT_EQ(0, sm.result);
	bookkeeping_manager &bk = sm.machine->bookkeeping();

	// all zero: nothing, so the section is left out
	{
		section s;
		bk.config_save(config_type::SYSTEM, s.node);
		EXPECT_EQ(0, s.node->count_children());
	}

	// Slot 4 is counted before slot 0, yet the save below lists them by slot number.
	bk.coin_counter_w(4, 1);
	bk.coin_counter_w(0, 1);
	bk.increment_dispensed_tickets(3);
	// The counts are non-zero by now, so an empty section here is due to the type and not to a
	// lack of data.
	for (config_type other : { config_type::INIT, config_type::DEFAULT, config_type::FINAL })
	{
		section s;
		bk.config_save(other, s.node);
		EXPECT_EQ(0, s.node->count_children());
	}
	section s;
	bk.config_save(config_type::SYSTEM, s.node);
	const util::xml::data_node *child = s.node->get_first_child();
	ASSERT_TRUE(child);
	EXPECT_EQ("coins", child->name());
	EXPECT_STREQ("0", child->get_attribute_string("index", ""));
	EXPECT_STREQ("1", child->get_attribute_string("number", ""));
	child = child->get_next_sibling();
	ASSERT_TRUE(child);
	EXPECT_EQ("coins", child->name());
	EXPECT_STREQ("4", child->get_attribute_string("index", ""));
	child = child->get_next_sibling();
	ASSERT_TRUE(child);
	EXPECT_EQ("tickets", child->name());
	EXPECT_STREQ("3", child->get_attribute_string("number", ""));
	EXPECT_FALSE(child->get_next_sibling());

	// a count driven below zero is its unsigned 32 bits, and reads back as them
	bk.increment_dispensed_tickets(-4);
	// 3 - 4 = -1, which as an unsigned 32-bit number is 4294967295, the text expected in the file.
	EXPECT_EQ(-1, bk.get_dispensed_tickets());
	section wrapped;
	bk.config_save(config_type::SYSTEM, wrapped.node);
	ASSERT_TRUE(wrapped.node->get_child("tickets"));
	EXPECT_STREQ("4294967295", wrapped.node->get_child("tickets")->get_attribute_string("number", ""));
	// The init call zeroes the tickets first, so the -1 read after the next load can come from
	// nowhere but the file.
	bk.config_load(config_type::INIT, config_level::DEFAULT, nullptr);
	EXPECT_EQ(0, bk.get_dispensed_tickets());
	bk.config_load(config_type::SYSTEM, config_level::SYSTEM, wrapped.node);
	EXPECT_EQ(-1, bk.get_dispensed_tickets());
}

TEST(Bookkeeping, LoadReadsOnlyValidSlotsOfTheSystemFile)
{
	temp_folder folder("bk_load");
	started_machine sm(folder, "testsys");
	ASSERT_EQ(0, sm.result);
	bookkeeping_manager &bk = sm.machine->bookkeeping();

	// Elements with index 8 or -1, with no index, or with a word for one are skipped. In
	// particular they do not fall back to slot 0.
	const util::xml::file::ptr doc = counters_doc(
			"<coins index=\"0x3\" number=\"12\"/>"
			"<coins index=\"8\" number=\"1\"/>"
			"<coins number=\"2\"/>"
			"<coins index=\"seven\" number=\"3\"/>"
			"<coins index=\"-1\" number=\"4\"/>"
			"<coins index=\"4294967298\" number=\"5\"/>"
			"<coins index=\"6\" number=\"4294967297\"/>"
			"<coins index=\"1\" number=\"9\"/><coins index=\"1\"/>"
			"<tickets number=\"77\"/><tickets number=\"88\"/>");
	const util::xml::data_node *const node = doc->get_child("counters");
	ASSERT_TRUE(node);

	// the same section in any other file changes nothing
	bk.config_load(config_type::INIT, config_level::DEFAULT, nullptr);
	for (config_type other : { config_type::CONTROLLER, config_type::DEFAULT, config_type::FINAL })
		bk.config_load(other, config_level::DEFAULT, node);
	for (int slot = 0; slot < 8; slot++)
		EXPECT_EQ(0, bk.coin_counter_get_count(slot));
	EXPECT_EQ(0, bk.get_dispensed_tickets());

	bk.config_load(config_type::SYSTEM, config_level::SYSTEM, node);
	// 0x3 is hexadecimal; 4294967298 is slot 2 by its low 32 bits; the
	// number keeps its low 32 bits; a later element overwrites
	const int expected[8] = { 0, 0, 5, 12, 0, 0, 1, 0 };
	// 4294967298 is 2^32 + 2, so slot 2 gets 5, and 4294967297 is 2^32 + 1, so slot 6 gets 1. Slot
	// 1 first gets 9, then 0 from its second element, which has no number.
	for (int slot = 0; slot < 8; slot++)
		EXPECT_EQ(expected[slot], bk.coin_counter_get_count(slot)) << "slot " << slot;
	// Tickets go the other way from coins: the first element counts and the 88 after it is
	// ignored.
	EXPECT_EQ(77, bk.get_dispensed_tickets());

	// the init call clears counts, never lockouts or input edges
	bk.coin_lockout_w(1, 1);
	bk.coin_counter_w(1, 1);
	bk.config_load(config_type::INIT, config_level::DEFAULT, nullptr);
	EXPECT_EQ(0, bk.coin_counter_get_count(1));
	EXPECT_EQ(1, bk.coin_lockout_get_state(1));
	// The input was already at 1 before the init call, so this is no edge. Had the call cleared
	// the remembered level too, the count would be 1.
	bk.coin_counter_w(1, 1);
	EXPECT_EQ(0, bk.coin_counter_get_count(1));
}

TEST(Bookkeeping, RegistersItsSectionAndFourSavedItems)
{
	temp_folder folder("bk_items");
	started_machine sm(folder, "testsys");
	ASSERT_EQ(0, sm.result);
	bookkeeping_manager &bk = sm.machine->bookkeeping();

	// by the naming rule, with no tag: module/index/name
	const std::vector<std::pair<std::string, std::uint32_t>> expected = {
		{ "global/0/m_coin_count", 8 }, { "global/0/m_coinlockedout", 8 }, { "global/0/m_lastcoin", 8 }, { "global/0/m_dispensed_tickets", 1 } };
	for (const auto &[fullname, count] : expected)
	{
		SCOPED_TRACE(fullname);
		// Matches are counted over the whole list, so an item registered twice fails as well as a
		// missing one.
		int found = 0;
		for (const auto &entry : sm.machine->save().entries())
		{
			if (entry.fullname != fullname)
				continue;
			found++;
			EXPECT_EQ(nullptr, entry.device);
			EXPECT_EQ(4u, entry.valsize);
			EXPECT_EQ(count, entry.valcount);
			EXPECT_EQ(1u, entry.blockcount);
			EXPECT_EQ(0u, entry.stride);
		}
		EXPECT_EQ(1, found);
	}

	// the saved bytes are the live counts
	bk.coin_counter_w(2, 1);
	bk.increment_dispensed_tickets(5);
	// The entry's address points at the manager's own storage, so the new counts show without a
	// state being taken.
	for (const auto &entry : sm.machine->save().entries())
	{
		if (entry.name == "m_coin_count")
		{
			EXPECT_EQ(1u, static_cast<const std::uint32_t *>(entry.address)[2]);
		}
		if (entry.name == "m_dispensed_tickets")
		{
			EXPECT_EQ(5u, *static_cast<const std::uint32_t *>(entry.address));
		}
	}
}

TEST(Bookkeeping, CountsSurviveARun)
{
	temp_folder folder("bk_run");
	{
		started_machine first(folder, "testsys");
		ASSERT_EQ(0, first.result);
		first.machine->bookkeeping().coin_counter_w(6, 1);
		first.machine->bookkeeping().increment_dispensed_tickets(-1);
		// Ending the machine writes testsys.cfg, which has to happen before the file is parsed
		// below.
		first.end();
	}
	const util::xml::file::ptr doc = parse(folder.read("testsys.cfg"));
	ASSERT_TRUE(doc);
	const util::xml::data_node *const counters = doc->get_child("vornconfig")->get_child("system")->get_child("counters");
	ASSERT_TRUE(counters);
	{
		started_machine second(folder, "testsys");
		ASSERT_EQ(0, second.result);
		// The start has already loaded the file, so the counts are there without a further call.
		EXPECT_EQ(1, second.machine->bookkeeping().coin_counter_get_count(6));
		EXPECT_EQ(-1, second.machine->bookkeeping().get_dispensed_tickets());
	}
	// and with nothing counted the section is left out
	{
		started_machine third(folder, "testsys");
		ASSERT_EQ(0, third.result);
		// This start loaded the counts again. Clearing them here leaves nothing for the save that
		// the destructor makes at the end of the block.
		third.machine->bookkeeping().config_load(config_type::INIT, config_level::DEFAULT, nullptr);
	}
	EXPECT_FALSE(parse(folder.read("testsys.cfg"))->get_child("vornconfig")->get_child("system")->get_child("counters"));
}

} // namespace bookkeeping_test
