// The platform object's slider list, gathered from the windows' renderers
// when one of them has new sliders.
#include "start_fixture.h"

#include "host/plugin/retro_osd.h"
#include "host/plugin/video_retro.h"
#include "host/plugin/window.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using host_sliders = start_test;

// Draws nothing. The constructor fills the base's slider list and dirty flag directly, so a test
// decides both what a window offers and whether it reports a change.
class slider_renderer : public osd_renderer
{
public:
	slider_renderer(std::shared_ptr<osd_window> window, std::vector<std::string> names, bool dirty) : osd_renderer(window)
	{
		for (const std::string &name : names)
			m_sliders.push_back(ui::menu_item{ name, std::string(), nullptr, 0, ui::ITEM_TYPE_SLIDER });
		m_sliders_dirty = dirty;
	}

	int create() override { return 0; }
	render_primitive_list *get_primitives() override { return nullptr; }
	int draw(int) override { return 0; }
	// Counts the request, then hands over to the base, so a test can tell a list that was gathered
	// from one left alone.
	std::vector<ui::menu_item> get_slider_list() override { ++asked; return osd_renderer::get_slider_list(); }

	int asked = 0;
};

// Fills the static window list for one test: window 0 offers a1, window 1 offers b1 and b2. It has
// to stay in scope while the update runs.
struct two_windows
{
	two_windows(bool first_dirty, bool second_dirty)
	{
		for (int i = 0; i < 2; ++i)
		{
			auto window = std::make_shared<retro_window_info>(nullptr, i, nullptr, osd_window_config());
			auto renderer = std::make_unique<slider_renderer>(window,
					i ? std::vector<std::string>{ "b1", "b2" } : std::vector<std::string>{ "a1" }, i ? second_dirty : first_dirty);
			// Taken before the move, which leaves the unique_ptr null.
			renderers.push_back(renderer.get());
			window->set_renderer(std::move(renderer));
			osd_window::s_window_list.push_back(window);
		}
	}
	// The list is static and would carry these windows into the next test.
	~two_windows() { osd_window::s_window_list.clear(); }

	std::vector<slider_renderer *> renderers;
};

std::vector<std::string> names(const std::vector<ui::menu_item> &items)
{
	std::vector<std::string> result;
	for (const ui::menu_item &item : items)
		result.push_back(item.text);
	return result;
}

TEST_F(host_sliders, ADirtyRendererRebuildsTheListInWindowOrder)
{
	retro_osd_interface osd(retro_global_options());
	// Only the second is dirty, yet a1 is expected too: one dirty renderer has every window asked
	// again.
	two_windows windows(false, true);
	// The qualified name runs osd_common_t's own update, without virtual dispatch.
	osd.osd_common_t::update(true);
	EXPECT_EQ(names(osd.get_slider_list()), (std::vector<std::string>{ "a1", "b1", "b2" }));
	EXPECT_EQ(windows.renderers[0]->asked, 1) << "built once";
	EXPECT_EQ(windows.renderers[1]->asked, 1);
}

TEST_F(host_sliders, CleanRenderersLeaveTheListAlone)
{
	retro_osd_interface osd(retro_global_options());
	two_windows windows(false, false);
	osd.osd_common_t::update(true);
	// The renderers do hold sliders, so an empty list means they were not gathered.
	EXPECT_TRUE(osd.get_slider_list().empty());
	EXPECT_EQ(windows.renderers[0]->asked, 0);
	EXPECT_EQ(windows.renderers[1]->asked, 0);
}

TEST_F(host_sliders, TheSoftwareRendererHasNone)
{
	auto window = std::make_shared<retro_window_info>(nullptr, 0, nullptr, osd_window_config());
	std::unique_ptr<osd_renderer> renderer = osd_renderer::make_for_type(1, window);
	EXPECT_FALSE(renderer->sliders_dirty());
	EXPECT_TRUE(renderer->get_slider_list().empty());
}

} // namespace
