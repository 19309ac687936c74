// The test host as a library: the command-line program and the benchmark
// of its per-run-call cost both drive a plug-in through it.
#ifndef KIRO_TOOLS_TESTHOST_TESTHOST_H
#define KIRO_TOOLS_TESTHOST_TESTHOST_H

#include <cstddef>
#include <string>

namespace testhost {

// Loads the plug-in and runs set-up, information and the optional load.
bool open(const std::string &plugin_path, const std::string &script_path, std::string &error);
// One run call with the host's checks; record adds its line to the report.
void run_frame(int frame, bool record);
int frames();
// Unload and tear-down; writes the WAV when a path is given.
void close(const std::string &wav_path);
std::string report_text();
size_t breach_count();
void discard_report();

} // namespace testhost

int testhost_main(int argc, char **argv);

#endif
