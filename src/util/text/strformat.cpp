// The formatting loop, the conversion parser and the writers of the
// common argument types, compiled once here for all twelve stream types so
// that calling files only instantiate their thin entry points.
#define KIRO_STRFORMAT_DEFINE
#include "util/text/strformat.h"

#include "util/text/vecstream.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>

namespace util::detail {

namespace {

// The writers below depend on the character type and not on the concrete stream, so all streams of
// one character type share them.
template <typename CharT> using ostream_t = std::basic_ostream<CharT>;

// Writes n characters of text filled out to width, as the stream's
// adjustment says, without building a temporary string.
template <typename CharT>
void write_cut(ostream_t<CharT> &os, int width, CharT const *text, std::size_t n)
{
	// The sign of width is tested before the cast, since a negative width would turn into a huge
	// unsigned one. A width of 8 with 3 characters gives 5 fill characters; text longer than the
	// width is never cut here.
	std::size_t const fill = ((width > 0) && (std::size_t(width) > n)) ? (std::size_t(width) - n) : 0;
	// Anything but left adjustment puts the fill in front, internal adjustment included, because
	// text has no sign or prefix to pad behind.
	bool const left = (os.flags() & std::ios_base::adjustfield) == std::ios_base::left;
	CharT const f = os.fill();
	if (!left)
		for (std::size_t i = 0; i < fill; ++i)
			os.put(f);
	os.write(text, std::streamsize(n));
	if (left)
		for (std::size_t i = 0; i < fill; ++i)
			os.put(f);
	// put() and write() are unformatted and leave the width alone, so it is cleared here as a
	// formatted insertion would do. Otherwise it would pad whatever is inserted next.
	os.width(0);
}

template <typename CharT>
std::size_t bounded_length(CharT const *text, std::size_t limit)
{
	std::size_t n = 0;
	// The limit is tested before the character is read, so text without a terminator is never read
	// past limit, and a limit of 0 reads nothing.
	while ((n < limit) && (text[n] != CharT(0)))
		++n;
	return n;
}

// The value is first cut to the type the length modifier names, then inserted: 300 under "%hhd"
// prints 44.
template <typename CharT, typename T>
void write_signed(ostream_t<CharT> &os, format_flags::length_modifier length, T value)
{
	switch (length)
	{
	// Widened to int after the cut, because a stream would insert a signed char as a character.
	case format_flags::LENGTH_CHAR: os << int(static_cast<signed char>(value)); break;
	case format_flags::LENGTH_SHORT: os << static_cast<short>(value); break;
	case format_flags::LENGTH_LONG: os << static_cast<long>(value); break;
	case format_flags::LENGTH_LONG_LONG: os << static_cast<long long>(value); break;
	case format_flags::LENGTH_INTMAX: os << static_cast<std::intmax_t>(value); break;
	case format_flags::LENGTH_SIZE: os << static_cast<std::make_signed_t<std::size_t> >(value); break;
	case format_flags::LENGTH_PTRDIFF: os << static_cast<std::ptrdiff_t>(value); break;
	case format_flags::LENGTH_INT32: os << static_cast<std::int32_t>(value); break;
	case format_flags::LENGTH_INT64: os << static_cast<std::int64_t>(value); break;
	// Reached with no length modifier and with those that name no integer type, such as L. The
	// argument's own size then counts, read as signed: an unsigned char holding 255 prints -1
	// under "%d".
	default:
		if constexpr (sizeof(T) == 1)
			os << int(static_cast<signed char>(value));
		else
			os << static_cast<std::make_signed_t<T> >(value);
		break;
	}
}

// The counterpart for unsigned, octal and hexadecimal output. A negative value shows its bit
// pattern at the chosen size: -1 as a 32-bit int under "%x" prints ffffffff, under "%hhx" just ff.
template <typename CharT, typename T>
void write_unsigned(ostream_t<CharT> &os, format_flags::length_modifier length, T value)
{
	switch (length)
	{
	case format_flags::LENGTH_CHAR: os << unsigned(static_cast<unsigned char>(value)); break;
	case format_flags::LENGTH_SHORT: os << static_cast<unsigned short>(value); break;
	case format_flags::LENGTH_LONG: os << static_cast<unsigned long>(value); break;
	case format_flags::LENGTH_LONG_LONG: os << static_cast<unsigned long long>(value); break;
	case format_flags::LENGTH_INTMAX: os << static_cast<std::uintmax_t>(value); break;
	case format_flags::LENGTH_SIZE: os << static_cast<std::size_t>(value); break;
	case format_flags::LENGTH_PTRDIFF: os << static_cast<std::make_unsigned_t<std::ptrdiff_t> >(value); break;
	case format_flags::LENGTH_INT32: os << static_cast<std::uint32_t>(value); break;
	case format_flags::LENGTH_INT64: os << static_cast<std::uint64_t>(value); break;
	default:
		if constexpr (sizeof(T) == 1)
			os << unsigned(static_cast<unsigned char>(value));
		else
			os << static_cast<std::make_unsigned_t<T> >(value);
		break;
	}
}

// An integer inserted as its own type, where that is not a number for the
// character types.
template <typename CharT, typename T>
void write_own(ostream_t<CharT> &os, T value)
{
	// A char32_t goes out as its code number on both kinds of stream, a wchar_t as a number on
	// narrow streams, and the signed and unsigned char types as numbers on wide ones. Whatever is
	// left is inserted as the stream sees fit, so an unsigned char on a narrow stream is a
	// character.
	if constexpr (std::is_same_v<T, char32_t>)
		os << unsigned(value);
	else if constexpr (std::is_same_v<CharT, char> && std::is_same_v<T, wchar_t>)
		os << static_cast<std::make_signed_t<wchar_t> >(value);
	else if constexpr (std::is_same_v<CharT, wchar_t> && (std::is_same_v<T, signed char> || std::is_same_v<T, unsigned char>))
		os << int(value);
	else
		os << value;
}

template <typename CharT, typename T>
void write_integer(ostream_t<CharT> &os, format_flags const &flags, T value)
{
	// The conversion letter, not the argument's type, picks the form: 65 prints as A under "%c".
	// Conversions that do not fit an integer, such as "%s" or "%f", fall to the default and print
	// the value as its own type.
	switch (flags.m_conversion)
	{
	case format_flags::CONV_SIGNED_DECIMAL:
		write_signed<CharT, T>(os, flags.m_length, value);
		break;
	case format_flags::CONV_UNSIGNED_DECIMAL:
	case format_flags::CONV_OCTAL:
	case format_flags::CONV_HEXADECIMAL:
		write_unsigned<CharT, T>(os, flags.m_length, value);
		break;
	case format_flags::CONV_CHARACTER:
		os << static_cast<CharT>(value);
		break;
	case format_flags::CONV_POINTER:
		// Going through uintptr_t gives the integer the size of a pointer before it is
		// reinterpreted.
		os << reinterpret_cast<void const *>(static_cast<std::uintptr_t>(value));
		break;
	default:
		write_own<CharT, T>(os, value);
		break;
	}
}

template <typename CharT>
void write_bool(ostream_t<CharT> &os, format_flags const &flags, bool value)
{
	// Under "%s" a bool prints as 1 or 0, and with the # flag as the locale's words for true and
	// false. Other conversions see it as the unsigned number 1 or 0.
	if (flags.m_conversion == format_flags::CONV_STRING)
	{
		// format_flags::apply() has cleared boolalpha for this conversion and will clear it again
		// for the next, so it can be set here without being undone.
		if (flags.m_alternative_form)
			os.setf(std::ios_base::boolalpha);
		os << value;
	}
	else
	{
		write_integer<CharT, unsigned>(os, flags, value ? 1U : 0U);
	}
}

template <typename CharT>
void write_char_pointer(ostream_t<CharT> &os, format_flags const &flags, CharT const *value)
{
	// The pointer conversion comes before the null test, so a null pointer still prints under
	// "%p". The precision case must avoid the plain insertion, which would read up to a
	// terminator: "%.3s" reads at most three characters.
	if (flags.m_conversion == format_flags::CONV_POINTER)
		os << static_cast<void const *>(value);
	else if (!value)
		os.width(0); // a null text writes nothing
	else if ((flags.m_conversion == format_flags::CONV_STRING) && (flags.m_precision >= 0))
		write_cut(os, flags.m_width, value, bounded_length(value, std::size_t(flags.m_precision)));
	else
		os << value;
}

template <typename CharT>
void write_string(ostream_t<CharT> &os, format_flags const &flags, CharT const *data, std::size_t size)
{
	// Only a precision shorter than the text cuts it, and this holds for every conversion. The
	// view carries its size, so embedded NUL characters are written too.
	if ((flags.m_precision >= 0) && (std::size_t(flags.m_precision) < size))
		write_cut(os, flags.m_width, data, std::size_t(flags.m_precision));
	else
		os << std::basic_string_view<CharT>(data, size);
}

template <typename CharT>
void write_char_array(ostream_t<CharT> &os, format_flags const &flags, CharT const *value, std::size_t size)
{
	format_flags copy = flags;
	// Brings the precision into 0 to size, which the cast to size_t further down relies on.
	// INT_MAX guards the narrowing for huge arrays.
	if ((copy.m_precision < 0) || (std::size_t(copy.m_precision) > size))
	{
		copy.m_precision = int(std::min<std::size_t>(size, INT_MAX));
		if (format_flags::is_integer(copy.m_conversion))
			copy.m_pad_zeros = false;
	}
	if (copy.m_conversion == format_flags::CONV_POINTER)
		os << static_cast<void const *>(value);
	else // bounded under every conversion: the array need not hold a NUL
		write_cut(os, copy.m_width, value, bounded_length(value, std::min<std::size_t>(size, std::size_t(copy.m_precision))));
}

// Holds the caller's stream settings for the length of a formatting call and puts them back when
// the scope ends, also when an exception leaves it. It keeps a reference, so the stream must
// outlive it.
template <typename Stream>
class stream_preserver
{
public:
	using char_type = typename Stream::char_type;

