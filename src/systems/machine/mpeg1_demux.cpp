/*
 * Runs a state machine over the multiplex one byte per call: it hunts for a 00 00 01 prefix,
 * branches on the code that follows, and assembles clock and time stamp fields in the _temp
 * members. A finished value is copied to its latched member in one step, so readers do not see a
 * half-built one. The packet length counts down beside the state machine and ends the payload.
 */
#include "systems/machine/mpeg1_demux.h"

namespace {

// Replaces bits [lo, lo + count) of v with the low bits of bits.
inline void put_bits(int64_t &v, int lo, int count, uint32_t bits)
{
	// The mask is built in 64 bits because the 33-bit stamps reach bit 32. With lo 15 and count 7
	// it covers bits 15 to 21.
	const uint64_t mask = ((uint64_t(1) << count) - 1) << lo;
	v = int64_t((uint64_t(v) & ~mask) | ((uint64_t(bits) << lo) & mask));
}

} // namespace

void mpeg1_demuxer::reset()
{
	m_state = 0;
	m_packet_body = false;
	m_length_decreasing = false;
	m_packet_length = 0;
	m_dts_present = false;
	m_scr = m_scr_temp = 0;
	m_pts = m_pts_temp = 0;
	m_dts = m_dts_temp = 0;
	m_scr_updated = m_pts_updated = m_dts_updated = m_program_end = false;
}

bool mpeg1_demuxer::feed(uint8_t b, unsigned channel)
{
	// Taken before the byte is processed: the byte that completes a packet header returns false,
	// and the payload's last byte still returns true although it clears the flag below.
	const bool result = m_packet_body;
	m_scr_updated = m_pts_updated = m_dts_updated = m_program_end = false;

	if (m_length_decreasing)
	{
		const uint16_t before = m_packet_length;
		m_packet_length = uint16_t(before - 1);
		if (before == 1)
		{
			m_packet_body = false;
			m_length_decreasing = false;
		}
	}

	switch (m_state)
	{
	default: // damaged records land here too
	case 0:
		// While the payload flag is set no prefix is sought, so a 00 00 01 inside the payload does
		// not start a new packet.
		m_state = (b == 0x00 && !m_packet_body) ? 1 : 0;
		break;
	case 1:
		m_state = (b == 0x00) ? 2 : 0;
		break;
	case 2:
		if (b == 0x00)
			m_state = 2;
		else
			m_state = (b == 0x01) ? 3 : 0;
		break;
	case 3:
		// With base 0xE0 and channel 2 the accepted id is 0xE2; channel 16 matches no id, as the
		// low nibble ends at 15.
		if (b == 0xB9)
		{
			m_program_end = true;
			m_state = 0;
		}
		else if (b == 0xBA)
			m_state = 4;
		else if ((b & 0xF0) == (m_stream_id_base & 0xF0))
			m_state = ((b & 0x0F) == (channel & 0xFF)) ? 10 : 0;
		else
			m_state = 0;
		break;
	case 4:
		// The 33 SCR bits arrive as 3, 8, 7, 8 and 7 over five bytes; 0x2F here sets all top
		// three.
		put_bits(m_scr_temp, 32, 1, b >> 3);
		put_bits(m_scr_temp, 30, 2, b >> 1);
		m_state = 5;
		break;
	case 5:
		put_bits(m_scr_temp, 22, 8, b);
		m_state = 6;
		break;
	case 6:
		put_bits(m_scr_temp, 15, 7, b >> 1);
		m_state = 7;
		break;
	case 7:
		put_bits(m_scr_temp, 7, 8, b);
		m_state = 8;
		break;
	case 8:
		put_bits(m_scr_temp, 0, 7, b >> 1);
		m_state = 9;
		break;
	case 9:
		m_scr = m_scr_temp;
		m_scr_updated = true;
		m_state = 0;
		break;
	case 10:
		m_packet_length = uint16_t((m_packet_length & 0x00FF) | (b << 8));
		m_state = 11;
		break;
	case 11:
		m_packet_length = uint16_t((m_packet_length & 0xFF00) | b);
		// Counting starts with the next byte, as the length covers the rest of the header as well
		// as the payload.
		m_length_decreasing = true;
		m_state = 12;
		break;
	case 12:
		if ((b & 0xF1) == 0x31 || (b & 0xF1) == 0x21)
		{
			m_dts_present = (b & 0xF1) == 0x31;
			put_bits(m_pts_temp, 30, 3, b >> 1);
			m_state = 14;
		}
		else if (b == 0x0F)
		{
			m_packet_body = true;
			m_state = 0;
		}
		else if ((b & 0xC0) == 0x40)
			m_state = 13;
		else if (b == 0xFF)
			m_state = 12;
		else
			m_state = 0;
		break;
	case 13:
		m_state = 12;
		break;
	case 14:
		put_bits(m_pts_temp, 22, 8, b);
		m_state = 15;
		break;
	case 15:
		if (!(b & 1))
			m_state = 0;
		else
		{
			put_bits(m_pts_temp, 15, 7, b >> 1);
			m_state = 16;
		}
		break;
	case 16:
		put_bits(m_pts_temp, 7, 8, b);
		m_state = 17;
		break;
	case 17:
		if (!(b & 1))
			m_state = 0;
		else
		{
			put_bits(m_pts_temp, 0, 7, b >> 1);
			if (m_dts_present)
				m_state = 19;
			else
			{
				m_packet_body = true;
				m_state = 18;
			}
		}
		break;
	case 18:
		// This is the first payload byte, so the flags rise together with a true result. Without a
		// DTS the PTS serves as both.
		m_pts = m_pts_temp;
		m_dts = m_dts_present ? m_dts_temp : m_pts_temp;
		m_pts_updated = m_dts_updated = true;
		m_state = 0;
		break;
	case 19:
		if ((b & 0xF1) == 0x11)
		{
			put_bits(m_dts_temp, 30, 3, b >> 1);
			m_state = 20;
		}
		else
			m_state = 0;
		break;
	case 20:
		put_bits(m_dts_temp, 22, 8, b);
		m_state = 21;
		break;
	case 21:
		if (!(b & 1))
			m_state = 0;
		else
		{
			put_bits(m_dts_temp, 15, 7, b >> 1);
			m_state = 22;
		}
		break;
	case 22:
		put_bits(m_dts_temp, 7, 8, b);
		m_state = 23;
		break;
	case 23:
		if (!(b & 1))
			m_state = 0;
		else
		{
			put_bits(m_dts_temp, 0, 7, b >> 1);
			m_packet_body = true;
			m_state = 18;
		}
		break;
	}
	return result;
}

