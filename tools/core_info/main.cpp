// Writes the plug-in's information file, from the tables the plug-in uses.
//   make_core_info FILE
#include "host/plugin/core_info.h"

#include <cstdio>
#include <fstream>

int main(int argc, char **argv)
{
	if (argc != 2)
	{
		std::fprintf(stderr, "usage: make_core_info FILE\n");
		return 1;
	}
	std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
	out << core_info_text();
	out.close();
	if (!out)
	{
		std::fprintf(stderr, "make_core_info: cannot write %s\n", argv[1]);
		return 1;
	}
	return 0;
}
