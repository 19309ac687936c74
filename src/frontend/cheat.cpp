// The cheat engine at run time: stepping cheats and parameters, running
// scripts, the per-frame step and the output lines.
#include "frontend/cheat.h"

#include "emu/machine/emuopts.h"
#include "emu/machine/machine.h"
#include "emu/media/image_interface.h"
#include "frontend/ui/menuitem.h"
#include "frontend/ui/ui.h"
#include "frontend/ui_options.h"
#include "frontend/vorn.h"
#include "host/services/osdcore.h"
#include "util/corestr.h"
#include "util/text/strformat.h"

#include <algorithm>
#include <cmath>

//**************************************************************************
//  parameters
//**************************************************************************

const std::string &cheat_parameter::text()
{
	if (!has_itemlist())
	{
		// An unsigned value in both notations, so 255 reads "255 (0xFF)".
		m_curtext = util::string_format("%u (0x%X)", m_value, m_value);
	}
	else
	{
		// The placeholder stands when no item carries the current value, which happens when the
		// list has no item for the initial 0. The first item with a matching value replaces it.
		m_curtext = util::string_format("??? (%u)", m_value);
		for (const item &curitem : m_itemlist)
		{
			if (curitem.value().value() == m_value)
			{
				m_curtext = curitem.text();
				break;
			}
		}
	}
	return m_curtext;
}

bool cheat_parameter::set_minimum_state()
{
	// The three setters report whether the value really moved, and the cheat uses that answer to
	// decide whether its scripts need to run.
	const std::uint64_t origvalue = m_value;
	m_value = minimum();
	return m_value != origvalue;
}

bool cheat_parameter::set_prev_state()
{
	const std::uint64_t origvalue = m_value;
	// With a minimum of 0, a maximum of 10 and a step of 4, stepping down from 10 gives 6, 2 and
	// then 0: the last move is shortened to land on the minimum. A value already below the minimum
	// is pulled up to it.
	if (!has_itemlist())
	{
		// compared without forming minimum + step, which could wrap
		if (m_value < minimum() || m_value - minimum() < step())
			m_value = minimum();
		else
			m_value -= step();
	}
	else
	{
		// Items are stepped by their position in the file, not by the size of their values. A
		// value that matches no item goes to the last one, and the first item stays where it is.
		auto found = std::find_if(m_itemlist.begin(), m_itemlist.end(), [this] (const item &i) { return i.value().value() == m_value; });
		if (found == m_itemlist.end())
			m_value = m_itemlist.back().value().value();
		else if (found != m_itemlist.begin())
			m_value = std::prev(found)->value().value();
	}
	return m_value != origvalue;
}

bool cheat_parameter::set_next_state()
{
	const std::uint64_t origvalue = m_value;
	if (!has_itemlist())
	{
		// The mirror of the downward step: the distance to the maximum is compared, so the sum is
		// formed only when it cannot pass the maximum. From 8 with a maximum of 10 and a step of 4
		// the value becomes 10, not 12.
		if (m_value > maximum() || maximum() - m_value < step())
			m_value = maximum();
		else
			m_value += step();
	}
	else
	{
		auto found = std::find_if(m_itemlist.begin(), m_itemlist.end(), [this] (const item &i) { return i.value().value() == m_value; });
		if (found != m_itemlist.end() && std::next(found) != m_itemlist.end())
			m_value = std::next(found)->value().value();
	}
	return m_value != origvalue;
}

//**************************************************************************
//  scripts
//**************************************************************************

void cheat_script::execute(cheat_manager &manager, std::uint64_t &argindex)
{
	// The one gate for all scripts. While the manager is disabled nothing gets past this point, so
	// callers that want a last script to run must call before they set the disabled flag.
	if (!manager.enabled())
		return;
	for (const auto &entry : m_entrylist)
		entry->execute(manager, argindex);
}

