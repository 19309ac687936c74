// Tilemaps as the driver device drives them.
#ifndef KIRO_EMU_VIDEO_TILEMAP_H
#define KIRO_EMU_VIDEO_TILEMAP_H

#include <cstdint>
#include <vector>

class tilemap_manager
{
public:
	// bit 0 flips X, bit 1 flips Y, on every tilemap of the machine
	void set_flip_all(std::uint32_t attributes) { m_flip_all_calls.push_back(attributes); }
	const std::vector<std::uint32_t> &flip_all_calls() const noexcept { return m_flip_all_calls; }

private:
	std::vector<std::uint32_t> m_flip_all_calls;
};

#endif // KIRO_EMU_VIDEO_TILEMAP_H
