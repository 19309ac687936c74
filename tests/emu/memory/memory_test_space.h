// A test-only address space: the base class's state and its four shared
// handlers, nothing else. Every install or access member fails the running
// test, so a test sees at once when the code under test reaches for a
// concrete space.
#ifndef KIRO_TESTS_EMU_MEMORY_TEST_SPACE_H
#define KIRO_TESTS_EMU_MEMORY_TEST_SPACE_H

#include "emu/memory/aspace.h"
#include "emu/memory/heun.h"

#include <gtest/gtest.h>

namespace kiro_test {

// Gives tests an address space that can be constructed but not used for real installs or accesses.
// The constructor fills the four shared handler pointers of the base class, and the short
// accessors return them in their typed form. The remaining overrides all pass their own name to
// unexpected, which records a test failure, and then return an empty result where one is needed.
// Two macro families write out the overrides that differ only in data width or delegate shape. The
// base's prepare_map_generic is made public, so tests can call it directly.
template <int Width>
class memory_test_space : public address_space
{
public:
	// The base constructor looks after the manager, the interface and the space number. The
	// handlers are made in the body because they are given this and their pointers are base
	// members, which cannot be set in the initialiser list.
	memory_test_space(memory_manager &manager, device_memory_interface &memory, int spacenum) :
		address_space(manager, memory, spacenum)
	{
		m_unmapped_read = new handler_entry_read_unmapped<Width, 0>(this, 0);
		m_unmapped_write = new handler_entry_write_unmapped<Width, 0>(this, 0);
		m_nop_read = new handler_entry_read_nop<Width, 0>(this, 0);
		m_nop_write = new handler_entry_write_nop<Width, 0>(this, 0);
	}

	using address_space::prepare_map_generic;

	// The value is stored whole, not cut to Width, so a test can set more bits than the bus has
	// and check that the code under test drops them, as with 0x1FF for an 8-bit map.
	void set_unmap(std::uint64_t value) noexcept { m_unmap = value; }

	// The base pointers do not carry Width in their type. The static_cast here and in the next
	// three accessors is correct because the constructor made these objects with the same Width
	// and a shift of 0; replacing a handler with one of another width would make it undefined
	// behaviour.
	handler_entry_read<Width, 0> *unmapped_r() const noexcept { return static_cast<handler_entry_read<Width, 0> *>(m_unmapped_read); }
	handler_entry_write<Width, 0> *unmapped_w() const noexcept { return static_cast<handler_entry_write<Width, 0> *>(m_unmapped_write); }
	handler_entry_read<Width, 0> *nop_r() const noexcept { return static_cast<handler_entry_read<Width, 0> *>(m_nop_read); }
	handler_entry_write<Width, 0> *nop_w() const noexcept { return static_cast<handler_entry_write<Width, 0> *>(m_nop_write); }

