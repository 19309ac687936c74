/*
 * Opens a 7z archive that stays in the caller's memory and hands out its members by index. Opening
 * checks the fixed 32-byte start, finds the header, decodes it first when it is packed, and parses
 * it into stream tables and file records, which are then joined into entries. Extraction decodes
 * the whole folder that holds a member, keeps that output in the archive object and copies the
 * member's slice from it. Parsing goes through a bounded reader whose first error sticks, and
 * stream sizes are checked against the archive before a folder is decoded.
 */
#include "host/kit/sevenz.h"

// g++ 12 at -O2 drops the pack-stream branch of read_folder when it threads
// jumps through the reader's error checks (clang and -O1 are fine); keep that
// pass off for this file until the compiler is replaced.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("no-thread-jumps")
#endif

#include <lzma.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

namespace {

// Ids that introduce blocks and properties in the header. An id that the current block does not
// expect is an error, except among the archive and file properties, which carry their own size and
// can be skipped.
enum : std::uint8_t
{
	ID_END = 0x00, ID_HEADER = 0x01, ID_ARCHIVE_PROPERTIES = 0x02, ID_ADDITIONAL_STREAMS = 0x03,
	ID_MAIN_STREAMS = 0x04, ID_FILES_INFO = 0x05, ID_PACK_INFO = 0x06, ID_UNPACK_INFO = 0x07,
	ID_SUBSTREAMS_INFO = 0x08, ID_SIZE = 0x09, ID_CRC = 0x0a, ID_FOLDER = 0x0b,
	ID_CODERS_UNPACK_SIZE = 0x0c, ID_NUM_UNPACK_STREAM = 0x0d, ID_EMPTY_STREAM = 0x0e,
	ID_EMPTY_FILE = 0x0f, ID_NAME = 0x11, ID_WIN_ATTRIBUTES = 0x15, ID_ENCODED_HEADER = 0x17,
	ID_DUMMY = 0x19
};

constexpr std::uint8_t SIGNATURE[6] = { '7', 'z', 0xbc, 0xaf, 0x27, 0x1c };
constexpr std::size_t MAX_CODERS = 4;   // liblzma's filter chain limit

// zlib takes the length as a uInt, so a larger buffer goes in steps of 1 GiB, each continuing the
// CRC so far. An empty buffer gives 0.
std::uint32_t crc32_of(void const *data, std::size_t size)
{
	uLong crc = crc32(0L, Z_NULL, 0);
	auto const *p = static_cast<Bytef const *>(data);
	while (size)
	{
		uInt const n = uInt(std::min<std::size_t>(size, 1u << 30));
		crc = crc32(crc, p, n);
		p += n;
		size -= n;
	}
	return std::uint32_t(crc);
}

// Assembles little-endian bytes one by one, so neither alignment nor the host's byte order
// matters: 01 02 00 00 gives 0x0201.
inline std::uint32_t rd32(std::uint8_t const *p) { return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24); }
inline std::uint64_t rd64(std::uint8_t const *p) { return std::uint64_t(rd32(p)) | (std::uint64_t(rd32(p + 4)) << 32); }

// A failure anywhere leaves a result code and makes every later read fail.
struct reader
{
	std::uint8_t const *p;
	std::uint8_t const *end;
	int error = R7Z_OK;

	std::size_t left() const { return std::size_t(end - p); }
	bool ok() const { return error == R7Z_OK; }
	// The first code is kept, so a follow-up failure from reading an exhausted buffer does not
	// hide the cause.
	void fail(int code = R7Z_ERROR_ARCHIVE) { if (ok()) error = code; p = end; }

	// An exhausted reader returns 0, which equals ID_END. Loops over ids therefore test ok() as
	// well, and the caller must look at it after the loop.
	std::uint8_t byte()
	{
		if (p >= end) { fail(); return 0; }
		return *p++;
	}
	std::uint32_t u32()
	{
		if (left() < 4) { fail(); return 0; }
		std::uint32_t const v = rd32(p);
		p += 4;
		return v;
	}
	// 7z variable-length number: leading one bits of the first byte count the extra bytes
	std::uint64_t number()
	{
		// Example: 0x81 0x23. The top bit is set, so 0x23 becomes the low byte; the next bit is
		// clear, so the remaining bits of the first byte, 0x01, go above it and the result is
		// 0x123. A first byte of 0xff is followed by eight full bytes.
		std::uint8_t const first = byte();
		std::uint8_t mask = 0x80;
		std::uint64_t value = 0;
		for (int i = 0; i < 8; ++i)
		{
			if (!(first & mask))
				return value | (std::uint64_t(first & (mask - 1)) << (8 * i));
			value |= std::uint64_t(byte()) << (8 * i);
			mask >>= 1;
		}
		return value;
	}
	// a count of records that each take at least one byte of what remains
	std::uint64_t count(std::uint64_t limit = ~std::uint64_t(0))
	{
		// Callers size vectors with the result, so a count that the remaining bytes cannot hold is
		// refused before memory is reserved for it. On failure the result is 0, and loops over it
		// do nothing.
		std::uint64_t const n = number();
		if (ok() && ((n > left()) || (n > limit)))
			fail();
		return ok() ? n : 0;
	}
	void skip(std::uint64_t n)
	{
		// Compared before p moves, so a huge n cannot carry the pointer past the end.
		if (n > left()) { fail(); return; }
		p += n;
	}
	void expect(std::uint8_t id)
	{
		if (byte() != id)
			fail();
	}
};

} // anonymous namespace

