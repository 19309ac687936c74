// The package install helper that tools/run_main.sh and tools/test_all.sh
// share, run against stand-in dpkg-query, apt-get, id and sudo; and a check
// that the main job's package list covers what its build configuration finds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path source_dir = KIRO_SOURCE_DIR;

std::string read_file(const fs::path &path)
{
	std::ifstream in(path, std::ios::binary);
	std::stringstream s;
	s << in.rdbuf();
	return s.str();
}

void write_script(const fs::path &path, const std::string &body)
{
	{
		std::ofstream out(path);
		out << "#!/bin/bash\n" << body;
	}
	fs::permissions(path, fs::perms::owner_all);
}

struct run_result
{
	int exit_code = -1;
	std::string out;
	std::string err;
};

run_result run_shell(const std::string &cmd, const fs::path &scratch)
{
	const auto out = scratch / "stdout", err = scratch / "stderr";
	const std::string full = "( " + cmd + " ) </dev/null >'" + out.string() + "' 2>'" + err.string() + "'";
	const int status = std::system(full.c_str());
	return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(out), read_file(err)};
}

std::string quoted(const fs::path &p) { return "'" + p.string() + "'"; }

// A scratch folder whose bin/ holds the stand-ins; PATH is that folder alone,
// so nothing real (apt-get, sudo) can be reached by mistake.
class install_helper : public ::testing::Test
{
protected:
	fs::path dir, bin, log;

	void SetUp() override
	{
		dir = fs::temp_directory_path() / ("kiro_packages_" + std::to_string(getpid()) + "_" +
			::testing::UnitTest::GetInstance()->current_test_info()->name());
		fs::remove_all(dir);
		bin = dir / "bin";
		fs::create_directories(bin);
		log = dir / "calls.log";
	}
	void TearDown() override
	{
		std::error_code ignored;
		fs::remove_all(dir, ignored);
	}

	// dpkg-query answers "installed" for every package but the missing ones,
	// which it leaves out as it does for unknown names.
	void standins(const std::set<std::string> &missing, int uid, bool with_sudo, bool update_fails = false)
	{
		std::string cases;
		for (auto const &m : missing)
			cases += m + ") continue ;; ";
		write_script(bin / "dpkg-query",
			"echo \"dpkg-query $*\" >>" + quoted(log) + "\n"
			"for a in \"$@\"; do case \"$a\" in -*) continue ;; " + cases + "esac\n"
			"printf '%s\\tinstall ok installed\\n' \"$a\"; done\n");
		write_script(bin / "apt-get",
			"echo \"apt-get DEBIAN_FRONTEND=$DEBIAN_FRONTEND $*\" >>" + quoted(log) + "\n" +
			(update_fails ? "[[ $1 == update ]] && exit 100\n" : "") + "exit 0\n");
		write_script(bin / "id", "echo " + std::to_string(uid) + "\n");
		if (with_sudo)
			write_script(bin / "sudo",
				"echo \"sudo $*\" >>" + quoted(log) + "\n"
				"while [[ $1 == *=* ]]; do export \"$1\"; shift; done\nexec \"$@\"\n");
	}

	run_result install(const std::string &set)
	{
		return run_shell("PATH=" + quoted(bin) + " /bin/bash " + quoted(source_dir / "tools/install_packages.sh") + " " + set, dir);
	}

	std::vector<std::string> calls(const std::string &prefix) const
	{
		std::vector<std::string> out;
		std::istringstream in(read_file(log));
		for (std::string l; std::getline(in, l);)
			if (l.rfind(prefix, 0) == 0)
				out.push_back(l);
		return out;
	}
};

// libutf8proc-dev is in the main set, qemu-user only in the tests set.
TEST_F(install_helper, InstallsExactlyTheMissingPackagesOfItsSet)
{
	struct
	{
		const char *set;
		int uid;
		bool sudo;
		std::string install_call;
	} const cases[] = {
		{"main", 0, false, "apt-get DEBIAN_FRONTEND=noninteractive install -y -qq --no-install-recommends libutf8proc-dev"},
		{"tests", 0, false, "apt-get DEBIAN_FRONTEND=noninteractive install -y -qq --no-install-recommends libutf8proc-dev qemu-user"},
		{"main", 1000, true, "apt-get DEBIAN_FRONTEND=noninteractive install -y -qq --no-install-recommends libutf8proc-dev"},
	};
	for (auto const &c : cases)
	{
		SCOPED_TRACE(std::string(c.set) + " uid " + std::to_string(c.uid));
		fs::remove(log);
		fs::remove(bin / "sudo");
		standins({"libutf8proc-dev", "qemu-user"}, c.uid, c.sudo);
		auto r = install(c.set);
		EXPECT_EQ(r.exit_code, 0) << r.err;
		EXPECT_EQ(calls("dpkg-query").size(), 1u) << "one dpkg-query pass";
		const std::vector<std::string> want = {"apt-get DEBIAN_FRONTEND=noninteractive update -qq", c.install_call};
		EXPECT_EQ(calls("apt-get"), want);
		EXPECT_EQ(calls("sudo").size(), c.sudo ? 2u : 0u);
	}
}

