// SVG text through the parser and the rasteriser, at scale 1 and at the
// scale that fits the image into 64 x 48.
#include "util/formats/svg.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	std::vector<char> text(size + 1);
	if (size)
		std::memcpy(text.data(), data, size);
	text[size] = '\0';
	std::unique_ptr<NSVGimage, util::nsvg_deleter> image(nsvgParse(text.data(), "px", 72.0f));
	std::unique_ptr<NSVGrasterizer, util::nsvg_deleter> r(nsvgCreateRasterizer());
	if (!image || !r)
		return 0;

	std::vector<unsigned char> small(37 * 23 * 4);
	nsvgRasterize(r.get(), image.get(), 0, 0, 1.0f, small.data(), 37, 23, 37 * 4);

	float scale = 1.0f;
	if (image->width > 0 && image->height > 0 && std::isfinite(image->width) && std::isfinite(image->height))
		scale = std::fmin(64.0f / image->width, 48.0f / image->height);
	std::vector<unsigned char> fitted(64 * 48 * 4);
	nsvgRasterize(r.get(), image.get(), 0, 0, scale, fitted.data(), 64, 48, 64 * 4);
	return 0;
}
