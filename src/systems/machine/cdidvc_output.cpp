// The cartridge's timing and output side: the 45 kHz decoder clock, the
// pacing of pictures and sound, the audio ring drained by the sound stream
// and the shown picture handed out as external video.
#include "systems/machine/cdidvc.h"

#include "emu/video/screen.h"

#include <algorithm>
#include <cstring>

// One tick of the 45 kHz clock. The steps depend on their order: the counters move first so that
// every compare sees the new time, pictures advance before the window latch because the latch may
// wait for one, and the interrupt line is worked out last so that it reflects all status bits
// raised during the tick.
void cdidvc_device::dclk_tick(void *, std::int32_t)
{
	m_fma_dclk++;
	m_fmv_dclk++;
	m_display_ticks++;

	// Both video times are compared with the audio-side counter m_fma_dclk. The test is for
	// equality, so a latched time fires on the one tick where the counter reaches it.
	if (m_fmv_dclk_start_video_latched && m_fma_dclk == m_fmv_dclk_start_video)
	{
		m_fmv_playback_active = true;
		m_fmv_dclk_start_video_latched = false;
	}
	if (m_fmv_dclk_pause_video_latched && m_fma_dclk == m_fmv_dclk_pause_video)
	{
		m_fmv_dclk_pause_video_latched = false;
		m_fmv_isr |= 0x1000;
	}

	// The period is (compare + 1) * 8 ticks: with compare 55 the count runs from 0 to 447 and the
	// 448th tick fires, about every 10 ms. The test is >= so that lowering the compare value in
	// mid-count fires on the next tick instead of running past it.
	if (m_timer_count >= std::uint32_t(m_fmv_timer_compare) * 8 + 7)
	{
		m_timer_count = 0;
		m_fmv_isr |= 0x0100;
		m_fma_isr |= 0x0100;
	}
	else
	{
		m_timer_count++;
	}

	// The compare is signed and 64 bits wide, so a start time that lies before the current count,
	// even a negative one, starts playback on this tick.
	if (m_fma_playback_start_valid && std::int64_t(m_fma_dclk) >= m_fma_playback_start_dclk)
	{
		m_fma_dsp_enable = true;
		m_fma_playback_start_valid = false;
		m_fma_last_audio_dclk = m_fma_dclk;
	}

	if (m_dma_pending)
		try_dma();

	bool field_ended = false;
	// 900 ticks make a 50 Hz PAL field and 750 a 60 Hz one.
	if (++m_field_count >= field_ticks())
	{
		m_field_count = 0;
		m_fmv_isr |= 0x0800;
		field_ended = true;
	}

	const bool presented = advance_video();

	// The window registers are copied as a group, so a half-written set never takes effect. With
	// the scroll flag the copy waits for the end of a field, otherwise for a newly presented
	// picture; vblank_update then carries it to the screen side.
	if (m_regs_update_latch && (m_regs_update_scroll ? field_ended : presented))
	{
		m_regs_update_latch = false;
		m_latched_display_x = m_ctrl_x_display;
		m_latched_display_y = m_ctrl_y_display;
		m_latched_window_x = m_ctrl_decoder_offset_x;
		m_latched_window_y = m_ctrl_decoder_offset_y;
		m_latched_window_w = m_ctrl_window_width;
		m_latched_window_h = m_ctrl_window_height;
		m_fmv_isr |= 0x2080;
	}

	// Audio needs no work on each tick: 32 ticks are about 0.7 ms, while a 1152-pair frame at
	// 44,100 Hz lasts about 26 ms.
	if ((m_fma_dclk & 0x1f) == 0)
		advance_audio();

	update_interrupts();
}

bool cdidvc_device::video_input_used_up() const
{
	return m_video_decoder.input_held() == 0;
}

