/*
 * Takes MPEG-1 system stream bytes from the processor, splits them into video and audio and passes
 * them to the two decoders, under control of a register window. Command bit 15 of either half
 * requests a transfer over the one shared DMA channel; from there each word goes through feed_byte
 * to the demuxer and decoder of the chosen half. Both halves time their starts against m_fma_dclk
 * and collect pending bits in status registers that are cleared by reading. The decoders and
 * demuxers keep their own state, so device_pre_save copies it into records registered at start,
 * and device_post_load checks and puts it back.
 */
#include "systems/machine/cdidvc.h"

#include "emu/machine/device_delegate.h"
#include "emu/machine/machine.h"
#include "emu/machine/schedule.h"
#include "emu/memory/emumem.h"
#include "emu/state/save.h"
#include "emu/video/screen.h"
#include "host/services/osdcore.h"

#include <algorithm>
#include <cstring>
#include <string>

DEFINE_DEVICE_TYPE(CDI_DVC, cdidvc_device, "cdidvc", "CD-i Digital Video Cartridge")

cdidvc_device::cdidvc_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	device_t(mconfig, CDI_DVC, tag, owner, clock),
	device_sound_interface(mconfig, *this),
	device_video_interface(mconfig, *this),
	m_video_demux(0xe0),
	m_audio_demux(0xc0),
	m_int_callback(*this),
	m_maincpu(*this, ":maincpu")
{
}

cdidvc_device::~cdidvc_device() = default;

//-------------------------------------------------
//  registers
//-------------------------------------------------

// A status read hands over the pending bits and clears them, unless it only looks.
std::uint16_t cdidvc_device::take_status(std::uint16_t &isr)
{
	// Works on either half's pending register. The value is copied before the clear, and the
	// interrupt state is worked out again because the acknowledged bits may have been its only
	// cause.
	const std::uint16_t value = isr;
	if (!machine().side_effects_disabled())
	{
		isr = 0;
		update_interrupts();
	}
	return value;
}

std::uint16_t cdidvc_device::regs_r(offs_t offset, std::uint16_t)
{
	const bool effects = !machine().side_effects_disabled();
	// Offsets count 16-bit words, so the two halves of a 32-bit value sit at neighbouring offsets.
	// Bits above the low 15 are ignored, which repeats the window.
	switch (offset & 0x7fff)
	{
	case 0x1800: return m_fma_command;
	// Bit 9 reads as set at all times; it is added here and not kept in m_fma_status.
	case 0x1801: return m_fma_status | 0x200;
	case 0x1802: return 7;
	case 0x1803: return 0x0900;
	case 0x1804:
	case 0x1805: return m_fma_stream;
	case 0x1806: return m_fma_ivec;
	case 0x1807: return 0x0042;
	case 0x1808:
		// the low half is latched so that the next read pairs with this one
		if (effects)
			m_fma_dclkl_latch = std::uint16_t(m_fma_dclk);
		return std::uint16_t(m_fma_dclk >> 16);
	case 0x1809: return m_fma_dclkl_latch;
	case 0x180a: return std::uint16_t(m_fma_audio_header >> 16);
	case 0x180b: return std::uint16_t(m_fma_audio_header);
	case 0x180c: return m_fma_dsp_enable ? 1 : 0;
	case 0x180d: return take_status(m_fma_isr);
	case 0x180e: return m_fma_ier;
	case 0x1811: return 0;
	case 0x1812: return 4;

	case 0x2001: return m_image_width;
	case 0x2002: return m_image_height;
	case 0x2003: return m_image_rt;
	case 0x2004: return std::uint16_t(m_display_timecode >> 16);
	case 0x2005: return std::uint16_t(m_display_timecode);
	case 0x2029: return m_display_width;
	case 0x202a: return m_display_height;
	case 0x202b: return std::uint16_t(m_video_decoder.frame_rate_index());
	case 0x202c: return std::uint16_t(m_decoder_timecode >> 16);
	case 0x202d: return std::uint16_t(m_decoder_timecode);
	case 0x202e: return m_display_video_status;
	case 0x202f:
		// Reports room while the decoder holds at most 28000/32768 of its limit, about 85 percent.
		// The product is taken in 64 bits so that it cannot overflow; a limit of 65536 would give
		// a threshold of 56000.
		return m_video_decoder.input_held() <= ((std::uint64_t(VIDEO_INPUT_LIMIT) * 28000) >> 15) ? 0x2000 : 0;
	case 0x2030: return m_fmv_ier;
	case 0x2031: return take_status(m_fmv_isr);
	case 0x2032: return m_fmv_timer_compare;
	case 0x2036: return m_ctrl_y_offset;
	case 0x2037: return m_ctrl_x_offset;
	case 0x2038: return m_ctrl_y_active;
	case 0x2039: return m_ctrl_x_active;
	case 0x203a: return m_ctrl_y_display;
	case 0x203b: return m_ctrl_x_display;
	case 0x203c: return m_ctrl_window_height;
	case 0x203d: return m_ctrl_window_width;
	case 0x203e: return m_ctrl_decoder_offset_y;
	case 0x203f: return m_ctrl_decoder_offset_x;
	case 0x2044: return m_fmv_dec_cmd;
	case 0x2046: return m_fmv_vdi_cmd;
	// Only bits 6-21 of the clock are visible here, the same field that a write to this register
	// replaces.
	case 0x204c: return std::uint16_t(m_fmv_dclk >> 6);
	case 0x204f: return 1;
	case 0x2050: return std::uint16_t((m_video_demux.dts() >> 7) & 0x7fff);
	case 0x2052: return std::uint16_t(m_video_decoder.pictures_buffered());
	case 0x2054: return std::uint16_t(m_video_decoder.frame_period_90khz());
	case 0x2055: return m_pal ? 1800 : 1500;
	case 0x2056: return m_fmv_frame_rate;
	case 0x2060: return m_fmv_syscmd;
	case 0x2061: return m_fmv_vidcmd;
	case 0x2062: return m_fmv_stream;
	case 0x206e: return m_fmv_ivec;
	default: return 0;
	}
}

