#include "DriverGmshDataWriteMesh.h"

#include "DriverAsterDataWriteMesh.h"
#include "KMDataBall.h"
#include "KMDataEdge.h"
#include "KMDataFace.h"
#include "KMDataMeshElem0D.h"
#include "KMDataMeshNode.h"
#include "KMDataNodeOrder.h"
#include "KMDataVolume.h"
#include "KMESHDataGroupBase.h"
#include "KMESHDataMesh.h"
#include "Kernel_Utils.h"
#include "MeshVaultUtils.h"
#include "MeshTextBuffer.h"
#include "SolverMeshTools.h"
#include "gmshMeshRecords.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <list>
#include <map>
#include <set>

using namespace KMDataNodeOrder;

namespace {
// Of the entries of a list sorted by key (equal keys in the order met), the last of each key.
template <typename Pairs>
void keepLast(Pairs& list) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (kept > 0 && list[kept - 1].first == list[i].first)
      list[kept - 1] = list[i];
    else
      list[kept++] = list[i];
  }
  list.resize(kept);
}
}  // namespace

int DriverGmshDataWriteMesh::getGmshElemTypeByEdgeNodes(int n) { return n == 2 ? 1 : n == 3 ? 8 : -1; }
int DriverGmshDataWriteMesh::getGmshElemTypeByFaceNodes(int n) {
  switch (n) {
    case 3: return 2;
    case 4: return 3;
    case 6: return 9;
    case 8: return 16;
    default: return -1;
  }
}
int DriverGmshDataWriteMesh::getGmshElemTypeByVolumeNodes(int n) {
  switch (n) {
    case 4: return 4;
    case 5: return 7;
    case 6: return 6;
    case 8: return 5;
    case 10: return 11;
    case 13: return 19;
    case 15: return 18;
    case 20: return 17;
    case 27: return 12;
    default: return -1;
  }
}

std::string DriverGmshDataWriteMesh::asterTagName(int id) { return DriverAsterDataWriteMesh::asterGroupName(id); }

TransferFemMesh::Status DriverGmshDataReadMesh::Execute(bool) {
  return add_mesh_message("Gmsh import: reading MSH files is not supported", true);
}

TransferFemMesh::Status DriverGmshDataWriteMesh::Execute(bool binary) {
  if (binary) return TRANSFER_NO_FILE;
  return executeAscii();
}

