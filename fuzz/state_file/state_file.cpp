// read_file on arbitrary bytes through an in-memory file: into the
// machine-less registration of items of every shape (../state_fixture.h),
// and into a started machine with a clocked device (../run_on_machine.h),
// run at a clock scale the input's bytes pick, so that the loaded clocks
// are checked at a running scale other than theirs. A refused file changes
// nothing; one that was taken runs on for some host frames.
//
// The inputs named "clocked_..." are that machine's: its intact state file,
// and that file with the clocked device's clock at 1 Hz and past 2^31 Hz,
// written by this target itself when the environment names a folder in
// KIRO_FUZZ_WRITE_SEEDS. The inputs named "bios_record_..." are the valid
// file whose header records a BIOS (the second, one of no system), which
// neither machine (no BIOS to choose) reads.
#include "../run_on_machine.h"
#include "../state_fixture.h"

#include "util/files/core_file.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	static statefuzz::fixture fix;
	fix.fill();
	{
		util::core_file::ptr file;
		if (util::core_file::open_ram(data, size, OPEN_FLAG_READ, file))
			return 0;
		fix.check(fix.save.read_file(*file));
	}

	static statefuzz::run_on_machine &m = statefuzz::clocked_machine("fuzz_state_file", true);
	m.set_scale(statefuzz::run_on_machine::scale_for(data, size));
	m.restore();
	util::core_file::ptr file;
	if (util::core_file::open_ram(data, size, OPEN_FLAG_READ, file))
		return 0;
	if (m.r.machine->save().read_file(*file) == STATERR_NONE)
		m.run_on("file");
	else
		m.unchanged("file");
	return 0;
}
