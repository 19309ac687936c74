// The memory manager, its memory objects and the handler bases.
#include "emu/memory/emumem.h"

#include "emu/machine/device.h"
#include "emu/machine/machine.h"
#include "emu/memory/aspace.h"
#include "emu/memory/memory_interface.h"
#include "emu/state/save.h"
#include "host/services/osdcore.h"
#include "util/text/strformat.h"

#include <cstdio>
#include <cstring>

// ---------------------------------------------------------------------------
// address_space_config
// ---------------------------------------------------------------------------

address_space_config::address_space_config() :
	m_name("unknown"), m_endianness(ENDIANNESS_LITTLE), m_data_width(0), m_addr_width(0), m_addr_shift(0),
	m_logaddr_width(0), m_page_shift(0), m_is_octal(false)
{
}

// Without separate logical parameters, the logical width equals the physical one and the page
// shift is 0. The constructor below takes both from the caller.
address_space_config::address_space_config(const char *name, endianness_t endian, std::uint8_t datawidth, std::uint8_t addrwidth,
		std::int8_t addrshift, address_map_constructor internal) :
	m_name(name), m_endianness(endian), m_data_width(datawidth), m_addr_width(addrwidth), m_addr_shift(addrshift),
	m_logaddr_width(addrwidth), m_page_shift(0), m_is_octal(false), m_internal_map(std::move(internal))
{
}

address_space_config::address_space_config(const char *name, endianness_t endian, std::uint8_t datawidth, std::uint8_t addrwidth,
		std::int8_t addrshift, std::uint8_t logwidth, std::uint8_t pageshift, address_map_constructor internal) :
	m_name(name), m_endianness(endian), m_data_width(datawidth), m_addr_width(addrwidth), m_addr_shift(addrshift),
	m_logaddr_width(logwidth), m_page_shift(pageshift), m_is_octal(false), m_internal_map(std::move(internal))
{
}

// ---------------------------------------------------------------------------
// memory objects
// ---------------------------------------------------------------------------

memory_region::memory_region(running_machine *machine, std::string name, std::uint32_t length, std::uint8_t width, endianness_t endian) :
	m_machine(machine), m_name(std::move(name)), m_buffer(length), m_endianness(endian), m_bitwidth(std::uint8_t(width * 8)), m_bytewidth(width)
{
}

// The width is given in bits here, whereas memory_region takes bytes and multiplies by 8. The byte
// width rounds up to 1, 2, 4 or 8, so a width of 16 gives 2. The pointer is stored as given;
// share_alloc passes a block that the manager's block list holds.
memory_share::memory_share(std::string name, std::uint8_t width, std::uint32_t bytes, endianness_t endian, void *ptr) :
	m_name(std::move(name)), m_ptr(ptr), m_bytes(bytes), m_endianness(endian), m_bitwidth(width),
	m_bytewidth(width <= 8 ? 1 : width <= 16 ? 2 : width <= 32 ? 4 : 8)
{
}

// An empty string means the share fits the request; otherwise the text describes the first
// mismatch, tested in the order width, size, endianness.
std::string memory_share::compare(std::uint8_t width, std::uint32_t bytes, endianness_t endian) const
{
	if (width != m_bitwidth)
		return util::string_format("share %s found with unexpected width (expected %d, found %d)", m_name, int(width), int(m_bitwidth));
	if (bytes != m_bytes)
		return util::string_format("share %s found with unexpected size (expected %x, found %x)", m_name, bytes, m_bytes);
	// Byte order has no meaning for 8-bit units, so byte-wide users of either endianness can use
	// the same share.
	if (width != 8 && endian != m_endianness)
		return util::string_format("share %s found with unexpected endianness (expected %s, found %s)", m_name,
				endian == ENDIANNESS_LITTLE ? "little" : "big", m_endianness == ENDIANNESS_LITTLE ? "little" : "big");
	return std::string();
}

// The name is formatted from tag before tag is moved away. This relies on m_name being declared
// ahead of m_tag, because members are initialised in declaration order, whatever the order in this
// list.
memory_bank::memory_bank(device_t &device, std::string tag) :
	m_machine(&device.machine()), m_name(util::string_format("Bank '%s'", tag)), m_tag(std::move(tag))
{
}

// A bank built this way has a null machine pointer. bank_add uses it for banks that belong to no
// device.
memory_bank::memory_bank(std::string tag) :
	m_machine(nullptr), m_name(util::string_format("Bank '%s'", tag)), m_tag(std::move(tag))
{
}

// Derives the cached base pointer from the current index. An index outside the entry list gives
// null instead of a read past the vector, so this may run while the index is still unchecked.
void memory_bank::update_base() noexcept
{
	m_curbase = (m_curentry >= 0 && std::size_t(m_curentry) < m_entries.size()) ? m_entries[m_curentry] : nullptr;
}

// Replaces the pointer of the current entry and does not add a new one. On a bank without entries
// it first creates entry 0 and selects it, so a bank with one fixed target needs no
// configure_entry call.
void memory_bank::set_base(void *base)
{
	if (!base)
		throw emu_fatalerror("memory_bank::set_base called nullptr base");
	if (m_entries.empty())
	{
		m_entries.resize(1);
		m_curentry = 0;
	}
	m_entries[m_curentry] = static_cast<std::uint8_t *>(base);
	update_base();
}

