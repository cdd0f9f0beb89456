/*
 * Builds small meshes with predictable geometry in memory, and one STEP file of two solids. The
 * mesh builders follow two routes. meshedBox and meshedShape triangulate a real shape, merge the
 * nodes that coincide and bind nodes and elements to sub-shapes, while the bar, plate and beam
 * builders compute nodes and connectivity from grid indices and attach no shape. Either way a new
 * KorvanMesh gets its part data, its kmesh is filled nodes first and elements after, and the raw
 * pointer goes to the caller, since nothing here deletes it. No state is kept between calls.
 */
#include "MeshManagerTestSupport.h"

#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Poly_PolygonOnTriangulation.hxx>
#include <Poly_Triangulation.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <STEPControl_Writer.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS_Compound.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Vertex.hxx>
#include <gp_Pnt.hxx>

#include <array>
#include <cmath>
#include <map>
#include <tuple>

#include "KMDataEdge.h"
#include "KMDataFace.h"
#include "KMDataMeshNode.h"
#include "KMDataVolume.h"
#include "KMESHDataMesh.h"
#include "KMESHMesh.h"
#include "KorvanMesh.h"

namespace mm_test {

// The compound lets a single Transfer carry both solids, and MakeCompound has to initialise it
// before anything is added.
bool writeTwoBoxesStep(const std::string& file) {
  BRep_Builder builder;
  TopoDS_Compound both;
  builder.MakeCompound(both);
  builder.Add(both, BRepPrimAPI_MakeBox(1.0, 1.0, 1.0).Shape());
  builder.Add(both, BRepPrimAPI_MakeBox(gp_Pnt(5.0, 0.0, 0.0), 2.0, 2.0, 2.0).Shape());
  STEPControl_Writer writer;
  writer.Transfer(both, STEPControl_AsIs);
  return writer.Write(file.c_str()) == IFSelect_RetDone;
}

namespace {

using Key = std::tuple<long long, long long, long long>;

// Rounds each coordinate to a grid of 1e-7, so that equal points computed on different faces get
// the same key despite floating-point noise: 1.00000004 and 1.0 both give 10000000. Points that
// fall on two sides of a rounding step still get different keys.
Key keyOf(const gp_Pnt& p) {
  auto r = [](double v) { return static_cast<long long>(std::llround(v * 1e7)); };
  return {r(p.X()), r(p.Y()), r(p.Z())};
}

}  // namespace

// Delegates the meshing to meshedShape, then fills the bounding box, which meshedShape leaves
// alone because it knows no dimensions.
kvMsh::KorvanMesh* meshedBox(double x0, double y0, double z0, double dx, double dy, double dz,
                             double deflection, unsigned int partId, TopoDS_Shape* shapeOut) {
  TopoDS_Shape box = BRepPrimAPI_MakeBox(gp_Pnt(x0, y0, z0), dx, dy, dz).Shape();
  kvMsh::KorvanMesh* part = meshedShape(box, deflection, partId, kvMsh::MeshTopoSolid);
  part->boundingBox = {x0, y0, z0, x0 + dx, y0 + dy, z0 + dz};
  if (shapeOut) *shapeOut = box;
  return part;
}

// Turns the per-face triangulations of Open CASCADE into one connected mesh. Neighbouring faces
// each hold their own copy of the points on a common edge, and nodeAt joins these copies by
// position.
kvMsh::KorvanMesh* meshedShape(TopoDS_Shape box, double deflection, unsigned int partId,
                               kvMsh::MeshTopoType topo) {
  // The constructor does the meshing and stores the triangulation in the shape itself. The
  // by-value parameter shares that data with the caller's shape, so the caller's faces are
  // triangulated too.
  BRepMesh_IncrementalMesh mesher(box, deflection);
  auto* part = new kvMsh::KorvanMesh();
  part->setPartInfo(partId, 1, "Part" + std::to_string(partId), "steel");
  part->topoType = topo;
  part->set_mesh_shape(box);
  KMESHDataMesh* dm = part->kmesh->get_data_mesh();
  std::map<Key, const KMDataMeshNode*> nodes;
  // Returns the node already made at this position or adds one, so the first caller at a point
  // decides which node later faces reuse.
  auto nodeAt = [&](const gp_Pnt& p) {
    auto it = nodes.find(keyOf(p));
    if (it != nodes.end()) return it->second;
    const KMDataMeshNode* n = dm->add_node(p.X(), p.Y(), p.Z());
    nodes[keyOf(p)] = n;
    return n;
  };
  TopTools_IndexedMapOfShape vertices, edges, faces;
  TopExp::MapShapes(box, TopAbs_VERTEX, vertices);
  TopExp::MapShapes(box, TopAbs_EDGE, edges);
  TopExp::MapShapes(box, TopAbs_FACE, faces);
  // Vertices go first: each gets its node and binding here, and the face loop then finds these
  // nodes again by position.
  for (int i = 1; i <= vertices.Extent(); ++i) {
    const TopoDS_Vertex& v = TopoDS::Vertex(vertices(i));
    dm->set_node_to_vertex(nodeAt(BRep_Tool::Pnt(v)), v);
  }
  for (int i = 1; i <= faces.Extent(); ++i) {
    const TopoDS_Face& f = TopoDS::Face(faces(i));
    TopLoc_Location loc;
    Handle(Poly_Triangulation) tri = BRep_Tool::Triangulation(f, loc);
    if (tri.IsNull()) continue;
    // Maps the triangulation's node numbers, which start at 1, to mesh nodes; slot 0 stays unused.
    // The edge polygons below index the same table.
    std::vector<const KMDataMeshNode*> local(std::size_t(tri->NbNodes()) + 1);
    // The triangulation is stored in the face's local frame, so loc must be applied before points
    // of different faces can be compared.
    for (int k = 1; k <= tri->NbNodes(); ++k) local[std::size_t(k)] = nodeAt(tri->Node(k).Transformed(loc));
    for (int k = 1; k <= tri->NbTriangles(); ++k) {
      int a, b, c;
      tri->Triangle(k).Get(a, b, c);
      // Triangles follow the underlying surface, not the face's orientation. Swapping two corners
      // makes the normal of a reversed face agree with the face.
      if (f.Orientation() == TopAbs_REVERSED) std::swap(b, c);
      const KMDataMeshElem* t = dm->add_face(local[std::size_t(a)], local[std::size_t(b)],
                                             local[std::size_t(c)]);
      dm->set_elem_to_shape(t, f);
    }
    // The segments of the edges of this face, once per edge.
    for (TopExp_Explorer ex(f, TopAbs_EDGE); ex.More(); ex.Next()) {
      const TopoDS_Edge& e = TopoDS::Edge(ex.Current());
      // An edge between two faces is met once from each, and a second pass would duplicate its
      // segments.
      if (dm->has_elements_of_shape(e)) continue;
      // The polygon is looked up for this very triangulation and location, which is why its
      // indices are valid in local.
      Handle(Poly_PolygonOnTriangulation) poly = BRep_Tool::PolygonOnTriangulation(e, tri, loc);
      if (poly.IsNull()) continue;
      const TColStd_Array1OfInteger& idx = poly->Nodes();
      for (int k = idx.Lower(); k < idx.Upper(); ++k) {
        const KMDataMeshNode* n1 = local[std::size_t(idx(k))];
        const KMDataMeshNode* n2 = local[std::size_t(idx(k + 1))];
        dm->set_elem_to_shape(dm->add_edge(n1, n2), e);
        // Only inner nodes are bound to the edge, as the end nodes already belong to vertices. A
        // polygon of 4 nodes gives 3 segments and 2 such bindings.
        if (k > idx.Lower()) dm->set_node_to_edge(n1, e, 0.0);
      }
    }
  }
  return part;
}

// Works in two passes over the tetrahedra: the first adds the volumes and counts how often each
// facet occurs, the second adds the facets that occur once. Volumes therefore take the lower
// element ids and triangles the following ones. nx, ny and nz must be at least 1, since they are
// divisors.
kvMsh::KorvanMesh* tetBar(double lx, double ly, double lz, int nx, int ny, int nz, bool quadratic,
                          unsigned int partId, int firstNode, int firstElem, int gap, double x0) {
  auto* part = new kvMsh::KorvanMesh();
  part->setPartInfo(partId, 1, "Bar" + std::to_string(partId), "steel");
  part->topoType = kvMsh::MeshTopoSolid;
  part->boundingBox = {x0, 0, 0, x0 + lx, ly, lz};
  KMESHDataMesh* dm = part->kmesh->get_data_mesh();
  int nextNode = firstNode, nextElem = firstElem;
  // With gap 5 and a start of 1 the ids run 1, 2, 3, 4, 6, 7, 8, 9, 11. Nodes and elements pass
  // separate counters, so their ids are independent.
  auto takeId = [gap](int& next) {
    if (gap > 0 && next % gap == 0) ++next;
    return next++;
  };
  std::vector<const KMDataMeshNode*> grid;
  // Returns a reference so that the same lambda fills and reads the grid. x runs fastest: with nx
  // = 2 and ny = 1, at(1, 1, 1) is slot (1 * 2 + 1) * 3 + 1 = 10.
  auto at = [&](int i, int j, int k) -> const KMDataMeshNode*& {
    return grid[std::size_t((k * (ny + 1) + j) * (nx + 1) + i)];
  };
  grid.resize(std::size_t((nx + 1) * (ny + 1) * (nz + 1)));
  for (int k = 0; k <= nz; ++k)
    for (int j = 0; j <= ny; ++j)
      for (int i = 0; i <= nx; ++i)
        at(i, j, k) = dm->add_node_and_id(x0 + lx * i / nx, ly * j / ny, lz * k / nz,
                                          takeId(nextNode));
  std::map<std::pair<long, long>, const KMDataMeshNode*> mids;
  // The key is the ordered pair of end ids, so tetrahedra sharing an edge get one middle node
  // whichever direction they name it in. New middle nodes continue the numbering after the corner
  // nodes.
  auto mid = [&](const KMDataMeshNode* a, const KMDataMeshNode* b) {
    const long ia = a->get_id(), ib = b->get_id();
    const std::pair<long, long> key(std::min(ia, ib), std::max(ia, ib));
    auto it = mids.find(key);
    if (it != mids.end()) return it->second;
    const KMDataMeshNode* m = dm->add_node_and_id((a->X() + b->X()) / 2, (a->Y() + b->Y()) / 2,
                                                  (a->Z() + b->Z()) / 2, takeId(nextNode));
    mids[key] = m;
    return m;
  };
  // Six times the signed volume of the tetrahedron; only the sign is used, to tell its handedness.
  auto det = [](const KMDataMeshNode* a, const KMDataMeshNode* b, const KMDataMeshNode* c,
                const KMDataMeshNode* d) {
    const double u[3] = {b->X() - a->X(), b->Y() - a->Y(), b->Z() - a->Z()};
    const double v[3] = {c->X() - a->X(), c->Y() - a->Y(), c->Z() - a->Z()};
    const double w[3] = {d->X() - a->X(), d->Y() - a->Y(), d->Z() - a->Z()};
    return u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0]) +
           u[2] * (v[0] * w[1] - v[1] * w[0]);
  };
  // Boundary triangles: the faces of the tetrahedra that lie on the bar's surface.
  std::map<std::array<long, 3>, int> faceUse;
  std::vector<std::array<const KMDataMeshNode*, 4>> tets;
  // Each order of the three axes is one path along cube edges from corner (i, j, k) to the
  // opposite corner, and its four stops form a tetrahedron. All six share that diagonal, and the
  // cuts on the faces of adjacent cubes match.
  static const int perms[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
  for (int k = 0; k < nz; ++k)
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i)
        for (const auto& p : perms) {
          // For {0, 1, 2} on a unit cube the stops are (0,0,0), (1,0,0), (1,1,0), (1,1,1). Their
          // determinant is 1, so the test below swaps the middle two.
          int c[3] = {i, j, k};
          std::array<const KMDataMeshNode*, 4> t;
          t[0] = at(c[0], c[1], c[2]);
          for (int s = 0; s < 3; ++s) {
            ++c[p[s]];
            t[std::size_t(s + 1)] = at(c[0], c[1], c[2]);
          }
          // The data mesh's forward tetrahedron is left-handed.
          if (det(t[0], t[1], t[2], t[3]) > 0) std::swap(t[1], t[2]);
          tets.push_back(t);
        }
  for (const auto& t : tets) {
    const int id = takeId(nextElem);
    if (quadratic) {
      dm->add_volume_and_id(t[0], t[1], t[2], t[3], mid(t[0], t[1]), mid(t[1], t[2]),
                            mid(t[2], t[0]), mid(t[0], t[3]), mid(t[1], t[3]), mid(t[2], t[3]), id);
    } else {
      dm->add_volume_and_id(t[0], t[1], t[2], t[3], id);
    }
    // Corner orders whose normals point out of a left-handed tetrahedron. The table in the second
    // pass must stay the same.
    static const int facets[4][3] = {{0, 1, 2}, {0, 3, 1}, {1, 3, 2}, {0, 2, 3}};
    for (const auto& f : facets) {
      std::array<long, 3> key{t[std::size_t(f[0])]->get_id(), t[std::size_t(f[1])]->get_id(),
                              t[std::size_t(f[2])]->get_id()};
      // Sorting makes the key independent of corner order, since two neighbours list their common
      // facet differently.
      std::sort(key.begin(), key.end());
      ++faceUse[key];
    }
  }
  for (const auto& t : tets) {
    static const int facets[4][3] = {{0, 1, 2}, {0, 3, 1}, {1, 3, 2}, {0, 2, 3}};
    for (const auto& f : facets) {
      const KMDataMeshNode* a = t[std::size_t(f[0])];
      const KMDataMeshNode* b = t[std::size_t(f[1])];
      const KMDataMeshNode* c = t[std::size_t(f[2])];
      std::array<long, 3> key{a->get_id(), b->get_id(), c->get_id()};
      std::sort(key.begin(), key.end());
      // A count of 2 means an inner facet. One cube has 24 facets: 6 inner ones counted twice and
      // 12 on the surface. The counts are final only once the first pass is over.
      if (faceUse[key] != 1) continue;
      const int id = takeId(nextElem);
      // The middle nodes all exist from the volume pass, so mid only looks them up here and adds
      // none.
      if (quadratic)
        dm->add_face_and_id(a, b, c, mid(a, b), mid(b, c), mid(c, a), id);
      else
        dm->add_face_and_id(a, b, c, id);
    }
  }
  return part;
}

