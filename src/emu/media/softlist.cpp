// Software list records, the list file reader and the software name splitter.
#include "emu/media/softlist.h"

#include "host/kit/xml.h"
#include "util/files/streams.h"
#include "util/text/strformat.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <vector>

namespace {

// Turns the XML text of a list file into software_info records, and splits a software name into
// its pieces. The parser's constructor loads the whole document and replay walks it as start, text
// and end events. m_depth picks the handler for each level, while m_current_info and
// m_current_part tell the deeper handlers which record to fill. A handler that rejects its
// software or part element leaves that pointer null, so the children are reported instead of
// landing in a neighbouring record. Part data becomes flat rows: a region row opens an area, and
// later rows belong to it by position alone.
bool is_word_char(char c) noexcept
{
	return ((c >= 'a') && (c <= 'z')) || ((c >= 'A') && (c <= 'Z')) || ((c >= '0') && (c <= '9')) || (c == '_');
}

// one or more runs of word characters joined by single colons
bool looks_like_software_name(std::string_view text) noexcept
{
	// False at the start and again after each colon, so a colon is accepted only behind a word
	// character and the text must end inside a word. "nes:smb3" passes; the empty text, ":a",
	// "a::b" and "a:" all fail.
	bool in_word = false;
	for (const char c : text)
	{
		if (is_word_char(c))
			in_word = true;
		else if ((c == ':') && in_word)
			in_word = false;
		else
			return false;
	}
	return in_word;
}

bool is_blank(char c) noexcept
{
	// A fixed set of characters: unlike std::isspace, the answer does not depend on the locale,
	// and negative char values from UTF-8 text may be passed in.
	return (c == ' ') || (c == '\t') || (c == '\n') || (c == '\v') || (c == '\f') || (c == '\r');
}

// like strtol with base 0, kept within the signed 32-bit range
std::uint32_t parse_number(std::string_view text)
{
	// strtol needs a terminated string, which a view does not promise. Base 0 reads "0x1000" as
	// 4096 and "010" as octal 8; text without a leading number gives 0. Values are clamped before
	// the cast, so "0x80000000" becomes 0x7fffffff, while "-1" wraps to 0xffffffff.
	const std::string copy(text);
	long value = std::strtol(copy.c_str(), nullptr, 0);
	if (value > INT32_MAX)
		value = INT32_MAX;
	else if (value < INT32_MIN)
		value = INT32_MIN;
	return std::uint32_t(std::int32_t(value));
}

// the load bits of a file row
std::uint32_t rom_load_flags(std::string_view loadflag) noexcept
{
	if (loadflag == "load16_byte")
		return 1U << ROM_SKIPSHIFT;
	if (loadflag == "load16_word_swap")
		return (1U << ROM_GROUPSHIFT) | ROM_REVERSE;
	if (loadflag == "load32_word")
		return (2U << ROM_SKIPSHIFT) | (1U << ROM_GROUPSHIFT);
	if (loadflag == "load32_word_swap")
		return (2U << ROM_SKIPSHIFT) | (1U << ROM_GROUPSHIFT) | ROM_REVERSE;
	if (loadflag == "load32_byte")
		return 3U << ROM_SKIPSHIFT;
	// Any other loadflag, the empty one included, adds no bits and is not reported. The
	// instructions such as "fill" or "reload" never get here, because parse_data_start returns on
	// them first.
	return 0;
}

std::string joined(std::initializer_list<std::string_view> parts)
{
	std::string result;
	for (const std::string_view part : parts)
		result.append(part);
	return result;
}

} // namespace

software_part::software_part(software_info &info, std::string &&name, std::string &&interface) :
	m_info(info),
	m_name(std::move(name)),
	m_interface(std::move(interface))
{
}

const char *software_part::feature(std::string_view feature_name) const noexcept
{
	// The comparator is transparent, so no item is built for the lookup. The returned pointer
	// refers to the string inside the set node; add_feature never replaces a value, so it stays
	// valid as long as the part does.
	const auto found = m_features.find(feature_name);
	return (found != m_features.end()) ? found->value().c_str() : nullptr;
}

