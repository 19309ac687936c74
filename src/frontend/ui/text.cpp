// Text layout: lines are filled character by character, wrapped or
// truncated when they outgrow the width, and aligned when they end.
#include "frontend/ui/text.h"

#include "emu/render/container.h"
#include "emu/render/font.h"
#include "util/text/unicode.h"

#include <algorithm>

namespace ui {

// Decodes UTF-8 into positioned characters on a list of lines, of which at most one is open. An
// overflow of the width goes to truncate_wrap() or word_wrap(), and finish_line() aligns the open
// line and closes it. Measuring the left edge or width, hit-testing and emitting close the open
// line first, since its offsets are final only after alignment; text added later therefore begins
// a new line. Each line keeps offsets from its own left edge, and the anchors chosen during
// alignment place that edge within the layout.
text_layout::text_layout(render_font &font, float xscale, float yscale, float width, text_justify justify, word_wrapping wrap) :
	m_font(font), m_xscale(xscale), m_yscale(yscale), m_width(width), m_justify(justify), m_wrap(wrap)
{
}

text_layout::text_layout(text_layout &&that) :
	m_font(that.m_font),
	m_xscale(that.m_xscale),
	m_yscale(that.m_yscale),
	m_width(that.m_width),
	m_calculated_actual_width(that.m_calculated_actual_width),
	m_justify(that.m_justify),
	m_wrap(that.m_wrap),
	m_lines(std::move(that.m_lines)),
	m_current_line(that.m_current_line),
	m_last_break(that.m_last_break),
	m_text_position(that.m_text_position),
	m_truncating(that.m_truncating)
{
	// The lines now belong to the new object, and the copied pointer still fits because each line
	// is its own heap object. The source must forget it, or a later add_text() there would write
	// into a line it no longer owns.
	that.m_current_line = nullptr;
	that.m_calculated_actual_width = -1.0f;
}

text_layout::~text_layout() = default;

bool text_layout::is_breakable_char(char32_t ch) noexcept
{
	return (ch >= 0xF900 && ch <= 0xFAFF) || (ch >= 0xAC00 && ch <= 0xD7AF) || ch == U'-' || (ch >= 0x3040 && ch <= 0x9FFF);
}

float text_layout::get_char_width(char32_t ch, float size)
{
	return m_font.char_width(m_yscale * size, m_xscale / m_yscale, ch);
}

void text_layout::add_text(std::string_view text, text_justify justify, const char_style &style)
{
	while (!text.empty())
	{
		m_calculated_actual_width = -1.0f;
		if (!m_current_line)
			start_new_line(style.size);

		// Justification is recorded as the index where a part begins, so one line can hold a left,
		// a centre and a right part, in that order. Right-justified text also sets an unset centre
		// start, which gives such a line an empty centre part.
		const std::size_t count = m_current_line->character_count();
		if (justify == JUSTIFY_CENTER)
		{
			if (m_current_line->m_center_justify_start == line::npos)
				m_current_line->m_center_justify_start = count;
		}
		else if (justify == JUSTIFY_RIGHT)
		{
			if (m_current_line->m_right_justify_start == line::npos)
				m_current_line->m_right_justify_start = count;
			if (m_current_line->m_center_justify_start == line::npos)
				m_current_line->m_center_justify_start = count;
		}

		char32_t ch;
		const int used = uchar_from_utf8(&ch, text);
		// Input that can't be decoded ends the call, and the rest of the text is dropped.
		if (used <= 0)
			return;
		text.remove_prefix(used);
		const source_info source{ m_text_position, std::size_t(used) };
		// Counts bytes over all calls, including line feeds and characters hidden by truncation,
		// so source positions match the whole text added so far.
		m_text_position += used;

		if (ch == U'\n')
		{
			// The next line is only made when another character arrives: "a\n" gives one line,
			// "a\n\n" gives two.
			finish_line();
			continue;
		}
		// The ellipsis is already in place, so characters are consumed without being stored until
		// a line feed ends the line.
		if (m_truncating)
			continue;

		// A space breaks before itself, so its own index is stored; a breakable character stays on
		// its line, so the index after it is stored below.
		if (is_space_character(ch))
			m_last_break = m_current_line->character_count();
		m_current_line->add_character(*this, ch, style, source);

		bool wrapped = false;
		if (m_wrap != WRAP_NEVER && m_current_line->width() > m_width)
		{
			if (m_wrap == WRAP_WORD)
				word_wrap();
			else
				truncate_wrap();
			wrapped = true;
		}
		if (!wrapped && !is_space_character(ch) && is_breakable_char(ch))
			m_last_break = m_current_line->character_count();
	}
}

void text_layout::start_new_line(float size)
{
	const float y = m_lines.empty() ? 0.0f : (m_lines.back()->yoffset() + m_lines.back()->height());
	m_lines.push_back(std::make_unique<line>(y, m_yscale * size));
	m_current_line = m_lines.back().get();
	// Also resets the break position, where 0 means that the line has no break yet.
	m_truncating = false;
	m_last_break = 0;
}

void text_layout::finish_line()
{
	if (m_current_line)
	{
		m_current_line->align_text(*this);
		m_current_line = nullptr;
	}
}

void text_layout::truncate_wrap()
{
	line &cur = *m_current_line;
	const positioned_char &last = cur.characters().back();
	const char_style style = last.style;
	// The ellipsis stands for no source text: it sits at the end of the overflowing character with
	// a span of 0.
	const source_info source{ last.source.start + last.source.span, 0 };
	const float ellipsis = get_char_width(0x2026, style.size);

	std::size_t position = cur.character_count() - 1;
	// Walks back until the ellipsis fits. With a width of 10 and every character 1 wide, the
	// eleventh starts at 10, so position drops to 9, and nine characters plus the ellipsis fill
	// the line.
	while (position > 0 && cur.characters()[position].xoffset + ellipsis > m_width)
		--position;
	cur.truncate(position);
	cur.add_character(*this, 0x2026, style, source);
	m_truncating = true;
}

void text_layout::word_wrap()
{
	line &old = *m_current_line;
	// Must be read before start_new_line() clears it. The reference to the old line survives the
	// growing list because the list holds pointers.
	std::size_t brk = m_last_break;
	start_new_line(old.characters().back().style.size);
	line &cur = *m_current_line;

	// Without a break only the last character moves down, which splits a long word at the width.
	if (brk == 0)
		brk = old.character_count() - 1;
	// Spaces at the break go to neither line. In "ab cd" with the break at 2, copying starts at 3
	// and the old line keeps "ab".
	std::size_t position = brk;
	while (position < old.character_count() && is_space_character(old.characters()[position].character))
		++position;

	// The moved text keeps its justification: a part already begun at the break starts at 0 on the
	// new line, and one that begins later is marked when the copy reaches it.
	if (position >= old.m_right_justify_start)
	{
		if (cur.m_right_justify_start == line::npos)
			cur.m_right_justify_start = 0;
		if (cur.m_center_justify_start == line::npos)
			cur.m_center_justify_start = 0;
	}
	else if (position >= old.m_center_justify_start)
	{
		if (cur.m_center_justify_start == line::npos)
			cur.m_center_justify_start = 0;
	}

	for (std::size_t i = position; i < old.character_count(); i++)
	{
		if (i == old.m_right_justify_start)
		{
			if (cur.m_right_justify_start == line::npos)
				cur.m_right_justify_start = cur.character_count();
			if (cur.m_center_justify_start == line::npos)
				cur.m_center_justify_start = cur.character_count();
		}
		if (i == old.m_center_justify_start && cur.m_center_justify_start == line::npos)
			cur.m_center_justify_start = cur.character_count();
		const positioned_char &pc = old.characters()[i];
		cur.add_character(*this, pc.character, pc.style, pc.source);
	}

	// The old line is cut only after its tail has been copied. It is no longer the current line,
	// so finish_line() won't reach it and it is aligned here.
	old.truncate(brk);
	old.align_text(*this);
}

void text_layout::line::add_character(text_layout &layout, char32_t ch, const char_style &style, const source_info &source)
{
	const float w = layout.get_char_width(ch, style.size);
	m_characters.push_back(positioned_char{ ch, style, source, m_width, w });
	m_width += w;
	m_height = std::max(m_height, layout.yscale() * style.size);
}

void text_layout::line::truncate(std::size_t position)
{
	if (position < m_characters.size())
	{
		// The offset of the first dropped character is the width of what remains. The height
		// stays, even if the tallest character was dropped.
		m_width = m_characters[position].xoffset;
		m_characters.resize(position);
	}
}

// Runs once per line, after its last character: the shifts are added to the offsets, so a second
// run could move the parts again.
void text_layout::line::align_text(const text_layout &layout)
{
	const float W = layout.width();
	const std::size_t n = m_characters.size();
	const std::size_t c = m_center_justify_start;
	const std::size_t r = m_right_justify_start;
	auto shift_from = [this] (std::size_t from, std::size_t to, float by) {
		for (std::size_t i = from; i < to && i < m_characters.size(); i++)
			m_characters[i].xoffset += by;
	};

	if (n > 0 && c == 0)
	{
		if (r >= n)
		{
			m_anchor_pos = m_anchor_target = 0.5f;
		}
		else
		{
			m_anchor_pos = m_anchor_target = 1.0f;
			if (r > 0 && m_width < W)
			{
				// Moves the right part away so that the centre part lands in the middle once the
				// line is anchored at the right. With W 10, a centre of 4 and a right part of 2,
				// the shift is 4 + 2 - 5 = 1; the line is then 7 wide, its centre covers 3 to 7
				// and its right part 8 to 10.
				const float shift = (W - m_width) + m_characters[r].xoffset * 0.5f - W * 0.5f;
				if (shift > 0.0f)
				{
					shift_from(r, n, shift);
					m_width += shift;
				}
			}
		}
	}
	else
	{
		m_anchor_pos = m_anchor_target = 0.0f;
		if (W > m_width && c < n)
		{
			if (r == c)
			{
				shift_from(r, n, W - m_width);
				m_width = W;
			}
			else if (r < n)
			{
				const float cw = m_characters[r].xoffset - m_characters[c].xoffset;
				// Centres the middle part in the whole width, but never past the right part. With
				// W 20 and parts of 3, 4 and 5, the slack is 8 and the shift 5, so the middle
				// covers 8 to 12 and the right part 15 to 20.
				const float shift = (W - cw) * 0.5f - m_characters[c].xoffset;
				const float right = W - m_width;
				if (shift > right)
					shift_from(c, r, right);
				else if (shift > 0.0f)
					shift_from(c, r, shift);
				shift_from(r, n, right);
				m_width = W;
			}
			else
			{
				const float shift = (W - (m_width - m_characters[c].xoffset)) * 0.5f - m_characters[c].xoffset;
				if (shift > 0.0f)
				{
					shift_from(c, n, shift);
					m_width += shift;
				}
			}
		}
	}
}

float text_layout::actual_left()
{
	finish_line();
	if (m_lines.empty())
		return 0.0f;
	float result = 1.0f;
	// Empty lines are skipped because their anchors stay 0, and their left edge of 0 would hide
	// the real edge of centred text.
	for (const auto &l : m_lines)
		if (l->width() != 0.0f)
			result = std::min(result, l->left(*this));
	return result;
}

float text_layout::actual_width()
{
	finish_line();
	// A negative value means not measured; add_text() sets it again with every character.
	if (m_calculated_actual_width >= 0.0f)
		return m_calculated_actual_width;
	float result = 0.0f;
	for (const auto &l : m_lines)
		result = std::max(result, l->width());
	m_calculated_actual_width = result;
	return result;
}

float text_layout::actual_height() const
{
	if (m_lines.empty())
		return 0.0f;
	return m_lines.back()->yoffset() + m_lines.back()->height();
}

bool text_layout::hit_test(float x, float y, std::size_t &start, std::size_t &span)
{
	finish_line();
	for (const auto &l : m_lines)
	{
		const float left = l->left(*this);
		if (y >= l->yoffset() && y < l->yoffset() + l->height() && x >= left && x < left + l->width())
		{
			for (const positioned_char &pc : l->characters())
			{
				// Alignment can leave gaps between the parts of a line, and a point in one of them
				// matches no character.
				if (x >= left + pc.xoffset && x < left + pc.xoffset + pc.xwidth)
				{
					start = pc.source.start;
					span = pc.source.span;
					return true;
				}
			}
		}
	}
	start = 0;
	span = 0;
	return false;
}

void text_layout::restyle(std::size_t start, std::size_t span, rgb_t *fgcolor, rgb_t *bgcolor)
{
	// Touches only characters whose whole source range lies inside the given one. Size is left
	// alone, so the offsets stay valid.
	for (const auto &l : m_lines)
		for (positioned_char &pc : l->characters())
			if (pc.source.start >= start && pc.source.start + pc.source.span <= start + span)
			{
				if (fgcolor)
					pc.style.fgcolor = *fgcolor;
				if (bgcolor)
					pc.style.bgcolor = *bgcolor;
			}
}

void text_layout::emit(render_container &container, std::size_t start, std::size_t lines, float x, float y)
{
	finish_line();
	// The first line drawn lands at y, however far down the layout it lies, which lets a caller
	// scroll by changing start.
	const float base = (start < m_lines.size()) ? m_lines[start]->yoffset() : 0.0f;
	for (std::size_t index = start; index < m_lines.size() && index - start < lines; index++)
	{
		const line &l = *m_lines[index];
		const float line_x = x + l.left(*this);
		const float line_y = y + l.yoffset() - base;
		for (const positioned_char &pc : l.characters())
		{
			const float cx = line_x + pc.xoffset;
			if (pc.style.bgcolor >= 0x01000000U)
				container.add_quad(cx, line_y, cx + pc.xwidth, line_y + l.height(), pc.style.bgcolor, nullptr, PRIMFLAG_BLENDMODE(BLENDMODE_ALPHA));
			container.add_char(cx, line_y, l.height(), m_xscale / m_yscale, pc.style.fgcolor, m_font, pc.character);
		}
	}
}

} // namespace ui
