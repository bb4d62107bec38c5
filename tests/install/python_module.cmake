# cmake --install into a temporary prefix puts the Python module below it where the
# interpreter's site folder lies below the default prefix; imported from there, it converts.
include("${CMAKE_CURRENT_LIST_DIR}/helpers.cmake")

dxf_fresh_folder("${WORK}")
dxf_install("${WORK}/prefix")
file(GLOB module "${WORK}/prefix/${PYTHON_DIR}/dxfconvert*.so")
if(NOT module)
  message(FATAL_ERROR "the Python module is not installed in ${WORK}/prefix/${PYTHON_DIR}")
endif()
dxf_run("${CMAKE_COMMAND}" -E env "PYTHONPATH=${WORK}/prefix/${PYTHON_DIR}" "${PYTHON}" -c
  "import dxfconvert, sys; data = open(sys.argv[1], 'rb').read(); assert dxfconvert.to_ascii(dxfconvert.to_binary(data)).endswith(b'EOF\\r\\n')"
  "${SOURCE_DIR}/samples/floor_plan.dxf")
