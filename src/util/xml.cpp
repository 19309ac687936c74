/*
 * Builds, searches, edits and writes trees of XML elements. Each element holds its first child,
 * its next sibling and a pointer back to its parent; a parent owns its children, and the document
 * object is the nameless root. Copying, freeing and writing follow these links in loops instead of
 * recursing, so depth costs no stack. Names are lower-cased when stored but compared exactly in
 * searches, which obliges callers to search in lower case. Output goes through append_escaped, and
 * file::write sends the text of write_string in pieces and then checks the byte count.
 */
#include "util/xml.h"

#include "util/corestr.h"
#include "util/files/core_file.h"
#include "util/text/strformat.h"

#include "host/services/osdcore.h"

#include <cstring>
#include <locale>
#include <new>
#include <sstream>

namespace util::xml {

namespace {

// Touches only A to Z, so the result doesn't depend on the locale and bytes of UTF-8 sequences
// stay as they are.
void lower_ascii(std::string &text) noexcept
{
	for (char &c : text)
		if (c >= 'A' && c <= 'Z')
			c = char(c - 'A' + 'a');
}

// A null name matches nothing, unlike in matching_from, where it matches every element.
bool equal(std::string const &text, char const *name) noexcept
{
	return name && text == name;
}

// Length of the strict UTF-8 sequence at text (no overlong forms, no
// surrogates, nothing above U+10FFFF, none of the non-characters XML
// refuses), or 0 when the bytes there are not one.
std::size_t utf8_sequence(unsigned char const *text, std::size_t left) noexcept
{
	// Reads the first byte unconditionally, so left must be at least 1. Leads 0xc0 and 0xc1 could
	// only start overlong forms, and those from 0xf5 up would exceed U+10FFFF; both fall through
	// to 0.
	unsigned const lead = text[0];
	std::size_t length;
	char32_t code;
	if (lead < 0x80)
		return 1;
	else if (lead >= 0xc2 && lead <= 0xdf)
		length = 2, code = lead & 0x1f;
	else if (lead >= 0xe0 && lead <= 0xef)
		length = 3, code = lead & 0x0f;
	else if (lead >= 0xf0 && lead <= 0xf4)
		length = 4, code = lead & 0x07;
	else
		return 0;
	// Has to come before the loop, which would otherwise read past the end of a truncated
	// sequence.
	if (left < length)
		return 0;
	for (std::size_t i = 1; i < length; ++i)
	{
		if ((text[i] & 0xc0) != 0x80)
			return 0;
		// Each continuation byte adds six bits: c3 a9 gives 3 << 6 | 0x29 = 0xe9, a valid length
		// of 2.
		code = (code << 6) | (text[i] & 0x3f);
	}
	// Indexed by length, the smallest code that needs that many bytes. The sequence e0 80 80
	// decodes to 0, below 0x800, and is refused as overlong.
	static constexpr char32_t minimum[5] = { 0, 0, 0x80, 0x800, 0x10000 };
	if (code < minimum[length] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff) || code == 0xfffe || code == 0xffff)
		return 0;
	return length;
}

} // anonymous namespace

//-------------------------------------------------
//  escaping
//-------------------------------------------------

void append_escaped(std::string &out, std::string_view value)
{
	// the reader must get back what was written: line ends and tabs as
	// references (attribute normalisation would turn them into blanks),
	// no other control characters and only valid UTF-8
	auto const *const text = reinterpret_cast<unsigned char const *>(value.data());
	std::size_t const size = value.size();
	// run marks the start of the bytes not yet copied, and flush copies from there up to a given
	// end. For a<b, flush(1) writes a, the reference follows, run becomes 2, and the last flush
	// writes b. The view must not point into out, whose buffer may move as it grows.
	std::size_t run = 0;
	std::size_t i = 0;
	auto const flush = [&] (std::size_t end) { out.append(value.data() + run, end - run); };
	while (i < size)
	{
		unsigned char const c = text[i];
		char const *replacement = nullptr;
		std::size_t used = 1;
		switch (c)
		{
		case '"': replacement = "&quot;"; break;
		case '&': replacement = "&amp;"; break;
		case '<': replacement = "&lt;"; break;
		case '>': replacement = "&gt;"; break;
		case '\t': replacement = "&#9;"; break;
		case '\n': replacement = "&#10;"; break;
		case '\r': replacement = "&#13;"; break;
		default:
			// The empty replacement is not null, so the branch below still runs: it flushes, adds
			// nothing and skips the control character.
			if (c < 0x20)
				replacement = "";
			else if (c >= 0x80)
			{
				used = utf8_sequence(text + i, size - i);
				if (!used)
				{
					// The bytes of U+FFFD. Only one input byte is consumed, so scanning resumes at
					// the very next byte and a valid sequence there is kept.
					replacement = "\xef\xbf\xbd";
					used = 1;
				}
			}
			break;
		}
		if (replacement)
		{
			flush(i);
			out.append(replacement);
			run = i + used;
		}
		i += used;
	}
	flush(size);
}