// The data mask is not looked at: the cartridge takes the word as presented.
void cdidvc_device::regs_w(offs_t offset, std::uint16_t data, std::uint16_t)
{
	// Every register write counts, whatever its offset. The test comes before the increment, so
	// the 64th write after a reset enables the RAM; the counter then wraps, but the enable stays
	// until the next reset.
	if (m_mpeg_ram_unlock_count == 63)
		m_mpeg_ram_enabled = true;
	m_mpeg_ram_unlock_count = (m_mpeg_ram_unlock_count + 1) & 63;

	const offs_t reg = offset & 0x7fff;
	// Offsets 0x1000-0x10ff act as one register of which only bit 0 matters.
	if (((reg >> 8) & 0x7f) == 0x10)
	{
		m_vcd_pixel_clock = (data & 1) != 0;
		return;
	}

	switch (reg)
	{
	case 0x1800: write_fma_cmd(data); break;
	case 0x1804:
		// The new number applies from the next byte fed, since feed_byte reads m_fma_stream each
		// time.
		m_fma_stream = data & 0xf;
		m_fma_stream_change_pending = true;
		break;
	case 0x1806: m_fma_ivec = data; break;
	case 0x180e:
		// Pending bits are kept while disabled, so a new enable mask can change the interrupt
		// state at once and it has to be worked out here.
		m_fma_ier = data;
		update_interrupts();
		break;
	case 0x1811: m_fma_dspa = std::uint8_t(data); break;

	case 0x2001: m_image_width = data; break;
	case 0x2002: m_image_height = data; break;
	case 0x2003: m_image_rt = data; break;
	case 0x2030:
		m_fmv_ier = data;
		update_interrupts();
		break;
	case 0x2032: m_fmv_timer_compare = data; break;
	case 0x2036: m_ctrl_y_offset = data; break;
	case 0x2037: m_ctrl_x_offset = data; break;
	case 0x2038: m_ctrl_y_active = data; break;
	case 0x2039: m_ctrl_x_active = data; break;
	case 0x203a: m_ctrl_y_display = data; break;
	case 0x203b: m_ctrl_x_display = data; break;
	case 0x203c: m_ctrl_window_height = data; break;
	case 0x203d: m_ctrl_window_width = data; break;
	case 0x203e: m_ctrl_decoder_offset_y = data; break;
	case 0x203f: m_ctrl_decoder_offset_x = data; break;
	case 0x2044:
		m_fmv_dec_cmd = data;
		// High byte 0x22 asks for one picture, but not while the last system command has its pause
		// bit set.
		if ((data >> 8) == 0x22 && !(m_fmv_syscmd & 0x0010))
			m_fmv_single_step_pending = true;
		break;
	case 0x2046: m_fmv_vdi_cmd = data; break;
	case 0x204c:
		// Replaces bits 6-21 and keeps the rest: writing 1 makes that field worth 64 clock ticks
		// and leaves the low six bits running on.
		m_fmv_dclk = (m_fmv_dclk & ~(0xffffU << 6)) | (std::uint32_t(data) << 6);
		break;
	case 0x2056: m_fmv_frame_rate = data; break;
	// The written value is ignored; any write restarts the count.
	case 0x2057: m_timer_count = 0; break;
	case 0x2060: write_syscmd(data); break;
	case 0x2061: write_vidcmd(data); break;
	case 0x2062: m_fmv_stream = data & 0xf; break;
	case 0x2063: m_fmv_sysscr = data; break;
	case 0x206e: m_fmv_ivec = data; break;
	case 0x206f:
		// The processor can feed video without DMA. The high byte comes first, in the same order
		// as in try_dma, so both ways can continue one stream.
		feed_byte(std::uint8_t(data >> 8), false);
		feed_byte(std::uint8_t(data), false);
		break;
	default: break;
	}
}

std::uint16_t cdidvc_device::mpeg_ram_r(offs_t offset, std::uint16_t)
{
	// The mask repeats the RAM through the address range and relies on MPEG_RAM_WORDS being a
	// power of two.
	return m_mpeg_ram[offset & (MPEG_RAM_WORDS - 1)];
}

