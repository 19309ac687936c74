// The Digital Video Cartridge driven directly: registers, the DMA feed,
// commands and timing counted in decoder-clock ticks, audio pacing and the
// ring, and the shown picture.
#include "systems/machine/cdidvc/cdidvc_fixture.h"

#include "emu/machine/machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

using dvctest::rig;

namespace {

using bytes = std::vector<std::uint8_t>;

// 90 kHz time stamp in the five-byte form with the given 4-bit prefix
void put_stamp(bytes &out, std::uint8_t prefix, std::uint64_t ts)
{
	// A 33-bit stamp is spread over five bytes, and bytes 0, 2 and 4 end in a marker bit of 1:
	// bits 32-30, then 29-22, 21-15, 14-7 and 6-0. With prefix 2, a stamp of 9000 (0x2328) becomes
	// 21 00 01 46 51.
	out.push_back(std::uint8_t((prefix << 4) | ((ts >> 29) & 0x0e) | 1));
	out.push_back(std::uint8_t(ts >> 22));
	out.push_back(std::uint8_t(((ts >> 14) & 0xfe) | 1));
	out.push_back(std::uint8_t(ts >> 7));
	out.push_back(std::uint8_t(((ts << 1) & 0xfe) | 1));
}

bytes pack_header(std::uint64_t scr)
{
	// The pack start code, the clock reference and three bytes of multiplex rate make 12 bytes.
	// The rate bytes hold a marker bit at each end with the value 1 between them.
	bytes out = { 0x00, 0x00, 0x01, 0xba };
	put_stamp(out, 2, scr);
	out.insert(out.end(), { 0x80, 0x00, 0x03 });
	return out;
}

bytes packet(std::uint8_t stream_id, std::uint64_t pts, const bytes &payload)
{
	bytes out = { 0x00, 0x00, 0x01, stream_id };
	// The length field counts everything after itself, so the five stamp bytes are included: a
	// 16-byte payload gives 21. The field has 16 bits, so a payload over 65,530 bytes would wrap
	// it.
	const std::size_t length = 5 + payload.size();
	out.push_back(std::uint8_t(length >> 8));
	out.push_back(std::uint8_t(length));
	// Prefix 2 marks a packet that carries a presentation stamp and no decoding stamp, so the
	// payload follows directly after these five bytes.
	put_stamp(out, 2, pts);
	out.insert(out.end(), payload.begin(), payload.end());
	return out;
}

bytes operator+(bytes a, const bytes &b)
{
	// The left operand arrives by value, so appending to it leaves the caller's buffer as it was.
	a.insert(a.end(), b.begin(), b.end());
	return a;
}

class Dvc : public ::testing::Test
{
protected:
	void SetUp() override { start(true); }

	void start(bool pal)
	{
		// The old rig is destroyed before the new one is built, so two never exist at once.
		// References taken earlier through dvc(), p() or a status register dangle after this call
		// and must be fetched again.
		m.reset();
		m = std::make_unique<rig>(pal);
		// A failed ASSERT here leaves only start(). In SetUp that makes gtest skip the test body,
		// but a test that calls start() itself would carry on.
		ASSERT_TRUE(m->started());
	}

	cdidvc_device &dvc() { return m->dvc(); }
	cdidvc_probe &p() { return m->probe(); }
	std::uint16_t rd(std::uint32_t word) { return dvc().regs_r(word); }
	void wr(std::uint32_t word, std::uint16_t data) { dvc().regs_w(word, data); }

	void feed(const bytes &data, bool to_audio)
	{
		// Bytes go straight to the chosen demultiplexer without DMA and without a tick, so
		// whatever a test sees right after feed() was done by the feed itself.
		for (std::uint8_t b : data)
			p().feed(b, to_audio);
	}

	// places words in RAM and programs channel 2 for them
	void program_channel(std::uint32_t address, const bytes &data)
	{
		m->write_bytes(address, data);
		m->channel2().memory_address_counter = address;
		// The counter holds 16-bit words: 4096 bytes give 2048, an odd last byte is not counted,
		// and a block may have at most 131,070 bytes.
		m->channel2().transfer_counter = std::uint16_t(data.size() / 2);
		// Zero selects memory to device, the direction that the cartridge accepts; bit 0x80 would
		// turn the transfer round.
		m->channel2().operation_control = 0;
	}

	// ticks until the given FMV status bits come up (cleared after); the tick count, or 0 on timeout
	std::uint32_t ticks_until(std::uint16_t &isr, std::uint16_t bits, std::uint32_t limit)
	{
		// Counting starts at 1 so that 0 can only mean a timeout. A bit left up from earlier is
		// not cleared first and would be reported as tick 1.
		for (std::uint32_t n = 1; n <= limit; n++)
		{
			p().tick();
			// All the given bits must be up together. Since status bits stay up until cleared,
			// they need not have risen on the same tick.
			if ((isr & bits) == bits)
			{
				isr &= ~bits;
				return n;
			}
		}
		return 0;
	}

	// ticks at which a bit came up over a run, clearing it each time
	std::vector<std::uint32_t> firings(std::uint16_t &isr, std::uint16_t bit, std::uint32_t run)
	{
		std::vector<std::uint32_t> at;
		for (std::uint32_t n = 1; n <= run; n++)
		{
			p().tick();
			if (isr & bit)
			{
				at.push_back(n);
				// Without this clear the sticky bit would be recorded again on each following
				// tick. Other status bits are left alone for the caller to inspect afterwards.
				isr &= ~bit;
			}
		}
		return at;
	}

