// Named machine parameters: text values that ROM tables declare and devices
// read by their full tag joined with a name.
#ifndef KIRO_EMU_MACHINE_PARAMETERS_H
#define KIRO_EMU_MACHINE_PARAMETERS_H

#include <string>
#include <string_view>
#include <unordered_map>

class running_machine;

class parameters_manager
{
public:
	explicit parameters_manager(running_machine &machine) : m_machine(machine) {}

	running_machine &machine() const noexcept { return m_machine; }

	// a copy of the value, or an empty text when there is none
	std::string lookup(std::string_view tag) const;
	// the first value given for a key stays
	void add(std::string tag, std::string value);

private:
	struct hash
	{
		using is_transparent = void;
		std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>()(s); }
	};

	running_machine &m_machine;
	std::unordered_map<std::string, std::string, hash, std::equal_to<>> m_parameters;
};

#endif // KIRO_EMU_MACHINE_PARAMETERS_H
