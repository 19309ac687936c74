// chd_file: a read-only CHD image (versions 1 to 5) over the kit's
// push-style reader; the object owns the file and serves the reader's byte
// requests, from the parent image's file where the reader asks for it.
#ifndef KIRO_UTIL_DISC_CHD_H
#define KIRO_UTIL_DISC_CHD_H

#include "util/files/streams.h"
#include "util/hash_values.h"

#include "host/kit/chd.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

using chd_metadata_tag = std::uint32_t;
using chd_codec_type = std::uint32_t;

// Packs four characters with the first in the highest byte, so "zlib" becomes 0x7a6c6962. The step
// through uint8_t keeps a negative char from spreading its sign over the higher bytes.
constexpr std::uint32_t CHD_MAKE_TAG(char a, char b, char c, char d)
{
	return (std::uint32_t(std::uint8_t(a)) << 24) | (std::uint32_t(std::uint8_t(b)) << 16)
			| (std::uint32_t(std::uint8_t(c)) << 8) | std::uint32_t(std::uint8_t(d));
}

constexpr chd_metadata_tag CHDMETATAG_WILDCARD = 0;
constexpr std::uint8_t CHD_MDFLAGS_CHECKSUM = 0x01;

// Zero marks an empty compressor slot; compressed() and compression() both build on that.
constexpr chd_codec_type CHD_CODEC_NONE = 0;
constexpr chd_codec_type CHD_CODEC_ZLIB = CHD_MAKE_TAG('z', 'l', 'i', 'b');
constexpr chd_codec_type CHD_CODEC_LZMA = CHD_MAKE_TAG('l', 'z', 'm', 'a');
constexpr chd_codec_type CHD_CODEC_ZSTD = CHD_MAKE_TAG('z', 's', 't', 'd');
constexpr chd_codec_type CHD_CODEC_HUFFMAN = CHD_MAKE_TAG('h', 'u', 'f', 'f');
constexpr chd_codec_type CHD_CODEC_FLAC = CHD_MAKE_TAG('f', 'l', 'a', 'c');
constexpr chd_codec_type CHD_CODEC_CD_ZLIB = CHD_MAKE_TAG('c', 'd', 'z', 'l');
constexpr chd_codec_type CHD_CODEC_CD_LZMA = CHD_MAKE_TAG('c', 'd', 'l', 'z');
constexpr chd_codec_type CHD_CODEC_CD_ZSTD = CHD_MAKE_TAG('c', 'd', 'z', 's');
constexpr chd_codec_type CHD_CODEC_CD_FLAC = CHD_MAKE_TAG('c', 'd', 'f', 'l');
constexpr chd_codec_type CHD_CODEC_AVHUFF = CHD_MAKE_TAG('a', 'v', 'h', 'u');

// One metadata entry as the reader holds it (tag, flags, length, data).
using chd_metadata_entry = rchd_metadata_entry;

// The category behind every chd_file::error. Compare conditions with the enum values, not by their
// texts.
std::error_category const &chd_category() noexcept;

// One open image. It starts closed, open() fills it, and the reads and accessors work until
// close() or the destructor. Reads are not const because they move the reader on and use the file,
// so two reads of one image, or of a child and its parent, must not run at the same time.
class chd_file
{
public:
	// Starts at 1 because 0 means success in a std::error_condition. The order is tied to the
	// message table of the category.
	enum class error : int
	{
		NO_INTERFACE = 1,
		NOT_OPEN,
		ALREADY_OPEN,
		INVALID_FILE,
		// Also the result for reader codes that have no closer match, and for a requested range
		// outside the file.
		INVALID_DATA,
		REQUIRES_PARENT,
		FILE_NOT_WRITEABLE,
		CODEC_ERROR,
		INVALID_PARENT,
		// Units and byte ranges that run past the logical end give this too, not hunks alone.
		HUNK_OUT_OF_RANGE,
		// A checksum mismatch found by the reader is reported as this.
		DECOMPRESSION_ERROR,
		COMPRESSION_ERROR,
		CANT_VERIFY,
		METADATA_NOT_FOUND,
		INVALID_METADATA_SIZE,
		UNSUPPORTED_VERSION,
		VERIFY_INCOMPLETE,
		INVALID_METADATA,
		INVALID_STATE,
		OPERATION_PENDING,
		UNSUPPORTED_FORMAT,
		UNKNOWN_COMPRESSION,
		WALKING_PARENT,
		COMPRESSING
	};

	chd_file();
	~chd_file();
	// A copy would share m_reader, and both objects would free it.
	chd_file(chd_file const &) = delete;
	chd_file &operator=(chd_file const &) = delete;

	// Read-only: writeable true is FILE_NOT_WRITEABLE. The parent is not
	// owned and must outlive this object.
	std::error_condition open(std::string_view filename, bool writeable = false, chd_file *parent = nullptr);
	// Takes the file over once its checks are passed; if the open fails after that, the file is
	// closed with the rest.
	std::error_condition open(util::random_read_write::ptr &&file, bool writeable = false, chd_file *parent = nullptr);
	void close();

