// The save and load state menus: a slot is one ".sta" file of the system's
// state folder, chosen from the list, by a letter or digit key or by a
// joystick button. The machine stays paused while they are shown.
#ifndef KIRO_FRONTEND_UI_INGAME_STATE_H
#define KIRO_FRONTEND_UI_INGAME_STATE_H

#include "frontend/ui/input/iptseqpoll.h"
#include "frontend/ui/menu.h"

#include "emu/machine/machine.h"

#include <chrono>
#include <string>
#include <string_view>
#include <unordered_map>

namespace ui {

// Pauses the machine while the menu is the active one, and resumes it
// afterwards only when it paused it and nothing else resumed it meanwhile.
template <typename Base>
class autopause_menu : public Base
{
protected:
	using Base::Base;

	void menu_activated() override
	{
		running_machine &m = this->machine();
		m_was_paused = m.paused();
		if (m_was_paused)
			m_unpaused = false;
		else if (!m_unpaused)
			m.pause();
		Base::menu_activated();
	}

	void menu_deactivated() override
	{
		running_machine &m = this->machine();
		m_unpaused = !m.paused();
		if (!m_was_paused && m.paused())
			m.resume();
		Base::menu_deactivated();
	}

private:
	bool m_was_paused = false;
	bool m_unpaused = false;
};

class menu_load_save_state_base : public autopause_menu<menu>
{
public:
	~menu_load_save_state_base() override;

	// the slot last chosen in either menu, pre-selected the next time
	static const std::string &last_file_selected() noexcept { return s_last_file_selected; }
	static void forget_last_file_selected() { s_last_file_selected.clear(); }
	// the deletion question, empty when none is asked
	const std::string &confirm_prompt() const noexcept { return m_confirm_prompt; }

protected:
	menu_load_save_state_base(vorn_ui_manager &mui, render_container &container, std::string_view header, std::string_view footer,
			bool must_exist, bool one_shot);

	void custom_render(void *selectedref, float top, float bottom, float x1, float y1, float x2, float y2) override;
	void handle_keys(std::uint32_t flags, int &iptkey) override;
	void populate(float &customtop, float &custombottom) override;
	void handle(const event *ev) override;

	// saves or loads the slot, by its name or its own file
	virtual void process_file(std::string &&name) = 0;

private:
	struct file_entry
	{
		std::string file_name;      // the slot name
		std::string visible_name;
		std::string entry_name;     // the name in the folder
		std::chrono::system_clock::time_point last_modified;
	};

	static void *itemref_from_file_entry(const file_entry &entry) { return const_cast<file_entry *>(&entry); }
	static const file_entry &file_entry_from_itemref(void *itemref) { return *static_cast<const file_entry *>(itemref); }

	std::string state_directory() const;
	const std::string &get_visible_name(const std::string &file_name) const;
	bool is_present(const std::string &name) const { return m_file_entries.find(name) != m_file_entries.end(); }
	void try_select_slot(std::string &&name);
	void slot_selected(std::string &&name);
	std::string poll_inputs();
	std::string slot_target(const std::string &name) const;
	void remove_pending();
	void end_confirmation();

	static std::string s_last_file_selected;

	switch_code_poller m_switch_poller;
	std::string_view m_header;
	std::string_view m_footer;
	std::unordered_map<std::string, std::string> m_keys;
	std::unordered_map<std::string, file_entry> m_file_entries;
	std::string m_delete_prompt;
	std::string m_confirm_prompt;
	const file_entry *m_confirm_delete = nullptr;
	bool m_must_exist;
	bool m_keys_released = false;
};

class menu_load_state : public menu_load_save_state_base
{
public:
	menu_load_state(vorn_ui_manager &mui, render_container &container, bool one_shot);

protected:
	void process_file(std::string &&name) override;
};

class menu_save_state : public menu_load_save_state_base
{
public:
	menu_save_state(vorn_ui_manager &mui, render_container &container, bool one_shot);

protected:
	void process_file(std::string &&name) override;
};

} // namespace ui

#endif // KIRO_FRONTEND_UI_INGAME_STATE_H
