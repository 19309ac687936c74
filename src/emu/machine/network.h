// Network settings: the host interface and MAC address of every device with
// a network port, kept in the "network" configuration section.
#ifndef KIRO_EMU_MACHINE_NETWORK_H
#define KIRO_EMU_MACHINE_NETWORK_H

class running_machine;
enum class config_type : int;
enum class config_level : int;

namespace util::xml { class data_node; }

class network_manager
{
public:
	explicit network_manager(running_machine &machine);
	network_manager(const network_manager &) = delete;
	network_manager &operator=(const network_manager &) = delete;

	running_machine &machine() const noexcept { return m_machine; }

	void config_load(config_type cfg_type, config_level cfg_level, const util::xml::data_node *parentnode);
	void config_save(config_type cfg_type, util::xml::data_node *parentnode);

private:
	running_machine &m_machine;
};

#endif // KIRO_EMU_MACHINE_NETWORK_H
