// The start-up message handler: channels map to host log levels, errors are
// also shown on screen, and nothing passes through to the handler below.
#include "host/plugin/retro_output.h"

#include "host_fake_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

class below : public osd_output
{
public:
	void output_callback(osd_output_channel, pack const &) override { ++calls; }
	int calls = 0;
};

class RetroOutput : public ::testing::Test
{
protected:
	fake_host host;
	void SetUp() override
	{
		restore_load_time_state();
		host.give_log();
		host.attach();
		log_cb = fake_host::log;
	}
	void TearDown() override { restore_load_time_state(); }
};

TEST_F(RetroOutput, ChannelsReachTheHostAtTheirLevels)
{
	below under;
	retro_output out;
	osd_output::push(&under);
	osd_output::push(&out);
	struct { osd_output_channel channel; int level; } const cases[] = {
		{ OSD_OUTPUT_CHANNEL_ERROR, RETRO_LOG_ERROR }, { OSD_OUTPUT_CHANNEL_WARNING, RETRO_LOG_WARN },
		{ OSD_OUTPUT_CHANNEL_INFO, RETRO_LOG_INFO }, { OSD_OUTPUT_CHANNEL_DEBUG, RETRO_LOG_DEBUG },
		{ OSD_OUTPUT_CHANNEL_VERBOSE, RETRO_LOG_DEBUG }, { OSD_OUTPUT_CHANNEL_LOG, RETRO_LOG_INFO },
	};
	for (auto const &c : cases)
	{
		host.logs.clear();
		out.output_callback(c.channel, util::detail::make_format_argument_pack<std::ostream>("msg %d\n", int(c.channel)));
		ASSERT_EQ(host.logs.size(), 1u);
		EXPECT_EQ(host.logs[0].first, c.level) << c.channel;
		EXPECT_EQ(host.logs[0].second, "msg " + std::to_string(int(c.channel)) + "\n");
	}
	// only the error goes to the screen, for 300 frames, once the start
	// that said it has ended
	EXPECT_TRUE(host.messages.empty());
	host_notes::frame();
	ASSERT_EQ(host.messages.size(), 1u);
	EXPECT_EQ(host.messages[0], (std::pair<std::string, unsigned>("msg 0", 300)));

	host.logs.clear();
	osd_printf_info("%s\n", "100% done");
	osd_printf_verbose("verbose\n");
	EXPECT_TRUE(host.logged(RETRO_LOG_INFO, "100% done\n"));
	EXPECT_TRUE(host.logged(RETRO_LOG_DEBUG, "verbose\n"));
	EXPECT_EQ(under.calls, 0);

	osd_output::pop(&out);
	host.logs.clear();
	osd_printf_info("after\n");
	EXPECT_TRUE(host.logs.empty());
	EXPECT_EQ(under.calls, 1);
	osd_output::pop(&under);
}

TEST_F(RetroOutput, WithoutALogErrorsStillReachTheScreen)
{
	log_cb = nullptr;
	retro_output out;
	osd_output::push(&out);
	osd_printf_error("Unknown system '%s'\n", "nosuch");
	osd_printf_warning("quiet\n");
	osd_output::pop(&out);
	host_notes::flush();
	EXPECT_TRUE(host.logs.empty());
	ASSERT_EQ(host.messages.size(), 1u);
	EXPECT_EQ(host.messages[0].first, "Unknown system 'nosuch'");
}

// A host cuts a message at its window's edge: a line with a screen form of
// its own (file names where the log has whole paths) shows that form, and
// the log keeps the line; the next line shows itself again.
TEST_F(RetroOutput, ALineWithAScreenFormShowsThatForm)
{
	retro_output out;
	osd_output::push(&out);
	osd_printf_error_shown("State file auto.sta refused: it is damaged\n", "State file %s refused: it is damaged\n",
			"/home/user/.config/host/saves/kiro_cdi/states/cdimono1/auto.sta");
	osd_printf_error("Unknown system '%s'\n", "nosuch");
	osd_output::pop(&out);
	EXPECT_EQ(host.logs, (std::vector<std::pair<int, std::string>>{
			{ RETRO_LOG_ERROR, "State file /home/user/.config/host/saves/kiro_cdi/states/cdimono1/auto.sta refused: it is damaged\n" },
			{ RETRO_LOG_ERROR, "Unknown system 'nosuch'\n" } }));
	for (unsigned frame = 0; frame <= host_notes::FRAMES; ++frame)
		host_notes::frame();
	ASSERT_EQ(host.messages.size(), 2u);
	EXPECT_EQ(host.messages[0], (std::pair<std::string, unsigned>("State file auto.sta refused: it is damaged", 300)));
	EXPECT_EQ(host.messages[1].first, "Unknown system 'nosuch'");
}

