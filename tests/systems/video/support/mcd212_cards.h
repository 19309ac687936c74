// Test cards for the MCD212: each writes its display data, ICA and DCA lists
// and registers into a rig, so that every frame from the next frame start
// shows its picture.
#ifndef KIRO_TESTS_SYSTEMS_VIDEO_SUPPORT_MCD212_CARDS_H
#define KIRO_TESTS_SYSTEMS_VIDEO_SUPPORT_MCD212_CARDS_H

#include "systems/video/support/mcd212_rig.h"

#include <cstdint>
#include <vector>

namespace vdsctest {

// Display lists of both channels: the ICA lists and one DCA block per
// display line (run at the end of that line, so it shapes the next one).
struct display_program
{
	std::vector<std::uint32_t> ica[2];
	std::vector<std::uint32_t> dca[2][280];
	std::uint16_t dcr[2] = { 0xc000, 0x0000 }; // the list enables are added
	std::uint16_t csr1 = 0;
	std::uint16_t ddr[2] = { 0, 0 };

	// writes the lists into the planes (ICA at 0x400, DCA blocks from
	// 0x1000, 64 bytes a line) and the registers
	void install(vdsc_rig &rig) const;
};

// the colour-table colour every card loads into entry i
std::uint32_t card_clut(int i);
// loads all 256 entries through channel 1's four banks
void load_all_cluts(std::vector<std::uint32_t> &list);

// the DYUV card's start values and line data of a display line
std::uint32_t dyuv_card_start(int line);
std::uint32_t dyuv_card_line(int line);

void card_clut_bars(vdsc_rig &rig);
void card_run_length(vdsc_rig &rig);
void card_dyuv(vdsc_rig &rig);
void card_mixed(vdsc_rig &rig, bool ntsc);
void card_cursor(vdsc_rig &rig);
void card_mattes(vdsc_rig &rig);
void card_planes_off(vdsc_rig &rig);
void card_dyuv_mattes(vdsc_rig &rig);
void card_run_length_cursor(vdsc_rig &rig);
void card_clut8_mixed(vdsc_rig &rig);
void card_clut4_over_clut7(vdsc_rig &rig);
void card_clut4_line_cluts(vdsc_rig &rig);

} // namespace vdsctest

#endif // KIRO_TESTS_SYSTEMS_VIDEO_SUPPORT_MCD212_CARDS_H