	bool opened() const { return m_reader != nullptr; }
	// The file the image was opened on; null while closed.
	util::random_read_write *file() const { return m_file.get(); }

	std::uint32_t version() const;
	std::uint64_t logical_bytes() const;
	std::uint32_t hunk_bytes() const;
	std::uint32_t hunk_count() const;
	std::uint32_t unit_bytes() const;
	std::uint64_t unit_count() const;
	bool compressed() const;
	// Slots run from 0 to 3; any other index gives CHD_CODEC_NONE, as does a closed image.
	chd_codec_type compression(int index) const;
	util::sha1_t sha1() const;
	util::sha1_t raw_sha1() const;
	util::sha1_t parent_sha1() const;

	// Fills hunk_bytes() bytes of the buffer, whichever hunk is read.
	std::error_condition read_hunk(std::uint32_t hunknum, void *buffer);
	std::error_condition read_units(std::uint64_t unitnum, void *buffer, std::uint32_t count = 1);
	std::error_condition read_bytes(std::uint64_t offset, void *buffer, std::uint32_t bytes);

	chd_metadata_entry const *metadata_find(chd_metadata_tag searchtag, std::uint32_t searchindex) const;
	std::error_condition read_metadata(chd_metadata_tag searchtag, std::uint32_t searchindex, std::string &output);
	std::error_condition read_metadata(chd_metadata_tag searchtag, std::uint32_t searchindex, std::vector<std::uint8_t> &output);
	std::error_condition read_metadata(chd_metadata_tag searchtag, std::uint32_t searchindex, void *output, std::uint32_t outputlen, std::uint32_t &resultlen);
	std::error_condition read_metadata(chd_metadata_tag searchtag, std::uint32_t searchindex, std::vector<std::uint8_t> &output, chd_metadata_tag &resulttag, std::uint8_t &resultflags);

	// This system never writes CHDs.
	std::error_condition create(std::string_view filename, std::uint64_t logicalbytes, std::uint32_t hunkbytes, std::uint32_t unitbytes, chd_codec_type const (&compression)[4]);
	std::error_condition create(util::random_read_write::ptr &&file, std::uint64_t logicalbytes, std::uint32_t hunkbytes, std::uint32_t unitbytes, chd_codec_type const (&compression)[4]);
	std::error_condition create(std::string_view filename, std::uint64_t logicalbytes, std::uint32_t hunkbytes, chd_codec_type const (&compression)[4], chd_file &parent);
	std::error_condition create(util::random_read_write::ptr &&file, std::uint64_t logicalbytes, std::uint32_t hunkbytes, chd_codec_type const (&compression)[4], chd_file &parent);
	std::error_condition write_hunk(std::uint32_t hunknum, void const *buffer);
	std::error_condition write_units(std::uint64_t unitnum, void const *buffer, std::uint32_t count = 1);
	std::error_condition write_bytes(std::uint64_t offset, void const *buffer, std::uint32_t bytes);
	std::error_condition write_metadata(chd_metadata_tag metatag, std::uint32_t metaindex, void const *inputbuf, std::uint32_t inputlen, std::uint8_t flags = CHD_MDFLAGS_CHECKSUM);
	std::error_condition write_metadata(chd_metadata_tag metatag, std::uint32_t metaindex, std::string_view input, std::uint8_t flags = CHD_MDFLAGS_CHECKSUM);
	std::error_condition write_metadata(chd_metadata_tag metatag, std::uint32_t metaindex, std::vector<std::uint8_t> const &input, std::uint8_t flags = CHD_MDFLAGS_CHECKSUM);
	std::error_condition delete_metadata(chd_metadata_tag metatag, std::uint32_t metaindex);
	std::error_condition clone_all_metadata(chd_file &source);

private:
	// Expects m_file to be set and leaves the cleaning up after a failure to its caller.
	std::error_condition open_common(chd_file *parent);
	// Reads one requested range from the file of the right level and hands it to that level's
	// reader.
	std::error_condition feed_request(rchd_request const &request);
	// Does no range check of its own: the public reads make theirs first.
	std::error_condition pump_read(std::uint64_t offset, void *buffer, std::size_t count);
	// Null while closed, which the accessors and the range checks test for.
	rchd_header_info const *info() const;

	// Owned, made by open_common and freed by close(). Being non-null is what counts as opened.
	rchd_reader *m_reader = nullptr;
	util::random_read_write::ptr m_file;
	// Not owned. Null for an image that has no parent, even if open() was given one.
	chd_file *m_parent = nullptr;
};

// Found by argument-dependent lookup when an error value is turned into a std::error_condition, so
// it has to stay in the namespace of chd_file.
inline std::error_condition make_error_condition(chd_file::error err) noexcept
{
	return std::error_condition(int(err), chd_category());
}

namespace std {
// Switches on the implicit conversion that lets methods write "return error::NOT_OPEN" where a
// std::error_condition is returned.
template <> struct is_error_condition_enum<chd_file::error> : public std::true_type { };
}

#endif
