# The SCC68070 test machine of the board chips' tests, compiled once.
#
# Include this file from a test folder's .cmake (it guards itself), then:
#   cdi_test_machine(<test program>)
#       links the machine; the emu tests' machine rig joins the program
#       unless it already holds it
#   cdi_test_program(<test program> <source.s>)
#       assembles a program for the machine: linked at 0x400000, with
#       tests/support/asm on the include path (cdi_test.inc); the image is
#       "m68kasm/<name>.h" as for the core's programs
include_guard(GLOBAL)

set(CDI_TEST_MACHINE_DIR ${CMAKE_CURRENT_LIST_DIR})
set(CDI_TEST_RIG_SOURCES
  ${CMAKE_SOURCE_DIR}/tests/emu/device_fixture.cpp
  ${CMAKE_SOURCE_DIR}/tests/emu/machine_fixture.cpp
  ${CMAKE_SOURCE_DIR}/tests/emu/save_machine_fixture.cpp)

add_library(cdi_test_machine STATIC ${CDI_TEST_MACHINE_DIR}/cdi_test_machine.cpp)
target_include_directories(cdi_test_machine PUBLIC ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(cdi_test_machine PUBLIC devices_machine emu systems_drivers emu_drivers emu GTest::gtest)

function(cdi_test_machine target)
  get_target_property(have ${target} SOURCES)
  foreach(src IN LISTS CDI_TEST_RIG_SOURCES)
    if(NOT src IN_LIST have)
      target_sources(${target} PRIVATE ${src})
    endif()
  endforeach()
  target_link_libraries(${target} PRIVATE cdi_test_machine)
endfunction()

function(cdi_test_program target source)
  m68k_add_program(${target} ${source}
    LINKER_SCRIPT ${CDI_TEST_MACHINE_DIR}/asm/cdi_test.ld
    INCLUDE_DIRS ${CDI_TEST_MACHINE_DIR}/asm
    DEPENDS ${CDI_TEST_MACHINE_DIR}/asm/cdi_test.inc)
endfunction()
