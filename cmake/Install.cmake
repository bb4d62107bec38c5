# Installing: the three programs, their man pages, the licence, the drawing-writer library with
# the headers its public header needs, the conversion library with its public header, the C
# interface, a CMake package (dxfconvert::writer, dxfconvert::convert, dxfconvert::c_api and
# their dependencies), a pkg-config file, and a Debian package built by cpack. The version is
# the project's own.
#
#   cmake --install build --prefix /some/prefix
#   cpack --config build/CPackConfig.cmake -G DEB
#
# Included at the end of the top-level CMakeLists.txt, once every target exists.

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(DXF_PACKAGE_NAME ${PROJECT_NAME})
# Headers keep their paths below one root of their own ("writer/drawing_writer.h",
# "dxfconvert/conversion.h"), so that a system include folder gets a single new entry.
set(DXF_INSTALL_INCLUDEDIR "${CMAKE_INSTALL_INCLUDEDIR}/${DXF_PACKAGE_NAME}")
set(DXF_INSTALL_CMAKEDIR "${CMAKE_INSTALL_LIBDIR}/cmake/${DXF_PACKAGE_NAME}")
set(DXF_INSTALL_PKGCONFIGDIR "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
set(DXF_INSTALL_DOCDIR "${CMAKE_INSTALL_DATADIR}/doc/${DXF_PACKAGE_NAME}")

# ---- Libraries ------------------------------------------------------------------------------
# The writer links the group-stream conversions and the front end's fatal reports; all three are
# static and are installed together. Their installed names carry a prefix so that they cannot
# clash with other libraries in a system folder.
set(DXF_INSTALLED_LIBRARIES reports convert writer c_api)
set_target_properties(reports PROPERTIES OUTPUT_NAME dxfreports)
set_target_properties(convert PROPERTIES OUTPUT_NAME dxfconvert)
set_target_properties(writer PROPERTIES OUTPUT_NAME dxfwriter)
set_target_properties(c_api PROPERTIES OUTPUT_NAME dxfconvert_c)

foreach(library IN LISTS DXF_INSTALLED_LIBRARIES)
  # A user may link the library into a shared library of their own.
  set_target_properties(${library} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  # The libraries name the source tree as their include folder; that folder holds only while
  # building here. Installed, the include root is the package's folder below include/.
  get_target_property(include_dirs ${library} INTERFACE_INCLUDE_DIRECTORIES)
  set(interface_dirs "")
  foreach(dir IN LISTS include_dirs)
    if(dir MATCHES "^\\$<")
      list(APPEND interface_dirs "${dir}")
    else()
      list(APPEND interface_dirs "$<BUILD_INTERFACE:${dir}>")
    endif()
  endforeach()
  list(APPEND interface_dirs "$<INSTALL_INTERFACE:${DXF_INSTALL_INCLUDEDIR}>")
  set_property(TARGET ${library} PROPERTY INTERFACE_INCLUDE_DIRECTORIES "${interface_dirs}")
endforeach()

install(TARGETS ${DXF_INSTALLED_LIBRARIES} kestrel ospreys
  EXPORT ${DXF_PACKAGE_NAME}Targets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
# The batch program is a command, not a part of the package that other projects link.
install(TARGETS dxfconvert_program RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# ---- Headers --------------------------------------------------------------------------------
# The public header and every project header it reaches through #include "...", followed file by
# file; each is installed under its path relative to the source tree. A new include in any of
# them is picked up at the next configure, which a change to one of these headers triggers. What
# is reached must be public interface only (the test install.installed_headers holds the list):
# the writer's drawing keeps its output and structure behind writer/records/drawing_internals.h.
function(dxf_header_closure out_var)
  set(pending ${ARGN})
  set(found "")
  set(paths "")
  while(pending)
    list(POP_FRONT pending header)
    if(header IN_LIST found)
      continue()
    endif()
    # An include names its header below one of the include roots: the source tree, its
    # include/ of public headers, and the build's include/ of configured ones.
    set(path "")
    foreach(root IN ITEMS "${PROJECT_SOURCE_DIR}" "${PROJECT_SOURCE_DIR}/include" "${PROJECT_BINARY_DIR}/include")
      if(NOT path AND EXISTS "${root}/${header}")
        set(path "${root}/${header}")
      endif()
    endforeach()
    if(NOT path)
      message(FATAL_ERROR "Installed header ${header} is included but not found in the source or build tree")
    endif()
    list(APPEND found "${header}")
    list(APPEND paths "${path}")
    set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${path}")
    file(STRINGS "${path}" include_lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS include_lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" included "${line}")
      list(APPEND pending "${included}")
    endforeach()
  endwhile()
  set(${out_var} "${found}" PARENT_SCOPE)
  set(${out_var}_PATHS "${paths}" PARENT_SCOPE)
endfunction()

dxf_header_closure(DXF_PUBLIC_HEADERS writer/drawing_writer.h dxfconvert/conversion.h dxfconvert/dxfconvert.h
  dxfconvert/dxfdrawing.h)
foreach(header path IN ZIP_LISTS DXF_PUBLIC_HEADERS DXF_PUBLIC_HEADERS_PATHS)
  get_filename_component(header_dir "${header}" DIRECTORY)
  install(FILES "${path}" DESTINATION "${DXF_INSTALL_INCLUDEDIR}/${header_dir}")
endforeach()

# ---- CMake package --------------------------------------------------------------------------
install(EXPORT ${DXF_PACKAGE_NAME}Targets
  NAMESPACE ${DXF_PACKAGE_NAME}::
  DESTINATION ${DXF_INSTALL_CMAKEDIR})
configure_package_config_file(
  "${PROJECT_SOURCE_DIR}/cmake/${DXF_PACKAGE_NAME}Config.cmake.in"
  "${PROJECT_BINARY_DIR}/${DXF_PACKAGE_NAME}Config.cmake"
  INSTALL_DESTINATION ${DXF_INSTALL_CMAKEDIR})
# Versions of one major number read and write the same drawings through the same interface.
write_basic_package_version_file(
  "${PROJECT_BINARY_DIR}/${DXF_PACKAGE_NAME}ConfigVersion.cmake"
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMajorVersion)
install(FILES
  "${PROJECT_BINARY_DIR}/${DXF_PACKAGE_NAME}Config.cmake"
  "${PROJECT_BINARY_DIR}/${DXF_PACKAGE_NAME}ConfigVersion.cmake"
  DESTINATION ${DXF_INSTALL_CMAKEDIR})

# ---- pkg-config -----------------------------------------------------------------------------
# The prefix is found from the .pc file's own folder, so the file holds wherever the tree is
# installed: under any --prefix, or under /usr from the Debian package.
if(IS_ABSOLUTE "${DXF_INSTALL_PKGCONFIGDIR}")
  set(DXF_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
else()
  file(RELATIVE_PATH DXF_PC_UP "/root/${DXF_INSTALL_PKGCONFIGDIR}" "/root")
  string(REGEX REPLACE "/$" "" DXF_PC_UP "${DXF_PC_UP}")
  set(DXF_PC_PREFIX "\${pcfiledir}/${DXF_PC_UP}")
endif()
foreach(dir IN ITEMS LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${dir}}")
    set(DXF_PC_${dir} "${CMAKE_INSTALL_${dir}}")
  else()
    set(DXF_PC_${dir} "\${prefix}/${CMAKE_INSTALL_${dir}}")
  endif()
endforeach()
configure_file("${PROJECT_SOURCE_DIR}/cmake/${DXF_PACKAGE_NAME}.pc.in"
  "${PROJECT_BINARY_DIR}/${DXF_PACKAGE_NAME}.pc" @ONLY)
install(FILES "${PROJECT_BINARY_DIR}/${DXF_PACKAGE_NAME}.pc" DESTINATION ${DXF_INSTALL_PKGCONFIGDIR})

# ---- Man pages and documentation ------------------------------------------------------------
# The pages get the project's version in their footer, and are compressed at build time as man
# expects them in a system folder (gzip -n: no time stamp, so the same sources give the same
# package).
find_program(DXF_GZIP gzip)
set(DXF_MAN_PAGES kestrel.1 ospreys.1 dxfconvert.1)
set(DXF_MAN_OUTPUTS "")
foreach(page IN LISTS DXF_MAN_PAGES)
  set(configured "${PROJECT_BINARY_DIR}/man/${page}")
  configure_file("${PROJECT_SOURCE_DIR}/man/${page}" "${configured}" @ONLY)
  if(DXF_GZIP)
    add_custom_command(OUTPUT "${configured}.gz"
      COMMAND "${DXF_GZIP}" -9 -n -k -f "${configured}"
      DEPENDS "${configured}"
      COMMENT "Compressing man page ${page}"
      VERBATIM)
    list(APPEND DXF_MAN_OUTPUTS "${configured}.gz")
  else()
    list(APPEND DXF_MAN_OUTPUTS "${configured}")
  endif()
endforeach()
add_custom_target(man_pages ALL DEPENDS ${DXF_MAN_OUTPUTS})
install(FILES ${DXF_MAN_OUTPUTS} DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
install(FILES "${PROJECT_SOURCE_DIR}/README.md" "${PROJECT_SOURCE_DIR}/LICENSE" DESTINATION "${DXF_INSTALL_DOCDIR}")
# The licence again under the name Debian gives it (/usr/share/doc/PACKAGE/copyright).
install(FILES "${PROJECT_SOURCE_DIR}/LICENSE" DESTINATION "${DXF_INSTALL_DOCDIR}" RENAME copyright)
install(DIRECTORY "${PROJECT_SOURCE_DIR}/docs/" DESTINATION "${DXF_INSTALL_DOCDIR}/docs" FILES_MATCHING PATTERN "*.md")
# The npm package's README, which docs/javascript.md links to as ../js/README.md.
install(FILES "${PROJECT_SOURCE_DIR}/js/README.md" DESTINATION "${DXF_INSTALL_DOCDIR}/js")
if(EXISTS "${PROJECT_SOURCE_DIR}/examples/compose_drawing.cpp")
  install(FILES "${PROJECT_SOURCE_DIR}/examples/compose_drawing.cpp" DESTINATION "${DXF_INSTALL_DOCDIR}/examples")
endif()

# ---- Debian package -------------------------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${DXF_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The ${DXF_PACKAGE_NAME} developers")
set(CPACK_PACKAGE_CONTACT "${DXF_PACKAGE_NAME} maintainers <maintainers@${DXF_PACKAGE_NAME}.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "DXF drawing converters (ASCII to binary and back) and a drawing writer library")
# Lines of the package's long description, each at most 80 characters as dpkg shows them.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "kestrel converts an ASCII DXF drawing of any release (release 10, R2000 to"
  "R2018) into the binary encoding, and ospreys converts a binary drawing back"
  "into ASCII, group by group, in constant memory; dxfconvert converts whole"
  "folders of drawings at once, in the direction each calls for. The package also"
  "holds the static conversion and drawing-writer libraries, with their headers,"
  "CMake package and pkg-config file, for programs that convert drawings in their"
  "own process or compose drawings, and the Python module dxfconvert.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The run-time dependencies of the two programs, as dpkg-shlibdeps (package dpkg-dev) finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The Python module is built for one minor version of Python, whose python3 it needs.
if(TARGET python_module AND DXF_PYTHON_VERSION MATCHES "^([0-9]+)\\.([0-9]+)")
  math(EXPR next_minor "${CMAKE_MATCH_2} + 1")
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "python3 (>= ${CMAKE_MATCH_1}.${CMAKE_MATCH_2}), python3 (<< ${CMAKE_MATCH_1}.${next_minor})")
endif()
set(CPACK_STRIP_FILES ON)
include(CPack)

if(DXF_TESTS)
  add_subdirectory(tests/install)
endif()
