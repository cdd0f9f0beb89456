#include "DriverGmshDataWriteMesh.h"

#include "DriverAsterDataWriteMesh.h"
#include "KMDataEdge.h"
#include "KMDataFace.h"
#include "KMDataMeshNode.h"
#include "KMDataNodeOrder.h"
#include "KMDataVolume.h"
#include "KMESHDataGroupBase.h"
#include "KMESHDataMesh.h"
#include "Kernel_Utils.h"
#include "MeshVaultUtils.h"
#include "gmshMeshRecords.h"

#include <map>
#include <set>

using namespace KMDataNodeOrder;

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
  MeshVaultUtils::SafeFile file(myFile);
  try {
    std::ofstream out;
    if (file.valid()) out.open(file.path(), std::ios::out | std::ios::trunc);
    if (!out.is_open()) out.setstate(std::ios::failbit);

    auto dimOf = [](KMDataElemType t) { return t == KMDataElem_Edge ? 1 : t == KMDataElem_Face ? 2 : t == KMDataElem_Volume ? 3 : 0; };
    std::vector<gmshMesh164::GmshRecordData> names;
    for (const KMESHDataGroupBase* g : myBCGroups) {
      if (!g) continue;
      names.push_back({(unsigned short)dimOf(g->get_type()), unsigned(g->get_id()),
                       asterNaming ? asterTagName(g->get_id()) : g->get_internal_name()});
    }
    if (asterNaming)
      for (const KMESHDataGroupBase* g : myMatGroups)
        if (g) names.push_back({3, unsigned(g->get_id()), asterTagName(g->get_id())});
    gmshMesh164::write_stream(out, names);

    std::map<int, const KMDataMeshNode*> byId;
    for (KMDataNodeIteratorPtr it = myMesh->get_nodes_iterator(false); it->more();) {
      const KMDataMeshNode* n = it->next();
      byId[int(n->get_id())] = n;
    }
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
      gmshMesh2411::write_stream(out, nodes);
    }

    std::map<int, gmshMesh2412::GmshRecordData> table;
    long long skipped = 0;
    auto add = [&](const KMDataMeshElem* e, int type, int physical) {
      Shape s = shape_of(e);
      gmshMesh2412::GmshRecordData r;
      r.element_id = e->get_id();
      r.type = type;
      r.physical = physical < 0 ? 0 : physical;
      r.nodes = file_node_ids(Gmsh, e, s);
      table[int(e->get_id())] = r;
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
    // Group members carry their group's id as physical tag. In plain mode the members of the
    // face and edge groups are the group's elements in the one elements section, each listed
    // once (a member that is no element of the table, such as a boundary face that is not
    // primary, joins it); MSH 2.2 gives an element one physical tag, so a member of several
    // groups is written under the last of them.
    long long shared = 0;
    std::map<int, int> taggedBy;  // element id -> the group that tagged it
    auto tag = [&](const KMESHDataGroupBase* g, bool plain) {
      for (KMDataElemIteratorPtr it = MeshVaultUtils::elements_by_id(g); it && it->more();) {
        const KMDataMeshElem* e = it->next();
        if (!e || (plain && e->get_element_type() != g->get_type())) continue;
        auto found = table.find(int(e->get_id()));
        if (found == table.end()) {
          if (!plain || e->is_polyhedron()) continue;
          const int n = e->get_number_of_nodes();
          const int type = g->get_type() == KMDataElem_Face ? getGmshElemTypeByFaceNodes(n) : getGmshElemTypeByEdgeNodes(n);
          if (type < 0) continue;
          add(e, type, 0);
          found = table.find(int(e->get_id()));
        }
        const auto [before, fresh] = taggedBy.emplace(int(e->get_id()), g->get_id());
        if (plain && !fresh && before->second != g->get_id()) {
          ++shared;
          before->second = g->get_id();
        }
        found->second.physical = g->get_id();
      }
    };
    if (asterNaming) {
      for (const std::list<KMESHDataGroupBase*>* list : {&myBCGroups, &myContactGroups})
        for (const KMESHDataGroupBase* g : *list)
          if (g && g->get_type() != KMDataElem_Node) tag(g, false);
    } else if (!myBCGroups.empty()) {
      std::set<int> seen;  // of two groups with one id the first is written
      for (const KMESHDataGroupBase* g : myBCGroups)
        if (g && (g->get_type() == KMDataElem_Face || g->get_type() == KMDataElem_Edge) && seen.insert(g->get_id()).second)
          tag(g, true);
      clearBCGroups();
    }
    // The elementary tag follows the physical one: gmsh gives physical groups to elementary
    // entities, so elements of different groups must not share an entity.
    std::vector<gmshMesh2412::GmshRecordData> elements;
    elements.reserve(table.size());
    for (auto& [id, r] : table) {
      r.elementary = r.physical;
      elements.push_back(std::move(r));
    }
    if (!elements.empty()) {
      out << "$Elements\n" << elements.size() << '\n';
      gmshMesh2412::write_stream(out, elements);
      out << "$EndElements\n";
    }
    out.flush();
    out.close();
    if (out.fail()) MESHVAULT_THROW("Error: bad Gmsh mesh file for header data.");
    if (!file.commit()) MESHVAULT_THROW("Error: cannot replace " + myFile + ".");
    Status status = TRANSFER_OK;
    if (skipped > 0)
      status = add_mesh_message("Gmsh export: " + std::to_string(skipped) + " polygon(s) or polyhedra have no MSH type and were not written",
                                false);
    if (shared > 0)
      status = add_mesh_message("Gmsh export: " + std::to_string(shared) +
                                    " element(s) belong to more than one group; MSH 2.2 gives an element one physical group, so each "
                                    "is written under the last of its groups",
                                false);
    return status;
  } catch (...) {
    MeshVaultUtils::trace_exception(std::current_exception());
    file.discard();
    throw;
  }
  return TRANSFER_OK;
}
