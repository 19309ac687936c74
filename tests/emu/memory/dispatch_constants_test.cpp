// The derived constants of all 130 dispatch tables, checked at compile time
// against a table worked out from their definitions.
#include "emu/memory/hed.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace {

// One expected set of constants, shared by the read and write tables of the same size and width.
struct constants_row
{
	// Number of low address bits the table covers, including those it leaves to the level below or
	// to the byte lanes.
	int table_bits;
	int width;
	// The columns follow from the first two. Level is 1 above 14 table bits. lowbits is 14 on
	// level 1 and the width on level 0; bitcount is table_bits minus lowbits, count is 1 <<
	// bitcount and bitmask is count - 1. lowmask covers the lowbits, highmask is bitmask <<
	// lowbits, and upmask is the complement of both. For 25 bits and width 1: 25 - 14 = 11 bits,
	// 2048 slots, highmask 0x7ff << 14 = 0x01ffc000, upmask 0xfe000000.
	std::uint32_t level, lowbits, bitcount, count, bitmask, lowmask, highmask, upmask;
};

// Width 0 runs from 0 to 32 table bits and width 1 from 1 to 32, as a 16-bit table needs at least
// its one lane bit. That makes 33 + 32 = 65 rows. On level 1 the width no longer changes a value,
// so the rows of both widths agree from 15 bits up.
constexpr constants_row ROWS[] = {
	{  0, 0, 0,  0,  0,      1, 0x00000, 0x0000, 0x00000000, 0xffffffff },
	{  1, 0, 0,  0,  1,      2, 0x00001, 0x0000, 0x00000001, 0xfffffffe },
	{  2, 0, 0,  0,  2,      4, 0x00003, 0x0000, 0x00000003, 0xfffffffc },
	{  3, 0, 0,  0,  3,      8, 0x00007, 0x0000, 0x00000007, 0xfffffff8 },
	{  4, 0, 0,  0,  4,     16, 0x0000f, 0x0000, 0x0000000f, 0xfffffff0 },
	{  5, 0, 0,  0,  5,     32, 0x0001f, 0x0000, 0x0000001f, 0xffffffe0 },
	{  6, 0, 0,  0,  6,     64, 0x0003f, 0x0000, 0x0000003f, 0xffffffc0 },
	{  7, 0, 0,  0,  7,    128, 0x0007f, 0x0000, 0x0000007f, 0xffffff80 },
	{  8, 0, 0,  0,  8,    256, 0x000ff, 0x0000, 0x000000ff, 0xffffff00 },
	{  9, 0, 0,  0,  9,    512, 0x001ff, 0x0000, 0x000001ff, 0xfffffe00 },
	{ 10, 0, 0,  0, 10,   1024, 0x003ff, 0x0000, 0x000003ff, 0xfffffc00 },
	{ 11, 0, 0,  0, 11,   2048, 0x007ff, 0x0000, 0x000007ff, 0xfffff800 },
	{ 12, 0, 0,  0, 12,   4096, 0x00fff, 0x0000, 0x00000fff, 0xfffff000 },
	{ 13, 0, 0,  0, 13,   8192, 0x01fff, 0x0000, 0x00001fff, 0xffffe000 },
	{ 14, 0, 0,  0, 14,  16384, 0x03fff, 0x0000, 0x00003fff, 0xffffc000 },
	{ 15, 0, 1, 14,  1,      2, 0x00001, 0x3fff, 0x00004000, 0xffff8000 },
	{ 16, 0, 1, 14,  2,      4, 0x00003, 0x3fff, 0x0000c000, 0xffff0000 },
	{ 17, 0, 1, 14,  3,      8, 0x00007, 0x3fff, 0x0001c000, 0xfffe0000 },
	{ 18, 0, 1, 14,  4,     16, 0x0000f, 0x3fff, 0x0003c000, 0xfffc0000 },
	{ 19, 0, 1, 14,  5,     32, 0x0001f, 0x3fff, 0x0007c000, 0xfff80000 },
	{ 20, 0, 1, 14,  6,     64, 0x0003f, 0x3fff, 0x000fc000, 0xfff00000 },
	{ 21, 0, 1, 14,  7,    128, 0x0007f, 0x3fff, 0x001fc000, 0xffe00000 },
	{ 22, 0, 1, 14,  8,    256, 0x000ff, 0x3fff, 0x003fc000, 0xffc00000 },
	{ 23, 0, 1, 14,  9,    512, 0x001ff, 0x3fff, 0x007fc000, 0xff800000 },
	{ 24, 0, 1, 14, 10,   1024, 0x003ff, 0x3fff, 0x00ffc000, 0xff000000 },
	{ 25, 0, 1, 14, 11,   2048, 0x007ff, 0x3fff, 0x01ffc000, 0xfe000000 },
	{ 26, 0, 1, 14, 12,   4096, 0x00fff, 0x3fff, 0x03ffc000, 0xfc000000 },
	{ 27, 0, 1, 14, 13,   8192, 0x01fff, 0x3fff, 0x07ffc000, 0xf8000000 },
	{ 28, 0, 1, 14, 14,  16384, 0x03fff, 0x3fff, 0x0fffc000, 0xf0000000 },
	{ 29, 0, 1, 14, 15,  32768, 0x07fff, 0x3fff, 0x1fffc000, 0xe0000000 },
	{ 30, 0, 1, 14, 16,  65536, 0x0ffff, 0x3fff, 0x3fffc000, 0xc0000000 },
	{ 31, 0, 1, 14, 17, 131072, 0x1ffff, 0x3fff, 0x7fffc000, 0x80000000 },
	{ 32, 0, 1, 14, 18, 262144, 0x3ffff, 0x3fff, 0xffffc000, 0x00000000 },
	{  1, 1, 0,  1,  0,      1, 0x00000, 0x0001, 0x00000000, 0xfffffffe },
	{  2, 1, 0,  1,  1,      2, 0x00001, 0x0001, 0x00000002, 0xfffffffc },
	{  3, 1, 0,  1,  2,      4, 0x00003, 0x0001, 0x00000006, 0xfffffff8 },
	{  4, 1, 0,  1,  3,      8, 0x00007, 0x0001, 0x0000000e, 0xfffffff0 },
	{  5, 1, 0,  1,  4,     16, 0x0000f, 0x0001, 0x0000001e, 0xffffffe0 },
	{  6, 1, 0,  1,  5,     32, 0x0001f, 0x0001, 0x0000003e, 0xffffffc0 },
	{  7, 1, 0,  1,  6,     64, 0x0003f, 0x0001, 0x0000007e, 0xffffff80 },
	{  8, 1, 0,  1,  7,    128, 0x0007f, 0x0001, 0x000000fe, 0xffffff00 },
	{  9, 1, 0,  1,  8,    256, 0x000ff, 0x0001, 0x000001fe, 0xfffffe00 },
	{ 10, 1, 0,  1,  9,    512, 0x001ff, 0x0001, 0x000003fe, 0xfffffc00 },
	{ 11, 1, 0,  1, 10,   1024, 0x003ff, 0x0001, 0x000007fe, 0xfffff800 },
	{ 12, 1, 0,  1, 11,   2048, 0x007ff, 0x0001, 0x00000ffe, 0xfffff000 },
	{ 13, 1, 0,  1, 12,   4096, 0x00fff, 0x0001, 0x00001ffe, 0xffffe000 },
	{ 14, 1, 0,  1, 13,   8192, 0x01fff, 0x0001, 0x00003ffe, 0xffffc000 },
	{ 15, 1, 1, 14,  1,      2, 0x00001, 0x3fff, 0x00004000, 0xffff8000 },
	{ 16, 1, 1, 14,  2,      4, 0x00003, 0x3fff, 0x0000c000, 0xffff0000 },
	{ 17, 1, 1, 14,  3,      8, 0x00007, 0x3fff, 0x0001c000, 0xfffe0000 },
	{ 18, 1, 1, 14,  4,     16, 0x0000f, 0x3fff, 0x0003c000, 0xfffc0000 },
	{ 19, 1, 1, 14,  5,     32, 0x0001f, 0x3fff, 0x0007c000, 0xfff80000 },
	{ 20, 1, 1, 14,  6,     64, 0x0003f, 0x3fff, 0x000fc000, 0xfff00000 },
	{ 21, 1, 1, 14,  7,    128, 0x0007f, 0x3fff, 0x001fc000, 0xffe00000 },
	{ 22, 1, 1, 14,  8,    256, 0x000ff, 0x3fff, 0x003fc000, 0xffc00000 },
	{ 23, 1, 1, 14,  9,    512, 0x001ff, 0x3fff, 0x007fc000, 0xff800000 },
	{ 24, 1, 1, 14, 10,   1024, 0x003ff, 0x3fff, 0x00ffc000, 0xff000000 },
	{ 25, 1, 1, 14, 11,   2048, 0x007ff, 0x3fff, 0x01ffc000, 0xfe000000 },
	{ 26, 1, 1, 14, 12,   4096, 0x00fff, 0x3fff, 0x03ffc000, 0xfc000000 },
	{ 27, 1, 1, 14, 13,   8192, 0x01fff, 0x3fff, 0x07ffc000, 0xf8000000 },
	{ 28, 1, 1, 14, 14,  16384, 0x03fff, 0x3fff, 0x0fffc000, 0xf0000000 },
	{ 29, 1, 1, 14, 15,  32768, 0x07fff, 0x3fff, 0x1fffc000, 0xe0000000 },
	{ 30, 1, 1, 14, 16,  65536, 0x0ffff, 0x3fff, 0x3fffc000, 0xc0000000 },
	{ 31, 1, 1, 14, 17, 131072, 0x1ffff, 0x3fff, 0x7fffc000, 0x80000000 },
	{ 32, 1, 1, 14, 18, 262144, 0x3ffff, 0x3fff, 0xffffc000, 0x00000000 },
};

