#include "systems/machine/cdislavehle.h"

#include "emu/machine/device_delegate.h"
#include "emu/machine/machine.h"
#include "emu/machine/schedule.h"
#include "emu/state/save.h"

#include <algorithm>
#include <cstring>
#include <string>

DEFINE_DEVICE_TYPE(CDI_SLAVE_HLE, cdislave_hle_device, "cdislavehle", "CD-i Revu-Z Slave HLE")

namespace {

// commands whose replies raise the interrupt and lower it on their first byte
bool announced_command(std::uint8_t cmd)
{
	switch (cmd)
	{
	case 0xb0: case 0xb1: case 0xf0: case 0xf3: case 0xf4: case 0xf7:
		return true;
	default:
		return false;
	}
}

} // anonymous namespace

INPUT_PORTS_START(cdislave_mouse)
	PORT_START("MOUSEX")
	PORT_BIT(0xffff, 0x0000, IPT_MOUSE_X) PORT_SENSITIVITY(100) PORT_KEYDELTA(2) PORT_CENTERDELTA(2)
	PORT_CHANGED_MEMBER(DEVICE_SELF, cdislave_hle_device, mouse_update, 0)

	PORT_START("MOUSEY")
	PORT_BIT(0xffff, 0x0000, IPT_MOUSE_Y) PORT_SENSITIVITY(100) PORT_KEYDELTA(2) PORT_CENTERDELTA(2)
	PORT_CHANGED_MEMBER(DEVICE_SELF, cdislave_hle_device, mouse_update, 0)

	PORT_START("MOUSEBTN")
	PORT_BIT(0x01, 0x00, IPT_BUTTON1) PORT_NAME("Button 1") PORT_CODE(mousecode(0, ITEM_ID_BUTTON1))
	PORT_CHANGED_MEMBER(DEVICE_SELF, cdislave_hle_device, mouse_update, 0)
	PORT_BIT(0x02, 0x00, IPT_BUTTON2) PORT_NAME("Button 2") PORT_CODE(mousecode(0, ITEM_ID_BUTTON2))
	PORT_CHANGED_MEMBER(DEVICE_SELF, cdislave_hle_device, mouse_update, 0)
	PORT_BIT(0x04, 0x00, IPT_BUTTON3) PORT_NAME("Button 3") PORT_CODE(mousecode(0, ITEM_ID_BUTTON3))
	PORT_CHANGED_MEMBER(DEVICE_SELF, cdislave_hle_device, mouse_update, 0)
	PORT_BIT(0xf8, 0x00, IPT_UNUSED)
INPUT_PORTS_END

cdislave_hle_device::cdislave_hle_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	device_t(mconfig, CDI_SLAVE_HLE, tag, owner, clock),
	m_int_callback(*this),
	m_atten_callback(*this),
	m_dmadac(*this, ":dac%u", 1),
	m_cdrom_dev(*this, ":cdrom"),
	m_mousex(*this, "MOUSEX"),
	m_mousey(*this, "MOUSEY"),
	m_mousebtn(*this, "MOUSEBTN")
{
}

ioport_constructor cdislave_hle_device::device_input_ports() const
{
	return INPUT_PORTS_NAME(cdislave_mouse);
}

void cdislave_hle_device::device_resolve_objects()
{
	m_int_callback.resolve_safe();
	m_atten_callback.resolve_safe();
}

void cdislave_hle_device::device_start()
{
	for (int i = 0; i < 4; i++)
	{
		const std::string prefix = "m_channel[" + std::to_string(i) + "].";
		for (int j = 0; j < 4; j++)
			save_item(m_channel[i].m_out_buf[j], (prefix + "m_out_buf[" + std::to_string(j) + "]").c_str());
		save_item(m_channel[i].m_out_index, (prefix + "m_out_index").c_str());
		save_item(m_channel[i].m_out_count, (prefix + "m_out_count").c_str());
		save_item(m_channel[i].m_out_cmd, (prefix + "m_out_cmd").c_str());
	}
	save_item(NAME(m_in_buf));
	save_item(NAME(m_in_index));
	save_item(NAME(m_in_count));
	save_item(NAME(m_polling_active));
	save_item(NAME(m_xbus_interrupt_enable));
	save_item(NAME(m_lcd_state));
	save_item(NAME(m_input_mouse_x));
	save_item(NAME(m_input_mouse_y));
	save_item(NAME(m_device_mouse_x));
	save_item(NAME(m_device_mouse_y));

	m_readback_timer = machine().scheduler().timer_alloc(
			timer_expired_delegate(&cdislave_hle_device::trigger_readback_int, "cdislave_hle_device::trigger_readback_int", this));
	m_readback_timer->adjust(attotime::never);
}

