#include "util/files/file_replace.h"

#include "util/text/strformat.h"

#include <cstdio>
#include <new>

namespace util {

// What the host file saw: the first failure of any write, flush, truncate
// or close.
struct file_replacer::tracker
{
	std::error_condition failure;

	void note(std::error_condition const &err)
	{
		if (err && !failure)
			failure = err;
	}
};

namespace {

class tracking_file : public osd_file
{
public:
	tracking_file(osd_file::ptr &&inner, std::shared_ptr<file_replacer::tracker> track) noexcept
		: m_inner(std::move(inner)), m_track(std::move(track))
	{
	}

	std::error_condition read(void *buffer, std::uint64_t offset, std::uint32_t length, std::uint32_t &actual) noexcept override
	{
		return m_inner->read(buffer, offset, length, actual);
	}

	std::error_condition write(void const *buffer, std::uint64_t offset, std::uint32_t length, std::uint32_t &actual) noexcept override
	{
		std::error_condition const err = m_inner->write(buffer, offset, length, actual);
		if (err || actual < length)
			m_track->note(osd_failure(err));
		return err;
	}

	std::error_condition truncate(std::uint64_t offset) noexcept override
	{
		std::error_condition const err = m_inner->truncate(offset);
		m_track->note(err);
		return err;
	}

	std::error_condition flush() noexcept override
	{
		std::error_condition const err = m_inner->flush();
		m_track->note(err);
		return err;
	}

