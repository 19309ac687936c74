// The platform object: the modules it registers and selects, the option
// texts it completes, where messages go once start-up is over, its own
// verbs and the two input defaults it changes.
#include "start_fixture.h"

#include "emu/input/input.h"
#include "emu/input/ioport.h"
#include "host/plugin/monitor_retro.h"
#include "host/plugin/retro_osd.h"

#include <functional>
#include <unistd.h>

namespace {

using retro_osd_test = start_test;

TEST_F(retro_osd_test, DefaultsSelectTheHostModules)
{
	ASSERT_EQ(start({ "-nothrottle" }), 0) << log_text();
	retro_osd_interface &osd = *retro_global_osd;
	// The accessors return the interface of each role, so a cast to osd_module is needed to reach
	// the name; input_module offers it directly.
	EXPECT_EQ(dynamic_cast<osd_module *>(osd.monitor())->name(), "retro");
	for (input_module *input : { osd.keyboard_input(), osd.mouse_input(), osd.lightgun_input(), osd.joystick_input() })
	{
		ASSERT_NE(input, nullptr);
		EXPECT_EQ(input->name(), "retro") << input->type();
	}
	EXPECT_EQ(dynamic_cast<osd_module *>(osd.sound())->name(), "retro");
	EXPECT_EQ(dynamic_cast<osd_module *>(osd.font())->name(), "none");
	EXPECT_EQ(dynamic_cast<osd_module *>(osd.debugger())->name(), "none");
	EXPECT_EQ(dynamic_cast<osd_module *>(osd.midi())->name(), "pm");
	EXPECT_EQ(dynamic_cast<osd_module *>(osd.output())->name(), "none");
	EXPECT_FALSE(osd.no_sound());

	// The texts end with the names of the registered modules, which are filled in while the
	// platform object is set up.
	EXPECT_STREQ(retro_global_options().description("keyboardprovider"), "provider for keyboard input: retro or none");
	EXPECT_STREQ(retro_global_options().description("video"), "video output method: none or soft");
	EXPECT_STREQ(retro_global_options().description("monitorprovider"), "monitor discovery method: retro");
}

TEST_F(retro_osd_test, MachineExitEndsTheModules)
{
	ASSERT_EQ(start({ "-nothrottle" }), 0);
	// Taken before retro_finish() and read after it: the machine's exit empties the module but
	// does not destroy it.
	auto *const monitor = dynamic_cast<monitor_module_base *>(retro_global_osd->monitor());
	ASSERT_NE(monitor, nullptr);
	EXPECT_TRUE(monitor->initialized());
	EXPECT_EQ(monitor->list().size(), 1u);
	retro_finish();
	// the exit notifier ran the platform object's exit
	EXPECT_FALSE(monitor->initialized());
	EXPECT_TRUE(monitor->list().empty());
}

TEST_F(retro_osd_test, SoundOptionSelectsOrFallsBack)
{
	ASSERT_EQ(start({ "-nothrottle", "-sound", "none" }), 0);
	EXPECT_EQ(dynamic_cast<osd_module *>(retro_global_osd->sound())->name(), "none");
	EXPECT_TRUE(retro_global_osd->no_sound());
	retro_finish();

	// Cleared so that the warning looked for below can only come from the second start.
	host.logs.clear();
	// An unknown name does not stop the start: it is treated as "auto", which picks the host's
	// module.
	ASSERT_EQ(start({ "-nothrottle", "-sound", "bogus" }), 0);
	EXPECT_EQ(dynamic_cast<osd_module *>(retro_global_osd->sound())->name(), "retro");
	EXPECT_TRUE(host.logged(RETRO_LOG_WARN, "Value bogus not supported for option sound - falling back to auto\n")) << log_text();
	// a second platform object completes the texts afresh
	EXPECT_STREQ(retro_global_options().description("sound"), "sound output method: retro or none");
}

// Reads what a file descriptor receives while a function runs.
std::string capture_fd(int fd, const std::function<void ()> &body)
{
	// Text still waiting in the stdio buffers was written before the call; flushed now, it goes to
	// the old target and not into the file.
	std::fflush(nullptr);
	// Has to be a writable array, because mkstemp() puts the real name over the X characters, and
	// unlink() needs that name at the end.
	char name[] = "/tmp/kiro_fd_XXXXXX";
	int const tmp = ::mkstemp(name);
	// Keeps the original target open, so that the descriptor can be turned back to it afterwards.
	int const saved = ::dup(fd);
	::dup2(tmp, fd);
	body();
	// Flushed before the descriptor is turned back; otherwise buffered output of the body would
	// reach the real stream and be missing from the result.
	std::fflush(nullptr);
	::dup2(saved, fd);
	::close(saved);
	// The descriptors made by dup2() share one file position, which now stands behind the written
	// text, so it goes back to the start before reading.
	std::string text;
	::lseek(tmp, 0, SEEK_SET);
	char buffer[256];
	// n is signed so that the loop ends both at the end of the file, 0, and on an error, -1.
	for (ssize_t n; (n = ::read(tmp, buffer, sizeof(buffer))) > 0;)
		text.append(buffer, std::size_t(n));
	::close(tmp);
	::unlink(name);
	return text;
}

// after start-up the platform object's handler hands every message to the
// host's log, verbose ones only when asked for; nothing reaches the host
// process's standard streams
TEST_F(retro_osd_test, MessagesAfterStartUpGoToTheHostLog)
{
	// Its handler takes the messages for as long as this object lives, so it is declared ahead of
	// every capture.
	retro_osd_interface osd(retro_global_options());
	auto const all = [] {
		osd_printf_error("e\n");
		osd_printf_warning("w\n");
		osd_printf_info("i\n");
		osd_printf_verbose("v\n");
		osd_vprintf_debug(util::detail::make_format_argument_pack<std::ostream>("d\n"));
	};
	using logs = std::vector<std::pair<int, std::string>>;
	std::string out, err;
	// One capture runs inside the other, so a single round of messages checks both streams.
	err = capture_fd(2, [&] { out = capture_fd(1, all); });
	EXPECT_EQ(err, "");
	EXPECT_EQ(out, "");
	EXPECT_EQ(host.logs, (logs{ { RETRO_LOG_ERROR, "e\n" }, { RETRO_LOG_WARN, "w\n" }, { RETRO_LOG_INFO, "i\n" } }));
	// Unlike the handler used during start-up, this one does not put errors on the host's screen.
	EXPECT_TRUE(host.messages.empty());
	host.logs.clear();
	osd.set_verbose(true);
	err = capture_fd(2, [&] { out = capture_fd(1, all); });
	EXPECT_EQ(err + out, "");
	// Verbose adds only "v", sent at the host's debug level; the line "d" from the debug channel
	// appears in neither list.
	EXPECT_EQ(host.logs, (logs{ { RETRO_LOG_ERROR, "e\n" }, { RETRO_LOG_WARN, "w\n" }, { RETRO_LOG_INFO, "i\n" }, { RETRO_LOG_DEBUG, "v\n" } }));
	// a host without a log interface hears nothing, and nothing is printed
	host.logs.clear();
	log_cb = nullptr;
	err = capture_fd(2, [&] { out = capture_fd(1, all); });
	EXPECT_EQ(err + out, "");
	EXPECT_TRUE(host.logs.empty());
}

TEST_F(retro_osd_test, OwnVerbs)
{
	retro_osd_interface osd(retro_global_options());
	osd.register_options();
	::testing::internal::CaptureStdout();
	EXPECT_TRUE(osd.execute_command("listnetwork"));
	// The answer goes through the message handler to the host's log, so standard output stays
	// empty.
	EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
	EXPECT_TRUE(logged_part(RETRO_LOG_INFO, "Network is not supported in this build\n")) << log_text();
	EXPECT_TRUE(osd.execute_command("listmidi"));
	// A verb that is not its own gets false and no action. "listnetworks" shows that the whole
	// word has to match, not just its beginning.
	for (const char *other : { "listxml", "", "listnetworks" })
		EXPECT_FALSE(osd.execute_command(other)) << other;
}

TEST_F(retro_osd_test, ConfigureAndCancelGetPadSequences)
{
	std::vector<input_type_entry> types;
	emplace_core_types(types);
	// A copy from before the change, against which the untouched types are compared. Comparing by
	// index relies on the call keeping the order of the list.
	std::vector<input_type_entry> before = types;
	retro_osd_interface osd(retro_global_options());
	osd.customize_input_type_list(types);
	// The second code is the "or" mark, as the last check confirms: either the first code alone,
	// or the two codes after the mark held together. Both sequences share the third code and
	// differ in the first and the last.
	input_seq const configure{ input_code(0x1001003E), input_code(0x500000EA), input_code(0x400100A2), input_code(0x40010083) };
	input_seq const cancel{ input_code(0x10010039), input_code(0x500000EA), input_code(0x400100A2), input_code(0x400100A1) };
	int changed = 0;
	// Goes over the whole list, so a change to any type other than 174 and 203 fails too.
	for (std::size_t i = 0; i < types.size(); ++i)
	{
		int const type = int(types[i].type());
		if (type == 174)
			EXPECT_EQ(types[i].defseq(SEQ_TYPE_STANDARD), configure);
		else if (type == 203)
			EXPECT_EQ(types[i].defseq(SEQ_TYPE_STANDARD), cancel);
		else
			EXPECT_EQ(types[i].defseq(SEQ_TYPE_STANDARD), before[i].defseq(SEQ_TYPE_STANDARD)) << types[i].token();
		changed += type == 174 || type == 203;
	}
	// Without this count, a list that lacked one of the two types would pass the loop unnoticed.
	EXPECT_EQ(changed, 2);
	EXPECT_EQ(configure[1], input_seq::or_code);
}

} // anonymous namespace
