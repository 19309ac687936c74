/*
 * Runs a pick-one-string menu with a fuzzy search. Typed characters edit m_search and reset the
 * menu; populate then lists either every choice or, with a search text, the matches ranked by
 * find_matches. Both kinds of item refer to strings inside m_choices, so handle can turn the
 * selected one back into an index for the handler before it pops the menu.
 */
#include "frontend/ui/selector/selector.h"

#include "frontend/ui/ui.h"

#include "util/corestr.h"
#include "util/text/strformat.h"
#include "util/language.h"
#include "util/text/unicode.h"

#include <algorithm>
#include <iterator>

namespace ui {

namespace {

// The search text and the choices must both go through this, or equal words could compare as
// different.
std::u32string folded(std::string_view text)
{
	return ustr_from_utf8(normalize_unicode(text, unicode_normalization_form::D, true));
}

} // anonymous namespace

menu_selector::menu_selector(vorn_ui_manager &mui, render_container &container, std::vector<std::string> &&choices, int initial,
		std::function<void (int)> &&handler) :
	menu(mui, container),
	m_choices(std::move(choices)),
	m_handler(std::move(handler)),
	m_initial(initial)
{
	m_searchlist.fill(nullptr);
}

menu_selector::~menu_selector() = default;

void menu_selector::populate(float &customtop, float &custombottom)
{
	if (!m_search.empty())
	{
		find_matches(m_search.c_str());
		for (int i = 0; m_searchlist[i]; ++i)
			item_append(*m_searchlist[i], 0, const_cast<std::string *>(m_searchlist[i]));
	}
	else
	{
		for (std::size_t i = 0; i < m_choices.size(); ++i)
		{
			// A negative m_initial means no preselection, so the sign is tested before the cast.
			if (m_initial >= 0 && std::size_t(m_initial) == i)
				set_selected_index(int(i));
			item_append(m_choices[i], 0, &m_choices[i]);
		}
	}
	item_append(ITEM_TYPE_SEPARATOR);

	const float tb = ui().target_font_height() * 0.25f;
	// custom_render leaves one tb of this height as the gap between the list and each box.
	customtop = custombottom = ui().get_line_height() + 3.0f * tb;
	// The initial choice counts for the first filling alone; later resets must not jump back to
	// it.
	m_initial = -1;
}

void menu_selector::handle(const event *ev)
{
	if (!ev || !ev->itemref)
		return;

	switch (ev->key)
	{
	case UI_SPECIAL:
		if (ev->unichar == 0x7f || ev->unichar == 0x08)
		{
			if (!m_search.empty())
			{
				// Removes a whole character, not a byte: in a 5-byte text ending in a 2-byte
				// letter, the erase starts at byte 3.
				m_search.erase(std::size_t(utf8_previous_char(m_search.c_str() + m_search.size()) - m_search.c_str()));
				reset(RESET_SELECT_FIRST);
			}
		}
		else if (ev->unichar >= 0x20 && uchar_is_printable(ev->unichar))
		{
			char buf[8];
			const int len = utf8_from_uchar(buf, sizeof(buf), ev->unichar);
			if (len > 0)
			{
				m_search.append(buf, std::size_t(len));
				reset(RESET_SELECT_FIRST);
			}
		}
		break;

	case UI_CANCEL:
		// the first cancel clears the search rather than closing
		if (!m_search.empty())
		{
			m_search.clear();
			reset(RESET_SELECT_FIRST);
		}
		break;

	case UI_SELECT:
		{
			int index = -1;
			for (std::size_t i = 0; i < m_choices.size(); ++i)
			{
				// Compared by address, not by text, so duplicate strings still give their own
				// index.
				if (ev->itemref == &m_choices[i])
				{
					index = int(i);
					break;
				}
			}
			m_handler(index);
			stack_pop(ui());
		}
		break;

	default:
		break;
	}
}

void menu_selector::custom_render(void *selectedref, float top, float bottom, float x1, float y1, float x2, float y2)
{
	(void)selectedref;
	const float tb = ui().target_font_height() * 0.25f;

	const std::string header = header_text();
	draw_text_box(&header, &header + 1, x1, x2, y1 - top, y1 - tb,
			text_layout::text_justify::CENTER, text_layout::word_wrapping::TRUNCATE, false,
			ui().colors().text_color(), rgb_t(0xef, 0x0a, 0x66, 0x0a), 1.0f);

	const std::string footer = footer_text();
	draw_text_box(&footer, &footer + 1, x1, x2, y2 + tb, y2 + bottom,
			text_layout::text_justify::CENTER, text_layout::word_wrapping::NEVER, false,
			ui().colors().text_color(), ui().colors().background_color(), 1.0f);
}

std::string menu_selector::header_text() const
{
	return util::string_format("%s%s_", util::lang_translate("Selection List - Search: "), m_search);
}

std::string menu_selector::footer_text() const
{
	return util::string_format(util::lang_translate("Double-click or press %1$s to select"),
			ui().get_general_input_setting(ioport_type(UI_SELECT), 0, SEQ_TYPE_STANDARD));
}

void menu_selector::find_matches(const char *search)
{
	// each choice is folded once, the first time a search reaches it
	m_ucs.reserve(m_choices.size());
	double penalty[MAX_MATCHES];
	// 1.0 marks a free slot. The comparison below is strict, so a choice at distance 1.0 or more
	// is not listed.
	std::fill(std::begin(penalty), std::end(penalty), 1.0);
	const std::u32string needle = folded(search);

	std::size_t filled = 0;
	for (std::size_t index = 0; index < m_choices.size(); ++index)
	{
		// m_ucs runs parallel to m_choices and stays valid across searches because the choices
		// don't change.
		if (m_ucs.size() == index)
			m_ucs.emplace_back(folded(m_choices[index]));
		const double d = util::edit_distance(needle, m_ucs[index]);

		// insertion into the table kept sorted by distance; ties keep
		// the earlier choice first
		std::size_t slot = MAX_MATCHES;
		// The new choice climbs from the end, pushing worse ones down: 0.3 passes 0.5 and stops
		// below 0.2. In a full table the last one drops out.
		while (slot > 0 && d < penalty[slot - 1])
		{
			const std::size_t j = slot - 1;
			if (j + 1 < MAX_MATCHES)
			{
				penalty[j + 1] = penalty[j];
				m_searchlist[j + 1] = m_searchlist[j];
			}
			penalty[j] = d;
			m_searchlist[j] = &m_choices[index];
			slot = j;
		}
		if (slot < MAX_MATCHES && filled < MAX_MATCHES)
			++filled;
	}
	// The array has one element more than MAX_MATCHES, so the end mark fits even when the table is
	// full.
	m_searchlist[filled] = nullptr;
}

} // namespace ui
