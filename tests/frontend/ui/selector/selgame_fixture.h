// The full system selector over test-only systems: a table of systems with
// tiny ROM tables installed as the program's list, a system list built from
// it, folders the test fills, favourites of its own, and a selector whose
// software-list check and media audit the test decides.
#ifndef KIRO_TESTS_FRONTEND_UI_SELECTOR_SELGAME_FIXTURE_H
#define KIRO_TESTS_FRONTEND_UI_SELECTOR_SELGAME_FIXTURE_H

#include "frontend/ui/selector/selgame.h"

#include "emu/machine/emuopts.h"
#include "emu/machine/machine.h"
#include "emu/media/romentry.h"
#include "frontend/favorites.h"
#include "frontend/ui/selector/system_list.h"

#include "frontend/ui/menu_fixture.h"
#include "frontend/ui/support/runners.h"
#include "frontend/ui/support/system_table.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace sgtest {

namespace fs = std::filesystem;

inline constexpr tiny_rom_entry ROM_MONO[] = {
	{ "maincpu", { nullptr }, 0, 0x1000, ROMENTRYTYPE_REGION },
	{ "mono.rom", { "R11111111 S1111111111111111111111111111111111111111" }, 0, 0x1000, ROMENTRYTYPE_ROM },
	{ nullptr, { nullptr }, 0, 0, ROMENTRYTYPE_END }
};
// the same ROM under another name: a clone that follows its parent
inline constexpr tiny_rom_entry ROM_MONO_RENAMED[] = {
	{ "maincpu", { nullptr }, 0, 0x1000, ROMENTRYTYPE_REGION },
	{ "other.rom", { "R11111111 S1111111111111111111111111111111111111111" }, 0, 0x1000, ROMENTRYTYPE_ROM },
	{ nullptr, { nullptr }, 0, 0, ROMENTRYTYPE_END }
};
// a ROM the parent does not have
inline constexpr tiny_rom_entry ROM_OWN[] = {
	{ "maincpu", { nullptr }, 0, 0x1000, ROMENTRYTYPE_REGION },
	{ "own.rom", { "R22222222" }, 0, 0x1000, ROMENTRYTYPE_ROM },
	{ nullptr, { nullptr }, 0, 0, ROMENTRYTYPE_END }
};
// only an optional ROM and an undumped one
inline constexpr tiny_rom_entry ROM_OPTIONAL_ONLY[] = {
	{ "maincpu", { nullptr }, 0, 0x1000, ROMENTRYTYPE_REGION },
	{ "opt.rom", { "R33333333" }, 0, 0x1000, ROMENTRYTYPE_ROM | ROM_OPTIONAL },
	{ "nodump.rom", { "!" }, 0, 0x1000, ROMENTRYTYPE_ROM },
	{ nullptr, { nullptr }, 0, 0, ROMENTRYTYPE_END }
};
inline constexpr tiny_rom_entry ROM_NONE[] = {
	{ nullptr, { nullptr }, 0, 0, ROMENTRYTYPE_END }
};

// ___empty; acmebios (a BIOS root) with its clone cdi490; cdimono1 with
// cdimono2 (the parent's table), cdi910 (the parent's ROM renamed) and
// cdi220 (a ROM of its own); romless and optonly
inline std::vector<sltest::table_entry> default_entries()
{
	std::vector<sltest::table_entry> e;
	e.push_back({ "___empty", "0", "Empty", "Acme", "1991", 0x10, ROM_NONE });
	e.push_back({ "acmebios", "0", "Acme BIOS", "Acme", "1991", 0x10 | 0x200, ROM_OWN });
	e.push_back({ "cdi490", "acmebios", "CD-i 490", "Acme", "1991", 0x10, ROM_OWN });
	e.push_back({ "cdimono1", "0", "CD-i Mono-I", "Philips", "1991", 0x10, ROM_MONO });
	e.push_back({ "cdimono2", "cdimono1", "CD-i Mono-II", "Philips", "1992", 0x10, ROM_MONO });
	e.push_back({ "cdi910", "cdimono1", "CD-i 910", "Philips", "1992", 0x10, ROM_MONO_RENAMED });
	e.push_back({ "cdi220", "cdimono1", "CD-i 220", "Philips", "1993", 0x10, ROM_OWN });
	e.push_back({ "romless", "0", "No ROMs", "Acme", "1994", 0x10, ROM_NONE });
	e.push_back({ "optonly", "0", "Optional ROMs", "Acme", "1994", 0x10, ROM_OPTIONAL_ONLY });
	return e;
}

