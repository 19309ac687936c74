// DEFLATE and zlib compression for the utility kit, over zlib.
#ifndef KIRO_HOST_KIT_DEFLATE_H
#define KIRO_HOST_KIT_DEFLATE_H

#include <cstddef>

struct rdeflate_stream;

// level -1 (zlib's default) or 0..9; window_bits 9..15 writes the zlib
// wrapper (RFC 1950), -9..-15 a raw DEFLATE stream. Null for other values
// or when out of memory.
rdeflate_stream *rdeflate_new(int level, int window_bits);
void rdeflate_free(rdeflate_stream *stream);

void rdeflate_set_in(rdeflate_stream *stream, const void *data, std::size_t size);
void rdeflate_set_out(rdeflate_stream *stream, void *data, std::size_t size);

// No more input follows the current area: process calls now end the stream.
void rdeflate_finish(rdeflate_stream *stream);

enum
{
	RDEFLATE_MORE = 0,   // give more input or output room
	RDEFLATE_END = 1,    // finished and the whole stream is out
	RDEFLATE_ERROR = -2
};

// Runs until the input is used up (before finish), the output is full or
// the finished stream is completely out. Returns only the three values above.
int rdeflate_process(rdeflate_stream *stream, std::size_t *used, std::size_t *written);

#endif
