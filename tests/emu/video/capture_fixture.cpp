// Machines, the recording AVI writer and the chunk readers of the capture tests.
#include "capture_fixture.h"

#include "emu/machine/schedule.h"
#include "emu/video/screen.h"

namespace capturetest {

// Supplies the capture tests with machines whose screens show a known picture, an AVI writer that
// notes its calls in an avi_log instead of writing a file, and readers for PNG chunks. g_fill and
// g_split are shared by all screens and read at each update, so a change shows from the next drawn
// frame and stays until it is set back. capture_machine starts such a machine and steps it by
// frames.
std::uint32_t g_fill = 0xff204080;
bool g_split = false;

namespace {

const auto draw_fill = [] (screen_device &, bitmap_rgb32 &bitmap, const rectangle &clip) -> std::uint32_t {
	bitmap.fill(g_fill, clip);
	// Drawn over the fill, so it must come second: a bitmap 320 wide turns black from column 160
	// to 319, within the clip.
	if (g_split)
		bitmap.fill(0xff000000, rectangle(bitmap.width() / 2, bitmap.width() - 1, 0, bitmap.height() - 1) & clip);
	return 0;
};

// Holds the log by reference and writes to it even in the destructor, so the log must outlive
// every writer.
class recording_avi : public movie_avi_writer
{
public:
	recording_avi(avi_log &log, int number) : m_log(log), m_number(number) { }
	~recording_avi() override { m_log.destroyed.push_back(m_number); }

	bool append_video_frame(bitmap_rgb32 &) override
	{
		if (m_log.fail_video)
			return false;
		m_log.frames++;
		return true;
	}
	bool finish() override
	{
		m_log.finished.push_back(m_number);
		return !m_log.fail_finish;
	}
	std::string failure() const override { return m_log.failure; }
	bool append_sound_samples(int channel, const std::int16_t *samples, std::uint32_t count, std::uint32_t sampleskip) override
	{
		std::vector<std::int16_t> taken;
		// sampleskip is the number of values passed over: with 1, samples 0, 2, 4 are taken, one
		// channel of interleaved stereo.
		for (std::uint32_t i = 0; i < count; i++)
			taken.push_back(samples[i * (sampleskip + 1)]);
		m_log.sound.emplace_back(channel, std::move(taken));
		// The samples are logged before this, so a refused call is recorded too.
		return !(channel == 0 && m_log.fail_channel0);
	}

private:
	avi_log &m_log;
	int m_number;
};

} // anonymous namespace

void one_screen(machine_config &config, device_t &)
{
	config.device_add("screen", SCREEN, SCREEN_TYPE_RASTER)->set_refresh_hz(50).set_screen_size(320, 240)
			.set_visible_area_config(0, 319, 0, 239).set_screen_update(draw_fill, "draw_fill");
	config.device_add("cdrom", SAVE_TEST_IMAGE, 0);
}

void two_screens(machine_config &config, device_t &owner)
{
	one_screen(config, owner);
	config.device_add("lcd", SCREEN, SCREEN_TYPE_RASTER)->set_refresh_hz(60).set_screen_size(160, 100)
			.set_visible_area_config(0, 159, 0, 99).set_screen_update(draw_fill, "draw_fill");
}

void letter_images(machine_config &config, device_t &owner)
{
	one_screen(config, owner);
	for (const char *tag : { "d", "g", "i" })
		config.device_add(tag, SAVE_TEST_TAG_NAMED_IMAGE, 0);
}

void ntsc_screen(machine_config &config, device_t &)
{
	config.device_add("screen", SCREEN, SCREEN_TYPE_RASTER)->set_refresh_hz(59.94).set_screen_size(320, 240)
			.set_visible_area_config(0, 319, 0, 239).set_screen_update(draw_fill, "draw_fill");
}

movie_avi_factory recording_avi_factory(avi_log &log)
{
	return [&log] (const std::string &path, const movie_avi_info &info, std::string &error) -> std::unique_ptr<movie_avi_writer> {
		// A refused creation leaves path, info and the created count untouched.
		if (log.fail_create)
		{
			error = "unable to open file";
			return nullptr;
		}
		log.path = path;
		log.info = info;
		return std::make_unique<recording_avi>(log, log.created++);
	};
}

std::uint32_t be32(const std::uint8_t *p)
{
	// The casts come first because a byte of 0x80 or more shifted by 24 would not fit an int.
	return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

std::vector<chunk> read_chunks(const std::vector<std::uint8_t> &bytes)
{
	std::vector<chunk> chunks;
	// Skips the 8-byte PNG signature. Each chunk is length, type, data and checksum, so 13 data
	// bytes move pos from 8 to 33; the checksum is not verified.
	std::size_t pos = 8;
	while (pos + 12 <= bytes.size())
	{
		const std::uint32_t length = be32(&bytes[pos]);
		if (pos + 12 + length > bytes.size())
			return {};
		chunk c;
		c.type.assign(reinterpret_cast<const char *>(&bytes[pos + 4]), 4);
		c.data.assign(bytes.begin() + pos + 8, bytes.begin() + pos + 8 + length);
		chunks.push_back(std::move(c));
		pos += 12 + length;
	}
	// Bytes left over after the last chunk make the whole result empty, just like a cut chunk.
	return pos == bytes.size() ? chunks : std::vector<chunk>();
}

std::vector<std::string> text_keywords(const std::vector<chunk> &chunks)
{
	std::vector<std::string> keywords;
	// The data starts with the keyword and a zero byte, where the string construction stops.
	for (const chunk &c : chunks)
		if (c.type == "tEXt")
			keywords.emplace_back(reinterpret_cast<const char *>(c.data.data()));
	return keywords;
}

capture_machine::capture_machine(game_driver::machine_creator_wrapper creator, const std::function<void (emu_options &)> &setup)
{
	rig = std::make_unique<savetest::machine_rig>(creator, 0, "cdimono1", [&] (emu_options &options) {
		// Set before the caller's setup, which can therefore override it.
		options.set_value("snapshot_directory", (dir.path / "snaps").string());
		if (setup)
			setup(options);
	});
	started = rig->start();
	if (started)
		video().set_throttled(false);
}

capture_machine::~capture_machine()
{
	// Takes the machine down while the directory member still exists.
	rig.reset();
}

void capture_machine::run_frames(int frames)
{
	const int target = video().frame_update_calls() + frames;
	while (video().frame_update_calls() < target)
		rig->machine->scheduler().timeslice();
}

} // namespace capturetest
