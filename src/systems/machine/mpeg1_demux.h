// MPEG-1 system stream demultiplexer: picks the payload of one elementary
// stream out of a multiplex fed one byte at a time, latching SCR, PTS, DTS
// and the end code on the way. It buffers nothing.
#ifndef SYSTEMS_MACHINE_MPEG1_DEMUX_H
#define SYSTEMS_MACHINE_MPEG1_DEMUX_H

#include <cstdint>

class mpeg1_demuxer
{
public:
	struct demux_state
	{
		uint8_t state;
		uint8_t packet_body;
		uint8_t length_decreasing;
		uint8_t dts_present;
		uint16_t packet_length;
		int64_t scr;
		int64_t scr_temp;
		int64_t pts;
		int64_t pts_temp;
		int64_t dts;
		int64_t dts_temp;
		uint8_t scr_updated;
		uint8_t pts_updated;
		uint8_t dts_updated;
		uint8_t program_end;
	};

	explicit mpeg1_demuxer(uint8_t stream_id_base) : m_stream_id_base(stream_id_base) { reset(); }

	void reset();

	// True when this byte is payload of a packet of the wanted channel.
	bool feed(uint8_t byte, unsigned channel);

	void get_state(demux_state &st) const;
	// Every record is usable (unknown states act as scanning); always true.
	bool set_state(const demux_state &st);

	uint8_t stream_id_base() const { return m_stream_id_base; }
	int64_t scr() const { return m_scr; }
	int64_t pts() const { return m_pts; }
	int64_t dts() const { return m_dts; }
	bool scr_updated() const { return m_scr_updated; }
	bool pts_updated() const { return m_pts_updated; }
	bool dts_updated() const { return m_dts_updated; }
	bool program_end() const { return m_program_end; }
	bool packet_body() const { return m_packet_body; }
	uint8_t state() const { return m_state; }
	uint16_t packet_length() const { return m_packet_length; }

private:
	uint8_t m_stream_id_base;
	uint8_t m_state = 0;
	bool m_packet_body = false;
	bool m_length_decreasing = false;
	uint16_t m_packet_length = 0;
	bool m_dts_present = false;
	int64_t m_scr = 0, m_scr_temp = 0;
	int64_t m_pts = 0, m_pts_temp = 0;
	int64_t m_dts = 0, m_dts_temp = 0;
	bool m_scr_updated = false;
	bool m_pts_updated = false;
	bool m_dts_updated = false;
	bool m_program_end = false;
};

#endif
