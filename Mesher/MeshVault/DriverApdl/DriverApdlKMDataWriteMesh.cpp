#include "DriverApdlKMDataWriteMesh.h"

#include "KMDataMeshNode.h"
#include "KMDataNodeOrder.h"
#include "KMESHDataGroup.h"
#include "KMESHDataGroupBase.h"
#include "KMESHDataMesh.h"
#include "Kernel_Utils.h"
#include "MeshVaultUtils.h"
#include "SolverMeshTools.h"

#include <QByteArray>
#include <QDir>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fstream>
#include <map>
#include <memory>

using namespace KMDataNodeOrder;

std::string DriverApdlKMDataWriteMesh::component_key(std::string name) {
  for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

std::string DriverApdlKMDataWriteMesh::make_component_name(const std::string& name, std::set<std::string>& used) {
  std::string c;
  for (unsigned char ch : name) c += (std::isalnum(ch) && ch < 128) || ch == '_' ? char(ch) : '_';
  if (c.empty()) c = "COMP";
  // APDL names begin with a letter.
  if (!std::isalpha((unsigned char)c[0])) c = "K" + c;
  if (c.size() > 32) c.resize(32);
  // APDL reads a name in any case as the same component, and permits none named ALL, STAT or
  // DEFA.
  const auto taken = [&used](const std::string& name) {
    const std::string key = component_key(name);
    return used.count(key) || key == "ALL" || key == "STAT" || key == "DEFA";
  };
  std::string candidate = c;
  for (int k = 1; taken(candidate); ++k) {
    const std::string suffix = "_" + std::to_string(k);
    candidate = c.substr(0, std::min(c.size(), 32 - suffix.size())) + suffix;
  }
  used.insert(component_key(candidate));
  return candidate;
}

void DriverApdlKMDataWriteMesh::write_component(std::string& out, const std::string& select, const std::string& entity,
                                                const std::string& name, std::vector<long long> ids) {
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  if (ids.empty()) return;
  bool first = true;
  for (std::size_t k = 0; k < ids.size();) {
    std::size_t e = k;
    while (e + 1 < ids.size() && ids[e + 1] == ids[e] + 1) ++e;
    out += select + "," + (first ? "S" : "A") + "," + entity + ",," + std::to_string(ids[k]) + "," + std::to_string(ids[e]) + "\n";
    first = false;
    k = e + 1;
  }
  out += "CM," + name + "," + entity + "\n";
  out += select + ",ALL\n";
}

namespace {

struct Part {
  const KMESHDataGroupBase* group;
  int type;
  int material;
  int section = 0;
  std::string element;
  std::string component;
  std::vector<long long> ids;
};

std::vector<int> nodeIds(const KMDataMeshElem* e) {
  std::vector<int> ids;
  for (int k = 0; k < e->get_number_of_nodes(); ++k) ids.push_back(int(e->get_mesh_node(k)->get_id()));
  return ids;
}

/// The linear shape whose corners an element of `s` has: the element types of the file are
/// linear, so an element with medium nodes is written by its corners.
Shape linearShape(Shape s) {
  switch (s) {
    case Tri6: return Tri3;
    case Quad8: return Quad4;
    case Tet10: return Tet4;
    case Penta15: return Penta6;
    case Hex20:
    case Hex27: return Hex8;
    default: return s;
  }
}

/// The element type that takes elements of `s` (with or without medium nodes); empty for none.
std::string elementTypeOf(Shape s) {
  switch (linearShape(s)) {
    case Tet4: return "SOLID285";
    case Penta6:
    case Hex8: return "SOLID185";
    case Tri3:
    case Quad4: return "SHELL181";
    default: return {};
  }
}

}  // namespace

TransferFemMesh::Status DriverApdlKMDataWriteMesh::Execute(bool) {
  Kernel_Utils::CLocalizer locale;
  if (!myMesh) return add_mesh_message("Apdl export: no mesh", true);
  const QByteArray folder = myFolder.toUtf8();
  if (!myFolder.isEmpty() && !QDir().mkpath(myFolder)) {
    add_mesh_message("Apdl export: cannot make the folder " + folder.toStdString(), true);
    return TRANSFER_NO_FILE;
  }
  std::string name = myFile.empty() ? std::string("apdlmesh_korvan.dat") : myFile;
  if (name.find('/') == std::string::npos && name.find('\\') == std::string::npos && !myFolder.isEmpty())
    name = folder.toStdString() + "/" + name;
  // A refused file says why: the target's own reason (a folder in its place, a failed rename),
  // else the system's.
  const auto refused = [&](const MeshVaultUtils::SafeFile& file, int error) {
    add_mesh_message("Apdl export: " + MeshVaultUtils::write_failure(file, name, error), true);
  };
  errno = 0;
  MeshVaultUtils::SafeFile file(name);
  std::ofstream out;
  if (file.valid()) out.open(file.path(), std::ios::out | std::ios::trunc);
  if (!out.is_open() || !out.good()) {
    refused(file, errno);
    return TRANSFER_NO_FILE;
  }

  try {
    std::string text = "! APDL mesh written by Korvan\n"
                       "! Linear elements: SOLID285 (tet), SOLID185 (hex, wedge), SHELL181 (tri, quad).\n"
                       "! Units are the units of the model, as in the deck apdl_korvan.dat.\n/PREP7\n";
    long long nodes = 0;
    for (KMDataNodeIteratorPtr it = myMesh->get_nodes_iterator(false); it->more();) {
      const KMDataMeshNode* n = it->next();
      if (const std::string why = SolverMesh::point_refusal(*n, 3, "APDL"); !why.empty())
        return add_mesh_message("Apdl export: " + why, true);
      text += "N," + std::to_string(n->get_id()) + ",";
      MeshVaultUtils::append_point(text, n->X(), n->Y(), n->Z(), ",");
      text += '\n';
      ++nodes;
      if (text.size() > (1 << 16)) {
        out << text;
        text.clear();
      }
    }
    text += "! " + std::to_string(nodes) + " nodes\n";

    // A mesh never assembled from parts (made or read as it is) marks no element as its solver
    // mesh: its elements of the highest dimension are the structure all the same.
    const KMDataElemType plain = MeshVaultUtils::plain_structure_type(*myMesh);
    auto structural = [&](const KMDataMeshElem* e) { return e->isPrimary() || e->get_element_type() == plain; };
    // The parts: the material groups, or, for a mesh exported without any, parts of its own
    // elements of the highest dimension, one per element type (faces and edges beside volumes
    // bound them and are no structure).
    std::vector<const KMESHDataGroupBase*> partGroups;
    for (const KMESHDataGroupBase* g : myMatGroups)
      if (g) partGroups.push_back(g);
    std::vector<std::unique_ptr<KMESHDataGroup>> ownParts;
    long long ownElements = 0;
    const char* ownKind = "";
    if (partGroups.empty()) {
      const SolverMesh::ElementsByDimension all = SolverMesh::collect_elements(*myMesh);
      const int top = all.top();
      if (top == 1)
        add_mesh_message("Apdl export: the mesh holds edges only, which the file has no element type for: no element is "
                         "written",
                         false);
      if (top >= 2) {
        ownKind = top == 3 ? " volume(s)" : " face(s)";
        const KMDataElemType type = top == 3 ? KMDataElem_Volume : KMDataElem_Face;
        // Elements of no element type of the file go into a part of their own, which refuses
        // the deck below as any part holding them does.
        for (const char* element : {"SOLID285", "SOLID185", "SHELL181", ""}) {
          std::unique_ptr<KMESHDataGroup> g(new KMESHDataGroup(0, myMesh, type));
          for (const KMDataMeshElem* e : all.of[top])
            if (elementTypeOf(shape_of(e)) == element) g->add_id(int(e->get_id()));
          if (g->get_size() == 0) continue;
          ownElements += g->get_size();
          g->setPartTopoMatInfo(GUIGroupMaterial, 0, type, top == 3 ? kvMsh::MeshTopoSolid : kvMsh::MeshTopoShell, 1);
          g->set_internal_name("MESH");
          partGroups.push_back(g.get());
          ownParts.push_back(std::move(g));
        }
      }
    }
    std::vector<Part> parts;
    // The names of the numbered parts and of the boundary groups are taken before any part is
    // named after its group: a CM of a taken name would replace that component.
    std::set<std::string> usedNames;
    for (const KMESHDataGroupBase* g : partGroups)
      if (g->get_part_id() != 0) usedNames.insert(component_key("PART_" + std::to_string(g->get_part_id())));
    for (const KMESHDataGroupBase* g : myBCGroups)
      if (g) {
        usedNames.insert(component_key("ID_" + std::to_string(g->get_id())));
        usedNames.insert(component_key("ID_" + std::to_string(g->get_id()) + "_E"));
      }
    std::vector<std::string> shapeless;
    std::vector<const KMESHDataGroupBase*> shapelessGroups;
    for (const KMESHDataGroupBase* g : partGroups) {
      std::string element;
      for (KMDataElemIteratorPtr it = MeshVaultUtils::elements_by_id(g); it && it->more() && element.empty();) {
        const KMDataMeshElem* e = it->next();
        if (!e || !structural(e)) continue;
        element = elementTypeOf(shape_of(e));
      }
      if (element.empty()) {
        shapeless.push_back(g->get_internal_name());
        shapelessGroups.push_back(g);
        continue;
      }
      Part p;
      p.group = g;
      p.type = int(parts.size()) + 1;
      p.material = int(g->get_material_id()) >= 1 ? int(g->get_material_id()) : p.type;
      p.element = element;
      p.component = g->get_part_id() != 0 ? "PART_" + std::to_string(g->get_part_id())
                                         : make_component_name(g->get_internal_name(), usedNames);
      parts.push_back(p);
    }
    for (Part& p : parts) {
      text += "ET," + std::to_string(p.type) + "," + p.element + "\n";
      const kvMsh::MeshTopoType topo = p.group->getMeshTopoType();
      // A part meshed from a surface mesh is a shell as well, and its elements need the section.
      if (topo == kvMsh::MeshTopoShell || topo == kvMsh::MeshTopoMlShell || topo == kvMsh::MeshTopoStlShell) {
        int kind = 0;
        unsigned points = 0;
        std::vector<double> thickness;
        p.group->get_shell_properties(kind, thickness, points);
        const bool has = !thickness.empty() && thickness[0] > 0;
        if (!has)
          add_mesh_message("Apdl export: no thickness for part " + p.component + ", APDL takes the section thickness 1.0.", false);
        p.section = p.type;
        text += "SECTYPE," + std::to_string(p.section) + ",SHELL\nSECDATA," + MeshVaultUtils::real(has ? thickness[0] : 1.0) + "\n";
      }
    }
    std::set<long long> written;
    long long total = 0;
    std::map<std::string, long long> wrongShape;
    // The primary elements that a part did not write, with the part.
    std::vector<std::pair<const KMESHDataGroupBase*, const KMDataMeshElem*>> skipped;
    // Elements written by their corners, their medium nodes, and the nodes the element lines use.
    long long cornersOnly = 0;
    std::set<long long> mediumNodes, usedNodes;
    // The elements of each component so far: groups of one numbered part share its component,
    // and APDL keeps the last CM of a name, so that CM selects the elements of all of them.
    std::map<std::string, std::vector<long long>> componentIds;
    for (Part& p : parts) {
      text += "! part " + p.component + ", " + p.element + ", material " + std::to_string(p.material) + "\n";
      text += "TYPE," + std::to_string(p.type) + "\nMAT," + std::to_string(p.material) + "\n";
      text += p.section >= 1 ? "SECNUM," + std::to_string(p.section) + "\n" : std::string("SECNUM,\n");
      for (KMDataElemIteratorPtr it = MeshVaultUtils::elements_by_id(p.group); it && it->more();) {
        const KMDataMeshElem* e = it->next();
        if (!e || !structural(e) || written.count(e->get_id())) continue;
        const Shape full = shape_of(e);
        const Shape s = linearShape(full);
        std::vector<int> n;
        if (p.element == "SOLID285" && s == Tet4) {
          n = file_node_ids(Apdl, e, s);
        } else if (p.element == "SOLID185" && s == Hex8) {
          n = file_node_ids(Apdl, e, s);
        } else if (p.element == "SOLID185" && s == Penta6) {
          const std::vector<int> w = file_node_ids(Apdl, e, s);
          n = {w[0], w[1], w[2], w[2], w[3], w[4], w[5], w[5]};
        } else if (p.element == "SHELL181" && s == Quad4) {
          n = nodeIds(e);
          n.resize(4);
        } else if (p.element == "SHELL181" && s == Tri3) {
          const std::vector<int> t = nodeIds(e);
          n = {t[0], t[1], t[2], t[2]};
        } else {
          // An element of another shape than the part's element type: not written in this
          // part (another part may hold it).
          wrongShape[p.component]++;
          skipped.push_back({p.group, e});
          continue;
        }
        if (full != s) {
          ++cornersOnly;
          const std::vector<int> all = nodeIds(e);
          for (std::size_t k = std::size_t(corner_count(full)); k < all.size(); ++k) mediumNodes.insert(all[k]);
        }
        text += "EN," + std::to_string(e->get_id());
        for (int id : n) {
          text += "," + std::to_string(id);
          usedNodes.insert(id);
        }
        text += '\n';
        written.insert(e->get_id());
        p.ids.push_back(e->get_id());
        ++total;
        if (text.size() > (1 << 16)) {
          out << text;
          text.clear();
        }
      }
      std::vector<long long>& all = componentIds[component_key(p.component)];
      all.insert(all.end(), p.ids.begin(), p.ids.end());
      write_component(text, "ESEL", "ELEM", p.component, all);
    }
    text += "! " + std::to_string(total) + " elements\n";
    // Elements of the kinds the parts hold that no part names are left out: said, not silent.
    std::vector<std::string> outsideParts;
    if (ownParts.empty()) {
      bool solids = false, shells = false;
      for (const Part& p : parts) {
        solids = solids || p.element != "SHELL181";
        shells = shells || p.element == "SHELL181";
      }
      const SolverMesh::ElementsByDimension all = SolverMesh::collect_elements(*myMesh);
      for (const int dim : {3, 2}) {
        if (!(dim == 3 ? solids : shells)) continue;
        long long outside = 0;
        for (const KMDataMeshElem* e : all.of[dim]) outside += written.count(e->get_id()) == 0;
        if (outside)
          outsideParts.push_back("Apdl export: " + std::to_string(outside) + (dim == 3 ? " volume(s)" : " face(s)") +
                                 " of the mesh belong to no part and are not written");
      }
    }
    for (const KMESHDataGroupBase* g : myBCGroups) {
      if (!g) continue;
      const std::string gname = "ID_" + std::to_string(g->get_id());
      std::vector<long long> nodesOf, elems;
      for (KMDataElemIteratorPtr it = MeshVaultUtils::elements_by_id(g); it && it->more();) {
        const KMDataMeshElem* e = it->next();
        if (!e) continue;
        elems.push_back(e->get_id());
        if (e->get_element_type() == KMDataElem_Node)
          nodesOf.push_back(e->get_id());
        else
          for (int id : nodeIds(e)) nodesOf.push_back(id);
      }
      // A medium node that no element line uses has no degrees of freedom in APDL: a
      // constraint or a load on it would be lost, so the components hold the corners only.
      if (!mediumNodes.empty())
        nodesOf.erase(std::remove_if(nodesOf.begin(), nodesOf.end(),
                                     [&](long long id) { return mediumNodes.count(id) && !usedNodes.count(id); }),
                      nodesOf.end());
      write_component(text, "NSEL", "NODE", gname, nodesOf);
      if (g->get_type() == KMDataElem_Volume) write_component(text, "ESEL", "ELEM", gname + "_E", elems);
    }
    text += "FINISH\n";
    // A deck with holes would solve a different structure: an edge, face or volume of a part
    // that no part wrote (a pyramid, a polyhedron, a beam, an element of another shape than
    // its part's element type) refuses the deck, and the file on disk stays as it was.
    for (const KMESHDataGroupBase* g : shapelessGroups) {
      for (KMDataElemIteratorPtr it = MeshVaultUtils::elements_by_id(g); it && it->more();)
        if (const KMDataMeshElem* e = it->next(); e && structural(e)) skipped.push_back({g, e});
    }
    std::vector<std::pair<std::string, SolverMesh::KindCounter>> holes;
    for (const auto& [g, e] : skipped) {
      const KMDataElemType t = e->get_element_type();
      if ((t != KMDataElem_Edge && t != KMDataElem_Face && t != KMDataElem_Volume) || written.count(e->get_id())) continue;
      const std::string where = "the part \"" + g->get_internal_name() + "\"";
      auto at = std::find_if(holes.begin(), holes.end(), [&](const auto& h) { return h.first == where; });
      if (at == holes.end()) at = holes.insert(holes.end(), {where, SolverMesh::KindCounter()});
      at->second.add(SolverMesh::kind_name(e));
      written.insert(e->get_id());  // counted once
    }
    if (!holes.empty()) {
      std::string list;
      for (const auto& [where, kinds] : holes) list += (list.empty() ? "" : "; ") + where + " holds " + kinds.text();
      out.close();
      return add_mesh_message("Apdl export: cannot write the deck: " + list + ", which the deck has no element for", true);
    }
    // A write of the chunks before that failed has left its reason in errno.
    out << text;
    out.flush();
    out.close();
    if (out.fail()) {
      refused(file, errno);
      return TRANSFER_FAIL;
    }
    if (!file.commit()) return add_mesh_message("Apdl export: " + MeshVaultUtils::write_failure(file, name, 0), true);
    if (!ownParts.empty()) {
      std::string list;
      for (const Part& p : parts) list += (list.empty() ? "" : ", ") + p.component + " (" + p.element + ")";
      add_mesh_message("Apdl export: the mesh has no parts: its " + std::to_string(ownElements) + ownKind +
                           " are written as the part(s) " + list + " with the material 1",
                       false);
    }
    for (const std::string& m : outsideParts) add_mesh_message(m, false);
    for (const auto& [component, count] : wrongShape)
      add_mesh_message("Apdl export: " + std::to_string(count) + " element(s) of part " + component +
                           " do not have the part's element shape and were not written.",
                       false);
    if (cornersOnly != 0)
      add_mesh_message("Apdl export: midside nodes are not supported yet, " + std::to_string(cornersOnly) +
                           " element(s) were written without them.",
                       false);
    if (!shapeless.empty()) {
      std::string list;
      for (std::size_t k = 0; k < shapeless.size() && k < 8; ++k) list += (k ? ", " : "") + shapeless[k];
      add_mesh_message("Apdl export: no supported element shape for part(s) " + list + ".", false);
    }
    // A ball or 0D element has no element type here: one that no part holds (a part of them
    // is named above) would be left out without a word.
    const auto inPart = [&](const KMDataMeshElem* e) {
      return std::any_of(partGroups.begin(), partGroups.end(),
                         [&](const KMESHDataGroupBase* g) { return const_cast<KMESHDataGroupBase*>(g)->contain_elem(e); });
    };
    if (const std::string points = SolverMesh::points_left_out(*myMesh, true, inPart); !points.empty())
      return add_mesh_message("Apdl export: the mesh holds " + points + ", which have no element in the file and were not written",
                              false);
  } catch (const std::exception&) {
    return TRANSFER_FAIL;
  }
  return TRANSFER_OK;
}
