// What a test's host gives and gets call by call: the keys it holds down,
// the sound it is handed (hashed), and the screen as the machine drew it,
// without the messages the user interface draws over the host's picture;
// and a content start whose host is wired to them.
#ifndef KIRO_TESTS_HOST_PLUGIN_HOST_FRAME_PROBE_H
#define KIRO_TESTS_HOST_PLUGIN_HOST_FRAME_PROBE_H

#include "start_fixture.h"

#include "emu/machine/machine.h"
#include "emu/video/screen.h"
#include "host/kit/vazaziza_api.h"

#include <cstddef>
#include <cstdint>
#include <set>

namespace host_probe {

constexpr std::uint64_t HASH_START = 0xcbf29ce484222325ull;

// FNV-1a over the bytes, from h on
inline std::uint64_t fold(std::uint64_t h, const void *data, std::size_t size)
{
	for (std::size_t b = 0; b < size; ++b)
		h = (h ^ static_cast<const std::uint8_t *>(data)[b]) * 0x100000001b3ull;
	return h;
}

// the sound handed to the host since the test last set it to HASH_START
inline std::uint64_t sound_hash = HASH_START;
inline std::size_t RETRO_CALLCONV sound_batch(const std::int16_t *data, std::size_t frames)
{
	sound_hash = fold(sound_hash, data, frames * 2 * sizeof(std::int16_t));
	return frames;
}
inline void RETRO_CALLCONV no_picture(const void *, unsigned, unsigned, std::size_t) {}

// the keyboard of port 0, by the host's key codes
inline std::set<unsigned> held_keys;
inline std::int16_t RETRO_CALLCONV keyboard(unsigned port, unsigned device, unsigned, unsigned id)
{
	return (port == 0 && device == RETRO_DEVICE_KEYBOARD && held_keys.count(id)) ? 1 : 0;
}

// the visible area of the machine's screen as it drew it, folded into h
inline std::uint64_t fold_screen(std::uint64_t h, running_machine &machine)
{
	auto &screen = dynamic_cast<screen_device &>(*machine.root_device().subdevice("screen"));
	const bitmap_t &shown = screen.shown_bitmap();
	const rectangle &area = screen.visible_area();
	for (int y = area.top(); y <= area.bottom(); ++y)
		h = fold(h, shown.raw_pixptr(y, area.left()), std::size_t(area.width()) * (shown.bpp() / 8));
	return h;
}

} // namespace host_probe

// Content starts whose host hashes the sound it is handed, leaves its
// picture alone (the loads and captures pop their messages up over it) and
// holds the keys of host_probe::held_keys.
class probed_content_test : public content_start_test
{
protected:
	void SetUp() override
	{
		content_start_test::SetUp();
		saved_batch = audio_batch_cb;
		saved_input = input_state_cb;
		retro_set_audio_sample_batch(host_probe::sound_batch);
		retro_set_video_refresh(host_probe::no_picture);
		retro_set_input_state(host_probe::keyboard);
		host_probe::held_keys.clear();
	}
	void TearDown() override
	{
		retro_unload_game();
		audio_batch_cb = saved_batch;
		input_state_cb = saved_input;
		host_probe::held_keys.clear();
		content_start_test::TearDown();
	}

	running_machine &machine() { return *vorn_machine_manager::instance()->machine(); }

	retro_audio_sample_batch_t saved_batch = nullptr;
	retro_input_state_t saved_input = nullptr;
};

#endif // KIRO_TESTS_HOST_PLUGIN_HOST_FRAME_PROBE_H