std::string normalize_string(char const *string)
{
	std::string result;
	if (string)
		append_escaped(result, string);
	return result;
}

//-------------------------------------------------
//  data_node
//-------------------------------------------------

data_node::data_node() noexcept = default;

// Sets the parent pointer only; add_child does the linking into the parent's list.
data_node::data_node(data_node *parent, char const *name, char const *value)
	: m_value(value ? value : "")
	, m_name(name ? name : "")
	, m_parent(parent)
{
	lower_ascii(m_name);
}

// Frees the descendants but does not unlink this element from its parent; delete_node does that
// beforehand.
data_node::~data_node()
{
	free_list(m_first_child);
}

void data_node::free_list(data_node *first) noexcept
{
	// without recursion, so that deeply nested documents can't exhaust the
	// stack: children are spliced in front of the remaining siblings
	while (first)
	{
		data_node *const node = first;
		if (node->m_first_child)
		{
			// For A with children B and C and a following sibling D, the list left after A is B,
			// C, D. Each child list is walked once for its end, so the total work stays linear.
			data_node *last = node->m_first_child;
			while (last->m_next)
				last = last->m_next;
			last->m_next = node->m_next;
			first = node->m_first_child;
			// Cleared before the delete below, since the destructor would otherwise free the
			// children that now stand in the list.
			node->m_first_child = nullptr;
		}
		else
		{
			first = node->m_next;
		}
		delete node;
	}
}

// Begins at from itself, and from decides the search: m_first_child for children, m_next for later
// siblings, this to include the element itself. A null from gives null.
data_node *data_node::get_sibling_from(data_node const *from, char const *name) const noexcept
{
	for (data_node const *node = from; node; node = node->m_next)
		if (equal(node->m_name, name))
			return const_cast<data_node *>(node);
	return nullptr;
}

data_node *data_node::get_child(char const *name) noexcept { return get_sibling_from(m_first_child, name); }
data_node const *data_node::get_child(char const *name) const noexcept { return get_sibling_from(m_first_child, name); }
data_node *data_node::get_next_sibling(char const *name) noexcept { return get_sibling_from(m_next, name); }
data_node const *data_node::get_next_sibling(char const *name) const noexcept { return get_sibling_from(m_next, name); }
data_node *data_node::get_sibling(char const *name) noexcept { return get_sibling_from(this, name); }
data_node const *data_node::get_sibling(char const *name) const noexcept { return get_sibling_from(this, name); }

data_node *data_node::matching_from(data_node const *from, char const *name, char const *attribute, char const *matchval) const noexcept
{
	for (data_node const *node = from; node; node = node->m_next)
	{
		if (name && node->m_name != name)
			continue;
		// An element lacking the attribute never matches, and neither does anything when matchval
		// is null.
		attribute_node const *const attr = node->get_attribute(attribute);
		if (attr && matchval && attr->value == matchval)
			return const_cast<data_node *>(node);
	}
	return nullptr;
}

data_node *data_node::find_matching_sibling(char const *name, char const *attribute, char const *matchval) noexcept
{ return matching_from(this, name, attribute, matchval); }
data_node const *data_node::find_matching_sibling(char const *name, char const *attribute, char const *matchval) const noexcept
{ return matching_from(this, name, attribute, matchval); }
data_node *data_node::find_first_matching_child(char const *name, char const *attribute, char const *matchval) noexcept
{ return matching_from(m_first_child, name, attribute, matchval); }
data_node const *data_node::find_first_matching_child(char const *name, char const *attribute, char const *matchval) const noexcept
{ return matching_from(m_first_child, name, attribute, matchval); }
data_node *data_node::find_next_matching_sibling(char const *name, char const *attribute, char const *matchval) noexcept
{ return matching_from(m_next, name, attribute, matchval); }
data_node const *data_node::find_next_matching_sibling(char const *name, char const *attribute, char const *matchval) const noexcept
{ return matching_from(m_next, name, attribute, matchval); }