	// The installer interface.
	void install_readwrite_port(bus_addr_t, bus_addr_t, bus_addr_t, std::uint16_t, std::string, std::string) override { unexpected("install_readwrite_port"); }
	void install_device_delegate(bus_addr_t, bus_addr_t, device_t &, address_map_constructor &, std::uint64_t, int, std::uint16_t) override
	{
		unexpected("install_device_delegate");
	}
	void install_view(bus_addr_t, bus_addr_t, bus_addr_t, memory_view &) override { unexpected("install_view"); }

// Writes the read, write and read-write overrides for one data width and one delegate shape. The
// type names are pasted together, so BITS 16 and SHAPE som give read16som_delegate and
// write16som_delegate. Since each is marked override, a signature that no longer matches the base
// stops the build.
#define KIRO_TEST_DELEGATE(BITS, SHAPE) \
	void install_read_handler(bus_addr_t, bus_addr_t, bus_addr_t, bus_addr_t, bus_addr_t, const read##BITS##SHAPE##_delegate &, std::uint64_t, int, \
			std::uint16_t) override { unexpected("install_read_handler"); } \
	void install_write_handler(bus_addr_t, bus_addr_t, bus_addr_t, bus_addr_t, bus_addr_t, const write##BITS##SHAPE##_delegate &, std::uint64_t, int, \
			std::uint16_t) override { unexpected("install_write_handler"); } \
	void install_readwrite_handler(bus_addr_t, bus_addr_t, bus_addr_t, bus_addr_t, bus_addr_t, const read##BITS##SHAPE##_delegate &, \
			const write##BITS##SHAPE##_delegate &, std::uint64_t, int, std::uint16_t) override { unexpected("install_readwrite_handler"); }
// Four widths of three overrides make 12 members for each shape, and the six shapes listed below
// make 72.
#define KIRO_TEST_SHAPE(SHAPE) KIRO_TEST_DELEGATE(8, SHAPE) KIRO_TEST_DELEGATE(16, SHAPE) KIRO_TEST_DELEGATE(32, SHAPE) KIRO_TEST_DELEGATE(64, SHAPE)
	KIRO_TEST_SHAPE(som)
	KIRO_TEST_SHAPE(so)
	KIRO_TEST_SHAPE(om)
	KIRO_TEST_SHAPE(o)
	KIRO_TEST_SHAPE(s)
	KIRO_TEST_SHAPE(n)
#undef KIRO_TEST_SHAPE
#undef KIRO_TEST_DELEGATE

	void unmap_generic(bus_addr_t, bus_addr_t, bus_addr_t, std::uint16_t, read_or_write, bool) override { unexpected("unmap_generic"); }
	void install_ram_generic(bus_addr_t, bus_addr_t, bus_addr_t, std::uint16_t, read_or_write, void *) override { unexpected("install_ram_generic"); }
	void install_bank_generic(bus_addr_t, bus_addr_t, bus_addr_t, std::uint16_t, memory_bank *, memory_bank *) override
	{
		unexpected("install_bank_generic");
	}

	// The space interface.
	void validate_reference_counts() const override { unexpected("validate_reference_counts"); }
	// The result is a reference, so there is no empty value to return after the failure is
	// recorded. The throw ends the call instead, and a test that catches emu_fatalerror still
	// fails through unexpected.
	memory_passthrough_handler &make_mph() override
	{
		unexpected("make_mph");
		throw emu_fatalerror("make_mph");
	}
	void remove_passthrough(std::unordered_set<handler_entry *> &) override { unexpected("remove_passthrough"); }
	std::string get_handler_string(read_or_write, bus_addr_t) const override { unexpected("get_handler_string"); return {}; }
	void dump_maps(std::vector<memory_entry> &, std::vector<memory_entry> &) const override { unexpected("dump_maps"); }
	void accessors(data_accessors &) const override { unexpected("accessors"); }
	void *get_read_ptr(bus_addr_t) const override { unexpected("get_read_ptr"); return nullptr; }
	void *get_write_ptr(bus_addr_t) const override { unexpected("get_write_ptr"); return nullptr; }

// Writes the 16 overrides for one access width: reads and writes, each with and without a mask,
// aligned and unaligned, with and without flags. NAME is pasted into the member names and also
// turned into a string, so the message for word reads read_word or read_word_unaligned. The masked
// form reports the same name as the unmasked one.
#define KIRO_TEST_ACCESS(T, NAME) \
	T read_##NAME(bus_addr_t) override { unexpected("read_" #NAME); return 0; } \
	T read_##NAME(bus_addr_t, T) override { unexpected("read_" #NAME); return 0; } \
	T read_##NAME##_unaligned(bus_addr_t) override { unexpected("read_" #NAME "_unaligned"); return 0; } \
	T read_##NAME##_unaligned(bus_addr_t, T) override { unexpected("read_" #NAME "_unaligned"); return 0; } \
	void write_##NAME(bus_addr_t, T) override { unexpected("write_" #NAME); } \
	void write_##NAME(bus_addr_t, T, T) override { unexpected("write_" #NAME); } \
	void write_##NAME##_unaligned(bus_addr_t, T) override { unexpected("write_" #NAME "_unaligned"); } \
	void write_##NAME##_unaligned(bus_addr_t, T, T) override { unexpected("write_" #NAME "_unaligned"); } \
	std::pair<T, std::uint16_t> read_##NAME##_flags(bus_addr_t) override { unexpected("read_" #NAME "_flags"); return {}; } \
	std::pair<T, std::uint16_t> read_##NAME##_flags(bus_addr_t, T) override { unexpected("read_" #NAME "_flags"); return {}; } \
	std::pair<T, std::uint16_t> read_##NAME##_unaligned_flags(bus_addr_t) override { unexpected("read_" #NAME "_unaligned_flags"); return {}; } \
	std::pair<T, std::uint16_t> read_##NAME##_unaligned_flags(bus_addr_t, T) override { unexpected("read_" #NAME "_unaligned_flags"); return {}; } \
	std::uint16_t write_##NAME##_flags(bus_addr_t, T) override { unexpected("write_" #NAME "_flags"); return 0; } \
	std::uint16_t write_##NAME##_flags(bus_addr_t, T, T) override { unexpected("write_" #NAME "_flags"); return 0; } \
	std::uint16_t write_##NAME##_unaligned_flags(bus_addr_t, T) override { unexpected("write_" #NAME "_unaligned_flags"); return 0; } \
	std::uint16_t write_##NAME##_unaligned_flags(bus_addr_t, T, T) override { unexpected("write_" #NAME "_unaligned_flags"); return 0; }
	// Bytes are left out of this list because their interface has no masked or unaligned forms;
	// the four byte members are written by hand below.
	KIRO_TEST_ACCESS(std::uint16_t, word)
	KIRO_TEST_ACCESS(std::uint32_t, dword)
	KIRO_TEST_ACCESS(std::uint64_t, qword)
#undef KIRO_TEST_ACCESS
	std::uint8_t read_byte(bus_addr_t) override { unexpected("read_byte"); return 0; }
	void write_byte(bus_addr_t, std::uint8_t) override { unexpected("write_byte"); }
	std::pair<std::uint8_t, std::uint16_t> read_byte_flags(bus_addr_t) override { unexpected("read_byte_flags"); return {}; }
	std::uint16_t write_byte_flags(bus_addr_t, std::uint8_t) override { unexpected("write_byte_flags"); return 0; }

	std::pair<const void *, const void *> get_cache_info() override { unexpected("get_cache_info"); return {}; }
	std::pair<const void *, const void *> get_specific_info() override { unexpected("get_specific_info"); return {}; }

private:
	// ADD_FAILURE marks the test as failed but lets it run on, which is why callers that have a
	// result must still return 0, null or an empty value after this call.
	static void unexpected(const char *member) { ADD_FAILURE() << "the test space's " << member << " was called"; }
};

} // namespace kiro_test

#endif // KIRO_TESTS_EMU_MEMORY_TEST_SPACE_H
