// Border meshes: the free faces and edges of volumes and the free edges of faces, made
// explicit in this mesh or another; the skin of a volume mesh.

#include <TopoDS_Shape.hxx>

#include <algorithm>
#include <iterator>
#include <map>
#include <set>

#include "KMDataCellUtility.h"
#include "KMDataEdge.h"
#include "KMDataFace.h"
#include "KMDataMeshNode.h"
#include "KMDataVolume.h"
#include "KMDataVolumePolyByNodes.h"
#include "KMESHDataGroup.h"
#include "KMESHDataMesh.h"
#include "KMESHGroup.h"
#include "KMESHMesh.h"
#include "KMESHMeshEditor.h"
#include "KMESHMeshSchemes.h"
#include "KMESHMesherHelper.h"
#include "KORVANException.h"

namespace {

typedef std::vector<const KMDataMeshNode*> TNodes;

TNodes nodesOf(const KMDataMeshElem* e) {
  TNodes v;
  for (int i = 0; i < e->get_number_of_nodes(); ++i) v.push_back(e->get_mesh_node(i));
  return v;
}

// The connectivity of face f of the bound volume: corners, then medium nodes, then a centre.
TNodes faceConnectivity(const KMDataCellUtility& tool, int f, bool quadratic) {
  const int count = tool.get_facenodes_count(f);
  const KMDataMeshNode** c = tool.get_nodes_of_face(f);
  TNodes out;
  if (!c) return out;
  if (!quadratic) return TNodes(c, c + count);
  const int ring = count % 2 == 1 ? count - 1 : count;
  for (int k = 0; k < ring; k += 2) out.push_back(c[k]);
  for (int k = 1; k < ring; k += 2) out.push_back(c[k]);
  const int mid = tool.get_face_mid_node_index(f);
  if (mid > 0) out.push_back(tool.get_nodes()[std::size_t(mid)]);
  else if (count % 2 == 1) out.push_back(c[count - 1]);
  return out;
}

// The border edges of one face connectivity (corners first): corner, next corner and the
// medium node between them when quadratic.
std::vector<TNodes> faceEdges(const TNodes& f, bool quadratic) {
  std::vector<TNodes> out;
  const int k = quadratic ? int(f.size()) / 2 : int(f.size());
  for (int i = 0; i < k; ++i) {
    TNodes e = {f[std::size_t(i)], f[std::size_t((i + 1) % k)]};
    if (quadratic) e.push_back(f[std::size_t(k + i)]);
    out.push_back(e);
  }
  return out;
}

}  // namespace

