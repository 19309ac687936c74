// A menu that picks one string from a list; typing narrows the list to the
// choices nearest to the typed text, without regard to case and accents.
#ifndef KIRO_FRONTEND_UI_SELECTOR_SELECTOR_H
#define KIRO_FRONTEND_UI_SELECTOR_SELECTOR_H

#include "frontend/ui/menu.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace ui {

class menu_selector : public menu
{
public:
	static constexpr std::size_t MAX_MATCHES = 200;

	menu_selector(vorn_ui_manager &mui, render_container &container, std::vector<std::string> &&choices, int initial,
			std::function<void (int)> &&handler);
	~menu_selector() override;

	// ranks the choices against a search text: the best first, at most
	// MAX_MATCHES, ended by a null pointer
	void find_matches(const char *search);
	const std::string *const *matches() const noexcept { return m_searchlist.data(); }
	const std::string &search() const noexcept { return m_search; }
	const std::vector<std::string> &choices() const noexcept { return m_choices; }
	// the texts above and below the list
	std::string header_text() const;
	std::string footer_text() const;

protected:
	void custom_render(void *selectedref, float top, float bottom, float x, float y, float x2, float y2) override;
	bool custom_ui_cancel() override { return !m_search.empty(); }

private:
	void populate(float &customtop, float &custombottom) override;
	void handle(const event *ev) override;

	std::string m_search;
	std::vector<std::string> m_choices;
	std::function<void (int)> m_handler;
	std::vector<std::u32string> m_ucs;
	int m_initial;
	std::array<const std::string *, MAX_MATCHES + 1> m_searchlist;
};

} // namespace ui

#endif // KIRO_FRONTEND_UI_SELECTOR_SELECTOR_H
