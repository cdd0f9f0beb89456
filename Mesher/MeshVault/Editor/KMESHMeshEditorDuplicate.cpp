// Node duplication: splitting a mesh along a set of elements (a crack or an interface).

#include <BRepAdaptor_Surface.hxx>
#include <BRepClass3d_SolidClassifier.hxx>
#include <Extrema_ExtPS.hxx>
#include <TopAbs_State.hxx>
#include <TopoDS.hxx>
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

gp_XYZ elementCentre(const KMDataMeshElem* e) {
  gp_XYZ c(0, 0, 0);
  const int n = e->get_number_of_nodes();
  for (int i = 0; i < n; ++i) {
    const KMDataMeshNode* node = e->get_mesh_node(i);
    c += gp_XYZ(node->X(), node->Y(), node->Z());
  }
  return n > 0 ? c / n : c;
}

std::vector<const KMDataMeshNode*> nodeList(const KMDataMeshElem* e) {
  std::vector<const KMDataMeshNode*> v;
  const int n = e->get_number_of_nodes();
  v.reserve(std::size_t(n));
  for (int i = 0; i < n; ++i) v.push_back(e->get_mesh_node(i));
  return v;
}

bool inIdSet(const TIDSortedElemSet& set, const KMDataMeshElem* e) { return set.count(e) > 0; }

/// Decides whether an element's centre lies in a solid (inside or on it) or on a face.
class AreaClassifier {
 public:
  explicit AreaClassifier(const TopoDS_Shape& area) {
    if (area.ShapeType() == TopAbs_SOLID) {
      mySolid = std::make_unique<BRepClass3d_SolidClassifier>(area);
      mySolid->PerformInfinitePoint(1e-7);
    } else if (area.ShapeType() == TopAbs_FACE) {
      mySurface = std::make_unique<BRepAdaptor_Surface>(TopoDS::Face(area), true);
      myProjector = std::make_unique<Extrema_ExtPS>();
      myProjector->Initialize(*mySurface, mySurface->FirstUParameter(),
                              mySurface->LastUParameter(), mySurface->FirstVParameter(),
                              mySurface->LastVParameter(), mySurface->Tolerance(),
                              mySurface->Tolerance());
    }
  }
  /// False for every element when the area is neither a solid nor a face.
  bool isInside(const KMDataMeshElem* e) {
    const gp_Pnt c(elementCentre(e));
    if (mySolid) {
      mySolid->Perform(c, 1e-7);
      return mySolid->State() == TopAbs_IN || mySolid->State() == TopAbs_ON;
    }
    if (myProjector) {
      myProjector->Perform(c);
      if (!myProjector->IsDone()) return false;
      for (int i = 1; i <= myProjector->NbExt(); ++i)
        if (myProjector->SquareDistance(i) <= 1e-7 * 1e-7) return true;
    }
    return false;
  }

 private:
  std::unique_ptr<BRepClass3d_SolidClassifier> mySolid;
  std::unique_ptr<BRepAdaptor_Surface> mySurface;
  std::unique_ptr<Extrema_ExtPS> myProjector;
};

/// The elements next to `elements` (through nodes not in `nodesNot`) that lie in the area.
void collectInArea(const TIDSortedElemSet& elements, const TIDSortedElemSet& nodesNot,
                   const TopoDS_Shape& area, TIDSortedElemSet& affected) {
  AreaClassifier classifier(area);
  for (const KMDataMeshElem* e : elements) {
    if (!e) continue;
    for (int i = 0; i < e->get_number_of_nodes(); ++i) {
      const KMDataMeshNode* node = e->get_mesh_node(i);
      if (!node || inIdSet(nodesNot, node)) continue;
      KMDataElemIteratorPtr it = node->get_inverse_elem_iter(KMDataElem_All);
      while (it->more()) {
        const KMDataMeshElem* user = it->next();
        if (!user || elements.count(user) || affected.count(user)) continue;
        if (classifier.isInside(user)) affected.insert(user);
      }
    }
  }
}

}  // namespace

