# The cartridge tests live in their own folder: the cartridge on the
# SCC68070 test machine, direct tests of registers, commands and timing, and
# a 68000 program that feeds and plays fixture streams.
if(PL_TESTS)
  file(GLOB cdidvc_test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/cdidvc/*.cpp)
  target_sources(${PL_TESTS} PRIVATE ${cdidvc_test_sources})
  include(${CMAKE_SOURCE_DIR}/tests/support/cdi_test_machine.cmake)
  cdi_test_machine(${PL_TESTS})
  cdi_test_program(${PL_TESTS} ${CMAKE_CURRENT_LIST_DIR}/cdidvc/asm/cdidvc_play.s)
  target_link_libraries(${PL_TESTS} PRIVATE z)
endif()
