// The DMA-driven DAC on a started machine: its ring, sample scaling, gain,
// underrun, rate changes and save states.
#include "devices/sound/dmadac.h"

#include "devices/sound/dmadac_play.h"

#include "emu/state/save.h"
#include "emu/state/save_machine_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

using savetest::machine_rig;

namespace {

constexpr std::uint32_t RING = dmadac_sound_device::BUFFER_SIZE;

void dac_machine(machine_config &config, device_t &)
{
	config.device_add("dac1", DMADAC, 0);
	config.device_add("dac2", DMADAC, 0);
}

class Dmadac : public ::testing::Test
{
protected:
	void SetUp() override
	{
		rig = std::make_unique<machine_rig>(dac_machine, 0);
		ASSERT_TRUE(rig->start());
		left = &rig->device<dmadac_sound_device>("dac1");
		right = &rig->device<dmadac_sound_device>("dac2");
	}

	// appends mono samples to one DAC
	void append(dmadac_sound_device &dac, const std::vector<std::int16_t> &samples)
	{
		dmadac_sound_device *list[] = { &dac };
		dmadac_transfer(list, 1, 0, 1, std::uint32_t(samples.size()), samples.data());
	}

	static std::uint32_t held(const dmadac_sound_device &dac) { return (dac.m_bufin - dac.m_bufout) % RING; }

	std::vector<std::uint8_t> state() const
	{
		std::vector<std::uint8_t> blob(rig->machine->save().state_size());
		EXPECT_EQ(rig->machine->save().write_buffer(blob.data(), blob.size()), STATERR_NONE);
		return blob;
	}