	explicit stream_preserver(Stream &stream)
		: m_stream(stream)
		, m_fill(stream.fill())
		, m_flags(stream.flags())
		, m_precision(stream.precision())
		, m_width(stream.width())
	{
	}

	~stream_preserver()
	{
		// The width needs restoring too, as formatted insertions reset it to 0; a width the caller
		// had set is still pending after the call.
		m_stream.width(m_width);
		m_stream.precision(m_precision);
		m_stream.flags(m_flags);
		m_stream.fill(m_fill);
	}

	stream_preserver(stream_preserver const &) = delete;
	stream_preserver &operator=(stream_preserver const &) = delete;

private:
	Stream &m_stream;
	char_type const m_fill;
	std::ios_base::fmtflags const m_flags;
	std::streamsize const m_precision;
	std::streamsize const m_width;
};

// Saturates instead of overflowing, so hostile texts cannot wrap a number.
inline int bump(int n) noexcept { return (n < INT_MAX) ? (n + 1) : n; }
// Only the upper side is limited. Negative values pass through, which keeps the -1 that stands for
// no precision.
inline int clamp_field(int n) noexcept { return (n > format_max_field) ? format_max_field : n; }

} // anonymous namespace

// Converting NaN or an out-of-range value to int is undefined, so these cases are answered before
// the cast: NaN gives 0 and 3e9 gives INT_MAX. In range the fraction is dropped towards zero, so
// -2.9 gives -2.
int format_float_to_int(long double value) noexcept
{
	if (std::isnan(value))
		return 0;
	if (value >= static_cast<long double>(INT_MAX))
		return INT_MAX;
	if (value <= static_cast<long double>(INT_MIN))
		return INT_MIN;
	return static_cast<int>(value);
}

//**************************************************************************
//  flags record
//**************************************************************************

template <typename Stream>
void format_flags::apply(Stream &stream) const
{
	using ios = std::ios_base;
	ios::fmtflags f = stream.flags();
	// Clears everything a conversion may set, so nothing carries over from the previous one or
	// from the caller. Flags outside this list, such as unitbuf, stay as they were.
	f &= ~(ios::boolalpha | ios::dec | ios::fixed | ios::hex | ios::internal | ios::left | ios::oct |
			ios::right | ios::scientific | ios::showbase | ios::showpoint | ios::showpos | ios::uppercase);
	if (m_alternative_form)
		f |= ios::showbase | ios::showpoint;
	stream.fill(stream.widen(m_pad_zeros ? '0' : ' '));
	// Left adjustment wins over zero padding. Internal adjustment puts the zeros between the sign
	// or base prefix and the digits, so -42 in a width of 6 becomes -00042.
	f |= m_left_justify ? ios::left : m_pad_zeros ? ios::internal : ios::right;
	if (m_sign == SIGN_PLUS)
		f |= ios::showpos;
	// A negative precision means none was given and becomes 6, the usual printf default; an
	// explicit 0 is kept.
	stream.precision((m_precision < 0) ? 6 : m_precision);
	stream.width(m_width);
	if (m_uppercase)
		f |= ios::uppercase;
	switch (m_conversion)
	{
	case CONV_SIGNED_DECIMAL:
	case CONV_UNSIGNED_DECIMAL:
		f |= ios::dec;
		break;
	case CONV_OCTAL:
		f |= ios::oct;
		break;
	case CONV_HEXADECIMAL:
	case CONV_HEX_FLOAT:
		// Fixed and scientific together select hexadecimal floating point in the standard streams,
		// while hex serves integers. Neither bit disturbs the other's kind of argument.
		f |= ios::hex | ios::fixed | ios::scientific;
		break;
	case CONV_SCIENTIFIC:
		f |= ios::dec | ios::scientific;
		break;
	case CONV_FIXED:
		f |= ios::dec | ios::fixed;
		break;
	// Leaving both fixed and scientific clear is how streams choose the general form.
	case CONV_GENERAL:
		f |= ios::dec;
		break;
	default:
		break;
	}
	stream.flags(f);
}

//**************************************************************************
//  parser
//**************************************************************************

template <typename Pack>
bool format_helper<Pack>::parse_format(
		Pack const &args,
		char_type const *&fmt,
		format_flags &flags,
		int &next_position,
		int &argument_position,
		int &width_position,
		int &precision_position)
{
	using CharT = char_type;
	// On entry fmt points at the percent sign. The scan works on p, and fmt moves only on leaving,
	// to the end of the conversion or to the place where it was rejected.
	CharT const *p = fmt + 1;
	auto const at_end = [&args, &p]() { return args.format_at_end(p); };
	auto const is = [&p](char c) { return *p == CharT(c); };
	auto const is_digit = [&p]() { return (*p >= CharT('0')) && (*p <= CharT('9')); };
	auto const read_number = [&]() {
		int n = 0;
		while (!at_end() && is_digit())
		{
			int const d = int(*p - CharT('0'));
			// The test is arranged so that it cannot overflow itself. Once the number reaches
			// INT_MAX it stays there, but all digits are still consumed.
			n = (n > (INT_MAX - d) / 10) ? INT_MAX : (n * 10 + d);
			++p;
		}
		return n;
	};
	// Reports where scanning stopped. stream_format() leaves its run at the percent sign, so the
	// rejected characters are written as plain text and the search resumes at the offending
	// character.
	auto const fail = [&fmt, &p]() { fmt = p; return false; };

	flags.reset();
	argument_position = -1;
	width_position = -1;
	precision_position = -1;
	// A copy, so a rejected conversion does not use up any argument positions.
	int counter = next_position;
	bool width_given = false;

	// a leading number is an argument position or a width
	if (at_end())
		return fail();
	// Leading zeros are ambiguous until what follows is seen: in "%05d" they mean zero padding, in
	// "%01$d" they belong to position 1, and in "%0$d" they are position 0, which matches no
	// argument.
	bool const lead_zero = is('0');
	while (!at_end() && is('0'))
		++p;
	if (!at_end() && is_digit())
	{
		int const n = read_number();
		if (!at_end() && is('$'))
		{
			++p;
			argument_position = n;
		}
		else
		{
			flags.m_width = n;
			if (lead_zero)
				flags.m_pad_zeros = true;
			width_given = true;
		}
	}
	else if (lead_zero)
	{
		if (!at_end() && is('$'))
		{
			++p;
			argument_position = 0;
		}
		else
		{
			flags.m_pad_zeros = true;
		}
	}

	// After a position, flags and width may still follow, as in "%2$-8d". A width already read
	// rules both out.
	if (!width_given)
	{
		// flags
		for (bool more = true; more && !at_end(); )
		{
			switch (*p)
			{
			case CharT(' '):
				// A plus sign beats a space in whichever order they appear.
				if (flags.m_sign != format_flags::SIGN_PLUS)
					flags.m_sign = format_flags::SIGN_SPACE;
				break;
			case CharT('+'):
				flags.m_sign = format_flags::SIGN_PLUS;
				break;
			case CharT('-'):
				// Here and in the case for 0 below, left adjustment cancels zero padding, so
				// "%-05d" and "%0-5d" mean the same.
				flags.m_left_justify = true;
				flags.m_pad_zeros = false;
				break;
			case CharT('0'):
				if (!flags.m_left_justify)
					flags.m_pad_zeros = true;
				break;
			case CharT('#'):
				flags.m_alternative_form = true;
				break;
			case CharT('\''):
				flags.m_group_digits = true;
				break;
			case CharT('I'):
				flags.m_alternative_digits = true;
				break;
			default:
				more = false;
				// Skips the increment below, leaving the first character that is no flag for the
				// width step.
				continue;
			}
			++p;
		}

		// width
		if (!at_end())
		{
			if (is_digit())
			{
				flags.m_width = read_number();
			}
			else if (is('*'))
			{
				++p;
				if (!at_end() && is_digit())
				{
					int const n = read_number();
					// Digits after the asterisk can only be a position, so "%*5d" is rejected at
					// the d.
					if (at_end() || !is('$'))
						return fail();
					++p;
					width_position = n;
					// Implied positions go on after an explicit one: "%*2$d" takes its width from
					// argument 2 and its value from argument 3.
					counter = bump(n);
				}
				else
				{
					// Takes the next implied argument, ahead of the value: a first "%*d" uses
					// argument 1 as width and argument 2 as value.
					width_position = counter;
					counter = bump(counter);
				}
			}
		}
	}

	// precision
	if (!at_end() && is('.'))
	{
		++p;
		if (!at_end() && is_digit())
		{
			flags.m_precision = read_number();
		}
		else if (!at_end() && is('*'))
		{
			++p;
			if (!at_end() && is_digit())
			{
				int const n = read_number();
				if (at_end() || !is('$'))
					return fail();
				++p;
				precision_position = n;
				counter = bump(n);
			}
			else
			{
				precision_position = counter;
				counter = bump(counter);
			}
		}
		else
		{
			// A dot with nothing usable after it means precision 0, so "%.s" writes no text.
			flags.m_precision = 0;
		}
	}

	// length modifier
	if (!at_end())
	{
		switch (*p)
		{
		case CharT('h'):
			++p;
			// One character of lookahead tells the doubled modifier from the single one; the l
			// case works likewise.
			if (!at_end() && is('h'))
			{
				++p;
				flags.m_length = format_flags::LENGTH_CHAR;
			}
			else
			{
				flags.m_length = format_flags::LENGTH_SHORT;
			}
			break;
		case CharT('l'):
			++p;
			if (!at_end() && is('l'))
			{
				++p;
				flags.m_length = format_flags::LENGTH_LONG_LONG;
			}
			else
			{
				flags.m_length = format_flags::LENGTH_LONG;
			}
			break;
		case CharT('L'): ++p; flags.m_length = format_flags::LENGTH_LONG_DOUBLE; break;
		case CharT('j'): ++p; flags.m_length = format_flags::LENGTH_INTMAX; break;
		case CharT('z'): ++p; flags.m_length = format_flags::LENGTH_SIZE; break;
		case CharT('t'): ++p; flags.m_length = format_flags::LENGTH_PTRDIFF; break;
		case CharT('w'): ++p; flags.m_length = format_flags::LENGTH_WIDE; break;
		case CharT('I'):
			++p;
			flags.m_length = format_flags::LENGTH_SIZE;
			if (!at_end() && !args.format_at_end(p + 1))
			{
				if (is('6') && (p[1] == CharT('4')))
				{
					p += 2;
					flags.m_length = format_flags::LENGTH_INT64;
				}
				else if (is('3') && (p[1] == CharT('2')))
				{
					p += 2;
					flags.m_length = format_flags::LENGTH_INT32;
				}
			}
			break;
		default:
			break;
		}
	}

	// conversion
	if (at_end())
		return fail();
	switch (*p)
	{
	case CharT('d'):
	case CharT('i'):
		flags.m_conversion = format_flags::CONV_SIGNED_DECIMAL;
		// For integers an explicit precision switches zero padding off, as in C. A precision taken
		// from an argument is not known yet, so stream_format() repeats this rule.
		if (flags.m_precision >= 0)
			flags.m_pad_zeros = false;
		break;
	case CharT('X'):
		flags.m_uppercase = true;
		[[fallthrough]];
	case CharT('x'):
	case CharT('u'):
	case CharT('o'):
		// Looks at the same character again, since four letters share this code; x and X differ
		// only in the uppercase flag set above.
		flags.m_conversion =
				is('u') ? format_flags::CONV_UNSIGNED_DECIMAL :
				is('o') ? format_flags::CONV_OCTAL :
				format_flags::CONV_HEXADECIMAL;
		// Unsigned conversions have no sign to show, so a plus or space flag is dropped.
		flags.m_sign = format_flags::SIGN_NONE;
		if (flags.m_precision >= 0)
			flags.m_pad_zeros = false;
		break;
	case CharT('E'): flags.m_uppercase = true; [[fallthrough]];
	case CharT('e'): flags.m_conversion = format_flags::CONV_SCIENTIFIC; break;
	case CharT('F'): flags.m_uppercase = true; [[fallthrough]];
	case CharT('f'): flags.m_conversion = format_flags::CONV_FIXED; break;
	case CharT('G'): flags.m_uppercase = true; [[fallthrough]];
	case CharT('g'): flags.m_conversion = format_flags::CONV_GENERAL; break;
	case CharT('A'): flags.m_uppercase = true; [[fallthrough]];
	case CharT('a'): flags.m_conversion = format_flags::CONV_HEX_FLOAT; break;
	case CharT('C'):
	case CharT('c'):
		flags.m_conversion = format_flags::CONV_CHARACTER;
		// The capital letter is shorthand for the l modifier, but a modifier that was written out
		// is kept.
		if (is('C') && (flags.m_length == format_flags::LENGTH_NONE))
			flags.m_length = format_flags::LENGTH_LONG;
		break;
	case CharT('S'):
	case CharT('s'):
		flags.m_conversion = format_flags::CONV_STRING;
		if (is('S') && (flags.m_length == format_flags::LENGTH_NONE))
			flags.m_length = format_flags::LENGTH_LONG;
		break;
	case CharT('p'): flags.m_conversion = format_flags::CONV_POINTER; break;
	case CharT('n'): flags.m_conversion = format_flags::CONV_WRITTEN_COUNT; break;
	case CharT('m'): flags.m_conversion = format_flags::CONV_ERROR_TEXT; break;
	case CharT('%'): flags.m_conversion = format_flags::CONV_PERCENT; break;
	default:
		return fail();
	}
	++p;

	// Limited only after parsing, when literal numbers may be as large as INT_MAX.
	flags.m_width = clamp_field(flags.m_width);
	flags.m_precision = clamp_field(flags.m_precision);
	// The width and precision have taken their positions from the counter by now, so the value
	// comes after them.
	if (argument_position < 0)
		argument_position = counter;
	// These two conversions use no argument, so in "%m %d" the number is still argument 1.
	if ((flags.m_conversion == format_flags::CONV_ERROR_TEXT) || (flags.m_conversion == format_flags::CONV_PERCENT))
		next_position = argument_position;
	else
		next_position = bump(argument_position);
	fmt = p;
	return true;
}

//**************************************************************************
//  loop
//**************************************************************************

template <typename Stream, typename Base>
typename Stream::off_type stream_format(Stream &str, format_argument_pack<Base> const &args)
{
	using char_type = typename Stream::char_type;
	using off_type = typename Stream::off_type;
	using helper = format_helper<format_argument_pack<Base> >;

	int const error = errno; // "%m" reports the error the caller saw
	// The arguments were packed for the base stream type, so their writers need this reference
	// rather than the concrete stream.
	Base &base = str;
	auto const position = [&str]() -> off_type {
		// A failed stream, one without a buffer or one that cannot seek gives -1. Formatting still
		// goes on; only the counts derived from positions become -1.
		if (str.fail() || !str.rdbuf())
			return off_type(-1);
		return off_type(str.rdbuf()->pubseekoff(0, std::ios_base::cur, std::ios_base::out));
	};

	off_type const start = position();
	stream_preserver<Stream> const preserver(str);

	// Positions count from 1, which lets 0 and negative numbers stand for no valid argument.
	int next_position = 1;
	char_type const *run = args.format_begin();
	char_type const *cursor = run;
	if (run)
	{
		while (!args.format_at_end(run))
		{
			while (!args.format_at_end(cursor) && (*cursor != char_type('%')))
				++cursor;
			// Plain text goes out unformatted, so the width and fill left by an earlier conversion
			// do not touch it.
			if (cursor != run)
				str.write(run, std::streamsize(cursor - run));
			if (args.format_at_end(cursor))
				break;

			// a rejected or unsatisfied conversion is written by the next run
			run = cursor;
			format_flags flags;
			int argument_position, width_position, precision_position;
			if (!helper::parse_format(args, cursor, flags, next_position, argument_position, width_position, precision_position))
				continue;

			unsigned const count = args.argument_count();
			// A width position outside the arguments, or one whose argument gives no integer, is
			// ignored and the conversion goes on without that width.
			if ((width_position >= 1) && (unsigned(width_position) <= count))
			{
				int value;
				if (args[width_position - 1].make_integer(value))
				{
					if (value < 0)
					{
						// A negative width means left adjustment with its absolute value, so -8
						// acts like the flags "-8".
						flags.m_left_justify = true;
						flags.m_pad_zeros = false;
						// The limit is tested before negating, because -INT_MIN does not fit in an
						// int.
						flags.m_width = (value < -format_max_field) ? format_max_field : -value;
					}
					else
					{
						flags.m_width = clamp_field(value);
					}
				}
			}
			if ((precision_position >= 1) && (unsigned(precision_position) <= count))
			{
				int value;
				if (args[precision_position - 1].make_integer(value))
				{
					// A negative precision stays negative and so counts as not given, which is
					// also why it leaves zero padding alone.
					flags.m_precision = clamp_field(value);
					if ((value >= 0) && format_flags::is_integer(flags.m_conversion))
						flags.m_pad_zeros = false;
				}
			}

			// Must follow the two steps above, as width, precision and padding may have come from
			// arguments.
			flags.apply(str);
			if (flags.m_conversion == format_flags::CONV_PERCENT)
			{
				// A formatted insertion, so a width applies to the percent sign too: "%5%" writes
				// four spaces before it.
				str << char_type('%');
			}
			else if (flags.m_conversion == format_flags::CONV_ERROR_TEXT)
			{
				char buffer[256];
				// This form of strerror_r returns the text, which need not lie in buffer, so only
				// the returned pointer is used.
				char const *const text = strerror_r(error, buffer, sizeof(buffer));
				if constexpr (std::is_same_v<char_type, char>)
				{
					str << text;
				}
				else
				{
					char_type wide[256];
					std::size_t n = 0;
					// Stops one element early to leave room for the terminator, cutting longer
					// messages.
					for ( ; text[n] && (n < (sizeof(wide) / sizeof(wide[0])) - 1); ++n)
						wide[n] = str.widen(text[n]);
					wide[n] = char_type(0);
					str << wide;
				}
			}
			else if ((argument_position >= 1) && (unsigned(argument_position) <= count))
			{
				if (flags.m_conversion == format_flags::CONV_WRITTEN_COUNT)
				{
					// Counts what this call has put out so far, not what the stream held before.
					// If either position is unknown, -1 is stored instead.
					off_type const current = position();
					args[argument_position - 1].store_integer(((start < 0) || (current < 0)) ? std::streamoff(-1) : std::streamoff(current - start));
				}
				else
				{
					args[argument_position - 1].output(base, flags);
				}
			}
			else
			{
				continue; // no such argument: the text goes out unchanged
			}
			// Reached only when the conversion was carried out. Moving run past it keeps its own
			// text from being written as well.
			run = cursor;
		}
	}

	off_type const end = position();
	// The number of characters written by this call, or -1 when the stream cannot tell its
	// position. A null format writes nothing and gives 0 on a stream that can.
	return ((start < 0) || (end < 0)) ? off_type(-1) : (end - start);
}

//**************************************************************************
//  writers
//**************************************************************************

template <typename Stream, typename T>
void format_output<Stream, T>::apply(Stream &str, format_flags const &flags, T const &value)
{
	using char_type = typename Stream::char_type;
	ostream_t<char_type> &os = str;
	if constexpr (std::is_same_v<T, bool>)
		write_bool<char_type>(os, flags, value);
	else if constexpr (std::is_floating_point_v<T>)
		os << value;
	else if constexpr (is_format_integer_v<T>)
		write_integer<char_type, T>(os, flags, value);
	else if constexpr (std::is_same_v<T, void const *>)
		os << value;
	else if constexpr (is_char_pointer_v<T, char_type>)
		write_char_pointer<char_type>(os, flags, value);
	else if constexpr (is_format_string<T>::value)
		write_string<char_type>(os, flags, value.data(), value.size());
	else
		static_assert(std::is_void_v<T>, "no compiled writer for this type");
}

// Character arrays have their own entry because the size must travel with the pointer; the writer
// uses it to stay inside an array without a terminator.
template <typename Stream>
void format_char_array<Stream>::apply(Stream &str, format_flags const &flags, char_type const *value, std::size_t size)
{
	write_char_array<char_type>(str, flags, value, size);
}

} // namespace util::detail

