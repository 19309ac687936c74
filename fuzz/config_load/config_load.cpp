// Configuration files of arbitrary bytes, read by a started machine that has
// coin counters, a network device, an aiming field, two sounds mixed into
// a speaker and two render targets, so the "counters", "network",
// "crosshairs", "mixer" and "video" sections all see what the parser makes
// of them.
// Afterwards every stored setting must be inside its range.
#include "emu/input/crsshair.h"
#include "emu/input/ioport.h"
#include "emu/machine/bookkeeping.h"
#include "emu/machine/config.h"
#include "emu/machine/device.h"
#include "emu/machine/dinetwork.h"
#include "emu/machine/emuopts.h"
#include "emu/machine/machine.h"
#include "emu/machine/machine_config.h"
#include "emu/machine/system_list.h"
#include "emu/render.h"
#include "emu/sound/sound.h"
#include "emu/sound/sound_interface.h"
#include "emu/sound/speaker.h"
#include "emu/video/palette_interface.h" // complete before the screen's finder
#include "emu/video/screen.h"
#include "util/files/streams.h"
#include "util/xml.h"

#include "../scratch_folder.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

class fuzz_root : public device_t
{
public:
	fuzz_root(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

protected:
	void device_add_mconfig(machine_config &config) override;
	void device_start() override {}
};

class fuzz_network : public device_t, public device_network_interface
{
public:
	fuzz_network(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

protected:
	void device_start() override {}
};

class fuzz_sound : public device_t, public device_sound_interface
{
public:
	fuzz_sound(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock);

protected:
	void device_start() override
	{
		stream_alloc(0, 1, 48000);
		save_item(NAME(m_level));
	}
	void sound_stream_update(sound_stream &, const std::vector<read_stream_view> &, std::vector<write_stream_view> &outputs) override
	{
		outputs[0].fill(0.0F);
	}

private:
	int m_level = 0;
};

const emu::detail::device_type_impl<fuzz_root> FUZZ_ROOT(
		&emu::detail::create_device<fuzz_root>, typeid(fuzz_root), "fuzz_root", "Fuzz Root", "fuzz/config_load/config_load.cpp",
		fuzz_root::unemulated_features(), fuzz_root::imperfect_features());
const emu::detail::device_type_impl<fuzz_network> FUZZ_NETWORK(
		&emu::detail::create_device<fuzz_network>, typeid(fuzz_network), "fuzz_network", "Fuzz Network", "fuzz/config_load/config_load.cpp",
		fuzz_network::unemulated_features(), fuzz_network::imperfect_features());
const emu::detail::device_type_impl<fuzz_sound> FUZZ_SOUND(
		&emu::detail::create_device<fuzz_sound>, typeid(fuzz_sound), "fuzz_sound", "Fuzz Sound", "fuzz/config_load/config_load.cpp",
		fuzz_sound::unemulated_features(), fuzz_sound::imperfect_features());

fuzz_root::fuzz_root(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	device_t(mconfig, FUZZ_ROOT, tag, owner, clock)
{
}

void fuzz_root::device_add_mconfig(machine_config &config)
{
	config.device_add("screen", SCREEN, SCREEN_TYPE_RASTER);
	config.device_add("eth", FUZZ_NETWORK, 0);
	speaker_device &speaker = *config.device_add("speaker", SPEAKER, 0);
	for (const char *tag : { "snd1", "snd2" })
		config.device_add(tag, FUZZ_SOUND, 0)->add_route(0, speaker, 1.0);
}

fuzz_sound::fuzz_sound(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	device_t(mconfig, FUZZ_SOUND, tag, owner, clock),
	device_sound_interface(mconfig, *this)
{
}

fuzz_network::fuzz_network(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	device_t(mconfig, FUZZ_NETWORK, tag, owner, clock),
	device_network_interface(mconfig, *this, 10.0f)
{
}

struct fuzz_machine
{
	fuzz_machine()
	{
		// pictures are looked up in an empty folder of our own
		options.set_value("cfg_directory", folder.string());
		options.set_value("crosshairpath", folder.string());
		config = std::make_unique<machine_config>(driver, options);
		machine = std::make_unique<running_machine>(*config);
		ioport_port *const port = machine->ioport().port_add(":gun");
		port->field_append().set_player(0).set_crosshair(CROSSHAIR_AXIS_X);
		port->field_append().set_player(3).set_crosshair(CROSSHAIR_AXIS_Y);
		if (machine->run(true) != 0)
			std::abort();
		// the host's window and a hidden snapshot target
		machine->render().target_alloc();
		machine->render().target_alloc(nullptr, RENDER_CREATE_HIDDEN);
	}

	// gone before its folder
	~fuzz_machine()
	{
		machine.reset();
		config.reset();
	}

	// the folder holds only what one input put there
	void clear_folder() const
	{
		for (const auto &entry : std::filesystem::directory_iterator(folder))
			std::filesystem::remove_all(entry.path());
	}

	game_driver driver{ FUZZ_ROOT, "0", "1991", "Fuzz", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "fuzzsys" };
	fuzzsupport::scratch_folder scratch{ "kiro_fuzz_config_load" };
	const std::filesystem::path &folder = scratch.path;
	emu_options options;
	std::unique_ptr<machine_config> config;
	std::unique_ptr<running_machine> machine;
};

std::string read_file(const std::filesystem::path &path)
{
	std::ifstream in(path, std::ios::binary);
	std::stringstream text;
	text << in.rdbuf();
	return text.str();
}

} // anonymous namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	static fuzz_machine fm;
	running_machine &machine = *fm.machine;

	if (size < 1)
		return 0;

	// with the first byte's top bit, the rest is the system file (odd byte)
	// or the default file as a start finds it: one that cannot be used moves
	// aside whole, and nothing written later reaches what it held
	if (data[0] & 0x80)
	{
		const std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
		const std::filesystem::path file = fm.folder / ((data[0] & 1) ? "fuzzsys.cfg" : "default.cfg");
		const std::filesystem::path kept = fm.folder / ((data[0] & 1) ? "fuzzsys.damaged.cfg" : "default.damaged.cfg");
		fm.clear_folder();
		std::ofstream(file, std::ios::binary) << text;
		machine.configuration().load_settings();
		const bool moved = std::filesystem::exists(kept);
		if (moved ? (std::filesystem::exists(file) || read_file(kept) != text) : (read_file(file) != text))
			std::abort();
		// only a configuration file of this version may stay
		if (!moved)
		{
			util::random_read::ptr stream = util::ram_read(data + 1, size - 1);
			const util::xml::file::ptr doc = stream ? util::xml::file::read(*stream, nullptr) : nullptr;
			const util::xml::data_node *const root = doc ? doc->get_child("vornconfig") : nullptr;
			if (!root || root->get_attribute_int("version", 0) != 10)
				std::abort();
		}
		machine.configuration().save_settings();
		if (moved && read_file(kept) != text)
			std::abort();
		fm.clear_folder();
		return 0;
	}

	// otherwise the first byte picks the kind of file, the rest is the file
	const config_type type = config_type(1 + data[0] % 3);
	util::random_read::ptr stream = util::ram_read(data + 1, size - 1);
	if (!stream)
		return 0;
	machine.configuration().load_xml(*stream, "fuzz.cfg", type);

	crosshair_manager &crosshair = machine.crosshair();
	if (crosshair.auto_time() > CROSSHAIR_VISIBILITY_AUTOTIME_MAX)
		std::abort();
	for (int player = 0; player < crosshair_manager::MAX_PLAYERS; player++)
	{
		const render_crosshair &c = *crosshair.get_crosshair(player);
		if (c.mode() > CROSSHAIR_VISIBILITY_AUTO)
			std::abort();
		// only the two aiming players can be configured
		if (player != 0 && player != 3 && (c.mode() != CROSSHAIR_VISIBILITY_OFF || c.is_used() || *c.bitmap_name()))
			std::abort();
		if (c.is_used() && (!c.bitmap() || !c.bitmap()->valid()))
			std::abort();
	}

	// no host adapters here: every attach ends at -1
	for (device_network_interface &net : network_interface_enumerator(machine.root_device()))
		if (net.get_interface() != -1)
			std::abort();

	// a mixer gain is always a usable number
	mixer_input info;
	for (int index = 0; machine.sound().indexed_mixer_input(index, info); index++)
		if (!std::isfinite(info.stream->input(info.inputnum).user_gain()))
			std::abort();

	// targets keep a view they have and an orientation; screens keep
	// their adjustments inside the options' ranges
	render_manager &render = machine.render();
	if (!render.ui_target() || render.ui_target()->hidden())
		std::abort();
	for (const auto &target : render.targets())
		if (target->view() >= target->view_count() || (target->orientation() & ~ORIENTATION_MASK))
			std::abort();
	for (const auto &container : render.screen_containers())
	{
		const render_container::user_settings &s = container->get_user_settings();
		if (!(s.m_brightness >= 0.1f && s.m_brightness <= 2.0f) || !(s.m_contrast >= 0.1f && s.m_contrast <= 2.0f) || !(s.m_gamma >= 0.1f && s.m_gamma <= 3.0f))
			std::abort();
		if (!std::isfinite(s.m_xoffset) || !std::isfinite(s.m_yoffset) || !std::isfinite(s.m_xscale) || !std::isfinite(s.m_yscale))
			std::abort();
	}

	// lockouts and input edges are never settings
	bookkeeping_manager &bk = machine.bookkeeping();
	for (int slot = 0; slot < bookkeeping_manager::COIN_COUNTERS; slot++)
		if (bk.coin_lockout_get_state(slot) != 0)
			std::abort();
	return 0;
}
