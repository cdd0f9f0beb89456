// Reference points and monomial exponents: hierarchical and ordered sets of every family.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "FuncSpaceData2.h"
#include "MeshRepTestSupport.h"
#include "pointsGenerators2.h"

using kvMsh::fullMatrix;
using kvMsh::fullVector;
using meshrep_test::MessageCatcher;
using Rows = std::vector<std::vector<double>>;

namespace {

// An ASSERT in a void helper leaves only the helper, so the calling test goes on after a table
// that does not fit. The row count is checked before the loop and the column count before a row is
// read, which keeps rows[i][j] in range. The default tolerance of 1e-15 demands the fractions
// almost to the last bit.
void expectRows(const fullMatrix<double>& m, const Rows& rows, double tol = 1e-15) {
  ASSERT_EQ(m.size1(), static_cast<int>(rows.size()));
  for (int i = 0; i < m.size1(); ++i) {
    ASSERT_EQ(m.size2(), static_cast<int>(rows[i].size())) << "row " << i;
    for (int j = 0; j < m.size2(); ++j) EXPECT_NEAR(m(i, j), rows[i][j], tol) << i << "," << j;
  }
}

// Keeps the order of the matrix. n must not exceed the number of rows, or i would start below
// zero; n = 4 on a matrix of 20 rows reads rows 16 to 19.
Rows lastRows(const fullMatrix<double>& m, int n) {
  Rows out;
  for (int i = m.size1() - n; i < m.size1(); ++i) {
    std::vector<double> r;
    for (int j = 0; j < m.size2(); ++j) r.push_back(m(i, j));
    out.push_back(r);
  }
  return out;
}

// The bezier flag has an effect only together with points, since the exponents take no such flag.
// A fresh matrix is used for each call, so a generator that writes nothing shows up as zero rows;
// the checks on negative orders rely on this.
fullMatrix<double> ordered(const FuncSpaceData2& d, bool points = false, bool bezier = false) {
  fullMatrix<double> m;
  if (points)
    gmshGenerateOrderedPoints2(d, m, bezier);
  else
    gmshGenerateOrderedMonomials2(d, m);
  return m;
}

}  // namespace

