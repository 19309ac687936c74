// The BIOS sets, ROM and disk files, device references, processors and
// sound chips, screens and the sound element.
#include "frontend/infoxml.h"

#include "emu/machine/driver_device.h"
#include "emu/machine/execute_interface.h"
#include "emu/machine/machine_config.h"
#include "emu/machine/system_list.h"
#include "emu/media/romentry.h"
#include "emu/media/romload.h"
#include "emu/sound/sound_interface.h"
#include "emu/sound/speaker.h"
#include "emu/video/screen.h"
#include "frontend/xml_listing.h"
#include "util/hash_collection.h"
#include "util/text/strformat.h"
#include "util/xml.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <ostream>

namespace {

// The row's kind shares the flags word with other bits, so it must be masked out before it is
// compared with a ROMENTRYTYPE value.
std::uint32_t row_type(std::uint32_t flags) { return flags & ROMENTRY_TYPEMASK; }
// The BIOS number fills the top bits, so the shift alone isolates it. Zero means the file belongs
// to no BIOS set, which is how output_rom reads it.
std::uint32_t bios_number(std::uint32_t flags) { return flags >> ROM_BIOSFLAGSSHIFT; }

using xml_listing::escaped;

// A null text gives an empty collection, because a string_view must not be built from a null
// pointer.
util::hash_collection hashes_of(const char *text)
{
	return util::hash_collection(text ? std::string_view(text) : std::string_view());
}

// Fills the map from the BIOS rows after a row, up to the end row.
void look_ahead(const rom_entry *row, std::map<unsigned, std::string> &names)
{
	// The start row is examined too and the table must finish with an end row, since nothing else
	// stops the loop. emplace keeps the first name stored for a number, so names already collected
	// are not overwritten.
	for ( ; row_type(row->get_flags()) != ROMENTRYTYPE_END; row++)
		if (row_type(row->get_flags()) == ROMENTRYTYPE_SYSTEM_BIOS)
			names.emplace(bios_number(row->get_flags()), row->name());
}

// A merge name from the definition of a temporary device of the type.
std::string parent_rom_merge_name(machine_config &config, device_type parent, const util::hash_collection &hashes)
{
	// The token lives to the end of the function, so the add and the remove both happen inside one
	// configuration step.
	const machine_config::token step(config.begin_configuration(config.root_device()));
	device_t *const device = config.device_add("_parent", parent, 0);
	std::string name;
	// The name is copied into a string while the device still exists, so the result does not
	// depend on it after the removal.
	if (const char *found = infoxml::get_merge_name(device->rom_region(), hashes))
		name = found;
	config.device_remove("_parent");
	return name;
}

} // anonymous namespace

