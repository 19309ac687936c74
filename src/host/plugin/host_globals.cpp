#include "host/plugin/host_globals.h"

#include "host/plugin/host_options.h"
#include "host/plugin/retro_output.h"
#include "host/plugin/vmain.h"
#include "host/services/osdcore.h"
#include "util/corestr.h"
#include "util/text/strformat.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

retro_environment_t environ_cb = nullptr;
retro_video_refresh_t video_cb = nullptr;
retro_audio_sample_batch_t audio_batch_cb = nullptr;
retro_input_poll_t input_poll_cb = nullptr;
retro_input_state_t input_state_cb = nullptr;
retro_log_printf_t log_cb = nullptr;

uint32_t videoBuffer[FB_MAX_WIDTH * FB_MAX_HEIGHT];

namespace {

// Pixels from the buffer's start that a picture may have written or shown:
// rows of fb_pitch, the largest size since the last clear. The rest of the
// buffer was never touched, so it still is zero and not even resident.
std::size_t shown_pixels = std::size_t(640) * 480;

std::size_t pixels_in_use()
{
	const std::size_t rows = std::size_t(std::clamp(fb_height, 0, FB_MAX_HEIGHT));
	const std::size_t pitch = std::size_t(std::clamp(std::max(fb_pitch, fb_width), 0, FB_MAX_WIDTH));
	return std::min(rows * pitch, std::size(videoBuffer));
}

} // namespace

int fb_width = 640;
int fb_height = 480;
int fb_pitch = 640;
int max_width = 640;
int max_height = 480;
int target_width = 0;
int target_height = 0;
float target_aspect = 0.0f;
float retro_aspect = 4.0f / 3.0f;
float retro_fps = 60.0f;
float view_aspect = 1.0f;
int NEWGAME_FROM_OSD = 0;
bool draw_this_frame = false;

int retro_pause = 0;
bool retro_load_ok = false;
bool vfirst = false;
int vorn_reset = -1;
char RPATH[512] = "";
const char *retro_system_directory = nullptr;
const char *retro_content_directory = nullptr;
const char *retro_save_directory = nullptr;

bool host_can_dupe = false;
bool host_pixel_format_refused = false;

frame_body_fn retro_frame_body = &retro_frame_step;

uint32_t *retro_get_fb_ptr()
{
	return videoBuffer;
}

void retro_frame_draw_enable(bool enable)
{
	draw_this_frame = enable;
}

void retro_switch_to_main_thread()
{
	// The plug-in runs on the host's thread only.
}

host_av_record host_told;

void fill_system_av_info(retro_system_av_info &info)
{
	check_variables();
	info = {};
	info.geometry.base_width = unsigned(fb_width);
	info.geometry.base_height = unsigned(fb_height);
	largest_frame(max_width, max_height);
	info.geometry.max_width = unsigned(max_width);
	info.geometry.max_height = unsigned(max_height);
	info.geometry.aspect_ratio = retro_aspect;
	info.timing.fps = double(retro_fps);
	info.timing.sample_rate = 48000.0;
	host_log(RETRO_LOG_INFO, "AV_INFO: width=%d height=%d\n", fb_width, fb_height);
	host_log(RETRO_LOG_INFO, "AV_INFO: max_width=%d max_height=%d\n", max_width, max_height);
	host_log(RETRO_LOG_INFO, "AV_INFO: aspect_ratio = %f\n", double(retro_aspect));
	host_log(RETRO_LOG_INFO, "AV_INFO: fps = %f sample_rate = %f\n", info.timing.fps, info.timing.sample_rate);
}

void largest_frame(int &width, int &height)
{
	width = std::max({ fb_width, target_width, chosen_width });
	height = std::max({ fb_height, target_height, chosen_height });
}

bool outgrows_host()
{
	int width = 0, height = 0;
	largest_frame(width, height);
	return width > max_width || height > max_height;
}

void raise_geometry_change()
{
	if (outgrows_host())
		NEWGAME_FROM_OSD = 1;
	else if (NEWGAME_FROM_OSD != 1)
		NEWGAME_FROM_OSD = 2;
}

bool frame_size_fits(long width, long height)
{
	return width >= 1 && width <= FB_MAX_WIDTH && height >= 1 && height <= FB_MAX_HEIGHT;
}

bool set_frame_size(long width, long height)
{
	if (!frame_size_fits(width, height))
	{
		host_log(RETRO_LOG_WARN, "frame size %ld x %ld refused, keeping %d x %d\n", width, height, fb_width, fb_height);
		return false;
	}
	fb_width = int(width);
	fb_height = int(height);
	fb_pitch = int(width);
	shown_pixels = std::max(shown_pixels, pixels_in_use());
	return true;
}

