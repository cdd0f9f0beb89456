/*
 * Treats a chain of edges as one curve with a parameter from 0 to 1, shared out among the edges by
 * their length. build() fills per-edge arrays that run in step: the edge, its curve on the face,
 * its end parameters and the normalized position of its end. Value2d() and the two point lists
 * find the edge for a position in these arrays and interpolate between its end parameters. Point
 * lists are kept after they are first made, and Reverse() drops them. GetFaceWires() makes one
 * such side per wire of a face.
 */
#include "StdMeshers_FaceSide.h"

#include <BRepAdaptor_CompCurve.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Wire.hxx>
#include <cfloat>
#include <map>

#include "KMDataMeshElem.h"
#include "KMDataMeshNode.h"
#include "KMESHBlock.h"
#include "KMESHDataMesh.h"
#include "KMESHDataSubmesh.h"
#include "KMESHMesh.h"
#include "KMESHMeshEditor.h"
#include "KMESHNumerics.h"

namespace {
// Null for a missing node and for one not placed on an edge, such as a vertex node.
const KMDataPlacementEdge* edgePlacement(const KMDataMeshNode* n) {
  return n ? dynamic_cast<const KMDataPlacementEdge*>(n->get_placement().get()) : nullptr;
}
// Result where an edge has no curve on the face, far outside ordinary UV values.
gp_Pnt2d farPoint() { return gp_Pnt2d(1e+100, 1e+100); }
}  // namespace

StdMeshers_FaceSide::StdMeshers_FaceSide(const TopoDS_Face& face, std::list<TopoDS_Edge>& edges,
                                         KMESHMesh* mesh, bool isForward, bool ignoreMediumNodes)
    : myMesh(mesh), myIgnoreMediumNodes(ignoreMediumNodes) {
  build(face, edges, isForward);
}

StdMeshers_FaceSide::StdMeshers_FaceSide(const TopoDS_Face& face, const TopoDS_Edge& edge,
                                         KMESHMesh* mesh, bool isForward, bool ignoreMediumNodes)
    : myMesh(mesh), myIgnoreMediumNodes(ignoreMediumNodes) {
  build(face, {edge}, isForward);
}

void StdMeshers_FaceSide::build(const TopoDS_Face& face, const std::list<TopoDS_Edge>& edges,
                                bool isForward) {
  const std::size_t n = edges.size();
  myEdges.resize(n);
  myC2d.resize(n);
  myFirst.assign(n, 0.0);
  myLast.assign(n, 0.0);
  myNormPar.assign(n, 0.0);
  if (n == 0) return;
  KMESHDataMesh* dm = myMesh ? myMesh->get_data_mesh() : nullptr;
  std::vector<double> lengths(n, 0.0);
  int degenerated = 0;
  auto countVertex = [&](const TopoDS_Vertex& v) {
    if (KMESHNumerics::get_node_on_vertex(v, dm))
      ++myNbPonits;
    else
      myMissingVertexNodes = true;
  };
  std::size_t k = 0;
  for (const TopoDS_Edge& edge : edges) {
    // A backward side is filled from the end: of three edges the first goes to slot 2, reversed,
    // and the last to slot 0.
    const std::size_t i = isForward ? k : n - 1 - k;
    lengths[i] = KMESHNumerics::get_edge_length(edge);
    myLength += lengths[i];
    if (lengths[i] < DBL_MIN) ++degenerated;
    myEdges[i] = isForward ? edge : TopoDS::Edge(edge.Reversed());
    double f = 0.0, l = 0.0;
    if (!face.IsNull())
      myC2d[i] = BRep_Tool::CurveOnSurface(edge, face, f, l);
    else
      BRep_Tool::Range(edge, f, l);
    // From here myFirst is the parameter where the stored edge starts, so it is the larger of the
    // two on a reversed edge.
    if (myEdges[i].Orientation() == TopAbs_REVERSED) std::swap(f, l);
    myFirst[i] = f;
    myLast[i] = l;
    if (const KMESHDataSubmesh* sm = dm ? dm->MeshElements(edge) : nullptr) {
      int nodes = sm->get_number_of_nodes();
      if (myIgnoreMediumNodes && sm->get_elements_count() > 0) {
        KMDataElemIteratorPtr it = sm->get_elements();
        // Each quadratic segment has one medium node, so 4 segments with 7 inner nodes count as 3.
        // Only the first element is tested, and it stands for the whole edge.
        if (it->more() && it->next()->is_quadratic_element()) nodes -= sm->get_elements_count();
      }
      myNbPonits += nodes;
      myNbSegments += sm->get_elements_count();
    }
    // Each edge counts its first vertex and the last edge also its end. On a closed chain the
    // joint therefore counts twice, as GetUVPtStruct() lists it at both 0 and 1.
    countVertex(TopExp::FirstVertex(edge, Standard_True));
    ++k;
  }
  countVertex(TopExp::LastVertex(edges.back(), Standard_True));
  if (n != 1 && myLength > DBL_MIN) {
    // A zero-length edge gets a small share, as its interval would otherwise have no width.
    // Lengths 3, 0 and 1 give ends near 0.7499925, 0.7500025 and 1.
    const double small = 1e-5 * myLength;
    const double total = myLength + degenerated * small;
    double run = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
      run += lengths[i] < DBL_MIN ? small : lengths[i];
      myNormPar[i] = run / total;
    }
  }
  myNormPar[n - 1] = 1.0;
}

