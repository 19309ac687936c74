// A translation catalogue in the GNU message-catalogue layout, little-endian,
// for the tests that load one; a context entry's key is the context, the
// byte 4 and the message.
#ifndef KIRO_TESTS_FRONTEND_MO_CATALOGUE_H
#define KIRO_TESTS_FRONTEND_MO_CATALOGUE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace fetest {

inline std::string catalogue(const std::vector<std::pair<std::string, std::string>> &pairs)
{
	const std::uint32_t n = std::uint32_t(pairs.size() + 1);
	std::string header(28 + 16 * n, '\0');
	std::string strings;
	auto put = [&header] (std::size_t at, std::uint32_t v) { for (int i = 0; i < 4; ++i) header[at + i] = char(v >> (8 * i)); };
	put(0, 0x950412de);
	put(8, n);
	put(12, 28);
	put(16, 28 + 8 * n);
	std::vector<std::pair<std::string, std::string>> all{ { "", "" } };
	all.insert(all.end(), pairs.begin(), pairs.end());
	for (int side = 0; side < 2; ++side)
		for (std::uint32_t i = 0; i < n; ++i)
		{
			const std::string &s = side ? all[i].second : all[i].first;
			put(28 + side * 8 * n + 8 * i, std::uint32_t(s.size()));
			put(28 + side * 8 * n + 8 * i + 4, std::uint32_t(header.size() + strings.size()));
			strings += s;
			strings += '\0';
		}
	return header + strings;
}

} // namespace fetest

#endif
