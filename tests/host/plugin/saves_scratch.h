// A scratch folder for the tests of a game's saves: the host's log is
// caught, and what a load leaves (content, names) is undone around each case.
#ifndef KIRO_TESTS_HOST_PLUGIN_SAVES_SCRATCH_H
#define KIRO_TESTS_HOST_PLUGIN_SAVES_SCRATCH_H

#include "util/disc/chdcd_test_images.h"

#include "host_fake_env.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

class saves_scratch : public cdtest::scratch
{
protected:
	fake_host host;

	void SetUp() override
	{
		scratch::SetUp();
		restore_load_time_state();
		host.take_log();
	}
	void TearDown() override
	{
		restore_load_time_state();
		scratch::TearDown();
	}

	static std::string text_of(const std::filesystem::path &p)
	{
		std::ifstream in(p, std::ios::binary);
		return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
	}
	static void put(const std::filesystem::path &p, const std::string &text)
	{
		std::filesystem::create_directories(p.parent_path());
		std::ofstream(p, std::ios::binary) << text;
	}
	std::string nvram() const { return (dir / "nvram").string(); }
	bool logged_part(int level, const std::string &part) const
	{
		for (auto const &[l, t] : host.logs)
			if (l == level && t.find(part) != std::string::npos)
				return true;
		return false;
	}
};

#endif // KIRO_TESTS_HOST_PLUGIN_SAVES_SCRATCH_H
