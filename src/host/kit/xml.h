// XML documents for the utility kit: a small element tree built with expat.
#ifndef KIRO_HOST_KIT_XML_H
#define KIRO_HOST_KIT_XML_H

#include <cstddef>

struct rxml_attrib_node
{
	char *attrib;             // name
	char *value;              // may be null
	rxml_attrib_node *next;
};

struct rxml_node
{
	char *name;
	char *data;               // the element's own character data, or null
	rxml_attrib_node *attrib; // first attribute, or null
	rxml_node *children;      // first child, or null
	rxml_node *next;          // next sibling, or null
	int line;                 // line of the start tag, from 1; 0 without RXML_OPT_LINES
};

struct rxml_document;

// Where a refused text went wrong: byte offset from 0, line and column from 1.
struct rxml_position
{
	int offset;
	int line;
	int column;
};

enum
{
	RXML_OPT_COMPLETE = 1, // refuse a text that ends before the document does
	RXML_OPT_LINES = 2     // record each element's line
};

// Parses a copy of a NUL-terminated text; a UTF-8 byte-order mark at its
// start is skipped. External entities are never loaded. Returns null when
// the text is refused, with the place in position (which may be null).
rxml_document *rxml_load_document_string_opts(const char *text, int options, rxml_position *position);
// As above for a text of known length (which may hold no terminator).
rxml_document *rxml_load_document_buffer_opts(const char *text, std::size_t length, int options, rxml_position *position);
rxml_node *rxml_root_node(rxml_document *document);
void rxml_free_document(rxml_document *document);

inline const char *rxml_node_name(const rxml_node *node) { return node->name; }
inline const char *rxml_node_data(const rxml_node *node) { return node->data; }
inline int rxml_node_line(const rxml_node *node) { return node->line; }
inline rxml_attrib_node *rxml_node_attrib(const rxml_node *node) { return node->attrib; }
inline rxml_node *rxml_node_children(const rxml_node *node) { return node->children; }
inline rxml_node *rxml_node_next(const rxml_node *node) { return node->next; }
inline const char *rxml_attrib_name(const rxml_attrib_node *attrib) { return attrib->attrib; }
inline const char *rxml_attrib_value(const rxml_attrib_node *attrib) { return attrib->value; }
inline rxml_attrib_node *rxml_attrib_next(const rxml_attrib_node *attrib) { return attrib->next; }

#endif
