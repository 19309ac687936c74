// The host save-state blob: its layout, the checks made before anything
// changes, the input roll-back, the disc trailer, and the system RAM export.
#include "host/plugin/state_blob.h"

#include "devices/imagedev/cdromimg.h"
#include "emu/machine/schedule.h"
#include "emu/memory/address_map.h"
#include "emu/memory/aspace.h"
#include "emu/memory/memory_interface.h"
#include "host/plugin/content.h"
#include "host/plugin/game_identity.h"
#include "host/plugin/retro_output.h"
#include "util/disc/disc_identity.h"

#include "emu/state/save_machine_fixture.h"
#include "util/disc/chdcd_test_images.h"

#include "host_fake_env.h"
#include "rig_machine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Three blocks of fixed sizes filled with a tag byte; each read is recorded
// and can be refused.
class fake_blocks : public host_state::blocks
{
public:
	// The sizes differ so that a mixed-up block shows. With these defaults the machine block takes
	// bytes 0 to 39, sound 40 to 51, input 52 to 59, and the trailer starts at 60.
	std::uint64_t a = 40, b = 12, c = 8;
	std::uint8_t machine_byte = 0xA1, sound_byte = 0xB2, input_byte = 0xC3;
	// Sound has one flag for the check and one for the apply: the first fails a restore before
	// anything changes, the second after the machine state is already in.
	bool refuse_machine = false, refuse_sound_check = false, refuse_input_check = false, refuse_sound_apply = false;
	// set once a blob was saved: the restore cannot keep the input state in force
	bool refuse_input_write = false;
	// Order matters here: tests compare the whole list. check_machine, write_sound and write_input
	// leave no entry.
	std::vector<std::string> calls;
	// the state as applied
	std::uint8_t machine_state = 0, sound_state = 0, input_state = 0x11;

	std::uint64_t machine_size() override { return a; }
	bool refuse_machine_check = false;
	// Makes no entry in calls, so a restore refused at this point is seen as an empty list.
	bool check_machine(const void *buffer, std::size_t length) override
	{
		(void)buffer;
		return length == a && !refuse_machine_check;
	}
	// Returns 0 for success, unlike the sound and input blocks, which return true.
	int write_machine(void *buffer, std::size_t length) override
	{
		calls.push_back("write machine");
		std::memset(buffer, machine_byte, length);
		return length == a ? 0 : 5;
	}
	int read_machine(const void *buffer, std::size_t length) override
	{
		calls.push_back("read machine");
		// The 3 is an error code that the log test expects to find again in the refusal line. The
		// return comes before machine_state is touched.
		if (refuse_machine || length != a)
			return 3;
		// Each block is filled with a single tag byte, so the first byte stands for the whole
		// block.
		machine_state = static_cast<const std::uint8_t *>(buffer)[0];
		return 0;
	}
	std::uint64_t sound_size() override { return b; }
	bool write_sound(void *buffer, std::size_t length) override
	{
		std::memset(buffer, sound_byte, length);
		return length == b;
	}
	bool read_sound(const void *buffer, std::size_t length, bool check_only) override
	{
		calls.push_back(check_only ? "check sound" : "read sound");
		// The mode picks the flag that counts. With refuse_sound_apply set, the check still passes
		// and the failure comes at the later, real read.
		if (length != b || (check_only ? refuse_sound_check : refuse_sound_apply))
			return false;
		if (!check_only)
			sound_state = static_cast<const std::uint8_t *>(buffer)[0];
		return true;
	}
	std::uint64_t input_size() override { return c; }
	bool write_input(void *buffer, std::size_t length) override
	{
		// Leaves the buffer untouched. A save needs this call as well, so the flag has to be set
		// after the blob was made.
		if (refuse_input_write)
			return false;
		// Writes the state in force, not a fixed tag, so what is read back later shows which
		// moment the bytes came from.
		std::memset(buffer, input_state, length);
		return length == c;
	}
	bool read_input(const void *buffer, std::size_t length, bool check_only) override
	{
		calls.push_back(check_only ? "check input" : "read input");
		// The flag refuses the check alone. An apply of the right length succeeds, which is what
		// lets the roll-back test put the old input back.
		if (length != c || (check_only && refuse_input_check))
			return false;
		if (!check_only)
			input_state = static_cast<const std::uint8_t *>(buffer)[0];
		return true;
	}
};

// Global because record_trailer is a plain function with no object to write to. Tests that look at
// it clear it first, since entries stay from one test to the next.
std::vector<std::pair<std::vector<std::uint8_t>, std::size_t>> trailers;
// A length of 0 gives an empty vector, so a call without trailer bytes is still recorded as one
// entry.
void record_trailer(const std::uint8_t *trailer, std::size_t length)
{
	trailers.emplace_back(std::vector<std::uint8_t>(trailer, trailer + length), length);
}

// The default identity has eight different bytes, so a wrong byte order in the trailer would show.
// `extra` makes the buffer longer than the blob needs.
std::vector<std::uint8_t> saved_blob(fake_blocks &blocks, std::size_t extra = 0, std::uint64_t identity = 0x0102030405060708ull)
{
	// The 0xEE filling makes a byte that save did not write stand out from a zero it did write.
	std::vector<std::uint8_t> blob(std::size_t(host_state::blob_size(blocks)) + extra, 0xEE);
	EXPECT_TRUE(host_state::save(blocks, blob.data(), blob.size(), identity));
	// Drops the "write machine" entry, so that tests see just the calls their restore makes.
	blocks.calls.clear();
	return blob;
}

