// The software lists as one XML document: the lists of the selected
// systems, or the lists whose names match a pattern.
#include "frontend/clifront.h"

#include "emu/machine/emuopts.h"
#include "emu/media/romload.h"
#include "emu/media/softlist.h"
#include "emu/media/softlist_dev.h"
#include "frontend/xml_listing.h"
#include "util/corestr.h"
#include "util/hash_collection.h"
#include "util/text/strformat.h"
#include "util/xml.h"

#include <iostream>
#include <ostream>
#include <set>
#include <string>

namespace {

// Prints software lists as XML on standard output. Both verbs hand write_software_lists a filter
// and a fallback message; it visits the root devices that for_each_selected_root supplies, picks
// the lists to print and opens the document when the first one turns up. From there
// output_single_softlist writes one list with its entries and parts, and output_part_roms turns a
// part's ROM table into data and disk areas. Text goes straight to the stream with no tree behind
// it, so tags must be written in document order.
constexpr int LIST_SEARCH_DEPTH = 255;

using xml_listing::escaped;

} // anonymous namespace

// Gives a ready attribute with its leading space, or an empty string when no pattern fits, so the
// caller appends the result without a check. No value passes two of the tests, so their order is
// free: a masked 0x2100 gives load32_word, or load32_word_swap if ROM_REVERSE is set.
const char *cli_frontend::softlist_load_flag(std::uint32_t flags)
{
	// This mask ignores bits 8 to 11, so 0x1000 and 0x1100 both count as load16_byte; the tests on
	// 0xff00 below need those bits to be exactly 1.
	if ((flags & 0xf000) == 0x1000)
		return " loadflag=\"load16_byte\"";
	if ((flags & 0xf000) == 0x3000)
		return " loadflag=\"load32_byte\"";
	if ((flags & 0xff00) == 0x2100)
		return (flags & ROM_REVERSE) ? " loadflag=\"load32_word_swap\"" : " loadflag=\"load32_word\"";
	if ((flags & 0xff00) == 0x6100)
		return (flags & ROM_REVERSE) ? " loadflag=\"load64_word_swap\"" : " loadflag=\"load64_word\"";
	if ((flags & 0xff00) == 0x0100)
		return (flags & ROM_REVERSE) ? " loadflag=\"load16_word_swap\"" : " loadflag=\"load32_dword\"";
	return "";
}

namespace {

// Regions and their files share one flat table: the outer loop steps from region to region, the
// inner one through the entries behind each region.
void output_part_roms(std::ostream &out, const software_part &part)
{
	if (part.romdata().empty())
		return;
	for (const rom_entry *region = rom_first_region(part.romdata().data()); region; region = rom_next_region(region))
	{
		const bool disk = region->get_flags() & ROMREGION_DATATYPEDISK;
		if (disk)
			util::stream_format(out, "\t\t\t\t<diskarea name=\"%s\">\n", escaped(region->name()));
		else
			util::stream_format(out, "\t\t\t\t<dataarea name=\"%s\" size=\"%d\">\n", escaped(region->name()), region->get_length());

		// Steps over raw entries instead of jumping from file to file, because reload and fill
		// entries need elements of their own. The null test only covers a region without files; an
		// incremented pointer never becomes null, so the type check below has to end the walk.
		for (const rom_entry *rom = rom_first_file(region); rom; rom++)
		{
			const std::uint32_t type = rom->get_flags() & ROMENTRY_TYPEMASK;
			// Without this stop, files of the next region would be listed under the current one,
			// or the loop would run past the table. Types handled neither here nor below are
			// passed over without output.
			if (type == ROMENTRYTYPE_REGION || type == ROMENTRYTYPE_END || type == ROMENTRYTYPE_PARAMETER)
				break;
			if (type == ROMENTRYTYPE_ROM)
			{
				if (disk)
					util::stream_format(out, "\t\t\t\t\t<disk name=\"%s\"", escaped(rom->name()));
				else
					util::stream_format(out, "\t\t\t\t\t<rom name=\"%s\" size=\"%d\"", escaped(rom->name()), rom_file_size(rom));
				const util::hash_collection hashes(rom->hashdata());
				if (hashes.flag(util::hash_collection::FLAG_NO_DUMP))
					out << " status=\"nodump\"";
				else
					out << ' ' << hashes.attribute_string();
				if (disk)
					util::stream_format(out, " writeable=\"%s\"", (rom->get_flags() & DISK_READONLY) ? "no" : "yes");
				out << cli_frontend::softlist_load_flag(rom->get_flags()) << "/>\n";
			}
			else if (type == ROMENTRYTYPE_RELOAD)
			{
				// A reload loads data of an earlier file again, so it has no name or hashes of its
				// own.
				util::stream_format(out, "\t\t\t\t\t<rom size=\"%d\" offset=\"0x%x\" loadflag=\"reload\" />\n", rom->get_length(), rom->get_offset());
			}
			else if (type == ROMENTRYTYPE_FILL)
			{
				util::stream_format(out, "\t\t\t\t\t<rom size=\"%d\" offset=\"0x%x\" loadflag=\"fill\" />\n", rom->get_length(), rom->get_offset());
			}
		}
		out << (disk ? "\t\t\t\t</diskarea>\n" : "\t\t\t\t</dataarea>\n");
	}
}

} // anonymous namespace

