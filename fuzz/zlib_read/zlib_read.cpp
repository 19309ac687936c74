// zlib data through the read filter, over a random_read (the bytes after
// the stream go back to the target) and over a plain read_stream.
#include "util/files/stream_filters.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

class plain_reader : public util::read_stream
{
public:
	plain_reader(std::uint8_t const *data, std::size_t size) : m_data(data), m_size(size) { }
	std::error_condition read(void *buffer, std::size_t length, std::size_t &actual) noexcept override
	{
		actual = std::min(length, m_size - m_pos);
		std::copy(m_data + m_pos, m_data + m_pos + actual, static_cast<std::uint8_t *>(buffer));
		m_pos += actual;
		return std::error_condition();
	}

private:
	std::uint8_t const *m_data;
	std::size_t m_size, m_pos = 0;
};

// Reads until the end or an error, in reads of varying size.
std::size_t drain(util::read_stream &z, std::size_t step)
{
	std::vector<std::uint8_t> buffer(4096);
	std::size_t total = 0;
	for (int i = 0; i < 4096; ++i)
	{
		std::size_t actual = 0;
		std::error_condition const err = z.read(buffer.data(), 1 + (step + i) % buffer.size(), actual);
		total += actual;
		if (err || !actual)
			break;
	}
	return total;
}

} // anonymous namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	if (size < 1)
		return 0;
	std::size_t const chunk = 1 + data[0] % 64;
	auto random = util::ram_read(data + 1, size - 1);
	if (!random)
		return 0;
	auto z = util::zlib_read(*random, chunk);
	if (!z)
		return 0;
	std::size_t const first = drain(*z, chunk);
	std::uint64_t pos = 0;
	if (random->tell(pos) || pos > size - 1)
		std::abort(); // the target must stay within its data

	plain_reader plain(data + 1, size - 1);
	auto zp = util::zlib_read(plain, chunk);
	if (!zp)
		return 0;
	if (drain(*zp, chunk) != first)
		std::abort(); // the target's kind doesn't change what is inflated
	return 0;
}
