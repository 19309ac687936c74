// The compressed file form: header, then the data as one zlib stream.
#include "emu/state/save_fixture.h"

#include "emu/media/fileio.h"
#include "util/files/core_file.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdarg>
#include <filesystem>
#include <random>

using savetest::rig;

namespace {

// Items of every shape, about 100 KB, filled from a fixed seed so the data compresses poorly.
struct file_items
{
	std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(60'000);
	std::vector<std::uint32_t> words = std::vector<std::uint32_t>(10'000);
	std::uint16_t small = 0x1234;
	attotime when = attotime(3, 250);
	// Left out of operator== and of fill(), so an object that has just run its postload can still
	// compare equal to the snapshot it was saved from.
	int postloads = 0;

	// Registration ties the save manager to this object's own members, and the postload captures
	// this, so the object must stay in place while the manager is used. Copies made of it are
	// unregistered snapshots. The tests call this before allow_registration(false).
	void add(save_manager &save)
	{
		save.save_item(nullptr, "f", nullptr, 0, bytes, "bytes");
		save.save_item(nullptr, "f", nullptr, 0, words, "words");
		save.save_item(nullptr, "f", nullptr, 0, small, "small");
		save.save_item(nullptr, "f", nullptr, 0, when, "when");
		save.register_postload(save_manager::save_prepost_delegate([this] () { postloads++; }, "file_items::postload"));
	}
	// Overwrites the elements in place and never resizes the vectors, so the storage registered by
	// add() stays where it is.
	void fill(std::uint32_t seed)
	{
		std::mt19937 gen(seed);
		for (auto &b : bytes)
			b = std::uint8_t(gen());
		for (auto &w : words)
			w = std::uint32_t(gen());
		small = std::uint16_t(gen());
		// A 32-bit draw is at most 4294967295 attoseconds, far below the 10^18 in a second, so the
		// time needs no carry into the seconds.
		when = attotime(std::int32_t(gen() % 1000), attoseconds_t(gen()));
	}
	bool operator==(const file_items &o) const { return bytes == o.bytes && words == o.words && small == o.small && when == o.when; }
};

struct temp_dir
{
	// The process id keeps test processes running at the same time apart. Within one process the
	// path is the same each time, so two live objects would share a directory and the first one
	// destroyed would delete it for both.
	temp_dir() : path(std::filesystem::temp_directory_path() / ("save_file_test_" + std::to_string(::getpid())))
	{
		std::filesystem::create_directories(path);
	}
	~temp_dir() { std::filesystem::remove_all(path); }
	std::filesystem::path path;
};

std::vector<std::uint8_t> inflate_all(const std::uint8_t *data, std::size_t size, std::size_t expected)
{
	// The 16 spare bytes let a stream that inflates slightly too long show up as a size mismatch
	// in the caller's comparison, and give zlib a real buffer when nothing is expected.
	std::vector<std::uint8_t> out(expected + 16);
	uLongf outlen = uLongf(out.size());
	uLong inlen = uLong(size);
	// uncompress2 returns Z_OK only after reaching the end of the stream with a matching check
	// value. It tolerates bytes behind the stream, and outlen comes back as the count really
	// produced.
	EXPECT_EQ(uncompress2(out.data(), &outlen, data, &inlen), Z_OK);
	out.resize(outlen);
	return out;
}

std::vector<std::uint8_t> write_to_file(save_manager &save, const std::filesystem::path &path)
{
	util::core_file::ptr file;
	EXPECT_FALSE(util::core_file::open(path.string(), OPEN_FLAG_WRITE | OPEN_FLAG_CREATE, file));
	EXPECT_EQ(save.write_file(*file), STATERR_NONE);
	// The file is closed before it is loaded again, so that no written data is still held back in
	// the open object.
	file.reset();
	std::vector<std::uint8_t> bytes;
	EXPECT_FALSE(util::core_file::load(path.string(), bytes));
	return bytes;
}

save_error read_from_bytes(save_manager &save, const std::vector<std::uint8_t> &bytes)
{
	util::core_file::ptr file;
	EXPECT_FALSE(util::core_file::open_ram(bytes.data(), bytes.size(), OPEN_FLAG_READ, file));
	return save.read_file(*file);
}

} // anonymous namespace

TEST(SaveFile, HeaderThenInflatableDataThatLoadsBack)
{
	rig r;
	file_items it;
	it.add(r.save);
	r.save.allow_registration(false);
	it.fill(1);

	// The buffer form serves as the reference: the same 32-byte header, followed by the data
	// uncompressed.
	std::vector<std::uint8_t> buf(r.save.state_size());
	ASSERT_EQ(r.save.write_buffer(buf.data(), buf.size()), STATERR_NONE);

	temp_dir dir;
	const std::vector<std::uint8_t> file = write_to_file(r.save, dir.path / "1.sta");
	// 32 header bytes plus the two that open a zlib stream; this also keeps the index and the size
	// subtraction below in range.
	ASSERT_GT(file.size(), 34u);
	EXPECT_EQ(std::vector<std::uint8_t>(file.begin(), file.begin() + 32), std::vector<std::uint8_t>(buf.begin(), buf.begin() + 32));
	EXPECT_EQ(file[32], 0x78); // zlib framing
	EXPECT_EQ(inflate_all(file.data() + 32, file.size() - 32, buf.size() - 32), std::vector<std::uint8_t>(buf.begin() + 32, buf.end()));

	const file_items saved = it;
	// Different contents make sure that the comparison after the load can only succeed if the
	// items were really restored.
	it.fill(2);
	util::core_file::ptr in;
	ASSERT_FALSE(util::core_file::open((dir.path / "1.sta").string(), OPEN_FLAG_READ, in));
	EXPECT_EQ(r.save.read_file(*in), STATERR_NONE);
	EXPECT_TRUE(it == saved);
	EXPECT_EQ(it.postloads, 1);

	// bytes after the zlib stream are ignored
	std::vector<std::uint8_t> padded = file;
	padded.insert(padded.end(), { 1, 2, 3, 4, 5 });
	it.fill(3);
	EXPECT_EQ(read_from_bytes(r.save, padded), STATERR_NONE);
	EXPECT_TRUE(it == saved);
}

TEST(SaveFile, EmptyListWritesAnEmptyZlibStream)
{
	rig r;
	r.save.allow_registration(false);
	temp_dir dir;
	const std::vector<std::uint8_t> file = write_to_file(r.save, dir.path / "e.sta");
	EXPECT_EQ(std::vector<std::uint8_t>(file.begin(), file.begin() + 32), savetest::expected_header("testroot", 0));
	// Even with no data the stream has its framing and check value, so there are bytes here to
	// inflate, and the reader must accept them.
	EXPECT_TRUE(inflate_all(file.data() + 32, file.size() - 32, 0).empty());
	EXPECT_EQ(read_from_bytes(r.save, file), STATERR_NONE);
}

TEST(SaveFile, DamagedDataChangesNothing)
{
	rig r;
	file_items it;
	it.add(r.save);
	r.save.allow_registration(false);
	it.fill(7);
	temp_dir dir;
	const std::vector<std::uint8_t> good = write_to_file(r.save, dir.path / "d.sta");

	// a complete zlib stream of fewer bytes than the data part
	std::vector<std::uint8_t> shorter(good.begin(), good.begin() + 32);
	{
		std::vector<std::uint8_t> part(1000, 0x42);
		// len goes in as the room available and comes out as the compressed size, so only that
		// much of z is appended.
		uLongf len = compressBound(uLong(part.size()));
		std::vector<std::uint8_t> z(len);
		ASSERT_EQ(compress2(z.data(), &len, part.data(), uLong(part.size()), 6), Z_OK);
		shorter.insert(shorter.end(), z.begin(), z.begin() + len);
	}

	// Entries 3 and 5 start as good copies and are damaged by index below, so the order of this
	// table matters.
	struct { const char *what; std::vector<std::uint8_t> bytes; save_error result; } cases[] = {
		{ "cut before the last item", std::vector<std::uint8_t>(good.begin(), good.end() - 40), STATERR_READ_ERROR },
		{ "header only", std::vector<std::uint8_t>(good.begin(), good.begin() + 32), STATERR_READ_ERROR },
		{ "header cut", std::vector<std::uint8_t>(good.begin(), good.begin() + 20), STATERR_READ_ERROR },
		{ "corrupted", good, STATERR_READ_ERROR },
		{ "inflates short", shorter, STATERR_READ_ERROR },
		{ "another signature", good, STATERR_INVALID_HEADER },
	};
	cases[3].bytes[good.size() / 2] ^= 0xFF;
	cases[3].bytes[good.size() / 2 + 1] ^= 0x5A;
	// Byte 30 lies in the uncompressed header. The data behind it is intact, so the refusal must
	// come from the header check, with its own result code.
	cases[5].bytes[30] ^= 0x01;

	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.what);
		// Seed 9 differs from the saved seed 7, so even a partly applied load would show up as a
		// change.
		it.fill(9);
		const file_items before = it;
		EXPECT_EQ(read_from_bytes(r.save, c.bytes), c.result);
		EXPECT_TRUE(it == before);
		EXPECT_EQ(it.postloads, 0);
	}
}

