// The cartridge on a running bus: a 68000 program unlocks the MPEG RAM,
// feeds fixture streams through DMA channel 2 and plays them; the presented
// pictures and the ring's samples are checked against direct decodes, and
// a state saved mid-play continues identically in a fresh machine.
#include "systems/machine/cdidvc/cdidvc_fixture.h"

#include "m68kasm/cdidvc_play.h"

#include "emu/machine/machine.h"
#include "emu/state/save.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

using dvctest::rig;

namespace play_prog = m68kasm::cdidvc_play;

namespace {

using bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t VIDEO_AT = 0x10000;
constexpr std::uint32_t AUDIO_AT = 0x30000;

// the fixture with a sequence end code after it, so that its last picture
// decodes, padded to whole words
bytes video_stream()
{
	bytes s = dvctest::fixture("video_176x144.mpg");
	const bytes end = { 0x00, 0x00, 0x01, 0xe0, 0x00, 0x05, 0x0f, 0x00, 0x00, 0x01, 0xb7 };
	s.insert(s.end(), end.begin(), end.end());
	if (s.size() & 1)
		s.push_back(0);
	return s;
}

bytes audio_stream()
{
	bytes s = dvctest::fixture("audio_44k_stereo_224.mpg");
	if (s.size() & 1)
		s.push_back(0);
	return s;
}

void put_long(rig &m, std::uint32_t address, std::uint32_t value)
{
	m.write_bytes(address, { std::uint8_t(value >> 24), std::uint8_t(value >> 16), std::uint8_t(value >> 8), std::uint8_t(value) });
}

// the streams and the program's parameter block, before its first instruction
void load(rig &m, const bytes &video, const bytes &audio)
{
	m.write_bytes(VIDEO_AT, video);
	m.write_bytes(AUDIO_AT, audio);
	put_long(m, play_prog::VIDEO_ADDR, VIDEO_AT);
	put_long(m, play_prog::VIDEO_WORDS, std::uint32_t(video.size() / 2));
	put_long(m, play_prog::AUDIO_ADDR, AUDIO_AT);
	put_long(m, play_prog::AUDIO_WORDS, std::uint32_t(audio.size() / 2));
}

struct picture
{
	std::uint8_t status; // type | temporal reference << 2
	std::uint32_t time_code;
	bool operator==(const picture &) const = default;
};

std::ostream &operator<<(std::ostream &os, const picture &p)
{
	return os << "{status " << int(p.status) << ", time code " << std::hex << p.time_code << std::dec << "}";
}

// Runs in steps of ten ticks, taking each presented picture as it comes.
void play(rig &m, std::uint32_t steps, std::vector<picture> &out, std::size_t stop_after = 0)
{
	cdidvc_probe &p = m.probe();
	for (std::uint32_t i = 0; i < steps; i++)
	{
		m.run(attotime::from_hz(4500U));
		if (p.fmv_isr() & 0x0004)
		{
			p.fmv_isr() &= ~0x0007;
			out.push_back({ std::uint8_t(m.dvc().regs_r(0x202e)), p.display_timecode() });
			if (stop_after && out.size() == stop_after)
				return;
		}
	}
}

// The pictures a lone decoder shows for the same stream, in order.
std::vector<picture> direct_pictures(const bytes &stream)
{
	mpeg1_demuxer demux(0xe0);
	auto decoder = std::make_unique<mpeg1_video_decoder>();
	std::vector<picture> out;
	for (std::uint8_t b : stream)
		if (demux.feed(b, 0))
		{
			decoder->write(&b, 1);
			while (decoder->decode())
				if (const mpeg1_video_decoder::frame *f = decoder->display())
					out.push_back({ std::uint8_t(f->picture_type | (f->temporal_reference << 2)), f->time_code });
		}
	return out;
}

std::vector<std::int16_t> direct_samples(const bytes &stream)
{
	mpeg1_demuxer demux(0xc0);
	auto decoder = std::make_unique<mpeg1_audio_decoder>();
	for (std::uint8_t b : stream)
		if (demux.feed(b, 0))
			decoder->write(&b, 1);
	std::vector<std::int16_t> out;
	while (int n = decoder->decode())
		out.insert(out.end(), decoder->pcm(), decoder->pcm() + 2 * n);
	return out;
}

std::vector<std::uint32_t> shown_pixels(cdidvc_device &dvc)
{
	std::vector<std::uint32_t> out;
	for (int y = 0; y < 144; y++)
		for (int x = 0; x < 176; x++)
		{
			std::uint32_t pixel = 0xffffffff;
			dvc.get_pixel(x, y, pixel);
			out.push_back(pixel);
		}
	return out;
}

TEST(DvcPlay, ProgramFeedsTheVideoFixtureAndThePicturesFollowTheStream)
{
	rig m(true, play_prog::image, play_prog::image_size);
	ASSERT_TRUE(m.started());
	const bytes video = video_stream();
	load(m, video, {});
	std::vector<picture> shown;
	play(m, 4500 * 2, shown);

	EXPECT_EQ(m.board().checkpoints(), std::vector<std::uint16_t>{ 1 });
	EXPECT_TRUE(m.dvc().mpeg_ram_enabled());
	EXPECT_EQ(m.board().results(), (std::vector<std::uint16_t>{ 0x1234, 0xabcd }));
	EXPECT_TRUE(m.board().failures().empty());
	// the field interrupts were taken through the cartridge's vector, 50 a second
	const std::uint32_t fields = m.board().read_long(play_prog::FIELDS);
	EXPECT_GE(fields, 99u);
	EXPECT_LE(fields, 100u);
	EXPECT_EQ(m.channel2().transfer_counter, 0);
	EXPECT_EQ(m.channel2().memory_address_counter, VIDEO_AT + video.size());

	// every picture but the last anchor, which the decoder holds for a successor
	const std::string types = "IBBPBBPBBPBBIBBPBBPBBPBBI";
	const std::vector<picture> expected = direct_pictures(video);
	ASSERT_EQ(expected.size(), types.size() - 1);
	EXPECT_EQ(shown, expected);
	std::string shown_types;
	for (const picture &p : shown)
		shown_types += "?IPBD"[std::min(p.status & 3, 4)];
	EXPECT_EQ(shown_types, types.substr(0, types.size() - 1));

	// the screen's vertical blanks made the last presented picture the shown one
	std::vector<std::uint32_t> last(176 * 144);
	m.probe().video_decoder().display_frame_rgb(last.data(), 176);
	EXPECT_EQ(shown_pixels(m.dvc()), last);
}

TEST(DvcPlay, ProgramFeedsTheAudioFixtureAndTheRingHoldsItsSamples)
{
	rig m(true, play_prog::image, play_prog::image_size);
	ASSERT_TRUE(m.started());
	const bytes audio = audio_stream();
	load(m, {}, audio);
	std::vector<picture> shown;
	play(m, 4500 * 2, shown);

	const std::vector<std::int16_t> expected = direct_samples(audio);
	ASSERT_EQ(expected.size(), 16u * 2304);
	cdidvc_probe &p = m.probe();
	ASSERT_EQ(p.audio_write(), expected.size());
	const std::vector<std::int16_t> ring(p.audio_ring().get(), p.audio_ring().get() + expected.size());
	EXPECT_EQ(ring, expected);
	// the speakers drained it, and half a second later the output stopped for lack of data
	EXPECT_EQ(p.audio_read(), p.audio_write());
	EXPECT_FALSE(p.fma_dsp_enable());
	EXPECT_EQ(p.fma_status() & 0x1c, 0x0c); // decoding cleared, frames seen kept, stopped
	EXPECT_EQ(m.dvc().regs_r(0x180d) & 0x001e, 0x001c); // first frame, frames, stop; the channel never changed
}

TEST(DvcPlay, StateSavedMidPlayContinuesIdenticallyInAFreshMachine)
{
	const bytes video = video_stream();
	const bytes audio = audio_stream();
	rig first(true, play_prog::image, play_prog::image_size);
	ASSERT_TRUE(first.started());
	load(first, video, audio);
	std::vector<picture> before;
	play(first, 4500 * 2, before, 6);
	ASSERT_EQ(before.size(), 6u);
	const std::vector<std::uint8_t> blob = first.save_state();

	std::vector<picture> after;
	play(first, 4500, after);
	const std::vector<std::uint32_t> pixels = shown_pixels(first.dvc());
	cdidvc_probe &p1 = first.probe();
	const std::vector<std::int16_t> ring(p1.audio_ring().get(), p1.audio_ring().get() + cdidvc_device::AUDIO_RING_SIZE);
	ASSERT_GT(after.size(), 10u);

	rig second(true, play_prog::image, play_prog::image_size);
	ASSERT_TRUE(second.started());
	ASSERT_TRUE(second.load_state(blob));
	std::vector<picture> resumed;
	play(second, 4500, resumed);
	cdidvc_probe &p2 = second.probe();
	EXPECT_EQ(resumed, after);
	EXPECT_EQ(shown_pixels(second.dvc()), pixels);
	EXPECT_EQ(std::vector<std::int16_t>(p2.audio_ring().get(), p2.audio_ring().get() + cdidvc_device::AUDIO_RING_SIZE), ring);
	EXPECT_EQ(p2.audio_write(), p1.audio_write());
	EXPECT_EQ(p2.audio_read(), p1.audio_read());
	EXPECT_EQ(p2.fma_dclk(), p1.fma_dclk());
	EXPECT_EQ(second.board().read_long(play_prog::FIELDS), first.board().read_long(play_prog::FIELDS));
}

TEST(DvcPlay, SavedItemsAreTheCartridgesFullList)
{
	rig m;
	ASSERT_TRUE(m.started());
	std::multiset<std::string> names;
	for (const save_manager::state_entry &e : m.machine().save().entries())
		if (e.device == &m.dvc() && !e.module.starts_with("stream.")) // the sound stream keeps its own
			names.insert(e.name);
	// every device also keeps its clock
	for (const char *base : { "m_clock", "m_clock_scale", "m_unscaled_clock" })
		EXPECT_EQ(names.erase(base), 1u) << base;
	EXPECT_EQ(names.size(), 173u);
	for (const char *name : { "m_mpeg_ram", "m_fma_command", "m_video_sequence.intra_quant", "m_shown_picture_save",
			"m_audio_ring.data()", "m_video_state.frame_cr", "m_audio_state.v", "m_video_demux_state.program_end",
			"m_audio_demux_state.scr", "m_fma_playback_start_dclk", "m_intreq" })
		EXPECT_EQ(names.count(name), 1u) << name;
}

TEST(DvcPlay, PostLoadBringsRestoredValuesIntoRange)
{
	rig m;
	ASSERT_TRUE(m.started());
	cdidvc_probe &p = m.probe();
	devtest::capture_output out;

	p.pre_save();
	p.audio_write() = 0x12345;
	p.audio_read() = 0xfffffff0;
	p.fma_stream() = 0x37;
	p.fmv_stream() = 0xff;
	p.field_count() = 900;
	p.picture_width() = 5000;
	p.picture_height() = 10;
	p.picture_updated() = true;
	p.shown_width() = -3;
	p.shown_height() = 20;
	p.shown_picture_pixels() = 200000;
	p.video_sequence().valid = 1;
	p.video_sequence().width = 5000; // a record the decoder refuses
	p.video_sequence().height = 16;
	p.audio_state()->v[1][7] = std::numeric_limits<double>::quiet_NaN(); // and one the audio decoder refuses
	p.post_load();

	EXPECT_EQ(p.audio_write(), 0x2345u);
	EXPECT_EQ(p.audio_read(), 0xfff0u);
	EXPECT_EQ(p.fma_stream(), 0x7);
	EXPECT_EQ(p.fmv_stream(), 0xf);
	EXPECT_EQ(p.field_count(), 0u);
	EXPECT_EQ(p.picture_width(), 0);
	EXPECT_TRUE(p.picture().empty());
	EXPECT_FALSE(p.picture_updated());
	EXPECT_EQ(p.shown_width(), 0);
	EXPECT_TRUE(p.shown_picture().empty());
	EXPECT_FALSE(p.shown_valid());
	EXPECT_EQ(p.shown_picture_pixels(), cdidvc_device::SHOWN_SAVE_PIXELS);
	const std::vector<std::string> errors = out.on(OSD_OUTPUT_CHANNEL_ERROR);
	const auto names = [&errors] (const char *what) {
		return std::any_of(errors.begin(), errors.end(), [what] (const std::string &e) { return e.find(what) != std::string::npos; });
	};
	EXPECT_TRUE(names("m_video_state"));
	EXPECT_TRUE(names("m_audio_state"));
	EXPECT_TRUE(names("m_picture_width"));
	EXPECT_TRUE(names("m_shown_width"));
	EXPECT_FALSE(p.video_decoder().sequence_valid());

	// a picture whose size differs from the decoder's is not regenerated into it
	p.pre_save();
	p.picture_width() = 8;
	p.picture_height() = 8;
	p.picture_updated() = true;
	p.post_load();
	EXPECT_EQ(p.picture().size(), 64u);
	EXPECT_FALSE(p.picture_updated());

	// the machine runs on
	m.run(attotime::from_msec(50));
	EXPECT_GT(p.fma_dclk(), 2000u);
}

} // anonymous namespace
