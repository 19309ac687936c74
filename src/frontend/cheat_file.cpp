// Cheat files: reading the XML definitions into cheats and writing them back.
#include "frontend/cheat.h"

#include "emu/emu_exception.h"
#include "emu/machine/emuopts.h"
#include "emu/machine/machine.h"
#include "emu/media/fileio.h"
#include "host/services/osdcore.h"
#include "util/text/strformat.h"

#include <cstring>

namespace {

using int_format = util::xml::data_node::int_format;

// text that reads back unchanged from an attribute or an element: the
// reader would fold tabs and line ends of an attribute into blanks
void append_xml(std::string &out, std::string_view text)
{
	// Five characters have fixed names, and the three control characters become numeric
	// references, which an attribute keeps as they are. Other bytes pass through, so UTF-8 text is
	// untouched.
	for (const char c : text)
	{
		switch (c)
		{
		case '&': out += "&amp;"; break;
		case '<': out += "&lt;"; break;
		case '>': out += "&gt;"; break;
		case '"': out += "&quot;"; break;
		case '\t': out += "&#9;"; break;
		case '\n': out += "&#10;"; break;
		case '\r': out += "&#13;"; break;
		default: out += c; break;
		}
	}
}

std::string xml_text(std::string_view text)
{
	std::string result;
	result.reserve(text.size());
	append_xml(result, text);
	return result;
}

// a comment inside CDATA: "]]>" would end the section early, and a
// carriage return would read back as a line feed
std::string cdata_text(std::string_view text)
{
	std::string result;
	for (std::string_view::size_type p = 0; p < text.size(); ++p)
	{
		// The section is closed between the brackets and the ">" and opened again, so "a]]>b"
		// becomes "a]]]]><![CDATA[>b". The two extra positions plus the loop's own step pass the
		// three characters.
		if (text.substr(p, 3) == "]]>")
		{
			result.append("]]]]><![CDATA[>");
			p += 2;
		}
		else if (text[p] == '\r')
		{
			// References are not expanded inside CDATA, so the section is closed, the reference
			// written as ordinary text, and a new section opened.
			result.append("]]>&#13;<![CDATA[");
		}
		else
		{
			result.push_back(text[p]);
		}
	}
	return result;
}

// The words must match those the script constructor accepts.
const char *state_name(script_state state)
{
	switch (state)
	{
	case SCRIPT_STATE_ON: return "on";
	case SCRIPT_STATE_OFF: return "off";
	case SCRIPT_STATE_CHANGE: return "change";
	default: return "run";
	}
}

} // namespace

std::string number_and_format::format_string() const
{
	// the whole 64-bit value, so that a large or negative number written in
	// any notation reads back as it was
	switch (m_format)
	{
	// Decimal forms go through a signed number: a value stored from -1 comes out as "-1" again,
	// while the hexadecimal forms show it as sixteen F digits.
	case int_format::DECIMAL_HASH: return util::string_format("#%d", std::int64_t(m_value));
	case int_format::HEX_DOLLAR: return util::string_format("$%X", m_value);
	case int_format::HEX_C: return util::string_format("0x%X", m_value);
	default: return util::string_format("%d", std::int64_t(m_value));
	}
}

//**************************************************************************
//  reading
//**************************************************************************

