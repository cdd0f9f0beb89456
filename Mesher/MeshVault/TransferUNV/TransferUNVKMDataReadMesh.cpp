#include "TransferUNVKMDataReadMesh.h"
#include "PathKind.h"

#include "KMDataMeshElemGroup.h"
#include "KMDataMeshNode.h"
#include "KMDataNodeOrder.h"
#include "KMESHDataMesh.h"
#include "KMESHgzstream.h"
#include "Kernel_Utils.h"
#include "UNV164_Structure.h"
#include "UNV2411_Structure.h"
#include "UNV2412_Structure.h"
#include "UNV2417_Structure.h"
#include "UNV2420_Structure.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>

using namespace KMDataNodeOrder;

namespace {

Shape shapeOfRecord(const unvMesh2412::UNVRecordData& r) {
  const int d = r.descriptor;
  const std::size_t n = r.node_ids.size();
  Shape s = NoShape;
  if (unvMesh2412::is_beam_element(d)) {
    s = n == 2 ? Line2 : n == 3 ? Line3 : NoShape;
  } else if (unvMesh2412::is_face_element(d)) {
    switch (d) {
      case 41: case 51: case 61: case 74: case 81: case 91: s = Tri3; break;
      case 42: case 52: case 62: case 72: case 82: case 92: s = Tri6; break;
      case 44: case 54: case 64: case 71: case 84: case 94: s = Quad4; break;
      case 45: case 55: case 65: case 75: case 85: case 95: s = n == 9 ? NoShape : Quad8; break;
      default: break;
    }
  } else if (unvMesh2412::is_body_element(d)) {
    switch (d) {
      case 111: s = Tet4; break;
      case 112: s = Penta6; break;
      case 113: s = Penta15; break;
      case 114: s = Pyr13; break;
      case 115: s = Hex8; break;
      case 116: s = Hex20; break;
      case 118: s = Tet10; break;
      default: break;
    }
  }
  if (s != NoShape && int(n) < node_count(s)) s = NoShape;
  return s;
}

// Erases the carriage return and the character after it.
std::string cleanName(std::string name) {
  const std::size_t cr = name.find('\r');
  if (cr != std::string::npos && cr > 0) name.erase(cr, 2);
  return name;
}

}  // namespace

TransferUNVKMDataReadMesh::~TransferUNVKMDataReadMesh() { clearGroups(); }

void TransferUNVKMDataReadMesh::clearGroups() {
  if (root_group) {
    for (const KMDataMeshElemGroup* g : root_group->get_subgroups()) delete g;
    delete root_group;
  }
  root_group = nullptr;
  group_names.clear();
  group_numbers.clear();
}

TransferFemMesh::Status TransferUNVKMDataReadMesh::Execute(bool binary) { return read(binary); }