void cheat_script::script_entry::execute(cheat_manager &manager, std::uint64_t &argindex)
{
	// A condition that gives zero, or that fails to evaluate, skips just this entry; the entries
	// after it in the script still get their turn. An entry without a condition runs
	// unconditionally.
	if (!m_condition.is_empty())
	{
		try
		{
			if (m_condition.execute() == 0)
				return;
		}
		catch (const expression_error &err)
		{
			osd_printf_warning("Error executing conditional expression \"%s\": %s\n", m_condition.original_string(), err.code_string());
			return;
		}
	}

	if (!m_expression.is_empty())
	{
		// An error here costs a warning and nothing more, since the script must not stop the
		// emulation.
		try
		{
			m_expression.execute();
		}
		catch (const expression_error &err)
		{
			osd_printf_warning("Error executing expression \"%s\": %s\n", m_expression.original_string(), err.code_string());
		}
	}

	if (!m_format.empty())
	{
		// Slots start at zero, so an argument whose expression fails prints as 0. All 32 are
		// handed to the formatter whatever the format uses, because the number of arguments is
		// known only at run time.
		std::uint64_t params[MAX_ARGUMENTS] = { 0 };
		int curarg = 0;
		for (const auto &arg : m_arglist)
			curarg += arg->values(argindex, &params[curarg]);

		// No line is available while the interface shows none, and then the text is dropped. The
		// arguments have been evaluated by then, so side effects of their expressions happen
		// either way.
		if (std::string *const line = manager.get_output_string(m_line, m_justify))
			*line = util::string_format(m_format,
					params[0], params[1], params[2], params[3], params[4], params[5], params[6], params[7],
					params[8], params[9], params[10], params[11], params[12], params[13], params[14], params[15],
					params[16], params[17], params[18], params[19], params[20], params[21], params[22], params[23],
					params[24], params[25], params[26], params[27], params[28], params[29], params[30], params[31]);
	}
}

// The counter is the cheat's own member, which expressions read as "argindex". A count of 3
// evaluates the same expression with argindex 0, 1 and 2 and fills three neighbouring slots. The
// full count is returned even after an error, so the arguments that follow keep their places.
int cheat_script::script_entry::output_argument::values(std::uint64_t &argindex, std::uint64_t *result)
{
	// the loader keeps every count within the line's slots
	for (argindex = 0; argindex < m_count; argindex++)
	{
		try
		{
			result[argindex] = m_expression.execute();
		}
		catch (const expression_error &err)
		{
			osd_printf_warning("Error executing argument expression \"%s\": %s\n", m_expression.original_string(), err.code_string());
		}
	}
	return int(m_count);
}

//**************************************************************************
//  cheats
//**************************************************************************

cheat_entry::~cheat_entry() = default;

std::unique_ptr<cheat_script> &cheat_entry::script_for_state(script_state state) noexcept
{
	switch (state)
	{
	case SCRIPT_STATE_ON: return m_on_script;
	case SCRIPT_STATE_RUN: return m_run_script;
	case SCRIPT_STATE_CHANGE: return m_change_script;
	default: return m_off_script;
	}
}

const std::unique_ptr<cheat_script> &cheat_entry::script_for_state(script_state state) const noexcept
{
	// Both overloads share one switch. The cast is harmless because the lookup changes nothing and
	// the result goes back out as const.
	return const_cast<cheat_entry *>(this)->script_for_state(state);
}

void cheat_entry::execute_script(script_state state)
{
	// A missing script is normal and simply does nothing, so callers need not test for it first.
	if (const std::unique_ptr<cheat_script> &script = script_for_state(state))
		script->execute(m_manager, m_argindex);
}

bool cheat_entry::activate()
{
	if (!m_manager.enabled())
		return false;
	// A one-shot cheat has no lasting state: its on script runs on each activation and m_state is
	// left alone.
	if (is_oneshot())
	{
		execute_on_script();
		m_manager.machine().popup_message("Activated %s", m_description);
		return true;
	}
	// A one-shot parameter is first chosen by stepping, which runs no change script, and is
	// applied here. While it is off there is no chosen value to apply.
	if (is_oneshot_parameter() && m_state != SCRIPT_STATE_OFF)
	{
		execute_change_script();
		m_manager.machine().popup_message("Activated\n %s = %s", m_description, m_parameter->text());
		return true;
	}
	return false;
}

bool cheat_entry::select_default_state()
{
	if (is_oneshot())
		return false;
	if (m_state == SCRIPT_STATE_OFF)
		return false;
	// The state changes before the script runs. The parameter keeps its value; select_next_state
	// resets it to the minimum when the cheat is switched on again.
	m_state = SCRIPT_STATE_OFF;
	execute_off_script();
	return true;
}

