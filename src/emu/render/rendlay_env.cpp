// Layout scopes: variables, parameters, repeat generators, the predefined
// device and screen variables, and the attribute readers.
#include "emu/render/rendlay_env.h"

#include "emu/machine/device.h"
#include "emu/machine/machine.h"
#include "emu/video/palette_interface.h" // complete for the screen's palette finder
#include "emu/video/screen.h"
#include "util/formats/svg.h"
#include "util/text/strformat.h"
#include "util/xml.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numeric>

namespace emu::render::detail {

namespace {

bool is_variable_char(char c) noexcept
{
	return ((c >= '0') && (c <= '9')) || ((c >= 'a') && (c <= 'z')) || ((c >= 'A') && (c <= 'Z')) || (c == '_');
}

bool is_space(char c) noexcept
{
	return (c == ' ') || (c == '\t') || (c == '\n') || (c == '\v') || (c == '\f') || (c == '\r');
}

std::string_view skip_space(std::string_view s) noexcept
{
	while (!s.empty() && is_space(s.front()))
		s.remove_prefix(1);
	return s;
}

// Numbers as a formatted read with the classic locale: leading white space,
// an optional sign, then digits up to the first character that cannot
// continue the number.
template <typename T>
bool read_integer(std::string_view s, int base, T &result) noexcept
{
	// White space is skipped by hand because std::from_chars does not do it.
	s = skip_space(s);
	bool negative = false;
	if (!s.empty() && ((s.front() == '+') || (s.front() == '-')))
	{
		negative = s.front() == '-';
		s.remove_prefix(1);
	}
	// The sign is already taken, so a second one, as in "--5", is refused along with an empty
	// rest.
	if (s.empty() || (s.front() == '+') || (s.front() == '-'))
		return false;
	if constexpr (std::is_signed_v<T>)
	{
		// read the magnitude unsigned so that the most negative value fits
		using U = std::make_unsigned_t<T>;
		U magnitude;
		// ptr is ignored on purpose: "12abc" reads as 12. A value too large for the type fails,
		// and result keeps what it held.
		const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude, base);
		if (ec != std::errc())
			return false;
		// The negative side reaches one further: for 32 bits, "-2147483648" has magnitude
		// 2147483648, which is allowed only with the minus sign.
		const U limit = negative ? U(std::numeric_limits<T>::max()) + 1 : U(std::numeric_limits<T>::max());
		if (magnitude > limit)
			return false;
		result = negative ? T(U(0) - magnitude) : T(magnitude);
		return true;
	}
	else
	{
		T value;
		const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value, base);
		if (ec != std::errc())
			return false;
		// A negative unsigned value wraps, so "-1" in 32 bits becomes 0xffffffff.
		result = negative ? T(T(0) - value) : value;
		return true;
	}
}

template <typename T>
bool read_floating(std::string_view s, T &result) noexcept
{
	s = skip_space(s);
	// std::from_chars takes a minus sign but no plus sign.
	if (!s.empty() && (s.front() == '+'))
		s.remove_prefix(1);
	// only plain decimal notation: no "inf" or "nan"
	std::size_t first = (!s.empty() && (s.front() == '-')) ? 1 : 0;
	if ((first >= s.size()) || !(((s[first] >= '0') && (s[first] <= '9')) || (s[first] == '.')))
		return false;
	T value;
	const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
	if ((ec != std::errc()) || !std::isfinite(value))
		return false;
	result = value;
	return true;
}

bool has_float_char(std::string_view s) noexcept
{
	// This test also hits hexadecimal digits such as "1e", so read_number must deal with the "$"
	// and "0x" prefixes before it asks.
	return s.find_first_of(".eE") != std::string_view::npos;
}

enum class number_form { none, integer, floating };

