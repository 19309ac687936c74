// The expression language: parsing to postfix, evaluation, errors, and
// memory reached through the symbol table.
#include "frontend/express.h"

#include "emu/emu_exception.h"
#include "emu/alloc_counter.h"

#include "cheat_fixture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using cheattest::machine_rig;

// The operator code of a token is used as the index into this table, so the names have to stand in
// the order of those codes. An operator added in the middle has to be added here at the same
// place.
const char *const OPERATOR_NAMES[] = {
	"(", ")", "++", "--", "pre++", "pre--", "post++", "post--", "!", "~", "u+", "u-",
	"*", "/", "%", "+", "-", "<<", ">>", "<", "<=", ">", ">=", "==", "!=", "&", "^", "|",
	"&&", "||", "=", "*=", "/=", "%=", "+=", "-=", "<<=", ">>=", "&=", "^=", "|=", ",", "mem", "call"
};

// Writes the tokens in the order in which they are executed, with a blank between them, so a test
// can compare a whole parse as one string.
std::string postfix(const parsed_expression &expr)
{
	std::string result;
	for (const auto &token : expr.tokens())
	{
		if (!result.empty())
			result += ' ';
		// Numbers are shown in hexadecimal, so the character constant 'ab' reads as 6162, the
		// codes of its two letters.
		if (token.is_number())
			result += util::string_format("%X", token.value());
		else if (token.is_symbol())
			result += token.symbol()->name();
		else if (token.is_string())
			result += std::string("\"") + token.string() + "\"";
		else if (token.is_operator())
		{
			result += OPERATOR_NAMES[token.optype()];
			// The comma between function arguments gets a "c" to tell it from the comma operator:
			// frombcd(1, 2) gives "frombcd 1 2 ,c call".
			if (token.is_function_separator())
				result += 'c';
		}
	}
	return result;
}

// a table with temp0 to temp9, a read-only frame, frombcd and a function
// of 0 to 15 arguments that sums them
struct expression_rig
{
	expression_rig() : machine(rig.machine), symbols(*machine)
	{
		// The table is given the addresses of the members, so tests can set temps directly and see
		// at once what an expression has stored.
		for (int i = 0; i < 10; ++i)
			symbols.add(util::string_format("temp%d", i).c_str(), symbol_table::READ_WRITE, &temps[i]);
		symbols.add("frame", symbol_table::READ_ONLY, &frame);
		// Exactly one argument is accepted, and 1000 is added to it: frombcd(12) is 0x12 + 1000 =
		// 1018, as bare numbers are hexadecimal.
		symbols.add("frombcd", 1, 1, [] (int, const std::uint64_t *p) { return p[0] + 1000; });
		// The arguments are joined as decimal digits, not added up: sum(1, 2, 3) is ((0 * 10 + 1)
		// * 10 + 2) * 10 + 3 = 123. Arguments passed in the wrong order would therefore change the
		// result.
		symbols.add("sum", 0, 15, [] (int count, const std::uint64_t *p) {
			std::uint64_t total = 0;
			for (int i = 0; i < count; ++i)
				total = total * 10 + p[i];
			return total;
		});
	}

	std::uint64_t eval(const std::string &text)
	{
		parsed_expression expr(symbols, text);
		return expr.execute();
	}
	std::string parse(const std::string &text)
	{
		// The text is parsed but not run, so expressions that would fail when executed can still
		// have their postfix form checked.
		parsed_expression expr(symbols, text);
		return postfix(expr);
	}
	// code and offset of the error the text raises when parsed or run
	std::pair<int, int> error(const std::string &text, int *number = nullptr)
	{
		try
		{
			parsed_expression expr(symbols, text);
			expr.execute();
		}
		catch (const expression_error &err)
		{
			// The number is optional, and it is left as it was when nothing is thrown.
			if (number)
				*number = err.number();
			return { err.code(), err.offset() };
		}
		// No error was raised. No table of expected errors has an offset of -1, so this cannot
		// pass for one of them.
		return { -1, -1 };
	}

