/*
 * Execute turns the mesh and its groups into records and hands them to the section writers in file
 * order: nodes, elements by part, boundary sets, body-condition lists, then the closing lines. The
 * set `cards` links the sections: the parts use it to give an element one card, and the pressure
 * faces to name only elements that have one, so the parts must come before the boundary groups.
 * What stops the export is thrown, while what still allows a file is collected as a warning and
 * reported at the end.
 */
#include "DriverNastranKMDataWriteMesh.h"

#include "DriverNastranRecords.h"
#include "KMDataFace.h"
#include "KMDataMeshNode.h"
#include "KMDataVolume.h"
#include "KMESHDataGroupBase.h"
#include "KMESHDataMesh.h"
#include "Kernel_Utils.h"
#include "MeshVaultUtils.h"
#include "SolverMeshTools.h"

#include <algorithm>
#include <set>

using namespace KMDataNodeOrder;

namespace {

const char* kFormat = "Nastran";
const std::uint64_t kLargestId = 99999999;  // eight digits: one small field

std::string location() { return MeshVaultUtils::location(__FILE__, __LINE__); }

// The descriptor of the shape written and that shape (a 27-node hexahedron as a 20-node one);
// 0 for none.
int descriptorOf(const KMDataMeshElem* e, Shape& written) {
  written = shape_of(e);
  switch (written) {
    case Tri3: return 41;
    case Tri6: return 42;
    case Quad4: return 44;
    case Quad8: return 45;
    case Tet4: return 111;
    case Tet10: return 118;
    case Penta6: return 112;
    case Penta15: return 113;
    // One descriptor serves both pyramids; nasMesh2412::card tells them apart by the node count
    // and names both CPYRAM.
    case Pyr5: case Pyr13: return 114;
    case Hex8: return 115;
    case Hex20: return 116;
    // The card lookup takes 116 with 8 or 20 nodes but not 27, so the shape handed back must
    // change too. Callers compare it with shape_of(e) to report the reduction.
    case Hex27: written = Hex20; return 116;
    default: return 0;
  }
}

}  // namespace

void DriverNastranKMDataWriteMesh::setRecordFaces(const KMESHDataGroupBase* group, std::vector<int>& elements,
                                                  std::vector<int>& faces) {
  MeshVaultUtils::SetRecordFaces(group, elements, faces, true);
}