void cdislave_hle_device::device_reset()
{
	m_input_mouse_x = 0xffff;
	m_input_mouse_y = 0xffff;
	for (channel_state &channel : m_channel)
		channel = channel_state{};
	clear_input();
	m_polling_active = false;
	m_xbus_interrupt_enable = false;
	std::memset(m_lcd_state, 0, sizeof(m_lcd_state));
	m_device_mouse_x = 0;
	m_device_mouse_y = 0;
	m_int_callback(0);
}

void cdislave_hle_device::device_post_load()
{
	// a state from elsewhere must not make the indices run past the buffers
	for (channel_state &channel : m_channel)
		if (channel.m_out_index > 3 || channel.m_out_index + channel.m_out_count > 4)
			channel = channel_state{};
	if (m_in_index > IN_BUF_SIZE || m_in_count > IN_BUF_SIZE)
		clear_input();

	// the host mouse moved while the state was away: take its position as it
	// is; a position not yet seen stays so, or the first move after the
	// restore would give a step the uninterrupted run never gave
	if (m_input_mouse_x != 0xffff || m_input_mouse_y != 0xffff)
	{
		m_input_mouse_x = m_mousex ? std::uint16_t(m_mousex->read()) : 0;
		m_input_mouse_y = m_mousey ? std::uint16_t(m_mousey->read()) : 0;
	}
}

void cdislave_hle_device::trigger_readback_int(void *ptr, std::int32_t param)
{
	(void)ptr;
	(void)param;
	m_int_callback(1);
	m_readback_timer->adjust(attotime::never);
}

void cdislave_hle_device::prepare_readback(const attotime &delay, std::uint8_t channel, std::uint8_t count,
		std::uint8_t data0, std::uint8_t data1, std::uint8_t data2, std::uint8_t data3, std::uint8_t cmd)
{
	channel_state &ch = m_channel[channel];
	ch.m_out_count = count;
	ch.m_out_index = 0;
	ch.m_out_cmd = cmd;
	ch.m_out_buf[0] = data0;
	ch.m_out_buf[1] = data1;
	ch.m_out_buf[2] = data2;
	ch.m_out_buf[3] = data3;
	m_readback_timer->adjust(delay);
}

bool cdislave_hle_device::has_disc() const
{
	return !m_cdrom_dev || m_cdrom_dev->exists();
}

void cdislave_hle_device::disc_status()
{
	if (has_disc())
		prepare_readback(attotime::from_msec(250), 3, 4, 0xb0, 0x00, 0x02, 0x15, 0xb0);
	else
		prepare_readback(attotime::from_msec(250), 3, 4, 0xb0, 0x00, 0x03, 0x11, 0xb0);
}

void cdislave_hle_device::set_mouse_position()
{
	const std::uint8_t *const in = m_in_buf;
	const std::int16_t x = std::int16_t((in[2] & 0x7f) | ((in[1] & 0x70) << 3));
	const std::int16_t y = std::int16_t((in[0] & 0x3f) | ((in[1] & 0x0f) << 6));
	clear_input();
	m_device_mouse_x = x;
	m_device_mouse_y = y;
}

void cdislave_hle_device::clear_input()
{
	std::memset(m_in_buf, 0, sizeof(m_in_buf));
	m_in_index = 0;
	m_in_count = 0;
}

bool cdislave_hle_device::channel2_packet_open() const
{
	if (m_in_index < 1)
		return false;
	const std::uint8_t cmd = m_in_buf[0];
	return (cmd >= 0xc0 && cmd <= 0xcf && m_in_count == 5) || (cmd == 0xf0 && m_in_count == 17);
}