int KMESHMeshEditor::create_border_mesh(const TIDSortedElemSet& elements, Bnd_Dimension dimension,
                                        KMESHGroup* group, KMESHMesh* targetMesh,
                                        bool copyElements, bool copyExistingBorder,
                                        bool groupExistingBorder, bool onlyAroundElements) {
  KMESHDataMesh* dm = get_data_mesh();
  if (!dm) return 0;
  const KMDataElemType sourceType = dimension == EdgesFromFaces ? KMDataElem_Face : KMDataElem_Volume;
  const KMDataElemType borderType = dimension == FacesFromVolumes ? KMDataElem_Face : KMDataElem_Edge;
  if (!elements.empty() && (*elements.begin())->get_element_type() != sourceType)
    throw KORVANException("\"-=*Error: bad element type\"");
  if (targetMesh == myMesh) targetMesh = nullptr;
  const bool other = targetMesh != nullptr;
  if (!other) copyElements = copyExistingBorder = false;
  KMESHMesh* tm = other ? targetMesh : myMesh;
  KMESHDataMesh* tdm = tm->get_data_mesh();
  KMESHMeshEditor targetEditor(tm), secondEditor(tm);
  KMESHMeshEditor& foundEditor = groupExistingBorder ? targetEditor : secondEditor;
  const TIDSortedElemSet none;
  const TIDSortedElemSet& around = onlyAroundElements ? elements : none;

  std::vector<const KMDataMeshElem*> sources;
  if (!elements.empty()) {
    sources.assign(elements.begin(), elements.end());
  } else {
    for (KMDataElemIteratorPtr it = dm->get_element_iterator(sourceType); it->more();) {
      const KMDataMeshElem* e = it->next();
      if (e->get_element_type() == sourceType) sources.push_back(e);
    }
  }
  // Nodes in the target mesh under the source ids. A target node of that id that lies
  // elsewhere belongs to something else the target holds: the border gets a node of its own
  // there, one per source node, rather than faces strung between unrelated nodes.
  std::map<const KMDataMeshNode*, const KMDataMeshNode*> own;
  auto mapped = [&](const TNodes& n) {
    TNodes out;
    for (const KMDataMeshNode* x : n) {
      if (!other) {
        out.push_back(x);
        continue;
      }
      const KMDataMeshNode* t = tdm->look_for_node(int(x->get_id()));
      if (t && (t->X() != x->X() || t->Y() != x->Y() || t->Z() != x->Z())) {
        auto at = own.find(x);
        if (at == own.end()) at = own.emplace(x, tdm->add_node(x->X(), x->Y(), x->Z())).first;
        t = at->second;
      } else if (!t) {
        t = tdm->add_node_and_id(x->X(), x->Y(), x->Z(), int(x->get_id()));
      }
      out.push_back(t);
    }
    return out;
  };
  // The shape a new border element of this mesh lies on, 0 for none: each link of its
  // corners has the support the mesher helper would give its medium node; the element lies
  // on the one face (or edge) that the other supports bound.
  KMESHMesherHelper helper(*myMesh);
  auto shapeOf = [&](const TNodes& corners) {
    if (!myMesh->has_shape_to_mesh()) return 0;
    std::set<std::pair<int, int>> links;  // (type, id)
    const int k = int(corners.size());
    for (int i = 0; i < k; ++i) {
      const std::pair<int, TopAbs_ShapeEnum> support = helper.get_middle_node_index(
          corners[std::size_t(i)], corners[std::size_t((i + 1) % k)], false, TopAbs_SHAPE);
      const TopAbs_ShapeEnum t = support.second;
      if (support.first <= 0 || support.first > dm->get_number_of_shapes() || t == TopAbs_SOLID ||
          t == TopAbs_SHELL || t == TopAbs_COMPOUND || t == TopAbs_COMPSOLID)
        return 0;
      links.insert({int(t), support.first});
    }
    if (links.empty()) return 0;
    const std::pair<int, int> first = *links.begin();
    const TopoDS_Shape& main = dm->get_shape_by_index(first.second);
    for (auto it = std::next(links.begin()); it != links.end(); ++it)
      if (it->first == first.first || !KMESHMesherHelper::is_subshape(dm->get_shape_by_index(it->second), main)) return 0;
    const TopAbs_ShapeEnum want = borderType == KMDataElem_Face ? TopAbs_FACE : TopAbs_EDGE;
    return TopAbs_ShapeEnum(first.first) == want ? first.second : 0;
  };

  int created = 0;
  std::set<const KMDataMeshElem*> edgesTaken;
  KMDataCellUtility tool;
  for (const KMDataMeshElem* src : sources) {
    std::vector<const KMDataMeshElem*> found;
    std::vector<TNodes> missing;
    if (src->get_element_type() == KMDataElem_Volume && sourceType == KMDataElem_Volume) {
      if (!tool.set_cell(src, true)) continue;
      tool.set_external_face_normal();
      const bool quadratic = src->is_quadratic_element();
      for (int f = 0; f < tool.get_number_of_faces(); ++f) {
        const KMDataMeshElem* neighbour = nullptr;
        bool border = tool.is_border_face(f, &neighbour);
        if (!border && onlyAroundElements && neighbour && !elements.count(neighbour)) border = true;
        if (!border) continue;
        const TNodes face = faceConnectivity(tool, f, quadratic);
        if (borderType == KMDataElem_Edge) {
          for (const TNodes& e : faceEdges(face, quadratic)) {
            if (const KMDataMeshElem* x = KMDataMeshHub::look_for_element(e, KMDataElem_Edge, false)) found.push_back(x);
            else missing.push_back(e);
          }
        } else {
          if (const KMDataMeshElem* x = KMDataMeshHub::look_for_element(face, KMDataElem_Face, false)) found.push_back(x);
          else missing.push_back(face);
          if (other)
            for (const TNodes& e : faceEdges(face, quadratic)) {
              const KMDataMeshElem* x = quadratic ? KMDataMeshHub::look_for_edge(e[0], e[1], e[2])
                                                  : KMDataMeshHub::look_for_edge(e[0], e[1]);
              if (x && edgesTaken.insert(x).second) found.push_back(x);
            }
        }
      }
    } else if (src->get_element_type() == KMDataElem_Face && sourceType == KMDataElem_Face) {
      const int k = src->get_corner_nodes_count();
      const bool quadratic = src->is_quadratic_element();
      const TIDSortedElemSet avoid{src};
      for (int i = 0; i < k; ++i) {
        const KMDataMeshNode* a = src->get_mesh_node(i);
        const KMDataMeshNode* b = src->get_mesh_node((i + 1) % k);
        if (KMESHMeshSchemes::find_face_with_linked_nodes(a, b, around, avoid)) continue;
        TNodes e = {a, b};
        if (quadratic && k + i < src->get_number_of_nodes()) e.push_back(src->get_mesh_node(k + i));
        if (const KMDataMeshElem* x = KMDataMeshHub::look_for_element(e, KMDataElem_Edge, false)) found.push_back(x);
        else missing.push_back(e);
      }
    }
    for (const TNodes& m : missing) {
      const TNodes nodes = mapped(m);
      // A border element shared by two faces of the border is made once.
      if (KMDataMeshHub::look_for_element(nodes, borderType, false)) continue;
      ++created;
      // The source's order, not the node count, tells a face with medium nodes from a polygon
      // of six or eight corners.
      const bool linear = borderType == KMDataElem_Edge
                              ? nodes.size() == 2
                              : !src->is_quadratic_element() || src->is_polyhedron();
      const KMDataMeshElem* made =
          targetEditor.add_element(nodes, borderType, borderType == KMDataElem_Face && linear && nodes.size() > 4);
      if (made && !other) {
        const std::size_t corners = borderType == KMDataElem_Edge ? 2 : (linear ? nodes.size() : nodes.size() / 2);
        const int shape = shapeOf(TNodes(nodes.begin(), nodes.begin() + long(corners)));
        if (shape > 0) dm->set_elem_to_shape(made, shape);
      }
    }
    for (const KMDataMeshElem* x : found) {
      if (copyExistingBorder) foundEditor.add_element(mapped(nodesOf(x)), x->get_element_type(), x->is_polyhedron());
      else foundEditor.last_generated_elements.Append(x);
    }
  }
  // The group takes what lies in its own mesh: the existing border of this mesh, found for a
  // border made in another one, is no member of a group there.
  if (group)
    if (auto* g = dynamic_cast<KMESHDataGroup*>(group->get_group_database()))
      for (int i = 1; i <= targetEditor.last_generated_elements.Length(); ++i) {
        const KMDataMeshElem* e = targetEditor.last_generated_elements(i);
        if (g->get_mesh() && g->get_mesh()->look_for_element(int(e->get_id())) != e) continue;
        g->get_element_group().add_elem(e);
      }
  targetEditor.clear_last_generated();
  secondEditor.clear_last_generated();
  // Only the elements of the source kind are copied: the others got no border either.
  if (copyElements && other)
    for (const KMDataMeshElem* src : sources) {
      if (src->get_element_type() != sourceType) continue;
      if (const auto* poly = dynamic_cast<const KMDataVolumePolyByNodes*>(src)) {
        tdm->add_poly_volume(mapped(poly->get_nodes_by_faces()), poly->get_quantities());
      } else {
        targetEditor.add_element(mapped(nodesOf(src)), sourceType, src->is_polyhedron());
      }
      targetEditor.clear_last_generated();
    }
  return created;
}

