// The device tree, tags, clocks and lifecycle steps.
#include "emu/machine/device.h"

#include "emu/input/ioport.h"
#include "emu/machine/devcb.h"
#include "emu/machine/machine.h"
#include "emu/machine/machine_config.h"
#include "emu/machine/object_finder.h"
#include "emu/machine/parameters.h"
#include "emu/machine/schedule.h"
#include "emu/machine/system_list.h"
#include "emu/media/romentry.h"
#include "emu/memory/emumem.h"
#include "emu/state/save.h"
#include "host/services/osdcore.h"

#include <cstring>

namespace {

// a product past the clock's range is held at its top: converting it
// would be undefined
std::uint32_t clock_at_scale(std::uint32_t unscaled, double scale) noexcept
{
	// The product is formed in double, so it can pass 32 bits and still be compared: 4000000000 at
	// scale 2.0 gives 8000000000 and is held at 0xffffffff, while 3579545 at 0.5 gives 1789772.5
	// and is cut to 1789772.
	const double clock = double(unscaled) * scale;
	// Written as a negated comparison so that a NaN product also ends here, along with zero and
	// negative ones. None of them may reach the integer conversion below.
	if (!(clock > 0.0))
		return 0;
	return clock < 4294967296.0 ? std::uint32_t(clock) : 0xffffffffU;
}

} // anonymous namespace

namespace emu::detail {

// Runs from the member initialisers of the record, so it only stores the record's address and
// reads nothing from it. The null it returns becomes the record's own m_next, which is right for
// the new tail of the list.
device_type_impl_base *device_registrar::register_device(device_type_impl_base &type) noexcept
{
	if (!s_first)
		s_first = &type;
	if (s_last)
		s_last->m_next = &type;
	// Moved only after the old tail has been linked to the new record, as the old tail is reached
	// through this pointer.
	s_last = &type;
	return nullptr;
}

// The list is singly linked, so the walk carries the previous record along. Records are matched by
// address, and a walk that finds no match changes nothing.
void device_registrar::unregister_device(const device_type_impl_base &type) noexcept
{
	device_type_impl_base *prev = nullptr;
	for (device_type_impl_base *t = s_first; t; prev = t, t = t->m_next)
	{
		if (t != &type)
			continue;
		(prev ? prev->m_next : s_first) = t->m_next;
		// When the tail goes, its predecessor becomes the tail. If the record was alone, prev is
		// null and both list pointers end up null, so the next registration starts a new list.
		if (s_last == t)
			s_last = prev;
		// The record may outlive its place in the list, so its link into the list is cut.
		t->m_next = nullptr;
		return;
	}
}

} // namespace emu::detail


//**************************************************************************
//  interfaces
//**************************************************************************

device_interface::device_interface(device_t &device, const char *type) :
	m_interface_next(nullptr),
	m_device(device),
	m_type(type)
{
	// keep the list in construction order
	device_interface **tailptr = &device.interfaces().m_head;
	// The walk moves a pointer to the link rather than to the interface, so an empty list needs no
	// separate case: the link written at the end is then m_head itself.
	while (*tailptr)
		tailptr = &(*tailptr)->m_interface_next;
	*tailptr = this;
}

// Nothing is unlinked from the device's list here. The interface is linked to the device it is
// mixed into, and the two are destroyed together.
device_interface::~device_interface() = default;

// The hooks have empty bodies, so an interface overrides just the steps it takes part in, and the
// device can call them on its whole list without asking.
void device_interface::interface_config_complete() {}
void device_interface::interface_validity_check(validity_checker &) const {}
void device_interface::interface_pre_start() {}
void device_interface::interface_post_start() {}
void device_interface::interface_pre_reset() {}
void device_interface::interface_post_reset() {}
void device_interface::interface_pre_stop() {}
void device_interface::interface_post_stop() {}
void device_interface::interface_pre_save() {}
void device_interface::interface_post_load() {}
void device_interface::interface_clock_changed() {}
void device_interface::interface_debug_setup() {}


//**************************************************************************
//  children
//**************************************************************************