bool cdislave_hle_device::append_input(std::uint8_t data)
{
	// all channels share the input, so a packet begun on one may be fed on
	// another past its length: drop it rather than run off the buffer
	if (m_in_index >= IN_BUF_SIZE)
	{
		clear_input();
		return false;
	}
	m_in_buf[m_in_index++] = data;
	return true;
}

std::uint16_t cdislave_hle_device::slave_r(std::uint32_t offset)
{
	if (offset > 3)
		return 0xff;

	channel_state &ch = m_channel[offset];
	if (ch.m_out_count == 0)
		return 0xff;

	const std::uint8_t data = ch.m_out_buf[ch.m_out_index];
	if (machine().side_effects_disabled())
		return data;

	if (ch.m_out_index == 0 && announced_command(ch.m_out_cmd))
		m_int_callback(0);

	ch.m_out_index++;
	ch.m_out_count--;

	// another reply waits unread: announce it at once
	for (const channel_state &other : m_channel)
		if (other.m_out_count != 0 && other.m_out_index == 0 && announced_command(other.m_out_cmd))
			m_readback_timer->adjust(attotime::zero);

	if (ch.m_out_count != 0)
		return data;

	const bool no_disc_status = ch.m_out_cmd == 0xb0 && ch.m_out_buf[2] == 0x03 && ch.m_out_buf[3] == 0x11;
	ch = channel_state{};
	if (offset == 3 && no_disc_status && m_cdrom_dev && m_cdrom_dev->exists())
		prepare_readback(attotime::from_usec(100), 3, 4, 0xb0, 0x00, 0x02, 0x15, 0xb0);
	return data;
}

void cdislave_hle_device::slave_w(std::uint32_t offset, std::uint16_t data)
{
	const std::uint8_t b = std::uint8_t(data);

	switch (offset)
	{
	case 0: // pointer position from the processor
		if (m_in_index == 0)
		{
			m_in_buf[0] = b;
			m_in_index = 1;
			if (b >= 0xc0)
				m_in_count = 3;
			else
				m_in_index = 0;
		}
		else if (append_input(b) && m_in_index == m_in_count && m_in_buf[0] >= 0xc0)
		{
			set_mouse_position();
		}
		break;

	case 1: // front-panel display data
		if (m_in_index == 0)
			clear_input();
		else if (append_input(b) && m_in_index == m_in_count)
		{
			if (m_in_buf[0] == 0xf0)
				std::memcpy(m_lcd_state, &m_in_buf[1], sizeof(m_lcd_state));
			clear_input();
		}
		break;

	case 2: // audio and system commands
		// Only an open attenuation or display packet takes this channel's
		// bytes as data; otherwise a byte is a command, and a command
		// abandons whatever packet another channel had begun.
		if (!channel2_packet_open())
		{
			clear_input();
			switch (b)
			{
			case 0x82: // mute
				for (unsigned i = 0; i < 2; i++)
					m_dmadac[i]->set_volume(0);
				break;
			case 0x83: // unmute
				for (unsigned i = 0; i < 2; i++)
					m_dmadac[i]->set_volume(256);
				break;
			case 0x8a: // reset
				machine().schedule_soft_reset();
				break;
			case 0xc0: case 0xc1: case 0xc2: case 0xc3: case 0xc4: case 0xc5: case 0xc6: case 0xc7:
			case 0xc8: case 0xc9: case 0xca: case 0xcb: case 0xcc: case 0xcd: case 0xce: case 0xcf:
				m_in_buf[0] = b;
				m_in_index = 1;
				m_in_count = 5;
				break;
			case 0xf0: // front-panel display; the data may also come on channel 1
				m_in_buf[0] = b;
				m_in_index = 1;
				m_in_count = 17;
				break;
			default:
				break;
			}
		}
		else if (append_input(b) && m_in_index == m_in_count)
		{
			if (m_in_buf[0] == 0xf0)
				std::memcpy(m_lcd_state, &m_in_buf[1], sizeof(m_lcd_state));
			else
				m_atten_callback((std::uint32_t(m_in_buf[1]) << 24) | (std::uint32_t(m_in_buf[2]) << 16) |
						(std::uint32_t(m_in_buf[3]) << 8) | m_in_buf[4]);
			clear_input();
		}
		break;

	case 3: // queries
		if (m_in_index == 0)
		{
			m_in_buf[0] = b;
			m_in_index = 1;
			switch (b)
			{
			case 0xb0:
			case 0xb1:
				m_in_count = 4;
				break;
			case 0xf0: // firmware version
				prepare_readback(attotime::from_usec(100), 2, 2, 0xf0, 0x32, 0x31, 0x00, 0xf0);
				m_in_index = 0;
				break;
			case 0xf3:
				prepare_readback(attotime::from_usec(100), 2, 2, 0xf3, 0x01, 0x00, 0x00, 0xf3);
				m_in_index = 0;
				break;
			case 0xf4:
				prepare_readback(attotime::from_usec(100), 2, 2, 0xf4, 0x00, 0x00, 0x00, 0xf4);
				m_in_index = 0;
				break;
			case 0xf6: // video standard; read when wanted, never announced
				prepare_readback(attotime::never, 2, 2, 0xf6, m_pal ? 0x02 : 0x01, 0x00, 0x00, 0xf6);
				m_in_index = 0;
				break;
			case 0xf7:
				m_polling_active = true;
				m_in_index = 0;
				break;
			case 0xfa:
				m_xbus_interrupt_enable = true;
				m_in_index = 0;
				break;
			default:
				clear_input();
				break;
			}
		}
		else if (append_input(b) && m_in_index == m_in_count)
		{
			const std::uint8_t cmd = m_in_buf[0];
			clear_input();
			if (cmd == 0xb0 && !(m_channel[3].m_out_count != 0 && m_channel[3].m_out_cmd == 0xb0))
				disc_status();
		}
		break;

	default:
		break;
	}
}

