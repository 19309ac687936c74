// Snapshots and movies: the hidden snapshot target, its bitmap, the numbered
// file names of "snapname" and the list of running movies.
#include "emu/video/video.h"

#include "emu/emu_exception.h"
#include "emu/machine/emuopts.h"
#include "emu/machine/schedule.h"
#include "emu/main.h"
#include "emu/media/fileio.h"
#include "emu/media/image_interface.h"
#include "emu/media/name_template.h"
#include "emu/render.h"
#include "emu/render/software_renderer.h"
#include "emu/video/palette_interface.h"
#include "emu/video/screen.h"
#include "host/services/osd_file.h"
#include "host/services/osdcore.h"
#include "util/files/core_file.h"
#include "util/files/file_replace.h"
#include "util/formats/png.h"
#include "util/text/strformat.h"
#include "util/xml.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string_view>
#include <vector>

namespace {

// the largest fixed snapshot size taken from "snapsize"
constexpr std::int32_t MAX_SNAP_WIDTH = 4096;
constexpr std::int32_t MAX_SNAP_HEIGHT = 3072;
// the last number of "%i": past it every name is taken
constexpr int MAX_SNAP_INDEX = 9999;
// an earlier movie's file moved from a named movie's way is kept as
// NAME.earlier.EXT
constexpr std::string_view EARLIER_TAG = "earlier";

constexpr std::uint32_t SNAP_FILE_FLAGS = OPEN_FLAG_WRITE | OPEN_FLAG_CREATE | OPEN_FLAG_CREATE_PATHS;

const char *option_text(running_machine &machine, const char *name)
{
	const char *value = machine.options().value(name);
	return value ? value : "";
}

std::string joined(const std::vector<std::string> &parts, std::string_view gap)
{
	std::string text;
	for (const std::string &part : parts)
		text.append(text.empty() ? "" : gap).append(part);
	return text;
}

// one pop-up for what a key did; nothing when it did nothing
void pop_up(running_machine &machine, const std::vector<std::string> &lines)
{
	if (!lines.empty())
		machine.popmessage("%s", joined(lines, "\n"));
}

// a file that stays where none was to: by its name for the screen, by its
// path and why it could not be removed for the log
std::string left_text(const std::string &path, const std::string &why, bool by_name)
{
	if (by_name)
		return util::string_format("%s is left behind", util::core_filename_leaf(path));
	return util::string_format("%s is left behind, as it could not be removed (%s)", path, why);
}

// What became of a movie's file, by its name for the screen or by its path
// for the log; empty for one saved as asked.
std::string ending_text(const movie_recording::ending &e, bool by_name)
{
	const auto named = [by_name] (const std::string &path) { return by_name ? std::string(util::core_filename_leaf(path)) : path; };
	const std::string name = named(e.path);
	const char *const frames = e.frames == 1 ? "frame" : "frames";
	const std::string lost = e.left_at.empty() ? "nothing of it is kept" : left_text(e.left_at, e.left_why, by_name);
	if (!e.failure.empty())
	{
		const std::string head = util::string_format("Recording %s stopped (%s)", name, e.failure);
		if (e.lost)
			return head + ": " + lost;
		if (!e.kept_at.empty())
			return head + util::string_format(": its first %u %s are kept as %s", e.frames, frames, named(e.kept_at));
		return head + util::string_format(": it keeps its first %u %s", e.frames, frames);
	}
	if (e.lost)
		return util::string_format("Recording %s could not be completed (%s): %s", name, e.lost_why, lost);
	if (!e.kept_at.empty())
		return util::string_format("Recording %s is kept as %s: it could not be renamed (%s)", name, named(e.kept_at), e.kept_why);
	return std::string();
}

// "Snapshot NAME could not be written: WHY", the name left out for none
std::string failed_text(const char *what, std::string_view name, const char *failed, const std::string &why)
{
	return util::string_format("%s%s%s %s: %s", what, name.empty() ? "" : " ", name, failed, why);
}

std::string look_failed(const std::string &path, const std::error_condition &err, bool by_name)
{
	return util::string_format("%s could not be looked at (%s)", by_name ? util::core_filename_leaf(path) : std::string_view(path), err.message());
}

// a control character is in no name a screen or a log can show
bool holds_control(std::string_view name)
{
	return std::any_of(name.begin(), name.end(), [] (char c) { return std::uint8_t(c) < 0x20 || c == '\x7f'; });
}

// What stands at a path: nothing, a plain file, anything else (a folder,
// or a link, even to nothing: what it leads to is the user's), or what a
// look could not tell.
enum class standing { NOTHING, FILE, OTHER, UNTOLD };

standing look_at(const std::string &path, std::error_condition &err)
{
	std::string end;
	if ((err = osd_link_target(path, end)))
		return standing::UNTOLD;
	if (end != path)
		return standing::OTHER;
	std::unique_ptr<osd::directory::entry> entry;
	err = osd_stat(path, entry);
	if (err == std::errc::no_such_file_or_directory)
	{
		err.clear();
		return standing::NOTHING;
	}
	if (err)
		return standing::UNTOLD;
	return entry->type == osd::directory::entry::entry_type::FILE ? standing::FILE : standing::OTHER;
}

// What a file under a temporary name holds: nothing of a movie or a picture
// (it is empty, or an MNG header that no frame follows), something, or what
// could not be read.
enum class leftover { NOTHING, SOMETHING, UNREAD };

leftover leftover_at(const std::string &path, std::error_condition &err)
{
	// the signature, the header chunk and the end chunk leave no room for a frame
	constexpr std::uint32_t FRAMELESS_MNG = 8 + 40 + 12;
	constexpr std::string_view MNG_HEAD("\x8aMNG\r\n\x1a\n\0\0\0\x1cMHDR", 16);
	osd_file::ptr file;
	std::uint64_t size = 0;
	if ((err = osd_file::open(path, OPEN_FLAG_READ, file, size)))
		return leftover::UNREAD;
	char head[FRAMELESS_MNG + 1];
	std::uint32_t have = 0;
	while (have < sizeof(head))
	{
		std::uint32_t got = 0;
		if ((err = file->read(head + have, have, std::uint32_t(sizeof(head)) - have, got)))
			return leftover::UNREAD;
		if (!got)
			break;
		have += got;
	}
	if (!have || (have <= FRAMELESS_MNG && have >= MNG_HEAD.size() && std::string_view(head, MNG_HEAD.size()) == MNG_HEAD))
		return leftover::NOTHING;
	return leftover::SOMETHING;
}

// Gives an earlier movie's file, left under a temporary name, a name of its
// own and says so in notes; false with the reason where it could not move.
bool keep_earlier(const std::string &from, const std::string &to, std::vector<std::string> &notes, std::string &why)
{
	if (const std::error_condition err = osd_file::rename(from, to))
	{
		why = err.message();
		osd_printf_warning("%s of an earlier recording could not be kept as %s: %s\n", from, to, why);
		return false;
	}
	const std::string shown = util::string_format("%s of an earlier recording is kept as %s", util::core_filename_leaf(from), util::core_filename_leaf(to));
	osd_printf_warning_popped(shown, "%s of an earlier recording is kept as %s\n", from, to);
	notes.push_back(shown);
	return true;
}

} // anonymous namespace