// The archive has a name outside this file, so the types of its members
// do too.
namespace r7z_detail {

// One decoding step. The header gives stream counts only when a flag says so; otherwise the coder
// has one input and one output, as the defaults state.
struct coder
{
	std::vector<std::uint8_t> id;
	std::vector<std::uint8_t> props;
	std::uint64_t in_streams = 1;
	std::uint64_t out_streams = 1;
};

// Coders wired together and decoded as a unit. Streams are numbered through all coders in order,
// so when each coder has one input and one output, a stream's number is also its coder's number.
struct folder
{
	std::vector<coder> coders;
	std::vector<std::pair<std::uint64_t, std::uint64_t>> bind_pairs;   // in index, out index
	std::vector<std::uint64_t> packed;                                    // in indices fed by pack streams
	std::vector<std::uint64_t> unpack_sizes;                              // one per out stream
	// Index of the folder's first entry in streams_info::pack_sizes; the folders take their pack
	// streams one after another.
	std::uint64_t first_pack = 0;
	bool crc_defined = false;
	std::uint32_t crc = 0;
	// How many files lie end to end in the output. Zero is possible, and such a folder is passed
	// over when files are assigned.
	std::uint64_t substreams = 1;

	std::uint64_t total_out() const { std::uint64_t n = 0; for (auto const &c : coders) n += c.out_streams; return n; }
	std::uint64_t total_in() const { std::uint64_t n = 0; for (auto const &c : coders) n += c.in_streams; return n; }

	// The final output is the out stream that no bind pair consumes. read_folder stores one pair
	// fewer than there are out streams, so at least one stays free, and the closing return matters
	// only while the size list is empty.
	std::uint64_t main_out() const
	{
		for (std::uint64_t i = 0; i < unpack_sizes.size(); ++i)
		{
			bool bound = false;
			for (auto const &b : bind_pairs)
				bound = bound || (b.second == i);
			if (!bound)
				return i;
		}
		return 0;
	}
	std::uint64_t unpack_size() const { return unpack_sizes.empty() ? 0 : unpack_sizes[main_out()]; }
};

struct streams_info
{
	std::uint64_t pack_pos = 0;
	std::vector<std::uint64_t> pack_sizes;
	std::vector<folder> folders;
	// The three sub_ vectors run in parallel, with one element per substream in folder order.
	std::vector<std::uint64_t> sub_sizes;
	std::vector<bool> sub_crc_defined;
	std::vector<std::uint32_t> sub_crcs;
};

struct file_record
{
	// build_entries appends the terminator and points the public entry at this storage, so the
	// name must not change after that.
	std::vector<char16_t> name;
	bool has_stream = true;
	// Separates an empty file from a directory; it counts only when has_stream is false.
	bool empty_file = false;
	bool attr_dir = false;
	std::uint64_t folder = 0;
	std::uint64_t offset = 0;   // within the folder's output
};

} // namespace r7z_detail

namespace {

using r7z_detail::coder;
using r7z_detail::file_record;
using r7z_detail::folder;
using r7z_detail::streams_info;

// The length is deduced from the braced list, so { 0x03 } matches the one-byte id alone and not
// the longer ids that start with the same byte.
template <std::size_t N>
bool is_id(coder const &c, std::uint8_t const (&id)[N])
{
	return (c.id.size() == N) && std::equal(c.id.begin(), c.id.end(), id);
}

} // anonymous namespace

// The archive bytes are borrowed, not owned. records and entries share one index: entries is the
// public view, while records keeps where the data lies in the decoded folder.
struct r7z_archive
{
	std::uint8_t const *data = nullptr;
	std::size_t size = 0;
	streams_info streams;
	std::vector<file_record> records;
	std::vector<r7z_entry> entries;

	// last decoded folder
	std::uint64_t cached_folder = ~std::uint64_t(0);
	// Also lends its storage to an unpacked header during opening. cached_folder keeps its
	// starting value then, which matches no folder index, so those bytes are not mistaken for a
	// folder's output.
	std::vector<std::uint8_t> cached_output;
};

