// What the core's and the 68HC05 parts' tests share: a few opcodes and the
// message of the fatal error a call throws.
#pragma once

#include "emu/emu_exception.h"
#include "emu/machine/device_fixture.h"

#include <cstdint>
#include <functional>
#include <string>

namespace m6805test {

inline constexpr std::uint8_t NOP = 0x9d, CLI = 0x9a, RTI = 0x80, SWI = 0x83;

// the text of the fatal error f throws, or "(no error)"
inline std::string fatal_text(const std::function<void()> &f) { return devtest::fatal_of(f); }

} // namespace m6805test
