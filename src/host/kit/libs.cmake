# System libraries behind the host utility kit: zlib for the CRC-32.
find_package(ZLIB REQUIRED)
target_link_libraries(host_kit PUBLIC ZLIB::ZLIB)
