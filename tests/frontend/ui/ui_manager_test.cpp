// The UI manager on a started test machine: line height, text boxes, the
// frame pass, and the settings files.
#include "frontend/ui/ui.h"

#include "emu/machine/config.h"
#include "emu/machine/device_fixture.h"
#include "emu/machine/emuopts.h"
#include "emu/media/scripted_host_files.h"
#include "emu/machine/machine.h"
#include "emu/machine/system_list.h"
#include "emu/render/container.h"
#include "emu/machine/schedule.h"
#include "emu/render/font.h"
#include "emu/sound/sound.h"
#include "emu/sound/sound_fixture.h"
#include "emu/sound/speaker.h"
#include "emu/video/video.h"
#include "util/options/option_table.h"
#include "util/xml.h"

#include "ui_fixture.h"

#include "support/full_disc.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using uitest::ui_rig;

void write_text_file(const fs::path &path, const std::string &text)
{
	std::ofstream out(path, std::ios::binary);
	out << text;
}

std::string read_file(const fs::path &path)
{
	std::ifstream in(path, std::ios::binary);
	std::ostringstream s;
	s << in.rdbuf();
	return s.str();
}

// a BDF font of the given height with one glyph
std::string bdf_of_height(int height)
{
	return "STARTFONT 2.1\nFONTBOUNDINGBOX 8 " + std::to_string(height) + " 0 -2\nCHARS 1\n"
			"STARTCHAR A\nENCODING 65\nDWIDTH 6 0\nBBX 5 1 0 0\nBITMAP\nF8\nENDCHAR\nENDFONT\n";
}

const render_container::item *find_textured(render_container &c, render_texture *t)
{
	for (const auto &i : c.items())
		if (i.texture == t)
			return &i;
	return nullptr;
}

// Files may not grow beyond a few bytes while it lives (root ignores
// permissions, not this limit).
struct small_files
{
	small_files()
	{
		::getrlimit(RLIMIT_FSIZE, &saved);
		previous = std::signal(SIGXFSZ, SIG_IGN);
		rlimit tiny = saved;
		tiny.rlim_cur = 16;
		::setrlimit(RLIMIT_FSIZE, &tiny);
	}
	~small_files()
	{
		::setrlimit(RLIMIT_FSIZE, &saved);
		std::signal(SIGXFSZ, previous);
	}
	rlimit saved{};
	void (*previous)(int) = nullptr;
};

} // anonymous namespace

TEST(UiDrawing, LineHeight)
{
	struct height_case
	{
		int font_pixels;
		int target;
		int font_rows;
		float expected;
	};
	const height_case cases[] = {
		{ 15, 480, 25, 0.03125f },              // 1.28 floors to one to one
		{ 15, 1080, 25, 2.0f * 15.0f / 1080.0f }, // 2.88 floors to 2
		{ 30, 1000, 25, 0.04f },                // whole pixels: 40
		{ 10, 200, 25, 0.05f },                 // 0.8, small font: one to one
		{ 14, 200, 25, 0.04f },                 // 0.571, large enough: scaled
	};
	for (const height_case &c : cases)
	{
		ui_rig r(0, [] (emu_options &o) { o.set_value("uifont", "f.bdf"); });
		write_text_file("f.bdf", bdf_of_height(c.font_pixels));
		write_text_file("ui.ini", "font_rows " + std::to_string(c.font_rows) + "\n");
		auto &ui = r.make_init();
		ui.target_height = c.target;
		ASSERT_EQ(c.font_pixels, ui.get_font()->pixel_height());
		EXPECT_NEAR(c.expected, ui.get_line_height(), 1e-6) << c.font_pixels << " on " << c.target;
	}
}

TEST(UiDrawing, TextBoxesStayOnScreen)
{
	ui_rig r;
	write_text_file("ui.ini", "font_rows 25\n");
	auto &ui = r.make_init();
	render_container &c = r.container();
	const float hpad = 0.04f * 0.25f * r.machine.machine->render().ui_aspect(&c);

	// wider than the screen: pinned at the left margin
	ui::text_layout wide = ui.create_layout(c, 5.0f, ui::text_layout::JUSTIFY_LEFT, ui::text_layout::WRAP_NEVER);
	wide.add_text(std::string(300, 'M'), ui::text_layout::char_style{ rgb_t(0xffffffffU), rgb_t(0U), 1.0f });
	ASSERT_GT(wide.actual_width(), 1.0f);
	c.empty();
	ui.draw_text_box(c, wide, 0.5f, 0.5f, rgb_t(0xff000000U));
	ASSERT_GE(c.items().size(), 6u);
	EXPECT_EQ(render_container::ITEM_QUAD, c.items()[0].type);
	EXPECT_NEAR(0.0f, c.items()[0].bounds.x0, 1e-6);
	EXPECT_NEAR(hpad, c.items()[5].bounds.x0, 1e-6); // the first character
	for (int i = 1; i <= 4; i++)
		EXPECT_EQ(render_container::ITEM_LINE, c.items()[i].type);

	// 0.2 high at y 0.9 with vpad 0.01: moved up to 0.79
	ui::text_layout tall(*ui.get_font(), 0.2f, 0.2f, 1.0f, ui::text_layout::JUSTIFY_LEFT, ui::text_layout::WRAP_WORD);
	tall.add_text("A", ui::text_layout::char_style{ rgb_t(0xffffffffU), rgb_t(0U), 1.0f });
	ASSERT_FLOAT_EQ(0.2f, tall.actual_height());
	c.empty();
	ui.draw_text_box(c, tall, 0.5f, 0.9f, rgb_t(0xff000000U));
	EXPECT_NEAR(0.78f, c.items()[0].bounds.y0, 1e-6);
	EXPECT_NEAR(0.79f, c.items()[5].bounds.y0, 1e-6);

	// measuring only
	c.empty();
	float w = -1.0f, h = -1.0f;
	ui.draw_text_full(c, "two\nlines", 0.1f, 0.1f, 1.0f, ui::text_layout::JUSTIFY_LEFT, ui::text_layout::WRAP_WORD,
			vorn_ui_manager::NONE, rgb_t(0xffffffffU), rgb_t(0xff000000U), &w, &h);
	EXPECT_TRUE(c.is_empty());
	EXPECT_GT(w, 0.0f);
	EXPECT_NEAR(2.0f * ui.get_line_height(), h, 1e-6);
	ui.draw_text_full(c, "two\nlines", 0.1f, 0.1f, 1.0f, ui::text_layout::JUSTIFY_LEFT, ui::text_layout::WRAP_WORD,
			vorn_ui_manager::OPAQUE_, rgb_t(0xffffffffU), rgb_t(0xff000000U), nullptr, nullptr);
	EXPECT_EQ(16u, c.items().size()); // a background quad and a glyph per character
}

