/*
 * Writes a mesh and its groups as one FrontISTR deck, from the header to the end mark. Execute
 * gathers records section by section from the groups that the driver holds and passes them to the
 * record writers. Elements come before the groups, because that step finds the nodes no written
 * element holds, and the node groups after it must leave them out. Surface groups go through
 * istr_face, which turns a side number of the mesh into a face number of the file. Problems that
 * cost only part of the deck become warnings, others throw, and the file is committed after the
 * end mark.
 */
#include "DriverISTRKMDataWriteMesh.h"

#include "AmplitudeGroup.h"
#include "DriverISTR2417DS.h"
#include "DriverISTRContactDS.h"
#include "DriverISTRHeader.h"
#include "DriverISTRMaterialDS.h"
#include "InitialConditionGroup.h"
#include "KMDataBall.h"
#include "KMDataEdge.h"
#include "KMDataMeshElem0D.h"
#include "KMDataFace.h"
#include "KMDataMeshNode.h"
#include "KMDataNodeOrder.h"
#include "KMDataVolume.h"
#include "KMESHDataGroupBase.h"
#include "KMESHDataMesh.h"
#include "Kernel_Utils.h"
#include "LocalTraceCollection.h"
#include "MeshVaultUtils.h"
#include "SolverMeshTools.h"
#include "istrMeshRecords.h"
#include "BondedContactTie.h"

#include <algorithm>
#include <cmath>
#include <cctype>
#include <array>
#include <climits>
#include <iostream>
#include <set>

using namespace KMDataNodeOrder;

namespace MeshVaultUtils {

// Appends to `ids` without clearing it: a node member gives its own id, another member the ids of
// all its nodes. Two faces that share an edge therefore give that edge's nodes twice, and a caller
// that needs each node once has to remove the repeats, as sortedNodes does. A null group adds
// nothing.
void SetRecordNodes(const KMESHDataGroupBase* group, std::vector<unsigned long>& ids) {
  if (!group) return;
  KMDataElemIteratorPtr it = MeshVaultUtils::elements_by_id(group);
  while (it && it->more()) {
    const KMDataMeshElem* e = it->next();
    if (!e) continue;
    if (e->get_element_type() == KMDataElem_Node) {
      ids.push_back((unsigned long)e->get_id());
      continue;
    }
    KMDataElemIteratorPtr nodes = e->get_nodes_iterator();
    while (nodes && nodes->more())
      if (const KMDataMeshElem* n = nodes->next()) ids.push_back((unsigned long)n->get_id());
  }
}

}  // namespace MeshVaultUtils

namespace {

const char* kFormat = "FrontISTR";

// Gives the ids of the members themselves, not of their nodes. For a group of nodes these are node
// ids, for a group of faces the ids of the face elements, so the caller has to look at the group's
// type before it uses them as one or the other.
std::vector<std::uint64_t> memberIds(const KMESHDataGroupBase* g) {
  std::vector<std::uint64_t> ids;
  for (KMDataElemIteratorPtr it = MeshVaultUtils::elements_by_id(g); it && it->more();)
    if (const KMDataMeshElem* e = it->next()) ids.push_back(std::uint64_t(e->get_id()));
  return ids;
}

// Gives each node id once, in ascending order. The sort has to come first, since unique removes
// only equal neighbours: members with the nodes 5, 2 and 2, 9 give 5, 2, 2, 9, then 2, 2, 5, 9 and
// at last 2, 5, 9.
std::vector<std::uint64_t> sortedNodes(const KMESHDataGroupBase* g) {
  std::vector<unsigned long> ids;
  MeshVaultUtils::SetRecordNodes(g, ids);
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return std::vector<std::uint64_t>(ids.begin(), ids.end());
}

std::string location() { return MeshVaultUtils::location(__FILE__, __LINE__); }

}  // namespace

DriverISTRKMDataWriteMesh::~DriverISTRKMDataWriteMesh() { clearAmpGroups(); }

// The groups held so far are deleted before the new ones are taken, so the list must not contain a
// pointer that the driver already has.
void DriverISTRKMDataWriteMesh::set_amp_group(std::list<kvMsh::AmplitudeGroup*>& groups) {
  clearAmpGroups();
  add_amp_group(groups);
}

// Takes ownership of the groups: clearAmpGroups deletes them later, so the caller must neither
// delete them nor hand in one pointer twice. The caller's list itself stays as it is.
void DriverISTRKMDataWriteMesh::add_amp_group(std::list<kvMsh::AmplitudeGroup*>& groups) {
  for (kvMsh::AmplitudeGroup* g : groups) myAmpGroups.push_back(g);
}

void DriverISTRKMDataWriteMesh::clearAmpGroups() {
  for (kvMsh::AmplitudeGroup* g : myAmpGroups) delete g;
  myAmpGroups.clear();
}

