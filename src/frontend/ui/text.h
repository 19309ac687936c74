// Styled UI text laid out into lines: wrapped or truncated at a width,
// justified left, centre or right (also mixed within a line), measured,
// hit-tested and emitted into a render container.
#ifndef KIRO_FRONTEND_UI_TEXT_H
#define KIRO_FRONTEND_UI_TEXT_H

#include "util/picture/rgb.h"

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

// Declares the layout and its two inner levels: a layout owns lines, and a line owns characters
// with their style, source bytes and offset. Text enters through add_text(), which fills the
// current line and wraps it; the measuring and drawing calls then close that line and read the
// results. Widths and offsets share the unit of the layout's width, and heights that of yscale.
class render_container;
class render_font;

namespace ui {

// Can be moved but not copied, as it owns its lines and keeps a raw pointer to one of them.
class text_layout
{
public:
	enum class text_justify { LEFT = 0, CENTER, RIGHT };
	enum class word_wrapping { NEVER = 0, TRUNCATE, WORD };
	static constexpr text_justify JUSTIFY_LEFT = text_justify::LEFT;
	static constexpr text_justify JUSTIFY_CENTER = text_justify::CENTER;
	static constexpr text_justify JUSTIFY_RIGHT = text_justify::RIGHT;
	static constexpr word_wrapping WRAP_NEVER = word_wrapping::NEVER;
	static constexpr word_wrapping WRAP_TRUNCATE = word_wrapping::TRUNCATE;
	static constexpr word_wrapping WRAP_WORD = word_wrapping::WORD;

	struct char_style
	{
		rgb_t fgcolor;
		rgb_t bgcolor; // alpha 0: no background
		// Multiplies the layout's scales; 1 gives characters of the normal line height.
		float size;
	};

	struct source_info
	{
		// Byte offset and length in all the text added so far, not in one add_text() call.
		std::size_t start;
		std::size_t span;
	};

	struct positioned_char
	{
		char32_t character;
		char_style style;
		source_info source;
		// Measured from the line's left edge; left() has to be added for a position in the layout.
		float xoffset;
		float xwidth;
	};

	class line
	{
	public:
		// Greater than any index, so an unset start compares as lying beyond the end of the line
		// without a separate test.
		static constexpr std::size_t npos = ~std::size_t(0);

		line(float yoffset, float height) : m_yoffset(yoffset), m_height(height) { }

		void add_character(text_layout &layout, char32_t ch, const char_style &style, const source_info &source);
		void truncate(std::size_t position);
		void align_text(const text_layout &layout);
		// Puts the anchor point of the line on the same fraction of the layout. With a layout
		// width of 1, a line width of 0.4 and both anchors at 0.5, the left edge is 0.5 - 0.2 =
		// 0.3.
		float left(const text_layout &layout) const noexcept { return layout.width() * m_anchor_target - m_anchor_pos * m_width; }

		const std::vector<positioned_char> &characters() const noexcept { return m_characters; }
		std::vector<positioned_char> &characters() noexcept { return m_characters; }
		std::size_t character_count() const noexcept { return m_characters.size(); }
		float xoffset(const text_layout &layout) const noexcept { return left(layout); }
		float yoffset() const noexcept { return m_yoffset; }
		float width() const noexcept { return m_width; }
		float height() const noexcept { return m_height; }
		float anchor_pos() const noexcept { return m_anchor_pos; }
		float anchor_target() const noexcept { return m_anchor_target; }

		// Index of the first centred character, and below it of the first right-justified one. The
		// centre start is never the greater of the two when a right start is set.
		std::size_t m_center_justify_start = npos;
		std::size_t m_right_justify_start = npos;

	private:
		std::vector<positioned_char> m_characters;
		float m_yoffset;
		float m_height;
		// Sum of the character widths until alignment, which adds the gaps it opens between parts.
		float m_width = 0.0f;
		float m_anchor_pos = 0.0f;
		float m_anchor_target = 0.0f;
	};

	text_layout(render_font &font, float xscale, float yscale, float width, text_justify justify, word_wrapping wrap);
	text_layout(text_layout &&that);
	text_layout(const text_layout &) = delete;
	text_layout &operator=(const text_layout &) = delete;
	~text_layout();

	float width() const noexcept { return m_width; }
	text_justify justify() const noexcept { return m_justify; }
	word_wrapping wrap() const noexcept { return m_wrap; }
	float xscale() const noexcept { return m_xscale; }
	float yscale() const noexcept { return m_yscale; }
	render_font &font() const noexcept { return m_font; }

	void add_text(std::string_view text, text_justify justify, const char_style &style);
	void add_text(std::string_view text, const char_style &style) { add_text(text, m_justify, style); }

	float actual_left();
	float actual_width();
	float actual_height() const;
	std::size_t lines() const noexcept { return m_lines.size(); }
	// The index isn't checked and must be below lines().
	const line &get_line(std::size_t index) const { return *m_lines[index]; }
	bool has_current_line() const noexcept { return m_current_line != nullptr; }

	bool hit_test(float x, float y, std::size_t &start, std::size_t &span);
	void restyle(std::size_t start, std::size_t span, rgb_t *fgcolor, rgb_t *bgcolor);
	void emit(render_container &container, float x, float y) { emit(container, 0, m_lines.size(), x, y); }
	void emit(render_container &container, std::size_t start, std::size_t lines, float x, float y);

	float get_char_width(char32_t ch, float size);
	void invalidate_calculated_actual_width() noexcept { m_calculated_actual_width = -1.0f; }

private:
	// Takes a text size, which is multiplied by yscale to give the line its first height.
	void start_new_line(float height);
	void truncate_wrap();
	void word_wrap();
	void finish_line();
	static bool is_space_character(char32_t ch) noexcept { return ch == U' '; }
	static bool is_breakable_char(char32_t ch) noexcept;

	// Held by reference, so the font must outlive the layout.
	render_font &m_font;
	float m_xscale;
	float m_yscale;
	float m_width;
	float m_calculated_actual_width = -1.0f;
	text_justify m_justify;
	word_wrapping m_wrap;
	// Pointers keep each line at its address while the list grows; m_current_line and word_wrap()
	// depend on that.
	std::vector<std::unique_ptr<line>> m_lines;
	line *m_current_line = nullptr;
	// Index in the current line at which word wrapping may cut; 0 when there is none.
	std::size_t m_last_break = 0;
	std::size_t m_text_position = 0;
	bool m_truncating = false;
};

} // namespace ui

#endif // KIRO_FRONTEND_UI_TEXT_H