// Sent out as it stands. An element or attribute added to the output needs a declaration here too,
// or a validating parser rejects the document.
const char cli_frontend::s_softlist_xml_dtd[] =
	"<?xml version=\"1.0\"?>\n"
	"<!DOCTYPE softwarelists [\n"
	"<!ELEMENT softwarelists (softwarelist*)>\n"
	"\t<!ELEMENT softwarelist (notes?, software+)>\n"
	"\t\t<!ATTLIST softwarelist name CDATA #REQUIRED>\n"
	"\t\t<!ATTLIST softwarelist description CDATA #IMPLIED>\n"
	"\t\t<!ELEMENT notes (#PCDATA)>\n"
	"\t\t<!ELEMENT software (description, year, publisher, notes?, info*, sharedfeat*, part*)>\n"
	"\t\t\t<!ATTLIST software name CDATA #REQUIRED>\n"
	"\t\t\t<!ATTLIST software cloneof CDATA #IMPLIED>\n"
	"\t\t\t<!ATTLIST software supported (yes|partial|no) \"yes\">\n"
	"\t\t\t<!ELEMENT description (#PCDATA)>\n"
	"\t\t\t<!ELEMENT year (#PCDATA)>\n"
	"\t\t\t<!ELEMENT publisher (#PCDATA)>\n"
	"\t\t\t<!ELEMENT info EMPTY>\n"
	"\t\t\t\t<!ATTLIST info name CDATA #REQUIRED>\n"
	"\t\t\t\t<!ATTLIST info value CDATA #IMPLIED>\n"
	"\t\t\t<!ELEMENT sharedfeat EMPTY>\n"
	"\t\t\t\t<!ATTLIST sharedfeat name CDATA #REQUIRED>\n"
	"\t\t\t\t<!ATTLIST sharedfeat value CDATA #IMPLIED>\n"
	"\t\t\t<!ELEMENT part (feature*, dataarea*, diskarea*, dipswitch*)>\n"
	"\t\t\t\t<!ATTLIST part name CDATA #REQUIRED>\n"
	"\t\t\t\t<!ATTLIST part interface CDATA #REQUIRED>\n"
	"\t\t\t\t<!ELEMENT feature EMPTY>\n"
	"\t\t\t\t\t<!ATTLIST feature name CDATA #REQUIRED>\n"
	"\t\t\t\t\t<!ATTLIST feature value CDATA #IMPLIED>\n"
	"\t\t\t\t<!ELEMENT dataarea (rom*)>\n"
	"\t\t\t\t\t<!ATTLIST dataarea name CDATA #REQUIRED>\n"
	"\t\t\t\t\t<!ATTLIST dataarea size CDATA #REQUIRED>\n"
	"\t\t\t\t\t<!ATTLIST dataarea databits (8|16|32|64) \"8\">\n"
	"\t\t\t\t\t<!ATTLIST dataarea endian (big|little) \"little\">\n"
	"\t\t\t\t\t<!ELEMENT rom EMPTY>\n"
	"\t\t\t\t\t\t<!ATTLIST rom name CDATA #IMPLIED>\n"
	"\t\t\t\t\t\t<!ATTLIST rom size CDATA #IMPLIED>\n"
	"\t\t\t\t\t\t<!ATTLIST rom length CDATA #IMPLIED>\n"
	"\t\t\t\t\t\t<!ATTLIST rom crc CDATA #IMPLIED>\n"
	"\t\t\t\t\t\t<!ATTLIST rom sha1 CDATA #IMPLIED>\n"
	"\t\t\t\t\t\t<!ATTLIST rom offset CDATA #IMPLIED>\n"
	"\t\t\t\t\t\t<!ATTLIST rom value CDATA #IMPLIED>\n"
	"\t\t\t\t\t\t<!ATTLIST rom status (baddump|nodump|good) \"good\">\n"
	"\t\t\t\t\t\t<!ATTLIST rom loadflag (load16_byte|load16_word|load16_word_swap|load32_byte|load32_word|load32_word_swap|load32_dword|load64_word|load64_word_swap|reload|fill|continue|reload_plain) #IMPLIED>\n"
	"\t\t\t\t<!ELEMENT diskarea (disk*)>\n"
	"\t\t\t\t\t<!ATTLIST diskarea name CDATA #REQUIRED>\n"
	"\t\t\t\t\t<!ELEMENT disk EMPTY>\n"
	"\t\t\t\t\t\t<!ATTLIST disk name CDATA #REQUIRED>\n"
	"\t\t\t\t\t\t<!ATTLIST disk sha1 CDATA #IMPLIED>\n"
	"\t\t\t\t\t\t<!ATTLIST disk status (baddump|nodump|good) \"good\">\n"
	"\t\t\t\t\t\t<!ATTLIST disk writeable (yes|no) \"no\">\n"
	"\t\t\t\t<!ELEMENT dipswitch (dipvalue*)>\n"
	"\t\t\t\t\t<!ATTLIST dipswitch name CDATA #REQUIRED>\n"
	"\t\t\t\t\t<!ATTLIST dipswitch tag CDATA #REQUIRED>\n"
	"\t\t\t\t\t<!ATTLIST dipswitch mask CDATA #REQUIRED>\n"
	"\t\t\t\t\t<!ELEMENT dipvalue EMPTY>\n"
	"\t\t\t\t\t\t<!ATTLIST dipvalue name CDATA #REQUIRED>\n"
	"\t\t\t\t\t\t<!ATTLIST dipvalue value CDATA #REQUIRED>\n"
	"\t\t\t\t\t\t<!ATTLIST dipvalue default (yes|no) \"no\">\n"
	"]>\n"
	"\n";

