# How the GoogleTest programs are registered with CTest.
#
# Each program runs as one process over all its cases (under the sanitizers
# a process spends up to a second starting, so one process per case made
# starting dominate the suite's time), in an order of its own: the cases
# are shuffled with the fixed seed KIRO_TEST_SEED, so that a case that
# needs another to run before it, or one that leaves something behind,
# fails in CI and fails the same way on the next run. Every registration of
# the project, including those in tests/<dir>/*.cmake, goes through
# gtest_discover_tests(<target> ...), which is redefined here to register
# the program as the test <target>; WORKING_DIRECTORY, EXTRA_ARGS,
# TEST_PREFIX, TEST_SUFFIX and PROPERTIES keep their meaning, the discovery
# options are not needed. gtest prints only the failing cases
# (--gtest_brief), so a failure names its case in CTest's output, and the
# seed with it. Run one case with the program itself and --gtest_filter.

set(KIRO_TEST_SEED 1 CACHE STRING "Seed of the shuffled case order of every GoogleTest program (1 to 99999)")

# Time limits. Every test has one (CTest's TIMEOUT): its own registration's,
# else the table's, else KIRO_TEST_TIME_LIMIT; tests/tools/time_limits.cmake
# refuses a test without one. A GoogleTest program also links a listener
# (tests/support/case_time_limit.cpp) that ends it with the name of the
# running case when that case runs past KIRO_CASE_TIME_LIMIT, or when the
# program reaches nine tenths of its own limit: CTest would end the program
# without saying which case hung. Under the sanitizer preset, two tests at a
# time, the slowest case takes about 35 s and most programs under 65 s; the
# table lists those that take longer, at about four times their time.
set(KIRO_TEST_TIME_LIMIT 300 CACHE STRING "Time limit of a test in seconds, where the table gives none")
set(KIRO_CASE_TIME_LIMIT 180 CACHE STRING "Time limit of one GoogleTest case in seconds")
set(project_test_time_limits
  emu_tests 600             # 140 s
  cdi_demo_e2e_tests 600    # 115 s (155 to 210 s on a busy machine)
  host_plugin_tests 900     # 530 s, its sequences apart
  host_plugin_tests_sequence 600  # 160 s
)

# project_test_time_limit(<test>...): sets each test's TIMEOUT unless its
# registration gave one. Call in the folder that registered the tests.
function(project_test_time_limit)
  foreach(test IN LISTS ARGN)
    get_test_property(${test} TIMEOUT limit)
    if(NOT limit)
      list(FIND project_test_time_limits ${test} at)
      if(at GREATER_EQUAL 0)
        math(EXPR at "${at} + 1")
        list(GET project_test_time_limits ${at} limit)
      else()
        set(limit ${KIRO_TEST_TIME_LIMIT})
      endif()
      set_tests_properties(${test} PROPERTIES TIMEOUT ${limit})
    endif()
  endforeach()
endfunction()

add_library(case_time_limit OBJECT ${CMAKE_SOURCE_DIR}/tests/support/case_time_limit.cpp)
target_link_libraries(case_time_limit PRIVATE project_options GTest::gtest)

function(gtest_discover_tests target)
  # PARSE_ARGV keeps a property value that is itself a list in one piece.
  cmake_parse_arguments(PARSE_ARGV 1 PG "NO_PRETTY_TYPES;NO_PRETTY_VALUES"
    "WORKING_DIRECTORY;TEST_PREFIX;TEST_SUFFIX;TEST_LIST;DISCOVERY_TIMEOUT;DISCOVERY_MODE;XML_OUTPUT_DIR"
    "EXTRA_ARGS;PROPERTIES")
  if(PG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "gtest_discover_tests(${target}): unknown arguments ${PG_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT PG_WORKING_DIRECTORY)
    set(PG_WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()

  set(name "${PG_TEST_PREFIX}${target}${PG_TEST_SUFFIX}")
  add_test(NAME ${name}
    COMMAND ${target} --gtest_brief=1 --gtest_shuffle --gtest_random_seed=${KIRO_TEST_SEED} ${PG_EXTRA_ARGS}
    WORKING_DIRECTORY ${PG_WORKING_DIRECTORY})
  # a sharding left in the environment would run only part of the program
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT_MODIFICATION "GTEST_TOTAL_SHARDS=unset:;GTEST_SHARD_INDEX=unset:"
    LABELS gtest)
  set(key "")
  foreach(item IN LISTS PG_PROPERTIES)
    if(key STREQUAL "")
      set(key ${item})
    else()
      set_tests_properties(${name} PROPERTIES ${key} "${item}")
      set(key "")
    endif()
  endforeach()
  if(NOT key STREQUAL "")
    message(FATAL_ERROR "gtest_discover_tests(${target}): property ${key} has no value")
  endif()

  project_test_time_limit(${name})
  get_test_property(${name} TIMEOUT limit)
  math(EXPR program_limit "${limit} * 9 / 10")
  set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT_MODIFICATION
    "KIRO_CASE_TIME_LIMIT=set:${KIRO_CASE_TIME_LIMIT}" "KIRO_PROGRAM_TIME_LIMIT=set:${program_limit}")
  # a program registered as two tests links the listener once
  get_property(linked TARGET ${target} PROPERTY KIRO_CASE_TIME_LIMIT_LINKED)
  if(NOT linked)
    target_link_libraries(${target} PRIVATE case_time_limit)
    set_property(TARGET ${target} PROPERTY KIRO_CASE_TIME_LIMIT_LINKED ON)
  endif()
