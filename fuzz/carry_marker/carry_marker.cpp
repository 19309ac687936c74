// The note a finished copy of the last build's saves leaves in the game's
// folder, over arbitrary bytes: it lists what the copy left for later, and
// each later start takes those files once it can. Whatever it says, nothing
// outside the game's folder is written, the old folder stays byte for byte,
// a file of the game's own is never written over, and a file appears in the
// game's folder only as a copy of one the old folder holds at that place,
// which the copy's rule takes.
#include "host/plugin/carry_over.h"

#include "../scratch_folder.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string read_all(const fs::path &p)
{
	std::ifstream in(p, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_all(const fs::path &p, const std::string &text)
{
	fs::create_directories(p.parent_path());
	std::ofstream(p, std::ios::binary) << text;
}

// every regular file below `root` by its path from there, with its bytes
std::map<std::string, std::string> files_below(const fs::path &root)
{
	std::map<std::string, std::string> out;
	for (const auto &e : fs::recursive_directory_iterator(root))
		if (e.is_regular_file())
			out[e.path().lexically_relative(root).generic_string()] = read_all(e.path());
	return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	static fuzzsupport::scratch_folder scratch("fuzz_carry_marker");
	const fs::path &root = scratch.path;
	fs::remove_all(root);
	// the old folder: the rule takes what starts with Y, leaves for later
	// what starts with L, refuses the rest
	const std::map<std::string, std::string> old = {
		{ "a.sta", "Y state a" }, { "b.sta", "N state b" }, { "c.sta", "L state c" },
		{ "sub/d.sta", "Y state d" }, { "sub/e.sta", "L state e" }, { "own.sta", "Y theirs" },
	};
	for (const auto &[rel, bytes] : old)
		write_all(root / "old" / rel, bytes);
	write_all(root / "outside.sta", "outside");
	write_all(root / "new/own.sta", "mine");
	write_all(root / "new/copied-from-the-last-build.txt", std::string(reinterpret_cast<const char *>(data), size));

	const std::string name = carry_over::files(root.string(), "new", "old", [] (const std::string &path) {
		const std::string bytes = read_all(path);
		if (bytes.starts_with("Y"))
			return carry_over::take::YES;
		return bytes.starts_with("L") ? carry_over::take::LATER : carry_over::take::NO;
	});
	if (name != "new" && name != "old")
		__builtin_trap();
	if (files_below(root / "old") != old || read_all(root / "outside.sta") != "outside")
		__builtin_trap();
	// nothing beside the two folders and the file outside them
	for (const auto &e : fs::directory_iterator(root))
		if (const std::string leaf = e.path().filename().string(); leaf != "old" && leaf != "new" && leaf != "outside.sta")
			__builtin_trap();
	for (const auto &[rel, bytes] : files_below(root / "new"))
	{
		if (rel == "own.sta")
		{
			if (bytes != "mine")
				__builtin_trap();
			continue;
		}
		if (rel == "copied-from-the-last-build.txt")
			continue;
		const auto there = old.find(rel);
		if (there == old.end() || there->second != bytes || !bytes.starts_with("Y"))
			__builtin_trap();
	}
	return 0;
}
