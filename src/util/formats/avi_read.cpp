// AVI reading: the chunk tree, stream headers, idx1 and OpenDML indexes, and
// frames and samples. Every size from the file is held against the file's
// length before anything is allocated or read.
#include "util/formats/avi_impl.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

using util::avi_detail::avi_file_impl;
using namespace util::avi_detail;
using error = avi_file::error;

namespace {

constexpr int MAX_PRINT_DEPTH = 64;

// Prints 64 bits as two 32-bit halves, so no 64-bit format specifier is needed. The low half is
// padded to eight digits when a high half comes first: 0x10000002A must give 10000002A, not 12A.
void print_hex(std::uint64_t value, char *buf, std::size_t size)
{
	if (value >> 32)
		std::snprintf(buf, size, "%X%08X", unsigned(value >> 32), unsigned(value));
	else
		std::snprintf(buf, size, "%X", unsigned(value));
}

} // anonymous namespace

// Returns string literals, so the caller never frees them. A value that matches no case drops out
// of the switch to the last line.
char const *avi_file::error_string(error err) noexcept
{
	switch (err)
	{
	case error::NONE:                       return "success";
	case error::END:                        return "hit end of file";
	case error::INVALID_DATA:               return "invalid data";
	case error::NO_MEMORY:                  return "out of memory";
	case error::READ_ERROR:                 return "read error";
	case error::WRITE_ERROR:                return "write error";
	case error::STACK_TOO_DEEP:             return "stack overflow";
	case error::UNSUPPORTED_FEATURE:        return "unsupported feature";
	case error::CANT_OPEN_FILE:             return "unable to open file";
	case error::INCOMPATIBLE_AUDIO_STREAMS: return "found incompatible audio streams";
	case error::INVALID_SAMPLERATE:         return "found invalid sample rate";
	case error::INVALID_STREAM:             return "invalid stream";
	case error::INVALID_FRAME:              return "invalid frame index";
	case error::INVALID_BITMAP:             return "invalid bitmap";
	case error::UNSUPPORTED_VIDEO_FORMAT:   return "unsupported video format";
	case error::UNSUPPORTED_AUDIO_FORMAT:   return "unsupported audio format";
	case error::EXCEEDED_SOUND_BUFFER:      return "sound buffer overflow";
	}
	return "undocumented error";
}

avi_file::error avi_file::open(std::string const &filename, ptr &file) noexcept
{
	osd_file::ptr osd;
	std::uint64_t length = 0;
	// A success code with no file object is treated as a failure too, as the reader uses the
	// pointer without checking it again.
	if (osd_file::open(filename, OPEN_FLAG_READ, osd, length) || !osd)
		return error::CANT_OPEN_FILE;
	return open(std::move(osd), length, file);
}

// file is assigned once the whole header and index parse has succeeded. On an error the caller's
// pointer is left alone, and the half-read object and the host file it took over are destroyed on
// return.
avi_file::error avi_file::open(osd_file::ptr &&osdfile, std::uint64_t length, ptr &file) noexcept
{
	// The nothrow form returns null when memory runs out, which suits a noexcept function.
	std::unique_ptr<avi_file_impl> impl(new (std::nothrow) avi_file_impl(std::move(osdfile), length));
	if (!impl)
		return error::NO_MEMORY;
	if (error const err = impl->read_movie(); err != error::NONE)
		return err;
	file = std::move(impl);
	return error::NONE;
}

