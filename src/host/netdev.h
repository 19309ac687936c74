// Host network adapters: none exist in this build.
#ifndef KIRO_HOST_NETDEV_H
#define KIRO_HOST_NETDEV_H

void osd_list_network_adapters();

#endif // KIRO_HOST_NETDEV_H
