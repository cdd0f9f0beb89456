// Transformations of element sets (moves and copies, within the mesh or into another) and
// the groups of what an operation generated.

#include <gp_Mat.hxx>
#include <gp_XYZ.hxx>

#include <cctype>
#include <cmath>
#include <map>

#include "KMDataFace.h"
#include "KMDataMeshNode.h"
#include "KMDataVolume.h"
#include "KMDataPlacement.h"
#include "KMDataVolumePolyByNodes.h"
#include "KMESHDataGroup.h"
#include "KMESHDataMesh.h"
#include "KMESHGroup.h"
#include "KMESHMesh.h"
#include "KMESHMeshEditor.h"
#include "KORVANException.h"

namespace {

// New positions of node i of a mirrored element (each row is its own inverse).
const std::vector<int>* mirrorRow(const KMDataMeshElem* e) {
  // Two tables are needed because the node count alone is ambiguous: six nodes are a linear prism
  // or a quadratic triangle, eight a linear hexahedron or a quadratic quadrangle. A linear
  // triangle A, B, C becomes C, B, A.
  static const std::map<int, std::vector<int>> linear = {
      {3, {2, 1, 0}},          {4, {2, 1, 0, 3}},
      {5, {2, 1, 0, 3, 4}},    {6, {2, 1, 0, 5, 4, 3}},
      {8, {2, 1, 0, 3, 6, 5, 4, 7}}};
  static const std::map<int, std::vector<int>> quadratic = {
      {3, {1, 0, 2}},
      {6, {0, 2, 1, 5, 4, 3}},
      {8, {0, 3, 2, 1, 7, 6, 5, 4}},
      {10, {0, 2, 1, 3, 6, 5, 4, 7, 9, 8}},
      {13, {0, 3, 2, 1, 4, 8, 7, 6, 5, 9, 12, 11, 10}},
      {15, {0, 2, 1, 3, 5, 4, 8, 7, 6, 11, 10, 9, 12, 14, 13}},
      {20, {0, 3, 2, 1, 4, 7, 6, 5, 11, 10, 9, 8, 15, 14, 13, 12, 16, 19, 18, 17}}};
  const auto& table = e->is_quadratic_element() ? quadratic : linear;
  // A linear tetrahedron has four nodes like a quadrangle: the same row serves both.
  auto it = table.find(e->get_number_of_nodes());
  // The pointer leads into a static table and stays valid. Null sends the caller on to
  // reversedOther.
  return it == table.end() ? nullptr : &it->second;
}

// The reversed node order of the elements the mirror table has no row for (nine-node
// quadrangles, seven-node triangles, 27-node hexahedra, hexagonal prisms): the element
// reversal's own order.
std::vector<const KMDataMeshNode*> reversedOther(const KMDataMeshElem* e,
                                                 const std::vector<const KMDataMeshNode*>& img) {
  std::vector<const KMDataMeshNode*> r(img);
  const int n = int(img.size());
  if (e->get_element_type() == KMDataElem_Face) {
    // Node 0 stays and the other corners run backwards; the middle nodes follow their sides. For
    // nine nodes the corners become 0, 3, 2, 1 and the middles 7, 6, 5, 4, so the new first side
    // 0-3 gets its own middle node 7. The central node keeps its place from the copy.
    const int k = e->get_corner_nodes_count();
    for (int i = 1; i < k; ++i) r[std::size_t(i)] = img[std::size_t(k - i)];
    for (int i = 0; i < k && k + i < n; ++i) r[std::size_t(k + i)] = img[std::size_t(2 * k - 1 - i)];
    return r;
  }
  static const std::map<int, std::vector<int>> volume = {
      {12, {0, 5, 4, 3, 2, 1, 6, 11, 10, 9, 8, 7}},
      {27, {0, 3, 2, 1, 4, 7, 6, 5, 11, 10, 9, 8, 15, 14, 13, 12, 16, 19, 18, 17, 20, 24, 23, 22,
            21, 25, 26}}};
  auto it = volume.find(n);
  // An empty result means that no order is known for this node count, and the caller then skips
  // the element.
  if (it == volume.end()) return {};
  for (int i = 0; i < n; ++i) r[std::size_t(i)] = img[std::size_t(it->second[std::size_t(i)])];
  return r;
}

// Removes trailing white space but keeps the first character, even a blank one. The cast is needed
// because isspace is undefined for negative char values.
std::string rtrim(const std::string& s) {
  std::size_t end = s.size();
  while (end > 1 && std::isspace(static_cast<unsigned char>(s[end - 1]))) --end;
  return s.substr(0, end);
}

}  // namespace

