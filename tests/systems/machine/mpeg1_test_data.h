// Where the MPEG-1 decoder tests find their fixture streams: the source
// tree's data folder, from KIRO_SOURCE_DIR (ctest sets it), else the tree
// the program was built from, else the working folder.
#ifndef TESTS_SYSTEMS_MACHINE_MPEG1_TEST_DATA_H
#define TESTS_SYSTEMS_MACHINE_MPEG1_TEST_DATA_H

#include <cstdlib>
#include <string>

namespace mpeg1_test {

inline std::string data_dir()
{
	const char *root = std::getenv("KIRO_SOURCE_DIR");
#ifdef KIRO_TEST_SOURCE_DIR
	if (!root)
		root = KIRO_TEST_SOURCE_DIR;
#endif
	return std::string(root ? root : ".") + "/tests/systems/machine/mpeg1/data/";
}

} // namespace mpeg1_test

#endif
