// The built-in demo content on the real cdimono1 record: the demo program
// boots as the BIOS from its padded file, runs its nine steps against the
// board's chips with the demo disc and, when present, the cartridge image,
// and leaves every result in the timekeeper RAM; the picture shows the test
// card and the status tiles.
#include "cdi_rig.h"

#include "demo_content.h"
#include "demo_layout.h"
#include "devices/imagedev/cdromimg.h"
#include "devices/sound/dmadac.h"
#include "emu/machine/device_fixture.h"
#include "emu/emu_exception.h"
#include "emu/input/ioport.h"
#include "emu/media/romentry.h"
#include "emu/media/romload.h"
#include "util/hash_collection.h"
#include "emu/machine/schedule.h"
#include "emu/video/screen.h"
#include "systems/machine/cdislavehle.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <string>

namespace {

const std::filesystem::path CONTENT = KIRO_DEMO_CONTENT_DIR;
constexpr offs_t TK = 0x320000;

demo::bytes content(const char *name)
{
	demo::bytes data;
	EXPECT_TRUE(demo::read_file(CONTENT / name, data)) << name;
	return data;
}

class demo_machine
{
public:
	// `spin`: the program built to busy-wait instead of STOP
	explicit demo_machine(bool cartridge, const std::string &standard = "pal", demo::disc_options disc = {},
			const std::filesystem::path &nvram = {}, bool spin = false)
		: m_folder(std::filesystem::temp_directory_path() / ("cdi_demo_" + std::to_string(::getpid()) + "_" + std::to_string(s_count++)))
	{
		std::string error;
		const std::string cue = demo::write_disc(m_folder, discw::container::cue, disc, error);
		EXPECT_FALSE(cue.empty()) << error;
		cdirig::files f;
		if (spin)
		{
			demo::bytes program;
			EXPECT_TRUE(demo::read_file(CONTENT.parent_path() / "demo_spin.bin", program));
			f.bios = demo::bios_rom(program);
		}
		else
			f.bios = content(demo::BIOS_NAME);
		if (cartridge)
			f.dvc = content(demo::CARTRIDGE_NAME);
		m_rig = std::make_unique<cdirig::rig>(driver_cdimono1, f, [&] (emu_options &o) {
			o.set_value("cdi_video_standard", standard.c_str());
			if (!nvram.empty())
				o.set_value("nvram_directory", nvram.string());
		});
		m_cue = cue;
	}
	~demo_machine()
	{
		m_rig.reset();
		std::error_code ec;
		std::filesystem::remove_all(m_folder, ec);
	}

	bool start()
	{
		// the port manager builds the SLAVE's pointer ports
		if (!m_rig->start())
			return false;
		return m_rig->device<cdrom_image_device>("cdrom").load(m_cue) == image_load_result::OK;
	}

	std::uint8_t tk(unsigned i) { return m_rig->program().read_byte(TK + 2 * i); }
	demo::result_block block()
	{
		demo::bytes ram;
		for (unsigned i = 0; i < demo::RB_SIZE; ++i)
			ram.push_back(tk(i));
		demo::result_block b;
		EXPECT_TRUE(demo::parse_result_block(ram, b));
		return b;
	}
	demo::step_result step(unsigned n) { return block().step[n - 1]; }
	unsigned counter() { return block().counter; }

	// runs until the first eight steps have reported, at most `cap`
	// runs until step `n` has reported, at most `cap`
	bool run_to_step(unsigned n, const attotime &cap = attotime::from_seconds(4))
	{
		const attotime end = m_rig->machine().scheduler().time() + cap;
		while (m_rig->machine().scheduler().time() < end)
		{
			m_rig->run_for(attotime::from_msec(50));
			if (step(n).status != demo::ST_PENDING)
				return true;
		}
		return false;
	}

	bool run_steps(const attotime &cap = attotime::from_seconds(8))
	{
		const attotime end = m_rig->machine().scheduler().time() + cap;
		while (m_rig->machine().scheduler().time() < end)
		{
			m_rig->run_for(attotime::from_msec(100));
			if (tk(demo::RB_DONE) == 1)
				return true;
		}
		return false;
	}

