// The full-screen information view of a system or a software item: a
// header with its name, one tab per information source, the text of the
// current source and its revision below; and the "#j" text formatter the
// selectors' information panels share.
#ifndef KIRO_FRONTEND_UI_INGAME_DATMENU_H
#define KIRO_FRONTEND_UI_INGAME_DATMENU_H

#include "frontend/ui/textbox.h"

#include <string>
#include <string_view>
#include <vector>

struct ui_software_info;
struct ui_system_info;

namespace ui {

class menu_dats_view : public menu_textbox
{
public:
	// the hover code of the first tab; tab i is this plus i
	static constexpr int HOVER_TAB = -960;

	struct list_items
	{
		std::string label;
		int option = 0;
		std::string revision;
	};

	// a null system means the running one
	menu_dats_view(vorn_ui_manager &mui, render_container &container, const ui_system_info *system);
	menu_dats_view(vorn_ui_manager &mui, render_container &container, const ui_software_info &software);
	~menu_dats_view() override;

	// adds data with its "#j" directive honoured: "#jr", "#jc", "#j2" (label
	// TAB value per line), any other letter left justified
	static void add_info_text(text_layout &layout, std::string_view data, rgb_t color, float size = 1.0f);

	const ui_system_info *system() const noexcept { return m_system; }
	const ui_software_info *software() const noexcept { return m_swinfo; }
	const std::vector<list_items> &tabs() const noexcept { return m_items_list; }
	int current_tab() const noexcept { return m_actual; }

protected:
	void custom_render(void *selectedref, float top, float bottom, float x1, float y1, float x2, float y2) override;
	bool custom_mouse_down() override;
	void populate(float &customtop, float &custombottom) override;
	void handle(const event *ev) override;
	void populate_text(std::optional<text_layout> &layout, float &width, int &lines) override;

private:
	void select_tab(int tab);

	int m_actual = 0;
	const ui_system_info *m_system = nullptr;
	const ui_software_info *m_swinfo = nullptr;
	bool m_issoft = false;
	std::vector<list_items> m_items_list;
};

} // namespace ui

#endif // KIRO_FRONTEND_UI_INGAME_DATMENU_H
