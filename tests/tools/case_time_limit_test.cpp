// A GoogleTest program whose case hangs ends within seconds of its limit,
// with that case's name, as CTest's own time limit would not tell it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

struct probe_run
{
	int exit_code = -1;   // -1: not a normal exit
	std::string output;
	double seconds = 0;
};

std::string quoted(std::string const &text)
{
	std::string q = "'";
	for (char const c : text)
		q += c == '\'' ? std::string("'\\''") : std::string(1, c);
	return q + "'";
}

// The probe with only the given variables of the listener and the probe set;
// killed after 30 s, so that a listener that fails fails the test, not hangs it.
probe_run run_probe(std::vector<std::string> const &env, std::vector<std::string> const &args)
{
	std::string command = "timeout -s KILL 30 env -u KIRO_CASE_TIME_LIMIT -u KIRO_PROGRAM_TIME_LIMIT -u KIRO_PROBE_HANG";
	for (auto const &e : env)
		command += " " + quoted(e);
	command += " " + quoted(KIRO_CASE_TIME_LIMIT_PROBE);
	for (auto const &a : args)
		command += " " + quoted(a);
	command += " 2>&1";

	probe_run run;
	auto const start = std::chrono::steady_clock::now();
	FILE *const pipe = popen(command.c_str(), "r");
	if (!pipe)
		return run;
	char buffer[4096];
	for (std::size_t n; (n = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0;)
		run.output.append(buffer, n);
	int const status = pclose(pipe);
	run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
	if (status != -1 && WIFEXITED(status))
		run.exit_code = WEXITSTATUS(status);
	return run;
}

TEST(CaseTimeLimit, EndsTheProgramNamingTheCaseThatRanPastItsLimit)
{
	struct row
	{
		char const *what;
		std::vector<std::string> env, args;
		std::vector<char const *> expected;
	};
	row const rows[] = {
		{ "a case past the limit of one case",
				{ "KIRO_PROBE_HANG=1", "KIRO_CASE_TIME_LIMIT=1" }, { "--gtest_filter=Probe.*" },
				{ "\n[  FAILED  ] Probe.Hangs (still running after 1 s, the limit of one case)\n" } },
		{ "a parameterised case, by its full name",
				{ "KIRO_PROBE_HANG=1", "KIRO_CASE_TIME_LIMIT=1" }, { "--gtest_filter=Sweep/ProbeParam.*" },
				{ "\n[  FAILED  ] Sweep/ProbeParam.Hangs/1 (still running after 1 s, the limit of one case)\n" } },
		{ "the program's limit, in a case",
				{ "KIRO_PROBE_HANG=1", "KIRO_PROGRAM_TIME_LIMIT=2" }, { "--gtest_filter=Probe.*" },
				{ "\n[  FAILED  ] Probe.Hangs (still running when the program reached its limit of 2 s)\n" } },
		{ "a suite's set-up, by the suite's name",
				{ "KIRO_PROBE_HANG=1", "KIRO_CASE_TIME_LIMIT=1" }, { "--gtest_filter=Probe.Quick:ProbeSetUp.*" },
				{ "\n[  FAILED  ] ProbeSetUp, outside its cases (still running after 1 s, the limit of one case)\n" } },
		{ "the program's limit, outside every suite",
				{ "KIRO_PROBE_HANG=environment", "KIRO_CASE_TIME_LIMIT=1", "KIRO_PROGRAM_TIME_LIMIT=3" },
				{ "--gtest_filter=Probe.Quick" },
				{ "\n[  FAILED  ] the program outside its suites, after Probe.Quick (the program reached its limit of 3 s)\n" } },
		{ "a limit that is no number is reported; the other holds",
				{ "KIRO_PROBE_HANG=1", "KIRO_CASE_TIME_LIMIT=soon", "KIRO_PROGRAM_TIME_LIMIT=2" }, { "--gtest_filter=Probe.*" },
				{ "KIRO_CASE_TIME_LIMIT=soon is not a number of seconds; ignored\n",
						"\n[  FAILED  ] Probe.Hangs (still running when the program reached its limit of 2 s)\n" } },
	};
	for (row const &r : rows)
	{
		SCOPED_TRACE(r.what);
		probe_run const run = run_probe(r.env, r.args);
		EXPECT_EQ(1, run.exit_code) << run.output;
		for (char const *text : r.expected)
			EXPECT_NE(std::string::npos, run.output.find(text)) << run.output;
		EXPECT_LT(run.seconds, 30.0);
	}
}

// Each case's clock starts with it: cases that each stay within the limit
// run whole even when together, and repeated, they take longer.
TEST(CaseTimeLimit, LeavesCasesWithinTheirLimitAlone)
{
	probe_run const run = run_probe({ "KIRO_CASE_TIME_LIMIT=2", "KIRO_PROGRAM_TIME_LIMIT=60" },
			{ "--gtest_filter=Probe.*:Sweep/*", "--gtest_repeat=6" });
	EXPECT_EQ(0, run.exit_code) << run.output;
	EXPECT_EQ(std::string::npos, run.output.find("[  FAILED  ]")) << run.output;
	EXPECT_GT(run.seconds, 2.4);
}

} // anonymous namespace