void StdMeshers_FaceSide::Reverse() {
  const int n = NbEdges();
  for (int i = n - 1; i >= 0; --i) {
    std::swap(myFirst[std::size_t(i)], myLast[std::size_t(i)]);
    myEdges[std::size_t(i)].Reverse();
    // Going down from the last edge keeps the entry at i - 1 unchanged until it is read. Ends 0.2,
    // 0.5, 1 become 0.2, 0.8, 0.5, and after the reversal and the final assignment 0.5, 0.8, 1.
    if (i > 0) myNormPar[std::size_t(i)] = 1.0 - myNormPar[std::size_t(i - 1)];
  }
  if (n > 1) {
    std::reverse(myEdges.begin(), myEdges.end());
    std::reverse(myC2d.begin(), myC2d.end());
    std::reverse(myFirst.begin(), myFirst.end());
    std::reverse(myLast.begin(), myLast.end());
    std::reverse(myNormPar.begin(), myNormPar.end());
  }
  if (n > 0) myNormPar[std::size_t(n - 1)] = 1.0;
  myPoints.clear();
  myFalsePoints.clear();
}

gp_Pnt2d StdMeshers_FaceSide::Value2d(double U) const {
  if (myEdges.empty() || myC2d[0].IsNull()) return farPoint();
  // The search runs back from the last edge, and a position exactly on a joint belongs to the edge
  // that starts there.
  std::size_t i = myEdges.size() - 1;
  while (i > 0 && U < myNormPar[i - 1]) --i;
  if (myC2d[i].IsNull()) return farPoint();
  const double p = i > 0 ? myNormPar[i - 1] : 0.0;
  const double r = (U - p) / (myNormPar[i] - p);
  return myC2d[i]->Value(r * myLast[i] + (1 - r) * myFirst[i]);
}