	std::unique_ptr<rig> m;
};

std::vector<std::uint32_t> gaps(const std::vector<std::uint32_t> &at)
{
	std::vector<std::uint32_t> out;
	// Starting at 1 makes an empty list or a single entry give an empty result, with no unsigned
	// underflow from at.size() - 1.
	for (std::size_t i = 1; i < at.size(); i++)
		out.push_back(at[i] - at[i - 1]);
	return out;
}


//**************************************************************************
//  registers
//**************************************************************************

TEST_F(Dvc, SixtyFourthRegisterWriteUnlocksTheMpegRamAndResetLocksItAgain)
{
	EXPECT_STREQ(dvc().shortname(), "cdidvc");
	EXPECT_STREQ(dvc().name(), "CD-i Digital Video Cartridge");
	// any offset counts, mapped or not
	for (int i = 0; i < 63; i++)
		wr(std::uint32_t(i * 517) & 0x1ffff, 0);
	// The loop spread 63 writes over offsets 0 to 32,054 (62 * 517), and the write below to yet
	// another offset is the 64th.
	EXPECT_FALSE(dvc().mpeg_ram_enabled());
	wr(0x7fff, 0);
	EXPECT_TRUE(dvc().mpeg_ram_enabled());

	dvc().mpeg_ram_w(0x1234, 0xbeef);
	dvc().reset();
	EXPECT_FALSE(dvc().mpeg_ram_enabled());
	EXPECT_EQ(p().mpeg_ram_unlock_count(), 0);
	// Reset clears the unlock state and its count but keeps the RAM contents. The read also shows
	// that the handler answers while the flag is off.
	EXPECT_EQ(dvc().mpeg_ram_r(0x1234), 0xbeef);
	for (int i = 0; i < 63; i++)
		wr(0x1806, 0);
	EXPECT_FALSE(dvc().mpeg_ram_enabled());
	wr(0x1806, 0);
	EXPECT_TRUE(dvc().mpeg_ram_enabled());
	// it stays unlocked while the count wraps
	for (int i = 0; i < 100; i++)
		wr(0x1806, 0);
	EXPECT_TRUE(dvc().mpeg_ram_enabled());
}

// No test step here makes the 64 unlocking writes, yet the data lands, both directly and over the
// bus: the access paths do not depend on the enabled flag.
TEST_F(Dvc, MpegRamWrapsItsOffsetAndMergesUnderTheMask)
{
	// Offsets are in words and wrap at 0x40000, that is 512 KB: 0x40005 and 0xc0005 both reach
	// word 5.
	dvc().mpeg_ram_w(0x40005, 0xbeef, 0xffff);
	EXPECT_EQ(dvc().mpeg_ram_r(5), 0xbeef);
	EXPECT_EQ(dvc().mpeg_ram_r(0xc0005), 0xbeef);
	// Only the byte under the mask changes: 0xbeef with 0x1200 under 0xff00 becomes 0x12ef.
	dvc().mpeg_ram_w(5, 0x1200, 0xff00);
	EXPECT_EQ(dvc().mpeg_ram_r(5), 0x12ef);
	// on the bus the RAM sits at 0xE80000 and its top word is 0xEFFFFE
	m->space().write_word(dvctest::MPEG_RAM + 0x7fffe, 0x5a5a);
	EXPECT_EQ(dvc().mpeg_ram_r(0x3ffff), 0x5a5a);
}

TEST_F(Dvc, RegisterWindowMirrorsEvery64KAndIgnoresTheDataMask)
{
	for (std::uint32_t mirror = 0; mirror < 4; mirror++)
	{
		// Each pass writes a different value, so a mirror that ignored its write would leave the
		// previous pass's value and fail the read.
		const std::uint16_t value = std::uint16_t(0x1100 + mirror);
		m->space().write_word(dvctest::reg(0x1806) + 0x10000 * mirror, value);
		EXPECT_EQ(m->space().read_word(dvctest::reg(0x1806)), value) << mirror;
		EXPECT_EQ(m->space().read_word(dvctest::reg(0x1806) + 0x30000), value) << mirror;
	}
	// a byte write stores the whole word as presented
	dvc().regs_w(0x1806, 0xabcd, 0x00ff);
	// The loop left 0x1103 here. A merge under the mask would have given 0x11cd; the whole 0xabcd
	// shows that the mask plays no part.
	EXPECT_EQ(p().fma_ivec(), 0xabcd);
}

TEST_F(Dvc, FixedAndDerivedReadsGiveTheirValues)
{
	// Word 0x1801 is derived: the status value 0x14 comes back combined with 0x200, which gives
	// the 0x214 in the table.
	p().fma_status() = 0x14;
	// Word 0x2032 reads 55, which agrees with the timer test: 55 * 8 + 8 is the 448-tick period of
	// a fresh device.
	struct { std::uint32_t word; std::uint16_t value; } const cases[] = {
		{ 0x1801, 0x214 }, { 0x1802, 7 }, { 0x1803, 0x0900 }, { 0x1807, 0x0042 }, { 0x1812, 4 },
		{ 0x204f, 1 }, { 0x2055, 1800 }, { 0x2057, 0 }, { 0x206f, 0 }, { 0x0000, 0 }, { 0x2032, 55 },
	};
	for (const auto &c : cases)
		EXPECT_EQ(rd(c.word), c.value) << std::hex << c.word;

	start(false);
	// Word 0x2055 is twice the field length of the video standard: 2 * 900 = 1800 for PAL, 2 * 750
	// = 1500 for NTSC.
	EXPECT_EQ(rd(0x2055), 1500);
}

TEST_F(Dvc, PixelClockFlagFollowsWritesToTheVcdBlockOnly)
{
	// The block covers words 0x1000 to 0x10ff. Both ends are tried here, and the words just
	// outside, 0x0fff and 0x1100, must leave the flag alone.
	wr(0x1000, 1);
	EXPECT_TRUE(p().vcd_pixel_clock());
	wr(0x10ff, 0);
	EXPECT_FALSE(p().vcd_pixel_clock());
	wr(0x90ab, 1); // a mirror of 0x10ab
	EXPECT_TRUE(p().vcd_pixel_clock());
	wr(0x1100, 0);
	wr(0x0fff, 0);
	EXPECT_TRUE(p().vcd_pixel_clock());
}

TEST_F(Dvc, FmaClockReadsStayConsistentAcrossATick)
{
	// Reading the high word holds the low word for the read that follows. With the live low word
	// the pair would read 0x00010000 after this tick, which the clock never showed. Software must
	// therefore read 0x1808 before 0x1809.
	p().fma_dclk() = 0x0001ffff;
	const std::uint16_t high = rd(0x1808);
	p().tick();
	const std::uint16_t low = rd(0x1809);
	EXPECT_EQ((std::uint32_t(high) << 16) | low, 0x0001ffffu);
	EXPECT_EQ(p().fma_dclk(), 0x00020000u);
}

TEST_F(Dvc, StatusReadsReturnAndClearUnlessSideEffectsAreDisabled)
{
	p().fma_ier() = 0x0004;
	p().fmv_ier() = 0x0800;
	p().fma_isr() = 0x0014;
	p().fmv_isr() = 0x0804;
	// Setting status through the probe bypasses the line update, so a tick is needed to recompute
	// it. Both blocks now ask, the audio one with 0x0004 and the video one with 0x0800.
	p().tick();
	EXPECT_EQ(m->line().level, 1);

	m->machine().disable_side_effects(true);
	EXPECT_EQ(rd(0x180d), 0x0014);
	EXPECT_EQ(rd(0x2031), 0x0804);
	p().fma_dclk() = 0x00050006;
	rd(0x1808);
	// With side effects off the high-word read holds nothing, so the low word is still 0 and not
	// the 6 set above.
	EXPECT_EQ(rd(0x1809), 0);
	m->machine().disable_side_effects(false);
	EXPECT_EQ(m->line().level, 1);

	EXPECT_EQ(rd(0x180d), 0x0014);
	// The second read shows that the first one cleared the status, after handing over bits that
	// were not enabled too: 0x0010 was returned and dropped along with 0x0004.
	EXPECT_EQ(rd(0x180d), 0);
	EXPECT_EQ(m->line().level, 1); // the video block still asks
	EXPECT_EQ(rd(0x2031), 0x0804);
	EXPECT_EQ(rd(0x2031), 0);
	EXPECT_EQ(m->line().level, 0);
}

TEST_F(Dvc, InterruptLineFollowsEnableWritesAndTicks)
{
	p().fmv_isr() = 0x0400;
	// The status was set behind the device's back, so the line stays low until an enable write
	// makes it compare status with enable again.
	EXPECT_EQ(m->line().level, 0);
	wr(0x2030, 0x0400);
	EXPECT_EQ(m->line().level, 1);
	wr(0x2030, 0);
	EXPECT_EQ(m->line().level, 0);
	const int changes = m->line().changes;
	wr(0x2030, 0); // no change, no write
	EXPECT_EQ(m->line().changes, changes);
}

TEST_F(Dvc, VideoCommandShowBits)
{
	// Bit 0x0100 hides, and 0x0200 or 0x0400 shows. With hide and show both set, as in 0x0300, the
	// picture ends up shown.
	wr(0x2061, 0x0300);
	EXPECT_TRUE(p().fmv_show());
	wr(0x2061, 0x0100);
	EXPECT_FALSE(p().fmv_show());
	wr(0x2061, 0x0400);
	EXPECT_TRUE(p().fmv_show());
}

TEST_F(Dvc, AcknowledgeVectorComesFromTheBlockThatAsks)
{
	struct { std::uint16_t fma_isr, fma_ier; std::uint8_t expected; } const cases[] = {
		{ 0x0004, 0x0004, 0x5a }, // audio asks: low byte of its vector
		{ 0x0004, 0x0002, 0x99 }, // no common bit: the video vector >> 3
		{ 0x0000, 0xffff, 0x99 },
	};
	p().fma_ivec() = 0x125a;
	p().fmv_ivec() = 0x04c8; // >> 3 = 0x99
	for (const auto &c : cases)
	{
		p().fma_isr() = c.fma_isr;
		p().fma_ier() = c.fma_ier;
		// The choice rests on the audio status and enable alone. The video status is not set here,
		// yet its vector is still the answer whenever audio does not ask.
		EXPECT_EQ(dvc().intack_r(), c.expected);
	}
}

TEST_F(Dvc, VideoBufferLevelBitClearsPast280000Bytes)
{
	// The bit means that there is room: it is up for an empty buffer and still up at exactly
	// 280,000 bytes. No tick runs in this test, so the decoder consumes nothing between the writes
	// and the reads.
	EXPECT_EQ(rd(0x202f), 0x2000);
	const bytes chunk(280000, 0x55);
	p().video_decoder().write(chunk.data(), chunk.size());
	EXPECT_EQ(rd(0x202f), 0x2000);
	const std::uint8_t one = 0x55;
	p().video_decoder().write(&one, 1);
	EXPECT_EQ(rd(0x202f), 0);
}


//**************************************************************************
//  feed
//**************************************************************************

TEST_F(Dvc, DmaWaitsForTheChannelThenMovesTheWholeBlock)
{
	const bytes stream = dvctest::fixture("video_176x144.mpg");
	ASSERT_GT(stream.size(), 4096u);
	const bytes block(stream.begin(), stream.begin() + 4096);

	// Bit 0x8000 asks for a transfer. With no words programmed in the channel the request stays
	// pending and is tried again on later ticks.
	wr(0x2060, 0x8000);
	EXPECT_TRUE(p().dma_pending());
	p().ticks(3);
	EXPECT_TRUE(p().dma_pending());
	EXPECT_EQ(p().video_es_bytes(), 0u);

	program_channel(0x10000, block);
	// The retry on this tick moves all 2048 words at once, not one word per tick, and leaves the
	// channel's address just past the block.
	p().tick();
	EXPECT_FALSE(p().dma_pending());
	EXPECT_EQ(m->channel2().transfer_counter, 0);
	EXPECT_EQ(m->channel2().memory_address_counter, 0x10000u + 4096);
	EXPECT_EQ(p().fmv_syscmd() & 0x8000, 0);
	EXPECT_GT(p().video_es_bytes(), 0u);
}

TEST_F(Dvc, LongestDmaBlocksMoveThroughTheProgramSpaceWithTheirEffects)
{
	// 65,535 words of RAM in one call
	m->channel2().memory_address_counter = 0x100;
	m->channel2().transfer_counter = 0xffff;
	wr(0x2060, 0x8000);
	// The transfer runs inside the register write, so its result is visible without a tick. The
	// address ends at 0x100 + 0x1fffe = 0x200fe.
	EXPECT_EQ(m->channel2().transfer_counter, 0);
	EXPECT_EQ(m->channel2().memory_address_counter, 0x100u + 2 * 0xffff);

	// a block over the cartridge's own registers reads them, clearing the status
	p().fmv_isr() = 0x0800;
	m->channel2().memory_address_counter = dvctest::reg(0x2031);
	m->channel2().transfer_counter = 1;
	wr(0x1800, 0x8000);
	// The DMA source is the video status register, so fetching the word has the same clearing
	// effect as a processor read. A shortcut that copied memory directly would miss this.
	EXPECT_EQ(p().fmv_isr(), 0);
	EXPECT_EQ(m->channel2().transfer_counter, 0);

	// and one that runs off the end of the address space
	m->channel2().memory_address_counter = 0xfffffff0;
	// Only eight words lie between 0xfffffff0 and the end of the 32-bit space, so most of the
	// block falls beyond it. The transfer must still run its counter down to 0 and finish.
	m->channel2().transfer_counter = 0xffff;
	wr(0x2060, 0x8000);
	EXPECT_EQ(m->channel2().transfer_counter, 0);
	EXPECT_FALSE(p().dma_pending());
}

TEST_F(Dvc, DmaFromDeviceToMemoryIsDropped)
{
	program_channel(0x10000, bytes(64, 0));
	m->channel2().operation_control = 0x80;
	wr(0x1800, 0x8000);
	// Unlike a request that finds an unprogrammed channel, one in the wrong direction is not kept
	// for later. The channel keeps its 32 words and its address.
	EXPECT_FALSE(p().dma_pending());
	EXPECT_EQ(m->channel2().transfer_counter, 32);
	EXPECT_EQ(m->channel2().memory_address_counter, 0x10000u);
	EXPECT_EQ(p().fma_command(), 0x8000); // only a block that moved clears the bit
}

TEST_F(Dvc, DmaAndResetInOneAudioCommandDiscardTheFedAudio)
{
	const bytes stream = dvctest::fixture("audio_44k_stereo_224.mpg");
	program_channel(0x10000, stream);
	p().fma_status() = 0x0c;
	// The value joins the DMA bit 0x8000 with the reset bit 0x0001. The transfer must come first:
	// the payload count shows that audio went through, and the empty decoder shows that the reset
	// then dropped it. In the other order the audio would stay buffered.
	wr(0x1800, 0x8001);
	EXPECT_EQ(m->channel2().transfer_counter, 0);
	EXPECT_EQ(p().fma_command() & 0x8000, 0);
	EXPECT_GT(p().audio_es_bytes(), 0u);
	EXPECT_EQ(p().audio_decoder().buffered(), 0u);
	EXPECT_EQ(p().audio_demux().state(), 0);
	EXPECT_EQ(p().fma_status(), 0);
	EXPECT_FALSE(p().fma_playback_start_valid());
}

TEST_F(Dvc, RegisterFeedMatchesADmaOfTheSameWords)
{
	const bytes stream = dvctest::fixture("video_176x144.mpg");
	const bytes block(stream.begin(), stream.begin() + 6000);

	// Each write to 0x206f feeds two bytes, high byte first, which is the order DMA takes them
	// from big-endian memory. The block length must be even because the loop reads i + 1.
	for (std::size_t i = 0; i < block.size(); i += 2)
		wr(0x206f, std::uint16_t((block[i] << 8) | block[i + 1]));
	auto fed = std::make_unique<mpeg1_video_decoder::decoder_state>();
	mpeg1_demuxer::demux_state fed_demux;
	// The states are compared with memcmp further down, which also looks at padding bytes;
	// clearing both structures first keeps stray padding from counting as a difference.
	std::memset(&fed_demux, 0, sizeof(fed_demux));
	p().video_decoder().get_decoder_state(*fed);
	p().video_demux().get_state(fed_demux);
	const std::uint64_t fed_payload = p().video_es_bytes();

	// The first run's states and count had to be copied out before this, since start() destroys
	// the device they came from. Both runs thus begin from a fresh one.
	start(true);
	program_channel(0x10000, block);
	wr(0x2060, 0x8000);
	auto moved = std::make_unique<mpeg1_video_decoder::decoder_state>();
	mpeg1_demuxer::demux_state moved_demux;
	std::memset(&moved_demux, 0, sizeof(moved_demux));
	p().video_decoder().get_decoder_state(*moved);
	p().video_demux().get_state(moved_demux);

	EXPECT_EQ(p().video_es_bytes(), fed_payload);
	ASSERT_EQ(fed->buffer_size, moved->buffer_size);
	EXPECT_GT(fed->buffer_size, 0u);
	// Only the filled part of the buffer is compared; the bytes past buffer_size say nothing about
	// what was fed.
	EXPECT_EQ(std::memcmp(fed->buffer, moved->buffer, fed->buffer_size), 0);
	EXPECT_EQ(std::memcmp(&fed_demux, &moved_demux, sizeof(fed_demux)), 0);
}

TEST_F(Dvc, PayloadCountersCountOnlyPayload)
{
	// the manifest gives each fixture's elementary stream size
	feed(dvctest::fixture("video_176x144.mpg"), false);
	EXPECT_EQ(p().video_es_bytes(), 39841u);
	feed(dvctest::fixture("audio_44k_stereo_224.mpg"), true);
	EXPECT_EQ(p().audio_es_bytes(), 11702u);
	// the other channel's packets are not payload
	start(true);
	// This selects audio channel 1 while the fixture's packets belong to another one, so the
	// demultiplexer reads them all and none adds to the count.
	wr(0x1804, 1);
	feed(dvctest::fixture("audio_44k_stereo_224.mpg"), true);
	EXPECT_EQ(p().audio_es_bytes(), 0u);
}

TEST_F(Dvc, DemultiplexerEndCodesRaiseTheirBits)
{
	// These four bytes are the end code of an MPEG-1 system stream. No tick follows, so the status
	// bits are raised while the bytes are being parsed.
	feed({ 0x00, 0x00, 0x01, 0xb9 }, false);
	EXPECT_EQ(p().fmv_isr() & 0x0400, 0x0400);
	feed({ 0x00, 0x00, 0x01, 0xb9 }, true);
	EXPECT_EQ(p().fma_isr() & 0x0001, 0x0001);
	EXPECT_EQ(p().fma_status() & 0x01, 0x01);
}


//**************************************************************************
//  commands and timing
//**************************************************************************

TEST_F(Dvc, FmvTimerFiresEveryCompareTimesEightPlusEightTicks)
{
	p().fmv_timer_compare() = 0;
	p().timer_count() = 0;
	// With a compare value of 0 the period is 0 * 8 + 8 = 8 ticks.
	std::vector<std::uint32_t> at = firings(p().fmv_isr(), 0x0100, 40);
	EXPECT_EQ(at, (std::vector<std::uint32_t>{ 8, 16, 24, 32, 40 }));
	// The timer raises its bit in both status registers. The helper cleared only the video one, so
	// the audio copy is still up.
	EXPECT_EQ(p().fma_isr() & 0x0100, 0x0100);

	start(true);
	at = firings(p().fmv_isr(), 0x0100, 1000);
	EXPECT_EQ(at, (std::vector<std::uint32_t>{ 448, 896 }));

	// a write to 0x2057 restarts the count
	start(true);
	p().ticks(300);
	wr(0x2057, 0);
	at = firings(p().fmv_isr(), 0x0100, 500);
	// Had the write not restarted the count, the event would have come 148 ticks after it (448 -
	// 300).
	EXPECT_EQ(at, (std::vector<std::uint32_t>{ 448 }));
}

TEST_F(Dvc, FieldsEndEvery900TicksPalAnd750Ntsc)
{
	EXPECT_EQ(firings(p().fmv_isr(), 0x0800, 2000), (std::vector<std::uint32_t>{ 900, 1800 }));
	start(false);
	EXPECT_EQ(firings(p().fmv_isr(), 0x0800, 2000), (std::vector<std::uint32_t>{ 750, 1500 }));
}

TEST_F(Dvc, PlayStartsPlaybackExactly1000TicksLater)
{
	// The clock wraps 512 ticks from here, so the start time is 0x000001e8, which is smaller than
	// the current value. A plain "clock >= start" test would begin playback at once.
	p().fma_dclk() = 0xfffffe00; // the compare wraps with the clock
	wr(0x2060, 0x0008);
	EXPECT_TRUE(p().fmv_decoder_active());
	EXPECT_EQ(p().fmv_dec_cmd() & 0x0042, 0x0042);
	p().ticks(999);
	EXPECT_FALSE(p().fmv_playback_active());
	p().tick();
	EXPECT_TRUE(p().fmv_playback_active());
	// The start time is used up once playback begins.
	EXPECT_FALSE(p().fmv_dclk_start_video_latched());
}

TEST_F(Dvc, PauseStopsAtOnceAndReportsAHundredTicksLater)
{
	wr(0x2060, 0x0008);
	p().ticks(1000);
	ASSERT_TRUE(p().fmv_playback_active());
	wr(0x2060, 0x0010);
	EXPECT_FALSE(p().fmv_playback_active());
	// The playback flag drops inside the command, while the status bit 0x1000 that tells software
	// about it comes up only on the 100th tick.
	EXPECT_EQ(ticks_until(p().fmv_isr(), 0x1000, 200), 100u);
	// resume restarts after another 1000 ticks, keeping the slow motion factor given
	wr(0x2060, 0x0022);
	EXPECT_EQ(p().fmv_slow_motion(), 2);
	p().ticks(999);
	EXPECT_FALSE(p().fmv_playback_active());
	p().tick();
	EXPECT_TRUE(p().fmv_playback_active());
}

// Plays a stream from the start and gives the ticks (after the play
// command) of the first `count` presented pictures.
std::vector<std::uint32_t> presentations(cdidvc_probe &p, cdidvc_device &dvc, const bytes &stream, std::uint16_t play,
		std::size_t count, std::uint32_t limit)
{
	for (std::uint8_t b : stream)
		p.feed(b, false);
	// Command 0x1000 sets decoding going without playback; the play command after it fixes the
	// start time, so tick 1 of the loop is the first tick after play.
	dvc.regs_w(0x2060, 0x1000);
	dvc.regs_w(0x2060, play);
	std::vector<std::uint32_t> at;
	for (std::uint32_t n = 1; n <= limit && at.size() < count; n++)
	{
		p.tick();
		if (p.fmv_isr() & 0x0004)
		{
			at.push_back(n);
			// Only the low three bits are cleared, so a caller can still examine the others, such
			// as the latch bits 0x2080. At the limit the list may be shorter than count, and
			// callers must check its size before indexing.
			p.fmv_isr() &= ~0x0007;
		}
	}
	return at;
}

TEST_F(Dvc, PicturesFollowThePictureRateAndSlowMotion)
{
	const bytes stream = dvctest::fixture("video_176x144.mpg");
	std::vector<std::uint32_t> at = presentations(p(), dvc(), stream, 0x0008, 5, 20000);
	ASSERT_EQ(p().video_decoder().frame_period_90khz(), 3600u); // 25 pictures per second
	ASSERT_EQ(at.size(), 5u);
	// Playback starts at tick 1000 with the first decoded picture, an
	// anchor the decoder holds back: nothing shows, but the pace starts there.
	EXPECT_EQ(at[0], 2800u);
	EXPECT_EQ(gaps(at), (std::vector<std::uint32_t>{ 1800, 1800, 1800, 1800 }));

	start(true);
	at = presentations(p(), dvc(), stream, 0x0009, 4, 20000);
	// A play command with 1 in its low bits doubles the time for each picture: 1800 * (1 + 1) =
	// 3600 ticks.
	EXPECT_EQ(gaps(at), (std::vector<std::uint32_t>{ 3600, 3600, 3600 }));
}

TEST_F(Dvc, PictureRateCodesWithoutAPeriodPaceEvery1875Ticks)
{
	bytes stream = dvctest::fixture("video_176x144.mpg");
	std::size_t header = 0;
	// The bound keeps the rate byte at i + 7 inside the stream. An index of 0 doubles as "not
	// found" in the check after the loop.
	for (std::size_t i = 0; i + 8 < stream.size(); i++)
		if (stream[i] == 0 && stream[i + 1] == 0 && stream[i + 2] == 1 && stream[i + 3] == 0xb3)
		{
			header = i;
			break;
		}
	ASSERT_NE(header, 0u);
	for (std::uint8_t code : { 0, 9, 15 })
	{
		SCOPED_TRACE(int(code));
		start(true);
		bytes patched = stream;
		// The low four bits of the eighth header byte are the picture rate code and the high four
		// the aspect ratio, which is kept. Codes 0, 9 and 15 name no rate in MPEG-1; the fallback
		// of 1875 ticks at 45 kHz is 24 pictures per second.
		patched[header + 7] = std::uint8_t((patched[header + 7] & 0xf0) | code);
		const std::vector<std::uint32_t> at = presentations(p(), dvc(), patched, 0x0008, 3, 20000);
		EXPECT_EQ(gaps(at), (std::vector<std::uint32_t>{ 1875, 1875 }));
	}
}

TEST_F(Dvc, AfterAStallThePaceRestartsFromTheLatePicture)
{
	const bytes stream = dvctest::fixture("video_176x144.mpg");
	std::vector<std::uint32_t> at = presentations(p(), dvc(), stream, 0x0008, 2, 20000);
	ASSERT_EQ(at.size(), 2u);
	// hold the display path back for 5000 ticks, as if the decoder stalled
	wr(0x2060, 0x0000);
	p().fmv_dsp_enable() = false;
	// The pause spans more than two picture periods of 1800 ticks, so at least two pictures are
	// overdue when the display path comes back.
	p().ticks(5000);
	p().fmv_dsp_enable() = true;
	std::vector<std::uint32_t> later = firings(p().fmv_isr(), 0x0004, 4000);
	ASSERT_GE(later.size(), 2u);
	EXPECT_EQ(later[0], 1u); // late, so at once
	// A pace that still counted from the old due times would send the overdue pictures in quick
	// succession. Counting anew from the late one gives a full period instead.
	EXPECT_EQ(later[1] - later[0], 1800u); // and no catching up
}

TEST_F(Dvc, UsedUpInputRaisesUnderflowOnceUntilMorePayload)
{
	// the fixture has no end code: one after it lets the last picture decode
	const bytes stream = dvctest::fixture("video_64x48.mpg") + pack_header(0) + packet(0xe0, 0, { 0, 0, 1, 0xb7 });
	feed(stream, false);
	wr(0x2060, 0x1000);
	wr(0x2060, 0x0008);
	int underflows = 0;
	int ends = 0;
	for (int n = 0; n < 200000; n++)
	{
		p().tick();
		if (p().fmv_isr() & 0x0020)
			underflows++;
		if ((p().fmv_isr() & 0x0208) == 0x0208)
			ends++;
		// Clearing the whole status on every tick turns the sticky bits into events, so a
		// condition that was raised again and again would push the counts above 1.
		p().fmv_isr() = 0;
	}
	EXPECT_EQ(ends, 1);
	EXPECT_EQ(underflows, 1);
	EXPECT_TRUE(p().video_underflow());

	feed(stream, false);
	// New payload drops the underflow flag, and that arms the report again: the second run must
	// raise it once more.
	EXPECT_FALSE(p().video_underflow());
	underflows = 0;
	for (int n = 0; n < 200000; n++)
	{
		p().tick();
		if (p().fmv_isr() & 0x0020)
			underflows++;
		p().fmv_isr() = 0;
	}
	EXPECT_EQ(underflows, 1);
}

// Once a stream has ended the decoder waits for data instead of searching
// its buffer on every tick; a new stream fed a few ticks later shows its
// first picture on the tick it always did.
TEST_F(Dvc, AnEndedStreamWaitsForDataAndTheNextStreamKeepsItsTicks)
{
	const bytes stream = dvctest::fixture("video_64x48.mpg") + pack_header(0) + packet(0xe0, 0, { 0, 0, 1, 0xb7 });
	feed(stream, false);
	wr(0x2060, 0x1000);
	wr(0x2060, 0x0008);
	ASSERT_NE(0u, ticks_until(p().fmv_isr(), 0x0208, 200000)) << "the end code";
	std::vector<std::uint32_t> at;
	for (const int wait : { 5, 1000 })
	{
		SCOPED_TRACE(wait);
		p().ticks(std::uint32_t(wait));
		EXPECT_TRUE(p().video_decoder().waiting_for_data());
		// A picture bit left over from the first stream would otherwise make ticks_until() return
		// 1 below.
		p().fmv_isr() = 0;
		feed(stream, false);
		EXPECT_FALSE(p().video_decoder().waiting_for_data()) << "new data ends the wait";
		at.push_back(ticks_until(p().fmv_isr(), 0x0004, 20000));
		ASSERT_NE(0u, ticks_until(p().fmv_isr(), 0x0208, 200000)) << "the second end code";
	}
	// the ticks from the feed to the next stream's first picture, as they
	// were when every tick searched the buffer
	EXPECT_EQ((std::vector<std::uint32_t>{ 1794, 799 }), at);
}

TEST_F(Dvc, LatchRequestsWaitForAFieldEndOrAPicture)
{
	const bytes stream = dvctest::fixture("video_176x144.mpg");
	// Each register gets a different value, so two that were swapped or latched into the wrong
	// field would show up in the checks.
	const auto set_window = [this] (std::uint16_t base) {
		wr(0x203b, base + 1); // x display
		wr(0x203a, base + 2); // y display
		wr(0x203f, base + 3); // decoder offset x
		wr(0x203e, base + 4); // decoder offset y
		wr(0x203d, base + 5); // width
		wr(0x203c, base + 6); // height
	};
	// scroll: at the next field end
	set_window(10);
	// Bit 0x0008 asks for the latch and 0x0004 makes it happen at a field end. The PAL field ends
	// on tick 900, so nothing may change during the first 899 ticks.
	wr(0x2061, 0x000c);
	p().ticks(899);
	EXPECT_EQ(p().latched_display_x(), 0);
	p().tick();
	EXPECT_EQ(p().fmv_isr() & 0x2080, 0x2080);
	EXPECT_EQ(p().latched_display_x(), 11);
	EXPECT_EQ(p().latched_display_y(), 12);
	EXPECT_EQ(p().latched_window_x(), 13);
	EXPECT_EQ(p().latched_window_y(), 14);
	EXPECT_EQ(p().latched_window_w(), 15);
	EXPECT_EQ(p().latched_window_h(), 16);

	// without bit 2: at the next presented picture, not at field ends
	start(true);
	set_window(20);
	wr(0x2061, 0x0008);
	// Field ends pass at 900, 1800 and 2700 before the first picture at 2800. The helper leaves
	// the bits 0x2080 up, so they can be tested after it returns.
	const std::vector<std::uint32_t> at = presentations(p(), dvc(), stream, 0x0008, 1, 5000);
	ASSERT_EQ(at.size(), 1u);
	EXPECT_EQ(at[0], 2800u);
	EXPECT_EQ(p().latched_display_x(), 21);
	EXPECT_EQ(p().fmv_isr() & 0x2080, 0x2080);
}

TEST_F(Dvc, SingleStepShowsTheMostRecentlyDecodedPicture)
{
	feed(dvctest::fixture("video_176x144.mpg"), false);
	wr(0x2060, 0x1000);
	p().ticks(10);
	EXPECT_TRUE(p().picture_pending()); // decoded, held while not playing
	EXPECT_EQ(p().fmv_isr() & 0x0004, 0);
	// Taken before the step, because later ticks may decode another picture and change the
	// decoder's current reference.
	const int decoded_reference = p().video_decoder().temporal_reference();

	wr(0x2044, 0x2200);
	EXPECT_TRUE(p().fmv_single_step_pending());
	p().tick();
	EXPECT_EQ(p().fmv_isr() & 0x0004, 0x0004);
	EXPECT_FALSE(p().fmv_single_step_pending());
	EXPECT_FALSE(p().picture_pending());
	// The register holds the low six bits of the temporal reference above bit 1, hence the shift
	// by two and the mask 0x3f.
	EXPECT_EQ(rd(0x202e) >> 2, decoded_reference & 0x3f);
	EXPECT_TRUE(p().picture_updated());

	// paused, the decoder command does not step
	wr(0x2060, 0x0010);
	wr(0x2044, 0x2200);
	EXPECT_FALSE(p().fmv_single_step_pending());
}

TEST_F(Dvc, FlushAndResetClearTheirLists)
{
	// Everything the two commands might clear is first set to something else, so a check for false
	// or 0 cannot pass just because the field was never touched. It runs again before the second
	// command, since the flush has already cleared part of it.
	const auto dirty = [this] {
		p().fmv_dclk_start_video_latched() = true;
		p().fmv_playback_active() = p().fmv_decoder_active() = p().fmv_single_step_pending() = true;
		p().video_underflow() = p().picture_pending() = p().seen_first_picture() = true;
		p().shown_valid() = p().picture_updated() = true;
		p().image_width() = 352;
		p().image_height() = 240;
		p().image_rt() = 3;
	};
	feed(dvctest::fixture("video_176x144.mpg"), false);
	dirty();
	wr(0x2060, 0x0100);
	EXPECT_FALSE(p().fmv_dclk_start_video_latched());
	EXPECT_FALSE(p().fmv_playback_active());
	EXPECT_FALSE(p().fmv_single_step_pending());
	EXPECT_FALSE(p().video_underflow());
	EXPECT_FALSE(p().picture_pending());
	EXPECT_FALSE(p().seen_first_picture());
	EXPECT_TRUE(p().fmv_dsp_enable());
	EXPECT_TRUE(p().fmv_decoder_active()); // flush keeps the decoder running
	EXPECT_TRUE(p().shown_valid());
	EXPECT_EQ(p().image_width(), 352);
	// The flush also throws away the input that was fed but not yet decoded.
	EXPECT_EQ(p().video_decoder().input_held(), 0u);

	dirty();
	wr(0x2060, 0x2000);
	EXPECT_FALSE(p().fmv_dsp_enable());
	EXPECT_FALSE(p().fmv_playback_active());
	EXPECT_FALSE(p().fmv_decoder_active());
	EXPECT_FALSE(p().fmv_single_step_pending());
	EXPECT_FALSE(p().fmv_dclk_start_video_latched());
	EXPECT_FALSE(p().shown_valid());
	EXPECT_FALSE(p().video_underflow());
	EXPECT_FALSE(p().picture_pending());
	EXPECT_FALSE(p().seen_first_picture());
	EXPECT_FALSE(p().picture_updated());
	// The picture size survives a flush but not this reset, which also makes the decoder forget
	// its sequence header.
	EXPECT_EQ(p().image_width(), 0);
	EXPECT_EQ(p().image_height(), 0);
	EXPECT_EQ(p().image_rt(), 0);
	EXPECT_FALSE(p().video_decoder().sequence_valid());
}


//**************************************************************************
//  audio
//**************************************************************************

TEST_F(Dvc, AudioStartsAtItsTimeStampAfterThePacketArrives)
{
	struct { std::uint64_t scr, pts; std::uint32_t ticks; } const cases[] = {
		{ 0, 9000, 4500 },
		{ 90000, 99000, 4500 },
		{ 9000, 0, 1 }, // already late: the next tick
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.pts);
		start(true);
		// Moves the clock off 0, so that a start time computed from the stamps alone, without the
		// current clock, would miss the expected tick.
		p().ticks(77);
		// The delay is the stamp less the clock reference, halved from 90 kHz units to ticks:
		// (99000 - 90000) / 2 = 4500. The payload is only filler; the packet's stamp sets the
		// start.
		feed(pack_header(c.scr) + packet(0xc0, c.pts, bytes(16, 0)), true);
		EXPECT_TRUE(p().fma_playback_start_valid());
		std::uint32_t n = 0;
		while (!p().fma_dsp_enable() && n < 10000)
		{
			p().tick();
			n++;
		}
		EXPECT_EQ(n, c.ticks);
		EXPECT_FALSE(p().fma_playback_start_valid());
		// The clock for the no-data timeout starts with playback, so time spent waiting for the
		// stamp does not count towards it.
		EXPECT_EQ(p().fma_last_audio_dclk(), p().fma_dclk());
	}
}

