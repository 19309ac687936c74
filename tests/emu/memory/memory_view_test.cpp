// Memory views on a running bus: slots and ids, switching, the saved
// selection, the preparation of a variant's map, the window checks and the
// generic installs into variants.
#include "view_fixture.h"

#include "emu/machine/device_fixture.h"
#include "emu/machine/machine.h"
#include "emu/memory/hem.h"
#include "emu/memory/heun.h"
#include "emu/state/save.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace memory_view_test {

using namespace view_test;

using cache8 = emu::detail::memory_access_cache<0, 0, ENDIANNESS_BIG>;

// A view over 0x1000-0x1fff of the 8-bit space, placed by the space's map.
struct placed
{
	// The lambda runs later, when the rig builds the space, and holds this, so a placed object
	// must stay where it was constructed. The view line comes before the variants because a slot
	// can be asked for only once the view has a range.
	explicit placed(std::function<void (memory_view &)> variants = {}, bus_addr_t mirror = 0)
	{
		r.map8 = [this, variants, mirror] (address_map &m)
		{
			// Unmapped reads give 0xff, which keeps them apart from untouched RAM, read as 0x00 in
			// the switching test.
			m.m_unmapval = 0xff;
			m(0x1000, 0x1fff).mirror(mirror).view(view);
			if (variants)
				variants(view);
		};
	}

	// The rig is declared before the view because the view's initializer uses r.dev; members are
	// built in this order and destroyed in the reverse one.
	view_rig r;
	memory_view view{ r.dev, "bank" };
};

// ---------------------------------------------------------------------------
// Slots and ids
// ---------------------------------------------------------------------------

TEST(MemoryView, SlotsGetIdsInTheOrderAsked)
{
	// The fourth request repeats slot 2 and gets the existing variant back, so three variants
	// result and ids follow the first request of a slot: 5 is id 0, 2 is id 1, 9 is id 2.
	placed p([] (memory_view &v) { v[5]; v[2]; v[9]; v[2]; });
	p.r.start();
	EXPECT_EQ(p.view.variant_count(), 3u);
	EXPECT_EQ(p.view[5].id(), 0);
	EXPECT_EQ(p.view[2].id(), 1);
	EXPECT_EQ(p.view[9].id(), 2);
	EXPECT_EQ(p.view.id_to_slot(1), 2);
	EXPECT_EQ(p.view.id_to_slot(2), 9);
	// Looking up existing slots and ids adds no variant.
	EXPECT_EQ(p.view.variant_count(), 3u);
	// Three variants use ids 0 to 2, so 3 is the first id out of range.
	EXPECT_EQ(fatal_text([&] { p.view.id_to_slot(3); }), "memory_view::id_to_slot on unknown id 3\n");
	EXPECT_EQ(&p.view[9].view(), &p.view);
}

TEST(MemoryView, SetupAndSelectionErrors)
{
	view_rig r;
	memory_view view(r.dev, "bank");
	EXPECT_EQ(fatal_text([&] { view[0]; }), "A view must be in a map or a space before it can be setup.");

	// placed but not installed: variants exist, yet nothing can be switched
	view.initialize_from_address_map(0x1000, 0x1fff, r.s8->space_config());
	view[4];
	// The view is not installed either, yet the message is about the slot: select looks the slot
	// up before it checks for an installation. Slot 4 exists and so reaches the second check.
	EXPECT_EQ(fatal_text([&] { view.select(3); }), "memory_view bank: select of unknown slot 3");
	EXPECT_EQ(fatal_text([&] { view.select(4); }), "memory_view bank: select before the view is installed in a space\n");
	EXPECT_EQ(fatal_text([&] { view.disable(); }), "memory_view bank: disable before the view is installed in a space\n");
	// Neither the new variant nor the refused calls moved the selection; -1 in both fields means
	// that no variant is selected.
	EXPECT_EQ(view.m_cur_id, -1);
	EXPECT_EQ(view.m_cur_slot, -1);
	std::vector<u8> block(0x1000);
	// Range, mode and block are all valid here, so the missing space is the one reason left to
	// refuse the install.
	EXPECT_EQ(fatal_text([&] { view[4].install_ram_generic(0x1000, 0x1fff, 0, 0, READWRITE, block.data()); }),
			"install_ram_generic: memory_view bank is not installed in a space\n");
	EXPECT_EQ(fatal_text([&] { view[4].unmap_generic(0x1000, 0x1fff, 0, 0, READWRITE, false); }),
			"unmap_generic: memory_view bank is not installed in a space\n");

	// a configuration no variant form serves
	memory_view wide(r.dev, "wide");
	const address_space_config dword("wide", ENDIANNESS_BIG, 32, 24, 0);
	wide.initialize_from_address_map(0, 0xff, dword);
	EXPECT_EQ(fatal_text([&] { wide[0]; }), "memory_view wide: no variant for 32-bit data, 24 address bits and address shift 0\n");
	// The refused request leaves no half-made variant behind, so the count and the next id stay
	// right.
	EXPECT_EQ(wide.variant_count(), 0u);
}

TEST(MemoryView, KeysFollowTheNesting)
{
	// Slot 2 has id 1, so the expected "bank[2]." shows that keys are built from the slot number
	// and not from the id.
	placed p([] (memory_view &v) { v[0]; v[2]; });
	p.r.start();
	EXPECT_EQ(p.view.context(), "");
	EXPECT_EQ(p.view[2].key(), "bank[2].");
	EXPECT_EQ(p.view[0].key(), "bank[0].");

	// a view nested in slot 2 takes that variant's key as its context
	memory_view sub(p.r.dev, "sub");
	sub.initialize_from_address_map(0x1000, 0x1fff, p.r.s8->space_config());
	// The parent key becomes a plain prefix: "bank[2]." in front of the nested view's own
	// "sub[0]." gives "bank[2].sub[0].". The trailing dot of a key is the separator.
	sub.make_subdispatch(p.view[2].key());
	EXPECT_EQ(sub[0].key(), "bank[2].sub[0].");
}

