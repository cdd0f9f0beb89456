#include "DriverRadiossDataWriteMesh.h"

#include "DriverRadiossRecords.h"
#include "InitialConditionGroup.h"
#include "KMDataMeshNode.h"
#include "KMESHDataGroup.h"
#include "KMESHDataMesh.h"
#include "Kernel_Utils.h"
#include "MeshVaultUtils.h"
#include "SolverMeshTools.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <climits>
#include <set>

using namespace KMDataNodeOrder;

namespace {

const char* kFormat = "OpenRadioss";
const std::uint64_t kLargestId = 2147483647;

std::string location() { return MeshVaultUtils::location(__FILE__, __LINE__); }

// Throws when an id derived from the id of a group or condition is beyond the starter's range.
void checkDerived(long long derived, const std::string& what, const std::string& name, long long id) {
  if (derived >= 1 && derived <= (long long)kLargestId) return;
  throw std::runtime_error(location() + "Error: OpenRadioss export: " + what + " " + name + " has the id " + std::to_string(id) +
                           ", which makes the id " + std::to_string(derived) + " beyond the OpenRadioss range (1 to " +
                           std::to_string(kLargestId) + ").");
}

// The ids of the node groups (/GRNOD/) or of the surfaces (/SURF/) of the file, each with what
// it belongs to. An id derived from a group's own id (a rigid body's coupled nodes at id x 1000,
// an initial condition's node and part groups at 1000 id + 1 and + 2, a contact's master side at
// 1 - 1000 id) can equal the id of another group: the starter would take one group for both, or
// refuse the deck. Such a file is refused, naming both.
class IdClaims {
 public:
  explicit IdClaims(const char* family) : myFamily(family) {}
  void claim(long long id, const std::string& owner) {
    const auto [at, fresh] = myOwners.emplace(id, owner);
    if (fresh || at->second == owner) return;
    throw std::runtime_error(location() + "Error: OpenRadioss export: the " + myFamily + " id " + std::to_string(id) +
                             " of " + owner + " is the id of " + at->second +
                             " as well; renumber one of them (an object whose id is 1000 times another's, or 1000 "
                             "times another's plus 1 or 2).");
  }

 private:
  const char* myFamily;
  std::map<long long, std::string> myOwners;
};

std::uint32_t idOf(const KMDataMeshNode* n) { return n ? std::uint32_t(n->get_id()) : 0; }

// The keyword and row nodes of an element: prisms and pyramids as degenerate bricks, quadratic
// kinds without a keyword by their corners (`cornered`). Empty keyword: none.
std::string rowOf(const KMDataMeshElem* e, std::vector<std::uint32_t>& nodes, bool& cornered) {
  cornered = false;
  nodes.clear();
  if (e->get_element_type() == KMDataElem_Ball) {
    nodes.push_back(idOf(e->get_mesh_node(0)));
    return "SPHCEL";
  }
  const Shape s = shape_of(e);
  Shape written = s;
  std::string keyword;
  switch (s) {
    case Line2: case Line3: written = Line2, keyword = "BEAM"; break;
    case Tri3: case Tri6: written = Tri3, keyword = "SH3N"; break;
    case Quad4: case Quad8: written = Quad4, keyword = "SHELL"; break;
    case Tet4: keyword = "TETRA4"; break;
    case Tet10: keyword = "TETRA10"; break;
    case Pyr5: case Pyr13: written = Pyr5, keyword = "BRICK"; break;
    case Penta6: case Penta15: written = Penta6, keyword = "BRICK"; break;
    case Hex8: keyword = "BRICK"; break;
    case Hex20: case Hex27: written = Hex20, keyword = "BRIC20"; break;
    default: return "";
  }
  cornered = written != s;
  for (std::uint64_t id : SolverMesh::file_ids(Radioss, e, written)) nodes.push_back(std::uint32_t(id));
  if (written == Pyr5) nodes = {nodes[0], nodes[1], nodes[2], nodes[3], nodes[4], nodes[4], nodes[4], nodes[4]};
  if (written == Penta6) nodes = {nodes[0], nodes[1], nodes[2], nodes[2], nodes[3], nodes[4], nodes[5], nodes[5]};
  return keyword;
}

// The corners of a segment of /SURF/SEG: a segment's normal (right-hand rule over N1 N2 N3)
// gives a pressure on the surface its direction, so a face that bounds a solid element goes out
// turned out of that element, whichever turn the mesher stored it in.
std::vector<std::uint32_t> cornerIds(const KMDataMeshHub& mesh, const KMDataMeshElem* e) {
  std::vector<std::uint64_t> wide;
  for (unsigned id : e->getCornerNodeIds()) wide.push_back(id);
  if (SolverMesh::turns_into_volume(mesh, e, wide)) std::reverse(wide.begin() + 1, wide.end());
  return std::vector<std::uint32_t>(wide.begin(), wide.end());
}

std::vector<std::uint32_t> distinctNodes(const KMESHDataGroupBase* g) {
  std::set<std::uint32_t> ids;
  for (KMDataElemIteratorPtr it = g->get_elements(); it && it->more();) {
    const KMDataMeshElem* e = it->next();
    if (!e) continue;
    if (e->get_element_type() == KMDataElem_Node) ids.insert(std::uint32_t(e->get_id()));
    else
      for (int i = 0; i < e->get_number_of_nodes(); ++i) ids.insert(idOf(e->get_mesh_node(i)));
  }
  return std::vector<std::uint32_t>(ids.begin(), ids.end());
}

std::vector<int> memberIds(const KMESHDataGroupBase* g) {
  std::vector<int> ids;
  for (KMDataElemIteratorPtr it = MeshVaultUtils::elements_by_id(g); it && it->more();)
    if (const KMDataMeshElem* e = it->next()) ids.push_back(int(e->get_id()));
  return ids;
}

}  // namespace