TEST_F(Dvc, AudioFramesAreTakenEvery32TicksWhileTheRingHasRoom)
{
	const bytes stream = dvctest::fixture("audio_44k_stereo_224.mpg");
	// One copy holds about 16 frames of 2304 values, too few to fill the ring, so several are
	// needed to reach the state with no room.
	for (int copy = 0; copy < 5; copy++)
		feed(stream, true);
	wr(0x1804, 0); // a stream change
	// Drops the start time taken from the stream and switches playback on by hand. With the clock
	// set to 0 as well, the audio step falls on tick 32.
	p().fma_playback_start_valid() = false;
	p().fma_dsp_enable() = true;
	p().fma_dclk() = 0;
	p().ticks(31);
	EXPECT_EQ(p().ring_used(), 0u);
	p().tick();
	// All of this is decoded in a single step. With indexes that wrap at 0x10000, 28 frames make
	// 64,512 values and leave 1023 free, so a 29th does not fit.
	const std::uint32_t used = p().ring_used();
	// frames of 1152 pairs went in until no more than 2304 slots were free
	EXPECT_LE(cdidvc_device::AUDIO_RING_SIZE - used, 2304u + 1);
	EXPECT_GT(cdidvc_device::AUDIO_RING_SIZE - 1 - used, 0u);
	EXPECT_EQ(p().fma_isr() & 0x0016, 0x0016);
	EXPECT_EQ(p().fma_status() & 0x14, 0x14);
	EXPECT_TRUE(p().fma_status_decoding());

	// no room: nothing more is taken
	p().fma_isr() = 0;
	p().ticks(32);
	EXPECT_EQ(p().ring_used(), used);
	EXPECT_EQ(p().fma_isr() & 0x0004, 0);

	// room for one frame: one frame, without the first-frame and stream bits
	p().audio_read() = (p().audio_read() + 2304) & 0xffff;
	p().ticks(32);
	EXPECT_EQ(p().ring_used(), used);
	EXPECT_EQ(p().fma_isr() & 0x0016, 0x0004);
}

