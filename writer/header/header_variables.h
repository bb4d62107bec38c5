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

struct HeaderPoint2 {
  double x;
  double y;
};

struct HeaderPoint3 {
  double x;
  double y;
  double z;
};

// Every header variable with its default, in the order of the section.
struct HeaderVariablesState {
  std::string acadver = "AC1006";
  double angbase = 0.0;
  std::int16_t angdir = 0;
  std::int16_t attdia = 0;
  std::int16_t axismode = 0;
  std::int16_t attreq = 1;
  HeaderPoint2 axisunit = {1.0, 1.0};
  std::int16_t aunits = 0;
  std::int16_t auprec = 1;
  std::int16_t attmode = 1;
  std::int16_t blipmode = 0;
  std::int16_t cecolor = 256;
  std::string celtype = "BYLAYER";
  double chamfera = 0.0;
  double chamferb = 0.0;
  std::string clayer = "0";
  std::int16_t coords = 0;
  std::int16_t dimalt = 0;
  std::int16_t dimaltd = 2;
  double dimaltf = 25.4;
  std::string dimapost = "";
  std::int16_t dimaso = 1;
  double dimasz = 0.18;
  std::string dimblk = "";
  std::string dimblk1 = "";
  std::string dimblk2 = "";
  double dimdli = 0.38;
  double dimexe = 0.18;
  double dimexo = 0.0625;
  double dimlfac = 1.0;
  double dimcen = 0.09;
  double dimdle = 0.0;
  std::int16_t dimlim = 0;
  std::string dimpost = "";
  double dimrnd = 0.0;
  std::int16_t dimsah = 0;
  double dimscale = 1.0;
  std::int16_t dimse1 = 0;
  std::int16_t dimse2 = 0;
  std::int16_t dimsho = 0;
  std::int16_t dimtad = 0;
  std::int16_t dimtih = 1;
  std::int16_t dimtix = 0;
  double dimtm = 0.0;
  std::int16_t dimtofl = 0;
  std::int16_t dimtoh = 1;
  std::int16_t dimtol = 0;
  double dimtp = 0.0;
  double dimtsz = 0.0;
  double dimtvp = 0.0;
  double dimtxt = 0.18;
  std::int16_t dimzin = 0;
  std::int16_t dragmode = 2;
  HeaderPoint2 extmax = {10.0, 10.0};
  HeaderPoint2 extmin = {0.0, 0.0};
  double filletrad = 0.0;
  std::int16_t fillmode = 1;
  std::int16_t handling = 0;
  std::string handseed = "0";
  HeaderPoint3 insbase = {0.0, 0.0, 0.0};
  std::int16_t limcheck = 0;
  HeaderPoint2 limmin = {0.0, 0.0};
  HeaderPoint2 limmax = {1.0, 1.0};
  double ltscale = 1.0;
  std::int16_t lunits = 4;
  std::int16_t luprec = 4;
  std::string menu = "";
  std::int16_t mirrtext = 1;
  std::int16_t orthomode = 0;
  std::int16_t osmode = 0;
  std::int16_t pdmode = 0;
  double pdsize = 0.0;
  double plinewid = 0.0;
  std::int16_t qtextmode = 0;
  std::int16_t regenmode = 0;
  double sketchinc = 0.1;
  std::int16_t skpoly = 0;
  std::int16_t splframe = 0;
  std::int16_t splinesegs = 8;
  std::int16_t splinetype = 6;
  std::int16_t surftab1 = 6;
  std::int16_t surftab2 = 6;
  std::int16_t surftype = 6;
  std::int16_t surfu = 6;
  std::int16_t surfv = 6;
  double textsize = 1.0;
  std::string textstyle = "";
  double thickness = 0.0;
  double tracewid = 0.05;
  std::string ucsname = "";
  HeaderPoint3 ucsorg = {0.0, 0.0, 0.0};
  HeaderPoint3 ucsxdir = {1.0, 0.0, 0.0};
  HeaderPoint3 ucsydir = {0.0, 1.0, 0.0};
  std::int16_t useri1 = 0;
  std::int16_t useri2 = 0;
  std::int16_t useri3 = 0;
  std::int16_t useri4 = 0;
  std::int16_t useri5 = 0;
  double userr1 = 0.0;
  double userr2 = 0.0;
  double userr3 = 0.0;
  double userr4 = 0.0;
  double userr5 = 0.0;
  std::int16_t worldview = 1;
};

extern HeaderVariablesState HeaderVariables;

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

// The rows in output order; each refers to its field of HeaderVariables.
extern const HeaderVariableTable HEADER_VARIABLE_TABLE;

// 0 "SECTION", 2 "HEADER", each row (9 and its name when it has one, then its value), and
// 0 "ENDSEC". Every value is read as it is written; none is skipped or checked.
// That is the release-10 header, written when "$ACADVER" holds "AC1006". With "AC1015" the
// drawing becomes an R2000 one from its header on: the rows of the variables that R2000
// dropped ($ATTDIA, $ATTREQ, $AXISMODE, $AXISUNIT, $BLIPMODE, $COORDS, $DRAGMODE, $HANDLING,
// $OSMODE) are left out, $DWGCODEPAGE "ANSI_1252" follows $ACADVER, $EXTMIN and $EXTMAX get a
// 30 of 0.0, an empty $TEXTSTYLE is written as "Standard", $HANDSEED holds 16 digits that
// end_drawing fills in (the record's value is not written), and the CLASSES section follows.
// Any other value is refused before anything is written: the plain report "Can't compose a
// drawing of release <value> ($ACADVER AC1006 or AC1015)", code 42.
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
