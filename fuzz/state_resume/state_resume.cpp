// A state slot resumed at the start, as a session with the auto-save on
// resumes its auto slot. An input that starts with the state magic is the
// whole slot file; any other input is what follows the items of a valid
// slot (its sound block and the block's footer). Each try starts a new
// machine over the slot, beside an NVRAM file whose contents differ from
// those the slot's machine holds, runs it on, and ends it as a session
// ends (its exit's auto-save, its NVRAM).
//
// What a start may make of the slot:
// - resume it: the NVRAM file stays as it was, kept aside byte for byte
//   where the resumed machine holds other contents, which its exit writes;
// - refuse it: the machine stays at power-on and the slot is kept byte for
//   byte, where it lay (the session then writes nothing over it) or aside
//   as auto.refused.sta, where the exit saves anew.
// The same start again with one of the slot's reads failing (the one the
// input's bytes pick) must find a file that could not be read, whatever it
// holds: power-on, the slot where it lay byte for byte, nothing aside,
// nothing written over it.
//
// The corpus holds the intact slot and slots made of it: cut in its items'
// stream, its header's signature, its sound block's footer and block,
// written by this target itself when the environment names a folder in
// KIRO_FUZZ_WRITE_SEEDS.
#include "../run_on_machine.h"
#include "../scratch_folder.h"

#include "emu/emu_exception.h"
#include "emu/machine/machine.h"
#include "emu/machine/nvram_interface.h"
#include "emu/main.h"
#include "emu/media/fileio.h"
#include "emu/sound/sound_fixture.h"
#include "emu/state/save.h"
#include "emu/video/screen.h"
#include "host/kit/vfs_init.h"
#include "../../tools/testhost/vfs_instrumented.h"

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
namespace fs = std::filesystem;

constexpr std::uint8_t NVRAM_FILED = 0x5a, NVRAM_SAVED = 0xa5;

// The shared NVRAM source whose contents are saved items too, so that a
// resumed machine holds the slot's contents, not the file's.
class resume_nvram_source : public statefuzz::nvram_source
{
public:
	using statefuzz::nvram_source::nvram_source;

protected:
	void device_start() override
	{
		statefuzz::nvram_source::device_start();
		save_item(NAME(data));
	}
};

[[noreturn]] void finding(const char *what)
{
	std::fprintf(stderr, "state resume fuzz finding: %s\n", what);
	std::abort();
}

bytes file_bytes(const fs::path &path)
{
	std::ifstream in(path, std::ios::binary);
	return bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void put_file(const fs::path &path, const bytes &data)
{
	std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char *>(data.data()), std::streamsize(data.size()));
}

// The host's files through the instrumented table, so that a read can fail.
struct host_files
{
	retro_vfs_interface_info info{ 3, nullptr };
	host_files()
	{
		info.iface = testhost_vfs::table();
		filestream_vfs_init(&info);
		path_vfs_init(&info);
		dirent_vfs_init(&info);
	}
};

// One session: a machine with an NVRAM source, a second source, two
// speakers and a 50 Hz screen, the auto-save on.
struct session
{
	explicit session(const fs::path &dir) : r(machine_flags::SUPPORTS_SAVE)
	{
		r.tree.options.set_value("state_directory", dir.string().c_str());
		r.tree.options.set_value("statename", "%g");
		r.tree.options.set_value("nvram_directory", dir.string().c_str());
		// the configuration a session writes at its end is the try's too:
		// every start reads the same files
		r.tree.options.set_value("cfg_directory", (dir / "cfg").string().c_str());
		r.tree.options.set_int_value("autosave", 1);
		auto &left = r.tree.add<resume_nvram_source>(r.tree.root(), "left");
		left.rate = 37800;
		left.wave = [] (std::int64_t n) { return float(n % 100) / 100.0F; };
		nvram = &left;
		auto &right = r.source("right", 44100, [] (std::int64_t n) { return -float(n % 70) / 70.0F; });
		r.osd.keep = false;
		r.route(left, r.speaker("lspeaker", -0.2));
		r.route(right, r.speaker("rspeaker", 0.2));
		{
			auto config = r.tree.config.begin_configuration(r.tree.root());
			screen_device &screen = *r.tree.config.device_add("screen", SCREEN, SCREEN_TYPE_RASTER);
			screen.set_raw_timing(60'000, 40, 0, 32, 30, 0, 24);
			screen.set_screen_update([] (screen_device &, bitmap_rgb32 &, const rectangle &) -> std::uint32_t { return 0; }, "blank");
		}
	}

	void start()
	{
		try
		{
			r.start();
		}
		catch (const std::exception &err)
		{
			finding((std::string("the machine did not start: ") + err.what()).c_str());
		}
	}

	bytes machine_buffer()
	{
		bytes out(std::size_t(r.machine->save().state_size()));
		if (r.machine->save().write_buffer(out.data(), out.size()) != STATERR_NONE)
			finding("the machine's state could not be written");
		return out;
	}

	// some host frames' worth, then the end of a session
	void run_and_end()
	{
		try
		{
			r.run_updates(8);
		}
		catch (const emu_fatalerror &err)
		{
			finding((std::string("the emulation stopped after the start: ") + err.what()).c_str());
		}
		r.machine->schedule_exit();
		if (r.machine->saveload_pending())
			r.machine->handle_saveload();
		r.machine->write_exit_files();
	}

	sndtest::rig r;
	resume_nvram_source *nvram = nullptr;
};

struct resume_target
{
	resume_target() :
		folder("fuzz_state_resume"),
		dir(folder.path / "files"),
		slot(dir / "testroot" / "auto.sta"),
		aside(dir / "testroot" / "auto.refused.sta"),
		nvram_file(dir / "testroot" / "left"),
		kept(dir / "testroot" / "left.newer")
	{
		// the machine at power-on, and its slot after it ran with other NVRAM contents
		fresh_folder();
		fs::remove(slot);
		session s(dir);
		s.start();
		power_on = s.machine_buffer();
		std::memset(s.nvram->data, NVRAM_SAVED, sizeof(s.nvram->data));
		s.r.run_updates(60);
		s.r.machine->immediate_save("auto");
		intact = file_bytes(slot);
		if (s.r.machine->last_saveload_result() != STATERR_NONE || intact.size() < save_manager::HEADER_SIZE + 16)
			finding("the intact slot could not be saved");
		// the sound block's footer ends it: its last word is the block's compressed length
		const std::size_t end = intact.size();
		if (std::memcmp(&intact[end - 16], "SNDBLOCK", 8))
			finding("the intact slot has no sound block");
		std::uint32_t compressed = 0;
		for (int i = 0; i < 4; i++)
			compressed |= std::uint32_t(intact[end - 4 + std::size_t(i)]) << (8 * i);
		items.assign(intact.begin(), intact.end() - 16 - std::ptrdiff_t(compressed));
	}

