// A scripted host file for tests: a byte vector behind the real osd_file
// interface that logs every transfer and can be told to answer the next
// ones short, with zero bytes or with a failure. In counting mode writes of
// 1 MiB or more are only counted (the file's length follows them), so that
// files of several GiB can be written in tests.
#ifndef KIRO_TESTS_UTIL_FILES_FAKE_OSD_FILE_H
#define KIRO_TESTS_UTIL_FILES_FAKE_OSD_FILE_H

#include "host/services/osd_file.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <system_error>
#include <vector>

namespace test {

struct fake_file_state
{
	struct transfer { std::uint64_t offset; std::uint32_t length; };
	// what the next transfer does: limit its count (-1 no limit), or fail
	struct step
	{
		long limit = -1;
		std::error_condition error;
		step() = default;
		step(long n) : limit(n) {}
		step(std::errc e) : error(e) {}
	};

	std::vector<std::uint8_t> data;
	std::vector<transfer> reads, writes;
	std::deque<step> read_script, write_script;
	int flushes = 0, truncates = 0;
	bool counting = false;
	std::uint64_t length = 0;             // the file's length, also past the kept bytes
	std::uint64_t counted_bytes = 0;      // bytes of the writes only counted

	static constexpr std::uint32_t COUNTING_LIMIT = 1024 * 1024;

	// counting mode: the kept writes, in order, wherever they landed
	struct piece { std::uint64_t offset; std::vector<std::uint8_t> bytes; };
	std::vector<piece> pieces;

	// The kept bytes at an offset (zeros where nothing was kept).
	std::vector<std::uint8_t> peek(std::uint64_t offset, std::size_t size) const
	{
		std::vector<std::uint8_t> out(size, 0);
		for (std::size_t i = 0; i < size; ++i)
			if (offset + i < data.size())
				out[i] = data[std::size_t(offset + i)];
		for (piece const &p : pieces)
			for (std::size_t i = 0; i < p.bytes.size(); ++i)
				if (p.offset + i >= offset && p.offset + i < offset + size)
					out[std::size_t(p.offset + i - offset)] = p.bytes[i];
		return out;
	}
	std::error_condition flush_error;
	std::error_condition close_error;   // what a close answers
	int closes = 0;
	bool destroyed = false;
};

class fake_osd_file : public osd_file
{
public:
	explicit fake_osd_file(std::shared_ptr<fake_file_state> state) : m_state(std::move(state)) {}
	~fake_osd_file() override { m_state->destroyed = true; }

	std::error_condition read(void *buffer, std::uint64_t offset, std::uint32_t length, std::uint32_t &actual) noexcept override
	{
		auto &s = *m_state;
		s.reads.push_back({ offset, length });
		actual = 0;
		fake_file_state::step const st = next(s.read_script);
		if (st.error)
			return st.error;
		std::uint64_t avail = offset < s.data.size() ? s.data.size() - offset : 0;
		std::uint64_t n = std::min<std::uint64_t>(length, avail);
		if (st.limit >= 0)
			n = std::min<std::uint64_t>(n, std::uint64_t(st.limit));
		if (n)
			std::memcpy(buffer, s.data.data() + offset, n);
		actual = std::uint32_t(n);
		return std::error_condition();
	}

	std::error_condition write(void const *buffer, std::uint64_t offset, std::uint32_t length, std::uint32_t &actual) noexcept override
	{
		auto &s = *m_state;
		s.writes.push_back({ offset, length });
		actual = 0;
		fake_file_state::step const st = next(s.write_script);
		if (st.error)
			return st.error;
		std::uint64_t n = length;
		if (st.limit >= 0)
			n = std::min<std::uint64_t>(n, std::uint64_t(st.limit));
		s.length = std::max<std::uint64_t>(std::max<std::uint64_t>(s.length, s.data.size()), offset + n);
		if (s.counting)
		{
			if (n >= fake_file_state::COUNTING_LIMIT)
				s.counted_bytes += n;
			else
				s.pieces.push_back({ offset, std::vector<std::uint8_t>(static_cast<std::uint8_t const *>(buffer), static_cast<std::uint8_t const *>(buffer) + n) });
			actual = std::uint32_t(n);
			return std::error_condition();
		}
		if (offset + n > s.data.size())
			s.data.resize(offset + n);
		if (n)
			std::memcpy(s.data.data() + offset, buffer, n);
		actual = std::uint32_t(n);
		return std::error_condition();
	}

	std::error_condition truncate(std::uint64_t offset) noexcept override
	{
		++m_state->truncates;
		m_state->data.resize(offset);
		return std::error_condition();
	}

	std::error_condition flush() noexcept override
	{
		++m_state->flushes;
		return m_state->flush_error;
	}

	std::error_condition close() noexcept override
	{
		++m_state->closes;
		return m_state->close_error;
	}

private:
	static fake_file_state::step next(std::deque<fake_file_state::step> &script)
	{
		if (script.empty())
			return {};
		fake_file_state::step const s = script.front();
		script.pop_front();
		return s;
	}

	std::shared_ptr<fake_file_state> m_state;
};

inline std::shared_ptr<fake_file_state> fake_state(std::size_t size = 0)
{
	auto s = std::make_shared<fake_file_state>();
	s->data.resize(size);
	for (std::size_t i = 0; i < size; ++i)
		s->data[i] = std::uint8_t(i * 7 + 3);
	return s;
}

} // namespace test

#endif
