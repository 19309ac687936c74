// A state slot file loaded as the on-screen menu loads it: the items, then
// the sound block behind them (its footer), then the record of the disc that
// was in the drive, which may end the file (its own footer). An input
// that starts with the state magic is a whole slot file, whose items' stream
// loads into the machine's own items (its timers and its screen's timing,
// say); any other input is what follows the items of a valid slot, so that
// the fuzzer works on the footer and the block's stream. Every try starts
// from the intact machine; a refused file leaves it as it was, a loaded one
// runs on for some host frames (see ../run_on_machine.h).
//
// Besides the older inputs, the corpus holds the intact slot and slots made
// from it (its sound block's rings zeroed, so that the files pack small) by
// moving its times: every time but the last sound update 0.8 to 1.9 s on
// or 1.5 and 1.9 s back, or the sound update timer's expiry alone 1000 s on
// or 25 ms and 0.5 s behind the base time; the items packed again as a
// saved slot packs them. And slots whose screen runs at the ends of the
// refresh rate's reach (40 and 60 Hz, which load) and past them (an
// attosecond shorter than 60 Hz's frame, and a frame of a millisecond).
// The intact slot with a disc record behind it (of a disc, of the empty
// drive, and one whose path's length runs past the file), and a sound
// block's footer with a disc record behind it, reach the record.
#include "../run_on_machine.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using statefuzz::bytes;

struct slot_machine
{
	slot_machine() : m("fuzz_state_slot")
	{
		m.r.machine->immediate_save("1");
		valid = contents();
		std::filesystem::remove(m.slot);
		// the footer's last word is the block's compressed length
		if (valid.size() < 16 || std::string(valid.end() - 16, valid.end() - 8) != "SNDBLOCK")
			std::abort();
		std::uint32_t compressed = 0;
		for (int i = 0; i < 4; i++)
			compressed |= std::uint32_t(valid[valid.size() - 4 + std::size_t(i)]) << (8 * i);
		items.assign(valid.begin(), valid.end() - 16 - std::ptrdiff_t(compressed));
	}

	bytes contents() const
	{
		std::ifstream in(m.slot, std::ios::binary);
		return bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
	}

	void try_file(const bytes &data)
	{
		m.restore();
		std::ofstream(m.slot, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char *>(data.data()), std::streamsize(data.size()));
		m.r.machine->immediate_load("1");
		if (m.r.machine->last_saveload_result() == STATERR_NONE)
		{
			std::filesystem::remove(m.slot);
			m.run_on("slot");
			return;
		}
		// a refused slot stays where it is, for the next try to replace
		std::filesystem::remove(m.slot);
		m.unchanged("slot");
	}

	statefuzz::run_on_machine m;
	bytes valid, items;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	static slot_machine g;
	if (size >= sizeof(save_manager::STATE_MAGIC) && !std::memcmp(data, save_manager::STATE_MAGIC, sizeof(save_manager::STATE_MAGIC)))
	{
		g.try_file(bytes(data, data + size));
		return 0;
	}
	bytes behind = g.items;
	behind.insert(behind.end(), data, data + size);
	g.try_file(behind);
	return 0;
}
