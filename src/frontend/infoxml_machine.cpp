// The system and device elements, the driver rating and the feature rows.
#include "frontend/infoxml.h"

#include "emu/input/ioport.h"
#include "emu/machine/machine_config.h"
#include "emu/machine/system_list.h"
#include "frontend/xml_listing.h"
#include "util/text/strformat.h"
#include "util/xml.h"

#include <cstring>
#include <ostream>

namespace {

// Writes a whole machine element, for a system or for a single device type, by calling the section
// writers in a fixed order. Both paths first walk the device tree, gather the ports into one list
// and join the features of all devices into one overall set, and only then write. A system is read
// from its own configuration, while a device type is put into the given one as _tmp and taken out
// again at the end. The constants are bits of the driver flags, which choose machine and driver
// attributes.
constexpr std::uint32_t FLAG_NOT_WORKING = 0x40;
constexpr std::uint32_t FLAG_SAVE_STATES = 0x80;
constexpr std::uint32_t FLAG_NO_COCKTAIL = 0x100;
constexpr std::uint32_t FLAG_IS_BIOS_ROOT = 0x200;
constexpr std::uint32_t FLAG_REQUIRES_ARTWORK = 0x400;
constexpr std::uint32_t FLAG_UNOFFICIAL = 0x1000;
constexpr std::uint32_t FLAG_NO_SOUND_HW = 0x2000;
constexpr std::uint32_t FLAG_MECHANICAL = 0x4000;
constexpr std::uint32_t FLAG_INCOMPLETE = 0x8000;

// features whose absence makes a system preliminary
constexpr std::uint32_t PRELIMINARY_UNEMULATED = 0x21D;

using xml_listing::escaped;

std::string source_base_name(const char *source)
{
	if (!source)
		return std::string();
	// A backslash counts only when there is no slash at all. For src/a/b.cpp the result is b.cpp,
	// and a name with neither is kept whole.
	const char *slash = std::strrchr(source, '/');
	if (!slash)
		slash = std::strrchr(source, '\\');
	return slash ? std::string(slash + 1) : std::string(source);
}

// Accepts digits, question marks and plus signs, so 198? passes and 198x does not; output_system
// then leaves the year out. An empty text passes, as both lengths are 0.
bool year_is_plain(const char *year)
{
	return std::strspn(year, "0123456789?+") == std::strlen(year);
}

void combine(infoxml::feature_sets &sets, device_type type)
{
	sets.unemulated = device_feature::type(sets.unemulated | type.unemulated_features());
	sets.imperfect = device_feature::type(sets.imperfect | type.imperfect_features());
}

infoxml::feature_sets own_sets(device_type type)
{
	infoxml::feature_sets sets;
	combine(sets, type);
	return sets;
}

} // anonymous namespace