TEST(UiFrame, PauseDimming)
{
	struct dim_case
	{
		const char *brightness;
		bool paused;
		int quads;
		float alpha;
	};
	const dim_case cases[] = {
		{ "1.0", true, 1, 0.0f },
		{ "0.0", true, 1, 1.0f },
		{ "0.5", true, 1, 127.0f / 255.0f },
		{ "0.5", false, 0, 0.0f },
	};
	for (const dim_case &d : cases)
	{
		ui_rig r(0, [&d] (emu_options &o) { o.set_value("pause_brightness", d.brightness); });
		auto &ui = r.make_init();
		ui.set_handler(ui_callback_type::GENERAL, [] (render_container &) { return 0U; });
		if (d.paused)
			r.machine.machine->pause();
		render_container &c = r.container();
		ui.update_and_render(c);
		ASSERT_EQ(std::size_t(d.quads), c.items().size()) << d.brightness;
		if (d.quads)
		{
			EXPECT_FLOAT_EQ(0.0f, c.items()[0].bounds.x0);
			EXPECT_FLOAT_EQ(1.0f, c.items()[0].bounds.y1);
			EXPECT_NEAR(d.alpha, c.items()[0].color.a, 1e-6) << d.brightness;
			EXPECT_EQ(0x100u, c.items()[0].flags);
		}
	}
}

// one source of a level the test sets, heard on one speaker
void loud_source(machine_config &config, device_t &)
{
	speaker_device *const speaker = config.device_add("spk", SPEAKER, 0);
	speaker->front_center();
	config.device_add("src", SOUND_TEST_SOURCE, 0)->add_route(0, *speaker, 1.0);
}

TEST(UiFrame, SpeakerReport)
{
	// the sound manager's limiter drops to 1 / peak at once when the mix
	// passes full scale; the frame is as wide as the drop, capped at 0.2
	const std::pair<float, float> cases[] = { { 0.5f, 0.0f }, { 1.0f, 0.0f }, { 1.25f, 0.13f }, { 2.0f, 0.2f }, { 8.0f, 0.2f } };
	float level = 0.0f;
	ui_rig r(0, [] (emu_options &o) {
		o.set_value("speaker_report", "1");
		// the screenless frame end would otherwise wait for the host clock
		o.set_value("throttle", "0");
	}, "cdimono1", &loud_source);
	r.machine.device<sndtest::source_device>("src").wave = [&level] (std::int64_t) { return level; };
	auto &ui = r.make_init();
	ui.set_handler(ui_callback_type::GENERAL, [] (render_container &) { return 0U; });
	render_container &c = r.container();
	device_scheduler &scheduler = r.machine.machine->scheduler();
	for (const auto &[peak, width] : cases)
	{
		// louder case by case, so each sound update sets the scale anew
		level = peak;
		const attotime until = scheduler.time() + sound_manager::STREAMS_UPDATE_ATTOTIME;
		while (scheduler.time() < until)
			scheduler.timeslice();
		ui.update_and_render(c);
		if (width == 0.0f)
		{
			EXPECT_TRUE(c.is_empty()) << peak;
			continue;
		}
		ASSERT_EQ(4u, c.items().size()) << peak;
		const render_bounds expected[] = {
			{ 0.0f, 0.0f, 1.0f, width }, { 0.0f, 1.0f - width, 1.0f, 1.0f },
			{ 0.0f, width, width, 1.0f - width }, { 1.0f - width, width, 1.0f, 1.0f - width } };
		for (int i = 0; i < 4; i++)
		{
			const render_bounds &b = c.items()[i].bounds;
			EXPECT_NEAR(expected[i].x0, b.x0, 1e-6) << peak << " " << i;
			EXPECT_NEAR(expected[i].y0, b.y0, 1e-6) << peak << " " << i;
			EXPECT_NEAR(expected[i].x1, b.x1, 1e-6) << peak << " " << i;
			EXPECT_NEAR(expected[i].y1, b.y1, 1e-6) << peak << " " << i;
			EXPECT_NEAR(0xc0 / 255.0f, c.items()[i].color.a, 1e-6);
			EXPECT_FLOAT_EQ(1.0f, c.items()[i].color.r);
			EXPECT_FLOAT_EQ(0.0f, c.items()[i].color.g);
		}
	}
}