void cdislave_hle_device::media_changed(int state)
{
	if (machine().phase() != machine_phase::RUNNING)
		return;

	if (state)
	{
		const channel_state &ch = m_channel[3];
		// the pending no-disc reply queues the disc-present one when it is read
		if (ch.m_out_count != 0 && ch.m_out_cmd == 0xb0 && ch.m_out_buf[2] == 0x03 && ch.m_out_buf[3] == 0x11)
			return;
		prepare_readback(attotime::zero, 3, 4, 0xb0, 0x00, 0x02, 0x15, 0xb0);
	}
	else
	{
		prepare_readback(attotime::zero, 3, 4, 0xb0, 0x00, 0x03, 0x11, 0xb0);
	}
}

void cdislave_hle_device::mouse_update(ioport_field &field, std::uint32_t param, port_value_t oldval, port_value_t newval)
{
	(void)field;
	(void)param;
	(void)oldval;
	(void)newval;

	const port_value_t buttons = m_mousebtn ? m_mousebtn->read() : 0;
	const std::uint16_t x = m_mousex ? std::uint16_t(m_mousex->read()) : 0;
	const std::uint16_t y = m_mousey ? std::uint16_t(m_mousey->read()) : 0;

	std::int16_t dx = 0;
	std::int16_t dy = 0;
	if (m_input_mouse_x != 0xffff && m_input_mouse_y != 0xffff)
	{
		dx = std::int16_t(std::uint16_t(x - m_input_mouse_x));
		dy = std::int16_t(std::uint16_t(y - m_input_mouse_y));
	}
	m_input_mouse_x = x;
	m_input_mouse_y = y;

	m_device_mouse_x = std::int16_t(std::clamp(dx + m_device_mouse_x, 0, 767));
	m_device_mouse_y = std::int16_t(std::clamp(dy + m_device_mouse_y, 0, 559));

	if (m_polling_active)
	{
		std::uint8_t button_bits;
		if (buttons & 0x04)
			button_bits = 0x38;
		else
			button_bits = 0x08 | ((buttons & 0x01) ? 0x10 : 0x00) | ((buttons & 0x02) ? 0x20 : 0x00);
		const int mx = m_device_mouse_x;
		const int my = m_device_mouse_y;
		prepare_readback(attotime::zero, 0, 4, std::uint8_t(button_bits | (mx >> 7)), std::uint8_t(mx & 0x7f),
				std::uint8_t(my >> 7), std::uint8_t(my & 0x7f), 0xf7);
	}
}
