// A state loaded into a real cdimono1, whose BIOS is one of its choices:
// the test rigs of the other state targets have no BIOS to choose, so only
// here does a state's BIOS record reach the board's check. The machine
// starts once with a parked stand-in BIOS and comes back to its intact
// state before each try. Each input is tried as a slot file (loaded as the
// menu loads it) and, where its header (its first 32 bytes) is another
// than the intact one, that header over the intact slot and over the
// host's intact blob: the machine's state holds the time of day it started
// at, so a seed's items are never those of the running machine, but its
// header is. A refused state leaves the machine as it was and its slot
// file kept, nothing else written, and says why; an accepted one runs on
// for a frame.
//
// Where the header is the intact one but for its BIOS record, the record
// decides: the running BIOS's and 0 (a state of before the record) load,
// another BIOS's is refused as such, a record naming no BIOS as damage;
// anything else is a finding. The corpus holds the intact slot with each
// of these records, written by this target when the environment names a
// folder in KIRO_FUZZ_WRITE_SEEDS. With KIRO_FUZZ_COUNT_BIOS set, it says
// at the end how many records it judged.
#include "systems/drivers/cdi_rig.h"

#include "emu/media/romentry.h"
#include "emu/state/save.h"
#include "host/plugin/state_blob.h"

#include "../scratch_folder.h"

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<std::uint8_t>;

[[noreturn]] void finding(const char *carrier, const std::string &what)
{
	std::fprintf(stderr, "cdimono1 state fuzz finding (%s): %s\n", carrier, what.c_str());
	std::abort();
}

using fuzzsupport::file_bytes;

void put_bytes(const std::filesystem::path &path, const bytes &data)
{
	std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char *>(data.data()), std::streamsize(data.size()));
}

// What a record makes of the intact state.
enum class verdict { NONE, LOADS, ANOTHER_BIOS, NO_BIOS };

struct machine
{
	machine()
	{
		states = std::filesystem::temp_directory_path() / ("cdimono1_state_" + std::to_string(::getpid()));
		std::filesystem::remove_all(states);
		cdirig::files roms;
		roms.bios = cdirig::bios_image(cdirig::PARKED, sizeof(cdirig::PARKED));
		r = std::make_unique<cdirig::rig>(driver_cdimono1, roms, [this] (emu_options &o) {
			o.set_value("state_directory", states.string().c_str());
		});
		if (!r->start())
			finding("setup", "cdimono1 did not start");
		r->run_for(attotime::from_msec(20));
		blocks = std::make_unique<host_state::machine_blocks>(r->machine());
		save_manager &save = r->machine().save();
		intact.resize(std::size_t(save.state_size()));
		if (save.write_buffer(intact.data(), intact.size()) != STATERR_NONE)
			finding("setup", "the intact state could not be written");
		blob.resize(std::size_t(host_state::blob_size(*blocks)));
		if (!host_state::save(*blocks, blob.data(), blob.size(), std::uint64_t(0)))
			finding("setup", "the intact blob could not be saved");
		r->machine().immediate_save("1");
		slot = states / "cdimono1" / "1.sta";
		slot_file = file_bytes(slot);
		std::filesystem::remove(slot);
		if (slot_file.size() <= save_manager::HEADER_SIZE)
			finding("setup", "the intact slot could not be saved");
		running = r->machine().running_bios();
		if (!running)
			finding("setup", "cdimono1 runs no BIOS of its choices");
		restore();
		reference = buffer();
	}
	~machine()
	{
		r.reset();
		std::error_code ec;
		std::filesystem::remove_all(states, ec);
	}

	// the machine's state, in one buffer that every try reuses
	const bytes &buffer()
	{
		scratch.resize(intact.size());
		if (r->machine().save().write_buffer(scratch.data(), scratch.size()) != STATERR_NONE)
			finding("write", "the machine's state could not be written");
		return scratch;
	}

	// the intact blob's blocks, read where they lie in it
	void restore()
	{
		running_machine &machine = r->machine();
		const std::uint32_t sound = machine.sound().state_size(), input = machine.ioport().state_size();
		if (machine.save().read_buffer(blob.data(), intact.size()) != STATERR_NONE
				|| !machine.sound().read_state(blob.data() + intact.size(), sound, false)
				|| !machine.ioport().read_state(blob.data() + intact.size() + sound, input, false))
			finding("restore", "the intact blob was refused: " + machine.save().refusal());
	}

	static void ignore_trailer(const std::uint8_t *, std::size_t) {}

	// The record decides where the input's header is the intact one but for it.
	verdict judged(const std::uint8_t *data, std::size_t size) const
	{
		const std::size_t at = save_manager::BIOS_RECORD_OFFSET, end = save_manager::HEADER_SIZE;
		if (size < end || std::memcmp(data, intact.data(), at) || std::memcmp(data + at + 1, intact.data() + at + 1, end - at - 1))
			return verdict::NONE;
		const std::uint8_t record = data[at];
		if (!record || record == running)
			return verdict::LOADS;
		// the choices are counted from 1
		return record > choices() ? verdict::NO_BIOS : verdict::ANOTHER_BIOS;
	}