TEST(UiFrame, PopupsStartupTextAndHandlers)
{
	ui_rig r;
	auto &ui = r.make_init();
	render_container &c = r.container();

	// the start-up handler shows the start-up text in a box
	ui.set_startup_text("Initializing...", true);
	EXPECT_EQ("Initializing...", vorn_ui_manager::startup_text());
	const int frames = r.machine.machine->video().frame_update_calls();
	ui.set_startup_text("again", false);
	EXPECT_EQ(frames, r.machine.machine->video().frame_update_calls());
	EXPECT_EQ("again", vorn_ui_manager::startup_text());
	ui.update_and_render(c);
	EXPECT_FALSE(c.is_empty());

	// a pop-up of 0 seconds is never drawn and its end time clears
	ui.set_handler(ui_callback_type::GENERAL, [] (render_container &) { return 0U; });
	ui.popup_time_string(0, "gone");
	EXPECT_NE(0u, ui.popup_end_time());
	ui.update_and_render(c);
	EXPECT_TRUE(c.is_empty());
	EXPECT_EQ(0u, ui.popup_end_time());
	ui.popup_time(5, "%d seconds", 5);
	EXPECT_EQ("5 seconds", vorn_ui_manager::popup_text());
	ui.update_and_render(c);
	EXPECT_FALSE(c.is_empty());
	ui.popup_time_string(0, " ");

	// cancel hands back to the in-game handler
	int menu_calls = 0;
	ui.set_handler(ui_callback_type::MENU, [&menu_calls] (render_container &) { ++menu_calls; return vorn_ui_manager::HANDLER_CANCEL; });
	EXPECT_TRUE(ui.is_menu_active());
	ui.update_and_render(c);
	EXPECT_EQ(vorn_ui_manager::HANDLER_CANCEL, ui.handler_result());
	EXPECT_EQ(ui_callback_type::GENERAL, ui.handler_type());
	EXPECT_FALSE(ui.is_menu_active());
	ui.update_and_render(c);
	EXPECT_EQ(1, menu_calls);
	EXPECT_EQ(0u, ui.handler_result());

	// the per-run data lives until exit
	int &n = ui.get_session_data<vorn_ui_manager, int>(41);
	++n;
	EXPECT_EQ(42, (ui.get_session_data<vorn_ui_manager, int>(0)));
}

TEST(UiFrame, MouseArrow)
{
	struct arrow_case
	{
		std::uint32_t flags;
		bool menu;
		bool ui_mouse;
		bool drawn;
	};
	const arrow_case cases[] = {
		{ 0, false, true, false },
		{ 0, true, true, true },
		{ 0, true, false, false },
		{ machine_flags::CLICKABLE_ARTWORK, false, false, true },
	};
	for (const arrow_case &a : cases)
	{
		ui_rig r(a.flags, [&a] (emu_options &o) { o.set_value("ui_mouse", a.ui_mouse ? "1" : "0"); });
		auto &ui = r.make_init();
		ui.set_handler(a.menu ? ui_callback_type::MENU : ui_callback_type::GENERAL, [] (render_container &) { return 0U; });
		ui.mouse = true;
		ui.mouse_x = 0.25f;
		ui.mouse_y = 0.5f;
		render_container &c = r.container();
		ui.update_and_render(c);
		const render_container::item *arrow = find_textured(c, ui.mouse_arrow_texture());
		ASSERT_EQ(a.drawn, arrow != nullptr) << a.flags << a.menu << a.ui_mouse;
		if (!arrow)
			continue;
		const float size = float(double(ui.get_line_height()) * 0.6);
		const float aspect = r.machine.machine->render().ui_aspect(&c);
		EXPECT_FLOAT_EQ(0.25f, arrow->bounds.x0);
		EXPECT_FLOAT_EQ(0.5f, arrow->bounds.y0);
		EXPECT_FLOAT_EQ(0.25f + size * aspect, arrow->bounds.x1);
		EXPECT_FLOAT_EQ(0.5f + size, arrow->bounds.y1);
		EXPECT_EQ(0x1100u, arrow->flags);

		// without a pointer there is no arrow
		ui.mouse = false;
		ui.update_and_render(c);
		EXPECT_EQ(nullptr, find_textured(c, ui.mouse_arrow_texture()));
	}
}

TEST(UiFrame, WithoutATargetThereIsNoPointerAndA480LineHeight)
{
	ui_rig r;
	write_text_file("ui.ini", "font_rows 25\n");
	auto &ui = r.make_init();
	ui.real_neighbours = true;
	ui.show_mouse(true);
	ui.set_handler(ui_callback_type::GENERAL, [] (render_container &) { return 0U; });
	render_container &c = r.container();
	ui.update_and_render(c);
	EXPECT_EQ(nullptr, find_textured(c, ui.mouse_arrow_texture()));
	EXPECT_FLOAT_EQ(11.0f / 480.0f, ui.get_line_height()); // a scale of 1.75 floors to 1
}

TEST(UiFrame, ArrowImage)
{
	ui_rig r;
	auto &ui = r.make_init();
	const bitmap_argb32 &b = ui.mouse_arrow_bitmap();
	ASSERT_EQ(32, b.width());
	EXPECT_EQ(0xffu, b.pix(0, 0) >> 24);        // the tip
	EXPECT_EQ(0u, b.pix(31, 31) >> 24);          // background
	EXPECT_EQ(0xff8000u, b.pix(8, 3) & 0xffffffu);
	bool shaded = false;
	for (int y = 0; y < 32; y++)
		for (int x = 0; x < 32; x++)
			shaded |= (b.pix(y, x) >> 24) > 0 && (b.pix(y, x) >> 24) < 0xff;
	EXPECT_TRUE(shaded);
}

