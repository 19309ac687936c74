// Layout scopes: expansion, parameters, generators, the predefined
// variables, and the attribute syntax.
#include "layout_fixture.h"

#include "emu/video/screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using emu::render::detail::layout_environment;
using emu::render::detail::layout_syntax_error;
using emu::render::detail::view_environment;
using laytest::parse_xml;

namespace {

// Fixture for the scope tests. It adds two helpers to laytest::Layout: one turns a literal into an
// XML node, the other turns a thrown syntax error into text that a table can compare.
class LayoutEnv : public laytest::Layout
{
protected:
	// the first child element of a small XML text
	const util::xml::data_node &node(const std::string &text)
	{
		// The tree is stored in m_trees because the result is a reference into it. Tests keep such
		// references across later calls, so the tree must outlive this function. The text has to
		// contain an element, since the child is dereferenced unchecked.
		m_trees.push_back(parse_xml(text));
		return *m_trees.back()->get_first_child();
	}

	// the syntax error's text of a call, or "" when it succeeds
	template <typename F>
	static std::string syntax_error(F &&f)
	{
		// Just layout_syntax_error is caught. Another exception type passes through and fails the
		// test, so it can't be taken for an expected message.
		try
		{
			f();
		}
		catch (const layout_syntax_error &err)
		{
			return err.what();
		}
		return std::string();
	}
};

TEST_F(LayoutEnv, ExpansionReplacesVisibleReferencesOnly)
{
	layout_environment env(root(), nullptr, nullptr);
	env.set("a", "1");
	env.set("b", "x");
	env.set("loop", "~b~");

	// The scan runs from left to right. In "~~a~" the empty name is unknown, so the first '~' is
	// plain text and the second opens "~a~", giving "~1". In "~c~a~" the '~' that closes the
	// unknown c serves again as the opening of "~a~". After a replacement the closing '~' is used
	// up, which is why "x~a~y~" keeps its last one.
	const struct { const char *in, *out; } cases[] = {
		{ "~a~~b~", "1x" },
		{ "~~a~", "~1" },
		{ "~c~a~", "~c1" },
		{ "50~%", "50~%" },
		{ "~loop~", "~b~" },        // a substituted value is not scanned again
		{ "~~", "~~" },              // no parameter with an empty name yet
		{ "~a", "~a" },              // no closing '~'
		{ "x~a~y~", "x1y~" },
		{ "~", "~" },
		{ "", "" },
	};
	for (const auto &c : cases)
		EXPECT_EQ(std::string(env.expand(c.in)), c.out) << c.in;

	// Set after the table, because an empty name would change the "~~" and "~~a~" rows.
	env.set("", "E");
	EXPECT_EQ(std::string(env.expand("<~~>")), "<E>");
}

TEST_F(LayoutEnv, ExpansionWithoutReplacementReturnsTheInputItself)
{
	// The pointers are compared, not the characters. With nothing replaced, expand hands back the
	// caller's own text, so the argument must outlive the result; hence the named strings here.
	layout_environment env(root(), nullptr, nullptr);
	const std::string plain = "no references here";
	const std::string unknown = "~nothing~ known";
	EXPECT_EQ(env.expand(plain).data(), plain.data());
	EXPECT_EQ(env.expand(unknown).data(), unknown.data());

	// a result fed back in is read before the buffer is reused
	env.set("a", "~a~~a~");
	// Copied into a string at once, as the next expand may reuse the memory behind the result.
	const std::string twice(env.expand("~a~"));
	EXPECT_EQ(twice, "~a~~a~");
	// The inner call gives "~a~~a~" and the outer one replaces both references, which makes four.
	// Writing over the buffer while reading it would garble this.
	EXPECT_EQ(std::string(env.expand(env.expand("~a~"))), "~a~~a~~a~~a~");
}

TEST_F(LayoutEnv, ChildScopeHidesOuterParameterOnlyInside)
{
	layout_environment env(root(), nullptr, nullptr);
	env.set("v", "outer");
	{
		layout_environment child(env);
		// The value is expanded before the new v exists in the child, so its "~v~" still finds
		// "outer". Storing the parameter first would make it refer to itself.
		child.set_parameter(node("<param name=\"v\" value=\"inner ~v~\"/>"));
		EXPECT_EQ(std::string(child.expand("~v~")), "inner outer");
	}
	EXPECT_EQ(std::string(env.expand("~v~")), "outer");
}

TEST_F(LayoutEnv, PredefinedVariablesOfDeviceAndScreens)
{
	layout_environment env(root(), nullptr, nullptr);
	EXPECT_EQ(std::string(env.expand("~devicetag~")), root().tag());
	// The fixture's screens are 768x280 and 192x22. The native aspect is the size in lowest terms:
	// 768:280 divided by 8 is 96:35, and 192:22 divided by 2 is 96:11. With two screens, index 2
	// is an unknown name and its text stays as written.
	EXPECT_EQ(std::string(env.expand("~scr0width~x~scr0height~")), "768x280");
	EXPECT_EQ(std::string(env.expand("~scr0nativexaspect~:~scr0nativeyaspect~")), "96:35");
	EXPECT_EQ(std::string(env.expand("~scr1width~x~scr1height~ ~scr1nativexaspect~:~scr1nativeyaspect~")), "192x22 96:11");
	EXPECT_EQ(std::string(env.expand("~scr2width~")), "~scr2width~");
}

TEST_F(LayoutEnv, DocumentDevicetagReplacesPredefinedValue)
{
	{
		// Here the parameter is set before the predefined value has been looked up.
		layout_environment env(root(), nullptr, nullptr);
		env.set_parameter(node("<param name=\"devicetag\" value=\"mine\"/>"));
		EXPECT_EQ(std::string(env.expand("~devicetag~")), "mine");
	}
	{
		// Here the predefined value is read first, so a result kept from that lookup must give way
		// to the document's parameter as well.
		layout_environment env(root(), nullptr, nullptr);
		EXPECT_EQ(std::string(env.expand("~devicetag~")), root().tag());
		env.set_parameter(node("<param name=\"devicetag\" value=\"later\"/>"));
		EXPECT_EQ(std::string(env.expand("~devicetag~")), "later");
	}
}

// A plain TEST, because each block needs a machine with its own set of screens instead of the
// fixture's.
TEST(LayoutEnvScreens, NativeAspectAndScreenlessMachine)
{
	{
		// 640x480 divided by 160 is 4:3.
		laytest::machine_host host({ { "screen", 640, 480 } });
		layout_environment env(host.root(), nullptr, nullptr);
		EXPECT_EQ(std::string(env.expand("~scr0nativexaspect~ ~scr0nativeyaspect~")), "4 3");
	}
	{
		// Without screens the device variables still exist, while the scr0 names are absent
		// instead of reading as zero or empty.
		laytest::machine_host host({});
		layout_environment env(host.root(), nullptr, nullptr);
		for (const char *name : { "devicetag", "devicebasetag", "devicename", "deviceshortname" })
			EXPECT_TRUE(env.get_variable_text(name)) << name;
		EXPECT_EQ(std::string(env.expand("~devicename~")), host.root().name());
		EXPECT_FALSE(env.get_variable_text("scr0width"));
		EXPECT_FALSE(env.get_variable_text("scr0physicalxaspect"));
	}
}

// One generator over four passes, as a repeat steps it.
std::vector<std::string> passes(layout_environment &outer, const util::xml::data_node &param, int count = 4)
{
	std::vector<std::string> result;
	// The generator lives in a scope of its own and disappears with it, so one outer scope can
	// serve each row of the table.
	layout_environment env(outer);
	for (int i = 0; i < count; ++i)
	{
		// The parameter is handed over on each pass, but the flag is true on the first alone,
		// where the generator is created. The value is read before the step, so the first result
		// is the start value.
		env.set_repeat_parameter(param, i == 0);
		result.emplace_back(env.expand("~g~"));
		env.increment_parameters();
	}
	return result;
}

TEST_F(LayoutEnv, GeneratorsStepOverPasses)
{
	using strings = std::vector<std::string>;
	// The first pass shows the start text as written, such as "$80"; stepped integers come out in
	// decimal. A fraction or exponent in start or increment switches to floating point with six
	// decimals, so "1e2" gives 100.000000, but "0x1E" is the hexadecimal integer 30. The increment
	// is added before the shift: 1 becomes (1 + 1) << 1 = 4, then (4 + 1) << 1 = 10, then 22. A
	// start that is no number stays unchanged.
	const struct { const char *attrs; strings values; } cases[] = {
		{ "start=\"1\" increment=\"2\"", { "1", "3", "5", "7" } },
		{ "start=\"0\" increment=\"0.5\"", { "0", "0.500000", "1.000000", "1.500000" } },
		{ "start=\"1\" lshift=\"1\"", { "1", "2", "4", "8" } },
		{ "start=\"$80\" rshift=\"1\"", { "$80", "64", "32", "16" } },
		{ "start=\"1\" increment=\"1\" lshift=\"1\"", { "1", "4", "10", "22" } },
		{ "start=\"1.5\" increment=\"1\"", { "1.5", "2.500000", "3.500000", "4.500000" } },
		{ "start=\"abc\" increment=\"1\"", { "abc", "abc", "abc", "abc" } },
		{ "start=\"0\" increment=\"1e2\"", { "0", "100.000000", "200.000000", "300.000000" } },
		{ "start=\"0\" increment=\"0x1E\"", { "0", "30", "60", "90" } },
		{ "start=\"#5\" increment=\"#-1\"", { "#5", "4", "3", "2" } },
		{ "start=\"1\" lshift=\"64\"", { "1", "0", "0", "0" } },
		{ "start=\"-8\" rshift=\"64\"", { "-8", "-1", "-1", "-1" } },
		{ "start=\"8\" rshift=\"70\"", { "8", "0", "0", "0" } },
	};
	layout_environment env(root(), nullptr, nullptr);
	// The rows with shifts of 64 and 70 fix what happens at or beyond 64 bits, which C++ leaves
	// undefined for a 64-bit operand: a left shift gives 0, and a right shift gives 0 or, for a
	// negative value, -1.
	for (const auto &c : cases)
		EXPECT_EQ(passes(env, node(std::string("<param name=\"g\" ") + c.attrs + "/>")), c.values) << c.attrs;
}

TEST_F(LayoutEnv, PlainRepeatParametersLastOnePass)
{
	layout_environment env(root(), nullptr, nullptr);
	env.set("p", "outer");
	// One scope serves both passes, as in a repeat, so what the first pass leaves behind would
	// show in the second.
	layout_environment rep(env);
	const auto &param = node("<param name=\"p\" value=\"inner\"/>");
	for (int i = 0; i < 2; ++i)
	{
		// At the start of a pass the inner value must be gone: increment_parameters drops plain
		// parameters, so a reference placed before the param sees the outer value on each pass.
		EXPECT_EQ(std::string(rep.expand("~p~")), "outer") << i;
		rep.set_repeat_parameter(param, i == 0);
		EXPECT_EQ(std::string(rep.expand("~p~")), "inner") << i;
		rep.increment_parameters();
	}
}

TEST_F(LayoutEnv, ParameterFailures)
{
	layout_environment env(root(), nullptr, nullptr);
	// Some rows break more than one rule and so fix which message wins. Outside a repeat, a
	// generator attribute is reported even when value is present. An increment that is present but
	// empty is an error, not the same as a missing one.
	const struct { const char *param; bool repeat; const char *message; } cases[] = {
		{ "<param value=\"1\"/>", false, "parameter lacks name attribute" },
		{ "<param name=\"a\" value=\"1\" start=\"0\"/>", false, "start/increment/lshift/rshift attributes are only allowed for repeat parameters" },
		{ "<param name=\"a\" value=\"1\" rshift=\"1\"/>", false, "start/increment/lshift/rshift attributes are only allowed for repeat parameters" },
		{ "<param name=\"a\"/>", false, "parameter lacks value attribute" },
		{ "<param name=\"a\"/>", true, "parameter lacks value attribute" },
		{ "<param name=\"a\" start=\"0\" value=\"1\"/>", true, "start attribute may not be used in combination with value attribute" },
		{ "<param name=\"a\" start=\"0\" lshift=\"-1\"/>", true, "lshift/rshift attributes must be non-negative integers" },
		{ "<param name=\"a\" start=\"0\" rshift=\"abc\"/>", true, "lshift/rshift attributes must be non-negative integers" },
		{ "<param name=\"a\" start=\"0\" increment=\"\"/>", true, "increment attribute must be a number" },
		{ "<param name=\"a\" start=\"0\" increment=\"zz\"/>", true, "increment attribute must be a number" },
		{ "<param name=\"a\" value=\"1\" increment=\"1\"/>", true, "increment/lshift/rshift attributes require start attribute" },
	};
	for (const auto &c : cases)
	{
		const auto &param = node(c.param);
		// A new scope per row keeps a parameter named "a" from one row out of the next.
		layout_environment scope(env);
		EXPECT_EQ(syntax_error([&] { c.repeat ? scope.set_repeat_parameter(param, true) : scope.set_parameter(param); }), c.message) << c.param;
	}

	// one generator name per repeat scope, also against a plain parameter
	layout_environment scope(env);
	scope.set_repeat_parameter(node("<param name=\"g\" start=\"0\"/>"), true);
	EXPECT_EQ(syntax_error([&] { scope.set_repeat_parameter(node("<param name=\"g\" start=\"1\"/>"), true); }), "generator parameters must be defined exactly once per scope");
	EXPECT_EQ(syntax_error([&] { scope.set_repeat_parameter(node("<param name=\"g\" value=\"1\"/>"), true); }), "generator parameters must be defined exactly once per scope");
	// later passes keep the generator made on the first
	EXPECT_EQ(syntax_error([&] { scope.set_repeat_parameter(node("<param name=\"g\" start=\"1\"/>"), false); }), "");
}

TEST_F(LayoutEnv, TooManyVisibilityToggles)
{
	layout_environment env(root(), nullptr, nullptr);
	view_environment viewenv(env, "V");
	std::vector<std::unique_ptr<view_environment>> scopes;
	// Each scope is destroyed before the next is made, yet the bit still moves on: pass 0 gets
	// mask 1 and pass 31 gets 0x80000000. Bits are counted over the whole view and are not given
	// back.
	for (int i = 0; i < 32; ++i)
	{
		scopes.push_back(std::make_unique<view_environment>(viewenv, true));
		EXPECT_EQ(scopes.back()->visibility_mask(), std::uint32_t(1) << i);
		scopes.pop_back();
	}
	// All 32 bits of the mask are used, so the 33rd toggle has to fail, and the message names the
	// view.
	EXPECT_EQ(syntax_error([&] { view_environment extra(viewenv, true); }), "view 'V' contains too many visibility toggles");
}

TEST_F(LayoutEnv, IntegerSyntax)
{
	// The default 99 marks text that yields no integer, such as a prefix without digits.
	// Hexadecimal values may fill all 32 bits, so "$FFFFFFFF" is -1, while decimal ones must fit a
	// signed int. Text after the digits is ignored: "12px" is 12 and "1.9" is 1. The lowest int is
	// written as a subtraction because 2147483648 doesn't fit an int literal.
	const struct { const char *text; int expected; } cases[] = {
		{ "$ff", 255 }, { "0XFF", 255 }, { "0xff", 255 }, { "#12", 12 }, { "-7", -7 }, { "0", 0 },
		{ "$", 99 }, { "#", 99 }, { "0x", 99 }, { "", 99 }, { "abc", 99 },
		{ "$80000000", -2147483647 - 1 }, { "$FFFFFFFF", -1 }, { "$100000000", 99 },
		{ "2147483647", 2147483647 }, { "-2147483648", -2147483647 - 1 }, { "2147483648", 99 },
		{ "12px", 12 }, { "1.9", 1 }, { " 5", 5 }, { "+5", 5 }, { "--5", 99 }, { "3 passes", 3 },
	};
	for (const auto &c : cases)
		EXPECT_EQ(layout_environment::parse_int(c.text, 99), c.expected) << '"' << c.text << '"';
}

TEST_F(LayoutEnv, FloatAndBooleanSyntax)
{
	layout_environment env(root(), nullptr, nullptr);
	// The default -1 differs from each parsed value in the table. Infinity, NaN and numbers too
	// large for a float fall back to it, and so does "$10", which parse_int would accept.
	const struct { const char *text; float expected; } floats[] = {
		{ "abc", -1.0f }, { " 0.25", 0.25f }, { "1e3", 1000.0f }, { "-2.5", -2.5f }, { ".5", 0.5f },
		{ "inf", -1.0f }, { "nan", -1.0f }, { "1e99", -1.0f }, { "", -1.0f }, { "$10", -1.0f },
	};
	for (const auto &c : floats)
		EXPECT_EQ(env.get_attribute_float(node(std::string("<n v=\"") + c.text + "\"/>"), "v", -1.0f), c.expected) << c.text;
	EXPECT_EQ(env.get_attribute_float(node("<n/>"), "v", 7.0f), 7.0f);

	// A number is true unless it is zero, and the four words count in lower case only. Other text
	// gives the default, so "TRUE" and "" run with both defaults to show that the result follows
	// it.
	const struct { const char *text; bool deflt, expected; } bools[] = {
		{ "1", false, true }, { "2", false, true }, { "$10", false, true }, { "0", true, false },
		{ "yes", false, true }, { "true", false, true }, { "no", true, false }, { "false", true, false },
		{ "TRUE", false, false }, { "TRUE", true, true }, { "Yes", false, false }, { "on", true, true }, { "", true, true }, { "", false, false },
	};
	for (const auto &c : bools)
		EXPECT_EQ(env.get_attribute_bool(node(std::string("<n v=\"") + c.text + "\"/>"), "v", c.deflt), c.expected) << c.text << " default " << c.deflt;
}

TEST_F(LayoutEnv, BoundsColourAndOrientationSyntax)
{
	layout_environment env(root(), nullptr, nullptr);
	render_bounds b;

	// Without a bounds node the result is the unit square.
	env.parse_bounds(nullptr, b);
	EXPECT_EQ(b.x0, 0.0f); EXPECT_EQ(b.y0, 0.0f); EXPECT_EQ(b.x1, 1.0f); EXPECT_EQ(b.y1, 1.0f);

	// The edges win over the size: right="3" gives x1 = 3 although width="100" is present.
	env.parse_bounds(&node("<bounds left=\"1\" right=\"3\" width=\"100\" top=\"2\" bottom=\"5\" height=\"100\"/>"), b);
	EXPECT_EQ(b.x0, 1.0f); EXPECT_EQ(b.x1, 3.0f); EXPECT_EQ(b.y0, 2.0f); EXPECT_EQ(b.y1, 5.0f);

	// Centre and size give 0.5 - 0.5 = 0 to 0.5 + 0.5 = 1 across, and 2 - 1 = 1 to 2 + 1 = 3 down.
	env.parse_bounds(&node("<bounds xc=\"0.5\" width=\"1\" yc=\"2\" height=\"2\"/>"), b);
	EXPECT_EQ(b.x0, 0.0f); EXPECT_EQ(b.x1, 1.0f); EXPECT_EQ(b.y0, 1.0f); EXPECT_EQ(b.y1, 3.0f);

	// A size of zero is legal; what is refused is an edge that lies before its opposite.
	env.parse_bounds(&node("<bounds x=\"2\" y=\"2\" width=\"0\" height=\"0\"/>"), b);
	EXPECT_EQ(b.x0, 2.0f); EXPECT_EQ(b.x1, 2.0f);

	// 1 + (-1) puts the right edge at 0, before the left one. The message lists x0-x1 and then
	// y0-y1, with y at its defaults 0 and 1.
	EXPECT_EQ(syntax_error([&] { env.parse_bounds(&node("<bounds x=\"1\" width=\"-1\"/>"), b); }), "illegal bounds (1.000000-0.000000)-(0.000000-1.000000)");
	// Large values pass as long as the sum is finite: -3e38 + 3e38 is 0. In the next check 3e38 +
	// 3e38 exceeds the float range and must be refused.
	EXPECT_EQ(syntax_error([&] { env.parse_bounds(&node("<bounds x=\"-3e38\" width=\"3e38\" y=\"0\"/>"), b); }), "");
	EXPECT_NE(syntax_error([&] { env.parse_bounds(&node("<bounds x=\"3e38\" width=\"3e38\"/>"), b); }), "");

	const render_color white = env.parse_color(nullptr);
	EXPECT_EQ(white.a, 1.0f); EXPECT_EQ(white.r, 1.0f); EXPECT_EQ(white.g, 1.0f); EXPECT_EQ(white.b, 1.0f);
	// A channel that isn't given counts as 1, so green stays 1 here.
	const render_color c = env.parse_color(&node("<color red=\"0.5\" alpha=\"0.25\"/>"));
	EXPECT_EQ(c.a, 0.25f); EXPECT_EQ(c.r, 0.5f); EXPECT_EQ(c.g, 1.0f);
	EXPECT_EQ(syntax_error([&] { env.parse_color(&node("<color red=\"1.5\"/>")); }), "illegal RGBA color 1.500000,1.000000,1.000000,1.000000");
	EXPECT_EQ(syntax_error([&] { env.parse_color(&node("<color alpha=\"-0.5\"/>")); }), "illegal RGBA color 1.000000,1.000000,1.000000,-0.500000");

	// The results are bit sets: 1 for flipx, 2 for flipy and 4 for swapxy. A rotation gives a set
	// of its own (90 is 5, 180 is 3, 270 is 6), and the flips are toggled on top: 90 with flipx is
	// 5 ^ 1 = 4, and 180 with both flips is 3 ^ 1 ^ 2 = 0.
	const struct { const char *attrs; int expected; } orients[] = {
		{ "", 0 }, { "rotate=\"$5A\"", 5 }, { "rotate=\"180\"", 3 }, { "rotate=\"270\"", 6 },
		{ "rotate=\"90\" flipx=\"yes\"", 4 }, { "rotate=\"180\" flipx=\"yes\" flipy=\"yes\"", 0 }, { "swapxy=\"1\"", 4 },
	};
	for (const auto &o : orients)
		EXPECT_EQ(env.parse_orientation(&node(std::string("<orientation ") + o.attrs + "/>")), o.expected) << o.attrs;
	EXPECT_EQ(env.parse_orientation(nullptr), 0);
	// Negative angles are not wrapped round, so -90 is an error and not another way to write 270.
	EXPECT_EQ(syntax_error([&] { env.parse_orientation(&node("<orientation rotate=\"-90\"/>")); }), "invalid rotate attribute -90");
}

} // anonymous namespace
