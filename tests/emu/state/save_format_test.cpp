// The state layout in buffers and streams: header, signature, data, refusals and byte order.
#include "emu/state/save_fixture.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdarg>

using savetest::append_bytes;
using savetest::expected_header;
using savetest::rig;

namespace {

// CRC-32 over the entries in the order given: for each one the name's bytes without a terminator,
// then element size, elements per block, block count and stride as 32-bit numbers. Nothing is
// sorted here, so a caller must list the entries in name order, the order in which the save
// manager keeps them.
std::uint32_t reference_signature(const std::vector<std::pair<std::string, std::array<std::uint32_t, 4> > > &entries)
{
	// With no data zlib returns its starting value, 0, so an empty list has signature 0.
	uLong crc = crc32(0, nullptr, 0);
	for (const auto &[name, shape] : entries)
	{
		crc = crc32(crc, reinterpret_cast<const Bytef *>(name.data()), uInt(name.size()));
		std::uint8_t rec[16];
		// Shifts put the low byte first whatever the host's byte order: a stride of 12 becomes 0C
		// 00 00 00.
		for (int i = 0; i < 4; i++)
			for (int b = 0; b < 4; b++)
				rec[i * 4 + b] = std::uint8_t(shape[i] >> (8 * b));
		crc = crc32(crc, rec, 16);
	}
	return std::uint32_t(crc);
}

// A small registration of the shapes a state holds.
struct items
{
	std::uint8_t byte = 0x5A;
	// The bytes of word, quad and pair all differ within an element, so a reversal shows: 0x0102
	// turns into 0x0201.
	std::uint16_t word = 0x0102;
	// Registered as three blocks of one element, 12 bytes apart: indices 0, 3 and 6 belong to the
	// state, and the 0xAAAAAAAA elements between them are gaps that must be neither saved nor
	// loaded.
	std::uint32_t strided[9] = { 0x11111111, 0xAAAAAAAA, 0xAAAAAAAA, 0x22222222, 0xAAAAAAAA, 0xAAAAAAAA, 0x33333333, 0xAAAAAAAA, 0xAAAAAAAA };
	std::uint64_t quad = 0x0102030405060708ULL;
	std::uint32_t pair[2] = { 0x01020304, 0x05060708 };

	// Registers in an order other than that of the names; the state holds byte, pair, quad,
	// strided, word. The manager reads and writes these members in place, so the object must stay
	// where it is while states are made or loaded, and this must run before registration is
	// closed.
	void add(save_manager &save)
	{
		save.save_item(nullptr, "t", nullptr, 0, byte, "byte");
		save.save_item(nullptr, "t", nullptr, 0, word, "word");
		save.save_memory(nullptr, "t", nullptr, 0, "strided", strided, 4, 1, 3, 12);
		save.save_item(nullptr, "t", nullptr, 0, quad, "quad");
		save.save_item(nullptr, "t", nullptr, 0, pair, "pair");
	}
};

// The message callback has no argument for a context, so its output collects here; a test clears
// it before each call it checks.
std::vector<std::string> g_messages;

// Stores the formatted text, so that tests compare what a user would read. Text beyond 255
// characters is cut off.
void record_message(const char *fmt, ...)
{
	char buf[256];
	va_list ap;
	va_start(ap, fmt);
	std::vsnprintf(buf, sizeof(buf), fmt, ap);
	va_end(ap);
	g_messages.emplace_back(buf);
}

} // anonymous namespace

TEST(SaveFormat, SignatureOfTheMachineGlobals)
{
	rig r;
	attotime basetime;
	std::uint32_t seed = 0;
	// The seed is registered first but comes last in the signature, by name order. The attotime
	// splits into two entries, one for each field, whose stride of 16 is the size of the whole
	// structure.
	r.save.save_item(nullptr, "global", nullptr, 0, seed, "m_rand_seed");
	r.save.save_item(nullptr, "global", nullptr, 0, basetime, "m_basetime");
	r.save.allow_registration(false);
	// The literal pins the value itself; the comparison after it shows how that value comes about.
	EXPECT_EQ(r.save.signature(), 0x2D22496BU);
	EXPECT_EQ(r.save.signature(), reference_signature({
			{ "global/0/m_basetime.attoseconds", { 8, 1, 1, 16 } },
			{ "global/0/m_basetime.seconds", { 4, 1, 1, 16 } },
			{ "global/0/m_rand_seed", { 4, 1, 1, 0 } } }));
}