// Selects an entry that must already be configured. The index and the cached base change together,
// and only after every check has passed, so a throw leaves the previous selection in place.
void memory_bank::set_entry(int entry)
{
	// An index of -1 on a bank without entries is accepted and changes nothing. Once the bank has
	// entries, -1 is out of range like other negative values.
	if (entry == -1 && m_entries.empty())
		return;
	if (entry < 0 || std::size_t(entry) >= m_entries.size())
		throw emu_fatalerror("memory_bank::set_entry called with out-of-range entry %d", entry);
	// Growing the list leaves null gaps: configure_entry(3, p) on an empty bank creates entries 0
	// to 2 as null, so set_entry(1) passes the range check and is stopped here.
	if (!m_entries[entry])
		throw emu_fatalerror("memory_bank::set_entry called for bank '%s' with invalid bank entry %d", m_tag, entry);
	m_curentry = entry;
	m_curbase = m_entries[entry];
}

// Entries may be configured in any order, and configuring one again replaces its pointer. Nothing
// is selected by this call; the current index stays as it was.
void memory_bank::configure_entry(int entry, void *base)
{
	if (entry < 0)
		throw emu_fatalerror("memory_bank::configure_entry called with out-of-range entry %d", entry);
	if (std::size_t(entry) >= m_entries.size())
		m_entries.resize(std::size_t(entry) + 1);
	m_entries[entry] = static_cast<std::uint8_t *>(base);
	// The entry just written may be the current one, and then the cached base must follow it at
	// once.
	update_base();
}

// Sets numentries consecutive entries, each stride bytes after the one before. With base p and
// stride 0x4000, startentry 2 and numentries 3 set entries 2, 3 and 4 to p, p+0x4000 and p+0x8000.
void memory_bank::configure_entries(int startentry, int numentries, void *base, bus_addr_t stride)
{
	if (startentry < 0)
		throw emu_fatalerror("memory_bank::configure_entry called with out-of-range entry %d", startentry);
	// one more than the last entry set, as the entry list has always grown
	const std::int64_t last = std::int64_t(startentry) + numentries;
	// The sum is held in 64 bits so that two large int values cannot overflow. For startentry 0
	// and numentries 4 on an empty bank, last is 4 and the list grows to 5; entry 4 stays null, so
	// set_entry(4) throws on the null check.
	if (last >= std::int64_t(m_entries.size()))
		m_entries.resize(std::size_t(last) + 1);
	// The offset is computed in size_t, so a large index times the stride is not cut to the range
	// of int.
	for (int i = 0; i < numentries; i++)
		m_entries[std::size_t(startentry) + i] = static_cast<std::uint8_t *>(base) + std::size_t(i) * stride;
	update_base();
}

// Runs after a state load has overwritten m_curentry. The base pointer is not part of the saved
// state, so it has to be derived again from the restored index and the entries configured in this
// run.
void memory_bank::postload()
{
	// A bank that has no entries and still has index 0 is simply unconfigured, so it must not
	// cause a warning.
	const bool empty_ok = m_entries.empty() && m_curentry == 0;
	if (!empty_ok && (m_curentry < 0 || std::size_t(m_curentry) >= m_entries.size() || !m_entries[m_curentry]))
	{
		osd_printf_warning("Bank '%s': restored entry %d is not usable, entry 0 selected\n", m_tag, m_curentry);
		// Entry 0 may itself be missing or null. update_base then leaves the base null, and the
		// load goes on.
		m_curentry = 0;
	}
	update_base();
}

// ---------------------------------------------------------------------------
// memory_manager
// ---------------------------------------------------------------------------

namespace {

// A restored bank index is checked before anything reads through it.
void register_bank_postload(device_t &dev, memory_bank &bank)
{
	// The delegate keeps a raw pointer to the bank. The bank sits behind a unique_ptr, so its
	// address stays the same when bank_alloc moves the pointer into the bank list afterwards.
	dev.machine().save().register_postload(save_manager::save_prepost_delegate(&memory_bank::postload, "memory_bank::postload", &bank));
}

} // anonymous namespace

// Views drop their tables first, while the objects those tables refer to still exist. Without a
// machine there is no device tree to walk, and only the lists are emptied.
memory_manager::~memory_manager()
{
	// A view declared on another device than its space's may outlive that
	// space; its tables must not reach the space's tap owners afterwards.
	if (m_machine)
		for (device_t &device : device_enumerator(m_machine->root_device()))
			for (memory_view *view : device.views())
				view->release_tables();
	// Shares hold plain pointers into the allocated blocks, so they go before the blocks do.
	m_regionlist.clear();
	m_sharelist.clear();
	m_banklist.clear();
	// Blocks are removed from the back, in the reverse of the order in which they were allocated.
	while (!m_blocklist.empty())
		m_blocklist.pop_back();
}

// Works in three passes over all devices: create the spaces, prepare their maps, then populate
// them. Each pass ends before the next begins, so preparing a map can count on every space
// existing, and populating one can count on every map being prepared.
void memory_manager::initialize()
{
	if (!m_machine)
		throw emu_fatalerror("memory_manager::initialize: the manager belongs to no machine\n");

	// Pre-order, children only down to depth 254: the enumerator's walk.
	std::vector<device_memory_interface *> memories;
	for (device_t &device : device_enumerator(m_machine->root_device(), device_enumerator::DEFAULT_MAX_DEPTH))
	{
		device_memory_interface *memory;
		if (device.interface(memory))
		{
			// The list fixes one device order for the two later passes, which then need no second
			// walk of the device tree.
			memories.push_back(memory);
			allocate(*memory);
		}
	}

	// Slots can be empty, because allocate skips indices that have no configuration. space(i) is
	// therefore asked for only after has_space(i).
	for (device_memory_interface *const memory : memories)
		for (int i = 0; i < memory->space_slot_count(); i++)
			if (memory->has_space(i))
				memory->space(i).prepare_map();

	for (device_memory_interface *const memory : memories)
		for (int i = 0; i < memory->space_slot_count(); i++)
			if (memory->has_space(i))
				memory->space(i).populate_from_map();
}