device_t::subdevice_list::~subdevice_list()
{
	// destroy from head to tail
	while (m_head)
	{
		device_t *const dev = m_head;
		// The successor is read before the delete, because the link lives inside the device being
		// destroyed.
		m_head = dev->m_next;
		delete dev;
	}
	m_tail = nullptr;
	m_count = 0;
}

device_t &device_t::subdevice_list::append(std::unique_ptr<device_t> &&device)
{
	// Ownership passes from the unique_ptr to the list here. From now on the child is freed by the
	// list: in its destructor, in remove() or in replace_and_remove().
	device_t &result = *device.release();
	result.m_next = nullptr;
	if (m_tail)
		m_tail->m_next = &result;
	else
		m_head = &result;
	m_tail = &result;
	m_count++;
	// The key is a view of the child's own m_basetag, so it costs no copy but must not outlive the
	// child. With a duplicate base tag, emplace keeps the earlier entry: both devices are in the
	// list, but find() gives the first.
	m_tagmap.emplace(std::string_view(result.m_basetag), &result);
	return result;
}

// Swaps a new device into the position of an old one, so walks in list order, such as reset(),
// meet it where the old one stood. If the old device is not in this list, the new one is appended
// and the old one is not deleted.
device_t &device_t::subdevice_list::replace_and_remove(std::unique_ptr<device_t> &&device, device_t &existing)
{
	// This has to come before the old device is deleted, as the map's key points into its
	// m_basetag. It also frees the name, since the replacement may carry the same one and emplace
	// would not overwrite it.
	m_tagmap.erase(std::string_view(existing.m_basetag));
	device_t &result = *device.release();

	device_t *prev = nullptr;
	device_t *cur = m_head;
	while (cur && cur != &existing)
	{
		prev = cur;
		cur = cur->m_next;
	}

	// The count stays as it is in this branch, with one device leaving and one arriving. Only the
	// append branch raises it.
	if (cur)
	{
		// take the old device's place in the list
		result.m_next = existing.m_next;
		if (prev)
			prev->m_next = &result;
		else
			m_head = &result;
		if (m_tail == &existing)
			m_tail = &result;
		// The old device leaves the chain before it is destroyed. Its own children go with it,
		// through the destructor of its m_subdevices.
		existing.m_next = nullptr;
		delete &existing;
	}
	else
	{
		result.m_next = nullptr;
		if (m_tail)
			m_tail->m_next = &result;
		else
			m_head = &result;
		m_tail = &result;
		m_count++;
	}
	m_tagmap.emplace(std::string_view(result.m_basetag), &result);
	return result;
}

// Unlinks and destroys a direct child together with its subtree. A device that is not in this list
// is left untouched, so its owner's list must be the one asked.
void device_t::subdevice_list::remove(device_t &device)
{
	device_t *prev = nullptr;
	device_t *cur = m_head;
	while (cur && cur != &device)
	{
		prev = cur;
		cur = cur->m_next;
	}
	if (!cur)
		return;

	// Erased while the device still exists, because both the stored key and the lookup key are
	// views of its m_basetag.
	m_tagmap.erase(std::string_view(device.m_basetag));
	if (prev)
		prev->m_next = device.m_next;
	else
		m_head = device.m_next;
	// With the last child gone, prev is null here and m_head is already null, which leaves an
	// empty list that append() can start again.
	if (m_tail == &device)
		m_tail = prev;
	m_count--;
	device.m_next = nullptr;
	delete &device;
}


//**************************************************************************
//  construction
//**************************************************************************

