// The 16-bit big-endian address space with two table levels.
#include "emu/memory/aspace_impl.h"

template class address_space_specific<1, 1, 0, ENDIANNESS_BIG>;
