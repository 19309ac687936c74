// MCD212 save states: the saved items, a frame in progress, the saved
// weight registers and the clamps a loaded state goes through.
#include "mcd212_fixture.h"

#include "emu/state/save.h"
#include "emu/video/palette_interface.h" // the screen's palette finder needs the whole type
#include "emu/video/screen.h"

#include <algorithm>
#include <string>
#include <vector>

using vdsctest::load;
using vdsctest::Mcd212;

namespace {

class Mcd212State : public Mcd212
{
protected:
	std::vector<std::uint8_t> save_state()
	{
		std::vector<std::uint8_t> blob(machine().save().state_size());
		EXPECT_EQ(machine().save().write_buffer(blob.data(), blob.size()), STATERR_NONE);
		return blob;
	}
	void load_state(const std::vector<std::uint8_t> &blob)
	{
		EXPECT_EQ(machine().save().read_buffer(blob.data(), blob.size()), STATERR_NONE);
	}

	// the device's saved items by name, in registration order
	std::vector<std::string> item_names()
	{
		std::vector<std::string> names;
		for (int i = 0; ; i++)
		{
			void *base;
			std::uint32_t valsize, valcount, blockcount, stride;
			const char *name = machine().save().indexed_item(i, base, valsize, valcount, blockcount, stride);
			if (!name)
				break;
			const std::string n(name);
			const std::size_t at = n.find("mcd212/");
			if (at != std::string::npos)
				names.push_back(n.substr(n.rfind('/') + 1));
		}
		return names;
	}
	void *item(const char *wanted)
	{
		for (int i = 0; ; i++)
		{
			void *base;
			std::uint32_t valsize, valcount, blockcount, stride;
			const char *name = machine().save().indexed_item(i, base, valsize, valcount, blockcount, stride);
			if (!name)
				return nullptr;
			const std::string n(name);
			if (n.find("mcd212/") != std::string::npos && n.substr(n.rfind('/') + 1) == wanted)
				return base;
		}
	}

