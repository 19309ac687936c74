#include "host/plugin/state_disc.h"

#include "host/plugin/game_identity.h"
#include "host/plugin/host_options.h"

#include "devices/imagedev/cdromimg.h"
#include "emu/media/image_interface.h"
#include "emu/state/disc_record.h"
#include "emu/state/save.h"
#include "host/services/osd_file.h"
#include "util/files/core_file.h"
#include "util/text/strformat.h"

#include <filesystem>
#include <map>

namespace state_disc {

namespace {

std::string g_folder; // the content file's folder, whole; empty: none

std::string slashed(std::string_view path)
{
	std::string out(path);
	for (char &c : out)
		if (c == '\\')
			c = '/';
	return out;
}

// a path whole and without "." and ".." steps, for comparing and relating
std::filesystem::path whole(std::string_view path)
{
	std::error_code err;
	std::filesystem::path p = std::filesystem::absolute(std::filesystem::path(slashed(path)), err);
	if (err)
		p = std::filesystem::path(slashed(path));
	return p.lexically_normal();
}

bool same_file(std::string_view a, std::string_view b)
{
	return !a.empty() && !b.empty() && whole(a) == whole(b);
}

bool same_name(std::string_view a, std::string_view b)
{
	const std::string_view x = util::core_filename_leaf(a), y = util::core_filename_leaf(b);
	return !x.empty() && x == y;
}

// Only "not there" is absence.
bool there(const std::string &path)
{
	return !path.empty() && osd_stat(path) != nullptr;
}

bool disc_file(const std::string &path)
{
	return cdrom_image_device::disc_file(path);
}

// identities read, by path, until the content changes: an entry is read
// once, and holds its disc while its file is away for a moment
std::map<std::string, std::uint64_t> g_read;

// what the disc file at `path` holds; 0 when it cannot be read
std::uint64_t file_identity(const std::string &path)
{
	if (const auto found = g_read.find(path); found != g_read.end())
		return found->second;
	// one that is there but no file is not read; one not there may have
	// been read while it was (a mounted disc's)
	const std::uint64_t identity = (disc_file(path) || !there(path)) ? game_identity::image_identity(path) : 0;
	if (identity)
		g_read.emplace(path, identity);
	return identity;
}

std::string drive_path(device_image_interface *drive)
{
	return (drive && drive->is_open() && drive->filename()) ? std::string(drive->filename()) : std::string();
}

std::uint64_t drive_identity(device_image_interface *drive)
{
	return (drive && drive->is_open()) ? game_identity::mounted_identity(*drive) : 0;
}

// The file a recorded place names, from the content's folder; empty when
// there is no folder or no place.
std::string resolved(std::string_view place)
{
	if (place.empty() || g_folder.empty())
		return std::string();
	for (char c : place)
		if (c == '\0')
			return std::string();
	if (place[0] == '/' || place[0] == '\\' || (place.size() > 1 && place[1] == ':'))
		return whole(place).generic_string();
	return (std::filesystem::path(g_folder) / slashed(place)).lexically_normal().generic_string();
}

where found_at(where::kind is, unsigned entry = 0, std::string path = std::string())
{
	where w;
	w.is = is;
	w.entry = entry;
	w.path = std::move(path);
	return w;
}

// Why a state's disc was found nowhere, as a clause; `name` is its file name.
std::string nowhere_why(const media_host::disc &wanted, const std::vector<std::string> &list)
{
	// a disc away for a moment may be the one (its entries were all read
	// for a record of an identity: no other reads one)
	std::string unread;
	if (!wanted.path_hash && !wanted.by_place)
		for (const std::string &image : list)
			if (!image.empty() && !file_identity(image))
			{
				unread = disc_record::shown_name(image);
				break;
			}
	// an entry of that name read whole holds another disc
	bool namesake = false;
	for (const std::string &image : list)
		if (!wanted.name.empty() && disc_record::shown_name(image) == wanted.name && (wanted.path_hash || wanted.by_place || file_identity(image)))
			namesake = true;
	std::string why;
	if (!unread.empty() && (wanted.name.empty() || unread == wanted.name))
		// the file the user can mend leads: a host's box shows one short line
		why = util::string_format("its disc %s cannot be read, and may hold the disc it was saved with (identity %016x)", unread, wanted.identity);
	else if (namesake)
		why = util::string_format("it was saved with another disc of the name %s, which this content does not hold", wanted.name);
	else if (!wanted.name.empty())
		why = util::string_format("it was saved with the disc %s, which this content does not hold", wanted.name);
	else
		why = util::string_format("it was saved with a disc this content does not hold (identity %016x)", wanted.identity);
	if (!unread.empty() && why.rfind("its disc ", 0) != 0)
		why += util::string_format(" (its disc %s cannot be read)", unread);
	// where games share one folder of slots, another game's are met
	if (namesake)
		why += game_specific_saves_enable
				? "; games whose files share a name share their saves: a file name of its own gives each its own"
				: "; with \"Save state naming\" set to \"game\" each game keeps its own, where their files' names differ";
	else if (!game_specific_saves_enable)
		why += "; with \"Save state naming\" set to \"game\" each game keeps its own";
	return why;
}

where nowhere(const media_host::disc &wanted, const std::vector<std::string> &list)
{
	where w;
	w.is = where::kind::NOWHERE;
	w.why = nowhere_why(wanted, list);
	return w;
}

// The list's entries in the order they are looked at: the one at the
// recorded place, the selected one, the rest.
std::vector<unsigned> looking_order(const std::vector<std::string> &list, const std::string &at, unsigned selected)
{
	std::vector<unsigned> order;
	const auto count = unsigned(list.size());
	auto add = [&order] (unsigned i) {
		for (unsigned o : order)
			if (o == i)
				return;
		order.push_back(i);
	};
	for (unsigned i = 0; i < count && !at.empty(); ++i)
		if (same_file(list[i], at))
			add(i);
	if (selected < count)
		add(selected);
	for (unsigned i = 0; i < count; ++i)
		add(i);
	return order;
}

} // anonymous namespace

bool readable_disc(const std::string &path)
{
	return disc_file(path);
}

bool no_disc_file(const std::string &path)
{
	return there(path) && !disc_file(path);
}

void set_content(std::string_view content_path)
{
	// another content may hold other files under the same paths
	g_read.clear();
	if (content_path.empty())
	{
		g_folder.clear();
		return;
	}
	const std::filesystem::path p = whole(content_path);
	g_folder = p.parent_path().generic_string();
}

std::string place_of(std::string_view path)
{
	const std::string leaf(util::core_filename_leaf(path));
	if (g_folder.empty() || path.empty())
		return leaf;
	const std::filesystem::path rel = whole(path).lexically_relative(std::filesystem::path(g_folder));
	const std::string text = rel.generic_string();
	// another root: its file name alone
	if (text.empty() || rel.is_absolute())
		return leaf;
	return text;
}

media_host::disc record_of(device_image_interface &drive)
{
	media_host::disc disc;
	if (!drive.is_open())
		return disc;
	// a disc that could not be read whole is read afresh from its file; one
	// that cannot be read either is known by its place, never by a false identity
	disc.identity = game_identity::read_mounted_identity(drive).identity;
	if (!disc.identity && disc_file(drive_path(&drive)))
		disc.identity = game_identity::read_image_identity(drive_path(&drive)).identity;
	disc.by_place = !disc.identity;
	{
		// a rewind takes a record every frame: the place is worked out once a mount
		static std::string last_path, last_folder, last_place;
		const std::string path = drive_path(&drive);
		if (path != last_path || g_folder != last_folder)
		{
			last_place = place_of(path);
			last_path = path;
			last_folder = g_folder;
		}
		disc.name = disc_record::shown_name(path);
		disc.place = last_place;
	}
	return disc;
}

bool in_drive(device_image_interface *drive, const media_host::disc &wanted, const std::vector<std::string> &list)
{
	const std::string mounted = drive_path(drive);
	if (!wanted.identity && !wanted.by_place)
		return mounted.empty() && !drive_identity(drive);
	if (mounted.empty())
		return false;
	if (wanted.by_place)
	{
		const std::string at = resolved(wanted.place);
		return at.empty() ? same_name(mounted, wanted.name) : same_file(mounted, at) || (!there(at) && same_name(mounted, wanted.name));
	}
	if (!wanted.path_hash)
		return drive_identity(drive) == wanted.identity;
	if (game_identity::path_hash(mounted) == wanted.identity)
		return true;
	if (wanted.hash_alone)
		// the last build's host states: the content's only disc is theirs
		return list.size() == 1 && !list[0].empty();
	// the file at the recorded path holds the disc in the drive, or is gone
	// and the drive's disc has its name
	const std::string &recorded = wanted.place;
	if (there(recorded))
	{
		const std::uint64_t held = file_identity(recorded);
		return held && held == drive_identity(drive);
	}
	return same_name(mounted, recorded);
}

where find(const media_host::disc &wanted, device_image_interface *drive, const std::vector<std::string> &list, unsigned selected)
{
	if (!wanted.identity && !wanted.by_place)
		return found_at(drive_path(drive).empty() ? where::kind::MOUNTED : where::kind::EMPTY);
	if (in_drive(drive, wanted, list))
		return found_at(where::kind::MOUNTED);
	const auto count = unsigned(list.size());

	if (wanted.by_place)
	{
		// a disc that could not be read whole: the entry at its place, or of its name
		const std::string at = resolved(wanted.place);
		for (unsigned i = 0; i < count && !at.empty(); ++i)
			if (same_file(list[i], at))
				return found_at(where::kind::ENTRY, i);
		for (unsigned i = 0; i < count; ++i)
			if (same_name(list[i], wanted.name))
				return found_at(where::kind::ENTRY, i);
		return nowhere(wanted, list);
	}

	if (wanted.path_hash)
	{
		for (unsigned i = 0; i < count; ++i)
			if (!list[i].empty() && game_identity::path_hash(list[i]) == wanted.identity)
				return found_at(where::kind::ENTRY, i);
		if (wanted.hash_alone)
		{
			if (count == 1 && !list[0].empty())
				return found_at(where::kind::ENTRY, 0);
			return nowhere(wanted, list);
		}
		const std::string &recorded = wanted.place;
		if (there(recorded))
		{
			const std::uint64_t held = file_identity(recorded);
			if (held)
				for (unsigned i : looking_order(list, recorded, selected))
					if (file_identity(list[i]) == held)
						return found_at(where::kind::ENTRY, i);
		}
		else
			for (unsigned i = 0; i < count; ++i)
				if (same_name(list[i], recorded))
					return found_at(where::kind::ENTRY, i);
		return nowhere(wanted, list);
	}

	const std::string at = resolved(wanted.place);
	for (unsigned i : looking_order(list, at, selected))
		if (!list[i].empty() && file_identity(list[i]) == wanted.identity)
			return found_at(where::kind::ENTRY, i);
	// a disc the user added: where the state says it lay, when it holds the
	// disc; only in a game's own folder of slots, where no other game's are
	bool listed = false;
	for (const std::string &image : list)
		listed = listed || same_file(image, at);
	if (game_specific_saves_enable && !at.empty() && !listed && file_identity(at) == wanted.identity)
		return found_at(where::kind::PLACE, 0, at);
	return nowhere(wanted, list);
}

belongs state_file_of(const std::string &path, const std::vector<std::string> &discs)
{
	if (!disc_file(path))
		return belongs::UNKNOWN;
	util::core_file::ptr file;
	std::uint64_t size = 0;
	if (util::core_file::open(path, OPEN_FLAG_READ, file) || !file || file->length(size))
		return belongs::NOT_NOW;
	const disc_record::reading record = disc_record::read(*file, size, save_manager::HEADER_SIZE);
	if (record.what == disc_record::found::UNREAD)
		return belongs::NOT_NOW;
	if (record.what != disc_record::found::RECORD)
		return belongs::UNKNOWN;
	const media_host::disc &disc = record.disc;
	if (!disc.identity && !disc.by_place)
		return belongs::UNKNOWN;
	// the last build's disc file there but unread may hold one of them
	if (disc.path_hash && !disc.hash_alone && disc_file(disc.place) && !file_identity(disc.place))
		return belongs::UNKNOWN;
	const where w = find(disc, nullptr, discs, 0);
	// a disc beside the content (found at its place) may be another game's
	if (w.is == where::kind::ENTRY)
		return belongs::YES;
	// a disc of the list that cannot be read now may be the one
	if (!disc.path_hash && !disc.by_place)
		for (const std::string &image : discs)
			if (!image.empty() && !file_identity(image))
				return (disc_file(image) && game_identity::read_image_identity(image).unread) ? belongs::NOT_NOW : belongs::UNKNOWN;
	return belongs::NO;
}

} // namespace state_disc
