// XML text into a tree: read, walk every element and attribute, write the
// tree back and read that again.
#include "util/xml.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Walks the tree over parent links; returns the deepest level.
int walk(util::xml::data_node const &root, std::size_t &total)
{
	int depth = 0, deepest = 0;
	util::xml::data_node const *node = root.get_first_child();
	while (node)
	{
		total += node->name().size() + node->value().size();
		for (auto const &attr : node->attributes())
			total += attr.name.size() + attr.value.size() + std::size_t(node->get_attribute_int(attr.name.c_str(), 0) & 1);
		if (node->get_first_child())
		{
			node = node->get_first_child();
			if (++depth > deepest)
				deepest = depth;
			continue;
		}
		while (node && !node->get_next_sibling())
		{
			node = node->get_parent();
			--depth;
			if (node == &root)
				node = nullptr;
		}
		if (node)
			node = node->get_next_sibling();
	}
	return deepest;
}

} // anonymous namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	if (size > 65536)
		return 0;
	std::string const text(reinterpret_cast<char const *>(data), size);
	util::xml::parse_error error;
	util::xml::parse_options opts;
	opts.error = &error;
	auto doc = util::xml::file::string_read(text.c_str(), &opts);
	if (!doc)
		return 0;
	std::size_t total = 0;
	// the indented form grows with the square of the depth
	if (walk(*doc, total) > 200)
		return 0;
	std::string const written = doc->write_string();
	// names that differed only in case can collide once lower-cased, and
	// the kit refuses a repeated attribute; anything else must read back
	// unchanged
	auto again = util::xml::file::string_read(written.c_str(), nullptr);
	if (again && again->write_string() != written)
		std::abort();
	return 0;
}