// ---------------------------------------------------------------------------
// settings

TEST(UiSettings, UiIniLoadsBeforeTheSystemListAndReportsBadValuesOnce)
{
	{
		ui_rig r;
		write_text_file("ui.ini", "nosuch_option 1\nfont_rows 33\n");
		devtest::capture_output out;
		auto &ui = r.make_init();
		EXPECT_EQ(33, ui.cached_font_rows);
		EXPECT_EQ(1, ui.cache_calls);
		EXPECT_FLOAT_EQ(1.0f / 33.0f, ui.target_font_height());
		EXPECT_TRUE(out.on(OSD_OUTPUT_CHANNEL_ERROR).empty());
	}
	{
		ui_rig r;
		write_text_file("ui.ini", "ui_border_color ff112233\nfont_rows many\n");
		devtest::capture_output out;
		auto &ui = r.make_init();
		const auto errors = out.on(OSD_OUTPUT_CHANNEL_ERROR);
		ASSERT_EQ(1u, errors.size());
		EXPECT_EQ(0u, errors[0].rfind("./ui.ini is damaged (", 0)) << errors[0];
		EXPECT_EQ(rgb_t(0xff112233U), ui.colors().border_color());
	}
}

TEST(UiSettings, SavesUiIni)
{
	ui_rig r;
	auto &ui = r.make_init();
	ui.options().set_value("font_rows", 27, 151);
	ui.save_ui_options();
	EXPECT_NE(std::string::npos, read_file("ui.ini").find("font_rows                 27"));

	// a place that cannot take the file: a pop-up and the log say why
	fs::remove("ui.ini");
	fs::create_directory("ui.ini");
	r.machine.clear_popups();
	devtest::capture_output out;
	ui.save_ui_options();
	EXPECT_EQ(std::vector<std::string>{ "**Error saving ui.ini**\nui.ini could not be written: Is a directory" }, r.machine.popups());
	EXPECT_EQ(std::vector<std::string>{ "The settings could not be written to ./ui.ini: Is a directory; the file keeps what it held\n" },
			out.on(OSD_OUTPUT_CHANNEL_ERROR));
	EXPECT_TRUE(fs::is_directory("ui.ini"));
}

// A ui.ini the host's file system cannot write (a full disc, a read-only
// one, a failure the host gives no reason for) keeps what it held, and
// each save says so by its name and the reason the system gave, in a
// pop-up and in the log. After a restart it saves as before.
TEST(UiSettings, AUiIniThatCannotBeWrittenSaysWhy)
{
	struct failure { const char *what; testhost_vfs::slot slot; int reason; const char *why; };
	const failure cases[] = {
		{ "a full disc", testhost_vfs::WRITE, ENOSPC, "No space left on device" },
		{ "a full disc at the open", testhost_vfs::OPEN, ENOSPC, "No space left on device" },
		{ "a read-only file system", testhost_vfs::OPEN, EROFS, "Read-only file system" },
		{ "no reason given", testhost_vfs::WRITE, 0, "the host gave no reason" },
	};
	const std::string held = "font_rows 33\n";
	for (const failure &c : cases)
	{
		SCOPED_TRACE(c.what);
		{
			scripted_host_files host;
			ui_rig r;
			write_text_file("ui.ini", held);
			auto &ui = r.make_init();
			testhost_vfs::fail(c.slot, 0, c.reason);
			devtest::capture_output out;
			for (int round = 0; round < 2; round++)
			{
				ui.options().set_value("font_rows", 27 + round, 151);
				ui.save_ui_options();
			}
			EXPECT_EQ(held, read_file("ui.ini"));
			const std::string shown = "**Error saving ui.ini**\nui.ini could not be written: " + std::string(c.why);
			EXPECT_EQ((std::vector<std::string>{ shown, shown }), r.machine.popups());
			const std::string logged = "The settings could not be written to ./ui.ini: " + std::string(c.why) + "; the file keeps what it held\n";
			EXPECT_EQ((std::vector<std::string>{ logged, logged }), out.on(OSD_OUTPUT_CHANNEL_ERROR));
			// where no frame shows the pop-up (a host's screen at the quit)
			const std::string line = "Settings not written to ui.ini: " + std::string(c.why);
			EXPECT_EQ((std::vector<std::string>{ line, line }), out.popped_on(OSD_OUTPUT_CHANNEL_ERROR));
		}
		ui_rig again;
		write_text_file("ui.ini", held);
		auto &ui = again.make_init();
		EXPECT_EQ(33, ui.cached_font_rows);
		ui.options().set_value("font_rows", 29, 151);
		ui.save_ui_options();
		EXPECT_NE(std::string::npos, read_file("ui.ini").find("font_rows                 29"));
		EXPECT_TRUE(again.machine.popups().empty());
	}
}

