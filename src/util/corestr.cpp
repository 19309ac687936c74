#include "util/corestr.h"

#include "host/kit/encoding_crc32.h"

#include <algorithm>
#include <vector>

namespace {

constexpr unsigned char fold_lower(unsigned char c) noexcept
{
	return ((c >= 'A') && (c <= 'Z')) ? (c | 0x20) : c;
}

constexpr char fold_upper(char c) noexcept
{
	return ((c >= 'a') && (c <= 'z')) ? char(c & ~0x20) : c;
}

} // anonymous namespace

int core_stricmp(char const *s1, char const *s2) noexcept
{
	auto const *a = reinterpret_cast<unsigned char const *>(s1);
	auto const *b = reinterpret_cast<unsigned char const *>(s2);
	while (true)
	{
		int const ca = fold_lower(*a), cb = fold_lower(*b);
		if (!ca || (ca != cb))
			return ca - cb;
		++a;
		++b;
	}
}

int core_stricmp(std::string_view s1, std::string_view s2) noexcept
{
	std::size_t const n = std::min(s1.size(), s2.size());
	for (std::size_t i = 0; i < n; ++i)
	{
		int const ca = fold_lower(s1[i]), cb = fold_lower(s2[i]);
		if (ca != cb)
			return ca - cb;
	}
	int const ca = (n < s1.size()) ? fold_lower(s1[n]) : 0;
	int const cb = (n < s2.size()) ? fold_lower(s2[n]) : 0;
	return ca - cb;
}

int core_strnicmp(char const *s1, char const *s2, std::size_t n) noexcept
{
	auto const *a = reinterpret_cast<unsigned char const *>(s1);
	auto const *b = reinterpret_cast<unsigned char const *>(s2);
	for (std::size_t i = 0; i < n; ++i)
	{
		int const ca = fold_lower(a[i]), cb = fold_lower(b[i]);
		if (!ca || (ca != cb))
			return ca - cb;
	}
	return 0;
}

int core_strwildcmp(char const *sp1, char const *sp2) noexcept
{
	char s1[17], s2[17];
	auto const prepare = [](char *dst, char const *src) {
		std::size_t len = 0;
		if (!src || !*src)
		{
			dst[len++] = '*';
		}
		else
		{
			while ((len < 16) && src[len])
			{
				dst[len] = src[len];
				++len;
			}
		}
		dst[len] = 0;
		// everything from the first "*" on matches anything
		for (std::size_t i = 0; i < len; ++i)
		{
			if (dst[i] == '*')
			{
				for (std::size_t j = i; j < 16; ++j)
					dst[j] = '?';
				dst[16] = 0;
				len = 16;
				break;
			}
		}
		while (len < 16)
			dst[len++] = ' ';
		dst[16] = 0;
	};
	prepare(s1, sp1);
	prepare(s2, sp2);
	for (int i = 0; i < 16; ++i)
	{
		if ((s1[i] == '?') && (s2[i] != '?'))
			s1[i] = s2[i];
		else if (s2[i] == '?')
			s2[i] = s1[i];
	}
	return core_stricmp(s1, s2);
}

bool core_iswildstr(char const *sp) noexcept
{
	if (!sp)
		return false;
	for ( ; *sp; ++sp)
		if ((*sp == '*') || (*sp == '?'))
			return true;
	return false;
}

void strdelchr(std::string &str, char chr)
{
	str.erase(std::remove(str.begin(), str.end(), chr), str.end());
}

void strreplacechr(std::string &str, char search, char replace)
{
	std::replace(str.begin(), str.end(), search, replace);
}

std::string_view strtrimspace(std::string_view str) noexcept
{
	std::size_t start = 0;
	while ((start < str.size()) && util::is_space(str[start]))
		++start;
	std::size_t end = str.size();
	while ((end > start) && util::is_space(str[end - 1]))
		--end;
	return (start == end) ? std::string_view() : str.substr(start, end - start);
}

std::string_view strtrimrightspace(std::string_view str) noexcept
{
	std::size_t end = str.size();
	while (end && util::is_space(str[end - 1]))
		--end;
	return end ? str.substr(0, end) : std::string_view();
}