void cdidvc_device::mpeg_ram_w(offs_t offset, std::uint16_t data, std::uint16_t mem_mask)
{
	std::uint16_t &word = m_mpeg_ram[offset & (MPEG_RAM_WORDS - 1)];
	// Only the bytes selected by the mask change: with 0xff00 the low byte of the word survives.
	word = (word & ~mem_mask) | (data & mem_mask);
}

std::uint8_t cdidvc_device::intack_r()
{
	// The audio half goes first when both halves have an enabled cause. Its vector is the low byte
	// as written, whereas the video vector sits three bits higher in its register: 0x0200 yields
	// 0x40.
	if (m_fma_isr & m_fma_ier)
		return std::uint8_t(m_fma_ivec);
	return std::uint8_t(m_fmv_ivec >> 3);
}

void cdidvc_device::write_intreq(bool request)
{
	m_intreq = request;
	m_int_callback(request ? 1 : 0);
}

//-------------------------------------------------
//  commands
//-------------------------------------------------

void cdidvc_device::reset_audio_path()
{
	// Dropping the old start time lets the next time stamp set a new one, which feed_byte does
	// only while the DSP is off and no start is valid. Pending interrupt bits are left alone.
	m_fma_playback_start_valid = false;
	m_fma_status_decoding = false;
	m_fma_dsp_enable = false;
	m_fma_status = 0;
	m_fma_last_audio_dclk = m_fma_dclk;
	m_audio_demux.reset();
	m_audio_decoder.reset();
	// The input limit is set again after every decoder reset in this class; keep the two calls
	// together.
	m_audio_decoder.set_input_limit(AUDIO_INPUT_LIMIT);
}

void cdidvc_device::write_fma_cmd(std::uint16_t data)
{
	m_fma_command = data;
	if (data & 0x8000)
	{
		// Bit 3 of the status is cleared before the transfer, so it no longer describes the
		// previous one when new data arrives.
		m_fma_status &= ~0x08;
		request_dma(true);
	}
	// a command with both bits feeds first, so the fed audio is discarded
	if (data & 0x0001)
		reset_audio_path();
}

void cdidvc_device::reset_video_path()
{
	m_video_demux.reset();
	m_video_decoder.reset();
	m_video_decoder.set_input_limit(VIDEO_INPUT_LIMIT);
}

void cdidvc_device::write_syscmd(std::uint16_t data)
{
	// The bits are independent and are handled from low to high, so a later one overrides an
	// earlier one: play together with reset ends with the decoder inactive. The word is stored
	// first because a completed transfer clears bit 15 in it.
	m_fmv_syscmd = data;
	if (data & 0x0008) // play
	{
		// Play does not start at once: it latches a start time 1000 clock ticks ahead, which
		// leaves room for data to arrive first.
		m_fmv_dclk_start_video_latched = true;
		m_fmv_decoder_active = true;
		m_seen_first_picture = false;
		m_video_underflow = false;
		m_fmv_slow_motion = data & 7;
		m_fmv_dclk_start_video = m_fma_dclk + 1000;
		m_fmv_dec_cmd |= 0x0042;
	}
	if (data & 0x0010) // pause
	{
		// Pausing also cancels a start that is still waiting; otherwise the video could start
		// again after the pause.
		m_fmv_dclk_start_video_latched = false;
		m_fmv_playback_active = false;
		m_fmv_dclk_pause_video = m_fma_dclk + 100;
		m_fmv_dclk_pause_video_latched = true;
	}
	if (data & 0x0020) // resume
	{
		// Unlike play, resume keeps the first-picture and underflow flags and does not activate
		// the decoder, as it continues a stream already under way.
		m_fmv_dclk_start_video_latched = true;
		m_fmv_slow_motion = data & 7;
		m_fmv_dclk_start_video = m_fma_dclk + 1000;
	}
	if (data & 0x0040) // single step
	{
		m_fmv_single_step_pending = true;
		m_fmv_dclk_start_video_latched = false;
	}
	if (data & 0x0080) // stop
	{
		// Stop halts decoding but keeps the bytes already buffered in the demuxer and decoder;
		// flush and reset are the commands that discard them.
		m_fmv_playback_active = false;
		m_fmv_decoder_active = false;
		m_fmv_dclk_start_video_latched = false;
		m_fmv_single_step_pending = false;
	}
	if (data & 0x0100) // flush
	{
		m_fmv_dclk_start_video_latched = false;
		m_fmv_playback_active = false;
		m_fmv_single_step_pending = false;
		m_video_demux.reset();
		// Only the waiting input is dropped here, while the reset command below goes through
		// reset_video_path and resets the whole decoder. The demuxer is reset as well, so that
		// parsing does not resume in the middle of a discarded packet.
		m_video_decoder.clear_fifo();
		m_video_underflow = false;
		m_picture_pending = false;
		m_seen_first_picture = false;
		m_fmv_dsp_enable = true;
	}
	if (data & 0x1000) // enable
		m_fmv_dsp_enable = true;
	if (data & 0x2000) // reset
	{
		m_fmv_dsp_enable = false;
		m_fmv_playback_active = false;
		m_fmv_decoder_active = false;
		m_fmv_single_step_pending = false;
		m_fmv_dclk_start_video_latched = false;
		m_image_width = m_image_height = m_image_rt = 0;
		reset_video_path();
		// With the shown picture invalid, a state saved from here on records zero pixels for it.
		m_shown_valid = false;
		m_video_underflow = false;
		m_picture_pending = false;
		m_seen_first_picture = false;
		m_picture_updated = false;
	}
	// The transfer comes after flush and reset, so 0x8100 empties the input and then feeds new
	// data. The audio command has the opposite order.
	if (data & 0x8000)
		request_dma(false);
}