cheat_parameter::cheat_parameter(cheat_manager &manager, symbol_table &symbols, const std::string &filename, const util::xml::data_node &paramnode) :
	m_minval(std::uint64_t(paramnode.get_attribute_int("min", 0)), paramnode.get_attribute_int_format("min")),
	m_maxval(std::uint64_t(paramnode.get_attribute_int("max", 0)), paramnode.get_attribute_int_format("max")),
	m_stepval(std::uint64_t(paramnode.get_attribute_int("step", 1)), paramnode.get_attribute_int_format("step"))
{
	(void)manager;
	// An item without text or value throws, which discards the whole cheat rather than leaving a
	// gap in its list.
	for (const util::xml::data_node *itemnode = paramnode.get_child("item"); itemnode; itemnode = itemnode->get_next_sibling("item"))
	{
		if (!itemnode->get_value() || !itemnode->get_value()[0])
			throw emu_fatalerror("%s.xml(%d): item is missing text\n", filename, itemnode->line());
		if (!itemnode->has_attribute("value"))
			throw emu_fatalerror("%s.xml(%d): item is value\n", filename, itemnode->line());

		const std::uint64_t value = std::uint64_t(itemnode->get_attribute_int("value", 0));
		const int_format format = itemnode->get_attribute_int_format("value");
		// The stored maximum rises to the largest item value and takes over its notation. It is
		// not what maximum() returns for a list, which uses the last item.
		m_itemlist.emplace_back(itemnode->get_value(), value, format);
		if (value > m_maxval.value())
			m_maxval = number_and_format(value, format);
	}

	// Expressions may read the parameter under this name but not assign to it. Since the scripts
	// are parsed against the same table, the parameter has to be built before them.
	symbols.add("param", symbol_table::READ_ONLY, &m_value);
}

cheat_script::cheat_script(cheat_manager &manager, symbol_table &symbols, const std::string &filename, const util::xml::data_node &scriptnode)
{
	// A script without the attribute is a run script; an unknown word throws and loses the cheat.
	const char *const state = scriptnode.get_attribute_string("state", "run");
	if (!std::strcmp(state, "on"))
		m_state = SCRIPT_STATE_ON;
	else if (!std::strcmp(state, "off"))
		m_state = SCRIPT_STATE_OFF;
	else if (!std::strcmp(state, "change"))
		m_state = SCRIPT_STATE_CHANGE;
	else if (!std::strcmp(state, "run"))
		m_state = SCRIPT_STATE_RUN;
	else
		throw emu_fatalerror("%s.xml(%d): invalid script state '%s'\n", filename, scriptnode.line(), state);

	// Walks all children rather than one kind at a time, so actions and outputs keep their order
	// relative to each other. An unknown element costs a warning, not the cheat.
	for (const util::xml::data_node *entrynode = scriptnode.get_first_child(); entrynode; entrynode = entrynode->get_next_sibling())
	{
		if (entrynode->name() == "action")
			m_entrylist.push_back(std::make_unique<script_entry>(manager, symbols, filename, *entrynode, true));
		else if (entrynode->name() == "output")
			m_entrylist.push_back(std::make_unique<script_entry>(manager, symbols, filename, *entrynode, false));
		else
			osd_printf_warning("%s.xml(%d): unknown script item '%s' will be lost if saved\n", filename, entrynode->line(), entrynode->name());
	}
}

