# Build-time assembly of 68000 programs with the m68k-linux-gnu binutils.
#
# m68k_add_program(<target> <source.s> LINKER_SCRIPT <file.ld> [DEPENDS files...]
#                  [INCLUDE_DIRS dirs...])
#
# Assembles <source.s> (as -m68000; .include looks in the source's folder,
# then in INCLUDE_DIRS), links it with the given script, turns
# the result into a flat image (objcopy -O binary) and generates, for program
# <name> (the source's base name):
#   m68kasm/<name>.h   namespace m68kasm::<name>: `image`, `image_size` and
#                      one constexpr u32 per symbol that nm lists
#   m68kasm/<name>.cpp the image bytes
# The .cpp joins <target>'s objects and the header is reachable as
# "m68kasm/<name>.h". The image starts at the lowest address the script
# places, so symbols are image offsets when the script starts at 0.
#
# Run as a script (cmake -P), this file is the generation step itself.

include(${CMAKE_CURRENT_LIST_DIR}/AsmImage.cmake)

if(CMAKE_SCRIPT_MODE_FILE)
  foreach(v M68K_NM ELF BIN NAME OUT_H OUT_CPP)
    if(NOT DEFINED ${v})
      message(FATAL_ERROR "M68kAsm: ${v} not given")
    endif()
  endforeach()

  execute_process(COMMAND ${M68K_NM} ${ELF}
    OUTPUT_VARIABLE syms RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "M68kAsm: ${M68K_NM} failed on ${ELF}: ${err}")
  endif()

  set(decls "")
  string(REPLACE "\n" ";" lines "${syms}")
  foreach(line IN LISTS lines)
    # "<8 hex digits> <type> <name>"; undefined symbols have no value.
    if(line MATCHES "^([0-9a-fA-F]+) ([A-Za-z]) ([A-Za-z_][A-Za-z0-9_]*)$")
      if(CMAKE_MATCH_3 STREQUAL "image" OR CMAKE_MATCH_3 STREQUAL "image_size")
        message(FATAL_ERROR "M68kAsm: ${NAME}.s defines '${CMAKE_MATCH_3}', a name the generated header uses")
      endif()
      string(APPEND decls "inline constexpr std::uint32_t ${CMAKE_MATCH_3} = 0x${CMAKE_MATCH_1};\n")
    endif()
  endforeach()

  asm_write_image(m68kasm ${NAME} ${BIN} "${decls}" ${OUT_H} ${OUT_CPP})
  return()
endif()

# Configuration: the five tools must exist; tests that need them never skip.
function(m68k_find_tools)
  foreach(tool as ld objcopy nm objdump)
    string(TOUPPER ${tool} up)
    find_program(M68K_${up} m68k-linux-gnu-${tool})
    if(NOT M68K_${up})
      message(FATAL_ERROR
        "m68k-linux-gnu-${tool} not found: the 68000 core's tests assemble, link "
        "and disassemble 68000 code with the m68k binutils. Install the Debian "
        "package binutils-m68k-linux-gnu (listed in tools/packages.txt).")
    endif()
  endforeach()
endfunction()

if(KIRO_BUILD_TESTS)
  m68k_find_tools()
endif()

function(m68k_add_program target source)
  cmake_parse_arguments(MA "" "LINKER_SCRIPT" "DEPENDS;INCLUDE_DIRS" ${ARGN})
  if(NOT MA_LINKER_SCRIPT)
    message(FATAL_ERROR "m68k_add_program(${target} ${source}): LINKER_SCRIPT missing")
  endif()
  # builds without tests (the fuzz preset) assemble programs too
  if(NOT M68K_AS)
    m68k_find_tools()
  endif()
  get_filename_component(src ${source} ABSOLUTE)
  get_filename_component(lds ${MA_LINKER_SCRIPT} ABSOLUTE)
  get_filename_component(name ${source} NAME_WE)
  get_filename_component(srcdir ${src} DIRECTORY)
  set(gen ${CMAKE_BINARY_DIR}/m68kasm/${target})
  set(work ${gen}/m68kasm)
  file(MAKE_DIRECTORY ${work})
  set(incs -I ${srcdir})
  foreach(dir IN LISTS MA_INCLUDE_DIRS)
    list(APPEND incs -I ${dir})
  endforeach()

  add_custom_command(
    OUTPUT ${work}/${name}.h ${work}/${name}.cpp
    COMMAND ${M68K_AS} -m68000 ${incs} -o ${work}/${name}.o ${src}
    COMMAND ${M68K_LD} -T ${lds} -o ${work}/${name}.elf ${work}/${name}.o
    COMMAND ${M68K_OBJCOPY} -O binary ${work}/${name}.elf ${work}/${name}.bin
    COMMAND ${CMAKE_COMMAND} -DM68K_NM=${M68K_NM} -DELF=${work}/${name}.elf
      -DBIN=${work}/${name}.bin -DNAME=${name}
      -DOUT_H=${work}/${name}.h -DOUT_CPP=${work}/${name}.cpp
      -P ${CMAKE_CURRENT_FUNCTION_LIST_FILE}
    DEPENDS ${src} ${lds} ${MA_DEPENDS} ${CMAKE_CURRENT_FUNCTION_LIST_FILE} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/AsmImage.cmake
    COMMENT "Assembling 68000 program ${name}"
    VERBATIM)
  asm_add_image_object(${target} ${target}_m68kasm_${name} ${gen} ${work}/${name}.h ${work}/${name}.cpp)
endfunction()
