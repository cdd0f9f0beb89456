// Node duplication: a set of elements doubled onto copies of its nodes, and the elements on
// one side moved onto the copies.

#include <BRepAdaptor_Surface.hxx>
#include <BRepClass3d_SolidClassifier.hxx>
#include <Extrema_ExtPS.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_XYZ.hxx>

#include <memory>

#include "KMDataMeshNode.h"
#include "KMDataPlacement.h"
#include "KMDataVolumePolyByNodes.h"
#include "KMESHDataMesh.h"
#include "KMESHMesh.h"
#include "KMESHMeshEditor.h"
#include "KMESHMeshSchemes.h"

namespace {

// Opens a mesh along a set of elements by giving them copies of their nodes and moving neighbours
// on one side onto those copies. The side comes from a caller's set, from a solid or face tested
// against element centres, or from the normals of the given faces. One pass doubles the elements
// and fills a map from old node to copy; a second pass only reads that map to shift the
// neighbours, so the order matters. New nodes and elements are noted in the editor's
// last-generated lists, which the duplicate_nodes methods clear first.
gp_XYZ centreOf(const KMDataMeshElem* e) {
  gp_XYZ c(0, 0, 0);
  const int n = e->get_number_of_nodes();
  for (int i = 0; i < n; ++i) c += gp_XYZ(e->get_mesh_node(i)->X(), e->get_mesh_node(i)->Y(), e->get_mesh_node(i)->Z());
  // An element without nodes gets the origin as its centre, which avoids a division by zero.
  return n ? c / n : c;
}

bool holdsId(const TIDSortedElemSet& set, const KMDataMeshElem* e) { return set.count(e) > 0; }

// Whether an element lies in the area: a solid (inside or on its boundary) or a face (its
// centre within 1e-7 of the face).
class AreaClassifier {
 public:
  // A null shape, or one that is neither solid nor face, sets up no tool, and inside() then
  // answers false for every element.
  explicit AreaClassifier(const TopoDS_Shape& area) {
    if (area.IsNull()) return;
    if (area.ShapeType() == TopAbs_SOLID) {
      mySolid.reset(new BRepClass3d_SolidClassifier(area));
      mySolid->PerformInfinitePoint(1e-7);
    } else if (area.ShapeType() == TopAbs_FACE) {
      mySurface.reset(new BRepAdaptor_Surface(TopoDS::Face(area)));
      myProjector.reset(new Extrema_ExtPS);
      myProjector->Initialize(*mySurface, mySurface->FirstUParameter(), mySurface->LastUParameter(),
                              mySurface->FirstVParameter(), mySurface->LastVParameter(),
                              mySurface->Tolerance(), mySurface->Tolerance());
    }
  }
  // Only the centre is tested, so an element that straddles the boundary counts as inside or
  // outside as a whole.
  bool inside(const KMDataMeshElem* e) {
    const gp_Pnt c(centreOf(e));
    if (mySolid) {
      mySolid->Perform(c, 1e-7);
      return mySolid->State() == TopAbs_IN || mySolid->State() == TopAbs_ON;
    }
    if (myProjector) {
      myProjector->Perform(c);
      if (!myProjector->IsDone()) return false;
      // Extrema are numbered from 1 and their distances come squared, so the limit is about 1e-7
      // squared: a centre 5e-8 away gives 2.5e-15 and passes, one 2e-7 away gives 4e-14 and fails.
      for (int i = 1; i <= myProjector->NbExt(); ++i)
        if (myProjector->SquareDistance(i) <= 9.999999999999998e-15) return true;
    }
    return false;
  }

 private:
  std::unique_ptr<BRepClass3d_SolidClassifier> mySolid;
  // The projector works on this adaptor, so the surface is declared before it and is destroyed
  // after it.
  std::unique_ptr<BRepAdaptor_Surface> mySurface;
  std::unique_ptr<Extrema_ExtPS> myProjector;
};

// Walks from each node that will be copied to the elements around it. The given elements are left
// out because their originals must stay on the old nodes, and nodes in nodesNot lead nowhere
// because they get no copy.
void collectInArea(const TIDSortedElemSet& elements, const TIDSortedElemSet& nodesNot,
                   AreaClassifier& area, TIDSortedElemSet& affected) {
  for (const KMDataMeshElem* e : elements) {
    if (!e) continue;
    for (int i = 0; i < e->get_number_of_nodes(); ++i) {
      const KMDataMeshNode* n = e->get_mesh_node(i);
      if (!n || holdsId(nodesNot, n)) continue;
      for (KMDataElemIteratorPtr it = n->get_inverse_elem_iter(KMDataElem_All); it->more();) {
        const KMDataMeshElem* x = it->next();
        // The set look-ups come before the geometric test, which is the costly part; an element
        // already accepted through one node is not classified again through another.
        if (x && !elements.count(x) && !affected.count(x) && area.inside(x)) affected.insert(x);
      }
    }
  }
}

}  // namespace