	// moves the host mouse by (dx, dy) and lets two frames pass
	void move_mouse(int dx, int dy)
	{
		ioport_manager &io = m_rig->machine().ioport();
		ioport_port *x = io.port(":slave_hle:MOUSEX");
		ioport_port *y = io.port(":slave_hle:MOUSEY");
		ASSERT_TRUE(x && y);
		ioport_field &field = x->fields().front();
		auto &slave = m_rig->device<cdislave_hle_device>("slave_hle");
		slave.mouse_update(field, 0, 0, 0);   // the first change only records
		// the pointer fields count 512 input units to the step
		auto move = [] (ioport_port &port, int delta) {
			analog_field &analog = *port.live().analoglist.front();
			analog_field::state st = analog.get_state();
			st.accum = st.previous = st.accum + delta * 512;
			analog.set_state(st);
		};
		move(*x, dx);
		move(*y, dy);
		slave.mouse_update(field, 0, 0, 0);
		m_rig->run_for(attotime::from_msec(60));
	}

	std::uint32_t pixel(int display_line, int column)
	{
		auto &screen = m_rig->device<screen_device>("screen");
		return static_cast<bitmap_rgb32 &>(screen.drawing_bitmap()).pix(ica_height() + display_line, column);
	}
	int ica_height() { return m_rig->device<screen_device>("screen").height() == 262 ? 22 : 32; }

