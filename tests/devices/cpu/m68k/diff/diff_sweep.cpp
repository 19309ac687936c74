// Sweep of the differential check over a range of seeds:
//   m68k_diff_sweep FIRST_SEED LAST_SEED CASES_PER_SEED
// Prints one line per seed and the first mismatches; exits 1 on any.
#include "devices/cpu/m68k/diff/diff_run.h"

#include <cstdio>
#include <cstdlib>
#include <string>

// Runs one generator per seed and feeds its cases in batches through run_batch, sharing one work
// directory whose files are overwritten each time. A failure ends its seed but not the sweep, so
// the remaining seeds still run. The exit status is 0 when there was no mismatch or failure, 1
// when there was, and 2 when the sweep could not begin.
int main(int argc, char **argv)
{
	using namespace m68kdiff;
	if (argc != 4)
	{
		std::fprintf(stderr, "usage: %s FIRST_SEED LAST_SEED CASES_PER_SEED\n", argv[0]);
		return 2;
	}
	const unsigned long long first = std::strtoull(argv[1], nullptr, 0), last = std::strtoull(argv[2], nullptr, 0);
	const unsigned long per_seed = std::strtoul(argv[3], nullptr, 0);
	const tools t{ M68K_AS, M68K_LD, M68K_QEMU };
	const std::string dir = make_work_dir();
	if (dir.empty())
	{
		std::fprintf(stderr, "cannot make a work directory\n");
		return 2;
	}
	unsigned long long total = 0, bad = 0, failed_seeds = 0;
	for (unsigned long long seed = first; seed <= last; seed++)
	{
		generator g(seed);
		unsigned long done = 0, mismatched = 0, taken = 0;
		std::string failure;
		while (done < per_seed && failure.empty())
		{
			// Numbering starts at done, so case numbers run on through a seed. A batch may hold
			// fewer cases than requested, which is why done advances by the number compared.
			const auto cases = g.batch(std::uint32_t(done), unsigned(std::min<unsigned long>(300, per_seed - done)));
			const batch_report r = run_batch(t, dir, cases, 2);
			for (const std::string &m : r.messages)
				std::printf("seed %llu %s\n", seed, m.c_str());
			failure = r.failure;
			done += r.compared;
			mismatched += r.mismatched;
			taken += r.taken;
		}
		std::printf("seed %llu: %lu cases (%lu on a taken path), %lu mismatches%s%s\n", seed, done, taken, mismatched, failure.empty() ? "" : ", failed: ",
			failure.c_str());
		std::fflush(stdout);
		total += done;
		bad += mismatched;
		// Adds at most 1 per seed, however many mismatches it had.
		failed_seeds += !failure.empty() || mismatched;
	}
	remove_dir(dir);
	std::printf("%llu seeds, %llu cases, %llu mismatches, %llu seeds not clean\n", last - first + 1, total, bad, failed_seeds);
	return bad || failed_seeds ? 1 : 0;
}