bool parse_snapshot_size(const char *text, std::int32_t &width, std::int32_t &height)
{
	int w = 0, h = 0;
	width = height = 0;
	if (!text || std::sscanf(text, "%dx%d", &w, &h) != 2)
		return false;
	// sizes no bitmap should be made of count as not given
	if (w < 1 || w > MAX_SNAP_WIDTH || h < 1 || h > MAX_SNAP_HEIGHT)
		return false;
	width = w;
	height = h;
	return true;
}

void video_manager::init_snapshot_target()
{
	if (!m_machine.has_render())
		return;

	const int screens = screen_device_enumerator(m_machine.root_device()).count();
	const char *const viewname = option_text(m_machine, "snapview");
	m_snap_native = screens > 0 && std::string_view(viewname) == "native";

	if (m_snap_native)
	{
		// one view per screen, each showing that screen alone
		util::xml::file::ptr root = util::xml::file::create();
		if (!root)
			throw emu_fatalerror("Couldn't create XML document??");
		util::xml::data_node *const layoutnode = root->add_child("vornlayout", nullptr);
		if (!layoutnode)
			throw emu_fatalerror("Couldn't create XML node??");
		layoutnode->set_attribute_int("version", 2);
		for (int i = 0; i < screens; i++)
		{
			util::xml::data_node *const viewnode = layoutnode->add_child("view", nullptr);
			if (!viewnode)
				throw emu_fatalerror("Couldn't create XML node??");
			viewnode->set_attribute("name", util::string_format("s%1$u", unsigned(i)).c_str());
			util::xml::data_node *const screennode = viewnode->add_child("screen", nullptr);
			if (!screennode)
				throw emu_fatalerror("Couldn't create XML node??");
			screennode->set_attribute_int("index", i);
			util::xml::data_node *const boundsnode = screennode->add_child("bounds", nullptr);
			if (!boundsnode)
				throw emu_fatalerror("Couldn't create XML node??");
			boundsnode->set_attribute_int("left", 0);
			boundsnode->set_attribute_int("top", 0);
			boundsnode->set_attribute_int("right", 1);
			boundsnode->set_attribute_int("bottom", 1);
		}

		m_snap_target = m_machine.render().target_alloc(*root, RENDER_CREATE_SINGLE_FILE | RENDER_CREATE_HIDDEN);
		m_snap_target->set_layer_config(m_snap_target->layer_config() & ~LAYER_CONFIG_ENABLE_SCREEN_OVERLAY);
		m_snap_target->update_layer_config();
		m_snap_target->set_layer_config(m_snap_target->layer_config() & ~LAYER_CONFIG_ZOOM_TO_SCREEN);
		m_snap_target->update_layer_config();
	}
	else
	{
		m_snap_target = m_machine.render().target_alloc(nullptr, RENDER_CREATE_HIDDEN);
		m_snap_target->set_view(m_snap_target->configured_view(viewname, 0, 1));
		m_snap_target->set_layer_config(m_snap_target->layer_config() & ~LAYER_CONFIG_ENABLE_SCREEN_OVERLAY);
		m_snap_target->update_layer_config();
	}

	parse_snapshot_size(option_text(m_machine, "snapsize"), m_snap_width, m_snap_height);
}

