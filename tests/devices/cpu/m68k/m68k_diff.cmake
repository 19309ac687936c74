# Differential check of the 68000 core against qemu-user's 68000 emulation
# (qemu-m68k -cpu m68000): generated cases, assembled and linked at test time.
# The reference is part of the tests: a machine that builds them needs it.
find_program(M68K_QEMU_PROGRAM qemu-m68k)
if(NOT M68K_QEMU_PROGRAM)
  message(FATAL_ERROR
    "qemu-m68k not found: the differential test of the 68000 core runs its "
    "cases under qemu-m68k -cpu m68000. Install the Debian package qemu-user "
    "(listed in tools/packages.txt), or configure with -DKIRO_BUILD_TESTS=OFF "
    "to build without the tests.")
endif()

add_library(m68k_diff STATIC
  ${CMAKE_CURRENT_LIST_DIR}/diff/diff_gen.cpp ${CMAKE_CURRENT_LIST_DIR}/diff/diff_run.cpp)
target_link_libraries(m68k_diff PUBLIC m68k_test_machine)
target_compile_definitions(m68k_diff PUBLIC
  M68K_AS="${M68K_AS}" M68K_LD="${M68K_LD}" M68K_QEMU="${M68K_QEMU_PROGRAM}")

add_executable(m68k_diff_tests ${CMAKE_CURRENT_LIST_DIR}/diff/diff_test.cpp)
target_link_libraries(m68k_diff_tests PRIVATE m68k_diff GTest::gtest GTest::gtest_main)
gtest_discover_tests(m68k_diff_tests DISCOVERY_MODE PRE_TEST PROPERTIES TIMEOUT 900)

# tools/m68k-diff-sweep runs this over a seed range; not part of the tests.
add_executable(m68k_diff_sweep ${CMAKE_CURRENT_LIST_DIR}/diff/diff_sweep.cpp)
target_link_libraries(m68k_diff_sweep PRIVATE m68k_diff)
