#include "DriverAbaqusKMDataWriteMesh.h"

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
#include "UNV2412_Structure.h"
#include "InitialConditionGroup.h"
#include "abaMeshRecords.h"
#include "SolverMeshTools.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <iterator>
#include <set>
#include <tuple>

using namespace KMDataNodeOrder;

namespace {

// The section card's kind of a part of that topology ("SOLID" for "*SOLID SECTION"); none for a
// kind that has no section card in the deck.
const char* sectionKindOf(kvMsh::MeshTopoType topo) {
  switch (topo) {
    case kvMsh::MeshTopoSolid: case kvMsh::MeshTopoStl3d: case kvMsh::MeshTopoFluid3d: case kvMsh::MeshTopoFluid2d:
      return "SOLID";
    case kvMsh::MeshTopoShell: case kvMsh::MeshTopoStlShell: return "SHELL";
    case kvMsh::MeshTopoBeam: case kvMsh::MeshTopoTruss: return "BEAM";
    case kvMsh::MeshTopoFluid1d: return "FLUID";
    default: return nullptr;
  }
}

std::vector<std::uint64_t> sortedNodeIds(const KMESHDataGroupBase* g) {
  std::set<std::uint64_t> ids;
  KMDataElemIteratorPtr it = MeshVaultUtils::elements_by_id(g);
  while (it && it->more()) {
    const KMDataMeshElem* e = it->next();
    if (!e) continue;
    if (e->get_element_type() == KMDataElem_Node) {
      ids.insert(std::uint64_t(e->get_id()));
      continue;
    }
    for (int i = 0; i < e->get_number_of_nodes(); ++i) ids.insert(std::uint64_t(e->get_mesh_node(i)->get_id()));
  }
  return std::vector<std::uint64_t>(ids.begin(), ids.end());
}

std::vector<std::uint64_t> memberIds(const KMESHDataGroupBase* g) {
  std::vector<std::uint64_t> ids;
  KMDataElemIteratorPtr it = MeshVaultUtils::elements_by_id(g);
  while (it && it->more())
    if (const KMDataMeshElem* e = it->next()) ids.push_back(std::uint64_t(e->get_id()));
  return ids;
}

/// The family that an element group names in a refusal ("" for the structural ones).
const char* familyOf(kvMsh::eCalculixElemGroup g) {
  switch (g) {
    case kvMsh::CcxGroupFluid: return "fluid ";
    case kvMsh::CcxGroupHeatTransfer: return "heat-transfer ";
    default: return "";
  }
}

/// Counts of element kinds by the part that holds them ("the part \"Block\"", or "the mesh" for
/// an element of no part), the parts in the order they are first met.
class KindsByPart {
public:
  explicit KindsByPart(const std::list<KMESHDataGroupBase*>& materialGroups) {
    for (const KMESHDataGroupBase* g : materialGroups)
      if (g && g->get_group_type() == GUIGroupMaterial) myNames.emplace(int(g->get_part_id()), g->get_internal_name());
  }
  void add(const KMDataMeshElem* e, const std::string& kind) {
    const auto part = myNames.find(e->get_component_id());
    const std::string where = part != myNames.end() ? "the part \"" + part->second + "\"" : std::string("the mesh");
    auto at = std::find_if(myFound.begin(), myFound.end(), [&](const auto& f) { return f.first == where; });
    if (at == myFound.end()) at = myFound.insert(myFound.end(), {where, SolverMesh::KindCounter()});
    at->second.add(kind);
  }
  /// 'the part "Block" holds 2 13-node pyramid(s); the mesh holds 1 polygon(s)'.
  std::string text() const {
    std::string text;
    for (const auto& [where, kinds] : myFound) text += (text.empty() ? "" : "; ") + where + " holds " + kinds.text();
    return text;
  }

private:
  std::map<int, std::string> myNames;  // by part id, from the material groups
  std::vector<std::pair<std::string, SolverMesh::KindCounter>> myFound;
};

/// The section card of a beam or truss part, from the seven cross-section values of its group:
/// a direction, then the area A and the second moments Ixx (about the section's x axis) and Iyy
/// of the section tool, and J.
struct MemberSection {
  std::string type, options;
  std::vector<std::vector<double>> lines;
  std::string lacks;  ///< why the part has no section in the deck; empty when it has one
};

bool positive(double v) { return std::isfinite(v) && v > 0; }

// ccx expands a beam into solids of a rectangle or an ellipse only (its pipe and box sections
// take B32R elements, its general section U1 elements), so a beam section is a rectangle
// B x H (A = B H, Ixx = B H^3 / 12, Iyy = H B^3 / 12) or a round bar of diameter d, recognised
// from its values; a truss takes its area on the solid section's data line.
MemberSection memberSection(const KMESHDataGroupBase& g, const double direction[3]) {
  // ccx takes a round bar on 3-node beams only ("a linear beam element with circular cross
  // section" stops it).
  bool linear = false;
  for (KMDataElemIteratorPtr it = MeshVaultUtils::elements_by_id(&g); !linear && it && it->more();)
    if (const KMDataMeshElem* e = it->next(); e && e->get_element_type() == KMDataElem_Edge)
      linear = e->get_number_of_nodes() < 3;
  MemberSection s;
  std::vector<double> v;
  g.get_cross_section_properties(v);
  const double A = v[3], Ixx = v[4], Iyy = v[5];
  if (g.getMeshTopoType() == kvMsh::MeshTopoTruss) {
    if (!positive(A)) s.lacks = "no cross-section area";
    s.type = "SOLID";
    s.lines = {{A}};
    return s;
  }
  if (!positive(A) || !positive(Ixx) || !positive(Iyy)) {
    s.lacks = "no cross section";
    return s;
  }
  // Within 1e-6: the section tool's values are those of its own pi (3.14159265), and a square
  // lies 5 % from a round bar of its area.
  const auto same = [](double a, double b) { return std::fabs(a - b) <= 1e-6 * std::fabs(b); };
  s.type = "BEAM";
  // The section's x axis is its 1-direction, its y axis the 2-direction.
  const double B = std::sqrt(12.0 * Iyy / A), H = std::sqrt(12.0 * Ixx / A);
  const double d = std::sqrt(4.0 * A / M_PI), round = M_PI * d * d * d * d / 64.0;
  if (same(B * H, A)) {
    s.options = ", SECTION=RECT";
    s.lines = {{B, H}};
  } else if (same(Ixx, round) && same(Iyy, round) && linear) {
    s.lacks = "a round cross section on 2-node elements, which CalculiX takes on 3-node (quadratic) beams only";
    return s;
  } else if (same(Ixx, round) && same(Iyy, round)) {
    s.options = ", SECTION=CIRC";
    s.lines = {{d, d}};
  } else {
    s.lacks = "a cross section that CalculiX has no beam section for (it takes rectangles and round bars)";
    return s;
  }
  s.lines.push_back({direction[0], direction[1], direction[2]});
  return s;
}

// The 1-direction of a beam part's section: the one its values give, where no element of the
// part runs along it (ccx finds no 2-direction across such an element), else the first of x, y
// and z that no element runs along. A section of equal second moments (a round bar, a square)
// bends alike across every direction, so a frame with members along each of x, y and z takes
// the first diagonal across all of them. False when no candidate is across every element.
bool sectionDirection(const KMESHDataGroupBase* g, double direction[3]) {
  std::vector<double> v;
  g->get_cross_section_properties(v);
  const bool turnsFreely = std::fabs(v[4] - v[5]) <= 1e-6 * std::fabs(v[5]);
  const double candidates[][3] = {{v[0], v[1], v[2]}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}, {1, -1, 1},
                                  {-1, 1, 1},         {1, 1, -1}, {1, 2, 4}, {4, 1, 2}, {2, 4, 1}};
  for (std::size_t i = 0; i < std::size(candidates) && (i < 4 || turnsFreely); ++i) {
    const double* c = candidates[i];
    const double n = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
    if (!(n > 0) || !std::isfinite(n)) continue;
    bool across = true;
    for (KMDataElemIteratorPtr it = MeshVaultUtils::elements_by_id(g); across && it && it->more();) {
      const KMDataMeshElem* e = it->next();
      if (!e || e->get_element_type() != KMDataElem_Edge || e->get_number_of_nodes() < 2) continue;
      const KMDataMeshNode *a = e->get_mesh_node(0), *b = e->get_mesh_node(1);
      if (!a || !b) continue;
      const double t[3] = {b->X() - a->X(), b->Y() - a->Y(), b->Z() - a->Z()};
      const double l = std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]);
      const double cross[3] = {t[1] * c[2] - t[2] * c[1], t[2] * c[0] - t[0] * c[2], t[0] * c[1] - t[1] * c[0]};
      const double sine = std::sqrt(cross[0] * cross[0] + cross[1] * cross[1] + cross[2] * cross[2]) / (l * n);
      if (l > 0 && sine < 1e-3) across = false;
    }
    if (!across) continue;
    for (int k = 0; k < 3; ++k) direction[k] = c[k] / n;
    return true;
  }
  return false;
}

}  // namespace