endfunction()

# Test programs and test libraries: the targets whose every source lies in
# tests/ or is generated in the build folder. They get a precompiled header
# of GoogleTest (about a second of parsing saved per source), compile as
# unity builds with KIRO_TEST_UNITY (the sanitizer preset: a test source
# spends most of its time on the inline code of the headers it shares with
# its neighbours, which a unit compiles once; at -O2 GCC 12 warns about its
# own inlined string code in larger units, so the default build compiles
# them one by one) and, when KIRO_TEST_OPTIMIZE is set (the sanitizer
# preset: -O0), their own optimisation level: the code under test keeps the
# build's, test code compiles in half the time. The benchmark and fuzz
# corpus programs (sources in bench/ and fuzz/ besides tests/) take that
# optimisation level too: under the sanitizers they only run as smoke tests.
# Call once, after every target exists.
set(KIRO_TEST_OPTIMIZE "" CACHE STRING "Optimisation flag for test code only (empty: the build's own)")
option(KIRO_TEST_PCH "Precompiled GoogleTest header for the test targets" ON)
option(KIRO_TEST_UNITY "Test programs and test libraries as unity builds" OFF)

function(project_tune_test_targets)
  set(dirs ${CMAKE_SOURCE_DIR})
  set(all "")
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(sub DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${sub})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    list(APPEND all ${targets})
  endwhile()

  foreach(t IN LISTS all)
    get_target_property(type ${t} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    get_target_property(srcs ${t} SOURCES)
    get_target_property(base ${t} SOURCE_DIR)
    set(test_only TRUE)
    set(test_like TRUE)
    set(compiled 0)
    foreach(s IN LISTS srcs)
      if(s MATCHES "^\\$<" OR NOT s MATCHES "\\.(cpp|cc|c)$")
        continue()
      endif()
      get_filename_component(abs ${s} ABSOLUTE BASE_DIR ${base})
      math(EXPR compiled "${compiled} + 1")
      project_path_under(in_units ${CMAKE_BINARY_DIR}/unity ${abs})
      project_path_under(in_tests ${CMAKE_SOURCE_DIR}/tests ${abs})
      project_path_under(in_build ${CMAKE_BINARY_DIR} ${abs})
      project_path_under(in_bench ${CMAKE_SOURCE_DIR}/bench ${abs})
      project_path_under(in_fuzz ${CMAKE_SOURCE_DIR}/fuzz ${abs})
      # a folder library's unity units (made already) are not test code
      if(in_units OR (NOT in_tests AND NOT in_build))
        set(test_only FALSE)
        if(NOT in_bench AND NOT in_fuzz)
          set(test_like FALSE)
          break()
        endif()
      endif()
    endforeach()
    if(NOT test_like OR compiled EQUAL 0)
      continue()
    endif()
    if(KIRO_TEST_OPTIMIZE)
      target_compile_options(${t} PRIVATE ${KIRO_TEST_OPTIMIZE})
    endif()
    if(NOT test_only)
      continue()
    endif()
    # Only where it pays: a precompiled header costs about as much as two
    # sources parsing it.
    if(KIRO_TEST_PCH AND compiled GREATER 2)
      target_precompile_headers(${t} PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
    endif()
    if(KIRO_TEST_UNITY AND compiled GREATER 1)
      project_unity(${t})
    endif()
  endforeach()
endfunction()

# project_thread_tests(<name> <dir> [libs...]): the GoogleTest program <name>
# from tests/<dir>/*.cpp, linking the libraries given, labelled "threads":
# the tests that start threads, which the tsan preset builds (target
# threads_tests, over only what these programs link) and runs alone. The
# other presets build and run them with the rest.
function(project_thread_tests name dir)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*.cpp)
  if(NOT srcs)
    message(FATAL_ERROR "project_thread_tests(${name}): no sources in tests/${dir}")
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    PROPERTIES LABELS "gtest;threads")
  if(NOT TARGET threads_tests)
    add_custom_target(threads_tests)
  endif()
  add_dependencies(threads_tests ${name})
endfunction()
