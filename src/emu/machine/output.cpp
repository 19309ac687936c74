// Named outputs.
#include "emu/machine/output.h"

#include "emu/machine/device.h"
#include "emu/machine/machine.h"
#include "emu/state/save.h"

#include <algorithm>

output_manager::output_item::output_item(output_manager &manager, std::string &&name, std::uint32_t id, std::int32_t value) :
	m_manager(manager),
	m_name(std::move(name)),
	m_id(id),
	m_value(value)
{
}

void output_manager::output_item::notify(std::int32_t value)
{
	// Stored before the callbacks run, so one that reads this output back through get() sees the
	// new value.
	m_value = value;
	for (const output_notify &n : m_notifylist)
		n.m_notifier(m_name.c_str(), value, n.m_param);
	for (const output_notify &n : m_manager.m_global_notifylist)
		n.m_notifier(m_name.c_str(), value, n.m_param);
}

void output_manager::output_item::set_notifier(notifier_func callback, void *param)
{
	m_notifylist.push_back(output_notify{ callback, param });
}

void output_manager::item_proxy::resolve(device_t &device, std::string_view name)
{
	// A missing output is created at 0 without notifying anyone; the proxy borrows the item, which
	// the table owns.
	m_item = &device.machine().output().find_or_create_item(name, 0);
}

output_manager::output_manager(running_machine &machine) :
	m_machine(machine),
	m_uniqueid(FIRST_ID)
{
	machine.add_notifier(MACHINE_NOTIFY_PAUSE, machine_notify_delegate(&output_manager::pause, this));
	machine.add_notifier(MACHINE_NOTIFY_RESUME, machine_notify_delegate(&output_manager::resume, this));
	machine.save().register_presave(save_manager::save_prepost_delegate(&output_manager::presave, "output_manager::presave", this));
	machine.save().register_postload(save_manager::save_prepost_delegate(&output_manager::postload, "output_manager::postload", this));
}

output_manager::~output_manager() = default;

output_manager::output_item *output_manager::find_item(std::string_view name)
{
	const auto found = m_itemtable.find(name);
	return (found != m_itemtable.end()) ? found->second.get() : nullptr;
}

// Expects a name the table lacks, which both callers here check first, since emplace keeps an
// existing entry and drops the new one.
output_manager::output_item &output_manager::create_new_item(std::string_view name, std::int32_t value)
{
	std::string key(name);
	auto item = std::make_unique<output_item>(*this, std::string(name), m_uniqueid++, value);
	// Taken before the pointer moves into the table; the item itself stays put, so the reference
	// still holds.
	output_item &result = *item;
	m_itemtable.emplace(std::move(key), std::move(item));
	return result;
}

output_manager::output_item &output_manager::find_or_create_item(std::string_view name, std::int32_t value)
{
	output_item *const item = find_item(name);
	return item ? *item : create_new_item(name, value);
}

void output_manager::set_value(std::string_view name, std::int32_t value)
{
	// A new output already holds the value, so set() would see no change and stay silent. With no
	// "lamp0" yet, set_value("lamp0", 1) creates it at 1 and notify(1) reaches the global
	// notifiers; repeating the call reaches nobody.
	if (output_item *const item = find_item(name))
		item->set(value);
	else
		create_new_item(name, value).notify(value);
}

std::int32_t output_manager::get_value(std::string_view name)
{
	output_item *const item = find_item(name);
	return item ? item->get() : 0;
}

void output_manager::set_notifier(std::string_view name, notifier_func callback, void *param)
{
	find_or_create_item(name, 0).set_notifier(callback, param);
}

void output_manager::set_global_notifier(notifier_func callback, void *param)
{
	m_global_notifylist.push_back(output_notify{ callback, param });
}

std::uint32_t output_manager::name_to_id(std::string_view name)
{
	output_item *const item = find_item(name);
	return item ? item->id() : 0;
}

const char *output_manager::id_to_name(std::uint32_t id)
{
	// The table is keyed by name, so finding an id takes a walk over the items.
	for (const auto &entry : m_itemtable)
		if (entry.second->id() == id)
			return entry.second->name().c_str();
	return nullptr;
}

// Fixes which outputs are saved: one created later gets no slot, and presave() and postload() pass
// it by.
void output_manager::register_save()
{
	m_save_order.clear();
	m_save_order.reserve(m_itemtable.size());
	m_save_data = std::make_unique<std::int32_t[]>(m_itemtable.size());
	// The hash table's walk order is not fixed, so the sort below gives slots that depend only on
	// the set of names.
	for (const auto &entry : m_itemtable)
		m_save_order.push_back(entry.second.get());

	// byte order of the names, a prefix first
	std::sort(m_save_order.begin(), m_save_order.end(),
			[] (const output_item *a, const output_item *b) { return a->name() < b->name(); });

	// What is registered is the buffer, not the items, so presave() has to fill it and postload()
	// has to hand it out.
	m_machine.save().save_memory(nullptr, "output", nullptr, 0, "m_save_data", m_save_data.get(),
			std::uint32_t(sizeof(std::int32_t)), std::uint32_t(m_save_order.size()));
}

void output_manager::presave()
{
	for (std::size_t i = 0; i < m_save_order.size(); i++)
		m_save_data[i] = m_save_order[i]->get();
}

void output_manager::postload()
{
	// Going through set() notifies only where the loaded value differs: 3 over 3 is silent, 0 over
	// 3 is reported.
	for (std::size_t i = 0; i < m_save_order.size(); i++)
		m_save_order[i]->set(m_save_data[i]);
}
