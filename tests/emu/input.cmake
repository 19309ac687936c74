# The live input tests sit in a folder of their own inside emu_tests.
if(PL_TESTS)
  file(GLOB input_live_tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/emu/input/*.cpp)
  target_sources(${PL_TESTS} PRIVATE ${input_live_tests})
endif()
