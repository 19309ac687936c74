#include "host/plugin/game_identity.h"

#include "host/plugin/host_globals.h"

#include "devices/imagedev/cdromimg.h"
#include "emu/media/image_interface.h"
#include "util/disc/disc_identity.h"
#include "util/files/core_file.h"

#include <map>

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

identity_read read_image_identity(const std::string &path)
{
	if (path.empty())
		return {};
	if (const auto found = g_images.find(path); found != g_images.end())
		return { found->second, false, {} };
	util::disc_identity_read read = util::read_disc_identity_of_image(path);
	if (!read.identity)
	{
		host_log(RETRO_LOG_WARN, "Disc %s cannot be read to know it: %s%s\n", path.c_str(), read.why.c_str(),
				read.unread ? " (it is read again when asked)" : "");
		return { 0, read.unread, std::move(read.why) };
	}
	g_images.emplace(path, read.identity);
	return { read.identity, false, {} };
}

identity_read read_mounted_identity(device_image_interface &drive)
{
	if (!drive.is_open())
		return {};
	const char *const name = drive.filename();
	const std::string path = name ? name : "";
	auto *const cdrom = dynamic_cast<cdrom_image_device *>(&drive.device());
	const void *const disc = cdrom ? static_cast<const void *>(cdrom->disc_file()) : nullptr;
	if (g_mount.identity && g_mount.disc == disc && g_mount.path == path)
		return { g_mount.identity, false, {} };
	// through the drive's own open disc: what the machine reads
	util::disc_identity_read read;
	if (cdrom && cdrom->disc_file())
		read = util::read_disc_identity(cdrom->disc_file());
	if (read.unread)
	{
		// nothing is kept: the next ask reads the disc again
		host_log(RETRO_LOG_WARN, "Disc %s in the drive cannot be read to know it: %s (it is read again when asked)\n", path.c_str(),
				read.why.c_str());
		return { 0, true, std::move(read.why) };
	}
	std::uint64_t identity = read.identity;
	if (!identity)
	{
		identity_read const of_file = read_image_identity(path);
		if (of_file.unread)
			return of_file;
		// a disc without a track to know it by: named by its path
		identity = of_file.identity ? of_file.identity : path_hash(path);
	}
	g_mount = mount_record{ disc, path, identity };
	if (!path.empty())
		g_images.insert_or_assign(path, identity);
	return { identity, false, {} };
}

std::uint64_t image_identity(const std::string &path)
{
	return read_image_identity(path).identity;
}

std::uint64_t mounted_identity(device_image_interface &drive)
{
	const identity_read read = read_mounted_identity(drive);
	if (read.identity || !read.unread)
		return read.identity;
	const char *const name = drive.filename();
	const std::string path = name ? name : "";
	// read afresh from its file; else a disc is in all the same, never the
	// empty drive's 0, and what stands for it is not kept
	if (const std::uint64_t of_file = image_identity(path))
		return of_file;
	return path_hash(path);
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