// Creates one space object for each configured index of the device and hands its ownership to the
// device's memory interface. Indices with a null configuration are left without a space.
void memory_manager::allocate(device_memory_interface &memory)
{
	for (int i = 0; i < memory.max_space_count(); i++)
	{
		const address_space_config *const config = memory.space_config(i);
		if (!config)
			continue;

		const int addrwidth = config->addr_width();
		std::unique_ptr<address_space> space;
		// The key condenses the configuration into one value, and each case picks the template
		// instance built for that shape. A further shape needs its own case here, and its template
		// must be instantiated somewhere, as aspace_l0w0.cpp does for <0, 0, 0> and
		// aspace_l1w1.cpp for <1, 1, 0>.
		switch (space_key(*config))
		{
		case 0x100c: space = std::make_unique<address_space_specific<0, 0, 0, ENDIANNESS_BIG>>(*this, memory, i, addrwidth); break;
		case 0x1014: space = std::make_unique<address_space_specific<0, 1, 0, ENDIANNESS_BIG>>(*this, memory, i, addrwidth); break;
		case 0x110c: space = std::make_unique<address_space_specific<1, 0, 0, ENDIANNESS_BIG>>(*this, memory, i, addrwidth); break;
		case 0x1114: space = std::make_unique<address_space_specific<1, 1, 0, ENDIANNESS_BIG>>(*this, memory, i, addrwidth); break;
		default:
			throw emu_fatalerror("Unsupported memory space configuration: width %d shift %d %s (trimmed build, see memory_manager::allocate)",
					config->data_width(), config->addr_shift(), (config->endianness() == ENDIANNESS_BIG) ? "BE" : "LE");
		}
		memory.replace_address_space(i, std::move(space));
	}
}

// Returns a zero-filled block that belongs to the manager and is registered with the save system.
// Callers must not free it. The name, together with the device tag and space number, identifies
// the data in a saved state, so changing how names are built affects which old states match.
void *memory_manager::allocate_memory(device_t &dev, int spacenum, std::string name, std::uint8_t width, std::uint32_t bytes)
{
	if (width != 8 && width != 16 && width != 32 && width != 64)
		throw emu_fatalerror("allocate_memory called with invalid width %d for block \"%s\"\n", int(width), name);

	// malloc(0) may answer null; a zero-byte block still needs an address
	void *const block = std::malloc(bytes ? bytes : 1);
	if (!block)
		throw emu_fatalerror("Out of memory allocating %u bytes for block \"%s\"\n", bytes, name);
	// The block enters the list before anything else is done with it, so a throw during
	// registration leaves it with an owner.
	m_blocklist.emplace_back(block);
	std::memset(block, 0, bytes ? bytes : 1);

	// The save system is given units rather than bytes. A 16-bit block of 0x2000 bytes gives a
	// unit of 2 and a count of 0x1000.
	const std::uint32_t unit = width / 8;
	dev.machine().save().save_memory(&dev, "memory", dev.tag(), std::uint32_t(spacenum), name.c_str(), block, unit, bytes / unit, 1, 0);
	return block;
}

// Backs a range that has no named share. The range becomes part of the name: 0x1000 to 0x1fff
// gives the key followed by "1000-1fff", which keeps several blocks of one space apart. Size and
// width come in the opposite order to allocate_memory.
void *memory_manager::anonymous_alloc(address_space &space, std::uint32_t bytes, std::uint8_t width, bus_addr_t start, bus_addr_t end, const std::string &key)
{
	std::string name = util::string_format("%s%x-%x", key, start, end);
	return allocate_memory(space.device(), space.spacenum(), std::move(name), width, bytes);
}

// Creates a named share with its own saved memory. The width is in bits. A name already in use
// throws before any memory is allocated.
memory_share *memory_manager::share_alloc(device_t &dev, std::string name, std::uint8_t width, std::uint32_t bytes, endianness_t endianness)
{
	if (m_sharelist.find(std::string_view(name)) != m_sharelist.end())
		throw emu_fatalerror("share_alloc called with duplicate share name \"%s\"\n", name);

	void *const block = allocate_memory(dev, 0, name, width, bytes);
	auto share = std::make_unique<memory_share>(name, width, bytes, endianness, block);
	// The raw pointer is taken before the unique_ptr moves into the list. It stays valid for as
	// long as the list keeps the share.
	memory_share *const result = share.get();
	m_sharelist.emplace(std::move(name), std::move(share));
	return result;
}

// The width is in bytes here, unlike in share_alloc. The region holds its own buffer instead of
// using allocate_memory, so its contents are not registered for saving by this call.
memory_region *memory_manager::region_alloc(std::string name, std::uint32_t length, std::uint8_t width, endianness_t endian)
{
	if (m_regionlist.find(std::string_view(name)) != m_regionlist.end())
		throw emu_fatalerror("region_alloc called with duplicate region name \"%s\"\n", name);

	auto region = std::make_unique<memory_region>(m_machine, name, length, width, endian);
	memory_region *const result = region.get();
	m_regionlist.emplace(std::move(name), std::move(region));
	return result;
}

// An unknown name is ignored. Freeing a region destroys its buffer, so pointers obtained from
// region_alloc or into its data must no longer be used.
void memory_manager::region_free(std::string_view name)
{
	const auto found = m_regionlist.find(name);
	if (found != m_regionlist.end())
		m_regionlist.erase(found);
}

// Creates a bank tied to a device, with its selection kept in saved states. The bank starts
// without entries; these come from set_base, configure_entry or configure_entries.
memory_bank *memory_manager::bank_alloc(device_t &dev, std::string tag)
{
	if (m_banklist.find(std::string_view(tag)) != m_banklist.end())
		throw emu_fatalerror("bank_alloc called with duplicate bank name \"%s\"\n", tag);

	auto bank = std::make_unique<memory_bank>(dev, tag);
	memory_bank *const result = bank.get();
	// Just the index is saved, as one 4-byte item. A host pointer would mean nothing in another
	// run, so the post-load callback registered next rebuilds the base.
	dev.machine().save().save_memory(&dev, "memory", result->tag().c_str(), 0, "m_curentry", &result->curentry_item(), 4, 1, 1, 0);
	register_bank_postload(dev, *result);
	m_banklist.emplace(std::move(tag), std::move(bank));
	return result;
}