	// The order of these members matters: the machine reference and the symbol table are
	// initialised from the rig, so it has to come first. The variables may follow the table,
	// because their addresses are entered in the constructor's body, after all members exist.
	machine_rig rig;
	std::unique_ptr<running_machine> &machine;
	symbol_table symbols;
	std::uint64_t temps[10] = { 0 };
	std::uint64_t frame = 0;
};

TEST(expression_parse, postfix_order_and_operator_forms)
{
	expression_rig r;
	// A minus sign is unary at the start or after an operator, and binary after an operand or a
	// closing parenthesis, whatever the spacing: "temp0 -5" subtracts. Assignment groups from the
	// right and subtraction from the left. A doubled quote inside a quoted text stands for one:
	// 'it''s' is 69 74 27 73.
	const std::pair<const char *, const char *> cases[] = {
		{ "1 + 2 * 3", "1 2 3 * +" },
		{ "(1 + 2) * 3", "1 2 + 3 *" },
		{ "-5", "5 u-" },
		{ "2 * -5", "2 5 u- *" },
		{ "temp0 -5", "temp0 5 -" },
		{ "(temp0) -5", "temp0 5 -" },
		{ "temp0 and temp1", "temp0 temp1 &&" },
		{ "temp0 AND temp1", "temp0 temp1 &&" },
		{ "temp0 && temp1", "temp0 temp1 &&" },
		{ "'ab'", "6162" },
		{ "'it''s'", "69742773" },
		{ "TEMP0", "temp0" },
		{ "temp0!=3", "temp0 3 !=" },
		{ "!temp0", "temp0 !" },
		{ "frombcd(12)", "frombcd 12 call" },
		{ "frombcd(1, 2)", "frombcd 1 2 ,c call" },
		{ "temp0 = temp1 = 3", "temp0 temp1 3 = =" },
		{ "!!5", "5 ! !" },
		{ "-~0", "0 ~ u-" },
		{ "8 - 3 - 2", "8 3 - 2 -" },
		{ "\"a\"\"b\"", "\"a\"b\"" },
		{ "", "" },
		{ " \t\n", "" },
	};
	for (const auto &[text, expected] : cases)
		EXPECT_EQ(r.parse(text), expected) << text;
}

TEST(expression_parse, numbers_and_errors)
{
	expression_rig r;
	// Without a prefix a number is hexadecimal. That makes "0b" ambiguous: 0b101 is binary 5, but
	// a digit that is not binary turns the whole into hexadecimal, so 0b12 is 0xb12. A prefix with
	// no digits after it counts as 0.
	const std::pair<const char *, std::uint64_t> numbers[] = {
		{ "#10", 10 }, { "$10", 16 }, { "0x10", 16 }, { "10", 16 }, { "0o17", 15 }, { "0b101", 5 }, { "0b12", 0xb12 },
		{ "0b1f", 0xb1f }, { "#", 0 }, { "0x", 0 }, { "''", 0 },
	};
	for (const auto &[text, value] : numbers)
		EXPECT_EQ(r.eval(text), value) << text;

	// Offsets are counted in characters from 0 and point at the cause: 4 for the unknown name in
	// "1 + xyz", 5 for the surplus parenthesis in "1 + 2)", and 0 for the one left open in "(1 +
	// 2". "0o8" has no hexadecimal reading to fall back on, unlike "0b12".
	const struct { const char *text; int code; int offset; } errors[] = {
		{ "#1a", expression_error::INVALID_NUMBER, 0 },
		{ "xyz", expression_error::UNKNOWN_SYMBOL, 0 },
		{ "1 + xyz", expression_error::UNKNOWN_SYMBOL, 4 },
		{ "++3", expression_error::SYNTAX, 0 },
		{ "(1 + 2", expression_error::UNBALANCED_PARENS, 0 },
		{ "1 + 2)", expression_error::UNBALANCED_PARENS, 5 },
		{ "\"abc", expression_error::UNBALANCED_QUOTES, 0 },
		{ "'ab", expression_error::UNBALANCED_QUOTES, 0 },
		{ "1 @ 2", expression_error::INVALID_TOKEN, 2 },
		{ "0o8", expression_error::INVALID_NUMBER, 0 },
	};
	for (const auto &e : errors)
		EXPECT_EQ(r.error(e.text), std::make_pair(e.code, e.offset)) << e.text;
}