TEST(StateBlob, LayoutIsBlocksThenTrailerThenZeros)
{
	fake_blocks blocks;
	// 40 + 12 + 8 is 60 bytes of blocks; with the 512 of the trailer the blob is 572 bytes.
	EXPECT_EQ(host_state::blob_size(blocks), 40u + 12 + 8 + 512);
	const auto blob = saved_blob(blocks, 100);
	EXPECT_EQ(blob[0], 0xA1);
	EXPECT_EQ(blob[39], 0xA1);
	EXPECT_EQ(blob[40], 0xB2);
	// 52 is 40 + 12, the start of the input block. It holds 0x11, the input_state in force at the
	// save.
	EXPECT_EQ(blob[52], 0x11);
	// the record: its magic and length, no game, the disc known by the
	// identity alone in both its fields, no names, no time (two saves of
	// one frame are the same bytes), no discs of a game
	EXPECT_EQ(std::string(blob.begin() + 60, blob.begin() + 68), "CDIGAME2");
	// The low byte of the record's length, which is stored low byte first; the loop below finds
	// the bytes after it zero. 76 is the length of a record that carries no names.
	EXPECT_EQ(blob[68], 76);
	// 0x0102030405060708 written low byte first.
	const std::uint8_t identity[8] = { 8, 7, 6, 5, 4, 3, 2, 1 };
	// 88 is 28 bytes into the trailer (60 + 28), and 96 is 36 bytes in: the disc's identity and
	// its table of contents.
	EXPECT_EQ(std::memcmp(&blob[88], identity, 8), 0);
	EXPECT_EQ(std::memcmp(&blob[96], identity, 8), 0);
	// Runs to the end of the buffer, 672 bytes, so it also proves that save zeroed the 100 extra
	// bytes that held 0xEE. For i = 96 the index (96 - 88) % 8 is 0 again, the second copy of the
	// identity.
	for (std::size_t i = 69; i < blob.size(); ++i)
		ASSERT_EQ(blob[i], (i >= 88 && i < 104) ? identity[(i - 88) % 8] : 0) << i;
}

TEST(StateBlob, SaveRefusesNullAndShortBuffersWithoutWriting)
{
	fake_blocks blocks;
	// 75 bytes would hold the 60 of the blocks but not the trailer, so save has to compare against
	// the whole size before it writes the first block.
	std::vector<std::uint8_t> buffer(75, 0xEE);
	EXPECT_FALSE(host_state::save(blocks, buffer.data(), buffer.size(), 1));
	// 1000 is more than the 572 needed, so the null pointer alone is the cause of this refusal.
	EXPECT_FALSE(host_state::save(blocks, nullptr, 1000, 1));
	EXPECT_EQ(buffer, std::vector<std::uint8_t>(75, 0xEE));
	EXPECT_TRUE(blocks.calls.empty());
}

TEST(StateBlob, RestoreForms)
{
	struct row
	{
		const char *name;
		std::function<void (fake_blocks &, std::vector<std::uint8_t> &)> prepare;
		bool result;
		std::vector<std::string> calls;   // the block reads made
		// Whether the callback ran at all. It also runs for a state without a trailer, with a
		// length of 0.
		bool trailer_seen;
	};
	// Both checks come before the first change. The input is applied before the machine state,
	// because it can be put back if the machine refuses; sound comes last.
	const std::vector<std::string> full_calls = { "check sound", "check input", "read input", "read machine", "read sound" };
	// The lengths that decide the form: 40 is the machine state alone, 41 to 59 is refused, 60 is
	// the blocks without a trailer, and beyond that the rest has to be a valid trailer. Setting
	// blob[63] to X breaks the fourth letter of the magic that starts at 60.
	const row rows[] = {
		{ "full", [] (fake_blocks &, std::vector<std::uint8_t> &) {}, true, full_calls, true },
		{ "100 bytes more", [] (fake_blocks &, std::vector<std::uint8_t> &blob) { blob.resize(blob.size() + 100, 0); }, true, full_calls, true },
		{ "short form", [] (fake_blocks &, std::vector<std::uint8_t> &blob) { blob.resize(40); }, true, { "read machine" }, true },
		{ "one byte more than the machine block", [] (fake_blocks &, std::vector<std::uint8_t> &blob) { blob.resize(41); }, false, {}, false },
		{ "one byte short of the blocks", [] (fake_blocks &, std::vector<std::uint8_t> &blob) { blob.resize(59); }, false, {}, false },
		{ "bad sound header", [] (fake_blocks &b, std::vector<std::uint8_t> &) { b.refuse_sound_check = true; }, false, { "check sound" }, false },
		{ "bad input header", [] (fake_blocks &b, std::vector<std::uint8_t> &) { b.refuse_input_check = true; }, false, { "check sound", "check input" }, false },
		{ "16 zero trailer bytes", [] (fake_blocks &, std::vector<std::uint8_t> &blob) { std::fill(blob.begin() + 60, blob.end(), 0); }, true, full_calls, true },
		{ "16 other trailer bytes", [] (fake_blocks &, std::vector<std::uint8_t> &blob) { blob[63] = 'X'; }, false, { "check sound", "check input" }, false },
		{ "no trailer", [] (fake_blocks &, std::vector<std::uint8_t> &blob) { blob.resize(60); }, true, full_calls, true },
		{ "a stray byte after zeros", [] (fake_blocks &, std::vector<std::uint8_t> &blob) { std::fill(blob.begin() + 60, blob.end(), 0); blob.push_back(1); }, false, { "check sound", "check input" }, false },
	};
	for (const row &r : rows)
	{
		fake_blocks blocks;
		// These tags differ from the values the fake starts with, so a state that was applied
		// cannot be taken for one left alone.
		blocks.machine_byte = 0x5A;
		blocks.sound_byte = 0x6B;
		blocks.input_state = 0x7C;
		auto blob = saved_blob(blocks);
		// After the save the input in force goes back to 0x11. The blob holds 0x7C, so a refused
		// restore that touched the input would be seen.
		blocks.input_state = 0x11;
		// May resize the blob, which is why the restore below asks for blob.size() afresh.
		r.prepare(blocks, blob);
		trailers.clear();
		EXPECT_EQ(host_state::restore(blocks, blob.data(), blob.size(), &record_trailer), r.result) << r.name;
		EXPECT_EQ(blocks.calls, r.calls) << r.name;
		EXPECT_EQ(!trailers.empty(), r.trailer_seen) << r.name;
		// A refusal has to leave all three at their starting values, whichever check raised it.
		if (!r.result)
		{
			EXPECT_EQ(blocks.machine_state, 0) << r.name;
			EXPECT_EQ(blocks.sound_state, 0) << r.name;
			EXPECT_EQ(blocks.input_state, 0x11) << r.name;
		}
		else
		{
			// Sound and input are not compared here, since the short form is a success that leaves
			// both as they were.
			EXPECT_EQ(blocks.machine_state, 0x5A) << r.name;
		}
	}
}