// Wraps memory supplied by the caller: it is neither added to the block list nor registered for
// saving, and the share is marked little-endian. Unlike share_alloc, a name already present is
// replaced, which destroys the old share and leaves earlier pointers to it dangling.
memory_share *memory_manager::share_add(std::string name, std::uint8_t width, std::size_t bytes, void *ptr)
{
	auto share = std::make_unique<memory_share>(name, width, std::uint32_t(bytes), ENDIANNESS_LITTLE, ptr);
	memory_share *const result = share.get();
	m_sharelist[std::move(name)] = std::move(share);
	return result;
}

// Adds a bank without a device, so its index is not registered for saving and no post-load check
// is set up. A bank already listed under the tag is replaced and destroyed.
memory_bank *memory_manager::bank_add(std::string tag)
{
	auto bank = std::make_unique<memory_bank>(tag);
	memory_bank *const result = bank.get();
	m_banklist[std::move(tag)] = std::move(bank);
	return result;
}

// ---------------------------------------------------------------------------
// handler entries
// ---------------------------------------------------------------------------

void handler_entry::dump_map(std::vector<memory_entry> &) const
{
	throw emu_fatalerror("dump_map called on non-dispatching class\n");
}

// The default suits a handler that refers to no other handler. A class that holds references must
// override this and report each of them, or the reference check will count too few.
void handler_entry::enumerate_references(handler_entry::reflist &) const
{
}

// Selecting a variant is meaningful for views alone, so the base versions of both select methods
// throw.
void handler_entry::select_a(int)
{
	throw emu_fatalerror("select_a called on non-view\n");
}

void handler_entry::select_u(int)
{
	throw emu_fatalerror("select_u called on non-view\n");
}

std::uint32_t handler_entry::dispatch_entry(bus_addr_t) const
{
	throw emu_fatalerror("dispatch_entry called on non-dispatching class\n");
}

// Every call counts one more reference, but an entry is queued just the first time it is seen. Its
// own references are thus followed once, however many tables point to it, and a cycle cannot keep
// the walk going.
void handler_entry::reflist::add(const handler_entry *entry)
{
	m_refcounts[entry]++;
	if (m_seen.insert(entry).second)
		m_todo.insert(entry);
}

// Follows references from the entries added so far until no new ones turn up. The roots must be
// added beforehand.
void handler_entry::reflist::propagate()
{
	while (!m_todo.empty())
	{
		const handler_entry *const entry = *m_todo.begin();
		// The entry leaves the queue before it is asked for its references, because
		// enumerate_references calls back into add, which inserts into the same set.
		m_todo.erase(m_todo.begin());
		entry->enumerate_references(*this);
	}
}

// Adds to each view found so far the one reference that walking the handlers does not reveal. It
// belongs after propagate, when the views are known, and before the comparison. Every further call
// would add one more.
void handler_entry::reflist::add_view_holds()
{
	for (auto &[entry, refs] : m_refcounts)
		if (entry->is_view())
			refs++;
}

// An entry that was never reached counts as 0 references.
std::uint32_t handler_entry::reflist::counted(const handler_entry *entry) const
{
	const auto found = m_refcounts.find(entry);
	return (found != m_refcounts.end()) ? found->second : 0;
}

// Counts the entries whose stored reference count differs from the walked one, without output and
// without stopping. check makes the same comparison but ends the process.
std::size_t handler_entry::reflist::mismatches() const
{
	std::size_t count = 0;
	for (const auto &[entry, refs] : m_refcounts)
		if (entry->get_refcount() != refs)
			count++;
	return count;
}

// Reports every mismatch before giving up, so one run shows all the handlers involved. A wrong
// count means that a handler would be freed too early or not at all.
void handler_entry::reflist::check()
{
	bool bad = false;
	for (const auto &[entry, refs] : m_refcounts)
	{
		if (entry->get_refcount() != refs)
		{
			std::fprintf(stderr, "Reference count error on handler \"%s\" stored %u real %u.\n", entry->name().c_str(), entry->get_refcount(), refs);
			bad = true;
		}
	}
	if (bad)
	{
		// abort need not flush open streams, so the messages are pushed out first.
		std::fflush(stderr);
		std::abort();
	}
}

// Null tells the caller that there is no direct pointer to memory for this address, so the access
// has to go through the handler.
template <int Width, int AddrShift>
void *handler_entry_read<Width, AddrShift>::get_ptr(bus_addr_t) const
{
	return nullptr;
}

// The table operations from here to init_handlers exist on the base class so that callers can use
// one handler type. A dispatching class overrides those it supports; arriving here means that a
// plain handler was treated as a table.
template <int Width, int AddrShift>
void handler_entry_read<Width, AddrShift>::lookup(bus_addr_t, bus_addr_t &, bus_addr_t &, handler_entry_read<Width, AddrShift> *&) const
{
	throw emu_fatalerror("lookup called on non-dispatching class\n");
}

template <int Width, int AddrShift>
void handler_entry_read<Width, AddrShift>::populate_nomirror(bus_addr_t, bus_addr_t, bus_addr_t, bus_addr_t, handler_entry_read<Width, AddrShift> *)
{
	throw emu_fatalerror("populate called on non-dispatching class\n");
}