bool cheat_entry::select_previous_state()
{
	if (is_text_only() || is_oneshot())
		return false;
	if (is_onoff())
	{
		if (m_state == SCRIPT_STATE_OFF)
			return false;
		m_state = SCRIPT_STATE_OFF;
		execute_off_script();
		return true;
	}
	// A cheat with nothing but an off script is neither text, one-shot nor on/off, and it has no
	// parameter either. This test keeps it from reaching the null pointer below.
	if (!m_parameter)
		return false;
	// Off lies one step below the minimum, so stepping down from the lowest value switches the
	// cheat off instead of changing the parameter.
	if (m_parameter->is_minimum())
	{
		if (m_state == SCRIPT_STATE_OFF)
			return false;
		m_state = SCRIPT_STATE_OFF;
		execute_off_script();
		return true;
	}
	if (!m_parameter->set_prev_state())
		return false;
	if (m_state != SCRIPT_STATE_RUN)
	{
		m_state = SCRIPT_STATE_RUN;
		execute_on_script();
	}
	if (!is_oneshot_parameter())
		execute_change_script();
	return true;
}

bool cheat_entry::select_next_state()
{
	if (is_text_only() || is_oneshot())
		return false;
	if (is_onoff())
	{
		if (m_state != SCRIPT_STATE_OFF)
			return false;
		m_state = SCRIPT_STATE_RUN;
		execute_on_script();
		return true;
	}
	if (!m_parameter)
		return false;
	// Switching on counts as the first step and selects the minimum. The on script runs before the
	// parameter is reset, the change script after it, so only the latter is certain to see the
	// minimum.
	if (m_state == SCRIPT_STATE_OFF)
	{
		m_state = SCRIPT_STATE_RUN;
		execute_on_script();
		m_parameter->set_minimum_state();
		if (!is_oneshot_parameter())
			execute_change_script();
		return true;
	}
	if (!m_parameter->set_next_state())
		return false;
	// For a one-shot parameter the change script waits for activate; browsing through the values
	// must not apply them.
	if (!is_oneshot_parameter())
		execute_change_script();
	return true;
}

bool cheat_entry::set_state(script_state newstate)
{
	if (m_state == newstate)
		return false;
	// A change to SCRIPT_STATE_CHANGE would store the state without running a script. Setting the
	// state a cheat already has does nothing and returns false.
	m_state = newstate;
	if (newstate == SCRIPT_STATE_OFF)
		execute_off_script();
	else if (newstate == SCRIPT_STATE_ON || newstate == SCRIPT_STATE_RUN)
		execute_on_script();
	return true;
}

void cheat_entry::menu_text(std::string &description, std::string &state, std::uint32_t &flags)
{
	description = m_description;
	state.clear();
	flags = 0;
	// The kinds are tested in this order and the first match decides. A text entry that is blank
	// after trimming shows "---" and cannot be selected.
	if (is_text_only())
	{
		description = std::string(strtrimspace(description));
		if (description.empty())
			description = "---";
		flags = ui::ITEM_DISABLED;
	}
	else if (is_oneshot())
	{
		state = "Set";
	}
	else if (is_onoff())
	{
		state = (m_state == SCRIPT_STATE_RUN) ? "On" : "Off";
		flags = (m_state != SCRIPT_STATE_OFF) ? ui::ITEM_LEFT_ARROW : ui::ITEM_RIGHT_ARROW;
	}
	else if (m_parameter)
	{
		// The arrows mirror the stepping methods: from off the only way is right, and at the
		// maximum only left remains. At the minimum the left arrow stays, since one more step left
		// switches off.
		if (m_state == SCRIPT_STATE_OFF)
		{
			state = is_oneshot_parameter() ? "Set" : "Off";
			flags = ui::ITEM_RIGHT_ARROW;
		}
		else
		{
			state = m_parameter->text();
			flags = ui::ITEM_LEFT_ARROW;
			if (!m_parameter->is_maximum())
				flags |= ui::ITEM_RIGHT_ARROW;
		}
	}
}

bool cheat_entry::is_duplicate() const
{
	// The entry is compared by address with itself and by description with the rest, so two cheats
	// of the same name each report a duplicate.
	for (const auto &scannode : m_manager.entries())
		if (scannode.get() != this && scannode->description() == m_description)
			return true;
	return false;
}

//**************************************************************************
//  the manager
//**************************************************************************

