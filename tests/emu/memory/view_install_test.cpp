// Installing a memory view into a space: its placement and window, the
// tables it builds, what they take over, what a repeat or a misfit does,
// and when its variants get their arrays.
#include "view_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace view_install_test {

using namespace view_test;

// Answers by run-time type whether a table is one given template instance. A null pointer yields
// false, and each instance of this function converts to the std::function columns of the rows
// below.
template <typename T>
bool is(const handler_entry *h)
{
	return dynamic_cast<const T *>(h) != nullptr;
}

TEST(ViewInstall, TablesHaveTheBitsOfTheWindow)
{
	struct row { int width; bus_addr_t start, end; std::function<bool (const handler_entry *)> read, write; };
	// The first template argument counts the low address bits in which start and end differ, with
	// a floor of one for 16-bit data. 0x1000 and 0x1fff differ in 12 bits at both widths; 0x5000
	// alone gives 0 for 8-bit data and 1 for 16-bit.
	const row rows[] = {
		{ 8, 0x5000, 0x5000, is<handler_entry_read_dispatch<0, 0, 0>>, is<handler_entry_write_dispatch<0, 0, 0>> },
		{ 16, 0x5000, 0x5001, is<handler_entry_read_dispatch<1, 1, 0>>, is<handler_entry_write_dispatch<1, 1, 0>> },
		{ 8, 0x1000, 0x1fff, is<handler_entry_read_dispatch<12, 0, 0>>, is<handler_entry_write_dispatch<12, 0, 0>> },
		{ 16, 0x1000, 0x1fff, is<handler_entry_read_dispatch<12, 1, 0>>, is<handler_entry_write_dispatch<12, 1, 0>> },
		{ 8, 0x0000, 0xffff, is<handler_entry_read_dispatch<16, 0, 0>>, is<handler_entry_write_dispatch<16, 0, 0>> },
		{ 16, 0x00000000, 0xffffffff, is<handler_entry_read_dispatch<32, 1, 0>>, is<handler_entry_write_dispatch<32, 1, 0>> },
	};
	// one address of a 16-bit space: still one unit's table
	{
		view_rig r;
		memory_view view(r.dev, "v");
		const auto [rt, wt] = view.make_handlers(*r.s16, 0x5000, 0x5000);
		EXPECT_TRUE((is<handler_entry_read_dispatch<1, 1, 0>>(rt)));
		EXPECT_TRUE((is<handler_entry_write_dispatch<1, 1, 0>>(wt)));
		EXPECT_EQ(rt->get_refcount(), 2u);
		EXPECT_EQ(wt->get_refcount(), 2u);
		// make_handlers returns each table with two references, one for the view and one for the
		// install that would take it over. No install follows here, so the second is given back by
		// hand.
		rt->release_reference();
		wt->release_reference();
	}
	for (const row &x : rows)
	{
		view_rig r;
		memory_view view(r.dev, "v");
		// The cast names the common base, so that both arms of the conditional end up with one
		// type.
		address_space &s = (x.width == 8) ? static_cast<address_space &>(*r.s8) : *r.s16;
		s.install_view(x.start, x.end, 0, view);
		EXPECT_TRUE(x.read(view.m_handler_read)) << x.width << " " << std::hex << x.start;
		EXPECT_TRUE(x.write(view.m_handler_write)) << x.width << " " << std::hex << x.start;
		EXPECT_EQ(view.m_handler_read->flags(), handler_entry::KIND_VIEW);
		EXPECT_EQ(ref_mismatches(s), 0u);
	}
}