void cdidvc_device::write_vidcmd(std::uint16_t data)
{
	m_fmv_vidcmd = data;
	if (data & 0x0008)
	{
		// Bit 2 is looked at only together with bit 3; the request is latched here and the control
		// registers themselves are not touched.
		m_regs_update_latch = true;
		m_regs_update_scroll = (data & 0x0004) != 0;
	}
	// Show is tested after hide and wins when both are given: 0x0300 leaves the picture shown.
	if (data & 0x0100)
		m_fmv_show = false;
	if (data & 0x0600)
		m_fmv_show = true;
}

//-------------------------------------------------
//  feed
//-------------------------------------------------

void cdidvc_device::request_dma(bool for_fma)
{
	// There is one request slot for both halves, so a newer request replaces the target of one
	// still waiting.
	m_dma_for_fma = for_fma;
	m_dma_pending = true;
	try_dma();
}

void cdidvc_device::try_dma()
{
	// A reference to the processor's own channel registers: the counters written below are what
	// the program reads back.
	scc68070_device::dma_channel_t &channel = m_maincpu->dma_channel(1);
	if (channel.transfer_counter == 0)
		return; // stays pending until the processor programs the channel
	// A channel with bit 7 of its operation control set is not served: the request is dropped and
	// no bytes are fed.
	if (channel.operation_control & 0x80)
	{
		m_dma_pending = false;
		return;
	}

	const std::uint32_t count = channel.transfer_counter;
	// The target is copied before the loop, so the rest of the method works from one fixed value.
	const bool to_audio = m_dma_for_fma;
	std::uint32_t address = channel.memory_address_counter;
	// The count is in words and the whole block moves at once. Three words from 0x1000 are read at
	// 0x1000, 0x1002 and 0x1004, giving six bytes and a final address of 0x1006.
	for (std::uint32_t i = 0; i < count; i++, address += 2)
	{
		const std::uint16_t word = m_program->read_word(address);
		feed_byte(std::uint8_t(word >> 8), to_audio);
		feed_byte(std::uint8_t(word), to_audio);
	}
	// A count of zero also keeps a later request waiting until the channel is programmed again, by
	// the first test in this method.
	channel.transfer_counter = 0;
	channel.memory_address_counter += 2 * count;
	m_dma_pending = false;
	// Clearing bit 15 of the command shows a program that reads it back that the transfer is over.
	if (to_audio)
		m_fma_command &= ~0x8000;
	else
		m_fmv_syscmd &= ~0x8000;
	m_dma_for_fma = false;
}

void cdidvc_device::feed_byte(std::uint8_t byte, bool to_audio)
{
	if (to_audio)
	{
		// The demuxer sees every byte, but only those it accepts as payload of the selected stream
		// go on to the decoder.
		if (m_audio_demux.feed(byte, m_fma_stream))
		{
			m_audio_es_bytes++;
			m_audio_decoder.write(&byte, 1);
		}
		if (m_audio_demux.pts_updated() && !m_fma_dsp_enable && !m_fma_playback_start_valid)
		{
			// Playback is due after the lead of the time stamp over the stream clock, both halved
			// to m_fma_dclk ticks. With the clock at 5000, PTS 18000 and SCR 9000, the start is
			// 5000 + 9000 - 4500 = 9500. Later stamps do not move it while it stays valid.
			m_fma_playback_start_dclk = std::int64_t(m_fma_dclk) + (m_audio_demux.pts() >> 1) - (m_audio_demux.scr() >> 1);
			m_fma_playback_start_valid = true;
		}
		if (m_audio_demux.program_end())
		{
			// The end is noted twice because reading the pending register clears it, while the
			// status bit stays until the audio path or the device is reset.
			m_fma_isr |= 0x0001;
			m_fma_status |= 0x01;
		}
	}
	else
	{
		if (m_video_demux.feed(byte, m_fmv_stream))
		{
			m_video_es_bytes++;
			m_video_decoder.write(&byte, 1);
			// Any payload byte ends the underflow state, even before a whole picture is available.
			m_video_underflow = false;
		}
		// A new decoding time stamp shows up as bit 14 of the register read at 0x2046.
		if (m_video_demux.dts_updated())
			m_fmv_vdi_cmd |= 0x4000;
		if (m_video_demux.program_end())
			m_fmv_isr |= 0x0400;
	}
}

//-------------------------------------------------
//  lifecycle
//-------------------------------------------------

