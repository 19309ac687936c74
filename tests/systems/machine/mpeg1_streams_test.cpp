// Whole streams made by tools/make_mpeg1_fixtures: system streams through
// the demultiplexers, then the decoders against references from another
// decoder.
#include "systems/machine/mpeg1_audio.h"
#include "systems/machine/mpeg1_demux.h"
#include "systems/machine/mpeg1_video.h"

#include "mpeg1_test_data.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<uint8_t>;
using mpeg1_test::data_dir;

bytes read_file(const std::string &path)
{
	std::ifstream in(path, std::ios::binary);
	return bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// All input is handed over at once and the output is collected in 64 KiB pieces while inflate
// returns Z_OK. A truncated file ends the loop with an error code other than Z_STREAM_END, which
// fails the check but still returns what was unpacked.
bytes inflate_file(const std::string &path)
{
	const bytes z = read_file(path);
	bytes out;
	z_stream s{};
	if (inflateInit(&s) != Z_OK)
		return out;
	s.next_in = const_cast<Bytef *>(z.data());
	s.avail_in = uInt(z.size());
	uint8_t buf[65536];
	int rc;
	do
	{
		s.next_out = buf;
		s.avail_out = sizeof(buf);
		rc = inflate(&s, Z_NO_FLUSH);
		out.insert(out.end(), buf, buf + (sizeof(buf) - s.avail_out));
	} while (rc == Z_OK);
	inflateEnd(&s);
	EXPECT_EQ(rc, Z_STREAM_END) << path;
	return out;
}

struct entry
{
	std::string name, kind;
	size_t es_size = 0;
	uint32_t es_crc = 0;
	int width = 0, height = 0, channels = 0;
	std::string types;
	std::vector<std::string> time_codes;
};

// Each line holds a name, a kind, the elementary stream's size and its CRC in hex. Video adds the
// size as 352x240, one letter per picture and comma-separated time codes; other kinds add a
// channel count. A file that cannot be opened gives an empty list.
std::vector<entry> manifest()
{
	std::vector<entry> out;
	std::ifstream in(data_dir() + "manifest.txt");
	std::string line;
	while (std::getline(in, line))
	{
		std::istringstream ls(line);
		entry e;
		std::string crc;
		ls >> e.name >> e.kind >> e.es_size >> crc;
		e.es_crc = uint32_t(std::stoul(crc, nullptr, 16));
		if (e.kind == "video")
		{
			std::string size, codes;
			ls >> size >> e.types >> codes;
			// stoi stops at the x, so this reads the width alone.
			e.width = std::stoi(size);
			e.height = std::stoi(size.substr(size.find('x') + 1));
			std::istringstream cs(codes);
			std::string c;
			while (std::getline(cs, c, ','))
				e.time_codes.push_back(c);
		}
		else
			ls >> e.channels;
		out.push_back(e);
	}
	return out;
}

bytes demux(const bytes &stream, uint8_t base)
{
	mpeg1_demuxer d(base);
	bytes out;
	for (uint8_t b : stream)
		if (d.feed(b, 0))
			out.push_back(b);
	return out;
}

// Takes two-digit hours, minutes, seconds and pictures with one separator between them. Minutes
// start at bit 0, hours at 6, pictures at 16 and seconds at 22, so 01:02:03:04 becomes 0xC40042.
uint32_t packed_time_code(const std::string &t)
{
	const unsigned h = unsigned(std::stoi(t.substr(0, 2))), m = unsigned(std::stoi(t.substr(3, 2)));
	const unsigned s = unsigned(std::stoi(t.substr(6, 2))), p = unsigned(std::stoi(t.substr(9, 2)));
	return m | h << 6 | p << 16 | s << 22;
}

// Identical planes would divide by zero, so they score a fixed 99 dB. The 40 dB asked for below
// allows a mean squared error of about 6.5.
double psnr(const uint8_t *a, const uint8_t *b, size_t n)
{
	double se = 0;
	for (size_t i = 0; i < n; ++i)
	{
		const double d = double(a[i]) - double(b[i]);
		se += d * d;
	}
	return se == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 * double(n) / se);
}

struct shown
{
	int type;
	uint32_t time_code;
	bytes y, cb, cr; // visible planes
};

// Rows in the decoder are coded_width or chroma_width apart, which can exceed the visible width,
// so each row is cut to the visible part. A null frame fails the test and adds no picture, and the
// picture count then fails as well.
void grab_frame(const mpeg1_video_decoder &d, const mpeg1_video_decoder::frame *f, std::vector<shown> &out)
{
	ASSERT_NE(f, nullptr);
	shown s{f->picture_type, f->time_code, {}, {}, {}};
	const int w = d.width(), h = d.height();
	for (int i = 0; i < h; ++i)
		s.y.insert(s.y.end(), f->y.data() + i * d.coded_width(), f->y.data() + i * d.coded_width() + w);
	for (int i = 0; i < h / 2; ++i)
	{
		s.cb.insert(s.cb.end(), f->cb.data() + i * d.chroma_width(), f->cb.data() + i * d.chroma_width() + w / 2);
		s.cr.insert(s.cr.end(), f->cr.data() + i * d.chroma_width(), f->cr.data() + i * d.chroma_width() + w / 2);
	}
	out.push_back(std::move(s));
}

void grab(const mpeg1_video_decoder &d, std::vector<shown> &out) { grab_frame(d, d.display(), out); }

