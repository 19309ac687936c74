// Building a system's device tree.
#include "emu/machine/machine_config.h"

#include "emu/machine/emuopts.h"
#include "emu/machine/execute_interface.h"
#include "emu/media/slot_interface.h"
#include "host/services/osdcore.h"

#include <string>
#include <string_view>
#include <tuple>

// Builds a tree of devices from a driver and the user's options, and keeps the layouts and
// scheduling limits those devices ask for. Construction adds the root, whose configuration adds
// further devices, then fills the slots, then completes the devices. Tags given to the add,
// replace and remove calls are resolved from the device being configured, m_current_device, so the
// same tag can mean different devices at different moments. Layouts and quanta are filed under the
// tag of the device that set them, and go when that device is replaced or removed.
machine_config::machine_config(const game_driver &gamedrv, emu_options &options) :
	m_gamedrv(gamedrv),
	m_options(options),
	m_default_layouts(&tag_less),
	m_maximum_quanta(&tag_less),
	m_perfect_quantum_device(nullptr, std::string())
{
	// the root driver device adds every device of the system
	device_add("root", gamedrv.type, 0);

	// the walk reaches cards added on the way, so their own slots are filled too
	for (device_slot_interface &slot : slot_interface_enumerator(*m_root_device))
		fill_slot(slot);

	// Runs after the slots are filled, so a device completes with the cards already in the tree;
	// those that report themselves configured are skipped.
	for (device_t &device : device_enumerator(*m_root_device))
		if (!device.configured())
			device.config_complete();
}

machine_config::~machine_config() = default;

void machine_config::fill_slot(device_slot_interface &slot)
{
	device_t &owner = slot.device();
	// Options name a slot without the leading colon: ":bus:slot1" is looked up as "bus:slot1".
	const std::string slot_name(std::string_view(owner.tag()).substr(1));

	// the user's choice must be selectable; a default one need not be
	std::string selection;
	bool isdefault = true;
	// An entry in the options wins even when its value is empty: the slot's own default is then
	// not consulted and the slot stays empty.
	if (const slot_option *const opt = m_options.find_slot_option(slot_name))
	{
		selection = opt->value();
		isdefault = !opt->specified();
	}
	else if (slot.default_option())
	{
		selection = slot.default_option();
	}
	if (selection.empty())
		return;

	const device_slot_interface::slot_option *const option = slot.option(selection.c_str());
	if (!option || (!isdefault && !option->selectable()))
		throw emu_fatalerror("Unknown slot option '%s' in slot '%s'", selection, slot_name);

	// Makes the slot's owner the current device, so that device_add places the card directly below
	// it.
	token tok(*this, &owner);
	device_t *const card = device_add(option->name(), option->devtype(), option->clock());
	slot.set_card_device(card);
	if (option->default_bios())
		card->set_default_bios_tag(option->default_bios());
	// Runs after the card's own configuration, which device_add has already applied, so the option
	// can adjust what the card set up.
	if (option->machine_config())
		option->machine_config()(*card);
	if (option->input_device_defaults())
		card->set_input_default(option->input_device_defaults());
}

void machine_config::set_default_layout(const internal_layout &layout)
{
	// Ignored when no device is being configured. A second call by the same device replaces its
	// first; only the layout's address is kept, so the layout must outlive this object.
	if (m_current_device)
		m_default_layouts.insert_or_assign(m_current_device->tag(), &layout);
}

void machine_config::set_maximum_quantum(const attotime &quantum)
{
	if (m_current_device)
		m_maximum_quanta.insert_or_assign(m_current_device->tag(), quantum);
}

void machine_config::set_perfect_quantum(device_t &device, std::string tag)
{
	if (!m_current_device)
		throw emu_fatalerror("Perfect quantum device can only be set during configuration (set to %s relative to %s)\n",
				tag, device.tag());
	// Only the root may choose, so a card or subdevice cannot override the system's choice.
	if (m_current_device != m_root_device.get())
		throw emu_fatalerror("Perfect quantum device can only be set by the root device (set to %s relative to %s while configuring %s device %s)\n",
				tag, device.tag(), m_current_device->shortname(), m_current_device->tag());
	// Kept as a device and a relative tag, and looked up only in perfect_quantum_device(), so the
	// target may be added after this call.
	m_perfect_quantum_device = std::make_pair(&device, std::move(tag));
}

// The smallest request wins: with a default of 100 us and entries of 50 us and 200 us, the result
// is 50 us.
attotime machine_config::maximum_quantum(const attotime &default_quantum) const
{
	attotime result = default_quantum;
	for (const auto &entry : m_maximum_quanta)
		if (entry.second < result)
			result = entry.second;
	return result;
}

