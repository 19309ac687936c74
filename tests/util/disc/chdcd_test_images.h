// Test helpers for CD images: a scratch folder per test, track data whose
// bytes tell which frame and byte they are, and writers of WAV and Nero
// files built at test time.
#ifndef KIRO_TESTS_UTIL_DISC_CHDCD_TEST_IMAGES_H
#define KIRO_TESTS_UTIL_DISC_CHDCD_TEST_IMAGES_H

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace cdtest {

namespace fs = std::filesystem;

using bytes = std::vector<std::uint8_t>;

// Byte i of frame f of a track whose pattern is seed.
inline std::uint8_t pattern(std::uint32_t seed, std::uint32_t frame, std::uint32_t i)
{
	return std::uint8_t((seed * 131 + frame * 7 + i * 3 + (i >> 8)) & 0xff);
}

inline bytes frames(std::uint32_t seed, std::uint32_t count, std::uint32_t frame_size)
{
	bytes data(std::size_t(count) * frame_size);
	for (std::uint32_t f = 0; f < count; f++)
		for (std::uint32_t i = 0; i < frame_size; i++)
			data[std::size_t(f) * frame_size + i] = pattern(seed, f, i);
	return data;
}

inline void put_le16(bytes &b, unsigned v) { b.push_back(std::uint8_t(v)); b.push_back(std::uint8_t(v >> 8)); }
inline void put_le32(bytes &b, std::uint32_t v) { put_le16(b, v & 0xffff); put_le16(b, v >> 16); }
inline void put_be16(bytes &b, unsigned v) { b.push_back(std::uint8_t(v >> 8)); b.push_back(std::uint8_t(v)); }
inline void put_be32(bytes &b, std::uint32_t v) { put_be16(b, v >> 16); put_be16(b, v & 0xffff); }
inline void put_be64(bytes &b, std::uint64_t v) { put_be32(b, std::uint32_t(v >> 32)); put_be32(b, std::uint32_t(v)); }
inline void put_text(bytes &b, char const *t) { while (*t) b.push_back(std::uint8_t(*t++)); }

struct wav_format
{
	unsigned format = 1, channels = 2, bits = 16;
	std::uint32_t rate = 44100;
};

// A canonical 44-byte header then the samples.
inline bytes wav(bytes const &samples, wav_format fmt = {})
{
	bytes b;
	put_text(b, "RIFF");
	put_le32(b, std::uint32_t(36 + samples.size()));
	put_text(b, "WAVE");
	put_text(b, "fmt ");
	put_le32(b, 16);
	put_le16(b, fmt.format);
	put_le16(b, fmt.channels);
	put_le32(b, fmt.rate);
	put_le32(b, fmt.rate * fmt.channels * fmt.bits / 8);
	put_le16(b, fmt.channels * fmt.bits / 8);
	put_le16(b, fmt.bits);
	put_text(b, "data");
	put_le32(b, std::uint32_t(samples.size()));
	b.insert(b.end(), samples.begin(), samples.end());
	return b;
}

struct nero_dao_track
{
	unsigned sector_size;
	unsigned mode;
	std::uint64_t index0, index1, end;
};

// A "DAOX" chunk of the given tracks, numbered from first.
inline bytes nero_daox(unsigned first, std::vector<nero_dao_track> const &tracks, int last = -1)
{
	bytes body(20, 0);
	body.push_back(std::uint8_t(first));
	body.push_back(std::uint8_t(last >= 0 ? unsigned(last) : first + tracks.size() - 1));
	for (auto const &t : tracks)
	{
		body.insert(body.end(), 12, 0);
		put_be16(body, t.sector_size);
		put_be16(body, t.mode);
		put_be16(body, 0);
		put_be64(body, t.index0);
		put_be64(body, t.index1);
		put_be64(body, t.end);
	}
	bytes chunk;
	put_text(chunk, "DAOX");
	put_be32(chunk, std::uint32_t(body.size()));
	chunk.insert(chunk.end(), body.begin(), body.end());
	return chunk;
}

inline bytes nero_chunk(char const *tag, bytes const &body)
{
	bytes chunk;
	put_text(chunk, tag);
	put_be32(chunk, std::uint32_t(body.size()));
	chunk.insert(chunk.end(), body.begin(), body.end());
	return chunk;
}

// Track data, the chunks at the chain offset, "END!" and the NER5 footer.
inline bytes nero_image(bytes const &data, std::vector<bytes> const &chunks, bool ner5 = true)
{
	bytes image = data;
	std::uint64_t const chain = image.size();
	for (auto const &c : chunks)
		image.insert(image.end(), c.begin(), c.end());
	bytes end = nero_chunk("END!", {});
	image.insert(image.end(), end.begin(), end.end());
	if (ner5)
	{
		put_text(image, "NER5");
		put_be64(image, chain);
	}
	else
	{
		put_be32(image, 0);
		put_text(image, "NERO");
		put_be32(image, std::uint32_t(chain));
	}
	return image;
}

class scratch : public ::testing::Test
{
protected:
	fs::path dir;

	void SetUp() override
	{
		auto const *info = ::testing::UnitTest::GetInstance()->current_test_info();
		// one folder even for parameterised names ("Suite/Test/param"), so that nothing stays behind
		std::string name = "kiro_cd_" + std::to_string(getpid()) + "_" + info->test_suite_name() + "_" + info->name();
		std::replace(name.begin(), name.end(), '/', '_');
		dir = fs::temp_directory_path() / name;
		fs::remove_all(dir);
		fs::create_directories(dir);
	}
	void TearDown() override { fs::remove_all(dir); }

	std::string path(std::string const &name) const { return (dir / name).string(); }

	std::string write(std::string const &name, bytes const &data) const
	{
		std::string const p = path(name);
		fs::create_directories(fs::path(p).parent_path());
		std::ofstream(p, std::ios::binary).write(reinterpret_cast<char const *>(data.data()), std::streamsize(data.size()));
		return p;
	}
	std::string write(std::string const &name, std::string const &text) const
	{
		return write(name, bytes(text.begin(), text.end()));
	}
	// A file of zeros that takes no room on disk.
	std::string sparse(std::string const &name, std::uint64_t size) const
	{
		std::string const p = write(name, bytes());
		fs::resize_file(p, size);
		return p;
	}
};

} // namespace cdtest

#endif // KIRO_TESTS_UTIL_DISC_CHDCD_TEST_IMAGES_H
