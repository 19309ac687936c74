// The image manager's finishing, extracting and unloading of images.
#include "emu/image.h"

#include "emu/emu_exception.h"
#include "emu/emuopts.h"
#include "emu/image_interface.h"
#include "emu/machine.h"
#include "emu/softlist.h"

namespace {

// a failed image load ends the start with this exit code
constexpr int EXIT_DEVICE_FAILED = 4;

} // namespace

void image_manager::postdevice_init()
{
	m_postdevice_init_calls++;

	for (device_image_interface &image : image_interface_enumerator(machine().root_device()))
	{
		if (image.finish_load() == image_load_result::FAILED)
		{
			// Copied before unload_all() touches the images, so the message keeps the text of this
			// failure.
			const std::string image_err = image.error();
			unload_all();
			throw emu_fatalerror(EXIT_DEVICE_FAILED, "Device %s load failed: %s", image.device().name(), image_err);
		}
	}

	// Registered only when every load has finished; the failure path has already unloaded the
	// images itself.
	machine().add_notifier(MACHINE_NOTIFY_EXIT, machine_notify_delegate(&image_manager::unload_all, this));
}

void image_manager::unload_all()
{
	// This must come first, because it reads what is mounted and the loop below unmounts it.
	options_extract();

	for (device_image_interface &image : image_interface_enumerator(machine().root_device()))
		image.unload();
}

void image_manager::options_extract()
{
	emu_options &options = machine().options();
	for (device_image_interface &image : image_interface_enumerator(machine().root_device()))
	{
		const ::image_option *const option = options.find_image_option(image.instance_name());

		// a device that resets on load keeps a value waiting for the next start
		const bool extract = !image.is_reset_on_load() ||
				(!image.exists() && !image.is_reset_and_loading() && option && !option->value().empty());
		if (!extract)
			continue;

		std::string image_opt;
		if (image.exists())
		{
			if (image.loaded_through_softlist())
			{
				// List "cart", software "game" and part "rom" give "cart:game:rom"; an empty part
				// name drops its colon too.
				const std::string &part_name = image.part_entry()->name();
				image_opt = part_name.empty()
						? util::string_format("%s:%s", image.software_list_name(), image.full_software_name())
						: util::string_format("%s:%s:%s", image.software_list_name(), image.full_software_name(), part_name);
			}
			else
			{
				image_opt = image.filename();
			}
		}

		// find_image_option() adds nothing, while image_option() creates a missing entry, so the
		// test keeps devices without an option out of the map. An empty image_opt is written as
		// well and clears the value of a device with nothing mounted.
		if (option)
			options.image_option(image.instance_name()).specify(image_opt, true);
	}
}