namespace {

// Bits run from the top of each byte down, and unused bits of the last byte are dropped: n = 10
// takes two bytes, with items 8 and 9 in bits 0x80 and 0x40 of the second.
void read_bits(reader &r, std::size_t n, std::vector<bool> &bits)
{
	bits.assign(n, false);
	std::uint8_t b = 0, mask = 0;
	for (std::size_t i = 0; i < n && r.ok(); ++i)
	{
		if (!mask) { b = r.byte(); mask = 0x80; }
		bits[i] = (b & mask) != 0;
		mask >>= 1;
	}
}

// A non-zero first byte means that all items have a CRC and no bitmap follows. Items without a CRC
// take no space in the list, and their value stays 0.
void read_digests(reader &r, std::size_t n, std::vector<bool> &defined, std::vector<std::uint32_t> &crcs)
{
	if (r.byte())
		defined.assign(n, true);
	else
		read_bits(r, n, defined);
	crcs.assign(n, 0);
	for (std::size_t i = 0; i < n && r.ok(); ++i)
		if (defined[i])
			crcs[i] = r.u32();
}

void read_pack_info(reader &r, streams_info &s)
{
	s.pack_pos = r.number();
	std::uint64_t const n = r.count();
	s.pack_sizes.assign(n, 0);
	for (;;)
	{
		std::uint8_t const id = r.byte();
		if (!r.ok() || id == ID_END)
			break;
		if (id == ID_SIZE)
		{
			for (auto &size : s.pack_sizes)
				size = r.number();
		}
		else if (id == ID_CRC)
		{
			// CRCs of the packed data are read to get past them and then dropped; the checks are
			// made on decoded data.
			std::vector<bool> defined;
			std::vector<std::uint32_t> crcs;
			read_digests(r, n, defined, crcs);
		}
		else
		{
			r.fail();
		}
	}
}

void read_folder(reader &r, folder &f)
{
	// Up to 16 coders are parsed although decode_folder takes at most MAX_CODERS. Such an archive
	// can still be opened and listed, and extracting from that folder reports it as unsupported.
	std::uint64_t const ncoders = r.count(MAX_CODERS * 4);
	if (!ncoders)
	{
		r.fail();
		return;
	}
	f.coders.resize(ncoders);
	for (auto &c : f.coders)
	{
		std::uint8_t const flags = r.byte();
		if (flags & 0x80)
		{
			// alternative methods were never used by writers
			r.fail(R7Z_ERROR_UNSUPPORTED);
			return;
		}
		// The low four bits give the id length, 0x10 announces stream counts and 0x20 announces
		// properties.
		std::size_t const idsize = flags & 0x0f;
		// The assign below reads straight from p, so the length has to be tested first.
		if (idsize > r.left()) { r.fail(); return; }
		c.id.assign(r.p, r.p + idsize);
		r.skip(idsize);
		if (flags & 0x10)
		{
			c.in_streams = r.count(32);
			c.out_streams = r.count(32);
		}
		if (flags & 0x20)
		{
			std::uint64_t const psize = r.count();
			c.props.assign(r.p, r.p + psize);
			r.skip(psize);
		}
		if (!r.ok())
			return;
	}
	std::uint64_t const outs = f.total_out();
	std::uint64_t const ins = f.total_in();
	// Merging outs streams into one result takes outs - 1 pairs, and each pair uses up an in
	// stream. Testing outs for zero first keeps the subtraction from wrapping.
	if (!outs || (ins < outs - 1))
	{
		r.fail();
		return;
	}
	f.bind_pairs.resize(outs - 1);
	for (auto &b : f.bind_pairs)
	{
		b.first = r.number();
		b.second = r.number();
		if (r.ok() && ((b.first >= ins) || (b.second >= outs)))
			r.fail();
	}
	// Inputs that no pair feeds come from the archive: 7 inputs and 4 outputs give 3 pairs and 4
	// pack streams. With several, their indices are stored; with one, the index is not stored and
	// is worked out below.
	std::uint64_t const npacked = ins - (outs - 1);
	if (!r.ok() || !npacked || (npacked > 32))
	{
		r.fail();
		return;
	}
	if (npacked > 1)
	{
		for (std::uint64_t i = 0; i < npacked && r.ok(); ++i)
		{
			f.packed.push_back(r.number());
			if (f.packed.back() >= ins)
				r.fail();
		}
		return;
	}
	// one pack stream: the input that no bind pair feeds
	std::vector<bool> bound(std::size_t(ins), false);
	for (auto const &b : f.bind_pairs)
		bound[std::size_t(b.first)] = true;
	std::size_t i = 0;
	while ((i < bound.size()) && bound[i])
		++i;
	if (i == bound.size())
		r.fail();
	else
		f.packed.push_back(i);
}

void read_unpack_info(reader &r, streams_info &s)
{
	r.expect(ID_FOLDER);
	std::uint64_t const n = r.count();
	if (r.byte() != 0)
	{
		r.fail(R7Z_ERROR_UNSUPPORTED);   // folders stored elsewhere
		return;
	}
	s.folders.resize(n);
	std::uint64_t pack_index = 0;
	for (auto &f : s.folders)
	{
		read_folder(r, f);
		if (!r.ok())
			return;
		// Folders with 1, 4 and 1 pack streams start at 0, 1 and 5.
		f.first_pack = pack_index;
		pack_index += f.packed.size();
	}
	// The pack info has to come before this block, because its sizes are what the folders' streams
	// are counted against.
	if (pack_index > s.pack_sizes.size())
	{
		r.fail();
		return;
	}
	r.expect(ID_CODERS_UNPACK_SIZE);
	for (auto &f : s.folders)
	{
		// Sizes of intermediate streams are stored as well; decode_folder needs the one that
		// belongs to the LZMA coder.
		f.unpack_sizes.resize(f.total_out());
		for (auto &size : f.unpack_sizes)
			size = r.number();
	}
	for (;;)
	{
		std::uint8_t const id = r.byte();
		if (!r.ok() || id == ID_END)
			break;
		if (id == ID_CRC)
		{
			std::vector<bool> defined;
			std::vector<std::uint32_t> crcs;
			read_digests(r, n, defined, crcs);
			for (std::size_t i = 0; i < n && r.ok(); ++i)
			{
				s.folders[i].crc_defined = defined[i];
				s.folders[i].crc = crcs[i];
			}
		}
		else
		{
			r.fail();
		}
	}
}

void read_substreams_info(reader &r, streams_info &s)
{
	// The parts of this block are optional, so id holds the next id that has not been handled yet.
	std::uint8_t id = r.byte();
	if (id == ID_NUM_UNPACK_STREAM)
	{
		for (auto &f : s.folders)
			f.substreams = r.count();
		id = r.byte();
	}
	std::uint64_t total = 0;
	for (auto const &f : s.folders)
	{
		// Every substream but one per folder needs a size of at least one byte, so the total
		// cannot exceed the remaining bytes plus the folder count. Testing after each addition
		// also keeps the sum from overflowing.
		total += f.substreams;
		if (total > r.left() + s.folders.size())
		{
			r.fail();
			return;
		}
	}
	bool const have_sizes = id == ID_SIZE;
	s.sub_sizes.clear();
	for (auto const &f : s.folders)
	{
		if (!f.substreams)
			continue;
		std::uint64_t sum = 0;
		for (std::uint64_t i = 1; i < f.substreams && r.ok(); ++i)
		{
			// Several substreams cannot be told apart without a size list. sum stays within the
			// folder's size, so the subtraction in the test does not wrap.
			std::uint64_t const size = have_sizes ? r.number() : 0;
			if (!have_sizes || (size > f.unpack_size() - sum))
			{
				r.fail();
				return;
			}
			sum += size;
			s.sub_sizes.push_back(size);
		}
		// The last size is not stored but is what remains: a folder of 100 bytes with stored sizes
		// 30 and 50 gets 20 for its third file.
		s.sub_sizes.push_back(f.unpack_size() - sum);
	}
	if (have_sizes)
		id = r.byte();

	// streams whose CRC the folder does not already give
	std::size_t unknown = 0;
	for (auto const &f : s.folders)
		if (!((f.substreams == 1) && f.crc_defined))
			unknown += f.substreams;
	std::vector<bool> defined;
	std::vector<std::uint32_t> crcs;
	while (r.ok() && id != ID_END)
	{
		if (id == ID_CRC)
			read_digests(r, unknown, defined, crcs);
		else
			r.fail();
		id = r.byte();
	}
	if (!r.ok())
		return;
	s.sub_crc_defined.clear();
	s.sub_crcs.clear();
	std::size_t k = 0;
	for (auto const &f : s.folders)
	{
		if ((f.substreams == 1) && f.crc_defined)
		{
			s.sub_crc_defined.push_back(true);
			s.sub_crcs.push_back(f.crc);
		}
		else
		{
			// k counts only streams covered by the digest list. If a one-file folder with a known
			// CRC comes before a folder of three files, the list has three items and k runs from 0
			// to 2 in the second folder.
			for (std::uint64_t i = 0; i < f.substreams; ++i, ++k)
			{
				bool const d = k < defined.size() && defined[k];
				s.sub_crc_defined.push_back(d);
				s.sub_crcs.push_back(d ? crcs[k] : 0);
			}
		}
	}
}

// Stands in for a missing substreams block: each folder is then one file, with the folder's own
// size and CRC.
void default_substreams(streams_info &s)
{
	s.sub_sizes.clear();
	s.sub_crc_defined.clear();
	s.sub_crcs.clear();
	for (auto const &f : s.folders)
	{
		s.sub_sizes.push_back(f.unpack_size());
		s.sub_crc_defined.push_back(f.crc_defined);
		s.sub_crcs.push_back(f.crc);
	}
}

// Checks pack streams and unpack sizes against the archive before anything is decoded.
void check_streams(reader &r, streams_info const &s, std::size_t archive_size)
{
	if (!r.ok())
		return;
	// Pack positions count from the end of the 32-byte start. open_archive has already refused
	// anything shorter, so this does not wrap.
	std::uint64_t const avail = archive_size - 32;
	if (s.pack_pos > avail)
	{
		r.fail();
		return;
	}
	std::uint64_t left = avail - s.pack_pos;
	// Taking each size off what is left, rather than adding them up, keeps huge sizes from
	// overflowing a sum.
	for (auto size : s.pack_sizes)
	{
		if (size > left)
		{
			r.fail();
			return;
		}
		left -= size;
	}
	for (auto const &f : s.folders)
	{
		if (f.first_pack + f.packed.size() > s.pack_sizes.size())
		{
			r.fail();
			return;
		}
		std::uint64_t packed = 0;
		for (std::size_t i = 0; i < f.packed.size(); ++i)
			packed += s.pack_sizes[f.first_pack + i];
		bool copy_only = true;
		for (auto const &c : f.coders)
			copy_only = copy_only && is_id(c, { 0x00 });
		// Copied data cannot grow. Other chains may claim at most 8192 times their packed bytes,
		// so 10 bytes allow 81920; a larger claim is refused before the output is allocated. The
		// division finds products that would not fit 64 bits and uses the largest value instead.
		std::uint64_t const limit = copy_only ? packed : ((packed > (~std::uint64_t(0) / 8192)) ? ~std::uint64_t(0) : packed * 8192);
		for (auto size : f.unpack_sizes)
		{
			if (size > limit)
			{
				r.fail();
				return;
			}
		}
	}
}

void read_streams_info(reader &r, streams_info &s, std::size_t archive_size)
{
	bool have_sub = false;
	for (;;)
	{
		std::uint8_t const id = r.byte();
		if (!r.ok() || id == ID_END)
			break;
		switch (id)
		{
		case ID_PACK_INFO: read_pack_info(r, s); break;
		case ID_UNPACK_INFO: read_unpack_info(r, s); break;
		case ID_SUBSTREAMS_INFO:
			// Substream sizes are derived from the folders' unpack sizes, so those are checked
			// beforehand.
			check_streams(r, s, archive_size);
			read_substreams_info(r, s);
			have_sub = true;
			break;
		default: r.fail(); break;
		}
	}
	// The substreams block that triggers the first check may be absent, so the check is made at
	// the end too.
	check_streams(r, s, archive_size);
	if (r.ok() && !have_sub)
		default_substreams(s);
}

// Releases filter options on every way out of decode_folder. liblzma allocates with malloc when it
// is given no allocator, so std::free fits both its options and the ones from calloc. count must
// cover only slots whose options are set.
struct lzma_filters_guard
{
	// One slot more than there can be coders, for the end mark.
	lzma_filter filters[MAX_CODERS + 1];
	std::size_t count = 0;
	~lzma_filters_guard()
	{
		for (std::size_t i = 0; i < count; ++i)
			std::free(filters[i].options);
	}
};

// Decodes one folder into out (sized to its unpack size).
int decode_folder(std::uint8_t const *data, streams_info const &s, std::size_t index, std::vector<std::uint8_t> &out)
{
	// Relies on check_streams having passed for s; the pack offsets and sizes used below are not
	// tested again.
	folder const &f = s.folders[index];

	// only plain chains: one in and one out stream per coder, one pack stream
	if (f.coders.size() > MAX_CODERS || f.packed.size() != 1)
		return R7Z_ERROR_UNSUPPORTED;
	for (auto const &c : f.coders)
		if (c.in_streams != 1 || c.out_streams != 1)
			return R7Z_ERROR_UNSUPPORTED;

	std::uint64_t pack_offset = 32 + s.pack_pos;
	for (std::uint64_t i = 0; i < f.first_pack; ++i)
		pack_offset += s.pack_sizes[i];
	std::uint64_t const pack_size = s.pack_sizes[f.first_pack];
	std::uint8_t const *const input = data + pack_offset;

	// follow the chain from the folder's output to the pack stream
	std::vector<std::size_t> chain;
	// Stream numbers are coder numbers here, and a pair (0, 1) feeds coder 0 from coder 1. With a
	// branch filter as coder 0 and LZMA as coder 1, output 0 is free, so the walk starts at 0,
	// moves to 1 and stops because no pair feeds 1: the chain is {0, 1}.
	std::size_t c = std::size_t(f.main_out());
	for (;;)
	{
		// Pairs can form a loop, and this test ends the walk on the first repeat.
		if (chain.size() >= f.coders.size() || std::find(chain.begin(), chain.end(), c) != chain.end())
			return R7Z_ERROR_ARCHIVE;
		chain.push_back(c);
		auto const bound = std::find_if(f.bind_pairs.begin(), f.bind_pairs.end(), [c] (auto const &b) { return b.first == c; });
		if (bound == f.bind_pairs.end())
			break;
		c = std::size_t(bound->second);
	}
	// Every coder must lie on the chain, and the last one must be the reader of the pack stream.
	if (chain.size() != f.coders.size() || f.packed[0] != chain.back())
		return R7Z_ERROR_ARCHIVE;

	std::uint64_t const size = f.unpack_size();
	try
	{
		out.assign(std::size_t(size), 0);
	}
	catch (std::bad_alloc const &)
	{
		return R7Z_ERROR_MEMORY;
	}

	lzma_filters_guard guard;
	// The chain runs from final output to packed input, which is the order liblzma expects, with
	// the compressor last.
	for (std::size_t i : chain)
	{
		coder const &cd = f.coders[i];
		// A copy coder leaves the data as it is, so it takes no slot.
		if (is_id(cd, { 0x00 }))
			continue;
		lzma_filter &flt = guard.filters[guard.count];
		flt.options = nullptr;
		std::uint64_t const coder_out = f.unpack_sizes[i];
		if (is_id(cd, { 0x03, 0x01, 0x01 }))
		{
			if (cd.props.size() != 5)
				return R7Z_ERROR_UNSUPPORTED;
			auto *const opts = static_cast<lzma_options_lzma *>(std::calloc(1, sizeof(lzma_options_lzma)));
			if (!opts)
				return R7Z_ERROR_MEMORY;
			flt.options = opts;
			flt.id = LZMA_FILTER_LZMA1EXT;
			// Counted before the property checks, so that the guard frees opts when one of them
			// returns.
			++guard.count;
			unsigned d = cd.props[0];
			if (d >= 9 * 5 * 5)
				return R7Z_ERROR_UNSUPPORTED;
			// The byte packs three values as (pb * 5 + lp) * 9 + lc. For 93, lc is 93 % 9 = 3, the
			// quotient 10 gives lp = 0, and pb is 2.
			opts->lc = d % 9;
			d /= 9;
			opts->lp = d % 5;
			opts->pb = d / 5;
			if (opts->lc + opts->lp > LZMA_LCLP_MAX)
				return R7Z_ERROR_UNSUPPORTED;
			// never reserve a dictionary bigger than the output needs
			std::uint64_t const dict = std::clamp<std::uint64_t>(std::min<std::uint64_t>(rd32(cd.props.data() + 1), coder_out), LZMA_DICT_SIZE_MIN, 0xffffffffu);
			// A declared dictionary of 64 MiB for 1 MiB of output becomes 1 MiB.
			opts->dict_size = std::uint32_t(dict);
			// A raw LZMA stream does not carry its length, so the decoder is told it in two
			// halves. An end marker is accepted but not required.
			opts->ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;
			opts->ext_size_low = std::uint32_t(coder_out);
			opts->ext_size_high = std::uint32_t(coder_out >> 32);
			continue;
		}

		lzma_vli id;
		if (is_id(cd, { 0x21 })) id = LZMA_FILTER_LZMA2;
		else if (is_id(cd, { 0x03, 0x03, 0x01, 0x03 })) id = LZMA_FILTER_X86;
		else if (is_id(cd, { 0x03, 0x03, 0x02, 0x05 })) id = LZMA_FILTER_POWERPC;
		else if (is_id(cd, { 0x03, 0x03, 0x04, 0x01 })) id = LZMA_FILTER_IA64;
		else if (is_id(cd, { 0x03, 0x03, 0x05, 0x01 })) id = LZMA_FILTER_ARM;
		else if (is_id(cd, { 0x03, 0x03, 0x07, 0x01 })) id = LZMA_FILTER_ARMTHUMB;
		else if (is_id(cd, { 0x03, 0x03, 0x08, 0x05 })) id = LZMA_FILTER_SPARC;
		else if (is_id(cd, { 0x03 })) id = LZMA_FILTER_DELTA;
		else return R7Z_ERROR_UNSUPPORTED;
		flt.id = id;
		if (lzma_properties_decode(&flt, nullptr, cd.props.data(), cd.props.size()) != LZMA_OK)
			return R7Z_ERROR_UNSUPPORTED;
		// Counted only after success, when the options belong to this function.
		++guard.count;
		if (id == LZMA_FILTER_LZMA2)
		{
			auto *const opts = static_cast<lzma_options_lzma *>(flt.options);
			opts->dict_size = std::uint32_t(std::clamp<std::uint64_t>(std::min<std::uint64_t>(opts->dict_size, coder_out), LZMA_DICT_SIZE_MIN, 0xffffffffu));
		}
	}

	if (!guard.count)
	{
		// copy only
		if (pack_size < size)
			return R7Z_ERROR_DATA;
		std::memcpy(out.data(), input, std::size_t(size));
	}
	else
	{
		guard.filters[guard.count].id = LZMA_VLI_UNKNOWN;
		guard.filters[guard.count].options = nullptr;
		lzma_filter const last = guard.filters[guard.count - 1];
		// liblzma needs a compressor at the end of the chain; branch and delta filters only
		// transform what it produces.
		if (last.id != LZMA_FILTER_LZMA1EXT && last.id != LZMA_FILTER_LZMA2)
			return R7Z_ERROR_UNSUPPORTED;

		lzma_stream strm = LZMA_STREAM_INIT;
		lzma_ret ret = lzma_raw_decoder(&strm, guard.filters);
		if (ret == LZMA_MEM_ERROR)
			return R7Z_ERROR_MEMORY;
		if (ret != LZMA_OK)
			return R7Z_ERROR_UNSUPPORTED;
		strm.next_in = input;
		strm.avail_in = std::size_t(pack_size);
		strm.next_out = out.data();
		strm.avail_out = out.size();
		// Input and output are both handed over whole. The loop ends on a result other than
		// LZMA_OK, or when a call moves neither counter, since repeating that call would change
		// nothing.
		for (;;)
		{
			std::uint64_t const in0 = strm.total_in, out0 = strm.total_out;
			ret = lzma_code(&strm, LZMA_FINISH);
			if (ret != LZMA_OK || (strm.total_in == in0 && strm.total_out == out0))
				break;
		}
		std::uint64_t const produced = strm.total_out;
		lzma_end(&strm);
		if (ret == LZMA_MEM_ERROR)
			return R7Z_ERROR_MEMORY;
		// The byte count decides. Once the output is full, the decoder may answer LZMA_OK or
		// LZMA_BUF_ERROR instead of LZMA_STREAM_END although all the data has arrived.
		if (produced != size || (ret != LZMA_STREAM_END && ret != LZMA_OK && ret != LZMA_BUF_ERROR))
			return R7Z_ERROR_DATA;
	}

	if (f.crc_defined && crc32_of(out.data(), out.size()) != f.crc)
		return R7Z_ERROR_DATA;
	return R7Z_OK;
}

void read_files_info(reader &r, r7z_archive &a)
{
	std::uint64_t const n = r.count();
	a.records.resize(n);
	std::vector<bool> empty_stream, empty_file;
	std::size_t nempty = 0;
	for (;;)
	{
		std::uint64_t const type = r.number();
		if (!r.ok() || type == ID_END)
			break;
		std::uint64_t const size = r.count();
		if (!r.ok())
			break;
		// Each property gets its own reader, limited to its declared size, while r already stands
		// behind it. Unknown or partly read properties therefore do not shift the next one.
		reader p{ r.p, r.p + size };
		r.skip(size);
		switch (type)
		{
		case ID_EMPTY_STREAM:
			read_bits(p, n, empty_stream);
			nempty = std::size_t(std::count(empty_stream.begin(), empty_stream.end(), true));
			for (std::size_t i = 0; i < n; ++i)
				a.records[i].has_stream = !empty_stream[i];
			break;
		case ID_EMPTY_FILE:
			read_bits(p, nempty, empty_file);
			// The bitmap has one bit per record without a stream, so the empty-stream property
			// must come first. If records 1 and 3 have no stream, bit 0 is for record 1 and bit 1
			// for record 3.
			for (std::size_t i = 0, k = 0; i < n && p.ok(); ++i)
				if (!a.records[i].has_stream)
					a.records[i].empty_file = empty_file[k++];
			break;
		case ID_NAME:
			if (p.byte() != 0)
			{
				r.fail(R7Z_ERROR_UNSUPPORTED);
				return;
			}
			for (auto &rec : a.records)
			{
				rec.name.clear();
				for (;;)
				{
					if (p.left() < 2) { p.fail(); break; }
					// Units are stored low byte first; a zero unit ends the name and is not kept.
					char16_t const unit = char16_t(p.p[0] | (p.p[1] << 8));
					p.p += 2;
					if (!unit)
						break;
					rec.name.push_back(unit);
				}
				if (!p.ok())
					break;
			}
			break;
		case ID_WIN_ATTRIBUTES:
		{
			std::vector<bool> defined;
			if (p.byte())
				defined.assign(n, true);
			else
				read_bits(p, n, defined);
			if (p.byte() != 0)
			{
				r.fail(R7Z_ERROR_UNSUPPORTED);
				return;
			}
			// Records without attributes take no space in the list. 0x10 is the Windows directory
			// attribute.
			for (std::size_t i = 0; i < n && p.ok(); ++i)
				if (defined[i])
					a.records[i].attr_dir = (p.u32() & 0x10) != 0;
			break;
		}
		default:
			break;   // times, anti items, padding and whatever comes later
		}
		if (!p.ok())
		{
			r.fail(p.error);
			return;
		}
	}
}

// Walks records and substreams side by side: stream counts through the whole archive, in_folder
// and offset start again with each folder. Two folders holding files of 30 and 70 bytes and one of
// 50 give the offsets 0, 30 and 0.
int build_entries(r7z_archive &a)
{
	streams_info const &s = a.streams;
	std::size_t stream = 0;
	std::size_t folder_index = 0;
	std::uint64_t in_folder = 0;     // substreams used of the current folder
	std::uint64_t offset = 0;
	a.entries.resize(a.records.size());
	for (std::size_t i = 0; i < a.records.size(); ++i)
	{
		file_record &rec = a.records[i];
		// The terminator goes in before data() is taken, because push_back may move the storage.
		rec.name.push_back(0);
		r7z_entry &e = a.entries[i];
		e.name = rec.name.data();
		if (!rec.has_stream)
		{
			e.size = 0;
			e.crc = 0;
			e.crc_defined = false;
			// A record without a stream is a directory unless it is marked as an empty file, and
			// the attribute overrides that mark.
			e.is_directory = !rec.empty_file || rec.attr_dir;
			continue;
		}
		// A loop rather than a single step, because folders with no substreams have to be passed
		// over as well.
		while (folder_index < s.folders.size() && in_folder >= s.folders[folder_index].substreams)
		{
			++folder_index;
			in_folder = 0;
			offset = 0;
		}
		if (folder_index >= s.folders.size() || stream >= s.sub_sizes.size())
			return R7Z_ERROR_ARCHIVE;
		rec.folder = folder_index;
		rec.offset = offset;
		e.size = s.sub_sizes[stream];
		e.crc = s.sub_crcs[stream];
		e.crc_defined = s.sub_crc_defined[stream];
		e.is_directory = rec.attr_dir;
		offset += e.size;
		++in_folder;
		++stream;
	}
	return R7Z_OK;
}

int parse_header(reader &r, r7z_archive &a)
{
	for (;;)
	{
		std::uint8_t const id = r.byte();
		if (!r.ok() || id == ID_END)
			break;
		switch (id)
		{
		case ID_ARCHIVE_PROPERTIES:
			for (;;)
			{
				std::uint8_t const type = r.byte();
				if (!r.ok() || !type)
					break;
				// These properties are not used, only stepped over by their size.
				r.skip(r.number());
			}
			break;
		case ID_ADDITIONAL_STREAMS:
			r.fail(R7Z_ERROR_UNSUPPORTED);
			break;
		case ID_MAIN_STREAMS:
			read_streams_info(r, a.streams, a.size);
			break;
		case ID_FILES_INFO:
			read_files_info(r, a);
			break;
		default:
			r.fail();
			break;
		}
	}
	if (!r.ok())
		return r.error;
	// Joined only after the end id, when both the stream tables and the records are in place.
	return build_entries(a);
}

int open_archive(r7z_archive &a)
{
	// The size test comes first; the fixed fields read below reach up to byte 31.
	if (a.size < 32 || std::memcmp(a.data, SIGNATURE, sizeof(SIGNATURE)))
		return R7Z_ERROR_ARCHIVE;
	if (a.data[6] != 0)
		return R7Z_ERROR_UNSUPPORTED;
	// Bytes 8 to 11 hold the CRC of bytes 12 to 31, which are the header's offset, size and own
	// CRC.
	if (crc32_of(a.data + 12, 20) != rd32(a.data + 8))
		return R7Z_ERROR_ARCHIVE;
	std::uint64_t const next_offset = rd64(a.data + 12);
	std::uint64_t const next_size = rd64(a.data + 20);
	std::uint32_t const next_crc = rd32(a.data + 28);
	std::uint64_t const avail = a.size - 32;
	// Subtracting instead of adding offset and size keeps values near the 64-bit limit from
	// wrapping into range.
	if (next_offset > avail || next_size > avail - next_offset)
		return R7Z_ERROR_ARCHIVE;
	if (!next_size)
		return R7Z_OK;   // an empty archive
	std::uint8_t const *const header = a.data + 32 + next_offset;
	if (crc32_of(header, std::size_t(next_size)) != next_crc)
		return R7Z_ERROR_ARCHIVE;

	reader r{ header, header + next_size };
	std::uint8_t const id = r.byte();
	if (id == ID_HEADER)
		return parse_header(r, a);
	if (id != ID_ENCODED_HEADER)
		return R7Z_ERROR_ARCHIVE;

	// the real header is packed in the archive; it may not be encoded again
	streams_info enc;
	read_streams_info(r, enc, a.size);
	if (!r.ok())
		return r.error;
	// Only the first folder is decoded as the header.
	if (enc.folders.empty())
		return R7Z_ERROR_ARCHIVE;
	std::vector<std::uint8_t> decoded;
	int const err = decode_folder(a.data, enc, 0, decoded);
	if (err)
		return err;
	a.cached_output.swap(decoded);   // keeps the header alive while it is parsed
	reader h{ a.cached_output.data(), a.cached_output.data() + a.cached_output.size() };
	if (h.byte() != ID_HEADER)
		return R7Z_ERROR_ARCHIVE;
	int const result = parse_header(h, a);
	// Names were copied into the records, so nothing points into this buffer any more.
	a.cached_output.clear();
	a.cached_output.shrink_to_fit();
	return result;
}

} // anonymous namespace

