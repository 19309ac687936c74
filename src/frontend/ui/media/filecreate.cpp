#include "frontend/ui/media/filecreate.h"

#include "host/services/osd_file.h"
#include "util/files/core_file.h"
#include "util/language.h"
#include "util/text/unicode.h"

#include <cctype>
#include <cstring>
#include <locale>
#include <stdexcept>

namespace ui {

namespace {

constexpr std::uintptr_t ITEMREF_NEW_IMAGE_NAME = 1;
constexpr std::uintptr_t ITEMREF_CREATE = 2;
constexpr std::uintptr_t ITEMREF_NO = 4;
constexpr std::uintptr_t ITEMREF_YES = 5;

void *itemref(std::uintptr_t value) { return reinterpret_cast<void *>(value); }

} // anonymous namespace

bool input_character(std::string &buffer, unsigned int size, char32_t unichar, bool (*filter)(char32_t))
{
	if (unichar == 8 || unichar == 0x7f)
	{
		if (buffer.empty())
			return false;
		const char *const end = buffer.c_str() + buffer.size();
		buffer.resize(utf8_previous_char(end) - buffer.c_str());
		return true;
	}
	if (unichar < 0x20)
		return false;
	// a code point UTF-8 cannot carry comes from a faulty host: not an edit
	if (!uchar_isvalid(unichar) || (filter && !filter(unichar)))
		return false;
	const std::string encoded = utf8_from_uchar(unichar);
	if (buffer.size() + encoded.size() > size)
		return false;
	buffer += encoded;
	return true;
}

std::size_t typeahead_match_length(std::string_view key, std::string_view text) noexcept
{
	std::size_t n = 0;
	while (n < key.size() && n < text.size()
			&& std::tolower(static_cast<unsigned char>(key[n])) == std::tolower(static_cast<unsigned char>(text[n])))
		++n;
	return n;
}

std::wstring wide_name(std::string_view name)
{
	try
	{
		return wstring_from_utf8(name);
	}
	catch (const std::range_error &)
	{
		// names from outside: a bad byte becomes U+FFFD and the rest is read on
		std::wstring result;
		while (!name.empty())
		{
			char32_t ch = 0;
			const int used = uchar_from_utf8(&ch, name);
			if (used <= 0)
			{
				result.push_back(wchar_t(0xfffd));
				name.remove_prefix(1);
			}
			else
			{
				result.push_back(wchar_t(ch));
				name.remove_prefix(std::size_t(used));
			}
		}
		return result;
	}
}

int collate_wide(const std::wstring &a, const std::wstring &b)
{
	const std::collate<wchar_t> &coll = std::use_facet<std::collate<wchar_t>>(std::locale());
	return coll.compare(a.data(), a.data() + a.size(), b.data(), b.data() + b.size());
}

int collate_names(std::string_view a, std::string_view b)
{
	return collate_wide(wide_name(a), wide_name(b));
}

menu_confirm_save_as::menu_confirm_save_as(vorn_ui_manager &mui, render_container &container, bool *yes) :
	menu(mui, container), m_yes(yes)
{
	*m_yes = false;
}

menu_confirm_save_as::~menu_confirm_save_as() = default;

void menu_confirm_save_as::populate(float &customtop, float &custombottom)
{
	(void)customtop;
	(void)custombottom;
	item_append(util::lang_translate("File Already Exists - Override?"), ITEM_DISABLED, nullptr);
	item_append(ITEM_TYPE_SEPARATOR);
	item_append(util::lang_translate("No"), 0, itemref(ITEMREF_NO));
	item_append(util::lang_translate("Yes"), 0, itemref(ITEMREF_YES));
}

void menu_confirm_save_as::handle(const event *ev)
{
	if (!ev || ev->key != UI_SELECT)
		return;
	if (ev->itemref == itemref(ITEMREF_YES))
		*m_yes = true;
	stack_pop(ui());
}

menu_file_create::menu_file_create(vorn_ui_manager &mui, render_container &container, device_image_interface *image,
		std::string &current_directory, std::string &current_file, bool &ok) :
	menu(mui, container), m_ok(ok), m_image(image), m_current_directory(current_directory), m_current_file(current_file)
{
	m_ok = true;
	m_filename.reserve(1024);
	m_filename = util::core_filename_extract_base(current_file);
}

menu_file_create::~menu_file_create() = default;

void menu_file_create::custom_render(void *selectedref, float top, float bottom, float x, float y, float x2, float y2)
{
	(void)selectedref;
	extra_text_render(top, bottom, x, y, x2, y2, m_current_directory, std::string_view());
}

void menu_file_create::populate(float &customtop, float &custombottom)
{
	(void)custombottom;
	item_append(util::lang_translate("New Image Name:"), m_filename, 0, itemref(ITEMREF_NEW_IMAGE_NAME));
	item_append(ITEM_TYPE_SEPARATOR);
	item_append(util::lang_translate("Create"), 0, itemref(ITEMREF_CREATE));
	// built with the name selected, it shows where typing goes
	if (selection_ref() == itemref(ITEMREF_NEW_IMAGE_NAME))
		items()[selected_index()].subtext += "_";
	customtop = ui().get_line_height() + 3.0f * ui().box_tb_border();
}

void menu_file_create::handle(const event *ev)
{
	if (!ev)
		return;
	switch (ev->key)
	{
	case UI_SPECIAL:
		if (ev->itemref == itemref(ITEMREF_NEW_IMAGE_NAME))
		{
			input_character(m_filename, ~0U, ev->unichar, &osd_is_valid_filename_char);
			reset(RESET_KEEP_POSITION);
		}
		break;

	case UI_CANCEL:
		m_ok = false;
		break;

	case UI_SELECT:
		if (ev->itemref == itemref(ITEMREF_NEW_IMAGE_NAME) || ev->itemref == itemref(ITEMREF_CREATE))
		{
			const std::size_t dot = m_filename.find('.');
			if (dot == std::string::npos || dot == m_filename.size() - 1)
			{
				ui().popup_time_string(1, util::lang_translate("Please enter a file extension too"));
				break;
			}
			m_current_file = m_filename;
			stack_pop(ui());
		}
		break;

	default:
		break;
	}
}

} // namespace ui
