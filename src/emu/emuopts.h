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
	bool bool_value(std::string_view name) const { return int_value(name) != 0; }

	// text options by name; an option never set reads as empty
	const char *value(std::string_view name) const
	{
		const auto found = m_texts.find(name);
		return (found != m_texts.end()) ? found->second.c_str() : "";
	}
	void set_value(std::string_view name, std::string value) { m_texts[std::string(name)] = std::move(value); }

private:
	std::map<std::string, int, std::less<>> m_ints;
	std::map<std::string, std::string, std::less<>> m_texts;
};

#endif // KIRO_EMU_EMUOPTS_H
