/*
 * Checks the module registry, the modules that do nothing, and the sound module that hands its
 * blocks to the host. Fake modules are registered through factories; they count their init and
 * exit calls and add them to one shared list, so that the order of calls can be compared. Messages
 * are caught by an output handler on the test's stack, and sound blocks by a callback put in place
 * of the host's. The shared list and the recorded blocks outlive a test, so a test that reads them
 * clears them first.
 */
#include "host/plugin/host_globals.h"
#include "host/plugin/null_modules.h"
#include "host/plugin/osd_options.h"
#include "host/plugin/sound_retro.h"
#include "host/services/modules.h"
#include "host/services/osdcore.h"

#include "util/text/strformat.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Collects every message with its channel while it is on the stack.
class capture : public osd_output
{
public:
	// Push and pop are tied to the object's life, so a failed ASSERT, which returns from the test
	// early, still takes the handler off.
	capture() { osd_output::push(this); }
	~capture() override { osd_output::pop(this); }

	void output_callback(osd_output_channel channel, pack const &args) override
	{
		std::ostringstream text;
		// The text is formed inside the call, so the stored line owns its characters and needs
		// nothing from args afterwards.
		util::stream_format(text, args);
		lines.emplace_back(channel, text.str());
	}

	std::vector<std::pair<osd_output_channel, std::string>> lines;
};

// One class serves as supported and unsupported module: probe() answers with the flag given to the
// constructor.
struct counting_module : osd_module
{
	counting_module(const char *type, const char *name, bool supported = true) : osd_module(type, name), m_supported(supported) {}
	bool probe() override { return m_supported; }
	int init(osd_options const &) override { ++inits; order.push_back(name() + ".init"); return 0; }
	void exit() override { ++exits; order.push_back(name() + ".exit"); }

	bool m_supported;
	int inits = 0;
	int exits = 0;
	// Shared by all objects, unlike the two counters. An entry holds the name but not the type, so
	// the sound and the keyboard module called "retro" both add "retro.init".
	static std::vector<std::string> order;
};
std::vector<std::string> counting_module::order;

// A factory is called without arguments, so each pair of type and name needs a class whose default
// constructor fills it in.
struct sound_retro_type : counting_module { sound_retro_type() : counting_module("sound", "retro") {} };
struct sound_none_type : counting_module { sound_none_type() : counting_module("sound", "none") {} };
struct keyboard_retro_type : counting_module { keyboard_retro_type() : counting_module("keyboardprovider", "retro") {} };
struct unsupported_type : counting_module { unsupported_type() : counting_module("sound", "broken", false) {} };

const module_factory SOUND_A = &module_creator<sound_retro_type>;
const module_factory SOUND_B = &module_creator<sound_none_type>;
const module_factory KEYBOARD_A = &module_creator<keyboard_retro_type>;
const module_factory UNSUPPORTED = &module_creator<unsupported_type>;

// Keeps the pointer as it came, not the samples, so a test can tell whether the host got the
// caller's own buffer.
std::vector<std::pair<const std::int16_t *, std::size_t>> g_batches;
std::size_t RETRO_CALLCONV record_batch(const std::int16_t *data, std::size_t frames)
{
	g_batches.emplace_back(data, frames);
	return frames;
}

} // anonymous namespace

TEST(ModuleManager, RegistrationMessagesAndProbe)
{
	// Has to exist before the first registration, because the messages are sent from within
	// register_module().
	capture out;
	osd_module_manager manager;
	manager.register_module(KEYBOARD_A);
	manager.register_module(UNSUPPORTED);
	ASSERT_EQ(out.lines.size(), 2U);
	EXPECT_EQ(out.lines[0].first, OSD_OUTPUT_CHANNEL_VERBOSE);
	EXPECT_EQ(out.lines[0].second, "===> registered module retro keyboardprovider\n");
	EXPECT_EQ(out.lines[1].first, OSD_OUTPUT_CHANNEL_VERBOSE);
	EXPECT_EQ(out.lines[1].second, "===> not supported broken sound\n");
	EXPECT_FALSE(manager.type_has_name("sound", "broken"));
	EXPECT_FALSE(manager.type_has_name("sound", ""));
	EXPECT_EQ(manager.select_module("sound", "broken"), nullptr);
}