// An event the machine's pop-up shows is shown once: a start's handler
// leaves it to the pop-up; the unload's, whose machine shows no more
// frames, shows its screen form. The log keeps the whole line either way.
TEST_F(RetroOutput, ALinePoppedUpIsShownOnce)
{
	for (bool const popups_seen : { true, false })
	{
		SCOPED_TRACE(popups_seen ? "a start" : "the unload");
		host.logs.clear();
		host.messages.clear();
		retro_output out(popups_seen);
		osd_output::push(&out);
		osd_printf_error_popped("State file auto.sta cannot be opened for writing (Permission denied)",
				"State file %s cannot be opened for writing: %s\n", "/home/user/saves/auto.sta", "Permission denied");
		osd_output::pop(&out);
		host_notes::flush();
		EXPECT_EQ(host.logs, (std::vector<std::pair<int, std::string>>{
				{ RETRO_LOG_ERROR, "State file /home/user/saves/auto.sta cannot be opened for writing: Permission denied\n" } }));
		if (popups_seen)
			EXPECT_TRUE(host.messages.empty()) << host.messages[0].first;
		else
			EXPECT_EQ(host.messages, (std::vector<std::pair<std::string, unsigned>>{
					{ "State file auto.sta cannot be opened for writing (Permission denied)", 300 } }));
	}
}

// A start says the same line at each of its passes over the ini files: the
// log and the screen get it once, and the next start says it again.
TEST_F(RetroOutput, ALineSaidAgainInOneStartIsSaidOnce)
{
	for (int start = 0; start < 2; ++start)
	{
		SCOPED_TRACE(start);
		host.logs.clear();
		host.messages.clear();
		{
			retro_output out;
			osd_output::push(&out);
			for (int pass = 0; pass < 3; ++pass)
			{
				osd_printf_error_shown("cdimono1.ini could not be read (Is a directory)", "cdimono1.ini in %s could not be read (Is a directory)\n",
						"/home/u/ini");
				osd_printf_warning("cdi200.rom WRONG CHECKSUMS\n");
				osd_printf_info("Parsing cdimono1.ini\n");
			}
			osd_output::pop(&out);
		}
		host_notes::flush();
		EXPECT_EQ(host.logs, (std::vector<std::pair<int, std::string>>{
				{ RETRO_LOG_ERROR, "cdimono1.ini in /home/u/ini could not be read (Is a directory)\n" },
				{ RETRO_LOG_WARN, "cdi200.rom WRONG CHECKSUMS\n" },
				{ RETRO_LOG_INFO, "Parsing cdimono1.ini\n" },
				{ RETRO_LOG_INFO, "Parsing cdimono1.ini\n" },
				{ RETRO_LOG_INFO, "Parsing cdimono1.ini\n" } }));
		EXPECT_EQ(host.messages, (std::vector<std::pair<std::string, unsigned>>{ { "cdimono1.ini could not be read (Is a directory)", 300 } }));
		// the next start comes after the line had its time
		for (unsigned frame = 0; frame < host_notes::FRAMES; ++frame)
			host_notes::frame();
	}
}

class HostNotes : public RetroOutput
{
protected:
	static void frames(unsigned count)
	{
		for (unsigned i = 0; i < count; ++i)
			host_notes::frame();
	}
	std::vector<std::string> shown() const
	{
		std::vector<std::string> texts;
		for (auto const &[text, frames] : host.messages)
			texts.push_back(text + " " + std::to_string(frames));
		return texts;
	}
};

