// What a game is called and what its discs are: the saves' name ends at the
// extension, and a list's is the list's; the last build's name is its first
// dot's; a disc's identity is read once a path, and one that could not be
// read whole has none until it is.
#include "host/plugin/game_identity.h"
#include "host/plugin/state_disc.h"

#include "devices/imagedev/cdromimg.h"
#include "emu/media/scripted_host_files.h"
#include "emu/state/save_machine_fixture.h"
#include "util/disc/disc_identity.h"
#include "util/disc/chdcd_test_images.h"

#include "saves_scratch.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

TEST(GameIdentity, TheSavesNameEndsAtTheExtensionAndAListIsNamedAfterItself)
{
	struct name_case
	{
		const char *content;     // empty: none loaded
		const char *first_disc;
		const char *started;
		const char *name;
		const char *last_build;
	};
	const name_case cases[] = {
		{ "/cdi/Mr. Bean.cue", "", "/cdi/Mr. Bean.cue", "Mr. Bean", "Mr" },
		{ "/cdi/Mr. Sketch.cue", "", "/cdi/Mr. Sketch.cue", "Mr. Sketch", "Mr" },
		{ "/cdi/Game.v2.chd", "", "/cdi/Game.v2.chd", "Game.v2", "Game" },
		{ "/lists/Two.m3u", "/lists/discs/Disc 1.cue", "/lists/discs/Disc 2.cue", "Two", "Disc 1" },
		{ "/lists/One.m3u", "/lists/discs/Disc 1.cue", "/lists/discs/Disc 1.cue", "One", "Disc 1" },
		{ "C:\\cdi\\Mr. Bean.iso", "", "C:\\cdi\\Mr. Bean.iso", "Mr. Bean", "" },
		{ "/cdi/.hidden.nrg", "", "/cdi/.hidden.nrg", ".hidden", "" },
		// no folder of the name's own: ".", ".." are there already
		{ "/cdi/..cue", "", "/cdi/..cue", "..cue", "" },
		{ "/cdi/...iso", "", "/cdi/...iso", "...iso", "" },
		{ "", "", "....chd", "...", "....chd" },
		{ "", "", "/cdi/Started. Here.chd", "Started. Here", "Started" },
		{ "", "", "Plain.cue", "Plain", "Plain" },
	};
	for (const name_case &c : cases)
	{
		SCOPED_TRACE(c.started);
		game_identity::set_content(c.content, c.first_disc);
		EXPECT_EQ(game_identity::saves_name(c.started), c.name);
		EXPECT_EQ(game_identity::last_build_saves_name(c.started), c.last_build);
	}
	game_identity::clear();
	EXPECT_EQ(game_identity::file_stem("/a/b.c/d"), "d");
	EXPECT_EQ(game_identity::file_stem("/a/archive.tar.chd"), "archive.tar");
}

TEST(GameIdentity, ThePathHashOfTheLastBuildReadsBackslashesAsSlashes)
{
	EXPECT_EQ(game_identity::path_hash(""), 0xcbf29ce484222325ull);
	EXPECT_EQ(game_identity::path_hash("a"), 0xaf63dc4c8601ec8cull);
	EXPECT_EQ(game_identity::path_hash("/d/a\\b.chd"), game_identity::path_hash("/d/a/b.chd"));
	EXPECT_NE(game_identity::path_hash("/d/a.chd"), game_identity::path_hash("/d/b.chd"));
}

// the identity caches live beside the saves' names
class CarryOver : public saves_scratch
{
};

// A disc is read once a path while the content stays: the file gone, the
// identity is still known; a new content reads again.
TEST_F(CarryOver, ADiscsIdentityIsReadOncePerContent)
{
	const std::string disc = write("disc.iso", cdtest::frames(5, 40, 2048));
	std::string why;
	const std::uint64_t identity = util::disc_identity_of_image(disc, why);
	ASSERT_NE(identity, 0u) << why;
	game_identity::set_content(disc, "");
	EXPECT_EQ(game_identity::image_identity(disc), identity);
	fs::remove(disc);
	EXPECT_EQ(game_identity::image_identity(disc), identity);
	game_identity::set_content(disc, "");
	EXPECT_EQ(game_identity::image_identity(disc), 0u);
	EXPECT_TRUE(logged_part(RETRO_LOG_WARN, "Disc " + disc + " cannot be read to know it: "));
	game_identity::clear();
}

