/*
 * Decides whether mesh nodes and elements lie on a CAD shape, either by measuring coordinates or
 * by looking them up in the sub-meshes kept for the shape's parts. The geometric route splits the
 * shape into solids, faces, edges and vertices, builds one point classifier for each, and accepts
 * an element as soon as one classifier takes its nodes. The sub-mesh route first finds out in
 * prepare() whether the shape belongs to the mesh's own shape; if not, the queries go to the
 * geometric predicate. Classifiers keep the shape and tolerance they were built with, so a change
 * of either rebuilds them.
 */
#include "KMESHCtrlPropShapePredicates.h"

#include <BRepBndLib.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRep_Tool.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>

#include <climits>
#include <cmath>

#include "KMDataMeshHub.h"
#include "KMDataMeshNode.h"
#include "KMDataPlacement.h"
#include "KMESHDataMesh.h"
#include "KMESHDataSubmesh.h"
#include "KORVANException.h"

namespace KMESH {
namespace CtrlProp {

namespace {

// Whether an element of the wanted type (any type for KMDataElem_All) lies in a sub-shape of
// its dimension, as on(shape type) tells for each type.
template <class On>
bool onSubshapeOfItsDimension(const KMDataMeshElem* e, KMDataElemType wanted, On on) {
  if (wanted == KMDataElem_All)
    return on(TopAbs_EDGE) || on(TopAbs_FACE) || on(TopAbs_SOLID) || on(TopAbs_SHELL);
  // An element of another type is turned away before any sub-shape is searched.
  if (e->get_element_type() != wanted) return false;
  switch (wanted) {
    case KMDataElem_Edge:
      return on(TopAbs_EDGE);
    case KMDataElem_Face:
      return on(TopAbs_FACE);
    case KMDataElem_Volume:
      return on(TopAbs_SOLID) || on(TopAbs_SHELL);
    default:
      return false;
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Point classifiers

void MeshShapeElements::TClassifier::Init(const TopoDS_Shape& shape, double tolerance) {
  // isOutOfFace() classifies against this stored face, and every test reads the stored tolerance,
  // so both must be set before the rest of the setup.
  myShape = shape;
  myTolerance = tolerance;
  myBoundaryVertices.clear();
  myBoundaryEdges.clear();
  // Solids and vertices never consult the boundary lists, so these stay empty for them. For an
  // edge only its end vertices are kept.
  if (shape.ShapeType() == TopAbs_FACE || shape.ShapeType() == TopAbs_EDGE) {
    TopTools_IndexedMapOfShape vertices;
    TopExp::MapShapes(shape, TopAbs_VERTEX, vertices);
    // Open CASCADE indexed maps count from 1 to Extent() inclusive.
    for (int i = 1; i <= vertices.Extent(); ++i)
      myBoundaryVertices.push_back(BRep_Tool::Pnt(TopoDS::Vertex(vertices(i))).XYZ());
  }
  myBoundaryBox.SetVoid();
  if (shape.ShapeType() == TopAbs_FACE) {
    BRepBndLib::Add(shape, myBoundaryBox);
    // Without this margin isNearTheBoundary() could drop a point that is outside the box yet
    // within tolerance of an edge.
    myBoundaryBox.Enlarge(tolerance);
    TopTools_IndexedMapOfShape edges;
    TopExp::MapShapes(shape, TopAbs_EDGE, edges);
    for (int i = 1; i <= edges.Extent(); ++i) {
      double f = 0., l = 0.;
      Handle(Geom_Curve) curve = BRep_Tool::Curve(TopoDS::Edge(edges(i)), f, l);
      if (curve.IsNull()) continue;  // a degenerated edge: its vertex stands for it
      myBoundaryEdges.push_back(std::make_unique<GeomAPI_ProjectPointOnCurve>());
      myBoundaryEdges.back()->Init(curve, f, l);
    }
  }
  // The test is chosen once per shape; each branch prepares just the data its own test reads.
  switch (shape.ShapeType()) {
    case TopAbs_SOLID:
      // A successful isBox() also leaves myBox filled and enlarged, ready for isOutOfBox().
      if (isBox(shape)) {
        myTest = &TClassifier::isOutOfBox;
      } else {
        mySolidClassifier.Load(shape);
        myTest = &TClassifier::isOutOfSolid;
      }
      break;
    case TopAbs_FACE: {
      Handle(Geom_Surface) surface = BRep_Tool::Surface(TopoDS::Face(shape));
      double u1, u2, v1, v2;
      // These are the limits of the underlying surface, not of the trimmed face, so a foot found
      // by the projection may still lie outside the face. isOutOfFace() therefore classifies it
      // afterwards.
      surface->Bounds(u1, u2, v1, v2);
      myProjFace.Init(surface, u1, u2, v1, v2, tolerance);
      myTest = &TClassifier::isOutOfFace;
      break;
    }
    case TopAbs_EDGE: {
      double f = 0., l = 0.;
      Handle(Geom_Curve) curve = BRep_Tool::Curve(TopoDS::Edge(shape), f, l);
      if (!curve.IsNull()) myProjEdge.Init(curve, f, l);
      myTest = &TClassifier::isOutOfEdge;
      break;
    }
    case TopAbs_VERTEX:
      myVertexXYZ = BRep_Tool::Pnt(TopoDS::Vertex(shape)).XYZ();
      myTest = &TClassifier::isOutOfVertex;
      break;
    default:
      // Compounds, shells and wires have no test of their own; set_shape_and_type() passes in only
      // the four kinds handled above.
      throw KORVANException("Programmer error in usage of MeshShapeElements::TClassifier");
  }
}

// Takes a solid for an axis-aligned box when it has eight vertices and each coordinate of each
// vertex is within tolerance of the lowest or highest value on that axis. With x running from 0 to
// 10, a vertex at x = 4 is 4 away from the nearer side, so the solid goes to the general
// classifier, as does a cube turned 45 degrees about an axis.
bool MeshShapeElements::TClassifier::isBox(const TopoDS_Shape& solid) {
  TopTools_IndexedMapOfShape vertices;
  TopExp::MapShapes(solid, TopAbs_VERTEX, vertices);
  if (vertices.Extent() != 8) return false;
  myBox.Clear();
  for (int i = 1; i <= 8; ++i) myBox.Add(BRep_Tool::Pnt(TopoDS::Vertex(vertices(i))).XYZ());
  const gp_XYZ lo = myBox.CornerMin(), hi = myBox.CornerMax();
  for (int i = 1; i <= 8; ++i) {
    const gp_XYZ p = BRep_Tool::Pnt(TopoDS::Vertex(vertices(i))).XYZ();
    for (int k = 1; k <= 3; ++k)
      if (std::min(std::fabs(p.Coord(k) - lo.Coord(k)), std::fabs(p.Coord(k) - hi.Coord(k))) >
          myTolerance)
        return false;
  }
  // Enlarged only after the corners were compared with the exact extremes. The tolerance is now
  // part of the box, so isOutOfBox() must not add it again.
  myBox.Enlarge(myTolerance);
  return true;
}

bool MeshShapeElements::TClassifier::isOutOfBox(const gp_Pnt& p) {
  const gp_XYZ lo = myBox.CornerMin(), hi = myBox.CornerMax();
  for (int k = 1; k <= 3; ++k) {
    // With sides at 0 and 10 and a tolerance of 0.1 the box runs from -0.1 to 10.1: centre 5, half
    // 5.1. A point at 10.05 is 5.05 from the centre and stays in; one at 10.2 is 5.2 away and is
    // out.
    const double centre = 0.5 * (lo.Coord(k) + hi.Coord(k)), half = 0.5 * (hi.Coord(k) - lo.Coord(k));
    if (std::fabs(p.Coord(k) - centre) > half) return true;
  }
  return false;
}

bool MeshShapeElements::TClassifier::isOutOfSolid(const gp_Pnt& p) {
  mySolidClassifier.Perform(p, myTolerance);
  const TopAbs_State s = mySolidClassifier.State();
  // A point on the skin counts as inside; an undecided state counts as outside.
  return s != TopAbs_IN && s != TopAbs_ON;
}

// Measures real distances in space to the vertices and then the edges. The vertices are needed as
// well because a projection on an edge yields perpendicular feet only, and a point just past an
// edge's end may have none.
bool MeshShapeElements::TClassifier::isNearTheBoundary(const gp_Pnt& p) {
  for (const gp_XYZ& v : myBoundaryVertices)
    if ((p.XYZ() - v).Modulus() <= myTolerance) return true;
  // Nothing of a face lies farther out than its box.
  if (myBoundaryEdges.empty() || myBoundaryBox.IsOut(p)) return false;
  for (const auto& edge : myBoundaryEdges) {
    edge->Perform(p);
    // LowerDistance() raises an exception when there is no foot, so the count has to be checked
    // first.
    if (edge->NbPoints() >= 1 && edge->LowerDistance() <= myTolerance) return true;
  }
  return false;
}

bool MeshShapeElements::TClassifier::isOutOfFace(const gp_Pnt& p) {
  // The foot of a point just beyond the face's boundary is classified in the parameters of
  // the surface, where the tolerance is not a length and a periodic surface puts the foot of
  // a point beyond a side at the seam a period away; such a point is measured against the
  // boundary's edges and vertices.
  myProjFace.Perform(p);
  // The order matters: the distance may be read only once the projection is known to have a
  // result.
  if (!myProjFace.IsDone() || myProjFace.NbPoints() < 1 ||
      myProjFace.LowerDistance() > myTolerance)
    return !isNearTheBoundary(p);
  double u = 0., v = 0.;
  myProjFace.LowerDistanceParameters(u, v);
  BRepClass_FaceClassifier classifier;
  classifier.Perform(TopoDS::Face(myShape), gp_Pnt2d(u, v), myTolerance, Standard_False, 0.1);
  const TopAbs_State s = classifier.State();
  // The slower boundary measurement runs only for points the classifier did not accept.
  return s != TopAbs_IN && s != TopAbs_ON && !isNearTheBoundary(p);
}

bool MeshShapeElements::TClassifier::isOutOfEdge(const gp_Pnt& p) {
  // The projection finds perpendicular feet only: a point beyond an end of the edge, however
  // close to it, has none, and is measured against the end's vertex.
  myProjEdge.Perform(p);
  if (myProjEdge.NbPoints() >= 1 && myProjEdge.LowerDistance() <= myTolerance) return false;
  return !isNearTheBoundary(p);
}

bool MeshShapeElements::TClassifier::isOutOfVertex(const gp_Pnt& p) {
  return p.XYZ().Subtracted(myVertexXYZ).Modulus() > myTolerance;
}

// ---------------------------------------------------------------------------------------------
// Geometric predicate

void MeshShapeElements::clearClassifiers() {
  // The list owns its classifiers through raw pointers, so they must be deleted before it is
  // emptied.
  for (TClassifier* c : myClassifiers) delete c;
  myClassifiers.clear();
}

void MeshShapeElements::set_shape_and_type(const TopoDS_Shape& shape, KMDataElemType type) {
  myType = type;
  myShape = shape;
  // The classifiers of an earlier shape go first: without a shape nothing is on it.
  clearClassifiers();
  if (shape.IsNull()) return;
  TopTools_IndexedMapOfShape subs;
  const TopAbs_ShapeEnum levels[4] = {TopAbs_SOLID, TopAbs_FACE, TopAbs_EDGE, TopAbs_VERTEX};
  for (int k = 0; k < 4; ++k) {
    // Until something is found, all sub-shapes of the current level are taken, which picks the
    // highest kind present. The second loop adds those not contained in a shape of the level
    // above. For a compound of one solid and one loose edge, the first pass takes the solid, the
    // face pass adds nothing, and the edge pass adds the loose edge but not the solid's own edges.
    // The map ignores repeats.
    if (subs.IsEmpty())
      for (TopExp_Explorer e(shape, levels[k]); e.More(); e.Next()) subs.Add(e.Current());
    if (k > 0)
      for (TopExp_Explorer e(shape, levels[k], levels[k - 1]); e.More(); e.Next())
        subs.Add(e.Current());
  }
  for (int i = 1; i <= subs.Extent(); ++i) {
    TClassifier* c = new TClassifier;
    try {
      c->Init(subs(i), myTolerance);
    } catch (...) {
      // The classifier is not in the list yet, so nothing else would free it. Those already added
      // stay owned by the list.
      delete c;
      throw;
    }
    myClassifiers.push_back(c);
  }
}

void MeshShapeElements::set_tolerance_value(double tolerance) {
  if (tolerance == myTolerance) return;
  myTolerance = tolerance;
  // Existing classifiers hold the old tolerance in their boxes and projections, so they are built
  // anew.
  set_shape_and_type(myShape, myType);
}

bool MeshShapeElements::is_element_satisfied(long id) {
  // Ids arrive as long but the mesh looks them up as int; without the range check a large id could
  // wrap round to another element.
  if (!myMesh || myClassifiers.empty() || id < INT_MIN || id > INT_MAX) return false;
  std::vector<const KMDataMeshNode*> nodes;
  if (myType == KMDataElem_Node) {
    const KMDataMeshNode* n = myMesh->look_for_node(int(id));
    if (!n) return false;
    nodes.push_back(n);
  } else {
    const KMDataMeshElem* e = myMesh->look_for_element(int(id));
    if (!e) return false;
    for (int i = 0; i < e->get_number_of_nodes(); ++i) nodes.push_back(e->get_mesh_node(i));
  }
  try {
    for (TClassifier* c : myClassifiers) {
      gp_XYZ sum(0, 0, 0);
      // The nodes are judged afresh for each classifier, so in all-nodes mode an element whose
      // nodes are split between two solids, with neither holding them all, is rejected.
      bool satisfied = myAllNodes;
      for (const KMDataMeshNode* n : nodes) {
        const gp_XYZ p = n ? gp_XYZ(n->X(), n->Y(), n->Z()) : gp_XYZ(0, 0, 0);
        sum += p;
        // The flag starts at myAllNodes and can flip once: to false at the first node outside in
        // all-nodes mode, to true at the first node inside otherwise. After the flip the remaining
        // nodes are only summed. With four nodes and the second outside, all-nodes mode classifies
        // two points.
        if (satisfied == myAllNodes) satisfied = !c->is_point_outside(gp_Pnt(p));
      }
      // In a concave solid all nodes can lie on the skin while the element spans a notch outside
      // it, so the mean of the nodes must be inside too. Nodes at x = 0 and x = 4 give a check at
      // x = 2.
      if (satisfied && myAllNodes && c->ShapeType() == TopAbs_SOLID)
        satisfied = !c->is_point_outside(gp_Pnt(sum / double(nodes.size())));
      if (satisfied) return true;
    }
  } catch (const Standard_Failure&) {
    // A point the geometry library cannot classify is on no shape.
    return false;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Sub-mesh based predicates

namespace {

// A compound need not be in the map itself: it qualifies when all its children do, checked
// recursively, and so does an empty one. Other kinds must be found directly. The map compares
// shapes without regard to orientation.
bool isSubShape(const TopoDS_Shape& s, const TopTools_IndexedMapOfShape& all) {
  if (all.Contains(s)) return true;
  if (s.ShapeType() != TopAbs_COMPOUND && s.ShapeType() != TopAbs_COMPSOLID) return false;
  for (TopoDS_Iterator it(s); it.More(); it.Next())
    if (!isSubShape(it.Value(), all)) return false;
  return true;
}

int placementType(const KMDataMeshNode* n) {
  const KMDataPlacementPtr& p = n->get_placement();
  // A node without a placement is treated as type 3, the one looked up in solids or shells.
  return p ? p->get_placement_type() : 3;
}

}  // namespace

void MeshSubShapePredicate::set_mesh(const KMDataMeshHub* mesh) {
  // A mesh of another class yields null here, and the queries then answer false.
  myMeshData = const_cast<KMESHDataMesh*>(dynamic_cast<const KMESHDataMesh*>(mesh));
  initialize();
}

void MeshSubShapePredicate::set_element_type(KMDataElemType type) {
  myType = type;
  initialize();
}

void MeshSubShapePredicate::set_tolerance_value(double tolerance) {
  myTolerance = tolerance;
  // Sub-mesh lookup uses no distances, so the tolerance matters here only when the shape is
  // foreign to the mesh.
  if (!myIsSubShape) initialize();
}

void MeshSubShapePredicate::prepare(bool always, bool allNodes) {
  if (!myMeshData || myShape.IsNull()) return;
  myIsSubShape = false;
  const TopoDS_Shape main = myMeshData->mesh_shape();
  if (!main.IsNull()) {
    TopTools_IndexedMapOfShape all;
    TopExp::MapShapes(main, all);
    myIsSubShape = isSubShape(myShape, all);
  }
  // For a shape of the mesh's own, the geometric predicate is built only when the caller asks for
  // it through always.
  if (!always && myIsSubShape) return;
  myElementsOnShape.reset(new MeshShapeElements);
  myElementsOnShape->set_tolerance_value(myTolerance);
  myElementsOnShape->set_total_nodes_flag(allNodes);
  myElementsOnShape->set_mesh(myMeshData);
  // The shape goes last: this call builds the classifiers, which need the tolerance already set.
  // Setting the tolerance afterwards would build them twice.
  myElementsOnShape->set_shape_and_type(myShape, myType);
}

// Callers must have checked that the mesh and shape are set. A part without a sub-mesh is skipped.
bool MeshSubShapePredicate::in_subshapes(const KMDataMeshElem* elem, TopAbs_ShapeEnum type,
                                         TopAbs_ShapeEnum avoid) const {
  for (TopExp_Explorer e(myShape, type, avoid); e.More(); e.Next()) {
    const KMESHDataSubmesh* sm = myMeshData->MeshElements(e.Current());
    if (sm && sm->contain_elem(elem)) return true;
  }
  return false;
}

void MeshEntityPartOfGeom::set_geometry(const TopoDS_Shape& shape) {
  myShape = shape;
  initialize();
}

bool MeshEntityPartOfGeom::is_element_satisfied(long id) {
  if (!myMeshData || myShape.IsNull() || id < INT_MIN || id > INT_MAX) return false;
  if (!myIsSubShape) return myElementsOnShape && myElementsOnShape->is_element_satisfied(id);
  if (myType == KMDataElem_Node) {
    const KMDataMeshNode* n = myMeshData->look_for_node(int(id));
    if (!n) return false;
    // A node not assigned to any shape is in no sub-mesh, so it is judged by its coordinates.
    if (n->get_shape_id() < 1) return myElementsOnShape && myElementsOnShape->is_element_satisfied(id);
    switch (placementType(n)) {
      case 0:
        return in_subshapes(n, TopAbs_VERTEX);
      case 1:
        return in_subshapes(n, TopAbs_EDGE);
      case 2:
        return in_subshapes(n, TopAbs_FACE);
      case 3:
        return in_subshapes(n, TopAbs_SOLID) || in_subshapes(n, TopAbs_SHELL);
      default:
        return false;
    }
  }
  const KMDataMeshElem* e = myMeshData->look_for_element(int(id));
  if (!e) return false;
  if (e->get_shape_id() < 1) return myElementsOnShape && myElementsOnShape->is_element_satisfied(id);
  return onSubshapeOfItsDimension(
      e, myType, [&](TopAbs_ShapeEnum type) { return in_subshapes(e, type); });
}

void MeshStayOnShape::set_geometry_shape(const TopoDS_Shape& shape) {
  myShape = shape;
  initialize();
}

// Looks first for the element itself in the sub-meshes of the wanted kind. Failing that, it goes
// through every sub-shape, whatever its kind, and also accepts an element that uses at least one
// node held by a sub-mesh.
bool MeshStayOnShape::does_shape_contain_element(const KMESHDataMesh* mesh,
                                                 const TopoDS_Shape& shape,
                                                 const KMDataMeshElem* elem, TopAbs_ShapeEnum find,
                                                 TopAbs_ShapeEnum avoid) {
  if (!mesh || shape.IsNull() || !elem) return false;
  for (TopExp_Explorer e(shape, find, avoid); e.More(); e.Next()) {
    const KMESHDataSubmesh* sm = mesh->MeshElements(e.Current());
    if (sm && sm->contain_elem(elem)) return true;
  }
  TopTools_IndexedMapOfShape all;
  TopExp::MapShapes(shape, all);
  for (int i = 1; i <= all.Extent(); ++i) {
    const KMESHDataSubmesh* sm = mesh->MeshElements(all(i));
    if (!sm) continue;
    if (sm->contain_elem(elem)) return true;
    for (KMDataNodeIteratorPtr it = sm->get_volume_nodes(); it->more();) {
      const KMDataMeshNode* n = it->next();
      // One shared node is enough: an element stored under a neighbouring shape is accepted if it
      // touches a node of this one. A miss costs a walk over all nodes of the shape and their
      // elements.
      for (KMDataElemIteratorPtr inv = n->get_inverse_elem_iter(KMDataElem_All); inv->more();)
        if (inv->next() == elem) return true;
    }
  }
  return false;
}

bool MeshStayOnShape::is_element_satisfied(long id) {
  if (!myMeshData || myShape.IsNull() || id < INT_MIN || id > INT_MAX) return false;
  if (!myIsSubShape) return myElementsOnShape && myElementsOnShape->is_element_satisfied(id);
  if (myType == KMDataElem_Node) {
    const KMDataMeshNode* n = myMeshData->look_for_node(int(id));
    if (!n) return false;
    switch (placementType(n)) {
      case 0:
        return in_subshapes(n, TopAbs_VERTEX);
      case 1:
        return in_subshapes(n, TopAbs_EDGE);
      case 2:
        return in_subshapes(n, TopAbs_FACE);
      case 3:
        return in_subshapes(n, TopAbs_SHELL);
      default:
        return false;
    }
  }
  const KMDataMeshElem* e = myMeshData->look_for_element(int(id));
  if (!e) return false;
  return onSubshapeOfItsDimension(e, myType, [&](TopAbs_ShapeEnum type) {
    // TopAbs_SHAPE as the last argument means that no kind of parent is avoided.
    return does_shape_contain_element(myMeshData, myShape, e, type, TopAbs_SHAPE);
  });
}

}  // namespace CtrlProp
}  // namespace KMESH
