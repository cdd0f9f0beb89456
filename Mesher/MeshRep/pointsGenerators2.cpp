/*
 * Generates the exponent sets of polynomial spaces and the reference points that belong to them,
 * one matrix row per monomial or point. The hierarchical generators write vertices first, then
 * edges, faces and the interior, which is a smaller set of the same family shifted inwards; a
 * running row index passes from step to step. Point generators start from the exponent rows and
 * map them to the reference element, so both share one row order. The ordered generators list the
 * same complete spaces in plain nested-loop order instead. Two dispatchers select the generator
 * from a FuncSpaceData2.
 */
#include "pointsGenerators2.h"

#include <algorithm>

#include "ElementType.h"
#include "FEDisplayHex.h"
#include "FEDisplayPrism.h"
#include "FEDisplayPyramid.h"
#include "FEDisplayQuad.h"
#include "FEDisplayTet.h"
#include "FEDisplayTri.h"
#include "Msg.h"

using kvMsh::fullMatrix;
using kvMsh::fullVector;
using kvMsh::Msg;

namespace {

// Writes `rows` vertex rows (each of `dim` exponents, in units of the order p).
void setVertices(fullMatrix<double>& m, const int (*unit)[3], int rows, int dim, int p) {
  // These rows must be written before any edge or face, since addEdges() and addFace() read the
  // corners back from the matrix.
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < dim; ++c) m(r, c) = unit[r][c] * p;
}

// Appends the p - 1 inner rows of every edge, from its first table vertex towards its second.
template <std::size_t N>
void addEdges(fullMatrix<double>& m, int& index, int p, const int (&edges)[N][2]) {
  const int dim = m.size2();
  for (const auto& e : edges) {
    int step[3] = {0, 0, 0};
    // Corner coordinates differ by 0 or by p in size, so the division is exact and each step is
    // -1, 0 or 1. For p = 3, the edge from (0, 0) to (3, 0) has step (1, 0) and adds (1, 0) and
    // (2, 0).
    for (int c = 0; c < dim; ++c) step[c] = static_cast<int>((m(e[1], c) - m(e[0], c)) / p);
    for (int k = 1; k < p; ++k, ++index)
      for (int c = 0; c < dim; ++c) m(index, c) = m(e[0], c) + k * step[c];
  }
}

// Appends the pattern rows (a, b) of one face, placed as row i0 + a u + b v.
void addFace(fullMatrix<double>& m, int& index, int p, int i0, int i1, int i2,
             const fullMatrix<double>& pattern) {
  // u and v are unit steps from corner i0 towards i1 and i2. Pattern entries start at 1, which
  // keeps the new rows off the two edges that meet at i0. For p = 3, the pattern row (1, 1) on the
  // corners (0,0,0), (3,0,0), (0,3,0) gives (1, 1, 0).
  const int dim = m.size2();
  int u[3] = {0, 0, 0}, v[3] = {0, 0, 0};
  for (int c = 0; c < dim; ++c) {
    u[c] = static_cast<int>((m(i1, c) - m(i0, c)) / p);
    v[c] = static_cast<int>((m(i2, c) - m(i0, c)) / p);
  }
  for (int r = 0; r < pattern.size1(); ++r, ++index)
    for (int c = 0; c < dim; ++c)
      m(index, c) = m(i0, c) + pattern(r, 0) * u[c] + pattern(r, 1) * v[c];
}

// The triangle (p - 3) or quadrangle (p - 2) pattern of a face, shifted by 1.
fullMatrix<double> facePattern(bool triangle, int p) {
  // The inner rows of a face form a smaller set of the same shape. A triangle with p = 4 uses
  // order 1 and gives (1, 1), (2, 1), (1, 2); a quadrangle with p = 2 uses order 0 and gives the
  // single row (1, 1).
  fullMatrix<double> pattern = triangle ? gmshGenerateMonomialsTriangle2(p - 3, false)
                                        : gmshGenerateMonomialsQuadrangle2(p - 2, false);
  for (int r = 0; r < pattern.size1(); ++r)
    for (int c = 0; c < 2; ++c) pattern(r, c) += 1;
  return pattern;
}

// Faces given as rows of four entries, the last -1 for a triangle; triangles from p = 3 on,
// quadrangles from p = 2 on.
template <std::size_t N>
void addFaces(fullMatrix<double>& m, int& index, int p, const int (&faces)[N][4]) {
  for (const auto& f : faces) {
    // Below these orders the face has no inner rows.
    const bool triangle = f[3] < 0;
    if (triangle && p < 3) continue;
    if (!triangle && p < 2) continue;
    // Corners run around the face, so the second neighbour of the first corner is the last one:
    // f[2] for a triangle and f[3] for a quadrangle, where f[2] lies diagonally opposite.
    addFace(m, index, p, f[0], f[1], triangle ? f[2] : f[3], facePattern(triangle, p));
  }
}