device_t::device_t(const machine_config &mconfig, device_type type, const char *tag, device_t *owner, std::uint32_t clock) :
	m_type(type),
	m_owner(owner),
	m_next(nullptr),
	m_configured_clock(clock),
	m_unscaled_clock(clock),
	m_clock(clock),
	m_clock_scale(1.0),
	m_saved_clock_scale(1.0),
	m_attoseconds_per_clock(HZ_TO_ATTOSECONDS(clock)),
	m_machine_config(mconfig),
	m_input_defaults(nullptr),
	m_system_bios(0),
	m_default_bios(0),
	m_machine(nullptr),
	m_save(nullptr),
	m_basetag(tag ? tag : ""),
	m_config_complete(false),
	m_started(false),
	m_auto_finder_list(nullptr),
	m_rom_entries_built(false)
{
	// The root is ":" whatever base tag it was given. Its children are built without the owner's
	// tag, since ":" plus ":" plus "cpu" would give "::cpu". A child of the root is thus ":cpu",
	// and a child of that one ":cpu:timer".
	if (!owner)
		m_tag = ":";
	else if (!owner->owner())
		m_tag.append(":").append(m_basetag);
	else
		m_tag.append(owner->m_tag).append(":").append(m_basetag);

	// Until this call m_unscaled_clock holds the configured value as it was passed, even when that
	// is an encoded ratio. A plain clock compares equal and returns at once; a ratio is replaced
	// by the owner's clock worked out through it. No hook runs, as m_started is still false.
	set_unscaled_clock(calculate_derived_clock_value(m_configured_clock));
}

// Defined here, where rom_entry is a complete type, because destroying the m_rom_entries vector
// needs its full definition and the header only declares it.
device_t::~device_t() = default;

// Turns a configured clock into a frequency. A plain value is returned as it is. 0xff001002 has
// multiplier 1 and divisor 2, so under an owner at 8000000 the result is 4000000.
std::uint32_t device_t::calculate_derived_clock_value(std::uint32_t configured) const noexcept
{
	if (!is_derived_clock(configured))
		return configured;

	// 64-bit product so large owner clocks times the multiplier do not wrap
	const std::uint64_t multiplier = (configured >> 12) & 0xfffU;
	const std::uint64_t divisor = configured & 0xfffU;
	// The owner's scaled clock is used, so a change of the owner's scale carries through to the
	// child, and the child's own scale then applies on top. Without an owner a ratio gives 0.
	const std::uint64_t owner_clock = m_owner ? m_owner->m_clock : 0;
	if (divisor == 0)
		return 0;
	// The division cuts the fraction off: an owner at 10000000 with ratio 1/3 gives 3333333.
	return std::uint32_t(owner_clock * multiplier / divisor);
}

// The list is built back to front: first the root's path, then the parent ROM type's short name in
// front of it, then this device's own short name in front of both. Owners between this device and
// the root add nothing.
std::vector<std::string> device_t::searchpath() const
{
	std::vector<std::string> result;

	// the system's own search path comes last: the root device gives it
	const device_t *root = m_owner;
	// For the root itself root starts out null, so the call through root is skipped and the
	// recursion ends after one level.
	while (root && root->m_owner)
		root = root->m_owner;
	if (root)
		result = root->searchpath();

	const emu::detail::device_type_impl_base *const parent = m_type.parent_rom_device_type();
	if (parent)
		result.emplace(result.begin(), parent->shortname());
	result.emplace(result.begin(), shortname());
	return result;
}

const tiny_rom_entry *device_t::device_rom_region() const { return nullptr; }
void device_t::device_add_mconfig(machine_config &) {}
ioport_constructor device_t::device_input_ports() const { return nullptr; }

const std::vector<rom_entry> &device_t::rom_region_vector() const
{
	// A separate flag marks the list as built, because an empty list is a possible result and
	// would otherwise be built again on each call.
	if (!m_rom_entries_built)
	{
		m_rom_entries = rom_build_entries(device_rom_region());
		m_rom_entries_built = true;
	}
	return m_rom_entries;
}

// The device must have filled its interface list with an execute interface. Callers that can't be
// sure ask has_execute_interface() first, as a missing one throws.
device_execute_interface &device_t::execute() const
{
	if (!m_interfaces.m_execute)
		throw emu_fatalerror("Device %s does not have an execute interface\n", tag());
	return *m_interfaces.m_execute;
}

device_memory_interface &device_t::memory() const
{
	if (!m_interfaces.m_memory)
		throw emu_fatalerror("Device %s does not have a memory interface\n", tag());
	return *m_interfaces.m_memory;
}


//**************************************************************************
//  tags
//**************************************************************************

