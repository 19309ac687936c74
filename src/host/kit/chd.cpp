/*
 * Opens and reads CHD images of versions 1 to 5 as a state machine that does no file access
 * itself: when bytes are missing, a step fills in a request and returns, and the caller passes the
 * bytes to rchd_feed and steps again. Opening goes from header to hunk map to metadata chain.
 * Reads then run hunk by hunk through a one-hunk cache, filled from the file, from the hunk
 * another entry names or from a parent reader stepped the same way. Both kinds of step share the
 * fetch buffer and its awaiting flag, so a request must be answered before the next step.
 */
#include "host/kit/chd.h"

#include "host/kit/chd_codec.h"
#include "host/kit/encoding_crc32.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>
#include <vector>

namespace {

// The longest header of the five versions. This much is fetched before the version is known.
constexpr std::uint32_t HEADER_BYTES = 124;
// The largest single request. A longer range arrives in pieces: 2621440 bytes are asked for as
// 1048576, 1048576 and 524288.
constexpr std::uint32_t FETCH_CHUNK = 1 << 20;
constexpr std::uint32_t MAX_HUNK_V1_4 = 0x1000000;
constexpr std::uint32_t MAX_HUNK_V5 = 0x80000;
// At 16 bytes an entry, the largest v3 or v4 map with its 16-byte end mark is 536870928 bytes,
// which still fits the 32-bit fetch length.
constexpr std::uint32_t MAX_HUNKS = 0x2000000;
constexpr std::uint32_t MAX_MAP_STREAM = 0x4000000;
constexpr std::uint32_t MAX_META_ENTRIES = 4096;
constexpr std::uint64_t MAX_META_BYTES = 0x1000000;
// 2352 data bytes and 96 subcode bytes, the largest sizes binary_tracks_fit lets a track have.
constexpr std::uint32_t CD_FRAME = 2448;
// Lies above MAX_HUNKS, so it can't be mistaken for a real hunk number.
constexpr std::uint32_t NO_HUNK = 0xffffffff;

// What a map entry's hunk is.
enum entry_type : std::uint8_t
{
	ENTRY_CODED,        // compressor slot in `slot`, length bytes at offset
	ENTRY_STORED,       // hunk bytes at offset
	ENTRY_ZERO,         // all zero
	ENTRY_MINI,         // the 8-byte offset field repeated
	ENTRY_SELF,         // the hunk numbered by offset
	ENTRY_PARENT        // parent bytes at offset
};

} // anonymous namespace

// The reader has a name outside this file, so the types of its members do
// too.
namespace rchd_detail {

// One resolved map entry of any version.
struct map_entry
{
	std::uint64_t offset;      // file offset, hunk number, parent byte offset or the mini value
	std::uint32_t packed;      // length (24 bits), type (3), slot (2), CRC-16 check (1)
	std::uint32_t crc;         // CRC-32 (v3, v4) or CRC-16 (v5)

	std::uint32_t length() const { return packed & 0xffffff; }
	std::uint8_t type() const { return std::uint8_t((packed >> 24) & 7); }
	unsigned slot() const { return (packed >> 27) & 3; }
	bool check16() const { return (packed >> 29) & 1; }
	void set(std::uint8_t type, std::uint32_t length, unsigned slot = 0, bool check16 = false)
	{
		// A coded hunk of 0x200 bytes in slot 2 with the CRC-16 check packs to 0x30000200, a
		// stored one of 0x1000 bytes to 0x01001000. Entry types must stay below 8 to fit their
		// three bits.
		packed = (length & 0xffffff) | (std::uint32_t(type) << 24) | (std::uint32_t(slot & 3) << 27)
				| (check16 ? (1u << 29) : 0);
	}
};
// The reader keeps one entry per hunk. Growing to the next aligned size, 24 bytes, would add 256
// MiB to the largest map.
static_assert(sizeof(map_entry) == 16);

} // namespace rchd_detail

namespace {

using rchd_detail::map_entry;

inline std::uint16_t be16(std::uint8_t const *p) { return std::uint16_t((p[0] << 8) | p[1]); }
inline std::uint32_t be32(std::uint8_t const *p)
{
	return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}
inline std::uint64_t be64(std::uint8_t const *p) { return (std::uint64_t(be32(p)) << 32) | be32(p + 4); }

// A "CHCD" entry: a track count and 99 records of six numbers (type,
// subcode type, data size, subcode size, frames, extra frames) in the byte
// order of the machine that wrote it. Each track's frame must fit a CD
// frame and all stored frames the logical data.
bool binary_tracks_fit(rchd_metadata_entry const &e, std::uint32_t unit_bytes, std::uint64_t logical_bytes)
{
	constexpr std::uint32_t MAX_TRACKS = 99;
	// All 99 records must be present however many are used, 2380 bytes in all, so the word reads
	// below stay inside the entry for any count that passes.
	if (e.length < 4 * (1 + 6 * MAX_TRACKS) || !e.data)
		return false;
	auto le32 = [] (std::uint8_t const *p) { return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24); };
	// The track count doubles as a byte order mark: a count of 2 written big-endian reads as
	// 33554432 when taken little-endian. That is above 99, so all words are then read big-endian.
	bool const big = le32(e.data) > MAX_TRACKS;
	auto word = [&] (std::size_t i) { return big ? be32(e.data + 4 * i) : le32(e.data + 4 * i); };
	std::uint32_t const count = word(0);
	if (count > MAX_TRACKS)
		return false;
	std::uint64_t frames = 0;
	for (std::uint32_t t = 0; t < count; ++t)
	{
		// Word 0 is the count, so track 1 starts at word 7, with its data size in word 9 and its
		// frames in word 11.
		std::size_t const r = 1 + 6 * std::size_t(t);
		if (!word(r + 2) || word(r + 2) > 2352 || word(r + 3) > 96)
			return false;
		frames += std::uint64_t(word(r + 4)) + word(r + 5);
	}
	// Dividing the logical size, rather than multiplying the frames, keeps the comparison from
	// overflowing.
	return unit_bytes && frames <= logical_bytes / unit_bytes;
}

