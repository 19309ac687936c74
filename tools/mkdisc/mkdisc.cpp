// mkdisc: writes a disc of a mode 2 (or mode 1) data track and an audio
// track of a sine tone in any container the CD-ROM layer reads, for the
// test host and demonstration content.
#include "support/disc_writer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace {

void usage()
{
	// Goes to stderr even for --help, so that stdout carries nothing but the path of the written
	// disc.
	std::fputs(
			"usage: mkdisc [options] OUTPUT-FOLDER BASE-NAME\n"
			"  --container chd|cue|cue-motorola|cue-wave|toc|nrg|nrg-tao|gdi|iso (default chd)\n"
			"  --codec cdlz|cdzl|cdzs|cdfl|none   CHD hunk codec (default cdlz)\n"
			"  --hunk-frames N                    CHD frames per hunk (default 8)\n"
			"  --metadata CHT2|CHTR|CHGD|CHGT|CHCD CHD track metadata (default CHT2)\n"
			"  --nero-footer ner5|nero            Nero footer (default ner5)\n"
			"  --iso-sector 2352|2336|2048        single-track frame size (default 2352)\n"
			"  --data-frames N                    data track frames (default 300, 0: none)\n"
			"                                     (gdi writes mode 1, iso the data track only)\n"
			"  --mode1                            mode 1 data track instead of mode 2\n"
			"  --form2-every K                    every K-th mode 2 sector is form 2 (default 4, 0: none)\n"
			"  --audio-frames N                   audio track frames (default 150, 0: none)\n"
			"  --tone HZ                          audio tone (default 440)\n"
			"  --payload FILE                     data track bytes from FILE (repeated)\n"
			"  --seed N                           data track bytes from a seed (default 1)\n",
			stderr);
}

// Packs the first character into the top byte, so "CHT2" becomes 0x43485432. The uint8_t casts
// stop a negative char from spreading its sign over the other bytes. It reads four characters
// unchecked, so main calls it only after the name has matched a four-letter one.
std::uint32_t four_cc(char const *t)
{
	return (std::uint32_t(std::uint8_t(t[0])) << 24) | (std::uint32_t(std::uint8_t(t[1])) << 16)
			| (std::uint32_t(std::uint8_t(t[2])) << 8) | std::uint32_t(std::uint8_t(t[3]));
}

// Takes a whole decimal string up to max. The empty string needs its own test, as strtoul then
// leaves end at the terminator and gives 0; "12x" fails because end stops at the x. out is written
// only on success.
bool number(char const *text, unsigned long max, std::uint32_t &out)
{
	char *end = nullptr;
	unsigned long const v = std::strtoul(text, &end, 10);
	if (!*text || *end || v > max)
		return false;
	out = std::uint32_t(v);
	return true;
}

} // anonymous namespace

