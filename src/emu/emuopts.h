// The emulator's option set.
#ifndef KIRO_EMU_EMUOPTS_H
#define KIRO_EMU_EMUOPTS_H

#include <map>
#include <string>
#include <string_view>

class emu_options
{
public:
	emu_options() = default;

	// integer options by name; an option never set reads as 0
	int int_value(std::string_view name) const
	{
		const auto found = m_ints.find(name);
		return (found != m_ints.end()) ? found->second : 0;
	}
	void set_int_value(std::string_view name, int value) { m_ints[std::string(name)] = value; }

private:
	std::map<std::string, int, std::less<>> m_ints;
};

#endif // KIRO_EMU_EMUOPTS_H
