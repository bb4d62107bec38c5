#pragma once
// The HEADER section: 117 rows, written in this order, each with its own storage and default.
//
// A composing program changes a variable before write_header_section, either through its field
// in HeaderVariables (named as the variable, in lower case and without its "$") or by the
// variable's name with the set_header_* operations. Strings hold any length. The variables are
// the drawing's header only: "$CLAYER" is not the layer of the entities written (see
// EntityProperties), nor is "$TEXTSTYLE" the style of the texts (see TextDefaults).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "writer/records/drawing.h"
#include "writer/records/header_variables_record.h"

// The default drawing's header variables.
extern HeaderVariablesState& HeaderVariables;

// One row of the section: the name written as group 9 before the value, or none for the second
// and third coordinates of a point; the value's code; and its storage, whose type is the kind
// that the code gives.
using HeaderValueRef = std::variant<std::string*, double*, std::int16_t*>;

struct HeaderVariableRow {
  const char* name;
  std::uint8_t code;
  HeaderValueRef value;
};

inline constexpr std::size_t HEADER_VARIABLE_ROWS = 117;
using HeaderVariableTable = std::array<HeaderVariableRow, HEADER_VARIABLE_ROWS>;

// The rows in output order, each referring to its field of `header`.
HeaderVariableTable header_variable_rows(HeaderVariablesState& header);

// The rows of the default drawing's header variables.
extern const HeaderVariableTable HEADER_VARIABLE_TABLE;

// 0 "SECTION", 2 "HEADER", each row (9 and its name when it has one, then its value), and
// 0 "ENDSEC". Every value is read as it is written; none is skipped or checked.
// The release is "$ACADVER" (writer/records/release_table.h). Release 10, for every name that
// claims no later release (the default "AC1006", "AC1009", a name of the program's own), is the
// header above. A later release makes the drawing one of 16-bit codes from its header on: the
// rows of the variables that R2000 dropped ($ATTDIA, $ATTREQ, $AXISMODE, $AXISUNIT, $BLIPMODE,
// $COORDS, $DRAGMODE, $HANDLING, $OSMODE) are left out, $DWGCODEPAGE "ANSI_1252" follows
// $ACADVER (and from R2013 on $REQUIREDVERSIONS 0), $EXTMIN and $EXTMAX get a 30 of 0.0, an
// empty $TEXTSTYLE is written as "Standard", $HANDSEED holds 16 digits that end_drawing fills
// in (the record's value is not written), and the CLASSES section follows. A later release
// the writer does not compose is refused before anything is written: the plain report "Can't
// compose a drawing of release <value> ($ACADVER release 10, AC1015, ...)", code 42.
void write_header_section();

// Setting a variable by its name as written in the drawing ("$CLAYER"). A name that is no
// header variable ends the process with the plain report "Unknown header variable : " and the
// name, code 40; a variable of another kind (a real set as a string, a point set as one real,
// a 2D point given three coordinates) with "Header variable <name> holds <kind>, not <kind>",
// code 41.
void set_header_string(std::string_view name, std::string_view text);
void set_header_real(std::string_view name, double value);
void set_header_integer(std::string_view name, std::int16_t value);
void set_header_point(std::string_view name, double x, double y);
void set_header_point(std::string_view name, double x, double y, double z);

// The same operations on a drawing of the program's own.
namespace writer {
void write_header_section(Drawing& drawing);
void set_header_string(Drawing& drawing, std::string_view name, std::string_view text);
void set_header_real(Drawing& drawing, std::string_view name, double value);
void set_header_integer(Drawing& drawing, std::string_view name, std::int16_t value);
void set_header_point(Drawing& drawing, std::string_view name, double x, double y);
void set_header_point(Drawing& drawing, std::string_view name, double x, double y, double z);
}  // namespace writer
