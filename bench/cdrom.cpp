// CD-ROM access: random raw frame reads from a CHD (cdlz, 8-frame hunks) and
// from a BIN file, and the open of a 99-track CUE sheet.
#include "util/disc/cdrom.h"
#include "util/disc/chd.h"

#include "support/disc_writer.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>

namespace {

// Discs written once into a folder removed at exit.
struct bench_discs
{
	// The process id in the name keeps two runs at the same time from writing into, or deleting,
	// each other's files. The folder path is set before the constructor body uses it.
	std::filesystem::path dir = std::filesystem::temp_directory_path() / ("bench_cdrom_" + std::to_string(getpid()));
	std::string chd, cue, cue99;

	bench_discs()
	{
		discw::layout l;
		l.data_frames = 1500;
		l.audio_frames = 500;
		discw::disc const d = discw::make_disc(l);
		std::string error;
		discw::options o;
		chd = discw::write_disc(d, dir, "disc", o, error);
		// Only the container changes here, so the CUE holds the same disc as the CHD and both read
		// benchmarks cover the same content.
		o.form = discw::container::cue;
		cue = discw::write_disc(d, dir, "disc", o, error);

		// 99 short tracks sharing one file
		discw::disc many;
		// Track t is four raw sectors filled with the byte t, 0 to 98, which gives 396 sectors in
		// all.
		for (int t = 0; t < 99; ++t)
			many.tracks.push_back({ discw::track_kind::audio, std::vector<discw::bytes>(4, discw::bytes(discw::RAW_SECTOR, std::uint8_t(t))) });
		cue99 = discw::write_disc(many, dir, "many", o, error);
	}
	~bench_discs()
	{
		// With an error_code, remove_all reports a failure there instead of throwing out of a
		// destructor.
		std::error_code ec;
		std::filesystem::remove_all(dir, ec);
	}
};

bench_discs const &discs()
{
	// Built by the first benchmark that asks, ahead of its timed loop, and destroyed at normal
	// exit, which deletes the folder.
	static bench_discs const d;
	return d;
}

// Takes over cd and closes it after the loop. A null cd, from a failed open, is reported and ends
// the run.
void random_reads(benchmark::State &state, cdrom_file *cd)
{
	if (!cd)
	{
		state.SkipWithError("open failed");
		return;
	}
	// The start of the lead-out is the frame count, so the modulo below keeps each position inside
	// the disc. The fixed seed gives the CHD and the BIN the same sequence of positions.
	std::uint32_t const frames = cdrom_get_track_start(cd, CD_LEADOUT_TRACK);
	std::mt19937 rng(3);
	std::uint8_t buffer[CD_MAX_SECTOR_DATA];
	for (auto _ : state)
	{
		if (!cdrom_read_data(cd, rng() % frames, buffer, CD_TRACK_RAW_DONTCARE))
		{
			// Leaves the loop rather than the function, so that cdrom_close still runs.
			state.SkipWithError("read failed");
			break;
		}
		benchmark::DoNotOptimize(buffer);
	}
	state.SetItemsProcessed(std::int64_t(state.iterations()));
	cdrom_close(cd);
}

void BM_random_frames_chd(benchmark::State &state)
{
	// Has to outlive the cdrom_file opened on it; random_reads closes that one before this goes
	// out of scope.
	chd_file chd;
	if (chd.open(discs().chd))
	{
		state.SkipWithError("CHD open failed");
		return;
	}
	random_reads(state, cdrom_open(&chd));
}
BENCHMARK(BM_random_frames_chd);

void BM_random_frames_bin(benchmark::State &state)
{
	random_reads(state, cdrom_open(discs().cue.c_str()));
}
BENCHMARK(BM_random_frames_bin);

void BM_open_cue_99_tracks(benchmark::State &state)
{
	std::string const &path = discs().cue99;
	for (auto _ : state)
	{
		cdrom_file *cd = cdrom_open(path.c_str());
		if (!cd)
		{
			state.SkipWithError("open failed");
			return;
		}
		// The close is inside the timed loop, so the figure covers an open and a close together.
		cdrom_close(cd);
	}
}
BENCHMARK(BM_open_cue_99_tracks)->Unit(benchmark::kMicrosecond);

} // anonymous namespace

BENCHMARK_MAIN();
