// The one implementation behind avi_file: a reader or a writer over an open
// host file. Internal to the AVI code.
#ifndef KIRO_UTIL_FORMATS_AVI_IMPL_H
#define KIRO_UTIL_FORMATS_AVI_IMPL_H

#include "util/formats/avi.h"
#include "util/formats/huffyuv.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace util::avi_detail {

// Each code is built so that it equals get32() of the same four bytes in file order, which is why
// chunk, list, stream and format types are compared as plain integers everywhere.
constexpr std::uint32_t CHUNKTYPE_RIFF = avi_fourcc('R', 'I', 'F', 'F');
constexpr std::uint32_t CHUNKTYPE_LIST = avi_fourcc('L', 'I', 'S', 'T');
constexpr std::uint32_t CHUNKTYPE_JUNK = avi_fourcc('J', 'U', 'N', 'K');
constexpr std::uint32_t CHUNKTYPE_AVIH = avi_fourcc('a', 'v', 'i', 'h');
constexpr std::uint32_t CHUNKTYPE_STRH = avi_fourcc('s', 't', 'r', 'h');
constexpr std::uint32_t CHUNKTYPE_STRF = avi_fourcc('s', 't', 'r', 'f');
constexpr std::uint32_t CHUNKTYPE_IDX1 = avi_fourcc('i', 'd', 'x', '1');
constexpr std::uint32_t CHUNKTYPE_INDX = avi_fourcc('i', 'n', 'd', 'x');
constexpr std::uint32_t LISTTYPE_AVI = avi_fourcc('A', 'V', 'I', ' ');
constexpr std::uint32_t LISTTYPE_AVIX = avi_fourcc('A', 'V', 'I', 'X');
constexpr std::uint32_t LISTTYPE_HDRL = avi_fourcc('h', 'd', 'r', 'l');
constexpr std::uint32_t LISTTYPE_STRL = avi_fourcc('s', 't', 'r', 'l');
constexpr std::uint32_t LISTTYPE_MOVI = avi_fourcc('m', 'o', 'v', 'i');
constexpr std::uint32_t STREAMTYPE_VIDS = avi_fourcc('v', 'i', 'd', 's');
constexpr std::uint32_t STREAMTYPE_AUDS = avi_fourcc('a', 'u', 'd', 's');
constexpr std::uint32_t FORMAT_HFYU = avi_fourcc('H', 'F', 'Y', 'U');
constexpr std::uint32_t FORMAT_YUY2 = avi_fourcc('Y', 'U', 'Y', '2');
constexpr std::uint32_t FORMAT_YUYV = avi_fourcc('Y', 'U', 'Y', 'V');
constexpr std::uint32_t FORMAT_UYVY = avi_fourcc('U', 'Y', 'V', 'Y');
constexpr std::uint32_t FORMAT_I420 = avi_fourcc('I', '4', '2', '0');
constexpr std::uint32_t FORMAT_DIB = avi_fourcc('D', 'I', 'B', ' ');
constexpr std::uint32_t FORMAT_RGB = avi_fourcc('R', 'G', 'B', ' ');
constexpr std::uint32_t FORMAT_RAW = avi_fourcc('R', 'A', 'W', ' ');

// A chunk id carries its stream as two decimal digits, so indexes 0 to 99 are all that can be told
// apart. parse_avih() refuses a header that claims more.
constexpr std::uint32_t MAX_STREAMS = 100;
// Fixes the size of the open chunk stack, and so of the copy of it that every frame_mark holds.
constexpr unsigned MAX_OPEN_CHUNKS = 8;
constexpr std::uint32_t SUPERINDEX_BYTES = 4120;
constexpr std::uint64_t RIFF_LIMIT = 0x7FFFFBFF;   // 2 GiB less 1 KiB

