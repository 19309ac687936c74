#include "host/plugin/game_identity.h"

#include "host/plugin/host_globals.h"

#include "devices/imagedev/cdromimg.h"
#include "emu/media/image_interface.h"
#include "emu/state/owner_record.h"
#include "util/disc/disc_identity.h"
#include "util/files/core_file.h"

#include <filesystem>
#include <map>

namespace game_identity {

namespace {

std::string g_content;       // the content file; empty: none loaded
std::string g_first_disc;    // a list's first disc

// What each disc read gave, by path: a read that was whole is kept until the
// content changes; the drive's read, whatever it gave, while its mount lasts
// (`mount`, the drive's open disc).
struct kept_read
{
	util::disc_identity_read read;
	const void *mount = nullptr;
};
std::map<std::string, kept_read> g_reads;

// the game's first disc, read once a content
bool g_game_read = false;
util::disc_identity_read g_game;

// The content's discs, its first at 0 (empty: the first alone), and what
// each of the others gave, read once a content; one whose read failed is
// read again at a decision.
struct disc_read
{
	bool tried = false;
	util::disc_identity_read read;
};
std::vector<std::string> g_discs;
std::vector<disc_read> g_disc_reads;

// The last build's split: the name ends at the first "." of the file name
// after the last "/"; a path without "/" needs that "." after its first
// character. Otherwise the name is the whole path.
std::string first_dot_name(std::string_view path)
{
	const std::string_view leaf = util::core_filename_extract_base(path);
	const std::size_t dot = leaf.find('.');
	if (dot != std::string_view::npos && (leaf.size() < path.size() || dot > 0))
		return std::string(leaf.substr(0, dot));
	return std::string(path);
}

const void *open_disc(device_image_interface &drive)
{
	auto *const cdrom = dynamic_cast<cdrom_image_device *>(&drive.device());
	return cdrom ? static_cast<const void *>(cdrom->disc_file()) : nullptr;
}

// Two paths of one file: the same spelling, or the same file on disk.
bool same_file(const std::string &a, const std::string &b)
{
	if (a.empty() || b.empty())
		return false;
	if (path_hash(a) == path_hash(b))
		return true;
	std::error_code err;
	return std::filesystem::equivalent(std::filesystem::path(a), std::filesystem::path(b), err) && !err;
}

} // anonymous namespace

void set_content(std::string_view path, std::string_view first_disc, std::vector<std::string> discs)
{
	g_content = path;
	g_first_disc = first_disc;
	g_discs = std::move(discs);
	g_disc_reads.assign(g_discs.size(), disc_read());
	// another content may hold other files under the same paths
	g_reads.clear();
	g_game_read = false;
	g_game = util::disc_identity_read();
}

void clear()
{
	set_content({}, {}, {});
}

std::string file_stem(std::string_view path)
{
	std::string_view leaf = util::core_filename_leaf(path);
	const std::size_t dot = leaf.rfind('.');
	if (dot != std::string_view::npos && dot > 0)
		leaf = leaf.substr(0, dot);
	return std::string(leaf);
}

std::string saves_name(std::string_view started)
{
	const std::string_view path = g_content.empty() ? started : std::string_view(g_content);
	std::string name = file_stem(path);
	// "." and ".." are folders already there, another game's or above them all
	if (name == "." || name == "..")
		name = util::core_filename_leaf(path);
	return name;
}

std::string last_build_saves_name(std::string_view started)
{
	std::string_view named = started;
	if (!g_first_disc.empty())
		named = g_first_disc;
	else if (!g_content.empty())
		named = g_content;
	std::string name = first_dot_name(named);
	// a name the folder layout cannot hold was never one of a game's own
	if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos)
		name.clear();
	return name;
}

util::disc_identity_read read_image(const std::string &path)
{
	if (path.empty())
		return {};
	if (const auto found = g_reads.find(path); found != g_reads.end() && found->second.read.identity)
		return found->second.read;
	util::disc_identity_read read = util::read_disc_identity_of_image(path);
	if (!read.identity)
	{
		host_log(RETRO_LOG_WARN, "Disc %s cannot be read to know it: %s%s\n", util::control_escaped(path).c_str(), read.why.c_str(),
				read.unread ? " (it is read again when asked)" : "");
		return read;
	}
	g_reads.insert_or_assign(path, kept_read{ read, nullptr });
	return read;
}