TEST(ModuleManager, SelectionByTypeAndName)
{
	osd_module_manager manager;
	manager.register_module(SOUND_A);
	manager.register_module(SOUND_B);
	manager.register_module(KEYBOARD_A);
	osd_module *const first = manager.select_module("sound", "");
	ASSERT_NE(first, nullptr);
	EXPECT_EQ(first->name(), "retro");
	osd_module *const second = manager.select_module("sound", "none");
	ASSERT_NE(second, nullptr);
	EXPECT_EQ(second->name(), "none");
	// Names and types are matched with their case, so "NONE" does not find "none".
	EXPECT_EQ(manager.select_module("sound", "NONE"), nullptr);
	EXPECT_EQ(manager.select_module("Sound", ""), nullptr);
	// The index counts modules of all types in the order they were registered: the sound modules
	// are 0 and 1, so the keyboard module is 2. Part of a name is no match and gives -1.
	EXPECT_EQ(manager.get_module_index("keyboardprovider", "retro"), 2);
	EXPECT_EQ(manager.get_module_index("keyboardprovider", "retr"), -1);
	EXPECT_EQ(manager.get_module_generic("sound", "none"), second);

	// Cleared to null, so that an entry the call did not write can be told from one it did.
	const char *names[20] = {};
	int num = -1;
	// The second argument is the room in the array, and num returns the names written, not those
	// that exist: with room for 1, only "retro" is stored although two sound modules are
	// registered.
	manager.get_module_names("sound", 1, num, names);
	EXPECT_EQ(num, 1);
	EXPECT_STREQ(names[0], "retro");
	EXPECT_EQ(names[1], nullptr);
	manager.get_module_names("sound", 20, num, names);
	EXPECT_EQ(num, 2);
	EXPECT_STREQ(names[1], "none");
	manager.get_module_names("sound", 0, num, names);
	EXPECT_EQ(num, 0);
}

TEST(ModuleManager, InitAndExitFollowSelection)
{
	counting_module::order.clear();
	osd_module_manager manager;
	manager.register_module(SOUND_A);
	manager.register_module(KEYBOARD_A);
	auto *const sound = static_cast<counting_module *>(manager.select_module("sound", ""));
	auto *const keyboard = static_cast<counting_module *>(manager.select_module("keyboardprovider", ""));
	// Selecting does not look for repeats. The selections are now sound, keyboard, sound, so one
	// init() reaches the sound module twice and the keyboard module once, and exit() does the
	// same.
	manager.select_module("sound", "retro");   // the same module again
	osd_options options;
	manager.init(options);
	EXPECT_EQ(sound->inits, 2);
	EXPECT_EQ(keyboard->inits, 1);
	manager.exit();
	EXPECT_EQ(sound->exits, 2);
	EXPECT_EQ(keyboard->exits, 1);
	// With one name for both modules, this shows that all three inits come before the first exit,
	// not which module was called when.
	EXPECT_EQ(counting_module::order, (std::vector<std::string>{
			"retro.init", "retro.init", "retro.init", "retro.exit", "retro.exit", "retro.exit" }));
	// The first exit() emptied the selection but not the registration, so this call reaches no
	// module and the count stays at 2.
	manager.exit();   // nothing selected any more
	EXPECT_EQ(sound->exits, 2);

	// still registered and selectable
	EXPECT_EQ(manager.select_module("sound", ""), sound);
	osd_module_manager empty;
	empty.exit();
}

