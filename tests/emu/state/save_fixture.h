// A save manager on a small test machine, plus helpers shared by the state tests.
#ifndef KIRO_TESTS_EMU_SAVE_FIXTURE_H
#define KIRO_TESTS_EMU_SAVE_FIXTURE_H

#include "emu/machine/device_fixture.h"
#include "emu/state/save.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace savetest {

// A machine named "testroot" with its own save manager.
struct rig
{
	explicit rig(std::uint32_t flags = 0) : t(nullptr, flags), machine(t.config), save(machine) {}

	devtest::tree t;
	running_machine machine;
	save_manager save;
};

// The header as the format defines it, built byte by byte.
inline std::vector<std::uint8_t> expected_header(const char *name, std::uint32_t signature, std::uint8_t version = 2, std::uint8_t flags = 0)
{
	std::vector<std::uint8_t> h(32, 0);
	std::memcpy(h.data(), "VORNSAVE", 8);
	h[8] = version;
	h[9] = flags;
	std::memcpy(&h[10], name, std::strlen(name));
	for (int i = 0; i < 4; i++)
		h[28 + i] = std::uint8_t(signature >> (8 * i));
	return h;
}

inline void append_bytes(std::vector<std::uint8_t> &out, const void *data, std::size_t size)
{
	const auto *p = static_cast<const std::uint8_t *>(data);
	out.insert(out.end(), p, p + size);
}

// a value written into, or read from, a state's bytes where its item lies
template <typename T>
void poke(std::vector<std::uint8_t> &blob, std::size_t offset, T value)
{
	std::memcpy(&blob[offset], &value, sizeof(value));
}

template <typename T>
T peek(const std::vector<std::uint8_t> &blob, std::size_t offset)
{
	T value;
	std::memcpy(&value, &blob[offset], sizeof(value));
	return value;
}

// where a device's item starts in a buffer state
inline std::size_t offset_of(const save_manager &save, const device_t &device, const char *name)
{
	std::size_t offset = save_manager::HEADER_SIZE;
	for (const save_manager::state_entry &entry : save.entries())
	{
		if (entry.device == &device && entry.name == name)
			return offset;
		offset += std::size_t(entry.state_size());
	}
	ADD_FAILURE() << "no item " << name << " of " << device.tag();
	return 0;
}

} // namespace savetest

#endif
