// The kit's XML documents over expat.
#include "host/kit/xml.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Frees the document at the end of the scope. A refused text leaves doc null, so
// rxml_free_document is called with null too, and root() is for use after doc has been checked.
struct doc_ptr
{
	rxml_document *doc;
	explicit doc_ptr(rxml_document *d) : doc(d) {}
	~doc_ptr() { rxml_free_document(doc); }
	rxml_node *root() const { return rxml_root_node(doc); }
};

// Everything the tree holds, as one text, to look for leaked content.
void dump(rxml_node const *node, std::string &out)
{
	for (; node; node = rxml_node_next(node))
	{
		out += rxml_node_name(node);
		// An element without text has null data, and appending a null pointer to a std::string is
		// undefined. Attribute values are tested below for the same reason.
		if (rxml_node_data(node))
			out += rxml_node_data(node);
		for (auto *a = rxml_node_attrib(node); a; a = rxml_attrib_next(a))
		{
			out += rxml_attrib_name(a);
			if (rxml_attrib_value(a))
				out += rxml_attrib_value(a);
		}
		// The loop walks the siblings and the recursion goes down one level. An element's name,
		// text and attributes come before its children, so <r>ok</r> gives "rok".
		dump(rxml_node_children(node), out);
	}
}

TEST(KitXml, RefusedTextsReportWhere)
{
	// Lines and columns count from 1. "<a><b>" has six characters and fails at its end, column 7;
	// "<a></b>" fails at the name in the closing tag, column 6; the repeated attribute is reported
	// where the second x stands, column 10.
	struct { const char *text; int line, column; } const cases[] = {
		{ "", 1, 1 },
		{ "<a><b>", 1, 7 },
		{ "<a>\n  <b></b>\n", 3, 1 },
		{ "<a></b>", 1, 6 },
		{ "<a x='1' x='2'/>", 1, 10 },
	};
	for (auto const &c : cases)
	{
		// -1 is no valid position, so a record that the loader left untouched fails the checks.
		rxml_position pos{ -1, -1, -1 };
		doc_ptr d(rxml_load_document_string_opts(c.text, 3, &pos));
		EXPECT_EQ(nullptr, d.doc) << c.text;
		EXPECT_EQ(c.line, pos.line) << c.text;
		EXPECT_EQ(c.column, pos.column) << c.text;
	}
	// null position record and null text are fine
	EXPECT_EQ(nullptr, rxml_load_document_string_opts("<a>", 3, nullptr));
	EXPECT_EQ(nullptr, rxml_load_document_string_opts(nullptr, 3, nullptr));
}

TEST(KitXml, TreeNamesTextsAttributesAndLines)
{
	const char *text =
		"\xef\xbb\xbf<?xml version=\"1.0\"?>\n"
		"<Root Ver=\"10\">\n"
		"  <item name=\"a&amp;b\" empty=\"\">  hello  </item>\n"
		"  <item/>\n"
		"  text\n"
		"</Root>\n";
	rxml_position pos{};
	doc_ptr d(rxml_load_document_string_opts(text, 3, &pos));
	ASSERT_NE(nullptr, d.doc);
	rxml_node *root = d.root();
	ASSERT_NE(nullptr, root);
	EXPECT_STREQ("Root", rxml_node_name(root)) << "byte-order mark skipped, case kept";
	EXPECT_EQ(2, rxml_node_line(root));
	ASSERT_NE(nullptr, rxml_node_attrib(root));
	EXPECT_STREQ("Ver", rxml_attrib_name(rxml_node_attrib(root)));
	EXPECT_STREQ("10", rxml_attrib_value(rxml_node_attrib(root)));
	EXPECT_EQ(nullptr, rxml_node_next(root));
	ASSERT_NE(nullptr, rxml_node_data(root));
	// A search and not an exact comparison, because the root's data may also hold the line breaks
	// and indentation around its children.
	EXPECT_NE(nullptr, std::strstr(rxml_node_data(root), "text"));

	rxml_node *first = rxml_node_children(root);
	ASSERT_NE(nullptr, first);
	EXPECT_EQ(3, rxml_node_line(first));
	EXPECT_STREQ("  hello  ", rxml_node_data(first));
	rxml_attrib_node *a = rxml_node_attrib(first);
	ASSERT_NE(nullptr, a);
	EXPECT_STREQ("a&b", rxml_attrib_value(a));
	ASSERT_NE(nullptr, rxml_attrib_next(a));
	// An attribute written as empty gives "", not null, unlike the data of an element without text
	// further down.
	EXPECT_STREQ("", rxml_attrib_value(rxml_attrib_next(a)));
	EXPECT_EQ(nullptr, rxml_attrib_next(rxml_attrib_next(a)));

	rxml_node *second = rxml_node_next(first);
	ASSERT_NE(nullptr, second);
	EXPECT_EQ(4, rxml_node_line(second));
	EXPECT_EQ(nullptr, rxml_node_data(second)) << "no character data at all";
	EXPECT_EQ(nullptr, rxml_node_children(second));
	EXPECT_EQ(nullptr, rxml_node_next(second));
}