device_execute_interface *machine_config::perfect_quantum_device() const
{
	if (!m_perfect_quantum_device.first)
		return nullptr;
	device_t *const found = m_perfect_quantum_device.first->subdevice(m_perfect_quantum_device.second);
	if (!found)
		throw emu_fatalerror("Device %s relative to %s specified for perfect interleave is not present!\n",
				m_perfect_quantum_device.second, m_perfect_quantum_device.first->tag());
	if (!found->has_execute_interface())
		throw emu_fatalerror("Device %s (%s) specified for perfect interleave does not implement device_execute_interface!\n",
				found->tag(), found->shortname());
	return &found->execute();
}

device_t *machine_config::device_add(const char *tag, device_type type, std::uint32_t clock)
{
	const std::pair<const char *, device_t *> owner = resolve_owner(tag);
	return &add_device(type.create(*this, owner.first, owner.second, clock), owner.second);
}

device_t &machine_config::add_device(std::unique_ptr<device_t> &&device, device_t *owner)
{
	token tok(*this, nullptr);
	if (owner)
	{
		// The device joins its owner's list before its configuration runs, so devices it adds
		// there have a place in the tree.
		device_t &result = owner->subdevices().append(std::move(device));
		result.add_machine_configuration(*this);
		return result;
	}
	m_root_device = std::move(device);
	m_root_device->add_machine_configuration(*this);
	return *m_root_device;
}

std::tuple<const char *, device_t *, device_t *> machine_config::prepare_replace(const char *tag)
{
	const std::pair<const char *, device_t *> owner = resolve_owner(tag);
	// With no owner there is nothing to replace, and the throw below covers that too;
	// device_replace can therefore use the owner unchecked.
	device_t *const old = owner.second ? owner.second->subdevice(owner.first) : nullptr;
	if (!old)
		throw emu_fatalerror("Attempting to replace non-existent device '%s'\n", tag);
	remove_references(*old);
	return std::make_tuple(owner.first, owner.second, old);
}

device_t *machine_config::device_replace(const char *tag, device_type type, std::uint32_t clock)
{
	const auto [basetag, owner, old] = prepare_replace(tag);
	std::unique_ptr<device_t> device = type.create(*this, basetag, owner, clock);
	token tok(*this, nullptr);
	device_t &result = owner->subdevices().replace_and_remove(std::move(device), *old);
	result.add_machine_configuration(*this);
	return &result;
}

void machine_config::device_remove(const char *tag)
{
	// Unlike a replacement, a missing device only warns. The root has no owner and is turned away
	// the same way.
	device_t *const device = m_current_device ? m_current_device->subdevice(tag) : nullptr;
	if (!device || !device->owner())
	{
		osd_printf_warning("Warning: attempting to remove non-existent device '%s'\n", tag);
		return;
	}
	// Must come before the removal, as it reads the device's tag.
	remove_references(*device);
	device->owner()->subdevices().remove(*device);
}

// Splits a tag into its last part and the device that will own it. While ":" is current,
// "board:cpu" finds "board" and returns "cpu" with that device. With no current device the tag
// comes back whole with a null owner, which add_device takes as the root. The returned name points
// into the caller's string.
std::pair<const char *, device_t *> machine_config::resolve_owner(const char *tag) const
{
	const char *const orig_tag = tag;
	device_t *owner = m_current_device;
	if (!tag || !*tag || *tag == ':' || *tag == '^')
		throw emu_fatalerror("Attempting to add device with tag containing parent references '%s'\n", orig_tag ? orig_tag : "");
	while (owner)
	{
		const char *const next = std::strchr(tag, ':');
		if (!next)
			break;
		const std::string_view part(tag, next - tag);
		device_t *const child = owner->subdevices().find(part);
		if (!child)
			throw emu_fatalerror("Could not find '%s' when looking up path for device '%s'\n", std::string(part), orig_tag);
		owner = child;
		tag = next + 1;
		if (*tag == '^')
			throw emu_fatalerror("Attempting to add device with tag containing parent references '%s'\n", orig_tag);
	}
	return std::make_pair(tag, owner);
}

void machine_config::remove_references(device_t &device)
{
	if (m_perfect_quantum_device.first == &device)
		throw emu_fatalerror("Removing %s device %s would make the perfect quantum device target invalid\n",
				device.shortname(), device.tag());

	// the device itself and every device below it, not siblings that merely
	// share the prefix
	const std::string_view tag(device.tag());
	const auto erase_below = [&tag] (auto &map)
	{
		auto it = map.lower_bound(tag.data());
		while (it != map.end() && std::string_view(it->first).substr(0, tag.size()) == tag)
		{
			// The prefix matched in full, so this index is at worst the terminator. Removing
			// ":cpu" erases ":cpu" and ":cpu:rom" but steps over ":cpu2", and goes on because
			// entries to erase may follow it.
			const char next = it->first[tag.size()];
			if (next == ':' || next == '\0')
				it = map.erase(it);
			else
				++it;
		}
	};
	erase_below(m_default_layouts);
	erase_below(m_maximum_quanta);
}
