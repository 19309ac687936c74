// Sound sources with a scripted waveform, a host layer that records what the
// mixer hands it, and a machine with speakers to run them on.
#ifndef KIRO_TESTS_EMU_SOUND_FIXTURE_H
#define KIRO_TESTS_EMU_SOUND_FIXTURE_H

#include "emu/machine/schedule.h"
#include "emu/main.h"
#include "emu/sound/sound.h"
#include "emu/sound/sound_interface.h"
#include "emu/sound/speaker.h"
#include "host/services/osdepend.h"

#include "emu/machine/device_fixture.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace sndtest {

// One stream of one output; sample n of its life is wave(n).
class source_device : public devtest::test_device, public device_sound_interface
{
public:
	source_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

	std::uint32_t rate = 48000;
	sound_stream_flags flags = STREAM_DEFAULT_FLAGS;
	std::function<float (std::int64_t)> wave = [] (std::int64_t) { return 0.0F; };

	sound_stream *stream = nullptr;
	int calls = 0;
	std::int64_t produced = 0;
	int most_in_one_call = 0;

protected:
	void device_start() override;
	void sound_stream_update(sound_stream &stream, const std::vector<read_stream_view> &inputs,
			std::vector<write_stream_view> &outputs) override;

private:
	int m_level = 0;
};

// Records the blocks without allocating once reserved.
class recording_osd : public osd_interface
{
public:
	void init(running_machine &) override {}
	void update(bool) override {}
	void input_update() override {}
	void update_audio_stream(const std::int16_t *buffer, int frames) override;
	void set_mastervolume(int attenuation) override { volumes.push_back(attenuation); }
	bool no_sound() override { return silent; }
	void add_audio_to_recording(const std::int16_t *, int frames) override { recorded_frames += frames; }
	// the host's view of the drive, when a test gives one
	media_host *media() override { return media_answer; }

	bool silent = false;
	bool keep = true;              // keep the samples of every block
	std::vector<int> blocks;       // frames per block
	std::vector<std::int16_t> samples;
	std::vector<int> volumes;
	long recorded_frames = 0;
	media_host *media_answer = nullptr;
};

struct rig
{
	explicit rig(std::uint32_t flags = 0);
	~rig();

	source_device &source(const char *tag, std::uint32_t rate, std::function<float (std::int64_t)> wave);
	speaker_device &speaker(const char *tag, double x);
	void route(source_device &src, speaker_device &spk) { src.add_route(0, spk, 1.0); }

	// starts the machine; the first reset has run when it returns
	void start();
	// runs emulated time up to t
	void run_until(const attotime &t);
	void run_updates(int count) { run_until(machine->scheduler().time() + sound_manager::STREAMS_UPDATE_ATTOTIME * std::uint32_t(count)); }

	sound_manager &sound() { return machine->sound(); }

	devtest::tree tree;
	recording_osd osd;
	machine_manager manager;
	std::unique_ptr<running_machine> machine;
};

} // namespace sndtest

extern const emu::detail::device_type_impl<sndtest::source_device> SOUND_TEST_SOURCE;

#endif // KIRO_TESTS_EMU_SOUND_FIXTURE_H
