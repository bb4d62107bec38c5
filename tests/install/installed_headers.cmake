# The installed headers are the public interface and nothing else: the conversion library's and
# the C interface's headers, and the drawing writer's public header with the headers of the
# records and operations it declares. A header of the inside (an output file, a failure record,
# the release table, a drawing's output) that a public header comes to include is installed
# with it, and fails here. Each installed header compiles alone, as a user's first include, with
# strict warnings; the C headers also as C.
include("${CMAKE_CURRENT_LIST_DIR}/helpers.cmake")

set(public_headers
  dxfconvert/conversion.h
  dxfconvert/dxfconvert.h
  dxfconvert/dxfdrawing.h
  dxfconvert/report.h
  dxfconvert/report_codes.h
  dxfconvert/version.h
  reports/failure_mode.h
  reports/fatal_report.h
  writer/drawing/drawing_files.h
  writer/drawing/program_groups.h
  writer/drawing_writer.h
  writer/entities/blocks.h
  writer/entities/entity_properties.h
  writer/entities/inserts.h
  writer/entities/polylines.h
  writer/entities/simple_entities.h
  writer/entities/text_defaults.h
  writer/entities/text_entities.h
  writer/header/header_variables.h
  writer/output/drawing_encoding.h
  writer/records/drawing.h
  writer/records/entity_records.h
  writer/records/header_variables_record.h
  writer/records/table_lists.h
  writer/structure/drawing_end.h
  writer/tables/block_list.h
  writer/tables/table_records.h
  writer/tables/tables_section.h)
set(c_headers dxfconvert/dxfconvert.h dxfconvert/dxfdrawing.h)

dxf_fresh_folder("${WORK}")
dxf_install("${WORK}/prefix")
set(include_root "${WORK}/prefix/include/dxfconvert")
file(GLOB_RECURSE installed RELATIVE "${include_root}" "${WORK}/prefix/include/*")
list(SORT installed)
set(wanted ${public_headers})
list(SORT wanted)
if(NOT installed STREQUAL wanted)
  set(extra ${installed})
  list(REMOVE_ITEM extra ${wanted})
  set(missing ${wanted})
  list(REMOVE_ITEM missing ${installed})
  string(REPLACE ";" "\n  " extra "${extra}")
  string(REPLACE ";" "\n  " missing "${missing}")
  message(FATAL_ERROR "the installed headers are not the public ones\ninstalled but not public:\n  ${extra}\npublic but not installed:\n  ${missing}")
endif()

# One translation unit a header, holding only its #include, compiled against the installed tree.
set(strict -Wall -Wextra -Wpedantic -Werror -fsyntax-only "-I${include_root}")
foreach(header IN LISTS public_headers)
  string(MAKE_C_IDENTIFIER "${header}" stem)
  file(WRITE "${WORK}/alone/${stem}.cpp" "#include \"${header}\"\n")
  dxf_run("${CXX}" -std=c++20 ${strict} "${WORK}/alone/${stem}.cpp")
endforeach()
foreach(header IN LISTS c_headers)
  string(MAKE_C_IDENTIFIER "${header}" stem)
  file(WRITE "${WORK}/alone/${stem}.c" "#include \"${header}\"\n")
  dxf_run("${CXX}" -x c -std=c11 ${strict} "${WORK}/alone/${stem}.c")
endforeach()