// A number with its prefix: "$" or "0x" hexadecimal (64 bits, taken as
// signed), "#" decimal, otherwise floating point when asked for or when the
// text has a decimal point or an exponent, else decimal.
number_form read_number(std::string_view text, bool floating, std::int64_t &i, double &f) noexcept
{
	std::uint64_t hex = 0;
	// Prefixed texts come back as integers even when floating is set, so a caller must check the
	// returned form to know which of i and f was filled.
	if (!text.empty() && (text[0] == '$'))
	{
		const bool ok = read_integer(text.substr(1), 16, hex);
		i = std::int64_t(hex);
		return ok ? number_form::integer : number_form::none;
	}
	if ((text.size() >= 2) && (text[0] == '0') && ((text[1] == 'x') || (text[1] == 'X')))
	{
		const bool ok = read_integer(text.substr(2), 16, hex);
		i = std::int64_t(hex);
		return ok ? number_form::integer : number_form::none;
	}
	if (!text.empty() && (text[0] == '#'))
		return read_integer(text.substr(1), 10, i) ? number_form::integer : number_form::none;
	if (floating || has_float_char(text))
		return read_floating(text, f) ? number_form::floating : number_form::none;
	return read_integer(text, 10, i) ? number_form::integer : number_form::none;
}

std::int64_t saturate_int64(double value) noexcept
{
	if (std::isnan(value))
		return 0;
	// As a double this constant is 2 to the power 63, one more than the largest value, so the
	// comparison must include equality. Converting a value out of range would be undefined
	// behaviour.
	if (value >= 9223372036854775807.0)
		return std::numeric_limits<std::int64_t>::max();
	if (value <= -9223372036854775808.0)
		return std::numeric_limits<std::int64_t>::min();
	return std::int64_t(value);
}

[[noreturn]] void syntax(const std::string &message)
{
	throw layout_syntax_error(message);
}

} // anonymous namespace


//**************************************************************************
//  STEPS
//**************************************************************************

int saturate_int(double value) noexcept
{
	// Values in range are cut towards zero, 2.9 to 2 and -2.9 to -2; callers that want rounding
	// adjust the value first.
	if (std::isnan(value))
		return 0;
	if (value >= 2147483647.0)
		return std::numeric_limits<int>::max();
	if (value <= -2147483648.0)
		return std::numeric_limits<int>::min();
	return int(value);
}

render_bounds union_bounds(const render_bounds &a, const render_bounds &b) noexcept
{
	return render_bounds{ std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1) };
}

void set_bounds_deltas(bounds_vector &steps) noexcept
{
	for (std::size_t i = 0; i + 1 < steps.size(); ++i)
	{
		bounds_step &s = steps[i];
		const bounds_step &n = steps[i + 1];
		// Subtracted in 64 bits, since two states far apart can overflow an int. The steps must
		// have different states, or this would divide by zero; add_step refuses duplicates.
		const float d = float(std::int64_t(n.state) - std::int64_t(s.state));
		// The delta is the change per single state: from x0 0 at state 0 to x0 1 at state 4 it is
		// 0.25.
		s.delta = render_bounds{ (n.bounds.x0 - s.bounds.x0) / d, (n.bounds.y0 - s.bounds.y0) / d, (n.bounds.x1 - s.bounds.x1) / d, (n.bounds.y1 - s.bounds.y1) / d };
	}
	// A zero delta on the last step makes interpolation hold its value for all higher states.
	if (!steps.empty())
		steps.back().delta = render_bounds{ 0.0f, 0.0f, 0.0f, 0.0f };
}

void set_color_deltas(color_vector &steps) noexcept
{
	for (std::size_t i = 0; i + 1 < steps.size(); ++i)
	{
		color_step &s = steps[i];
		const color_step &n = steps[i + 1];
		const float d = float(std::int64_t(n.state) - std::int64_t(s.state));
		s.delta = render_color{ (n.color.a - s.color.a) / d, (n.color.r - s.color.r) / d, (n.color.g - s.color.g) / d, (n.color.b - s.color.b) / d };
	}
	// As with bounds, the last colour holds for every state above it.
	if (!steps.empty())
		steps.back().delta = render_color{ 0.0f, 0.0f, 0.0f, 0.0f };
}

render_bounds interpolate_bounds(const bounds_vector &steps, int state) noexcept
{
	// steps must be sorted and not empty. A state at or below the first step takes that step
	// unchanged, and this is also the branch an empty list would wrongly dereference, so callers
	// supply a default step.
	const auto it = std::lower_bound(steps.begin(), steps.end(), state, [] (const bounds_step &s, int v) { return s.state < v; });
	if (it == steps.begin())
		return it->bounds;
	// A state exactly on a later step is still reached from the one before: with steps at 0 and
	// 10, state 10 is step 0 plus ten deltas.
	const bounds_step &p = *(it - 1);
	const float d = float(std::int64_t(state) - std::int64_t(p.state));
	return render_bounds{ p.bounds.x0 + p.delta.x0 * d, p.bounds.y0 + p.delta.y0 * d, p.bounds.x1 + p.delta.x1 * d, p.bounds.y1 + p.delta.y1 * d };
}