TEST(ViewInstall, TheBaseShowsWhatLayBeneath)
{
	view_rig r;
	memory_view empty(r.dev, "empty");
	memory_view over(r.dev, "over");
	r.map8 = [&] (address_map &m) {
		m.m_unmapval = 0xff;
		m(0x4000, 0x47ff).ram().share("low");
		m(0x1000, 0x1fff).view(empty);
		m(0x4000, 0x4fff).view(over);
		empty[0](0x1000, 0x1fff).ram();
		over[0](0x4000, 0x4fff).ram();
	};
	// prepare and populate are called apart so that the share exists before the views are
	// installed. The byte planted at offset 0x234 is what 0x4234 must show through the base.
	r.prepare();
	static_cast<u8 *>(r.manager.share_find(":maincpu:low")->ptr())[0x234] = 0x5a;
	r.populate();
	space8_t &s = *r.s8;

	EXPECT_EQ(s.read_byte(0x1234), 0xff);
	EXPECT_EQ(s.read_byte(0x4234), 0x5a);
	// 0x4834 lies past the RAM's last address 0x47ff but inside the window, so the base reads as
	// unmapped there: one window can take over several handlers from beneath.
	EXPECT_EQ(s.read_byte(0x4834), 0xff);
	over.select(0);
	// The variant's RAM is separate from the share, so 0x00 here and 0x5a after disable show that
	// access moved to another array and back.
	EXPECT_EQ(s.read_byte(0x4234), 0x00);
	over.disable();
	EXPECT_EQ(s.read_byte(0x4234), 0x5a);
	EXPECT_EQ(ref_mismatches(s), 0u);
	s.validate_reference_counts();
}

// A view that no address map mentions has no configuration until install_view gives it the
// space's, together with its window and tables.
TEST(ViewInstall, ADirectInstallTakesTheSpaceConfiguration)
{
	view_rig r;
	memory_view view(r.dev, "direct");
	notify_log n(*r.s16);
	r.s16->install_view(0x8000, 0x8001, 0, view);
	EXPECT_EQ(view.space_config(), &r.s16->space_config());
	EXPECT_EQ(view.space(), r.s16.get());
	EXPECT_EQ(view.addrstart(), 0x8000u);
	EXPECT_EQ(view.addrend(), 0x8001u);
	EXPECT_TRUE((is<handler_entry_read_dispatch<1, 1, 0>>(view.m_handler_read)));
	EXPECT_TRUE(n.modes.empty());
	EXPECT_EQ(view.context(), "");

	// variants made afterwards: present at once, a copy of the base, and
	// filled only by their own installs
	view[1](0x8000, 0x8001).ram();
	view.select(1);
	EXPECT_EQ(r.s16->get_handler_string(READ, 0x8000), "unmapped");
	// One u16 backs the whole range, because 0x8000-0x8001 is two byte addresses and so one 16-bit
	// unit. Unlike the map entry above, install_ram_generic fills the variant at once.
	std::vector<u16> word(1);
	view[1].install_ram_generic(0x8000, 0x8001, 0, 0, READWRITE, word.data());
	r.s16->write_word(0x8000, 0xbeef);
	EXPECT_EQ(word[0], 0xbeef);
	EXPECT_EQ(ref_mismatches(*r.s16), 0u);
}