// The host only says that a load failed: every refusal says why in the
// host's log, in one error line; a state that loads says nothing.
TEST(StateBlob, EveryRefusalIsLoggedWithItsReason)
{
	struct row
	{
		const char *name;
		std::function<void (fake_blocks &, std::vector<std::uint8_t> &)> prepare;
		const char *reason;   // part of the line; null: loads without a line
		// Kept apart from prepare, which can change the blob but cannot turn its data pointer into
		// null.
		bool no_data = false; // the host hands a null pointer
	};
	const row rows[] = {
		{ "whole", [] (fake_blocks &, std::vector<std::uint8_t> &) {}, nullptr },
		{ "no data", [] (fake_blocks &, std::vector<std::uint8_t> &) {}, "the host gave no data", true },
		{ "cut short", [] (fake_blocks &, std::vector<std::uint8_t> &blob) { blob.resize(26); },
			"it is 26 bytes, and this machine's is 40 bytes (its machine state alone) or 60 bytes or more" },
		{ "one byte short of the blocks", [] (fake_blocks &, std::vector<std::uint8_t> &blob) { blob.resize(59); }, "it is 59 bytes" },
		{ "bad sound block", [] (fake_blocks &b, std::vector<std::uint8_t> &) { b.refuse_sound_check = true; }, "its sound block does not fit" },
		{ "bad input block", [] (fake_blocks &b, std::vector<std::uint8_t> &) { b.refuse_input_check = true; }, "its input block does not fit" },
		{ "bad trailer", [] (fake_blocks &, std::vector<std::uint8_t> &blob) { blob[63] = 'X'; }, "its trailer is damaged" },
		{ "input state in force not kept", [] (fake_blocks &b, std::vector<std::uint8_t> &) { b.refuse_input_write = true; },
			"the input state in force could not be kept" },
		{ "machine state not applied", [] (fake_blocks &b, std::vector<std::uint8_t> &) { b.refuse_machine = true; },
			"its machine state could not be applied (error 3)" },
		{ "sound block not applied", [] (fake_blocks &b, std::vector<std::uint8_t> &) { b.refuse_sound_apply = true; },
			"its sound block could not be applied" },
	};
	// log_cb is shared by the whole program, so the value from before is put back after the loop.
	const auto saved_log = log_cb;
	for (const row &r : rows)
	{
		SCOPED_TRACE(r.name);
		// A new host for each row, so its log starts empty and the count of one line below belongs
		// to this row.
		fake_host host;
		log_cb = &fake_host::log;
		fake_blocks blocks;
		// The save comes before prepare: with refuse_input_write already set there would be no
		// valid blob to restore.
		auto blob = saved_blob(blocks);
		r.prepare(blocks, blob);
		// A marker that shows whether restore wrote to the string. A successful load has to leave
		// it as it is.
		std::string why = "untouched";
		// The no-data row still passes the full length, so the null pointer is what gets refused.
		// No trailer callback is given, and restore has to accept that.
		EXPECT_EQ(host_state::restore(blocks, r.no_data ? nullptr : blob.data(), blob.size(), nullptr, &why), r.reason == nullptr);
		if (!r.reason)
		{
			EXPECT_TRUE(host.logs.empty());
			EXPECT_EQ(why, "untouched");
			continue;
		}
		// An assert, because the lines below read entry 0. One refusal must give one line, not one
		// for each layer it passes through.
		ASSERT_EQ(host.logs.size(), 1u);
		EXPECT_EQ(host.logs[0].first, RETRO_LOG_ERROR);
		// rfind with position 0 can match at the start alone, so this is a test for a prefix.
		EXPECT_EQ(host.logs[0].second.rfind("Save state", 0), 0u) << host.logs[0].second;
		EXPECT_NE(host.logs[0].second.find(r.reason), std::string::npos) << host.logs[0].second;
		// what the screen is told
		EXPECT_NE(why.find(r.reason), std::string::npos) << why;
	}
	log_cb = saved_log;
}

TEST(StateBlob, ShortFormHandsAnEmptyTrailer)
{
	fake_blocks blocks;
	auto blob = saved_blob(blocks);
	trailers.clear();
	// The buffer still holds the whole blob; the length of 40 alone selects the short form.
	ASSERT_TRUE(host_state::restore(blocks, blob.data(), 40, &record_trailer));
	ASSERT_EQ(trailers.size(), 1u);
	// The callback runs once with length 0 and is not skipped. The disc code needs that call to
	// learn that the state names no disc.
	EXPECT_EQ(trailers[0].second, 0u);
	EXPECT_EQ(blocks.sound_state, 0);
	EXPECT_EQ(blocks.input_state, 0x11);
}

TEST(StateBlob, NullDataFails)
{
	fake_blocks blocks;
	// 76 is more than the 60 bytes of blocks, so the length gives no earlier reason to refuse than
	// the null pointer.
	EXPECT_FALSE(host_state::restore(blocks, nullptr, 76, &record_trailer));
	EXPECT_TRUE(blocks.calls.empty());
}

TEST(StateBlob, RefusedMachineStateRollsTheInputBack)
{
	fake_blocks blocks;
	blocks.input_state = 0x7C;
	auto blob = saved_blob(blocks);
	blocks.input_state = 0x11;
	// Set after the save. The checks pass and the input is applied before the machine state fails,
	// the one point at which there is something to roll back.
	blocks.refuse_machine = true;
	trailers.clear();
	EXPECT_FALSE(host_state::restore(blocks, blob.data(), blob.size(), &record_trailer));
	EXPECT_EQ(blocks.input_state, 0x11);
	// The second "read input" is the roll-back: it applies the bytes kept from before the restore,
	// without a new check.
	EXPECT_EQ(blocks.calls, (std::vector<std::string>{ "check sound", "check input", "read input", "read machine", "read input" }));
	EXPECT_TRUE(trailers.empty());
}

TEST(StateBlob, RefusedMachineCheckChangesNothingInEitherForm)
{
	fake_blocks blocks;
	auto blob = saved_blob(blocks);
	// Unlike refuse_machine, this fails the check that comes before the other blocks are looked
	// at, so no roll-back is needed.
	blocks.refuse_machine_check = true;
	trailers.clear();
	// The whole blob of 572 bytes and the machine state alone, 40 bytes; both forms have to go
	// through check_machine.
	for (std::size_t size : { blob.size(), std::size_t(blocks.a) })
	{
		EXPECT_FALSE(host_state::restore(blocks, blob.data(), size, &record_trailer)) << size;
		EXPECT_TRUE(blocks.calls.empty()) << size;
		EXPECT_EQ(blocks.machine_state, 0) << size;
		EXPECT_EQ(blocks.input_state, 0x11) << size;
	}
	EXPECT_TRUE(trailers.empty());
}

