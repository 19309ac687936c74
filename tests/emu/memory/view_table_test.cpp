// View tables: the base and the variants a memory view keeps in them, how
// they are chosen for access and for installs, and how a view placed into a
// table takes over what lay beneath it and lists its window.
#include "dispatch_fixture.h"

#include "emu/memory/het.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <unordered_set>
#include <vector>

namespace view_table_test {

using namespace dispatch_test;

using rtap = handler_entry_read_tap<0, 0>;
using mappings_r = std::vector<handler_entry_read<0, 0>::mapping>;

// Runs the operation and turns a fatal error into its text, so that success and failure compare as
// strings. Other exception types pass through and fail the test.
std::string fatal_text(const std::function<void()> &op)
{
	try
	{
		op();
	}
	catch (const emu_fatalerror &e)
	{
		return e.text();
	}
	return "no error";
}

// Installs without a mirror, so the range is passed twice, as the part to fill and as the original
// range. The table takes over the caller's reference: a new leaf over the 16 slots 0x10-0x1f ends
// with a count of 16, not 17, and must not be released by the caller.
template <typename Table, typename Handler>
void install(Table *table, bus_addr_t start, bus_addr_t end, Handler *handler)
{
	table->populate_nomirror(start, end, start, end, handler);
}

// What the view and the space do when a view is installed: the view keeps
// its own reference, the install takes over another.
template <typename View, typename Table>
View *place(Table *table, memory_view &view, bus_addr_t mirror = 0)
{
	// The constructor's own reference goes to the view through m_handler_read. The one added next
	// is what the populate call takes over, so the final count is one plus the number of parent
	// slots filled: 1 + 0x400 for a window of 0x400 one-address slots.
	auto *const v = new View(table->space(), view);
	view.m_handler_read = v;
	v->add_references(1);
	// With a mirror the same table is put at each copy of the window. Window 0x100-0x1ff with
	// mirror 0x200 lands at 0x100-0x1ff and 0x300-0x3ff, while the view's own window stays the
	// first.
	if (mirror)
		table->populate_mirror(view.m_window_start, view.m_window_end, view.m_window_start, view.m_window_end, mirror, v);
	else
		install(table, view.m_window_start, view.m_window_end, v);
	return v;
}

// ---------------------------------------------------------------------------
// Building, selecting, duplicating
// ---------------------------------------------------------------------------

TEST(ViewTable, BuiltWithTheBaseAlone)
{
	space_fixture<0> space;
	auto view = make_view(space.device(), 0x100, 0x2ff);
	// The unmapped handlers are shared by the whole space, so the checks work on the difference
	// from these counts and not on absolute numbers.
	const u32 r0 = refcount(space.unmap_r()), w0 = refcount(space.unmap_w());
	auto *const r = new handler_entry_read_dispatch<9, 0, 0>(space.get(), *view);
	auto *const w = new handler_entry_write_dispatch<9, 0, 0>(space.get(), *view);
	view->m_handler_read = r;
	view->m_handler_write = w;

	// Nine table bits at one address per slot make 512 slots, and each slot holds its own
	// reference to the unmapped handler.
	EXPECT_EQ(refcount(space.unmap_r()), r0 + 512);
	EXPECT_EQ(refcount(space.unmap_w()), w0 + 512);
	for (const handler_entry *t : { static_cast<const handler_entry *>(r), static_cast<const handler_entry *>(w) })
	{
		// The literal pins the value that other tests compare through KIND_VIEW; a view table
		// carries that flag alone, without the one of a plain dispatch table.
		EXPECT_EQ(t->flags(), 0x100000u);
		EXPECT_EQ(t->name(), "view");
		EXPECT_EQ(refcount(t), 1u);
	}
	EXPECT_EQ(r->view(), view.get());
	EXPECT_EQ(r->variant_count(), 1u);
	EXPECT_EQ(r->get_dispatch(), r->variant_handlers(0));
	EXPECT_EQ(r->update_handlers(), r->variant_handlers(0));
	// A slot that nothing has been installed into carries the range 0-0, not the window. The
	// window's ranges appear when the table is placed over something.
	for (u32 s = 0; s != 512; s++)
	{
		ASSERT_EQ(r->update_handlers()[s], space.unmap_r()) << s;
		ASSERT_EQ(w->update_handlers()[s], space.unmap_w()) << s;
		ASSERT_EQ(show(r->update_ranges()[s]), "0-0") << s;
		ASSERT_EQ(show(w->update_ranges()[s]), "0-0") << s;
	}

	// 16 table bits: the unmapped handler straight in the four 16 KB slots
	auto *const r16 = new handler_entry_read_dispatch<16, 0, 0>(space.get(), *view);
	EXPECT_EQ(refcount(space.unmap_r()), r0 + 512 + 4);
	for (u32 s = 0; s != 4; s++)
		EXPECT_EQ(r16->update_handlers()[s], space.unmap_r());
	// This table was not stored in the view, so its one reference is dropped here; the recount
	// that follows covers r and w alone.
	r16->release_reference();
	EXPECT_TRUE(reference_mismatches({ r, w, space.unmap_r(), space.unmap_w() }, { space.unmap_r(), space.unmap_w() }).empty());
}

TEST(ViewTable, TableBitsOfAWindow)
{
	struct row { bus_addr_t start, end; int width, bits; };
	// What counts is the highest bit in which start and end differ, not the size of the window.
	// 0x500-0x8ff and 0x400-0x7ff both span 0x400 addresses, but 0x500 ^ 0x8ff is 0xdff and needs
	// 12 bits, while 0x400 ^ 0x7ff is 0x3ff and needs 10. The width is the lower limit, so a
	// single address at width 1 still gets 1.
	const row rows[] = {
		{ 0x500, 0x8ff, 0, 12 }, { 0x400, 0x7ff, 0, 10 }, { 0x3000, 0x4fff, 1, 15 }, { 0x4000, 0x7fff, 0, 14 },
		{ 5, 5, 0, 0 }, { 5, 5, 1, 1 }, { 4, 5, 1, 1 }, { 0, 0xffffffff, 0, 32 }, { 0x80000000, 0x80000000, 1, 1 },
	};
	for (const row &x : rows)
		EXPECT_EQ(emu::detail::view_table_bits(x.start, x.end, x.width), x.bits) << std::hex << x.start << "-" << x.end;

	space_fixture<0> space8;
	space_fixture<1> space16;
	auto wide = make_view(space8.device(), 0x500, 0x8ff);
	auto one = make_view(space8.device(), 5, 5);
	// The factories choose the template instance at run time from the window and return a base
	// pointer, so the casts below are what shows which instance was made. The window 5-5 gives 0
	// bits for 8-bit data and 1 for 16-bit.
	auto *const r12 = make_read_view_8(space8.get(), *wide);
	auto *const r0 = make_read_view_8(space8.get(), *one);
	auto *const w12 = make_write_view_8(space8.get(), *wide);
	auto *const r16 = make_read_view_16(space16.get(), *one);
	auto *const w16 = make_write_view_16(space16.get(), *wide);
	EXPECT_NE((dynamic_cast<handler_entry_read_dispatch<12, 0, 0> *>(r12)), nullptr);
	EXPECT_NE((dynamic_cast<handler_entry_read_dispatch<0, 0, 0> *>(r0)), nullptr);
	EXPECT_NE((dynamic_cast<handler_entry_write_dispatch<12, 0, 0> *>(w12)), nullptr);
	EXPECT_NE((dynamic_cast<handler_entry_read_dispatch<1, 1, 0> *>(r16)), nullptr);
	EXPECT_NE((dynamic_cast<handler_entry_write_dispatch<12, 1, 0> *>(w16)), nullptr);
	// The list type is spelled out because the five pointers have different static types and no
	// common one could be deduced. None of these tables was stored in a view, so each is released
	// here.
	for (handler_entry *t : std::initializer_list<handler_entry *>{ r12, r0, w12, r16, w16 })
	{
		EXPECT_EQ(t->flags(), handler_entry::KIND_VIEW);
		t->release_reference();
	}
}

TEST(ViewTable, SelectionsOutsideTheVariantsFailAndChangeNothing)
{
	space_fixture<0> space;
	auto view = make_view(space.device(), 0, 0x1ff);
	auto *const r = new handler_entry_read_dispatch<9, 0, 0>(space.get(), *view);
	auto *const w = new handler_entry_write_dispatch<9, 0, 0>(space.get(), *view);
	view->m_handler_read = r;
	view->m_handler_write = w;
	const u32 unmapped = refcount(space.unmap_r());

	// Id -1 stands for the base and is accepted by both selectors; id n stands for array n + 1.
	EXPECT_EQ(fatal_text([&] { r->select_a(-1); }), "no error");
	EXPECT_EQ(fatal_text([&] { r->select_u(-1); }), "no error");
	struct row { const char *text; std::function<void()> op; };
	// select_a can reach only arrays that exist, so 0 fails while the base is alone. select_u can
	// also make the next variant, as the following test shows, so its first failing id here is 1.
	const row rows[] = {
		{ "out-of-range view selection.", [&] { r->select_a(0); } },
		{ "out-of-range view selection.", [&] { w->select_a(0); } },
		{ "out-of-range view selection.", [&] { r->select_a(-2); } },
		{ "out-of-range view update selection.", [&] { r->select_u(1); } },
		{ "out-of-range view update selection.", [&] { w->select_u(1); } },
		{ "out-of-range view update selection.", [&] { r->select_u(-2); } },
	};
	// The state is checked after each failed call, not once at the end, so a selection that moved
	// a pointer or added an array before throwing would be caught at its own row.
	for (const row &x : rows)
	{
		EXPECT_EQ(fatal_text(x.op), x.text);
		EXPECT_EQ(r->variant_count(), 1u);
		EXPECT_EQ(w->variant_count(), 1u);
		EXPECT_EQ(r->get_dispatch(), r->variant_handlers(0));
		EXPECT_EQ(r->update_handlers(), r->variant_handlers(0));
		EXPECT_EQ(refcount(space.unmap_r()), unmapped);
	}
}

TEST(ViewTable, VariantsAreMadeInOrderAndChosenApartForAccessAndUpdate)
{
	space_fixture<0> space;
	auto view = make_view(space.device(), 0, 0x1ff, { 4, 5, 6 });
	auto *const v = new handler_entry_read_dispatch<9, 0, 0>(space.get(), *view);
	view->m_handler_read = v;
	// Taken with the base already built, so the 512 references added by the first variant stand
	// out by themselves.
	const u32 unmapped = refcount(space.unmap_r());

	// a new variant is a copy of the base; the base stays active
	v->select_u(0);
	ASSERT_EQ(v->variant_count(), 2u);
	EXPECT_EQ(v->get_dispatch(), v->variant_handlers(0));
	EXPECT_EQ(v->update_handlers(), v->variant_handlers(1));
	EXPECT_EQ(refcount(space.unmap_r()), unmapped + 512);
	for (u32 s = 0; s != 512; s++)
	{
		ASSERT_EQ(v->variant_handlers(1)[s], space.unmap_r());
		ASSERT_EQ(show(v->variant_ranges(1)[s]), "0-0");
	}

	v->select_u(1);
	ASSERT_EQ(v->variant_count(), 3u);
	auto *const l = new read_leaf<0>(space.get(), "l", 0x5a);
	// Installs go to the update array, here array 2, whatever is active for access. The base and
	// array 1 keep the unmapped handler at 0x10.
	install(v, 0x10, 0x1f, l);
	EXPECT_EQ(v->variant_handlers(2)[0x10], l);
	EXPECT_EQ(v->variant_handlers(0)[0x10], space.unmap_r());
	EXPECT_EQ(v->variant_handlers(1)[0x10], space.unmap_r());

	// an existing variant: the update pointer moves, nothing else
	const u32 unmapped_now = refcount(space.unmap_r());
	// Moving back to array 1 must make no copy, so the counts of the unmapped handler and of the
	// leaf stay as they were.
	v->select_u(0);
	EXPECT_EQ(v->variant_count(), 3u);
	EXPECT_EQ(v->update_handlers(), v->variant_handlers(1));
	EXPECT_EQ(v->get_dispatch(), v->variant_handlers(0));
	EXPECT_EQ(refcount(space.unmap_r()), unmapped_now);
	EXPECT_EQ(refcount(l), 16u);

	// creating a variant while variant 2 is active leaves it active
	v->select_a(1);
	EXPECT_EQ(v->read(0x10, 0xff), 0x5a);
	// Adding an array while another is active must leave the active pointers on variant 2. They
	// are compared with freshly fetched arrays and then read through, so a pointer left behind by
	// storage that had moved would show.
	v->select_u(2);
	ASSERT_EQ(v->variant_count(), 4u);
	EXPECT_EQ(v->get_dispatch(), v->variant_handlers(2));
	EXPECT_EQ(v->active_ranges(), v->variant_ranges(2));
	EXPECT_EQ(v->update_handlers(), v->variant_handlers(3));
	EXPECT_EQ(v->get_dispatch()[0x10], l);
	EXPECT_EQ(show(v->active_ranges()[0x10]), "10-1f");
	EXPECT_EQ(v->read(0x10, 0xff), 0x5a);
	// The new variant copies the base and not the active variant: 0x10 holds the leaf in array 2
	// but the unmapped handler here.
	EXPECT_EQ(v->variant_handlers(3)[0x10], space.unmap_r());

	bus_addr_t start, end;
	handler_entry_read<0, 0> *found;
	// Lookup follows the active array. The update target is array 3 by now, where 0x12 is
	// unmapped, so finding the leaf shows that the two selections are kept apart.
	v->lookup(0x12, start, end, found);
	EXPECT_EQ(found, l);
	EXPECT_EQ(start, 0x10u);
	EXPECT_EQ(end, 0x1fu);

	EXPECT_EQ(fatal_text([&] { v->select_a(2); }), "no error");
	EXPECT_EQ(v->get_dispatch(), v->variant_handlers(3));
	// There are four arrays, so ids -1 to 2 are valid for access and 3 is one past the end. The
	// failed call must leave array 3, chosen just before, active.
	EXPECT_EQ(fatal_text([&] { v->select_a(3); }), "out-of-range view selection.");
	EXPECT_EQ(v->get_dispatch(), v->variant_handlers(3));
	EXPECT_EQ(fatal_text([&] { v->select_u(4); }), "out-of-range view update selection.");
	EXPECT_TRUE(reference_mismatches({ v, space.unmap_r() }, { l, space.unmap_r() }).empty());
}

TEST(ViewTable, NewVariantCopiesPlainSubTablesAndSharesNestedViews)
{
	using view16 = handler_entry_read_dispatch<16, 0, 0>;
	using sub14 = handler_entry_read_dispatch<14, 0, 0>;
	space_fixture<0> space;
	auto outer = make_view(space.device(), 0, 0xffff, { 0 });
	auto inner = make_view(space.device(), 0x4000, 0x7fff);
	auto *const v = new view16(space.get(), *outer);
	outer->m_handler_read = v;

	// base: a sub-table in slot 0, a nested view over slot 1
	auto *const l = new read_leaf<0>(space.get(), "l", 0x11);
	// A 16-bit table has four slots of 16 KB. The range 0x100-0x1ff fills only part of slot 0, so
	// the install has to put a 14-bit sub-table there.
	install(v, 0x100, 0x1ff, l);
	const handler_entry *const base_sub = v->variant_handlers(0)[0];
	ASSERT_TRUE(base_sub->is_dispatch());
	auto *const nested = place<sub14>(v, *inner);
	EXPECT_EQ(v->variant_handlers(0)[1], nested);
	// One reference belongs to the view and one to slot 1 of the base, since the inner window
	// 0x4000-0x7fff is exactly that slot.
	EXPECT_EQ(refcount(nested), 2u);

	v->select_u(0);
	const handler_entry *const copy = v->variant_handlers(1)[0];
	// The sub-table is duplicated, because an install into the variant would otherwise write
	// through to the base. Each of the two tables has a single owner, hence both counts of 1.
	ASSERT_NE(copy, base_sub);
	EXPECT_EQ(copy->flags(), handler_entry::KIND_DISPATCH);
	EXPECT_EQ(refcount(copy), 1u);
	EXPECT_EQ(refcount(base_sub), 1u);
	EXPECT_EQ(v->variant_handlers(1)[1], nested);
	// A nested view keeps one table however many variants show it, so that its selection holds in
	// all of them. The new variant's slot only adds the third reference.
	EXPECT_EQ(refcount(nested), 3u);

	// an install into the new variant leaves the base's sub-table alone
	auto *const m = new read_leaf<0>(space.get(), "m", 0x22);
	install(v, 0x100, 0x10f, m);
	EXPECT_EQ(static_cast<const sub14 *>(base_sub)->update_handlers()[0x100], l);
	EXPECT_EQ(static_cast<const sub14 *>(copy)->update_handlers()[0x100], m);
	// Access is still on the base, so the install is not visible yet. After select_a(0), 0x100
	// reads the new leaf, while 0x110, just past its end 0x10f, still reads the copied one.
	EXPECT_EQ(v->read(0x100, 0xff), 0x11);
	v->select_a(0);
	EXPECT_EQ(v->read(0x100, 0xff), 0x22);
	EXPECT_EQ(v->read(0x110, 0xff), 0x11);
	EXPECT_TRUE(reference_mismatches({ v, nested, space.unmap_r() }, { l, m, nested, base_sub, copy, space.unmap_r() }).empty());
}

TEST(ViewTable, DupSharesAViewTableAndCopiesAPlainOne)
{
	space_fixture<0> space;
	auto view = make_view(space.device(), 0, 0xfff);
	auto *const v = new handler_entry_read_dispatch<12, 0, 0>(space.get(), *view);
	view->m_handler_read = v;
	// Duplicating a view table returns the same object with one more reference, which the caller
	// owns and must release.
	EXPECT_EQ(v->dup(), v);
	EXPECT_EQ(refcount(v), 2u);
	v->release_reference();

	auto *const plain = new handler_entry_read_dispatch<12, 0, 0>(space.get(), { 0, 0xfff }, nullptr);
	auto *const l = new read_leaf<0>(space.get(), "l", 1);
	install(plain, 0x10, 0x1f, l);
	handler_entry_read<0, 0> *const copy = plain->dup();
	ASSERT_NE(copy, plain);
	EXPECT_EQ(refcount(copy), 1u);
	EXPECT_EQ(refcount(plain), 1u);
	EXPECT_EQ(copy->flags(), handler_entry::KIND_DISPATCH);
	EXPECT_EQ((static_cast<handler_entry_read_dispatch<12, 0, 0> *>(copy)->view()), nullptr);
	// The leaf covers 16 slots in each of the two tables. Each table holds its own references, so
	// the copy and the original are released independently.
	EXPECT_EQ(refcount(l), 32u);
	copy->release_reference();
	plain->release_reference();
}

TEST(ViewTable, DetachDoesNotEnterAView)
{
	space_fixture<0> space;
	memory_passthrough_handler owner(*space.get());
	auto *const root = new handler_entry_read_dispatch<12, 0, 0>(space.get(), { 0, 0xfff }, nullptr);
	auto view = make_view(space.device(), 0x400, 0x7ff);
	auto *const v = place<handler_entry_read_dispatch<10, 0, 0>>(root, *view);

	auto *const model = new rtap(space.get(), owner, "t", [](bus_addr_t, u8 &, u8) {});
	mappings_r mappings;
	// The passthrough install puts an instance of its own over what lies in the slots and, unlike
	// a plain install, does not take over the model's reference. The model is therefore released
	// by hand, after which the owner knows one handler.
	v->populate_passthrough_nomirror(0x400, 0x4ff, 0x400, 0x4ff, model, mappings);
	model->release_reference();
	const handler_entry *const inst = v->update_handlers()[0];
	ASSERT_TRUE(inst->is_passthrough());
	// A copy of the set, because the owner's own set shrinks as instances are detached, and the
	// same set is needed for both detach calls.
	const std::unordered_set<handler_entry *> set = owner.handlers();
	ASSERT_EQ(set.size(), 1u);

	// The walk from the root stops at the view: the tap stays in slot 0, and the root's slot and
	// its range 400-7ff are unchanged.
	root->detach(set);
	EXPECT_EQ(v->update_handlers()[0], inst);
	EXPECT_EQ(root->update_handlers()[0x400], v);
	EXPECT_EQ(show(root->update_ranges()[0x400]), "400-7ff");
	EXPECT_EQ(owner.handlers().size(), 1u);

	// the view's own detach takes it out
	v->detach(set);
	// Detaching restores what the tap was laid over, here the unmapped handler. With its last slot
	// gone the instance leaves the owner's set too.
	EXPECT_EQ(v->update_handlers()[0], space.unmap_r());
	EXPECT_TRUE(owner.handlers().empty());
	root->release_reference();
}

// ---------------------------------------------------------------------------
// Taking over what lies beneath
// ---------------------------------------------------------------------------

template <bool Write>
void check_one_to_one()
{
	using root_t = typename side<Write, 12, 0>::table;
	using view10_t = typename side<Write, 10, 0>::table;
	space_fixture<0> space;
	// The checks run once for reads and once for writes; Write selects the table types, the
	// unmapped handler and the view member that holds the table.
	auto *const unmapped = space.template unmap<Write>();

	// view 0x400-0x7ff, 1024 slots: view slot s is root slot s + 0x400
	{
		auto *const root = new root_t(space.get(), { 0, 0xfff }, nullptr);
		auto *const a = side<Write, 12, 0>::make_leaf(space.get(), "a");
		auto *const b = side<Write, 12, 0>::make_leaf(space.get(), "b");
		install(root, 0, 0x5ff, a);
		install(root, 0x600, 0xfff, b);
		// The counts are taken once both leaves are in the root, where a has 0x600 slots and b has
		// 0xa00, so that only the effect of placing the view is measured below.
		const u32 a0 = refcount(a), b0 = refcount(b);
		auto view = make_view(space.device(), 0x400, 0x7ff);
		auto *const v = new view10_t(space.get(), *view);
		(Write ? view->m_handler_write : view->m_handler_read) = v;
		v->add_references(1);
		// Placing the table over the root's slots is what makes its base take over the handlers
		// beneath. Until this call its slots hold the unmapped handler.
		install(root, 0x400, 0x7ff, v);

		for (u32 s = 0; s != 0x400; s++)
		{
			// View slot 0x1ff is address 0x5ff, the last of leaf a, and slot 0x200 is 0x600, the
			// first of leaf b. Ranges are cut to the window, so a's 0-5ff becomes 400-5ff and b's
			// 600-fff becomes 600-7ff.
			ASSERT_EQ(v->update_handlers()[s], s < 0x200 ? a : b) << std::hex << s;
			ASSERT_EQ(show(v->update_ranges()[s]), s < 0x200 ? "400-5ff" : "600-7ff") << std::hex << s;
		}
		// each gained a reference per view slot and lost one per root slot
		EXPECT_EQ(refcount(a), a0 - 0x200 + 0x200);
		EXPECT_EQ(refcount(b), b0 - 0x200 + 0x200);
		// One reference for the view itself and one for each of the 0x400 root slots the window
		// covers.
		EXPECT_EQ(refcount(v), 1u + 0x400);
		EXPECT_EQ(root->update_handlers()[0x400], v);
		EXPECT_EQ(show(root->update_ranges()[0x7ff]), "400-7ff");
		// The root's ranges beside the window are cut as well, so a lookup at 0x3ff or 0x800 does
		// not report addresses that now belong to the view.
		EXPECT_EQ(show(root->update_ranges()[0x3ff]), "0-3ff");
		EXPECT_EQ(show(root->update_ranges()[0x800]), "800-fff");
		EXPECT_TRUE(reference_mismatches({ root, v, unmapped }, { a, b, v, unmapped }).empty());
		root->release_reference();
	}

	// view 0x500-0x8ff in a table of the root's size: slots line up as they
	// are, the rest keep the unmapped handler
	{
		using view12_t = typename side<Write, 12, 0>::table;
		auto *const root = new root_t(space.get(), { 0, 0xfff }, nullptr);
		auto *const a = side<Write, 12, 0>::make_leaf(space.get(), "a");
		auto *const b = side<Write, 12, 0>::make_leaf(space.get(), "b");
		install(root, 0, 0x5ff, a);
		install(root, 0x600, 0xfff, b);
		auto view = make_view(space.device(), 0x500, 0x8ff);
		// The window crosses 0x800, so its start and end differ in 12 bits and the table is as
		// large as the root's. A slot number is then the address itself, and the slots outside
		// 0x500-0x8ff are not reached through the root.
		auto *const v = new view12_t(space.get(), *view);
		(Write ? view->m_handler_write : view->m_handler_read) = v;
		v->add_references(1);
		install(root, 0x500, 0x8ff, v);

		for (u32 s = 0; s != 0x1000; s++)
		{
			const bool in = s >= 0x500 && s <= 0x8ff;
			const handler_entry *const want = !in ? static_cast<const handler_entry *>(unmapped) : s < 0x600 ? a : b;
			ASSERT_EQ(static_cast<const handler_entry *>(v->update_handlers()[s]), want) << std::hex << s;
			ASSERT_EQ(show(v->update_ranges()[s]), !in ? "0-0" : s < 0x600 ? "500-5ff" : "600-8ff") << std::hex << s;
		}
		EXPECT_TRUE(reference_mismatches({ root, v, unmapped }, { a, b, v, unmapped }).empty());
		root->release_reference();
	}
}

TEST(ViewInit, OneToOneLinesUpTheParentsSlots)
{
	// Both directions are instantiated, since read and write tables are separate templates.
	check_one_to_one<false>();
	check_one_to_one<true>();
}

TEST(ViewInit, RangesAreClippedToTheWindow)
{
	space_fixture<0> space;
	auto *const root = new handler_entry_read_dispatch<16, 0, 0>(space.get(), { 0, 0xffff }, nullptr);
	auto *const ram = new read_leaf<0>(space.get(), "ram", 0x77);
	// The RAM fills all four 16 KB slots of the root directly. The window 0x2000-0x2fff is only
	// part of slot 0, so placing the view must first split that slot into a sub-table and then
	// take over from there.
	install(root, 0, 0xffff, ram);
	auto view = make_view(space.device(), 0x2000, 0x2fff);
	auto *const v = place<handler_entry_read_dispatch<12, 0, 0>>(root, *view);

	for (u32 s = 0; s != 0x1000; s++)
	{
		ASSERT_EQ(v->update_handlers()[s], ram);
		// The RAM's range beneath is 0-ffff. Copying it unclipped would make a lookup inside the
		// window claim addresses that do not go through the view.
		ASSERT_EQ(show(v->update_ranges()[s]), "2000-2fff");
	}
	struct row { bus_addr_t address; const char *range; };
	// The remainder above the window keeps one range, 3000-ffff, although it starts inside the
	// split slot and runs on through the three whole ones.
	const row rows[] = { { 0x2abc, "2000-2fff" }, { 0x1fff, "0-1fff" }, { 0x3000, "3000-ffff" } };
	for (const row &x : rows)
	{
		bus_addr_t start, end;
		handler_entry_read<0, 0> *found;
		root->lookup(x.address, start, end, found);
		EXPECT_EQ(found, ram);
		EXPECT_EQ(show({ start, end }), x.range) << std::hex << x.address;
	}
	EXPECT_EQ(root->read(0x2abc, 0xff), 0x77);
	// The leaf receives the full address 0x2abc and not an offset into the window, so handlers
	// need not know that a view lies above them.
	EXPECT_EQ(ram->last_address, 0x2abcu);
	EXPECT_TRUE(reference_mismatches({ root, v, space.unmap_r() }, { ram, v, space.unmap_r() }).empty());
	root->release_reference();
}

TEST(ViewInit, AWholeSixteenKilobyteSlotWidensIntoEverySlot)
{
	using root16 = handler_entry_read_dispatch<16, 0, 0>;
	using view14 = handler_entry_read_dispatch<14, 0, 0>;
	space_fixture<0> space;

	// a leaf beneath: it fills all 16384 slots
	{
		auto *const root = new root16(space.get(), { 0, 0xffff }, nullptr);
		auto *const h = new read_leaf<0>(space.get(), "h", 1);
		install(root, 0, 0xffff, h);
		ASSERT_EQ(refcount(h), 4u);
		auto view = make_view(space.device(), 0x4000, 0x7fff);
		auto *const v = place<view14>(root, *view);
		// The leaf gives up one of its four 16 KB root slots and gains one slot per address in the
		// view: 3 + 16384 references.
		EXPECT_EQ(refcount(h), 4u - 1 + 16384);
		for (u32 s = 0; s != 0x4000; s++)
		{
			ASSERT_EQ(v->update_handlers()[s], h);
			ASSERT_EQ(show(v->update_ranges()[s]), "4000-7fff");
		}
		EXPECT_EQ(root->update_handlers()[1], v);
		EXPECT_TRUE(reference_mismatches({ root, v, space.unmap_r() }, { h, v, space.unmap_r() }).empty());
		root->release_reference();
	}

	// a sub-table beneath, of the view's own shape: its slots are taken over,
	// not the table, so a new variant copies handlers and no tables
	{
		auto *const root = new root16(space.get(), { 0, 0xffff }, nullptr);
		auto *const r = new read_leaf<0>(space.get(), "r", 0x33);
		// A quarter of slot 1 is enough to force a sub-table there, which has the same 14-bit
		// shape as the view about to replace it.
		install(root, 0x4000, 0x4fff, r);
		ASSERT_TRUE(root->update_handlers()[1]->is_dispatch());
		auto view = make_view(space.device(), 0x4000, 0x7fff, { 9 });
		auto *const v = place<view14>(root, *view);
		for (u32 s = 0; s != 0x4000; s++)
		{
			ASSERT_FALSE(v->update_handlers()[s]->is_dispatch()) << std::hex << s;
			ASSERT_EQ(v->update_handlers()[s], (s < 0x1000 ? static_cast<handler_entry_read<0, 0> *>(r) : space.unmap_r())) << std::hex << s;
			ASSERT_EQ(show(v->update_ranges()[s]), s < 0x1000 ? "4000-4fff" : "5000-7fff") << std::hex << s;
		}
		// The replaced sub-table is gone together with its 0x1000 references, so the count is that
		// of the view's slots alone. A table kept alive by mistake would leave it at 0x2000.
		EXPECT_EQ(refcount(r), 0x1000u);
		EXPECT_EQ(root->read(0x4123, 0xff), 0x33);
		v->select_u(0);
		EXPECT_EQ(v->variant_handlers(1)[0], r);
		// The variant copies the 0x1000 slots of the leaf one by one, which doubles the count.
		EXPECT_EQ(refcount(r), 0x2000u);
		EXPECT_TRUE(reference_mismatches({ root, v, space.unmap_r() }, { r, v, space.unmap_r() }).empty());
		root->release_reference();
	}
}

TEST(ViewInit, ALevelOneViewDescendsIntoSubTablesClippedToTheWindow)
{
	using root16 = handler_entry_read_dispatch<16, 1, 0>;
	using view15 = handler_entry_read_dispatch<15, 1, 0>;
	using sub14 = handler_entry_read_dispatch<14, 1, 0>;
	space_fixture<1> space;
	auto *const root = new root16(space.get(), { 0, 0xffff }, nullptr);
	auto *const p = new read_leaf<1>(space.get(), "p", 0x1111);
	auto *const q = new read_leaf<1>(space.get(), "q", 0x2222);
	install(root, 0x2000, 0x3fff, p);
	install(root, 0x4000, 0x5fff, q);
	// The window crosses 0x4000, the border between two 16 KB slots. 0x3000 ^ 0x4fff is 0x7fff, so
	// the view has 15 bits: two slots, each needing a sub-table because the window covers only
	// part of it.
	auto view = make_view(space.device(), 0x3000, 0x4fff);
	auto *const v = place<view15>(root, *view);

	ASSERT_TRUE(v->update_handlers()[0]->is_dispatch());
	ASSERT_TRUE(v->update_handlers()[1]->is_dispatch());
	const auto *const s0 = static_cast<const sub14 *>(v->update_handlers()[0]);
	const auto *const s1 = static_cast<const sub14 *>(v->update_handlers()[1]);
	// A sub-table slot here spans two addresses, so slot s stands for 2 * s within its 16 KB. Slot
	// 0x1800 of the first is 0x3000, the window's start, and slot 0x800 of the second is 0x5000,
	// just past its end.
	for (u32 s = 0; s != 0x2000; s++)
	{
		// The leaf p begins at 0x2000 in the root, yet slots below 0x1800 stay unmapped: the
		// descent takes over the window's part and not the whole sub-table beneath.
		ASSERT_EQ(s0->update_handlers()[s], (s >= 0x1800 ? static_cast<handler_entry_read<1, 0> *>(p) : space.unmap_r())) << std::hex << s;
		ASSERT_EQ(s1->update_handlers()[s], (s < 0x800 ? static_cast<handler_entry_read<1, 0> *>(q) : space.unmap_r())) << std::hex << s;
		if (s >= 0x1800)
		{
			ASSERT_EQ(show(s0->update_ranges()[s]), "3000-3fff") << std::hex << s;
		}
		if (s < 0x800)
		{
			ASSERT_EQ(show(s1->update_ranges()[s]), "4000-4fff") << std::hex << s;
		}
	}

	EXPECT_EQ(root->read(0x3000, 0xffff), 0x1111);
	EXPECT_EQ(p->last_address, 0x3000u);
	EXPECT_EQ(root->read(0x4000, 0xffff), 0x2222);
	EXPECT_EQ(q->last_address, 0x4000u);

	// a later install beside the window cuts the root; the view's ranges
	// already stop at the window, so lookups there stay true
	auto *const r = new read_leaf<1>(space.get(), "r", 0x3333);
	// This replaces p below the window in the root alone. The view's slots for p already say
	// 3000-3fff, so they need no update.
	install(root, 0x2000, 0x2fff, r);
	struct row { bus_addr_t address; const handler_entry *handler; const char *range; };
	const row rows[] = {
		{ 0x2ffe, r, "2000-2fff" }, { 0x3000, p, "3000-3fff" }, { 0x3ffe, p, "3000-3fff" },
		{ 0x4000, q, "4000-4fff" }, { 0x4ffe, q, "4000-4fff" }, { 0x5000, q, "5000-5fff" },
	};
	for (const row &x : rows)
	{
		bus_addr_t start, end;
		handler_entry_read<1, 0> *found;
		root->lookup(x.address, start, end, found);
		EXPECT_EQ(found, x.handler) << std::hex << x.address;
		EXPECT_EQ(show({ start, end }), x.range) << std::hex << x.address;
	}
	EXPECT_TRUE(reference_mismatches({ root, v, space.unmap_r() }, { p, q, r, v, space.unmap_r() }).empty());
	root->release_reference();
}

TEST(ViewInit, CollisionsAndSpanningPartsAreFatal)
{
	space_fixture<0> space8;
	space_fixture<1> space16;

	// a second pass over slots already filled
	auto *const root = new handler_entry_read_dispatch<12, 0, 0>(space8.get(), { 0, 0xfff }, nullptr);
	auto *const ram = new read_leaf<0>(space8.get(), "ram", 1);
	install(root, 0, 0xfff, ram);
	auto view = make_view(space8.device(), 0x400, 0x7ff);
	auto *const v = place<handler_entry_read_dispatch<10, 0, 0>>(root, *view);
	// The sources are plain arrays, handed over the way a parent table passes its slots, so that
	// init_handlers can be called directly with chosen slots.
	std::vector<handler_entry_read<0, 0> *> handlers(0x400, ram);
	std::vector<handler_entry::range> ranges(0x400, handler_entry::range{ 0, 0xfff });
	const u32 ram_refs = refcount(ram);
	// Slot 0x400 masks to 0 in a ten-bit table, and that slot already holds the RAM from the
	// placing above. The check comes before any reference is taken, so the count is unchanged.
	EXPECT_EQ(fatal_text([&] { v->init_handlers(0x400, 0x7ff, 0, 0x400, 0x7ff, handlers.data(), ranges.data(), 0); }),
			"Collision on multiple init_handlers calls");
	EXPECT_EQ(refcount(ram), ram_refs);

	// masked first slot above the last: nothing happens
	auto empty_view = make_view(space8.device(), 0x400, 0x7ff);
	auto *const fresh = new handler_entry_read_dispatch<10, 0, 0>(space8.get(), *empty_view);
	empty_view->m_handler_read = fresh;
	// 0x7ff masks to 0x3ff and 0x800 to 0, so the loop has nothing to visit; slot 0x3ff must still
	// hold the unmapped handler.
	EXPECT_EQ(fatal_text([&] { fresh->init_handlers(0x7ff, 0x800, 0, 0x7ff, 0x800, handlers.data(), ranges.data(), -0x3ff); }), "no error");
	EXPECT_EQ(refcount(ram), ram_refs);
	EXPECT_EQ(fresh->update_handlers()[0x3ff], space8.unmap_r());

	// a Level 1 view: one descent per 16 KB slot, into a leaf never
	auto view16 = make_view(space16.device(), 0x0000, 0x7fff);
	auto *const v16 = new handler_entry_read_dispatch<15, 1, 0>(space16.get(), *view16);
	view16->m_handler_read = v16;
	auto *const leaf = new read_leaf<1>(space16.get(), "leaf", 2);
	// Slot 0 now holds a leaf for its whole 16 KB, while slot 1 is still unmapped.
	install(v16, 0x0000, 0x3fff, leaf);
	std::vector<handler_entry_read<1, 0> *> handlers16(0x4000, leaf);
	// With two addresses per source slot, 0x1fff and 0x2000 are 0x3ffe and 0x4000, one in each 16
	// KB slot. A single call descends into one sub-table only, so a part that crosses the border
	// is refused.
	EXPECT_EQ(fatal_text([&] { v16->init_handlers(0x1fff, 0x2000, 1, 0x3ffe, 0x4001, handlers16.data(), ranges.data(), 0); }),
			"Recursive init_handlers spanning multiple entries.\n");
	// This part, 0x200-0x3ff, fits within slot 0, but a leaf is there already and there is no
	// sub-table to descend into.
	EXPECT_EQ(fatal_text([&] { v16->init_handlers(0x100, 0x1ff, 1, 0x200, 0x3ff, handlers16.data(), ranges.data(), 0); }),
			"Collision on multiple init_handlers calls");
	EXPECT_EQ(v16->update_handlers()[0], leaf);
	EXPECT_EQ(v16->update_handlers()[1], space16.unmap_r());
	// The root is released by hand; the view tables keep the reference that each view holds
	// through m_handler_read.
	root->release_reference();
}

// ---------------------------------------------------------------------------
// Listing
// ---------------------------------------------------------------------------

struct listed { bus_addr_t start, end; const handler_entry *handler; bool in_view; bool disabled; int slot; };

// Compares a listing record by record for at most one level of view. The sizes are asserted first,
// since the loop indexes both vectors, but an ASSERT here leaves only this helper and not the
// calling test.
void expect_listing(const std::vector<memory_entry> &map, const memory_view *view, const std::vector<listed> &want)
{
	ASSERT_EQ(map.size(), want.size());
	for (std::size_t i = 0; i != want.size(); i++)
	{
		SCOPED_TRACE(i);
		EXPECT_EQ(map[i].start, want[i].start);
		EXPECT_EQ(map[i].end, want[i].end);
		EXPECT_EQ(map[i].entry, want[i].handler);
		// A record outside a view must have no context at all, so its disabled and slot columns in
		// the wanted rows are not looked at.
		ASSERT_EQ(map[i].context.size(), want[i].in_view ? 1u : 0u);
		if (want[i].in_view)
		{
			EXPECT_EQ(map[i].context[0].view, view);
			EXPECT_EQ(map[i].context[0].disabled, want[i].disabled);
			EXPECT_EQ(map[i].context[0].view_slot, want[i].slot);
		}
	}
}

TEST(ViewListing, TheWindowOnceForEachVariantThenTheRest)
{
	space_fixture<0> space;
	auto *const root = new handler_entry_read_dispatch<12, 0, 0>(space.get(), { 0, 0xfff }, nullptr);
	auto *const a = new read_leaf<0>(space.get(), "a", 1);
	auto *const b = new read_leaf<0>(space.get(), "b", 2);
	install(root, 0, 0x7ff, a);
	install(root, 0x800, 0xfff, b);
	// Slots 7 and 3 become variants 0 and 1 in that order. Selections use the ids, while the
	// listing reports the slot numbers.
	auto view = make_view(space.device(), 0x500, 0x8ff, { 7, 3 });
	auto *const v = place<handler_entry_read_dispatch<12, 0, 0>>(root, *view);
	auto *const v1 = new read_leaf<0>(space.get(), "v1", 3);
	auto *const v2 = new read_leaf<0>(space.get(), "v2", 4);
	v->select_u(0);
	// Each select_u must come before its install, which goes to the update array. The first
	// variant keeps the base's handlers around v1; the second is covered over the whole window by
	// v2.
	install(v, 0x600, 0x6ff, v1);
	v->select_u(1);
	install(v, 0x500, 0x8ff, v2);

	// The window appears in the place of the root's slots it covers: first the base, marked
	// disabled, then the variants in id order, and then the root goes on at 0x900. Within an array
	// a record ends where the handler changes, as between a and b at 0x800.
	const std::vector<listed> want = {
		{ 0x000, 0x4ff, a, false, false, 0 },
		{ 0x500, 0x7ff, a, true, true, 0 },
		{ 0x800, 0x8ff, b, true, true, 0 },
		{ 0x500, 0x5ff, a, true, false, 7 },
		{ 0x600, 0x6ff, v1, true, false, 7 },
		{ 0x700, 0x7ff, a, true, false, 7 },
		{ 0x800, 0x8ff, b, true, false, 7 },
		{ 0x500, 0x8ff, v2, true, false, 3 },
		{ 0x900, 0xfff, b, false, false, 0 },
	};
	// whichever variant is selected
	for (int id : { -1, 1 })
	{
		SCOPED_TRACE(id);
		// The disabled mark tells the base records from those of the variants, not what is
		// selected now, so the listing must come out the same for the base and for slot 3.
		v->select_a(id);
		std::vector<memory_entry> map;
		root->dump_map(map);
		expect_listing(map, view.get(), want);
	}
	root->release_reference();
}

TEST(ViewListing, AViewInsideAVariantCarriesBothContextsOuterFirst)
{
	space_fixture<0> space;
	auto *const root = new handler_entry_read_dispatch<12, 0, 0>(space.get(), { 0, 0xfff }, nullptr);
	auto *const a = new read_leaf<0>(space.get(), "a", 1);
	install(root, 0, 0xfff, a);
	auto outer = make_view(space.device(), 0x400, 0x7ff, { 7 });
	auto inner = make_view(space.device(), 0x500, 0x5ff, { 2 });
	auto *const o = place<handler_entry_read_dispatch<10, 0, 0>>(root, *outer);
	// The update target has to be the variant before the inner view is placed; otherwise the inner
	// table would go into the outer base. That is why the outer base is listed as one piece,
	// 400-7ff, and slot 7 in three parts.
	o->select_u(0);
	// The inner base takes over what the variant holds beneath it, which is leaf a as copied from
	// the outer base.
	auto *const in = place<handler_entry_read_dispatch<8, 0, 0>>(o, *inner);
	auto *const i1 = new read_leaf<0>(space.get(), "i1", 2);
	in->select_u(0);
	install(in, 0x500, 0x5ff, i1);

	std::vector<memory_entry> map;
	root->dump_map(map);
	struct want { bus_addr_t start, end; const handler_entry *handler; std::vector<memory_entry_context> context; };
	const want rows[] = {
		{ 0x000, 0x3ff, a, {} },
		{ 0x400, 0x7ff, a, { { outer.get(), true, 0 } } },
		{ 0x400, 0x4ff, a, { { outer.get(), false, 7 } } },
		{ 0x500, 0x5ff, a, { { outer.get(), false, 7 }, { inner.get(), true, 0 } } },
		{ 0x500, 0x5ff, i1, { { outer.get(), false, 7 }, { inner.get(), false, 2 } } },
		{ 0x600, 0x7ff, a, { { outer.get(), false, 7 } } },
		{ 0x800, 0xfff, a, {} },
	};
	ASSERT_EQ(map.size(), std::size(rows));
	for (std::size_t i = 0; i != map.size(); i++)
	{
		SCOPED_TRACE(i);
		EXPECT_EQ(show({ map[i].start, map[i].end }), show({ rows[i].start, rows[i].end }));
		EXPECT_EQ(map[i].entry, rows[i].handler);
		ASSERT_EQ(map[i].context.size(), rows[i].context.size());
		for (std::size_t c = 0; c != map[i].context.size(); c++)
		{
			EXPECT_EQ(map[i].context[c].view, rows[i].context[c].view);
			EXPECT_EQ(map[i].context[c].disabled, rows[i].context[c].disabled);
			EXPECT_EQ(map[i].context[c].view_slot, rows[i].context[c].view_slot);
		}
	}
	o->select_a(0);
	// Selecting the outer slot only reaches the inner view, whose base still shows a. The leaf i1
	// needs both selections.
	EXPECT_EQ(root->read(0x510, 0xff), 1);
	in->select_a(0);
	EXPECT_EQ(root->read(0x510, 0xff), 2);
	EXPECT_TRUE(reference_mismatches({ root, o, in, space.unmap_r() }, { a, i1, o, in, space.unmap_r() }).empty());
	root->release_reference();
}

TEST(ViewListing, AMirroredViewIsListedOnceAtEachCopy)
{
	space_fixture<0> space;
	auto *const root = new handler_entry_read_dispatch<12, 0, 0>(space.get(), { 0, 0xfff }, nullptr);
	auto *const c = new read_leaf<0>(space.get(), "c", 1);
	// A handler between the two copies, 0x100-0x1ff and 0x300-0x3ff, so that the listing has to
	// leave the view and come back to it.
	install(root, 0x200, 0x2ff, c);
	auto view = make_view(space.device(), 0x100, 0x1ff, { 1 });
	auto *const v = place<handler_entry_read_dispatch<8, 0, 0>>(root, *view, 0x200);
	EXPECT_EQ(root->update_handlers()[0x100], v);
	EXPECT_EQ(root->update_handlers()[0x3ff], v);
	// One reference for the view and 0x100 for each of the two copies.
	EXPECT_EQ(refcount(v), 1u + 0x200);
	auto *const v1 = new read_leaf<0>(space.get(), "v1", 3);
	v->select_u(0);
	// One install in the window's own addresses serves both copies, as they share the table.
	install(v, 0x100, 0x1ff, v1);

	std::vector<memory_entry> map;
	root->dump_map(map);
	auto *const unmapped = space.unmap_r();
	// the base records name what lay beneath the copies, in the window's
	// own addresses
	expect_listing(map, view.get(), {
		{ 0x000, 0x0ff, unmapped, false, false, 0 },
		{ 0x100, 0x1ff, unmapped, true, true, 0 },
		{ 0x100, 0x1ff, v1, true, false, 1 },
		{ 0x200, 0x2ff, c, false, false, 0 },
		{ 0x100, 0x1ff, unmapped, true, true, 0 },
		{ 0x100, 0x1ff, v1, true, false, 1 },
		{ 0x400, 0xfff, unmapped, false, false, 0 },
	});
	// Taking over beneath the second copy leaves the base ranges in the window's addresses,
	// 100-1ff, and not 300-3ff.
	for (u32 s = 0; s != 0x100; s++)
		ASSERT_EQ(show(v->variant_ranges(0)[s]), "100-1ff") << std::hex << s;
	root->release_reference();
}

} // namespace view_table_test
