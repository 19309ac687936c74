/*
 * Shows four sound settings as menu rows and writes the changed ones back when the page is
 * dismissed. The constructor reads the machine's options into members, and key presses alter only
 * those members. Each change ends in a reset so that populate rebuilds the rows from them. The
 * sample rate is held as an index into a fixed table, and the number shown is derived from that
 * index.
 */
#include "frontend/ui/settings/sndmenu.h"

#include "emu/machine/emuopts.h"
#include "emu/machine/machine.h"
#include "frontend/ui/menuitem.h"
#include "frontend/ui/selector/selector.h"
#include "util/language.h"
#include "util/text/strformat.h"

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace ui {

namespace {

// Counting starts at 1 because handle takes a null reference to mean no item.
enum : std::uintptr_t { ENABLE_SOUND = 1, ENABLE_COMPRESSOR, SAMPLE_RATE, ENABLE_SAMPLES };

} // anonymous namespace

menu_sound_options::menu_sound_options(vorn_ui_manager &mui, render_container &container) : menu(mui, container)
{
	emu_options &options = mui.machine().options();
	m_rate = options.int_value("samplerate");
	const char *const sound = options.value("sound");
	// strcmp gives zero on a match, so sound is off only for "none" or "0". A missing value counts
	// as on, and testing for null first keeps strcmp from reading it.
	m_sound = !sound || (std::strcmp(sound, "none") && std::strcmp(sound, "0"));
	m_samples = options.int_value("samples") != 0;
	m_compressor = options.int_value("compressor") != 0;
	// Maps the rate to its place in m_sound_rate, so the two must be changed together. 48000 gives
	// index 3; a rate outside the table, such as 32000, gives index 2 and is shown as 44100.
	switch (m_rate)
	{
	case 11025: m_rate_index = 0; break;
	case 22050: m_rate_index = 1; break;
	case 48000: m_rate_index = 3; break;
	default: m_rate_index = 2; break;
	}
}

menu_sound_options::~menu_sound_options() = default;

void menu_sound_options::menu_dismissed()
{
	emu_options &options = machine().options();
	const char *const sound = m_sound ? "auto" : "none";
	// the output choice belongs to the host's options, absent from a bare set
	const char *const current = options.value("sound");
	// Each setting is compared with the stored one before writing, so an unchanged option keeps
	// the priority it already had.
	if (options.exists("sound") && (!current || std::strcmp(current, sound)))
		options.set_value("sound", sound, emu_options::PRIORITY_CMDLINE);
	if (m_compressor != (options.int_value("compressor") != 0))
		options.set_value("compressor", m_compressor ? 1 : 0, emu_options::PRIORITY_CMDLINE);
	if (m_sound_rate[m_rate_index] != options.int_value("samplerate"))
		options.set_value("samplerate", m_sound_rate[m_rate_index], emu_options::PRIORITY_CMDLINE);
	if (m_samples != (options.int_value("samples") != 0))
		options.set_value("samples", m_samples ? 1 : 0, emu_options::PRIORITY_CMDLINE);
}

void menu_sound_options::populate(float &customtop, float &custombottom)
{
	// Derived afresh on each rebuild, which is why a new index needs a reset before it shows.
	m_rate = m_sound_rate[m_rate_index];
	item_append_on_off(std::string(util::lang_translate("Sound")), m_sound, 0, ref_of(ENABLE_SOUND));
	item_append_on_off(std::string(util::lang_translate("Compressor")), m_compressor, 0, ref_of(ENABLE_COMPRESSOR));
	std::uint32_t flags = 0;
	// Index 0 offers only the right arrow, index 3 only the left, and 1 and 2 offer both.
	if (m_rate_index > 0)
		flags |= ITEM_LEFT_ARROW;
	if (m_rate_index < std::size(m_sound_rate) - 1)
		flags |= ITEM_RIGHT_ARROW;
	item_append(std::string(util::lang_translate("Sample Rate")), util::string_format("%d", m_rate), flags, ref_of(SAMPLE_RATE));
	item_append_on_off(std::string(util::lang_translate("Use External Samples")), m_samples, 0, ref_of(ENABLE_SAMPLES));
	item_append(ITEM_TYPE_SEPARATOR);
	customtop = ui().get_line_height() + 3.0f * ui().box_tb_border();
	custombottom = 0.0f;
}

void menu_sound_options::handle(const event *ev)
{
	if (!ev || !ev->itemref)
		return;
	// An on/off row has two states, so left, right and select all flip it.
	const bool toggle = ev->key == UI_LEFT || ev->key == UI_RIGHT || ev->key == UI_SELECT;
	switch (std::uintptr_t(ev->itemref))
	{
	case ENABLE_SOUND:
		if (!toggle)
			return;
		m_sound = !m_sound;
		break;
	case ENABLE_COMPRESSOR:
		if (!toggle)
			return;
		m_compressor = !m_compressor;
		break;
	case ENABLE_SAMPLES:
		if (!toggle)
			return;
		m_samples = !m_samples;
		break;
	case SAMPLE_RATE:
		// The index stops at both ends and does not wrap; a key press there returns without a
		// rebuild.
		if (ev->key == UI_LEFT && m_rate_index > 0)
		{
			--m_rate_index;
		}
		else if (ev->key == UI_RIGHT && m_rate_index < std::size(m_sound_rate) - 1)
		{
			++m_rate_index;
		}
		else if (ev->key == UI_SELECT)
		{
			std::vector<std::string> rates;
			for (int rate : m_sound_rate)
				rates.push_back(std::to_string(rate));
			// The list is in table order, so the selected position is the new index. The callback
			// does its own reset once a choice is made, hence the plain return after the push.
			stack_push<menu_selector>(ui(), container(), std::move(rates), int(m_rate_index),
					[this] (int selected) { m_rate_index = std::uint16_t(selected); reset(RESET_KEEP_REF); });
			return;
		}
		else
		{
			return;
		}
		break;
	default:
		return;
	}
	reset(RESET_KEEP_REF);
}

void menu_sound_options::custom_render(void *selectedref, float top, float bottom, float x1, float y1, float x2, float y2)
{
	(void)selectedref;
	(void)bottom;
	(void)y2;
	const std::string_view line[] = { util::lang_translate("Sound Options") };
	// The box fills the height that populate reserved in customtop, less one border left free
	// above the rows.
	draw_text_box(std::begin(line), std::end(line), x1, x2, y1 - top, y1 - ui().box_tb_border(),
			text_layout::JUSTIFY_CENTER, text_layout::WRAP_TRUNCATE, false, ui().colors().text_color(), rgb_t(0xef0a660aU), 1.0f);
}

} // namespace ui