TEST(PointsGenerators, HierarchicalSetsOfLowOrders) {
  // Vertices come first, then the inner rows of the edges in a walk round the triangle, then the
  // interior. At order 2 a triangle has no interior row, so the same table fits the complete and
  // the serendipity call.
  const Rows tri2{{0, 0}, {2, 0}, {0, 2}, {1, 0}, {1, 1}, {0, 1}};
  expectRows(gmshGenerateMonomialsTriangle2(2), tri2);
  expectRows(gmshGenerateMonomialsTriangle2(2, true), tri2);
  // On the triangle a point is its exponent row divided by the order: {1, 1} at order 2 becomes
  // {0.5, 0.5}.
  expectRows(gmshGeneratePointsTriangle2(2),
             {{0, 0}, {1, 0}, {0, 1}, {0.5, 0}, {0.5, 0.5}, {0, 0.5}});
  // The ninth row {1, 1} is the centre, which the serendipity call after this one leaves out.
  // There an exponent e becomes the coordinate -1 + 2 * e / 2, so {2, 1} turns into {1, 0}.
  expectRows(gmshGenerateMonomialsQuadrangle2(2),
             {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {1, 0}, {2, 1}, {1, 2}, {0, 1}, {1, 1}});
  expectRows(gmshGeneratePointsQuadrangle2(2, true),
             {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {0, -1}, {1, 0}, {0, 1}, {-1, 0}});
  // From order 3 on the direction of an edge shows: {2, 1}, {1, 2} leads from {3, 0} to {0, 3},
  // and {0, 2}, {0, 1} from there back to the origin. The interior row {1, 1} closes the list.
  expectRows(gmshGenerateMonomialsTriangle2(3),
             {{0, 0}, {3, 0}, {0, 3}, {1, 0}, {2, 0}, {2, 1}, {1, 2}, {0, 2}, {0, 1}, {1, 1}});
  expectRows(gmshGenerateMonomialsTetrahedron2(2), {{0, 0, 0},
                                                    {2, 0, 0},
                                                    {0, 2, 0},
                                                    {0, 0, 2},
                                                    {1, 0, 0},
                                                    {1, 1, 0},
                                                    {0, 1, 0},
                                                    {0, 0, 1},
                                                    {0, 1, 1},
                                                    {1, 0, 1}});
  const fullMatrix<double> tet3 = gmshGenerateMonomialsTetrahedron2(3);
  ASSERT_EQ(tet3.size1(), 20);
  // The 4 vertices and the 2 inner rows on each of the 6 edges fill the first 16 rows, so the last
  // 4 are the inner rows of the faces, one each.
  EXPECT_EQ(lastRows(tet3, 4), (Rows{{1, 1, 0}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}}));
  const fullMatrix<double> hex2 = gmshGenerateMonomialsHexahedron2(2);
  ASSERT_EQ(hex2.size1(), 27);
  // Without the 8 vertices, 19 of the 27 rows remain: 12 edge middles, 6 face middles and the
  // centre, in that order.
  Rows hexTail = lastRows(hex2, 19);
  EXPECT_EQ(hexTail, (Rows{{1, 0, 0},
                           {0, 1, 0},
                           {0, 0, 1},
                           {2, 1, 0},
                           {2, 0, 1},
                           {1, 2, 0},
                           {2, 2, 1},
                           {0, 2, 1},
                           {1, 0, 2},
                           {0, 1, 2},
                           {2, 1, 2},
                           {1, 2, 2},
                           {1, 1, 0},
                           {1, 0, 1},
                           {0, 1, 1},
                           {2, 1, 1},
                           {1, 2, 1},
                           {1, 1, 2},
                           {1, 1, 1}}));
  // The 14 points are 5 vertices with the apex as the fifth, 8 edge middles and the base centre.
  // The middles of the slanted edges lie at height 0.5, where the cross-section has shrunk to half
  // its width.
  expectRows(gmshGeneratePointsPyramid2(2), {{-1, -1, 0},
                                             {1, -1, 0},
                                             {1, 1, 0},
                                             {-1, 1, 0},
                                             {0, 0, 1},
                                             {0, -1, 0},
                                             {-1, 0, 0},
                                             {-0.5, -0.5, 0.5},
                                             {1, 0, 0},
                                             {0.5, -0.5, 0.5},
                                             {0, 1, 0},
                                             {0.5, 0.5, 0.5},
                                             {-0.5, 0.5, 0.5},
                                             {0, 0, 0}});
  const fullMatrix<double> prism3 = gmshGenerateMonomialsPrism2(3);
  ASSERT_EQ(prism3.size1(), 40);
  // The volume rows repeat the triangle's inner row {1, 1} at the inner heights 1 and 2.
  EXPECT_EQ(lastRows(prism3, 2), (Rows{{1, 1, 1}, {1, 1, 2}}));
  // The two triangle faces come right after the 6 + 9 * 2 vertex and edge rows.
  EXPECT_EQ(prism3(24, 0), 1);
  EXPECT_EQ(prism3(24, 2), 0);
  // The third exponent tells the two triangles apart: 0 in row 24, the full order 3 in row 25.
  EXPECT_EQ(prism3(25, 2), 3);
  expectRows(gmshGenerateMonomialsLine2(4), {{0}, {4}, {1}, {2}, {3}});
  // The end points come first and the inner ones follow from left to right, at -1/3 and 1/3.
  expectRows(gmshGeneratePointsLine2(3), {{-1}, {1}, {1 * (2.0 / 3) - 1}, {2 * (2.0 / 3) - 1}});
}