// AVI numbers are little-endian. These helpers go byte by byte, so they work on any host byte
// order and at any alignment; the caller must make sure that enough bytes are there.
inline std::uint16_t get16(std::uint8_t const *p) noexcept { return std::uint16_t(p[0] | (p[1] << 8)); }
// The top byte is widened to unsigned before the shift by 24, since shifting it as an int could
// run into the sign bit.
inline std::uint32_t get32(std::uint8_t const *p) noexcept { return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24); }
inline std::uint64_t get64(std::uint8_t const *p) noexcept { return get32(p) | (std::uint64_t(get32(p + 4)) << 32); }
// The put functions keep just the low bits of v and store the lowest byte first: put32 of
// 0x11223344 writes 44 33 22 11.
inline void put16(std::uint8_t *p, std::uint32_t v) noexcept { p[0] = std::uint8_t(v); p[1] = std::uint8_t(v >> 8); }
inline void put32(std::uint8_t *p, std::uint32_t v) noexcept { put16(p, v); put16(p + 2, v >> 16); }
inline void put64(std::uint8_t *p, std::uint64_t v) noexcept { put32(p, std::uint32_t(v)); put32(p + 4, std::uint32_t(v >> 32)); }

// A chunk header as found in the file, together with its position. No data is held;
// read_chunk_data() fetches that from offset + 8.
struct avi_chunk
{
	std::uint64_t offset = 0;     // of the header
	// 64 bits wide because the root chunk keeps the whole file's length here. For a chunk read
	// from the file it is the 32-bit size field, without the pad byte that follows an odd size.
	std::uint64_t size = 0;       // of the data
	std::uint32_t type = 0;
	// Set for RIFF and LIST chunks and zero for others. Its four bytes are counted in size.
	std::uint32_t listtype = 0;
	bool root = false;            // the whole file
};

// One index entry. The data starts at offset + 8 and is length - 8 bytes long, so a 1000-byte
// frame has length 1008.
struct avi_chunk_list
{
	std::uint64_t offset;         // of the chunk header
	std::uint32_t length;         // with the 8-byte header
};

// What the headers say about one stream, plus where its chunks lie. The huffyuv pointer makes it
// movable but not copyable.
struct avi_stream
{
	std::uint32_t type = 0;
	// For video, zero means plain RGB, and it also selects the db chunk id instead of dc.
	std::uint32_t format = 0;
	// rate divided by scale gives samples per second: 30000 and 1001 make about 29.97 frames a
	// second.
	std::uint32_t rate = 0;
	std::uint32_t scale = 0;
	std::uint32_t samples = 0;
	// In index order. For video, entry n is taken as frame n; for sound, the chunks are walked
	// from the front to find a sample.
	std::vector<avi_chunk_list> chunk;
	std::uint32_t width = 0;
	std::uint32_t height = 0;
	std::uint32_t depth = 0;
	// Decoding tables, null unless the stream is HFYU and its format block was long enough to
	// build them from. read_video_frame() checks this before decoding.
	std::unique_ptr<huffyuv_data> huffyuv;
	std::uint16_t channels = 0;
	std::uint16_t samplebits = 0;
	std::uint32_t samplerate = 0;
	std::uint64_t saved_strh_offset = 0;
	std::uint64_t saved_indx_offset = 0;

	bool is_video() const noexcept { return type == STREAMTYPE_VIDS; }
	bool is_audio() const noexcept { return type == STREAMTYPE_AUDS; }
	// Size of one sample across all channels: 16-bit stereo gives 2 * 2 = 4. It is zero with no
	// channels or under 8 bits, so rule those out before dividing by it.
	std::uint32_t bytes_per_frame() const noexcept { return std::uint32_t(channels) * (samplebits / 8); }
	// two digits of the stream index, then dc, db or wb
	std::uint32_t chunk_id(unsigned index) const noexcept;
	// appends in steps of 1000 entries; false when memory runs out
	bool add_chunk(std::uint64_t offset, std::uint32_t length) noexcept;
};

