// The test host against the stand-in plug-in: its picture and sound files,
// its strict-mode breaches and its file-system instrumentation.
#include "standin_media.h"
#include "testhost_run.h"
#include "vfs_instrumented.h"

#include <cerrno>
#include <gtest/gtest.h>

#include <cstring>
#include <zlib.h>

namespace {

testhost_result run(const std::string &script, const std::string &args = "")
{
	return run_testhost(KIRO_TESTHOST, KIRO_STANDIN, script, args);
}

// The cast to uint8_t comes first because char may be signed: 0x89 would otherwise widen to
// 0xffffff89 and spoil the higher bytes. The caller must make sure that at + 3 lies inside the
// string.
uint32_t be32(const std::string &s, size_t at)
{
	return uint32_t(uint8_t(s[at])) << 24 | uint32_t(uint8_t(s[at + 1])) << 16 | uint32_t(uint8_t(s[at + 2])) << 8 | uint8_t(s[at + 3]);
}

uint32_t le32(const std::string &s, size_t at)
{
	return uint8_t(s[at]) | uint32_t(uint8_t(s[at + 1])) << 8 | uint32_t(uint8_t(s[at + 2])) << 16 | uint32_t(uint8_t(s[at + 3])) << 24;
}

// Callers cast the result to int16_t to get negative samples back: bytes 18 fc give 0xfc18, which
// is -1000, the first left sample.
uint16_t le16(const std::string &s, size_t at)
{
	return uint16_t(uint8_t(s[at]) | uint8_t(s[at + 1]) << 8);
}

TEST(TesthostMedia, PngDecodesToThePicture)
{
	auto dir = testhost_scratch_dir() / "png";
	std::filesystem::create_directories(dir);
	// Three frames run but a picture is asked of run 1 alone, so frame_0.png must not appear.
	auto r = run("frames 3\npng 1\n", "--png-dir '" + dir.string() + "'");
	ASSERT_EQ(r.exit_code, 0) << r.errors;
	EXPECT_FALSE(std::filesystem::exists(dir / "frame_0.png"));
	std::string png = read_text_file(dir / "frame_1.png");
	ASSERT_GT(png.size(), 8u);
	ASSERT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));

	uint32_t width = 0, height = 0;
	// A PNG may split its pixel data over several IDAT chunks that form one zlib stream, so the
	// bodies are joined before unpacking.
	std::string idat;
	// A chunk is a 4-byte length, a 4-byte type, the body and a 4-byte CRC, hence 12 bytes plus
	// the body. IHDR starts at 8 with a 13-byte body, so the next chunk starts at 33.
	for (size_t at = 8; at + 12 <= png.size();)
	{
		uint32_t len = be32(png, at);
		std::string type = png.substr(at + 4, 4);
		std::string body = png.substr(at + 8, len);
		// The CRC covers the type and the body but not the length field, so it starts 4 bytes in
		// and runs over len + 4 bytes.
		uLong crc = crc32(0, reinterpret_cast<const Bytef *>(png.data() + at + 4), len + 4);
		EXPECT_EQ(be32(png, at + 8 + len), uint32_t(crc)) << type;
		if (type == "IHDR")
		{
			width = be32(body, 0);
			height = be32(body, 4);
			EXPECT_EQ(body[8], 8);   // bit depth
			EXPECT_EQ(body[9], 2);   // RGB
		}
		else if (type == "IDAT")
			idat += body;
		at += 12 + len;
	}
	ASSERT_EQ(width, STANDIN_WIDTH);
	ASSERT_EQ(height, STANDIN_HEIGHT);
	// Each row is one filter byte and 3 bytes per pixel: 4 * (8 * 3 + 1) = 100 bytes.
	std::vector<uint8_t> raw(height * (width * 3 + 1));
	// Holds the buffer's capacity going in and the unpacked size coming out, so the check after
	// the call catches a picture that is too short.
	uLongf raw_size = raw.size();
	ASSERT_EQ(uncompress(raw.data(), &raw_size, reinterpret_cast<const Bytef *>(idat.data()), idat.size()), Z_OK);
	ASSERT_EQ(raw_size, raw.size());
	for (unsigned y = 0; y < height; ++y)
	{
		const uint8_t *row = &raw[y * (width * 3 + 1)];
		// Filter type 0 means the row holds plain colour bytes; with another filter the comparison
		// below would need an undo step first.
		ASSERT_EQ(row[0], 0);
		for (unsigned x = 0; x < width; ++x)
		{
			// Pixel (1, 0) is 0xa51f0011, so the file must hold 1f, 00, 11 and no trace of the top
			// byte. A host that took the width for the pitch would go wrong from row 1 on.
			uint32_t want = standin_pixel(x, y);
			EXPECT_EQ(row[1 + x * 3], uint8_t(want >> 16)) << x << "," << y;
			EXPECT_EQ(row[2 + x * 3], uint8_t(want >> 8)) << x << "," << y;
			EXPECT_EQ(row[3 + x * 3], uint8_t(want)) << x << "," << y;
		}
	}
}

