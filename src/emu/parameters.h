// Named machine parameters.
#ifndef KIRO_EMU_PARAMETERS_H
#define KIRO_EMU_PARAMETERS_H

#include <map>
#include <string>
#include <string_view>

class parameters_manager
{
public:
	parameters_manager() = default;

	// The value of a parameter, or an empty string when there is none.
	std::string lookup(std::string_view tag) const
	{
		const auto found = m_parameters.find(tag);
		return (found != m_parameters.end()) ? found->second : std::string();
	}

	void add(std::string tag, std::string value) { m_parameters[std::move(tag)] = std::move(value); }

private:
	std::map<std::string, std::string, std::less<>> m_parameters;
};

#endif // KIRO_EMU_PARAMETERS_H