int r7z_archive_open(r7z_archive **archive, void const *data, std::size_t size)
{
	if (!archive || (!data && size))
		return R7Z_ERROR_ARCHIVE;
	try
	{
		// Owned here until success, so every error return frees the half-built archive and leaves
		// the caller's pointer untouched.
		auto a = std::make_unique<r7z_archive>();
		a->data = static_cast<std::uint8_t const *>(data);
		a->size = size;
		int const err = open_archive(*a);
		if (err)
			return err;
		*archive = a.release();
		return R7Z_OK;
	}
	catch (std::bad_alloc const &)
	{
		return R7Z_ERROR_MEMORY;
	}
	catch (std::length_error const &)
	{
		// A vector throws this when asked for more elements than it can ever hold; it counts as
		// lack of memory.
		return R7Z_ERROR_MEMORY;
	}
}

std::uint32_t r7z_archive_num_entries(r7z_archive const *archive)
{
	// The entry and extract calls take their upper bound from here, so one cap holds for all index
	// checks.
	return archive ? std::uint32_t(std::min<std::size_t>(archive->entries.size(), 0x7fffffff)) : 0;
}

r7z_entry const *r7z_archive_entry(r7z_archive const *archive, std::uint32_t index)
{
	if (!archive || index >= r7z_archive_num_entries(archive))
		return nullptr;
	return &archive->entries[index];
}

