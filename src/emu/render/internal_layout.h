// A layout built into the program: its text, compressed. The build packs
// each layout file into one of these records.
#ifndef KIRO_EMU_RENDER_INTERNAL_LAYOUT_H
#define KIRO_EMU_RENDER_INTERNAL_LAYOUT_H

#include <cstdint>

struct internal_layout
{
	std::uint32_t decompressed_size;
	std::uint32_t compressed_size;
	std::uint32_t compression_type; // 1 zlib
	const std::uint8_t *data;
};

#endif // KIRO_EMU_RENDER_INTERNAL_LAYOUT_H
