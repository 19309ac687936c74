/*
 * Reads and writes fuse maps as JEDEC text and as a packed binary form, with jed_data as the
 * common result. Reading text takes two passes: jed_parse scans from STX to ETX to sum the bytes
 * and locate the fields, then seeks back, loads them and hands them to parse_fields. The writers
 * return the size they need, so a caller can measure with a null buffer first and then write. The
 * fuse count is capped at JED_MAX_FUSES throughout, which keeps accesses inside fusemap.
 */
#include "util/jedparse.h"

#include "util/text/strformat.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

constexpr char STX = 0x02;
constexpr char ETX = 0x03;

bool is_blank(char c) noexcept
{
	return c == '\n' || c == '\r' || c == ' ';
}

// Upper case only, which upper_hex_value relies on.
bool is_hex(char c) noexcept
{
	return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

unsigned upper_hex_value(char c) noexcept
{
	return (c <= '9') ? unsigned(c - '0') : unsigned(c - 'A' + 10);
}

// False both on a read error and at the end of the data.
bool read_byte(util::random_read &src, char &c) noexcept
{
	std::size_t actual = 0;
	return !src.read(&c, 1, actual) && actual == 1;
}

// a decimal number, saturated so a long one cannot wrap into range
std::uint64_t decimal(const char *&p, const char *end) noexcept
{
	while (p < end && is_blank(*p))
		p++;
	// The cap is one past the largest valid count, so callers can still tell too large from just
	// full: "99999" gives 65537, and further digits keep it there.
	std::uint64_t value = 0;
	for ( ; p < end && *p >= '0' && *p <= '9'; p++)
		value = std::min<std::uint64_t>(value * 10 + unsigned(*p - '0'), std::uint64_t(JED_MAX_FUSES) + 1);
	return value;
}

// numfuses is a public member that a caller may set beyond the array, so readers of the map go
// through this limit.
std::uint32_t stored_fuses(const jed_data &data) noexcept
{
	return std::min(data.numfuses, JED_MAX_FUSES);
}

// The fields between the design header (up to the first "*") and the ETX.
int parse_fields(const char *p, const char *end, jed_data &result) noexcept
{
	std::uint32_t checksum = 0;
	std::uint64_t qf = 0;
	for (;;)
	{
		while (p < end && is_blank(*p))
			p++;
		if (p >= end)
			break;
		// A field runs up to its "*"; text left without one makes the whole input invalid.
		const char *const close = static_cast<const char *>(std::memchr(p, '*', std::size_t(end - p)));
		if (!close)
			return JEDERR_INVALID_DATA;

		switch (*p)
		{
		case 'C':
			// Needs at least four hex digits; with more, the mask keeps the last four. A value of
			// 0 turns the check off.
			if (close - p > 4 && is_hex(p[1]) && is_hex(p[2]) && is_hex(p[3]) && is_hex(p[4]))
			{
				checksum = 0;
				for (const char *q = p + 1; q < close && is_hex(*q); q++)
					checksum = ((checksum << 4) | upper_hex_value(*q)) & 0xffff;
			}
			break;

		case 'F':
			// Sets the entire map, so it also overwrites fuses from L fields that came before it.
			// Anything but a 0 after the F means all ones.
			std::memset(result.fusemap, (p + 1 < close && p[1] == '0') ? 0x00 : 0xff, sizeof(result.fusemap));
			break;

		case 'L':
		{
			const char *q = p + 1;
			// The number ends at the first character that is not a digit, so a blank must part it
			// from the fuse states: "L00032 01" clears fuse 32 and sets fuse 33.
			std::uint64_t fuse = decimal(q, close);
			for ( ; q < close; q++)
			{
				if (*q != '0' && *q != '1')
					continue;
				// the map holds no more; a larger device is not ours to cut
				if (fuse >= JED_MAX_FUSES)
					return JEDERR_INVALID_DATA;
				jed_set_fuse(result, std::uint32_t(fuse), *q == '1');
				fuse++;
				// Without a QF field the highest fuse listed gives the count.
				result.numfuses = std::max(result.numfuses, std::uint32_t(fuse));
			}
			break;
		}

		case 'Q':
			if (p + 1 < close && p[1] == 'F')
			{
				const char *q = p + 2;
				qf = decimal(q, close);
				if (qf > JED_MAX_FUSES)
					return JEDERR_INVALID_DATA;
			}
			break;

		default:
			break;
		}
		p = close + 1;
	}

	// A nonzero QF count replaces the one found from the L fields, even when it is smaller.
	if (qf)
		result.numfuses = std::uint32_t(qf);
	// Clears what lies past the count, such as ones left by an F1 default. With 10 fuses, byte 1
	// is masked with 3 and clearing starts at byte 2; with 65536 the cleared length is 0.
	std::uint32_t clear_from = result.numfuses / 8;
	if (result.numfuses % 8)
		result.fusemap[clear_from++] &= std::uint8_t((1U << (result.numfuses % 8)) - 1);
	std::memset(result.fusemap + clear_from, 0, sizeof(result.fusemap) - clear_from);

	// Tested last, since the sum depends on the final count and the defaults. On a mismatch the
	// result still holds the parsed fuses.
	if (checksum && checksum != jed_fuse_checksum(result))
		return JEDERR_BAD_FUSE_SUM;
	return JEDERR_NONE;
}

// Appends pieces while they fit, counting every one.
class text_writer
{
public:
	text_writer(char *buffer, std::size_t length) : m_buffer(buffer), m_length(length) { }

	void piece(const std::string &text) noexcept
	{
		if (m_used + text.size() <= m_length)
		{
			std::memcpy(m_buffer + m_used, text.data(), text.size());
			m_used += text.size();
		}
		m_needed += text.size();
	}

	std::size_t used() const noexcept { return m_used; }
	std::size_t needed() const noexcept { return m_needed; }
	const char *buffer() const noexcept { return m_buffer; }

private:
	char *m_buffer;
	std::size_t m_length;
	std::size_t m_used = 0;
	std::size_t m_needed = 0;
};

} // anonymous namespace

