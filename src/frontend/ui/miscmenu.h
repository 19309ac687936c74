// Pages the selectors open: the configuration of one system and the export
// of a list of systems. Their contents come with the main menu's pages;
// until then each holds only the way back.
#ifndef KIRO_FRONTEND_UI_MISCMENU_H
#define KIRO_FRONTEND_UI_MISCMENU_H

#include "frontend/ui/menu.h"

#include <functional>
#include <utility>
#include <vector>

struct game_driver;
struct ui_system_info;

namespace ui {

class menu_machine_configure : public menu
{
public:
	// the handler gets (favourite, changed) when the page closes
	using handler_function = std::function<void (bool, bool)>;

	menu_machine_configure(vorn_ui_manager &mui, render_container &container, const ui_system_info &info, handler_function &&handler = nullptr) :
		menu(mui, container), m_info(info), m_handler(std::move(handler))
	{
	}

	const ui_system_info &system() const noexcept { return m_info; }
	bool has_handler() const noexcept { return bool(m_handler); }

protected:
	void populate(float &customtop, float &custombottom) override { (void)customtop; (void)custombottom; }
	void handle(const event *ev) override { (void)ev; }

private:
	const ui_system_info &m_info;
	handler_function m_handler;
};

class menu_export : public menu
{
public:
	menu_export(vorn_ui_manager &mui, render_container &container, std::vector<const game_driver *> &&drivers) :
		menu(mui, container), m_drivers(std::move(drivers))
	{
	}

	const std::vector<const game_driver *> &drivers() const noexcept { return m_drivers; }

protected:
	void populate(float &customtop, float &custombottom) override { (void)customtop; (void)custombottom; }
	void handle(const event *ev) override { (void)ev; }

private:
	std::vector<const game_driver *> m_drivers;
};

class menu_plugins_configure : public menu
{
public:
	menu_plugins_configure(vorn_ui_manager &mui, render_container &container) : menu(mui, container) { }

protected:
	void populate(float &customtop, float &custombottom) override { (void)customtop; (void)custombottom; }
	void handle(const event *ev) override { (void)ev; }
};

} // namespace ui

#endif // KIRO_FRONTEND_UI_MISCMENU_H
