// The MCD212 rig as a test fixture.
#ifndef KIRO_TESTS_SYSTEMS_VIDEO_MCD212_FIXTURE_H
#define KIRO_TESTS_SYSTEMS_VIDEO_MCD212_FIXTURE_H

#include "systems/video/support/mcd212_rig.h"

#include <gtest/gtest.h>

namespace vdsctest {

class Mcd212 : public ::testing::Test, public vdsc_rig
{
protected:
	void start(const rig_options &options = {}) { ASSERT_TRUE(vdsc_rig::start(options)); }
};

} // namespace vdsctest

#endif // KIRO_TESTS_SYSTEMS_VIDEO_MCD212_FIXTURE_H
