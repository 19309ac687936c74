// Variable-length code trees of MPEG-1 video. A tree is an array of nodes;
// the children of the position starting at index i are nodes i (bit 0) and
// i + 1 (bit 1). A node with next > 0 continues at next; otherwise the code
// is complete and value is the result (next -1 marks an invalid code).
#ifndef SYSTEMS_MACHINE_MPEG1_VLC_H
#define SYSTEMS_MACHINE_MPEG1_VLC_H

#include <cstddef>
#include <cstdint>

namespace mpeg1_detail {

struct vlc_node
{
	int16_t next;
	int16_t value;
};

struct vlc_node_u
{
	int16_t next;
	uint16_t value;
};

// A built tree: nodes and their count.
template <typename Node>
struct vlc_tree
{
	const Node *nodes;
	size_t size;
};

using vlc_tree_s = vlc_tree<vlc_node>;
using vlc_tree_u = vlc_tree<vlc_node_u>;

// One code as text ('0' and '1') with its value, the form the trees are
// built from.
struct code_entry
{
	const char *code;
	int value;
};

enum class vlc_table
{
	MACROBLOCK_ADDRESS_INCREMENT,
	MACROBLOCK_TYPE_INTRA,
	MACROBLOCK_TYPE_PREDICTIVE,
	MACROBLOCK_TYPE_B,
	MOTION,
	CODE_BLOCK_PATTERN,
	DCT_SIZE_LUMINANCE,
	DCT_SIZE_CHROMINANCE,
};

// The signed trees, built once on first use.
const vlc_tree_s &tree(vlc_table which);
// dct_coeff_next: run x 256 + level, 0xFFFF escape, 1 for the code "1".
const vlc_tree_u &dct_coeff_tree();

} // namespace mpeg1_detail

#endif
