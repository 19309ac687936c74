// Starts through vmain in a scratch folder: the option set is shared by the
// whole process, so each test puts its values back to the defaults and
// tears down what a start left.
#ifndef KIRO_TESTS_HOST_PLUGIN_START_FIXTURE_H
#define KIRO_TESTS_HOST_PLUGIN_START_FIXTURE_H

#include "emu/machine/machine.h"
#include "frontend/vorn.h"
#include "host/plugin/content.h"
#include "host/plugin/host_globals.h"
#include "host/plugin/host_options.h"
#include "host/plugin/vmain.h"
#include "host/services/osdcore.h"
#include "util/text/strformat.h"

#include "host_fake_env.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

// The machine manager's life-cycle trace lines (verbose channel) printed
// while it is the newest message handler; everything else goes on to the
// handler below.
class trace_recorder : public osd_output
{
public:
	trace_recorder() { osd_output::push(this); }
	~trace_recorder() override { osd_output::pop(this); }
	trace_recorder(const trace_recorder &) = delete;
	trace_recorder &operator=(const trace_recorder &) = delete;

	void output_callback(osd_output_channel channel, pack const &args) override
	{
		std::string const line = util::string_format(args);
		bool const trace = channel == OSD_OUTPUT_CHANNEL_VERBOSE && (line == "retro_finish begin\n" || line == "retro_finish end\n"
				|| line == "retro exit machine\n" || line == "exit scope, restart empty driver\n");
		if (trace)
			text += line;
		else
			chain_output(channel, args);
	}

	std::string text;
};

class start_test : public ::testing::Test
{
protected:
	void SetUp() override
	{
		restore_load_time_state();
		old_dir = std::filesystem::current_path();
		char pattern[] = "/tmp/kiro_start_XXXXXX";
		ASSERT_NE(::mkdtemp(pattern), nullptr);
		dir = pattern;
		std::filesystem::current_path(dir);
		const char *const home = std::getenv("HOME");
		old_home = home ? home : "";
		::setenv("HOME", dir.c_str(), 1);
		host.give_log();
		host.attach();
		log_cb = &fake_host::log;
		reset_options();
		retro_frame_body = &retro_frame_step;
	}

	void TearDown() override
	{
		if (vorn_machine_manager::instance())
			retro_finish();
		retro_release_osd();
		reset_options();
		restore_load_time_state();
		::setenv("HOME", old_home.c_str(), 1);
		std::filesystem::current_path(old_dir);
		std::error_code ec;
		std::filesystem::remove_all(dir, ec);
	}

	// the shared option set back to its defaults, no system selected
	static void reset_options()
	{
		retro_global_options().revert();
		retro_global_options().set_system_name(std::string());
	}

	// vmain over "kiro_cdi" and the given arguments
	int start(std::vector<std::string> args)
	{
		args.insert(args.begin(), "kiro_cdi");
		std::vector<char *> argv;
		for (std::string &a : args)
			argv.push_back(a.data());
		return vmain(int(argv.size()), argv.data());
	}

	bool logged_part(int level, const std::string &part) const
	{
		for (auto const &[l, t] : host.logs)
			if (l == level && t.find(part) != std::string::npos)
				return true;
		return false;
	}

	// how often a line holding `part` was logged at that level
	int logged_count(int level, const std::string &part) const
	{
		int n = 0;
		for (auto const &[l, t] : host.logs)
			n += l == level && t.find(part) != std::string::npos;
		return n;
	}

	std::string log_text() const
	{
		std::string all;
		for (auto const &[l, t] : host.logs)
			all += std::to_string(l) + ": " + t;
		return all;
	}

	fake_host host;
	std::filesystem::path dir;
	std::filesystem::path old_dir;
	std::string old_home;
};

// Content loads with the scratch folder as the host's system and save
// folders; the disc list and the first-frame flags start and end empty.
class content_start_test : public start_test
{
protected:
	void SetUp() override
	{
		start_test::SetUp();
		dir_text = dir.string();
		retro_system_directory = dir_text.c_str();
		retro_save_directory = dir_text.c_str();
		clear_content();
	}
	void TearDown() override
	{
		clear_content();
		start_test::TearDown();
	}

	static void clear_content()
	{
		disk_control::clear();
		vfirst = false;
		retro_load_ok = false;
	}

	// The content closed, and the plug-in with it: the machine's end
	// writes its files.
	static void quit()
	{
		retro_unload_game();
		if (vorn_machine_manager::instance())
			retro_finish();
	}
	static void run(int calls)
	{
		for (int i = 0; i < calls; ++i)
			retro_run();
	}

	// What a real host does beside the load: it takes the picture's size
	// and answers every option, at its default until the user moves it.
	void answer_as_a_host()
	{
		host.accept(RETRO_ENVIRONMENT_SET_SYSTEM_AV_INFO);
		host.accept(RETRO_ENVIRONMENT_SET_GEOMETRY);
		for (const retro_core_option_definition *o = host_option_definitions(); o->key; ++o)
			host.variables[o->key] = o->default_value;
	}

	std::string dir_text;
};

#endif // KIRO_TESTS_HOST_PLUGIN_START_FIXTURE_H
