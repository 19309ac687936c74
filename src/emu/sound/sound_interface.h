// Devices that make or take sound: their routes, streams and the mixer.
#ifndef KIRO_EMU_SOUND_SOUND_INTERFACE_H
#define KIRO_EMU_SOUND_SOUND_INTERFACE_H

#include "emu/machine/device.h"
#include "emu/sound/sound.h"

#include <cstdint>
#include <vector>

// Declares the interface through which a device sends or receives sound, and a mixer built on it.
// Routes are added during configuration, numbered at the target's pre-start and connected at its
// post-start, so input numbers and stream lookups mean something only after those steps. The mixer
// reuses the numbering to size its single stream and to choose an output for each input.
class speaker_device;
class sound_manager;

class device_sound_interface : public device_interface
{
public:
	// Shares its value with AUTO_ALLOC_INPUT, but the two apply to different fields: this one to a
	// route's output, the other to its input.
	static constexpr std::uint32_t ALL_OUTPUTS = 65535;
	static constexpr std::uint32_t AUTO_ALLOC_INPUT = 65535;

	// One connection request, kept by the source device. The target is stored as a base and a tag
	// and looked up each time it is needed.
	struct sound_route
	{
		std::uint32_t m_output;
		// Holds AUTO_ALLOC_INPUT until the target's pre-start replaces it, unless the input was
		// given explicitly.
		std::uint32_t m_input;
		// Output of the target mixer that this route feeds; a target that is not a mixer ignores
		// it here.
		std::uint32_t m_mixoutput;
		float m_gain;
		// Not owned; the device must outlive the route.
		device_t *m_base;
		std::string m_target;
		bool m_auto_input; // numbered at the target's pre-start, again on every retry
	};

	device_sound_interface(const machine_config &mconfig, device_t &device);
	~device_sound_interface() override;

	virtual bool issound() { return true; }

	const std::vector<sound_route> &routes() const noexcept { return m_route_list; }
	int auto_allocated_inputs() const noexcept { return m_auto_allocated_inputs; }
	// Has a bit for each explicitly routed input below 32; automatic inputs do not appear.
	std::uint32_t specified_inputs_mask() const noexcept { return m_specified_inputs_mask; }

	// configuration; each returns the interface for chaining
	device_sound_interface &add_route(std::uint32_t output, const char *target, double gain,
			std::uint32_t input = AUTO_ALLOC_INPUT, std::uint32_t mixoutput = 0);
	device_sound_interface &add_route(std::uint32_t output, device_t &base, const char *target, double gain,
			std::uint32_t input = AUTO_ALLOC_INPUT, std::uint32_t mixoutput = 0);
	device_sound_interface &add_route(std::uint32_t output, device_sound_interface &target, double gain,
			std::uint32_t input = AUTO_ALLOC_INPUT, std::uint32_t mixoutput = 0);
	device_sound_interface &add_route(std::uint32_t output, speaker_device &target, double gain,
			std::uint32_t input = AUTO_ALLOC_INPUT, std::uint32_t mixoutput = 0);

	// streams of this device, numbered through in creation order
	sound_stream *stream_alloc(int inputs, int outputs, int sample_rate);
	sound_stream *stream_alloc(int inputs, int outputs, int sample_rate, sound_stream_flags flags);
	int inputs() const;
	int outputs() const;
	sound_stream *input_to_stream_input(int inputnum, int &stream_inputnum) const;
	sound_stream *output_to_stream_output(int outputnum, int &stream_outputnum) const;
	float input_gain(int inputnum) const;
	float output_gain(int outputnum) const;
	void set_input_gain(int inputnum, float gain);
	void set_output_gain(int outputnum, float gain);
	int inputnum_from_device(device_t &source, int outputnum = 0) const;

protected:
	// Must be overridden by a device that uses stream_alloc, since the base version throws a fatal
	// error.
	virtual void sound_stream_update(sound_stream &stream, const std::vector<read_stream_view> &inputs,
			std::vector<write_stream_view> &outputs);

	void interface_validity_check(validity_checker &valid) const override;
	void interface_pre_start() override;
	void interface_post_start() override;
	void interface_pre_reset() override;

	sound_manager &manager() const;
	// the device a route leads to, or null
	static device_t *route_target(const sound_route &route);

private:
	template <typename Func> void for_each_stream(Func &&func) const;

	std::vector<sound_route> m_route_list;
	// Set back to zero at each pre-start, so a retry does not count inputs twice.
	int m_auto_allocated_inputs = 0;
	std::uint32_t m_specified_inputs_mask = 0;
};

using sound_interface_enumerator = device_interface_enumerator<device_sound_interface>;

// Mixes its inputs onto a few outputs; each input feeds the output its route names.
class device_mixer_interface : public device_sound_interface
{
public:
	device_mixer_interface(const machine_config &mconfig, device_t &device, int outputs = 1);
	~device_mixer_interface() override;

	int mixer_outputs() const noexcept { return m_outputs; }
	// Null until pre-start, and afterwards too if no automatic route leads here.
	sound_stream *mixer_stream() const noexcept { return m_mixer_stream; }
	const std::vector<std::uint8_t> &output_map() const noexcept { return m_outputmap; }

	void sound_stream_update(sound_stream &stream, const std::vector<read_stream_view> &inputs,
			std::vector<write_stream_view> &outputs) override;

protected:
	void interface_pre_start() override;
	void interface_post_load() override;

private:
	std::uint8_t m_outputs;
	// Indexed by input number; holds the mixer output which that input feeds.
	std::vector<std::uint8_t> m_outputmap;
	// Scratch flags for one update, kept as a member so the vector is not allocated each time.
	std::vector<bool> m_output_written;
	sound_stream *m_mixer_stream = nullptr;
};

using mixer_interface_enumerator = device_interface_enumerator<device_mixer_interface>;

#endif // KIRO_EMU_SOUND_SOUND_INTERFACE_H
