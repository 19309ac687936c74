// States and the frame rate the host is told, as a host's user meets them:
// the real cdimono1 with the demo content, its main screen at a frame period
// taken into a host state and a slot file, then put back to 50 Hz before
// they load. A rate the refresh slider cannot set is refused with one line
// naming the item, the host hears of no new rate and the machine runs on at
// 50 Hz; the slider's own extremes load, and the host is told them.
#include "start_fixture.h"

#include "demo_rom_set.h"

#include "emu/state/save.h"
#include "emu/video/screen.h"
#include "host/plugin/content.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace frame_rate_states_test {

namespace fs = std::filesystem;

class frame_rate_states : public content_start_test
{
protected:
	void SetUp() override
	{
		content_start_test::SetUp();
		copy_demo_rom_set(dir / "kiro_cdi/bios/cdimono1");
		host.variables["kiro_cdi_auto_save"] = "disabled";
		host.answers[RETRO_ENVIRONMENT_SET_SYSTEM_AV_INFO] = [this] (void *data) {
			told.push_back(static_cast<const retro_system_av_info *>(data)->timing.fps);
			return true;
		};
	}
	void TearDown() override
	{
		retro_unload_game();
		content_start_test::TearDown();
	}

	running_machine &machine() { return *vorn_machine_manager::instance()->machine(); }
	screen_device &screen() { return dynamic_cast<screen_device &>(*machine().root_device().subdevice("screen")); }
	void set_frame(attoseconds_t frame)
	{
		screen_device &s = screen();
		s.configure(s.width(), s.height(), s.visible_area(), frame);
	}
	void run(int calls)
	{
		for (int i = 0; i < calls; ++i)
			retro_run();
	}
	// the log's refusals of a host state ("Save state refused: ...") or a
	// slot file ("State file ... refused: ...")
	std::vector<std::string> refusals() const
	{
		std::vector<std::string> lines;
		for (auto const &[level, text] : host.logs)
			if (level == RETRO_LOG_ERROR && text.find("refused: ") != std::string::npos)
				lines.push_back(text);
		return lines;
	}
	fs::path state_folder() const { return dir / "kiro_cdi/states/cdimono1/demo"; }

	std::vector<double> told; // the rates of the host's SET_SYSTEM_AV_INFO
};

} // namespace frame_rate_states_test

using namespace frame_rate_states_test;

TEST_F(frame_rate_states, OnlyTheRatesTheSliderSetsLoad)
{
	retro_game_info info{};
	const std::string disc = (fs::path(KIRO_DEMO_CONTENT) / "demo.cue").string();
	info.path = disc.c_str();
	ASSERT_TRUE(retro_load_game(&info)) << log_text();
	run(5);
	const attoseconds_t pal = screen().refresh_attoseconds();
	ASSERT_EQ(screen().frame_attoseconds(), pal);

	struct row { const char *name; attoseconds_t frame; double fps; }; // fps 0: refused
	const row rows[] = {
		{ "a frame of a millisecond", ATTOSECONDS_PER_MILLISECOND, 0.0 },
		{ "a frame of a picosecond", 1'000'000, 0.0 },
		{ "a frame of a second", ATTOSECONDS_PER_SECOND, 0.0 },
		{ "just past 60 Hz", screen().moved_refresh_period(10'000) - 1, 0.0 },
		{ "60 Hz, the slider's top", screen().moved_refresh_period(10'000), 60.0 },
		{ "40 Hz, the slider's bottom", screen().moved_refresh_period(-10'000), 40.0 },
	};
	for (const row &r : rows)
		for (const bool slot : { false, true })
		{
			SCOPED_TRACE(testing::Message() << r.name << (slot ? " in a slot" : " in a host state"));
			std::vector<std::uint8_t> blob(retro_serialize_size());
			set_frame(r.frame);
			if (slot)
			{
				machine().immediate_save("crafted");
				ASSERT_EQ(machine().last_saveload_result(), STATERR_NONE);
			}
			else
				ASSERT_TRUE(retro_serialize(blob.data(), blob.size()));
			set_frame(pal);
			run(2);
			told.clear();
			host.logs.clear();

			bool loaded;
			if (slot)
			{
				machine().immediate_load("crafted");
				loaded = machine().last_saveload_result() == STATERR_NONE;
			}
			else
				loaded = retro_unserialize(blob.data(), blob.size());
			run(3);
			if (r.fps == 0.0)
			{
				EXPECT_FALSE(loaded);
				const std::vector<std::string> lines = refusals();
				ASSERT_EQ(lines.size(), 1u) << log_text();
				EXPECT_NE(lines[0].find("its frame period Video Screen/:screen/0/m_frame_period is " + std::to_string(r.frame) + " attoseconds"),
						std::string::npos) << lines[0];
				EXPECT_NE(lines[0].find("outside the 40.000 to 60.000 Hz its screen's refresh rate can be set to"), std::string::npos) << lines[0];
				EXPECT_EQ(told, std::vector<double>{});
				EXPECT_EQ(screen().frame_attoseconds(), pal);
				EXPECT_EQ(retro_fps, 50.0f);
				// a refused slot stays as it is, under its own name
				if (slot)
				{
					EXPECT_TRUE(fs::exists(state_folder() / "crafted.sta"));
					EXPECT_FALSE(fs::exists(state_folder() / "crafted.refused.sta"));
				}
			}
			else
			{
				EXPECT_TRUE(loaded) << log_text();
				EXPECT_EQ(refusals(), std::vector<std::string>{});
				EXPECT_EQ(screen().frame_attoseconds(), r.frame);
				ASSERT_EQ(told.size(), 1u);
				EXPECT_NEAR(told[0], r.fps, 1e-3);
				set_frame(pal);
				run(1);
			}
		}
	// the machine runs on at 50 Hz, and the host hears of it
	run(2);
	EXPECT_EQ(screen().frame_attoseconds(), pal);
	EXPECT_EQ(retro_fps, 50.0f);
}