TEST(StateBlob, RefusedSoundApplyKeepsTheMachineStateAndSkipsTheDiscCheck)
{
	fake_blocks blocks;
	auto blob = saved_blob(blocks);
	// Sound is applied after the machine state, so by the time it fails the machine already runs
	// on the new state.
	blocks.refuse_sound_apply = true;
	trailers.clear();
	EXPECT_FALSE(host_state::restore(blocks, blob.data(), blob.size(), &record_trailer));
	// The new state stays, even though restore returns false: a caller cannot read false as
	// "nothing changed".
	EXPECT_EQ(blocks.machine_state, 0xA1);
	EXPECT_TRUE(trailers.empty());
}

TEST(StateBlob, TrailerValidity)
{
	// The rule the rows pin down: nothing at all is valid, and so are zeros of any length.
	// Otherwise there must be a known magic with its eight bytes of identity, followed by nothing
	// but zeros. The row with 15 bytes lacks one byte of the identity.
	struct { std::vector<std::uint8_t> bytes; bool valid; } const cases[] = {
		{ {}, true },
		{ { 'C', 'D', 'I', 'D', 'I', 'S', 'C', '1', 1, 2, 3, 4, 5, 6, 7, 8 }, true },
		{ { 'C', 'D', 'I', 'D', 'I', 'S', 'C', '1', 1, 2, 3, 4, 5, 6, 7, 8, 0, 0 }, true },
		// the last build's
		{ { 'C', 'D', 'I', 'M', 'E', 'D', 'I', 'A', 1, 2, 3, 4, 5, 6, 7, 8 }, true },
		{ { 'C', 'D', 'I', 'M', 'E', 'D', 'I', 'A', 1, 2, 3, 4, 5, 6, 7, 8, 0, 0 }, true },
		{ std::vector<std::uint8_t>(16, 0), true },
		{ std::vector<std::uint8_t>(3, 0), true },
		{ { 'C', 'D', 'I', 'M', 'E', 'D', 'I', 'A' }, false },
		{ { 'C', 'D', 'I', 'M', 'E', 'D', 'I', 'B', 0, 0, 0, 0, 0, 0, 0, 0 }, false },
		{ { 'C', 'D', 'I', 'D', 'I', 'S', 'C', '3', 0, 0, 0, 0, 0, 0, 0, 0 }, false },
		{ { 'C', 'D', 'I', 'D', 'I', 'S', 'C', '1', 1, 2, 3, 4, 5, 6, 7 }, false },
		{ { 0, 0, 0, 1 }, false },
	};
	for (const auto &c : cases)
		EXPECT_EQ(disk_control::valid_state(c.bytes.data(), c.bytes.size()), c.valid) << c.bytes.size();
}


