// The component kinds of layout elements beyond text: pictures, reels, LED
// digits, rectangles and disks. Each is made through the element's kind
// table; their drawing lives in a source file of its own.
#ifndef KIRO_EMU_RENDER_RENDLAY_COMPONENT_H
#define KIRO_EMU_RENDER_RENDLAY_COMPONENT_H

#include "emu/render/rendlay.h"
#include "util/files/streams.h"
#include "util/formats/svg.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class emu_file;

namespace emu::render::detail {

// An artwork file opened along the search path, or the document's own
// folder when there is none; null when it does not open.
std::unique_ptr<emu_file> open_artwork(const std::string &searchpath, const std::string &dirname, const std::string &name);

} // namespace emu::render::detail


// A picture: PNG, JPEG, DIB or SVG, from a file or from the layout itself.
class layout_element::image_component : public layout_element::component
{
public:
	image_component(environment &env, const util::xml::data_node &compnode);
	~image_component() override;

	void preload(running_machine &machine) override;

	// what the tests look at: the loaded picture and the shared rasteriser
	const bitmap_argb32 &bitmap() const noexcept { return m_bitmap; }
	const NSVGimage *svg() const noexcept { return m_svg.get(); }
	const std::shared_ptr<NSVGrasterizer> &rasterizer() const noexcept { return m_rasterizer; }

protected:
	void draw_aligned(running_machine &machine, bitmap_argb32 &dest, const rectangle &bounds, int state) override;

private:
	void load_image(running_machine &machine);
	void load_svg(util::random_read &file);
	void load_image_data();
	void load_bitmap(util::random_read &file, int kind);
	void parse_svg(char *svgdata);
	void draw_bitmap(bitmap_argb32 &dest, const rectangle &bounds, int state);
	void draw_svg(bitmap_argb32 &dest, const rectangle &bounds, int state);
	static void alpha_blend(const bitmap_argb32 &source, bitmap_argb32 &dest, const rectangle &bounds);
	static std::string get_data(const util::xml::data_node &compnode);

	std::unique_ptr<NSVGimage, util::nsvg_deleter> m_svg;
	std::shared_ptr<NSVGrasterizer> m_rasterizer;
	bitmap_argb32 m_bitmap;
	bool m_hasalpha = false;
	std::string m_searchpath;
	std::string m_dirname;
	std::string m_imagefile;
	std::string m_alphafile;
	std::string m_data;
};


// A ring of up to 32 symbols scrolled by the state, one turn per 65536.
class layout_element::reel_component : public layout_element::component
{
public:
	static constexpr unsigned MAX_BITMAPS = 32;

	reel_component(environment &env, const util::xml::data_node &compnode);
	~reel_component() override;

	void preload(running_machine &machine) override;

	int symbol_count() const noexcept { return m_numstops; }
	const std::string &symbol_name(int i) const { return m_stopnames[i]; }
	const std::string &symbol_file(int i) const { return m_imagefile[i]; }
	int symbols_visible() const noexcept { return m_numsymbolsvisible; }

protected:
	int maxstate() const override { return 65535; }
	void draw_aligned(running_machine &machine, bitmap_argb32 &dest, const rectangle &bounds, int state) override;

private:
	void draw_beltreel(running_machine &machine, bitmap_argb32 &dest, const rectangle &bounds, int state);
	void load_reel_bitmap(int number);

	std::array<bitmap_argb32, MAX_BITMAPS> m_bitmap;
	std::string m_searchpath;
	std::string m_dirname;
	std::array<std::string, MAX_BITMAPS> m_imagefile;
	int m_numstops = 0;
	std::array<std::string, MAX_BITMAPS> m_stopnames;
	int m_stateoffset;
	int m_reelreversed;
	int m_numsymbolsvisible;
	int m_beltreel;
};


// One character of a segmented LED display; the state lights segments.
class layout_element_led_component : public layout_element::component
{
public:
	using component::component;

	enum class shape : std::uint8_t;
	struct segment
	{
		int bit;          // -1: always, with the erase pen
		shape what;
	};
	struct design
	{
		int height;
		int maxstate;
		const segment *before;
		std::size_t nbefore;
		const segment *after;
		std::size_t nafter;
	};

protected:
	void draw_design(const design &d, bitmap_argb32 &dest, int state) const;
	static const design s_led7seg, s_led8seg_gts1, s_led14seg, s_led14segsc, s_led16seg, s_led16segsc;
};

#define KIRO_LED_COMPONENT(name, table) \
	class layout_element::name : public layout_element_led_component \
	{ \
	public: \
		using layout_element_led_component::layout_element_led_component; \
		~name() override = default; \
	protected: \
		int maxstate() const override { return table.maxstate; } \
		void draw_aligned(running_machine &, bitmap_argb32 &dest, const rectangle &, int state) override { draw_design(table, dest, state); } \
	};

KIRO_LED_COMPONENT(led7seg_component, s_led7seg)
KIRO_LED_COMPONENT(led8seg_gts1_component, s_led8seg_gts1)
KIRO_LED_COMPONENT(led14seg_component, s_led14seg)
KIRO_LED_COMPONENT(led14segsc_component, s_led14segsc)
KIRO_LED_COMPONENT(led16seg_component, s_led16seg)
KIRO_LED_COMPONENT(led16segsc_component, s_led16segsc)

#undef KIRO_LED_COMPONENT


// A filled rectangle in the state's colour.
class layout_element::rect_component : public layout_element::component
{
public:
	using component::component;
	~rect_component() override = default;

protected:
	void draw_aligned(running_machine &machine, bitmap_argb32 &dest, const rectangle &bounds, int state) override;
};

// The ellipse inscribed in the bounds, each pixel weighted by its exact
// coverage.
class layout_element::disk_component : public layout_element::component
{
public:
	using component::component;
	~disk_component() override = default;

	void draw(running_machine &machine, bitmap_argb32 &dest, int state) override;
};

#endif // KIRO_EMU_RENDER_RENDLAY_COMPONENT_H
