// The host state blob's restore on arbitrary bytes: a refused blob changes
// nothing; an accepted one leaves a state that saves and restores again.
#include "../state_fixture.h"

#include "host/plugin/state_blob.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// A block with an 8-byte header (magic, version 1, three zeros) and a body.
struct tagged_block
{
	char magic[4];
	std::uint8_t body[24];

	static constexpr std::size_t size = 8 + sizeof(body);

	bool write(void *buffer, std::size_t length) const
	{
		if (length != size)
			return false;
		auto *out = static_cast<std::uint8_t *>(buffer);
		std::memcpy(out, magic, 4);
		out[4] = 1;
		out[5] = out[6] = out[7] = 0;
		std::memcpy(out + 8, body, sizeof(body));
		return true;
	}
	bool read(const void *buffer, std::size_t length, bool check_only)
	{
		const auto *in = static_cast<const std::uint8_t *>(buffer);
		if (length != size || std::memcmp(in, magic, 4) || in[4] != 1 || in[5] || in[6] || in[7])
			return false;
		if (!check_only)
			std::memcpy(body, in + 8, sizeof(body));
		return true;
	}
};

class fuzz_blocks : public host_state::blocks
{
public:
	statefuzz::fixture fix;
	tagged_block sound{ { 'A', 'U', 'D', 'S' }, {} };
	tagged_block input{ { 'I', 'N', 'P', 'T' }, {} };

	std::uint64_t machine_size() override { return fix.save.state_size(); }
	int write_machine(void *buffer, std::size_t length) override { return fix.save.write_buffer(buffer, length); }
	int read_machine(const void *buffer, std::size_t length) override { return fix.save.read_buffer(buffer, length); }
	std::uint64_t sound_size() override { return tagged_block::size; }
	bool write_sound(void *buffer, std::size_t length) override { return sound.write(buffer, length); }
	bool read_sound(const void *buffer, std::size_t length, bool check_only) override { return sound.read(buffer, length, check_only); }
	std::uint64_t input_size() override { return tagged_block::size; }
	bool write_input(void *buffer, std::size_t length) override { return input.write(buffer, length); }
	bool read_input(const void *buffer, std::size_t length, bool check_only) override { return input.read(buffer, length, check_only); }
};

void ignore_trailer(const std::uint8_t *, std::size_t) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	static fuzz_blocks blocks;
	blocks.fix.fill();
	std::memset(blocks.sound.body, 0x5A, sizeof(blocks.sound.body));
	std::memset(blocks.input.body, 0x3C, sizeof(blocks.input.body));

	std::vector<std::uint8_t> before(std::size_t(host_state::blob_size(blocks)));
	if (!host_state::save(blocks, before.data(), before.size(), 7))
		std::abort();

	const bool ok = host_state::restore(blocks, size ? data : before.data(), size, &ignore_trailer);
	std::vector<std::uint8_t> after(before.size());
	if (!host_state::save(blocks, after.data(), after.size(), 7))
		std::abort();
	if (!ok)
	{
		// the save manager may have refused after the input block was
		// applied: it must have been put back
		if (after != before)
			std::abort();
		return 0;
	}
	if (!host_state::restore(blocks, after.data(), after.size(), &ignore_trailer))
		std::abort();
	return 0;
}
