/*
 * Turns a data mesh and its groups into one MFEM text file. The export first picks the dimension,
 * then collects elements and boundary items through one lambda that also records their corner
 * nodes, and only then numbers those nodes, since the numbering needs the complete list. The
 * sections follow in the order header, elements, boundary, vertices, and the file is committed
 * last. Losses that leave a usable mesh are gathered as warnings, while a shape without an MFEM
 * geometry ends the export with an exception.
 */
#include "DriverMFEMDataWriteMesh.h"

#include "DriverMFEMRecords.h"
#include "KMDataMeshNode.h"
#include "KMESHDataGroupBase.h"
#include "KMESHDataMesh.h"
#include "Kernel_Utils.h"
#include "MeshVaultUtils.h"
#include "SolverMeshTools.h"

#include <memory>

using namespace KMDataNodeOrder;

namespace {

std::string location() { return MeshVaultUtils::location(__FILE__, __LINE__); }

// MFEM's geometry of a linear shape; -1 for none.
int geometryOf(Shape linear) {
  // The numbers are those of the geometry table that the header section writes as comments; -1
  // makes the caller count the shape as missing.
  switch (linear) {
    case Line2: return 1;
    case Tri3: return 2;
    case Quad4: return 3;
    case Tet4: return 4;
    case Hex8: return 5;
    case Penta6: return 6;
    case Pyr5: return 7;
    default: return -1;
  }
}

const char* dimensionName(int d) { return d == 3 ? "volumes" : d == 2 ? "faces" : "edges"; }

}  // namespace

TransferFemMesh::Status DriverMFEMDataWriteMesh::Execute(bool binary) {
  if (binary) return TRANSFER_NO_FILE;
  return executeAscii();
}

