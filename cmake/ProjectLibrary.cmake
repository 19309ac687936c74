# project_library(<name> <dir> [TREE] [EXCLUDE subdirs...] [DEPENDS libs...]
#                 [TEST_DEPENDS libs...])
#
# With KIRO_UNITY_BUILD (the sanitizer preset) the library compiles as a unity
# build (project_unity), except the sources matched by KIRO_UNITY_ALONE:
# those whose cost is their own template instances gain nothing from sharing
# a unit and would only make one unit the build's long pole.
#
# Makes src/<dir> one position-independent static library, a shared one with
# KIRO_SHARED_LIBRARIES (every .cpp/.c in the folder, one object per file;
# with TREE also those of its subfolders, except those EXCLUDE names, which
# are libraries of their own) and, when the mirrored test folders
# hold *.cpp files, one GoogleTest executable from them that links the same
# library, so nothing compiles twice. The test folders are tests/<dir> and,
# with TREE, tests/<dir>/<sub> for every subfolder <sub> of src/<dir>. Every
# *.cmake in those folders is included afterwards for extra rules (fixtures,
# generated programs, test libraries); it sees PL_NAME (the library) and
# PL_TESTS (the test program, when there is one). A folder without sources yet
# gives an empty interface library, so the lines in src/CMakeLists.txt can
# stand before the code lands. DEPENDS names only libraries made before: the
# libraries stand in one line from the bottom up, without cycles.
# project_path_under(<var> <dir> <path>): <var> is TRUE when <path> is <dir>
# or lies beneath it. Paths are compared as paths, never as regular
# expressions: a checkout may sit under a folder such as "c++", or one whose
# name holds a dot or a bracket.
function(project_path_under var dir path)
  cmake_path(IS_PREFIX dir "${path}" NORMALIZE under)
  set(${var} ${under} PARENT_SCOPE)
endfunction()

# project_drop_under(<list> <dir>): drops from the list <list> every path at
# or beneath <dir>.
function(project_drop_under list dir)
  set(kept "")
  foreach(p IN LISTS ${list})
    project_path_under(under ${dir} ${p})
    if(NOT under)
      list(APPEND kept ${p})
    endif()
  endforeach()
  set(${list} ${kept} PARENT_SCOPE)
endfunction()

