// Small ZIP and 7z writers for tests and fuzz seeds: members are compressed
// with zlib and liblzma, and every field a test needs to bend can be set.
#ifndef KIRO_TESTS_UTIL_ARCHIVE_ARCHIVE_TEST_WRITERS_H
#define KIRO_TESTS_UTIL_ARCHIVE_ARCHIVE_TEST_WRITERS_H

#include <lzma.h>
#include <zlib.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace test {

using bytes = std::vector<std::uint8_t>;

// Low byte first, and bits above the sixteenth are dropped: 0x12345 is written as 45 23.
inline void put16(bytes &b, std::uint32_t v) { b.push_back(std::uint8_t(v)); b.push_back(std::uint8_t(v >> 8)); }
inline void put32(bytes &b, std::uint32_t v) { put16(b, v & 0xffff); put16(b, v >> 16); }
inline void put64(bytes &b, std::uint64_t v) { put32(b, std::uint32_t(v)); put32(b, std::uint32_t(v >> 32)); }
// A little-endian field read back from what was written.
inline std::uint32_t le32_at(bytes const &b, std::size_t at) { return std::uint32_t(b[at]) | (std::uint32_t(b[at + 1]) << 8) | (std::uint32_t(b[at + 2]) << 16) | (std::uint32_t(b[at + 3]) << 24); }
inline void append(bytes &b, bytes const &x) { b.insert(b.end(), x.begin(), x.end()); }
inline void append(bytes &b, std::string const &x) { b.insert(b.end(), x.begin(), x.end()); }

// Empty input gives 0, which is why a directory or empty member has a CRC of 0 unless a test sets
// one.
inline std::uint32_t crc_of(bytes const &b) { return std::uint32_t(crc32(0, b.data(), uInt(b.size()))); }
inline std::uint32_t crc_of(std::string const &s) { return std::uint32_t(crc32(0, reinterpret_cast<Bytef const *>(s.data()), uInt(s.size()))); }

// Compressible but not trivial data from a fixed seed.
inline bytes sample_data(std::size_t size, unsigned seed = 1)
{
	std::mt19937 rng(seed);
	bytes out(size);
	// A random value from 0 to 7 plus a step that rises every 64 bytes and wraps after 64 steps.
	// Byte 130 gets step 2 and so lies between 2 and 9; no byte exceeds 70.
	for (std::size_t i = 0; i < size; ++i)
		out[i] = std::uint8_t((rng() % 8) + ((i / 64) & 0x3f));
	return out;
}

inline bytes deflate_raw(bytes const &data)
{
	z_stream z{};
	// Negative window bits select a bare DEFLATE stream without the zlib header and checksum,
	// which is the form ZIP stores.
	deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
	// The bound depends on the settings given to deflateInit2, so it is asked for after that call.
	// With this much room the single Z_FINISH call below can complete the stream.
	bytes out(deflateBound(&z, uLong(data.size())) + 16);
	z.next_in = const_cast<Bytef *>(data.data());
	z.avail_in = uInt(data.size());
	z.next_out = out.data();
	z.avail_out = uInt(out.size());
	deflate(&z, Z_FINISH);
	out.resize(z.total_out);
	deflateEnd(&z);
	return out;
}

// Raw LZMA1 stream and its 5 property bytes.
inline bytes lzma_raw(bytes const &data, bool end_marker, std::uint8_t props[5])
{
	lzma_options_lzma opts{};
	lzma_lzma_preset(&opts, 1);
	// Set after the preset, which fills in a dictionary size of its own.
	opts.dict_size = 1 << 16;
	// With the flag the stream carries an end marker; without it a decoder has to know the
	// unpacked size to stop.
	opts.ext_flags = end_marker ? LZMA_LZMA1EXT_ALLOW_EOPM : 0;
	opts.ext_size_low = std::uint32_t(data.size());
	opts.ext_size_high = 0;
	// The property bytes come from a plain LZMA1 filter over the same options, so they describe
	// the stream that the extended filter encodes below.
	lzma_filter pf = { LZMA_FILTER_LZMA1, &opts };
	lzma_properties_encode(&pf, props);
	lzma_filter filters[2] = { { LZMA_FILTER_LZMA1EXT, &opts }, { LZMA_VLI_UNKNOWN, nullptr } };
	lzma_stream s = LZMA_STREAM_INIT;
	if (lzma_raw_encoder(&s, filters) != LZMA_OK)
		return bytes();
	// Incompressible input grows a little when packed, and empty input still produces some bytes,
	// hence the half extra and the fixed 1024.
	bytes out(data.size() + data.size() / 2 + 1024);
	s.next_in = data.data();
	s.avail_in = data.size();
	s.next_out = out.data();
	s.avail_out = out.size();
	// LZMA_OK means there is more to do; the end of the stream or an error leaves the loop.
	while (lzma_code(&s, LZMA_FINISH) == LZMA_OK) { }
	out.resize(s.total_out);
	lzma_end(&s);
	return out;
}

