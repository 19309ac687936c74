// The write dispatch tables of 0 to 8 table bits.
#include "emu/memory/hed_impl.h"

// The first number is the count of table bits, the second the width. Width 0 starts at 0 bits and
// width 1 at 1 bit, matching the lowest case of each switch below.
KIRO_WRITE_DISPATCH_INSTANCE(0, 0)
KIRO_WRITE_DISPATCH_INSTANCE(1, 0)
KIRO_WRITE_DISPATCH_INSTANCE(2, 0)
KIRO_WRITE_DISPATCH_INSTANCE(3, 0)
KIRO_WRITE_DISPATCH_INSTANCE(4, 0)
KIRO_WRITE_DISPATCH_INSTANCE(5, 0)
KIRO_WRITE_DISPATCH_INSTANCE(6, 0)
KIRO_WRITE_DISPATCH_INSTANCE(7, 0)
KIRO_WRITE_DISPATCH_INSTANCE(8, 0)
KIRO_WRITE_DISPATCH_INSTANCE(1, 1)
KIRO_WRITE_DISPATCH_INSTANCE(2, 1)
KIRO_WRITE_DISPATCH_INSTANCE(3, 1)
KIRO_WRITE_DISPATCH_INSTANCE(4, 1)
KIRO_WRITE_DISPATCH_INSTANCE(5, 1)
KIRO_WRITE_DISPATCH_INSTANCE(6, 1)
KIRO_WRITE_DISPATCH_INSTANCE(7, 1)
KIRO_WRITE_DISPATCH_INSTANCE(8, 1)

handler_entry_write<0, 0> *make_write_dispatch_8(address_space *space, int table_bits, const handler_entry::range &init, handler_entry_write<0, 0> *handler)
{
	// A template argument must be a compile-time constant while table_bits is known only at run
	// time, so each possible value needs its own case naming its own class.
	switch (table_bits)
	{
	// With 0 bits a table still makes sense for 8-bit units: 2 to the power 0 is one address, and
	// one byte fills it.
	case 0: return new handler_entry_write_dispatch<0, 0, 0>(space, init, handler);
	case 1: return new handler_entry_write_dispatch<1, 0, 0>(space, init, handler);
	case 2: return new handler_entry_write_dispatch<2, 0, 0>(space, init, handler);
	case 3: return new handler_entry_write_dispatch<3, 0, 0>(space, init, handler);
	case 4: return new handler_entry_write_dispatch<4, 0, 0>(space, init, handler);
	case 5: return new handler_entry_write_dispatch<5, 0, 0>(space, init, handler);
	case 6: return new handler_entry_write_dispatch<6, 0, 0>(space, init, handler);
	case 7: return new handler_entry_write_dispatch<7, 0, 0>(space, init, handler);
	case 8: return new handler_entry_write_dispatch<8, 0, 0>(space, init, handler);
	// From here on the sizes go beyond the instances listed at the top of the file, but the
	// constructor arguments stay the same; only the first template argument changes.
	case 9: return new handler_entry_write_dispatch<9, 0, 0>(space, init, handler);
	case 10: return new handler_entry_write_dispatch<10, 0, 0>(space, init, handler);
	case 11: return new handler_entry_write_dispatch<11, 0, 0>(space, init, handler);
	case 12: return new handler_entry_write_dispatch<12, 0, 0>(space, init, handler);
	case 13: return new handler_entry_write_dispatch<13, 0, 0>(space, init, handler);
	case 14: return new handler_entry_write_dispatch<14, 0, 0>(space, init, handler);
	case 15: return new handler_entry_write_dispatch<15, 0, 0>(space, init, handler);
	case 16: return new handler_entry_write_dispatch<16, 0, 0>(space, init, handler);
	case 17: return new handler_entry_write_dispatch<17, 0, 0>(space, init, handler);
	case 18: return new handler_entry_write_dispatch<18, 0, 0>(space, init, handler);
	case 19: return new handler_entry_write_dispatch<19, 0, 0>(space, init, handler);
	case 20: return new handler_entry_write_dispatch<20, 0, 0>(space, init, handler);
	case 21: return new handler_entry_write_dispatch<21, 0, 0>(space, init, handler);
	case 22: return new handler_entry_write_dispatch<22, 0, 0>(space, init, handler);
	case 23: return new handler_entry_write_dispatch<23, 0, 0>(space, init, handler);
	case 24: return new handler_entry_write_dispatch<24, 0, 0>(space, init, handler);
	case 25: return new handler_entry_write_dispatch<25, 0, 0>(space, init, handler);
	case 26: return new handler_entry_write_dispatch<26, 0, 0>(space, init, handler);
	case 27: return new handler_entry_write_dispatch<27, 0, 0>(space, init, handler);
	case 28: return new handler_entry_write_dispatch<28, 0, 0>(space, init, handler);
	case 29: return new handler_entry_write_dispatch<29, 0, 0>(space, init, handler);
	case 30: return new handler_entry_write_dispatch<30, 0, 0>(space, init, handler);
	case 31: return new handler_entry_write_dispatch<31, 0, 0>(space, init, handler);
	// The largest size offered. A wider table would need a new case here, one in the 16-bit switch
	// and longer sequences in the view functions.
	case 32: return new handler_entry_write_dispatch<32, 0, 0>(space, init, handler);
	// Reached by a negative count or one above 32. It throws before anything is allocated, so the
	// caller never receives a null pointer for a bad size.
	default: throw emu_fatalerror("Unhandled address bus width %d\n", table_bits);
	}
}

