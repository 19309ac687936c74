// RIFF trees for tests: chunks and lists written as bytes, with the AVI
// header chunks a movie needs.
#ifndef KIRO_TESTS_UTIL_FORMATS_RIFF_BUILDER_H
#define KIRO_TESTS_UTIL_FORMATS_RIFF_BUILDER_H

#include "util/archive/archive_test_writers.h"

#include <string>
#include <vector>

namespace test {

// A non-empty listtype makes the node a list, and encode() then ignores data. An empty one makes
// it a plain chunk, and children are ignored.
struct riff_node
{
	std::string type;               // four characters
	std::string listtype;           // for RIFF and LIST
	bytes data;                     // plain chunks
	std::vector<riff_node> children;
	// A negative value means the real size is written; 0 and above replace it in the field, while
	// the body bytes stay as they are.
	long size_override = -1;        // a size field that lies

	bytes encode() const
	{
		bytes body;
		if (!listtype.empty())
		{
			append(body, listtype);
			for (riff_node const &c : children)
				append(body, c.encode());
		}
		else
		{
			body = data;
		}
		bytes b;
		append(b, type);
		// The size leaves out the eight header bytes and the pad. Three data bytes give size 3 but
		// 12 encoded bytes, so a list holding only that chunk has size 4 + 12 = 16.
		put32(b, size_override >= 0 ? std::uint32_t(size_override) : std::uint32_t(body.size()));
		append(b, body);
		if (body.size() & 1)
			b.push_back(0);
		return b;
	}
};

inline riff_node riff_chunk(std::string type, bytes data) { return riff_node{ std::move(type), "", std::move(data), {} }; }
inline riff_node list(std::string listtype, std::vector<riff_node> children, std::string type = "LIST") { return riff_node{ std::move(type), std::move(listtype), {}, std::move(children) }; }

inline riff_node avih(std::uint32_t streams, std::uint32_t width = 0, std::uint32_t height = 0)
{
	bytes b;
	put32(b, 16666);
	for (int i = 0; i < 5; ++i)
		put32(b, 0);
	put32(b, streams);
	put32(b, 0);
	put32(b, width);
	put32(b, height);
	b.resize(56, 0);
	return riff_chunk("avih", b);
}

inline riff_node strh(std::string type, std::uint32_t scale, std::uint32_t rate, std::uint32_t samples)
{
	bytes b;
	append(b, type);
	// Zeros up to byte 20 put scale at 20, rate at 24 and samples at 32.
	b.resize(20, 0);
	put32(b, scale);
	put32(b, rate);
	put32(b, 0);
	put32(b, samples);
	b.resize(56, 0);
	return riff_chunk("strh", b);
}

inline riff_node strf_video(std::uint32_t width, std::uint32_t height, std::uint16_t depth, std::string format, bytes extra = {})
{
	bytes b;
	put32(b, 40);
	put32(b, width);
	put32(b, height);
	put16(b, 1);
	put16(b, depth);
	if (format.empty())
		put32(b, 0);
	else
		append(b, format);
	// The format must be four characters to keep the header at 40 bytes; extra follows it and is
	// not counted in the leading 40.
	b.resize(40, 0);
	append(b, extra);
	return riff_chunk("strf", b);
}

inline riff_node strf_audio(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits)
{
	bytes b;
	put16(b, 1);
	put16(b, channels);
	put32(b, rate);
	// Multiplying before dividing keeps the result whole: 22050 * 2 * 16 / 8 = 88200, with 4 bytes
	// per frame below.
	put32(b, rate * channels * bits / 8);
	put16(b, std::uint16_t(channels * bits / 8));
	put16(b, bits);
	return riff_chunk("strf", b);
}

inline riff_node idx1_entry_list(std::vector<std::pair<std::string, std::pair<std::uint32_t, std::uint32_t>>> const &entries)
{
	bytes b;
	for (auto const &e : entries)
	{
		append(b, e.first);
		put32(b, 0x10);
		put32(b, e.second.first);
		put32(b, e.second.second);
	}
	return riff_chunk("idx1", b);
}

} // namespace test

#endif