void cdidvc_device::device_resolve_objects()
{
	// With resolve_safe the output can be called even when the machine configuration connects
	// nothing to it.
	m_int_callback.resolve_safe();
}

void cdidvc_device::device_start()
{
	// These buffers must exist before register_save_items, which registers their addresses; they
	// are therefore allocated once and must not be replaced later.
	m_mpeg_ram = std::make_unique<std::uint16_t[]>(MPEG_RAM_WORDS);
	m_audio_ring = std::make_unique<std::int16_t[]>(AUDIO_RING_SIZE);
	m_shown_picture_save = std::make_unique<std::uint32_t[]>(SHOWN_SAVE_PIXELS);
	m_video_state = std::make_unique<mpeg1_video_decoder::decoder_state>();
	m_audio_state = std::make_unique<mpeg1_audio_decoder::decoder_state>();
	std::memset(m_video_state.get(), 0, sizeof(*m_video_state));
	std::memset(m_audio_state.get(), 0, sizeof(*m_audio_state));

	m_video_decoder.set_input_limit(VIDEO_INPUT_LIMIT);
	m_audio_decoder.set_input_limit(AUDIO_INPUT_LIMIT);
	m_program = &m_maincpu->space(0);

	m_stream = stream_alloc(0, 2, 44100);
	m_dclk_timer = machine().scheduler().timer_alloc(
			timer_expired_delegate(&cdidvc_device::dclk_tick, "cdidvc_device::dclk_tick", this));
	// The clock stays idle until device_reset gives the timer its period.
	m_dclk_timer->adjust(attotime::never);
	screen().register_vblank_callback(vblank_state_delegate(&cdidvc_device::vblank_update, this));

	register_save_items();
}