// ---------------------------------------------------------------- ZIP

struct zip_member
{
	std::string name;
	bytes data;
	std::uint16_t method = 0;          // 0 stored, 8 DEFLATE, 14 LZMA, others raw copy
	// Written to both headers as given. encode does not look at it, so setting an encryption bit
	// leaves the data plain.
	std::uint16_t flags = 0;
	bool lzma_end_marker = true;
	// Changes only the length field; five property bytes follow it whatever it says.
	std::uint16_t lzma_props_length = 5;
	bool zip64 = false;                // sizes and offset through the ZIP64 extra field
	bytes extra;                       // more central extra fields
	std::string comment;
	std::uint16_t dos_time = 0, dos_date = 0;
	std::uint16_t version_needed = 20;
	std::optional<bytes> compressed;   // replaces the compressed bytes
	// From here on, an unset field is computed in build, while a set one changes what the headers
	// claim and not the bytes written.
	std::optional<std::uint32_t> crc;
	std::optional<std::uint64_t> uncompressed_length;
	std::optional<std::uint64_t> compressed_length;
	// Goes into the central directory only; the local header is still written where it falls.
	std::optional<std::uint64_t> local_offset;
};

inline bytes zip_unicode_path_extra(std::string const &stored, std::string const &utf8, std::uint8_t version = 1)
{
	bytes b;
	put16(b, 0x7075);
	// One version byte and four CRC bytes precede the name, so a 9-byte name gives a length of 14.
	put16(b, std::uint32_t(5 + utf8.size()));
	b.push_back(version);
	// The CRC is that of the name in the header, which lets a reader notice that the field belongs
	// to another name.
	put32(b, crc_of(stored));
	append(b, utf8);
	return b;
}

inline bytes zip_ntfs_extra(std::uint64_t mtime)
{
	bytes b;
	put16(b, 0x000a);
	// Four reserved bytes, a 2-byte tag, a 2-byte size and three 8-byte times add up to 32.
	put16(b, 32);
	put32(b, 0);
	put16(b, 1);
	put16(b, 24);
	put64(b, mtime);
	put64(b, mtime);
	put64(b, mtime);
	return b;
}

// Builds a ZIP archive in memory. Fields of this type bend the records at the end of the archive,
// while those of zip_member bend the headers and data of one member.
struct zip_writer
{
	std::vector<zip_member> members;
	std::string comment;
	std::optional<std::uint16_t> comment_length;   // a claim that may run past the end
	bool zip64_ecd = false;
	std::uint32_t zip64_locator_disk = 0, zip64_total_disks = 1;
	std::uint32_t zip64_signature = 0x06064b50;
	bytes trailer;                                  // after the end record

	// An override wins over the method, so a test can pair any bytes with any method number.
	// Methods other than 8 and 14 copy the data unchanged.
	static bytes encode(zip_member const &m)
	{
		if (m.compressed)
			return *m.compressed;
		if (m.method == 8)
			return deflate_raw(m.data);
		if (m.method == 14)
		{
			std::uint8_t props[5];
			bytes const stream = lzma_raw(m.data, m.lzma_end_marker, props);
			// In ZIP an LZMA member starts with two version bytes, the length of the properties
			// and the properties themselves, and only then the stream.
			bytes out = { 9, 20 };
			put16(out, m.lzma_props_length);
			out.insert(out.end(), props, props + 5);
			append(out, stream);
			return out;
		}
		return m.data;
	}