render_color interpolate_color(const color_vector &steps, int state) noexcept
{
	const auto it = std::lower_bound(steps.begin(), steps.end(), state, [] (const color_step &s, int v) { return s.state < v; });
	if (it == steps.begin())
		return it->color;
	// The same walk as for bounds: the step before the state, plus its delta for each state
	// passed.
	const color_step &p = *(it - 1);
	const float d = float(std::int64_t(state) - std::int64_t(p.state));
	return render_color{ p.color.a + p.delta.a * d, p.color.r + p.delta.r * d, p.color.g + p.delta.g * d, p.color.b + p.delta.b * d };
}


//**************************************************************************
//  VARIABLES
//**************************************************************************

layout_environment::entry::entry(std::string_view name, std::string_view text) :
	m_name(name), m_text(text), m_text_valid(true)
{
}

// Only the integer is stored; get_text makes the text when it is first asked for.
layout_environment::entry::entry(std::string_view name, std::int64_t value) :
	m_name(name), m_int(value), m_int_valid(true)
{
}

// A generator that steps by integers. The start stays text until the first increment, so the first
// pass shows it exactly as written.
layout_environment::entry::entry(std::string_view name, std::string_view start, std::int64_t increment, int shift) :
	m_name(name), m_text(start), m_int_increment(increment), m_shift(shift), m_text_valid(true), m_generator(true)
{
}

// set_repeat_parameter picks this form only for a non-zero floating increment, and increment()
// tells the two kinds apart by that same test.
layout_environment::entry::entry(std::string_view name, std::string_view start, double increment, int shift) :
	m_name(name), m_text(start), m_float_increment(increment), m_shift(shift), m_text_valid(true), m_generator(true)
{
}

std::string_view layout_environment::entry::get_text()
{
	// The text is rebuilt only after a change. A valid float is preferred to the integer and is
	// written with six decimals, so 0.5 becomes "0.500000". The view returned points into this
	// entry and lasts until the entry is next changed.
	if (!m_text_valid)
	{
		if (m_float_valid)
		{
			m_text = util::string_format("%f", m_float);
			m_text_valid = true;
		}
		else if (m_int_valid)
		{
			m_text = std::to_string(m_int);
			m_text_valid = true;
		}
	}
	return m_text;
}

void layout_environment::entry::set(std::string_view text)
{
	// The cached numbers belong to the old text and must be dropped with it.
	m_text.assign(text);
	m_text_valid = true;
	m_int_valid = false;
	m_float_valid = false;
}

void layout_environment::entry::increment()
{
	if (!m_generator)
		return;

	std::string_view const text(m_text);
	// The number forms are caches of one value, and the code takes whichever is valid before
	// stepping it. A start that is no number leaves all three flags false, and get_text then keeps
	// returning the start text.
	if (m_float_increment != 0.0)
	{
		// After a shift only the integer is valid, so it is the value to go on from.
		if (m_int_valid && !m_float_valid)
		{
			m_float = double(m_int);
			m_float_valid = true;
		}
		if (m_text_valid && !m_float_valid)
		{
			// hexadecimal texts are unsigned here
			std::int64_t i = 0;
			const number_form form = read_number(text, true, i, m_float);
			if (form == number_form::integer)
				m_float = ((text[0] == '#') ? double(i) : double(std::uint64_t(i)));
			m_float_valid = form != number_form::none;
		}
		if (m_float_valid)
			m_float += m_float_increment;
		m_text_valid = false;
		m_int_valid = false;
	}
	else
	{
		// The text is parsed only when no number is at hand. A float already held is more exact
		// than its six decimal text, so going through the text would lose digits at every step.
		if (m_text_valid && !m_int_valid && !m_float_valid)
		{
			const number_form form = read_number(text, false, m_int, m_float);
			m_int_valid = form == number_form::integer;
			m_float_valid = form == number_form::floating;
		}
		if (m_float_valid)
		{
			// A start such as "0.5" keeps a whole increment in floating point: 0.5, 1.5, 2.5.
			m_float += double(m_int_increment);
			m_int_valid = false;
		}
		else
		{
			// The sum is made unsigned so that an overflow wraps instead of being undefined.
			m_int = std::int64_t(std::uint64_t(m_int) + std::uint64_t(m_int_increment));
		}
		m_text_valid = false;
	}

	// The shift follows the addition on every pass: start 10, increment 5 and a left shift of 1
	// give 30 and then 70. It works on integers, so a float is cut towards zero first.
	if (m_shift)
	{
		if (m_float_valid && !m_int_valid)
		{
			m_int = saturate_int64(m_float);
			m_int_valid = true;
		}
		// Shifting by 64 or more is undefined, so its result is spelled out: 0 to the left, and 0
		// or -1 by sign to the right.
		if (m_shift > 0)
			m_int = (m_shift >= 64) ? 0 : std::int64_t(std::uint64_t(m_int) << m_shift);
		else
			m_int = (-m_shift >= 64) ? ((m_int < 0) ? -1 : 0) : (m_int >> -m_shift);
		m_text_valid = false;
		m_float_valid = false;
	}
}