TransferFemMesh::Status DriverRadiossDataWriteMesh::Execute(bool binary) {
  if (binary) return TRANSFER_NO_FILE;
  return executeAscii();
}

TransferFemMesh::Status DriverRadiossDataWriteMesh::executeAscii() {
  Kernel_Utils::CLocalizer locale;
  if (!myMesh) return add_mesh_message("OpenRadioss export: no mesh", true);
  std::vector<std::string> warnings;
  IdClaims nodeGroups("node group"), surfaces("surface");
  SolverMesh::OutputFile file(myFile);
  try {
    std::ofstream& out = file.stream();
    const int dimension = int(myMesh->get_dimension());
    radiossMesh164::write_stream(out, radiossMesh164::RadiossRecordData(dimension));
    {
      const SolverMesh::NodeNumbering numbering(*myMesh);
      std::vector<radiossMesh2411::RadiossRecordData> nodes(numbering.size());
      for (std::size_t k = 0; k < numbering.size(); ++k) {
        const KMDataMeshNode* n = numbering.nodes()[k];
        SolverMesh::check_point(*n, 3, kFormat);
        nodes[k] = {std::uint64_t(n->get_id()), n->X(), n->Y(), n->Z()};
      }
      radiossMesh2411::write_stream(dimension, out, nodes);
    }

    {
      std::map<int, radiossMeshPart::radiossRecordData> parts;
      SolverMesh::KindCounter missing, cornered;
      std::set<long long> refused;  // elements of no OpenRadioss element, counted once whatever parts hold them
      // The element e in the part p, in the block of its keyword.
      auto add = [&](radiossMeshPart::radiossRecordData& p, std::map<std::string, std::size_t>& blockOf,
                     const KMDataMeshElem* e) {
        std::vector<std::uint32_t> nodes;
        bool reduced = false;
        const std::string keyword = rowOf(e, nodes, reduced);
        if (keyword.empty()) {
          if (refused.insert(e->get_id()).second) missing.add(SolverMesh::kind_name(e));
          return false;
        }
        if (reduced) cornered.add(SolverMesh::kind_name(e));
        SolverMesh::check_id(std::uint64_t(e->get_id()), kLargestId, "element", kFormat);
        auto at = blockOf.find(keyword);
        if (at == blockOf.end()) {
          at = blockOf.emplace(keyword, p.blocks.size()).first;
          p.blocks.push_back({keyword, {}, {}});
        }
        p.blocks[at->second].elem_ids.push_back(std::uint32_t(e->get_id()));
        p.blocks[at->second].elem_nodes.push_back(nodes);
        return true;
      };
      auto close = [](radiossMeshPart::radiossRecordData& p, const std::map<std::string, std::size_t>& blockOf) {
        p.particle = blockOf.count("SPHCEL") > 0;
        if (!p.blocks.empty()) p.keyword = p.blocks.front().keyword;
      };
      bool anyPart = false;
      // The starter takes one card per element id: an element of two parts stays in the first.
      std::set<int> written;
      bool held[4] = {false, false, false, false};  // the parts hold edges, faces, volumes
      for (const KMESHDataGroupBase* g : myBodyGroups) {
        if (!g || g->get_group_type() != GUIGroupMaterial) continue;
        anyPart = true;
        // A part holds the kind it is of, also when it holds no element.
        held[SolverMesh::dimension_of(g->get_type())] = true;
        if (g->get_num_elem_nodes() <= 0) continue;
        SolverMesh::check_group_id(g, location(), kFormat);
        if (parts.count(g->get_id())) continue;
        radiossMeshPart::radiossRecordData& p = parts[g->get_id()];
        p.title = g->get_internal_name();
        p.material_id = g->get_material_id();
        std::map<std::string, std::size_t> blockOf;
        long long earlier = 0;  // elements with a card of an earlier part
        for (KMDataElemIteratorPtr it = MeshVaultUtils::elements_by_id(g); it && it->more();) {
          const KMDataMeshElem* e = it->next();
          if (!e) continue;
          if (written.count(int(e->get_id()))) {
            ++earlier;
            continue;
          }
          if (!add(p, blockOf, e)) continue;
          written.insert(int(e->get_id()));
          held[SolverMesh::dimension_of(e->get_element_type())] = true;
        }
        close(p, blockOf);
        if (earlier)
          warnings.push_back(
              SolverMesh::earlier_part_message("OpenRadioss export", earlier, SolverMesh::one_line(p.title)));
      }
      // Elements of a kind the parts hold (volumes, faces, edges) that no part names are left
      // out: said, not silent.
      if (anyPart) {
        const SolverMesh::ElementsByDimension all = SolverMesh::collect_elements(*myMesh);
        for (const int dim : {3, 2, 1}) {
          if (!held[dim]) continue;
          long long outside = 0;
          for (const KMDataMeshElem* e : all.of[dim])
            if (!written.count(int(e->get_id()))) ++outside;
          if (outside)
            warnings.push_back("OpenRadioss export: " + std::to_string(outside) +
                               (dim == 3 ? " volume(s)" : dim == 2 ? " face(s)" : " edge(s)") +
                               " of the mesh belong to no part and are not written");
        }
      }
      // A mesh exported without parts (a mesh made or read as it is) is structure all the same:
      // its elements of the highest dimension go under a part of their own, of property and
      // material 1.
      if (!anyPart) {
        const SolverMesh::ElementsByDimension all = SolverMesh::collect_elements(*myMesh);
        const int top = all.top();
        radiossMeshPart::radiossRecordData p;
        p.title = "mesh";
        p.material_id = 1;
        std::map<std::string, std::size_t> blockOf;
        long long rows = 0;
        if (top > 0)
          for (const KMDataMeshElem* e : all.of[top])
            if (add(p, blockOf, e)) ++rows;
        close(p, blockOf);
        if (rows > 0) {
          parts.emplace(1, std::move(p));
          warnings.push_back("OpenRadioss export: the mesh has no parts: its " + std::to_string(rows) + " " +
                             (top == 3 ? "volumes" : top == 2 ? "faces" : "edges") +
                             " are written in the part 1 of property and material 1");
        }
      }
      if (!missing.empty())
        throw std::runtime_error(location() + "Error: OpenRadioss export: OpenRadioss has no element for " + missing.text() + ".");
      if (!cornered.empty()) warnings.push_back("OpenRadioss export: " + cornered.text() + " written by their corners");
      // A ball that a part holds is a particle of its /SPHCEL/ block; one that no part holds (every
      // one of a mesh without parts) is left out, as is a 0D element of no part: said, not silent.
      const auto inPart = [&](const KMDataMeshElem* e) { return written.count(int(e->get_id())) > 0; };
      if (const std::string points = SolverMesh::points_left_out(*myMesh, true, inPart); !points.empty())
        warnings.push_back("OpenRadioss export: the mesh holds " + points + " that no part holds, which were not written");
      radiossMeshPart::write_stream(out, parts);
    }

    if (!myICGroups.empty()) {
      std::map<int, radiossICMesh::RadiossRecordData> conditions;
      for (const kvMsh::InitialConditionGroup* ic : myICGroups) {
        if (!ic || conditions.count(ic->id)) continue;
        if (ic->id < 1)
          throw std::runtime_error(location() + "Error: OpenRadioss export: initial condition " + ic->name + " has the id " +
                                   std::to_string(ic->id) + "; ids must be at least 1.");
        if (!ic->first.empty() && !ic->second.empty()) checkDerived(1000LL * ic->id + 2, "initial condition", ic->name, ic->id);
        const std::string owner = "initial condition " + ic->name + " (" + std::to_string(ic->id) + ")";
        if (!ic->first.empty() && !ic->second.empty()) {
          nodeGroups.claim(ic->id, owner);
          nodeGroups.claim(1000LL * ic->id + 1, "the nodes of " + owner);
          nodeGroups.claim(1000LL * ic->id + 2, "the parts of " + owner);
        } else if (!ic->first.empty() || !ic->second.empty()) {
          nodeGroups.claim(ic->id, owner);
        }
        conditions[ic->id] = {ic->id, ic->name, ic->first, ic->second};
      }
      radiossICMesh::write_stream(out, conditions);
    }

    if (!myBCGroups.empty()) {
      std::map<int, radiossMesh2417::RadiossRecordData> groups;
      for (const KMESHDataGroupBase* g : myBCGroups) {
        if (!g) continue;
        const eGUIGroupType role = g->get_group_type();
        // A remote displacement's group (role 10) is written as the rigid body it makes: its
        // reference node, which the assembly added past the mesh's nodes, and the nodes of its
        // edges or faces. Without a reference node it couples nothing and is left out.
        const bool remote = role == GUIGroupBoundaryRegistered && g->main_node_id != 0 &&
                            (g->get_type() == KMDataElem_Edge || g->get_type() == KMDataElem_Face);
        if (role != GUIGroupBoundary && role != GUIGroupBoundary2 && !remote) continue;
        SolverMesh::check_group_id(g, location(), kFormat);
        if (groups.count(g->get_id())) continue;
        const KMDataElemType kind = g->get_type();
        radiossMesh2417::RadiossRecordData r(g->get_id(), g->get_internal_name(), {});
        // The starter's /PLOAD and /CONVEC name a surface under the group's id: the faces of a load
        // on faces (role 9) are its segments also where the group is not marked as a surface (a
        // pressure on shells, or on faces of a shell part and of a solid part merged into one
        // group). Written as their nodes, the card named a surface that the mesh did not hold.
        const bool surface = g->is_surface || (role == GUIGroupBoundary2 && kind == KMDataElem_Face);
        if (kind == KMDataElem_Node) {
          r.ids = memberIds(g);
        } else if (kind == KMDataElem_0D) {
          for (std::uint32_t n : distinctNodes(g)) r.ids.push_back(int(n));
        } else if ((kind == KMDataElem_Edge || kind == KMDataElem_Face) && surface && !remote) {
          r.kind = 1;
          std::vector<std::uint64_t> shells;  // segments that bound no solid, turned as the shell is
          for (KMDataElemIteratorPtr it = MeshVaultUtils::elements_by_id(g); it && it->more();)
            if (const KMDataMeshElem* e = it->next()) {
              r.elem_ids.push_back(std::uint32_t(e->get_id()));
              r.segments.push_back(cornerIds(*myMesh, e));
              if (e->get_element_type() == KMDataElem_Face && !e->hasVolSurfPair())
                shells.push_back(std::uint64_t(e->get_id()));
            }
          // A pressure on the surface acts along each segment's normal, which a shell's node
          // order gives: shells of one patch turned the other way are pushed the other way.
          if (role == GUIGroupBoundary2 && shells.size() > 1)
            if (const std::size_t against = SolverMesh::shells_facing_against_their_patch(*myMesh, shells))
              warnings.push_back(
                  SolverMesh::mixed_shell_sides_message("OpenRadioss export", r.name, against, shells.size()));
        } else if (kind == KMDataElem_Edge || kind == KMDataElem_Face) {
          for (std::uint32_t n : distinctNodes(g)) r.ids.push_back(int(n));
          if (g->main_node_id != 0) {
            checkDerived(1000LL * g->get_id(), "rigid body", r.name, g->get_id());
            r.kind = 2;
            r.main_node = g->main_node_id;
          }
        } else {
          warnings.push_back("OpenRadioss export: boundary group " + r.name + " holds no nodes, edges or faces and is not written");
          continue;
        }
        const std::string owner = "boundary group " + r.name + " (" + std::to_string(r.id) + ")";
        // The starter's /PLOAD or /CONVEC names the surface of the group's id: a surface of no
        // segments is none the mesh defines, and the card would name a surface that is not there.
        if (r.kind == 1 && r.elem_ids.empty())
          throw std::runtime_error(location() + "Error: OpenRadioss export: the " + owner +
                                   " of a face load holds no faces of the solver mesh (the faces of a part written as "
                                   "particles are not in it), and the starter's card would name surface " +
                                   std::to_string(r.id) + ", which the mesh does not define; scope the condition to "
                                   "faces of a part of elements.");
        if (r.kind == 1) {
          surfaces.claim(r.id, owner);
        } else {
          nodeGroups.claim(r.id, owner);
          if (r.kind == 2) nodeGroups.claim(1000LL * r.id, "the coupled nodes of rigid body " + owner);
        }
        groups.emplace(g->get_id(), std::move(r));
      }
      radiossMesh2417::write_stream(out, groups);
    }

    if (!myBodyCGroups.empty()) {
      std::map<int, radiossMeshBodyC::RadiossRecordData> groups;
      for (const KMESHDataGroupBase* g : myBodyCGroups) {
        if (!g) continue;
        SolverMesh::check_group_id(g, location(), kFormat);
        if (groups.count(g->get_id())) continue;
        radiossMeshBodyC::RadiossRecordData r;
        r.id = g->get_id();
        r.name = g->get_internal_name();
        for (int part : g->contact_part_ids) r.part_ids.push_back(std::uint32_t(part));
        if (r.part_ids.empty()) {
          const KMDataElemType kind = g->get_type();
          if (kind == KMDataElem_Node)
            for (int id : memberIds(g)) r.node_ids.push_back(std::uint32_t(id));
          else
            r.node_ids = distinctNodes(g);
        }
        if (r.node_ids.empty() != r.part_ids.empty())
          nodeGroups.claim(r.id, "body-condition group " + r.name + " (" + std::to_string(r.id) + ")");
        groups.emplace(g->get_id(), std::move(r));
      }
      radiossMeshBodyC::write_stream(out, groups);
    }

    if (!myContactGroups.empty()) {
      std::map<int, radiossMeshContact::RadiossRecordData> contacts;
      for (const KMESHDataGroupBase* g : myContactGroups) {
        if (!g) continue;
        const int type = g->get_group_type();
        if (type != GUIGroupContactTarget && type != GUIGroupContactMaster && type != GUIGroupContact) continue;
        if (g->get_id() == 0)
          throw std::runtime_error(location() + "Error: OpenRadioss export: contact group " + g->get_internal_name() + " has the id 0.");
        if (g->get_id() < 0) checkDerived(1 - 1000LL * g->get_id(), "contact side", g->get_internal_name(), g->get_id());
        if (contacts.count(g->get_id())) continue;
        radiossMeshContact::RadiossRecordData r;
        r.id = g->get_id();
        r.name = g->get_internal_name();
        const KMDataElemType kind = g->get_type();
        if (g->contact_by_parts) {
          for (int part : g->contact_part_ids) r.part_ids.push_back(std::uint32_t(part));
        } else if (kind == KMDataElem_Node || kind == KMDataElem_Edge || kind == KMDataElem_Face) {
          if (type == GUIGroupContactTarget) {
            std::vector<unsigned> ids;
            g->getNodeIds(ids);
            r.node_ids.assign(ids.begin(), ids.end());
          } else if (kind != KMDataElem_Node) {
            for (KMDataElemIteratorPtr it = MeshVaultUtils::elements_by_id(g); it && it->more();)
              if (const KMDataMeshElem* e = it->next()) {
                r.elem_ids.push_back(std::uint32_t(e->get_id()));
                r.segments.push_back(cornerIds(*myMesh, e));
              }
          } else {
            continue;
          }
        } else if (int(kind) == 8 && type == GUIGroupContact) {
          for (int part : g->contact_part_ids) r.part_ids.push_back(std::uint32_t(part));
        } else {
          continue;
        }
        const std::string owner = "contact group " + r.name + " (" + std::to_string(r.id) + ")";
        if (r.id > 0 && (!r.part_ids.empty() || !r.node_ids.empty())) nodeGroups.claim(r.id, owner);
        if (r.id < 0 && (!r.part_ids.empty() || (!r.elem_ids.empty() && r.elem_ids.size() == r.segments.size())))
          surfaces.claim(1 - 1000LL * r.id, owner);
        contacts.emplace(g->get_id(), std::move(r));
      }
      radiossMeshContact::write_stream(out, contacts);
    }
    SolverMesh::check_stream(out, location(), "Error: bad OpenRadioss mesh output file");
    out << "#EndData\n";
    file.commit(location(), "Error: the OpenRadioss mesh file " + myFile + " could not be written.");
  } catch (...) {
    SolverMesh::rethrow_traced(&file);
  }
  clearBodyGroups();
  clearICGroups();
  clearBCGroups();
  clearBodyCGroups();
  clearContactGroups();
  return SolverMesh::finish(*this, warnings);
}
