// Checksum values with their hex text forms, and the creators that compute them.
#ifndef KIRO_UTIL_HASH_VALUES_H
#define KIRO_UTIL_HASH_VALUES_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace util {

// Converts implicitly to and from std::uint32_t, so it can stand where a plain number is used. A
// default value is 0, which is also a possible checksum, so presence has to be tracked elsewhere.
struct crc32_t
{
	std::uint32_t m_raw = 0;

	constexpr crc32_t() = default;
	constexpr crc32_t(std::uint32_t raw) : m_raw(raw) {}
	constexpr operator std::uint32_t() const { return m_raw; }
	constexpr bool operator==(crc32_t const &rhs) const { return m_raw == rhs.m_raw; }

	// Needs 8 hex digits at the start of the text; what follows is ignored.
	bool from_string(std::string_view text);
	// Always eight lower-case digits, with leading zeros.
	std::string as_string() const;
};

struct crc16_t
{
	std::uint16_t m_raw = 0;
	static const crc16_t null;

	constexpr crc16_t() = default;
	constexpr crc16_t(std::uint16_t raw) : m_raw(raw) {}
	constexpr operator std::uint16_t() const { return m_raw; }
	constexpr bool operator==(crc16_t const &rhs) const { return m_raw == rhs.m_raw; }
	// Needs 4 hex digits at the start and ignores what follows; on failure the old value is lost.
	bool from_string(std::string_view text);
	std::string as_string() const;
};

struct sum16_t
{
	std::uint16_t m_raw = 0;

	constexpr sum16_t() = default;
	constexpr sum16_t(std::uint16_t raw) : m_raw(raw) {}
	constexpr operator std::uint16_t() const { return m_raw; }
	constexpr bool operator==(sum16_t const &rhs) const { return m_raw == rhs.m_raw; }
	bool from_string(std::string_view text);
	std::string as_string() const;
};

// Holds the digest in the order its bytes are printed, so the text form has 40 digits and needs no
// byte swapping.
struct sha1_t
{
	std::array<std::uint8_t, 20> m_raw{};

	bool operator==(sha1_t const &rhs) const { return m_raw == rhs.m_raw; }
	bool from_string(std::string_view text);
	std::string as_string() const;
};

// Same text rules as sha1_t, with 32 digits.
struct md5_t
{
	std::array<std::uint8_t, 16> m_raw{};

	bool operator==(md5_t const &rhs) const { return m_raw == rhs.m_raw; }
	bool from_string(std::string_view text);
	std::string as_string() const;
};

// Standard CRC-32 (IEEE 802.3, as zlib computes it) through the kit.
class crc32_creator
{
public:
	void reset() { m_accum = 0; }
	void append(const void *data, std::size_t length);
	// Leaves the state alone, so it can be called midway and appending can go on.
	crc32_t finish() const { return crc32_t(m_accum); }
	static crc32_t simple(const void *data, std::size_t length)
	{
		crc32_creator c;
		c.append(data, length);
		return c.finish();
	}

private:
	std::uint32_t m_accum = 0;
};

// SHA-1 of FIPS 180-4.
class sha1_creator
{
public:
	sha1_creator() { reset(); }
	void reset();
	void append(const void *data, std::size_t length);
	// Feeds the padding into the running state, so call reset before hashing anything else or
	// asking again.
	sha1_t finish();
	static sha1_t simple(const void *data, std::size_t length)
	{
		sha1_creator c;
		c.append(data, length);
		return c.finish();
	}

private:
	// Takes exactly 64 bytes, from m_buffer or directly from the caller's data.
	void block(const std::uint8_t *data);

	std::uint32_t m_state[5];
	// Message length so far in bits; its byte count modulo 64 is the fill of m_buffer.
	std::uint64_t m_bits;
	// Left uninitialised by reset, since only the bytes counted by m_bits are meaningful.
	std::uint8_t m_buffer[64];
};

// CRC-16 of polynomial 0x1021, most significant bit first (CCITT, start 0xffff).
class crc16_creator
{
public:
	// The start value is not 0, so a CRC of no data is 0xffff.
	void reset() { m_accum = 0xffff; }
	void append(const void *data, std::size_t length);
	crc16_t finish() const { return crc16_t(m_accum); }

private:
	std::uint16_t m_accum = 0xffff;
};

// Byte sum modulo 65536.
class sum16_creator
{
public:
	void reset() { m_accum = 0; }
	void append(const void *data, std::size_t length);
	sum16_t finish() const { return sum16_t(m_accum); }

private:
	std::uint16_t m_accum = 0;
};

} // namespace util

#endif
