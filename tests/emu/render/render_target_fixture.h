// A started machine with chosen screens and built-in layout for the render
// target tests, and layout texts packed into built-in records at run time.
#ifndef KIRO_TESTS_EMU_RENDER_TARGET_FIXTURE_H
#define KIRO_TESTS_EMU_RENDER_TARGET_FIXTURE_H

#include "emu/render.h"
#include "emu/render/internal_layout.h"
#include "emu/state/save_machine_fixture.h"
#include "emu/video/palette_interface.h" // complete before the screen's finder
#include "emu/video/screen.h"

#include "layout_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rtt {

struct screen_shape
{
	const char *tag;
	int width, height;
	int orientation = 0;
	unsigned physx = 0, physy = 0; // 0: the screen's default (4:3)
};

// a layout text compressed as the build packs it
struct packed_layout
{
	explicit packed_layout(const std::string &text, std::uint32_t claimed_size = 0);
	std::vector<std::uint8_t> bytes;
	internal_layout record{};
};

// The CD-i players' six views.
using laytest::cdi_layout;

// The screens draw these colours.
constexpr std::uint32_t MAIN_COLOUR = 0xff30c050;
constexpr std::uint32_t LCD_COLOUR = 0xffe0e0e0;

class machine_host
{
public:
	// the layout becomes the system's built-in one; flags are the system's
	// at_init runs while the host layer starts, before the machine resets
	machine_host(std::vector<screen_shape> screens, const internal_layout *layout = nullptr, std::uint32_t flags = 0,
			const std::function<void (emu_options &)> &setup = nullptr, const std::function<void (running_machine &)> &at_init = nullptr);
	~machine_host();

	running_machine &machine() { return *m_rig->machine; }
	render_manager &render() { return m_rig->machine->render(); }
	savetest::machine_rig &rig() { return *m_rig; }
	screen_device &screen(const char *tag);
	// the target the host's window would have made, or null without screens
	render_target *window() { return m_rig->osd.window; }
	mtest::test_ui &ui() { return *m_rig->manager->ui; }
	// runs until every screen has handed over a frame
	void run_frames(int frames);

private:
	std::unique_ptr<savetest::machine_rig> m_rig;
};

// names of a target's views in order
std::vector<std::string> view_names(const render_target &target);

} // namespace rtt

#endif // KIRO_TESTS_EMU_RENDER_TARGET_FIXTURE_H
