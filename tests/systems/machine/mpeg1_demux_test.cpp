/*
 * Feeds hand-built MPEG-1 system streams to mpeg1_demuxer one byte at a time and checks what it
 * reports after each byte. run records the answer and flags for every byte, so a test can tell on
 * which byte an event appears, and payload_of rebuilds the delivered bytes from that record. The
 * demuxer keeps its state between bytes, which lets one test save it at each position of a stream
 * and continue in another demuxer.
 */
#include "systems/machine/mpeg1_demux.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<uint8_t>;

// What the demuxer reported right after one byte. The flags describe only that byte and drop again
// on the next one, so run copies them before feeding more.
struct step
{
	bool payload;
	bool scr_updated, pts_updated, dts_updated, program_end;
};

std::vector<step> run(mpeg1_demuxer &d, const bytes &in, unsigned channel)
{
	std::vector<step> out;
	for (uint8_t b : in)
	{
		step s;
		s.payload = d.feed(b, channel);
		s.scr_updated = d.scr_updated();
		s.pts_updated = d.pts_updated();
		s.dts_updated = d.dts_updated();
		s.program_end = d.program_end();
		out.push_back(s);
	}
	return out;
}

// Five bytes of a PTS or DTS with the given 4-bit prefix.
void put_stamp(bytes &v, unsigned prefix, int64_t t)
{
	// The 33 bits are split into 3, 15 and 15, each group closed by a marker bit of 1. Prefix 2
	// with t = 0x100000001 gives 29 00 01 00 03.
	v.push_back(uint8_t((prefix << 4) | (((t >> 30) & 7) << 1) | 1));
	v.push_back(uint8_t(t >> 22));
	v.push_back(uint8_t((((t >> 15) & 0x7F) << 1) | 1));
	v.push_back(uint8_t(t >> 7));
	v.push_back(uint8_t(((t & 0x7F) << 1) | 1));
}

bytes concat(std::initializer_list<bytes> parts)
{
	bytes r;
	for (auto const &p : parts)
		r.insert(r.end(), p.begin(), p.end());
	return r;
}

// Needs one step for each input byte, in the same order.
std::string payload_of(const bytes &in, const std::vector<step> &s)
{
	std::string r;
	for (size_t i = 0; i < in.size(); ++i)
		if (s[i].payload)
			r += char(in[i]);
	return r;
}

const bytes END = {0x00, 0x00, 0x01, 0xB9};

TEST(Mpeg1Demux, PacketsByChannelTable)
{
	struct test_case
	{
		const char *name;
		uint8_t base;
		bytes in;
		unsigned channel;
		std::string payload;
		bool end_found;
	};
	// The length 5 counts the header byte 0x0F and the four payload bytes.
	const bytes plain = {0x00, 0x00, 0x01, 0xE0, 0x00, 0x05, 0x0F, 0x11, 0x22, 0x33, 0x44};
	const bytes other = {0x00, 0x00, 0x01, 0xE1, 0x00, 0x05, 0x0F, 0x11, 0x22, 0x33, 0x44};
	const bytes audio = {0x00, 0x00, 0x01, 0xC3, 0x00, 0x02, 0x0F, 0x5A};
	// Length 9 is three stuffing bytes, the two-byte STD buffer field (47 12), the 0x0F byte and
	// three payload bytes.
	const bytes stuffed = {0x00, 0x00, 0x01, 0xE0, 0x00, 0x09, 0xFF, 0xFF, 0xFF, 0x47, 0x12, 0x0F, 'a', 'b', 'c'};
	// Zero bytes inside a body start nothing; a prefix that begins in the
	// last payload byte is still found.
	const bytes zeros_in_body = {0x00, 0x00, 0x01, 0xE0, 0x00, 0x05, 0x0F, 0x00, 0x00, 0x01, 0x00};
	// Length 3 ends the packet at the first zero. That byte is delivered as payload and also opens
	// the prefix of the end code.
	const bytes tail_prefix = {0x00, 0x00, 0x01, 0xE0, 0x00, 0x03, 0x0F, 'x', 0x00, 0x00, 0x01, 0xB9};
	// 0x80 fits no header form, so the packet is dropped. Its remaining bytes are scanned, and the
	// prefix that starts inside it is completed by the B9 after it.
	const bytes bad_header = {0x00, 0x00, 0x01, 0xE0, 0x00, 0x04, 0x80, 0x00, 0x00, 0x01, 0xB9};
	const test_case cases[] = {
		{"plain", 0xE0, concat({plain, END}), 0, "\x11\x22\x33\x44", true},
		{"other channel", 0xE0, concat({other, END}), 0, "", true},
		{"wanted channel 1", 0xE0, concat({other, END}), 1, "\x11\x22\x33\x44", true},
		{"audio base", 0xC0, concat({audio, plain}), 3, "\x5A", false},
		{"video base ignores audio", 0xE0, concat({audio, END}), 3, "", true},
		{"stuffing and STD", 0xE0, stuffed, 0, "abc", false},
		{"zeros in body", 0xE0, concat({zeros_in_body, END}), 0, std::string("\x00\x00\x01\x00", 4), true},
		{"prefix from last byte", 0xE0, tail_prefix, 0, std::string("x\x00", 2), true},
		{"bad header byte", 0xE0, bad_header, 0, "", true},
		{"cut stream", 0xE0, bytes{0x00, 0x00, 0x01}, 0, "", false},
	};
	for (auto const &c : cases)
	{
		SCOPED_TRACE(c.name);
		mpeg1_demuxer d(c.base);
		auto s = run(d, c.in, c.channel);
		EXPECT_EQ(payload_of(c.in, s), c.payload);
		bool end = false;
		for (size_t i = 0; i < s.size(); ++i)
			if (s[i].program_end)
			{
				end = true;
				EXPECT_EQ(c.in[i], 0xB9);
			}
		EXPECT_EQ(end, c.end_found);
	}
}

