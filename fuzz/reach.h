// What the tries of a state target reached, by name.
#ifndef KIRO_FUZZ_REACH_H
#define KIRO_FUZZ_REACH_H

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace statefuzz {

// What the tries reached, by name: with KIRO_FUZZ_COUNT_REACH set, the
// counts are said at the end, then "every path reached" where each name a
// target asks for (need()) counted once at least, or the names that did not.
struct reach
{
	static void count(const std::string &what)
	{
		if (!quiet())
			++counts()[what];
	}
	// A harness's own set-up counts nothing while one lives.
	struct unheard
	{
		unheard() { quiet() = true; }
		~unheard() { quiet() = false; }
		unheard(const unheard &) = delete;
		unheard &operator=(const unheard &) = delete;
	};
	static unsigned of(const std::string &what)
	{
		const auto found = counts().find(what);
		return found == counts().end() ? 0 : found->second;
	}
	static void need(std::initializer_list<const char *> names)
	{
		for (const char *name : names)
			needed().push_back(name);
		static const bool said = [] {
			if (std::getenv("KIRO_FUZZ_COUNT_REACH"))
				std::atexit(&say);
			return true;
		}();
		(void)said;
	}

private:
	// never destroyed: the counts are said at the end
	static std::map<std::string, unsigned> &counts()
	{
		static auto *const c = new std::map<std::string, unsigned>;
		return *c;
	}
	static bool &quiet()
	{
		static bool q = false;
		return q;
	}
	static std::vector<std::string> &needed()
	{
		static auto *const n = new std::vector<std::string>;
		return *n;
	}
	static void say()
	{
		for (const auto &[what, n] : counts())
			std::printf("reached %s: %u\n", what.c_str(), n);
		std::string missing;
		for (const std::string &name : needed())
			if (!counts().count(name))
				missing += " \"" + name + "\"";
		if (missing.empty())
			std::printf("every path reached\n");
		else
			std::printf("not reached:%s\n", missing.c_str());
	}
};

} // namespace statefuzz

#endif // KIRO_FUZZ_REACH_H