bool all_zero(std::uint8_t const *p, std::size_t n)
{
	return std::all_of(p, p + n, [] (std::uint8_t b) { return b == 0; });
}

// The decimal number right after key inside data, or false.
bool find_number(std::uint8_t const *data, std::size_t length, std::string_view key, std::uint64_t &value)
{
	std::string_view const text(reinterpret_cast<char const *>(data), length);
	std::size_t const at = text.find(key);
	if (at == std::string_view::npos)
		return false;
	value = 0;
	std::size_t pos = at + key.size();
	bool digits = false;
	while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9')
	{
		// Once the value reaches 2^40, further digits are skipped over and not added. A very long
		// number therefore stays large, below 2^44, and can't wrap round to a small one.
		if (value < (std::uint64_t(1) << 40))
			value = value * 10 + unsigned(text[pos] - '0');
		++pos;
		digits = true;
	}
	return digits;
}

bool contains(std::uint8_t const *data, std::size_t length, std::string_view key)
{
	return std::string_view(reinterpret_cast<char const *>(data), length).find(key) != std::string_view::npos;
}

} // anonymous namespace

// Serves one read at a time, since the fetch buffer, the cache and the read fields are reused by
// each. The parent is borrowed: it is not deleted with this reader and must stay alive while reads
// may need it.
struct rchd_reader
{
	enum class phase { header, map, map_v5_header, map_v5_stream, meta_header, meta_data, open, failed };

	phase state = phase::header;
	rchd_header_info info{};
	bool info_valid = false;
	std::uint32_t header_length = 0;
	bool compressed_v5 = false;
	std::vector<map_entry> map;

	// metadata: entries point into meta_store after the chain is read
	std::vector<rchd_metadata_entry> meta;
	std::vector<std::uint8_t> meta_store;
	// File offsets of the metadata headers visited so far, kept to notice a chain that loops.
	std::vector<std::uint64_t> meta_offsets;
	// Where each entry's data begins in meta_store, as an index because the store moves when it
	// grows.
	std::vector<std::size_t> meta_positions;
	std::uint64_t meta_next = 0;
	std::uint32_t meta_tag = 0;
	std::uint8_t meta_flags = 0;

	// the byte range being fetched
	std::vector<std::uint8_t> fetch;
	std::uint64_t fetch_offset = 0;
	std::uint32_t fetch_length = 0;
	// Set by a request and cleared when rchd_feed takes bytes for it. A step made while it is set
	// fails.
	bool awaiting = false;
	// Size of the last request and the most rchd_feed accepts for it. Fewer bytes will do: 1000
	// fed for 4096 asked leads to a request for the other 3096.
	std::uint32_t asked = 0;

	// v5 compressed map header
	std::uint8_t v5map[16]{};

	rchd_reader *parent = nullptr;

	// reading
	bool reading = false;
	std::uint8_t *read_dest = nullptr;
	std::uint64_t read_offset = 0;
	std::size_t read_left = 0;
	std::vector<std::uint8_t> cache;
	// The hunk whose complete bytes are in cache. loading_hunk, in contrast, names one still on
	// its way, so that a step after a feed resumes it.
	std::uint32_t cache_hunk = NO_HUNK;
	std::uint32_t loading_hunk = NO_HUNK;
	map_entry const *loading = nullptr;
	bool loading_parent = false;

	void begin_fetch(std::uint64_t offset, std::uint32_t length)
	{
		// The length is noted but no memory is reserved for it. The buffer grows with the bytes
		// fed, so a false length in the file doesn't cause a large allocation by itself.
		fetch.clear();
		fetch_offset = offset;
		fetch_length = length;
		awaiting = false;
	}

	// 1 with a request while bytes are missing, 0 when all have arrived.
	int fetch_step(rchd_request *request)
	{
		// A fetch of length 0 is complete at once and makes no request, as with an empty metadata
		// entry.
		if (fetch.size() >= fetch_length)
			return RCHD_OK;
		asked = std::min<std::uint32_t>(fetch_length - std::uint32_t(fetch.size()), FETCH_CHUNK);
		request->offset = fetch_offset + fetch.size();
		request->length = asked;
		// Level 0 is this reader's own file. load_hunk adds one for each child the request passes
		// through on its way up.
		request->parent_level = 0;
		awaiting = true;
		return RCHD_REQUEST;
	}

	int fail(int code)
	{
		// This state is final: open_step answers later calls with RCHD_ERROR_STATE. A header that
		// was already accepted stays readable through rchd_info.
		state = phase::failed;
		fetch.clear();
		fetch.shrink_to_fit();
		return code;
	}

	int parse_header();
	int parse_map();
	int parse_v5_map();
	int start_metadata();
	int finish_metadata();
	int open_step(rchd_request *request);

	int resolve(std::uint32_t hunk, map_entry const *&entry);
	int load_hunk(std::uint32_t hunk, rchd_request *request);
	int finish_hunk();
	int read_step(rchd_request *request);
};

// ---------------------------------------------------------------- header