namespace {

cheat_manager::ui_access machine_manager_ui()
{
	cheat_manager::ui_access access;
	access.font_rows = [] () -> int {
		// The user interface may not exist yet when the manager is built, so a freshly made
		// options object supplies the row count instead. For the line height there is no such
		// substitute, and zero means no lines.
		if (vorn_machine_manager *const manager = vorn_machine_manager::instance(); manager && manager->ui())
			return manager->ui()->options().int_value("font_rows");
		return ui_options().int_value("font_rows");
	};
	access.line_height = [] () -> float {
		if (vorn_machine_manager *const manager = vorn_machine_manager::instance(); manager && manager->ui())
			return manager->ui()->get_line_height();
		return 0.0f;
	};
	return access;
}

} // namespace

cheat_manager::cheat_manager(running_machine &machine) : cheat_manager(machine, machine_manager_ui())
{
}

cheat_manager::cheat_manager(running_machine &machine, ui_access access) :
	m_machine(machine),
	m_ui(std::move(access)),
	m_symtable(machine)
{
	construct();
}

cheat_manager::~cheat_manager() = default;

bool cheat_manager::active() const noexcept
{
	return m_machine.options().bool_value("cheat");
}

void cheat_manager::construct()
{
	// With the option off nothing is registered or loaded, and m_disabled keeps its initial true,
	// so no script can run.
	if (!active())
		return;

	const int rows = m_ui.font_rows ? m_ui.font_rows() : 0;
	// Twice the configured rows leaves room for a smaller line height. The clamp keeps a negative
	// setting from becoming a huge size and limits the buffer to 254 lines, a count that fits
	// m_numlines.
	const std::size_t lines = std::size_t(std::clamp(rows, 0, 127)) * 2;
	m_output.resize(lines);
	m_justify.resize(lines, ui::text_layout::JUSTIFY_LEFT);

	// The notifier holds just a weak reference to this pointer. When the manager is destroyed the
	// shared one goes with it, the lock fails, and a later frame does not touch a dead object.
	m_self = std::make_shared<cheat_manager *>(this);
	m_machine.add_notifier(MACHINE_NOTIFY_FRAME, machine_notify_delegate([self = std::weak_ptr<cheat_manager *>(m_self)] () {
		if (const std::shared_ptr<cheat_manager *> manager = self.lock())
			(*manager)->frame_update();
	}));

	// These names must be in the table before reload, because cheats parse their expressions
	// against it while they are loaded.
	m_symtable.add("frame", symbol_table::READ_ONLY, &m_framecount);
	m_symtable.add("frombcd", 1, 1, &cheat_manager::execute_frombcd);
	m_symtable.add("tobcd", 1, 1, &cheat_manager::execute_tobcd);

	reload();
}

void cheat_manager::reload()
{
	if (!active())
		return;

	m_cheatlist.clear();
	m_framecount = 0;
	m_numlines = 0;
	m_lastline = 0;
	m_disabled = false;

	// the first mounted image that names a file decides
	for (device_image_interface &image : image_interface_enumerator(m_machine.root_device()))
	{
		// An image without a file, or with a checksum of zero, is passed over and the search goes
		// on. The checksum is padded to eight digits: 0x1A2B looks for "00001A2B" in the machine's
		// folder.
		if (!image.exists())
			continue;
		if (image.loaded_through_softlist())
		{
			load_cheats(util::string_format("%s/%s", image.software_list_name(), image.basename() ? image.basename() : ""));
			break;
		}
		const std::uint32_t crc = image.crc();
		if (crc != 0)
		{
			load_cheats(util::string_format("%s/%08X", m_machine.basename(), crc));
			break;
		}
	}

	// The machine's own file is the fallback when no image matched, and also when the image's file
	// gave no cheats.
	if (m_cheatlist.empty())
		load_cheats(m_machine.basename());

	// Whatever was loaded is written back as output.xml in the cheat path. A failed write is not
	// reported to the caller.
	if (!m_cheatlist.empty())
		save_all("output");
}

void cheat_manager::set_enable(bool enable)
{
	if (!active())
		return;

	if (!m_disabled && !enable)
	{
		// The off scripts must run before the flag is set, since the script gate would swallow
		// them afterwards. The cheats keep their running state, which is how enabling knows which
		// ones to start again.
		for (const auto &cheat : m_cheatlist)
			if (cheat->state() == SCRIPT_STATE_RUN)
				cheat->execute_off_script();
		m_machine.popup_message("Cheats Disabled");
		m_disabled = true;
	}
	else if (m_disabled && enable)
	{
		// The reverse order of disabling: the flag is cleared first so that the on scripts get
		// through.
		m_disabled = false;
		for (const auto &cheat : m_cheatlist)
			if (cheat->state() == SCRIPT_STATE_RUN)
				cheat->execute_on_script();
		m_machine.popup_message("Cheats Enabled");
	}
}

