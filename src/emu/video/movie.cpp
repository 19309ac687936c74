// MNG and AVI movies: the frame clock shared by both, and the two writers.
#include "emu/video/movie.h"

#include "emu/machine/machine.h"
#include "emu/machine/schedule.h"
#include "emu/machine/system_list.h"
#include "emu/main.h"
#include "emu/media/fileio.h"
#include "emu/video/palette_interface.h"
#include "emu/video/screen.h"
#include "host/services/osdcore.h"
#include "util/formats/mng.h"
#include "util/text/strformat.h"

std::map<std::string, std::string> capture_text(running_machine &machine)
{
	return {
		{ "Software", util::string_format("%s %s", emulator_info::get_appname(), emulator_info::get_build_version()) },
		{ "System", util::string_format("%s %s", machine.system().manufacturer, machine.system().type.fullname()) } };
}

namespace {

// the caller's pop-up tells the user
void avi_failure(const std::string &why)
{
	const std::string line = util::string_format("Error creating AVI: %s\n", why);
	osd_printf_error_popped(line, "%s", line);
}

// the log's line for a file that a failure was to remove; the caller's
// pop-up names it
void tell_left(const std::string &path, const std::string &why)
{
	osd_printf_error_logged("%s is left behind, as it could not be removed (%s)\n", path, why);
}

class mng_movie_recording : public movie_recording
{
public:
	mng_movie_recording(screen_device *screen, std::map<std::string, std::string> &&info) :
		movie_recording(screen),
		m_info(std::move(info))
	{
	}

	~mng_movie_recording() override
	{
		if (m_mng_file)
			finish();
	}

	bool initialize(std::unique_ptr<emu_file> &&file, bitmap_t &snap_bitmap, std::uint32_t rate, std::string &why)
	{
		m_mng_file = std::move(file);
		m_path = m_mng_file->fullpath();
		util::core_file &out = m_mng_file->core_file();
		std::error_condition err = util::mng_capture_start(out, snap_bitmap, rate);
		// a host that holds writes back tells of a full disc only once they
		// reach it: a movie that cannot begin does not start
		if (!err)
			err = out.flush();
		if (!err)
			err = out.tell(m_whole_end);
		if (err)
		{
			why = err.message();
			// the caller's pop-up tells the user
			const std::string line = util::string_format("Error capturing MNG (%s:%d %s)\n", err.category().name(), err.value(), why);
			osd_printf_error_popped(line, "%s", line);
			// a movie never begun leaves no file, or says what stays
			emu_file::leftover left;
			if (!m_mng_file->discard(left))
			{
				tell_left(left.path, left.why.message());
				why += util::string_format("; %s is left behind", util::core_filename_leaf(left.path));
			}
			m_mng_file.reset();
			return false;
		}
		return true;
	}

	bool add_sound_to_recording(const std::int16_t *, int) override { return true; }

	void set_frame_period(const attotime &period) noexcept { m_frame_period = period; }

	ending finish() override
	{
		ending e = ended();
		if (!m_mng_file)
			return e;
		// a failed frame is cut off, and the end follows the last whole one;
		// an end that cannot be written is tried once more there
		const bool failed = !m_failure.empty();
		std::error_condition err = failed ? m_mng_file->cut_back(m_whole_end) : std::error_condition();
		if (!err)
			err = util::mng_capture_stop(m_mng_file->core_file());
		if (err && !failed && !m_mng_file->cut_back(m_whole_end))
			err = util::mng_capture_stop(m_mng_file->core_file());
		// a movie stopped before its first frame keeps nothing
		if (!err && failed && !m_frame_count)
			e.lost = true;
		emu_file::leftover left;
		if (!err && !e.lost)
		{
			std::string kept;
			err = m_mng_file->commit(&kept, &left);
			if (err && !kept.empty())
			{
				e.kept_at = kept;
				e.kept_why = err.message();
				err.clear();
			}
		}
		if (err || e.lost)
		{
			// the file is not whole, or holds nothing: it goes, or what
			// stays is told
			if (m_mng_file->is_open())
				m_mng_file->discard(left);
			e.lost = true;
			e.lost_why = err ? err.message() : std::string();
			e.frames = 0;
			e.left_at = left.path;
			e.left_why = left.path.empty() ? std::string() : left.why.message();
		}
		m_mng_file.reset();
		return e;
	}

protected:
	bool append_single_video_frame(bitmap_rgb32 &bitmap, const rgb_t *palette, int palette_entries) override
	{
		util::png_info pnginfo;
		if (m_frame_count == 0)
			for (const auto &[keyword, text] : m_info)
				pnginfo.add_text(keyword, text);
		util::core_file &out = m_mng_file->core_file();
		std::error_condition err = util::mng_capture_frame(out, pnginfo, bitmap, palette_entries, palette);
		if (!err)
			err = out.tell(m_whole_end);
		if (err)
		{
			note_failure(err.message());
			return false;
		}
		return true;
	}

private:
	std::unique_ptr<emu_file> m_mng_file;
	std::map<std::string, std::string> m_info;
	// where the last frame written whole ends
	std::uint64_t m_whole_end = 0;
};

class avi_movie_recording : public movie_recording
{
public:
	explicit avi_movie_recording(screen_device *screen) : movie_recording(screen) { }