TEST_F(Dvc, OutputPrimesOnAFullEnoughRingOrAfterWaiting)
{
	std::vector<float> left, right;
	const auto fill = [this] (std::uint32_t values) {
		// Even slots are left and odd slots right. Scaled by 32768, 16384 gives 0.5 and -32768
		// gives -1.0, so swapped channels would be noticed.
		for (std::uint32_t i = 0; i < values; i++)
			p().audio_ring()[i] = std::int16_t(i & 1 ? -32768 : 16384);
		p().audio_read() = 0;
		p().audio_write() = values;
	};
	p().fma_dsp_enable() = true;

	// 26,459 values are not enough, 26,460 are
	fill(26459);
	p().play(100, left, right);
	EXPECT_FALSE(p().audio_primed());
	EXPECT_EQ(left[0], 0.0F);
	// While not primed, the output is silence and nothing is taken from the ring.
	EXPECT_EQ(p().ring_used(), 26459u);
	fill(26460);
	p().play(100, left, right);
	EXPECT_TRUE(p().audio_primed());
	EXPECT_EQ(left[0], 0.5F);
	EXPECT_EQ(right[0], -1.0F);
	// 100 stereo samples take 200 values: 26,460 - 200 = 26,260. The threshold itself is 13,230
	// pairs, 0.3 seconds at 44.1 kHz.
	EXPECT_EQ(p().ring_used(), 26260u);

	// a little data primes after more than 22,049 samples were asked for
	start(true);
	p().fma_dsp_enable() = true;
	fill(1000);
	p().play(22049, left, right);
	EXPECT_FALSE(p().audio_primed());
	EXPECT_EQ(p().audio_prime_wait(), 22049u);
	p().play(4, left, right);
	EXPECT_TRUE(p().audio_primed());
	// The call that passes the waiting limit already plays data from its first sample; the wait
	// has then reached 22,049 + 4.
	EXPECT_EQ(left[0], 0.5F);

	// primed, an empty ring is silence and stays primed while audio runs
	p().audio_read() = p().audio_write();
	p().play(8, left, right);
	EXPECT_EQ(left, std::vector<float>(8, 0.0F));
	EXPECT_EQ(right, std::vector<float>(8, 0.0F));
	EXPECT_TRUE(p().audio_primed());
	// stopped and empty: priming starts over
	p().fma_dsp_enable() = false;
	p().play(8, left, right);
	// Both conditions are needed: an empty ring alone kept the output primed above, and only with
	// playback off as well does it fall back and zero its wait.
	EXPECT_FALSE(p().audio_primed());
	EXPECT_EQ(p().audio_prime_wait(), 0u);
}

