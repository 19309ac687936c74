// printf-compatible formatting into standard streams, vector streams and
// strings.
//
// The format text and the arguments are captured by address into a small
// type-erased pack on the caller's stack; the loop that walks the format text
// exists once per pair of stream types and is compiled in strformat.cpp, as
// are the writers of all common argument types.  Callers only instantiate the
// thin entry points below.
//
// Rules worth knowing:
// - a malformed conversion, or one naming an argument that was not
//   passed, is written out unchanged;
// - the argument's own type decides how its memory is read: a string under
//   "%d" is written as text, a number under "%s" as a number;
// - widths and precisions are capped at 65535;
// - a null character pointer writes nothing except under "%p".
#ifndef KIRO_UTIL_TEXT_STRFORMAT_H
#define KIRO_UTIL_TEXT_STRFORMAT_H

#include <cstdint>
#include <iosfwd>
#include <locale>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "util/text/vecstream.h"

namespace util {

namespace detail {

// Longest width or precision honoured, from the text or from an argument.
constexpr int format_max_field = 65535;

//**************************************************************************
//  one parsed conversion
//**************************************************************************

class format_flags
{
public:
	enum sign_prefix : int32_t
	{
		SIGN_NONE = 0,
		SIGN_SPACE = 1,
		SIGN_PLUS = 2
	};

	enum length_modifier : int32_t
	{
		LENGTH_NONE = 0,
		LENGTH_CHAR = 1,        // hh
		LENGTH_SHORT = 2,       // h
		LENGTH_LONG = 3,        // l, and implied by C and S
		LENGTH_LONG_LONG = 4,   // ll
		LENGTH_LONG_DOUBLE = 5, // L
		LENGTH_INTMAX = 6,      // j
		LENGTH_SIZE = 7,        // z, or I on its own
		LENGTH_PTRDIFF = 8,     // t
		LENGTH_INT32 = 9,       // I32
		LENGTH_INT64 = 10,      // I64
		LENGTH_WIDE = 11        // w
	};

	enum conversion_kind : int32_t
	{
		CONV_NONE = 0,
		CONV_SIGNED_DECIMAL = 1,
		CONV_UNSIGNED_DECIMAL = 2,
		CONV_OCTAL = 3,
		CONV_HEXADECIMAL = 4,
		CONV_SCIENTIFIC = 5,
		CONV_FIXED = 6,
		CONV_GENERAL = 7,
		CONV_HEX_FLOAT = 8,
		CONV_CHARACTER = 9,
		CONV_STRING = 10,
		CONV_POINTER = 11,
		CONV_WRITTEN_COUNT = 12,
		CONV_ERROR_TEXT = 13,
		CONV_PERCENT = 14
	};

	static constexpr bool is_integer(conversion_kind c) noexcept { return (c >= CONV_SIGNED_DECIMAL) && (c <= CONV_HEXADECIMAL); }
	static constexpr bool is_unsigned(conversion_kind c) noexcept { return (c >= CONV_UNSIGNED_DECIMAL) && (c <= CONV_HEXADECIMAL); }

	// Sets the stream's flags, fill, width and precision from the record;
	// writes nothing.
	template <typename Stream> void apply(Stream &stream) const;

	void reset() noexcept { *this = format_flags(); }