// Walks the child list on every call, so it is better not used as a loop condition.
int data_node::count_children() const noexcept
{
	int count = 0;
	for (data_node const *node = m_first_child; node; node = node->m_next)
		++count;
	return count;
}

int data_node::count_attributes() const noexcept
{
	return int(m_attributes.size());
}

data_node *data_node::add_child(char const *name, char const *value) noexcept
{
	// A null value means an element without text and is accepted, whereas an empty string is
	// refused; copy_into converts empty values to null for this reason.
	if (!name || !*name || (value && !*value))
		return nullptr;
	data_node *node;
	try
	{
		node = new data_node(this, name, value);
	}
	catch (std::bad_alloc const &)
	{
		return nullptr;
	}
	// tail points at the link to fill, either m_first_child or the last sibling's m_next, so an
	// empty list needs no special case. Finding the end takes time proportional to the number of
	// children.
	data_node **tail = &m_first_child;
	while (*tail)
		tail = &(*tail)->m_next;
	*tail = node;
	return node;
}

// An existing child is returned with its own value, and value counts only for a new one. The name
// must be lower case, or the exact comparison misses the stored name and another child is added.
data_node *data_node::get_or_add_child(char const *name, char const *value) noexcept
{
	if (data_node *const child = get_child(name))
		return child;
	return add_child(name, value);
}

data_node *data_node::copy_into(data_node &parent) const noexcept
{
	// pre-order walk over parent pointers, so no stack grows with the depth
	data_node *const root = parent.add_child(m_name.c_str(), m_value.empty() ? nullptr : m_value.c_str());
	// Also reached when copying the document root, whose empty name add_child refuses. parent must
	// lie outside the subtree being copied, or the copy would join the lists still being walked.
	if (!root)
		return nullptr;
	try
	{
		root->m_attributes = m_attributes;
		// source and copy move in step: copy is always the counterpart of source. For a with
		// children b and d, and c inside b, the order is b, c, then up to b and across to d, which
		// is added under the copy of a.
		data_node const *source = this;
		data_node *copy = root;
		for (;;)
		{
			data_node const *next = source->m_first_child;
			data_node *copy_parent = copy;
			if (!next)
			{
				// climb until a following sibling exists, stopping at the top
				while (source != this && !source->m_next)
				{
					source = source->m_parent;
					copy = copy->m_parent;
				}
				// Tested before taking m_next, so the siblings of the starting element are not
				// copied.
				if (source == this)
					break;
				next = source->m_next;
				copy_parent = copy->m_parent;
			}
			data_node *const added = copy_parent->add_child(next->m_name.c_str(), next->m_value.empty() ? nullptr : next->m_value.c_str());
			if (!added)
				throw std::bad_alloc();
			added->m_attributes = next->m_attributes;
			source = next;
			copy = added;
		}
	}
	catch (std::bad_alloc const &)
	{
		// Unlinks the partial copy and frees everything beneath it, leaving parent's children as
		// they were.
		root->delete_node();
		return nullptr;
	}
	return root;
}

void data_node::delete_node() noexcept
{
	// Only the root has no parent, and its storage belongs to the file pointer, so it can't be
	// deleted here.
	if (!m_parent)
	{
		free_children();
		return;
	}
	// link addresses the pointer that leads to this element, so removing the first child and a
	// later one are the same step. Afterwards the element is gone; a caller looping over siblings
	// must fetch the next one first.
	data_node **link = &m_parent->m_first_child;
	while (*link && *link != this)
		link = &(*link)->m_next;
	if (*link)
		*link = m_next;
	m_next = nullptr;
	delete this;
}

void data_node::free_children() noexcept
{
	free_list(m_first_child);
	// Without this the destructor, or a second call, would free the same children again.
	m_first_child = nullptr;
}

// Null and the empty string both clear the text; the refusal of empty values applies in add_child
// only.
void data_node::set_value(char const *value)
{
	m_value.assign(value ? value : "");
}

// Takes exactly length bytes, so value needs no terminator; a zero or negative length changes
// nothing.
void data_node::append_value(char const *value, int length)
{
	if (value && length > 0)
		m_value.append(value, std::size_t(length));
}