void cdidvc_device::register_save_items()
{
	// The names identify the values in a saved state, so renaming an item cuts it off from states
	// written earlier.
	save_pointer(NAME(m_mpeg_ram), MPEG_RAM_WORDS);
	save_item(NAME(m_fma_command));
	save_item(NAME(m_fma_status));
	save_item(NAME(m_fma_isr));
	save_item(NAME(m_fma_ier));
	save_item(NAME(m_fma_ivec));
	save_item(NAME(m_fma_dclk));
	save_item(NAME(m_fma_dclkl_latch));
	save_item(NAME(m_fma_stream));
	save_item(NAME(m_fma_dspa));
	save_item(NAME(m_fma_dsp_enable));
	save_item(NAME(m_fma_stream_change_pending));
	save_item(NAME(m_fma_audio_header));
	save_item(NAME(m_fmv_isr));
	save_item(NAME(m_fmv_ier));
	save_item(NAME(m_fmv_ivec));
	save_item(NAME(m_fmv_dclk));
	save_item(NAME(m_fmv_syscmd));
	save_item(NAME(m_fmv_vidcmd));
	save_item(NAME(m_fmv_sysscr));
	save_item(NAME(m_fmv_dec_cmd));
	save_item(NAME(m_fmv_vdi_cmd));
	save_item(NAME(m_fmv_frame_rate));
	save_item(NAME(m_fmv_timer_compare));
	save_item(NAME(m_timer_count));
	save_item(NAME(m_fmv_stream));
	save_item(NAME(m_fmv_dsp_enable));
	save_item(NAME(m_fmv_playback_active));
	save_item(NAME(m_fmv_decoder_active));
	save_item(NAME(m_fmv_show));
	save_item(NAME(m_fmv_slow_motion));
	save_item(NAME(m_fmv_dclk_start_video));
	save_item(NAME(m_fmv_dclk_start_video_latched));
	save_item(NAME(m_fmv_dclk_pause_video));
	save_item(NAME(m_fmv_dclk_pause_video_latched));
	save_item(NAME(m_regs_update_latch));
	save_item(NAME(m_regs_update_scroll));
	save_item(NAME(m_ctrl_x_offset));
	save_item(NAME(m_ctrl_y_offset));
	save_item(NAME(m_ctrl_x_active));
	save_item(NAME(m_ctrl_y_active));
	save_item(NAME(m_ctrl_x_display));
	save_item(NAME(m_ctrl_y_display));
	save_item(NAME(m_ctrl_window_width));
	save_item(NAME(m_ctrl_window_height));
	save_item(NAME(m_ctrl_decoder_offset_x));
	save_item(NAME(m_ctrl_decoder_offset_y));
	save_item(NAME(m_latched_display_x));
	save_item(NAME(m_latched_display_y));
	save_item(NAME(m_latched_window_x));
	save_item(NAME(m_latched_window_y));
	save_item(NAME(m_latched_window_w));
	save_item(NAME(m_latched_window_h));
	save_item(NAME(m_image_width));
	save_item(NAME(m_image_height));
	save_item(NAME(m_image_rt));
	save_item(NAME(m_mpeg_ram_unlock_count));
	save_item(NAME(m_mpeg_ram_enabled));
	// The sequence, decoder and demuxer items are copies. They are current only after
	// device_pre_save and take effect only through device_post_load.
	save_item(NAME(m_video_sequence.valid));
	save_item(NAME(m_video_sequence.width));
	save_item(NAME(m_video_sequence.height));
	save_item(NAME(m_video_sequence.frame_rate_index));
	save_item(NAME(m_video_sequence.intra_quant));
	save_item(NAME(m_video_sequence.non_intra_quant));
	save_item(NAME(m_fma_status_decoding));
	save_item(NAME(m_fmv_single_step_pending));
	save_item(NAME(m_video_es_bytes));
	save_item(NAME(m_audio_es_bytes));
	save_item(NAME(m_field_count));
	save_item(NAME(m_display_ticks));
	save_item(NAME(m_next_picture_tick));
	save_item(NAME(m_picture_pending));
	save_item(NAME(m_seen_first_picture));
	save_item(NAME(m_video_underflow));
	save_item(NAME(m_display_width));
	save_item(NAME(m_display_height));
	save_item(NAME(m_decoder_timecode));
	save_item(NAME(m_display_timecode));
	save_item(NAME(m_display_video_status));
	save_item(NAME(m_picture_width));
	save_item(NAME(m_picture_height));
	save_item(NAME(m_picture_updated));
	save_item(NAME(m_shown_width));
	save_item(NAME(m_shown_height));
	save_item(NAME(m_shown_enabled));
	save_item(NAME(m_shown_window_active));
	save_item(NAME(m_shown_display_x));
	save_item(NAME(m_shown_display_y));
	save_item(NAME(m_shown_window_x));
	save_item(NAME(m_shown_window_y));
	save_item(NAME(m_shown_window_w));
	save_item(NAME(m_shown_window_h));
	// The shown picture is a vector whose size and address change, so a buffer of fixed size
	// stands in for it in the state, together with the number of pixels in use.
	save_pointer(NAME(m_shown_picture_save), SHOWN_SAVE_PIXELS);
	save_item(NAME(m_shown_picture_pixels));
	save_pointer(m_audio_ring.get(), "m_audio_ring.data()", AUDIO_RING_SIZE);
	save_item(NAME(m_audio_write));
	save_item(NAME(m_audio_read));
	save_item(NAME(m_audio_primed));
	save_item(NAME(m_audio_prime_wait));
	save_item(NAME(m_fma_last_audio_dclk));

	mpeg1_video_decoder::decoder_state &vs = *m_video_state;
	save_item(vs.buffer_size, "m_video_state.buffer_size");
	save_item(vs.bit_pos, "m_video_state.bit_pos");
	save_item(vs.buffer, "m_video_state.buffer");
	save_item(vs.sequence_ended, "m_video_state.sequence_ended");
	save_item(vs.picture_type, "m_video_state.picture_type");
	save_item(vs.temporal_reference, "m_video_state.temporal_reference");
	save_item(vs.frames_saved, "m_video_state.frames_saved");
	save_item(vs.past_index, "m_video_state.past_index");
	save_item(vs.future_index, "m_video_state.future_index");
	save_item(vs.work_index, "m_video_state.work_index");
	save_item(vs.display_index, "m_video_state.display_index");
	save_item(vs.frame_valid, "m_video_state.frame_valid");
	save_item(vs.frame_picture_type, "m_video_state.frame_picture_type");
	save_item(vs.frame_temporal_reference, "m_video_state.frame_temporal_reference");
	save_item(vs.frame_y, "m_video_state.frame_y");
	save_item(vs.frame_cb, "m_video_state.frame_cb");
	save_item(vs.frame_cr, "m_video_state.frame_cr");

	mpeg1_audio_decoder::decoder_state &as = *m_audio_state;
	save_item(as.buffer_size, "m_audio_state.buffer_size");
	save_item(as.bit_pos, "m_audio_state.bit_pos");
	save_item(as.buffer, "m_audio_state.buffer");
	save_item(as.underflow, "m_audio_state.underflow");
	save_item(as.frame_decoded, "m_audio_state.frame_decoded");
	save_item(as.has_header, "m_audio_state.has_header");
	save_item(as.frame_header, "m_audio_state.frame_header");
	save_item(as.version, "m_audio_state.version");
	save_item(as.layer, "m_audio_state.layer");
	save_item(as.bitrate_index, "m_audio_state.bitrate_index");
	save_item(as.samplerate_index, "m_audio_state.samplerate_index");
	save_item(as.mode, "m_audio_state.mode");
	save_item(as.bound, "m_audio_state.bound");
	save_item(as.sample_rate, "m_audio_state.sample_rate");
	save_item(as.bit_rate, "m_audio_state.bit_rate");
	save_item(as.channels, "m_audio_state.channels");
	save_item(as.samples_per_frame, "m_audio_state.samples_per_frame");
	save_item(as.next_frame_size, "m_audio_state.next_frame_size");
	save_item(as.v, "m_audio_state.v");
	save_item(as.v_pos, "m_audio_state.v_pos");

	for (int i = 0; i < 2; i++)
	{
		// Round 0 registers the video demuxer's record and round 1 the audio one, with the same
		// fields under different prefixes.
		mpeg1_demuxer::demux_state &ds = i ? m_audio_demux_state : m_video_demux_state;
		const std::string prefix = i ? "m_audio_demux_state." : "m_video_demux_state.";
		const auto name = [&prefix] (const char *field) { return prefix + field; };
		save_item(ds.state, name("state").c_str());
		save_item(ds.packet_body, name("packet_body").c_str());
		save_item(ds.length_decreasing, name("length_decreasing").c_str());
		save_item(ds.dts_present, name("dts_present").c_str());
		save_item(ds.packet_length, name("packet_length").c_str());
		save_item(ds.scr, name("scr").c_str());
		save_item(ds.scr_temp, name("scr_temp").c_str());
		save_item(ds.pts, name("pts").c_str());
		save_item(ds.pts_temp, name("pts_temp").c_str());
		save_item(ds.dts, name("dts").c_str());
		save_item(ds.dts_temp, name("dts_temp").c_str());
		save_item(ds.scr_updated, name("scr_updated").c_str());
		save_item(ds.pts_updated, name("pts_updated").c_str());
		save_item(ds.dts_updated, name("dts_updated").c_str());
		save_item(ds.program_end, name("program_end").c_str());
	}

	save_item(NAME(m_fma_playback_start_dclk));
	save_item(NAME(m_fma_playback_start_valid));
	save_item(NAME(m_dma_pending));
	save_item(NAME(m_dma_for_fma));
	save_item(NAME(m_vcd_pixel_clock));
	save_item(NAME(m_intreq));
}