// Keeps at most one decoded picture waiting until it is due. Returns true only on a tick that put
// a new picture into m_picture.
bool cdidvc_device::advance_video()
{
	if (!m_fmv_dsp_enable)
		return false;

	if (!m_picture_pending)
	{
		m_picture_pending = m_video_decoder.decode();
		if (!m_picture_pending)
		{
			if (m_video_decoder.sequence_ended())
			{
				m_video_decoder.clear_sequence_ended();
				m_fmv_isr |= 0x0208;
			}
			// m_video_underflow keeps this interrupt from being raised again on every tick while
			// the decoder stays out of input.
			if (m_fmv_playback_active && !m_video_underflow && video_input_used_up())
			{
				m_video_underflow = true;
				m_fmv_isr |= 0x0020;
			}
			return false;
		}
		m_image_width = std::uint16_t(m_video_decoder.width());
		m_image_height = std::uint16_t(m_video_decoder.height());
		m_image_rt = std::uint16_t(m_video_decoder.frame_rate_index());
		m_decoder_timecode = m_video_decoder.time_code();
	}

	if (m_fmv_playback_active && !m_fmv_single_step_pending)
	{
		// Half the 90 kHz frame period is the same time in 45 kHz ticks: 25 pictures a second give
		// 3600 / 2 = 1800. Without a known rate 1875 is used, which is 24 a second. A slow motion
		// value of 1 doubles the period.
		const std::uint32_t half = m_video_decoder.frame_period_90khz() / 2;
		const std::uint32_t period = (std::uint32_t(m_fmv_slow_motion) + 1) * (half ? half : 1875);
		if (!m_seen_first_picture)
		{
			m_seen_first_picture = true;
			m_next_picture_tick = m_display_ticks + period;
		}
		else
		{
			// The signed difference keeps working when the 32-bit counter wraps: with a due tick
			// of 0xfffffffb and a count of 5 it is 10, so the picture is due.
			if (std::int32_t(m_display_ticks - m_next_picture_tick) < 0)
				return false;
			// Counting from the previous due tick, not from the current one, keeps small delays
			// from adding up.
			m_next_picture_tick += period;
			// after a stall the pace restarts from this picture
			if (std::int32_t(m_display_ticks - m_next_picture_tick) >= 0)
				m_next_picture_tick = m_display_ticks + period;
		}
		return present_picture();
	}
	// A single step ignores the pacing. present_picture clears the request only once the decoder
	// has a frame to display, so the step stays pending across decodes that yield none.
	if (m_fmv_single_step_pending)
	{
		if ((m_fmv_dec_cmd >> 8) == 0x22)
			m_video_decoder.display_decoded_frame();
		return present_picture();
	}
	return false;
}

// Converts the decoder's display frame to RGB in m_picture and raises the picture interrupts. The
// waiting picture counts as used even when there is nothing to display, so that the next tick
// decodes further.
bool cdidvc_device::present_picture()
{
	m_picture_pending = false;
	const mpeg1_video_decoder::frame *const shown = m_video_decoder.display();
	if (!shown)
		return false;
	m_fmv_single_step_pending = false;

	const int width = m_video_decoder.width();
	const int height = m_video_decoder.height();
	// vblank_update swaps buffers together with their sizes, so m_picture may come back with an
	// older size and has to be checked for each picture.
	if (width != m_picture_width || height != m_picture_height)
	{
		m_picture_width = width;
		m_picture_height = height;
		m_picture.assign(std::size_t(width) * std::size_t(height), 0U);
	}
	if (!m_picture.empty())
		m_video_decoder.display_frame_rgb(m_picture.data(), std::size_t(width));
	m_picture_updated = true;
	m_video_decoder.get_sequence_state(m_video_sequence);
	m_display_width = std::uint16_t(width);
	m_display_height = std::uint16_t(height);
	m_display_timecode = shown->time_code;
	// The picture type sits in the low two bits and the low six bits of the temporal reference
	// above it; type 2 with reference 5 gives 22. Higher reference bits are cut off by the cast.
	m_display_video_status = std::uint8_t(shown->picture_type | (shown->temporal_reference << 2));
	// Type 1 is an intra picture, which raises two more status bits than the other types.
	m_fmv_isr |= shown->picture_type == 1 ? 0x0007 : 0x0004;
	if (m_video_decoder.sequence_ended())
	{
		m_video_decoder.clear_sequence_ended();
		m_fmv_isr |= 0x0208;
	}
	return true;
}

