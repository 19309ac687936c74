// Layout documents: the root element, element and group definitions, and
// the views, with every parse error turned into one fatal error.
#include "emu/render/rendlay.h"

#include "emu/emu_exception.h"
#include "emu/main.h"
#include "host/services/osdcore.h"
#include "util/text/strformat.h"
#include "util/xml.h"

using emu::render::detail::layout_reference_error;
using emu::render::detail::layout_syntax_error;

// Definitions are gathered in a full pass before a view is built, so a view may use an element or
// group that stands after it in the document. For the same reason views are read with the
// parameter values that the last top-level param left in env.
layout_file::layout_file(device_t &device, const util::xml::data_node &rootnode, const char *searchpath, const char *dirname) :
	m_device(device)
{
	try
	{
		environment env(device, searchpath, dirname);

		const util::xml::data_node *const layoutnode = rootnode.get_child("vornlayout");
		if (!layoutnode)
			throw layout_syntax_error("missing vornlayout node");

		// the version is read as written, without expansion
		const long long version = layoutnode->get_attribute_int("version", 0);
		if (version != 2)
			throw layout_syntax_error(util::string_format("unsupported version %d", version));

		group_map groupmap;
		add_elements(env, *layoutnode, groupmap, false, true);

		for (const util::xml::data_node *viewnode = layoutnode->get_child("view"); viewnode; viewnode = viewnode->get_next_sibling("view"))
		{
			// This handler takes reference errors only: the failed emplace_back adds no view and
			// the loop goes on with the next one. A syntax error passes through to the outer
			// handler and refuses the whole document.
			try
			{
				m_viewlist.emplace_back(env, *viewnode, m_elemmap, groupmap);
			}
			catch (const layout_reference_error &err)
			{
				osd_printf_warning("Error instantiating layout view %s: %s\n", env.get_attribute_string(*viewnode, "name"), err.what());
			}
		}

		if (!m_viewlist.empty())
		{
			if (const util::xml::data_node *const scriptnode = layoutnode->get_child("script"))
				emulator_info::layout_script_cb(*this, scriptnode->get_value());
		}
	}
	catch (const layout_syntax_error &err)
	{
		// what was built goes with the members
		m_viewlist.clear();
		m_elemmap.clear();
		throw emu_fatalerror("Error parsing XML layout: %s", err.what());
	}
}

layout_file::~layout_file() = default;

// Calls itself for repeat bodies, where repeat is true and view and script nodes become errors;
// init is true on the first pass only. The passes share m_elemmap and groupmap, so names must
// differ across passes too: a repeat of 2 whose element name holds no changing parameter throws on
// its second pass.
void layout_file::add_elements(environment &env, const util::xml::data_node &parentnode, group_map &groupmap, bool repeat, bool init)
{
	for (const util::xml::data_node *childnode = parentnode.get_first_child(); childnode; childnode = childnode->get_next_sibling())
	{
		const std::string &name = childnode->name();
		if (name == "param")
		{
			if (repeat)
				env.set_repeat_parameter(*childnode, init);
			else
				env.set_parameter(*childnode);
		}
		else if (name == "element")
		{
			// Copied, since the returned view may lie in env's buffer, which the next expansion
			// overwrites, and env goes on to the layout_element constructor.
			const std::string elemname(env.get_attribute_string(*childnode, "name"));
			if (elemname.empty())
				throw layout_syntax_error("element must have non-empty name attribute");
			if (m_elemmap.find(elemname) != m_elemmap.end())
			{
				// its own faults come first
				layout_element discard(env, *childnode);
				throw layout_syntax_error(util::string_format("duplicate element name %s", elemname));
			}
			m_elemmap.try_emplace(elemname, env, *childnode);
		}
		else if (name == "group")
		{
			const std::string groupname(env.get_attribute_string(*childnode, "name"));
			if (groupname.empty())
				throw layout_syntax_error("group must have non-empty name attribute");
			if (!groupmap.try_emplace(groupname, *childnode).second)
				throw layout_syntax_error(util::string_format("duplicate group name %s", groupname));
		}
		else if (name == "repeat")
		{
			const int count = childnode->has_attribute("count") ? env.get_attribute_int(*childnode, "count", -1) : -1;
			if (count < 1)
				throw layout_syntax_error("repeat must have positive integer count attribute");
			// One scope serves all the passes, so generators keep their values between them. They
			// step after each pass, so pass 0 sees the starting values and pass 2 sees them
			// stepped twice.
			environment local(env);
			for (int i = 0; i < count; ++i)
			{
				env.count_expansion();
				add_elements(local, *childnode, groupmap, true, i == 0);
				local.increment_parameters();
			}
		}
		else if (!repeat && ((name == "view") || (name == "script")))
		{
		}
		else
		{
			throw layout_syntax_error(util::string_format("unknown layout item %s", name));
		}
	}
}

void layout_file::resolve_tags()
{
	// Views come first, so the callback, when there is one, finds them resolved.
	for (layout_view &view : m_viewlist)
		view.resolve_tags();
	if (m_resolve_tags)
		m_resolve_tags();
}