// A host state's trailer records what the state belongs to: the game it was
// saved in, the disc, its place and where it lay, so that a refusal names
// them and a load finds the disc; one whose identity could not be read is
// known by its table of contents. A place too long for the trailer names
// the file alone, and where it lay is kept before the rest. Every older
// form still reads; one of them that cannot be what it says is left out
// (the state loads as one without a disc), and a damaged record of the game
// refuses the state; none is read past its end.
TEST(StateBlob, TrailerFormsRoundTripAndDamagedOnesAreLeftOut)
{
	using R = host_state::trailer_reading;
	// One buffer serves all the cases, so each write has to cover what the longer record before it
	// left behind.
	std::vector<std::uint8_t> t(host_state::TRAILER_SIZE);
	const media_host::game game{ 0xaa, 0xbb, "Two.m3u" };
	// The last three fields are what the reader should give back, which differs from what went in
	// when something did not fit. The name defaults to the game's own, so just the rows that lose
	// it spell it out.
	struct owner_case { const char *what; media_host::owner owner; std::string place, lay, name = "Two.m3u"; };
	media_host::disc disc{ 0x1122, false, "b.cue", "sub/b.cue" };
	disc.toc = 0x33;
	disc.lay = "/games/two/sub/b.cue";
	media_host::disc unread = disc;
	// An identity of 0 means that the disc could not be read; the table of contents, 0x33, stays
	// to know it by.
	unread.identity = 0;
	media_host::disc too_long = disc;
	// 600 characters of folder cannot fit in a trailer of 512 bytes, but the file name after them
	// can.
	too_long.place.assign(600, 'd');
	too_long.place += "/b.cue";
	media_host::disc far = disc, farther = disc;
	// This path has 1 + 424 + 6 = 431 characters. With the 76 bytes of a record without names and
	// the 5 of "b.cue" that makes exactly 512. The whole place, 9 characters, would make 516, so
	// the place is cut and no room is left for the game's name.
	far.lay = "/" + std::string(424, 'f') + "/b.cue";
	// 451 characters and 76 make 527, more than the trailer holds even with no other name, so this
	// path is dropped and the place and game name stay whole.
	farther.lay = "/" + std::string(444, 'f') + "/b.cue";
	const owner_case written[] = {
		{ "a game, a disc, its place and where it lay", { game, disc }, "sub/b.cue", "/games/two/sub/b.cue" },
		{ "no game", { {}, disc }, "sub/b.cue", "/games/two/sub/b.cue", "" },
		{ "unread: by its table of contents", { game, unread }, "sub/b.cue", "/games/two/sub/b.cue" },
		{ "the drive empty", { game, {} }, "", "" },
		{ "a place too long", { game, too_long }, "b.cue", "/games/two/sub/b.cue" },
		// where it lay goes last: the place is cut to its file name, the
		// game's name goes; only where it lay that cannot fit goes
		{ "where it lay long", { game, far }, "b.cue", far.lay, "" },
		{ "where it lay too long", { game, farther }, "sub/b.cue", "" },
	};
	for (const owner_case &c : written)
	{
		SCOPED_TRACE(c.what);
		host_state::write_trailer(t.data(), c.owner);
		EXPECT_EQ(std::string(t.begin(), t.begin() + 8), "CDIGAME2");
		media_host::owner read;
		// The case with an empty drive reads as DISC too: the reading says that the record is
		// sound, and the disc's own fields say whether there was one.
		ASSERT_EQ(host_state::read_trailer(t.data(), t.size(), read), R::DISC);
		EXPECT_EQ(read.game.identity, c.owner.game.identity);
		EXPECT_EQ(read.game.toc, c.owner.game.toc);
		EXPECT_EQ(read.game.name, c.name);
		// For the unread disc this is 0 on both sides, and the table of contents below is what
		// tells the disc.
		EXPECT_EQ(read.disc.identity, c.owner.disc.identity);
		EXPECT_EQ(read.disc.toc, c.owner.disc.toc);
		EXPECT_EQ(read.disc.place, c.place);
		EXPECT_EQ(read.disc.lay, c.lay);
		EXPECT_FALSE(read.disc.by_place);
		EXPECT_FALSE(read.disc.path_hash);
		EXPECT_TRUE(disk_control::valid_state(t.data(), t.size()));
	}

	// Builds the older forms: magic at 0, identity at 8, and in the longer ones the place's length
	// at 16 and the place itself at 20. The length is passed apart from the place so that a case
	// can make the two disagree.
	auto trailer = [] (const char *magic, std::uint64_t identity, const std::string &place, std::uint32_t length, std::size_t size) {
		std::vector<std::uint8_t> out(size, 0);
		std::memcpy(out.data(), magic, 8);
		for (int i = 0; i < 8; ++i)
			out[8 + std::size_t(i)] = std::uint8_t(identity >> (8 * i));
		// The forms of 16 bytes end after the identity; writing a length there would run past the
		// vector.
		if (size >= 20)
			for (int i = 0; i < 4; ++i)
				out[16 + std::size_t(i)] = std::uint8_t(length >> (8 * i));
		// For a size of 16 the target is held at the end of the vector. The place is empty in
		// those cases, so nothing is copied.
		std::copy(place.begin(), place.end(), out.begin() + std::min<std::ptrdiff_t>(20, std::ptrdiff_t(size)));
		return out;
	};
	// today's, its fields changed: the record's length at 8, the game's
	// identity and table of contents at 12 and 20, the disc's at 28 and 36,
	// the names' lengths at 44, 46 and 48
	host_state::write_trailer(t.data(), { game, disc });
	// Works on a copy, so each case differs from a good record in one field. For example
	// edited(44, 0xffff, 2) claims 65535 characters for the first name.
	auto edited = [&t] (std::size_t at, std::uint64_t value, int bytes) {
		std::vector<std::uint8_t> out = t;
		for (int i = 0; i < bytes; ++i)
			out[at + std::size_t(i)] = std::uint8_t(value >> (8 * i));
		return out;
	};
	// reading and valid are separate answers: one is what the record gives, the other is whether
	// the state may load at all.
	struct read_case { const char *what; std::vector<std::uint8_t> bytes; R reading; bool hash_alone; bool valid; };
	// An older damaged record is DAMAGED yet valid, a damaged game record is DAMAGED and not
	// valid. The length 0xfffffff0 is chosen for its sum: 20 added to it in 32 bits wraps round to
	// 4, which would look in range. The length 60 is below the 76 that a record takes even without
	// names. A game identity of 0 still reads, since its table of contents is there.
	const read_case cases[] = {
		{ "the first form", trailer("CDIDISC1", 9, "", 0, 16), R::DISC, false, true },
		{ "the last build's", trailer("CDIMEDIA", 9, "", 0, 16), R::DISC, true, true },
		{ "the disc record", trailer("CDIDISC2", 9, "b.cue", 5, 512), R::DISC, false, true },
		{ "a name and no identity", trailer("CDIDISC2", 0, "b.cue", 5, 512), R::DAMAGED, false, true },
		{ "a place record with an identity", trailer("CDIPLACE", 9, "b.cue", 5, 512), R::DAMAGED, false, true },
		{ "a place record of no place", trailer("CDIPLACE", 0, "", 0, 512), R::DAMAGED, false, true },
		{ "a place past the trailer", trailer("CDIDISC2", 9, "b.cue", 0xfffffff0u, 512), R::DAMAGED, false, true },
		{ "a place with a NUL", trailer("CDIDISC2", 9, std::string("b\0.cue", 6), 6, 512), R::DAMAGED, false, true },
		{ "cut after the identity", trailer("CDIDISC2", 9, "", 0, 16), R::CUT, false, false },
		{ "cut by a byte", trailer("CDIDISC2", 9, "b.cue", 5, 511), R::CUT, false, false },
		{ "another magic", trailer("CDIDISC9", 9, "", 0, 512), R::NONE, false, false },
		{ "the game's, cut by a byte", std::vector<std::uint8_t>(t.begin(), t.end() - 1), R::CUT, false, false },
		{ "the game's, a length past the trailer", edited(8, 0xffffffffu, 4), R::DAMAGED, false, false },
		{ "the game's, a length short of its names", edited(8, 60, 4), R::DAMAGED, false, false },
		{ "the game's, a huge name", edited(44, 0xffff, 2), R::DAMAGED, false, false },
		{ "the game's, a game of no contents", edited(20, 0, 8), R::DAMAGED, false, false },
		{ "the game's, a disc of no contents", edited(36, 0, 8), R::DAMAGED, false, false },
		{ "the game's, identity 0", edited(12, 0, 8), R::DISC, false, true },
	};
	for (const read_case &c : cases)
	{
		SCOPED_TRACE(c.what);
		media_host::owner read;
		EXPECT_EQ(host_state::read_trailer(c.bytes.data(), c.bytes.size(), read), c.reading);
		// hash_alone is compared for good records alone; for the rest the owner's contents are not
		// part of what is tested.
		if (c.reading == R::DISC)
		{
			EXPECT_EQ(read.disc.hash_alone, c.hash_alone);
		}
		// an older damaged record is left out, the state not refused for it
		EXPECT_EQ(disk_control::valid_state(c.bytes.data(), c.bytes.size()), c.valid);
	}
}

// A machine with a CD-ROM drive whose media-change line is recorded, and a
// stand-in disc controller whose legacy check is recorded.
using line_probe = savetest::line_probe;

// Both devices are line probes. The one tagged cdic is there to be found by its tag, and the other
// receives the drive's media-change line.
void disc_and_controller_machine(machine_config &config, device_t &)
{
	config.device_add("probe", SAVE_TEST_LINE_PROBE, 0);
	config.device_add("cdic", SAVE_TEST_LINE_PROBE, 0);
	cdrom_image_device *const cd = config.device_add("cdrom", CDROM, 0);
	cd->media_change_cb().set("probe", &line_probe::changed, "line_probe::changed");
}

int legacy_calls = 0;
bool legacy_answer = false;
bool recorded_legacy_check(device_t &cdic)
{
	// The tag is the full path from the root, which proves that the check was handed the
	// controller and not the probe beside it.
	EXPECT_STREQ(cdic.tag(), ":cdic");
	++legacy_calls;
	return legacy_answer;
}

