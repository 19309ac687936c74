// Object finders.
#include "emu/machine/object_finder.h"

#include "emu/input/ioport.h"
#include "emu/machine/machine.h"
#include "emu/machine/machine_config.h"
#include "emu/media/romentry.h"
#include "emu/memory/aspace.h"
#include "emu/memory/emumem.h"
#include "emu/memory/memory_interface.h"
#include "emu/validity/validity.h"
#include "host/services/osdcore.h"

// Only the pointer is stored, so the text must live as long as the finder uses it. With no device
// being configured, the base stays as it was.
void finder_base::set_tag(const char *tag)
{
	// the base becomes the device whose configuration is running
	device_t *const current = m_base.get().mconfig().current_device();
	if (current)
		m_base = *current;
	m_tag = tag;
}

// A required finder still on the dummy tag fails even when found is true, because that test comes
// first. After that, a found object passes, a missing required one is an error, and a missing
// optional one still returns true. An optional finder left on the dummy tag is passed over
// silently.
bool finder_base::report_missing(bool found, const char *objname, bool required) const
{
	// the dummy tag is recognised by address
	if (required && m_tag == DUMMY_TAG)
	{
		osd_printf_error("Tag not defined for required %s\n", objname);
		return false;
	}
	if (found)
		return true;

	const std::string region_fulltag(m_base.get().subtag(m_tag));
	if (required)
		osd_printf_error("Required %s '%s' not found\n", objname, region_fulltag);
	else if (m_tag != DUMMY_TAG)
		osd_printf_verbose("Optional %s '%s' not found\n", objname, region_fulltag);
	return !required;
}

// The width is in bytes here, while find_memshare takes bits. Each path sets length, so the caller
// never keeps a stale count.
void *finder_base::find_memregion(std::uint8_t width, std::size_t &length, bool required) const
{
	memory_region *const region = m_base.get().memregion(m_tag);
	if (!region)
	{
		length = 0;
		return nullptr;
	}
	if (region->bytewidth() != width)
	{
		if (required)
			osd_printf_warning("Region '%s' found but is width %d, not %d as requested\n", m_tag, region->bitwidth(), width * 8);
		length = 0;
		return nullptr;
	}
	// The length counts elements: 256 bytes at width 2 give 128. An empty region yields null and
	// so counts as missing, in line with the zero-length rule in validate_memregion.
	length = region->bytes() / width;
	return region->bytes() ? region->base() : nullptr;
}

bool finder_base::validate_memregion(bool required) const
{
	// no regions exist yet: look through the ROM definitions
	const std::string region_fulltag(m_base.get().subtag(m_tag));
	bool found = false;
	for (device_t &dev : device_enumerator(m_base.get().mconfig().root_device()))
	{
		const tiny_rom_entry *rom = dev.rom_region();
		// A device without ROM definitions gives null and is skipped; otherwise the rows run up to
		// the end marker.
		for ( ; rom && (rom->flags & ROMENTRY_TYPEMASK) != ROMENTRYTYPE_END; ++rom)
		{
			if ((rom->flags & ROMENTRY_TYPEMASK) != ROMENTRYTYPE_REGION)
				continue;
			// Region names are relative to the device that defines them, so both sides are
			// compared as full tags.
			if (dev.subtag(rom->name ? rom->name : "") == region_fulltag)
			{
				// a zero-length row does not count; later devices may have one
				found = rom->length != 0;
				// This leaves only the row loop. The test after it decides whether the walk over
				// the devices ends too.
				break;
			}
		}
		if (found)
			break;
	}
	return report_missing(found, "memory region", required);
}

void *finder_base::find_memshare(std::uint8_t width, std::size_t &bytes, bool) const
{
	memory_share *const share = m_base.get().memshare(m_tag);
	if (!share)
		return nullptr;
	// A width of 0 takes any share. On failure bytes is left untouched.
	if (width != 0 && share->bitwidth() != width)
	{
		osd_printf_warning("Shared ptr '%s' found but is width %d, not %d as requested\n", m_tag, share->bitwidth(), width);
		return nullptr;
	}
	bytes = share->bytes();
	return share->ptr();
}

bool memory_bank_creator::findit(const validity_checker *valid)
{
	// A check passes without touching the memory manager, which is reached only through the
	// running machine.
	if (valid)
		return true;
	device_t &dev = m_base.get();
	memory_manager &manager = dev.machine().memory();
	const std::string tag = dev.subtag(m_tag);
	memory_bank *const bank = manager.bank_find(tag);
	// An existing bank is reused, so creators whose tags resolve to the same full tag share one
	// bank.
	m_target = bank ? bank : manager.bank_alloc(dev, tag);
	return true;
}