namespace util::avi_detail {

// The result must equal the first four bytes of the stream's chunks. Stream 12 gives 12wb for
// sound, 12db for video with format zero and 12dc for other video.
std::uint32_t avi_stream::chunk_id(unsigned index) const noexcept
{
	char const a = char('0' + (index / 10) % 10), b = char('0' + index % 10);
	if (is_video())
		return format ? avi_fourcc(a, b, 'd', 'c') : avi_fourcc(a, b, 'd', 'b');
	return avi_fourcc(a, b, 'w', 'b');
}

bool avi_stream::add_chunk(std::uint64_t offset, std::uint32_t length) noexcept
{
	try
	{
		// Room is made by hand for 1000 more entries whenever the list is full. After that
		// push_back() cannot allocate, so a failure leaves the list as it was.
		if (chunk.size() == chunk.capacity())
			chunk.reserve(chunk.size() + 1000);
		chunk.push_back({ offset, length });
		return true;
	}
	catch (std::bad_alloc const &)
	{
		return false;
	}
}

avi_file_impl::avi_file_impl(osd_file::ptr &&file, std::uint64_t length) noexcept : m_file(std::move(file))
{
	m_rootchunk.offset = 0;
	m_rootchunk.size = length;
	m_rootchunk.root = true;
}

// The result of finish() is lost here, so a caller who needs to know whether the file was
// completed must call finish() first.
avi_file_impl::~avi_file_impl()
{
	if (m_writing && m_headers_done)
		finish();
}

// Reads all of length or fails: a short read counts as an error, so callers can rely on the full
// buffer after NONE.
error avi_file_impl::read_at(std::uint64_t offset, void *buffer, std::uint32_t length) noexcept
{
	std::uint32_t actual = 0;
	if (m_file->read(buffer, offset, length, actual) || actual != length)
		return error::READ_ERROR;
	return error::NONE;
}

// Reads the header at offset if it still lies within parent. A list at 100 with size 50 has its
// data end at 158, so offsets from 150 on return END; in a root of 1000 bytes END starts at offset
// 1000.
error avi_file_impl::read_chunk_at(std::uint64_t offset, avi_chunk const &parent, avi_chunk &newchunk) noexcept
{
	// the root's size is the file's length; a list's counts from after its header
	if (offset + 8 >= parent.offset + parent.size + 8)
		return error::END;
	std::uint8_t b[12];
	// A header that should be there but can't be read is INVALID_DATA rather than END, so that a
	// cut file isn't mistaken for the normal end of a list.
	if (read_at(offset, b, 8) != error::NONE)
		return error::INVALID_DATA;
	// Clears what an earlier chunk left behind, as callers reuse the same object in loops and
	// listtype is filled in for lists alone.
	newchunk = avi_chunk();
	newchunk.offset = offset;
	newchunk.type = get32(b);
	newchunk.size = get32(b + 4);
	if (newchunk.type == CHUNKTYPE_RIFF || newchunk.type == CHUNKTYPE_LIST)
	{
		if (read_at(offset + 8, b + 8, 4) != error::NONE)
			return error::INVALID_DATA;
		newchunk.listtype = get32(b + 8);
	}
	return error::NONE;
}

error avi_file_impl::get_first_chunk(avi_chunk const &parent, avi_chunk &newchunk) noexcept
{
	// The root has no header to skip, so its first child is at offset zero.
	if (parent.root)
		return read_chunk_at(0, parent, newchunk);
	if (parent.type != CHUNKTYPE_RIFF && parent.type != CHUNKTYPE_LIST)
		return error::INVALID_DATA;
	// Skips type, size and list type, four bytes each, to reach the first child.
	return read_chunk_at(parent.offset + 12, parent, newchunk);
}

error avi_file_impl::get_next_chunk(avi_chunk const &parent, avi_chunk const &prev, avi_chunk &newchunk) noexcept
{
	// Chunks start on even offsets and the pad byte isn't counted in size. A chunk at 100 with
	// size 5 is followed by one at 100 + 8 + 5 + 1 = 114. Lists need no special case, since their
	// size covers the list type and all children.
	return read_chunk_at(prev.offset + 8 + prev.size + (prev.size & 1), parent, newchunk);
}

// Compares the chunk type alone, so with LIST it would stop at any list; the list finders below
// also compare the list type. result holds a match only when NONE is returned.
error avi_file_impl::find_first_chunk(std::uint32_t type, avi_chunk const &parent, avi_chunk &result) noexcept
{
	error err = get_first_chunk(parent, result);
	while (err == error::NONE && result.type != type)
	{
		avi_chunk const prev = result;
		err = get_next_chunk(parent, prev, result);
	}
	return err;
}

// Starts after start, so passing the last match continues the search without finding it again.
error avi_file_impl::find_next_chunk(std::uint32_t type, avi_chunk const &parent, avi_chunk const &start, avi_chunk &result) noexcept
{
	error err = get_next_chunk(parent, start, result);
	while (err == error::NONE && result.type != type)
	{
		avi_chunk const prev = result;
		err = get_next_chunk(parent, prev, result);
	}
	return err;
}

error avi_file_impl::find_first_list(std::uint32_t listtype, avi_chunk const &parent, avi_chunk &result) noexcept
{
	error err = get_first_chunk(parent, result);
	while (err == error::NONE && (result.type != CHUNKTYPE_LIST || result.listtype != listtype))
	{
		avi_chunk const prev = result;
		err = get_next_chunk(parent, prev, result);
	}
	return err;
}

error avi_file_impl::find_next_list(std::uint32_t listtype, avi_chunk const &parent, avi_chunk const &start, avi_chunk &result) noexcept
{
	error err = get_next_chunk(parent, start, result);
	while (err == error::NONE && (result.type != CHUNKTYPE_LIST || result.listtype != listtype))
	{
		avi_chunk const prev = result;
		err = get_next_chunk(parent, prev, result);
	}
	return err;
}

// The two tests on the next line work in this order: the first makes sure that the header fits, so
// the subtraction in the second can't wrap below zero.
error avi_file_impl::read_chunk_data(avi_chunk const &chunk, std::vector<std::uint8_t> &data) noexcept
{
	// a chunk past the file's end is refused before anything is allocated
	if (chunk.offset + 8 > m_rootchunk.size || chunk.size > m_rootchunk.size - chunk.offset - 8)
		return error::READ_ERROR;
	try
	{
		data.resize(std::size_t(chunk.size));
	}
	catch (std::bad_alloc const &)
	{
		return error::NO_MEMORY;
	}
	// An empty chunk succeeds without a read, because data() of an empty vector may be null.
	return chunk.size ? read_at(chunk.offset + 8, data.data(), std::uint32_t(chunk.size)) : error::NONE;
}

// Steps depend on each other: avih gives the number of streams, the strl lists fill those streams
// in, and idx1 then adds chunks to them by index. The summary in m_info comes last, from the
// finished streams.
error avi_file_impl::read_movie() noexcept
{
	avi_chunk riff;
	error err = find_first_chunk(CHUNKTYPE_RIFF, m_rootchunk, riff);
	if (err != error::NONE)
		return err;
	// Just the first RIFF chunk is looked at, and it must be the AVI one. Its headers, movi list
	// and idx1 are the ones used below.
	if (riff.listtype != LISTTYPE_AVI)
		return error::INVALID_DATA;

	avi_chunk hdrl;
	if ((err = find_first_list(LISTTYPE_HDRL, riff, hdrl)) != error::NONE)
		return err;
	if ((err = parse_avih(hdrl)) != error::NONE)
		return err;

	avi_chunk strl;
	err = find_first_list(LISTTYPE_STRL, hdrl, strl);
	std::size_t index = 0;
	while (err == error::NONE)
	{
		// More strl lists than avih announced is an error, since there is no slot for them. Fewer
		// is accepted, and the slots left over keep type zero, which matches neither video nor
		// audio.
		if (index >= m_stream.size())
			return error::INVALID_DATA;
		if ((err = parse_strl(m_stream[index++], strl)) != error::NONE)
			return err;
		avi_chunk const prev = strl;
		err = find_next_list(LISTTYPE_STRL, hdrl, prev, strl);
	}
	// END is how the loop finishes normally once the lists run out; anything else is a real
	// failure.
	if (err != error::END)
		return err;

	avi_chunk movi, idx1;
	if ((err = find_first_list(LISTTYPE_MOVI, riff, movi)) != error::NONE)
		return err;
	// idx1 is required: without one in this RIFF the search returns END, and opening fails with
	// it.
	if ((err = find_first_chunk(CHUNKTYPE_IDX1, riff, idx1)) != error::NONE)
		return err;
	// Offsets in idx1 count from the list type word of movi, 8 bytes into the list. With movi at
	// 2000 the base is 2008, and an entry offset of 4 leads to the first chunk header at 2012.
	if ((err = parse_idx1(idx1, movi.offset + 8)) != error::NONE)
		return err;
	return extract_movie_info();
}

error avi_file_impl::parse_avih(avi_chunk const &hdrl) noexcept
{
	avi_chunk avih;
	error err = find_first_chunk(CHUNKTYPE_AVIH, hdrl, avih);
	if (err != error::NONE)
		return err;
	if ((err = read_chunk_data(avih, m_buffer)) != error::NONE)
		return err;
	// The stream count is the 32-bit field at byte 24, so 28 bytes are the least that will do.
	if (m_buffer.size() < 28)
		return error::INVALID_DATA;
	std::uint32_t const streams = get32(&m_buffer[24]);
	// Checked before the resize, so a wild count can't ask for a huge allocation.
	if (streams > MAX_STREAMS)
		return error::INVALID_DATA;
	try
	{
		m_stream.resize(streams);
	}
	catch (std::bad_alloc const &)
	{
		return error::NO_MEMORY;
	}
	return error::NONE;
}

// Expects strh before strf, not in the file but in handling: the stream type from strh decides how
// the strf bytes are read. Both go through m_buffer, so the strh fields are copied out before strf
// replaces them.
error avi_file_impl::parse_strl(avi_stream &stream, avi_chunk const &strl) noexcept
{
	avi_chunk strh, strf, indx;
	error err = find_first_chunk(CHUNKTYPE_STRH, strl, strh);
	if (err != error::NONE)
		return err;
	if ((err = read_chunk_data(strh, m_buffer)) != error::NONE)
		return err;
	if (m_buffer.size() < 36)
		return error::INVALID_DATA;
	stream.type = get32(&m_buffer[0]);
	stream.scale = get32(&m_buffer[20]);
	stream.rate = get32(&m_buffer[24]);
	stream.samples = get32(&m_buffer[32]);

	if ((err = find_first_chunk(CHUNKTYPE_STRF, strl, strf)) != error::NONE)
		return err;
	if ((err = read_chunk_data(strf, m_buffer)) != error::NONE)
		return err;
	// Sound has a wave format block: channels at byte 2, sample rate at 4, bits per sample at 14.
	// A stream that is neither sound nor video has its strf read but not interpreted.
	if (stream.is_audio())
	{
		if (m_buffer.size() < 16)
			return error::INVALID_DATA;
		stream.channels = get16(&m_buffer[2]);
		stream.samplerate = get32(&m_buffer[4]);
		stream.samplebits = get16(&m_buffer[14]);
	}
	else if (stream.is_video())
	{
		// Video has a bitmap header: width at byte 4, height at 8, bits per pixel at 14 and the
		// compression code at 16, hence at least 20 bytes.
		if (m_buffer.size() < 20)
			return error::INVALID_DATA;
		stream.width = get32(&m_buffer[4]);
		stream.height = get32(&m_buffer[8]);
		stream.depth = get16(&m_buffer[14]);
		stream.format = get32(&m_buffer[16]);
		// A shorter HFYU block isn't refused here. The stream just gets no tables, and
		// read_video_frame() then reports INVALID_DATA.
		if (stream.format == FORMAT_HFYU && m_buffer.size() >= 56)
			if ((err = util::huffyuv_build_tables(m_buffer.data(), m_buffer.size(), stream.huffyuv)) != error::NONE)
				return err;
	}

	// whatever an OpenDML index holds is kept, whatever it reports
	if (find_first_chunk(CHUNKTYPE_INDX, strl, indx) == error::NONE)
		(void)parse_indx(stream, indx, false);
	return error::NONE;
}

// Handles both OpenDML kinds after a shared 24-byte header: type 1 lists chunks directly, type 0
// points to further indexes. Other types, and type 0 inside a nested index, add nothing and return
// NONE. Entries added before an error stay in the stream.
error avi_file_impl::parse_indx(avi_stream &stream, avi_chunk const &indx, bool nested) noexcept
{
	// A local buffer instead of m_buffer, because a nested call reads another index while this one
	// is still being walked.
	std::vector<std::uint8_t> data;
	if (error const err = read_chunk_data(indx, data); err != error::NONE)
		return err;
	if (data.size() < 24)
		return error::INVALID_DATA;
	std::uint32_t const longs = get16(&data[0]);
	std::uint8_t const type = data[3];
	std::uint32_t const entries = get32(&data[4]);

	if (type == 1)
	{
		// Entries are two or three 32-bit words long. The first two are offset and size; a third
		// is stepped over.
		if (longs != 2 && longs != 3)
			return error::INVALID_DATA;
		std::uint64_t const base = get64(&data[12]);
		// The entry count in the header is capped by what the chunk can hold. With 1024 bytes of
		// data and two-word entries that is (1024 - 24) / 8 = 125, whatever the header claims.
		std::size_t const count = std::min<std::size_t>(entries, (data.size() - 24) / (longs * 4));
		for (std::size_t i = 0; i < count; ++i)
		{
			std::uint8_t const *const e = &data[24 + i * longs * 4];
			// The top bit is a flag and not part of the size, so it is masked off.
			std::uint32_t const size = get32(e + 4) & 0x7FFFFFFF;
			// OpenDML offsets point at the data, while the chunk list wants the header, 8 bytes
			// earlier. Base 4096, offset 1032 and size 1024 become a chunk at 5120 of length 1032.
			if (!stream.add_chunk(base + get32(e) - 8, size + 8))
				return error::NO_MEMORY;
		}
	}
	else if (type == 0 && !nested)
	{
		// an index of indexes: only indexes of chunks below it, so no recursion
		if (longs != 4)
			return error::INVALID_DATA;
		std::size_t const count = std::min<std::size_t>(entries, (data.size() - 24) / 16);
		for (std::size_t i = 0; i < count; ++i)
		{
			// Of each 16-byte entry just the 64-bit offset is used. The size comes from the header
			// of the index chunk found there.
			std::uint64_t const offset = get64(&data[24 + i * 16]);
			std::uint8_t b[8];
			// The offset is held against the file length first, and then the 8 header bytes must
			// be readable.
			if (offset > m_rootchunk.size || read_at(offset, b, 8) != error::NONE)
				return error::READ_ERROR;
			avi_chunk sub;
			sub.offset = offset;
			sub.type = get32(b);
			sub.size = get32(b + 4);
			if (error const err = parse_indx(stream, sub, true); err != error::NONE)
				return err;
		}
	}
	return error::NONE;
}

// Turns each 16-byte entry (id, flags, offset, size) into a chunk list entry. The flags are
// ignored, and a remainder shorter than 16 bytes is skipped.
error avi_file_impl::parse_idx1(avi_chunk const &idx1, std::uint64_t base) noexcept
{
	std::vector<std::uint8_t> data;
	if (error const err = read_chunk_data(idx1, data); err != error::NONE)
		return err;
	for (std::size_t pos = 0; pos + 16 <= data.size(); pos += 16)
	{
		std::uint8_t const *const e = &data[pos];
		// Every id must begin with two digits naming an existing stream; one that doesn't makes
		// the whole open fail. The two letters after them aren't checked until the chunk is read.
		if (e[0] < '0' || e[0] > '9' || e[1] < '0' || e[1] > '9')
			return error::INVALID_DATA;
		unsigned const index = unsigned(e[0] - '0') * 10 + unsigned(e[1] - '0');
		if (index >= m_stream.size())
			return error::INVALID_DATA;
		// The size in idx1 leaves out the chunk header, so 8 is added to match the list's
		// convention.
		if (!m_stream[index].add_chunk(base + get32(e + 8), get32(e + 12) + 8))
			return error::NO_MEMORY;
	}
	return error::NONE;
}

// Returns a pointer into m_stream, or null when no stream has this type. Later streams of the same
// type are never returned, so video always comes from the first one.
avi_stream *avi_file_impl::first_stream(std::uint32_t type) noexcept
{
	for (avi_stream &s : m_stream)
		if (s.type == type)
			return &s;
	return nullptr;
}

// Describes the first video stream and all audio streams taken together. Without video or audio
// the matching fields of m_info are left as they were.
error avi_file_impl::extract_movie_info() noexcept
{
	if (avi_stream const *const video = first_stream(STREAMTYPE_VIDS))
	{
		m_info.video_format = video->format;
		m_info.video_timescale = video->rate;
		m_info.video_sampletime = video->scale;
		m_info.video_numsamples = video->samples;
		m_info.video_width = video->width;
		m_info.video_height = video->height;
	}

	avi_stream const *first = nullptr;
	for (avi_stream const &s : m_stream)
	{
		// A stream without channels adds nothing and isn't compared with the others.
		if (!s.is_audio() || !s.channels)
			continue;
		// The first audio stream sets the values and the others must agree with it, because m_info
		// has one set of sound fields for all. Channels may differ, as they are added up: a stereo
		// and a mono stream give 3.
		if (!first)
		{
			first = &s;
			m_info.audio_format = s.format;
			m_info.audio_timescale = s.rate;
			m_info.audio_sampletime = s.scale;
			m_info.audio_numsamples = s.samples;
			m_info.audio_samplebits = s.samplebits;
			m_info.audio_samplerate = s.samplerate;
		}
		else if (s.format != first->format || s.rate != first->rate || s.scale != first->scale || s.samples != first->samples
				|| s.samplebits != first->samplebits || s.samplerate != first->samplerate)
		{
			return error::INCOMPATIBLE_AUDIO_STREAMS;
		}
		m_info.audio_channels += s.channels;
	}
	return error::NONE;
}

// Rounds up, so a sample belongs to the frame in which it starts. At 48000 Hz with timescale 30000
// and sample time 1001, a frame lasts 1601.6 samples: frame 1 starts at sample 1602 and frame 2 at
// 3204.
std::uint32_t avi_file_impl::first_sample_in_frame(std::uint32_t framenum) const noexcept
{
	// No video stream, or one with a zero rate, would mean dividing by zero.
	if (!m_info.video_timescale)
		return 0;
	return std::uint32_t((std::uint64_t(m_info.audio_samplerate) * framenum * m_info.video_sampletime + m_info.video_timescale - 1) / m_info.video_timescale);
}

// Loads one indexed chunk into m_buffer and checks that its id belongs to the stream. The index
// entry gives the length; the size field in the chunk's own header isn't looked at.
error avi_file_impl::read_stream_chunk(avi_stream const &stream, unsigned index, avi_chunk_list const &entry) noexcept
{
	// Callers subtract 8 from the length to get the data size, so a smaller value must be stopped
	// here.
	if (entry.length < 8)
		return error::INVALID_DATA;
	if (entry.offset > m_rootchunk.size || entry.length > m_rootchunk.size - entry.offset)
		return error::READ_ERROR;
	if (m_buffer.size() < entry.length)
	{
		try
		{
			// Twice the needed size, so slowly growing frames don't cause a new allocation each
			// time. The buffer can therefore be longer than the chunk, and its size() says nothing
			// about the data.
			m_buffer.resize(std::size_t(entry.length) * 2);
		}
		catch (std::bad_alloc const &)
		{
			return error::NO_MEMORY;
		}
	}
	if (error const err = read_at(entry.offset, m_buffer.data(), entry.length); err != error::NONE)
		return err;
	// An index entry that points somewhere else in the file is caught here, since the bytes found
	// there must carry this stream's id.
	if (get32(m_buffer.data()) != stream.chunk_id(index))
		return error::INVALID_DATA;
	return error::NONE;
}

// Reads RGB and I420 frames into a 32-bit bitmap, enlarging the bitmap if it is too small. The
// packed YUV formats and HFYU belong to read_video_frame().
error avi_file_impl::read_uncompressed_video_frame(std::uint32_t framenum, bitmap_argb32 &bitmap) noexcept
{
	avi_stream *const stream = first_stream(STREAMTYPE_VIDS);
	if (!stream)
		return error::INVALID_STREAM;
	std::uint32_t const format = stream->format;
	if (format != 0 && format != FORMAT_DIB && format != FORMAT_RGB && format != FORMAT_RAW && format != FORMAT_I420)
		return error::UNSUPPORTED_VIDEO_FORMAT;

	std::uint64_t const width = stream->width, height = stream->height;
	if (std::uint64_t(bitmap.width()) < width || std::uint64_t(bitmap.height()) < height)
	{
		// only a size whose frame could be in the file
		std::uint64_t const need = format == FORMAT_I420 ? width * height * 3 / 2 : width * height * 3;
		// The size comes from the header and may be nonsense. A 640 by 480 frame needs 921600
		// bytes as RGB or 460800 as I420, and if the file is smaller than that, the bitmap isn't
		// resized and the size test below fails.
		if (need <= m_rootchunk.size && width <= 0x7FFFFFFF && height <= 0x7FFFFFFF)
		{
			try
			{
				bitmap.resize(int(width), int(height));
			}
			catch (std::bad_alloc const &)
			{
				return error::NO_MEMORY;
			}
		}
	}
	if (framenum >= stream->chunk.size())
		return error::INVALID_FRAME;
	// Tested again because the resize above may have been skipped; the loops below write width by
	// height pixels without further checks on the bitmap.
	if (std::uint64_t(bitmap.width()) < width || std::uint64_t(bitmap.height()) < height)
		return error::INVALID_BITMAP;
	unsigned const index = unsigned(stream_index(*stream));
	if (error const err = read_stream_chunk(*stream, index, stream->chunk[framenum]); err != error::NONE)
		return err;

	std::uint8_t const *const data = m_buffer.data() + 8;
	// Cannot wrap, as read_stream_chunk() has refused lengths under 8.
	std::size_t const size = stream->chunk[framenum].length - 8;
	std::uint32_t const w = stream->width, h = stream->height;
	if (format == FORMAT_I420)
	{
		// I420 holds a full Y plane, then U and V planes at half width and height. For 4 by 2
		// pixels, Y is bytes 0 to 7, U 8 and 9, V 10 and 11; pixel x=2, y=1 takes Y from byte 6, U
		// from 9 and V from 11.
		std::size_t const uoffs = std::size_t(w) * h;
		std::size_t const voffs = uoffs + std::size_t(w / 2) * (h / 2);
		for (std::uint32_t y = 0; y < h; ++y)
		{
			std::uint32_t *const dest = &bitmap.pix(std::int32_t(y));
			for (std::uint32_t x = 0; x < w; ++x)
			{
				std::size_t const yi = std::size_t(y) * w + x;
				std::size_t const ci = std::size_t(y / 2) * (w / 2) + x / 2;
				// All three positions are tested, since a short chunk may still hold the Y byte
				// but not the colour. Pixels from here on aren't written, and the frame still
				// counts as read.
				if (yi >= size || uoffs + ci >= size || voffs + ci >= size)
					return error::NONE;   // the chunk ends here
				// U and V are stored with 128 as zero, so that is taken off before the conversion.
				// Y 100, U 128, V 228 gives red 237, green 30 and blue 100, or 0xFFED1E64 with the
				// alpha byte.
				float const fy = data[yi];
				float const fu = float(int(data[uoffs + ci]) - 128);
				float const fv = float(int(data[voffs + ci]) - 128);
				float const r = fy + 1.370705f * fv;
				float const b = fy + 1.732446f * fu;
				float const g = fy - 0.698001f * fv - 0.337633f * fu;
				// Strong colours leave the byte range: Y 255 with V 255 gives red 429, which would
				// spill into the alpha bits if not held to 255.
				auto const clamp = [] (float v) { return std::uint32_t(std::clamp(int(v), 0, 255)); };
				dest[x] = 0xFF000000U | (clamp(r) << 16) | (clamp(g) << 8) | clamp(b);
			}
		}
	}
	else
	{
		std::uint8_t const *src = data;
		std::uint8_t const *const end = data + size;
		for (std::uint32_t y = 0; y < h; ++y)
		{
			std::uint32_t *const dest = &bitmap.pix(std::int32_t(y));
			for (std::uint32_t x = 0; x < w; ++x, src += 3)
			{
				// Compares the bytes left rather than src + 3 with end, so no pointer beyond the
				// buffer is formed. A short chunk ends the frame early without an error.
				if (end - src < 3)
					return error::NONE;
				// Bytes are stored blue, green, red: 10 20 30 in hex becomes 0xFF302010.
				dest[x] = 0xFF000000U | (std::uint32_t(src[2]) << 16) | (std::uint32_t(src[1]) << 8) | src[0];
			}
		}
	}
	return error::NONE;
}

// Reads packed YUV and HFYU frames. Unlike the RGB reader it never resizes the bitmap, so the
// caller must supply one at least as large as the video.
error avi_file_impl::read_video_frame(std::uint32_t framenum, bitmap_yuy16 &bitmap) noexcept
{
	avi_stream *const stream = first_stream(STREAMTYPE_VIDS);
	if (!stream)
		return error::INVALID_STREAM;
	std::uint32_t const format = stream->format;
	if (format != FORMAT_YUY2 && format != FORMAT_HFYU && format != FORMAT_YUYV && format != FORMAT_UYVY)
		return error::UNSUPPORTED_VIDEO_FORMAT;
	if (framenum >= stream->chunk.size())
		return error::INVALID_FRAME;
	if (std::uint64_t(bitmap.width()) < stream->width || std::uint64_t(bitmap.height()) < stream->height)
		return error::INVALID_BITMAP;
	if (format == FORMAT_HFYU && !stream->huffyuv)
		return error::INVALID_DATA;
	// The index is needed to build the chunk id that the data is checked against.
	unsigned const index = unsigned(stream_index(*stream));
	if (error const err = read_stream_chunk(*stream, index, stream->chunk[framenum]); err != error::NONE)
		return err;

	std::uint8_t const *const data = m_buffer.data() + 8;
	std::size_t const size = stream->chunk[framenum].length - 8;
	if (format == FORMAT_HFYU)
	{
		util::huffyuv_decode_frame(*stream->huffyuv, data, size, stream->width, stream->height, bitmap);
		return error::NONE;
	}
	// The bitmap wants Y in the high byte and U or V in the low one. YUY2 and YUYV store Y first,
	// UYVY stores it second, so YUY2 bytes 50 80 and UYVY bytes 80 50 both become 0x5080.
	bool const chroma_first = format == FORMAT_UYVY;
	std::uint8_t const *src = data;
	std::uint8_t const *const end = data + size;
	for (std::uint32_t y = 0; y < stream->height; ++y)
	{
		std::uint16_t *const dest = &bitmap.pix(std::int32_t(y));
		for (std::uint32_t x = 0; x < stream->width; ++x, src += 2)
		{
			if (end - src < 2)
				return error::NONE;
			dest[x] = chroma_first ? std::uint16_t((src[1] << 8) | src[0]) : std::uint16_t((src[0] << 8) | src[1]);
		}
	}
	return error::NONE;
}

// Channels are numbered across all audio streams, in stream order. The method finds the stream,
// then the chunk holding firstsample, and copies one channel out of the interleaved data; output
// must have room for the full numsamples asked for.
error avi_file_impl::read_sound_samples(int channel, std::uint32_t firstsample, std::uint32_t numsamples, std::int16_t *output) noexcept
{
	avi_stream *stream = nullptr;
	int offset = channel;
	for (avi_stream &s : m_stream)
	{
		if (!s.is_audio())
			continue;
		// offset becomes the channel's place within its stream. With two mono streams, channel 1
		// passes the first, drops to 0 and matches the second.
		if (offset >= 0 && offset < int(s.channels))
		{
			stream = &s;
			break;
		}
		offset -= int(s.channels);
	}
	if (!stream || channel < 0)
		return error::INVALID_STREAM;
	// Besides rejecting other formats, this keeps frame_bytes from being zero in the division
	// below: the stream has at least one channel and one or two bytes per sample.
	if (stream->format != 0 || (stream->samplebits != 8 && stream->samplebits != 16))
		return error::UNSUPPORTED_AUDIO_FORMAT;
	if (firstsample >= stream->samples)
		return error::INVALID_FRAME;
	// what lies past the stream reads as silence
	if (numsamples > stream->samples - firstsample)
	{
		// The tail is cleared before numsamples is cut down. With 1000 samples in the stream, a
		// request for 300 from 900 clears 200 from output + 100 and leaves 100 to read.
		std::fill_n(output + (stream->samples - firstsample), numsamples - (stream->samples - firstsample), std::int16_t(0));
		numsamples = stream->samples - firstsample;
	}

	unsigned const index = unsigned(stream_index(*stream));
	std::uint32_t const bytes = stream->samplebits / 8;
	std::uint32_t const frame_bytes = stream->bytes_per_frame();
	std::uint64_t current = firstsample;
	// The stream position of the first sample in chunk chunknum. Both are kept across the outer
	// loop, so the walk starts at chunk zero once per call and then moves forward.
	std::uint64_t chunkbase = 0;
	std::size_t chunknum = 0;
	while (numsamples)
	{
		// the chunk holding the current sample
		std::uint64_t chunksamples = 0;
		while (chunknum < stream->chunk.size())
		{
			// An entry too short for a header counts as holding no samples and is passed over.
			// With chunks of 500 samples, sample 1200 lies in chunk 2, whose base is 1000.
			chunksamples = stream->chunk[chunknum].length >= 8 ? (stream->chunk[chunknum].length - 8) / frame_bytes : 0;
			if (current < chunkbase + chunksamples)
				break;
			chunkbase += chunksamples;
			++chunknum;
		}
		if (chunknum >= stream->chunk.size())
		{
			// The header may promise more samples than the chunks hold; the rest is given as
			// silence, not as an error.
			std::fill_n(output, numsamples, std::int16_t(0));
			return error::NONE;
		}
		if (error const err = read_stream_chunk(*stream, index, stream->chunk[chunknum]); err != error::NONE)
			return err;
		std::uint8_t const *const data = m_buffer.data() + 8;
		// Stops at the end of the request or of the chunk, whichever comes first. In the second
		// case the outer loop looks up the next chunk.
		for (; numsamples && current < chunkbase + chunksamples; --numsamples, ++current)
		{
			// 8-bit sound is unsigned with 128 as silence, so flipping the top bit after the shift
			// makes it signed: 0x80 gives 0, 0x00 gives -32768 and 0xFF gives 32512.
			std::uint8_t const *const s = data + (current - chunkbase) * frame_bytes + std::uint64_t(offset) * bytes;
			*output++ = bytes == 2 ? std::int16_t(get16(s)) : std::int16_t(std::uint16_t((s[0] << 8) ^ 0x8000));
		}
	}
	return error::NONE;
}

void avi_file_impl::printf_chunks() noexcept
{
	print_chunks(m_rootchunk, 0, 0);
}

// Prints the children of parent and calls itself for each list, four columns further in. Errors
// are printed and not returned, so a damaged list ends its own level while the levels above carry
// on.
void avi_file_impl::print_chunks(avi_chunk const &parent, int indent, int depth) noexcept
{
	// Lists can be nested by the file's contents, so the depth is capped to keep the recursion
	// from using up the stack.
	if (depth >= MAX_PRINT_DEPTH)
	{
		std::printf("[chunk error %d]\n", int(error::STACK_TOO_DEEP));
		return;
	}
	avi_chunk chunk;
	error err = get_first_chunk(parent, chunk);
	while (err == error::NONE)
	{
		char size[24], offset[24];
		print_hex(chunk.size, size, sizeof(size));
		print_hex(chunk.offset, offset, sizeof(offset));
		std::printf("%*schunk = %c%c%c%c, size=%s (%s)\n", indent, "",
				char(chunk.type), char(chunk.type >> 8), char(chunk.type >> 16), char(chunk.type >> 24), size, offset);
		// The types that read_chunk_at() fills listtype for, and the ones get_first_chunk()
		// accepts as parents.
		if (chunk.type == CHUNKTYPE_RIFF || chunk.type == CHUNKTYPE_LIST)
		{
			std::printf("%*stype = %c%c%c%c\n", indent, "",
					char(chunk.listtype), char(chunk.listtype >> 8), char(chunk.listtype >> 16), char(chunk.listtype >> 24));
			print_chunks(chunk, indent + 4, depth + 1);
		}
		else if (chunk.size > 0 && chunk.size < 1024 * 1024)
		{
			// At most the first 512 bytes are dumped, and nothing for chunks of 1 MiB or more,
			// which keeps the listing readable.
			std::uint8_t data[512];
			std::uint32_t const n = std::uint32_t(std::min<std::uint64_t>(chunk.size, sizeof(data)));
			std::uint32_t actual = 0;
			// Calls the file directly instead of read_at(), so a short read still shows the bytes
			// that did arrive.
			if (!m_file->read(data, chunk.offset + 8, n, actual))
			{
				for (std::uint32_t i = 0; i < actual; ++i)
				{
					if (i % 16 == 0)
						std::printf("%*s   ", indent, "");
					std::printf("%02X ", data[i]);
					if (i % 16 == 15)
						std::printf("\n");
				}
				// A full row has already ended its line, so just a partial last row needs one: 20
				// bytes make a row of 16 and one of 4.
				if (actual % 16)
					std::printf("\n");
			}
		}
		avi_chunk const prev = chunk;
		err = get_next_chunk(parent, prev, chunk);
	}
	// END is the normal way out of the loop and stays silent.
	if (err != error::END)
		std::printf("[chunk error %d]\n", int(err));
}

} // namespace util::avi_detail