int rchd_reader::parse_header()
{
	std::uint8_t const *const h = fetch.data();
	if (std::memcmp(h, "MComprHD", 8) != 0)
		return RCHD_ERROR_DATA;
	header_length = be32(h + 8);
	std::uint32_t const version = be32(h + 12);
	if (version < 1 || version > 5)
		return RCHD_ERROR_UNSUPPORTED;
	static std::uint32_t const lengths[6] = { 0, 76, 80, 120, 108, 124 };
	// The version indexes the table, whose first 0 is filler. The length must match exactly
	// because the fields below are read at places fixed for each version.
	if (header_length != lengths[version])
		return RCHD_ERROR_DATA;

	rchd_header_info &i = info;
	i = rchd_header_info{};
	i.version = version;
	if (version <= 4)
	{
		std::uint32_t const flags = be32(h + 16);
		std::uint32_t const compression = be32(h + 20);
		i.has_parent = flags & 1;
		// Up to version 4 a file has one compressor, so coded entries of those maps use slot 0.
		switch (compression)
		{
		case 0: i.compressors[0] = 0; break;
		case 1:
		case 2: i.compressors[0] = rchd::make_tag('z', 'l', 'i', 'b'); break;
		case 3: i.compressors[0] = rchd::make_tag('a', 'v', 'h', 'u'); break;
		default: return RCHD_ERROR_UNSUPPORTED;
		}
		i.map_offset = header_length;
	}
	if (version <= 2)
	{
		std::uint32_t const sectors_per_hunk = be32(h + 24);
		i.hunk_count = be32(h + 28);
		std::uint32_t const cylinders = be32(h + 32);
		std::uint32_t const heads = be32(h + 36);
		std::uint32_t const sectors = be32(h + 40);
		// A version 1 header ends at byte 76, just where version 2 keeps its sector length, so
		// version 1 gets the fixed 512.
		std::uint32_t const sector_length = (version == 1) ? 512 : be32(h + 76);
		if (!cylinders || !heads || !sectors || !sectors_per_hunk || !sector_length)
			return RCHD_ERROR_DATA;
		std::uint64_t const hunk = std::uint64_t(sectors_per_hunk) * sector_length;
		if (hunk > MAX_HUNK_V1_4)
			return RCHD_ERROR_DATA;
		i.hunk_bytes = std::uint32_t(hunk);
		i.unit_bytes = sector_length;
		i.logical_bytes = std::uint64_t(sector_length) * cylinders * heads * sectors;
		// the product can pass 2^64 only with absurd fields; the hunk-count
		// check below rejects anything that large anyway
		if (std::uint64_t(cylinders) * heads * sectors > (std::uint64_t(1) << 44))
			return RCHD_ERROR_DATA;
	}
	else if (version <= 4)
	{
		i.hunk_count = be32(h + 24);
		i.logical_bytes = be64(h + 28);
		i.meta_offset = be64(h + 36);
		if (version == 3)
		{
			i.hunk_bytes = be32(h + 76);
			std::memcpy(i.sha1, h + 80, 20);
			std::memcpy(i.parent_sha1, h + 100, 20);
		}
		else
		{
			i.hunk_bytes = be32(h + 44);
			std::memcpy(i.sha1, h + 48, 20);
			std::memcpy(i.parent_sha1, h + 68, 20);
			std::memcpy(i.raw_sha1, h + 88, 20);
		}
		// Only a starting value: finish_metadata replaces it when the metadata tells the unit
		// size.
		i.unit_bytes = i.hunk_bytes;
		if (i.hunk_bytes > MAX_HUNK_V1_4)
			return RCHD_ERROR_DATA;
	}
	else
	{
		for (int c = 0; c < 4; ++c)
			i.compressors[c] = be32(h + 16 + 4 * c);
		i.logical_bytes = be64(h + 32);
		i.map_offset = be64(h + 40);
		i.meta_offset = be64(h + 48);
		i.hunk_bytes = be32(h + 56);
		i.unit_bytes = be32(h + 60);
		std::memcpy(i.raw_sha1, h + 64, 20);
		std::memcpy(i.sha1, h + 84, 20);
		std::memcpy(i.parent_sha1, h + 104, 20);
		i.has_parent = !all_zero(i.parent_sha1, 20);
		if (!i.unit_bytes || i.hunk_bytes > MAX_HUNK_V5)
			return RCHD_ERROR_DATA;
		if (i.hunk_bytes)
		{
			// Version 5 stores no hunk count. Rounding up makes room for a partial last hunk:
			// 10000 bytes in hunks of 4096 give 3.
			std::uint64_t const count = (i.logical_bytes + i.hunk_bytes - 1) / i.hunk_bytes;
			if (count > MAX_HUNKS)
				return RCHD_ERROR_DATA;
			i.hunk_count = std::uint32_t(count);
		}
		compressed_v5 = i.compressors[0] != 0;
	}

	if (!i.hunk_bytes || !i.hunk_count || i.hunk_count > MAX_HUNKS)
		return RCHD_ERROR_DATA;
	std::uint64_t const span = std::uint64_t(i.hunk_count) * i.hunk_bytes;
	// The hunks must cover the data with less than one hunk to spare: 3 hunks of 4096 suit 8193 to
	// 12288 bytes. Reads depend on it, since any offset below logical_bytes then falls in a hunk
	// that has a map entry.
	if (span < i.logical_bytes || span - i.logical_bytes >= i.hunk_bytes)
		return RCHD_ERROR_DATA;
	// rchd_info answers from here on, before the map is read, so a caller can learn of a needed
	// parent while still opening.
	info_valid = true;
	return RCHD_OK;
}

// ---------------------------------------------------------------- maps

