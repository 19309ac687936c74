// The CD-i player's maps installed into the processor's 32-bit roots at
// table level, in map order, read side then write side: the board with the
// video cartridge, the 68070's register window and its CPU space.
#include "dispatch_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace dispatch_cdi_map_test {

using namespace dispatch_test;

using root_r = handler_entry_read_dispatch<32, 1, 0>;
using root_w = handler_entry_write_dispatch<32, 1, 0>;

// Picks the install path. A word entry gets a 16-bit leaf placed directly in the table; the two
// narrow kinds get an 8-bit leaf behind a units descriptor, and differ in the masks that
// descriptor() passes.
enum class lanes { word, narrow_high, narrow_byte };

struct map_entry
{
	// Inclusive byte addresses. A single-byte register has start equal to end and may be odd, so
	// install() widens the pair to whole words.
	bus_addr_t start, end;
	const char *read;  // null: no read side
	const char *write; // null: no write side
	lanes kind;
};

// cdimono1_dvc_mem, then the register window of the SCC68070.
const map_entry CDI_MAP[] = {
	{ 0x000000, 0xffffff, "bus_error_r", "bus_error_w", lanes::word },
	{ 0x000000, 0x07ffff, "plane_r<0>", "plane_w<0>", lanes::word },
	{ 0x200000, 0x27ffff, "plane_r<1>", "plane_w<1>", lanes::word },
	{ 0x300000, 0x303bff, "ram_r", "ram_w", lanes::word },
	{ 0x303c00, 0x303fff, "regs_r", "regs_w", lanes::word },
	{ 0x310000, 0x317fff, "slave_r", "slave_w", lanes::word },
	{ 0x318000, 0x31ffff, "nop", "nop", lanes::word },
	{ 0x320000, 0x323fff, "timekeeper_r", "timekeeper_w", lanes::narrow_high },
	{ 0x400000, 0x47ffff, "main_rom_r", nullptr, lanes::word },
	{ 0x4fffe0, 0x4fffff, "mcd212_r", "mcd212_w", lanes::word },
	{ 0x500000, 0x57ffff, "ram", "ram", lanes::word },
	{ 0xd00000, 0xdfffff, "ram", "ram", lanes::word },
	{ 0xe00000, 0xe3ffff, "dvc_regs_r", "dvc_regs_w", lanes::word },
	{ 0xe40000, 0xe7ffff, "dvc_rom_r", nullptr, lanes::word },
	{ 0xe80000, 0xefffff, "dvc_mpeg_ram_r", "dvc_mpeg_ram_w", lanes::word },
	{ 0x80001001, 0x80001001, "lir_r", "lir_w", lanes::narrow_byte },
	{ 0x80002001, 0x80002001, "idr_r", "idr_w", lanes::narrow_byte },
	{ 0x80002003, 0x80002003, "iar_r", "iar_w", lanes::narrow_byte },
	{ 0x80002005, 0x80002005, "isr_r", "isr_w", lanes::narrow_byte },
	{ 0x80002007, 0x80002007, "icr_r", "icr_w", lanes::narrow_byte },
	{ 0x80002009, 0x80002009, "iccr_r", "iccr_w", lanes::narrow_byte },
	{ 0x80002011, 0x80002011, "umr_r", "umr_w", lanes::narrow_byte },
	{ 0x80002013, 0x80002013, "usr_r", nullptr, lanes::narrow_byte },
	{ 0x80002015, 0x80002015, "ucsr_r", "ucsr_w", lanes::narrow_byte },
	{ 0x80002017, 0x80002017, "ucr_r", "ucr_w", lanes::narrow_byte },
	{ 0x80002019, 0x80002019, "uth_r", "uth_w", lanes::narrow_byte },
	{ 0x8000201b, 0x8000201b, "urh_r", nullptr, lanes::narrow_byte },
	{ 0x80002020, 0x80002029, "timer_r", "timer_w", lanes::word },
	{ 0x80002045, 0x80002045, "picr1_r", "picr1_w", lanes::narrow_byte },
	{ 0x80002047, 0x80002047, "picr2_r", "picr2_w", lanes::narrow_byte },
	{ 0x80004000, 0x8000406d, "dma_r", "dma_w", lanes::word },
	{ 0x80008000, 0x8000807f, "mmu_r", "mmu_w", lanes::word },
};