std::string device_t::subtag(std::string_view tag) const
{
	std::string result;
	if (!tag.empty() && tag.front() == ':')
	{
		// A leading colon makes the tag absolute, so this device's own tag is not used: ":x:y"
		// gives the same result from any device.
		result = ":";
		tag.remove_prefix(1);
	}
	else
	{
		// A relative tag starts from this device's full tag and a colon. The root's tag already is
		// that colon, so none is added.
		result = m_tag;
		if (result != ":")
			result.push_back(':');
	}

	// Each turn consumes the text up to the next '^' or ':'. From ":a:b" the tag "^c" starts as
	// ":a:b:", the caret cuts it back to ":a:", and the rest gives ":a:c". The form "^:c" ends the
	// same way.
	for (std::string_view::size_type delimiter = tag.find_first_of("^:"); delimiter != std::string_view::npos; delimiter = tag.find_first_of("^:"))
	{
		const char kind = tag[delimiter];
		result.append(tag.substr(0, delimiter));
		tag.remove_prefix(delimiter + 1);

		if (kind == '^')
		{
			// step to the owner by cutting the last path component
			while (result.size() > 1 && result.back() == ':')
				result.pop_back();
			// The cut keeps the colon in front of the removed part, so the next part can be
			// appended directly. At the root there is nothing to cut, so a caret there has no
			// effect.
			if (result != ":")
				result.erase(result.rfind(':') + 1);
		}
		else
		{
			// A colon is added only if none is there yet, and the loop below drops repeated ones,
			// so "x::y" and "x:y" give the same full tag.
			if (result.back() != ':')
				result.push_back(':');
			while (!tag.empty() && tag.front() == ':')
				tag.remove_prefix(1);
		}
	}

	result.append(tag);
	// Trailing colons are cut so that full tags have one form, which matters where they serve as
	// lookup keys. The size test keeps the root's single colon.
	while (result.size() > 1 && result.back() == ':')
		result.pop_back();
	return result;
}

device_t *device_t::subdevice(std::string_view tag) const
{
	if (tag.empty())
		return const_cast<device_t *>(this);

	// A direct child is found in the map without building a string. A tag with carets, colons or
	// several levels misses here and goes the slow way.
	device_t *const quick = m_subdevices.find(tag);
	return quick ? quick : subdevice_slow(tag);
}

// Resolves the tag to a full one and walks down from the root of the configuration, one map lookup
// per part. For ":a:b" it finds "a" in the root's children and then "b" in those of "a". A missing
// part gives null.
device_t *device_t::subdevice_slow(std::string_view tag) const
{
	const std::string fulltag = subtag(tag);
	device_t *curdevice = &mconfig().root_device();
	if (fulltag == ":")
		return curdevice;

	std::string_view rest(fulltag);
	rest.remove_prefix(1);
	while (curdevice && !rest.empty())
	{
		const std::string_view::size_type end = rest.find(':');
		const std::string_view part = rest.substr(0, end);
		curdevice = curdevice->m_subdevices.find(part);
		// With no further colon, this part was the last, and curdevice holds the answer, null
		// included.
		if (end == std::string_view::npos)
			break;
		rest.remove_prefix(end + 1);
	}
	return curdevice;
}

device_t *device_t::siblingdevice(std::string_view tag) const
{
	if (tag.empty())
		return const_cast<device_t *>(this);

	// The search starts at the owner already, so one leading caret is spent on that step: "^c" and
	// "c" give the same sibling, and "^" alone gives the owner.
	if (tag.front() == '^')
		tag.remove_prefix(1);

	if (m_owner)
		return tag.empty() ? m_owner : m_owner->subdevice(tag);

	// the root has no siblings: only absolute tags resolve
	if (!tag.empty() && tag.front() == ':')
		return subdevice(tag);
	return nullptr;
}

// Regions, like the shares, banks, ports and parameters below, are looked up by full tag, so the
// relative tag goes through subtag() first. machine() throws while the device is not attached, so
// these lookups belong to a running machine.
memory_region *device_t::memregion(std::string_view tag) const
{
	return machine().memory().region_find(subtag(tag));
}

