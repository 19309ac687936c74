// The message stack and the core services of the host layer.
#include "host/services/osdcore.h"

#include "util/archive/archive_test_support.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Records what reaches it and, when asked, passes it on.
class recorder : public osd_output
{
public:
	explicit recorder(bool pass = false) : m_pass(pass) { }

	void output_callback(osd_output_channel channel, pack const &args) override
	{
		channels.push_back(channel);
		// The text is stored, not the pack, because args is only a reference to something the
		// sender owns.
		texts.push_back(util::string_format(args));
		if (m_pass)
			chain_output(channel, args);
	}

	std::vector<osd_output_channel> channels;
	std::vector<std::string> texts;

private:
	bool m_pass;
};

// Counts calls without formatting.
class counter : public osd_output
{
public:
	void output_callback(osd_output_channel, pack const &) override { ++calls; }
	int calls = 0;
};

TEST(OsdOutput, ChannelsReachTheTopHandler)
{
	recorder below;
	recorder top(true);
	// The handler pushed last gets a message first. As top passes on, below must end up with the
	// same list.
	osd_output::push(&below);
	osd_output::push(&top);
	osd_printf_error("e%d", 0);
	osd_printf_warning("w%s", "1");
	osd_printf_info("i");
	osd_printf_verbose("v%c", 'x');
	int const three = 3;
	osd_vprintf_debug(util::detail::make_format_argument_pack<std::ostream>("d%d", three));
	osd_output::pop(&top);
	osd_output::pop(&below);

	std::vector<osd_output_channel> const want = {
		OSD_OUTPUT_CHANNEL_ERROR, OSD_OUTPUT_CHANNEL_WARNING, OSD_OUTPUT_CHANNEL_INFO,
		OSD_OUTPUT_CHANNEL_VERBOSE, OSD_OUTPUT_CHANNEL_DEBUG };
	EXPECT_EQ(want, top.channels);
	EXPECT_EQ(want, below.channels); // passed on unchanged
	EXPECT_EQ((std::vector<std::string>{ "e0", "w1", "i", "vx", "d3" }), below.texts);
	// The numeric order differs from the order of the calls above: debug comes before verbose.
	EXPECT_EQ(4, int(OSD_OUTPUT_CHANNEL_VERBOSE));
	EXPECT_EQ(3, int(OSD_OUTPUT_CHANNEL_DEBUG));
}

TEST(OsdOutput, EmptyStackDropsMessages)
{
	osd_printf_error("nobody hears %s", "this");
	osd_printf_verbose("%d", 1);
	SUCCEED();
}

TEST(OsdOutput, AtMostTenHandlers)
{
	// One handler more than the stack holds. The eleventh push is ignored, so handlers[9] stays on
	// top and takes the message.
	counter handlers[11];
	for (auto &h : handlers)
		osd_output::push(&h);
	osd_printf_info("x");
	EXPECT_EQ(0, handlers[10].calls);
	EXPECT_EQ(1, handlers[9].calls);

	osd_output::pop(&handlers[10]); // never pushed: nothing changes
	osd_printf_info("y");
	EXPECT_EQ(2, handlers[9].calls);
	EXPECT_EQ(0, handlers[10].calls);

	// The handlers are local, so each one must leave the stack before the array goes away. They go
	// from the top down, and "z" then finds no handler.
	for (int i = 9; i >= 0; --i)
		osd_output::pop(&handlers[i]);
	osd_printf_info("z");
	EXPECT_EQ(2, handlers[9].calls);
	EXPECT_EQ(0, handlers[0].calls);
}

TEST(OsdOutput, PopFromTheMiddleMendsTheChain)
{
	counter a, b, c;
	osd_output::push(&a);
	osd_output::push(&b);
	osd_output::push(&c);
	// The links run from c to b to a. Taking b out joins c to a, and taking a out leaves c with
	// null, while c stays on top throughout.
	EXPECT_EQ(&b, c.chain());
	osd_output::pop(&b);
	EXPECT_EQ(&a, c.chain());
	osd_output::pop(&a);
	EXPECT_EQ(nullptr, c.chain());
	osd_printf_info("top is still c");
	EXPECT_EQ(1, c.calls);
	osd_output::pop(&c);

	// popping the top touches no chain
	osd_output::push(&a);
	osd_output::push(&b);
	osd_output::pop(&b);
	// The popped handler keeps its old link; a was pushed onto an empty stack and so has none.
	EXPECT_EQ(&a, b.chain());
	EXPECT_EQ(nullptr, a.chain());
	osd_printf_info("now a");
	EXPECT_EQ(1, a.calls);
	osd_output::pop(&a);
}

struct watched
{
	// Mutable because the stream operator takes the object by const reference and still has to
	// count.
	mutable int written = 0;
};
std::ostream &operator<<(std::ostream &os, watched const &w)
{
	++w.written;
	return os << "w";
}

TEST(OsdOutput, MessagesAreFormattedOnlyByThePrinter)
{
	watched w;
	counter dropper;
	osd_output::push(&dropper);
	osd_printf_verbose("%s", w);
	EXPECT_EQ(1, dropper.calls);
	EXPECT_EQ(0, w.written); // packed, never formatted

	recorder printer;
	osd_output::push(&printer);
	// The printer was built without passing on, so the message stops there and is formatted
	// exactly once.
	osd_printf_verbose("<%s>", w);
	osd_output::pop(&printer);
	osd_output::pop(&dropper);
	EXPECT_EQ(1, w.written);
	EXPECT_EQ("<w>", printer.texts.at(0));
}