cheat_script::script_entry::script_entry(cheat_manager &manager, symbol_table &symbols, const std::string &filename, const util::xml::data_node &entrynode, bool isaction) :
	m_condition(symbols),
	m_expression(symbols)
{
	// Points to the text being parsed at the moment, so that the handler at the end can quote it.
	// It has to be set before each parse call.
	const char *expression = nullptr;
	try
	{
		// The condition is optional and shared by both forms; left unparsed it is empty, and the
		// entry then runs without a test.
		expression = entrynode.get_attribute_string("condition", nullptr);
		if (expression)
			m_condition.parse(expression);

		if (isaction)
		{
			expression = entrynode.get_value();
			if (!expression || !expression[0])
				throw emu_fatalerror("%s.xml(%d): missing expression in action tag\n", filename, entrynode.line());
			m_expression.parse(expression);
		}
		else
		{
			const char *const format = entrynode.get_attribute_string("format", nullptr);
			if (!format || !format[0])
				throw emu_fatalerror("%s.xml(%d): missing format in output tag\n", filename, entrynode.line());
			// Never empty from here on, which lets saving and running tell an output from an
			// action.
			m_format = format;

			// Keeps the low eight bits as a signed number, so -1 remains -1 and means the bottom
			// line.
			m_line = std::int8_t(std::uint8_t(entrynode.get_attribute_int("line", 0)));

			const char *const align = entrynode.get_attribute_string("align", "left");
			if (!std::strcmp(align, "center"))
				m_justify = ui::text_layout::JUSTIFY_CENTER;
			else if (!std::strcmp(align, "right"))
				m_justify = ui::text_layout::JUSTIFY_RIGHT;
			else if (!std::strcmp(align, "left"))
				m_justify = ui::text_layout::JUSTIFY_LEFT;
			else
				throw emu_fatalerror("%s.xml(%d): invalid alignment '%s' specified\n", filename, entrynode.line(), align);

			// the total in 64 bits, so that no count can wrap it below the
			// limit and let the slots overflow
			std::uint64_t totalargs = 0;
			for (const util::xml::data_node *argnode = entrynode.get_child("argument"); argnode; argnode = argnode->get_next_sibling("argument"))
			{
				// The argument reports its own parse errors with its own position in the file, so
				// the handler below serves the condition and the action.
				auto curarg = std::make_unique<output_argument>(manager, symbols, filename, *argnode);
				const std::uint64_t count = curarg->count();
				// A count above the limit is taken by itself, so the sum is formed from small
				// numbers only. A count of 20 followed by one of 13 makes 33 and is refused; a
				// count of -1 becomes a huge unsigned number and is refused at once.
				totalargs = (count > std::uint64_t(MAX_ARGUMENTS)) ? count : (totalargs + count);
				if (totalargs > std::uint64_t(MAX_ARGUMENTS))
					throw emu_fatalerror("%s.xml(%d): too many arguments (found %d, max is %d)\n", filename, argnode->line(), totalargs, MAX_ARGUMENTS);
				m_arglist.push_back(std::move(curarg));
			}

			// Needs the finished argument list, and guarantees that formatting at run time finds a
			// value for every conversion.
			validate_format(filename, entrynode.line());
		}
	}
	catch (const expression_error &err)
	{
		throw emu_fatalerror("%s.xml(%d): error parsing cheat expression \"%s\" (%s)\n", filename, entrynode.line(), expression ? expression : "", err.code_string());
	}
}

cheat_script::script_entry::output_argument::output_argument(cheat_manager &manager, symbol_table &symbols, const std::string &filename, const util::xml::data_node &argnode) :
	m_expression(symbols),
	m_count(std::uint64_t(argnode.get_attribute_int("count", 1)))
{
	(void)manager;
	// An argument needs its text; the count alone says nothing about what to print. Without the
	// attribute the count is 1.
	const char *const expression = argnode.get_value();
	if (!expression || !expression[0])
		throw emu_fatalerror("%s.xml(%d): missing expression in argument tag\n", filename, argnode.line());
	try
	{
		m_expression.parse(expression);
	}
	catch (const expression_error &err)
	{
		// The parser's error is turned into the loader's own kind, which load_cheats catches
		// around a single cheat.
		throw emu_fatalerror("%s.xml(%d): error parsing cheat expression \"%s\" (%s)\n", filename, argnode.line(), expression, err.code_string());
	}
}

