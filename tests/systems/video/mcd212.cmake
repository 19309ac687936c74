# The MCD212 rig: a started machine with the device, its screen and planes,
# on the emu tests' machine fixtures; the tests and the benchmark use it.
add_library(mcd212_rig STATIC
  ${CMAKE_CURRENT_LIST_DIR}/support/mcd212_rig.cpp
  ${CMAKE_CURRENT_LIST_DIR}/support/mcd212_cards.cpp)
target_include_directories(mcd212_rig PUBLIC ${CMAKE_SOURCE_DIR}/tests)
emu_test_rig(mcd212_rig)
target_link_libraries(mcd212_rig PUBLIC ${PL_NAME} systems_drivers)
if(PL_TESTS)
  target_link_libraries(${PL_TESTS} PRIVATE mcd212_rig)
endif()
# 68000 programs drive the device on the SCC68070 test machine.
if(PL_TESTS)
  include(${CMAKE_SOURCE_DIR}/tests/support/cdi_test_machine.cmake)
  # the rig library already brings the emu tests' machine fixtures
  target_link_libraries(${PL_TESTS} PRIVATE cdi_test_machine)
  # the include is guarded, so its folder variable may be another scope's
  set(CDI_TEST_MACHINE_DIR ${CMAKE_SOURCE_DIR}/tests/support)
  cdi_test_program(${PL_TESTS} ${CMAKE_CURRENT_LIST_DIR}/asm/mcd212_cards.s)
endif()
