// The input assignment menus: the input groups, the system-wide sequences
// of one group, and the input fields of the running system. A sequence is
// recorded anew, appended to, cleared or put back to its default.
#ifndef KIRO_FRONTEND_UI_INPUT_INPUTMAP_H
#define KIRO_FRONTEND_UI_INPUT_INPUTMAP_H

#include "frontend/ui/input/iptseqpoll.h"
#include "frontend/ui/menu.h"

#include "emu/input/ioport.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Declares a menu that lists input groups, an abstract menu that records sequences, and two menus
// that supply its items. A derived populate() fills data and passes it to populate_sorted(); the
// base handles keys, recording and the help box, and hands changes back through update_input().
// The recording state lives in the private members: a set m_pollingitem goes with a live
// m_seq_poll, and both end together.
class device_t;

namespace ui {

class menu_input_groups : public menu
{
public:
	menu_input_groups(vorn_ui_manager &mui, render_container &container);
	~menu_input_groups() override;

protected:
	void populate(float &customtop, float &custombottom) override;
	void handle(const event *ev) override;
};

class menu_input : public menu
{
public:
	~menu_input() override;

	enum item_kind : std::uint8_t { DIGITAL = 0, ANALOG = 1, ANALOG_INC = 2, ANALOG_DEC = 3 };

	struct input_item_data
	{
		// Points to an input_type_entry in the general menu and to an ioport_field in the specific
		// one. Each menu casts it back itself, so the two must not be mixed.
		void *ref = nullptr;
		input_seq_type seqtype = input_seq_type(-1);
		input_seq seq;
		// Borrowed from the entry or field behind ref, not owned; populate_sorted() and
		// help_lines() dereference it without a check.
		const input_seq *defseq = nullptr;
		std::string name;
		// Stays null in the general menu, whose entries belong to no device.
		device_t *owner = nullptr;
		ioport_group group = IPG_INVALID;
		std::uint8_t kind = DIGITAL;
		bool is_optional = false;
	};

	// what the box below the list says now, one text per line
	std::vector<std::string> help_lines();
	bool recording() const noexcept { return m_pollingitem != nullptr; }

protected:
	menu_input(vorn_ui_manager &mui, render_container &container);

	void custom_render(void *selectedref, float top, float bottom, float x1, float y1, float x2, float y2) override;
	void menu_activated() override;
	void handle(const event *ev) override;
	// Stores the item's sequence, then sets the item to what is in effect afterwards.
	virtual void update_input(input_item_data &seqchangeditem) = 0;

	void populate_sorted(float &customtop, float &custombottom);
	static void toggle_none_default(input_seq &selected_seq, input_seq &original_seq, const input_seq &selected_defseq);

	// Must not grow, shrink or be reordered once rows exist: their references and the item
	// pointers below point into it.
	std::vector<input_item_data> data;

private:
	void end_recording();

	input_item_data *m_pollingitem = nullptr;
	std::unique_ptr<input_sequence_poller> m_seq_poll;
	std::string m_assign_prompt, m_appendprompt, m_clearprompt, m_defaultprompt;
	std::string m_errormsg;
	input_item_data *m_erroritem = nullptr;
	// The item that m_record_next refers to; choosing another one ends appending.
	input_item_data *m_lastitem = nullptr;
	bool m_record_next = false;
	// Tick at which handle() first noticed a change in the current recording, 0 before that.
	std::uint64_t m_modified_ticks = 0;
	// The sequence held when recording began, on which an early cancel bases its toggle.
	input_seq m_starting_seq;
};

class menu_input_general : public menu_input
{
public:
	menu_input_general(vorn_ui_manager &mui, render_container &container, int group);
	~menu_input_general() override;

protected:
	void populate(float &customtop, float &custombottom) override;
	void update_input(input_item_data &seqchangeditem) override;

private:
	const int m_group;
};

class menu_input_specific : public menu_input
{
public:
	menu_input_specific(vorn_ui_manager &mui, render_container &container);
	~menu_input_specific() override;

protected:
	void populate(float &customtop, float &custombottom) override;
	void update_input(input_item_data &seqchangeditem) override;
};

} // namespace ui

#endif // KIRO_FRONTEND_UI_INPUT_INPUTMAP_H
