// The user-interface customisation menu (language, system names file, side
// panels), the font settings, and the sixteen UI colours with their editor
// and palette.
#ifndef KIRO_FRONTEND_UI_SETTINGS_CUSTUI_H
#define KIRO_FRONTEND_UI_SETTINGS_CUSTUI_H

#include "frontend/ui/menu.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace ui {

class menu_custom_ui : public menu
{
public:
	menu_custom_ui(vorn_ui_manager &mui, render_container &container, std::function<void ()> &&handler);
	~menu_custom_ui() override;

	const std::vector<std::string> &languages() const noexcept { return m_languages; }
	const std::vector<std::string> &system_names() const noexcept { return m_system_names; }
	std::uint32_t language_index() const noexcept { return m_language_index; }
	std::uint32_t system_names_index() const noexcept { return m_system_names_index; }

protected:
	void custom_render(void *selectedref, float top, float bottom, float x, float y, float x2, float y2) override;
	void menu_dismissed() override;

private:
	void populate(float &customtop, float &custombottom) override;
	void handle(const event *ev) override;

	void find_languages();
	void find_sysnames();

	std::function<void ()> m_handler;
	std::vector<std::string> m_languages;
	std::vector<std::string> m_system_names;
	std::uint32_t m_language_index = 0;
	std::uint32_t m_system_names_index = 0;
};

class menu_font_ui : public menu
{
public:
	menu_font_ui(vorn_ui_manager &mui, render_container &container, std::function<void (bool)> &&handler);
	~menu_font_ui() override;

	float info_size() const noexcept { return m_info_size; }
	int font_rows() const noexcept { return m_font_rows; }

protected:
	void custom_render(void *selectedref, float top, float bottom, float x, float y, float x2, float y2) override;
	void menu_dismissed() override;

private:
	void populate(float &customtop, float &custombottom) override;
	void handle(const event *ev) override;

	void list();

	std::function<void (bool)> m_handler;
	std::vector<std::pair<std::string, std::string>> m_fonts;
	int m_font_rows_min = 0;
	int m_font_rows_max = 0;
	int m_font_rows = 0;
	float m_info_size_min = 0.0f;
	float m_info_size_max = 0.0f;
	float m_info_size = 0.0f;
	bool m_changed = false;
	std::uint16_t m_font_index = 0;
};

class menu_colors_ui : public menu
{
public:
	// item references 1 to 16 name the colours, 17 restores the defaults
	static constexpr int COLOR_COUNT = 16;
	static constexpr std::uintptr_t RESTORE_DEFAULTS = 17;

	menu_colors_ui(vorn_ui_manager &mui, render_container &container);
	~menu_colors_ui() override;

	rgb_t color(int ref) const noexcept { return m_colors[ref].color; }
	const char *option_name(int ref) const noexcept { return m_colors[ref].option; }

protected:
	void custom_render(void *selectedref, float top, float bottom, float x, float y, float x2, float y2) override;
	void menu_dismissed() override;

private:
	struct entry
	{
		rgb_t color;
		const char *option = nullptr;
	};

	void populate(float &customtop, float &custombottom) override;
	void handle(const event *ev) override;

	void restore_colors();

	entry m_colors[COLOR_COUNT + 1];
};

class menu_rgb_ui : public menu
{
public:
	menu_rgb_ui(vorn_ui_manager &mui, render_container &container, rgb_t *color, std::string &&title);
	~menu_rgb_ui() override;

	bool typing() const noexcept { return m_typing; }

protected:
	void custom_render(void *selectedref, float top, float bottom, float x, float y, float x2, float y2) override;

private:
	void populate(float &customtop, float &custombottom) override;
	void handle(const event *ev) override;

	void inkey_special(const event &ev);

	rgb_t *m_color;
	std::string m_typed_text;
	bool m_typing = false;
	std::int32_t m_typing_ref = 0;
	std::string m_title;
};

class menu_palette_sel : public menu
{
public:
	static const std::pair<const char *, const char *> s_palette[10];

	menu_palette_sel(vorn_ui_manager &mui, render_container &container, rgb_t &color);
	~menu_palette_sel() override;

private:
	void populate(float &customtop, float &custombottom) override;
	void handle(const event *ev) override;

	rgb_t &m_target;
};

} // namespace ui

#endif // KIRO_FRONTEND_UI_SETTINGS_CUSTUI_H