std::string DriverAbaqusKMDataWriteMesh::unwrittenPoints() const {
  // In the order of their ids, so that the parts are named in the same order each time.
  std::vector<const KMDataMeshElem*> points;
  for (KMData0DIteratorPtr it = myMesh->get_elem0d_iterator(false); it->more();)
    if (const KMDataMeshElem* e = it->next(); e && e->isPrimary()) points.push_back(e);
  for (KMDataBallIteratorPtr it = myMesh->get_ball_iterator(false); it->more();)
    if (const KMDataMeshElem* e = it->next(); e && e->isPrimary()) points.push_back(e);
  std::sort(points.begin(), points.end(),
            [](const KMDataMeshElem* a, const KMDataMeshElem* b) { return a->get_id() < b->get_id(); });
  KindsByPart found(myMatGroups);
  for (const KMDataMeshElem* e : points) found.add(e, SolverMesh::kind_name(e));
  return found.text();
}

std::string DriverAbaqusKMDataWriteMesh::unwritableElements() const {
  KindsByPart found(myMatGroups);
  auto check = [&](const KMDataMeshElem* e) {
    if (!e || !e->isPrimary()) return;
    const KMDataElemType t = e->get_element_type();
    if (t != KMDataElem_Edge && t != KMDataElem_Face && t != KMDataElem_Volume) return;
    Shape written;
    const int type = unvMesh2412::descriptor_of(shape_of(e), written);
    const auto group = kvMsh::eCalculixElemGroup(e->get_elem_group());
    if (type != 0) {
      const std::string name = abaMesh2412::getElemString(type, group);
      if (name.rfind("Undefined_", 0) != 0 && name != "F3D10") return;
    }
    found.add(e, familyOf(group) + SolverMesh::kind_name(e));
  };
  if (myMesh->get_number_of_edges() != 0)
    for (KMDataEdgeIteratorPtr it = myMesh->get_edges_iterator(false); it->more();) check(it->next());
  if (myMesh->get_number_of_faces() != 0)
    for (KMDataFaceIteratorPtr it = myMesh->get_faces_iterator(false); it->more();) check(it->next());
  if (myMesh->get_volumes_count() > 0)
    for (KMDataVolumeIteratorPtr it = myMesh->get_volumes_iterator(false); it->more();) check(it->next());
  return found.text();
}

