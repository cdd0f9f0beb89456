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
#include "SolverMeshTools.h"
#include "KorvanConfig.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <unordered_map>

using namespace KMDataNodeOrder;

namespace {

struct Kind {
  int code;
  const char* name;
  int dim;
  int nodes;
  Shape shape;
};

const Kind kKinds[] = {{1, "SEG2", 1, 2, Line2},      {2, "TRIA3", 2, 3, Tri3},      {3, "QUAD4", 2, 4, Quad4},
                       {4, "TETRA4", 3, 4, Tet4},     {5, "HEXA8", 3, 8, Hex8},      {6, "PENTA6", 3, 6, Penta6},
                       {7, "PYRAM5", 3, 5, Pyr5},     {8, "SEG3", 1, 3, Line3},      {9, "TRIA6", 2, 6, Tri6},
                       {10, "QUAD8", 2, 8, Quad8},    {11, "TETRA10", 3, 10, Tet10}, {12, "HEXA27", 3, 27, Hex27},
                       {13, "PENTA18", 3, 18, NoShape}, {14, "PYRAM13", 3, 13, Pyr13}, {17, "HEXA20", 3, 20, Hex20},
                       {18, "PENTA15", 3, 15, Penta15}, {19, "QUAD9", 2, 9, NoShape}};
// The cell of an 8-node face on the side of a 27-node hexahedron: the face's nodes in the QUAD8
// order, then the side's centre.
const int kQuad8 = 10, kQuad9 = 19;

const Kind* kindOf(int code) {
  for (const Kind& k : kKinds)
    if (k.code == code) return &k;
  return nullptr;
}

// Lines of at most 80 columns: Code_Aster reads the file in free format and cuts longer lines.
class Lines {
public:
  explicit Lines(std::string& text) : myText(text) {}
  void word(const std::string& w) {
    if (myColumn > 0 && myColumn + 1 + w.size() > 80) end();
    if (myColumn > 0) {
      myText += ' ';
      ++myColumn;
    }
    myText += w;
    myColumn += w.size();
  }
  void end() {
    myText += '\n';
    myColumn = 0;
  }
  void line(const std::string& l) {
    if (myColumn > 0) end();
    myText += l;
    end();
  }

private:
  std::string& myText;
  std::size_t myColumn = 0;
};

std::string exp17(double v) {
  char b[40];
  std::snprintf(b, sizeof(b), "%.16E", v);
  return b;
}

}  // namespace

int DriverAsterDataWriteMesh::asterFamilyByNodes(int dim, int nodes) {
  for (const Kind& k : kKinds)
    if (k.dim == dim && k.nodes == nodes) return k.code;
  return 0;
}

const char* DriverAsterDataWriteMesh::asterFamilyName(int code) {
  const Kind* k = kindOf(code);
  return k ? k->name : nullptr;
}

void DriverAsterDataWriteMesh::reorderToAsterOrder(int code, std::vector<int>& ids) {
  const Kind* k = kindOf(code);
  if (!k || k->shape == NoShape || int(ids.size()) != k->nodes) return;
  std::vector<int> out;
  for (int p : to_file(Aster, k->shape)) out.push_back(ids[std::size_t(p)]);
  ids = out;
}

std::string DriverAsterDataWriteMesh::asterGroupName(int id) {
  std::string name = "ID_" + std::to_string(id);
  if (name.size() > 8) name = "G" + std::to_string(id);
  return name.size() > 8 ? std::string() : name;
}

TransferFemMesh::Status DriverAsterDataWriteMesh::Execute(bool binary) {
  if (binary) return TRANSFER_NO_FILE;
  return executeMail();
}

