// Border and skin meshes: the free faces of volumes and the free edges of volumes and faces
// made into elements of this mesh or of another one.

#include <TopAbs_ShapeEnum.hxx>

#include <memory>

#include "KMDataCellUtility.h"
#include "KMDataEdge.h"
#include "KMDataFace.h"
#include "KMDataVolume.h"
#include "KMDataMeshNode.h"
#include "KMDataVolumePolyByNodes.h"
#include "KMESHDataGroup.h"
#include "KMESHDataMesh.h"
#include "KMESHGroup.h"
#include "KMESHMesh.h"
#include "KMESHMeshEditor.h"
#include "KMESHMesherHelper.h"
#include "KMESHMeshSchemes.h"
#include "KORVANException.h"

namespace {

// Finds the free faces of volumes, or the free edges of volumes and faces, and makes elements on
// those that have none yet. Both public methods walk their sources with a cell utility, turn a
// free side into a node list and look that list up in the mesh before adding anything.
// create_border_mesh sorts the sides of one source into found and missing, then maps nodes into
// the target mesh, adds what is missing and lastly fills the group. create_skin_mesh_from_3D is
// the short form: faces only, in this mesh, with no group and no copies.
typedef std::vector<const KMDataMeshNode*> TNodes;

/// A face connectivity from the cell utility's face nodes (corners and medium nodes
/// alternating for a quadratic volume): corners, then medium nodes, then the face centre.
TNodes faceConnectivity(const KMDataCellUtility& tool, int face, bool quadratic, int centreIndex) {
  const int count = tool.get_facenodes_count(face);
  const KMDataMeshNode** fn = tool.get_nodes_of_face(face);
  TNodes nodes;
  if (!quadratic) {
    nodes.assign(fn, fn + count);
    return nodes;
  }
  // With eight nodes c0 m0 c1 m1 c2 m2 c3 m3 the even steps give c0 c1 c2 c3 and the odd ones m0
  // m1 m2 m3. A ninth node also has an even index, so it is held back here and appended last.
  for (int k = 0; k < count; k += 2)
    if (!(count == 9 && k == 8)) nodes.push_back(fn[k]);
  for (int k = 1; k < count; k += 2) nodes.push_back(fn[k]);
  if (count == 9) nodes.push_back(fn[8]);
  if (centreIndex > 0) nodes.push_back(tool.get_element()->get_mesh_node(centreIndex));
  return nodes;
}

/// An existing face on `nodes`; a nine-node connectivity also matches the eight-node face the
/// data mesh makes of it.
const KMDataMeshElem* existingFace(const TNodes& nodes) {
  if (const KMDataMeshElem* f = KMDataMeshHub::look_for_element(nodes, KMDataElem_Face, false))
    return f;
  // The centre is the last of the nine, so the first eight are exactly the corners and medium
  // nodes.
  if (nodes.size() == 9)
    return KMDataMeshHub::look_for_element(TNodes(nodes.begin(), nodes.begin() + 8),
                                           KMDataElem_Face, false);
  return nullptr;
}

const KMDataMeshElem* existingEdge(const TNodes& nodes) {
  return KMDataMeshHub::look_for_element(nodes, KMDataElem_Edge, false);
}

}  // namespace

