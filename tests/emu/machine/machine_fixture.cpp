// The fake executing device of the scheduler and machine tests.
#include "machine_fixture.h"

#include "emu/render.h"
#include "emu/render/target.h"
#include "emu/video/palette_interface.h" // complete before the screen's finder
#include "emu/video/screen.h"

void mtest::test_osd::init(running_machine &machine)
{
	// Stored before the note goes out, because a note callback may read it: the step-order test
	// dereferences inited from inside its callback.
	inited = &machine;
	note("osd init");
	window = nullptr;
	// has_render() is tested first, so render() is not asked for on a machine without one; window
	// stays null unless both conditions hold.
	if (machine.has_render() && screen_device_enumerator(machine.root_device()).first())
		window = machine.render().target_alloc();
}

const emu::detail::device_type_impl<mtest::fake_exec> FAKE_EXEC(
		&emu::detail::create_device<mtest::fake_exec>, typeid(mtest::fake_exec), "fake_exec", "Fake executing device", __FILE__,
		device_feature::NONE, device_feature::NONE);

mtest::fake_exec::fake_exec(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	device_t(mconfig, FAKE_EXEC, tag, owner, clock),
	device_execute_interface(mconfig, *this)
{
}
