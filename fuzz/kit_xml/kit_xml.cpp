// The kit's XML loader: load, then walk every node and attribute.
#include "host/kit/xml.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Parses the input twice, first as a zero-terminated string and then as a counted buffer, and
// walks only the first tree. walk() adds up string lengths so that every name, value and text it
// reaches is read to its terminator.
std::size_t walk(rxml_node const *root)
{
	// an explicit stack: nesting is bounded only by the input
	std::size_t total = 0;
	std::vector<rxml_node const *> pending;
	if (root)
		pending.push_back(root);
	while (!pending.empty())
	{
		rxml_node const *const node = pending.back();
		pending.pop_back();
		total += std::strlen(rxml_node_name(node)) + (rxml_node_data(node) ? std::strlen(rxml_node_data(node)) : 0);
		for (auto const *a = rxml_node_attrib(node); a; a = rxml_attrib_next(a))
			total += std::strlen(rxml_attrib_name(a)) + (rxml_attrib_value(a) ? std::strlen(rxml_attrib_value(a)) : 0);
		// The sibling goes under the children, so a node's whole subtree is finished before its
		// next sibling is popped.
		if (rxml_node_next(node))
			pending.push_back(rxml_node_next(node));
		if (rxml_node_children(node))
			pending.push_back(rxml_node_children(node));
	}
	return total;
}

} // anonymous namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	if (size > 65536)
		return 0;
	std::vector<char> text(data, data + size);
	// The string loader gets no length and needs this zero; the buffer loader is passed size,
	// which leaves it out.
	text.push_back(0);
	rxml_position pos{};
	rxml_document *doc = rxml_load_document_string_opts(text.data(), 3, &pos);
	if (doc)
	{
		(void)walk(rxml_root_node(doc));
		rxml_free_document(doc);
	}
	doc = rxml_load_document_buffer_opts(text.data(), size, 0, nullptr);
	rxml_free_document(doc);
	return 0;
}