namespace util {

std::string string_format(detail::format_argument_pack<std::ostream> const &args)
{
	std::ostringstream str;
	detail::stream_format<std::ostringstream, std::ostream>(str, args);
	// Calling str() on an expiring stream lets a C++20 library hand over its buffer instead of
	// copying it.
	return std::move(str).str();
}

std::string string_format(std::locale const &locale, detail::format_argument_pack<std::ostream> const &args)
{
	std::ostringstream str;
	// Set before formatting, since the locale decides the decimal point, digit grouping and the
	// words for true and false.
	str.imbue(locale);
	detail::stream_format<std::ostringstream, std::ostream>(str, args);
	return std::move(str).str();
}

std::wstring string_format(detail::format_argument_pack<std::wostream> const &args)
{
	std::wostringstream str;
	detail::stream_format<std::wostringstream, std::wostream>(str, args);
	return std::move(str).str();
}

// Replaces control bytes with a visible four-character form: a newline, byte 0x0a, comes out as
// \x0a. All other bytes are copied unchanged, including those from 0x80 up, so UTF-8 text keeps
// its form.
std::string control_escaped(std::string_view text)
{
	static constexpr char DIGITS[] = "0123456789abcdef";
	std::string out;
	out.reserve(text.size());
	for (const char c : text)
	{
		// Where char is signed, bytes from 0x80 up are negative and would pass for control
		// characters; the cast also keeps the two table indices within 0 to 15.
		const auto byte = std::uint8_t(c);
		if (byte >= 0x20 && byte != 0x7f)
			out += c;
		else
			out.append({ '\\', 'x', DIGITS[byte >> 4], DIGITS[byte & 15] });
	}
	return out;
}

} // namespace util