TEST(ViewInstall, MisfitsAreRefused)
{
	view_rig r;
	memory_view view(r.dev, "bank");
	// Naming the view in a map fixes its window at prepare without building tables. The set-up
	// stops short of populate, which is why m_handler_read is still null after the refused
	// install.
	r.map8 = [&] (address_map &m) { m(0x1000, 0x1fff).view(view); view[0]; };
	r.prepare();
	EXPECT_EQ(fatal_text([&] { r.s8->install_view(0x1000, 0x17ff, 0, view); }), "A memory_view must be installed at its configuration address.");
	EXPECT_EQ(view.m_handler_read, nullptr);
	// compared as passed: the same window through a mirror is not the same
	EXPECT_EQ(fatal_text([&] { r.s8->install_view(0x1000, 0x1fff, 0x2000, view); }), "(no error)");
	EXPECT_EQ(fatal_text([&] { r.s16->install_view(0x1000, 0x1fff, 0, view); }), "A memory_view can be installed only once.");
	// Same window, another 8-bit space: a view that one space has taken is refused by a second, so
	// an equal range does not help.
	space8_t second(r.manager, r.mem.cpu, 0, 16);
	EXPECT_EQ(fatal_text([&] { second.install_view(0x1000, 0x1fff, 0, view); }), "A memory_view can be installed only once.");

	address_map other(r.dev, 1);
	EXPECT_EQ(fatal_text([&] { other(0x2000, 0x2fff).view(view); }), "A memory_view can be present in only one address map.");

	// a view placed in the 8-bit map does not fit the 16-bit space
	memory_view narrow(r.dev, "narrow");
	// Placing the view by hand fixes its window and its 8-bit configuration but ties it to no
	// space. The width is compared when the 16-bit space is asked to take it, and space() stays
	// null after the refusal.
	narrow.initialize_from_address_map(0x1000, 0x1fff, r.s8->space_config());
	EXPECT_EQ(fatal_text([&] { r.s16->install_view(0x1000, 0x1fff, 0, narrow); }),
			"memory_view narrow: a view of 8-bit data cannot be installed in 16-bit space data of device ':maincpu'\n");
	EXPECT_EQ(narrow.space(), nullptr);

	// the space's own checks come first, under the operation's name
	memory_view loose(r.dev, "loose");
	EXPECT_EQ(fatal_text([&] { r.s8->install_view(0x1000, 0x1fff, 0x10000, loose); }),
			"install_view: In range 1000-1fff mirror 10000, mirror is outside of the global address mask ffff, did you mean 0 ?\n");
	EXPECT_EQ(loose.space(), nullptr);
	EXPECT_EQ(loose.space_config(), nullptr);
	EXPECT_EQ(ref_mismatches(*r.s8), 0u);
}

TEST(ViewInstall, ASecondInstallAtTheSamePlaceChangesNothing)
{
	view_rig r;
	memory_view view(r.dev, "bank");
	r.map8 = [&] (address_map &m) { m(0x1000, 0x1fff).view(view); view[0](0x1000, 0x1fff).ram(); };
	r.start();
	space8_t &s = *r.s8;
	handler_entry *const rt = view.m_handler_read;
	handler_entry *const wt = view.m_handler_write;
	const std::uint32_t rrefs = rt->get_refcount(), wrefs = wt->get_refcount();
	const std::size_t blocks = r.manager.block_count();
	// Slot 0 is selected before the snapshot so that leaf_r finds the variant's RAM. The log is
	// attached afterwards, so it records what the repeated install causes and not this selection.
	view.select(0);
	handler_entry *const ram = leaf_r(s, 0x1000);
	const std::uint32_t ramrefs = ram->get_refcount();
	notify_log n(s);

	s.install_view(0x1000, 0x1fff, 0, view);
	EXPECT_EQ(view.m_handler_read, rt);
	EXPECT_EQ(view.m_handler_write, wt);
	EXPECT_EQ(rt->get_refcount(), rrefs);
	EXPECT_EQ(wt->get_refcount(), wrefs);
	EXPECT_EQ(leaf_r(s, 0x1000), ram);
	EXPECT_EQ(ram->get_refcount(), ramrefs);
	// Two arrays, the base and slot 0: the repeat must not add a variant, and the unchanged block
	// count shows that no memory was allocated again.
	EXPECT_EQ(read_table<0>(view)->variant_count(), 2u);
	EXPECT_EQ(r.manager.block_count(), blocks);
	EXPECT_TRUE(n.modes.empty());
	EXPECT_EQ(ref_mismatches(s), 0u);
	s.validate_reference_counts();
}

