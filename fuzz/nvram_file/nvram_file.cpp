// Arbitrary bytes as a timekeeper's NVRAM file, read at machine start: the
// RAM takes what the file holds (a short file leaves the rest, a long one is
// cut), the clock registers always come from the host, a second of running
// and the save at exit write a whole image: never a crash or a read past the
// file.
#include "devices/machine/timekpr.h"

#include "emu/machine/schedule.h"
#include "emu/state/save_machine_fixture.h"
#include "emu/video/video.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// One part of each size family; the first input byte picks it.
const emu::detail::device_type_impl_base *const PARTS[] = { &MK48T08, &M48T02, &M48T58, &M48T37 };
const emu::detail::device_type_impl_base *g_part = nullptr;

void one_part(machine_config &config, device_t &)
{
	config.device_add("nvram", *g_part, 0);
}

std::uint8_t bcd(int value)
{
	return std::uint8_t(((value / 10 % 10) << 4) | (value % 10));
}

} // anonymous namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	if (!size)
		return 0;
	// one scratch folder for the process: the rig reads nv/<system>/<tag>
	static savetest::scratch_dir scratch;
	g_part = PARTS[data[0] % std::size(PARTS)];
	std::filesystem::create_directories("nv/cdimono1");
	{
		std::ofstream out("nv/cdimono1/nvram", std::ios::binary | std::ios::trunc);
		out.write(reinterpret_cast<const char *>(data + 1), std::streamsize(size - 1));
	}
	{
		savetest::machine_rig rig(one_part, 0, "cdimono1", [] (emu_options &o) { o.set_value("nvram_directory", "nv"); });
		if (!rig.start())
			std::abort();
		rig.machine->video().set_throttled(false);
		timekeeper_device &tk = rig.device<timekeeper_device>("nvram");
		// the seconds register is the host's, whatever the file said
		system_time st;
		rig.machine->base_datetime(st);
		const std::uint32_t seconds = tk.size() - 7;
		if (tk.read(seconds) != bcd(st.local_time.second))
			std::abort();
		device_scheduler &sched = rig.machine->scheduler();
		const attotime target = sched.time() + attotime::from_seconds(1);
		sched.timer_set(attotime::from_seconds(1), rig.t.root(), 0, 0, nullptr);
		while (sched.time() < target)
			sched.timeslice();
		rig.machine->nvram_save();
		if (savetest::file_bytes("nv/cdimono1/nvram").size() != tk.size())
			std::abort();
	}
	return 0;
}