void clear_frame_buffer()
{
	const std::size_t used = std::min(std::max(shown_pixels, pixels_in_use()), std::size(videoBuffer));
	std::fill(videoBuffer, videoBuffer + used, 0u);
	shown_pixels = pixels_in_use();
}

void hand_over_picture(bool drawn)
{
	if (!video_cb)
		return;
	if (!drawn && host_can_dupe)
		video_cb(nullptr, unsigned(fb_width), unsigned(fb_height), size_t(fb_pitch) * 4);
	else
		video_cb(videoBuffer, unsigned(fb_width), unsigned(fb_height), size_t(fb_pitch) * 4);
}

void report_boundary_exception(const char *where, const std::exception *e) noexcept
{
	try
	{
		const char *what = e ? e->what() : "unknown exception";
		host_log(RETRO_LOG_ERROR, "%s: %s\n", where, what ? what : "");
	}
	catch (...)
	{
		// what() itself failed; nothing more can be said.
	}
}

namespace {

// A word longer than this (a dump's file name) may lose its middle where a
// line has no room for it.
constexpr std::size_t LONG_WORD = 24;
// A note cut back to an earlier clause keeps at least this much of itself,
// a note cut at a word this much with its "...".
constexpr std::size_t SHORTEST_CLAUSE = 16;
constexpr std::size_t SHORTEST_CUT = 30;

bool ends_in_stop(std::string_view text)
{
	return !text.empty() && std::string_view(".:;!?").find(text.back()) != std::string_view::npos;
}

// The words of a text that name files, as (start, end) offsets: one with an
// extension ("cdi200.rom", "cdimono1.damaged-2.ini"), or the word after
// "file" ("NVRAM file mk48t08"). A cut must not take them.
std::vector<std::pair<std::size_t, std::size_t>> file_names(std::string_view text)
{
	std::vector<std::pair<std::size_t, std::size_t>> names;
	std::string_view before;
	for (std::size_t start = 0; start < text.size(); )
	{
		std::size_t end = std::min(text.find(' ', start), text.size());
		const std::string_view word = text.substr(start, end - start);
		// what the sentence puts around it is not the name's
		std::size_t first = 0, last = word.size();
		while (first < last && std::string_view("(\"'").find(word[first]) != std::string_view::npos)
			first++;
		while (last > first && std::string_view(".,;:)\"'").find(word[last - 1]) != std::string_view::npos)
			last--;
		const std::string_view bare = word.substr(first, last - first);
		const std::size_t dot = bare.rfind('.');
		const std::string_view ext = (dot == std::string_view::npos || !dot) ? std::string_view() : bare.substr(dot + 1);
		const bool has_ext = !ext.empty() && ext.size() <= 4
				&& std::all_of(ext.begin(), ext.end(), [] (char c) { return std::isalnum(std::uint8_t(c)); })
				&& std::any_of(ext.begin(), ext.end(), [] (char c) { return std::isalpha(std::uint8_t(c)); });
		if (!bare.empty() && (has_ext || before == "file"))
			names.emplace_back(start + first, start + last);
		before = word;
		start = end + 1;
	}
	return names;
}

// The notes joined as host_screen_line joins them: a note that ends in a
// stop is followed by a blank, any other by "; ".
std::string joined(const std::vector<std::string> &notes)
{
	std::string line;
	for (const std::string &note : notes)
	{
		if (!line.empty())
			line.append(ends_in_stop(line) ? " " : "; ");
		line.append(note);
	}
	return line;
}

// Takes up to `by` bytes off the longest word of the notes longer than
// LONG_WORD, from its middle; false when none is.
bool shorten_longest_word(std::vector<std::string> &notes, std::size_t by)
{
	std::string *longest_note = nullptr;
	std::size_t at = 0, size = LONG_WORD;
	for (std::string &note : notes)
		for (std::size_t start = 0; start < note.size(); )
		{
			const std::size_t end = std::min(note.find(' ', start), note.size());
			if (end - start > size)
			{
				longest_note = &note;
				at = start;
				size = end - start;
			}
			start = end + 1;
		}
	if (!longest_note)
		return false;
	const std::string shortened = util::shorten_middle(std::string_view(*longest_note).substr(at, size), size - std::min(by, size - LONG_WORD));
	longest_note->replace(at, size, shortened);
	return true;
}

// A reason in brackets ends the note or a clause of it; brackets within a
// file's name ("Quest (Europe) (Track 01).bin") are followed by more of it.
bool bracketed_clause(std::string_view note, std::size_t open)
{
	const std::size_t close = note.find(')', open);
	if (close == std::string_view::npos)
		return false;
	// a stop after it, not a name's extension (").bin")
	const std::string_view after = note.substr(close + 1);
	return after.empty() || std::string_view(":;,").find(after[0]) != std::string_view::npos
			|| (after[0] == '.' && (after.size() == 1 || after[1] == ' '));
}

// Where the clauses of a note begin, each at its separator (" (" of a
// reason in brackets, ": ", "; " or ". "); the first at 0.
std::vector<std::size_t> clauses(std::string_view note)
{
	std::vector<std::size_t> begins{ 0 };
	for (std::size_t at = 1; at + 1 < note.size(); at++)
	{
		const std::string_view two = note.substr(at, 2);
		if ((two == " (" && bracketed_clause(note, at + 1))
				|| (two[1] == ' ' && std::string_view(":;.").find(two[0]) != std::string_view::npos))
			begins.push_back(at);
	}
	return begins;
}

// The longest start of a note that ends before one of its clauses, of
// SHORTEST_CLAUSE bytes at least; empty when none is.
std::string earlier_clause(const std::string &note)
{
	const std::vector<std::size_t> begins = clauses(note);
	for (std::size_t c = begins.size(); c-- > 1; )
		if (begins[c] > SHORTEST_CLAUSE)
			return note.substr(0, begins[c]);
	return std::string();
}

// The note without its last clause after the first that names no file
// (what is said last matters least), or empty when every one names a file.
std::string without_a_nameless_clause(const std::string &note)
{
	const std::vector<std::size_t> begins = clauses(note);
	const auto names = file_names(note);
	for (std::size_t c = begins.size(); c-- > 1; )
	{
		const std::size_t end = (c + 1 < begins.size()) ? begins[c + 1] : note.size();
		const bool named = std::any_of(names.begin(), names.end(), [&] (const auto &name) { return name.first < end && name.second > begins[c]; });
		if (!named && note.size() - (end - begins[c]) > SHORTEST_CLAUSE)
			return note.substr(0, begins[c]) + note.substr(end);
	}
	return std::string();
}

// Cuts a line to `room` at a word (never inside a character), the cut said.
std::string cut_at_word(std::string line, std::size_t room)
{
	if (line.size() <= room)
		return line;
	std::size_t cut = room > 3 ? room - 3 : 0;
	const std::size_t space = line.rfind(' ', cut);
	if (space != std::string::npos && space > cut / 2)
		cut = space;
	while (cut > 0 && (std::uint8_t(line[cut]) & 0xc0) == 0x80)
		cut--;
	line.resize(cut);
	while (!line.empty() && std::string_view(" ;,:").find(line.back()) != std::string_view::npos)
		line.pop_back();
	return line + "...";
}

// Whether a cut of `line` to `cut` (its "..." added) keeps every name.
bool keeps_names(const std::string &line, const std::string &cut)
{
	const auto names = file_names(line);
	return names.empty() || cut.size() == line.size() || cut.size() - 3 >= names.back().second;
}

// A line cut to `room` that keeps the names of the files it holds: at a
// word where that leaves them; else without clauses that name no file;
// else its start cut at a word before the clause of its last name. Empty
// where no cut keeps them.
std::string cut_keeping_names(std::string line, std::size_t room)
{
	if (std::string plain = cut_at_word(line, room); keeps_names(line, plain))
		return plain;
	for (std::string shorter; line.size() > room && !(shorter = without_a_nameless_clause(line)).empty(); )
		line = std::move(shorter);
	if (std::string plain = cut_at_word(line, room); keeps_names(line, plain))
		return plain;
	// the start cut at a word before the last name's clause, or before the
	// name itself
	const std::vector<std::size_t> begins = clauses(line);
	const std::size_t last_name = file_names(line).back().first;
	const std::size_t word = line.rfind(' ', last_name);
	for (const std::size_t tail : { *(std::upper_bound(begins.begin(), begins.end(), last_name) - 1), word == std::string::npos ? 0 : word })
	{
		if (tail < SHORTEST_CLAUSE || room < line.size() - tail + SHORTEST_CUT)
			continue;
		const std::string head = line.substr(0, tail);
		if (std::string cut = cut_at_word(head, std::min(room - (line.size() - tail), head.size() - 1)); keeps_names(head, cut))
			return cut + line.substr(tail);
	}
	return std::string();
}

// Our own marks in their plain forms: a host's font may lack "\xe2\x80\xa6".
std::string in_plain_marks(std::string text)
{
	for (std::size_t at = 0; (at = text.find("\xe2\x80\xa6", at)) != std::string::npos; at += 3)
		text.replace(at, 3, "...");
	return text;
}

// A line made to fit the host's screen: cut keeping its names where a cut
// can, else at a word.
std::string fitted(std::string line)
{
	std::string kept = cut_keeping_names(line, HOST_MESSAGE_ROOM);
	return in_plain_marks(kept.empty() ? cut_at_word(std::move(line), HOST_MESSAGE_ROOM) : std::move(kept));
}

} // namespace