memory_share *device_t::memshare(std::string_view tag) const
{
	return machine().memory().share_find(subtag(tag));
}

memory_bank *device_t::membank(std::string_view tag) const
{
	return machine().memory().bank_find(subtag(tag));
}

ioport_port *device_t::ioport(std::string_view tag) const
{
	return machine().ioport().port(subtag(tag));
}

std::string device_t::parameter(std::string_view tag) const
{
	return machine().parameters().lookup(subtag(tag));
}


//**************************************************************************
//  clocks
//**************************************************************************

void device_t::set_clock(std::uint32_t clock)
{
	// The value is kept as given, ratio or not, so that a later change of the owner's clock can be
	// worked out again from it.
	m_configured_clock = clock;
	set_unscaled_clock(calculate_derived_clock_value(clock));
}

void device_t::calculate_derived_clock()
{
	// A plain clock does not depend on the owner, so there is nothing to work out again.
	if (is_derived_clock(m_configured_clock))
		set_unscaled_clock(calculate_derived_clock_value(m_configured_clock));
}

void device_t::set_unscaled_clock(std::uint32_t clock)
{
	// An unchanged clock stops the update here, for this device and for the subtree below it, and
	// no hook is called.
	if (clock == m_unscaled_clock)
		return;

	m_unscaled_clock = clock;
	// m_clock must be current before the children are visited, as they read it through their owner
	// pointer. The recursion then carries the change down through each chain of derived clocks.
	m_clock = clock_at_scale(m_unscaled_clock, m_clock_scale);
	m_attoseconds_per_clock = HZ_TO_ATTOSECONDS(m_clock);

	// children on derived clocks follow before this device is notified
	for (device_t *child = m_subdevices.first(); child; child = child->m_next)
		if (is_derived_clock(child->m_configured_clock))
			child->set_unscaled_clock(child->calculate_derived_clock_value(child->m_configured_clock));

	// Before start() has finished, interfaces and device are not told of changes. start() makes
	// one call itself once they are ready.
	if (m_started)
		notify_clock_changed();
}

void device_t::set_clock_scale(double clockscale)
{
	if (clockscale == m_clock_scale)
		return;

	m_clock_scale = clockscale;
	// The copy that goes into a saved state follows the running scale, so a state taken now
	// carries the current value.
	m_saved_clock_scale = clockscale;
	m_clock = clock_at_scale(m_unscaled_clock, m_clock_scale);
	m_attoseconds_per_clock = HZ_TO_ATTOSECONDS(m_clock);

	// The unscaled clock of this device has not moved, but its m_clock has, and that is the base
	// of the children's ratios.
	for (device_t *child = m_subdevices.first(); child; child = child->m_next)
		if (is_derived_clock(child->m_configured_clock))
			child->set_unscaled_clock(child->calculate_derived_clock_value(child->m_configured_clock));

	if (m_started)
		notify_clock_changed();
}

void device_t::notify_clock_changed()
{
	// The interfaces hear of the change first, so the device's own hook can rely on the rates they
	// keep.
	for (device_interface &intf : interfaces())
		intf.interface_clock_changed();
	device_clock_changed();
}


//**************************************************************************
//  the running machine
//**************************************************************************

running_machine &device_t::machine() const
{
	if (!m_machine)
		throw emu_fatalerror("Device %s is not attached to a running machine\n", tag());
	return *m_machine;
}

void device_t::set_machine(running_machine &machine)
{
	// The save manager is taken from the machine at the same time, so both pointers are set here
	// together and cleared together in stop().
	m_machine = &machine;
	m_save = &machine.save();
}

bool device_t::logging_enabled() const noexcept
{
	return m_machine && m_machine->allow_logging();
}

void device_t::send_log_line() const
{
	// m_machine is used without a test because logerror() calls this only after logging_enabled()
	// has found a machine. The buffer is a C string by then, as logerror() ends it with a NUL.
	m_machine->strlog(&m_string_buffer.vec()[0]);
}