int rchd_reader::parse_map()
{
	std::uint32_t const count = info.hunk_count;
	std::uint8_t const *p = fetch.data();
	try
	{
		map.assign(count, map_entry{});
	}
	catch (std::bad_alloc const &)
	{
		return RCHD_ERROR_MEMORY;
	}
	if (info.version <= 2)
	{
		for (std::uint32_t h = 0; h < count; ++h, p += 8)
		{
			std::uint64_t const raw = be64(p);
			map_entry &e = map[h];
			// The low 44 bits are the file offset, the top 20 the length: 0x0020000000001000 is
			// 0x200 bytes at 0x1000. There is no type field, so a length equal to the hunk size is
			// what marks a stored hunk.
			e.offset = raw & ((std::uint64_t(1) << 44) - 1);
			std::uint32_t const length = std::uint32_t(raw >> 44);
			e.set((length == info.hunk_bytes) ? ENTRY_STORED : ENTRY_CODED, length);
		}
	}
	else if (info.version <= 4)
	{
		for (std::uint32_t h = 0; h < count; ++h, p += 16)
		{
			map_entry &e = map[h];
			e.offset = be64(p);
			e.crc = be32(p + 8);
			// The high byte comes after the low 16 bits: bytes 10 00 01 (hex) make a length of
			// 0x11000.
			std::uint32_t const length = be16(p + 12) | (std::uint32_t(p[14]) << 16);
			switch (p[15] & 0x0f)
			{
			case 1: e.set(ENTRY_CODED, length); break;
			case 2:
				if (length < info.hunk_bytes)
					return RCHD_ERROR_DATA;
				e.set(ENTRY_STORED, length);
				break;
			case 3: e.set(ENTRY_MINI, length); break;
			case 4: e.set(ENTRY_SELF, length); break;
			case 5:
				// the parent's hunk of that number
				e.set(ENTRY_PARENT, length);
				// Tested before the multiplication, as a wrapped product could land on a valid
				// offset in the parent.
				if (e.offset > (~std::uint64_t(0)) / info.hunk_bytes)
					return RCHD_ERROR_DATA;
				e.offset *= info.hunk_bytes;
				break;
			default: return RCHD_ERROR_DATA;
			}
		}
		// p now stands behind the last entry, at the end mark. The 16 bytes compared are its 15
		// letters and the terminating zero.
		if (std::memcmp(p, "EndOfListCookie", 16) != 0)
			return RCHD_ERROR_DATA;
	}
	else
	{
		// uncompressed v5: offsets in hunk units, 0 for a zero hunk
		for (std::uint32_t h = 0; h < count; ++h, p += 4)
		{
			map_entry &e = map[h];
			std::uint32_t const unit = be32(p);
			if (!unit)
				e.set(ENTRY_ZERO, 0);
			else
			{
				e.set(ENTRY_STORED, info.hunk_bytes);
				// Unit 3 with hunks of 4096 bytes means file offset 12288. Offset 0 belongs to the
				// header, which leaves 0 free to mark a zero hunk.
				e.offset = std::uint64_t(unit) * info.hunk_bytes;
			}
		}
	}
	return RCHD_OK;
}