bool KMESHMeshEditor::create_skin_mesh_from_3D() {
  KMESHDataMesh* dm = get_data_mesh();
  if (!dm) return false;
  std::vector<const KMDataMeshElem*> volumes;
  for (KMDataVolumeIteratorPtr it = dm->get_volumes_iterator(); it->more();) volumes.push_back(it->next());
  KMDataCellUtility tool;
  for (const KMDataMeshElem* v : volumes) {
    if (!tool.set_cell(v, false)) continue;
    tool.set_external_face_normal();
    const bool quadratic = v->is_quadratic_element() && !v->is_polyhedron();
    for (int f = 0; f < tool.get_number_of_faces(); ++f) {
      if (!tool.is_border_face(f)) continue;
      const int count = tool.get_facenodes_count(f);
      const KMDataMeshNode** c = tool.get_nodes_of_face(f);
      if (!c) continue;
      TNodes face;
      if (!quadratic) {
        face.assign(c, c + count);
      } else {
        for (int k = 0; k < count; k += 2)
          if (!(count == 9 && k == 8)) face.push_back(c[k]);
        for (int k = 1; k < count; k += 2) face.push_back(c[k]);
        // The data mesh holds no 9-node faces: it keeps a bi-quadratic face as its 8-node
        // face, so that is the face to look for (and the one made).
      }
      if (KMDataMeshHub::look_for_element(face, KMDataElem_Face, false)) continue;
      add_element(face, KMDataElem_Face, !quadratic && face.size() > 4);
    }
  }
  return true;
}