int r7z_archive_extract(r7z_archive *archive, std::uint32_t index, void **data, std::size_t *size)
{
	if (!archive || !data || !size || index >= r7z_archive_num_entries(archive))
		return R7Z_ERROR_ARCHIVE;
	r7z_entry const &e = archive->entries[index];
	file_record const &rec = archive->records[index];
	// No folder is decoded for these records, and the one-byte block gives the caller something to
	// free.
	if (!rec.has_stream)
	{
		*data = std::malloc(1);
		if (!*data)
			return R7Z_ERROR_MEMORY;
		*size = 0;
		return R7Z_OK;
	}
	try
	{
		if (archive->cached_folder != rec.folder)
		{
			// Cleared before decoding, because a failure or exception leaves the buffer without
			// valid content and the old index must not vouch for it.
			archive->cached_folder = ~std::uint64_t(0);
			int const err = decode_folder(archive->data, archive->streams, std::size_t(rec.folder), archive->cached_output);
			if (err)
			{
				archive->cached_output.clear();
				return err;
			}
			archive->cached_folder = rec.folder;
		}
	}
	catch (std::bad_alloc const &)
	{
		return R7Z_ERROR_MEMORY;
	}
	std::vector<std::uint8_t> const &out = archive->cached_output;
	// The offset is tested first so that the subtraction cannot wrap. An empty member may start
	// exactly at the end.
	if (rec.offset > out.size() || e.size > out.size() - rec.offset)
		return R7Z_ERROR_ARCHIVE;
	std::uint8_t const *const src = out.data() + rec.offset;
	if (e.crc_defined && crc32_of(src, std::size_t(e.size)) != e.crc)
		return R7Z_ERROR_DATA;
	// At least one byte, since malloc(0) may return null and would look like a failure.
	void *const buffer = std::malloc(std::max<std::size_t>(std::size_t(e.size), 1));
	if (!buffer)
		return R7Z_ERROR_MEMORY;
	std::memcpy(buffer, src, std::size_t(e.size));
	*data = buffer;
	*size = std::size_t(e.size);
	return R7Z_OK;
}

void r7z_archive_close(r7z_archive *archive)
{
	delete archive;
}
