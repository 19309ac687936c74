/*
 * Builds the text page that tells what a slot option would add to the machine. To find out,
 * device_text adds the option's device to the running machine's own configuration under an unused
 * tag, completes it, walks it and its subdevices section by section, and removes it before
 * returning. The device is never started, so the page rests on configuration data alone.
 * populate_text calls device_text only when it needs a new layout, since every call changes the
 * configuration for a while. The small helpers format clocks and switches and fold like devices
 * into one line.
 */
#include "frontend/ui/ingame/devopt.h"

#include "emu/input/ioport.h"
#include "emu/machine/execute_interface.h"
#include "emu/machine/machine.h"
#include "emu/machine/machine_config.h"
#include "emu/media/image_interface.h"
#include "emu/media/romentry.h"
#include "emu/sound/sound_interface.h"
#include "emu/video/screen.h"
#include "frontend/ui/info.h"
#include "util/language.h"
#include "util/text/strformat.h"

#include <set>
#include <unordered_set>

namespace ui {

namespace {

using screen_device_enumerator = device_type_enumerator<screen_device>;

// decimal with a point before the last digits, trailing zeros (and a bare
// point) cut
std::string with_point(std::uint64_t value, int digits)
{
	// 3579545 with 6 digits becomes "3.579545", and 4000000 becomes "4.000000", then "4." and at
	// last "4".
	std::string text = std::to_string(value);
	// Pads with zeros so that a digit always stands before the point: 5 with 3 digits becomes
	// "0005" and then "0.005".
	if (int(text.size()) <= digits)
		text.insert(0, std::size_t(digits + 1 - int(text.size())), '0');
	text.insert(text.size() - std::size_t(digits), ".");
	// The point stops this loop, so zeros of the whole part survive: "10.000000" is cut to "10."
	// and not to "1".
	while (text.back() == '0')
		text.pop_back();
	if (text.back() == '.')
		text.pop_back();
	return text;
}

// Two devices named "Z80" at 4,000,000 Hz give "2×Z80 4 MHz". A count of one drops the multiplier
// and a clock of zero drops the frequency. The positional formats let the calls pass the same
// arguments even where one is not printed.
std::string clock_line(int count, const char *name, std::uint32_t clock)
{
	std::string value;
	const char *unit;
	clock_text(clock, value, unit);
	if (count > 1)
		return clock ? util::string_format("  %1$d\u00d7%2$s %3$s\u00a0%4$s\n", count, name, value, util::lang_translate(unit))
				: util::string_format("  %1$d\u00d7%2$s\n", count, name);
	return clock ? util::string_format("  %2$s %3$s\u00a0%4$s\n", count, name, value, util::lang_translate(unit))
			: util::string_format("  %2$s\n", count, name);
}

// the device and the others of its type and clock not yet seen, which
// are marked seen
template <typename Enumerator>
int count_alike(Enumerator &devices, const device_t &first, std::unordered_set<std::string> &seen)
{
	// Starts at one for the first device, whose tag the caller has already put into seen. The scan
	// meets that device again, but its insert fails, so it is not counted twice.
	int count = 1;
	// The insert has to come last: a device of another type or clock must not be marked as seen,
	// or it would never get a line of its own.
	for (auto &scan : devices)
		if (first.type() == scan.device().type() && first.clock() == scan.device().clock() && seen.insert(scan.device().tag()).second)
			++count;
	return count;
}

// "[default: setting]" for a switch field, by its default value
std::string switch_line(const ioport_field &field)
{
	// A default value that matches none of the settings leaves just the field's name.
	for (const ioport_setting &setting : field.settings())
		if (setting.value() == field.defvalue())
			return util::string_format(util::lang_translate("  %1$s    [default: %2$s]\n"), field.name(), setting.name());
	return util::string_format(util::lang_translate("  %1$s\n"), field.name());
}

// a tag below the root that no device of the configuration carries
std::string free_tag(const machine_config &config, const char *name)
{
	// If "card" is taken, "card_" is tried, then "card__", and so on. The added device thus never
	// shares a tag with a device of the running machine, which device_text relies on when it
	// removes by tag.
	std::string tag = name;
	while (config.root_device().subdevice(tag))
		tag += "_";
	return tag;
}

} // anonymous namespace

// The unit changes exactly at each power of a thousand: 999,999 gives "999.999" and "kHz",
// 1,000,000 gives "1" and "MHz". The unit is an untranslated string literal, so it needs no owner,
// and clock_line translates it.
void clock_text(std::uint32_t clock, std::string &value, const char *&unit)
{
	if (clock >= 1000)
	{
		const int digits = clock > 999'999'999 ? 9 : clock > 999'999 ? 6 : 3;
		unit = digits == 9 ? "GHz" : digits == 6 ? "MHz" : "kHz";
		value = with_point(clock, digits);
	}
	else
	{
		unit = "Hz";
		value = std::to_string(clock);
	}
}

// Keeps the address of the option, which must outlive the page. Whether it is mounted is settled
// once, here, by looking below the slot's device for a subdevice with the option's name.
menu_device_config::menu_device_config(vorn_ui_manager &mui, render_container &container, device_slot_interface &slot,
		const device_slot_interface::slot_option &option) :
	menu_textbox(mui, container),
	m_option(&option),
	m_mounted(mui.machine().root_device().subdevice(slot.device().subtag(option.name())) != nullptr)
{
	set_process_flags(PROCESS_REPORT_NAV);
}

menu_device_config::~menu_device_config() = default;

std::string menu_device_config::device_text()
{
	++m_builds;
	// Adding a device needs a writable configuration. The change is undone by device_remove at the
	// end, so a return added in between would leave the card behind.
	machine_config &mconfig = const_cast<machine_config &>(machine().config());
	// Nothing reads tok, but as a named local it lives until the function returns, past the
	// removal of the device.
	machine_config::token tok = mconfig.begin_configuration(mconfig.root_device());
	// the running machine keeps its devices: the card goes under a tag of
	// its own, and only that device is removed again
	const std::string tag = free_tag(mconfig, m_option->name());
	const std::pair<const char *, device_t *> owner = mconfig.resolve_owner(tag.c_str());
	device_t &dev = mconfig.add_device(m_option->devtype().create(mconfig, owner.first, owner.second, 0), owner.second);
	// The sections below read screens, slots and ports, so each device that came with the card has
	// its configuration completed first.
	for (device_t &d : device_enumerator(dev))
		if (!d.configured())
			d.config_complete();

	std::string str = util::string_format(m_mounted
			? util::lang_translate("[This option is currently mounted in the running system]\n\nOption: %1$s\nDevice: %2$s\n\nThe selected option enables the following items:\n")
			: util::lang_translate("[This option is NOT currently mounted in the running system]\n\nOption: %1$s\nDevice: %2$s\n\nIf you select this option, the following items will be enabled:\n"),
			m_option->name(), dev.name());

	// processors, one line per type and clock
	execute_interface_enumerator execiter(dev);
	// Holds the tags already covered by a line. Two processors of one type at 4 MHz and a third at
	// 8 MHz give two lines, the first with "2×": the second processor is marked while the first is
	// handled and then skipped.
	std::unordered_set<std::string> exectags;
	if (execiter.count() > 0)
		str += util::lang_translate("* CPU:\n");
	for (device_execute_interface &exec : execiter)
	{
		if (exectags.insert(exec.device().tag()).second)
			str += clock_line(count_alike(execiter, exec.device(), exectags), exec.device().name(), exec.device().clock());
	}

	screen_device_enumerator scriter(dev);
	if (scriter.count() > 0)
		str += util::lang_translate("* Video:\n");
	for (screen_device &screen : scriter)
	{
		// Vector screens are listed without size or refresh rate. Screens are not grouped: each
		// has its own line.
		if (screen.screen_type() == SCREEN_TYPE_VECTOR)
		{
			str += util::string_format(util::lang_translate("  Screen '%1$s': Vector\n"), screen.tag());
			continue;
		}
		const rectangle &visarea = screen.visible_area();
		// the card is only configured, never started: its period is the configured one
		const attoseconds_t period = screen.refresh_attoseconds() ? screen.refresh_attoseconds() : screen.frame_attoseconds();
		const std::string hz = refresh_rate_text(period);
		str += util::string_format((screen.orientation() & ORIENTATION_SWAP_XY)
				? util::lang_translate("  Screen '%1$s': %2$d \u00d7 %3$d (V) %4$s\u00a0Hz\n")
				: util::lang_translate("  Screen '%1$s': %2$d \u00d7 %3$d (H) %4$s\u00a0Hz\n"),
				screen.tag(), visarea.width(), visarea.height(), hz);
	}

	sound_interface_enumerator snditer(dev);
	std::unordered_set<std::string> soundtags;
	if (snditer.count() > 0)
		str += util::lang_translate("* Sound:\n");
	for (device_sound_interface &sound : snditer)
	{
		if (sound.issound() && soundtags.insert(sound.device().tag()).second)
			str += clock_line(count_alike(snditer, sound.device(), soundtags), sound.device().name(), sound.device().clock());
	}

	int bios = 0;
	if (const tiny_rom_entry *rom = dev.rom_region())
	{
		std::string default_name;
		// The default is looked up in a pass of its own, so it does not matter whether its entry
		// stands before or after the BIOS it names. If there are several, the last one counts.
		for (const tiny_rom_entry *r = rom; (r->flags & ROMENTRY_TYPEMASK) != ROMENTRYTYPE_END; ++r)
			if ((r->flags & ROMENTRY_TYPEMASK) == ROMENTRYTYPE_DEFAULT_BIOS)
				default_name = r->name;
		std::string description;
		// Counts the choices and picks up the description of the default one. When no entry
		// matches, the line falls back to the default's bare name.
		for (const tiny_rom_entry *r = rom; (r->flags & ROMENTRY_TYPEMASK) != ROMENTRYTYPE_END; ++r)
			if ((r->flags & ROMENTRY_TYPEMASK) == ROMENTRYTYPE_SYSTEM_BIOS)
			{
				++bios;
				if (default_name == r->name)
					description = r->hashdata;
			}
		if (bios > 0)
			str += util::string_format(util::lang_translate("* BIOS settings:\n  %1$d options    [default: %2$s]\n"), bios,
					!description.empty() ? description : default_name);
	}

	int input = 0, input_mj = 0, input_hana = 0, input_gamble = 0, input_analog = 0, input_adjust = 0;
	int input_keypad = 0, input_keyboard = 0, dips = 0, confs = 0;
	std::string errors, dips_opt, confs_opt;
	ioport_list portlist;
	for (device_t &d : device_enumerator(dev))
		portlist.append(d, errors);
	for (const auto &port : portlist)
		for (const ioport_field &field : port.second->fields())
		{
			// The order of the tests matters, because the last range, 7 to 172, also covers the
			// narrower ones. Type 85 is caught by 80 to 109 first, while 110 lies in none of the
			// narrow ranges and counts as a user input. Apart from switches and configuration
			// fields, types below 7 or above 172 are not counted.
			const int type = int(field.type());
			if (type == IPT_DIPSWITCH)
			{
				++dips;
				dips_opt += switch_line(field);
			}
			else if (type == IPT_CONFIG)
			{
				++confs;
				confs_opt += switch_line(field);
			}
			else if (type == 48)
				++input_keypad;
			else if (type == 49)
				++input_keyboard;
			else if (type >= 80 && type <= 109)
				++input_mj;
			else if (type >= 111 && type <= 121)
				++input_hana;
			else if (type >= 123 && type <= 148)
				++input_gamble;
			else if (type >= 150 && type <= 170)
				++input_analog;
			else if (type == 172)
				++input_adjust;
			else if (type >= 7 && type <= 172)
				++input;
		}
	if (dips)
		str += util::lang_translate("* DIP switch settings:\n") + dips_opt;
	if (confs)
		str += util::lang_translate("* Configuration settings:\n") + confs_opt;
	// The texts are looked up in the translation only when a line is printed, so they must stay
	// identical to the translation keys.
	const std::pair<int, const char *> inputs[] = {
		{ input, "  User inputs    [%1$d inputs]\n" }, { input_mj, "  Mahjong inputs    [%1$d inputs]\n" },
		{ input_hana, "  Hanafuda inputs    [%1$d inputs]\n" }, { input_gamble, "  Gambling inputs    [%1$d inputs]\n" },
		{ input_analog, "  Analog inputs    [%1$d inputs]\n" }, { input_adjust, "  Adjuster inputs    [%1$d inputs]\n" },
		{ input_keypad, "  Keypad inputs    [%1$d inputs]\n" }, { input_keyboard, "  Keyboard inputs    [%1$d inputs]\n" } };
	// Decides on the heading here and takes part in the "[None]" test below.
	int inputs_total = 0;
	for (const auto &[count, text] : inputs)
		inputs_total += count;
	if (inputs_total)
	{
		str += util::lang_translate("* Input device(s):\n");
		for (const auto &[count, text] : inputs)
			if (count)
				str += util::string_format(util::lang_translate(text), count);
	}

	image_interface_enumerator imgiter(dev);
	if (imgiter.count() > 0)
	{
		str += util::lang_translate("* Media Options:\n");
		for (const device_image_interface &imagedev : imgiter)
			str += util::string_format(util::lang_translate("  %1$s    [tag: %2$s]\n"),
					device_image_interface::device_typename(imagedev.image_type()), imagedev.device().tag());
	}

	slot_interface_enumerator slotiter(dev);
	if (slotiter.count() > 0)
	{
		// A null default_option() is shown as "----".
		str += util::lang_translate("* Slot Options:\n");
		for (const device_slot_interface &slot : slotiter)
			str += util::string_format(util::lang_translate("  %1$s    [default: %2$s]\n"), slot.device().tag(),
					slot.default_option() ? slot.default_option() : "----");
	}

	// A new section has to add its count to this sum, or a card with nothing else would be listed
	// and called "[None]" as well.
	if (int(execiter.count()) + int(scriter.count()) + int(snditer.count()) + int(imgiter.count()) + int(slotiter.count())
			+ bios + dips + confs + inputs_total == 0)
		str += util::lang_translate("[None]\n");

	// Must stay after the last use of dev and the enumerators, which refer to the device removed
	// here. The finished text holds its own copies.
	mconfig.device_remove(tag.c_str());
	return str;
}

void menu_device_config::populate_text(std::optional<text_layout> &layout, float &width, int &lines)
{
	// Compares with the width the layout was made for, not the narrower one handed back below.
	// Rebuilding when nothing changed would add and remove the card each time.
	if (!layout || layout->width() != width)
	{
		layout.emplace(ui().create_layout(container(), width, text_layout::JUSTIFY_LEFT, text_layout::WRAP_WORD));
		layout->add_text(device_text(), layout->justify(), text_layout::char_style{ ui().colors().text_color(), rgb_t(0U), 1.0f });
		lines = int(layout->lines());
	}
	// Hands back the width the text really takes, also when the layout is reused.
	width = layout->actual_width();
}

void menu_device_config::populate(float &customtop, float &custombottom)
{
	(void)customtop;
	(void)custombottom;
}

void menu_device_config::handle(const event *ev)
{
	if (ev)
		handle_key(ev->key);
}

} // namespace ui