void video_manager::compute_snapshot_size(std::int32_t &width, std::int32_t &height)
{
	width = m_snap_width;
	height = m_snap_height;
	if ((width == 0 || height == 0) && m_snap_target)
		m_snap_target->compute_minimum_size(width, height);
}

void video_manager::create_snapshot_bitmap(screen_device *screen)
{
	if (!m_snap_target)
		return;

	if (screen && m_snap_native)
	{
		const int index = screen_device_enumerator(m_machine.root_device()).indexof(*screen);
		if (index >= 0 && std::size_t(index) < m_snap_target->view_count())
			m_snap_target->set_view(unsigned(index));
	}

	std::int32_t width, height;
	compute_snapshot_size(width, height);
	if (width <= 0 || height <= 0)
	{
		m_snap_bitmap.reset();
		return;
	}
	m_snap_target->set_bounds(width, height, 0.0f);

	// the bitmap lives on from frame to frame: reallocated only on a new size
	if (m_snap_bitmap.width() != width || m_snap_bitmap.height() != height)
		m_snap_bitmap.allocate(width, height);

	render_primitive_list &primlist = m_snap_target->get_primitives();
	std::lock_guard<render_primitive_list> lock(primlist);
	if (m_machine.options().bool_value("snapbilinear"))
		software_renderer_bilinear::draw_primitives(primlist, &m_snap_bitmap.pix(0), width, height, m_snap_bitmap.rowpixels());
	else
		software_renderer_nearest::draw_primitives(primlist, &m_snap_bitmap.pix(0), width, height, m_snap_bitmap.rowpixels());
}

void video_manager::pixels(std::uint32_t *buffer)
{
	create_snapshot_bitmap(nullptr);
	for (int y = 0; y < m_snap_bitmap.height(); y++)
	{
		const std::uint32_t *const src = &m_snap_bitmap.pix(y);
		std::copy(src, src + m_snap_bitmap.width(), buffer);
		buffer += m_snap_bitmap.width();
	}
}

