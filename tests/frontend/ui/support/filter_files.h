// Filter text for the filter tests: an in-memory file to read lines from,
// and what a writer puts in a real file on disk (written through the file
// layer, so it starts with the byte-order mark); and the look of a filter
// without a value.
#ifndef KIRO_TESTS_FRONTEND_UI_SUPPORT_FILTER_FILES_H
#define KIRO_TESTS_FRONTEND_UI_SUPPORT_FILTER_FILES_H

#include "emu/media/fileio.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace filtertest {

// an in-memory file over a text the object keeps alive
struct ram_file
{
	explicit ram_file(std::string data) : text(std::move(data)), file(OPEN_FLAG_READ)
	{
		file.open_ram(text.data(), std::uint32_t(text.size()));
	}
	std::string text;
	emu_file file;
};

// the whole text the writer wrote to "filter.ini" in the folder
inline std::string written(const std::string &folder, const std::function<void (emu_file &)> &writer)
{
	{
		emu_file file(folder, OPEN_FLAG_WRITE | OPEN_FLAG_CREATE | OPEN_FLAG_CREATE_PATHS);
		if (file.open("filter.ini"))
			return "<not opened>";
		writer(file);
		if (file.commit())
			return "<not written>";
	}
	std::ifstream in(folder + "/filter.ini", std::ios::binary);
	std::ostringstream text;
	text << in.rdbuf();
	return text.str();
}

// the same without the byte-order mark
inline std::string written_lines(const std::string &folder, const std::function<void (emu_file &)> &writer)
{
	const std::string text = written(folder, writer);
	return (text.compare(0, 3, "\xef\xbb\xbf") == 0) ? text.substr(3) : text;
}

// no value to show, no arrows, and steps that change nothing
template <class F>
void expect_without_value(F &flt)
{
	EXPECT_EQ(nullptr, flt.filter_text());
	EXPECT_EQ(nullptr, flt.adjust_text());
	EXPECT_FALSE(flt.wants_adjuster());
	EXPECT_EQ(0U, flt.arrow_flags());
	EXPECT_FALSE(flt.adjust_left());
	EXPECT_FALSE(flt.adjust_right());
}

} // namespace filtertest

#endif
