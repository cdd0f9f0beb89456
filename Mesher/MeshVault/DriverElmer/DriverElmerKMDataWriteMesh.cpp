#include "DriverElmerKMDataWriteMesh.h"

#include "DriverElmerRecords.h"
#include "KMDataMeshNode.h"
#include "KMESHDataGroupBase.h"
#include "KMESHDataMesh.h"
#include "Kernel_Utils.h"
#include "MeshVaultUtils.h"
#include "MeshWriterHelpers.h"
#include "SolverMeshTools.h"
#include "TemporaryFiles.h"


#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <unistd.h>

using namespace KMDataNodeOrder;

namespace {

const char* kFiles[] = {"mesh.nodes", "mesh.elements", "mesh.contact", "mesh.boundary", "mesh.header"};

// Elmer's element type of a shape; 0 when Elmer has none that this writer knows the layout of.
int elmerType(Shape s) {
  switch (s) {
    case Line2: return 202;
    case Line3: return 203;
    case Tri3: return 303;
    case Tri6: return 306;
    case Quad4: return 404;
    case Quad8: return 408;
    case Tet4: return 504;
    case Tet10: return 510;
    case Pyr5: return 605;
    case Pyr13: return 613;
    case Penta6: return 706;
    case Penta15: return 715;
    case Hex8: return 808;
    case Hex20: return 820;
    case Hex27: return 827;
    default: return 0;
  }
}

std::string location() { return MeshVaultUtils::location(__FILE__, __LINE__); }

// A fresh folder inside `folder` for the files of one export; removed with what it holds. It is
// held while the export runs: the folders that exports killed meanwhile left there go when the
// next one is made, never the folder of an export that still runs.
class Stage {
public:
  explicit Stage(const std::string& folder) {
    myPath = Viraz::TemporaryFiles::makeHeldFolder(folder, ".korvan-elmer-", myHold);
  }
  ~Stage() {
    if (!myPath.empty()) {
      for (const char* f : kFiles) ::unlink((myPath + "/" + f).c_str());
      ::rmdir(myPath.c_str());
    }
    if (myHold >= 0) ::close(myHold);
  }
  Stage(const Stage&) = delete;
  Stage& operator=(const Stage&) = delete;
  const std::string& path() const { return myPath; }

private:
  std::string myPath;
  int myHold = -1;
};

// Turns the nodes of a boundary element in Elmer's layout `type` (corners, then the mid-node of
// each side, then a centre) out of `volume`, the first parent of the face: a boundary element's normal
// follows its corners by the right-hand rule, and a mesher stores a boundary face in either turn.
void turnOut(const KMDataMeshHub& mesh, const KMDataMeshElem* volume, int type, std::vector<std::uint64_t>& ids) {
  const std::size_t corners = type / 100 == 3 ? 3 : type / 100 == 4 ? 4 : 0;
  if (corners == 0 || ids.size() < corners) return;
  if (!SolverMesh::turns_into(mesh, volume, std::vector<std::uint64_t>(ids.begin(), ids.begin() + long(corners)))) return;
  // Corners k turn to n - k; the side after the new corner k is the old side n - 1 - k.
  std::reverse(ids.begin() + 1, ids.begin() + long(corners));
  if (ids.size() >= 2 * corners) std::reverse(ids.begin() + long(corners), ids.begin() + long(2 * corners));
}

}  // namespace

void DriverElmerKMDataWriteMesh::setRecordFaces(const KMESHDataGroupBase* group, std::vector<std::uint64_t>& ids) {
  if (!group) return;
  for (KMDataElemIteratorPtr it = MeshVaultUtils::elements_by_id(group); it && it->more();)
    if (const KMDataMeshElem* e = it->next()) ids.push_back(std::uint64_t(e->get_id()));
}

