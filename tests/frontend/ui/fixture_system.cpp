#include "fixture_system.h"

#include "emu/machine/bookkeeping.h"
#include "util/files/fake_osd_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <fstream>
#include <memory>
#include <stdexcept>

INPUT_PORTS_START( menu_system )
	PORT_START("DSW")
	PORT_DIPNAME(0x01, 0x01, "Lives") PORT_DIPLOCATION("SW1:2")
	PORT_DIPSETTING(0x01, "3")
	PORT_DIPSETTING(0x00, "5")
	PORT_DIPNAME(0x0c, 0x00, "Difficulty") PORT_DIPLOCATION("SW1:3,1")
	PORT_DIPSETTING(0x00, "Easy")
	PORT_DIPSETTING(0x04, "Normal")
	PORT_DIPSETTING(0x08, "Hard")
	PORT_DIPNAME(0x10, 0x00, "Demo Sounds") PORT_DIPLOCATION("SW1:!6")
	PORT_DIPSETTING(0x00, "Off")
	PORT_DIPSETTING(0x10, "On")
	PORT_DIPNAME(0x60, 0x00, "Bonus") PORT_DIPLOCATION("SW2:1,2") PORT_CONDITION("DSW", 0x01, EQUALS, 0x01)
	PORT_DIPSETTING(0x00, "None")
	PORT_DIPSETTING(0x20, "10000")
	PORT_DIPSETTING(0x40, "20000")

	PORT_START("CONF")
	PORT_CONFNAME(0x03, 0x01, "Region")
	PORT_CONFSETTING(0x00, "Japan")
	PORT_CONFSETTING(0x01, "USA")
	PORT_CONFSETTING(0x02, "Europe")
	PORT_CONFNAME(0x04, 0x00, "Cabinet")

	PORT_START("PADDLE")
	PORT_BIT(0xff, 0x80, IPT_PADDLE) PORT_NAME("Paddle") PORT_MINMAX(0x00, 0xff) PORT_SENSITIVITY(100) PORT_KEYDELTA(10) PORT_CENTERDELTA(10)

	PORT_START("DIAL")
	PORT_BIT(0x7f00, 0x4000, IPT_POSITIONAL) PORT_NAME("Dial") PORT_MINMAX(0x00, 0x7f) PORT_SENSITIVITY(50) PORT_KEYDELTA(5) PORT_WRAPS

	PORT_START("GUN")
	PORT_BIT(0xff, 0x80, IPT_LIGHTGUN_X) PORT_NAME("Gun X") PORT_MINMAX(0x00, 0xff) PORT_SENSITIVITY(70) PORT_KEYDELTA(20)

	PORT_START("MOUSE")
	PORT_BIT(0xff, 0x00, IPT_MOUSE_X) PORT_NAME("Mouse X") PORT_SENSITIVITY(30) PORT_KEYDELTA(30)

	PORT_START("KEYS")
	PORT_BIT(0x01, 0x00, IPT_KEYBOARD) PORT_NAME("Key A") PORT_CODE(keycode(ITEM_ID_A)) PORT_CHAR('a')
	PORT_BIT(0x02, 0x00, IPT_KEYBOARD) PORT_NAME("Key B") PORT_CODE(keycode(ITEM_ID_B))
	PORT_BIT(0x04, 0x00, IPT_START1)
INPUT_PORTS_END

INPUT_PORTS_START( menu_second )
	PORT_START("KEYS2")
	PORT_BIT(0x01, 0x00, IPT_KEYBOARD) PORT_NAME("Key C") PORT_CODE(keycode(ITEM_ID_C)) PORT_CHAR('c')
INPUT_PORTS_END

INPUT_PORTS_START( keys_only )
	PORT_START("KEYS")
	PORT_BIT(0x01, 0x00, IPT_KEYBOARD) PORT_NAME("Key A") PORT_CODE(keycode(ITEM_ID_A)) PORT_CHAR('a')
INPUT_PORTS_END