kvMsh::KorvanMesh* hexBar(int nx, double x0, unsigned int partId, int firstId) {
  auto* part = new kvMsh::KorvanMesh();
  part->setPartInfo(partId, 1, "Block" + std::to_string(partId), "steel");
  part->topoType = kvMsh::MeshTopoSolid;
  part->boundingBox = {x0, 0, 0, x0 + nx, 1, 1};
  KMESHDataMesh* dm = part->kmesh->get_data_mesh();
  // Elements refer to nodes by id, so this formula serves both for creating nodes and for
  // connecting them. With nx = 2 and firstId = 1, node(1, 1, 1) is 1 + 3 * 3 + 1 = 11.
  auto node = [&](int i, int j, int k) { return firstId + (k * 2 + j) * (nx + 1) + i; };
  for (int k = 0; k < 2; ++k)
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i <= nx; ++i) dm->add_node_and_id(x0 + i, j, k, node(i, j, k));
  int id = firstId;
  // The data mesh's forward hexahedron is left-handed, as its tetrahedron is.
  for (int i = 0; i < nx; ++i)
    dm->add_volume_and_id(node(i, 0, 0), node(i, 1, 0), node(i + 1, 1, 0), node(i + 1, 0, 0), node(i, 0, 1),
                          node(i, 1, 1), node(i + 1, 1, 1), node(i + 1, 0, 1), id++);
  // Four side quadrangles per cell, with corners ordered so that normals point outwards. The two
  // end caps follow the loop, giving 5 * nx + 2 elements in all: 12 for nx = 2.
  for (int i = 0; i < nx; ++i) {
    dm->add_face_and_id(node(i, 0, 0), node(i, 1, 0), node(i + 1, 1, 0), node(i + 1, 0, 0), id++);
    dm->add_face_and_id(node(i, 0, 1), node(i + 1, 0, 1), node(i + 1, 1, 1), node(i, 1, 1), id++);
    dm->add_face_and_id(node(i, 0, 0), node(i + 1, 0, 0), node(i + 1, 0, 1), node(i, 0, 1), id++);
    dm->add_face_and_id(node(i, 1, 0), node(i, 1, 1), node(i + 1, 1, 1), node(i + 1, 1, 0), id++);
  }
  dm->add_face_and_id(node(0, 0, 0), node(0, 0, 1), node(0, 1, 1), node(0, 1, 0), id++);
  dm->add_face_and_id(node(nx, 0, 0), node(nx, 1, 0), node(nx, 1, 1), node(nx, 0, 1), id++);
  return part;
}

