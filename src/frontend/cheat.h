// The cheat engine of one running machine: cheats loaded from XML files,
// their scripts run against emulated memory every frame, and the text lines
// their output scripts fill. With "cheat" off it stays an inert shell.
#ifndef KIRO_FRONTEND_CHEAT_H
#define KIRO_FRONTEND_CHEAT_H

#include "frontend/express.h"
#include "frontend/ui/text.h"
#include "util/xml.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class cheat_manager;
class emu_file;
class running_machine;
class render_container;
class vorn_ui_manager;

// the state of a cheat, and at once the kind of a script
enum script_state
{
	// Off is zero and the initial state. Stepping a cheat uses just off and run; on and change
	// mainly select scripts.
	SCRIPT_STATE_OFF = 0,
	SCRIPT_STATE_ON,
	SCRIPT_STATE_RUN,
	SCRIPT_STATE_CHANGE,
	SCRIPT_STATE_COUNT
};

// a number with the notation it was written in, so that saving gives it back
class number_and_format
{
public:
	// Both arguments have defaults and the constructor is not explicit, so a plain number converts
	// to a decimal one.
	number_and_format(std::uint64_t value = 0, util::xml::data_node::int_format format = util::xml::data_node::int_format::DECIMAL) noexcept :
		m_value(value), m_format(format)
	{
	}

	std::uint64_t value() const noexcept { return m_value; }
	util::xml::data_node::int_format format() const noexcept { return m_format; }
	operator std::uint64_t() const noexcept { return m_value; }
	std::string format_string() const;

private:
	std::uint64_t m_value;
	util::xml::data_node::int_format m_format;
};

// The adjustable value of a cheat, either a range with a step or a list of named items. It
// registers the address of m_value as a symbol, so the object must stay in place while expressions
// can read it; the cheat holds it by pointer.
class cheat_parameter
{
public:
	// One named choice. The value keeps its notation for saving, while matching against the
	// current value goes by the number alone.
	class item
	{
	public:
		item(std::string_view text, std::uint64_t value, util::xml::data_node::int_format format) : m_text(text), m_value(value, format) { }
		const number_and_format &value() const noexcept { return m_value; }
		const std::string &text() const noexcept { return m_text; }

	private:
		std::string m_text;
		number_and_format m_value;
	};

	cheat_parameter(cheat_manager &manager, symbol_table &symbols, const std::string &filename, const util::xml::data_node &paramnode);

	// With a list, the limits are the first and last items in file order, which need not be the
	// smallest and largest. The stored minimum and maximum count only when there is no list.
	std::uint64_t minimum() const noexcept { return m_itemlist.empty() ? m_minval.value() : m_itemlist.front().value().value(); }
	std::uint64_t maximum() const noexcept { return m_itemlist.empty() ? m_maxval.value() : m_itemlist.back().value().value(); }
	std::uint64_t step() const noexcept { return m_stepval.value(); }
	std::uint64_t value() const noexcept { return m_value; }
	bool is_minimum() const noexcept { return m_value == minimum(); }
	bool is_maximum() const noexcept { return m_value == maximum(); }
	bool has_itemlist() const noexcept { return !m_itemlist.empty(); }
	const std::vector<item> &items() const noexcept { return m_itemlist; }
	const number_and_format &min_field() const noexcept { return m_minval; }
	const number_and_format &max_field() const noexcept { return m_maxval; }
	const number_and_format &step_field() const noexcept { return m_stepval; }

	// The reference points to a buffer that the next call overwrites, so copy the text if it must
	// last.
	const std::string &text();
	void save(emu_file &cheatfile) const;

	bool set_minimum_state();
	bool set_prev_state();
	bool set_next_state();

private:
	number_and_format m_minval;
	number_and_format m_maxval;
	number_and_format m_stepval;
	// Starts at 0 whatever the minimum is; the minimum is set when the cheat is first switched on
	// by stepping.
	std::uint64_t m_value = 0;
	std::string m_curtext;
	std::vector<item> m_itemlist;
};

// An ordered list of actions and outputs that runs for one state of a cheat. Entries execute in
// file order, so an action can prepare values for an output after it.
class cheat_script
{
public:
	// One step of a script: an action that evaluates an expression, or an output that formats a
	// line. An empty format marks an action, both when running and when saving.
	class script_entry
	{
	public:
		// an output line takes at most this many values
		static constexpr int MAX_ARGUMENTS = 32;

		// One expression that fills one or more consecutive values of an output line. The caller
		// must provide space for count() results.
		class output_argument
		{
		public:
			output_argument(cheat_manager &manager, symbol_table &symbols, const std::string &filename, const util::xml::data_node &argnode);

