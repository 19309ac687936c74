// A format text from the input with a fixed mixed set of arguments, into a
// string and into a wide stream.  Nothing may crash, hang or read out of
// bounds; "%n" may only touch the buffers given for it.
#include "util/text/strformat.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	std::string const fmt(reinterpret_cast<char const *>(data), size);

	char narrow_count[4] = { 0, 0, 0, 0 };
	char *const narrow_target = narrow_count;
	char const *const text = "text";
	char const *const null_text = nullptr;
	std::string const str("st\0r", 4);
	char const raw[3] = { 'r', 'a', 'w' };
	int const i = -123;
	unsigned const u = 0xdeadbeef;
	long long const ll = -1LL << 40;
	double const d = -2.5e-3;
	bool const b = true;
	char const c = 'c';
	void const *const p = &i;

	std::string const out = util::string_format(fmt, i, text, u, str, d, narrow_target, ll, b, c, raw, null_text, p);
	(void)out;

	wchar_t wide_count[2] = { 0, 0 };
	wchar_t *const wide_target = wide_count;
	std::wstring wfmt;
	wfmt.reserve(size);
	for (std::size_t n = 0; n < size; ++n)
		wfmt.push_back(wchar_t(data[n]) | ((n % 7 == 3) ? wchar_t(0x100) : wchar_t(0)));
	std::wostringstream ws;
	std::wstring const wstr(L"wide");
	util::stream_format(ws, wfmt, i, L"text", u, wstr, d, wide_target, ll, b, c, null_text, p);
	return 0;
}
