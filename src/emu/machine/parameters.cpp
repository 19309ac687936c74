// Named machine parameters.
#include "emu/machine/parameters.h"

// A tag stored with an empty value reads the same as one that was never added.
std::string parameters_manager::lookup(std::string_view tag) const
{
	const auto found = m_parameters.find(tag);
	return (found != m_parameters.end()) ? found->second : std::string();
}

void parameters_manager::add(std::string tag, std::string value)
{
	m_parameters.try_emplace(std::move(tag), std::move(value));
}
