// A started machine with screens of chosen sizes for the layout tests, a
// test-only component kind, and helpers that parse layout texts.
#ifndef KIRO_TESTS_EMU_LAYOUT_FIXTURE_H
#define KIRO_TESTS_EMU_LAYOUT_FIXTURE_H

#include "emu/render/rendlay.h"
#include "emu/state/save_machine_fixture.h"
#include "util/xml.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <type_traits>
#include <string>
#include <vector>

namespace laytest {

struct screen_shape
{
	const char *tag;
	int width, height;
};

// Fills its bounds with its colour: the base class's placement made visible.
class fill_component : public layout_element::component
{
public:
	fill_component(environment &env, const util::xml::data_node &node) : component(env, node) {}

	static inline int draws = 0;

protected:
	void draw_aligned(running_machine &machine, bitmap_argb32 &dest, const rectangle &bounds, int state) override;
};

// The machine: a test device "dev" and the screens asked for.
class machine_host
{
public:
	explicit machine_host(std::vector<screen_shape> screens);
	~machine_host();

	running_machine &machine() { return *m_rig->machine; }
	device_t &root() { return m_rig->t.root(); }
	device_t &dev() { return *root().subdevice("dev"); }
	screen_device *screen(const char *tag);

private:
	std::unique_ptr<savetest::machine_rig> m_rig;
};

// The built-in layout of the CD-i players: their six views.
extern const char cdi_layout[];

// Parses a text into an XML tree; fails the test when the XML is refused.
util::xml::file::ptr parse_xml(const std::string &text);

inline void expect_bounds(const render_bounds &b, float x0, float y0, float x1, float y1)
{
	EXPECT_FLOAT_EQ(b.x0, x0);
	EXPECT_FLOAT_EQ(b.y0, y0);
	EXPECT_FLOAT_EQ(b.x1, x1);
	EXPECT_FLOAT_EQ(b.y1, y1);
}

// Calls a texture scaler as the render texture would; the element's scaler
// reads neither the source nor its description, so both are blank.
template <typename R, typename D, typename S, typename I, typename P>
void call_scaler(R (*scaler)(D, S, I, P), bitmap_argb32 &dest, void *param)
{
	alignas(std::max_align_t) unsigned char blank[512] = {};
	bitmap_argb32 source;
	scaler(dest, source, *reinterpret_cast<const std::remove_cvref_t<I> *>(blank), param);
}

// Adds the test kind to the component table once.
void register_test_kind();

class Layout : public ::testing::Test
{
protected:
	static void SetUpTestSuite();
	static void TearDownTestSuite();
	void SetUp() override { register_test_kind(); }

	running_machine &machine() { return s_host->machine(); }
	device_t &root() { return s_host->root(); }
	screen_device *screen(const char *tag) { return s_host->screen(tag); }

	// a whole document ("<vornlayout version="2">" + body + "</vornlayout>")
	static std::string doc(const std::string &body) { return "<vornlayout version=\"2\">" + body + "</vornlayout>"; }
	std::unique_ptr<layout_file> load(const std::string &text, device_t *device = nullptr);
	// the fatal error's text, or "" when the document loads
	std::string error(const std::string &text);
	// the first view of a document
	layout_view &view(const std::string &body);
	// Element "e" of a document holding these components, found along the
	// given paths; each document stays until the test ends.
	layout_element &make_element(const std::string &components, const char *searchpath = nullptr, const char *dirname = nullptr);
	// One state drawn through its texture's scaler, as the renderer would,
	// over a bitmap filled with background.
	static bitmap_argb32 draw_state(layout_element &elem, int state, int width, int height, std::uint32_t background = 0);

	static inline std::unique_ptr<machine_host> s_host;
	std::vector<util::xml::file::ptr> m_trees;
	std::unique_ptr<layout_file> m_file;
	std::vector<std::unique_ptr<layout_file>> m_element_files;
};

} // namespace laytest

#endif // KIRO_TESTS_EMU_LAYOUT_FIXTURE_H