int rchd_reader::parse_v5_map()
{
	std::uint32_t const count = info.hunk_count;
	// The stream holds no file offsets. Coded and stored hunks lie back to back in hunk order from
	// this 48-bit start, and each moves the running offset on by its length.
	std::uint64_t offset = (std::uint64_t(be16(v5map + 4)) << 32) | be32(v5map + 6);
	std::uint16_t const map_crc = be16(v5map + 10);
	int const length_bits = v5map[12];
	int const self_bits = v5map[13];
	int const parent_bits = v5map[14];

	// Every hunk's type comes from the stream, at best 274 hunks from three
	// codes of one bit: a stream too short for the count is refused before
	// the map is allocated for it.
	if (std::uint64_t(fetch.size()) * 8 * 274 < std::uint64_t(count) * 3)
		return RCHD_ERROR_DATA;

	std::vector<std::uint8_t> types;
	try
	{
		types.resize(count);
		map.assign(count, map_entry{});
	}
	catch (std::bad_alloc const &)
	{
		return RCHD_ERROR_MEMORY;
	}

	rchd::bit_reader bits(fetch.data(), fetch.size());
	rchd::huffman_decoder tree(16, 8);
	if (!tree.import_rle(bits))
		return RCHD_ERROR_DATA;

	// The stream holds the types of all hunks first and their other fields after them. The two
	// loops share one bit reader, so they must run in this order and can't be merged.
	std::uint8_t last = 0;
	std::uint32_t repeat = 0;
	for (std::uint32_t h = 0; h < count; ++h)
	{
		if (repeat)
		{
			types[h] = last;
			--repeat;
			continue;
		}
		unsigned const symbol = tree.decode(bits);
		if (symbol == 7)
		{
			types[h] = last;
			// The run is this hunk plus 2 more than the next code's value: a code of 5 makes 8
			// hunks in all.
			repeat = 2 + tree.decode(bits);
		}
		else if (symbol == 8)
		{
			types[h] = last;
			// The long form takes two codes as high and low digit: 1 and then 3 give 2 + 16 + 16 +
			// 3 = 37 repeats. They are decoded in separate statements because C++ doesn't fix the
			// order of two calls within one sum.
			repeat = 2 + 16 + (tree.decode(bits) << 4);
			repeat += tree.decode(bits);
		}
		else
			types[h] = last = std::uint8_t(symbol);
		if (tree.error() || bits.overflow())
			return RCHD_ERROR_DATA;
	}

	// Both values outlast hunks of other types. Types 9 to 13 read no bits of their own and derive
	// their target from these or from the hunk's number.
	std::uint64_t last_self = 0, last_parent = 0;
	std::uint64_t const units_per_hunk = info.hunk_bytes / info.unit_bytes;
	std::uint16_t crc = 0xffff;
	for (std::uint32_t h = 0; h < count; ++h)
	{
		map_entry &e = map[h];
		std::uint8_t type = types[h];
		std::uint32_t length = 0;
		std::uint16_t crc16 = 0;
		std::uint64_t where = 0;
		switch (type)
		{
		case 0: case 1: case 2: case 3:
			length = bits.read(length_bits);
			crc16 = std::uint16_t(bits.read(16));
			where = offset;
			offset += length;
			e.set(ENTRY_CODED, length, type, true);
			break;
		case 4:
			length = info.hunk_bytes;
			crc16 = std::uint16_t(bits.read(16));
			where = offset;
			offset += info.hunk_bytes;
			e.set(ENTRY_STORED, length, 0, true);
			break;
		case 5:
			where = last_self = bits.read(self_bits);
			break;
		case 6:
			where = last_parent = bits.read(parent_bits);
			break;
		case 9:
			where = last_self;
			type = 5;
			break;
		// A run of consecutive targets costs nothing beyond the types: after a type 5 that names
		// hunk 40, three hunks of type 10 refer to 41, 42 and 43.
		case 10:
			where = ++last_self;
			type = 5;
			break;
		// The parent's data at this hunk's own position, counted in units: hunk 10 of 4096 bytes
		// with units of 512 gives 80.
		case 11:
			where = last_parent = std::uint64_t(h) * info.hunk_bytes / info.unit_bytes;
			type = 6;
			break;
		case 12:
			where = last_parent;
			type = 6;
			break;
		case 13:
			// One hunk further on in the parent than the last target, which is 8 units for hunks
			// of 4096 and units of 512.
			last_parent += units_per_hunk;
			where = last_parent;
			type = 6;
			break;
		default:
			return RCHD_ERROR_DATA;
		}
		if (bits.overflow())
			return RCHD_ERROR_DATA;
		if (type == 5)
			e.set(ENTRY_SELF, 0);
		else if (type == 6)
		{
			e.set(ENTRY_PARENT, 0);
			if (where > (~std::uint64_t(0)) / info.unit_bytes)
				return RCHD_ERROR_DATA;
		}
		// Parent targets become byte offsets here. The variable itself stays in units for the CRC
		// record below.
		e.offset = (type == 6) ? where * info.unit_bytes : where;
		e.crc = crc16;

		// The map's CRC covers the expanded entries, not the packed stream: type, 24-bit length,
		// 48-bit target and CRC-16, all big-endian. The sum matches only if the short types were
		// rewritten to 5 or 6 first and parent targets are still in units.
		std::uint8_t record[12];
		record[0] = type;
		record[1] = std::uint8_t(length >> 16);
		record[2] = std::uint8_t(length >> 8);
		record[3] = std::uint8_t(length);
		for (int b = 0; b < 6; ++b)
			record[4 + b] = std::uint8_t(where >> (40 - 8 * b));
		record[10] = std::uint8_t(crc16 >> 8);
		record[11] = std::uint8_t(crc16);
		crc = rchd::crc16(crc, record, sizeof(record));
	}
	if (crc != map_crc)
		return RCHD_ERROR_CRC;
	return RCHD_OK;
}

// ---------------------------------------------------------------- metadata

int rchd_reader::start_metadata()
{
	meta_next = info.meta_offset;
	if (info.version <= 2)
		meta_next = 0;
	if (!meta_next)
		return finish_metadata();
	begin_fetch(meta_next, 16);
	state = phase::meta_header;
	// Says only that the phase has changed; no request is filled in here. open_step tests for
	// errors alone, loops, and lets fetch_step make the request.
	return RCHD_REQUEST;
}

int rchd_reader::finish_metadata()
{
	// The data pointers can be set only now that the chain is complete, because each insert into
	// meta_store may have moved it.
	for (std::size_t i = 0; i < meta.size(); ++i)
		meta[i].data = meta_store.data() + meta_positions[i];
	meta_positions.clear();
	meta_positions.shrink_to_fit();
	meta_offsets.clear();
	meta_offsets.shrink_to_fit();

	auto is_cd_tag = [] (std::uint32_t tag)
	{
		return tag == rchd::make_tag('C', 'H', 'T', 'R') || tag == rchd::make_tag('C', 'H', 'T', '2')
				|| tag == rchd::make_tag('C', 'H', 'G', 'D');
	};

	if (info.version == 3 || info.version == 4)
	{
		bool bps = false;
		for (rchd_metadata_entry const &e : meta)
		{
			std::uint64_t value;
			if (contains(e.data, e.length, "BPS:"))
			{
				if (find_number(e.data, e.length, "BPS:", value) && value && value <= 0xffffffffu)
					info.unit_bytes = std::uint32_t(value);
				bps = true;
				break;
			}
		}
		// CD images of these versions carry no BPS: their units are frames
		if (!bps && !(info.hunk_bytes % CD_FRAME))
		{
			for (rchd_metadata_entry const &e : meta)
			{
				if (is_cd_tag(e.tag) || e.tag == rchd::make_tag('C', 'H', 'G', 'T') || e.tag == rchd::make_tag('C', 'H', 'C', 'D'))
				{
					info.unit_bytes = CD_FRAME;
					break;
				}
			}
		}
	}

	// the tracks must fit the logical data
	std::uint64_t frames_total = 0;
	for (rchd_metadata_entry const &e : meta)
	{
		if (!is_cd_tag(e.tag))
			continue;
		std::uint64_t frames = 0;
		if (!contains(e.data, e.length, "TYPE:") || !find_number(e.data, e.length, "FRAMES:", frames) || !frames)
			return RCHD_ERROR_DATA;
		// Tracks are padded to a multiple of four frames, so 150 frames count as 152.
		frames_total += (frames + 3) & ~std::uint64_t(3);
		// The first test limits the total before the second multiplies it, so the product can't
		// wrap.
		if (frames_total > info.logical_bytes / info.unit_bytes + 1
				|| frames_total * info.unit_bytes > info.logical_bytes)
			return RCHD_ERROR_DATA;
	}

	// the oldest CD form: numbers that become the sizes of every frame read
	for (rchd_metadata_entry const &e : meta)
		if (e.tag == rchd::make_tag('C', 'H', 'C', 'D') && !binary_tracks_fit(e, info.unit_bytes, info.logical_bytes))
			return RCHD_ERROR_DATA;

	try
	{
		// Sized once, for an image that passed the checks above. load_hunk and finish_hunk rely on
		// it holding exactly one hunk.
		cache.resize(info.hunk_bytes);
	}
	catch (std::bad_alloc const &)
	{
		return RCHD_ERROR_MEMORY;
	}
	fetch.clear();
	fetch.shrink_to_fit();
	state = phase::open;
	return RCHD_OK;
}