class StateBlobDisc : public cdtest::scratch
{
protected:
	savetest::scratch_dir folder;   // the machine writes its settings here
	// These initialisers run when the fixture is built, before SetUp replaces the hooks, so they
	// hold the values that TearDown puts back.
	disk_control::machine_finder saved_finder = disk_control::current_machine;
	disk_control::legacy_check saved_legacy = disk_control::legacy_media_check;
	std::unique_ptr<savetest::machine_rig> rig;
	// Owned by the rig's machine, as is probe below; both are good until TearDown resets the rig.
	cdrom_image_device *cd = nullptr;
	line_probe *probe = nullptr;
	std::string one, two;

	void SetUp() override
	{
		scratch::SetUp();
		rig = std::make_unique<savetest::machine_rig>(disc_and_controller_machine, 0);
		ASSERT_TRUE(rig->start());
		g_rig = rig.get();
		disk_control::current_machine = rig_machine;
		disk_control::legacy_media_check = recorded_legacy_check;
		// Globals keep their values between tests, so both are set back here.
		legacy_calls = 0;
		legacy_answer = false;
		cd = &rig->device<cdrom_image_device>("cdrom");
		probe = &rig->device<line_probe>("probe");
		// The first argument is what differs between the two images, and with it their contents
		// and identities. Calling frames with the same arguments again gives a true copy of the
		// disc.
		one = write("disc1.iso", cdtest::frames(1, 20, 2048));
		two = write("disc2.iso", cdtest::frames(2, 20, 2048));
		disk_control::images = { one, two };
		// Without this flag disk_control::restored does nothing, as a later test shows.
		disk_control::loaded = true;
	}
	void TearDown() override
	{
		disk_control::clear();
		disk_control::current_machine = saved_finder;
		disk_control::legacy_media_check = saved_legacy;
		// Cleared before the rig is destroyed, so the global does not point at a machine that is
		// gone.
		g_rig = nullptr;
		rig.reset();
		scratch::TearDown();
	}

	// the trailer of a state saved with the disc at `path`: what it holds,
	// or as the last build named it, by a hash of its path
	static std::vector<std::uint8_t> trailer_for(const std::string &path, bool last_build = false)
	{
		std::vector<std::uint8_t> t(16);
		std::memcpy(t.data(), last_build ? "CDIMEDIA" : "CDIDISC1", 8);
		std::string why;
		// The path hash needs no file, so a test can name a disc that does not exist. The other
		// form opens the image and reads it.
		const std::uint64_t id = last_build ? game_identity::path_hash(path) : util::disc_identity_of_image(path, why);
		for (int i = 0; i < 8; ++i)
			t[8 + i] = std::uint8_t(id >> (8 * i));
		return t;
	}
};

TEST_F(StateBlobDisc, IdentityDecidesTheMediaChange)
{
	ASSERT_EQ(cd->load(one), image_load_result::OK) << cd->error();
	// Loading a disc may move the line by itself; the record is emptied so that what follows comes
	// from restored alone.
	probe->states.clear();

	auto same = trailer_for(one);
	disk_control::restored(same.data(), same.size());
	// The state's disc is the one in the drive, so the machine must not be told of a change.
	EXPECT_TRUE(probe->states.empty());

	auto other = trailer_for(two);
	disk_control::restored(other.data(), other.size());
	// Another disc: the line goes to 0 and back to 1, which is how the machine sees a disc taken
	// out and one put in.
	EXPECT_EQ(probe->states, (std::vector<int>{ 0, 1 }));

	cd->unload();
	probe->states.clear();
	disk_control::restored(other.data(), other.size());
	// With the drive empty the line goes to 0 and stays there, as no disc has come in.
	EXPECT_EQ(probe->states, std::vector<int>{ 0 });
	// A trailer that names a disc settles the matter, and the controller is not asked.
	EXPECT_EQ(legacy_calls, 0);
}

// A state of the last build names its disc by the path it had: the same
// path is the same disc; another is another disc, unless the content has
// only one, which is the one the state goes with.
TEST_F(StateBlobDisc, TheLastBuildsTrailerNamesADiscByItsPath)
{
	ASSERT_EQ(cd->load(one), image_load_result::OK) << cd->error();
	probe->states.clear();
	const auto same = trailer_for(one, true), other = trailer_for(two, true), elsewhere = trailer_for("/elsewhere/disc1.iso", true);
	disk_control::restored(same.data(), same.size());
	EXPECT_TRUE(probe->states.empty());
	// The file name is the same as that of the disc in the drive, but the hash covers the whole
	// path, so with two discs in the list this counts as another disc.
	disk_control::restored(elsewhere.data(), elsewhere.size());
	EXPECT_EQ(probe->states, (std::vector<int>{ 0, 1 }));

	// With one disc in the list there is nothing to choose between, and a path that does not match
	// is taken as that disc having moved.
	disk_control::images = { one };
	probe->states.clear();
	disk_control::restored(elsewhere.data(), elsewhere.size());
	disk_control::restored(other.data(), other.size());
	EXPECT_TRUE(probe->states.empty());
	std::string why;
	EXPECT_TRUE(disk_control::bring_back_state_disc(elsewhere.data(), elsewhere.size(), why)) << why;
	EXPECT_EQ(legacy_calls, 0);
}

// A state's disc is found by what it holds: a copy of the disc elsewhere
// (the content moved, renamed, or reached through a link) is that disc,
// and another disc is refused by its identity.
TEST_F(StateBlobDisc, AStatesDiscIsWhatItHolds)
{
	// Same contents as disc1.iso under another folder and name.
	const std::string moved = write("moved/renamed.iso", cdtest::frames(1, 20, 2048));
	std::filesystem::create_symlink(moved, dir / "link.iso");
	for (const std::string &path : { moved, (dir / "link.iso").string() })
	{
		SCOPED_TRACE(path);
		disk_control::images = { path, two };
		ASSERT_EQ(cd->load(path), image_load_result::OK) << cd->error();
		probe->states.clear();
		// Made from the original file, which is not in the list here, so a match can come from the
		// contents alone.
		const auto saved = trailer_for(one);
		std::string why;
		EXPECT_TRUE(disk_control::bring_back_state_disc(saved.data(), saved.size(), why)) << why;
		disk_control::restored(saved.data(), saved.size());
		EXPECT_TRUE(probe->states.empty());
	}
	// A third content that neither entry of the list holds.
	const std::string three = write("disc3.iso", cdtest::frames(3, 20, 2048));
	const auto lacking = trailer_for(three);
	std::string why;
	EXPECT_FALSE(disk_control::bring_back_state_disc(lacking.data(), lacking.size(), why));
	// Compares the start of the message, up to where the identity itself follows.
	EXPECT_EQ(why.rfind("it was saved with a disc this content does not hold (identity ", 0), 0u) << why;
}