// Appends `inner` shifted by `shift` per column.
void addInterior(fullMatrix<double>& m, int& index, const fullMatrix<double>& inner,
                 const int shift[3]) {
  // The inner rows keep their own hierarchical order, so nested sets repeat the vertices, edges,
  // faces, interior sequence.
  for (int r = 0; r < inner.size1(); ++r, ++index)
    for (int c = 0; c < m.size2(); ++c) m(index, c) = inner(r, c) + shift[c];
}

// Number of rows of a complete set. It must equal what the generators append, because the matrices
// are sized with it before they are filled. For a pyramid of order 2 it is 3 * 4 * 7 / 6 = 14, the
// sum of the layers 1 + 4 + 9.
int completeCount(int family, int p) {
  if (p < 0) return 0;
  switch (family) {
    case kvMsh::TYPE_LIN:
      return p + 1;
    case kvMsh::TYPE_TRI:
      return (p + 1) * (p + 2) / 2;
    case kvMsh::TYPE_QUA:
      return (p + 1) * (p + 1);
    case kvMsh::TYPE_TET:
      return (p + 1) * (p + 2) * (p + 3) / 6;
    case kvMsh::TYPE_HEX:
      return (p + 1) * (p + 1) * (p + 1);
    case kvMsh::TYPE_PRI:
      return (p + 1) * (p + 1) * (p + 2) / 2;
    case kvMsh::TYPE_PYR:
      return (p + 1) * (p + 2) * (2 * p + 3) / 6;
    default:
      return 1;
  }
}

// Vertices plus p - 1 rows per edge, with nothing on faces or inside. For a hexahedron that is 8 +
// 12 (p - 1) = 12p - 4, so 20 at order 2. Families without a case, such as lines, use the complete
// count.
int serendipityCount(int family, int p) {
  if (p <= 0) return 1;
  switch (family) {
    case kvMsh::TYPE_TRI:
      return 3 * p;
    case kvMsh::TYPE_QUA:
      return 4 * p;
    case kvMsh::TYPE_TET:
      return 6 * p - 2;
    case kvMsh::TYPE_HEX:
      return 12 * p - 4;
    case kvMsh::TYPE_PRI:
      return 9 * p - 3;
    case kvMsh::TYPE_PYR:
      return 8 * p - 3;
    default:
      return completeCount(family, p);
  }
}

// The matrix of a hierarchical set: one row of zeros for order 0, nothing for a negative
// order.
fullMatrix<double> newSet(int family, int p, bool serendip, int dim) {
  // This test comes first because serendipityCount() gives 1 for negative orders too, which would
  // turn an empty set into a single row.
  if (p < 0) return fullMatrix<double>(0, dim);
  return fullMatrix<double>(serendip ? serendipityCount(family, p) : completeCount(family, p), dim);
}