std::error_condition video_manager::save_snapshot(screen_device *screen, emu_file &file)
{
	create_snapshot_bitmap(screen);

	util::png_info pnginfo;
	for (const auto &[keyword, text] : capture_text(m_machine))
		pnginfo.add_text(keyword, text);

	const rgb_t *palette = nullptr;
	int entries = 0;
	if (screen && screen->has_palette())
	{
		palette = screen->palette()->palette()->entry_list_adjusted();
		entries = int(screen->palette()->entries());
	}

	const std::error_condition err = util::png_write_bitmap(file.core_file(), &pnginfo, m_snap_bitmap, entries, palette);
	if (err)
		osd_printf_error("Error generating PNG for snapshot (%s:%d %s)\n", err.category().name(), err.value(), err.message());
	return err;
}

bool video_manager::write_snapshot(screen_device *screen, std::string &line)
{
	emu_file file(option_text(m_machine, "snapshot_directory"), SNAP_FILE_FLAGS);
	capture_name found;
	std::error_condition err = open_free(file, "png", found);
	m_capture_notes.insert(m_capture_notes.end(), found.notes.begin(), found.notes.end());
	emu_file::leftover left;
	if (!err)
	{
		// a PNG not written whole leaves no file, or says what stays
		err = save_snapshot(screen, file);
		if (err)
			file.discard(left);
		else
			err = file.commit(nullptr, &left);
	}
	const std::string_view leaf = util::core_filename_leaf(found.path);
	if (err)
	{
		std::string why = found.why.empty() ? err.message() : found.why;
		std::string why_logged = found.why_logged.empty() ? err.message() : found.why_logged;
		if (!left.path.empty())
		{
			why += "; " + left_text(left.path, left.why.message(), true);
			why_logged += "; " + left_text(left.path, left.why.message(), false);
		}
		const std::string shown = failed_text("Snapshot", leaf, "could not be written", why);
		osd_printf_error_popped(shown, "%s\n", failed_text("Snapshot", found.path, "could not be written", why_logged));
		line = "Error: " + shown;
		return false;
	}
	osd_printf_info("Snapshot %s saved\n", found.path);
	line = leaf;
	return true;
}

void video_manager::save_active_screen_snapshots()
{
	m_capture_notes.clear();
	std::vector<std::string> failed, saved;
	auto save = [&] (screen_device *screen) {
		std::string line;
		(write_snapshot(screen, line) ? saved : failed).push_back(std::move(line));
	};
	if (m_snap_native)
	{
		for (screen_device &screen : screen_device_enumerator(m_machine.root_device()))
			if (m_machine.render().is_live(screen))
				save(&screen);
	}
	else
	{
		save(nullptr);
	}
	if (!saved.empty())
		failed.push_back(util::string_format("%s %s saved", saved.size() > 1 ? "Snapshots" : "Snapshot", joined(saved, ", ")));
	failed.insert(failed.end(), m_capture_notes.begin(), m_capture_notes.end());
	m_capture_notes.clear();
	pop_up(m_machine, failed);
}

std::error_condition video_manager::open_next(emu_file &file, const char *extension, unsigned)
{
	capture_name found;
	return open_free(file, extension, found);
}

bool video_manager::name_is_free(emu_file &file, const std::string &name, bool keeps_frames, capture_name &found, std::error_condition &err)
{
	// a look at the file itself fails as its write would: by its reason
	const auto untold = [&] (const std::string &path, const std::string &looked) {
		found.path = path;
		if (looked != path)
		{
			found.why = look_failed(looked, err, true);
			found.why_logged = look_failed(looked, err, false);
		}
		return false;
	};
	for (const std::string &path : file.paths_for(name))
	{
		// a running movie's file is made at its end
		for (const movie_recording::ptr &recording : m_recordings)
			if (recording->path() == path)
				return false;
		const standing here = look_at(path, err);
		if (here == standing::UNTOLD)
			return untold(path, path);
		if (here != standing::NOTHING)
			return false;

		const std::string temporary = util::file_replacer::temporary_path_of(path);
		const standing beside = look_at(temporary, err);
		if (beside == standing::UNTOLD)
			return untold(path, temporary);
		if (beside == standing::OTHER)
			return false;
		if (beside == standing::FILE)
		{
			// What an earlier file left there: one that holds nothing is
			// written over, and so is a picture's, which is never kept
			// whole; a movie's frames take its name. One that cannot be
			// read stays as it is.
			std::error_condition unread;
			const leftover left = leftover_at(temporary, unread);
			if (left == leftover::UNREAD)
				return false;
			std::string why;
			if (left == leftover::SOMETHING && keeps_frames)
			{
				keep_earlier(temporary, path, found.notes, why);
				return false;
			}
		}
	}
	return true;
}