// ---------------------------------------------------------------------------
// Switching
// ---------------------------------------------------------------------------

TEST(MemoryView, SelectAndDisableSwitchBothTablesAndNotify)
{
	// Variant 1 maps just the lower half of the window, so at 0x1834 it falls to the unmapped
	// value while 0x1234 reads its fresh RAM.
	placed p([] (memory_view &v) {
		v[0](0x1000, 0x1fff).ram();
		v[1](0x1000, 0x17ff).ram();
	});
	p.r.start();
	space8_t &s = *p.r.s8;
	notify_log n(s);
	// The cache is bound once, before any switch, and the first read fills it. Later reads through
	// it are right only if the switch notification makes it drop the handler it remembers.
	cache8 cache;
	s.cache(cache);

	EXPECT_EQ(cache.read_byte(0x1234), 0xff);
	p.view.select(0);
	// The modes in the log are 1 for read, 2 for write and 3 for both. A switch changes both
	// tables but is reported as one call with 3, not as two calls.
	EXPECT_EQ(n.modes, (std::vector<int>{ 3 }));
	s.write_byte(0x1234, 0x5a);
	EXPECT_EQ(cache.read_byte(0x1234), 0x5a);
	auto *const rt = read_table<0>(p.view);
	auto *const wt = write_table<0>(p.view);
	ASSERT_TRUE(rt && wt);
	// Index 0 of variant_handlers is the base table shown while the view is disabled, so the
	// variant with id n sits at n + 1: slot 0 has id 0 and index 1.
	EXPECT_EQ(rt->get_dispatch(), rt->variant_handlers(1));
	EXPECT_EQ(wt->get_dispatch(), wt->variant_handlers(1));
	EXPECT_EQ(p.view.m_cur_slot, 0);
	EXPECT_EQ(p.view.m_cur_id, 0);

	// the other variant, then the base, each seen by the cached accessor
	p.view.select(1);
	EXPECT_EQ(cache.read_byte(0x1234), 0x00);
	EXPECT_EQ(cache.read_byte(0x1834), 0xff);
	// Index 2 is the variant with id 1. This copy of its 0x1000 handler pointers is compared after
	// a disable and a new select, to show that switching changes which table is used and leaves
	// its contents alone.
	const std::vector<const void *> before(rt->variant_handlers(2), rt->variant_handlers(2) + 0x1000);
	p.view.disable();
	EXPECT_EQ(cache.read_byte(0x1234), 0xff);
	EXPECT_EQ(rt->get_dispatch(), rt->variant_handlers(0));
	EXPECT_EQ(wt->get_dispatch(), wt->variant_handlers(0));
	EXPECT_EQ(p.view.m_cur_id, -1);
	EXPECT_EQ(p.view.m_cur_slot, -1);

	// back again: the very same handlers; the current slot notifies again
	p.view.select(1);
	p.view.select(1);
	EXPECT_EQ(std::vector<const void *>(rt->variant_handlers(2), rt->variant_handlers(2) + 0x1000), before);
	p.view.select(0);
	EXPECT_EQ(cache.read_byte(0x1234), 0x5a);
	// Six calls in all: select 0, select 1, disable, select 1, the repeated select 1, and select
	// 0. Selecting the current slot is not skipped.
	EXPECT_EQ(n.modes, (std::vector<int>{ 3, 3, 3, 3, 3, 3 }));
	EXPECT_EQ(ref_mismatches(s), 0u);
	s.validate_reference_counts();
}

// The callback switches the view from inside a change notification. Whether that select notifies
// in turn depends on which directions the running notification already covers.
TEST(MemoryView, NoNotificationInsideOneCoveringBothDirections)
{
	placed p([] (memory_view &v) { v[0](0x1000, 0x1fff).ram(); v[1](0x1000, 0x1fff).ram(); });
	p.r.start();
	space8_t &s = *p.r.s8;
	std::vector<int> calls;
	int nested = -1;
	const int id = s.add_change_notifier([&] (read_or_write m) {
		calls.push_back(int(m));
		if (nested >= 0)
		{
			const int slot = nested;
			// Cleared before the select, because the select may call this same callback again;
			// with the slot still set, it would select again without end.
			nested = -1;
			p.view.select(slot);
		}
	});

	// a write notification does not cover both: the select inside notifies
	nested = 1;
	// The range lies outside the view's window, so the unmap serves just to start a notification
	// and does not disturb the variants. Mode 2 arrives first, then the nested select adds its own
	// 3.
	s.unmap_generic(0x0000, 0x00ff, 0, 0, WRITE, false);
	EXPECT_EQ(calls, (std::vector<int>{ 2, 3 }));
	EXPECT_EQ(p.view.m_cur_slot, 1);

	// inside a notification of both it is silent; the marks come back after
	calls.clear();
	nested = 0;
	s.unmap_generic(0x0000, 0x00ff, 0, 0, READWRITE, false);
	// The single 3 comes from the unmap. The nested select still takes effect, as the slot check
	// below shows; just its notification is left out.
	EXPECT_EQ(calls, (std::vector<int>{ 3 }));
	EXPECT_EQ(p.view.m_cur_slot, 0);
	calls.clear();
	// A switch outside any notification is reported again, so the suppression does not outlast the
	// call that caused it.
	p.view.disable();
	EXPECT_EQ(calls, (std::vector<int>{ 3 }));
	// The callback refers to locals of this test, and the space belongs to p, which is destroyed
	// after them, so the notifier has to go first.
	s.remove_change_notifier(id);
}

