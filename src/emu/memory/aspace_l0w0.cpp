// The 8-bit big-endian address space with one table.
#include "emu/memory/aspace_impl.h"

template class address_space_specific<0, 0, 0, ENDIANNESS_BIG>;