TEST_F(install_helper, NothingMissingCallsNoAptGet)
{
	for (const char *set : {"main", "tests"})
	{
		SCOPED_TRACE(set);
		fs::remove(log);
		// A package only the other set needs is missing: the main set does not care.
		standins(std::string(set) == "main" ? std::set<std::string>{"qemu-user"} : std::set<std::string>{}, 1000, true);
		auto r = install(set);
		EXPECT_EQ(r.exit_code, 0) << r.err;
		EXPECT_EQ(calls("dpkg-query").size(), 1u);
		EXPECT_TRUE(calls("apt-get").empty());
		EXPECT_TRUE(calls("sudo").empty());
		EXPECT_EQ(r.out, "");
	}
}

// When it cannot install, one line on standard error names what is missing
// and how to install it, and the status is non-zero.
TEST_F(install_helper, StopsWithOneLineWhenItCannotInstall)
{
	struct
	{
		const char *what;
		int uid;
		bool sudo;
		bool update_fails;
		const char *reason;
	} const cases[] = {
		{"no root, no sudo", 1000, false, false, "not root and no sudo"},
		{"registry unreachable", 0, false, true, "apt-get update failed"},
	};
	for (auto const &c : cases)
	{
		SCOPED_TRACE(c.what);
		fs::remove(log);
		standins({"libzstd-dev", "cmake"}, c.uid, c.sudo, c.update_fails);
		auto r = install("main");
		EXPECT_NE(r.exit_code, 0);
		EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
		EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
		EXPECT_NE(r.err.find("missing packages: cmake libzstd-dev"), std::string::npos) << r.err;
		EXPECT_NE(r.err.find("apt-get install cmake libzstd-dev"), std::string::npos) << r.err;
		for (auto const &call : calls("apt-get"))
			EXPECT_EQ(call.find(" install "), std::string::npos) << call;
	}
}

TEST_F(install_helper, RejectsAnUnknownSetAndABadList)
{
	standins({}, 0, false);
	EXPECT_EQ(install("everything").exit_code, 2);
	EXPECT_EQ(install("").exit_code, 2);

	const auto bad = dir / "packages.txt";
	std::ofstream(bad) << "cmake main\nninja-build\n";
	auto r = run_shell("KIRO_PACKAGE_LIST=" + quoted(bad) + " PATH=" + quoted(bin) + " /bin/bash " +
		quoted(source_dir / "tools/install_packages.sh") + " main", dir);
	EXPECT_EQ(r.exit_code, 2);
	EXPECT_NE(r.err.find("ninja-build"), std::string::npos) << r.err;
	EXPECT_TRUE(calls("apt-get").empty());
}

// Both README commands stop before configuring when packages cannot be
// installed: a stand-in cmake records any call.
TEST_F(install_helper, ReadmeCommandsStopBeforeConfiguring)
{
	standins({"libutf8proc-dev", "qemu-user"}, 1000, false);
	write_script(bin / "cmake", "echo \"cmake $*\" >>" + quoted(log) + "\n");
	write_script(bin / "ctest", "echo \"ctest $*\" >>" + quoted(log) + "\n");
	// The few real tools the scripts use around the install step.
	for (const char *tool : {"bash", "dirname", "date", "nproc", "mktemp", "rm", "grep"})
	{
		std::string path;
		for (const char *d : {"/usr/bin", "/bin"})
			if (fs::exists(fs::path(d) / tool))
			{
				path = (fs::path(d) / tool).string();
				break;
			}
		ASSERT_FALSE(path.empty()) << tool;
		fs::create_symlink(path, bin / tool);
	}
	for (const char *script : {"tools/run_main.sh", "tools/test_all.sh"})
	{
		SCOPED_TRACE(script);
		fs::remove(log);
		auto r = run_shell("PATH=" + quoted(bin) + " /bin/bash " + quoted(source_dir / script), dir);
		EXPECT_NE(r.exit_code, 0);
		EXPECT_NE(r.err.find("missing packages: libutf8proc-dev"), std::string::npos) << r.err;
		EXPECT_TRUE(calls("cmake").empty());
		EXPECT_TRUE(calls("ctest").empty());
	}
}