TransferFemMesh::Status DriverAsterDataWriteMesh::executeMail() {
  Kernel_Utils::CLocalizer locale;
  if (!myMesh) return add_mesh_message("Code_Aster export: no mesh", true);

  // Names are at most 8 characters: N and M with up to 7 digits.
  if (myMesh->get_number_of_nodes() > 9999999 || myMesh->get_num_elements() > 9999999)
    return add_mesh_message("Code_Aster export: more than 9999999 nodes or elements cannot be named", true);
  for (const std::list<KMESHDataGroupBase*>* list : {&myBCGroups, &myMatGroups, &myContactGroups})
    for (const KMESHDataGroupBase* g : *list)
      if (g && asterGroupName(g->get_id()).empty())
        return add_mesh_message("Code_Aster export: the group id " + std::to_string(g->get_id()) +
                                    " gives no name of 8 characters",
                                true);

  std::map<int, const KMDataMeshNode*> nodes;
  for (KMDataNodeIteratorPtr it = myMesh->get_nodes_iterator(false); it->more();) {
    const KMDataMeshNode* n = it->next();
    nodes[int(n->get_id())] = n;
  }
  std::unordered_map<int, int> nodeNumber;
  {
    int k = 0;
    for (const auto& [id, n] : nodes) nodeNumber[id] = ++k;
  }
  struct Record {
    int id;
    int code;
    std::vector<int> ids;
  };
  std::vector<Record> records;
  // The elements of the model that Code_Aster has no mesh element for, by part: a mesh
  // without them would be a structure with holes, so the file is not written.
  std::map<int, std::string> partNames;
  for (const KMESHDataGroupBase* g : myMatGroups)
    if (g && g->get_group_type() == GUIGroupMaterial) partNames.emplace(int(g->get_part_id()), g->get_internal_name());
  // The faces and edges that a load acts on (a condition group of surface segments, a pressure).
  // Those of a solid part (and the edges of a shell) are no cells of the part; they are cells of
  // the file all the same, in the condition's cell group: a pressure needs cells to act on
  // (PRES_REP), where the nodes of a support hold it as well.
  std::unordered_map<int, bool> conditionCells;
  for (const KMESHDataGroupBase* g : myBCGroups) {
    const int kind = g ? int(g->get_group_type()) : -1;
    if (!g || !g->is_surface || g->get_type() == KMDataElem_Node ||
        (kind != GUIGroupBoundary && kind != GUIGroupBoundary2 && kind != GUIGroupBoundaryRegistered))
      continue;
    for (KMDataElemIteratorPtr it = MeshVaultUtils::elements_by_id(g); it && it->more();)
      if (const KMDataMeshElem* e = it->next();
          e && (e->get_element_type() == KMDataElem_Face || e->get_element_type() == KMDataElem_Edge))
        conditionCells[int(e->get_id())] = true;
  }
  std::vector<std::pair<std::string, SolverMesh::KindCounter>> holes;
  const SolverMesh::Hex27Sides hex27Sides(*myMesh);
  auto add = [&](const KMDataMeshElem* e, bool needPrimary) {
    const bool own = !needPrimary || e->isPrimary();
    if (!own && !conditionCells.count(int(e->get_id()))) return;
    const int dim = e->get_element_type() == KMDataElem_Edge ? 1 : e->get_element_type() == KMDataElem_Face ? 2 : 3;
    const int code = e->is_polyhedron() ? 0 : asterFamilyByNodes(dim, e->get_number_of_nodes());
    if (code == 0 && !own) return;  // a side without a kind leaves no hole in a part
    if (code == 0) {
      const auto part = partNames.find(e->get_component_id());
      const std::string where = part != partNames.end() ? "the part \"" + part->second + "\"" : std::string("the mesh");
      auto at = std::find_if(holes.begin(), holes.end(), [&](const auto& h) { return h.first == where; });
      if (at == holes.end()) at = holes.insert(holes.end(), {where, SolverMesh::KindCounter()});
      at->second.add(SolverMesh::kind_name(e));
      return;
    }
    Record r{int(e->get_id()), code, {}};
    for (int i = 0; i < e->get_number_of_nodes(); ++i) r.ids.push_back(int(e->get_mesh_node(i)->get_id()));
    reorderToAsterOrder(code, r.ids);
    if (const std::uint64_t centre = !own && code == kQuad8 ? hex27Sides.centre(e) : 0) {
      r.code = kQuad9;
      r.ids.push_back(int(centre));
    }
    records.push_back(std::move(r));
  };
  if (myMesh->get_number_of_edges() > 0)
    for (KMDataEdgeIteratorPtr it = myMesh->get_edges_iterator(false); it->more();) add(it->next(), true);
  if (myMesh->get_number_of_faces() > 0)
    for (KMDataFaceIteratorPtr it = myMesh->get_faces_iterator(false); it->more();) add(it->next(), true);
  if (myMesh->get_volumes_count() > 0)
    for (KMDataVolumeIteratorPtr it = myMesh->get_volumes_iterator(false); it->more();) add(it->next(), false);
  if (!holes.empty()) {
    std::string list;
    for (const auto& [where, kinds] : holes) list += (list.empty() ? "" : "; ") + where + " holds " + kinds.text();
    return add_mesh_message("Code_Aster export: cannot write the mesh: " + list + ", which Code_Aster has no element for",
                            true);
  }
  std::stable_sort(records.begin(), records.end(), [](const Record& a, const Record& b) { return a.code < b.code; });
  std::unordered_map<int, int> elemNumber;
  for (std::size_t k = 0; k < records.size(); ++k) elemNumber[records[k].id] = int(k + 1);

  std::string text;
  Lines out(text);
  out.line(" TITRE");
  out.line("KORVAN export " KORVAN_VERSION);
  out.line(" FINSF");
  out.line(" %");
  out.line(" COOR_3D");
  for (const auto& [id, n] : nodes) {
    if (const std::string why = SolverMesh::point_refusal(*n, 3, "Code_Aster"); !why.empty())
      return add_mesh_message("Code_Aster export: " + why, true);
    out.word(" N" + std::to_string(nodeNumber[id]));
    out.word(exp17(n->X()));
    out.word(exp17(n->Y()));
    out.word(exp17(n->Z()));
    out.end();
  }
  out.line(" FINSF");
  out.line(" %");
  int current = -1;
  for (std::size_t k = 0; k < records.size(); ++k) {
    const Record& r = records[k];
    if (r.code != current) {
      if (current != -1) {
        out.line(" FINSF");
        out.line(" %");
      }
      out.line(std::string(" ") + asterFamilyName(r.code));
      current = r.code;
    }
    out.word(" M" + std::to_string(k + 1));
    for (int id : r.ids) {
      const auto it = nodeNumber.find(id);
      if (it != nodeNumber.end()) out.word("N" + std::to_string(it->second));
    }
    out.end();
  }
  if (current != -1) {
    out.line(" FINSF");
    out.line(" %");
  }
  // A block of member names, seven to a line.
  auto block = [&](const char* keyword, const std::string& name, const char* prefix, const std::vector<int>& numbers) {
    out.line(keyword);
    out.line(" " + name);
    int inLine = 0;
    for (int number : numbers) {
      out.word(prefix + std::to_string(number));
      if (++inLine == 7) {
        out.end();
        inLine = 0;
      }
    }
    if (inLine > 0) out.end();
    out.line(" FINSF");
    out.line(" %");
  };
  // Where material assignments overlap, the last one gives an element its material: an element
  // of two parts stays in the group of the first, as the other decks keep it.
  std::unordered_map<int, int> partOf;  // an element's number, the id of the first part that holds it
  std::vector<std::string> shared;
  for (const std::list<KMESHDataGroupBase*>* list : {&myBCGroups, &myMatGroups, &myContactGroups})
    for (const KMESHDataGroupBase* g : *list) {
      if (!g) continue;
      const bool nodeGroup = g->get_type() == KMDataElem_Node;
      // The faces and edges of a solid part (and the edges of a shell) are no elements of the
      // file, which holds each part's own cells, but for those a load acts on: a condition on
      // the others is held by their nodes, in a node group under the condition's name, where its
      // element group would have no member.
      const int kind = int(g->get_group_type());
      const bool byNodes = !nodeGroup && list == &myBCGroups &&
                           (kind == GUIGroupBoundary || kind == GUIGroupBoundary2 || kind == GUIGroupBoundaryRegistered);
      std::vector<int> members, unwrittenNodes;
      std::unordered_map<int, bool> seen;
      for (KMDataElemIteratorPtr it = MeshVaultUtils::elements_by_id(g); it && it->more();) {
        const KMDataMeshElem* e = it->next();
        if (!e) continue;
        const std::unordered_map<int, int>& numbers = nodeGroup ? nodeNumber : elemNumber;
        const auto found = numbers.find(int(e->get_id()));
        if (found != numbers.end()) {
          members.push_back(found->second);
          continue;
        }
        if (!byNodes || e->get_element_type() == KMDataElem_Node) continue;
        std::vector<int> ids;
        for (int i = 0; i < e->get_number_of_nodes(); ++i)
          if (const KMDataMeshNode* n = e->get_mesh_node(i)) ids.push_back(int(n->get_id()));
        if (const std::uint64_t centre = hex27Sides.centre(e)) ids.push_back(int(centre));
        for (int id : ids) {
          const auto number = nodeNumber.find(id);
          if (number != nodeNumber.end() && seen.emplace(number->second, true).second)
            unwrittenNodes.push_back(number->second);
        }
      }
      const std::string name = asterGroupName(g->get_id());
      if (list == &myMatGroups && !nodeGroup) {
        std::vector<int> own;
        long long earlier = 0;
        for (int number : members)
          if (const auto [at, first] = partOf.emplace(number, int(g->get_id())); first || at->second == int(g->get_id()))
            own.push_back(number);
          else
            ++earlier;
        members.swap(own);
        if (earlier)
          shared.push_back(SolverMesh::earlier_part_message(
              "Code_Aster export", earlier,
              "\"" + (g->get_internal_name().empty() ? name : g->get_internal_name()) + "\""));
      }
      if (!members.empty() || unwrittenNodes.empty())
        block(nodeGroup ? " GROUP_NO" : " GROUP_MA", name, nodeGroup ? " N" : " M", members);
      if (!unwrittenNodes.empty()) block(" GROUP_NO", name, " N", unwrittenNodes);
    }
  out.line(" FIN");

  if (const std::string why = MeshVaultUtils::save_whole(myFile, text); !why.empty())
    return add_mesh_message("Code_Aster export: " + why, true);
  for (const std::string& warning : shared) add_mesh_message(warning, false);
  // Balls and 0D elements are left out of the mesh, as its gmsh form leaves them out, and said.
  if (const std::string points = SolverMesh::points_left_out(*myMesh, false); !points.empty())
    return add_mesh_message("Code_Aster export: the mesh holds " + points +
                                ", which have no element in the file and were not written",
                            false);
  return shared.empty() ? TRANSFER_OK : TRANSFER_WARN_SKIPPED;
}
