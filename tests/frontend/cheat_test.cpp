// The cheat manager stays inert until the cheat engine exists.
#include "frontend/cheat.h"

#include "emu/machine/emuopts.h"
#include "emu/machine/machine.h"
#include "emu/machine/machine_config.h"
#include "emu/machine/system_list.h"

#include <gtest/gtest.h>

namespace {

TEST(cheat_manager_test, inert_with_cheat_off_and_on)
{
	for (const char *cheat : { "0", "1" })
	{
		emu_options options;
		options.set_value("cheat", cheat, 151);
		const machine_config config(driver_list::driver(driver_list::find("cdimono1")), options);
		running_machine machine(config);
		int frames = 0;
		machine.add_notifier(MACHINE_NOTIFY_FRAME, machine_notify_delegate([&frames] () { ++frames; }));

		cheat_manager cheats(machine);
		EXPECT_EQ(&cheats.machine(), &machine);
		EXPECT_FALSE(cheats.enabled()) << cheat;
		EXPECT_EQ(cheats.output_line_count(), 0U);
		EXPECT_TRUE(cheats.entries().empty());
		cheats.reload();
		cheats.set_enable(true);
		EXPECT_FALSE(cheats.enabled());
		cheats.set_enable(false);
		EXPECT_FALSE(cheats.enabled());
		EXPECT_TRUE(cheats.entries().empty());

		// only the test's own frame notifier runs
		machine.call_notifiers(MACHINE_NOTIFY_FRAME);
		EXPECT_EQ(frames, 1);
	}
	EXPECT_EQ(cheat_manager::CHEAT_VERSION, 1);
}

} // namespace