void cdidvc_device::advance_audio()
{
	if (!m_fma_dsp_enable)
		return;

	// A frame holds up to 1152 pairs, or 2304 values. The ring leaves one slot empty to tell full
	// from empty, so more than 2304 unused slots means a whole frame fits and none of its samples
	// are dropped below.
	while (AUDIO_RING_SIZE - audio_ring_used() > 2304)
	{
		const int pairs = m_audio_decoder.decode();
		if (pairs < 1)
			break;
		if (!m_fma_status_decoding)
		{
			m_fma_status_decoding = true;
			m_fma_isr |= 0x0010;
			m_fma_status |= 0x10;
		}
		m_fma_status |= 0x04;
		m_fma_isr |= 0x0004;
		m_fma_audio_header = m_audio_decoder.frame_header();
		if (m_fma_stream_change_pending)
		{
			m_fma_stream_change_pending = false;
			m_fma_isr |= 0x0002;
		}
		const std::int16_t *const pcm = m_audio_decoder.pcm();
		const int values = 2 * std::min(pairs, 1152);
		for (int i = 0; i < values && audio_ring_free() > 0; i++)
		{
			m_audio_ring[m_audio_write] = pcm[i];
			m_audio_write = (m_audio_write + 1) & (AUDIO_RING_SIZE - 1);
		}
	}

	if (m_audio_decoder.input_remaining() || audio_ring_used() >= 2)
		m_fma_last_audio_dclk = m_fma_dclk;

	if (m_audio_decoder.underflow())
	{
		m_audio_decoder.clear_underflow();
		// Running dry ends playback only after 22,500 ticks, half a second, without input or a
		// buffered pair, so short gaps in the feed do not stop the sound. The unsigned subtraction
		// survives a counter wrap.
		if (m_fma_status_decoding && m_fma_dclk - m_fma_last_audio_dclk >= 22500)
		{
			m_fma_status_decoding = false;
			m_fma_playback_start_valid = false;
			m_fma_dsp_enable = false;
			m_fma_isr |= 0x0008;
			// The mask clears 0x10 and 0x08 before 0x08 is set, so the status goes from decoding
			// to stopped.
			m_fma_status = (m_fma_status & 0xe7) | 0x08;
		}
	}
}

void cdidvc_device::sound_stream_update(sound_stream &, const std::vector<read_stream_view> &,
		std::vector<write_stream_view> &outputs)
{
	write_stream_view &left = outputs[0];
	write_stream_view &right = outputs[1];
	const int samples = left.samples();

	// Priming starts over only once decoding is off and the ring is drained; a ring that runs dry
	// during playback stays primed.
	if (!m_fma_dsp_enable && audio_ring_used() <= 1)
	{
		m_audio_prime_wait = 0;
		m_audio_primed = false;
	}
	if (!m_audio_primed)
	{
		if (audio_ring_used() > 1)
			m_audio_prime_wait += std::uint32_t(samples);
		// Output begins with 26,460 values buffered, which is 0.3 s of stereo, or after half a
		// second of waiting with some data, so that a short clip is still heard.
		if (audio_ring_used() > 26459 || m_audio_prime_wait > 22049)
			m_audio_primed = true;
		if (!m_audio_primed)
		{
			left.fill(0);
			right.fill(0);
			return;
		}
	}

	constexpr float scale = 1.0F / 32768.0F;
	int i = 0;
	if (samples > 0 && audio_ring_used() > 1)
	{
		stream_cursor l(left), r(right);
		for (; i < samples && audio_ring_used() > 1; i++, l.next(), r.next())
		{
			*l = float(m_audio_ring[m_audio_read]) * scale;
			*r = float(m_audio_ring[(m_audio_read + 1) & (AUDIO_RING_SIZE - 1)]) * scale;
			m_audio_read = (m_audio_read + 2) & (AUDIO_RING_SIZE - 1);
		}
	}
	// once the ring runs dry it stays so for the rest of the block
	left.fill(0, i);
	right.fill(0, i);
}

