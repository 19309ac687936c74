// A temporary folder tree, and the message capture of the device tests.
#ifndef KIRO_TESTS_FRONTEND_FRONTEND_FIXTURE_H
#define KIRO_TESTS_FRONTEND_FRONTEND_FIXTURE_H

#include "emu/machine/device_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace fetest {

using capture = devtest::capture_output;

// a fresh folder per test, with HOME pointing into it
class temp_tree : public ::testing::Test
{
protected:
	void SetUp() override
	{
		const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
		// The suite name, test name and process id make up the folder's name, so tests running in
		// parallel processes don't delete each other's trees.
		root = std::filesystem::temp_directory_path() / (std::string("kiro_fe_") + info->test_suite_name() + "_" + info->name() + "_" + std::to_string(::getpid()));
		// A killed run doesn't reach TearDown and its process id can come up again, so leftovers
		// are cleared first.
		std::filesystem::remove_all(root);
		std::filesystem::create_directories(root / "home");
		::setenv("HOME", (root / "home").c_str(), 1);
	}
	void TearDown() override
	{
		// The overload with an error code doesn't throw, so a folder that can't be deleted doesn't
		// fail the test.
		std::error_code ec;
		std::filesystem::remove_all(root, ec);
	}

	std::string path(const std::string &rel) const { return (root / rel).string(); }

	void write(const std::string &rel, const std::string &text) const
	{
		const auto p = root / rel;
		std::filesystem::create_directories(p.parent_path());
		std::ofstream out(p, std::ios::binary);
		out << text;
	}

	std::string read(const std::string &rel) const
	{
		// A missing file reads as an empty string, just as an empty file does; exists() tells them
		// apart.
		std::ifstream in(root / rel, std::ios::binary);
		std::ostringstream text;
		text << in.rdbuf();
		return text.str();
	}

	bool exists(const std::string &rel) const { return std::filesystem::exists(root / rel); }

	std::filesystem::path root;
};

} // namespace fetest

#endif
