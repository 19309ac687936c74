// Runs batches of generated cases on the 68000 core and under the reference
// emulator, and compares their report blocks.
#pragma once

#include "devices/cpu/m68k/diff/diff_gen.h"

#include <cstdint>
#include <string>
#include <vector>

namespace m68kdiff {

struct tools
{
	std::string as, ld, qemu;
};

struct batch_report
{
	// Set when the batch could not be compared: a tool failed, a run ended
	// before its last block, or a block came out of order.
	std::string failure;
	unsigned compared = 0;
	unsigned mismatched = 0;
	unsigned taken = 0; // compared cases that ran their taken path
	std::vector<std::string> messages; // the first mismatches in full
};

// Assembles and links `cases` in `workdir` (a directory the caller owns),
// runs the image on both sides and compares every block.
batch_report run_batch(const tools &t, const std::string &workdir, const std::vector<test_case> &cases,
	unsigned max_messages);

// The flat image an ELF file gives (segments at their addresses from 0 up to
// image_limit) and its entry; false with `error` set on a malformed file.
bool load_elf(const std::vector<std::uint8_t> &file, std::vector<std::uint8_t> &image, std::uint32_t &entry,
	std::string &error);

// Report blocks of the image of `cases` run on the core; `error` names a
// fault (an exception, a stray access, an instruction's data access
// outside the data area, no exit within the cycle cap).
std::vector<std::uint8_t> run_core(const std::vector<std::uint8_t> &image, std::uint32_t entry,
	const std::vector<test_case> &cases, std::string &error);

// A fresh directory under TMPDIR (or /tmp); removed with remove_dir.
std::string make_work_dir();
void remove_dir(const std::string &dir);

} // namespace m68kdiff