	void fresh_folder()
	{
		fs::remove_all(dir);
		fs::create_directories(dir / "testroot");
		put_file(nvram_file, bytes(16, NVRAM_FILED));
	}

	// One start over the slot, with the nth read of the host's files failing
	// (none when 0). The slot's reads, with the numbers of the host's calls.
	std::vector<unsigned> resume(const bytes &file, unsigned failing)
	{
		fresh_folder();
		put_file(slot, file);
		testhost_vfs::reset();
		if (failing)
			testhost_vfs::fail(testhost_vfs::READ, failing);
		std::vector<unsigned> reads;
		session s(dir);
		s.start();
		const std::vector<std::string> &paths = testhost_vfs::read_paths();
		for (std::size_t i = 0; i < paths.size(); i++)
			if (fs::path(paths[i]) == slot)
				reads.push_back(unsigned(i + 1));
		const save_error result = s.r.machine->last_saveload_result();
		const bool withheld = s.r.machine->kept_whole(s.r.machine->auto_slot_path());
		const bytes filed(16, NVRAM_FILED);

		if (failing)
		{
			if (result != STATERR_READ_ERROR || !withheld)
				finding(("a slot whose read (the host's read " + std::to_string(failing) + ") failed was not held as one that could not be read: result "
						+ std::to_string(int(result)) + (withheld ? "" : ", not held back")).c_str());
			if (s.machine_buffer() != power_on)
				finding("a slot whose read failed changed the machine");
		}
		else if (result == STATERR_NONE)
		{
			if (withheld)
				finding("a resumed slot is held back from the session");
			if (file_bytes(nvram_file) != filed)
				finding("the resume wrote over the NVRAM file");
			const bool differs = std::memcmp(s.nvram->data, filed.data(), filed.size()) != 0;
			if (differs && file_bytes(kept) != filed)
				finding("the NVRAM file the resumed machine differs from was not kept aside");
		}
		else
		{
			if (s.machine_buffer() != power_on)
				finding("a refused slot changed the machine");
			if (withheld ? file_bytes(slot) != file : (fs::exists(slot) || file_bytes(aside) != file))
				finding("a refused slot was not kept byte for byte");
		}
		if (fs::exists(aside) && (failing || result == STATERR_NONE))
			finding("a slot was kept aside that was not refused");

		s.run_and_end();
		if (withheld && file_bytes(slot) != file)
			finding("the session wrote over a slot it held back");
		if (fs::exists(aside) && file_bytes(aside) != file)
			finding("the slot kept aside changed");
		if (!failing && result == STATERR_NONE && fs::exists(kept) && file_bytes(kept) != filed)
			finding("the NVRAM copy kept aside changed");
		return reads;
	}

	void try_input(const std::uint8_t *data, std::size_t size)
	{
		bytes file;
		if (size >= sizeof(save_manager::STATE_MAGIC) && !std::memcmp(data, save_manager::STATE_MAGIC, sizeof(save_manager::STATE_MAGIC)))
			file.assign(data, data + size);
		else
		{
			file = items;
			file.insert(file.end(), data, data + size);
		}
		const std::vector<unsigned> reads = resume(file, 0);
		if (reads.empty())
			return;
		unsigned sum = 0;
		for (std::size_t i = 0; i < size; i++)
			sum += data[i];
		resume(file, reads[sum % reads.size()]);
	}

	void write_seeds(const char *to)
	{
		const auto seed = [to] (const char *name, const bytes &file) { put_file(fs::path(to) / name, file); };
		seed("intact", intact);
		bytes cut(intact.begin(), intact.begin() + std::ptrdiff_t(items.size() / 2));
		seed("items_cut", cut);
		bytes signature = intact;
		signature[28] ^= 0xff;
		seed("signature_damaged", signature);
		bytes footer = intact;
		footer[footer.size() - 10] ^= 0x01;
		seed("sound_footer_damaged", footer);
		bytes block = intact;
		block[items.size() + 4] ^= 0x55;
		seed("sound_block_damaged", block);
		seed("header_only", bytes(intact.begin(), intact.begin() + save_manager::HEADER_SIZE));
	}

	host_files files;
	fuzzsupport::scratch_folder folder;
	const fs::path dir, slot, aside, nvram_file, kept;
	bytes power_on, intact, items;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	static resume_target target;
	static const bool seeded = [] {
		if (const char *const folder = std::getenv("KIRO_FUZZ_WRITE_SEEDS"))
			target.write_seeds(folder);
		return true;
	}();
	(void)seeded;
	target.try_input(data, size);
	return 0;
}