bool software_part::matches_interface(const char *interfaces) const noexcept
{
	// This test comes before the null check, so a part with an empty interface matches even when
	// no list is given. Any other part needs a list.
	if (m_interface.empty())
		return true;
	if (!interfaces)
		return false;

	std::string_view list(interfaces);
	while (true)
	{
		// For the last entry comma is npos, and substr then takes all that is left. Entries are
		// compared whole, with case and blanks: in "cart,disk" an interface "disk" matches on the
		// second turn, but in "cart, disk" the entry is " disk" and does not.
		const std::size_t comma = list.find(',');
		if (list.substr(0, comma) == m_interface)
			return true;
		if (comma == std::string_view::npos)
			return false;
		list.remove_prefix(comma + 1);
	}
}

bool software_part::add_feature(std::string &&name, std::string &&value)
{
	return m_features.emplace(std::move(name), std::move(value)).second;
}

void software_part::add_rom_entry(const std::string &name, const std::string &hashdata, std::uint32_t offset, std::uint32_t length, std::uint32_t flags)
{
	m_romdata.emplace_back(std::string(name), std::string(hashdata), offset, length, flags);
}

software_info::software_info(std::string &&name, std::string &&parent, std::string_view supported) :
	m_supported(software_support_level::full),
	m_shortname(std::move(name)),
	m_parentname(std::move(parent))
{
	// Only these two exact words lower the level. An absent attribute, "yes" or any other text
	// leaves the item at full support, without a report.
	if (supported == "partial")
		m_supported = software_support_level::partial;
	else if (supported == "no")
		m_supported = software_support_level::none;
}

const software_part *software_info::find_part(std::string_view part_name, const char *interface) const noexcept
{
	for (const software_part &part : m_partdata)
	{
		if (!part_name.empty() && (part.name() != part_name))
			continue;
		// Null means no interface filter at all. An empty string is still a filter, and only parts
		// whose own interface is empty pass it.
		if (interface && !part.matches_interface(interface))
			continue;
		return &part;
	}
	return nullptr;
}

bool software_info::has_multiple_parts(const char *interface) const noexcept
{
	// Stops at the second fitting part. Unlike find_part, a null interface is handed on to
	// matches_interface, so it then counts only parts with an empty interface.
	int count = 0;
	for (const software_part &part : m_partdata)
		if (part.matches_interface(interface) && (++count > 1))
			return true;
	return false;
}

bool software_info::add_shared_feature(std::string &&name, std::string &&value)
{
	return m_shared_features.emplace(std::move(name), std::move(value)).second;
}

software_part &software_info::add_part(std::string &&name, std::string &&interface)
{
	// The new part is bound to this item by reference. Since m_partdata is a std::list, adding
	// more parts does not move earlier ones, so the returned reference and the parser's
	// m_current_part stay valid.
	return m_partdata.emplace_back(*this, std::move(name), std::move(interface));
}

