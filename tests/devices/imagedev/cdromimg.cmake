# The CD-ROM drive tests start whole machines with the emu tests' rig,
# build their CHD discs with the CHD reader tests' writer and fail host file
# calls through the test host's instrumented file table.
if(PL_TESTS)
  emu_test_rig(${PL_TESTS})
  target_link_libraries(${PL_TESTS} PRIVATE chd_test_writer systems_drivers testhost_vfs)
  # each test in a working folder of its own, as the emu tests
  target_sources(${PL_TESTS} PRIVATE ${CMAKE_SOURCE_DIR}/tests/emu/state/working_folder.cpp)
endif()
