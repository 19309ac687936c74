// Streams that wrap other streams: fill wrappers (reads beyond the data give
// a filler byte, writes beyond the end fill the gap with it) and zlib filters
// that inflate while reading and deflate while writing.
#ifndef KIRO_UTIL_FILES_STREAM_FILTERS_H
#define KIRO_UTIL_FILES_STREAM_FILTERS_H

#include "util/files/streams.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace util {

// Owning forms give null for a null target, and leave the target with the
// caller when the filter can't be allocated. None throws.
read_stream::ptr read_stream_fill(std::unique_ptr<read_stream> &&stream, std::uint8_t filler) noexcept;
read_stream::ptr read_stream_fill(read_stream &stream, std::uint8_t filler) noexcept;
random_read::ptr random_read_fill(std::unique_ptr<random_read> &&stream, std::uint8_t filler) noexcept;
random_read::ptr random_read_fill(random_read &stream, std::uint8_t filler) noexcept;
random_write::ptr random_write_fill(std::unique_ptr<random_write> &&stream, std::uint8_t filler) noexcept;
random_write::ptr random_write_fill(random_write &stream, std::uint8_t filler) noexcept;
random_read_write::ptr random_read_write_fill(std::unique_ptr<random_read_write> &&stream, std::uint8_t filler) noexcept;
random_read_write::ptr random_read_write_fill(random_read_write &stream, std::uint8_t filler) noexcept;

// Inflates a zlib stream (RFC 1950) through a read_chunk-byte input buffer.
// Over a random_read the target is left at the first byte after the
// compressed stream; over a plain read_stream bytes read ahead are lost.
read_stream::ptr zlib_read(std::unique_ptr<read_stream> &&stream, std::size_t read_chunk) noexcept;
read_stream::ptr zlib_read(read_stream &stream, std::size_t read_chunk) noexcept;
read_stream::ptr zlib_read(std::unique_ptr<random_read> &&stream, std::size_t read_chunk) noexcept;
read_stream::ptr zlib_read(random_read &stream, std::size_t read_chunk) noexcept;
// Whether a stream of zlib_read has reached the end of its compressed data,
// the check value verified: a target that ends early gives short reads
// without an error, so only this tells a whole stream from a cut one.
bool zlib_read_complete(const read_stream &stream) noexcept;
// Whether the error a stream of zlib_read gave was its target's (a read or a
// seek that failed), not its own (data that does not inflate): a file that
// could not be read is not a damaged one.
bool zlib_read_target_failed(const read_stream &stream) noexcept;

// Deflates into zlib streams; finalize ends one, and a later write starts
// the next.
write_stream::ptr zlib_write(std::unique_ptr<write_stream> &&stream, int level, std::size_t buffer_size) noexcept;
write_stream::ptr zlib_write(write_stream &stream, int level, std::size_t buffer_size) noexcept;

} // namespace util

#endif // KIRO_UTIL_FILES_STREAM_FILTERS_H