std::uint16_t jed_fuse_checksum(const jed_data &data) noexcept
{
	const std::uint32_t fuses = stored_fuses(data);
	std::uint16_t sum = 0;
	for (std::uint32_t byte = 0; byte < fuses / 8; byte++)
		sum = std::uint16_t(sum + data.fusemap[byte]);
	if (fuses % 8)
		sum = std::uint16_t(sum + (data.fusemap[fuses / 8] & ((1U << (fuses % 8)) - 1)));
	return sum;
}

// Clears the result before reading, so an early failure leaves an empty map. The transmission
// checksum is tested before the fields are looked at, so its error is reported ahead of theirs.
int jed_parse(util::random_read &src, jed_data &result) noexcept
{
	result.numfuses = 0;
	std::memset(result.fusemap, 0, sizeof(result.fusemap));

	char c;
	// Skips whatever precedes the STX; input without one is invalid.
	do
	{
		if (!read_byte(src, c))
			return JEDERR_INVALID_DATA;
	}
	while (c != STX);

	// the fields start after the design header, closed by the first "*"
	std::uint16_t computed = STX;
	std::uint64_t fields_start = 0;
	bool have_fields = false;
	std::uint64_t etx_position = 0;
	for (;;)
	{
		if (!read_byte(src, c))
			return JEDERR_INVALID_DATA;
		// Sums seven bits of each character from the STX up to and including the ETX, modulo
		// 65536.
		computed = std::uint16_t(computed + (c & 0x7f));
		if (c == '*' && !have_fields)
		{
			// The position is already past the "*", which makes it the first byte of the fields.
			if (src.tell(fields_start))
				return JEDERR_INVALID_DATA;
			have_fields = true;
		}
		if (c == ETX)
		{
			if (src.tell(etx_position))
				return JEDERR_INVALID_DATA;
			// tell points past the ETX; stepping back keeps the ETX out of the field buffer.
			etx_position--;
			break;
		}
	}

	// "0000", or anything but four hexadecimal digits, checks nothing
	char sum[4];
	std::size_t actual = 0;
	if (!src.read(sum, sizeof(sum), actual) && actual == sizeof(sum)
			&& std::all_of(sum, sum + 4, is_hex))
	{
		std::uint16_t expected = 0;
		for (char digit : sum)
			expected = std::uint16_t((expected << 4) | upper_hex_value(digit));
		if (expected && expected != computed)
			return JEDERR_BAD_XMIT_SUM;
	}

	if (!have_fields)
		return JEDERR_INVALID_DATA;

	// every byte was read once already, so the buffer is no larger than the file
	std::vector<char> fields;
	try
	{
		// Resizing can throw, which must not leave a noexcept function, so running out of memory
		// is reported as invalid data.
		fields.resize(std::size_t(etx_position - fields_start));
	}
	catch (const std::bad_alloc &)
	{
		return JEDERR_INVALID_DATA;
	}
	if (src.seek(std::int64_t(fields_start), SEEK_SET))
		return JEDERR_INVALID_DATA;
	if (!fields.empty() && (src.read(fields.data(), fields.size(), actual) || actual != fields.size()))
		return JEDERR_INVALID_DATA;

	return parse_fields(fields.data(), fields.data() + fields.size(), result);
}

