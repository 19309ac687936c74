// A small machine to hang the configuration managers on: a root device of
// its own type record (with a known source path), named as a test asks, and a
// temporary configuration folder.
#ifndef KIRO_TESTS_EMU_CONFIG_FIXTURE_H
#define KIRO_TESTS_EMU_CONFIG_FIXTURE_H

#include "emu/machine/config.h"
#include "emu/machine/device.h"
#include "emu/machine/emuopts.h"
#include "emu/machine/machine.h"
#include "emu/machine/machine_config.h"
#include "emu/machine/system_list.h"
#include "host/services/osdcore.h"
#include "util/text/strformat.h"
#include "util/xml.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace cfgtest {

namespace fs = std::filesystem;

class root_device : public device_t
{
public:
	root_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

protected:
	void device_add_mconfig(machine_config &config) override
	{
		if (mconfig().gamedrv().machine_creator)
			mconfig().gamedrv().machine_creator(config, *this);
	}
	void device_start() override {}
};

// Each test gets a folder of its own, removed afterwards.
struct temp_folder
{
	explicit temp_folder(const char *what)
	{
		static int serial = 0;
		path = fs::temp_directory_path() / util::string_format("kiro_%s_%d_%d", what, int(getpid()), ++serial);
		fs::remove_all(path);
		fs::create_directories(path);
	}
	~temp_folder() { fs::remove_all(path); }

	std::string file(const std::string &name) const { return (path / name).string(); }
	void write(const std::string &name, const std::string &text) const { std::ofstream(file(name), std::ios::binary) << text; }
	bool exists(const std::string &name) const { return fs::exists(fs::symlink_status(path / name)); }
	std::string read(const std::string &name) const
	{
		std::ifstream in(file(name), std::ios::binary);
		std::stringstream s;
		s << in.rdbuf();
		return s.str();
	}
	std::vector<std::string> names() const
	{
		std::vector<std::string> result;
		for (const auto &entry : fs::directory_iterator(path))
			result.push_back(entry.path().filename().string());
		return result;
	}

	fs::path path;
};

inline game_driver make_driver(device_type type, const char *name, const char *parent = "0", std::uint32_t flags = 0,
		game_driver::machine_creator_wrapper creator = nullptr)
{
	game_driver driver{ type, parent, "1991", "Test", creator, nullptr, nullptr, nullptr, nullptr, nullptr, flags, "" };
	std::strncpy(driver.name, name, sizeof(driver.name) - 1);
	return driver;
}

extern const emu::detail::device_type_impl<root_device> CONFIG_TEST_ROOT;

// A machine whose configuration folder is folder; nothing is started.
struct test_machine
{
	test_machine(const temp_folder &folder, const char *name, game_driver::machine_creator_wrapper creator = nullptr,
			const char *parent = "0", std::uint32_t flags = 0) :
		driver(make_driver(CONFIG_TEST_ROOT, name, parent, flags, creator))
	{
		options.set_value("cfg_directory", folder.path.string());
		config = std::make_unique<machine_config>(driver, options);
		machine = std::make_unique<running_machine>(*config);
	}

	game_driver driver;
	emu_options options;
	std::unique_ptr<machine_config> config;
	std::unique_ptr<running_machine> machine;
};

// A test machine brought to its running phase; ended (settings saved, exit
// notifiers called) by end() or at destruction.
struct started_machine : test_machine
{
	using prepare_func = std::function<void (test_machine &)>;

	// prepare runs on the built machine before it starts (options, ports)
	started_machine(const temp_folder &folder, const char *name, game_driver::machine_creator_wrapper creator = nullptr,
			const prepare_func &prepare = nullptr) :
		test_machine(folder, name, creator)
	{
		if (prepare)
			prepare(*this);
		result = machine->run(true);
	}
	~started_machine()
	{
		if (!ended)
			end();
	}
	void end()
	{
		machine->retro_machineexit();
		ended = true;
	}

	int result = -1;
	bool ended = false;
};

// Collects every message of one channel as formatted text.
class capture_channel : public osd_output
{
public:
	explicit capture_channel(osd_output_channel channel) : m_channel(channel) { osd_output::push(this); }
	~capture_channel() override { osd_output::pop(this); }

	void output_callback(osd_output_channel channel, pack const &args) override
	{
		if (channel != m_channel)
			return;
		lines.push_back(util::string_format(args));
		// as a screen shows it: its own form where it has one
		std::string const *const form = osd_output::screen_form();
		shown.push_back(form ? *form : lines.back());
	}

	bool has(const std::string &line) const
	{
		for (const std::string &l : lines)
			if (l == line)
				return true;
		return false;
	}

	std::vector<std::string> lines;
	std::vector<std::string> shown;

private:
	osd_output_channel m_channel;
};

// Parses a document; null when it is not XML.
inline util::xml::file::ptr parse(const std::string &text)
{
	return util::xml::file::string_read(text.c_str(), nullptr);
}

} // namespace cfgtest

#endif // KIRO_TESTS_EMU_CONFIG_FIXTURE_H
