// Images and machines for the core's tests: code placed at an address,
// vectors set, on each kind of part.
#pragma once

#include "devices/cpu/m6805/m6805_test_machine.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace m6805test {

// A zero image of `size` bytes (a whole space) with bytes at `origin` and
// the big-endian word at 0x1FFE (the reset vector) pointing at `origin`.
inline std::vector<std::uint8_t> image_at(std::size_t size, std::uint16_t origin, std::initializer_list<std::uint8_t> code)
{
	std::vector<std::uint8_t> image(size);
	std::size_t a = origin;
	for (std::uint8_t b : code)
		image[a++ % size] = b;
	image[0x1ffe] = std::uint8_t(origin >> 8);
	image[0x1fff] = std::uint8_t(origin);
	return image;
}

inline void set_word(std::vector<std::uint8_t> &image, std::uint16_t address, std::uint16_t value)
{
	image[address] = std::uint8_t(value >> 8);
	image[address + 1u] = std::uint8_t(value);
}

using eg_machine = machine<eg_probe>;
using hd_machine = machine<hd_probe>;
using core_machine = machine<core_probe>;
using cmos_machine = machine<cmos_probe>;

// Code in ROM at 0x0100 of a 13-bit part, or at 0x0200 of the HD63705.
inline std::vector<std::uint8_t> eg_code(std::initializer_list<std::uint8_t> code) { return image_at(0x2000, 0x0100, code); }
inline std::vector<std::uint8_t> hd_code(std::initializer_list<std::uint8_t> code) { return image_at(0x10000, 0x0200, code); }

} // namespace m6805test