function(project_library name dir)
  cmake_parse_arguments(PL "TREE" "" "EXCLUDE;DEPENDS;TEST_DEPENDS" ${ARGN})
  set(src_root ${CMAKE_SOURCE_DIR}/src/${dir})
  set(test_dirs ${CMAKE_SOURCE_DIR}/tests/${dir})
  if(PL_TREE)
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${src_root}/*.cpp ${src_root}/*.c)
    file(GLOB_RECURSE subdirs LIST_DIRECTORIES true ${src_root}/*)
    foreach(ex IN LISTS PL_EXCLUDE)
      project_drop_under(srcs ${src_root}/${ex})
      project_drop_under(subdirs ${src_root}/${ex})
    endforeach()
    foreach(sub IN LISTS subdirs)
      if(IS_DIRECTORY ${sub})
        file(RELATIVE_PATH rel ${src_root} ${sub})
        list(APPEND test_dirs ${CMAKE_SOURCE_DIR}/tests/${dir}/${rel})
      endif()
    endforeach()
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${src_root}/*.cpp ${src_root}/*.c)
  endif()
  foreach(dep IN LISTS PL_DEPENDS)
    if(dep MATCHES "^[a-z0-9_]+$" AND NOT TARGET ${dep} AND dep IN_LIST KIRO_PROJECT_LIBRARIES)
      message(FATAL_ERROR "${name} depends on ${dep}, which stands above it")
    endif()
  endforeach()
  if(NOT srcs)
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE project_options ${PL_DEPENDS})
    return()
  endif()
  if(KIRO_SHARED_LIBRARIES)
    add_library(${name} SHARED ${srcs})
  else()
    add_library(${name} STATIC ${srcs})
  endif()
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  if(KIRO_UNITY_BUILD)
    project_unity(${name})
  endif()
  target_link_libraries(${name} PUBLIC project_options ${PL_DEPENDS})

  if(KIRO_BUILD_TESTS)
    set(PL_NAME ${name})
    set(PL_TESTS "")
    set(tsrcs "")
    set(extra "")
    foreach(tdir IN LISTS test_dirs)
      file(GLOB found CONFIGURE_DEPENDS ${tdir}/*.cpp)
      list(APPEND tsrcs ${found})
      file(GLOB found CONFIGURE_DEPENDS ${tdir}/*.cmake)
      list(APPEND extra ${found})
    endforeach()
    if(tsrcs)
      set(PL_TESTS ${name}_tests)
      add_executable(${name}_tests ${tsrcs})
      target_link_libraries(${name}_tests PRIVATE ${name} ${PL_TEST_DEPENDS}
        GTest::gtest GTest::gtest_main GTest::gmock)
      target_include_directories(${name}_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
      gtest_discover_tests(${name}_tests DISCOVERY_MODE PRE_TEST
        WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
        PROPERTIES ENVIRONMENT "KIRO_SOURCE_DIR=${CMAKE_SOURCE_DIR};KIRO_BINARY_DIR=${CMAKE_BINARY_DIR}")
    endif()
    foreach(f IN LISTS extra)
      include(${f})
    endforeach()
  endif()
endfunction()

option(KIRO_UNITY_BUILD "Folder libraries as unity builds (test builds)" OFF)
set(KIRO_UNITY_BATCH 16 CACHE STRING "Sources in one unit of a unity build")

# project_unity(<target>): the target's C++ sources compile KIRO_UNITY_BATCH
# to a unit, each unit including them in their order, and the units stand
# in the target's sources where those did. The order matters: it is the
# order of static initialisation (device types register themselves, test
# cases too), which CMake's own unity build reverses by linking its units
# last first. Sources matched by KIRO_UNITY_ALONE (paths under src/,
# wildcards allowed), generated sources and C sources compile on their own.
# Call once, after the target has all its sources.
function(project_unity target)
  get_target_property(srcs ${target} SOURCES)
  get_target_property(base ${target} SOURCE_DIR)
  set(dir ${CMAKE_BINARY_DIR}/unity/${target})
  set(result "")
  set(batch "")
  set(units 0)
  # writes the batch as the next unit (a single source stays as it is)
  macro(unity_flush)
    list(LENGTH batch size)
    if(size GREATER 1)
      set(text "// Unity unit of ${target}: these sources, in this order.\n")
      foreach(b IN LISTS batch)
        string(APPEND text "#include \"${b}\"\n")
      endforeach()
      set(unit ${dir}/unit_${units}.cpp)
      file(CONFIGURE OUTPUT ${unit} CONTENT "${text}" @ONLY)
      list(APPEND result ${unit})
      math(EXPR units "${units} + 1")
    else()
      list(APPEND result ${batch})
    endif()
    set(batch "")
  endmacro()
  foreach(s IN LISTS srcs)
    set(alone FALSE)
    if(s MATCHES "^\\$<" OR NOT s MATCHES "\\.(cpp|cc)$")
      set(alone TRUE)
    else()
      get_filename_component(abs ${s} ABSOLUTE BASE_DIR ${base})
      project_path_under(generated ${CMAKE_BINARY_DIR} ${abs})
      if(generated)
        set(alone TRUE)
      else()
        file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/src ${abs})
        foreach(pattern IN LISTS KIRO_UNITY_ALONE)
          # only the wildcard is special; a dot is a dot
          string(REGEX REPLACE "([][.+?^$()|\\\\])" "\\\\\\1" re "${pattern}")
          string(REPLACE "*" "[^/]*" re "^${re}$")
          if(rel MATCHES "${re}")
            set(alone TRUE)
          endif()
        endforeach()
      endif()
    endif()
    if(alone)
      unity_flush()
      list(APPEND result ${s})
    else()
      list(APPEND batch ${abs})
      list(LENGTH batch size)
      if(size EQUAL KIRO_UNITY_BATCH)
        unity_flush()
      endif()
    endif()
  endforeach()
  unity_flush()
  set_property(TARGET ${target} PROPERTY SOURCES ${result})
endfunction()

# project_benchmark(<name> <source> [libs...]): one Google Benchmark program,
# registered with CTest as a token smoke run (no timing is checked).
function(project_benchmark name src)
  add_executable(${name} ${src})
  target_link_libraries(${name} PRIVATE project_options ${ARGN} benchmark::benchmark)
  if(KIRO_BUILD_TESTS)
    add_test(NAME bench_smoke.${name}
      COMMAND ${name} --benchmark_min_time=0.001 --benchmark_repetitions=1)
    project_test_time_limit(bench_smoke.${name})
  endif()
endfunction()

# project_fuzzer(<name> <source> [libs...]): a libFuzzer target under the fuzz
# preset; in the g++ presets the same entry point is linked to a small driver
# that feeds every stored corpus file in fuzz/<name>/corpus once, as a test.
function(project_fuzzer name src)
  if(KIRO_BUILD_FUZZ)
    add_executable(fuzz_${name} ${src})
    target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(fuzz_${name} PRIVATE project_options ${ARGN})
  elseif(KIRO_BUILD_TESTS)
    # The driver is compiled once for all of them.
    if(NOT TARGET fuzz_corpus_driver)
      add_library(fuzz_corpus_driver OBJECT ${CMAKE_SOURCE_DIR}/fuzz/corpus_driver.cpp)
      target_link_libraries(fuzz_corpus_driver PRIVATE project_options)
    endif()
    add_executable(fuzz_${name}_corpus ${src} $<TARGET_OBJECTS:fuzz_corpus_driver>)
    target_link_libraries(fuzz_${name}_corpus PRIVATE project_options ${ARGN})
    add_test(NAME fuzz_corpus.${name}
      COMMAND fuzz_${name}_corpus ${CMAKE_SOURCE_DIR}/fuzz/${name}/corpus)
    project_test_time_limit(fuzz_corpus.${name})
  endif()
endfunction()
