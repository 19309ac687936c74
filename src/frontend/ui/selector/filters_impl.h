// Shared by the sources of the filter families: the default behaviour every
// filter starts from, and the makers of the families that carry a value.
// Only the filter sources include it.
#ifndef KIRO_FRONTEND_UI_SELECTOR_FILTERS_IMPL_H
#define KIRO_FRONTEND_UI_SELECTOR_FILTERS_IMPL_H

#include "frontend/ui/selector/filters.h"

#include "emu/media/fileio.h"
#include "emu/render/font.h"
#include "util/text/strformat.h"

#include <cstdint>
#include <string>

class inifile_manager;

namespace ui {

template <class F, typename F::type Type>
class simple_filter_impl_base : public F
{
public:
	const char *config_name() const override { return F::config_name(Type); }
	const char *display_name() const override { return F::display_name(Type); }
	const char *filter_text() const override { return nullptr; }

	void show_ui(vorn_ui_manager &mui, render_container &container, typename F::handler_function &&handler) override
	{
		(void)mui;
		(void)container;
		handler(static_cast<F &>(*this));
	}

	bool wants_adjuster() const override { return false; }
	const char *adjust_text() const override { return this->filter_text(); }
	std::uint32_t arrow_flags() const override { return 0; }
	bool adjust_left() override { return false; }
	bool adjust_right() override { return false; }

	void save_ini(emu_file &file, unsigned indent) const override
	{
		file.puts(util::string_format("%2$*1$s%3$s = 1\n", 2 * indent, "", this->config_name()));
	}

	typename F::type get_type() const override { return Type; }

	std::string adorned_display_name(typename F::type n) const override
	{
		std::string result;
		if (Type == n)
			result = convert_command_glyph("_> ");
		result += F::display_name(n);
		return result;
	}

protected:
	// the line of a filter with a value: the value, or nothing after " = "
	void save_value_line(emu_file &file, unsigned indent) const
	{
		const char *const text = this->filter_text();
		file.puts(util::string_format("%2$*1$s%3$s = %4$s\n", 2 * indent, "", this->config_name(), text ? text : ""));
	}
};

// The heading the set-up menus of the category and custom filters draw in
// the space they reserve above the menu, and the height of that space.
void draw_filter_menu_heading(vorn_ui_manager &mui, render_container &container, const char *heading, float top, float x1, float y1, float x2);
float filter_menu_heading_space(vorn_ui_manager &mui);

// choice filters (filters_choice.cpp): null for a type of another family
machine_filter::ptr make_choice_machine_filter(machine_filter::type type, const machine_filter_data &data, const char *value);
software_filter::ptr make_choice_software_filter(software_filter::type type, const software_filter_data &data, const char *value);

// the category filter (filters_category.cpp)
machine_filter::ptr make_category_machine_filter(const char *value);
// the index it reads: the test's, or the machine manager's; null when none
const inifile_manager *category_index();

// custom filters (filters_custom.cpp): their filters follow on the file's
// next lines, one level deeper
machine_filter::ptr make_custom_machine_filter(const machine_filter_data &data, const char *value, emu_file *file, unsigned indent);
software_filter::ptr make_custom_software_filter(const software_filter_data &data, const char *value, emu_file *file, unsigned indent);

} // namespace ui

#endif // KIRO_FRONTEND_UI_SELECTOR_FILTERS_IMPL_H
