#include "KMDataNodeOrder.h"

#include "KMDataMeshNode.h"

#include <algorithm>
#include <array>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>

namespace KMDataNodeOrder {

namespace {

// The data mesh's layout of a shape: its corners, then one node per entry of `extra`, each a set
// of corners (an edge's two ends, a face's corners; empty: the volume centre).
struct Layout {
  int corners;
  std::vector<std::vector<int>> extra;
};

std::vector<std::vector<int>> pairs(const char* text) {
  std::vector<std::vector<int>> r;
  std::istringstream in(text);
  std::string tok;
  while (in >> tok) {
    std::vector<int> s;
    if (tok != "c")
      for (char ch : tok) s.push_back(ch - '0');
    r.push_back(s);
  }
  return r;
}

const Layout& layout(Shape s) {
  static const std::array<Layout, ShapeCount> layouts = [] {
    std::array<Layout, ShapeCount> l;
    l[Line2] = {2, {}};
    l[Line3] = {2, pairs("01")};
    l[Tri3] = {3, {}};
    l[Tri6] = {3, pairs("01 12 20")};
    l[Quad4] = {4, {}};
    l[Quad8] = {4, pairs("01 12 23 30")};
    l[Tet4] = {4, {}};
    l[Tet10] = {4, pairs("01 12 20 03 13 23")};
    l[Pyr5] = {5, {}};
    l[Pyr13] = {5, pairs("01 12 23 30 04 14 24 34")};
    l[Penta6] = {6, {}};
    l[Penta15] = {6, pairs("01 12 20 34 45 53 03 14 25")};
    l[Hex8] = {8, {}};
    l[Hex20] = {8, pairs("01 12 23 30 45 56 67 74 04 15 26 37")};
    // Face centres of the cell utility's faces 0, 2, 3, 4, 5 and 1, then the volume centre.
    l[Hex27] = {8, pairs("01 12 23 30 45 56 67 74 04 15 26 37 0123 0451 1562 3267 0374 4765 c")};
    return l;
  }();
  return layouts[std::size_t(s)];
}

// A format's layout: `cornerMap` gives for each file corner the data mesh's corner, `sequence`
// the file's nodes as sets of file corners (one corner, an edge, a face; "c" the centre).
std::vector<int> derive(Shape s, const char* cornerMap, const char* sequence) {
  const Layout& l = layout(s);
  std::vector<int> cm;
  for (const char* p = cornerMap; *p; ++p) cm.push_back(*p - '0');
  if (int(cm.size()) != l.corners) throw std::logic_error("node order: corner map size");
  std::vector<int> out;
  for (const std::vector<int>& entry : pairs(sequence)) {
    if (entry.size() == 1) {
      out.push_back(cm[std::size_t(entry[0])]);
      continue;
    }
    std::set<int> want;
    for (int c : entry) want.insert(cm[std::size_t(c)]);
    int found = -1;
    for (std::size_t k = 0; k < l.extra.size(); ++k)
      if (std::set<int>(l.extra[k].begin(), l.extra[k].end()) == want) found = l.corners + int(k);
    if (found < 0) throw std::logic_error("node order: no such node");
    out.push_back(found);
  }
  const int total = l.corners + int(l.extra.size());
  std::vector<int> check(out);
  std::sort(check.begin(), check.end());
  if (int(out.size()) != total || std::adjacent_find(check.begin(), check.end()) != check.end())
    throw std::logic_error("node order: not a permutation");
  return out;
}

const char* kTetMirror = "0213";
const char* kPyrMirror = "03214";
const char* kPentaMirror = "021354";
const char* kHexMirror = "03214765";

struct Tables {
  std::array<std::array<std::vector<int>, ShapeCount>, FormatCount> to;
  std::array<std::array<std::vector<int>, ShapeCount>, FormatCount> from;
};

void set(Tables& t, Format f, Shape s, const char* cm, const char* seq) {
  t.to[f][s] = derive(s, cm, seq);
}

// The shapes whose layout is the same in every format that writes them: lines, linear faces.
void common(Tables& t, Format f, const char* line3, const char* tri6, const char* quad8) {
  set(t, f, Line2, "01", "0 1");
  set(t, f, Line3, "01", line3);
  set(t, f, Tri3, "012", "0 1 2");
  set(t, f, Tri6, "012", tri6);
  set(t, f, Quad4, "0123", "0 1 2 3");
  set(t, f, Quad8, "0123", quad8);
}

const char* kTri6 = "0 1 2 01 12 20";
const char* kQuad8 = "0 1 2 3 01 12 23 30";
// Right-handed volumes with the medium nodes bottom, top, then vertical edges.
const char* kTet10 = "0 1 2 3 01 12 20 03 13 23";
const char* kPyr13 = "0 1 2 3 4 01 12 23 30 04 14 24 34";
const char* kPenta15 = "0 1 2 3 4 5 01 12 20 34 45 53 03 14 25";
const char* kHex20 = "0 1 2 3 4 5 6 7 01 12 23 30 45 56 67 74 04 15 26 37";
// Vertical edges before the top ones.
const char* kPenta15Vertical = "0 1 2 3 4 5 01 12 20 03 14 25 34 45 53";
const char* kHex20Vertical = "0 1 2 3 4 5 6 7 01 12 23 30 04 15 26 37 45 56 67 74";
const char* kHex27Vertical =
    "0 1 2 3 4 5 6 7 01 12 23 30 04 15 26 37 45 56 67 74 0123 0154 1265 2376 0374 4567 c";

void linearSolids(Tables& t, Format f, const char* penta) {
  set(t, f, Tet4, kTetMirror, "0 1 2 3");
  set(t, f, Pyr5, kPyrMirror, "0 1 2 3 4");
  set(t, f, Penta6, penta, "0 1 2 3 4 5");
  set(t, f, Hex8, kHexMirror, "0 1 2 3 4 5 6 7");
}

const Tables& tables() {
  static const Tables t = [] {
    Tables r;
    // Abaqus / CalculiX: 3-node beams list the middle node second.
    common(r, Abaqus, "0 01 1", kTri6, kQuad8);
    linearSolids(r, Abaqus, kPentaMirror);
    set(r, Abaqus, Tet10, kTetMirror, kTet10);
    set(r, Abaqus, Pyr13, kPyrMirror, kPyr13);
    set(r, Abaqus, Penta15, kPentaMirror, kPenta15);
    set(r, Abaqus, Hex20, kHexMirror, kHex20);

    // Gmsh.
    common(r, Gmsh, "0 1 01", kTri6, kQuad8);
    linearSolids(r, Gmsh, kPentaMirror);
    set(r, Gmsh, Tet10, kTetMirror, "0 1 2 3 01 12 20 30 32 31");
    set(r, Gmsh, Pyr13, kPyrMirror, "0 1 2 3 4 01 03 04 12 14 23 24 34");
    set(r, Gmsh, Penta15, kPentaMirror, "0 1 2 3 4 5 01 02 03 12 14 25 34 35 45");
    set(r, Gmsh, Hex20, kHexMirror, "0 1 2 3 4 5 6 7 01 03 04 12 15 23 26 37 45 47 56 67");
    set(r, Gmsh, Hex27, kHexMirror,
        "0 1 2 3 4 5 6 7 01 03 04 12 15 23 26 37 45 47 56 67 0123 0154 0374 1265 2376 4567 c");

    // Universal files: medium nodes interlaced with the corners around each face.
    common(r, Unv, "0 01 1", "0 01 1 12 2 20", "0 01 1 12 2 23 3 30");
    linearSolids(r, Unv, kPentaMirror);
    set(r, Unv, Tet10, kTetMirror, "0 01 1 12 2 20 03 13 23 3");
    set(r, Unv, Pyr13, kPyrMirror, "0 01 1 12 2 23 3 30 04 14 24 34 4");
    set(r, Unv, Penta15, kPentaMirror, "0 01 1 12 2 20 03 14 25 3 34 4 45 5 53");
    set(r, Unv, Hex20, kHexMirror, "0 01 1 12 2 23 3 30 04 15 26 37 4 45 5 56 6 67 7 74");

    // CGNS: right-handed like every other solid of the standard (the normal of PENTA_6's face
    // 1-2-3 points towards 4-5-6), vertical edges before the top ones. VTK 9.1's CGNS reader
    // takes PENTA_6 in VTK's wedge order, so it reads our wedges mirrored; solvers that follow
    // the standard read them as they are.
    common(r, Cgns, "0 1 01", kTri6, kQuad8);
    linearSolids(r, Cgns, kPentaMirror);
    set(r, Cgns, Tet10, kTetMirror, kTet10);
    set(r, Cgns, Pyr13, kPyrMirror, kPyr13);
    set(r, Cgns, Penta15, kPentaMirror, kPenta15Vertical);
    set(r, Cgns, Hex20, kHexMirror, kHex20Vertical);
    set(r, Cgns, Hex27, kHexMirror,
        "0 1 2 3 4 5 6 7 01 12 23 30 04 15 26 37 45 56 67 74 0123 0154 1265 2376 0473 4567 c");

    // VTK: the wedge's face 0-1-2 points away from 3-4-5, as the data mesh's does.
    common(r, Vtk, "0 1 01", kTri6, kQuad8);
    linearSolids(r, Vtk, "012345");
    set(r, Vtk, Tet10, kTetMirror, kTet10);
    set(r, Vtk, Pyr13, kPyrMirror, kPyr13);
    set(r, Vtk, Penta15, "012345", kPenta15);
    set(r, Vtk, Hex20, kHexMirror, kHex20);
    set(r, Vtk, Hex27, kHexMirror,
        "0 1 2 3 4 5 6 7 01 12 23 30 45 56 67 74 04 15 26 37 0374 1265 0154 3267 0123 4567 c");

    // Code_Aster.
    common(r, Aster, "0 1 01", kTri6, kQuad8);
    linearSolids(r, Aster, kPentaMirror);
    set(r, Aster, Tet10, kTetMirror, kTet10);
    set(r, Aster, Pyr13, kPyrMirror, kPyr13);
    set(r, Aster, Penta15, kPentaMirror, kPenta15Vertical);
    set(r, Aster, Hex20, kHexMirror, kHex20Vertical);
    set(r, Aster, Hex27, kHexMirror, kHex27Vertical);

    // HEC-MW: the medium node k of a triangle lies opposite corner k. The linear tetrahedron
    // is the rotation of the mirror that the solver-mesh assembly has always written.
    common(r, Hecmw, "0 1 01", "0 1 2 12 20 01", kQuad8);
    linearSolids(r, Hecmw, kPentaMirror);
    set(r, Hecmw, Tet4, "0132", "0 1 2 3");
    set(r, Hecmw, Tet10, kTetMirror, "0 1 2 3 12 20 01 03 13 23");
    set(r, Hecmw, Penta15, kPentaMirror, "0 1 2 3 4 5 12 20 01 45 53 34 03 14 25");
    set(r, Hecmw, Hex20, kHexMirror, kHex20);

    // APDL: right-handed linear elements.
    common(r, Apdl, "0 1 01", kTri6, kQuad8);
    linearSolids(r, Apdl, kPentaMirror);

    // SU2: VTK's linear cells (its wedge keeps the data mesh's orientation).
    common(r, Su2, "0 1 01", kTri6, kQuad8);
    linearSolids(r, Su2, "012345");

    // MFEM: right-handed linear elements.
    common(r, Mfem, "0 1 01", kTri6, kQuad8);
    linearSolids(r, Mfem, kPentaMirror);

    // Nastran: CTETRA, CPYRAM, CPENTA and CHEXA right-handed, vertical edges before the top.
    common(r, Nastran, "0 1 01", kTri6, kQuad8);
    linearSolids(r, Nastran, kPentaMirror);
    set(r, Nastran, Tet10, kTetMirror, kTet10);
    set(r, Nastran, Pyr13, kPyrMirror, kPyr13);
    set(r, Nastran, Penta15, kPentaMirror, kPenta15Vertical);
    set(r, Nastran, Hex20, kHexMirror, kHex20Vertical);

    // Elmer: right-handed, vertical edges before the top; the 27-node hexahedron then lists its
    // face centres bottom, top, and the sides from the first bottom edge on, then its centre.
    common(r, Elmer, "0 1 01", kTri6, kQuad8);
    linearSolids(r, Elmer, kPentaMirror);
    set(r, Elmer, Tet10, kTetMirror, kTet10);
    set(r, Elmer, Pyr13, kPyrMirror, kPyr13);
    set(r, Elmer, Penta15, kPentaMirror, kPenta15Vertical);
    set(r, Elmer, Hex20, kHexMirror, kHex20Vertical);
    set(r, Elmer, Hex27, kHexMirror,
        "0 1 2 3 4 5 6 7 01 12 23 30 04 15 26 37 45 56 67 74 0123 4567 0154 1265 2376 3047 c");

    // OpenRadioss: right-handed; /BRIC20 lists the vertical edges before the top ones.
    common(r, Radioss, "0 1 01", kTri6, kQuad8);
    linearSolids(r, Radioss, kPentaMirror);
    set(r, Radioss, Tet10, kTetMirror, kTet10);
    set(r, Radioss, Hex20, kHexMirror, kHex20Vertical);

    // LS-DYNA: right-handed.
    common(r, LsDyna, "0 1 01", kTri6, kQuad8);
    linearSolids(r, LsDyna, kPentaMirror);
    set(r, LsDyna, Tet10, kTetMirror, kTet10);

    // AVS UCD: the corners of VTK's cells (VTK's own AVS reader takes them unchanged), the
    // medium nodes edge by edge after the corners: a hexahedron's bottom edges, its top edges,
    // then the vertical ones. Only the cells that the result meshes show have a table.
    common(r, AvsUcd, "0 1 01", kTri6, kQuad8);
    set(r, AvsUcd, Tet4, kTetMirror, "0 1 2 3");
    set(r, AvsUcd, Tet10, kTetMirror, kTet10);
    set(r, AvsUcd, Hex8, kHexMirror, "0 1 2 3 4 5 6 7");
    set(r, AvsUcd, Hex20, kHexMirror, kHex20);

    for (int f = 0; f < FormatCount; ++f)
      for (int s = 0; s < ShapeCount; ++s) {
        const std::vector<int>& to = r.to[std::size_t(f)][std::size_t(s)];
        std::vector<int> inv(to.size());
        for (std::size_t k = 0; k < to.size(); ++k) inv[std::size_t(to[k])] = int(k);
        r.from[std::size_t(f)][std::size_t(s)] = inv;
      }
    return r;
  }();
  return t;
}

const std::vector<int>& none() {
  static const std::vector<int> empty;
  return empty;
}

}  // namespace

Shape shape_of(KMDataElemType type, int n) {
  switch (type) {
    case KMDataElem_Edge: return n == 2 ? Line2 : n == 3 ? Line3 : NoShape;
    case KMDataElem_Face:
      switch (n) {
        case 3: return Tri3;
        case 6: return Tri6;
        case 4: return Quad4;
        case 8: return Quad8;
        default: return NoShape;
      }
    case KMDataElem_Volume:
      switch (n) {
        case 4: return Tet4;
        case 10: return Tet10;
        case 5: return Pyr5;
        case 13: return Pyr13;
        case 6: return Penta6;
        case 15: return Penta15;
        case 8: return Hex8;
        case 20: return Hex20;
        case 27: return Hex27;
        default: return NoShape;
      }
    default: return NoShape;
  }
}

Shape shape_of(const KMDataMeshElem* e) {
  if (!e || e->is_polyhedron()) return NoShape;
  if (e->get_element_type() == KMDataElem_Edge) return e->is_quadratic_element() ? Line3 : Line2;
  return shape_of(e->get_element_type(), e->get_number_of_nodes());
}

int node_count(Shape s) {
  if (s < 0 || s >= ShapeCount) return 0;
  const Layout& l = layout(s);
  return l.corners + int(l.extra.size());
}

const std::vector<std::vector<int>>& medium_corners(Shape s) {
  static const std::vector<std::vector<int>> empty;
  if (s < 0 || s >= ShapeCount) return empty;
  return layout(s).extra;
}

int corner_count(Shape s) { return s < 0 || s >= ShapeCount ? 0 : layout(s).corners; }

const std::vector<int>& to_file(Format f, Shape s) {
  if (f < 0 || f >= FormatCount || s < 0 || s >= ShapeCount) return none();
  return tables().to[std::size_t(f)][std::size_t(s)];
}

const std::vector<int>& from_file(Format f, Shape s) {
  if (f < 0 || f >= FormatCount || s < 0 || s >= ShapeCount) return none();
  return tables().from[std::size_t(f)][std::size_t(s)];
}

std::vector<int> file_node_ids(Format f, const KMDataMeshElem* e, Shape s) {
  std::vector<int> ids;
  const std::vector<int>& order = to_file(f, s);
  if (!e) return ids;
  ids.reserve(order.size());
  for (int k : order) {
    const KMDataMeshNode* n = e->get_mesh_node(k);
    ids.push_back(n ? int(n->get_id()) : 0);
  }
  return ids;
}

std::vector<int> mesh_node_ids(Format f, Shape s, const std::vector<int>& fileIds) {
  std::vector<int> ids;
  const std::vector<int>& order = from_file(f, s);
  if (fileIds.size() < order.size()) return ids;
  ids.reserve(order.size());
  for (int k : order) ids.push_back(fileIds[std::size_t(k)]);
  return ids;
}

const std::vector<std::vector<int>>& face_corners(Shape s) {
  static const std::vector<std::vector<int>> tet = {{0, 1, 2}, {0, 3, 1}, {1, 3, 2}, {0, 2, 3}};
  static const std::vector<std::vector<int>> pyr = {{0, 1, 2, 3}, {0, 4, 1}, {1, 4, 2}, {2, 4, 3}, {3, 4, 0}};
  static const std::vector<std::vector<int>> penta = {{0, 1, 2}, {3, 5, 4}, {0, 3, 4, 1}, {1, 4, 5, 2}, {0, 2, 5, 3}};
  static const std::vector<std::vector<int>> hex = {{0, 1, 2, 3}, {4, 7, 6, 5}, {0, 4, 5, 1},
                                                    {1, 5, 6, 2}, {3, 2, 6, 7}, {0, 3, 7, 4}};
  static const std::vector<std::vector<int>> empty;
  switch (s) {
    case Tet4: case Tet10: return tet;
    case Pyr5: case Pyr13: return pyr;
    case Penta6: case Penta15: return penta;
    case Hex8: case Hex20: case Hex27: return hex;
    default: return empty;
  }
}

const std::vector<std::vector<int>>& file_faces(Format f, Shape s) {
  // Abaqus's and HEC-MW's faces, as 0-based corners in the file's order.
  static const std::vector<std::vector<int>> tet = {{0, 1, 2}, {0, 1, 3}, {1, 2, 3}, {2, 0, 3}};
  static const std::vector<std::vector<int>> penta = {{0, 1, 2}, {3, 4, 5}, {0, 1, 4, 3}, {1, 2, 5, 4}, {2, 0, 3, 5}};
  static const std::vector<std::vector<int>> hex = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                                    {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
  static const std::vector<std::vector<int>> empty;
  if (f != Abaqus && f != Hecmw) return empty;
  switch (s) {
    case Tet4: case Tet10: return tet;
    case Penta6: case Penta15: return penta;
    case Hex8: case Hex20: case Hex27: return hex;
    default: return empty;
  }
}

const std::vector<std::vector<int>>& side_corners(Shape s) {
  static const std::vector<std::vector<int>> tet = {{0, 1, 2}, {0, 1, 3}, {0, 2, 3}, {1, 2, 3}};
  static const std::vector<std::vector<int>> pyr = {{0, 1, 2, 3}, {0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {0, 3, 4}};
  static const std::vector<std::vector<int>> penta = {{0, 1, 2}, {3, 4, 5}, {0, 3, 4, 1}, {1, 4, 5, 2}, {2, 5, 3, 0}};
  static const std::vector<std::vector<int>> hex = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 3, 7, 4},
                                                    {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}};
  static const std::vector<std::vector<int>> empty;
  switch (s) {
    case Tet4: case Tet10: return tet;
    case Pyr5: case Pyr13: return pyr;
    case Penta6: case Penta15: return penta;
    case Hex8: case Hex20: case Hex27: return hex;
    default: return empty;
  }
}

int abaqus_face_label(Shape s, int side) {
  // The side's corners as file corners, then the Abaqus face of the same corners.
  const std::vector<std::vector<int>>& sides = side_corners(s);
  const std::vector<std::vector<int>>& faces = file_faces(Abaqus, s);
  if (faces.empty() || side < 1 || side > int(sides.size())) return 0;
  // The corners are listed first and alike in the linear and the quadratic layouts.
  const Shape linear = s == Tet10 ? Tet4 : s == Penta15 ? Penta6 : s == Hex20 || s == Hex27 ? Hex8 : s;
  const std::vector<int>& toFile = to_file(Abaqus, linear);
  std::vector<int> fileCorner(toFile.size());
  for (std::size_t k = 0; k < toFile.size(); ++k) fileCorner[std::size_t(toFile[k])] = int(k);
  std::set<int> want;
  for (int c : sides[std::size_t(side - 1)]) want.insert(fileCorner[std::size_t(c)]);
  for (std::size_t l = 0; l < faces.size(); ++l)
    if (std::set<int>(faces[l].begin(), faces[l].end()) == want) return int(l) + 1;
  return 0;
}

}  // namespace KMDataNodeOrder
