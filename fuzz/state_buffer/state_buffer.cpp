// read_buffer and read_stream on arbitrary bytes: into the machine-less
// registration of items of every shape (../state_fixture.h), and into a
// started machine (../run_on_machine.h), which starts each try intact. A
// refused state changes nothing; one that was taken runs on for some host
// frames, which must neither stop nor fall silent.
//
// Besides the fixture's inputs, the corpus holds the machine's intact buffer
// and buffers made from it: every time but the last sound update moved
// 0.8 to 1.9 s on or 1.5 and 1.9 s back, or the sound update timer's expiry
// alone 1000 s on or 25 ms and 0.5 s behind the base time; an output gain
// that is no number, and gains whose product overflows (a found input); and
// the screen at the ends of the refresh rate's reach (40 and 60 Hz) and
// past them (an attosecond shorter than 60 Hz's frame, a millisecond).
//
// Each input also goes to a machine with a clocked device
// (../run_on_machine.h), run at a clock scale the input's bytes pick, so
// that the loaded clocks are checked at a running scale other than theirs.
// Its seeds are the inputs named "clocked_...": its intact buffer, and that
// buffer with the clocked device's unscaled clock at 1 Hz (which a scale
// below 1 runs at 0 Hz) and past 2^31 Hz (which a scale above 2 takes past
// the clock's range), written by this target itself when the environment
// names a folder in KIRO_FUZZ_WRITE_SEEDS.
//
// The plain machine rewinds: each try captures two snapshots first, which a
// buffer the session handed out keeps and any other ends; a refused state
// leaves the way back as it was, and the rewinder's places stay in its list.
#include "../run_on_machine.h"
#include "../state_fixture.h"

#include "util/text/vecstream.h"

#include <cstddef>
#include <cstdint>

namespace {

// One run of read_buffer and read_stream on a started machine.
void try_machine(statefuzz::run_on_machine &m, const std::uint8_t *data, std::size_t size)
{
	save_manager &save = m.r.machine->save();
	rewinder &rewind = *save.rewind();
	m.restore();
	rewind.capture();
	rewind.capture();
	const std::size_t snapshots = rewind.snapshot_count();
	const bool buffer_taken = save.read_buffer(data, size) == STATERR_NONE;
	if (!buffer_taken && rewind.snapshot_count() != snapshots)
		m.finding("buffer", "a refused state changed the way back");
	if (rewind.current_index() >= int(rewind.snapshot_count()) || rewind.first_invalid_index() >= int(rewind.snapshot_count()))
		m.finding("buffer", "the rewinder's places lie outside its list");
	if (buffer_taken)
		m.run_on("buffer");
	else
		m.unchanged("buffer");

	// the stream runs on what the buffer did not
	m.restore();
	util::vectorstream str(std::vector<char>(data, data + size));
	if (save.read_stream(str) != STATERR_NONE)
		m.unchanged("stream");
	else if (!buffer_taken)
		m.run_on("stream");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	static statefuzz::fixture fix;
	fix.fill();
	fix.check(fix.save.read_buffer(data, size));

	fix.fill();
	{
		util::vectorstream str(std::vector<char>(data, data + size));
		fix.check(fix.save.read_stream(str));
	}

	static statefuzz::run_on_machine m("fuzz_state_buffer", statefuzz::machine_extras{ nullptr, nullptr, true });
	try_machine(m, data, size);

	static statefuzz::run_on_machine &clocked = statefuzz::clocked_machine("fuzz_state_buffer_clocked");
	clocked.set_scale(statefuzz::run_on_machine::scale_for(data, size));
	try_machine(clocked, data, size);
	return 0;
}