// A test space with both roots, into which map entries are installed the way
// the installers do it.
struct cdi_rig
{
	// Declared first so that it is destroyed last: the roots and leaves are built on this space
	// and are released in the destructor body, before any member goes.
	space_fixture<1> space;
	root_r *read_root = new root_r(space.get(), { 0, 0xffffffff }, nullptr);
	root_w *write_root = new root_w(space.get(), { 0, 0xffffffff }, nullptr);
	std::map<std::string, handler_entry *> leaves; // one per name and side, held by the rig

	// Drops only the rig's own references. The roots go first, and the leaves stay alive through
	// the rig's reference until the loop reaches them.
	~cdi_rig()
	{
		read_root->release_reference();
		write_root->release_reference();
		for (auto &[name, h] : leaves)
			h->release_reference();
	}

	// Returns the leaf stored under the key, building it from args on first use only; later calls
	// ignore args. So "ram" at 0x500000 and at 0xd00000 share one read leaf. The cast is
	// unchecked, so a key must always be asked for with the same Leaf type; the "r:" and "w:"
	// prefixes keep the two directions apart.
	template <typename Leaf, typename... Args>
	Leaf *leaf(const std::string &key, Args &&... args)
	{
		auto found = leaves.find(key);
		// Looks before allocating, because emplace on an existing key would drop the new leaf
		// without releasing it.
		if (found == leaves.end())
			found = leaves.emplace(key, new Leaf(std::forward<Args>(args)...)).first;
		return static_cast<Leaf *>(found->second);
	}

	void install(const map_entry &e)
	{
		// The tables work on 16-bit words, so the range is widened to even start and odd end:
		// 0x80002013 becomes 0x80002012-0x80002013.
		const bus_addr_t start = e.start & ~bus_addr_t(1), end = e.end | 1;
		// A null name skips the side and leaves whatever an earlier entry put there, which is how
		// writes to the ROM ranges still reach bus_error_w.
		if (e.read)
		{
			if (e.kind == lanes::word)
			{
				// The nop handler belongs to the space and never enters leaves, so the destructor
				// does not release it.
				auto *const h = std::string(e.read) == "nop" ? space_nop_r() : leaf<read_leaf<1>>(std::string("r:") + e.read, space.get(), e.read, 0x1111);
				// The table takes over one reference, so one is added for it and the rig keeps its
				// own.
				h->add_references(1);
				read_root->populate_nomirror(start, end, start, end, h);
			}
			else
			{
				memory_units_descriptor<1, 0> d = descriptor(e);
				// The descriptor comes first because it supplies the base and mask with which the
				// leaf turns an address into its local offset.
				auto *const h = leaf<read_leaf<0>>(std::string("r:") + e.read, space.get(), e.read, 0x42, 0, d.get_handler_start(), d.get_handler_mask());
				d.set_subunit_handler(h);
				std::vector<handler_entry_read<1, 0>::mapping> mappings;
				// No reference is added beforehand on this path, unlike the word path; the counts
				// compared at the end of the first test hold without it.
				read_root->populate_mismatched_nomirror(start, end, start, end, d, 3, mappings);
			}
		}
		if (e.write)
		{
			if (e.kind == lanes::word)
			{
				auto *const h = std::string(e.write) == "nop" ? space_nop_w() : leaf<write_leaf<1>>(std::string("w:") + e.write, space.get(), e.write);
				h->add_references(1);
				write_root->populate_nomirror(start, end, start, end, h);
			}
			else
			{
				memory_units_descriptor<1, 0> d = descriptor(e);
				auto *const h = leaf<write_leaf<0>>(std::string("w:") + e.write, space.get(), e.write, 0, d.get_handler_start(), d.get_handler_mask());
				d.set_subunit_handler(h);
				std::vector<handler_entry_write<1, 0>::mapping> mappings;
				write_root->populate_mismatched_nomirror(start, end, start, end, d, 3, mappings);
			}
		}
	}

