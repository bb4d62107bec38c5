# cmake --install into a temporary prefix, then the user program compiled by hand with the flags
# that pkg-config gives for dxfconvert.
include("${CMAKE_CURRENT_LIST_DIR}/helpers.cmake")
dxf_require_tool(PKG_CONFIG pkg-config pkgconf)

dxf_fresh_folder("${WORK}")
dxf_install("${WORK}/staged")
file(RENAME "${WORK}/staged" "${WORK}/prefix")
set(prefix "${WORK}/prefix")

set(ENV{PKG_CONFIG_PATH} "${prefix}/${LIBDIR}/pkgconfig")
execute_process(COMMAND "${PKG_CONFIG}" --modversion dxfconvert
  RESULT_VARIABLE status OUTPUT_VARIABLE version ERROR_VARIABLE err OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT status EQUAL 0 OR NOT version STREQUAL VERSION)
  message(FATAL_ERROR "pkg-config --modversion dxfconvert gave \"${version}\" (${status}), not ${VERSION}\n${err}")
endif()
execute_process(COMMAND "${PKG_CONFIG}" --cflags --libs dxfconvert
  RESULT_VARIABLE status OUTPUT_VARIABLE flags ERROR_VARIABLE err OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "pkg-config --cflags --libs dxfconvert failed:\n${err}")
endif()
execute_process(COMMAND "${PKG_CONFIG}" --variable=includedir dxfconvert
  OUTPUT_VARIABLE includedir OUTPUT_STRIP_TRAILING_WHITESPACE)
file(REAL_PATH "${includedir}" includedir)
if(NOT EXISTS "${includedir}/writer/drawing_writer.h" OR NOT includedir MATCHES "^${prefix}/")
  message(FATAL_ERROR "pkg-config's includedir ${includedir} is not the installed header folder")
endif()
separate_arguments(flags UNIX_COMMAND "${flags}")
dxf_run("${CXX}" -std=c++20 -Wall -Wextra -Wpedantic -Werror "${CONSUMER_DIR}/site_plan.cpp" ${flags}
  -o "${WORK}/site_plan")
dxf_check_composed_drawing("${WORK}/site_plan" "${prefix}/bin" "${WORK}")
dxf_run("${CXX}" -std=c++20 -Wall -Wextra -Wpedantic -Werror "${CONSUMER_DIR}/convert_drawing.cpp" ${flags}
  -o "${WORK}/convert_drawing")
dxf_run("${WORK}/convert_drawing" "${SOURCE_DIR}/samples/floor_plan.dxf" "${WORK}/by_library.dxb")
dxf_run("${WORK}/convert_drawing" "${WORK}/by_library.dxb" "${WORK}/by_library.dxf")
dxf_expect_file_end("${WORK}/by_library.dxf" "0\r\nEOF\r\n")
# A C program links by a C compiler, which knows no C++ runtime unless the flags name it.
if(CC)
  dxf_run("${CC}" -std=c11 -Wall -Wextra -Wpedantic -Werror "${CONSUMER_DIR}/convert_drawing.c" ${flags}
    -o "${WORK}/convert_drawing_c")
  dxf_run("${WORK}/convert_drawing_c" "${SOURCE_DIR}/samples/floor_plan.dxf" "${WORK}/by_c.dxb")
  file(READ "${WORK}/by_library.dxb" by_library HEX)
  file(READ "${WORK}/by_c.dxb" by_c HEX)
  if(NOT by_c STREQUAL by_library)
    message(FATAL_ERROR "the C program's binary is not the C++ program's")
  endif()
endif()