//**************************************************************************
//  SCOPES
//**************************************************************************

layout_environment::layout_environment(device_t &device, const char *searchpath, const char *dirname) :
	m_shared(std::make_shared<shared_state>(shared_state{ device, searchpath ? searchpath : "", dirname ? dirname : "", searchpath != nullptr, dirname != nullptr, { nsvgCreateRasterizer(), util::nsvg_deleter() } })),
	m_next(nullptr),
	m_depth(0)
{
}

// An inner scope shares the device, the paths, the rasteriser and the expansion count with the
// outermost one, and keeps a plain pointer to its parent, which must outlive it.
layout_environment::layout_environment(layout_environment &next, bool nest) :
	m_shared(next.m_shared),
	m_next(&next),
	m_depth(next.m_depth + (nest ? 1 : 0))
{
	// Scopes made with nest false, such as the one a view opens, keep their parent's depth and do
	// not use up a level.
	if (m_depth > LAYOUT_MAX_NESTING)
		syntax(util::string_format("layout nested more than %d levels deep", LAYOUT_MAX_NESTING));
}

layout_environment::~layout_environment() = default;

running_machine &layout_environment::machine() const
{
	return device().machine();
}

bool layout_environment::is_root_device() const
{
	return &device() == &machine().root_device();
}

void layout_environment::count_expansion(std::uint64_t amount)
{
	// The count is shared by all scopes of the layout, so repeats inside repeats add up to one
	// total instead of each starting from zero.
	m_shared->expansion += amount;
	if (m_shared->expansion > LAYOUT_MAX_EXPANSION)
		syntax(util::string_format("layout expands to more than %u items", unsigned(LAYOUT_MAX_EXPANSION)));
}

std::vector<layout_environment::entry>::iterator layout_environment::lower_bound(std::string_view name) noexcept
{
	// Relies on m_entries being sorted by name; inserts therefore take their position from here.
	return std::lower_bound(m_entries.begin(), m_entries.end(), name, [] (const entry &e, std::string_view n) { return std::string_view(e.name()) < n; });
}

layout_environment::entry *layout_environment::find_local(std::string_view name) noexcept
{
	const auto it = lower_bound(name);
	// The pointer leads into the vector and is void after the next insert or erase in this scope.
	return ((it != m_entries.end()) && (it->name() == name)) ? &*it : nullptr;
}

layout_environment::entry *layout_environment::find_entry(std::string_view name)
{
	// The search goes outwards, so an inner definition hides an outer one with the same name.
	for (layout_environment *scope = this; scope; scope = scope->m_next)
	{
		// Only the outermost scope holds the predefined variables, and they are made when a lookup
		// first gets that far.
		if (!scope->m_next && !scope->m_cached)
			scope->cache_device_entries();
		if (entry *const found = scope->find_local(name))
			return found;
	}
	return nullptr;
}

std::optional<std::string_view> layout_environment::get_variable_text(std::string_view name)
{
	entry *const found = find_entry(name);
	// No value means the name is unknown in every scope, which expand treats differently from an
	// empty text.
	if (!found)
		return std::nullopt;
	return found->get_text();
}

