// A started machine without devices, for the font fuzz targets: the font
// needs its render manager, and its options' "fontpath".
#ifndef KIRO_FUZZ_FONT_MACHINE_H
#define KIRO_FUZZ_FONT_MACHINE_H

#include "emu/machine/device.h"
#include "emu/machine/emuopts.h"
#include "emu/machine/machine.h"
#include "emu/machine/machine_config.h"
#include "emu/machine/system_list.h"
#include "emu/render.h"
#include "emu/render/font.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace fontfuzz {

// A root device with nothing to start, which lets a machine be configured and run with no hardware
// behind it.
class fuzz_root : public device_t
{
public:
	fuzz_root(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

protected:
	void device_start() override {}
};

// Declared between the class and its constructor because each needs the other: the creator names
// the class, the constructor passes this type to device_t. Being inline, it stays one object
// however many sources include the header.
inline const emu::detail::device_type_impl<fuzz_root> FONT_FUZZ_ROOT(
		&emu::detail::create_device<fuzz_root>, typeid(fuzz_root), "font_fuzz_root", "Font Fuzz Root", "fuzz/font_machine.h",
		fuzz_root::unemulated_features(), fuzz_root::imperfect_features());

inline fuzz_root::fuzz_root(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	device_t(mconfig, FONT_FUZZ_ROOT, tag, owner, clock)
{
}

struct font_machine
{
	font_machine()
	{
		// The process id keeps fuzzers running side by side out of each other's folder.
		folder = std::filesystem::temp_directory_path() / ("kiro_font_fuzz_" + std::to_string(::getpid()));
		std::filesystem::create_directories(folder);
		// Set before the configuration and machine are built from these options.
		options.set_value("fontpath", folder.string());
		config = std::make_unique<machine_config>(driver, options);
		machine = std::make_unique<running_machine>(*config);
		// A failed start ends the process, so no input is tried on a machine that never ran.
		if (machine->run(true) != 0)
			std::abort();
	}
	~font_machine()
	{
		// With an error code the removal reports failure without throwing out of the destructor.
		std::error_code ec;
		std::filesystem::remove_all(folder, ec);
	}

	render_manager &render() { return machine->render(); }

	// every glyph expanded and measured
	static void touch_all(render_font &font)
	{
		float sum = 0.0f;
		for (char32_t ch : font.defined_chars())
		{
			render_font::glyph &g = font.get_char(ch);
			// A glyph without a valid bitmap adds 0, as it has no pixel to read.
			sum += font.char_width(10.0f, 1.0f, ch) + float(g.bitmap.valid() ? g.bitmap.pix(0, 0) : 0);
		}
		(void)sum;
	}

	std::filesystem::path folder;
	game_driver driver{ FONT_FUZZ_ROOT, "0", "1991", "Fuzz", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "fontfuzz" };
	emu_options options;
	std::unique_ptr<machine_config> config;
	// Declared last, so destroyed first, before the configuration, options and driver it was built
	// from.
	std::unique_ptr<running_machine> machine;
};

} // namespace fontfuzz

#endif // KIRO_FUZZ_FONT_MACHINE_H