TEST(expression_parse, failed_parse_leaves_no_tokens)
{
	expression_rig r;
	parsed_expression expr(r.symbols, "1 + 2");
	EXPECT_FALSE(expr.is_empty());
	// A failed parse discards the tokens of the earlier expression but keeps the new text, so the
	// object cannot go on running the old expression under the new text.
	EXPECT_THROW(expr.parse("1 + (2"), expression_error);
	EXPECT_TRUE(expr.is_empty());
	EXPECT_EQ(expr.original_string(), "1 + (2");

	// a copy parses the text again against the same table
	parsed_expression good(r.symbols, "temp0 + 1");
	parsed_expression copy(good);
	EXPECT_EQ(postfix(copy), "temp0 1 +");
}

TEST(expression_eval, values_and_errors)
{
	expression_rig r;
	// Arithmetic is on unsigned 64-bit values, so -1 is the largest of them and "-1 > 0" holds.
	// Shift counts are hexadecimal as well: "1 << 64" shifts by 100 and "-1 >> 40" by 64. Counts
	// of 64 and more give 0, which a plain C++ shift would not guarantee.
	const std::pair<const char *, std::uint64_t> values[] = {
		{ "1 + 2 * 3", 7 }, { "(1 + 2) * 3", 9 }, { "10", 16 }, { "-1", ~std::uint64_t(0) }, { "-1 > 0", 1 },
		{ "1, 2", 2 }, { "8 - 3 - 2", 3 }, { "2 - 3", ~std::uint64_t(0) }, { "!!5", 1 }, { "-~0", 1 },
		{ "1 << 64", 0 }, { "1 << #63", 0x8000000000000000ULL }, { "1 << #64", 0 }, { "-1 >> 40", 0 },
		// the count is the low 32 bits of the right operand
		{ "1 << 100000000", 1 }, { "1 << 100000040", 0 },
		{ "7 / 2", 3 }, { "7 % 4", 3 }, { "1 lt 2", 1 }, { "3 band 5", 1 }, { "frombcd(12)", 1018 },
		{ "sum()", 0 }, { "sum(1, 2, 3)", 123 }, { "sum(1,2,3,4,5,6,7,8,9,1,2,3,4,5,6)", 123456789123456ULL },
	};
	for (const auto &[text, value] : values)
		EXPECT_EQ(r.eval(text), value) << text;

	// These texts fail at the run or at the check of a call. A division by zero points at the
	// divisor, offset 4 in "1 / 0", and a function name with no call points one past its end, 7
	// for frombcd. Sixteen arguments exceed what a call can carry, and that has its own code.
	const struct { const char *text; int code; int offset; } errors[] = {
		{ "1 / 0", expression_error::DIVIDE_BY_ZERO, 4 },
		{ "5 = 3", expression_error::NOT_LVAL, 0 },
		{ "frame = 1", expression_error::NOT_LVAL, 0 },
		{ "1 2", expression_error::SYNTAX, 0 },
		{ "", expression_error::STACK_UNDERFLOW, 0 },
		{ "\"abc\"", expression_error::NOT_RVAL, 0 },
		{ "temp0 /= 0", expression_error::DIVIDE_BY_ZERO, 9 },
		{ "sum(1,2,3,4,5,6,7,8,9,1,2,3,4,5,6,7)", expression_error::INVALID_PARAM_COUNT, 3 },
		{ "frombcd", expression_error::TOO_FEW_PARAMS, 7 },
		{ "1 +", expression_error::STACK_UNDERFLOW, 2 },
		// a function reached by another operator than its call
		{ "sum(,*)", expression_error::NOT_RVAL, 0 },
	};
	for (const auto &e : errors)
		EXPECT_EQ(r.error(e.text), std::make_pair(e.code, e.offset)) << e.text;

	int number = 0;
	// The number carried by the error is the limit that was broken, here 1 both ways, since
	// frombcd takes exactly one argument. The message quotes it.
	EXPECT_EQ(r.error("frombcd()", &number).first, expression_error::TOO_FEW_PARAMS);
	EXPECT_EQ(number, 1);
	EXPECT_EQ(r.error("frombcd(1, 2)", &number).first, expression_error::TOO_MANY_PARAMS);
	EXPECT_EQ(number, 1);
	EXPECT_EQ(expression_error(expression_error::TOO_FEW_PARAMS, 0, 2).code_string(), "too few parameters (at least 2 required)");
	EXPECT_EQ(expression_error(expression_error::TOO_MANY_PARAMS, 0, 1).code_string(), "too many parameters (no more than 1 accepted)");
	EXPECT_EQ(expression_error(expression_error::NONE).code_string(), "unknown error");
	// A code outside the known ones is still given a text, so it can be reported.
	EXPECT_EQ(expression_error(expression_error::error_code(22)).code_string(), "unknown error");
}

