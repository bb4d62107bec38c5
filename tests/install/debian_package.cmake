# cpack builds the Debian package; its contents are listed and checked, its control fields
# read, and the package unpacked into a folder serves a user project and runs the programs as
# an installed system would.
include("${CMAKE_CURRENT_LIST_DIR}/helpers.cmake")
dxf_require_tool(DPKG_DEB dpkg-deb dpkg)
dxf_require_tool(DPKG_SHLIBDEPS dpkg-shlibdeps dpkg-dev)

dxf_fresh_folder("${WORK}")
dxf_run("${CMAKE_COMMAND}" -E chdir "${BUILD_DIR}"
  "${CPACK}" -G DEB --config "${BUILD_DIR}/CPackConfig.cmake" -B "${WORK}/package")
file(GLOB debs "${WORK}/package/*.deb")
list(LENGTH debs deb_count)
if(NOT deb_count EQUAL 1)
  message(FATAL_ERROR "cpack made ${deb_count} packages: ${debs}")
endif()

execute_process(COMMAND "${DPKG_DEB}" --contents "${debs}" RESULT_VARIABLE status OUTPUT_VARIABLE listing)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "dpkg-deb --contents ${debs} failed")
endif()
message(STATUS "Contents of ${debs}:\n${listing}")
foreach(path IN ITEMS
    usr/bin/kestrel
    usr/bin/ospreys
    usr/bin/dxfconvert
    usr/share/man/man1/kestrel.1.gz
    usr/share/man/man1/ospreys.1.gz
    usr/share/man/man1/dxfconvert.1.gz
    usr/include/dxfconvert/writer/drawing_writer.h
    usr/include/dxfconvert/dxfconvert/conversion.h
    usr/include/dxfconvert/dxfconvert/dxfconvert.h
    usr/${LIBDIR}/libdxfconvert_c.a
    usr/${LIBDIR}/libdxfwriter.a
    usr/${LIBDIR}/libdxfconvert.a
    usr/${LIBDIR}/libdxfreports.a
    usr/${LIBDIR}/cmake/dxfconvert/dxfconvertConfig.cmake
    usr/${LIBDIR}/cmake/dxfconvert/dxfconvertConfigVersion.cmake
    usr/${LIBDIR}/pkgconfig/dxfconvert.pc
    usr/share/doc/dxfconvert/README.md
    usr/share/doc/dxfconvert/copyright
    usr/share/doc/dxfconvert/LICENSE
    usr/share/doc/dxfconvert/docs/programs.md
    usr/share/doc/dxfconvert/js/README.md)
  string(REGEX MATCH " \\./${path}\n" found "${listing}")
  if(NOT found)
    message(FATAL_ERROR "the package does not hold /${path}")
  endif()
endforeach()
string(REGEX MATCHALL "[ ]\\./[^\n]*" entries "${listing}")
foreach(entry IN LISTS entries)
  if(NOT entry MATCHES "^ \\./(usr/.*)?$")
    message(FATAL_ERROR "the package installs outside /usr:${entry}")
  endif()
endforeach()

execute_process(COMMAND "${DPKG_DEB}" --field "${debs}" Package Version Depends
  OUTPUT_VARIABLE fields)
dxf_expect_text("${fields}" "Package: dxfconvert\n")
dxf_expect_text("${fields}" "Version: ${VERSION}\n")
# The programs' own run-time libraries, as dpkg-shlibdeps found them.
dxf_expect_text("${fields}" "libc6")
dxf_expect_text("${fields}" "libstdc++6")
# The Python module needs the python3 of the minor version it was built for.
if(PYTHON)
  execute_process(COMMAND "${PYTHON}" -c "import sys; print('%d.%d' % sys.version_info[:2])"
    OUTPUT_VARIABLE python_version OUTPUT_STRIP_TRAILING_WHITESPACE)
  dxf_expect_text("${fields}" "python3 (>= ${python_version})")
endif()

dxf_run("${DPKG_DEB}" --extract "${debs}" "${WORK}/root")

# The Python module where Debian's python3 reads the system's packages, imported from there by
# the interpreter it was built for, converting a tree with the packaged batch.
if(PYTHON)
  set(site "${WORK}/root/usr/lib/python3/dist-packages")
  file(GLOB module "${site}/dxfconvert*.so")
  if(NOT module OR listing MATCHES "usr/lib/python3\\.[0-9]+/")
    message(FATAL_ERROR "the Python module is not in /usr/lib/python3/dist-packages alone")
  endif()
  dxf_run("${CMAKE_COMMAND}" -E env "PYTHONPATH=${site}" "${PYTHON}" -c
    "import dxfconvert, os, sys; assert os.path.dirname(dxfconvert.__file__) == sys.argv[1]; r = dxfconvert.convert_tree(sys.argv[2], sys.argv[3]); assert [x.status for x in r] == ['converted', 'converted'], r"
    "${site}" "${SOURCE_DIR}/samples" "${WORK}/converted")
endif()
dxf_run("${WORK}/root/usr/bin/dxfconvert" "${SOURCE_DIR}/samples" -o "${WORK}/batch")
dxf_build_consumer("${WORK}/root/usr" "${WORK}/build")
dxf_check_composed_drawing("${WORK}/build/site_plan" "${WORK}/root/usr/bin" "${WORK}")