	bool m_alternative_form = false;
	bool m_pad_zeros = false;
	bool m_left_justify = false;
	sign_prefix m_sign = SIGN_NONE;
	bool m_group_digits = false;
	bool m_alternative_digits = false;
	int m_width = 0;
	int m_precision = -1;
	length_modifier m_length = LENGTH_NONE;
	bool m_uppercase = false;
	conversion_kind m_conversion = CONV_NONE;
};

//**************************************************************************
//  typed writers
//**************************************************************************

// The writer of one argument type.  Defined in strformat.cpp for the common
// types (see the list at the end of this header); other types are handled by
// format_argument below without it.
template <typename Stream, typename T>
class format_output
{
public:
	static void apply(Stream &str, format_flags const &flags, T const &value);
};

// A character array whose size is known: never read beyond its end.
template <typename Stream>
class format_char_array
{
public:
	using char_type = typename Stream::char_type;
	static void apply(Stream &str, format_flags const &flags, char_type const *value, std::size_t size);
};

template <typename T> struct is_format_string : std::false_type { };
template <typename CharT, typename Traits, typename Allocator>
struct is_format_string<std::basic_string<CharT, Traits, Allocator> > : std::true_type { };
template <typename CharT, typename Traits>
struct is_format_string<std::basic_string_view<CharT, Traits> > : std::true_type { };

template <typename T, typename CharT>
constexpr bool is_char_pointer_v =
		std::is_pointer_v<T> && std::is_same_v<std::remove_cv_t<std::remove_pointer_t<T> >, CharT>;

template <typename T, typename CharT>
constexpr bool is_sized_char_array_v =
		std::is_array_v<T> && (std::extent_v<T> > 0) && std::is_same_v<std::remove_cv_t<std::remove_extent_t<T> >, CharT>;

template <typename T, typename CharT>
constexpr bool is_open_char_array_v =
		std::is_array_v<T> && (std::extent_v<T> == 0) && std::is_same_v<std::remove_cv_t<std::remove_extent_t<T> >, CharT>;

template <typename T>
constexpr bool is_format_integer_v =
		std::is_integral_v<T> && !std::is_same_v<T, bool>;

//**************************************************************************
//  one type-erased argument
//**************************************************************************

template <typename Stream>
class format_argument
{
public:
	using char_type = typename Stream::char_type;
	using output_function = void (*)(Stream &, format_flags const &, void const *);
	using make_integer_function = bool (*)(void const *, int &);
	using store_integer_function = void (*)(void const *, std::streamoff);

	format_argument() noexcept = default;

	template <typename T>
	explicit format_argument(T const &value) noexcept
		: m_value(reinterpret_cast<void const *>(&value))
		, m_output(&format_argument::static_output<std::remove_cv_t<T> >)
		, m_make_integer(&format_argument::static_make_integer<std::remove_cv_t<T> >)
		, m_store_integer(&format_argument::static_store_integer<std::remove_cv_t<T> >)
	{
	}

	void output(Stream &str, format_flags const &flags) const { m_output(str, flags, m_value); }
	bool make_integer(int &result) const { return m_make_integer(m_value, result); }
	void store_integer(std::streamoff count) const { m_store_integer(m_value, count); }

