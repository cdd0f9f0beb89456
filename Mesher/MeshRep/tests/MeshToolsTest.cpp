// The vocabulary of the meshing layer (names, suffixes, sub-names) and the mesh tools'
// numerics and vectors.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iomanip>
#include <limits>
#include <random>
#include <sstream>

#include "ExceptionHandler.h"
#include "FEDisplayMesh.h"
#include "MeshRepTestSupport.h"
#include "MeshTools.h"
#include "kvVec3D.h"

using namespace kvMsh;

// Each table is checked by converting a value to its name and back, so two values sharing a name
// would fail here. The fixed names beside the loops are still needed: a round trip alone would
// pass with names that are consistently wrong. Values outside a table must throw
// Viraz::ExceptionHandler instead of returning a default.
TEST(MeshToolsNames, TablesConvertBothWaysAndRefuseTheRest) {
  // Value 3 is left out because the element type numbering has a gap there; the cast of 3 below
  // must throw.
  for (int v : {1, 2, 4, 5, 6}) {
    const auto type = static_cast<kvElementType>(v);
    EXPECT_EQ(MeshTools::GetElemTypeByName(MeshTools::GetNameByElemType(type)), type);
  }
  EXPECT_EQ(MeshTools::GetNameByElemType(kvElemShell), "shell");
  EXPECT_EQ(MeshTools::GetElemTypeByName("node"), kvElemNode);
  EXPECT_THROW(MeshTools::GetNameByElemType(static_cast<kvElementType>(3)),
               Viraz::ExceptionHandler);
  // Element names are matched case-sensitively, unlike the mesher names and file suffixes further
  // down.
  EXPECT_THROW(MeshTools::GetElemTypeByName("Node"), Viraz::ExceptionHandler);

  EXPECT_EQ(MeshTools::GetElemTypeByShapeType(kvShapeVertex), kvElemNode);
  EXPECT_EQ(MeshTools::GetElemTypeByShapeType(kvShapeSolid), kvElemVolume);
  EXPECT_THROW(MeshTools::GetElemTypeByShapeType(kvShapeWire), Viraz::ExceptionHandler);
  for (int v = 3; v <= 8; ++v) {
    const auto type = static_cast<kvShapeType>(v);
    EXPECT_EQ(MeshTools::GetShapeTypeByName(MeshTools::GetNameByShapeType(type)), type);
  }
  for (int v : {1, 2, 3, 4, 6, 8, 9, 10, 11, 12}) {
    const auto type = static_cast<MeshTopoType>(v);
    EXPECT_EQ(MeshTools::GetTopoTypeByName(MeshTools::GetNameByTopoType(type)), type);
  }
  // These are the gaps in the numbering (0, 5 and 7) and the first value past its end. An enum
  // cast accepts them all, so the lookup itself has to refuse them.
  for (int v : {0, 5, 7, 13})
    EXPECT_THROW(MeshTools::GetNameByTopoType(static_cast<MeshTopoType>(v)),
                 Viraz::ExceptionHandler);
  EXPECT_EQ(MeshTools::GetNameByMeshAlgorithm(MeshAlgoStlNgFile), "stlNgFile");
  EXPECT_EQ(MeshTools::GetMeshAlgorithmByName("stepDealiiFile"), MeshAlgoStepDealiiFile);

  // Overloads work in both directions: text to enum ignores case, while enum to text gives lower
  // case. Surrounding blanks are not trimmed, so the trailing space in "standard " makes the name
  // unknown.
  EXPECT_EQ(MeshTools::ConvertMesherType("Standard"), MesherStandard);
  EXPECT_EQ(MeshTools::ConvertMesherType("GMSH"), MesherGmsh);
  EXPECT_EQ(MeshTools::ConvertMesherType(MesherNetgen), "netgen");
  EXPECT_THROW(MeshTools::ConvertMesherType("standard "), Viraz::ExceptionHandler);

  EXPECT_EQ(MeshTools::getNameFromMeshDisplayStlye(DisplayOrthogonalQuality),
            "Orthogeonal Quality");
  EXPECT_EQ(MeshTools::getNameFromMeshDisplayStlye(DisplayJacobianRatioCorner),
            "Jacobian Ratio (Corner Nodes)");
  EXPECT_THROW(MeshTools::getNameFromMeshDisplayStlye(static_cast<MeshDisplayStyle>(0)),
               Viraz::ExceptionHandler);
  // The numbers are Gmsh's element types, where 11 is the ten-node tetrahedron and 15 a single
  // point.
  EXPECT_EQ(MeshTools::getElemTypeString(11), "Tet10");
  EXPECT_EQ(MeshTools::getElemTypeString(15), "Point");
  EXPECT_THROW(MeshTools::getElemTypeString(22), Viraz::ExceptionHandler);
}

