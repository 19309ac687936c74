#include "host/plugin/game_identity.h"

#include "host/plugin/host_globals.h"

#include "devices/imagedev/cdromimg.h"
#include "emu/media/image_interface.h"
#include "host/services/osd_file.h"
#include "util/disc/disc_identity.h"
#include "util/files/core_file.h"
#include "util/files/file_replace.h"

#include <cstring>
#include <map>
#include <vector>

namespace game_identity {

namespace {

std::string g_content;       // the content file; empty: none loaded
std::string g_first_disc;    // a list's first disc

// identities read, by path; only those that could be read
std::map<std::string, std::uint64_t> g_images;

// the mount last read: the drive's open disc and the path it was loaded from
struct mount_record
{
	const void *disc = nullptr;
	std::string path;
	std::uint64_t identity = 0;
};
mount_record g_mount;

// The last build's split: the name ends at the first "." after the last
// "/"; a path without "/" ends at its first "." after the first character.
std::string first_dot_name(std::string_view path)
{
	std::size_t dot = std::string_view::npos;
	std::size_t sep = std::string_view::npos;
	for (std::size_t i = path.size(); i-- > 0; )
	{
		if (path[i] == '/')
		{
			sep = i;
			break;
		}
		if (path[i] == '.')
			dot = i;
	}
	if (sep != std::string_view::npos && dot != std::string_view::npos)
		return std::string(path.substr(sep + 1, dot - sep - 1));
	if (sep == std::string_view::npos && dot != std::string_view::npos && dot > 0)
		return std::string(path.substr(0, dot));
	return std::string(path);
}

// the folders a save folder's walk goes down at most
constexpr int FOLDER_DEPTH = 8;

bool is_dot_entry(const char *name)
{
	return !name || !std::strcmp(name, ".") || !std::strcmp(name, "..");
}

// Whether the folder holds a file anywhere below it. Only a folder that is
// not there, or holds folders alone, holds nothing; one that cannot be
// listed, or is a file, may hold the user's saves.
bool holds_anything(const std::string &folder, int depth = 0)
{
	const std::unique_ptr<osd::directory::entry> entry = osd_stat(folder);
	if (!entry)
		return false;
	if (entry->type != osd::directory::entry::entry_type::DIR || depth >= FOLDER_DEPTH)
		return true;
	const osd::directory::ptr dir = osd::directory::open(folder);
	if (!dir)
		return true;
	std::vector<std::string> folders;
	while (const osd::directory::entry *const e = dir->read())
	{
		if (is_dot_entry(e->name))
			continue;
		if (e->type != osd::directory::entry::entry_type::DIR)
			return true;
		folders.push_back(folder + "/" + e->name);
	}
	for (const std::string &below : folders)
		if (holds_anything(below, depth + 1))
			return true;
	return false;
}

std::error_condition copy_file(const std::string &from, const std::string &to)
{
	util::core_file::ptr in;
	if (std::error_condition const err = util::core_file::open(from, OPEN_FLAG_READ, in))
		return err;
	// the copy appears whole or not at all
	return util::replace_file(to, OPEN_FLAG_CREATE_PATHS, [&in] (util::core_file &out) -> std::error_condition {
		std::vector<std::uint8_t> chunk(65536);
		for (std::uint64_t at = 0;; )
		{
			std::size_t got = 0;
			if (std::error_condition const err = in->read_at(at, chunk.data(), chunk.size(), got))
				return err;
			if (!got)
				return std::error_condition();
			std::size_t written = 0;
			if (std::error_condition const err = out.write(chunk.data(), got, written))
				return err;
			if (written != got)
				return std::errc::io_error;
			at += got;
		}
	});
}

// Copies every file below `from` to the same place below `to`; the files
// made are noted, so that a failed copy takes them back.
bool copy_folder(const std::string &from, const std::string &to, std::vector<std::string> &made, std::string &why, int depth = 0)
{
	const osd::directory::ptr dir = osd::directory::open(from);
	if (!dir)
	{
		why = from + " cannot be listed";
		return false;
	}
	std::vector<std::string> names, folders;
	while (const osd::directory::entry *const e = dir->read())
	{
		if (is_dot_entry(e->name))
			continue;
		if (e->type == osd::directory::entry::entry_type::DIR)
			folders.push_back(e->name);
		else if (e->type == osd::directory::entry::entry_type::FILE)
			names.push_back(e->name);
	}
	for (const std::string &name : names)
	{
		if (std::error_condition const err = copy_file(from + "/" + name, to + "/" + name))
		{
			why = from + "/" + name + ": " + err.message();
			return false;
		}
		made.push_back(to + "/" + name);
	}
	if (depth + 1 >= FOLDER_DEPTH && !folders.empty())
	{
		why = from + " holds folders too deep to copy";
		return false;
	}
	for (const std::string &name : folders)
		if (!copy_folder(from + "/" + name, to + "/" + name, made, why, depth + 1))
			return false;
	return true;
}

} // anonymous namespace

void set_content(std::string_view path, std::string_view first_disc)
{
	g_content = path;
	g_first_disc = first_disc;
	// another content may hold other files under the same paths
	g_images.clear();
	forget_mount();
}

void clear()
{
	set_content({}, {});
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
	return file_stem(g_content.empty() ? started : std::string_view(g_content));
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

std::string carry_over(const std::string &folder, const std::string &name, const std::string &old_name)
{
	if (old_name.empty() || old_name == name || name.empty())
		return name;
	const std::string to = folder + "/" + name;
	const std::string from = folder + "/" + old_name;
	if (holds_anything(to))
		return name;
	const std::unique_ptr<osd::directory::entry> old = osd_stat(from);
	if (!old || old->type != osd::directory::entry::entry_type::DIR || !holds_anything(from))
		return name;

	std::vector<std::string> made;
	std::string why;
	if (copy_folder(from, to, made, why))
	{
		host_log(RETRO_LOG_INFO, "Saves of %s copied from %s, where the last build kept them: %s stays as it is\n", to.c_str(),
				from.c_str(), from.c_str());
		return name;
	}
	// a copy in part would hide the rest: the next start tries again
	for (const std::string &file : made)
		osd_file::remove(file);
	host_log(RETRO_LOG_ERROR, "Saves in %s could not be copied to %s (%s): this session keeps them where they are\n", from.c_str(),
			to.c_str(), why.c_str());
	return old_name;
}

std::uint64_t image_identity(const std::string &path)
{
	if (path.empty())
		return 0;
	if (const auto found = g_images.find(path); found != g_images.end())
		return found->second;
	std::string why;
	const std::uint64_t identity = util::disc_identity_of_image(path, why);
	if (!identity)
	{
		host_log(RETRO_LOG_WARN, "Disc %s cannot be read to know it: %s\n", path.c_str(), why.c_str());
		return 0;
	}
	g_images.emplace(path, identity);
	return identity;
}

std::uint64_t mounted_identity(device_image_interface &drive)
{
	if (!drive.is_open())
		return 0;
	const char *const name = drive.filename();
	const std::string path = name ? name : "";
	auto *const cdrom = dynamic_cast<cdrom_image_device *>(&drive.device());
	const void *const disc = cdrom ? static_cast<const void *>(cdrom->disc_file()) : nullptr;
	if (g_mount.identity && g_mount.disc == disc && g_mount.path == path)
		return g_mount.identity;
	// through the drive's own open disc: what the machine reads
	std::uint64_t identity = cdrom ? util::disc_identity(cdrom->disc_file()) : 0;
	if (!identity)
		identity = image_identity(path);
	// a disc is in: never the empty drive's 0, whatever could be read of it
	if (!identity)
		identity = path_hash(path);
	g_mount = mount_record{ disc, path, identity };
	if (!path.empty())
		g_images.insert_or_assign(path, identity);
	return identity;
}

void forget_mount()
{
	g_mount = mount_record();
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