namespace {

// A global because record_check is handed over as a plain variadic function, which cannot capture
// a destination. Each use clears it first.
std::vector<std::string> g_check_messages;

void record_check(const char *fmt, ...)
{
	char buf[256];
	va_list ap;
	va_start(ap, fmt);
	std::vsnprintf(buf, sizeof(buf), fmt, ap);
	va_end(ap);
	g_check_messages.emplace_back(buf);
}

} // anonymous namespace

TEST(SaveFile, CheckFileReadsOnlyTheHeader)
{
	rig r;
	temp_dir dir;
	r.machine.save().allow_registration(false);
	{
		util::core_file::ptr f;
		ASSERT_FALSE(util::core_file::open((dir.path / "short.sta").string(), OPEN_FLAG_WRITE | OPEN_FLAG_CREATE, f));
		std::size_t n = 0;
		f->write("VORNSAVE", 8, n);
		// Only the header goes into good.sta, with no data behind it, so a check that tried to
		// read further would fail.
		const std::vector<std::uint8_t> header = savetest::expected_header("testroot", r.machine.save().signature());
		ASSERT_FALSE(util::core_file::open((dir.path / "good.sta").string(), OPEN_FLAG_WRITE | OPEN_FLAG_CREATE, f));
		f->write(header.data(), header.size(), n);
	}

	emu_file file(dir.path.string(), OPEN_FLAG_READ);
	ASSERT_FALSE(file.open("short.sta"));
	g_check_messages.clear();
	EXPECT_EQ(save_manager::check_file(r.machine, file, "testroot", record_check), STATERR_READ_ERROR);
	EXPECT_EQ(g_check_messages, std::vector<std::string>{ "Could not read TULK save file header" });

	ASSERT_FALSE(file.open("good.sta"));
	g_check_messages.clear();
	EXPECT_EQ(save_manager::check_file(r.machine, file, "testroot", record_check), STATERR_NONE);
	// The file is not reopened between the two checks, so the second has to read the header from
	// the start again. Only this one leaves a message.
	EXPECT_EQ(save_manager::check_file(r.machine, file, "cdimono1", record_check), STATERR_INVALID_HEADER);
	EXPECT_EQ(g_check_messages, std::vector<std::string>{ "'File is not a valid savestate file for game 'cdimono1'." });
}