TEST_F(Dvc, AudioStopsAfterHalfASecondWithoutData)
{
	feed(dvctest::fixture("audio_44k_stereo_224.mpg"), true);
	p().fma_playback_start_valid() = false;
	p().fma_dsp_enable() = true;
	p().fma_dclk() = 0;
	p().ticks(32);
	ASSERT_TRUE(p().fma_status_decoding());
	// the ring is heard out at once
	p().audio_read() = p().audio_write();
	p().fma_status() = 0xff;
	const std::uint32_t dry = p().fma_last_audio_dclk();
	std::uint32_t n = 0;
	while (p().fma_dsp_enable() && n < 30000)
	{
		p().tick();
		n++;
	}
	// Data is checked only every 32 ticks: 703 steps make 22,496, four short of the limit, so the
	// stop comes at step 704. Half a second is 22,500 ticks at 45 kHz.
	EXPECT_EQ(p().fma_dclk() - dry, 22528u); // the first audio step at or past 22,500 ticks
	EXPECT_EQ(p().fma_isr() & 0x0008, 0x0008);
	// Bits 0x18 are cleared first and 0x08 is then set, so 0xff becomes 0xef and the unrelated
	// bits are kept.
	EXPECT_EQ(p().fma_status(), (0xff & 0xe7) | 0x08);
	EXPECT_FALSE(p().fma_status_decoding());
	EXPECT_FALSE(p().fma_playback_start_valid());
}