	// Writes local headers with their data straight to out and gathers the central directory
	// beside it, since the directory has to follow the last member. The end records come after
	// both.
	bytes build() const
	{
		bytes out, central;
		for (auto const &m : members)
		{
			bytes const packed = encode(m);
			// Taken before the local header is appended, so out.size() is the place where that
			// header will start.
			std::uint64_t const offset = m.local_offset.value_or(out.size());
			std::uint32_t const crc = m.crc.value_or(crc_of(m.data));
			std::uint64_t const clen = m.compressed_length.value_or(packed.size());
			std::uint64_t const ulen = m.uncompressed_length.value_or(m.data.size());

			put32(out, 0x04034b50);
			put16(out, m.version_needed);
			put16(out, m.flags);
			put16(out, m.method);
			put16(out, m.dos_time);
			put16(out, m.dos_date);
			put32(out, crc);
			// Sizes are cut to 32 bits here even for a zip64 member; the full values go into the
			// central extra field alone.
			put32(out, std::uint32_t(clen));
			put32(out, std::uint32_t(ulen));
			put16(out, std::uint32_t(m.name.size()));
			put16(out, 0);
			append(out, m.name);
			append(out, packed);

			bytes extra;
			if (m.zip64)
			{
				// ZIP64 fixes the order as unpacked size, packed size, offset. The matching 32-bit
				// central fields are set to all ones below, which sends a reader here.
				put16(extra, 0x0001);
				put16(extra, 24);
				put64(extra, ulen);
				put64(extra, clen);
				put64(extra, offset);
			}
			append(extra, m.extra);

			put32(central, 0x02014b50);
			put16(central, 0x031e);
			put16(central, m.version_needed);
			put16(central, m.flags);
			put16(central, m.method);
			put16(central, m.dos_time);
			put16(central, m.dos_date);
			put32(central, crc);
			put32(central, m.zip64 ? 0xffffffffu : std::uint32_t(clen));
			put32(central, m.zip64 ? 0xffffffffu : std::uint32_t(ulen));
			put16(central, std::uint32_t(m.name.size()));
			put16(central, std::uint32_t(extra.size()));
			put16(central, std::uint32_t(m.comment.size()));
			put16(central, 0);
			put16(central, 0);
			put32(central, 0);
			put32(central, m.zip64 ? 0xffffffffu : std::uint32_t(offset));
			// The three parts must follow in the order of their lengths above, or a reader would
			// split them in the wrong places.
			append(central, m.name);
			append(central, extra);
			append(central, m.comment);
		}
		std::uint64_t const cd_offset = out.size();
		append(out, central);
		std::uint16_t const count = std::uint16_t(members.size());

		if (zip64_ecd)
		{
			std::uint64_t const rec = out.size();
			put32(out, zip64_signature);
			// Counts what follows this field: two 2-byte, two 4-byte and four 8-byte values make
			// 44.
			put64(out, 44);
			put16(out, 45);
			put16(out, 45);
			put32(out, 0);
			put32(out, 0);
			put64(out, members.size());
			put64(out, members.size());
			put64(out, central.size());
			put64(out, cd_offset);
			// The locator has to sit directly before the end record, where readers look for it;
			// rec leads back from it to the ZIP64 record.
			put32(out, 0x07064b50);
			put32(out, zip64_locator_disk);
			put64(out, rec);
			put32(out, zip64_total_disks);
		}
		put32(out, 0x06054b50);
		put16(out, 0);
		put16(out, 0);
		// All ones in the count, size and offset mean that the real values are in the ZIP64
		// record.
		put16(out, zip64_ecd ? 0xffff : count);
		put16(out, zip64_ecd ? 0xffff : count);
		put32(out, zip64_ecd ? 0xffffffffu : std::uint32_t(central.size()));
		put32(out, zip64_ecd ? 0xffffffffu : std::uint32_t(cd_offset));
		put16(out, comment_length.value_or(std::uint16_t(comment.size())));
		append(out, comment);
		append(out, trailer);
		return out;
	}
};

// ---------------------------------------------------------------- 7z

struct sevenz_member
{
	std::u16string name;
	bytes data;
	bool directory = false;
	bool crc_defined = true;
	std::optional<std::uint32_t> crc;
};

// 7z variable-length number: the count of leading one bits in the first byte is the count of bytes
// that follow, low byte first, and the spare bits of the first byte hold the top of the value. 300
// needs one extra byte and becomes 81 2c; from 2^56 upward the first byte is ff and eight bytes
// follow.
inline void put_number(bytes &b, std::uint64_t v)
{
	for (int i = 0; i < 8; ++i)
	{
		if (v < (std::uint64_t(1) << (7 * (i + 1))))
		{
			b.push_back(std::uint8_t(~(0xffu >> i)) | std::uint8_t(v >> (8 * i)));
			for (int j = 0; j < i; ++j)
				b.push_back(std::uint8_t(v >> (8 * j)));
			return;
		}
	}
	b.push_back(0xff);
	put64(b, v);
}

