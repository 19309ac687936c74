// The command-line splitter and the argument builder on arbitrary text, with
// the front-end start captured.
#include "host/plugin/argv.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

int captured = 0;

int capture(int argc, char *argv[])
{
	// every argument must be a terminated text inside its slot
	for (int i = 0; i < argc; ++i)
		captured += int(std::strlen(argv[i]) & 1);
	return 0;
}

} // anonymous namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	argv_vmain = &capture;
	std::string const text(reinterpret_cast<const char *>(data), size);
	std::string const line = text.substr(0, text.find('\0'));
	if (parse_cmdline(line.c_str()))
		execute_game_cmd(ARGUC ? ARGUV[ARGUC - 1] : "");
	vmain2(1, line.c_str());
	return 0;
}