// ---------------------------------------------------------------------------
// Save state
// ---------------------------------------------------------------------------

struct saved_view : placed
{
	// Slots 5, 2 and 9 get ids 0, 1 and 2. No slot equals its id, so a mix-up of the two shows in
	// the tests below.
	saved_view() : placed([] (memory_view &v) {
		v[5](0x1000, 0x1fff).ram();
		v[2](0x1000, 0x1fff).ram();
		v[9](0x1000, 0x1fff).ram();
	})
	{
		r.start();
		// The view adds its items while the save manager still takes registrations; the next line
		// closes them.
		view.register_state();
		r.mem.machine.save().allow_registration(false);
	}

	// Gives null when nothing of that name is registered for the view module. The value helper
	// below does not check for this, so its callers must pass a registered name.
	const save_manager::state_entry *item(const char *name)
	{
		for (const auto &e : r.mem.machine.save().entries())
			if (e.module == "view" && e.name == name)
				return &e;
		return nullptr;
	}
	int value(const char *name)
	{
		int v;
		// Reads through the registered address rather than the member, which shows that the entry
		// points at the view's live field.
		std::memcpy(&v, item(name)->address, sizeof(v));
		return v;
	}
	std::vector<std::uint8_t> save()
	{
		std::vector<std::uint8_t> buf(r.mem.machine.save().state_size());
		EXPECT_EQ(r.mem.machine.save().write_buffer(buf.data(), buf.size()), STATERR_NONE);
		return buf;
	}
	void load(const std::vector<std::uint8_t> &buf) { EXPECT_EQ(r.mem.machine.save().read_buffer(buf.data(), buf.size()), STATERR_NONE); }
	// True when both tables dispatch through the variant with this id. The id is moved up by one
	// because index 0 is the base table, so active(-1) asks whether the view is disabled.
	bool active(int id) const
	{
		return read_table<0>(view)->get_dispatch() == read_table<0>(view)->variant_handlers(std::size_t(id + 1))
				&& write_table<0>(view)->get_dispatch() == write_table<0>(view)->variant_handlers(std::size_t(id + 1));
	}
};

TEST(MemoryViewState, RegistersTheSelectionAndItsPostLoad)
{
	saved_view v;
	for (const char *name : { "m_cur_slot", "m_cur_id" })
	{
		const auto *const e = v.item(name);
		ASSERT_NE(e, nullptr) << name;
		EXPECT_EQ(e->device, &v.r.dev);
		EXPECT_EQ(e->tag, "bank");
		EXPECT_EQ(e->index, 0u);
		// The full name joins module, tag, index and item name with slashes, for example
		// view/bank/0/m_cur_id. Save states find their data by these parts, so renaming the field
		// changes the name.
		EXPECT_EQ(e->fullname, std::string("view/bank/0/") + name);
		EXPECT_EQ(e->valsize, 4u);
		EXPECT_EQ(e->valcount, 1u);
		EXPECT_EQ(e->blockcount, 1u);
	}
	const std::vector<std::string> names = v.r.mem.machine.save().callback_names(true);
	// The callback is registered under the text of its lambda, compared here character by
	// character, so a change to that text must be made here too. The count of 1 also excludes a
	// double registration.
	EXPECT_EQ(std::count(names.begin(), names.end(), "[this]() { m_handler_read->select_a(m_cur_id); m_handler_write->select_a(m_cur_id); }"), 1);
}

TEST(MemoryViewState, ALoadRestoresTheSelectionWithoutNotifying)
{
	saved_view v;
	v.view.select(9);
	EXPECT_EQ(v.value("m_cur_slot"), 9);
	EXPECT_EQ(v.value("m_cur_id"), 2);
	const auto selected = v.save();
	v.view.disable();
	const auto disabled = v.save();

	// The log starts after the select and disable above, so it sees just what the two loads do.
	notify_log n(*v.r.s8);
	v.load(selected);
	// The view was disabled before this load. Restoring the two integers does not move the tables;
	// the post-load callback must switch both to id 2, the variant of slot 9.
	EXPECT_TRUE(v.active(2));
	EXPECT_EQ(v.view.m_cur_slot, 9);
	v.load(disabled);
	EXPECT_TRUE(v.active(-1));
	EXPECT_EQ(v.view.m_cur_slot, -1);
	EXPECT_TRUE(n.modes.empty());
}

TEST(MemoryViewState, SavedIdsTheViewLacksLoadAsDisabled)
{
	// The first pair is what a saved state would hold, the second what must remain after the
	// post-load step. A null warning means that nothing may be printed.
	struct row { int id, slot; int active_id, slot_after; const char *warning; };
	// With three variants the valid ids are -1 to 2, so 3 is the nearest bad value above and -2
	// the nearest below. For a valid id the id wins over the slot: id 1 with slot 5 becomes slot
	// 2, with a warning. Id -1 with slot 4 is put right to slot -1 silently.
	const row rows[] = {
		{ 7, 9, -1, -1, "memory_view bank: the saved state selects variant id 7 of 3, the view is disabled\n" },
		{ -2, 5, -1, -1, "memory_view bank: the saved state selects variant id -2 of 3, the view is disabled\n" },
		{ 3, 9, -1, -1, "memory_view bank: the saved state selects variant id 3 of 3, the view is disabled\n" },
		{ 1, 5, 1, 2, "memory_view bank: the saved state names slot 5 for variant id 1, which is slot 2\n" },
		{ 2, 9, 2, 9, nullptr },
		{ -1, 4, -1, -1, nullptr },
	};
	saved_view v;
	for (const row &x : rows)
	{
		// Puts id 0 in use before each row. No row expects id 0 afterwards, so a post-load step
		// that did nothing would fail the check on the active tables.
		v.view.select(5);
		devtest::capture_output out;
		// Writing the fields directly and then running the post-load callbacks stands for a load,
		// without building a damaged buffer.
		v.view.m_cur_id = x.id;
		v.view.m_cur_slot = x.slot;
		v.r.mem.machine.save().dispatch_postload();
		const std::vector<std::string> warnings = out.on(OSD_OUTPUT_CHANNEL_WARNING);
		EXPECT_EQ(warnings, x.warning ? std::vector<std::string>{ x.warning } : std::vector<std::string>{}) << x.id;
		EXPECT_EQ(v.view.m_cur_id, x.active_id) << x.id;
		EXPECT_EQ(v.view.m_cur_slot, x.slot_after) << x.id;
		EXPECT_TRUE(v.active(x.active_id)) << x.id;
	}
}

