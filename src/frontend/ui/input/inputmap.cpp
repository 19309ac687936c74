/*
 * Builds the lists in which an input is picked and runs the recording of a new sequence for it.
 * The derived menus fill data once, reread the sequences on later runs of populate() and leave the
 * rows to populate_sorted(). handle() has two modes: while m_pollingitem is set it drives the
 * sequence poller, otherwise it acts on the keys of the selected row. A changed sequence goes
 * through update_input(), which stores it and reads the result back. Row references and several
 * members point into data, so its elements must not move once the rows exist.
 */
#include "frontend/ui/input/inputmap.h"

#include "frontend/ui/input/device_heading.h"

#include "emu/input/input.h"
#include "emu/input/uiinput.h"
#include "emu/machine/machine.h"
#include "util/language.h"
#include "util/text/strformat.h"

#include <algorithm>
#include <cstring>

namespace ui {

namespace {

constexpr rgb_t ERROR_COLOR = rgb_t(0xefb20000U);

bool is_analog_type(ioport_type type) noexcept
{
	// Both ends belong to the range, so this relies on the analog types being numbered without
	// foreign types in between.
	return type >= IPT_ANALOG_FIRST && type <= IPT_ANALOG_LAST;
}

// any of the 16 codes differs from the default
bool differs(const input_seq &seq, const input_seq &defseq) noexcept
{
	for (std::size_t i = 0; i < input_seq::MAX_CODES; ++i)
		if (seq[i] != defseq[i])
			return true;
	return false;
}

// one item, or three for an analog input: standard, increment, decrement
template <typename Fill>
void add_items(std::vector<menu_input::input_item_data> &data, bool analog, Fill &&fill)
{
	// Runs parallel to item_kinds: index k picks the sequence type here and the matching row kind
	// there, so keep the order of both the same.
	static constexpr input_seq_type kinds[] = { SEQ_TYPE_STANDARD, SEQ_TYPE_INCREMENT, SEQ_TYPE_DECREMENT };
	const std::uint8_t item_kinds[] = { std::uint8_t(analog ? menu_input::ANALOG : menu_input::DIGITAL), menu_input::ANALOG_INC, menu_input::ANALOG_DEC };
	// A digital input stops after k = 0 and gives one row; an analog input runs k = 0 to 2 and
	// gives three rows with the same ref but different sequence types.
	for (int k = 0; k < (analog ? 3 : 1); ++k)
	{
		menu_input::input_item_data item;
		item.seqtype = kinds[k];
		item.kind = item_kinds[k];
		// Has to come after seqtype and kind are set, because the callers' fill functions use
		// item.seqtype to fetch the sequence and its default.
		fill(item);
		data.push_back(std::move(item));
	}
}

} // anonymous namespace


menu_input_groups::menu_input_groups(vorn_ui_manager &mui, render_container &container) : menu(mui, container)
{
}

menu_input_groups::~menu_input_groups() = default;

void menu_input_groups::populate(float &customtop, float &custombottom)
{
	(void)customtop;
	(void)custombottom;
	// The group number travels in the item reference, raised by one so that group 0 does not
	// become a null pointer, which handle() ignores.
	item_append(util::lang_translate("User Interface"), 0, reinterpret_cast<void *>(std::uintptr_t(IPG_UI + 1)));
	// Relies on the ten player groups having consecutive numbers. With player = 2 the row reads
	// Player 3 and carries IPG_PLAYER1 + 3, from which handle() gets back IPG_PLAYER1 + 2.
	for (int player = 0; player < 10; ++player)
		item_append(util::string_format(util::lang_translate("Player %1$d Controls"), player + 1), 0,
				reinterpret_cast<void *>(std::uintptr_t(IPG_PLAYER1 + player + 1)));
	item_append(util::lang_translate("Other Controls"), 0, reinterpret_cast<void *>(std::uintptr_t(IPG_OTHER + 1)));
	item_append(ITEM_TYPE_SEPARATOR);
}

void menu_input_groups::handle(const event *ev)
{
	// Takes off the one that populate() added. The separator row has no group reference and is
	// passed over.
	if (ev && ev->key == UI_SELECT && ev->itemref)
		stack_push<menu_input_general>(ui(), container(), int(reinterpret_cast<std::uintptr_t>(ev->itemref) - 1));
}


menu_input::menu_input(vorn_ui_manager &mui, render_container &container) : menu(mui, container)
{
	// Left and right have a meaning on the input rows: in handle() they switch between recording
	// anew and appending.
	set_process_flags(PROCESS_ANY_ITEM_LR);
}

menu_input::~menu_input() = default;

void menu_input::menu_activated()
{
	reset(RESET_KEEP_POSITION);
}

void menu_input::toggle_none_default(input_seq &selected_seq, input_seq &original_seq, const input_seq &selected_defseq)
{
	(void)selected_defseq;
	// The test comes before any write because UI_CLEAR passes the same object as both arguments.
	// An empty sequence becomes the default code, and any other becomes empty, so two uses in a
	// row lead from a set input to none and then to the default.
	if (original_seq.empty())
		selected_seq = input_seq{ input_seq::default_code };
	else
		selected_seq.reset();
}

void menu_input::populate_sorted(float &customtop, float &custombottom)
{
	(void)customtop;
	input_manager &input = machine().input();
	const device_t *prev_owner = nullptr;
	for (input_item_data &item : data)
	{
		// A heading appears whenever the owner changes, so items of one device have to be adjacent
		// in data or the device gets several headings. Items of the general menu have no owner and
		// get none.
		if (item.owner && item.owner != prev_owner)
		{
			prev_owner = item.owner;
			item_append(device_heading(*item.owner), ITEM_DISABLED | ITEM_HEADING, nullptr);
		}

		std::string text;
		switch (item.kind)
		{
		case ANALOG: text = util::string_format(util::lang_translate("input-name", "%1$s Analog"), item.name); break;
		case ANALOG_INC: text = util::string_format(util::lang_translate("input-name", "%1$s Analog Inc"), item.name); break;
		case ANALOG_DEC: text = util::string_format(util::lang_translate("input-name", "%1$s Analog Dec"), item.name); break;
		default: text = item.name; break;
		}
		if (item.is_optional)
			text = "(" + text + ")";

		std::string subtext;
		std::uint32_t flags = 0;
		// The row being recorded shows arrows in place of its old sequence; the sequence in
		// progress appears in the box below, from help_lines().
		if (m_pollingitem == &item)
		{
			subtext = "   ";
			flags = ITEM_LEFT_ARROW | ITEM_RIGHT_ARROW;
		}
		else
		{
			subtext = input.seq_name(item.seq);
			if (differs(item.seq, *item.defseq))
				flags = ITEM_ALT_SUBTEXT;
		}
		// The reference is the address of the element in data, which is why the loop takes item by
		// reference: the address of a copy would dangle.
		item_append(std::move(text), std::move(subtext), flags, &item);
	}

	// The key names are looked up again on each run, so the prompts follow a reassignment of the
	// select or clear key itself.
	const std::string select = ui().get_general_input_setting(ioport_type(UI_SELECT), 0, SEQ_TYPE_STANDARD);
	const std::string clear = ui().get_general_input_setting(ioport_type(UI_CLEAR), 0, SEQ_TYPE_STANDARD);
	m_assign_prompt = util::string_format(util::lang_translate("Press %1$s to set\n"), select);
	m_appendprompt = util::string_format(util::lang_translate("Press %1$s to append\n"), select);
	m_clearprompt = util::string_format(util::lang_translate("Press %1$s to clear\n"), clear);
	m_defaultprompt = util::string_format(util::lang_translate("Press %1$s to restore default\n"), clear);

	// Room for the two lines help_lines() returns at most, with a border above and below, and one
	// more border as the gap that custom_render() leaves under the list. With a line of 0.04 and a
	// border of 0.01 this is 0.11, and the box itself takes 0.10.
	custombottom = 2.0f * ui().get_line_height() + 3.0f * ui().box_tb_border();
}

void menu_input::end_recording()
{
	// Cleared before the poller goes, since a set m_pollingitem tells handle() and help_lines()
	// that m_seq_poll may be dereferenced. A reference to the item held by the caller stays valid,
	// because the item lives in data.
	m_pollingitem = nullptr;
	set_process_flags(PROCESS_ANY_ITEM_LR);
	m_seq_poll.reset();
	reset(RESET_KEEP_POSITION);
}

void menu_input::handle(const event *ev)
{
	// Comes before the check of ev: menu keys are off during recording, and the poller has to
	// advance on calls without an event too.
	if (m_pollingitem)
	{
		input_item_data &item = *m_pollingitem;
		// Notes the tick at which a change was first seen. Zero stands for no change yet, so later
		// calls leave the value alone.
		if (!m_modified_ticks && m_seq_poll->modified())
			m_modified_ticks = input_sequence_poller::ticks();

		if (machine().ui_input().pressed(UI_CANCEL))
		{
			// Tells two uses of cancel apart. If a change was first noticed at tick 500 and cancel
			// comes at tick 900, the recording is dropped and item.seq stays as it was. Without a
			// change, or with both at the same tick, cancel toggles the assignment instead.
			const bool abandon = m_seq_poll->modified() && m_modified_ticks != input_sequence_poller::ticks();
			if (!abandon)
			{
				// cancelling before any input toggles none and the default
				m_record_next = false;
				toggle_none_default(item.seq, m_starting_seq, *item.defseq);
				update_input(item);
			}
			end_recording();
		}
		else if (m_seq_poll->poll())
		{
			if (m_seq_poll->sequence().is_valid())
			{
				// The next select on this item appends to the sequence just stored instead of
				// replacing it.
				m_record_next = true;
				item.seq = m_seq_poll->sequence();
				update_input(item);
			}
			else
			{
				// item.seq is left untouched, so the earlier assignment stays in force. The error
				// is tied to its item, so that it can be dropped when the selection moves on.
				m_errormsg = util::lang_translate("Invalid sequence entered");
				m_erroritem = &item;
			}
			end_recording();
		}
		return;
	}

	if (!ev || !ev->itemref)
		return;
	input_item_data &item = *static_cast<input_item_data *>(ev->itemref);

	// appending belongs to the item just recorded; another item starts afresh
	if (&item != m_lastitem)
	{
		m_errormsg.clear();
		m_erroritem = nullptr;
		m_lastitem = &item;
		m_record_next = false;
	}

	switch (ev->key)
	{
	case UI_SELECT:
		// The keys pressed from here on belong to the sequence being recorded and must not move
		// the menu; end_recording() restores the flags.
		set_process_flags(PROCESS_NO_KEYS);
		m_errormsg.clear();
		m_erroritem = nullptr;
		m_modified_ticks = 0;
		m_lastitem = m_pollingitem = &item;
		m_starting_seq = item.seq;
		// Only the standard sequence of an analog input is recorded as an axis. Its increment and
		// decrement rows take switches, like a digital input.
		if (item.kind == ANALOG)
			m_seq_poll = std::make_unique<axis_sequence_poller>(machine().input());
		else
			m_seq_poll = std::make_unique<switch_sequence_poller>(machine().input());
		// With m_record_next set, the poller starts from the present sequence and puts an or code
		// after it: A followed by a press of B gives A or B. Otherwise it starts empty.
		if (m_record_next)
			m_seq_poll->start(item.seq);
		else
			m_seq_poll->start();
		reset(RESET_KEEP_POSITION);
		return;

	case UI_CLEAR:
		m_errormsg.clear();
		m_erroritem = nullptr;
		// Present and original sequence are the same object here, so the toggle depends on what
		// the row holds now.
		toggle_none_default(item.seq, item.seq, *item.defseq);
		m_record_next = false;
		update_input(item);
		reset(RESET_KEEP_POSITION);
		break;

	case UI_PREV_GROUP:
	case UI_NEXT_GROUP:
	{
		// rows of the list's own records, headings left out
		const auto &rows = items();
		const int selected = selected_index();
		// Headings and separators must be filtered out by this test, since owner_at casts the
		// reference without a check.
		auto data_row = [this, &rows] (int i) {
			const void *ref = rows[std::size_t(i)].ref;
			return ref && ref >= static_cast<const void *>(data.data()) && ref < static_cast<const void *>(data.data() + data.size());
		};
		auto owner_at = [&rows] (int i) { return static_cast<const input_item_data *>(rows[std::size_t(i)].ref)->owner; };
		// In the general menu the owners are all null, so no other device is found and the
		// selection stays where it is.
		const int found = device_group_target(int(rows.size()), selected, ev->key == UI_PREV_GROUP, item.owner, data_row, owner_at);
		if (found >= 0)
		{
			set_selected_index(found);
			set_top_line(std::max(0, found - 2));
		}
		break;
	}
	}

	if (ev->key == UI_LEFT || ev->key == UI_RIGHT)
	{
		// The first press of left or right merely dismisses the error; the mode changes from the
		// next press on.
		if (m_erroritem)
		{
			m_errormsg.clear();
			m_erroritem = nullptr;
		}
		else if (m_record_next || !item.seq.empty())
		{
			m_record_next = !m_record_next;
		}
	}
}

std::vector<std::string> menu_input::help_lines()
{
	if (m_pollingitem)
		return { machine().input().seq_name(m_seq_poll->sequence()) };

	const void *const selected = selection_ref();
	const bool on_data = selected && selected >= static_cast<const void *>(data.data())
			&& selected < static_cast<const void *>(data.data() + data.size());
	// Asking for the text also changes state: an error is forgotten as soon as another row is
	// selected, and does not return when the selection comes back.
	if (m_erroritem && m_erroritem != selected)
	{
		m_errormsg.clear();
		m_erroritem = nullptr;
	}
	if (m_erroritem)
		return { m_errormsg };
	if (!on_data)
		return { };
	const input_item_data &item = *static_cast<const input_item_data *>(selected);
	// While the assigned switches are held, this line replaces the prompts, which lets an
	// assignment be tried out. Axis rows are left out of the test.
	if (item.kind != ANALOG && machine().input().seq_pressed(item.seq))
		return { std::string(util::lang_translate("Pressed")) };
	std::vector<std::string> lines;
	// m_record_next may still be set for an earlier item until handle() gets an event for the new
	// row, hence the comparison with m_lastitem.
	lines.push_back((m_record_next && &item == m_lastitem) ? m_appendprompt : m_assign_prompt);
	// Mirrors toggle_none_default(): clearing an empty sequence brings back the default, which is
	// worth a prompt only if the default is not empty itself.
	lines.push_back((item.seq.empty() && !item.defseq->empty()) ? m_defaultprompt : m_clearprompt);
	// The box takes one string per line, so the trailing newline of the prompts is cut. The check
	// for empty text guards back(), which is undefined on an empty string.
	for (std::string &line : lines)
		if (!line.empty() && line.back() == '\n')
			line.pop_back();
	return lines;
}

void menu_input::custom_render(void *selectedref, float top, float bottom, float x1, float y1, float x2, float y2)
{
	(void)selectedref;
	(void)top;
	const std::vector<std::string> lines = help_lines();
	if (lines.empty())
		return;
	// Read after help_lines(), which may just have cleared m_erroritem; the other order could
	// colour an ordinary prompt as an error.
	const bool error_shown = !m_pollingitem && m_erroritem;
	draw_text_box(lines.begin(), lines.end(), x1, x2, y2 + ui().box_tb_border(), y2 + bottom,
			text_layout::JUSTIFY_CENTER, text_layout::WRAP_NEVER, false, ui().colors().text_color(),
			error_shown ? ERROR_COLOR : ui().colors().background_color(), 1.0f);
	(void)y1;
}


menu_input_general::menu_input_general(vorn_ui_manager &mui, render_container &container, int group) :
	menu_input(mui, container), m_group(group)
{
}

menu_input_general::~menu_input_general() = default;

void menu_input_general::populate(float &customtop, float &custombottom)
{
	ioport_manager &ioport = machine().ioport();
	// Filled only while empty, so the addresses of the items survive later runs, which refresh
	// nothing but the sequences.
	if (data.empty())
	{
		for (input_type_entry &entry : ioport.types())
		{
			if (int(entry.group()) != m_group || entry.name().empty())
				continue;
			add_items(data, is_analog_type(entry.type()), [&] (input_item_data &item) {
				item.ref = &entry;
				item.seq = ioport.type_seq(entry.type(), entry.player(), item.seqtype);
				// Points into the entry instead of copying, so the entry has to outlive this
				// menu's data.
				item.defseq = &entry.defseq(item.seqtype);
				item.name = entry.name();
				item.group = entry.group();
			});
		}
	}
	else
	{
		for (input_item_data &item : data)
		{
			const input_type_entry &entry = *static_cast<const input_type_entry *>(item.ref);
			item.seq = ioport.type_seq(entry.type(), entry.player(), item.seqtype);
		}
	}
	populate_sorted(customtop, custombottom);
	item_append(ITEM_TYPE_SEPARATOR);
}

void menu_input_general::update_input(input_item_data &seqchangeditem)
{
	const input_type_entry &entry = *static_cast<const input_type_entry *>(seqchangeditem.ref);
	ioport_manager &ioport = machine().ioport();
	ioport.set_type_seq(entry.type(), entry.player(), seqchangeditem.seqtype, seqchangeditem.seq);
	// Reads back what is in effect now, so the row shows the resulting sequence instead of the
	// bare default code that the toggle puts in.
	seqchangeditem.seq = ioport.type_seq(entry.type(), entry.player(), seqchangeditem.seqtype);
}


menu_input_specific::menu_input_specific(vorn_ui_manager &mui, render_container &container) : menu_input(mui, container)
{
}

menu_input_specific::~menu_input_specific() = default;

void menu_input_specific::populate(float &customtop, float &custombottom)
{
	if (data.empty())
	{
		ioport_manager &ioport = machine().ioport();
		for (const auto &port : ioport.ports())
		{
			for (ioport_field &field : port.second->fields())
			{
				const ioport_type_class type_class = field.type_class();
				// Evaluated only when data is filled; a condition that changes later does not add
				// or remove rows while this list exists.
				if (!field.condition().eval())
					continue;
				if (type_class != INPUT_CLASS_KEYBOARD && type_class != INPUT_CLASS_CONTROLLER && type_class != INPUT_CLASS_MISC)
					continue;
				add_items(data, is_analog_type(field.type()), [&] (input_item_data &item) {
					item.ref = &field;
					item.seq = field.seq(item.seqtype);
					item.defseq = &field.defseq(item.seqtype);
					item.group = ioport.type_group(field.type(), field.player());
					item.is_optional = field.optional();
					item.name = field.name();
					item.owner = field.device();
				});
			}
		}

		// Sorting by device tag first keeps the rows of a device together, which the headings
		// depend on. The order then follows group, type, key character, name and kind. The owner
		// is dereferenced here, so each item needs one.
		std::sort(data.begin(), data.end(), [] (const input_item_data &a, const input_item_data &b) {
			const int tags = std::strcmp(a.owner->tag(), b.owner->tag());
			if (tags)
				return tags < 0;
			if (a.group != b.group)
				return a.group < b.group;
			const ioport_field &fa = *static_cast<const ioport_field *>(a.ref);
			const ioport_field &fb = *static_cast<const ioport_field *>(b.ref);
			if (fa.type() != fb.type())
				return fa.type() < fb.type();
			const std::vector<char32_t> ca = fa.keyboard_codes(0);
			const std::vector<char32_t> cb = fb.keyboard_codes(0);
			// Fields with a keyboard character come before those without. Two with characters
			// compare by the first one, so A (65) precedes B (66).
			if (!ca.empty() && cb.empty())
				return true;
			if (ca.empty() && !cb.empty())
				return false;
			if (!ca.empty() && ca[0] != cb[0])
				return std::uint32_t(ca[0]) < std::uint32_t(cb[0]);
			if (a.name != b.name)
				return a.name < b.name;
			// The rows of one analog field tie on all earlier keys, and std::sort does not keep
			// the order of equals. The kind puts standard, increment and decrement in that order.
			return a.kind < b.kind;
		});
	}
	else
	{
		for (input_item_data &item : data)
			item.seq = static_cast<const ioport_field *>(item.ref)->seq(item.seqtype);
	}

	if (data.empty())
		item_append(util::lang_translate("This machine has no configurable inputs."), ITEM_DISABLED, nullptr);
	else
		populate_sorted(customtop, custombottom);
	item_append(ITEM_TYPE_SEPARATOR);
}

void menu_input_specific::update_input(input_item_data &seqchangeditem)
{
	ioport_field &field = *static_cast<ioport_field *>(seqchangeditem.ref);
	ioport_field::user_settings settings;
	// Starts from the present settings, because set_user_settings() takes the whole structure and
	// the other sequence types and values have to be carried over.
	field.get_user_settings(settings);
	settings.seq[seqchangeditem.seqtype] = seqchangeditem.seq;
	// The stored text tells three states apart: empty for the default, tokens for a real sequence
	// and NONE for an input deliberately left unassigned. The default test comes first because a
	// default sequence holds a code, and would otherwise be written out as tokens.
	if (seqchangeditem.seq.is_default())
		settings.cfg[seqchangeditem.seqtype].clear();
	else if (!seqchangeditem.seq.empty())
		settings.cfg[seqchangeditem.seqtype] = machine().input().seq_to_tokens(seqchangeditem.seq);
	else
		settings.cfg[seqchangeditem.seqtype] = "NONE";
	field.set_user_settings(settings);
	seqchangeditem.seq = field.seq(seqchangeditem.seqtype);
}

} // namespace ui
