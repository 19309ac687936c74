#include "host/plugin/host_globals.h"

#include "host/plugin/host_options.h"
#include "host/plugin/retro_output.h"
#include "host/plugin/vmain.h"
#include "host/services/osd_file.h"
#include "host/services/osdcore.h"
#include "util/corestr.h"
#include "util/text/strformat.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <iterator>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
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
// line has no room for it; a name that loses its middle keeps this much.
constexpr std::size_t LONG_WORD = 24;
// A note cut back to an earlier clause keeps at least this much of itself,
// a note cut at a word this much with its "...".
constexpr std::size_t SHORTEST_CLAUSE = 16;
constexpr std::size_t SHORTEST_CUT = 30;

// where a part of a text begins and ends
using span = std::pair<std::size_t, std::size_t>;

bool ends_in_stop(std::string_view text)
{
	return !text.empty() && std::string_view(".:;!?").find(text.back()) != std::string_view::npos;
}

// The words of a text that name files, as (start, end) offsets: one with an
// extension ("cdi200.rom", "cdimono1.damaged-2.ini"), or the word after
// "file" ("NVRAM file mk48t08"). A cut must not take them.
std::vector<span> file_names(std::string_view text)
{
	std::vector<span> names;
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

// Whether a text is a reason the system gives for a failed file call, in
// its own words ("No space left on device"), or the file layer's.
bool system_reason(std::string_view text)
{
	static const std::set<std::string, std::less<>> reasons = [] {
		std::set<std::string, std::less<>> all;
		for (int e = 1; e < 256; e++)
			if (std::string said = std::generic_category().message(e); said.rfind("Unknown error", 0) != 0)
				all.insert(std::move(said));
		all.insert(osd_no_cause().message());
		all.insert(osd_folder_link_gone().message());
		return all;
	}();
	return reasons.find(text) != reasons.end();
}

// The system's reasons a note gives in brackets, each with the blank in
// front of it (" (Permission denied)").
std::vector<span> system_reasons(std::string_view note)
{
	std::vector<span> found;
	for (std::size_t at = note.find(" ("); at != std::string_view::npos; at = note.find(" (", at + 1))
	{
		const std::size_t close = note.find(')', at + 2);
		if (close == std::string_view::npos)
			break;
		if (bracketed_clause(note, at + 1) && system_reason(note.substr(at + 2, close - at - 2)))
			found.emplace_back(at, close + 1);
	}
	return found;
}

bool overlaps(const std::vector<span> &spans, std::size_t begin, std::size_t end)
{
	return std::any_of(spans.begin(), spans.end(), [&] (const span &s) { return s.first < end && s.second > begin; });
}

// What a cut must leave whole: the names of the files, and the system's
// reasons where `reasons`.
std::vector<span> kept_spans(std::string_view text, bool reasons)
{
	std::vector<span> kept = file_names(text);
	if (reasons)
		for (const span &reason : system_reasons(text))
			kept.push_back(reason);
	return kept;
}

// The notes joined as host_screen_line joins them: a note that ends in a
// stop is followed by a blank, any other by "; "; each after its lead (a
// reason it shares with others), which begins as the system's own words do.
std::string joined(const std::vector<std::string> &notes, const std::vector<std::string> &leads)
{
	std::string line;
	for (std::size_t i = 0; i < notes.size(); i++)
	{
		if (!line.empty())
			line.append(ends_in_stop(line) ? " " : "; ");
		if (!leads[i].empty())
		{
			line.push_back(char(std::toupper(std::uint8_t(leads[i][0]))));
			line.append(leads[i], 1).append(": ");
		}
		line.append(notes[i]);
	}
	return line;
}

// Takes up to `by` bytes off the longest word of the notes longer than
// LONG_WORD, from its middle, leaving the notes `fixed` says; false when
// none is.
bool shorten_longest_word(std::vector<std::string> &notes, std::size_t by, const std::vector<bool> &fixed = {})
{
	std::string *longest_note = nullptr;
	std::size_t at = 0, size = LONG_WORD;
	for (std::size_t i = 0; i < notes.size(); i++)
		for (std::size_t start = 0; start < notes[i].size() && !(i < fixed.size() && fixed[i]); )
		{
			const std::size_t end = std::min(notes[i].find(' ', start), notes[i].size());
			if (end - start > size)
			{
				longest_note = &notes[i];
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
// SHORTEST_CLAUSE bytes at least, keeping the system's reasons where
// `keep_reasons`; empty when none is.
std::string earlier_clause(const std::string &note, bool keep_reasons)
{
	const std::vector<std::size_t> begins = clauses(note);
	const std::vector<span> reasons = keep_reasons ? system_reasons(note) : std::vector<span>();
	for (std::size_t c = begins.size(); c-- > 1; )
		if (begins[c] > SHORTEST_CLAUSE)
			// a reason after it would go with any earlier cut too
			return overlaps(reasons, begins[c], note.size()) ? std::string() : note.substr(0, begins[c]);
	return std::string();
}

// The note without its last clause after the first that names no file
// (what is said last matters least) and, where `keep_reasons`, is none of
// the system's reasons; empty when every one names a file or is one.
std::string without_a_nameless_clause(const std::string &note, bool keep_reasons)
{
	const std::vector<std::size_t> begins = clauses(note);
	const auto names = file_names(note);
	const std::vector<span> reasons = keep_reasons ? system_reasons(note) : std::vector<span>();
	for (std::size_t c = begins.size(); c-- > 1; )
	{
		const std::size_t end = (c + 1 < begins.size()) ? begins[c + 1] : note.size();
		if (!overlaps(names, begins[c], end) && !overlaps(reasons, begins[c], end) && note.size() - (end - begins[c]) > SHORTEST_CLAUSE)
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

// Whether a cut of `line` to `cut` (its "..." added) keeps every name, and
// every reason of the system's where `keep_reasons`.
bool keeps_names(const std::string &line, const std::string &cut, bool keep_reasons)
{
	const auto kept = kept_spans(line, keep_reasons);
	if (kept.empty() || cut.size() == line.size())
		return true;
	const std::size_t last = std::max_element(kept.begin(), kept.end(), [] (const span &a, const span &b) { return a.second < b.second; })->second;
	return cut.size() - 3 >= last;
}

// A line cut to `room` that keeps the names of the files it holds (and the
// system's reasons, where `keep_reasons`): at a word where that leaves
// them; else without clauses that name no file; else its start cut at a
// word before the clause of its last name. Empty where no cut keeps them.
std::string cut_keeping_names(std::string line, std::size_t room, bool keep_reasons)
{
	if (std::string plain = cut_at_word(line, room); keeps_names(line, plain, keep_reasons))
		return plain;
	for (std::string shorter; line.size() > room && !(shorter = without_a_nameless_clause(line, keep_reasons)).empty(); )
		line = std::move(shorter);
	if (std::string plain = cut_at_word(line, room); keeps_names(line, plain, keep_reasons))
		return plain;
	// the start cut at a word before the last name's clause, or before the
	// name itself
	const std::vector<std::size_t> begins = clauses(line);
	const auto kept = kept_spans(line, keep_reasons);
	const std::size_t last_name = std::max_element(kept.begin(), kept.end())->first;
	const std::size_t word = line.rfind(' ', last_name);
	for (const std::size_t tail : { *(std::upper_bound(begins.begin(), begins.end(), last_name) - 1), word == std::string::npos ? 0 : word })
	{
		if (tail < SHORTEST_CLAUSE || room < line.size() - tail + SHORTEST_CUT)
			continue;
		const std::string head = line.substr(0, tail);
		if (std::string cut = cut_at_word(head, std::min(room - (line.size() - tail), head.size() - 1)); keeps_names(head, cut, keep_reasons))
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

// A line made to fit the host's screen: cut keeping its names and reasons
// where a cut can, else its names, else at a word.
std::string fitted(std::string line)
{
	std::string kept = cut_keeping_names(line, HOST_MESSAGE_ROOM, true);
	if (kept.empty())
		kept = cut_keeping_names(line, HOST_MESSAGE_ROOM, false);
	return in_plain_marks(kept.empty() ? cut_at_word(std::move(line), HOST_MESSAGE_ROOM) : std::move(kept));
}

// A control byte (a damaged file's, a name's) is no character a host can draw.
std::string drawable(std::string_view text)
{
	std::string out(text);
	for (char &c : out)
		if (std::uint8_t(c) < 0x20 || c == '\x7f')
			c = '?';
	return out;
}

// A line of host_file_line by its parts, as the screen shows them.
struct file_line_parts
{
	std::string before, name, after;
};

// The line of `parts` in `room` where it can be so: the name loses its
// middle down to LONG_WORD bytes (and where that leaves no room, the long
// words around it, another file's name), and only the host's room cuts
// the rest.
std::string file_line(const file_line_parts &parts, std::size_t room)
{
	std::vector<std::string> around{ parts.before, parts.after };
	const auto least = [&] { return around[0].size() + around[1].size() + std::min(parts.name.size(), LONG_WORD); };
	while (least() > HOST_MESSAGE_ROOM && shorten_longest_word(around, least() - HOST_MESSAGE_ROOM))
		;
	const std::size_t said = around[0].size() + around[1].size();
	const std::size_t name_room = std::max(room > said ? room - said : 0, LONG_WORD);
	return in_plain_marks(cut_at_word(around[0] + util::shorten_middle(parts.name, name_room) + around[1], HOST_MESSAGE_ROOM));
}

// The lines host_file_line made last, with their parts: a line that joins
// one with others shortens its name as it was made, and keeps its reason.
constexpr std::size_t FILE_LINES_KEPT = 32;
std::mutex file_lines_lock;
std::deque<std::pair<std::string, file_line_parts>> file_lines;

std::optional<file_line_parts> parts_of(const std::string &line)
{
	std::lock_guard<std::mutex> guard(file_lines_lock);
	for (const auto &[made, parts] : file_lines)
		if (made == line)
			return parts;
	return std::nullopt;
}

// A reason of the system's that several notes give is said once, in front
// of the first of them, which the line's cuts never take; `shares` tells
// for each note the first of those that share its reason (NOT_SHARED for
// a note that shares none).
constexpr std::size_t NOT_SHARED = ~std::size_t(0);
void say_shared_reasons_once(std::vector<std::string> &notes, std::vector<std::string> &leads, std::vector<std::size_t> &shares,
		const std::vector<std::optional<file_line_parts>> &files)
{
	shares.assign(notes.size(), NOT_SHARED);
	std::vector<std::optional<span>> reason(notes.size());
	for (std::size_t i = 0; i < notes.size(); i++)
		if (const std::vector<span> found = files[i] ? std::vector<span>() : system_reasons(notes[i]); !found.empty())
			reason[i] = found.front();
	const auto said = [&] (std::size_t i) {
		return notes[i].substr(reason[i]->first + 2, reason[i]->second - reason[i]->first - 3);
	};
	for (std::size_t i = 0; i < notes.size(); i++)
	{
		if (!reason[i])
			continue;
		const std::string shared = said(i);
		std::vector<std::size_t> giving;
		for (std::size_t j = i; j < notes.size(); j++)
			if (reason[j] && said(j) == shared)
				giving.push_back(j);
		if (giving.size() < 2)
			continue;
		for (const std::size_t j : giving)
		{
			notes[j].erase(reason[j]->first, reason[j]->second - reason[j]->first);
			reason[j].reset();
			shares[j] = i;
		}
		leads[i] = shared;
	}
}

// The notes in one line of HOST_MESSAGE_ROOM where the cuts can make it so,
// each keeping the system's reasons where `keep_reasons`.
std::string joined_to_fit(std::vector<std::string> notes, std::vector<std::string> leads, std::vector<std::size_t> shares,
		std::vector<std::optional<file_line_parts>> files, bool keep_reasons)
{
	// what is left out is counted at the end
	std::size_t left_out = 0;
	auto count_said = [&left_out] { return util::string_format("; %d more in the log", int(left_out)); };
	auto size = [&] { return joined(notes, leads).size() + (left_out ? count_said().size() : 0); };
	auto excess = [&] { return size() > HOST_MESSAGE_ROOM ? size() - HOST_MESSAGE_ROOM : 0; };
	std::vector<bool> made(files.size());
	std::transform(files.begin(), files.end(), made.begin(), [] (const auto &parts) { return parts.has_value(); });
	// the longest note is cut back by a clause first, the first note too:
	// a clause that names no file goes before any that does, and then a
	// note keeps its start, which names what it is about. A file's line
	// keeps its words.
	for (const bool earlier : { false, true })
		while (excess())
		{
			std::string *longest = nullptr, shorter;
			for (std::size_t i = 0; i < notes.size(); i++)
				if (!made[i] && (!longest || notes[i].size() >= longest->size()))
					if (std::string clause = earlier ? earlier_clause(notes[i], keep_reasons) : without_a_nameless_clause(notes[i], keep_reasons); !clause.empty())
					{
						longest = &notes[i];
						shorter = std::move(clause);
					}
			if (!longest)
				break;
			*longest = std::move(shorter);
		}
	// then long names lose their middle, as much as the line needs, a
	// file's line's name too
	while (excess() && shorten_longest_word(notes, excess(), made))
		;
	while (excess())
	{
		std::size_t pick = notes.size();
		std::string shorter;
		for (std::size_t i = 0; i < notes.size(); i++)
			if (files[i] && (pick == notes.size() || notes[i].size() >= notes[pick].size()))
				if (std::string line = file_line(*files[i], notes[i].size() - std::min(excess(), notes[i].size())); line.size() < notes[i].size())
				{
					pick = i;
					shorter = std::move(line);
				}
		if (pick == notes.size())
			break;
		notes[pick] = std::move(shorter);
	}
	// then a note after the first is cut at a word, and the last ones that
	// still find no room are the log's alone
	while (excess() && notes.size() > 1)
	{
		// a note cut keeps the names of its files, or it is the log's
		std::string *longest = nullptr, cut;
		for (std::size_t i = 1; i < notes.size(); i++)
			if (!made[i] && notes[i].size() >= SHORTEST_CUT + excess() && (!longest || notes[i].size() >= longest->size()))
				if (std::string shorter = cut_keeping_names(notes[i], notes[i].size() - excess(), keep_reasons); !shorter.empty())
				{
					longest = &notes[i];
					cut = std::move(shorter);
				}
		if (longest)
			*longest = std::move(cut);
		else
		{
			notes.pop_back();
			leads.pop_back();
			shares.pop_back();
			files.pop_back();
			made.pop_back();
			left_out++;
		}
	}
	// a reason that only one note on the line still gives (the others the
	// log's) is said in its place again, in its brackets
	for (std::size_t i = 0; i < notes.size(); i++)
		if (!leads[i].empty() && std::count(shares.begin(), shares.end(), i) == 1 && size() < HOST_MESSAGE_ROOM)
		{
			notes[i].append(" (").append(leads[i]).append(")");
			leads[i].clear();
		}
	// the room left goes back to the names of files' lines
	for (std::size_t i = 0; i < notes.size() && size() < HOST_MESSAGE_ROOM; i++)
		if (files[i])
			notes[i] = file_line(*files[i], notes[i].size() + HOST_MESSAGE_ROOM - size());
	std::string line = joined(notes, leads);
	if (left_out)
		line.append(ends_in_stop(line) ? count_said().substr(1) : count_said());
	return line;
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
		line.append(drawable(word));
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
	std::vector<std::optional<file_line_parts>> files;
	for (const std::string &note : notes)
		files.push_back(parts_of(note));
	std::vector<std::string> leads(notes.size()), told = notes;
	std::vector<std::size_t> shares;
	say_shared_reasons_once(told, leads, shares, files);
	// reasons go only where no line that keeps them fits
	std::string line = joined_to_fit(std::move(told), leads, shares, files, true);
	if (line.size() > HOST_MESSAGE_ROOM)
		line = joined_to_fit(std::move(notes), std::vector<std::string>(leads.size()), std::vector<std::size_t>(leads.size(), NOT_SHARED),
				std::move(files), false);
	return fitted(std::move(line));
}

std::string host_file_line(std::string_view before, std::string_view name, std::string_view after)
{
	std::string said(after);
	// a reason that names the file again ("Error reading input file NAME:
	// Permission denied") names it once
	for (std::size_t at = name.empty() ? std::string::npos : said.find(name); at != std::string::npos; at = said.find(name, at + 1))
		if (at >= 2 && said[at - 1] == ' ' && said[at - 2] != ':' && (at + name.size() == said.size() || said[at + name.size()] == ':'))
		{
			said.erase(at - 1, name.size() + 1);
			break;
		}
	file_line_parts parts{ drawable(before), drawable(name), drawable(said) };
	std::string line = file_line(parts, HOST_MESSAGE_ROOM);
	std::lock_guard<std::mutex> guard(file_lines_lock);
	file_lines.erase(std::remove_if(file_lines.begin(), file_lines.end(), [&line] (const auto &kept) { return kept.first == line; }), file_lines.end());
	file_lines.emplace_back(line, std::move(parts));
	while (file_lines.size() > FILE_LINES_KEPT)
		file_lines.pop_front();
	return line;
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