const std::vector<uvPtStruct>& StdMeshers_FaceSide::SimulateUVPtStruct(int nbSeg, bool isXConst,
                                                                       double constValue) const {
  // The list is made once. Later calls return it whatever their arguments, until Reverse() clears
  // it.
  if (!myFalsePoints.empty() || myEdges.empty() || nbSeg < 1) return myFalsePoints;
  myFalsePoints.resize(std::size_t(nbSeg) + 1);
  std::size_t e = 0;
  double p = 0.0, width = myNormPar[0];
  for (int j = 0; j <= nbSeg; ++j) {
    uvPtStruct& pt = myFalsePoints[std::size_t(j)];
    pt.normParam = double(j) / nbSeg;
    pt.x = pt.y = pt.normParam;
    (isXConst ? pt.x : pt.y) = constValue;
    // Past as many edge ends as the point lies beyond (short edges may be skipped whole).
    while (e + 1 < myEdges.size() && pt.normParam > myNormPar[e]) {
      p = myNormPar[e];
      width = myNormPar[e + 1] - p;
      ++e;
    }
    // With ends 0.3 and 1 and 4 segments, point 2 lies at 0.5 on the second edge, giving r = 0.2 /
    // 0.7, about 0.286.
    const double r = width > 0 ? (pt.normParam - p) / width : 0.0;
    pt.param = r * myLast[e] + (1 - r) * myFirst[e];
    if (!myC2d[e].IsNull()) {
      const gp_Pnt2d uv = myC2d[e]->Value(pt.param);
      pt.u = uv.X();
      pt.v = uv.Y();
    } else {
      pt.u = pt.v = 1e+100;
    }
  }
  return myFalsePoints;
}

// Returns an empty list when the nodes don't form a complete chain; nothing is kept then, so the
// next call tries again. Inner vertices may lack a node, but the two ends may not.
const std::vector<uvPtStruct>& StdMeshers_FaceSide::GetUVPtStruct(bool isXConst,
                                                                  double constValue) const {
  if (!myPoints.empty() || myEdges.empty()) return myPoints;
  KMESHDataMesh* dm = myMesh ? myMesh->get_data_mesh() : nullptr;
  std::map<double, const KMDataMeshNode*> byParam;
  const std::size_t n = myEdges.size();
  for (std::size_t i = 0; i < n; ++i) {
    TopoDS_Vertex v0, v1;
    TopExp::Vertices(myEdges[i], v0, v1, Standard_True);
    const double p = i > 0 ? myNormPar[i - 1] : 0.0;
    const KMDataMeshNode* start = KMESHNumerics::get_node_on_vertex(v0, dm);
    if (!start && i == 0) return myPoints;
    if (start) byParam.insert({p, start});
    if (i + 1 == n) {
      const KMDataMeshNode* end = KMESHNumerics::get_node_on_vertex(v1, dm);
      if (!end) return myPoints;
      byParam.insert({1.0, end});
    }
    const KMESHDataSubmesh* sm = dm ? dm->MeshElements(myEdges[i]) : nullptr;
    if (!sm) continue;
    for (KMDataNodeIteratorPtr it = sm->get_volume_nodes(); it->more();) {
      const KMDataMeshNode* node = it->next();
      if (myIgnoreMediumNodes && KMESHMeshEditor::is_middle_node(node, KMDataElem_Edge)) continue;
      const KMDataPlacementEdge* pe = edgePlacement(node);
      if (!pe) return myPoints;  // a node without its parameter on the edge: no chain
      const double u = pe->get_user_coefficient();
      // Maps the edge parameter to the side's range, also for reversed edges, as both differences
      // change sign. With p = 0.5, end 1, first 10 and last 0, u = 4 gives 0.5 + (-6)(0.5)/(-10) =
      // 0.8.
      const double key = p + (u - myFirst[i]) * (myNormPar[i] - p) / (myLast[i] - myFirst[i]);
      byParam.insert({key, node});
    }
  }
  // Nodes with equal keys collapse into one entry, and nodes added since construction raise the
  // number found; either makes the count differ and yields no points.
  if (int(byParam.size()) != myNbPonits) return myPoints;
  std::vector<uvPtStruct> points;
  points.reserve(byParam.size());
  std::size_t e = 0;
  double p = 0.0, width = myNormPar[0];
  for (const auto& [key, node] : byParam) {
    uvPtStruct pt;
    pt.normParam = key;
    pt.x = pt.y = key;
    (isXConst ? pt.x : pt.y) = constValue;
    pt.node = node;
    if (key > myNormPar[e] && e + 1 < n) {
      p = myNormPar[e];
      width = myNormPar[e + 1] - p;
      ++e;
    }
    if (const KMDataPlacementEdge* pe = edgePlacement(node)) {
      pt.param = pe->get_user_coefficient();
    } else {
      const double r = width > 0 ? (key - p) / width : 0.0;
      // A vertex node carries no edge parameter, so it takes that of the nearer end of the edge;
      // comparing with 0.5 absorbs rounding.
      pt.param = r > 0.5 ? myLast[e] : myFirst[e];
    }
    if (!myC2d[e].IsNull()) {
      const gp_Pnt2d uv = myC2d[e]->Value(pt.param);
      pt.u = uv.X();
      pt.v = uv.Y();
    } else {
      pt.u = pt.v = 1e+100;
    }
    points.push_back(pt);
  }
  myPoints = std::move(points);
  return myPoints;
}

