// ROM definition rows.
#ifndef KIRO_EMU_MEDIA_ROMENTRY_H
#define KIRO_EMU_MEDIA_ROMENTRY_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

enum : std::uint32_t
{
	ROMENTRY_TYPEMASK = 0x0000000f,
	ROMENTRYTYPE_ROM = 0,
	ROMENTRYTYPE_REGION = 1,
	ROMENTRYTYPE_END = 2,
	ROMENTRYTYPE_RELOAD = 3,
	ROMENTRYTYPE_CONTINUE = 4,
	ROMENTRYTYPE_FILL = 5,
	ROMENTRYTYPE_COPY = 6,
	ROMENTRYTYPE_IGNORE = 8,
	ROMENTRYTYPE_SYSTEM_BIOS = 9,
	ROMENTRYTYPE_DEFAULT_BIOS = 10,
	ROMENTRYTYPE_PARAMETER = 11,

	// region rows
	ROMREGION_WIDTHMASK = 0x00000300,      // width in bytes = 1 << value
	ROMREGION_WIDTHSHIFT = 8,
	ROMREGION_ENDIANMASK = 0x00000400,     // set: big-endian
	ROMREGION_INVERTMASK = 0x00000800,
	ROMREGION_ERASE = 0x00002000,          // fill with the erase value first
	ROMREGION_DATATYPEDISK = 0x00004000,
	ROMREGION_ERASEVALMASK = 0x00ff0000,
	ROMREGION_ERASEVALSHIFT = 16,

	// file rows (and their reloads, continues and skips)
	DISK_READONLY = 0x00000010,
	ROM_OPTIONAL = 0x00000020,
	ROM_REVERSE = 0x00000040,
	ROM_INHERITFLAGS = 0x00000080,
	ROM_GROUPMASK = 0x00000f00,            // group size - 1
	ROM_GROUPSHIFT = 8,
	ROM_SKIPMASK = 0x0000f000,
	ROM_SKIPSHIFT = 12,
	ROM_BITWIDTHMASK = 0x000f0000,         // 0 means 8
	ROM_BITWIDTHSHIFT = 16,
	ROM_BITSHIFTMASK = 0x00f00000,
	ROM_BITSHIFTSHIFT = 20,
	ROM_BIOSFLAGSMASK = 0xff000000,
	ROM_BIOSFLAGSSHIFT = 24
};

struct tiny_rom_entry
{
	const char *name;
	// FILL rows hold the fill value here, COPY rows the source offset
	union
	{
		const char *hashdata;
		std::uintptr_t hashvalue;
	};
	std::uint32_t offset;
	std::uint32_t length;
	std::uint32_t flags;

	std::uint32_t get_offset() const noexcept { return offset; }
	std::uint32_t get_length() const noexcept { return length; }
	std::uint32_t get_flags() const noexcept { return flags; }
};

class rom_entry
{
public:
	// FILL and COPY numbers become "0x%x" text
	explicit rom_entry(const tiny_rom_entry &ent);
	rom_entry(std::string &&name, std::string &&hashdata, std::uint32_t offset, std::uint32_t length, std::uint32_t flags) :
		m_name(std::move(name)), m_hashdata(std::move(hashdata)), m_offset(offset), m_length(length), m_flags(flags)
	{
	}

	const std::string &name() const noexcept { return m_name; }
	const std::string &hashdata() const noexcept { return m_hashdata; }
	std::uint32_t get_offset() const noexcept { return m_offset; }
	std::uint32_t get_length() const noexcept { return m_length; }
	std::uint32_t get_flags() const noexcept { return m_flags; }
	void set_flags(std::uint32_t flags) noexcept { m_flags = flags; }

private:
	std::string m_name;
	std::string m_hashdata;
	std::uint32_t m_offset;
	std::uint32_t m_length;
	std::uint32_t m_flags;
};

// Expands a definition up to and including its end row; a null table gives
// one end row.
std::vector<rom_entry> rom_build_entries(const tiny_rom_entry *romp);

// The system BIOS row of number `bios` (counted from 1) in a definition
// (its description is the row's hashdata), null when there is none.
const tiny_rom_entry *rom_system_bios_row(const tiny_rom_entry *romp, std::uint8_t bios);

#endif // KIRO_EMU_MEDIA_ROMENTRY_H