TEST(TesthostMedia, WavHoldsEverySampleAt48kHzStereo)
{
	auto wav_path = testhost_scratch_dir() / "tone.wav";
	auto r = run("frames 3\n", "--wav '" + wav_path.string() + "'");
	ASSERT_EQ(r.exit_code, 0) << r.errors;
	std::string wav = read_text_file(wav_path);
	ASSERT_GE(wav.size(), 44u);
	EXPECT_EQ(wav.substr(0, 4), "RIFF");
	EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
	EXPECT_EQ(le16(wav, 20), 1);        // PCM
	EXPECT_EQ(le16(wav, 22), 2);        // channels
	EXPECT_EQ(le32(wav, 24), 48000u);
	EXPECT_EQ(le16(wav, 34), 16);       // bits
	EXPECT_EQ(wav.substr(36, 4), "data");
	uint32_t data_bytes = le32(wav, 40);
	// 3 run calls of 960 frames at 4 bytes each make 11520 bytes.
	EXPECT_EQ(data_bytes, 3 * STANDIN_AUDIO_FRAMES * 4);
	// The RIFF size leaves out its own first 8 bytes: 44 + 11520 - 8 = 11556.
	EXPECT_EQ(le32(wav, 4), 36 + data_bytes);
	ASSERT_EQ(wav.size(), 44 + data_bytes);
	for (unsigned i = 0; i < STANDIN_AUDIO_FRAMES; i += 97)
	{
		// Sample 0 of the second call lies at 44 + 960 * 4 = 3884. The tone restarts with each
		// call, so a lost or doubled frame in the first call would shift the values found here.
		size_t at = 44 + (STANDIN_AUDIO_FRAMES + i) * 4;   // second run call
		EXPECT_EQ(int16_t(le16(wav, at)), standin_left(i));
		EXPECT_EQ(int16_t(le16(wav, at + 2)), standin_right(i));
	}
	EXPECT_TRUE(r.has("run 0 polls 1 video 8x4 pitch 44 audio 960"));
}

struct strict_case
{
	const char *script;
	const char *breach;   // prefix of the expected breach line
};

TEST(TesthostStrict, ReportsEachBreachAndFails)
{
	// The breach text is matched as a prefix, so a report line may say more. The "grow" case asks
	// for two frames to give the size room to move from 16 to 17.
	const strict_case cases[] = {
		{ "can_dupe false\nvar standin_mode null_frame\n", "breach null frame without GET_CAN_DUPE true at run 0" },
		{ "can_dupe refuse\nvar standin_mode null_frame\n", "breach null frame without GET_CAN_DUPE true at run 0" },
		{ "var standin_mode no_poll\n", "breach run 0 without an input poll" },
		{ "content /dev/null\nframes 2\nvar standin_mode grow\n", "breach serialize size grew from 16 to 17" },
		{ "var standin_mode geometry_outside\n", "breach SET_GEOMETRY outside retro_run" },
		{ "var standin_mode no_game_late\n", "breach SET_SUPPORT_NO_GAME outside retro_set_environment" },
		{ "var standin_mode reserved\n", "breach reserved request 4" },
		{ "var standin_mode options_change\n", "breach number of options changed from 2 to 1" },
		{ "var standin_mode outgrow\nframes 2\n", "breach frame 9x4 larger than the maximum 8x4 at run 0" },
		// a host ignores the maximum of a geometry change
		{ "var standin_mode geometry_grow\n", "breach frame 9x4 larger than the maximum 8x4 at run 0" },
	};
	for (auto const &c : cases)
	{
		// The same script runs twice: the breach must be reported both times, but only --strict
		// turns it into exit code 2.
		auto lax = run(c.script);
		EXPECT_EQ(lax.exit_code, 0) << c.script;
		EXPECT_FALSE(lax.starting(c.breach).empty()) << c.script << lax.report;
		auto strict = run(c.script, "--strict");
		EXPECT_EQ(strict.exit_code, 2) << c.script;
		EXPECT_FALSE(strict.starting(c.breach).empty()) << c.script;
	}
}

