// Core services of the host layer: the stack of message handlers through
// which every message leaves, the tick clock, environment and process
// access, memory mappings and the conversion of one host character.
#ifndef KIRO_HOST_SERVICES_OSDCORE_H
#define KIRO_HOST_SERVICES_OSDCORE_H

#include "util/text/strformat.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

//**************************************************************************
//  message output
//**************************************************************************

enum osd_output_channel
{
	OSD_OUTPUT_CHANNEL_ERROR = 0,
	OSD_OUTPUT_CHANNEL_WARNING = 1,
	OSD_OUTPUT_CHANNEL_INFO = 2,
	OSD_OUTPUT_CHANNEL_DEBUG = 3,
	OSD_OUTPUT_CHANNEL_VERBOSE = 4,
	OSD_OUTPUT_CHANNEL_LOG = 5,
	OSD_OUTPUT_CHANNEL_COUNT
};

// A message handler.  A message reaches the handler on top of the stack
// only; each handler decides whether to pass it on to its chain, the handler
// that was on top when it was pushed.  The stack does not own its handlers:
// whoever pushes one pops it before destroying it.
class osd_output
{
public:
	using pack = util::detail::format_argument_pack<std::ostream>;

	static constexpr int max_handlers = 10;

	osd_output() noexcept = default;
	osd_output(osd_output const &) = delete;
	osd_output &operator=(osd_output const &) = delete;
	virtual ~osd_output() = default;

	// The message is not formatted yet; format it only if it is printed.
	virtual void output_callback(osd_output_channel channel, pack const &args) = 0;

	// Ignored when ten handlers are on the stack already.
	static void push(osd_output *handler) noexcept;
	// Removes the handler wherever it stands; the chain skips it.
	static void pop(osd_output *handler) noexcept;

	osd_output *chain() const noexcept { return m_chain; }

	// The form of the error line being delivered that a handler showing
	// errors on screen shows instead (file names where the log has whole
	// paths), when its sender gave one; null otherwise. Valid only inside
	// output_callback.
	static std::string const *screen_form() noexcept;
	// Whether the machine's pop-up shows the error line being delivered:
	// a screen that shows it as well shows the event twice. Valid only
	// inside output_callback.
	static bool popped() noexcept;

protected:
	void chain_output(osd_output_channel channel, pack const &args) const
	{
		if (m_chain)
			m_chain->output_callback(channel, args);
	}

private:
	osd_output *m_chain = nullptr;
};

void osd_vprintf_error(util::detail::format_argument_pack<std::ostream> const &args);
void osd_vprintf_warning(util::detail::format_argument_pack<std::ostream> const &args);
void osd_vprintf_info(util::detail::format_argument_pack<std::ostream> const &args);
void osd_vprintf_verbose(util::detail::format_argument_pack<std::ostream> const &args);
void osd_vprintf_debug(util::detail::format_argument_pack<std::ostream> const &args);
void osd_vprintf_error_shown(std::string const &shown, util::detail::format_argument_pack<std::ostream> const &args);
void osd_vprintf_error_popped(std::string const &shown, util::detail::format_argument_pack<std::ostream> const &args);
void osd_vprintf_warning_popped(std::string const &shown, util::detail::format_argument_pack<std::ostream> const &args);

// The wrappers pack the format and the arguments by address; nothing is
// formatted unless a handler prints the message.
template <typename Format, typename... Params>
inline void osd_printf_error(Format const &fmt, Params const &... args)
{
	osd_vprintf_error(util::detail::make_format_argument_pack<std::ostream>(fmt, args...));
}

// An error line whose screen form is `shown`: the log keeps the line, the
// screen gets what can be read there.
template <typename Format, typename... Params>
inline void osd_printf_error_shown(std::string const &shown, Format const &fmt, Params const &... args)
{
	osd_vprintf_error_shown(shown, util::detail::make_format_argument_pack<std::ostream>(fmt, args...));
}

// An error line for the log alone: another line (the failure it ends in)
// says its event on screen.
template <typename Format, typename... Params>
inline void osd_printf_error_logged(Format const &fmt, Params const &... args)
{
	osd_vprintf_error_shown(std::string(), util::detail::make_format_argument_pack<std::ostream>(fmt, args...));
}

// An error line whose event the machine's pop-up shows: the log keeps the
// line; a screen shows `shown` only where no frame will show the pop-up.
template <typename Format, typename... Params>
inline void osd_printf_error_popped(std::string const &shown, Format const &fmt, Params const &... args)
{
	osd_vprintf_error_popped(shown, util::detail::make_format_argument_pack<std::ostream>(fmt, args...));
}

template <typename Format, typename... Params>
inline void osd_printf_warning(Format const &fmt, Params const &... args)
{
	osd_vprintf_warning(util::detail::make_format_argument_pack<std::ostream>(fmt, args...));
}

