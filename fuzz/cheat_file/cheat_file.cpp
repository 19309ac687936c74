// Cheat files from arbitrary bytes: loaded, switched on and run for two
// frames, written back with save_all and loaded again; the second load must
// give the same cheats. Never a crash, a hang or an allocation beyond what
// the text justifies.
#include "frontend/cheat.h"

#include "emu/machine/emuopts.h"
#include "frontend/cheat_fixture.h"

#include "../scratch_folder.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Checks that cheats survive a round trip through their saved form. One harness, built on the
// first input and kept for the process, owns the machine and the cheat manager. Each input becomes
// testroot.xml in a scratch folder, is loaded and flattened to text by describe(), and its cheats
// are then run. If output.xml exists afterwards, it takes the input's place, is loaded, and must
// flatten to the same text.
class quiet_output : public osd_output
{
public:
	quiet_output() { osd_output::push(this); }
	void output_callback(osd_output_channel, pack const &) override { }
};

const std::filesystem::path &folder()
{
	static const fuzzsupport::scratch_folder dir("kiro_fuzz_cheat");
	return dir.path;
}

struct harness
{
	harness() :
		rig([] (emu_options &o) {
			o.set_value("cheat", "1", 151);
			o.set_value("cheatpath", folder().string(), 151);
		}),
		cheats(*rig.machine, { [] { return 30; }, [] { return 1.0f / 30; } })
	{
	}

	// Members are built in this order: output is muted before the machine starts, and the cheat
	// manager needs the finished rig.
	quiet_output quiet;
	cheattest::machine_rig rig;
	cheat_manager cheats;
};

void describe(std::string &out, const parsed_expression &expr)
{
	out += '[';
	for (const auto &token : expr.tokens())
	{
		out += util::string_format("%d:%X:%X:", int(token.type()), token.value(), token.flags());
		if (token.string())
			out += token.string();
		// The symbol goes in by name, since its address could differ between two loads of the same
		// cheat.
		if (token.symbol())
			out += token.symbol()->name();
		out += ' ';
	}
	out += ']';
}

// everything a cheat keeps that a save must give back
std::string describe(const cheat_manager &cheats)
{
	std::string out;
	for (const auto &cheat : cheats.entries())
	{
		out += util::string_format("cheat %s|%s|%d\n", cheat->description(), cheat->comment(), cheat->tempvariables());
		if (const cheat_parameter *param = cheat->parameter())
		{
			if (param->has_itemlist())
				for (const auto &item : param->items())
					out += util::string_format(" item %s=%X\n", item.text(), item.value().value());
			else
				out += util::string_format(" param %X %X %X\n", param->minimum(), param->maximum(), param->step());
		}
		// The fixed order of states keeps the text comparable, and a state without a script adds
		// nothing.
		for (script_state state : { SCRIPT_STATE_ON, SCRIPT_STATE_OFF, SCRIPT_STATE_CHANGE, SCRIPT_STATE_RUN })
		{
			const cheat_script *script = cheat->script(state);
			if (!script)
				continue;
			out += util::string_format(" script %d\n", int(state));
			for (const auto &entry : script->entries())
			{
				out += util::string_format("  %s %d %d ", entry->format(), int(entry->line()), int(entry->justify()));
				describe(out, entry->condition());
				describe(out, entry->expression());
				for (const auto &arg : entry->arguments())
				{
					out += util::string_format(" arg %X", arg->count());
					describe(out, arg->expression());
				}
				out += '\n';
			}
		}
	}
	return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	std::filesystem::create_directories(folder());
	static harness h;
	{
		// The inner scope closes the stream, so the whole input is on disk before reload() reads
		// it.
		std::ofstream out(folder() / "testroot.xml", std::ios::binary | std::ios::trunc);
		out.write(reinterpret_cast<const char *>(data), std::streamsize(size));
	}
	// A file left by an earlier input would otherwise pass for this one's result in the exists()
	// check below.
	std::filesystem::remove(folder() / "output.xml");
	h.cheats.reload();
	// Taken before any cheat runs, so it describes the cheats as loaded.
	const std::string first = describe(h.cheats);
	for (const auto &cheat : h.cheats.entries())
	{
		cheat->select_next_state();
		cheat->activate();
	}
	h.cheats.frame_update();
	h.cheats.frame_update();
	for (const auto &cheat : h.cheats.entries())
		cheat->select_previous_state();

	if (!h.cheats.entries().empty() && std::filesystem::exists(folder() / "output.xml"))
	{
		std::filesystem::rename(folder() / "output.xml", folder() / "testroot.xml");
		h.cheats.reload();
		if (describe(h.cheats) != first)
			__builtin_trap();
	}
	// The rig outlives this input, so entries left here would pile up from one input to the next.
	h.rig.cpu.log.clear();
	h.rig.cpu.translations.clear();
	return 0;
}
