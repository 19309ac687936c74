// One adjustable value of the slider menu, made by the UI manager and by
// the host layer. Real-valued settings travel in thousandths.
#ifndef KIRO_FRONTEND_UI_SLIDER_H
#define KIRO_FRONTEND_UI_SLIDER_H

#include <cstdint>
#include <functional>
#include <string>

// the update's "change nothing, just tell" value
constexpr std::int32_t SLIDER_NOCHANGE = 0x12345678;

struct slider_state
{
	// (text out or none, new value) -> the value in force afterwards
	using update_function = std::function<std::int32_t (std::string *, std::int32_t)>;

	update_function update;
	std::int32_t minval = 0;
	std::int32_t defval = 0;
	std::int32_t maxval = 0;
	std::int32_t incval = 0;
	std::string description;
};

#endif // KIRO_FRONTEND_UI_SLIDER_H
