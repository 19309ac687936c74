// A started machine's interface: its information, sliders, service key and
// throttle, then the start-up steps before it runs.
#include "frontend/ui/ui.h"

#include "emu/input/ioport.h"
#include "emu/machine/emuopts.h"
#include "emu/machine/machine.h"
#include "emu/render/manager.h"
#include "emu/sound/sound.h"
#include "emu/video/video.h"
#include "frontend/ui/info.h"
#include "frontend/ui/input/iptseqpoll.h"
#include "frontend/ui/media/filemngr.h"
#include "frontend/ui/menu.h"
#include "frontend/vorn.h"
#include "util/language.h"

#include <cstring>

void vorn_ui_manager::initialize(running_machine &machine)
{
	m_machine_info = std::make_unique<ui::machine_info>(machine, m_ui_options);

	// the old items point at the records slider_init replaces
	slider_list.clear();
	slider_list = slider_init(machine);

	// a DIP switch that stands for the service key answers to that key
	if (!m_machine_info->has_test_switch() && m_machine_info->has_dips())
	{
		const char *const service_mode = ioport_configurer::string_from_token(
				reinterpret_cast<const char *>(std::uintptr_t(INPUT_STRING_Service_Mode)));
		const input_seq &service = machine.ioport().type_seq(IPT_SERVICE, 0, SEQ_TYPE_STANDARD);
		for (auto &port : machine.ioport().ports())
			for (ioport_field &field : port.second->fields())
				if (field.type() == IPT_DIPSWITCH && field.name() == service_mode)
					field.set_defseq(SEQ_TYPE_STANDARD, service);
	}

	// without this the video manager keeps its default and throttles even
	// when the host paces the frames itself ("-nothrottle")
	const bool throttle = machine.options().bool_value("throttle");
	if (machine.has_video())
		machine.video().set_throttled(throttle);
	m_unthrottle_mute = m_ui_options.bool_value("unthrottle_mute");
	if (!throttle && m_unthrottle_mute && machine.has_sound())
		machine.sound().mute(true, sound_manager::MUTE_REASON_UI);
}

void vorn_ui_manager::display_startup_screens(bool first_time)
{
	running_machine &m = machine();
	const int seconds_to_run = m.options().int_value("seconds_to_run");
	// the platform layer adds "video"; without it there is a picture
	const char *const video = m.options().value("video");
	const bool video_none = video && !std::strcmp(video, "none");
	const bool no_file_manager = (seconds_to_run >= 1 && seconds_to_run <= 299) || !first_time
			|| !std::strcmp(m.system().name, "___empty")
			|| (m.debug_flags_value() & running_machine::DEBUG_FLAG_ENABLED) || video_none;

	switch_code_poller poller(m.input());
	auto ingame = [this] (render_container &container) { return handler_ingame(container); };
	set_handler(ui_callback_type::GENERAL, ingame);

	for (int state = 0; state < 3; ++state)
	{
		if (m.hard_reset_pending() || m.exit_pending() || ui::menu::stack_has_special_main_menu(*this))
			break;
		std::string text;
		switch (state)
		{
		case 1:
			// worked out, not shown
			text = m_machine_info ? m_machine_info->warnings_string() : std::string();
			m_has_warnings = !text.empty();
			break;

		case 2:
			if (no_file_manager)
				break;
			if (const std::vector<std::string> missing = missing_mandatory_images(); !missing.empty())
			{
				std::string warning = util::lang_translate("This driver requires images to be loaded in the following device(s): ");
				for (std::size_t i = 0; i < missing.size(); ++i)
					warning += (i ? ",\"" : "\"") + missing[i] + "\"";
				ui::menu_file_manager::force_file_manager(*this, m.render().ui_container(), warning);
			}
			break;

		default:
			break;
		}

		// keys held through the start are not taken as input
		poller.reset();
		while (poller.poll() != input_code())
		{
		}
		set_handler(ui_callback_type::GENERAL, ingame);
		if (m.has_video())
			m.video().frame_update(false);
	}

	if (ui::menu::stack_has_special_main_menu(*this))
		show_menu();
}

std::vector<std::string> vorn_ui_manager::missing_mandatory_images()
{
	std::vector<std::string> names;
	if (vorn_machine_manager *const manager = vorn_machine_manager::instance())
		for (const std::string &name : manager->missing_mandatory_images())
			names.push_back(name);
	return names;
}