// A host replaces the message it shows with the next one at once: each line
// waits until the one on screen had its 300 frames, and a line on screen or
// waiting already is not queued again.
TEST_F(HostNotes, EachLineIsShownInTurnAndOnce)
{
	host_notes::add("first");
	EXPECT_EQ(shown(), (std::vector<std::string>{ "first 300" })) << "a free screen shows a line at once";
	host_notes::add("second");
	host_notes::add("first");
	host_notes::add("second");
	EXPECT_EQ(host_notes::waiting(), 1u);
	frames(host_notes::FRAMES);
	EXPECT_EQ(shown().size(), 1u) << "the first is up for its 300 frames";
	frames(1);
	EXPECT_EQ(shown(), (std::vector<std::string>{ "first 300", "second 300" }));
	frames(host_notes::FRAMES);
	// its time over, a line is shown again when it is said again
	host_notes::add("second");
	host_notes::add("");
	EXPECT_EQ(shown(), (std::vector<std::string>{ "first 300", "second 300", "second 300" }));
	EXPECT_EQ(host_notes::waiting(), 0u);
}

// An answer to what the user did goes out at that call in place of a line
// that has been up long enough to be read, or as soon as that one has,
// ahead of what waits; answers keep the order of their calls, and one on
// screen is sent again for the call it answers.
TEST_F(HostNotes, AnAnswerGoesOutAtOnceAheadOfWhatWaits)
{
	host_notes::add("start note");
	host_notes::add("later note");
	frames(2);
	host_notes::answer("refused A");
	host_notes::answer("refused B");
	host_notes::answer("refused A");
	EXPECT_EQ(shown(), (std::vector<std::string>{ "start note 300" })) << "up two frames: not read yet";
	EXPECT_EQ(host_notes::waiting(), 3u);
	frames(host_notes::READ_FRAMES - 2);
	EXPECT_EQ(shown().size(), 1u);
	frames(1);
	EXPECT_EQ(shown(), (std::vector<std::string>{ "start note 300", "refused A 300" }));
	frames(host_notes::READ_FRAMES);
	EXPECT_EQ(shown(), (std::vector<std::string>{ "start note 300", "refused A 300", "refused B 300" }));
	// read: the next answer replaces it at once, and the same one again too
	frames(host_notes::READ_FRAMES);
	host_notes::answer("refused C");
	host_notes::answer("refused C");
	EXPECT_EQ(shown(), (std::vector<std::string>{ "start note 300", "refused A 300", "refused B 300", "refused C 300", "refused C 300" }));
	// what waited comes after its full time
	frames(host_notes::FRAMES);
	EXPECT_EQ(shown().size(), 5u);
	frames(1);
	EXPECT_EQ(shown().back(), "later note 300");
	EXPECT_EQ(host_notes::waiting(), 0u);
	// a free screen shows it at once
	frames(host_notes::FRAMES + 1);
	host_notes::answer("refused D");
	EXPECT_EQ(shown().back(), "refused D 300");
	host_notes::answer("");
	EXPECT_EQ(shown().back(), "refused D 300");
}

