// The front end run on an argument list in a fresh working folder, with its
// channels and standard output captured.
#ifndef KIRO_TESTS_FRONTEND_CLIFRONT_FIXTURE_H
#define KIRO_TESTS_FRONTEND_CLIFRONT_FIXTURE_H

#include "frontend/clifront.h"
#include "frontend/vorn.h"

#include "frontend_fixture.h"

#include "emu/machine/emuopts.h"
#include "host/services/osdepend.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fetest {

class verb_osd : public osd_interface
{
public:
	void init(running_machine &) override {}
	void update(bool) override {}
	void input_update() override {}
	bool execute_command(const char *command) override
	{
		offered.push_back(command);
		return std::string(command) == "listnetwork";
	}

	std::vector<std::string> offered;
};

// a host command, and one nobody knows
inline const options_entry s_test_commands[] = {
	{ "listnetwork", "0", core_options::option_type::COMMAND, "host command" },
	{ "nosuchverb", "0", core_options::option_type::COMMAND, "known to no table" },
	{ nullptr, nullptr, core_options::option_type::INVALID, nullptr }
};

class verbs : public fetest::temp_tree
{
protected:
	void SetUp() override
	{
		temp_tree::SetUp();
		m_saved_cwd = std::filesystem::current_path();
		std::filesystem::current_path(root);
	}
	void TearDown() override
	{
		std::filesystem::current_path(m_saved_cwd);
		temp_tree::TearDown();
	}

	// runs the front end on the arguments after the program name
	int run(std::vector<std::string> arguments)
	{
		arguments.insert(arguments.begin(), "kiro_cdi");
		messages.messages.clear();
		emu_options options;
		options.add_entries(s_test_commands);
		// the manager a run makes holds these options: it goes with them,
		// so that no later test takes it up with what this run left in it
		const bool had_manager = vorn_machine_manager::instance() != nullptr;
		cli_frontend frontend(options, osd);
		::testing::internal::CaptureStdout();
		const int code = frontend.execute(arguments);
		out = ::testing::internal::GetCapturedStdout();
		if (!had_manager)
			delete vorn_machine_manager::instance();
		return code;
	}

	std::string channel(osd_output_channel which) const
	{
		std::string text;
		for (const std::string &message : messages.on(which))
			text += message;
		return text;
	}
	std::string info() const { return channel(OSD_OUTPUT_CHANNEL_INFO); }
	std::string error() const { return channel(OSD_OUTPUT_CHANNEL_ERROR); }

	fetest::capture messages;
	verb_osd osd;
	std::string out;

private:
	std::filesystem::path m_saved_cwd;
};

} // namespace fetest

#endif // KIRO_TESTS_FRONTEND_CLIFRONT_FIXTURE_H