void data_node::trim_whitespace() noexcept
{
	std::size_t begin = 0, end = m_value.size();
	while (begin < end && is_space(m_value[begin]))
		++begin;
	while (end > begin && is_space(m_value[end - 1]))
		--end;
	// The tail goes first, because end indexes the untrimmed text. With two leading blanks, ab and
	// one trailing blank, begin is 2 and end is 4. An all-blank value has begin equal to end and
	// becomes empty.
	m_value.erase(end);
	m_value.erase(0, begin);
}

//-------------------------------------------------
//  attributes
//-------------------------------------------------

data_node::attribute_node *data_node::get_attribute(char const *attribute) noexcept
{
	// Returns the first entry of that name, so a duplicate appended later by add_attribute stays
	// hidden.
	if (attribute)
		for (attribute_node &attr : m_attributes)
			if (attr.name == attribute)
				return &attr;
	return nullptr;
}

data_node::attribute_node const *data_node::get_attribute(char const *attribute) const noexcept
{
	return const_cast<data_node *>(this)->get_attribute(attribute);
}

// The default stands in for a missing attribute only; an empty one gives an empty string. The
// pointer leads into the attribute's own text and lasts until that is changed or freed.
char const *data_node::get_attribute_string(char const *attribute, char const *defvalue) const noexcept
{
	attribute_node const *const attr = get_attribute(attribute);
	return attr ? attr->value.c_str() : defvalue;
}

std::string const *data_node::get_attribute_string_ptr(char const *attribute) const noexcept
{
	attribute_node const *const attr = get_attribute(attribute);
	return attr ? &attr->value : nullptr;
}

// The prefix picks the base: #12 gives 12, 0x10 gives 16 and $ff gives 255, while 010 is plain
// decimal 10. Reading stops at the first character that doesn't fit, so 12abc gives 12. Text
// without digits or out of range gives the default.
long long data_node::get_attribute_int(char const *attribute, long long defvalue) const
{
	attribute_node const *const attr = get_attribute(attribute);
	if (!attr)
		return defvalue;
	std::string const &text = attr->value;
	std::istringstream stream;
	stream.imbue(std::locale::classic());
	long long result;
	if (!text.empty() && text[0] == '#')
	{
		stream.str(text.substr(1));
		stream >> result;
	}
	else if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
	{
		unsigned long long value;
		stream.str(text.substr(2));
		stream >> std::hex >> value;
		// Read as unsigned so that all 64 bits can be written in hex: sixteen f digits come out as
		// -1.
		result = (long long)value;
	}
	else if (!text.empty() && text[0] == '$')
	{
		unsigned long long value;
		stream.str(text.substr(1));
		stream >> std::hex >> value;
		result = (long long)value;
	}
	else
	{
		stream.str(text);
		stream >> result;
	}
	return stream.fail() ? defvalue : result;
}

// Looks at the prefix alone and doesn't check that digits follow; a missing or empty attribute
// counts as plain decimal.
data_node::int_format data_node::get_attribute_int_format(char const *attribute) const noexcept
{
	attribute_node const *const attr = get_attribute(attribute);
	if (!attr || attr->value.empty())
		return int_format::DECIMAL;
	std::string const &text = attr->value;
	if (text[0] == '$')
		return int_format::HEX_DOLLAR;
	if (text[0] == '0' && text.size() >= 2 && text[1] == 'x')
		return int_format::HEX_C;
	if (text[0] == '#')
		return int_format::DECIMAL_HASH;
	return int_format::DECIMAL;
}

float data_node::get_attribute_float(char const *attribute, float defvalue) const
{
	attribute_node const *const attr = get_attribute(attribute);
	if (!attr)
		return defvalue;
	std::istringstream stream(attr->value);
	// The classic locale fixes the decimal point as a full stop, whatever the user's settings.
	stream.imbue(std::locale::classic());
	float result;
	stream >> result;
	return stream.fail() ? defvalue : result;
}

// Replaces the first attribute of that name in place, keeping its position. The name has to be
// lower case to be found; otherwise a new entry is appended.
void data_node::set_attribute(char const *name, char const *value)
{
	if (attribute_node *const attr = get_attribute(name))
		attr->value.assign(value);
	else
		add_attribute(name, value);
}

void data_node::set_attribute_int(char const *name, long long value)
{
	// The classic locale adds no digit grouping; get_attribute_int would stop at a separator and
	// read 1,000 as 1.
	set_attribute(name, util::string_format(std::locale::classic(), "%d", value).c_str());
}

