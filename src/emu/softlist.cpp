// Software list records and the software name splitter.
#include "emu/softlist.h"

namespace {

// Builds software items with their parts and answers lookups on them, and splits a typed software
// name into list, item and part. An item creates its parts itself and passes itself to each one,
// and its searches rely on the interface test of the part. The name splitter first checks the
// whole text against the word and colon pattern, and writes results only once that check has
// passed.
bool is_word_char(char c) noexcept
{
	return ((c >= 'a') && (c <= 'z')) || ((c >= 'A') && (c <= 'Z')) || ((c >= '0') && (c <= '9')) || (c == '_');
}

// one or more runs of word characters joined by single colons
bool looks_like_software_name(std::string_view text) noexcept
{
	// True while the last character read was a word character. Empty text, ":a", "a::b" and "a:"
	// all fail because of it.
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

} // namespace

software_part::software_part(software_info &info, std::string &&name, std::string &&interface) :
	m_info(info),
	m_name(std::move(name)),
	m_interface(std::move(interface))
{
}

// A null result means the feature is absent, which callers can tell from a feature with an empty
// value.
const char *software_part::feature(std::string_view feature_name) const noexcept
{
	const auto found = m_features.find(feature_name);
	return (found != m_features.end()) ? found->value().c_str() : nullptr;
}

bool software_part::matches_interface(const char *interfaces) const noexcept
{
	// Tested before the null check, so a part without an interface matches even a null list.
	if (m_interface.empty())
		return true;
	if (!interfaces)
		return false;

	std::string_view list(interfaces);
	while (true)
	{
		const std::size_t comma = list.find(',');
		// Names must match exactly; spaces around a comma are not trimmed.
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
	// Any other text, including an empty one, leaves the item fully supported.
	if (supported == "partial")
		m_supported = software_support_level::partial;
	else if (supported == "no")
		m_supported = software_support_level::none;
}

// An empty part name or a null interface switches that test off; the first part passing the rest
// wins.
const software_part *software_info::find_part(std::string_view part_name, const char *interface) const noexcept
{
	for (const software_part &part : m_partdata)
	{
		if (!part_name.empty() && (part.name() != part_name))
			continue;
		if (interface && !part.matches_interface(interface))
			continue;
		return &part;
	}
	return nullptr;
}

// Null is not a wildcard here: it counts only parts that have no interface. Counting stops at the
// second match.
bool software_info::has_multiple_parts(const char *interface) const noexcept
{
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
	return m_partdata.emplace_back(*this, std::move(name), std::move(interface));
}

bool software_name_parse(std::string_view identifier, std::string *list_name, std::string *software_name, std::string *part_name)
{
	if (!looks_like_software_name(identifier))
		return false;

	// Cleared only after validation, so a rejected name leaves the caller's strings untouched.
	// Each output pointer may be null.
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
		// For "ab:cde:f" the colons are at 2 and 6, so the length is 6 - 2 - 1 = 3, giving "cde".
		if (software_name)
			*software_name = identifier.substr(first + 1, second - first - 1);
		if (part_name)
			*part_name = identifier.substr(second + 1);
	}
	return true;
}