	template <typename T> static void static_output(Stream &str, format_flags const &flags, void const *value);
	template <typename T> static bool static_make_integer(void const *value, int &result);
	template <typename T> static void static_store_integer(void const *value, std::streamoff count);

private:
	void const *m_value = nullptr;
	output_function m_output = nullptr;
	make_integer_function m_make_integer = nullptr;
	store_integer_function m_store_integer = nullptr;
};

// Floating-point value as an int for "*": truncated, clamped, NaN is 0.
int format_float_to_int(long double value) noexcept;

template <typename Stream>
template <typename T>
void format_argument<Stream>::static_output(Stream &str, format_flags const &flags, void const *value)
{
	if constexpr (is_char_pointer_v<T, char_type>)
	{
		format_output<Stream, T>::apply(str, flags, *reinterpret_cast<T const *>(value));
	}
	else if constexpr (is_sized_char_array_v<T, char_type>)
	{
		format_char_array<Stream>::apply(str, flags, reinterpret_cast<char_type const *>(value), std::extent_v<T>);
	}
	else if constexpr (is_open_char_array_v<T, char_type>)
	{
		format_output<Stream, char_type const *>::apply(str, format_flags(), reinterpret_cast<char_type const *>(value));
	}
	else if constexpr (std::is_enum_v<T>)
	{
		str << static_cast<int>(*reinterpret_cast<T const *>(value));
	}
	else if constexpr (!std::is_same_v<char_type, char> && is_char_pointer_v<T, char>)
	{
		// narrow text in a wide stream: widened by the stream, null guarded
		auto const p = *reinterpret_cast<T const *>(value);
		if (p)
			str << p;
		else
			str.width(0);
	}
	else if constexpr (std::is_pointer_v<T> || std::is_same_v<T, std::nullptr_t>)
	{
		void const *const p = *reinterpret_cast<T const *>(value);
		format_output<Stream, void const *>::apply(str, flags, p);
	}
	else if constexpr (std::is_same_v<T, char16_t>)
	{
		char32_t const c = *reinterpret_cast<T const *>(value);
		format_output<Stream, char32_t>::apply(str, flags, c);
	}
	else if constexpr (std::is_same_v<T, char8_t>)
	{
		unsigned char const c = *reinterpret_cast<T const *>(value);
		format_output<Stream, unsigned char>::apply(str, flags, c);
	}
	else if constexpr (std::is_arithmetic_v<T> || is_format_string<T>::value)
	{
		format_output<Stream, T>::apply(str, flags, *reinterpret_cast<T const *>(value));
	}
	else
	{
		// anything else the stream itself knows how to insert
		str << *reinterpret_cast<T const *>(value);
	}
}

template <typename Stream>
template <typename T>
bool format_argument<Stream>::static_make_integer(void const *value, int &result)
{
	if constexpr (std::is_integral_v<T> || std::is_enum_v<T>)
	{
		result = static_cast<int>(*reinterpret_cast<T const *>(value));
		return true;
	}
	else if constexpr (std::is_floating_point_v<T>)
	{
		result = format_float_to_int(*reinterpret_cast<T const *>(value));
		return true;
	}
	else
	{
		(void)value;
		(void)result;
		return false;
	}
}

template <typename Stream>
template <typename T>
void format_argument<Stream>::static_store_integer(void const *value, std::streamoff count)
{
	if constexpr (std::is_same_v<T, char *> || std::is_same_v<T, wchar_t *>)
	{
		auto const p = *reinterpret_cast<T const *>(value);
		if (p)
			*p = static_cast<std::remove_pointer_t<T> >(count);
	}
	else
	{
		(void)value;
		(void)count;
	}
}

//**************************************************************************
//  argument pack
//**************************************************************************

template <typename Stream>
class format_argument_pack
{
public:
	using stream_type = Stream;
	using char_type = typename Stream::char_type;
	using argument = format_argument<Stream>;

	format_argument_pack(format_argument_pack const &) = delete;
	format_argument_pack &operator=(format_argument_pack const &) = delete;

	char_type const *format_begin() const noexcept { return m_begin; }
	bool format_at_end(char_type const *p) const noexcept
	{
		return (m_end && (m_end == p)) || (m_stop_at_nul && (*p == char_type(0)));
	}
	unsigned argument_count() const noexcept { return m_argument_count; }
	argument const &operator[](unsigned i) const noexcept { return m_arguments[i]; }

protected:
	format_argument_pack() noexcept = default;

