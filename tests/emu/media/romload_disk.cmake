# The disk region tests build their CHD images with the CHD reader tests'
# writer.
if(PL_TESTS)
  target_link_libraries(${PL_TESTS} PRIVATE chd_test_writer)
endif()