TEST(UiSettings, SavesTheMainIni)
{
	// the running options came from that file at start
	ui_rig r(0, [] (emu_options &o) { o.set_value("snapname", "kept_name"); });
	const std::string name = std::string(emulator_info::get_configname()) + ".ini";
	write_text_file(name, "snapname kept_name\nrewind 0\n");
	auto &ui = r.make_init();
	r.machine.machine->options().set_value("rewind", "1");
	ui.save_main_option();
	const std::string text = read_file(name);
	EXPECT_NE(std::string::npos, text.find("kept_name")) << text;
	EXPECT_NE(std::string::npos, text.find("rewind                    1")) << text;
	EXPECT_EQ("\n    Configuration saved    \n\n", vorn_ui_manager::popup_text());
	EXPECT_GT(ui.popup_end_time(), 0u);

	// the platform layer's rows are the OSD's to add: their values survive
	static const options_entry platform_rows[] = {
		{ "test_platform_row", "0", core_options::option_type::INTEGER, "a row only the platform knows" },
		{ nullptr, nullptr, core_options::option_type::INVALID, nullptr }
	};
	r.machine.osd.platform_options = [] (emu_options &o) { o.add_entries(platform_rows); };
	write_text_file(name, "test_platform_row 7\nrewind 0\n");
	ui.save_main_option();
	const std::string saved = read_file(name);
	const std::size_t row = saved.find("test_platform_row ");
	ASSERT_NE(std::string::npos, row) << saved;
	const std::string line = saved.substr(row, saved.find('\n', row) - row);
	EXPECT_EQ(' ', line[line.size() - 2]) << line;
	EXPECT_EQ('7', line.back()) << line;
	r.machine.osd.platform_options = nullptr;

	// a failing write keeps both old files and leaves no temporary file
	write_text_file(name, "rewind 0\n");
	write_text_file("ui.ini", "font_rows 30\n");
	const std::string old_main = read_file(name), old_ui = read_file("ui.ini");
	r.machine.clear_popups();
	{
		small_files limit;
		ui.save_main_option();
		ui.save_ui_options();
	}
	EXPECT_EQ(old_main, read_file(name));
	EXPECT_EQ(old_ui, read_file("ui.ini"));
	EXPECT_EQ((std::vector<std::string>{ "**Error saving " + std::string(emulator_info::get_configname()) + ".ini**\n" + name
			+ " could not be written: File too large", "**Error saving ui.ini**\nui.ini could not be written: File too large" }),
			r.machine.popups());
	std::vector<std::string> names;
	for (const auto &e : fs::directory_iterator("."))
		if (e.is_regular_file())
			names.push_back(e.path().filename().string());
	std::sort(names.begin(), names.end());
	EXPECT_EQ((std::vector<std::string>{ name, "ui.ini" }), names);
}

// The call of a slot ("open ", "read ") that reached a file named `name`,
// counting that slot's calls from 1; 0 when none did.
unsigned call_ending_in(const std::string &slot, const std::string &name)
{
	const auto ends_in = [&name] (const std::string &path) {
		return path.size() >= name.size() && path.compare(path.size() - name.size(), name.size(), name) == 0;
	};
	if (slot == "read ")
	{
		const std::vector<std::string> &reads = testhost_vfs::read_paths();
		for (std::size_t i = 0; i < reads.size(); i++)
			if (ends_in(reads[i]))
				return unsigned(i + 1);
		return 0;
	}
	unsigned n = 0;
	for (const std::string &call : testhost_vfs::paths())
		if (call.rfind(slot, 0) == 0)
		{
			n++;
			if (ends_in(call))
				return n;
		}
	return 0;
}

// A file's open or one of its reads failing, as the host says it.
struct failed_call { testhost_vfs::slot slot; const char *call; const char *why; };
const failed_call failed_open_or_read[] = {
	{ testhost_vfs::OPEN, "open ", "the host gave no reason" },
	{ testhost_vfs::READ, "read ", "Input/output error" },
};

// ui.ini there but unreadable at start, its open or its read failing: the
// log says which and why, and no later save of that session writes over it.
TEST(UiSettings, AUiIniThatCannotBeReadIsNotWrittenOver)
{
	const std::string held = "font_rows 33\n";
	for (const failed_call &c : failed_open_or_read)
	{
		SCOPED_TRACE(c.call);
		unsigned nth = 0;
		{
			scripted_host_files host;
			ui_rig r;
			write_text_file("ui.ini", held);
			EXPECT_EQ(33, r.make_init().cached_font_rows);
			nth = call_ending_in(c.call, "ui.ini");
		}
		ASSERT_NE(nth, 0u);
		scripted_host_files host;
		ui_rig r;
		write_text_file("ui.ini", held);
		testhost_vfs::fail(c.slot, nth);
		devtest::capture_output out;
		auto &ui = r.make_init();
		EXPECT_NE(33, ui.cached_font_rows);
		EXPECT_EQ(std::vector<std::string>{ "ui.ini in . could not be read (" + std::string(c.why)
				+ "): its settings are not used this session, and it is not written over\n" }, out.on(OSD_OUTPUT_CHANNEL_ERROR));
		ui.options().set_value("font_rows", 27, 151);
		ui.save_ui_options();
		ui.save_ui_options();
		EXPECT_EQ(held, read_file("ui.ini"));
		EXPECT_TRUE(r.machine.popups().empty());
		const auto warnings = out.on(OSD_OUTPUT_CHANNEL_WARNING);
		EXPECT_EQ(2, std::count(warnings.begin(), warnings.end(),
				"The UI options were not saved: ui.ini could not be read at start, so it is left as it is\n"));
	}
}