template <int Width, int AddrShift>
void handler_entry_read<Width, AddrShift>::populate_mirror(bus_addr_t, bus_addr_t, bus_addr_t, bus_addr_t, bus_addr_t, handler_entry_read<Width, AddrShift> *)
{
	throw emu_fatalerror("populate called on non-dispatching class\n");
}

template <int Width, int AddrShift>
void handler_entry_read<Width, AddrShift>::populate_mismatched_nomirror(bus_addr_t, bus_addr_t, bus_addr_t, bus_addr_t,
		const memory_units_descriptor<Width, AddrShift> &, std::uint8_t, std::vector<mapping> &)
{
	throw emu_fatalerror("populate_mismatched called on non-dispatching class\n");
}

template <int Width, int AddrShift>
void handler_entry_read<Width, AddrShift>::populate_mismatched_mirror(bus_addr_t, bus_addr_t, bus_addr_t, bus_addr_t, bus_addr_t,
		const memory_units_descriptor<Width, AddrShift> &, std::vector<mapping> &)
{
	throw emu_fatalerror("populate_mismatched called on non-dispatching class\n");
}

template <int Width, int AddrShift>
void handler_entry_read<Width, AddrShift>::populate_passthrough_nomirror(bus_addr_t, bus_addr_t, bus_addr_t, bus_addr_t,
		handler_entry_read_passthrough<Width, AddrShift> *, std::vector<mapping> &)
{
	throw emu_fatalerror("populate_passthrough called on non-dispatching class\n");
}

template <int Width, int AddrShift>
void handler_entry_read<Width, AddrShift>::populate_passthrough_mirror(bus_addr_t, bus_addr_t, bus_addr_t, bus_addr_t, bus_addr_t,
		handler_entry_read_passthrough<Width, AddrShift> *, std::vector<mapping> &)
{
	throw emu_fatalerror("populate_passthrough called on non-dispatching class\n");
}

template <int Width, int AddrShift>
void handler_entry_read<Width, AddrShift>::detach(const std::unordered_set<handler_entry *> &)
{
	throw emu_fatalerror("detach called on non-dispatching class\n");
}

template <int Width, int AddrShift>
const handler_entry_read<Width, AddrShift> *const *handler_entry_read<Width, AddrShift>::get_dispatch() const
{
	throw emu_fatalerror("get_dispatch called on non-dispatching class\n");
}

template <int Width, int AddrShift>
void handler_entry_read<Width, AddrShift>::init_handlers(bus_addr_t, bus_addr_t, std::uint32_t, bus_addr_t, bus_addr_t,
		handler_entry_read<Width, AddrShift> *const *, const handler_entry::range *, std::ptrdiff_t)
{
	throw emu_fatalerror("init_handlers called on non-view class\n");
}

// A plain handler is duplicated by sharing it: the same object comes back with one more reference,
// which the receiver has to release. A class whose copies must differ has to override this.
template <int Width, int AddrShift>
handler_entry_read<Width, AddrShift> *handler_entry_read<Width, AddrShift>::dup()
{
	this->add_references();
	return this;
}

// The write side mirrors the read side method by method. A change to one set of defaults normally
// needs the same change in the other.
template <int Width, int AddrShift>
void *handler_entry_write<Width, AddrShift>::get_ptr(bus_addr_t) const
{
	return nullptr;
}

template <int Width, int AddrShift>
void handler_entry_write<Width, AddrShift>::lookup(bus_addr_t, bus_addr_t &, bus_addr_t &, handler_entry_write<Width, AddrShift> *&) const
{
	throw emu_fatalerror("lookup called on non-dispatching class\n");
}

template <int Width, int AddrShift>
void handler_entry_write<Width, AddrShift>::populate_nomirror(bus_addr_t, bus_addr_t, bus_addr_t, bus_addr_t, handler_entry_write<Width, AddrShift> *)
{
	throw emu_fatalerror("populate called on non-dispatching class\n");
}

template <int Width, int AddrShift>
void handler_entry_write<Width, AddrShift>::populate_mirror(bus_addr_t, bus_addr_t, bus_addr_t, bus_addr_t, bus_addr_t, handler_entry_write<Width, AddrShift> *)
{
	throw emu_fatalerror("populate called on non-dispatching class\n");
}

template <int Width, int AddrShift>
void handler_entry_write<Width, AddrShift>::populate_mismatched_nomirror(bus_addr_t, bus_addr_t, bus_addr_t, bus_addr_t,
		const memory_units_descriptor<Width, AddrShift> &, std::uint8_t, std::vector<mapping> &)
{
	throw emu_fatalerror("populate_mismatched called on non-dispatching class\n");
}

template <int Width, int AddrShift>
void handler_entry_write<Width, AddrShift>::populate_mismatched_mirror(bus_addr_t, bus_addr_t, bus_addr_t, bus_addr_t, bus_addr_t,
		const memory_units_descriptor<Width, AddrShift> &, std::vector<mapping> &)
{
	throw emu_fatalerror("populate_mismatched called on non-dispatching class\n");
}

template <int Width, int AddrShift>
void handler_entry_write<Width, AddrShift>::populate_passthrough_nomirror(bus_addr_t, bus_addr_t, bus_addr_t, bus_addr_t,
		handler_entry_write_passthrough<Width, AddrShift> *, std::vector<mapping> &)
{
	throw emu_fatalerror("populate_passthrough called on non-dispatching class\n");
}

template <int Width, int AddrShift>
void handler_entry_write<Width, AddrShift>::populate_passthrough_mirror(bus_addr_t, bus_addr_t, bus_addr_t, bus_addr_t, bus_addr_t,
		handler_entry_write_passthrough<Width, AddrShift> *, std::vector<mapping> &)
{
	throw emu_fatalerror("populate_passthrough called on non-dispatching class\n");
}