void DriverAbaqusKMDataWriteMesh::setRecordFaces(const KMESHDataGroupBase* group, std::vector<unsigned long>& ids,
                                                 std::vector<unsigned long>& faces) {
  MeshVaultUtils::SetRecordFaces(group, ids, faces, false);
}

int DriverAbaqusKMDataWriteMesh::abaqus_face(std::uint64_t volume, unsigned face) const {
  if (!myMesh || volume > 2147483647ULL) return 0;
  const KMDataMeshElem* v = myMesh->look_for_element(int(volume));
  if (!v || v->get_element_type() != KMDataElem_Volume) return 0;
  return abaqus_face_label(shape_of(v), int(face));
}

TransferFemMesh::Status DriverAbaqusKMDataWriteMesh::Execute(bool) {
  Kernel_Utils::CLocalizer locale;
  if (!myMesh) return add_mesh_message("Abaqus export: no mesh", true);
  // A solver mesh with holes would solve a different structure: an element of a part that the
  // deck has no element for refuses the deck, and the file on disk stays as it was.
  if (const std::string holes = unwritableElements(); !holes.empty())
    return add_mesh_message("Abaqus export: cannot write the deck: " + holes + ", which the deck has no element for", true);
  // Balls and 0D elements are no structure and have no element in the deck: they are left out,
  // and named with their parts (taken before the writing below lets go of the parts).
  const std::string points = unwrittenPoints();
  // The section of each beam and truss part; a part the deck has no section for is left out
  // (ccx would stop on a section card without its data).
  std::map<const KMESHDataGroupBase*, MemberSection> members;
  std::set<int> leftOut;  // the elements of those parts
  std::vector<std::string> leftOutParts;
  std::vector<std::string> sharedParts;  // parts that hold elements of an earlier part
  for (const KMESHDataGroupBase* g : myMatGroups) {
    if (!g || g->get_group_type() != GUIGroupMaterial || members.count(g)) continue;
    const kvMsh::MeshTopoType topo = g->getMeshTopoType();
    // A layered shell part has no section card here: it would get a section line without its
    // kind, which ccx cannot read, and its elements no section. (A part of no kind, as an
    // imported mesh may hold, is written as before.)
    if (topo == kvMsh::MeshTopoMlShell && !memberIds(g).empty())
      return add_mesh_message("Abaqus export: cannot write the deck: the layered shell part \"" +
                                  g->get_internal_name() + "\" is of a kind (" + std::to_string(int(topo)) +
                                  ") that the deck has no section for",
                              true);
    if (topo != kvMsh::MeshTopoBeam && topo != kvMsh::MeshTopoTruss) continue;
    const char* kind = topo == kvMsh::MeshTopoBeam ? "beam" : "truss";
    double direction[3] = {0, 0, 1};
    MemberSection section = memberSection(*g, direction);
    if (section.lacks.empty() && topo == kvMsh::MeshTopoBeam) {
      if (!sectionDirection(g, direction))
        return add_mesh_message(std::string("Abaqus export: cannot write the deck: the beam part \"") +
                                    g->get_internal_name() +
                                    "\" has elements along its section's direction and along each of x, y and z, so its "
                                    "section has no one direction across all its elements",
                                true);
      section.lines.back().assign(direction, direction + 3);
    }
    if (!section.lacks.empty()) {
      for (std::uint64_t id : memberIds(g)) leftOut.insert(int(id));
      leftOutParts.push_back(std::string("the ") + kind + " part \"" + g->get_internal_name() + "\" has " + section.lacks);
    }
    members.emplace(g, std::move(section));
  }
  // A part's sets and section card go under its part id, and ccx gives every element of a set
  // the last section card on that set: two parts of one id whose cards differ would give the
  // elements of both the later part's material and section.
  {
    std::set<int> groupIds;
    std::map<unsigned, std::pair<const KMESHDataGroupBase*, std::string>> cardOfPart;
    for (const KMESHDataGroupBase* g : myMatGroups) {
      if (!g || g->get_group_type() != GUIGroupMaterial || !groupIds.insert(g->get_id()).second) continue;
      const auto m = members.find(g);
      if (memberIds(g).empty() || (m != members.end() && !m->second.lacks.empty())) continue;
      const char* kind = sectionKindOf(g->getMeshTopoType());
      std::string card = std::to_string(g->get_material_id()) + "|" + (kind ? kind : "");
      if (m != members.end()) {
        card += "|" + m->second.type + "|" + m->second.options;
        for (const std::vector<double>& line : m->second.lines)
          for (double v : line) card += "|" + MeshVaultUtils::real(v);
      }
      int shellKind = 0;
      unsigned points = 0;
      std::vector<double> thickness;
      g->get_shell_properties(shellKind, thickness, points);
      if (kind && std::string(kind) == "SHELL" && !thickness.empty()) card += "|" + MeshVaultUtils::real(thickness[0]);
      const auto [at, fresh] = cardOfPart.emplace(g->get_part_id(), std::make_pair(g, card));
      if (!fresh && at->second.second != card)
        return add_mesh_message("Abaqus export: cannot write the deck: the parts \"" + at->second.first->get_internal_name() +
                                    "\" and \"" + g->get_internal_name() + "\" share the part id " +
                                    std::to_string(g->get_part_id()) +
                                    " but not their material and section, and the deck names a part's elements by its id",
                                true);
    }
  }
  errno = 0;
  MeshVaultUtils::SafeFile file(myFile);
  std::ofstream out;
  std::map<std::string, long long> unwritten;
  // Loads on the sides of shells that face opposite ways within one surface: the group's name,
  // the shells that face against their neighbours and the group's shells.
  std::vector<std::tuple<std::string, std::size_t, std::size_t>> mixedSides;
  SolverMesh::KindCounter reduced;  // written as the element of fewer nodes that CalculiX has
  long long unmappedFaces = 0;
  try {
    if (file.valid()) out.open(file.path(), std::ios::out | std::ios::trunc);
    if (!out.is_open()) out.setstate(std::ios::failbit);

    std::vector<abaMesh2411::AbaRecordData> nodes;
    nodes.reserve(std::size_t(myMesh->get_number_of_nodes()));
    for (KMDataNodeIteratorPtr it = myMesh->get_nodes_iterator(false); it->more();) {
      const KMDataMeshNode* n = it->next();
      SolverMesh::check_point(*n, 3, "Abaqus");
      nodes.push_back({std::uint64_t(n->get_id()), n->X(), n->Y(), n->Z()});
    }
    abaMesh2411::write_stream(out, nodes);
    std::vector<abaMesh2411::AbaRecordData>().swap(nodes);

    std::vector<abaMesh2412::AbaRecordData> elements;
    std::vector<int> nodeIds;  // of all records, one after the other
    std::vector<std::size_t> firstNode{0};
    elements.reserve(std::size_t(myMesh->get_number_of_edges()) + std::size_t(myMesh->get_number_of_faces()) +
                     std::size_t(std::max(0, myMesh->get_volumes_count())));
    // The element name of the last descriptor and group, looked up again only when they change.
    int lastType = -1;
    kvMsh::eCalculixElemGroup lastGroup = kvMsh::CcxGroupNotSet;
    std::string lastName;
    // A mesh never assembled from parts (a mesh made or read as it is) marks no element as
    // primary and gives none an element family: its elements of the highest dimension are the
    // structure all the same, solids as continuum solids, faces as shells, edges as beams.
    const KMDataElemType plain = MeshVaultUtils::plain_structure_type(*myMesh);
    auto structural = [&](const KMDataMeshElem* e) { return e->isPrimary() || e->get_element_type() == plain; };
    auto add = [&](const KMDataMeshElem* e) {
      if (e->isPrimary() && leftOut.count(e->get_id())) return;
      Shape written;
      const int type = unvMesh2412::descriptor_of(shape_of(e), written);
      if (type == 0) {
        if (structural(e))
          unwritten[e->is_polyhedron() ? (e->get_element_type() == KMDataElem_Face ? "polygon" : "polyhedron")
                                       : std::to_string(e->get_number_of_nodes()) + "-node element"]++;
        return;
      }
      abaMesh2412::AbaRecordData r;
      r.id = e->get_id();
      r.type = type;
      r.group = kvMsh::eCalculixElemGroup(e->get_elem_group());
      r.primary = structural(e);
      if (!e->isPrimary() && r.primary)
        r.group = plain == KMDataElem_Volume ? kvMsh::CcxGroupContinuumSolid
                  : plain == KMDataElem_Face ? kvMsh::CcxGroupShell
                                             : kvMsh::CcxGroupBeam;
      if (type != lastType || r.group != lastGroup) {
        lastName = abaMesh2412::getElemString(type, r.group);
        lastType = type;
        lastGroup = r.group;
      }
      const std::string& name = lastName;
      // No CalculiX element of that name: reported, not written (only elements that are no
      // solid, shell or beam structure get here: the others refused the deck).
      if (r.primary && (name.rfind("Undefined_", 0) == 0 || name == "F3D10")) {
        unwritten[name]++;
        return;
      }
      if (r.primary && written != shape_of(e)) reduced.add(SolverMesh::kind_name(e));
      for (int k : to_file(Abaqus, written)) {
        const KMDataMeshNode* n = e->get_mesh_node(k);
        nodeIds.push_back(n ? int(n->get_id()) : 0);
      }
      firstNode.push_back(nodeIds.size());
      elements.push_back(std::move(r));
    };
    if (myMesh->get_number_of_edges() != 0)
      for (KMDataEdgeIteratorPtr it = myMesh->get_edges_iterator(false); it->more();) add(it->next());
    if (myMesh->get_number_of_faces() != 0)
      for (KMDataFaceIteratorPtr it = myMesh->get_faces_iterator(false); it->more();) add(it->next());
    if (myMesh->get_volumes_count() > 0)
      for (KMDataVolumeIteratorPtr it = myMesh->get_volumes_iterator(false); it->more();) add(it->next());
    abaMesh2412::write_stream(out, elements, nodeIds, firstNode);
    std::vector<abaMesh2412::AbaRecordData>().swap(elements);
    std::vector<int>().swap(nodeIds);
    std::vector<std::size_t>().swap(firstNode);

    if (!myMatGroups.empty()) {
      std::map<int, abaMeshMaterial::AbaRecordData> parts;
      std::set<std::uint64_t> inEarlierPart;  // the elements of the parts taken so far
      for (const KMESHDataGroupBase* g : myMatGroups) {
        if (!g || g->get_group_type() != GUIGroupMaterial || parts.count(g->get_id())) continue;
        abaMeshMaterial::AbaRecordData& r = parts[g->get_id()];
        r.name = g->get_internal_name();
        r.part_id = g->get_part_id();
        r.material_id = g->get_material_id();
        r.element_ids = memberIds(g);
        r.node_ids = sortedNodeIds(g);
        if (const char* kind = sectionKindOf(g->getMeshTopoType())) r.section_type = kind;
        switch (g->getMeshTopoType()) {
          case kvMsh::MeshTopoBeam: case kvMsh::MeshTopoTruss: {
            const auto m = members.find(g);
            if (m == members.end() || !m->second.lacks.empty()) {
              parts.erase(g->get_id());
              continue;
            }
            r.section_type = m->second.type;
            r.section_options = m->second.options;
            r.section_lines = m->second.lines;
            break;
          }
          default: break;
        }
        // ccx gives an element the last section card of the sets that hold it: an element of two
        // parts stays in the first, as the other decks keep it.
        std::vector<std::uint64_t> own;
        std::size_t earlier = 0;
        for (std::uint64_t id : r.element_ids)
          if (inEarlierPart.insert(id).second)
            own.push_back(id);
          else
            ++earlier;
        r.element_ids.swap(own);
        r.held_by_earlier_parts = earlier > 0 && r.element_ids.empty();
        if (earlier)
          sharedParts.push_back(std::to_string(earlier) + " element(s) of part \"" + r.name +
                                "\" belong to an earlier part as well and take that part's section");
        if (r.section_type == "SHELL") {
          int kind = 0;
          unsigned points = 0;
          std::vector<double> thickness;
          g->get_shell_properties(kind, thickness, points);
          if (thickness.empty() || !(thickness[0] > 0)) {
            add_mesh_message("Abaqus export: no thickness for part " + r.name + ", the section takes the thickness 1.", false);
            r.thickness = 1.0;
          } else {
            r.thickness = thickness[0];
          }
        }
      }
      abaMeshMaterial::write_stream(out, parts);
      // An initial condition on parts acts on the nodes of those parts: the deck names it by its
      // own id.
      std::map<int, abaMeshIC::AbaRecordData> conditions;
      for (const kvMsh::InitialConditionGroup* ic : myICGroups) {
        if (!ic || ic->scope || ic->id < 1 || conditions.count(ic->id)) continue;
        abaMeshIC::AbaRecordData& c = conditions[ic->id];
        c.name = ic->name;
        std::set<std::uint64_t> ids;
        for (unsigned part : ic->first)
          for (const auto& [key, r] : parts)
            if (r.part_id == part) ids.insert(r.node_ids.begin(), r.node_ids.end());
        c.node_ids.assign(ids.begin(), ids.end());
      }
      abaMeshIC::write_stream(out, conditions);
      clearMatGroups();
    }

    auto labelled = [&](std::vector<unsigned long>& elems, std::vector<unsigned long>& faces) {
      std::vector<std::uint64_t> e2, f2;
      for (std::size_t k = 0; k < elems.size(); ++k) {
        const int label = abaqus_face(elems[k], unsigned(faces[k]));
        if (label == 0) {
          ++unmappedFaces;
          continue;
        }
        e2.push_back(elems[k]);
        f2.push_back(std::uint64_t(label));
      }
      return std::make_pair(e2, f2);
    };

    if (!myContactGroups.empty()) {
      std::map<int, abaMeshContact::IstrRecordData> contacts;
      for (const KMESHDataGroupBase* g : myContactGroups) {
        if (!g || g->get_type() != KMDataElem_Face) continue;
        const int kind = g->get_group_type();
        if ((kind != GUIGroupContactTarget && kind != GUIGroupContactMaster) || contacts.count(g->get_id())) continue;
        abaMeshContact::IstrRecordData& r = contacts[g->get_id()];
        r.name = g->get_internal_name();
        std::vector<unsigned long> elems, faces;
        MeshVaultUtils::SetRecordFaces(g, elems, faces, false);
        auto [e2, f2] = labelled(elems, faces);
        if (kind == GUIGroupContactTarget) {
          r.target_elements = e2;
          r.target_faces = f2;
        } else {
          r.master_elements = e2;
          r.master_faces = f2;
        }
      }
      abaMeshContact::write_stream(out, contacts);
      clearContactGroups();
    }

    if (!myBCGroups.empty()) {
      std::map<unsigned, abaMesh2417::AbaRecordData> groups;
      for (const KMESHDataGroupBase* g : myBCGroups) {
        if (!g) continue;
        const int kind = g->get_group_type();
        if ((kind != GUIGroupBoundary && kind != GUIGroupBoundary2) || groups.count(unsigned(g->get_id()))) continue;
        abaMesh2417::AbaRecordData& r = groups[unsigned(g->get_id())];
        r.name = g->get_internal_name();
        const KMDataElemType t = g->get_type();
        if (t == KMDataElem_Node) {
          r.node_ids = sortedNodeIds(g);
        } else if ((t == KMDataElem_Edge || t == KMDataElem_Face) && g->is_surface) {
          r.surface = true;
          r.single_surface = g->is_single_surface;
          for (KMDataElemIteratorPtr it = MeshVaultUtils::elements_by_id(g); it && it->more();) {
            const KMDataMeshElem* e = it->next();
            if (!e) continue;
            // A heat load on a shell's own faces: they are the elements, with no volume behind
            // them, and the decks load their positive sides.
            if (!e->hasVolSurfPair()) {
              if (e->get_element_type() == KMDataElem_Face && kind == GUIGroupBoundary2)
                r.shell_sides.push_back(std::uint64_t(e->get_id()));
              continue;
            }
            const int label = abaqus_face(e->get_paired_volume(), e->get_paired_face());
            if (label == 0) {
              ++unmappedFaces;
              continue;
            }
            r.faces[label - 1].push_back(e->get_paired_volume());
          }
        } else if (t == KMDataElem_Edge || t == KMDataElem_Face) {
          r.faces[0] = memberIds(g);
          r.node_ids = sortedNodeIds(g);
          // A face load on a shell's own elements (a pressure): the decks load it through a
          // surface, which a node set is not.
          if (t == KMDataElem_Face && kind == GUIGroupBoundary2)
            for (KMDataElemIteratorPtr it = MeshVaultUtils::elements_by_id(g); it && it->more();)
              if (const KMDataMeshElem* e = it->next();
                  e && e->get_element_type() == KMDataElem_Face && !e->hasVolSurfPair())
                r.shell_sides.push_back(std::uint64_t(e->get_id()));
        }
      }
      for (const auto& [key, r] : groups)
        if (r.shell_sides.size() > 1)
          if (const std::size_t against = SolverMesh::shells_facing_against_their_patch(*myMesh, r.shell_sides))
            mixedSides.emplace_back(r.name, against, r.shell_sides.size());
      abaMesh2417::write_stream(out, groups);
      clearBCGroups();
    }

    if (!myBodyGroups.empty()) {
      std::map<int, abaMeshBodyC::AbaRecordData> groups;
      for (const KMESHDataGroupBase* g : myBodyGroups) {
        if (!g || g->get_group_type() != GUIGroupBodyCondition || groups.count(g->get_id())) continue;
        abaMeshBodyC::AbaRecordData& r = groups[g->get_id()];
        r.name = g->get_internal_name();
        // The deck loads a body by this set, whatever the element type the group is declared of.
        const KMDataElemType t = g->get_type();
        if (t == KMDataElem_Volume || t == KMDataElem_Face || t == KMDataElem_Edge) r.element_ids = memberIds(g);
      }
      abaMeshBodyC::write_stream(out, groups);
      clearBodyCGroups();
    }
    out.flush();
    out.close();
    if (out.fail()) MESHVAULT_THROW("Error: bad Abaqus output file for node data.");
    if (!file.commit()) MESHVAULT_THROW("Error: " + file.failure("cannot replace " + myFile) + ".");
  } catch (...) {
    const int error = errno;
    add_mesh_message("Abaqus export: the file could not be written", true);
    MeshVaultUtils::rethrow_write_error(file, myFile, out.fail(), error);
  }
  for (const auto& [what, count] : unwritten)
    add_mesh_message("Abaqus export: " + std::to_string(count) + " element(s) of type " + what +
                                  " have no CalculiX element and were not written",
                              false);
  if (!reduced.empty())
    add_mesh_message("Abaqus export: " + reduced.text() + " written as 20-node elements, without their face and centre nodes",
                     false);
  if (!points.empty())
    add_mesh_message("Abaqus export: " + points + ", which have no element in the deck and were not written", false);
  for (const std::string& part : leftOutParts)
    add_mesh_message("Abaqus export: " + part + "; it was left out", false);
  for (const std::string& part : sharedParts) add_mesh_message("Abaqus export: " + part, false);
  for (const auto& [name, against, shells] : mixedSides)
    add_mesh_message(SolverMesh::mixed_shell_sides_message("Abaqus export", name, against, shells), false);
  if (unmappedFaces > 0)
    add_mesh_message("Abaqus export: " + std::to_string(unmappedFaces) +
                                  " face(s) of surfaces name no face of a written volume and were left out",
                              false);
  return myMessages.empty() ? TRANSFER_OK : myStatus;
}
