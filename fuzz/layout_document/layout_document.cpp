// Layout documents of arbitrary bytes, loaded for a started machine with a
// 768 x 280 and a 192 x 22 screen. Whatever loads has every view recomputed
// with no and with all toggles, zoomed and not, every item's sources read
// and its element's state drawn.
#include "emu/machine/device.h"
#include "emu/emu_exception.h"
#include "emu/machine/emuopts.h"
#include "emu/machine/machine.h"
#include "emu/machine/machine_config.h"
#include "emu/render.h"
#include "emu/render/rendlay.h"
#include "emu/video/palette_interface.h" // complete for the screen's palette finder
#include "emu/video/screen.h"
#include "emu/machine/system_list.h"
#include "util/xml.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Starts one machine with two screens on the first call and keeps it for the process. Each input
// is parsed as XML, built into a layout_file against the root device, and has its views evaluated.
// fuzz_root supplies the screens, fuzz_machine registers the fill component and starts the
// machine, and draw() runs an element's scaler. Input that does not parse, or that the layout
// refuses with emu_fatalerror, ends the try early.
class fuzz_root : public device_t
{
public:
	fuzz_root(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

protected:
	void device_add_mconfig(machine_config &config) override;
	void device_start() override {}
};

const emu::detail::device_type_impl<fuzz_root> FUZZ_ROOT(
		&emu::detail::create_device<fuzz_root>, typeid(fuzz_root), "fuzz_root", "Fuzz Root", "fuzz/layout_document/layout_document.cpp",
		fuzz_root::unemulated_features(), fuzz_root::imperfect_features());

fuzz_root::fuzz_root(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	device_t(mconfig, FUZZ_ROOT, tag, owner, clock)
{
}

void fuzz_root::device_add_mconfig(machine_config &config)
{
	const struct { const char *tag; int width, height; } screens[] = { { "screen", 768, 280 }, { "lcd", 192, 22 } };
	for (const auto &s : screens)
	{
		screen_device &screen = *config.device_add(s.tag, SCREEN, SCREEN_TYPE_RASTER);
		screen.set_refresh_hz(50);
		screen.set_screen_size(s.width, s.height);
		// The limits are inclusive, hence the minus one: 768 x 280 gives 0 to 767 and 0 to 279.
		screen.set_visible_area_config(0, s.width - 1, 0, s.height - 1);
	}
}

// A flat fill, so that elements have a component kind to hold.
class fill_component : public layout_element::component
{
public:
	fill_component(environment &env, const util::xml::data_node &node) : component(env, node) {}

protected:
	void draw_aligned(running_machine &, bitmap_argb32 &dest, const rectangle &bounds, int) override
	{
		// A fill that does not fit whole is dropped, not clipped. The maxima are inclusive: in a
		// 16-pixel-wide target max_x 15 passes and 16 is dropped.
		if ((bounds.min_x < 0) || (bounds.min_y < 0) || (bounds.max_x >= dest.width()) || (bounds.max_y >= dest.height()))
			return;
		dest.fill(0xffffffff, bounds);
	}
};

struct fuzz_machine
{
	fuzz_machine()
	{
		// The component has to be registered before a layout that names it is loaded; try_emplace
		// leaves an existing entry alone.
		layout_element::s_make_component.try_emplace("fill", &layout_element::make_component<fill_component>);
		config = std::make_unique<machine_config>(driver, options);
		machine = std::make_unique<running_machine>(*config);
		if (machine->run(true) != 0)
			std::abort();
	}

	// Declaration order matters: members are destroyed in reverse, so the machine goes before its
	// configuration, and that before the driver and options it was built from.
	game_driver driver{ FUZZ_ROOT, "0", "1991", "Fuzz", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "fuzzsys" };
	emu_options options;
	std::unique_ptr<machine_config> config;
	std::unique_ptr<running_machine> machine;
};

void draw(layout_element &element, int state)
{
	render_texture *const tex = element.state_texture(state);
	bitmap_argb32 dest(16, 16), source;
	layout_element::element_scale(dest, source, rectangle(), tex->scaler_param());
}

} // anonymous namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	static fuzz_machine fm;
	running_machine &machine = *fm.machine;

	// The copy adds the terminator that string_read relies on; a zero byte inside the input ends
	// the text there.
	const std::string text(reinterpret_cast<const char *>(data), size);
	util::xml::file::ptr tree = util::xml::file::string_read(text.c_str(), nullptr);
	if (!tree)
		return 0;

	std::unique_ptr<layout_file> file;
	try
	{
		file = std::make_unique<layout_file>(machine.root_device(), *tree, nullptr, nullptr);
	}
	catch (const emu_fatalerror &)
	{
		// Only emu_fatalerror counts as a refusal; any other exception type leaves this function
		// uncaught.
		return 0;
	}

	file->resolve_tags();
	float sum = 0.0f;
	for (layout_view &view : file->views())
	{
		for (const std::uint32_t mask : { std::uint32_t(0), ~std::uint32_t(0) })
		{
			for (const bool zoom : { false, true })
			{
				// Each mask and zoom pair needs its own recompute before the items are read, since
				// bounds and visibility depend on both.
				view.recompute(mask, zoom);
				for (const layout_view_item &item : view.visible_items())
				{
					const render_bounds b = item.bounds();
					const render_color c = item.color();
					sum += b.x0 + b.y1 + c.a + item.scroll_size_x() + item.scroll_size_y() + item.scroll_pos_x() + item.scroll_pos_y();
					const int state = item.element_state();
					sum += float(item.animation_state());
					if (item.element())
						draw(*item.element(), state);
				}
			}
		}
		view.preload();
	}
	(void)sum;
	return 0;
}