TEST(SaveFormat, BufferLayoutBuiltIndependently)
{
	rig r;
	items it;
	it.add(r.save);
	r.save.allow_registration(false);

	const std::uint32_t sig = reference_signature({
			{ "t/0/byte", { 1, 1, 1, 0 } }, { "t/0/pair", { 4, 2, 1, 0 } }, { "t/0/quad", { 8, 1, 1, 0 } },
			{ "t/0/strided", { 4, 1, 3, 12 } }, { "t/0/word", { 2, 1, 1, 0 } } });
	EXPECT_EQ(r.save.signature(), sig);

	// After the header the items follow in name order with no padding or names between them.
	std::vector<std::uint8_t> expected = expected_header("testroot", sig);
	append_bytes(expected, &it.byte, 1);
	append_bytes(expected, it.pair, 8);
	append_bytes(expected, &it.quad, 8);
	for (int b = 0; b < 3; b++)
		append_bytes(expected, &it.strided[b * 3], 4); // only the block bytes, not the gaps
	append_bytes(expected, &it.word, 2);
	// 63 bytes in all: the strided array spans 36 bytes in memory but adds only 12.
	ASSERT_EQ(expected.size(), 32u + 1 + 8 + 8 + 12 + 2);
	EXPECT_EQ(r.save.state_size(), expected.size());
	EXPECT_EQ(ram_state::get_size(r.save), expected.size());

	std::vector<std::uint8_t> buf(expected.size());
	ASSERT_EQ(r.save.write_buffer(buf.data(), buf.size()), STATERR_NONE);
	EXPECT_EQ(buf, expected);

	util::vectorstream str;
	ASSERT_EQ(r.save.write_stream(str), STATERR_NONE);
	EXPECT_EQ(std::vector<std::uint8_t>(str.vec().begin(), str.vec().end()), expected);

	// and back into scrambled memory, leaving the stride gaps alone
	const items saved = it;
	// The fill also covers the stride gaps, so a load that wrote to them would show. The
	// registered addresses stay valid, as the object does not move.
	std::memset(static_cast<void *>(&it), 0xCC, sizeof(it));
	ASSERT_EQ(r.save.read_buffer(buf.data(), buf.size()), STATERR_NONE);
	EXPECT_EQ(it.byte, saved.byte);
	EXPECT_EQ(it.word, saved.word);
	EXPECT_EQ(it.quad, saved.quad);
	EXPECT_EQ(it.pair[1], saved.pair[1]);
	EXPECT_EQ(it.strided[0], 0x11111111u);
	EXPECT_EQ(it.strided[3], 0x22222222u);
	EXPECT_EQ(it.strided[6], 0x33333333u);
	// The gap still holds the fill, not its first value 0xAAAAAAAA: the load wrote the blocks
	// alone.
	EXPECT_EQ(it.strided[1], 0xCCCCCCCCu);
}

TEST(SaveFormat, EmptyListIsHeaderAloneWithSignatureZero)
{
	rig r;
	r.save.allow_registration(false);
	EXPECT_EQ(r.save.signature(), 0u);
	std::vector<std::uint8_t> buf(32);
	ASSERT_EQ(r.save.write_buffer(buf.data(), buf.size()), STATERR_NONE);
	EXPECT_EQ(buf, expected_header("testroot", 0));
	EXPECT_EQ(r.save.read_buffer(buf.data(), buf.size()), STATERR_NONE);
	util::vectorstream str(std::vector<char>(buf.begin(), buf.end()));
	EXPECT_EQ(r.save.read_stream(str), STATERR_NONE);

	// a computed signature of 0 accepts any stored one
	buf[28] = 0x78;
	// The stored signature is now 0x12000078, low byte first from byte 28.
	buf[31] = 0x12;
	EXPECT_EQ(r.save.read_buffer(buf.data(), buf.size()), STATERR_NONE);
}