	// Describes how an 8-bit handler sits on the big-endian 16-bit bus.
	static memory_units_descriptor<1, 0> descriptor(const map_entry &e)
	{
		// Unit mask 0xff00 puts one byte in the high lane of each word, so consecutive handler
		// offsets are two addresses apart: 0x320006 is offset 3.
		if (e.kind == lanes::narrow_high)
			return memory_units_descriptor<1, 0>(0, ENDIANNESS_BIG, nullptr, e.start, e.end, e.end - e.start, 0xff00, 0);
		// Both lanes are allowed here, but the one odd address of the entry leaves just the low
		// lane in use.
		return memory_units_descriptor<1, 0>(0, ENDIANNESS_BIG, nullptr, e.start, e.end, 0xffffffff, 0xffff, 0);
	}

	handler_entry_read<1, 0> *space_nop_r() { return static_cast<handler_entry_read<1, 0> *>(space.get()->nop_read()); }
	handler_entry_write<1, 0> *space_nop_w() { return static_cast<handler_entry_write<1, 0> *>(space.get()->nop_write()); }

	// The leaf that serves an address: a named leaf, or for a units handler
	// the name of its first sub-unit's handler.
	template <typename Root>
	std::string served_by(const Root *root, bus_addr_t address) const
	{
		bus_addr_t start, end;
		typename Root::inh *h;
		root->lookup(address, start, end, h);
		if (h->is_units())
		{
			// Keeps the text after the last colon. If there is none, npos + 1 wraps to 0 and the
			// whole name is returned.
			std::string name = h->name();
			return name.substr(name.rfind(':') + 1);
		}
		return h->name();
	}
};

TEST(DispatchCdiMap, BoardAndRegisterWindowResolveAtEveryEdge)
{
	cdi_rig rig;
	rig.space.set_unmap(0xffff); // units take their fill value when built
	// Order matters: bus_error fills the 24-bit range first and later entries overlay it.
	for (const map_entry &e : CDI_MAP)
		rig.install(e);

	struct edge_case { bus_addr_t address; const char *read, *write; };
	// Addresses on both sides of range ends. 0x1000000 lies just past the bus_error range, so it
	// is unmapped, while gaps below it give bus errors. The write side of 0x80002013 is unmapped
	// because usr has no writer and nothing lies beneath it.
	const edge_case edges[] = {
		{ 0x7ffff, "plane_r<0>", "plane_w<0>" },      { 0x80000, "bus_error_r", "bus_error_w" },
		{ 0x303bff, "ram_r", "ram_w" },               { 0x303c00, "regs_r", "regs_w" },
		{ 0x31ffff, "nop", "nop" },                   { 0x320000, "timekeeper_r", "timekeeper_w" },
		{ 0x323fff, "timekeeper_r", "timekeeper_w" }, { 0x324000, "bus_error_r", "bus_error_w" },
		{ 0x47ffff, "main_rom_r", "bus_error_w" },    { 0x480000, "bus_error_r", "bus_error_w" },
		{ 0x4fffdf, "bus_error_r", "bus_error_w" },   { 0x4fffe0, "mcd212_r", "mcd212_w" },
		{ 0xffffff, "bus_error_r", "bus_error_w" },   { 0x1000000, "unmapped", "unmapped" },
		{ 0x8000406d, "dma_r", "dma_w" },             { 0x8000406e, "unmapped", "unmapped" },
		{ 0x80002013, "usr_r", "unmapped" },          { 0xe7ffff, "dvc_rom_r", "bus_error_w" },
	};
	for (const edge_case &c : edges)
	{
		EXPECT_EQ(rig.served_by(rig.read_root, c.address), c.read) << std::hex << c.address;
		EXPECT_EQ(rig.served_by(rig.write_root, c.address), c.write) << std::hex << c.address;
	}

	bus_addr_t start, end;
	handler_entry_read<1, 0> *rh;
	rig.read_root->lookup(0x400000, start, end, rh);
	EXPECT_EQ(rh->name(), "main_rom_r");
	EXPECT_EQ(start, 0x400000u);
	EXPECT_EQ(end, 0x47ffffu);
	handler_entry_write<1, 0> *wh;
	// With no ROM writer, the bus error range runs from the end of the timekeeper to the start of
	// mcd212, so lookup has to join root slots 0xc9 to 0x13f into one range.
	rig.write_root->lookup(0x400000, start, end, wh);
	EXPECT_EQ(wh->name(), "bus_error_w");
	EXPECT_EQ(start, 0x324000u);
	EXPECT_EQ(end, 0x4fffdfu);
	rig.read_root->lookup(0x8000406e, start, end, rh);
	EXPECT_TRUE(rh->is_unmapped());
	EXPECT_EQ(start, 0x8000406eu);

	// A byte register answers on the low lane only.
	auto *const picr2 = static_cast<read_leaf<0> *>(rig.leaves.at("r:picr2_r"));
	// The root is indexed by address bits 14 and up, so 0x80002046 falls in slot 0x20000.
	const auto *const *const array = rig.read_root->get_dispatch();
	const u16 word = array[0x80002046 >> 14]->read(0x80002046, 0xffff);
	// The leaf's 0x42 fills the low byte and the unmap value 0xff the unserved high byte.
	EXPECT_EQ(word, 0xff42);
	EXPECT_EQ(picr2->calls, 1);
	EXPECT_EQ(picr2->last_offset, 0u);
	const int calls = picr2->calls;
	// With only the high lane selected, the leaf must not be called at all.
	array[0x80002046 >> 14]->read(0x80002046, 0xff00);
	EXPECT_EQ(picr2->calls, calls);

	// The timekeeper sees its own byte offsets.
	auto *const tk = static_cast<read_leaf<0> *>(rig.leaves.at("r:timekeeper_r"));
	EXPECT_EQ(array[0x320006 >> 14]->read(0x320006, 0xff00), 0x42ff);
	EXPECT_EQ(tk->last_offset, 3u);

	// Handlers that have a holder outside the tables; each is added once below for that holder.
	std::vector<const handler_entry *> known{ rig.space.unmap_r(), rig.space.unmap_w(), rig.space_nop_r(), rig.space_nop_w() };
	for (auto &[name, h] : rig.leaves)
		known.push_back(h);
	handler_entry::reflist refs;
	refs.add(rig.read_root);
	refs.add(rig.write_root);
	for (const handler_entry *h : known)
		refs.add(h); // the rig's and the space's own references
	// Runs after all holders are added, since it follows the references onward from them.
	refs.propagate();
	EXPECT_EQ(refs.mismatches(), 0u);
	for (const handler_entry *h : known)
		EXPECT_EQ(refs.counted(h), refcount(h)) << h->name();
}