TransferFemMesh::Status DriverNastranKMDataWriteMesh::Execute(bool) {
  Kernel_Utils::CLocalizer locale;
  if (!myMesh) return add_mesh_message("Nastran export: no mesh", true);
  std::vector<std::string> warnings;
  // Declared outside the try block so that the handler can still reach it.
  SolverMesh::OutputFile file(myFile);
  try {
    std::ofstream& out = file.stream();
    {
      // The inner scope frees the numbering and the node records before the elements are gathered,
      // which matters for the memory a large mesh takes.
      const SolverMesh::NodeNumbering numbering(*myMesh);
      std::vector<nasMesh2411::NasRecordData> nodes(numbering.size());
      for (std::size_t k = 0; k < numbering.size(); ++k) {
        const KMDataMeshNode* n = numbering.nodes()[k];
        // Checked before the id is narrowed to int below: the limit fits an int, so an accepted id
        // keeps its value. A negative id turns into a huge unsigned number and is over the limit.
        SolverMesh::check_id(std::uint64_t(n->get_id()), kLargestId, "node", kFormat);
        SolverMesh::check_point(*n, 3, kFormat);
        nodes[k].label = int(n->get_id());
        nodes[k].x = n->X();
        nodes[k].y = n->Y();
        nodes[k].z = n->Z();
      }
      nasMesh2411::write_stream(out, nodes);
    }
    // The empty list writes the section's heading alone; the cards follow under the headings of
    // their parts.
    nasMesh2412::write_stream(out, {});

    std::set<int> cards;  // the ids of the element cards
    // The card of the element e, of the descriptor d and the node order written, into the part r.
    auto addCard = [&](nasMeshMat::NastranRecordData& r, const KMDataMeshElem* e, int d,
                       Shape written) {
      nasMesh2412::NasRecordData c;
      c.label = int(e->get_id());
      c.descriptor = d;
      c.prop_table = int(r.prop_id);
      c.primary = true;
      // The ids come in Nastran's order for the shape written, so a 27-node hexahedron passed as
      // Hex20 yields 20 of them.
      for (std::uint64_t id : SolverMesh::file_ids(Nastran, e, written))
        c.node_ids.push_back(int(id));
      cards.insert(c.label);
      r.elements.push_back(std::move(c));
    };
    if (!myMatGroups.empty()) {
      // Keyed by group id, which sets the order of the blocks in the file. Which part gets a
      // shared element depends instead on the order of myMatGroups: if group 9 was added before
      // group 4, the element goes to 9, although the block of 4 is written first.
      std::map<int, nasMeshMat::NastranRecordData> materials;
      std::map<unsigned, int> properties;  // property id -> group id
      SolverMesh::KindCounter missing, reduced;
      std::set<int> noCard;  // the elements counted in `missing`, each once whatever parts hold it
      for (const KMESHDataGroupBase* g : myMatGroups) {
        // An id counts as taken once its part is stored, so an empty part, skipped further down,
        // does not block a later group of the same id.
        if (!g || g->get_group_type() != GUIGroupMaterial || materials.count(g->get_id())) continue;
        nasMeshMat::NastranRecordData r;
        r.name = g->get_internal_name();
        r.prop_id = g->get_part_id();
        r.mat_id = g->get_material_id();
        const KMDataElemType kind = g->get_type();
        // A part of nodes or edges gets an empty type. Each of its elements then counts as
        // missing, which ends in the refusal after the loop; without elements it is just skipped.
        r.type = kind == KMDataElem_Volume ? "SOLID" : kind == KMDataElem_Face ? "SHELL" : "";
        long long earlier = 0;  // elements with a card of an earlier part
        for (KMDataElemIteratorPtr it = MeshVaultUtils::elements_by_id(g); it && it->more();) {
          const KMDataMeshElem* e = it->next();
          if (!e) continue;
          // Recorded even if no card follows. A part whose elements all went to earlier parts is
          // thus not taken for empty: its ids are still checked, and the section writer omits its
          // block because it has no cards.
          r.elem_ids.push_back(int(e->get_id()));
          Shape written;
          // An element of another kind than its part is treated like a shape without a card.
          // descriptorOf is not called for it and `written` stays unset, so the test for d == 0
          // must come before any use of `written`.
          const int d = e->get_element_type() == kind ? descriptorOf(e, written) : 0;
          if (d == 0 || r.type.empty()) {
            if (noCard.insert(int(e->get_id())).second) missing.add(SolverMesh::kind_name(e));
            continue;
          }
          SolverMesh::check_id(std::uint64_t(e->get_id()), kLargestId, "element", kFormat);
          // Nastran takes one card per element id: an element of two parts stays in the first.
          if (cards.count(int(e->get_id()))) {
            ++earlier;
            continue;
          }
          // Counted where its card is written, once.
          if (written != shape_of(e)) reduced.add(SolverMesh::kind_name(e));
          addCard(r, e, d, written);
        }
        if (earlier)
          warnings.push_back(SolverMesh::earlier_part_message("Nastran export", earlier, r.name));
        if (r.elem_ids.empty()) continue;
        // Empty parts have already been skipped, so their ids may be 0. The fields are unsigned: a
        // -1 stored there reads as 4294967295 and fails the upper bound.
        if (r.prop_id < 1 || r.prop_id > kLargestId || r.mat_id < 1 || r.mat_id > kLargestId)
          throw std::runtime_error(location() + "Error: Nastran export: part " + r.name + " has the property id " +
                                   std::to_string(r.prop_id) + " and the material id " + std::to_string(r.mat_id) +
                                   "; both must be 1 to 99999999.");
        // On a clash emplace leaves the map alone and returns the entry already there. Its part
        // was stored in `materials` in the same pass that added the property id, so the lookup for
        // the message finds the name.
        const auto [at, fresh] = properties.emplace(r.prop_id, g->get_id());
        if (!fresh)
          throw std::runtime_error(location() + "Error: Nastran export: parts " + materials[at->second].name + " and " + r.name +
                                   " share the property id " + std::to_string(r.prop_id) + ".");
        if (r.type == "SHELL") {
          int shellKind = 0;
          unsigned points = 0;
          std::vector<double> thickness;
          g->get_shell_properties(shellKind, thickness, points);
          // Written as a negated comparison so that a NaN is refused along with zero and negative
          // values. Only the first thickness of the list is used.
          if (thickness.empty() || !(thickness[0] > 0))
            throw std::runtime_error(location() + "Error: Nastran export: shell part " + r.name + " has no thickness.");
          r.thickness = thickness[0];
        }
        materials.emplace(g->get_id(), std::move(r));
      }
      // Thrown after the loop, so that the message counts the elements of all the parts.
      if (!missing.empty())
        throw std::runtime_error(location() + "Error: Nastran export: Nastran has no solid or shell card for " + missing.text() + ".");
      if (!reduced.empty()) warnings.push_back("Nastran export: " + reduced.text() + " written as 20-node hexahedra");
      nasMeshMat::write_stream(out, materials);
      // Elements of the kind the parts hold that no part names are left out: said, not silent.
      bool solids = false, shells = false;
      for (const auto& [key, r] : materials) {
        (void)key;
        solids = solids || r.type == "SOLID";
        shells = shells || r.type == "SHELL";
      }
      const SolverMesh::ElementsByDimension all = SolverMesh::collect_elements(*myMesh);
      // A dimension is counted only if a stored part has that kind. In a model with solid parts
      // only, the faces that bound the volumes are not reported as left out.
      for (const int dim : {3, 2}) {
        if (!(dim == 3 ? solids : shells)) continue;
        long long outside = 0;
        for (const KMDataMeshElem* e : all.of[dim])
          if (!cards.count(int(e->get_id()))) ++outside;
        if (outside)
          warnings.push_back("Nastran export: " + std::to_string(outside) + (dim == 3 ? " volume(s)" : " face(s)") +
                             " of the mesh belong to no part and are not written");
      }
    }

    // A mesh exported without parts (a mesh made or read as it is) is structure all the same:
    // its elements of the highest dimension go under a property of their own. Faces and edges
    // beside volumes bound them and are no structure.
    if (myMatGroups.empty()) {
      std::vector<const KMDataMeshElem*> all;
      const bool volumes = myMesh->get_volumes_count() > 0;
      if (volumes) {
        for (KMDataVolumeIteratorPtr it = myMesh->get_volumes_iterator(false); it->more();) all.push_back(it->next());
      } else if (myMesh->get_number_of_faces() > 0) {
        for (KMDataFaceIteratorPtr it = myMesh->get_faces_iterator(false); it->more();) all.push_back(it->next());
      } else if (myMesh->get_number_of_edges() > 0) {
        warnings.push_back("Nastran export: the mesh holds edges only, and the file has no beam card: no element is written");
      }
      // Ascending ids make the order of the cards independent of the order in which the mesh hands
      // out its elements.
      std::sort(all.begin(), all.end(), [](const KMDataMeshElem* a, const KMDataMeshElem* b) { return a->get_id() < b->get_id(); });
      nasMeshMat::NastranRecordData r;
      r.name = "mesh";
      r.type = volumes ? "SOLID" : "SHELL";
      // With no part to ask, these are fixed values, and the warning below tells the user about
      // them. The file defines no material, so the deck it is included in has to supply material
      // 1.
      r.prop_id = 1;
      r.mat_id = 1;
      r.thickness = 1.0;
      SolverMesh::KindCounter missing, reduced;
      for (const KMDataMeshElem* e : all) {
        if (!e) continue;
        Shape written;
        const int d = descriptorOf(e, written);
        // Milder than for a named part: the element is left out with a warning and the rest of the
        // mesh is still written.
        if (d == 0) {
          missing.add(SolverMesh::kind_name(e));
          continue;
        }
        SolverMesh::check_id(std::uint64_t(e->get_id()), kLargestId, "element", kFormat);
        r.elem_ids.push_back(int(e->get_id()));
        if (written != shape_of(e)) reduced.add(SolverMesh::kind_name(e));
        addCard(r, e, d, written);
      }
      if (!missing.empty())
        warnings.push_back("Nastran export: " + missing.text() + " have no Nastran card and are not written");
      if (!reduced.empty()) warnings.push_back("Nastran export: " + reduced.text() + " written as 20-node hexahedra");
      // Without a single card there is no property to write either, and only the warnings remain.
      if (!r.elements.empty()) {
        // The count is read here because r is moved from below.
        warnings.push_back("Nastran export: the mesh has no parts: its " + std::to_string(r.elements.size()) +
                           (volumes ? " volumes are written under PSOLID 1" : " faces are written under PSHELL 1") +
                           " with the material id 1" + (volumes ? "" : " and the thickness 1"));
        nasMeshMat::write_stream(out, {{1, std::move(r)}});
      }
    }

    // PLOAD4 names a solid's face by one of its corners and, on a quadrilateral, the opposite
    // corner, on a tetrahedron the node off the face; a pentahedron's triangle needs no second.
    // A pyramid's base, its one quadrilateral, is named as any quadrilateral is; a corner of one
    // of its triangles is also a corner of another, and the card has no form that tells them
    // apart.
    auto pressureFace = [&](int volume, int side, nasMesh2417::PressureFace& f) {
      // A volume that has no card in this file, for instance one that no part holds, cannot be
      // named by a load.
      if (!cards.count(volume)) return false;
      const KMDataMeshElem* v = myMesh->look_for_element(volume);
      // `cards` holds shell elements as well, so an id found there need not be a volume.
      if (!v || v->get_element_type() != KMDataElem_Volume) return false;
      const Shape s = shape_of(v);
      const bool tet = s == Tet4 || s == Tet10, penta = s == Penta6 || s == Penta15, pyramid = s == Pyr5 || s == Pyr13;
      // A 27-node hexahedron passes, since its corners are all kept in the 20-node card.
      if (!tet && !penta && !pyramid && s != Hex8 && s != Hex20 && s != Hex27) return false;
      const std::vector<std::vector<int>>& sides = side_corners(s);
      // Sides count from 1: side 1 is sides[0], and 0 or a number past the last side is refused
      // before the index is formed.
      if (side < 1 || side > int(sides.size())) return false;
      const std::vector<int>& face = sides[std::size_t(side - 1)];
      if (pyramid && face.size() != 4) return false;
      auto id = [v](int position) { return int(v->get_mesh_node(position)->get_id()); };
      f.element = volume;
      f.g1 = id(face[0]);
      // Stays 0 for a pentahedron's triangle, which the writer turns into a blank field.
      f.g34 = 0;
      if (face.size() == 4) {
        // The corners run around the face, so the entry two steps on is the diagonal one: a face
        // of corners a, b, c, d gives a and c.
        f.g34 = id(face[2]);
      } else if (tet) {
        // The corners of a tetrahedron are positions 0 to 3, also with mid-nodes. A face of
        // positions 0, 1 and 3 leaves 2, whose node is taken.
        for (int c = 0; c < 4; ++c)
          if (std::find(face.begin(), face.end(), c) == face.end()) f.g34 = id(c);
      }
      return true;
    };

    if (!myBCGroups.empty()) {
      std::map<int, nasMesh2417::NasRecordData> groups;
      for (const KMESHDataGroupBase* g : myBCGroups) {
        if (!g || (g->get_group_type() != GUIGroupBoundary && g->get_group_type() != GUIGroupBoundary2)) continue;
        SolverMesh::check_group_id(g, location(), kFormat);
        SolverMesh::check_id(std::uint64_t(g->get_id()), kLargestId, "group", kFormat);
        // The group id becomes the set id of the cards, so a second group with the same id is
        // passed over instead of being merged into the first one's set.
        if (groups.count(g->get_id())) continue;
        nasMesh2417::NasRecordData r;
        r.name = g->get_internal_name();
        const KMDataElemType kind = g->get_type();
        if (kind == KMDataElem_Node) {
          // The members of a node group are the nodes themselves, so their ids go into the node
          // list directly.
          for (KMDataElemIteratorPtr it = MeshVaultUtils::elements_by_id(g); it && it->more();)
            if (const KMDataMeshElem* e = it->next()) r.node_ids.push_back(int(e->get_id()));
        } else if ((kind == KMDataElem_Edge || kind == KMDataElem_Face) && g->is_surface) {
          // The nodes of the faces make its constraint set, the solids' faces its pressure set.
          for (KMDataElemIteratorPtr it = MeshVaultUtils::elements_by_id(g); it && it->more();)
            if (const KMDataMeshElem* e = it->next())
              for (int i = 0; i < e->get_number_of_nodes(); ++i) r.node_ids.push_back(int(e->get_mesh_node(i)->get_id()));
          MeshVaultUtils::SetRecordFaces(g, r.elem_ids, r.face_nos, true);
          long long unmapped = 0;
          // Entry k of the two lists describes one face: the solid and the side of it. The loop
          // ends with the shorter list, so neither is read past its end.
          for (std::size_t k = 0; k < r.elem_ids.size() && k < r.face_nos.size(); ++k) {
            nasMesh2417::PressureFace f;
            if (pressureFace(r.elem_ids[k], r.face_nos[k], f)) r.pressure_faces.push_back(f);
            else ++unmapped;
          }
          // Only the pressure of these faces is lost; their nodes are already in the constraint
          // set.
          if (unmapped)
            warnings.push_back("Nastran export: " + std::to_string(unmapped) + " face(s) of surface group " + r.name +
                               " are not faces of tetrahedra, pentahedra or hexahedra written, nor bases of pyramids"
                               " written: no pressure card");
        } else if (kind == KMDataElem_Edge || kind == KMDataElem_Face) {
          // These groups constrain the nodes of their members and leave pressure_faces empty, so
          // the writer gives them an SPC1 set and no PLOAD4.
          for (KMDataElemIteratorPtr it = MeshVaultUtils::elements_by_id(g); it && it->more();) {
            const KMDataMeshElem* e = it->next();
            if (!e) continue;
            r.elem_ids.push_back(int(e->get_id()));
            for (int i = 0; i < e->get_number_of_nodes(); ++i) r.node_ids.push_back(int(e->get_mesh_node(i)->get_id()));
          }
        } else {
          // The group is still stored, but with empty lists it puts nothing in the file.
          warnings.push_back("Nastran export: boundary group " + r.name + " holds no nodes, edges or faces");
        }
        // Neighbouring elements share nodes, and std::unique drops only adjacent repeats, so the
        // sort has to come first. Faces 7 8 9 and 8 9 10 give 7 8 8 9 9 10, then 7 8 9 10.
        std::sort(r.node_ids.begin(), r.node_ids.end());
        r.node_ids.erase(std::unique(r.node_ids.begin(), r.node_ids.end()), r.node_ids.end());
        groups.emplace(g->get_id(), std::move(r));
      }
      nasMesh2417::write_stream(out, groups);
    }

    if (!myBodyCGroups.empty()) {
      std::map<int, nasMeshBodyC::NastranRecordData> groups;
      for (const KMESHDataGroupBase* g : myBodyCGroups) {
        if (!g || g->get_group_type() != GUIGroupBodyCondition) continue;
        SolverMesh::check_group_id(g, location(), kFormat);
        if (groups.count(g->get_id())) continue;
        nasMeshBodyC::NastranRecordData r;
        r.name = g->get_internal_name();
        // A group of another kind keeps an empty list, and the writer then leaves out its heading
        // too.
        if (g->get_type() == KMDataElem_Volume)
          for (KMDataElemIteratorPtr it = MeshVaultUtils::elements_by_id(g); it && it->more();)
            if (const KMDataMeshElem* e = it->next()) r.elem_ids.push_back(int(e->get_id()));
        groups.emplace(g->get_id(), std::move(r));
      }
      nasMeshBodyC::write_stream(out, groups);
    }
    // A ball or 0D element has no card here, in a part (refused above) or outside one.
    if (const std::string points = SolverMesh::points_left_out(*myMesh, false); !points.empty())
      warnings.push_back("Nastran export: the mesh holds " + points + ", which have no card in the file and were not written");
    SolverMesh::check_stream(out, location(), "-=*Error: bad output file");
    // ENDDATA closes the bulk data, so each section has to be written before this line, and the
    // commit comes after it.
    out << "$ Referenced Coordinate Frames\nENDDATA\n";
    file.commit(location(), "Error: the Nastran file " + myFile + " could not be written.");
  } catch (...) {
    SolverMesh::rethrow_traced(&file);
  }
  // Reached only once the file is committed, so a failed export keeps its groups for another try.
  // After a success they must be added again: a further call without them would write the mesh as
  // one without parts.
  clearMatGroups();
  clearBCGroups();
  clearBodyCGroups();
  return SolverMesh::finish(*this, warnings);
}
