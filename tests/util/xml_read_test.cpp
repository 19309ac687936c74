/*
 * Reads XML from strings, byte streams and hand-built kit nodes into data_node trees and checks
 * names, values, line numbers and error places. Several tests write a tree with write_string() and
 * read it back, so the writer and the reader are held to each other. Node pointers refer into the
 * document they came from, which has to stay alive while they are used. Refused input gives a null
 * document, with the details in parse_options::error if the caller supplied one.
 */
#include "util/xml.h"

#include "host/kit/xml.h"

#include "util/files/stream_filter_memory.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using util::xml::data_node;
using util::xml::file;

// The conversion to unsigned bytes keeps values above 0x7f, such as those of a byte order mark.
std::vector<std::uint8_t> bytes_of(std::string const &text)
{
	return std::vector<std::uint8_t>(text.begin(), text.end());
}

TEST(XmlRead, NamesLowerCasedValuesKeepTheirCase)
{
	// Element and attribute names are stored in lower case, so lookups use lower case; attribute
	// values and text are left alone.
	auto doc = file::string_read("<Root Version=\"ABC\"><Child NAME=\"MixedCase\">Some TEXT</Child></Root>", nullptr);
	ASSERT_TRUE(doc);
	data_node const *const root = doc->get_child("root");
	ASSERT_TRUE(root);
	// With a null default, a missing attribute fails the comparison and can't pass for an empty
	// value.
	EXPECT_STREQ("ABC", root->get_attribute_string("version", nullptr));
	data_node const *const child = root->get_child("child");
	ASSERT_TRUE(child);
	EXPECT_STREQ("MixedCase", child->get_attribute_string("name", nullptr));
	EXPECT_STREQ("Some TEXT", child->get_value());
}

TEST(XmlRead, TextIsTrimmedAndBlankTextWritesSelfClosing)
{
	auto doc = file::string_read("<a>\n   padded text \t\r\n  <b>   \n\t </b></a>", nullptr);
	ASSERT_TRUE(doc);
	data_node const *const a = doc->get_child("a");
	ASSERT_TRUE(a);
	EXPECT_STREQ("padded text", a->get_value());
	data_node const *const b = a->get_child("b");
	ASSERT_TRUE(b);
	// Text of nothing but blanks is stored as no value, not as an empty string, and the writer
	// then closes the element in its own tag.
	EXPECT_EQ(nullptr, b->get_value());
	std::string const text = doc->write_string();
	EXPECT_NE(std::string::npos, text.find("    <b />\n")) << text;
}

TEST(XmlRead, KitAttributeWithoutValueReadsEmpty)
{
	char name[] = "elem", attr1[] = "Flag", attr2[] = "other", value2[] = "v", text[] = "  t  ";
	// The attributes form a linked list, so the last one is built first for the other to point to.
	rxml_attrib_node second{ attr2, value2, nullptr };
	rxml_attrib_node first{ attr1, nullptr, &second };
	rxml_node node{ name, text, &first, nullptr, nullptr, 7 };
	auto doc = file::create();
	ASSERT_TRUE(util::xml::rxml_to_data_node(*doc, &node));
	data_node const *const elem = doc->get_child("elem");
	ASSERT_TRUE(elem);
	ASSERT_TRUE(elem->has_attribute("flag"));
	// The default is for absent attributes only. One that is present without a value reads as an
	// empty string.
	EXPECT_STREQ("", elem->get_attribute_string("flag", "default"));
	EXPECT_STREQ("v", elem->get_attribute_string("other", nullptr));
	EXPECT_EQ("flag", elem->attributes().front().name);
	EXPECT_STREQ("t", elem->get_value());
	EXPECT_EQ(7, elem->line());

	// a node without a name can't become an element
	rxml_node nameless{ nullptr, nullptr, nullptr, nullptr, nullptr, 1 };
	EXPECT_FALSE(util::xml::rxml_to_data_node(*doc, &nameless));
}