namespace detail {

softlist_parser::softlist_parser(util::read_stream &file, std::string_view filename, std::string &listname,
		std::string &description, std::list<software_info> &infolist, std::ostream &errors) :
	m_filename(filename),
	m_infolist(infolist),
	m_listname(listname),
	m_description(description),
	m_errors(errors)
{
	std::string text;
	char block[1024];
	while (true)
	{
		std::size_t actual = 0;
		const std::error_condition err = file.read(block, sizeof(block), actual);
		// Bytes delivered together with an error are kept, and a failed read ends the loop just as
		// the end of the file does. A text cut short in this way goes to the XML loader as it is.
		text.append(block, (actual <= sizeof(block)) ? actual : sizeof(block));
		if (err || !actual)
			break;
	}

	// the kit takes a NUL-terminated text, so the text ends at its first NUL
	rxml_position position{ 0, 0, 0 };
	// RXML_OPT_LINES is what gives the nodes the line numbers that replay copies into m_line for
	// messages. On failure there are no nodes, so the place comes from position instead and no
	// item is added.
	rxml_document *const document = rxml_load_document_string_opts(text.c_str(), RXML_OPT_COMPLETE | RXML_OPT_LINES, &position);
	if (!document)
	{
		m_line = position.line;
		m_column = position.column;
		parse_error("malformed XML");
		return;
	}
	try
	{
		replay(rxml_root_node(document));
	}
	catch (...)
	{
		// The handlers allocate and write to a stream, so they can throw. The document is a plain
		// C object without a destructor, so it has to be freed here before the exception goes on.
		rxml_free_document(document);
		throw;
	}
	rxml_free_document(document);
}

void softlist_parser::replay(const rxml_node *root)
{
	// depth-first in document order without recursion: nesting is bounded
	// only by the file
	std::vector<const rxml_node *> open;
	std::vector<const char *> attributes;
	const rxml_node *node = root;
	while (node)
	{
		// Set before the handlers run, so their messages carry the line of this element. The end
		// handlers leave it alone: a message from one shows the line of the element started last.
		m_line = rxml_node_line(node);
		attributes.clear();
		for (const rxml_attrib_node *attr = rxml_node_attrib(node); attr; attr = rxml_attrib_next(attr))
		{
			const char *const value = rxml_attrib_value(attr);
			attributes.push_back(rxml_attrib_name(attr));
			attributes.push_back(value ? value : "");
		}
		// The array alternates name and value and ends with a null name, which is what the
		// attribute loops stop on. An attribute without a value was stored as "", so the value
		// slot of a pair is never null.
		attributes.push_back(nullptr);
		start_handler(rxml_node_name(node), attributes.data());
		if (const char *const data = rxml_node_data(node))
			data_handler(data, std::strlen(data));

		// A node with children is not ended yet. It waits on the stack while its children are
		// walked, so the end events come in the reverse order of the start events, as m_depth
		// requires.
		if (const rxml_node *const children = rxml_node_children(node))
		{
			open.push_back(node);
			node = children;
			continue;
		}
		end_handler(rxml_node_name(node));
		node = rxml_node_next(node);
		// After a last sibling, the waiting parents are closed one by one until one of them has a
		// next sibling. If the last part of an item closes, the item ends too, and the walk goes
		// on with the next software element.
		while (!node && !open.empty())
		{
			end_handler(rxml_node_name(open.back()));
			node = rxml_node_next(open.back());
			open.pop_back();
		}
	}
}

template <typename Format, typename... Params>
void softlist_parser::parse_error(Format &&fmt, Params &&... args)
{
	// Writes one line such as "nes.xml(12.0): Unknown tag: foo". The column is set only for
	// malformed XML; during the replay it stays 0.
	util::stream_format(m_errors, "%s(%d.%d): ", m_filename, m_line, m_column);
	util::stream_format(m_errors, std::forward<Format>(fmt), std::forward<Params>(args)...);
	m_errors << '\n';
}

template <std::size_t N>
void softlist_parser::parse_attributes(const char **attributes, const char *const (&names)[N], std::string_view (&outputs)[N])
{
	// Cleared first, so an absent attribute and one given as "" look alike to the callers. N is
	// deduced from both arrays, which keeps names and outputs the same length. The views point
	// into the XML document, so whatever has to outlive it must be copied.
	for (std::string_view &output : outputs)
		output = std::string_view();
	for (int index = 0; attributes[index]; index += 2)
	{
		std::size_t found = 0;
		while ((found < N) && std::strcmp(attributes[index], names[found]))
			++found;
		if (found < N)
			outputs[found] = attributes[index + 1];
		else
			parse_error("Unknown attribute: %s", attributes[index]);
	}
}

bool softlist_parser::parse_name_and_value(const char **attributes, std::string_view &name, std::string_view &value)
{
	// An empty view cannot tell a missing value from value="", hence the separate flag: an empty
	// value is accepted, a missing one is not. The name has to be non-empty.
	bool found_value = false;
	name = std::string_view();
	value = std::string_view();
	for (int index = 0; attributes[index]; index += 2)
	{
		if (!std::strcmp(attributes[index], "name"))
		{
			name = attributes[index + 1];
		}
		else if (!std::strcmp(attributes[index], "value"))
		{
			value = attributes[index + 1];
			found_value = true;
		}
		else
		{
			parse_error("Unknown attribute: %s", attributes[index]);
		}
	}
	return !name.empty() && found_value;
}

void softlist_parser::add_rom_entry(std::string &&name, std::string &&hashdata, std::uint32_t offset, std::uint32_t length, std::uint32_t flags)
{
	if (!m_current_part)
	{
		parse_error("ROM entry added in invalid context");
		return;
	}

	// a repeated region name is reported once per earlier row, and kept
	if (((flags & ROMENTRY_TYPEMASK) == ROMENTRYTYPE_REGION) && !name.empty())
	{
		for (const rom_entry &entry : m_current_part->romdata())
		{
			if (entry.name() == name)
				parse_error("Duplicated dataarea %s in software %s", name, m_current_info ? m_current_info->shortname().c_str() : "???");
		}
	}
	m_current_part->add_rom_entry(name, hashdata, offset, length, flags);
}

void softlist_parser::start_handler(const char *tagname, const char **attributes)
{
	switch (m_depth)
	{
	case 0: parse_root_start(tagname, attributes); break;
	case 1: parse_main_start(tagname, attributes); break;
	case 2: parse_soft_start(tagname, attributes); break;
	case 3: parse_part_start(tagname, attributes); break;
	case 4: parse_data_start(tagname, attributes); break;
	default: break;
	}
	// Counted even for rejected tags and for levels below 4, which have no handler. Each end event
	// takes one off again, so skipping here would shift the level of all that follows.
	++m_depth;
}

void softlist_parser::data_handler(const char *data, std::size_t length)
{
	if (m_skip_text)
		return;
	if (m_collect_text)
	{
		m_text_buffer.append(data, length);
		return;
	}
	// Outside the collecting and skipping elements, only the blanks between tags are allowed. The
	// first other character gives a single error for the whole run of text.
	for (std::size_t index = 0; index < length; ++index)
	{
		if (!is_blank(data[index]))
		{
			parse_error("Unexpected content");
			return;
		}
	}
}

void softlist_parser::end_handler(const char *tagname)
{
	// The switch sees the depth before it drops, which is one more than the level the element
	// started on. So 3 closes a child of a software element, such as a part or a description, and
	// 2 closes the software element itself.
	switch (m_depth--)
	{
	case 2:
		m_current_info = nullptr;
		break;
	case 3:
		parse_soft_end(tagname);
		m_current_part = nullptr;
		break;
	default:
		break;
	}
	// The text mode covers one element only. parse_soft_end has already moved the buffer into the
	// item, and a moved-from string has unspecified contents, so it is cleared before the next
	// text is collected.
	m_collect_text = false;
	m_skip_text = false;
	m_text_buffer.clear();
}

void softlist_parser::parse_root_start(const char *tagname, const char **attributes)
{
	if (std::strcmp(tagname, "softwarelist"))
	{
		// Only the name and description are lost with a wrong root tag. The depth still goes up,
		// so the software elements below it are read as usual.
		parse_error("Unknown tag: %s", tagname);
		return;
	}
	static const char *const names[] = { "name", "description" };
	std::string_view values[std::size(names)];
	parse_attributes(attributes, names, values);
	if (!values[0].empty())
		m_listname = values[0];
	if (!values[1].empty())
		m_description = values[1];
}

void softlist_parser::parse_main_start(const char *tagname, const char **attributes)
{
	if (!std::strcmp(tagname, "software"))
	{
		static const char *const names[] = { "name", "cloneof", "supported" };
		std::string_view values[std::size(names)];
		parse_attributes(attributes, names, values);
		// m_current_info is still null here, since the end of the previous item cleared it. Each
		// child of this nameless element therefore gives its own "outside of software context"
		// error.
		if (values[0].empty())
		{
			parse_error("No name defined for item");
			return;
		}
		// A std::list keeps its elements in place, so this pointer and the back references held by
		// the parts survive later additions.
		m_current_info = &m_infolist.emplace_back(std::string(values[0]), std::string(values[1]), values[2]);
	}
	else if (!std::strcmp(tagname, "notes"))
	{
		m_skip_text = true;
	}
	else
	{
		parse_error("Unknown tag: %s", tagname);
	}
}

void softlist_parser::parse_soft_start(const char *tagname, const char **attributes)
{
	if (!m_current_info)
	{
		parse_error("Tag %s found outside of software context", tagname);
		return;
	}

	if (!std::strcmp(tagname, "description") || !std::strcmp(tagname, "year") || !std::strcmp(tagname, "publisher"))
	{
		m_collect_text = true;
	}
	else if (!std::strcmp(tagname, "notes"))
	{
		m_skip_text = true;
	}
	else if (!std::strcmp(tagname, "info"))
	{
		std::string_view name, value;
		if (!parse_name_and_value(attributes, name, value))
			parse_error("Incomplete other_info definition");
		else
			m_current_info->add_info(std::string(name), std::string(value));
	}
	else if (!std::strcmp(tagname, "sharedfeat"))
	{
		std::string_view name, value;
		if (!parse_name_and_value(attributes, name, value))
			parse_error("Incomplete sharedfeat definition");
		else if (!m_current_info->add_shared_feature(std::string(name), std::string(value)))
			parse_error("Duplicate sharedfeat name");
	}
	else if (!std::strcmp(tagname, "part"))
	{
		static const char *const names[] = { "name", "interface" };
		std::string_view values[std::size(names)];
		parse_attributes(attributes, names, values);
		// Both attributes are required here, so parts from a file always have an interface. The
		// empty interface that fits every list can only come from a list made in code.
		if (values[0].empty() || values[1].empty())
			parse_error("Incomplete part definition");
		else
			m_current_part = &m_current_info->add_part(std::string(values[0]), std::string(values[1]));
	}
	else
	{
		parse_error("Unknown tag: %s", tagname);
	}
}

void softlist_parser::parse_soft_end(const char *tagname)
{
	if (!std::strcmp(tagname, "description"))
	{
		if (m_current_info)
			m_current_info->set_longname(std::move(m_text_buffer));
	}
	else if (!std::strcmp(tagname, "year"))
	{
		if (m_current_info)
			m_current_info->set_year(std::move(m_text_buffer));
	}
	else if (!std::strcmp(tagname, "publisher"))
	{
		if (m_current_info)
			m_current_info->set_publisher(std::move(m_text_buffer));
	}
	else if (!std::strcmp(tagname, "part") && m_current_part)
	{
		// The end row is added only behind other rows, so a part without areas keeps an empty
		// romdata that callers can test for. add_rom_entry works on m_current_part, so end_handler
		// may clear that pointer only after this.
		if (!m_current_part->romdata().empty())
			add_rom_entry(std::string(), std::string(), 0, 0, ROMENTRYTYPE_END);

		// only the shared features declared so far; the part's own win
		if (m_current_info)
		{
			for (const software_info_item &item : m_current_info->shared_features())
				m_current_part->add_feature(std::string(item.name()), std::string(item.value()));
		}
	}
}

void softlist_parser::parse_part_start(const char *tagname, const char **attributes)
{
	if (!m_current_part)
	{
		parse_error("Tag %s found outside of part context", tagname);
		return;
	}

	if (!std::strcmp(tagname, "dataarea"))
	{
		static const char *const names[] = { "name", "size", "width", "endianness" };
		std::string_view values[std::size(names)];
		parse_attributes(attributes, names, values);
		if (values[0].empty() || values[1].empty())
		{
			parse_error("Incomplete dataarea definition");
			return;
		}

		std::uint32_t flags = ROMENTRYTYPE_REGION;
		// The width field holds the power of two of the byte count: 0 for "8" or no width, 1 for
		// "16", 2 for "32" and 3 for "64". A bad width is reported, but the area is still added
		// with 0, so its rows keep a region to belong to.
		const std::string_view width = values[2];
		if (width == "16")
			flags |= 1U << ROMREGION_WIDTHSHIFT;
		else if (width == "32")
			flags |= 2U << ROMREGION_WIDTHSHIFT;
		else if (width == "64")
			flags |= 3U << ROMREGION_WIDTHSHIFT;
		else if (!width.empty() && (width != "8"))
			parse_error("Invalid dataarea width");

		const std::string_view endianness = values[3];
		if (endianness == "big")
			flags |= ROMREGION_ENDIANMASK;
		else if (!endianness.empty() && (endianness != "little"))
			parse_error("Invalid dataarea endianness");

		add_rom_entry(std::string(values[0]), std::string(), 0, parse_number(values[1]), flags);
	}
	else if (!std::strcmp(tagname, "diskarea"))
	{
		static const char *const names[] = { "name" };
		std::string_view values[std::size(names)];
		parse_attributes(attributes, names, values);
		// A disk area has no size attribute and gets the length 1. That non-zero value makes the
		// validity check look at its rows, and disk rows with offset 0 and length 0 fit inside it.
		if (values[0].empty())
			parse_error("Incomplete diskarea definition");
		else
			add_rom_entry(std::string(values[0]), std::string(), 0, 1, ROMENTRYTYPE_REGION | ROMREGION_DATATYPEDISK);
	}
	else if (!std::strcmp(tagname, "feature"))
	{
		std::string_view name, value;
		if (!parse_name_and_value(attributes, name, value))
			parse_error("Incomplete feature definition");
		else if (!m_current_part->add_feature(std::string(name), std::string(value)))
			parse_error("Duplicate feature name");
	}
	else if (!std::strcmp(tagname, "dipswitch"))
	{
	}
	else
	{
		parse_error("Unknown tag: %s", tagname);
	}
}

void softlist_parser::parse_data_start(const char *tagname, const char **attributes)
{
	if (!m_current_part)
	{
		parse_error("Tag %s found outside of part context", tagname);
		return;
	}

	if (!std::strcmp(tagname, "rom"))
	{
		static const char *const names[] = { "name", "size", "crc", "sha1", "offset", "value", "status", "loadflag" };
		std::string_view values[std::size(names)];
		parse_attributes(attributes, names, values);
		const std::string_view name = values[0], sizestr = values[1], crc = values[2], sha1 = values[3];
		const std::string_view offsetstr = values[4], value = values[5], status = values[6], loadflag = values[7];

		// The size is needed for every rom element, the load instructions included. Only the
		// offset may be left out, and then it counts as 0.
		if (sizestr.empty())
		{
			parse_error("Incomplete rom definition");
			return;
		}
		const std::uint32_t length = parse_number(sizestr);
		const std::uint32_t offset = offsetstr.empty() ? 0 : parse_number(offsetstr);

		// load instructions need neither a name nor a hash
		if (loadflag == "fill")
			return add_rom_entry(std::string(), std::string(value), offset, length, ROMENTRYTYPE_FILL);
		if (loadflag == "reload")
			return add_rom_entry(std::string(), std::string(), offset, length, ROMENTRYTYPE_RELOAD | ROM_INHERITFLAGS);
		if (loadflag == "continue")
			return add_rom_entry(std::string(), std::string(), offset, length, ROMENTRYTYPE_CONTINUE | ROM_INHERITFLAGS);
		// The offset attribute is dropped for this row and replaced by 0, while the length is
		// kept.
		if (loadflag == "ignore")
			return add_rom_entry(std::string(), std::string(), 0, length, ROMENTRYTYPE_IGNORE | ROM_INHERITFLAGS);
		if (loadflag == "reload_plain")
			return add_rom_entry(std::string(), std::string(), offset, length, ROMENTRYTYPE_RELOAD);

		if (name.empty())
		{
			parse_error("Rom name missing");
			return;
		}

		std::string hashdata;
		// An undumped ROM gets the single mark "!" as its hash data. Hashes given along with it
		// are dropped, and reported only when both are present.
		if (status == "nodump")
		{
			hashdata = "!";
			if (!crc.empty() && !sha1.empty())
				parse_error("No need for hash definition");
		}
		else if (crc.empty() || sha1.empty())
		{
			// The row is still added below, with empty hash data, so the area keeps all its rows
			// and only the message tells of the problem.
			parse_error("Incomplete rom hash definition");
		}
		else
		{
			// The letters R and S introduce the CRC and the SHA-1, and "^" marks a bad dump. A crc
			// of 1234abcd gives "R1234abcdS", then the sha1 digits, then "^" if the status is
			// "baddump".
			hashdata = joined({ "R", crc, "S", sha1, (status == "baddump") ? "^" : "" });
		}
		add_rom_entry(std::string(name), std::move(hashdata), offset, length, ROMENTRYTYPE_ROM | rom_load_flags(loadflag));
	}
	else if (!std::strcmp(tagname, "disk"))
	{
		static const char *const names[] = { "name", "sha1", "status", "writeable" };
		std::string_view values[std::size(names)];
		parse_attributes(attributes, names, values);
		const std::string_view name = values[0], sha1 = values[1], status = values[2], writeable = values[3];
		if (!name.empty() && !sha1.empty())
		{
			// Unlike a ROM, an undumped disk keeps its SHA-1 and gets the "!" behind it. A disk is
			// read-only unless writeable is exactly "yes".
			const std::string_view flag = (status == "nodump") ? "!" : (status == "baddump") ? "^" : "";
			add_rom_entry(std::string(name), joined({ "S", sha1, flag }), 0, 0,
					ROMENTRYTYPE_ROM | ((writeable == "yes") ? 0U : std::uint32_t(DISK_READONLY)));
		}
		else if (status != "nodump")
		{
			// A "nodump" disk lacking its name or SHA-1 is passed over without a message, and it
			// adds no row.
			parse_error("Incomplete disk definition");
		}
	}
	else if (!std::strcmp(tagname, "dipvalue"))
	{
	}
	else
	{
		parse_error("Unknown tag: %s", tagname);
	}
}

} // namespace detail

