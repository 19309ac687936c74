# The emu tests' machine rig, compiled once for every program that starts
# machines on it: the test devices, the fake executing device and front end
# with the state tests' devices, and the sound tests' sources. Object
# libraries, so that a program links every object (and so every device type
# they register) as it did when it compiled the sources itself.
set(emu_rig_dir ${CMAKE_SOURCE_DIR}/tests/emu)
add_library(emu_test_devices OBJECT ${emu_rig_dir}/machine/device_fixture.cpp)
add_library(emu_test_machine OBJECT ${emu_rig_dir}/machine/machine_fixture.cpp
  ${emu_rig_dir}/state/save_machine_fixture.cpp)
add_library(emu_test_sound OBJECT ${emu_rig_dir}/sound/sound_fixture.cpp)
foreach(rig emu_test_devices emu_test_machine emu_test_sound)
  target_include_directories(${rig} PUBLIC ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${rig} PUBLIC emu)
endforeach()

# emu_test_rig(<target> [SOUND]): the target links the devices and the
# machine (and the sound sources), unless it already holds them.
function(emu_test_rig target)
  cmake_parse_arguments(PARSE_ARGV 1 ER "SOUND" "" "")
  set(rigs emu_test_devices emu_test_machine)
  if(ER_SOUND)
    list(APPEND rigs emu_test_sound)
  endif()
  get_target_property(have ${target} LINK_LIBRARIES)
  foreach(rig IN LISTS rigs)
    if(NOT rig IN_LIST have)
      target_link_libraries(${target} PRIVATE ${rig})
    endif()
  endforeach()
endfunction()

if(PL_TESTS)
  get_target_property(emu_test_sources ${PL_TESTS} SOURCES)
  list(REMOVE_ITEM emu_test_sources ${emu_rig_dir}/machine/device_fixture.cpp
    ${emu_rig_dir}/machine/machine_fixture.cpp ${emu_rig_dir}/state/save_machine_fixture.cpp
    ${emu_rig_dir}/sound/sound_fixture.cpp)
  set_property(TARGET ${PL_TESTS} PROPERTY SOURCES ${emu_test_sources})
  emu_test_rig(${PL_TESTS} SOUND)
endif()
