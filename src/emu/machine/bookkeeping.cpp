// Coin counters, lockouts and dispensed tickets.
#include "emu/machine/bookkeeping.h"

#include "emu/machine/config.h"
#include "emu/machine/machine.h"
#include "util/xml.h"

// Keeps the coin and ticket counts and connects them to two kinds of storage. The constructor
// registers the arrays with the save manager and a load and save handler under the section
// "counters". During play the writes only update the arrays; the configuration handlers clear them
// in the INIT pass, then read or write counts in the SYSTEM pass.
bookkeeping_manager::bookkeeping_manager(running_machine &machine) : m_machine(machine)
{
	save_manager &save = machine.save();
	save.save_memory(nullptr, "global", nullptr, 0, "m_coin_count", m_coin_count, sizeof(m_coin_count[0]), COIN_COUNTERS, 1, 0);
	save.save_memory(nullptr, "global", nullptr, 0, "m_coinlockedout", m_coinlockedout, sizeof(m_coinlockedout[0]), COIN_COUNTERS, 1, 0);
	// The previous input level belongs to the state, so a coin line held on across a restore is
	// not taken for a new edge.
	save.save_memory(nullptr, "global", nullptr, 0, "m_lastcoin", m_lastcoin, sizeof(m_lastcoin[0]), COIN_COUNTERS, 1, 0);
	save.save_memory(nullptr, "global", nullptr, 0, "m_dispensed_tickets", &m_dispensed_tickets, sizeof(m_dispensed_tickets), 1, 1, 0);

	machine.configuration().config_register("counters",
			configuration_manager::load_delegate(&bookkeeping_manager::config_load, this),
			configuration_manager::save_delegate(&bookkeeping_manager::config_save, this));
}

void bookkeeping_manager::coin_counter_w(int num, int on)
{
	// The test compares as unsigned, so a negative number fails as too large and the write is
	// ignored.
	if (!valid_slot(num))
		return;
	// The levels 0, 1, 1, 0, 1 count two coins. The old level must be read before it is replaced
	// below.
	if (on && !m_lastcoin[num])
		m_coin_count[num]++;
	m_lastcoin[num] = on;
}

int bookkeeping_manager::coin_counter_get_count(int num) const
{
	return valid_slot(num) ? int(m_coin_count[num]) : 0;
}

void bookkeeping_manager::coin_lockout_w(int num, int on)
{
	if (valid_slot(num))
		m_coinlockedout[num] = on;
}

int bookkeeping_manager::coin_lockout_get_state(int num) const
{
	return valid_slot(num) ? m_coinlockedout[num] : 0;
}

void bookkeeping_manager::coin_lockout_global_w(int on)
{
	for (std::int32_t &state : m_coinlockedout)
		state = on;
}

int bookkeeping_manager::get_dispensed_tickets() const
{
	return int(m_dispensed_tickets);
}

void bookkeeping_manager::increment_dispensed_tickets(int delta)
{
	// Unsigned wrap makes a negative delta subtract: -1 becomes 0xffffffff, and adding that takes
	// one off.
	m_dispensed_tickets += std::uint32_t(delta);
}

void bookkeeping_manager::config_load(config_type cfg_type, config_level, const util::xml::data_node *parentnode)
{
	// every load starts from zero counts; lockouts and input edges are not settings
	if (cfg_type == config_type::INIT)
	{
		// Needed because config_save leaves zero counts out: an absent element has to mean 0, not
		// the previous value.
		m_dispensed_tickets = 0;
		for (std::uint32_t &count : m_coin_count)
			count = 0;
		return;
	}

	// only the system's own file carries its counts
	if (cfg_type != config_type::SYSTEM || !parentnode)
		return;

	for (const util::xml::data_node *coinnode = parentnode->get_child("coins"); coinnode; coinnode = coinnode->get_next_sibling("coins"))
	{
		// A missing index gives -1, which turns into 0xffffffff, so the single bound test below
		// rejects it along with every other index out of range.
		const std::uint32_t index = std::uint32_t(coinnode->get_attribute_int("index", -1));
		if (index < std::uint32_t(COIN_COUNTERS))
			m_coin_count[index] = std::uint32_t(coinnode->get_attribute_int("number", 0));
	}

	if (const util::xml::data_node *const ticketnode = parentnode->get_child("tickets"))
		m_dispensed_tickets = std::uint32_t(ticketnode->get_attribute_int("number", 0));
}

void bookkeeping_manager::config_save(config_type cfg_type, util::xml::data_node *parentnode)
{
	// Other passes write nothing, which keeps one system's counts out of the shared files.
	if (cfg_type != config_type::SYSTEM || !parentnode)
		return;

	for (int i = 0; i < COIN_COUNTERS; i++)
	{
		// Unused counters add no element.
		if (!m_coin_count[i])
			continue;
		if (util::xml::data_node *const coinnode = parentnode->add_child("coins", nullptr))
		{
			coinnode->set_attribute_int("index", i);
			coinnode->set_attribute_int("number", m_coin_count[i]);
		}
	}

	if (m_dispensed_tickets)
	{
		if (util::xml::data_node *const ticketnode = parentnode->add_child("tickets", nullptr))
			ticketnode->set_attribute_int("number", m_dispensed_tickets);
	}
}
