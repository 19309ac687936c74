// Cases for the tests of the case time limit. They hang only when
// KIRO_PROBE_HANG is set, which only those tests do; set to "environment",
// the program's own tear-down hangs too, after every case.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

bool hang_asked() { return std::getenv("KIRO_PROBE_HANG") != nullptr; }

[[noreturn]] void hang()
{
	for (;;)
		std::this_thread::sleep_for(std::chrono::hours(1));
}

TEST(Probe, Quick)
{
	std::this_thread::sleep_for(std::chrono::milliseconds(400));
}

TEST(Probe, Hangs)
{
	if (!hang_asked())
		GTEST_SKIP();
	hang();
}

class ProbeParam : public testing::TestWithParam<int> {};

TEST_P(ProbeParam, Hangs)
{
	if (GetParam() == 1 && hang_asked())
		hang();
}

INSTANTIATE_TEST_SUITE_P(Sweep, ProbeParam, testing::Values(0, 1));

// hangs outside any case
class ProbeSetUp : public testing::Test
{
public:
	static void SetUpTestSuite()
	{
		if (hang_asked())
			hang();
	}
};

TEST_F(ProbeSetUp, Runs) {}

class hanging_environment : public testing::Environment
{
public:
	void TearDown() override
	{
		char const *const hang_where = std::getenv("KIRO_PROBE_HANG");
		if (hang_where && std::string(hang_where) == "environment")
			hang();
	}
};

testing::Environment *const environment = testing::AddGlobalTestEnvironment(new hanging_environment);

} // anonymous namespace
