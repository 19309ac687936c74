# The disk region tests build their CHD images with the CHD reader tests'
# writer.
if(PL_TESTS)
  target_sources(${PL_TESTS} PRIVATE ${CMAKE_SOURCE_DIR}/tests/util/chd_writer.cpp)
endif()