	cdirig::rig &rig() { return *m_rig; }

private:
	static inline int s_count = 0;
	std::filesystem::path m_folder;
	std::string m_cue;
	std::unique_ptr<cdirig::rig> m_rig;
};

// a component after the mixer, at full weight
unsigned weighted(unsigned c)
{
	return 16 + std::min(239u, (c > 16 ? c - 16 : 0) * 63 / 64);
}
std::uint32_t weighted_rgb(std::uint32_t rgb)
{
	return 0xff000000u | weighted(rgb >> 16 & 0xff) << 16 | weighted(rgb >> 8 & 0xff) << 8 | weighted(rgb & 0xff);
}

TEST(CdiDemo, ContentFilesHaveTheirSizesAndNames)
{
	EXPECT_EQ(demo::BIOS_SIZE, content(demo::BIOS_NAME).size());
	EXPECT_EQ(demo::CARTRIDGE_SIZE, content(demo::CARTRIDGE_NAME).size());
	for (const char *name : { demo::SERVO_NAME, demo::SLAVE_NAME })
		EXPECT_EQ(demo::placeholder(), content(name)) << name;
	// the builder's file names are those of the ROM set
	std::vector<std::string> names;
	for (const tiny_rom_entry *e = driver_cdimono1.rom; (e->flags & ROMENTRY_TYPEMASK) != ROMENTRYTYPE_END; e++)
		if ((e->flags & ROMENTRY_TYPEMASK) == ROMENTRYTYPE_ROM && e->name)
			names.push_back(e->name);
	for (const char *name : { demo::BIOS_NAME, demo::SERVO_NAME, demo::SLAVE_NAME, demo::CARTRIDGE_NAME })
		EXPECT_NE(names.end(), std::find(names.begin(), names.end(), name)) << name;

	// the BIOS starts with the stack at the top of the RAM and the entry
	const demo::bytes bios = content(demo::BIOS_NAME);
	EXPECT_EQ((demo::bytes { 0x00, 0x58, 0x00, 0x00, 0x00, 0x40 }), demo::bytes(bios.begin(), bios.begin() + 6));
	// the cartridge: signature, length, then the stream's first pack
	const demo::bytes dvc = content(demo::CARTRIDGE_NAME);
	EXPECT_EQ(0, std::memcmp(dvc.data(), "KIRODVC1", 8));
	const std::uint32_t length = std::uint32_t(dvc[8] << 24 | dvc[9] << 16 | dvc[10] << 8 | dvc[11]);
	EXPECT_GT(length, 0u);
	EXPECT_LE(length + demo::DVC_STREAM_OFFSET, demo::DVC_WINDOW);
	EXPECT_EQ((demo::bytes { 0x00, 0x00, 0x01, 0xba }), demo::bytes(dvc.begin() + 16, dvc.begin() + 20));
}

TEST(CdiDemo, DiscLayout)
{
	const discw::disc d = demo::make_disc();
	ASSERT_EQ(2u, d.tracks.size());
	const auto &data = d.tracks[0].frames;
	ASSERT_EQ(demo::DISC_FORM2_LBA + demo::DISC_FORM2_SECTORS, data.size());
	EXPECT_EQ(demo::DISC_AUDIO_LBA, data.size());
	EXPECT_EQ(demo::DISC_AUDIO_FRAMES, d.tracks[1].frames.size());
	// form 1 sectors of file 1, bytes following their block address
	const auto &f1 = data[demo::DISC_FORM1_LBA + 3];
	EXPECT_EQ(demo::DISC_FILE, f1[16]);
	EXPECT_EQ(0x08, f1[18]);
	EXPECT_EQ(std::uint8_t(demo::DISC_FORM1_LBA + 3 + 100), f1[24 + 100]);
	unsigned audio = 0, eof = 0;
	for (std::size_t i = demo::DISC_FORM2_LBA; i < data.size(); ++i)
	{
		const auto &s = data[i];
		EXPECT_EQ(0x20, s[18] & 0x20) << "form 2 at " << i;
		if (s[18] & 0x80)
			++eof;
		if ((s[18] & 0x64) == 0x64)
		{
			++audio;
			EXPECT_EQ(demo::DISC_XA_CHANNEL, s[17]);
			EXPECT_EQ(demo::DISC_XA_CODING, s[19]);
		}
		else
			EXPECT_EQ(demo::DISC_DATA_CHANNEL, s[17]);
	}
	EXPECT_EQ(demo::DISC_XA_SECTORS, audio);
	EXPECT_EQ(1u, eof);
	EXPECT_EQ(0x80, data.back()[18] & 0x80) << "the last sector ends the file";
	for (const auto &frame : d.tracks[1].frames)
		ASSERT_FALSE(frame[0] == 0xff && frame[1] == 0x00) << "would read as pair-swapped";
}

std::string found_line(const demo::bytes &data)
{
	util::hash_collection hashes;
	hashes.compute(data.data(), data.size(), "RS");
	return "       FOUND: " + hashes.macro_string() + "\n";
}

std::string placeholder_lines()
{
	const demo::bytes p = demo::placeholder();
	return std::string(demo::SERVO_NAME) + " WRONG CHECKSUMS:\n    EXPECTED: CRC(7a3af407) BAD_DUMP\n" + found_line(p)
			+ demo::SLAVE_NAME + " WRONG CHECKSUMS:\n    EXPECTED: CRC(688cda63) BAD_DUMP\n" + found_line(p);
}

const std::string CDI200_EXPECTED =
	"cdi200.rom WRONG CHECKSUMS:\n"
	"    EXPECTED: CRC(40c4e6b9) SHA1(d961de803c89b3d1902d656ceb9ce7c02dccb40a)\n";

TEST(CdiDemo, RomReportOfTheDemoSet)
{
	const demo::bytes bios = content(demo::BIOS_NAME);
	const demo::bytes dvc = content(demo::CARTRIDGE_NAME);
	{
		cdirig::files f;
		f.bios = bios;
		f.dvc = dvc;
		cdirig::rig r(driver_cdimono1, f);
		ASSERT_TRUE(r.start());
		EXPECT_EQ(CDI200_EXPECTED + found_line(bios) + placeholder_lines()
				+ "vmpega.rom WRONG CHECKSUMS:\n    EXPECTED: CRC(db264e8b)\n" + found_line(dvc)
				+ "WARNING: the machine might not run correctly.",
				r.machine().rom_load().error_text());
	}
	{
		cdirig::files f;
		f.bios = bios;
		cdirig::rig r(driver_cdimono1, f);
		ASSERT_TRUE(r.start());
		EXPECT_EQ(CDI200_EXPECTED + found_line(bios) + placeholder_lines()
				+ "OPTIONAL vmpega.rom NOT FOUND (tried in cdimono1)\n"
				+ "WARNING: the machine might not run correctly.",
				r.machine().rom_load().error_text());
	}
	{
		// the program as assembled, unpadded: a wrong length as well, and
		// the machine still starts
		demo::bytes program;
		ASSERT_TRUE(demo::read_file(CONTENT.parent_path() / "demo.bin", program));
		cdirig::files f;
		f.bios = program;
		cdirig::rig r(driver_cdimono1, f);
		ASSERT_TRUE(r.start());
		char length[80];
		std::snprintf(length, sizeof(length), "cdi200.rom WRONG LENGTH (expected: 00080000 found: %08zx)\n", program.size());
		const std::string text = r.machine().rom_load().error_text();
		EXPECT_EQ(0u, text.find(length)) << text;
		EXPECT_NE(std::string::npos, text.find("WARNING: the machine might not run correctly."));
	}
	{
		// without the placeholders the start stops with the full report
		cdirig::files f;
		f.bios = bios;
		f.other_files = false;
		cdirig::rig r(driver_cdimono1, f);
		devtest::capture_output out;
		EXPECT_FALSE(r.start());
		const std::vector<std::string> errors = out.on(OSD_OUTPUT_CHANNEL_ERROR);
		ASSERT_EQ(3u, errors.size());
		EXPECT_EQ(CDI200_EXPECTED + found_line(bios)
				+ demo::SERVO_NAME + " NOT FOUND (tried in cdimono1)\n"
				+ demo::SLAVE_NAME + " NOT FOUND (tried in cdimono1)\n"
				+ "OPTIONAL vmpega.rom NOT FOUND (tried in cdimono1)\n", errors[0]);
		// then the folders searched, before the fatal line
		EXPECT_EQ(0u, errors[1].rfind("Folders searched, in order: ", 0)) << errors[1];
		EXPECT_EQ("Fatal error: Required files are missing, the machine cannot be run.\n", errors[2]);
	}
}

struct run_case
{
	const char *name;
	bool cartridge;
	const char *standard;
	bool spin = false;
};

class CdiDemoRun : public testing::TestWithParam<run_case> {};

TEST_P(CdiDemoRun, EveryStepPassesAndThePictureShowsTheTestCard)
{
	const run_case &c = GetParam();
	demo_machine m(c.cartridge, c.standard, {}, {}, c.spin);
	ASSERT_TRUE(m.start());
	ASSERT_TRUE(m.run_steps()) << "the program did not get through its steps";

	EXPECT_EQ(0x4b, m.tk(0));
	EXPECT_EQ(0x44, m.tk(1));
	EXPECT_EQ(0x45, m.tk(2));
	EXPECT_EQ(0x4d, m.tk(3));
	EXPECT_EQ(demo::RB_STEP_COUNT, m.tk(demo::RB_STEPS));
	EXPECT_EQ(1u, m.counter());
	unsigned previous_last = 0;
	for (unsigned n = 1; n <= 8; ++n)
	{
		const demo::step_result s = m.step(n);
		const unsigned want = n == 8 && !c.cartridge ? demo::ST_SKIPPED : demo::ST_PASS;
		EXPECT_EQ(want, s.status) << "step " << n << " detail " << s.detail;
		EXPECT_LE(s.first, s.last) << "step " << n;
		EXPECT_LE(previous_last, s.first) << "step " << n;
		previous_last = s.last;
	}
	EXPECT_EQ(demo::ST_PENDING, m.step(9).status) << "no pointer packet yet";
	EXPECT_GT(m.step(7).last - m.step(7).first, 50u) << "the audio step takes over a second";

	// the pointer: the first packet passes step 9 and moves the cursor from
	// (100, 100) to the pointer's column and half its row
	constexpr std::uint32_t WHITE = 0xffe6e6e6;
	EXPECT_EQ(WHITE, m.pixel(100, 100));
	m.move_mouse(200, 60);
	EXPECT_EQ(demo::ST_PASS, m.step(9).status);
	EXPECT_TRUE(demo::all_passed(m.block())) << demo::step_table(m.block());
	EXPECT_EQ(WHITE, m.pixel(30, 200));
	EXPECT_EQ(WHITE, m.pixel(30 + 15, 200 + 30)) << "the pattern's last row";
	EXPECT_NE(WHITE, m.pixel(100, 100));
	m.move_mouse(-100, 100);
	EXPECT_EQ(WHITE, m.pixel(80, 100));

	// the cartridge's picture in its window at (100, 40), 64 by 48 pixels of
	// the cartridge, twice as wide on the screen; the bars around it
	const std::uint32_t bars[8] = { 0xc0c0c0, 0xc0c000, 0x00c0c0, 0x00c000, 0xc000c0, 0xc00000, 0x0000c0, 0x101010 };
	if (c.cartridge)
	{
		std::set<std::uint32_t> colours;
		for (int line = 40; line < 88; line += 4)
			for (int col = 200; col < 328; col += 8)
				colours.insert(m.pixel(line, col) & 0xffffff);   // the backdrop carries no alpha
		EXPECT_GT(colours.size(), 8u) << "a picture, not a flat colour";
		EXPECT_EQ(weighted_rgb(bars[3]), m.pixel(39, 296)) << "above the window";
	}
	else
		EXPECT_EQ(weighted_rgb(bars[2]), m.pixel(60, 230)) << "no window";

	// test card: colour bars of plane 0 under the transparent plane 1
	for (int b = 0; b < 8; ++b)
		EXPECT_EQ(weighted_rgb(bars[b]), m.pixel(120, 96 * b + 40)) << "bar " << b;
	// grey ramp
	for (int g = 1; g < 32; ++g)
		EXPECT_GT(m.pixel(170, 24 * g + 4) & 0xff, m.pixel(170, 24 * (g - 1) + 4) & 0xff) << "grey " << g;
	// the band's colour changes on every line: red grows
	// (colours keep 6 bits a component, so red steps every fourth line)
	for (int line = 215; line < 235; ++line)
		EXPECT_GE(m.pixel(line + 1, 10) >> 16 & 0xff, m.pixel(line, 10) >> 16 & 0xff) << "line " << line;
	EXPECT_GE((m.pixel(235, 10) >> 16 & 0xff) - (m.pixel(215, 10) >> 16 & 0xff), 16u);
	// the status tiles: green for pass, blue for skipped
	for (unsigned n = 1; n <= 8; ++n)
	{
		const std::uint32_t want = m.step(n).status == demo::ST_PASS ? weighted_rgb(0x00c000) : weighted_rgb(0x0000e0);
		EXPECT_EQ(want, m.pixel(20, 96 + 64 * int(n - 1) + 10)) << "tile " << n;
	}
}

// Power of one frequency in a run of samples (Goertzel).
double power(const std::vector<float> &x, double hz, double rate)
{
	const double w = 2 * 3.14159265358979323846 * hz / rate;
	const double k = 2 * std::cos(w);
	double s1 = 0, s2 = 0;
	for (float v : x)
	{
		const double s0 = v + k * s1 - s2;
		s2 = s1;
		s1 = s0;
	}
	return s1 * s1 + s2 * s2 - k * s1 * s2;
}

// the latest n samples the disc controller put into a DAC's ring
std::vector<float> latest(dmadac_sound_device &dac, std::uint32_t n)
{
	std::vector<float> out;
	for (std::uint32_t i = n; i > 0; --i)
		out.push_back(dac.m_buffer[(dac.m_bufin - i) & (dmadac_sound_device::BUFFER_SIZE - 1)]);
	return out;
}

TEST(CdiDemo, AudioStepPlaysTheDiscsTonesOnTheirSides)
{
	demo_machine m(false);
	ASSERT_TRUE(m.start());
	auto &left = m.rig().device<dmadac_sound_device>("dac1");
	auto &right = m.rig().device<dmadac_sound_device>("dac2");
	address_space &space = m.rig().program();
	// the program's disc interrupt mode: 3 while it plays XA, 4 CD audio
	auto wait_mode = [&] (std::uint16_t mode) {
		for (int i = 0; i < 400 && space.read_word(0x500010) != mode; ++i)
			m.rig().run_for(attotime::from_msec(20));
		return space.read_word(0x500010) == mode;
	};
	// silence before the audio step
	ASSERT_TRUE(wait_mode(2));
	for (dmadac_sound_device *dac : { &left, &right })
		for (float v : latest(*dac, dmadac_sound_device::BUFFER_SIZE))
			ASSERT_EQ(0.0f, v);
	// XA plays at a quarter of the disc's level (16,000 of 32,768); CD audio
	// at the disc's -12 dBFS
	struct tone_case { std::uint16_t mode; double left_hz, right_hz, rate, peak; };
	for (const tone_case &c : { tone_case { 3, demo::DISC_XA_LEFT_HZ, demo::DISC_XA_RIGHT_HZ, 37800.0, 16000.0 / 32768 / 4 },
			tone_case { 4, demo::DISC_CDDA_LEFT_HZ, demo::DISC_CDDA_RIGHT_HZ, 44100.0, std::pow(10.0, -12.0 / 20) } })
	{
		SCOPED_TRACE(c.mode);
		ASSERT_TRUE(wait_mode(c.mode));
		m.rig().run_for(attotime::from_msec(600));
		const std::vector<float> l = latest(left, 8192), r = latest(right, 8192);
		// each side at least 20 dB above the other side's tone
		EXPECT_GT(power(l, c.left_hz, c.rate), 100 * power(l, c.right_hz, c.rate));
		EXPECT_GT(power(r, c.right_hz, c.rate), 100 * power(r, c.left_hz, c.rate));
		for (const std::vector<float> *side : { &l, &r })
		{
			float peak = 0;
			for (float v : *side)
				peak = std::max(peak, std::fabs(v));
			EXPECT_NEAR(c.peak, peak, c.peak * 0.08);
		}
	}
}

TEST(CdiDemo, XaSectorOfAnUnhandledCodingStopsTheMachineWithItsMessage)
{
	demo::disc_options bad;
	bad.xa_coding = 0x0c;   // 44.1 kHz, which the disc controller does not play
	demo_machine m(false, "pal", bad);
	ASSERT_TRUE(m.start());
	std::string message;
	try
	{
		m.run_steps();
	}
	catch (const emu_fatalerror &e)
	{
		message = e.what();
	}
	EXPECT_EQ("play_audio_sector: unhandled 44KHz coding mode\n", message);
	EXPECT_EQ(demo::ST_PASS, m.step(6).status) << "it comes in the audio step";
	EXPECT_EQ(demo::ST_PENDING, m.step(7).status);
}

TEST(CdiDemo, RunCounterSurvivesInTheNvramFile)
{
	const std::filesystem::path nvram = std::filesystem::temp_directory_path() / ("cdi_demo_nvram_" + std::to_string(::getpid()));
	const std::filesystem::path file = nvram / "cdimono1" / "mk48t08";
	std::filesystem::remove_all(nvram);
	auto run = [&] {
		demo_machine m(false, "pal", {}, nvram);
		EXPECT_TRUE(m.start());
		EXPECT_TRUE(m.run_to_step(5));
		EXPECT_EQ(demo::ST_PASS, m.step(5).status);
		return m.counter();
	};
	auto write = [&] (const demo::bytes &data) {
		std::filesystem::create_directories(file.parent_path());
		std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char *>(data.data()), std::streamsize(data.size()));
	};