void cheat_script::script_entry::validate_format(const std::string &filename, int line)
{
	int argsprovided = 0;
	// Counts the values and not the argument elements: a single argument with a count of 3 needs
	// three conversions.
	for (const auto &curarg : m_arglist)
		argsprovided += int(std::int32_t(std::uint32_t(curarg->count())));

	// a width or precision of more than three digits would only make the
	// formatter fill lines of any length
	constexpr std::string_view FLAGS = "lh0123456789.-+ #";
	// Integer conversions only, as the values are 64-bit integers. A doubled percent sign is
	// refused too, since the second one is not in this list.
	constexpr std::string_view CONVERSIONS = "cdiouxX";
	int argscounted = 0;
	// The position moves past a specification before the next search, so its own percent sign is
	// not found twice.
	for (std::string::size_type p = m_format.find('%'); p != std::string::npos; p = m_format.find('%', p))
	{
		++p;
		int digits = 0;
		bool toolong = false;
		while (p < m_format.size() && FLAGS.find(m_format[p]) != std::string_view::npos)
		{
			// Any character other than a digit starts a new count, so width and precision are
			// measured apart: "%123.456u" passes while "%1234u" is refused. Once set, the flag
			// stays set for that specification.
			if (m_format[p] >= '0' && m_format[p] <= '9')
				toolong = toolong || (++digits > 3);
			else
				digits = 0;
			++p;
		}
		// Also catches a format that ends in the middle of a specification.
		if (p >= m_format.size() || CONVERSIONS.find(m_format[p]) == std::string_view::npos || toolong)
			throw emu_fatalerror("%s.xml(%d): invalid format specification \"%s\"\n", filename, line, m_format);
		argscounted++;
	}

	// The numbers must agree exactly, so surplus values are as much an error as missing ones.
	if (argscounted < argsprovided)
		throw emu_fatalerror("%s.xml(%d): too many arguments provided (%d) for format \"%s\"\n", filename, line, argsprovided, m_format);
	if (argscounted > argsprovided)
		throw emu_fatalerror("%s.xml(%d): not enough arguments provided (%d) for format \"%s\"\n", filename, line, argsprovided, m_format);
}

cheat_entry::cheat_entry(cheat_manager &manager, symbol_table &globaltable, const std::string &filename, const util::xml::data_node &cheatnode) :
	m_manager(manager),
	m_symbols(manager.machine(), &globaltable)
{
	// Zero, negative and oversized counts are refused before any variable is created.
	const std::int32_t tempcount = std::int32_t(std::uint64_t(cheatnode.get_attribute_int("tempvariables", DEFAULT_TEMP_VARIABLES)));
	if (tempcount < 1 || tempcount > MAX_TEMP_VARIABLES)
		throw emu_fatalerror("%s.xml(%d): invalid tempvariables attribute (%d)\n", filename, cheatnode.line(), tempcount);
	m_numtemp = tempcount;

	const char *const description = cheatnode.get_attribute_string("desc", nullptr);
	if (!description || !description[0])
		throw emu_fatalerror("%s.xml(%d): empty or missing desc attribute on cheat\n", filename, cheatnode.line());
	m_description = description;

	// These names go in before the parameter and the scripts, because the expressions in those are
	// parsed as soon as they are read.
	m_symbols.add("argindex", symbol_table::READ_ONLY, &m_argindex);
	// The default of 10 creates temp0 to temp9, which scripts may both read and write.
	for (int curtemp = 0; curtemp < m_numtemp; curtemp++)
		m_symbols.add(util::string_format("temp%d", curtemp).c_str(), symbol_table::READ_WRITE);

	if (const util::xml::data_node *const commentnode = cheatnode.get_child("comment"))
	{
		// An empty comment is treated as no comment, so saving leaves the element out.
		if (commentnode->get_value() && commentnode->get_value()[0])
			m_comment = commentnode->get_value();
		if (const util::xml::data_node *const extra = commentnode->get_next_sibling("comment"))
			osd_printf_warning("%s.xml(%d): only one comment node is retained; ignoring additional nodes\n", filename, extra->line());
	}

	if (const util::xml::data_node *const paramnode = cheatnode.get_child("parameter"))
	{
		// Comes before the scripts because it adds the symbol "param" that they may use.
		m_parameter = std::make_unique<cheat_parameter>(manager, m_symbols, filename, *paramnode);
		if (const util::xml::data_node *const extra = paramnode->get_next_sibling("parameter"))
			osd_printf_warning("%s.xml(%d): only one parameter node allowed; ignoring additional nodes\n", filename, extra->line());
	}

	for (const util::xml::data_node *scriptnode = cheatnode.get_child("script"); scriptnode; scriptnode = scriptnode->get_next_sibling("script"))
	{
		auto curscript = std::make_unique<cheat_script>(manager, m_symbols, filename, *scriptnode);
		// The script names its own place through its state. The first script for a state is kept
		// and later ones are dropped, though they have been parsed by then and an error in them
		// still discards the cheat.
		std::unique_ptr<cheat_script> &slot = script_for_state(curscript->state());
		if (slot)
			osd_printf_warning("%s.xml(%d): only one on script allowed; ignoring additional scripts\n", filename, scriptnode->line());
		else
			slot = std::move(curscript);
	}
}

