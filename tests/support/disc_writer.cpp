/*
 * Turns a disc held in memory as raw 2352-byte frames into image files, and makes such frames from
 * payload bytes or samples. write_disc() checks the disc, makes the folder and hands over to one
 * writer, chosen by the form option. The writers join frames through track_bytes(), or directly
 * for CHD, describe them in metadata, sheet text or chunks, and store the result with save().
 * Audio frames stay most significant byte first in memory and are swapped on the way out where the
 * container wants it. A writer that fails returns an empty path and leaves the reason in the
 * caller's error string.
 */
#include "support/disc_writer.h"

#include "util/disc/chd_writer.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>

namespace discw {

namespace {

constexpr std::uint32_t SUBCODE = 96;
constexpr std::uint32_t CHD_FRAME = RAW_SECTOR + SUBCODE;

// Valid below 100: 74 gives 0x74, but 100 would put 10 in the upper digit.
std::uint8_t bcd(unsigned v) { return std::uint8_t(((v / 10) << 4) | (v % 10)); }

// Fills bytes 0-15 of a sector. Block 0 becomes 00:02:00 and block 4350 becomes 01:00:00, since
// 4350 + 150 is 4500 frames, one minute at 75 a second.
void put_header(std::uint8_t *s, std::uint32_t lba, std::uint8_t mode)
{
	static std::uint8_t const sync[12] = { 0x00, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x00 };
	std::memcpy(s, sync, 12);
	std::uint32_t const t = lba + 150;
	s[12] = bcd(t / (75 * 60));
	s[13] = bcd((t / 75) % 60);
	s[14] = bcd(t % 75);
	s[15] = mode;
}

void put_le32(std::uint8_t *p, std::uint32_t v)
{
	for (int i = 0; i < 4; ++i)
		p[i] = std::uint8_t(v >> (8 * i));
}

void add_le16(bytes &b, unsigned v) { b.push_back(std::uint8_t(v)); b.push_back(std::uint8_t(v >> 8)); }
void add_le32(bytes &b, std::uint32_t v) { add_le16(b, v & 0xffff); add_le16(b, v >> 16); }
void add_be16(bytes &b, unsigned v) { b.push_back(std::uint8_t(v >> 8)); b.push_back(std::uint8_t(v)); }
void add_be32(bytes &b, std::uint32_t v) { add_be16(b, v >> 16); add_be16(b, v & 0xffff); }
void add_be64(bytes &b, std::uint64_t v) { add_be32(b, std::uint32_t(v >> 32)); add_be32(b, std::uint32_t(v)); }
void add_text(bytes &b, char const *t) { while (*t) b.push_back(std::uint8_t(*t++)); }
void add(bytes &b, bytes const &more) { b.insert(b.end(), more.begin(), more.end()); }

// Its own inverse. An odd last byte stays where it is, and testing i + 1 keeps an empty vector
// from wrapping size() - 1.
void swap_pairs(bytes &b)
{
	for (std::size_t i = 0; i + 1 < b.size(); i += 2)
		std::swap(b[i], b[i + 1]);
}

bool save(std::filesystem::path const &path, bytes const &data, std::string &error)
{
	std::ofstream out(path, std::ios::binary | std::ios::trunc);
	out.write(reinterpret_cast<char const *>(data.data()), std::streamsize(data.size()));
	if (!out)
	{
		error = "cannot write " + path.string();
		return false;
	}
	return true;
}

bool save(std::filesystem::path const &path, std::string const &text, std::string &error)
{
	return save(path, bytes(text.begin(), text.end()), error);
}

// A position in a file, so no 150 is added here as in put_header(): 450 frames give 00:06:00.
std::string msf(std::uint64_t frames)
{
	char text[16];
	std::snprintf(text, sizeof(text), "%02u:%02u:%02u", unsigned(frames / 4500), unsigned(frames / 75 % 60), unsigned(frames % 75));
	return text;
}

char const *raw_type(track_kind kind)
{
	switch (kind)
	{
	case track_kind::mode1: return "MODE1_RAW";
	case track_kind::mode2: return "MODE2_RAW";
	case track_kind::audio: break;
	}
	return "AUDIO";
}

char const *cue_type(track_kind kind)
{
	switch (kind)
	{
	case track_kind::mode1: return "MODE1/2352";
	case track_kind::mode2: return "MODE2/2352";
	case track_kind::audio: break;
	}
	return "AUDIO";
}

// A track's frames as a container stores them: audio little-endian unless
// the container keeps it most significant byte first.
bytes track_bytes(track const &t, std::uint32_t size, bool audio_little_endian)
{
	bytes out;
	for (bytes const &f : t.frames)
		add(out, stored_part(t.kind, f, size));
	if (t.kind == track_kind::audio && audio_little_endian)
		swap_pairs(out);
	return out;
}

std::string two_digits(std::size_t n)
{
	char text[8];
	std::snprintf(text, sizeof(text), "%02u", unsigned(n));
	return text;
}

// ---------------------------------------------------------------- CHD

std::string write_chd(disc const &d, std::filesystem::path const &dir, std::string const &base, options const &o, std::string &error)
{
	using chdtest::tag;
	bool const gd_le = o.chd_metadata == tag("CHGT");
	chdtest::v5_image image;
	image.hunk_bytes = CHD_FRAME * o.frames_per_hunk;
	image.unit_bytes = CHD_FRAME;
	image.codecs[0] = o.chd_codec;
	// The binary record has a fixed size, a count and 24 bytes for each of 99 tracks, so entries
	// past the last track stay zero. write_disc() has already refused a disc with more.
	bytes chcd(4 + 99 * 24, 0);
	put_le32(chcd.data(), std::uint32_t(d.tracks.size()));
	for (std::size_t n = 0; n < d.tracks.size(); ++n)
	{
		track const &t = d.tracks[n];
		for (bytes f : t.frames)
		{
			if (t.kind == track_kind::audio && gd_le)
				swap_pairs(f);
			add(image.data, f);
			image.data.insert(image.data.end(), SUBCODE, 0);
		}
		std::uint32_t const frames = std::uint32_t(t.frames.size());
		// Rounds up to a multiple of 4: 5 frames give 8 - 5 = 3 extra, 8 give none. The text
		// metadata still counts the real frames only.
		std::uint32_t const extra = ((frames + 3) & ~3u) - frames;
		image.data.insert(image.data.end(), std::size_t(extra) * CHD_FRAME, 0);

		char text[200];
		int const number = int(n + 1);
		if (o.chd_metadata == tag("CHTR"))
			std::snprintf(text, sizeof(text), "TRACK:%d TYPE:%s SUBTYPE:NONE FRAMES:%u", number, raw_type(t.kind), frames);
		else if (o.chd_metadata == tag("CHT2"))
		{
			// A track without pregap is labelled MODE1 whatever its kind; a stored mode 2 gap
			// gives VMODE2_RAW. FRAMES includes a stored gap, as t.frames does.
			std::string const pgtype = !t.pregap ? std::string("MODE1") : (t.pregap_stored ? "V" : "") + std::string(raw_type(t.kind));
			std::snprintf(text, sizeof(text), "TRACK:%d TYPE:%s SUBTYPE:NONE FRAMES:%u PREGAP:%u PGTYPE:%s PGSUB:NONE POSTGAP:0",
					number, raw_type(t.kind), frames, t.pregap, pgtype.c_str());
		}
		else if (o.chd_metadata == tag("CHGD") || gd_le)
			std::snprintf(text, sizeof(text), "TRACK:%d TYPE:%s SUBTYPE:NONE FRAMES:%u PAD:0 PREGAP:0 PGTYPE:MODE1 PGSUB:NONE POSTGAP:0", number, raw_type(t.kind), frames);
		else if (o.chd_metadata == tag("CHCD"))
		{
			// the old binary form: six numbers per track, in host byte order
			std::uint8_t *r = chcd.data() + 4 + n * 24;
			std::uint32_t const type = t.kind == track_kind::mode1 ? 1 : t.kind == track_kind::mode2 ? 6 : 7;
			std::uint32_t const fields[6] = { type, 2, std::uint32_t(RAW_SECTOR), 0, frames, extra };
			std::memcpy(r, fields, sizeof(fields));
			// All tracks share one CHCD record, added after the loop, so no text record is made
			// here.
			continue;
		}
		else
		{
			error = "unknown CD metadata tag";
			return {};
		}
		image.metadata.push_back(chdtest::text_meta(o.chd_metadata, text));
	}
	if (o.chd_metadata == tag("CHCD"))
		image.metadata.push_back({ tag("CHCD"), 0, chcd });
	if (image.data.empty())
	{
		error = "a CHD needs at least one frame";
		return {};
	}
	auto const path = dir / (base + ".chd");
	return save(path, chdtest::write_v5(image).file, error) ? path.string() : std::string();
}

// ---------------------------------------------------------------- CUE sheets

std::string write_cue(disc const &d, std::filesystem::path const &dir, std::string const &base, options const &o, std::string &error)
{
	std::string sheet;
	if (o.form == container::cue)
	{
		// all tracks in one file, each found by its INDEX 01
		bytes bin;
		std::string const name = base + ".bin";
		sheet = "FILE \"" + name + "\" BINARY\r\n";
		for (std::size_t n = 0; n < d.tracks.size(); ++n)
		{
			sheet += "  TRACK " + two_digits(n + 1) + " " + cue_type(d.tracks[n].kind) + "\r\n";
			track const &t = d.tracks[n];
			// Must be read before this track is added, as it is where the track begins in the
			// file. After 300 frames, a stored gap of 150 gives INDEX 00 at 00:04:00 and INDEX 01
			// at 00:06:00; one not stored gives PREGAP 00:02:00 and INDEX 01 at 00:04:00.
			std::uint64_t const at = bin.size() / RAW_SECTOR;
			if (t.pregap && t.pregap_stored)
				sheet += "    INDEX 00 " + msf(at) + "\r\n";
			else if (t.pregap)
				sheet += "    PREGAP " + msf(t.pregap) + "\r\n";
			sheet += "    INDEX 01 " + msf(at + (t.pregap_stored ? t.pregap : 0)) + "\r\n";
			add(bin, track_bytes(d.tracks[n], RAW_SECTOR, true));
		}
		if (!save(dir / name, bin, error))
			return {};
	}
	else
	{
		for (std::size_t n = 0; n < d.tracks.size(); ++n)
		{
			track const &t = d.tracks[n];
			std::string const stem = base + " " + two_digits(n + 1);
			bytes data = track_bytes(t, RAW_SECTOR, true);
			if (o.form == container::cue_wave && t.kind == track_kind::audio)
			{
				bytes wav;
				add_text(wav, "RIFF");
				// Size of what follows this field: 4 bytes of WAVE, 24 of format chunk and 8 of
				// data chunk header make 36, plus the samples.
				add_le32(wav, std::uint32_t(36 + data.size()));
				add_text(wav, "WAVEfmt ");
				add_le32(wav, 16);
				add_le16(wav, 1);
				add_le16(wav, 2);
				add_le32(wav, 44100);
				add_le32(wav, 44100 * 4);
				add_le16(wav, 4);
				add_le16(wav, 16);
				add_text(wav, "data");
				add_le32(wav, std::uint32_t(data.size()));
				add(wav, data);
				if (!save(dir / (stem + ".wav"), wav, error))
					return {};
				sheet += "FILE \"" + stem + ".wav\" WAVE\r\n";
			}
			else
			{
				char const *type = "BINARY";
				if (o.form == container::cue_motorola)
				{
					// MOTOROLA files hold every track pair-swapped
					swap_pairs(data);
					type = "MOTOROLA";
				}
				if (!save(dir / (stem + ".bin"), data, error))
					return {};
				sheet += "FILE \"" + stem + ".bin\" " + type + "\r\n";
			}
			sheet += "  TRACK " + two_digits(n + 1) + " " + cue_type(t.kind) + "\r\n";
			sheet += "    INDEX 01 00:00:00\r\n";
		}
	}
	auto const path = dir / (base + ".cue");
	return save(path, sheet, error) ? path.string() : std::string();
}

// ---------------------------------------------------------------- cdrdao TOC

std::string write_toc(disc const &d, std::filesystem::path const &dir, std::string const &base, std::string &error)
{
	bytes bin;
	std::string const name = base + ".bin";
	std::string toc = "CD_ROM_XA\n\n";
	for (track const &t : d.tracks)
	{
		toc += std::string("TRACK ") + raw_type(t.kind) + "\n";
		// The offset is in bytes and the length in frames: a 150-frame track after 300 frames gets
		// #705600 150. It has to be taken before the track is added to bin.
		std::string const where = "#" + std::to_string(bin.size()) + " " + std::to_string(t.frames.size());
		if (t.kind == track_kind::audio)
			toc += "AUDIOFILE \"" + name + "\" SWAP " + where + "\n\n";
		else
			toc += "DATAFILE \"" + name + "\" " + where + "\n\n";
		add(bin, track_bytes(t, RAW_SECTOR, true));
	}
	if (!save(dir / name, bin, error))
		return {};
	auto const path = dir / (base + ".toc");
	return save(path, toc, error) ? path.string() : std::string();
}

// ---------------------------------------------------------------- Nero

bytes nero_chunk(char const *tag, bytes const &body)
{
	bytes chunk;
	add_text(chunk, tag);
	add_be32(chunk, std::uint32_t(body.size()));
	add(chunk, body);
	return chunk;
}

std::string write_nrg(disc const &d, std::filesystem::path const &dir, std::string const &base, options const &o, std::string &error)
{
	// Both track lists are filled in the loop and one is used. The DAOX body opens with 22 bytes:
	// 20 zeros, the first track number and the last.
	bytes image, dao(20, 0), tao;
	dao.push_back(1);
	dao.push_back(std::uint8_t(d.tracks.size()));
	for (track const &t : d.tracks)
	{
		// Nero stores mode 1 tracks cooked and audio little-endian
		std::uint32_t const size = t.kind == track_kind::mode1 ? std::uint32_t(FORM1_DATA) : std::uint32_t(RAW_SECTOR);
		std::uint32_t const mode = t.kind == track_kind::mode1 ? 0 : t.kind == track_kind::mode2 ? 6 : 7;
		std::uint64_t const start = image.size();
		add(image, track_bytes(t, size, true));
		// Each track takes 42 bytes. The two equal offsets leave the track no pregap, and the
		// third is its end. The mode goes into the upper byte of its field, so mode 6 is stored as
		// 06 00.
		dao.insert(dao.end(), 12, 0);
		add_be16(dao, size);
		add_be16(dao, mode << 8);
		add_be16(dao, 0);
		add_be64(dao, start);
		add_be64(dao, start);
		add_be64(dao, image.size());
		add_be32(tao, std::uint32_t(start));
		add_be32(tao, std::uint32_t(image.size() - start));
		add_be32(tao, mode);
		tao.insert(tao.end(), 8, 0);
	}
	// The chunks start here; the footer points back to this offset, so it is taken before they are
	// appended. Either footer is 12 bytes long.
	std::uint64_t const chain = image.size();
	add(image, o.form == container::nrg ? nero_chunk("DAOX", dao) : nero_chunk("ETNF", tao));
	add(image, nero_chunk("END!", {}));
	if (o.nero_ner5)
	{
		add_text(image, "NER5");
		add_be64(image, chain);
	}
	else
	{
		add_be32(image, 0);
		add_text(image, "NERO");
		add_be32(image, std::uint32_t(chain));
	}
	auto const path = dir / (base + ".nrg");
	return save(path, image, error) ? path.string() : std::string();
}

// ---------------------------------------------------------------- GDI

std::string write_gdi(disc const &d, std::filesystem::path const &dir, std::string const &base, std::string &error)
{
	std::string gdi = std::to_string(d.tracks.size()) + "\n";
	// Counts frames over all the tracks, although each has its own file: after a 300-frame track
	// the next starts at 300.
	std::uint64_t start = 0;
	for (std::size_t n = 0; n < d.tracks.size(); ++n)
	{
		track const &t = d.tracks[n];
		if (t.kind == track_kind::mode2)
		{
			error = "GDI files hold no mode 2 tracks";
			return {};
		}
		std::string const name = base + " " + two_digits(n + 1) + ".bin";
		if (!save(dir / name, track_bytes(t, RAW_SECTOR, true), error))
			return {};
		gdi += std::to_string(n + 1) + " " + std::to_string(start) + " " + (t.kind == track_kind::audio ? "0" : "4")
				+ " 2352 \"" + name + "\" 0\n";
		start += t.frames.size();
	}
	auto const path = dir / (base + ".gdi");
	return save(path, gdi, error) ? path.string() : std::string();
}

// ---------------------------------------------------------------- single track

std::string write_iso(disc const &d, std::filesystem::path const &dir, std::string const &base, options const &o, std::string &error)
{
	if (d.tracks.size() != 1 || d.tracks[0].kind == track_kind::audio)
	{
		error = "a single-track image holds exactly one data track";
		return {};
	}
	track const &t = d.tracks[0];
	std::uint64_t const frames = t.frames.size();
	switch (o.iso_sector)
	{
	case 2352:
		// any count: where the size is also whole 2048- or 2336-byte frames the sync tells
		if (!frames)
		{
			error = "a single-track image needs at least one frame";
			return {};
		}
		break;
	case 2336:
		// 2336 is 73 * 32 and 2048 is 64 * 32, so 64 frames make 149504 bytes, exactly 73 frames
		// of 2048. Such a size would not tell the two apart, and these frames have no sync to
		// decide it.
		if (t.kind != track_kind::mode2 || !frames || frames % 64 == 0)
		{
			error = "2336-byte frames need a mode 2 track whose frame count is not a multiple of 64";
			return {};
		}
		break;
	case 2048:
		if (t.kind != track_kind::mode1 || !frames)
		{
			error = "2048-byte frames need a mode 1 track";
			return {};
		}
		break;
	default:
		error = "frames of a single-track image are 2352, 2336 or 2048 bytes";
		return {};
	}
	auto const path = dir / (base + ".iso");
	return save(path, track_bytes(t, o.iso_sector, false), error) ? path.string() : std::string();
}

// The remainder of one byte value, shifted out low bit first. Entry 128 needs seven plain shifts
// to reach 1, and the eighth leaves the polynomial, 0xd8018001.
std::uint32_t edc_entry(std::uint32_t i)
{
	std::uint32_t v = i;
	for (int b = 0; b < 8; ++b)
		v = (v >> 1) ^ ((v & 1) ? 0xd8018001u : 0);
	return v;
}

} // anonymous namespace

std::uint32_t edc(std::uint8_t const *data, std::size_t length)
{
	static auto const table = [] {
		std::vector<std::uint32_t> t(256);
		for (std::uint32_t i = 0; i < 256; ++i)
			t[i] = edc_entry(i);
		return t;
	}();
	// Starting from zero means leading zero bytes do not change the result, and an empty range
	// gives 0.
	std::uint32_t crc = 0;
	for (std::size_t i = 0; i < length; ++i)
		crc = (crc >> 8) ^ table[(crc ^ data[i]) & 0xff];
	return crc;
}

bytes mode1_sector(std::uint32_t lba, std::uint8_t const *user)
{
	bytes s(RAW_SECTOR, 0);
	put_header(s.data(), lba, 1);
	std::memcpy(&s[16], user, FORM1_DATA);
	// Covers sync, header and data, 16 + 2048 bytes. It has to be in place before make_ecc(),
	// because the parity covers it too; the 8 bytes after it stay zero.
	put_le32(&s[2064], edc(s.data(), 2064));
	chdtest::make_ecc(s.data());
	return s;
}

bytes mode2_form1_sector(std::uint32_t lba, std::uint8_t const *subheader, std::uint8_t const *user)
{
	bytes s(RAW_SECTOR, 0);
	put_header(s.data(), lba, 2);
	std::memcpy(&s[16], subheader, 4);
	// The form bit is cleared before the second copy is made and the code computed, so both copies
	// and the EDC agree: submode 0x64 becomes 0x44.
	s[18] &= std::uint8_t(~0x20);
	std::memcpy(&s[20], &s[16], 4);
	std::memcpy(&s[24], user, FORM1_DATA);
	put_le32(&s[2072], edc(&s[16], 2072 - 16));
	chdtest::make_ecc(s.data());   // with the header counted as zero
	return s;
}

bytes mode2_form2_sector(std::uint32_t lba, std::uint8_t const *subheader, std::uint8_t const *user)
{
	bytes s(RAW_SECTOR, 0);
	put_header(s.data(), lba, 2);
	std::memcpy(&s[16], subheader, 4);
	s[18] |= 0x20;
	std::memcpy(&s[20], &s[16], 4);
	std::memcpy(&s[24], user, FORM2_DATA);
	// Covers 8 + 2324 bytes and fills the sector's last four; form 2 has no parity to add.
	put_le32(&s[2348], edc(&s[16], 2348 - 16));
	return s;
}

bytes audio_frame(std::int16_t const *samples)
{
	bytes f;
	f.reserve(RAW_SECTOR);
	for (std::size_t i = 0; i < RAW_SECTOR / 2; ++i)
		add_be16(f, std::uint16_t(samples[i]));
	return f;
}

bytes stored_part(track_kind kind, bytes const &raw, std::uint32_t size)
{
	// Skips sync and header (16 bytes), and the subheader (8 more) for mode 2 data. The slice is
	// not checked, so raw needs from + size bytes.
	std::size_t from = 0;
	if (size == 2336)
		from = 16;
	else if (size == 2048)
		from = kind == track_kind::mode2 ? 24 : 16;
	return bytes(raw.begin() + std::ptrdiff_t(from), raw.begin() + std::ptrdiff_t(from + size));
}

std::uint32_t stored_size(track_kind kind, options const &o)
{
	// Has to agree with the sizes that write_nrg() and write_iso() pass to track_bytes().
	if (o.form == container::iso)
		return o.iso_sector;
	if ((o.form == container::nrg || o.form == container::nrg_tao) && kind == track_kind::mode1)
		return std::uint32_t(FORM1_DATA);
	return std::uint32_t(RAW_SECTOR);
}

std::string write_disc(disc const &d, std::filesystem::path const &dir, std::string const &base, options const &o, std::string &error)
{
	error.clear();
	if (d.tracks.empty() || d.tracks.size() > 99)
	{
		error = "a disc has 1 to 99 tracks";
		return {};
	}
	// The writers count on this: write_cue() divides file sizes by 2352 to find tracks, and
	// stored_part() slices without a check.
	for (track const &t : d.tracks)
		for (bytes const &f : t.frames)
			if (f.size() != RAW_SECTOR)
			{
				error = "every frame is 2352 bytes";
				return {};
			}
	std::error_code ec;
	// A failure is not reported here; it shows when save() cannot open a file in the folder.
	std::filesystem::create_directories(dir, ec);
	switch (o.form)
	{
	case container::chd: return write_chd(d, dir, base, o, error);
	case container::cue:
	case container::cue_motorola:
	case container::cue_wave: return write_cue(d, dir, base, o, error);
	case container::toc: return write_toc(d, dir, base, error);
	case container::nrg:
	case container::nrg_tao: return write_nrg(d, dir, base, o, error);
	case container::gdi: return write_gdi(d, dir, base, error);
	case container::iso: return write_iso(d, dir, base, o, error);
	}
	error = "unknown container";
	return {};
}

disc make_disc(layout const &l)
{
	disc d;
	std::mt19937 rng(l.seed);
	std::size_t taken = 0;
	// The taken count runs on from sector to sector. With a 3000-byte payload the second 2048-byte
	// sector starts at byte 2048 and begins again at 0 after 952 bytes. The random case draws one
	// number per byte, so a seed repeats its disc.
	auto next_payload = [&] (std::uint8_t *out, std::size_t n)
	{
		for (std::size_t i = 0; i < n; ++i)
			out[i] = l.payload.empty() ? std::uint8_t(rng()) : l.payload[taken++ % l.payload.size()];
	};

	if (l.data_frames)
	{
		track data;
		data.kind = l.mode1 ? track_kind::mode1 : track_kind::mode2;
		std::uint8_t user[FORM2_DATA];
		for (std::uint32_t f = 0; f < l.data_frames; ++f)
		{
			// With form2_every 4, frames 3, 7 and 11 are form 2. The test for zero comes first and
			// guards the modulo.
			bool const form2 = !l.mode1 && l.form2_every && (f % l.form2_every) == l.form2_every - 1;
			next_payload(user, form2 ? FORM2_DATA : FORM1_DATA);
			// file 1, channel 0; data sectors, or real-time form 2 sectors
			std::uint8_t const sub[4] = { 1, 0, std::uint8_t(form2 ? 0x64 : 0x08), 0 };
			if (l.mode1)
				data.frames.push_back(mode1_sector(f, user));
			else
				data.frames.push_back(form2 ? mode2_form2_sector(f, sub, user) : mode2_form1_sector(f, sub, user));
		}
		d.tracks.push_back(std::move(data));
	}
	if (l.audio_frames)
	{
		track audio;
		audio.kind = track_kind::audio;
		std::int16_t samples[RAW_SECTOR / 2];
		double const pi = std::acos(-1.0);
		for (std::uint32_t f = 0; f < l.audio_frames; ++f)
		{
			for (std::size_t i = 0; i < 588; ++i)
			{
				// Time runs on from frame to frame (frame 1 starts at sample 588), so the sine has
				// no jump at the borders.
				double const t = double(std::size_t(f) * 588 + i) / 44100.0;
				std::int16_t const v = std::int16_t(std::lround(12000.0 * std::sin(2 * pi * l.tone_hz * t)));
				samples[2 * i] = v;
				samples[2 * i + 1] = std::int16_t(-v);
			}
			audio.frames.push_back(audio_frame(samples));
		}
		d.tracks.push_back(std::move(audio));
	}
	return d;
}

} // namespace discw