// Packs flags from the highest bit down, so true, false, true becomes a0.
inline void put_bits(bytes &b, std::vector<bool> const &bits)
{
	std::uint8_t cur = 0, mask = 0x80;
	for (bool bit : bits)
	{
		if (bit)
			cur |= mask;
		mask >>= 1;
		if (!mask)
		{
			b.push_back(cur);
			cur = 0;
			mask = 0x80;
		}
	}
	// A mask back at 0x80 means the last byte was already pushed, so eight flags take one byte and
	// nine take two.
	if (mask != 0x80)
		b.push_back(cur);
}

struct sevenz_writer
{
	enum class coder { COPY, LZMA };

	std::vector<sevenz_member> members;
	coder method = coder::LZMA;
	bool solid = true;              // all streams in one folder, else one folder each
	bool encode_header = false;     // LZMA-packed header behind an encoded-header record
	bytes coder_id;                 // replaces the coder id (an unsupported coder)
	bool folder_crc = false;

	// pack leaves streams unset. build fills it in for data folders, and the folder of a packed
	// header does not use it.
	struct packed_folder { bytes packed; bytes props; std::uint64_t unpack_size; std::uint32_t crc; std::uint64_t streams; };

	packed_folder pack(bytes const &data, coder kind) const
	{
		packed_folder f;
		f.unpack_size = data.size();
		f.crc = crc_of(data);
		if (kind == coder::COPY)
		{
			f.packed = data;
		}
		else
		{
			std::uint8_t props[5];
			// No end marker is needed, as the unpacked size is recorded with the folder.
			f.packed = lzma_raw(data, false, props);
			f.props.assign(props, props + 5);
		}
		return f;
	}

	void put_coder(bytes &h, packed_folder const &f, coder kind, bytes const &id_override) const
	{
		// The override replaces only the id that is written; the data stays packed with kind.
		bytes id = id_override;
		if (id.empty())
			id = (kind == coder::COPY) ? bytes{ 0x00 } : bytes{ 0x03, 0x01, 0x01 };
		put_number(h, 1);   // one coder
		// The low bits hold the id length and 0x20 says that properties follow, so LZMA with its
		// 3-byte id gives 0x23 and COPY gives 0x01.
		h.push_back(std::uint8_t(id.size() | (f.props.empty() ? 0 : 0x20)));
		append(h, id);
		if (!f.props.empty())
		{
			put_number(h, f.props.size());
			append(h, f.props);
		}
	}