// A ui.ini that is no file to read (a folder, a FIFO, whose open would
// wait for a writer, a link loop): the start says so by its name with the
// reason, a FIFO named as such, uses none of it, and no save of the session
// puts a file in its place. No save says so on screen again: the start's
// note says it is not written.
TEST(UiSettings, AUiIniThatIsNoFileIsLeftAsItIs)
{
	struct kind { const char *what; std::function<void ()> make; const char *why; fs::file_type stays; };
	const kind cases[] = {
		{ "a folder", [] { fs::create_directory("ui.ini"); }, "Is a directory", fs::file_type::directory },
		{ "a FIFO", [] { ASSERT_EQ(0, ::mkfifo("ui.ini", 0600)); }, "it is a FIFO", fs::file_type::fifo },
		{ "a link loop", [] { fs::create_symlink("ui.ini", "ui.ini"); }, "Too many levels of symbolic links", fs::file_type::symlink },
	};
	for (const kind &c : cases)
	{
		SCOPED_TRACE(c.what);
		ui_rig r;
		c.make();
		devtest::capture_output out;
		auto &ui = r.make_init();
		EXPECT_EQ(std::vector<std::string>{ "ui.ini could not be read (" + std::string(c.why) + "): it is neither used nor written" },
				out.shown_on(OSD_OUTPUT_CHANNEL_ERROR));
		EXPECT_EQ(std::vector<std::string>{ "ui.ini in . could not be read (" + std::string(c.why)
				+ "): its settings are not used this session, and it is not written over\n" }, out.on(OSD_OUTPUT_CHANNEL_ERROR));
		for (int round = 0; round < 2; round++)
		{
			ui.options().set_value("font_rows", 27 + round, 151);
			ui.save_ui_options();
			EXPECT_EQ(c.stays, fs::symlink_status("ui.ini").type());
		}
		EXPECT_FALSE(fs::exists("ui.damaged.ini"));
		EXPECT_TRUE(r.machine.popups().empty());
		EXPECT_EQ(1u, out.shown_on(OSD_OUTPUT_CHANNEL_ERROR).size());
		EXPECT_TRUE(out.popped_on(OSD_OUTPUT_CHANNEL_ERROR).empty());
	}
}

// The next start on what a save of 28 font rows left: the new file, read
// whole, and the damaged one's copy beside it, of which nothing is said.
namespace {

void start_on_saved(ui_rig &rig, const std::string &written, const std::string &kept)
{
	write_text_file("ui.ini", written);
	write_text_file("ui.damaged.ini", kept);
	devtest::capture_output out;
	EXPECT_EQ(28, rig.make_init().cached_font_rows);
	EXPECT_TRUE(out.on(OSD_OUTPUT_CHANNEL_ERROR).empty());
}

} // anonymous namespace

// A ui.ini damaged (a line the parser refuses, or settings followed by bytes
// that are no text): the start uses what it could read, keeps the file byte
// for byte as ui.damaged.ini and says so, on the screen by the name of the
// copy: a note that waits for the screen while a menu saves is still true.
// The writes of the settings (the selector's close) replace the file; they
// and the next start, which finds the new file whole, keep nothing more,
// and nor does a start again on the same damaged file beside its copy.
TEST(UiSettings, ADamagedUiIniIsKeptAsideBeforeItIsWritten)
{
	std::string noise(1500, '\0');
	for (std::size_t i = 0; i < noise.size(); i++)
		noise[i] = char((i * 131 + 7) & 0xff);
	struct damage { const char *what; std::string held; };
	const damage cases[] = {
		{ "a refused line", "font_rows 33\nfont_rows many\n" },
		{ "bytes that are no text", "font_rows 33\n" + std::string(1, '\0') + noise },
	};
	const std::string shown = "ui.ini is damaged: what cannot be read is not used; a copy is kept as ui.damaged.ini";
	for (const damage &c : cases)
	{
		SCOPED_TRACE(c.what);
		// each rig has a folder of its own: the restart takes the files along
		std::string written, kept;
		{
			ui_rig r;
			write_text_file("ui.ini", c.held);
			devtest::capture_output out;
			auto &ui = r.make_init();
			EXPECT_EQ(33, ui.cached_font_rows);
			EXPECT_TRUE(c.held == read_file("ui.damaged.ini"));
			EXPECT_TRUE(c.held == read_file("ui.ini"));
			EXPECT_EQ(std::vector<std::string>{ shown }, out.shown_on(OSD_OUTPUT_CHANNEL_ERROR));
			const auto logged = out.on(OSD_OUTPUT_CHANNEL_ERROR);
			ASSERT_EQ(1u, logged.size());
			EXPECT_EQ(0u, logged[0].rfind("./ui.ini is damaged (", 0)) << logged[0];
			EXPECT_NE(std::string::npos, logged[0].find("; a copy of it is kept as ./ui.damaged.ini\n")) << logged[0];
			for (int round = 0; round < 2; round++)
			{
				SCOPED_TRACE(round);
				ui.options().set_value("font_rows", 27 + round, 151);
				ui.save_ui_options();
				EXPECT_TRUE(c.held == read_file("ui.damaged.ini"));
				EXPECT_NE(std::string::npos, read_file("ui.ini").find("font_rows                 " + std::to_string(27 + round)));
				EXPECT_FALSE(fs::exists("ui.damaged-2.ini"));
				EXPECT_TRUE(r.machine.popups().empty());
			}
			written = read_file("ui.ini");
			kept = read_file("ui.damaged.ini");
		}
		{
			ui_rig again;
			start_on_saved(again, written, kept);
			again.ui->save_ui_options();
			EXPECT_TRUE(c.held == read_file("ui.damaged.ini"));
			EXPECT_FALSE(fs::exists("ui.damaged-2.ini"));
		}
		ui_rig damaged_again;
		write_text_file("ui.ini", c.held);
		write_text_file("ui.damaged.ini", c.held);
		devtest::capture_output out;
		damaged_again.make_init();
		EXPECT_EQ(std::vector<std::string>{ shown }, out.shown_on(OSD_OUTPUT_CHANNEL_ERROR));
		EXPECT_FALSE(fs::exists("ui.damaged-2.ini"));
	}
}

