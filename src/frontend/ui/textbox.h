// Menus that show a long read-only text: scrolled by line, page and wheel,
// with arrows where more text lies, and the back item as a button below.
#ifndef KIRO_FRONTEND_UI_TEXTBOX_H
#define KIRO_FRONTEND_UI_TEXTBOX_H

#include "frontend/ui/menu.h"
#include "frontend/ui/text.h"

#include <optional>

namespace ui {

class menu_textbox : public menu
{
public:
	~menu_textbox() override;

	int text_top_line() const noexcept { return m_top_line; }
	int window_lines() const noexcept { return m_window_lines; }
	int text_lines() const noexcept { return m_layout ? int(m_layout->lines()) : 0; }

protected:
	menu_textbox(vorn_ui_manager &mui, render_container &container);

	void reset_layout();
	void handle_key(int key);

	// builds the layout when there is none or its width is not the one asked
	// for; reports the line count and the layout's actual width
	virtual void populate_text(std::optional<text_layout> &layout, float &width, int &lines) = 0;

	bool custom_mouse_scroll(int lines) override;
	void draw(std::uint32_t flags) override;

private:
	std::optional<text_layout> m_layout;
	float m_layout_width = -1.0f;
	float m_desired_width = -1.0f;
	int m_desired_lines = -1;
	int m_window_lines = 0;
	int m_top_line = 0;
};

} // namespace ui

#endif // KIRO_FRONTEND_UI_TEXTBOX_H