// Moves the nodes in place, or copies nodes and elements within this mesh or into targetMesh; a
// target mesh means copying whatever copy says. The caller's set can change: a reversing move adds
// the elements around the moved nodes. Null is returned unless groups of a copy were asked for.
KMESHMeshEditor::PGroupIDs KMESHMeshEditor::transform_elem_nodes(TIDSortedElemSet& elems,
                                                                 const gp_Trsf& trsf, bool copy,
                                                                 bool make_groups,
                                                                 KMESHMesh* targetMesh) {
  clear_last_generated();
  KMESHDataMesh* dm = get_data_mesh();
  if (!dm) return nullptr;
  // A transformation with a part of no number would put every node at no place: a move would
  // lose the nodes' coordinates. Nothing is moved or made.
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 4; ++c)
      if (!std::isfinite(trsf.Value(r, c))) return nullptr;
  const char* name = "transformed";
  switch (trsf.Form()) {
    case gp_Rotation: name = "rotated"; break;
    case gp_Translation: name = "translated"; break;
    case gp_PntMirror:
    case gp_Ax1Mirror:
    case gp_Ax2Mirror: name = "mirrored"; break;
    case gp_Scale: name = "scaled"; break;
    default: break;
  }
  // A transformation turns elements inside out exactly when its linear part has a negative
  // determinant: plane and point mirrors and negative scales do, an axis mirror (a half turn)
  // does not.
  const bool reverses = trsf.VectorialPart().Determinant() < 0.0;
  // A plain move needs no work on elements, since they keep the same nodes and only the
  // coordinates change.
  const bool processElements = copy || reverses || targetMesh;

  KMESHMeshEditor targetEditor(targetMesh);
  KMESHDataMesh* tdm = targetMesh ? targetMesh->get_data_mesh() : nullptr;
  if (targetMesh && !tdm) return nullptr;

  NCollection_Sequence<const KMDataMeshElem*> nodeSources, elemSources;
  std::map<const KMDataMeshNode*, const KMDataMeshNode*, TIDCompare> images;
  TIDSortedElemSet noted;
  for (const KMDataMeshElem* e : elems) {
    if (!e) continue;
    const int n = e->get_number_of_nodes();
    for (int i = 0; i < n; ++i) {
      const KMDataMeshNode* node = e->get_mesh_node(i);
      // A node shared by several elements is handled once. Otherwise a move by 1 would shift a
      // node shared by two elements by 2.
      if (!node || images.count(node)) continue;
      images[node] = node;
      gp_XYZ p(node->X(), node->Y(), node->Z());
      trsf.Transforms(p);
      if (tdm || copy) {
        const KMDataMeshNode* made = (tdm ? tdm : dm)->add_node(p.X(), p.Y(), p.Z());
        if (!made) continue;
        images[node] = made;
        last_generated_nodes.Append(made);
        nodeSources.Append(node);
      } else {
        dm->move_node(node, p.X(), p.Y(), p.Z());
        // The old placement described the node's place on the geometry before the move, so it is
        // replaced.
        node->set_placement(KMDataPlacementSpace::get_origin_placement());
        if (reverses) {
          // Elements outside the set that use a moved node may have been turned inside out as
          // well, so they are gathered to be reversed below.
          KMDataElemIteratorPtr it = node->get_inverse_elem_iter(KMDataElem_All);
          while (it->more()) noted.insert(it->next());
        }
      }
    }
  }
  // Added only after the loop: inserted earlier, they could be reached by it and have their own
  // nodes moved too.
  elems.insert(noted.begin(), noted.end());

  if (processElements) {
    KMESHDataMesh* into = tdm ? tdm : dm;
    const bool create = tdm || copy;
    for (auto pos = elems.begin(); pos != elems.end();) {
      // The iterator is advanced before the element is handled, because the polyhedron branch may
      // erase it from the set.
      const KMDataMeshElem* e = *pos++;
      if (!e || e->get_element_type() == KMDataElem_Node) continue;
      const int n = e->get_number_of_nodes();
      std::vector<const KMDataMeshNode*> img;
      img.reserve(std::size_t(n));
      bool complete = true;
      auto imageOf = [&](const KMDataMeshNode* node) {
        auto it = images.find(node);
        if (it == images.end()) {
          // Happens in a move for a gathered neighbour with nodes that stayed in place. Such an
          // element is only partly mirrored and keeps its node order.
          complete = false;
          return static_cast<const KMDataMeshNode*>(nullptr);
        }
        return it->second;
      };
      const KMDataMeshElem* made = nullptr;
      if (e->get_element_type() == KMDataElem_Face && e->is_polyhedron()) {
        for (int i = 0; i < n; ++i) img.push_back(imageOf(e->get_mesh_node(i)));
        if (!complete) continue;
        if (reverses) std::reverse(img.begin(), img.end());
        if (create) made = into->add_poly_face(img);
        else dm->modify_polygon_nodes(e, img);
      } else if (const auto* poly = dynamic_cast<const KMDataVolumePolyByNodes*>(e)) {
        // Every face listed backwards in a mirror, so that the copy is not inside out.
        std::vector<int> sizes;
        const int nf = poly->get_number_of_faces();
        for (int f = 1; f <= nf; ++f) {
          const int c = poly->get_facenodes_count(f);
          sizes.push_back(c);
          // Face nodes are numbered from 1, so a face of four is read as 4, 3, 2, 1 in a mirror.
          // The nodes of all faces go into one flat list, and sizes tells where each face ends: a
          // cube gives six sizes of 4 and 24 nodes.
          for (int k = 1; k <= c; ++k)
            img.push_back(imageOf(poly->get_face_node(f, reverses ? c + 1 - k : k)));
        }
        if (!complete) continue;
        if (create) made = into->add_poly_volume(img, sizes);
        else {
          // The polyhedron may be re-created under its id: the caller's set gets the new one.
          elems.erase(e);
          if (const KMDataMeshElem* r = set_polyhedron_nodes(e, img, sizes)) elems.insert(r);
        }
      } else if (e->is_polyhedron()) {
        continue;
      } else {
        for (int i = 0; i < n; ++i) img.push_back(imageOf(e->get_mesh_node(i)));
        if (!complete) continue;
        if (reverses && n >= 3) {
          if (const std::vector<int>* row = mirrorRow(e)) {
            std::vector<const KMDataMeshNode*> r(img);
            // Here the row tells where node i goes, while reversedOther reads where it comes from.
            // As each row is its own inverse, both give the same order.
            for (int i = 0; i < n; ++i) r[std::size_t((*row)[std::size_t(i)])] = img[std::size_t(i)];
            img.swap(r);
          } else {
            img = reversedOther(e, img);
            if (img.empty()) continue;
          }
        }
        if (create && !tdm) {
          // This editor's own creation lists the copy.
          if (add_element(img, e->get_element_type(), e->is_polyhedron())) elemSources.Append(e);
          // Going on to the common code below would list the copy a second time, and the generated
          // elements would no longer match elemSources in length.
          continue;
        }
        if (create) {
          // The target editor keeps its own list of results, so the copy is also recorded in this
          // editor's list below.
          made = targetEditor.add_element(img, e->get_element_type(), e->is_polyhedron());
        } else if (n > 2) {
          // Without creation this point is reached only by a reversing move, so the same element
          // gets its nodes in the reversed order.
          dm->modify_elem_nodes(e, img.data(), n);
        }
      }
      if (made) {
        last_generated_elements.Append(made);
        elemSources.Append(e);
      }
    }
  }
  if (make_groups && (tdm || copy))
    return create_elem_groups(nodeSources, elemSources, name, targetMesh, true);
  return nullptr;
}