void cheat_manager::load_cheats(const std::string &filename)
{
	std::string searchstr(m_machine.options().value("cheatpath") ? m_machine.options().value("cheatpath") : "");
	std::string curpath;
	// The paths are walked in a copy, because the search string grows in the loop. "a;b" ends up
	// as "a;b;a/cheat;b/cheat", so the plain directories are searched before their cheat folders.
	const std::string cheatpath = searchstr;
	for (path_iterator path(cheatpath); path.next(curpath); )
		searchstr.append(";").append(curpath).append("/cheat");

	emu_file cheatfile(std::move(searchstr), OPEN_FLAG_READ);
	try
	{
		// Goes on through all files of that name along the path and adds their cheats together.
		// When no file opens, the list stays as it was and nothing is reported.
		for (std::error_condition filerr = cheatfile.open(filename + ".xml"); !filerr; filerr = cheatfile.open_next())
		{
			osd_printf_verbose("Loading cheats file from %s\n", cheatfile.fullpath());

			util::xml::parse_error parseerr;
			util::xml::parse_options options;
			options.error = &parseerr;
			const util::xml::file::ptr rootnode = util::xml::file::read(cheatfile.core_file(), &options);
			// From here to the version test, an error means the file as a whole is unusable and
			// leaves the loop.
			if (!rootnode)
				throw emu_fatalerror("%s.xml(%d): error parsing XML (%s)\n", filename, parseerr.line, parseerr.message ? parseerr.message : "unknown error");

			const util::xml::data_node *const rootnode_cheat = rootnode->get_child("vorncheat");
			if (!rootnode_cheat)
				throw emu_fatalerror("%s.xml: missing vorncheatnode node", filename);

			// A missing version reads as 0 and is refused like a wrong one.
			if (rootnode_cheat->get_attribute_int("version", 0) != CHEAT_VERSION)
				throw emu_fatalerror("%s.xml(%d): Invalid cheat XML file: unsupported version", filename, rootnode_cheat->line());

			for (const util::xml::data_node *cheatnode = rootnode_cheat->get_child("cheat"); cheatnode; cheatnode = cheatnode->get_next_sibling("cheat"))
			{
				try
				{
					// The cheat joins the list only once its constructor has succeeded, so a
					// broken definition leaves nothing behind and the next one is still read.
					m_cheatlist.push_back(std::make_unique<cheat_entry>(*this, m_symtable, filename, *cheatnode));
				}
				catch (const emu_fatalerror &err)
				{
					osd_printf_error("%s\n", err.what());
				}
			}
		}
	}
	catch (const emu_fatalerror &err)
	{
		osd_printf_error("%s\n", err.what());
		// An unusable file also discards cheats already collected from earlier files in the path.
		// The caller then sees an empty list.
		m_cheatlist.clear();
	}
}

//**************************************************************************
//  writing
//**************************************************************************