void cdidvc_device::device_reset()
{
	// The position within the display field survives a reset: it is set aside here and put back
	// below, so the field timing runs on.
	const std::uint32_t field_count = m_field_count;
	m_fma_command = 0;
	m_fma_status = 0;
	m_fma_isr = m_fma_ier = m_fma_ivec = 0;
	m_fma_dclk = 0;
	m_fma_dclkl_latch = 0;
	m_fma_stream = 0;
	m_fma_dspa = 0;
	m_fma_dsp_enable = false;
	m_fma_stream_change_pending = false;
	m_fma_status_decoding = false;
	m_fma_audio_header = 0;
	m_fma_playback_start_dclk = 0;
	m_fma_playback_start_valid = false;
	m_fma_last_audio_dclk = 0;

	m_fmv_isr = m_fmv_ier = m_fmv_ivec = 0;
	m_fmv_dclk = 0;
	m_fmv_syscmd = m_fmv_vidcmd = m_fmv_sysscr = m_fmv_dec_cmd = m_fmv_vdi_cmd = m_fmv_frame_rate = 0;
	m_fmv_timer_compare = 55;
	m_timer_count = 0;
	m_fmv_stream = 0;
	m_fmv_dsp_enable = m_fmv_playback_active = m_fmv_decoder_active = m_fmv_show = false;
	m_fmv_single_step_pending = false;
	m_fmv_slow_motion = 0;
	m_fmv_dclk_start_video = 0;
	m_fmv_dclk_start_video_latched = false;
	m_fmv_dclk_pause_video = 0;
	m_fmv_dclk_pause_video_latched = false;

	m_ctrl_x_offset = m_ctrl_y_offset = m_ctrl_x_active = m_ctrl_y_active = 0;
	m_ctrl_x_display = m_ctrl_y_display = m_ctrl_window_width = m_ctrl_window_height = 0;
	m_ctrl_decoder_offset_x = m_ctrl_decoder_offset_y = 0;
	m_latched_display_x = m_latched_display_y = 0;
	m_latched_window_x = m_latched_window_y = m_latched_window_w = m_latched_window_h = 0;
	m_regs_update_latch = m_regs_update_scroll = false;

	m_image_width = m_image_height = m_image_rt = 0;
	m_display_width = m_display_height = 0;
	m_decoder_timecode = m_display_timecode = 0;
	m_display_video_status = 0;

	m_field_count = field_count;
	m_display_ticks = 0;
	m_next_picture_tick = 0;
	m_picture_pending = m_seen_first_picture = m_video_underflow = false;
	m_video_es_bytes = m_audio_es_bytes = 0;

	// Pixels and sizes are cleared together, because device_post_load rebuilds each picture array
	// from its saved width and height.
	m_picture.clear();
	m_picture_width = m_picture_height = 0;
	m_picture_updated = false;
	m_shown_picture.clear();
	m_shown_width = m_shown_height = 0;
	m_shown_valid = false;
	m_shown_enabled = m_shown_window_active = false;
	m_shown_display_x = m_shown_display_y = 0;
	m_shown_window_x = m_shown_window_y = m_shown_window_w = m_shown_window_h = 0;

	std::fill_n(m_audio_ring.get(), AUDIO_RING_SIZE, std::int16_t(0));
	m_audio_write = m_audio_read = 0;
	m_audio_primed = false;
	m_audio_prime_wait = 0;

	m_mpeg_ram_unlock_count = 0;
	m_mpeg_ram_enabled = false;
	m_dma_pending = m_dma_for_fma = false;
	m_vcd_pixel_clock = false;

	reset_video_path();
	m_audio_demux.reset();
	m_audio_decoder.reset();
	m_audio_decoder.set_input_limit(AUDIO_INPUT_LIMIT);
	m_video_sequence = {};

	// The line is driven low directly, so the receiver agrees with m_intreq whatever was signalled
	// before the reset.
	m_intreq = false;
	m_int_callback(0);

	// Each reset restarts the clock with a full period before the first tick.
	const attotime period = attotime::from_hz(DCLK_HZ);
	m_dclk_timer->adjust(period, 0, period);
}