// A view that is registered but never installed has no tables. The post-load callback must leave
// before it uses the null handlers, and it does not correct the forced id 0.
TEST(MemoryViewState, AViewNeverInstalledIgnoresALoad)
{
	view_rig r;
	memory_view view(r.dev, "idle");
	view.initialize_from_address_map(0x1000, 0x1fff, r.s8->space_config());
	view[0];
	view.register_state();
	view.m_cur_id = 0;
	r.mem.machine.save().dispatch_postload();
	EXPECT_EQ(view.m_handler_read, nullptr);
	EXPECT_EQ(view.m_cur_id, 0);
}

// ---------------------------------------------------------------------------
// Preparation of a variant's map
// ---------------------------------------------------------------------------

TEST(VariantMap, SharesAreFoundComparedOrMade)
{
	struct row { int width; const char *share; const char *error; };
	// The entry needs 0x1000 bytes, so a share of 0x100 fails on size. Byte order matters just for
	// units wider than a byte: the 8-bit space takes a little-endian share, the 16-bit one refuses
	// it. No share named fresh exists beforehand, so it is created.
	const row rows[] = {
		{ 8, "small", "share :maincpu:small found with unexpected size (expected 1000, found 100)\n" },
		{ 8, "words", "share :maincpu:words found with unexpected width (expected 8, found 16)\n" },
		{ 8, "little8", "(no error)" },
		{ 16, "little16", "share :maincpu:little16 found with unexpected endianness (expected big, found little)\n" },
		{ 16, "fresh", "(no error)" },
	};
	for (const row &x : rows)
	{
		view_rig r;
		memory_view view(r.dev, "bank");
		r.manager.share_alloc(r.dev, ":maincpu:small", 8, 0x100, ENDIANNESS_BIG);
		r.manager.share_alloc(r.dev, ":maincpu:words", 16, 0x1000, ENDIANNESS_BIG);
		r.manager.share_alloc(r.dev, ":maincpu:little8", 8, 0x1000, ENDIANNESS_LITTLE);
		r.manager.share_alloc(r.dev, ":maincpu:little16", 16, 0x1000, ENDIANNESS_LITTLE);
		auto &map = (x.width == 8) ? r.map8 : r.map16;
		map = [&] (address_map &m) { m(0x1000, 0x1fff).view(view); view[0](0x1000, 0x1fff).ram().share(x.share); };
		// The refusals must come from populate: prepare runs outside fatal_text, so an error
		// raised there would not be matched against the row.
		r.prepare();
		EXPECT_EQ(fatal_text([&] { r.populate(); }), x.error) << x.share;
		if (!std::strcmp(x.error, "(no error)"))
		{
			memory_share *const share = r.manager.share_find(std::string(":maincpu:") + x.share);
			ASSERT_NE(share, nullptr);
			// The entry must point at the share's own memory, whether the share was found or has
			// just been made; a private block would pass the error check above but share nothing.
			EXPECT_EQ(view[0].map()->first()->m_memory, share->ptr());
		}
	}
}

TEST(VariantMap, LateSharesAreRefusedUnlessCreationIsAllowed)
{
	placed p([] (memory_view &v) { v[0]; });
	p.r.start();
	// This map is built after the space has started, when the normal time for creating shares and
	// memory is over.
	address_map map(p.view);
	map(0x1000, 0x1fff).ram().share("late");
	EXPECT_EQ(fatal_text([&] { p.view[0].prepare_device_map(map); }), "Trying to create share ':maincpu:late' too late\n");
	// The refusal comes before anything is allocated, so the name is still free for the populate
	// call below.
	EXPECT_EQ(p.r.manager.share_find(":maincpu:late"), nullptr);

	// populating with the map given prepares it with creation allowed
	p.view[0].populate_from_map(&map);
	memory_share *const share = p.r.manager.share_find(":maincpu:late");
	ASSERT_NE(share, nullptr);
	p.view.select(0);
	p.r.s8->write_byte(0x1003, 0x77);
	// The window starts at 0x1000, so the write to 0x1003 lands at offset 3 of the share.
	EXPECT_EQ(static_cast<u8 *>(share->ptr())[3], 0x77);

	address_map ram(p.view);
	ram(0x1000, 0x1fff).ram();
	// RAM without a share needs a new block, so it is refused late as well, with a message of its
	// own that gives the range instead of a name.
	EXPECT_EQ(fatal_text([&] { p.view[0].prepare_device_map(ram); }), "Trying to create memory in range 1000-1FFF too late\n");
}