// Writes one complete softwarelist element; the softwarelists element around it is the caller's
// job. Children must keep the DTD's order: description, year, publisher, info, sharedfeat, part.
void cli_frontend::output_single_softlist(std::ostream &out, software_list_device &list)
{
	// every value is escaped: an "&" in a name would break the document
	util::stream_format(out, "\t<softwarelist name=\"%s\" description=\"%s\">\n", escaped(list.list_name()), escaped(list.description()));
	for (const software_info &info : list.get_info())
	{
		util::stream_format(out, "\t\t<software name=\"%s\"", escaped(info.shortname()));
		// An empty parent name means the entry is no clone, and the optional attribute is dropped.
		if (!info.parentname().empty())
			util::stream_format(out, " cloneof=\"%s\"", escaped(info.parentname()));
		// Other support levels get no attribute, and a validating parser then fills in the DTD
		// default, yes.
		if (info.supported() == software_support_level::partial)
			out << " supported=\"partial\"";
		else if (info.supported() == software_support_level::none)
			out << " supported=\"no\"";
		out << ">\n";
		util::stream_format(out, "\t\t\t<description>%s</description>\n", escaped(info.longname()));
		util::stream_format(out, "\t\t\t<year>%s</year>\n", escaped(info.year()));
		util::stream_format(out, "\t\t\t<publisher>%s</publisher>\n", escaped(info.publisher()));

		for (const software_info_item &item : info.info())
			util::stream_format(out, "\t\t\t<info name=\"%s\" value=\"%s\"/>\n", escaped(item.name()), escaped(item.value()));
		for (const software_info_item &item : info.shared_features())
			util::stream_format(out, "\t\t\t<sharedfeat name=\"%s\" value=\"%s\"/>\n", escaped(item.name()), escaped(item.value()));

		for (const software_part &part : info.parts())
		{
			util::stream_format(out, "\t\t\t<part name=\"%s\"", escaped(part.name()));
			if (!part.interface().empty())
				util::stream_format(out, " interface=\"%s\"", escaped(part.interface()));
			out << ">\n";
			for (const software_info_item &feature : part.features())
				util::stream_format(out, "\t\t\t\t<feature name=\"%s\" value=\"%s\" />\n", escaped(feature.name()), escaped(feature.value()));
			output_part_roms(out, part);
			out << "\t\t\t</part>\n";
		}
		out << "\t\t</software>\n";
	}
	out << "\t</softwarelist>\n";
}

// A null list_pattern accepts every list name. On a normal return the output is either a closed
// XML document or, if no list qualified, none_message alone.
void cli_frontend::write_software_lists(const args_type &args, const char *list_pattern, const char *none_message)
{
	std::set<std::string> seen;
	bool written = false;
	const bool dtd = m_options.int_value("dtd") != 0;
	std::ostream &out = std::cout;

	const auto from_root = [&] (device_t &root, const char *, bool)
	{
		for (software_list_device &list : software_list_device_enumerator(root, LIST_SEARCH_DEPTH))
		{
			if (list_pattern && core_strwildcmp(list_pattern, list.list_name().c_str()))
				continue;
			// Several systems can carry the same list, so a name is taken once for the whole run;
			// the set lives outside the lambda to span all roots.
			if (!seen.insert(list.list_name()).second)
				continue;
			// The DTD asks for at least one software element in each list, so an empty list cannot
			// be written.
			if (list.get_info().empty())
				continue;
			// The head waits for the first list that passes all tests, so none_message never lands
			// behind an opened document.
			if (!written)
			{
				if (dtd)
					out << s_softlist_xml_dtd;
				out << "<softwarelists>\n";
				written = true;
			}
			output_single_softlist(out, list);
		}
	};

	try
	{
		for_each_selected_root(args, from_root);
	}
	catch (...)
	{
		// Lists written before the failure leave the buffer before the exception travels on.
		out.flush();
		throw;
	}

	if (!written)
		out << none_message;
	else
		out << "</softwarelists>\n";
	out.flush();
}

void cli_frontend::listsoftware(const args_type &args)
{
	write_software_lists(args, nullptr, "No software lists found for this system\n");
}

void cli_frontend::getsoftlist(const args_type &args)
{
	// The argument names lists, not systems, so it goes on as the pattern and the system selection
	// is left empty.
	const std::string pattern = args.empty() ? "*" : args[0];
	write_software_lists(args_type(), pattern.c_str(), "No such software lists found\n");
}