// A damaged ui.ini whose save fails: in a folder full at the start, which
// kept no copy (the start says so); in one that fills after the start kept
// it aside; at a save whose read of it fails (what the file holds now is
// not known), or where the look at the file for its copy fails. The file
// stays as it is, its copy where the start made one, and each save's
// pop-up and log say why and what is where. Once the folder has room or
// the read works, the next save writes the settings beside the copy; the
// next start finds the new file whole.
TEST(UiSettings, ADamagedUiIniWhoseSaveFailsIsLeftAsItIs)
{
	const std::string held = "font_rows 33\nfont_rows many\n";
	const std::string copied = "ui.ini is damaged: what cannot be read is not used; a copy is kept as ui.damaged.ini";
	enum when { NEVER, BEFORE_START, AFTER_START };
	struct failure
	{
		const char *what;
		when full;
		std::string noted;
		std::string why;
		std::string keeps;
		// the save's look at the file fails, as the host tells it
		bool look_fails = false;
	};
	const std::string no_copy = "ui.ini is damaged: what cannot be read is not used; no copy of it could be kept";
	const failure cases[] = {
		{ "a full folder", BEFORE_START, no_copy, "it is damaged and could not be kept aside (No space left on device)", "the file keeps what it held" },
		{ "a failed look at the save", BEFORE_START, no_copy, "it is damaged and could not be kept aside (Input/output error)",
			"the file keeps what it held", true },
		{ "a folder that fills", AFTER_START, copied, "No space left on device",
			"the file keeps what it held, and a copy of it is kept as ini/ui.damaged.ini" },
		{ "a failed read at the save", NEVER, copied, "it could not be read (Input/output error)", "the file keeps what it held" },
	};
	for (const failure &c : cases)
	{
		SCOPED_TRACE(c.what);
		std::string written;
		{
			scripted_host_files host;
			ui_rig r(0, [] (emu_options &o) { o.set_value("inipath", "ini", 151); });
			const full_disc disc(r.dir.path / "ini", 1 << 20);
			write_text_file("ini/ui.ini", held);
			// a real full disc where the machine lets a test mount one
			const auto fill = [&] {
				if (disc.mounted())
					disc.fill();
				else
					testhost_vfs::fail(testhost_vfs::WRITE, 0, ENOSPC);
			};
			if (c.full == BEFORE_START)
				fill();
			devtest::capture_output started;
			auto &ui = r.make_init();
			EXPECT_EQ(33, ui.cached_font_rows);
			EXPECT_EQ(std::vector<std::string>{ c.noted }, started.shown_on(OSD_OUTPUT_CHANNEL_ERROR));
			if (c.full == AFTER_START)
				fill();
			for (int round = 0; round < 2; round++)
			{
				SCOPED_TRACE(round);
				// the save's read of the file is the next one
				if (c.full == NEVER)
					testhost_vfs::fail(testhost_vfs::READ, unsigned(testhost_vfs::read_paths().size() + 1));
				if (c.look_fails)
					testhost_vfs::fail_on_path(testhost_vfs::STAT, "/ui.ini", EIO);
				devtest::capture_output out;
				r.machine.clear_popups();
				ui.options().set_value("font_rows", 27 + round, 151);
				ui.save_ui_options();
				EXPECT_EQ(held, read_file("ini/ui.ini"));
				EXPECT_EQ(c.full != BEFORE_START, fs::exists("ini/ui.damaged.ini"));
				EXPECT_FALSE(fs::exists("ini/ui.damaged-2.ini"));
				EXPECT_FALSE(fs::exists("ini/ui.ini.tmp"));
				EXPECT_FALSE(fs::exists("ini/ui.damaged.ini.tmp"));
				EXPECT_EQ(std::vector<std::string>{ "**Error saving ui.ini**\nui.ini could not be written: " + c.why }, r.machine.popups());
				EXPECT_EQ(std::vector<std::string>{ "The settings could not be written to ini/ui.ini: " + c.why + "; " + c.keeps + "\n" },
						out.on(OSD_OUTPUT_CHANNEL_ERROR));
			}
			disc.empty();
			testhost_vfs::reset();
			r.machine.clear_popups();
			ui.save_ui_options();
			EXPECT_TRUE(r.machine.popups().empty());
			EXPECT_EQ(held, read_file("ini/ui.damaged.ini"));
			EXPECT_FALSE(fs::exists("ini/ui.damaged-2.ini"));
			written = read_file("ini/ui.ini");
			EXPECT_NE(std::string::npos, written.find("font_rows                 28"));
		}
		ui_rig again;
		start_on_saved(again, written, held);
	}
}