std::error_condition video_manager::clear_temporary(emu_file &file, const std::string &name, capture_name &found)
{
	for (const std::string &path : file.paths_for(name))
	{
		// a write of a link goes beside the file it leads to
		std::string target;
		if (util::write_target(path, target))
			continue; // the open says why
		const std::string temporary = util::file_replacer::temporary_path_of(target);
		const std::string_view leaf = util::core_filename_leaf(temporary);
		const auto refused = [&] (std::string why, std::string why_logged, std::error_condition err) {
			found.path = path;
			found.why = std::move(why);
			found.why_logged = std::move(why_logged);
			return err;
		};
		std::error_condition err;
		const standing here = look_at(temporary, err);
		if (here == standing::NOTHING)
			continue;
		if (here == standing::UNTOLD)
			return refused(look_failed(temporary, err, true), look_failed(temporary, err, false), err);
		if (here == standing::OTHER)
			return refused(util::string_format("%s is in its way", leaf), util::string_format("%s is in its way", temporary), std::errc::file_exists);
		const leftover left = leftover_at(temporary, err);
		if (left == leftover::NOTHING)
			continue;
		if (left == leftover::UNREAD)
			return refused(util::string_format("%s could not be read (%s)", leaf, err.message()),
					util::string_format("%s could not be read (%s)", temporary, err.message()), err);

		// an earlier movie of this name, which this one would write over
		std::string why = "every name for it is taken";
		bool moved = false;
		for (int n = 1; n <= util::ASIDE_NAMES && !moved; n++)
		{
			const std::string aside = util::aside_path(target, EARLIER_TAG, n);
			std::error_condition look;
			const standing there = look_at(aside, look);
			if (there == standing::UNTOLD)
			{
				why = look_failed(aside, look, true);
				break;
			}
			if (there == standing::NOTHING && !(moved = keep_earlier(temporary, aside, found.notes, why)))
				break;
		}
		if (!moved)
			return refused(util::string_format("%s of an earlier recording could not be moved (%s)", leaf, why),
					util::string_format("%s of an earlier recording could not be moved (%s)", temporary, why), std::errc::file_exists);
	}
	return std::error_condition();
}

std::error_condition video_manager::open_free(emu_file &file, const char *extension, capture_name &found)
{
	std::string snapstr = option_text(m_machine, "snapname");
	if (snapstr.empty())
		snapstr = "%g/%i";

	const std::size_t dot = snapstr.find_last_of('.');
	if (dot != std::string::npos)
		snapstr.resize(dot);

	// "%d_" names an image device by its brief name; its image's name stands in
	const std::size_t devpos = snapstr.find("%d_");
	if (devpos != std::string::npos)
	{
		if (snapstr.find("%d_", devpos + 3) != std::string::npos)
		{
			snapstr = "%g/%i";
		}
		else
		{
			std::size_t end = devpos + 3;
			while (end < snapstr.size() && ((snapstr[end] >= 'a' && snapstr[end] <= 'z') || (snapstr[end] >= '0' && snapstr[end] <= '9')))
				end++;
			const std::string snapdev = snapstr.substr(devpos + 3, end - devpos - 3);

			bool matched = false;
			if (!snapdev.empty())
			{
				for (device_image_interface &image : image_interface_enumerator(m_machine.root_device()))
				{
					if (image.brief_instance_name() != snapdev || !image.basename())
						continue;
					std::string filename = image.basename();
					const std::size_t extpos = filename.find_last_of('.');
					if (extpos != std::string::npos)
						filename.resize(extpos);
					// at the marker only: the name may stand elsewhere too ("%g" of a device "g")
					snapstr.replace(devpos, end - devpos, filename);
					matched = true;
					break;
				}
			}
			if (!matched)
				snapstr = "%g/%i";
		}
	}

	if (snapstr.find("%t") != std::string::npos)
	{
		const std::time_t now = m_wall_clock ? m_wall_clock() : std::time(nullptr);
		char stamp[16] = { 0 };
		if (const std::tm *local = std::localtime(&now))
			std::strftime(stamp, sizeof(stamp), "%Y%m%d_%H%M%S", local);
		emu::replace_all(snapstr, "%t", stamp);
	}

	// folders are separated by "/" on every host this runs on
	snapstr.append(".").append(extension);
	emu::replace_all(snapstr, "%g", m_machine.basename());

	if (holds_control(snapstr))
	{
		found.why = found.why_logged = "its name would hold a control character";
		return std::errc::invalid_argument;
	}

	std::string name = snapstr;
	const bool movie = std::string_view(extension) != "png";
	if (snapstr.find("%i") == std::string::npos)
	{
		// one name for every file: a movie's is written over as asked, but
		// not an earlier movie's frames kept under its temporary name
		if (movie)
			if (const std::error_condition err = clear_temporary(file, name, found))
				return err;
	}
	else
	{
		// one look at each name until a free one: what stands at a name,
		// whatever it is, keeps it
		const auto numbered = [&snapstr] (int seq) {
			std::string each = snapstr;
			emu::replace_all(each, "%i", util::string_format("%04d", seq));
			return each;
		};
		int seq = 0;
		for ( ; seq <= MAX_SNAP_INDEX; seq++)
		{
			name = numbered(seq);
			std::error_condition err;
			if (name_is_free(file, name, movie, found, err))
				break;
			if (err)
				return err;
		}
		if (seq > MAX_SNAP_INDEX)
		{
			const std::string first = file.paths_for(numbered(0)).front();
			const std::string last(util::core_filename_leaf(numbered(MAX_SNAP_INDEX)));
			found.why = util::string_format("%s to %s are all taken", util::core_filename_leaf(first), last);
			found.why_logged = util::string_format("%s to %s are all taken", first, last);
			return std::errc::file_exists;
		}
	}

	const std::error_condition err = file.open(name);
	// the name tried when the open failed
	found.path = file.fullpath();
	return err;
}