TEST_F(StateBlobDisc, OldStatesAskTheDiscController)
{
	ASSERT_EQ(cd->load(one), image_load_result::OK) << cd->error();
	probe->states.clear();
	// A trailer of zeros names no disc, and neither does the empty one that the short form gives;
	// both have to take the same way.
	const std::vector<std::uint8_t> zeros(16, 0);
	disk_control::restored(zeros.data(), zeros.size());
	disk_control::restored(nullptr, 0);
	EXPECT_EQ(legacy_calls, 2);
	// The controller answered false both times, so the line stays still.
	EXPECT_TRUE(probe->states.empty());

	legacy_answer = true;
	disk_control::restored(nullptr, 0);
	EXPECT_EQ(probe->states, (std::vector<int>{ 0, 1 }));
}

TEST_F(StateBlobDisc, NothingHappensWithoutALoadedList)
{
	ASSERT_EQ(cd->load(one), image_load_result::OK) << cd->error();
	probe->states.clear();
	disk_control::loaded = false;
	auto other = trailer_for(two);
	disk_control::restored(other.data(), other.size());
	// Both ways are tried, a trailer with an identity and none at all: neither the line nor the
	// controller may be touched.
	disk_control::restored(nullptr, 0);
	EXPECT_TRUE(probe->states.empty());
	EXPECT_EQ(legacy_calls, 0);
}

TEST_F(StateBlobDisc, MachineBlocksRoundTrip)
{
	host_state::machine_blocks blocks(*rig->machine);
	const std::uint64_t size = host_state::blob_size(blocks);
	// Asking for the size must not alter it, since the buffer is made from one call and the save
	// measures again.
	EXPECT_EQ(host_state::blob_size(blocks), size);
	EXPECT_GT(size, 32u + 16);
	std::vector<std::uint8_t> blob(static_cast<std::size_t>(size));
	ASSERT_TRUE(host_state::save(blocks, blob.data(), blob.size(), 0));
	ASSERT_TRUE(host_state::restore(blocks, blob.data(), blob.size(), nullptr));
	std::vector<std::uint8_t> again(blob.size());
	ASSERT_TRUE(host_state::save(blocks, again.data(), again.size(), 0));
	// Equal bytes show that the restore put back every saved item and that the save adds nothing
	// that varies.
	EXPECT_EQ(again, blob);

	// a wrong signature is refused by the save manager before any item
	blob[28] ^= 0xff;
	EXPECT_FALSE(host_state::restore(blocks, blob.data(), blob.size(), nullptr));
	// Saves the machine as it is after the refusal, to compare with the good blob.
	ASSERT_TRUE(host_state::save(blocks, again.data(), again.size(), 0));
	// The same XOR a second time brings the byte back, so the comparison is with the blob as first
	// saved.
	blob[28] ^= 0xff;
	EXPECT_EQ(again, blob);
}


// A real machine's state cut short (into its blocks), or one in which no timer is
// armed, is refused with its reason in the host's log, and nothing changes.
TEST_F(StateBlobDisc, RefusedStatesSayWhyAndChangeNothing)
{
	host_state::machine_blocks blocks(*rig->machine);
	std::vector<std::uint8_t> blob(static_cast<std::size_t>(host_state::blob_size(blocks)));
	ASSERT_TRUE(host_state::save(blocks, blob.data(), blob.size(), 0));
	const save_manager &save = rig->machine->save();
	std::vector<std::uint8_t> idle = blob;
	// Items lie one after another behind the header in the order of entries(), so adding up their
	// sizes gives the place of each one.
	std::size_t offset = save_manager::HEADER_SIZE, timers = 0;
	for (const auto &e : save.entries())
	{
		if (e.module == "timer" && e.name == "m_enabled")
		{
			// Clears the first byte of this timer's m_enabled. The header is left alone, so the
			// state still looks right until the timers themselves are examined.
			idle[offset] = 0;
			++timers;
		}
		offset += std::size_t(e.state_size());
	}
	// If no entry had matched, idle would equal blob and its case would test nothing.
	ASSERT_GT(timers, 0u);
	// Makes sure that the machine has an armed timer to begin with: a lasting one, enabled, with
	// an expiry time that will come. The refusal of idle is then due to the edit above.
	bool armed = false;
	for (emu_timer *t = rig->machine->scheduler().first_timer(); t; t = t->next())
		armed = armed || (!t->temporary() && t->enabled() && !t->expire().is_never());
	ASSERT_TRUE(armed);

	// The cut takes the trailer and 100 bytes more, so the blob ends 100 bytes before the end of
	// the blocks, too short for any accepted form.
	struct { const char *what; std::vector<std::uint8_t> bytes; const char *reason; } const cases[] = {
		{ "cut into its input block", std::vector<std::uint8_t>(blob.begin(), blob.end() - std::ptrdiff_t(host_state::TRAILER_SIZE) - 100),
				"bytes or more (the whole state)" },
		{ "no timer armed", idle, "none of its timers is armed" },
	};
	const auto saved_log = log_cb;
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.what);
		fake_host host;
		log_cb = &fake_host::log;
		retro_output to_host; // the machine's own messages, as the host layer routes them
		// Pushed for the restore alone and popped right after it, before to_host goes out of
		// scope.
		osd_output::push(&to_host);
		std::string why;
		EXPECT_FALSE(host_state::restore(blocks, c.bytes.data(), c.bytes.size(), nullptr, &why));
		osd_output::pop(&to_host);
		EXPECT_NE(why.find(c.reason), std::string::npos) << why;
		log_cb = saved_log;
		// The machine's messages reach the same log, so one line means that the reason was not
		// reported twice.
		ASSERT_EQ(host.logs.size(), 1u);
		EXPECT_EQ(host.logs[0].first, RETRO_LOG_ERROR);
		EXPECT_NE(host.logs[0].second.find("Save state refused: "), std::string::npos) << host.logs[0].second;
		EXPECT_NE(host.logs[0].second.find(c.reason), std::string::npos) << host.logs[0].second;
		std::vector<std::uint8_t> again(blob.size());
		ASSERT_TRUE(host_state::save(blocks, again.data(), again.size(), 0));
		// Compared inside EXPECT_TRUE, so a failure does not print two whole states.
		EXPECT_TRUE(again == blob);
	}
}