void device_t::save_memory_item(int index, const char *valname, void *base, std::uint32_t valsize, std::uint32_t valcount, std::uint32_t blockcount, std::uint32_t stride,
		bool truth_values)
{
	// Registering needs the save manager, which exists for the device between set_machine() and
	// stop(). A call from a constructor therefore ends in this error.
	if (!m_save)
		throw emu_fatalerror("Device %s registered %s before it was attached to a running machine\n", tag(), valname);
	m_save->save_memory(this, name(), tag(), std::uint32_t(index), valname, base, valsize, valcount, blockcount, stride, truth_values);
}

// An attotime is saved as two items, one for each member. For an array of three, each item has 3
// blocks of 1 value, with the size of attotime as the stride, so the walk steps over the other
// member.
void device_t::save_attotime(attotime *base, std::uint32_t count, const char *valname, int index)
{
	const std::string attos = std::string(valname) + ".attoseconds";
	const std::string secs = std::string(valname) + ".seconds";
	save_memory_item(index, attos.c_str(), &base->m_attoseconds, std::uint32_t(sizeof(base->m_attoseconds)), 1, count, std::uint32_t(sizeof(attotime)));
	save_memory_item(index, secs.c_str(), &base->m_seconds, std::uint32_t(sizeof(base->m_seconds)), 1, count, std::uint32_t(sizeof(attotime)));
}

emu_timer *device_t::timer_alloc(std::uint32_t id, void *ptr)
{
	return machine().scheduler().timer_alloc(*this, id, ptr);
}

void device_t::timer_set(const attotime &duration, std::uint32_t id, int param, void *ptr)
{
	machine().scheduler().timer_set(duration, *this, id, param, ptr);
}


//**************************************************************************
//  configuration
//**************************************************************************

void device_t::add_machine_configuration(machine_config &config)
{
	// The token stays alive to the end of the function, so the device's own additions and the
	// end_configuration() calls of its finders both run while this device is the one being
	// configured.
	machine_config::token tok(config.begin_configuration(*this));
	device_add_mconfig(config);
	for (finder_base *autodev = m_auto_finder_list; autodev; autodev = autodev->next())
		autodev->end_configuration();
}

finder_base *device_t::register_auto_finder(finder_base &autodev)
{
	// New finders go to the front and the old head is handed back, which the finder has to keep as
	// its next link or the rest of the list is lost. Walks therefore meet the finders in reverse
	// order of registration.
	finder_base *const previous = m_auto_finder_list;
	m_auto_finder_list = &autodev;
	return previous;
}

void device_t::register_callback(devcb_base &callback)
{
	m_callbacks.push_back(&callback);
}

void device_t::view_register(memory_view *view)
{
	m_viewlist.push_back(view);
}

void device_t::choose_bios()
{
	const tiny_rom_entry *const roms = device_rom_region();
	if (!roms)
		return;

	// Zero stands for no choice yet. A number that is already set is kept, and the table is not
	// searched.
	if (!m_default_bios)
	{
		auto type_of = [] (const tiny_rom_entry &row) { return row.flags & ROMENTRY_TYPEMASK; };
		auto number_of = [] (const tiny_rom_entry &row) { return std::uint8_t((row.flags & ROM_BIOSFLAGSMASK) >> ROM_BIOSFLAGSSHIFT); };
		auto named = [] (const tiny_rom_entry &row, const std::string &name) { return row.name && name == row.name; };

		// A configured name takes precedence: rows that give a default name are then ignored, and
		// each BIOS row is compared in the first pass.
		bool havename = !m_default_bios_tag.empty();
		std::string defaultname = m_default_bios_tag;
		bool twopass = false;
		bool seen = false;
		std::uint8_t firstbios = 0;

		for (const tiny_rom_entry *rom = roms; !m_default_bios && type_of(*rom) != ROMENTRYTYPE_END; rom++)
		{
			if (type_of(*rom) == ROMENTRYTYPE_SYSTEM_BIOS)
			{
				// The first BIOS row is remembered as the fallback. A flag records it instead of
				// the number, so a row numbered 0 counts as well.
				if (!seen)
				{
					firstbios = number_of(*rom);
					seen = true;
				}
				if (havename)
				{
					if (named(*rom, defaultname))
						m_default_bios = number_of(*rom);
				}
				else
				{
					// This row came before any name was known, so it could not be compared and a
					// second pass may be needed.
					twopass = true;
				}
			}
			else if (type_of(*rom) == ROMENTRYTYPE_DEFAULT_BIOS && !havename)
			{
				defaultname = rom->name ? rom->name : "";
				havename = true;
			}
		}

		if (seen && !m_default_bios)
		{
			// Finds a default that is listed before the row naming it. With rows BIOS 1 "a",
			// default "a", BIOS 2 "b", the first pass learns the name only after BIOS 1 has gone
			// by, and this pass picks 1.
			if (havename && twopass)
			{
				for (const tiny_rom_entry *rom = roms; type_of(*rom) != ROMENTRYTYPE_END; rom++)
				{
					if (type_of(*rom) == ROMENTRYTYPE_SYSTEM_BIOS && named(*rom, defaultname))
					{
						m_default_bios = number_of(*rom);
						break;
					}
				}
			}
			// No name was given, or no row has that name, so the first BIOS listed is used.
			if (!m_default_bios)
				m_default_bios = firstbios;
		}
	}

	m_system_bios = m_default_bios;
}