// Methods are noexcept, so a failed allocation has to be caught inside and returned as NO_MEMORY;
// an exception that got out would end the program. The reading methods share m_buffer, so calls on
// one object must not overlap.
class avi_file_impl : public avi_file
{
public:
	// Takes over the file and does no reading. length becomes the bound that later offsets and
	// sizes are checked against, and read_movie() has to succeed before frames or samples are
	// asked for.
	avi_file_impl(osd_file::ptr &&file, std::uint64_t length) noexcept;
	avi_file_impl(osd_file::ptr &&file, movie_info const &info) noexcept;
	~avi_file_impl() override;

	error read_movie() noexcept;
	error write_initial_headers(movie_info const &info) noexcept;

	void printf_chunks() noexcept override;
	movie_info const &get_movie_info() const noexcept override { return m_info; }
	std::uint32_t first_sample_in_frame(std::uint32_t framenum) const noexcept override;

	error read_uncompressed_video_frame(std::uint32_t framenum, bitmap_argb32 &bitmap) noexcept override;
	error read_video_frame(std::uint32_t framenum, bitmap_yuy16 &bitmap) noexcept override;
	error read_sound_samples(int channel, std::uint32_t firstsample, std::uint32_t numsamples, std::int16_t *output) noexcept override;

	error append_video_frame(bitmap_yuy16 &bitmap) noexcept override;
	error append_video_frame(bitmap_rgb32 &bitmap) noexcept override;
	error append_sound_samples(int channel, std::int16_t const *samples, std::uint32_t numsamples, std::uint32_t sampleskip) noexcept override;
	error finish() noexcept override;
	std::error_condition write_failure() const noexcept override { return m_write_failure; }

private:
	// reading
	error read_at(std::uint64_t offset, void *buffer, std::uint32_t length) noexcept;
	// These walkers look at one level of the tree: the direct children of parent. END means that
	// there are no more children, so a search that finds nothing also returns END.
	error get_first_chunk(avi_chunk const &parent, avi_chunk &newchunk) noexcept;
	error get_next_chunk(avi_chunk const &parent, avi_chunk const &prev, avi_chunk &newchunk) noexcept;
	error read_chunk_at(std::uint64_t offset, avi_chunk const &parent, avi_chunk &newchunk) noexcept;
	error find_first_chunk(std::uint32_t type, avi_chunk const &parent, avi_chunk &result) noexcept;
	error find_next_chunk(std::uint32_t type, avi_chunk const &parent, avi_chunk const &prev, avi_chunk &result) noexcept;
	error find_first_list(std::uint32_t listtype, avi_chunk const &parent, avi_chunk &result) noexcept;
	error find_next_list(std::uint32_t listtype, avi_chunk const &parent, avi_chunk const &prev, avi_chunk &result) noexcept;
	// On success data is exactly as long as the chunk, so callers test its size before picking
	// fields out of it.
	error read_chunk_data(avi_chunk const &chunk, std::vector<std::uint8_t> &data) noexcept;
	error parse_avih(avi_chunk const &hdrl) noexcept;
	error parse_strl(avi_stream &stream, avi_chunk const &strl) noexcept;
	// nested is true for an index reached through an index of indexes, which limits the descent to
	// one level.
	error parse_indx(avi_stream &stream, avi_chunk const &indx, bool nested) noexcept;
	error parse_idx1(avi_chunk const &idx1, std::uint64_t base) noexcept;
	error extract_movie_info() noexcept;
	// Leaves the chunk in m_buffer, header included, so the data begins at byte 8 and lasts until
	// the next use of the buffer.
	error read_stream_chunk(avi_stream const &stream, unsigned index, avi_chunk_list const &entry) noexcept;
	void print_chunks(avi_chunk const &parent, int indent, int depth) noexcept;
	avi_stream *first_stream(std::uint32_t type) noexcept;
	// Pointer arithmetic, valid just for a reference to an element of m_stream and not for a copy.
	int stream_index(avi_stream const &stream) const noexcept { return int(&stream - m_stream.data()); }

