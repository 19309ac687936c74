/*
 * Decodes and encodes single code points in UTF-8 and UTF-16, converts and validates whole strings
 * with the UTF-8 pair, and hands normalisation and case mapping to utf8proc. The string loops
 * advance by the unit count a decoder returns, so a result of 0 or less must be handled before it
 * is used as a length. uchar_from_utf8 checks the form of a sequence but not the code point;
 * strict_decode and utf8_is_valid_string add uchar_isvalid for that, while the encoders refuse
 * invalid code points themselves. The byte-swapped UTF-16 functions wrap the native ones through
 * flip.
 */
#include "util/text/unicode.h"

#include <utf8proc.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace {

constexpr char16_t flip(char16_t unit) noexcept
{
	return char16_t(((unit & 0x00ff) << 8) | ((unit >> 8) & 0x00ff));
}

// Strict decoding for the wide-string conversions: any invalid or
// overlong sequence, surrogate or value above U+10FFFF is rejected.
bool strict_decode(char32_t &c, int &used, char const *s, std::size_t count) noexcept
{
	// uchar_from_utf8 stores c only on success, so the length test has to come first in the
	// return: after a failure c may be unset.
	used = uchar_from_utf8(&c, s, count);
	return (used > 0) && uchar_isvalid(c);
}

} // anonymous namespace

bool uchar_isvalid(char32_t uchar) noexcept
{
	return (uchar < 0x110000) && !((uchar >= 0xd800) && (uchar <= 0xdfff));
}

bool uchar_is_printable(char32_t uchar) noexcept
{
	// Masking with 0xfffe ignores the plane and the lowest bit, so the last test catches the final
	// two values of every plane, such as U+FFFE and U+1FFFF.
	return !((uchar < 0x20) ||
			((uchar >= 0x7f) && (uchar <= 0x9f)) ||
			((uchar >= 0xfdd0) && (uchar <= 0xfddf)) ||
			((uchar & 0xfffe) == 0xfffe));
}

bool uchar_is_digit(char32_t uchar) noexcept
{
	return (uchar >= U'0') && (uchar <= U'9');
}

// The lead byte sets the length, the first payload bits and the smallest value that length may
// carry; each continuation byte adds six bits. Five- and six-byte forms and surrogates are decoded
// too. On failure *uchar is left untouched.
int uchar_from_utf8(char32_t *uchar, char const *utf8char, std::size_t count) noexcept
{
	if (!utf8char || !count)
		return 0;

	unsigned char const first = static_cast<unsigned char>(utf8char[0]);
	int extra;
	char32_t value, minimum;
	if (first < 0x80)
	{
		extra = 0; value = first; minimum = 0;
	}
	else if (first < 0xc0)
	{
		return -1;
	}
	else if (first < 0xe0)
	{
		extra = 1; value = first & 0x1f; minimum = 0x80;
	}
	else if (first < 0xf0)
	{
		extra = 2; value = first & 0x0f; minimum = 0x800;
	}
	else if (first < 0xf8)
	{
		extra = 3; value = first & 0x07; minimum = 0x10000;
	}
	else if (first < 0xfc)
	{
		extra = 4; value = first & 0x03; minimum = 0x200000;
	}
	else if (first < 0xfe)
	{
		extra = 5; value = first & 0x01; minimum = 0x4000000;
	}
	else
	{
		return -1;
	}

	if (count < std::size_t(extra) + 1)
		return -1;
	for (int i = 1; i <= extra; ++i)
	{
		unsigned char const b = static_cast<unsigned char>(utf8char[i]);
		if ((b < 0x80) || (b > 0xbf))
			return -1;
		value = (value << 6) | (b & 0x3f);
	}
	// Overlong forms end up below the minimum: C0 80 decodes to 0, which is less than 0x80, and is
	// refused.
	if (value < minimum)
		return -1;

	if (uchar)
		*uchar = value;
	return extra + 1;
}

int uchar_from_utf8(char32_t *uchar, std::string_view utf8str) noexcept
{
	return uchar_from_utf8(uchar, utf8str.data(), utf8str.length());
}