// Acts at the start of vertical blanking only, so the shown picture and window stay fixed while
// the lines are drawn. If several pictures were presented since the last one, the newest is shown.
void cdidvc_device::vblank_update(screen_device &, bool state)
{
	if (!state)
		return;
	if (m_picture_updated)
	{
		m_picture.swap(m_shown_picture);
		std::swap(m_picture_width, m_shown_width);
		std::swap(m_picture_height, m_shown_height);
		m_picture_updated = false;
		m_shown_valid = true;
	}
	m_shown_enabled = m_fmv_show && m_fmv_dsp_enable;
	m_shown_display_x = m_latched_display_x;
	m_shown_display_y = m_latched_display_y;
	m_shown_window_x = m_latched_window_x;
	m_shown_window_y = m_latched_window_y;
	// The window runs from the source offset to the edge of the picture: width 384 with offset 16
	// leaves 368. The clamp comes before the cast, since a negative size would otherwise wrap to a
	// large one.
	m_shown_window_w = std::uint16_t(std::max(0, m_shown_width - int(m_latched_window_x)));
	m_shown_window_h = std::uint16_t(std::max(0, m_shown_height - int(m_latched_window_y)));
	// m_fmv_show plays no part here, so a hidden picture still covers its window, and the line
	// functions fill it with 0x101010.
	m_shown_window_active = m_fmv_dsp_enable && m_shown_window_w && m_shown_window_h;
}

bool cdidvc_device::window_covers(int x, int y) const
{
	if (!m_shown_window_active)
		return false;
	const int dx = x - m_shown_display_x;
	const int dy = y - m_shown_display_y;
	return dx >= 0 && dx < m_shown_window_w && dy >= 0 && dy < m_shown_window_h;
}

// The columns of line y in three runs, the rule of get_pixel worked out once
// a line: [0, first) and [end, count) outside the window, [first, filled)
// over the picture from `row` on, [filled, end) inside without a picture.
struct cdidvc_device::shown_runs
{
	int first = 0, filled = 0, end = 0;
	const std::uint32_t *row = nullptr;
	std::uint32_t at(int x) const;
};

// The result keeps 0 <= first <= filled <= end <= count, and row is set only when filled > first.
// The default, all zeros, means the whole line is outside.
cdidvc_device::shown_runs cdidvc_device::shown_line_runs(int y, int count) const
{
	shown_runs r;
	if (!m_shown_window_active || count <= 0)
		return r;
	const int dy = y - m_shown_display_y;
	if (dy < 0 || dy >= m_shown_window_h)
		return r;
	// the columns window_covers accepts
	r.first = std::min(count, int(m_shown_display_x));
	r.end = std::max(r.first, std::min(count, int(m_shown_display_x) + int(m_shown_window_w)));
	r.filled = r.first;
	const int sy = dy + m_shown_window_y;
	if (r.end == r.first || !m_shown_enabled || !m_shown_valid || m_shown_picture.empty() || sy >= m_shown_height
			|| m_shown_width <= 0)
		return r;
	// source column sx = x - display_x + window_x shows while it is inside
	// the picture's width and its pixels
	const std::size_t row_start = std::size_t(sy) * std::size_t(m_shown_width);
	// This has to come before the subtraction below, which would wrap for a row starting past the
	// buffer.
	if (row_start >= m_shown_picture.size())
		return r;
	const auto columns = std::int64_t(std::min<std::size_t>(std::size_t(m_shown_width), m_shown_picture.size() - row_start));
	// With display x 20, window x 8 and 352 columns, the picture ends before display column 364.
	const std::int64_t last = std::int64_t(m_shown_display_x) - std::int64_t(m_shown_window_x) + columns;
	r.filled = int(std::clamp<std::int64_t>(last, r.first, r.end));
	if (r.filled > r.first)
		r.row = m_shown_picture.data() + row_start + std::size_t(r.first - m_shown_display_x + m_shown_window_x);
	return r;
}

