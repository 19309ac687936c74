// The view variants of 16-bit data with one table level.
#include "emu/memory/mview_impl.h"

template class emu::detail::memory_view_entry_specific<0, 1, 0>;
template std::unique_ptr<memory_view::memory_view_entry> emu::detail::make_view_entry<0, 1>(const address_space_config &, memory_manager &,
		memory_view &, int);