// A disc whose read failed is no other disc: it has no identity, the log
// names it and why, and the next ask reads it again and keeps it.
TEST_F(CarryOver, ADiscThatCouldNotBeReadWholeIsReadAgain)
{
	scripted_host_files files;
	const std::string disc = write("disc.iso", cdtest::frames(5, 40, 2048));
	std::string why;
	const std::uint64_t identity = util::disc_identity_of_image(disc, why);
	ASSERT_NE(identity, 0u) << why;
	game_identity::set_content(disc, "");
	for (int asked = 0; asked < 2; asked++)
	{
		testhost_vfs::reset();
		testhost_vfs::fail(testhost_vfs::READ, 3);
		const util::disc_identity_read failed = game_identity::read_image(disc);
		EXPECT_EQ(failed.identity, 0u);
		EXPECT_TRUE(failed.unread);
		// what could be read of it: its table of contents
		EXPECT_NE(failed.toc, 0u);
		EXPECT_NE(failed.why.find("cannot be read"), std::string::npos) << failed.why;
		EXPECT_TRUE(logged_part(RETRO_LOG_WARN, "Disc " + disc + " cannot be read to know it: " + failed.why)) << failed.why;
		host.take_log();
	}
	testhost_vfs::reset();
	const util::disc_identity_read whole = game_identity::read_image(disc);
	EXPECT_EQ(whole.identity, identity);
	EXPECT_NE(whole.toc, identity);
	EXPECT_FALSE(whole.unread);
	EXPECT_TRUE(whole.why.empty());
	// kept: no read fails it now
	testhost_vfs::fail(testhost_vfs::READ);
	EXPECT_EQ(game_identity::image_identity(disc), identity);
	testhost_vfs::reset();

	// not there, or no disc: none, and nothing to read again
	write("junk.chd", std::string("no CHD at all"));
	for (const std::string &none : { (dir / "gone.iso").string(), (dir / "junk.chd").string() })
	{
		const util::disc_identity_read read = game_identity::read_image(none);
		EXPECT_EQ(read.identity, 0u) << none;
		EXPECT_FALSE(read.unread) << none;
		EXPECT_FALSE(read.why.empty()) << none;
	}
	game_identity::clear();
}

// The game tells every disc of its content, in the list's order, each read
// once a content: a save reads none again. A disc not there is left out; one
// whose read fails is told by its table of contents alone, or left out
// where even that could not be read, and a decision reads it again.
TEST_F(CarryOver, TheGameTellsEveryDiscOfItsContentEachReadOnce)
{
	scripted_host_files files;
	const std::string a = write("l/a.iso", cdtest::frames(1, 20, 2048)), b = write("l/b.iso", cdtest::frames(2, 24, 2048));
	const std::string c = write("l/c.iso", cdtest::frames(3, 28, 2048)), gone = path("l/gone.iso"), list = path("l/L.m3u");
	const std::vector<std::string> content = { a, b, gone, c };
	auto held = [] (const std::string &disc) {
		const util::disc_identity_read r = util::read_disc_identity_of_image(disc);
		return media_host::held{ r.identity, r.toc };
	};
	const media_host::held of_b = held(b);
	const std::vector<media_host::held> whole = { held(a), of_b, held(c) };
	game_identity::set_content(list, a, content);
	testhost_vfs::reset();
	EXPECT_EQ(game_identity::game(nullptr).discs, whole);
	const std::vector<unsigned> reads_of_b = reads_of(b);
	ASSERT_FALSE(reads_of_b.empty());
	const unsigned open_of_b = nth_open_of(b), reads = testhost_vfs::count(testhost_vfs::READ);
	for (int save = 0; save < 3; ++save)
		EXPECT_EQ(game_identity::game(nullptr).discs, whole);
	EXPECT_EQ(testhost_vfs::count(testhost_vfs::READ), reads);
	// a disc alone: the game's one disc
	game_identity::set_content(a, "", { a });
	EXPECT_EQ(game_identity::game(nullptr).discs, std::vector<media_host::held>{ held(a) });

	struct failed_case
	{
		const char *what;
		testhost_vfs::slot slot;
		unsigned nth;
		std::vector<media_host::held> saved;
	};
	const failed_case cases[] = {
		{ "a sector of it", testhost_vfs::READ, reads_of_b.front(), { held(a), { 0, of_b.toc }, held(c) } },
		{ "its file's open", testhost_vfs::OPEN, open_of_b, { held(a), held(c) } },
	};
	for (const failed_case &f : cases)
	{
		SCOPED_TRACE(f.what);
		game_identity::set_content(list, a, content);
		testhost_vfs::reset();
		testhost_vfs::fail(f.slot, f.nth, EACCES);
		EXPECT_EQ(game_identity::game(nullptr).discs, f.saved);
		// saves read it no more, nor fail the same way
		testhost_vfs::reset();
		EXPECT_EQ(game_identity::game(nullptr).discs, f.saved);
		EXPECT_EQ(testhost_vfs::count(testhost_vfs::READ), 0u);
		// a decision reads it again; the next save tells it whole
		game_identity::game_read_again(nullptr);
		EXPECT_EQ(reads_of(b).size(), reads_of_b.size());
		EXPECT_EQ(game_identity::game(nullptr).discs, whole);
		testhost_vfs::reset();
		game_identity::game_read_again(nullptr);
		EXPECT_EQ(testhost_vfs::count(testhost_vfs::READ), 0u);
	}
	game_identity::clear();
}

