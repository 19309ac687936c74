// Memory arrays: entries of 8, 16 or 32 bits by index over a block of
// memory of 8, 16, 32 or 64-bit words in either byte order. The mapping is
// chosen once per set; every access is one call through the stored accessor.
#ifndef KIRO_EMU_MEMORY_MEMARRAY_H
#define KIRO_EMU_MEMORY_MEMARRAY_H

#include "emu/memory/emumem.h"

#include <cstdint>

class address_space;

class memory_array
{
public:
	memory_array() noexcept = default;
	memory_array(void *base, std::uint32_t bytes, int membits, endianness_t endianness, int bpe) { set(base, bytes, membits, endianness, bpe); }

	// Fatal for a combination without accessors; the new values are kept
	// and the previous accessors stay selected.
	void set(void *base, std::uint32_t bytes, int membits, endianness_t endianness, int bpe);
	// the share's base, size, width and byte order
	void set(const memory_share &share, int bpe);
	// the data width and byte order of the space's configuration
	void set(const address_space &space, void *base, std::uint32_t bytes, int bpe);
	void set(const memory_array &array) { set(array.m_base, array.m_bytes, array.m_membits, array.m_endianness, array.m_bytes_per_entry); }
	void set_membits(int membits) { set(m_base, m_bytes, membits, m_endianness, m_bytes_per_entry); }
	void set_endianness(endianness_t endianness) { set(m_base, m_bytes, m_membits, endianness, m_bytes_per_entry); }

	void *base() const noexcept { return m_base; }
	std::uint32_t bytes() const noexcept { return m_bytes; }
	int membits() const noexcept { return m_membits; }
	endianness_t endianness() const noexcept { return m_endianness; }
	int bytes_per_entry() const noexcept { return m_bytes_per_entry; }

	// No bound check: callers keep 0 <= index < bytes / bytes_per_entry.
	std::uint32_t read(int index) const { return (this->*m_read_entry)(index); }
	void write(int index, std::uint32_t data) { (this->*m_write_entry)(index, data); }

private:
	using read_func = std::uint32_t (memory_array::*)(int) const;
	using write_func = void (memory_array::*)(int, std::uint32_t);

	struct accessor_pair;
	static const accessor_pair *find_pair(int key) noexcept;

	std::uint32_t read8_from_8(int index) const;
	void write8_to_8(int index, std::uint32_t data);
	std::uint32_t read8_from_16le(int index) const;
	void write8_to_16le(int index, std::uint32_t data);
	std::uint32_t read8_from_16be(int index) const;
	void write8_to_16be(int index, std::uint32_t data);
	std::uint32_t read8_from_32le(int index) const;
	void write8_to_32le(int index, std::uint32_t data);
	std::uint32_t read8_from_32be(int index) const;
	void write8_to_32be(int index, std::uint32_t data);
	std::uint32_t read8_from_64le(int index) const;
	void write8_to_64le(int index, std::uint32_t data);
	std::uint32_t read8_from_64be(int index) const;
	void write8_to_64be(int index, std::uint32_t data);

	std::uint32_t read16_from_8le(int index) const;
	void write16_to_8le(int index, std::uint32_t data);
	std::uint32_t read16_from_8be(int index) const;
	void write16_to_8be(int index, std::uint32_t data);
	std::uint32_t read16_from_16(int index) const;
	void write16_to_16(int index, std::uint32_t data);
	std::uint32_t read16_from_32le(int index) const;
	void write16_to_32le(int index, std::uint32_t data);
	std::uint32_t read16_from_32be(int index) const;
	void write16_to_32be(int index, std::uint32_t data);
	std::uint32_t read16_from_64le(int index) const;
	void write16_to_64le(int index, std::uint32_t data);
	std::uint32_t read16_from_64be(int index) const;
	void write16_to_64be(int index, std::uint32_t data);

	std::uint32_t read32_from_8le(int index) const;
	void write32_to_8le(int index, std::uint32_t data);
	std::uint32_t read32_from_8be(int index) const;
	void write32_to_8be(int index, std::uint32_t data);
	std::uint32_t read32_from_16le(int index) const;
	void write32_to_16le(int index, std::uint32_t data);
	std::uint32_t read32_from_16be(int index) const;
	void write32_to_16be(int index, std::uint32_t data);
	std::uint32_t read32_from_32(int index) const;
	void write32_to_32(int index, std::uint32_t data);
	std::uint32_t read32_from_64le(int index) const;
	void write32_to_64le(int index, std::uint32_t data);
	std::uint32_t read32_from_64be(int index) const;
	void write32_to_64be(int index, std::uint32_t data);

	void *m_base = nullptr;
	std::uint32_t m_bytes = 0;
	int m_membits = 0;
	endianness_t m_endianness = ENDIANNESS_LITTLE;
	int m_bytes_per_entry = 0;
	read_func m_read_entry = nullptr;
	write_func m_write_entry = nullptr;
};

#endif // KIRO_EMU_MEMORY_MEMARRAY_H