// ---------------------------------------------------------------- open

int rchd_reader::open_step(rchd_request *request)
{
	// A pass handles one phase, and continue takes up the next at once. The loop is left only with
	// a request, an error or an open reader.
	for (;;)
	{
		switch (state)
		{
		case phase::failed:
			return RCHD_ERROR_STATE;
		case phase::open:
			return RCHD_OK;
		case phase::header:
			// fetch_length is 0 in a new reader, so the fetch begins on the first call only.
			// Beginning it again later would throw away bytes already fed.
			if (fetch_length != HEADER_BYTES)
				begin_fetch(0, HEADER_BYTES);
			if (fetch_step(request))
				return RCHD_REQUEST;
			if (int const r = parse_header())
				return fail(r);
			if (info.version == 5 && compressed_v5)
			{
				begin_fetch(info.map_offset, 16);
				state = phase::map_v5_header;
			}
			else
			{
				std::uint64_t const entry = (info.version <= 2) ? 8 : (info.version <= 4) ? 16 : 4;
				std::uint64_t bytes = entry * info.hunk_count + ((info.version == 3 || info.version == 4) ? 16 : 0);
				begin_fetch(info.map_offset, std::uint32_t(bytes));
				state = phase::map;
			}
			continue;
		case phase::map:
			if (fetch_step(request))
				return RCHD_REQUEST;
			if (int const r = parse_map())
				return fail(r);
			if (int const r = start_metadata(); r < 0)
				return fail(r);
			continue;
		case phase::map_v5_header:
			if (fetch_step(request))
				return RCHD_REQUEST;
			std::memcpy(v5map, fetch.data(), 16);
			// Field widths stop at 24 bits, which is also all that map_entry can hold of a length.
			if (be32(v5map) > MAX_MAP_STREAM || v5map[12] > 24 || v5map[13] > 24 || v5map[14] > 24)
				return fail(RCHD_ERROR_DATA);
			begin_fetch(info.map_offset + 16, be32(v5map));
			state = phase::map_v5_stream;
			continue;
		case phase::map_v5_stream:
			if (fetch_step(request))
				return RCHD_REQUEST;
			if (int const r = parse_v5_map())
				return fail(r);
			if (int const r = start_metadata(); r < 0)
				return fail(r);
			continue;
		case phase::meta_header:
			if (fetch_step(request))
				return RCHD_REQUEST;
			{
				std::uint8_t const *const m = fetch.data();
				if (meta_offsets.size() >= MAX_META_ENTRIES)
					return fail(RCHD_ERROR_DATA);
				// a chain that comes back to an entry never ends
				if (std::find(meta_offsets.begin(), meta_offsets.end(), meta_next) != meta_offsets.end())
					return fail(RCHD_ERROR_DATA);
				meta_offsets.push_back(meta_next);
				meta_tag = be32(m);
				meta_flags = m[4];
				std::uint32_t const length = (std::uint32_t(m[5]) << 16) | be16(m + 6);
				std::uint64_t const next = be64(m + 8);
				if (meta_store.size() + std::uint64_t(length) > MAX_META_BYTES)
					return fail(RCHD_ERROR_DATA);
				// Worked out before meta_next is overwritten, as the data directly follows this
				// entry's own 16-byte header.
				std::uint64_t const data_at = meta_next + 16;
				meta_next = next;
				begin_fetch(data_at, length);
				state = phase::meta_data;
			}
			continue;
		case phase::meta_data:
			if (fetch_step(request))
				return RCHD_REQUEST;
			try
			{
				meta_positions.push_back(meta_store.size());
				meta_store.insert(meta_store.end(), fetch.begin(), fetch.end());
				meta.push_back(rchd_metadata_entry{ meta_tag, meta_flags, std::uint32_t(fetch.size()), nullptr });
			}
			catch (std::bad_alloc const &)
			{
				return fail(RCHD_ERROR_MEMORY);
			}
			// An offset of 0 ends the chain.
			if (meta_next)
			{
				begin_fetch(meta_next, 16);
				state = phase::meta_header;
				continue;
			}
			if (int const r = finish_metadata(); r < 0)
				return fail(r);
			continue;
		}
	}
}

// ---------------------------------------------------------------- reading

int rchd_reader::resolve(std::uint32_t hunk, map_entry const *&entry)
{
	// Expects a hunk below hunk_count, which holds for any range that rchd_read_begin accepted.
	map_entry const *e = &map[hunk];
	if (e->type() == ENTRY_SELF)
	{
		if (e->offset >= info.hunk_count)
			return RCHD_ERROR_DATA;
		e = &map[std::size_t(e->offset)];
		// Just one reference is followed. Refusing a second also rules out a hunk that names
		// itself and any longer circle.
		if (e->type() == ENTRY_SELF)
			return RCHD_ERROR_DATA;
	}
	entry = e;
	return RCHD_OK;
}

