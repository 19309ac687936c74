// What the user is told about a system: how well it is emulated (flags,
// features and status colours), the warnings text, the system information
// text, and the menus that show them and the mounted media.
#ifndef KIRO_FRONTEND_UI_INFO_H
#define KIRO_FRONTEND_UI_INFO_H

#include "frontend/ui/textbox.h"
#include "emu/machine/device.h"
#include "emu/machine/system_list.h"
#include "util/picture/rgb.h"

#include <optional>
#include <string>

class ioport_list;
class machine_config;
class running_machine;
class screen_device;
class ui_options;

namespace ui {

class machine_static_info
{
public:
	using feature_type = emu::detail::device_feature::type;

	machine_static_info(const ui_options &options, const machine_config &config);
	machine_static_info(const ui_options &options, const machine_config &config, const ioport_list &ports);

	std::uint32_t machine_flags() const noexcept { return m_flags; }
	feature_type unemulated_features() const noexcept { return m_unemulated_features; }
	feature_type imperfect_features() const noexcept { return m_imperfect_features; }
	bool has_bioses() const noexcept { return m_has_bioses; }
	bool has_dips() const noexcept { return m_has_dips; }
	bool has_configs() const noexcept { return m_has_configs; }
	bool has_keyboard() const noexcept { return m_has_keyboard; }
	bool has_test_switch() const noexcept { return m_has_test_switch; }
	bool has_analog() const noexcept { return m_has_analog; }

	bool has_warnings() const noexcept;
	bool has_severe_warnings() const noexcept;
	rgb_t status_color() const noexcept;
	rgb_t warnings_color() const;

	static constexpr rgb_t RED = rgb_t(0xefb20000U);
	static constexpr rgb_t ORANGE = rgb_t(0xefcc7a28U);
	static constexpr rgb_t GREEN = rgb_t(0xef0a660aU);

protected:
	machine_static_info(const ui_options &options, const machine_config &config, const ioport_list *ports, const running_machine *machine);

private:
	const ui_options &m_options;
	std::uint32_t m_flags;
	feature_type m_unemulated_features;
	feature_type m_imperfect_features;
	bool m_has_bioses = false;
	bool m_has_dips = false;
	bool m_has_configs = false;
	bool m_has_keyboard = false;
	bool m_has_test_switch = false;
	bool m_has_analog = false;
};

class machine_info : public machine_static_info
{
public:
	explicit machine_info(running_machine &machine);
	machine_info(running_machine &machine, const ui_options &options);

	std::string warnings_string() const;
	std::string game_info_string() const;
	std::string get_screen_desc(screen_device &screen) const;

	// the parts the warnings menu builds its text from
	static void get_general_warnings(std::string &buf, running_machine &machine, std::uint32_t flags, feature_type unemulated, feature_type imperfect);
	static void get_system_warnings(std::string &buf, running_machine &machine, std::uint32_t flags, feature_type unemulated, feature_type imperfect);
	static void get_device_warnings(std::string &buf, feature_type unemulated, feature_type imperfect);
	// the working relatives of a system with severe problems
	static void get_working_clones(std::string &buf, const game_driver &system, std::uint32_t flags);

	running_machine &machine() const noexcept { return m_machine; }

private:
	running_machine &m_machine;
};

// a clock in Hz as "30.2098" and its unit, trailing zeros dropped
std::pair<std::string, const char *> clock_digits(std::uint32_t clock);
// a screen's refresh rate from its frame period in Hz with up to six
// decimals, or "?" when the period is 0 or the rate below 1 Hz or beyond
// what a 32-bit count of millionths holds
std::string refresh_rate_text(attoseconds_t period);
// the system's display title, from the system list once it is built
std::string system_description(const game_driver &driver);

class menu_game_info : public menu_textbox
{
public:
	menu_game_info(vorn_ui_manager &mui, render_container &container);
	~menu_game_info() override;

protected:
	void populate_text(std::optional<text_layout> &layout, float &width, int &lines) override;

private:
	void populate(float &customtop, float &custombottom) override;
	void handle(const event *ev) override;
};

class menu_warn_info : public menu_textbox
{
public:
	menu_warn_info(vorn_ui_manager &mui, render_container &container);
	~menu_warn_info() override;

protected:
	void populate_text(std::optional<text_layout> &layout, float &width, int &lines) override;

private:
	void populate(float &customtop, float &custombottom) override;
	void handle(const event *ev) override;
};

class menu_image_info : public menu
{
public:
	menu_image_info(vorn_ui_manager &mui, render_container &container);
	~menu_image_info() override;

protected:
	void menu_activated() override;

private:
	void populate(float &customtop, float &custombottom) override;
	void handle(const event *ev) override;
};

} // namespace ui

#endif // KIRO_FRONTEND_UI_INFO_H