TEST(PointsGenerators, RowCountsOfEveryFamily) {
  for (int p = 0; p <= 6; ++p) {
    SCOPED_TRACE(p);
    // Order 0 is singled out because the serendipity formulas count vertices plus p - 1 inner rows
    // on each edge and fail there: 12 * p - 4 would be -4, while the set has one row. At p = 2 the
    // same formula gives 20, that is 8 vertices and 12 edge middles.
    const int sp = p == 0 ? 1 : 0;
    EXPECT_EQ(gmshGenerateMonomialsTriangle2(p).size1(), (p + 1) * (p + 2) / 2);
    EXPECT_EQ(gmshGenerateMonomialsTriangle2(p, true).size1(), sp ? 1 : 3 * p);
    EXPECT_EQ(gmshGenerateMonomialsQuadrangle2(p, true).size1(), sp ? 1 : 4 * p);
    EXPECT_EQ(gmshGenerateMonomialsTetrahedron2(p).size1(), (p + 1) * (p + 2) * (p + 3) / 6);
    EXPECT_EQ(gmshGenerateMonomialsTetrahedron2(p, true).size1(), sp ? 1 : 6 * p - 2);
    EXPECT_EQ(gmshGenerateMonomialsHexahedron2(p, true).size1(), sp ? 1 : 12 * p - 4);
    // The triangle's count times p + 1 layers: 10 * 4 = 40 at order 3.
    EXPECT_EQ(gmshGenerateMonomialsPrism2(p).size1(), (p + 1) * (p + 1) * (p + 2) / 2);
    EXPECT_EQ(gmshGenerateMonomialsPrism2(p, true).size1(), sp ? 1 : 9 * p - 3);
    // The sum of the square layers from 1 to (p + 1) squared: 1 + 4 + 9 = 14 at order 2. The
    // serendipity set lacks the base centre there and has 13.
    EXPECT_EQ(gmshGenerateMonomialsPyramid2(p).size1(), (p + 1) * (p + 2) * (2 * p + 3) / 6);
    EXPECT_EQ(gmshGenerateMonomialsPyramid2(p, true).size1(), sp ? 1 : 8 * p - 3);
    EXPECT_EQ(gmshGenerateMonomialsQuadSerendipity2(p).size1(), sp ? 1 : 4 * p);
    EXPECT_EQ(gmshGenerateMonomialsHexaSerendipity2(p).size1(), sp ? 1 : 12 * p - 4);
    EXPECT_EQ(gmshGenerateMonomialsPrismSerendipity2(p).size1(), sp ? 1 : 9 * p - 3);
    EXPECT_EQ(gmshGenerateMonomialsPyramidSerendipity2(p).size1(), sp ? 1 : 8 * p - 3);
  }
  // These sets match the serendipity flag in size but not in exponents. The corners stay at {1, 1}
  // instead of {2, 2}, and an edge row such as {2, 1} is quadratic along its edge and linear
  // across it.
  expectRows(gmshGenerateMonomialsQuadSerendipity2(2),
             {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {2, 0}, {2, 1}, {1, 2}, {0, 2}});
}

TEST(PointsGenerators, OrderZero) {
  // One row at the origin of the reference coordinates: the centre of the line, quadrangle
  // and hexahedron, the corner of the simplices and prisms, the base centre of the pyramid.
  expectRows(gmshGeneratePointsLine2(0), {{0}});
  expectRows(gmshGeneratePointsQuadrangle2(0, true), {{0, 0}});
  expectRows(gmshGeneratePointsHexahedron2(0), {{0, 0, 0}});
  expectRows(gmshGeneratePointsTriangle2(0), {{0, 0}});
  expectRows(gmshGeneratePointsPrism2(0, true), {{0, 0, 0}});
  expectRows(gmshGeneratePointsPyramid2(0), {{0, 0, 0}});
  // The ordered line points run over 0 to 1, unlike the hierarchical ones on -1 to 1. The second
  // call reuses the vector, which must grow from 1 entry to 4.
  fullVector<double> line;
  gmshGenerateOrderedPointsLine2(0, line);
  ASSERT_EQ(line.size(), 1);
  EXPECT_EQ(line(0), 0.0);
  gmshGenerateOrderedPointsLine2(3, line);
  ASSERT_EQ(line.size(), 4);
  // An exact comparison: the generator has to arrive at the same double as 1.0 / 3.
  EXPECT_EQ(line(1), 1.0 / 3);
  EXPECT_EQ(line(3), 1.0);
}