int uchar_from_utf16(char32_t *uchar, char16_t const *utf16char, std::size_t count) noexcept
{
	if (!utf16char || !count)
		return 0;
	char16_t const first = utf16char[0];
	if ((first >= 0xd800) && (first <= 0xdbff))
	{
		if ((count < 2) || (utf16char[1] < 0xdc00) || (utf16char[1] > 0xdfff))
			return -1;
		// Each half carries ten bits: D83D DE00 gives (0x3d << 10) | 0x200 = 0xf600, and adding
		// 0x10000 yields U+1F600.
		if (uchar)
			*uchar = 0x10000 + ((char32_t(first & 0x3ff) << 10) | char32_t(utf16char[1] & 0x3ff));
		return 2;
	}
	if ((first >= 0xdc00) && (first <= 0xdfff))
		return -1;
	if (uchar)
		*uchar = first;
	return 1;
}

int uchar_from_utf16f(char32_t *uchar, char16_t const *utf16char, std::size_t count) noexcept
{
	if (!utf16char || !count)
		return 0;
	char16_t buf[2] = { flip(utf16char[0]), 0 };
	if (count > 1)
		buf[1] = flip(utf16char[1]);
	return uchar_from_utf16(uchar, buf, (count > 1) ? 2 : 1);
}

std::u32string ustr_from_utf8(std::string_view utf8str)
{
	std::u32string result;
	if (utf8str.empty())
		return result;
	// The byte count is an upper bound, because each pass consumes at least one byte and writes
	// one element; the final resize drops the rest.
	result.resize(utf8str.length());
	std::size_t out = 0;
	while (!utf8str.empty())
	{
		char32_t c;
		int const used = uchar_from_utf8(&c, utf8str);
		if (used > 0)
		{
			result[out++] = c;
			utf8str.remove_prefix(used);
		}
		else
		{
			// Skipping a single byte lets decoding resume at the next possible lead byte: E2 82 41
			// gives two U+FFFD and then 'A'.
			result[out++] = 0xfffd;
			utf8str.remove_prefix(1);
		}
	}
	result.resize(out);
	return result;
}

// The bytes are built in a local buffer and copied only once they are known to fit, so a failed
// call writes nothing. U+20AC takes the three-byte branch and becomes E2 82 AC.
int utf8_from_uchar(char *utf8string, std::size_t count, char32_t uchar) noexcept
{
	if (!uchar_isvalid(uchar))
		return -1;
	unsigned char buf[4];
	int n;
	if (uchar < 0x80)
	{
		buf[0] = uchar;
		n = 1;
	}
	else if (uchar < 0x800)
	{
		buf[0] = 0xc0 | (uchar >> 6);
		buf[1] = 0x80 | (uchar & 0x3f);
		n = 2;
	}
	else if (uchar < 0x10000)
	{
		buf[0] = 0xe0 | (uchar >> 12);
		buf[1] = 0x80 | ((uchar >> 6) & 0x3f);
		buf[2] = 0x80 | (uchar & 0x3f);
		n = 3;
	}
	else
	{
		buf[0] = 0xf0 | (uchar >> 18);
		buf[1] = 0x80 | ((uchar >> 12) & 0x3f);
		buf[2] = 0x80 | ((uchar >> 6) & 0x3f);
		buf[3] = 0x80 | (uchar & 0x3f);
		n = 4;
	}
	if (!utf8string || (count < std::size_t(n)))
		return -1;
	std::memcpy(utf8string, buf, n);
	return n;
}

std::string utf8_from_uchar(char32_t uchar)
{
	char buf[4];
	int const n = utf8_from_uchar(buf, sizeof(buf), uchar);
	if (n < 0)
		throw std::length_error("utf8_from_uchar: invalid code point");
	return std::string(buf, n);
}

int utf16_from_uchar(char16_t *utf16string, std::size_t count, char32_t uchar) noexcept
{
	if (!uchar_isvalid(uchar) || !utf16string)
		return -1;
	if (uchar < 0x10000)
	{
		if (count < 1)
			return -1;
		utf16string[0] = char16_t(uchar);
		return 1;
	}
	if (count < 2)
		return -1;
	utf16string[0] = char16_t(0xd800 | ((uchar - 0x10000) >> 10));
	// 0x10000 has its low ten bits clear, so they can be taken without the subtraction: U+1F600
	// becomes D83D DE00.
	utf16string[1] = char16_t(0xdc00 | (uchar & 0x3ff));
	return 2;
}

int utf16f_from_uchar(char16_t *utf16string, std::size_t count, char32_t uchar) noexcept
{
	char16_t buf[2];
	int const n = utf16_from_uchar(buf, 2, uchar);
	if ((n < 0) || !utf16string || (count < std::size_t(n)))
		return -1;
	for (int i = 0; i < n; ++i)
		utf16string[i] = flip(buf[i]);
	return n;
}

