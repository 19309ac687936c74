// The about box: the program's name, version and revision above a scrolling
// text of its notice, its licence and the notices of the libraries it uses.
#ifndef KIRO_FRONTEND_UI_INGAME_ABOUT_H
#define KIRO_FRONTEND_UI_INGAME_ABOUT_H

#include "frontend/ui/textbox.h"

#include <string>
#include <vector>

namespace ui {

// the notice lines, at most 76 characters each, ending with a null entry
extern const char *const copying_text[];

class menu_about : public menu_textbox
{
public:
	menu_about(vorn_ui_manager &mui, render_container &container);
	~menu_about() override;

	const std::vector<std::string> &header() const noexcept { return m_header; }

	// "I" when int, "L" when long has the width of a pointer, then "P" and
	// that width in bits: "LP64" on 64-bit Linux, "ILP32" on 32-bit builds
	static std::string data_model();

protected:
	void custom_render(void *selectedref, float top, float bottom, float x1, float y1, float x2, float y2) override;
	void populate(float &customtop, float &custombottom) override;
	void handle(const event *ev) override;
	void populate_text(std::optional<text_layout> &layout, float &width, int &lines) override;

private:
	const std::vector<std::string> m_header;
};

} // namespace ui

#endif // KIRO_FRONTEND_UI_INGAME_ABOUT_H
