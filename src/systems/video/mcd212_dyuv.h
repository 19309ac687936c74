// DYUV line decoding: each byte pair carries a U (first byte) or V (second
// byte) delta in its high nibble and a Y delta in each low nibble, all
// added modulo 256 to the values before them, and makes four columns: two
// of the pair's first Y with its U and V, two of the second Y with U and V
// halfway to the next pair's (the line's last pair keeps its own).
#pragma once

#include <cstdint>

namespace mcd212_dyuv {

// The terms each colour component adds to Y, from U or V (0-255, 128 for
// none); integer division truncates toward zero, as the terms must.
constexpr int u_to_b(int u) noexcept { return (444 * (u - 128)) / 256; }
constexpr int u_to_g(int u) noexcept { return (86 * (128 - u)) / 256; }
constexpr int v_to_g(int v) noexcept { return (179 * (128 - v)) / 256; }
constexpr int v_to_r(int v) noexcept { return (351 * (v - 128)) / 256; }

// One line of width columns from the byte pairs of pairs (first byte in
// the high half, (width + 3) / 4 of them) and the start values (Y in bits
// 16-23, U in 8-15, V in 0-7), as 0x00RRGGBB colours.
void decode_line(const std::uint16_t *pairs, int width, std::uint32_t start, std::uint32_t *colors) noexcept;
// The same line a colour a pair of columns: the two colours of each byte
// pair, half_width of them ((half_width + 1) / 2 pairs).
void decode_half_line(const std::uint16_t *pairs, int half_width, std::uint32_t start, std::uint32_t *colors) noexcept;

} // namespace mcd212_dyuv
