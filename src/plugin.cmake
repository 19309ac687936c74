# The plug-in: one shared library over the folder libraries, exporting the
# host entry points and the kit's fallback file functions, nothing else.
set(KIRO_PLUGIN_ENTRY_POINTS
  retro_set_environment retro_set_video_refresh retro_set_audio_sample
  retro_set_audio_sample_batch retro_set_input_poll retro_set_input_state
  retro_init retro_deinit retro_api_version retro_get_system_info
  retro_get_system_av_info retro_set_controller_port_device retro_reset
  retro_run retro_serialize_size retro_serialize retro_unserialize
  retro_cheat_reset retro_cheat_set retro_load_game retro_load_game_special
  retro_unload_game retro_get_region retro_get_memory_data retro_get_memory_size)
# The kit's fallback file functions, exported for hosts that look them up.
set(KIRO_PLUGIN_VFS_FALLBACK
  retro_vfs_closedir_impl
  retro_vfs_dirent_get_name_impl
  retro_vfs_dirent_is_dir_impl
  retro_vfs_file_close_impl
  retro_vfs_file_flush_impl
  retro_vfs_file_get_path_impl
  retro_vfs_file_open_impl
  retro_vfs_file_read_impl
  retro_vfs_file_remove_impl
  retro_vfs_file_rename_impl
  retro_vfs_file_seek_impl
  retro_vfs_file_size_impl
  retro_vfs_file_tell_impl
  retro_vfs_file_truncate_impl
  retro_vfs_file_write_impl
  retro_vfs_mkdir_impl
  retro_vfs_opendir_impl
  retro_vfs_readdir_impl
  retro_vfs_stat_impl)

# A shared library needs a source of its own; the code comes from the
# static libraries, pulled in through the entry points.
set(kiro_plugin_stub ${CMAKE_BINARY_DIR}/plugin_stub.cpp)
if(NOT EXISTS ${kiro_plugin_stub})
  file(WRITE ${kiro_plugin_stub} "// The plug-in's code lives in the folder libraries.\n")
endif()

# Hosts take the core's id from the library's name, "<id>_vazaziza.so", and
# read "<id>_vazaziza.info" from their information folder.
add_library(kiro_cdi_plugin SHARED ${kiro_plugin_stub})
set_target_properties(kiro_cdi_plugin PROPERTIES
  PREFIX "" OUTPUT_NAME kiro_cdi_vazaziza
  LINK_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/host/plugin/exports.map)
foreach(sym IN LISTS KIRO_PLUGIN_ENTRY_POINTS KIRO_PLUGIN_VFS_FALLBACK)
  target_link_options(kiro_cdi_plugin PRIVATE "LINKER:--undefined=${sym}")
endforeach()
target_link_options(kiro_cdi_plugin PRIVATE
  "LINKER:--version-script=${CMAKE_CURRENT_SOURCE_DIR}/host/plugin/exports.map")
# Every symbol must resolve inside the plug-in; clang's sanitizer runtime
# leaves its own symbols to the host program, so only g++ builds check.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_link_options(kiro_cdi_plugin PRIVATE "LINKER:-z,defs")
endif()
if(KIRO_SHARED_LIBRARIES)
  # The folder libraries are shared here: the plug-in takes their objects
  # (and the object libraries they take in) and links only what lies outside
  # the project, so it stays one library with its own globals.
  foreach(lib IN LISTS KIRO_PROJECT_LIBRARIES)
    get_target_property(type ${lib} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      continue()
    endif()
    target_sources(kiro_cdi_plugin PRIVATE $<TARGET_OBJECTS:${lib}>)
    get_target_property(lib_srcs ${lib} SOURCES)
    foreach(s IN LISTS lib_srcs)
      if(s MATCHES "^\\$<TARGET_OBJECTS:")
        target_sources(kiro_cdi_plugin PRIVATE ${s})
      endif()
    endforeach()
    get_target_property(deps ${lib} LINK_LIBRARIES)
    foreach(d IN LISTS deps)
      if(NOT d IN_LIST KIRO_PROJECT_LIBRARIES AND NOT d STREQUAL "project_options")
        target_link_libraries(kiro_cdi_plugin PRIVATE ${d})
      endif()
    endforeach()
  endforeach()
else()
  target_link_libraries(kiro_cdi_plugin PRIVATE host_plugin)
endif()

# The information file beside the library, written from the same tables the
# plug-in answers with (extensions, BIOS files).
add_executable(make_core_info ${CMAKE_SOURCE_DIR}/tools/core_info/main.cpp)
target_link_libraries(make_core_info PRIVATE host_plugin)
add_dependencies(kiro_cdi_plugin make_core_info)
add_custom_command(TARGET kiro_cdi_plugin POST_BUILD
  COMMAND make_core_info $<TARGET_FILE_DIR:kiro_cdi_plugin>/kiro_cdi_vazaziza.info
  COMMENT "Writing kiro_cdi_vazaziza.info"
  VERBATIM)
