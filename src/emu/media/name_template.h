// Filling in the fields of the name templates of snapshots and saved states.
#ifndef KIRO_EMU_MEDIA_NAME_TEMPLATE_H
#define KIRO_EMU_MEDIA_NAME_TEMPLATE_H

#include <cstddef>
#include <string>
#include <string_view>

namespace emu {

// Every occurrence in turn; text put in is not searched again, and an empty
// field replaces nothing.
inline void replace_all(std::string &text, std::string_view what, std::string_view with)
{
	if (what.empty())
		return;
	for (std::size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + with.size()))
		text.replace(pos, what.size(), with);
}

} // namespace emu

#endif // KIRO_EMU_MEDIA_NAME_TEMPLATE_H
