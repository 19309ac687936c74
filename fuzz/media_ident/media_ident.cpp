// File identification on arbitrary bytes: the first byte picks the file's
// name (".zip", ".7z", ".chd", ".jed" or ".bin"), the rest is the file,
// identified against every system, device type and software list.
#include "frontend/mediaident.h"

#include "emu/machine/emuopts.h"
#include "host/services/osdcore.h"

#include "../scratch_folder.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// the lines are formatted, as they would be printed, then dropped
class quiet_output : public osd_output
{
public:
	void output_callback(osd_output_channel, const pack &args) override
	{
		m_text = util::string_format(args);
	}

private:
	std::string m_text;
};

} // anonymous namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	if (!size)
		return 0;
	static const char *const extensions[] = { ".zip", ".7z", ".chd", ".jed", ".bin" };
	static const fuzzsupport::scratch_folder scratch("kiro_fuzz_ident");
	const std::filesystem::path &dir = scratch.path;
	static quiet_output quiet;
	static bool pushed = false;
	if (!pushed)
	{
		osd_output::push(&quiet);
		pushed = true;
	}

	std::filesystem::create_directories(dir);
	const std::filesystem::path file = dir / (std::string("input") + extensions[data[0] % 5]);
	{
		std::ofstream out(file, std::ios::binary | std::ios::trunc);
		out.write(reinterpret_cast<const char *>(data + 1), std::streamsize(size - 1));
	}

	static emu_options options;
	media_identifier ident(options);
	ident.identify(file.string());
	// in memory, by the same name
	ident.identify_data(file.filename().string(), data + 1, size - 1);
	std::filesystem::remove(file);
	return 0;
}
