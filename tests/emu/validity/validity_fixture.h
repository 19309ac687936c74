// Devices, system records and an output capture for the validity checker's
// tests. The systems are built per test into small lists handed to the
// checker; the devices' types register once for the whole program.
#ifndef KIRO_TESTS_EMU_VALIDITY_FIXTURE_H
#define KIRO_TESTS_EMU_VALIDITY_FIXTURE_H

#include "emu/machine/devcb.h"
#include "emu/machine/device.h"
#include "emu/machine/driver_device.h"
#include "emu/machine/emuopts.h"
#include "emu/input/ioport.h"
#include "emu/machine/object_finder.h"
#include "emu/machine/machine_config.h"
#include "emu/media/romentry.h"
#include "emu/media/slot_interface.h"
#include "emu/sound/sound_interface.h"
#include "emu/machine/system_list.h"
#include "emu/validity/validity.h"
#include "host/services/osdcore.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vtest {

using lines = std::vector<std::string>;

// A plain device: ROM rows and messages its own check prints, set by the
// configuration that adds it.
class vt_device : public device_t
{
public:
	vt_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

	const tiny_rom_entry *rom = nullptr;
	ioport_constructor ports = nullptr;
	std::vector<std::pair<osd_output_channel, std::string>> messages;
	std::function<void (validity_checker &, const vt_device &)> hook;

protected:
	vt_device(const machine_config &mconfig, device_type type, const char *tag, device_t *owner, std::uint32_t clock) :
		device_t(mconfig, type, tag, owner, clock)
	{
	}

	const tiny_rom_entry *device_rom_region() const override { return rom; }
	ioport_constructor device_input_ports() const override { return ports; }
	void device_start() override {}
	void device_validity_check(validity_checker &valid) const override;
};

// Sound hardware: a device with the sound interface and no routes.
class vt_sound_device : public vt_device, public device_sound_interface
{
public:
	vt_sound_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);
};

// A device holding a read callback, so its check reaches the callback's.
class vt_callback_device : public vt_device
{
public:
	vt_callback_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);
	devcb_read8 cb{ *this };
};

// A device that requires its port "buttons".
class vt_port_user_device : public vt_device
{
public:
	vt_port_user_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);
	required_ioport buttons{ *this, "buttons" };
};

// A slot; its options are set by the configuration that adds it.
class vt_slot_device : public vt_device, public device_slot_interface
{
public:
	vt_slot_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);
};

// A card holding a fixed slot "sub" whose default card is "subcard"; the
// function set here is given to that option.
class vt_board_device : public vt_device
{
public:
	vt_board_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);
	static inline std::function<void (device_t &)> subcard_config;

protected:
	void device_add_mconfig(machine_config &config) override;
};

// The root of every test system: the record's ROMs and configuration.
class vt_state : public driver_device
{
public:
	vt_state(const machine_config &mconfig, device_type type, const char *tag) : driver_device(mconfig, type, tag) {}
};

// A root type per system name, so that descriptions differ unless a test
// wants them equal.
const emu::detail::device_type_impl_base &root_type(const char *fullname,
		const char *source = "src/vtest/vtsys.cpp",
		device_feature::type unemulated = device_feature::NONE,
		device_feature::type imperfect = device_feature::NONE,
		const emu::detail::device_type_impl_base *parent_rom = nullptr);

// The configuration functions of the systems, by the system's short name.
using configure_func = std::function<void (machine_config &, device_t &)>;

struct system_desc
{
	const char *name;
	const char *parent = "0";
	const char *year = "1991";
	std::uint32_t flags = machine_flags::NO_SOUND_HW;
	const char *compatible = nullptr;
	const tiny_rom_entry *rom = nullptr;
	const emu::detail::device_type_impl_base *type = nullptr;   // a new one named after the system when null
	configure_func configure = nullptr;
	ioport_constructor ipt = nullptr;
};

// Records live as long as the program: the registered types refer to them.
const game_driver &make_system(const system_desc &desc);

// Error-channel output joined into one text (the reports), the rest kept
// as lines with their channels.
class capture : public osd_output
{
public:
	capture() { osd_output::push(this); }
	~capture() override { osd_output::pop(this); }

	void output_callback(osd_output_channel channel, const pack &args) override
	{
		if (channel == OSD_OUTPUT_CHANNEL_ERROR)
			text += util::string_format(args);
		else
			others.emplace_back(channel, util::string_format(args));
	}

	// each message as one line, for checks called outside a run
	lines errors() const { return split(text); }

	std::string text;
	std::vector<std::pair<osd_output_channel, std::string>> others;

private:
	static lines split(const std::string &s);
};

// The indented lines of one block of a report ("Errors", "Warnings",
// "Messages"), each with its newline back.
lines block(const std::string &report, const std::string &header);

// Sum of every "%d errors, %d warnings" line of a text.
std::pair<int, int> report_totals(const std::string &report);

// One checker over the given systems, run on one of them.
struct single_run
{
	explicit single_run(const game_driver &driver, std::vector<const game_driver *> list = {});
	lines errors() const { return block(out.text, "Errors"); }
	lines warnings() const { return block(out.text, "Warnings"); }

	emu_options options;
	capture out;
};

} // namespace vtest

extern const emu::detail::device_type_impl<vtest::vt_device> VT_DEVICE;
extern const emu::detail::device_type_impl<vtest::vt_sound_device> VT_SOUND;
extern const emu::detail::device_type_impl<vtest::vt_callback_device> VT_CALLBACK;
extern const emu::detail::device_type_impl<vtest::vt_port_user_device> VT_PORT_USER;
extern const emu::detail::device_type_impl<vtest::vt_slot_device> VT_SLOT;
extern const emu::detail::device_type_impl<vtest::vt_board_device> VT_BOARD;

#endif // KIRO_TESTS_EMU_VALIDITY_FIXTURE_H