void identity_drive_machine(machine_config &config, device_t &)
{
	config.device_add("cdrom", CDROM, 0);
}

// The disc in the drive is known through the drive's own open disc.
class MountedIdentity : public CarryOver
{
protected:
	std::unique_ptr<savetest::machine_rig> rig;
	cdrom_image_device *cd = nullptr;

	void SetUp() override
	{
		CarryOver::SetUp();
		rig = std::make_unique<savetest::machine_rig>(identity_drive_machine, 0);
		ASSERT_TRUE(rig->start());
		cd = &rig->device<cdrom_image_device>("cdrom");
	}
	void TearDown() override
	{
		game_identity::clear();
		rig.reset();
		CarryOver::TearDown();
	}
};

// A failed read of the mounted disc leaves it without an identity, known
// by its table of contents alone, for as long as it is mounted: asked again
// (a save every frame), it is not read again and the log says it once. A
// new mount or a new content reads it again.
TEST_F(MountedIdentity, ADiscInTheDriveThatCouldNotBeReadWholeIsReadAgainAtTheNextMount)
{
	scripted_host_files files;
	const std::string disc = write("disc.iso", cdtest::frames(5, 40, 2048));
	std::string why;
	const std::uint64_t identity = util::disc_identity_of_image(disc, why);
	ASSERT_NE(identity, 0u) << why;
	game_identity::set_content(disc, "");
	EXPECT_EQ(game_identity::read_mounted(*cd).identity, 0u);
	EXPECT_FALSE(game_identity::read_mounted(*cd).unread);
	ASSERT_EQ(cd->load(disc), image_load_result::OK) << cd->error();

	testhost_vfs::reset();
	testhost_vfs::fail(testhost_vfs::READ, 2);
	const util::disc_identity_read failed = game_identity::read_mounted(*cd);
	EXPECT_EQ(failed.identity, 0u);
	EXPECT_TRUE(failed.unread);
	EXPECT_NE(failed.toc, 0u);
	const std::string warning = "Disc " + disc + " in the drive cannot be read to know it: " + failed.why;
	EXPECT_TRUE(logged_part(RETRO_LOG_WARN, warning)) << failed.why;
	const unsigned reads = testhost_vfs::count(testhost_vfs::READ);
	for (int save = 0; save < 3; ++save)
	{
		const util::disc_identity_read again = game_identity::read_mounted(*cd);
		EXPECT_EQ(again.identity, 0u);
		EXPECT_EQ(again.toc, failed.toc);
		EXPECT_EQ(game_identity::mounted_identity(*cd), game_identity::path_hash(disc));
	}
	EXPECT_EQ(testhost_vfs::count(testhost_vfs::READ), reads);
	int warnings = 0;
	for (const auto &line : host.logs)
		warnings += line.second.find(warning) != std::string::npos;
	EXPECT_EQ(warnings, 1);

	// mounted again, it is read again, and kept once read whole
	game_identity::forget_mount();
	testhost_vfs::reset();
	EXPECT_EQ(game_identity::read_mounted(*cd).identity, identity);
	testhost_vfs::fail(testhost_vfs::READ);
	EXPECT_EQ(game_identity::read_mounted(*cd).identity, identity);
	EXPECT_EQ(game_identity::mounted_identity(*cd), identity);
	// a new content reads it again
	game_identity::set_content(disc, "");
	EXPECT_EQ(game_identity::read_mounted(*cd).identity, 0u);
	testhost_vfs::reset();

	// a swap to another disc whose read fails: neither the disc before nor
	// another, and mounted again it is the new disc's
	const std::string other = write("other.iso", cdtest::frames(6, 40, 2048));
	const std::uint64_t other_identity = util::disc_identity_of_image(other, why);
	ASSERT_NE(other_identity, 0u) << why;
	ASSERT_EQ(cd->load(other), image_load_result::OK) << cd->error();
	game_identity::forget_mount();
	testhost_vfs::reset();
	testhost_vfs::fail(testhost_vfs::READ, 1);
	const util::disc_identity_read swapped = game_identity::read_mounted(*cd);
	EXPECT_EQ(swapped.identity, 0u);
	EXPECT_TRUE(swapped.unread);
	testhost_vfs::reset();
	game_identity::forget_mount();
	EXPECT_EQ(game_identity::read_mounted(*cd).identity, other_identity);
	cd->unload();
	EXPECT_EQ(game_identity::mounted_identity(*cd), 0u);
}