			std::uint64_t count() const noexcept { return m_count; }
			const parsed_expression &expression() const noexcept { return m_expression; }
			int values(std::uint64_t &argindex, std::uint64_t *result);
			void save(emu_file &cheatfile) const;

		private:
			parsed_expression m_expression;
			std::uint64_t m_count;
		};

		// The flag picks the form: an action takes its expression from the element's text, an
		// output needs a format and may have argument children.
		script_entry(cheat_manager &manager, symbol_table &symbols, const std::string &filename, const util::xml::data_node &entrynode, bool isaction);

		void execute(cheat_manager &manager, std::uint64_t &argindex);
		void save(emu_file &cheatfile) const;

		const parsed_expression &condition() const noexcept { return m_condition; }
		const parsed_expression &expression() const noexcept { return m_expression; }
		const std::string &format() const noexcept { return m_format; }
		const std::vector<std::unique_ptr<output_argument>> &arguments() const noexcept { return m_arglist; }
		std::int8_t line() const noexcept { return m_line; }
		ui::text_layout::text_justify justify() const noexcept { return m_justify; }

	private:
		// Must run once the argument list is complete, since it compares the number of conversions
		// with the number of values.
		void validate_format(const std::string &filename, int line);

		parsed_expression m_condition;
		parsed_expression m_expression;
		std::string m_format;
		std::vector<std::unique_ptr<output_argument>> m_arglist;
		// Zero follows on from the previous output, positive counts from the top and negative from
		// the bottom.
		std::int8_t m_line = 0;
		ui::text_layout::text_justify m_justify = ui::text_layout::JUSTIFY_LEFT;
	};

	cheat_script(cheat_manager &manager, symbol_table &symbols, const std::string &filename, const util::xml::data_node &scriptnode);

	script_state state() const noexcept { return m_state; }
	const std::vector<std::unique_ptr<script_entry>> &entries() const noexcept { return m_entrylist; }

	void execute(cheat_manager &manager, std::uint64_t &argindex);
	void save(emu_file &cheatfile) const;

private:
	std::vector<std::unique_ptr<script_entry>> m_entrylist;
	script_state m_state = SCRIPT_STATE_RUN;
};

// one loaded cheat
class cheat_entry
{
public:
	cheat_entry(cheat_manager &manager, symbol_table &globaltable, const std::string &filename, const util::xml::data_node &cheatnode);
	~cheat_entry();

	cheat_manager &manager() const noexcept { return m_manager; }
	script_state state() const noexcept { return m_state; }
	const std::string &description() const noexcept { return m_description; }
	const std::string &comment() const noexcept { return m_comment; }
	// Null for a cheat without a parameter; the cheat keeps ownership.
	cheat_parameter *parameter() const noexcept { return m_parameter.get(); }
	const cheat_script *script(script_state state) const noexcept { return script_for_state(state).get(); }
	symbol_table &symbols() noexcept { return m_symbols; }
	int tempvariables() const noexcept { return m_numtemp; }

	// kinds, decided by which parts are present
	bool has_run_script() const noexcept { return bool(m_run_script); }
	bool has_on_script() const noexcept { return bool(m_on_script); }
	bool has_off_script() const noexcept { return bool(m_off_script); }
	bool has_change_script() const noexcept { return bool(m_change_script); }
	// The change script is not looked at, so a cheat with that script alone, and no parameter,
	// still counts as text.
	bool is_text_only() const noexcept { return !m_parameter && !has_run_script() && !has_off_script() && !has_on_script(); }
	// An off or run script would give the cheat a lasting state, so an on script must stand
	// without them.
	bool is_oneshot() const noexcept { return !m_parameter && !has_run_script() && !has_off_script() && has_on_script(); }
	// A run script is enough, since it can be started and stopped. Without one, both ends of the
	// switch must be present.
	bool is_onoff() const noexcept { return !m_parameter && (has_run_script() || (has_on_script() && has_off_script())); }
	bool is_value_parameter() const noexcept { return m_parameter && !m_parameter->has_itemlist(); }
	bool is_itemlist_parameter() const noexcept { return m_parameter && m_parameter->has_itemlist(); }
	// Without a run or off script there is nothing to keep going or undo, so the change script is
	// held back until the user activates the chosen value.
	bool is_oneshot_parameter() const noexcept { return m_parameter && !has_run_script() && !has_off_script() && has_change_script(); }

	bool activate();
	bool select_default_state();
	bool select_previous_state();
	bool select_next_state();
	// Returns false when the state is unchanged, and then runs no script.
	bool set_state(script_state newstate);
	void menu_text(std::string &description, std::string &state, std::uint32_t &flags);
	bool is_duplicate() const;

