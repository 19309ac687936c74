// The message stack and the small process, time and character services.
#include "host/services/osdcore.h"

#include "util/text/unicode.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include <unistd.h>

namespace {

// Process-wide. Background threads (the system list's builder) print while
// the host's thread pushes and pops handlers, so one lock covers push, pop
// and delivery; it is recursive for handlers that print themselves.
osd_output *s_output_stack[osd_output::max_handlers];
// Index of the top handler, -1 while the stack is empty. Slots 0 to this index are filled and
// those above it are null.
int s_output_top = -1;
std::recursive_mutex s_output_lock;
// the screen form of the line being delivered (under the lock)
std::string const *s_screen_form = nullptr;
// Set, saved and restored together with s_screen_form, under the same lock.
bool s_popped = false;

// The lock is held for the whole callback, so no other thread can pop the handler while it runs.
// With no handler on the stack the message is dropped.
void deliver(osd_output_channel channel, util::detail::format_argument_pack<std::ostream> const &args, std::string const *shown = nullptr,
		bool popped = false)
{
	std::lock_guard<std::recursive_mutex> guard(s_output_lock);
	// a line a handler prints while it handles this one has no screen form
	std::string const *const outer = s_screen_form;
	bool const outer_popped = s_popped;
	s_screen_form = shown;
	s_popped = popped;
	if (s_output_top >= 0)
		s_output_stack[s_output_top]->output_callback(channel, args);
	// Handlers may print from inside their callback, which re-enters here on the same thread;
	// putting the outer values back lets the outer handler still read its own line's form
	// afterwards.
	s_screen_form = outer;
	s_popped = outer_popped;
}

} // anonymous namespace

void osd_output::push(osd_output *handler) noexcept
{
	std::lock_guard<std::recursive_mutex> guard(s_output_lock);
	// A refused handler keeps its chain untouched and the caller is not told.
	if (!handler || (s_output_top >= (max_handlers - 1)))
		return;
	handler->m_chain = (s_output_top >= 0) ? s_output_stack[s_output_top] : nullptr;
	s_output_stack[++s_output_top] = handler;
}

void osd_output::pop(osd_output *handler) noexcept
{
	std::lock_guard<std::recursive_mutex> guard(s_output_lock);
	if (s_output_top < 0)
		return;
	// Searches from the bottom; a handler that is not on the stack changes nothing.
	int pos = 0;
	while ((pos <= s_output_top) && (s_output_stack[pos] != handler))
		++pos;
	if (pos > s_output_top)
		return;
	// The handler above takes over the removed one's chain before the slots close up. With A, B, C
	// stacked, popping B gives pos 1: C chains to A, C moves to slot 1, slot 2 becomes null and
	// the top index drops from 2 to 1.
	if (pos < s_output_top)
		s_output_stack[pos + 1]->m_chain = handler->m_chain;
	for (int i = pos; i < s_output_top; ++i)
		s_output_stack[i] = s_output_stack[i + 1];
	s_output_stack[s_output_top--] = nullptr;
}

// The pointer is borrowed from the sender's string. No lock is taken, because inside a callback
// this thread already holds it.
std::string const *osd_output::screen_form() noexcept
{
	return s_screen_form;
}

bool osd_output::popped() noexcept
{
	return s_popped;
}

// No form is passed, so handlers see null here; an empty but non-null form is a different answer,
// which osd_printf_error_logged() relies on.
void osd_vprintf_error(util::detail::format_argument_pack<std::ostream> const &args) { deliver(OSD_OUTPUT_CHANNEL_ERROR, args); }
void osd_vprintf_error_shown(std::string const &shown, util::detail::format_argument_pack<std::ostream> const &args)
{
	deliver(OSD_OUTPUT_CHANNEL_ERROR, args, &shown);
}
void osd_vprintf_error_popped(std::string const &shown, util::detail::format_argument_pack<std::ostream> const &args)
{
	deliver(OSD_OUTPUT_CHANNEL_ERROR, args, &shown, true);
}
void osd_vprintf_warning(util::detail::format_argument_pack<std::ostream> const &args) { deliver(OSD_OUTPUT_CHANNEL_WARNING, args); }
void osd_vprintf_warning_popped(std::string const &shown, util::detail::format_argument_pack<std::ostream> const &args)
{
	deliver(OSD_OUTPUT_CHANNEL_WARNING, args, &shown, true);
}
void osd_vprintf_info(util::detail::format_argument_pack<std::ostream> const &args) { deliver(OSD_OUTPUT_CHANNEL_INFO, args); }
void osd_vprintf_verbose(util::detail::format_argument_pack<std::ostream> const &args) { deliver(OSD_OUTPUT_CHANNEL_VERBOSE, args); }
void osd_vprintf_debug(util::detail::format_argument_pack<std::ostream> const &args) { deliver(OSD_OUTPUT_CHANNEL_DEBUG, args); }

// The steady clock's starting point is arbitrary, so only differences between two readings mean
// anything.
osd_ticks_t osd_ticks() noexcept
{
	return osd_ticks_t(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

osd_ticks_t osd_ticks_per_second() noexcept
{
	// Must match the nanosecond unit of osd_ticks() and osd_sleep(): 1.5 seconds is 1'500'000'000
	// ticks.
	return 1'000'000'000;
}

void osd_sleep(osd_ticks_t duration) noexcept
{
	std::this_thread::sleep_for(std::chrono::nanoseconds(duration));
}

char const *osd_getenv(char const *name)
{
	return std::getenv(name);
}

int osd_setenv(char const *name, char const *value, int overwrite)
{
	// With overwrite 0 an existing variable keeps its value and the call still returns 0.
	return ::setenv(name, value, overwrite);
}

int osd_getpid() noexcept
{
	return int(::getpid());
}

// SIGKILL cannot be caught, so no destructors or exit handlers run and buffered output is lost.
void osd_process_kill()
{
	::kill(::getpid(), SIGKILL);
	std::abort(); // not reached
}

std::vector<std::string> osd_get_command_line(int argc, char *argv[])
{
	std::vector<std::string> result;
	if (argc > 0)
		result.reserve(argc);
	// A null argument becomes an empty string, so positions in the result match argv.
	for (int i = 0; i < argc; ++i)
		result.emplace_back(argv[i] ? argv[i] : "");
	return result;
}

void osd_break_into_debugger(char const *message)
{
	osd_printf_verbose("Ignoring VORN exception: %s\n", message ? message : "");
}

std::string osd_get_clipboard_text()
{
	return std::string();
}

int osd_uchar_from_osdchar(char32_t *uchar, char const *osdchar, std::size_t count)
{
	char32_t c = 0;
	// The count is tested before the first byte is read, so an empty range is never dereferenced.
	if (!osdchar || !count || !*osdchar)
	{
		if (uchar)
			*uchar = 0;
		return 0;
	}
	int const used = uchar_from_utf8(&c, osdchar, count);
	// A sequence that decodes to a value that is no valid character fails just like a malformed
	// one.
	if ((used <= 0) || !uchar_isvalid(c))
	{
		if (uchar)
			*uchar = 0;
		return -1;
	}
	// The output pointer may be null when only the length is wanted.
	if (uchar)
		*uchar = c;
	return used;
}