	EXPECT_EQ(1u, run()) << "no file";
	demo::bytes saved;
	ASSERT_TRUE(demo::read_file(file, saved));
	EXPECT_EQ(8192u, saved.size());
	demo::result_block block;
	ASSERT_TRUE(demo::parse_result_block(saved, block));
	EXPECT_EQ(1u, block.counter);
	EXPECT_EQ(2u, run()) << "the first run's file";

	// a file without the signature starts a fresh count; one with it goes on
	demo::bytes other(8192, 0x5a);
	write(other);
	EXPECT_EQ(1u, run()) << "no signature";
	demo::bytes counted(8192, 0);
	const std::uint8_t head[] = { 0x4b, 0x44, 0x45, 0x4d, 0x00, 41 };
	std::copy(std::begin(head), std::end(head), counted.begin());
	write(counted);
	EXPECT_EQ(42u, run()) << "counter 41";
	std::filesystem::remove_all(nvram);
}

// Each video standard counts in an NVRAM file of its own, as it resumes an
// auto slot of its own: PAL's keeps the name the one file always had, and
// NTSC's first start goes on from that one, which it leaves as it is.
TEST(CdiDemo, EachVideoStandardCountsInItsOwnNvramFile)
{
	const std::filesystem::path nvram = std::filesystem::temp_directory_path() / ("cdi_demo_standards_" + std::to_string(::getpid()));
	const std::filesystem::path folder = nvram / "cdimono1";
	std::filesystem::remove_all(nvram);
	auto run = [&] (const char *standard) {
		demo_machine m(false, standard, {}, nvram);
		EXPECT_TRUE(m.start());
		EXPECT_TRUE(m.run_to_step(5));
		return m.counter();
	};

	EXPECT_EQ(1u, run("pal"));
	demo::bytes pal;
	ASSERT_TRUE(demo::read_file(folder / "mk48t08", pal));
	EXPECT_EQ(2u, run("ntsc")) << "from the one file there was";
	demo::bytes still;
	ASSERT_TRUE(demo::read_file(folder / "mk48t08", still));
	EXPECT_TRUE(still == pal) << "the NTSC start wrote over PAL's file";
	for (unsigned round = 0; round < 2; round++)
	{
		SCOPED_TRACE(round);
		EXPECT_EQ(2u + round, run("pal"));
		EXPECT_EQ(3u + round, run("ntsc"));
	}
	EXPECT_EQ(cdirig::file_names(folder), (std::vector<std::string>{ "mk48t08", "mk48t08-ntsc" }));
	std::filesystem::remove_all(nvram);
}

