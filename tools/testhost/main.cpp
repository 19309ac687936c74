/*
 * Hands the arguments to testhost_main and returns its exit status.
 */
#include "testhost.h"

int main(int argc, char **argv)
{
	return testhost_main(argc, argv);
}