void video_manager::begin_recording(const char *name, format fmt)
{
	pop_up(m_machine, start_recordings(name, fmt));
}

std::vector<std::string> video_manager::start_recordings(const char *name, format fmt)
{
	m_capture_notes.clear();
	m_recording_name = name ? name : "";
	m_recording_format = fmt;

	screen_device_enumerator iter(m_machine.root_device());
	const std::uint32_t count = std::uint32_t(iter.count());
	screen_device *const screen = iter.first();

	std::vector<std::string> failed = stop_recordings(movie_stop::OTHER);
	auto begin = [&] (const std::string &movie, std::uint32_t index, screen_device *each) {
		if (std::string line = begin_recording_screen(movie, index, each, fmt); !line.empty())
			failed.push_back(std::move(line));
	};
	if (m_snap_native)
	{
		for (std::uint32_t index = 0; index < count; index++)
		{
			screen_device *const each = iter.byindex(int(index));
			create_snapshot_bitmap(each);
			std::string tempname;
			if (name)
				tempname = index > 0 ? util::string_format("%s%d", name, index) : name;
			begin(tempname, index, each);
		}
	}
	else
	{
		create_snapshot_bitmap(nullptr);
		begin(name ? name : "", 0, screen);
	}
	failed.insert(failed.end(), m_capture_notes.begin(), m_capture_notes.end());
	m_capture_notes.clear();
	return failed;
}

std::string video_manager::begin_recording_screen(const std::string &name, std::uint32_t, screen_device *screen, format fmt)
{
	const char *const extension = movie_recording::format_file_extension(fmt);

	// an absolute name is used as it stands
	const bool absolute = !name.empty() && osd_is_absolute_path(name);
	auto file = absolute ? std::make_unique<emu_file>(SNAP_FILE_FLAGS)
			: std::make_unique<emu_file>(option_text(m_machine, "snapshot_directory"), SNAP_FILE_FLAGS);

	capture_name found;
	std::error_condition err;
	if (name.empty())
	{
		err = open_free(*file, extension, found);
	}
	else if (holds_control(name))
	{
		found.why = found.why_logged = "its name would hold a control character";
		err = std::errc::invalid_argument;
	}
	else if (!(err = clear_temporary(*file, name, found)))
	{
		err = file->open(name);
		// the name tried when the open failed
		found.path = file->fullpath().empty() ? name : file->fullpath();
	}
	m_capture_notes.insert(m_capture_notes.end(), found.notes.begin(), found.notes.end());
	const std::string_view leaf = util::core_filename_leaf(found.path);
	if (err)
	{
		const std::string shown = failed_text("Recording", leaf, "could not be started", found.why.empty() ? err.message() : found.why);
		osd_printf_error_popped(shown, "Error creating movie%s%s: %s\n", found.path.empty() ? "" : " ", found.path,
				found.why_logged.empty() ? err.message() : found.why_logged);
		return "Error: " + shown;
	}

	std::string why;
	movie_recording::ptr recording = movie_recording::create(m_machine, screen, fmt, std::move(file), m_snap_bitmap, m_avi_factory, &why);
	if (!recording)
		return util::string_format("Error: Recording %s could not be started: %s", leaf, why);
	// a start that could not clear its way says what stays
	std::string line;
	if (!recording->start_left_at().empty())
		line = "Error: " + left_text(recording->start_left_at(), recording->start_left_why(), true);
	m_recordings.push_back(std::move(recording));
	return line;
}

