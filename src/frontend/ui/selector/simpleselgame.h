// The compact type-ahead chooser of the system to run ("-ui simple"): at most
// fifteen of the systems whose media are on the ROM folders, the best
// matches of the typed text or a random choice.
#ifndef KIRO_FRONTEND_UI_SELECTOR_SIMPLESELGAME_H
#define KIRO_FRONTEND_UI_SELECTOR_SIMPLESELGAME_H

#include "frontend/ui/menu.h"

#include "emu/machine/system_list.h"
#include "frontend/audit.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class simple_menu_select_game : public menu
{
public:
	static constexpr std::size_t MATCH_SLOTS = 15;

	simple_menu_select_game(vorn_ui_manager &mui, render_container &container, const char *gamename);
	~simple_menu_select_game() override;

	// empties the menu stack and makes this chooser its special main menu
	static void force_game_select(vorn_ui_manager &mui, render_container &container);

	const std::string &search_text() const noexcept { return m_search_text; }
	bool no_systems() const noexcept { return m_no_systems; }
	bool audit_error() const noexcept { return m_audit_error; }
	// the available systems in sorted order, ended by a null entry
	const std::vector<const game_driver *> &available() const noexcept { return m_available; }

protected:
	// what the lower box tells of a system
	struct system_status
	{
		std::uint32_t flags = machine_flags::NOT_WORKING;
		emu::detail::device_feature::type unemulated = emu::detail::device_feature::type(0);
		emu::detail::device_feature::type imperfect = emu::detail::device_feature::type(0);
		rgb_t colour;
	};

	// the system's media audit and status, replaceable by tests
	virtual media_auditor::summary audit_system(media_auditor &auditor);
	virtual system_status build_status(const game_driver &driver);

	void custom_render(void *selectedref, float top, float bottom, float x, float y, float x2, float y2) override;
	bool custom_ui_cancel() override { return !m_search_text.empty(); }

private:
	void populate(float &customtop, float &custombottom) override;
	void handle(const event *ev) override;

	void build_driver_list();
	void inkey_select(const event &ev);
	void inkey_cancel();
	void inkey_special(const event &ev);

	bool m_no_systems = false;
	bool m_audit_error = false;
	bool m_reshuffle = false;
	std::string m_search_text;
	int m_match_slots[MATCH_SLOTS];
	std::vector<const game_driver *> m_available;
	std::unique_ptr<driver_enumerator> m_enumerator;
	const game_driver *m_info_system = nullptr;
	system_status m_info;
};

} // namespace ui

#endif // KIRO_FRONTEND_UI_SELECTOR_SIMPLESELGAME_H
