// The write dispatch tables of 17 to 24 table bits.
#include "emu/emumem_hed_impl.h"

// Compiles the write dispatch template for first arguments 17 to 24, with second argument 0 and
// then 1, while the third stays 0. No argument is shared with the 9 to 16 group, which matters
// because a program may hold only one explicit instantiation of each combination.
template class handler_entry_write_dispatch<17, 0, 0>;
template class handler_entry_write_dispatch<18, 0, 0>;
template class handler_entry_write_dispatch<19, 0, 0>;
template class handler_entry_write_dispatch<20, 0, 0>;
template class handler_entry_write_dispatch<21, 0, 0>;
template class handler_entry_write_dispatch<22, 0, 0>;
template class handler_entry_write_dispatch<23, 0, 0>;
template class handler_entry_write_dispatch<24, 0, 0>;
template class handler_entry_write_dispatch<17, 1, 0>;
template class handler_entry_write_dispatch<18, 1, 0>;
template class handler_entry_write_dispatch<19, 1, 0>;
template class handler_entry_write_dispatch<20, 1, 0>;
template class handler_entry_write_dispatch<21, 1, 0>;
template class handler_entry_write_dispatch<22, 1, 0>;
template class handler_entry_write_dispatch<23, 1, 0>;
template class handler_entry_write_dispatch<24, 1, 0>;
