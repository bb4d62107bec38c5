# Shared by the install tests, which run as cmake -P scripts with these variables:
#   BUILD_DIR    the project's build tree          SOURCE_DIR  the project's sources
#   WORK         a folder of the test's own, emptied first
#   CONSUMER_DIR the user project built against the package
#   CXX          the compiler of the build         GENERATOR   its CMake generator
#   VERSION      the project's version             LIBDIR      the installed library folder
#   CPACK        the cpack of the build

set(ENV{LC_ALL} C.UTF-8)
set(ENV{LANG} C.UTF-8)

# Runs a command; a non-zero status or a signal fails the test with everything it printed.
function(dxf_run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status STREQUAL "0")
    string(REPLACE ";" " " shown "${ARGN}")
    message(FATAL_ERROR "${shown}\nended with ${status}\n--- stdout\n${out}\n--- stderr\n${err}")
  endif()
endfunction()

# Finds a tool the test needs. Without it the test is skipped on a developer's machine; in CI
# (CI set), where .ci/run installs the package named, it fails.
function(dxf_require_tool var name package)
  find_program(${var} ${name})
  if(NOT ${var})
    if("$ENV{CI}" STREQUAL "" OR "$ENV{CI}" STREQUAL "false")
      message(FATAL_ERROR "SKIPPED: ${name} not found (Debian package ${package})")
    endif()
    message(FATAL_ERROR "${name} not found: the Debian package ${package} is missing")
  endif()
  set(${var} "${${var}}" PARENT_SCOPE)
endfunction()

function(dxf_fresh_folder dir)
  file(REMOVE_RECURSE "${dir}")
  file(MAKE_DIRECTORY "${dir}")
endfunction()

function(dxf_install prefix)
  dxf_run("${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}")
endfunction()

# Configures and builds the user project against the package found under `prefix`, and checks
# that the package came from there. Extra arguments go to the configure step.
function(dxf_build_consumer prefix build_dir)
  dxf_run("${CMAKE_COMMAND}" -S "${CONSUMER_DIR}" -B "${build_dir}" -G "${GENERATOR}"
    "-DCMAKE_CXX_COMPILER=${CXX}" "-DCMAKE_PREFIX_PATH=${prefix}"
    -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF -DCMAKE_FIND_USE_SYSTEM_PACKAGE_REGISTRY=OFF ${ARGN})
  file(STRINGS "${build_dir}/CMakeCache.txt" found_dir REGEX "^dxfconvert_DIR:")
  string(REGEX REPLACE "^[^=]*=" "" found_dir "${found_dir}")
  file(REAL_PATH "${prefix}" real_prefix)
  file(REAL_PATH "${found_dir}" real_found)
  string(FIND "${real_found}/" "${real_prefix}/" at)
  if(NOT at EQUAL 0)
    message(FATAL_ERROR "the package was found at ${found_dir}, not under ${prefix}")
  endif()
  dxf_run("${CMAKE_COMMAND}" --build "${build_dir}")
endfunction()

function(dxf_expect_text text what)
  string(FIND "${text}" "${what}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "expected to find \"${what}\" in:\n${text}")
  endif()
endfunction()

# file(READ) drops carriage returns, so a file's exact bytes are compared as hexadecimal pairs,
# one blank after each, which keeps every match on a byte boundary.
function(dxf_read_bytes file var)
  file(READ "${file}" hex HEX)
  string(REGEX REPLACE "(..)" "\\1 " hex "${hex}")
  set(${var} "${hex}" PARENT_SCOPE)
endfunction()

function(dxf_bytes_of text var)
  string(HEX "${text}" hex)
  string(REGEX REPLACE "(..)" "\\1 " hex "${hex}")
  set(${var} "${hex}" PARENT_SCOPE)
endfunction()

# `file` holds the bytes of `text`, CR LF line ends as written.
function(dxf_expect_in_file file text)
  dxf_read_bytes("${file}" bytes)
  dxf_bytes_of("${text}" wanted)
  string(FIND "${bytes}" "${wanted}" at)
  if(at EQUAL -1)
    string(REPLACE "\r\n" "\n" shown "${text}")
    message(FATAL_ERROR "${file} does not hold these lines, each ended by CR LF:\n${shown}")
  endif()
endfunction()

