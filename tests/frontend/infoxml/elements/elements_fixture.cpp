/*
 * Builds small test devices and swaps a test's own systems into the global driver list, so that
 * the XML writers can run on them. A system_table copies the empty system once per entry and gives
 * each copy the same machine creator, configure_system, which finds the entry again by name
 * through s_entries. element() configures one system and writes it, and the destructor puts the
 * previous list back. The list and s_entries are global, so the newest table is the one in force
 * and nested tables must end in reverse order.
 */
#include "elements_fixture.h"

#include "emu/machine/emuopts.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>

extern const game_driver driver____empty;

DEFINE_DEVICE_TYPE(IXT_CPU, ixt::cpu_device, "ixt_cpu", "Test & <CPU> \"q\" 'a'")
DEFINE_DEVICE_TYPE(IXT_CHIP, ixt::chip_device, "ixt_chip", "Test Sound Chip")
DEFINE_DEVICE_TYPE(IXT_BOARD, ixt::board_device, "ixt_board", "Test Board")
DEFINE_DEVICE_TYPE_PARENT_ROM(IXT_CHILD_BOARD, ixt::child_board_device, IXT_BOARD, "ixt_child", "Test Child Board")
DEFINE_DEVICE_TYPE(IXT_IMAGE, ixt::image_device, "ixt_image", "Test Media")
DEFINE_DEVICE_TYPE(IXT_SLOT, ixt::slot_device, "ixt_slot", "Test Slot")

namespace ixt {

namespace {

const system_table *s_current = nullptr;
std::vector<system_table::entry> *s_entries = nullptr;

void configure_system(machine_config &config, device_t &root)
{
	if (!s_entries)
		return;
	// One plain function serves every system, so the entry is found by the name of the system
	// being configured. A parent's configure function isn't run for its clone.
	for (const system_table::entry &e : *s_entries)
		if (!std::strcmp(e.name, config.gamedrv().name) && e.configure)
			e.configure(config, root);
}

const tiny_rom_entry s_board_rom[] = {
	{ "board", nullptr, 0, 0x100, ROMENTRYTYPE_REGION },
	{ "board.bin", { "R12345678" }, 0, 0x100, ROMENTRYTYPE_ROM },
	{ nullptr, nullptr, 0, 0, ROMENTRYTYPE_END }
};

const tiny_rom_entry s_child_rom[] = {
	{ "board", nullptr, 0, 0x100, ROMENTRYTYPE_REGION },
	{ "child.bin", { "R12345678" }, 0, 0x100, ROMENTRYTYPE_ROM },
	{ "own.bin", { "R0badf00d" }, 0x100, 0x100, ROMENTRYTYPE_ROM },
	{ nullptr, nullptr, 0, 0, ROMENTRYTYPE_END }
};

} // anonymous namespace

cpu_device::cpu_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	device_t(mconfig, IXT_CPU, tag, owner, clock),
	device_execute_interface(mconfig, *this)
{
}

chip_device::chip_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	device_t(mconfig, IXT_CHIP, tag, owner, clock),
	device_sound_interface(mconfig, *this)
{
}

board_device::board_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	board_device(mconfig, IXT_BOARD, tag, owner, clock)
{
}

board_device::board_device(const machine_config &mconfig, device_type type, const char *tag, device_t *owner, std::uint32_t clock) :
	device_t(mconfig, type, tag, owner, clock)
{
}

// One hook for all boards in the process, empty until a test assigns it through the reference.
configure_func &board_device::children()
{
	static configure_func hook;
	return hook;
}

void board_device::device_add_mconfig(machine_config &config)
{
	// A ROM set given earlier is kept. The default goes in before the hook runs, so the hook can
	// still replace it.
	if (rom == nullptr)
		rom = s_board_rom;
	if (children())
		children()(config, *this);
}

child_board_device::child_board_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	board_device(mconfig, IXT_CHILD_BOARD, tag, owner, clock)
{
}

const tiny_rom_entry *child_board_device::device_rom_region() const
{
	// Doesn't use the rom member, which this class's empty device_add_mconfig leaves without a
	// default.
	return s_child_rom;
}

image_device::image_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	device_t(mconfig, IXT_IMAGE, tag, owner, clock),
	device_image_interface(mconfig, *this)
{
}

slot_device::slot_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	device_t(mconfig, IXT_SLOT, tag, owner, clock),
	device_slot_interface(static_cast<device_t &>(*this))
{
}

system_table::system_table(std::vector<entry> entries) :
	m_entries(std::move(entries))
{
	for (const entry &e : m_entries)
	{
		game_driver copy = driver____empty;
		std::snprintf(copy.name, sizeof(copy.name), "%s", e.name);
		copy.parent = e.parent;
		copy.rom = e.rom ? e.rom : driver____empty.rom;
		copy.ipt = e.ports;
		copy.flags = e.flags;
		copy.machine_creator = &configure_system;
		m_systems.push_back(copy);
	}
	// Pointers are taken in a second loop because push_back can move the vector's elements while
	// it grows.
	for (const game_driver &system : m_systems)
		m_sorted.push_back(&system);
	std::sort(m_sorted.begin(), m_sorted.end(), [] (const game_driver *a, const game_driver *b) { return std::strcmp(a->name, b->name) < 0; });
	m_saved = driver_list::s_drivers_sorted;
	m_saved_count = driver_list::s_driver_count;
	driver_list::set_table(m_sorted.data(), m_sorted.size());
	s_current = this;
	s_entries = &m_entries;
}

system_table::~system_table()
{
	driver_list::set_table(m_saved, m_saved_count);
	s_current = nullptr;
	s_entries = nullptr;
}

std::string system_table::element(const char *name, info_xml_creator::device_type_set *types) const
{
	// The index is used unchecked, so name must be in the installed list.
	const game_driver &system = driver_list::driver(std::size_t(driver_list::find(name)));
	emu_options options;
	machine_config config(system, options);
	std::ostringstream out;
	infoxml::output_system(out, system, config, types);
	return out.str();
}

std::string device_element(device_type type)
{
	emu_options options;
	// The empty system is used directly, so no system_table is needed.
	machine_config config(driver____empty, options);
	std::ostringstream out;
	infoxml::output_device(out, config, type);
	return out.str();
}

} // namespace ixt