// The rows of these tables are the vertex numbers that the FEDisplay edge and face tables refer
// to, so reordering them would connect the wrong corners.
constexpr int kTriVertices[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
constexpr int kQuadVertices[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
constexpr int kTetVertices[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
constexpr int kHexVertices[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                    {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
constexpr int kPrismVertices[6][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0},
                                      {0, 0, 1}, {1, 0, 1}, {0, 1, 1}};
// The third exponent is 1 on the base and 0 at the apex, the reverse of the height, because
// pyramidPoints() maps it with z' = 1 - z / p.
constexpr int kPyramidVertices[5][3] = {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}, {0, 0, 0}};

// Works on the columns c0 up to but not including c1, so a prism can scale its triangle and its
// height differently.
void scaleColumns(fullMatrix<double>& m, int c0, int c1, double factor, double offset) {
  for (int r = 0; r < m.size1(); ++r)
    for (int c = c0; c < c1; ++c) m(r, c) = m(r, c) * factor + offset;
}

// Pyramid monomials to points: z' = 1 - z/p, x' = 2x/p + (z' - 1).
void pyramidPoints(fullMatrix<double>& m, int p) {
  for (int r = 0; r < m.size1(); ++r) {
    // z is taken before column 2 is overwritten, and x and y need the new height. For p = 2, (2,
    // 0, 2) becomes (1, -1, 0), (0, 0, 1) becomes (-0.5, -0.5, 0.5) and (0, 0, 0) becomes the apex
    // (0, 0, 1).
    const double z = 1.0 - m(r, 2) / p;
    m(r, 0) = (2.0 * m(r, 0)) / p + (z - 1.0);
    m(r, 1) = (2.0 * m(r, 1)) / p + (z - 1.0);
    m(r, 2) = z;
  }
}

// Points of a general pyramid space from its monomials, with the exponents the monomials
// were built with.
void pyramidGeneralPoints(fullMatrix<double>& m, bool pyr, int nij, int nk) {
  // In the pyramidal space, layer k has nij + k + 1 rows per side and 1 - z = (nij + k) / d, so x
  // and y run evenly from -(1 - z) to 1 - z. With nij = nk = 1, layer 1 lies at z = 0 with x in
  // -1, 0, 1 and layer 0 at z = 0.5 with x in -0.5, 0.5.
  if (pyr) {
    const int d = nij + nk;
    const double f = 2.0 / d;
    for (int r = 0; r < m.size1(); ++r) {
      const double z = (nk - m(r, 2)) / d;
      m(r, 0) = m(r, 0) * f - (1.0 - z);
      m(r, 1) = m(r, 1) * f - (1.0 - z);
      m(r, 2) = z;
    }
    return;
  }
  // Here all layers have nij + 1 rows per side, and the spacing rather than the count shrinks with
  // the height. The divisor is not 0, because the caller returns single-row sets earlier.
  const int mx = std::max(nij, nk);
  for (int r = 0; r < m.size1(); ++r) {
    const double z = (nk - m(r, 2)) / mx;
    const double h = 1.0 - z;
    // With base exponent 0 every layer is the single point on the axis.
    m(r, 0) = nij == 0 ? 0.0 : m(r, 0) * (h * (2.0 / nij)) - h;
    m(r, 1) = nij == 0 ? 0.0 : m(r, 1) * (h * (2.0 / nij)) - h;
    m(r, 2) = z;
  }
}

// The repaired exponents of a general pyramid space; true when they had to be repaired.
bool repairPyramid(bool pyr, int& nij, int& nk) {
  // Works on the caller's values through the references. Repaired values pass a second call
  // unchanged, and equal input gives equal repairs, so monomials and points can be repaired
  // separately and still agree.
  if (nij < 0 || nk < 0) {
    nij = nk = 1;
    return true;
  }
  // Without the pyramidal growth, base exponent 0 would leave a single column of rows along the
  // axis, so the base is raised to 1.
  if (!pyr && nk > 0 && nij == 0) {
    nij = 1;
    return true;
  }
  return false;
}

}  // namespace

fullMatrix<double> gmshGenerateMonomialsLine2(int order, bool) {
  if (order < 0) return fullMatrix<double>(0, 1);
  fullMatrix<double> m(order + 1, 1);
  if (order == 0) return m;
  // Both ends come first, then the inner exponents: order 3 gives 0, 3, 1, 2. Row 0 is not written
  // and relies on a new matrix holding zeros.
  m(1, 0) = order;
  for (int i = 2; i <= order; ++i) m(i, 0) = i - 1;
  return m;
}

fullMatrix<double> gmshGeneratePointsLine2(int order) {
  fullMatrix<double> m = gmshGenerateMonomialsLine2(order);
  // Maps 0..order to [-1, 1], so order 3 gives -1, 1, -1/3, 1/3. Order 0 is left out to avoid the
  // division and keeps its point at 0.
  if (order > 0) scaleColumns(m, 0, 1, 2.0 / order, -1.0);
  return m;
}

fullMatrix<double> gmshGenerateMonomialsTriangle2(int order, bool serendip) {
  fullMatrix<double> m = newSet(kvMsh::TYPE_TRI, order, serendip, 2);
  // Order 0 needs no filling, and a negative order has no rows to fill.
  if (order <= 0) return m;
  setVertices(m, kTriVertices, 3, 2, order);
  int index = 3;
  if (order >= 2) addEdges(m, index, order, kvMsh::FEDisplayTri::edges_tri);
  if (!serendip && order >= 3) {
    // The shift moves the inner set off all three sides: its exponent sums are at most order - 3,
    // hence at most order - 1 after adding 1 twice. At order 4 the count is 3 + 9 + 3 = 15.
    const int shift[3] = {1, 1, 0};
    addInterior(m, index, gmshGenerateMonomialsTriangle2(order - 3, false), shift);
  }
  return m;
}

fullMatrix<double> gmshGeneratePointsTriangle2(int order, bool serendip) {
  fullMatrix<double> m = gmshGenerateMonomialsTriangle2(order, serendip);
  // The reference triangle has its legs on [0, 1], so no offset is needed.
  if (order > 0) scaleColumns(m, 0, 2, 1.0 / order, 0.0);
  return m;
}

fullMatrix<double> gmshGenerateMonomialsQuadrangle2(int order, bool serendip) {
  fullMatrix<double> m = newSet(kvMsh::TYPE_QUA, order, serendip, 2);
  if (order <= 0) return m;
  setVertices(m, kQuadVertices, 4, 2, order);
  int index = 4;
  if (order >= 2) {
    addEdges(m, index, order, kvMsh::FEDisplayQuad::edges_quad);
    // Removing one row on each side lowers the order by 2, so the recursion ends at order 0 or 1.
    // At order 3 the count is 4 + 8 + 4 = 16.
    if (!serendip) {
      const int shift[3] = {1, 1, 0};
      addInterior(m, index, gmshGenerateMonomialsQuadrangle2(order - 2, false), shift);
    }
  }
  return m;
}

fullMatrix<double> gmshGeneratePointsQuadrangle2(int order, bool serendip) {
  fullMatrix<double> m = gmshGenerateMonomialsQuadrangle2(order, serendip);
  // Quadrangle coordinates run over [-1, 1]; the single point of order 0 stays at the centre.
  if (order > 0) scaleColumns(m, 0, 2, 2.0 / order, -1.0);
  return m;
}

fullMatrix<double> gmshGenerateMonomialsTetrahedron2(int order, bool serendip) {
  fullMatrix<double> m = newSet(kvMsh::TYPE_TET, order, serendip, 3);
  if (order <= 0) return m;
  setVertices(m, kTetVertices, 4, 3, order);
  int index = 4;
  if (order >= 2) addEdges(m, index, order, kvMsh::FEDisplayTet::edges_tetra);
  if (!serendip && order >= 3) {
    // All four faces are triangles, so one pattern serves them all.
    const fullMatrix<double> pattern = facePattern(true, order);
    for (const auto& f : kvMsh::FEDisplayTet::faces_tetra)
      addFace(m, index, order, f[0], f[1], f[2], pattern);
    // A tetrahedron has its first inner row at order 4, where the shifted set of order 0 adds (1,
    // 1, 1). The total is then 4 + 18 + 12 + 1 = 35.
    if (order >= 4) {
      const int shift[3] = {1, 1, 1};
      addInterior(m, index, gmshGenerateMonomialsTetrahedron2(order - 4, false), shift);
    }
  }
  return m;
}

fullMatrix<double> gmshGeneratePointsTetrahedron2(int order, bool serendip) {
  fullMatrix<double> m = gmshGenerateMonomialsTetrahedron2(order, serendip);
  if (order > 0) scaleColumns(m, 0, 3, 1.0 / order, 0.0);
  return m;
}

fullMatrix<double> gmshGenerateMonomialsHexahedron2(int order, bool serendip) {
  fullMatrix<double> m = newSet(kvMsh::TYPE_HEX, order, serendip, 3);
  if (order <= 0) return m;
  setVertices(m, kHexVertices, 8, 3, order);
  int index = 8;
  if (order >= 2) {
    addEdges(m, index, order, kvMsh::FEDisplayHex::edges_hexa);
    if (!serendip) {
      // One pattern suffices because all faces are quadrangles; f[1] and f[3] are the two
      // neighbours of f[0]. Order 2 gives 8 + 12 + 6 + 1 = 27 rows.
      const fullMatrix<double> pattern = facePattern(false, order);
      for (const auto& f : kvMsh::FEDisplayHex::faces_hexa)
        addFace(m, index, order, f[0], f[1], f[3], pattern);
      const int shift[3] = {1, 1, 1};
      addInterior(m, index, gmshGenerateMonomialsHexahedron2(order - 2, false), shift);
    }
  }
  return m;
}

fullMatrix<double> gmshGeneratePointsHexahedron2(int order, bool serendip) {
  fullMatrix<double> m = gmshGenerateMonomialsHexahedron2(order, serendip);
  if (order > 0) scaleColumns(m, 0, 3, 2.0 / order, -1.0);
  return m;
}

fullMatrix<double> gmshGenerateMonomialsPrism2(int order, bool serendip) {
  fullMatrix<double> m = newSet(kvMsh::TYPE_PRI, order, serendip, 3);
  if (order <= 0) return m;
  setVertices(m, kPrismVertices, 6, 3, order);
  int index = 6;
  if (order >= 2) {
    addEdges(m, index, order, kvMsh::FEDisplayPrism::edges_prism);
    if (!serendip) {
      // Prism faces mix triangles and quadrangles, so addFaces() chooses the pattern for each of
      // them.
      addFaces(m, index, order, kvMsh::FEDisplayPrism::faces_prism);
      if (order >= 3) {
        // The interior is the product of the inner triangle and the inner line, with the line
        // running fastest. At order 3 the triangle gives one row and the line two, adding (1, 1,
        // 1) and (1, 1, 2); the total is 6 + 18 + 14 + 2 = 40.
        const fullMatrix<double> tri = gmshGenerateMonomialsTriangle2(order - 3, false);
        const fullMatrix<double> line = gmshGenerateMonomialsLine2(order - 2);
        for (int r = 0; r < tri.size1(); ++r)
          for (int l = 0; l < line.size1(); ++l, ++index) {
            m(index, 0) = tri(r, 0) + 1;
            m(index, 1) = tri(r, 1) + 1;
            m(index, 2) = line(l, 0) + 1;
          }
      }
    }
  }
  return m;
}

fullMatrix<double> gmshGeneratePointsPrism2(int order, bool serendip) {
  fullMatrix<double> m = gmshGenerateMonomialsPrism2(order, serendip);
  if (order > 0) {
    // The triangle coordinates go to [0, 1] and the height to [-1, 1].
    scaleColumns(m, 0, 2, 1.0 / order, 0.0);
    scaleColumns(m, 2, 3, 2.0 / order, -1.0);
  }
  return m;
}

fullMatrix<double> gmshGenerateMonomialsPyramid2(int order, bool serendip) {
  fullMatrix<double> m = newSet(kvMsh::TYPE_PYR, order, serendip, 3);
  if (order <= 0) return m;
  setVertices(m, kPyramidVertices, 5, 3, order);
  int index = 5;
  if (order >= 2) {
    addEdges(m, index, order, kvMsh::FEDisplayPyramid::edges_pyramid);
    if (!serendip) {
      addFaces(m, index, order, kvMsh::FEDisplayPyramid::faces_pyramid);
      if (order >= 3) {
        // At level k the first two exponents run from 0 to k, so inner rows need values from 1 to
        // k - 1 and a level from 2 to order - 1. Adding 1, 1 and 2 to the set of order - 3 gives
        // just those rows; order 3 adds (1, 1, 2).
        const int shift[3] = {1, 1, 2};
        addInterior(m, index, gmshGenerateMonomialsPyramid2(order - 3, false), shift);
      }
    }
  }
  return m;
}

fullMatrix<double> gmshGeneratePointsPyramid2(int order, bool serendip) {
  fullMatrix<double> m = gmshGenerateMonomialsPyramid2(order, serendip);
  if (order > 0) pyramidPoints(m, order);
  return m;
}

fullMatrix<double> gmshGenerateMonomialsQuadSerendipity2(int order) {
  if (order < 0) return fullMatrix<double>(0, 2);
  if (order == 0) return fullMatrix<double>(1, 2);
  fullMatrix<double> m(4 * order, 2);
  // The bilinear monomials come first, then four for every higher degree q: x^q and y^q, each
  // alone and times the other coordinate. These rows span a polynomial space and are not node
  // positions, unlike the boundary rows of gmshGenerateMonomialsQuadrangle2().
  const int base[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  int index = 0;
  for (const auto& b : base) {
    m(index, 0) = b[0];
    m(index++, 1) = b[1];
  }
  for (int q = 2; q <= order; ++q) {
    const int rows[4][2] = {{q, 0}, {q, 1}, {1, q}, {0, q}};
    for (const auto& r : rows) {
      m(index, 0) = r[0];
      m(index++, 1) = r[1];
    }
  }
  return m;
}

namespace {

// Advancing the index here keeps the row order equal to the order of the calls.
void putRow(fullMatrix<double>& m, int& index, int a, int b, int c) {
  m(index, 0) = a;
  m(index, 1) = b;
  m(index, 2) = c;
  ++index;
}

}  // namespace

fullMatrix<double> gmshGenerateMonomialsHexaSerendipity2(int order) {
  if (order < 0) return fullMatrix<double>(0, 3);
  if (order == 0) return fullMatrix<double>(1, 3);
  fullMatrix<double> m(12 * order - 4, 3);
  int index = 0;
  for (const auto& v : kHexVertices) putRow(m, index, v[0], v[1], v[2]);
  for (int q = 2; q <= order; ++q) {
    // Each degree q adds one coordinate to the power q times each of the four products of the
    // other two with exponents 0 or 1. With the 8 starting rows this makes 12 * order - 4.
    const int rows[12][3] = {{q, 0, 0}, {q, 0, 1}, {q, 1, 1}, {q, 1, 0}, {0, q, 0}, {0, q, 1},
                             {1, q, 1}, {1, q, 0}, {0, 0, q}, {0, 1, q}, {1, 1, q}, {1, 0, q}};
    for (const auto& r : rows) putRow(m, index, r[0], r[1], r[2]);
  }
  return m;
}

fullMatrix<double> gmshGenerateMonomialsPrismSerendipity2(int order) {
  if (order < 0) return fullMatrix<double>(0, 3);
  if (order == 0) return fullMatrix<double>(1, 3);
  fullMatrix<double> m(9 * order - 3, 3);
  int index = 0;
  for (const auto& v : kPrismVertices) putRow(m, index, v[0], v[1], v[2]);
  for (int q = 2; q <= order; ++q) {
    // Seven rows per degree cover the edges along the three axes.
    const int rows[7][3] = {{q, 0, 0}, {q, 0, 1}, {0, q, 0}, {0, q, 1},
                            {0, 0, q}, {1, 0, q}, {0, 1, q}};
    for (const auto& r : rows) putRow(m, index, r[0], r[1], r[2]);
  }
  // The slanted triangle edge needs mixed terms x^j y^(order - j), once per end of the height. The
  // rows add up to 6 + 7 (order - 1) + 2 (order - 1) = 9 * order - 3, so order 2 has 15.
  for (int j = 1; j < order; ++j) {
    putRow(m, index, j, order - j, 0);
    putRow(m, index, j, order - j, 1);
  }
  return m;
}

fullMatrix<double> gmshGenerateMonomialsPyramidSerendipity2(int order) {
  if (order < 0) return fullMatrix<double>(0, 3);
  if (order == 0) return fullMatrix<double>(1, 3);
  fullMatrix<double> m(8 * order - 3, 3);
  int index = 0;
  // In every row of this set the first two exponents are at most the third, as in the complete
  // pyramid set.
  const int base[5][3] = {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};
  for (const auto& b : base) putRow(m, index, b[0], b[1], b[2]);
  const int p = order;
  // The eight loops add order - 1 rows each, which with the five above fills the 8 * order - 3
  // rows of the matrix. A change to one loop's range must change the size too.
  for (int q = 2; q <= p; ++q) putRow(m, index, 0, 0, q);
  for (int q = 2; q <= p; ++q) putRow(m, index, q, 0, q);
  for (int q = 2; q <= p; ++q) putRow(m, index, 0, q, q);
  for (int q = 1; q < p; ++q) putRow(m, index, q, 0, p);
  for (int q = 1; q < p; ++q) putRow(m, index, 0, q, p);
  for (int q = 1; q < p; ++q) putRow(m, index, q, p - q, p);
  for (int q = 2; q <= p; ++q) putRow(m, index, q, 1, q);
  for (int q = 2; q <= p; ++q) putRow(m, index, 1, q, q);
  return m;
}

fullMatrix<double> gmshGenerateMonomialsPyramidGeneral2(bool pyr, int nij, int nk, bool serendip) {
  // The repair must precede the choices below, since they and the row count depend on nij and nk.
  if (repairPyramid(pyr, nij, nk)) Msg::Error("Incorrect parameters for pyramid element.");
  // The serendipity set depends on nk alone; nij is not used.
  if (serendip) return gmshGenerateMonomialsPyramid2(nk, true);
  if (pyr && nij == 0) return gmshGenerateMonomialsPyramid2(nk, false);

  // Side length of layer k. With pyr set, nij = 1 and nk = 1 there are 4 rows in layer 0 and 9 in
  // layer 1, so 13 in all.
  auto layerSize = [&](int k) { return pyr ? nij + k : nij; };
  int count = 0;
  for (int k = 0; k <= nk; ++k) count += (layerSize(k) + 1) * (layerSize(k) + 1);
  fullMatrix<double> m(count, 3);
  const int n = layerSize(nk);
  int index = 0;
  // The layer nk comes first because it is the base of the pyramid, at height 0.
  putRow(m, index, 0, 0, nk);
  // After the repair and the returns above, nij = 0 can occur here just together with nk = 0,
  // where the four corners would coincide.
  if (nij == 0 && nk == 0) return m;
  putRow(m, index, n, 0, nk);
  putRow(m, index, n, n, nk);
  putRow(m, index, 0, n, nk);
  // With nk = 0 the layers nk and 0 are the same, and a second set of corners would repeat rows.
  if (nk != 0) {
    putRow(m, index, 0, 0, 0);
    putRow(m, index, nij, 0, 0);
    putRow(m, index, nij, nij, 0);
    putRow(m, index, 0, nij, 0);
  }
  // Edges between the corner rows first..first+3 (cyclic), `size` - 1 rows each.
  auto addCornerEdges = [&](int first, int size, int level) {
    // The corners are read back by row number, so they must already stand in cyclic order from row
    // `first` on.
    for (int e = 0; e < 4; ++e) {
      const int a = first + e, b = first + (e + 1) % 4;
      const int du = static_cast<int>((m(b, 0) - m(a, 0)) / size);
      const int dv = static_cast<int>((m(b, 1) - m(a, 1)) / size);
      for (int k = 1; k < size; ++k)
        putRow(m, index, static_cast<int>(m(a, 0)) + k * du, static_cast<int>(m(a, 1)) + k * dv,
               level);
    }
    // Despite its name the helper also appends the inner rows of the layer, after its four edges.
    for (int i = 1; i < size; ++i)
      for (int j = 1; j < size; ++j) putRow(m, index, i, j, level);
  };
  // The first argument is the corner row: 0 for the layer nk and 4 for the layer 0, as written
  // above.
  if (n >= 2) addCornerEdges(0, n, nk);
  if (nk == 0) return m;
  if (nij >= 2) addCornerEdges(4, nij, 0);
  // The layers in between have no hierarchy: each is listed whole, from the base towards the apex,
  // with j running fastest.
  for (int k = nk - 1; k >= 1; --k)
    for (int i = 0; i <= layerSize(k); ++i)
      for (int j = 0; j <= layerSize(k); ++j) putRow(m, index, i, j, k);
  return m;
}

fullMatrix<double> gmshGeneratePointsPyramidGeneral2(bool pyr, int nij, int nk, bool serendip) {
  fullMatrix<double> m = gmshGenerateMonomialsPyramidGeneral2(pyr, nij, nk, serendip);
  // One row means order 0, where the mappings below would divide by 0.
  if (m.size1() == 1) return m;
  // The points follow the exponents that the monomials were built with: a repaired space
  // gets the points of its repaired exponents, not divisions by zero or by negative orders.
  repairPyramid(pyr, nij, nk);
  // These cases were built by gmshGenerateMonomialsPyramid2() with order nk, so they need its
  // matching point map.
  if (serendip || (pyr && nij == 0)) {
    pyramidPoints(m, nk);
    return m;
  }
  pyramidGeneralPoints(m, pyr, nij, nk);
  return m;
}

// Serendipity quadrangles, prisms and hexahedra get the boundary rows of the complete set here,
// the same rows that the points are made from, not the dedicated serendipity monomials. An unknown
// family reports an error and leaves `monomials` unchanged.
void gmshGenerateMonomials2(FuncSpaceData2 data, fullMatrix<double>& monomials) {
  const int p = data.spaceOrder();
  const bool s = data.spaceIsSerendipity();
  switch (data.elementType()) {
    case kvMsh::TYPE_PNT:
      monomials = fullMatrix<double>(1, 1);
      return;
    case kvMsh::TYPE_LIN:
      monomials = gmshGenerateMonomialsLine2(p);
      return;
    case kvMsh::TYPE_TRI:
      monomials = gmshGenerateMonomialsTriangle2(p, s);
      return;
    case kvMsh::TYPE_QUA:
      monomials = gmshGenerateMonomialsQuadrangle2(p, s);
      return;
    case kvMsh::TYPE_TET:
      monomials = gmshGenerateMonomialsTetrahedron2(p, s);
      return;
    case kvMsh::TYPE_PYR:
      monomials =
          gmshGenerateMonomialsPyramidGeneral2(data.isPyramidalSpace(), data.nij(), data.nk(), s);
      return;
    case kvMsh::TYPE_PRI:
      monomials = gmshGenerateMonomialsPrism2(p, s);
      return;
    case kvMsh::TYPE_HEX:
      monomials = gmshGenerateMonomialsHexahedron2(p, s);
      return;
    default:
      Msg::Error("Unknown element type %d.", data.elementType());
      return;
  }
}

// The cases mirror gmshGenerateMonomials2(), and each point generator begins with the monomials of
// that family, so row r of the points belongs to row r of those monomials. A family added to one
// switch needs its counterpart in the other.
void gmshGeneratePoints2(FuncSpaceData2 data, fullMatrix<double>& points) {
  const int p = data.spaceOrder();
  const bool s = data.spaceIsSerendipity();
  switch (data.elementType()) {
    case kvMsh::TYPE_PNT:
      points = fullMatrix<double>(1, 1);
      return;
    case kvMsh::TYPE_LIN:
      points = gmshGeneratePointsLine2(p);
      return;
    case kvMsh::TYPE_TRI:
      points = gmshGeneratePointsTriangle2(p, s);
      return;
    case kvMsh::TYPE_QUA:
      points = gmshGeneratePointsQuadrangle2(p, s);
      return;
    case kvMsh::TYPE_TET:
      points = gmshGeneratePointsTetrahedron2(p, s);
      return;
    case kvMsh::TYPE_PYR:
      points = gmshGeneratePointsPyramidGeneral2(data.isPyramidalSpace(), data.nij(), data.nk(), s);
      return;
    case kvMsh::TYPE_PRI:
      points = gmshGeneratePointsPrism2(p, s);
      return;
    case kvMsh::TYPE_HEX:
      points = gmshGeneratePointsHexahedron2(p, s);
      return;
    default:
      Msg::Error("Unknown element type %d.", data.elementType());
      return;
  }
}

void gmshGenerateOrderedMonomials2(FuncSpaceData2 data, fullMatrix<double>& monomials) {
  // A serendipity request draws a warning and then continues with the complete space.
  if (data.spaceIsSerendipity()) Msg::Warning("This element type is not supported.");
  const int p = data.spaceOrder();
  const int type = data.elementType();
  const int a = data.nij(), c = data.nk();
  const bool pyr = data.isPyramidalSpace();
  int rows = 0, cols = 3;
  // The row count must be known before filling, and each case here has to agree with the loops of
  // the same family below.
  switch (type) {
    case kvMsh::TYPE_LIN:
      cols = 1;
      rows = completeCount(type, p);
      break;
    case kvMsh::TYPE_TRI:
    case kvMsh::TYPE_QUA:
      cols = 2;
      rows = completeCount(type, p);
      break;
    case kvMsh::TYPE_TET:
    case kvMsh::TYPE_PRI:
    case kvMsh::TYPE_HEX:
      rows = completeCount(type, p);
      break;
    case kvMsh::TYPE_PYR:
      // Negative exponents leave the count at 0, which produces an empty matrix.
      if (a < 0 || c < 0) break;
      for (int k = 0; k <= c; ++k) rows += pyr ? (a + k + 1) * (a + k + 1) : (a + 1) * (a + 1);
      break;
    default:
      Msg::Error("Unknown element type: %d", type);
      monomials.resize(1, 1, true);
      return;
  }
  monomials.resize(rows, cols, true);
  int index = 0;
  auto put = [&](int i, int j, int k) {
    monomials(index, 0) = i;
    // Columns beyond the dimension of the family do not exist, so their exponents are dropped.
    if (cols > 1) monomials(index, 1) = j;
    if (cols > 2) monomials(index, 2) = k;
    ++index;
  };
  switch (type) {
    case kvMsh::TYPE_LIN:
      for (int i = 0; i <= p; ++i) put(i, 0, 0);
      break;
    case kvMsh::TYPE_TRI:
      // The first exponent runs fastest. Order 2 gives (0,0), (1,0), (2,0), (0,1), (1,1), (0,2).
      for (int j = 0; j <= p; ++j)
        for (int i = 0; i <= p - j; ++i) put(i, j, 0);
      break;
    case kvMsh::TYPE_QUA:
      for (int j = 0; j <= p; ++j)
        for (int i = 0; i <= p; ++i) put(i, j, 0);
      break;
    case kvMsh::TYPE_TET:
      for (int k = 0; k <= p; ++k)
        for (int j = 0; j <= p - k; ++j)
          for (int i = 0; i <= p - j - k; ++i) put(i, j, k);
      break;
    case kvMsh::TYPE_PRI:
      for (int k = 0; k <= p; ++k)
        for (int j = 0; j <= p; ++j)
          for (int i = 0; i <= p - j; ++i) put(i, j, k);
      break;
    case kvMsh::TYPE_HEX:
      for (int k = 0; k <= p; ++k)
        for (int j = 0; j <= p; ++j)
          for (int i = 0; i <= p; ++i) put(i, j, k);
      break;
    case kvMsh::TYPE_PYR:
      // With a = -1 and c = 1 the loops would still write a row in the pyramidal case, although
      // the matrix is empty.
      if (rows == 0) break;
      // Counting k down puts the base first, because the height falls as k grows.
      for (int k = c; k >= 0; --k) {
        const int n = pyr ? a + k : a;
        for (int j = 0; j <= n; ++j)
          for (int i = 0; i <= n; ++i) put(i, j, k);
      }
      break;
  }
}

void gmshGenerateOrderedPoints2(FuncSpaceData2 data, fullMatrix<double>& points,
                                bool onBezierDomain) {
  // The exponents are written into `points` and then mapped in place.
  gmshGenerateOrderedMonomials2(data, points);
  // Stops order 0, whose divisors would be 0, as well as empty and rejected sets.
  if (points.size1() <= 1) return;
  const int type = data.elementType();
  const int p = data.spaceOrder();
  const int a = data.nij(), c = data.nk();
  const bool pyr = data.isPyramidalSpace();

  if (type == kvMsh::TYPE_PYR) {
    const int d = pyr ? a + c : std::max(a, c);
    for (int r = 0; r < points.size1(); ++r) {
      const double z = (c - points(r, 2)) / d;
      double x = points(r, 0), y = points(r, 1);
      if (onBezierDomain) {
        if (pyr) {
          // The apex of the pyramidal space (1 - z = 0) holds x = y = 0.
          const double h = 1.0 - z;
          // f equals 1 / (a + k), so every layer is stretched to the full range [0, 1]. With a = c
          // = 1, layer 1 has x = 0, 0.5, 1 and layer 0 has x = 0, 1.
          const double f = h == 0.0 ? 0.0 : (1.0 / d) / h;
          x *= f;
          y *= f;
        } else {
          x = a == 0 ? 0.0 : x * (1.0 / a);
          y = a == 0 ? 0.0 : y * (1.0 / a);
        }
      } else if (pyr) {
        // The same mapping to the reference pyramid as in pyramidGeneralPoints().
        x = x * (2.0 / d) - (1.0 - z);
        y = y * (2.0 / d) - (1.0 - z);
      } else {
        const double h = 1.0 - z;
        x = a == 0 ? 0.0 : x * (h * (2.0 / a)) - h;
        y = a == 0 ? 0.0 : y * (h * (2.0 / a)) - h;
      }
      points(r, 0) = x;
      points(r, 1) = y;
      points(r, 2) = z;
    }
    return;
  }
  if (onBezierDomain) {
    // On the Bezier domain every remaining family has all its coordinates in [0, 1].
    scaleColumns(points, 0, points.size2(), 1.0 / p, 0.0);
    return;
  }
  // Reference domains differ: [-1, 1] for tensor-product directions and [0, 1] for simplex ones,
  // with both in a prism.
  switch (type) {
    case kvMsh::TYPE_LIN:
    case kvMsh::TYPE_QUA:
    case kvMsh::TYPE_HEX:
      scaleColumns(points, 0, points.size2(), 2.0 / p, -1.0);
      break;
    case kvMsh::TYPE_TRI:
    case kvMsh::TYPE_TET:
      scaleColumns(points, 0, points.size2(), 1.0 / p, 0.0);
      break;
    case kvMsh::TYPE_PRI:
      scaleColumns(points, 0, 2, 1.0 / p, 0.0);
      scaleColumns(points, 2, 3, 2.0 / p, -1.0);
      break;
    default:
      break;
  }
}

void gmshGenerateOrderedPointsLine2(int order, fullVector<double>& points) {
  points.resize(order + 1, true);
  // A single point has no spacing to divide by.
  if (order <= 0) return;
  // Points ascend over [0, 1] instead of putting the ends first; order 4 gives 0, 0.25, 0.5, 0.75,
  // 1.
  for (int i = 0; i <= order; ++i) points(i) = static_cast<double>(i) / order;
}