// Makes up to two groups for each non-empty group of this mesh: a body and a top for what was
// generated from its members. Entry i of each source list must name the origin of entry i of the
// matching generated list. The new groups go into targetMesh if given, and their ids are returned.
KMESHMeshEditor::PGroupIDs KMESHMeshEditor::create_elem_groups(
    const NCollection_Sequence<const KMDataMeshElem*>& nodeSources,
    const NCollection_Sequence<const KMDataMeshElem*>& elemSources, const std::string& postfix,
    KMESHMesh* targetMesh, bool topPresent) {
  PGroupIDs result(new std::list<int>);
  KMESHMesh* M = targetMesh ? targetMesh : myMesh;
  if (!myMesh || !M) return result;
  struct Record {
    KMESHDataGroupBase* source;
    KMESHDataGroup* body;
    KMESHDataGroup* top;
  };
  std::list<KMESHGroup*> groups;
  for (KMESHGroupIteratorPtr it = myMesh->get_mesh_groups(); it->more();) groups.push_back(it->next());
  if (groups.empty()) return result;
  const std::list<int> ids = M->get_mesh_groupIds();
  // Ids are handed out from the last listed one, two for each source group: after 7 the first pair
  // is 8 and 9, the next 10 and 11. Groups dropped as empty leave gaps.
  int nextId = ids.empty() ? 1 : ids.back() + 1;

  std::set<std::string> taken;
  std::map<KMDataElemType, std::vector<Record*>> byKind;
  // Must be a container that does not move its elements, as byKind keeps pointers to them.
  std::list<Record> records;
  for (KMESHGroup* g : groups) {
    KMESHDataGroupBase* d = g->get_group_database();
    if (!d || d->is_empty()) continue;
    taken.insert(g->get_name());
    d->set_internal_name(g->get_name());
    Record r{d, new KMESHDataGroup(nextId, M->get_data_mesh(), d->get_type()),
             new KMESHDataGroup(nextId + 1, M->get_data_mesh(), d->get_type())};
    nextId += 2;
    records.push_back(r);
    byKind[d->get_type()].push_back(&records.back());
  }
  // The new groups are owned here until they are added to the mesh, so they must be deleted before
  // an exception leaves the function.
  auto discardAll = [&]() {
    for (Record& r : records) {
      delete r.body;
      delete r.top;
    }
  };

  auto pass = [&](const NCollection_Sequence<const KMDataMeshElem*>& made,
                  const NCollection_Sequence<const KMDataMeshElem*>& sources, bool elements) {
    if (made.Length() != sources.Length()) {
      discardAll();
      throw KORVANException("KMESHMeshEditor::create_elem_groups(): invalid args");
    }
    int i = 1;
    const int len = sources.Length();
    while (i <= len) {
      const KMDataMeshElem* src = sources(i);
      if (!src) {
        ++i;
        continue;
      }
      int j = i;
      std::vector<const KMDataMeshElem*> items;
      // Collects a run of neighbouring entries with one source: sources A, A, B give two items for
      // A and one for B. If A came again later, it would form a run and a top of its own.
      for (; j <= len && sources(j) == src; ++j)
        if (made(j) && made(j) != src) items.push_back(made(j));
      i = j;
      auto kind = byKind.find(src->get_element_type());
      if (kind == byKind.end()) continue;
      const KMDataMeshElem* top = nullptr;
      if (elements) {
        // The last item of the source's own type is the top and the rest is body. A swept face
        // gives volumes for the body and the face at the far end for the top.
        for (std::size_t k = items.size(); k-- > 0;)
          if (items[k]->get_element_type() == src->get_element_type()) {
            top = items[k];
            items.erase(items.begin() + long(k));
            break;
          }
      } else if (!items.empty()) {
        // For nodes the last one made is the top: of three copies in a column, two go to the body.
        top = items.back();
        items.pop_back();
      }
      for (Record* r : kind->second) {
        if (!r->source->contain_elem(src)) continue;
        for (const KMDataMeshElem* e : items) r->body->get_element_group().add_elem(e);
        if (top) r->top->get_element_group().add_elem(top);
      }
    }
  };
  pass(last_generated_elements, elemSources, true);
  pass(last_generated_nodes, nodeSources, false);

  std::list<int> topIds;
  for (Record& r : records) {
    for (KMESHDataGroup* g : {r.body, r.top}) {
      if (g->is_empty()) {
        delete g;
        continue;
      }
      KMDataElemIteratorPtr first = g->get_elements();
      // The type is taken from the content, since the body made from a group of faces may hold
      // volumes and not faces.
      g->set_type(first->next()->get_element_type());
      const bool isTop = topPresent && g == r.top && g->get_type() == r.source->get_type();
      const std::string base = rtrim(r.source->get_internal_name());
      if (base != r.source->get_internal_name()) r.source->set_internal_name(base.c_str());
      std::string name;
      if (targetMesh) {
        name = isTop ? base + "_top" : base;
      } else {
        const std::string suffix = isTop ? "top" : postfix;
        name = base + "_" + suffix;
        // A name already in use gets a number: if wall_extruded is taken, wall_extruded_1 is tried
        // next, then wall_extruded_2.
        for (int counter = 1; taken.count(name); ++counter)
          name = r.source->get_internal_name() + "_" + suffix + "_" + std::to_string(counter);
        taken.insert(name);
      }
      g->set_internal_name(name.c_str());
      M->add_mesh_group(g);
      (isTop ? topIds : *result).push_back(g->get_id());
    }
  }
  // The ids of the top groups are put after those of the others.
  result->splice(result->end(), topIds);
  return result;
}