TEST(NullModules, TypesNamesAndAnswers)
{
	struct { module_factory factory; const char *type; const char *name; } const table[] = {
		{ SOUND_RETRO, "sound", "retro" },
		{ SOUND_NONE, "sound", "none" },
		{ FONT_NONE, "uifontprovider", "none" },
		{ DEBUG_NONE, "debugger", "none" },
		{ MIDI_NONE, "midiprovider", "pm" },
		{ NETDEV_NONE, "netdevprovider", "none" },
		{ OUTPUT_NONE, "output", "none" },
		{ KEYBOARD_NONE, "keyboardprovider", "none" },
		{ MOUSE_NONE, "mouseprovider", "none" },
		{ LIGHTGUN_NONE, "lightgunprovider", "none" },
		{ JOYSTICK_NONE, "joystickprovider", "none" },
	};
	osd_options options;
	for (auto const &row : table)
	{
		// The factory hands over ownership, so each row's module is freed at the end of its pass.
		std::unique_ptr<osd_module> const module = row.factory();
		EXPECT_EQ(module->type(), row.type);
		EXPECT_EQ(module->name(), row.name);
		EXPECT_TRUE(module->probe());
		EXPECT_EQ(module->init(options), 0);
		module->exit();
	}

	font_none font;
	osd_font::ptr const f = font.font_alloc();
	int height = 5;
	EXPECT_FALSE(f->open("path", "name", height));
	// Starts with one entry to show that a refused call leaves the caller's list as it was.
	std::vector<std::pair<std::string, std::string>> families{ { "keep", "me" } };
	EXPECT_FALSE(font.get_font_families("path", families));
	EXPECT_EQ(families.size(), 1U);

	// Set up only now, so that nothing said by the calls above counts towards the single line
	// expected.
	capture out;
	none_module midi;
	midi.list_midi_devices();
	ASSERT_EQ(out.lines.size(), 1U);
	EXPECT_EQ(out.lines[0].first, OSD_OUTPUT_CHANNEL_WARNING);
	EXPECT_EQ(out.lines[0].second, "\nMIDI is not supported in this build\n");
	auto const device = midi.create_midi_device();
	EXPECT_FALSE(device->open_input("x"));
	EXPECT_FALSE(device->open_output("x"));
	EXPECT_FALSE(device->poll());
	std::uint8_t byte = 7;
	EXPECT_EQ(device->read(&byte), 0);

	debug_none debug;
	EXPECT_EQ(debug.machine(), nullptr);
	// No machine exists in this test, so the module's own address takes its place; only addresses
	// are compared.
	debug.init_debugger(*reinterpret_cast<running_machine *>(&debug));
	EXPECT_EQ(debug.machine(), reinterpret_cast<running_machine *>(&debug));
}

TEST(NullModules, DiagnosticsIsOneObject)
{
	// Each thread writes one pointer, and both are read after the joins, so the results are
	// complete when compared.
	std::atomic<diagnostics_module *> a{ nullptr }, b{ nullptr };
	std::thread t1([&] { a = diagnostics_module::get_instance(); });
	std::thread t2([&] { b = diagnostics_module::get_instance(); });
	t1.join();
	t2.join();
	EXPECT_NE(a.load(), nullptr);
	EXPECT_EQ(a.load(), b.load());
	EXPECT_EQ(a.load(), diagnostics_module::get_instance());
	EXPECT_EQ(a.load()->init_crash_diagnostics(), 0);
}

TEST(SoundRetro, BlocksReachTheHostUnchanged)
{
	auto const saved_cb = audio_batch_cb;
	int const saved_pause = retro_pause;
	audio_batch_cb = record_batch;
	retro_pause = 0;
	g_batches.clear();

	// 960 frames of two samples each, 1920 values in all. The fill below passes the 16-bit range,
	// so both signs occur: 886 * 37 = 32782 is stored as -32754.
	std::vector<std::int16_t> block(960 * 2);
	for (std::size_t i = 0; i < block.size(); ++i)
		block[i] = std::int16_t(i * 37);
	std::vector<std::int16_t> const copy = block;

	sound_retro sound;
	// A volume other than 0 is set on purpose: the samples must still match the copy taken before
	// the call.
	sound.set_mastervolume(-32);
	sound.update_audio_stream(true, block.data(), 960);
	ASSERT_EQ(g_batches.size(), 1U);
	EXPECT_EQ(g_batches[0].first, block.data());
	// The host is given frames, not samples: 960, not 1920.
	EXPECT_EQ(g_batches[0].second, 960U);
	EXPECT_EQ(block, copy);

	retro_pause = -1;
	sound.update_audio_stream(false, block.data(), 960);
	EXPECT_EQ(g_batches.size(), 1U);

	sound_none quiet;
	// Back to 0, so that a pause cannot be the reason why the second module sends nothing.
	retro_pause = 0;
	quiet.update_audio_stream(false, block.data(), 960);
	EXPECT_EQ(g_batches.size(), 1U);

	audio_batch_cb = saved_cb;
	retro_pause = saved_pause;
}
