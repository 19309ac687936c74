# The disc-control tests swap discs in a started machine's CD-ROM drive: the
# emu tests' rig and the CHD reader tests' writer.
if(PL_TESTS)
  target_sources(${PL_TESTS} PRIVATE
    ${CMAKE_SOURCE_DIR}/tests/emu/machine/device_fixture.cpp
    ${CMAKE_SOURCE_DIR}/tests/emu/machine/machine_fixture.cpp
    ${CMAKE_SOURCE_DIR}/tests/emu/state/save_machine_fixture.cpp
    ${CMAKE_SOURCE_DIR}/tests/util/chd_writer.cpp)
  target_link_libraries(${PL_TESTS} PRIVATE devices_imagedev systems_drivers)
endif()
