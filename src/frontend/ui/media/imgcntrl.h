// Mounting, creating or emptying one image device: a run of sub-menus (file
// selector, new image name, software lists) driven from the results each
// leaves behind when it pops.
#ifndef KIRO_FRONTEND_UI_MEDIA_IMGCNTRL_H
#define KIRO_FRONTEND_UI_MEDIA_IMGCNTRL_H

#include "frontend/ui/media/filesel.h"
#include "frontend/ui/media/swlist.h"
#include "frontend/ui/menu.h"
#include "frontend/audit.h"

#include <string>

class device_image_interface;
class software_info;
class software_list_device;
class software_part;

namespace ui {

class menu_control_device_image : public menu
{
public:
	enum
	{
		START_FILE = 0,
		START_OTHER_PART,
		START_SOFTLIST,
		SELECT_PARTLIST,
		SELECT_ONE_PART,
		SELECT_OTHER_PART,
		SELECT_FILE,
		CREATE_FILE,
		CREATE_CONFIRM,
		CHECK_CREATE,
		DO_CREATE,
		SELECT_SOFTLIST
	};

	menu_control_device_image(vorn_ui_manager &mui, render_container &container, device_image_interface &image);
	~menu_control_device_image() override;

	int state() const noexcept { return m_state; }
	const std::string &current_directory() const noexcept { return m_current_directory; }
	const std::string &current_file() const noexcept { return m_current_file; }

protected:
	void menu_activated() override;
	void populate(float &customtop, float &custombottom) override;
	void handle(const event *ev) override;
	virtual void hook_load(const std::string &filename);

	// the audit of the chosen item's files, a seam for the tests
	virtual media_auditor::summary audit_software(software_list_device &swlist, const software_info &swinfo);

	device_image_interface &image() const noexcept { return m_image; }

private:
	void load_software_part();
	void test_create(bool &can_create, bool &need_confirm);

	union
	{
		menu_file_selector::result filesel;
		menu_software_parts::result swparts;
	} m_submenu_result;
	int m_state;
	device_image_interface &m_image;
	std::string m_current_directory;
	std::string m_current_file;
	bool m_create_ok = false;
	bool m_create_confirmed = false;
	const software_info *m_swi = nullptr;
	const software_part *m_swp = nullptr;
	software_list_device *m_sld = nullptr;
	std::string m_software_info_name;
};

} // namespace ui

#endif // KIRO_FRONTEND_UI_MEDIA_IMGCNTRL_H
