// The MCD212 rig as a test fixture.
#ifndef KIRO_TESTS_SYSTEMS_VIDEO_MCD212_FIXTURE_H
#define KIRO_TESTS_SYSTEMS_VIDEO_MCD212_FIXTURE_H

#include "systems/video/support/mcd212_rig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>

namespace vdsctest {

// What the mixer gives for one or two opaque planes: each component 16 plus
// the weighted distances above 16, saturated.
inline std::uint32_t weighted(std::uint32_t c, std::uint32_t w) { return std::min<std::uint32_t>(255, ((c > 16 ? c - 16 : 0) * w) >> 6); }
inline std::uint32_t shown2(std::uint32_t a, std::uint32_t b, std::uint32_t wa = 63, std::uint32_t wb = 63)
{
	std::uint32_t out = 0xff000000;
	for (int shift : { 16, 8, 0 })
		out |= (16 + std::min<std::uint32_t>(239, weighted((a >> shift) & 0xff, wa) + weighted((b >> shift) & 0xff, wb))) << shift;
	return out;
}
inline std::uint32_t shown(std::uint32_t c, std::uint32_t w = 63) { return shown2(c, 0, w, 0); }

class Mcd212 : public ::testing::Test, public vdsc_rig
{
protected:
	void start(const rig_options &options = {}) { ASSERT_TRUE(vdsc_rig::start(options)); }
	// a machine whose external video the function gives, pixel by pixel
	void start_with_ext(std::function<std::uint32_t (int, int)> ext)
	{
		rig_options options;
		options.external_video = true;
		start(options);
		probe().ext = std::move(ext);
	}
};

} // namespace vdsctest

#endif // KIRO_TESTS_SYSTEMS_VIDEO_MCD212_FIXTURE_H
