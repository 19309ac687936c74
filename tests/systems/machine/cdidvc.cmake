# The cartridge tests live in their own folder: a small bus around the
# cartridge, direct tests of registers, commands and timing, and a 68000
# program that feeds and plays a fixture stream. They start machines with
# the emu tests' rig.
if(PL_TESTS)
  file(GLOB cdidvc_test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/cdidvc/*.cpp)
  target_sources(${PL_TESTS} PRIVATE ${cdidvc_test_sources}
    ${CMAKE_SOURCE_DIR}/tests/emu/device_fixture.cpp
    ${CMAKE_SOURCE_DIR}/tests/emu/machine_fixture.cpp
    ${CMAKE_SOURCE_DIR}/tests/emu/save_machine_fixture.cpp)
  m68k_add_program(${PL_TESTS} ${CMAKE_CURRENT_LIST_DIR}/cdidvc/asm/cdidvc_play.s
    LINKER_SCRIPT ${CMAKE_SOURCE_DIR}/tests/devices/cpu/m68k/asm/m68k_test.ld)
  target_link_libraries(${PL_TESTS} PRIVATE emu systems_drivers emu_drivers emu z)
endif()