// What a start or an unload says waits for its end: the next run call shows
// the first line, or, where no frame follows, one line holds them all, cut
// back where they do not fit: at a start that stopped, what stopped it first.
TEST_F(HostNotes, WhatIsSaidWhileHeldGoesOutAtItsEnd)
{
	enum class end { FRAME, STOP, UNLOAD };
	struct { const char *what; end how; std::vector<std::string> said; std::vector<std::string> shown; } const cases[] = {
		{ "a start that runs", end::FRAME, { "Configuration file cdimono1.cfg could not be read", "Auto-save left out" },
			{ "Configuration file cdimono1.cfg could not be read 300" } },
		{ "a start that stops", end::STOP,
			{ "cdimono1.ini could not be read (Is a directory)", "Not found: cdi200.rom (the log names the folders searched)" },
			{ "Not found: cdi200.rom; cdimono1.ini could not be read (Is a directory) 300" } },
		{ "an unload", end::UNLOAD, { "Saves lost: NVRAM file mk48t08 could not be written (Input/output error)" },
			{ "Saves lost: NVRAM file mk48t08 could not be written (Input/output error) 300" } },
		{ "an unload whose writes failed", end::UNLOAD,
			{ "Saves lost: NVRAM file mk48t08 could not be written (Input/output error)", "Set-up lost: default.cfg",
				"Set-up lost: configuration file cdimono1.cfg could not be written (Input/output error)", "Set-up lost: cdimono1.cfg" },
			{ "Saves lost: NVRAM file mk48t08 could not be written (Input/output error); 3 more in the log 300" } },
		{ "an unload whose NVRAM and configuration files failed", end::UNLOAD,
			{ "Saves lost: NVRAM file mk48t08 could not be written (Input/output error)",
				"Set-up lost: default.cfg and cdimono1.cfg could not be written (Input/output error)" },
			{ "Saves lost: NVRAM file mk48t08 could not be written (Input/output error); 1 more in the log 300" } },
		{ "nothing said", end::STOP, {}, {} },
	};
	for (auto const &c : cases)
	{
		SCOPED_TRACE(c.what);
		host_notes::clear();
		host.messages.clear();
		{
			host_notes::hold speaking;
			for (std::string const &line : c.said)
				host_notes::add(line);
			EXPECT_TRUE(host.messages.empty());
		}
		if (c.how == end::FRAME)
			host_notes::frame();
		else
			host_notes::flush(c.how == end::STOP);
		EXPECT_EQ(shown(), c.shown);
		for (auto const &[text, frames] : host.messages)
			EXPECT_LE(text.size(), HOST_MESSAGE_ROOM);
	}
}

// The unload's line goes out at its end; the plug-in's end that follows
// sends only what is new, and nothing where nothing is: the host gets each
// failure once. Before, it sent the unload's line again in front.
TEST_F(HostNotes, ThePluginsEndDoesNotSendTheUnloadsLineAgain)
{
	const std::string unload = "Auto-save left out: this session does not save over auto.sta";
	for (const bool end_says : { false, true })
	{
		SCOPED_TRACE(end_says ? "the end says something new" : "the end says nothing");
		host_notes::clear();
		host.messages.clear();
		{
			host_notes::hold speaking;
			host_notes::add(unload);
		}
		host_notes::flush();
		{
			host_notes::hold speaking;
			host_notes::add(unload);
			if (end_says)
				host_notes::add("Settings not written to cdimono1.ini");
		}
		host_notes::flush();
		std::vector<std::string> expected{ unload + " 300" };
		if (end_says)
			expected.push_back("Settings not written to cdimono1.ini 300");
		EXPECT_EQ(shown(), expected);
	}
}

// Whatever a line holds, the host's screen gets one line that it shows
// whole, its words as they were: a slash is no sign of a folder. A cut
// keeps the names of the files, and what marks a cut is plain ASCII, which
// every host's font has.
TEST(HostScreenText, OneLineWithoutFoldersThatFits)
{
	// filled in place and read through views: g++ warns falsely of array
	// bounds on a table of strings and on strings joined with "+"
	// a word too long (a file's name) keeps its start and its end
	const std::string long_name(120, 'x');
	std::string long_shown(65, 'x'), accents(103, 'a'), accents_shown(65, 'a');
	long_shown.append("...").append(32, 'x');
	accents_shown.append("...").append(24, 'a');
	for (std::size_t i = 95; i < accents.size(); i += 2)
	{
		accents[i] = '\xc3';
		accents[i + 1] = '\xa9';
		accents_shown.append("\xc3\xa9");
	}
	struct { const char *what; std::string_view text, shown; } const cases[] = {
		{ "short", "Not found: cdi200.rom\n", "Not found: cdi200.rom" },
		{ "a disc of a set", "Disc 1/2.", "Disc 1/2." },
		{ "a date", "Saved 27/12/2026", "Saved 27/12/2026" },
		{ "a ratio", "Aspect 4/3.", "Aspect 4/3." },
		{ "either word", "Kept and/or. (Input/output error)", "Kept and/or. (Input/output error)" },
		{ "over lines", "Disc 1/2. inserted on 27/12/2026\n4/3 of it read", "Disc 1/2. inserted on 27/12/2026; 4/3 of it read" },
		{ "lines", "State loaded.\nNVRAM file x differs\nit stays", "State loaded. NVRAM file x differs; it stays" },
		{ "too long", "State file auto.sta refused: it was saved with the disc demo.cue, which this content does not hold; "
			"it is kept as auto.refused.sta",
			"State file auto.sta refused: it was saved with the disc demo.cue...; it is kept as auto.refused.sta" },
		{ "one long word", long_name, long_shown },
		{ "a character cut", accents, accents_shown },
		{ "a damaged file's bytes", "Warning: invalid line in INI: \x12\x01x\x7f\x0b\x0cy", "Warning: invalid line in INI: ??x???y" },
		// a cut keeps the names of the files: the clause between goes
		{ "a second copy kept", "cdimono1.ini is damaged: what cannot be read is not used; the exit keeps it as cdimono1.damaged-2.ini",
			"cdimono1.ini is damaged; the exit keeps it as cdimono1.damaged-2.ini" },
		{ "a name shortened elsewhere", "Not found: zx405037p__cdi_ser\xe2\x80\xa6trom.7201 and 1 more", "Not found: zx405037p__cdi_ser...trom.7201 and 1 more" },
	};
	for (auto const &c : cases)
	{
		SCOPED_TRACE(c.what);
		const std::string shown = host_screen_text(c.text);
		EXPECT_EQ(shown, c.shown);
		EXPECT_LE(shown.size(), HOST_MESSAGE_ROOM);
	}
}