std::string cheat_manager::quote_expression(const parsed_expression &expression)
{
	// the word forms stand for the operators XML would need escaped; a
	// compound assignment has no word form and keeps its characters as
	// entities, and so does anything inside quotes
	const std::string &text = expression.original_string();
	std::string result;
	result.reserve(text.size() + 16);
	// Holds the quote character while inside a quoted part, otherwise zero. Within quotes
	// operators are plain text and must not turn into words.
	char quote = 0;
	std::size_t p = 0;
	// The word brings its own blanks, so one blank on either side of the operator is swallowed: "a
	// && b" and "a&&b" both become "a and b".
	const auto word = [&] (const char *replacement, std::size_t oplength) {
		if (!result.empty() && result.back() == ' ')
			result.pop_back();
		result.append(replacement);
		p += oplength;
		if (p < text.size() && text[p] == ' ')
			++p;
	};
	while (p < text.size())
	{
		const char c = text[p];
		const char n1 = (p + 1 < text.size()) ? text[p + 1] : '\0';
		const char n2 = (p + 2 < text.size()) ? text[p + 2] : '\0';
		if (quote)
		{
			// Only the same character closes the part, so an apostrophe inside double quotes does
			// not end it.
			if (c == quote)
				quote = 0;
			append_xml(result, std::string_view(&c, 1));
			++p;
			continue;
		}
		if (c == '"' || c == '\'')
		{
			quote = c;
			append_xml(result, std::string_view(&c, 1));
			++p;
		}
		else if (c == '&' && n1 == '=')
		{
			// The longer operators have to be tested before the single character, or "&=" would
			// turn into "band" followed by a stray equals sign.
			result.append("&amp;=");
			p += 2;
		}
		else if (c == '&' && n1 == '&')
		{
			word(" and ", 2);
		}
		else if (c == '&')
		{
			word(" band ", 1);
		}
		else if (c == '<' && n1 == '=')
		{
			// This test looks at the second character alone and cannot catch "<<=", whose second
			// character is another "<".
			word(" le ", 2);
		}
		else if (c == '<' && n1 == '<' && n2 == '=')
		{
			// Must precede the plain shift, otherwise "x <<= 2" would be saved as a shift and an
			// equals sign. It is written as "x &lt;&lt;= 2".
			result.append("&lt;&lt;=");
			p += 3;
		}
		else if (c == '<' && n1 == '<')
		{
			word(" lshift ", 2);
		}
		else if (c == '<')
		{
			word(" lt ", 1);
		}
		else
		{
			// Everything else, including ">", is escaped or copied character by character.
			append_xml(result, std::string_view(&c, 1));
			++p;
		}
	}
	return result;
}

void cheat_parameter::save(emu_file &cheatfile) const
{
	cheatfile.printf("\t\t<parameter");
	if (m_itemlist.empty())
	{
		// A field is left out when it equals what the constructor assumes for a missing attribute:
		// 0 for the limits and 1 for the step. Changing a default there means changing it here.
		if (m_minval.value() != 0)
			cheatfile.printf(" min=\"%s\"", m_minval.format_string());
		if (m_maxval.value() != 0)
			cheatfile.printf(" max=\"%s\"", m_maxval.format_string());
		if (m_stepval.value() != 1)
			cheatfile.printf(" step=\"%s\"", m_stepval.format_string());
		cheatfile.printf("/>\n");
	}
	else
	{
		cheatfile.printf(">\n");
		// The limits and the step are not written for a list, since stepping and limits come from
		// the items themselves.
		for (const item &curitem : m_itemlist)
			cheatfile.printf("\t\t\t<item value=\"%s\">%s</item>\n", curitem.value().format_string(), xml_text(curitem.text()));
		cheatfile.printf("\t\t</parameter>\n");
	}
}

void cheat_script::save(emu_file &cheatfile) const
{
	cheatfile.printf("\t\t<script state=\"%s\">\n", state_name(m_state));
	for (const auto &entry : m_entrylist)
		entry->save(cheatfile);
	cheatfile.printf("\t\t</script>\n");
}

