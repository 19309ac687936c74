// Every write table, 8 and 16-bit data, through the common scenario.
#include "dispatch_sizes.h"

namespace {

TEST(DispatchSizesWrite, Bits0To8) { dispatch_test::exercise_band<true>(0, 8); }
TEST(DispatchSizesWrite, Bits9To16) { dispatch_test::exercise_band<true>(9, 16); }
TEST(DispatchSizesWrite, Bits17To24) { dispatch_test::exercise_band<true>(17, 24); }
TEST(DispatchSizesWrite, Bits25To32) { dispatch_test::exercise_band<true>(25, 32); }

} // anonymous namespace