TEST(TesthostScript, AnswersChangeByFrame)
{
	// An input line gives the run call or *, then port, device, index, id and value, in the order
	// the plug-in's state calls pass them. "var@2" takes effect at run call 2.
	auto r = run("var standin_mode probe\n"
	             "var probe_value first\n"
	             "var@2 probe_value second\n"
	             "av_enable 9\n"
	             "bitmask on\n"
	             "input * 0 1 0 8 1\n"        // A held on every frame
	             "input 1 0 1 0 0 1\n"        // B on run call 1 only
	             "input 2 1 5 0 0 -1234\n"    // left stick X on run call 2
	             "frames 3\n");
	ASSERT_EQ(r.exit_code, 0) << r.errors;
	// Button ids are bit positions in the mask: A is 8 and gives 256, B is 0 and adds 1, hence 257
	// on run call 1. The update flag is set just on the call where var@2 changes a value.
	EXPECT_EQ(r.starting("message "), (std::vector<std::string>{
		"message 1 probe updated 0 value first shade dark av 9 bitmasks 1 mask 256 a 1 stick 0",
		"message 1 probe updated 0 value first shade dark av 9 bitmasks 1 mask 257 a 1 stick 0",
		"message 1 probe updated 1 value second shade dark av 9 bitmasks 1 mask 256 a 1 stick -1234",
	})) << r.report;

	// an option the plug-in registered is answered with its default, as a
	// real host does, until the script sets it
	auto plain = run("var standin_mode probe\nav_enable 0\ninput * 0 1 0 8 1\nvar@1 standin_shade light\nframes 2\n");
	// With no bitmask line the request is refused and the mask reads 0, although button A asked
	// for by itself still answers 1.
	EXPECT_EQ(plain.starting("message "), (std::vector<std::string>{
		"message 1 probe updated 0 value (none) shade dark av 0 bitmasks 0 mask 0 a 1 stick 0",
		"message 1 probe updated 1 value (none) shade light av 0 bitmasks 0 mask 0 a 1 stick 0",
	})) << plain.report;
}

TEST(TesthostStrict, WellBehavedPluginPasses)
{
	// The same null frames that count as a breach elsewhere are allowed here, because the host has
	// said it can repeat a frame.
	auto r = run("can_dupe true\nvar standin_mode null_frame\nframes 2\n", "--strict");
	EXPECT_EQ(r.exit_code, 0) << r.report;
	EXPECT_TRUE(r.has("run 1 polls 1 video dupe audio 960"));
	EXPECT_TRUE(r.has("breaches 0"));

	// a frame that grows after its new maximum was told
	auto grown = run("var standin_mode av_grow\nframes 2\n", "--strict");
	EXPECT_EQ(grown.exit_code, 0) << grown.report;
	// The plug-in sends this on its first run call only, so the clean second call shows that the
	// host keeps the new maximum.
	EXPECT_TRUE(grown.has("request 32 SET_SYSTEM_AV_INFO 9x4 max 9x4 aspect 2 fps 50.000000 rate 48000.000000")) << grown.report;
	EXPECT_TRUE(grown.has("run 1 polls 1 video 9x4 pitch 44 audio 960")) << grown.report;
	EXPECT_TRUE(grown.has("breaches 0"));
}