void KMESHMeshEditor::_copy_placement(const KMDataMeshNode* from, const KMDataMeshNode* to) {
  KMESHDataMesh* dm = get_data_mesh();
  if (!dm || !from || !to) return;
  const KMDataPlacementPtr& place = from->get_placement();
  if (!place) return;
  const int shapeId = place->GetShapeId();
  if (shapeId < 1) return;
  switch (place->get_placement_type()) {
    case 0:
      dm->set_node_to_vertex(to, shapeId);
      break;
    case 1: {
      auto edge = boost::dynamic_pointer_cast<const KMDataPlacementEdge>(place);
      dm->set_node_to_edge(to, shapeId, edge ? edge->get_user_coefficient() : 0.0);
      break;
    }
    case 2: {
      auto face = boost::dynamic_pointer_cast<const KMDataPlacementFace>(place);
      dm->set_node_to_face(to, shapeId, face ? face->get_user_coefficient() : 0.0,
                           face ? face->get_visitor_coefficient() : 0.0);
      break;
    }
    default:
      break;
  }
}

const KMDataMeshElem* KMESHMeshEditor::renode(const KMDataMeshElem* e,
                                             const std::vector<const KMDataMeshNode*>& nodes) {
  if (e->get_element_type() == KMDataElem_Volume && e->is_polyhedron()) {
    auto* poly = dynamic_cast<const KMDataVolumePolyByNodes*>(e);
    return poly ? set_polyhedron_nodes(e, nodes, poly->get_quantities()) : nullptr;
  }
  return set_elem_nodes(e, nodes);
}