namespace infoxml {

// Finds the first ROM row whose hashes equal the given ones and returns that row's own name, which
// may differ from the name of the file being listed. The result is null if nothing matches, and
// otherwise points into the table.
const char *get_merge_name(const tiny_rom_entry *rows, const util::hash_collection &hashes)
{
	if (!rows)
		return nullptr;
	// Rows before the first region are skipped. A table that ends before any region has nothing to
	// merge with.
	while (row_type(rows->flags) != ROMENTRYTYPE_REGION)
	{
		if (row_type(rows->flags) == ROMENTRYTYPE_END)
			return nullptr;
		rows++;
	}
	bool in_region = false;
	for ( ; row_type(rows->flags) != ROMENTRYTYPE_END; rows++)
	{
		switch (row_type(rows->flags))
		{
		case ROMENTRYTYPE_REGION:
			in_region = true;
			break;
		// ROM rows after a parameter row are ignored until the next region row switches matching
		// on again.
		case ROMENTRYTYPE_PARAMETER:
			in_region = false;
			break;
		case ROMENTRYTYPE_ROM:
			if (in_region)
			{
				const util::hash_collection candidate = hashes_of(rows->hashdata);
				// An undumped candidate is passed over before the comparison, so it can never
				// supply a merge name.
				if (!candidate.flag(util::hash_collection::FLAG_NO_DUMP) && candidate == hashes)
					return rows->name;
			}
			break;
		default:
			break;
		}
	}
	return nullptr;
}

void output_bios(std::ostream &out, device_t &device)
{
	if (!device.rom_region())
		return;
	const std::vector<rom_entry> &rows = device.rom_region_vector();

	// The default row may stand after the sets it refers to, so it is looked up in a walk of its
	// own before anything is written. If there are several, the last one counts.
	const rom_entry *default_row = nullptr;
	for (const rom_entry *row = rows.data(); row_type(row->get_flags()) != ROMENTRYTYPE_END; row++)
		if (row_type(row->get_flags()) == ROMENTRYTYPE_DEFAULT_BIOS)
			default_row = row;

	for (const rom_entry *row = rows.data(); row_type(row->get_flags()) != ROMENTRYTYPE_END; row++)
	{
		if (row_type(row->get_flags()) != ROMENTRYTYPE_SYSTEM_BIOS)
			continue;
		// In a BIOS row the hash text field holds the description.
		util::stream_format(out, "\t\t<biosset name=\"%s\" description=\"%s\"",
				escaped(row->name().c_str()), escaped(row->hashdata().c_str()));
		// The default is matched by set name, not by BIOS number.
		if (default_row && default_row->name() == row->name())
			out << " default=\"yes\"";
		out << "/>\n";
	}
}

// Walks the rows three times to group the output: first ROMs tied to a BIOS set, then the other
// ROMs, then disks. Merge names come from the parent systems if the device is the system's driver
// device, otherwise from the parent ROM type the device declares, if it has one.
void output_rom(std::ostream &out, machine_config &config, const game_driver *system, device_t &device)
{
	if (!device.rom_region())
		return;
	const std::vector<rom_entry> &rows = device.rom_region_vector();
	const bool system_merges = system && dynamic_cast<driver_device *>(&device);
	const emu::detail::device_type_impl_base *const parent_type = device.type().parent_rom_device_type();

	// The map outlives the passes. One look ahead reads through to the end row, and the rows
	// before it were already collected by the main loop, so a second look could add nothing.
	std::map<unsigned, std::string> bios_names;
	bool looked_ahead = false;
	for (int pass = 0; pass < 3; pass++)
	{
		// The region state starts afresh in each pass, because the walk begins again at the top of
		// the table.
		const char *region = "";
		bool disk_region = false;
		for (const rom_entry *row = rows.data(); row_type(row->get_flags()) != ROMENTRYTYPE_END; row++)
		{
			const std::uint32_t flags = row->get_flags();
			switch (row_type(flags))
			{
			case ROMENTRYTYPE_REGION:
				region = row->name().c_str();
				disk_region = flags & ROMREGION_DATATYPEDISK;
				continue;
			case ROMENTRYTYPE_SYSTEM_BIOS:
				bios_names.emplace(bios_number(flags), row->name());
				continue;
			case ROMENTRYTYPE_ROM:
				break;
			default:
				continue;
			}

			const unsigned bios = bios_number(flags);
			// Example: a ROM with BIOS number 2 is written in pass 0 and skipped in passes 1 and
			// 2, while one with number 0 waits for pass 1. A disk is written in pass 2, and only
			// if its BIOS number is 0.
			if (disk_region ? (pass != 2 || bios) : (pass == 2 || (pass == 0) != (bios != 0)))
				continue;

			// a file may come before the BIOS row that names its set
			const char *bios_name = nullptr;
			if (bios)
			{
				auto found = bios_names.find(bios);
				// Files with a BIOS number get this far in pass 0 alone. If the number is still
				// unknown after the look ahead, the bios attribute is left out.
				if (found == bios_names.end() && !looked_ahead && pass == 0)
				{
					looked_ahead = true;
					look_ahead(row + 1, bios_names);
					found = bios_names.find(bios);
				}
				if (found != bios_names.end())
					bios_name = found->second.c_str();
			}

			const util::hash_collection hashes(row->hashdata());
			const bool nodump = hashes.flag(util::hash_collection::FLAG_NO_DUMP);
			std::string merge;
			if (!nodump && system_merges)
			{
				// Climbs from the parent to its own parent and so on. The nearest ancestor with an
				// equal file supplies the name, and a negative index from find ends the climb.
				for (int parent = driver_list::find(system->parent); parent >= 0 && merge.empty(); )
				{
					const game_driver &parent_driver = driver_list::driver(std::size_t(parent));
					if (const char *name = get_merge_name(parent_driver.rom, hashes))
						merge = name;
					parent = driver_list::find(parent_driver.parent);
				}
			}
			else if (!nodump && parent_type)
			{
				merge = parent_rom_merge_name(config, *parent_type, hashes);
			}

			out << (disk_region ? "\t\t<disk" : "\t\t<rom");
			if (!row->name().empty())
				util::stream_format(out, " name=\"%s\"", escaped(row->name().c_str()));
			if (!merge.empty())
				util::stream_format(out, " merge=\"%s\"", escaped(merge.c_str()));
			if (bios_name)
				util::stream_format(out, " bios=\"%s\"", escaped(bios_name));
			// Disks get no size attribute.
			if (!disk_region)
				util::stream_format(out, " size=\"%u\"", rom_file_size(row));
			// Without a dump there are no hashes to print, so the status takes their place.
			if (!nodump)
				out << ' ' << hashes.attribute_string();
			else
				out << " status=\"nodump\"";
			util::stream_format(out, " region=\"%s\"", region);
			// The same offset field is the disk's index in a disk region and the byte offset in a
			// ROM region. Both are written in hexadecimal.
			if (disk_region)
				util::stream_format(out, " index=\"%x\" writable=\"%s\"", row->get_offset(), (flags & DISK_READONLY) ? "no" : "yes");
			else
				util::stream_format(out, " offset=\"%x\"", row->get_offset());
			if (flags & ROM_OPTIONAL)
				out << " optional=\"yes\"";
			out << "/>\n";
		}
	}
}

void output_device_refs(std::ostream &out, device_t &root)
{
	// The root is left out by address. Nothing removes repeats, so two devices with the same short
	// name give two lines.
	for (device_t &device : device_enumerator(root))
		if (&device != &root)
			util::stream_format(out, "\t\t<device_ref name=\"%s\"/>\n", util::xml::normalize_string(device.shortname()));
}

// Lists processors first and sound chips second, which takes two walks. A device with both
// interfaces appears once in each group.
void output_chips(std::ostream &out, device_t &root, std::string_view root_tag)
{
	const auto chip = [&] (device_t &device, const char *type, bool with_clock)
	{
		util::stream_format(out, "\t\t<chip type=\"%s\" tag=\"%s\" name=\"%s\"", type,
				util::xml::normalize_string(relative_tag(device.tag(), root_tag).c_str()),
				util::xml::normalize_string(device.name()));
		// A processor's clock is written even when it is zero, while the sound walk asks for the
		// attribute only if the clock is nonzero.
		if (with_clock)
			util::stream_format(out, " clock=\"%d\"", device.configured_clock());
		out << "/>\n";
	};

	for (device_t &device : device_enumerator(root))
	{
		device_execute_interface *exec;
		if (std::strcmp(device.tag(), root.tag()) != 0 && device.interface(exec))
			chip(device, "cpu", true);
	}
	for (device_t &device : device_enumerator(root))
	{
		device_sound_interface *sound;
		// Having the sound interface is not enough here: issound() must agree as well.
		// output_sound and has_sound do not ask that.
		if (std::strcmp(device.tag(), root.tag()) != 0 && device.interface(sound) && sound->issound())
			chip(device, "audio", device.configured_clock() != 0);
	}
}

void output_display(std::ostream &out, device_t &root, std::string_view root_tag)
{
	// Indexed by the orientation value, so the order of the entries matters. Index 2, for example,
	// gives a half turn plus a horizontal flip, which shows the same picture as a vertical flip.
	static const char *const rotations[8] = {
		" rotate=\"0\"",
		" rotate=\"0\" flipx=\"yes\"",
		" rotate=\"180\" flipx=\"yes\"",
		" rotate=\"180\"",
		" rotate=\"90\" flipx=\"yes\"",
		" rotate=\"90\"",
		" rotate=\"270\"",
		" rotate=\"270\" flipx=\"yes\"",
	};

	for (device_t &device : device_enumerator(root))
	{
		screen_device *screen;
		if (!device.interface(screen) || std::strcmp(device.tag(), root.tag()) == 0)
			continue;

		util::stream_format(out, "\t\t<display tag=\"%s\"", util::xml::normalize_string(relative_tag(device.tag(), root_tag).c_str()));
		switch (screen->screen_type())
		{
		case SCREEN_TYPE_RASTER: out << " type=\"raster\""; break;
		case SCREEN_TYPE_VECTOR: out << " type=\"vector\""; break;
		case SCREEN_TYPE_LCD: out << " type=\"lcd\""; break;
		case SCREEN_TYPE_SVG: out << " type=\"svg\""; break;
		default: out << " type=\"unknown\""; break;
		}
		// A value outside the table falls back to entry 0, no rotation, instead of reading past
		// the array.
		const int orientation = screen->orientation();
		out << rotations[(orientation >= 0 && orientation < 8) ? orientation : 0];

		const rectangle &visible = screen->visible_area();
		const bool vector = screen->screen_type() == SCREEN_TYPE_VECTOR;
		// The visible bounds are inclusive, hence the added 1: min_x 0 and max_x 319 give a width
		// of 320. Vector screens have no pixel size to report.
		if (!vector)
			util::stream_format(out, " width=\"%d\" height=\"%d\"", visible.max_x - visible.min_x + 1, visible.max_y - visible.min_y + 1);

		// The period is in attoseconds, so 20 ms, or 2e16, gives 1e18 / 2e16 = 50 Hz. The division
		// is done in floating point, where a zero period gives infinity rather than a trap.
		const double refresh = double(ATTOSECONDS_PER_SECOND) / double(screen->refresh_attoseconds());
		util::stream_format(out, " refresh=\"%f\"", refresh);

		if (!vector && !screen->vblank_time_given())
		{
			// a zero period or huge totals would not fit the integer
			double pixclock = refresh * double(std::int64_t(screen->width()) * std::int64_t(screen->height()));
			// Infinity times a zero total is not a number, and clamp would let that through to the
			// integer conversion, so it becomes 0 first.
			if (std::isnan(pixclock))
				pixclock = 0.0;
			// Example: 60 Hz with totals of 384 by 264 gives 6082560. An infinite rate is cut to
			// 2147483647, which keeps the conversion below defined.
			pixclock = std::clamp(pixclock, double(std::numeric_limits<std::int32_t>::min()), double(std::numeric_limits<std::int32_t>::max()));
			util::stream_format(out, " pixclock=\"%d\"", std::int32_t(pixclock));
			// Blanking ends at the first visible pixel and starts one past the last, so a visible
			// range of 0 to 319 prints hbend 0 and hbstart 320.
			util::stream_format(out, " htotal=\"%d\" hbend=\"%d\" hbstart=\"%d\"", screen->width(), visible.min_x, visible.max_x + 1);
			util::stream_format(out, " vtotal=\"%d\" vbend=\"%d\" vbstart=\"%d\"", screen->height(), visible.min_y, visible.max_y + 1);
		}
		out << " />\n";
	}
}

void output_sound(std::ostream &out, device_t &root)
{
	int speakers = 0;
	bool any_sound = false;
	for (device_t &device : device_enumerator(root))
	{
		device_sound_interface *sound;
		// Once one sound device is found the flag stays set and the remaining devices are not
		// asked.
		any_sound = any_sound || device.interface(sound);
		speaker_device *speaker;
		if (device.interface(speaker))
			speakers++;
	}
	// Speakers count as channels only if something in the tree has the sound interface. Otherwise
	// 0 is written, however many speakers there are.
	util::stream_format(out, "\t\t<sound channels=\"%d\"/>\n", any_sound ? speakers : 0);
}

// Uses the same interface test as output_sound, root included, and stops at the first hit.
bool has_sound(device_t &root)
{
	for (device_t &device : device_enumerator(root))
	{
		device_sound_interface *sound;
		if (device.interface(sound))
			return true;
	}
	return false;
}

} // namespace infoxml
