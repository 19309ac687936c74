// The render targets and, for one of them, its view, toggles, rotation,
// zoom, scaling and aspect.
#ifndef KIRO_FRONTEND_UI_INGAME_VIDEOOPT_H
#define KIRO_FRONTEND_UI_INGAME_VIDEOOPT_H

#include "frontend/ui/menu.h"

#include <string>

class render_target;

namespace ui {

class menu_video_targets : public menu
{
public:
	menu_video_targets(vorn_ui_manager &mui, render_container &container);
	~menu_video_targets() override;

protected:
	void populate(float &customtop, float &custombottom) override;
	void handle(const event *ev) override;
};

class menu_video_options : public menu
{
public:
	menu_video_options(vorn_ui_manager &mui, render_container &container, render_target &target, bool snapshot);
	menu_video_options(vorn_ui_manager &mui, render_container &container, std::string &&title, render_target &target, bool snapshot);
	~menu_video_options() override;

	// a quarter turn onto an orientation: 5 clockwise, 6 counter-clockwise
	static int orientation_add(int step, int orientation) noexcept;

protected:
	void populate(float &customtop, float &custombottom) override;
	void handle(const event *ev) override;

private:
	bool locked() const;
	void refuse() const;

	render_target &m_target;
	std::string const m_title;
	bool const m_show_title;
	bool const m_snapshot;
};

} // namespace ui

#endif // KIRO_FRONTEND_UI_INGAME_VIDEOOPT_H