void video_manager::end_recording()
{
	pop_up(m_machine, stop_recordings(movie_stop::OTHER));
}

std::vector<std::string> video_manager::stop_recordings(movie_stop cause)
{
	const bool exiting = cause == movie_stop::EXIT;
	// a hard reset's next machine shows what this one can show no more
	machine_manager *const carrier = (exiting && m_machine.hard_reset_pending() && !m_machine.exit_pending()) ? m_machine.manager() : nullptr;
	std::vector<std::string> lines;
	bool stopped = false;
	// last first; the lines in the movies' order
	while (!m_recordings.empty())
	{
		const movie_recording::ending e = m_recordings.back()->finish();
		m_recordings.pop_back();
		stopped = true;
		if (e.saved())
		{
			osd_printf_info("Recording %s saved: %u frames\n", e.path, e.frames);
			// the key's own stop says "REC STOP"; a quit needs no word
			if (cause != movie_stop::KEY && (!exiting || carrier))
				lines.insert(lines.begin(), util::string_format("REC STOP: %s saved", util::core_filename_leaf(e.path)));
			continue;
		}
		const std::string shown = ending_text(e, true);
		if (exiting)
			osd_printf_error_shown(shown, "%s\n", ending_text(e, false));
		else
			osd_printf_error_popped(shown, "%s\n", ending_text(e, false));
		lines.insert(lines.begin(), (exiting ? "" : "Error: ") + shown);
	}
	if (stopped && cause == movie_stop::KEY)
		lines.insert(lines.begin(), "REC STOP");
	if (carrier)
		for (const std::string &line : lines)
			carrier->carried_notices().push_back(line);
	return lines;
}

void video_manager::toggle_record_movie(format fmt)
{
	if (!is_recording())
	{
		std::vector<std::string> lines = start_recordings(nullptr, fmt);
		if (is_recording())
		{
			std::vector<std::string> names;
			for (const movie_recording::ptr &recording : m_recordings)
				names.emplace_back(util::core_filename_leaf(recording->path()));
			lines.insert(lines.begin(), util::string_format("REC START (%s) %s", fmt == format::MNG ? "MNG" : "AVI", joined(names, ", ")));
		}
		pop_up(m_machine, lines);
	}
	else
	{
		pop_up(m_machine, stop_recordings(movie_stop::KEY));
	}
}

void video_manager::add_sound_to_recording(const std::int16_t *sound, int numsamples)
{
	for (const movie_recording::ptr &recording : m_recordings)
		recording->add_sound_to_recording(sound, numsamples);
}

void video_manager::record_frame()
{
	if (m_recordings.empty())
		return;

	const attotime now = m_machine.scheduler().time();
	for (const movie_recording::ptr &recording : m_recordings)
	{
		create_snapshot_bitmap(recording->screen());
		if (!recording->append_video_frame(m_snap_bitmap, now))
		{
			// one failed file ends them all, each saying what became of it
			pop_up(m_machine, stop_recordings(movie_stop::FAILURE));
			return;
		}
	}
}

void video_manager::postload()
{
	// a loaded state jumps in time: no catching up, no repeats
	const attotime now = m_machine.scheduler().time();
	for (const movie_recording::ptr &recording : m_recordings)
		recording->set_next_frame_time(now);
}
