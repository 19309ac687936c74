// The CD-ROM drive as an image device: a mounted disc image is held open as a
// cdrom_file, and mounting or removing one is signalled on a line callback.
#ifndef KIRO_DEVICES_IMAGEDEV_CDROMIMG_H
#define KIRO_DEVICES_IMAGEDEV_CDROMIMG_H

#include "emu/machine/devcb.h"
#include "emu/machine/device.h"
#include "emu/media/image_interface.h"
#include "util/disc/chd.h"

#include <cstdint>
#include <string>
#include <string_view>

struct cdrom_file;

class cdrom_image_device : public device_t, public device_image_interface
{
public:
	cdrom_image_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock = 0);
	~cdrom_image_device() override;

	void set_interface_name(const char *interface) noexcept { m_interface = interface; }
	auto media_change_cb() { return m_media_change_cb.bind(); }

	// the open disc, or null
	cdrom_file *disc_file() const noexcept { return m_cdrom_handle; }

	// The disc files a drive reads, told by the extension of their own
	// name: the one list of every place that tells a disc by its name (a
	// drive's load, the content and a list's entries).
	static bool disc_file_name(std::string_view path);
	// that list for a message: ".chd, .cue, ..."
	static std::string disc_extensions_text();

	// drives the media-change line by hand (a restored state naming another
	// disc is announced as a change)
	void write_media_change(int state) { m_media_change_cb(state); }

	// What stands at path that no disc can be read from: "a FIFO", "a
	// device", "a folder", "a socket", or "no plain file" for another kind;
	// null for a plain file, or where nothing is.
	static const char *no_disc_file_kind(const std::string &path);
	// The words that refuse it, at a start and at a mount alike, naming what
	// it is: "Not a file a disc can be read from (a FIFO)".
	static std::string no_disc_file_text(const std::string &path);
	// Whether path is a plain file (there, no FIFO or device, whose read
	// could wait or never end): one a disc may be read from. disc_file() is
	// the disc a drive has open.
	static bool plain_file(const std::string &path);

	// a file of another kind, or one the drive cannot read, is refused
	std::error_condition call_check(std::string_view path, std::string &reason, std::string &shown) override;
	// Whether a drive can open the disc image at `path`, as its load opens
	// it (then closed again; the disc is not read), with no drive at hand:
	// the error with the reason, and its screen form, when it cannot.
	static std::error_condition check_image(std::string_view path, std::string &reason, std::string &shown);
	image_load_result call_load() override;
	void call_unload() override;
	const software_list_loader &get_software_list_loader() const override;

	iodevice_t image_type() const noexcept override { return IO_CDROM; }
	bool is_readable() const noexcept override { return true; }
	bool is_writeable() const noexcept override { return false; }
	bool is_creatable() const noexcept override { return false; }
	bool must_be_loaded() const noexcept override { return false; }
	bool is_reset_on_load() const noexcept override { return false; }
	const char *image_interface() const noexcept override { return m_interface; }
	const char *file_extensions() const noexcept override { return m_extension_list; }

protected:
	cdrom_image_device(const machine_config &mconfig, device_type type, const char *tag, device_t *owner, std::uint32_t clock);

	void device_config_complete() override;
	void device_start() override;
	void device_stop() override;

private:
	void close_disc();
	chd_file *region_disk(std::string_view region) const;

	chd_file m_self_chd;
	cdrom_file *m_cdrom_handle = nullptr;
	const char *m_extension_list = nullptr;
	const char *m_interface = nullptr;
	devcb_write_line m_media_change_cb;
};

DECLARE_DEVICE_TYPE(CDROM, cdrom_image_device)

#endif // KIRO_DEVICES_IMAGEDEV_CDROMIMG_H