TEST(Mpeg1Demux, EndCodeOnItsLastByteOnly)
{
	mpeg1_demuxer d(0xE0);
	bytes in = concat({END, bytes{0x00}});
	auto s = run(d, in, 0);
	EXPECT_FALSE(s[0].program_end || s[1].program_end || s[2].program_end);
	EXPECT_TRUE(s[3].program_end);
	EXPECT_FALSE(s[4].program_end);
}

TEST(Mpeg1Demux, PtsOnly)
{
	// Needs all 33 bits; a value cut to 32 bits would read back as 1.
	const int64_t t = 0x100000001LL;
	bytes in = {0x00, 0x00, 0x01, 0xE0, 0x00, 0x07};
	put_stamp(in, 2, t);
	in.push_back(0xAA);
	in.push_back(0xBB);
	mpeg1_demuxer d(0xE0);
	auto s = run(d, in, 0);
	EXPECT_EQ(payload_of(in, s), "\xAA\xBB");
	EXPECT_EQ(d.pts(), t);
	// Without a DTS of its own, the packet's decoding time equals its PTS.
	EXPECT_EQ(d.dts(), t);
	for (size_t i = 0; i < in.size(); ++i)
	{
		// Six bytes of start code and length and five of stamp come first, so index 11 is the
		// first payload byte. The flags rise there, not on the last stamp byte.
		const bool first = i == 11;
		EXPECT_EQ(s[i].pts_updated, first) << i;
		EXPECT_EQ(s[i].dts_updated, first) << i;
	}
	EXPECT_TRUE(s[11].payload);
}

TEST(Mpeg1Demux, PtsAndDts)
{
	const int64_t p = 0x1FFFFFFFFLL, q = 0x0ABCDEF12LL;
	bytes in = {0x00, 0x00, 0x01, 0xE0, 0x00, 0x0B};
	put_stamp(in, 3, p);
	put_stamp(in, 1, q);
	in.push_back(0x77);
	mpeg1_demuxer d(0xE0);
	auto s = run(d, in, 0);
	EXPECT_EQ(payload_of(in, s), "\x77");
	EXPECT_EQ(d.pts(), p);
	EXPECT_EQ(d.dts(), q);
	EXPECT_TRUE(s.back().pts_updated && s.back().dts_updated);
}

TEST(Mpeg1Demux, WrongDtsPrefixDeliversNothing)
{
	bytes in = {0x00, 0x00, 0x01, 0xE0, 0x00, 0x0B};
	put_stamp(in, 3, 5);
	put_stamp(in, 2, 9); // not 0001
	in.push_back(0x77);
	mpeg1_demuxer d(0xE0);
	auto s = run(d, in, 0);
	EXPECT_EQ(payload_of(in, s), "");
	// The PTS was well formed, yet it must not show: stamps take effect only once the whole header
	// has been accepted.
	EXPECT_EQ(d.pts(), 0);
	EXPECT_EQ(d.dts(), 0);
}

TEST(Mpeg1Demux, ScrOfPackHeader)
{
	const int64_t t = 0x100000001LL;
	bytes in = {0x00, 0x00, 0x01, 0xBA,
		uint8_t(0x21 | (((t >> 32) & 1) << 3) | (((t >> 30) & 3) << 1)), uint8_t(t >> 22),
		uint8_t((((t >> 15) & 0x7F) << 1) | 1), uint8_t(t >> 7), uint8_t(((t & 0x7F) << 1) | 1),
		0x80, 0x00, 0x01};
	mpeg1_demuxer d(0xE0);
	auto s = run(d, in, 0);
	for (size_t i = 0; i < in.size(); ++i)
	{
		EXPECT_FALSE(s[i].payload) << i;
		// The clock reference fills bytes 4 to 8, and the update is reported on the byte after it.
		EXPECT_EQ(s[i].scr_updated, i == 9) << i;
	}
	EXPECT_EQ(d.scr(), t);
}

