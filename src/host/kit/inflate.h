// DEFLATE and zlib decompression for the utility kit, over zlib.
#ifndef KIRO_HOST_KIT_INFLATE_H
#define KIRO_HOST_KIT_INFLATE_H

#include <cstddef>

struct rinflate_stream;

// window_bits 8..15 expects the zlib wrapper (RFC 1950); -8..-15 a raw
// DEFLATE stream (RFC 1951). Null for other values or when out of memory.
rinflate_stream *rinflate_new(int window_bits);
void rinflate_free(rinflate_stream *stream);

// The areas stay with the caller; the stream only remembers how far it got
// in them, so several process calls may work through one area.
void rinflate_set_in(rinflate_stream *stream, const void *data, std::size_t size);
void rinflate_set_out(rinflate_stream *stream, void *data, std::size_t size);

enum
{
	RINFLATE_MORE = 0,   // input used up or output full: go on
	RINFLATE_END = 1,    // the compressed stream is complete
	RINFLATE_ERROR = -2  // bad data, or out of memory
};

// Runs until the input is used up, the output is full or the stream ends.
// used and written (either may be null) receive this call's byte counts.
// Returns only RINFLATE_MORE, RINFLATE_END or RINFLATE_ERROR.
int rinflate_process(rinflate_stream *stream, std::size_t *used, std::size_t *written);

#endif
