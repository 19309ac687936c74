/*
 * Runs an emulated machine whose sound sources play a scripted function and collects what the
 * mixer hands to the host layer. A test adds and routes devices on the rig, calls start(), then
 * steps the scheduler with run_until(). Stream updates pull samples from the sources, and finished
 * blocks arrive in recording_osd. Devices belong in the tree before start(), which builds the
 * machine from its configuration.
 */
#include "sound_fixture.h"

#include "emu/machine/machine.h"
#include "emu/video/video.h"

#include <algorithm>

DEFINE_DEVICE_TYPE(SOUND_TEST_SOURCE, sndtest::source_device, "snd_source", "Sound Source")

namespace sndtest {

source_device::source_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	test_device(mconfig, SOUND_TEST_SOURCE, tag, owner, clock),
	device_sound_interface(mconfig, *this)
{
	record = false;
}

void source_device::device_start()
{
	stream = stream_alloc(0, 1, int(rate), flags);
	save_item(NAME(m_level));
}

void source_device::sound_stream_update(sound_stream &, const std::vector<read_stream_view> &, std::vector<write_stream_view> &outputs)
{
	calls++;
	write_stream_view &view = outputs[0];
	// Counting on from produced keeps the wave unbroken across calls: after a first call of 960
	// samples, the next begins at wave(960).
	for (int i = 0; i < view.samples(); i++)
		view.put(i, wave(produced + i));
	produced += view.samples();
	most_in_one_call = std::max(most_in_one_call, view.samples());
}

void recording_osd::update_audio_stream(const std::int16_t *buffer, int frames)
{
	blocks.push_back(frames);
	// A frame is two values, left then right, so 960 frames add 1920.
	if (keep)
		samples.insert(samples.end(), buffer, buffer + 2 * frames);
}

rig::rig(std::uint32_t flags) : tree(nullptr, flags), manager(tree.options, osd)
{
	tree.options.set_int_value("samplerate", 48000);
	// the screenless frame end would otherwise wait for the host clock
	tree.options.set_int_value("throttle", 0);
}

rig::~rig()
{
	// The machine member is destroyed before the manager, which must not keep a pointer to it.
	manager.set_machine(nullptr);
}

source_device &rig::source(const char *tag, std::uint32_t rate, std::function<float (std::int64_t)> wave)
{
	auto &dev = tree.add<source_device>(tree.root(), tag);
	dev.rate = rate;
	dev.wave = std::move(wave);
	return dev;
}

speaker_device &rig::speaker(const char *tag, double x)
{
	return tree.add<speaker_device>(tree.root(), tag).set_position(x, 0.0, 1.0);
}

void rig::start()
{
	machine = std::make_unique<running_machine>(tree.config, manager);
	manager.set_machine(machine.get());
	devtest::capture_output out;
	if (machine->run(true) != 0)
		throw std::runtime_error("machine did not start");
	machine->video().set_throttled(false);
}

void rig::run_until(const attotime &t)
{
	device_scheduler &sched = machine->scheduler();
	// The guard ends the loop even if emulated time stops advancing.
	for (int guard = 0; sched.time() < t && guard < 1'000'000; guard++)
		sched.timeslice();
}

} // namespace sndtest
