// The four CD-i systems' records, trees and timings, and the built-in layout.
#include "cdi_rig.h"

#include "emu/machine/device_fixture.h"
#include "emu/render/internal_layout.h"
#include "emu/validity/validity.h"
#include "emu/video/screen.h"
#include "util/xml.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace {

// Checks the CD-i driver records and the machine configurations built from them against fixed
// values. Most tests construct a machine_config from a driver and an emu_options and look its
// devices up by tag, without starting a machine; the one for the later systems starts a rig and
// counts controller cycles. The layout test inflates the layout attached to a configuration and
// walks its XML. The tests share no state, so they can run in any order.
TEST(CdiSystems, RecordsAndFeatureWords)
{
	struct row { const game_driver *driver; const char *full_name; std::uint32_t flags; std::uint32_t imperfect; };
	const row rows[] = {
		{ &driver_cdimono1, "CD-i (Revu-Z) (PAL)", 0x90, 0x14 },
		{ &driver_cdimono2, "CD-i (Revu-ZI) (NTSC)", 0x50, 0 },
		{ &driver_cdi910, "CD-i 910-17P Mini-MMC (PAL)", 0x50, 0 },
		{ &driver_cdi490a, "CD-i 490", 0x50, 0 },
	};
	for (const row &r : rows)
	{
		SCOPED_TRACE(r.driver->name);
		EXPECT_STREQ(r.full_name, r.driver->type.fullname());
		EXPECT_EQ(r.flags, r.driver->flags);
		EXPECT_EQ(r.imperfect, std::uint32_t(r.driver->type.imperfect_features()));
		EXPECT_EQ(0u, std::uint32_t(r.driver->type.unemulated_features()));
		EXPECT_STREQ("1991", r.driver->year);
		EXPECT_STREQ("Philips", r.driver->manufacturer);
	}
}

TEST(CdiSystems, PassTheValidityChecks)
{
	for (const game_driver *d : { &driver_cdimono1, &driver_cdimono2, &driver_cdi910, &driver_cdi490a })
	{
		SCOPED_TRACE(d->name);
		// Collects what the checker prints, so that a message fails the test with its text even
		// where errors() stays at 0.
		devtest::capture_output out;
		emu_options options;
		// A new checker for each driver keeps one driver's error count out of the next.
		validity_checker checker(options, false, { d });
		checker.check_driver(*d);
		EXPECT_EQ(0, checker.errors());
		for (const auto &m : out.messages)
			ADD_FAILURE() << m.second;
	}
}

// The television standard read from the options when the tree is built.
TEST(CdiSystems, VideoStandardChoosesClocksAndTimings)
{
	struct row { const char *value; bool ntsc; };
	// The match is exact: "NTSC" in capitals and an empty value both give the PAL figures.
	const row rows[] = { { "ntsc", true }, { "pal", false }, { "NTSC", false }, { "", false } };
	for (const row &r : rows)
	{
		SCOPED_TRACE(r.value);
		emu_options options;
		// Has to come before the machine_config, whose constructor builds the tree from these
		// options.
		options.set_value("cdi_video_standard", r.value);
		machine_config config(driver_cdimono1, options);
		device_t &root = config.root_device();
		const std::uint32_t clock = r.ntsc ? 30'209'800 : 30'000'000;
		EXPECT_EQ(clock, root.subdevice("maincpu")->clock());
		EXPECT_EQ(clock, root.subdevice("mcd212")->clock());
		auto &screen = dynamic_cast<screen_device &>(*root.subdevice("screen"));
		EXPECT_EQ(r.ntsc ? 262 : 312, screen.height());
		// The visible area starts below the blanked lines: 22 to 261 is 240 lines for NTSC, 32 to
		// 311 is 280 for PAL.
		EXPECT_EQ(r.ntsc ? 22 : 32, screen.visible_area().min_y);
		EXPECT_EQ(r.ntsc ? 261 : 311, screen.visible_area().max_y);
		EXPECT_EQ(0, screen.visible_area().min_x);
		EXPECT_EQ(767, screen.visible_area().max_x);
		// Both PAL values come from one line time, 64,102,564,102,080 attoseconds: 312 lines make
		// the period and 32 the blanking. For NTSC, 22 lines of 63,555,534,958,080 make the
		// blanking, but the period is about 262.5 such lines, so it does not follow from the
		// height of 262.
		EXPECT_EQ(r.ntsc ? 16'683'327'926'699'284LL : 19'999'999'999'848'960LL, screen.refresh_attoseconds());
		EXPECT_EQ(r.ntsc ? 1'398'221'769'077'760LL : 2'051'282'051'266'560LL, screen.configured_vblank_time());
		auto &lcd = dynamic_cast<screen_device &>(*root.subdevice("lcd"));
		EXPECT_EQ(192, lcd.visible_area().width());
		EXPECT_EQ(22, lcd.visible_area().height());
		// These two devices hold a PAL flag of their own, which must agree with the screen's
		// timing.
		EXPECT_EQ(!r.ntsc, dynamic_cast<cdislave_hle_device &>(*root.subdevice("slave_hle")).pal());
		EXPECT_EQ(!r.ntsc, dynamic_cast<cdidvc_device &>(*root.subdevice("dvc")).pal());
		auto &cdic = dynamic_cast<cdicdic_device &>(*root.subdevice("cdic"));
		// The same in both standards: 512 times 44,100 and 512 times 37,800.
		EXPECT_EQ(22'579'200u, cdic.clock());
		EXPECT_EQ(19'353'600u, cdic.clock2());
	}
}