# `file` ends with the bytes of `text`.
function(dxf_expect_file_end file text)
  dxf_read_bytes("${file}" bytes)
  dxf_bytes_of("${text}" wanted)
  string(LENGTH "${bytes}" size)
  string(LENGTH "${wanted}" wanted_size)
  if(size LESS wanted_size)
    message(FATAL_ERROR "${file} is shorter than its expected ending")
  endif()
  math(EXPR from "${size} - ${wanted_size}")
  string(SUBSTRING "${bytes}" ${from} -1 ending)
  if(NOT ending STREQUAL wanted)
    string(REPLACE "\r\n" "\n" shown "${text}")
    message(FATAL_ERROR "${file} does not end with these lines, each ended by CR LF:\n${shown}")
  endif()
endfunction()

# Runs the user program to compose a drawing in `dir`, converts it to ASCII with the installed
# ospreys and back with the installed kestrel, and checks what the drawing holds and that the
# round trip gives back its bytes (every real in it has the six-decimal form).
function(dxf_check_composed_drawing program bindir dir)
  dxf_run("${program}" "${dir}/site_plan.dxb")
  dxf_run("${bindir}/ospreys" "${dir}/site_plan.dxb" "${dir}/site_plan.dxf")
  dxf_run("${bindir}/kestrel" "${dir}/site_plan.dxf" "${dir}/round_trip.dxb")
  set(ascii "${dir}/site_plan.dxf")
  dxf_expect_in_file("${ascii}" "0\r\nSECTION\r\n2\r\nHEADER\r\n9\r\n$ACADVER\r\n1\r\nAC1006\r\n")
  dxf_expect_in_file("${ascii}" "9\r\n$EXTMAX\r\n10\r\n40.000000\r\n20\r\n25.000000\r\n")
  dxf_expect_in_file("${ascii}" "0\r\nLAYER\r\n2\r\nWALLS\r\n70\r\n0\r\n62\r\n1\r\n6\r\nCONTINUOUS\r\n")
  dxf_expect_in_file("${ascii}" "0\r\nLTYPE\r\n2\r\nDASHED\r\n70\r\n64\r\n")
  dxf_expect_in_file("${ascii}" "0\r\nLINE\r\n8\r\nWALLS\r\n62\r\n1\r\n6\r\nCONTINUOUS\r\n")
  dxf_expect_in_file("${ascii}" "40\r\n3.250000\r\n")
  dxf_expect_in_file("${ascii}" "1\r\nSITE PLAN\r\n")
  dxf_expect_file_end("${ascii}" "42\r\n0.500000\r\n0\r\nSEQEND\r\n8\r\nWALLS\r\n0\r\nENDSEC\r\n0\r\nEOF\r\n")
  dxf_run("${CMAKE_COMMAND}" -E compare_files "${dir}/site_plan.dxb" "${dir}/round_trip.dxb")
endfunction()

# Runs `python` (ARGN: the interpreter, after any `cmake -E env` settings) from the project's root,
# where no folder of the sources may stand in for the module: it imports dxfconvert from the
# folder `site`, with the project's version, and converts the sample as the built kestrel does.
function(dxf_check_python_module site)
  dxf_run("${BUILD_DIR}/programs/kestrel" "${SOURCE_DIR}/samples/floor_plan.dxf" "${WORK}/by_kestrel.dxb")
  execute_process(COMMAND ${ARGN} -c [[
import os, sys
import dxfconvert
site, version, sample, out = sys.argv[1:]
assert os.path.realpath(os.path.dirname(dxfconvert.__file__)) == os.path.realpath(site), dxfconvert.__file__
assert dxfconvert.__version__ == version, dxfconvert.__version__
dxfconvert.convert_file(sample, out)
]] "${site}" "${VERSION}" "samples/floor_plan.dxf" "${WORK}/by_python.dxb"
    WORKING_DIRECTORY "${SOURCE_DIR}" RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    string(REPLACE ";" " " shown "${ARGN}")
    message(FATAL_ERROR "${shown}, from ${SOURCE_DIR}, did not import and convert (${status}):\n${out}${err}")
  endif()
  dxf_run("${CMAKE_COMMAND}" -E compare_files "${WORK}/by_kestrel.dxb" "${WORK}/by_python.dxb")
endfunction()

# A fresh venv at `dir` that sees the system's packages (pybind11 among them); ARGN goes to venv.
# Without python3's venv (Debian: python3-venv) the test is skipped outside CI.
function(dxf_make_venv dir)
  execute_process(COMMAND "${PYTHON}" -m venv --system-site-packages ${ARGN} "${dir}"
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    if("$ENV{CI}" STREQUAL "" OR "$ENV{CI}" STREQUAL "false")
      message(FATAL_ERROR "SKIPPED: ${PYTHON} -m venv failed (Debian package python3-venv):\n${err}")
    endif()
    message(FATAL_ERROR "${PYTHON} -m venv failed:\n${out}${err}")
  endif()
endfunction()
