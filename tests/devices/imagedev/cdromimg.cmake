# The CD-ROM drive tests start whole machines with the emu tests' rig and
# build their CHD discs with the CHD reader tests' writer.
if(PL_TESTS)
  emu_test_rig(${PL_TESTS})
  target_link_libraries(${PL_TESTS} PRIVATE chd_test_writer systems_drivers)
endif()