//**************************************************************************
//  picture
//**************************************************************************

class DvcPicture : public Dvc
{
protected:
	// a presented picture of the given size, its pixels numbered
	void present(int width, int height, std::uint16_t window_x, std::uint16_t window_y)
	{
		p().picture().resize(std::size_t(width) * std::size_t(height));
		// A pixel's value is its own position, y * width + x, so a test can tell from the colour
		// which source pixel was read.
		for (std::size_t i = 0; i < p().picture().size(); i++)
			p().picture()[i] = std::uint32_t(i);
		p().picture_width() = width;
		p().picture_height() = height;
		p().picture_updated() = true;
		p().latched_window_x() = window_x;
		p().latched_window_y() = window_y;
		p().fmv_dsp_enable() = true;
		p().fmv_show() = true;
	}
};

TEST_F(DvcPicture, VerticalBlankShowsThePresentedPicture)
{
	present(352, 240, 16, 8);
	dvc().vblank_update(m->screen(), false);
	// Only the start of the blank takes over a picture; the call for its end must change nothing.
	EXPECT_FALSE(p().shown_valid());
	dvc().vblank_update(m->screen(), true);
	EXPECT_TRUE(p().shown_valid());
	EXPECT_FALSE(p().picture_updated());
	EXPECT_EQ(p().shown_width(), 352);
	EXPECT_EQ(p().shown_height(), 240);
	// The window is cut to what remains of the picture beyond its offset: 352 - 16 = 336 columns
	// and 240 - 8 = 232 lines.
	EXPECT_EQ(p().shown_window_w(), 336);
	EXPECT_EQ(p().shown_window_h(), 232);
	EXPECT_TRUE(p().shown_window_active());
	EXPECT_TRUE(dvc().video_enabled());

	std::uint32_t pixel = 0;
	EXPECT_TRUE(dvc().get_pixel(0, 0, pixel));
	EXPECT_EQ(pixel, 8u * 352 + 16);
	EXPECT_TRUE(dvc().get_pixel(335, 231, pixel));
	// The far corner of the window is the last pixel of the picture, 84,479 = 352 * 240 - 1. One
	// step further right or down is no longer covered.
	EXPECT_EQ(pixel, 239u * 352 + 351);
	EXPECT_FALSE(dvc().window_covers(336, 0));
	EXPECT_FALSE(dvc().window_covers(0, 232));
	EXPECT_FALSE(dvc().get_pixel(-1, 0, pixel));
}