	// Packs the data into folders, describes folders and members in a header, optionally packs
	// that header too, and puts the fixed start header in front. Members without data get no
	// stream and appear only in the file list.
	bytes build() const
	{
		// streams of the members that have data
		std::vector<packed_folder> folders;
		std::vector<std::uint64_t> sizes;
		if (solid)
		{
			bytes all;
			std::uint64_t n = 0;
			for (auto const &m : members)
				if (!m.data.empty())
				{
					append(all, m.data);
					++n;
				}
			// With no data at all there is no folder, and the whole stream section of the header
			// is left out.
			if (n)
			{
				folders.push_back(pack(all, method));
				folders.back().streams = n;
			}
		}
		else
		{
			for (auto const &m : members)
				if (!m.data.empty())
				{
					folders.push_back(pack(m.data, method));
					folders.back().streams = 1;
				}
		}

		bytes body;
		for (auto const &f : folders)
			append(body, f.packed);

		bytes h;
		h.push_back(0x01);   // header
		if (!folders.empty())
		{
			h.push_back(0x04);
			h.push_back(0x06);
			put_number(h, 0);
			put_number(h, folders.size());
			h.push_back(0x09);
			for (auto const &f : folders)
				put_number(h, f.packed.size());
			h.push_back(0x00);

			h.push_back(0x07);
			h.push_back(0x0b);
			put_number(h, folders.size());
			h.push_back(0x00);
			for (auto const &f : folders)
				put_coder(h, f, method, coder_id);
			h.push_back(0x0c);
			for (auto const &f : folders)
				put_number(h, f.unpack_size);
			if (folder_crc)
			{
				h.push_back(0x0a);
				h.push_back(1);
				for (auto const &f : folders)
					put32(h, f.crc);
			}
			h.push_back(0x00);

			h.push_back(0x08);
			h.push_back(0x0d);
			for (auto const &f : folders)
				put_number(h, f.streams);
			h.push_back(0x09);
			{
				// sizes of all but the last stream of each folder
				std::size_t k = 0;
				for (auto const &f : folders)
				{
					// k runs on across folders, so each folder resumes where the previous one
					// stopped. The last size is left out because a reader gets it by subtraction:
					// members of 3 and 2 bytes in one folder of 5 write only the 3.
					std::uint64_t seen = 0;
					for (; k < members.size(); ++k)
					{
						if (members[k].data.empty())
							continue;
						if (++seen == f.streams)
						{
							// The break skips the loop's own increment, so the finished member is
							// stepped over here.
							++k;
							break;
						}
						put_number(h, members[k].data.size());
					}
				}
			}
			std::vector<bool> defined;
			bytes crcs;
			for (auto const &m : members)
			{
				if (m.data.empty())
					continue;
				// A folder CRC already covers the data when the folder holds one stream. With
				// several streams it covers them joined, so each still needs its own entry.
				if (folder_crc && (!solid || folders[0].streams == 1))
					continue;
				defined.push_back(m.crc_defined);
				if (m.crc_defined)
					put32(crcs, m.crc.value_or(crc_of(m.data)));
			}
			if (!defined.empty())
			{
				h.push_back(0x0a);
				// Zero says that not all CRCs are defined, so a bit per stream has to follow
				// before the values.
				h.push_back(0);
				put_bits(h, defined);
				append(h, crcs);
			}
			h.push_back(0x00);
			h.push_back(0x00);
		}

		h.push_back(0x05);
		put_number(h, members.size());
		// empty_stream has a bit per member, but empty_file only a bit per member without data,
		// telling an empty file (1) from a directory (0). A directory followed by two files with
		// data gives 80 and then 00.
		std::vector<bool> empty_stream, empty_file;
		bool any_empty = false;
		for (auto const &m : members)
		{
			empty_stream.push_back(m.data.empty());
			if (m.data.empty())
			{
				any_empty = true;
				empty_file.push_back(!m.directory);
			}
		}
		if (any_empty)
		{
			bytes p;
			put_bits(p, empty_stream);
			h.push_back(0x0e);
			put_number(h, p.size());
			append(h, p);
			p.clear();
			put_bits(p, empty_file);
			h.push_back(0x0f);
			put_number(h, p.size());
			append(h, p);
		}
		bytes names = { 0 };
		for (auto const &m : members)
		{
			// Code units are written as they are, so an unpaired surrogate reaches the reader
			// intact.
			for (char16_t u : m.name)
				put16(names, u);
			put16(names, 0);
		}
		h.push_back(0x11);
		put_number(h, names.size());
		append(h, names);
		h.push_back(0x00);
		h.push_back(0x00);

		if (encode_header)
		{
			packed_folder const hf = pack(h, coder::LZMA);
			// Read before the packed header is appended, because it has to point at the end of the
			// member data.
			std::uint64_t const pos = body.size();
			append(body, hf.packed);
			bytes e;
			e.push_back(0x17);
			e.push_back(0x06);
			put_number(e, pos);
			put_number(e, 1);
			e.push_back(0x09);
			put_number(e, hf.packed.size());
			e.push_back(0x00);
			e.push_back(0x07);
			e.push_back(0x0b);
			put_number(e, 1);
			e.push_back(0x00);
			// The empty id keeps coder_id away from the header, so a test of an unsupported coder
			// can still have its header unpacked.
			put_coder(e, hf, coder::LZMA, bytes());
			e.push_back(0x0c);
			put_number(e, hf.unpack_size);
			e.push_back(0x0a);
			e.push_back(1);
			put32(e, hf.crc);
			e.push_back(0x00);
			e.push_back(0x00);
			h = e;
		}

		bytes out = { '7', 'z', 0xbc, 0xaf, 0x27, 0x1c, 0, 4 };
		bytes start;
		// The header's position is given relative to the end of the 32-byte start header: 8 bytes
		// of signature and version, a 4-byte CRC and these 20 bytes. The CRC placed in front
		// covers the 20 bytes.
		put64(start, body.size());
		put64(start, h.size());
		put32(start, crc_of(h));
		put32(out, crc_of(start));
		append(out, start);
		append(out, body);
		append(out, h);
		return out;
	}
};

} // namespace test

#endif