TEST(PointsGenerators, GeneralPyramidSpaces) {
  MessageCatcher messages;
  // In a pyramidal space the layer with third exponent k has (nij + k + 1) squared rows: for 1 and
  // 1 that is 9 at k = 1 and 4 at k = 0, together 13. The layer of the highest k is the base.
  expectRows(gmshGenerateMonomialsPyramidGeneral2(true, 1, 1), {{0, 0, 1},
                                                                {2, 0, 1},
                                                                {2, 2, 1},
                                                                {0, 2, 1},
                                                                {0, 0, 0},
                                                                {1, 0, 0},
                                                                {1, 1, 0},
                                                                {0, 1, 0},
                                                                {1, 0, 1},
                                                                {2, 1, 1},
                                                                {1, 2, 1},
                                                                {0, 1, 1},
                                                                {1, 1, 1}});
  // Row by row these are the points of the exponents above. A third exponent of 1 gives height 0
  // and an exponent of 0 gives height 0.5, so the height falls as the exponent grows.
  expectRows(gmshGeneratePointsPyramidGeneral2(true, 1, 1), {{-1, -1, 0},
                                                             {1, -1, 0},
                                                             {1, 1, 0},
                                                             {-1, 1, 0},
                                                             {-0.5, -0.5, 0.5},
                                                             {0.5, -0.5, 0.5},
                                                             {0.5, 0.5, 0.5},
                                                             {-0.5, 0.5, 0.5},
                                                             {0, -1, 0},
                                                             {1, 0, 0},
                                                             {0, 1, 0},
                                                             {-1, 0, 0},
                                                             {0, 0, 0}});
  EXPECT_EQ(messages.total(), 0);

  // Without the pyramidal space a first exponent of 0 beside a second of 2 is reported and treated
  // as 1. The result is a 2 by 2 square in each of three layers, hence 12 rows.
  expectRows(gmshGenerateMonomialsPyramidGeneral2(false, 0, 2), {{0, 0, 2},
                                                                 {1, 0, 2},
                                                                 {1, 1, 2},
                                                                 {0, 1, 2},
                                                                 {0, 0, 0},
                                                                 {1, 0, 0},
                                                                 {1, 1, 0},
                                                                 {0, 1, 0},
                                                                 {0, 0, 1},
                                                                 {0, 1, 1},
                                                                 {1, 0, 1},
                                                                 {1, 1, 1}});
  EXPECT_EQ(messages.count("Incorrect parameters for pyramid element."), 1);

  // Negative parameters are reported once per call and still give a set that is not empty.
  // Clearing first makes the count of 3 belong to these calls alone.
  messages.clear();
  EXPECT_EQ(gmshGenerateMonomialsPyramidGeneral2(true, -1, 2).size1(), 13);
  EXPECT_EQ(gmshGenerateMonomialsPyramidGeneral2(false, 3, -2).size1(), 8);
  EXPECT_EQ(gmshGenerateMonomialsPyramidGeneral2(false, -3, 2, true).size1(), 5);
  EXPECT_EQ(messages.count("Incorrect parameters for pyramid element."), 3);

  // The points of a repaired space are those of the repaired exponents, all finite.
  const fullMatrix<double> repaired = gmshGeneratePointsPyramidGeneral2(false, 0, 2);
  const fullMatrix<double> reference = gmshGeneratePointsPyramidGeneral2(false, 1, 2);
  ASSERT_EQ(repaired.size1(), reference.size1());
  // Compared exactly, so a NaN would fail here too, since it does not equal even itself.
  for (int i = 0; i < repaired.size1(); ++i)
    for (int j = 0; j < 3; ++j) EXPECT_EQ(repaired(i, j), reference(i, j));

  // The calls for the repaired points have reported again, so the list is cleared before checking
  // that two zeros are a valid constant space that gives no message.
  messages.clear();
  expectRows(gmshGenerateMonomialsPyramidGeneral2(false, 0, 0), {{0, 0, 0}});
  expectRows(gmshGenerateMonomialsPyramidGeneral2(true, 0, 0), {{0, 0, 0}});
  EXPECT_EQ(messages.total(), 0);
}