TEST_F(DvcPicture, CoveredPositionsWithoutAPictureGiveNoPixel)
{
	present(64, 48, 0, 0);
	dvc().vblank_update(m->screen(), true);
	std::uint32_t pixel = 0;
	ASSERT_TRUE(dvc().get_pixel(10, 10, pixel));

	// hidden: still covered, no pixel
	wr(0x2061, 0x0100);
	dvc().vblank_update(m->screen(), true);
	EXPECT_TRUE(dvc().window_covers(10, 10));
	EXPECT_FALSE(dvc().get_pixel(10, 10, pixel));

	// the video path reset drops the picture before the window goes
	wr(0x2061, 0x0200);
	dvc().vblank_update(m->screen(), true);
	wr(0x2060, 0x2000);
	// The reset invalidates the picture at once, but the window stays until the next blank.
	// Callers must therefore look at get_pixel()'s result even where window_covers() is true.
	EXPECT_TRUE(dvc().window_covers(10, 10));
	EXPECT_FALSE(dvc().get_pixel(10, 10, pixel));
	dvc().vblank_update(m->screen(), true);
	EXPECT_FALSE(dvc().window_covers(10, 10));
}

TEST_F(DvcPicture, WindowRegistersNeverReadOutsideThePicture)
{
	present(40, 30, 0, 0);
	dvc().vblank_update(m->screen(), true);
	// The list has the picture's last valid index, its size and one beyond, along with values
	// around the sign bit, where a 16-bit offset could turn negative.
	const std::uint16_t values[] = { 0, 1, 29, 30, 39, 40, 41, 0x7fff, 0x8000, 0xffff };
	for (std::uint16_t wx : values)
		for (std::uint16_t wy : values)
			for (std::uint16_t dx : { std::uint16_t(0), std::uint16_t(5), std::uint16_t(0xffff) })
			{
				p().latched_window_x() = wx;
				p().latched_window_y() = wy;
				p().latched_display_x() = dx;
				p().latched_display_y() = dx;
				dvc().vblank_update(m->screen(), true);
				for (int y = -2; y < 40; y += 3)
					for (int x = -2; x < 50; x += 3)
					{
						std::uint32_t pixel = 0xdeadbeef;
						if (dvc().get_pixel(x, y, pixel))
						{
							// Valid pixels are numbered 0 to 1199, so this catches a read past the
							// picture and also a call that returns true but leaves 0xdeadbeef in
							// place.
							ASSERT_LT(pixel, 40u * 30);
							EXPECT_TRUE(dvc().window_covers(x, y));
						}
					}
			}
}

