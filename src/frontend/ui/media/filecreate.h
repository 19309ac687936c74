// Naming a new image, the question before one is overwritten, and the text
// entry the browsers share: typed characters, the type-ahead match and the
// order of names.
#ifndef KIRO_FRONTEND_UI_MEDIA_FILECREATE_H
#define KIRO_FRONTEND_UI_MEDIA_FILECREATE_H

#include "frontend/ui/menu.h"

#include <string>
#include <string_view>

class device_image_interface;

namespace ui {

// one typed character into the buffer: backspace and delete take away the
// last whole character; true when the buffer changed
bool input_character(std::string &buffer, unsigned int size, char32_t unichar, bool (*filter)(char32_t));

// how many leading bytes of the key agree with the text, ASCII case ignored
std::size_t typeahead_match_length(std::string_view key, std::string_view text) noexcept;

// the first entry whose key shares the longest case-blind prefix with the
// text; the selected entry stands until one matches strictly better
template <typename Entry, typename Range, typename Key>
const Entry *typeahead_best(const Range &entries, const Entry *selected, std::string_view text, Key key)
{
	const Entry *best = selected;
	std::size_t bestmatch = 0;
	for (const Entry &entry : entries)
	{
		const std::size_t match = typeahead_match_length(key(entry), text);
		if (match > bestmatch)
		{
			bestmatch = match;
			best = &entry;
		}
	}
	return best;
}

// names in the wide-character order of the global locale; bad UTF-8 is
// read with substitutes
std::wstring wide_name(std::string_view name);
int collate_wide(const std::wstring &a, const std::wstring &b);
int collate_names(std::string_view a, std::string_view b);

class menu_confirm_save_as : public menu
{
public:
	menu_confirm_save_as(vorn_ui_manager &mui, render_container &container, bool *yes);
	~menu_confirm_save_as() override;

protected:
	void populate(float &customtop, float &custombottom) override;
	void handle(const event *ev) override;

private:
	bool *m_yes;
};

class menu_file_create : public menu
{
public:
	menu_file_create(vorn_ui_manager &mui, render_container &container, device_image_interface *image,
			std::string &current_directory, std::string &current_file, bool &ok);
	~menu_file_create() override;

	const std::string &typed_name() const noexcept { return m_filename; }

protected:
	void custom_render(void *selectedref, float top, float bottom, float x, float y, float x2, float y2) override;
	void populate(float &customtop, float &custombottom) override;
	void handle(const event *ev) override;

private:
	bool &m_ok;
	device_image_interface *m_image;
	std::string &m_current_directory;
	std::string &m_current_file;
	std::string m_filename;
};

} // namespace ui

#endif // KIRO_FRONTEND_UI_MEDIA_FILECREATE_H
