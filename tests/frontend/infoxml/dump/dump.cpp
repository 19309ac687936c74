// Writes the machine-information documents of the product for xmllint:
// full.xml (with its DTD), nodtd.xml (without) and subset.dtd (the DTD
// taken out of full.xml). Fails when the two documents disagree.
#include "frontend/infoxml.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char **argv)
{
	if (argc != 2)
	{
		std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
		return 2;
	}
	const std::filesystem::path dir(argv[1]);
	std::filesystem::create_directories(dir);

	emu_options options;
	std::ostringstream full, nodtd;
	info_xml_creator(options, true).output(full, std::vector<std::string>());
	info_xml_creator(options, false).output(nodtd, std::vector<std::string>());

	const std::string text = full.str();
	const std::string open = "<!DOCTYPE vorn [";
	const std::size_t start = text.find(open);
	const std::size_t end = text.find("]>", start);
	if (start == std::string::npos || end == std::string::npos)
	{
		std::fprintf(stderr, "no DTD in the full document\n");
		return 1;
	}
	const std::size_t body = text.find("<vorn ", end);
	if (body == std::string::npos || text.compare(body, std::string::npos, nodtd.str()) != 0)
	{
		std::fprintf(stderr, "the document without DTD is not the full one minus its head\n");
		return 1;
	}

	std::ofstream(dir / "full.xml", std::ios::binary) << text;
	std::ofstream(dir / "nodtd.xml", std::ios::binary) << nodtd.str();
	std::ofstream(dir / "subset.dtd", std::ios::binary) << text.substr(start + open.size(), end - start - open.size());
	return 0;
}