// Puts a copy on the same shape as its source, with the same parameters on an edge or face. A
// source without a placement, with a shape id below 1 or with another placement type leaves the
// copy unplaced.
void KMESHMeshEditor::_copy_placement(const KMDataMeshNode* from, const KMDataMeshNode* to) {
  KMESHDataMesh* dm = get_data_mesh();
  if (!dm || !from || !to || !from->get_placement()) return;
  const int shape = from->get_placement()->GetShapeId();
  if (shape < 1) return;
  const KMDataPlacement* p = from->get_placement().get();
  switch (p->get_placement_type()) {
    case 0: dm->set_node_to_vertex(to, shape); break;
    case 1:
      if (const auto* e = dynamic_cast<const KMDataPlacementEdge*>(p)) dm->set_node_to_edge(to, shape, e->get_user_coefficient());
      break;
    case 2:
      if (const auto* f = dynamic_cast<const KMDataPlacementFace*>(p))
        dm->set_node_to_face(to, shape, f->get_user_coefficient(), f->get_visitor_coefficient());
      break;
    default: break;
  }
}

// Serves both passes. With isDoubleElem it makes missing copies and adds a new element beside each
// original; without it, it makes no node and moves the element itself onto copies already in
// nodeMap. The result tells whether some element had a node replaced.
bool KMESHMeshEditor::_duplicate_nodes(KMESHDataMesh* mesh, const TIDSortedElemSet& elements,
                                       const TIDSortedElemSet& nodesNot,
                                       std::map<const KMDataMeshNode*, const KMDataMeshNode*>& nodeMap,
                                       bool isDoubleElem) {
  bool changed = false;
  for (const KMDataMeshElem* e : elements) {
    if (!e || e->get_element_type() == KMDataElem_Node) continue;
    std::vector<const KMDataMeshNode*> nodes;
    bool same = true, complete = true;
    for (int i = 0; i < e->get_number_of_nodes(); ++i) {
      const KMDataMeshNode* n = e->get_mesh_node(i);
      // The map is asked first, so a node shared by several elements is copied once: two faces
      // sharing nodes 2 and 3 both get the same copies, and their doubles stay joined.
      auto it = nodeMap.find(n);
      if (it != nodeMap.end()) {
        n = it->second;
      } else if (isDoubleElem && !holdsId(nodesNot, n)) {
        const KMDataMeshNode* copy = mesh->add_node(n->X(), n->Y(), n->Z());
        if (!copy) {
          complete = false;  // no copy to stand on: the element is left as it is
          break;
        }
        _copy_placement(n, copy);
        nodeMap[n] = copy;
        last_generated_nodes.Append(copy);
        n = copy;
      }
      same = same && n == e->get_mesh_node(i);
      nodes.push_back(n);
    }
    // An element none of whose nodes was replaced is skipped; doubling it would put a second
    // element on the same nodes. A partial replacement is enough to go on: nodes 1, 2, 3, 4 with 2
    // and 3 copied to 12 and 13 become 1, 12, 13, 4.
    if (!complete || same) continue;
    changed = true;
    if (isDoubleElem) {
      if (const auto* poly = dynamic_cast<const KMDataVolumePolyByNodes*>(e)) {
        std::vector<const KMDataMeshNode*> faces;
        // A polyhedron is defined face by face, with a node repeated in each face that uses it, so
        // the plain node list cannot rebuild it. The loop above has already mapped its nodes, and
        // the face sizes carry over unchanged.
        for (const KMDataMeshNode* n : poly->get_nodes_by_faces()) {
          auto it = nodeMap.find(n);
          faces.push_back(it == nodeMap.end() ? n : it->second);
        }
        if (const KMDataMeshElem* made = mesh->add_poly_volume(faces, poly->get_quantities()))
          last_generated_elements.Append(made);
      } else {
        add_element(nodes, e->get_element_type(), e->is_polyhedron());
      }
    } else {
      renode(e, nodes);
    }
  }
  return changed;
}

bool KMESHMeshEditor::duplicate_nodes(const TIDSortedElemSet& elements, const TIDSortedElemSet& nodesNot,
                                      const TIDSortedElemSet& affected) {
  clear_last_generated();
  KMESHDataMesh* dm = get_data_mesh();
  if (elements.empty() || !dm) return false;
  std::map<const KMDataMeshNode*, const KMDataMeshNode*> map;
  _duplicate_nodes(dm, elements, nodesNot, map, true);
  // The result is that of the second pass alone: it is false when no affected element touches a
  // copied node, even if elements were doubled.
  return _duplicate_nodes(dm, affected, nodesNot, map, false);
}