void layout_environment::set(std::string_view name, std::string_view value)
{
	// Only this scope is changed: a name defined further out is hidden, not overwritten.
	const auto it = lower_bound(name);
	if ((it != m_entries.end()) && (it->name() == name))
		it->set(value);
	else
		m_entries.emplace(it, name, value);
}

bool layout_environment::try_insert(std::string_view name, std::string_view value)
{
	const auto it = lower_bound(name);
	if ((it != m_entries.end()) && (it->name() == name))
		return false;
	m_entries.emplace(it, name, value);
	return true;
}

bool layout_environment::try_insert(std::string_view name, std::int64_t value)
{
	const auto it = lower_bound(name);
	if ((it != m_entries.end()) && (it->name() == name))
		return false;
	m_entries.emplace(it, name, value);
	return true;
}

void layout_environment::cache_device_entries()
{
	// The predefined names go in through try_insert, so a variable already set in this scope keeps
	// its value.
	m_cached = true;
	device_t &dev = device();
	try_insert("devicetag", std::string_view(dev.tag()));
	try_insert("devicebasetag", std::string_view(dev.basetag()));
	try_insert("devicename", std::string_view(dev.name()));
	try_insert("deviceshortname", std::string_view(dev.shortname()));

	// Screens are numbered from 0 in the order the enumerator finds them under the root device,
	// giving names such as "scr0width".
	unsigned n = 0;
	for (screen_device &screen : screen_device_enumerator(machine().root_device()))
	{
		const rectangle &vis = screen.visible_area();
		// The visible area includes its last pixel, hence the added one. Widening first keeps the
		// subtraction from overflowing an int.
		const std::int64_t w = std::int64_t(vis.max_x) - vis.min_x + 1;
		const std::int64_t h = std::int64_t(vis.max_y) - vis.min_y + 1;
		// Dividing by the common divisor gives the native aspect: 640 by 480 has 160 and yields 4
		// and 3. A divisor of 0 means both sizes are 0, and the aspect is then given as 0 instead
		// of dividing by it.
		const std::int64_t g = std::gcd(w < 0 ? -w : w, h < 0 ? -h : h);
		const auto aspect = screen.physical_aspect();
		try_insert(util::string_format("scr%uphysicalxaspect", n), std::int64_t(aspect.first));
		try_insert(util::string_format("scr%uphysicalyaspect", n), std::int64_t(aspect.second));
		try_insert(util::string_format("scr%unativexaspect", n), g ? (w / g) : 0);
		try_insert(util::string_format("scr%unativeyaspect", n), g ? (h / g) : 0);
		try_insert(util::string_format("scr%uwidth", n), w);
		try_insert(util::string_format("scr%uheight", n), h);
		++n;
	}
}

std::string_view layout_environment::expand(std::string_view str)
{
	// A text without a tilde is handed back as it is. A substituted result lies in m_buffer and
	// lasts only until the next substitution in this scope, so a caller that needs it for longer
	// must copy it.
	std::size_t pos = str.find('~');
	if (pos == std::string_view::npos)
		return str;

	// a text that lies in this scope's own buffer is copied before the
	// buffer is reused
	std::string_view const original = str;
	std::string copy;
	if (!m_buffer.empty() && (str.data() >= m_buffer.data()) && (str.data() < m_buffer.data() + m_buffer.size()))
	{
		copy.assign(str);
		str = copy;
	}

	// copied marks how much of str has reached the buffer. For "x~n~y" with n set to 2, the loop
	// appends "x" and "2" and moves copied to 4, and the tail "y" follows after the loop. Inserted
	// values are not scanned again, so a variable cannot expand into itself.
	bool substituted = false;
	std::size_t copied = 0;
	while (pos != std::string_view::npos)
	{
		std::size_t end = pos + 1;
		while ((end < str.size()) && is_variable_char(str[end]))
			++end;
		// The name ran into the end of the text without a closing tilde, so nothing further can
		// match.
		if (end >= str.size())
			break;
		// Another character broke the name, so this tilde is plain text and the search resumes
		// behind it.
		if (str[end] != '~')
		{
			pos = str.find('~', end);
			continue;
		}
		const std::optional<std::string_view> value = get_variable_text(str.substr(pos + 1, end - pos - 1));
		if (value)
		{
			// The buffer is emptied only at the first real substitution, so a text with no known
			// names leaves an earlier result in place.
			if (!substituted)
			{
				m_buffer.clear();
				substituted = true;
			}
			m_buffer.append(str.substr(copied, pos - copied));
			m_buffer.append(*value);
			copied = end + 1;
			pos = str.find('~', end + 1);
		}
		else
		{
			// The closing tilde of an unknown name may open the next one: in "~x~y~" with only y
			// defined, "~x" stays and y is replaced.
			pos = str.find('~', pos + 1);
		}
	}
	// str may view the local copy by now, which ends with this call, so the caller's own view is
	// returned.
	if (!substituted)
		return original;
	m_buffer.append(str.substr(copied));
	return m_buffer;
}