void cheat_manager::frame_update()
{
	// Automatic line placement starts afresh with each frame.
	m_lastline = 0;

	// a line height of zero or less leaves no line to show (and no
	// infinite quotient to convert)
	const float height = m_ui.line_height ? m_ui.line_height() : 0.0f;
	// The count must neither pass the buffer nor the range of an 8-bit number.
	const std::size_t total = std::min<std::size_t>(m_output.size(), 0xff);
	if (height > 0.0f && std::isfinite(height))
	{
		// a height of exactly 1/n fits n lines despite the rounding of 1/n
		const double fit = std::floor(1.0 / double(height) + 1e-4);
		// The quotient is converted only when it is below the limit. A height of 0.04 gives 25
		// lines.
		m_numlines = std::uint8_t((fit >= double(total)) ? total : std::size_t(fit));
	}
	else
	{
		m_numlines = 0;
	}

	// Text lasts one frame: lines are emptied before the run scripts refill them, and a disabled
	// manager therefore leaves them blank.
	for (std::string &line : m_output)
		line.clear();

	for (const auto &cheat : m_cheatlist)
		if (cheat->state() == SCRIPT_STATE_RUN && cheat->has_run_script())
			cheat->execute_run_script();

	// Counted after the scripts, so the first frame after a reload sees "frame" as 0. The count
	// also goes on while cheats are disabled.
	m_framecount++;
}

std::string *cheat_manager::get_output_string(int row, ui::text_layout::text_justify justify)
{
	// Row 0 means the line next to the previous one, in the same direction: after 3 comes 4, after
	// -2 comes -3.
	if (row == 0)
		row = (m_lastline >= 0) ? (m_lastline + 1) : (m_lastline - 1);
	m_lastline = std::int8_t(row);

	if (m_numlines == 0)
		return nullptr;
	// Positive rows count from the top starting at 1, negative ones from the bottom. With 20
	// lines, 1 becomes index 0 and -1 becomes index 19. Rows beyond either end are clamped to the
	// outermost line, where later text replaces earlier text.
	row = (row > 0) ? (row - 1) : (m_numlines + row);
	row = std::clamp(row, 0, int(m_numlines) - 1);

	m_justify[row] = justify;
	return &m_output[row];
}

void cheat_manager::render_text(vorn_ui_manager &ui, render_container &container)
{
	for (std::size_t linenum = 0; linenum < m_output.size(); linenum++)
	{
		// The position comes from the index, so empty lines still leave their gap on the screen.
		if (m_output[linenum].empty())
			continue;
		ui.draw_text_full(container, m_output[linenum], 0.0f, float(linenum) * ui.get_line_height(), 1.0f,
				m_justify[linenum], ui::text_layout::WRAP_NEVER, vorn_ui_manager::OPAQUE_,
				rgb_t(0xffffffff), rgb_t(0xff000000), nullptr, nullptr, 1.0f);
	}
}

std::uint64_t cheat_manager::execute_frombcd(int params, const std::uint64_t *param)
{
	(void)params;
	std::uint64_t value = param[0];
	std::uint64_t multiplier = 1;
	std::uint64_t result = 0;
	while (value != 0)
	{
		// Each hexadecimal digit is taken as a decimal one, so 0x1234 gives 1234. Digits above 9
		// are not refused: 0x1A gives 10 + 10 = 20.
		result += (value & 15) * multiplier;
		value >>= 4;
		multiplier *= 10;
	}
	return result;
}

std::uint64_t cheat_manager::execute_tobcd(int params, const std::uint64_t *param)
{
	(void)params;
	std::uint64_t value = param[0];
	std::uint64_t result = 0;
	// sixteen digits fill the result; a seventeenth would shift by 64
	for (int shift = 0; value != 0 && shift < 64; shift += 4)
	{
		// Each decimal digit gets four bits, so 1234 gives 0x1234. Of a longer number only the
		// lowest sixteen digits are kept.
		result += (value % 10) << shift;
		value /= 10;
	}
	return result;
}