// Replaces the content of `ids`, where SetRecordNodes alone would append to it. A node shared by
// several members stays in the list more than once.
void DriverISTRKMDataWriteMesh::loadNodesRecursivelyFromGroup(const KMESHDataGroupBase* group, std::vector<unsigned long>& ids) {
  ids.clear();
  MeshVaultUtils::SetRecordNodes(group, ids);
}

// Finds the FrontISTR face number of a volume's side, counted from 1, by comparing sets of corner
// node ids. The side's corners form one set, each face in the file's table forms another, and the
// first equal one gives its position plus 1: a match at k = 2 returns 3. The result 0 stands for
// no face, be it an id out of range, an element that is no volume, a kind without descriptor, a
// side that does not exist or no match. Callers must leave out a face with the number 0.
unsigned DriverISTRKMDataWriteMesh::istr_face(std::uint64_t volume, unsigned side) const {
  // The range is tested before the cast to int below; an id above INT_MAX would not survive it and
  // could look up another element.
  if (!myMesh || volume < 1 || volume > std::uint64_t(INT_MAX)) return 0;
  const KMDataMeshElem* v = myMesh->look_for_element(int(volume));
  if (!v || v->get_element_type() != KMDataElem_Volume) return 0;
  const SolverMesh::FrontIstrElement kind = SolverMesh::frontistr_element(v);
  if (kind.descriptor == 0) return 0;
  const Shape written = kind.written;
  const std::vector<std::vector<unsigned>> sides = v->getSubmeshCornerNodes();
  if (side < 1 || side > sides.size()) return 0;
  const std::set<unsigned> want(sides[side - 1].begin(), sides[side - 1].end());
  const std::vector<int>& order = to_file(Hecmw, written);
  const std::vector<std::vector<int>>& faces = file_faces(Hecmw, written);
  for (std::size_t k = 0; k < faces.size(); ++k) {
    // The table lists corners by their position in the file, and `order` turns such a position
    // into the node's position in the mesh element. Sets make the comparison independent of the
    // first corner and of the direction in which a face is run through.
    std::set<unsigned> have;
    for (int c : faces[k]) have.insert(unsigned(v->get_mesh_node(order[std::size_t(c)])->get_id()));
    if (have == want) return unsigned(k + 1);
  }
  return 0;
}

// Keeps the two lists parallel: a face that istr_face cannot name stays in with the number 0
// instead of being dropped, so that the caller can skip and count it.
void DriverISTRKMDataWriteMesh::loadBodyFacePairsFromGroup(const KMESHDataGroupBase* group, std::vector<unsigned long>& elems,
                                                           std::vector<unsigned>& faces) const {
  elems.clear();
  faces.clear();
  std::vector<unsigned long> volumes, sides;
  MeshVaultUtils::SetRecordFaces(group, volumes, sides, false);
  for (std::size_t k = 0; k < volumes.size(); ++k) {
    elems.push_back(volumes[k]);
    faces.push_back(istr_face(volumes[k], unsigned(sides[k])));
  }
}

// Takes the volume and side pairs stored with the group instead of collecting them with
// SetRecordFaces. If the group holds no faces, or the pairs are not as many as its members, it
// returns without touching the lists. A caller must therefore pass empty lists to be able to tell
// that nothing was found.
void DriverISTRKMDataWriteMesh::loadBodyFacePairsFromGroup_Contact(const KMESHDataGroupBase* group,
                                                                   std::vector<unsigned long>& elems,
                                                                   std::vector<unsigned>& faces) const {
  if (!group || group->get_type() != KMDataElem_Face) return;
  const auto& data = group->getContactSurfaceData();
  if (int(data.size()) != group->get_size()) return;
  elems.resize(data.size());
  faces.resize(data.size());
  for (std::size_t k = 0; k < data.size(); ++k) {
    elems[k] = data[k].first;
    faces[k] = istr_face(data[k].first, data[k].second);
  }
}

// Chooses the type number from the member kind and its node count, for instance 241 for a face of
// 4 nodes and 112 for an edge of 3. For a combination without a number it returns 0, and Execute
// then collects no master elements for the contact search.
int DriverISTRKMDataWriteMesh::getElemTypeByElemNodes(KMDataElemType kind, int nodes) {
  if (kind == KMDataElem_Face) return nodes == 3 ? 231 : nodes == 6 ? 232 : nodes == 4 ? 241 : nodes == 8 ? 242 : 0;
  if (kind == KMDataElem_Edge) return nodes == 2 ? 111 : nodes == 3 ? 112 : 0;
  return 0;
}

