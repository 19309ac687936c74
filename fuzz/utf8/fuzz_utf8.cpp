// Every UTF-8 and UTF-16 decoder over arbitrary bytes; the strict wide
// conversion's range error is an expected answer.
#include "util/text/unicode.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	// an exactly sized copy, so any overread is caught
	std::vector<char> bytes(data, data + size);
	char const *const s = bytes.data();

	for (std::size_t pos = 0; pos < size; )
	{
		char32_t c;
		int const n = uchar_from_utf8(&c, s + pos, size - pos);
		if ((n > 0) && uchar_isvalid(c))
		{
			char buf[4];
			if (utf8_from_uchar(buf, sizeof(buf), c) != n)
				std::abort(); // valid characters round-trip in the same length
		}
		pos += (n > 0) ? std::size_t(n) : 1;
	}

	std::vector<char16_t> units(size / 2);
	if (!units.empty())
		std::memcpy(units.data(), data, units.size() * 2);
	for (std::size_t pos = 0; pos < units.size(); )
	{
		char32_t c;
		int const n = uchar_from_utf16(&c, units.data() + pos, units.size() - pos);
		int const f = uchar_from_utf16f(&c, units.data() + pos, units.size() - pos);
		(void)f;
		pos += (n > 0) ? std::size_t(n) : 1;
	}

	std::u32string const u = ustr_from_utf8(std::string_view(s, size));
	if (u.size() > size)
		std::abort();

	std::string const text(s, size); // NUL-terminated for the C-string forms
	bool const valid = utf8_is_valid_string(text.c_str());
	normalize_unicode(text.c_str(), unicode_normalization_form::C);
	normalize_unicode(std::string_view(s, size), unicode_normalization_form::KD, true);

	try
	{
		std::wstring const w = wstring_from_utf8(std::string_view(s, size));
		if (utf8_from_wstring(w) != text)
			std::abort(); // strict conversion round-trips
		if (!valid && (std::strlen(text.c_str()) == size))
			std::abort(); // accepted text without NULs is valid
	}
	catch (std::range_error const &)
	{
	}
	return 0;
}