	char_type const *m_begin = nullptr;
	char_type const *m_end = nullptr;
	bool m_stop_at_nul = true;
	argument const *m_arguments = nullptr;
	uint32_t m_argument_count = 0;
};

// Deduces the character type and extent of a format text.
template <typename T> struct format_text_traits { static constexpr bool value = false; };
template <typename CharT, std::size_t N>
struct format_text_traits<CharT[N]>
{
	static constexpr bool value = true;
	using char_type = std::remove_cv_t<CharT>;
	static char_type const *begin(CharT const (&s)[N]) noexcept { return s; }
	static char_type const *end(CharT const (&s)[N]) noexcept { return s + N; }
};
template <typename CharT>
struct format_text_traits<CharT *>
{
	static constexpr bool value = std::is_same_v<std::remove_cv_t<CharT>, char> || std::is_same_v<std::remove_cv_t<CharT>, wchar_t>;
	using char_type = std::remove_cv_t<CharT>;
	static char_type const *begin(CharT const *s) noexcept { return s; }
	static char_type const *end(CharT const *) noexcept { return nullptr; }
};
template <typename CharT, typename Traits, typename Allocator>
struct format_text_traits<std::basic_string<CharT, Traits, Allocator> >
{
	static constexpr bool value = true;
	using char_type = CharT;
	static char_type const *begin(std::basic_string<CharT, Traits, Allocator> const &s) noexcept { return s.empty() ? nullptr : s.data(); }
	static char_type const *end(std::basic_string<CharT, Traits, Allocator> const &s) noexcept { return s.empty() ? nullptr : s.data() + s.size(); }
};
template <typename CharT, typename Traits>
struct format_text_traits<std::basic_string_view<CharT, Traits> >
{
	static constexpr bool value = true;
	using char_type = CharT;
	static char_type const *begin(std::basic_string_view<CharT, Traits> const &s) noexcept { return s.empty() ? nullptr : s.data(); }
	static char_type const *end(std::basic_string_view<CharT, Traits> const &s) noexcept { return s.empty() ? nullptr : s.data() + s.size(); }
};

template <typename T>
concept format_text = format_text_traits<std::remove_cvref_t<T> >::value;

template <typename T>
using format_char_t = typename format_text_traits<std::remove_cvref_t<T> >::char_type;

template <typename Stream, std::size_t Count>
class format_argument_store : public format_argument_pack<Stream>
{
public:
	template <typename Format, typename... Params>
	format_argument_store(Format const &fmt, Params const &... args) noexcept
		: m_values{ format_argument<Stream>(args)... }
	{
		using traits = format_text_traits<std::remove_cvref_t<Format> >;
		static_assert(std::is_same_v<typename traits::char_type, typename Stream::char_type>, "format text and stream differ in character type");
		this->m_begin = traits::begin(fmt);
		this->m_end = traits::end(fmt);
		this->m_stop_at_nul = true;
		this->m_arguments = Count ? m_values : nullptr;
		this->m_argument_count = uint32_t(Count);
	}

private:
	format_argument<Stream> m_values[Count ? Count : 1];
};

template <typename Stream, typename Format, typename... Params>
inline format_argument_store<Stream, sizeof...(Params)> make_format_argument_pack(Format const &fmt, Params const &... args)
{
	return format_argument_store<Stream, sizeof...(Params)>(fmt, args...);
}

//**************************************************************************
//  parser and loop (strformat.cpp)
//**************************************************************************

template <typename Pack>
class format_helper
{
public:
	using char_type = typename Pack::char_type;

