// Generated single-instruction cases for the comparison of the 68000 core
// with an independent 68000 emulation. Every case is a small program in one
// batch image: it copies its memory image into the data area, loads the
// registers and the CCR, runs one instruction and reports SR, the registers
// and the data area with the write system call.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace m68kdiff {

// Batch layout (one section, linked at code_base).
inline constexpr std::uint32_t code_base = 0x10000;
inline constexpr std::uint32_t cases_start = 0x10100; // after the shared routines
inline constexpr std::uint32_t cases_limit = 0x15f00; // keeps the data area in d16(PC) reach
inline constexpr std::uint32_t block_addr = 0x16000;  // the report block
inline constexpr std::uint32_t area_size = 128;       // the data area, compared
inline constexpr std::uint32_t block_header = 72;     // case/mark, pad, SR, D0-D7, A0-A7
inline constexpr std::uint32_t block_size = block_header + area_size;
inline constexpr std::uint32_t area = block_addr + block_header;
inline constexpr std::uint32_t init_base = 0x16100; // per-case memory image, A7, CCR, registers
inline constexpr std::uint32_t init_size = area_size + 4 + 2 + 60;
inline constexpr std::uint32_t image_limit = 0x40000;

// Fixed sizes of the code around the instruction (checked by the assembler).
inline constexpr std::uint32_t prologue_size = 28;
inline constexpr std::uint32_t tail_size = 36;

struct cpu_state
{
	std::array<std::uint32_t, 16> r{}; // D0-D7, A0-A7 (A7 is the USP)
	std::uint8_t ccr = 0;
	std::array<std::uint8_t, area_size> mem{};
};

struct test_case
{
	std::uint32_t number = 0;
	std::string text;                 // the instruction, for messages
	std::vector<std::uint16_t> words; // its encoding
	cpu_state init;
	std::uint32_t start = 0;  // first byte the case occupies
	std::uint32_t entry = 0;  // prologue
	std::uint32_t insn = 0;   // the instruction
	std::uint32_t taken = 0;  // the report reached by a taken branch, call or return; 0 if none
	std::uint32_t end = 0;    // one past the last byte
	std::uint8_t ccr_mask = 0; // CCR bits the 68000 leaves undefined here
};

// A deterministic generator (its own PRNG, so every machine gives the same
// cases for a seed).
class generator
{
public:
	explicit generator(std::uint64_t seed) : m_state(seed ^ 0x9e3779b97f4a7c15ull) {}

	// Cases numbered from `first` that fit one batch, at most `max_cases`.
	std::vector<test_case> batch(std::uint32_t first, unsigned max_cases);

	std::uint64_t next();
	std::uint32_t below(std::uint32_t n) { return std::uint32_t(next() % n); }
	bool chance(unsigned percent) { return below(100) < percent; }

private:
	std::uint64_t m_state;
};

// Assembler source of a batch (the cases must come from one `batch` call).
std::string batch_source(const std::vector<test_case> &cases);

// The linker script all batches use.
std::string linker_script();

// Readable dump of a state, for messages.
std::string describe(const cpu_state &s);

} // namespace m68kdiff
