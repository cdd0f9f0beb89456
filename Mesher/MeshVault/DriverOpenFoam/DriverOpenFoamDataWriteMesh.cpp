#include "DriverOpenFoamDataWriteMesh.h"

#include "DriverOpenFoamRecords.h"
#include "KMDataCellUtility.h"
#include "KMDataMeshNode.h"
#include "KMESHDataGroupBase.h"
#include "KMESHDataMesh.h"
#include "Kernel_Utils.h"
#include "MeshVaultUtils.h"
#include "SolverMeshTools.h"


#include <algorithm>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <cmath>
#include <map>
#include <memory>

using namespace KMDataNodeOrder;

namespace {

std::string location() { return MeshVaultUtils::location(__FILE__, __LINE__); }

using Points = std::vector<const KMDataMeshNode*>;

// The loops of a face once the repeats of its coincident nodes are taken out: a point equal to
// the one before it goes, and a point met again closes a loop of its own. Only the loops of 3 or
// more points have an area. A face without a repeat is its own only loop, point for point.
std::vector<Points> loops_of(const Points& face) {
  std::vector<Points> out;
  Points path;
  for (const KMDataMeshNode* p : face) {
    const auto at = std::find(path.begin(), path.end(), p);
    if (at == path.end()) {
      path.push_back(p);
      continue;
    }
    if (path.end() - at >= 3) out.emplace_back(at, path.end());
    path.erase(at + 1, path.end());
  }
  if (path.size() >= 3) out.push_back(std::move(path));
  return out;
}

// Whether the faces (outward) close a cell of positive volume: there are 4 or more, every edge
// is run once each way and the volume they bound exceeds the rounding of the cell's size.
bool closed_with_volume(const std::vector<Points>& faces) {
  if (faces.size() < 4) return false;
  std::map<std::pair<const KMDataMeshNode*, const KMDataMeshNode*>, int> edges;
  for (const Points& f : faces)
    for (std::size_t k = 0; k < f.size(); ++k) ++edges[{f[k], f[(k + 1) % f.size()]}];
  for (const auto& [e, n] : edges) {
    const auto back = edges.find({e.second, e.first});
    if (n != 1 || back == edges.end() || back->second != 1) return false;
  }
  const KMDataMeshNode* o = faces[0][0];
  double volume = 0, size = 0;
  for (const Points& f : faces)
    for (std::size_t k = 1; k + 1 < f.size(); ++k) {
      const double a[3] = {f[0]->X() - o->X(), f[0]->Y() - o->Y(), f[0]->Z() - o->Z()};
      const double b[3] = {f[k]->X() - o->X(), f[k]->Y() - o->Y(), f[k]->Z() - o->Z()};
      const double c[3] = {f[k + 1]->X() - o->X(), f[k + 1]->Y() - o->Y(), f[k + 1]->Z() - o->Z()};
      volume += a[0] * (b[1] * c[2] - b[2] * c[1]) + a[1] * (b[2] * c[0] - b[0] * c[2]) + a[2] * (b[0] * c[1] - b[1] * c[0]);
      for (const double* v : {a, b, c}) size = std::max({size, std::abs(v[0]), std::abs(v[1]), std::abs(v[2])});
    }
  return volume / 6 > 1e-12 * size * size * size;
}

struct CellFace {
  std::vector<int> key;    // the points, sorted
  std::vector<int> nodes;  // the points, outward
  int cell;
};

}  // namespace

TransferFemMesh::Status DriverOpenFoamDataWriteMesh::Execute(bool binary) {
  if (binary) return TRANSFER_NO_FILE;
  return executeAscii();
}

