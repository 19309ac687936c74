// AVI writing: headers first with sizes patched in place, one write a chunk,
// sound reserved ahead of the picture and filled in as it arrives, AVIX
// continuation and OpenDML indexes past 2 GiB, the indexes built at the end.
#include "util/formats/avi_impl.h"

#include <algorithm>
#include <cstring>
#include <new>

using util::avi_detail::avi_file_impl;
using namespace util::avi_detail;
using error = avi_file::error;

namespace {

// Turns away what the rest of the writer could not handle: the timescale and sampletime later
// serve as divisors, and the sound buffer holds 16-bit samples. The 16-bit demand holds even with
// no audio channels, so a silent movie must set audio_samplebits to 16 too.
error validate(avi_file::movie_info const &info) noexcept
{
	std::uint32_t const vf = info.video_format;
	if ((vf != 0 && vf != FORMAT_YUY2 && vf != FORMAT_YUYV && vf != FORMAT_UYVY)
			|| !info.video_width || !info.video_height || !info.video_depth || (info.video_depth % 8)
			|| !info.video_timescale || !info.video_sampletime)
		return error::UNSUPPORTED_VIDEO_FORMAT;
	if (info.audio_format != 0 || info.audio_channels > 2 || info.audio_samplebits != 16)
		return error::UNSUPPORTED_AUDIO_FORMAT;
	return error::NONE;
}

} // anonymous namespace

// The reason goes to why when the open or the first headers fail. A bad description, or a writer
// object that cannot be allocated, leaves it untouched, so a caller that reads it should set it
// beforehand.
avi_file::error avi_file::create(std::string const &filename, movie_info const &info, ptr &file, std::error_condition *why) noexcept
{
	// a bad description creates no file
	if (error const err = validate(info); err != error::NONE)
		return err;
	osd_file::ptr osd;
	std::uint64_t length = 0;
	if (std::error_condition const err = osd_file::open(filename, OPEN_FLAG_WRITE | OPEN_FLAG_CREATE | OPEN_FLAG_CREATE_PATHS, osd, length); err || !osd)
	{
		if (why)
			*why = err;
		return error::CANT_OPEN_FILE;
	}
	error const err = create(std::move(osd), info, file, why);
	// The writer object that took the handle is destroyed before the inner call returns an error,
	// so the name is removed after it and not under it.
	if (err != error::NONE)
		osd_file::remove(filename);
	return err;
}

avi_file::error avi_file::create(osd_file::ptr &&osdfile, movie_info const &info, ptr &file, std::error_condition *why) noexcept
{
	if (error const err = validate(info); err != error::NONE)
		return err;
	if (!osdfile)
		return error::CANT_OPEN_FILE;

	std::unique_ptr<avi_file_impl> impl(new (std::nothrow) avi_file_impl(std::move(osdfile), info));
	if (!impl)
		return error::NO_MEMORY;
	if (error const err = impl->write_initial_headers(info); err != error::NONE)
	{
		if (why)
			*why = impl->write_failure();
		return err;
	}
	// The caller's pointer changes only here; a failed create leaves what it held.
	file = std::move(impl);
	return error::NONE;
}