template <int Width, int AddrShift>
void handler_entry_write<Width, AddrShift>::detach(const std::unordered_set<handler_entry *> &)
{
	throw emu_fatalerror("detach called on non-dispatching class\n");
}

template <int Width, int AddrShift>
const handler_entry_write<Width, AddrShift> *const *handler_entry_write<Width, AddrShift>::get_dispatch() const
{
	throw emu_fatalerror("get_dispatch called on non-dispatching class\n");
}

template <int Width, int AddrShift>
void handler_entry_write<Width, AddrShift>::init_handlers(bus_addr_t, bus_addr_t, std::uint32_t, bus_addr_t, bus_addr_t,
		handler_entry_write<Width, AddrShift> *const *, const handler_entry::range *, std::ptrdiff_t)
{
	throw emu_fatalerror("init_handlers called on non-view class\n");
}

// As on the read side, the duplicate is the same object with another reference, not a new one.
template <int Width, int AddrShift>
handler_entry_write<Width, AddrShift> *handler_entry_write<Width, AddrShift>::dup()
{
	this->add_references();
	return this;
}

// The member bodies above are visible in this source file alone, so each width and shift in use
// has to be instantiated here. A combination that is not listed fails at link time.
template class handler_entry_read<0, 0>;
template class handler_entry_read<1, 0>;
template class handler_entry_write<0, 0>;
template class handler_entry_write<1, 0>;

// ---------------------------------------------------------------------------
// Install-request checks
// ---------------------------------------------------------------------------

namespace {

// The n lowest bits; all 64 from 64 on.
constexpr std::uint64_t ones(int n) noexcept
{
	// Shifting a 64-bit value by 64 is undefined in C++, so full width is handled apart. ones(12)
	// is 0xfff, and zero or negative counts give 0.
	return (n <= 0) ? 0 : (n >= 64) ? ~std::uint64_t(0) : ((std::uint64_t(1) << n) - 1);
}

// Every bit from bit 0 up to the highest bit in which start and end differ.
constexpr bus_addr_t changing_bits(bus_addr_t start, bus_addr_t end) noexcept
{
	// The XOR marks the differing bits, and the shifts then fill every position below the highest.
	// For 0x1400 to 0x27ff the XOR is 0x33ff and the result 0x3fff, since bits 10 and 11 also vary
	// inside the range. Equal addresses give 0. The shifts cover 32 bits.
	bus_addr_t x = start ^ end;
	x |= x >> 1;
	x |= x >> 2;
	x |= x >> 4;
	x |= x >> 8;
	x |= x >> 16;
	return x;
}

// Mirror bits just above a naturally aligned block join the block.
void fold_mirror(bus_addr_t nstart, bus_addr_t &nend, bus_addr_t &nmirror, bus_addr_t range) noexcept
{
	// Folding is valid just when the block fills its aligned span: start must have all range bits
	// clear and end must have them all set. Otherwise the copies would not join into one
	// continuous range.
	if (!nmirror || (nstart & range) || (range & ~nend))
		return;
	// For 0x0000 to 0x07ff with mirror 0x1800, bit 0x800 extends the end to 0xfff, then bit 0x1000
	// extends it to 0x1fff, and no mirror is left. The caller's address mask stays 0x7ff, so the
	// handler still sees the same offsets. The loop ends at the first bit that is not mirrored.
	while (nmirror & (range + 1))
	{
		const bus_addr_t bit = range + 1;
		nmirror &= ~bit;
		nend |= bit;
		range |= bit;
	}
}

} // anonymous namespace

