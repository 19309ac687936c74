// The one exception type for conditions the emulator cannot continue from,
// plus the small exception types the device model's callers catch.
#ifndef KIRO_EMU_EMU_EXCEPTION_H
#define KIRO_EMU_EMU_EXCEPTION_H

#include "util/text/strformat.h"

#include <exception>
#include <string>
#include <typeinfo>
#include <utility>

class device_t;

class emu_exception : public std::exception
{
};

class emu_fatalerror : public emu_exception
{
public:
	// Without an exit code the text also goes to the debugger break hook.
	emu_fatalerror(const util::detail::format_argument_pack<std::ostream> &args);
	emu_fatalerror(int exitcode, const util::detail::format_argument_pack<std::ostream> &args);

	template <typename Format, typename... Params>
		requires util::detail::format_text<Format>
	emu_fatalerror(const Format &fmt, const Params &... args) :
		emu_fatalerror(static_cast<const util::detail::format_argument_pack<std::ostream> &>(
				util::detail::make_format_argument_pack<std::ostream>(fmt, args...)))
	{
	}

	template <typename Format, typename... Params>
		requires util::detail::format_text<Format>
	emu_fatalerror(int exitcode, const Format &fmt, const Params &... args) :
		emu_fatalerror(exitcode, static_cast<const util::detail::format_argument_pack<std::ostream> &>(
				util::detail::make_format_argument_pack<std::ostream>(fmt, args...)))
	{
	}

	~emu_fatalerror() override;

	const char *what() const noexcept override { return m_text.c_str(); }
	const std::string &text() const noexcept { return m_text; }
	int exitcode() const noexcept { return m_code; }

private:
	std::string m_text;
	int m_code;
};

// Thrown by a device's start when devices it needs have not started yet; the
// start passes retry the device later.
class device_missing_dependencies : public emu_exception
{
};

// Thrown when a device is added under a tag that cannot be used.
class tag_add_exception : public emu_exception
{
public:
	explicit tag_add_exception(const char *tag) : m_tag(tag ? tag : "") {}
	const char *tag() const noexcept { return m_tag.c_str(); }
	const char *what() const noexcept override { return m_tag.c_str(); }

private:
	std::string m_tag;
};

template <typename Format, typename... Params>
	requires util::detail::format_text<Format>
[[noreturn]] inline void fatalerror(const Format &fmt, const Params &... args)
{
	throw emu_fatalerror(fmt, args...);
}

// Reports for checked down-casts of devices and other objects.
[[noreturn]] void report_bad_cast(const std::type_info &src_type, const std::type_info &dst_type);
[[noreturn]] void report_bad_device_cast(const device_t *dev, const std::type_info &src_type, const std::type_info &dst_type);

#endif // KIRO_EMU_EMU_EXCEPTION_H
