// The host state blob's restore on arbitrary bytes, into a started machine
// (../run_on_machine.h) that starts each try intact: a refused blob changes
// nothing; an accepted one leaves a state that saves and restores again,
// and runs on for some host frames, which must neither stop nor fall
// silent. An input longer than the machine state is tried whole and as the
// short form too, its machine state alone.
//
// Besides the older inputs, the corpus holds the intact blob (its sound
// block's rings zeroed, so that the file packs small), its short form, the
// short forms of the state buffer target's states with moved times and
// frame periods, and blobs whose sound block holds a ring sample that is no
// number or a downmix leftover past a step.
#include "../run_on_machine.h"

#include "host/plugin/state_blob.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

void ignore_trailer(const std::uint8_t *, std::size_t) {}

struct blob_machine
{
	blob_machine() : m("fuzz_host_state_blob"), blocks(*m.r.machine)
	{
		before.resize(std::size_t(host_state::blob_size(blocks)));
		if (!host_state::save(blocks, before.data(), before.size(), 7))
			statefuzz::run_on_machine::finding("setup", "the intact blob could not be saved");
		after.resize(before.size());
	}

	void try_blob(const std::uint8_t *data, std::size_t size, const char *form)
	{
		m.restore();
		const bool ok = host_state::restore(blocks, data, size, &ignore_trailer);
		if (!host_state::save(blocks, after.data(), after.size(), 7))
			statefuzz::run_on_machine::finding(form, "the state could not be saved after the restore");
		if (!ok)
		{
			// the save manager may have refused after the input block was
			// applied: it must have been put back
			if (after != before)
				statefuzz::run_on_machine::finding(form, "a refused blob changed the machine");
			return;
		}
		std::string why;
		if (!host_state::restore(blocks, after.data(), after.size(), &ignore_trailer, &why))
			statefuzz::run_on_machine::finding(form, ("a blob saved after a restore was refused: " + why).c_str());
		m.run_on(form);
	}

	statefuzz::run_on_machine m;
	host_state::machine_blocks blocks;
	std::vector<std::uint8_t> before, after;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	static blob_machine g;
	g.try_blob(size ? data : g.before.data(), size, "blob");
	const std::size_t machine = std::size_t(g.blocks.machine_size());
	if (size > machine)
		g.try_blob(data, machine, "short form");
	return 0;
}