void data_node::set_attribute_float(char const *name, float value)
{
	set_attribute(name, util::string_format(std::locale::classic(), "%f", value).c_str());
}

void data_node::add_attribute(char const *name, char const *value) noexcept
{
	try
	{
		// Doesn't look for an existing entry, so repeated names pile up. Being a list, it leaves
		// pointers to earlier attributes valid.
		m_attributes.emplace_back(name ? name : "", value ? value : "");
		lower_ascii(m_attributes.back().name);
	}
	catch (std::bad_alloc const &)
	{
		osd_printf_warning("error adding attribute to XML data node\n");
	}
}

//-------------------------------------------------
//  file
//-------------------------------------------------

file::~file() = default;

file::ptr file::create() noexcept
{
	return ptr(new (std::nothrow) file);
}

std::string file::write_string() const
{
	std::string out;
	out.append("<?xml version=\"1.0\"?>\n");
	out.append("<!-- This file is autogenerated; comments and unknown tags will be stripped -->\n");

	// walk over parent pointers: each element is opened on the way down and
	// closed on the way back up
	auto const indent = [&out] (int count) { out.append(std::size_t(count), ' '); };
	// Starts at the first top-level element, as the root has no name and gets no tag. An empty
	// document yields just the two header lines.
	data_node const *node = get_first_child();
	int depth = 0;
	while (node)
	{
		indent(depth);
		out.push_back('<');
		out.append(node->name());
		for (attribute_node const &attr : node->attributes())
		{
			out.push_back(' ');
			out.append(attr.name);
			out.append("=\"");
			append_escaped(out, attr.value);
			out.push_back('"');
		}
		bool const has_children = node->get_first_child() != nullptr;
		if (!has_children && node->value().empty())
		{
			out.append(" />\n");
		}
		else
		{
			out.append(">\n");
			if (!node->value().empty())
			{
				indent(depth + 4);
				append_escaped(out, node->value());
				out.push_back('\n');
			}
			if (has_children)
			{
				// Goes down without writing the end tag; the climbing loop writes it once the last
				// child is done.
				node = node->get_first_child();
				depth += 4;
				continue;
			}
			indent(depth);
			out.append("</");
			out.append(node->name());
			out.append(">\n");
		}

		// move on to the next sibling, closing every element left behind
		while (node && !node->get_next_sibling())
		{
			node = node->get_parent();
			// Reaching the document itself ends the walk. This is tested before depth drops, so
			// depth never falls below 0.
			if (node == this || !node)
			{
				node = nullptr;
				break;
			}
			depth -= 4;
			indent(depth);
			out.append("</");
			out.append(node->name());
			out.append(">\n");
		}
		if (node)
			node = node->get_next_sibling();
	}
	return out;
}

bool file::write(core_file &file) const
{
	std::string text;
	try
	{
		text = write_string();
	}
	catch (std::bad_alloc const &)
	{
		return false;
	}
	// the text output adds the byte-order mark at the start of the file, and
	// counts it among the bytes it reports
	std::uint64_t start = 0;
	// A non-zero result means failure. The starting position is needed later to tell whether a
	// byte-order mark could have been written.
	if (file.tell(start))
		return false;
	std::uint64_t total = 0;
	std::string_view rest(text);
	while (!rest.empty())
	{
		// puts reports its count as an int, which pieces of 64 KiB keep well within range.
		std::string_view const part = rest.substr(0, 65536);
		int const written = file.puts(part);
		if (written < 0)
			return false;
		total += std::uint64_t(written);
		rest.remove_prefix(part.size());
	}
	// Equal counts are ambiguous at position 0. With 100 bytes of text, a reported 100 may be all
	// the text, or a mark of 3 bytes and only 97 of text; the first three bytes of the file
	// decide.
	if (total == text.size())
	{
		// complete unless a mark was written and part of the text was not
		if (start || total < 3)
			return true;
		char head[3];
		std::size_t actual = 0;
		if (file.read_at(0, head, 3, actual) || actual != 3)
			return true; // can't look (a write-only file): trust the count
		// The text itself begins with <?xml, so a mark found here came from the output and three
		// bytes of text are lacking.
		return std::memcmp(head, "\xef\xbb\xbf", 3) != 0;
	}
	// The other complete case: all the text plus the 3-byte mark, possible only when writing began
	// at position 0.
	return !start && total == text.size() + 3;
}

} // namespace util::xml