std::string util::shorten_middle(std::string_view name, std::size_t size)
{
	if (name.size() <= size)
		return std::string(name);
	// a byte that continues a UTF-8 character is no place to cut
	auto continues = [] (char c) { return (std::uint8_t(c) & 0xc0) == 0x80; };
	constexpr std::string_view ELLIPSIS = "\xe2\x80\xa6"; // "…"
	if (size < ELLIPSIS.size() + 4)
	{
		std::size_t cut = size;
		while (cut && continues(name[cut]))
			--cut;
		return std::string(name.substr(0, cut));
	}
	// the end holds the extension: a third of the room, the start the rest
	const std::size_t room = size - ELLIPSIS.size();
	std::size_t tail = name.size() - room / 3;
	while (tail < name.size() && continues(name[tail]))
		++tail;
	std::size_t head = room - (name.size() - tail);
	while (head && continues(name[head]))
		--head;
	return std::string(name.substr(0, head)).append(ELLIPSIS).append(name.substr(tail));
}

std::string strmakeupper(std::string_view str)
{
	std::string result(str);
	for (char &c : result)
		c = fold_upper(c);
	return result;
}

std::string strmakelower(std::string_view str)
{
	std::string result(str);
	for (char &c : result)
		c = char(fold_lower(c));
	return result;
}

int strreplace(std::string &str, std::string const &search, std::string const &replace)
{
	if (search.empty())
		return 0;
	int count = 0;
	std::size_t pos = str.find(search);
	while (pos != std::string::npos)
	{
		str.replace(pos, search.size(), replace);
		++count;
		pos += replace.size();
		if (pos > str.size())
			break;
		pos = str.find(search, pos);
	}
	return count;
}

namespace util {

double edit_distance(std::u32string_view lhs, std::u32string_view rhs)
{
	std::u32string_view const &s = (lhs.size() < rhs.size()) ? lhs : rhs;
	std::u32string_view const &l = (lhs.size() < rhs.size()) ? rhs : lhs;
	if (s.empty())
		return 1.0;

	std::size_t const window = std::max<std::size_t>(l.size() / 2, 1);
	std::vector<bool> matched_l(l.size(), false);
	std::vector<std::size_t> s_order;
	s_order.reserve(s.size());
	std::size_t matches = 0;
	for (std::size_t j = 0; j < s.size(); ++j)
	{
		std::size_t const from = (j + 1 > window) ? (j + 1 - window) : 0;
		std::size_t const to = std::min(l.size(), j + window);
		for (std::size_t k = from; k < to; ++k)
		{
			if (!matched_l[k] && (l[k] == s[j]))
			{
				matched_l[k] = true;
				s_order.push_back(j);
				++matches;
				break;
			}
		}
	}
	if (!matches)
		return 1.0;

	std::size_t differ = 0;
	std::size_t si = 0;
	for (std::size_t k = 0; k < l.size(); ++k)
	{
		if (matched_l[k])
		{
			if (s[s_order[si]] != l[k])
				++differ;
			++si;
		}
	}
	double const c = double(matches);
	double const t = double(differ) / 2.0;
	double const jaro = ((c / double(lhs.size()) + c / double(rhs.size())) + (c - t) / c) / 3.0;

	std::size_t prefix = 0;
	std::size_t const limit = std::min<std::size_t>(4, s.size());
	while ((prefix < limit) && (lhs[prefix] == rhs[prefix]))
		++prefix;

	if (jaro < 0.7)
		return 1.0 - jaro;
	return 1.0 - (jaro + (0.1 * double(prefix)) * (1.0 - jaro));
}

} // namespace util

int bcd_adjust(int value) noexcept
{
	if ((value & 0x0f) >= 0x0a)
		value += 0x06;
	if ((value & 0xf0) >= 0xa0)
		value += 0x60;
	return value;
}

uint32_t dec_2_bcd(uint32_t a) noexcept
{
	uint32_t result = 0;
	int shift = 0;
	while (a && (shift < 32))
	{
		result |= (a % 10) << shift;
		a /= 10;
		shift += 4;
	}
	return result;
}

uint32_t bcd_2_dec(uint32_t a) noexcept
{
	uint32_t result = 0;
	uint32_t scale = 1;
	while (a)
	{
		result += (a & 0x0f) * scale;
		a >>= 4;
		scale *= 10;
	}
	return result;
}

uint32_t core_crc32(uint32_t crc, uint8_t const *buf, uint32_t len) noexcept
{
	return encoding_crc32(crc, buf, len);
}
