# The plug-in: one shared library over the folder libraries, exporting the
# host entry points and nothing else.
set(KIRO_PLUGIN_ENTRY_POINTS
  retro_set_environment retro_set_video_refresh retro_set_audio_sample
  retro_set_audio_sample_batch retro_set_input_poll retro_set_input_state
  retro_init retro_deinit retro_api_version retro_get_system_info
  retro_get_system_av_info retro_set_controller_port_device retro_reset
  retro_run retro_serialize_size retro_serialize retro_unserialize
  retro_cheat_reset retro_cheat_set retro_load_game retro_load_game_special
  retro_unload_game retro_get_region retro_get_memory_data retro_get_memory_size)

# A shared library needs a source of its own; the code comes from the
# static libraries, pulled in through the entry points.
set(kiro_plugin_stub ${CMAKE_BINARY_DIR}/plugin_stub.cpp)
if(NOT EXISTS ${kiro_plugin_stub})
  file(WRITE ${kiro_plugin_stub} "// The plug-in's code lives in the folder libraries.\n")
endif()

add_library(kiro_cdi_plugin SHARED ${kiro_plugin_stub})
set_target_properties(kiro_cdi_plugin PROPERTIES
  PREFIX "" OUTPUT_NAME kiro_cdi
  LINK_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/host/exports.map)
foreach(sym IN LISTS KIRO_PLUGIN_ENTRY_POINTS)
  target_link_options(kiro_cdi_plugin PRIVATE "LINKER:--undefined=${sym}")
endforeach()
target_link_options(kiro_cdi_plugin PRIVATE
  "LINKER:--version-script=${CMAKE_CURRENT_SOURCE_DIR}/host/exports.map")
# Every symbol must resolve inside the plug-in; clang's sanitizer runtime
# leaves its own symbols to the host program, so only g++ builds check.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_link_options(kiro_cdi_plugin PRIVATE "LINKER:-z,defs")
endif()
target_link_libraries(kiro_cdi_plugin PRIVATE
  host host_kit util emu emu_drivers
  devices_cpu_m68k devices_cpu_m6805 devices_machine devices_sound devices_imagedev
  systems_drivers systems_machine systems_video frontend frontend_ui)