TransferFemMesh::Status DriverISTRKMDataWriteMesh::Execute(bool) {
  Kernel_Utils::CLocalizer locale;
  if (!myMesh) return add_mesh_message("FrontISTR export: no mesh", true);
  std::vector<std::string> warnings;
  SolverMesh::OutputFile file(myFile);
  try {
    std::ofstream& out = file.stream();
    istrMeshHeader::ISTRRecordData header;
    header.temperature_zero = myMesh->temperature_zero;
    istrMeshHeader::write_stream(out, header);

    // Nodes, in ascending id.
    {
      const SolverMesh::NodeNumbering numbering(*myMesh);
      std::vector<istrMesh2411::ISTRRecordData> nodes;
      nodes.reserve(numbering.size());
      for (const KMDataMeshNode* n : numbering.nodes()) {
        // Ids are limited to what an int holds, since the lookups and several records of this
        // export cast them to int.
        SolverMesh::check_id(std::uint64_t(n->get_id()), INT_MAX, "node", kFormat);
        SolverMesh::check_point(*n, 3, kFormat);
        istrMesh2411::ISTRRecordData r;
        r.label = std::uint64_t(n->get_id());
        r.x = n->X();
        r.y = n->Y();
        r.z = n->Z();
        nodes.push_back(r);
      }
      istrMesh2411::write_stream(out, nodes);
    }

    // The face and centre nodes that the elements written without them leave to no written
    // element: the node groups leave them out, since a condition on them would act on nothing.
    std::set<std::uint64_t> leftOut;
    // Primary elements, one section per type. A mesh never assembled from parts (made or read
    // as it is) marks none primary: its elements of the highest dimension are its structure.
    {
      std::set<std::uint64_t> writtenNodes;
      std::vector<istrMesh2412::ISTRRecordData> elements;
      SolverMesh::KindCounter missing, reducedKinds;
      const int plain = SolverMesh::plain_dimension(*myMesh);
      // Adds one element to the section or notes why it cannot go in. An element that is not
      // primary passes only if plain_dimension is not 0 and equals the element's own dimension. A
      // kind without a descriptor is counted instead of throwing at once, so that the error after
      // the loops can name all such kinds together.
      auto add = [&](const KMDataMeshElem* e) {
        if (!e) return;
        if (!e->isPrimary() && (plain == 0 || SolverMesh::dimension_of(e->get_element_type()) != plain)) return;
        const SolverMesh::FrontIstrElement kind = SolverMesh::frontistr_element(e);
        const int d = kind.descriptor;
        const Shape written = kind.written;
        const bool reduced = kind.reduced;
        if (d == 0) {
          missing.add(SolverMesh::kind_name(e));
          return;
        }
        if (reduced) reducedKinds.add(SolverMesh::kind_name(e));
        SolverMesh::check_id(std::uint64_t(e->get_id()), INT_MAX, "element", kFormat);
        istrMesh2412::ISTRRecordData r;
        r.label = std::uint64_t(e->get_id());
        r.descriptor = d;
        r.material_table = e->get_component_id();
        // The ids come in the file's node order for the shape that is written, which for a reduced
        // kind has fewer nodes than the mesh element.
        r.node_ids = SolverMesh::file_ids(Hecmw, e, written);
        r.write = true;
        // Enters all nodes of a reduced element as candidates, its corners included. Which of them
        // are really left out is known only when the nodes of all written elements have been
        // collected.
        if (reduced)
          for (int i = 0; i < e->get_number_of_nodes(); ++i)
            if (const KMDataMeshNode* n = e->get_mesh_node(i)) leftOut.insert(std::uint64_t(n->get_id()));
        writtenNodes.insert(r.node_ids.begin(), r.node_ids.end());
        elements.push_back(std::move(r));
      };
      if (myMesh->get_number_of_edges() != 0)
        for (KMDataEdgeIteratorPtr it = myMesh->get_edges_iterator(false); it->more();) add(it->next());
      if (myMesh->get_number_of_faces() != 0)
        for (KMDataFaceIteratorPtr it = myMesh->get_faces_iterator(false); it->more();) add(it->next());
      if (myMesh->get_volumes_count() > 0)
        for (KMDataVolumeIteratorPtr it = myMesh->get_volumes_iterator(false); it->more();) add(it->next());
      // Point and ball elements have no form in this deck: a primary one makes the export fail
      // below, while others are passed over silently.
      for (KMData0DIteratorPtr it = myMesh->get_elem0d_iterator(false); it->more();) {
        const KMDataMeshElem* e = it->next();
        if (e && e->isPrimary()) missing.add(SolverMesh::kind_name(e));
      }
      for (KMDataBallIteratorPtr it = myMesh->get_ball_iterator(false); it->more();) {
        const KMDataMeshElem* e = it->next();
        if (e && e->isPrimary()) missing.add(SolverMesh::kind_name(e));
      }
      if (!missing.empty())
        throw std::runtime_error(location() + "Error: FrontISTR export: FrontISTR has no element for " + missing.text() + ".");
      if (!reducedKinds.empty())
        warnings.push_back("FrontISTR export: " + reducedKinds.text() + " written without their face and centre nodes");
      // Takes out the candidates that a written element uses; this has to wait for the last
      // element, as a node dropped from one may be held by another. With the candidates 1, 2, 3
      // and 20 and the written nodes 1, 2 and 3, only 20 stays. The loop goes on from the iterator
      // that erase returns, because the erased one is no longer valid.
      for (auto it = leftOut.begin(); it != leftOut.end();) it = writtenNodes.count(*it) ? leftOut.erase(it) : std::next(it);
      istrMesh2412::write_stream(out, elements);
    }
    // Node ids of a group without the left-out nodes; `dropped` collects those it named.
    std::set<std::uint64_t> dropped;
    // Works on lists of either id type, since initial conditions hold unsigned ids and the other
    // groups 64-bit ones. The remaining ids keep their order, and as `dropped` is a set, a node
    // named by several groups counts once in the closing warning.
    auto withoutLeftOut = [&](auto& ids) {
      ids.erase(std::remove_if(ids.begin(), ids.end(),
                               [&](auto id) {
                                 if (!leftOut.count(std::uint64_t(id))) return false;
                                 dropped.insert(std::uint64_t(id));
                                 return true;
                               }),
                ids.end());
    };

    // Materials and sections of the parts; their names must suit FrontISTR and differ from the
    // element groups named after condition groups and from ALL, the group of every element that
    // FrontISTR makes itself.
    if (!myMatGroups.empty()) {
      std::set<std::string> taken = {"ALL"};
      for (const KMESHDataGroupBase* g : myBodyCGroups)
        if (g) taken.insert("ID_" + std::to_string(g->get_id()));
      for (const KMESHDataGroupBase* g : myBCGroups)
        if (g) taken.insert("ID_" + std::to_string(g->get_id()));
      // The control file names each part's material "ID_" + the part's id, and the solver takes
      // a control-file material of a section's name before it pairs the others in order: a part
      // named after another part's material (part 1 called "ID_2") would take that part's.
      std::set<std::string> partMaterials;
      for (const KMESHDataGroupBase* g : myMatGroups)
        if (g && g->get_group_type() == GUIGroupMaterial) partMaterials.insert("ID_" + std::to_string(g->get_id()));
      std::map<int, istrMeshMaterial::IstrRecordData> materials;
      std::set<std::uint64_t> inEarlierPart;  // the elements of the parts taken so far
      for (const KMESHDataGroupBase* g : myMatGroups) {
        if (!g || g->get_group_type() != GUIGroupMaterial || materials.count(g->get_id())) continue;
        istrMeshMaterial::IstrRecordData r;
        // A part's own control-file name stays allowed and only those of the other parts are
        // added: part 2 may be called "ID_2", part 1 may not.
        std::set<std::string> avoid = taken;
        for (const std::string& other : partMaterials)
          if (other != "ID_" + std::to_string(g->get_id())) avoid.insert(other);
        r.name = istrMeshMaterial::valid_name(g->get_internal_name(), &avoid);
        // Names are remembered in upper case, as ALL and the "ID_" names are, so "Rib" and "RIB"
        // share one key.
        std::string key = r.name;
        for (char& c : key) c = char(std::toupper(static_cast<unsigned char>(c)));
        taken.insert(key);
        if (r.name != g->get_internal_name())
          warnings.push_back("FrontISTR export: part " + g->get_internal_name() + " is written as " + r.name);
        // The solver takes one section per element: an element of two parts stays in the first,
        // as the other decks keep it.
        long long earlier = 0;
        // The flag returned by insert tells whether the element is new. If the first part holds 10
        // and 11 and the second 11 and 12, the second keeps 12 and `earlier` becomes 1. The order
        // of myMatGroups thus decides which part keeps a shared element.
        for (std::uint64_t id : memberIds(g))
          if (inEarlierPart.insert(id).second)
            r.elem_ids.push_back(int(id));
          else
            ++earlier;
        if (earlier)
          warnings.push_back(SolverMesh::earlier_part_message("FrontISTR export", earlier, r.name));
        g->getElasticity(r.youngs, r.poissons);
        switch (g->get_type()) {
          case KMDataElem_Volume: r.section_type = "SOLID"; break;
          case KMDataElem_Face: r.section_type = "SHELL"; break;
          case KMDataElem_Edge: r.section_type = "BEAM"; break;
          default: break;
        }
        if (r.section_type == "SHELL") {
          int kind = 0;
          unsigned count = 0;
          std::vector<double> values;
          g->get_shell_properties(kind, values, count);
          r.shell_kind = kind;
          r.shell_count = count;
          // Kind 0 needs exactly one value and kind 1 exactly two. Any other combination is an
          // error, but only while the part has elements of its own; a part left without elements
          // needs no section.
          if (values.size() == 1 && kind == 0) {
            r.shell_value1 = values[0];
          } else if (values.size() == 2 && kind == 1) {
            r.shell_value1 = values[0];
            r.shell_value2 = values[1];
          } else if (!r.elem_ids.empty()) {
            throw std::runtime_error(location() + "Error: FrontISTR export: part " + r.name + " has no shell section: shell kind " +
                                     std::to_string(kind) + " with " + std::to_string(values.size()) + " thickness value(s).");
          }
        } else if (r.section_type == "BEAM") {
          std::vector<double> values;
          g->get_cross_section_properties(values);
          // A beam part of no section (a mesh whose parts were handed none) would go in as a
          // beam of no area and no stiffness.
          if (values.size() != 7 || !(values[3] > 0) || !std::isfinite(values[3])) {
            if (!r.elem_ids.empty())
              throw std::runtime_error(location() + "Error: FrontISTR export: part " + r.name +
                                       " has no beam section: its cross section is not known.");
          } else {
            std::copy(values.begin(), values.end(), r.beam_props);
          }
        }
        std::vector<std::pair<double, double>> a, b, c;
        g->copy_material_items(r.physics_type, a, b, c);
        // For physics type 2 the three lists are taken as density, specific heat and conductivity,
        // in that order; for any other type they are discarded.
        if (r.physics_type == 2) {
          r.density_table = a;
          r.specific_heat_table = b;
          r.conductivity_table = c;
        }
        materials.emplace(g->get_id(), std::move(r));
      }
      istrMeshMaterial::write_stream(out, materials);
    }

    // Node groups of the initial conditions, the nodes of the parts they name.
    {
      // Keeps the nodes of each part once they are gathered, because several conditions may name
      // the same part. A part id that matches no material group is kept as an empty list and is
      // not searched for again.
      std::map<unsigned, std::vector<unsigned>> partNodes;
      std::map<int, istrIC::IstrRecordData> conditions;
      for (const kvMsh::InitialConditionGroup* ic : myICGroups) {
        if (!ic || ic->scope || conditions.count(ic->id)) continue;
        istrIC::IstrRecordData r;
        r.ic_id = ic->id;
        for (unsigned part : ic->first) {
          auto cached = partNodes.find(part);
          if (cached == partNodes.end()) {
            std::set<unsigned> ids;
            for (const KMESHDataGroupBase* g : myMatGroups)
              if (g && g->get_group_type() == GUIGroupMaterial && g->get_id() == int(part))
                for (std::uint64_t n : sortedNodes(g)) ids.insert(unsigned(n));
            cached = partNodes.emplace(part, std::vector<unsigned>(ids.begin(), ids.end())).first;
          }
          r.node_ids.insert(r.node_ids.end(), cached->second.begin(), cached->second.end());
        }
        withoutLeftOut(r.node_ids);
        // The id is checked only after the left-out nodes are gone: a condition without nodes is
        // not written, so its id does not matter.
        if (!r.node_ids.empty() && ic->id < 1)
          throw std::runtime_error(location() + "Error: FrontISTR export: initial condition " + ic->name + " has the id " +
                                   std::to_string(ic->id) + "; ids must be at least 1.");
        conditions.emplace(ic->id, std::move(r));
      }
      istrIC::write_stream(out, conditions);
    }

    // Contact pairs: target nodes at k, master surfaces at -k.
    if (!myContactGroups.empty()) {
      std::map<int, istrMeshContact::IstrRecordData> contacts;
      long long unnamed = 0;
      for (const KMESHDataGroupBase* g : myContactGroups) {
        if (!g) continue;
        const int type = g->get_group_type();
        if (type != GUIGroupContactTarget && type != GUIGroupContactMaster) continue;
        // The sign of the id tells the sides apart: target 3 and master -3 form pair 3. The writer
        // goes by the sign alone, so a group with the wrong sign would be written as the other
        // side or lost.
        if (type == GUIGroupContactTarget ? g->get_id() < 1 : g->get_id() > -1)
          throw std::runtime_error(location() + "Error: FrontISTR export: contact group " + g->get_internal_name() + " has the id " +
                                   std::to_string(g->get_id()) + "; target sides need ids of 1 and more, master sides their negatives.");
        if (contacts.count(g->get_id())) continue;
        istrMeshContact::IstrRecordData r;
        r.group_name = g->get_internal_name();
        const KMDataElemType kind = g->get_type();
        if (type == GUIGroupContactTarget && (kind == KMDataElem_Node || kind == KMDataElem_Edge || kind == KMDataElem_Face)) {
          r.node_ids = sortedNodes(g);
          withoutLeftOut(r.node_ids);
        } else if (type == GUIGroupContactMaster && kind == KMDataElem_Face) {
          std::vector<unsigned long> elems;
          std::vector<unsigned> faces;
          loadBodyFacePairsFromGroup_Contact(g, elems, faces);
          // The stored pairs have priority; the general collection runs only when they gave
          // nothing. Both lists are created just above, so an empty one is a reliable sign of
          // that.
          if (elems.empty()) loadBodyFacePairsFromGroup(g, elems, faces);
          for (std::size_t k = 0; k < elems.size(); ++k) {
            if (faces[k] == 0) {
              ++unnamed;
              continue;
            }
            r.elem_ids.push_back(elems[k]);
            r.face_nos.push_back(faces[k]);
          }
        }
        // An empty record is entered as well. The pair check below then warns about it, and a
        // master whose target exists but has no nodes is not reported a second time as having no
        // target side.
        contacts.emplace(g->get_id(), std::move(r));
      }
      for (const auto& [key, r] : contacts) {
        if (key < 1) continue;
        const auto master = contacts.find(-key);
        if (r.node_ids.empty() || master == contacts.end() || master->second.elem_ids.empty())
          warnings.push_back("FrontISTR export: contact pair " + std::to_string(key) + " (" + r.group_name +
                             ") has no target nodes or no master faces and is not written");
      }
      for (const auto& [key, r] : contacts)
        if (key < 0 && !contacts.count(-key))
          warnings.push_back("FrontISTR export: master surface " + r.group_name + " has no target side and is not written");
      if (unnamed > 0)
        warnings.push_back("FrontISTR export: " + std::to_string(unnamed) +
                           " master face(s) lie on no face of a FrontISTR element and were left out");
      istrMeshContact::write_stream(out, contacts);
    }

    // Constraint equations of the bonded contacts.
    if (!myCEGroups.empty()) {
      std::map<int, istrMeshCE::IstrRecordData> equations;
      std::set<unsigned> tiedBefore;  // the nodes of the equations of the bonded contacts before
      for (const auto& [key, tied] : myCEGroups) {
        (void)key;
        if (!tied || tied->get_group_type() != GUIGroupTied) continue;
        const std::string name = tied->get_internal_name();
        if (tied->get_type() != KMDataElem_Edge && tied->get_type() != KMDataElem_Face) {
          warnings.push_back("FrontISTR export: bonded contact " + name + " is no group of edges or faces and is not written");
          continue;
        }
        // Both sides share one number, with the master under the negative key: the tied group 5
        // looks for its master at -5.
        const auto masterEntry = myCEGroups.find(-tied->get_id());
        const KMESHDataGroupBase* master = masterEntry == myCEGroups.end() ? nullptr : masterEntry->second;
        if (!master) {
          warnings.push_back("FrontISTR export: bonded contact " + name + " has no master side and is not written");
          continue;
        }
        // Master elements of the first member's kind.
        int masterType = 0;
        {
          KMDataElemIteratorPtr it = MeshVaultUtils::elements_by_id(master);
          while (it && it->more())
            if (const KMDataMeshElem* e = it->next()) {
              masterType = getElemTypeByElemNodes(master->get_type(), e->get_number_of_nodes());
              break;
            }
        }
        kvMsh::BondedContactSides sides;
        sides.masterType = masterType;
        long long otherKinds = 0;
        if (masterType != 0) {
          for (KMDataElemIteratorPtr it = MeshVaultUtils::elements_by_id(master); it && it->more();) {
            const KMDataMeshElem* e = it->next();
            if (!e) continue;
            // One search takes a single master type, so the first element decides: if it is a face
            // of 4 nodes, the type is 241 and faces of 3 nodes, type 231, are counted and skipped.
            if (getElemTypeByElemNodes(master->get_type(), e->get_number_of_nodes()) != masterType) {
              ++otherKinds;
              continue;
            }
            std::vector<int> nodes(std::size_t(e->get_number_of_nodes()));
            for (int i = 0; i < e->get_number_of_nodes(); ++i) {
              const KMDataMeshNode* n = e->get_mesh_node(i);
              nodes[std::size_t(i)] = int(n->get_id());
              // Filled only from elements that are kept, so the map holds just the nodes of the
              // master elements given to the search.
              sides.masterNodes[int(n->get_id())] = {n->X(), n->Y(), n->Z()};
            }
            sides.masterElems.push_back(int(e->get_id()));
            sides.masterElemNodes.push_back(std::move(nodes));
          }
        }
        if (otherKinds > 0)
          warnings.push_back("FrontISTR export: " + std::to_string(otherKinds) + " master element(s) of bonded contact " + name +
                             " differ in kind from the first one and were left out");
        // Tied nodes, each once, without the nodes that the master side holds itself.
        for (KMDataElemIteratorPtr it = MeshVaultUtils::elements_by_id(tied); it && it->more();) {
          const KMDataMeshElem* e = it->next();
          if (!e) continue;
          for (int i = 0; i < e->get_number_of_nodes(); ++i) {
            const KMDataMeshNode* n = e->get_mesh_node(i);
            // This has to follow the master loop, as it needs the complete master node map: a node
            // on both sides would otherwise be tied to the master elements it belongs to.
            if (n && !sides.masterNodes.count(int(n->get_id()))) sides.tiedNodes[int(n->get_id())] = {n->X(), n->Y(), n->Z()};
          }
        }
        kvMsh::BondedContactTie tie;
        // Costs only this contact's equations, and the export goes on. The library is tried once
        // per process, so a later bonded contact gets the same reason again.
        if (std::string why; !kvMsh::tieBondedContact(sides, tie, why)) {
          warnings.push_back("FrontISTR export: bonded contact " + name + " is not written: the contact search cannot be loaded (" +
                             why + ")");
          continue;
        }
        if (!tie.searchError.empty())
          warnings.push_back("FrontISTR export: the contact search of " + name + " failed: " + tie.searchError);
        if (!tie.hasContact) {
          const std::string text = "Warning: No contact nodes detected for \"" + name + "\" ID=(" + std::to_string(tied->get_id()) +
                                   "). Switch Target/Master Pair may solve the problem.\n";
          LocalTraceCollection::singleton_instance()->add_trace(0, text.c_str());
          // Reuses the trace text: the start at 9 skips the nine characters of "Warning: ", and
          // the length of size minus 10 also cuts the final line break.
          warnings.push_back(text.substr(9, text.size() - 10));
          continue;
        }
        // A tied node that the search puts on no master element gets no equation: it stays free.
        if (tie.slaveNodes.size() < sides.tiedNodes.size())
          warnings.push_back("FrontISTR export: " + std::to_string(sides.tiedNodes.size() - tie.slaveNodes.size()) + " of the " +
                             std::to_string(sides.tiedNodes.size()) + " tied nodes of bonded contact " + name +
                             " lie on no master element and are not tied");
        istrMeshCE::IstrRecordData r;
        r.ce_id = tied->get_id();
        r.ce_name = name;
        r.master_type = unsigned(masterType);
        // A group with 3 degrees of freedom ties 1 to 3, and on shells the rotations 4 to 6 as
        // well; any other count ties only the first. As the writer makes one equation per slave
        // node and entry here, 10 slave nodes give 60 equations on shells and 30 on solids.
        if (tied->get_ndofs() == 3) {
          const kvMsh::MeshTopoType topo = tied->getMeshTopoType();
          r.dofs = topo == kvMsh::MeshTopoShell || topo == kvMsh::MeshTopoMlShell ? std::vector<unsigned>{1, 2, 3, 4, 5, 6}
                                                                                   : std::vector<unsigned>{1, 2, 3};
        } else {
          r.dofs = {1};
        }
        // A node that a bonded contact before ties keeps its equations: a second set would make
        // its degrees of freedom dependent in two equations, which CalculiX refuses (its own ties
        // leave such a node to the first tie too).
        std::size_t again = 0;
        // If an earlier contact tied the nodes 4 and 5 and this one finds 5 and 6, only 6 is taken
        // and `again` becomes 1. The three lists must grow together, since the writer reads master
        // nodes and coefficients by the slave node's index. The rows are moved out of `tie`, so
        // they must not be read from it afterwards.
        for (std::size_t k = 0; k < tie.slaveNodes.size(); ++k) {
          if (!tiedBefore.insert(tie.slaveNodes[k]).second) {
            ++again;
            continue;
          }
          r.slave_nodes.push_back(tie.slaveNodes[k]);
          r.master_nodes.push_back(std::move(tie.masterNodes[k]));
          r.coefficients.push_back(std::move(tie.coefficients[k]));
        }
        if (again > 0)
          warnings.push_back("FrontISTR export: " + std::to_string(again) + " tied node(s) of bonded contact " + name +
                             " are tied by an earlier bonded contact already and are not tied again");
        equations[tied->get_id()] = std::move(r);
      }
      istrMeshCE::write_stream(out, equations);
    }

    // Boundary-condition groups.
    if (!myBCGroups.empty()) {
      std::map<int, istrMesh2417::IstrRecordData> groups;
      long long unnamed = 0;
      for (const KMESHDataGroupBase* g : myBCGroups) {
        if (!g) continue;
        const int type = g->get_group_type();
        if (type != GUIGroupBoundary && type != GUIGroupBoundary2) continue;
        SolverMesh::check_group_id(g, location(), kFormat);
        if (groups.count(g->get_id())) continue;
        istrMesh2417::IstrRecordData r;
        r.group_name = g->get_internal_name();
        const KMDataElemType kind = g->get_type();
        if (kind == KMDataElem_Node) {
          for (std::uint64_t id : memberIds(g)) r.node_ids.push_back(id);
        } else if (kind == KMDataElem_Face && g->is_surface) {
          std::vector<unsigned long> elems;
          std::vector<unsigned> faces;
          loadBodyFacePairsFromGroup(g, elems, faces);
          for (std::size_t k = 0; k < elems.size(); ++k) {
            // Element and face number are skipped or kept together, because the writer drops a
            // surface group whose two lists differ in length.
            if (faces[k] == 0) {
              ++unnamed;
              continue;
            }
            r.elem_ids.push_back(elems[k]);
            r.face_nos.push_back(faces[k]);
          }
          if (r.elem_ids.empty())
            warnings.push_back("FrontISTR export: surface group " + r.group_name + " has no face of a volume and is not written");
        } else if (kind == KMDataElem_Edge) {
          if (g->is_surface)
            warnings.push_back("FrontISTR export: edge surface group " + r.group_name + " is written as a node group");
          // Both lists are filled, but without face numbers the writer prefers the nodes. The
          // element ids are used only if no node remains once the left-out ones are removed.
          r.node_ids = sortedNodes(g);
          r.elem_ids = memberIds(g);
        } else if (kind == KMDataElem_Face) {
          // The group type decides the form: GUIGroupBoundary2 keeps the face elements and, having
          // neither nodes nor face numbers, comes out as an element group, while GUIGroupBoundary
          // gives the nodes of the faces.
          if (type == GUIGroupBoundary2) {
            r.elem_ids = memberIds(g);
            // A pressure on shells acts on each element's positive side, which its node order
            // gives: shells of one patch turned the other way are pushed the other way.
            std::vector<std::uint64_t> shells;
            for (std::uint64_t id : r.elem_ids)
              if (const KMDataMeshElem* e = id <= 2147483647ULL ? myMesh->look_for_element(int(id)) : nullptr;
                  e && e->get_element_type() == KMDataElem_Face && !e->hasVolSurfPair())
                shells.push_back(id);
            // A single shell has no neighbour in the list to disagree with, so the check needs at
            // least two.
            if (shells.size() > 1)
              if (const std::size_t against = SolverMesh::shells_facing_against_their_patch(*myMesh, shells))
                warnings.push_back(
                    SolverMesh::mixed_shell_sides_message("FrontISTR export", r.group_name, against, shells.size()));
          } else {
            r.node_ids = sortedNodes(g);
          }
        } else {
          warnings.push_back("FrontISTR export: boundary group " + r.group_name + " holds no nodes, edges or faces and is not written");
        }
        // Needed for groups of nodes, whose ids come straight from memberIds; lists made by
        // sortedNodes pass through unchanged.
        std::sort(r.node_ids.begin(), r.node_ids.end());
        r.node_ids.erase(std::unique(r.node_ids.begin(), r.node_ids.end()), r.node_ids.end());
        withoutLeftOut(r.node_ids);
        groups.emplace(g->get_id(), std::move(r));
      }
      if (unnamed > 0)
        warnings.push_back("FrontISTR export: " + std::to_string(unnamed) +
                           " surface face(s) lie on no face of a FrontISTR element and were left out");
      istrMesh2417::write_stream(out, groups);
    }

    // Body-condition groups.
    if (!myBodyCGroups.empty()) {
      std::map<int, istrMeshBodyC::IstrRecordData> groups;
      for (const KMESHDataGroupBase* g : myBodyCGroups) {
        if (!g || g->get_group_type() != GUIGroupBodyCondition) continue;
        SolverMesh::check_group_id(g, location(), kFormat);
        // The first group of an id wins even if it gave no elements, since its record is entered
        // all the same and the writer skips it.
        if (groups.count(g->get_id())) continue;
        istrMeshBodyC::IstrRecordData r;
        r.group_name = g->get_internal_name();
        r.elem_kind = g->get_type();
        // The deck loads a body by the element group of its condition: the members of a group
        // of nodes are node ids, which would name whatever elements have those ids.
        const KMDataElemType kind = g->get_type();
        if (kind == KMDataElem_Edge || kind == KMDataElem_Face || kind == KMDataElem_Volume) {
          for (std::uint64_t id : memberIds(g)) r.elem_ids.push_back(int(id));
        } else if (g->get_size() > 0) {
          warnings.push_back("FrontISTR export: body-condition group " + r.group_name +
                             " holds no edges, faces or volumes and gives no element group");
        }
        groups.emplace(g->get_id(), std::move(r));
      }
      istrMeshBodyC::write_stream(out, groups);
    }

    // Amplitude tables; of two with one name the first.
    if (!myAmpGroups.empty()) {
      std::map<std::string, istrAmp::IstrRecordData> amplitudes;
      for (const kvMsh::AmplitudeGroup* a : myAmpGroups) {
        if (!a || amplitudes.count(a->getName())) continue;
        // The braces fill the record in the order of its fields: name, values, times. Both lists
        // have the same type, so exchanging them would compile and swap the two columns of the
        // table.
        amplitudes[a->getName()] = {a->getName(), a->getAmps(), a->getTimes()};
      }
      istrAmp::write_stream(out, amplitudes);
    }

    if (!dropped.empty())
      warnings.push_back("FrontISTR export: " + std::to_string(dropped.size()) +
                         " face or centre node(s) that no written element holds are left out of the node groups");
    // The group writers test the stream only on entry, so a failed write in the last section would
    // otherwise go unnoticed up to the end mark.
    SolverMesh::check_stream(out, location(), "Error: bad FrontISTR mesh output file");
    out << "!END\n";
    file.commit(location(), "Error: the FrontISTR mesh file " + myFile + " could not be written.");
  } catch (...) {
    SolverMesh::rethrow_traced(&file);
  }
  // Clears the groups for the next export, which needs its own set again. The amplitude groups are
  // deleted here, so pointers handed to add_amp_group are no longer valid. The warnings hold their
  // own text and can still be passed on after the groups are gone.
  clearMatGroups();
  clearBCGroups();
  clearBodyCGroups();
  clearContactGroups();
  clearCEGroups();
  clearICGroups();
  clearAmpGroups();
  return SolverMesh::finish(*this, warnings);
}
