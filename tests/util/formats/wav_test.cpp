/*
 * Records short wav files in a scratch folder, then reads them back and checks header fields and
 * samples at fixed offsets. The layout expected is a 44-byte header followed by 16-bit
 * little-endian samples. Each test that reads a file releases its writer first, so that slurp sees
 * the finished recording.
 */
#include "util/archive/archive_test_support.h"

#include "util/formats/wavwrite.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using test::bytes;
using test::le32_at;

// A path that cannot be opened gives an empty result, which the size assertions catch before
// anything is indexed.
bytes slurp(std::string const &path)
{
	std::ifstream in(path, std::ios::binary);
	return bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Low byte first whatever the host's order. There is no bounds check, so assert the size
// beforehand.
std::uint16_t u16(bytes const &b, std::size_t at) { return std::uint16_t(b[at] | (b[at + 1] << 8)); }
std::int16_t s16(bytes const &b, std::size_t at) { return std::int16_t(u16(b, at)); }

struct wav_fixture : ::testing::Test
{
	test::scratch_dir dir{ "wav_test" };
	// Built from dir, which therefore has to be declared first.
	std::string path = (dir.path / "out.wav").string();

	util::wav_file_ptr open(int rate = 48000, int channels = 2)
	{
		util::wav_file_ptr wav = util::wav_open(path, rate, channels);
		EXPECT_TRUE(wav);
		return wav;
	}
};

TEST_F(wav_fixture, header_of_an_empty_recording)
{
	open().reset();
	bytes const b = slurp(path);
	ASSERT_EQ(b.size(), 44U);
	EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
	// The RIFF size leaves out its own 8-byte prefix: 44 - 8 = 36.
	EXPECT_EQ(le32_at(b, 4), 36U);
	EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
	EXPECT_EQ(le32_at(b, 16), 16U);
	EXPECT_EQ(u16(b, 20), 1U);
	EXPECT_EQ(u16(b, 22), 2U);
	EXPECT_EQ(le32_at(b, 24), 48000U);
	// 48000 frames of 2 channels at 2 bytes each.
	EXPECT_EQ(le32_at(b, 28), 192000U);
	EXPECT_EQ(u16(b, 32), 4U);
	EXPECT_EQ(u16(b, 34), 16U);
	EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
	EXPECT_EQ(le32_at(b, 40), 0U);
}

TEST_F(wav_fixture, sizes_follow_the_samples)
{
	std::vector<std::int16_t> samples(960);
	for (std::size_t i = 0; i < samples.size(); ++i)
		samples[i] = std::int16_t(i * 37 - 9000);
	{
		util::wav_file_ptr wav = open();
		// The count is in samples over both channels, not frames: 960 samples make 1920 bytes.
		util::wav_add_data_16(*wav, samples.data(), 960);
		util::wav_add_data_16(*wav, samples.data(), 0);
	}
	bytes const b = slurp(path);
	ASSERT_EQ(b.size(), 44U + 1920U);
	EXPECT_EQ(le32_at(b, 4), 1956U);
	EXPECT_EQ(le32_at(b, 40), 1920U);
	for (std::size_t i = 0; i < samples.size(); ++i)
		ASSERT_EQ(s16(b, 44 + 2 * i), samples[i]) << i;
}

TEST_F(wav_fixture, converting_and_interleaving_forms)
{
	// With a shift of 8, 2147483392 becomes 8388607 and is clamped to 32767, while -1 stays -1 as
	// the shift keeps the sign.
	std::int32_t const wide[] = { 2147483392, -8388608, 256 * 1000, -1 };
	std::int16_t const left[] = { 1, 3 }, right[] = { 2, 4 };
	std::int32_t const left32[] = { 0x7FFFFFFF, 512 }, right32[] = { INT32_MIN, -512 };
	{
		util::wav_file_ptr wav = open();
		util::wav_add_data_32(*wav, wide, 4, 8);
		// Here the count is per channel, so 2 writes four samples, left before right.
		util::wav_add_data_16lr(*wav, left, right, 2);
		util::wav_add_data_32lr(*wav, left32, right32, 2, 8);
		// count 0 writes nothing
		util::wav_add_data_32(*wav, wide, 0, 8);
		util::wav_add_data_16lr(*wav, left, right, 0);
		util::wav_add_data_32lr(*wav, left32, right32, 0, 8);
	}
	bytes const b = slurp(path);
	std::int16_t const expected[] = { 32767, -32768, 1000, -1, 1, 2, 3, 4, 32767, -32768, 2, -2 };
	ASSERT_EQ(b.size(), 44U + sizeof(expected));
	for (std::size_t i = 0; i < std::size(expected); ++i)
		EXPECT_EQ(s16(b, 44 + 2 * i), expected[i]) << i;
	EXPECT_EQ(le32_at(b, 40), sizeof(expected));
}

TEST_F(wav_fixture, close_of_null_and_unopenable_paths)
{
	util::wav_close(nullptr);
	EXPECT_FALSE(util::wav_open((dir.path / "missing" / "out.wav").string(), 48000, 2));
	// Opening must not create the missing parent folder.
	EXPECT_FALSE(std::filesystem::exists(dir.path / "missing"));
	EXPECT_FALSE(util::wav_open(dir.path.string(), 48000, 2));   // a folder
}

} // anonymous namespace
