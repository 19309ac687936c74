// 7z archives held in memory for the utility kit: the container (signature
// header, plain and encoded headers, folders, substreams, file records) is
// our own; copy, LZMA, LZMA2 and the branch filters decode through liblzma.
#ifndef KIRO_HOST_KIT_SEVENZ_H
#define KIRO_HOST_KIT_SEVENZ_H

#include <cstddef>
#include <cstdint>

struct r7z_archive;

struct r7z_entry
{
	char16_t const *name;     // zero-terminated UTF-16 in host order
	std::uint64_t size;
	std::uint32_t crc;
	bool crc_defined;
	bool is_directory;
};

enum
{
	R7Z_OK = 0,
	R7Z_ERROR_ARCHIVE = -1,       // malformed archive
	R7Z_ERROR_MEMORY = -3,
	R7Z_ERROR_UNSUPPORTED = -4,   // a coder or feature we do not decode
	R7Z_ERROR_DATA = -5           // decoder failure or CRC mismatch
};

// The data must outlive the archive. archive is set only on success.
int r7z_archive_open(r7z_archive **archive, void const *data, std::size_t size);
std::uint32_t r7z_archive_num_entries(r7z_archive const *archive);
// Null when the index is out of range.
r7z_entry const *r7z_archive_entry(r7z_archive const *archive, std::uint32_t index);
// The buffer comes from malloc (free it with free); a zero-length entry gives
// a valid pointer too. The last decoded folder is kept, so the members of a
// solid folder decode it once.
int r7z_archive_extract(r7z_archive *archive, std::uint32_t index, void **data, std::size_t *size);
void r7z_archive_close(r7z_archive *archive);

#endif