TEST(ViewInstall, AMirroredViewServesEveryCopy)
{
	view_rig r;
	memory_view view(r.dev, "bank");
	r.map8 = [&] (address_map &m) { m.m_unmapval = 0xff; m(0x1000, 0x1fff).mirror(0x2000).view(view); view[0](0x1000, 0x1fff).ram(); };
	r.start();
	space8_t &s = *r.s8;
	// 0x3234 is 0x1234 with the mirror bit 0x2000 set, so both addresses reach the same table and,
	// once the slot is selected, the same RAM byte.
	EXPECT_EQ(s.read_byte(0x3234), 0xff);
	view.select(0);
	s.write_byte(0x1234, 0x42);
	EXPECT_EQ(s.read_byte(0x3234), 0x42);
	s.write_byte(0x3235, 0x43);
	EXPECT_EQ(s.read_byte(0x1235), 0x43);
	// 0x2234 has the mirror bit but not bit 0x1000, so it lies in neither copy (0x1000-0x1fff and
	// 0x3000-0x3fff) and stays unmapped.
	EXPECT_EQ(s.read_byte(0x2234), 0xff);
	view.disable();
	EXPECT_EQ(s.read_byte(0x3234), 0xff);
	EXPECT_EQ(ref_mismatches(s), 0u);
	s.validate_reference_counts();
}

TEST(ViewInstall, VariantsGetTheirArraysInIdOrder)
{
	view_rig r;
	memory_view view(r.dev, "bank");
	r.map8 = [&] (address_map &m) {
		m(0x1000, 0x1fff).view(view);
		view[7](0x1000, 0x10ff).ram();
		view[3](0x1100, 0x11ff).ram();
		view[5];
	};
	r.start();
	auto *const rt = read_table<0>(view);
	auto *const wt = write_table<0>(view);
	// One array for the base and one for each slot named in the map. Arrays follow the order of
	// first mention, 7, 3, 5, not the slot numbers.
	ASSERT_EQ(rt->variant_count(), 4u);
	ASSERT_EQ(wt->variant_count(), 4u);
	// array 1 is slot 7's, array 2 slot 3's, array 3 the empty slot 5
	EXPECT_EQ(rt->variant_handlers(1)[0x000]->name(), "memory@1000");
	// An index into this 12-bit table is the low 12 bits of the address: 0x100 stands for 0x1100,
	// which slot 7 leaves unmapped and slot 3 fills.
	EXPECT_EQ(rt->variant_handlers(1)[0x100]->name(), "unmapped");
	EXPECT_EQ(rt->variant_handlers(2)[0x100]->name(), "memory@1100");
	EXPECT_EQ(wt->variant_handlers(2)[0x000]->name(), "unmapped");
	EXPECT_EQ(rt->variant_handlers(3)[0x000], r.s8->unmapped_read());
	// the last variant populated is left the update target
	EXPECT_EQ(rt->update_handlers(), rt->variant_handlers(3));

	// made now: at once present as the base; its map is never installed
	view[1](0x1000, 0x1fff).ram();
	EXPECT_EQ(rt->variant_count(), 5u);
	EXPECT_EQ(wt->variant_count(), 5u);
	EXPECT_EQ(rt->update_handlers(), rt->variant_handlers(4));
	view.select(1);
	EXPECT_EQ(r.s8->get_handler_string(READ, 0x1000), "unmapped");
	view[7](0x1200, 0x12ff).ram();
	// The entry joined slot 7's map after the maps had been installed, so selecting the slot does
	// not bring it in.
	view.select(7);
	EXPECT_EQ(r.s8->get_handler_string(READ, 0x1200), "unmapped");

	// the listing labels each array with its slot
	std::vector<memory_entry> rmap, wmap;
	r.s8->dump_maps(rmap, wmap);
	std::vector<int> slots;
	// Records outside the view have an empty context and base records are marked disabled; both
	// are skipped. Runs of one slot fold into a single number, and the empty() test guards back()
	// for the first.
	for (const memory_entry &e : rmap)
		if (!e.context.empty() && !e.context[0].disabled && (slots.empty() || slots.back() != e.context[0].view_slot))
			slots.push_back(e.context[0].view_slot);
	EXPECT_EQ(slots, (std::vector<int>{ 7, 3, 5, 1 }));
	EXPECT_EQ(ref_mismatches(*r.s8), 0u);
}

} // namespace view_install_test
