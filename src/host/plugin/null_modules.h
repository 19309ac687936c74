// Modules that do nothing, for every role the host does not serve.
#ifndef KIRO_HOST_PLUGIN_NULL_MODULES_H
#define KIRO_HOST_PLUGIN_NULL_MODULES_H

#include "host/services/input_module.h"
#include "host/services/modules.h"

// Takes the place of a real sound output: init reports success with 0, and samples and volume
// changes are dropped.
class sound_none : public osd_module, public sound_module
{
public:
	sound_none() : osd_module("sound", "none") {}
	int init(osd_options const &) override { return 0; }
	void update_audio_stream(bool, const std::int16_t *, int) override {}
	void set_mastervolume(int) override {}
};

// Every open fails and no glyph is ever delivered; the output arguments are left as the caller set
// them.
class osd_font_none : public osd_font
{
public:
	bool open(std::string const &, std::string_view, int &) override { return false; }
	void close() override {}
	bool get_bitmap(char32_t, bitmap_argb32 &, std::int32_t &, std::int32_t &, std::int32_t &) override { return false; }
};

class font_none : public osd_module, public font_module
{
public:
	font_none() : osd_module("uifontprovider", "none") {}
	int init(osd_options const &) override { return 0; }
	// Gives a real object, not null, so the caller learns that there is no font from open
	// returning false.
	osd_font::ptr font_alloc() override { return std::make_unique<osd_font_none>(); }
	bool get_font_families(std::string const &, std::vector<std::pair<std::string, std::string>> &) override { return false; }
};

// Remembers the machine it was given, without owning it, and returns from every wait at once, so a
// debugger stop does not hold up the run.
class debug_none : public osd_module, public debug_module
{
public:
	debug_none() : osd_module("debugger", "none") {}
	int init(osd_options const &) override { return 0; }
	void init_debugger(running_machine &machine) override { m_machine = &machine; }
	void wait_for_debugger(device_t &, bool) override {}
	void debugger_update() override {}

	running_machine *machine() const noexcept { return m_machine; }

private:
	// Null until init_debugger is called.
	running_machine *m_machine = nullptr;
};

// Both opens fail, poll reports nothing waiting, and read returns 0 without touching the buffer.
class osd_midi_device_none : public osd_midi_device
{
public:
	bool open_input(const char *) override { return false; }
	bool open_output(const char *) override { return false; }
	void close() override {}
	bool poll() override { return false; }
	int read(std::uint8_t *) override { return 0; }
	void write(std::uint8_t) override {}
};

// The one module whose name is not "none".
class none_module : public osd_module, public midi_module
{
public:
	none_module() : osd_module("midiprovider", "pm") {}
	int init(osd_options const &) override { return 0; }
	// As with the fonts, the caller gets a device whose opens fail, not a null pointer.
	std::unique_ptr<osd_midi_device> create_midi_device() override { return std::make_unique<osd_midi_device_none>(); }
	void list_midi_devices() override;
};

class netdev_none : public osd_module, public netdev_module
{
public:
	netdev_none() : osd_module("netdevprovider", "none") {}
	int init(osd_options const &) override { return 0; }
};

// Output changes passed on by osd_common_t::output_notifier_callback end here.
class output_none : public osd_module, public output_module
{
public:
	output_none() : osd_module("output", "none") {}
	int init(osd_options const &) override { return 0; }
	void notify(const char *, std::int32_t) override {}
};

// Input modules that create no device.
class input_module_none : public input_module
{
public:
	// The type comes from the derived class, since the four input roles differ only in that text.
	// It has to equal the option name osd_common_t selects the role by, such as "mouseprovider".
	input_module_none(const char *type) : input_module(type, "none") {}
	int init(osd_options const &) override { return 0; }
	void input_init(running_machine &) override {}
	void poll_if_necessary(running_machine &) override {}
	void pause() override {}
	void resume() override {}
};

class keyboard_input_none : public input_module_none
{
public:
	keyboard_input_none() : input_module_none("keyboardprovider") {}
};

class mouse_input_none : public input_module_none
{
public:
	mouse_input_none() : input_module_none("mouseprovider") {}
};

class lightgun_input_none : public input_module_none
{
public:
	lightgun_input_none() : input_module_none("lightgunprovider") {}
};

class joystick_input_none : public input_module_none
{
public:
	joystick_input_none() : input_module_none("joystickprovider") {}
};

// Reports success without installing anything; get_instance hands out the single object.
class diagnostics_none : public diagnostics_module
{
public:
	int init_crash_diagnostics() override { return 0; }
};

// A const object at namespace scope is private to its source file by default; these extern
// declarations let osd_common_t::register_options refer to the objects.
extern const module_factory SOUND_NONE;
extern const module_factory FONT_NONE;
extern const module_factory DEBUG_NONE;
extern const module_factory MIDI_NONE;
extern const module_factory NETDEV_NONE;
extern const module_factory OUTPUT_NONE;
extern const module_factory KEYBOARD_NONE;
extern const module_factory MOUSE_NONE;
extern const module_factory LIGHTGUN_NONE;
extern const module_factory JOYSTICK_NONE;

#endif // KIRO_HOST_PLUGIN_NULL_MODULES_H