TEST(VariantMap, TheDeviceRegionServesROMOnlyInSpaceZeroAndBelowItsSize)
{
	struct row { int width; bus_addr_t end; const char *error; };
	// The region has 0x1800 bytes and is indexed by address: an entry ending at 0x17ff just fits
	// and one ending at 0x1fff does not. The 16-bit row would fit too, but it is in the data
	// space, which gets no such default.
	const row rows[] = {
		{ 8, 0x17ff, "(no error)" },
		{ 8, 0x1fff, "device ':maincpu' program space memory map entry 1000-1FFF is ROM with neither region nor share\n" },
		{ 16, 0x17ff, "device ':maincpu' data space memory map entry 1000-17FF is ROM with neither region nor share\n" },
	};
	for (const row &x : rows)
	{
		view_rig r;
		memory_view view(r.dev, "bank");
		memory_region *const region = r.manager.region_alloc(":maincpu", 0x1800, 8);
		// The marker sits at 0x1004, the bus address itself, and not at 4, the offset within the
		// window.
		region->base()[0x1004] = 0x42;
		auto &map = (x.width == 8) ? r.map8 : r.map16;
		map = [&] (address_map &m) { m(0x1000, 0x1fff).view(view); view[0](0x1000, x.end).rom(); };
		r.prepare();
		EXPECT_EQ(fatal_text([&] { r.populate(); }), x.error) << x.width << " " << x.end;
		if (!std::strcmp(x.error, "(no error)"))
		{
			view.select(0);
			EXPECT_EQ(r.s8->read_byte(0x1004), 0x42);
			EXPECT_EQ(ref_mismatches(*r.s8), 0u);
		}
	}
}

TEST(VariantMap, RegionsMustHoldTheWholeEntryAndExcludeShares)
{
	struct row { offs_t offset; const char *share; const char *region; const char *error; };
	// The entry is 0x1000 bytes long, so offset plus 0x1000 must not exceed the region size. For
	// big, 0x800 + 0x1000 = 0x1800 fits exactly; for rgn, 1 + 0x1000 = 0x1001 is one byte too
	// many.
	const row rows[] = {
		{ 0, nullptr, "rgn", "(no error)" },
		{ 0x800, nullptr, "big", "(no error)" },
		{ 1, nullptr, "rgn", "device ':maincpu' program space memory map entry 1000-1FFF extends beyond region \"rgn\" size (1000)\n" },
		{ 0, nullptr, "none", "device ':maincpu' program space memory map entry 1000-1FFF references nonexistent region \"none\"\n" },
		{ 0, "both", "rgn", "device ':maincpu' program space memory map entry 1000-1FFF has both .region() and .share()\n" },
	};
	for (const row &x : rows)
	{
		view_rig r;
		memory_view view(r.dev, "bank");
		// The markers are in the last byte each valid row can reach: 0xfff with offset 0, and
		// 0x800 + 0xfff = 0x17ff in the larger region. Reading 0x1fff then checks both the offset
		// and the far end.
		r.manager.region_alloc(":maincpu:rgn", 0x1000, 8)->base()[0xfff] = 0x11;
		r.manager.region_alloc(":maincpu:big", 0x1800, 8)->base()[0x17ff] = 0x22;
		r.map8 = [&] (address_map &m) {
			m(0x1000, 0x1fff).view(view);
			auto &e = view[0](0x1000, 0x1fff).rom().region(x.region, x.offset);
			if (x.share)
				e.share(x.share);
		};
		r.prepare();
		EXPECT_EQ(fatal_text([&] { r.populate(); }), x.error) << x.region << " " << x.offset;
		// the share is made before the region step refuses the entry
		EXPECT_EQ(r.manager.share_find(":maincpu:both") != nullptr, x.share != nullptr);
		if (!std::strcmp(x.error, "(no error)"))
		{
			view.select(0);
			EXPECT_EQ(r.s8->read_byte(0x1fff), x.offset ? 0x22 : 0x11);
		}
	}
}

// Each variant's anonymous RAM is saved under the variant's key, so two
// variants over one range do not collide in the save state.
TEST(VariantMap, AnonymousRAMIsMadeForEitherSideAndNamedByTheKey)
{
	placed p([] (memory_view &v) {
		v[0](0x1000, 0x1fff).ram();
		v[2](0x1000, 0x1fff).writeonly();
		v[3](0x1000, 0x1fff).readonly();
	});
	// The capture copies the old map function before the assignment replaces it, so the new one
	// can run it and then add RAM outside the view. That block has no variant key and shows what a
	// plain name looks like.
	p.r.map8 = [inner = p.r.map8] (address_map &m) { inner(m); m(0x0000, 0x0fff).ram(); };
	const std::size_t blocks = p.r.manager.block_count();
	p.r.start();
	// One block for each of the three variants plus the one at 0x0000. Write-only and read-only
	// entries need memory as much as RAM does.
	EXPECT_EQ(p.r.manager.block_count(), blocks + 4);
	for (int slot : { 0, 2, 3 })
		EXPECT_NE(p.view[slot].map()->first()->m_memory, nullptr) << slot;

	p.view.select(2);
	EXPECT_EQ(p.r.s8->get_handler_string(WRITE, 0x1000), "memory@1000");
	// The block behind slot 2 exists, but a write-only entry installs it for writes alone, so
	// reads stay unmapped.
	EXPECT_EQ(p.r.s8->get_handler_string(READ, 0x1000), "unmapped");

	std::vector<std::string> names;
	for (const auto &e : p.r.mem.machine.save().entries())
		if (e.module == "memory")
			names.push_back(e.name);
	std::sort(names.begin(), names.end());
	EXPECT_EQ(names, (std::vector<std::string>{ "0-fff", "bank[0].1000-1fff", "bank[2].1000-1fff", "bank[3].1000-1fff" }));
	EXPECT_NO_THROW(p.r.mem.machine.save().allow_registration(false));
}

// ---------------------------------------------------------------------------
// Window checks
// ---------------------------------------------------------------------------