// Notes that do not fit one line keep what each is about: a later note's
// reason goes first, but not the system's reason ("(No space left on
// device)"), which several notes that share it say once; a name is never
// cut at the brackets in it (a dump's "(Europe) (Track 01)"), a note is cut
// only where its files keep their names, and what still finds no room is
// counted.
TEST(HostScreenLine, NotesThatDoNotFitKeepWhatEachIsAbout)
{
	struct { const char *what; std::vector<std::string> notes; std::string line; } const cases[] = {
		{ "all fit", { "State loaded.", "NVRAM file x differs", "it stays" }, "State loaded. NVRAM file x differs; it stays" },
		{ "a reason left out", { "Auto-save left out: this session does not save over auto.sta",
			"Settings not written to cdimono1.ini: \"Read configuration\" was off when the session started" },
			"Auto-save left out: this session does not save over auto.sta; Settings not written to cdimono1.ini" },
		{ "brackets in a name", { "Not found: Castle Quest - The Lost Kingdom (Europe) (En,Fr,De) (Track 01).bin (the log names the folders searched)",
			"cdimono1.ini could not be read (Is a directory)" },
			"Not found: Castle Quest - The Lost Kingdom (Europe) (En,Fr,De) (Track 01).bin; 1 more in the log" },
		// a note is cut where its file keeps its name, or left to the log;
		// the system's reason stays where it fits
		{ "a full disc at the quit", { "State file auto.sta could not be written (No space left on device): it keeps what it held",
			"Saves lost: NVRAM file mk48t08 could not be written (No space left on device)",
			"Set-up lost: default.cfg and cdimono1.cfg could not be written (No space left on device)",
			"Settings not written to cdimono1.ini (No space left on device)" },
			"State file auto.sta could not be written (No space left on device); 3 more in the log" },
		{ "a read-only folder's files", { "Set-up lost: default.cfg (Read-only file system)", "Settings not written to cdimono1.ini (Read-only file system)" },
			"Read-only file system: Set-up lost: default.cfg; Settings not written to cdimono1.ini" },
		{ "a reason left out where none of the line fits with it", {
			"State file auto.sta cannot be opened for writing (its folder is a link to one that is not there)",
			"Settings not written to cdimono1.ini: \"Read configuration\" was off when the session started" },
			"State file auto.sta cannot be opened for writing; Settings not written to cdimono1.ini" },
		{ "no room for a later note's name", { "Auto-save left out: this session does not save over auto.sta",
			"State file auto.sta cannot be opened for writing", "Saves lost: NVRAM file mk48t08 could not be written (No space left on device)" },
			"Auto-save left out; State file auto.sta cannot be opened for writing; 1 more in the log" },
		{ "a later note's reason", { "Auto-save left out: this session does not save over auto.sta",
			"State file auto.sta cannot be opened for writing (Permission denied)", "Saves lost: NVRAM file mk48t08 could not be written (No space left on device)" },
			"Auto-save left out; State file auto.sta cannot be opened... (Permission denied); 1 more in the log" },
		{ "a later note with its name at its end", { "Not found: cdi200.rom",
			"cdimono1.ini is damaged: what cannot be read is not used; the exit keeps it as cdimono1.damaged-2.ini" },
			"Not found: cdi200.rom; cdimono1.ini is damaged; the exit keeps it as cdimono1.damaged-2.ini" },
		{ "no room for the copy's name", { "State file auto.sta could not be written (No space left on device): it keeps what it held",
			"cdimono1.ini is damaged: what cannot be read is not used; the exit keeps it as cdimono1.damaged-2.ini" },
			"State file auto.sta could not be written (No space left on device); cdimono1.ini is damaged" },
		{ "a long name's middle", { "Not found: Castle_Quest_The_Lost_Kingdom_(Europe)_(En,Fr,De)_(Track_01).bin", "Not found: cdi200.rom",
			"Not found: vmpega.rom" },
			"Not found: Castle_Quest_The_Lost_Kingd...Track_01).bin; Not found: cdi200.rom; Not found: vmpega.rom" },
	};
	for (auto const &c : cases)
	{
		SCOPED_TRACE(c.what);
		const std::string line = host_screen_line(c.notes);
		EXPECT_EQ(line, c.line);
		EXPECT_LE(line.size(), HOST_MESSAGE_ROOM);
		EXPECT_TRUE(std::all_of(line.begin(), line.end(), [] (char b) { return std::uint8_t(b) >= 0x20 && std::uint8_t(b) < 0x7f; })) << line;
	}
}