	std::error_condition close() noexcept override
	{
		std::error_condition const err = m_inner->close();
		m_track->note(err);
		return err;
	}

private:
	osd_file::ptr m_inner;
	std::shared_ptr<file_replacer::tracker> m_track;
};

// A link stands at path, though it may lead nowhere.
bool link_stands_at(std::string const &path)
{
	std::string end;
	return osd_link_target(path, end) || end != path;
}

} // anonymous namespace

std::error_condition write_target(std::string_view path, std::string &target) noexcept
{
	try
	{
		std::string end;
		if (std::error_condition const err = osd_link_target(std::string(path), end))
			return err;
		// a folder is no file to replace, nor to write inside
		if (std::unique_ptr<osd::directory::entry> const entry = osd_stat(end); entry && entry->type == osd::directory::entry::entry_type::DIR)
			return std::errc::is_a_directory;
		target = std::move(end);
		return std::error_condition();
	}
	catch (std::bad_alloc const &)
	{
		return std::errc::not_enough_memory;
	}
}

std::error_condition file_replacer::open(std::string_view path, std::uint32_t openflags, std::unique_ptr<file_replacer> &result) noexcept
{
	try
	{
		std::unique_ptr<file_replacer> r(new file_replacer);
		if (std::error_condition const err = write_target(path, r->m_path))
			return err;
		r->m_temp = temporary_path_of(r->m_path);
		r->m_tracker = std::make_shared<tracker>();

		std::uint32_t const flags = (openflags & (OPEN_FLAG_CREATE_PATHS | OPEN_FLAG_NO_BOM | OPEN_FLAG_READ)) | OPEN_FLAG_WRITE | OPEN_FLAG_CREATE;
		osd_file::ptr host;
		std::uint64_t size = 0;
		std::error_condition err = osd_file::open(r->m_temp, flags, host, size);
		if (err)
			return err;
		osd_file::ptr tracked(new tracking_file(std::move(host), r->m_tracker));
		err = core_file::open_osd(std::move(tracked), size, flags, r->m_file);
		if (err)
		{
			osd_file::remove(r->m_temp);
			return err;
		}
		result = std::move(r);
		return std::error_condition();
	}
	catch (std::bad_alloc const &)
	{
		return std::errc::not_enough_memory;
	}
}

file_replacer::~file_replacer()
{
	if (!m_done)
	{
		m_file.reset();
		osd_file::remove(m_temp);
	}
}

std::error_condition file_replacer::failure() const noexcept
{
	return m_tracker ? m_tracker->failure : std::error_condition();
}

std::string file_replacer::temporary_path_of(std::string_view path)
{
	return std::string(path) + ".tmp";
}

std::error_condition file_replacer::cut_back(std::uint64_t length) noexcept
{
	if (m_done)
		return std::errc::invalid_argument;
	std::error_condition err = m_file->truncate(length);
	if (!err)
		err = m_file->seek(std::int64_t(length), SEEK_SET);
	if (!err)
		m_tracker->failure.clear();
	return err;
}

std::error_condition file_replacer::commit(std::string *kept) noexcept
{
	if (m_done)
		return std::errc::invalid_argument;
	m_done = true;
	// a share may write only at the close: a close that fails leaves a file
	// that is not whole, which must not replace the old one
	std::error_condition err = m_file->flush();
	std::error_condition const closed = m_file->close();
	m_file.reset();
	if (!err)
		err = m_tracker->failure ? m_tracker->failure : closed;
	if (!err)
	{
		err = osd_file::rename(m_temp, m_path);
		if (err && kept)
		{
			try
			{
				*kept = m_temp;
				return err;
			}
			catch (std::bad_alloc const &)
			{
			}
		}
	}
	if (err)
		osd_file::remove(m_temp);
	return err;
}

std::error_condition replace_file(std::string_view path, std::uint32_t openflags,
		std::function<std::error_condition (core_file &)> const &writer)
{
	std::unique_ptr<file_replacer> replacer;
	std::error_condition err = file_replacer::open(path, openflags, replacer);
	if (err)
		return err;
	err = writer(replacer->file());
	if (err)
		return err; // the replacer removes the temporary file
	return replacer->commit();
}

std::error_condition remove_target(std::string_view path) noexcept
{
	std::string target;
	if (std::error_condition const err = write_target(path, target))
		return err;
	return osd_file::remove(target);
}

std::string aside_path(std::string const &path, std::string_view tag, int n)
{
	// the extension of the file's own name, not of a folder above it
	std::size_t const name = path.size() - core_filename_leaf(path).size();
	std::size_t const dot = path.rfind('.');
	bool const has_ext = dot != std::string::npos && dot > name;
	std::string const stem = has_ext ? path.substr(0, dot) : path;
	std::string const ext = has_ext ? path.substr(dot) : std::string();
	return stem + "." + std::string(tag) + (n <= 1 ? std::string() : string_format("-%d", n)) + ext;
}

namespace {

// What a move of path's file aside would take: the file that moves, and
// its first free name; empty names with the reason where none would move.
void aside_move(std::string const &path, std::string_view tag, std::string &target, std::string &kept, std::string *why)
{
	// what a write of path would reach is what moves
	kept.clear();
	if (std::error_condition const err = write_target(path, target))
	{
		if (why)
			*why = (err == std::errc::is_a_directory) ? "it is no plain file" : err.message();
		return;
	}
	// a look that fails says why, not what the file is
	std::unique_ptr<osd::directory::entry> entry;
	std::error_condition const look = osd_stat(target, entry);
	if (!entry || entry->type != osd::directory::entry::entry_type::FILE)
	{
		if (why)
			*why = (!entry && look && look != std::errc::no_such_file_or_directory) ? look.message() : "it is no plain file";
		return;
	}
	for (int n = 1; n <= ASIDE_NAMES; n++)
	{
		kept = aside_path(target, tag, n);
		// free only where the system says nothing is there; a link to
		// nothing there takes the name too
		std::unique_ptr<osd::directory::entry> entry;
		if (osd_stat(kept, entry) == std::errc::no_such_file_or_directory && !link_stands_at(kept))
			return;
	}
	kept.clear();
	if (why)
		*why = "every name for it is taken";
}

} // anonymous namespace

std::string next_aside_path(std::string const &path, std::string_view tag, std::string *why)
{
	std::string target, kept;
	aside_move(path, tag, target, kept, why);
	return kept;
}

std::string keep_aside(std::string const &path, std::string_view tag, std::string *why)
{
	std::string target, kept;
	aside_move(path, tag, target, kept, why);
	if (kept.empty())
		return kept;
	if (std::error_condition const err = osd_file::rename(target, kept))
	{
		if (why)
			*why = err.message();
		return std::string();
	}
	return kept;
}

} // namespace util
