# The installed man page PAGE (kestrel, ospreys or dxfconvert) renders without a warning, is found by man
# in the prefix's man folder, and carries the project's version.
include("${CMAKE_CURRENT_LIST_DIR}/helpers.cmake")
dxf_require_tool(MAN man man-db)
dxf_require_tool(GROFF groff groff-base)

dxf_fresh_folder("${WORK}")
dxf_install("${WORK}/prefix")
set(mandir "${WORK}/prefix/share/man")

execute_process(COMMAND "${MAN}" -M "${mandir}" -w ${PAGE}
  RESULT_VARIABLE status OUTPUT_VARIABLE located ERROR_VARIABLE err OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT status EQUAL 0 OR NOT located MATCHES "^${mandir}/man1/${PAGE}\\.1(\\.gz)?$")
  message(FATAL_ERROR "man -M ${mandir} -w ${PAGE} gave \"${located}\" (${status}) ${err}")
endif()

# man -l with groff's warnings on; any line on standard error is a warning.
set(ENV{MANWIDTH} 80)
execute_process(COMMAND "${MAN}" --warnings=w -E UTF-8 -l "${located}"
  RESULT_VARIABLE status OUTPUT_VARIABLE text ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT err STREQUAL "")
  message(FATAL_ERROR "man -l ${located} ended with ${status} and printed:\n${err}")
endif()

# The same source through groff alone, every warning enabled (-ww; -wall leaves out undefined macros).
execute_process(COMMAND "${GROFF}" -man -Tutf8 -ww -z "${BUILD_DIR}/man/${PAGE}.1"
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT err STREQUAL "")
  message(FATAL_ERROR "groff -ww on ${PAGE}.1 ended with ${status} and printed:\n${err}")
endif()

string(TOUPPER "${PAGE}" title)
dxf_expect_text("${text}" "${title}(1)")
dxf_expect_text("${text}" "dxfconvert ${VERSION}")
# SECTIONS: the page's sections, separated by "|", where they are not the one-file programs'.
if(DEFINED SECTIONS)
  string(REPLACE "|" ";" sections "${SECTIONS}")
else()
  set(sections NAME SYNOPSIS DESCRIPTION "CONSOLE MESSAGES" DIAGNOSTICS "EXIT STATUS" "LIMITS OF THE ENCODINGS")
endif()
foreach(section IN LISTS sections)
  string(REGEX MATCH "\n${section}\n" found "${text}")
  if(NOT found)
    message(FATAL_ERROR "the rendered ${PAGE}(1) has no section ${section}")
  endif()
endforeach()