// The items' stream is read to its end, so its check value is checked
// wherever it falls: also when the stream is a few bytes longer than a
// multiple of the reader's 16 KiB chunks (the check value then lies in a
// chunk of its own), and when the sound block follows the stream.
TEST(SaveFile, EveryByteOfTheCheckValueIsChecked)
{
	rig r;
	std::vector<std::uint8_t> items(40'000);
	r.save.save_item(nullptr, "f", nullptr, 0, items, "items");
	r.save.allow_registration(false);
	temp_dir dir;

	// random bytes are stored nearly as they are and zeros take next to
	// nothing: a stream of exactly `length` bytes is a few tries away
	auto stream_of_length = [&] (std::size_t length) {
		std::vector<std::uint8_t> file;
		std::size_t n = length - 40;
		for (int tries = 0; tries < 20; tries++)
		{
			// Reseeding on each try keeps the random prefix the same, so a change of n only
			// lengthens or shortens it and the stream size follows closely.
			std::mt19937 gen(1);
			for (std::size_t i = 0; i < items.size(); i++)
				items[i] = (i < n) ? std::uint8_t(gen()) : 0;
			file = write_to_file(r.save, dir.path / "c.sta");
			const std::size_t got = file.size() - 32;
			if (got == length)
				return file;
			// Corrects the guess by the miss: a stream of 16391 bytes when 16385 are wanted takes
			// 6 random bytes away.
			n = n + length - got;
		}
		ADD_FAILURE() << "no stream of " << length << " bytes";
		return std::vector<std::uint8_t>();
	};

	// With 16 KiB chunks, 16385 leaves just the last check byte for the second chunk, while 16389
	// puts all four there after one byte of data. 32769 and 32773 repeat this one chunk later, and
	// 20000 ends well inside a chunk.
	for (const std::size_t length : { 16385, 16389, 32769, 32773, 20000 })
	{
		SCOPED_TRACE(length);
		const std::vector<std::uint8_t> good = stream_of_length(length);
		ASSERT_FALSE(good.empty());
		const std::vector<std::uint8_t> saved = items;
		std::vector<std::uint8_t> followed = good;
		followed.insert(followed.end(), { 0x78, 0x9c, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16 });
		// The cast gives both pointers one type, which the braced list needs for deduction.
		for (const std::vector<std::uint8_t> *file : { &good, const_cast<const std::vector<std::uint8_t> *>(&followed) })
		{
			for (std::size_t back = 1; back <= 4; back++)
			{
				std::vector<std::uint8_t> bad = *file;
				// Counted from the end of good, not of bad, so in the followed file the flipped
				// bit still hits the check value and not the bytes behind it.
				bad[good.size() - back] ^= 0x01;
				std::fill(items.begin(), items.end(), 0xEE);
				EXPECT_EQ(read_from_bytes(r.save, bad), STATERR_READ_ERROR) << back << (file == &good ? "" : " followed");
				EXPECT_EQ(items, std::vector<std::uint8_t>(items.size(), 0xEE));
			}
			// a stream cut inside its check value
			std::vector<std::uint8_t> cut(good.begin(), good.end() - 2);
			EXPECT_EQ(read_from_bytes(r.save, cut), STATERR_READ_ERROR);
			// The undamaged file loads right after the refused ones, so a failed read must not
			// leave the manager unable to load.
			EXPECT_EQ(read_from_bytes(r.save, *file), STATERR_NONE);
			EXPECT_EQ(items, saved);
		}
	}
}
