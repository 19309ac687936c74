/*
 * Gives a device's internal values one uniform face: entries that can be read, written and printed
 * by index, whatever their storage. A read lets the device refresh its copy through state_export
 * before the value is fetched and masked, while a write stores first and then lets the device take
 * the value in through state_import, both only where the entry's flags ask for it. Printing goes
 * through a small printf-like interpreter, run over the entry's own format or one derived from its
 * mask. The interface part owns the entries in order of registration and keeps a direct table for
 * the indexes in the fast range.
 */
#include "emu/state/state_interface.h"

#include "emu/emu_exception.h"
#include "util/text/strformat.h"

template class device_state_register<std::uint8_t>;
template class device_state_register<std::uint16_t>;
template class device_state_register<std::uint32_t>;

device_state_entry::device_state_entry(int index, const char *symbol, std::uint8_t size, std::uint64_t sizemask, std::uint8_t flags, device_state_interface *dev) :
	m_device_state(dev), m_index(index), m_datamask(sizemask), m_datasize(size), m_flags(flags),
	m_symbol((index == -3) ? "CURFLAGS" : (index == -2) ? "CURPC" : (symbol ? symbol : "")),
	m_default_format(true)
{
	// Needs the mask, size and flags already set; a zero mask throws here unless the entry is
	// floating point.
	format_from_mask();
}

// A divider has a zero mask, so it must not go through format_from_mask, which would throw.
device_state_entry::device_state_entry(int index, device_state_interface *dev) :
	m_device_state(dev), m_index(index), m_datamask(0), m_datasize(0), m_flags(DSF_DIVIDER | DSF_READONLY), m_default_format(true)
{
}

device_state_entry::~device_state_entry() = default;

// From here on the default format is never derived again. The trial run with a null string also
// parses the directives up to the first %s, so an unknown one among them throws at this call,
// after the new format is already stored.
device_state_entry &device_state_entry::formatstr(const char *format)
{
	m_format = format ? format : "";
	m_default_format = false;
	m_flags &= ~DSF_CUSTOM_STRING;
	// a %s directive marks the entry as printing a custom string
	this->format(nullptr);
	return *this;
}

void device_state_entry::format_from_mask()
{
	if (!m_default_format)
		return;
	if (m_flags & DSF_FLOATING_POINT)
	{
		m_format = "%12s";
		return;
	}
	if (m_datamask == 0)
		throw emu_fatalerror("%s state entry requires a nonzero mask\n", m_symbol);
	// One hex digit for each four bits up to the mask's top bit: 0x1FF takes three rounds and
	// gives "%03X".
	int width = 0;
	for (std::uint64_t tempmask = m_datamask; tempmask != 0; tempmask >>= 4)
		++width;
	m_format = util::string_format("%%0%dX", width);
}

std::uint64_t device_state_entry::value() const
{
	if ((m_flags & DSF_EXPORT) && m_device_state)
		m_device_state->state_export(*this);
	return entry_value() & m_datamask;
}

double device_state_entry::dvalue() const
{
	if ((m_flags & DSF_EXPORT) && m_device_state)
		m_device_state->state_export(*this);
	return entry_dvalue();
}

void device_state_entry::set_value(std::uint64_t value) const
{
	// A value above half the mask has its sign bit set: with mask 0xFF, 0x80 is stored as
	// 0xFFFFFFFFFFFFFF80, while 0x7F stays as it is.
	if ((m_flags & DSF_IMPORT_SEXT) && (value & m_datamask) > (m_datamask >> 1))
		value |= ~m_datamask;
	else
		value &= m_datamask;
	entry_set_value(value);
	// Must follow the store, since the device is told only which entry changed and not the value.
	if ((m_flags & DSF_IMPORT) && m_device_state)
		m_device_state->state_import(*this);
}

void device_state_entry::set_dvalue(double value) const
{
	entry_set_dvalue(value);
	if ((m_flags & DSF_IMPORT) && m_device_state)
		m_device_state->state_import(*this);
}

void *device_state_entry::entry_baseptr() const { return nullptr; }
std::uint64_t device_state_entry::entry_value() const { return 0; }
void device_state_entry::entry_set_value(std::uint64_t) const {}
double device_state_entry::entry_dvalue() const { return 0.0; }
// Without a floating-point override the value is truncated to an integer and goes through
// set_value, so masking and sign extension apply.
void device_state_entry::entry_set_dvalue(double value) const { set_value(std::uint64_t(value)); }

std::string device_state_entry::to_string() const
{
	std::string custom;
	if ((m_flags & DSF_CUSTOM_STRING) && m_device_state)
		m_device_state->state_string_export(*this, custom);
	else if (m_flags & DSF_FLOATING_POINT)
		custom = util::string_format("%-12G", entry_dvalue());
	return format(custom.c_str(), false);
}

int device_state_entry::max_length() const
{
	// Forcing leading zeros makes numeric fields fill their width, and the empty string is padded
	// to its width by %s.
	return int(format("", true).length());
}

