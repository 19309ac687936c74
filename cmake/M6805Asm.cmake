# Build-time assembly of 6805 programs with Debian's sdcc tools.
#
# m6805_add_program(<target> <source.s> [DEPENDS files...] [INCLUDE_DIRS dirs...])
#
# Assembles <source.s> with sdas6808 (the source selects the 68HC05 with
# `.hc05`; .include looks in the source's folder, then in INCLUDE_DIRS),
# links it with sdld6808 -i and turns the result into an 8 KiB image
# (makebin -s 8192: unused bytes are 0xFF), then generates, for program
# <name> (the source's base name):
#   m6805asm/<name>.h   namespace m6805asm::<name>: `image`, `image_size`,
#                       one constexpr u16 per symbol of the assembler's
#                       symbol file, and `listing`: {opcode, cycles} for
#                       every line the listing gives a cycle count
#   m6805asm/<name>.cpp the image bytes
# The .cpp joins <target>'s objects and the header is reachable as
# "m6805asm/<name>.h". Programs place themselves with `.area (ABS)` and
# `.org`, so symbols are addresses and image offsets.
#
# Run as a script (cmake -P), this file is the generation step itself.

include(${CMAKE_CURRENT_LIST_DIR}/AsmImage.cmake)

if(CMAKE_SCRIPT_MODE_FILE)
  cmake_policy(VERSION 3.25)
  foreach(v SYM LST BIN NAME OUT_H OUT_CPP)
    if(NOT DEFINED ${v})
      message(FATAL_ERROR "M6805Asm: ${v} not given")
    endif()
  endforeach()

  # Symbols: "name  VALUE" pairs of the symbol table; the assembler's own
  # (".__.") are left out.
  file(STRINGS ${SYM} symlines)
  set(decls "")
  set(seen "")
  foreach(line IN LISTS symlines)
    string(REPLACE "|" ";" cells "${line}")
    foreach(cell IN LISTS cells)
      if(cell MATCHES "^[ 0-9]*[ ]([A-Za-z_][A-Za-z0-9_]*)[ =]+([0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f])( |$)")
        set(sym ${CMAKE_MATCH_1})
        if(sym STREQUAL "image" OR sym STREQUAL "image_size" OR sym STREQUAL "listing" OR sym STREQUAL "listed")
          message(FATAL_ERROR "M6805Asm: ${NAME}.s defines '${sym}', a name the generated header uses")
        endif()
        if(NOT sym IN_LIST seen)
          list(APPEND seen ${sym})
          string(APPEND decls "inline constexpr std::uint16_t ${sym} = 0x${CMAKE_MATCH_2};\n")
        endif()
      endif()
    endforeach()
  endforeach()

  # The listing's cycle column: "ADDR OP [..]   [ n]".
  file(STRINGS ${LST} lstlines)
  set(listed "")
  foreach(line IN LISTS lstlines)
    if(line MATCHES "^ +[0-9A-F][0-9A-F][0-9A-F][0-9A-F] ([0-9A-F][0-9A-F])[ 0-9A-F]*\\[ *([0-9]+)\\]")
      string(APPEND listed "\t{ 0x${CMAKE_MATCH_1}, ${CMAKE_MATCH_2} },\n")
    endif()
  endforeach()
  if(listed STREQUAL "")
    set(listed "\t{ 0, 0 },\n")
  endif()

  string(APPEND decls
    "struct listed { std::uint8_t opcode, cycles; };\n"
    "inline constexpr listed listing[] = {\n${listed}};\n")
  asm_write_image(m6805asm ${NAME} ${BIN} "${decls}" ${OUT_H} ${OUT_CPP})
  return()
endif()

# Configuration: the three tools must exist; tests that need them never skip.
function(m6805_find_tools)
  foreach(tool sdas6808 sdld6808 makebin)
    string(TOUPPER ${tool} up)
    find_program(M6805_${up} ${tool})
    if(NOT M6805_${up})
      message(FATAL_ERROR
        "${tool} not found: the 6805 core's tests assemble and link 6805 code "
        "with the sdcc tools (sdas6808, sdld6808, makebin). Install the Debian "
        "package sdcc (listed in tools/packages.txt).")
    endif()
  endforeach()
endfunction()

function(m6805_add_program target source)
  cmake_parse_arguments(MA "" "" "DEPENDS;INCLUDE_DIRS" ${ARGN})
  if(NOT M6805_SDAS6808)
    m6805_find_tools()
  endif()
  get_filename_component(src ${source} ABSOLUTE)
  get_filename_component(name ${source} NAME_WE)
  get_filename_component(srcdir ${src} DIRECTORY)
  set(gen ${CMAKE_BINARY_DIR}/m6805asm/${target})
  set(work ${gen}/m6805asm)
  file(MAKE_DIRECTORY ${work})
  set(incs -I${srcdir})
  foreach(dir IN LISTS MA_INCLUDE_DIRS)
    list(APPEND incs -I${dir})
  endforeach()

  # sdas writes the listing and symbol file beside the object it is given.
  add_custom_command(
    OUTPUT ${work}/${name}.h ${work}/${name}.cpp
    COMMAND ${M6805_SDAS6808} -l -o -s ${incs} ${work}/${name}.rel ${src}
    COMMAND ${M6805_SDLD6808} -n -i ${work}/${name}.ihx ${work}/${name}.rel
    COMMAND ${M6805_MAKEBIN} -s 8192 ${work}/${name}.ihx ${work}/${name}.bin
    COMMAND ${CMAKE_COMMAND} -DSYM=${work}/${name}.sym -DLST=${work}/${name}.lst
      -DBIN=${work}/${name}.bin -DNAME=${name}
      -DOUT_H=${work}/${name}.h -DOUT_CPP=${work}/${name}.cpp
      -P ${CMAKE_CURRENT_FUNCTION_LIST_FILE}
    DEPENDS ${src} ${MA_DEPENDS} ${CMAKE_CURRENT_FUNCTION_LIST_FILE} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/AsmImage.cmake
    COMMENT "Assembling 6805 program ${name}"
    VERBATIM)
  asm_add_image_object(${target} ${target}_m6805asm_${name} ${gen} ${work}/${name}.h ${work}/${name}.cpp)
endfunction()

if(KIRO_BUILD_TESTS)
  m6805_find_tools()
endif()
