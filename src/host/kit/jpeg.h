// The utility kit's JPEG reader, over libjpeg: a decoder is given the
// whole file in memory and produces 32-bit pixels (0xAARRGGBB, opaque).
#ifndef KIRO_HOST_KIT_JPEG_H
#define KIRO_HOST_KIT_JPEG_H

#include <cstddef>
#include <cstdint>

struct rjpeg;
typedef struct rjpeg rjpeg_t;

// images larger than this on either side are refused before any pixel
// memory is allocated
constexpr unsigned RJPEG_MAX_DIMENSION = 8192;

rjpeg_t *rjpeg_alloc(void);
// the data must stay valid until the decoder is freed; false for no data
bool rjpeg_set_buf_ptr(rjpeg_t *rjpeg, const void *data);
// Decodes size bytes of the data: 1 done (buf receives malloc'ed pixels,
// rows of width × 4 bytes, freed by the caller with free), 0 not yet done,
// -1 failed (buf is null). With supports_rgba the bytes of each pixel are
// R, G, B, A in memory order instead.
int rjpeg_process_image(rjpeg_t *rjpeg, void **buf, std::size_t size, unsigned *width, unsigned *height, bool supports_rgba);
void rjpeg_free(rjpeg_t *rjpeg);
// whether the data begins with a readable JPEG header
bool rjpeg_header_ready(const void *data, std::size_t size);

#endif // KIRO_HOST_KIT_JPEG_H