// The text is complete only if the returned length is no more than the buffer's length; no
// terminating null is added. Returns 0 when building a piece throws.
std::size_t jed_output(const jed_data &data, void *result, std::size_t length) noexcept
{
	const std::uint32_t fuses = stored_fuses(data);
	// A null buffer gets length 0, so nothing is copied while the pieces are still counted.
	text_writer out(static_cast<char *>(result), result ? length : 0);
	try
	{
		out.piece(std::string(1, STX) + "JEDEC file generated by plavik*\n");
		out.piece(util::string_format("QF%d*\n", fuses));

		std::uint32_t ones = 0, zeros = 0;
		for (std::uint32_t byte = 0; byte < fuses / 8; byte++)
		{
			if (data.fusemap[byte] == 0xff)
				ones++;
			else if (data.fusemap[byte] == 0x00)
				zeros++;
		}
		// Takes the state that fills more whole bytes as the default, so more groups can be left
		// out below; a tie gives 0.
		const bool defstate = ones > zeros;
		const std::uint8_t defbyte = defstate ? 0xff : 0x00;
		out.piece(util::string_format("F%d*\n", defstate ? 1 : 0));

		for (std::uint32_t group = 0; group < fuses; group += 32)
		{
			const std::uint8_t *const bytes = data.fusemap + group / 8;
			// A group of 32 fuses that matches the default needs no line, because the F field
			// already sets it on reading.
			if (bytes[0] == defbyte && bytes[1] == defbyte && bytes[2] == defbyte && bytes[3] == defbyte)
				continue;
			std::string line = util::string_format("L%05d ", group);
			// The last line is shorter when the count is no multiple of 32: with 40 fuses, the
			// group at 32 lists 8.
			for (std::uint32_t fuse = group; fuse < group + 32 && fuse < fuses; fuse++)
				line += jed_get_fuse(data, fuse) ? '1' : '0';
			line += "*\n";
			out.piece(line);
		}

		out.piece(util::string_format("C%04X*\n", jed_fuse_checksum(data)));

		// over what the buffer holds; with no buffer nothing is summed
		std::uint16_t checksum = ETX;
		for (std::size_t i = 0; i < out.used(); i++)
			checksum = std::uint16_t(checksum + (out.buffer()[i] & 0x7f));
		out.piece(std::string(1, ETX) + util::string_format("%04X", checksum));
	}
	catch (...)
	{
		return 0;
	}
	return out.needed();
}

int jedbin_parse(util::read_stream &src, jed_data &result) noexcept
{
	result.numfuses = 0;
	std::memset(result.fusemap, 0, sizeof(result.fusemap));

	// A read may deliver less than asked, so this goes on until the length is reached; an error or
	// a read of no bytes fails.
	const auto read_full = [&src] (void *buffer, std::size_t length)
	{
		std::size_t total = 0;
		while (total < length)
		{
			std::size_t actual = 0;
			if (src.read(static_cast<std::uint8_t *>(buffer) + total, length - total, actual) || !actual)
				return false;
			total += actual;
		}
		return true;
	};

	std::uint8_t header[4];
	if (!read_full(header, sizeof(header)))
		return JEDERR_INVALID_DATA;
	// Big-endian: the bytes 00 00 00 0a mean 10 fuses, which take (10 + 7) / 8 = 2 bytes.
	const std::uint32_t fuses = (std::uint32_t(header[0]) << 24) | (std::uint32_t(header[1]) << 16) | (std::uint32_t(header[2]) << 8) | header[3];
	if (fuses == 0 || fuses > JED_MAX_FUSES)
		return JEDERR_INVALID_DATA;
	if (!read_full(result.fusemap, (fuses + 7) / 8))
	{
		// Removes a partly read map, so a failure leaves no fuses behind. The count is set only
		// after success and is still 0 here.
		std::memset(result.fusemap, 0, sizeof(result.fusemap));
		return JEDERR_INVALID_DATA;
	}
	result.numfuses = fuses;
	return JEDERR_NONE;
}

std::size_t jedbin_output(const jed_data &data, void *result, std::size_t length) noexcept
{
	const std::uint32_t fuses = stored_fuses(data);
	const std::size_t size = 4 + (fuses + 7) / 8;
	// Nothing is written unless all of it fits.
	if (!result || length < size)
		return size;
	std::uint8_t *const out = static_cast<std::uint8_t *>(result);
	out[0] = std::uint8_t(fuses >> 24);
	out[1] = std::uint8_t(fuses >> 16);
	out[2] = std::uint8_t(fuses >> 8);
	out[3] = std::uint8_t(fuses);
	std::memcpy(out + 4, data.fusemap, (fuses + 7) / 8);
	return size;
}