// Returns the number of missing border elements it tried to make, not the number found. An empty
// set stands for all elements of the source type in this mesh.
int KMESHMeshEditor::create_border_mesh(const TIDSortedElemSet& elements, Bnd_Dimension dimension,
                                        KMESHGroup* group, KMESHMesh* targetMesh,
                                        bool copyElements, bool copyExistingBorder,
                                        bool groupExistingBorder, bool onlyAroundElements) {
  const KMDataElemType sourceType =
      dimension == EdgesFromFaces ? KMDataElem_Face : KMDataElem_Volume;
  const KMDataElemType borderType =
      dimension == FacesFromVolumes ? KMDataElem_Face : KMDataElem_Edge;
  if (!elements.empty() && (*elements.begin())->get_element_type() != sourceType)
    throw KORVANException("\"-=*Error: bad element type\"");
  KMESHDataMesh* dm = get_data_mesh();
  if (!dm) return 0;
  // The editor's own mesh as target is the same as none: copying its elements or its border
  // into itself would only double them.
  if (targetMesh == myMesh) targetMesh = nullptr;
  if (!targetMesh) copyElements = copyExistingBorder = false;
  KMESHMesh* tgt = targetMesh ? targetMesh : myMesh;
  KMESHDataMesh* tgtDM = tgt->get_data_mesh();
  if (!tgtDM) return 0;
  const bool otherMesh = targetMesh != nullptr;

  // Two editors on one target serve as two separate lists. Only the list of tgtEditor reaches the
  // group, so the choice of foundEditor decides whether border elements that already exist are
  // grouped.
  KMESHMeshEditor tgtEditor(tgt), tgtEditor2(tgt);
  KMESHMeshEditor& foundEditor = groupExistingBorder ? tgtEditor : tgtEditor2;
  const TIDSortedElemSet emptySet;
  // Without onlyAroundElements this stays empty even when elements were given, so the search for a
  // neighbouring face is not confined to them.
  const TIDSortedElemSet& testSet = onlyAroundElements ? elements : emptySet;

  // Nodes of the target mesh: the same identifiers and coordinates.
  auto mapNodes = [&](const TNodes& nodes, TNodes& mapped) -> bool {
    mapped.clear();
    for (const KMDataMeshNode* n : nodes) {
      if (!otherMesh) {
        mapped.push_back(n);
        continue;
      }
      const int id = int(n->get_id());
      // The id alone decides the match. A node the target already has under it is reused, which
      // lets neighbouring elements share their nodes.
      const KMDataMeshNode* m = tgtDM->look_for_node(id);
      if (!m) m = tgtDM->add_node_and_id(n->X(), n->Y(), n->Z(), id);
      if (!m) return false;
      mapped.push_back(m);
    }
    return true;
  };
  // A copy of `e` in the target mesh made by `editor` (appended to its last-generated list).
  auto copyElement = [&](KMESHMeshEditor& editor, const KMDataMeshElem* e) {
    TNodes nodes, mapped;
    for (int i = 0; i < e->get_number_of_nodes(); ++i) nodes.push_back(e->get_mesh_node(i));
    if (!mapNodes(nodes, mapped)) return;
    // A polyhedron cannot be rebuilt from its nodes alone: the quantities tell how they are split
    // into faces. This path bypasses the editor, so the new element is appended to its list by
    // hand.
    if (e->get_element_type() == KMDataElem_Volume && e->is_polyhedron()) {
      if (auto* poly = dynamic_cast<const KMDataVolumePolyByNodes*>(e))
        if (const KMDataMeshElem* made = tgtDM->add_poly_volume(mapped, poly->get_quantities()))
          editor.last_generated_elements.Append(made);
      return;
    }
    editor.add_element(mapped, e->get_element_type(), e->is_polyhedron());
  };

  // A border element made in this mesh goes to the face or edge that all its links lie on.
  std::unique_ptr<KMESHMesherHelper> helper;
  const TopAbs_ShapeEnum borderShape = borderType == KMDataElem_Face ? TopAbs_FACE : TopAbs_EDGE;
  auto bindToShape = [&](const KMDataMeshElem* e) {
    const int corners = e->is_quadratic_element() ? e->get_corner_nodes_count()
                                                  : e->get_number_of_nodes();
    if (!helper) helper = std::make_unique<KMESHMesherHelper>(*myMesh);
    std::set<std::pair<TopAbs_ShapeEnum, int>> supports;
    for (int i = 0; i < corners; ++i) {
      // The second round would only test the same link backwards.
      if (corners == 2 && i == 1) break;  // an edge has one link
      const std::pair<int, TopAbs_ShapeEnum> s = helper->get_middle_node_index(
          e->get_mesh_node(i), e->get_mesh_node((i + 1) % corners), false, TopAbs_SHAPE);
      if (s.first <= 0 || s.second == TopAbs_SOLID || s.second == TopAbs_SHELL ||
          s.second == TopAbs_COMPOUND || s.second == TopAbs_COMPSOLID)
        return;
      // The pair starts with the shape type, and TopAbs_FACE sorts before TopAbs_EDGE, so the
      // first entry is the support of highest dimension.
      supports.insert({s.second, s.first});
    }
    if (supports.empty()) return;
    const auto first = *supports.begin();
    // Other supports must be of another type and lie on the first. Links on face 12, face 12 and
    // edge 5 give two entries, and the element goes to face 12 if edge 5 bounds it. Links on two
    // different faces leave it unbound.
    if (supports.size() > 1) {
      const TopoDS_Shape& main = dm->get_shape_by_index(first.second);
      for (auto it = std::next(supports.begin()); it != supports.end(); ++it)
        if (it->first == first.first ||
            !KMESHMesherHelper::is_subshape(dm->get_shape_by_index(it->second), main))
          return;
    }
    if (first.first == borderShape) dm->set_elem_to_shape(e, first.second);
  };

  // Kept across all sources, so an edge between two border faces is taken along once.
  std::set<const KMDataMeshElem*> takenEdges;
  int created = 0;
  std::vector<const KMDataMeshElem*> sources;
  if (!elements.empty()) {
    // The sources are gathered before anything is added, since new border elements may go into the
    // very mesh that is being walked.
    sources.assign(elements.begin(), elements.end());
  } else {
    for (KMDataElemIteratorPtr it = dm->get_element_iterator(sourceType); it->more();) {
      const KMDataMeshElem* e = it->next();
      if (e->get_element_type() == sourceType) sources.push_back(e);
    }
  }

  KMDataCellUtility tool;
  for (const KMDataMeshElem* src : sources) {
    std::vector<const KMDataMeshElem*> found;
    std::vector<TNodes> missing;
    auto lookUp = [&](const TNodes& conn, KMDataElemType type) {
      const KMDataMeshElem* e = type == KMDataElem_Face ? existingFace(conn) : existingEdge(conn);
      if (e)
        found.push_back(e);
      else
        missing.push_back(conn);
    };
    if (src->get_element_type() == KMDataElem_Volume) {
      if (!tool.set_cell(src, true)) continue;
      tool.set_external_face_normal();
      // The face nodes of a polyhedron are not read as alternating corners and medium nodes, so it
      // takes the linear path.
      const bool quadratic = src->is_quadratic_element() && !src->is_polyhedron();
      for (int f = 0; f < tool.get_number_of_faces(); ++f) {
        const KMDataMeshElem* other = nullptr;
        bool border = tool.is_border_face(f, &other);
        // Of two volumes sharing a face, with just one of them given, that face counts as border
        // only under onlyAroundElements.
        if (!border && onlyAroundElements && other && !elements.count(other)) border = true;
        if (!border) continue;
        const int count = tool.get_facenodes_count(f);
        const KMDataMeshNode** fn = tool.get_nodes_of_face(f);
        if (borderType == KMDataElem_Edge) {
          if (quadratic) {
            for (int k = 0; k + 2 <= count; k += 2) lookUp({fn[k], fn[k + 2], fn[k + 1]}, borderType);
          } else {
            // The last link reads one entry past count, so the array must repeat its first node
            // there: with four nodes, k = 3 pairs fn[3] with fn[4].
            for (int k = 0; k < count; ++k) lookUp({fn[k], fn[k + 1]}, borderType);
          }
          continue;
        }
        lookUp(faceConnectivity(tool, f, quadratic, tool.get_face_mid_node_index(f)), borderType);
        if (otherMesh) {
          // The edges along the face travel with it into the other mesh.
          const int step = quadratic ? 2 : 1;
          const KMDataMeshNode** n = tool.get_nodes_of_face(f);
          for (int k = 0; k + step <= count; k += step) {
            const KMDataMeshElem* edge =
                quadratic ? KMDataMeshHub::look_for_edge(n[k], n[k + 2], n[k + 1])
                          : KMDataMeshHub::look_for_edge(n[k], n[k + 1]);
            if (edge && takenEdges.insert(edge).second) found.push_back(edge);
          }
        }
      }
    } else if (src->get_element_type() == KMDataElem_Face) {
      const int corners = src->get_corner_nodes_count();
      const bool quadratic = src->is_quadratic_element();
      TIDSortedElemSet avoid;
      // The face itself lies on each of its links and would otherwise be found as its own
      // neighbour.
      avoid.insert(src);
      for (int i = 0; i < corners; ++i) {
        const KMDataMeshNode* a = src->get_mesh_node(i);
        const KMDataMeshNode* b = src->get_mesh_node((i + 1) % corners);
        if (KMESHMeshSchemes::find_face_with_linked_nodes(a, b, testSet, avoid)) continue;
        if (quadratic)
          lookUp({a, b, src->get_mesh_node(corners + i)}, KMDataElem_Edge);
        else
          lookUp({a, b}, KMDataElem_Edge);
      }
    }

    for (const TNodes& conn : missing) {
      TNodes mapped;
      if (!mapNodes(conn, mapped)) {
        ++created;  // asked for, though the target refused its nodes
        continue;
      }
      // The first look-up was in this mesh and before anything was made for this source. This one
      // asks the target and also catches an element made a moment ago; a skipped one is not
      // counted.
      if (onlyAroundElements && KMDataMeshHub::look_for_element(mapped, borderType, false))
        continue;
      const bool linear =
          borderType == KMDataElem_Edge ? mapped.size() == 2 : (mapped.size() <= 4 ||
                                                                src->is_polyhedron() ||
                                                                !src->is_quadratic_element());
      // The last argument asks for a polygon. Five nodes from a polyhedron give one, while six
      // nodes from a quadratic volume are a quadratic triangle and must not.
      const KMDataMeshElem* made =
          tgtEditor.add_element(mapped, borderType, linear && mapped.size() > 4);
      ++created;
      // Shape indices belong to this mesh, so elements made in another one are not bound.
      if (made && !otherMesh && myMesh->has_shape_to_mesh()) bindToShape(made);
    }
    for (const KMDataMeshElem* e : found) {
      if (copyExistingBorder)
        copyElement(foundEditor, e);
      else
        foundEditor.last_generated_elements.Append(e);
    }
  }

  // This has to come before the lists are cleared. A group whose database is not a KMESHDataGroup
  // is left as it is.
  if (group)
    if (auto* dataGroup = dynamic_cast<KMESHDataGroup*>(group->get_group_database()))
      for (int i = 1; i <= tgtEditor.last_generated_elements.Length(); ++i)
        dataGroup->get_element_group().add_elem(tgtEditor.last_generated_elements.Value(i));
  tgtEditor.clear_last_generated();
  tgtEditor2.clear_last_generated();

  // Sources are copied only after the group is filled, so their copies stay out of it.
  if (copyElements && otherMesh)
    for (const KMDataMeshElem* src : sources) {
      copyElement(tgtEditor, src);
      tgtEditor.clear_last_generated();
    }
  return created;
}

