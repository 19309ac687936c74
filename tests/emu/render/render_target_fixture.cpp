/*
 * Builds and starts a small machine whose screens and built-in layout are chosen at run time. The
 * machine_host constructor leaves its arguments in two file-wide variables, then creates the rig,
 * whose configuration function target_machine reads them. Each screen fills itself with one plain
 * colour picked by its tag, so a test can recognise it in a picture. Frames advance only when a
 * test asks for them.
 */
#include "render_target_fixture.h"

#include "emu/machine/schedule.h"
#include "emu/video/video.h"

#include "layout_fixture.h"

#include <zlib.h>

namespace rtt {

namespace {

// Set before the rig is built, because target_machine takes no argument through which the screens
// and the layout could reach it.
std::vector<screen_shape> g_screens;
const internal_layout *g_layout = nullptr;

std::uint32_t fill_screen(screen_device &screen, bitmap_rgb32 &bitmap, const rectangle &cliprect)
{
	const std::string tag(screen.tag());
	bitmap.fill((tag.find("lcd") != std::string::npos) ? LCD_COLOUR : MAIN_COLOUR, cliprect);
	return 0;
}

void target_machine(machine_config &config, device_t &)
{
	if (g_layout)
		config.set_default_layout(*g_layout);
	for (const screen_shape &shape : g_screens)
	{
		screen_device &screen = *config.device_add(shape.tag, SCREEN, SCREEN_TYPE_RASTER);
		screen.set_refresh_hz(50);
		screen.set_screen_size(shape.width, shape.height);
		screen.set_visible_area_config(0, shape.width - 1, 0, shape.height - 1);
		screen.set_orientation(shape.orientation);
		if (shape.physx)
			screen.set_physical_aspect(shape.physx, shape.physy);
		screen.set_screen_update(&fill_screen, "fill_screen");
	}
}

} // anonymous namespace


packed_layout::packed_layout(const std::string &text, std::uint32_t claimed_size)
{
	uLongf size = compressBound(uLong(text.size()));
	// compressBound gives the worst case; compress2 then stores the real length in size, and the
	// buffer is cut to it before the record takes its pointer.
	bytes.resize(size);
	EXPECT_EQ(Z_OK, compress2(bytes.data(), &size, reinterpret_cast<const Bytef *>(text.data()), uLong(text.size()), 9));
	bytes.resize(size);
	record = internal_layout{ claimed_size ? claimed_size : std::uint32_t(text.size()), std::uint32_t(size), 1, bytes.data() };
}

machine_host::machine_host(std::vector<screen_shape> screens, const internal_layout *layout, std::uint32_t flags,
		const std::function<void (emu_options &)> &setup, const std::function<void (running_machine &)> &at_init)
{
	g_screens = std::move(screens);
	g_layout = layout;
	m_rig = std::make_unique<savetest::machine_rig>(&target_machine, flags, "cdimono1", setup);
	if (at_init)
	{
		running_machine &machine = *m_rig->machine;
		// The hook has to be in place before start(), which is when the "osd init" note arrives.
		m_rig->osd.note = [&machine, at_init] (const char *what) { if (std::string(what) == "osd init") at_init(machine); };
	}
	EXPECT_TRUE(m_rig->start());
	// the frames are driven by the tests, never paced by host time
	m_rig->machine->video().set_throttled(false);
}

machine_host::~machine_host() = default;

screen_device &machine_host::screen(const char *tag)
{
	return dynamic_cast<screen_device &>(*m_rig->t.root().subdevice(tag));
}

// Time is measured on the first screen alone, and nothing happens without one.
void machine_host::run_frames(int frames)
{
	screen_device *const first = screen_device_enumerator(m_rig->t.root()).first();
	if (!first)
		return;
	for (int i = 0; i < frames; ++i)
	{
		const attotime start = first->vblank_start_time();
		// The start time changes once a new vertical blank begins, which marks one frame as done.
		while (first->vblank_start_time() == start)
			m_rig->machine->scheduler().timeslice();
	}
}

std::vector<std::string> view_names(const render_target &target)
{
	std::vector<std::string> names;
	// A null name marks the end of the views.
	for (unsigned i = 0; target.view_name(i); ++i)
		names.emplace_back(target.view_name(i));
	return names;
}

} // namespace rtt
