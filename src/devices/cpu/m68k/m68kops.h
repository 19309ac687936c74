// Pattern table types of the 68000-family core.
#ifndef KIRO_DEVICES_CPU_M68K_M68KOPS_H
#define KIRO_DEVICES_CPU_M68K_M68KOPS_H

#include <cstdint>

class m68000_base_device;

// One row of the pattern table: the row claims every opcode that equals
// `match` in the bits set in `mask`; the other bits are fields the handler
// decodes from the opcode at run time.
struct opcode_handler_struct
{
	std::uint32_t match;
	std::uint32_t mask;
	std::uint8_t cycles; // 68070 base count; 255 would make the build skip the row
};

// Handlers are plain functions so dispatch is one indirect call.
using m68k_handler = void (*)(m68000_base_device &);

#endif
