/*
 * Two linked menus: the first lists the render targets plus the snapshot target, and choosing one
 * pushes the second, which edits that target's settings. The second keeps no copy of those
 * settings: populate reads them from the target and handle writes them straight back. Its rows are
 * told apart by small integers stored in the item reference, and handle switches on the same
 * integers. After a change the menu is reset by reference, so the rows are rebuilt while the
 * selection stays on the same option.
 */
#include "frontend/ui/ingame/videoopt.h"

#include "emu/machine/machine.h"
#include "emu/render/container.h"
#include "emu/render/manager.h"
#include "emu/render/rendlay.h"
#include "emu/render/target.h"
#include "emu/video/video.h"
#include "frontend/ui/menuitem.h"
#include "util/language.h"
#include "util/text/strformat.h"

namespace ui {

namespace {

constexpr std::uintptr_t ITEM_ROTATE = 0x100;
constexpr std::uintptr_t ITEM_ZOOM = 0x101;
constexpr std::uintptr_t ITEM_UNEVENSTRETCH = 0x102;
constexpr std::uintptr_t ITEM_KEEPASPECT = 0x103;
// Toggle i is stored as 0x200 + i and view i as 0x300 + i, so toggle 3 is 0x203. That leaves room
// for 256 toggles before their numbers would be taken for views; views have no upper bound.
constexpr std::uintptr_t ITEM_TOGGLE_FIRST = 0x200;
constexpr std::uintptr_t ITEM_VIEW_FIRST = 0x300;

constexpr int ROT90 = 5;
constexpr int ROT270 = 6;

bool snapshot_native(running_machine &machine)
{
	return machine.has_video() && machine.video().snapshot_native();
}

} // anonymous namespace

menu_video_targets::menu_video_targets(vorn_ui_manager &mui, render_container &container) : menu(mui, container)
{
}

menu_video_targets::~menu_video_targets() = default;

void menu_video_targets::populate(float &customtop, float &custombottom)
{
	(void)customtop;
	(void)custombottom;
	for (int i = 0; ; ++i)
	{
		// Targets are numbered without gaps from 0, and the first null ends the list.
		render_target *const target = machine().render().target_by_index(i);
		if (!target)
			break;
		item_append(util::string_format(util::lang_translate("Screen #%d"), i), 0, target);
	}
	// Without video the row gets a null reference, which handle ignores.
	render_target *const snap = machine().has_video() ? machine().video().snapshot_target() : nullptr;
	item_append("Snapshot", 0, snap);
	item_append(ITEM_TYPE_SEPARATOR);
}

void menu_video_targets::handle(const event *ev)
{
	if (!ev || !ev->itemref || ev->key != UI_SELECT)
		return;
	render_target &target = *static_cast<render_target *>(ev->itemref);
	// The snapshot target is recognised by its address. has_video is tested first, so video() is
	// not asked for on a machine without it.
	const bool snapshot = machine().has_video() && &target == machine().video().snapshot_target();
	stack_push<menu_video_options>(ui(), container(), std::string(selected_item()->text), target, snapshot);
}

menu_video_options::menu_video_options(vorn_ui_manager &mui, render_container &container, render_target &target, bool snapshot) :
	menu(mui, container), m_target(target), m_title(), m_show_title(false), m_snapshot(snapshot)
{
	if (!m_snapshot || !snapshot_native(mui.machine()))
	{
		// The views are the first rows here, so the view number is also the row number. With
		// native snapshots populate lists no views, and no row is preselected.
		set_selected_index(int(target.view()));
		reset(RESET_KEEP_POSITION);
	}
}

menu_video_options::menu_video_options(vorn_ui_manager &mui, render_container &container, std::string &&title, render_target &target, bool snapshot) :
	menu(mui, container), m_target(target), m_title(std::move(title)), m_show_title(true), m_snapshot(snapshot)
{
	if (!m_snapshot || !snapshot_native(mui.machine()))
	{
		// The title and its separator take rows 0 and 1, so view 0 is row 2.
		set_selected_index(int(target.view()) + 2);
		reset(RESET_KEEP_POSITION);
	}
}

menu_video_options::~menu_video_options() = default;

// Orientations are bit sets: 1 and 2 are the flips, 4 is the axis swap. From 0, repeated steps of
// 5 give 5, 3, 6 and 0 again: onto 5 the step's flips trade places, making it 6, and 6 ^ 5 is 3.
int menu_video_options::orientation_add(int step, int orientation) noexcept
{
	// with the axes swapped the flips trade places
	if (orientation & 4)
		step = (step & ~3) | ((step & 1) << 1) | ((step >> 1) & 1);
	return step ^ orientation;
}

bool menu_video_options::locked() const
{
	// Only the snapshot target is held while recording; the other targets stay adjustable.
	return m_snapshot && machine().has_video() && machine().video().is_recording();
}

void menu_video_options::refuse() const
{
	machine().popup_message(util::lang_translate("Cannot change options while recording!"));
}

void menu_video_options::populate(float &customtop, float &custombottom)
{
	(void)customtop;
	(void)custombottom;
	const bool snap_native = m_snapshot && snapshot_native(machine());

	if (m_show_title)
	{
		item_append(m_title, ITEM_DISABLED, nullptr);
		item_append(ITEM_TYPE_SEPARATOR);
	}

	if (!snap_native)
	{
		for (unsigned i = 0; const char *const name = m_target.view_name(i); ++i)
			item_append(name, 0, ref_of(ITEM_VIEW_FIRST + i));
		item_append(ITEM_TYPE_SEPARATOR);
	}

	layout_view *const view = m_target.current_view();
	if (view && !view->visibility_toggles().empty())
	{
		const auto &toggles = view->visibility_toggles();
		const std::uint32_t visible = m_target.visibility_mask();
		for (std::size_t i = 0; i < toggles.size(); ++i)
		{
			// A toggle is dimmed when an earlier one is not fully visible and lies wholly inside
			// its mask. With masks 1 and 3 and only bit 1 visible, the first toggle is off and the
			// second is dimmed.
			bool dimmed = false;
			for (std::size_t j = 0; j < i && !dimmed; ++j)
			{
				const std::uint32_t earlier = toggles[j].mask();
				dimmed = ((visible & earlier) != earlier) && ((earlier & toggles[i].mask()) == earlier);
			}
			// The bound comes first because shifting a 32-bit value by 32 or more is undefined.
			const bool on = i < 32 && (visible & (std::uint32_t(1) << i));
			// a dimmed item acts on nothing
			item_append_on_off(toggles[i].name(), on, dimmed ? (ITEM_DISABLED | ITEM_ALT_SUBTEXT) : 0, dimmed ? nullptr : ref_of(ITEM_TOGGLE_FIRST + i));
		}
		item_append(ITEM_TYPE_SEPARATOR);
	}

	const char *rotation;
	switch (m_target.orientation())
	{
	case 0: rotation = "None"; break;
	case 3: rotation = "180°"; break;
	case ROT90: rotation = "CW 90°"; break;
	case ROT270: rotation = "CCW 90°"; break;
	// Orientations that are not plain turns, such as a single flip, get an empty label but can
	// still be turned.
	default: rotation = ""; break;
	}
	item_append(util::lang_translate("Rotate"), rotation, ITEM_LEFT_ARROW | ITEM_RIGHT_ARROW, ref_of(ITEM_ROTATE));

	// Zooming needs both artwork to crop away and a visible screen to crop to. Otherwise the row
	// shows its state but carries no reference, so handle drops its events.
	const bool can_zoom = view && view->has_art() && view->visible_screen_count() > 0;
	item_append_on_off(util::lang_translate("Zoom to Screen Area"), m_target.zoom_to_screen(),
			can_zoom ? 0 : (ITEM_DISABLED | ITEM_ALT_SUBTEXT), can_zoom ? ref_of(ITEM_ZOOM) : nullptr);

	if (!m_snapshot)
	{
		const char *mode;
		switch (m_target.scale_mode())
		{
		case 0: mode = "On"; break;
		case 1: mode = "X Only"; break;
		case 2: mode = "Y Only"; break;
		case 3: mode = "X or Y (Auto)"; break;
		case 4: mode = "Off"; break;
		default: mode = ""; break;
		}
		item_append(util::lang_translate("Non-Integer Scaling"), util::lang_translate(mode), ITEM_LEFT_ARROW | ITEM_RIGHT_ARROW,
				ref_of(ITEM_UNEVENSTRETCH));
		item_append_on_off(util::lang_translate("Maintain Aspect Ratio"), m_target.keepaspect(), 0, ref_of(ITEM_KEEPASPECT));
	}

	item_append(ITEM_TYPE_SEPARATOR);
}

void menu_video_options::handle(const event *ev)
{
	if (!ev || !ev->itemref)
		return;
	const std::uintptr_t item = reinterpret_cast<std::uintptr_t>(ev->itemref);
	const bool leftright = ev->key == UI_LEFT || ev->key == UI_RIGHT;
	bool changed = false;

	switch (item)
	{
	case ITEM_ROTATE:
		if (!leftright)
			break;
		if (locked())
		{
			refuse();
			break;
		}
		{
			const bool left = ev->key == UI_LEFT;
			m_target.set_orientation(orientation_add(left ? ROT270 : ROT90, m_target.orientation()));
			// The menu is drawn inside the UI target and would turn with it, so its container is
			// turned the opposite way by the same amount.
			if (m_target.is_ui_target())
			{
				render_container::user_settings settings = container().get_user_settings();
				settings.m_orientation = orientation_add(left ? ROT90 : ROT270, settings.m_orientation);
				container().set_user_settings(settings);
			}
			changed = true;
		}
		break;

	case ITEM_ZOOM:
		if (!leftright)
			break;
		if (locked())
		{
			refuse();
			break;
		}
		m_target.set_zoom_to_screen(ev->key == UI_RIGHT);
		m_target.update_layer_config();
		changed = true;
		break;

	case ITEM_UNEVENSTRETCH:
		if (!leftright)
			break;
		if (locked())
		{
			refuse();
			break;
		}
		// The modes run in a ring of five: right from 4 goes to 0, left from 0 goes to 4. A mode
		// outside the ring is left untouched.
		if (const int mode = m_target.scale_mode(); mode >= 0 && mode <= 4)
		{
			m_target.set_scale_mode(ev->key == UI_RIGHT ? (mode == 4 ? 0 : mode + 1) : (mode == 0 ? 4 : mode - 1));
			changed = true;
		}
		break;

	case ITEM_KEEPASPECT:
		if (!leftright)
			break;
		if (locked())
		{
			refuse();
			break;
		}
		m_target.set_keepaspect(ev->key == UI_RIGHT);
		changed = true;
		break;

	default:
		if (item >= ITEM_TOGGLE_FIRST && item < ITEM_VIEW_FIRST)
		{
			if (locked())
			{
				refuse();
				break;
			}
			if (leftright)
			{
				m_target.set_visibility_toggle(unsigned(item - ITEM_TOGGLE_FIRST), ev->key == UI_RIGHT);
				changed = true;
			}
		}
		else if (item >= ITEM_VIEW_FIRST)
		{
			if (locked())
			{
				refuse();
				break;
			}
			if (ev->key == UI_SELECT)
			{
				m_target.set_view(unsigned(item - ITEM_VIEW_FIRST));
				// Another view can have other toggles and artwork, so the rows below the view list
				// must be rebuilt too.
				changed = true;
			}
		}
		break;
	}

	if (changed)
		reset(RESET_KEEP_REF);
}

} // namespace ui