// Validates a handler request and rewrites it into the form used for installing. All checks come
// before the first address or mask output is written. Zero for addrmask, unitmask or cswidth
// stands for a default. Low mirror bits turn into extra data lanes, and adjoining higher ones into
// a longer range.
void address_space_installer::check_optimize_all(const char *function, int width, bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmask,
		bus_addr_t addrmirror, bus_addr_t addrselect, std::uint64_t unitmask, int cswidth, bus_addr_t &nstart, bus_addr_t &nend, bus_addr_t &nmask,
		bus_addr_t &nmirror, std::uint64_t &nunitmask, int &ncswidth) const
{
	const bus_addr_t gmask = m_addrmask;
	const int dwidth = m_config.data_width();
	const int shift = m_config.addr_shift();
	// These are the address bits that pick a unit within one bus word. A 16-bit bus with shift 0
	// gives (16 >> 3) - 1 = 1, an 8-bit bus gives 0.
	const bus_addr_t buslow = bus_addr_t((dwidth >> (3 - shift)) - 1);
	// The number of data bits one address step covers: 8 for shift 0, 16 for shift -1.
	const int unitbits = 1 << (3 - shift);
	// On a byte-addressed bus a narrow handler needs alignment to its own size, not to the bus
	// word. An 8-bit handler at 0x1001 on a 16-bit bus is accepted; with a width of 0 or another
	// shift, whole bus words are required.
	const bus_addr_t lowmask = (shift == 0 && width != 0) ? bus_addr_t((width >> 3) - 1) : buslow;
	const bus_addr_t changing = changing_bits(addrstart, addrend);

#define KIRO_REQUEST "%s: In range %x-%x mask %x mirror %x select %x, "
#define KIRO_ARGS function, addrstart, addrend, addrmask, addrmirror, addrselect
	if (addrstart > addrend)
		throw emu_fatalerror(KIRO_REQUEST "start address is after the end address.\n", KIRO_ARGS);
	if (addrstart & ~gmask)
		throw emu_fatalerror(KIRO_REQUEST "start address is outside of the global address mask %x, did you mean %x ?\n", KIRO_ARGS, gmask, addrstart & gmask);
	if (addrend & ~gmask)
		throw emu_fatalerror(KIRO_REQUEST "end address is outside of the global address mask %x, did you mean %x ?\n", KIRO_ARGS, gmask, addrend & gmask);
	if (dwidth < width)
		throw emu_fatalerror(KIRO_REQUEST "cannot install a %d-bits wide handler in a %d-bits wide address space.\n", KIRO_ARGS, width, dwidth);
	if (addrstart & lowmask)
		throw emu_fatalerror(KIRO_REQUEST "start address has low bits set, did you mean %x ?\n", KIRO_ARGS, addrstart & ~lowmask);
	if ((~addrend) & lowmask)
		throw emu_fatalerror(KIRO_REQUEST "end address has low bits unset, did you mean %x ?\n", KIRO_ARGS, addrend | lowmask);
	if (addrmask & ~gmask)
		throw emu_fatalerror(KIRO_REQUEST "mask is outside of the global address mask %x, did you mean %x ?\n", KIRO_ARGS, gmask, addrmask & gmask);
	if (addrselect & ~gmask)
		throw emu_fatalerror(KIRO_REQUEST "select is outside of the global address mask %x, did you mean %x ?\n", KIRO_ARGS, gmask, addrselect & gmask);
	// The mask may keep just bits that vary within the range. A constant bit would put a fixed
	// offset into every address the handler receives.
	if (addrmask & ~changing)
		throw emu_fatalerror(KIRO_REQUEST "mask is trying to unmask an unchanging address bit, did you mean %x ?\n", KIRO_ARGS, addrmask & changing);
	// Mirror and select bits must lie outside the varying bits, or copies of the range would
	// overlap. For 0x0000 to 0x07ff a mirror of 0x0400 is refused, while 0x0800 is accepted.
	if (addrmirror & changing)
		throw emu_fatalerror(KIRO_REQUEST "mirror touches a changing address bit, did you mean %x ?\n", KIRO_ARGS, addrmirror & ~changing);
	if (addrselect & changing)
		throw emu_fatalerror(KIRO_REQUEST "select touches a changing address bit, did you mean %x ?\n", KIRO_ARGS, addrselect & ~changing);
	if (addrmirror & (addrstart | addrend))
		throw emu_fatalerror(KIRO_REQUEST "mirror touches a set address bit, did you mean %x ?\n", KIRO_ARGS, addrmirror & ~(addrstart | addrend));
	if (addrselect & (addrstart | addrend))
		throw emu_fatalerror(KIRO_REQUEST "select touches a set address bit, did you mean %x ?\n", KIRO_ARGS, addrselect & ~(addrstart | addrend));
	if (addrmirror & addrselect)
		throw emu_fatalerror(KIRO_REQUEST "mirror touches a select bit, did you mean %x ?\n", KIRO_ARGS, addrmirror & ~addrselect);
	if (dwidth < cswidth)
		throw emu_fatalerror(KIRO_REQUEST "the cswidth of %d is too large for a %d-bit space.\n", KIRO_ARGS, cswidth, dwidth);
	// a negative slice width would keep the granularity walk from advancing
	if (cswidth < 0)
		throw emu_fatalerror(KIRO_REQUEST "the cswidth of %d is negative.\n", KIRO_ARGS, cswidth);

	// The chip-select slice must consist of whole handler units, and within each slice the unit
	// mask may enable one full lane at most. A width of 0 skips these tests and passes cswidth
	// through.
	if (width)
	{
		if (cswidth % width)
			throw emu_fatalerror(KIRO_REQUEST "the cswidth of %d is not a multiple of handler size %d.\n", KIRO_ARGS, cswidth, width);
		ncswidth = cswidth ? cswidth : width;
		const std::uint64_t lane = ones(width);
		for (int i = 0; i < 64; i += ncswidth)
		{
			// Empty lanes are skipped from the bottom, and what is left must be exactly one lane.
			// With width 8 and cswidth 16, slices of 0x00ff and 0xff00 pass, but 0xffff throws.
			// With cswidth 0 the slice is 8 bits wide, so 0xffff passes as two slices.
			std::uint64_t c = (unitmask >> i) & ones(ncswidth);
			while (c && !(c & lane))
				c >>= width;
			if (c && c != lane)
				throw emu_fatalerror(KIRO_REQUEST "the unitmask of %016x has incorrect granularity for %d-bit chip selection.\n", KIRO_ARGS, unitmask, cswidth);
		}
	}
	else
		ncswidth = cswidth;

	// A unit mask of 0 stands for all lanes, cut to the bus width: 0xffff on a 16-bit bus.
	nunitmask = (unitmask ? unitmask : ~std::uint64_t(0)) & ones(dwidth);
	nstart = addrstart;
	nend = addrend;
	// Select bits go into both the mask and the mirror: the range repeats over them, yet the
	// handler still sees their value. For 0x00 to 0xff with select 0x300, the mask is 0x3ff and
	// the mirror 0x300. Plain mirror bits stay out of the mask.
	nmask = (addrmask ? addrmask : changing) | addrselect;
	nmirror = (addrmirror & gmask) | addrselect;

	bus_addr_t range = changing;
	// Addresses inside one bus word cannot be mirrored by address, so such bits become additional
	// lanes in the unit mask. The mirror checks above guarantee that the range then lies within a
	// single bus word, since a longer range would have these bits changing.
	if (nmirror & buslow)
	{
		nstart = addrstart & ~buslow;
		nend = addrend | buslow;
		const int first = int(addrstart - nstart) * unitbits;
		const int past = int(addrend - nstart + 1) * unitbits;
		// Keeps just the lanes the original range covers. On a 16-bit bus, 0x1000 to 0x1000 with
		// mirror 1 has first 0 and past 8: little-endian leaves 0x00ff, big-endian 0xff00, because
		// there the lowest address uses the highest data bits.
		if (m_config.endianness() == ENDIANNESS_LITTLE)
			nunitmask &= ones(past) & ~ones(first);
		else
			nunitmask &= ones(dwidth - first) & ~ones(dwidth - past);
		// Each low mirror bit copies the lanes gathered so far, so going upwards doubles them. In
		// the 16-bit example 0x00ff or 0xff00 becomes 0xffff. The test on k avoids a shift by 64
		// or more.
		for (int i = 0; i < 32; i++)
		{
			if (!(nmirror & buslow & (bus_addr_t(1) << i)))
				continue;
			const int k = unitbits << i;
			if (m_config.endianness() == ENDIANNESS_LITTLE)
				nunitmask |= (k < 64) ? (nunitmask << k) : 0;
			else
				nunitmask |= (k < 64) ? (nunitmask >> k) : 0;
		}
		// The lanes now express these bits. The range becomes the full bus word, which lets
		// fold_mirror carry on with the mirror bits directly above it.
		nmirror &= ~buslow;
		range = nstart ^ nend;
	}

	// a handler that would serve no lane of the bus can never be reached
	if (!nunitmask)
		throw emu_fatalerror(KIRO_REQUEST "the unitmask of %016x selects no data bit of the %d-bit bus.\n", KIRO_ARGS, unitmask, dwidth);
#undef KIRO_ARGS
#undef KIRO_REQUEST

	fold_mirror(nstart, nend, nmirror, range);
}

