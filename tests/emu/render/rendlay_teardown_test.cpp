// Element textures go back to the render manager that made them, whether
// their target is freed or the machine is torn down around it.
#include "render_target_fixture.h"

#include "emu/render/rendlay.h"

#include "layout_fixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

const char ARTWORK[] =
		"<vornlayout version=\"2\">"
		"<element name=\"pic\"><image><data>&lt;svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"&gt;"
		"&lt;rect width=\"2\" height=\"4\" fill=\"#ff0000\"/&gt;&lt;/svg&gt;</data></image></element>"
		"<element name=\"digit\" defstate=\"127\"><led7seg/></element>"
		"<element name=\"blank\"><image/><disk/></element>"
		"<view name=\"v\">"
		"<screen index=\"0\"><bounds x=\"0\" y=\"0\" width=\"4\" height=\"3\"/></screen>"
		"<element ref=\"pic\"><bounds x=\"0\" y=\"3\" width=\"1\" height=\"1\"/></element>"
		"<element ref=\"digit\"><bounds x=\"1\" y=\"3\" width=\"1\" height=\"1\"/></element>"
		"<element ref=\"blank\"><bounds x=\"2\" y=\"3\" width=\"1\" height=\"1\"/></element>"
		"</view></vornlayout>";

int textured(const render_primitive_list &list)
{
	int n = 0;
	for (const render_primitive *p = list.first(); p; p = p->next())
		n += p->texture.base != nullptr;
	return n;
}

} // anonymous namespace

TEST(LayoutTeardown, ElementTexturesGoBackToTheirManager)
{
	auto host = std::make_unique<rtt::machine_host>(std::vector<rtt::screen_shape>{ { "screen", 320, 240 } });
	render_manager &render = host->render();
	const util::xml::file::ptr doc = laytest::parse_xml(ARTWORK);
	ASSERT_TRUE(doc);

	const int before = render.live_textures();
	render_target &first = *render.target_alloc(*doc, RENDER_CREATE_SINGLE_FILE);
	ASSERT_EQ(first.view_count(), 1u);
	first.set_bounds(400, 400, 1.0f);
	// three elements drawn, each into a texture of its own
	EXPECT_GE(textured(first.get_primitives()), 3);
	EXPECT_EQ(render.live_textures(), before + 3);
	render.target_free(&first);
	EXPECT_EQ(render.live_textures(), before);

	// a target still showing its elements when the machine goes: the
	// manager's own teardown takes their textures (no sanitizer report)
	render_target &second = *render.target_alloc(*doc, RENDER_CREATE_SINGLE_FILE);
	second.set_bounds(400, 400, 1.0f);
	EXPECT_GE(textured(second.get_primitives()), 3);
	host.reset();
}