std::wstring wstring_from_utf8(std::string_view utf8string)
{
	static_assert(sizeof(wchar_t) == 4, "wide strings hold UTF-32 here");
	std::wstring result;
	result.reserve(utf8string.size());
	while (!utf8string.empty())
	{
		char32_t c;
		int used;
		if (!strict_decode(c, used, utf8string.data(), utf8string.size()))
			throw std::range_error("wstring_convert: from_bytes error");
		result.push_back(wchar_t(c));
		utf8string.remove_prefix(used);
	}
	return result;
}

std::string utf8_from_wstring(std::wstring_view string)
{
	std::string result;
	result.reserve(string.size());
	for (wchar_t const w : string)
	{
		char buf[4];
		int const n = utf8_from_uchar(buf, sizeof(buf), char32_t(w));
		if (n < 0)
			throw std::range_error("wstring_convert: to_bytes error");
		result.append(buf, n);
	}
	return result;
}

namespace {

std::string normalize(utf8proc_uint8_t const *s, utf8proc_ssize_t length, unicode_normalization_form form, bool fold_case, bool nul_terminated)
{
	int options;
	switch (form)
	{
	case unicode_normalization_form::C: options = UTF8PROC_STABLE | UTF8PROC_COMPOSE; break;
	case unicode_normalization_form::D: options = UTF8PROC_STABLE | UTF8PROC_DECOMPOSE; break;
	case unicode_normalization_form::KC: options = UTF8PROC_STABLE | UTF8PROC_COMPOSE | UTF8PROC_COMPAT; break;
	case unicode_normalization_form::KD: options = UTF8PROC_STABLE | UTF8PROC_DECOMPOSE | UTF8PROC_COMPAT; break;
	default: throw std::invalid_argument("normalize_unicode: unknown normalization form");
	}
	if (fold_case)
		options |= UTF8PROC_CASEFOLD;
	if (nul_terminated)
		options |= UTF8PROC_NULLTERM;

	utf8proc_uint8_t *buffer = nullptr;
	// utf8proc_map allocates the output with malloc and returns its length, or a negative code for
	// input such as malformed UTF-8. An error skips the assign and gives an empty string, just as
	// empty input does.
	utf8proc_ssize_t const size = utf8proc_map(s, nul_terminated ? 0 : length, &buffer, utf8proc_option_t(options));
	std::string result;
	if (size > 0 && buffer)
		result.assign(reinterpret_cast<char const *>(buffer), std::size_t(size));
	std::free(buffer);
	return result;
}

} // anonymous namespace

std::string normalize_unicode(char const *s, unicode_normalization_form normalization_form, bool fold_case)
{
	if (!s)
		s = "";
	return normalize(reinterpret_cast<utf8proc_uint8_t const *>(s), 0, normalization_form, fold_case, true);
}

std::string normalize_unicode(std::string_view s, unicode_normalization_form normalization_form, bool fold_case)
{
	// An empty view may have a null data pointer, so a real address is passed along with the
	// length of 0.
	static char const empty = 0;
	return normalize(reinterpret_cast<utf8proc_uint8_t const *>(s.empty() ? &empty : s.data()), utf8proc_ssize_t(s.size()), normalization_form, fold_case, false);
}

char32_t uchar_toupper(char32_t ch) noexcept
{
	// Values outside the Unicode range are returned as they came; beyond 0x7fffffff they would
	// turn negative in utf8proc_int32_t.
	if (ch > 0x10ffff)
		return ch;
	return char32_t(utf8proc_toupper(utf8proc_int32_t(ch)));
}

char32_t uchar_tolower(char32_t ch) noexcept
{
	if (ch > 0x10ffff)
		return ch;
	return char32_t(utf8proc_tolower(utf8proc_int32_t(ch)));
}

char const *utf8_previous_char(char const *utf8string) noexcept
{
	// Continuation bytes have the form 10xxxxxx, so from just past E2 82 AC the loop steps over AC
	// and 82 and stops on E2. It has no lower limit of its own.
	do
		--utf8string;
	while ((static_cast<unsigned char>(*utf8string) & 0xc0) == 0x80);
	return utf8string;
}

bool utf8_is_valid_string(char const *utf8string) noexcept
{
	if (!utf8string)
		return false;
	std::size_t remaining = std::strlen(utf8string);
	while (remaining)
	{
		char32_t c;
		int const used = uchar_from_utf8(&c, utf8string, remaining);
		if ((used <= 0) || !uchar_isvalid(c))
			return false;
		utf8string += used;
		remaining -= used;
	}
	return true;
}
