# The CD-ROM drive tests start whole machines with the emu tests' rig and
# build their CHD discs with the CHD reader tests' writer.
if(PL_TESTS)
  target_sources(${PL_TESTS} PRIVATE
    ${CMAKE_SOURCE_DIR}/tests/emu/machine/device_fixture.cpp
    ${CMAKE_SOURCE_DIR}/tests/emu/machine/machine_fixture.cpp
    ${CMAKE_SOURCE_DIR}/tests/emu/state/save_machine_fixture.cpp
    ${CMAKE_SOURCE_DIR}/tests/util/chd_writer.cpp)
  target_link_libraries(${PL_TESTS} PRIVATE systems_drivers)
endif()