void parse_software_list(util::read_stream &file, std::string_view filename, std::string &listname,
		std::string &description, std::list<software_info> &infolist, std::ostream &errors)
{
	detail::softlist_parser(file, filename, listname, description, infolist, errors);
}

bool software_name_parse(std::string_view identifier, std::string *list_name, std::string *software_name, std::string *part_name)
{
	// From here on each piece between colons is known to be non-empty, so the splits below need no
	// further checks. The outputs have not been touched yet.
	if (!looks_like_software_name(identifier))
		return false;

	// Cleared first, so a piece that the text leaves out comes back empty instead of keeping an
	// old value. This happens before the split, so identifier must not be a view into one of the
	// output strings.
	if (list_name)
		list_name->clear();
	if (software_name)
		software_name->clear();
	if (part_name)
		part_name->clear();

	const std::size_t first = identifier.find(':');
	if (first == std::string_view::npos)
	{
		if (software_name)
			*software_name = identifier;
		return true;
	}

	const std::size_t second = identifier.find(':', first + 1);
	if (second == std::string_view::npos)
	{
		if (software_name)
			*software_name = identifier.substr(0, first);
		if (part_name)
			*part_name = identifier.substr(first + 1);
	}
	else
	{
		if (list_name)
			*list_name = identifier.substr(0, first);
		// For "nes:smb3:cart" the colons are at 3 and 8, so this takes 4 characters from position
		// 4, "smb3". All text behind the second colon goes to the part name, further colons
		// included.
		if (software_name)
			*software_name = identifier.substr(first + 1, second - first - 1);
		if (part_name)
			*part_name = identifier.substr(second + 1);
	}
	return true;
}
