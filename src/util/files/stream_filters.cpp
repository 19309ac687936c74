/*
 * Wraps byte streams in other streams that change the data on its way: the fill wrappers pad short
 * reads, and gaps before writes, with a filler byte, and the zlib filters inflate or deflate. The
 * factory functions build them over a target that is borrowed or taken over, and return null when
 * allocation fails. A fill wrapper keeps only its target and the filler, while a zlib filter
 * carries a buffer and its coder from call to call, made at first use. A compressed stream is
 * whole only after finalize succeeded, an inflated one once zlib_read_complete says so.
 */
#include "util/files/stream_filters.h"

#include "host/kit/deflate.h"
#include "host/kit/inflate.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

namespace util {

namespace {

// The wrapped stream, borrowed or owned.
template <typename Stream>
class filter_target
{
protected:
	explicit filter_target(Stream &target) noexcept : m_target(target) { }
	explicit filter_target(std::unique_ptr<Stream> &&target) noexcept : m_target(*target), m_owned(std::move(target)) { }

	Stream &target() noexcept { return m_target; }

private:
	// Declared before m_owned, so the owning constructor binds *target while the passed pointer
	// still holds the stream. With the two members swapped, the move would come first and a null
	// pointer would be dereferenced.
	Stream &m_target;
	std::unique_ptr<Stream> m_owned;
};

// Creates a filter over an owned target; the caller keeps the target when
// the filter can't be allocated.
template <typename Filter, typename Result, typename Stream, typename... Params>
std::unique_ptr<Result> make_owning(std::unique_ptr<Stream> &&target, Params &&... args) noexcept
{
	// The filters' constructors dereference the pointer, so null has to stop here.
	if (!target)
		return nullptr;
	// A failed nothrow new never runs the constructor, so taken still holds the stream then and
	// can be given back through the caller's reference.
	std::unique_ptr<Stream> taken(std::move(target));
	Filter *const filter = new (std::nothrow) Filter(std::move(taken), std::forward<Params>(args)...);
	if (!filter)
	{
		target = std::move(taken);
		return nullptr;
	}
	return std::unique_ptr<Result>(filter);
}

// Null when the filter can't be allocated. The filter keeps only a reference, so target must
// outlive it, the destructor included: that of the zlib write filter may still write.
template <typename Filter, typename Result, typename Stream, typename... Params>
std::unique_ptr<Result> make_borrowing(Stream &target, Params &&... args) noexcept
{
	return std::unique_ptr<Result>(new (std::nothrow) Filter(target, std::forward<Params>(args)...));
}

} // anonymous namespace

//-------------------------------------------------
//  fill wrappers
//-------------------------------------------------

namespace {

class fill_wrapper_base
{
protected:
	explicit fill_wrapper_base(std::uint8_t filler) noexcept : m_filler(filler) { }

	// Pads what the read left over: with length 16 and actual 10, bytes 10 to 15 get the filler.
	// actual itself stays, so the caller still sees how much is data. The target must have set it,
	// on failure too.
	void fill(void *buffer, std::size_t length, std::size_t actual) const noexcept
	{
		if (actual < length)
			std::memset(static_cast<std::uint8_t *>(buffer) + actual, m_filler, length - actual);
	}

	// Fills the target with filler from its length up to offset, in blocks
	// of at most 1024 bytes.
	std::error_condition fill_gap(random_write &target, std::uint64_t offset) const noexcept
	{
		std::uint64_t length;
		if (std::error_condition const err = target.length(length))
			return err;
		// A write inside the data, or right at its end, leaves no gap.
		if (offset <= length)
			return std::error_condition();
		std::uint8_t block[1024];
		// Setting the bytes of the first chunk is enough, since the rest only shrinks and no later
		// chunk is longer. From length 500 to offset 3000 the chunks are 1024, 1024 and 452 bytes,
		// if each is taken whole.
		std::memset(block, m_filler, std::size_t(std::min<std::uint64_t>(sizeof(block), offset - length)));
		while (length < offset)
		{
			std::size_t const chunk = std::size_t(std::min<std::uint64_t>(sizeof(block), offset - length));
			std::size_t written = 0;
			if (std::error_condition const err = target.write_at(length, block, chunk, written))
				return err;
			if (!written)
				return std::errc::io_error; // would never finish
			// A short write is no error: the next chunk starts after the bytes that were taken.
			length += written;
		}
		return std::error_condition();
	}