	~avi_movie_recording() override
	{
		if (m_avi_file)
			finish();
	}

	bool initialize(const std::string &path, const movie_avi_info &info, const movie_avi_factory &factory, std::string &why)
	{
		m_path = path;
		// exact: a 50 Hz screen records every 1/50 s
		m_frame_period = attotime::from_seconds(1000) / info.video_timescale;
		m_avi_file = factory ? factory(path, info, why) : default_avi_writer(path, info, why);
		if (!m_avi_file)
		{
			avi_failure(why);
			return false;
		}
		return true;
	}

	bool add_sound_to_recording(const std::int16_t *samples, int count) override
	{
		if (count <= 0)
			return true;
		// left from the even positions, right from the odd ones
		if (!m_avi_file->append_sound_samples(0, samples + 0, std::uint32_t(count), 1))
			return false;
		return m_avi_file->append_sound_samples(1, samples + 1, std::uint32_t(count), 1);
	}

	ending finish() override
	{
		ending e = ended();
		if (!m_avi_file)
			return e;
		const bool whole = m_avi_file->finish();
		if (!whole)
			e.lost_why = m_avi_file->failure();
		m_avi_file.reset();
		// a file not whole, or one stopped before its first frame, goes
		if (!whole || (!m_failure.empty() && !m_frame_count))
		{
			e.lost = true;
			e.frames = 0;
			if (const std::error_condition err = osd_file::remove(m_path); err && err != std::errc::no_such_file_or_directory)
			{
				e.left_at = m_path;
				e.left_why = err.message();
			}
		}
		return e;
	}

protected:
	bool append_single_video_frame(bitmap_rgb32 &bitmap, const rgb_t *, int) override
	{
		if (m_avi_file->append_video_frame(bitmap))
			return true;
		note_failure(m_avi_file->failure());
		return false;
	}

private:
	std::unique_ptr<movie_avi_writer> m_avi_file;
};

} // anonymous namespace

namespace {

// the host's reason for a write or an open that failed, else the writer's
std::string avi_reason(avi_file::error err, const std::error_condition &host)
{
	const bool host_said = (err == avi_file::error::WRITE_ERROR || err == avi_file::error::CANT_OPEN_FILE) && host;
	return host_said ? host.message() : std::string(avi_file::error_string(err));
}

class avi_file_writer : public movie_avi_writer
{
public:
	explicit avi_file_writer(avi_file::ptr &&file) : m_file(std::move(file)) { }

	bool append_video_frame(bitmap_rgb32 &bitmap) override
	{
		return result(m_file->append_video_frame(bitmap));
	}
	bool append_sound_samples(int channel, const std::int16_t *samples, std::uint32_t count, std::uint32_t sampleskip) override
	{
		return result(m_file->append_sound_samples(channel, samples, count, sampleskip));
	}
	bool finish() override
	{
		return result(m_file->finish());
	}
	std::string failure() const override
	{
		return avi_reason(m_last, m_file->write_failure());
	}

private:
	bool result(avi_file::error err) noexcept
	{
		if (err == avi_file::error::NONE)
			return true;
		m_last = err;
		return false;
	}

