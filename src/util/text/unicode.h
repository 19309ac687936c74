// Unicode classification, conversion between UTF-8, UTF-16 (either byte
// order), UTF-32 and wide strings, normalisation and case mapping.
//
// Single-character decoders return the units consumed, 0 for an empty or
// absent input and -1 for an invalid sequence; encoders return the units
// written or -1, and never write a terminator.
#ifndef KIRO_UTIL_TEXT_UNICODE_H
#define KIRO_UTIL_TEXT_UNICODE_H

#include <cstddef>
#include <string>
#include <string_view>

enum class unicode_normalization_form { C = 0, D = 1, KC = 2, KD = 3 };

bool uchar_isvalid(char32_t uchar) noexcept;
bool uchar_is_printable(char32_t uchar) noexcept;
bool uchar_is_digit(char32_t uchar) noexcept;

int uchar_from_utf8(char32_t *uchar, char const *utf8char, std::size_t count) noexcept;
int uchar_from_utf8(char32_t *uchar, std::string_view utf8str) noexcept;
int uchar_from_utf16(char32_t *uchar, char16_t const *utf16char, std::size_t count) noexcept;
int uchar_from_utf16f(char32_t *uchar, char16_t const *utf16char, std::size_t count) noexcept;
std::u32string ustr_from_utf8(std::string_view utf8str);

int utf8_from_uchar(char *utf8string, std::size_t count, char32_t uchar) noexcept;
std::string utf8_from_uchar(char32_t uchar); // std::length_error when invalid
int utf16_from_uchar(char16_t *utf16string, std::size_t count, char32_t uchar) noexcept;
int utf16f_from_uchar(char16_t *utf16string, std::size_t count, char32_t uchar) noexcept;

// Strict; std::range_error on malformed input.
std::wstring wstring_from_utf8(std::string_view utf8string);
std::string utf8_from_wstring(std::wstring_view string);

// Empty on invalid input; std::invalid_argument for an unknown form.
std::string normalize_unicode(char const *s, unicode_normalization_form normalization_form, bool fold_case = false);
std::string normalize_unicode(std::string_view s, unicode_normalization_form normalization_form, bool fold_case = false);

char32_t uchar_toupper(char32_t ch) noexcept;
char32_t uchar_tolower(char32_t ch) noexcept;

// The caller guarantees a lead byte before utf8string.
char const *utf8_previous_char(char const *utf8string) noexcept;
bool utf8_is_valid_string(char const *utf8string) noexcept;

#endif // KIRO_UTIL_TEXT_UNICODE_H