	std::uint8_t const m_filler;
};

// The read side shared by the read wrappers.
template <typename Stream>
class fill_read_part : public virtual fill_wrapper_base, protected filter_target<Stream>
{
protected:
	// the most derived wrapper sets the filler: a virtual base is built there
	template <typename T>
	explicit fill_read_part(T &&target) noexcept : fill_wrapper_base(0), filter_target<Stream>(std::forward<T>(target)) { }

	using filter_target<Stream>::target;

	// Pads after a failed read too, so the whole buffer holds known bytes; the error goes back
	// unchanged.
	std::error_condition do_read(void *buffer, std::size_t length, std::size_t &actual) noexcept
	{
		std::error_condition const err = target().read(buffer, length, actual);
		fill(buffer, length, actual);
		return err;
	}
};

class read_stream_fill_wrapper : public read_stream, private fill_read_part<read_stream>
{
public:
	// T is a stream reference or a unique_ptr; forwarding it picks the borrowing or the owning
	// constructor of filter_target.
	template <typename T>
	read_stream_fill_wrapper(T &&target, std::uint8_t filler) noexcept
		: fill_wrapper_base(filler), fill_read_part<read_stream>(std::forward<T>(target)) { }

	std::error_condition read(void *buffer, std::size_t length, std::size_t &actual) noexcept override
	{ return do_read(buffer, length, actual); }
};

class random_read_fill_wrapper : public random_read, private fill_read_part<random_read>
{
public:
	template <typename T>
	random_read_fill_wrapper(T &&target, std::uint8_t filler) noexcept
		: fill_wrapper_base(filler), fill_read_part<random_read>(std::forward<T>(target)) { }

	std::error_condition read(void *buffer, std::size_t length, std::size_t &actual) noexcept override
	{ return do_read(buffer, length, actual); }
	// Where the target delivers 0 bytes, as for an offset beyond its end, the buffer comes back as
	// pure filler.
	std::error_condition read_at(std::uint64_t offset, void *buffer, std::size_t length, std::size_t &actual) noexcept override
	{
		std::error_condition const err = target().read_at(offset, buffer, length, actual);
		fill(buffer, length, actual);
		return err;
	}
	std::error_condition seek(std::int64_t offset, int whence) noexcept override { return target().seek(offset, whence); }
	std::error_condition tell(std::uint64_t &result) noexcept override { return target().tell(result); }
	// The target's own length: padding doesn't count, and reads beyond it are still padded.
	std::error_condition length(std::uint64_t &result) noexcept override { return target().length(result); }
};

// The write side shared by the write wrappers.
template <typename Stream>
class fill_write_part : public virtual fill_wrapper_base, protected filter_target<Stream>
{
protected:
	// the most derived wrapper sets the filler: a virtual base is built there
	template <typename T>
	explicit fill_write_part(T &&target) noexcept : fill_wrapper_base(0), filter_target<Stream>(std::forward<T>(target)) { }

	using filter_target<Stream>::target;

	std::error_condition do_write(void const *buffer, std::size_t length, std::size_t &actual) noexcept
	{
		// Stays 0 when tell or the fill fails: nothing of buffer is written by then, though part
		// of the gap may be.
		actual = 0;
		std::uint64_t position;
		if (std::error_condition const err = target().tell(position))
			return err;
		// fill_gap writes by offset, and the write below relies on the position staying where tell
		// found it. The gap is filled for a length of 0 too, so an empty write beyond the end
		// extends the target up to the position.
		if (std::error_condition const err = fill_gap(target(), position))
			return err;
		return target().write(buffer, length, actual);
	}

	// With a target of 100 bytes and an offset of 120, bytes 100 to 119 become filler first, then
	// buffer goes in at 120.
	std::error_condition do_write_at(std::uint64_t offset, void const *buffer, std::size_t length, std::size_t &actual) noexcept
	{
		actual = 0;
		if (std::error_condition const err = fill_gap(target(), offset))
			return err;
		return target().write_at(offset, buffer, length, actual);
	}
};

class random_write_fill_wrapper : public random_write, private fill_write_part<random_write>
{
public:
	template <typename T>
	random_write_fill_wrapper(T &&target, std::uint8_t filler) noexcept
		: fill_wrapper_base(filler), fill_write_part<random_write>(std::forward<T>(target)) { }

