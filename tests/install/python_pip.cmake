# pip install --no-build-isolation . from the project's root into a fresh venv, offline, with
# the system's pybind11: the module imports from the venv and converts, and pip knows the
# package by its version and licence.
include("${CMAKE_CURRENT_LIST_DIR}/helpers.cmake")

dxf_fresh_folder("${WORK}")
dxf_make_venv("${WORK}/venv")
set(python "${WORK}/venv/bin/python")
execute_process(COMMAND "${python}" -m pip install --no-build-isolation --no-index --disable-pip-version-check
    --config-settings "build-dir=${WORK}/pip-build" .
  WORKING_DIRECTORY "${SOURCE_DIR}" RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "pip install --no-build-isolation . failed (${status}):\n${out}${err}")
endif()
execute_process(COMMAND "${python}" -c "import sysconfig; print(sysconfig.get_path('platlib'))"
  OUTPUT_VARIABLE venv_site OUTPUT_STRIP_TRAILING_WHITESPACE)
dxf_check_python_module("${venv_site}" "${CMAKE_COMMAND}" -E env --unset=PYTHONPATH "${python}")

execute_process(COMMAND "${python}" -c [[
import importlib.metadata, sys
package = importlib.metadata.distribution('dxfconvert')
licence = [f for f in package.files if f.name == 'LICENSE']
print(package.version, package.metadata['License'], len(licence) == 1 and licence[0].read_text() == open(sys.argv[1]).read())
]] "${SOURCE_DIR}/LICENSE" RESULT_VARIABLE status OUTPUT_VARIABLE shown ERROR_VARIABLE err)
if(NOT shown STREQUAL "${VERSION} MIT True\n")
  message(FATAL_ERROR "pip's record of the package: \"${shown}\" (${status}), not \"${VERSION} MIT True\"\n${err}")
endif()
