/*
 * Continues a CRC-32 over a buffer through zlib's crc32_z.
 */
#include "host/kit/encoding_crc32.h"

#include <zlib.h>

extern "C" uint32_t encoding_crc32(uint32_t crc, const uint8_t *buf, size_t len)
{
	// zlib would answer a null buffer with 0 and lose the running value.
	if (!buf || !len)
		return crc;
	return uint32_t(crc32_z(crc, buf, len));
}