	// The wrapper holds nothing back, so finalize and flush concern the target alone.
	std::error_condition finalize() noexcept override { return target().finalize(); }
	std::error_condition flush() noexcept override { return target().flush(); }
	std::error_condition write(void const *buffer, std::size_t length, std::size_t &actual) noexcept override
	{ return do_write(buffer, length, actual); }
	std::error_condition write_at(std::uint64_t offset, void const *buffer, std::size_t length, std::size_t &actual) noexcept override
	{ return do_write_at(offset, buffer, length, actual); }
	// Seeking beyond the end writes no filler yet; the next write does.
	std::error_condition seek(std::int64_t offset, int whence) noexcept override { return target().seek(offset, whence); }
	std::error_condition tell(std::uint64_t &result) noexcept override { return target().tell(result); }
	std::error_condition length(std::uint64_t &result) noexcept override { return target().length(result); }
};

// Takes its target from the write part and pads its reads itself: deriving from the read part as
// well would bring in a second filter_target, with a target of its own.
class random_read_write_fill_wrapper : public random_read_write, private fill_write_part<random_read_write>
{
public:
	template <typename T>
	random_read_write_fill_wrapper(T &&target, std::uint8_t filler) noexcept
		: fill_wrapper_base(filler), fill_write_part<random_read_write>(std::forward<T>(target)) { }

	std::error_condition read(void *buffer, std::size_t length, std::size_t &actual) noexcept override
	{
		std::error_condition const err = target().read(buffer, length, actual);
		fill(buffer, length, actual);
		return err;
	}
	std::error_condition read_at(std::uint64_t offset, void *buffer, std::size_t length, std::size_t &actual) noexcept override
	{
		std::error_condition const err = target().read_at(offset, buffer, length, actual);
		fill(buffer, length, actual);
		return err;
	}
	std::error_condition finalize() noexcept override { return target().finalize(); }
	std::error_condition flush() noexcept override { return target().flush(); }
	std::error_condition write(void const *buffer, std::size_t length, std::size_t &actual) noexcept override
	{ return do_write(buffer, length, actual); }
	std::error_condition write_at(std::uint64_t offset, void const *buffer, std::size_t length, std::size_t &actual) noexcept override
	{ return do_write_at(offset, buffer, length, actual); }
	std::error_condition seek(std::int64_t offset, int whence) noexcept override { return target().seek(offset, whence); }
	std::error_condition tell(std::uint64_t &result) noexcept override { return target().tell(result); }
	std::error_condition length(std::uint64_t &result) noexcept override { return target().length(result); }
};

} // anonymous namespace

read_stream::ptr read_stream_fill(std::unique_ptr<read_stream> &&stream, std::uint8_t filler) noexcept
{ return make_owning<read_stream_fill_wrapper, read_stream>(std::move(stream), filler); }
read_stream::ptr read_stream_fill(read_stream &stream, std::uint8_t filler) noexcept
{ return make_borrowing<read_stream_fill_wrapper, read_stream>(stream, filler); }
random_read::ptr random_read_fill(std::unique_ptr<random_read> &&stream, std::uint8_t filler) noexcept
{ return make_owning<random_read_fill_wrapper, random_read>(std::move(stream), filler); }
random_read::ptr random_read_fill(random_read &stream, std::uint8_t filler) noexcept
{ return make_borrowing<random_read_fill_wrapper, random_read>(stream, filler); }
random_write::ptr random_write_fill(std::unique_ptr<random_write> &&stream, std::uint8_t filler) noexcept
{ return make_owning<random_write_fill_wrapper, random_write>(std::move(stream), filler); }
random_write::ptr random_write_fill(random_write &stream, std::uint8_t filler) noexcept
{ return make_borrowing<random_write_fill_wrapper, random_write>(stream, filler); }
random_read_write::ptr random_read_write_fill(std::unique_ptr<random_read_write> &&stream, std::uint8_t filler) noexcept
{ return make_owning<random_read_write_fill_wrapper, random_read_write>(std::move(stream), filler); }
random_read_write::ptr random_read_write_fill(random_read_write &stream, std::uint8_t filler) noexcept
{ return make_borrowing<random_read_write_fill_wrapper, random_read_write>(stream, filler); }

//-------------------------------------------------
//  zlib read filter
//-------------------------------------------------

namespace {

// Inflates one zlib stream. Input comes in chunks into m_buffer, and the bytes from m_start to
// m_end are those not used yet, which wait there for the next call. Once the stream has ended,
// each read succeeds with 0 bytes.
class zlib_read_filter : public read_stream
{
public:
	// A chunk of 0 becomes 1, because a read of 0 bytes would look like the target's end.
	zlib_read_filter(read_stream &target, std::size_t chunk) noexcept
		: m_target(target), m_random(nullptr), m_chunk(chunk ? chunk : 1) { }
	zlib_read_filter(std::unique_ptr<read_stream> &&target, std::size_t chunk) noexcept
		: m_target(*target), m_random(nullptr), m_owned(std::move(target)), m_chunk(chunk ? chunk : 1) { }
	zlib_read_filter(random_read &target, std::size_t chunk) noexcept
		: m_target(target), m_random(&target), m_chunk(chunk ? chunk : 1) { }
	// m_target and m_random are declared before m_owned_random, so both are taken from the pointer
	// before it is moved.
	zlib_read_filter(std::unique_ptr<random_read> &&target, std::size_t chunk) noexcept
		: m_target(*target), m_random(target.get()), m_owned_random(std::move(target)), m_chunk(chunk ? chunk : 1) { }