TEST(VariantChecks, RequestsMustStayInsideTheWindow)
{
	placed p([] (memory_view &v) { v[0]; });
	p.r.start();
	const memory_view::memory_view_entry &e = p.view[0];
	bus_addr_t s, en, m, mi;
	u64 um;
	int cs;
	struct row { std::function<void()> op; const char *text; };
	// The window is 0x1000-0x1fff, and every mirrored or selected copy must fall inside it too.
	// Mirror 0x800 of 0x1000-0x17ff ends at 0x1fff and passes; mirror 0x2000 would put a copy at
	// 0x3000 and is refused. Mirror 0x10000 fails earlier, against the 16-bit address mask.
	const row rows[] = {
		{ [&] { e.check_range_address("op", 0x1000, 0x1fff); }, "(no error)" },
		{ [&] { e.check_range_address("op", 0x0fff, 0x1fff); }, "op: The range fff-1fff exceeds the view window boundaries 1000-1fff.\n" },
		{ [&] { e.check_range_address("op", 0x1000, 0x2000); }, "op: The range 1000-2000 exceeds the view window boundaries 1000-1fff.\n" },
		{ [&] { e.check_range_address("op", 0x1100, 0x10ff); }, "op: In range 1100-10ff, start address is after the end address.\n" },
		{ [&] { e.check_range_optimize_mirror("op", 0x1800, 0x1fff, 0, s, en, m, mi); }, "(no error)" },
		{ [&] { e.check_range_optimize_mirror("op", 0x1000, 0x17ff, 0x800, s, en, m, mi); }, "(no error)" },
		{ [&] { e.check_range_optimize_mirror("op", 0x1000, 0x10ff, 0x2000, s, en, m, mi); },
			"op: The range 1000-10ff mirror 2000, exceeds the view window boundaries 1000-1fff.\n" },
		{ [&] { e.check_range_optimize_mirror("op", 0x1000, 0x17ff, 0x2800, s, en, m, mi); },
			"op: The range 1000-17ff mirror 2800, exceeds the view window boundaries 1000-1fff.\n" },
		{ [&] { e.check_range_optimize_mirror("op", 0x0800, 0x0fff, 0, s, en, m, mi); },
			"op: The range 800-fff mirror 0, exceeds the view window boundaries 1000-1fff.\n" },
		{ [&] { e.check_range_optimize_mirror("op", 0x1000, 0x10ff, 0x10000, s, en, m, mi); },
			"op: In range 1000-10ff mirror 10000, mirror is outside of the global address mask ffff, did you mean 0 ?\n" },
		{ [&] { e.check_range_optimize_all("op", 8, 0x1000, 0x10ff, 0, 0x100, 0, 0, 0, s, en, m, mi, um, cs); }, "(no error)" },
		{ [&] { e.check_range_optimize_all("op", 8, 0x1000, 0x10ff, 0, 0, 0x2000, 0, 0, s, en, m, mi, um, cs); },
			"op: The range 1000-10ff mirror 0 select 2000, exceeds the view window boundaries 1000-1fff.\n" },
		{ [&] { e.check_range_optimize_all("op", 8, 0x1000, 0x10ff, 0, 0x4000, 0, 0, 0, s, en, m, mi, um, cs); },
			"op: The range 1000-10ff mirror 4000 select 0, exceeds the view window boundaries 1000-1fff.\n" },
	};
	for (const row &x : rows)
		EXPECT_EQ(fatal_text(x.op), x.text);

	// the results are the installer's own
	e.check_range_optimize_mirror("op", 0x1000, 0x17ff, 0x800, s, en, m, mi);
	EXPECT_EQ(s, 0x1000u);
	EXPECT_EQ(en, 0x1fffu);
	EXPECT_EQ(m, 0x7ffu);
	EXPECT_EQ(mi, 0u);
}

// ---------------------------------------------------------------------------
// Generic installs
// ---------------------------------------------------------------------------

TEST(VariantInstall, UnmapUsesTheSharedHandlersUnlessFlagged)
{
	placed p([] (memory_view &v) { v[0](0x1000, 0x1fff).ram(); });
	p.r.start();
	space8_t &s = *p.r.s8;
	p.view.select(0);
	notify_log n(s);
	auto &e = p.view[0];

	// The last argument chooses nop over unmapped, and the one before the mode holds the flags.
	// Without flags the space's shared handlers are installed; with flags a separate handler is
	// made to carry them.
	e.unmap_generic(0x1000, 0x10ff, 0, 0, READWRITE, false);
	e.unmap_generic(0x1100, 0x11ff, 0, 0, READ, true);
	e.unmap_generic(0x1200, 0x12ff, 0, 4, READ, false);
	e.unmap_generic(0x1300, 0x13ff, 0, 4, WRITE, true);
	EXPECT_EQ(n.modes, (std::vector<int>{ 3, 1, 1, 2 }));
	EXPECT_EQ(leaf_r(s, 0x1000), s.unmapped_read());
	EXPECT_EQ(leaf_w(s, 0x1000), s.unmapped_write());
	EXPECT_EQ(leaf_r(s, 0x1100), s.nop_read());
	// The unmap above was for reads alone, so the RAM handler still serves writes here.
	EXPECT_EQ(leaf_w(s, 0x1100)->name(), "memory@1000");
	EXPECT_EQ(leaf_r(s, 0x1200)->flags(), 0x00010004u);
	EXPECT_EQ(leaf_r(s, 0x1200)->name(), "unmapped");
	EXPECT_EQ(leaf_r(s, 0x1200)->space(), &s);
	EXPECT_EQ(leaf_w(s, 0x1300)->flags(), 0x4u);
	EXPECT_EQ(leaf_w(s, 0x1300)->name(), "nop");
	EXPECT_EQ(s.read_byte(0x1200), 0xff);
	EXPECT_EQ(ref_mismatches(s), 0u);

	// a flagged handler is held by its slots alone and goes with the last
	handler_entry *const flagged = leaf_r(s, 0x1200);
	// One reference for each of the 0x100 addresses and none kept by the installer. Replacing
	// 0x1200-0x12fe drops 0xff of them and leaves 1; replacing 0x12ff drops the last, after which
	// the flagged pointer must not be used.
	EXPECT_EQ(flagged->get_refcount(), 0x100u);
	e.unmap_generic(0x1200, 0x12fe, 0, 0, READ, true);
	EXPECT_EQ(flagged->get_refcount(), 1u);
	e.unmap_generic(0x12ff, 0x12ff, 0, 0, READ, true);
	EXPECT_EQ(leaf_r(s, 0x12ff), s.nop_read());
	EXPECT_EQ(ref_mismatches(s), 0u);
	s.validate_reference_counts();
}

