// The assembled programs of the logic, shift, multiply/divide and decimal
// instructions check themselves and report through the mailbox.
#include "m68k_test_machine.h"

#include "m68kasm/logic_crc32.h"
#include "m68kasm/muldiv_bcd.h"
#include "m68kasm/muldiv_divide.h"
#include "m68kasm/muldiv_multiply.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

void run_program(const std::uint8_t *image, std::size_t size, std::vector<std::uint16_t> checkpoints)
{
	m68ktest::machine m;
	m.load(image, size);
	ASSERT_TRUE(m.run(2000000));
	EXPECT_EQ(m.exit_code, 0);
	EXPECT_EQ(m.failures, std::vector<std::uint16_t>{});
	EXPECT_EQ(m.checkpoints, checkpoints);
	// No exception was taken: the log pointer still points at the log.
	EXPECT_EQ(m.lng(0x7f8), 0x800u);
}

TEST(M68kAluPrograms, Crc32WithoutATable)
{
	run_program(m68kasm::logic_crc32::image, m68kasm::logic_crc32::image_size, { 1, 2 });
}

TEST(M68kAluPrograms, Multiply32x32FromMuluParts)
{
	run_program(m68kasm::muldiv_multiply::image, m68kasm::muldiv_multiply::image_size, { 5, 4, 3, 2, 1, 0 });
}

TEST(M68kAluPrograms, LongDivisionWithDivu)
{
	run_program(m68kasm::muldiv_divide::image, m68kasm::muldiv_divide::image_size, { 1, 2 });
}

TEST(M68kAluPrograms, BcdCounterCarriesOverFourBytes)
{
	run_program(m68kasm::muldiv_bcd::image, m68kasm::muldiv_bcd::image_size, { 1, 2, 3, 4 });
}

} // namespace