// sysNNNN for the list's size limits
inline std::vector<sltest::table_entry> many_entries(int count)
{
	std::vector<sltest::table_entry> e;
	e.push_back({ "___empty", "0", "Empty", "Acme", "1991", 0x10, ROM_NONE });
	for (int i = 0; i < count; ++i)
	{
		char name[16];
		std::snprintf(name, sizeof(name), "sys%04d", i);
		e.push_back({ name, "0", std::string("System ") + name, "Acme", "1991", 0x10, ROM_NONE });
	}
	return e;
}

struct temp_dir
{
	temp_dir()
	{
		static int serial = 0;
		path = fs::temp_directory_path() / ("kiro_selgame_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
		fs::remove_all(path);
		fs::create_directories(path);
	}
	~temp_dir() { std::error_code ec; fs::remove_all(path, ec); }

	std::string at(const std::string &rel) const { return (path / rel).string(); }
	void write(const std::string &rel, const std::string &content) const
	{
		const fs::path p = path / rel;
		fs::create_directories(p.parent_path());
		std::ofstream(p, std::ios::binary) << content;
	}
	void write(const std::string &rel, const std::vector<std::uint8_t> &content) const
	{
		write(rel, std::string(content.begin(), content.end()));
	}
	void mkdir(const std::string &rel) const { fs::create_directories(path / rel); }
	std::string read(const std::string &rel) const
	{
		std::ifstream in(path / rel, std::ios::binary);
		std::stringstream s;
		s << in.rdbuf();
		return s.str();
	}
	bool exists(const std::string &rel) const { return fs::exists(path / rel); }

	fs::path path;
};

// the table as the program's list for the life of the object
struct installed_table
{
	explicit installed_table(std::vector<sltest::table_entry> entries) :
		table(std::move(entries)),
		saved(driver_list::s_drivers_sorted),
		saved_count(driver_list::s_driver_count)
	{
		for (std::size_t i = 0; i < table.count(); ++i)
			sorted.push_back(&table.record_at(i));
		driver_list::set_table(sorted.data(), sorted.size());
	}
	~installed_table() { driver_list::set_table(saved, saved_count); }

	const game_driver &driver(const char *name) const { return table.record_at(std::size_t(table.find(name))); }

	sltest::table_source table;
	std::vector<const game_driver *> sorted;
	const game_driver *const *saved;
	std::size_t saved_count;
};

class probe_selector : public ui::menu_select_game
{
public:
	probe_selector(vorn_ui_manager &mui, render_container &container, ui::system_list &list, favorite_manager *fav) :
		ui::menu_select_game(mui, container, list), m_fav(fav)
	{
	}

	media_auditor::summary summary = media_auditor::NONE_NEEDED;
	bool software = false;
	int audits = 0;

	using ui::menu_select_game::arts_render;
	using ui::menu_select_game::make_icon_paths;
	using ui::menu_select_game::get_icon_texture;
	using ui::menu_select_game::set_focus;
	using ui::menu_select_game::get_selection;
	using ui::menu_select_game::filter_selected;
	using ui::menu_select_game::make_topbox_text;