TEST(VariantInstall, RAMAndBanksNotifyTheDirectionsTheyServe)
{
	placed p([] (memory_view &v) { v[0]; v[1]; });
	p.r.start();
	space8_t &s = *p.r.s8;
	notify_log n(s);
	std::vector<u8> block(0x1000);
	memory_bank bank("bank");
	bank.configure_entry(0, block.data());
	bank.set_entry(0);

	p.view[0].install_ram_generic(0x1000, 0x1fff, 0, 0, READWRITE, block.data());
	p.view[1].install_ram_generic(0x1000, 0x1fff, 0, 0, READ, block.data());
	// read only, yet both tables now fill variant 1
	auto *const rt = read_table<0>(p.view);
	auto *const wt = write_table<0>(p.view);
	// The table being filled is tracked apart from the one in use. No variant is selected yet, but
	// installs already go to index 2, the variant with id 1.
	EXPECT_EQ(rt->update_handlers(), rt->variant_handlers(2));
	EXPECT_EQ(wt->update_handlers(), wt->variant_handlers(2));
	p.view[0].install_bank_generic(0x1000, 0x10ff, 0, 0, &bank, &bank);
	p.view[0].install_bank_generic(0x1100, 0x11ff, 0, 0, &bank, nullptr);
	p.view[0].install_bank_generic(0x1200, 0x12ff, 0, 0, nullptr, &bank);
	p.view[1].install_bank_generic(0x1300, 0x13ff, 0, 0, nullptr, nullptr);
	// In call order: RAM for both, RAM for read, then the banks for both, read, write and neither.
	// The last call, with two null banks, still notifies, with mode 2, although the handlers at
	// 0x1300 stay as they were.
	EXPECT_EQ(n.modes, (std::vector<int>{ 3, 1, 3, 1, 2, 2 }));

	// none of it is seen until a variant is selected
	EXPECT_EQ(s.get_handler_string(READ, 0x1000), "unmapped");
	p.view.select(0);
	EXPECT_EQ(s.get_handler_string(READ, 0x1000), "Bank 'bank'");
	EXPECT_EQ(s.get_handler_string(WRITE, 0x1000), "Bank 'bank'");
	EXPECT_EQ(s.get_handler_string(READ, 0x1100), "Bank 'bank'");
	// A null bank leaves its direction untouched, so the RAM installed earlier shows through.
	EXPECT_EQ(s.get_handler_string(WRITE, 0x1100), "memory@1000");
	EXPECT_EQ(s.get_handler_string(READ, 0x1200), "memory@1000");
	EXPECT_EQ(s.get_handler_string(WRITE, 0x1200), "Bank 'bank'");
	s.write_byte(0x1534, 0x99);
	EXPECT_EQ(block[0x534], 0x99);
	p.view.select(1);
	EXPECT_EQ(s.get_handler_string(READ, 0x1300), "memory@1000");
	EXPECT_EQ(s.get_handler_string(WRITE, 0x1300), "unmapped");
	// Both variants were given the same block, so variant 1 reads the byte written through variant
	// 0 at offset 0x534.
	EXPECT_EQ(s.read_byte(0x1534), 0x99);
	EXPECT_EQ(ref_mismatches(s), 0u);
}

TEST(VariantInstall, RefusedRequestsSelectNothing)
{
	placed p([] (memory_view &v) { v[0]; v[1]; });
	p.r.start();
	notify_log n(*p.r.s8);
	std::vector<u8> block(0x1000);
	p.view[0].install_ram_generic(0x1000, 0x1fff, 0, 0, READWRITE, block.data());
	// Drops the notification of the valid install, which served to make variant 0 the one being
	// filled.
	n.modes.clear();
	EXPECT_EQ(fatal_text([&] { p.view[1].install_ram_generic(0x0000, 0x0fff, 0, 0, READWRITE, block.data()); }),
			"install_ram_generic: The range 0-fff mirror 0, exceeds the view window boundaries 1000-1fff.\n");
	EXPECT_EQ(fatal_text([&] { p.view[1].install_ram_generic(0x1000, 0x1fff, 0, 0, READWRITE, nullptr); }),
			"install_ram_generic: In range 1000-1fff mirror 0, no memory block was given.\n");
	EXPECT_EQ(fatal_text([&] { p.view[1].install_bank_generic(0x1100, 0x10ff, 0, 0, nullptr, nullptr); }),
			"install_bank_generic: In range 1100-10ff mirror 0, start address is after the end address.\n");
	// Index 1 is still variant 0. Each refused call was made on variant 1, so the arguments are
	// checked before the fill target moves or anyone is notified.
	EXPECT_EQ(read_table<0>(p.view)->update_handlers(), read_table<0>(p.view)->variant_handlers(1));
	EXPECT_EQ(write_table<0>(p.view)->update_handlers(), write_table<0>(p.view)->variant_handlers(1));
	EXPECT_TRUE(n.modes.empty());
}