TEST(Mpeg1Demux, ClearMarkerDropsPacketButKeepsScanning)
{
	bytes in = {0x00, 0x00, 0x01, 0xE0, 0x00, 0x0B};
	put_stamp(in, 2, 0x12345);
	in[8] &= 0xFE; // PTS byte 3 marker
	// In a packet being delivered these zeros would be plain payload. Here the packet is dropped,
	// so the end code inside its body is found, on the byte before the final q.
	bytes body = {'p', 0x00, 0x00, 0x01, 0xB9, 'q'};
	in.insert(in.end(), body.begin(), body.end());
	mpeg1_demuxer d(0xE0);
	auto s = run(d, in, 0);
	EXPECT_EQ(payload_of(in, s), "");
	EXPECT_EQ(d.pts(), 0);
	EXPECT_TRUE(s[in.size() - 2].program_end);
}

TEST(Mpeg1Demux, ZeroLengthCoversWholeCounter)
{
	// A length of 0 makes the 16-bit counter run through all 65,536 values before the packet ends.
	// The 0x6B added below is the first byte outside it and must not be delivered.
	bytes in = {0x00, 0x00, 0x01, 0xE0, 0x00, 0x00, 0x0F};
	in.resize(in.size() + 65535, 0x5A);
	in.insert(in.end(), {0x6B, 0x00, 0x00, 0x01, 0xB9});
	mpeg1_demuxer d(0xE0);
	auto s = run(d, in, 0);
	size_t count = 0;
	for (size_t i = 0; i < in.size(); ++i)
		count += s[i].payload;
	// 65,536 bytes after the length field: the header byte and 65,535 payload.
	EXPECT_EQ(count, 65535u);
	EXPECT_FALSE(s[7 + 65535].payload);
	EXPECT_TRUE(s.back().program_end);
}

TEST(Mpeg1Demux, SetStateNormalisesBooleansAndStates)
{
	mpeg1_demuxer d(0xE0);
	mpeg1_demuxer::demux_state st{};
	st.packet_body = 2;
	st.length_decreasing = 2;
	// Bytes remain in the restored packet body, so the byte fed below counts as payload.
	st.packet_length = 3;
	st.program_end = 7;
	EXPECT_TRUE(d.set_state(st));
	mpeg1_demuxer::demux_state back{};
	d.get_state(back);
	EXPECT_EQ(back.packet_body, 1);
	EXPECT_EQ(back.length_decreasing, 1);
	EXPECT_EQ(back.program_end, 1);
	EXPECT_TRUE(d.feed(0x42, 0));

	// A state number outside the known range must act like a fresh scan, able to find a start code
	// from its first byte.
	for (int state : {24, 100, 255})
	{
		SCOPED_TRACE(state);
		mpeg1_demuxer e(0xE0);
		mpeg1_demuxer::demux_state bad{};
		bad.state = uint8_t(state);
		e.set_state(bad);
		auto s = run(e, END, 0);
		EXPECT_TRUE(s.back().program_end);
	}
}

TEST(Mpeg1Demux, RestoredMidPacketMatchesUninterrupted)
{
	bytes in = {0x00, 0x00, 0x01, 0xBA, 0x21, 0x00, 0x01, 0x00, 0x03, 0x80, 0x00, 0x01,
		0x00, 0x00, 0x01, 0xE0, 0x00, 0x0F, 0xFF, 0x40, 0x10};
	put_stamp(in, 3, 0x1234567);
	put_stamp(in, 1, 0x1234000);
	in.insert(in.end(), {1, 2, 3});
	in.insert(in.end(), END.begin(), END.end());

	mpeg1_demuxer whole(0xE0);
	auto ref = run(whole, in, 0);
	// Both ends are included, so the state is also saved before the first byte and after the last.
	// Between them the cuts fall inside start codes, stuffing, stamps and payload.
	for (size_t cut = 0; cut <= in.size(); ++cut)
	{
		SCOPED_TRACE(cut);
		mpeg1_demuxer a(0xE0);
		auto first = run(a, bytes(in.begin(), in.begin() + cut), 0);
		mpeg1_demuxer::demux_state st;
		a.get_state(st);
		mpeg1_demuxer b(0xE0);
		// Moves the new demuxer off its initial state, so the test also shows that set_state
		// replaces what was there.
		b.feed(0x00, 0);
		b.set_state(st);
		auto second = run(b, bytes(in.begin() + cut, in.end()), 0);
		first.insert(first.end(), second.begin(), second.end());
		for (size_t i = 0; i < in.size(); ++i)
		{
			EXPECT_EQ(first[i].payload, ref[i].payload) << i;
			EXPECT_EQ(first[i].pts_updated, ref[i].pts_updated) << i;
			EXPECT_EQ(first[i].scr_updated, ref[i].scr_updated) << i;
			EXPECT_EQ(first[i].program_end, ref[i].program_end) << i;
		}
		EXPECT_EQ(b.pts(), whole.pts());
		EXPECT_EQ(b.dts(), whole.dts());
		EXPECT_EQ(b.scr(), whole.scr());
	}
}

} // namespace
