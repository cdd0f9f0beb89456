/*
 * Carries the condition groups of one part mesh into an assembled mesh, with one copy function per
 * family of group kinds. Each copy walks the part's groups through forGroups, asks the assembled
 * mesh for a group under the source id, labels it with describe and has addMembers put in the
 * renumbered members. Members are looked up by id plus offset, so the part's nodes and elements
 * must already be in the assembled mesh under those same offsets. Calls for further parts extend
 * the groups, surface pairs and remote node sets that share an id.
 */
#include "MeshAssemblyGroups.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "KMDataMeshElem.h"
#include "KMDataMeshNode.h"
#include "KMESHDataGroup.h"
#include "KMESHDataMesh.h"
#include "KMESHGroup.h"
#include "KMESHMesh.h"
#include "KorvanMesh.h"
#include "MeshDataExtractor.h"

namespace kvMsh {
namespace AssemblyGroups {

namespace {

using Visit = std::function<void(KMESHGroup& source, KMESHDataGroupBase& data)>;

// The groups of a part mesh of the listed kinds that have a data group, in ascending id order.
void forGroups(const KMESHMesh* part, const std::vector<unsigned>& kinds, const Visit& visit) {
  if (!part) return;
  for (KMESHGroupIteratorPtr it = part->get_mesh_groups(); it && it->more();) {
    KMESHGroup* g = it->next();
    if (!g || !g->get_group_database()) continue;
    bool wanted = false;
    for (unsigned k : kinds) wanted = wanted || g->get_kind() == k;
    if (wanted) visit(*g, *g->get_group_database());
  }
}

// Gives null for a missing group and also for one whose data group is of another class, so callers
// test the result before they write into the target.
KMESHDataGroup* plain(KMESHGroup* g) {
  return g ? dynamic_cast<KMESHDataGroup*>(g->get_group_database()) : nullptr;
}

// Runs again for each part that brings the group, so where several parts share an id the name and
// types of the last one copied stand.
void describe(KMESHDataGroup& target, const KMESHGroup& source, KMDataElemType type,
              unsigned kind) {
  target.set_internal_name(deckName(source.get_name()).c_str());
  target.set_type(type);
  target.set_group_type(eGUIGroupType(kind));
}

// Adds the renumbered members; returns the assembled members added (elements only).
std::vector<const KMDataMeshElem*> addMembers(KMESHDataGroup& target, KMESHDataGroupBase& source,
                                              const KMESHDataMesh& out, bool asNodes,
                                              unsigned int nodeOffset, unsigned int elemOffset,
                                              const std::function<bool(const KMDataMeshElem*)>& take = {}) {
  std::vector<const KMDataMeshElem*> added;
  for (KMDataElemIteratorPtr it = source.get_elements(); it && it->more();) {
    const KMDataMeshElem* m = it->next();
    if (!m || (take && !take(m))) continue;
    // With an offset of 100, member 7 of the part is looked up as 107. A member whose copy is not
    // in the assembled mesh is skipped without a report, so a wrong offset shows up as missing or
    // foreign members, not as an error.
    const KMDataMeshElem* assembled =
        asNodes ? static_cast<const KMDataMeshElem*>(out.look_for_node(int(nodeOffset + unsigned(m->get_id()))))
                : out.look_for_element(int(elemOffset + unsigned(m->get_id())));
    if (assembled && target.get_element_group().add_elem(assembled) && !asNodes)
      added.push_back(assembled);
  }
  return added;
}

}  // namespace

std::string deckName(const std::string& name) {
  std::string safe = name;
  // The comparison is made on unsigned bytes: where char is signed, the bytes of a UTF-8 name from
  // 0x80 up would be negative and turn into underscores too. Each control byte gives one
  // underscore, so the length stays.
  for (char& c : safe)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '_';
  return safe;
}

void copyBoundaryGroups(Flavour flavour, const KMESHMesh* part, KMESHMesh* out,
                        unsigned int nodeOffset, unsigned int elemOffset,
                        std::map<int, std::set<long>>* remoteNodes, bool meshMembers) {
  if (!part || !out || !out->get_data_mesh()) return;
  const KMESHDataMesh& dm = *out->get_data_mesh();
  const bool general = flavour == General;
  const std::vector<unsigned> kinds = general ? std::vector<unsigned>{0, 9, 10} : std::vector<unsigned>{0, 9};
  forGroups(part, kinds, [&](KMESHGroup& g, KMESHDataGroupBase& src) {
    if (src.is_empty()) return;
    const KMDataElemType type = src.get_type();
    // A 0D group counts as a node group in the general copy alone; in the structural copy it fits
    // neither case and gets a target group without members.
    const bool nodes = type == KMDataElem_Node || (general && type == KMDataElem_0D);
    const bool elements = type == KMDataElem_Edge || type == KMDataElem_Face;
    if (general && !nodes && !elements) return;
    KMESHDataGroup* target = plain(out->AddBoundaryGroup(type, deckName(g.get_name()).c_str(), src.get_id()));
    if (!target) return;
    describe(*target, g, type, g.get_kind());
    if (!general || elements) {
      target->use_paired_faces = g.flag1;
      target->paired_faces_option = g.flag2;
    }
    // A surface stays a surface: the deck writers name its faces by their owner's sides.
    if (elements) {
      target->is_surface = src.is_surface;
      target->is_single_surface = src.is_single_surface;
    }
    if (nodes) {
      if (meshMembers) addMembers(*target, src, dm, true, nodeOffset, elemOffset);
    } else if (elements) {
      const auto added = meshMembers ? addMembers(*target, src, dm, false, nodeOffset, elemOffset)
                                     : std::vector<const KMDataMeshElem*>();
    if (general && g.get_kind() == 10 && remoteNodes) {
        // Indexing creates the set on first use, so a later part with the same group id adds to
        // it. The ids come from the assembled elements and are thus already shifted; a node shared
        // by two neighbouring faces is kept once.
        std::set<long>& collected = (*remoteNodes)[src.get_id()];
        for (const KMDataMeshElem* e : added)
          for (int i = 0; i < e->get_number_of_nodes(); ++i)
            if (e->get_mesh_node(i)) collected.insert(e->get_mesh_node(i)->get_id());
      }
    }
  });
}

void copyBodyGroups(Flavour flavour, const KMESHMesh* part, KMESHMesh* out,
                    unsigned int nodeOffset, unsigned int elemOffset, bool meshMembers) {
  if (!part || !out || !out->get_data_mesh()) return;
  const KMESHDataMesh& dm = *out->get_data_mesh();
  forGroups(part, {8}, [&](KMESHGroup& g, KMESHDataGroupBase& src) {
    const bool empty = src.is_empty();
    // The structural copy drops an empty body group, while the general copy keeps it for the list
    // of parts it may carry.
    if (empty && flavour == Structural) return;
    const KMDataElemType type = src.get_type();
    KMESHDataGroup* target = plain(out->AddBodyCGroup(type, deckName(g.get_name()).c_str(), src.get_id()));
    if (!target) return;
    describe(*target, g, type, GUIGroupBodyCondition);
    if (empty) {
      target->contact_part_ids = src.contact_part_ids;
      target->contact_by_parts = type == KMDataElem_0D || type == KMDataElem_Ball;
      return;
    }
    if (!meshMembers) return;
    if (type == KMDataElem_Node)
      addMembers(*target, src, dm, true, nodeOffset, elemOffset);
    else if (type == KMDataElem_Edge || type == KMDataElem_Face || type == KMDataElem_Volume)
      addMembers(*target, src, dm, false, nodeOffset, elemOffset);
  });
}

void copyContactGroups(Flavour flavour, const KMESHMesh* part, KMESHMesh* out,
                       unsigned int nodeOffset, unsigned int elemOffset, bool meshMembers) {
  if (!part || !out || !out->get_data_mesh()) return;
  const KMESHDataMesh& dm = *out->get_data_mesh();
  forGroups(part, {1, 2, 11}, [&](KMESHGroup& g, KMESHDataGroupBase& src) {
    const unsigned kind = g.get_kind();
    const KMDataElemType type = src.get_type();
    if (flavour == General) {
      // The group is added under the ball type, and describe then writes the source's own type
      // into it. The part list is assigned, not appended, so under a shared id the list of the
      // last part copied stands.
      if (src.contact_by_parts) {
        KMESHDataGroup* t = plain(out->AddContactGroup(eGUIGroupType(kind), KMDataElem_Ball, deckName(g.get_name()).c_str(), src.get_id()));
        if (!t) return;
        t->contact_part_ids = src.contact_part_ids;
        t->contact_by_parts = true;
        describe(*t, g, type, kind);
        return;
      }
      if (type == KMDataElem_Node || type == KMDataElem_Edge || type == KMDataElem_Face ||
          type == KMDataElem_Volume) {
        KMESHDataGroup* t = plain(out->AddContactGroup(eGUIGroupType(kind), type, deckName(g.get_name()).c_str(), src.get_id()));
        if (!t) return;
        describe(*t, g, type, kind);
        if (meshMembers)
          addMembers(*t, src, dm, type == KMDataElem_Node, nodeOffset, elemOffset);
      } else if (int(type) == 8 && kind == 11) {
        // Added as GUIGroupContact, then marked with kind 11 by describe. The source's part id is
        // appended, so parts that share the group id end up together in one list.
        KMESHDataGroup* t = plain(out->AddContactGroup(GUIGroupContact, type, deckName(g.get_name()).c_str(), src.get_id()));
        if (!t) return;
        t->contact_part_ids.push_back(int(src.get_part_id()));
        describe(*t, g, type, kind);
      }
      return;
    }
    if (src.is_empty()) return;
    KMESHDataGroup* t = plain(out->AddContactGroup(eGUIGroupType(kind), type, deckName(g.get_name()).c_str(), src.get_id()));
    if (!t) return;
    describe(*t, g, type, kind);
    if (type == KMDataElem_Node) {
      addMembers(*t, src, dm, true, nodeOffset, elemOffset);
      return;
    }
    const auto added = addMembers(*t, src, dm, false, nodeOffset, elemOffset);
    if (type != KMDataElem_Edge && type != KMDataElem_Face) return;
    if (added.empty()) return;
    // The solver's surfaces of the member faces of this part, appended to those of the parts
    // before: one pair per member face, named by its owner and the owner's side.
    // By ascending id: the group's members come in no order of the mesh's.
    std::vector<long> members;
    for (KMDataElemIteratorPtr it = src.get_elements(); it && it->more();)
      if (const KMDataMeshElem* m = it->next()) members.push_back(m->get_id());
    std::sort(members.begin(), members.end());
    // The pairs are worked out on the part's own mesh with its own ids; elemOffset comes in only
    // as the pairs are formed.
    const MeshDataExtractor extractor(part);
    // Starts from the pairs already stored, because setContactSurfaceData below is handed the
    // whole list, earlier parts included.
    std::vector<std::pair<unsigned long, unsigned short>> pairs = t->getContactSurfaceData();
    const int topo = int(src.getMeshTopoType());
    // In these topologies a member face is its own owner, on side 1: with elemOffset 500, face 12
    // gives the pair (512, 1). A face without exactly three corners, or with a node count other
    // than 3 or 6, gives no pair though it stays a member.
    if (topo == 2 || topo == 9 || topo == 11) {
      for (long id : members) {
        const KMDataMeshElem* f = part->get_data_mesh()->look_for_element(int(id));
        if (f && f->get_corner_nodes_count() == 3 &&
            (f->get_number_of_nodes() == 3 || f->get_number_of_nodes() == 6))
          pairs.emplace_back(elemOffset + static_cast<unsigned long>(id), 1);
      }
    } else if (topo == 1 || topo == 8) {
      const auto more = extractor.getSurfacesByMemberFaces(members, elemOffset);
      pairs.insert(pairs.end(), more.begin(), more.end());
    }
    t->setContactSurfaceData(pairs);
  });
}

void copyConstraintGroups(KorvanMesh* part, KMESHMesh* out, unsigned int elemOffset) {
  if (!part || !part->kmesh || !out || !out->get_data_mesh()) return;
  const KMESHDataMesh& dm = *out->get_data_mesh();
  const int topo = int(part->topoType);
  forGroups(part->kmesh, {6, 7}, [&](KMESHGroup& g, KMESHDataGroupBase& src) {
    if (src.is_empty()) return;
    const KMDataElemType type = src.get_type();
    if (type != KMDataElem_Edge && type != KMDataElem_Face) return;
    KMESHDataGroup* t = plain(out->AddContactGroup(eGUIGroupType(g.get_kind()), type, deckName(g.get_name()).c_str(), src.get_id()));
    if (!t) return;
    describe(*t, g, type, g.get_kind());
    t->set_ndofs(src.get_ndofs());
    t->setMeshTopoType(part->topoType);
    const bool shell = topo == 2 || topo == 9 || topo == 11;
    const bool solid = topo == 1 || topo == 8;
    // A part of another topology still leaves its group in the assembled mesh, with name, type and
    // ndofs set but no members from that part.
    if (!shell && !solid) return;
    // The node offset can be 0 because addMembers reads it for node members only.
    addMembers(*t, src, dm, false, 0, elemOffset, [&](const KMDataMeshElem* m) {
      const int geom = int(m->GetGeomType());
      return geom == 2 || geom == 3 || (shell && geom == 1);
    });
  });
}

}  // namespace AssemblyGroups
}  // namespace kvMsh