namespace infoxml {

// Cuts everything up to the first colon that is followed by the root tag, and the root tag too:
// with an empty root tag, :maincpu becomes maincpu. If there is no such place, it cuts as many
// characters as the root tag has. For :_tmp:cpu under :_tmp, the text ::_tmp is not found, so five
// characters go and :cpu remains, with its colon.
std::string relative_tag(std::string_view tag, std::string_view root_tag)
{
	std::string search(":");
	search += root_tag;
	const std::size_t found = tag.find(search);
	if (found != std::string_view::npos)
		return std::string(tag.substr(found + search.size()));
	// substr throws when the start lies past the end, hence the smaller of the two lengths.
	return std::string(tag.substr(std::min(root_tag.size(), tag.size())));
}

void output_driver(std::ostream &out, std::uint32_t flags, const feature_sets &overall)
{
	out << "\t\t<driver";
	// The first matching case wins. A mechanical system is preliminary here, yet its emulation
	// attribute can still be good, since that one looks at FLAG_NOT_WORKING alone.
	if ((overall.unemulated & PRELIMINARY_UNEMULATED) || (overall.imperfect & device_feature::PROTECTION) || (flags & (FLAG_NOT_WORKING | FLAG_MECHANICAL)))
		out << " status=\"preliminary\"";
	else if (overall.imperfect)
		out << " status=\"imperfect\"";
	else
		out << " status=\"good\"";
	out << ((flags & FLAG_NOT_WORKING) ? " emulation=\"preliminary\"" : " emulation=\"good\"");
	if (flags & FLAG_NO_COCKTAIL)
		out << " cocktail=\"preliminary\"";
	out << ((flags & FLAG_SAVE_STATES) ? " savestate=\"supported\"" : " savestate=\"unsupported\"");
	if (flags & FLAG_REQUIRES_ARTWORK)
		out << " requiresartwork=\"yes\"";
	if (flags & FLAG_UNOFFICIAL)
		out << " unofficial=\"yes\"";
	if (flags & FLAG_NO_SOUND_HW)
		out << " nosoundhardware=\"yes\"";
	if (flags & FLAG_INCOMPLETE)
		out << " incomplete=\"yes\"";
	out << "/>\n";
}

// Writes a row for each feature bit found in the type itself or in the overall set, lowest bit
// first. The status attribute speaks of the type, the overall attribute of the whole device tree.
void output_features(std::ostream &out, const emu::detail::device_type_impl_base &type, const feature_sets &overall)
{
	const std::uint32_t own_unemulated = type.unemulated_features();
	const std::uint32_t own_imperfect = type.imperfect_features();
	for (std::uint32_t bit = 1; bit <= device_feature::WAN; bit <<= 1)
	{
		if (!((own_unemulated | own_imperfect | overall.unemulated | overall.imperfect) & bit))
			continue;
		util::stream_format(out, "\t\t<feature type=\"%s\"", info_xml_creator::feature_name(device_feature::type(bit)));
		if (own_unemulated & bit)
		{
			out << " status=\"unemulated\"";
		}
		else
		{
			if (own_imperfect & bit)
				out << " status=\"imperfect\"";
			// Both callers put the type's own bits into the overall set, so an own imperfect
			// feature is not repeated as overall imperfect. Sound that is imperfect in the type
			// but unemulated in a subdevice gets both attributes.
			if (overall.unemulated & bit)
				out << " overall=\"unemulated\"";
			else if ((overall.imperfect & bit) && !(own_imperfect & bit))
				out << " overall=\"imperfect\"";
		}
		out << "/>\n";
	}
}

void output_system(std::ostream &out, const game_driver &driver, machine_config &config, info_xml_creator::device_type_set *types)
{
	device_t &root = config.root_device();

	// the port building's error text is not reported here
	ioport_list portlist;
	std::string errors;
	feature_sets overall = own_sets(driver.type);
	// The ports of all devices have to be in the list before renumber_players runs, as its offsets
	// build on the devices before.
	for (device_t &device : device_enumerator(root))
	{
		portlist.append(device, errors);
		combine(overall, device.type());
		// The root has no owner and is left out, because its type is the system itself.
		if (types && device.owner())
			types->insert(&device.type());
	}
	renumber_players(root, portlist);

	util::stream_format(out, "\t<%s name=\"%s\"", "machine", escaped(driver.name));
	util::stream_format(out, " sourcefile=\"%s\"", escaped(source_base_name(driver.type.source()).c_str()));
	if (driver.flags & FLAG_IS_BIOS_ROOT)
		out << " isbios=\"yes\"";
	if (driver.flags & FLAG_MECHANICAL)
		out << " ismechanical=\"yes\"";
	const int parent = driver_list::find(driver.parent);
	if (parent >= 0)
	{
		const game_driver &parent_driver = driver_list::driver(std::size_t(parent));
		const std::string parent_name = escaped(parent_driver.name);
		// A parent that is a BIOS root gives romof alone; another parent gives cloneof and romof
		// with the same name.
		if (!(parent_driver.flags & FLAG_IS_BIOS_ROOT))
			util::stream_format(out, " cloneof=\"%s\"", parent_name);
		util::stream_format(out, " romof=\"%s\"", parent_name);
	}
	out << ">\n";

	if (driver.type.fullname())
		util::stream_format(out, "\t\t<description>%s</description>\n", escaped(driver.type.fullname()));
	if (driver.year && year_is_plain(driver.year))
		util::stream_format(out, "\t\t<year>%s</year>\n", escaped(driver.year));
	if (driver.manufacturer)
		util::stream_format(out, "\t\t<manufacturer>%s</manufacturer>\n", escaped(driver.manufacturer));

	output_bios(out, root);
	output_rom(out, config, &driver, root);
	output_device_refs(out, root);
	output_chips(out, root, "");
	output_display(out, root, "");
	output_sound(out, root);
	output_input(out, portlist);
	output_switches(out, portlist, "", IPT_DIPSWITCH, "dipswitch", "diplocation", "dipvalue");
	output_switches(out, portlist, "", IPT_CONFIG, "configuration", "conflocation", "confsetting");
	output_ports(out, portlist);
	output_adjusters(out, portlist);
	output_driver(out, driver.flags, overall);
	output_features(out, driver.type, overall);
	output_images(out, root, "");
	output_slots(out, config, root, "", types);
	output_software_lists(out, root, "");

	util::stream_format(out, "\t</%s>\n", "machine");
}

// Describes a type by building one device of it under the root of the given configuration. One
// configuration can serve for one type after another, but not for two at once, as both would use
// the name _tmp.
void output_device(std::ostream &out, machine_config &config, const emu::detail::device_type_impl_base &type)
{
	device_t *temporary;
	{
		// The braces end this token before later steps on the same configuration begin.
		const machine_config::token step(config.begin_configuration(config.root_device()));
		const std::pair<const char *, device_t *> owner = config.resolve_owner("_tmp");
		temporary = &config.add_device(type.create(config, owner.first, owner.second, 0), owner.second);
	}
	// the configuration is left as it was found, also when writing fails
	struct remover
	{
		machine_config &config;
		~remover()
		{
			const machine_config::token step(config.begin_configuration(config.root_device()));
			config.device_remove("_tmp");
		}
	} const remove_after{ config };

	for (device_t &device : device_enumerator(*temporary))
		if (!device.configured())
			device.config_complete();

	// Declared after remove_after, so it is destroyed first, while the device its ports belong to
	// still exists.
	ioport_list portlist;
	std::string errors;
	feature_sets overall = own_sets(type);
	for (device_t &device : device_enumerator(*temporary))
	{
		portlist.append(device, errors);
		combine(overall, device.type());
	}
	// One field in the range is enough. Without any, the device gets no input element, whereas a
	// system gets one in any case.
	bool has_input = false;
	for (const auto &port : portlist)
		for (const ioport_field &field : port.second->fields())
			has_input = has_input || (field.type() >= IPT_START1 && field.type() <= IPT_ADJUSTER);

	std::string source(type.source() ? type.source() : "");
	// Each search starts at the front again, so ../../src/x.cpp becomes src/x.cpp. The directories
	// stay, unlike in the sourcefile of a system.
	for (std::size_t pos = source.find("../"); pos != std::string::npos; pos = source.find("../"))
		source.erase(pos, 3);

	util::stream_format(out, "\t<%s name=\"%s\"", "machine", escaped(type.shortname()));
	util::stream_format(out, " sourcefile=\"%s\" isdevice=\"yes\" runnable=\"no\"", escaped(source.c_str()));
	if (type.parent_rom_device_type())
		util::stream_format(out, " romof=\"%s\"", escaped(type.parent_rom_device_type()->shortname()));
	out << ">\n";
	util::stream_format(out, "\t\t<description>%s</description>\n", escaped(type.fullname()));

	const std::string_view root_tag = temporary->tag();
	output_bios(out, *temporary);
	output_rom(out, config, nullptr, *temporary);
	output_device_refs(out, *temporary);
	output_chips(out, *temporary, root_tag);
	output_display(out, *temporary, root_tag);
	if (has_sound(*temporary))
		output_sound(out, *temporary);
	if (has_input)
		output_input(out, portlist);
	output_switches(out, portlist, root_tag, IPT_DIPSWITCH, "dipswitch", "diplocation", "dipvalue");
	output_switches(out, portlist, root_tag, IPT_CONFIG, "configuration", "conflocation", "confsetting");
	output_adjusters(out, portlist);
	output_features(out, type, overall);
	output_images(out, *temporary, root_tag);
	// Without a type set, fixed slots and options that cannot be selected are not even built.
	output_slots(out, config, *temporary, root_tag, nullptr);
	output_software_lists(out, *temporary, root_tag);

	util::stream_format(out, "\t</%s>\n", "machine");
}

} // namespace infoxml