TEST(CdiDemo, DiscImageWithoutSectorHeadersIsReportedOnceAndStillLoads)
{
	struct image_case
	{
		const char *name;
		discw::container form;
		std::uint32_t iso_sector;
		bool mode1;
		bool warned;
		std::uint32_t frames = 300;
	};
	const image_case cases[] = {
		{ "2048-byte ISO", discw::container::iso, 2048, true, true },
		{ "2352-byte ISO", discw::container::iso, 2352, false, false },
		// 128 raw sectors are whole 2048-byte sectors too: the sync says raw
		{ "2352-byte ISO of 128 sectors", discw::container::iso, 2352, false, false, 128 },
		{ "MODE2/2352 CUE", discw::container::cue, 2352, false, false },
	};
	const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("cdi_demo_image_" + std::to_string(::getpid()));
	for (const image_case &c : cases)
	{
		SCOPED_TRACE(c.name);
		discw::layout l;
		l.data_frames = c.frames;
		l.mode1 = c.mode1;
		l.audio_frames = 0;
		discw::options o;
		o.form = c.form;
		o.iso_sector = c.iso_sector;
		std::string error;
		std::filesystem::remove_all(folder);
		std::filesystem::create_directories(folder);
		const std::string path = discw::write_disc(discw::make_disc(l), folder, "disc", o, error);
		ASSERT_FALSE(path.empty()) << error;

		cdirig::files f;
		f.bios = content(demo::BIOS_NAME);
		cdirig::rig r(driver_cdimono1, f);
		ASSERT_TRUE(r.start());
		devtest::capture_output out;
		ASSERT_EQ(image_load_result::OK, r.device<cdrom_image_device>("cdrom").load(path));
		r.run_for(attotime::from_msec(100));
		out.release();
		std::vector<std::string> lines;
		for (const std::string &w : out.on(OSD_OUTPUT_CHANNEL_WARNING))
			if (w.find("2352") != std::string::npos)
				lines.push_back(w);
		if (c.warned)
		{
			ASSERT_EQ(1u, lines.size());
			EXPECT_EQ(path + ": the disc image has 2048-byte sectors; CD-i needs raw 2352-byte sectors (CHD, or BIN/CUE with MODE2/2352 tracks)\n",
					lines[0]);
		}
		else
			EXPECT_TRUE(lines.empty()) << lines.front();
	}
	std::filesystem::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(Cases, CdiDemoRun, testing::Values(
		run_case { "WithCartridge", true, "pal" },
		run_case { "WithoutCartridge", false, "pal" },
		run_case { "Ntsc", true, "ntsc" },
		// its idle routine must keep the waits' registers
		run_case { "BusyWait", true, "pal", true }),
		[] (const testing::TestParamInfo<run_case> &i) { return std::string(i.param.name); });

} // anonymous namespace
