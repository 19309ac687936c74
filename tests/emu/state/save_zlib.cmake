# The state tests check CRC-32 signatures and inflate state files with zlib
# itself, independently of the code under test.
find_package(ZLIB REQUIRED)
target_link_libraries(${PL_TESTS} PRIVATE ZLIB::ZLIB)