std::string device_state_entry::format(const char *string, bool maxout) const
{
	static constexpr char hexchars[] = "0123456789ABCDEF";
	std::string dest;
	std::uint64_t result = entry_value() & m_datamask;

	bool reset = true, leadzero = false, explicitsign = false, percent = false;
	int width = 0;
	for (const char c : m_format)
	{
		if (reset)
		{
			width = 0;
			// With maxout set, every directive starts as if it had a leading 0.
			leadzero = maxout;
			explicitsign = false;
			percent = false;
			reset = false;
		}
		if (!percent && c != '%')
		{
			dest += c;
			continue;
		}

		bool as_unsigned = false;
		switch (c)
		{
		case '%':
			if (!percent)
				percent = true;
			else
			{
				dest += c;
				percent = false;
			}
			break;

		case '0':
			// Only a zero ahead of the width is a flag: "%010X" sets leadzero, then builds width
			// 10 from the 1 and the second 0.
			if (width == 0)
				leadzero = true;
			else
				width *= 10;
			break;

		case '1': case '2': case '3': case '4': case '5': case '6': case '7': case '8': case '9':
			width = width * 10 + (c - '0');
			break;

		case '+':
			explicitsign = true;
			break;

		case 'X':
		case 'O':
		{
			const bool hex = c == 'X';
			// 22 octal digits cover 64 bits; the largest shift is 63, which is still valid.
			const int positions = hex ? 16 : 22, bits = hex ? 4 : 3;
			if (width == 0)
				throw emu_fatalerror(hex ? "Width required for %%X formats\n" : "Width required for %%O formats\n");
			// Positions beyond what 64 bits can fill become spaces: "%020X" gives four spaces and
			// 16 digits.
			while (leadzero && width > positions)
			{
				dest += ' ';
				--width;
			}
			bool nonzero = false;
			for (int digitnum = positions - 1; digitnum >= 0; --digitnum)
			{
				const int digit = int((result >> (bits * digitnum)) & ((1 << bits) - 1));
				if (digit != 0)
				{
					dest += hexchars[digit];
					nonzero = true;
				}
				else if (nonzero || (leadzero && digitnum < width) || digitnum == 0)
				{
					dest += '0';
				}
			}
			reset = true;
			break;
		}

		case 'd':
			if (width == 0)
				throw emu_fatalerror("Width required for %%d formats\n");
			// The mask decides the sign: with mask 0xFF, 0xFE under "%04d" becomes "-", then 2 in
			// the remaining width of 3, giving "-002".
			if (result > (m_datamask >> 1))
			{
				dest += '-';
				result = (0 - result) & m_datamask;
				--width;
			}
			else if (explicitsign)
			{
				dest += '+';
				--width;
			}
			as_unsigned = true;
			break;

		case 'u':
			as_unsigned = true;
			break;

		case 's':
			if (width == 0)
				throw emu_fatalerror("Width required for %%s formats\n");
			// A null string marks formatstr's trial run, which stops here; the rest of the format
			// is not parsed.
			if (!string)
			{
				m_flags |= DSF_CUSTOM_STRING;
				return dest;
			}
			{
				const std::string_view text(string);
				if (text.length() > std::size_t(width))
					dest.append(text.substr(0, width));
				else
				{
					dest.append(text);
					dest.append(width - text.length(), ' ');
				}
			}
			reset = true;
			break;

		default:
			throw emu_fatalerror("Unknown format character '%c'\n", c);
		}

		if (as_unsigned)
		{
			if (width == 0)
				throw emu_fatalerror("Width required for %%u formats\n");
			while (leadzero && width > 20)
			{
				dest += ' ';
				--width;
			}
			bool nonzero = false;
			// Ten to the 19th is the place of the 20th digit, the most a 64-bit value needs; it
			// reaches 1 at the last digit.
			std::uint64_t divisor = 10'000'000'000'000'000'000ull;
			for (int digitnum = 19; digitnum >= 0; --digitnum, divisor /= 10)
			{
				const int digit = (result >= divisor) ? int((result / divisor) % 10) : 0;
				if (digit != 0)
				{
					dest += char('0' + digit);
					nonzero = true;
				}
				else if (nonzero || (leadzero && digitnum < width) || digitnum == 0)
				{
					dest += '0';
				}
			}
			reset = true;
		}
	}
	return dest;
}


device_state_interface::device_state_interface(device_t &device) : device_interface(device, "state")
{
}

device_state_interface::~device_state_interface()
{
	// entries die in reverse order of registration
	while (!m_state_list.empty())
		m_state_list.pop_back();
}

// An index outside the fast range gives null even where an entry of that index is in the list.
const device_state_entry *device_state_interface::state_find_entry(int index) const noexcept
{
	if (index >= FAST_STATE_MIN && index <= FAST_STATE_MAX)
		return m_fast_state[index - FAST_STATE_MIN];
	return nullptr;
}

device_state_entry &device_state_interface::state_add(std::unique_ptr<device_state_entry> &&entry)
{
	// Taken before the move, which leaves the pointer empty; the entry itself stays where it is.
	device_state_entry &result = *entry;
	m_state_list.push_back(std::move(entry));
	// A later entry of the same index takes over the lookup, though both stay in the list;
	// dividers never enter the table.
	if (result.index() >= FAST_STATE_MIN && result.index() <= FAST_STATE_MAX && !result.divider())
		m_fast_state[result.index() - FAST_STATE_MIN] = &result;
	return result;
}

void device_state_interface::state_import(const device_state_entry &) {}
void device_state_interface::state_export(const device_state_entry &) {}
void device_state_interface::state_string_import(const device_state_entry &, const std::string &) {}
void device_state_interface::state_string_export(const device_state_entry &, std::string &) const {}

void device_state_interface::interface_post_start()
{
	if (m_state_list.empty())
		throw emu_fatalerror("No state registered for device '%s' that supports it!", device().tag());
}