bool KMESHMeshEditor::_duplicate_nodes(KMESHDataMesh* mesh, const TIDSortedElemSet& elements,
                                       const TIDSortedElemSet& nodesNot,
                                       std::map<const KMDataMeshNode*, const KMDataMeshNode*>& nodeMap,
                                       bool isDoubleElem) {
  if (!mesh) return false;
  bool changed = false;
  for (const KMDataMeshElem* e : elements) {
    if (!e) continue;
    const std::vector<const KMDataMeshNode*> old = nodeList(e);
    std::vector<const KMDataMeshNode*> nodes = old;
    for (const KMDataMeshNode*& node : nodes) {
      auto found = nodeMap.find(node);
      if (found != nodeMap.end()) {
        node = found->second;
        continue;
      }
      if (!isDoubleElem || inIdSet(nodesNot, node)) continue;
      // A copy the data mesh refuses leaves this node shared; the element is still doubled
      // on the copies that were made.
      const KMDataMeshNode* copy = mesh->add_node(node->X(), node->Y(), node->Z());
      if (!copy) continue;
      _copy_placement(node, copy);
      nodeMap[node] = copy;
      last_generated_nodes.Append(copy);
      node = copy;
    }
    if (nodes == old) continue;
    changed = true;
    if (isDoubleElem) {
      if (e->get_element_type() == KMDataElem_Volume && e->is_polyhedron()) {
        auto* poly = dynamic_cast<const KMDataVolumePolyByNodes*>(e);
        if (const KMDataMeshElem* made = poly ? mesh->add_poly_volume(nodes, poly->get_quantities())
                                              : nullptr)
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

bool KMESHMeshEditor::duplicate_nodes(const TIDSortedElemSet& elements,
                                      const TIDSortedElemSet& nodesNot,
                                      const TIDSortedElemSet& affected) {
  clear_last_generated();
  KMESHDataMesh* dm = get_data_mesh();
  if (elements.empty() || !dm) return false;
  std::map<const KMDataMeshNode*, const KMDataMeshNode*> nodeMap;
  _duplicate_nodes(dm, elements, nodesNot, nodeMap, true);
  return _duplicate_nodes(dm, affected, nodesNot, nodeMap, false);
}

bool KMESHMeshEditor::duplicate_nodes(const std::list<int>& nodeIds,
                                      const std::list<int>& elementIds) {
  clear_last_generated();
  KMESHDataMesh* dm = get_data_mesh();
  if (nodeIds.empty() || !dm) return false;
  std::map<const KMDataMeshNode*, const KMDataMeshNode*> nodeMap;
  for (int id : nodeIds) {
    const KMDataMeshNode* node = dm->look_for_node(id);
    if (!node) continue;
    const KMDataMeshNode* copy = dm->add_node(node->X(), node->Y(), node->Z());
    if (!copy) continue;
    _copy_placement(node, copy);
    nodeMap[node] = copy;
    last_generated_nodes.Append(copy);
  }
  std::vector<std::pair<const KMDataMeshElem*, std::vector<const KMDataMeshNode*>>> noted;
  for (int id : elementIds) {
    const KMDataMeshElem* e = dm->look_for_element(id);
    if (!e || e->get_element_type() == KMDataElem_Node) continue;
    std::vector<const KMDataMeshNode*> nodes = nodeList(e);
    for (const KMDataMeshNode*& node : nodes) {
      auto found = nodeMap.find(node);
      if (found != nodeMap.end()) node = found->second;
    }
    noted.emplace_back(e, std::move(nodes));
  }
  for (auto& [e, nodes] : noted) renode(e, nodes);
  return true;
}

bool KMESHMeshEditor::duplicate_nodes_on_area(const TIDSortedElemSet& elements,
                                              const TIDSortedElemSet& nodesNot,
                                              const TopoDS_Shape& area) {
  if (area.IsNull()) return false;
  TIDSortedElemSet affected;
  collectInArea(elements, nodesNot, area, affected);
  return duplicate_nodes(elements, nodesNot, affected);
}

bool KMESHMeshEditor::get_elem_influenced_by_node_duplication(const TIDSortedElemSet& elements,
                                                              const TIDSortedElemSet& nodesNot,
                                                              const TopoDS_Shape& area,
                                                              TIDSortedElemSet& affected) {
  if (!area.IsNull()) {
    collectInArea(elements, nodesNot, area, affected);
    return true;
  }
  std::set<const KMDataMeshNode*> processed;
  std::set<const KMDataMeshElem*> examined;
  std::vector<const KMDataMeshElem*> candidateEdges;
  for (const KMDataMeshElem* face : elements) {
    if (!face || face->get_element_type() != KMDataElem_Face) continue;
    gp_XYZ normal;
    if (!KMESHMeshSchemes::get_face_normal(face, normal, true)) continue;
    std::set<const KMDataMeshNode*> faceNodes;  // ascending address
    for (int i = 0; i < face->get_number_of_nodes(); ++i)
      if (face->get_mesh_node(i)) faceNodes.insert(face->get_mesh_node(i));
    for (const KMDataMeshNode* node : faceNodes) {
      if (inIdSet(nodesNot, node) || !processed.insert(node).second) continue;
      const gp_XYZ at(node->X(), node->Y(), node->Z());
      KMDataElemIteratorPtr it = node->get_inverse_elem_iter(KMDataElem_All);
      while (it->more()) {
        const KMDataMeshElem* user = it->next();
        if (elements.count(user) || !examined.insert(user).second) continue;
        if (normal.Dot(elementCentre(user) - at) > 0.0)
          affected.insert(user);
        else if (user->get_element_type() == KMDataElem_Edge)
          candidateEdges.push_back(user);
      }
    }
  }
  for (const KMDataMeshElem* edge : candidateEdges) {
    bool all = true;
    for (int i = 0; i < edge->get_number_of_nodes() && all; ++i)
      all = processed.count(edge->get_mesh_node(i)) > 0;
    if (all) affected.insert(edge);
  }
  return true;
}
