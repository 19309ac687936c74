// The write dispatch tables of 25 to 32 table bits.
#include "emu/emumem_hed_impl.h"

// Generates the write dispatch classes for first arguments 25 to 32, eight with second argument 0
// and eight with 1. It ends the run that starts at 9, so together the three groups cover 9 to 32
// without a gap, and a new second argument needs a line in each.
template class handler_entry_write_dispatch<25, 0, 0>;
template class handler_entry_write_dispatch<26, 0, 0>;
template class handler_entry_write_dispatch<27, 0, 0>;
template class handler_entry_write_dispatch<28, 0, 0>;
template class handler_entry_write_dispatch<29, 0, 0>;
template class handler_entry_write_dispatch<30, 0, 0>;
template class handler_entry_write_dispatch<31, 0, 0>;
template class handler_entry_write_dispatch<32, 0, 0>;
template class handler_entry_write_dispatch<25, 1, 0>;
template class handler_entry_write_dispatch<26, 1, 0>;
template class handler_entry_write_dispatch<27, 1, 0>;
template class handler_entry_write_dispatch<28, 1, 0>;
template class handler_entry_write_dispatch<29, 1, 0>;
template class handler_entry_write_dispatch<30, 1, 0>;
template class handler_entry_write_dispatch<31, 1, 0>;
template class handler_entry_write_dispatch<32, 1, 0>;