int rchd_reader::finish_hunk()
{
	// Brings the fetched bytes into the cache as a full hunk, then checks them there. A mini hunk
	// is already written to the cache and passes through for the checks alone.
	map_entry const &e = *loading;
	std::uint32_t const hunk_bytes = info.hunk_bytes;
	if (e.type() == ENTRY_STORED)
	{
		if (fetch.size() != hunk_bytes)
			return RCHD_ERROR_DATA;
		std::memcpy(cache.data(), fetch.data(), hunk_bytes);
	}
	else if (e.type() == ENTRY_CODED)
	{
		if (int const r = rchd::decode_hunk(info.compressors[e.slot()], fetch.data(), fetch.size(), cache.data(), hunk_bytes))
			return r;
	}
	// A CRC field of 0 counts as none given. Both sums cover the decoded hunk, so they also catch
	// input that unpacks to the wrong bytes.
	if (info.version >= 3 && info.version <= 4 && e.crc
			&& encoding_crc32(0, cache.data(), hunk_bytes) != e.crc)
		return RCHD_ERROR_CRC;
	// the map's per-hunk CRC-16 guards the stored and coded hunks of v5
	if (e.check16() && rchd::crc16(0xffff, cache.data(), hunk_bytes) != e.crc)
		return RCHD_ERROR_CRC;
	return RCHD_OK;
}

int rchd_reader::load_hunk(std::uint32_t hunk, rchd_request *request)
{
	// The setup runs only for a new hunk. After a feed the same number comes in again and goes
	// straight to the pending fetch or parent read further down.
	if (loading_hunk != hunk)
	{
		// The cache is about to be overwritten. Clearing its number first means that a load which
		// fails or is abandoned halfway leaves no hunk marked as present.
		cache_hunk = NO_HUNK;
		map_entry const *e = nullptr;
		if (int const r = resolve(hunk, e))
			return r;
		loading = e;
		loading_hunk = hunk;
		loading_parent = false;
		switch (e->type())
		{
		case ENTRY_ZERO:
			std::memset(cache.data(), 0, cache.size());
			loading_hunk = NO_HUNK;
			cache_hunk = hunk;
			return RCHD_OK;
		case ENTRY_MINI:
			// Writes the value high byte first, over and over: 0x1122334455667788 gives 11 22 33
			// up to 88, then 11 again.
			for (std::size_t i = 0; i < cache.size(); ++i)
				cache[i] = std::uint8_t(e->offset >> (56 - 8 * (i & 7)));
			if (int const r = finish_hunk())
			{
				loading_hunk = NO_HUNK;
				return r;
			}
			loading_hunk = NO_HUNK;
			cache_hunk = hunk;
			return RCHD_OK;
		case ENTRY_STORED:
			begin_fetch(e->offset, info.hunk_bytes);
			break;
		case ENTRY_CODED:
			begin_fetch(e->offset, e->length());
			break;
		case ENTRY_PARENT:
		{
			if (!parent)
			{
				loading_hunk = NO_HUNK;
				return RCHD_ERROR_REQUIRES_PARENT;
			}
			std::uint64_t const end = parent->info.logical_bytes;
			if (e->offset >= end)
			{
				loading_hunk = NO_HUNK;
				return RCHD_ERROR_DATA;
			}
			// a partial last hunk reads zeros past the parent's end
			std::size_t const n = std::size_t(std::min<std::uint64_t>(info.hunk_bytes, end - e->offset));
			// With hunks of 4096, a parent of 10000 bytes and offset 8192, n is 1808 and the last
			// 2288 bytes are cleared.
			std::memset(cache.data() + n, 0, cache.size() - n);
			// The parent writes straight into this cache, which must not be resized before that
			// read ends. Beginning it drops any read the parent had under way.
			if (int const r = rchd_read_begin(parent, e->offset, cache.data(), n))
			{
				loading_hunk = NO_HUNK;
				// A range error would tell the caller that its own offset was wrong, while here it
				// is the map's, so it is passed on as bad data.
				return r == RCHD_ERROR_RANGE ? RCHD_ERROR_DATA : r;
			}
			loading_parent = true;
			break;
		}
		default:
			loading_hunk = NO_HUNK;
			return RCHD_ERROR_DATA;
		}
	}

	if (loading_parent)
	{
		// A parent may need its own parent in turn, so the levels add up: 2 means the
		// grandparent's file, and the bytes must be fed to that reader.
		int const r = rchd_read_step(parent, request);
		if (r == RCHD_REQUEST)
		{
			++request->parent_level;
			return r;
		}
		loading_hunk = NO_HUNK;
		if (r)
			return r == RCHD_ERROR_RANGE ? RCHD_ERROR_DATA : r;
	}
	else
	{
		if (fetch_step(request))
			return RCHD_REQUEST;
		int const r = finish_hunk();
		// Cleared on failure too, so a new attempt at this hunk starts afresh and doesn't resume a
		// finished fetch.
		loading_hunk = NO_HUNK;
		fetch.clear();
		if (r)
			return r;
	}
	// Filed under the number asked for, even if a self reference led to another entry, since that
	// is the number read_step compares.
	cache_hunk = hunk;
	return RCHD_OK;
}