TransferFemMesh::Status DriverOpenFoamDataWriteMesh::executeAscii() {
  Kernel_Utils::CLocalizer locale;
  if (!myMesh) return add_mesh_message("OpenFOAM export: no mesh", true);
  std::vector<std::string> warnings;
  const std::string folder = myFile + "/constant/polyMesh";
  std::vector<std::unique_ptr<SolverMesh::OutputFile>> files;
  try {
    std::error_code made;
    if (!myFile.empty()) std::filesystem::create_directories(folder, made);
    if (myFile.empty() || made || !std::filesystem::is_directory(folder))
      throw std::runtime_error(location() + "Error: OpenFOAM export: the case folder " + folder + " cannot be made" +
                               (made ? ": " + made.message() : std::string()) + ".");
    const SolverMesh::ElementsByDimension all = SolverMesh::collect_elements(*myMesh);
    const std::vector<const KMDataMeshElem*>& cells = all.of[3];
    if (cells.empty()) throw std::runtime_error(location() + "Error: OpenFOAM export: the mesh has no volumes.");
    if (cells.size() > std::size_t(INT_MAX)) throw std::runtime_error(location() + "Error: OpenFOAM export: too many cells.");
    // The shells and beams of the model have no place in a polyMesh.
    for (int d = 1; d <= 2; ++d)
      if (!all.of[d].empty())
        warnings.push_back("OpenFOAM export: " + std::to_string(all.of[d].size()) + " primary " + (d == 2 ? "faces" : "edges") +
                           " are no cells of the polyMesh and were not written");
    if (const std::string points = SolverMesh::points_left_out(*myMesh, true); !points.empty())
      warnings.push_back("OpenFOAM export: the mesh holds " + points + ", which are no cells of the polyMesh and were not written");

    // The outward faces of every cell, by node.
    std::vector<std::vector<std::vector<const KMDataMeshNode*>>> cellFaces(cells.size());
    std::vector<const KMDataMeshNode*> used;
    std::vector<char> collapsedCell(cells.size(), 0);
    SolverMesh::KindCounter missing, cornered;
    KMDataCellUtility tool;
    for (std::size_t c = 0; c < cells.size(); ++c) {
      const KMDataMeshElem* e = cells[c];
      if (!tool.set_cell(e)) {
        missing.add(SolverMesh::kind_name(e));
        continue;
      }
      if (e->is_polyhedron()) {
        tool.set_external_face_normal();
        for (int f = 0; f < tool.get_number_of_faces(); ++f) {
          const int n = tool.get_facenodes_count(f);
          const KMDataMeshNode** nodes = tool.get_nodes_of_face(f);
          cellFaces[c].emplace_back(nodes, nodes + n);
        }
      } else {
        const Shape s = shape_of(e);
        const std::vector<std::vector<int>>& rows = face_corners(s);
        if (rows.empty()) {
          missing.add(SolverMesh::kind_name(e));
          continue;
        }
        if (SolverMesh::linear_shape(s) != s) cornered.add(SolverMesh::kind_name(e));
        for (const std::vector<int>& r : rows) {
          std::vector<const KMDataMeshNode*> nodes;
          for (int k : r) nodes.push_back(e->get_mesh_node(k));
          if (!tool.is_forward()) std::reverse(nodes.begin(), nodes.end());
          cellFaces[c].push_back(nodes);
        }
      }
      // Coincident nodes (a wedge or a pyramid stored as a hexahedron, say): the faces lose
      // their repeated points and those left without an area go, so that the cell is written as
      // the polyhedron it is; one that closes no volume has no cell to be.
      std::vector<Points> kept;
      bool collapsed = false;
      for (const Points& f : cellFaces[c]) {
        std::vector<Points> l = loops_of(f);
        collapsed = collapsed || l.size() != 1 || l[0].size() != f.size();
        for (Points& p : l) kept.push_back(std::move(p));
      }
      if (collapsed) {
        if (!closed_with_volume(kept))
          throw std::runtime_error(location() + "Error: OpenFOAM export: the coincident nodes of volume " + std::to_string(e->get_id()) +
                                   " leave it no volume.");
        cellFaces[c] = std::move(kept);
        collapsedCell[c] = 1;
      }
      for (const auto& f : cellFaces[c]) used.insert(used.end(), f.begin(), f.end());
    }
    if (!missing.empty())
      throw std::runtime_error(location() + "Error: OpenFOAM export: no OpenFOAM cell for " + missing.text() + ".");
    if (!cornered.empty()) warnings.push_back("OpenFOAM export: " + cornered.text() + " written by their corners");
    const SolverMesh::NodeNumbering numbering(*myMesh, used);

    std::vector<CellFace> faces;
    for (std::size_t c = 0; c < cells.size(); ++c)
      for (const auto& f : cellFaces[c]) {
        CellFace cf;
        cf.cell = int(c);
        for (const KMDataMeshNode* n : f) cf.nodes.push_back(int(numbering.index(n)));
        cf.key = cf.nodes;
        std::sort(cf.key.begin(), cf.key.end());
        faces.push_back(std::move(cf));
      }
    std::vector<std::vector<std::vector<const KMDataMeshNode*>>>().swap(cellFaces);
    std::sort(faces.begin(), faces.end(), [](const CellFace& a, const CellFace& b) {
      return a.key != b.key ? a.key < b.key : a.cell < b.cell;
    });

    // Internal faces (two cells) and boundary faces (one).
    std::vector<OpenFoamMesh2412::OpenFoamRecordData> internal, boundary;
    for (std::size_t i = 0; i < faces.size();) {
      std::size_t j = i + 1;
      while (j < faces.size() && faces[j].key == faces[i].key) ++j;
      OpenFoamMesh2412::OpenFoamRecordData r;
      r.vertex_indices = faces[i].nodes;
      r.owner = faces[i].cell;
      if (j - i == 2) {
        r.neighbour = faces[i + 1].cell;
        internal.push_back(std::move(r));
      } else if (j - i == 1) {
        boundary.push_back(std::move(r));
      } else {
        throw std::runtime_error(location() + "Error: OpenFOAM export: a face of the mesh is shared by " + std::to_string(j - i) +
                                 " cells.");
      }
      i = j;
    }
    // A face of a collapsed cell meets its neighbour's over the same distinct nodes, and the two
    // are one internal face above. Where a boundary face of a collapsed cell shares three or more
    // points with a boundary face of another cell (its triangle a, b, c against a quadrilateral
    // a, b, c, d), or any boundary face has all its points on one of another cell (a hexahedron's
    // quadrilateral a, b, c, d against the triangles a, b, c and a, c, d of two cells beside it),
    // the two hold one place with different nodes: written, they would leave the cells apart
    // with no face between them.
    {
      std::vector<std::vector<std::size_t>> byPoint(numbering.size());
      for (std::size_t k = 0; k < boundary.size(); ++k)
        for (int p : boundary[k].vertex_indices) byPoint[std::size_t(p)].push_back(k);
      auto ids = [&](const std::vector<int>& face) {
        std::vector<long> v;
        for (int p : face) v.push_back(long(numbering.nodes()[std::size_t(p)]->get_id()));
        std::sort(v.begin(), v.end());
        std::string text;
        for (long id : v) text += (text.empty() ? "" : ", ") + std::to_string(id);
        return text;
      };
      for (std::size_t k = 0; k < boundary.size(); ++k) {
        const int enough = collapsedCell[std::size_t(boundary[k].owner)] ? 3 : int(boundary[k].vertex_indices.size());
        // The faces of other cells at the points of this one, with the number of its points each holds.
        std::vector<std::pair<std::size_t, int>> shared;
        auto count = [&shared](std::size_t g) -> int {
          for (auto& [face, n] : shared)
            if (face == g) return ++n;
          shared.emplace_back(g, 1);
          return 1;
        };
        for (int p : boundary[k].vertex_indices)
          for (std::size_t g : byPoint[std::size_t(p)])
            if (boundary[g].owner != boundary[k].owner && count(g) == enough) {
              long first = long(cells[std::size_t(boundary[k].owner)]->get_id());
              long second = long(cells[std::size_t(boundary[g].owner)]->get_id());
              std::string one = ids(boundary[k].vertex_indices), other = ids(boundary[g].vertex_indices);
              if (first > second) {
                std::swap(first, second);
                std::swap(one, other);
              }
              throw std::runtime_error(location() + "Error: OpenFOAM export: volumes " + std::to_string(first) + " and " +
                                       std::to_string(second) + " meet on faces of different nodes (" + one + " against " + other +
                                       "), which leave no face between the two cells.");
            }
      }
    }
    std::sort(internal.begin(), internal.end(), [](const auto& a, const auto& b) {
      return a.owner != b.owner ? a.owner < b.owner : a.neighbour < b.neighbour;
    });

    // Patches: boundary groups of faces, by ascending id; the first group of a face claims it.
    std::map<std::vector<int>, std::size_t> boundaryByKey;
    for (std::size_t k = 0; k < boundary.size(); ++k) {
      std::vector<int> key = boundary[k].vertex_indices;
      std::sort(key.begin(), key.end());
      boundaryByKey[key] = k;
    }
    std::map<int, const KMESHDataGroupBase*> groups;
    for (const KMESHDataGroupBase* g : myBCGroups) {
      if (!g) continue;
      if (g->get_id() == 0)
        throw std::runtime_error(location() + "Error: OpenFOAM export: group " + g->get_internal_name() + " has the id 0.");
      if (g->get_type() != KMDataElem_Face) {
        warnings.push_back("OpenFOAM export: group " + g->get_internal_name() + " holds no faces and makes no patch");
        continue;
      }
      groups.emplace(g->get_id(), g);
    }
    std::vector<int> patchOf(boundary.size(), -1);
    std::vector<OpenFoamMesh2417::OpenFoamRecordData> patches;
    long long offBoundary = 0, claimed = 0;
    for (const auto& [id, g] : groups) {
      const int p = int(patches.size());
      patches.push_back({"ID_" + std::to_string(id), "patch", 0, 0});
      for (KMDataElemIteratorPtr it = g->get_elements(); it && it->more();) {
        const KMDataMeshElem* e = it->next();
        if (!e) continue;
        std::vector<int> key;
        for (unsigned n : e->getCornerNodeIds()) key.push_back(int(numbering.index(long(n))));
        std::sort(key.begin(), key.end());
        key.erase(std::unique(key.begin(), key.end()), key.end());  // a face of a collapsed cell
        const auto at = boundaryByKey.find(key);
        if (at == boundaryByKey.end()) {
          ++offBoundary;
          continue;
        }
        if (patchOf[at->second] >= 0) {
          ++claimed;
          continue;
        }
        patchOf[at->second] = p;
      }
    }
    if (offBoundary > 0)
      warnings.push_back("OpenFOAM export: " + std::to_string(offBoundary) + " face(s) of boundary groups lie on no boundary face of the cells");
    if (claimed > 0)
      warnings.push_back("OpenFOAM export: " + std::to_string(claimed) + " boundary face(s) lie in two groups and stay in the first");
    const bool unclaimed = std::count(patchOf.begin(), patchOf.end(), -1) > 0;
    if (unclaimed) {
      for (int& p : patchOf)
        if (p < 0) p = int(patches.size());
      patches.push_back({"defaultFaces", "wall", 0, 0});
    }

    std::vector<OpenFoamMesh2412::OpenFoamRecordData> all_faces = std::move(internal);
    std::vector<std::size_t> order(boundary.size());
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      return patchOf[a] != patchOf[b] ? patchOf[a] < patchOf[b] : boundary[a].owner < boundary[b].owner;
    });
    long long start = (long long)all_faces.size();
    for (std::size_t p = 0; p < patches.size(); ++p) {
      patches[p].start = start;
      for (std::size_t k : order)
        if (patchOf[k] == int(p)) {
          all_faces.push_back(boundary[k]);
          ++patches[p].faces;
        }
      start += patches[p].faces;
    }

    std::vector<OpenFoamMesh2411::OpenFoamRecordData> points(numbering.size());
    for (std::size_t k = 0; k < numbering.size(); ++k) {
      const KMDataMeshNode* n = numbering.nodes()[k];
      SolverMesh::check_point(*n, 3, "OpenFOAM");
      points[k] = {n->X(), n->Y(), n->Z()};
    }
    auto open = [&](const char* name, const char* className) -> std::ofstream& {
      files.emplace_back(new SolverMesh::OutputFile(folder + "/" + name));
      return OpenFoamMesh164::write_stream(files.back()->stream(), className, name);
    };
    OpenFoamMesh2411::write_stream(open("points", "vectorField"), points);
    OpenFoamMesh2412::write_faces(open("faces", "faceList"), all_faces);
    OpenFoamMesh2412::write_owners(open("owner", "labelList"), all_faces);
    OpenFoamMesh2412::write_neighbours(open("neighbour", "labelList"), all_faces);
    OpenFoamMesh2417::write_stream(open("boundary", "polyBoundaryMesh"), patches);
    // The five files take their places together, and the zones, sets and refinement levels of
    // an earlier mesh in the folder (this writer writes none) go with the mesh they belong to:
    // OpenFOAM's refinement tools stop on levels sized for another mesh.
    std::vector<SolverMesh::OutputFile*> written;
    for (auto& f : files) written.push_back(f.get());
    std::vector<std::string> obsolete;
    for (const char* name : {"cellZones", "faceZones", "pointZones", "cellLevel", "pointLevel", "level0Edge",
                             "refinementHistory", "surfaceIndex"}) {
      obsolete.push_back(folder + "/" + name);
      obsolete.push_back(folder + "/" + name + ".gz");
    }
    obsolete.push_back(folder + "/sets");
    SolverMesh::OutputFile::commit_together(written, obsolete, location(),
                                            "Error: OpenFOAM export: the mesh files in " + folder + " could not be written.");
  } catch (...) {
    const int error = errno;
    MeshVaultUtils::trace_exception(std::current_exception());
    // A file whose stream failed names the system's reason, which the record that met it lacks.
    std::string why;
    for (auto& f : files) {
      if (why.empty() && f->failed()) why = f->failure(error);
      f->discard();
    }
    if (!why.empty()) throw std::runtime_error(location() + "Error: OpenFOAM export: " + why + ".");
    throw;
  }
  clearBCGroups();
  return SolverMesh::finish(*this, warnings);
}
