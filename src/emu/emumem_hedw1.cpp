// The write dispatch tables of 9 to 16 table bits.
#include "emu/emumem_hed_impl.h"

// Explicitly instantiates the write dispatch template for first arguments 9 to 16, once with
// second argument 0 and once with 1, sixteen classes in all. The member bodies come from the
// included implementation header, and code that sees just the declarations links against the
// copies made here.
template class handler_entry_write_dispatch<9, 0, 0>;
template class handler_entry_write_dispatch<10, 0, 0>;
template class handler_entry_write_dispatch<11, 0, 0>;
template class handler_entry_write_dispatch<12, 0, 0>;
template class handler_entry_write_dispatch<13, 0, 0>;
template class handler_entry_write_dispatch<14, 0, 0>;
template class handler_entry_write_dispatch<15, 0, 0>;
template class handler_entry_write_dispatch<16, 0, 0>;
template class handler_entry_write_dispatch<9, 1, 0>;
template class handler_entry_write_dispatch<10, 1, 0>;
template class handler_entry_write_dispatch<11, 1, 0>;
template class handler_entry_write_dispatch<12, 1, 0>;
template class handler_entry_write_dispatch<13, 1, 0>;
template class handler_entry_write_dispatch<14, 1, 0>;
template class handler_entry_write_dispatch<15, 1, 0>;
template class handler_entry_write_dispatch<16, 1, 0>;