	// rows 32-311 of the bitmap being drawn
	std::vector<std::uint32_t> frame()
	{
		std::vector<std::uint32_t> pixels;
		for (int y = 32; y < 312; y++)
			pixels.insert(pixels.end(), row(y), row(y) + 768);
		return pixels;
	}
};

TEST_F(Mcd212State, SavedItemsIncludeTheWeightRegisters)
{
	start();
	const std::vector<std::string> expected{
		"m_csrr", "m_csrw", "m_dcr", "m_vsr", "m_ddr", "m_dcp", "m_dca", "m_clut", "m_image_coding_method",
		"m_transparency_control", "m_plane_order", "m_clut_bank", "m_transparent_color", "m_mask_color",
		"m_dyuv_abs_start", "m_cursor_position", "m_cursor_control", "m_cursor_pattern", "m_matte_control",
		"m_backdrop_color", "m_mosaic_hold", "m_weight_factor[0]", "m_weight_factor[1]", "m_matte_flag",
		"m_ica_height", "m_total_height", "m_blink_time", "m_blink_active", "m_weight_register",
	};
	// the device's own items, leaving out those every device saves; the
	// save manager keeps them sorted by name
	std::vector<std::string> names;
	for (const std::string &name : item_names())
		if (name.rfind("m_clock", 0) != 0 && name != "m_unscaled_clock")
			names.push_back(name);
	std::sort(names.begin(), names.end());
	std::vector<std::string> sorted = expected;
	std::sort(sorted.begin(), sorted.end());
	EXPECT_EQ(names, sorted);
}

TEST_F(Mcd212State, FrameInProgressRestartsFromTheVideoStart)
{
	start();
	// a picture whose every line has its own data: line n of plane 0 at 0x10000 + 384 n
	for (int line = 0; line < 280; line++)
		for (int i = 0; i < 384; i++)
			poke(0, 0x10000 + 384 * line + i, std::uint8_t((line + i) & 0x3f));
	std::vector<std::uint32_t> list{ load(0xdb, 63), load(0xc0, 0x01), load(0xc1, 0x07) };
	for (int i = 0; i < 64; i++)
		list.push_back(load(std::uint8_t(0x80 + i), 0x204060 + 0x030201 * std::uint32_t(i)));
	list.push_back(0x50010000);
	poke_list(0, 0x400, list);
	write_reg(0x12, 0xc200);
	next_frame();
	run_to(100, 100);
	ASSERT_EQ(vdsc().vsr_pointer(0), 0x10000u + 384 * 69);
	const std::vector<std::uint8_t> blob = save_state();

	// the uninterrupted run
	next_frame();
	run_to(311, 800);
	const std::vector<std::uint32_t> expected = frame();

	load_state(blob);
	EXPECT_EQ(vdsc().vsr_pointer(0), 0x10000u) << "restarted from the frame's start address";
	run_to(102, 10);
	// the lines after the load repeat the frame's first lines
	EXPECT_TRUE(std::equal(row(101), row(101) + 768, row(32)));
	EXPECT_TRUE(std::equal(row(102), row(102) + 768, row(33)));
	next_frame();
	run_to(311, 800);
	EXPECT_TRUE(frame() == expected) << "the next frame equals the uninterrupted one";
}

// A matte op changes a weight along the line; a later matte load after a
// state load must start from the saved weight, not from the line's end.
TEST_F(Mcd212State, WeightRegistersSurviveALoad)
{
	start();
	const std::uint32_t op4_w10_at_300 = 300 | (10 << 10) | (4 << 20);
	poke_list(0, 0x400, { load(0xdb, 63), load(0xd0, op4_w10_at_300), 0 });
	write_reg(0x12, 0x4200);
	next_frame();
	run_to(1);
	ASSERT_EQ(vdsc().weight_factor(0, 299), 63);
	ASSERT_EQ(vdsc().weight_factor(0, 300), 10);
	const std::vector<std::uint8_t> blob = save_state();

	// change the live weight, then go back
	poke_list(0, 0x400, { load(0xdb, 5), 0 });
	next_frame();
	run_to(1);
	ASSERT_EQ(vdsc().weight_register(0), 5u);
	load_state(blob);
	EXPECT_EQ(vdsc().weight_register(0), 63u);

	// only a matte register load: the rebuild starts from 63
	poke_list(0, 0x400, { load(0xd1, 700 | (9 << 20)), 0 });
	next_frame();
	run_to(1);
	EXPECT_EQ(vdsc().weight_factor(0, 0), 63);
	EXPECT_EQ(vdsc().weight_factor(0, 299), 63);
	EXPECT_EQ(vdsc().weight_factor(0, 300), 10);
	EXPECT_TRUE(vdsc().matte_flag(0, 700));
}

TEST_F(Mcd212State, LoadedStatesAreClamped)
{
	struct height_case
	{
		std::int32_t saved;
		int total, first;
	};
	const height_case cases[] = { { 262, 262, 22 }, { 312, 312, 32 }, { 999, 312, 32 }, { -5, 312, 32 }, { 0, 312, 32 } };
	for (const height_case &c : cases)
	{
		SCOPED_TRACE(c.saved);
		start();
		std::vector<std::uint8_t> blob = save_state();
		*static_cast<std::int32_t *>(item("m_total_height")) = c.saved;
		*static_cast<std::int32_t *>(item("m_ica_height")) = 1000;
		auto *weights = static_cast<std::uint32_t *>(item("m_weight_register"));
		weights[0] = 0xffffffff;
		weights[1] = 0x40;
		static_cast<std::uint8_t *>(item("m_weight_factor[1]"))[5] = 0xff;
		static_cast<std::uint8_t *>(item("m_matte_flag"))[3] = 0x7f;
		static_cast<std::uint8_t *>(item("m_blink_active"))[0] = 0x55;
		// the corrupted memory goes into a state, which is then loaded
		blob = save_state();
		load_state(blob);
		EXPECT_EQ(vdsc().total_height(), c.total);
		EXPECT_EQ(vdsc().ica_height(), c.first);
		EXPECT_EQ(vdsc().weight_register(0), 0x3fu);
		EXPECT_EQ(vdsc().weight_register(1), 0u);
		EXPECT_EQ(vdsc().weight_factor(1, 5), 0x3f);
		EXPECT_TRUE(vdsc().matte_flag(0, 3));
		EXPECT_TRUE(vdsc().blink_active());
		// and the machine runs on
		next_frame();
		run_to(40);
	}
}

} // anonymous namespace