//**************************************************************************
//  lifecycle
//**************************************************************************

void device_t::config_complete()
{
	// The BIOS is chosen before the hooks run, so interfaces and device can already read
	// system_bios() in them.
	choose_bios();
	for (device_interface &intf : interfaces())
		intf.interface_config_complete();
	device_config_complete();
	m_config_complete = true;
}

void device_t::validity_check(validity_checker &valid) const
{
	for (devcb_base *callback : m_callbacks)
		callback->validity_check(valid);
	for (device_interface &intf : interfaces())
		intf.interface_validity_check(valid);
	device_validity_check(valid);
}

// A null argument means the objects are resolved for a machine that is about to run; a validity
// checker means the configuration is being checked. Only the check looks at the tags themselves,
// reports bad ones and moves on, so one run lists all of them.
bool device_t::findit(const validity_checker *valid) const
{
	bool allfound = true;
	for (finder_base *autodev = m_auto_finder_list; autodev; autodev = autodev->next())
	{
		if (valid)
		{
			const char *const tag = autodev->finder_tag();
			if (!tag)
			{
				osd_printf_error("Finder tag is null!\n");
				allfound = false;
				continue;
			}
			if (tag[0] == '^' && tag[1] == ':')
			{
				osd_printf_error("Malformed finder tag: %s\n", tag);
				allfound = false;
				continue;
			}
		}
		// every finder runs, also after a failure
		allfound &= autodev->findit(valid);
	}
	return allfound;
}

void device_t::resolve_pre_map()
{
	// The log buffer gets its room ahead of use, and only when logging is on.
	if (logging_enabled())
		m_string_buffer.reserve(1024);
}

void device_t::resolve_post_map()
{
	// The finders come first, because device_resolve_objects() may use the objects they point to.
	// One failed finder stops the machine here.
	if (m_auto_finder_list && !findit(nullptr))
		throw emu_fatalerror("Missing some required objects, unable to proceed");
	device_resolve_objects();
}