TransferFemMesh::Status TransferUNVKMDataReadMesh::read(bool gzip) {
  if (!myMesh) return add_mesh_message("UNV import: no mesh to fill", true);
  Kernel_Utils::CLocalizer locale;

  // The length factor of each units dataset and the first node read after it: a file of
  // several parts may give each part its units, which hold for the datasets that follow.
  std::vector<std::pair<std::size_t, double>> lengthScales;
  std::string partTitle;
  bool hasPart = false;
  std::vector<unvMesh2420::UNVRecordData> systems;
  // The labels of the systems read, the identity ones too: a label given again keeps its first
  // system, and a node is placed by one system, once.
  std::set<int> systemLabels;
  std::vector<unvMesh2411::UNVRecordData> nodes;
  std::vector<unvMesh2412::UNVRecordData> elements;
  unvMesh2417::UNVGroupList groups;
  bool hasNodes = false;
  if (const std::string what = Viraz::not_a_regular_file(myFile); !what.empty())
    return add_mesh_message("UNV import: " + myFile + " is " + what + ", not a mesh file", true);
  try {
    std::unique_ptr<std::istream> in;
    if (gzip)
      in.reset(new kvMsh::igzstream(myFile.c_str()));
    else
      in.reset(new std::ifstream(myFile, std::ios::in | std::ios::binary));
    if (!in->good()) return add_mesh_message("UNV import: cannot open the file " + myFile, true);
    unvMesh::UNVLineReader reader(*in);
    std::string_view line;
    bool inside = false;
    // One pass over the file: every dataset is recognised by its number and read or skipped.
    while (reader.next(line)) {
      if (!unvMesh::is_delimiter(line)) {
        if (!inside && line.find_first_not_of(" \t") != std::string_view::npos)
          MESHVAULT_THROW("Error: text outside a dataset at line " + std::to_string(reader.line_number()) + ".");
        continue;
      }
      if (inside) {
        inside = false;
        continue;
      }
      std::string_view head;
      if (!reader.next(head)) break;
      if (unvMesh::is_delimiter(head)) {
        reader.push_back();
        continue;
      }
      const std::string number(unvMesh::first_token(head));
      if (number == unvMesh164::dataset_number) {
        unvMesh164::UNVRecordData units;
        unvMesh164::read_records(reader, units);
        lengthScales.emplace_back(nodes.size(), units.length_scale);
      } else if (number == unvMesh2420::dataset_number) {
        // A file of several parts gives each its systems: all of them place the nodes, the
        // first part names the mesh.
        std::string title;
        unvMesh2420::read_records(reader, title, systems, &systemLabels);
        if (!hasPart) partTitle = title;
        hasPart = true;
      } else if (number == unvMesh2411::dataset_number) {
        // A file may give its nodes and elements in several datasets: each adds its records.
        unvMesh2411::read_records(reader, nodes);
        hasNodes = true;
      } else if (number == unvMesh2412::dataset_number) {
        unvMesh2412::read_records(reader, elements);
      } else if (unvMesh2417::is_group_dataset(number)) {
        unvMesh2417::read_stream_group(number, reader, groups);
      } else {
        inside = true;
      }
    }
    if (inside) MESHVAULT_THROW("Error: the file ends inside a dataset.");
    if (in->bad()) MESHVAULT_THROW("Error: bad input UNV file.");
    if (!hasNodes) MESHVAULT_THROW("Error: cannot find " + unvMesh2411::dataset_number + " dataset!");
    // The length factor divides the file's lengths into metres: nothing divides by 0, a
    // negative factor would mirror the mesh.
    for (const auto& units : lengthScales)
      if (!(units.second > 0.0) || !std::isfinite(units.second))
        MESHVAULT_THROW("Error: the length factor of dataset " + unvMesh164::dataset_number +
                        " is not a positive number.");
  } catch (const std::exception& e) {
    MeshVaultUtils::trace_exception(std::current_exception());
    return add_mesh_message(std::string("UNV import of ") + myFile + ": " + e.what(), true);
  }

  // The file is read: the data mesh is replaced by its content.
  // Each node is placed by the system of its label, looked up: a pass over every node for each
  // system took minutes for a file of many systems and many nodes.
  std::map<int, const unvMesh2420::UNVRecordData*> systemOf;
  for (const unvMesh2420::UNVRecordData& s : systems) systemOf.emplace(s.system_id, &s);
  if (!systemOf.empty())
    for (unvMesh2411::UNVRecordData& n : nodes)
      if (const auto at = systemOf.find(n.definition_cs); at != systemOf.end()) apply_coord_system(&n, &n + 1, *at->second);
  // Dataset 164 gives the factors that convert the file's units to SI by division: a file in
  // millimetres has the length factor 1000, its 1000 is one metre. Each holds for the nodes
  // after it, up to the next; nodes before the first are in the first's units.
  for (std::size_t k = 0; k < lengthScales.size(); ++k) {
    const double scale = lengthScales[k].second;
    const std::size_t first = k == 0 ? 0 : lengthScales[k].first;
    const std::size_t end = k + 1 < lengthScales.size() ? lengthScales[k + 1].first : nodes.size();
    if (!(scale == 1.0))
      for (std::size_t i = first; i < end; ++i)
        for (double& c : nodes[i].xyz) c /= scale;
  }
  // The file's numbers are finite, but a system or the length factor can take a node beyond the
  // doubles: a node at no finite point makes no element of any size, and no file can hold it.
  for (const unvMesh2411::UNVRecordData& n : nodes)
    if (!std::isfinite(n.xyz[0]) || !std::isfinite(n.xyz[1]) || !std::isfinite(n.xyz[2]))
      return add_mesh_message("UNV import of " + myFile + ": node " + std::to_string(n.record_id) + " is at (" +
                                  MeshVaultUtils::real(n.xyz[0]) + ", " + MeshVaultUtils::real(n.xyz[1]) + ", " +
                                  MeshVaultUtils::real(n.xyz[2]) +
                                  ") once its coordinate system and the file's length factor are applied, which is no "
                                  "finite point",
                              true);

  myMesh->clear_mesh();
  clearGroups();
  if (hasPart) myMeshName = partTitle;
  // The counts are known: the mesh is built in bulk, its nodes list their elements at the end.
  KMDataMeshHub::BulkBuild bulk(*myMesh);
  myMesh->reserve((long long)nodes.size(), 0, 0, (long long)elements.size());
  // A record whose label an earlier one took makes no node: counted like the element records.
  long long takenNodes = 0;
  for (const unvMesh2411::UNVRecordData& n : nodes)
    if (!myMesh->add_node_and_id(n.xyz[0], n.xyz[1], n.xyz[2], int(n.record_id))) ++takenNodes;
  std::vector<unvMesh2411::UNVRecordData>().swap(nodes);

  int ids[32];
  // Added in ascending label (of equal labels the first in the file is kept, as before): the
  // records of a file come in whatever order its writer walked its elements, and adding them
  // in that order scatters the node links over memory (a third of the reading time for a
  // million tetrahedra in hash order).
  std::stable_sort(elements.begin(), elements.end(),
                   [](const unvMesh2412::UNVRecordData& a, const unvMesh2412::UNVRecordData& b) { return a.record_id < b.record_id; });
  // Records of no element kind, and elements the data mesh refuses (unknown nodes, a taken id),
  // are left out and counted: the import goes on, and says how many elements it lost.
  long long dropped = 0;
  // Records holding more labels than their descriptor uses (gmsh writes its 9-node quadrangles,
  // 18-node prisms and 27-node hexahedra under the linear descriptors) give the element of their
  // first labels; the others name nodes no element takes. Counted by descriptor and labels,
  // with the labels used.
  std::map<std::pair<int, std::size_t>, std::pair<long long, std::size_t>> longer;
  for (const unvMesh2412::UNVRecordData& r : elements) {
    const Shape s = shapeOfRecord(r);
    if (s == NoShape) {
      ++dropped;
      continue;
    }
    // The file's order put into the data mesh's (as mesh_node_ids does).
    const std::vector<int>& order = from_file(Unv, s);
    if (order.size() > std::size(ids) || r.node_ids.size() < order.size()) {
      ++dropped;
      continue;
    }
    for (std::size_t k = 0; k < order.size(); ++k) ids[k] = r.node_ids[std::size_t(order[k])];
    if (!MeshVaultUtils::add_element(myMesh, s, ids, int(r.record_id))) {
      ++dropped;
    } else if (r.node_ids.size() > order.size()) {
      auto& counted = longer[{r.descriptor, r.node_ids.size()}];
      ++counted.first;
      counted.second = order.size();
    }
  }
  std::vector<unvMesh2412::UNVRecordData>().swap(elements);
  bulk.finish();

  // Group members that name no node or element of the file (or one left out above) are left
  // out of their groups and counted like the element records.
  long long strays = 0;
  if (!groups.empty()) {
    root_group = new KMDataMeshElemGroup(myMesh, KMDataElem_All);
    for (const auto& [number, g] : groups) {
      bool suffix = !g.member_nodes.empty() && !g.member_elements.empty();
      if (!g.member_nodes.empty()) {
        KMDataMeshElemGroup* sub = root_group->add_subgroup(KMDataElem_Node);
        group_names[sub] = cleanName(g.group_title + (suffix ? "_Nodes" : ""));
        group_numbers[sub] = number;
        for (std::int64_t id : g.member_nodes)
          if (const KMDataMeshNode* n = myMesh->look_for_node(int(id)))
            sub->add_elem(n);
          else
            ++strays;
      }
      if (!g.member_elements.empty()) {
        KMDataMeshElemGroup* byType[3] = {nullptr, nullptr, nullptr};
        bool created = false;
        static const char* const suffixes[3] = {"_Edges", "_Faces", "_Volumes"};
        for (std::int64_t id : g.member_elements) {
          const KMDataMeshElem* e = myMesh->look_for_element(int(id));
          if (!e) {
            ++strays;
            continue;
          }
          const int t = int(myMesh->get_element_type(int(id), true));
          if (t < KMDataElem_Edge || t > KMDataElem_Volume) continue;
          KMDataMeshElemGroup*& sub = byType[t - KMDataElem_Edge];
          if (!sub) {
            sub = root_group->add_subgroup(KMDataElemType(t));
            if (created) suffix = true;
            group_names[sub] = cleanName(g.group_title + (suffix ? suffixes[t - KMDataElem_Edge] : ""));
            group_numbers[sub] = number;
            created = true;
          }
          sub->add_elem(e);
        }
      }
    }
  }
  if (takenNodes > 0)
    add_mesh_message("UNV import of " + myFile + ": " + std::to_string(takenNodes) +
                         " node record(s) of a label already taken were not read",
                     false);
  if (dropped > 0)
    add_mesh_message("UNV import of " + myFile + ": " + std::to_string(dropped) +
                         " element record(s) of no supported descriptor and node count, or naming unknown nodes "
                         "or a label already taken, were not read",
                     false);
  if (!longer.empty()) {
    std::string kinds;
    for (const auto& [kind, counted] : longer)
      kinds += (kinds.empty() ? "" : "; ") + std::to_string(counted.first) + " of descriptor " +
               std::to_string(kind.first) + " with " + std::to_string(kind.second) + " labels, " +
               std::to_string(counted.second) + " used";
    add_mesh_message("UNV import of " + myFile +
                         ": element records holding more node labels than their descriptor uses were read as the "
                         "elements of their first labels, the other labels taken by no element (" +
                         kinds + ")",
                     false);
  }
  if (strays > 0)
    add_mesh_message("UNV import of " + myFile + ": " + std::to_string(strays) +
                         " group member(s) naming no node or element of the file were left out of their groups",
                     false);
  return takenNodes > 0 || dropped > 0 || strays > 0 || !longer.empty() ? TRANSFER_WARN_SKIPPED : TRANSFER_OK;
}
