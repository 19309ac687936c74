// The SLAVE microcontroller of the CD-i Revu-Z player, at the level of its
// protocol: four byte-wide channels carrying command and reply packets for
// the pointer, the front-panel display, audio attenuation and muting, the
// disc status and a few fixed queries. Replies are announced on an
// interrupt line.
#ifndef KIRO_SYSTEMS_MACHINE_CDISLAVEHLE_H
#define KIRO_SYSTEMS_MACHINE_CDISLAVEHLE_H

#include "devices/imagedev/cdromimg.h"
#include "devices/sound/dmadac.h"

#include "emu/input/ioport.h"
#include "emu/machine/attotime.h"
#include "emu/machine/devcb.h"
#include "emu/machine/device.h"
#include "emu/machine/object_finder.h"

#include <cstdint>

class emu_timer;

class cdislave_hle_device : public device_t
{
public:
	cdislave_hle_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

	auto int_callback() { return m_int_callback.bind(); }
	auto atten_callback() { return m_atten_callback.bind(); }
	void set_pal(bool pal) noexcept { m_pal = pal; }
	bool pal() const noexcept { return m_pal; }

	// word offsets within the window: channel n at offset n
	std::uint16_t slave_r(std::uint32_t offset);
	void slave_w(std::uint32_t offset, std::uint16_t data);

	void media_changed(int state);
	void mouse_update(ioport_field &field, std::uint32_t param, port_value_t oldval, port_value_t newval);

	// the last front-panel display packet
	const std::uint8_t *lcd_state() const noexcept { return m_lcd_state; }
	std::int16_t device_mouse_x() const noexcept { return m_device_mouse_x; }
	std::int16_t device_mouse_y() const noexcept { return m_device_mouse_y; }

protected:
	ioport_constructor device_input_ports() const override;
	void device_resolve_objects() override;
	void device_start() override;
	void device_reset() override;
	void device_post_load() override;

private:
	static constexpr std::uint32_t IN_BUF_SIZE = 17;

	struct channel_state
	{
		std::uint8_t m_out_buf[4];
		std::uint8_t m_out_index;
		std::uint8_t m_out_count;
		std::uint8_t m_out_cmd;
	};

	void trigger_readback_int(void *ptr, std::int32_t param);
	void prepare_readback(const attotime &delay, std::uint8_t channel, std::uint8_t count, std::uint8_t data0,
			std::uint8_t data1, std::uint8_t data2, std::uint8_t data3, std::uint8_t cmd);
	void disc_status();
	void set_mouse_position();
	void clear_input();
	bool has_disc() const;
	// an attenuation or display packet begun on channel 2 takes data
	bool channel2_packet_open() const;
	// appends a byte to the packet being gathered; false (input cleared) when it is full
	bool append_input(std::uint8_t data);

	bool m_pal = true;

	devcb_write_line m_int_callback;
	devcb_write32 m_atten_callback;
	object_array_finder<required_device<dmadac_sound_device>, 2> m_dmadac;
	optional_device<cdrom_image_device> m_cdrom_dev;
	optional_ioport m_mousex;
	optional_ioport m_mousey;
	optional_ioport m_mousebtn;

	emu_timer *m_readback_timer = nullptr;

	channel_state m_channel[4] = {};
	std::uint8_t m_in_buf[IN_BUF_SIZE] = {};
	std::uint8_t m_in_index = 0;
	std::uint8_t m_in_count = 0;
	bool m_polling_active = false;
	bool m_xbus_interrupt_enable = false;
	std::uint8_t m_lcd_state[16] = {};
	std::uint16_t m_input_mouse_x = 0xffff;
	std::uint16_t m_input_mouse_y = 0xffff;
	std::int16_t m_device_mouse_x = 0;
	std::int16_t m_device_mouse_y = 0;
};

DECLARE_DEVICE_TYPE(CDI_SLAVE_HLE, cdislave_hle_device)

#endif // KIRO_SYSTEMS_MACHINE_CDISLAVEHLE_H
