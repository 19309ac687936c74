// ASCII string helpers: case-insensitive and wildcard comparison of names,
// trimming and replacement, a similarity measure for approximate searches,
// BCD helpers and the CRC-32 entry point.
//
// Case folding is ASCII only; bytes 0x80 and above are never folded and no
// locale is consulted.
#ifndef KIRO_UTIL_CORESTR_H
#define KIRO_UTIL_CORESTR_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// 0 when equal after folding, else the difference of the first differing
// folded bytes.
int core_stricmp(char const *s1, char const *s2) noexcept;
int core_stricmp(std::string_view s1, std::string_view s2) noexcept;
int core_strnicmp(char const *s1, char const *s2, std::size_t n) noexcept;

// Compares two names of at most 16 significant characters, either of which
// may hold "*" (any rest) and "?" (any one character); 0 when they match.
int core_strwildcmp(char const *sp1, char const *sp2) noexcept;
bool core_iswildstr(char const *sp) noexcept;

void strdelchr(std::string &str, char chr);
void strreplacechr(std::string &str, char search, char replace);
std::string_view strtrimspace(std::string_view str) noexcept;
std::string_view strtrimrightspace(std::string_view str) noexcept;
std::string strmakeupper(std::string_view str);
std::string strmakelower(std::string_view str);

// Replaces every occurrence in place; text inserted is not searched again.
// An empty search text replaces nothing.
int strreplace(std::string &str, std::string const &search, std::string const &replace);

namespace util {

// ASCII white space: blank, tab, line feed, vertical tab, form feed, return.
constexpr bool is_space(char c) noexcept
{
	return (c == ' ') || ((c >= 0x09) && (c <= 0x0d));
}

// Jaro-Winkler distance: 0 for identical texts, 1 for unrelated ones.
double edit_distance(std::u32string_view lhs, std::u32string_view rhs);

// A name for a line with little room: whole when it has at most `size`
// bytes, else its start and its end (a file's extension) around "…", in at
// most `size` bytes, never cut inside a UTF-8 character. Below 7 bytes the
// start alone, cut.
std::string shorten_middle(std::string_view name, std::size_t size);

} // namespace util

int bcd_adjust(int value) noexcept;
uint32_t dec_2_bcd(uint32_t a) noexcept;
uint32_t bcd_2_dec(uint32_t a) noexcept;

// Standard CRC-32 continued over the bytes; start from 0.
uint32_t core_crc32(uint32_t crc, uint8_t const *buf, uint32_t len) noexcept;

#endif // KIRO_UTIL_CORESTR_H
