// Runs the test host as its own process on one script and collects what it
// reported, so every scenario starts from a freshly loaded plug-in.
#ifndef KIRO_TESTS_TOOLS_TESTHOST_RUN_H
#define KIRO_TESTS_TOOLS_TESTHOST_RUN_H

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

struct testhost_result
{
	int exit_code = -1;
	std::string report;
	std::string errors;   // the processes' standard error
	std::string output;   // their standard output: the plug-in's own prints
	std::vector<std::string> lines;

	bool has(const std::string &line) const
	{
		for (auto const &l : lines)
			if (l == line)
				return true;
		return false;
	}
	// Lines starting with the prefix, in order.
	std::vector<std::string> starting(const std::string &prefix) const
	{
		std::vector<std::string> out;
		for (auto const &l : lines)
			if (l.rfind(prefix, 0) == 0)
				out.push_back(l);
		return out;
	}
	// Index of the first line equal to the text, or -1.
	int index_of(const std::string &line) const
	{
		for (size_t i = 0; i < lines.size(); ++i)
			if (lines[i] == line)
				return int(i);
		return -1;
	}
};

// One scratch folder per test process, removed when the process ends.
struct testhost_scratch
{
	std::filesystem::path dir = std::filesystem::temp_directory_path() / ("kiro_testhost_" + std::to_string(getpid()));
	~testhost_scratch()
	{
		std::error_code ignored;
		std::filesystem::remove_all(dir, ignored);
	}
};
inline testhost_scratch testhost_scratch_instance;

inline std::filesystem::path testhost_scratch_dir()
{
	std::filesystem::create_directories(testhost_scratch_instance.dir);
	return testhost_scratch_instance.dir;
}

inline std::string read_text_file(const std::filesystem::path &path)
{
	std::ifstream in(path, std::ios::binary);
	std::stringstream s;
	s << in.rdbuf();
	return s.str();
}

inline testhost_result run_testhost(const std::string &testhost, const std::string &plugin, const std::string &script,
	const std::string &extra_args = "")
{
	static int counter = 0;
	auto dir = testhost_scratch_dir();
	std::string stem = "run" + std::to_string(++counter);
	auto script_path = dir / (stem + ".script");
	auto report_path = dir / (stem + ".report");
	auto errors_path = dir / (stem + ".err");
	auto output_path = dir / (stem + ".out");
	{
		std::ofstream out(script_path);
		out << script;
	}
	std::string cmd = "'" + testhost + "' --report '" + report_path.string() + "' " + extra_args + " '" + plugin + "' '" +
		script_path.string() + "' >'" + output_path.string() + "' 2>'" + errors_path.string() + "'";
	int status = std::system(cmd.c_str());
	testhost_result r;
	r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
	r.report = read_text_file(report_path);
	r.errors = read_text_file(errors_path);
	r.output = read_text_file(output_path);
	std::istringstream lines(r.report);
	for (std::string l; std::getline(lines, l);)
		r.lines.push_back(l);
	return r;
}

#endif