namespace systest {

namespace {

std::int32_t read_value(void *, void *item) { return *static_cast<std::int32_t *>(item); }

} // anonymous namespace

system_rig::system_rig(ioport_constructor main, ioport_constructor second, const std::function<void (emu_options &)> &setup,
		menutest::device_setup more_devices) :
	menu(0, setup, "cdimono1", [main, second, more_devices] (machine_config &config) {
		if (main)
			config.device_add("ports", MENU_TEST_PORTS, 0)->ports = main;
		if (second)
			config.device_add("second", MENU_TEST_PORTS, 0)->ports = second;
		if (more_devices)
			more_devices(config);
	})
{
	auto keyboards = menu.rig.machine.osd.note;
	menu.rig.machine.osd.note = [this, keyboards] (const char *what) {
		keyboards(what);
		if (std::string(what) != "osd init")
			return;
		input_manager &input = menu.rig.machine.osd.inited->input();
		input_class &mice = input.device_class(DEVICE_CLASS_MOUSE);
		mice.enable();
		input_device &mouse = mice.add_device("mouse", "", nullptr);
		for (input_item_id id : { ITEM_ID_XAXIS, ITEM_ID_YAXIS, ITEM_ID_BUTTON1, ITEM_ID_BUTTON2 })
			mouse.add_item("mouse item", id, &read_value, &m_values[0][id]);

		input_class &joysticks = input.device_class(DEVICE_CLASS_JOYSTICK);
		joysticks.enable();
		joysticks.set_multi();
		for (int j = 0; j < 2; ++j)
		{
			input_device &joystick = joysticks.add_device(j ? "pad 2" : "pad 1", "", nullptr);
			for (input_item_id id : { ITEM_ID_XAXIS, ITEM_ID_YAXIS, ITEM_ID_ZAXIS })
				joystick.add_item("axis", id, &read_value, &m_values[1 + j][id]);
			for (int b = 0; b < JOYSTICK_BUTTONS; ++b)
			{
				const input_item_id id = input_item_id(b < 32 ? ITEM_ID_BUTTON1 + b : ITEM_ID_ADDSW1 + (b - 32));
				joystick.add_item(util::string_format("Button %d", b + 1), id, &read_value, &m_values[1 + j][id]);
			}
			joystick.add_item("Hat Up", ITEM_ID_HAT1UP, &read_value, &m_values[1 + j][ITEM_ID_HAT1UP]);
		}

		input_class &guns = input.device_class(DEVICE_CLASS_LIGHTGUN);
		guns.enable();
		input_device &gun = guns.add_device("gun", "", nullptr);
		for (input_item_id id : { ITEM_ID_XAXIS, ITEM_ID_YAXIS, ITEM_ID_BUTTON1 })
			gun.add_item("gun item", id, &read_value, &m_values[3][id]);
	};
}

ioport_field &system_rig::field(const char *port, port_value_t mask)
{
	ioport_port *const found = ioport().port(port);
	if (!found)
		throw std::runtime_error(std::string("no port ") + port);
	for (ioport_field &f : found->fields())
		if (f.mask() == mask)
			return f;
	throw std::runtime_error(std::string("no field in ") + port);
}

ioport_field &system_rig::field(std::string_view name)
{
	for (const auto &port : ioport().ports())
		for (ioport_field &f : port.second->fields())
			if (f.name() == name)
				return f;
	throw std::runtime_error("no field " + std::string(name));
}

port_value_t system_rig::value(ioport_field &field)
{
	ioport_field::user_settings settings;
	field.get_user_settings(settings);
	return settings.value;
}

std::filesystem::path system_rig::state_folder() const
{
	const emu_options &o = const_cast<system_rig *>(this)->machine().options();
	return std::filesystem::path(o.value("state_directory")) / "cdimono1";
}

void system_rig::state_file(const std::string &name, std::int64_t seconds)
{
	const std::filesystem::path folder = state_folder();
	std::filesystem::create_directories(folder);
	const std::filesystem::path file = folder / name;
	std::ofstream(file) << "not a state";
	const timespec times[2] = { { time_t(seconds), 0 }, { time_t(seconds), 0 } };
	if (utimensat(AT_FDCWD, file.c_str(), times, 0) != 0)
		throw std::runtime_error("cannot set the time of " + file.string());
}

std::vector<std::string> system_rig::rows()
{
	std::vector<std::string> result;
	if (ui::menu *top = menu.top())
		for (const ui::menu_item &item : top->items())
			result.push_back(item.text + "|" + item.subtext + "|" + std::to_string(item.flags));
	return result;
}

int system_rig::find(std::string_view text)
{
	if (ui::menu *top = menu.top())
		for (std::size_t i = 0; i < top->items().size(); ++i)
			if (top->items()[i].text == text)
				return int(i);
	return -1;
}

void system_rig::select(std::string_view text)
{
	const int index = find(text);
	if (index < 0)
		throw std::runtime_error("no item " + std::string(text));
	menu.top()->set_selected_index(index);
}

} // namespace systest

