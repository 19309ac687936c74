// Coin bookkeeping: eight coin counters, eight lockouts and the dispensed
// tickets, kept in the "counters" configuration section and in save states.
#ifndef KIRO_EMU_MACHINE_BOOKKEEPING_H
#define KIRO_EMU_MACHINE_BOOKKEEPING_H

#include <cstdint>

class running_machine;
enum class config_type : int;
enum class config_level : int;

namespace util::xml { class data_node; }

class bookkeeping_manager
{
public:
	static constexpr int COIN_COUNTERS = 8;

	explicit bookkeeping_manager(running_machine &machine);
	bookkeeping_manager(const bookkeeping_manager &) = delete;
	bookkeeping_manager &operator=(const bookkeeping_manager &) = delete;

	running_machine &machine() const noexcept { return m_machine; }

	// Counts on the input's rising edge.
	void coin_counter_w(int num, int on);
	int coin_counter_get_count(int num) const;
	void coin_lockout_w(int num, int on);
	int coin_lockout_get_state(int num) const;
	void coin_lockout_global_w(int on);

	int get_dispensed_tickets() const;
	void increment_dispensed_tickets(int delta);

	void config_load(config_type cfg_type, config_level cfg_level, const util::xml::data_node *parentnode);
	void config_save(config_type cfg_type, util::xml::data_node *parentnode);

private:
	static bool valid_slot(int num) noexcept { return std::uint32_t(num) < std::uint32_t(COIN_COUNTERS); }

	running_machine &m_machine;
	std::uint32_t m_dispensed_tickets = 0;
	std::uint32_t m_coin_count[COIN_COUNTERS] = {};
	std::int32_t m_coinlockedout[COIN_COUNTERS] = {};
	std::int32_t m_lastcoin[COIN_COUNTERS] = {};
};

#endif // KIRO_EMU_MACHINE_BOOKKEEPING_H