TEST(expression_eval, assignments_and_increments)
{
	expression_rig r;
	// The inner assignment is an operand of the outer one, so it runs first and its value, 3, is
	// handed on to temp0.
	EXPECT_EQ(r.eval("temp0 = temp1 = 3"), 3U);
	EXPECT_EQ(r.temps[0], 3U);
	EXPECT_EQ(r.temps[1], 3U);

	r.temps[0] = 5;
	parsed_expression post(r.symbols, "temp0++");
	EXPECT_EQ(post.execute(), 5U);
	EXPECT_EQ(r.temps[0], 6U);
	// Each line goes on from the value the last one left: 6 becomes 7, then 10; the postfix form
	// returns 10 but leaves 9, and the prefix form then returns 8.
	EXPECT_EQ(r.eval("++temp0"), 7U);
	EXPECT_EQ(r.eval("temp0 += 3"), 10U);
	EXPECT_EQ(r.eval("temp0--"), 10U);
	EXPECT_EQ(r.eval("--temp0"), 8U);
	EXPECT_EQ(r.eval("temp0 <<= 64"), 0U);
	EXPECT_EQ(r.eval("temp0 = 1, temp0 + 1"), 2U);

	r.temps[0] = 0;
	// The logical operators do not short-circuit: both operands are evaluated before the operator
	// is applied, so the assignment takes place although the left side is 0.
	EXPECT_EQ(r.eval("0 && (temp0 = 1)"), 0U);
	EXPECT_EQ(r.temps[0], 1U);

	// the same expression runs again from a fresh stack
	parsed_expression twice(r.symbols, "temp2 += 2");
	twice.execute();
	EXPECT_EQ(twice.execute(), 4U);
	// An error in the middle of a run must not spoil the parsed expression: once the divisor is
	// set, the same object gives a result.
	parsed_expression broken(r.symbols, "1 / temp3");
	EXPECT_THROW(broken.execute(), expression_error);
	r.temps[3] = 1;
	EXPECT_EQ(broken.execute(), 1U);
}