	std::unique_ptr<machine_rig> rig;
	dmadac_sound_device *left = nullptr;
	dmadac_sound_device *right = nullptr;
};

TEST_F(Dmadac, StartsDisabledAndEmptyAt48kHz)
{
	EXPECT_STREQ(left->shortname(), "dmadac");
	EXPECT_STREQ(left->name(), "DMA-driven DAC");
	EXPECT_EQ(left->m_enabled, 0);
	EXPECT_EQ(held(*left), 0u);
	sound_stream &stream = dactest::stream_of(*left);
	EXPECT_EQ(stream.sample_rate(), 48000u);
	EXPECT_EQ(stream.input_count(), 0);
	EXPECT_EQ(stream.output_count(), 1);

	// a disabled DAC takes nothing; an empty ring plays silence
	append(*left, { 1000, 2000 });
	EXPECT_EQ(held(*left), 0u);
	EXPECT_EQ(dactest::play(*left, 4), (std::vector<float>{ 0, 0, 0, 0 }));
	EXPECT_EQ(dactest::gain(*left), 1.0F);
}

TEST_F(Dmadac, SamplesAreScaledSoThatFullScaleIsOne)
{
	left->enable(1);
	append(*left, { 32767, -32768, 0, 16384, -1 });
	const std::vector<float> out = dactest::play(*left, 5);
	EXPECT_EQ(out[0], 1.0F);
	EXPECT_FLOAT_EQ(out[1], -32768.0F / 32767.0F);
	EXPECT_LT(out[1], -1.0F);
	EXPECT_EQ(out[2], 0.0F);
	EXPECT_FLOAT_EQ(out[3], 16384.0F / 32767.0F);
	EXPECT_FLOAT_EQ(out[4], -1.0F / 32767.0F);
}

TEST_F(Dmadac, RunningDryPadsWithSilenceAndPicksUpWhereItLeft)
{
	left->enable(1);
	std::vector<std::int16_t> samples(100);
	for (std::size_t i = 0; i < samples.size(); i++)
		samples[i] = std::int16_t(i + 1);
	append(*left, samples);

	const std::vector<float> out = dactest::play(*left, 960);
	for (std::size_t i = 0; i < 100; i++)
		ASSERT_FLOAT_EQ(out[i], float(i + 1) / 32767.0F) << i;
	for (std::size_t i = 100; i < 960; i++)
		ASSERT_EQ(out[i], 0.0F) << i;
	EXPECT_EQ(held(*left), 0u);

	// a short request takes only what it asks for
	append(*left, { 100, 200, 300 });
	EXPECT_EQ(dactest::play(*left, 2).size(), 2u);
	EXPECT_EQ(held(*left), 1u);
	EXPECT_FLOAT_EQ(dactest::play(*left, 1)[0], 300.0F / 32767.0F);
}

TEST_F(Dmadac, RingHoldsOneLessThanItsSizeAndDropsTheRest)
{
	left->enable(1);
	std::vector<std::int16_t> samples(40000);
	for (std::size_t i = 0; i < samples.size(); i++)
		samples[i] = std::int16_t(i % 30000);
	append(*left, samples);
	EXPECT_EQ(held(*left), RING - 1);
	EXPECT_EQ(left->m_bufin, RING - 1);

	// full: another append is dropped
	append(*left, { 5 });
	EXPECT_EQ(left->m_bufin, RING - 1);

	// the kept samples are the first ones, in order; the write index wraps
	const std::vector<float> first = dactest::play(*left, 10);
	for (std::size_t i = 0; i < 10; i++)
		EXPECT_FLOAT_EQ(first[i], float(i) / 32767.0F);
	append(*left, { 7, 8, 9 });
	EXPECT_EQ(left->m_bufin, 2u);
	EXPECT_EQ(held(*left), RING - 1 - 10 + 3);
	const std::vector<float> rest = dactest::play(*left, int(RING));
	EXPECT_FLOAT_EQ(rest[RING - 1 - 10 - 1], float((RING - 2) % 30000) / 32767.0F);
	EXPECT_FLOAT_EQ(rest[RING - 1 - 10 + 2], 9.0F / 32767.0F);
	EXPECT_EQ(rest[RING - 1 - 10 + 3], 0.0F);
}

TEST_F(Dmadac, DisablingEmptiesTheRing)
{
	left->enable(1);
	append(*left, { 1, 2, 3, 4 });
	dactest::play(*left, 1);
	left->enable(0);
	EXPECT_EQ(left->m_bufin, 0u);
	EXPECT_EQ(left->m_bufout, 0u);
	EXPECT_EQ(dactest::play(*left, 3), (std::vector<float>{ 0, 0, 0 }));

	// enabling again starts from an empty ring
	left->enable(1);
	append(*left, { 32767 });
	EXPECT_EQ(dactest::play(*left, 2), (std::vector<float>{ 1.0F, 0.0F }));
}

TEST_F(Dmadac, VolumeScalesTheOutputOnly)
{
	struct step
	{
		std::uint16_t volume;
		float out;
	};
	const step steps[] = { { 256, 1.0F }, { 0, 0.0F }, { 128, 0.5F }, { 512, 2.0F }, { 64, 0.25F }, { 256, 1.0F } };

	left->enable(1);
	append(*left, std::vector<std::int16_t>(std::size(steps), 32767));
	const int before = dactest::stream_of(*left).update_count();
	for (const step &s : steps)
	{
		left->set_volume(s.volume);
		// silence does not empty the ring
		EXPECT_EQ(dactest::play(*left, 1)[0], s.out) << s.volume;
	}
	EXPECT_EQ(held(*left), 0u);
	// each change is made at the current time
	EXPECT_EQ(dactest::stream_of(*left).update_count(), before + int(std::size(steps)));
}

TEST_F(Dmadac, FrequencySetsTheStreamRateWithoutFraction)
{
	const struct
	{
		double frequency;
		std::uint32_t rate;
	} cases[] = { { 44100.9, 44100 }, { 37800.0, 37800 }, { 18900.5, 18900 }, { 0.0, 0 }, { 48000.0, 48000 } };
	sound_stream &stream = dactest::stream_of(*left);
	for (const auto &c : cases)
	{
		left->set_frequency(c.frequency);
		EXPECT_EQ(stream.sample_rate(), c.rate) << c.frequency;
	}

	// at a rate of 0 whatever the stream asks for is silence, and the ring
	// keeps its samples until a real rate comes
	left->set_frequency(0.0);
	left->enable(1);
	append(*left, { 32767, 16384 });
	EXPECT_EQ(dactest::play(*left, 2), (std::vector<float>{ 0.0F, 0.0F }));
	EXPECT_EQ(dactest::play(*left, 0).size(), 0u);
	EXPECT_EQ(held(*left), 2u);
	left->set_frequency(37800.0);
	EXPECT_EQ(dactest::play(*left, 3), (std::vector<float>{ 1.0F, 16384.0F / 32767.0F, 0.0F }));
	left->enable(0);

	// values no rate can hold are pinned
	left->set_frequency(-5.0);
	EXPECT_EQ(stream.sample_rate(), 0u);
	left->set_frequency(1e12);
	// the pinned rate is the stream's "no rate" value: nothing stays pending
	// and the rate in force is kept
	EXPECT_EQ(stream.sample_rate(), stream.current_sample_rate());
}

TEST_F(Dmadac, SetOperationsReachEveryDac)
{
	dmadac_sound_device *both[] = { left, right };
	dmadac_sound_device *with_gap[] = { nullptr, right };

	dmadac_enable(with_gap, 2, 1);
	EXPECT_EQ(left->m_enabled, 0);
	EXPECT_EQ(right->m_enabled, 1);
	dmadac_enable(both, 2, 1);
	EXPECT_EQ(left->m_enabled, 1);

	dmadac_set_frequency(both, 2, 37800.0);
	EXPECT_EQ(dactest::stream_of(*left).sample_rate(), 37800u);
	EXPECT_EQ(dactest::stream_of(*right).sample_rate(), 37800u);

	// interleaved stereo: left at even, right at odd positions
	const std::vector<std::int16_t> frames = { 100, -100, 200, -200, 300, -300 };
	dmadac_transfer(both, 2, 1, 2, 3, frames.data());
	EXPECT_EQ(held(*left), 3u);
	EXPECT_EQ(held(*right), 3u);

	dmadac_set_volume(both, 2, 512);
	const std::vector<float> l = dactest::play(*left, 3);
	const std::vector<float> r = dactest::play(*right, 3);
	for (std::size_t k = 0; k < 3; k++)
	{
		EXPECT_FLOAT_EQ(l[k], 2.0F * float(100 * (k + 1)) / 32767.0F) << k;
		EXPECT_FLOAT_EQ(r[k], -2.0F * float(100 * (k + 1)) / 32767.0F) << k;
	}

	// no frames or no DACs still brings the streams up to date, or does nothing
	const int before = dactest::stream_of(*left).update_count();
	dmadac_transfer(both, 2, 1, 2, 0, frames.data());
	EXPECT_EQ(dactest::stream_of(*left).update_count(), before + 1);
	EXPECT_EQ(held(*left), 0u);
	dmadac_transfer(both, 0, 1, 2, 3, frames.data());
	EXPECT_EQ(dactest::stream_of(*left).update_count(), before + 1);
	EXPECT_EQ(held(*left), 0u);

	// a disabled DAC beside an enabled one takes nothing
	right->enable(0);
	dmadac_transfer(both, 2, 1, 2, 3, frames.data());
	EXPECT_EQ(held(*left), 3u);
	EXPECT_EQ(held(*right), 0u);

	// but it still plays what its ring holds (the disc controller clears
	// the flag itself, without emptying the ring)
	right->enable(1);
	dmadac_transfer(both, 2, 1, 2, 1, frames.data());
	right->m_enabled = 0;
	dmadac_transfer(both, 2, 1, 2, 3, frames.data());
	EXPECT_EQ(held(*right), 1u);
	EXPECT_FLOAT_EQ(dactest::play(*right, 1)[0], -2.0F * 100.0F / 32767.0F);
}

TEST_F(Dmadac, SavedStateBringsBackTheRingAndTheGain)
{
	std::map<std::string, std::uint64_t> items;
	for (const save_manager::state_entry &entry : rig->machine->save().entries())
		if (entry.device == left)
			items[entry.name] = entry.state_size();
	EXPECT_EQ(items["m_bufin"], 4u);
	EXPECT_EQ(items["m_bufout"], 4u);
	EXPECT_EQ(items["m_volume"], 4u);
	EXPECT_EQ(items["m_enabled"], 1u);
	EXPECT_EQ(items["m_buffer"], 4u * RING);

	left->enable(1);
	left->set_volume(128);
	append(*left, { 32767, 16384, 8192 });
	dactest::play(*left, 1);
	const std::vector<std::uint8_t> saved = state();

	left->set_volume(256);
	left->enable(0);
	left->enable(1);
	append(*left, { 1, 2, 3, 4, 5 });

	ASSERT_EQ(rig->machine->save().read_buffer(saved.data(), saved.size()), STATERR_NONE);
	EXPECT_EQ(left->m_enabled, 1);
	EXPECT_EQ(held(*left), 2u);
	const std::vector<float> out = dactest::play(*left, 3);
	EXPECT_FLOAT_EQ(out[0], 0.5F * 16384.0F / 32767.0F);
	EXPECT_FLOAT_EQ(out[1], 0.5F * 8192.0F / 32767.0F);
	EXPECT_EQ(out[2], 0.0F);
}

// Ring indices from a state are taken within the ring.
TEST_F(Dmadac, IndicesFromAStateStayInsideTheRing)
{
	left->enable(1);
	append(*left, { 1, 2, 3 });
	std::vector<std::uint8_t> blob = state();
	for (const save_manager::state_entry &entry : rig->machine->save().entries())
		if (entry.device == left && (entry.name == "m_bufin" || entry.name == "m_bufout"))
			*static_cast<std::uint32_t *>(entry.address) = entry.name == "m_bufin" ? 0xdead8003u : 0xffff8001u;
	blob = state();
	ASSERT_EQ(rig->machine->save().read_buffer(blob.data(), blob.size()), STATERR_NONE);
	EXPECT_EQ(left->m_bufin, 3u);
	EXPECT_EQ(left->m_bufout, 1u);
	EXPECT_EQ(dactest::play(*left, 3), (std::vector<float>{ 2.0F / 32767.0F, 3.0F / 32767.0F, 0.0F }));
}

} // anonymous namespace
