/*
 * Handles the record at the end of a state file. read works backwards from the file's size: the
 * fixed footer, then the place whose length the footer gives, then checks on whether magic,
 * identity and place agree. bytes_of lays out the same fields forwards, after trimming the place
 * to a length read accepts.
 */
#include "emu/state/disc_record.h"

#include "util/files/core_file.h"
#include "util/files/streams.h"

#include <cstring>

namespace disc_record {

namespace {

constexpr char DISC_MAGIC[8] = { 'C', 'D', 'I', 'D', 'I', 'S', 'C', '2' };
constexpr char PLACE_MAGIC[8] = { 'C', 'D', 'I', 'P', 'L', 'A', 'C', 'E' };
constexpr char OLD_DISC_MAGIC[8] = { 'C', 'D', 'I', 'D', 'I', 'S', 'C', '1' };
constexpr char PATH_HASH_MAGIC[8] = { 'C', 'D', 'I', 'M', 'E', 'D', 'I', 'A' };

// false with `error` set when the file failed or ended before its size
bool read_whole(util::random_read &file, std::uint64_t at, void *buffer, std::size_t length, std::error_condition &error)
{
	std::size_t got = 0;
	error = file.read_at(at, buffer, length, got);
	if (!error && got != length)
		error = std::errc::io_error;
	return !error;
}

} // anonymous namespace

std::string shown_name(std::string_view recorded)
{
	std::string name(util::core_filename_leaf(recorded));
	// The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 names, would be
	// negative and turn into '?'.
	for (char &c : name)
		if (std::uint8_t(c) < 0x20 || c == 0x7f)
			c = '?';
	return name;
}

reading read(util::random_read &file, std::uint64_t size, std::uint64_t header)
{
	reading out;
	out.start = size;
	std::uint8_t footer[FOOTER];
	// Besides ruling out files too short for a record, this keeps size - header - FOOTER below
	// from wrapping.
	if (size < header + FOOTER)
		return out;
	if (!read_whole(file, size - FOOTER, footer, FOOTER, out.error))
	{
		out.what = found::UNREAD;
		out.why = "its disc record cannot be read";
		return out;
	}
	const bool disc = !std::memcmp(footer, DISC_MAGIC, 8);
	const bool place = !std::memcmp(footer, PLACE_MAGIC, 8);
	const bool old_disc = !std::memcmp(footer, OLD_DISC_MAGIC, 8);
	const bool path_hash = !std::memcmp(footer, PATH_HASH_MAGIC, 8);
	if (!disc && !place && !old_disc && !path_hash)
		return out;
	std::uint64_t identity = 0;
	std::uint32_t length = 0;
	for (int i = 0; i < 8; i++)
		identity |= std::uint64_t(footer[8 + i]) << (8 * i);
	for (int i = 0; i < 4; i++)
		length |= std::uint32_t(footer[16 + i]) << (8 * i);
	auto damaged = [&out] (const char *why) {
		out.what = found::DAMAGED;
		out.why = why;
		return out;
	};
	// MAX_PLACE bounds the allocation; the second test keeps the place out of the header. With
	// size 100 and header 64, 16 bytes are left, so a length of 17 is damaged.
	if (length > MAX_PLACE || length > size - header - FOOTER)
		return damaged("its disc record is damaged");
	std::string recorded(length, '\0');
	if (length && !read_whole(file, size - FOOTER - length, recorded.data(), length, out.error))
	{
		out.what = found::UNREAD;
		out.why = "its disc record cannot be read";
		return out;
	}
	// only a damaged record names a disc of no identity, or a disc known
	// by its place at no place
	if ((disc || old_disc) && !identity && length)
		return damaged("its disc record names a disc but no identity");
	if (place && (identity || !length))
		return damaged("its disc record is damaged");
	if (path_hash && !identity)
		return damaged("its disc record is damaged");
	out.what = found::RECORD;
	out.disc.identity = identity;
	out.disc.path_hash = path_hash;
	out.disc.by_place = place;
	out.disc.name = shown_name(recorded);
	// the first records held the file name alone: a place in the content's folder
	out.disc.place = std::move(recorded);
	// Only a sound record moves start: size 1000 and length 12 give 968, while DAMAGED and UNREAD
	// leave it at size.
	out.start = size - FOOTER - length;
	return out;
}

std::vector<std::uint8_t> bytes_of(const media_host::disc &disc)
{
	// a file name is a place too: in the content's folder
	std::string place = disc.place.empty() ? std::string(util::core_filename_leaf(disc.name)) : disc.place;
	// A path past MAX_PLACE would read back as damaged, so it shrinks to its file name; a name
	// still too long is dropped.
	if (place.size() > MAX_PLACE)
		place = std::string(util::core_filename_leaf(place));
	if (place.size() > MAX_PLACE)
		place.clear();
	// Also the fallback for a by_place disc left without a place. With no identity either, the
	// place is cleared, since read refuses a name under identity 0.
	const char *magic = DISC_MAGIC;
	std::uint64_t identity = disc.identity;
	if (disc.path_hash)
		magic = PATH_HASH_MAGIC;
	else if (disc.by_place && !place.empty())
	{
		magic = PLACE_MAGIC;
		identity = 0;
	}
	else if (!identity)
		place.clear();
	std::vector<std::uint8_t> out(place.begin(), place.end());
	out.insert(out.end(), magic, magic + 8);
	for (int i = 0; i < 8; i++)
		out.push_back(std::uint8_t(identity >> (8 * i)));
	for (int i = 0; i < 4; i++)
		out.push_back(std::uint8_t(place.size() >> (8 * i)));
	return out;
}

} // namespace disc_record