//**************************************************************************
//  PARAMETERS
//**************************************************************************

std::string layout_environment::parameter_name(const util::xml::data_node &node)
{
	const std::string *const name = node.get_attribute_string_ptr("name");
	if (!name)
		syntax("parameter lacks name attribute");
	// Returned as a string of its own, because the caller expands further attributes through the
	// same buffer before it uses the name.
	return std::string(expand(*name));
}

void layout_environment::set_parameter(const util::xml::data_node &node)
{
	// The value is expanded before the variable is stored, so a parameter may build on itself:
	// with n at "1", the value "~n~0" makes it "10".
	const std::string name = parameter_name(node);
	if (node.has_attribute("start") || node.has_attribute("increment") || node.has_attribute("lshift") || node.has_attribute("rshift"))
		syntax("start/increment/lshift/rshift attributes are only allowed for repeat parameters");
	const std::string *const value = node.get_attribute_string_ptr("value");
	if (!value)
		syntax("parameter lacks value attribute");
	set(name, expand(*value));
}

void layout_environment::set_repeat_parameter(const util::xml::data_node &node, bool init)
{
	const std::string name = parameter_name(node);
	const std::string *const start = node.get_attribute_string_ptr("start");
	if (start)
	{
		// The start attribute marks a generator, which increment_parameters steps between passes;
		// a plain value is simply set again each time this is called.
		if (node.has_attribute("value"))
			syntax("start attribute may not be used in combination with value attribute");
		// A missing shift counts as 0, while one that is no number falls back to -1 and is refused
		// below.
		const int lshift = node.has_attribute("lshift") ? get_attribute_int(node, "lshift", -1) : 0;
		const int rshift = node.has_attribute("rshift") ? get_attribute_int(node, "rshift", -1) : 0;
		if ((lshift < 0) || (rshift < 0))
			syntax("lshift/rshift attributes must be non-negative integers");

		std::int64_t intincrement = 0;
		double floatincrement = 0.0;
		if (const std::string *const increment = node.get_attribute_string_ptr("increment"))
		{
			// The view is parsed at once, before the start attribute is expanded into the same
			// buffer.
			const std::string_view text = expand(*increment);
			const bool ok = read_number(text, false, intincrement, floatincrement) != number_form::none;
			if (!ok)
				syntax("increment attribute must be a number");
		}

		// Past this point the generator would be created. When init is false it has only been
		// checked, and the entry keeps the value that increment_parameters gave it.
		if (!init)
			return;
		if (find_local(name))
			syntax("generator parameters must be defined exactly once per scope");
		const std::string_view starttext = expand(*start);
		// The position must be found after expand: a lookup there may insert the device variables
		// into this very list when this is the outermost scope, and an earlier iterator would be
		// void.
		const auto it = lower_bound(name);
		// An increment of "0.0" goes the integer way with a step of 0. The two shifts merge into
		// one signed amount, so a left shift of 3 and a right shift of 1 act as 2 to the left.
		if (floatincrement != 0.0)
			m_entries.emplace(it, name, starttext, floatincrement, lshift - rshift);
		else
			m_entries.emplace(it, name, starttext, intincrement, lshift - rshift);
	}
	else
	{
		if (node.has_attribute("increment") || node.has_attribute("lshift") || node.has_attribute("rshift"))
			syntax("increment/lshift/rshift attributes require start attribute");
		const std::string *const value = node.get_attribute_string_ptr("value");
		if (!value)
			syntax("parameter lacks value attribute");
		entry *const existing = find_local(name);
		// Overwriting a generator's text would break its sequence, so a plain value may not reuse
		// the name.
		if (existing && existing->is_generator())
			syntax("generator parameters must be defined exactly once per scope");
		set(name, expand(*value));
	}
}