// Lists full tags, with their leading colon, in the order the enumerator visits them, so comparing
// two lists compares the order of the devices as well.
std::vector<std::string> tags(const machine_config &config)
{
	std::vector<std::string> out;
	for (device_t &d : device_enumerator(config.root_device()))
		out.push_back(d.tag());
	return out;
}

TEST(CdiSystems, DeviceTrees)
{
	emu_options options;
	const machine_config mono1(driver_cdimono1, options);
	const machine_config c490a(driver_cdi490a, options);
	EXPECT_EQ(tags(mono1), tags(c490a));
	for (const char *tag : { ":maincpu", ":mcd212", ":screen", ":lcd", ":palette", ":cdic", ":slave_hle", ":lspeaker",
			":rspeaker", ":dac1", ":dac2", ":mk48t08", ":dvc", ":cdrom", ":cd_list" })
		EXPECT_NE(std::find(tags(mono1).begin(), tags(mono1).end(), std::string(tag)), tags(mono1).end()) << tag;

	// These two boards have the servo and slave controllers in place of the cdic, slave_hle and
	// dvc devices.
	for (const game_driver *d : { &driver_cdimono2, &driver_cdi910 })
	{
		SCOPED_TRACE(d->name);
		const machine_config config(*d, options);
		const std::vector<std::string> t = tags(config);
		for (const char *tag : { ":cdic", ":slave_hle", ":dvc" })
			EXPECT_EQ(std::find(t.begin(), t.end(), std::string(tag)), t.end()) << tag;
		for (const char *tag : { ":servo", ":slave", ":cdrom", ":mcd212", ":dac1", ":dac2", ":mk48t08" })
			EXPECT_NE(std::find(t.begin(), t.end(), std::string(tag)), t.end()) << tag;
		// Twice the 2,000,000 bus cycles a second that the next test counts: two clocks to a
		// cycle.
		EXPECT_EQ(4'000'000u, config.root_device().subdevice("servo")->clock());
	}
}

