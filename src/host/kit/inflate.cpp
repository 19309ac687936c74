/*
 * Decompresses a byte stream piece by piece through zlib. The caller lends input and output areas,
 * and process moves data between them while the stream keeps its place in both. Reaching the end
 * or failing is remembered, so later process calls return the same result with zero counts.
 */
#include "host/kit/inflate.h"

#include <zlib.h>

#include <climits>
#include <cstdint>
#include <new>

struct rinflate_stream
{
	z_stream z{};
	std::uint8_t const *in = nullptr;
	std::size_t in_left = 0;
	std::uint8_t *out = nullptr;
	std::size_t out_left = 0;
	bool ended = false;
	bool failed = false;
};

rinflate_stream *rinflate_new(int window_bits)
{
	int const magnitude = window_bits < 0 ? -window_bits : window_bits;
	if (magnitude < 8 || magnitude > 15)
		return nullptr;
	auto *const stream = new (std::nothrow) rinflate_stream;
	if (!stream)
		return nullptr;
	if (inflateInit2(&stream->z, window_bits) != Z_OK)
	{
		delete stream;
		return nullptr;
	}
	return stream;
}

void rinflate_free(rinflate_stream *stream)
{
	if (!stream)
		return;
	// zlib's own state goes first, because it is reached through the z_stream inside the object.
	inflateEnd(&stream->z);
	delete stream;
}

void rinflate_set_in(rinflate_stream *stream, const void *data, std::size_t size)
{
	if (!stream)
		return;
	stream->in = static_cast<std::uint8_t const *>(data);
	stream->in_left = data ? size : 0;
}

void rinflate_set_out(rinflate_stream *stream, void *data, std::size_t size)
{
	if (!stream)
		return;
	stream->out = static_cast<std::uint8_t *>(data);
	stream->out_left = data ? size : 0;
}

int rinflate_process(rinflate_stream *stream, std::size_t *used, std::size_t *written)
{
	std::size_t total_in = 0, total_out = 0;
	int result = RINFLATE_MORE;
	if (!stream)
		result = RINFLATE_ERROR;
	else if (stream->failed)
		result = RINFLATE_ERROR;
	else if (stream->ended)
		result = RINFLATE_END;
	else
	{
		// zlib counts in unsigned int, so large areas go through in pieces
		// zlib refuses a null output even with no room; the trailer check
		// may still run with a full output
		std::uint8_t spare;
		// Either side is enough to go on: with no input left zlib may still hold output, and with
		// no room left it may still have a trailer to check.
		while (stream->in_left || stream->out_left)
		{
			uInt const in_chunk = stream->in_left > UINT_MAX ? UINT_MAX : uInt(stream->in_left);
			uInt const out_chunk = stream->out_left > UINT_MAX ? UINT_MAX : uInt(stream->out_left);
			stream->z.next_in = const_cast<Bytef *>(stream->in);
			stream->z.avail_in = in_chunk;
			// The spare byte is never written, since a null output area always comes with a room
			// of 0.
			stream->z.next_out = stream->out ? stream->out : &spare;
			stream->z.avail_out = out_chunk;
			int const z = inflate(&stream->z, Z_NO_FLUSH);
			std::size_t const consumed = in_chunk - stream->z.avail_in;
			std::size_t const produced = out_chunk - stream->z.avail_out;
			stream->in += consumed;
			stream->in_left -= consumed;
			if (stream->out)
				stream->out += produced;
			stream->out_left -= produced;
			total_in += consumed;
			total_out += produced;
			// Bytes after the end of the compressed stream stay unconsumed, so the used count
			// tells the caller where they begin.
			if (z == Z_STREAM_END)
			{
				stream->ended = true;
				result = RINFLATE_END;
				break;
			}
			if (z == Z_BUF_ERROR || (z == Z_OK && !consumed && !produced))
				break; // needs more input or more room
			// This also catches Z_NEED_DICT, so a stream that needs a preset dictionary fails like
			// corrupt data. The counts still include what this call moved before the error.
			if (z != Z_OK)
			{
				stream->failed = true;
				result = RINFLATE_ERROR;
				break;
			}
			if (!stream->in_left && stream->z.avail_out)
				break; // all input taken and zlib holds nothing back
		}
	}
	if (used)
		*used = total_in;
	if (written)
		*written = total_out;
	return result;
}
