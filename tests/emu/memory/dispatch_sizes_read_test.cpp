// Every read table, 8 and 16-bit data, through the common scenario.
#include "dispatch_sizes.h"

namespace {

TEST(DispatchSizesRead, Bits0To8) { dispatch_test::exercise_band<false>(0, 8); }
TEST(DispatchSizesRead, Bits9To16) { dispatch_test::exercise_band<false>(9, 16); }
TEST(DispatchSizesRead, Bits17To24) { dispatch_test::exercise_band<false>(17, 24); }
TEST(DispatchSizesRead, Bits25To32) { dispatch_test::exercise_band<false>(25, 32); }

} // anonymous namespace