TEST(TesthostVfs, CountsPathsAndInjectedFailures)
{
	auto dir = testhost_scratch_dir() / "vfs";
	std::filesystem::create_directories(dir);
	auto content = dir / "disc.bin";
	{
		// Each stream is a temporary that closes at the end of its statement, so the files are
		// complete before the host starts. The dot file must stay out of the listing, since the
		// plug-in opens the folder without asking for hidden entries.
		std::ofstream(content) << "hello";
		std::ofstream(dir / "other.bin") << "x";
		std::ofstream(dir / ".hidden") << "x";
	}
	auto r = run("vfs 3\ncontent " + content.string() + "\n");
	ASSERT_EQ(r.exit_code, 0) << r.errors;
	EXPECT_TRUE(r.has("vfs open 1"));
	EXPECT_TRUE(r.has("vfs read 1"));
	EXPECT_TRUE(r.has("vfs close 1"));
	// One stat is for the content and one for the name without a slash.
	EXPECT_TRUE(r.has("vfs stat 2"));
	EXPECT_TRUE(r.has("vfs readdir 3"));          // two visible entries, then the end
	EXPECT_TRUE(r.has("vfs dirent_get_name 2"));
	EXPECT_TRUE(r.has("vfs_path open " + content.string()));
	EXPECT_TRUE(r.has("vfs_path stat noslash.bin"));
	EXPECT_TRUE(r.has("vfs_path_without_slash"));

	// The first open fails: nothing is read or closed.
	auto failed = run("vfs 3\nvfs_fail open\ncontent " + content.string() + "\n");
	EXPECT_TRUE(failed.has("vfs open 1"));
	// A null handle makes the plug-in skip size, read and close, while the failed open itself is
	// still counted.
	EXPECT_TRUE(failed.starting("vfs read ").empty());
	EXPECT_TRUE(failed.starting("vfs close ").empty());

	// Only the second readdir fails: the listing stops after one entry.
	auto nth = run("vfs 3\nvfs_fail readdir 2\ncontent " + content.string() + "\n");
	// The first call yields an entry whose name is fetched; the second fails and ends the
	// plug-in's loop, so no third call follows.
	EXPECT_TRUE(nth.has("vfs readdir 2"));
	EXPECT_TRUE(nth.has("vfs dirent_get_name 1"));

	auto refused = run("vfs refuse\ncontent " + content.string() + "\n");
	// Without the interface the plug-in makes no file calls, so not even zero counts are listed.
	EXPECT_TRUE(refused.starting("vfs ").empty());
}