// (the logical forms are left out: the test device records each translation)
TEST(expression_eval, evaluation_allocates_nothing_once_warm)
{
	expression_rig r;
	for (const char *text : { "temp0 = (temp1 + 3) * 2 - temp2 / 5 + frombcd(temp3) + sum(1, 2, 3)", "maincpu.ppb@100 = 5", "maincpu.ppd@100", "maincpu.ppw@100", "maincpu.ppb!100", "maincpu.ppw@101", "bytes.mb@1", "maincpu.rw@100" })
	{
		parsed_expression expr(r.symbols, text);
		// The first run is left out of the count, since it may allocate what later runs reuse. The
		// hundred that follow must not allocate at all.
		expr.execute();
		alloc_counter::start();
		for (int i = 0; i < 100; ++i)
			expr.execute();
		EXPECT_EQ(alloc_counter::stop(), 0) << text;
	}
}

TEST(symbol_table_test, lookups_replacement_and_read_only_symbols)
{
	expression_rig r;
	symbol_table child(*r.machine, &r.symbols);
	std::uint64_t variable = 4;
	child.add("temp0", symbol_table::READ_ONLY, &variable);
	// Adding a name again replaces the earlier symbol, which the change from read-only to
	// writeable makes visible.
	child.add("temp0", symbol_table::READ_WRITE, &variable);
	EXPECT_TRUE(child.find("temp0")->is_lval());
	EXPECT_EQ(child.find_deep("temp0"), child.find("temp0"));
	// The deep search goes on to the parent table when the child lacks the name; the plain search
	// does not, as the next line shows.
	EXPECT_EQ(child.find_deep("temp1"), r.symbols.find("temp1"));
	EXPECT_EQ(child.find("temp1"), nullptr);
	EXPECT_EQ(child.find(static_cast<const char *>(nullptr)), nullptr);
	// The table refers to the variable and keeps no copy, so changes are seen in both directions.
	variable = 9;
	EXPECT_EQ(child.value("temp0"), 9U);
	child.set_value("temp0", 11);
	EXPECT_EQ(variable, 11U);
	// An unknown name reads as 0, and writing to it is accepted without an exception. Writing to a
	// constant, or using a function as a value, throws instead.
	EXPECT_EQ(child.value("nothing"), 0U);
	child.set_value("nothing", 1);

	child.add("answer", 42);
	EXPECT_FALSE(child.find("answer")->is_lval());
	EXPECT_THROW(child.set_value("answer", 1), emu_fatalerror);
	// The function is defined in the parent alone, so the exception also shows that value and
	// set_value search the parent tables.
	EXPECT_THROW(child.value("frombcd"), emu_fatalerror);
	EXPECT_THROW(child.set_value("frombcd", 1), emu_fatalerror);

	int modified = 0;
	r.symbols.set_memory_modified_func([&modified] () { ++modified; });
	// The callback was set on the parent, so the child has to pass the notification upwards.
	child.notify_memory_modified();
	EXPECT_EQ(modified, 1);
}