TEST(XmlRead, RefusedTextsReportTheKitsPlace)
{
	struct row { char const *text; };
	row const rows[] = {
		{ "<a>\n  <b>\n" },        // ends inside open elements
		{ "<a></b>" },
		{ "" },
		{ "   \n" },
		{ "<a x=\"1\" x=\"2\"/>" },
	};
	for (row const &r : rows)
	{
		// The kit parses the same text directly to supply the expected line and column, so the
		// table needs no positions of its own and follows the kit if its counting changes.
		rxml_position expected{};
		EXPECT_EQ(nullptr, rxml_load_document_string_opts(r.text, RXML_OPT_COMPLETE | RXML_OPT_LINES, &expected));
		util::xml::parse_error error;
		util::xml::parse_options opts;
		opts.error = &error;
		EXPECT_EQ(nullptr, file::string_read(r.text, &opts)) << r.text;
		EXPECT_STREQ("malformed XML", error.message) << r.text;
		EXPECT_EQ(expected.line, error.line) << r.text;
		EXPECT_EQ(expected.column, error.column) << r.text;
		// Without options there is nowhere to report the error, but the text must still be
		// refused.
		EXPECT_EQ(nullptr, file::string_read(r.text, nullptr));
	}

	util::xml::parse_error error;
	util::xml::parse_options opts;
	opts.error = &error;
	test::plain_reader empty({});
	EXPECT_EQ(nullptr, file::read(empty, &opts));
	EXPECT_STREQ("malformed XML", error.message);
	EXPECT_EQ(1, error.line);
	EXPECT_EQ(1, error.column);
}

TEST(XmlRead, ElementsCarryTheirLines)
{
	auto doc = file::string_read("<?xml version=\"1.0\"?>\n<a>\n\n  <b/>\n  <c>\n    <d/></c>\n</a>\n", nullptr);
	ASSERT_TRUE(doc);
	data_node const *const a = doc->get_child("a");
	ASSERT_TRUE(a);
	EXPECT_EQ(2, a->line());
	EXPECT_EQ(4, a->get_child("b")->line());
	EXPECT_EQ(5, a->get_child("c")->line());
	EXPECT_EQ(6, a->get_child("c")->get_child("d")->line());
	// A node added by code has no place in a source text, so its line is 0.
	EXPECT_EQ(0, doc->add_child("built", nullptr)->line());
}

TEST(XmlRead, StreamsAreGatheredIn4096ByteReads)
{
	std::string text = "<list>";
	for (int i = 0; i < 1000; ++i)
		text += "<item n=\"" + std::to_string(i) + "\"/>";
	text += "</list>";
	// The byte order mark must be skipped before parsing. Its three bytes are part of the stream,
	// hence the + 3 in the checks below.
	test::plain_reader reader(bytes_of("\xef\xbb\xbf" + text));
	auto doc = file::read(reader, nullptr);
	ASSERT_TRUE(doc);
	EXPECT_EQ(1000, doc->get_child("list")->count_children());
	ASSERT_GE(reader.reads.size(), 2u);
	// Each read asks for the full 4096 bytes, also near the end of the stream.
	for (std::size_t n : reader.reads)
		EXPECT_EQ(4096u, n);
	// The count below assumes a partly filled last block; an exact multiple of 4096 would need one
	// read fewer.
	ASSERT_NE(0u, (text.size() + 3) % 4096);
	// Here the stream has 14906 bytes: three full reads, one that delivers 2618 and one that
	// delivers nothing, so 14906 / 4096 + 2 = 5.
	EXPECT_EQ((text.size() + 3) / 4096 + 2, reader.reads.size()) << "a short read is followed by one that delivers nothing";
}

