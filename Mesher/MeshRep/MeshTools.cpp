/*
 * Converts the meshing enumerations to and from text, does small 3x3 and vector arithmetic, and
 * derives display data such as displacements and split triangles. The name conversions search
 * constant tables through nameOf (value to text) and valueOf (text to value), and a miss goes to
 * refuse, which throws. The numeric methods build on each other: solve3x3 calls det3x3, and the
 * Jacobian completion uses norm3, norme and prodve. No method keeps state between calls, so there
 * is no required call order; results travel through return values and caller-owned output
 * arguments.
 */
#include "MeshTools.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "ExceptionHandler.h"
#include "FEDisplayLine.h"
#include "FEDisplayMesh.h"
#include "Numeric.h"

namespace kvMsh {

namespace {

// Being [[noreturn]] lets callers end with refuse instead of a return statement, and lets
// decipherSubname leave its kind variable unset on the refused branch. The text built is the
// signature, the reason and the module path. Triangulation does not go through here; it throws
// ExceptionHandler directly.
[[noreturn]] void refuse(const char* signature, const std::string& what) {
  throw Viraz::ExceptionWrongValue(std::string(signature) + ": " + what +
                                   " (Mesher/MeshRep/MeshTools)");
}

// One row serves both directions where a table is used with nameOf and valueOf. Values and names
// must then each be unique within the table, or a round trip ends at the first matching row
// instead of the one it started from.
template <class E>
struct NameRow {
  E value;
  const char* name;
};

// The array size is deduced, so a table needs neither a count nor an end marker and grows by
// adding a row. A miss gives null, which callers must test before building a std::string from it.
template <class E, std::size_t N>
const char* nameOf(const NameRow<E> (&table)[N], E value) {
  for (const auto& row : table)
    if (row.value == value) return row.name;
  return nullptr;
}

// The comparison is exact, including case; callers that ignore case must lower the text first. On
// a miss the output is not written, so callers that pass an uninitialized variable may read it
// only after true.
template <class E, std::size_t N>
bool valueOf(const NameRow<E> (&table)[N], const std::string& name, E& value) {
  for (const auto& row : table)
    if (name == row.name) {
      value = row.value;
      return true;
    }
  return false;
}

const NameRow<kvElementType> kElemTypes[] = {{kvElemVolume, "volume"},
                                             {kvElemShell, "shell"},
                                             {kvElemFace, "face"},
                                             {kvElemLine, "line"},
                                             {kvElemNode, "node"}};

// Holds the wire type, which has a name but no element kind: GetElemTypeByShapeType and
// encodeSubname both refuse it.
const NameRow<kvShapeType> kShapeTypes[] = {{kvShapeSolid, "solid"}, {kvShapeShell, "shell"},
                                            {kvShapeFace, "face"},   {kvShapeWire, "wire"},
                                            {kvShapeEdge, "edge"},   {kvShapeVertex, "vertex"}};

// The ten topologies here are the same ten that getPrimaryElementType and getCalculixElemGroupType
// list in their switches. A new topology needs an entry in all three places.
const NameRow<MeshTopoType> kTopoTypes[] = {
    {MeshTopoSolid, "solid"},      {MeshTopoShell, "shell"},     {MeshTopoBeam, "beam"},
    {MeshTopoTruss, "truss"},      {MeshTopoStl3d, "stl3d"},     {MeshTopoFluid3d, "fluid3d"},
    {MeshTopoFluid2d, "fluid2d"},  {MeshTopoFluid1d, "fluid1d"}, {MeshTopoMlShell, "mlshell"},
    {MeshTopoStlShell, "stlshell"}};

const NameRow<MeshingAlgorithm> kAlgorithms[] = {{MeshAlgoStepKvFile, "stepKvFile"},
                                                 {MeshAlgoStepNgFile, "stepNgFile"},
                                                 {MeshAlgoStepDealiiFile, "stepDealiiFile"},
                                                 {MeshAlgoStlKvFile, "stlKvFile"},
                                                 {MeshAlgoStlNgFile, "stlNgFile"}};

const NameRow<MesherType> kMeshers[] = {
    {MesherStandard, "standard"}, {MesherNetgen, "netgen"}, {MesherGmsh, "gmsh"}};

// Separate from NameRow because a format carries two texts. The suffix is not necessarily the
// ending of the default file name: MeshFileMfem has "mfem" but mfem_korvan.mmesh.
struct MeshFormatRow {
  MeshFileFormat value;
  const char* suffix;
  const char* fileName;  // null: no default file name
};

// Searched by format only. Suffixes repeat here ("unv" stands in three rows, "avs" in two), so a
// suffix does not identify a format; reading a suffix back uses kMeshSuffixesRead, which is not
// the exact inverse of this table.
const MeshFormatRow kMeshFormats[] = {{MeshFileUnv, "unv", "mesh_korvan.unv"},
                                      {MeshFileKvmsh, "avs", "fstr_korvan.avs"},
                                      {MeshFileCgns, "cgns", "mesh_korvan.cgns"},
                                      {MeshFileNastran, "bdf", "nastran_korvan.bdf"},
                                      {MeshFileAbaqus, "inp", "mesh_korvan.inp"},
                                      {MeshFileVtk, "vtk", "mesh_korvan.vtk"},
                                      {MeshFileExodus, "exo", nullptr},
                                      {MeshFileGmsh, "gmsh", "gmsh_korvan.msh"},
                                      {MeshFileAvs, "avs", nullptr},
                                      {MeshFilePvtu, "pvtu", "mesh_korvan.pvtu"},
                                      {MeshFileVtu, "vtu", "mesh_korvan.vtu"},
                                      {MeshFileMfem, "mfem", "mfem_korvan.mmesh"},
                                      {MeshFileUnv2, "unv", "mesh_korvan.unv"},
                                      {MeshFileUnv3, "unv", "mesh_korvan.unv"},
                                      {MeshFileSu2, "su2", "mesh_korvan.su2"},
                                      {MeshFileRadioss, "rad", "radioss_korvan.inc"},
                                      {MeshFileOpenFoam, "foam", "korvan_openfoam_case"},
                                      {MeshFileElmer, "elmer", nullptr},
                                      {MeshFileApdl, "dat", "apdlmesh_korvan.dat"},
                                      {MeshFileLsDyna, "k", "lsdyna_mesh_korvan.k"},
                                      {MeshFileAsterGmsh, "msh", "aster_korvan.msh"},
                                      {MeshFileAsterMail, "mail", "aster_korvan.mail"}};

// The suffixes that read back, in the order they are tried.
const NameRow<MeshFileFormat> kMeshSuffixesRead[] = {
    {MeshFileUnv, "unv"},    {MeshFilePvtu, "pvtu"},  {MeshFileVtu, "vtu"},
    {MeshFileVtk, "vtk"},    {MeshFileCgns, "cgns"},  {MeshFileKvmsh, "kvmsh"},
    {MeshFileAbaqus, "inp"}, {MeshFileMfem, "mmesh"}, {MeshFileGmsh, "msh"},
    {MeshFileNastran, "bdf"}};

// One suffix per type for writing, while the reading table below also takes the short forms "brp"
// and "stp". A new shape format needs a row in both.
const NameRow<ShapeFileType> kShapeSuffixesWritten[] = {
    {ShapeFileBrep, "brep"}, {ShapeFileStep, "step"}, {ShapeFileStl, "stl"}};
const NameRow<ShapeFileType> kShapeSuffixesRead[] = {{ShapeFileBrep, "brep"},
                                                     {ShapeFileBrep, "brp"},
                                                     {ShapeFileStep, "step"},
                                                     {ShapeFileStep, "stp"},
                                                     {ShapeFileStl, "stl"}};

// Used only from value to text. The texts hold capitals, spaces and brackets, unlike the
// identifiers in the other tables.
const NameRow<MeshDisplayStyle> kDisplayStyles[] = {
    {DisplayElementId, "Element Id"},
    {DisplaySubdomainId, "Subdomain Id"},
    {DisplayElementQuality, "Element Quality"},
    {DisplayAspectRatio, "Aspect Ratio"},
    {DisplayJacobianRatio, "Jacobian Ratio"},
    {DisplayJacobianRatioCorner, "Jacobian Ratio (Corner Nodes)"},
    {DisplayWarpingFactor, "Warping Factor"},
    {DisplayParallelDeviation, "Parallel Deviation"},
    {DisplayMaxCornerAngle, "Maximum Corner Angle"},
    {DisplaySkewness, "Skewness"},
    {DisplayOrthogonalQuality, "Orthogeonal Quality"},
    {DisplayCharacteristicLength, "Characteristic Length"}};

// The key is a plain int, not an enumeration, and the rows cover 1 to 21 without a gap;
// getElemTypeString refuses a number outside that range. Triangulation relies on two of these
// numbers, 2 and 9.
const NameRow<int> kMshNames[] = {
    {1, "Line2"},    {2, "Tri3"},   {3, "Quad4"},  {4, "Tet4"},   {5, "Hex8"},   {6, "Prism6"},
    {7, "Pyr5"},     {8, "Line3"},  {9, "Tri6"},   {10, "Quad9"}, {11, "Tet10"}, {12, "Hex27"},
    {13, "Prism18"}, {14, "Pyr14"}, {15, "Point"}, {16, "Quad8"}, {17, "Hex20"}, {18, "Prism15"},
    {19, "Pyr13"},   {20, "Tri9"},  {21, "Tri10"}};

// Takes long long so that the unscoped enumerations convert implicitly and the message shows the
// raw number, the only thing known of a value without a name.
std::string number(const char* what, long long value) {
  return std::string(what) + " " + std::to_string(value);
}

// Changes only A to Z and leaves other bytes alone, so the result does not depend on the C locale
// and multi-byte UTF-8 text stays intact.
std::string asciiLower(const std::string& text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// The ceiling, skipped for magnitudes of 2^52 and more (already integral).
double ceilUp(double v) { return std::fabs(v) >= 4503599627370496.0 ? v : std::ceil(v); }

}  // namespace

// Maps by dimension of the shape: a solid gives volume elements, an edge gives lines, a vertex
// gives nodes. A wire falls to the default and is refused.
kvElementType MeshTools::GetElemTypeByShapeType(kvShapeType type) {
  switch (type) {
    case kvShapeSolid:
      return kvElemVolume;
    case kvShapeShell:
      return kvElemShell;
    case kvShapeFace:
      return kvElemFace;
    case kvShapeEdge:
      return kvElemLine;
    case kvShapeVertex:
      return kvElemNode;
    default:
      refuse("kvMsh::MeshTools::GetElemTypeByShapeType(kvShapeType)",
             number("no element kind for shape type", type));
  }
}

std::string MeshTools::GetNameByElemType(kvElementType type) {
  if (const char* name = nameOf(kElemTypes, type)) return name;
  refuse("kvMsh::MeshTools::GetNameByElemType(kvElementType)",
         number("unknown element kind", type));
}

kvElementType MeshTools::GetElemTypeByName(const std::string& name) {
  kvElementType value;
  if (valueOf(kElemTypes, name, value)) return value;
  refuse("kvMsh::MeshTools::GetElemTypeByName(const std::string&)",
         "unknown element kind \"" + name + "\"");
}

std::string MeshTools::GetNameByShapeType(kvShapeType type) {
  if (const char* name = nameOf(kShapeTypes, type)) return name;
  refuse("kvMsh::MeshTools::GetNameByShapeType(kvShapeType)", number("unknown shape type", type));
}

kvShapeType MeshTools::GetShapeTypeByName(const std::string& name) {
  kvShapeType value;
  if (valueOf(kShapeTypes, name, value)) return value;
  refuse("kvMsh::MeshTools::GetShapeTypeByName(const std::string&)",
         "unknown shape type \"" + name + "\"");
}

std::string MeshTools::GetNameByTopoType(MeshTopoType type) {
  if (const char* name = nameOf(kTopoTypes, type)) return name;
  refuse("kvMsh::MeshTools::GetNameByTopoType(MeshTopoType)", number("unnamed topology", type));
}

MeshTopoType MeshTools::GetTopoTypeByName(const std::string& name) {
  MeshTopoType value;
  if (valueOf(kTopoTypes, name, value)) return value;
  refuse("kvMsh::MeshTools::GetTopoTypeByName(const std::string&)",
         "unknown topology \"" + name + "\"");
}

std::string MeshTools::GetNameByMeshAlgorithm(MeshingAlgorithm algorithm) {
  if (const char* name = nameOf(kAlgorithms, algorithm)) return name;
  refuse("kvMsh::MeshTools::GetNameByMeshAlgorithm(MeshingAlgorithm)",
         number("unknown meshing algorithm", algorithm));
}

MeshingAlgorithm MeshTools::GetMeshAlgorithmByName(const std::string& name) {
  MeshingAlgorithm value;
  if (valueOf(kAlgorithms, name, value)) return value;
  refuse("kvMsh::MeshTools::GetMeshAlgorithmByName(const std::string&)",
         "unknown meshing algorithm \"" + name + "\"");
}

std::string MeshTools::ConvertMesherType(MesherType type) {
  if (const char* name = nameOf(kMeshers, type)) return name;
  refuse("kvMsh::MeshTools::ConvertMesherType(MesherType)", number("unknown mesher", type));
}

// Only the lookup uses the lowered text; the error message quotes the name as the caller gave it.
// The element, shape, topology and algorithm names, by contrast, must match in case.
MesherType MeshTools::ConvertMesherType(const std::string& name) {
  MesherType value;
  if (valueOf(kMeshers, asciiLower(name), value)) return value;
  refuse("kvMsh::MeshTools::ConvertMesherType(const std::string&)",
         "unknown mesher \"" + name + "\"");
}

// All three prefixes are four characters long, which decipherSubname depends on when it cuts the
// text at position 4. The index is not checked, so 0 gives "Face0". A solid is refused here
// although decipherSubname accepts "Body1".
std::string MeshTools::encodeSubname(kvShapeType type, unsigned int index) {
  const char* prefix = nullptr;
  switch (type) {
    case kvShapeFace:
      prefix = "Face";
      break;
    case kvShapeEdge:
      prefix = "Edge";
      break;
    case kvShapeVertex:
      prefix = "Vert";
      break;
    default:
      refuse("kvMsh::MeshTools::encodeSubname(kvShapeType, unsigned int)",
             number("no sub-name for shape type", type));
  }
  return prefix + std::to_string(index);
}

// The outputs are written only after the whole text has passed, so a refused name leaves type and
// index as they were. Leading zeros are accepted: "Face007" gives face 7, which encodes back as
// "Face7".
bool MeshTools::decipherSubname(const std::string& name, kvShapeType& type, unsigned int& index) {
  const char* signature =
      "kvMsh::MeshTools::decipherSubname(const std::string&, kvShapeType&, unsigned int&)";
  // Must come before the prefix test, which knows no "Body" and would refuse it. Only this exact
  // text names a solid; "Body2" is refused.
  if (name == "Body1") {
    type = kvShapeSolid;
    index = 1;
    return true;
  }
  // Four prefix letters plus 1 to 10 digits give 5 to 14 characters. The upper limit also bounds
  // the sum below: ten digits reach at most 9999999999, which cannot overflow 64 bits.
  if (name.size() < 5 || name.size() > 14) refuse(signature, "not a sub-name: \"" + name + "\"");
  kvShapeType kind;
  const std::string prefix = name.substr(0, 4);
  if (prefix == "Face")
    kind = kvShapeFace;
  else if (prefix == "Edge")
    kind = kvShapeEdge;
  else if (prefix == "Vert")
    kind = kvShapeVertex;
  else
    refuse(signature, "not a sub-name: \"" + name + "\"");
  unsigned long long value = 0;
  for (std::size_t i = 4; i < name.size(); ++i) {
    const char c = name[i];
    if (c < '0' || c > '9') refuse(signature, "not a sub-name: \"" + name + "\"");
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  // Ten digits can still exceed 32 bits: "Face4294967295" passes and "Face4294967296" is refused.
  // Testing before the cast keeps a large index from wrapping round to another sub-shape.
  if (value > std::numeric_limits<unsigned int>::max())
    refuse(signature, "sub-shape index out of range: \"" + name + "\"");
  type = kind;
  index = static_cast<unsigned int>(value);
  return true;
}

std::string MeshTools::getSuffixByMeshFileFormat(MeshFileFormat format) {
  for (const auto& row : kMeshFormats)
    if (row.value == format) return row.suffix;
  refuse("kvMsh::MeshTools::getSuffixByMeshFileFormat(MeshFileFormat)",
         number("unknown mesh file format", format));
}

// A format that is known but has a null file name (MeshFileExodus, MeshFileAvs, MeshFileElmer) is
// refused just like an unknown one; the null test also keeps a null pointer out of the
// std::string.
std::string MeshTools::getMeshFileNameByType(MeshFileFormat format) {
  for (const auto& row : kMeshFormats)
    if (row.value == format && row.fileName) return row.fileName;
  refuse("kvMsh::MeshTools::getMeshFileNameByType(MeshFileFormat)",
         number("no mesh file name for format", format));
}

// Formats that share a suffix come back as one: "unv" gives MeshFileUnv, not MeshFileUnv2 or
// MeshFileUnv3, and "msh" gives MeshFileGmsh, not MeshFileAsterGmsh. A caller that needs the
// others must know the format by other means.
MeshFileFormat MeshTools::getMeshFileFormatBySuffix(const QString& suffix) {
  MeshFileFormat value;
  if (valueOf(kMeshSuffixesRead, suffix.toLower().toStdString(), value)) return value;
  refuse("kvMsh::MeshTools::getMeshFileFormatBySuffix(const QString&)",
         "unknown mesh file suffix \"" + suffix.toStdString() + "\"");
}

std::string MeshTools::getSuffixByShapeFileFormat(ShapeFileType type) {
  if (const char* name = nameOf(kShapeSuffixesWritten, type)) return name;
  refuse("kvMsh::MeshTools::getSuffixByShapeFileFormat(ShapeFileType)",
         number("unknown shape file format", type));
}

ShapeFileType MeshTools::getShapeFileFormatBySuffix(const QString& suffix) {
  ShapeFileType value;
  if (valueOf(kShapeSuffixesRead, suffix.toLower().toStdString(), value)) return value;
  refuse("kvMsh::MeshTools::getShapeFileFormatBySuffix(const QString&)",
         "unknown shape file suffix \"" + suffix.toStdString() + "\"");
}

std::string MeshTools::getNameFromMeshDisplayStlye(MeshDisplayStyle style) {
  if (const char* name = nameOf(kDisplayStyles, style)) return name;
  refuse("kvMsh::MeshTools::getNameFromMeshDisplayStlye(MeshDisplayStyle)",
         number("unknown display style", style));
}

std::string MeshTools::getElemTypeString(int mshType) {
  if (const char* name = nameOf(kMshNames, mshType)) return name;
  refuse("kvMsh::MeshTools::getElemTypeString(int)", number("unnamed MSH element type", mshType));
}

// The dimension matters for MeshTopoSolid alone, where 2 selects faces and any other number
// selects volumes. The flags are cleared before the switch, so they are all false even when the
// call throws.
void MeshTools::getPrimaryElementType(MeshTopoType type, int dimension, bool& volume, bool& face,
                                      bool& line) {
  volume = face = line = false;
  // The cast to int allows the literal 7 as a case beside the enumerators.
  switch (static_cast<int>(type)) {
    case MeshTopoSolid:
      (dimension == 2 ? face : volume) = true;
      break;
    case MeshTopoStl3d:
    case MeshTopoFluid3d:
      volume = true;
      break;
    case MeshTopoShell:
    case MeshTopoFluid2d:
    case MeshTopoMlShell:
    case MeshTopoStlShell:
      face = true;
      break;
    case MeshTopoBeam:
    case MeshTopoTruss:
    case MeshTopoFluid1d:
      line = true;
      break;
    case 7:
      refuse("kvMsh::MeshTools::getPrimaryElementType(MeshTopoType, int, bool&, bool&, bool&)",
             "topology 7 has no primary elements");
    // Topologies without a name in kTopoTypes, except 7, end here with no flag set.
    // GetNameByTopoType and getCalculixElemGroupType throw for the same values, so a caller may
    // have to test for three false flags.
    default:
      break;
  }
}

// Groups by physics rather than by dimension: the three fluid topologies share one group here,
// although getPrimaryElementType gives them volume, face and line elements.
eCalculixElemGroup MeshTools::getCalculixElemGroupType(MeshTopoType type) {
  switch (type) {
    case MeshTopoSolid:
    case MeshTopoStl3d:
      return CcxGroupContinuumSolid;
    case MeshTopoFluid3d:
    case MeshTopoFluid2d:
    case MeshTopoFluid1d:
      return CcxGroupFluid;
    case MeshTopoShell:
    case MeshTopoMlShell:
    case MeshTopoStlShell:
      return CcxGroupShell;
    case MeshTopoBeam:
      return CcxGroupBeam;
    case MeshTopoTruss:
      return CcxGroupTruss;
    default:
      refuse("kvMsh::MeshTools::getCalculixElemGroupType(MeshTopoType)",
             number("no CalculiX element group for topology", type));
  }
}

// Works on the printed decimal digits for 1 to 17 digits and falls back to powers of ten for other
// counts. Rounding is towards +infinity, so with 3 digits 12341 becomes 12400 and -12361 becomes
// -12300.
double MeshTools::RoundToSignificantDigits(double value, int digits) {
  // Zero has no leading digit to count from (its logarithm is -infinity), and NaN and infinities
  // print without an exponent, so these go back unchanged.
  if (value == 0.0 || !std::isfinite(value)) return value;
  if (digits >= 1 && digits <= 17) {
    // The value to the nearest number of that many digits, in decimal, where the digits are
    // exact: the number sought is that one, or, when it lies below the value, the next one up.
    char text[64];
    // The format prints one digit before the point and digits - 1 after it: 12341 with 3 digits
    // gives "1.23e+04".
    std::snprintf(text, sizeof(text), "%.*e", digits - 1, value);
    const char* e = std::strchr(text, 'e');
    const double nearest = std::strtod(text, nullptr);
    // 12361 prints as 1.24e+04, already above the value, and is the answer. Equality belongs here
    // too: 12300 already has three digits and must not be stepped up to 12400.
    if (!e || nearest >= value) return nearest;
    // Collects the digits as an integer, skipping sign and decimal point: "1.23" becomes 123. At
    // most 17 digits arrive, which fits long long.
    long long mantissa = 0;
    for (const char* c = text; c < e; ++c)
      if (*c >= '0' && *c <= '9') mantissa = mantissa * 10 + (*c - '0');
    if (value < 0) mantissa = -mantissa;
    // The point has moved behind the last digit, so the exponent drops by digits - 1: 1.23e4 is
    // 123e2.
    int exponent = std::atoi(e + 1) - (digits - 1);
    long long lowest = 1;  // the smallest mantissa of that many digits
    for (int i = 1; i < digits; ++i) lowest *= 10;
    // A negative power of ten has one digit fewer just above it, so the step there is ten times
    // finer. For -99700 and 2 digits the print is -1.0e+05, mantissa -10 with exponent 4; it
    // becomes -99 with exponent 3, that is -99000.
    if (mantissa == -lowest) {
      mantissa = -(10 * lowest - 1);  // -1.0e5 goes up to -9.9e4, not to -9e4
      --exponent;
    } else {
      ++mantissa;  // towards +infinity; 9.9e4 goes up to 10.0e4
    }
    // Going back through text lets strtod convert the decimal number in one step; multiplying the
    // mantissa by a power of ten would bring in a further rounding error.
    std::snprintf(text, sizeof(text), "%llde%d", mantissa, exponent);
    return std::strtod(text, nullptr);
  }
  // Reached only for fewer than 1 or more than 17 digits. k counts the digits before the decimal
  // point, 4 for 1234, so value / s is 0.1234. With digits 0 the ceiling of 0.1234 is 1, and the
  // result is 10000.
  const int k = static_cast<int>(std::floor(std::log10(std::fabs(value)))) + 1;
  const double s = std::pow(10.0, k);
  const double p = std::pow(10.0, digits);
  const double r = ceilUp(value / s * p) / p * s;
  // The wanted digits reach past the decimal point, so the ceiling is taken once more at the last
  // wanted decimal, at most the 15th. In the other case the result is a whole number.
  if (k < digits) {
    const double f = std::pow(10.0, std::min(digits - k, 15));
    return ceilUp(r * f) / f;
  }
  return ceilUp(r);
}

// Scales, takes the ceiling and scales back: 1.234 with 2 decimals goes over 123.4 and 124 to
// 1.24. Negative values move towards zero, -1.239 to -1.23.
double MeshTools::round_up(double value, int decimals) {
  const double a = std::pow(10.0, decimals);
  return ceilUp(value * a) / a;
}

double MeshTools::det3x3(const double* m) {
  const double a[3][3] = {{m[0], m[1], m[2]}, {m[3], m[4], m[5]}, {m[6], m[7], m[8]}};
  // The kvMsh:: qualifier selects the free function for 3x3 arrays; the bare name would find this
  // member, which takes a flat pointer.
  return kvMsh::det3x3(a);
}

// Each unknown is the determinant of m with one column replaced by b, divided by det m. For twice
// the identity and b = (2, 4, 6), d is 8 and the three determinants are 8, 16 and 24, giving x =
// (1, 2, 3).
bool MeshTools::solve3x3(const double* m, const double* b, double* x) {
  const double d = det3x3(m);
  // The limit is absolute and not scaled to the size of the entries: 1e-7 times the identity has
  // determinant 1e-21 and returns false.
  if (std::fabs(d) < 1e-18) return false;
  // Results are gathered here because b and m are read again in each round; this way x may be the
  // same array as b.
  double r[3];
  for (int i = 0; i < 3; ++i) {
    double c[9];
    std::memcpy(c, m, sizeof(c));
    // In row-major order the entry of column i in a row is at 3 * row + i.
    for (int row = 0; row < 3; ++row) c[3 * row + i] = b[row];
    r[i] = det3x3(c) / d;
  }
  for (int i = 0; i < 3; ++i) x[i] = r[i];
  return true;
}

// A NaN fails both comparisons and so reaches the last return.
double MeshTools::clampUnit(double v) {
  if (v > 1.0) return 1.0;
  if (v < -1.0) return -1.0;
  return v;
}

double MeshTools::norm3(const double* v) {
  return std::sqrt((v[0] * v[0] + v[1] * v[1]) + v[2] * v[2]);
}

double MeshTools::norme(double* v) {
  const double n = norm3(v);
  // Dividing by a zero length would fill v with NaN. _computeDeterminantAndRegularize relies on
  // zero vectors staying zero when an element is degenerate.
  if (n != 0.0)
    for (int i = 0; i < 3; ++i) v[i] /= n;
  return n;
}

void MeshTools::prodve(const double* a, const double* b, double* c) {
  // The product is complete before c is written, so c may be the same array as a or b.
  const double r[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                       a[0] * b[1] - a[1] * b[0]};
  for (int i = 0; i < 3; ++i) c[i] = r[i];
}

// Rows of J are the tangent vectors of the mapping. The added rows are unit vectors perpendicular
// to the given ones and to each other, so for dimensions 1 and 2 the length or area returned is
// also the determinant of the completed matrix. These are never negative, while dimension 3
// returns a signed value and leaves J as it is.
double MeshTools::_computeDeterminantAndRegularize(unsigned int dim, double J[3][3]) {
  switch (dim) {
    case 0:
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) J[i][j] = i == j ? 1.0 : 0.0;
      return 1.0;
    case 1: {
      const double* t = J[0];
      const double det = norm3(t);
      double b[3];
      const double a0 = std::fabs(t[0]), a1 = std::fabs(t[1]), a2 = std::fabs(t[2]);
      // Builds a vector perpendicular to t by swapping two components and negating one. The
      // largest component is always among the two, so b is nonzero whenever t is. For t = (0, 3,
      // 4) the else branch gives (0, 4, -3), scaled to (0, 0.8, -0.6).
      if ((a0 >= a1 && a0 >= a2) || (a1 >= a0 && a1 >= a2)) {
        b[0] = t[1], b[1] = -t[0], b[2] = 0.0;
      } else {
        b[0] = 0.0, b[1] = t[2], b[2] = -t[1];
      }
      norme(b);
      double c[3];
      prodve(t, b, c);
      norme(c);
      for (int k = 0; k < 3; ++k) {
        J[1][k] = b[k];
        J[2][k] = c[k];
      }
      return det;
    }
    case 2: {
      // The length of the cross product is the area scale; norme returns it and leaves the unit
      // normal for the third row. Parallel or zero tangents give 0 and a zero row.
      double n[3];
      prodve(J[0], J[1], n);
      const double det = norme(n);
      for (int k = 0; k < 3; ++k) J[2][k] = n[k];
      return det;
    }
    case 3:
      return kvMsh::det3x3(J);
    // A dimension above 3 is not refused: the result is 0 and J is not touched.
    default:
      return 0.0;
  }
}

// J must hold nine doubles in row-major order whatever the dimension, since all nine are copied in
// and back out.
double MeshTools::_computeDeterminantAndRegularize(unsigned int dim, double* J) {
  double m[3][3];
  std::memcpy(m, J, sizeof(m));
  const double det = _computeDeterminantAndRegularize(dim, m);
  std::memcpy(J, m, sizeof(m));
  return det;
}

// For callers that do not need the ranges; they are computed all the same and dropped.
bool MeshTools::calculateDisplacement(FEDisplayMesh* from, FEDisplayMesh* to,
                                      std::vector<double>& ux, std::vector<double>& uy,
                                      std::vector<double>& uz, std::vector<double>& u) {
  kvRst::PairMinMax rx, ry, rz, r;
  return calculateDisplacement(from, to, ux, uy, uz, u, rx, ry, rz, r);
}

bool MeshTools::calculateDisplacement(FEDisplayMesh* from, FEDisplayMesh* to,
                                      std::vector<double>& ux, std::vector<double>& uy,
                                      std::vector<double>& uz, std::vector<double>& u,
                                      kvRst::PairMinMax& rx, kvRst::PairMinMax& ry,
                                      kvRst::PairMinMax& rz, kvRst::PairMinMax& r) {
  const char* signature =
      "kvMsh::MeshTools::calculateDisplacement(FEDisplayMesh*, FEDisplayMesh*, ...)";
  // Both refusals come before the clearing below, so the output vectors keep their contents when
  // the call throws.
  if (!from || !to) refuse(signature, "a mesh is missing");
  const VecFEDisplayNodes& a = from->getNodes();
  const VecFEDisplayNodes& b = to->getNodes();
  if (a.size() != b.size()) refuse(signature, "the meshes have different node counts");
  ux.clear();
  uy.clear();
  uz.clear();
  u.clear();
  const double big = std::numeric_limits<double>::max();
  // Starts inverted so that the first value replaces both ends. With no nodes the ranges stay that
  // way, first above second, which a caller can use to recognize an empty result.
  rx = ry = rz = r = kvRst::PairMinMax(big, -big);
  auto include = [](kvRst::PairMinMax& range, double v) {
    // The running bound is the first argument on purpose: for a NaN the comparison is false and
    // std::min and std::max return that first argument, so the range stays as it was.
    range.first = std::min(range.first, v);
    range.second = std::max(range.second, v);
  };
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Nodes are paired by position alone, not by an id, so both meshes must list them in the same
    // order. From (1, 2, 3) to (4, 6, 3) the components are 3, 4, 0 and the length is 5.
    const double dx = b[i]->x() - a[i]->x(), dy = b[i]->y() - a[i]->y(), dz = b[i]->z() - a[i]->z();
    const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
    ux.push_back(dx);
    uy.push_back(dy);
    uz.push_back(dz);
    u.push_back(d);
    include(rx, dx);
    include(ry, dy);
    include(rz, dz);
    include(r, d);
  }
  return true;
}

bool MeshTools::Triangulation(const FEDisplayElement* element, FEDisplayTriangulation& out) {
  out.clear();
  // A null element gets type 0 and is refused by the same test as an unsupported one. Types 2 and
  // 9 are the Tri3 and Tri6 of kMshNames.
  const int type = element ? element->getTypeNumber() : 0;
  if (type != 2 && type != 9)
    throw Viraz::ExceptionHandler(
        "bool kvMsh::MeshTools::Triangulation(const FEDisplayElement*, FEDisplayTriangulation&): "
        "only 3- and 6-node triangles are split (Mesher/MeshRep/MeshTools)");
  const std::vector<FEDisplayNode*> n = element->getNodes();
  // Guards the fixed indices used below, which go up to 2 or 5.
  if (n.size() != (type == 2 ? 3u : 6u))
    throw Viraz::ExceptionHandler(
        "bool kvMsh::MeshTools::Triangulation(const FEDisplayElement*, FEDisplayTriangulation&): "
        "the element's nodes do not match its type (Mesher/MeshRep/MeshTools)");
  if (type == 2) {
    out.addPolyline(0, n[0], 1, n[1]);
    out.addPolyline(1, n[1], 2, n[2]);
    out.addPolyline(2, n[2], 0, n[0]);
    out.addTri3(0, n[0], 1, n[1], 2, n[2]);
    return true;
  }
  // Nodes 0 to 2 are the corners; 3, 4 and 5 lie on the sides 0-1, 1-2 and 2-0. The first six
  // segments run round the boundary through the mid-side nodes, the last three join those nodes
  // inside.
  static const unsigned segments[9][2] = {{0, 3}, {3, 1}, {1, 4}, {4, 2}, {2, 5},
                                          {5, 0}, {5, 3}, {3, 4}, {4, 5}};
  // Three corner triangles and the middle one, all turning the same way as 0, 1, 2, so that their
  // normals agree. Changing the order within a row would flip that piece.
  static const unsigned triangles[4][3] = {{0, 3, 5}, {3, 1, 4}, {5, 4, 2}, {5, 3, 4}};
  for (const auto& s : segments) out.addPolyline(s[0], n[s[0]], s[1], n[s[1]]);
  for (const auto& t : triangles) out.addTri3(t[0], n[t[0]], t[1], n[t[1]], t[2], n[t[2]]);
  return true;
}

}  // namespace kvMsh
