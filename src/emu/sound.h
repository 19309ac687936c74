// The sound manager as the machine uses it: mute reasons and the WAV
// recording start; the sound system grows it into streams and the mixer.
#ifndef KIRO_EMU_SOUND_H
#define KIRO_EMU_SOUND_H

#include <cstdint>

class running_machine;

class sound_manager
{
public:
	static constexpr std::uint8_t MUTE_REASON_PAUSE = 0x01;
	static constexpr std::uint8_t MUTE_REASON_UI = 0x02;

	explicit sound_manager(running_machine &machine) : m_machine(machine) {}

	running_machine &machine() const noexcept { return m_machine; }

	// sets or clears one mute reason
	void mute(bool mute, std::uint8_t reason)
	{
		if (mute)
			m_muted |= reason;
		else
			m_muted &= std::uint8_t(~reason);
	}
	std::uint8_t muted() const noexcept { return m_muted; }

	// opens the file the "wavwrite" option names, when it is set
	void start_recording() { ++m_start_recording_calls; }
	int start_recording_calls() const noexcept { return m_start_recording_calls; }

private:
	running_machine &m_machine;
	std::uint8_t m_muted = 0;
	int m_start_recording_calls = 0;
};

#endif // KIRO_EMU_SOUND_H
