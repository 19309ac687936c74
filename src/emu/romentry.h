// ROM definition rows.
#ifndef KIRO_EMU_ROMENTRY_H
#define KIRO_EMU_ROMENTRY_H

#include <cstdint>
#include <string>
#include <vector>

enum : std::uint32_t
{
	// The row type sits in the low four bits and other flags lie above it, so flags must be masked
	// before comparing: 0x00002001 is a region row that also asks for erasing.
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

	// region rows: fill with the erase value; the region holds disk data
	ROMREGION_ERASE = 0x00002000,
	ROMREGION_DATATYPEDISK = 0x00004000,

	ROM_BIOSFLAGSMASK = 0xff000000,
	// Shifting the masked flags down by this gives a number from 0 to 255; 0x03000000 becomes 3.
	ROM_BIOSFLAGSSHIFT = 24
};

// A plain table row. Either pointer may be null, and a table carries no length, so its last row
// must be of type ROMENTRYTYPE_END.
struct tiny_rom_entry
{
	const char *name;
	const char *hashdata;
	std::uint32_t offset;
	std::uint32_t length;
	std::uint32_t flags;

	std::uint32_t get_offset() const noexcept { return offset; }
	std::uint32_t get_length() const noexcept { return length; }
	std::uint32_t get_flags() const noexcept { return flags; }
};

// Holds its own copies of the strings, with null turned into empty, so it does not depend on the
// table it came from.
class rom_entry
{
public:
	explicit rom_entry(const tiny_rom_entry &ent) :
		m_name(ent.name ? ent.name : ""), m_hashdata(ent.hashdata ? ent.hashdata : ""), m_offset(ent.offset), m_length(ent.length), m_flags(ent.flags)
	{
	}

	const std::string &name() const noexcept { return m_name; }
	const std::string &hashdata() const noexcept { return m_hashdata; }
	std::uint32_t get_offset() const noexcept { return m_offset; }
	std::uint32_t get_length() const noexcept { return m_length; }
	std::uint32_t get_flags() const noexcept { return m_flags; }

private:
	std::string m_name;
	std::string m_hashdata;
	std::uint32_t m_offset;
	std::uint32_t m_length;
	std::uint32_t m_flags;
};

// Expands a definition up to and including its end row.
inline std::vector<rom_entry> rom_build_entries(const tiny_rom_entry *romp)
{
	std::vector<rom_entry> result;
	if (romp)
	{
		// The end row is copied before the test sees it, so walks over the result always meet a
		// terminator.
		do
		{
			result.emplace_back(*romp);
		}
		while ((romp++->flags & ROMENTRY_TYPEMASK) != ROMENTRYTYPE_END);
	}
	return result;
}

#endif // KIRO_EMU_ROMENTRY_H