TEST(MeshToolsNames, FileSuffixesAndDefaultNames) {
  // Suffixes are matched without regard to case and must come without the leading dot.
  EXPECT_EQ(MeshTools::getMeshFileFormatBySuffix("VTU"), MeshFileVtu);
  EXPECT_EQ(MeshTools::getMeshFileFormatBySuffix("Msh"), MeshFileGmsh);
  EXPECT_EQ(MeshTools::getMeshFileFormatBySuffix("kvmsh"), MeshFileKvmsh);
  EXPECT_THROW(MeshTools::getMeshFileFormatBySuffix(".vtu"), Viraz::ExceptionHandler);
  EXPECT_THROW(MeshTools::getMeshFileFormatBySuffix("gmsh"), Viraz::ExceptionHandler);
  EXPECT_EQ(MeshTools::getShapeFileFormatBySuffix("STP"), ShapeFileStep);
  EXPECT_EQ(MeshTools::getShapeFileFormatBySuffix("brp"), ShapeFileBrep);
  EXPECT_EQ(MeshTools::getSuffixByShapeFileFormat(ShapeFileStep), "step");
  EXPECT_EQ(MeshTools::getSuffixByMeshFileFormat(MeshFileGmsh), "gmsh");
  EXPECT_EQ(MeshTools::getSuffixByMeshFileFormat(MeshFileUnv3), "unv");
  // Both variants map to one file name, so writing both into the same folder would address the
  // same file.
  EXPECT_EQ(MeshTools::getMeshFileNameByType(MeshFileUnv2),
            MeshTools::getMeshFileNameByType(MeshFileUnv));
  EXPECT_EQ(MeshTools::getMeshFileNameByType(MeshFileMfem), "mfem_korvan.mmesh");
  EXPECT_EQ(MeshTools::getMeshFileNameByType(MeshFileNastran), "nastran_korvan.bdf");
  for (int v : {9, 12, 23, 0, 2})
    EXPECT_THROW(MeshTools::getMeshFileNameByType(static_cast<MeshFileFormat>(v)),
                 Viraz::ExceptionHandler);
  // Exactly these formats read back from the suffix they write.
  std::vector<int> survivors;
  // The sweep runs past the known values on purpose. A format drops out if either direction throws
  // or if its suffix reads back as another format. MeshFileGmsh, for example, writes "gmsh", which
  // the reader refuses, and of several formats sharing a suffix at most one can survive. A new
  // format or suffix may therefore change the expected list.
  for (int v = 0; v < 30; ++v) {
    try {
      const std::string s = MeshTools::getSuffixByMeshFileFormat(static_cast<MeshFileFormat>(v));
      if (MeshTools::getMeshFileFormatBySuffix(QString::fromStdString(s)) == v)
        survivors.push_back(v);
    } catch (const Viraz::ExceptionHandler&) {
    }
  }
  EXPECT_EQ(survivors, (std::vector<int>{1, 4, 6, 7, 8, 14, 15}));
}

