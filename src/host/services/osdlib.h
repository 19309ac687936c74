// Shared modules loaded by name on first use.
#ifndef KIRO_HOST_SERVICES_OSDLIB_H
#define KIRO_HOST_SERVICES_OSDLIB_H

#include "host/services/osdcore.h"

#include <memory>
#include <string>
#include <vector>

namespace osd {

class dynamic_module
{
public:
	using ptr = std::unique_ptr<dynamic_module>;
	using generic_fptr_t = void (*)();

	// A handle that owns the names and has loaded nothing yet.
	static ptr open(std::vector<std::string> &&libraries);

	virtual ~dynamic_module() = default;

	// Tries the names in order until one has the symbol and keeps that one
	// loaded; once a library is kept only it is searched.  Null when none has
	// the symbol.
	virtual generic_fptr_t get_symbol_address(char const *symbol) = 0;

	template <typename T>
	T bind(char const *symbol)
	{
		return reinterpret_cast<T>(get_symbol_address(symbol));
	}
};

} // namespace osd

#endif // KIRO_HOST_SERVICES_OSDLIB_H