TEST(expression_memory, reads_writes_and_their_order)
{
	expression_rig r;
	EXPECT_EQ(r.eval("maincpu.pb@100 = 5"), 5U);
	EXPECT_EQ(r.rig.program().read_byte(0x100), 5U);
	EXPECT_EQ(r.eval("maincpu.pw@100 = 1234"), 0x1234U);
	// The space is big-endian: the word just written comes out as the upper half, and the
	// untouched bytes after it as the zero lower half.
	EXPECT_EQ(r.eval("maincpu.pd@100"), 0x12340000U);
	EXPECT_EQ(r.eval("MAINCPU.PB@101"), 0x34U);
	EXPECT_EQ(r.eval("maincpu.b@101"), 0x34U);
	// The "d" in front of the size selects the data space, which the next line reads back as space
	// 1.
	EXPECT_EQ(r.eval("maincpu.dw@10 = 77"), 0x77U);
	EXPECT_EQ(static_cast<device_memory_interface &>(r.rig.cpu).space(1).read_word(0x10), 0x77U);

	// the right operand is read first
	r.rig.cpu.log.clear();
	r.eval("maincpu.pw!100000 + maincpu.pw!100002");
	ASSERT_EQ(r.rig.cpu.log.size(), 2U);
	EXPECT_EQ(r.rig.cpu.log[0].substr(0, 3), "r 1");
	EXPECT_NE(r.rig.cpu.log[0], r.rig.cpu.log[1]);
	r.rig.cpu.log.clear();
	r.eval("maincpu.pb@100000 + maincpu.pb@100001");
	ASSERT_EQ(r.rig.cpu.log.size(), 2U);
	// The lane mask tells the two reads apart: 00FF belongs to the odd address, so the right
	// operand was read first.
	EXPECT_EQ(r.rig.cpu.log[0], "r 0 00FF se1");
	EXPECT_EQ(r.rig.cpu.log[1], "r 0 FF00 se1");

	// nesting memory operators reads the inner one first
	r.eval("maincpu.pb@0 = 2");
	r.eval("maincpu.pb@2 = 99");
	EXPECT_EQ(r.eval("maincpu.pb@maincpu.pb@0"), 0x99U);
	EXPECT_EQ(r.eval("~maincpu.pb@0"), ~std::uint64_t(2));
	// only the low 32 bits of the address count
	EXPECT_EQ(r.eval("maincpu.pb@100000002"), 0x99U);
}

TEST(expression_memory, side_effect_count_around_accesses)
{
	expression_rig r;
	r.eval("maincpu.pw!100000");
	r.eval("maincpu.pw@100000");
	ASSERT_EQ(r.rig.cpu.log.size(), 2U);
	// The two separators differ in side effects. With "!" the read runs as the processor's own
	// would (se0), and with "@" side effects are disabled for the duration of the read (se1).
	EXPECT_EQ(r.rig.cpu.log[0], "r 0 FFFF se0");
	EXPECT_EQ(r.rig.cpu.log[1], "r 0 FFFF se1");
	EXPECT_FALSE(r.machine->side_effects_disabled());

	// An exception thrown in the middle of a read has to undo the disabling too; otherwise side
	// effects would stay off for the rest of the session.
	r.rig.cpu.throw_on_read = true;
	EXPECT_THROW(r.eval("maincpu.pw@100000"), std::runtime_error);
	EXPECT_FALSE(r.machine->side_effects_disabled());
}

