// Host-layer modules: every service (fonts, sound, input, debugging, MIDI,
// network devices, named outputs) is a module with a type and a name,
// registered with the module manager, which selects, starts and ends them.
#ifndef KIRO_HOST_SERVICES_MODULES_H
#define KIRO_HOST_SERVICES_MODULES_H

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class osd_options;
class running_machine;
class device_t;
class bitmap_argb32;

class osd_module
{
public:
	virtual ~osd_module() = default;

	const std::string &name() const noexcept { return m_name; }
	const std::string &type() const noexcept { return m_type; }

	// Whether the module can work on this host.
	virtual bool probe() { return true; }
	// 0 for success.
	virtual int init(osd_options const &options) = 0;
	virtual void exit() {}

protected:
	osd_module(std::string_view type, std::string_view name) : m_name(name), m_type(type) {}

private:
	std::string const m_name;
	std::string const m_type;
};

// Creates one module of a fixed class.
using module_factory = std::unique_ptr<osd_module> (*)();

template <class ModuleClass>
std::unique_ptr<osd_module> module_creator()
{
	return std::make_unique<ModuleClass>();
}

// A registration record: the creator of one module class.
#define MODULE_DEFINITION(mod_id, mod_class) \
	extern const module_factory mod_id; \
	const module_factory mod_id = &module_creator<mod_class>;

class osd_module_manager
{
public:
	static constexpr int MAX_MODULES = 64;

	osd_module_manager() = default;
	osd_module_manager(const osd_module_manager &) = delete;
	osd_module_manager &operator=(const osd_module_manager &) = delete;
	~osd_module_manager();

	void register_module(const module_factory &factory);
	bool type_has_name(std::string_view type, std::string_view name) const;

	osd_module *get_module_generic(std::string_view type, std::string_view name);
	osd_module *select_module(std::string_view type, std::string_view name = "");

	// Names of the modules of a type in registration order, at most max.
	void get_module_names(std::string_view type, int max, int &num, const char *names[]) const;

	void init(osd_options const &options);
	void exit();

	// Position in the registered list, -1 when none; an empty name takes the
	// first module of the type.
	int get_module_index(std::string_view type, std::string_view name) const;

private:
	std::vector<std::unique_ptr<osd_module>> m_modules;   // registered, owned
	std::vector<osd_module *> m_selected;                 // in selection order
};

//**************************************************************************
//  role interfaces
//**************************************************************************

class sound_module
{
public:
	virtual ~sound_module() = default;

	virtual void update_audio_stream(bool is_throttled, const std::int16_t *buffer, int samples_this_frame) = 0;
	virtual void set_mastervolume(int attenuation) = 0;

	int m_sample_rate = 0;
	int m_audio_latency = 1;
};

class osd_font
{
public:
	using ptr = std::unique_ptr<osd_font>;

	virtual ~osd_font() = default;
	virtual bool open(std::string const &font_path, std::string_view name, int &height) = 0;
	virtual void close() = 0;
	virtual bool get_bitmap(char32_t chnum, bitmap_argb32 &bitmap, std::int32_t &width, std::int32_t &xoffs, std::int32_t &yoffs) = 0;
};

class font_module
{
public:
	virtual ~font_module() = default;
	virtual osd_font::ptr font_alloc() = 0;
	virtual bool get_font_families(std::string const &font_path, std::vector<std::pair<std::string, std::string>> &result) = 0;
};

class debug_module
{
public:
	virtual ~debug_module() = default;
	virtual void init_debugger(running_machine &machine) = 0;
	virtual void wait_for_debugger(device_t &device, bool firststop) = 0;
	virtual void debugger_update() = 0;
};

class osd_midi_device
{
public:
	virtual ~osd_midi_device() = default;
	virtual bool open_input(const char *devname) = 0;
	virtual bool open_output(const char *devname) = 0;
	virtual void close() = 0;
	virtual bool poll() = 0;
	virtual int read(std::uint8_t *pOut) = 0;
	virtual void write(std::uint8_t data) = 0;
};

class midi_module
{
public:
	virtual ~midi_module() = default;
	virtual std::unique_ptr<osd_midi_device> create_midi_device() = 0;
	virtual void list_midi_devices() = 0;
};

class netdev_module
{
public:
	virtual ~netdev_module() = default;
};

class output_module
{
public:
	virtual ~output_module() = default;
	virtual void notify(const char *outname, std::int32_t value) = 0;

	running_machine *m_machine = nullptr;   // set when the module is selected
};

// Crash diagnostics, reached without the registry.
class diagnostics_module
{
public:
	virtual ~diagnostics_module() = default;
	virtual int init_crash_diagnostics() = 0;

	static diagnostics_module *get_instance();
};

#endif // KIRO_HOST_SERVICES_MODULES_H