	void execute_off_script() { execute_script(SCRIPT_STATE_OFF); }
	void execute_on_script() { execute_script(SCRIPT_STATE_ON); }
	void execute_run_script() { execute_script(SCRIPT_STATE_RUN); }
	void execute_change_script() { execute_script(SCRIPT_STATE_CHANGE); }

	void save(emu_file &cheatfile) const;

private:
	std::unique_ptr<cheat_script> &script_for_state(script_state state) noexcept;
	const std::unique_ptr<cheat_script> &script_for_state(script_state state) const noexcept;
	void execute_script(script_state state);

	cheat_manager &m_manager;
	std::string m_description;
	std::string m_comment;
	std::unique_ptr<cheat_parameter> m_parameter;
	std::unique_ptr<cheat_script> m_on_script;
	std::unique_ptr<cheat_script> m_off_script;
	std::unique_ptr<cheat_script> m_change_script;
	std::unique_ptr<cheat_script> m_run_script;
	// The cheat's private names: argindex, the temporary variables and the parameter. It is built
	// on the manager's table, which supplies the shared names.
	symbol_table m_symbols;
	script_state m_state = SCRIPT_STATE_OFF;
	int m_numtemp = DEFAULT_TEMP_VARIABLES;
	// Position within the argument being evaluated. The symbol table holds its address, and
	// outputs of all scripts of this cheat share it.
	std::uint64_t m_argindex = 0;

	static constexpr int DEFAULT_TEMP_VARIABLES = 10;
	// more would only be a hostile file's way to allocate
	static constexpr int MAX_TEMP_VARIABLES = 1000;
};

// Owns the cheats and the output lines. Construction registers the shared symbols and the frame
// notifier and then loads the files; after that frame_update runs the scripts and render_text
// draws what they wrote.
class cheat_manager
{
public:
	static constexpr int CHEAT_VERSION = 1;

	// where the manager finds the interface's rows and line height; the
	// default asks the machine manager's user interface
	struct ui_access
	{
		std::function<int ()> font_rows;
		std::function<float ()> line_height;
	};

	explicit cheat_manager(running_machine &machine);
	// Either function may be empty, which counts as no rows or no line height.
	cheat_manager(running_machine &machine, ui_access access);
	~cheat_manager();

	running_machine &machine() const noexcept { return m_machine; }
	const std::vector<std::unique_ptr<cheat_entry>> &entries() const noexcept { return m_cheatlist; }
	symbol_table &symbols() noexcept { return m_symtable; }
	bool enabled() const noexcept { return !m_disabled; }
	std::uint64_t frame_count() const noexcept { return m_framecount; }

	// Drops the loaded cheats without running their off scripts, loads again and leaves the
	// manager enabled.
	void reload();
	void set_enable(bool enable);
	// the per-frame step, a frame notifier of the machine
	void frame_update();
	// the line an output entry writes into; null while no line is in use
	std::string *get_output_string(int row, ui::text_layout::text_justify justify);
	// draws the output lines over the picture
	void render_text(vorn_ui_manager &ui, render_container &container);

	std::size_t output_line_count() const noexcept { return m_output.size(); }
	const std::vector<std::string> &output_lines() const noexcept { return m_output; }
	// The index is not checked and must be below output_line_count().
	ui::text_layout::text_justify output_justify(std::size_t line) const noexcept { return m_justify[line]; }
	int lines_in_use() const noexcept { return m_numlines; }

	// file work
	void load_cheats(const std::string &filename);
	bool save_all(const std::string &filename);
	static std::string quote_expression(const parsed_expression &expression);

	static std::uint64_t execute_frombcd(int params, const std::uint64_t *param);
	static std::uint64_t execute_tobcd(int params, const std::uint64_t *param);

private:
	bool active() const noexcept;
	void construct();

	running_machine &m_machine;
	ui_access m_ui;
	std::vector<std::unique_ptr<cheat_entry>> m_cheatlist;
	std::uint64_t m_framecount = 0;
	std::vector<std::string> m_output;
	// Kept the same length as m_output; one index serves both.
	std::vector<ui::text_layout::text_justify> m_justify;
	// Lines that fit at the current line height, recomputed per frame and never above the size of
	// m_output.
	std::uint8_t m_numlines = 0;
	// The row last handed out in the current frame, with its sign telling the direction. Zero
	// means none yet.
	std::int8_t m_lastline = 0;
	// Stays true until a reload, so a manager built with the option off never runs a script.
	bool m_disabled = true;
	symbol_table m_symtable;
	// the frame notifier outlives a manager that is replaced
	std::shared_ptr<cheat_manager *> m_self;
};

#endif // KIRO_FRONTEND_CHEAT_H
