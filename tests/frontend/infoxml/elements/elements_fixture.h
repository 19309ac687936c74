// Test-only systems and device types for the element writers: a system
// whose tree, ROM set and ports each test gives, and small devices (a
// processor, a sound chip, a port holder, a media device, a slot and a
// card) configured through hooks.
#ifndef KIRO_TESTS_FRONTEND_INFOXML_ELEMENTS_FIXTURE_H
#define KIRO_TESTS_FRONTEND_INFOXML_ELEMENTS_FIXTURE_H

#include "emu/input/ioport.h"
#include "emu/machine/device.h"
#include "emu/machine/execute_interface.h"
#include "emu/machine/machine_config.h"
#include "emu/machine/system_list.h"
#include "emu/media/image_interface.h"
#include "emu/media/romentry.h"
#include "emu/media/slot_interface.h"
#include "emu/sound/sound_interface.h"
#include "frontend/infoxml.h"

#include <functional>
#include <string>
#include <vector>

namespace ixt {

using configure_func = std::function<void (machine_config &, device_t &)>;

class cpu_device : public device_t, public device_execute_interface
{
public:
	cpu_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);
	const tiny_rom_entry *rom = nullptr;

protected:
	const tiny_rom_entry *device_rom_region() const override { return rom; }
	void device_start() override { set_icountptr(m_icount); }
	void execute_run() override { m_icount = 0; }
	int m_icount = 0;
};

class chip_device : public device_t, public device_sound_interface
{
public:
	chip_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

protected:
	void device_start() override {}
};

// ports and ROMs set when configured; its children come from a hook
class board_device : public device_t
{
public:
	board_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);
	board_device(const machine_config &mconfig, device_type type, const char *tag, device_t *owner, std::uint32_t clock);

	ioport_constructor ports = nullptr;
	const tiny_rom_entry *rom = nullptr;

	// what every board adds under itself while it is configured
	static configure_func &children();

protected:
	const tiny_rom_entry *device_rom_region() const override { return rom; }
	ioport_constructor device_input_ports() const override { return ports; }
	void device_add_mconfig(machine_config &config) override;
	void device_start() override {}
};

// a board type whose ROMs are merged from the board type
class child_board_device : public board_device
{
public:
	child_board_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

protected:
	const tiny_rom_entry *device_rom_region() const override;
	void device_add_mconfig(machine_config &) override {}
};

class image_device : public device_t, public device_image_interface
{
public:
	image_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

	bool mandatory = false;
	const char *interface_name = nullptr;
	const char *extensions = "bin";

	iodevice_t image_type() const noexcept override { return IO_CARTSLOT; }
	bool is_readable() const noexcept override { return true; }
	bool is_writeable() const noexcept override { return false; }
	bool is_creatable() const noexcept override { return false; }
	bool must_be_loaded() const noexcept override { return mandatory; }
	bool is_reset_on_load() const noexcept override { return false; }
	const char *file_extensions() const noexcept override { return extensions; }
	const char *image_interface() const noexcept override { return interface_name; }

protected:
	void device_start() override {}
};

class slot_device : public device_t, public device_slot_interface
{
public:
	slot_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

protected:
	void device_start() override {}
};

} // namespace ixt

extern const emu::detail::device_type_impl<ixt::cpu_device> IXT_CPU;
extern const emu::detail::device_type_impl<ixt::chip_device> IXT_CHIP;
extern const emu::detail::device_type_impl<ixt::board_device> IXT_BOARD;
extern const emu::detail::device_type_impl<ixt::child_board_device> IXT_CHILD_BOARD;
extern const emu::detail::device_type_impl<ixt::image_device> IXT_IMAGE;
extern const emu::detail::device_type_impl<ixt::slot_device> IXT_SLOT;

namespace ixt {

// Copies of the empty system with their own names, parents, ROM sets,
// ports and trees, installed as the system list while it lives.
class system_table
{
public:
	struct entry
	{
		const char *name;
		const char *parent = "0";
		const tiny_rom_entry *rom = nullptr;
		configure_func configure = nullptr;
		ioport_constructor ports = nullptr;
		std::uint32_t flags = 0;
	};

	explicit system_table(std::vector<entry> entries);
	~system_table();

	// the system element of one system, devices collected or not
	std::string element(const char *name, info_xml_creator::device_type_set *types = nullptr) const;

private:
	std::vector<entry> m_entries;
	std::vector<game_driver> m_systems;
	std::vector<const game_driver *> m_sorted;
	const game_driver *const *m_saved;
	std::size_t m_saved_count;
};

// the device element of a type, built under the empty system
std::string device_element(device_type type);

} // namespace ixt

#endif // KIRO_TESTS_FRONTEND_INFOXML_ELEMENTS_FIXTURE_H
