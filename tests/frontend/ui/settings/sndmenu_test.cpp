// The sound options page: what it shows for the options and what it writes
// back when it goes.
#include "frontend/ui/settings/sndmenu.h"

#include "settings_fixture.h"

#include <gtest/gtest.h>

namespace {

using settingstest::LEFT;
using settingstest::RIGHT;
using settingstest::ref;
using settingstest::settings_rig;

// References of the page's four items, used to find them whatever their position.
constexpr std::uintptr_t SOUND = 1, COMPRESSOR = 2, RATE = 3, SAMPLES = 4;

} // anonymous namespace

TEST(SoundOptions, ShowsAndWritesTheOptions)
{
	// Covers how stored values map to the page and back. 32000 is not among the rates offered, so
	// 44100 is shown and also written on leaving. "0" shows as Off and is saved as "none". A rate
	// has only one arrow at either end, 11025 or 48000.
	struct
	{
		const char *sound;
		int rate;
		const char *shown_sound;
		const char *shown_rate;
		std::uint32_t rate_arrows;
		const char *written_sound;
		int written_rate;
	} const cases[] = {
		{ "auto", 32000, "On", "44100", LEFT | RIGHT, "auto", 44100 },
		{ "0", 48000, "Off", "48000", LEFT, "none", 48000 },
		{ "none", 11025, "Off", "11025", RIGHT, "none", 11025 },
		// another output module is replaced while sound stays on
		{ "sdl", 22050, "On", "22050", LEFT | RIGHT, "auto", 22050 },
	};
	for (const auto &c : cases)
	{
		// A new rig per case, so neither the values nor their priorities carry over.
		settings_rig s;
		s.emu().set_value("sound", c.sound, 151);
		s.emu().set_value("samplerate", c.rate, 151);
		ui::menu_sound_options &m = s.open<ui::menu_sound_options>();
		EXPECT_EQ(s.subtext(m, SOUND), c.shown_sound) << c.sound;
		EXPECT_EQ(s.subtext(m, RATE), c.shown_rate) << c.rate;
		EXPECT_EQ(s.arrows(m, RATE), c.rate_arrows) << c.rate;
		s.leave();
		EXPECT_STREQ(s.emu().value("sound"), c.written_sound) << c.sound;
		EXPECT_EQ(s.emu().int_value("samplerate"), c.written_rate) << c.rate;
	}
}

// Opening and leaving the page without a key must not raise an option's priority, as that would
// turn a default into a setting the user never made.
TEST(SoundOptions, DefaultsShownAndLeftUntouched)
{
	settings_rig s;
	const char *const names[] = { "sound", "compressor", "samplerate", "samples" };
	int before[4];
	for (int i = 0; i < 4; ++i)
		before[i] = s.priority(s.emu(), names[i]);
	ui::menu_sound_options &m = s.open<ui::menu_sound_options>();
	EXPECT_EQ(s.subtext(m, SOUND), "On");
	EXPECT_EQ(s.arrows(m, SOUND), LEFT);
	EXPECT_EQ(s.subtext(m, COMPRESSOR), "On");
	EXPECT_EQ(s.subtext(m, RATE), "48000");
	EXPECT_EQ(s.arrows(m, RATE), LEFT);
	EXPECT_EQ(s.subtext(m, SAMPLES), "On");
	s.leave();
	for (int i = 0; i < 4; ++i)
		EXPECT_EQ(s.priority(s.emu(), names[i]), before[i]) << names[i];
	// Confirms the comparison means something: the option did start below the 151 used for
	// explicit settings in these tests.
	EXPECT_LT(before[0], 151);
}

TEST(SoundOptions, ChangesAreHeldUntilTheMenuGoes)
{
	settings_rig s;
	ui::menu_sound_options &m = s.open<ui::menu_sound_options>();
	s.press(m, SOUND, ui::UI_LEFT);
	EXPECT_EQ(s.subtext(m, SOUND), "Off");
	EXPECT_EQ(s.arrows(m, SOUND), RIGHT);
	s.press(m, COMPRESSOR, ui::UI_SELECT);
	s.press(m, SAMPLES, ui::UI_LEFT);
	// Two steps down from the default: 48000, 44100, 22050.
	s.press(m, RATE, ui::UI_LEFT, 2);
	EXPECT_EQ(s.subtext(m, RATE), "22050");
	// One step reaches 11025 and the other two have nowhere to go, so the list does not wrap.
	s.press(m, RATE, ui::UI_LEFT, 3);
	EXPECT_EQ(s.subtext(m, RATE), "11025");
	EXPECT_EQ(s.arrows(m, RATE), RIGHT);
	// The item already says Off while the option still has its old value; writing waits for
	// leave().
	EXPECT_STREQ(s.emu().value("sound"), "auto");

	// the rate chooser
	s.press(m, RATE, ui::UI_SELECT);
	ui::menu *const chooser = s.r.top();
	ASSERT_NE(chooser, &m);
	// Rates are listed in rising order, 11025, 22050, 44100, 48000, so index 2 is 44100.
	chooser->set_selected_index(2);
	s.r.tap(ui::UI_SELECT);
	s.r.frame();
	EXPECT_EQ(s.r.top(), &m);
	s.r.frame();
	EXPECT_EQ(s.subtext(m, RATE), "44100");
	// Returning from the chooser keeps the selection on the rate item, even though the list was
	// rebuilt.
	EXPECT_EQ(m.selection_ref(), ref(RATE));

	s.leave();
	EXPECT_STREQ(s.emu().value("sound"), "none");
	EXPECT_EQ(s.emu().int_value("compressor"), 0);
	EXPECT_EQ(s.emu().int_value("samples"), 0);
	EXPECT_EQ(s.emu().int_value("samplerate"), 44100);
}

TEST(SoundOptions, ABareOptionSetWithoutTheOutputChoiceIsLeftAlone)
{
	// Uses the plain menu rig, because settings_rig adds a "sound" entry when there is none.
	menutest::menu_rig r;
	r.start();
	ASSERT_FALSE(r.machine().options().exists("sound"));
	auto made = std::make_unique<ui::menu_sound_options>(r.ui(), r.container());
	r.state().stack_push(std::move(made));
	r.ui().show_menu();
	r.frame();
	r.tap(ui::UI_CANCEL);
	// The page goes during this frame, so this is where writing to an absent option would throw.
	EXPECT_NO_THROW(r.frame());
	EXPECT_EQ(r.top(), nullptr);
	EXPECT_FALSE(r.machine().options().exists("sound"));
}
