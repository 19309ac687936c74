// What the host sees of cdimono1's memory and state: the system RAM it may
// read is the bus's own RAM, and the host state blob of a started machine
// saves, restores and saves again to the same bytes.
#include "cdi_rig.h"

#include "emu/input/ioport.h"
#include "emu/memory/aspace.h"
#include "emu/sound/sound.h"
#include "emu/state/owner_record.h"
#include "emu/state/save.h"
#include "host/plugin/state_blob.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

TEST(CdiHostMemory, SystemRamIsTheBusRam)
{
	cdirig::rig r(driver_cdimono1, cdirig::files{ cdirig::bios_image(nullptr, 0), {}, true, {}, {} });
	ASSERT_TRUE(r.start());
	const std::size_t size = host_state::system_ram_size(r.machine());
	auto *const data = static_cast<const std::uint8_t *>(host_state::system_ram_data(r.machine()));
	// the map's last RAM entry, 0xe80000-0xefffff, is covered by the
	// cartridge's MPEG RAM handlers: the host gets 0xd00000-0xdfffff
	ASSERT_EQ(size, 0x100000u);
	ASSERT_NE(data, nullptr);

	address_space &space = r.program();
	space.write_word(0xd00000, 0x1234);
	space.write_word(0xdffffe, 0xabcd);
	std::uint16_t first, last;
	std::memcpy(&first, data, 2);
	std::memcpy(&last, data + size - 2, 2);
	EXPECT_EQ(first, 0x1234);
	EXPECT_EQ(last, 0xabcd);
}

TEST(CdiHostMemory, StateBlobRoundTrip)
{
	cdirig::rig r(driver_cdimono1, cdirig::files{ cdirig::bios_image(nullptr, 0), {}, true, {}, {} });
	ASSERT_TRUE(r.start());
	host_state::machine_blocks blocks(r.machine());
	// the machine's block is the save header and every registered item,
	// then the sound and input blocks and the disc trailer
	std::uint64_t items = 0;
	for (const auto &e : r.machine().save().entries())
		items += std::uint64_t(e.valsize) * e.valcount * e.blockcount;
	const std::size_t machine = std::size_t(save_manager::HEADER_SIZE + items);
	const std::size_t sound = r.machine().sound().state_size();
	const std::size_t input = r.machine().ioport().state_size();
	ASSERT_GT(sound, 0u);
	ASSERT_GT(input, 0u);
	const std::size_t trailer = host_state::TRAILER_SIZE;
	ASSERT_EQ(host_state::blob_size(blocks), machine + sound + input + trailer);
	std::vector<std::uint8_t> blob(machine + sound + input + trailer), again(blob.size());
	ASSERT_TRUE(host_state::save(blocks, blob.data(), blob.size(), 0x1122334455667788ull));
	// each block where the sizes put it
	std::vector<std::uint8_t> part(machine);
	ASSERT_EQ(r.machine().save().write_buffer(part.data(), part.size()), STATERR_NONE);
	EXPECT_TRUE(std::equal(part.begin(), part.end(), blob.begin()));
	part.resize(sound);
	ASSERT_TRUE(r.machine().sound().write_state(part.data(), std::uint32_t(sound)));
	EXPECT_TRUE(std::equal(part.begin(), part.end(), blob.begin() + machine));
	part.resize(input);
	ASSERT_TRUE(r.machine().ioport().write_state(part.data(), std::uint32_t(input)));
	EXPECT_TRUE(std::equal(part.begin(), part.end(), blob.begin() + machine + sound));
	// the magic, then the disc's identity in little-endian order after the
	// record's length and the game's fields
	EXPECT_EQ(std::memcmp(&blob[machine + sound + input], owner_record::GAME_MAGIC, 8), 0);
	EXPECT_EQ(blob[machine + sound + input + 28], 0x88);
	EXPECT_EQ(blob[machine + sound + input + 35], 0x11);

	r.program().write_word(0x500000, 0x5555);
	ASSERT_TRUE(host_state::restore(blocks, blob.data(), blob.size(), nullptr));
	EXPECT_EQ(r.program().read_word(0x500000), 0);

	// the SLAVE takes the host mouse's position when a state is loaded, so
	// the first save after a restore is the fixed point
	ASSERT_TRUE(host_state::save(blocks, blob.data(), blob.size(), 0x1122334455667788ull));
	ASSERT_TRUE(host_state::restore(blocks, blob.data(), blob.size(), nullptr));
	ASSERT_TRUE(host_state::save(blocks, again.data(), again.size(), 0x1122334455667788ull));
	EXPECT_TRUE(again == blob);
}

} // namespace
