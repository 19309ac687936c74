/*
 * Loads a GNU message catalogue into one word buffer and answers lookups from a hash map whose
 * keys and values point into that buffer. The public loaders wrap their source in a read callback
 * and meet in one routine, which checks size, magic number, table bounds and then the strings, and
 * replaces the two globals at the very end. Buffer and map have to change together, since the
 * map's entries dangle once the buffer is gone. A lookup that finds nothing returns the message it
 * was given, so callers work without a catalogue. A returned translation lasts until the next
 * successful load or unload.
 */
#include "util/language.h"

#include "host/services/osdcore.h"
#include "util/files/streams.h"

#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>
#include <utility>

namespace util {

namespace {

constexpr std::uint32_t MO_MAGIC = 0x950412de;
// What the first word reads as when the file was written in the byte order opposite to the host's.
constexpr std::uint32_t MO_MAGIC_REVERSED = 0xde120495;

using translation_map = std::unordered_map<std::string_view, std::pair<char const *, std::uint32_t>>;

// Owns the bytes that f_translation_map refers to. Held as 32-bit words, which gives the header
// and the tables the alignment they need.
std::unique_ptr<std::uint32_t[]> f_translation_data;
translation_map f_translation_map;

// Reverses the four bytes: 0x950412de becomes 0xde120495.
std::uint32_t swap32(std::uint32_t v)
{
	return (v >> 24) | ((v >> 8) & 0x0000ff00) | ((v << 8) & 0x00ff0000) | (v << 24);
}

struct memory_source
{
	std::uint8_t const *data;
	std::size_t size;
};

// Hands out no more than the source holds and reports a short count as success; the loader
// compares the count with what it asked for.
bool read_memory(void *context, void *buffer, std::uint64_t size, std::uint64_t &actual)
{
	auto const &src = *static_cast<memory_source const *>(context);
	std::uint64_t const count = (size < src.size) ? size : src.size;
	// An empty source may have a null pointer, which memcpy must not be given even for zero bytes.
	if (count)
		std::memcpy(buffer, src.data, std::size_t(count));
	actual = count;
	return true;
}

// Checks one string of an entry; false (and the message) when it is bad.
bool check_string(std::uint8_t const *bytes, std::uint64_t size, std::uint32_t length, std::uint32_t offset,
		std::uint32_t index, char const *kind)
{
	// This is the index of the terminating NUL, which must itself lie in the file. With size 100,
	// a 9-byte string at offset 90 ends at 99 and passes; a 10-byte one would need byte 100 and is
	// refused.
	std::uint64_t const end = std::uint64_t(offset) + length;
	if (end >= size)
	{
		osd_printf_error("Error reading translation file: %u-byte %s string %u at offset %u extends past end of %u-byte file\n",
				length, kind, index, offset, size);
		return false;
	}
	// The lookups that return a plain char pointer rely on this terminator.
	if (bytes[end] != 0)
	{
		osd_printf_error("Error reading translation file: %u-byte %s string %u at offset %u is not correctly NUL-terminated\n",
				length, kind, index, offset);
		return false;
	}
	return true;
}

} // anonymous namespace

void load_translation(std::uint64_t length, bool length_ok, translation_reader read, void *context)
{
	// An unreadable length counts as zero and so takes the too-small exit.
	std::uint64_t const size = length_ok ? length : 0;
	// The header words used below go up to index 4, which makes five words or 20 bytes.
	if (size < 20)
	{
		osd_printf_error("Error reading translation file: %u-byte file is too small to contain translation data\n", size);
		return;
	}
	if (size > std::numeric_limits<std::uint32_t>::max())
	{
		// offsets are 32-bit: such a file cannot be a catalogue, so read nothing
		osd_printf_error("Error reading translation file: requested %u bytes but got %u bytes\n", size, 0U);
		return;
	}

	// Rounded up to whole words: 21 bytes take (21 + 3) / 4 = 6 words. With nothrow a failed
	// allocation gives a null to report instead of an exception.
	std::unique_ptr<std::uint32_t[]> buffer(new (std::nothrow) std::uint32_t[(size + 3) / 4]);
	if (!buffer)
	{
		osd_printf_error("Failed to allocate %u bytes to load translation data file\n", size);
		return;
	}
	// The last word may hold up to three bytes past the end of the file, which the read does not
	// fill.
	buffer[(size + 3) / 4 - 1] = 0;

	std::uint64_t got = 0;
	if (!read(context, buffer.get(), size, got) || got != size)
	{
		osd_printf_error("Error reading translation file: requested %u bytes but got %u bytes\n", size, got);
		return;
	}

	auto const *const bytes = reinterpret_cast<std::uint8_t const *>(buffer.get());
	bool swap;
	if (buffer[0] == MO_MAGIC)
		swap = false;
	else if (buffer[0] == MO_MAGIC_REVERSED)
		swap = true;
	else
	{
		osd_printf_error("Error reading translation file: unrecognized magic number 0x%08X\n", buffer[0]);
		return;
	}
	// Header and table numbers go through this; string bytes have no byte order and are used as
	// they stand.
	auto const word = [&buffer, swap] (std::uint64_t index) { return swap ? swap32(buffer[index]) : buffer[index]; };

	std::uint32_t const count = word(2);
	std::uint32_t const original_offset = word(3);
	std::uint32_t const translated_offset = word(4);
	// The tables are read by word index, so an offset must divide evenly: 28 becomes word 7.
	if ((original_offset & 3) || (translated_offset & 3))
	{
		osd_printf_error("Error reading translation file: table offsets %u and %u are not word-aligned\n",
				original_offset, translated_offset);
		return;
	}
	// in 64 bits, so that a huge count cannot wrap round
	if (std::uint64_t(original_offset) + std::uint64_t(count) * 8 > size)
	{
		osd_printf_error("Error reading translation file: %u-entry original string table at offset %u extends past end of %u-byte file\n",
				count, original_offset, size);
		return;
	}
	if (std::uint64_t(translated_offset) + std::uint64_t(count) * 8 > size)
	{
		osd_printf_error("Error reading translation file: %u-entry translated string table at offset %u extends past end of %u-byte file\n",
				count, translated_offset, size);
		return;
	}
	osd_printf_verbose("Reading translation file: %u strings, original table at word offset %u, translated table at word offset %u\n",
			count, original_offset / 4, translated_offset / 4);

	translation_map map;
	map.max_load_factor(1.0f);
	std::uint64_t const original_table = original_offset / 4;
	std::uint64_t const translated_table = translated_offset / 4;
	// Entry 0 is passed over: in a GNU catalogue it is normally the empty message, whose
	// translation holds the catalogue's metadata. A bad string costs its own entry and no other.
	for (std::uint32_t i = 1; i < count; ++i)
	{
		std::uint32_t const original_length = word(original_table + 2 * std::uint64_t(i));
		std::uint32_t const original_start = word(original_table + 2 * std::uint64_t(i) + 1);
		if (!check_string(bytes, size, original_length, original_start, i, "original"))
			continue;
		std::uint32_t const translated_length = word(translated_table + 2 * std::uint64_t(i));
		std::uint32_t const translated_start = word(translated_table + 2 * std::uint64_t(i) + 1);
		if (!check_string(bytes, size, translated_length, translated_start, i, "translated"))
			continue;

		std::string_view const original(reinterpret_cast<char const *>(bytes + original_start), original_length);
		char const *const translated = reinterpret_cast<char const *>(bytes + translated_start);
		// emplace leaves an existing key alone, so the first translation wins and a later one is
		// just reported.
		auto const [existing, inserted] = map.emplace(original, std::make_pair(translated, translated_length));
		if (!inserted)
		{
			osd_printf_warning("Loading translation file: translation %u '%s'='%s' conflicts with previous translation '%s'='%s'\n",
					i, original, std::string_view(translated, translated_length),
					existing->first, std::string_view(existing->second.first, existing->second.second));
		}
	}
	osd_printf_verbose("Loaded %u translated string from file\n", map.size());

	// The move hands over the same heap block, so the views built above stay valid.
	f_translation_data = std::move(buffer);
	f_translation_map = std::move(map);
}

void load_translation(random_read &file)
{
	std::uint64_t length = 0;
	// length() returns an error condition, which is true on failure.
	bool const length_ok = !file.length(length);
	auto const read = [] (void *context, void *buffer, std::uint64_t size, std::uint64_t &actual) {
		std::size_t count = 0;
		// the loader refuses sizes beyond 32 bits before it reads
		std::error_condition const err = static_cast<random_read *>(context)->read(buffer, std::size_t(size), count);
		actual = count;
		return !err;
	};
	load_translation(length, length_ok, read, &file);
}

void load_translation(const void *data, std::size_t size)
{
	memory_source source{ static_cast<std::uint8_t const *>(data), size };
	// A local source is enough, since the loader has finished reading when it returns.
	load_translation(size, true, &read_memory, &source);
}

void unload_translation()
{
	// The map goes first, so that no entry is left pointing into a freed buffer.
	f_translation_map.clear();
	f_translation_data.reset();
}

std::string_view lang_translate(std::string_view message)
{
	auto const found = f_translation_map.find(message);
	if (found != f_translation_map.end())
		return std::string_view(found->second.first, found->second.second);
	return message;
}

// A hit returns a pointer into the catalogue, a miss the caller's own pointer.
char const *lang_translate(char const *message)
{
	auto const found = f_translation_map.find(std::string_view(message));
	return (found != f_translation_map.end()) ? found->second.first : message;
}

std::string_view lang_translate(std::string_view context, std::string_view message)
{
	if (f_translation_map.empty())
		return message;
	std::string key;
	key.reserve(context.length() + 1 + message.length());
	key.append(context);
	// A message with a context is stored under context, byte 4 and message, so "menu" and "Open"
	// are looked up as "menu\004Open". A miss returns the message without its context.
	key.push_back('\004');
	key.append(message);
	auto const found = f_translation_map.find(std::string_view(key));
	if (found != f_translation_map.end())
		return std::string_view(found->second.first, found->second.second);
	return message;
}

std::string_view lang_translate(char const *context, std::string_view message)
{
	return lang_translate(std::string_view(context), message);
}

char const *lang_translate(char const *context, char const *message)
{
	if (f_translation_map.empty())
		return message;
	// The length can be dropped here: the view starts either at a catalogue string checked for its
	// NUL or at the caller's own C string.
	std::string_view const result = lang_translate(std::string_view(context), std::string_view(message));
	return result.data();
}

} // namespace util