TEST(expression_memory, direct_region_and_logical_access)
{
	expression_rig r;
	address_space &program = r.rig.program();
	program.write_word(0x100, 0xabcd);
	program.write_word(0x102, 0x1234);
	// byte 0x100 is the high byte of its unit: index 1 of the host word
	EXPECT_EQ(r.symbols.read_program_direct(program, 0, 0x100, 2), 0xabcdU);
	EXPECT_EQ(r.symbols.read_program_direct(program, 0, 0x100, 4), 0xabcd1234U);
	EXPECT_EQ(r.eval("maincpu.rb@101"), 0xcdU);
	r.eval("maincpu.rw@100 = 5aa5");
	EXPECT_EQ(program.read_word(0x100), 0x5aa5U);
	// direct access reaches no handler
	EXPECT_EQ(r.eval("maincpu.rw@100000"), 0U);
	// An empty log confirms that the 0 above did not come from the device's handler.
	EXPECT_TRUE(r.rig.cpu.log.empty());

	EXPECT_EQ(r.eval("bytes.mb@0"), 0x10U);
	// This region is little-endian, so the second byte, 0x11, becomes the upper half.
	EXPECT_EQ(r.eval("bytes.mw@0"), 0x1110U);
	EXPECT_EQ(r.eval("bytes.mb@8"), 0xffU);
	EXPECT_EQ(r.eval("bytes.mw@8"), 0xffffU);
	// A word that runs past the end is put together from what exists: 0x17 from the last byte, and
	// 0xff for the missing upper one.
	EXPECT_EQ(r.eval("bytes.mw@7"), 0xff17U);
	r.eval("bytes.mb@7 = 99");
	EXPECT_EQ(r.rig.bytes->base()[7], 0x99U);
	r.eval("bytes.mb@8 = 99");

	// a word region: the high byte of a unit is its second host byte; the
	// last unit of an odd length lacks it
	EXPECT_EQ(r.eval("words.mb@0"), 0x21U);
	EXPECT_EQ(r.eval("words.mw@2"), 0x2322U);
	EXPECT_EQ(r.eval("words.mb@4"), 0xffU);
	EXPECT_EQ(r.eval("words.mb@5"), 0x24U);
	r.eval("words.mb@4 = 1");
	// Address 4 is the high byte of a unit whose second host byte does not exist. Of 0x1234, just
	// the low byte 0x34 has a place to go, host index 4, where the next line finds it.
	r.eval("words.mw@4 = 1234");
	EXPECT_EQ(r.rig.words->base()[4], 0x34U);
	// A region that does not exist reads as all ones in the width asked for, while a missing name
	// reads as 0.
	EXPECT_EQ(r.symbols.memory_value("nothing", EXPSPACE_REGION, 0, 2, false), 0xffffU);
	EXPECT_EQ(r.symbols.memory_value(nullptr, EXPSPACE_REGION, 0, 1, false), 0U);

	// logical access masks to the logical width, then translates
	r.rig.cpu.translations.clear();
	r.eval("maincpu.w@1000100");
	ASSERT_EQ(r.rig.cpu.translations.size(), 1U);
	EXPECT_EQ(r.rig.cpu.translations[0], "0 8 100");
	r.eval("maincpu.ppw@1000100");
	// The count is still 1: the physical form goes past the address translation.
	EXPECT_EQ(r.rig.cpu.translations.size(), 1U);
	r.rig.cpu.refuse_translation = true;
	// When the translation is refused, a read gives all ones and a write is dropped, though the
	// assignment still has the value 7. Memory keeps 0x5a, the high byte of the 0x5aa5 stored
	// earlier in this test.
	EXPECT_EQ(r.eval("maincpu.w@100"), 0xffffU);
	EXPECT_EQ(r.eval("maincpu.b@100 = 7"), 7U);
	EXPECT_EQ(program.read_byte(0x100), 0x5aU);
}