	// On entry fmt points at the "%"; it is left on the first character not
	// accepted.  Returns false for a malformed conversion, leaving
	// next_position unchanged.
	static bool parse_format(
			Pack const &args,
			char_type const *&fmt,
			format_flags &flags,
			int &next_position,
			int &argument_position,
			int &width_position,
			int &precision_position);
};

// Formats the pack into the stream (the pack's stream type is the target or
// one of its standard bases).  Returns the number of positions the stream
// advanced, or -1 when it cannot report its position.
template <typename Stream, typename Base>
typename Stream::off_type stream_format(Stream &str, format_argument_pack<Base> const &args);

// The stream type a pack and a loop are compiled for: the target itself when
// the library knows it, otherwise its basic_ostream.
template <typename Stream> struct format_stream
{
	using type = std::basic_ostream<typename Stream::char_type, typename Stream::traits_type>;
};
#define KIRO_FORMAT_KNOWN_STREAM(tmpl) \
	template <typename CharT> struct format_stream<tmpl<CharT, std::char_traits<CharT> > > { using type = tmpl<CharT, std::char_traits<CharT> >; };
KIRO_FORMAT_KNOWN_STREAM(std::basic_ostream)
KIRO_FORMAT_KNOWN_STREAM(std::basic_iostream)
#undef KIRO_FORMAT_KNOWN_STREAM
template <typename CharT> struct format_stream<std::basic_ostringstream<CharT, std::char_traits<CharT>, std::allocator<CharT> > >
{ using type = std::basic_ostringstream<CharT, std::char_traits<CharT>, std::allocator<CharT> >; };
template <typename CharT> struct format_stream<std::basic_stringstream<CharT, std::char_traits<CharT>, std::allocator<CharT> > >
{ using type = std::basic_stringstream<CharT, std::char_traits<CharT>, std::allocator<CharT> >; };
template <typename CharT> struct format_stream<util::basic_ovectorstream<CharT, std::char_traits<CharT>, std::allocator<CharT> > >
{ using type = util::basic_ovectorstream<CharT, std::char_traits<CharT>, std::allocator<CharT> >; };
template <typename CharT> struct format_stream<util::basic_vectorstream<CharT, std::char_traits<CharT>, std::allocator<CharT> > >
{ using type = util::basic_vectorstream<CharT, std::char_traits<CharT>, std::allocator<CharT> >; };

template <typename CharT>
using format_ovectorstream = util::basic_ovectorstream<CharT, std::char_traits<CharT>, std::allocator<CharT> >;
template <typename CharT>
using format_vectorstream = util::basic_vectorstream<CharT, std::char_traits<CharT>, std::allocator<CharT> >;

template <typename Stream>
using format_stream_t = typename format_stream<Stream>::type;

} // namespace detail

template <typename Stream>
using format_argument_pack = detail::format_argument_pack<Stream>;

// A pack over the arguments in place, for interfaces that pass an argument
// list on (fatal errors, message channels); the arguments must outlive it.
template <typename Stream = std::ostream, typename Format, typename... Params>
	requires detail::format_text<Format>
inline auto make_format_argument_pack(Format const &fmt, Params const &... args)
{
	return detail::make_format_argument_pack<Stream>(fmt, args...);
}

//**************************************************************************
//  public entry points
//**************************************************************************

template <typename Stream, typename Format, typename... Params>
	requires detail::format_text<Format>
inline auto stream_format(Stream &str, Format const &fmt, Params const &... args)
{
	using target = detail::format_stream_t<Stream>;
	auto const pack = detail::make_format_argument_pack<target>(fmt, args...);
	return detail::stream_format<target, target>(str, pack);
}

template <typename Stream, typename Base>
inline auto stream_format(Stream &str, detail::format_argument_pack<Base> const &args)
{
	using target = detail::format_stream_t<Stream>;
	return detail::stream_format<target, Base>(str, args);
}

template <typename Format, typename... Params>
	requires detail::format_text<Format>
inline auto string_format(Format const &fmt, Params const &... args)
{
	using char_type = detail::format_char_t<Format>;
	using ostream = std::basic_ostringstream<char_type>;
	ostream str;
	auto const pack = detail::make_format_argument_pack<ostream>(fmt, args...);
	detail::stream_format<ostream, ostream>(str, pack);
	return std::move(str).str();
}

template <typename Format, typename... Params>
	requires detail::format_text<Format>
inline auto string_format(std::locale const &locale, Format const &fmt, Params const &... args)
{
	using char_type = detail::format_char_t<Format>;
	using ostream = std::basic_ostringstream<char_type>;
	ostream str;
	str.imbue(locale);
	auto const pack = detail::make_format_argument_pack<ostream>(fmt, args...);
	detail::stream_format<ostream, ostream>(str, pack);
	return std::move(str).str();
}

std::string string_format(detail::format_argument_pack<std::ostream> const &args);
std::string string_format(std::locale const &locale, detail::format_argument_pack<std::ostream> const &args);
std::wstring string_format(detail::format_argument_pack<std::wostream> const &args);

// A text from outside (a path a file recorded) as a log line may hold it:
// each control byte as "\xHH", so that none ends the line or reaches a
// terminal.
std::string control_escaped(std::string_view text);

} // namespace util

//**************************************************************************
//  what strformat.cpp compiles once
//**************************************************************************

#define KIRO_FORMAT_STREAMS(X, CharT) \
	X(std::basic_ostream<CharT>) \
	X(std::basic_iostream<CharT>) \
	X(std::basic_ostringstream<CharT>) \
	X(std::basic_stringstream<CharT>) \
	X(util::detail::format_ovectorstream<CharT>) \
	X(util::detail::format_vectorstream<CharT>)