	avi_file::ptr m_file;
	avi_file::error m_last = avi_file::error::NONE;
};

} // anonymous namespace

std::unique_ptr<movie_avi_writer> default_avi_writer(const std::string &path, const movie_avi_info &info, std::string &error)
{
	avi_file::ptr file;
	std::error_condition why;
	const avi_file::error err = avi_file::create(path, info, file, &why);
	if (err != avi_file::error::NONE)
	{
		error = avi_reason(err, why);
		return nullptr;
	}
	return std::make_unique<avi_file_writer>(std::move(file));
}

movie_recording::ptr movie_recording::create(running_machine &machine, screen_device *screen, format fmt, std::unique_ptr<emu_file> &&file,
		bitmap_rgb32 &snap_bitmap, const movie_avi_factory &avi_factory, std::string *why)
{
	std::string unasked;
	std::string &reason = why ? *why : unasked;
	if (fmt == format::AVI)
	{
		auto recording = std::make_unique<avi_movie_recording>(screen);

		// the writer makes the file itself, by its path: a writer that fails
		// leaves no empty file, nor one emptied
		const std::string path = file->fullpath();
		emu_file::leftover left;
		if (!file->discard(left))
		{
			tell_left(left.path, left.why.message());
			recording->note_start_left(left.path, left.why.message());
		}
		file.reset();

		movie_avi_info info;
		info.video_format = 0;
		info.video_timescale = screen ? std::uint32_t(1000.0 * double(ATTOSECONDS_PER_SECOND) / double(screen->frame_attoseconds())) : 60000;
		info.video_sampletime = 1000;
		info.video_numsamples = 0;
		info.video_width = std::uint32_t(snap_bitmap.width());
		info.video_height = std::uint32_t(snap_bitmap.height());
		info.video_depth = 24;
		info.audio_format = 0;
		info.audio_timescale = std::uint32_t(machine.sample_rate());
		info.audio_sampletime = 1;
		info.audio_numsamples = 0;
		info.audio_channels = 2;
		info.audio_samplebits = 16;
		info.audio_samplerate = std::uint32_t(machine.sample_rate());

		// a rate under 1/1000 Hz has no timescale to divide by
		if (info.video_timescale == 0)
		{
			reason = "unsupported video format";
			avi_failure(reason);
			return nullptr;
		}
		if (!recording->initialize(path, info, avi_factory, reason))
			return nullptr;
		recording->set_next_frame_time(machine.scheduler().time());
		return recording;
	}

	const double rate_hz = screen ? double(ATTOSECONDS_PER_SECOND) / double(screen->frame_attoseconds())
			: double(ATTOSECONDS_PER_SECOND) / double(screen_device::DEFAULT_FRAME_PERIOD.as_attoseconds());
	const std::uint32_t rate = (rate_hz >= 4294967295.0) ? 0xffffffffU : std::uint32_t(rate_hz);

	auto recording = std::make_unique<mng_movie_recording>(screen, capture_text(machine));
	if (rate >= 2)
		recording->set_frame_period(attotime(0, ATTOSECONDS_PER_SECOND / rate));
	else if (rate == 1)
		recording->set_frame_period(attotime::from_seconds(1));
	else
		recording->set_frame_period(attotime::never);

	// a failed start still ends the stream and closes the file
	if (!recording->initialize(std::move(file), snap_bitmap, rate, reason))
		return nullptr;
	recording->set_next_frame_time(machine.scheduler().time());
	return recording;
}

bool movie_recording::append_video_frame(bitmap_rgb32 &bitmap, const attotime &now)
{
	const rgb_t *palette = nullptr;
	int entries = 0;
	if (m_screen && m_screen->has_palette())
	{
		palette = m_screen->palette()->palette()->entry_list_adjusted();
		entries = int(m_screen->palette()->entries());
	}

	while (m_next_frame_time <= now)
	{
		if (!append_single_video_frame(bitmap, palette, entries))
			return false;
		if (!m_next_frame_time.is_never())
			m_next_frame_time += m_frame_period;
		m_frame_count++;
	}
	return true;
}