TEST(expression_memory, memory_valid_and_device_names)
{
	expression_rig r;
	symbol_table &s = r.symbols;
	// Two failures have to be kept apart: INVALID_MEMORY_NAME when the path leads to no device or
	// region, and NO_SUCH_MEMORY_SPACE when it does but the space is missing. The last part of a
	// path may name a space, and then it overrides the selector, so "maincpu:program" is valid
	// even with the data space selected.
	const struct { const char *name; int space; int code; } cases[] = {
		{ "maincpu", 0, expression_error::NO_SUCH_MEMORY_SPACE },
		{ "maincpu", 12, expression_error::NO_SUCH_MEMORY_SPACE },
		{ nullptr, EXPSPACE_REGION, expression_error::MISSING_MEMORY_NAME },
		{ "nothing", EXPSPACE_REGION, expression_error::INVALID_MEMORY_NAME },
		{ "empty", EXPSPACE_REGION, expression_error::INVALID_MEMORY_NAME },
		{ "bytes", EXPSPACE_REGION, expression_error::NONE },
		{ "maincpu", EXPSPACE_PROGRAM_LOGICAL, expression_error::NONE },
		{ "maincpu", EXPSPACE_DATA_PHYSICAL, expression_error::NONE },
		{ "maincpu", EXPSPACE_IO_LOGICAL, expression_error::NO_SUCH_MEMORY_SPACE },
		{ "maincpu", EXPSPACE_OPDIRECT, expression_error::NO_SUCH_MEMORY_SPACE },
		{ "maincpu:program", EXPSPACE_DATA_LOGICAL, expression_error::NONE },
		{ "maincpu^program", EXPSPACE_PROGRAM_LOGICAL, expression_error::INVALID_MEMORY_NAME },
		{ "maincpu:nothing", EXPSPACE_PROGRAM_LOGICAL, expression_error::NO_SUCH_MEMORY_SPACE },
		{ "nothing:program", EXPSPACE_PROGRAM_LOGICAL, expression_error::INVALID_MEMORY_NAME },
		{ nullptr, EXPSPACE_PROGRAM_LOGICAL, expression_error::INVALID_MEMORY_NAME },
		{ "", EXPSPACE_PROGRAM_LOGICAL, expression_error::NO_SUCH_MEMORY_SPACE },
		{ ":", EXPSPACE_PROGRAM_LOGICAL, expression_error::NO_SUCH_MEMORY_SPACE },
		{ "^^^^", EXPSPACE_PROGRAM_LOGICAL, expression_error::NO_SUCH_MEMORY_SPACE },
		{ ".^", EXPSPACE_PROGRAM_LOGICAL, expression_error::NO_SUCH_MEMORY_SPACE },
		{ ".", EXPSPACE_PROGRAM_LOGICAL, expression_error::NO_SUCH_MEMORY_SPACE },
		{ ".:maincpu", EXPSPACE_PROGRAM_LOGICAL, expression_error::NONE },
		{ ":maincpu", EXPSPACE_PROGRAM_LOGICAL, expression_error::NONE },
		{ ":program", EXPSPACE_PROGRAM_LOGICAL, expression_error::NO_SUCH_MEMORY_SPACE },
		{ ".^:^", EXPSPACE_PROGRAM_LOGICAL, expression_error::NO_SUCH_MEMORY_SPACE },
	};
	for (const auto &c : cases)
		EXPECT_EQ(s.memory_valid(c.name, c.space), c.code) << (c.name ? c.name : "(none)") << " " << c.space;

	// "maincpu:program" names the program space whatever the selector says
	device_memory_interface *memory = nullptr;
	// Starting from 1 makes the change visible: the 0 checked below has to come from the name.
	int spacenum = 1;
	EXPECT_EQ(s.expression_get_space("maincpu:program", spacenum, memory).code(), expression_error::NONE);
	EXPECT_EQ(spacenum, 0);
	EXPECT_EQ(memory, &static_cast<device_memory_interface &>(r.rig.cpu));

	// a memory operand that does not parse as one is read as a name
	EXPECT_EQ(r.error("maincpu.xb@0").first, expression_error::UNKNOWN_SYMBOL);
	EXPECT_EQ(r.error("maincpu.pz@0").first, expression_error::UNKNOWN_SYMBOL);
	EXPECT_EQ(r.error("nothing.pb@0").first, expression_error::UNKNOWN_SYMBOL);
	EXPECT_EQ(r.error("pb@0").first, expression_error::UNKNOWN_SYMBOL);

	// a table with the device resolves names without one
	symbol_table own(*r.machine, nullptr, &r.rig.cpu);
	// A missing name now means the table's own device, and a bare "program" one of its spaces. The
	// table without a device rejected a missing name for the same selector.
	EXPECT_EQ(own.memory_valid(nullptr, EXPSPACE_PROGRAM_LOGICAL), expression_error::NONE);
	EXPECT_EQ(own.memory_valid("program", EXPSPACE_DATA_LOGICAL), expression_error::NONE);
	EXPECT_EQ(own.memory_valid(".", EXPSPACE_PROGRAM_LOGICAL), expression_error::NONE);
	// The same kind of operand without a device name was an unknown symbol above. Here it parses,
	// and the value is read back from the processor's program space.
	parsed_expression expr(own, "pb@100 = 3");
	EXPECT_EQ(expr.execute(), 3U);
	EXPECT_EQ(r.rig.program().read_byte(0x100), 3U);
}

} // namespace