TEST(PointsGenerators, DispatchersOnUnknownTypesKeepTheOutput) {
  MessageCatcher messages;
  // The size and the 7.0 are marks: a dispatcher that resized or cleared the matrix before
  // rejecting the type would lose them.
  fullMatrix<double> m(2, 2);
  m(1, 1) = 7.0;
  gmshGenerateMonomials2(FuncSpaceData2(9, 2, false), m);
  gmshGeneratePoints2(FuncSpaceData2(0, 2, false), m);
  EXPECT_EQ(messages.count("Unknown element type 9."), 1);
  EXPECT_EQ(messages.count("Unknown element type 0."), 1);
  EXPECT_EQ(m.size1(), 2);
  EXPECT_EQ(m(1, 1), 7.0);
  // The same matrix with a known type shows that old content is no obstacle: it shrinks from 2 by
  // 2 to the single point of order 0.
  gmshGeneratePoints2(FuncSpaceData2(1, 0, false), m);
  expectRows(m, {{0}});
}

TEST(PointsGenerators, OrderedSets) {
  MessageCatcher messages;
  // In an ordered set the first coordinate runs fastest, then the second, then the third. On the
  // triangle each line is one shorter than the one before: 3, 2 and 1 rows at order 2.
  expectRows(ordered(FuncSpaceData2(3, 2, false)),
             {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {0, 2}});
  expectRows(ordered(FuncSpaceData2(3, 2, false), true, true),
             {{0, 0}, {0.5, 0}, {1, 0}, {0, 0.5}, {0.5, 0.5}, {0, 1}});
  expectRows(ordered(FuncSpaceData2(4, 2, false)),
             {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}});
  expectRows(ordered(FuncSpaceData2(4, 2, false), true),
             {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {0, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}});
  // The bezier flag moves the points from the square -1 to 1 to the square 0 to 1, keeping their
  // order: {-1, 0} of the previous table becomes {0, 0.5}.
  expectRows(ordered(FuncSpaceData2(4, 2, false), true, true),
             {{0, 0}, {0.5, 0}, {1, 0}, {0, 0.5}, {0.5, 0.5}, {1, 0.5}, {0, 1}, {0.5, 1}, {1, 1}});
  expectRows(ordered(FuncSpaceData2(5, 2, false)), {{0, 0, 0},
                                                    {1, 0, 0},
                                                    {2, 0, 0},
                                                    {0, 1, 0},
                                                    {1, 1, 0},
                                                    {0, 2, 0},
                                                    {0, 0, 1},
                                                    {1, 0, 1},
                                                    {0, 1, 1},
                                                    {0, 0, 2}});
  // At order 1 the division by the order changes nothing, so the exponents and the points on the
  // Bezier domain share one table.
  const Rows prism{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}};
  expectRows(ordered(FuncSpaceData2(7, 1, false)), prism);
  expectRows(ordered(FuncSpaceData2(7, 1, false), true, true), prism);
  // Off the Bezier domain only the height of the prism changes, from 0 to 1 to -1 to 1; the
  // triangle coordinates stay as they are.
  expectRows(ordered(FuncSpaceData2(7, 1, false), true),
             {{0, 0, -1}, {1, 0, -1}, {0, 1, -1}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}});
  EXPECT_EQ(messages.total(), 0);

  // Pyramids: layers from the base down to the top.
  expectRows(ordered(FuncSpaceData2(6, true, 1, 1, false)), {{0, 0, 1},
                                                             {1, 0, 1},
                                                             {2, 0, 1},
                                                             {0, 1, 1},
                                                             {1, 1, 1},
                                                             {2, 1, 1},
                                                             {0, 2, 1},
                                                             {1, 2, 1},
                                                             {2, 2, 1},
                                                             {0, 0, 0},
                                                             {1, 0, 0},
                                                             {0, 1, 0},
                                                             {1, 1, 0}});
  // On the Bezier domain each layer is stretched to the full unit square. The corners of the layer
  // at height 0.5 are therefore at 0 and 1, although that layer is only half as wide in the
  // pyramid.
  expectRows(ordered(FuncSpaceData2(6, true, 1, 1, false), true, true), {{0, 0, 0},
                                                                         {0.5, 0, 0},
                                                                         {1, 0, 0},
                                                                         {0, 0.5, 0},
                                                                         {0.5, 0.5, 0},
                                                                         {1, 0.5, 0},
                                                                         {0, 1, 0},
                                                                         {0.5, 1, 0},
                                                                         {1, 1, 0},
                                                                         {0, 0, 0.5},
                                                                         {1, 0, 0.5},
                                                                         {0, 1, 0.5},
                                                                         {1, 1, 0.5}});
  expectRows(ordered(FuncSpaceData2(6, true, 0, 1, false), true),
             {{-1, -1, 0}, {1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {0, 0, 1}});
  // The apex of the pyramidal space on the Bezier domain is 0, not 0/0.
  expectRows(ordered(FuncSpaceData2(6, true, 0, 1, false), true, true),
             {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 1}});
  // Without the pyramidal space both layers have 4 rows, and the upper four all fall on the apex.
  // On the Bezier domain, checked next, they stay four different corners of a cube.
  const fullMatrix<double> tensor = ordered(FuncSpaceData2(6, false, 1, 1, false), true);
  EXPECT_EQ(lastRows(tensor, 4), (Rows{{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}}));
  expectRows(
      ordered(FuncSpaceData2(6, false, 1, 1, false), true, true),
      {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}});
  EXPECT_EQ(messages.total(), 0);

  // Serendipity spaces warn and give the complete set; points and unknown types a zero.
  EXPECT_EQ(ordered(FuncSpaceData2(16)).size1(), 9);
  EXPECT_EQ(messages.count("This element type is not supported."), 1);
  // Type 1 is known to the hierarchical dispatcher but not to the ordered ones. These also replace
  // the output with a single zero, where the hierarchical ones leave it untouched.
  expectRows(ordered(FuncSpaceData2(1, 3, false)), {{0}});
  expectRows(ordered(FuncSpaceData2(9, 3, false), true, true), {{0}});
  EXPECT_EQ(messages.count("Unknown element type: 1"), 1);
  EXPECT_EQ(messages.count("Unknown element type: 9"), 1);
  // A negative order writes nothing.
  EXPECT_EQ(ordered(FuncSpaceData2(3, -2, false)).size1(), 0);
  // Zero rows set a negative order apart from an unknown type, which gives one row.
  EXPECT_EQ(ordered(FuncSpaceData2(2, -1, false), true).size1(), 0);
}

