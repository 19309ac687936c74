// Test streams for the filter, PNG and MNG tests: a growable memory stream
// that logs its calls and can be told to fail, and a plain read_stream.
#ifndef KIRO_TESTS_UTIL_FILES_STREAM_FILTER_MEMORY_H
#define KIRO_TESTS_UTIL_FILES_STREAM_FILTER_MEMORY_H

#include "util/files/streams.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

namespace test {

class memory_stream : public util::random_read_write
{
public:
	// Holds one logged call: where it began and how many bytes it asked for, not how many it
	// moved.
	struct span { std::uint64_t offset; std::size_t length; };

	memory_stream() = default;
	explicit memory_stream(std::vector<std::uint8_t> bytes) : data(std::move(bytes)) { }

	std::vector<std::uint8_t> data;
	// Shared by read, write, seek and tell, as in a host file; read_at and write_at leave it
	// alone.
	std::uint64_t position = 0;
	bool fail_tell = false;
	bool fail_seek = false;
	// The failing call is itself logged, and later reads succeed again. With 3, reads one and two
	// work, the third gives io_error and the fourth works. read_at is not counted.
	std::size_t fail_read = 0; // the nth read fails (counting from 1), none when 0
	// A smaller limit gives short writes that still report success; 0 gives success with nothing
	// written.
	std::size_t write_limit = ~std::size_t(0); // bytes each write accepts
	std::vector<span> writes, write_ats;
	std::vector<std::size_t> reads;
	int flushes = 0, finalizes = 0;

	std::error_condition read(void *buffer, std::size_t length, std::size_t &actual) noexcept override
	{
		reads.push_back(length);
		if (fail_read && reads.size() == fail_read)
		{
			actual = 0;
			return std::errc::io_error;
		}
		read_at(position, buffer, length, actual);
		position += actual;
		return {};
	}
	std::error_condition read_at(std::uint64_t offset, void *buffer, std::size_t length, std::size_t &actual) noexcept override
	{
		// Testing the offset first keeps the subtraction from wrapping; at or past the end the
		// read succeeds with 0 bytes.
		actual = offset < data.size() ? std::min<std::size_t>(length, data.size() - offset) : 0;
		if (actual)
			std::memcpy(buffer, data.data() + offset, actual);
		return {};
	}
	std::error_condition write(void const *buffer, std::size_t length, std::size_t &actual) noexcept override
	{
		writes.push_back({ position, length });
		put(position, buffer, length, actual);
		position += actual;
		return {};
	}
	std::error_condition write_at(std::uint64_t offset, void const *buffer, std::size_t length, std::size_t &actual) noexcept override
	{
		write_ats.push_back({ offset, length });
		put(offset, buffer, length, actual);
		return {};
	}
	std::error_condition finalize() noexcept override { ++finalizes; return {}; }
	std::error_condition flush() noexcept override { ++flushes; return {}; }
	std::error_condition seek(std::int64_t offset, int whence) noexcept override
	{
		if (fail_seek)
			return std::errc::invalid_argument;
		std::int64_t const base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? std::int64_t(position) : std::int64_t(data.size());
		// Only a place before the start is refused. A seek past the end succeeds, and a later
		// write there grows the data.
		if (base + offset < 0)
			return std::errc::invalid_argument;
		position = std::uint64_t(base + offset);
		return {};
	}
	std::error_condition tell(std::uint64_t &result) noexcept override
	{
		// The position is stored even when the call then reports failure, so callers must go by
		// the error.
		result = position;
		return fail_tell ? std::errc::invalid_argument : std::error_condition();
	}
	std::error_condition length(std::uint64_t &result) noexcept override { result = data.size(); return {}; }

	std::string text() const { return std::string(data.begin(), data.end()); }

private:
	void put(std::uint64_t offset, void const *buffer, std::size_t length, std::size_t &actual)
	{
		actual = std::min(length, write_limit);
		// Growing fills a gap with zeroes: one byte put at offset 5 of an empty stream leaves five
		// zeroes before it. The data grows up to the offset even when the limit lets no byte
		// through.
		if (offset + actual > data.size())
			data.resize(offset + actual);
		if (actual)
			std::memcpy(data.data() + offset, buffer, actual);
	}
};

// Sequential only: what a zlib filter over a plain read_stream sees.
class plain_reader : public util::read_stream
{
public:
	explicit plain_reader(std::vector<std::uint8_t> bytes) : data(std::move(bytes)) { }

	std::vector<std::uint8_t> data;
	std::size_t position = 0;
	std::vector<std::size_t> reads;

	std::error_condition read(void *buffer, std::size_t length, std::size_t &actual) noexcept override
	{
		reads.push_back(length);
		// Each read moves the position by no more than what is left, so this difference cannot go
		// below zero.
		actual = std::min(length, data.size() - position);
		if (actual)
			std::memcpy(buffer, data.data() + position, actual);
		position += actual;
		return {};
	}
};

} // namespace test

#endif