// The main ini there but unreadable when the settings are saved, its open
// or a read of it failing: it is left as it is (a write from what was read
// of it would lose the rest), and the log and a pop-up say so.
TEST(UiSettings, AMainIniThatCannotBeReadIsNotWrittenOver)
{
	const std::string name = std::string(emulator_info::get_configname()) + ".ini";
	std::string held = "rewind 0\n";
	for (int i = 0; i < 300; i++)
		held += "# the user's note " + std::to_string(i) + "\n";
	for (const failed_call &c : failed_open_or_read)
	{
		SCOPED_TRACE(c.call);
		ui_rig r;
		auto &ui = r.make_init();
		write_text_file(name, held);
		r.machine.machine->options().set_value("rewind", "1");
		unsigned nth = 0;
		{
			scripted_host_files host;
			ui.save_main_option();
			nth = call_ending_in(c.call, name);
		}
		ASSERT_NE(nth, 0u);
		write_text_file(name, held);
		r.machine.clear_popups();
		devtest::capture_output out;
		{
			scripted_host_files host;
			testhost_vfs::fail(c.slot, nth);
			ui.save_main_option();
		}
		EXPECT_TRUE(held == read_file(name));
		EXPECT_EQ(std::vector<std::string>{ "**Error saving " + name + "**" }, r.machine.popups());
		EXPECT_EQ(std::vector<std::string>{ "The configuration was not saved: " + name + " in . could not be read (" + c.why
				+ "), so it is left as it is\n" }, out.on(OSD_OUTPUT_CHANNEL_ERROR));
	}
}

TEST(UiSettings, WarningsSection)
{
	ui_rig r;
	auto &ui = r.make_init();
	auto doc = util::xml::file::string_read(
			"<ui_warnings launched=\"100\" warned=\"200\">"
			"<feature device=\"b\" type=\"sound\" status=\"imperfect\"/>"
			"<feature device=\"a\" type=\"sound\" status=\"imperfect\"/>"
			"<feature device=\"z\" type=\"graphics\" status=\"unemulated\"/>"
			"<feature device=\"z\" type=\"graphics\" status=\"unemulated\"/>"
			"<feature device=\"\" type=\"sound\" status=\"unemulated\"/>"
			"<feature device=\"c\" type=\"x\" status=\"other\"/>"
			"<feature device=\"c\" status=\"imperfect\"/>"
			"</ui_warnings>", nullptr);
	ASSERT_TRUE(doc);
	const util::xml::data_node *section = doc->get_child("ui_warnings");
	ASSERT_NE(nullptr, section);
	ui.config_load(config_type::DEFAULT, config_level::DEFAULT, section);
	EXPECT_EQ(-1, ui.last_launch_time());
	ui.config_load(config_type::SYSTEM, config_level::SYSTEM, section);
	EXPECT_EQ(100, ui.last_launch_time());
	EXPECT_EQ(200, ui.last_warning_time());
	EXPECT_EQ(1u, ui.unemulated_features().size());
	EXPECT_EQ(2u, ui.imperfect_features().size());

	auto out = util::xml::file::create();
	util::xml::data_node *node = out->add_child("ui_warnings", nullptr);
	ui.config_save(config_type::SYSTEM, node);
	EXPECT_EQ(100, node->get_attribute_int("warned", 0) - 100);
	std::vector<std::string> written;
	for (const util::xml::data_node *f = node->get_child("feature"); f; f = f->get_next_sibling("feature"))
		written.push_back(std::string(f->get_attribute_string("device", "")) + "/" + f->get_attribute_string("type", "") + "/" + f->get_attribute_string("status", ""));
	EXPECT_EQ((std::vector<std::string>{ "z/graphics/unemulated", "a/sound/imperfect", "b/sound/imperfect" }), written);

	// launched without warned: read as -1 and not written back
	auto half = util::xml::file::string_read("<ui_warnings launched=\"5\"/>", nullptr);
	ui.config_load(config_type::SYSTEM, config_level::SYSTEM, half->get_child("ui_warnings"));
	EXPECT_EQ(5, ui.last_launch_time());
	EXPECT_EQ(-1, ui.last_warning_time());
	util::xml::data_node *node2 = out->add_child("again", nullptr);
	ui.config_save(config_type::SYSTEM, node2);
	EXPECT_FALSE(node2->has_attribute("launched"));
	EXPECT_EQ(nullptr, node2->get_child("feature"));

	// no section at all
	ui.config_load(config_type::SYSTEM, config_level::SYSTEM, nullptr);
	EXPECT_EQ(-1, ui.last_launch_time());
	EXPECT_TRUE(ui.imperfect_features().empty());
}

TEST(UiStart, ThrottleAndUnthrottledMuteFollowTheOptions)
{
	struct throttle_case
	{
		const char *throttle;
		const char *mute;
		bool throttled;
		std::uint8_t muted;
	};
	const throttle_case cases[] = {
		{ "1", "0", true, 0 },
		{ "1", "1", true, 0 },
		{ "0", "0", false, 0 },
		{ "0", "1", false, sound_manager::MUTE_REASON_UI },
	};
	for (const throttle_case &t : cases)
	{
		ui_rig r(0, [&t] (emu_options &o) { o.set_value("throttle", t.throttle); });
		auto &ui = r.make_init();
		running_machine &m = *r.machine.machine;
		m.video().set_throttled(!t.throttled);
		ui.options().set_value("unthrottle_mute", t.mute, emu_options::PRIORITY_CMDLINE);
		ui.initialize(m);
		EXPECT_EQ(t.throttled, m.video().throttled()) << t.throttle << t.mute;
		EXPECT_EQ(t.muted, m.sound().muted() & sound_manager::MUTE_REASON_UI) << t.throttle << t.mute;
		EXPECT_EQ(std::string_view(t.mute) == "1", ui.unthrottle_mute());
	}
}