int rchd_reader::read_step(rchd_request *request)
{
	while (read_left)
	{
		// Reading 4000 bytes at 5000 with hunks of 4096 takes 3192 bytes from position 904 of hunk
		// 1, then 808 from the start of hunk 2.
		std::uint32_t const hunk = std::uint32_t(read_offset / info.hunk_bytes);
		std::uint32_t const within = std::uint32_t(read_offset % info.hunk_bytes);
		if (cache_hunk != hunk)
		{
			int const r = load_hunk(hunk, request);
			if (r == RCHD_REQUEST)
				return r;
			if (r)
			{
				reading = false;
				return r;
			}
		}
		std::size_t const n = std::min<std::size_t>(read_left, info.hunk_bytes - within);
		std::memcpy(read_dest, cache.data() + within, n);
		read_dest += n;
		read_offset += n;
		read_left -= n;
	}
	reading = false;
	return RCHD_OK;
}

// ---------------------------------------------------------------- interface

rchd_reader *rchd_new()
{
	return new (std::nothrow) rchd_reader;
}

void rchd_free(rchd_reader *reader)
{
	delete reader;
}

int rchd_open_step(rchd_reader *reader, rchd_request *request)
{
	if (!reader || !request)
		return RCHD_ERROR_STATE;
	// An unanswered request ends the opening for good. In rchd_read_step it costs only the current
	// read.
	if (reader->awaiting)
		return reader->fail(RCHD_ERROR_STATE);
	try
	{
		return reader->open_step(request);
	}
	catch (std::bad_alloc const &)
	{
		return reader->fail(RCHD_ERROR_MEMORY);
	}
}

int rchd_feed(rchd_reader *reader, void const *data, std::size_t count)
{
	// The refusals here, like the later errors, leave awaiting as it was. After a count of 0,
	// which reports the end of the file, the next step therefore fails as well.
	if (!reader || !reader->awaiting || count > reader->asked || (!data && count))
		return RCHD_ERROR_STATE;
	// nothing more to be had: the range lies past the end of the file
	if (!count)
		return RCHD_ERROR_DATA;
	auto const *const bytes = static_cast<std::uint8_t const *>(data);
	try
	{
		reader->fetch.insert(reader->fetch.end(), bytes, bytes + count);
	}
	catch (std::bad_alloc const &)
	{
		return RCHD_ERROR_MEMORY;
	}
	reader->awaiting = false;
	return RCHD_OK;
}

rchd_header_info const *rchd_info(rchd_reader const *reader)
{
	// The pointer holds until the reader is freed, but unit_bytes may still change until opening
	// is finished.
	return (reader && reader->info_valid) ? &reader->info : nullptr;
}

bool rchd_parent_sha1_matches(rchd_reader const *reader, std::uint8_t const *sha1)
{
	// Usable as soon as the header is parsed. rchd_set_parent compares no digests itself, so a
	// caller that wants the match tested calls this.
	return reader && sha1 && reader->info_valid && !std::memcmp(reader->info.parent_sha1, sha1, 20);
}

int rchd_set_parent(rchd_reader *reader, rchd_reader *parent)
{
	if (!reader || !parent || parent == reader || parent->state != rchd_reader::phase::open)
		return RCHD_ERROR_STATE;
	reader->parent = parent;
	// The cached hunk may have been filled from the former parent.
	reader->cache_hunk = NO_HUNK;
	return RCHD_OK;
}

int rchd_read_begin(rchd_reader *reader, std::uint64_t offset, void *buffer, std::size_t count)
{
	if (!reader || reader->state != rchd_reader::phase::open || (!buffer && count))
		return RCHD_ERROR_STATE;
	std::uint64_t const logical = reader->info.logical_bytes;
	// Subtracting after the first test avoids the overflow that offset + count could cause. An
	// offset right at the end is accepted with a count of 0.
	if (offset > logical || count > logical - offset)
		return RCHD_ERROR_RANGE;
	reader->reading = true;
	reader->read_dest = static_cast<std::uint8_t *>(buffer);
	reader->read_offset = offset;
	reader->read_left = count;
	// Drops what an unfinished earlier read was loading. cache_hunk is kept, so successive reads
	// inside one hunk load it only once.
	reader->loading_hunk = NO_HUNK;
	reader->awaiting = false;
	return RCHD_OK;
}

int rchd_read_step(rchd_reader *reader, rchd_request *request)
{
	if (!reader || !request || reader->state != rchd_reader::phase::open)
		return RCHD_ERROR_STATE;
	// Also the answer after a read that failed: its error is returned once, so the caller has to
	// act on it then.
	if (!reader->reading)
		return RCHD_OK;
	if (reader->awaiting)
	{
		reader->reading = false;
		reader->awaiting = false;
		reader->loading_hunk = NO_HUNK;
		return RCHD_ERROR_STATE;
	}
	try
	{
		return reader->read_step(request);
	}
	catch (std::bad_alloc const &)
	{
		reader->reading = false;
		reader->loading_hunk = NO_HUNK;
		return RCHD_ERROR_MEMORY;
	}
}

rchd_metadata_entry const *rchd_metadata(rchd_reader const *reader, std::size_t position)
{
	if (!reader || reader->state != rchd_reader::phase::open || position >= reader->meta.size())
		return nullptr;
	return &reader->meta[position];
}

rchd_metadata_entry const *rchd_metadata_find(rchd_reader const *reader, std::uint32_t tag, std::uint32_t index)
{
	if (!reader || reader->state != rchd_reader::phase::open)
		return nullptr;
	// A tag of 0 matches every entry, and index counts matches only: in a chain of A, B, A, tag A
	// with index 1 finds the third entry.
	for (rchd_metadata_entry const &e : reader->meta)
		if (!tag || e.tag == tag)
		{
			if (!index)
				return &e;
			--index;
		}
	return nullptr;
}