void cheat_script::script_entry::save(emu_file &cheatfile) const
{
	// The loader refuses an output without a format, so an empty one can only mean an action.
	if (m_format.empty())
	{
		cheatfile.printf("\t\t\t<action");
		if (!m_condition.is_empty())
			cheatfile.printf(" condition=\"%s\"", cheat_manager::quote_expression(m_condition));
		cheatfile.printf(">%s</action>\n", cheat_manager::quote_expression(m_expression));
	}
	else
	{
		// The format is plain text, so it is escaped as it stands; replacing operators by words
		// would alter what appears on the screen.
		cheatfile.printf("\t\t\t<output format=\"%s\"", xml_text(m_format));
		if (!m_condition.is_empty())
			cheatfile.printf(" condition=\"%s\"", cheat_manager::quote_expression(m_condition));
		if (m_line != 0)
			cheatfile.printf(" line=\"%d\"", int(m_line));
		if (m_justify == ui::text_layout::JUSTIFY_CENTER)
			cheatfile.printf(" align=\"center\"");
		else if (m_justify == ui::text_layout::JUSTIFY_RIGHT)
			cheatfile.printf(" align=\"right\"");
		if (m_arglist.empty())
		{
			cheatfile.printf(" />\n");
		}
		else
		{
			cheatfile.printf(">\n");
			for (const auto &curarg : m_arglist)
				curarg->save(cheatfile);
			cheatfile.printf("\t\t\t</output>\n");
		}
	}
}

void cheat_script::script_entry::output_argument::save(emu_file &cheatfile) const
{
	cheatfile.printf("\t\t\t\t<argument");
	// The loader limits counts to 32, so the narrowing loses nothing.
	if (m_count != 1)
		cheatfile.printf(" count=\"%d\"", int(std::uint32_t(m_count)));
	cheatfile.printf(">%s</argument>\n", cheat_manager::quote_expression(m_expression));
}

void cheat_entry::save(emu_file &cheatfile) const
{
	cheatfile.printf("\t<cheat desc=\"%s\"", xml_text(m_description));
	if (m_numtemp != DEFAULT_TEMP_VARIABLES)
		cheatfile.printf(" tempvariables=\"%d\"", m_numtemp);

	// With no children to write, the element is closed at once and no end tag may follow.
	if (m_comment.empty() && !m_parameter && !m_on_script && !m_off_script && !m_change_script && !m_run_script)
	{
		cheatfile.printf(" />\n");
		return;
	}

	cheatfile.printf(">\n");
	// The comment is written as CDATA, so markup characters in it stay readable in the file.
	if (!m_comment.empty())
		cheatfile.printf("\t\t<comment><![CDATA[\n%s\n\t\t]]></comment>\n", cdata_text(m_comment));
	if (m_parameter)
		m_parameter->save(cheatfile);
	// Scripts come out in this fixed order, whatever their order in the file that was read. With
	// one script per state the order has no effect on the loaded cheat.
	for (const cheat_script *script : { m_on_script.get(), m_off_script.get(), m_change_script.get(), m_run_script.get() })
		if (script)
			script->save(cheatfile);
	cheatfile.printf("\t</cheat>\n");
}

bool cheat_manager::save_all(const std::string &filename)
{
	// a fresh file goes to a temporary one that replaces the old file only
	// when every write went through
	emu_file cheatfile(m_machine.options().value("cheatpath") ? m_machine.options().value("cheatpath") : "",
			OPEN_FLAG_WRITE | OPEN_FLAG_CREATE | OPEN_FLAG_CREATE_PATHS);
	// The call gives an error condition, so true here means the file could not be opened.
	if (cheatfile.open(filename + ".xml"))
		return false;

	try
	{
		cheatfile.printf("<?xml version=\"1.0\"?>\n");
		cheatfile.printf("<!-- This file is autogenerated; comments and unknown tags will be stripped -->\n");
		cheatfile.printf("<vorncheat version=\"%d\">\n", CHEAT_VERSION);
		for (const auto &cheat : m_cheatlist)
			cheat->save(cheatfile);
		cheatfile.printf("</vorncheat>\n");
	}
	catch (const emu_fatalerror &err)
	{
		osd_printf_error("%s\n", err.what());
		// An error while writing must not leave a half-written file, so it is marked for removal
		// before the function gives up.
		cheatfile.remove_on_close();
		return false;
	}
	// Commit also returns an error condition; the negation makes true mean that the new file is in
	// place.
	return !cheatfile.commit();
}
