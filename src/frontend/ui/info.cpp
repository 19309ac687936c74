// The machine information: flags and features, the warnings and system
// information texts, and the three menus that show them.
#include "frontend/ui/info.h"

#include "emu/input/ioport.h"
#include "emu/machine/execute_interface.h"
#include "emu/machine/machine.h"
#include "emu/machine/machine_config.h"
#include "emu/media/image_interface.h"
#include "emu/media/romentry.h"
#include "emu/media/romload.h"
#include "emu/media/slot_interface.h"
#include "emu/media/softlist.h"
#include "emu/render/primitive.h"
#include "emu/render/manager.h"
#include "emu/render/target.h"
#include "emu/sound/sound_interface.h"
#include "emu/video/screen.h"
#include "frontend/ui/selector/system_list.h"
#include "frontend/ui_options.h"
#include "util/files/core_file.h"
#include "util/corestr.h"
#include "util/language.h"
#include "util/text/strformat.h"

#include <cstring>
#include <functional>
#include <limits>
#include <set>
#include <vector>

namespace ui {

namespace {

using feature = emu::detail::device_feature;

// not working, no cocktail, needs artwork, mechanical
constexpr std::uint32_t FLAGS_WARNING = 0x4540U;
// These bits count as severe wherever they are tested: they turn both colours red, open the search
// for working clones and keep a relative out of that list.
constexpr std::uint32_t FLAGS_SEVERE = machine_flags::NOT_WORKING | machine_flags::MECHANICAL;
// those and no sound, never completed
constexpr std::uint32_t FLAGS_PROBLEMS = 0xe540U;
// These features are severe only when wholly unemulated. Of the imperfect ones,
// has_severe_warnings counts protection alone, so imperfect sound gives orange and missing sound
// gives red.
constexpr std::uint32_t FEATURES_SEVERE_UNEMULATED = feature::PROTECTION | feature::GRAPHICS | feature::SOUND;

// The order of this table is the order in which get_device_warnings names the features. A feature
// bit without an entry would leave a title with no name after it.
struct feature_name { feature::type bit; const char *name; };
const feature_name FEATURE_NAMES[] = {
	{ feature::PROTECTION, "protection" },
	{ feature::TIMING, "timing" },
	{ feature::GRAPHICS, "graphics" },
	{ feature::PALETTE, "color palette" },
	{ feature::SOUND, "sound" },
	{ feature::CAPTURE, "capture hardware" },
	{ feature::CAMERA, "camera" },
	{ feature::MICROPHONE, "microphone" },
	{ feature::CONTROLS, "controls" },
	{ feature::KEYBOARD, "keyboard" },
	{ feature::MOUSE, "mouse" },
	{ feature::MEDIA, "media" },
	{ feature::DISK, "disk" },
	{ feature::PRINTER, "printer" },
	{ feature::TAPE, "magnetic tape" },
	{ feature::PUNCH, "punch tape" },
	{ feature::DRUM, "magnetic drum" },
	{ feature::ROM, "solid state storage" },
	{ feature::COMMS, "communications" },
	{ feature::LAN, "LAN" },
	{ feature::WAN, "WAN" },
};

// Walks the ROM entries up to the end marker, so the array must have one. A null pointer, for a
// device without ROMs, gives false.
bool has_bios_choice(const tiny_rom_entry *rom)
{
	for (; rom && (rom->flags & ROMENTRY_TYPEMASK) != ROMENTRYTYPE_END; ++rom)
		if ((rom->flags & ROMENTRY_TYPEMASK) == ROMENTRYTYPE_SYSTEM_BIOS)
			return true;
	return false;
}

// Looks at the features of the driver's own type, not at those of the devices in its
// configuration, so it can be asked of a driver whose machine was never built.
bool protection_problem(const game_driver &driver)
{
	return ((driver.type.unemulated_features() | driver.type.imperfect_features()) & feature::PROTECTION) != 0;
}

// digits with a point some places from the end, trailing zeros dropped
std::string decimal_text(std::uint64_t value, int places)
{
	std::string text = std::to_string(value);
	if (!places)
		return text;
	// A value with too few digits is padded until one digit stands before the point: 5 with 3
	// places becomes "0005", then "0.005".
	if (int(text.size()) <= places)
		text.insert(0, std::size_t(places + 1 - int(text.size())), '0');
	text.insert(text.size() - std::size_t(places), 1, '.');
	// The point stops this loop, so zeros of the whole part survive: 1000000 with 6 places goes
	// from "1.000000" to "1." and then to "1".
	while (text.back() == '0')
		text.pop_back();
	if (text.back() == '.')
		text.pop_back();
	return text;
}

} // anonymous namespace

// The rate is counted in whole millionths of a hertz, with 0.5 added so that the cast rounds to
// the nearest. A period of 16666666666666667 attoseconds gives 60000000 and so "60". A period of 0
// or less skips the division and ends as "?".
std::string refresh_rate_text(attoseconds_t period)
{
	const double millionths = period > 0 ? (1e18 / double(period)) * 1'000'000.0 + 0.5 : 0.0;
	// The range is tested while the value is still a double, because converting one that does not
	// fit the integer is undefined. Rates from about 4294.97 Hz up become 0 here and "?" below.
	const std::uint32_t rate = (millionths < double(std::numeric_limits<std::uint32_t>::max())) ? std::uint32_t(millionths) : 0U;
	return (rate <= 999'999U) ? std::string("?") : decimal_text(rate, 6);
}

std::pair<std::string, const char *> clock_digits(std::uint32_t clock)
{
	// The number of decimal places also picks the unit, since d / 3 indexes the table. 30209800
	// gives 6 places and "MHz", so "30.2098"; 999999 gives 3 places and stays at "999.999" kHz.
	const int d = (clock > 999'999'999U) ? 9 : (clock > 999'999U) ? 6 : (clock >= 1000U) ? 3 : 0;
	static const char *const units[] = { "Hz", "kHz", "MHz", "GHz" };
	return { decimal_text(clock, d), units[d / 3] };
}

std::string system_description(const game_driver &driver)
{
	// a list that was never asked to build would keep the caller waiting
	system_list &list = system_list::instance();
	// The driver's index also serves as the index into the records, so records() has to be in
	// driver order. A negative index means the driver is not in the list.
	const int index = driver_list::find(driver);
	if (list.started() && index >= 0)
	{
		// This blocks until the names are ready; the records must not be read before that.
		list.wait_available(system_list::READY_NAMES);
		if (std::size_t(index) < list.records().size())
			return list.records()[std::size_t(index)].title;
	}
	// The type's own full name stands in when the list was not started, does not know the driver
	// or has no record for it.
	return driver.type.fullname();
}

// ---- static information ----

machine_static_info::machine_static_info(const ui_options &options, const machine_config &config) :
	machine_static_info(options, config, nullptr, nullptr)
{
}

machine_static_info::machine_static_info(const ui_options &options, const machine_config &config, const ioport_list &ports) :
	machine_static_info(options, config, &ports, nullptr)
{
}

// The other constructors all end here. Without ports, the inputs are collected from the
// configuration's devices; without a machine, artwork on the render targets is not considered. The
// driver's flags and features are only the starting point: the device walk adds features and can
// clear flags. The options are kept by reference and must outlive the object.
machine_static_info::machine_static_info(const ui_options &options, const machine_config &config, const ioport_list *ports, const running_machine *machine) :
	m_options(options),
	m_flags(config.gamedrv().flags),
	m_unemulated_features(config.gamedrv().type.unemulated_features()),
	m_imperfect_features(config.gamedrv().type.imperfect_features())
{
	ioport_list local_ports;
	std::string sink;
	std::uint32_t unemulated = m_unemulated_features, imperfect = m_imperfect_features;
	for (device_t &device : device_enumerator(config.root_device()))
	{
		// A single device with a sound interface is enough to take back the driver's claim of
		// having no sound hardware.
		device_sound_interface *sound = nullptr;
		if (device.interface(sound))
			m_flags &= ~std::uint32_t(machine_flags::NO_SOUND_HW);
		unemulated |= device.type().unemulated_features();
		imperfect |= device.type().imperfect_features();

		// Only the system itself and cards currently selected in a slot count for the BIOS choice;
		// a BIOS entry in another fixed device is passed over. Once one is found, the ROM entries
		// of the remaining devices are not searched.
		if (!m_has_bioses)
		{
			device_slot_interface *slot = nullptr;
			const bool selected_card = device.owner() && device.owner()->interface(slot) && slot->get_card_device() == &device;
			if (!device.owner() || selected_card)
				m_has_bioses = has_bios_choice(device.rom_region());
		}

		if (!ports)
			local_ports.append(device, sink);
	}

	// One visible target showing external artwork meets the requirement, so the flag is dropped
	// for every later warning and colour.
	if (machine && machine->has_render())
		for (const auto &target : machine->render().targets())
			if (!target->hidden() && target->external_artwork())
			{
				m_flags &= ~std::uint32_t(machine_flags::REQUIRES_ARTWORK);
				break;
			}

	m_unemulated_features = feature_type(unemulated);
	// A feature that one device lacks and another handles imperfectly is reported as unemulated
	// only, so no feature appears in both sets.
	m_imperfect_features = feature_type(imperfect & ~unemulated);

	// Results are gathered with |=, so a single matching field anywhere sets its property for the
	// whole system.
	for (const auto &port : ports ? *ports : local_ports)
		for (const ioport_field &field : port.second->fields())
		{
			const std::uint32_t type = field.type();
			m_has_dips |= type == IPT_DIPSWITCH;
			m_has_configs |= type == IPT_CONFIG;
			m_has_test_switch |= type == IPT_SERVICE;
			m_has_keyboard |= type == IPT_KEYBOARD;
			m_has_analog |= type >= IPT_ANALOG_FIRST && type <= IPT_ANALOG_LAST;
		}
}

// A missing sound system or an uncompleted machine does not count here, although
// get_general_warnings includes both through FLAGS_PROBLEMS.
bool machine_static_info::has_warnings() const noexcept
{
	return m_unemulated_features || (m_flags & FLAGS_WARNING) || m_imperfect_features;
}

bool machine_static_info::has_severe_warnings() const noexcept
{
	return (m_flags & FLAGS_SEVERE) || (m_unemulated_features & FEATURES_SEVERE_UNEMULATED) || (m_imperfect_features & feature::PROTECTION);
}

// Required artwork has no effect on this colour: a system with that flag alone is green here but
// orange in warnings_color.
rgb_t machine_static_info::status_color() const noexcept
{
	if (has_severe_warnings())
		return RED;
	if (m_unemulated_features || (m_flags & machine_flags::NO_COCKTAIL) || m_imperfect_features)
		return ORANGE;
	return GREEN;
}

rgb_t machine_static_info::warnings_color() const
{
	if (has_severe_warnings())
		return RED;
	if (m_unemulated_features || (m_flags & (machine_flags::NO_COCKTAIL | machine_flags::REQUIRES_ARTWORK)) || m_imperfect_features)
		return ORANGE;
	// With nothing to warn of, the text keeps the user's own menu background instead of turning
	// green.
	return m_options.rgb_value("ui_bg_color");
}

// ---- the running machine ----

machine_info::machine_info(running_machine &machine) :
	machine_info(machine, dynamic_cast<vorn_ui_manager &>(machine.ui()).options())
{
}

// Passes the machine's existing ports, so none are collected again, and the machine itself, so
// loaded artwork counts. Flags and features are computed once, here; artwork changed later needs a
// new object. The machine is held by reference and must outlive it.
machine_info::machine_info(running_machine &machine, const ui_options &options) :
	machine_static_info(options, machine.config(), &machine.ioport().ports(), &machine),
	m_machine(machine)
{
}

// Appends to whatever buf already holds. The heading about known problems ends with an empty line,
// and callers put the details after it; get_system_warnings supplies them.
void machine_info::get_general_warnings(std::string &buf, running_machine &machine, std::uint32_t flags, feature_type unemulated, feature_type imperfect)
{
	const rom_load_manager &rom = machine.rom_load();
	if (rom.warnings() > 0)
		buf += util::lang_translate("One or more ROMs/CHDs for this machine are incorrect. The machine may not run correctly.\n");
	if (!rom.software_load_warnings_message().empty())
		buf += rom.software_load_warnings_message();
	if (rom.knownbad() > 0 || (flags & FLAGS_PROBLEMS) || unemulated || imperfect)
	{
		// Keeps an empty line between the load warnings and the heading, but none at the top of an
		// empty text.
		if (!buf.empty())
			buf += "\n";
		buf += util::lang_translate("There are known problems with this machine\n\n");
		if (rom.knownbad() > 0)
			buf += util::lang_translate("One or more ROMs/CHDs for this machine have not been correctly dumped.\n");
	}
}

void machine_info::get_device_warnings(std::string &buf, feature_type unemulated, feature_type imperfect)
{
	// Writes one line for each non-empty set. Graphics and sound together, for example, give the
	// title followed by "graphics, sound". The separator is part of the translated format, so a
	// language can use its own.
	auto list = [&buf] (const char *title, feature_type features) {
		if (!features)
			return;
		buf += util::lang_translate(title);
		bool first = true;
		for (const feature_name &f : FEATURE_NAMES)
			if (features & f.bit)
			{
				buf += util::string_format(first ? util::lang_translate("%s") : util::lang_translate(", %s"), util::lang_translate("emulation-feature", f.name));
				first = false;
			}
		buf += "\n";
	};
	list("Completely unemulated features: ", unemulated);
	list("Imperfectly emulated features: ", imperfect);
}

// The features come first, then a line for each flag that is set, in table order, and last the
// working clones. Several flags can each add their line.
void machine_info::get_system_warnings(std::string &buf, running_machine &machine, std::uint32_t flags, feature_type unemulated, feature_type imperfect)
{
	get_device_warnings(buf, unemulated, imperfect);

	static const std::pair<std::uint32_t, const char *> lines[] = {
		{ machine_flags::NO_COCKTAIL, "Screen flipping in cocktail mode is not supported.\n" },
		{ machine_flags::REQUIRES_ARTWORK, "This machine requires external artwork files.\n" },
		{ machine_flags::IS_INCOMPLETE, "This machine was never completed. It may exhibit strange behavior or missing elements that are not bugs in the emulation.\n" },
		{ machine_flags::NO_SOUND_HW, "This machine has no sound hardware, VORN will produce no sounds, this is expected behaviour.\n" },
		{ machine_flags::NOT_WORKING, "\nTHIS MACHINE DOESN'T WORK. The emulation for this machine is not yet complete. There is nothing you can do to fix this problem except wait for the developers to improve the emulation.\n" },
		{ machine_flags::MECHANICAL, "\nElements of this machine cannot be emulated as they require physical interaction or consist of mechanical devices. It is not possible to fully experience this machine.\n" },
	};
	for (const auto &line : lines)
		if (flags & line.first)
			buf += util::lang_translate(line.second);

	get_working_clones(buf, machine.system(), flags);
}

// Offers alternatives only for a system with a severe flag or a protection problem. A family is a
// parent and its direct clones, and a member is listed when it has neither kind of trouble itself.
void machine_info::get_working_clones(std::string &buf, const game_driver &system, std::uint32_t flags)
{
	if (!(flags & FLAGS_SEVERE) && !protection_problem(system))
		return;

	const game_driver *maindrv = &system;
	const int parent = driver_list::clone(system);
	// A BIOS root is not taken as the head of the family, as all systems sharing that BIOS would
	// then be listed as clones of each other. The system itself is the head in that case.
	if (parent >= 0 && !(driver_list::driver(std::size_t(parent)).flags & machine_flags::IS_BIOS_ROOT))
		maindrv = &driver_list::driver(std::size_t(parent));

	bool foundworking = false;
	for (std::size_t i = 0; i < driver_list::total(); ++i)
	{
		const game_driver &drv = driver_list::driver(i);
		const int drvparent = driver_list::clone(drv);
		// Drivers are compared by address, which relies on driver_list handing out references to
		// the same objects. With A as parent of B and C, a query for B finds A, B and C related.
		const bool related = &drv == maindrv || (drvparent >= 0 && &driver_list::driver(std::size_t(drvparent)) == maindrv);
		if (!related || (drv.flags & FLAGS_SEVERE) || protection_problem(drv))
			continue;
		// The first name brings the introduction and later ones only a comma, so nothing is
		// written when no relative works. Both choices are made std::string to give the
		// conditional one type.
		buf += util::string_format(foundworking ? std::string(", %s") : std::string(util::lang_translate("\n\nThere are working clones of this machine: %s")), drv.name);
		foundworking = true;
	}
	if (foundworking)
		buf += "\n";
}

// Uses the features merged over all devices, so the text does not tell which device has a problem;
// menu_warn_info splits them by device type.
std::string machine_info::warnings_string() const
{
	std::string buf;
	get_general_warnings(buf, m_machine, machine_flags(), unemulated_features(), imperfect_features());
	get_system_warnings(buf, m_machine, machine_flags(), unemulated_features(), imperfect_features());
	return buf;
}

std::string machine_info::get_screen_desc(screen_device &screen) const
{
	if (screen_device_enumerator(m_machine.root_device()).count() > 1)
		return util::string_format(util::lang_translate("Screen '%1$s'"), screen.tag());
	return util::lang_translate("Screen");
}

std::string machine_info::game_info_string() const
{
	const game_driver &system = m_machine.system();
	// The year, manufacturer and source may be null in a driver and are replaced by empty strings
	// before formatting.
	std::string buf = util::string_format(util::lang_translate("%1$s\n%2$s %3$s\nDriver: %4$s\n\nCPU:\n"),
			system_description(system), system.year ? system.year : "", system.manufacturer ? system.manufacturer : "",
			std::string(util::core_filename_extract_base(system.type.source() ? system.type.source() : "", false)));

	// identical chips share one line with their count
	auto list_devices = [&buf] (auto &&devices, auto &&same) {
		std::set<std::string> seen;
		for (device_t *dev : devices)
		{
			// Tags in seen belong to devices already printed or counted in an earlier line, so
			// each device contributes to one line only.
			if (!seen.insert(dev->tag()).second)
				continue;
			int count = 1;
			// The insertion comes last in the condition: it marks a device as done only after it
			// has matched, so a different chip still gets its own line. Three equal chips at
			// 4000000 Hz give a count of 3 and "4 MHz".
			for (device_t *other : devices)
				if (other != dev && same(*dev, *other) && seen.insert(other->tag()).second)
					++count;
			const std::uint32_t clock = dev->clock();
			const auto digits = clock_digits(clock);
			// A clock of 0 leaves out the number and unit. The formats for a single device start
			// at %2$s because the count still takes the first argument.
			if (count > 1)
				buf += clock
						? util::string_format("%1$d\u00d7%2$s %3$s\u00a0%4$s\n", count, dev->name(), digits.first, util::lang_translate(digits.second))
						: util::string_format("%1$d\u00d7%2$s\n", count, dev->name());
			else
				buf += clock
						? util::string_format("%2$s %3$s\u00a0%4$s\n", count, dev->name(), digits.first, util::lang_translate(digits.second))
						: util::string_format("%2$s\n", count, dev->name());
		}
	};

	std::vector<device_t *> cpus, sounds;
	// The two tests are independent, so a device that both executes code and makes sound is listed
	// under both headings.
	for (device_t &dev : device_enumerator(m_machine.root_device()))
	{
		device_sound_interface *sound = nullptr;
		if (dev.has_execute_interface())
			cpus.push_back(&dev);
		if (dev.interface(sound) && sound->issound())
			sounds.push_back(&dev);
	}
	list_devices(cpus, [] (device_t &a, device_t &b) {
		return a.type() == b.type() && !std::strcmp(a.name(), b.name()) && a.clock() == b.clock();
	});
	if (!sounds.empty())
	{
		buf += util::lang_translate("\nSound:\n");
		// Names are not compared here, unlike for the CPUs: sound chips of one type and clock
		// share a line under the name of the first.
		list_devices(sounds, [] (device_t &a, device_t &b) { return a.type() == b.type() && a.clock() == b.clock(); });
	}

	buf += util::lang_translate("\nVideo:\n");
	screen_device_enumerator screens(m_machine.root_device());
	if (!screens.count())
	{
		buf += util::lang_translate("None\n");
	}
	else
	{
		const bool several = screens.count() > 1;
		for (screen_device &screen : screens)
		{
			std::string detail;
			if (screen.screen_type() == SCREEN_TYPE_VECTOR)
			{
				detail = util::lang_translate("Vector");
			}
			else
			{
				const std::string rate_text = refresh_rate_text(screen.frame_attoseconds());
				// The bounds are inclusive, hence the added 1: columns 0 to 319 make a width of
				// 320.
				const rectangle &visarea = screen.visible_area();
				detail = util::string_format("%d \u00d7 %d (%s) %s\u00a0Hz",
						visarea.max_x - visarea.min_x + 1, visarea.max_y - visarea.min_y + 1,
						(screen.orientation() & ORIENTATION_SWAP_XY) ? "V" : "H", rate_text);
			}
			// With one screen the format skips its first argument, so the line holds the detail
			// without a "Screen" label.
			buf += util::string_format(several ? util::lang_translate("%1$s: %2$s\n") : util::lang_translate("%2$s\n"), get_screen_desc(screen), detail);
		}
	}
	return buf;
}

// ---- the menus ----

namespace {

void layout_text(vorn_ui_manager &mui, render_container &container, std::optional<text_layout> &layout, float &width, int &lines,
		const std::function<std::string ()> &text)
{
	// Building the text can mean walking all devices, so text is called only for the first layout
	// or a new width. When the layout is kept, lines is not written and the caller's value has to
	// stay valid.
	if (!layout || layout->width() != width)
	{
		layout.emplace(mui.create_layout(container, width, text_layout::JUSTIFY_LEFT, text_layout::WRAP_WORD));
		layout->add_text(text(), layout->justify(), text_layout::char_style{ mui.colors().text_color(), rgb_t(0U), 1.0f });
		lines = int(layout->lines());
	}
	// On entry width is the room available, on return what the laid out text takes up, so the
	// comparison above has to come first.
	width = layout->actual_width();
}

} // anonymous namespace

menu_game_info::menu_game_info(vorn_ui_manager &mui, render_container &container) : menu_textbox(mui, container)
{
	set_process_flags(PROCESS_REPORT_NAV);
}

menu_game_info::~menu_game_info() = default;

void menu_game_info::populate_text(std::optional<text_layout> &layout, float &width, int &lines)
{
	// The machine_info is made inside the callback, so its device walk is skipped while the layout
	// can be reused.
	layout_text(ui(), container(), layout, width, lines, [this] { return machine_info(machine(), ui().options()).game_info_string(); });
}

void menu_game_info::populate(float &customtop, float &custombottom)
{
	(void)customtop;
	(void)custombottom;
}

void menu_game_info::handle(const event *ev)
{
	// The event may be null, when there is no key to pass on.
	if (ev)
		handle_key(ev->key);
}

menu_warn_info::menu_warn_info(vorn_ui_manager &mui, render_container &container) : menu_textbox(mui, container)
{
	set_process_flags(PROCESS_REPORT_NAV);
}

menu_warn_info::~menu_warn_info() = default;

void menu_warn_info::populate_text(std::optional<text_layout> &layout, float &width, int &lines)
{
	layout_text(ui(), container(), layout, width, lines, [this] {
		running_machine &m = machine();
		const machine_info info(m, ui().options());
		std::string buf;
		machine_info::get_general_warnings(buf, m, info.machine_flags(), info.unemulated_features(), info.imperfect_features());

		// The general text ends with an empty line unless the bad dump line follows the heading.
		// That line ends with a single newline, so the first block after it needs one more; first
		// therefore starts as false after a bad dump.
		const bool baddump = m.rom_load().knownbad() > 0;
		bool first = !baddump;
		std::set<const emu::detail::device_type_impl_base *> seen;
		const auto &root = m.root_device().type();
		// The root gets its own block, as the system flags are printed only here. They can call
		// for it even when the root's type has no feature problems.
		if ((info.machine_flags() & FLAGS_PROBLEMS) || root.unemulated_features() || root.imperfect_features())
		{
			seen.insert(&root);
			if (baddump)
				buf += "\n";
			buf += util::string_format(util::lang_translate("%1$s:\n"), root.fullname());
			machine_info::get_system_warnings(buf, m, info.machine_flags(), root.unemulated_features(), root.imperfect_features());
			first = false;
		}
		for (device_t &dev : device_enumerator(m.root_device()))
		{
			const auto &type = dev.type();
			// The features are tested before the type is marked as seen. A type used by several
			// devices is described once, and the root's type is not repeated if it was written
			// above.
			if (!(type.unemulated_features() || type.imperfect_features()) || !seen.insert(&type).second)
				continue;
			if (!first)
				buf += "\n";
			buf += util::string_format(util::lang_translate("%1$s:\n"), type.fullname());
			machine_info::get_device_warnings(buf, type.unemulated_features(), type.imperfect_features());
			first = false;
		}
		return buf;
	});
}

void menu_warn_info::populate(float &customtop, float &custombottom)
{
	(void)customtop;
	(void)custombottom;
}

void menu_warn_info::handle(const event *ev)
{
	if (ev)
		handle_key(ev->key);
}

menu_image_info::menu_image_info(vorn_ui_manager &mui, render_container &container) : menu(mui, container)
{
}

menu_image_info::~menu_image_info() = default;

void menu_image_info::menu_activated()
{
	// Media may have been changed while another menu was in front, so the rows are built anew and
	// the selection stays where it was.
	reset(RESET_KEEP_POSITION);
}

void menu_image_info::populate(float &customtop, float &custombottom)
{
	(void)customtop;
	(void)custombottom;
	item_append(system_description(machine().system()), ITEM_DISABLED, nullptr);
	item_append(std::string(), ITEM_DISABLED, nullptr);

	for (device_image_interface &image : image_interface_enumerator(machine().root_device()))
	{
		if (image.exists())
		{
			item_append(image.instance_name(), image.basename() ? image.basename() : "", 0, nullptr);
			// An image that was not loaded from a software list has no entry and shows just its
			// file name. Full support adds no row; only partial or missing support is mentioned.
			if (const software_info *sw = image.software_entry())
			{
				item_append(sw->longname(), ITEM_DISABLED, nullptr);
				item_append(util::string_format("%1$s, %2$s", sw->publisher(), sw->year()), ITEM_DISABLED, nullptr);
				if (sw->supported() == software_support_level::partial)
					item_append(util::lang_translate("Partially supported"), ITEM_DISABLED, nullptr);
				else if (sw->supported() == software_support_level::none)
					item_append(util::lang_translate("Not supported"), ITEM_DISABLED, nullptr);
			}
		}
		else
		{
			item_append(image.instance_name(), util::lang_translate("[empty]"), 0, nullptr);
		}
		item_append(std::string(), ITEM_DISABLED, nullptr);
	}
}

void menu_image_info::handle(const event *ev)
{
	(void)ev;
}

} // namespace ui