// Copies the listed nodes and moves the listed elements onto the copies without doubling any
// element. Ids that name nothing are skipped, and the result is true once the node list is not
// empty and there is a mesh.
bool KMESHMeshEditor::duplicate_nodes(const std::list<int>& nodeIds, const std::list<int>& elementIds) {
  clear_last_generated();
  KMESHDataMesh* dm = get_data_mesh();
  if (nodeIds.empty() || !dm) return false;
  std::map<const KMDataMeshNode*, const KMDataMeshNode*> map;
  for (int id : nodeIds) {
    const KMDataMeshNode* n = dm->look_for_node(id);
    if (!n) continue;
    const KMDataMeshNode* copy = dm->add_node(n->X(), n->Y(), n->Z());
    if (!copy) continue;
    _copy_placement(n, copy);
    map[n] = copy;
    last_generated_nodes.Append(copy);
  }
  // Every new node list is worked out before the first element is changed, so all of them are read
  // from the mesh as it stood.
  std::vector<std::pair<const KMDataMeshElem*, std::vector<const KMDataMeshNode*>>> noted;
  for (int id : elementIds) {
    const KMDataMeshElem* e = dm->look_for_element(id);
    if (!e) continue;
    std::vector<const KMDataMeshNode*> nodes;
    for (int i = 0; i < e->get_number_of_nodes(); ++i) {
      auto it = map.find(e->get_mesh_node(i));
      nodes.push_back(it == map.end() ? e->get_mesh_node(i) : it->second);
    }
    noted.emplace_back(e, nodes);
  }
  for (const auto& [e, nodes] : noted) renode(e, nodes);
  return true;
}

bool KMESHMeshEditor::duplicate_nodes_on_area(const TIDSortedElemSet& elements,
                                              const TIDSortedElemSet& nodesNot,
                                              const TopoDS_Shape& area) {
  // Only a solid or a face tells the sides apart: with any other area nothing would move onto
  // the copies, and the doubled elements would stand on nodes of their own.
  if (area.IsNull() || (area.ShapeType() != TopAbs_SOLID && area.ShapeType() != TopAbs_FACE)) return false;
  AreaClassifier classifier(area);
  TIDSortedElemSet affected;
  collectInArea(elements, nodesNot, classifier, affected);
  return duplicate_nodes(elements, nodesNot, affected);
}

// Finds the elements that would move, without changing the mesh, and adds them to whatever
// affected already holds. Without an area, only the faces among the given elements define the
// side.
bool KMESHMeshEditor::get_elem_influenced_by_node_duplication(const TIDSortedElemSet& elements,
                                                              const TIDSortedElemSet& nodesNot,
                                                              const TopoDS_Shape& area,
                                                              TIDSortedElemSet& affected) {
  if (!area.IsNull()) {
    AreaClassifier classifier(area);
    collectInArea(elements, nodesNot, classifier, affected);
    return true;
  }
  std::set<const KMDataMeshNode*> processed;
  std::set<const KMDataMeshElem*> examined;
  std::vector<const KMDataMeshElem*> candidateEdges;
  for (const KMDataMeshElem* f : elements) {
    if (!f || f->get_element_type() != KMDataElem_Face) continue;
    gp_XYZ normal;
    KMESHMeshSchemes::get_face_normal(f, normal, true);
    std::set<const KMDataMeshNode*> nodes;
    for (int i = 0; i < f->get_number_of_nodes(); ++i) nodes.insert(f->get_mesh_node(i));
    for (const KMDataMeshNode* n : nodes) {
      // Each node is handled once, with the normal of the first face that reaches it. Nodes in
      // nodesNot never enter processed, which the edge check at the end relies on.
      if (!n || holdsId(nodesNot, n) || !processed.insert(n).second) continue;
      for (KMDataElemIteratorPtr it = n->get_inverse_elem_iter(KMDataElem_All); it->more();) {
        const KMDataMeshElem* x = it->next();
        if (elements.count(x) || !examined.insert(x).second) continue;
        // The sign tells the side: with normal (0, 0, 1) and a node at z = 0, a centre at z = 0.25
        // gives 0.25 and is taken, one at -0.25 is not. An edge lying in the face gives 0, so
        // edges that fail are kept for a second look.
        if (normal * (centreOf(x) - gp_XYZ(n->X(), n->Y(), n->Z())) > 0) affected.insert(x);
        else if (x->get_element_type() == KMDataElem_Edge) candidateEdges.push_back(x);
      }
    }
  }
  // This waits until all faces are done, since processed is complete only then. An edge whose
  // nodes are all to be copied follows the copies; one that ends on an excluded or unvisited node
  // stays.
  for (const KMDataMeshElem* e : candidateEdges) {
    bool all = true;
    for (int i = 0; i < e->get_number_of_nodes() && all; ++i) all = processed.count(e->get_mesh_node(i));
    if (all) affected.insert(e);
  }
  return true;
}