namespace {

// 16 bytes a store, four stores a step. Out of line, so that a constant 0
// does not turn it into the C library's fill, which switches to a string
// instruction for a whole display line.
[[gnu::noinline]] void fill_words(std::uint32_t *out, int count, std::uint32_t v)
{
	const std::uint32_t block[4] = { v, v, v, v };
	int i = 0;
	for (; i + 16 <= count; i += 16)
	{
		std::memcpy(out + i, block, sizeof(block));
		std::memcpy(out + i + 4, block, sizeof(block));
		std::memcpy(out + i + 8, block, sizeof(block));
		std::memcpy(out + i + 12, block, sizeof(block));
	}
	for (; i + 4 <= count; i += 4)
		std::memcpy(out + i, block, sizeof(block));
	for (; i < count; i++)
		out[i] = v;
}

} // anonymous namespace

std::uint32_t cdidvc_device::shown_runs::at(int x) const
{
	if (x < first || x >= end)
		return 0;
	return x < filled ? 0xff000000 | row[x - first] : 0xff101010;
}

void cdidvc_device::shown_line(int y, int count, std::uint32_t *out) const
{
	count = std::max(count, 0);
	const shown_runs r = shown_line_runs(y, count);
	fill_words(out, r.first, 0);
	for (int x = r.first; x < r.filled; x++)
		out[x] = 0xff000000 | r.row[x - r.first];
	fill_words(out + r.filled, r.end - r.filled, 0xff101010);
	fill_words(out + r.end, count - r.end, 0);
}

// An odd width leaves half a cartridge column at the right: width 7 asks for 4 columns, writes 3
// as pairs and the last one once.
bool cdidvc_device::shown_line_doubled(int y, int width, std::uint32_t *out) const
{
	// cartridge column c at display columns 2c and 2c + 1
	width = std::max(width, 0);
	const shown_runs r = shown_line_runs(y, (width + 1) / 2);
	const int pairs = width / 2;
	const int first = std::min(r.first, pairs), filled = std::min(r.filled, pairs), end = std::min(r.end, pairs);
	// at() is nonzero exactly inside the window, so this also catches a window that touches only
	// the odd last column.
	if (first >= end && !((width & 1) && r.at(pairs)))
		return false;
	fill_words(out, 2 * first, 0);
	for (int c = first; c < filled; c++)
	{
		// The multiplication copies the 32-bit pixel into both halves of the word, which makes the
		// store independent of byte order.
		const std::uint64_t two = std::uint64_t(0xff000000 | r.row[c - r.first]) * 0x100000001ull;
		std::memcpy(out + 2 * c, &two, sizeof(two));
	}
	fill_words(out + 2 * filled, 2 * (end - filled), 0xff101010);
	fill_words(out + 2 * end, 2 * (pairs - end), 0);
	if (width & 1)
		out[width - 1] = r.at(pairs);
	return true;
}

// On false, pixel is left untouched. On true it is the stored value, without the top byte that
// shown_line sets.
bool cdidvc_device::get_pixel(int x, int y, std::uint32_t &pixel) const
{
	if (!m_shown_enabled || !m_shown_valid || m_shown_picture.empty())
		return false;
	const int dx = x - m_shown_display_x;
	const int dy = y - m_shown_display_y;
	if (dx < 0 || dx >= m_shown_window_w || dy < 0 || dy >= m_shown_window_h)
		return false;
	const int sx = dx + m_shown_window_x;
	const int sy = dy + m_shown_window_y;
	if (sx >= m_shown_width || sy >= m_shown_height)
		return false;
	const std::size_t index = std::size_t(sy) * std::size_t(m_shown_width) + std::size_t(sx);
	if (index >= m_shown_picture.size())
		return false;
	pixel = m_shown_picture[index];
	return true;
}
