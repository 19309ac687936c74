// Choosing a software list, an item of it and a part of the item for an
// image device.
#ifndef KIRO_FRONTEND_UI_MEDIA_SWLIST_H
#define KIRO_FRONTEND_UI_MEDIA_SWLIST_H

#include "frontend/ui/menu.h"

#include <list>
#include <string>

class software_info;
class software_list_device;
class software_part;

namespace ui {

bool is_valid_softlist_part_char(char32_t ch);

class menu_software_parts : public menu
{
public:
	enum class result : int
	{
		INVALID = -1,
		EMPTY = 0x2000,
		FMGR,
		SWLIST,
		ENTRY
	};

	menu_software_parts(vorn_ui_manager &mui, render_container &container, const software_info *info, const char *interface,
			const software_part **part, bool other_opt, result &result);
	~menu_software_parts() override;

protected:
	void populate(float &customtop, float &custombottom) override;
	void handle(const event *ev) override;

private:
	struct software_part_menu_entry
	{
		result type;
		const software_part *part;
	};

	std::list<software_part_menu_entry> m_entries;
	const software_info *m_info;
	const char *m_interface;
	const software_part **m_selected_part;
	bool m_other_opt;
	result &m_result;
};

class menu_software_list : public menu
{
public:
	struct entry_info
	{
		std::string short_name;
		std::string long_name;
	};

	menu_software_list(vorn_ui_manager &mui, render_container &container, software_list_device *swlist, const char *interface, std::string &result);
	~menu_software_list() override;

	const std::string &search_text() const noexcept { return m_search; }
	bool ordered_by_shortname() const noexcept { return m_ordered_by_shortname; }

protected:
	bool custom_ui_cancel() override { return !m_search.empty(); }
	void populate(float &customtop, float &custombottom) override;
	void handle(const event *ev) override;

private:
	void append_software_entry(const software_info &swinfo);
	void type_search_char(char32_t ch);

	software_list_device *m_swlist;
	const char *m_interface;
	std::string &m_result;
	std::list<entry_info> m_entrylist;
	std::string m_search;
	bool m_ordered_by_shortname = false;
};

class menu_software : public menu
{
public:
	menu_software(vorn_ui_manager &mui, render_container &container, const char *interface, software_list_device **result);
	~menu_software() override;

protected:
	void populate(float &customtop, float &custombottom) override;
	void handle(const event *ev) override;

private:
	const char *m_interface;
	software_list_device **m_result;
};

} // namespace ui

#endif // KIRO_FRONTEND_UI_MEDIA_SWLIST_H
