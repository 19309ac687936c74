// The result block the demo program leaves at the start of the timekeeper
// RAM, read back from the RAM's bytes (an NVRAM file, or what the bus reads).
#ifndef KIRO_TOOLS_DEMO_DEMO_RESULT_H
#define KIRO_TOOLS_DEMO_DEMO_RESULT_H

#include <cstdint>
#include <string>
#include <vector>

namespace demo {

using bytes = std::vector<std::uint8_t>;

struct step_result
{
	unsigned status = 0;   // ST_PENDING, ST_PASS, ST_FAIL, ST_SKIPPED
	unsigned detail = 0;   // where a failed step stopped
	unsigned first = 0;    // first and last display frame
	unsigned last = 0;
};
struct result_block
{
	bool signature = false;
	unsigned counter = 0;
	unsigned steps = 0;
	bool done = false;     // the eight steps before the pointer have reported
	step_result step[9];
};

// From the RAM's bytes (an NVRAM file, or what the bus reads); false when
// there are fewer bytes than the block or no signature.
bool parse_result_block(const bytes &ram, result_block &out);
// One line per step: number, name, result, detail, frames.
std::string step_table(const result_block &block);
// Every step passed, the cartridge's also when it was skipped.
bool all_passed(const result_block &block);
// The steps before the pointer's have all reported and none failed (the
// pointer's waits for a pointer to move).
bool none_failed(const result_block &block);

} // namespace demo

#endif
