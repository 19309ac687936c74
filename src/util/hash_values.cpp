/*
 * Converts checksum values to and from hex text and computes CRC-32, SHA-1, CRC-16 and a 16-bit
 * byte sum. Integer values share one pair of text helpers and byte arrays another, so the
 * from_string and as_string members are thin wrappers. The creators keep their running state
 * between append calls, so data may arrive in pieces of any size.
 */
#include "util/hash_values.h"

#include "host/kit/encoding_crc32.h"

#include <algorithm>
#include <cstring>

namespace util {

namespace {

int hex_digit(char c)
{
	if (c >= '0' && c <= '9')
		return c - '0';
	if (c >= 'a' && c <= 'f')
		return c - 'a' + 10;
	if (c >= 'A' && c <= 'F')
		return c - 'A' + 10;
	return -1;
}

// Reads exactly the given number of leading digits, most significant first. Short text leaves 0; a
// bad digit leaves the digits before it, so "12x4" read as four digits fails with 0x12 in value.
template <typename T>
bool number_from_string(T &value, std::string_view text, unsigned digits)
{
	value = 0;
	if (text.size() < digits)
		return false;
	for (unsigned i = 0; i < digits; ++i)
	{
		int const d = hex_digit(text[i]);
		if (d < 0)
			return false;
		value = T((value << 4) | T(d));
	}
	return true;
}

template <std::size_t N>
bool bytes_from_string(std::array<std::uint8_t, N> &value, std::string_view text)
{
	value.fill(0);
	if (text.size() < N * 2)
		return false;
	for (std::size_t i = 0; i < N; ++i)
	{
		int const hi = hex_digit(text[i * 2]);
		if (hi < 0)
			return false;
		int const lo = hex_digit(text[i * 2 + 1]);
		if (lo < 0)
		{
			// Keeps the half byte already read: a pair "5x" stores 0x50 before failing.
			value[i] = std::uint8_t(hi << 4);
			return false;
		}
		value[i] = std::uint8_t((hi << 4) | lo);
	}
	return true;
}

std::string hex_number(std::uint32_t value, unsigned digits)
{
	static char const hex[] = "0123456789abcdef";
	std::string out(digits, '0');
	// Fills from the right, so leading zeros stay: 0x1a with 4 digits gives "001a". Higher digits
	// that do not fit are dropped.
	for (unsigned i = digits; i-- > 0; value >>= 4)
		out[i] = hex[value & 15];
	return out;
}

template <std::size_t N>
std::string hex_bytes(std::array<std::uint8_t, N> const &value)
{
	static char const hex[] = "0123456789abcdef";
	std::string out(N * 2, '0');
	for (std::size_t i = 0; i < N; ++i)
	{
		out[i * 2] = hex[value[i] >> 4];
		out[i * 2 + 1] = hex[value[i] & 15];
	}
	return out;
}

// n must be 1 to 31, since a shift by 32 is undefined; the calls here use 1, 5 and 30.
constexpr std::uint32_t rol(std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

} // anonymous namespace

// Defined outside the struct because crc16_t is still incomplete at the member's declaration. Its
// value is 0.
const crc16_t crc16_t::null;

bool crc32_t::from_string(std::string_view text) { return number_from_string(m_raw, text, 8); }
std::string crc32_t::as_string() const { return hex_number(m_raw, 8); }
bool crc16_t::from_string(std::string_view text) { return number_from_string(m_raw, text, 4); }
std::string crc16_t::as_string() const { return hex_number(m_raw, 4); }
bool sum16_t::from_string(std::string_view text) { return number_from_string(m_raw, text, 4); }
std::string sum16_t::as_string() const { return hex_number(m_raw, 4); }
bool sha1_t::from_string(std::string_view text) { return bytes_from_string(m_raw, text); }
std::string sha1_t::as_string() const { return hex_bytes(m_raw); }
bool md5_t::from_string(std::string_view text) { return bytes_from_string(m_raw, text); }
std::string md5_t::as_string() const { return hex_bytes(m_raw); }

void crc32_creator::append(const void *data, std::size_t length)
{
	if (length)
		m_accum = encoding_crc32(m_accum, static_cast<std::uint8_t const *>(data), length);
}

void sha1_creator::reset()
{
	m_state[0] = 0x67452301;
	m_state[1] = 0xefcdab89;
	m_state[2] = 0x98badcfe;
	m_state[3] = 0x10325476;
	m_state[4] = 0xc3d2e1f0;
	m_bits = 0;
}

// Mixes one 64-byte block into m_state. The bytes are joined into big-endian words by shifts,
// which works on any host byte order and needs no alignment.
void sha1_creator::block(const std::uint8_t *data)
{
	std::uint32_t w[80];
	for (int i = 0; i < 16; ++i)
		w[i] = (std::uint32_t(data[i * 4]) << 24) | (std::uint32_t(data[i * 4 + 1]) << 16)
				| (std::uint32_t(data[i * 4 + 2]) << 8) | std::uint32_t(data[i * 4 + 3]);
	for (int i = 16; i < 80; ++i)
		w[i] = rol(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
	std::uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3], e = m_state[4];
	for (int i = 0; i < 80; ++i)
	{
		std::uint32_t f, k;
		if (i < 20)
			f = (b & c) | (~b & d), k = 0x5a827999;
		else if (i < 40)
			f = b ^ c ^ d, k = 0x6ed9eba1;
		else if (i < 60)
			f = (b & c) | (b & d) | (c & d), k = 0x8f1bbcdc;
		else
			f = b ^ c ^ d, k = 0xca62c1d6;
		std::uint32_t const t = rol(a, 5) + f + e + k + w[i];
		e = d;
		d = c;
		c = rol(b, 30);
		b = a;
		a = t;
	}
	m_state[0] += a;
	m_state[1] += b;
	m_state[2] += c;
	m_state[3] += d;
	m_state[4] += e;
}

// Completes a partly filled buffer first, then hashes whole blocks straight from the caller's data
// and keeps the rest. After 70 bytes, 6 are waiting; 60 more bring 58 to finish that block and
// leave 2.
void sha1_creator::append(const void *data, std::size_t length)
{
	auto const *p = static_cast<std::uint8_t const *>(data);
	// The bit count also tells how many bytes wait in m_buffer, so no separate fill counter is
	// needed.
	std::size_t used = (m_bits >> 3) & 63;
	m_bits += std::uint64_t(length) << 3;
	if (used)
	{
		std::size_t const take = std::min<std::size_t>(64 - used, length);
		std::memcpy(m_buffer + used, p, take);
		p += take;
		length -= take;
		if (used + take < 64)
			return;
		block(m_buffer);
	}
	for (; length >= 64; p += 64, length -= 64)
		block(p);
	if (length)
		std::memcpy(m_buffer, p, length);
}

sha1_t sha1_creator::finish()
{
	// Saved first, because appending the padding advances m_bits and the length must cover the
	// message alone.
	std::uint64_t const bits = m_bits;
	std::uint8_t pad[72] = { 0x80 };
	std::size_t const used = (bits >> 3) & 63;
	// Pads to 56 modulo 64 so that the 8 length bytes end a block exactly. With 3 bytes waiting it
	// adds 53, with 60 it adds 60; the longest case is 64, at 56 waiting, which fits pad.
	std::size_t const padlen = (used < 56) ? (56 - used) : (120 - used);
	append(pad, padlen);
	std::uint8_t count[8];
	for (int i = 0; i < 8; ++i)
		count[i] = std::uint8_t(bits >> (56 - i * 8));
	append(count, 8);
	sha1_t result;
	for (int i = 0; i < 5; ++i)
		for (int j = 0; j < 4; ++j)
			result.m_raw[i * 4 + j] = std::uint8_t(m_state[i] >> (24 - j * 8));
	return result;
}

namespace {

struct crc16_table
{
	// Entry i is the remainder left by a top byte of i after eight shifts; entry 1 is 0x1021.
	std::uint16_t v[256];
	constexpr crc16_table() : v()
	{
		for (unsigned i = 0; i < 256; ++i)
		{
			std::uint16_t c = std::uint16_t(i << 8);
			for (int b = 0; b < 8; ++b)
				c = std::uint16_t((c & 0x8000) ? ((c << 1) ^ 0x1021) : (c << 1));
			v[i] = c;
		}
	}
};
constexpr crc16_table s_crc16;

} // anonymous namespace

void crc16_creator::append(const void *data, std::size_t length)
{
	auto const *p = static_cast<std::uint8_t const *>(data);
	std::uint16_t crc = m_accum;
	// The top byte of the register, combined with the data byte, picks the entry. From 0xffff a
	// zero byte uses entry 255, 0x1ef0, and gives 0x1ef0 ^ 0xff00 = 0xe1f0.
	for (std::size_t i = 0; i < length; ++i)
		crc = std::uint16_t(s_crc16.v[p[i] ^ (crc >> 8)] ^ (crc << 8));
	m_accum = crc;
}

void sum16_creator::append(const void *data, std::size_t length)
{
	auto const *p = static_cast<std::uint8_t const *>(data);
	std::uint16_t sum = m_accum;
	for (std::size_t i = 0; i < length; ++i)
		sum = std::uint16_t(sum + p[i]);
	m_accum = sum;
}

} // namespace util