TEST(VariantInstall, MirrorsSurviveOrFold)
{
	placed p([] (memory_view &v) { v[0]; });
	p.r.start();
	space8_t &s = *p.r.s8;
	std::vector<u8> block(0x1000);
	p.view.select(0);
	bus_addr_t start, end;

	// 0x400 is not right above the block: two copies
	p.view[0].install_ram_generic(0x1000, 0x10ff, 0x400, 0, READ, block.data());
	// The address is in the second copy, and the range reported is that copy alone. Offset 0x80 of
	// the block appears at both 0x1080 and 0x1480.
	leaf_r(s, 0x1480, &start, &end);
	EXPECT_EQ(start, 0x1400u);
	EXPECT_EQ(end, 0x14ffu);
	EXPECT_EQ(s.get_handler_string(READ, 0x1200), "unmapped");
	block[0x80] = 0x3c;
	EXPECT_EQ(s.read_byte(0x1480), 0x3c);

	// 0x800 is: one range over the whole window
	p.view[0].install_ram_generic(0x1000, 0x17ff, 0x800, 0, READ, block.data());
	leaf_r(s, 0x1880, &start, &end);
	EXPECT_EQ(start, 0x1000u);
	EXPECT_EQ(end, 0x1fffu);
	// After folding, the offset is the address masked with 0x7ff: 0x1880 gives 0x80, the byte set
	// above.
	EXPECT_EQ(s.read_byte(0x1880), 0x3c);
	EXPECT_EQ(ref_mismatches(s), 0u);
}

TEST(VariantInstall, SixteenBitVariantsServeWholeWords)
{
	view_rig r;
	memory_view view(r.dev, "words");
	r.map16 = [&] (address_map &m) { m(0x8000, 0x8fff).view(view); view[3]; };
	r.start();
	// 0x80 words are 0x100 bytes, exactly the range 0x8000-0x80ff.
	std::vector<u16> block(0x80);
	notify_log n(*r.s16);
	view[3].install_ram_generic(0x8000, 0x80ff, 0, 0, READWRITE, block.data());
	EXPECT_EQ(n.modes, (std::vector<int>{ 3 }));
	view.select(3);
	bus_addr_t start, end;
	leaf_r(*r.s16, 0x80fe, &start, &end);
	EXPECT_EQ(start, 0x8000u);
	EXPECT_EQ(end, 0x80ffu);
	r.s16->write_word(0x8002, 0x1234);
	EXPECT_EQ(block[1], 0x1234);
	// The word at 0x8002 is element 1 of the block. The space is big-endian, so the odd address
	// holds the low byte, 0x34.
	EXPECT_EQ(r.s16->read_byte(0x8003), 0x34);
	// The address is inside the window but past the installed block. The cast cuts the space's
	// unmapped value down to the width of a word.
	EXPECT_EQ(r.s16->read_word(0x8102), u16(r.s16->unmap()));
	EXPECT_EQ(fatal_text([&] { view[3].install_ram_generic(0x8001, 0x80ff, 0, 0, READWRITE, block.data()); }),
			"install_ram_generic: In range 8001-80ff mirror 0, start address has low bits set, did you mean 8000 ?\n");
	EXPECT_EQ(ref_mismatches(*r.s16), 0u);
}

TEST(VariantInstall, MapEntriesOfEveryGenericKind)
{
	// Later entries override earlier ones, so the RAM over the whole window comes first and the
	// small ranges are laid on top. bankr covers reads alone, which leaves the RAM in place for
	// writes at 0x1400.
	placed p([] (memory_view &v) {
		v[0](0x1000, 0x1fff).ram();
		v[0](0x1100, 0x11ff).noprw();
		v[0](0x1200, 0x12ff).unmaprw();
		v[0](0x1300, 0x13ff).bankrw("vbank");
		v[0](0x1400, 0x14ff).bankr("vbank");
		v[1](0x1000, 0x1fff).rom().share("rom");
	});
	p.r.start();
	space8_t &s = *p.r.s8;
	memory_bank *const bank = p.r.manager.bank_find(":maincpu:vbank");
	ASSERT_NE(bank, nullptr);
	p.view.select(0);
	EXPECT_EQ(s.get_handler_string(READ, 0x1000), "memory@1000");
	EXPECT_EQ(s.get_handler_string(READ, 0x1100), "nop");
	EXPECT_EQ(s.get_handler_string(WRITE, 0x1100), "nop");
	EXPECT_EQ(s.get_handler_string(READ, 0x1200), "unmapped");
	EXPECT_EQ(s.get_handler_string(WRITE, 0x1300), "Bank ':maincpu:vbank'");
	EXPECT_EQ(s.get_handler_string(READ, 0x1400), "Bank ':maincpu:vbank'");
	EXPECT_EQ(s.get_handler_string(WRITE, 0x1400), "memory@1000");

	memory_share *const rom = p.r.manager.share_find(":maincpu:rom");
	ASSERT_NE(rom, nullptr);
	// The ROM is filled through the share's pointer because bus writes do not reach it: the write
	// of 0 below leaves 0x66 in place.
	static_cast<u8 *>(rom->ptr())[5] = 0x66;
	p.view.select(1);
	EXPECT_EQ(s.read_byte(0x1005), 0x66);
	s.write_byte(0x1005, 0);
	EXPECT_EQ(s.read_byte(0x1005), 0x66);
	EXPECT_EQ(ref_mismatches(s), 0u);
	s.validate_reference_counts();
}

} // namespace memory_view_test