int main(int argc, char **argv)
{
	static std::map<std::string, discw::container> const forms = {
		{ "chd", discw::container::chd }, { "cue", discw::container::cue },
		{ "cue-motorola", discw::container::cue_motorola }, { "cue-wave", discw::container::cue_wave },
		{ "toc", discw::container::toc }, { "nrg", discw::container::nrg },
		{ "nrg-tao", discw::container::nrg_tao }, { "gdi", discw::container::gdi },
		{ "iso", discw::container::iso } };

	// Nothing here sets defaults: an option not given keeps the value these types start with,
	// which the text of usage() has to match.
	discw::options opts;
	discw::layout layout;
	std::string positional[2];
	int positionals = 0;
	for (int i = 1; i < argc; ++i)
	{
		std::string const arg = argv[i];
		bool const has_value = i + 1 < argc;
		// Empty when the option is the last argument, so that the error message below still has a
		// string to print.
		char const *value = has_value ? argv[i + 1] : "";
		bool ok = true;
		if (arg == "--help" || arg == "-h")
		{
			usage();
			return 0;
		}
		else if (arg == "--mode1")
		{
			layout.mode1 = true;
			// Skips the ++i at the loop's end, since this option takes no value; positional
			// arguments do the same.
			continue;
		}
		else if (arg.rfind("--", 0) != 0)
		{
			if (positionals == 2)
			{
				usage();
				return 2;
			}
			positional[positionals++] = arg;
			continue;
		}
		else if (!has_value)
			ok = false;
		else if (arg == "--container")
		{
			auto const f = forms.find(value);
			ok = f != forms.end();
			if (ok)
				opts.form = f->second;
		}
		else if (arg == "--codec")
		{
			std::string const v = value;
			ok = v == "none" || v == "cdlz" || v == "cdzl" || v == "cdzs" || v == "cdfl";
			// No codec is stored as 0. A rejected name gives 0 too, so four_cc never reads past a
			// short one.
			opts.chd_codec = v == "none" ? 0 : (ok ? four_cc(value) : 0);
		}
		else if (arg == "--metadata")
		{
			std::string const v = value;
			ok = v == "CHT2" || v == "CHTR" || v == "CHGD" || v == "CHGT" || v == "CHCD";
			if (ok)
				opts.chd_metadata = four_cc(value);
		}
		else if (arg == "--nero-footer")
		{
			std::string const v = value;
			ok = v == "ner5" || v == "nero";
			opts.nero_ner5 = v == "ner5";
		}
		else if (arg == "--hunk-frames")
			ok = number(value, 214, opts.frames_per_hunk) && opts.frames_per_hunk;
		else if (arg == "--iso-sector")
			ok = number(value, 4096, opts.iso_sector);
		else if (arg == "--data-frames")
			ok = number(value, 450000, layout.data_frames);
		else if (arg == "--form2-every")
			ok = number(value, 1000000, layout.form2_every);
		else if (arg == "--audio-frames")
			ok = number(value, 450000, layout.audio_frames);
		else if (arg == "--seed")
			ok = number(value, 0xffffffffUL, layout.seed);
		else if (arg == "--tone")
		{
			char *end = nullptr;
			layout.tone_hz = std::strtod(value, &end);
			// NaN fails the comparisons and is refused too. The upper limit is half of 44100, the
			// sample rate of CD audio.
			ok = *value && !*end && layout.tone_hz >= 0 && layout.tone_hz < 22050;
		}
		else if (arg == "--payload")
		{
			std::ifstream in(value, std::ios::binary);
			layout.payload.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
			// A file that could not be opened has its fail bit set without the end bit, and counts
			// as a bad option. An empty file opens well and gets its own message below, with exit
			// status 1.
			if (!in.good() && !in.eof())
				ok = false;
			if (ok && layout.payload.empty())
			{
				std::fprintf(stderr, "mkdisc: no payload bytes in %s\n", value);
				return 1;
			}
		}
		else
			ok = false;
		if (!ok)
		{
			std::fprintf(stderr, "mkdisc: bad option %s %s\n", arg.c_str(), value);
			usage();
			return 2;
		}
		++i;
	}
	if (positionals != 2)
	{
		usage();
		return 2;
	}
	// Runs after the loop so that it wins whatever the order of the options: an iso gets no audio
	// even when --audio-frames follows --container.
	if (opts.form == discw::container::iso || opts.form == discw::container::gdi)
	{
		// single-track images hold the data track only; GDI knows no mode 2
		if (opts.form == discw::container::iso)
			layout.audio_frames = 0;
		if (opts.form == discw::container::gdi)
			layout.mode1 = true;
	}

	std::string error;
	std::string const path = discw::write_disc(discw::make_disc(layout), positional[0], positional[1], opts, error);
	// An empty path means failure, with the reason in error. This exits with 1, wrong usage with
	// 2.
	if (path.empty())
	{
		std::fprintf(stderr, "mkdisc: %s\n", error.c_str());
		return 1;
	}
	std::printf("%s\n", path.c_str());
	return 0;
}