namespace util::avi_detail {

avi_file_impl::avi_file_impl(osd_file::ptr &&file, movie_info const &info) noexcept : m_file(std::move(file)), m_writing(true), m_info(info)
{
}

error avi_file_impl::write_at(std::uint64_t offset, void const *data, std::uint32_t length) noexcept
{
	std::uint32_t actual = 0;
	std::error_condition const err = m_file->write(data, offset, length, actual);
	// A short write counts as a failure even when the host reports no error. The write position is
	// left to the caller, and m_cut tells finish() that stray bytes may lie past the end.
	if (err || actual != length)
	{
		m_write_failure = osd_failure(err);
		m_cut = true;
		return error::WRITE_ERROR;
	}
	return error::NONE;
}

// Writes the header at m_writeoffs and pushes the chunk, so that chunk_close() can work out its
// size from how far the position has moved. A RIFF or LIST has a 12-byte header with the list type
// in it, other chunks 8 bytes; a buffer passed as header needs that much room.
error avi_file_impl::chunk_open(std::uint32_t type, std::uint32_t listtype, std::uint32_t size, std::uint8_t *header) noexcept
{
	if (m_chunksp >= MAX_OPEN_CHUNKS)
		return error::STACK_TOO_DEEP;
	bool const list = type == CHUNKTYPE_RIFF || type == CHUNKTYPE_LIST;
	std::uint32_t const bytes = list ? 12 : 8;
	std::uint8_t own[12];
	std::uint8_t *const h = header ? header : own;
	put32(h, type);
	put32(h + 4, size);
	if (list)
		put32(h + 8, listtype);
	// The size pushed is the one written to the file: 0 for a list of unknown length, the true one
	// for a chunk from chunk_write(). The close patches the file only where the two differ.
	m_chunkstack[m_chunksp++] = { m_writeoffs, size, type, listtype };
	// a header in the caller's buffer goes out with the data
	if (!header)
		if (error const err = write_at(m_writeoffs, h, bytes); err != error::NONE)
			return err;
	m_writeoffs += bytes;
	return error::NONE;
}

error avi_file_impl::chunk_close() noexcept
{
	if (!m_chunksp)
		return error::INVALID_DATA;
	open_chunk const c = m_chunkstack[--m_chunksp];
	// The size field leaves out the 8 bytes of id and size but counts a list's type, so even an
	// empty list closes with 4.
	std::uint64_t const size = m_writeoffs - c.offset - 8;
	if (size > 0xFFFFFFFFU)
		return error::INVALID_DATA;
	if (size != c.size)
	{
		std::uint8_t b[4];
		put32(b, std::uint32_t(size));
		if (error const err = write_at(c.offset + 4, b, 4); err != error::NONE)
			return err;
	}
	// Chunks start on even offsets. A payload of 5 bytes keeps 5 in its size field, yet the next
	// chunk starts 14 bytes after this one's header, and the enclosing list counts the skipped
	// byte.
	if (size & 1)
		++m_writeoffs;
	return error::NONE;
}

// Ends the current RIFF and opens an AVIX one with its own movi list, leaving two chunks on the
// stack as before. The legacy index goes between the two closes, as it belongs inside the first
// RIFF but after its movi list, and it needs the old m_saved_movie_offset.
error avi_file_impl::next_riff() noexcept
{
	error err = chunk_close();   // the movi list
	if (err == error::NONE && !m_riffbase)
		err = write_idx1();
	if (err == error::NONE)
		err = chunk_close();
	if (err != error::NONE)
		return err;
	// A base other than 0 is also the flag, here and in finish(), that the movie has left its
	// first RIFF.
	m_riffbase = m_writeoffs;
	if ((err = chunk_open(CHUNKTYPE_RIFF, LISTTYPE_AVIX, 0)) != error::NONE)
		return err;
	m_saved_movie_offset = m_writeoffs;
	return chunk_open(CHUNKTYPE_LIST, LISTTYPE_MOVI, 0);
}

// The room buffer starts with 8 spare bytes that receive the header, followed by size bytes of
// payload, so both go out in a single write. With in_place set, the position points back into the
// file and no new RIFF may start.
error avi_file_impl::chunk_write(std::uint32_t type, std::uint8_t *room, std::uint32_t size, std::uint64_t *headeroffset, bool in_place) noexcept
{
	std::uint64_t reserve = 0;
	if (!m_riffbase && type != CHUNKTYPE_IDX1)
	{
		std::uint64_t entries = 0;
		for (avi_stream const &s : m_stream)
			entries += s.chunk.size();
		// The first RIFF must still have space for its idx1 chunk, at 16 bytes an entry: 1000
		// chunks over both streams hold back 16008 bytes.
		reserve = 8 + 16 * entries;
	}
	// only once the movi list is open can the movie continue in a new RIFF
	if (!in_place && m_headers_done && m_chunksp == 2 && std::uint64_t(size) + m_writeoffs + reserve - m_riffbase > RIFF_LIMIT)
		if (error const err = next_riff(); err != error::NONE)
			return err;

	// Taken after a possible move to a new RIFF, which shifts the position.
	if (headeroffset)
		*headeroffset = m_writeoffs;
	if (error const err = chunk_open(type, 0, size, room); err != error::NONE)
		return err;
	// chunk_open() has already stepped over the 8 header bytes, so the write starts that far back.
	if (error const err = write_at(m_writeoffs - 8, room, size + 8); err != error::NONE)
	{
		// the chunk never was: the next one goes where it would have
		m_writeoffs = m_chunkstack[--m_chunksp].offset;
		return err;
	}
	m_writeoffs += size;
	return chunk_close();
}

// Rewrites a chunk that is already in the file and puts the position back, whether or not it
// worked. The size must equal that of the chunk being replaced, or the chunks after it are damaged
// or no longer found.
error avi_file_impl::chunk_overwrite(std::uint32_t type, std::uint8_t *room, std::uint32_t size, std::uint64_t offset) noexcept
{
	std::uint64_t const saved = m_writeoffs;
	m_writeoffs = offset;
	error const err = chunk_write(type, room, size, nullptr, true);
	m_writeoffs = saved;
	return err;
}

// Runs twice: first to lay the chunk down and note its offset, then from finish() with the final
// frame count in the same 56 bytes.
error avi_file_impl::write_avih(bool initial) noexcept
{
	std::uint8_t b[8 + 56] = {};
	std::uint8_t *const d = b + 8;
	avi_stream const &video = m_stream[0];
	// Microseconds per frame, multiplied in 64 bits because the product soon passes 32. A rate of
	// 30000 with a scale of 1001 gives 33366, the fraction dropped.
	put32(d + 0, std::uint32_t(std::uint64_t(video.scale) * 1000000 / video.rate));
	put32(d + 12, 0x110);
	put32(d + 16, m_info.video_numsamples);
	put32(d + 24, std::uint32_t(m_stream.size()));
	put32(d + 32, video.width);
	put32(d + 36, video.height);
	if (initial)
		return chunk_write(CHUNKTYPE_AVIH, b, 56, &m_saved_avih_offset);
	return chunk_overwrite(CHUNKTYPE_AVIH, b, 56, m_saved_avih_offset);
}

error avi_file_impl::write_strh(avi_stream &stream, bool initial) noexcept
{
	std::uint8_t b[8 + 56] = {};
	std::uint8_t *const d = b + 8;
	put32(d + 0, stream.type);
	put32(d + 20, stream.scale);
	put32(d + 24, stream.rate);
	// The length is known once the movie ends, so finish() calls this again after sound_flush()
	// has settled the sample counts.
	put32(d + 32, stream.samples);
	put32(d + 40, 10000);
	if (stream.is_video())
	{
		put32(d + 4, stream.format == FORMAT_HFYU ? avi_fourcc('h', 'f', 'y', 'u') : FORMAT_DIB);
		put32(d + 36, stream.width * stream.height * 4);
		put16(d + 52, stream.width);
		put16(d + 54, stream.height);
	}
	else
	{
		put32(d + 36, stream.samplerate * stream.bytes_per_frame());
		put32(d + 44, stream.bytes_per_frame());
	}
	if (initial)
		return chunk_write(CHUNKTYPE_STRH, b, 56, &stream.saved_strh_offset);
	return chunk_overwrite(CHUNKTYPE_STRH, b, 56, stream.saved_strh_offset);
}

error avi_file_impl::write_strf(avi_stream &stream) noexcept
{
	std::uint8_t b[8 + 40] = {};
	std::uint8_t *const d = b + 8;
	if (stream.is_video())
	{
		put32(d + 0, 40);
		put32(d + 4, stream.width);
		// A positive height means rows stored bottom-up, which is the order the RGB frames are
		// written in.
		put32(d + 8, stream.height);
		put16(d + 12, 1);
		put16(d + 14, stream.depth);
		put32(d + 16, stream.format);
		put32(d + 20, stream.width * stream.height * stream.depth / 8);
		return chunk_write(CHUNKTYPE_STRF, b, 40);
	}
	put16(d + 0, 1);
	put16(d + 2, stream.channels);
	put32(d + 4, stream.samplerate);
	put32(d + 8, stream.samplerate * stream.bytes_per_frame());
	put16(d + 12, stream.bytes_per_frame());
	put16(d + 14, stream.samplebits);
	return chunk_write(CHUNKTYPE_STRF, b, 16);
}

// Sets up the streams, writes the whole header list and leaves the RIFF and its movi list open,
// the state in which frames are appended. Stream 0 is the picture and stream 1, if present, the
// sound; the other methods rely on that order.
error avi_file_impl::write_initial_headers(movie_info const &info) noexcept
{
	try
	{
		m_stream.resize(info.audio_channels ? 2 : 1);
		avi_stream &video = m_stream[0];
		video.type = STREAMTYPE_VIDS;
		video.format = info.video_format;
		video.rate = info.video_timescale;
		video.scale = info.video_sampletime;
		// Rounded down to a multiple of 4, so 642 becomes 640. Rows of 24-bit pixels are then a
		// multiple of 4 bytes long and need no padding.
		video.width = info.video_width & ~3U;
		video.height = info.video_height & ~3U;
		video.depth = info.video_depth;
		if (info.audio_channels)
		{
			avi_stream &audio = m_stream[1];
			audio.type = STREAMTYPE_AUDS;
			audio.format = info.audio_format;
			audio.rate = info.audio_timescale;
			audio.scale = info.audio_sampletime;
			audio.channels = std::uint16_t(info.audio_channels);
			audio.samplebits = std::uint16_t(info.audio_samplebits);
			audio.samplerate = info.audio_samplerate;
			// Two seconds for each channel, 96000 samples at 48000 Hz; this is the most that
			// append_sound_samples() can hold back.
			m_soundbuf_samples = std::uint32_t(std::uint64_t(info.audio_samplerate) * 2000 / 1000);
			m_soundbuf.assign(std::size_t(m_soundbuf_samples) * audio.channels, 0);
			// How many frames the sound runs ahead of the picture: three quarters of a second plus
			// one. At 30000/1001 the division gives 22, so the result is 23.
			m_soundbuf_frames = std::uint32_t(std::uint64_t(info.video_timescale) * 75 / (std::uint64_t(info.video_sampletime) * 100) + 1);
		}
		m_buffer.assign(8 + SUPERINDEX_BYTES, 0);
	}
	catch (std::bad_alloc const &)
	{
		return error::NO_MEMORY;
	}

	m_writeoffs = 0;
	error err = chunk_open(CHUNKTYPE_RIFF, LISTTYPE_AVI, 0);
	if (err == error::NONE)
		err = chunk_open(CHUNKTYPE_LIST, LISTTYPE_HDRL, 0);
	if (err == error::NONE)
		err = write_avih(true);
	for (avi_stream &s : m_stream)
	{
		if (err == error::NONE)
			err = chunk_open(CHUNKTYPE_LIST, LISTTYPE_STRL, 0);
		if (err == error::NONE)
			err = write_strh(s, true);
		if (err == error::NONE)
			err = write_strf(s);
		if (err == error::NONE)
		{
			std::fill(m_buffer.begin(), m_buffer.begin() + 8 + SUPERINDEX_BYTES, 0);
			// A placeholder of the exact size of the OpenDML super index. write_indx() later puts
			// the index over it if the movie outgrows its first RIFF, without moving anything
			// behind it.
			err = chunk_write(CHUNKTYPE_JUNK, m_buffer.data(), SUPERINDEX_BYTES, &s.saved_indx_offset);
		}
		if (err == error::NONE)
			err = chunk_close();
	}
	if (err == error::NONE)
		err = chunk_close();
	if (err == error::NONE)
	{
		// The offset of the LIST header itself; the idx1 offsets are worked out from it.
		m_saved_movie_offset = m_writeoffs;
		err = chunk_open(CHUNKTYPE_LIST, LISTTYPE_MOVI, 0);
	}
	// a host that holds writes back tells of a full disc only once they
	// reach it: a movie that cannot begin is not created
	if (err == error::NONE)
		if (std::error_condition const flushed = m_file->flush())
		{
			m_write_failure = flushed;
			err = error::WRITE_ERROR;
		}
	// The stack is also two deep while the avih chunk is written, inside the header list. This
	// flag keeps chunk_write() from taking that for an open movi list.
	m_headers_done = err == error::NONE;
	return err;
}

// Records what a video frame may change, so that a failure halfway can be undone. Chunk counts are
// enough in place of copies, because the lists only grow while a frame is appended.
avi_file_impl::frame_mark avi_file_impl::mark() const noexcept
{
	frame_mark m{ m_writeoffs, m_riffbase, m_saved_movie_offset, m_chunkstack, m_chunksp, { 0, 0 }, { 0, 0 }, m_info.video_numsamples };
	for (std::size_t i = 0; i < m_stream.size() && i < 2; ++i)
	{
		m.chunks[i] = m_stream[i].chunk.size();
		m.samples[i] = m_stream[i].samples;
	}
	return m;
}

error avi_file_impl::back_to(frame_mark const &m, error err) noexcept
{
	m_writeoffs = m.writeoffs;
	m_riffbase = m.riffbase;
	m_saved_movie_offset = m.movie_offset;
	// If the failed frame had gone on to a new RIFF, the old lists are open again. Their recorded
	// size is still 0, so the next close patches the file with the right size once more.
	m_chunkstack = m.chunkstack;
	m_chunksp = m.chunksp;
	for (std::size_t i = 0; i < m_stream.size() && i < 2; ++i)
	{
		m_stream[i].chunk.resize(m.chunks[i]);
		m_stream[i].samples = m.samples[i];
	}
	m_info.video_numsamples = m.video_numsamples;
	// what the frame wrote before it failed stands past the end
	m_cut = true;
	return err;
}

// Expects the payload in m_buffer from byte 8 on.
error avi_file_impl::add_video_chunk(avi_stream &stream, std::uint32_t size) noexcept
{
	std::uint64_t offset = 0;
	if (error const err = chunk_write(stream.chunk_id(0), m_buffer.data(), size, &offset); err != error::NONE)
		return err;
	// Stored lengths include the 8-byte header, which is why the index writers and sound_flush()
	// take 8 off again.
	if (!stream.add_chunk(offset, size + 8))
		return error::NO_MEMORY;
	// The frame count is read off the chunk list and not counted up, so it cannot drift from the
	// list after a rollback.
	stream.samples = m_info.video_numsamples = std::uint32_t(stream.chunk.size());
	return error::NONE;
}

error avi_file_impl::append_video_frame(bitmap_yuy16 &bitmap) noexcept
{
	if (!m_writing)
		return error::UNSUPPORTED_FEATURE;
	avi_stream &stream = m_stream[0];
	if (stream.format != FORMAT_YUY2 && stream.format != FORMAT_YUYV && stream.format != FORMAT_UYVY)
		return error::UNSUPPORTED_VIDEO_FORMAT;
	// A bitmap larger than the stream is cropped and a smaller one refused, whereas the RGB
	// overload fills what is missing.
	if (std::uint64_t(bitmap.width()) < stream.width || std::uint64_t(bitmap.height()) < stream.height)
		return error::INVALID_BITMAP;
	frame_mark const start = mark();
	// The sound chunk has to come before the frame's own chunk. It may also start a new RIFF,
	// which is why the mark is taken first.
	if (error const err = sound_reserve(); err != error::NONE)
		return back_to(start, err);

	std::size_t const size = std::size_t(stream.width) * stream.height * 2;
	try
	{
		// The buffer grows and is not shrunk, so later frames reuse it; the size passed on, not
		// the vector's, sets the chunk length.
		if (m_buffer.size() < size + 8)
			m_buffer.resize(size + 8);
	}
	catch (std::bad_alloc const &)
	{
		return back_to(start, error::NO_MEMORY);
	}
	std::uint8_t *dest = m_buffer.data() + 8;
	bool const chroma_first = stream.format == FORMAT_UYVY;
	for (std::uint32_t y = 0; y < stream.height; ++y)
	{
		std::uint16_t const *const src = &bitmap.pix(std::int32_t(y));
		for (std::uint32_t x = 0; x < stream.width; ++x, dest += 2)
		{
			// Luminance is in the high byte. A pixel of 0x8040 is stored as 80 40, or as 40 80 for
			// UYVY.
			std::uint8_t const lum = std::uint8_t(src[x] >> 8), chroma = std::uint8_t(src[x]);
			dest[0] = chroma_first ? chroma : lum;
			dest[1] = chroma_first ? lum : chroma;
		}
	}
	if (error const err = add_video_chunk(stream, std::uint32_t(size)); err != error::NONE)
		return back_to(start, err);
	return error::NONE;
}

error avi_file_impl::append_video_frame(bitmap_rgb32 &bitmap) noexcept
{
	if (!m_writing)
		return error::UNSUPPORTED_FEATURE;
	avi_stream &stream = m_stream[0];
	if (stream.format != 0 || stream.depth != 24)
		return error::UNSUPPORTED_VIDEO_FORMAT;
	frame_mark const start = mark();
	if (error const err = sound_reserve(); err != error::NONE)
		return back_to(start, err);

	std::size_t const rowbytes = std::size_t(stream.width) * 3;
	std::size_t const size = rowbytes * stream.height;
	try
	{
		if (m_buffer.size() < size + 8)
			m_buffer.resize(size + 8);
	}
	catch (std::bad_alloc const &)
	{
		return back_to(start, error::NO_MEMORY);
	}
	// bottom-up; what the bitmap lacks is black
	std::uint32_t const w = std::min<std::uint32_t>(stream.width, std::uint32_t(std::max(bitmap.width(), 0)));
	std::uint32_t const h = std::min<std::uint32_t>(stream.height, std::uint32_t(std::max(bitmap.height(), 0)));
	for (std::uint32_t y = 0; y < stream.height; ++y)
	{
		// The top row of the bitmap goes last: with a height of 240, row 0 lands in row 239 of the
		// buffer.
		std::uint8_t *dest = m_buffer.data() + 8 + std::size_t(stream.height - 1 - y) * rowbytes;
		if (y >= h)
		{
			std::memset(dest, 0, rowbytes);
			continue;
		}
		std::uint32_t const *const src = &bitmap.pix(std::int32_t(y));
		for (std::uint32_t x = 0; x < w; ++x, dest += 3)
		{
			std::uint32_t const p = src[x];
			// Blue, green, red, from the low byte up: 0x112233 is stored as 33 22 11.
			dest[0] = std::uint8_t(p);
			dest[1] = std::uint8_t(p >> 8);
			dest[2] = std::uint8_t(p >> 16);
		}
		std::memset(dest, 0, (stream.width - w) * 3);
	}
	if (error const err = add_video_chunk(stream, std::uint32_t(size)); err != error::NONE)
		return back_to(start, err);
	return error::NONE;
}

// Puts an empty sound chunk of the right size in front of the coming frame and lists it;
// sound_flush() fills it when the samples arrive. The sample count stays as it is until then.
error avi_file_impl::sound_reserve() noexcept
{
	if (m_stream.size() < 2)
		return error::NONE;
	avi_stream &audio = m_stream[1];
	// k / t is the number of samples per frame. At 48000 Hz and 30000/1001 that is 48048000 /
	// 30000, or 1601.6.
	std::uint64_t const k = std::uint64_t(m_stream[0].scale) * audio.samplerate;
	std::uint64_t const t = m_stream[0].rate;
	std::uint64_t const f = m_stream[0].chunk.size();
	auto const ceil_div = [t] (std::uint64_t v) { return (v + t - 1) / t; };
	std::uint64_t samples;
	if (f == 0)
	{
		// The first chunk holds the whole lead: 23 frames of 1601.6 samples round up to 36837.
		samples = ceil_div(k * m_soundbuf_frames);
	}
	else
	{
		std::uint64_t const n = f + m_soundbuf_frames;
		// The difference of two rounded totals, not a rounded share, so the error does not build
		// up: the chunks hold 1601 or 1602 samples in the example above.
		samples = ceil_div(k * (n + 1)) - ceil_div(k * n);
	}
	std::uint64_t const bytes = samples * audio.channels * 2;
	// Checked before the casts below, so that the length with its header still fits in 32 bits.
	if (bytes > 0x7FFFFFF0U)
		return error::EXCEEDED_SOUND_BUFFER;
	try
	{
		// the contents are written again once the samples arrive
		if (m_soundchunk.size() < bytes + 8)
			m_soundchunk.resize(std::size_t(bytes) + 8, 0);
	}
	catch (std::bad_alloc const &)
	{
		return error::NO_MEMORY;
	}
	std::uint64_t offset = 0;
	if (error const err = chunk_write(audio.chunk_id(1), m_soundchunk.data(), std::uint32_t(bytes), &offset); err != error::NONE)
		return err;
	if (!audio.add_chunk(offset, std::uint32_t(bytes) + 8))
		return error::NO_MEMORY;
	return error::NONE;
}

// Each channel has its own fill count, so channels may arrive in separate calls and in different
// amounts. A block that does not fit is refused whole. For interleaved stereo, a sampleskip of 1
// reads samples 0, 2, 4 and so on.
error avi_file_impl::append_sound_samples(int channel, std::int16_t const *samples, std::uint32_t numsamples, std::uint32_t sampleskip) noexcept
{
	if (!m_writing || m_stream.size() < 2)
		return error::INVALID_STREAM;
	avi_stream &audio = m_stream[1];
	if (channel < 0 || channel >= audio.channels)
		return error::INVALID_STREAM;
	std::uint32_t &stored = m_soundbuf_chansamples[channel];
	if (std::uint64_t(stored) + numsamples > m_soundbuf_samples)
		return error::EXCEEDED_SOUND_BUFFER;
	std::size_t const channels = audio.channels;
	for (std::uint32_t i = 0; i < numsamples; ++i)
		m_soundbuf[(std::size_t(stored) + i) * channels + std::size_t(channel)] = samples[std::size_t(i) * (std::size_t(sampleskip) + 1)];
	stored += numsamples;
	return sound_flush(false);
}

// Moves buffered samples into the reserved chunks, in order, from the first one not yet filled.
// Normally it stops at a chunk it cannot fill completely; the final call also writes a partly
// filled one, with silence at its end.
error avi_file_impl::sound_flush(bool final) noexcept
{
	if (m_stream.size() < 2)
		return error::NONE;
	avi_stream &audio = m_stream[1];
	std::uint32_t const channels = audio.channels;
	// A frame of sound is complete once every channel has it, so the slowest channel decides. With
	// 4000 complete frames and chunks of 1602 and 1601, both are written and 797 frames wait.
	std::uint64_t c = m_soundbuf_chansamples[0];
	for (std::uint32_t ch = 1; ch < channels; ++ch)
		c = std::min<std::uint64_t>(c, m_soundbuf_chansamples[ch]);

	std::uint64_t consumed = 0;
	std::size_t kept = m_soundbuf_chunks;
	std::size_t chunkid = m_soundbuf_chunks;
	error err = error::NONE;
	for (; chunkid < audio.chunk.size(); ++chunkid)
	{
		avi_chunk_list const &entry = audio.chunk[chunkid];
		std::uint32_t const bytes = entry.length - 8;
		std::uint64_t const q = bytes / (channels * 2);
		if (!final && c < q)
			break;
		if (m_soundchunk.size() < std::size_t(bytes) + 8)
		{
			try { m_soundchunk.resize(std::size_t(bytes) + 8); }
			catch (std::bad_alloc const &) { err = error::NO_MEMORY; break; }
		}
		std::uint32_t type = audio.chunk_id(1);
		if (final && c == 0)
		{
			// nothing came for it: padding, left out of the index
			type = CHUNKTYPE_JUNK;
			std::fill_n(m_soundchunk.begin() + 8, bytes, 0);
		}
		else
		{
			if (consumed + q > m_soundbuf_samples)
			{
				err = error::EXCEEDED_SOUND_BUFFER;
				break;
			}
			std::uint8_t *d = m_soundchunk.data() + 8;
			for (std::uint64_t i = 0; i < q; ++i)
				for (std::uint32_t ch = 0; ch < channels; ++ch, d += 2)
				{
					std::uint64_t const frame = consumed + i;
					std::int16_t const s = frame < m_soundbuf_chansamples[ch] ? m_soundbuf[std::size_t(frame) * channels + ch] : 0;
					put16(d, std::uint16_t(s));
				}
			// Once the samples run out they stay out, so the padding chunks form a tail and
			// cutting the list at kept removes exactly those.
			kept = chunkid + 1;
		}
		if ((err = chunk_overwrite(type, m_soundchunk.data(), bytes, entry.offset)) != error::NONE)
			break;
		if (c)
		{
			std::uint32_t const added = std::uint32_t(std::min(c, q));
			audio.samples += added;
			m_info.audio_numsamples += added;
			consumed += q;
		}
		c = c > q ? c - q : 0;
	}

	// the unwritten samples move to the front
	consumed = std::min<std::uint64_t>(consumed, m_soundbuf_samples);
	if (consumed)
	{
		// The target lies before the source, so this overlapping copy is well defined. Each
		// channel then keeps its own surplus: counts of 5000 and 4000 less 3203 leave 1797 and
		// 797.
		std::copy(m_soundbuf.begin() + std::ptrdiff_t(consumed * channels), m_soundbuf.end(), m_soundbuf.begin());
		for (std::uint32_t ch = 0; ch < channels; ++ch)
			m_soundbuf_chansamples[ch] = m_soundbuf_chansamples[ch] > consumed ? std::uint32_t(m_soundbuf_chansamples[ch] - consumed) : 0;
	}
	// After an error in a call that is not final, this points at the chunk that failed, so the
	// next call tries it again.
	m_soundbuf_chunks = std::uint32_t(final ? kept : chunkid);
	if (final && err == error::NONE)
		audio.chunk.resize(kept);
	return err;
}

// Builds the legacy index of the first RIFF, and so must run while the chunk lists and
// m_saved_movie_offset still describe that RIFF alone.
error avi_file_impl::write_idx1() noexcept
{
	std::uint64_t total = 0;
	for (avi_stream const &s : m_stream)
		total += s.chunk.size();
	if (16 * total > 0xFFFFFFF0U)
		return error::INVALID_DATA;
	std::vector<std::uint8_t> b;
	try
	{
		b.assign(8 + std::size_t(16 * total), 0);
	}
	catch (std::bad_alloc const &)
	{
		return error::NO_MEMORY;
	}
	// merged in file order, the lower stream first on ties
	std::vector<std::size_t> next(m_stream.size(), 0);
	std::uint8_t *d = b.data() + 8;
	for (std::uint64_t n = 0; n < total; ++n, d += 16)
	{
		std::size_t best = m_stream.size();
		for (std::size_t i = 0; i < m_stream.size(); ++i)
			if (next[i] < m_stream[i].chunk.size()
					&& (best == m_stream.size() || m_stream[i].chunk[next[i]].offset < m_stream[best].chunk[next[best]].offset))
				best = i;
		avi_chunk_list const &c = m_stream[best].chunk[next[best]++];
		put32(d, m_stream[best].chunk_id(unsigned(best)));
		put32(d + 4, 0x10);
		// Offsets count from the list type, 8 bytes into the LIST header. The first chunk, 12
		// bytes after the start of that header, gets 4.
		put32(d + 8, std::uint32_t(c.offset - m_saved_movie_offset - 8));
		put32(d + 12, c.length - 8);
	}
	return chunk_write(CHUNKTYPE_IDX1, b.data(), std::uint32_t(16 * total));
}

// Writes one standard index chunk for the given chunks, which must all begin in the 4 GiB that
// start at base. It hands back the offset and the full size with header, as the super index needs
// both.
error avi_file_impl::write_stream_index(avi_stream &stream, unsigned index, std::uint64_t base, std::vector<avi_chunk_list const *> const &chunks, std::uint64_t &offset, std::uint32_t &size) noexcept
{
	std::size_t const k = chunks.size();
	std::vector<std::uint8_t> b;
	try
	{
		b.assign(8 + 24 + 8 * k, 0);
	}
	catch (std::bad_alloc const &)
	{
		return error::NO_MEMORY;
	}
	std::uint8_t *const d = b.data() + 8;
	put16(d, 2);
	d[2] = 0;
	d[3] = 1;
	put32(d + 4, std::uint32_t(k));
	put32(d + 8, stream.chunk_id(index));
	put64(d + 12, base);
	for (std::size_t i = 0; i < k; ++i)
	{
		// Points at the payload, relative to base: a chunk at 0x100001000 with base 0x100000000 is
		// stored as 0x1008.
		put32(d + 24 + 8 * i, std::uint32_t(chunks[i]->offset + 8));
		put32(d + 28 + 8 * i, chunks[i]->length - 8);
	}
	char const id[4] = { 'i', 'x', char('0' + index / 10), char('0' + index % 10) };
	size = std::uint32_t(24 + 8 * k + 8);
	return chunk_write(avi_fourcc(id[0], id[1], id[2], id[3]), b.data(), std::uint32_t(24 + 8 * k), &offset);
}

// Splits the stream's chunks into 4 GiB regions, because index entries have 32-bit offsets, and
// writes one index for each region that has chunks. A movie of 5 GiB gets two. The loop limit
// moves as indexes are appended, but a region holding nothing but indexes is skipped.
error avi_file_impl::write_indx(avi_stream &stream, unsigned index) noexcept
{
	std::uint8_t super[8 + SUPERINDEX_BYTES] = {};
	std::uint8_t *const d = super + 8;
	std::uint32_t entries = 0;
	for (std::uint64_t r = 0; (r << 32) < m_writeoffs; ++r)
	{
		std::vector<avi_chunk_list const *> chunks;
		std::uint64_t duration = 0;
		for (avi_chunk_list const &c : stream.chunk)
			if ((c.offset >> 32) == r)
			{
				chunks.push_back(&c);
				duration += c.length - 8;
			}
		if (chunks.empty())
			continue;
		// The super index has a fixed place in the headers, so more regions than this cannot be
		// recorded.
		if (entries >= 256)
			return error::WRITE_ERROR;
		std::uint64_t offset = 0;
		std::uint32_t size = 0;
		if (error const err = write_stream_index(stream, index, r << 32, chunks, offset, size); err != error::NONE)
			return err;
		std::uint8_t *const e = d + 24 + 16 * entries++;
		put64(e, offset);
		put32(e + 8, size);
		// Durations are in stream units: frames for video, sample frames for sound.
		put32(e + 12, stream.is_video() ? std::uint32_t(chunks.size()) : std::uint32_t(duration / stream.bytes_per_frame()));
	}
	put16(d, 4);
	put32(d + 4, entries);
	put32(d + 8, stream.chunk_id(index));
	return chunk_overwrite(CHUNKTYPE_INDX, super, SUPERINDEX_BYTES, stream.saved_indx_offset);
}

// Completes and closes the file. The order matters: the last sound settles the chunk list and
// sample counts, the indexes are built from that list, and the headers are patched with the
// counts. A second call does nothing and returns NONE, whatever the first one returned.
error avi_file_impl::finish() noexcept
{
	if (!m_writing)
		return error::UNSUPPORTED_FEATURE;
	if (m_finished)
		return error::NONE;
	m_finished = true;

	// what a failed write left past the last whole chunk goes first: on a
	// full disc it is the room the indexes need
	if (m_cut)
		m_file->truncate(m_writeoffs);
	error err = sound_flush(true);
	if (err == error::NONE)
		err = chunk_close();   // movi
	if (err == error::NONE && !m_riffbase)
		err = write_idx1();
	for (std::size_t i = 0; i < m_stream.size() && err == error::NONE; ++i)
	{
		avi_stream &s = m_stream[i];
		err = write_strh(s, false);
		if (err != error::NONE)
			break;
		if (!m_riffbase)
		{
			std::uint8_t junk[8 + SUPERINDEX_BYTES] = {};
			err = chunk_overwrite(CHUNKTYPE_JUNK, junk, SUPERINDEX_BYTES, s.saved_indx_offset);
		}
		else
		{
			err = write_indx(s, unsigned(i));
		}
	}
	if (err == error::NONE)
		err = write_avih(false);
	// What is still open at this point is the RIFF, whose size now takes in the indexes.
	while (err == error::NONE && m_chunksp)
		err = chunk_close();
	// the file ends where its RIFF chunks do, and is complete only once the
	// host has it all
	if (err == error::NONE && m_cut)
		if (std::error_condition const cut = m_file->truncate(m_writeoffs))
		{
			m_write_failure = cut;
			err = error::WRITE_ERROR;
		}
	if (err == error::NONE)
		if (std::error_condition const flushed = m_file->flush())
		{
			m_write_failure = flushed;
			err = error::WRITE_ERROR;
		}
	// a share may write only at the close
	if (std::error_condition const closed = m_file->close(); closed && err == error::NONE)
	{
		m_write_failure = closed;
		err = error::WRITE_ERROR;
	}
	m_file.reset();
	return err;
}

} // namespace util::avi_detail
