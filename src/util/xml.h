// XML element trees: documents of elements with one text value, ordered
// attributes and ordered children, read from text and written as indented
// XML. Element and attribute names are kept in lower case.
#ifndef KIRO_UTIL_XML_H
#define KIRO_UTIL_XML_H

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>

struct rxml_node;

namespace util {

class core_file;
class read_stream;

namespace xml {

// Where a refused text went wrong.
struct parse_error
{
	char const *message = nullptr;
	int line = 0;
	int column = 0;
};

struct parse_options
{
	parse_error *error = nullptr; // filled when a text is refused; may be null
};

class file;

class data_node
{
public:
	enum class int_format
	{
		DECIMAL = 0,
		DECIMAL_HASH = 1,
		HEX_DOLLAR = 2,
		HEX_C = 3
	};

	struct attribute_node
	{
		attribute_node(std::string_view n, std::string_view v) : name(n), value(v) { }
		std::string name;
		std::string value;
	};

	data_node(data_node const &) = delete;
	data_node &operator=(data_node const &) = delete;

	int line() const noexcept { return m_line; }
	void set_line(int line) noexcept { m_line = line; }

	// Null for an empty text.
	char const *get_name() const noexcept { return m_name.empty() ? nullptr : m_name.c_str(); }
	char const *get_value() const noexcept { return m_value.empty() ? nullptr : m_value.c_str(); }
	std::string const &name() const noexcept { return m_name; }
	std::string const &value() const noexcept { return m_value; }

	data_node *get_parent() noexcept { return m_parent; }
	data_node const *get_parent() const noexcept { return m_parent; }
	data_node *get_first_child() noexcept { return m_first_child; }
	data_node const *get_first_child() const noexcept { return m_first_child; }
	data_node *get_next_sibling() noexcept { return m_next; }
	data_node const *get_next_sibling() const noexcept { return m_next; }

	// Walking; names compare exactly, so callers pass lower-case names.
	data_node *get_child(char const *name) noexcept;
	data_node const *get_child(char const *name) const noexcept;
	data_node *get_next_sibling(char const *name) noexcept;
	data_node const *get_next_sibling(char const *name) const noexcept;
	data_node *get_sibling(char const *name) noexcept;
	data_node const *get_sibling(char const *name) const noexcept;
	// name null matches every element; only the first attribute of that
	// name is compared.
	data_node *find_matching_sibling(char const *name, char const *attribute, char const *matchval) noexcept;
	data_node const *find_matching_sibling(char const *name, char const *attribute, char const *matchval) const noexcept;
	data_node *find_first_matching_child(char const *name, char const *attribute, char const *matchval) noexcept;
	data_node const *find_first_matching_child(char const *name, char const *attribute, char const *matchval) const noexcept;
	data_node *find_next_matching_sibling(char const *name, char const *attribute, char const *matchval) noexcept;
	data_node const *find_next_matching_sibling(char const *name, char const *attribute, char const *matchval) const noexcept;
	int count_children() const noexcept;
	int count_attributes() const noexcept;

	// Building; null for an empty or null name, for an empty (not null)
	// value and when out of memory.
	data_node *add_child(char const *name, char const *value) noexcept;
	data_node *get_or_add_child(char const *name, char const *value) noexcept;
	// Appends a copy of this element and its subtree to parent; null when
	// out of memory (what was copied is removed again).
	data_node *copy_into(data_node &parent) const noexcept;
	// Unlinks and frees this element; the document root only loses its
	// children.
	void delete_node() noexcept;
	void free_children() noexcept;

	void set_value(char const *value);
	void append_value(char const *value, int length);
	void trim_whitespace() noexcept;

	// Attributes.
	attribute_node *get_attribute(char const *attribute) noexcept;
	attribute_node const *get_attribute(char const *attribute) const noexcept;
	bool has_attribute(char const *attribute) const noexcept { return get_attribute(attribute) != nullptr; }
	char const *get_attribute_string(char const *attribute, char const *defvalue) const noexcept;
	std::string const *get_attribute_string_ptr(char const *attribute) const noexcept;
	long long get_attribute_int(char const *attribute, long long defvalue) const;
	int_format get_attribute_int_format(char const *attribute) const noexcept;
	float get_attribute_float(char const *attribute, float defvalue) const;
	std::list<attribute_node> const &attributes() const noexcept { return m_attributes; }

	void set_attribute(char const *name, char const *value);
	void set_attribute_int(char const *name, long long value);
	void set_attribute_float(char const *name, float value);
	// Appends (names are lower-cased); warns and adds nothing when out of
	// memory.
	void add_attribute(char const *name, char const *value) noexcept;

protected:
	data_node() noexcept;
	~data_node();

private:
	data_node(data_node *parent, char const *name, char const *value);

	data_node *get_sibling_from(data_node const *from, char const *name) const noexcept;
	data_node *matching_from(data_node const *from, char const *name, char const *attribute, char const *matchval) const noexcept;
	static void free_list(data_node *first) noexcept;

	data_node *m_next = nullptr;
	data_node *m_first_child = nullptr;
	std::string m_value;
	std::string m_name;
	data_node *m_parent = nullptr;
	std::list<attribute_node> m_attributes;
	int m_line = 0;

	friend class file;
};

// The document: a nameless element that owns the tree; its children are the
// top-level elements.
class file : public data_node
{
public:
	using ptr = std::unique_ptr<file>;

	~file();

	// Null when out of memory.
	static ptr create() noexcept;
	// Reads the stream to its end and parses it; null when refused.
	static ptr read(read_stream &stream, parse_options const *opts);
	static ptr string_read(char const *string, parse_options const *opts);

	// Writes the header lines and the tree; true only when every byte
	// reached the file.
	bool write(core_file &file) const;
	// The same text as a string (what write sends to the file).
	std::string write_string() const;

private:
	file() noexcept = default;
};

// Copies the kit node, its following siblings and their subtrees into
// children of parent.
bool rxml_to_data_node(data_node &parent, rxml_node const *node) noexcept;

// The escaped form of a value (null gives the empty text).
std::string normalize_string(char const *string);
// Appends the escaped form of value to out.
void append_escaped(std::string &out, std::string_view value);

} // namespace xml
} // namespace util

#endif // KIRO_UTIL_XML_H