// Whatever words a line is made of (names, stops, brackets, bytes of a
// damaged file), and whatever a file's line names, the host's screen gets a
// line that fits, in plain marks.
TEST(HostScreenLine, AnyTextFitsTheLine)
{
	const char *const words[] = { "cdimono1.ini", "NVRAM", "file", "mk48t08", "(No", "space)", "it", "is", "kept", "as", "a.b", "x.damaged-2.ini",
		"Castle_Quest_The_Lost_Kingdom_(Europe)_(Track_01).bin", ":", ";", ".", "(", ")", "\xe2\x80\xa6", "\xc3\xa9", "\x01", "", "file:", "A:",
		"a", "is:", "read;", "(No space left on device)", "(Is a directory):" };
	std::uint32_t seed = 12345;
	const auto next = [&seed] (std::uint32_t below) { seed = seed * 1103515245u + 12345u; return (seed >> 8) % below; };
	for (int n = 0; n < 3000; n++)
	{
		std::vector<std::string> notes(1 + next(4));
		for (std::string &note : notes)
			for (std::uint32_t w = next(40); w > 0; w--)
				note.append(words[next(std::size(words))]).append(next(5) ? " " : "");
		const std::string file = host_file_line(notes[0], notes.back(), ": " + notes[0]);
		std::vector<std::string> with_file = notes;
		with_file.insert(with_file.begin() + std::ptrdiff_t(next(std::uint32_t(notes.size()))), file);
		for (const std::string &line : { host_screen_line(notes), host_screen_text(notes[0]), file, host_screen_line(with_file) })
		{
			ASSERT_LE(line.size(), HOST_MESSAGE_ROOM) << ::testing::PrintToString(notes);
			ASSERT_EQ(line.find("\xe2\x80\xa6"), std::string::npos) << ::testing::PrintToString(notes);
		}
	}
}

