#include "devices/imagedev/cdromimg.h"

#include "emu/machine/machine.h"
#include "emu/media/romload.h"
#include "emu/media/softlist_dev.h"
#include "host/services/osd_file.h"

#include "util/archive/zip_path.h"
#include "util/corestr.h"
#include "util/disc/cdrom.h"
#include "util/files/core_file.h"

#include <memory>
#include <utility>

#ifndef _WIN32
#include <sys/stat.h>
#endif

DEFINE_DEVICE_TYPE(CDROM, cdrom_image_device, "cdrom_image", "CD-ROM Image")

namespace {

constexpr const char *cd_extensions = "chd,cue,toc,nrg,gdi,iso,cdr";

// the extension of the file's own name, without its dot: a folder's name
// may hold a dot too
std::string_view own_extension(std::string_view path)
{
	return util::core_filename_extract_extension(util::core_filename_leaf(path), true);
}

bool is_chd(std::string_view path)
{
	return !core_stricmp(own_extension(path), "chd");
}

// The disc of `chd` when given, else of the description file at `path` and
// the track files it names; null with the reason (and its screen form, the
// files named alone) when the drive cannot read it. A description that names
// no track (a text file) is no disc.
cdrom_file *open_disc(chd_file *chd, const char *path, std::error_condition &err, std::string &reason, std::string &shown)
{
	err = std::error_condition();
	reason.clear();
	shown.clear();
	cdrom_file *const disc = chd ? cdrom_open(chd) : cdrom_open(path, err, reason, &shown);
	if (!disc)
	{
		if (chd)
		{
			err = image_error_code::INVALID_IMAGE;
			reason = "the CHD holds no CD-ROM";
		}
		else if (!err)
			err = std::errc::io_error;
		return nullptr;
	}
	if (!cdrom_get_toc(disc)->numtrks)
	{
		cdrom_close(disc);
		err = image_error_code::INVALID_IMAGE;
		reason = "it names no track";
		return nullptr;
	}
	return disc;
}

} // namespace

cdrom_image_device::cdrom_image_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	cdrom_image_device(mconfig, CDROM, tag, owner, clock)
{
}

cdrom_image_device::cdrom_image_device(const machine_config &mconfig, device_type type, const char *tag, device_t *owner,
		std::uint32_t clock) :
	device_t(mconfig, type, tag, owner, clock),
	device_image_interface(mconfig, *this),
	// known before configuration completes: a drive added to a finished
	// configuration still tells its discs by their extension
	m_extension_list(cd_extensions),
	m_media_change_cb(*this)
{
}

cdrom_image_device::~cdrom_image_device()
{
	close_disc();
}

void cdrom_image_device::device_config_complete()
{
	m_extension_list = cd_extensions;
	add_format("chdcd", "CD-ROM drive", cd_extensions, "");
}

void cdrom_image_device::device_start()
{
	m_media_change_cb.resolve_safe();
	// a disc given as a disk region of the owner is in from the start, unannounced
	if (chd_file *chd = region_disk(owner() ? owner()->tag() : tag()))
		m_cdrom_handle = cdrom_open(chd);
}

chd_file *cdrom_image_device::region_disk(std::string_view region) const
{
	return machine().has_rom_load() ? machine().rom_load().get_disk_handle(region) : nullptr;
}

const software_list_loader &cdrom_image_device::get_software_list_loader() const
{
	return rom_software_list_loader::instance();
}

void cdrom_image_device::device_stop()
{
	close_disc();
}

void cdrom_image_device::close_disc()
{
	if (m_cdrom_handle)
		cdrom_close(m_cdrom_handle);
	m_cdrom_handle = nullptr;
	if (m_self_chd.opened())
		m_self_chd.close();
}

bool cdrom_image_device::plain_file(const std::string &path)
{
	const std::unique_ptr<osd::directory::entry> entry = path.empty() ? nullptr : osd_stat(path);
	if (!entry || entry->type != osd::directory::entry::entry_type::FILE)
		return false;
#ifndef _WIN32
	struct stat st;
	if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
		return false;
#endif
	return true;
}