TEST(SaveFormat, WrongSizesAndHeadersChangeNothing)
{
	rig r;
	items it;
	it.add(r.save);
	// Counts the callbacks that follow a load; a refused state must not set off any.
	int postloads = 0;
	r.save.register_postload(save_manager::save_prepost_delegate([&postloads] () { postloads++; }, "count"));
	r.save.allow_registration(false);

	std::vector<std::uint8_t> good(r.save.state_size());
	ASSERT_EQ(r.save.write_buffer(good.data(), good.size()), STATERR_NONE);

	// The size must match exactly: for a state of 63 bytes, buffers of 62 and 64 are both refused
	// before a byte is written.
	for (int delta : { -1, 1 })
	{
		std::vector<std::uint8_t> buf(good.size() + delta, 0xEE);
		EXPECT_EQ(r.save.write_buffer(buf.data(), buf.size()), STATERR_WRITE_ERROR);
		EXPECT_EQ(buf, std::vector<std::uint8_t>(buf.size(), 0xEE));
	}

	// Offers one altered state as a buffer and as a stream, and expects the same error from both.
	// The items are zeroed and copied first, then compared as raw bytes, so even a partly applied
	// load is caught.
	auto refuse = [&] (std::vector<std::uint8_t> state, save_error expected, const char *what) {
		SCOPED_TRACE(what);
		std::memset(static_cast<void *>(&it), 0, sizeof(it));
		const std::vector<std::uint8_t> before(reinterpret_cast<std::uint8_t *>(&it), reinterpret_cast<std::uint8_t *>(&it) + sizeof(it));
		EXPECT_EQ(r.save.read_buffer(state.data(), state.size()), expected);
		util::vectorstream str(std::vector<char>(state.begin(), state.end()));
		EXPECT_EQ(r.save.read_stream(str), expected);
		EXPECT_EQ(std::memcmp(before.data(), &it, sizeof(it)), 0);
		EXPECT_EQ(postloads, 0);
		// Starts the next case from zero, so one failure is not reported again by those after it.
		postloads = 0;
	};

	std::vector<std::uint8_t> s;
	// For the stream this means that no item may change until all the data has been read.
	s = good; s.pop_back(); refuse(s, STATERR_READ_ERROR, "one byte short");
	s = good; s.resize(8); refuse(s, STATERR_READ_ERROR, "header cut");
	s = good; s[8] = 1; refuse(s, STATERR_INVALID_HEADER, "version 1");
	s = good; s[8] = 3; refuse(s, STATERR_INVALID_HEADER, "version 3");
	s = good; s[0] = 'M'; refuse(s, STATERR_INVALID_HEADER, "magic");
	// The signature covers the items and not the system name, so the name needs a check of its
	// own.
	s = good; s[10] = 'T'; refuse(s, STATERR_INVALID_HEADER, "other system, same signature");
	// "testroot" fills bytes 10 to 17; byte 18 turns it into "testrootx", which a comparison of
	// the first eight characters alone would accept.
	s = good; s[18] = 'x'; refuse(s, STATERR_INVALID_HEADER, "longer system name");
	// Flips bit 8 of the stored signature.
	s = good; s[29] ^= 1; refuse(s, STATERR_INVALID_HEADER, "signature");

	// a longer buffer is refused; a longer stream just has bytes after the state
	s = good; s.push_back(0);
	std::memset(static_cast<void *>(&it), 0, sizeof(it));
	EXPECT_EQ(r.save.read_buffer(s.data(), s.size()), STATERR_READ_ERROR);
	EXPECT_EQ(it.quad, 0u);
	EXPECT_EQ(postloads, 0);
}

TEST(SaveFormat, StrideIsPartOfTheSignature)
{
	rig a, b;
	std::uint32_t mem[6] = { 1, 2, 3, 4, 5, 6 };
	// Both machines save two 4-byte blocks, mem[0] with mem[2] here and mem[0] with mem[3] below.
	// Their states are both 40 bytes long, so the size cannot tell them apart and the signature
	// has to.
	a.save.save_memory(nullptr, "t", nullptr, 0, "m", mem, 4, 1, 2, 8);
	b.save.save_memory(nullptr, "t", nullptr, 0, "m", mem, 4, 1, 2, 12);
	a.save.allow_registration(false);
	b.save.allow_registration(false);
	EXPECT_NE(a.save.signature(), b.save.signature());

	std::vector<std::uint8_t> sa(a.save.state_size()), sb(b.save.state_size());
	ASSERT_EQ(a.save.write_buffer(sa.data(), sa.size()), STATERR_NONE);
	ASSERT_EQ(b.save.write_buffer(sb.data(), sb.size()), STATERR_NONE);
	EXPECT_EQ(a.save.read_buffer(sb.data(), sb.size()), STATERR_INVALID_HEADER);
	EXPECT_EQ(b.save.read_buffer(sa.data(), sa.size()), STATERR_INVALID_HEADER);
}

