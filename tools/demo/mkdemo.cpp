// mkdemo: writes the demo content of cdimono1 into a folder: the BIOS from
// the assembled demo program, the placeholders, the cartridge image around a
// system stream, and the demo disc.
#include "demo_content.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Printed for a bad command line, where main returns 2; failures while reading, building or
// writing return 1.
void usage()
{
	std::fputs(
			"usage: mkdemo [options] OUTPUT-FOLDER PROGRAM.bin STREAM.mpg\n"
			"       mkdemo --steps NVRAM-FILE   prints the result block's step table;\n"
			"                                   exit code 0 when the steps before the\n"
			"                                   pointer's have all reported and none failed\n"
			"  --unpadded            the BIOS file as long as the program\n"
			"  --no-placeholders     leave out the servo and slave files\n"
			"  --no-cartridge        leave out vmpega.rom\n"
			"  --no-disc             write no disc\n"
			"  --container cue|chd   the disc's container (default cue)\n"
			"  --xa-coding N         the XA sectors' coding byte (default 1)\n"
			"  --disc-padding N      N silent frames after the tones: another disc\n"
			"                        that plays the same\n"
			"  --disc-name NAME      the disc's files are NAME.cue and so on\n",
			stderr);
}

} // anonymous namespace

int main(int argc, char **argv)
{
	// Recognised only as the first of exactly two arguments; anywhere else `--steps` reaches the
	// option loop and is refused as unknown.
	if (argc == 3 && std::strcmp(argv[1], "--steps") == 0)
	{
		demo::bytes ram;
		demo::result_block block;
		if (!demo::read_file(argv[2], ram) || !demo::parse_result_block(ram, block))
		{
			std::fprintf(stderr, "mkdemo: no result block in %s\n", argv[2]);
			return 1;
		}
		std::fputs(demo::step_table(block).c_str(), stdout);
		// The exit code follows none_failed, so a pointer step still pending gives 0 even though
		// the table shows it as pending.
		return demo::none_failed(block) ? 0 : 1;
	}
	bool pad = true, placeholders = true, cartridge = true, disc = true;
	discw::container form = discw::container::cue;
	demo::disc_options opts;
	std::string positional[3];
	int n = 0;
	for (int i = 1; i < argc; ++i)
	{
		const std::string arg = argv[i];
		if (arg == "--unpadded")
			pad = false;
		else if (arg == "--no-placeholders")
			placeholders = false;
		else if (arg == "--no-cartridge")
			cartridge = false;
		else if (arg == "--no-disc")
			disc = false;
		else if (arg == "--container" && i + 1 < argc)
		{
			// When the value is missing, the `i + 1 < argc` test fails and the option falls
			// through to the `--` branch, which prints the usage.
			const std::string v = argv[++i];
			if (v != "cue" && v != "chd")
			{
				usage();
				return 2;
			}
			form = v == "cue" ? discw::container::cue : discw::container::chd;
		}
		else if (arg == "--xa-coding" && i + 1 < argc)
		{
			char *end = nullptr;
			// Base 0 accepts decimal, 0x and octal forms: 16, 0x10 and 020 are all the same.
			// Trailing characters leave `*end` nonzero and are refused.
			const unsigned long v = std::strtoul(argv[++i], &end, 0);
			if (*end || v > 0xff)
			{
				usage();
				return 2;
			}
			opts.xa_coding = std::uint8_t(v);
		}
		else if (arg == "--disc-padding" && i + 1 < argc)
		{
			char *end = nullptr;
			const unsigned long v = std::strtoul(argv[++i], &end, 0);
			// At 75 frames a second the limit of 4500 frames is one minute of silence.
			if (*end || v > 75 * 60)
			{
				usage();
				return 2;
			}
			opts.padding = std::uint32_t(v);
		}
		else if (arg == "--disc-name" && i + 1 < argc)
			opts.name = argv[++i];
		else if (arg.rfind("--", 0) == 0 || n == 3)
		{
			// Also reached by a fourth positional argument; the `n == 3` test keeps
			// `positional[n++]` inside its three entries.
			usage();
			return 2;
		}
		else
			positional[n++] = arg;
	}
	if (n != 3)
	{
		usage();
		return 2;
	}

	demo::bytes program, stream;
	// Both inputs are read whatever the options, so the stream file must be readable even with
	// --no-cartridge.
	if (!demo::read_file(positional[1], program) || !demo::read_file(positional[2], stream))
	{
		std::fprintf(stderr, "mkdemo: cannot read %s or %s\n", positional[1].c_str(), positional[2].c_str());
		return 1;
	}
	std::string error;
	// An empty BIOS image is not tested here, as write_rom_set reports it through `error`.
	if (!demo::write_rom_set(positional[0], demo::bios_rom(program, pad), stream, placeholders, cartridge, error))
	{
		std::fprintf(stderr, "mkdemo: %s\n", error.c_str());
		return 1;
	}
	if (disc)
	{
		// The disc goes into the same folder after the ROM files, which stay there if this step
		// fails.
		const std::string path = demo::write_disc(positional[0], form, opts, error);
		if (path.empty())
		{
			std::fprintf(stderr, "mkdemo: %s\n", error.c_str());
			return 1;
		}
	}
	return 0;
}
