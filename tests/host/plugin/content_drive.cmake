# The disc-control tests swap discs in a started machine's CD-ROM drive: the
# emu tests' rig and the CHD reader tests' writer.
if(PL_TESTS)
  emu_test_rig(${PL_TESTS})
  target_link_libraries(${PL_TESTS} PRIVATE chd_test_writer devices_imagedev systems_drivers)
  # each test in a working folder of its own, as the emu tests
  target_sources(${PL_TESTS} PRIVATE ${CMAKE_SOURCE_DIR}/tests/emu/state/working_folder.cpp)
endif()