// Compares one table type with row I. The index is a template parameter so that the row can be
// read as a constant; the result is a plain bool, so a mismatch does not tell which column
// differs.
template <typename T, std::size_t I>
constexpr bool row_matches()
{
	constexpr constants_row r = ROWS[I];
	return T::Level == r.level && T::LowBits == r.lowbits && T::BITCOUNT == r.bitcount && T::COUNT == r.count && T::BITMASK == r.bitmask
			&& T::LOWMASK == r.lowmask && T::HIGHMASK == r.highmask && T::UPMASK == r.upmask;
}

// Folds over the row indices and checks both directions for each. An empty index list would yield
// true, so the row count is asserted separately.
template <std::size_t... I>
constexpr bool all_rows_match(std::index_sequence<I...>)
{
	// The row's own fields serve as template arguments, which is why ROWS must be constexpr. Each
	// row thus selects the very tables it is compared with.
	return ((row_matches<handler_entry_read_dispatch<ROWS[I].table_bits, ROWS[I].width, 0>, I>()
			&& row_matches<handler_entry_write_dispatch<ROWS[I].table_bits, ROWS[I].width, 0>, I>()) && ...);
}

// Guards against a dropped row, which the fold could not notice.
static_assert(std::size(ROWS) == 65);
// Indices 0 to 64, two tables each, give the 130 tables.
static_assert(all_rows_match(std::make_index_sequence<std::size(ROWS)>()));

