/*
 * Builds an element tree from XML text with expat. The loader skips a byte-order mark and feeds
 * the text in chunks, while three handlers share one parse_state: a start tag links a new node and
 * pushes it, text gathers at the top of the stack, and an end tag stores that text and pops.
 * Nodes, attributes and strings all belong to the document, so pointers from the tree end with it.
 * A refused text deletes the half-built document and reports where parsing stopped.
 */
#include "host/kit/xml.h"

#include <expat.h>

#include <climits>
#include <cstring>
#include <deque>
#include <new>
#include <string>
#include <vector>

struct rxml_document
{
	// deques never move what they hold, so the tree can point into them
	std::deque<rxml_node> nodes;
	std::deque<rxml_attrib_node> attribs;
	std::deque<std::string> texts;
	rxml_node *root = nullptr;

	// Returns a writable, NUL-terminated copy that lives as long as the document. A short string
	// may hold its characters inside the std::string itself, so the pointer holds only because the
	// deque does not move it.
	char *keep(const char *text, std::size_t length)
	{
		texts.emplace_back(text, length);
		return texts.back().data();
	}
};

namespace {

struct open_element
{
	rxml_node *node = nullptr;
	rxml_node *last_child = nullptr;
	std::string text;
	// Keeps data null for an element without character data.
	bool has_text = false;
};

struct parse_state
{
	XML_Parser parser;
	rxml_document *doc;
	std::vector<open_element> stack;
	bool lines;
	bool failed = false; // out of memory inside a handler
};

// The stop makes XML_Parse return an error. Expat may still make some callbacks after it, which is
// why the handlers test the flag first.
void fail(parse_state &state)
{
	state.failed = true;
	XML_StopParser(state.parser, XML_FALSE);
}

void XMLCALL on_start(void *user, const XML_Char *name, const XML_Char **atts)
{
	auto &state = *static_cast<parse_state *>(user);
	if (state.failed)
		return;
	// No exception may unwind through expat's C frames, so running out of memory becomes a stopped
	// parse.
	try
	{
		rxml_document &doc = *state.doc;
		doc.nodes.emplace_back();
		rxml_node *const node = &doc.nodes.back();
		*node = rxml_node{ doc.keep(name, std::strlen(name)), nullptr, nullptr, nullptr, nullptr,
				state.lines ? int(XML_GetCurrentLineNumber(state.parser)) : 0 };
		rxml_attrib_node *last = nullptr;
		for (int i = 0; atts[i]; i += 2)
		{
			doc.attribs.emplace_back();
			rxml_attrib_node *const a = &doc.attribs.back();
			*a = rxml_attrib_node{ doc.keep(atts[i], std::strlen(atts[i])),
					atts[i + 1] ? doc.keep(atts[i + 1], std::strlen(atts[i + 1])) : nullptr, nullptr };
			(last ? last->next : node->attrib) = a;
			last = a;
		}
		if (state.stack.empty())
			doc.root = node;
		else
		{
			open_element &parent = state.stack.back();
			(parent.last_child ? parent.last_child->next : parent.node->children) = node;
			parent.last_child = node;
		}
		// Pushed after the parent is linked, because growing the vector can leave the parent
		// reference dangling.
		state.stack.emplace_back();
		state.stack.back().node = node;
	}
	catch (std::bad_alloc const &)
	{
		fail(state);
	}
}

void XMLCALL on_end(void *user, const XML_Char *)
{
	auto &state = *static_cast<parse_state *>(user);
	if (state.failed || state.stack.empty())
		return;
	try
	{
		open_element &top = state.stack.back();
		if (top.has_text)
			top.node->data = state.doc->keep(top.text.data(), top.text.size());
		state.stack.pop_back();
	}
	catch (std::bad_alloc const &)
	{
		fail(state);
	}
}

// The text has no terminator and one run may arrive in pieces, so it is appended by length. For
// <a>x<b/>y</a> the data of a becomes "xy".
void XMLCALL on_text(void *user, const XML_Char *text, int length)
{
	auto &state = *static_cast<parse_state *>(user);
	if (state.failed || state.stack.empty())
		return;
	try
	{
		open_element &top = state.stack.back();
		top.text.append(text, std::size_t(length));
		top.has_text = true;
	}
	catch (std::bad_alloc const &)
	{
		fail(state);
	}
}

void set_position(rxml_position *position, XML_Parser parser, std::size_t skipped)
{
	if (!position)
		return;
	XML_Index const index = XML_GetCurrentByteIndex(parser);
	// Expat never saw the skipped mark: its byte 10 is byte 13 of the caller's text.
	long long const offset = (index < 0 ? 0 : (long long)index) + (long long)skipped;
	position->offset = offset > INT_MAX ? INT_MAX : int(offset);
	XML_Size const line = XML_GetCurrentLineNumber(parser);
	XML_Size const column = XML_GetCurrentColumnNumber(parser);
	position->line = line > XML_Size(INT_MAX) ? INT_MAX : (line ? int(line) : 1);
	position->column = column >= XML_Size(INT_MAX) ? INT_MAX : int(column) + 1;
}

} // anonymous namespace

rxml_document *rxml_load_document_buffer_opts(const char *text, std::size_t length, int options, rxml_position *position)
{
	if (position)
		*position = rxml_position{ 0, 1, 1 };
	if (!text)
		length = 0;
	std::size_t skipped = 0;
	if (length >= 3 && !std::memcmp(text, "\xef\xbb\xbf", 3))
	{
		text += 3;
		length -= 3;
		skipped = 3;
	}

	auto *const doc = new (std::nothrow) rxml_document;
	if (!doc)
		return nullptr;
	XML_Parser const parser = XML_ParserCreate(nullptr);
	if (!parser)
	{
		delete doc;
		return nullptr;
	}
	// no external entity handler is installed, so external entities are
	// never fetched; parameter entities stay off
	XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);

	parse_state state{ parser, doc, {}, (options & RXML_OPT_LINES) != 0 };
	XML_SetUserData(parser, &state);
	XML_SetElementHandler(parser, on_start, on_end);
	XML_SetCharacterDataHandler(parser, on_text);

	bool const complete = (options & RXML_OPT_COMPLETE) != 0;
	bool ok = true;
	// Runs once even for an empty text, so that expat can refuse it when completeness is asked
	// for.
	do
	{
		int const chunk = length > std::size_t(INT_MAX / 2) ? INT_MAX / 2 : int(length);
		bool const last = std::size_t(chunk) == length;
		if (XML_Parse(parser, text ? text : "", chunk, (last && complete) ? XML_TRUE : XML_FALSE) != XML_STATUS_OK)
		{
			ok = false;
			break;
		}
		text += chunk;
		length -= std::size_t(chunk);
	}
	while (length);
	// An incomplete text may parse without error and still hold no element.
	if (ok && (state.failed || !doc->root))
		ok = false;

	if (!ok)
	{
		// The place must be read before the parser is freed.
		set_position(position, parser, skipped);
		XML_ParserFree(parser);
		delete doc;
		return nullptr;
	}
	XML_ParserFree(parser);
	return doc;
}

rxml_document *rxml_load_document_string_opts(const char *text, int options, rxml_position *position)
{
	return rxml_load_document_buffer_opts(text, text ? std::strlen(text) : 0, options, position);
}

rxml_node *rxml_root_node(rxml_document *document)
{
	return document ? document->root : nullptr;
}

void rxml_free_document(rxml_document *document)
{
	delete document;
}
