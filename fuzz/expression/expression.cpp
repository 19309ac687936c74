// Expressions from arbitrary bytes: parsed, then run twice over temp0-9,
// frame, frombcd, tobcd, a function of 0 to 15 arguments and the RAM of
// the test machine; errors are expression errors, never a crash or a hang.
#include "frontend/cheat.h"
#include "frontend/express.h"

#include "frontend/cheat_fixture.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

class quiet_output : public osd_output
{
public:
	quiet_output() { osd_output::push(this); }
	void output_callback(osd_output_channel, pack const &) override { }
};

struct harness
{
	harness() : symbols(*rig.machine)
	{
		for (int i = 0; i < 10; ++i)
			symbols.add(util::string_format("temp%d", i).c_str(), symbol_table::READ_WRITE, &temps[i]);
		symbols.add("frame", symbol_table::READ_ONLY, &frame);
		symbols.add("frombcd", 1, 1, &cheat_manager::execute_frombcd);
		symbols.add("tobcd", 1, 1, &cheat_manager::execute_tobcd);
		symbols.add("args", 0, 15, [] (int count, const std::uint64_t *p) {
			std::uint64_t total = std::uint64_t(count);
			for (int i = 0; i < count; ++i)
				total = total * 31 + p[i];
			return total;
		});
	}

	quiet_output quiet;
	cheattest::machine_rig rig;
	symbol_table symbols;
	std::uint64_t temps[10] = { 0 };
	std::uint64_t frame = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	static harness h;
	parsed_expression expr(h.symbols);
	try
	{
		// a view over the bytes: the parser must not need a terminator
		expr.parse(std::string_view(reinterpret_cast<const char *>(data), size));
	}
	catch (const expression_error &)
	{
		if (!expr.is_empty())
			__builtin_trap();
		return 0;
	}
	for (int pass = 0; pass < 2; ++pass)
	{
		try
		{
			expr.execute();
		}
		catch (const expression_error &)
		{
		}
	}
	h.frame++;
	h.rig.cpu.log.clear();
	h.rig.cpu.translations.clear();
	return 0;
}
