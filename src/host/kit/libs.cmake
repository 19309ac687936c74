# System libraries behind the host utility kit: zlib for the CRC-32.
find_package(ZLIB REQUIRED)
target_link_libraries(host_kit PUBLIC ZLIB::ZLIB)
# The CHD reader's codecs: Zstandard and FLAC.
find_library(ZSTD_LIBRARY NAMES zstd REQUIRED)
find_path(ZSTD_INCLUDE_DIR zstd.h REQUIRED)
find_library(FLAC_LIBRARY NAMES FLAC REQUIRED)
find_path(FLAC_INCLUDE_DIR FLAC/stream_decoder.h REQUIRED)
target_link_libraries(host_kit PUBLIC ${ZSTD_LIBRARY} ${FLAC_LIBRARY})
target_include_directories(host_kit SYSTEM PUBLIC ${ZSTD_INCLUDE_DIR} ${FLAC_INCLUDE_DIR})
# The JPEG reader.
find_package(JPEG REQUIRED)
target_link_libraries(host_kit PUBLIC JPEG::JPEG)
