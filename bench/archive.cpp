// Archive readers: opening and walking a large ZIP directory from disk and
// from the cache, DEFLATE and LZMA member throughput, and a solid 7z folder
// extracted member by member.
#include "util/archive/archive.h"

#include "util/archive/archive_test_support.h"

#include <benchmark/benchmark.h>

namespace {

using test::bytes;

// Times the archive readers on files made by the test writers, so no outside data is needed. The
// fixture builds every archive once and all benchmarks share it through fx(). The two
// open-and-walk cases differ in where they clear the archive cache, inside or before the loop. The
// ZIP extraction cases open once and decompress one member repeatedly, while the 7z case reopens
// its archive on each pass.
struct fixture
{
	test::scratch_dir dir{ "bench_archive" };
	std::string big_zip;
	bytes deflate_zip, lzma_zip, solid_7z;

	fixture()
	{
		test::zip_writer w;
		// Members are tiny, so directory handling dominates. The fill byte wraps, so member 256
		// has the same contents as member 0, but the names stay distinct.
		for (int i = 0; i < 1000; ++i)
		{
			test::zip_member m;
			m.name = "set/member" + std::to_string(i) + ".bin";
			m.data = bytes(16, std::uint8_t(i));
			w.members.push_back(m);
		}
		big_zip = dir.write("big.zip", w.build());

		// Both methods compress the same 4,194,304 bytes, which makes their throughput comparable.
		bytes const data = test::sample_data(4 << 20, 11);
		for (std::uint16_t method : { 8, 14 })
		{
			test::zip_writer z;
			test::zip_member m;
			m.name = "big.bin";
			m.data = data;
			m.method = method;
			z.members.push_back(m);
			(method == 8 ? deflate_zip : lzma_zip) = z.build();
		}

		test::sevenz_writer s;
		for (int i = 0; i < 100; ++i)
		{
			test::sevenz_member m;
			// Names run from U+0100 to U+0163 in their second character, so each is unique and
			// none is plain ASCII.
			m.name = u"m" + std::u16string(1, char16_t(0x100 + i));
			m.data = test::sample_data(10000, i);
			s.members.push_back(m);
		}
		solid_7z = s.build();
	}
};

fixture &fx()
{
	// Built on the first call. Callers fetch it before their timing loop, so the build is not
	// measured, and repeated runs reuse it.
	static fixture f;
	return f;
}

void walk(util::archive_file &zip)
{
	int n = 0;
	for (int h = zip.first_file(); h >= 0; h = zip.next_file())
		++n;
	benchmark::DoNotOptimize(n);
}

void BM_ZipOpenWalkFromDisk(benchmark::State &state)
{
	std::string const &name = fx().big_zip;
	for (auto _ : state)
	{
		// The clear is part of the measured time. It empties only the reader's own cache; the
		// operating system may still serve the file from memory.
		util::archive_file::cache_clear();
		util::archive_file::ptr zip;
		// The open call returns an error condition, so a true result means failure.
		if (util::archive_file::open_zip(name, zip))
			state.SkipWithError("open failed");
		else
			walk(*zip);
	}
	util::archive_file::cache_clear();
}
BENCHMARK(BM_ZipOpenWalkFromDisk)->Unit(benchmark::kMicrosecond);

void BM_ZipOpenWalkFromCache(benchmark::State &state)
{
	std::string const &name = fx().big_zip;
	// Cleared once only, so the first pass still has to read the directory from disk and its cost
	// is averaged in.
	util::archive_file::cache_clear();
	for (auto _ : state)
	{
		util::archive_file::ptr zip;
		if (util::archive_file::open_zip(name, zip))
			state.SkipWithError("open failed");
		else
			walk(*zip);
	}
	util::archive_file::cache_clear();
}
BENCHMARK(BM_ZipOpenWalkFromCache)->Unit(benchmark::kMicrosecond);

void extract_member(benchmark::State &state, bytes const &archive)
{
	util::archive_file::ptr zip;
	// The order matters: zip is used only if the open succeeded, and first_file() selects the
	// member that the loop decompresses.
	if (util::archive_file::open_zip(util::ram_read(archive.data(), archive.size()), zip) || zip->first_file() < 0)
	{
		state.SkipWithError("open failed");
		return;
	}
	bytes out(std::size_t(zip->current_uncompressed_length()));
	for (auto _ : state)
	{
		if (zip->decompress(out.data(), std::uint32_t(out.size())))
			state.SkipWithError("extract failed");
		benchmark::DoNotOptimize(out.data());
	}
	// Counts uncompressed bytes, so the rate is output speed: 10 iterations make 41,943,040 bytes.
	state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(out.size()));
}

void BM_ZipExtractDeflate4MB(benchmark::State &state) { extract_member(state, fx().deflate_zip); }
BENCHMARK(BM_ZipExtractDeflate4MB)->Unit(benchmark::kMillisecond);

void BM_ZipExtractLzma4MB(benchmark::State &state) { extract_member(state, fx().lzma_zip); }
BENCHMARK(BM_ZipExtractLzma4MB)->Unit(benchmark::kMillisecond);

void BM_SevenzSolidFolder100Members(benchmark::State &state)
{
	bytes const &archive = fx().solid_7z;
	bytes out;
	for (auto _ : state)
	{
		util::archive_file::ptr a;
		if (std::error_condition const err = util::archive_file::open_7z(util::ram_read(archive.data(), archive.size()), a))
		{
			state.SkipWithError(("open failed: " + err.message()).c_str());
			break;
		}
		for (int h = a->first_file(); h >= 0; h = a->next_file())
		{
			// The buffer is kept across members and passes, so resizing to an equal length
			// allocates nothing.
			out.resize(std::size_t(a->current_uncompressed_length()));
			if (a->decompress(out.data(), std::uint32_t(out.size())))
				state.SkipWithError("extract failed");
		}
	}
}
BENCHMARK(BM_SevenzSolidFolder100Members)->Unit(benchmark::kMillisecond);

} // anonymous namespace

BENCHMARK_MAIN();