// A sound block that would put the mixer out of its range is refused by the
// check: nothing is applied, and saving again gives the bytes of before.
TEST_F(StateBlobDisc, ABadSoundBlockIsRefusedAndTheMachineGoesOnUnchanged)
{
	host_state::machine_blocks blocks(*rig->machine);
	std::vector<std::uint8_t> blob(static_cast<std::size_t>(host_state::blob_size(blocks)));
	ASSERT_TRUE(host_state::save(blocks, blob.data(), blob.size(), 0));
	// The sound block follows the machine block directly, so the machine's size is its offset.
	const std::size_t sound = static_cast<std::size_t>(blocks.machine_size());
	// Confirms the offset before any byte is changed; otherwise the edits below could land in some
	// other block.
	ASSERT_EQ(std::memcmp(blob.data() + sound, "AUDS", 4), 0);
	// `at` counts from the start of the sound block. The values are bit patterns: 0x7fc00000 is a
	// float NaN and 0x40000000 is 2.0. NaN needs its own case because every ordered comparison
	// with it is false, so a plain "greater than 1" test lets it through.
	struct { const char *what; std::size_t at; std::uint32_t value; } const cases[] = {
		{ "compressor scale NaN", 20, 0x7fc00000U },
		{ "compressor scale above 1", 20, 0x40000000U },
		{ "compressor counter 11", 24, 11 },
	};
	for (const auto &c : cases)
	{
		std::vector<std::uint8_t> bad = blob;
		for (int i = 0; i < 4; ++i)
			bad[sound + c.at + std::size_t(i)] = std::uint8_t(c.value >> (8 * i));
		EXPECT_FALSE(host_state::restore(blocks, bad.data(), bad.size(), nullptr)) << c.what;
		std::vector<std::uint8_t> again(blob.size());
		ASSERT_TRUE(host_state::save(blocks, again.data(), again.size(), 0));
		// A sound block that was applied in part would show here as changed bytes.
		EXPECT_EQ(again, blob) << c.what;
	}
}

// A bus device whose program map is set by the test.
std::function<void (address_map &)> g_map;

class ram_device : public devtest::test_device, public device_memory_interface
{
public:
	// Defined below the device type: the constructor names that type, and the type's definition
	// needs the whole class.
	ram_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

	// Reads g_map when the machine builds its map, so the test has to set it before the rig
	// starts. An empty function leaves the map empty.
	void program_map(address_map &map) { if (g_map) g_map(map); }

protected:
	void device_config_complete() override
	{
		set_addrmap(0, address_map_constructor(&ram_device::program_map, "ram_device::program_map", this));
	}
	space_config_vector memory_space_config() const override { return { { 0, &m_config } }; }

private:
	// Big-endian with 16 data bits and 24 address bits, which the word access in the RAM test
	// relies on.
	address_space_config m_config{ "program", ENDIANNESS_BIG, 16, 24, 0 };
};

const emu::detail::device_type_impl<ram_device> HOST_TEST_RAM_DEVICE(
		&emu::detail::create_device<ram_device>, typeid(ram_device), "host_test_ram", "Host Test RAM Device",
		"tests/host/plugin/state_blob_test.cpp", ram_device::unemulated_features(), ram_device::imperfect_features());

ram_device::ram_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	devtest::test_device(mconfig, HOST_TEST_RAM_DEVICE, tag, owner, clock),
	device_memory_interface(static_cast<device_t &>(*this))
{
}

void ram_machine(machine_config &config, device_t &)
{
	config.device_add("maincpu", HOST_TEST_RAM_DEVICE, 0);
}

TEST(SystemRam, ChoosesTheLastPlainRamEntryThenSharedThenReadOnly)
{
	struct row
	{
		const char *name;
		std::function<void (address_map &)> map;
		std::size_t size;
	};
	// Each size comes from its range: 0x57ffff - 0x500000 + 1 is 524288. In the second row the
	// last plain entry wins with 1024 bytes, though an earlier one and the shared one are larger.
	// In the last row the later noprw entry hides the RAM at 0x200000, so the choice falls back to
	// the 65536 bytes at 0x100000.
	const row rows[] = {
		{ "one RAM entry", [] (address_map &map) { map(0x000000, 0x0fffff).noprw(); map(0x500000, 0x57ffff).ram(); map(0x600000, 0x60ffff).noprw(); }, 524288 },
		{ "the last plain entry", [] (address_map &map) { map(0x100000, 0x10ffff).ram(); map(0x200000, 0x2003ff).ram(); map(0x300000, 0x3fffff).ram().share("big"); }, 1024 },
		{ "shared beats read-only", [] (address_map &map) { map(0x100000, 0x1fffff).readonly(); map(0x300000, 0x30ffff).ram().share("s"); }, 65536 },
		{ "read-only alone", [] (address_map &map) { map(0x100000, 0x10ffff).readonly(); }, 65536 },
		{ "no RAM", [] (address_map &map) { map(0x000000, 0x0fffff).noprw(); }, 0 },
		{ "a RAM entry covered by a later one", [] (address_map &map) { map(0x100000, 0x10ffff).ram(); map(0x200000, 0x2fffff).ram(); map(0x200000, 0x2fffff).noprw(); }, 65536 },
	};
	savetest::scratch_dir folder;
	for (const row &r : rows)
	{
		g_map = r.map;
		savetest::machine_rig rig(ram_machine, 0);
		ASSERT_TRUE(rig.start()) << r.name;
		EXPECT_EQ(host_state::system_ram_size(*rig.machine), r.size) << r.name;
		void *const data = host_state::system_ram_data(*rig.machine);
		// The pointer and the size have to agree: a null pointer exactly when the size is 0.
		EXPECT_EQ(data != nullptr, r.size != 0) << r.name;
		if (data)
		{
			// the bytes the host sees are the memory the machine reads
			if (r.size == 524288)
			{
				address_space &space = rig.device<ram_device>("maincpu").space(0);
				// 0x500002 is 2 bytes into the RAM entry at 0x500000, so the word must turn up at
				// offset 2 of the exported memory.
				space.write_word(0x500002, 0x1234);
				std::uint16_t word;
				// Read in the byte order of the computer running the test, because the memory
				// holds 16-bit units in that order. The word compares equal without a swap even
				// though the space is big-endian.
				std::memcpy(&word, static_cast<std::uint8_t *>(data) + 2, 2);
				EXPECT_EQ(word, 0x1234) << r.name;
			}
			// the whole reported size is addressable
			static_cast<volatile std::uint8_t *>(data)[r.size - 1] = 0;
		}
	}
	// Lets go of the last row's map, so a machine built later with this device does not pick it
	// up.
	g_map = nullptr;
}

} // namespace