TEST(MeshToolsNames, SubnamesAndPrimaryElements) {
  EXPECT_EQ(MeshTools::encodeSubname(kvShapeFace, 0), "Face0");
  EXPECT_EQ(MeshTools::encodeSubname(kvShapeEdge, 4294967295u), "Edge4294967295");
  // A solid has no encoded sub-name, although "Body1" can be deciphered below; the two functions
  // are not full inverses.
  EXPECT_THROW(MeshTools::encodeSubname(kvShapeSolid, 1), Viraz::ExceptionHandler);
  struct Case {
    const char* text;
    bool ok;
    kvShapeType type;
    unsigned index;
  };
  // The index must fit 32 unsigned bits: 4294967295 is the largest accepted and 4294967296 is
  // refused. Eleven digits are refused even when leading zeros keep the value at 1. Signs, blanks,
  // trailing characters and a missing number are errors too, and the only body index accepted is
  // 1.
  const Case cases[] = {
      {"Face12", true, kvShapeFace, 12},         {"Body1", true, kvShapeSolid, 1},
      {"Vert0", true, kvShapeVertex, 0},         {"Edge4294967295", true, kvShapeEdge, 4294967295u},
      {"Edge4294967296", false, kvShapeEdge, 0}, {"Edge00000000001", false, kvShapeEdge, 0},
      {"Vert7x", false, kvShapeVertex, 0},       {"Edge", false, kvShapeEdge, 0},
      {"Face-3", false, kvShapeFace, 0},         {"Face 3", false, kvShapeFace, 0},
      {"Body2", false, kvShapeSolid, 0},         {"Fac", false, kvShapeFace, 0}};
  for (const Case& c : cases) {
    kvShapeType type = kvShapeWire;
    // 99 is a sentinel: a refused text must leave the caller's index as it was. The type gets no
    // such check.
    unsigned index = 99;
    if (c.ok) {
      EXPECT_TRUE(MeshTools::decipherSubname(c.text, type, index)) << c.text;
      EXPECT_EQ(type, c.type) << c.text;
      EXPECT_EQ(index, c.index) << c.text;
    } else {
      EXPECT_THROW(MeshTools::decipherSubname(c.text, type, index), Viraz::ExceptionHandler)
          << c.text;
      EXPECT_EQ(index, 99u) << c.text;
    }
  }

  // The flags start uninitialised, so each successful call has to write all three, including those
  // it sets to false.
  bool v, f, l;
  MeshTools::getPrimaryElementType(MeshTopoSolid, 2, v, f, l);
  EXPECT_TRUE(!v && f && !l);
  MeshTools::getPrimaryElementType(MeshTopoSolid, 3, v, f, l);
  EXPECT_TRUE(v && !f && !l);
  // Topology 5 has no name in the tables above, yet here it is accepted and yields no primary
  // element, whereas 7 throws.
  MeshTools::getPrimaryElementType(static_cast<MeshTopoType>(5), 3, v, f, l);
  EXPECT_TRUE(!v && !f && !l);
  MeshTools::getPrimaryElementType(MeshTopoFluid1d, 3, v, f, l);
  EXPECT_TRUE(!v && !f && l);
  EXPECT_THROW(MeshTools::getPrimaryElementType(static_cast<MeshTopoType>(7), 3, v, f, l),
               Viraz::ExceptionHandler);
  EXPECT_EQ(MeshTools::getCalculixElemGroupType(MeshTopoStl3d), CcxGroupContinuumSolid);
  EXPECT_EQ(MeshTools::getCalculixElemGroupType(MeshTopoFluid2d), CcxGroupFluid);
  EXPECT_EQ(MeshTools::getCalculixElemGroupType(MeshTopoStlShell), CcxGroupShell);
  EXPECT_EQ(MeshTools::getCalculixElemGroupType(MeshTopoTruss), CcxGroupTruss);
  EXPECT_THROW(MeshTools::getCalculixElemGroupType(MeshTopoNone), Viraz::ExceptionHandler);
}