TransferFemMesh::Status DriverMFEMDataWriteMesh::executeAscii() {
  Kernel_Utils::CLocalizer locale;
  if (!myMesh) return add_mesh_message("MFEM export: no mesh", true);
  std::vector<std::string> warnings;
  // Declared outside the try block so that the handler below can still reach it.
  SolverMesh::OutputFile file(myFile);
  try {
    std::ofstream& out = file.stream();
    const SolverMesh::ElementsByDimension all = SolverMesh::collect_elements(*myMesh);
    int dim = all.top();
    // With no elements at all the mesh's own dimension is used if it lies in 1 to 3, otherwise 3,
    // so the header still gets a valid value.
    if (dim == 0) dim = myMesh->get_dimension() >= 1 && myMesh->get_dimension() <= 3 ? int(myMesh->get_dimension()) : 3;
    for (int d = 1; d < dim; ++d)
      if (!all.of[d].empty())
        warnings.push_back("MFEM export: " + std::to_string(all.of[d].size()) + " primary " + dimensionName(d) +
                           " are no elements of a " + std::to_string(dim) + "-D MFEM mesh and were not written");
    if (const std::string points = SolverMesh::points_left_out(*myMesh, true); !points.empty())
      warnings.push_back("MFEM export: the mesh holds " + points + ", which are no elements of the MFEM mesh and were not written");

    struct Item {
      const KMDataMeshElem* elem;
      Shape linear;
      int geometry;
    };
    // Both counters gather kinds over many elements, so that one message can name them all instead
    // of one message per element.
    SolverMesh::KindCounter missing, cornered;
    std::vector<const KMDataMeshNode*> used;
    auto take = [&](const KMDataMeshElem* e, std::vector<Item>& into) {
      const Shape s = shape_of(e);
      const Shape linear = SolverMesh::linear_shape(s);
      const int g = geometryOf(linear);
      if (g < 0) {
        missing.add(SolverMesh::kind_name(e));
        return;
      }
      if (linear != s) cornered.add(SolverMesh::kind_name(e));
      // Only corner nodes are recorded, so a mid-side node of a quadratic element gets no vertex
      // unless something else uses it as a corner.
      for (int k : to_file(Mfem, linear)) used.push_back(e->get_mesh_node(k));
      into.push_back({e, linear, g});
    };
    std::vector<Item> elements;
    long long withoutPart = 0;
    for (const KMDataMeshElem* e : all.of[dim]) {
      take(e, elements);
      // Counts the elements whose attribute is raised to 1 by the std::max further down; the two
      // conditions must agree.
      if (e->get_component_id() < 1) ++withoutPart;
    }
    // Checked before the groups are read, so that the later check of the same counter speaks of
    // boundary elements alone.
    if (!missing.empty()) throw std::runtime_error(location() + "Error: MFEM export: MFEM has no element for " + missing.text() + ".");
    if (withoutPart > 0)
      warnings.push_back("MFEM export: " + std::to_string(withoutPart) + " element(s) without a part take the attribute 1");

    // The boundary groups, then the contact sides; the first group of an id wins.
    const KMDataElemType boundaryKind = dim == 3 ? KMDataElem_Face : dim == 2 ? KMDataElem_Edge : KMDataElem_Node;
    std::map<int, std::vector<Item>> boundary;
    std::map<int, std::string> names;
    std::vector<const KMESHDataGroupBase*> groups(myBCGroups.begin(), myBCGroups.end());
    // Marks where the contact groups begin in the joined list: an index from here on is a contact
    // side. Null entries are kept until the loop, so the positions hold.
    const std::size_t conditions = groups.size();
    for (const KMESHDataGroupBase* g : myContactGroups)
      if (g && (g->get_group_type() == GUIGroupContactTarget || g->get_group_type() == GUIGroupContactMaster)) groups.push_back(g);
    for (std::size_t k = 0; k < groups.size(); ++k) {
      const KMESHDataGroupBase* g = groups[k];
      if (!g) continue;
      // A 3-D mesh takes face groups and a 2-D mesh edge groups; with dimension 1 no group passes.
      if (g->get_type() != boundaryKind || dim == 1) {
        warnings.push_back("MFEM export: group " + g->get_internal_name() + " holds no " + (dim == 3 ? "faces" : "edges") +
                           " and is not in the boundary");
        continue;
      }
      // The master side of a contact carries the negative of its contact's id, which no MFEM
      // boundary attribute can be: the side is left out, the rest of the mesh is written.
      if (k >= conditions && g->get_id() < 1) {
        warnings.push_back("MFEM export: contact side " + g->get_internal_name() + " has the id " + std::to_string(g->get_id()) +
                           ", which is no MFEM boundary attribute (those are 1 and more); it is not in the boundary");
        continue;
      }
      SolverMesh::check_group_id(g, location(), "MFEM");
      // Boundary-condition groups come first in the list, so one with id 2 keeps its elements and
      // a contact side with id 2 adds none.
      if (boundary.count(g->get_id())) continue;
      std::vector<Item>& list = boundary[g->get_id()];
      names[g->get_id()] = g->get_internal_name();
      for (KMDataElemIteratorPtr it = MeshVaultUtils::elements_by_id(g); it && it->more();)
        if (const KMDataMeshElem* e = it->next()) take(e, list);
    }
    if (!missing.empty())
      throw std::runtime_error(location() + "Error: MFEM export: MFEM has no boundary element for " + missing.text() + ".");
    if (!cornered.empty()) warnings.push_back("MFEM export: " + cornered.text() + " written by their corners");

    // Must follow both collecting passes: a boundary node recorded later would have no position.
    // Corner nodes 9, 3, 5 and 1 are numbered by ascending id, so 1, 3, 5, 9 become 0, 1, 2, 3.
    const SolverMesh::NodeNumbering numbering(*myMesh, used);
    auto vertices = [&](const Item& i) {
      std::vector<std::uint64_t> v;
      // Walks the corners in the same file order as the collecting lambda, so each node looked up
      // here was recorded there.
      for (int k : to_file(Mfem, i.linear)) v.push_back(std::uint64_t(numbering.index(i.elem->get_mesh_node(k))));
      return v;
    };
    mfemMesh164::write_stream(out, mfemMesh164::MFEMRecordData(dim));
    {
      std::vector<mfemMesh2412::MFEMRecordData> records(elements.size());
      for (std::size_t k = 0; k < elements.size(); ++k) {
        records[k].elem_id = elements[k].elem->get_id();
        records[k].geometry = elements[k].geometry;
        records[k].attribute = std::max(1, elements[k].elem->get_component_id());
        records[k].vertices = vertices(elements[k]);
      }
      mfemMesh2412::write_stream(out, records);
    }
    {
      // The records hold plain pointers, so this vector owns the boundary elements and has to
      // outlive the write. Its growth moves the unique_ptrs, not the elements they point to.
      std::vector<std::unique_ptr<mfemMesh2417::MFEMBoundaryElem>> owned;
      std::map<int, mfemMesh2417::MFEMRecordData> records;
      std::map<int, mfemMesh2417::MFEMRecordData*> view;
      for (const auto& [id, items] : boundary) {
        mfemMesh2417::MFEMRecordData& r = records[id];
        r.name = names[id];
        for (const Item& i : items) {
          owned.emplace_back(new mfemMesh2417::MFEMBoundaryElem{id, i.geometry, vertices(i)});
          r.elements.push_back(owned.back().get());
        }
        view[id] = &r;
      }
      mfemMesh2417::write_stream(out, view);
    }
    {
      std::vector<mfemMesh2411::MFEMRecordData> points(numbering.size());
      // Position k here is the number that the element and boundary lines already refer to, so the
      // order of the nodes must not change in between.
      for (std::size_t k = 0; k < numbering.size(); ++k) {
        const KMDataMeshNode* n = numbering.nodes()[k];
        SolverMesh::check_point(*n, 3, "MFEM");
        points[k] = {n->X(), n->Y(), n->Z()};
      }
      mfemMesh2411::write_stream(out, points);
    }
    // Comes after the last section, so an exception in any earlier step skips the commit.
    file.commit(location(), "Error: the MFEM mesh file " + myFile + " could not be written.");
  } catch (...) {
    SolverMesh::rethrow_traced(&file);
  }
  // Reached only when nothing was thrown. Contact groups stay registered, but a second run of the
  // same writer needs its boundary-condition groups added again.
  clearBCGroups();
  return SolverMesh::finish(*this, warnings);
}
