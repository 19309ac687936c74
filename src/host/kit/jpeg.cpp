// libjpeg reports errors by calling error_exit, which must not return: it
// jumps back to the decode call. Nothing with a destructor lives between
// the setjmp and the jumps.
#include "host/kit/jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <cstring>

#include <jpeglib.h>

// Holds only a borrowed pointer; the libjpeg state lives and dies within one decode call.
struct rjpeg
{
	const unsigned char *data = nullptr;
};

namespace {

struct error_manager
{
	// Must stay the first member: libjpeg hands back a pointer to this part, and error_exit casts
	// it to the whole structure.
	jpeg_error_mgr pub;
	std::jmp_buf jump;
};

[[noreturn]] void error_exit(j_common_ptr cinfo)
{
	std::longjmp(reinterpret_cast<error_manager *>(cinfo->err)->jump, 1);
}

void quiet_output(j_common_ptr) { }

void quiet_emit(j_common_ptr, int) { }

// warnings (corrupt data libjpeg can step over) are treated as errors
void strict_emit(j_common_ptr cinfo, int level)
{
	// libjpeg passes -1 for a warning and 0 or more for trace messages, which are dropped.
	if (level < 0)
		error_exit(cinfo);
}

int decode(const unsigned char *data, std::size_t size, void **buf, unsigned *width, unsigned *height, bool rgba, bool header_only)
{
	jpeg_decompress_struct cinfo;
	error_manager err;
	// Both pointers are set after setjmp. Without volatile on the pointer itself, its value would
	// be indeterminate after the jump and the cleanup could free the wrong address.
	unsigned char *volatile pixels = nullptr;
	JSAMPARRAY volatile row = nullptr;

	cinfo.err = jpeg_std_error(&err.pub);
	err.pub.error_exit = error_exit;
	err.pub.output_message = quiet_output;
	err.pub.emit_message = header_only ? quiet_emit : strict_emit;
	if (setjmp(err.jump))
	{
		jpeg_destroy_decompress(&cinfo);
		// Still null if the error came before the allocation, which free accepts.
		std::free(pixels);
		return -1;
	}
	jpeg_create_decompress(&cinfo);
	jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
	if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK)
	{
		jpeg_destroy_decompress(&cinfo);
		return -1;
	}
	// The header check ends before the size and colour tests, so a header that passes may still
	// belong to an image that decoding refuses.
	if (header_only)
	{
		jpeg_destroy_decompress(&cinfo);
		return 1;
	}
	// At the limit the pixels take 8192 × 8192 × 4 = 268,435,456 bytes. CMYK and YCCK are refused
	// because libjpeg does not convert them to RGB.
	if (cinfo.image_width == 0 || cinfo.image_height == 0 || cinfo.image_width > RJPEG_MAX_DIMENSION || cinfo.image_height > RJPEG_MAX_DIMENSION ||
			cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK)
	{
		jpeg_destroy_decompress(&cinfo);
		return -1;
	}
	// Has to be set after the header is read, which picks a default, and before decompression
	// starts. Grey images are expanded to three components too.
	cinfo.out_color_space = JCS_RGB;
	jpeg_start_decompress(&cinfo);
	const unsigned w = cinfo.output_width, h = cinfo.output_height;
	if (cinfo.output_components != 3)
		error_exit(reinterpret_cast<j_common_ptr>(&cinfo));
	pixels = static_cast<unsigned char *>(std::malloc(std::size_t(w) * h * 4));
	if (!pixels)
		error_exit(reinterpret_cast<j_common_ptr>(&cinfo));
	// This row comes from libjpeg's image pool and is released with it, so the error path frees
	// only the pixels.
	row = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, w * 3, 1);
	while (cinfo.output_scanline < h)
	{
		// Taken before the read, which advances output_scanline.
		const unsigned y = cinfo.output_scanline;
		jpeg_read_scanlines(&cinfo, row, 1);
		const unsigned char *src = row[0];
		unsigned char *dst = pixels + std::size_t(y) * w * 4;
		for (unsigned x = 0; x < w; x++, src += 3, dst += 4)
		{
			if (rgba)
			{
				dst[0] = src[0];
				dst[1] = src[1];
				dst[2] = src[2];
				dst[3] = 0xff;
			}
			else
			{
				// Red 0x12, green 0x34 and blue 0x56 give 0xff123456, stored in the machine's own
				// byte order.
				const std::uint32_t p = 0xff000000u | (std::uint32_t(src[0]) << 16) | (std::uint32_t(src[1]) << 8) | src[2];
				std::memcpy(dst, &p, 4);
			}
		}
	}
	// Finishing can still raise an error, so the caller's pointers are filled only afterwards and
	// a failure leaves the buffer null.
	jpeg_finish_decompress(&cinfo);
	jpeg_destroy_decompress(&cinfo);
	*buf = pixels;
	*width = w;
	*height = h;
	return 1;
}

} // anonymous namespace

rjpeg_t *rjpeg_alloc(void)
{
	return new (std::nothrow) rjpeg;
}

bool rjpeg_set_buf_ptr(rjpeg_t *rjpeg, const void *data)
{
	if (!rjpeg || !data)
		return false;
	rjpeg->data = static_cast<const unsigned char *>(data);
	return true;
}

int rjpeg_process_image(rjpeg_t *rjpeg, void **buf, std::size_t size, unsigned *width, unsigned *height, bool supports_rgba)
{
	if (!buf || !width || !height)
		return -1;
	*buf = nullptr;
	if (!rjpeg || !rjpeg->data || size == 0)
		return -1;
	return decode(rjpeg->data, size, buf, width, height, supports_rgba, false);
}

void rjpeg_free(rjpeg_t *rjpeg)
{
	// The compressed data and any returned pixels belong to the caller and are not released here.
	delete rjpeg;
}

bool rjpeg_header_ready(const void *data, std::size_t size)
{
	if (!data || size < 2)
		return false;
	void *buf = nullptr;
	unsigned w = 0, h = 0;
	return decode(static_cast<const unsigned char *>(data), size, &buf, &w, &h, false, true) == 1;
}