// A warning whose event the machine's pop-up shows (what became of a file
// the user must know of): a screen shows `shown` only where no frame will
// show the pop-up.
template <typename Format, typename... Params>
inline void osd_printf_warning_popped(std::string const &shown, Format const &fmt, Params const &... args)
{
	osd_vprintf_warning_popped(shown, util::detail::make_format_argument_pack<std::ostream>(fmt, args...));
}

template <typename Format, typename... Params>
inline void osd_printf_info(Format const &fmt, Params const &... args)
{
	osd_vprintf_info(util::detail::make_format_argument_pack<std::ostream>(fmt, args...));
}

template <typename Format, typename... Params>
inline void osd_printf_verbose(Format const &fmt, Params const &... args)
{
	osd_vprintf_verbose(util::detail::make_format_argument_pack<std::ostream>(fmt, args...));
}

//**************************************************************************
//  time
//**************************************************************************

// Nanoseconds of the steady clock.
using osd_ticks_t = uint64_t;
using ticks_t = osd_ticks_t;

osd_ticks_t osd_ticks() noexcept;
osd_ticks_t osd_ticks_per_second() noexcept;
void osd_sleep(osd_ticks_t duration) noexcept;

//**************************************************************************
//  process and environment
//**************************************************************************

char const *osd_getenv(char const *name);
int osd_setenv(char const *name, char const *value, int overwrite);
int osd_getpid() noexcept;
[[noreturn]] void osd_process_kill();
std::vector<std::string> osd_get_command_line(int argc, char *argv[]);

// No debugger is attached: prints the message on standard output.
void osd_break_into_debugger(char const *message);

// The host offers no clipboard: always empty.
std::string osd_get_clipboard_text();

//**************************************************************************
//  memory
//**************************************************************************

// Readable, writable and executable; MAP_FAILED (all bits set) on failure.
void *osd_alloc_executable(std::size_t size);
void osd_free_executable(void *ptr, std::size_t size);

namespace osd {

bool invalidate_instruction_cache(void const *start, std::size_t size) noexcept;

// Address space reserved in whole pages, without access until set.
class virtual_memory_allocation
{
public:
	enum : unsigned
	{
		NONE = 0x00,
		READ = 0x01,
		WRITE = 0x02,
		EXECUTE = 0x04,
		READ_WRITE = READ | WRITE,
		READ_EXECUTE = READ | EXECUTE,
		READ_WRITE_EXECUTE = READ | WRITE | EXECUTE
	};

	virtual_memory_allocation() noexcept = default;
	virtual_memory_allocation(std::initializer_list<std::size_t> blocks, unsigned intent)
	{
		m_memory = do_alloc(blocks, intent, m_size, m_page_size);
		if (!m_memory)
			m_size = m_page_size = 0;
	}
	virtual_memory_allocation(virtual_memory_allocation const &) = delete;
	virtual_memory_allocation &operator=(virtual_memory_allocation const &) = delete;
	virtual_memory_allocation(virtual_memory_allocation &&that) noexcept
		: m_memory(std::exchange(that.m_memory, nullptr))
		, m_size(std::exchange(that.m_size, 0))
		, m_page_size(std::exchange(that.m_page_size, 0))
	{
	}
	virtual_memory_allocation &operator=(virtual_memory_allocation &&that) noexcept
	{
		if (&that != this)
		{
			if (m_memory)
				do_free(m_memory, m_size);
			m_memory = std::exchange(that.m_memory, nullptr);
			m_size = std::exchange(that.m_size, 0);
			m_page_size = std::exchange(that.m_page_size, 0);
		}
		return *this;
	}
	~virtual_memory_allocation()
	{
		if (m_memory)
			do_free(m_memory, m_size);
	}

	explicit operator bool() const noexcept { return bool(m_memory); }
	void *get() noexcept { return m_memory; }
	std::size_t size() const noexcept { return m_size; }
	std::size_t page_size() const noexcept { return m_page_size; }

	bool set_access(std::size_t start, std::size_t size, unsigned access) noexcept
	{
		if ((start % m_page_size) || (size % m_page_size) || (start > m_size) || (size > (m_size - start)))
			return false;
		return do_set_access(reinterpret_cast<uint8_t *>(m_memory) + start, size, access);
	}

	// Null when nothing could be reserved; the intent is not used.
	static void *do_alloc(std::initializer_list<std::size_t> blocks, unsigned intent, std::size_t &size, std::size_t &page_size) noexcept;
	static void do_free(void *start, std::size_t size) noexcept;
	static bool do_set_access(void *start, std::size_t size, unsigned access) noexcept;

private:
	void *m_memory = nullptr;
	std::size_t m_size = 0;
	std::size_t m_page_size = 0;
};

} // namespace osd

//**************************************************************************
//  characters
//**************************************************************************

// Decodes the first character of at most count bytes of host text (UTF-8,
// whatever the C library's locale).  Returns the bytes it used, 0 at a NUL
// (storing 0), or -1 with 0 stored when the bytes form no character.
int osd_uchar_from_osdchar(char32_t *uchar, char const *osdchar, std::size_t count);

#endif // KIRO_HOST_SERVICES_OSDCORE_H
