#include "DriverSu2DataWriteMesh.h"

#include "DriverSu2Records.h"
#include "KMDataMeshNode.h"
#include "KMESHDataGroupBase.h"
#include "KMESHDataMesh.h"
#include "Kernel_Utils.h"
#include "MeshVaultUtils.h"
#include "SolverMeshTools.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

using namespace KMDataNodeOrder;

namespace {

const char* kFormat = "SU2";

// The prefix of a refusal: this file and the line of the throw.
#define SU2_LOCATION() MeshVaultUtils::location(__FILE__, __LINE__)

// VTK's cell type of the linear shape; 0 when SU2 has none.
int su2Type(Shape linear) {
  switch (linear) {
    case Line2: return 3;
    case Tri3: return 5;
    case Quad4: return 9;
    case Tet4: return 10;
    case Hex8: return 12;
    case Penta6: return 13;
    case Pyr5: return 14;
    default: return 0;
  }
}

// The place of a side's key after its last corner.
constexpr std::uint64_t kNoCorner = std::numeric_limits<std::uint64_t>::max();

const char* dimensionName(int d) { return d == 3 ? "volumes" : d == 2 ? "faces" : "edges"; }

}  // namespace

TransferFemMesh::Status DriverSu2DataWriteMesh::Execute(bool binary) {
  if (binary) return TRANSFER_NO_FILE;
  return executeAscii();
}