// The game's disc in the drive that fails at every read: the saves record
// it by its table of contents, read once (a save reads no disc), and the
// session's own states, which record what it records now, are its own with
// no read. A decision over another state reads it again, in vain while it
// fails; once the reads go through, the next decision knows the game, the
// next save records what it holds, and the earlier record still finds its
// disc where it lay.
TEST_F(MountedIdentity, ADecisionReadsAFailedReadOfTheGameAgainAndASaveNever)
{
	scripted_host_files files;
	const std::string disc = write("game.iso", cdtest::frames(7, 40, 2048));
	const util::disc_identity_read known = util::read_disc_identity_of_image(disc);
	ASSERT_NE(known.identity, 0u);
	game_identity::set_content(disc, "");
	state_disc::set_content(disc);
	ASSERT_EQ(cd->load(disc), image_load_result::OK) << cd->error();
	using kind = state_disc::where::kind;

	testhost_vfs::fail(testhost_vfs::READ);
	const media_host::owner own = state_disc::record_of(*cd);
	EXPECT_EQ(own.game.identity, 0u);
	EXPECT_EQ(own.game.toc, known.toc);
	EXPECT_EQ(own.disc.identity, 0u);
	EXPECT_EQ(own.disc.lay, disc);
	const unsigned reads = testhost_vfs::count(testhost_vfs::READ);
	for (int frame = 0; frame < 60; ++frame)
	{
		EXPECT_EQ(state_disc::record_of(*cd).game.toc, own.game.toc);
		EXPECT_EQ(state_disc::find(own, cd, { disc }, 0).is, kind::MOUNTED);
		EXPECT_TRUE(state_disc::in_drive(cd, own.disc, { disc }));
	}
	EXPECT_EQ(testhost_vfs::count(testhost_vfs::READ), reads);

	media_host::owner before{ { known.identity, known.toc, "game.iso" }, {} };
	before.disc = { known.identity, false, "game.iso", "game.iso" };
	before.disc.toc = known.toc;
	const state_disc::where unread = state_disc::find(before, cd, { disc }, 0);
	EXPECT_EQ(unread.is, kind::NOWHERE);
	EXPECT_TRUE(unread.unread);
	EXPECT_EQ(unread.refused.why, "its disc game.iso cannot be read now");
	EXPECT_GT(testhost_vfs::count(testhost_vfs::READ), reads);

	testhost_vfs::reset();
	EXPECT_EQ(state_disc::find(before, cd, { disc }, 0).is, kind::MOUNTED);
	const media_host::owner now = state_disc::record_of(*cd);
	EXPECT_EQ(now.game.identity, known.identity);
	EXPECT_EQ(now.disc.identity, known.identity);
	EXPECT_EQ(state_disc::find(own, cd, { disc }, 0).is, kind::MOUNTED);
	EXPECT_TRUE(state_disc::in_drive(cd, own.disc, { disc }));
	// kept: no read fails it now
	testhost_vfs::fail(testhost_vfs::READ);
	EXPECT_EQ(state_disc::find(before, cd, { disc }, 0).is, kind::MOUNTED);
	testhost_vfs::reset();
	state_disc::set_content({});
}

} // namespace
