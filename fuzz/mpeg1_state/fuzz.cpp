// Random records into the set_* calls, then a decode of a small stream:
// every access must stay inside the buffers and planes.
#include "systems/machine/mpeg1_audio.h"
#include "systems/machine/mpeg1_demux.h"
#include "systems/machine/mpeg1_video.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Fills a record from the input (repeating it), so every field is random.
template <typename T>
void fill(T &record, const uint8_t *data, size_t size)
{
	auto *p = reinterpret_cast<uint8_t *>(&record);
	if (size == 0)
	{
		std::memset(p, 0, sizeof(T));
		return;
	}
	// Only the head of the big records comes from the input; the bulk stays zero.
	const size_t n = sizeof(T) < 4096 ? sizeof(T) : 4096;
	std::memset(p, 0, sizeof(T));
	for (size_t i = 0; i < n; ++i)
		p[i] = data[i % size];
}

// A 32 x 32 I-picture, flat grey, then a sequence end.
const uint8_t STREAM[] = {
	0x00, 0x00, 0x01, 0xB3, 0x02, 0x00, 0x20, 0x13, 0xFF, 0xFF, 0xE0, 0x28,
	0x00, 0x00, 0x01, 0x00, 0x00, 0x0F, 0xFF, 0xF8,
	0x00, 0x00, 0x01, 0x01, 0x40, 0xC8, 0x64, 0x32, 0x19, 0x0C, 0x02, 0x00,
	0x00, 0x00, 0x01, 0xB7};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	if (size < 2)
		return 0;
	const uint8_t which = data[0];
	data += 1;
	size -= 1;
	if (which % 3 == 0)
	{
		mpeg1_demuxer d(0xE0);
		mpeg1_demuxer::demux_state st;
		fill(st, data, size);
		d.set_state(st);
		for (uint8_t b : STREAM)
			d.feed(b, 0);
	}
	else if (which % 3 == 1)
	{
		auto st = std::make_unique<mpeg1_audio_decoder::decoder_state>();
		fill(*st, data, size);
		if (size >= 8)
		{
			std::memcpy(&st->buffer_size, data, 4);
			std::memcpy(&st->bit_pos, data + 4, 4);
		}
		mpeg1_audio_decoder a;
		a.set_decoder_state(*st);
		static const uint8_t frame[4] = {0xFF, 0xFD, 0xB0, 0x00};
		std::vector<uint8_t> f(731, 0);
		std::memcpy(f.data(), frame, 4);
		a.write(f.data(), uint32_t(f.size()));
		while (a.decode() > 0)
			;
	}
	else
	{
		mpeg1_video_decoder::sequence_state seq;
		fill(seq, data, size);
		// Keep sizes small enough for a quick run while still random.
		seq.width &= 0x1FF;
		seq.height &= 0x1FF;
		auto st = std::make_unique<mpeg1_video_decoder::decoder_state>();
		fill(*st, data + (size > 8 ? 8 : 0), size > 8 ? size - 8 : size);
		mpeg1_video_decoder v;
		v.set_sequence_state(seq);
		v.set_decoder_state(*st);
		v.write(STREAM, sizeof(STREAM));
		while (v.decode())
			;
		v.display_decoded_frame();
		std::vector<uint32_t> px(size_t(v.width() + 1) * size_t(v.height() + 1));
		v.display_frame_rgb(px.data(), size_t(v.width()));
	}
	return 0;
}
