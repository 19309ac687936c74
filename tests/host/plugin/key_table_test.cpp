// The host layer's general key translation table and its two lookups.
#include "host/plugin/input_retro.h"
#include "host/plugin/window.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(KeyTransTable, LookupsFindTheFirstRecordOfAName)
{
	const keyboard_trans_table empty;
	EXPECT_EQ(0u, empty.size());
	EXPECT_EQ(-1, empty.lookup_vorn_index("ITEM_ID_A"));
	EXPECT_EQ(0, empty.lookup_vorn_code("ITEM_ID_A"));

	auto records = std::make_unique<key_trans_entry[]>(3);
	records[0] = { 10, 0x1e, "ITEM_ID_A", 0x41 };
	records[1] = { 11, 0x30, "ITEM_ID_B", 0x42 };
	records[2] = { 12, 0x1f, "ITEM_ID_A", 0x53 };
	const keyboard_trans_table table(std::move(records), 3);
	ASSERT_EQ(3u, table.size());
	struct lookup { const char *name; int index; int code; };
	const lookup cases[] = {
		{ "ITEM_ID_A", 0, 10 },     // the first of two records of that name
		{ "ITEM_ID_B", 1, 11 },
		{ "item_id_a", -1, 0 },     // the case counts
		{ "ITEM_ID_", -1, 0 },
		{ nullptr, -1, 0 },
	};
	for (const lookup &c : cases)
	{
		SCOPED_TRACE(c.name ? c.name : "(null)");
		EXPECT_EQ(c.index, table.lookup_vorn_index(c.name));
		EXPECT_EQ(c.code, table.lookup_vorn_code(c.name));
	}
	EXPECT_EQ(0x53, table[2].virtual_key);
	// the host keeps the input focus: asking for it changes nothing
	osd_set_aggressive_input_focus(true);
	osd_set_aggressive_input_focus(false);
}

} // namespace
