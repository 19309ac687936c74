// Monitors for the host windows. The host has none, so the host build's
// module makes one virtual monitor, "screen0", as large as the host frame
// buffer and with the aspect reported to the host.
#ifndef KIRO_HOST_PLUGIN_MONITOR_RETRO_H
#define KIRO_HOST_PLUGIN_MONITOR_RETRO_H

#include "host/services/modules.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class osd_window;
class monitor_module;

struct osd_rect
{
	int x = 0;
	int y = 0;
	int width = 0;
	int height = 0;
};

class osd_monitor_info
{
public:
	osd_monitor_info(monitor_module &module, std::uint64_t handle, const char *name, float aspect);
	virtual ~osd_monitor_info() = default;

	virtual void refresh() = 0;

	const osd_rect &position_size() const noexcept { return m_pos_size; }
	const osd_rect &usuable_position_size() const noexcept { return m_usuable_pos_size; }
	bool is_primary() const noexcept { return m_is_primary; }
	const std::string &name() const noexcept { return m_name; }
	// the name, or "UNKNOWN" when it is empty
	const std::string &devicename() const;
	monitor_module &module() const noexcept { return m_module; }
	std::uint64_t oshandle() const noexcept { return m_handle; }
	float aspect() const noexcept { return m_aspect; }
	void set_aspect(float aspect) noexcept { m_aspect = aspect; }

protected:
	osd_rect m_pos_size;
	osd_rect m_usuable_pos_size;
	bool m_is_primary = false;
	std::string m_name;

private:
	monitor_module &m_module;
	std::uint64_t m_handle;
	float m_aspect;
};

class monitor_module : public osd_module
{
public:
	using osd_module::osd_module;

	virtual std::shared_ptr<osd_monitor_info> monitor_from_handle(std::uint64_t handle) = 0;
	virtual std::shared_ptr<osd_monitor_info> monitor_from_rect(const osd_rect &rect) = 0;
	virtual std::shared_ptr<osd_monitor_info> monitor_from_window(const osd_window &window) = 0;
	virtual std::shared_ptr<osd_monitor_info> pick_monitor(osd_options &options, int index) = 0;
};

class monitor_module_base : public monitor_module
{
public:
	using monitor_module::monitor_module;

	int init(osd_options const &options) override;
	void exit() override;

	std::shared_ptr<osd_monitor_info> monitor_from_handle(std::uint64_t handle) override;
	std::shared_ptr<osd_monitor_info> pick_monitor(osd_options &options, int index) override;

	// "n:d" as n / d; the per-screen text wins unless it is "auto", both
	// "auto" give 0. A malformed text keeps what was read.
	static float get_aspect(const char *defstring, const char *data, bool report_error);

	const std::vector<std::shared_ptr<osd_monitor_info>> &list() const noexcept { return m_list; }
	bool initialized() const noexcept { return m_initialized; }

protected:
	virtual int init_internal(osd_options const &options) = 0;
	void add_monitor(std::shared_ptr<osd_monitor_info> monitor);

	std::vector<std::shared_ptr<osd_monitor_info>> m_list;
	std::map<std::uint64_t, std::shared_ptr<osd_monitor_info>> m_monitor_index;

private:
	std::shared_ptr<osd_monitor_info> pick_by_name(osd_options &options, int index);

	bool m_initialized = false;
};

class retro_monitor_info : public osd_monitor_info
{
public:
	retro_monitor_info(monitor_module &module, std::uint64_t handle, const char *name, float aspect);

	// the frame buffer's size; the host's aspect unless the alternate
	// renderer keeps the monitor's own
	void refresh() override;
};

class retro_monitor_module : public monitor_module_base
{
public:
	retro_monitor_module() : monitor_module_base("monitorprovider", "retro") {}

	std::shared_ptr<osd_monitor_info> monitor_from_rect(const osd_rect &rect) override;
	std::shared_ptr<osd_monitor_info> monitor_from_window(const osd_window &window) override;

protected:
	int init_internal(osd_options const &options) override;
};

extern const module_factory MONITOR_RETRO;

#endif // KIRO_HOST_PLUGIN_MONITOR_RETRO_H
