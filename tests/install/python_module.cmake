# cmake --install puts the Python module where the prefix's own interpreter reads it: below a venv
# into that venv's site-packages, below a user's base (~/.local) into the user's site-packages;
# imported from the project's root with no PYTHONPATH, it converts.
include("${CMAKE_CURRENT_LIST_DIR}/helpers.cmake")

dxf_fresh_folder("${WORK}")
dxf_make_venv("${WORK}/venv" --without-pip)
dxf_install("${WORK}/venv")
execute_process(COMMAND "${WORK}/venv/bin/python" -c "import sysconfig; print(sysconfig.get_path('platlib'))"
  OUTPUT_VARIABLE venv_site OUTPUT_STRIP_TRAILING_WHITESPACE)
dxf_check_python_module("${venv_site}" "${CMAKE_COMMAND}" -E env --unset=PYTHONPATH "${WORK}/venv/bin/python")

set(user "${WORK}/user")
dxf_install("${user}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E env "PYTHONUSERBASE=${user}" "${PYTHON}" -c "import site; print(site.getusersitepackages())"
  OUTPUT_VARIABLE user_site OUTPUT_STRIP_TRAILING_WHITESPACE)
dxf_check_python_module("${user_site}" "${CMAKE_COMMAND}" -E env --unset=PYTHONPATH --unset=PYTHONNOUSERSITE
  "PYTHONUSERBASE=${user}" "${PYTHON}")