bool memory_share_creator_base::findit(const validity_checker *valid)
{
	if (valid)
		return true;
	device_t &dev = m_base.get();
	memory_manager &manager = dev.machine().memory();
	const std::string tag = dev.subtag(m_tag);
	memory_share *const share = manager.share_find(tag);
	if (share)
	{
		// The comparison returns a description of the difference, empty when width, size and
		// endianness all fit. A share of another shape fails the search and is not replaced.
		const std::string mismatch = share->compare(m_width, m_bytes, m_endianness);
		if (!mismatch.empty())
		{
			osd_printf_error("%s\n", mismatch);
			return false;
		}
		m_target = share;
		return true;
	}
	m_target = manager.share_alloc(dev, tag, m_width, m_bytes, m_endianness);
	return true;
}

void *memory_share_creator_base::data() const noexcept { return m_target ? m_target->ptr() : nullptr; }
// Unlike data(), this and the accessors below need a target, so call them only after findit has
// succeeded outside a check.
std::size_t memory_share_creator_base::bytes() const noexcept { return m_target->bytes(); }
endianness_t memory_share_creator_base::endianness() const noexcept { return m_target->endianness(); }
std::uint8_t memory_share_creator_base::bitwidth() const noexcept { return m_target->bitwidth(); }
std::uint8_t memory_share_creator_base::bytewidth() const noexcept { return m_target->bytewidth(); }

address_space *finder_base::find_addrspace(int spacenum, std::uint8_t width, bool required) const
{
	// The tag names the device that owns the space, not the space itself. A missing device gets no
	// message here; findit reports it through report_missing.
	device_t *const dev = m_base.get().subdevice(m_tag);
	if (!dev)
		return nullptr;

	device_memory_interface *memory;
	if (!dev->interface(memory))
	{
		if (required)
			osd_printf_warning("Device '%s' found but lacks memory interface\n", m_tag);
		return nullptr;
	}

	if (memory->has_space(spacenum))
	{
		address_space &space = memory->space(spacenum);
		if (width == 0 || width == space.data_width())
			return &space;
		// A wrong width is reported for optional finders too, while a missing interface or space
		// is mentioned only for required ones.
		osd_printf_warning("Device '%s' found but address space #%d has the wrong data width (expected %d, found %d)\n",
				m_tag, spacenum, width, space.data_width());
		return nullptr;
	}
	if (required)
		osd_printf_warning("Device '%s' found but lacks address space #%d\n", m_tag, spacenum);
	return nullptr;
}

bool finder_base::validate_addrspace(int spacenum, std::uint8_t width, bool required) const
{
	device_t *const dev = m_base.get().subdevice(m_tag);
	if (!dev)
		return report_missing(false, "address space", required);

	const device_memory_interface *memory;
	// The cast to const selects the overload of interface that fills a pointer to const.
	if (!static_cast<const device_t *>(dev)->interface(memory))
	{
		if (required)
			osd_printf_warning("Device '%s' found but lacks memory interface\n", m_tag);
		return report_missing(false, "address space", required);
	}

	// a negative number is a missing space
	const address_space_config *const config = memory->space_config(spacenum);
	bool found;
	if (required)
	{
		if (!config)
		{
			osd_printf_warning("Device '%s' found but lacks address space #%d\n", m_tag, spacenum);
			return report_missing(false, "address space", required);
		}
		found = true;
		if (width != 0 && width != config->data_width())
		{
			osd_printf_warning("Device '%s' found but space #%d has the wrong data width (expected %d, found %d)\n",
					m_tag, spacenum, width, config->data_width());
			found = false;
		}
	}
	else
	{
		// The null test comes first, as there may be no configuration to ask for a width. An
		// optional space of the wrong width causes no width warning and still passes, since
		// report_missing accepts any optional result.
		found = config && (width == 0 || width == config->data_width());
	}
	return report_missing(found, "address space", required);
}

bool finder_base::validate_ioport(const validity_checker &valid, bool required) const
{
	return report_missing(!valid.ioport_missing(m_base.get().subtag(m_tag)), "I/O port", required);
}

// Defined here because the header only forward-declares ioport_port, and reading needs the full
// type.
template <bool Required>
std::uint32_t ioport_finder<Required>::read_safe(std::uint32_t defval) const
{
	return this->m_target ? this->m_target->read() : defval;
}

// Emits both variants for the extern template declarations in the header.
template class ioport_finder<false>;
template class ioport_finder<true>;
