// Test helpers for the archive readers: a message recorder and a scratch folder.
#ifndef KIRO_TESTS_UTIL_ARCHIVE_ARCHIVE_TEST_SUPPORT_H
#define KIRO_TESTS_UTIL_ARCHIVE_ARCHIVE_TEST_SUPPORT_H

#include "util/archive/archive_test_writers.h"

#include "util/text/strformat.h"
#include "host/services/osdcore.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace test {

// Collects the messages sent through osd_output while it is alive, one entry per callback, so a
// test can run code and then ask what was logged, on which channel and in what order. scratch_dir
// supplies real files for code that opens by path.
class log_recorder : public osd_output
{
public:
	log_recorder() { osd_output::push(this); }
	~log_recorder() override { osd_output::pop(this); }

	void output_callback(osd_output_channel channel, pack const &args) override
	{
		std::string text = util::string_format(args);
		std::string const *const form = osd_output::screen_form();
		// Copied before text is moved into the entry below; a null form means the screen shows the
		// text unchanged.
		std::string shown = form ? *form : text;
		lines.push_back({ channel, std::move(text), std::move(shown) });
	}

	bool has(std::string const &text, int channel = -1) const
	{
		return std::any_of(lines.begin(), lines.end(), [&] (auto const &l)
				{ return (l.text.find(text) != std::string::npos) && ((channel < 0) || (l.channel == channel)); });
	}
	bool shows(std::string const &text) const
	{
		return std::any_of(lines.begin(), lines.end(), [&] (auto const &l) { return l.shown.find(text) != std::string::npos; });
	}
	// Returns npos when nothing matches. That is larger than any index, so check for it before
	// comparing two positions.
	std::size_t index_of(std::string const &text) const
	{
		for (std::size_t i = 0; i < lines.size(); ++i)
			if (lines[i].text.find(text) != std::string::npos)
				return i;
		return std::string::npos;
	}
	std::string all() const
	{
		std::string s;
		for (auto const &l : lines)
			s += l.text;
		return s;
	}
	void clear() { lines.clear(); }

	// shown: the line as a screen shows it
	struct line { int channel; std::string text, shown; };
	std::vector<line> lines;
};

struct scratch_dir
{
	std::filesystem::path path;

	explicit scratch_dir(std::string const &tag)
	{
		// The process id keeps test programs running side by side apart. Two live objects with one
		// tag in the same process would share a folder and empty it under each other.
		path = std::filesystem::temp_directory_path() / (tag + "_" + std::to_string(getpid()));
		std::filesystem::remove_all(path);
		std::filesystem::create_directories(path);
	}
	~scratch_dir() { std::filesystem::remove_all(path); }

	std::string write(std::string const &name, bytes const &data) const
	{
		std::filesystem::path const p = path / name;
		std::filesystem::create_directories(p.parent_path());
		// The temporary stream closes at the end of this statement, so the file is complete before
		// its path is returned.
		std::ofstream(p, std::ios::binary).write(reinterpret_cast<char const *>(data.data()), std::streamsize(data.size()));
		return p.string();
	}
};

} // namespace test

#endif
