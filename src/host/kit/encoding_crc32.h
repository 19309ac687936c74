// CRC-32 of the host utility kit (ISO-HDLC / zlib polynomial), the project's
// only implementation of it.
#ifndef KIRO_HOST_KIT_ENCODING_CRC32_H
#define KIRO_HOST_KIT_ENCODING_CRC32_H

#include <cstddef>
#include <cstdint>

extern "C" {

// Continues crc over len bytes of buf; pass 0 to start.
uint32_t encoding_crc32(uint32_t crc, const uint8_t *buf, size_t len);

}

#endif // KIRO_HOST_KIT_ENCODING_CRC32_H