// The table itself, linked directly: mode bits and stat bits.
TEST(TesthostVfs, TableHonoursModeAndStatBits)
{
	namespace v = testhost_vfs;
	// Counts and planned failures belong to the whole process, so the exact count checked further
	// down needs a clean start.
	v::reset();
	retro_vfs_interface *t = v::table();
	auto dir = testhost_scratch_dir() / "table";
	std::filesystem::create_directories(dir);
	std::string file = (dir / "f.bin").string();

	auto h = t->open(file.c_str(), RETRO_VFS_FILE_ACCESS_WRITE, 0);
	ASSERT_NE(h, nullptr);
	EXPECT_EQ(t->write(h, "abcdef", 6), 6);
	EXPECT_EQ(t->close(h), 0);

	// WRITE with UPDATE_EXISTING keeps the contents.
	h = t->open(file.c_str(), RETRO_VFS_FILE_ACCESS_WRITE | RETRO_VFS_FILE_ACCESS_UPDATE_EXISTING, 0);
	ASSERT_NE(h, nullptr);
	EXPECT_EQ(t->size(h), 6);
	// Writing one byte at offset 2 must turn "abcdef" into "abZdef" and leave the rest alone.
	EXPECT_EQ(t->seek(h, 2, RETRO_VFS_SEEK_POSITION_START), 2);
	EXPECT_EQ(t->write(h, "Z", 1), 1);
	EXPECT_EQ(t->close(h), 0);

	h = t->open(file.c_str(), RETRO_VFS_FILE_ACCESS_READ, 0);
	ASSERT_NE(h, nullptr);
	// Zeroed and longer than the 6 bytes read, so the text ends in a null for the string
	// comparison.
	char buf[8] = {};
	EXPECT_EQ(t->read(h, buf, sizeof(buf)), 6);
	EXPECT_STREQ(buf, "abZdef");
	EXPECT_STREQ(t->get_path(h), file.c_str());
	EXPECT_EQ(t->close(h), 0);

	// READ_WRITE without UPDATE_EXISTING truncates.
	h = t->open(file.c_str(), RETRO_VFS_FILE_ACCESS_READ_WRITE, 0);
	ASSERT_NE(h, nullptr);
	EXPECT_EQ(t->size(h), 0);
	EXPECT_EQ(t->close(h), 0);

	int32_t size = -1;
	EXPECT_EQ(t->stat(file.c_str(), &size), RETRO_VFS_STAT_IS_VALID);
	// Zero because the READ_WRITE open above emptied the file; the initial -1 shows that stat
	// really wrote the value.
	EXPECT_EQ(size, 0);
	EXPECT_EQ(t->stat(dir.string().c_str(), nullptr), RETRO_VFS_STAT_IS_VALID | RETRO_VFS_STAT_IS_DIRECTORY);
	EXPECT_EQ(t->stat("/dev/null", nullptr), RETRO_VFS_STAT_IS_VALID | RETRO_VFS_STAT_IS_CHARACTER_SPECIAL);
	EXPECT_EQ(t->stat((dir / "missing").string().c_str(), nullptr), 0);
	EXPECT_EQ(t->open(dir.string().c_str(), RETRO_VFS_FILE_ACCESS_READ, 0), nullptr);

	std::string sub = (dir / "sub").string();
	// Clears any leftover folder, as the first mkdir must succeed; the second then returns -2 for
	// a folder that already exists.
	std::filesystem::remove(sub);
	EXPECT_EQ(t->mkdir(sub.c_str()), 0);
	EXPECT_EQ(t->mkdir(sub.c_str()), -2);

	// Four opens of the file and the refused one of the folder: a failed open counts as well.
	EXPECT_EQ(v::count(v::OPEN), 5u);
	EXPECT_FALSE(v::saw_path_without_slash());
	v::reset();
	v::fail(v::STAT, 2);   // the second call since the reset
	// The calls before and after the planned one succeed, so the failure strikes once and does not
	// linger.
	EXPECT_NE(t->stat(file.c_str(), nullptr), 0);
	EXPECT_EQ(t->stat(file.c_str(), nullptr), 0);
	EXPECT_NE(t->stat(file.c_str(), nullptr), 0);
	v::reset();
	EXPECT_EQ(v::count(v::OPEN), 0u);

	// a disc that fills: every write from the second on fails, leaving the
	// reason asked for; a failure without one leaves errno as it was
	v::fail_from_on(v::WRITE, 2, ENOSPC);
	h = t->open(file.c_str(), RETRO_VFS_FILE_ACCESS_WRITE, 0);
	ASSERT_NE(h, nullptr);
	EXPECT_EQ(t->write(h, "ab", 2), 2);
	// Two rounds show that this kind of failure lasts, unlike the single one above.
	for (int i = 0; i < 2; i++)
	{
		// Cleared each round, so the ENOSPC found afterwards must come from this very write.
		errno = 0;
		EXPECT_EQ(t->write(h, "cd", 2), -1);
		EXPECT_EQ(errno, ENOSPC);
	}
	EXPECT_EQ(t->close(h), 0);
	v::reset();
	// With no number given, the first open after the reset fails.
	v::fail(v::OPEN);
	errno = 0;
	EXPECT_EQ(t->open(file.c_str(), RETRO_VFS_FILE_ACCESS_READ, 0), nullptr);
	EXPECT_EQ(errno, 0);
	// Leaves no planned failure behind for a later test in this process.
	v::reset();
}

} // namespace