TEST(XmlRead, ConfigurationRoundTripsExactly)
{
	auto doc = file::create();
	data_node *const config = doc->add_child("vornconfig", nullptr);
	config->set_attribute_int("version", 10);
	data_node *const system = config->add_child("system", nullptr);
	system->set_attribute("name", "cdimono1");
	data_node *const input = system->add_child("input", nullptr);
	data_node *const port = input->add_child("port", nullptr);
	port->set_attribute("tag", ":slave:mouse");
	port->set_attribute("type", "P1_BUTTON1");
	port->set_attribute_int("mask", 0x10);
	// add_child() returns the new node, so the type goes on newseq and not on port.
	port->add_child("newseq", "KEYCODE_A OR JOYCODE_1_BUTTON1")->set_attribute("type", "standard");
	system->add_child("ui_warnings", nullptr)->set_attribute("launched", "1700000000");
	system->add_child("counters", nullptr)->add_child("coins", nullptr)->set_attribute_int("counter", 3);

	std::string const text = doc->write_string();
	auto back = file::string_read(text.c_str(), nullptr);
	ASSERT_TRUE(back);
	// Comparing the two texts covers names, values and the order of nodes and attributes at once.
	EXPECT_EQ(text, back->write_string());
	EXPECT_EQ(16, back->get_child("vornconfig")->get_child("system")->get_child("input")->get_child("port")->get_attribute_int("mask", 0));
}

TEST(XmlRead, AwkwardValuesRoundTrip)
{
	// what the writer changes, the reader keeps: every value is readable
	// again, line ends and tabs survive inside values
	auto doc = file::create();
	data_node *const n = doc->add_child("n", "text\twith\nline\rends");
	n->set_attribute("tab", "a\tb");
	// XML parsers turn raw tabs and line ends in attribute values into spaces, so these come back
	// only if the writer escapes them.
	n->set_attribute("lines", "1\n2\r3\r\n4");
	// Control characters that XML can't hold are dropped, which leaves xy.
	n->set_attribute("control", "x\x01\x1by");
	// These bytes are not valid UTF-8. Each one is replaced by U+FFFD, so this value comes back
	// readable but not identical.
	n->set_attribute("binary", "caf\xe9 \xff");
	n->set_attribute("markup", "<&\"'>");

	auto back = file::string_read(doc->write_string().c_str(), nullptr);
	ASSERT_TRUE(back);
	data_node const *const m = back->get_child("n");
	ASSERT_TRUE(m);
	EXPECT_STREQ("text\twith\nline\rends", m->get_value());
	EXPECT_STREQ("a\tb", m->get_attribute_string("tab", nullptr));
	EXPECT_STREQ("1\n2\r3\r\n4", m->get_attribute_string("lines", nullptr));
	EXPECT_STREQ("xy", m->get_attribute_string("control", nullptr));
	EXPECT_STREQ("caf\xef\xbf\xbd \xef\xbf\xbd", m->get_attribute_string("binary", nullptr));
	EXPECT_STREQ("<&\"'>", m->get_attribute_string("markup", nullptr));
}

TEST(XmlRead, DeepNestingNeedsNoDeepStack)
{
	constexpr int depth = 100000;
	std::string text;
	// One level takes 7 characters, 3 to open and 4 to close, so 8 per level avoids any regrowth.
	text.reserve(depth * 8);
	for (int i = 0; i < depth; ++i)
		text += "<e>";
	text += "x";
	for (int i = 0; i < depth; ++i)
		text += "</e>";
	auto doc = file::string_read(text.c_str(), nullptr);
	ASSERT_TRUE(doc);
	data_node const *node = doc->get_first_child();
	int levels = 0;
	// Walks down by a loop, as the test itself must not recurse either, and stops on the innermost
	// element.
	while (node && node->get_first_child())
		node = node->get_first_child(), ++levels;
	// The walk starts on the outermost element and counts steps, so 100000 elements give 99999.
	EXPECT_EQ(depth - 1, levels);
	EXPECT_STREQ("x", node->get_value());
	auto copy = file::create();
	// Copying has to manage the same depth without one stack frame per level. The walk is repeated
	// on the copy to show that no level and no text was lost.
	ASSERT_TRUE(doc->get_first_child()->copy_into(*copy));
	node = copy->get_first_child();
	levels = 0;
	while (node && node->get_first_child())
		node = node->get_first_child(), ++levels;
	EXPECT_EQ(depth - 1, levels);
	EXPECT_STREQ("x", node->get_value());
	// the documents are freed by the destructors, without recursion
}

} // anonymous namespace