// The 16-bit twin of make_write_dispatch_8. The returned object comes from a plain new, so in both
// functions the raw pointer has to be taken over by the caller.
handler_entry_write<1, 0> *make_write_dispatch_16(address_space *space, int table_bits, const handler_entry::range &init, handler_entry_write<1, 0> *handler)
{
	// There is no case 0: a 16-bit unit spans two byte addresses, so the table needs at least one
	// address bit.
	switch (table_bits)
	{
	// The smallest 16-bit table: 1 bit covers addresses 0 and 1, which together are a single unit.
	case 1: return new handler_entry_write_dispatch<1, 1, 0>(space, init, handler);
	case 2: return new handler_entry_write_dispatch<2, 1, 0>(space, init, handler);
	case 3: return new handler_entry_write_dispatch<3, 1, 0>(space, init, handler);
	case 4: return new handler_entry_write_dispatch<4, 1, 0>(space, init, handler);
	case 5: return new handler_entry_write_dispatch<5, 1, 0>(space, init, handler);
	case 6: return new handler_entry_write_dispatch<6, 1, 0>(space, init, handler);
	case 7: return new handler_entry_write_dispatch<7, 1, 0>(space, init, handler);
	// The last 16-bit size that also stands in the instance list above; the cases after it
	// continue without a gap up to 32.
	case 8: return new handler_entry_write_dispatch<8, 1, 0>(space, init, handler);
	case 9: return new handler_entry_write_dispatch<9, 1, 0>(space, init, handler);
	case 10: return new handler_entry_write_dispatch<10, 1, 0>(space, init, handler);
	case 11: return new handler_entry_write_dispatch<11, 1, 0>(space, init, handler);
	case 12: return new handler_entry_write_dispatch<12, 1, 0>(space, init, handler);
	case 13: return new handler_entry_write_dispatch<13, 1, 0>(space, init, handler);
	case 14: return new handler_entry_write_dispatch<14, 1, 0>(space, init, handler);
	case 15: return new handler_entry_write_dispatch<15, 1, 0>(space, init, handler);
	case 16: return new handler_entry_write_dispatch<16, 1, 0>(space, init, handler);
	case 17: return new handler_entry_write_dispatch<17, 1, 0>(space, init, handler);
	case 18: return new handler_entry_write_dispatch<18, 1, 0>(space, init, handler);
	case 19: return new handler_entry_write_dispatch<19, 1, 0>(space, init, handler);
	case 20: return new handler_entry_write_dispatch<20, 1, 0>(space, init, handler);
	case 21: return new handler_entry_write_dispatch<21, 1, 0>(space, init, handler);
	case 22: return new handler_entry_write_dispatch<22, 1, 0>(space, init, handler);
	case 23: return new handler_entry_write_dispatch<23, 1, 0>(space, init, handler);
	case 24: return new handler_entry_write_dispatch<24, 1, 0>(space, init, handler);
	case 25: return new handler_entry_write_dispatch<25, 1, 0>(space, init, handler);
	case 26: return new handler_entry_write_dispatch<26, 1, 0>(space, init, handler);
	case 27: return new handler_entry_write_dispatch<27, 1, 0>(space, init, handler);
	case 28: return new handler_entry_write_dispatch<28, 1, 0>(space, init, handler);
	case 29: return new handler_entry_write_dispatch<29, 1, 0>(space, init, handler);
	case 30: return new handler_entry_write_dispatch<30, 1, 0>(space, init, handler);
	case 31: return new handler_entry_write_dispatch<31, 1, 0>(space, init, handler);
	case 32: return new handler_entry_write_dispatch<32, 1, 0>(space, init, handler);
	// Here a table_bits of 0 also ends in the exception, although make_write_dispatch_8 accepts
	// it. Code that picks a size for both widths must keep that difference in mind.
	default: throw emu_fatalerror("Unhandled address bus width %d\n", table_bits);
	}
}

// Builds a table for a memory view. Unlike make_write_dispatch_8 it takes no size, range or
// handler, so the helper has just the space and the view to work from.
handler_entry_write<0, 0> *make_write_view_8(address_space *space, memory_view &view)
{
	// The dispatch template is passed without arguments so that the helper can fill them in. The
	// sequence holds the 33 numbers 0 to 32, the same values as the cases of the 8-bit switch.
	return emu::detail::new_view_table<handler_entry_write_dispatch, handler_entry_write<0, 0>, 0, 0>(space, view, std::make_integer_sequence<int, 33>());
}

// The 16-bit form differs from the 8-bit one in the entry type, both numeric arguments and the
// length of the sequence; these have to change together.
handler_entry_write<1, 0> *make_write_view_16(address_space *space, memory_view &view)
{
	// The sequence holds 32 numbers, 0 to 31, as many as make_write_dispatch_16 has cases. With 33
	// there would be one more number than there are 16-bit table sizes.
	return emu::detail::new_view_table<handler_entry_write_dispatch, handler_entry_write<1, 0>, 1, 1>(space, view, std::make_integer_sequence<int, 32>());
}