// The variant for requests without unit mask, select or handler width. Start and end must cover
// whole bus words, so the low bus bits count as changing and the mirror cannot touch them; no lane
// handling is needed. Mirror bits outside the address mask throw here, whereas check_optimize_all
// drops them.
void address_space_installer::check_optimize_mirror(const char *function, bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmirror,
		bus_addr_t &nstart, bus_addr_t &nend, bus_addr_t &nmask, bus_addr_t &nmirror) const
{
	const bus_addr_t gmask = m_addrmask;
	const bus_addr_t buslow = bus_addr_t((m_config.data_width() >> (3 - m_config.addr_shift())) - 1);
	const bus_addr_t changing = changing_bits(addrstart, addrend);

#define KIRO_REQUEST "%s: In range %x-%x mirror %x, "
#define KIRO_ARGS function, addrstart, addrend, addrmirror
	if (addrstart > addrend)
		throw emu_fatalerror(KIRO_REQUEST "start address is after the end address.\n", KIRO_ARGS);
	if (addrstart & ~gmask)
		throw emu_fatalerror(KIRO_REQUEST "start address is outside of the global address mask %x, did you mean %x ?\n", KIRO_ARGS, gmask, addrstart & gmask);
	if (addrend & ~gmask)
		throw emu_fatalerror(KIRO_REQUEST "end address is outside of the global address mask %x, did you mean %x ?\n", KIRO_ARGS, gmask, addrend & gmask);
	if (addrstart & buslow)
		throw emu_fatalerror(KIRO_REQUEST "start address has low bits set, did you mean %x ?\n", KIRO_ARGS, addrstart & ~buslow);
	if ((~addrend) & buslow)
		throw emu_fatalerror(KIRO_REQUEST "end address has low bits unset, did you mean %x ?\n", KIRO_ARGS, addrend | buslow);
	if (addrmirror & ~gmask)
		throw emu_fatalerror(KIRO_REQUEST "mirror is outside of the global address mask %x, did you mean %x ?\n", KIRO_ARGS, gmask, addrmirror & gmask);
	if (addrmirror & changing)
		throw emu_fatalerror(KIRO_REQUEST "mirror touches a changing address bit, did you mean %x ?\n", KIRO_ARGS, addrmirror & ~changing);
	if (addrmirror & (addrstart | addrend))
		throw emu_fatalerror(KIRO_REQUEST "mirror touches a set address bit, did you mean %x ?\n", KIRO_ARGS, addrmirror & ~(addrstart | addrend));
#undef KIRO_ARGS
#undef KIRO_REQUEST

	nstart = addrstart;
	nend = addrend;
	// The mask is set before folding and not widened by it, so mirrored addresses reduce to the
	// same offsets.
	nmask = changing;
	nmirror = addrmirror;
	fold_mirror(nstart, nend, nmirror, changing);
}

// Only validates, for requests that have neither mirror nor mask, and changes nothing. On a
// byte-addressed 16-bit bus a start of 0x1001 is refused with 0x1000 suggested, and an end of
// 0x1002 with 0x1003 suggested, because the end address is inclusive.
void address_space_installer::check_address(const char *function, bus_addr_t addrstart, bus_addr_t addrend) const
{
	const bus_addr_t gmask = m_addrmask;
	const bus_addr_t buslow = bus_addr_t((m_config.data_width() >> (3 - m_config.addr_shift())) - 1);

	if (addrstart > addrend)
		throw emu_fatalerror("%s: In range %x-%x, start address is after the end address.\n", function, addrstart, addrend);
	if (addrstart & ~gmask)
		throw emu_fatalerror("%s: In range %x-%x, start address is outside of the global address mask %x, did you mean %x ?\n", function, addrstart,
				addrend, gmask, addrstart & gmask);
	if (addrend & ~gmask)
		throw emu_fatalerror("%s: In range %x-%x, end address is outside of the global address mask %x, did you mean %x ?\n", function, addrstart,
				addrend, gmask, addrend & gmask);
	if (addrstart & buslow)
		throw emu_fatalerror("%s: In range %x-%x, start address has low bits set, did you mean %x ?\n", function, addrstart, addrend,
				addrstart & ~buslow);
	if ((~addrend) & buslow)
		throw emu_fatalerror("%s: In range %x-%x, end address has low bits unset, did you mean %x ?\n", function, addrstart, addrend,
				addrend | buslow);
}
