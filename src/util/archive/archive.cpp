/*
 * Holds what the ZIP and 7z readers share: the error category that gives archive_error values
 * their texts, and the name comparison behind their searches.
 */
#include "util/archive/archive.h"

#include "util/corestr.h"

namespace util {

namespace {

class archive_category_impl : public std::error_category
{
public:
	char const *name() const noexcept override { return "archive"; }

	std::string message(int condition) const override
	{
		// The order follows archive_error, whose value is the index.
		static char const *const s_messages[] = {
			"No error",
			"Bad archive signature",
			"Decompression error",
			"Archive file truncated",
			"Archive file corrupt",
			"Archive file uses unsupported features",
			"Buffer too small for data" };
		if (condition >= 0 && unsigned(condition) < std::size(s_messages))
			return s_messages[condition];
		return "Unknown error";
	}
};

archive_category_impl const f_archive_category_instance;

} // anonymous namespace

std::error_category const &archive_category() noexcept
{
	return f_archive_category_instance;
}

archive_file::~archive_file() = default;

namespace detail {

bool archive_name_matches(std::string_view name, std::string_view wanted, bool partialpath) noexcept
{
	if (name.size() == wanted.size())
		return !core_strnicmp(name.data(), wanted.data(), wanted.size());
	if (partialpath && name.size() > wanted.size())
	{
		std::size_t const start = name.size() - wanted.size();
		// wanted is shorter here, so start is at least 1. "set/a.bin" with wanted "a.bin" gives
		// start 4 and the "/" at index 3; "seta.bin" has no "/" there and fails.
		return name[start - 1] == '/' && !core_strnicmp(name.data() + start, wanted.data(), wanted.size());
	}
	return false;
}

} // namespace detail

} // namespace util
