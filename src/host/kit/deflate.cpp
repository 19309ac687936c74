/*
 * Compresses a byte stream piece by piece through zlib. The caller lends an input and an output
 * area, and each process call advances the pointers and remaining counts kept in the stream, so
 * one area can be worked off over several calls. A finish request stays set once made, and the
 * ended and failed flags make later process calls repeat their result without touching zlib.
 */
#include "host/kit/deflate.h"

#include <zlib.h>

#include <climits>
#include <cstdint>
#include <new>

struct rdeflate_stream
{
	// Zeroed so that zlib finds null allocator hooks and falls back to its own allocator.
	z_stream z{};
	std::uint8_t const *in = nullptr;
	std::size_t in_left = 0;
	std::uint8_t *out = nullptr;
	std::size_t out_left = 0;
	bool finishing = false;
	bool ended = false;
	bool failed = false;
};

rdeflate_stream *rdeflate_new(int level, int window_bits)
{
	int const magnitude = window_bits < 0 ? -window_bits : window_bits;
	// zlib turns a raw window of 8 into 9 on its own; refuse it rather than
	// hand out a stream with a window other than asked
	if (magnitude < 9 || magnitude > 15 || level < -1 || level > 9)
		return nullptr;
	auto *const stream = new (std::nothrow) rdeflate_stream;
	if (!stream)
		return nullptr;
	if (deflateInit2(&stream->z, level, Z_DEFLATED, window_bits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
	{
		delete stream;
		return nullptr;
	}
	return stream;
}

void rdeflate_free(rdeflate_stream *stream)
{
	if (!stream)
		return;
	deflateEnd(&stream->z);
	delete stream;
}

void rdeflate_set_in(rdeflate_stream *stream, const void *data, std::size_t size)
{
	if (!stream)
		return;
	stream->in = static_cast<std::uint8_t const *>(data);
	// A null area counts as empty whatever size says, so process never reads through it.
	stream->in_left = data ? size : 0;
}

void rdeflate_set_out(rdeflate_stream *stream, void *data, std::size_t size)
{
	if (!stream)
		return;
	stream->out = static_cast<std::uint8_t *>(data);
	stream->out_left = data ? size : 0;
}

void rdeflate_finish(rdeflate_stream *stream)
{
	if (stream)
		stream->finishing = true;
}

int rdeflate_process(rdeflate_stream *stream, std::size_t *used, std::size_t *written)
{
	std::size_t total_in = 0, total_out = 0;
	int result = RDEFLATE_MORE;
	if (!stream || stream->failed)
		result = RDEFLATE_ERROR;
	else if (stream->ended)
		result = RDEFLATE_END;
	else
	{
		// Once finishing is set the loop also runs on empty input, because zlib may still hold
		// output to drain.
		while (stream->out_left && (stream->in_left || stream->finishing))
		{
			// zlib counts in uInt. Where that has 32 bits, 5,000,000,000 input bytes go in as at
			// most 4,294,967,295 without the finish request, and the rest follows in a later
			// round.
			uInt const in_chunk = stream->in_left > UINT_MAX ? UINT_MAX : uInt(stream->in_left);
			uInt const out_chunk = stream->out_left > UINT_MAX ? UINT_MAX : uInt(stream->out_left);
			// only the last piece of the input may carry the finish request
			bool const last = stream->finishing && in_chunk == stream->in_left;
			stream->z.next_in = const_cast<Bytef *>(stream->in);
			stream->z.avail_in = in_chunk;
			stream->z.next_out = stream->out;
			stream->z.avail_out = out_chunk;
			int const z = deflate(&stream->z, last ? Z_FINISH : Z_NO_FLUSH);
			std::size_t const consumed = in_chunk - stream->z.avail_in;
			std::size_t const produced = out_chunk - stream->z.avail_out;
			stream->in += consumed;
			stream->in_left -= consumed;
			stream->out += produced;
			stream->out_left -= produced;
			total_in += consumed;
			total_out += produced;
			if (z == Z_STREAM_END)
			{
				stream->ended = true;
				result = RDEFLATE_END;
				break;
			}
			// No progress is not a failure: the stream stays usable and the caller gets
			// RDEFLATE_MORE.
			if (z == Z_BUF_ERROR || (!consumed && !produced))
				break;
			if (z != Z_OK)
			{
				stream->failed = true;
				result = RDEFLATE_ERROR;
				break;
			}
		}
	}
	if (used)
		*used = total_in;
	if (written)
		*written = total_out;
	return result;
}
