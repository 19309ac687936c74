#include "devices/imagedev/cdromimg.h"

#include "emu/machine/machine.h"
#include "emu/media/romload.h"
#include "emu/media/softlist_dev.h"

#include "util/disc/cdrom.h"
#include "util/files/core_file.h"

#include <utility>

DEFINE_DEVICE_TYPE(CDROM, cdrom_image_device, "cdrom_image", "CD-ROM Image")

namespace {

constexpr const char *cd_extensions = "chd,cue,toc,nrg,gdi,iso,cdr";

} // namespace

cdrom_image_device::cdrom_image_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	cdrom_image_device(mconfig, CDROM, tag, owner, clock)
{
}

cdrom_image_device::cdrom_image_device(const machine_config &mconfig, device_type type, const char *tag, device_t *owner,
		std::uint32_t clock) :
	device_t(mconfig, type, tag, owner, clock),
	device_image_interface(mconfig, *this),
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

image_load_result cdrom_image_device::call_load()
{
	// whatever was open (a disc from start-up included) goes first
	close_disc();

	bool own_chd = false;
	if (loaded_through_softlist())
	{
		// the part's disk was opened by the ROM loader into the drive's region
		if (chd_file *chd = region_disk(rom_load_manager::cdrom_disk_region(*this)))
			m_cdrom_handle = cdrom_open(chd);
	}
	else if (is_filetype("chd") && is_open())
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
		own_chd = true;
		m_cdrom_handle = cdrom_open(&m_self_chd);
	}
	else if (filename())
	{
		std::error_condition err;
		std::string message;
		m_cdrom_handle = cdrom_open(filename(), err, message);
		if (!m_cdrom_handle)
		{
			seterror(err ? err : std::error_condition(std::errc::io_error), message.empty() ? nullptr : message.c_str());
			return image_load_result::FAILED;
		}
	}

	if (!m_cdrom_handle)
	{
		if (own_chd)
			m_self_chd.close();
		return image_load_result::FAILED;
	}
	m_media_change_cb(1);
	return image_load_result::OK;
}

void cdrom_image_device::call_unload()
{
	close_disc();
	m_media_change_cb(0);
}
