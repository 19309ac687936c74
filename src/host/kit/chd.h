// Push-style CHD reader of the utility kit (container versions 1 to 5). The
// reader never touches a file: each step either finishes or names a byte
// range that its owner reads and feeds back before the next step.
#ifndef KIRO_HOST_KIT_CHD_H
#define KIRO_HOST_KIT_CHD_H

#include <cstddef>
#include <cstdint>

struct rchd_reader;

// A byte range the owner must read and feed. parent_level is 0 for this
// image's own file, 1 for its parent's file, 2 for the grandparent's, and
// so on; the bytes go to the reader of that image.
struct rchd_request
{
	std::uint64_t offset;
	std::uint32_t length;
	std::uint32_t parent_level;
};

struct rchd_header_info
{
	std::uint32_t version;
	std::uint32_t compressors[4];
	std::uint32_t hunk_bytes;
	std::uint32_t unit_bytes;
	std::uint32_t hunk_count;
	std::uint64_t logical_bytes;
	std::uint64_t map_offset;
	std::uint64_t meta_offset;   // 0: no metadata
	bool has_parent;
	std::uint8_t sha1[20];         // zero where the version has none
	std::uint8_t raw_sha1[20];
	std::uint8_t parent_sha1[20];
};

struct rchd_metadata_entry
{
	std::uint32_t tag;
	std::uint8_t flags;
	std::uint32_t length;
	std::uint8_t const *data;    // held by the reader
};

enum
{
	RCHD_OK = 0,
	RCHD_REQUEST = 1,            // the request is filled: feed it, then step again
	RCHD_ERROR_STATE = -1,       // call out of order (a feed with nothing pending)
	RCHD_ERROR_REQUIRES_PARENT = -2,
	RCHD_ERROR_CRC = -3,         // hunk CRC or map CRC mismatch
	RCHD_ERROR_UNSUPPORTED = -4, // version, compression or codec
	RCHD_ERROR_MEMORY = -5,
	RCHD_ERROR_DATA = -6,        // malformed or truncated container or hunk
	RCHD_ERROR_RANGE = -7        // read outside the logical bytes
};

rchd_reader *rchd_new();
void rchd_free(rchd_reader *reader);

// Parses header, map and metadata chain. 1: serve the request; 0: open;
// negative: failure (the reader stays failed).
int rchd_open_step(rchd_reader *reader, rchd_request *request);
// Appends bytes to the pending request; fewer than asked is allowed, more
// is a state error.
int rchd_feed(rchd_reader *reader, void const *data, std::size_t count);

// Null until the header has been parsed.
rchd_header_info const *rchd_info(rchd_reader const *reader);
bool rchd_parent_sha1_matches(rchd_reader const *reader, std::uint8_t const *sha1);
// The parent must be fully open and outlive the child.
int rchd_set_parent(rchd_reader *reader, rchd_reader *parent);

// Starts a read of logical bytes into buffer (which must stay valid until
// the read ends); then step as for opening.
int rchd_read_begin(rchd_reader *reader, std::uint64_t offset, void *buffer, std::size_t count);
int rchd_read_step(rchd_reader *reader, rchd_request *request);

// Metadata in chain order, or among one tag (0: any tag); null past the end.
rchd_metadata_entry const *rchd_metadata(rchd_reader const *reader, std::size_t position);
rchd_metadata_entry const *rchd_metadata_find(rchd_reader const *reader, std::uint32_t tag, std::uint32_t index);

#endif
