# cmake --install into a temporary prefix, then a user project built against the package with
# find_package(dxfconvert CONFIG REQUIRED) and one target_link_libraries line.
include("${CMAKE_CURRENT_LIST_DIR}/helpers.cmake")

dxf_fresh_folder("${WORK}")
dxf_install("${WORK}/staged")

# The installed package names neither the source tree nor the build tree (which holds the
# prefix too): it is found relative to itself, so the tree may be moved as it is, as the tests
# below do.
file(GLOB_RECURSE package_files "${WORK}/staged/*.cmake" "${WORK}/staged/*.pc")
if(NOT package_files)
  message(FATAL_ERROR "no CMake package or pkg-config file was installed")
endif()
foreach(file IN LISTS package_files)
  file(READ "${file}" content)
  foreach(tree IN ITEMS "${SOURCE_DIR}" "${BUILD_DIR}")
    string(FIND "${content}" "${tree}" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "${file} names ${tree}")
    endif()
  endforeach()
endforeach()
file(RENAME "${WORK}/staged" "${WORK}/prefix")
set(prefix "${WORK}/prefix")

dxf_build_consumer("${prefix}" "${WORK}/build")
dxf_check_composed_drawing("${WORK}/build/site_plan" "${prefix}/bin" "${WORK}")

# The installed programs convert the bundled sample both ways.
dxf_run("${prefix}/bin/kestrel" "${SOURCE_DIR}/samples/floor_plan.dxf" "${WORK}/floor_plan.dxb")
dxf_run("${prefix}/bin/ospreys" "${WORK}/floor_plan.dxb" "${WORK}/floor_plan.dxf")
dxf_expect_file_end("${WORK}/floor_plan.dxf" "0\r\nEOF\r\n")

# The installed conversion library, each way as the input's first bytes say, gives the
# programs' bytes.
dxf_run("${WORK}/build/convert_drawing" "${SOURCE_DIR}/samples/floor_plan.dxf" "${WORK}/by_library.dxb")
dxf_run("${CMAKE_COMMAND}" -E compare_files "${WORK}/floor_plan.dxb" "${WORK}/by_library.dxb")
dxf_run("${WORK}/build/convert_drawing" "${WORK}/by_library.dxb" "${WORK}/by_library.dxf")
dxf_run("${CMAKE_COMMAND}" -E compare_files "${WORK}/floor_plan.dxf" "${WORK}/by_library.dxf")

# The version file accepts the project's own major version and refuses any other: the next
# one, and the one before.
string(REGEX MATCH "^[0-9]+" major "${VERSION}")
dxf_build_consumer("${prefix}" "${WORK}/build-same-major" "-DDXF_WANTED_VERSION=${major}.0")
math(EXPR next_major "${major} + 1")
set(refused_versions "${next_major}.0")
if(major GREATER 0)
  math(EXPR previous_major "${major} - 1")
  list(APPEND refused_versions "${previous_major}.0")
endif()
foreach(wanted IN LISTS refused_versions)
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${CONSUMER_DIR}" -B "${WORK}/build-${wanted}" -G "${GENERATOR}"
      "-DCMAKE_CXX_COMPILER=${CXX}" "-DCMAKE_PREFIX_PATH=${prefix}" "-DDXF_WANTED_VERSION=${wanted}"
      -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF -DCMAKE_FIND_USE_SYSTEM_PACKAGE_REGISTRY=OFF
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(status EQUAL 0)
    message(FATAL_ERROR "find_package(dxfconvert ${wanted}) accepted version ${VERSION}")
  endif()
  dxf_expect_text("${err}" "version: ${VERSION}")
endforeach()
