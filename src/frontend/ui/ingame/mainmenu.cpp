// The main in-game menu.
#include "frontend/ui/ingame/mainmenu.h"

#include "frontend/ui/info.h"
#include "frontend/ui/ingame/about.h"
#include "frontend/ui/ingame/cheatopt.h"
#include "frontend/ui/ingame/info_pty.h"
#include "frontend/ui/ingame/miscmenu_ingame.h"
#include "frontend/ui/ingame/pluginopt.h"
#include "frontend/ui/ingame/sliders.h"
#include "frontend/ui/ingame/slotopt.h"
#include "frontend/ui/ingame/videoopt.h"
#include "frontend/ui/input/analogipt.h"
#include "frontend/ui/input/confswitch.h"
#include "frontend/ui/input/inputmap.h"
#include "frontend/ui/input/keyboard.h"
#include "frontend/ui/media/filemngr.h"
#include "frontend/ui/selector/selgame.h"
#include "frontend/ui/selector/simpleselgame.h"

#include "emu/emu_exception.h"
#include "emu/input/crsshair.h"
#include "emu/input/natkeyboard.h"
#include "emu/machine/dinetwork.h"
#include "emu/machine/dipty.h"
#include "emu/machine/emuopts.h"
#include "emu/machine/machine.h"
#include "emu/main.h"
#include "emu/media/image_interface.h"
#include "emu/media/slot_interface.h"
#include "frontend/favorites.h"
#include "frontend/vorn.h"
#include "util/language.h"
#include "util/text/strformat.h"