namespace {

// The drive's read, kept while its mount lasts; `again`: one that failed is
// read again.
const util::disc_identity_read &mounted_read(device_image_interface &drive, bool again)
{
	static const util::disc_identity_read none;
	if (!drive.is_open())
		return none;
	const char *const name = drive.filename();
	const std::string path = name ? name : "";
	const void *const disc = open_disc(drive);
	if (const auto found = g_reads.find(path); found != g_reads.end() && found->second.mount && found->second.mount == disc
			&& !(again && found->second.read.unread))
		return found->second.read;
	// through the drive's own open disc: what the machine reads
	auto *const cdrom = dynamic_cast<cdrom_image_device *>(&drive.device());
	util::disc_identity_read read;
	if (cdrom && cdrom->disc_file())
		read = util::read_disc_identity(cdrom->disc_file());
	if (read.unread)
		host_log(RETRO_LOG_WARN, "Disc %s in the drive cannot be read to know it: %s (it is read again when a state needs it)\n",
				util::control_escaped(path).c_str(), read.why.c_str());
	else if (!read.identity)
	{
		// a disc without a track to know it by: named by its path
		read.identity = read.toc = path_hash(path);
		read.why.clear();
	}
	kept_read &kept = g_reads.insert_or_assign(path, kept_read{ std::move(read), disc ? disc : &g_reads }).first->second;
	return kept.read;
}

// The game's first disc: once read whole it is kept for the content; until
// then the drive's read while the drive holds it, or the last read of its
// file, which `again` reads again where it failed.
const util::disc_identity_read &first_read(device_image_interface *drive, bool again)
{
	if (g_content.empty() || g_game.identity)
		return g_game;
	const std::string &first = first_disc();
	if (drive && drive->is_open() && drive->filename() && same_file(drive->filename(), first))
		g_game = mounted_read(*drive, again);
	else if (!g_game_read || (again && g_game.unread))
		g_game = read_image(first);
	g_game_read = true;
	return g_game;
}

// The content's disc `i`, not its first: read once a content, through the
// drive where it holds it; `again` reads one that failed again.
const util::disc_identity_read &disc_read_of(std::size_t i, device_image_interface *drive, bool again)
{
	disc_read &kept = g_disc_reads[i];
	if (kept.tried && !(again && kept.read.unread))
		return kept.read;
	const std::string &path = g_discs[i];
	if (drive && drive->is_open() && drive->filename() && same_file(drive->filename(), path))
		kept.read = again ? read_mounted_again(*drive) : read_mounted(*drive);
	else
		kept.read = read_image(path);
	kept.tried = true;
	return kept.read;
}

} // anonymous namespace

const util::disc_identity_read &read_mounted(device_image_interface &drive)
{
	return mounted_read(drive, false);
}

const util::disc_identity_read &read_mounted_again(device_image_interface &drive)
{
	return mounted_read(drive, true);
}

const std::string &first_disc()
{
	return g_first_disc.empty() ? g_content : g_first_disc;
}

const util::disc_identity_read &game_read(device_image_interface *drive)
{
	return first_read(drive, false);
}

const util::disc_identity_read &game_read_again(device_image_interface *drive)
{
	// the other discs whose read failed, as the record of a save tells them
	for (std::size_t i = 1; i < g_discs.size(); ++i)
		if (g_disc_reads[i].tried)
			disc_read_of(i, drive, true);
	return first_read(drive, true);
}

media_host::game game(device_image_interface *drive)
{
	media_host::game out;
	const util::disc_identity_read &read = game_read(drive);
	if (!read.toc)
		return out;
	out.identity = read.identity;
	out.toc = read.toc;
	out.name = util::core_filename_leaf(g_content);
	// every disc of the content, in the list's order; one known by nothing
	// (its read failed before its table of contents) is left out
	out.discs.push_back({ read.identity, read.toc });
	for (std::size_t i = 1; i < g_discs.size() && out.discs.size() < owner_record::MAX_DISCS; ++i)
		if (const util::disc_identity_read &disc = disc_read_of(i, drive, false); disc.toc)
			out.discs.push_back({ disc.identity, disc.toc });
	return out;
}

std::uint64_t image_identity(const std::string &path)
{
	return read_image(path).identity;
}

std::uint64_t mounted_identity(device_image_interface &drive)
{
	if (!drive.is_open())
		return 0;
	const util::disc_identity_read &read = read_mounted(drive);
	const char *const name = drive.filename();
	return read.identity ? read.identity : path_hash(name ? name : "");
}

void forget_mount()
{
	// another disc may be opened where the last one was
	for (auto it = g_reads.begin(); it != g_reads.end(); )
	{
		if (it->second.mount && !it->second.read.identity)
			it = g_reads.erase(it);
		else
		{
			it->second.mount = nullptr;
			++it;
		}
	}
}

std::uint64_t path_hash(std::string_view path)
{
	std::uint64_t hash = 0xcbf29ce484222325ull;
	for (char c : path)
	{
		if (c == '\0')
			break;
		hash ^= static_cast<unsigned char>(c == '\\' ? '/' : c);
		hash *= 0x100000001b3ull;
	}
	return hash ? hash : 1;
}

} // namespace game_identity
