/*
 * Decodes the demo program's result block from raw RAM bytes, then formats or judges it. Both
 * verdict functions reject a block without a signature, while step_table prints whatever it is
 * given.
 */
#include "demo_result.h"

#include "demo_layout.h"

#include <cstdio>

namespace demo {

bool parse_result_block(const bytes &ram, result_block &out)
{
	// Reset first, so a failed parse leaves no results from an earlier block.
	out = result_block();
	if (ram.size() < RB_SIZE)
		return false;
	const std::uint32_t sig = std::uint32_t(ram[0] << 24 | ram[1] << 16 | ram[2] << 8 | ram[3]);
	out.signature = sig == RB_SIGNATURE;
	if (!out.signature)
		return false;
	out.counter = unsigned(ram[RB_COUNTER] << 8 | ram[RB_COUNTER + 1]);
	out.steps = ram[RB_STEPS];
	out.done = ram[RB_DONE] == 1;
	for (unsigned n = 0; n < RB_STEP_COUNT; ++n)
	{
		// Two single bytes, then two big-endian frame numbers: 01 2c reads as 300.
		const std::uint8_t *e = &ram[RB_STEP0 + RB_STEP_SIZE * n];
		out.step[n] = { e[0], e[1], unsigned(e[2] << 8 | e[3]), unsigned(e[4] << 8 | e[5]) };
	}
	return true;
}

std::string step_table(const result_block &block)
{
	static const char *const names[RB_STEP_COUNT] = {
		"display lists and frame interrupt", "test card", "bus errors", "SLAVE", "run counter",
		"disc data and table of contents", "XA and CD audio", "cartridge", "pointer" };
	static const char *const results[4] = { "pending", "pass", "FAIL", "skipped" };
	std::string out = "run " + std::to_string(block.counter) + "\n";
	char line[160];
	for (unsigned n = 0; n < RB_STEP_COUNT; ++n)
	{
		const step_result &s = block.step[n];
		// The bound keeps a status byte of 4 or more from indexing past `results`; it prints as
		// "?".
		std::snprintf(line, sizeof(line), "%u  %-34s %-8s detail %3u  frames %5u-%u\n", n + 1, names[n],
				s.status < 4 ? results[s.status] : "?", s.detail, s.first, s.last);
		out += line;
	}
	return out;
}

bool all_passed(const result_block &block)
{
	if (!block.signature)
		return false;
	// Index 7 is the cartridge step, the only one that may be skipped.
	for (unsigned n = 0; n < RB_STEP_COUNT; ++n)
		if (block.step[n].status != ST_PASS && !(n == 7 && block.step[n].status == ST_SKIPPED))
			return false;
	return true;
}

bool none_failed(const result_block &block)
{
	if (!block.signature || !block.done)
		return false;
	// A skipped step is accepted anywhere, but a pending one only in the last place, the
	// pointer's.
	for (unsigned n = 0; n < RB_STEP_COUNT; ++n)
		if (block.step[n].status == ST_FAIL || (n + 1 < RB_STEP_COUNT && block.step[n].status == ST_PENDING))
			return false;
	return true;
}

} // namespace demo
