// A temporary folder tree and a capture of the message channels.
#ifndef KIRO_TESTS_FRONTEND_FRONTEND_FIXTURE_H
#define KIRO_TESTS_FRONTEND_FRONTEND_FIXTURE_H

#include "host/osdcore.h"
#include "util/strformat.h"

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

class capture : public osd_output
{
public:
	capture() { osd_output::push(this); }
	~capture() override { osd_output::pop(this); }

	void output_callback(osd_output_channel channel, pack const &args) override
	{
		std::ostringstream text;
		util::stream_format(text, args);
		lines.emplace_back(channel, text.str());
	}

	std::vector<std::string> of(osd_output_channel channel) const
	{
		std::vector<std::string> result;
		for (auto const &l : lines)
			if (l.first == channel)
				result.push_back(l.second);
		return result;
	}

	std::vector<std::pair<osd_output_channel, std::string>> lines;
};

// a fresh folder per test, with HOME pointing into it
class temp_tree : public ::testing::Test
{
protected:
	void SetUp() override
	{
		const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
		root = std::filesystem::temp_directory_path() / (std::string("kiro_fe_") + info->test_suite_name() + "_" + info->name() + "_" + std::to_string(::getpid()));
		std::filesystem::remove_all(root);
		std::filesystem::create_directories(root / "home");
		::setenv("HOME", (root / "home").c_str(), 1);
	}
	void TearDown() override
	{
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