void device_t::start()
{
	if (logging_enabled())
		m_string_buffer.reserve(1024);

	for (device_interface &intf : interfaces())
		intf.interface_pre_start();

	running_machine &mach = machine();
	// Counted after the interfaces' pre-start and before device_start(), so the test below sees
	// what the device's own start registered and nothing else.
	const int state_registrations = mach.save().registration_count();

	// may throw device_missing_dependencies; the start is retried later
	device_start();

	if (state_registrations == mach.save().registration_count())
	{
		bool has_sound = false;
		for (device_interface &intf : interfaces())
			if (!std::strcmp(intf.interface_type(), "sound"))
				has_sound = true;
		// A device that executes or makes sound has state by nature, so a system flagged as
		// supporting saves may not run one that registers none. The type named "speaker" is
		// exempt, and other kinds of device are not tested.
		if ((m_interfaces.m_execute || has_sound) && std::strcmp(shortname(), "speaker") &&
				(mach.system().flags & machine_flags::SUPPORTS_SAVE))
			fatalerror("Device '%s' did not register any state to save!\n", tag());
	}

	for (device_interface &intf : interfaces())
		intf.interface_post_start();

	// m_started is still false, so clock changes made so far went unannounced. This call gives the
	// interfaces and the device their first rates.
	notify_clock_changed();

	if (mach.debug_flags & running_machine::DEBUG_FLAG_ENABLED)
		debug_setup();

	// The base class registers its clocks after the count was compared. Earlier, they would have
	// hidden a device that saves nothing.
	save_item(NAME(m_clock));
	save_item(NAME(m_unscaled_clock));
	save_item(m_saved_clock_scale, "m_clock_scale");

	if (!m_viewlist.empty())
	{
		osd_printf_verbose("%s: Registering %d views\n", tag(), int(m_viewlist.size()));
		for (memory_view *view : m_viewlist)
			view->register_state();
	}

	// Set last, so a start that ended in an exception leaves the device unstarted and can be run
	// again from the top, including the interfaces' pre-start.
	m_started = true;
}

void device_t::stop()
{
	for (device_interface &intf : interfaces())
		intf.interface_pre_stop();
	device_stop();
	for (device_interface &intf : interfaces())
		intf.interface_post_stop();

	// Cleared after the hooks, which may still need the machine to release what they hold. From
	// here machine() throws and logerror() does nothing.
	m_machine = nullptr;
	m_save = nullptr;
	m_started = false;
}

void device_t::reset()
{
	for (device_interface &intf : interfaces())
		intf.interface_pre_reset();
	device_reset();
	// Each child runs its full reset here, so one call on the root resets the whole tree. What
	// must see the children in their reset state belongs in the hook that follows.
	for (device_t *child = m_subdevices.first(); child; child = child->m_next)
		child->reset();
	device_reset_after_children();
	for (device_interface &intf : interfaces())
		intf.interface_post_reset();
}

void device_t::pre_save()
{
	// The interfaces bring their saved fields up to date first, then the device does.
	for (device_interface &intf : interfaces())
		intf.interface_pre_save();
	device_pre_save();
}

void device_t::post_load()
{
	// A state brings back where the device was, not how fast the user runs
	// it: the scale stays the running one, and the clock is the loaded
	// unscaled clock at that scale. A clock derived from the owner's
	// follows the owner as it runs now (the owner has loaded first). The
	// period, and the rates the interfaces keep, follow here.
	m_saved_clock_scale = m_clock_scale;
	// The fields are set directly, since set_unscaled_clock() returns early on an equal value and
	// would leave m_clock as it was loaded. Children are not visited: each one does this in its
	// own post_load().
	if (is_derived_clock(m_configured_clock))
		m_unscaled_clock = calculate_derived_clock_value(m_configured_clock);
	// A state taken at scale 2.0 with an unscaled clock of 1000000 loads m_clock as 2000000. If
	// the machine runs at 1.0 now, this line brings it back to 1000000.
	m_clock = clock_at_scale(m_unscaled_clock, m_clock_scale);
	m_attoseconds_per_clock = HZ_TO_ATTOSECONDS(m_clock);
	if (m_started)
		notify_clock_changed();

	// The load hooks run after the clock is settled, so what they derive from clock() or the
	// period is right for the running scale.
	for (device_interface &intf : interfaces())
		intf.interface_post_load();
	device_post_load();
}

void device_t::debug_setup()
{
	for (device_interface &intf : interfaces())
		intf.interface_debug_setup();
	device_debug_setup();
}

// Empty defaults for the optional steps, so a device class overrides what it needs and need not
// call the base version.
void device_t::device_config_complete() {}
void device_t::device_validity_check(validity_checker &) const {}
void device_t::device_resolve_objects() {}
void device_t::device_stop() {}
void device_t::device_reset() {}
void device_t::device_reset_after_children() {}
void device_t::device_pre_save() {}
void device_t::device_post_load() {}
void device_t::device_clock_changed() {}
void device_t::device_debug_setup() {}
void device_t::device_timer(emu_timer &, std::uint32_t, int, void *) {}