TEST(Mpeg1Streams, ManifestIsThere)
{
	// The stream tests loop over the manifest and would pass on an empty one, so this test catches
	// a wrong data folder.
	EXPECT_GE(manifest().size(), 10u) << data_dir();
}

TEST(Mpeg1Streams, Video)
{
	for (auto const &e : manifest())
	{
		if (e.kind != "video")
			continue;
		SCOPED_TRACE(e.name);
		const bytes es = demux(read_file(data_dir() + e.name + ".mpg"), 0xE0);
		ASSERT_EQ(es.size(), e.es_size);
		// Size and CRC are checked before decoding, which keeps a demultiplexer error apart from a
		// decoder error.
		EXPECT_EQ(crc32(0, es.data(), uInt(es.size())), e.es_crc);

		auto d = std::make_unique<mpeg1_video_decoder>();
		std::vector<shown> pictures;
		std::vector<uint32_t> gop_codes;
		// Writes of 1500 bytes ignore picture borders, so start codes and pictures get split
		// between calls.
		for (size_t pos = 0; pos < es.size(); pos += 1500)
		{
			d->write(es.data() + pos, std::min<size_t>(1500, es.size() - pos));
			while (d->decode())
				if (d->display())
					grab(*d, pictures);
		}
		// A sequence end code, so that the last picture also has a start code after it.
		const uint8_t end[] = {0x00, 0x00, 0x01, 0xB7};
		d->write(end, 4);
		while (d->decode())
			if (d->display())
				grab(*d, pictures);
		// The last anchor is still held back: after a B-picture it is the
		// future frame, otherwise display_decoded_frame shows it.
		if (d->picture_type() == 3)
			grab_frame(*d, &d->frame_at(d->future_index()), pictures);
		else
		{
			d->display_decoded_frame();
			grab(*d, pictures);
		}

		const bytes ref = inflate_file(data_dir() + e.name + ".ref.z");
		// Reference pictures follow each other as Y, Cb and Cr planes with chroma halved in both
		// directions: 352x240 gives 84,480 + 2 x 21,120 bytes.
		const size_t luma = size_t(e.width) * size_t(e.height), chroma = luma / 4;
		ASSERT_EQ(ref.size(), e.types.size() * (luma + 2 * chroma));
		ASSERT_EQ(pictures.size(), e.types.size());
		std::string types;
		std::vector<uint32_t> i_codes;
		double worst = 99;
		for (size_t i = 0; i < pictures.size(); ++i)
		{
			const auto &p = pictures[i];
			types += "?IPB"[p.type & 3];
			// The manifest's time codes are compared with those of the I-pictures only, in display
			// order.
			if (p.type == 1)
				i_codes.push_back(p.time_code);
			const uint8_t *r = ref.data() + i * (luma + 2 * chroma);
			const double py = psnr(p.y.data(), r, luma);
			const double pb = psnr(p.cb.data(), r + luma, chroma);
			const double pr = psnr(p.cr.data(), r + luma + chroma, chroma);
			EXPECT_GE(py, 40.0) << "picture " << i;
			EXPECT_GE(pb, 40.0) << "picture " << i;
			EXPECT_GE(pr, 40.0) << "picture " << i;
			worst = std::min({worst, py, pb, pr});
		}
		EXPECT_EQ(types, e.types);
		std::vector<uint32_t> want;
		for (auto const &t : e.time_codes)
			want.push_back(packed_time_code(t));
		EXPECT_EQ(i_codes, want);
		RecordProperty(e.name + "_worst_psnr", std::to_string(worst));
	}
}

TEST(Mpeg1Streams, Audio)
{
	for (auto const &e : manifest())
	{
		if (e.kind != "audio")
			continue;
		SCOPED_TRACE(e.name);
		const bytes es = demux(read_file(data_dir() + e.name + ".mpg"), 0xC0);
		ASSERT_EQ(es.size(), e.es_size);
		EXPECT_EQ(crc32(0, es.data(), uInt(es.size())), e.es_crc);

		auto d = std::make_unique<mpeg1_audio_decoder>();
		std::vector<int16_t> pcm;
		for (size_t pos = 0; pos < es.size(); pos += 700)
		{
			d->write(es.data() + pos, uint32_t(std::min<size_t>(700, es.size() - pos)));
			while (int n = d->decode())
				for (int i = 0; i < n; ++i)
				{
					pcm.push_back(d->pcm()[2 * i]);
					// pcm holds pairs even for one channel, while a mono reference has one value
					// per sample, so the right side is then left out.
					if (e.channels == 2)
						pcm.push_back(d->pcm()[2 * i + 1]);
				}
		}
		const bytes raw = inflate_file(data_dir() + e.name + ".ref.z");
		ASSERT_EQ(raw.size(), pcm.size() * 2);
		int worst = 0;
		double signal = 0, noise = 0;
		for (size_t i = 0; i < pcm.size(); ++i)
		{
			// Reference samples are little-endian 16-bit; the cast restores the sign, so FE FF
			// becomes -2.
			const int r = int16_t(uint16_t(raw[2 * i] | raw[2 * i + 1] << 8));
			worst = std::max(worst, std::abs(r - pcm[i]));
			signal += double(r) * r;
			noise += double(r - pcm[i]) * (r - pcm[i]);
		}
		const double snr = noise == 0 ? 200 : 10 * std::log10(signal / noise);
		// Either every sample is within one step of the reference, or the total error lies at
		// least 90 dB below the signal.
		EXPECT_TRUE(worst <= 1 || snr >= 90) << "max difference " << worst << ", SNR " << snr;
	}
}

} // namespace