const char *cdrom_image_device::no_disc_file_kind(const std::string &path)
{
	const std::unique_ptr<osd::directory::entry> entry = path.empty() ? nullptr : osd_stat(path);
	if (!entry)
		return nullptr;
	if (entry->type == osd::directory::entry::entry_type::DIR)
		return "a folder";
#ifndef _WIN32
	struct stat st;
	if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
	{
		if (S_ISFIFO(st.st_mode))
			return "a FIFO";
		if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
			return "a device";
		if (S_ISDIR(st.st_mode))
			return "a folder";
		if (S_ISSOCK(st.st_mode))
			return "a socket";
		return "no plain file";
	}
#endif
	return entry->type == osd::directory::entry::entry_type::FILE ? nullptr : "no plain file";
}

std::string cdrom_image_device::no_disc_file_text(const std::string &path)
{
	const char *const kind = no_disc_file_kind(path);
	return std::string("Not a file a disc can be read from (") + (kind ? kind : "no plain file") + ")";
}

bool cdrom_image_device::disc_file_name(std::string_view path)
{
	// a name without one is no disc, though an empty piece of a list matches it
	const std::string_view ext = own_extension(path);
	return !ext.empty() && extension_listed(ext, cd_extensions);
}

std::string cdrom_image_device::disc_extensions_text()
{
	std::string listed(cd_extensions);
	strreplace(listed, ",", ", .");
	return "." + listed;
}

std::error_condition cdrom_image_device::call_check(std::string_view path, std::string &reason, std::string &shown)
{
	shown.clear();
	if (!uses_file_extension(std::string(own_extension(path)).c_str()))
	{
		reason = "not a disc image (" + disc_extensions_text() + ")";
		return image_error_code::INVALID_IMAGE;
	}
	// what is there but no file (a FIFO, whose open waits for a writer) is
	// never opened, and is named as a start on it names it
	if (const std::string whole(path); osd_stat(whole) && !plain_file(whole))
	{
		reason = no_disc_file_text(whole);
		return image_error_code::INVALID_IMAGE;
	}
	return check_image(path, reason, shown);
}

std::error_condition cdrom_image_device::check_image(std::string_view path, std::string &reason, std::string &shown)
{
	shown.clear();
	// opened as the load would open it, then closed again
	chd_file chd;
	if (is_chd(path))
	{
		util::core_file::ptr file;
		std::string revised;
		std::error_condition err = util::zippath_fopen(path, OPEN_FLAG_READ, file, revised);
		if (!err)
			err = chd.open(std::move(file), false, nullptr);
		if (err)
		{
			reason = err.message();
			return err;
		}
	}
	std::error_condition err;
	if (cdrom_file *const disc = open_disc(chd.opened() ? &chd : nullptr, std::string(path).c_str(), err, reason, shown))
		cdrom_close(disc);
	return err;
}

image_load_result cdrom_image_device::call_load()
{
	// whatever was open (a disc from start-up included) goes first
	close_disc();

	if (loaded_through_softlist())
	{
		// the part's disk was opened by the ROM loader into the drive's region
		if (chd_file *chd = region_disk(rom_load_manager::cdrom_disk_region(*this)))
			m_cdrom_handle = cdrom_open(chd);
	}
	else if (filename())
	{
		if (is_filetype("chd") && is_open())
		{
			util::core_file::ptr proxy;
			std::error_condition err = util::core_file::open_proxy(image_core_file(), proxy);
			if (!err)
				err = m_self_chd.open(std::move(proxy), false, nullptr);
			if (err)
			{
				// the reason stays with the message that names the file
				seterror(err, err.message().c_str());
				return image_load_result::FAILED;
			}
		}
		std::error_condition err;
		std::string reason, shown;
		m_cdrom_handle = open_disc(m_self_chd.opened() ? &m_self_chd : nullptr, filename(), err, reason, shown);
		if (!m_cdrom_handle)
		{
			close_disc();
			seterror(err, reason.empty() ? nullptr : reason.c_str(), shown.empty() ? nullptr : shown.c_str());
			return image_load_result::FAILED;
		}
	}

	if (!m_cdrom_handle)
		return image_load_result::FAILED;
	m_media_change_cb(1);
	return image_load_result::OK;
}

void cdrom_image_device::call_unload()
{
	close_disc();
	m_media_change_cb(0);
}