namespace {

// The rows of a matrix, rounded to 1e-9 (so that rounding noise such as -1e-16 beside 0 does
// not change the order) and sorted.
Rows sortedRows(const fullMatrix<double>& m) {
  Rows rows;
  for (int i = 0; i < m.size1(); ++i) {
    std::vector<double> r;
    // A tiny negative value rounds to -0.0, which compares equal to 0.0, so the sort goes on to
    // the next column as it should.
    for (int j = 0; j < m.size2(); ++j) r.push_back(std::round(m(i, j) * 1e9) / 1e9);
    rows.push_back(r);
  }
  std::sort(rows.begin(), rows.end());
  return rows;
}

// Rows equal within tol to the row before them in a sorted list.
int repeatedRows(const Rows& sorted, double tol) {
  // Only neighbours are compared, so the list must be sorted. Three equal rows count as 2 repeats,
  // and an empty list gives 0. Two rows are as far apart as their most different column.
  int repeats = 0;
  for (std::size_t i = 1; i < sorted.size(); ++i) {
    double d = 0.0;
    for (std::size_t j = 0; j < sorted[i].size(); ++j)
      d = std::max(d, std::fabs(sorted[i][j] - sorted[i - 1][j]));
    if (d <= tol) ++repeats;
  }
  return repeats;
}

}  // namespace