TEST(CdiSystems, LaterSystemsStartWithoutTheirFirmware)
{
	// their microcontrollers run whatever blank files hold, at 2,000,000
	// bus cycles a second, and the machine goes on
	for (const game_driver *d : { &driver_cdimono2, &driver_cdi910 })
	{
		SCOPED_TRACE(d->name);
		cdirig::files f;
		f.bios = cdirig::bios_image(cdirig::PARKED, sizeof(cdirig::PARKED));
		cdirig::rig r(*d, f);
		ASSERT_TRUE(r.start());
		auto &servo = r.device<m68hc05c8_device>("servo");
		auto &slave = r.device<m68hc05c8_device>("slave");
		// Baselines, so that cycles spent during the start do not count.
		const std::uint64_t servo_start = servo.total_cycles(), slave_start = slave.total_cycles();
		const attotime start = servo.local_time();
		r.run_for(attotime::from_msec(1));
		// One millisecond at 2,000,000 cycles a second is 2,000 cycles.
		EXPECT_GE(servo.total_cycles() - servo_start, 2'000u);
		EXPECT_GE(slave.total_cycles() - slave_start, 2'000u);
		r.run_for(attotime::from_msec(10));
		// Uses the time the servo really reached, about 11 ms or 22,000 cycles, since a CPU need
		// not stop exactly where run_for ends.
		const double expected = (servo.local_time() - start).as_double() * 2'000'000.0;
		EXPECT_NEAR(double(servo.total_cycles() - servo_start), expected, 20.0);
		// Twice the tolerance, because both controllers may be off from the ideal count.
		EXPECT_NEAR(double(slave.total_cycles() - slave_start), double(servo.total_cycles() - servo_start), 40.0);
	}
}

// Inflates the layout into a buffer of its declared size. A stream that is damaged or longer than
// declared gives an empty string, and a shorter one gives a shorter string, so the caller's size
// comparison catches each.
std::string layout_text(const internal_layout &layout)
{
	std::string text(layout.decompressed_size, '\0');
	// Passed in as the room available and handed back as the bytes written.
	uLongf size = uLongf(text.size());
	if (uncompress(reinterpret_cast<Bytef *>(text.data()), &size, layout.data, layout.compressed_size) != Z_OK)
		return {};
	text.resize(size);
	return text;
}

TEST(CdiSystems, BuiltInLayoutHoldsTheSixViews)
{
	emu_options options;
	const machine_config config(driver_cdimono1, options);
	ASSERT_EQ(1u, config.default_layouts().size());
	const internal_layout &layout = *config.default_layouts().begin()->second;
	EXPECT_EQ(1u, layout.compression_type);
	const std::string text = layout_text(layout);
	ASSERT_EQ(layout.decompressed_size, text.size());

	const util::xml::file::ptr doc = util::xml::file::string_read(text.c_str(), nullptr);
	ASSERT_TRUE(doc);
	const util::xml::data_node *const root = doc->get_child("vornlayout");
	ASSERT_TRUE(root);
	EXPECT_EQ(2, root->get_attribute_int("version", 0));

	// The bounds are strings because some hold ~scr0width~ and the like, which stand unexpanded in
	// the XML.
	struct screen_row { int index; const char *left, *top, *right, *bottom; };
	struct view_row { const char *name; std::vector<screen_row> screens; };
	const view_row views[] = {
		{ "Main Screen Standard (4:3)", { { 0, "0", "0", "4", "3" } } },
		{ "LCD Standard (15:3)", { { 1, "0", "0", "15", "3" } } },
		{ "Main Screen Pixel Aspect (~scr0nativexaspect~:~scr0nativeyaspect~)", { { 0, "0", "0", "~scr0width~", "~scr0height~" } } },
		{ "LCD Pixel Aspect (~scr1nativexaspect~:~scr1nativeyaspect~)", { { 1, "0", "0", "~scr1width~", "~scr1height~" } } },
		{ "Main Screen + LCD", { { 1, "0", "0", "192", "22" }, { 0, "0", "0", "~scr0width~", "~scr0height~" } } },
		{ "Main Screen Only", { { 0, "0", "0", "~scr0width~", "~scr0height~" } } },
	};
	const util::xml::data_node *view = root->get_child("view");
	for (const view_row &v : views)
	{
		// Stops here on a missing view, as the lines below dereference the pointer.
		ASSERT_TRUE(view) << v.name;
		SCOPED_TRACE(v.name);
		EXPECT_STREQ(v.name, view->get_attribute_string("name", ""));
		const util::xml::data_node *screen = view->get_child("screen");
		for (const screen_row &s : v.screens)
		{
			ASSERT_TRUE(screen);
			// The default of -1 matches no row, so a missing index fails.
			EXPECT_EQ(s.index, screen->get_attribute_int("index", -1));
			const util::xml::data_node *const b = screen->get_child("bounds");
			ASSERT_TRUE(b);
			// Bounds may be written as position and size or as four edges. One row serves both
			// forms because left and top are "0" in each, which makes right equal to the width and
			// bottom equal to the height.
			if (b->get_attribute_string_ptr("width"))
			{
				// x, y, width, height
				EXPECT_STREQ(s.left, b->get_attribute_string("x", ""));
				EXPECT_STREQ(s.top, b->get_attribute_string("y", ""));
				EXPECT_STREQ(s.right, b->get_attribute_string("width", ""));
				EXPECT_STREQ(s.bottom, b->get_attribute_string("height", ""));
			}
			else
			{
				EXPECT_STREQ(s.left, b->get_attribute_string("left", ""));
				EXPECT_STREQ(s.top, b->get_attribute_string("top", ""));
				EXPECT_STREQ(s.right, b->get_attribute_string("right", ""));
				EXPECT_STREQ(s.bottom, b->get_attribute_string("bottom", ""));
			}
			screen = screen->get_next_sibling("screen");
		}
		// Null only when the view held no screen beyond those in its row.
		EXPECT_FALSE(screen) << "more screens than expected";
		view = view->get_next_sibling("view");
	}
	// The same check for the views, after the last row has moved the pointer on.
	EXPECT_FALSE(view) << "more views than six";
}

} // anonymous namespace
