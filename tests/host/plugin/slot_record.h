// What the record that ends a state file says of it, read as the tests
// read it: its game's and its disc's identity (a table of contents where it
// could not be read whole), its place and its count.
#ifndef KIRO_TESTS_HOST_PLUGIN_SLOT_RECORD_H
#define KIRO_TESTS_HOST_PLUGIN_SLOT_RECORD_H

#include "tools/testhost_run.h"

#include <cstdint>
#include <filesystem>
#include <string>

struct slot_record
{
	bool recorded = false;
	std::uint64_t game = 0, game_toc = 0, identity = 0, toc = 0, count = 0;
	std::string place;
};

// Today's record ("CDIGAME2") or the last builds' ("CDIGAME1", no count);
// recorded false for a file that ends in neither.
inline slot_record slot_record_of(const std::filesystem::path &file)
{
	const std::string bytes = read_text_file(file);
	slot_record out;
	auto word = [&bytes] (std::size_t at, int size) {
		std::uint64_t value = 0;
		for (int i = 0; i < size; ++i)
			value |= std::uint64_t(std::uint8_t(bytes[at + std::size_t(i)])) << (8 * i);
		return value;
	};
	const bool old = bytes.size() >= 62 && bytes.compare(bytes.size() - 8, 8, "CDIGAME1") == 0;
	if (!old && (bytes.size() < 88 || bytes.compare(bytes.size() - 8, 8, "CDIGAME2") != 0))
		return out;
	const std::uint64_t length = word(bytes.size() - 12, 4);
	if (length < (old ? 50u : 76u) || length + 12 > bytes.size())
		return out;
	const std::size_t at = bytes.size() - 12 - std::size_t(length);
	// the names follow the game's discs
	const std::size_t names = old ? 50 : 76 + 16 * std::size_t(word(at + 74, 2));
	if (names > length)
		return out;
	out.recorded = true;
	out.game = word(at + 12, 8);
	out.game_toc = word(at + 20, 8);
	out.identity = word(at + 28, 8);
	out.toc = word(at + 36, 8);
	out.count = old ? 0 : word(at + 58, 8);
	out.place = bytes.substr(at + names + word(at + 44, 2), std::size_t(word(at + 46, 2)));
	return out;
}

// The text of a test host's report, with what the scenarios ask of it.
struct scenario_text
{
	std::string text;

	bool contains(const std::string &part) const { return text.find(part) != std::string::npos; }
	int count(const std::string &part) const
	{
		int n = 0;
		for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
			++n;
		return n;
	}
};

#endif // KIRO_TESTS_HOST_PLUGIN_SLOT_RECORD_H
