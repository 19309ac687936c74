// Handler bases: counts, flags and kind bits, the base table operations,
// the placement splitters and the reference checker.
#include "memory_space_fixture.h"

#include "emu/emumem_hem.h"
#include "emu/emumem_heun.h"

#include <gtest/gtest.h>

using namespace kiro_test;

namespace {

TEST(handler_entry_space, test_space_holds_its_four_shared_handlers)
{
	memory_rig rig(16, 24);
	auto space = rig.space<1>();
	EXPECT_EQ(space->unmapped_r()->name(), "unmapped");
	EXPECT_EQ(space->unmapped_w()->name(), "unmapped");
	EXPECT_EQ(space->nop_r()->name(), "nop");
	EXPECT_EQ(space->nop_w()->name(), "nop");
	EXPECT_EQ(space->unmapped_r()->flags(), handler_entry::KIND_UNMAPPED);
	EXPECT_EQ(space->nop_r()->flags(), 0u);
	EXPECT_EQ(space->unmapped_r()->get_refcount(), 1u);
	EXPECT_EQ(space->unmapped_r()->space(), space.get());
}

} // anonymous namespace
