// The sound options page of the selector settings: output on or off, the
// compressor, the sample rate and external samples.
#ifndef KIRO_FRONTEND_UI_SETTINGS_SNDMENU_H
#define KIRO_FRONTEND_UI_SETTINGS_SNDMENU_H

#include "frontend/ui/menu.h"

#include <cstdint>

namespace ui {

class menu_sound_options : public menu
{
public:
	static constexpr int m_sound_rate[4] = { 11025, 22050, 44100, 48000 };

	menu_sound_options(vorn_ui_manager &mui, render_container &container);
	~menu_sound_options() override;

protected:
	void custom_render(void *selectedref, float top, float bottom, float x, float y, float x2, float y2) override;
	void menu_dismissed() override;

private:
	void populate(float &customtop, float &custombottom) override;
	void handle(const event *ev) override;

	std::uint16_t m_rate_index = 0;
	int m_rate = 0;
	bool m_samples = false;
	bool m_sound = false;
	bool m_compressor = false;
};

} // namespace ui

#endif // KIRO_FRONTEND_UI_SETTINGS_SNDMENU_H