void layout_environment::increment_parameters()
{
	// Plain parameters are dropped so that none is seen in the next pass before it is set again.
	// Erasing keeps the order, so the list stays sorted for the binary search.
	m_entries.erase(
			std::remove_if(m_entries.begin(), m_entries.end(), [] (const entry &e) { return !e.is_generator(); }),
			m_entries.end());
	for (entry &e : m_entries)
		e.increment();
}


//**************************************************************************
//  ATTRIBUTE SYNTAX
//**************************************************************************

std::string_view layout_environment::get_attribute_string(const util::xml::data_node &node, const char *name, std::string_view defvalue)
{
	const std::string *const attr = node.get_attribute_string_ptr(name);
	return attr ? expand(*attr) : defvalue;
}

int layout_environment::parse_int(std::string_view str, int defvalue) noexcept
{
	// Malformed or overflowing text gives the default and raises no error.
	if (str.empty())
		return defvalue;
	if (str[0] == '$')
	{
		// Hexadecimal uses all 32 bits, so "$ffffffff" is -1, whereas the decimal "4294967295"
		// does not fit and yields the default.
		std::uint32_t v;
		return read_integer(str.substr(1), 16, v) ? int(v) : defvalue;
	}
	if ((str.size() >= 2) && (str[0] == '0') && ((str[1] == 'x') || (str[1] == 'X')))
	{
		std::uint32_t v;
		return read_integer(str.substr(2), 16, v) ? int(v) : defvalue;
	}
	if (str[0] == '#')
		str.remove_prefix(1);
	std::int32_t v;
	return read_integer(str, 10, v) ? int(v) : defvalue;
}

int layout_environment::get_attribute_int(const util::xml::data_node &node, const char *name, int defvalue)
{
	const std::string *const attr = node.get_attribute_string_ptr(name);
	return attr ? parse_int(expand(*attr), defvalue) : defvalue;
}

float layout_environment::get_attribute_float(const util::xml::data_node &node, const char *name, float defvalue)
{
	const std::string *const attr = node.get_attribute_string_ptr(name);
	if (!attr)
		return defvalue;
	float result;
	// Reads plain decimal notation only; the "$" and "#" prefixes that integers accept give the
	// default here.
	return read_floating(expand(*attr), result) ? result : defvalue;
}

bool layout_environment::get_attribute_bool(const util::xml::data_node &node, const char *name, bool defvalue)
{
	const std::string *const attr = node.get_attribute_string_ptr(name);
	if (!attr)
		return defvalue;
	const std::string_view text = expand(*attr);
	if ((text == "yes") || (text == "true"))
		return true;
	if ((text == "no") || (text == "false"))
		return false;
	// Any other text counts as a number, non-zero being true. The words are matched in lower case
	// only, so "Yes" ends up as the default.
	return parse_int(text, defvalue ? 1 : 0) != 0;
}

// One axis of a bounds element: both edges, else a size from a centre or
// from a start.
void layout_environment::read_axis(const util::xml::data_node &node, const char *low, const char *high, const char *size, const char *centre, const char *start, float &v0, float &v1)
{
	// The low edge decides the form: without it the high edge is not looked at, and with it a
	// missing high edge is 1.
	if (node.has_attribute(low))
	{
		v0 = get_attribute_float(node, low, 0.0f);
		v1 = get_attribute_float(node, high, 1.0f);
		return;
	}
	const float extent = get_attribute_float(node, size, 1.0f);
	// The centre wins over the start: size 4 around centre 10 gives 8 to 12.
	if (node.has_attribute(centre))
		v0 = get_attribute_float(node, centre, 0.0f) - (extent * 0.5f);
	else
		v0 = get_attribute_float(node, start, 0.0f);
	v1 = v0 + extent;
}

void layout_environment::parse_bounds(const util::xml::data_node *node, render_bounds &result)
{
	// No node at all means the unit square. An edge pair of equal values is accepted further down;
	// only reversed or non-finite ones are errors.
	if (!node)
	{
		result = render_bounds{ 0.0f, 0.0f, 1.0f, 1.0f };
		return;
	}

	read_axis(*node, "left", "right", "width", "xc", "x", result.x0, result.x1);
	read_axis(*node, "top", "bottom", "height", "yc", "y", result.y0, result.y1);

	// an overflowing sum is no usable extent either
	if ((result.x0 > result.x1) || (result.y0 > result.y1) || !std::isfinite(result.x1) || !std::isfinite(result.y1))
		syntax(util::string_format("illegal bounds (%f-%f)-(%f-%f)", double(result.x0), double(result.x1), double(result.y0), double(result.y1)));
}

