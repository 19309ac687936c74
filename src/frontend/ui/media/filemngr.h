// The file manager: every image device the user may load, under the device
// that owns it, with what it holds; and its forced form at start-up when
// media the system cannot run without are missing.
#ifndef KIRO_FRONTEND_UI_MEDIA_FILEMNGR_H
#define KIRO_FRONTEND_UI_MEDIA_FILEMNGR_H

#include "frontend/ui/menu.h"

#include <string>
#include <string_view>

class device_image_interface;

namespace ui {

class menu_file_manager : public menu
{
public:
	menu_file_manager(vorn_ui_manager &mui, render_container &container, const char *warnings);
	menu_file_manager(vorn_ui_manager &mui, render_container &container, std::string_view warnings);
	~menu_file_manager() override;

	const std::string &warnings() const noexcept { return m_warnings; }
	device_image_interface *selected_device() const noexcept { return m_selected_device; }

	// the only menu, until media are loaded or the program is left
	static void force_file_manager(vorn_ui_manager &mui, render_container &container, const char *warnings);
	static void force_file_manager(vorn_ui_manager &mui, render_container &container, std::string_view warnings);

	static void fill_image_line(device_image_interface *img, std::string &instance, std::string &filename);

protected:
	void custom_render(void *selectedref, float top, float bottom, float x, float y, float x2, float y2) override;
	void populate(float &customtop, float &custombottom) override;
	void handle(const event *ev) override;

private:
	device_image_interface *m_selected_device = nullptr;
	std::string m_warnings;
};

} // namespace ui

#endif // KIRO_FRONTEND_UI_MEDIA_FILEMNGR_H