TEST(DispatchCdiMap, CpuSpaceAcknowledgeReadsTheLevel)
{
	cdi_rig rig;
	const map_entry iack{ 0xfffffff0, 0xffffffff, "iack_r", nullptr, lanes::narrow_byte };
	// Unit mask 0x00ff serves the low byte of each word, so the handler offset is the word index
	// within the 16 bytes.
	memory_units_descriptor<1, 0> d(0, ENDIANNESS_BIG, nullptr, iack.start, iack.end, 0xf, 0x00ff, 0);
	auto *const h = rig.leaf<read_leaf<0>>("r:iack_r", rig.space.get(), "iack_r", 0x18, 0, d.get_handler_start(), d.get_handler_mask());
	d.set_subunit_handler(h);
	std::vector<handler_entry_read<1, 0>::mapping> mappings;
	rig.read_root->populate_mismatched_nomirror(iack.start, iack.end, iack.start, iack.end, d, 3, mappings);

	const auto *const *const array = rig.read_root->get_dispatch();
	// The range covers 16 bytes of the last 16 KB slot, so that slot must hold a sub-table.
	ASSERT_TRUE(array[0x3ffff]->is_dispatch());
	for (u32 level = 1; level <= 7; level++)
	{
		// Level 7 gives 0xfffffffe, word 7 of the range, hence offset 7.
		const bus_addr_t address = 0xfffffff0 + 2 * level;
		// The leaf answers 0x18 at every level, so the level shows only in last_offset; the
		// unserved high byte is masked off.
		EXPECT_EQ(array[address >> 14]->read(address, 0xffff) & 0x00ff, 0x18);
		EXPECT_EQ(h->last_offset, level);
	}
	EXPECT_TRUE(reference_mismatches({ rig.read_root, rig.space.unmap_r(), h }, { h, rig.space.unmap_r() }).empty());
}

} // namespace dispatch_cdi_map_test