void cdidvc_device::device_pre_save()
{
	// The live objects are not registered themselves, so their state has to be copied out before
	// every save or the records would be stale.
	m_video_decoder.get_sequence_state(m_video_sequence);
	m_video_decoder.get_decoder_state(*m_video_state);
	m_audio_decoder.get_decoder_state(*m_audio_state);
	m_video_demux.get_state(m_video_demux_state);
	m_audio_demux.get_state(m_audio_demux_state);

	std::uint32_t count = 0;
	// An invalid picture saves as zero pixels, and device_post_load takes that count as the sign
	// that nothing was shown.
	if (m_shown_valid)
		count = std::uint32_t(std::min<std::size_t>(m_shown_picture.size(), SHOWN_SAVE_PIXELS));
	std::copy_n(m_shown_picture.data(), count, m_shown_picture_save.get());
	// Clearing the tail keeps pixels of an earlier, larger picture out of the state.
	std::fill(m_shown_picture_save.get() + count, m_shown_picture_save.get() + SHOWN_SAVE_PIXELS, 0U);
	m_shown_picture_pixels = count;
}

bool cdidvc_device::restore_picture(std::vector<std::uint32_t> &pixels, std::int32_t &width, std::int32_t &height,
		const char *what)
{
	// The sizes are checked before the allocation: a negative value would turn into a huge
	// unsigned product, and 4095 x 4095 caps the array at about 16.8 million pixels. Zero is
	// accepted and gives an empty picture.
	if (width < 0 || width > 4095 || height < 0 || height > 4095)
	{
		osd_printf_error("%s: saved %s size %d x %d is out of range; the picture is dropped\n", tag(), what, width, height);
		width = height = 0;
		pixels.clear();
		return false;
	}
	pixels.assign(std::size_t(width) * std::size_t(height), 0U);
	return true;
}

void cdidvc_device::device_post_load()
{
	// values from a foreign or damaged state are brought into range
	m_audio_write &= AUDIO_RING_SIZE - 1;
	m_audio_read &= AUDIO_RING_SIZE - 1;
	m_fma_stream &= 0xf;
	m_fmv_stream &= 0xf;
	// A count saved under a longer field may lie past the end of the present one, so it starts
	// over.
	if (m_field_count >= field_ticks())
		m_field_count = 0;
	m_shown_picture_pixels = std::min(m_shown_picture_pixels, SHOWN_SAVE_PIXELS);

	// The sequence goes in before the decoder state, and if it is refused the second call is
	// skipped. Either failure resets the whole video path, so a half-restored decoder is not used.
	if (!m_video_decoder.set_sequence_state(m_video_sequence) || !m_video_decoder.set_decoder_state(*m_video_state))
	{
		osd_printf_error("%s: saved record m_video_state is unusable; the video decoder starts afresh\n", tag());
		reset_video_path();
	}
	// Set on both outcomes, so the limit holds whether the state was taken over or the decoder was
	// reset.
	m_video_decoder.set_input_limit(VIDEO_INPUT_LIMIT);
	if (!m_audio_decoder.set_decoder_state(*m_audio_state))
	{
		osd_printf_error("%s: saved record m_audio_state is unusable; the audio decoder starts afresh\n", tag());
		m_audio_decoder.reset();
	}
	m_audio_decoder.set_input_limit(AUDIO_INPUT_LIMIT);
	m_video_demux.set_state(m_video_demux_state);
	m_audio_demux.set_state(m_audio_demux_state);

	if (restore_picture(m_shown_picture, m_shown_width, m_shown_height, "m_shown_width/m_shown_height"))
	{
		// The copy is bounded by both the restored size and the saved count; pixels beyond it keep
		// the zero that restore_picture filled in.
		const std::size_t count = std::min<std::size_t>(m_shown_picture.size(), m_shown_picture_pixels);
		std::copy_n(m_shown_picture_save.get(), count, m_shown_picture.data());
		m_shown_valid = m_shown_picture_pixels != 0;
	}
	else
	{
		m_shown_valid = false;
	}

	if (!restore_picture(m_picture, m_picture_width, m_picture_height, "m_picture_width/m_picture_height"))
		m_picture_updated = false;
	// The pixels of m_picture are not in the state. They are drawn again from the decoder's
	// display frame, which is why the decoder has to be restored first.
	if (m_picture_updated)
	{
		// only a decoder picture of exactly the restored size fits the array
		if (m_video_decoder.display() && m_video_decoder.width() == m_picture_width
				&& m_video_decoder.height() == m_picture_height && !m_picture.empty())
			m_video_decoder.display_frame_rgb(m_picture.data(), std::size_t(m_picture_width));
		else
			m_picture_updated = false;
	}
}