TEST(SaveFormat, ValidateHeaderMessages)
{
	const std::vector<std::uint8_t> good = expected_header("cdimono1", 0x12345678);
	// `byte` is the header offset to overwrite, or -1 to leave the header as it is. A null game
	// name or a signature of 0 turns that check off, so each case meets just the one refusal it
	// names.
	struct { int byte; std::uint8_t value; const char *gamename; std::uint32_t sig; const char *message; } cases[] = {
		{ 0, 'X', nullptr, 0, "pre: This is not a TULK save file" },
		{ 8, 1, nullptr, 0, "pre: Wrong version in save file (version 1, expected 2)" },
		{ -1, 0, "cdimono2", 0, "pre: 'File is not a valid savestate file for game 'cdimono2'." },
		{ -1, 0, "cdimono1", 0x87654321, "pre: Incompatible save file (signature 12345678, expected 87654321)" },
	};
	for (const auto &c : cases)
	{
		std::vector<std::uint8_t> h = good;
		if (c.byte >= 0)
			h[c.byte] = c.value;
		g_messages.clear();
		EXPECT_EQ(save_manager::validate_header(h.data(), c.gamename, c.sig, record_message, "pre: "), STATERR_INVALID_HEADER);
		// One refusal gives exactly one message, with the prefix in front.
		EXPECT_EQ(g_messages, std::vector<std::string>{ c.message });
	}
	g_messages.clear();
	EXPECT_EQ(save_manager::validate_header(good.data(), "cdimono1", 0x12345678, record_message, ""), STATERR_NONE);
	// The message function may be null as well.
	EXPECT_EQ(save_manager::validate_header(good.data(), nullptr, 0, nullptr, nullptr), STATERR_NONE);
	EXPECT_TRUE(g_messages.empty());
}

TEST(SaveFormat, BigEndianFlagReversesEveryElement)
{
	rig r;
	items it;
	it.add(r.save);
	r.save.allow_registration(false);
	std::vector<std::uint8_t> good(r.save.state_size());
	ASSERT_EQ(r.save.write_buffer(good.data(), good.size()), STATERR_NONE);

	// Only bit 0x02 asks for the swap; 0x01 and 0x80 change nothing, alone or together.
	struct { std::uint8_t flags; bool swapped; } cases[] = { { 0x02, true }, { 0x03, true }, { 0x01, false }, { 0x80, false }, { 0x81, false } };
	for (const auto &c : cases)
	{
		// As an int the flags print as a number, not as a character.
		SCOPED_TRACE(int(c.flags));
		std::vector<std::uint8_t> s = good;
		// The header is still accepted, since the signature does not cover the flags byte.
		s[9] = c.flags;
		std::memset(static_cast<void *>(&it), 0, sizeof(it));
		ASSERT_EQ(r.save.read_buffer(s.data(), s.size()), STATERR_NONE);
		EXPECT_EQ(it.byte, 0x5A);
		EXPECT_EQ(it.word, c.swapped ? 0x0201 : 0x0102);
		EXPECT_EQ(it.quad, c.swapped ? 0x0807060504030201ULL : 0x0102030405060708ULL);
		// Each element is reversed by itself: 01020304 becomes 04030201 and stays in pair[0],
		// rather than the eight bytes of the array turning as one.
		EXPECT_EQ(it.pair[0], c.swapped ? 0x04030201u : 0x01020304u);
		EXPECT_EQ(it.pair[1], c.swapped ? 0x08070605u : 0x05060708u);
		// Its four bytes are equal, so this checks the place of the block, not its byte order.
		EXPECT_EQ(it.strided[3], 0x22222222u);
		EXPECT_EQ(it.strided[1], 0u); // gaps untouched by the swap too

		util::vectorstream str(std::vector<char>(s.begin(), s.end()));
		std::memset(static_cast<void *>(&it), 0, sizeof(it));
		ASSERT_EQ(r.save.read_stream(str), STATERR_NONE);
		EXPECT_EQ(it.quad, c.swapped ? 0x0807060504030201ULL : 0x0102030405060708ULL);
	}
}