void mpeg1_demuxer::get_state(demux_state &st) const
{
	st.state = m_state;
	st.packet_body = m_packet_body;
	st.length_decreasing = m_length_decreasing;
	st.dts_present = m_dts_present;
	st.packet_length = m_packet_length;
	st.scr = m_scr;
	st.scr_temp = m_scr_temp;
	st.pts = m_pts;
	st.pts_temp = m_pts_temp;
	st.dts = m_dts;
	st.dts_temp = m_dts_temp;
	st.scr_updated = m_scr_updated;
	st.pts_updated = m_pts_updated;
	st.dts_updated = m_dts_updated;
	st.program_end = m_program_end;
}

bool mpeg1_demuxer::set_state(const demux_state &st)
{
	m_state = st.state;
	m_packet_body = st.packet_body != 0;
	m_length_decreasing = st.length_decreasing != 0;
	m_dts_present = st.dts_present != 0;
	m_packet_length = st.packet_length;
	m_scr = st.scr;
	m_scr_temp = st.scr_temp;
	m_pts = st.pts;
	m_pts_temp = st.pts_temp;
	m_dts = st.dts;
	m_dts_temp = st.dts_temp;
	m_scr_updated = st.scr_updated != 0;
	m_pts_updated = st.pts_updated != 0;
	m_dts_updated = st.dts_updated != 0;
	m_program_end = st.program_end != 0;
	return true;
}
