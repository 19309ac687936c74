# The DAC tests start whole machines with the emu tests' rig.
if(PL_TESTS)
  emu_test_rig(${PL_TESTS})
  target_link_libraries(${PL_TESTS} PRIVATE systems_drivers)
endif()
