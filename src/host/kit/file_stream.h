// The kit's file streams: every call goes through the host's file system
// once the set-up handed one over, else through the kit's own fallback.
#ifndef KIRO_HOST_KIT_FILE_STREAM_H
#define KIRO_HOST_KIT_FILE_STREAM_H

#include <cstdint>

struct RFILE;

// mode: host access bits (read 1, write 2, update-existing 4); hints as the
// host takes them. Null when the file cannot be opened.
RFILE *filestream_open(const char *path, unsigned mode, unsigned hints);
int filestream_close(RFILE *stream);

// Counts transferred, negative on failure.
std::int64_t filestream_read(RFILE *stream, void *data, std::int64_t len);
std::int64_t filestream_write(RFILE *stream, const void *data, std::int64_t len);

// seek_position: 0 start, 1 current, 2 end. The new position, or negative.
std::int64_t filestream_seek(RFILE *stream, std::int64_t offset, int seek_position);
std::int64_t filestream_tell(RFILE *stream);
std::int64_t filestream_get_size(RFILE *stream);
std::int64_t filestream_truncate(RFILE *stream, std::int64_t length);
int filestream_flush(RFILE *stream);

// One line of at most len - 1 characters, its line feed kept when it fits;
// null at the end of the file before any character or on failure.
char *filestream_gets(RFILE *stream, char *s, std::size_t len);

// 0 on success.
int filestream_delete(const char *path);
int filestream_rename(const char *old_path, const char *new_path);

#endif // KIRO_HOST_KIT_FILE_STREAM_H