	~zlib_read_filter() override
	{
		rinflate_free(m_inflater);
	}

	// Success may come with fewer bytes than asked: at the stream's end, when the target has no
	// more, or after a short read. The error alone doesn't tell a whole stream from a cut one;
	// zlib_read_complete does.
	std::error_condition read(void *buffer, std::size_t length, std::size_t &actual) noexcept override
	{
		actual = 0;
		if (m_ended)
			return std::error_condition();
		// Made here rather than in the constructor, which can't report a lack of memory. A later
		// call tries again and reuses a buffer already made.
		if (!m_inflater)
		{
			if (!m_buffer)
			{
				m_buffer.reset(new (std::nothrow) std::uint8_t[m_chunk]);
				if (!m_buffer)
					return std::errc::not_enough_memory;
			}
			m_start = m_end = 0;
			m_inflater = rinflate_new(15);
			if (!m_inflater)
				return std::errc::not_enough_memory;
		}

		auto *const out = static_cast<std::uint8_t *>(buffer);
		while (actual < length)
		{
			bool short_read = false;
			if (m_start == m_end)
			{
				// m_start is 0 here, as both marks are reset together whenever the input is used
				// up, so this asks for a whole chunk.
				std::size_t const ask = m_chunk - m_start;
				std::size_t got = 0;
				std::error_condition const err = m_target.read(m_buffer.get() + m_end, ask, got);
				// Counted before the error is looked at, so bytes that came along with it are kept
				// for a later call.
				m_end += got;
				if (err)
				{
					m_target_failed = true;
					return err;
				}
				short_read = got < ask;
				// The target gave nothing. What was inflated so far is returned as a success, and
				// m_ended stays false.
				if (m_start == m_end)
					return std::error_condition();
			}

			// Set anew on each pass: a refill changes the input, and actual moves the output.
			rinflate_set_in(m_inflater, m_buffer.get() + m_start, m_end - m_start);
			rinflate_set_out(m_inflater, out + actual, length - actual);
			std::size_t used = 0, written = 0;
			int const result = rinflate_process(m_inflater, &used, &written);
			m_start += used;
			if (m_start == m_end)
				m_start = m_end = 0;
			actual += written;

			if (result == RINFLATE_END)
			{
				m_ended = true;
				// Only a random_read can step back. If 1000 bytes of a last chunk of 4096 were
				// used, it goes back 3096 and stands right after the compressed data. A plain
				// read_stream stays where the chunk ended.
				if (m_random && m_start != m_end)
				{
					// hand the bytes after the compressed stream back
					std::int64_t const unused = std::int64_t(m_end - m_start);
					m_start = m_end = 0;
					std::error_condition const err = m_random->seek(-unused, SEEK_CUR);
					if (err)
						m_target_failed = true;
					// m_ended is already set, so after a failed seek the inflated data is still
					// whole and zlib_read_complete returns true.
					return err;
				}
				return std::error_condition();
			}
			if (result == RINFLATE_ERROR)
				return std::errc::invalid_argument;
			// One pass over a short read ends the call, rather than asking again a target that
			// just gave less than it was asked for. The next call goes on from here.
			if (short_read)
				return std::error_condition();
			if (!used && !written)
				return std::errc::invalid_argument; // no progress with input and room: never ends
		}
		return std::error_condition();
	}

