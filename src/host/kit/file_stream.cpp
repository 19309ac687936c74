/*
 * Wraps a file system table's calls in a stream object. Opening picks the current table for files
 * and stores it beside the handle, and the later stream calls go through that stored table.
 * Deleting and renaming take no stream and use whichever table is current at that moment. A null
 * stream gives -1, or null from the line reader.
 */
#include "host/kit/file_stream.h"

#include "host/kit/vfs_fallback.h"

#include <new>
#include <string>

struct RFILE
{
	// A handle means something only to the table that made it, so the pair stays together even if
	// another table becomes current. The table must outlive the stream.
	const retro_vfs_interface *iface;   // the table that opened the handle
	retro_vfs_file_handle *handle;
};

RFILE *filestream_open(const char *path, unsigned mode, unsigned hints)
{
	try
	{
		std::string const hostpath = kit_vfs_host_path(path);
		if (hostpath.empty())
			return nullptr;
		const retro_vfs_interface &iface = kit_vfs_table_for_files();
		retro_vfs_file_handle *const handle = iface.open(hostpath.c_str(), mode, hints);
		if (!handle)
			return nullptr;
		// Without a stream object nobody could close the handle later, so it is closed here when
		// the allocation fails.
		RFILE *const result = new (std::nothrow) RFILE{ &iface, handle };
		if (!result)
			iface.close(handle);
		return result;
	}
	catch (...)
	{
		return nullptr;
	}
}

int filestream_close(RFILE *stream)
{
	if (!stream)
		return -1;
	int const result = stream->iface->close(stream->handle);
	// The stream is gone even when the close reports an error, so the caller must not use or close
	// it again.
	delete stream;
	return result;
}

std::int64_t filestream_read(RFILE *stream, void *data, std::int64_t len)
{
	// A negative length has to stop here: cast to unsigned, -1 would ask for 2^64 - 1 bytes.
	if (!stream || len < 0)
		return -1;
	return stream->iface->read(stream->handle, data, std::uint64_t(len));
}

std::int64_t filestream_write(RFILE *stream, const void *data, std::int64_t len)
{
	if (!stream || len < 0)
		return -1;
	return stream->iface->write(stream->handle, data, std::uint64_t(len));
}

std::int64_t filestream_seek(RFILE *stream, std::int64_t offset, int seek_position)
{
	if (!stream)
		return -1;
	return stream->iface->seek(stream->handle, offset, seek_position);
}

std::int64_t filestream_tell(RFILE *stream)
{
	if (!stream)
		return -1;
	return stream->iface->tell(stream->handle);
}

std::int64_t filestream_get_size(RFILE *stream)
{
	if (!stream)
		return -1;
	return stream->iface->size(stream->handle);
}

std::int64_t filestream_truncate(RFILE *stream, std::int64_t length)
{
	// The table may leave its truncate entry null, which is reported as an ordinary failure.
	if (!stream || !stream->iface->truncate)
		return -1;
	return stream->iface->truncate(stream->handle, length);
}

int filestream_flush(RFILE *stream)
{
	if (!stream)
		return -1;
	return stream->iface->flush(stream->handle);
}

char *filestream_gets(RFILE *stream, char *s, std::size_t len)
{
	if (!stream || !s || len == 0)
		return nullptr;
	// byte by byte, so the stream stays just behind the line
	std::size_t stored = 0;
	// One byte stays free for the terminator. With len 4 and "abcdef" in the file, this call
	// stores "abc" and the next one starts at "d". With len 1 nothing is read and the result is
	// null.
	while (stored + 1 < len)
	{
		char c;
		// End of file and a read error both stop here; characters already stored are still
		// returned as a line.
		if (stream->iface->read(stream->handle, &c, 1) != 1)
			break;
		s[stored++] = c;
		if (c == '\n')
			break;
	}
	s[stored] = '\0';
	return stored ? s : nullptr;
}

int filestream_delete(const char *path)
{
	try
	{
		std::string const hostpath = kit_vfs_host_path(path);
		if (hostpath.empty())
			return -1;
		return kit_vfs_table_for_files().remove(hostpath.c_str());
	}
	catch (...)
	{
		return -1;
	}
}

int filestream_rename(const char *old_path, const char *new_path)
{
	try
	{
		std::string const from = kit_vfs_host_path(old_path);
		std::string const to = kit_vfs_host_path(new_path);
		if (from.empty() || to.empty())
			return -1;
		return kit_vfs_table_for_files().rename(from.c_str(), to.c_str());
	}
	catch (...)
	{
		return -1;
	}
}