TransferFemMesh::Status DriverSu2DataWriteMesh::executeAscii() {
  Kernel_Utils::CLocalizer locale;
  if (!myMesh) return add_mesh_message("SU2 export: no mesh", true);
  std::vector<std::string> warnings;
  SolverMesh::OutputFile file(myFile);
  try {
    std::ofstream& out = file.stream();
    const SolverMesh::ElementsByDimension all = SolverMesh::collect_elements(*myMesh);
    int dim = all.top();
    // A mesh of no element (a part left unmeshed, or meshed to nothing) gives SU2 no cell to
    // solve on: a file of no cell and no point would pass for the input of a run.
    if (dim == 0)
      throw std::runtime_error(SU2_LOCATION() + "Error: SU2 export: the mesh holds no element (" +
                               std::to_string(myMesh->get_number_of_nodes()) +
                               " nodes); an SU2 mesh needs cells of 2-D or 3-D. Mesh the parts first.");
    // SU2 reads planar and solid meshes only: a file of lines would have to leave its points out.
    if (dim == 1)
      throw std::runtime_error(SU2_LOCATION() + "Error: SU2 export: the mesh holds only its " + std::to_string(all.of[1].size()) +
                               " primary edges; SU2 meshes are 2-D or 3-D.");
    for (int d = 1; d < dim; ++d)
      if (!all.of[d].empty())
        warnings.push_back("SU2 export: " + std::to_string(all.of[d].size()) + " primary " + dimensionName(d) +
                           " are no cells of a " + std::to_string(dim) + "-D SU2 mesh and were not written");
    if (const std::string points = SolverMesh::points_left_out(*myMesh, true); !points.empty())
      warnings.push_back("SU2 export: the mesh holds " + points + ", which are no cells of the SU2 mesh and were not written");

    // Elements of the top dimension, by their corners.
    struct Cell {
      const KMDataMeshElem* elem;
      Shape linear;
      int type;
    };
    std::vector<Cell> cells;
    std::vector<const KMDataMeshNode*> used;
    SolverMesh::KindCounter missing, cornered;
    auto take = [&](const KMDataMeshElem* e, std::vector<Cell>* into, SolverMesh::KindCounter& reduced) {
      const Shape s = shape_of(e);
      const Shape linear = SolverMesh::linear_shape(s);
      const int type = su2Type(linear);
      if (type == 0) {
        missing.add(SolverMesh::kind_name(e));
        return false;
      }
      if (linear != s) reduced.add(SolverMesh::kind_name(e));
      for (int k : to_file(Su2, linear)) used.push_back(e->get_mesh_node(k));
      if (into) into->push_back({e, linear, type});
      return true;
    };
    for (const KMDataMeshElem* e : all.of[dim]) {
      SolverMesh::check_id(std::uint64_t(e->get_id()), INT_MAX, "element", kFormat);
      take(e, &cells, cornered);
    }
    if (!missing.empty())
      throw std::runtime_error(SU2_LOCATION() + "Error: SU2 export: SU2 has no cell for " + missing.text() + ".");

    // Markers: the boundary groups of the dimension below, first of an id wins.
    std::map<int, su2Mesh2417::Su2RecordData> markers;
    std::map<int, std::vector<Cell>> markerCells;
    SolverMesh::KindCounter markerCornered;
    const KMDataElemType boundaryKind = dim == 3 ? KMDataElem_Face : KMDataElem_Edge;
    for (const KMESHDataGroupBase* g : myBCGroups) {
      if (!g) continue;
      if (g->get_id() == 0)
        throw std::runtime_error(SU2_LOCATION() + "Error: SU2 export: group " + g->get_internal_name() + " has the id 0.");
      if (markers.count(g->get_id())) continue;
      if (g->get_type() != boundaryKind) {
        warnings.push_back("SU2 export: group " + g->get_internal_name() + " holds no " +
                           (dim == 3 ? "faces" : "edges") + " and is no marker of the mesh");
        continue;
      }
      markers[g->get_id()].name = g->get_internal_name();
      std::vector<Cell>& list = markerCells[g->get_id()];
      for (KMDataElemIteratorPtr it = MeshVaultUtils::elements_by_id(g); it && it->more();)
        if (const KMDataMeshElem* e = it->next()) take(e, &list, markerCornered);
    }
    if (!missing.empty())
      throw std::runtime_error(SU2_LOCATION() + "Error: SU2 export: SU2 has no boundary element for " + missing.text() + ".");
    if (!cornered.empty() || !markerCornered.empty())
      warnings.push_back("SU2 export: " + (cornered.empty() ? markerCornered.text() : cornered.text()) +
                         " written by their corners (SU2 meshes are linear)");

    // SU2 bounds the flow where its markers are: a boundary side of the cells (a face of a solid,
    // an edge of a planar mesh) in no marker has no boundary condition, and a marker element that
    // is no such side bounds nothing.
    if (!markers.empty()) {
      // A side by its distinct corners in ascending id, kNoCorner after them (a linear
      // face has at most four corners).
      using Key = std::array<std::uint64_t, 4>;
      auto keyOf = [](const KMDataMeshElem* e, const std::vector<int>& corners) {
        std::vector<std::uint64_t> ids;
        for (int k : corners) ids.push_back(std::uint64_t(e->get_mesh_node(k)->get_id()));
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        Key key;
        key.fill(kNoCorner);
        std::copy_n(ids.begin(), std::min(ids.size(), key.size()), key.begin());
        return key;
      };
      auto cornersOf = [](const Key& key) {
        return std::size_t(std::count_if(key.begin(), key.end(), [](std::uint64_t id) { return id != kNoCorner; }));
      };
      // A side whose corners coincide down to fewer than a face's or an edge's bounds nothing.
      std::vector<std::pair<Key, std::size_t>> sides;  // with the cell it bounds
      auto addSide = [&](const Key& key, std::size_t cell) {
        if (cornersOf(key) >= std::size_t(dim)) sides.emplace_back(key, cell);
      };
      for (std::size_t c = 0; c < cells.size(); ++c) {
        if (dim == 3) {
          for (const std::vector<int>& row : face_corners(cells[c].linear)) addSide(keyOf(cells[c].elem, row), c);
        } else {
          const int n = corner_count(cells[c].linear);
          for (int k = 0; k < n; ++k) addSide(keyOf(cells[c].elem, {k, (k + 1) % n}), c);
        }
      }
      std::sort(sides.begin(), sides.end());
      std::vector<Key> boundary;
      std::vector<std::size_t> owner;
      for (std::size_t i = 0; i < sides.size();) {
        std::size_t j = i + 1;
        while (j < sides.size() && sides[j].first == sides[i].first) ++j;
        if (j - i == 1) {
          boundary.push_back(sides[i].first);
          owner.push_back(sides[i].second);
        }
        i = j;
      }
      std::vector<char> marked(boundary.size(), 0);
      // SU2 joins its cells at their nodes: a solid's face all of whose corners are corners of
      // another cell's face (a hexahedron's quadrilateral against the triangles of two
      // tetrahedra) lies between the two cells, on no boundary of the flow.
      if (dim == 3) {
        std::unordered_map<std::uint64_t, std::vector<std::size_t>> byPoint;
        for (std::size_t k = 0; k < boundary.size(); ++k)
          for (std::uint64_t p : boundary[k])
            if (p != kNoCorner) byPoint[p].push_back(k);
        for (std::size_t k = 0; k < boundary.size(); ++k) {
          std::vector<std::pair<std::size_t, std::size_t>> shared;  // faces of other cells, corners in common
          for (std::uint64_t p : boundary[k]) {
            if (p == kNoCorner) continue;
            for (std::size_t g : byPoint[p]) {
              if (owner[g] == owner[k]) continue;
              auto at = std::find_if(shared.begin(), shared.end(), [g](const auto& e) { return e.first == g; });
              if (at == shared.end()) at = shared.insert(shared.end(), {g, 0});
              if (++at->second == std::min(cornersOf(boundary[k]), cornersOf(boundary[g]))) marked[k] = marked[g] = 1;
            }
          }
        }
      }
      long long inside = 0;
      for (const auto& [id, list] : markerCells)
        for (const Cell& c : list) {
          std::vector<int> corners(std::size_t(corner_count(c.linear)));
          for (std::size_t k = 0; k < corners.size(); ++k) corners[k] = int(k);
          const Key key = keyOf(c.elem, corners);
          const auto at = std::lower_bound(boundary.begin(), boundary.end(), key);
          if (at == boundary.end() || *at != key) ++inside;
          else marked[std::size_t(at - boundary.begin())] = 1;
        }
      const char* side = dim == 3 ? "face(s)" : "edge(s)";
      if (const auto unmarked = std::count(marked.begin(), marked.end(), 0); unmarked > 0)
        warnings.push_back("SU2 export: " + std::to_string(unmarked) + " boundary " + side +
                           " of the cells lie in no marker, and SU2 has no boundary condition for them");
      if (inside > 0)
        warnings.push_back("SU2 export: " + std::to_string(inside) + " marker " + side + " lie on no boundary " +
                           (dim == 3 ? "face" : "edge") + " of the cells");
    }

    const SolverMesh::NodeNumbering numbering(*myMesh, used);
    auto indices = [&](const Cell& c) {
      std::vector<long long> r;
      for (int k : to_file(Su2, c.linear)) r.push_back(numbering.index(c.elem->get_mesh_node(k)));
      return r;
    };

    // A planar SU2 mesh holds x and y alone: cells that do not lie in a plane z = constant would
    // go out flattened onto it, those of a plane through the z axis with no area at all.
    if (dim == 2 && numbering.size() > 0) {
      double low[3], high[3];
      bool first = true;
      for (const KMDataMeshNode* n : numbering.nodes()) {
        const double at[3] = {n->X(), n->Y(), n->Z()};
        if (!std::isfinite(at[0]) || !std::isfinite(at[1]) || !std::isfinite(at[2])) continue;
        for (int i = 0; i < 3; ++i) {
          low[i] = first ? at[i] : std::min(low[i], at[i]);
          high[i] = first ? at[i] : std::max(high[i], at[i]);
        }
        first = false;
      }
      if (!first) {
        const double size = std::hypot(high[0] - low[0], high[1] - low[1], high[2] - low[2]);
        if (high[2] - low[2] > 1e-6 * size)
          throw std::runtime_error(SU2_LOCATION() + "Error: SU2 export: the 2-D mesh does not lie in a plane z = constant (its z runs from " +
                                   MeshVaultUtils::real(low[2]) + " to " + MeshVaultUtils::real(high[2]) +
                                   "); an SU2 mesh of two dimensions holds x and y alone.");
      }
    }

    su2Mesh164::write_stream(out, su2Mesh164::Su2RecordData(dim));
    {
      std::vector<su2Mesh2412::Su2RecordData> elements(cells.size());
      for (std::size_t k = 0; k < cells.size(); ++k) {
        elements[k].elem_id = int(cells[k].elem->get_id());
        elements[k].type_code = cells[k].type;
        elements[k].node_indices = indices(cells[k]);
      }
      su2Mesh2412::write_stream(out, elements);
    }
    {
      std::vector<su2Mesh2411::Su2RecordData> points(numbering.size());
      for (std::size_t k = 0; k < numbering.size(); ++k) {
        const KMDataMeshNode* n = numbering.nodes()[k];
        SolverMesh::check_point(*n, dim == 3 ? 3 : 2, kFormat);
        points[k] = {n->X(), n->Y(), n->Z()};
        if (dim == 2 && n->Z() != 0.0) {
          warnings.push_back("SU2 export: the 2-D mesh has points off the plane z = 0; their z is not written");
          dim = -2;  // warn once
        }
      }
      su2Mesh2411::write_stream(dim < 0 ? -dim : dim, out, points);
    }
    if (!myBCGroups.empty()) {
      for (auto& [id, m] : markers)
        for (const Cell& c : markerCells[id]) {
          // A marker element's normal follows its corners by the right-hand rule: a face that
          // bounds a volume goes out turned out of it, whichever turn the mesher stored it in.
          std::vector<long long> r = indices(c);
          std::vector<std::uint64_t> corners;
          for (int k : to_file(Su2, c.linear)) corners.push_back(std::uint64_t(c.elem->get_mesh_node(k)->get_id()));
          if (SolverMesh::turns_into_volume(*myMesh, c.elem, corners)) std::reverse(r.begin() + 1, r.end());
          m.elements.push_back({id, c.type, r});
        }
      su2Mesh2417::write_stream(out, markers);
    }
    file.commit(SU2_LOCATION(), "Error: the SU2 mesh file " + myFile + " could not be written.");
  } catch (...) {
    SolverMesh::rethrow_traced(&file);
  }
  clearBCGroups();
  return SolverMesh::finish(*this, warnings);
}
