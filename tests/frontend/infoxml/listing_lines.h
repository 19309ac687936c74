// Lines and system names of a machine-information listing, for the
// listing tests here and in threads/.
#ifndef KIRO_TESTS_FRONTEND_INFOXML_LISTING_LINES_H
#define KIRO_TESTS_FRONTEND_INFOXML_LISTING_LINES_H

#include <sstream>
#include <string>
#include <vector>

namespace infoxml_test {

inline std::vector<std::string> lines_of(const std::string &text)
{
	std::vector<std::string> lines;
	std::istringstream in(text);
	for (std::string line; std::getline(in, line); )
		lines.push_back(line);
	return lines;
}

// the name attributes of the machine elements, with or without isdevice
inline std::vector<std::string> machine_names(const std::string &text, bool devices)
{
	std::vector<std::string> names;
	for (const std::string &line : lines_of(text))
	{
		if (line.rfind("\t<machine name=\"", 0) != 0)
			continue;
		if ((line.find(" isdevice=\"yes\"") != std::string::npos) != devices)
			continue;
		const std::size_t start = line.find('"') + 1;
		names.push_back(line.substr(start, line.find('"', start) - start));
	}
	return names;
}

} // namespace infoxml_test

#endif // KIRO_TESTS_FRONTEND_INFOXML_LISTING_LINES_H