// A line that names a file keeps its reason and loses the middle of the
// name, whatever the name holds; the reason is cut only where no name
// leaves it room.
TEST(HostFileLine, TheNameLosesItsMiddleAndTheReasonStays)
{
	const std::string apprentice = "The Apprentice - Marvin's Magical Adventure - Special Collector's Edition (Europe) (Disc 3).cue";
	const std::string longest = std::string(251, 'n') + ".cue";
	std::string accents;
	for (int i = 0; i < 60; i++)
		accents.append("\xc3\xa9");
	accents.append(".iso");
	struct { const char *what; std::string before, name, after, line; } const cases[] = {
		{ "a line that fits", "Unable to load disc: ", "disc1.cue", ": No such file or directory", "Unable to load disc: disc1.cue: No such file or directory" },
		{ "a long name with blanks", "Unable to load disc: ", "fifo " + apprentice, ": it is a FIFO",
			"Unable to load disc: fifo The Apprentice - Marvin's Magical Adv...Europe) (Disc 3).cue: it is a FIFO" },
		{ "the reason in front", "Not a file a disc can be read from (a folder): ", apprentice, "",
			"Not a file a disc can be read from (a folder): The Apprentice - Marvin's Magical ...pe) (Disc 3).cue" },
		{ "a reason that names the file again", "Unable to load disc: ", "good.cue", ": Error reading input file good.cue: Permission denied",
			"Unable to load disc: good.cue: Error reading input file: Permission denied" },
		{ "a name of 255 bytes", "Unable to load disc: ", longest, ": Too many levels of symbolic links",
			"Unable to load disc: " + std::string(28, 'n') + "..." + std::string(9, 'n') + ".cue: Too many levels of symbolic links" },
		{ "control characters", "Unable to load disc: ", "a\x01\tb\n\x7f.cue", ": it is\na FIFO", "Unable to load disc: a??b??.cue: it is?a FIFO" },
		{ "another file's long name in the reason", "Unable to insert disc: ", "x.cue", ": Unable to open file " + std::string(90, 't') + ".bin: Permission denied",
			"Unable to insert disc: x.cue: Unable to open file " + std::string(20, 't') + "..." + std::string(4, 't') + ".bin: Permission denied" },
		{ "a reason no name leaves room for", "Unable to load disc: ", apprentice, ": " + std::string(90, 'r'),
			"Unable to load disc: The Apprentice... 3).cue: " + std::string(34, 'r') + "..." + std::string(16, 'r') },
	};
	for (auto const &c : cases)
	{
		SCOPED_TRACE(c.what);
		const std::string line = host_file_line(c.before, c.name, c.after);
		EXPECT_EQ(line, c.line);
		EXPECT_LE(line.size(), HOST_MESSAGE_ROOM);
	}
	// a name of two-byte characters loses whole characters
	const std::string line = host_file_line("Unable to load disc: ", accents, ": it is a FIFO");
	EXPECT_LE(line.size(), HOST_MESSAGE_ROOM);
	EXPECT_EQ(line.rfind("Unable to load disc: \xc3\xa9", 0), 0u) << line;
	EXPECT_EQ(line.substr(line.size() - 20), "\xc3\xa9.iso: it is a FIFO") << line;
	const std::size_t cut = line.find("...");
	ASSERT_NE(cut, std::string::npos) << line;
	EXPECT_EQ((cut - 21) % 2, 0u) << line;
	EXPECT_EQ((line.size() - 18 - cut - 3) % 2, 0u) << line;
}

// The lines of files refused one after another, joined where no frame
// showed them (the quit), lose more of their names and keep their
// reasons; what finds no room is counted, never cut into a name.
TEST(HostScreenLine, FilesLinesJoinedKeepTheirReasons)
{
	const std::string apprentice = "The Apprentice - Marvin's Magical Adventure - Special Collector's Edition (Europe) (Disc 3).cue";
	const std::vector<std::string> notes = {
		host_file_line("Unable to load disc: ", "fifo " + apprentice, ": it is a FIFO"),
		host_file_line("Unable to load disc: ", "loop.iso", ": Too many levels of symbolic links"),
		host_file_line("Unable to load disc: ", "dir " + apprentice, ": it is a folder"),
	};
	EXPECT_EQ(host_screen_line(notes), "Unable to load disc: fifo The Apprentice - Marvin'...) (Disc 3).cue: it is a FIFO; 2 more in the log");
	EXPECT_EQ(host_screen_line({ notes[0], notes[1] }),
			"Unable to load disc: fifo The Apprentice - Marvin'...) (Disc 3).cue: it is a FIFO; 1 more in the log");
	EXPECT_EQ(host_screen_line({ notes[1], "Auto-save left out" }),
			"Unable to load disc: loop.iso: Too many levels of symbolic links; Auto-save left out");
}

} // namespace
