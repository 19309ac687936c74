// The folder settings: the list of folder kinds, the folders set for one
// kind, a small folder browser that adds or changes a folder, and the
// removal of one folder from a list. Values are set in memory at
// command-line priority; "ui.ini" is written when the list closes.
#ifndef KIRO_FRONTEND_UI_SETTINGS_DIRMENU_H
#define KIRO_FRONTEND_UI_SETTINGS_DIRMENU_H

#include "frontend/ui/menu.h"

#include <array>
#include <string>
#include <vector>

namespace ui {

// how a folder option is edited
enum : int
{
	FOLDER_ADD = 1,     // a ';'-separated list of folders
	FOLDER_CHANGE = 2   // a single folder
};

struct folder_entry
{
	const char *label;
	const char *option;
	int action;
};

extern const std::array<folder_entry, 31> s_folders;

class menu_directory : public menu
{
public:
	menu_directory(vorn_ui_manager &mui, render_container &container);
	~menu_directory() override;

protected:
	void populate(float &customtop, float &custombottom) override;
	void handle(const event *ev) override;
	void custom_render(void *selectedref, float top, float bottom, float x, float y, float x2, float y2) override;
};

class menu_display_actual : public menu
{
public:
	menu_display_actual(vorn_ui_manager &mui, render_container &container, int row);
	~menu_display_actual() override;

	const std::vector<std::string> &folders() const noexcept { return m_folder_list; }

protected:
	void populate(float &customtop, float &custombottom) override;
	void handle(const event *ev) override;
	void custom_render(void *selectedref, float top, float bottom, float x, float y, float x2, float y2) override;

private:
	int m_row;
	std::string m_heading;
	std::string m_path_value;
	std::vector<std::string> m_folder_list;
};

class menu_add_change_folder : public menu
{
public:
	menu_add_change_folder(vorn_ui_manager &mui, render_container &container, int row);
	~menu_add_change_folder() override;

	const std::string &current_path() const noexcept { return m_current_path; }
	const std::string &search_text() const noexcept { return m_search_text; }

protected:
	void populate(float &customtop, float &custombottom) override;
	void handle(const event *ev) override;
	void custom_render(void *selectedref, float top, float bottom, float x, float y, float x2, float y2) override;
	bool custom_ui_cancel() override { return !m_search_text.empty(); }

private:
	void enter(const menu_item &item);
	void type(char32_t unichar);
	void set_and_close();

	int m_row;
	std::string m_current_path;
	std::string m_search_text;
	bool m_change;
	std::vector<std::string> m_folder_list;
};

class menu_remove_folder : public menu
{
public:
	menu_remove_folder(vorn_ui_manager &mui, render_container &container, int row);
	~menu_remove_folder() override;

protected:
	void populate(float &customtop, float &custombottom) override;
	void handle(const event *ev) override;
	void custom_render(void *selectedref, float top, float bottom, float x, float y, float x2, float y2) override;

private:
	std::string m_path_value;
	int m_row;
	std::vector<std::string> m_folder_list;
};

} // namespace ui

#endif // KIRO_FRONTEND_UI_SETTINGS_DIRMENU_H
