/*
 * Plain data that starts as a complete set of header defaults, so a program assigns just the
 * variables it wants changed. Nothing here checks a value or keeps related fields in step.
 * Switches are 16-bit integers rather than bool, the type that integer groups are written from.
 */
#pragma once
// The header variables of one drawing: every variable with its default, in the order of the
// HEADER section, each named as the variable in lower case without its "$".

#include <cstdint>
#include <string>

// The coordinates have no initial values of their own; the defaults come from the braces at each
// field below.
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
  // Selects the release through composed_release: this default matches no row of the later
  // releases, so it composes release 10.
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
  // 256 is the color number that means "by layer", the counterpart of celtype's "BYLAYER".
  std::int16_t cecolor = 256;
  std::string celtype = "BYLAYER";
  double chamfera = 0.0;
  double chamferb = 0.0;
  // Held apart from EntityPropertiesState::layer_name; assigning one does not change the other.
  std::string clayer = "0";
  std::int16_t coords = 0;
  std::int16_t dimalt = 0;
  std::int16_t dimaltd = 2;
  // Multiplier for alternate units, here inches to millimetres: a length of 2.0 reads 50.8.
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
  // Overall factor on dimension sizes: at 2.0, the arrow size of 0.18 becomes 0.36.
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
  // Extents are stored values, not computed from entities here, and are independent of limmin and
  // limmax.
  HeaderPoint2 extmax = {10.0, 10.0};
  HeaderPoint2 extmin = {0.0, 0.0};
  double filletrad = 0.0;
  std::int16_t fillmode = 1;
  std::int16_t handling = 0;
  // Text because a handle is spelled in hexadecimal digits.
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
  // The two axes are expected to be perpendicular unit vectors; the Z axis follows as their cross
  // product, (0, 0, 1) for these defaults.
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