// --- The main job's package list against what its configuration finds.

std::string trim(std::string s)
{
	const auto b = s.find_first_not_of(" \t");
	const auto e = s.find_last_not_of(" \t");
	return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

std::set<std::string> listed_packages(const std::string &wanted_set)
{
	std::set<std::string> out;
	std::istringstream in(read_file(source_dir / "tools/packages.txt"));
	for (std::string line; std::getline(in, line);)
	{
		std::istringstream words(line);
		std::string pkg, set;
		words >> pkg >> set;
		if (!pkg.empty() && pkg[0] != '#' && set == wanted_set)
			out.insert(pkg);
	}
	return out;
}

// The listed packages and everything they pull in, through the installed
// packages' Depends, Pre-Depends and Provides.
std::set<std::string> closure(const std::set<std::string> &roots, const fs::path &scratch)
{
	auto r = run_shell("dpkg-query -W -f='${Package}\\t${Provides}\\t${Depends}, ${Pre-Depends}\\n'", scratch);
	std::map<std::string, std::vector<std::string>> deps, providers;
	auto names = [](const std::string &field) {
		std::vector<std::string> out;
		std::istringstream in(field);
		for (std::string item; std::getline(in, item, ',');)
		{
			std::istringstream alts(item);
			for (std::string alt; std::getline(alts, alt, '|');)
			{
				alt = trim(alt);
				alt = alt.substr(0, alt.find_first_of(" (:"));
				if (!alt.empty())
					out.push_back(alt);
			}
		}
		return out;
	};
	std::istringstream in(r.out);
	for (std::string line; std::getline(in, line);)
	{
		const auto t1 = line.find('\t'), t2 = line.find('\t', t1 + 1);
		if (t1 == std::string::npos || t2 == std::string::npos)
			continue;
		const std::string pkg = line.substr(0, t1);
		for (auto const &p : names(line.substr(t1 + 1, t2 - t1 - 1)))
			providers[p].push_back(pkg);
		for (auto const &d : names(line.substr(t2 + 1)))
			deps[pkg].push_back(d);
	}
	std::set<std::string> seen;
	std::vector<std::string> todo(roots.begin(), roots.end());
	while (!todo.empty())
	{
		const std::string p = todo.back();
		todo.pop_back();
		if (!seen.insert(p).second)
			continue;
		for (auto const &d : deps[p])
			todo.push_back(d);
		for (auto const &q : providers[p])
			todo.push_back(q);
	}
	return seen;
}

// Packages owning the file (dpkg -S), trying its plain and resolved forms,
// each also with and without the /usr prefix that merged-/usr systems hide.
std::vector<std::string> owners(const fs::path &file, const fs::path &scratch)
{
	std::vector<fs::path> tries = {file.lexically_normal()};
	std::error_code ec;
	if (auto c = fs::canonical(file, ec); !ec)
		tries.push_back(c);
	for (size_t i = 0, n = tries.size(); i < n; ++i)
	{
		const std::string p = tries[i].string();
		tries.push_back(p.rfind("/usr/", 0) == 0 ? fs::path(p.substr(4)) : fs::path("/usr" + p));
	}
	for (auto const &p : tries)
	{
		auto r = run_shell("dpkg -S " + quoted(p), scratch);
		if (r.exit_code != 0)
			continue;
		std::vector<std::string> out;
		const std::string line = r.out.substr(0, r.out.find('\n'));
		std::istringstream pkgs(line.substr(0, line.rfind(": ")));
		for (std::string pkg; std::getline(pkgs, pkg, ',');)
		{
			pkg = trim(pkg);
			out.push_back(pkg.substr(0, pkg.find(':')));
		}
		return out;
	}
	return {};
}

TEST(MainJobPackages, ListCoversWhatTheMainBuildFinds)
{
	if (std::system("command -v dpkg >/dev/null 2>&1") != 0)
		GTEST_SKIP() << "not a Debian system";
	const fs::path dir = fs::temp_directory_path() / ("kiro_packages_main_" + std::to_string(getpid()));
	const fs::path build = dir / "build";
	fs::create_directories(dir);
	struct cleanup
	{
		fs::path d;
		~cleanup()
		{
			std::error_code ignored;
			fs::remove_all(d, ignored);
		}
	} const cleaner{dir};

	// The main job's own configuration (tools/run_main.sh).
	auto conf = run_shell("cd " + quoted(source_dir) + " && CCACHE_DISABLE=1 cmake --preset default -B " + quoted(build) +
		" -DKIRO_BUILD_TESTS=OFF -DKIRO_BUILD_BENCH=OFF", dir);
	ASSERT_EQ(conf.exit_code, 0) << conf.err;

	// Files the configuration found: every FILEPATH entry of the cache, the
	// cmake program, and every library the link lines name.
	std::map<std::string, fs::path> found;   // what -> file
	// The compiler cache only speeds builds up; the main job does without.
	const std::set<std::string> optional = {"CCACHE_PROGRAM"};
	std::istringstream cache(read_file(build / "CMakeCache.txt"));
	for (std::string line; std::getline(cache, line);)
	{
		const auto colon = line.find(':'), eq = line.find('=');
		if (colon == std::string::npos || eq == std::string::npos || colon > eq)
			continue;
		const std::string name = line.substr(0, colon), type = line.substr(colon + 1, eq - colon - 1), value = line.substr(eq + 1);
		if (name == "CMAKE_COMMAND" || (type == "FILEPATH" && !optional.count(name)))
			if (!value.empty() && value[0] == '/' && fs::is_regular_file(value))
				found[name] = value;
	}
	std::istringstream ninja(read_file(build / "build.ninja"));
	for (std::string line; std::getline(ninja, line);)
	{
		if (line.find("LINK_LIBRARIES = ") == std::string::npos)
			continue;
		std::istringstream words(line.substr(line.find('=') + 1));
		for (std::string w; words >> w;)
		{
			if (w.rfind("-l", 0) == 0)
			{
				auto r = run_shell("g++ -print-file-name=lib" + w.substr(2) + ".so", dir);
				const fs::path p = trim(r.out.substr(0, r.out.find('\n')));
				if (p.is_absolute())
					found[w] = p;
			}
			else if (w[0] == '/' && (w.ends_with(".so") || w.ends_with(".a")))
				found[w] = w;
		}
	}
	ASSERT_TRUE(found.count("UTF8PROC_LIBRARY")) << "the configuration did not look as expected";
	ASSERT_TRUE(found.count("-lz") || found.count("ZLIB_LIBRARY_RELEASE"));

	const auto main_list = listed_packages("main");
	const auto reach = closure(main_list, dir);
	for (auto const &[what, file] : found)
	{
		const auto pkgs = owners(file, dir);
		bool covered = false;
		for (auto const &p : pkgs)
			covered = covered || reach.count(p);
		EXPECT_TRUE(covered) << what << " = " << file << " comes from "
			<< (pkgs.empty() ? std::string("no package") : pkgs.front())
			<< ", which the main set of tools/packages.txt does not bring in";
	}
	// A package sits in one set only.
	for (auto const &p : listed_packages("tests"))
		EXPECT_FALSE(main_list.count(p)) << p << " is in both sets";
}

// The README's install paths name the folder its first command builds the
// plug-in and its information file into.
TEST(Readme, InstallCopiesFromTheFolderTheFirstCommandBuilds)
{
	const std::string script = read_file(source_dir / "tools/run-demo");
	const auto at = script.find("\nbuild=");
	ASSERT_NE(std::string::npos, at);
	const std::string build = script.substr(at + 7, script.find('\n', at + 1) - at - 7);
	ASSERT_FALSE(build.empty());
	// the plug-in target also writes the information file beside it
	EXPECT_NE(std::string::npos, script.find("--target testhost kiro_cdi_plugin"));

	const std::string readme = read_file(source_dir / "README.md");
	const auto section = readme.find("## Installing into a host");
	ASSERT_NE(std::string::npos, section);
	const std::string text = readme.substr(section, readme.find("\n## ", section + 1) - section);
	for (const char *file : { "kiro_cdi_vazaziza.so", "kiro_cdi_vazaziza.info" })
	{
		SCOPED_TRACE(file);
		EXPECT_NE(std::string::npos, text.find("`" + build + "/src/" + file + "`")) << text;
		// and no other build folder
		for (auto from = text.find("`build/"); from != std::string::npos; from = text.find("`build/", from + 1))
			EXPECT_EQ(0, text.compare(from + 1, build.size() + 1, build + "/")) << text.substr(from, 40);
	}
}

}
