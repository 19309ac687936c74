// The view variants of 8-bit data with two table levels.
#include "emu/memory/mview_impl.h"

template class emu::detail::memory_view_entry_specific<1, 0, 0>;
template std::unique_ptr<memory_view::memory_view_entry> emu::detail::make_view_entry<1, 0>(const address_space_config &, memory_manager &,
		memory_view &, int);