TEST(OsdTicks, NanosecondClock)
{
	EXPECT_EQ(1'000'000'000ULL, osd_ticks_per_second());
	osd_ticks_t last = osd_ticks();
	for (int i = 0; i < 1000; ++i)
	{
		osd_ticks_t const now = osd_ticks();
		// Equal values are allowed, since two readings can fall on the same tick.
		EXPECT_GE(now, last);
		last = now;
	}
	osd_ticks_t const before = osd_ticks();
	// At a billion ticks per second this is 2 ms. Only the lower bound is checked, because a sleep
	// may last longer than asked.
	osd_sleep(2'000'000);
	EXPECT_GE(osd_ticks() - before, 2'000'000ULL);
}

TEST(OsdProcess, EnvironmentAndCommandLine)
{
	EXPECT_EQ(0, osd_setenv("KIRO_OSDCORE_TEST", "one", 1));
	ASSERT_NE(nullptr, osd_getenv("KIRO_OSDCORE_TEST"));
	EXPECT_STREQ("one", osd_getenv("KIRO_OSDCORE_TEST"));
	// The last argument 0 forbids overwriting: the call reports success, yet the value stays
	// "one".
	EXPECT_EQ(0, osd_setenv("KIRO_OSDCORE_TEST", "two", 0));
	EXPECT_STREQ("one", osd_getenv("KIRO_OSDCORE_TEST"));
	EXPECT_EQ(nullptr, osd_getenv("KIRO_OSDCORE_TEST_UNSET_VARIABLE"));
	EXPECT_NE(0, osd_setenv("", "x", 1));

	char a0[] = "prog", a1[] = "-x";
	char *argv[] = { a0, a1, nullptr };
	EXPECT_EQ((std::vector<std::string>{ "prog", "-x" }), osd_get_command_line(2, argv));
	// The count decides, not the terminating null: with 0 the list is empty although argv has
	// entries.
	EXPECT_TRUE(osd_get_command_line(0, argv).empty());
	EXPECT_GT(osd_getpid(), 0);
	EXPECT_EQ("", osd_get_clipboard_text());
}

TEST(OsdProcess, BreakIntoDebuggerPrints)
{
	test::log_recorder log;
	// Standard output is captured to show that the text travels only through the output handlers,
	// on the verbose channel.
	testing::internal::CaptureStdout();
	osd_break_into_debugger("bad cast");
	EXPECT_EQ("", testing::internal::GetCapturedStdout());
	EXPECT_TRUE(log.has("Ignoring VORN exception: bad cast\n", OSD_OUTPUT_CHANNEL_VERBOSE)) << log.all();
}

TEST(OsdProcessDeathTest, KillEndsOwnProcess)
{
	// In this style the child runs the test binary afresh instead of going on from a fork, which
	// matters if other threads exist.
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	// The kill hits the death test's child; the parent lives on and checks the signal.
	EXPECT_EXIT(osd_process_kill(), testing::KilledBySignal(SIGKILL), "");
}

TEST(OsdChar, DecodesUtf8WhateverTheLocale)
{
	char const *const locales[] = { "C", "C.UTF-8" };
	// Copied into a string, because a later setlocale call may overwrite the text behind the
	// returned pointer.
	std::string const saved = std::setlocale(LC_ALL, nullptr);
	for (char const *loc : locales)
	{
		// A null result means the machine lacks this locale, so the round is skipped and not
		// failed.
		if (!std::setlocale(LC_ALL, loc))
			continue;
		SCOPED_TRACE(loc);
		// 99 is no expected result, so finding 0 later proves that the call wrote it. The return
		// value is the number of bytes used, 0 for a null character and -1 for a broken or cut
		// sequence.
		char32_t c = 99;
		EXPECT_EQ(1, osd_uchar_from_osdchar(&c, "A", 1));
		EXPECT_EQ(U'A', c);
		EXPECT_EQ(2, osd_uchar_from_osdchar(&c, "\xc3\xa9", 2));
		EXPECT_EQ(U'\u00e9', c);
		c = 99;
		EXPECT_EQ(-1, osd_uchar_from_osdchar(&c, "\xc3\xa9", 1)); // the count cuts it
		EXPECT_EQ(0U, c);
		c = 99;
		EXPECT_EQ(0, osd_uchar_from_osdchar(&c, "", 1));
		EXPECT_EQ(0U, c);
		c = 99;
		// The three bytes would decode to 0xd000 + 0x800 = 0xd800, which UTF-8 does not allow.
		EXPECT_EQ(-1, osd_uchar_from_osdchar(&c, "\xed\xa0\x80", 3)); // a surrogate
		EXPECT_EQ(0U, c);
	}
	std::setlocale(LC_ALL, saved.c_str());

	// never reads past the count: a heap buffer without a terminator
	auto *const buf = static_cast<char *>(std::malloc(2));
	// The first two bytes of a three-byte sequence fill the whole buffer, so a decoder that looked
	// for the third would leave the allocation.
	buf[0] = '\xe2';
	buf[1] = '\x82';
	char32_t c = 1;
	EXPECT_EQ(-1, osd_uchar_from_osdchar(&c, buf, 2));
	buf[0] = 'z';
	EXPECT_EQ(1, osd_uchar_from_osdchar(&c, buf, 1));
	EXPECT_EQ(U'z', c);
	std::free(buf);
}

} // namespace