	bool ended() const noexcept { return m_ended; }
	// Set by a failed read or seek of the target, not by corrupt data, so a caller can tell the
	// two causes of an error apart.
	bool target_failed() const noexcept { return m_target_failed; }

private:
	read_stream &m_target;
	// The same object as m_target where that can seek, else null.
	random_read *const m_random;
	// At most one of these two is set; both are null for a borrowed target.
	std::unique_ptr<read_stream> m_owned;
	std::unique_ptr<random_read> m_owned_random;
	std::size_t const m_chunk;
	std::unique_ptr<std::uint8_t []> m_buffer;
	std::size_t m_start = 0;
	std::size_t m_end = 0;
	rinflate_stream *m_inflater = nullptr;
	bool m_ended = false;
	bool m_target_failed = false;
};

//-------------------------------------------------
//  zlib write filter
//-------------------------------------------------

class zlib_write_filter : public write_stream
{
public:
	// Allocates nothing; a filter that is never written to adds no bytes to its target. A size of
	// 0 becomes 1, so that the compressor has room to put something.
	zlib_write_filter(write_stream &target, int level, std::size_t size) noexcept
		: m_target(target), m_level(level), m_size(size ? size : 1) { }
	zlib_write_filter(std::unique_ptr<write_stream> &&target, int level, std::size_t size) noexcept
		: m_target(*target), m_owned(std::move(target)), m_level(level), m_size(size ? size : 1) { }

	~zlib_write_filter() override
	{
		// The result is dropped here, so a caller that must know whether the end was written calls
		// finalize itself. The target is still needed; an owned one is released after this body.
		finalize();
		rdeflate_free(m_deflater);
	}

	// Ends the compressed stream and writes out its rest, without finalizing the target. With no
	// stream open it adds nothing, but a write of 0 bytes opens one, which then ends as an empty
	// stream. When the target failed, another call resumes, since the flags and the pending bytes
	// are kept.
	std::error_condition finalize() noexcept override
	{
		if (!m_deflater)
			return std::error_condition();
		// input of an earlier failed write is not taken any more: its
		// buffer belongs to the caller
		rdeflate_set_in(m_deflater, nullptr, 0);
		for (;;)
		{
			// Runs until the stream ends or the buffer is full, then the buffer is written and the
			// rest follows. With a size of 4 and 10 bytes to come, the buffer goes out with 4, 4
			// and 2 bytes.
			while (!m_ended && m_produced < m_size)
			{
				// Told once per stream, even when finalize is called again after a failure.
				if (!m_finishing)
				{
					rdeflate_finish(m_deflater);
					m_finishing = true;
				}
				rdeflate_set_out(m_deflater, m_buffer.get() + m_produced, m_size - m_produced);
				std::size_t used = 0, written = 0;
				int const result = rdeflate_process(m_deflater, &used, &written);
				m_produced += written;
				if (result == RDEFLATE_END)
					m_ended = true;
				else if (result == RDEFLATE_ERROR)
					return std::errc::invalid_argument;
				else if (!written && m_produced < m_size)
					return std::errc::invalid_argument; // never ends
			}
			if (m_produced == m_size || m_ended)
				if (std::error_condition const err = write_pending())
					return err;
			if (m_ended && !pending())
			{
				// Freed only when the last byte is out: a null m_deflater tells write to begin a
				// new stream, and finalize that none is open.
				rdeflate_free(m_deflater);
				m_deflater = nullptr;
				m_ended = false;
				return std::error_condition();
			}
		}
	}

	// Passes on the output gathered so far. The compressor isn't asked for what it still holds, so
	// the target may lack recent input until finalize.
	std::error_condition flush() noexcept override
	{
		std::error_condition err;
		if (pending())
		{
			std::size_t written = 0;
			err = m_target.write(m_buffer.get() + m_written, m_produced - m_written, written);
			// Bytes the target didn't take stay pending and go out ahead of later output.
			m_written += written;
			if (m_written == m_produced)
				m_written = m_produced = 0;
		}
		// Done after a failed write too, but the error of that write is the one returned.
		std::error_condition const flushed = m_target.flush();
		return err ? err : flushed;
	}

