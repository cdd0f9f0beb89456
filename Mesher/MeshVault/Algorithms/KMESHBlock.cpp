/*
 * Numbers the 27 sub-shapes of a hexahedral block and fills the per-vertex, per-edge and per-face
 * data from either a shell or a mesh volume. For a shell, find_block_shapes sorts vertices, edges
 * and faces into a map whose index is the shape id, and restore_block_shapes then walks that map
 * and builds curve and surface adaptors owned by the edge and face data. For a mesh volume,
 * restore_mesh_block orders the eight nodes by the same ids and stores straight edges and flat
 * faces from their coordinates. Both routes rest on the id tables at the top, where the order of
 * entries is the meaning, and both clear grid_ready before they touch any data.
 */
#include "KMESHBlock.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Curve2d.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepTools.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Geom2d_Curve.hxx>
#include <ShapeAnalysis.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Wire.hxx>
#include <cfloat>
#include <ostream>

#include "KMDataCellUtility.h"
#include "KMDataMeshNode.h"
#include "KMDataVolume.h"

namespace {

// Indexed by id - 1, so the order must follow the ShapeId enumeration.
const char* const shapeIdTexts[] = {
    "ID_V000", "ID_V100", "ID_V010", "ID_V110", "ID_V001", "ID_V101", "ID_V011",
    "ID_V111", "ID_Ex00", "ID_Ex10", "ID_Ex01", "ID_Ex11", "ID_E0y0", "ID_E1y0",
    "ID_E0y1", "ID_E1y1", "ID_E00z", "ID_E10z", "ID_E01z", "ID_E11z", "ID_Fxy0",
    "ID_Fxy1", "ID_Fx0z", "ID_Fx1z", "ID_F0yz", "ID_F1yz", "ID_Shell"};

// One triple per id, at index id - 1: -1 stands for block parameter 0, 1 for parameter 1, and 0
// for a coordinate that runs along the shape. An id outside 1 to 26 gets the last entry, the
// shell's (0, 0, 0).
const gp_XYZ& shapeParam(int id) {
  static const gp_XYZ params[27] = {
      {-1, -1, -1}, {1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {-1, 1, 1},
      {1, 1, 1},    {0, -1, -1}, {0, 1, -1},  {0, -1, 1}, {0, 1, 1},   {-1, 0, -1}, {1, 0, -1},
      {-1, 0, 1},   {1, 0, 1},   {-1, -1, 0}, {1, -1, 0}, {-1, 1, 0},  {1, 1, 0},   {0, 0, -1},
      {0, 0, 1},    {0, -1, 0},  {0, 1, 0},   {-1, 0, 0}, {1, 0, 0},   {0, 0, 0}};
  return params[(id >= 1 && id <= 26) ? id - 1 : 26];
}

// The four edge ids of each face, from ID_Fxy0 on. The first two edges run along the face's first
// free axis and the last two along its second; both CFaceDS::set overloads depend on this order.
const int faceEdges[6][4] = {{9, 10, 13, 14},  {11, 12, 15, 16}, {9, 11, 17, 18},
                             {10, 12, 19, 20}, {13, 15, 17, 19}, {14, 16, 18, 20}};
// The end vertices of each edge, from ID_Ex00 on, with the parameter-0 end first. That end has the
// lower id in each pair, which is why is_upwind_edge can read direction from map indices alone.
const int edgeVertices[12][2] = {{1, 2}, {3, 4}, {5, 6}, {7, 8}, {1, 3}, {2, 4},
                                 {5, 7}, {6, 8}, {1, 5}, {2, 6}, {3, 7}, {4, 8}};

// The shape map compares keys with orientation, and the last vertex of an edge comes out reversed.
// Vertices are therefore stored and looked up in forward orientation; without this a lookup would
// miss them and return 0.
TopoDS_Vertex forwardVertex(const TopoDS_Vertex& v) {
  return TopoDS::Vertex(v.Oriented(TopAbs_FORWARD));
}

// IsSame ignores orientation, so the vertex matches whichever edge of the face it is reached
// through.
bool faceHasVertex(const TopoDS_Shape& face, const TopoDS_Vertex& v) {
  for (TopExp_Explorer exp(face, TopAbs_VERTEX); exp.More(); exp.Next())
    if (exp.Current().IsSame(v)) return true;
  return false;
}

bool isClosedEdge(const TopoDS_Edge& e) {
  return TopExp::FirstVertex(e).IsSame(TopExp::LastVertex(e));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Edge and face data

KMESHBlock::CEdgeDS::~CEdgeDS() { delete curve; }

// The old curve is deleted unless the same pointer is passed again. first is the curve parameter
// at block parameter 0 and last the one at 1, so they may descend: a curve over [0, 5] that runs
// against the block axis gets first = 5 and last = 0.
void KMESHBlock::CEdgeDS::set(int edgeId, Adaptor3d_Curve* c, bool isForward) {
  coord_index = get_coord_index(edgeId);
  if (curve != c) delete curve;
  curve = c;
  if (curve) {
    first = curve->FirstParameter();
    last = curve->LastParameter();
    if (!isForward) std::swap(first, last);
  }
}

// Makes the edge straight: the null curve marks it so, and start is the end at block parameter 0.
// first and last keep their former values.
void KMESHBlock::CEdgeDS::set(int edgeId, const gp_XYZ& start, const gp_XYZ& end) {
  coord_index = get_coord_index(edgeId);
  end_points[0] = start;
  end_points[1] = end;
  delete curve;
  curve = nullptr;
}

KMESHBlock::CFaceDS::~CFaceDS() {
  delete surface;
  for (Adaptor2d_Curve2d*& c : pcurves) delete c;
}

// curves and isForward follow the edge order of get_edgeIds_of_face. A null curve is allowed and
// leaves its range, and the corners taken from it, unchanged.
void KMESHBlock::CFaceDS::set(int faceId, Adaptor3d_Surface* s, Adaptor2d_Curve2d* curves[4],
                              const bool isForward[4]) {
  if (surface != s) delete surface;
  surface = s;
  std::vector<int> edges;
  get_edgeIds_of_face(faceId, edges);
  for (int i = 0; i < 4; ++i) {
    coord_index[i] = get_coord_index(edges[std::size_t(i)]);
    if (pcurves[i] != curves[i]) delete pcurves[i];
    pcurves[i] = curves[i];
    if (!pcurves[i]) continue;
    first[i] = pcurves[i]->FirstParameter();
    last[i] = pcurves[i]->LastParameter();
    if (!isForward[i]) std::swap(first[i], last[i]);
  }
  // The corners go round the face: (0,0) and (1,0) from the first edge, then (1,1) and (0,1) from
  // the second, whose end is therefore read before its start. The corners array of a flat face is
  // ordered differently.
  if (pcurves[0]) {
    uv_corners[0] = pcurves[0]->Value(first[0]).XY();
    uv_corners[1] = pcurves[0]->Value(last[0]).XY();
  }
  if (pcurves[1]) {
    uv_corners[2] = pcurves[1]->Value(last[1]).XY();
    uv_corners[3] = pcurves[1]->Value(first[1]).XY();
  }
}

// Reads only end_points, so both edges must have been set from points beforehand. The corners are
// stored edge by edge, as (0,0), (1,0), (0,1), (1,1), not round the face like uv_corners. Curves
// held from an earlier call stay owned here until they are replaced or the object is destroyed.
void KMESHBlock::CFaceDS::set(int faceId, const CEdgeDS& edge1, const CEdgeDS& edge2) {
  corners[0] = edge1.end_points[0];
  corners[1] = edge1.end_points[1];
  corners[2] = edge2.end_points[0];
  corners[3] = edge2.end_points[1];
  std::vector<int> edges;
  get_edgeIds_of_face(faceId, edges);
  for (int i = 0; i < 4; ++i) coord_index[i] = get_coord_index(edges[std::size_t(i)]);
  delete surface;
  surface = nullptr;
}

// ---------------------------------------------------------------------------------------------
// The block

KMESHBlock::KMESHBlock() : grid_samples(1000) {
  for (gp_XYZ& p : vertex_points) p.SetCoord(0, 0, 0);
}


// ID_NONE and everything else outside 1 to 27 is written as ID_INVALID.
std::ostream& KMESHBlock::write_shapeId(int id, std::ostream& out) {
  out << (id >= 1 && id <= 27 ? shapeIdTexts[id - 1] : "ID_INVALID");
  return out;
}

const gp_XYZ& KMESHBlock::get_shape_param(int id) { return shapeParam(id); }

// Each parameter is coded as in the table of shapeParam, and the matching row gives the id. For
// example (0.3, 1, 0) becomes (0, 1, -1), which is row 10, ID_Ex10. The comparisons with 0 and 1
// are exact, so 1e-12 counts as interior, as does a value outside [0, 1]; a point with no
// coordinate on a bound yields the shell.
int KMESHBlock::get_shapeId_by_point(const gp_XYZ& params) {
  auto code = [](double v) { return v == 0.0 ? -1.0 : (v == 1.0 ? 1.0 : 0.0); };
  const gp_XYZ key(code(params.X()), code(params.Y()), code(params.Z()));
  for (int id = 1; id <= 26; ++id)
    if (shapeParam(id).IsEqual(key, 0.0)) return id;
  return ID_Shell;
}

// The result has four entries even for an id that is not a face; a vector passed in empty then
// holds four zeros.
void KMESHBlock::get_edgeIds_of_face(int faceId, std::vector<int>& ids) {
  ids.resize(4, 0);
  if (!is_face_id(faceId)) return;
  for (int i = 0; i < 4; ++i) ids[std::size_t(i)] = faceEdges[faceId - ID_Fxy0][i];
}

// The vertex at parameter 0 comes first. Unlike get_edgeIds_of_face, a wrong id gives an empty
// vector.
void KMESHBlock::get_vertexIds_of_edge(int edgeId, std::vector<int>& ids) {
  if (!is_edge_id(edgeId)) {
    ids.clear();
    return;
  }
  ids.resize(2);
  ids[0] = edgeVertices[edgeId - ID_Ex00][0];
  ids[1] = edgeVertices[edgeId - ID_Ex00][1];
}

// Axis numbers start at 1: edges 9 to 12 give 1, 13 to 16 give 2 and 17 to 20 give 3. The id is
// not checked.
int KMESHBlock::get_coord_index(int edgeId) { return edgeId < 13 ? 1 : (edgeId > 16 ? 3 : 2); }

// ---------------------------------------------------------------------------------------------
// Shapes

bool KMESHBlock::add_shape(const TopoDS_Shape& shape, int id, TShapeMap& map) {
  // Succeeds when the shape ends up at index id. A shape already in the map is not moved, so the
  // answer is then whether it sits at id; this test also has to come before Substitute, which does
  // not accept a key held at another index.
  if (shape.IsNull() || id < 1) return false;
  if (const int index = map.FindIndex(shape)) return index == id;
  if (map.Extent() >= id) {
    map.Substitute(id, shape);
    return true;
  }
  BRep_Builder builder;
  // Indices in the map are consecutive, so a gap is filled with empty compounds: id 9 in an empty
  // map needs eight of them. Each pass makes a new compound, because adding the same one twice
  // would not lengthen the map and the loop would not end. restoreBlockShapes passes over them.
  while (map.Extent() < id - 1) {
    TopoDS_Compound pad;
    builder.MakeCompound(pad);
    map.Add(pad);
  }
  map.Add(shape);
  return true;
}

// Compares the vertices at the start and end of the edge's curve, whatever the orientation of the
// edge itself, so the answer fits FirstParameter and LastParameter of the adaptors. It is
// meaningful only if both vertices are in the map, since a missing one counts as index 0.
bool KMESHBlock::is_upwind_edge(const TopoDS_Edge& edge, const TShapeMap& map) {
  const int i1 = map.FindIndex(forwardVertex(TopExp::FirstVertex(edge)));
  const int i2 = map.FindIndex(forwardVertex(TopExp::LastVertex(edge)));
  return i1 < i2;
}

// Returns the number of wires, outer wire first, with the edges of each wire counted in
// edgeCounts. edges is appended to rather than cleared, and the rotation below turns the whole
// list, so pass it in empty.
int KMESHBlock::get_oriented_edges(const TopoDS_Face& face, std::list<TopoDS_Edge>& edges,
                                   std::list<int>& edgeCounts, TopoDS_Vertex startVertex,
                                   bool useShapeAnalysis) {
  const TopoDS_Wire outer =
      useShapeAnalysis ? ShapeAnalysis::OuterWire(face) : BRepTools::OuterWire(face);
  std::list<TopoDS_Shape> wires;
  for (TopoDS_Iterator it(face, Standard_True, Standard_True); it.More(); it.Next()) {
    if (it.Value().ShapeType() != TopAbs_WIRE) continue;
    if (!outer.IsNull() && it.Value().IsSame(outer))
      wires.push_front(it.Value());
    else
      wires.push_back(it.Value());
  }
  edgeCounts.clear();
  bool firstWire = true;
  for (const TopoDS_Shape& w : wires) {
    const TopoDS_Wire wire = TopoDS::Wire(w);
    int n = 0;
    for (BRepTools_WireExplorer we(wire, face); we.More(); we.Next()) {
      edges.push_back(we.Current());
      ++n;
    }
    // The wire explorer may yield nothing for a wire; its edges are then taken in stored order,
    // without any sorting by connection.
    if (n == 0)
      for (TopoDS_Iterator it(wire, Standard_True, Standard_True); it.More(); it.Next()) {
        edges.push_back(TopoDS::Edge(it.Value()));
        ++n;
      }
    edgeCounts.push_back(n);
    if (firstWire && edges.size() > 1) {
      // Closed edges run towards their neighbours.
      for (auto e = edges.begin(); e != edges.end(); ++e) {
        // Both ends of a closed edge are the same vertex, so space points cannot tell its
        // direction. The ends of its curve in the face's parametric space can, measured against
        // the point where the neighbour joins.
        if (!isClosedEdge(*e)) continue;
        const bool isFirst = e == edges.begin();
        auto neighbour = isFirst ? std::next(e) : std::prev(e);
        if (neighbour == edges.end()) continue;
        double f, l, nf, nl;
        opencascade::handle<Geom2d_Curve> c = BRep_Tool::CurveOnSurface(*e, face, f, l);
        opencascade::handle<Geom2d_Curve> nc = BRep_Tool::CurveOnSurface(*neighbour, face, nf, nl);
        if (c.IsNull() || nc.IsNull()) continue;
        const bool fwd = e->Orientation() == TopAbs_FORWARD;
        const gp_Pnt2d start = c->Value(fwd ? f : l), end = c->Value(fwd ? l : f);
        const bool nfwd = neighbour->Orientation() == TopAbs_FORWARD;
        // The first edge must end where the next one starts; any other must start where the
        // previous one ends. If the next edge starts at (6, 0) and the first edge runs from (6, 0)
        // to (0, 0), then ds = 0 is less than de = 36 and the first edge is reversed.
        const gp_Pnt2d junction =
            isFirst ? nc->Value(nfwd ? nf : nl) : nc->Value(nfwd ? nl : nf);
        const double ds = junction.SquareDistance(start), de = junction.SquareDistance(end);
        if (isFirst ? ds < de : de <= ds) e->Reverse();
        if (startVertex.IsNull()) startVertex = TopExp::FirstVertex(*e, Standard_True);
      }
      if (!startVertex.IsNull()) {
        // The limit ends the search when no open edge starts at startVertex; without it the list
        // would turn forever. A closed edge at that vertex is passed over, so the list begins with
        // an open one.
        const int limit = n + 2;
        for (int moves = 0; moves < limit; ++moves) {
          const TopoDS_Edge& first = edges.front();
          if (TopExp::FirstVertex(first, Standard_True).IsSame(startVertex) &&
              !isClosedEdge(first))
            break;
          edges.splice(edges.end(), edges, edges.begin());
        }
      }
    }
    firstWire = false;
  }
  return int(wires.size());
}

namespace {
// Fills local arrays indexed by shape id and writes to the map only once every piece is found.
// Open CASCADE exceptions pass through to find_block_shapes.
bool findBlockShapes(const TopoDS_Shell& shell, const TopoDS_Vertex& vertex000,
                     const TopoDS_Vertex& vertex001, KMESHBlock::TShapeMap& map) {
  TopTools_IndexedDataMapOfShapeListOfShape vertexFaces;
  TopExp::MapShapesAndAncestors(shell, TopAbs_VERTEX, TopAbs_FACE, vertexFaces);
  if (vertexFaces.Extent() != 8) return false;

  TopoDS_Vertex v000 = vertex000, v001 = vertex001;
  // Without a given origin, the vertex with the smallest x + y + z is taken, and on a tie the one
  // with the smaller x. vertex001 is then ignored and replaced by the neighbour whose edge
  // direction is closest to +z.
  if (v000.IsNull()) {
    double best = DBL_MAX, bestX = DBL_MAX;
    for (int i = 1; i <= vertexFaces.Extent(); ++i) {
      const TopoDS_Vertex& v = TopoDS::Vertex(vertexFaces.FindKey(i));
      const gp_Pnt p = BRep_Tool::Pnt(v);
      const double s = p.X() + p.Y() + p.Z();
      if (s < best || (s == best && p.X() < bestX)) {
        best = s;
        bestX = p.X();
        v000 = v;
      }
    }
    TopTools_IndexedDataMapOfShapeListOfShape vertexEdges;
    TopExp::MapShapesAndAncestors(shell, TopAbs_VERTEX, TopAbs_EDGE, vertexEdges);
    const gp_Pnt p0 = BRep_Tool::Pnt(v000);
    double bestDot = -1.7976931348623157e308;
    for (TopTools_ListOfShape::Iterator it(vertexEdges.FindFromKey(v000)); it.More(); it.Next()) {
      const TopoDS_Edge& e = TopoDS::Edge(it.Value());
      TopoDS_Vertex other = TopExp::FirstVertex(e);
      // An edge that returns to the origin has no other end to choose, so such a shell is refused.
      if (other.IsSame(v000)) {
        other = TopExp::LastVertex(e);
        if (other.IsSame(v000)) return false;
      }
      const gp_Vec d(p0, BRep_Tool::Pnt(other));
      if (d.Magnitude() <= 2.2250738585072014e-308) return false;  // a zero-length edge
      const double dot = d.Normalized().Dot(gp_Vec(0, 0, 1));
      if (dot > bestDot) {
        bestDot = dot;
        v001 = other;
      }
    }
  }
  const TopTools_ListOfShape& faces1 = vertexFaces.FindFromKey(v000);
  const TopTools_ListOfShape& faces5 = vertexFaces.FindFromKey(v001);
  // A face is listed once for each of its edges that meets the vertex, hence twice in a row. A
  // block corner with three faces gives six entries, and the loops below step by two to see each
  // face once.
  if (faces1.Extent() != 6 || faces5.Extent() != 6) return false;
  const std::vector<TopoDS_Shape> f1(faces1.begin(), faces1.end());
  const std::vector<TopoDS_Shape> f5(faces5.begin(), faces5.end());

  TopoDS_Shape bottom, sideA, sideB;
  int posA = -1, posB = -1;
  // Of the three faces at v000, the two that also hold v001 are the sides along the z edge, and
  // the remaining one is the bottom. posA and posB mark those sides in the list of v001, so the
  // entry left over there is the top.
  for (int i = 0; i < 6; i += 2) {
    int found = -1;
    for (int j = 0; j < 6 && found < 0; j += 2)
      if (f1[std::size_t(i)].IsSame(f5[std::size_t(j)])) found = j;
    if (found < 0) {
      bottom = f1[std::size_t(i)];
    } else if (sideA.IsNull()) {
      sideA = f1[std::size_t(i)];
      posA = found;
    } else if (sideB.IsNull()) {
      sideB = f1[std::size_t(i)];
      posB = found;
    }
  }
  if (bottom.IsNull() || sideA.IsNull() || sideB.IsNull()) return false;
  TopoDS_Shape top;
  for (int j = 0; j < 6 && top.IsNull(); j += 2)
    if (j != posA && j != posB) top = f5[std::size_t(j)];
  if (top.IsNull()) return false;

  TopoDS_Vertex v[9];
  TopoDS_Edge e[21];
  v[1] = v000;
  v[5] = v001;
  {
    std::list<TopoDS_Edge> edges;
    std::list<int> counts;
    if (KMESHBlock::get_oriented_edges(TopoDS::Face(bottom), edges, counts, v[1], false) != 1 ||
        counts.front() != 4)
      return false;
    const std::vector<TopoDS_Edge> b(edges.begin(), edges.end());
    // With faces oriented outwards, the bottom loop runs 1, 3, 4, 2 and the top loop 5, 6, 8, 7.
    // The last vertex of each edge names the next corner: b[0] goes from 1 to 3 and is therefore
    // edge 13. This orientation is what settles which axis is x and which is y.
    v[3] = TopExp::LastVertex(b[0], Standard_True);
    v[4] = TopExp::LastVertex(b[1], Standard_True);
    v[2] = TopExp::LastVertex(b[2], Standard_True);
    e[13] = b[0];
    e[10] = b[1];
    e[14] = b[2];
    e[9] = b[3];
  }
  {
    std::list<TopoDS_Edge> edges;
    std::list<int> counts;
    if (KMESHBlock::get_oriented_edges(TopoDS::Face(top), edges, counts, v[5], false) != 1 ||
        counts.front() != 4)
      return false;
    const std::vector<TopoDS_Edge> t(edges.begin(), edges.end());
    v[6] = TopExp::LastVertex(t[0], Standard_True);
    v[8] = TopExp::LastVertex(t[1], Standard_True);
    v[7] = TopExp::LastVertex(t[2], Standard_True);
    e[11] = t[0];
    e[16] = t[1];
    e[12] = t[2];
    e[15] = t[3];
  }
  for (int i : {9, 10, 11, 12, 13, 14, 15, 16})
    if (e[i].IsNull()) return false;
  // Both sides hold v000 and v001; sideA must be the face at y = 0, which also holds vertices 2
  // and 6.
  if (!faceHasVertex(sideA, v[6]) && !faceHasVertex(sideA, v[2])) std::swap(sideA, sideB);

  const TopTools_ListOfShape& faces4 = vertexFaces.FindFromKey(v[4]);
  const TopTools_ListOfShape& faces8 = vertexFaces.FindFromKey(v[8]);
  if (faces4.Extent() != 6 || faces8.Extent() != 6) return false;
  const std::vector<TopoDS_Shape> f4(faces4.begin(), faces4.end());
  const std::vector<TopoDS_Shape> f8(faces8.begin(), faces8.end());
  TopoDS_Shape sideC, sideD;
  // The faces shared by vertices 4 and 8 are the two remaining sides. After the swap below, sideC
  // is the one at y = 1, which holds vertices 3 and 7.
  for (int i = 0; i < 6; i += 2)
    for (int j = 0; j < 6; j += 2)
      if (f4[std::size_t(i)].IsSame(f8[std::size_t(j)])) {
        if (sideC.IsNull())
          sideC = f4[std::size_t(i)];
        else if (sideD.IsNull() && !f4[std::size_t(i)].IsSame(sideC))
          sideD = f4[std::size_t(i)];
        break;
      }
  if (sideC.IsNull() || sideD.IsNull()) return false;
  if (!faceHasVertex(sideC, v[3]) && !faceHasVertex(sideC, v[7])) std::swap(sideC, sideD);

  // The remaining z edges are recognised by their first vertex in the direction of the face loop.
  // On sideA, running 1, 2, 6, 5, the edge leaving 5 is 17 and the one leaving 2 is 18; on sideC,
  // running 3, 7, 8, 4, the edge leaving 8 is 20 and the one leaving 3 is 19.
  for (TopExp_Explorer exp(sideA, TopAbs_EDGE); exp.More(); exp.Next()) {
    const TopoDS_Edge& edge = TopoDS::Edge(exp.Current());
    const TopoDS_Vertex first = TopExp::FirstVertex(edge, Standard_True);
    if (first.IsSame(v[5])) e[17] = edge;
    if (first.IsSame(v[2])) e[18] = edge;
  }
  for (TopExp_Explorer exp(sideC, TopAbs_EDGE); exp.More(); exp.Next()) {
    const TopoDS_Edge& edge = TopoDS::Edge(exp.Current());
    const TopoDS_Vertex first = TopExp::FirstVertex(edge, Standard_True);
    if (first.IsSame(v[8])) e[20] = edge;
    if (first.IsSame(v[3])) e[19] = edge;
  }
  for (int i : {17, 18, 19, 20})
    if (e[i].IsNull()) return false;

  // The order of insertion gives each shape its id, so it must follow ShapeId. The faces go in as
  // bottom, top, y = 0, y = 1, x = 0, x = 1, for ids 21 to 26.
  map.Clear(Standard_False);
  for (int i = 1; i <= 8; ++i) map.Add(forwardVertex(v[i]));
  for (int i = 9; i <= 20; ++i) map.Add(e[i]);
  map.Add(bottom);
  map.Add(top);
  map.Add(sideA);
  map.Add(sideC);
  map.Add(sideB);
  map.Add(sideD);
  map.Add(shell);
  return true;
}
}  // namespace

bool KMESHBlock::find_block_shapes(const TopoDS_Shell& shell, const TopoDS_Vertex& vertex000,
                                   const TopoDS_Vertex& vertex001, TShapeMap& map) {
  // Shapes of the wrong kind, a vertex foreign to the shell or degenerate edges are no block.
  try {
    // Works on a map of its own, so the caller's map is unchanged when the search fails.
    TShapeMap found;
    if (!findBlockShapes(shell, vertex000, vertex001, found)) return false;
    map = found;
    return true;
  } catch (const Standard_Failure&) {
    return false;
  }
}

// The data are replaced entry by entry, so a failure midway leaves the earlier entries already
// overwritten. The block should not be used after false.
bool KMESHBlock::restore_block_shapes(const TShapeMap& map) {
  grid_ready = false;
  try {
    return restoreBlockShapes(map);
  } catch (const Standard_Failure&) {
    return false;  // an entry of the wrong kind
  }
}

bool KMESHBlock::restoreBlockShapes(const TShapeMap& map) {
  // A map with at most one entry succeeds without restoring anything.
  if (map.Extent() <= 1) return true;
  // The last entry is not read; in a full map it is the shell, id 27, which has no data of its
  // own.
  for (int index = 1; index < map.Extent(); ++index) {
    const TopoDS_Shape& s = map.FindKey(index);
    switch (s.ShapeType()) {
      case TopAbs_VERTEX:
        if (!is_vertex_id(index)) return false;
        vertex_points[index - 1] = BRep_Tool::Pnt(TopoDS::Vertex(s)).XYZ();
        break;
      case TopAbs_EDGE: {
        if (!is_edge_id(index)) return false;
        const TopoDS_Edge& edge = TopoDS::Edge(s);
        edge_data[index - ID_Ex00].set(index, new BRepAdaptor_Curve(edge),
                                       is_upwind_edge(edge, map));
        break;
      }
      case TopAbs_FACE:
        if (!restore_face(TopoDS::Face(s), index, map)) return false;
        break;
      // Compounds that add_shape put in as padding fall through here.
      default:
        break;
    }
  }
  return true;
}

bool KMESHBlock::restore_block_shapes(const TopoDS_Shell& shell, const TopoDS_Vertex& vertex000,
                                      const TopoDS_Vertex& vertex001, TShapeMap& map) {
  // The map is filled before the data are restored, so it may hold the new shapes even when the
  // result is false.
  return find_block_shapes(shell, vertex000, vertex001, map) && restore_block_shapes(map);
}

// The map must already hold the face's four edges at their ids, and their end vertices for the
// direction test. No exception is caught here, unlike in restore_block_shapes.
bool KMESHBlock::restore_face(const TopoDS_Face& face, int faceId, const TShapeMap& map) {
  if (!is_face_id(faceId)) return false;
  std::vector<int> ids;
  get_edgeIds_of_face(faceId, ids);
  for (int id : ids)
    if (map.Extent() < id) return false;
  Adaptor2d_Curve2d* curves[4];
  bool forward[4];
  for (int i = 0; i < 4; ++i) {
    const TopoDS_Edge& edge = TopoDS::Edge(map.FindKey(ids[std::size_t(i)]));
    curves[i] = new BRepAdaptor_Curve2d(edge, face);
    forward[i] = is_upwind_edge(edge, map);
  }
  // The face data take over the surface and the four curves. The true flag limits the surface
  // adaptor to the parametric bounds of the face.
  face_data[faceId - ID_Fxy0].set(faceId, new BRepAdaptor_Surface(face, Standard_True), curves,
                                  forward);
  return true;
}

// node000 and node001 are indices into the volume's nodes and must be the two ends of one cell
// edge, which becomes the z edge at the origin. nodes is changed only after all checks have
// passed.
bool KMESHBlock::restore_mesh_block(const KMDataVolume* volume, int node000, int node001,
                                    std::vector<const KMDataMeshNode*>& nodes) {
  grid_ready = false;
  KMDataCellUtility tool;
  if (!tool.set_cell(volume, true) || volume->get_number_of_nodes() != 8 ||
      !tool.is_coupled(node000, node001, true))
    return false;
  tool.set_external_face_normal();
  std::vector<int> bottom, top;
  for (int f = 0; f < tool.get_number_of_faces(); ++f) {
    if (tool.get_facenodes_count(f) != 4) continue;
    const int* idx = tool.get_facenodes_indices(f);
    const std::vector<int> face(idx, idx + 4);
    const bool has0 = std::find(face.begin(), face.end(), node000) != face.end();
    const bool has1 = std::find(face.begin(), face.end(), node001) != face.end();
    // The bottom is the quadrilateral with node000 but not node001, and the top the reverse; the
    // two faces that hold both are sides.
    if (has0 && !has1) bottom = face;
    if (has1 && !has0) top = face;
  }
  if (bottom.size() != 4 || top.size() != 4) return false;
  std::rotate(bottom.begin(), std::find(bottom.begin(), bottom.end(), node000), bottom.end());
  std::rotate(top.begin(), std::find(top.begin(), top.end(), node001), top.end());
  // The loops of bottom and top are expected to turn in opposite senses, so they are read
  // differently to reach the order of the vertex ids. With bottom {0, 3, 2, 1} and top {4, 5, 6,
  // 7} the result is 0, 1, 3, 2, 4, 5, 7, 6.
  const int order[8] = {bottom[0], bottom[3], bottom[1], bottom[2], top[0], top[1], top[3], top[2]};
  nodes.resize(8);
  for (int k = 0; k < 8; ++k) {
    const KMDataMeshNode* n = volume->get_mesh_node(order[k]);
    nodes[std::size_t(k)] = n;
    vertex_points[k] = gp_XYZ(n->X(), n->Y(), n->Z());
  }
  for (int id = ID_Ex00; id <= ID_E11z; ++id) {
    const int* ve = edgeVertices[id - ID_Ex00];
    edge_data[id - ID_Ex00].set(id, vertex_points[ve[0] - 1], vertex_points[ve[1] - 1]);
  }
  // Must follow the edge loop, because each face copies its corners from the end points of its
  // first two edges.
  for (int id = ID_Fxy0; id <= ID_F1yz; ++id) {
    const int* fe = faceEdges[id - ID_Fxy0];
    face_data[id - ID_Fxy0].set(id, edge_data[fe[0] - ID_Ex00], edge_data[fe[1] - ID_Ex00]);
  }
  return true;
}
