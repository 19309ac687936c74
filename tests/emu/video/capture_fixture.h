// Started machines for the snapshot, movie and burn-in tests: screens that
// fill their bitmap with one colour, a CD image device, a scratch snapshot
// folder, a recording AVI writer and readers of the PNG and MNG chunks.
#ifndef KIRO_TESTS_EMU_VIDEO_CAPTURE_FIXTURE_H
#define KIRO_TESTS_EMU_VIDEO_CAPTURE_FIXTURE_H

#include "emu/machine/device_fixture.h"
#include "emu/state/save_machine_fixture.h"
#include "emu/video/movie.h"
#include "emu/video/video.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct video_capture_probe
{
	static void postload(video_manager &v) { v.postload(); }
	static void record_frame(video_manager &v) { v.record_frame(); }
};

namespace capturetest {

// the colour the screens fill their bitmaps with
extern std::uint32_t g_fill;
// when set, the right half of every screen is black
extern bool g_split;

// a 50 Hz 320 x 240 screen and a CD image device of brief name "cdrm"
void one_screen(machine_config &config, device_t &owner);
// the same screen and a 60 Hz 160 x 100 one
void two_screens(machine_config &config, device_t &owner);
// one_screen's devices and image devices of brief names "d", "g" and "i",
// the letters of the name pattern's markers
void letter_images(machine_config &config, device_t &owner);
// one screen at 59.94 Hz
void ntsc_screen(machine_config &config, device_t &owner);

// what the AVI writer was given and asked
struct avi_log
{
	std::string path;
	movie_avi_info info;
	int frames = 0;
	std::vector<std::pair<int, std::vector<std::int16_t>>> sound; // channel, samples
	std::vector<int> destroyed;                                   // writer numbers, in order
	std::vector<int> finished;                                    // writer numbers, in order
	int created = 0;
	bool fail_create = false;
	bool fail_video = false;
	bool fail_channel0 = false;
	bool fail_finish = false;
	std::string failure = "No space left on device";              // why a call failed
};

movie_avi_factory recording_avi_factory(avi_log &log);

// one PNG chunk: type and data
struct chunk
{
	std::string type;
	std::vector<std::uint8_t> data;
};
// the chunks after the 8-byte signature; empty on a malformed file
std::vector<chunk> read_chunks(const std::vector<std::uint8_t> &bytes);
std::uint32_t be32(const std::uint8_t *p);
// keywords of the tEXt chunks in order
std::vector<std::string> text_keywords(const std::vector<chunk> &chunks);

class capture_machine
{
public:
	capture_machine(game_driver::machine_creator_wrapper creator, const std::function<void (emu_options &)> &setup = nullptr);
	~capture_machine();

	video_manager &video() { return rig->machine->video(); }
	running_machine &machine() { return *rig->machine; }
	void run_frames(int frames);
	std::filesystem::path snaps() const { return dir.path / "snaps"; }
	std::vector<std::string> errors() const { return output.on(OSD_OUTPUT_CHANNEL_ERROR); }
	std::vector<std::string> warnings() const { return output.on(OSD_OUTPUT_CHANNEL_WARNING); }

	savetest::scratch_dir dir;
	devtest::capture_output output;
	bool started = false;
	std::unique_ptr<savetest::machine_rig> rig;
};

} // namespace capturetest

#endif