// The whole-line outputs against the per-pixel rule: window_covers and
// get_pixel, one column at a time; both lines stop at their width.
TEST_F(DvcPicture, ShownLinesMatchThePixelRule)
{
	const auto expected = [this] (int x, int y) -> std::uint32_t {
		// get_pixel() leaves the colour alone when it fails, so a covered position without a
		// picture comes out as opaque 0x101010, while an uncovered one is 0.
		std::uint32_t colour = 0x101010;
		if (!dvc().window_covers(x, y))
			return 0;
		dvc().get_pixel(x, y, colour);
		return 0xff000000 | colour;
	};
	const std::uint16_t values[] = { 0, 1, 29, 30, 39, 40, 0x7fff, 0xffff };
	bool any_written = false, any_empty = false;
	// shown and hidden picture; the shown copy cut short as a loaded state
	// may leave it
	for (int variant = 0; variant < 3; variant++)
		for (std::uint16_t wx : values)
			for (std::uint16_t wy : { std::uint16_t(0), std::uint16_t(3), std::uint16_t(29) })
				for (std::uint16_t dx : { std::uint16_t(0), std::uint16_t(5), std::uint16_t(23), std::uint16_t(0xffff) })
				{
					present(40, 30, wx, wy);
					// This has to follow present(), which turns the picture on each time.
					p().fmv_show() = variant != 1;
					p().latched_display_x() = dx;
					p().latched_display_y() = 2;
					dvc().vblank_update(m->screen(), true);
					if (variant == 2 && !p().shown_picture().empty())
						p().shown_picture().resize(40 * 12 + 17);
					for (int y : { 0, 2, 3, 10, 14, 31, 40 })
						for (int width : { 0, 1, 2, 9, 46, 47, 80, 768 })
						{
							SCOPED_TRACE(testing::Message() << "variant " << variant << " window " << wx << "," << wy
									<< " display x " << dx << " line " << y << " width " << width);
							// The extra element past the width is a guard that must still hold
							// 0xdeadbeef afterwards.
							std::vector<std::uint32_t> line(std::size_t(width) + 1, 0xdeadbeef);
							dvc().shown_line(y, width, line.data());
							std::vector<std::uint32_t> doubled(std::size_t(width) + 1, 0xdeadbeef);
							// a line of 0 throughout is reported, not written
							const bool written = dvc().shown_line_doubled(y, width, doubled.data());
							(written ? any_written : any_empty) = true;
							for (int x = 0; x < width; x++)
							{
								ASSERT_EQ(line[std::size_t(x)], expected(x, y)) << "column " << x;
								// Each source column fills two output columns, hence x / 2; with
								// an odd width such as 9 the last column is half of a pair.
								if (written)
									ASSERT_EQ(doubled[std::size_t(x)], expected(x / 2, y)) << "column " << x;
								else
								{
									ASSERT_EQ(expected(x / 2, y), 0u) << "column " << x;
									ASSERT_EQ(doubled[std::size_t(x)], 0xdeadbeef) << "column " << x;
								}
							}
							EXPECT_EQ(line[std::size_t(width)], 0xdeadbeef);
							EXPECT_EQ(doubled[std::size_t(width)], 0xdeadbeef);
						}
				}
	// Confirms that the combinations reached both outcomes; otherwise one branch of the comparison
	// above could have gone untested.
	EXPECT_TRUE(any_written);
	EXPECT_TRUE(any_empty);
}

TEST_F(DvcPicture, ShownPixelsAreTheDecodersRgbPicture)
{
	feed(dvctest::fixture("video_176x144.mpg"), false);
	wr(0x2060, 0x1000);
	wr(0x2060, 0x0008);
	wr(0x2061, 0x0600);
	// Pictures appear at ticks 2800, 4600 and 6400, so the run ends exactly on the third one, and
	// the decoder's display frame is still the picture handed over.
	p().ticks(1000 + 1800 * 3);
	dvc().vblank_update(m->screen(), true);
	ASSERT_TRUE(p().shown_valid());
	ASSERT_EQ(p().shown_width(), 176);
	ASSERT_EQ(p().shown_height(), 144);

	std::vector<std::uint32_t> expected(176 * 144);
	p().video_decoder().display_frame_rgb(expected.data(), 176);
	int differences = 0;
	for (int y = 0; y < 144; y++)
		for (int x = 0; x < 176; x++)
		{
			std::uint32_t pixel = 0;
			ASSERT_TRUE(dvc().get_pixel(x, y, pixel));
			if (pixel != expected[std::size_t(y) * 176 + std::size_t(x)])
				differences++;
		}
	EXPECT_EQ(differences, 0);
	// The decoder leaves the top byte at 0; the opaque 0xff is added only by the whole-line
	// outputs.
	EXPECT_EQ(expected[0] >> 24, 0u);
}

} // anonymous namespace
