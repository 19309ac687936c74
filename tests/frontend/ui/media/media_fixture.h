// A system with media for the file manager, the mounting flow and the
// browsers: image devices that are user-loadable, creatable, must-load or
// take software, an original and a compatible software list made in code,
// and folders and archives in the scratch folder.
#ifndef KIRO_TESTS_FRONTEND_UI_MEDIA_MEDIA_FIXTURE_H
#define KIRO_TESTS_FRONTEND_UI_MEDIA_MEDIA_FIXTURE_H

#include "frontend/ui/fixture_system.h"

#include "emu/media/image_interface.h"
#include "emu/media/slot_interface.h"
#include "emu/media/softlist_dev.h"

#include "emu/media/softlist_fixture.h"

#include <filesystem>
#include <string>
#include <vector>

namespace mediatest {

// takes any software part without reading files
class null_loader : public software_list_loader
{
public:
	bool load_software(device_image_interface &, software_list_device &, std::string_view, const rom_entry *) const override { return true; }
	static const null_loader instance;
};

class media_image : public devtest::test_device, public device_image_interface
{
public:
	media_image(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

	bool creatable = false;
	bool must_load = false;
	const char *swinterface = nullptr;
	const char *brief = "img";
	image_load_result create_result = image_load_result::OK;
	int loads = 0, creates = 0, unloads = 0;

	image_load_result call_load() override { ++loads; return image_load_result::OK; }
	image_load_result call_create(int, util::option_resolution *) override
	{
		++creates;
		if (create_result != image_load_result::OK)
			seterror(image_error_code::UNSUPPORTED, "the medium refuses");
		return create_result;
	}
	void call_unload() override { ++unloads; }
	iodevice_t image_type() const noexcept override { return IO_CARTSLOT; }
	bool is_readable() const noexcept override { return true; }
	bool is_writeable() const noexcept override { return true; }
	bool is_creatable() const noexcept override { return creatable; }
	bool must_be_loaded() const noexcept override { return must_load; }
	bool is_reset_on_load() const noexcept override { return false; }
	const char *file_extensions() const noexcept override { return "bin,img"; }
	const char *custom_brief_instance_name() const noexcept override { return brief; }
	const char *image_interface() const noexcept override { return swinterface; }
	const software_list_loader &get_software_list_loader() const override { return null_loader::instance; }
};

// Devices of the media system, under the root:
//  "cart"  user-loadable, software interface "cdi_cart", list "cart_list"
//  "disk"  user-loadable and creatable
//  "boot"  must be loaded
//  "fixed" not user-loadable
//  "drawer" a plain device with the image "drawer:tray"
//  the slots of add_slot_devices
// "cart_list" (original): "beta" "Same Title", "alpha" "Same Title" (parts
//   "a" and "b" fitting, part_id "Disk A" on "b"), "zeta" "Another" with
//   one fitting part, "other" whose part is for "cdi_disc", "gamma" whose
//   only fitting part is incompatible with the list's filter
// "compat_list" (compatible): "delta" "Compatible" fitting; "disc_list"
//   (compatible) only "cdi_disc" items
void add_media_devices(machine_config &config);

// Slots and cards for the slot menus and the card page:
//  "slot"      cards "b" (big_card) and "a" (plain_card), empty by default
//  "other"     card "a"
//  "inner"     "a", and the internal "z" as its default
//  "fixedslot" fixed, holding "inside"
//  "b"         a plain root child named like a card option
class slot_dev : public devtest::test_device, public device_slot_interface
{
public:
	slot_dev(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);
};

// cards: "plain" brings nothing; "big" brings processors, screens, sound,
// BIOS rows, switches, an image-free slot of its own
class plain_card : public devtest::test_device
{
public:
	plain_card(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);
};

class big_card : public devtest::test_device
{
public:
	big_card(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

protected:
	void device_add_mconfig(machine_config &config) override;
	ioport_constructor device_input_ports() const override;
};

void add_slot_devices(machine_config &config);

struct media_rig : systest::system_rig
{
	media_rig();

	media_image &image(const char *tag) { return dynamic_cast<media_image &>(*machine().root_device().subdevice(tag)); }
	std::filesystem::path scratch() const { return const_cast<media_rig *>(this)->menu.rig.dir.path; }
	std::vector<std::string> popups() { return menu.rig.machine.popups(); }
};

// writes a file, making its folders
void write_file(const std::filesystem::path &path, const std::string &data = "data");
// a stored (uncompressed) ZIP archive of the given members
void write_zip(const std::filesystem::path &path, const std::vector<std::pair<std::string, std::string>> &members);

// the items of the top menu as "text|subtext"
std::vector<std::string> texts(ui::menu &menu);

// the text of the last popup message
inline const std::string &popup() { return vorn_ui_manager::popup_text(); }

} // namespace mediatest

extern const emu::detail::device_type_impl<mediatest::media_image> MENU_TEST_IMAGE;
extern const emu::detail::device_type_impl<mediatest::slot_dev> SLOT_TEST_SLOT;
extern const emu::detail::device_type_impl<mediatest::plain_card> SLOT_TEST_PLAIN;
extern const emu::detail::device_type_impl<mediatest::big_card> SLOT_TEST_BIG;

#endif // KIRO_TESTS_FRONTEND_UI_MEDIA_MEDIA_FIXTURE_H