	int filter_highlight() const { return m_filter_highlight; }
	void set_filter_highlight(int row) { m_filter_highlight = row; }
	void set_view(std::uint8_t view) { m_image_view = view; m_image_default = false; m_image_reload = true; }
	void deliver(int key, void *ref)
	{
		event ev;
		ev.key = key;
		ev.itemref = ref;
		handle(&ev);
	}
	void remember(void *ref) { m_remembered_ref = ref; }

	// the item of a system's short name, or -1
	int item_of(const char *name) const
	{
		for (std::size_t i = 0; i < items().size(); ++i)
		{
			const std::uintptr_t ref = std::uintptr_t(items()[i].ref);
			if (ref > 2 && items()[i].type == ui::ITEM_TYPE_PLAIN && !showing_favorites()
					&& !std::strcmp(static_cast<const ui_system_info *>(items()[i].ref)->driver->name, name))
				return int(i);
		}
		return -1;
	}
	void select(const char *name) { set_selected_index(item_of(name)); }

protected:
	// the test systems have no configuration to build
	system_flags build_system_flags(const game_driver &) override { return system_flags(); }
	favorite_manager *favorites() const override { return m_fav; }
	bool has_software_list(driver_enumerator &) override { return software; }
	media_auditor::summary audit_system(media_auditor &) override { ++audits; return summary; }

private:
	favorite_manager *m_fav;
};

// The started rig, the table, the list and the folders: ROMs in "roms",
// UI files in "ui", ini files in "ini".
struct selector_rig
{
	explicit selector_rig(std::vector<sltest::table_entry> entries = default_entries(),
			const std::function<void (emu_options &)> &setup = nullptr) :
		r(0, [this, setup] (emu_options &o) {
			o.set_value("rompath", dir.at("roms"), 151);
			o.set_value("inipath", dir.at("ini"), 151);
			o.set_value("snapshot_directory", dir.at("snap"), 151);
			if (setup)
				setup(o);
		})
	{
		dir.mkdir("roms");
		dir.mkdir("ini");
		r.start();
		ui_options &u = r.ui().options();
		u.set_value("ui_path", dir.at("ui"), 151);
		u.set_value("icons_directory", dir.at("ico"), 151);
		u.set_value("cabinets_directory", dir.at("cab"), 151);
		table = std::make_unique<installed_table>(std::move(entries));
		list = std::make_unique<ui::system_list>(std::make_unique<sltest::inline_runner>(), source ? *source : table->table);
		ui_globals::panels_status = 0;
		ui_globals::rpanel = 0;
		ui_globals::reset = false;
		ui::menu_select_launch::reselect_last::reset();
		fav = std::make_unique<favorite_manager>(u);
	}
	~selector_rig()
	{
		r.state().stack_reset();
		r.state().clear_free_list();
		// the UI's per-run data (a cache reset among it) goes before the list
		r.ui().exit();
		list.reset();
		table.reset();
		ui_globals::panels_status = 0;
		ui_globals::rpanel = 0;
		ui_globals::reset = false;
	}

	ui_options &options() { return r.ui().options(); }

	// the selector on top, built and drawn
	probe_selector &open(bool special = true)
	{
		if (!list->started())
			list->cache_data("", "");
		auto made = std::make_unique<probe_selector>(r.ui(), r.container(), *list, fav.get());
		probe_selector &result = *made;
		made->set_special_main_menu(special);
		r.state().stack_push(std::move(made));
		r.ui().show_menu();
		r.frame();
		return result;
	}
	void close()
	{
		r.state().stack_reset();
		r.state().clear_free_list();
	}

	ui_system_info &record(const char *name)
	{
		for (ui_system_info &info : list->records())
			if (!std::strcmp(info.driver->name, name))
				return info;
		throw std::runtime_error(name);
	}

	temp_dir dir;
	menutest::menu_rig r;
	std::unique_ptr<installed_table> table;
	const ui::system_source *source = nullptr;
	std::unique_ptr<ui::system_list> list;
	std::unique_ptr<favorite_manager> fav;
};

} // namespace sgtest

#endif