TransferFemMesh::Status DriverGmshDataWriteMesh::executeAscii() {
  Kernel_Utils::CLocalizer locale;
  if (!myMesh) return add_mesh_message("Gmsh export: no mesh", true);
  if (const std::string why = SolverMesh::mesh_point_refusal(*myMesh, 3, "Gmsh"); !why.empty())
    return add_mesh_message("Gmsh export: " + why, true);
  // A group's id is its physical tag, but MSH 2.2 takes physical tags from 1 on: gmsh finds no
  // physical group of a negative tag, and tag 0 marks the cells of no group. A group whose id
  // is below 1 (a contact's master side) takes a tag above every group id and processor number
  // of the file, and keeps its name.
  // In a plain file a volume outside the groups carries its processor number as its tag: a
  // group of volumes whose id is the processor number of a volume it does not hold would take
  // that volume too, in gmsh's and meshio's eyes. Such a group takes a tag of its own as well.
  std::map<int, int> freshTags;  // group id below 1, or of such a group of volumes -> its tag
  {
    long long top = 0;
    std::set<int> below;
    std::map<int, std::vector<KMESHDataGroupBase*>> volumeGroups;  // plain mode, by id
    for (const std::list<KMESHDataGroupBase*>* list : {&myBCGroups, &myMatGroups, &myContactGroups})
      for (KMESHDataGroupBase* g : *list)
        if (g) {
          top = std::max(top, (long long)g->get_id());
          if (g->get_id() < 1) below.insert(g->get_id());
          if (!asterNaming && list == &myBCGroups && g->get_id() >= 1 && g->get_type() == KMDataElem_Volume)
            volumeGroups[g->get_id()].push_back(g);
        }
    if ((!below.empty() || !volumeGroups.empty()) && myMesh->get_volumes_count() > 0)
      for (KMDataVolumeIteratorPtr it = myMesh->get_volumes_iterator(false); it->more();) {
        const KMDataVolume* v = it->next();
        top = std::max(top, (long long)v->get_processor_id());
        const auto same = volumeGroups.find(v->get_processor_id());
        if (same != volumeGroups.end() && !below.count(same->first) &&
            std::any_of(same->second.begin(), same->second.end(), [&](KMESHDataGroupBase* g) { return !g->contain_elem(v); }))
          below.insert(same->first);
      }
    if (top + (long long)below.size() > INT_MAX)
      return add_mesh_message("Gmsh export: no physical tags are left for the groups of ids below 1", true);
    for (int id : below) freshTags[id] = int(++top);
  }
  auto tagOf = [&](const KMESHDataGroupBase* g) {
    const auto f = freshTags.find(g->get_id());
    return f == freshTags.end() ? g->get_id() : f->second;
  };
  errno = 0;
  MeshVaultUtils::SafeFile file(myFile);
  std::ofstream out;
  try {
    if (file.valid()) out.open(file.path(), std::ios::out | std::ios::trunc);
    if (!out.is_open()) out.setstate(std::ios::failbit);

    // The element table by element id; the node numbers are taken when the lines are written,
    // in the order of the ids. The primary elements come sorted; group members that are no
    // primary element join `extra`.
    struct Record {
      const KMDataMeshElem* element;
      int type;
      int physical;
    };
    auto byFirst = [](const auto& a, const auto& b) { return a.first < b.first; };
    std::vector<std::pair<int, Record>> table;
    std::map<int, Record> extra;
    table.reserve(std::size_t(myMesh->get_number_of_edges()) + std::size_t(myMesh->get_number_of_faces()) +
                  std::size_t(std::max(0, myMesh->get_volumes_count())));
    long long skipped = 0;
    auto record = [&](const KMDataMeshElem* e, int type, int physical) { return Record{e, type, physical < 0 ? 0 : physical}; };
    auto add = [&](const KMDataMeshElem* e, int type, int physical) {
      table.emplace_back(int(e->get_id()), record(e, type, physical));
    };
    if (myMesh->get_number_of_edges() > 0)
      for (KMDataEdgeIteratorPtr it = myMesh->get_edges_iterator(false); it->more();) {
        const KMDataEdge* e = it->next();
        if (!e->isPrimary()) continue;
        add(e, e->is_quadratic_element() ? 8 : 1, 0);
      }
    if (myMesh->get_number_of_faces() > 0)
      for (KMDataFaceIteratorPtr it = myMesh->get_faces_iterator(false); it->more();) {
        const KMDataFace* e = it->next();
        if (!e->isPrimary()) continue;
        const int type = e->is_polyhedron() ? -1 : getGmshElemTypeByFaceNodes(e->get_number_of_nodes());
        if (type < 0) {
          ++skipped;
          continue;
        }
        add(e, type, 0);
      }
    if (myMesh->get_volumes_count() > 0)
      for (KMDataVolumeIteratorPtr it = myMesh->get_volumes_iterator(false); it->more();) {
        const KMDataVolume* e = it->next();
        const int type = e->is_polyhedron() ? -1 : getGmshElemTypeByVolumeNodes(e->get_number_of_nodes());
        if (type < 0) {
          ++skipped;
          continue;
        }
        // An element without processor number has no physical group: tag 0, not -1.
        add(e, type, e->get_processor_id());
      }
    // A 0D element or a ball (a particle) is a point cell on its node (type 15) of the plain
    // file, as gmsh writes a mesh point; the Code_Aster mesh leaves them out, and counts them.
    long long points0d = 0;
    auto addPoint = [&](const KMDataMeshElem* e) {
      if (asterNaming)
        ++points0d;
      else if (e->get_number_of_nodes() == 1 && e->get_mesh_node(0))
        add(e, 15, 0);
    };
    if (myMesh->get_0d_elem_count() > 0)
      for (KMData0DIteratorPtr it = myMesh->get_elem0d_iterator(false); it->more();) addPoint(it->next());
    for (KMDataBallIteratorPtr it = myMesh->get_ball_iterator(false); it->more();) addPoint(it->next());
    // A mesh for Code_Aster without them would be a structure with holes: it is refused, as the
    // .mail mesh is, and the file written before stays.
    if (asterNaming && skipped > 0) {
      file.discard();
      return add_mesh_message("Code_Aster export: cannot write the mesh: it holds " + std::to_string(skipped) +
                                  " polygon(s) or polyhedra, which Code_Aster has no element for",
                              true);
    }
    std::stable_sort(table.begin(), table.end(), byFirst);
    keepLast(table);
    auto find = [&](int id) -> Record* {
      const auto at = std::lower_bound(table.begin(), table.end(), id, [](const auto& a, int b) { return a.first < b; });
      if (at != table.end() && at->first == id) return &at->second;
      const auto x = extra.find(id);
      return x == extra.end() ? nullptr : &x->second;
    };
    // The faces and edges of a solid part (and the edges of a shell) are no cells of the
    // Code_Aster mesh, which holds each part's own cells, and a node group has none: a condition
    // on them is held by point cells on their nodes, under the condition's physical group, which
    // PRE_GMSH makes a group of POI1 cells on those nodes.
    // In a plain file a group of nodes is held by point cells on them too, as gmsh writes a
    // physical point; of two groups with one id the first is written.
    std::vector<std::pair<int, int>> points;  // physical tag, node id
    std::set<int> withCells, withPoints;     // the condition groups that got cells or points
    std::set<const KMESHDataGroupBase*> firstOfId;
    // The Code_Aster mesh keeps a 27-node hexahedron's side centres, which its 8-node faces leave
    // out: the points of a condition on such a face hold the centre as well.
    const SolverMesh::Hex27Sides hex27Sides = asterNaming ? SolverMesh::Hex27Sides(*myMesh) : SolverMesh::Hex27Sides();
    {
      std::set<int> ids;
      for (const KMESHDataGroupBase* g : myBCGroups)
        if (g && ids.insert(g->get_id()).second) firstOfId.insert(g);
    }
    for (const KMESHDataGroupBase* g : myBCGroups) {
      const int kind = g ? int(g->get_group_type()) : -1;
      if (asterNaming ? kind != GUIGroupBoundary && kind != GUIGroupBoundary2 && kind != GUIGroupBoundaryRegistered
                      : !firstOfId.count(g) || g->get_type() != KMDataElem_Node)
        continue;
      const bool nodeGroup = g->get_type() == KMDataElem_Node;
      std::set<int> seen;
      auto point = [&](int node) {
        if (myMesh->look_for_node(node) && seen.insert(node).second) {
          points.emplace_back(tagOf(g), node);
          withPoints.insert(tagOf(g));
        }
      };
      for (KMDataElemIteratorPtr it = MeshVaultUtils::elements_by_id(g); it && it->more();) {
        const KMDataMeshElem* e = it->next();
        if (!e) continue;
        if (nodeGroup) {
          point(int(e->get_id()));
        } else if (find(int(e->get_id()))) {
          withCells.insert(tagOf(g));
        } else if (e->get_element_type() != KMDataElem_Node) {
          for (int k = 0; k < e->get_number_of_nodes(); ++k)
            if (const KMDataMeshNode* n = e->get_mesh_node(k)) point(int(n->get_id()));
          if (const std::uint64_t centre = hex27Sides.centre(e)) point(int(centre));
        }
      }
    }

    auto dimOf = [](KMDataElemType t) { return t == KMDataElem_Edge ? 1 : t == KMDataElem_Face ? 2 : t == KMDataElem_Volume ? 3 : 0; };
    std::vector<gmshMesh164::GmshRecordData> names;
    for (const KMESHDataGroupBase* g : myBCGroups) {
      if (!g) continue;
      const std::string name = asterNaming ? asterTagName(g->get_id()) : g->get_internal_name();
      // A condition group held by points is of dimension 0, beside its cells' where it has both.
      const bool nodeGroup = g->get_type() == KMDataElem_Node, byPoints = withPoints.count(tagOf(g)) > 0;
      if (nodeGroup || !byPoints || withCells.count(tagOf(g)))
        names.push_back({(unsigned short)dimOf(g->get_type()), unsigned(tagOf(g)), name});
      if (byPoints && !nodeGroup) names.push_back({0, unsigned(tagOf(g)), name});
    }
    // A part's group is named in the dimension of its cells (a shell's faces, a beam's edges):
    // gmsh and meshio look a name up by dimension and tag.
    if (asterNaming)
      for (const KMESHDataGroupBase* g : myMatGroups)
        if (g) {
          const int dim = dimOf(g->get_type());
          names.push_back({(unsigned short)(dim > 0 ? dim : 3), unsigned(tagOf(g)), asterTagName(g->get_id())});
        }
    gmshMesh164::write_stream(out, names);

    // The nodes in ascending id (of two nodes with one id, the one met last).
    std::vector<std::pair<int, const KMDataMeshNode*>> byId;
    byId.reserve(std::size_t(std::max(0, myMesh->get_number_of_nodes())));
    for (KMDataNodeIteratorPtr it = myMesh->get_nodes_iterator(false); it->more();) {
      const KMDataMeshNode* n = it->next();
      byId.emplace_back(int(n->get_id()), n);
    }
    std::stable_sort(byId.begin(), byId.end(), byFirst);
    keepLast(byId);
    {
      std::vector<gmshMesh2411::GmshRecordData> nodes;
      nodes.reserve(byId.size());
      for (const auto& [id, n] : byId) {
        gmshMesh2411::GmshRecordData r;
        r.id = id;
        r.x = n->X();
        r.y = n->Y();
        r.z = n->Z();
        nodes.push_back(r);
      }
      std::vector<std::pair<int, const KMDataMeshNode*>>().swap(byId);
      gmshMesh2411::write_stream(out, nodes);
    }

    // Group members carry their group's id as physical tag. In plain mode the members of the
    // face and edge groups are the group's elements in the one elements section, each listed
    // once (a member that is no element of the table, such as a boundary face that is not
    // primary, joins it); MSH 2.2 gives an element one physical tag, so a member of several
    // groups is written under the last of them. In group-id mode a cell keeps the tag of the
    // first group that holds it (its part's) and is written again, as gmsh writes such a cell,
    // under each further group that holds it: the part keeps all its cells, and a condition on
    // a part's own cells (a pressure on a shell) holds them too.
    long long shared = 0;
    std::map<int, int> taggedBy;  // element id -> the group that tagged it
    std::vector<Record> copies;
    std::set<std::pair<int, int>> copied;  // element id, group id
    // A cell of an earlier part is not written again for a later part that holds it too: the copy
    // would be a second element on the same nodes, with the later part's material and section.
    std::vector<std::string> sharedParts;
    auto tag = [&](const KMESHDataGroupBase* g, bool plain, bool part = false) {
      long long earlier = 0;
      for (KMDataElemIteratorPtr it = MeshVaultUtils::elements_by_id(g); it && it->more();) {
        const KMDataMeshElem* e = it->next();
        if (!e || (plain && e->get_element_type() != g->get_type())) continue;
        Record* found = find(int(e->get_id()));
        if (!found) {
          if (!plain || e->is_polyhedron() || g->get_type() == KMDataElem_Volume) continue;
          const int n = e->get_number_of_nodes();
          const int type = g->get_type() == KMDataElem_Face ? getGmshElemTypeByFaceNodes(n) : getGmshElemTypeByEdgeNodes(n);
          if (type < 0) continue;
          found = &(extra[int(e->get_id())] = record(e, type, 0));
        }
        const auto [before, fresh] = taggedBy.emplace(int(e->get_id()), tagOf(g));
        if (!plain && !fresh) {
          if (before->second != tagOf(g) && copied.emplace(int(e->get_id()), tagOf(g)).second) {
            if (part) {
              ++earlier;
            } else {
              copies.push_back(*found);
              copies.back().physical = tagOf(g);
            }
          }
          continue;
        }
        if (plain && !fresh && before->second != tagOf(g)) {
          ++shared;
          before->second = tagOf(g);
        }
        found->physical = tagOf(g);
      }
      if (earlier)
        sharedParts.push_back(SolverMesh::earlier_part_message(
            "Code_Aster export", earlier,
            "\"" + (g->get_internal_name().empty() ? asterTagName(g->get_id()) : g->get_internal_name()) + "\""));
    };
    if (asterNaming) {
      // The parts' groups first: their names are declared above, and the command file gives
      // each its material; a volume whose processor number is not its part's would leave the
      // group without cells. Condition groups then tag their faces and edges.
      for (const KMESHDataGroupBase* g : myMatGroups)
        if (g && g->get_type() != KMDataElem_Node) tag(g, false, true);
      for (const std::list<KMESHDataGroupBase*>* list : {&myBCGroups, &myContactGroups})
        for (const KMESHDataGroupBase* g : *list)
          if (g && g->get_type() != KMDataElem_Node) tag(g, false);
    } else if (!myBCGroups.empty()) {
      for (const KMESHDataGroupBase* g : myBCGroups)
        if (firstOfId.count(g) && (g->get_type() == KMDataElem_Face || g->get_type() == KMDataElem_Edge ||
                                   g->get_type() == KMDataElem_Volume))
          tag(g, true);
      clearBCGroups();
    }
    // The elementary tag follows the physical one: gmsh gives physical groups to elementary
    // entities, so elements of different groups must not share an entity. Elements in
    // ascending id, numbered from 1.
    const std::size_t count = table.size() + extra.size() + points.size() + copies.size();
    if (count > 0) {
      MeshTextBuffer text(out);
      text.put("$Elements\n").integer(count).put('\n');
      std::size_t number = 0;
      auto write = [&](const Record& r) {
        text.integer(++number).put(' ').integer(r.type).put(" 2 ").integer(r.physical).put(' ').integer(r.physical);
        if (r.type == 15) text.put(' ').integer(int(r.element->get_mesh_node(0)->get_id()));
        for (int k : to_file(Gmsh, shape_of(r.element))) {
          const KMDataMeshNode* n = r.element->get_mesh_node(k);
          text.put(' ').integer(n ? int(n->get_id()) : 0);
        }
        text.put('\n');
        text.end_record();
      };
      auto x = extra.begin();
      for (const auto& [id, r] : table) {
        for (; x != extra.end() && x->first < id; ++x) write(x->second);
        write(r);
      }
      for (; x != extra.end(); ++x) write(x->second);
      for (const auto& [physical, node] : points) {
        text.integer(++number).put(" 15 2 ").integer(physical).put(' ').integer(physical).put(' ').integer(node).put('\n');
        text.end_record();
      }
      for (const Record& r : copies) write(r);
      text.put("$EndElements\n");
    }
    out.flush();
    out.close();
    if (out.fail()) MESHVAULT_THROW("Error: bad Gmsh mesh file for header data.");
    if (!file.commit()) MESHVAULT_THROW("Error: " + file.failure("cannot replace " + myFile) + ".");
    Status status = TRANSFER_OK;
    if (skipped > 0)
      status = add_mesh_message("Gmsh export: " + std::to_string(skipped) + " polygon(s) or polyhedra have no MSH type and were not written",
                                false);
    if (points0d > 0)
      status = add_mesh_message("Code_Aster export: " + std::to_string(points0d) +
                                    " ball(s) or 0D element(s) have no cell of the mesh and were not written",
                                false);
    for (const std::string& warning : sharedParts) status = add_mesh_message(warning, false);
    if (shared > 0)
      status = add_mesh_message("Gmsh export: " + std::to_string(shared) +
                                    " element(s) belong to more than one group; MSH 2.2 gives an element one physical group, so each "
                                    "is written under the last of its groups",
                                false);
    return status;
  } catch (...) {
    MeshVaultUtils::rethrow_write_error(file, myFile, out.fail(), errno);
  }
}