TEST(SaveFormat, StreamErrors)
{
	rig r;
	items it;
	it.add(r.save);
	r.save.allow_registration(false);

	std::ostringstream bad;
	// A stream with badbit set takes no output, so the first write already fails.
	bad.setstate(std::ios_base::badbit);
	EXPECT_EQ(r.save.write_stream(bad), STATERR_WRITE_ERROR);

	util::vectorstream good;
	ASSERT_EQ(r.save.write_stream(good), STATERR_NONE);
	std::vector<char> cut = good.vec();
	// The cut takes both bytes of word and the last one of strided.
	cut.resize(cut.size() - 3);
	util::vectorstream in(cut);
	std::memset(static_cast<void *>(&it), 0, sizeof(it));
	EXPECT_EQ(r.save.read_stream(in), STATERR_READ_ERROR);
	// byte is the first item and lies whole in the cut stream, yet it stays 0: nothing is applied
	// from an incomplete state.
	EXPECT_EQ(it.byte, 0);
}

TEST(SaveFormat, EmptyGrowableArrayTakesNoBytes)
{
	rig r;
	std::vector<std::uint32_t> none;
	std::uint16_t after = 0xBEEF;
	r.save.save_item(nullptr, "t", nullptr, 0, none, "none");
	// The name sorts after "none", so this item lies behind the empty one and would shift if that
	// took any space.
	r.save.save_item(nullptr, "t", nullptr, 0, after, "zafter");
	r.save.allow_registration(false);
	// 32 bytes of header, none for the empty vector, 2 for the word.
	EXPECT_EQ(r.save.state_size(), 34u);
	std::vector<std::uint8_t> buf(34);
	ASSERT_EQ(r.save.write_buffer(buf.data(), buf.size()), STATERR_NONE);
	after = 0;
	ASSERT_EQ(r.save.read_buffer(buf.data(), buf.size()), STATERR_NONE);
	EXPECT_EQ(after, 0xBEEF);
	util::vectorstream str;
	ASSERT_EQ(r.save.write_stream(str), STATERR_NONE);
	after = 0;
	ASSERT_EQ(r.save.read_stream(str), STATERR_NONE);
	EXPECT_EQ(after, 0xBEEF);
}

// A state from outside can hold any byte where a bool was saved: it loads as
// true, so that no bool holds a value other than 0 or 1 (reading one is
// undefined); the plain byte beside them keeps what the state says.
TEST(SaveFormat, BoolsLoadAsZeroOrOne)
{
	struct record { std::uint32_t n; bool on; };
	rig r;
	bool flag = false;
	bool flags[3] = {};
	record records[2] = {};
	std::uint8_t plain = 0;
	r.save.save_item(nullptr, "t", nullptr, 0, flag, "flag");
	r.save.save_item(nullptr, "t", nullptr, 0, flags, "flags");
	// Saves only the bool of each record, with the structure's size as the stride.
	r.save.save_item(nullptr, "t", nullptr, 0, records, &record::on, "records.on");
	r.save.save_item(nullptr, "t", nullptr, 0, plain, "plain");
	r.save.allow_registration(false);
	std::vector<std::uint8_t> state(r.save.state_size());
	// In name order: flag 1, flags 3, plain 1, records.on 2.
	ASSERT_EQ(state.size(), 32u + 7);
	ASSERT_EQ(r.save.write_buffer(state.data(), state.size()), STATERR_NONE);
	// The header just written stays valid; only the data behind it changes, to a value that is
	// neither 0 nor 1.
	std::fill(state.begin() + 32, state.end(), std::uint8_t(44));
	state[32 + 1] = 0; // one of them false (the entries are in name order: flag, flags, ...)

	// Copies the stored byte out, because a compiler may assume that a bool read as such is 0 or 1
	// and so hide another value.
	auto byte_of = [] (const bool &b) { std::uint8_t v; std::memcpy(&v, &b, 1); return int(v); };
	for (const bool stream : { false, true })
	{
		SCOPED_TRACE(stream ? "stream" : "buffer");
		if (stream)
		{
			util::vectorstream str(std::vector<char>(state.begin(), state.end()));
			ASSERT_EQ(r.save.read_stream(str), STATERR_NONE);
		}
		else
		{
			ASSERT_EQ(r.save.read_buffer(state.data(), state.size()), STATERR_NONE);
		}
		EXPECT_EQ(byte_of(flag), 1);
		EXPECT_EQ(byte_of(flags[0]), 0);
		EXPECT_EQ(byte_of(flags[1]), 1);
		EXPECT_EQ(byte_of(flags[2]), 1);
		EXPECT_EQ(byte_of(records[0].on), 1);
		EXPECT_EQ(byte_of(records[1].on), 1);
		EXPECT_EQ(plain, 44);
	}
}
