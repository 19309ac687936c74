// Every test suite, and every test within it, runs in a fresh folder of its
// own as its working folder, so that what its machines write by relative
// paths (configurations, NVRAM, snapshots, movies) neither stays behind nor
// reaches a later test. A suite's folder holds what its shared machine
// writes; a test's folder lies inside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

class per_test_working_folder : public ::testing::EmptyTestEventListener
{
	void OnTestSuiteStart(const ::testing::TestSuite &) override { enter(); }
	void OnTestSuiteEnd(const ::testing::TestSuite &) override { leave(); }
	void OnTestStart(const ::testing::TestInfo &) override { enter(); }
	void OnTestEnd(const ::testing::TestInfo &) override { leave(); }

	void enter()
	{
		static int serial = 0;
		std::filesystem::path folder = std::filesystem::temp_directory_path() / ("kiro_test_cwd_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
		std::filesystem::remove_all(folder);
		std::filesystem::create_directories(folder);
		m_folders.emplace_back(std::filesystem::current_path(), folder);
		std::filesystem::current_path(folder);
	}
	void leave()
	{
		if (m_folders.empty())
			return;
		std::error_code ec;
		std::filesystem::current_path(m_folders.back().first, ec);
		std::filesystem::remove_all(m_folders.back().second, ec);
		m_folders.pop_back();
	}

	// the folder to go back to and the folder made, innermost last
	std::vector<std::pair<std::filesystem::path, std::filesystem::path>> m_folders;
};

const bool per_test_working_folder_added = [] {
	::testing::UnitTest::GetInstance()->listeners().Append(new per_test_working_folder);
	return true;
}();

} // anonymous namespace
