// Input recordings of arbitrary bytes: the bytes are the file after a valid
// 64-byte header when the first byte is even, the whole file (header
// included) when it is odd; a machine starts with it as its playback and
// runs 50 frames. A bad header refuses the start with a message; a bad
// stream ends the playback; nothing may crash.
#include "../input_machine.h"

#include "emu/emu_exception.h"

#include "../scratch_folder.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	if (size < 1)
		return 0;

	static const fuzzsupport::scratch_folder scratch("kiro_fuzz_input_playback_file");
	const std::filesystem::path &folder = scratch.path;
	{
		std::ofstream file(folder / "fuzz.inp", std::ios::binary | std::ios::trunc);
		if (!(data[0] & 1))
		{
			std::uint8_t header[64] = { 'V', 'O', 'R', 'N', 'I', 'N', 'P', 0 };
			header[16] = 3;
			file.write(reinterpret_cast<const char *>(header), sizeof(header));
		}
		file.write(reinterpret_cast<const char *>(data + 1), std::streamsize(size - 1));
	}

	inputfuzz::fuzz_machine fm("input_playback", [&folder] (emu_options &options) {
		options.set_value("input_directory", folder.string());
		options.set_value("playback", "fuzz.inp");
	});
	if (!fm.started)
		return 0;
	for (int frame = 0; frame < 50; ++frame)
		fm.machine->ioport().frame_update();
	inputfuzz::check_ports(*fm.machine);
	return 0;
}