// ---- devices of the main menu's pages ----

INPUT_PORTS_START( crosshair_guns )
	PORT_START("GUN1")
	PORT_BIT(0xff, 0x80, IPT_LIGHTGUN_X) PORT_NAME("P1 Gun X") PORT_CROSSHAIR(X, 1.0f, 0.0f, 0.0f) PORT_PLAYER(1) PORT_MINMAX(0x00, 0xff) PORT_SENSITIVITY(50) PORT_KEYDELTA(10)
	PORT_BIT(0xff00, 0x8000, IPT_LIGHTGUN_Y) PORT_NAME("P1 Gun Y") PORT_CROSSHAIR(Y, 1.0f, 0.0f, 0.0f) PORT_PLAYER(1) PORT_MINMAX(0x00, 0xff) PORT_SENSITIVITY(50) PORT_KEYDELTA(10)
	PORT_START("GUN2")
	PORT_BIT(0xff, 0x80, IPT_LIGHTGUN_X) PORT_NAME("P2 Gun X") PORT_CROSSHAIR(X, 1.0f, 0.0f, 0.0f) PORT_PLAYER(2) PORT_MINMAX(0x00, 0xff) PORT_SENSITIVITY(50) PORT_KEYDELTA(10)
	PORT_BIT(0xff00, 0x8000, IPT_LIGHTGUN_Y) PORT_NAME("P2 Gun Y") PORT_CROSSHAIR(Y, 1.0f, 0.0f, 0.0f) PORT_PLAYER(2) PORT_MINMAX(0x00, 0xff) PORT_SENSITIVITY(50) PORT_KEYDELTA(10)
INPUT_PORTS_END

DEFINE_DEVICE_TYPE(MENU_TEST_PTY, systest::pty_port, "menu_pty", "Serial Port")
DEFINE_DEVICE_TYPE(MENU_TEST_NET, systest::net_port, "menu_net", "Network Port")

namespace systest {

pty_port::pty_port(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	devtest::test_device(mconfig, MENU_TEST_PTY, tag, owner, clock),
	device_pty_interface(mconfig, *this)
{
	record = false;
}

std::error_condition pty_port::open_master(osd_file::ptr &file, std::string &name)
{
	if (slave.empty())
		return device_pty_interface::open_master(file, name);
	file = std::make_unique<test::fake_osd_file>(std::make_shared<test::fake_file_state>());
	name = slave;
	return std::error_condition();
}

net_port::net_port(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	devtest::test_device(mconfig, MENU_TEST_NET, tag, owner, clock),
	device_network_interface(mconfig, *this, 10.0f)
{
	record = false;
}

void add_page_devices(machine_config &config)
{
	config.device_add("net", MENU_TEST_NET, 0);
	config.device_add("serial", TEST_DEVICE, 0);
	config.device_add("serial:a", MENU_TEST_PTY, 0);
	config.device_add("serial:b", MENU_TEST_PTY, 0);
	config.device_add("console", MENU_TEST_PTY, 0);
	config.device_add("guns", MENU_TEST_PORTS, 0)->ports = INPUT_PORTS_NAME(crosshair_guns);
}

void write_crosshair_pictures(const std::filesystem::path &folder)
{
	// a red pixel
	static const unsigned char pixel[] = {
		0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
		0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1f, 0x15, 0xc4,
		0x89, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0,
		0x1f, 0x00, 0x05, 0x00, 0x01, 0xff, 0x89, 0x99, 0x3d, 0x1d, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45,
		0x4e, 0x44, 0xae, 0x42, 0x60, 0x82 };
	std::filesystem::create_directories(folder);
	for (const char *name : { "b.png", "A.PNG", ".png" })
		std::ofstream(folder / name, std::ios::binary).write(reinterpret_cast<const char *>(pixel), sizeof(pixel));
	std::ofstream(folder / "c.Png", std::ios::binary) << "\x89PNG broken";
}

void count_coins(running_machine &machine, int counter, int times)
{
	for (int i = 0; i < times; ++i)
	{
		machine.bookkeeping().coin_counter_w(counter, 1);
		machine.bookkeeping().coin_counter_w(counter, 0);
	}
}

} // namespace systest
