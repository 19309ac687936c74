// The root device of every system: its record's ROMs, ports and
// configuration, the start and reset hooks, interrupt helpers and the
// screen-flip state the tilemaps follow.
#ifndef KIRO_EMU_MACHINE_DRIVER_DEVICE_H
#define KIRO_EMU_MACHINE_DRIVER_DEVICE_H

#include "emu/machine/device.h"
#include "emu/machine/system_list.h"
#include "util/delegate.h"

#include <cstdint>
#include <string>
#include <vector>

class driver_device : public device_t
{
public:
	enum callback_type
	{
		CB_MACHINE_START,
		CB_MACHINE_RESET,
		CB_VIDEO_START,
		CB_VIDEO_RESET,
		CB_COUNT
	};

	using driver_callback_delegate = delegate<void ()>;

	driver_device(const machine_config &mconfig, device_type type, const char *tag);
	~driver_device() override;

	const game_driver &system() const noexcept { return m_system; }

	// The system's name, then its ancestors' names; lookup finds a record
	// by name (the program's table by default).
	using record_lookup = const game_driver *(*)(const char *name);
	static std::vector<std::string> build_searchpath(const game_driver &system, record_lookup lookup = nullptr);
	std::vector<std::string> searchpath() const override { return m_searchpath; }

	static void static_set_callback(device_t &device, callback_type type, driver_callback_delegate callback);
	void set_callback(callback_type type, driver_callback_delegate callback) { m_callbacks[type] = std::move(callback); }

	// The slot the machine saves itself to when the auto-save option is on:
	// one per configuration that takes no state of another (a television
	// standard, say), so that a start finds its own whatever ran between.
	virtual std::string auto_slot_name() const;
	// The auto slot older builds gave this configuration, which a start
	// loads while that of its own has no file yet; empty when it is the same.
	virtual std::string earlier_auto_slot_name() const;
	// What such a configuration adds to the names of its NVRAM files, so
	// that each keeps the saves its own slots go with; empty for the one
	// set older builds shared.
	virtual std::string nvram_suffix() const;

	// the init function of records without their own
	static void empty_init(device_t &device);
	void empty_init() { driver_init(); }

	// interrupt helpers
	static void nmi_line_pulse(device_t &device);
	static void nmi_line_assert(device_t &device);
	static void irq0_line_hold(device_t &device);
	static void irq0_line_assert(device_t &device);
	static void irq1_line_hold(device_t &device);
	static void irq1_line_assert(device_t &device);
	static void irq2_line_hold(device_t &device);
	static void irq2_line_assert(device_t &device);
	static void irq3_line_hold(device_t &device);
	static void irq3_line_assert(device_t &device);
	static void irq4_line_hold(device_t &device);
	static void irq4_line_assert(device_t &device);
	static void irq5_line_hold(device_t &device);
	static void irq5_line_assert(device_t &device);
	static void irq6_line_hold(device_t &device);
	static void irq6_line_assert(device_t &device);
	static void irq7_line_hold(device_t &device);
	static void irq7_line_assert(device_t &device);

	// screen flipping
	void flip_screen_set(std::uint32_t on);
	void flip_screen_x_set(std::uint32_t on);
	void flip_screen_y_set(std::uint32_t on);
	std::uint32_t flip_screen() const noexcept { return m_flip_screen_x; }
	std::uint32_t flip_screen_x() const noexcept { return m_flip_screen_x; }
	std::uint32_t flip_screen_y() const noexcept { return m_flip_screen_y; }

protected:
	virtual void driver_init();
	virtual void driver_start();
	virtual void machine_start();
	virtual void sound_start();
	virtual void video_start();
	virtual void driver_reset();
	virtual void machine_reset();
	virtual void sound_reset();
	virtual void video_reset();

	const tiny_rom_entry *device_rom_region() const override;
	void device_add_mconfig(machine_config &config) override;
	ioport_constructor device_input_ports() const override;
	void device_start() override;
	void device_reset_after_children() override;

private:
	void updateflip();

	const game_driver &m_system;
	std::vector<std::string> m_searchpath;
	driver_callback_delegate m_callbacks[CB_COUNT];
	std::uint8_t m_flip_screen_x;
	std::uint8_t m_flip_screen_y;
};

#endif // KIRO_EMU_MACHINE_DRIVER_DEVICE_H
