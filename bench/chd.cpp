// CHD reads: sequential frames of CD images through each CD codec, hunks of
// each general codec, and the open of a long CD image's compressed map.
#include "util/disc/chd.h"
#include "util/disc/chd_writer.h"
#include "util/files/core_file.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <vector>

namespace {

using chdtest::bytes;
using chdtest::tag;

// Bytes in one unit of the CD images. Their hunks are eight of these, 19,584 bytes.
constexpr std::uint32_t FRAME = 2448;

// Returns true on success, the reverse of the error conditions it tests, where true means failure.
// Callers declare the bytes ahead of the chd_file, so the bytes outlive it.
bool open_memory(chd_file &chd, bytes const &file)
{
	util::core_file::ptr f;
	if (util::core_file::open_ram(file.data(), file.size(), OPEN_FLAG_READ, f))
		return false;
	return !chd.open(util::random_read_write::ptr(std::move(f)));
}

// 512 frames in hunks of 8: mode 1 sectors with parity and audio.
bytes const &cd_image(std::uint32_t codec)
{
	// One finished image per codec. Entries of a std::map stay in place when others are added, so
	// a returned reference remains valid while further codecs are built.
	static std::map<std::uint32_t, bytes> images;
	bytes &file = images[codec];
	// operator[] has just created an empty entry if the codec is new, so empty means not built
	// yet. The library may call a benchmark function several times to settle the iteration count,
	// and only the first call pays for the compression.
	if (file.empty())
	{
		chdtest::v5_image image;
		image.hunk_bytes = FRAME * 8;
		image.unit_bytes = FRAME;
		image.codecs[0] = codec;
		for (std::uint32_t f = 0; f < 512; ++f)
		{
			// The flag is true for frames 0 to 383 and false for the last 128. 384 is a multiple
			// of 8, so the change falls on a hunk boundary: 48 hunks of one kind, then 16 of the
			// other.
			bytes const frame = chdtest::cd_frame(f, f < 384, f);
			image.data.insert(image.data.end(), frame.begin(), frame.end());
		}
		image.metadata.push_back(chdtest::text_meta(tag("CHT2"), "TRACK:1 TYPE:MODE1_RAW SUBTYPE:NONE FRAMES:512 PREGAP:0 PGTYPE:MODE1 PGSUB:NONE POSTGAP:0"));
		file = chdtest::write_v5(image).file;
	}
	return file;
}

void BM_cd_frames(benchmark::State &state, std::uint32_t codec)
{
	chd_file chd;
	if (!open_memory(chd, cd_image(codec)))
	{
		state.SkipWithError("open failed");
		return;
	}
	std::uint8_t frame[FRAME];
	std::uint64_t const frames = chd.logical_bytes() / FRAME;
	std::uint64_t next = 0;
	for (auto _ : state)
	{
		// Eight reads in a row fall into one hunk: frame 7 starts at byte 17,136, and frame 8 at
		// 19,584 opens the next. The time per frame is therefore an average over one hunk change
		// and seven further reads in the same hunk.
		if (chd.read_bytes(next * FRAME, frame, FRAME))
		{
			state.SkipWithError("read failed");
			return;
		}
		benchmark::DoNotOptimize(frame);
		// Wraps to frame 0 after the last one, so any iteration count stays inside the image.
		next = (next + 1) % frames;
	}
	state.SetBytesProcessed(std::int64_t(state.iterations()) * FRAME);
}
BENCHMARK_CAPTURE(BM_cd_frames, cdzl, tag("cdzl"));
BENCHMARK_CAPTURE(BM_cd_frames, cdlz, tag("cdlz"));
BENCHMARK_CAPTURE(BM_cd_frames, cdzs, tag("cdzs"));
BENCHMARK_CAPTURE(BM_cd_frames, cdfl, tag("cdfl"));

// 256 hunks of 4 KB of text-like bytes.
void BM_hunks(benchmark::State &state, std::uint32_t codec)
{
	chdtest::v5_image image;
	image.hunk_bytes = 4096;
	image.unit_bytes = 512;
	image.codecs[0] = codec;
	bytes const noise = chdtest::pattern(4096 * 256, 5);
	// Bytes divisible by 8 spread over the alphabet and the rest fall on a to e, which gives the
	// codecs an uneven distribution to work on. For example 48 gives 48 % 26 = 22, a 'w', while 49
	// gives 49 % 5 = 4, an 'e'.
	for (std::uint8_t b : noise)
		image.data.push_back(std::uint8_t('a' + (b % 8 == 0 ? b % 26 : b % 5)));
	bytes const file = chdtest::write_v5(image).file;
	chd_file chd;
	if (!open_memory(chd, file))
	{
		state.SkipWithError("open failed");
		return;
	}
	std::vector<std::uint8_t> hunk(4096);
	std::uint32_t next = 0;
	for (auto _ : state)
	{
		if (chd.read_hunk(next, hunk.data()))
		{
			state.SkipWithError("read failed");
			return;
		}
		benchmark::DoNotOptimize(hunk.data());
		// 256 is the number of hunks made above, 4096 * 256 bytes in hunks of 4096, and has to
		// change together with it.
		next = (next + 1) % 256;
	}
	state.SetBytesProcessed(std::int64_t(state.iterations()) * 4096);
}
BENCHMARK_CAPTURE(BM_hunks, zlib, tag("zlib"));
BENCHMARK_CAPTURE(BM_hunks, lzma, tag("lzma"));
BENCHMARK_CAPTURE(BM_hunks, zstd, tag("zstd"));
BENCHMARK_CAPTURE(BM_hunks, huff, tag("huff"));

// A full-length disc of 333,000 frames in 8-frame hunks: a few coded hunks,
// then runs of self references and copies, as a compressed map.
void BM_open_long_map(benchmark::State &state)
{
	// Static, so the image is built once however often the library calls this function.
	static bytes const file = [] {
		chdtest::v5_image image;
		image.hunk_bytes = FRAME * 8;
		image.unit_bytes = FRAME;
		image.codecs[0] = tag("cdlz");
		for (std::uint32_t f = 0; f < 32; ++f)
		{
			bytes const frame = chdtest::cd_frame(f, true, f);
			image.data.insert(image.data.end(), frame.begin(), frame.end());
		}
		// Far more than the 32 frames of data supplied; the map below accounts for the rest.
		// 333,000 divides evenly by 8, into 41,625 hunks.
		image.logical_bytes = std::uint64_t(333000) * FRAME;
		std::uint32_t const hunks = 333000 / 8;
		// The first four entries match the 32 frames of data, four hunks of 8. Each seventh hunk
		// then names one of those four by h % 4: hunk 7 gets { 5, 3 } and hunk 14 gets { 5, 2 }.
		// The target stays within 0 to 3, so it always lies before the hunk that refers to it.
		for (std::uint32_t h = 0; h < hunks; ++h)
		{
			if (h < 4)
				image.map.push_back({ 0 });
			else if (h % 7 == 0)
				image.map.push_back({ 5, h % 4 });
			else
				image.map.push_back({ 9 });
		}
		image.metadata.push_back(chdtest::text_meta(tag("CHT2"), "TRACK:1 TYPE:MODE1_RAW SUBTYPE:NONE FRAMES:333000 PREGAP:0 PGTYPE:MODE1 PGSUB:NONE POSTGAP:0"));
		return chdtest::write_v5(image).file;
	}();
	for (auto _ : state)
	{
		// Constructed inside the loop, so each pass opens from nothing and its teardown is timed
		// as well.
		chd_file chd;
		if (!open_memory(chd, file))
		{
			state.SkipWithError("open failed");
			return;
		}
		benchmark::DoNotOptimize(chd.hunk_count());
	}
}
BENCHMARK(BM_open_long_map)->Unit(benchmark::kMillisecond);

} // anonymous namespace

BENCHMARK_MAIN();