// Returns false only when there is no data mesh; a mesh without volumes gives true and no faces.
bool KMESHMeshEditor::create_skin_mesh_from_3D() {
  KMESHDataMesh* dm = get_data_mesh();
  if (!dm) return false;
  // Volumes first: the faces made below must not change what is walked.
  std::vector<const KMDataMeshElem*> volumes;
  for (KMDataElemIteratorPtr it = dm->get_element_iterator(KMDataElem_Volume); it->more();) {
    const KMDataMeshElem* e = it->next();
    if (e->get_element_type() == KMDataElem_Volume) volumes.push_back(e);
  }
  KMDataCellUtility tool;
  for (const KMDataMeshElem* v : volumes) {
    if (!tool.set_cell(v, false)) continue;
    tool.set_external_face_normal();
    const bool quadratic = v->is_quadratic_element() && !v->is_polyhedron();
    for (int f = 0; f < tool.get_number_of_faces(); ++f) {
      if (!tool.is_border_face(f)) continue;
      // With -1 no centre node is fetched from the volume, so a centre appears only when the
      // face's own list has nine nodes.
      const TNodes nodes = faceConnectivity(tool, f, quadratic, -1);
      // Faces already present are kept, so a second run adds none where the first one made them.
      if (existingFace(nodes)) continue;
      add_element(nodes, KMDataElem_Face, !quadratic && nodes.size() > 4);
    }
  }
  return true;
}