Adaptor2d_Curve2d* StdMeshers_FaceSide::GetCurve2d() const { return new Adaptor2dCurve2d(this); }

BRepAdaptor_CompCurve* StdMeshers_FaceSide::GetCurve3d() const {
  // A side without edges yields null, so the caller must test the result.
  if (myEdges.empty()) return nullptr;
  TopoDS_Wire wire;
  BRep_Builder builder;
  builder.MakeWire(wire);
  for (const TopoDS_Edge& e : myEdges) builder.Add(wire, e);
  return new BRepAdaptor_CompCurve(wire, Standard_False);
}

std::vector<StdMeshers_FaceSidePtr> StdMeshers_FaceSide::GetFaceWires(
    const TopoDS_Face& face, KMESHMesh& mesh, bool ignoreMediumNodes, KMESHDoMeshingErrorPtr& error) {
  std::list<TopoDS_Edge> edges;
  std::list<int> counts;
  const int nbWires = KMESHBlock::get_oriented_edges(face, edges, counts, TopoDS_Vertex(), false);
  // One slot per wire, in order; the slot of a wire without edges stays null.
  std::vector<StdMeshers_FaceSidePtr> sides(std::size_t(std::max(nbWires, 0)));
  KMESHDataMesh* dm = mesh.get_data_mesh();
  auto e = edges.begin();
  std::size_t w = 0;
  for (int count : counts) {
    std::list<TopoDS_Edge> chain;
    for (int i = 0; i < count && e != edges.end(); ++i, ++e) chain.push_back(*e);
    if (chain.empty()) {
      ++w;
      continue;  // a wire without edges has no side
    }
    const TopoDS_Edge startEdge = chain.front();
    // The chain is rotated until it starts at a vertex with a node, since GetUVPtStruct() gives
    // nothing without a start node. A full turn back to the first edge means no vertex has one,
    // and the whole result is dropped.
    while (!KMESHNumerics::get_node_on_vertex(TopExp::FirstVertex(chain.front(), Standard_True), dm)) {
      chain.splice(chain.end(), chain, chain.begin());
      if (chain.front().IsSame(startEdge)) {
        error = KMESHDoMeshingError::New(COMPERR_BAD_INPUT_MESH, "No nodes on vertices");
        return {};
      }
    }
    bool forward = true;
    // With several wires, the direction follows from comparing the first edge's orientation with
    // its orientation in the face; a single wire is taken forward.
    if (nbWires > 1)
      for (TopExp_Explorer exp(face, TopAbs_EDGE); exp.More(); exp.Next())
        if (exp.Current().IsSame(chain.front())) {
          forward = exp.Current().Orientation() == chain.front().Orientation();
          break;
        }
    sides[w++].reset(new StdMeshers_FaceSide(face, chain, &mesh, forward, ignoreMediumNodes));
  }
  return sides;
}
