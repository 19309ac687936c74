/*
 * Answers a request to list network adapters with a one-line notice.
 */
#include "host/netdev.h"

#include <cstdio>

void osd_list_network_adapters()
{
	std::printf("Network is not supported in this build\n");
}