namespace ui {

namespace {

// The pointer is only a carrier for the action number and must never be dereferenced. handle turns
// it back into the number.
void *as_ref(std::uintptr_t action) { return reinterpret_cast<void *>(action); }

} // anonymous namespace

menu_main::menu_main(vorn_ui_manager &mui, render_container &container) : menu(mui, container), m_phase(0)
{
	// the list ends with its own way back
	set_needs_back_item(false);
}

menu_main::~menu_main() = default;

// Null when there is no machine manager, so callers test the result before using it.
favorite_manager *menu_main::favorites() const
{
	vorn_machine_manager *const manager = vorn_machine_manager::instance();
	return manager ? manager->favorite() : nullptr;
}

bool menu_main::has_plugin_menus() const
{
	vorn_machine_manager *const manager = vorn_machine_manager::instance();
	return manager && !manager->plugin_menus().empty();
}

// The rows depend on the phase: the last group and the plugin row differ between phases. populate
// stores the phase it was built for, and a difference here means the list is out of date.
void menu_main::menu_activated()
{
	// a page may have started or restarted the machine meanwhile
	if (m_phase != int(machine().phase()))
		reset(RESET_KEEP_REF);
}

// Each row depends on what the machine has at this moment, so the list is put together anew on
// every reset. Every action added here needs its case in handle, where an unknown one is a fatal
// error.
void menu_main::populate(float &customtop, float &custombottom)
{
	(void)customtop;
	(void)custombottom;
	running_machine &m = machine();
	m_phase = int(m.phase());

	auto add = [this] (const char *text, std::uintptr_t action) {
		item_append(std::string(util::lang_translate(text)), 0, as_ref(action));
	};
	// Null as long as the UI has no machine information. The rows for analog controls, DIP
	// switches, configuration and BIOS are then left out, and each use has to test it first.
	const machine_static_info *const info = ui().has_machine_info() ? &ui().machine_info() : nullptr;
	device_t &root = m.root_device();

	add("Input (general)", INPUT_GROUPS);
	add("Input (this machine)", INPUT_SPECIFIC);
	if (info && info->has_analog())
		add("Analog Controls", ANALOG);
	if (info && info->has_dips())
		add("DIP Switches", SETTINGS_DIP_SWITCHES);
	if (info && info->has_configs())
		add("Machine Configuration", SETTINGS_DRIVER_CONFIG);
	add("Bookkeeping Info", BOOKKEEPING);
	add("Machine Information", GAME_INFO);
	if (ui().has_warnings())
		add("Warning Information", WARN_INFO);

	// Looks for one image device the user can load and stops there, so the two rows appear once
	// however many there are. Devices that are not user loadable do not bring them.
	for (device_image_interface &image : image_interface_enumerator(root))
	{
		if (image.user_loadable())
		{
			add("Image Information", IMAGE_MENU_IMAGE_INFO);
			add("File Manager", IMAGE_MENU_FILE_MANAGER);
			break;
		}
	}
	// One such device is enough, so only the first is asked for. The slot and network rows work
	// the same way.
	if (pty_interface_enumerator(root).first())
		add("Pseudo Terminals", PTY_INFO);
	if (info && info->has_bioses())
		add("BIOS Selection", BIOS_SELECTION);
	if (slot_interface_enumerator(root).first())
		add("Slot Devices", SLOT_DEVICES);
	if (network_interface_enumerator(root).first())
		add("Network Devices", NETWORK_DEVICES);
	if (m.natkeyboard().keyboard_count())
		add("Keyboard Mode", KEYBOARD_MODE);
	add("Slider Controls", SLIDERS);
	add("Video Options", VIDEO_TARGETS);
	if (m.crosshair().get_usage())
		add("Crosshair Options", CROSSHAIR);
	if (m.options().int_value("cheat"))
		add("Cheat", CHEAT);
	// Needs a phase of RESET or later, the option switched on and at least one plugin menu. A list
	// built during INIT lacks the row, and menu_activated brings it in once the phase has changed.
	if (m_phase >= int(machine_phase::RESET) && m.options().bool_value("plugins") && has_plugin_menus())
		add("Plugin Options", PLUGINS);

	item_append(ITEM_TYPE_SEPARATOR);
	favorite_manager *const favs = favorites();
	// Without a favorites manager the row reads "Add To Favorites", and selecting it just rebuilds
	// the list.
	if (favs && favs->is_favorite(m))
		add("Remove From Favorites", REMOVE_FAVORITE);
	else
		add("Add To Favorites", ADD_FAVORITE);

	item_append(ITEM_TYPE_SEPARATOR);
	item_append(util::string_format(util::lang_translate("About %1$s"), emulator_info::get_appname()), 0, as_ref(ABOUT));

	item_append(ITEM_TYPE_SEPARATOR);
	// "Start Machine" and "Return to Machine" carry the same action, as both simply close this
	// menu. The choice of another machine is offered only after INIT.
	if (m_phase == int(machine_phase::INIT))
	{
		add("Start Machine", QUIT_GAME);
	}
	else
	{
		add("Select New Machine", SELECT_GAME);
		add("Return to Machine", QUIT_GAME);
	}
}

void menu_main::handle(const event *ev)
{
	// Other keys and a missing event are ignored, so nothing below runs without a selected row.
	if (!ev || ev->key != UI_SELECT)
		return;

	vorn_ui_manager &mui = ui();
	render_container &box = container();
	// Undoes as_ref. Most cases push a page on top of this menu, which stays below it and goes
	// through menu_activated when it is shown again.
	switch (std::uintptr_t(ev->itemref))
	{
	case INPUT_GROUPS: stack_push<menu_input_groups>(mui, box); break;
	case INPUT_SPECIFIC: stack_push<menu_input_specific>(mui, box); break;
	case SETTINGS_DIP_SWITCHES: stack_push<menu_settings_dip_switches>(mui, box); break;
	case SETTINGS_DRIVER_CONFIG: stack_push<menu_settings_machine_config>(mui, box); break;
	case ANALOG: stack_push<menu_analog>(mui, box); break;
	case BOOKKEEPING: stack_push<menu_bookkeeping>(mui, box); break;
	case GAME_INFO: stack_push<menu_game_info>(mui, box); break;
	case WARN_INFO: stack_push<menu_warn_info>(mui, box); break;
	case IMAGE_MENU_IMAGE_INFO: stack_push<menu_image_info>(mui, box); break;
	// The cast gives the null a type: a bare nullptr passed through the template would arrive as
	// std::nullptr_t and not as a const char pointer.
	case IMAGE_MENU_FILE_MANAGER: stack_push<menu_file_manager>(mui, box, static_cast<const char *>(nullptr)); break;
	case SLOT_DEVICES: stack_push<menu_slot_devices>(mui, box); break;
	case NETWORK_DEVICES: stack_push<menu_network_devices>(mui, box); break;
	case KEYBOARD_MODE: stack_push<menu_keyboard_mode>(mui, box); break;
	case SLIDERS: stack_push<menu_sliders>(mui, box, false); break;
	case VIDEO_TARGETS: stack_push<menu_video_targets>(mui, box); break;
	case CROSSHAIR: stack_push<menu_crosshair>(mui, box); break;
	case CHEAT: stack_push<menu_cheat>(mui, box); break;
	case PLUGINS: stack_push<menu_plugin>(mui, box); break;
	case BIOS_SELECTION: stack_push<menu_bios_selection>(mui, box); break;
	case PTY_INFO: stack_push<menu_pty_info>(mui, box); break;
	case ADD_FAVORITE:
		// A failed save is reported with the manager's own reason. The test of favs comes first,
		// because without a manager there is nothing to call.
		if (favorite_manager *const favs = favorites(); favs && !favs->add_favorite(machine()))
			machine().popmessage("%s.\n%s.", util::lang_translate("The favorites could not be saved: it is not added"), favs->failure());
		// Rebuilds after success and failure alike. populate asks is_favorite again, so the row
		// shows the state that really holds and not the one that was wanted.
		reset(RESET_KEEP_REF);
		break;
	case REMOVE_FAVORITE:
		if (favorite_manager *const favs = favorites(); favs && !favs->remove_favorite(machine()))
			machine().popmessage("%s.\n%s.", util::lang_translate("The favorites could not be saved: it stays a favorite"), favs->failure());
		reset(RESET_KEEP_REF);
		break;
	case ABOUT: stack_push<menu_about>(mui, box); break;
	case QUIT_GAME: stack_pop(mui); break;
	case SELECT_GAME:
		// The option "ui" decides between the simple selector and the full one. Both get a typed
		// null, as the file manager does.
		if (machine().options().ui() == emu_options::ui_option::simple)
			stack_push<simple_menu_select_game>(mui, box, static_cast<const char *>(nullptr));
		else
			stack_push<menu_select_game>(mui, box, static_cast<const char *>(nullptr));
		break;
	default:
		// the list carries no other reference
		fatalerror("ui::menu_main::handle - unknown reference\n");
	}
}

} // namespace ui