// loop instances: target stream, pack stream
#define KIRO_FORMAT_LOOPS(X, CharT) \
	X(std::basic_ostream<CharT>, std::basic_ostream<CharT>) \
	X(std::basic_iostream<CharT>, std::basic_ostream<CharT>) \
	X(std::basic_iostream<CharT>, std::basic_iostream<CharT>) \
	X(std::basic_ostringstream<CharT>, std::basic_ostream<CharT>) \
	X(std::basic_ostringstream<CharT>, std::basic_ostringstream<CharT>) \
	X(std::basic_stringstream<CharT>, std::basic_ostream<CharT>) \
	X(std::basic_stringstream<CharT>, std::basic_iostream<CharT>) \
	X(std::basic_stringstream<CharT>, std::basic_stringstream<CharT>) \
	X(util::detail::format_ovectorstream<CharT>, std::basic_ostream<CharT>) \
	X(util::detail::format_ovectorstream<CharT>, util::detail::format_ovectorstream<CharT>) \
	X(util::detail::format_vectorstream<CharT>, std::basic_ostream<CharT>) \
	X(util::detail::format_vectorstream<CharT>, std::basic_iostream<CharT>) \
	X(util::detail::format_vectorstream<CharT>, util::detail::format_vectorstream<CharT>)

// argument types with compiled writers, integer readers and count stores
#define KIRO_FORMAT_COMMON_TYPES(X, Stream, CharT) \
	X(Stream, char) X(Stream, signed char) X(Stream, unsigned char) X(Stream, wchar_t) X(Stream, char32_t) \
	X(Stream, short) X(Stream, unsigned short) X(Stream, int) X(Stream, unsigned int) \
	X(Stream, long) X(Stream, unsigned long) X(Stream, long long) X(Stream, unsigned long long) \
	X(Stream, bool) X(Stream, float) X(Stream, double) X(Stream, long double) X(Stream, void const *) \
	X(Stream, CharT *) X(Stream, CharT const *) \
	X(Stream, std::basic_string<CharT>) X(Stream, std::basic_string_view<CharT>)

#ifndef KIRO_STRFORMAT_DEFINE
#define KIRO_FORMAT_EXTERN_TYPE(Stream, T) \
	extern template class util::detail::format_output<Stream, T>; \
	extern template void util::detail::format_argument<Stream>::static_output<T>(Stream &, util::detail::format_flags const &, void const *); \
	extern template bool util::detail::format_argument<Stream>::static_make_integer<T>(void const *, int &); \
	extern template void util::detail::format_argument<Stream>::static_store_integer<T>(void const *, std::streamoff);
#define KIRO_FORMAT_EXTERN_STREAM_N(Stream) \
	KIRO_FORMAT_COMMON_TYPES(KIRO_FORMAT_EXTERN_TYPE, Stream, char) \
	extern template class util::detail::format_char_array<Stream>; \
	extern template class util::detail::format_helper<util::detail::format_argument_pack<Stream> >; \
	extern template void util::detail::format_flags::apply<Stream>(Stream &) const;
#define KIRO_FORMAT_EXTERN_STREAM_W(Stream) \
	KIRO_FORMAT_COMMON_TYPES(KIRO_FORMAT_EXTERN_TYPE, Stream, wchar_t) \
	extern template class util::detail::format_char_array<Stream>; \
	extern template class util::detail::format_helper<util::detail::format_argument_pack<Stream> >; \
	extern template void util::detail::format_flags::apply<Stream>(Stream &) const;
#define KIRO_FORMAT_EXTERN_LOOP(Stream, Base) \
	extern template Stream::off_type util::detail::stream_format<Stream, Base>(Stream &, util::detail::format_argument_pack<Base> const &);

KIRO_FORMAT_STREAMS(KIRO_FORMAT_EXTERN_STREAM_N, char)
KIRO_FORMAT_STREAMS(KIRO_FORMAT_EXTERN_STREAM_W, wchar_t)
KIRO_FORMAT_LOOPS(KIRO_FORMAT_EXTERN_LOOP, char)
KIRO_FORMAT_LOOPS(KIRO_FORMAT_EXTERN_LOOP, wchar_t)

#undef KIRO_FORMAT_EXTERN_TYPE
#undef KIRO_FORMAT_EXTERN_STREAM_N
#undef KIRO_FORMAT_EXTERN_STREAM_W
#undef KIRO_FORMAT_EXTERN_LOOP
#endif

#endif // KIRO_UTIL_TEXT_STRFORMAT_H
