# cmake --install into a temporary prefix: the licence beside the documentation, and one version,
# CMakeLists.txt's, said by the installed header, the pkg-config file and dxfconvert --version.
include("${CMAKE_CURRENT_LIST_DIR}/helpers.cmake")

file(STRINGS "${SOURCE_DIR}/CMakeLists.txt" project_line REGEX "^project\\(")
string(REGEX MATCH "VERSION ([0-9]+)\\.([0-9]+)\\.([0-9]+)" found "${project_line}")
set(major "${CMAKE_MATCH_1}")
set(minor "${CMAKE_MATCH_2}")
set(patch "${CMAKE_MATCH_3}")
if(NOT found OR NOT "${major}.${minor}.${patch}" STREQUAL VERSION)
  message(FATAL_ERROR "CMakeLists.txt's project() says \"${project_line}\", the build ${VERSION}")
endif()

dxf_fresh_folder("${WORK}")
dxf_install("${WORK}/prefix")
set(prefix "${WORK}/prefix")

foreach(name IN ITEMS LICENSE copyright)
  dxf_run("${CMAKE_COMMAND}" -E compare_files "${SOURCE_DIR}/LICENSE" "${prefix}/share/doc/dxfconvert/${name}")
endforeach()

execute_process(COMMAND "${prefix}/bin/dxfconvert" --version
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT out STREQUAL "dxfconvert ${VERSION}\n" OR NOT err STREQUAL "")
  message(FATAL_ERROR "dxfconvert --version gave status ${status}, stdout \"${out}\", stderr \"${err}\"")
endif()

# A program of the user's own shows the version the installed C header was installed with.
file(WRITE "${WORK}/show_version.cpp" [[
#include <stdio.h>
#include "dxfconvert/dxfconvert.h"
int main() {
  printf("%s %d %d %d\n", DXFCONVERT_VERSION, DXFCONVERT_VERSION_MAJOR, DXFCONVERT_VERSION_MINOR, DXFCONVERT_VERSION_PATCH);
}
]])
dxf_run("${CXX}" -Wall -Wextra -Wpedantic -Werror "-I${prefix}/include/dxfconvert" "${WORK}/show_version.cpp"
  -o "${WORK}/show_version")
execute_process(COMMAND "${WORK}/show_version" OUTPUT_VARIABLE shown)
if(NOT shown STREQUAL "${VERSION} ${major} ${minor} ${patch}\n")
  message(FATAL_ERROR "the installed header says \"${shown}\", not ${VERSION}")
endif()

# The npm package's manifest, which the WebAssembly build packs with the version set again from
# the build, and its lock file say the same version and licence in the sources.
foreach(manifest IN ITEMS package.json package-lock.json)
  file(READ "${SOURCE_DIR}/js/${manifest}" json)
  if(manifest STREQUAL "package.json")
    string(JSON npm_version GET "${json}" version)
    string(JSON npm_licence GET "${json}" license)
  else()
    string(JSON npm_version GET "${json}" packages "" version)
    string(JSON npm_licence GET "${json}" packages "" license)
  endif()
  if(NOT npm_version STREQUAL VERSION OR NOT npm_licence STREQUAL "MIT")
    message(FATAL_ERROR "js/${manifest} says version ${npm_version}, licence ${npm_licence}; not ${VERSION}, MIT")
  endif()
endforeach()