// Every sampling set that the Jacobian and gradient bases use: the hierarchical and the
// ordered points of one space hold the same points, each once, and as many as the space has
// exponents, which are all different. Pyramid spaces of every exponent pair, with and without
// the pyramidal space, are included (the Jacobian spaces of pyramids are of this kind).
TEST(PointsGenerators, SamplingSetsHoldEveryPointOnce) {
  std::vector<FuncSpaceData2> spaces;
  for (int parent = 2; parent <= 8; ++parent) {
    // Pyramids are left out here because their spaces are built below from a pair of exponents
    // instead of one order.
    if (parent == 6) continue;
    for (int p = 0; p <= 8; ++p) spaces.emplace_back(parent, p, false);
  }
  // Without the pyramidal space the first exponent starts at 1, since a 0 there is reported and
  // repaired when the second is above 0, and the set would then belong to another space. This adds
  // 49 pyramidal and 42 other spaces.
  for (bool pyr : {true, false})
    for (int a = pyr ? 0 : 1; a <= 6; ++a)
      for (int c = 0; c <= 6; ++c) spaces.emplace_back(6, pyr, a, c, false);
  for (const FuncSpaceData2& s : spaces) {
    SCOPED_TRACE(testing::Message() << "type " << s.elementType() << " order "
                                    << s.spaceOrder() << " exponents " << s.nij() << ","
                                    << s.nk() << " pyramidal " << s.isPyramidalSpace());
    fullMatrix<double> hierarchical, monomials, orderedPoints, orderedMonomials;
    gmshGenerateMonomials2(s, monomials);
    gmshGeneratePoints2(s, hierarchical);
    gmshGenerateOrderedMonomials2(s, orderedMonomials);
    gmshGenerateOrderedPoints2(s, orderedPoints, false);
    // Equal row counts come first: the checks for repeats and the comparison of sorted rows mean
    // little between sets of different sizes.
    ASSERT_EQ(hierarchical.size1(), monomials.size1());
    ASSERT_EQ(orderedPoints.size1(), hierarchical.size1());
    ASSERT_EQ(orderedMonomials.size1(), hierarchical.size1());
    // Exponents are whole numbers, so a tolerance of 0 finds exactly the repeated rows.
    EXPECT_EQ(repeatedRows(sortedRows(monomials), 0.0), 0);
    EXPECT_EQ(repeatedRows(sortedRows(orderedMonomials), 0.0), 0);
    // The apex layer of a pyramid without the pyramidal space is a single point (the top of
    // the pyramid), reached by every exponent of that layer; elsewhere the points are distinct.
    const bool collapsedTop = s.elementType() == 6 && !s.isPyramidalSpace() && s.nk() > 0 && s.nk() >= s.nij();
    // For exponents 1 and 1 without the pyramidal space, four of the eight points coincide at the
    // apex, so the check for repeats would fail there. The comparison of the two sets below still
    // covers these spaces.
    if (!collapsedTop) {
      EXPECT_EQ(repeatedRows(sortedRows(hierarchical), 1e-12), 0);
    }
    // The two generators number the same points differently; sorting both lists brings equal
    // points to the same index, so they can be compared row by row.
    const Rows a = sortedRows(hierarchical), b = sortedRows(orderedPoints);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
      for (std::size_t j = 0; j < a[i].size(); ++j)
        EXPECT_NEAR(a[i][j], b[i][j], 1e-12) << "row " << i;
  }
}