	// Feeds all of buffer to the compressor and writes to the target only when m_buffer is full,
	// so success doesn't mean the data has arrived. actual counts input used, not compressed
	// bytes.
	std::error_condition write(void const *buffer, std::size_t length, std::size_t &actual) noexcept override
	{
		actual = 0;
		if (m_deflater && m_ended)
		{
			// a finalize that could not write its last bytes
			if (std::error_condition const err = write_pending())
				return err;
			// The old stream is complete now; this input begins another one, which follows it in
			// the target.
			rdeflate_free(m_deflater);
			m_deflater = nullptr;
		}
		if (!m_deflater)
		{
			if (!m_buffer)
			{
				m_buffer.reset(new (std::nothrow) std::uint8_t[m_size]);
				if (!m_buffer)
					return std::errc::not_enough_memory;
			}
			// m_finishing is still true after a finalized stream. Left so, finalize would never
			// tell the new compressor to finish.
			m_finishing = m_ended = false;
			m_produced = m_written = 0;
			m_deflater = rdeflate_new(m_level, 15);
			if (!m_deflater)
				return std::errc::not_enough_memory;
		}

		rdeflate_set_in(m_deflater, buffer, length);
		while (actual < length)
		{
			if (m_produced < m_size)
			{
				rdeflate_set_out(m_deflater, m_buffer.get() + m_produced, m_size - m_produced);
				std::size_t used = 0, written = 0;
				int const result = rdeflate_process(m_deflater, &used, &written);
				actual += used;
				m_produced += written;
				if (result == RDEFLATE_END)
					m_ended = true;
				else if (result == RDEFLATE_ERROR)
					return std::errc::invalid_argument;
				if (!used && !written && m_produced < m_size)
					return std::errc::invalid_argument; // never ends
			}
			// If this fails the buffer stays full, and the next write with data sends it out
			// before it compresses more.
			if (m_produced == m_size)
				if (std::error_condition const err = write_pending())
					return err;
		}
		return std::error_condition();
	}

private:
	bool pending() const noexcept { return m_written < m_produced; }

	// m_written moves on before the error is checked, so a retry neither repeats nor loses bytes.
	// The buffer starts over at 0 only when all of it was taken.
	std::error_condition write_pending() noexcept
	{
		while (pending())
		{
			std::size_t written = 0;
			std::error_condition const err = m_target.write(m_buffer.get() + m_written, m_produced - m_written, written);
			m_written += written;
			if (err)
				return err;
			if (!written)
				return std::errc::io_error; // would never finish
		}
		m_written = m_produced = 0;
		return std::error_condition();
	}

	write_stream &m_target;
	std::unique_ptr<write_stream> m_owned;
	int const m_level;
	std::size_t const m_size;
	std::unique_ptr<std::uint8_t []> m_buffer;
	rdeflate_stream *m_deflater = nullptr;
	bool m_finishing = false;
	// The compressor gave its last byte, though the target may not have it yet.
	bool m_ended = false;
	std::size_t m_produced = 0;
	std::size_t m_written = 0;
};

} // anonymous namespace

read_stream::ptr zlib_read(std::unique_ptr<read_stream> &&stream, std::size_t read_chunk) noexcept
{ return make_owning<zlib_read_filter, read_stream>(std::move(stream), read_chunk); }
read_stream::ptr zlib_read(read_stream &stream, std::size_t read_chunk) noexcept
{ return make_borrowing<zlib_read_filter, read_stream>(stream, read_chunk); }
// Only the random_read forms step back to the end of the compressed data; the same object passed
// as a read_stream is left further on.
read_stream::ptr zlib_read(std::unique_ptr<random_read> &&stream, std::size_t read_chunk) noexcept
{ return make_owning<zlib_read_filter, read_stream>(std::move(stream), read_chunk); }
read_stream::ptr zlib_read(random_read &stream, std::size_t read_chunk) noexcept
{ return make_borrowing<zlib_read_filter, read_stream>(stream, read_chunk); }

// False for other kinds of stream, and until a read met the end. After reading exactly the data's
// length, one more read with room for a byte may be needed to meet it.
bool zlib_read_complete(const read_stream &stream) noexcept
{
	auto const *const filter = dynamic_cast<zlib_read_filter const *>(&stream);
	return filter && filter->ended();
}

bool zlib_read_target_failed(const read_stream &stream) noexcept
{
	auto const *const filter = dynamic_cast<zlib_read_filter const *>(&stream);
	return filter && filter->target_failed();
}

// Up to buffer_size compressed bytes wait in the filter between writes to the target, besides what
// the compressor holds.
write_stream::ptr zlib_write(std::unique_ptr<write_stream> &&stream, int level, std::size_t buffer_size) noexcept
{ return make_owning<zlib_write_filter, write_stream>(std::move(stream), level, buffer_size); }
write_stream::ptr zlib_write(write_stream &stream, int level, std::size_t buffer_size) noexcept
{ return make_borrowing<zlib_write_filter, write_stream>(stream, level, buffer_size); }

} // namespace util
