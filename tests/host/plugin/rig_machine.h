// The started rig that the disc control takes for the running machine: a
// test points g_rig at its rig, hands rig_machine to
// disk_control::current_machine, and clears both again when done.
#ifndef KIRO_TESTS_HOST_PLUGIN_RIG_MACHINE_H
#define KIRO_TESTS_HOST_PLUGIN_RIG_MACHINE_H

#include "emu/state/save_machine_fixture.h"

inline savetest::machine_rig *g_rig = nullptr;
inline running_machine *rig_machine() { return g_rig ? g_rig->machine.get() : nullptr; }

#endif // KIRO_TESTS_HOST_PLUGIN_RIG_MACHINE_H
