#include "DriverLsDynaDataWriteMesh.h"

#include "InitialConditionGroup.h"
#include "KMDataMeshNode.h"
#include "KMESHDataGroupBase.h"
#include "KMESHDataMesh.h"
#include "Kernel_Utils.h"
#include "MeshVaultUtils.h"
#include "SolverMeshTools.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <set>

using namespace KMDataNodeOrder;

namespace {

const char* kFormat = "LS-DYNA";
const std::uint64_t kLargestI8 = 99999999;

std::string location() { return MeshVaultUtils::location(__FILE__, __LINE__); }

// A name for a comment line: line ends become blanks.
std::string commentName(const std::string& name) {
  std::string s = name;
  for (char& c : s)
    if (c == '\n' || c == '\r') c = ' ';
  return s;
}

void card(std::string& text, const std::vector<long long>& values, int width) {
  for (long long v : values) SolverMesh::append_int(text, v, width);
  text += '\n';
}

// Values of one list, `perCard` to a card.
void cards(std::string& text, const std::vector<long long>& values, int width, std::size_t perCard) {
  for (std::size_t k = 0; k < values.size(); k += perCard)
    card(text, std::vector<long long>(values.begin() + long(k), values.begin() + long(std::min(values.size(), k + perCard))), width);
}

// The set ids of one family (node lists, segment sets or part sets), each with the group it
// names. Of two groups of one id the first is written, as in every solver mesh: LS-DYNA stops on
// a set id that two cards of one family give. A contact's master side -k takes the derived id
// 1000 k + 1, which another group may hold as its own: the master's set would be left out, or
// the other group's, and a card naming the id would reach the wrong faces. Such a file is
// refused, naming both. A set left out for the first group of its id is named in a warning.
class SetIds {
public:
  SetIds(const char* family, bool once, std::vector<std::string>& warnings)
      : myFamily(family), myOnce(once), myWarnings(warnings) {}
  /// True when the set is to be written.
  bool claim(long long sid, const void* owner, const std::string& name, bool derived) {
    const auto [at, fresh] = myOwners.emplace(sid, Claim{owner, name, derived});
    if (fresh) return true;
    if ((derived || at->second.derived) && at->second.owner != owner)
      throw std::runtime_error(location() + "Error: LS-DYNA export: the " + myFamily + " id " + std::to_string(sid) + " of " +
                               name + " is the id of " + at->second.name +
                               " as well; renumber one of them (a contact's master side -k takes the id 1000 k + 1).");
    if (myOnce && at->second.owner != owner)
      myWarnings.push_back("LS-DYNA export: the " + std::string(myFamily) + " id " + std::to_string(sid) + " of " + name +
                           " is the id of " + at->second.name + " as well; only the set of " + at->second.name +
                           " is written");
    return !myOnce;
  }

private:
  struct Claim {
    const void* owner;
    std::string name;
    bool derived;
  };
  const char* myFamily;
  bool myOnce;
  std::vector<std::string>& myWarnings;
  std::map<long long, Claim> myOwners;
};

struct Row {
  long long eid, pid;
  std::vector<long long> nodes;
};

}  // namespace

void DriverLsDynaDataWriteMesh::clearGroups() {
  myBodyGroups.clear();
  myBCGroups.clear();
  myBodyCGroups.clear();
  myContactGroups.clear();
  myICGroups.clear();
}

TransferFemMesh::Status DriverLsDynaDataWriteMesh::Execute(bool binary) {
  if (binary) return TRANSFER_FAIL;
  return executeAscii();
}

