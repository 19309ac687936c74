// Which orientation, type and screen files test system records read.
#include "frontend/vorn_options.h"

#include "emu/machine/driver_device.h"
#include "emu/machine/emuopts.h"
#include "emu/machine/machine_config.h"
#include "emu/machine/system_list.h"
#include "emu/video/palette_interface.h"
#include "emu/video/screen.h"

#include "frontend_fixture.h"

#include <sstream>

namespace {

class fe_state : public driver_device
{
public:
	fe_state(const machine_config &mconfig, device_type type, const char *tag) : driver_device(mconfig, type, tag) {}
};

const emu::detail::device_type_impl<fe_state> FE_SYSTEM(&emu::detail::create_driver<fe_state>, typeid(fe_state),
		"fesystem", "Front End Test System", "src/tests/fesys.cpp", device_feature::NONE, device_feature::NONE);

template <int... Types>
void screens(machine_config &config, device_t &)
{
	int n = 0;
	(dynamic_cast<screen_device &>(*config.device_add(("screen" + std::to_string(n++)).c_str(), SCREEN, 0))
			.set_type(screen_type_enum(Types)), ...);
}

void no_screen(machine_config &, device_t &) {}

game_driver record(std::uint32_t flags, game_driver::machine_creator_wrapper creator = &no_screen)
{
	return game_driver{ FE_SYSTEM, "0", "2001", "Test", creator, nullptr, nullptr, nullptr, nullptr, nullptr, flags, "fesystem" };
}

std::vector<std::string> files_read(const game_driver &driver)
{
	emu_options options;
	options.set_default_value("inipath", "/nonexistent_kiro_ini");
	std::ostringstream errors;
	fetest::capture cap;
	vorn_options::parse_standard_inis(options, errors, &driver);
	std::vector<std::string> result;
	for (const std::string &line : cap.on(OSD_OUTPUT_CHANNEL_VERBOSE))
		if (line.rfind("Attempting load of ", 0) == 0)
			result.push_back(line.substr(19, line.size() - 19 - 5));
	// tulk twice ahead, the source file and the system behind
	EXPECT_GE(result.size(), 4U);
	EXPECT_EQ(result[0], "tulk");
	EXPECT_EQ(result[1], "tulk");
	EXPECT_EQ(result[result.size() - 2], "source/fesys");
	EXPECT_EQ(result.back(), "fesystem");
	return std::vector<std::string>(result.begin() + 2, result.end() - 2);
}

TEST(ini_records_test, orientation_and_type)
{
	struct row { std::uint32_t flags; std::vector<std::string> files; };
	const row rows[] = {
		{ 0x04, { "vertical" } },
		{ 0x08, { "horizont", "arcade" } },
		{ 0x10, { "horizont", "console" } },
		{ 0x18, { "horizont", "computer" } },
		{ 0x38, { "horizont", "othersys" } },
		{ 0x00, { "horizont" } },
		{ 0x20, { "horizont" } },
		{ 0x28, { "horizont" } },
		{ 0x30, { "horizont" } },
		{ 0x03, { "horizont" } },
	};
	for (const row &r : rows)
	{
		const game_driver driver = record(r.flags);
		EXPECT_EQ(files_read(driver), r.files) << std::hex << r.flags;
	}
}

TEST(ini_records_test, first_screen_of_a_known_type)
{
	struct row { game_driver::machine_creator_wrapper creator; const char *file; };
	const row rows[] = {
		{ &screens<SCREEN_TYPE_RASTER>, "raster" },
		{ &screens<SCREEN_TYPE_VECTOR, SCREEN_TYPE_RASTER>, "vector" },
		{ &screens<SCREEN_TYPE_SVG, SCREEN_TYPE_LCD>, "lcd" },
		{ &screens<SCREEN_TYPE_SVG>, nullptr },
		{ &no_screen, nullptr },
	};
	for (const row &r : rows)
	{
		const game_driver driver = record(0, r.creator);
		const std::vector<std::string> got = files_read(driver);
		if (r.file)
			EXPECT_EQ(got, (std::vector<std::string>{ "horizont", r.file }));
		else
			EXPECT_EQ(got, (std::vector<std::string>{ "horizont" }));
	}
}

} // namespace