TransferFemMesh::Status DriverElmerKMDataWriteMesh::Execute(bool) {
  Kernel_Utils::CLocalizer locale;
  if (!myMesh) return add_mesh_message("Elmer export: no mesh", true);
  std::vector<std::string> warnings;
  const std::string folder = myFolder.toUtf8().toStdString();
  std::error_code made;
  if (!folder.empty()) std::filesystem::create_directories(folder, made);
  if (made || (!folder.empty() && !std::filesystem::is_directory(folder))) {
    add_mesh_message("Elmer export: the folder " + folder + " cannot be made" + (made ? ": " + made.message() : std::string()),
                     true);
    return TRANSFER_NO_FILE;
  }
  errno = 0;
  Stage stage(folder);
  const int unstaged = errno;
  try {
    if (stage.path().empty())
      throw std::runtime_error(location() + "Error: Elmer export: no file can be written in the folder " + folder +
                               (unstaged ? std::string(": ") + std::strerror(unstaged) : std::string()) + ".");
    const QString staged = QString::fromUtf8(stage.path().c_str());
    std::map<unsigned, std::uint64_t> types;

    std::vector<elmerMesh2411::ElmerRecordData> nodes;
    {
      const SolverMesh::NodeNumbering numbering(*myMesh);
      nodes.reserve(numbering.size());
      for (const KMDataMeshNode* n : numbering.nodes()) {
        SolverMesh::check_point(*n, 3, "Elmer");
        elmerMesh2411::ElmerRecordData r;
        r.node_id = std::uint64_t(n->get_id());
        r.x = n->X();
        r.y = n->Y();
        r.z = n->Z();
        nodes.push_back(r);
      }
      elmerMesh2411::write_stream(staged, nodes);
    }

    std::size_t elementCount = 0;
    const SolverMesh::ElementsByDimension all = SolverMesh::collect_elements(*myMesh, true);
    {
      std::vector<elmerMesh2412::ElmerRecordData> elements;
      SolverMesh::KindCounter missing;
      long long withoutBody = 0;
      for (int d = 1; d <= 3; ++d)
        for (const KMDataMeshElem* e : all.of[d]) {
          const Shape s = shape_of(e);
          const int type = elmerType(s);
          if (type == 0) {
            missing.add(SolverMesh::kind_name(e));
            continue;
          }
          elmerMesh2412::ElmerRecordData r;
          r.elem_id = std::uint64_t(e->get_id());
          r.body = e->get_component_id();
          if (r.body < 1) {
            r.body = 1;
            ++withoutBody;
          }
          r.type = type;
          r.node_ids = SolverMesh::file_ids(Elmer, e, s);
          r.primary = true;
          ++types[unsigned(type)];
          elements.push_back(std::move(r));
        }
      if (!missing.empty())
        throw std::runtime_error(location() + "Error: Elmer export: Elmer has no element for " + missing.text() + ".");
      if (withoutBody > 0)
        warnings.push_back("Elmer export: " + std::to_string(withoutBody) + " element(s) without a part are written in body 1");
      if (const std::string points = SolverMesh::points_left_out(*myMesh, true); !points.empty())
        warnings.push_back("Elmer export: the mesh holds " + points + ", which have no element in the mesh files and were not written");
      elementCount = elements.size();
      elmerMesh2412::write_stream(staged, elements);
    }

    {
      std::map<int, elmerMeshContact::IstrRecordData> contacts;
      for (const KMESHDataGroupBase* g : myContactGroups) {
        if (!g || g->get_type() != KMDataElem_Face) continue;
        if (g->get_group_type() != GUIGroupContactTarget && g->get_group_type() != GUIGroupContactMaster) continue;
        if (!contacts.count(g->get_id())) contacts[g->get_id()].name = g->get_internal_name();
      }
      elmerMeshContact::write_stream(staged, contacts);
    }

    long long boundaryCount = 0;
    {
      std::map<unsigned, std::unique_ptr<elmerMesh2417::ElmerRecordData>> owned;
      std::vector<std::unique_ptr<elmerMesh2417::ElmerBndEntry>> entries;
      std::map<unsigned, elmerMesh2417::ElmerRecordData*> boundaries;
      SolverMesh::KindCounter missing;
      // The parents of a boundary element are the elements of mesh.elements, one dimension up,
      // that have it for a side: the face a 2-D boundary edge bounds, the volume of a face, both
      // bodies of an internal boundary. A face paired with a volume has that volume first.
      std::map<unsigned, std::vector<const KMDataMeshElem*>> byCorner[4];  // dimension, lowest corner
      bool adjacency = false;
      auto parentsOf = [&](const KMDataMeshElem* e, int dim) {
        std::vector<const KMDataMeshElem*> found;
        if (dim < 1 || dim > 2) return found;
        if (!adjacency) {
          for (int d = 2; d <= 3; ++d)
            for (const KMDataMeshElem* p : all.of[d])
              for (unsigned n : p->getCornerNodeIds()) byCorner[d][n].push_back(p);
          adjacency = true;
        }
        std::vector<unsigned> corners = e->getCornerNodeIds();
        std::sort(corners.begin(), corners.end());
        if (corners.empty()) return found;
        const auto at = byCorner[dim + 1].find(corners[0]);
        if (at == byCorner[dim + 1].end()) return found;
        for (const KMDataMeshElem* p : at->second) {
          if (std::find(found.begin(), found.end(), p) != found.end()) continue;
          for (const std::vector<unsigned>& side : p->getSubmeshCornerNodes()) {
            std::vector<unsigned> sorted = side;
            std::sort(sorted.begin(), sorted.end());
            if (sorted == corners) {
              found.push_back(p);
              break;
            }
          }
        }
        std::sort(found.begin(), found.end(), [&](const KMDataMeshElem* a, const KMDataMeshElem* b) {
          const bool pa = e->hasVolSurfPair() && std::uint64_t(a->get_id()) == e->get_paired_volume();
          const bool pb = e->hasVolSurfPair() && std::uint64_t(b->get_id()) == e->get_paired_volume();
          return pa != pb ? pa : a->get_id() < b->get_id();
        });
        return found;
      };
      for (const KMESHDataGroupBase* g : myBCGroups) {
        if (!g || (g->get_group_type() != GUIGroupBoundary && g->get_group_type() != GUIGroupBoundary2)) continue;
        SolverMesh::check_group_id(g, location(), "Elmer");
        // A group of nodes (a condition on a vertex) is a group of points: one point element
        // (101) per node.
        const bool points = g->get_type() == KMDataElem_Node || int(g->get_type()) == 7;
        const int kind = points ? 7 : int(g->get_type());
        if (kind != KMDataElem_Edge && kind != KMDataElem_Face && kind != 7) {
          warnings.push_back("Elmer export: boundary group " + g->get_internal_name() + " holds no edges, faces or points and is not written");
          continue;
        }
        if (boundaries.count(unsigned(g->get_id()))) continue;
        auto& record = owned[unsigned(g->get_id())];
        record.reset(new elmerMesh2417::ElmerRecordData);
        record->name = g->get_internal_name();
        boundaries[unsigned(g->get_id())] = record.get();
        for (KMDataElemIteratorPtr it = MeshVaultUtils::elements_by_id(g); it && it->more();) {
          const KMDataMeshElem* e = it->next();
          if (!e) continue;
          std::unique_ptr<elmerMesh2417::ElmerBndEntry> b(new elmerMesh2417::ElmerBndEntry);
          if (kind == 7) {
            b->type = unvMesh::getElmerElemType(KMDataElemType(kind), 1);
            b->node_ids = {std::uint64_t(e->get_id())};
          } else {
            const Shape s = shape_of(e);
            b->type = unvMesh::getElmerElemType(KMDataElemType(kind), e->get_number_of_nodes());
            if (s != NoShape && elmerType(s) == b->type) {
              b->node_ids = SolverMesh::file_ids(Elmer, e, s);
            } else if (b->type == 409) {
              for (int i = 0; i < 9; ++i) b->node_ids.push_back(std::uint64_t(e->get_mesh_node(i)->get_id()));
            } else {
              missing.add(SolverMesh::kind_name(e));
              continue;
            }
            const std::vector<const KMDataMeshElem*> parents = parentsOf(e, kind == KMDataElem_Face ? 2 : 1);
            if (parents.size() > 0) b->parent1 = parents[0]->get_id();
            if (parents.size() > 1) b->parent2 = parents[1]->get_id();
            // A side of a 27-node hexahedron has a centre node, which its 8-node face leaves out:
            // a 408 would leave that node out of the boundary (free of its supports, outside its
            // loads' integration), so the face goes out as the 409 of the side.
            if (b->type == 408 && !parents.empty())
              if (const std::uint64_t centre = SolverMesh::side_centre(parents[0], e)) {
                b->type = 409;
                b->node_ids.push_back(centre);
              }
            if (kind == KMDataElem_Face && !parents.empty()) turnOut(*myMesh, parents[0], b->type, b->node_ids);
          }
          b->id = std::uint64_t(++boundaryCount);
          ++types[unsigned(b->type)];
          record->entries.push_back(b.get());
          entries.push_back(std::move(b));
        }
      }
      if (!missing.empty())
        throw std::runtime_error(location() + "Error: Elmer export: Elmer has no boundary element for " + missing.text() + ".");
      elmerMesh2417::write_stream(staged, boundaries);
    }

    elmerMesh164::write_stream(staged, elmerMesh164::ElmerRecordData((long long)nodes.size(), (long long)elementCount,
                                                                     boundaryCount, types));
    // The five files take their places together: only regular files (or none) are replaced,
    // and where one cannot take its place the others keep their previous files.
    std::vector<MeshVaultUtils::Replacement> moves;
    for (const char* f : kFiles) moves.push_back({stage.path() + "/" + f, folder + "/" + f});
    std::string why;
    if (!MeshVaultUtils::replace_together(moves, {}, why))
      throw std::runtime_error(location() + "Error: Elmer export: " + why + ".");
  } catch (...) {
    SolverMesh::rethrow_traced(nullptr);
  }
  clearBCGroups();
  clearContactGroups();
  return SolverMesh::finish(*this, warnings);
}
