# The CD-i systems' tests: the real records started with stand-in ROM files
# whose BIOS is one of our own programs, and the built-in demo content; the
# host memory tests read the machine through the host layer.
include(${CMAKE_SOURCE_DIR}/tests/support/cdi_test_machine.cmake)
if(PL_TESTS)
  cdi_test_machine(${PL_TESTS})
  target_link_libraries(${PL_TESTS} PRIVATE systems_drivers demo_content host_plugin)
  foreach(prog board_bus board_wait board_dma)
    cdi_test_program(${PL_TESTS} ${CMAKE_CURRENT_LIST_DIR}/asm/${prog}.s)
  endforeach()
  # the servo and slave controllers' own image
  m6805_add_program(${PL_TESTS} ${CMAKE_CURRENT_LIST_DIR}/asm/hc05_controller.s)
  target_compile_definitions(${PL_TESTS} PRIVATE KIRO_DEMO_CONTENT_DIR="${CMAKE_BINARY_DIR}/tools/demo/content")
  add_dependencies(${PL_TESTS} demo_files)
  # the demo end to end under the test host
  include(${CMAKE_CURRENT_LIST_DIR}/e2e/e2e.cmake)
endif()