kvMsh::KorvanMesh* quadraticPlate(double z, int nx, int ny, bool triangles, unsigned int partId) {
  auto* part = new kvMsh::KorvanMesh();
  part->setPartInfo(partId, 1, "Plate" + std::to_string(partId), "steel");
  part->topoType = kvMsh::MeshTopoShell;
  part->boundingBox = {0, 0, z, double(nx), double(ny), z};
  KMESHDataMesh* dm = part->kmesh->get_data_mesh();
  // Nodes on the half-cell grid; a quadrangle has no centre node.
  const int mx = 2 * nx + 1, my = 2 * ny + 1;
  // Slots of omitted centre nodes stay null. One cell has 9 nodes with triangles, where the centre
  // is the middle of the diagonal, and 8 as a quadrangle, which never reads that slot.
  std::vector<const KMDataMeshNode*> grid(std::size_t(mx * my), nullptr);
  auto at = [&](int i, int j) { return grid[std::size_t(j * mx + i)]; };
  int id = 1;
  for (int j = 0; j < my; ++j)
    for (int i = 0; i < mx; ++i)
      if (triangles || i % 2 == 0 || j % 2 == 0) grid[std::size_t(j * mx + i)] = dm->add_node_and_id(0.5 * i, 0.5 * j, z, id++);
  // Element ids restart at 1, separately from node ids.
  id = 1;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      // Cell corners sit at even grid indices, so a step of 2 reaches the next corner and a step
      // of 1 the middle node.
      const int a = 2 * i, b = 2 * j;
      if (triangles) {
        dm->add_face_and_id(at(a, b), at(a + 2, b), at(a + 2, b + 2), at(a + 1, b), at(a + 2, b + 1), at(a + 1, b + 1), id++);
        dm->add_face_and_id(at(a, b), at(a + 2, b + 2), at(a, b + 2), at(a + 1, b + 1), at(a + 1, b + 2), at(a, b + 1), id++);
      } else {
        dm->add_face_and_id(at(a, b), at(a + 2, b), at(a + 2, b + 2), at(a, b + 2), at(a + 1, b), at(a + 2, b + 1),
                            at(a + 1, b + 2), at(a, b + 1), id++);
      }
    }
  return part;
}

kvMsh::KorvanMesh* quadraticBeam(int n, unsigned int partId) {
  auto* part = new kvMsh::KorvanMesh();
  part->setPartInfo(partId, 1, "Beam" + std::to_string(partId), "steel");
  part->topoType = kvMsh::MeshTopoBeam;
  part->boundingBox = {0, 3, 0, double(n), 3, 0};
  KMESHDataMesh* dm = part->kmesh->get_data_mesh();
  // Node i + 1 lies at x = 0.5 * i, so odd ids are element ends and even ids are middles. For n =
  // 2 the edges are (1, 3, 2) and (3, 5, 4), joined at node 3.
  for (int i = 0; i <= 2 * n; ++i) dm->add_node_and_id(0.5 * i, 3, 0, i + 1);
  // End nodes first, the middle one last.
  for (int i = 0; i < n; ++i) dm->add_edge_and_id(2 * i + 1, 2 * i + 3, 2 * i + 2, i + 1);
  return part;
}

}  // namespace mm_test
