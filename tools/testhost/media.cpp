/*
 * Builds a PNG or WAV file completely in memory, then writes it to disk in one go. The put helpers
 * append to a growing byte vector, high byte first for PNG and low byte first for WAV, so the
 * result doesn't depend on the machine's byte order. Both writers end in save and return its
 * result.
 */
#include "media.h"

#include <cstdio>
#include <cstring>
#include <zlib.h>

namespace testhost_media {
namespace {

void put32be(std::vector<uint8_t> &out, uint32_t v)
{
	for (int shift = 24; shift >= 0; shift -= 8)
		out.push_back(uint8_t(v >> shift));
}

void put_chunk(std::vector<uint8_t> &out, const char *type, const std::vector<uint8_t> &data)
{
	put32be(out, uint32_t(data.size()));
	// Taken after the length is written, because a PNG chunk's CRC covers the type and data but
	// not the length.
	size_t start = out.size();
	out.insert(out.end(), type, type + 4);
	out.insert(out.end(), data.begin(), data.end());
	uLong crc = crc32(0, out.data() + start, uInt(out.size() - start));
	put32be(out, uint32_t(crc));
}

bool save(const std::string &path, const void *data, size_t size)
{
	FILE *f = std::fopen(path.c_str(), "wb");
	if (!f)
		return false;
	bool ok = std::fwrite(data, 1, size, f) == size;
	// fclose comes first in the test so that the file is closed even after a short write; it can
	// also fail itself when flushing buffered bytes.
	return std::fclose(f) == 0 && ok;
}

void put16le(std::vector<uint8_t> &out, uint16_t v)
{
	out.push_back(uint8_t(v));
	out.push_back(uint8_t(v >> 8));
}

void put32le(std::vector<uint8_t> &out, uint32_t v)
{
	put16le(out, uint16_t(v));
	put16le(out, uint16_t(v >> 16));
}

} // namespace

bool write_png(const std::string &path, const void *pixels, unsigned width, unsigned height, size_t pitch)
{
	if (!pixels || !width || !height)
		return false;
	std::vector<uint8_t> raw;
	// Three bytes per pixel plus one filter byte per row: a 2x2 picture takes 14.
	raw.reserve(size_t(height) * (size_t(width) * 3 + 1));
	auto base = static_cast<const uint8_t *>(pixels);
	for (unsigned y = 0; y < height; ++y)
	{
		raw.push_back(0);   // no filter
		for (unsigned x = 0; x < width; ++x)
		{
			uint32_t p;
			// memcpy reads the pixel without needing aligned rows; the shifts then drop the unused
			// top byte.
			std::memcpy(&p, base + y * pitch + x * 4, 4);
			raw.push_back(uint8_t(p >> 16));
			raw.push_back(uint8_t(p >> 8));
			raw.push_back(uint8_t(p));
		}
	}
	// Holds the worst-case size going in; compress2 replaces it with the real one, to which the
	// buffer is then cut.
	uLongf packed_size = compressBound(uLong(raw.size()));
	std::vector<uint8_t> packed(packed_size);
	if (compress2(packed.data(), &packed_size, raw.data(), uLong(raw.size()), 6) != Z_OK)
		return false;
	packed.resize(packed_size);

	std::vector<uint8_t> out = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
	std::vector<uint8_t> ihdr;
	put32be(ihdr, width);
	put32be(ihdr, height);
	ihdr.insert(ihdr.end(), { 8, 2, 0, 0, 0 });   // 8-bit RGB
	put_chunk(out, "IHDR", ihdr);
	put_chunk(out, "IDAT", packed);
	put_chunk(out, "IEND", {});
	return save(path, out.data(), out.size());
}

bool write_wav(const std::string &path, const std::vector<int16_t> &samples)
{
	const uint32_t rate = 48000, channels = 2, bits = 16;
	uint32_t data_bytes = uint32_t(samples.size() * 2);
	std::vector<uint8_t> out;
	out.insert(out.end(), { 'R', 'I', 'F', 'F' });
	// Counts everything after this field: 4 bytes of "WAVE", 24 of format chunk and 8 of data
	// header make 36.
	put32le(out, 36 + data_bytes);
	out.insert(out.end(), { 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ' });
	put32le(out, 16);
	put16le(out, 1);   // PCM
	put16le(out, uint16_t(channels));
	put32le(out, rate);
	put32le(out, rate * channels * bits / 8);
	put16le(out, uint16_t(channels * bits / 8));
	put16le(out, uint16_t(bits));
	out.insert(out.end(), { 'd', 'a', 't', 'a' });
	put32le(out, data_bytes);
	for (int16_t s : samples)
		put16le(out, uint16_t(s));
	return save(path, out.data(), out.size());
}

} // namespace testhost_media