TransferFemMesh::Status DriverLsDynaDataWriteMesh::executeAscii() {
  Kernel_Utils::CLocalizer locale;
  if (myFile.empty()) throw std::runtime_error("Error: no file name for the LS-DYNA mesh.");
  if (!myMesh) return add_mesh_message("LS-DYNA export: no mesh", true);
  SolverMesh::OutputFile file(myFile);
  if (!file.stream().good())
    throw std::runtime_error("Error: cannot output file \"" + myFile + "\". Korvan only supports ASCII file path and name. (" +
                             file.failure(errno) + ")");
  std::vector<std::string> warnings;
  try {
    std::ofstream& out = file.stream();
    std::string text = "*KEYWORD\n$\n$ LS-DYNA mesh written by KORVAN, part id " + std::to_string(myMeshId) + "\n$\n";

    const SolverMesh::NodeNumbering numbering(*myMesh);
    text += "*NODE\n$    nodes: " + std::to_string(numbering.size()) +
            "\n$...>....1....>....2....>....3....>....4....>....5....>....6....>....7....>....8\n"
            "$    nid               x               y               z\n";
    for (const KMDataMeshNode* n : numbering.nodes()) {
      SolverMesh::check_id(std::uint64_t(n->get_id()), kLargestI8, "node", kFormat);
      SolverMesh::check_point(*n, 3, kFormat);
      SolverMesh::append_int(text, n->get_id(), 8);
      SolverMesh::append_real_fit(text, n->X(), 16);
      SolverMesh::append_real_fit(text, n->Y(), 16);
      SolverMesh::append_real_fit(text, n->Z(), 16);
      text += '\n';
      if (text.size() > (1u << 16)) {
        out << text;
        text.clear();
      }
    }
    text += "$\n";

    // Element rows of the part groups.
    std::vector<Row> shells, solids, tet10s, beams;
    std::vector<std::string> notes;
    SolverMesh::KindCounter missing;
    // The row of the element e of the part pid (named `name`); false when LS-DYNA has no
    // element for it.
    auto addRow = [&](const KMDataMeshElem* e, long long pid, const std::string& name) {
      SolverMesh::check_id(std::uint64_t(e->get_id()), kLargestI8, "element", kFormat);
      const Shape s = shape_of(e);
      const Shape linear = SolverMesh::linear_shape(s);
      const std::string tail = std::to_string(e->get_id()) + " of part " + std::to_string(pid) + " (" + name;
      std::vector<long long> n;
      auto ids = [&](Shape shape) {
        for (std::uint64_t id : SolverMesh::file_ids(LsDyna, e, shape)) n.push_back((long long)id);
      };
      Row row{e->get_id(), pid, {}};
      switch (e->get_element_type()) {
        case KMDataElem_Edge:
          ids(Line2);
          if (s != Line2) notes.push_back("$ Warning: quadratic beam " + tail + ") is written as a 2 node beam.");
          row.nodes = n;
          beams.push_back(row);
          return true;
        case KMDataElem_Face:
          if (linear != Tri3 && linear != Quad4) break;
          ids(linear);
          if (linear == Tri3) n.push_back(n[2]);
          if (linear != s) notes.push_back("$ Warning: quadratic shell " + tail + ") is written as a linear shell.");
          row.nodes = n;
          shells.push_back(row);
          return true;
        case KMDataElem_Volume:
          if (s == Tet10) {
            ids(Tet10);
            row.nodes = n;
            tet10s.push_back(row);
            return true;
          }
          if (linear != Tet4 && linear != Pyr5 && linear != Penta6 && linear != Hex8) break;
          ids(linear);
          if (linear == Tet4) n = {n[0], n[1], n[2], n[3], n[3], n[3], n[3], n[3]};
          if (linear == Pyr5) n = {n[0], n[1], n[2], n[3], n[4], n[4], n[4], n[4]};
          // The manual's pentahedron N1 N2 N3 N4 N5 N5 N6 N6: a side quadrangle, then the
          // opposite edge.
          if (linear == Penta6) n = {n[1], n[0], n[3], n[4], n[2], n[2], n[5], n[5]};
          if (linear != s) notes.push_back("$ Warning: quadratic solid " + tail + ") is written with its corner nodes.");
          row.nodes = n;
          solids.push_back(row);
          return true;
        default:
          break;
      }
      missing.add(SolverMesh::kind_name(e));
      return false;
    };
    bool parts = false;
    // LS-DYNA takes one card per element id: an element of two parts stays in the first, and a
    // part handed twice is written once.
    std::set<long long> written;
    std::set<long long> refused;  // elements of no LS-DYNA card, counted once whatever parts hold them
    std::set<const KMESHDataGroupBase*> seen;
    // The kinds the parts are of, also a part that holds no element.
    bool declared[4] = {false, false, false, false};
    for (const KMESHDataGroupBase* g : myBodyGroups) {
      if (!g || g->get_group_type() != GUIGroupMaterial) continue;
      parts = true;
      declared[SolverMesh::dimension_of(g->get_type())] = true;
      if (!seen.insert(g).second) continue;
      const long long pid = (long long)g->get_part_id();
      const std::string name = commentName(g->get_internal_name());
      bool any = false;
      long long earlier = 0;  // elements with a card of an earlier part
      for (KMDataElemIteratorPtr it = MeshVaultUtils::elements_by_id(g); it && it->more();) {
        const KMDataMeshElem* e = it->next();
        if (!e || e->get_element_type() == KMDataElem_Node) continue;
        if (!any && (pid < 1 || std::uint64_t(pid) > kLargestI8))
          throw std::runtime_error(location() + "Error: LS-DYNA export: part " + name + " has the part id " + std::to_string(pid) +
                                   "; part ids must be 1 to 99999999.");
        any = true;
        if (written.count(e->get_id())) {
          ++earlier;
          continue;
        }
        if (refused.count(e->get_id())) continue;
        (addRow(e, pid, name) ? written : refused).insert(e->get_id());
      }
      if (!any) warnings.push_back("LS-DYNA export: part " + name + " has no elements");
      if (earlier)
        warnings.push_back(SolverMesh::earlier_part_message("LS-DYNA export", earlier, name));
    }
    // Elements of a kind the parts hold (solids, shells, beams) that no part names are left
    // out: said, not silent.
    if (parts) {
      const SolverMesh::ElementsByDimension all = SolverMesh::collect_elements(*myMesh);
      const bool held[4] = {false, declared[1] || !beams.empty(), declared[2] || !shells.empty(),
                            declared[3] || !solids.empty() || !tet10s.empty()};
      for (const int dim : {3, 2, 1}) {
        if (!held[dim]) continue;
        long long outside = 0;
        for (const KMDataMeshElem* e : all.of[dim])
          if (!written.count(e->get_id())) ++outside;
        if (outside)
          warnings.push_back("LS-DYNA export: " + std::to_string(outside) +
                             (dim == 3 ? " volume(s)" : dim == 2 ? " face(s)" : " edge(s)") +
                             " of the mesh belong to no part and are not written");
      }
    }
    // A mesh exported without parts (a mesh made or read as it is) is structure all the same:
    // its elements of the highest dimension go under a part of their own.
    if (!parts) {
      const SolverMesh::ElementsByDimension all = SolverMesh::collect_elements(*myMesh);
      const int top = all.top();
      long long rows = 0;
      if (top > 0)
        for (const KMDataMeshElem* e : all.of[top])
          if (addRow(e, 1, "mesh")) ++rows;
      if (rows > 0)
        warnings.push_back("LS-DYNA export: the mesh has no parts: its " + std::to_string(rows) + " " +
                           (top == 3 ? "volumes" : top == 2 ? "faces" : "edges") + " are written under the part id 1");
    }
    if (!missing.empty())
      throw std::runtime_error(location() + "Error: LS-DYNA export: LS-DYNA has no element for " + missing.text() + ".");
    // A ball or 0D element has no element here: one in a part is refused above, and one that no
    // part holds, or of a mesh without parts, is named as left out.
    if (const std::string points = SolverMesh::points_left_out(*myMesh, true); !points.empty())
      warnings.push_back("LS-DYNA export: the mesh holds " + points + ", which have no element in the file and were not written");
    const char* ruler = "$--+-EID---+--PID---+--N1---+--N2---+--N3---+--N4---+--N5---+--N6---+--N7---+--N8\n";
    if (!shells.empty()) {
      text += std::string("*ELEMENT_SHELL\n") + ruler;
      for (const Row& r : shells) {
        std::vector<long long> v = {r.eid, r.pid};
        v.insert(v.end(), r.nodes.begin(), r.nodes.end());
        card(text, v, 8);
      }
      text += "$\n";
    }
    for (const auto* list : {&solids, &tet10s}) {
      if (list->empty()) continue;
      text += std::string(list == &solids ? "*ELEMENT_SOLID\n" : "*ELEMENT_SOLID_TET10\n") + ruler;
      for (const Row& r : *list) {
        card(text, {r.eid, r.pid}, 8);
        card(text, r.nodes, 8);
        if (text.size() > (1u << 16)) {
          out << text;
          text.clear();
        }
      }
      text += "$\n";
    }
    if (!beams.empty()) {
      text += std::string("*ELEMENT_BEAM\n") + ruler;
      for (const Row& r : beams) card(text, {r.eid, r.pid, r.nodes[0], r.nodes[1]}, 8);
      text += "$\n";
    }
    if (!notes.empty()) {
      for (const std::string& w : notes) text += w + "\n";
      text += "$\n";
      warnings.push_back("LS-DYNA export: " + std::to_string(notes.size()) + " quadratic element(s) written by their corners");
    }

    // Sets.
    SetIds nodeSets("node set", true, warnings), segmentSets("segment set", true, warnings),
        partSets("part set", true, warnings);
    bool derived = false;  // the set id of the group being written is a master side's
    auto owner = [](const char* what, const std::string& name, long long id) {
      return std::string(what) + " " + commentName(name) + " (" + std::to_string(id) + ")";
    };
    auto nodeList = [&](long long sid, const std::string& name, const std::vector<long long>& ids, const void* by,
                        const std::string& who) {
      if (ids.empty() || !nodeSets.claim(sid, by, who, derived)) return;
      text += "*SET_NODE_LIST\n";
      if (!name.empty()) text += "$ " + commentName(name) + "\n";
      text += "$      sid\n";
      card(text, {sid}, 10);
      cards(text, ids, 10, 8);
      text += "$\n";
    };
    auto segmentSet = [&](long long sid, const std::string& name, const KMESHDataGroupBase* g, const std::string& who) {
      if (g->get_type() != KMDataElem_Face) return;
      std::vector<std::vector<long long>> segments;
      for (KMDataElemIteratorPtr it = MeshVaultUtils::elements_by_id(g); it && it->more();) {
        const KMDataMeshElem* e = it->next();
        if (!e) continue;
        const Shape linear = SolverMesh::linear_shape(shape_of(e));
        if (linear != Tri3 && linear != Quad4) {
          missing.add(SolverMesh::kind_name(e));
          continue;
        }
        std::vector<long long> n;
        for (std::uint64_t id : SolverMesh::file_ids(LsDyna, e, linear)) n.push_back((long long)id);
        // A segment's normal (right-hand rule over N1 N2 N3) gives a segment-set pressure its
        // direction: a face of a solid goes out turned out of it.
        if (SolverMesh::turns_into_volume(*myMesh, e, std::vector<std::uint64_t>(n.begin(), n.end())))
          std::reverse(n.begin() + 1, n.end());
        if (linear == Tri3) n.push_back(n[2]);
        segments.push_back(n);
      }
      if (segments.empty() || !segmentSets.claim(sid, g, who, derived)) return;
      text += "*SET_SEGMENT\n";
      if (!name.empty()) text += "$ " + commentName(name) + "\n";
      text += "$#     sid\n";
      card(text, {sid}, 10);
      text += "$#      n1        n2        n3        n4\n";
      for (const std::vector<long long>& s : segments) card(text, s, 10);
      text += "$\n";
    };
    auto partSet = [&](long long sid, const std::string* name, const auto& parts, const void* by, const std::string& who) {
      if (!partSets.claim(sid, by, who, derived)) return;
      text += "*SET_PART\n";
      if (name) text += "$ " + commentName(*name) + "\n";
      text += "$      sid\n";
      card(text, {sid}, 10);
      cards(text, std::vector<long long>(parts.begin(), parts.end()), 10, 8);
      text += "$\n";
    };
    auto nodesOf = [&](const KMESHDataGroupBase* g) {
      std::vector<unsigned> ids;
      g->getNodeIds(ids);
      if (!ids.empty()) return std::vector<long long>(ids.begin(), ids.end());
      // 0D elements and balls: the nodes they stand on.
      std::set<long long> nodes;
      for (KMDataElemIteratorPtr it = g->get_elements(); it && it->more();)
        if (const KMDataMeshElem* e = it->next())
          for (int i = 0; i < e->get_number_of_nodes(); ++i)
            if (const KMDataMeshNode* n = e->get_mesh_node(i)) nodes.insert(n->get_id());
      return std::vector<long long>(nodes.begin(), nodes.end());
    };
    auto checkSid = [&](long long sid, const std::string& name) {
      if (sid < 1 || sid > 2147483647LL)
        throw std::runtime_error(location() + "Error: LS-DYNA export: the set of " + name + " has the id " + std::to_string(sid) +
                                 "; set ids must be 1 and more.");
    };
    for (const KMESHDataGroupBase* g : myBCGroups) {
      if (!g) continue;
      const int type = g->get_group_type();
      if (type != GUIGroupBoundary && type != GUIGroupBoundary2 && type != GUIGroupBoundaryRegistered) continue;
      checkSid(g->get_id(), g->get_internal_name());
      const std::string who = owner("boundary group", g->get_internal_name(), g->get_id());
      nodeList(g->get_id(), g->get_internal_name(), nodesOf(g), g, who);
      segmentSet(g->get_id(), g->get_internal_name(), g, who);
    }
    for (const KMESHDataGroupBase* g : myBodyCGroups) {
      if (!g || g->get_group_type() != GUIGroupBodyCondition) continue;
      checkSid(g->get_id(), g->get_internal_name());
      const std::string who = owner("body-condition group", g->get_internal_name(), g->get_id());
      nodeList(g->get_id(), g->get_internal_name(), nodesOf(g), g, who);
      if (!g->contact_part_ids.empty()) partSet(g->get_id(), nullptr, g->contact_part_ids, g, who);
    }
    for (const KMESHDataGroupBase* g : myContactGroups) {
      if (!g) continue;
      const int type = g->get_group_type();
      if (type != GUIGroupContactTarget && type != GUIGroupContactMaster && type != GUIGroupContact) continue;
      // Master sides -k take the set id 1000 k + 1, as in the OpenRadioss mesh.
      const long long sid = g->get_id() > 0 ? g->get_id() : 1 - 1000LL * g->get_id();
      if (g->get_id() == 0) checkSid(0, g->get_internal_name());
      checkSid(sid, g->get_internal_name());
      const std::string who = owner("contact group", g->get_internal_name(), g->get_id());
      derived = g->get_id() < 0;
      if (g->contact_by_parts) {
        partSet(sid, &g->get_internal_name(), g->contact_part_ids, g, who);
      } else {
        segmentSet(sid, g->get_internal_name(), g, who);
        nodeList(sid, g->get_internal_name(), nodesOf(g), g, who);
      }
      derived = false;
    }
    for (const kvMsh::InitialConditionGroup* ic : myICGroups) {
      if (!ic) continue;
      checkSid(ic->id, ic->name);
      const std::string who = owner("initial condition", ic->name, ic->id);
      nodeList(ic->id, ic->name, std::vector<long long>(ic->second.begin(), ic->second.end()), ic, who);
      // The study scopes an initial condition by its parts (on a body, or on all bodies) and
      // gives no node ids: the parts' set is the condition's only set.
      if (!ic->first.empty()) partSet(ic->id, &ic->name, ic->first, ic, who);
    }
    if (!missing.empty())
      throw std::runtime_error(location() + "Error: LS-DYNA export: LS-DYNA has no segment for " + missing.text() + ".");
    text += "*END\n";
    out << text;
    file.commit(location(), "Error: the LS-DYNA mesh file " + myFile + " could not be written.");
  } catch (...) {
    SolverMesh::rethrow_traced(&file);
  }
  clearGroups();
  return SolverMesh::finish(*this, warnings);
}
