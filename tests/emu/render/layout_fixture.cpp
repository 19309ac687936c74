/*
 * Builds a small machine with configurable raster screens and turns layout XML into objects that
 * tests can inspect or draw. The Layout suite shares one machine through s_host, while parsed
 * trees and the files made from them are kept in members so that returned references stay usable.
 * XML text goes through parse_xml and load to a layout_file, from which a view or element is
 * picked. For drawing, the element's own scaler is run straight into a bitmap.
 */
#include "layout_fixture.h"

#include "emu/emu_exception.h"
#include "emu/render.h"
#include "emu/render/texture.h"
#include "emu/video/screen.h"

namespace laytest {

namespace {

// The configuration callback is a plain function without room for a screen list, so the list is
// passed here. It has to be filled before the rig is created, and each new host overwrites it.
std::vector<screen_shape> g_screens;

void layout_machine(machine_config &config, device_t &)
{
	config.device_add("dev", TEST_DEVICE, 0);
	for (const screen_shape &shape : g_screens)
	{
		screen_device &screen = *config.device_add(shape.tag, SCREEN, SCREEN_TYPE_RASTER);
		screen.set_refresh_hz(50);
		screen.set_screen_size(shape.width, shape.height);
		// Visible areas are inclusive, so a width of 768 gives 0 to 767.
		screen.set_visible_area_config(0, shape.width - 1, 0, shape.height - 1);
		screen.set_screen_update([] (screen_device &, bitmap_rgb32 &, const rectangle &) -> std::uint32_t { return 0; }, "none");
	}
}

} // anonymous namespace

void fill_component::draw_aligned(running_machine &machine, bitmap_argb32 &dest, const rectangle &bounds, int state)
{
	(void)machine;
	++draws;
	// Channels are fractions scaled by 255 and cut off, not rounded: 0.5 becomes 127. Alpha goes
	// first in rgb_t.
	const render_color c = color(state);
	dest.fill(rgb_t(std::uint8_t(c.a * 255.0f), std::uint8_t(c.r * 255.0f), std::uint8_t(c.g * 255.0f), std::uint8_t(c.b * 255.0f)), bounds);
}

machine_host::machine_host(std::vector<screen_shape> screens)
{
	g_screens = std::move(screens);
	m_rig = std::make_unique<savetest::machine_rig>(&layout_machine, 0);
	EXPECT_TRUE(m_rig->start());
}

machine_host::~machine_host() = default;

screen_device *machine_host::screen(const char *tag)
{
	// A device of another type gives nullptr, as does a null result of the lookup.
	return dynamic_cast<screen_device *>(root().subdevice(tag));
}

const char cdi_layout[] =
		"<?xml version=\"1.0\"?>"
		"<vornlayout version=\"2\">"
		"<view name=\"Main Screen Standard (4:3)\"><screen index=\"0\"><bounds left=\"0\" top=\"0\" right=\"4\" bottom=\"3\"/></screen></view>"
		"<view name=\"LCD Standard (15:3)\"><screen index=\"1\"><bounds left=\"0\" top=\"0\" right=\"15\" bottom=\"3\"/></screen></view>"
		"<view name=\"Main Screen Pixel Aspect (~scr0nativexaspect~:~scr0nativeyaspect~)\"><screen index=\"0\"><bounds left=\"0\" top=\"0\" right=\"~scr0width~\" bottom=\"~scr0height~\"/></screen></view>"
		"<view name=\"LCD Pixel Aspect (~scr1nativexaspect~:~scr1nativeyaspect~)\"><screen index=\"1\"><bounds left=\"0\" top=\"0\" right=\"~scr1width~\" bottom=\"~scr1height~\"/></screen></view>"
		"<view name=\"Main Screen + LCD\"><screen index=\"1\"><bounds x=\"0\" y=\"0\" width=\"192\" height=\"22\"/></screen><screen index=\"0\"><bounds left=\"0\" top=\"0\" right=\"~scr0width~\" bottom=\"~scr0height~\"/></screen></view>"
		"<view name=\"Main Screen Only\"><screen index=\"0\"><bounds left=\"0\" top=\"0\" right=\"~scr0width~\" bottom=\"~scr0height~\"/></screen></view>"
		"</vornlayout>";

util::xml::file::ptr parse_xml(const std::string &text)
{
	util::xml::parse_error err;
	util::xml::parse_options opts;
	opts.error = &err;
	util::xml::file::ptr tree = util::xml::file::string_read(text.c_str(), &opts);
	// A non-fatal check, so a null tree is returned and callers have to test for it.
	EXPECT_TRUE(tree) << "XML refused: " << (err.message ? err.message : "") << " at line " << err.line;
	return tree;
}

void register_test_kind()
{
	// try_emplace keeps an existing entry, so registering again is harmless.
	layout_element::s_make_component.try_emplace("testfill", &layout_element::make_component<fill_component>);
}

void Layout::SetUpTestSuite()
{
	if (!s_host)
		s_host = std::make_unique<machine_host>(std::vector<screen_shape>{ { "screen", 768, 280 }, { "lcd", 192, 22 } });
}

void Layout::TearDownTestSuite()
{
	s_host.reset();
}

std::unique_ptr<layout_file> Layout::load(const std::string &text, device_t *device)
{
	// The tree is stored before the file is built from it, so it lives on after this call returns.
	m_trees.push_back(parse_xml(text));
	if (!m_trees.back())
		return nullptr;
	return std::make_unique<layout_file>(device ? *device : root(), *m_trees.back(), nullptr, nullptr);
}

std::string Layout::error(const std::string &text)
{
	// An empty result means that no fatal error was thrown; other exception types pass through to
	// the test.
	try
	{
		load(text);
	}
	catch (const emu_fatalerror &err)
	{
		return err.what();
	}
	return std::string();
}

layout_view &Layout::view(const std::string &body)
{
	// Replaces the file of the previous call, so a view returned earlier is no longer valid.
	m_file = load(doc(body));
	if (!m_file || m_file->views().empty())
		throw std::runtime_error("no view");
	return m_file->views().front();
}

layout_element &Layout::make_element(const std::string &components, const char *searchpath, const char *dirname)
{
	m_trees.push_back(parse_xml(doc("<element name=\"e\">" + components + "</element>")));
	if (!m_trees.back())
		throw std::runtime_error("no document");
	// Unlike view(), this keeps each file, so several elements can be used side by side.
	m_element_files.push_back(std::make_unique<layout_file>(root(), *m_trees.back(), searchpath, dirname));
	return const_cast<layout_element &>(m_element_files.back()->elements().at("e"));
}

bitmap_argb32 Layout::draw_state(layout_element &elem, int state, int width, int height, std::uint32_t background)
{
	render_texture *const tex = elem.state_texture(state);
	bitmap_argb32 dest(width, height);
	// The background is laid down first, so pixels the element leaves alone or blends over can be
	// checked.
	dest.fill(background);
	call_scaler(tex->scaler(), dest, tex->scaler_param());
	return dest;
}

} // namespace laytest