//**************************************************************************
//  explicit instantiations
//**************************************************************************

#define KIRO_FORMAT_DEFINE_TYPE(Stream, T) \
	template class util::detail::format_output<Stream, T>; \
	template void util::detail::format_argument<Stream>::static_output<T>(Stream &, util::detail::format_flags const &, void const *); \
	template bool util::detail::format_argument<Stream>::static_make_integer<T>(void const *, int &); \
	template void util::detail::format_argument<Stream>::static_store_integer<T>(void const *, std::streamoff);
// Emits for one narrow stream type everything callers expect to link against: the writers of the
// common argument types, the array writer, the parser and the flag setter. A type missing from the
// common list gets no code here.
#define KIRO_FORMAT_DEFINE_STREAM_N(Stream) \
	KIRO_FORMAT_COMMON_TYPES(KIRO_FORMAT_DEFINE_TYPE, Stream, char) \
	template class util::detail::format_char_array<Stream>; \
	template class util::detail::format_helper<util::detail::format_argument_pack<Stream> >; \
	template void util::detail::format_flags::apply<Stream>(Stream &) const;
// Differs from the narrow form only in naming wchar_t as the character type for the list of common
// types.
#define KIRO_FORMAT_DEFINE_STREAM_W(Stream) \
	KIRO_FORMAT_COMMON_TYPES(KIRO_FORMAT_DEFINE_TYPE, Stream, wchar_t) \
	template class util::detail::format_char_array<Stream>; \
	template class util::detail::format_helper<util::detail::format_argument_pack<Stream> >; \
	template void util::detail::format_flags::apply<Stream>(Stream &) const;
// The loop is instantiated per pair, because it works on the concrete stream while the arguments
// are bound to its base.
#define KIRO_FORMAT_DEFINE_LOOP(Stream, Base) \
	template Stream::off_type util::detail::stream_format<Stream, Base>(Stream &, util::detail::format_argument_pack<Base> const &);

// These expansions come last, as an explicit instantiation needs the template definitions above
// it.
KIRO_FORMAT_STREAMS(KIRO_FORMAT_DEFINE_STREAM_N, char)
KIRO_FORMAT_STREAMS(KIRO_FORMAT_DEFINE_STREAM_W, wchar_t)
KIRO_FORMAT_LOOPS(KIRO_FORMAT_DEFINE_LOOP, char)
KIRO_FORMAT_LOOPS(KIRO_FORMAT_DEFINE_LOOP, wchar_t)