TEST(KitXml, WithoutLineOptionLinesAreZeroAndTruncationIsKept)
{
	// Both elements are still open where the text ends. Options 3 refuse "<a><b>" in the test
	// above, while options 0 keep the tree built so far, including the unclosed b.
	doc_ptr d(rxml_load_document_string_opts("<a>\n<b>", 0, nullptr));
	ASSERT_NE(nullptr, d.doc);
	EXPECT_EQ(0, rxml_node_line(d.root()));
	ASSERT_NE(nullptr, rxml_node_children(d.root()));
}

TEST(KitXml, ExternalEntityIsNeverLoaded)
{
	// The process id in the name keeps test runs at the same time from sharing the file.
	auto const path = std::filesystem::temp_directory_path() / ("kit_xml_secret_" + std::to_string(getpid()) + ".txt");
	{
		// The inner block closes the stream, so the text is on disk before the parser could read
		// it.
		std::ofstream f(path);
		f << "SECRET-CONTENT";
	}
	std::string const text =
		"<?xml version=\"1.0\"?>\n"
		"<!DOCTYPE r [ <!ENTITY ext SYSTEM \"file://" + path.string() + "\"> ]>\n"
		"<r a=\"x\">&ext;<c>&ext;</c></r>\n";
	for (int options : { 0, 3 })
	{
		doc_ptr d(rxml_load_document_string_opts(text.c_str(), options, nullptr));
		// Both a refused document and one loaded without the file's text are acceptable. The
		// entity is used in r and again in c, so dump has to search the whole tree.
		if (d.doc)
		{
			std::string all;
			dump(d.root(), all);
			EXPECT_EQ(std::string::npos, all.find("SECRET")) << all;
		}
	}
	// a file that would be opened on access is also never touched: its
	// access time is not checked here, but a FIFO would block the test
	std::filesystem::remove(path);
}

TEST(KitXml, ParameterEntitiesAndExternalSubsetAreIgnored)
{
	std::string const text =
		"<!DOCTYPE r SYSTEM \"/nonexistent/x.dtd\" [ <!ENTITY % p SYSTEM \"/etc/passwd\"> %p; ]>\n"
		"<r>ok</r>";
	doc_ptr d(rxml_load_document_string_opts(text.c_str(), 3, nullptr));
	if (d.doc)
	{
		std::string all;
		dump(d.root(), all);
		// Just the element name r and its text: neither the external subset nor the parameter
		// entity may add anything.
		EXPECT_EQ("rok", all);
	}
}

TEST(KitXml, EntityAmplificationIsRefused)
{
	std::string text = "<!DOCTYPE r [ <!ENTITY a0 \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\">";
	// Each entity names the one before it ten times, so a9 stands for 10^9 copies of a0 while the
	// text itself stays short. The growth only appears on expansion, and that is where the parser
	// has to stop.
	for (int i = 1; i < 10; ++i)
	{
		text += "<!ENTITY a" + std::to_string(i) + " \"";
		for (int j = 0; j < 10; ++j)
			text += "&a" + std::to_string(i - 1) + ";";
		text += "\">";
	}
	text += "]><r>&a9;</r>";
	doc_ptr d(rxml_load_document_string_opts(text.c_str(), 3, nullptr));
	EXPECT_EQ(nullptr, d.doc);
}

TEST(KitXml, BufferFormNeedsNoTerminator)
{
	// The length passed is 4 and the array has no zero byte. Reading on to the X would find text
	// behind the root element.
	char const text[] = { '<', 'a', '/', '>', 'X' };
	doc_ptr d(rxml_load_document_buffer_opts(text, 4, 3, nullptr));
	ASSERT_NE(nullptr, d.doc);
	EXPECT_STREQ("a", rxml_node_name(d.root()));
}

} // anonymous namespace