std::string host_screen_text(std::string_view text)
{
	std::string line;
	std::size_t at = 0;
	while (at < text.size())
	{
		const std::size_t end = std::min(text.find_first_of(" \t\r\n", at), text.size());
		const std::string_view word = text.substr(at, end - at);
		const bool line_end = end < text.size() && (text[end] == '\n' || text[end] == '\r');
		at = end + 1;
		if (word.empty())
			continue;
		// a control byte (a damaged file's, quoted in a report) is no
		// character a host can draw
		for (const char c : word)
			line.push_back((std::uint8_t(c) < 0x20 || c == '\x7f') ? '?' : c);
		// a line of its own ends in a stop, or is parted from the next by one
		if (line_end && !ends_in_stop(line))
			line.push_back(';');
		line.push_back(' ');
	}
	while (!line.empty() && (line.back() == ' ' || line.back() == ';'))
		line.pop_back();
	// a long name keeps its start and its end (a file's extension), then
	// the line is cut at a word
	std::vector<std::string> one{ std::move(line) };
	while (one[0].size() > HOST_MESSAGE_ROOM && shorten_longest_word(one, one[0].size() - HOST_MESSAGE_ROOM))
		;
	return fitted(std::move(one[0]));
}

std::string host_screen_line(std::vector<std::string> notes)
{
	notes.erase(std::remove(notes.begin(), notes.end(), std::string()), notes.end());
	// what is left out is counted at the end
	std::size_t left_out = 0;
	auto count_said = [&left_out] { return util::string_format("; %d more in the log", int(left_out)); };
	auto excess = [&] {
		const std::size_t size = joined(notes).size() + (left_out ? count_said().size() : 0);
		return size > HOST_MESSAGE_ROOM ? size - HOST_MESSAGE_ROOM : 0;
	};
	// the longest note is cut back by a clause first, the first note too:
	// a clause that names no file goes before any that does, and then a
	// note keeps its start, which names what it is about
	for (auto *const cut_back : { &without_a_nameless_clause, &earlier_clause })
		while (excess())
		{
			std::string *longest = nullptr, shorter;
			for (std::string &note : notes)
				if (!longest || note.size() >= longest->size())
					if (std::string clause = cut_back(note); !clause.empty())
					{
						longest = &note;
						shorter = std::move(clause);
					}
			if (!longest)
				break;
			*longest = std::move(shorter);
		}
	// then long names lose their middle, as much as the line needs
	while (excess() && shorten_longest_word(notes, excess()))
		;
	// then a note after the first is cut at a word, and the last ones that
	// still find no room are the log's alone
	while (excess() && notes.size() > 1)
	{
		// a note cut keeps the names of its files, or it is the log's
		std::string *longest = nullptr, cut;
		for (std::size_t i = 1; i < notes.size(); i++)
			if (notes[i].size() >= SHORTEST_CUT + excess() && (!longest || notes[i].size() >= longest->size()))
				if (std::string shorter = cut_keeping_names(notes[i], notes[i].size() - excess()); !shorter.empty())
				{
					longest = &notes[i];
					cut = std::move(shorter);
				}
		if (longest)
			*longest = std::move(cut);
		else
		{
			notes.pop_back();
			left_out++;
		}
	}
	std::string line = joined(notes);
	if (left_out)
		line.append(ends_in_stop(line) ? count_said().substr(1) : count_said());
	return fitted(std::move(line));
}

void host_message(const char *text)
{
	host_notes::add(host_screen_text(text ? text : ""));
}

void host_notice(const char *text)
{
	host_notice(text, text);
}

void host_notice(const char *text, const char *shown)
{
	host_log(RETRO_LOG_ERROR, "%s\n", text ? text : "");
	host_message(shown);
}