	// writing
	error write_at(std::uint64_t offset, void const *data, std::uint32_t length) noexcept;
	error chunk_open(std::uint32_t type, std::uint32_t listtype, std::uint32_t size, std::uint8_t *header = nullptr) noexcept;
	error chunk_close() noexcept;
	// data follows 8 bytes of room for the header, so a chunk is one write
	// (in place: a rewrite of an earlier chunk, which never starts a new RIFF)
	error chunk_write(std::uint32_t type, std::uint8_t *room, std::uint32_t size, std::uint64_t *headeroffset = nullptr, bool in_place = false) noexcept;
	error chunk_overwrite(std::uint32_t type, std::uint8_t *room, std::uint32_t size, std::uint64_t offset) noexcept;
	error write_avih(bool initial) noexcept;
	error write_strh(avi_stream &stream, bool initial) noexcept;
	error write_strf(avi_stream &stream) noexcept;
	error write_idx1() noexcept;
	error write_indx(avi_stream &stream, unsigned index) noexcept;
	error write_stream_index(avi_stream &stream, unsigned index, std::uint64_t base, std::vector<avi_chunk_list const *> const &chunks, std::uint64_t &offset, std::uint32_t &size) noexcept;
	error next_riff() noexcept;
	error sound_reserve() noexcept;
	error sound_flush(bool final) noexcept;
	error add_video_chunk(avi_stream &stream, std::uint32_t size) noexcept;

	struct open_chunk { std::uint64_t offset; std::uint64_t size; std::uint32_t type; std::uint32_t listtype; };

	// where a frame starts: a frame that fails goes back to it, leaving
	// the chunk lists, the counts and the open chunks as they were
	struct frame_mark
	{
		std::uint64_t writeoffs, riffbase, movie_offset;
		// A fixed array, so taking a mark copies the stack without allocating.
		std::array<open_chunk, MAX_OPEN_CHUNKS> chunkstack;
		unsigned chunksp;
		std::size_t chunks[2];
		std::uint32_t samples[2];
		std::uint32_t video_numsamples;
	};
	frame_mark mark() const noexcept;
	error back_to(frame_mark const &mark, error err) noexcept;

	osd_file::ptr m_file;
	// Stays false in a reader, which keeps the destructor from calling finish() on a file opened
	// for reading.
	bool m_writing = false;
	bool m_headers_done = false;
	movie_info m_info;
	// Scratch space shared by header parsing and frame and sound reads. Pointers into it die with
	// the next read.
	std::vector<std::uint8_t> m_buffer;
	// When reading, it gets its size once, in parse_avih(), so pointers to its elements stay good
	// afterwards.
	std::vector<avi_stream> m_stream;
	// Stands for the file itself, with no header of its own. Its size is the file length used in
	// the bounds checks.
	avi_chunk m_rootchunk;

	std::uint64_t m_writeoffs = 0;
	std::uint64_t m_riffbase = 0;
	std::array<open_chunk, MAX_OPEN_CHUNKS> m_chunkstack{};
	unsigned m_chunksp = 0;
	std::uint64_t m_saved_movie_offset = 0;
	std::uint64_t m_saved_avih_offset = 0;
	std::vector<std::int16_t> m_soundbuf;
	std::uint32_t m_soundbuf_samples = 0;
	std::uint32_t m_soundbuf_chansamples[2] = { 0, 0 };
	std::uint32_t m_soundbuf_chunks = 0;
	std::uint32_t m_soundbuf_frames = 0;
	std::vector<std::uint8_t> m_soundchunk;
	std::error_condition m_write_failure;
	bool m_cut = false;           // a failed write may have left bytes past the end
	bool m_finished = false;
};

} // namespace util::avi_detail

#endif // KIRO_UTIL_FORMATS_AVI_IMPL_H