TEST(MeshToolsNumerics, RoundingSolvingAndRegularising) {
  // Rounding goes towards positive infinity, not to the nearest value. 1234.5 to two digits has a
  // step of 100, so 12.345 becomes 13 and the result is 1300; -0.123 becomes -0.12. Zero has no
  // leading digit to count from and must stay zero.
  const std::pair<std::pair<double, int>, double> rounding[] = {
      {{1234.5, 2}, 1300},      {{1234.5, 3}, 1240}, {{0.001234, 3}, 0.00124}, {{3.14159, 3}, 3.15},
      {{98765.4321, 3}, 98800}, {{7, 1}, 7},         {{-0.123, 2}, -0.12},     {{0, 4}, 0}};
  for (const auto& [in, out] : rounding)
    EXPECT_DOUBLE_EQ(MeshTools::RoundToSignificantDigits(in.first, in.second), out) << in.first;
  // Here the second argument counts decimals, not significant digits: 1.231 scales to 123.1, rises
  // to 124 and gives 1.24, while -123.1 rises to -123.
  EXPECT_DOUBLE_EQ(MeshTools::round_up(1.231, 2), 1.24);
  EXPECT_DOUBLE_EQ(MeshTools::round_up(-1.231, 2), -1.23);
  EXPECT_DOUBLE_EQ(MeshTools::round_up(1.2, 0), 2.0);
  // A double this large has no fractional part, so it must come back bit for bit.
  EXPECT_EQ(MeshTools::round_up(1e300, 2), 1e300);

  const double m[9] = {2, 1, 0, 1, 3, 1, 0, 1, 4};
  // The right-hand side holds the row sums of the matrix, which makes the solution (1, 1, 1). The
  // determinant is 2*(12-1) - 1*(4-0) = 18.
  const double b[3] = {3, 5, 5};
  double x[3] = {0, 0, 0};
  ASSERT_TRUE(MeshTools::solve3x3(m, b, x));
  EXPECT_NEAR(x[0], 1, 1e-14);
  EXPECT_NEAR(x[1], 1, 1e-14);
  EXPECT_NEAR(x[2], 1, 1e-14);
  EXPECT_DOUBLE_EQ(MeshTools::det3x3(m), 18.0);
  // A determinant this close to zero counts as singular: the solver returns false and leaves the
  // output array alone, which the 7 shows.
  const double tiny[9] = {1e-7, 0, 0, 0, 1e-6, 0, 0, 0, 1e-6};  // determinant 1e-19
  double kept[3] = {7, 8, 9};
  EXPECT_FALSE(MeshTools::solve3x3(tiny, b, kept));
  EXPECT_EQ(kept[0], 7);
  EXPECT_EQ(MeshTools::clampUnit(1.0000001), 1.0);
  EXPECT_EQ(MeshTools::clampUnit(-3), -1.0);
  // NaN must pass through, so that an undefined input is not turned into a valid-looking bound.
  EXPECT_TRUE(std::isnan(MeshTools::clampUnit(std::nan(""))));

  // With dimension 1 only the first row is input, and the result is its length. The nines prove
  // that the other rows are overwritten with unit vectors completing a frame: (0, 1, 0), then
  // (0,0,1) x (0,1,0) = (-1, 0, 0).
  double J[3][3] = {{0, 0, 2}, {9, 9, 9}, {9, 9, 9}};
  EXPECT_DOUBLE_EQ(MeshTools::_computeDeterminantAndRegularize(1, J), 2.0);
  EXPECT_EQ(J[1][0], 0.0);
  EXPECT_EQ(J[1][1], 1.0);
  EXPECT_EQ(J[1][2], 0.0);
  EXPECT_EQ(J[2][0], -1.0);
  // The overload for nine consecutive values works row by row, so index 3 starts the second row.
  // That row is the unit perpendicular (0.8, -0.6, 0) of (3, 4, 0).
  double flat[9] = {3, 4, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_DOUBLE_EQ(MeshTools::_computeDeterminantAndRegularize(1, flat), 5.0);
  EXPECT_DOUBLE_EQ(flat[3], 0.8);
  EXPECT_DOUBLE_EQ(flat[4], -0.6);
  // With dimension 2 the result is the area spanned by the first two rows, 2 * 3 = 6, and the
  // third row becomes their unit normal.
  double plane[3][3] = {{2, 0, 0}, {0, 3, 0}, {0, 0, 0}};
  EXPECT_DOUBLE_EQ(MeshTools::_computeDeterminantAndRegularize(2, plane), 6.0);
  EXPECT_EQ(plane[2][2], 1.0);
  // Dimension 0 yields the identity and determinant 1, whatever the matrix held; an unsupported
  // dimension returns 0 without throwing.
  double id[3][3] = {{5, 5, 5}, {5, 5, 5}, {5, 5, 5}};
  EXPECT_EQ(MeshTools::_computeDeterminantAndRegularize(0, id), 1.0);
  EXPECT_EQ(id[0][1], 0.0);
  EXPECT_EQ(MeshTools::_computeDeterminantAndRegularize(4, id), 0.0);
}

// Rounding up to significant digits gives the least number of that many digits that is not
// below the value; the ceilings of products that are not exact in binary went one step higher
// (12.0398 to six digits gave 12.04, 16414436.67 gave 16414501, 1.5437493 gave 1.54376).
// Python's decimal arithmetic on the doubles' exact values settles a spread of values.
TEST(MeshToolsNumerics, RoundingUpToSignificantDigitsStopsAtTheFirstNumberAbove) {
  // Values that already have six digits or fewer must not move. The double for 1.1 lies slightly
  // above the decimal 1.1, yet 1.1 is expected back, not 1.10001. 999999.5 carries into a new
  // leading digit and gives 1000000.
  const std::pair<double, double> sixDigits[] = {
      {12.039802116545356, 12.0399}, {16414436.673688635, 16414500}, {1.5437493001526652, 1.54375},
      {0.01666095773443854, 0.016661}, {-1.5437493001526652, -1.54374}, {999999.5, 1000000},
      {1e-20, 1e-20}, {2.5e-17, 2.5e-17}, {1.1, 1.1}, {123456, 123456}};
  for (const auto& [in, out] : sixDigits)
    EXPECT_EQ(MeshTools::RoundToSignificantDigits(in, 6), out) << std::setprecision(17) << in;

  const std::string dir = freshScratch();
  std::mt19937_64 random(11);
  std::uniform_real_distribution<double> mantissa(-9.99, 9.99);
  std::uniform_int_distribution<int> exponent(-25, 25), digits(1, 9);
  std::vector<std::pair<double, int>> cases;
  {
    std::ofstream out(dir + "/values.txt");
    // Seventeen significant digits let Python read back exactly the double that is tested here.
    out << std::setprecision(17);
    for (int i = 0; i < 3000; ++i) {
      cases.emplace_back(mantissa(random) * std::pow(10.0, exponent(random)), digits(random));
      out << cases.back().first << ' ' << cases.back().second << '\n';
    }
  }
  // Without Python this skips the rest of the test, so the fixed cases come first. The block above
  // has already closed the file, which flushes the values before Python opens it.
  MESHREP_NEEDS_PYTHON("decimal");
  // The quantum is the place of the last digit kept: 1234.5 to two digits has adjusted exponent 3,
  // so 3 - 2 + 1 = 2 and the step is 100. repr prints a text that reads back as the same double,
  // which allows the exact comparison below.
  const auto peer = meshrep_test::runPeer(
      {KORVAN_PYTHON3, "-c",
       "import sys, decimal\n"
       "decimal.getcontext().prec = 60\n"
       "for line in open(sys.argv[1]):\n"
       "    v, n = line.split(); d = decimal.Decimal(float(v))\n"
       "    q = decimal.Decimal(1).scaleb(d.adjusted() - int(n) + 1)\n"
       "    print(repr(float(d.quantize(q, rounding=decimal.ROUND_CEILING))))\n",
       dir + "/values.txt"});
  ASSERT_EQ(peer.exitCode, 0) << peer.output;
  std::istringstream lines(peer.output);
  int wrong = 0;
  for (const auto& [value, n] : cases) {
    double expected = 0;
    ASSERT_TRUE(lines >> expected);
    const double got = MeshTools::RoundToSignificantDigits(value, n);
    // Only the first five differences are printed, but the count goes on, so the final check
    // reports the full number.
    if (got != expected && ++wrong <= 5)
      ADD_FAILURE() << std::setprecision(17) << value << " to " << n << " digits: " << got
                    << ", Python " << expected;
  }
  EXPECT_EQ(wrong, 0);
}

TEST(MeshToolsNumerics, DisplacementBetweenMeshes) {
  FEDisplayMesh a, b;
  a.addNode(0, 0, 0, 0);
  a.addNode(1, 1, 1, 1);
  b.addNode(0, 3, 4, 0);
  b.addNode(1, 1, 1, 0);
  std::vector<double> ux, uy, uz, u;
  kvRst::PairMinMax rx, ry, rz, r;
  ASSERT_TRUE(MeshTools::calculateDisplacement(&a, &b, ux, uy, uz, u, rx, ry, rz, r));
  // Displacement is the second mesh minus the first: node 0 moves by (3, 4, 0), length 5, and node
  // 1 by (0, 0, -1), length 1.
  EXPECT_EQ(u, (std::vector<double>{5, 1}));
  EXPECT_EQ(uz, (std::vector<double>{0, -1}));
  EXPECT_EQ(r, kvRst::PairMinMax(1, 5));
  EXPECT_EQ(rz, kvRst::PairMinMax(-1, 0));
  // The same vectors and ranges are reused deliberately: results of the earlier call must be
  // replaced, not extended, so the old maximum of 5 may not linger.
  ASSERT_TRUE(MeshTools::calculateDisplacement(&a, &a, ux, uy, uz, u, rx, ry, rz, r));
  EXPECT_EQ(r, kvRst::PairMinMax(0, 0));
  FEDisplayMesh empty;
  ASSERT_TRUE(MeshTools::calculateDisplacement(&empty, &empty, ux, uy, uz, u, rx, ry, rz, r));
  EXPECT_TRUE(u.empty());
  // With no nodes the minimum keeps its starting value, the largest double, so callers must check
  // for an empty result before using the range.
  EXPECT_EQ(r.first, std::numeric_limits<double>::max());
  // Meshes with different node counts are refused, as is a null mesh.
  EXPECT_THROW(MeshTools::calculateDisplacement(&a, &empty, ux, uy, uz, u),
               Viraz::ExceptionHandler);
  EXPECT_THROW(MeshTools::calculateDisplacement(nullptr, &a, ux, uy, uz, u),
               Viraz::ExceptionHandler);
}

TEST(MeshToolsVectors, LengthsNormalisingAndCircles) {
  EXPECT_EQ(kvVec3D(3, 4, 0).Len(), 5.0);
  kvVec3D zero;
  // Normalising a zero vector leaves it zero instead of dividing by its length and producing NaN.
  zero.Normalize();
  EXPECT_EQ(zero.Len2(), 0.0);
  kvVec3D unit(1, 0, 0);
  unit.Normalize();
  EXPECT_EQ(unit.x, 1.0);
  kvVec3D v(-1, 2, -3);
  v.Abs();
  EXPECT_EQ(v.Coor(), (std::vector<double>{1, 2, 3}));
  EXPECT_THROW(kvVec3D(std::vector<double>{1, 2}), Viraz::ExceptionHandler);
  const double a[3] = {1, 1, 1}, b[3] = {4, 5, 1};
  double out[3];
  // The return value is the distance between the points, here 5 for (3, 4, 0), and the output is
  // the unit vector from the first to the second.
  EXPECT_EQ(kvVec3D::GetNorDirVec(a, b, out), 5.0);
  EXPECT_DOUBLE_EQ(out[1], 0.8);
  const kvVec3D c = kvVec3D::CrossProduct(kvVec3D(1, 0, 0), kvVec3D(0, 1, 0));
  EXPECT_EQ(c.z, 1.0);
  EXPECT_EQ(kvVec3D::DotProduct(kvVec3D(1, 2, 3), kvVec3D(4, 5, 6)), 32.0);

  double radius = 0;
  kvVec3D centre, normal;
  // The three points form a right angle at the origin, so the hypotenuse is the diameter: length
  // 2*sqrt(2), radius sqrt(2), centre at its midpoint (1, 1, 0). The order of the points sets the
  // sign of the normal, here +z.
  kvVec3D::GetCircle(kvVec3D(0, 0, 0), kvVec3D(2, 0, 0), kvVec3D(0, 2, 0), radius, centre, normal);
  EXPECT_DOUBLE_EQ(radius, std::sqrt(2.0));
  EXPECT_NEAR(centre.x, 1.0, 1e-15);
  EXPECT_NEAR(centre.y, 1.0, 1e-15);
  EXPECT_NEAR(normal.z, 1.0, 1e-15);
}
