// Browsing folders and archives for an image file, with the special choices
// of an empty slot, a new image and the software lists; and the question of
// how an image may be written.
#ifndef KIRO_FRONTEND_UI_MEDIA_FILESEL_H
#define KIRO_FRONTEND_UI_MEDIA_FILESEL_H

#include "frontend/ui/menu.h"
#include "host/services/osd_file.h"

#include <string>
#include <vector>

class device_image_interface;

namespace ui {

class menu_file_selector : public menu
{
public:
	enum class result : int
	{
		INVALID = -1,
		EMPTY = 0x1000,
		SOFTLIST,
		CREATE,
		FILE
	};

	enum class file_selector_entry_type : std::uint32_t
	{
		EMPTY = 0,
		CREATE,
		SOFTWARE_LIST,
		DRIVE,
		DIRECTORY,
		FILE
	};

	struct file_selector_entry
	{
		file_selector_entry_type type = file_selector_entry_type::EMPTY;
		std::string basename;
		std::string fullpath;
	};

	menu_file_selector(vorn_ui_manager &mui, render_container &container, device_image_interface *image,
			std::string &current_directory, std::string &current_file,
			bool has_empty, bool has_softlist, bool has_create, result &result);
	~menu_file_selector() override;

	const std::vector<file_selector_entry> &entries() const noexcept { return m_entrylist; }
	const std::string &filename_buffer() const noexcept { return m_filename; }
	const std::string &hover_directory() const noexcept { return m_hover_directory; }

protected:
	void custom_render(void *selectedref, float top, float bottom, float x, float y, float x2, float y2) override;
	bool custom_ui_cancel() override { return !m_filename.empty(); }
	bool custom_mouse_down() override;
	void populate(float &customtop, float &custombottom) override;
	void handle(const event *ev) override;

private:
	file_selector_entry &append_entry(file_selector_entry_type type, const std::string &basename, const std::string &fullpath);
	file_selector_entry *append_dirent_entry(const osd::directory::entry *dirent);
	void append_entry_menu_item(const file_selector_entry *entry);
	void select_item(const file_selector_entry &entry);
	void type_search_char(char32_t ch);

	device_image_interface *const m_image;
	std::string &m_current_directory;
	std::string &m_current_file;
	const bool m_has_empty;
	const bool m_has_softlist;
	const bool m_has_create;
	result &m_result;
	std::vector<file_selector_entry> m_entrylist;
	std::string m_hover_directory;
	std::string m_filename;
};

class menu_select_rw : public menu
{
public:
	enum class result : int
	{
		INVALID = -1,
		READONLY = 0x3000,
		READWRITE,
		WRITE_OTHER,
		WRITE_DIFF
	};

	menu_select_rw(vorn_ui_manager &mui, render_container &container, bool can_write, result &result);
	~menu_select_rw() override;

	static void *itemref_from_result(result r) { return reinterpret_cast<void *>(std::uintptr_t(unsigned(int(r)))); }
	static result result_from_itemref(void *ref) { return result(int(reinterpret_cast<std::uintptr_t>(ref))); }

protected:
	void populate(float &customtop, float &custombottom) override;
	void handle(const event *ev) override;

private:
	const bool m_can_write;
	result &m_result;
};

} // namespace ui

#endif // KIRO_FRONTEND_UI_MEDIA_FILESEL_H
