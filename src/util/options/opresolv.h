// Option guides: the options an image format takes when an image is
// created, as a device describes them.
#ifndef KIRO_UTIL_OPTIONS_OPRESOLV_H
#define KIRO_UTIL_OPTIONS_OPRESOLV_H

#include <cstddef>

namespace util {

class option_resolution;

// A fixed run of option descriptions; the descriptions themselves come with
// the option resolution.
class option_guide
{
public:
	class entry;

	constexpr option_guide() noexcept = default;
	constexpr option_guide(const entry *begin, const entry *end) noexcept : m_begin(begin), m_end(end) {}

	constexpr const entry *begin() const noexcept { return m_begin; }
	constexpr const entry *end() const noexcept { return m_end; }
	constexpr bool empty() const noexcept { return m_begin == m_end; }

private:
	const entry *m_begin = nullptr;
	const entry *m_end = nullptr;
};

} // namespace util

// the guide of devices whose images take no creation options
inline constexpr util::option_guide null_option_guide;

#endif // KIRO_UTIL_OPTIONS_OPRESOLV_H