// The rows the tables of every band are known by.
using t000 = handler_entry_read_dispatch<0, 0, 0>;
using t110 = handler_entry_read_dispatch<1, 1, 0>;
using t900 = handler_entry_read_dispatch<9, 0, 0>;
using t1410 = handler_entry_read_dispatch<14, 1, 0>;
using t2510 = handler_entry_write_dispatch<25, 1, 0>;
using t3210 = handler_entry_read_dispatch<32, 1, 0>;
// Zero bits still give one slot, and the whole address lies above the table.
static_assert(t000::COUNT == 1 && t000::UPMASK == 0xffffffffu);
// The single bit is the byte lane, so nothing is left to index with and the one slot is always
// used.
static_assert(t110::COUNT == 1 && t110::LOWMASK == 1 && t110::HIGHMASK == 0);
static_assert(t900::COUNT == 512);
// One of the 14 bits is the byte lane, leaving 13 bits for 8192 slots; 0x1fff << 1 is 0x3ffe.
static_assert(t1410::COUNT == 8192 && t1410::HIGHMASK == 0x3ffe);
// 15 bits is the smallest level 1 table: 14 bits pass to the sub-table and one bit picks between
// two slots.
static_assert(handler_entry_read_dispatch<15, 0, 0>::COUNT == 2 && handler_entry_write_dispatch<15, 1, 0>::HIGHMASK == 0x4000
		&& handler_entry_read_dispatch<15, 1, 0>::UPMASK == 0xffff8000u);
// Address bits 14 to 24 select the slot, and bits 25 and up are outside the table.
static_assert(t2510::COUNT == 2048 && t2510::HIGHMASK == 0x01ffc000 && t2510::UPMASK == 0xfe000000u);
// 32 - 14 = 18 index bits give 262144 slots, with no address bits left above.
static_assert(t3210::COUNT == 262144 && t3210::HIGHMASK == 0xffffc000u && t3210::UPMASK == 0);

// Sub-tables: the table below a slot resolves exactly the slot's bits.
static_assert(std::is_same_v<t3210::subdispatch, t1410>);
// The sub-table's size equals the lowbits of the table above it, here 14, with direction and width
// kept.
static_assert(std::is_same_v<handler_entry_write_dispatch<25, 0, 0>::subdispatch, handler_entry_write_dispatch<14, 0, 0>>);
// On level 0 with width 1 the lowbits are 1, so the table below has a single slot.
static_assert(std::is_same_v<handler_entry_read_dispatch<12, 1, 0>::subdispatch, t110>);
// With width 0 no low bits remain, so the type below is the zero-bit table.
static_assert(std::is_same_v<handler_entry_read_dispatch<9, 0, 0>::subdispatch, t000>);

} // anonymous namespace