	std::uint8_t choices() const
	{
		std::uint8_t n = 0;
		for (const tiny_rom_entry *e = driver_cdimono1.rom; e && (e->flags & ROMENTRY_TYPEMASK) != ROMENTRYTYPE_END; e++)
			n += (e->flags & ROMENTRY_TYPEMASK) == ROMENTRYTYPE_SYSTEM_BIOS;
		return n;
	}

	// A refusal of `carrier` is the one the record asks for, or any where
	// the record does not decide.
	void check_verdict(const char *carrier, verdict v, bool loaded, const std::string &why)
	{
		if (v == verdict::NONE)
			return;
		judged_records++;
		if (v == verdict::LOADS)
		{
			if (!loaded)
				finding(carrier, "the intact state recording the running BIOS, or none, was refused: " + why);
			return;
		}
		if (loaded)
			finding(carrier, "a state of another BIOS, or of none, was loaded");
		const char *const expected = v == verdict::NO_BIOS ? "names no BIOS of cdimono1" : "it was saved on the BIOS ";
		if (why.find(expected) == std::string::npos)
			finding(carrier, "the BIOS record's refusal says: " + why);
	}

	void refused(const char *carrier, const std::string &why)
	{
		if (why.empty())
			finding(carrier, "a refusal said nothing");
		if (buffer() != reference)
			finding(carrier, "a refused state changed the machine");
	}

	void run_on()
	{
		r->run_for(attotime::from_msec(20));
	}

	// The intact header over the intact state is the state each try starts
	// from, which restore() checks loads: only another header is tried.
	bool other_header(const std::uint8_t *data, std::size_t size) const
	{
		return std::memcmp(data, intact.data(), std::min(size, save_manager::HEADER_SIZE)) != 0;
	}

	// The input as a slot file, and the intact slot with the input's header
	// (as far as it goes), whose BIOS record decides.
	void try_slot(const std::uint8_t *data, std::size_t size)
	{
		load_slot(bytes(data, data + size), verdict::NONE);
		if (!other_header(data, size))
			return;
		bytes file = slot_file;
		std::memcpy(file.data(), data, std::min(size, save_manager::HEADER_SIZE));
		load_slot(file, judged(data, size));
	}

	void load_slot(const bytes &file, verdict v)
	{
		restore();
		put_bytes(slot, file);
		r->machine().immediate_load("1");
		const bool loaded = r->machine().last_saveload_result() == STATERR_NONE;
		const std::string why = loaded ? std::string() : r->machine().save().refusal();
		check_verdict("slot", v, loaded, why);
		if (loaded)
			run_on();
		else
		{
			refused("slot", why);
			// the refused file is kept, whatever it is named now, and nothing else is written
			std::size_t kept = 0;
			for (const auto &entry : std::filesystem::directory_iterator(slot.parent_path()))
				if (file_bytes(entry.path()) == file)
					kept++;
				else
					finding("slot", "a refused slot left another file: " + entry.path().filename().string());
			if (kept != 1)
				finding("slot", "a refused slot was not kept");
		}
		std::filesystem::remove_all(slot.parent_path());
		std::filesystem::create_directories(slot.parent_path());
	}

	// the host's intact blob with the input's header, likewise
	void try_blob(const std::uint8_t *data, std::size_t size)
	{
		if (!other_header(data, size))
			return;
		restore();
		// the header goes over the intact blob's for the try, and back after it
		const std::size_t length = std::min(size, save_manager::HEADER_SIZE);
		std::memcpy(blob.data(), data, length);
		std::string why;
		const bool loaded = host_state::restore(*blocks, blob.data(), blob.size(), &ignore_trailer, &why);
		std::memcpy(blob.data(), intact.data(), length);
		check_verdict("blob", judged(data, size), loaded, why);
		if (loaded)
			run_on();
		else
			refused("blob", why);
	}

	void write_seeds(const std::filesystem::path &folder)
	{
		const std::uint8_t other = running == 1 ? 2 : 1;
		const struct { const char *name; std::uint8_t record; } records[] = {
			{ "running_bios", running }, { "other_bios", other }, { "no_bios", 0xff }, { "record_zero", 0 } };
		for (const auto &c : records)
		{
			bytes file = slot_file;
			file[save_manager::BIOS_RECORD_OFFSET] = c.record;
			put_bytes(folder / c.name, file);
		}
	}

	std::filesystem::path states, slot;
	std::unique_ptr<cdirig::rig> r;
	std::unique_ptr<host_state::machine_blocks> blocks;
	bytes intact, blob, slot_file, reference, scratch;
	std::uint8_t running = 0;
	unsigned judged_records = 0;
};

machine &started()
{
	static machine m;
	static const bool once = [] {
		if (const char *const folder = std::getenv("KIRO_FUZZ_WRITE_SEEDS"))
			m.write_seeds(folder);
		if (std::getenv("KIRO_FUZZ_COUNT_BIOS"))
			std::atexit([] { std::printf("%u BIOS records judged\n", m.judged_records); });
		return true;
	}();
	(void)once;
	return m;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	machine &m = started();
	m.try_slot(data, size);
	m.try_blob(data, size);
	return 0;
}
