// Small test-only devices, interfaces and a configuration to hang them on.
#ifndef KIRO_TESTS_EMU_DEVICE_FIXTURE_H
#define KIRO_TESTS_EMU_DEVICE_FIXTURE_H

#include "emu/emu_exception.h"
#include "emu/machine/device.h"
#include "emu/machine/emuopts.h"
#include "emu/machine/machine.h"
#include "emu/machine/machine_config.h"
#include "emu/machine/system_list.h"
#include "emu/media/romentry.h"
#include "host/services/osdcore.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace devtest {

// Hook calls of every test device, in order.
inline std::vector<std::string> calls;

class test_device : public device_t
{
public:
	test_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

	const tiny_rom_entry *rom = nullptr;
	bool missing_dependencies = false;
	bool record = true;

protected:
	test_device(const machine_config &mconfig, device_type type, const char *tag, device_t *owner, std::uint32_t clock) :
		device_t(mconfig, type, tag, owner, clock)
	{
	}

	void note(const char *what) const
	{
		if (record)
			calls.push_back(std::string(what) + " " + basetag());
	}

	const tiny_rom_entry *device_rom_region() const override { return rom; }
	void device_start() override
	{
		if (missing_dependencies)
			throw device_missing_dependencies();
		note("device_start");
	}
	void device_reset() override { note("device_reset"); }
	void device_reset_after_children() override { note("device_reset_after_children"); }
	void device_clock_changed() override { note("device_clock_changed"); }
	void device_stop() override { note("device_stop"); }
	void device_resolve_objects() override { note("device_resolve_objects"); }
	void device_pre_save() override { note("device_pre_save"); }
	void device_post_load() override { note("device_post_load"); }
};

// Records its hooks under its own name.
class recording_interface : public device_interface
{
public:
	recording_interface(device_t &device, const char *name) : device_interface(device, "recording"), m_name(name) {}

	void interface_pre_start() override { note("pre_start"); }
	void interface_post_start() override { note("post_start"); }
	void interface_pre_reset() override { note("pre_reset"); }
	void interface_post_reset() override { note("post_reset"); }
	void interface_clock_changed() override { note("clock_changed"); }
	void interface_pre_save() override { note("pre_save"); }
	void interface_post_load() override { note("post_load"); }

private:
	void note(const char *what) { calls.push_back(std::string(what) + " " + m_name + " " + device().basetag()); }
	const char *m_name;
};

class interface_a : public recording_interface
{
public:
	explicit interface_a(device_t &device) : recording_interface(device, "A") {}
};

class interface_b : public recording_interface
{
public:
	explicit interface_b(device_t &device) : recording_interface(device, "B") {}
};

// A device with two interfaces, A constructed before B.
class two_interface_device : public test_device, public interface_a, public interface_b
{
public:
	two_interface_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);
};

class test_root_device : public test_device
{
public:
	test_root_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

protected:
	void device_add_mconfig(machine_config &config) override
	{
		// as a system's state does: only the system's own root runs its configuration
		if (mconfig().gamedrv().machine_creator && &type() == &mconfig().gamedrv().type)
			mconfig().gamedrv().machine_creator(config, *this);
	}
};

} // namespace devtest

extern const emu::detail::device_type_impl<devtest::test_device> TEST_DEVICE;
extern const emu::detail::device_type_impl<devtest::two_interface_device> TEST_TWO_INTERFACE;
extern const emu::detail::device_type_impl<devtest::test_root_device> TEST_ROOT;

namespace devtest {

inline game_driver make_driver(game_driver::machine_creator_wrapper creator, std::uint32_t flags = 0)
{
	return game_driver{ TEST_ROOT, "0", "1991", "Test", creator, nullptr, nullptr, nullptr, nullptr, nullptr, flags, "testroot" };
}

// A configuration whose root is a test root; children are added by the tests.
struct tree
{
	explicit tree(game_driver::machine_creator_wrapper creator = nullptr, std::uint32_t flags = 0) :
		driver(make_driver(creator, flags)), config(driver, options)
	{
		calls.clear();
	}

	device_t &root() { return config.root_device(); }

	template <class DeviceClass = test_device>
	DeviceClass &add(device_t &owner, const char *tag, std::uint32_t clock = 0)
	{
		auto dev = std::make_unique<DeviceClass>(config, tag, &owner, clock);
		return static_cast<DeviceClass &>(owner.subdevices().append(std::move(dev)));
	}

	game_driver driver;
	emu_options options;
	machine_config config;
};

// Collects every message on the output channels as formatted text.
class capture_output : public osd_output
{
public:
	capture_output() { osd_output::push(this); }
	~capture_output() override { osd_output::pop(this); }

	// off the stack early; where another thread may print, read the
	// messages only after this
	void release() { osd_output::pop(this); }

	void output_callback(osd_output_channel channel, pack const &args) override
	{
		messages.emplace_back(channel, util::string_format(args));
		std::string const *const screen = osd_output::screen_form();
		(osd_output::popped() ? popped : shown).emplace_back(channel, screen ? *screen : messages.back().second);
	}

	std::vector<std::string> on(osd_output_channel channel) const { return of(messages, channel); }
	// the lines as a handler that puts them on screen during a start shows
	// them; those the machine's pop-up says are apart, in their screen form
	std::vector<std::string> shown_on(osd_output_channel channel) const { return of(shown, channel); }
	std::vector<std::string> popped_on(osd_output_channel channel) const { return of(popped, channel); }

	std::vector<std::pair<osd_output_channel, std::string>> messages;
	std::vector<std::pair<osd_output_channel, std::string>> shown;
	std::vector<std::pair<osd_output_channel, std::string>> popped;

private:
	static std::vector<std::string> of(const std::vector<std::pair<osd_output_channel, std::string>> &lines, osd_output_channel channel)
	{
		std::vector<std::string> result;
		for (const auto &line : lines)
			if (line.first == channel)
				result.push_back(line.second);
		return result;
	}
};

// The text of the fatal error fn throws, or "(no error)".
inline std::string fatal_of(const std::function<void ()> &fn)
{
	try
	{
		fn();
	}
	catch (const emu_fatalerror &err)
	{
		return err.what();
	}
	return "(no error)";
}

} // namespace devtest

#endif // KIRO_TESTS_EMU_DEVICE_FIXTURE_H
