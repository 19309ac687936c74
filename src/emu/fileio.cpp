// emu_file over plain folders.
#include "emu/fileio.h"

#include "host/osd_file.h"

// Opens a name in the first folder of a list that accepts it and passes reading, writing and
// seeking on to that one file. open() closes what was open before, then opens the file directly
// or, in replace mode with the write flag, through a replacer and a proxy over its file. close()
// and commit() call each other: a pending replacer sends close() to commit(), which drops it and
// calls close() again for the rest. Without an open file, transfers report 0 and seek() an error.
emu_file::emu_file(std::uint32_t openflags) :
	m_openflags(openflags)
{
	// no search path: names are used as given
	m_paths.emplace_back();
}

emu_file::emu_file(std::string_view searchpath, std::uint32_t openflags) :
	m_openflags(openflags)
{
	std::string_view rest = searchpath;
	while (true)
	{
		// "a;b" gives "a" and "b"; an empty list still gives one empty entry, so open() has a path
		// to try.
		const std::size_t sep = rest.find(';');
		m_paths.emplace_back(rest.substr(0, sep));
		if (sep == std::string_view::npos)
			break;
		rest.remove_prefix(sep + 1);
	}
}

emu_file::~emu_file()
{
	close();
}

std::error_condition emu_file::open(std::string_view name)
{
	close();
	m_filename = std::string(name);

	std::error_condition result = std::errc::no_such_file_or_directory;
	for (const std::string &path : m_paths)
	{
		std::string full = path;
		if (!full.empty() && full.back() != '/')
			full.push_back('/');
		full.append(name);
		if (m_replace && (m_openflags & OPEN_FLAG_WRITE))
		{
			result = util::file_replacer::open(full, m_openflags & ~OPEN_FLAG_READ, m_replacer);
			if (!result)
			{
				result = util::core_file::open_proxy(m_replacer->file(), m_file);
				if (result)
					m_replacer.reset();
			}
		}
		else
		{
			result = util::core_file::open(full, m_openflags, m_file);
		}
		if (!result)
		{
			m_fullpath = std::move(full);
			return result;
		}
	}
	return result;
}

std::error_condition emu_file::commit()
{
	std::error_condition result;
	// The proxy over the replacer's file has to go before the replacer does.
	m_file.reset();
	if (m_replacer)
	{
		// dropping an uncommitted replacer removes the temporary file only
		if (!m_remove_on_close)
			result = m_replacer->commit();
		m_replacer.reset();
		// Cleared so that the close() below does not delete the file under its final name.
		m_remove_on_close = false;
	}
	close();
	return result;
}

void emu_file::close()
{
	if (m_replacer)
	{
		commit();
		return;
	}
	m_file.reset();
	if (m_remove_on_close && !m_fullpath.empty())
		osd_file::remove(m_fullpath);
	m_remove_on_close = false;
	m_fullpath.clear();
}

std::uint32_t emu_file::read(void *buffer, std::uint32_t length)
{
	if (!m_file)
		return 0;
	std::size_t actual = 0;
	m_file->read(buffer, length, actual);
	return std::uint32_t(actual);
}

std::uint32_t emu_file::write(const void *buffer, std::uint32_t length)
{
	if (!m_file)
		return 0;
	std::size_t actual = 0;
	m_file->write(buffer, length, actual);
	return std::uint32_t(actual);
}

std::error_condition emu_file::seek(std::int64_t offset, int whence)
{
	if (!m_file)
		return std::errc::bad_file_descriptor;
	return m_file->seek(offset, whence);
}

int emu_file::puts(std::string_view s)
{
	return m_file ? m_file->puts(s) : 0;
}

void emu_file::flush()
{
	if (m_file)
		m_file->flush();
}
