// Reading XML text into trees, over the host kit's parser.
#include "util/xml.h"

#include "util/files/streams.h"

#include "host/kit/xml.h"
#include "host/services/osdcore.h"

#include <new>
#include <string>
#include <vector>

namespace util::xml {

namespace {

// Text refused by the kit, and trees that could not be built.
file::ptr parse_string(char const *string, parse_options const *opts) noexcept
{
	rxml_position position{ 0, 1, 1 };
	rxml_document *const doc = rxml_load_document_string_opts(string, RXML_OPT_COMPLETE | RXML_OPT_LINES, &position);
	if (!doc)
	{
		if (opts && opts->error)
		{
			opts->error->message = "malformed XML";
			opts->error->line = position.line;
			opts->error->column = position.column;
		}
		return nullptr;
	}

	file::ptr result = file::create();
	if (result && !rxml_to_data_node(*result, rxml_root_node(doc)))
		result.reset();
	rxml_free_document(doc);
	return result;
}

// One kit node into a new child of parent: name, line, attributes, text.
data_node *copy_node(data_node &parent, rxml_node const *node) noexcept
{
	data_node *const element = parent.add_child(rxml_node_name(node), nullptr);
	if (!element)
		return nullptr;
	element->set_line(rxml_node_line(node));
	for (rxml_attrib_node const *attr = rxml_node_attrib(node); attr; attr = rxml_attrib_next(attr))
	{
		char const *const value = rxml_attrib_value(attr);
		element->add_attribute(rxml_attrib_name(attr), value ? value : "");
	}
	if (char const *const text = rxml_node_data(node))
	{
		try
		{
			element->append_value(text, int(std::char_traits<char>::length(text)));
		}
		catch (std::bad_alloc const &)
		{
			return nullptr;
		}
		element->trim_whitespace();
	}
	return element;
}

} // anonymous namespace

bool rxml_to_data_node(data_node &parent, rxml_node const *node) noexcept
{
	// the kit's nodes have no parent links, so the way back up is kept
	// here: the following sibling of every open kit node
	try
	{
		std::vector<rxml_node const *> resume;
		data_node *target = &parent;
		while (node || !resume.empty())
		{
			if (!node)
			{
				node = resume.back();
				resume.pop_back();
				target = target->get_parent();
				continue;
			}
			data_node *const element = copy_node(*target, node);
			if (!element)
				return false;
			if (rxml_node_children(node))
			{
				resume.push_back(rxml_node_next(node));
				target = element;
				node = rxml_node_children(node);
			}
			else
			{
				node = rxml_node_next(node);
			}
		}
		return true;
	}
	catch (std::bad_alloc const &)
	{
		return false;
	}
}

file::ptr file::string_read(char const *string, parse_options const *opts)
{
	return parse_string(string, opts);
}

file::ptr file::read(read_stream &stream, parse_options const *opts)
{
	std::string text;
	try
	{
		char buffer[4096];
		for (;;)
		{
			std::size_t actual = 0;
			std::error_condition const err = stream.read(buffer, sizeof(buffer), actual);
			if (actual)
				text.append(buffer, actual);
			if (err || !actual)
				break;
		}
	}
	catch (std::bad_alloc const &)
	{
		return nullptr;
	}
	return parse_string(text.c_str(), opts);
}

} // namespace util::xml
