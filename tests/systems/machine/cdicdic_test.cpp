// The CDIC on the SCC68070 test machine, with the two DACs and a CD-ROM
// drive holding discs built here; a 68000 program reads sectors on its own
// vector and copies them by DMA, the other tests drive the registers with the
// processor parked: commands and their timing, the
// sector path (layout, subcode Q, descrambling, pair swapping, mode-2
// selection), DMA and registers, XA and CD-DA audio, audio maps, the table
// of contents, the media check and save states.
#include "systems/machine/cdicdic.h"

#include "emu/emu_exception.h"
#include "emu/machine/schedule.h"
#include "emu/media/romload.h"
#include "emu/memory/emumem.h"
#include "emu/state/save.h"
#include "emu/video/video.h"
#include "util/disc/cdrom.h"
#include "util/disc/chd_writer.h"
#include "util/disc/chdcd_test_images.h"

#include "systems/machine/cdislavehle.h"

#include "devices/sound/dmadac_play.h"

#include "m68kasm/cdic_read.h"
#include "support/cdic_board.h"
#include "support/xa_encoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numbers>
#include <set>
#include <string>
#include <vector>

namespace {

class cdic_probe : public devtest::test_device
{
public:
	cdic_probe(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

	void line(int state)
	{
		level = state;
		writes.push_back(state);
	}
	int level = -1;
	std::vector<int> writes;
};

} // anonymous namespace

DEFINE_DEVICE_TYPE(CDIC_TEST_PROBE, cdic_probe, "cdic_test_probe", "CDIC Test Probe")

namespace {

cdic_probe::cdic_probe(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	test_device(mconfig, CDIC_TEST_PROBE, tag, owner, clock)
{
	record = false;
}

using cditest::CDIC_RAM;
using cditest::CDIC_REGS;

enum class wiring
{
	probe,   // the request goes to a probe that records it; the processor is parked
	player,  // the request to IN4, and a SLAVE whose attenuation packet reaches the CDIC
};

cditest::board test_board(bool drive, wiring w)
{
	cditest::board b = cditest::cdic_board(drive);
	b.devices = [drive, w] (machine_config &config, scc68070_device &cpu) {
		cditest::add_cdic(config, cpu, drive);
		if (w == wiring::probe)
		{
			config.device_add("probe", CDIC_TEST_PROBE, 0);
			dynamic_cast<cdicdic_device &>(*config.root_device().subdevice("cdic"))
					.intreq_callback().set("probe", &cdic_probe::line, "cdic_probe::line");
		}
		else
		{
			cdislave_hle_device *const slave = config.device_add("slave_hle", CDI_SLAVE_HLE, 0);
			slave->atten_callback().set(":cdic", &cdicdic_device::atten_w, "cdicdic_device::atten_w");
		}
	};
	return b;
}

using bytes = std::vector<std::uint8_t>;

std::uint8_t bcd(std::uint32_t v) { return std::uint8_t((v / 10) << 4 | (v % 10)); }

bytes sector(std::uint32_t lba, std::uint8_t mode, std::uint8_t file = 0, std::uint8_t channel = 0,
		std::uint8_t submode = 0, std::uint8_t coding = 0)
{
	return cditest::raw_sector(lba, mode, file, channel, submode, coding);
}

using cditest::scrambler;

struct xa_reference
{
	std::int16_t last[4] = {};
	static constexpr int K[4][2] = { { 0, 0 }, { 240, 0 }, { 460, -208 }, { 392, -220 } };
	std::int16_t step(int c, std::int16_t x, std::uint8_t param)
	{
		const int s = std::min(param & 0x0f, 12);
		const int *k = K[(param >> 4) & 3];
		int v = ((last[2 * c] * k[0] + last[2 * c + 1] * k[1] + 128) >> 8) + (x >> s);
		v = std::clamp(v, -32768, 32767);
		last[2 * c + 1] = last[2 * c];
		last[2 * c] = std::int16_t(v);
		return std::int16_t(v);
	}
};

class Cdic : public cdtest::scratch
{
protected:
	void SetUp() override
	{
		scratch::SetUp();
		start(true, wiring::probe);
	}
	void TearDown() override
	{
		m.reset();
		scratch::TearDown();
	}

	void start(bool drive, wiring w, const std::uint8_t *program = cditest::PARKED_PROGRAM,
			std::size_t size = cditest::PARKED_PROGRAM_SIZE)
	{
		m.reset();
		m = std::make_unique<cditest::machine>(program, size, test_board(drive, w));
		ASSERT_TRUE(m->start());
		if (m->running().has_video())
			m->running().video().set_throttled(false);
		cpu = &m->cpu();
		cdic = &m->device<cdicdic_device>("cdic");
		probe = w == wiring::probe ? &m->device<cdic_probe>("probe") : nullptr;
		cd = drive ? &m->device<cdrom_image_device>("cdrom") : nullptr;
		space = &m->program();
		// step to the middle between two sector ticks
		run(attotime(0, HZ_TO_ATTOSECONDS(150)));
		if (probe)
			probe->writes.clear();
	}

	void run(const attotime &span) { m->run_for(span); }
	save_manager &save() { return m->running().save(); }
	void ticks(int n) { run(attotime(0, HZ_TO_ATTOSECONDS(75) * n)); }

	// a disc of one track of the given kind from raw frames
	void mount(const std::vector<bytes> &frames, const char *type = "MODE2/2352", const std::string &name = "disc")
	{
		bytes data;
		for (const bytes &f : frames)
			data.insert(data.end(), f.begin(), f.end());
		ASSERT_EQ(cd->load(cditest::write_disc(dir, name, data, type)), image_load_result::OK) << cd->error();
	}
	// a mode-1 disc of count sectors, mounted; returns its frames
	std::vector<bytes> mount_mode1(std::uint32_t count)
	{
		std::vector<bytes> frames;
		for (std::uint32_t l = 0; l < count; l++)
			frames.push_back(sector(l, 1));
		mount(frames, "MODE1/2352");
		return frames;
	}
	void mount_cue(const std::string &text)
	{
		const std::string cue = write("multi.cue", text);
		ASSERT_EQ(cd->load(cue), image_load_result::OK) << cd->error();
	}

	// starts a map off the tick boundaries, so that each ticks(1) holds one audio tick
	void map_start(std::uint16_t z)
	{
		reg(0x1fd, z);
		run(attotime(0, HZ_TO_ATTOSECONDS(300)));
	}

	std::uint16_t reg(std::uint32_t offset) { return cdic->regs_r(offset); }
	void reg(std::uint32_t offset, std::uint16_t value, std::uint16_t mask = 0xffff) { cdic->regs_w(offset, value, mask); }

	// time register and command, then execute with transfers enabled
	void command(std::uint16_t code, std::uint32_t time = 0x00020000)
	{
		reg(0x001, std::uint16_t(time >> 16));
		reg(0x002, std::uint16_t(time));
		reg(0x000, code);
		reg(0x1ff, 0xc000);
	}

	// the sector bytes 12-2351 and Q held in the buffer at byte base
	bytes held(std::uint32_t base, std::uint32_t body = 0xffffffff) const
	{
		const std::uint16_t *ram = cdic->ram();
		bytes out;
		for (std::uint32_t w = 0; w < 4; w++)
		{
			out.push_back(std::uint8_t(ram[base / 2 + w] >> 8));
			out.push_back(std::uint8_t(ram[base / 2 + w]));
		}
		const std::uint32_t from = (body == 0xffffffff ? base + 8 : body) / 2;
		for (std::uint32_t w = 0; w < 1166; w++)
		{
			out.push_back(std::uint8_t(ram[from + w] >> 8));
			out.push_back(std::uint8_t(ram[from + w]));
		}
		return out;
	}
	std::vector<std::uint16_t> q_words(std::uint32_t base, std::uint32_t body = 0xffffffff) const
	{
		const std::uint32_t from = (body == 0xffffffff ? base + 8 : body) / 2 + 1166;
		return std::vector<std::uint16_t>(cdic->ram() + from, cdic->ram() + from + 12);
	}

	dmadac_sound_device &dac(int n) { return m->device<dmadac_sound_device>(n == 1 ? "dac1" : "dac2"); }
	// what each ring received since the last drain(); the sound system
	// takes samples out meanwhile, so this reads behind m_bufout too
	std::vector<float> ring(int n)
	{
		dmadac_sound_device &d = dac(n);
		std::vector<float> out;
		for (std::uint32_t i = mark[n - 1]; i != d.m_bufin; i = (i + 1) & 0x7fff)
			out.push_back(d.m_buffer[i]);
		return out;
	}
	void drain()
	{
		for (int n = 1; n <= 2; n++)
			mark[n - 1] = dac(n).m_bufin;
	}
	std::uint32_t mark[2] = {};

	std::unique_ptr<cditest::machine> m;
	scc68070_device *cpu = nullptr;
	cdicdic_device *cdic = nullptr;
	cdic_probe *probe = nullptr;
	cdrom_image_device *cd = nullptr;
	address_space *space = nullptr;
};

// ---------------------------------------------------------------- commands

TEST(CdicTime, BlockAddressesFromTimes)
{
	struct { std::uint32_t time; std::uint32_t lba; } cases[] = {
		{ 0x00017400, 149 },
		{ 0x00020000, 0 },
		{ 0x00028000 | 0x3700, 0 },  // frames ignored with bit 15
		{ 0x00020100, 1 },
		{ 0x01000000, 4350 },
		{ 0x00000500, 5 },
	};
	for (const auto &c : cases)
		EXPECT_EQ(cdicdic_device::lba_from_time(c.time), c.lba) << std::hex << c.time;
}

TEST(CdicQ, CheckWordIsCcittCrc)
{
	const char *text = "123456789";
	EXPECT_EQ(cdicdic_device::crc16_ccitt(reinterpret_cast<const std::uint8_t *>(text), 9), 0x31c3);
}

TEST_F(Cdic, ResetValuesAndEmptyRegisters)
{
	EXPECT_EQ(cdic->intack_r(), 0x0f);
	EXPECT_EQ(reg(0x1fe), 0);  // the vector reads 0
	EXPECT_EQ(reg(0x1fc), 0);
	EXPECT_EQ(reg(0x004), 0xffff);
	EXPECT_EQ(reg(0x005), 0xffff);
	EXPECT_EQ(reg(0x006), 0xffff);
	for (std::uint32_t o : { 0x007u, 0x100u, 0x1f9u })
	{
		reg(o, 0x1234);
		EXPECT_EQ(reg(o), 0) << o;
	}
	// the Z buffer toggles bit 0 on every read while no map runs
	EXPECT_EQ(reg(0x1fd), 0x0001);
	EXPECT_EQ(reg(0x1fd), 0x0000);
	EXPECT_EQ(reg(0x1fd), 0x0001);
	// the register window and RAM through the processor's bus
	space->write_word(CDIC_REGS + 2 * 0x1fe, 0x0044);
	EXPECT_EQ(cdic->intack_r(), 0x44);
	space->write_word(CDIC_RAM + 0x10, 0xbeef);
	EXPECT_EQ(cdic->ram()[8], 0xbeef);
	EXPECT_EQ(space->read_word(CDIC_RAM + 0x10), 0xbeef);
	// registers merge under the bus mask
	reg(0x003, 0x1200, 0xff00);
	reg(0x003, 0x0034, 0x00ff);
	EXPECT_EQ(reg(0x003), 0x1234);
}

TEST_F(Cdic, ContinuousReadDeliversOnTheSeventhTickAndAlternatesBuffers)
{
	const std::vector<bytes> frames = mount_mode1(8);
	command(0x29);
	ticks(6);
	EXPECT_EQ(reg(0x1fb) & 0x8000, 0);
	EXPECT_TRUE(probe->writes.empty() || probe->level == 0);
	ticks(1);
	EXPECT_EQ(probe->level, 1);
	EXPECT_EQ(reg(0x1ff) & 1, 1);  // buffer 1 was filled
	EXPECT_EQ(held(0x0a00), bytes(frames[0].begin() + 12, frames[0].end()));
	ticks(1);
	EXPECT_EQ(reg(0x1ff) & 1, 0);
	EXPECT_EQ(held(0x0000), bytes(frames[1].begin() + 12, frames[1].end()));
	ticks(1);
	EXPECT_EQ(reg(0x1ff) & 1, 1);
	EXPECT_EQ(held(0x0a00), bytes(frames[2].begin() + 12, frames[2].end()));
}

TEST_F(Cdic, DataBufferWritesExecuteAndCancel)
{
	mount({ sector(0, 1), sector(1, 1) }, "MODE1/2352");
	// execute with bit 14 clear: started, then cancelled at once
	reg(0x000, 0x29);
	reg(0x1ff, 0x8000);
	EXPECT_EQ(reg(0x1ff), 0x0000);
	ticks(10);
	EXPECT_EQ(reg(0x1fb), 0);

	// 0xC000 with bit 0 = 1 keeps bit 0
	reg(0x1ff, 0x0001, 0x00ff);
	reg(0x000, 0x2b);
	reg(0x1ff, 0xc000);
	EXPECT_EQ(reg(0x1ff), 0x4001);
}

TEST_F(Cdic, SingleSectorCommandsAndStop)
{
	const std::vector<bytes> frames = mount_mode1(20);
	for (std::uint16_t code : { 0x23, 0x24 })
	{
		SCOPED_TRACE(code);
		command(code);
		ticks(7);
		EXPECT_EQ(reg(0x1fb), 0x8000);
		ticks(5);
		EXPECT_EQ(reg(0x1fb), 0);  // one sector only
	}
	// while 0x29 runs, 0x23 starts nothing: the next block follows at once
	// (a restart would spin up again); the register now holding 0x23 ends
	// the read after that delivery
	reg(0x1ff, 0x0000);
	command(0x29);
	ticks(7);
	reg(0x1fb);
	reg(0x000, 0x23);
	reg(0x1ff, 0xc000);
	ticks(1);
	EXPECT_EQ(reg(0x1fb), 0x8000);
	EXPECT_EQ(held(0x0000), bytes(frames[1].begin() + 12, frames[1].end()));
	ticks(2);
	EXPECT_EQ(reg(0x1fb), 0);
	// 0x25 and 0x26 only clear the execute bit
	command(0x29);
	ticks(7);
	reg(0x1fb);
	for (std::uint16_t code : { 0x25, 0x26 })
	{
		reg(0x000, code);
		reg(0x1ff, 0xc000);
		EXPECT_EQ(reg(0x1ff) & 0x8000, 0);
		ticks(1);
		EXPECT_EQ(reg(0x1fb), 0x8000);
	}
	// 0x2B stops
	reg(0x000, 0x2b);
	reg(0x1ff, 0xc000);
	ticks(3);
	EXPECT_EQ(reg(0x1fb), 0);
}

TEST_F(Cdic, NoDiscStopsSilentlyAfterSpinUp)
{
	command(0x29);
	ticks(12);
	EXPECT_EQ(reg(0x1fb), 0);
	for (int w : probe->writes)
		EXPECT_EQ(w, 0);
	// the operation is gone: a disc mounted now is not read
	mount({ sector(0, 1) }, "MODE1/2352");
	ticks(8);
	EXPECT_EQ(reg(0x1fb), 0);
}

TEST_F(Cdic, MediaChangeStopsTheReadAndKeepsRamAndRequests)
{
	const std::vector<bytes> frames = mount_mode1(20);
	command(0x29);
	ticks(7);
	ASSERT_EQ(probe->level, 1);
	const bytes before = held(0x0a00);
	cd->unload();
	EXPECT_EQ(cdic->intreq(), 1);
	ticks(5);
	EXPECT_EQ(held(0x0a00), before);
	EXPECT_EQ(held(0x0000), bytes(2340, 0));
	EXPECT_EQ(cdic->intreq(), 1);
}

TEST_F(Cdic, AProgramReadsSectorsOnItsOwnVectorAndMovesThemByDma)
{
	namespace prog = m68kasm::cdic_read;
	start(true, wiring::player, prog::image, prog::image_size);
	std::vector<bytes> frames;
	for (std::uint32_t l = 0; l < 6; l++)
		frames.push_back(sector(l, 2, 1, 1, 0x08));
	mount(frames);  // the media change stops the read the program started at once
	cpu->reset();
	ASSERT_TRUE(m->run(20'000'000));
	EXPECT_EQ(m->exit_code(), 1);
	EXPECT_EQ(space->read_word(prog::SECTORS), 2);
	// per sector: the X buffer as acknowledged, then the data buffer (buffer 1 first)
	EXPECT_EQ(m->results(), (std::vector<std::uint16_t>{ 0x8000, 0x4001, 0x8000, 0x4000 }));
	for (std::uint32_t n = 0; n < 2; n++)
	{
		SCOPED_TRACE(n);
		const std::uint32_t dest = prog::DEST + 0x1000 * n;
		bytes got;
		for (std::uint32_t w = 0; w < 1170; w++)
		{
			const std::uint16_t v = space->read_word(dest + 2 * w);
			got.push_back(std::uint8_t(v >> 8));
			got.push_back(std::uint8_t(v));
		}
		EXPECT_EQ(got, bytes(frames[n].begin() + 12, frames[n].end()));
		EXPECT_EQ(space->read_word(dest + 2 * 1170), 0x41);  // Q control
	}
	// the channel's address counter moved past the second copy
	EXPECT_EQ(cpu->dma_channel(0).memory_address_counter, prog::DEST + 0x1000 + 2 * 1182);
	// the stop took: no more sectors, the request is gone
	ticks(3);
	EXPECT_EQ(m->results().size(), 4u);
	EXPECT_EQ(cdic->intreq(), 0);
}

TEST_F(Cdic, TheSlavesAttenuationPacketSetsTheMix)
{
	start(true, wiring::player);
	cdislave_hle_device &slave = m->device<cdislave_hle_device>("slave_hle");
	for (std::uint16_t b : { 0xc0, 0x00, 0xff, 0x00, 0xff })
		slave.slave_w(2, b);
	run(attotime::from_msec(10));
	// with {0, 255, 0, 255} a stereo sector keeps its channels apart, each at a quarter
	bytes s = sector(0, 2, 0, 0, 0x64, 0x11);
	for (std::uint32_t g = 0; g < 18; g++)
	{
		for (int p = 0; p < 16; p++)
			s[24 + 128 * g + p] = 0x00;
		for (int k = 0; k < 28; k++)
		{
			s[24 + 128 * g + 16 + 4 * k] = 0x40;  // left units: 0x4000
			s[24 + 128 * g + 17 + 4 * k] = 0xc0;  // right units: -0x4000
		}
	}
	mount({ s });
	reg(0x006, 0x0001);
	command(0x2a);
	ticks(7);
	const std::vector<float> l = ring(1), r = ring(2);
	ASSERT_EQ(l.size(), 1008u);
	EXPECT_EQ(l[0], 4096.0F * (1.0F / 32767.0F));
	EXPECT_EQ(r[0], -4096.0F * (1.0F / 32767.0F));
}

// ---------------------------------------------------------------- sector path

TEST_F(Cdic, DeliveredLayoutAndSubcodeQ)
{
	std::vector<bytes> frames;
	for (std::uint32_t l = 0; l < 80; l++)
		frames.push_back(sector(l, 2, 0, 0, 0x08));
	mount(frames);
	command(0x29, 0x00030200);  // block 77
	ticks(7);
	const bytes expect(frames[77].begin() + 12, frames[77].end());
	EXPECT_EQ(held(0x0a00), expect);
	const std::vector<std::uint16_t> q = q_words(0x0a00);
	// T = 227 = 00:03:02
	std::uint8_t qb[10] = { 0x41, 0x01, 0x01, 0x00, 0x03, 0x02, 0x00, 0x00, 0x03, 0x02 };
	for (int i = 0; i < 10; i++)
		EXPECT_EQ(q[i], qb[i]) << i;
	const std::uint16_t check = std::uint16_t(~cdicdic_device::crc16_ccitt(qb, 10));
	EXPECT_EQ(q[10], check >> 8);
	EXPECT_EQ(q[11], check & 0xff);
}

TEST_F(Cdic, Mode2TracksOf2336BytesGetASynthesisedHeader)
{
	std::vector<bytes> frames;
	for (std::uint32_t l = 0; l < 3; l++)
	{
		bytes s = sector(l, 2, 1, 2, 0x08);
		frames.push_back(bytes(s.begin() + 16, s.end()));
	}
	mount(frames, "MODE2/2336");
	command(0x29, 0x00020200);
	ticks(7);
	const bytes got = held(0x0a00);
	const bytes full = sector(2, 2, 1, 2, 0x08);
	EXPECT_EQ(got, bytes(full.begin() + 12, full.end()));
}

TEST_F(Cdic, ScrambledSectorsAreDescrambledOnlyWhenThatMakesThemValid)
{
	const bytes table = scrambler();
	const std::uint8_t start[16] = { 0x01, 0x80, 0x00, 0x60, 0x00, 0x28, 0x00, 0x1e, 0x80, 0x08, 0x60, 0x06, 0xa8, 0x02, 0xfe, 0x81 };
	EXPECT_TRUE(std::equal(start, start + 16, table.begin() + 12));

	bytes plain = sector(0, 2, 1, 1, 0x08);
	bytes scrambled = plain;
	for (std::uint32_t i = 12; i < 2352; i++)
		scrambled[i] ^= table[i];
	// a header wrong both ways: another time, stored as read
	bytes wrong = sector(40, 1);
	mount({ scrambled, wrong });
	command(0x29);
	ticks(7);
	EXPECT_EQ(held(0x0a00), bytes(plain.begin() + 12, plain.end()));
	ticks(1);
	EXPECT_EQ(held(0x0000), bytes(wrong.begin() + 12, wrong.end()));
}

TEST_F(Cdic, PairSwappedImagesAreReadSwappedUntilTheNextMediaChange)
{
	std::vector<bytes> frames, swapped;
	for (std::uint32_t l = 0; l < 10; l++)
	{
		frames.push_back(sector(l, 1));
		bytes s = frames.back();
		for (std::size_t i = 0; i < s.size(); i += 2)
			std::swap(s[i], s[i + 1]);
		swapped.push_back(s);
	}
	mount(swapped, "MODE1/2352", "swapped");
	command(0x29);
	ticks(8);
	EXPECT_EQ(held(0x0a00), bytes(frames[0].begin() + 12, frames[0].end()));
	EXPECT_EQ(held(0x0000), bytes(frames[1].begin() + 12, frames[1].end()));

	// a new disc clears the flag: its plain sectors read as they are
	mount(frames, "MODE1/2352", "plain");
	command(0x29, 0x00020500);
	ticks(7);
	EXPECT_EQ(held(0x0a00), bytes(frames[5].begin() + 12, frames[5].end()));
}

TEST_F(Cdic, CddaStartingFf00DoesNotSetPairSwapping)
{
	bytes audio(2352 * 76);
	for (std::size_t i = 0; i < audio.size(); i++)
		audio[i] = std::uint8_t(i * 5 + 1);
	audio[0] = 0xff;
	audio[1] = 0x00;
	write("a.bin", audio);
	mount_cue("FILE \"a.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
	std::uint8_t first[2352];
	ASSERT_TRUE(cdrom_read_data(cd->disc_file(), 0, first, CD_TRACK_RAW_DONTCARE));
	if (first[0] != 0xff)
	{
		// the CD layer exchanged the pairs of the little-endian file: store them the other way
		std::swap(audio[0], audio[1]);
		write("b.bin", audio);
		mount_cue("FILE \"b.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
		ASSERT_TRUE(cdrom_read_data(cd->disc_file(), 0, first, CD_TRACK_RAW_DONTCARE));
	}
	ASSERT_EQ(first[0], 0xff);
	ASSERT_EQ(first[1], 0x00);
	command(0x28, 0x00020000);
	ticks(7);
	// delivered because T = 150 is a whole second; bytes as the CD layer gives them
	const bytes got = held(0x0a00);
	bytes sector0;
	std::uint8_t raw[2352];
	ASSERT_TRUE(cdrom_read_data(cd->disc_file(), 0, raw, CD_TRACK_RAW_DONTCARE));
	EXPECT_EQ(got, bytes(raw + 12, raw + 2352));
	EXPECT_EQ(cdic->ram()[0x0a00 / 2 + 1170], 0x01);  // Q control of CD-DA
}

TEST_F(Cdic, CddaDeliversOncePerSecondOfDiscTime)
{
	bytes audio(2352 * 160, 0x11);
	write("a.bin", audio);
	mount_cue("FILE \"a.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
	command(0x28, 0x00020000 | 0x7000);  // 00:02:70, block 70
	ticks(6);
	int deliveries = 0;
	std::vector<int> at;
	for (int k = 0; k < 10; k++)
	{
		ticks(1);
		if (reg(0x1fb) & 0x8000)
			at.push_back(70 + k);
	}
	(void)deliveries;
	EXPECT_EQ(at, std::vector<int>{ 75 });
}

struct select_case
{
	const char *name;
	std::uint16_t file_reg;
	std::uint8_t file, channel, submode;
	bool delivered;
	bool ends;
};

TEST_F(Cdic, Mode2SelectionByFileChannelAndSubmode)
{
	const select_case cases[] = {
		{ "another file", 0x0100, 2, 0, 0x08, false, false },
		{ "file register 0x0101", 0x0101, 1, 0, 0x08, false, false },
		{ "data outside the mask", 0x0100, 1, 5, 0x08, false, false },
		{ "data inside the mask", 0x0100, 1, 3, 0x08, true, false },
		{ "end of record anywhere", 0x0100, 1, 5, 0x01, true, false },
		{ "end of file", 0x0100, 1, 5, 0x80, true, true },
		{ "channel 40", 0x0100, 1, 40, 0x08, false, false },
		{ "channel 255", 0x0100, 1, 255, 0x02, false, false },
	};
	for (const select_case &c : cases)
	{
		SCOPED_TRACE(c.name);
		std::vector<bytes> frames;
		frames.push_back(sector(0, 2, c.file, c.channel, c.submode));
		for (std::uint32_t l = 1; l < 4; l++)
			frames.push_back(sector(l, 2, 1, 3, 0x08));
		mount(frames, "MODE2/2352", c.name[0] == 'a' ? "a" : "b");
		reg(0x003, c.file_reg);
		reg(0x004, 0x0000);
		reg(0x005, 0x0008);  // channel 3 only
		reg(0x1fb);
		command(0x2a);
		ticks(7);
		EXPECT_EQ((reg(0x1fb) & 0x8000) != 0, c.delivered);
		ticks(1);
		// the next block follows (skipped sectors still advance), unless the read ended
		const bool next = (reg(0x1fb) & 0x8000) != 0;
		EXPECT_EQ(next, !c.ends && c.file_reg == 0x0100);
		if (next)
		{
			EXPECT_EQ(held(cdic->regs_r(0x1ff) & 1 ? 0x0a00 : 0x0000), bytes(frames[1].begin() + 12, frames[1].end()));
		}
		reg(0x000, 0x2b);
		reg(0x1ff, 0xc000);
		reg(0x1ff, 0x0000);
	}
}

TEST_F(Cdic, SelectedXaAudioGoesToTheAudioAreaAndPlays)
{
	for (std::uint8_t channel : { 2, 17 })
	{
		SCOPED_TRACE(int(channel));
		bytes s = sector(0, 2, 0, channel, 0x64, 0x01);
		mount({ s }, "MODE2/2352", channel == 2 ? "a" : "b");
		drain();
		reg(0x003, 0x0000);
		reg(0x006, 0x0004);
		reg(0x1ff, 0x0000);
		command(0x2a);
		ticks(7);
		ASSERT_EQ(reg(0x1fb), 0x8000);
		const bool played = channel == 2;
		EXPECT_EQ((reg(0x1ff) & 4) != 0, played);
		EXPECT_EQ(held(0x0a00, played ? 0x3208 : 0xffffffff), bytes(s.begin() + 12, s.end()));
		EXPECT_EQ(ring(1).size(), played ? 2016u : 0u);
		reg(0x000, 0x2b);
		reg(0x1ff, 0xc000);
	}
}

// ---------------------------------------------------------------- DMA and interrupts

TEST_F(Cdic, DmaMovesWordsThroughChannelOne)
{
	scc68070_device::dma_channel_t &ch = cpu->dma_channel(0);
	for (std::uint32_t i = 0; i < 0x10; i++)
		cdic->ram_w(0x100 + i, std::uint16_t(0xa000 + i));

	ch.transfer_counter = 0;
	ch.memory_address_counter = 0x2000;
	reg(0x1fc, 0x0200);
	EXPECT_EQ(ch.memory_address_counter, 0x2000u);

	ch.transfer_counter = 16;
	ch.operation_control = 0x80;
	reg(0x1fc, 0x0201);  // the address is taken AND 0x3FFE
	EXPECT_EQ(ch.memory_address_counter, 0x2020u);
	EXPECT_EQ(ch.transfer_counter, 16);
	for (std::uint32_t i = 0; i < 16; i++)
		EXPECT_EQ(space->read_word(0x2000 + 2 * i), 0xa000 + i) << i;
	EXPECT_EQ(space->read_word(0x2020), 0);
	EXPECT_EQ(reg(0x1fc), 0);

	// memory to RAM, wrapping from the end of the RAM to byte 0
	ch.operation_control = 0x00;
	ch.memory_address_counter = 0x3001;  // bit 0 is ignored
	for (std::uint32_t i = 0; i < 16; i++)
		space->write_word(0x3000 + 2 * i, std::uint16_t(0x5000 + i));
	reg(0x1fc, 0x3ff0);
	for (std::uint32_t i = 0; i < 8; i++)
		EXPECT_EQ(cdic->ram()[0x1ff8 + i], 0x5000 + i);
	for (std::uint32_t i = 0; i < 8; i++)
		EXPECT_EQ(cdic->ram()[i], 0x5008 + i);
}

TEST_F(Cdic, BufferReadsClearTheirBitAndTheOtherTermHolds)
{
	reg(0x1fb, 0x8000);
	reg(0x1ff, 0x4000);
	EXPECT_EQ(probe->level, 1);
	reg(0x1fd, 0x2000);  // the map starts, with its own term enabled
	reg(0x1fa, 0x8000);
	EXPECT_EQ(probe->level, 1);
	EXPECT_EQ(reg(0x1fb), 0x8000);
	EXPECT_EQ(probe->level, 1);  // the audio term holds
	EXPECT_EQ(reg(0x1fb), 0x0000);
	EXPECT_EQ(reg(0x1fa), 0x8000);
	EXPECT_EQ(probe->level, 0);
	EXPECT_EQ(reg(0x1fa), 0x0000);
	// while a map runs the Z buffer reads back as stored
	EXPECT_EQ(reg(0x1fd), 0x2000);
	EXPECT_EQ(reg(0x1fd), 0x2000);
}

// ---------------------------------------------------------------- XA decoding

// A sector body (18 groups) whose parameters and samples come from seeds.
bytes xa_body(std::uint32_t seed, std::uint8_t filter_range_mask = 0x3f)
{
	bytes body(2304);
	for (std::uint32_t g = 0; g < 18; g++)
		for (std::uint32_t i = 0; i < 128; i++)
		{
			std::uint8_t v = std::uint8_t(seed * 31 + g * 17 + i * 101 + (i * i >> 3));
			if (i < 16)
				v &= filter_range_mask;
			body[128 * g + i] = v;
		}
	return body;
}

// The expected samples of both channels, from the decoding steps.
struct channels
{
	std::vector<std::int16_t> c[2];
};

channels reference(const bytes &body, std::uint8_t coding, xa_reference &ref)
{
	static const int h4[8] = { 4, 5, 6, 7, 12, 13, 14, 15 };
	static const int d4[8] = { 16, 16, 17, 17, 18, 18, 19, 19 };
	const bool stereo = coding & 1;
	const bool eight = coding & 0x10;
	const int units = eight ? 4 : 8;
	channels out;
	for (int g = 0; g < 18; g++)
		for (int u = 0; u < units; u++)
		{
			const int c = stereo ? (u & 1) : 0;
			const std::uint8_t param = body[128 * g + (eight ? 4 + u : h4[u])];
			for (int k = 0; k < 28; k++)
			{
				std::int16_t x;
				if (eight)
					x = std::int16_t(std::uint16_t(body[128 * g + 16 + u + 4 * k] << 8));
				else
				{
					const std::uint8_t b = body[128 * g + d4[u] + 4 * k];
					x = std::int16_t(std::uint16_t(((u & 1) ? b >> 4 : b & 0x0f) << 12));
				}
				out.c[c].push_back(ref.step(c, x, param));
			}
		}
	if (!stereo)
		out.c[1] = out.c[0];
	return out;
}

// the samples after the mix with the given attenuation
std::vector<float> mixed(const channels &in, bool left, const std::uint8_t *atten)
{
	float a[4];
	for (int n = 0; n < 4; n++)
		a[n] = std::pow(10.0F, -float(atten[n]) / 20.0F);
	std::vector<float> out;
	for (std::size_t i = 0; i < in.c[0].size(); i++)
	{
		const float l = float(in.c[0][i]), r = float(in.c[1][i]);
		const float v = left ? (a[3] * r + a[0] * l) : (a[2] * r + a[1] * l);
		out.push_back(float(std::int32_t(v * 0.25F)) * (1.0F / 32767.0F));
	}
	return out;
}

TEST_F(Cdic, XaSectorsDecodeByTheFiltersIntoTheRings)
{
	struct { std::uint8_t coding; std::size_t per_ring; std::uint32_t rate; std::uint32_t atten; } cases[] = {
		{ 0x01, 2016, 37800, 0x00ff00ff },  // 4-bit stereo 37.8 kHz, straight paths only
		{ 0x04, 4032, 18900, 0x00000000 },  // 4-bit mono 18.9 kHz, all paths
		{ 0x11, 1008, 37800, 0x00000000 },  // 8-bit stereo, all paths: (L + R) / 4 in both
		{ 0x10, 2016, 37800, 0x06000c00 },  // 8-bit mono, some attenuation
	};
	// the predictor history runs on from sector to sector and case to case
	xa_reference ref;
	std::size_t clamped = 0;
	std::set<int> filters, ranges;
	for (const auto &c : cases)
	{
		SCOPED_TRACE(int(c.coding));
		cdic->atten_w(c.atten);
		const std::uint8_t atten[4] = { std::uint8_t(c.atten >> 24), std::uint8_t(c.atten >> 16), std::uint8_t(c.atten >> 8), std::uint8_t(c.atten) };
		std::vector<bytes> frames;
		std::vector<float> want_l, want_r;
		for (std::uint32_t l = 0; l < 2; l++)
		{
			bytes s = sector(l, 2, 0, 0, 0x64, c.coding);
			const bytes body = xa_body(l + c.coding);
			std::copy(body.begin(), body.end(), s.begin() + 24);
			frames.push_back(s);
			const channels ch = reference(body, c.coding, ref);
			for (const auto &v : ch.c)
				clamped += std::count_if(v.begin(), v.end(), [] (std::int16_t x) { return x == 32767 || x == -32768; });
			for (std::uint32_t g = 0; g < 18; g++)
				for (int p = 4; p < 16; p++)
				{
					filters.insert((body[128 * g + p] >> 4) & 3);
					ranges.insert(body[128 * g + p] & 15);
				}
			const std::vector<float> ml = mixed(ch, true, atten), mr = mixed(ch, false, atten);
			want_l.insert(want_l.end(), ml.begin(), ml.end());
			want_r.insert(want_r.end(), mr.begin(), mr.end());
		}
		ASSERT_EQ(want_l.size(), 2 * c.per_ring);
		mount(frames, "MODE2/2352", "xa" + std::to_string(c.coding));
		reg(0x006, 0x0001);
		drain();
		command(0x2a);
		ticks(8);
		EXPECT_EQ(ring(1), want_l);
		EXPECT_EQ(ring(2), want_r);
		EXPECT_EQ(dactest::stream_of(dac(1)).sample_rate(), c.rate);
		EXPECT_EQ(dactest::stream_of(dac(2)).sample_rate(), c.rate);
		reg(0x000, 0x2b);
		reg(0x1ff, 0xc000);
	}
	// the bodies reach every filter, ranges 0, 12 and 13, and the clamps
	EXPECT_EQ(filters.size(), 4u);
	EXPECT_TRUE(ranges.count(0) && ranges.count(12) && ranges.count(13));
	EXPECT_GT(clamped, 0u);
}

TEST_F(Cdic, FullScalePairsMixToHalfScaleWithoutAttenuation)
{
	// 8-bit mono, filter 0, shift 0: a byte of 0x7F gives 0x7F00; 4 units all
	// at 0x7F plus filter 1 climbs to the clamp at 32,767
	bytes s = sector(0, 2, 0, 0, 0x64, 0x10);
	for (std::uint32_t g = 0; g < 18; g++)
	{
		for (int p = 0; p < 16; p++)
			s[24 + 128 * g + p] = 0x10;
		for (int i = 16; i < 128; i++)
			s[24 + 128 * g + i] = 0x7f;
	}
	mount({ s });
	reg(0x006, 0x0001);
	command(0x2a);
	ticks(7);
	const std::vector<float> l = ring(1), r = ring(2);
	ASSERT_EQ(l.size(), 2016u);
	EXPECT_EQ(l.back(), 16383.0F * (1.0F / 32767.0F));
	EXPECT_EQ(r.back(), 16383.0F * (1.0F / 32767.0F));
}

TEST_F(Cdic, EncodedSineDecodesCloseToTheInput)
{
	// 1 kHz left and 440 Hz right at 37.8 kHz, two stereo sectors
	constexpr std::uint32_t n = 2 * xatest::xa_encoder::STEREO_SAMPLES;
	std::vector<std::int16_t> l(n), r(n);
	for (std::uint32_t i = 0; i < n; i++)
	{
		l[i] = std::int16_t(std::lround(20000.0 * std::sin(2.0 * std::numbers::pi * 1000.0 * i / 37800.0)));
		r[i] = std::int16_t(std::lround(12000.0 * std::sin(2.0 * std::numbers::pi * 440.0 * i / 37800.0)));
	}
	xatest::xa_encoder encoder;
	std::vector<bytes> frames;
	for (std::uint32_t k = 0; k < 2; k++)
	{
		bytes s = sector(k, 2, 0, 0, 0x64, 0x01);
		const std::size_t at = k * xatest::xa_encoder::STEREO_SAMPLES;
		const std::vector<std::uint8_t> body = encoder.encode_4bit(&l[at], &r[at]);
		std::copy(body.begin(), body.end(), s.begin() + 24);
		frames.push_back(s);
	}
	mount(frames);
	cdic->atten_w(0x00ff00ff);
	reg(0x006, 0x0001);
	command(0x2a);
	ticks(8);
	const std::vector<float> got[2] = { ring(1), ring(2) };
	const std::vector<std::int16_t> *want[2] = { &l, &r };
	for (int c = 0; c < 2; c++)
	{
		ASSERT_EQ(got[c].size(), n);
		double signal = 0, noise = 0;
		for (std::uint32_t i = 0; i < n; i++)
		{
			const double ref = (*want[c])[i] / 4.0;
			const double out = double(got[c][i]) * 32767.0;
			signal += ref * ref;
			noise += (out - ref) * (out - ref);
		}
		EXPECT_GT(10.0 * std::log10(signal / noise), 40.0) << "channel " << c;
	}
}

TEST(CdicCoding, SectorCounts)
{
	struct { std::uint8_t coding; std::uint8_t count; } cases[] = {
		{ 0x01, 4 }, { 0x00, 8 }, { 0x05, 8 }, { 0x04, 16 },
		{ 0x11, 2 }, { 0x10, 4 }, { 0x15, 4 }, { 0x14, 8 },
		{ 0x09, 0 }, { 0x31, 0 }, { 0x02, 0 }, { 0x03, 0 }, { 0x21, 2 }, { 0x0d, 4 },
	};
	for (const auto &c : cases)
		EXPECT_EQ(cdicdic_device::get_sector_count_for_coding(c.coding), c.count) << std::hex << int(c.coding);
}

// ---------------------------------------------------------------- fatal codings

TEST_F(Cdic, UnhandledCodingsAreFatalFromTheSectorPathAndTheMap)
{
	struct { std::uint8_t coding; const char *message; } cases[] = {
		{ 0x2d, "play_audio_sector: unhandled 16-bit coding mode\n" },  // 16-bit wins over rate 3
		{ 0x21, "play_audio_sector: unhandled 16-bit coding mode\n" },
		{ 0x0d, "play_audio_sector: unhandled 44KHz coding mode\n" },
	};
	int n = 0;
	for (const auto &c : cases)
	{
		SCOPED_TRACE(int(c.coding));
		mount({ sector(0, 2, 0, 0, 0x64, c.coding) }, "MODE2/2352", "f" + std::to_string(n++));
		reg(0x006, 0x0001);
		command(0x2a);
		ticks(6);
		try
		{
			ticks(1);
			ADD_FAILURE() << "no fatal error";
		}
		catch (const emu_fatalerror &e)
		{
			EXPECT_STREQ(e.what(), c.message);
		}
		reg(0x000, 0x2b);
		reg(0x1ff, 0xc000);

		// the same coding in an audio map
		cdic->ram_w(0x2800 / 2 + 5, c.coding);
		map_start(0x2800);
		try
		{
			ticks(1);
			ADD_FAILURE() << "no fatal error from the map";
		}
		catch (const emu_fatalerror &e)
		{
			EXPECT_STREQ(e.what(), c.message);
		}
		reg(0x1fd, 0x0000);
		ticks(3);
	}
	// rate code 2 plays at rate 0 without failing
	mount({ sector(0, 2, 0, 0, 0x64, 0x09) }, "MODE2/2352", "rate2");
	command(0x2a);
	EXPECT_NO_THROW(ticks(8));
}

// ---------------------------------------------------------------- audio maps

// an audio-map area at byte a with the given coding and body seed
void put_area(cdicdic_device &cdic, std::uint32_t a, std::uint8_t coding, const bytes &body = {})
{
	cdic.ram_w(((a + 10) & 0x3fff) / 2, coding);
	for (std::size_t i = 0; i < body.size(); i += 2)
		cdic.ram_w(((a + 12 + std::uint32_t(i)) & 0x3fff) / 2, std::uint16_t(body[i] << 8 | body[i + 1]));
}

TEST_F(Cdic, MapEndingAtOnceRaisesNothing)
{
	put_area(*cdic, 0x2800, 0xff);
	map_start(0x2800);
	ticks(10);
	EXPECT_EQ(reg(0x1fa), 0);
	EXPECT_TRUE(ring(1).empty());
	EXPECT_NE(reg(0x1fd), reg(0x1fd));  // idle again: bit 0 toggles
}

TEST_F(Cdic, MapOfTwoSectorsInterruptsAfterTheSecondAndAtTheMarker)
{
	put_area(*cdic, 0x2800, 0x01, xa_body(1));
	put_area(*cdic, 0x3200, 0x01, xa_body(2));
	map_start(0x2800);
	std::vector<int> at;
	for (int t = 1; t <= 12; t++)
	{
		ticks(1);
		if (t == 1)
			put_area(*cdic, 0x2800, 0xff);  // the first area becomes the end marker
		if (reg(0x1fa) & 0x8000)
			at.push_back(t);
	}
	EXPECT_EQ(at, (std::vector<int>{ 5, 9 }));
	EXPECT_EQ(ring(1).size(), 2u * 2016);
	// the history was zeroed at the map start: the first sector decodes from zero
	xa_reference ref;
	const channels ch = reference(xa_body(1), 0x01, ref);
	const std::uint8_t none[4] = {};
	const std::vector<float> want = mixed(ch, true, none);
	const std::vector<float> got = ring(1);
	EXPECT_TRUE(std::equal(want.begin(), want.end(), got.begin()));
}

TEST_F(Cdic, ClearingTheEnableStopsTheMapAndDiscAudioEndsIt)
{
	put_area(*cdic, 0x2800, 0x01, xa_body(1));
	put_area(*cdic, 0x3200, 0x01, xa_body(2));
	map_start(0x2800);
	ticks(1);
	EXPECT_EQ(ring(1).size(), 2016u);
	reg(0x1fd, 0x0000);
	ticks(12);
	EXPECT_EQ(ring(1).size(), 2016u);
	EXPECT_NE(reg(0x1fd), reg(0x1fd));

	// a disc audio sector ends a running map
	drain();
	mount({ sector(0, 2, 0, 0, 0x64, 0x01) });
	reg(0x006, 0x0001);
	command(0x2a);
	ticks(5);
	map_start(0x2800);
	ticks(1);  // the map's first sector
	ticks(1);  // the disc's sector
	const std::size_t after = ring(1).size();
	EXPECT_EQ(after, 2u * 2016);
	ticks(12);
	EXPECT_EQ(ring(1).size(), after);
	EXPECT_EQ(reg(0x1fd) & 0xfffe, 0x2800);  // the Z buffer keeps its value
}

TEST_F(Cdic, MapFromTheTopAreaWrapsWithinTheRam)
{
	put_area(*cdic, 0x2000, 0x01, xa_body(3));
	put_area(*cdic, 0x3a00, 0x01, xa_body(4));
	map_start(0x2000);
	ticks(5);
	EXPECT_EQ(ring(1).size(), 2u * 2016);
	EXPECT_EQ(reg(0x1fa), 0x8000);
}

// ---------------------------------------------------------------- CD-DA

TEST_F(Cdic, CddaPlaysTheWaveSamplesAsTheyAre)
{
	const std::uint32_t frames = 3;
	std::vector<std::int16_t> l, r;
	bytes pcm;
	for (std::uint32_t n = 0; n < 588 * frames; n++)
	{
		l.push_back(std::int16_t(std::lround(12000.0 * std::sin(2.0 * std::numbers::pi * 1000.0 * n / 44100.0))));
		r.push_back(std::int16_t(std::lround(12000.0 * std::sin(2.0 * std::numbers::pi * 441.0 * n / 44100.0))));
		cdtest::put_le16(pcm, std::uint16_t(l.back()));
		cdtest::put_le16(pcm, std::uint16_t(r.back()));
	}
	write("sine.wav", cdtest::wav(pcm));
	mount_cue("FILE \"sine.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
	cdic->atten_w(0xffffffff);  // plays no part
	command(0x28);
	ticks(8);
	std::vector<float> want_l, want_r;
	for (std::uint32_t n = 0; n < 2 * 588; n++)
	{
		want_l.push_back(float(l[n]) * (1.0F / 32767.0F));
		want_r.push_back(float(r[n]) * (1.0F / 32767.0F));
	}
	EXPECT_EQ(ring(1), want_l);
	EXPECT_EQ(ring(2), want_r);
	EXPECT_EQ(dactest::stream_of(dac(1)).sample_rate(), 44100u);

	// a ring with 100 free places takes 100 samples; set just before the tick
	run(attotime(0, HZ_TO_ATTOSECONDS(150) - 1'000'000'000LL));
	for (int n = 1; n <= 2; n++)
	{
		dac(n).flush();
		dac(n).m_bufout = (dac(n).m_bufin + 101) & 0x7fff;
	}
	const std::uint32_t in = dac(1).m_bufin;
	run(attotime(0, 2'000'000'000LL));
	EXPECT_EQ((dac(1).m_bufin - in) & 0x7fff, 100u);
	EXPECT_EQ(dac(1).m_buffer[in], float(l[2 * 588]) * (1.0F / 32767.0F));
}

// ---------------------------------------------------------------- table of contents

TEST_F(Cdic, TableOfContentsCyclesThroughTheLeadIn)
{
	bytes data;
	for (std::uint32_t f = 0; f < 100; f++)
	{
		const bytes s = sector(f, 1);
		data.insert(data.end(), s.begin(), s.end());
	}
	data.resize(data.size() + 2352 * 150, 0x22);
	write("t.bin", data);
	mount_cue("FILE \"t.bin\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n"
			"  TRACK 02 AUDIO\n    INDEX 01 00:01:25\n  TRACK 03 AUDIO\n    INDEX 01 00:02:25\n");
	const cdrom_toc *toc = cdrom_get_toc(cd->disc_file());
	ASSERT_EQ(toc->numtrks, 3u);
	const std::uint32_t lead = toc->tracks[0].pregap + toc->tracks[0].frames + toc->tracks[0].extra_frames;
	command(0x27);
	ticks(6);
	std::vector<std::uint8_t> points, controls, minutes;
	for (std::uint32_t n = 0; n < 16; n++)
	{
		ticks(1);
		const std::vector<std::uint16_t> q = q_words(reg(0x1ff) & 1 ? 0x0a00 : 0x0000);
		points.push_back(std::uint8_t(q[2]));
		controls.push_back(std::uint8_t(q[0]));
		minutes.push_back(std::uint8_t(q[7]));
		EXPECT_EQ(q[1], 0x00);
		EXPECT_EQ(q[3], 0xa0);
		EXPECT_EQ(q[4], bcd(((n + 150) / 75) % 60));
		EXPECT_EQ(q[5], bcd((n + 150) % 75));
		std::uint8_t qb[10];
		for (int i = 0; i < 10; i++)
			qb[i] = std::uint8_t(q[i]);
		EXPECT_EQ(q[10] << 8 | q[11], std::uint16_t(~cdicdic_device::crc16_ccitt(qb, 10)));
		if (q[2] == 0xa2)
		{
			EXPECT_EQ(q[7], bcd(lead / 4500));
			EXPECT_EQ(q[8], bcd((lead / 75) % 60));
			EXPECT_EQ(q[9], bcd(lead % 75));
		}
		if (q[2] == 0x02)
		{
			EXPECT_EQ(q[7], bcd(toc->tracks[2].logical_start / 4500));
			EXPECT_EQ(q[9], bcd(toc->tracks[2].logical_start % 75));
		}
	}
	EXPECT_EQ(points, (std::vector<std::uint8_t>{ 1, 1, 1, 2, 2, 2, 0xa0, 0xa0, 0xa0, 0xa1, 0xa1, 0xa1, 0xa2, 0xa2, 0xa2, 1 }));
	EXPECT_EQ(controls[6], 0x01);
	EXPECT_EQ(controls[9], 0x01);
	EXPECT_EQ(minutes[6], 0x01);
	EXPECT_EQ(minutes[9], 0x01);
}

TEST_F(Cdic, TableOfContentsWithoutAudioHasNineEntries)
{
	mount({ sector(0, 1), sector(1, 1) }, "MODE1/2352");
	command(0x27);
	ticks(6);
	std::vector<std::uint8_t> points, controls, minutes;
	for (int n = 0; n < 10; n++)
	{
		ticks(1);
		const std::vector<std::uint16_t> q = q_words(reg(0x1ff) & 1 ? 0x0a00 : 0x0000);
		points.push_back(std::uint8_t(q[2]));
		controls.push_back(std::uint8_t(q[0]));
		minutes.push_back(std::uint8_t(q[7]));
	}
	EXPECT_EQ(points, (std::vector<std::uint8_t>{ 0xa0, 0xa0, 0xa0, 0xa1, 0xa1, 0xa1, 0xa2, 0xa2, 0xa2, 0xa0 }));
	EXPECT_EQ(controls, (std::vector<std::uint8_t>{ 0x01, 0x01, 0x01, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x01 }));
	EXPECT_EQ(minutes[3], 0x00);

	// the entry shown is the block address modulo the count: block 13 shows entry 4
	reg(0x000, 0x2b);
	reg(0x1ff, 0xc000);
	command(0x27, 0x00021300);
	ticks(7);
	EXPECT_EQ(q_words(reg(0x1ff) & 1 ? 0x0a00 : 0x0000)[2], 0xa1);
}

// ---------------------------------------------------------------- media check and states

std::vector<std::uint8_t> state_of(save_manager &save)
{
	std::vector<std::uint8_t> blob(save.state_size());
	EXPECT_EQ(save.write_buffer(blob.data(), blob.size()), STATERR_NONE);
	return blob;
}

TEST_F(Cdic, MediaCheckAnswers)
{
	// no disc
	EXPECT_FALSE(cdic->legacy_media_mismatch());
	std::vector<bytes> frames;
	for (std::uint32_t l = 0; l < 10; l++)
		frames.push_back(sector(l, 2, 1, 1, 0x08));
	mount(frames);
	// zero RAM: not a mode-2 sector
	EXPECT_FALSE(cdic->legacy_media_mismatch());

	// both buffers hold valid mode-2 sectors beyond the lead-out
	auto put = [&] (std::uint32_t base, const bytes &s) {
		for (std::uint32_t i = 0; i < 1170; i++)
			cdic->ram_w(base / 2 + i, std::uint16_t(s[12 + 2 * i] << 8 | s[13 + 2 * i]));
	};
	put(0x0000, sector(500, 2, 1, 1, 0x08));
	put(0x0a00, sector(600, 2, 1, 1, 0x08));
	const std::vector<std::uint8_t> before = state_of(save());
	EXPECT_TRUE(cdic->legacy_media_mismatch());
	EXPECT_EQ(state_of(save()), before);  // no state changes

	// one buffer from the disc is enough to claim no mismatch
	put(0x0a00, frames[3]);
	EXPECT_FALSE(cdic->legacy_media_mismatch());
	// a sector of this disc's time but other bytes counts as not from it
	bytes other = frames[3];
	other[100] ^= 0xff;
	put(0x0a00, other);
	EXPECT_TRUE(cdic->legacy_media_mismatch());

	// a buffer whose sector cannot be read claims no mismatch
	std::filesystem::resize_file(dir / "disc.bin", 2352);
	put(0x0a00, other);
	EXPECT_FALSE(cdic->legacy_media_mismatch());
	mount(frames, "MODE2/2352", "again");

	// sectors delivered from the disc, saved and loaded back with it
	command(0x29, 0x00020400);
	ticks(8);
	const std::vector<std::uint8_t> saved = state_of(save());
	ASSERT_EQ(save().read_buffer(saved.data(), saved.size()), STATERR_NONE);
	EXPECT_FALSE(cdic->legacy_media_mismatch());
}

TEST_F(Cdic, SaveStatesRoundTripTheRegisters)
{
	reg(0x000, 0x2a);
	reg(0x001, 0x0012);
	reg(0x002, 0x3400);
	reg(0x003, 0x0100);
	reg(0x004, 0x0001);
	reg(0x005, 0x0002);
	reg(0x006, 0x0003);
	reg(0x1fe, 0x0055);
	reg(0x1fb, 0x8000);
	reg(0x1ff, 0x4001);
	cdic->atten_w(0x01020304);
	cdic->ram_w(0x123, 0x4567);
	const int request = cdic->intreq();
	ASSERT_EQ(request, 1);
	const std::vector<std::uint8_t> saved = state_of(save());

	// every saved value changes before the load
	reg(0x1fb);
	reg(0x1ff, 0x0000);
	reg(0x000, 0);
	reg(0x001, 0x0056);
	reg(0x002, 0x7800);
	reg(0x003, 0x0200);
	reg(0x004, 0x0010);
	reg(0x005, 0x0020);
	reg(0x006, 0x0030);
	reg(0x1fe, 0x000f);
	cdic->atten_w(0x00ff00ff);
	cdic->ram_w(0x123, 0);
	ASSERT_EQ(cdic->intreq(), 0);

	ASSERT_EQ(save().read_buffer(saved.data(), saved.size()), STATERR_NONE);
	EXPECT_EQ(cdic->intreq(), request);
	EXPECT_EQ(reg(0x000), 0x2a);
	EXPECT_EQ(reg(0x001), 0x0012);
	EXPECT_EQ(reg(0x002), 0x3400);
	EXPECT_EQ(reg(0x003), 0x0100);
	EXPECT_EQ(reg(0x004), 0x0001);
	EXPECT_EQ(reg(0x005), 0x0002);
	EXPECT_EQ(reg(0x006), 0x0003);
	EXPECT_EQ(cdic->intack_r(), 0x55);
	EXPECT_EQ(cdic->ram()[0x123], 0x4567);
	EXPECT_EQ(reg(0x1ff), 0x4001);
	// the attenuation shows in the mix of a sector played from a map
	put_area(*cdic, 0x2800, 0x01, xa_body(1));
	drain();
	map_start(0x2800);
	ticks(1);
	xa_reference ref;
	const channels ch = reference(xa_body(1), 0x01, ref);
	const std::uint8_t atten[4] = { 0x01, 0x02, 0x03, 0x04 };
	const std::vector<float> want_l = mixed(ch, true, atten), want_r = mixed(ch, false, atten);
	EXPECT_EQ(ring(1), want_l);
	EXPECT_EQ(ring(2), want_r);

	const char *names[] = { "m_ram", "m_samples[0]", "m_samples[1]", "m_command", "m_time", "m_file", "m_channel",
		"m_audio_channel", "m_audio_buffer", "m_x_buffer", "m_dma_control", "m_z_buffer", "m_interrupt_vector",
		"m_data_buffer", "m_disc_command", "m_disc_mode", "m_disc_spinup_counter", "m_curr_lba",
		"m_audio_sector_counter", "m_audio_format_sectors", "m_decoding_audio_map", "m_decode_addr", "m_atten", "m_xa_last" };
	std::set<std::string> registered;
	for (const auto &e : save().entries())
		if (e.device == cdic)
			registered.insert(e.name);
	for (const char *n : names)
		EXPECT_TRUE(registered.count(n)) << n;
}

TEST_F(Cdic, WithoutADriveTheDiscComesFromTheRegion)
{
	start(false, wiring::probe);
	command(0x29);
	ticks(12);
	EXPECT_EQ(reg(0x1fb), 0);  // no region disc: stopped silently
	EXPECT_FALSE(cdic->legacy_media_mismatch());

	// a disc the ROM loader holds for ":cdrom" is taken at reset
	chdtest::v5_image image;
	image.hunk_bytes = CD_FRAME_SIZE * 4;
	image.unit_bytes = CD_FRAME_SIZE;
	std::vector<chdtest::bytes> frames;
	for (std::uint32_t k = 0; k < 8; k++)
	{
		frames.push_back(chdtest::cd_frame(k, true, 90 + k));
		image.data.insert(image.data.end(), frames.back().begin(), frames.back().end());
	}
	image.metadata.push_back(chdtest::text_meta(chdtest::tag("CHT2"),
			"TRACK:1 TYPE:MODE1_RAW SUBTYPE:NONE FRAMES:8 PREGAP:0 PGTYPE:MODE1 PGSUB:NONE POSTGAP:0"));
	write("region.chd", chdtest::write_v5(image).file);
	ASSERT_FALSE(m->running().rom_load().set_disk_handle(":cdrom", path("region.chd").c_str()));
	cdic->reset();
	run(attotime(0, HZ_TO_ATTOSECONDS(150)));
	command(0x29, 0x00020300);
	ticks(7);
	EXPECT_EQ(reg(0x1fb), 0x8000);
	EXPECT_EQ(held(0x0a00), bytes(frames[3].begin() + 12, frames[3].begin() + 2352));
	// without a drive no disc can change under a state: buffers that a drive's
	// check would reject as beyond the lead-out claim nothing
	for (const std::uint32_t base : { 0x0000u, 0x0a00u })
	{
		const bytes s = sector(base ? 600 : 500, 2, 1, 1, 0x08);
		for (std::uint32_t i = 0; i < 1170; i++)
			cdic->ram_w(base / 2 + i, std::uint16_t(s[12 + 2 * i] << 8 | s[13 + 2 * i]));
	}
	EXPECT_FALSE(cdic->legacy_media_mismatch());
}

} // anonymous namespace