render_color layout_environment::parse_color(const util::xml::data_node *node)
{
	if (!node)
		return render_color{ 1.0f, 1.0f, 1.0f, 1.0f };

	render_color result;
	result.a = get_attribute_float(*node, "alpha", 1.0f);
	result.r = get_attribute_float(*node, "red", 1.0f);
	result.g = get_attribute_float(*node, "green", 1.0f);
	result.b = get_attribute_float(*node, "blue", 1.0f);
	// Both 0 and 1 are allowed, and a missing channel counts as 1, so an empty element is opaque
	// white.
	const auto bad = [] (float v) { return (v < 0.0f) || (v > 1.0f); };
	if (bad(result.a) || bad(result.r) || bad(result.g) || bad(result.b))
		syntax(util::string_format("illegal RGBA color %f,%f,%f,%f", double(result.r), double(result.g), double(result.b), double(result.a)));
	return result;
}

int layout_environment::parse_orientation(const util::xml::data_node *node)
{
	if (!node)
		return 0;

	int result = 0;
	// The result is a set of bits, 1 for flipx, 2 for flipy and 4 for swapxy: a turn by 90 is a
	// swap with flipx, 180 is both flips, and 270 is a swap with flipy. Other angles, negative
	// ones included, are errors.
	const int rotate = get_attribute_int(*node, "rotate", 0);
	switch (rotate)
	{
	case 0: result = 0; break;
	case 90: result = 5; break;
	case 180: result = 3; break;
	case 270: result = 6; break;
	default: syntax(util::string_format("invalid rotate attribute %d", rotate));
	}
	// Exclusive or lets the flags act on top of the turn, so rotate 90 with flipx leaves just the
	// swap: 5 becomes 4.
	if (get_attribute_bool(*node, "swapxy", false))
		result ^= 4;
	if (get_attribute_bool(*node, "flipx", false))
		result ^= 1;
	if (get_attribute_bool(*node, "flipy", false))
		result ^= 2;
	return result;
}


//**************************************************************************
//  VIEW SCOPES
//**************************************************************************

namespace {

unsigned checked_next_bit(const view_environment &next, unsigned nextbit, bool visibility)
{
	// Returns the bit number counted from 1. The limit of 32 is checked before the constructor
	// shifts, which keeps the shift at 31 or less for the 32-bit mask.
	const unsigned bit = nextbit + (visibility ? 1 : 0);
	if (bit > 32)
		syntax(util::string_format("view '%s' contains too many visibility toggles", next.view_name()));
	return bit;
}

} // anonymous namespace

// The outermost scope of a view starts with no toggles and numbers its bits from 0; having no next
// view, it passes no count back when it ends.
view_environment::view_environment(layout_environment &next, std::string_view name) :
	layout_environment(next, false),
	m_next_view(nullptr),
	m_name(name),
	m_visibility_mask(0),
	m_next_visibility_bit(0)
{
}

// The mask also inherits the toggles of the enclosing scopes. If the parent has mask 1 and its
// next free bit is 2, a scope with a toggle gets mask 5 and goes on at 3.
view_environment::view_environment(view_environment &next, bool visibility) :
	layout_environment(next),
	m_next_view(&next),
	m_name(next.m_name),
	m_visibility_mask(next.m_visibility_mask | (visibility ? (std::uint32_t(1) << (checked_next_bit(next, next.m_next_visibility_bit, visibility) - 1)) : 0)),
	m_next_visibility_bit(next.m_next_visibility_bit + (visibility ? 1 : 0))
{
}

view_environment::~view_environment()
{
	// Handing the count back keeps a later sibling from reusing bits given out in here. It works
	// only while inner scopes end before their parent and one at a time, since two open siblings
	// would take the same bit.
	if (m_next_view)
		m_next_view->m_next_visibility_bit = m_next_visibility_bit;
}

} // namespace emu::render::detail
