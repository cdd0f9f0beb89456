// Owner pairs of boundary elements and the faces that carry the line cells of the display
// meshes.

#include <algorithm>
#include <unordered_map>

#include "Console.h"
#include "DisplayCells.h"
#include "FEDisplayMesh.h"
#include "KMDataBall.h"
#include "KMDataEdge.h"
#include "KMDataFace.h"
#include "KMDataVolume.h"
#include "KMDataMeshElem.h"
#include "KMDataMeshNode.h"
#include "KMESHDataMesh.h"
#include "KMESHMesh.h"
#include "KorvanMesh.h"
#include "MeshComponents.h"
#include "Shape2MeshAssembly.h"

namespace kvMsh {

namespace {

// Decides which elements own the boundary: volumes own faces in solid-like parts, faces own lines
// in shell-like parts.
enum TopoClass { SolidLike, ShellLike, OtherClass };

TopoClass classOf(MeshTopoType topo) {
  switch (topo) {
    case MeshTopoSolid:
    case MeshTopoStl3d:
    case MeshTopoFluid3d:
      return SolidLike;
    case MeshTopoShell:
    case MeshTopoFluid2d:
    case MeshTopoMlShell:
    case MeshTopoStlShell:
      return ShellLike;
    default:
      // Every other topology, MeshTopoNone included, ends here and its parts are not paired.
      return OtherClass;
  }
}

}  // namespace

// Although const, this writes the owner id and side number into the boundary elements of the
// stored meshes. Parts without a mesh, region or candidates are skipped; a mesh without a data
// mesh makes the result false.
bool MeshComponents::genSurfaceElementData(const std::vector<unsigned int>& partIds) const {
  if (partIds.empty() || kmeshes.empty()) return true;
  for (unsigned int id : partIds) {
    const KorvanMesh* mesh = get_kmesh(id);
    if (!mesh) continue;
    const KMESHDataMesh* data = mesh->kmesh ? mesh->kmesh->get_data_mesh() : nullptr;
    if (!data) return false;
    const Shape2MeshRegion* region = s2mAssembly->getRegion(id);
    if (!region) continue;
    const TopoClass topo = classOf(mesh->topoType);
    if (topo == OtherClass) continue;

    // Candidates by corner node.
    std::map<unsigned int, Shape2MeshEntry*> entries;
    region->getS2mEntriesByType(topo == SolidLike ? kvShapeFace : kvShapeEdge, entries);
    // Maps each corner node to the boundary elements that touch it, so an owner is compared only
    // with candidates sharing one of its nodes, not with the whole boundary.
    std::unordered_map<unsigned, std::vector<const KMDataMeshElem*>> byNode;
    for (const auto& [index, entry] : entries) {
      if (!entry) continue;
      for (unsigned int elemId : entry->getElemIds()) {
        const KMDataMeshElem* e = data->get_elem_by_id(elemId);
        if (!e) continue;
        for (unsigned corner : e->getCornerNodeIds()) byNode[corner].push_back(e);
      }
    }
    if (byNode.empty()) continue;

    auto pairOwner = [&](const KMDataMeshElem* owner) {
      const std::vector<std::vector<unsigned>> sides = owner->getSubmeshCornerNodes();
      // Without side lists no side number can be given, so the part is reported and the whole call
      // ends with false. Pairs set before that point remain.
      if (sides.empty()) {
        const bool face = topo == ShellLike;
        Viraz::MsgConsoleSingleton::Instance().Error(
            "Error: The mesh of part \"%s\" (ID=%u) holds %s (element %ld), whose sides are not "
            "numbered: the boundary elements of the part cannot be paired with their %s, and its "
            "mesh is not assembled.\n",
            mesh->partName.c_str(), id,
            owner->is_polyhedron() ? (face ? "a polygon" : "a polyhedron")
                                   : (face ? "a face of a kind" : "a volume of a kind"),
            owner->get_id(), face ? "faces" : "volumes");
        return false;
      }
      for (int i = 0; i < owner->get_number_of_nodes(); ++i) {
        const KMDataMeshNode* n = owner->get_mesh_node(i);
        if (!n) continue;
        auto found = byNode.find(unsigned(n->get_id()));
        if (found == byNode.end()) continue;
        for (const KMDataMeshElem* c : found->second) {
          // The same candidate is reached again through each node it shares with an owner.
          // Skipping paired ones avoids repeated work and keeps the pair already set.
          if (c->hasVolSurfPair()) continue;
          std::vector<unsigned> corners = c->getCornerNodeIds();
          // std::includes needs both ranges in ascending order. The corners are sorted here, while
          // the side lists must already arrive sorted.
          std::sort(corners.begin(), corners.end());
          for (std::size_t s = 0; s < sides.size(); ++s) {
            // With corners 12, 5, 9 sorted to 5, 9, 12, a first side 5, 9, 20 fails and a second
            // side 5, 9, 12 matches, which stores side 2. The test is for a subset, so a side may
            // have more corners than the candidate.
            if (std::includes(sides[s].begin(), sides[s].end(), corners.begin(), corners.end())) {
              c->set_paired_volume(std::uint64_t(owner->get_id()));
              // Side numbers start at 1, one above the position in the side list.
              c->set_paired_face(static_cast<unsigned short>(s + 1));
              break;
            }
          }
        }
      }
      // True means only that the owner's sides could be examined; an owner in the interior, with
      // no candidate on its nodes, gives true as well.
      return true;
    };
    if (topo == SolidLike) {
      for (KMDataVolumeIteratorPtr it = data->get_volumes_iterator(false); it->more();)
        if (!pairOwner(it->next())) return false;
    } else {
      for (KMDataFaceIteratorPtr it = data->get_faces_iterator(false); it->more();)
        if (!pairOwner(it->next())) return false;
    }
  }
  return true;
}

void MeshComponents::GetAllEdgeCellBaseCellIds(
    std::map<unsigned int, std::map<unsigned int, unsigned int>>& edgeCells) const {
  edgeCells.clear();
  for (const auto& [partId, display] : displayMeshes) {
    if (!display) continue;
    const DisplayCells cells(*display);
    // Creating the entry before the search gives each part with a display mesh a table, even if it
    // stays empty.
    std::map<unsigned int, unsigned int>& table = edgeCells[partId];
    // The faces on each node, by their position in face order.
    std::unordered_map<const FEDisplayNode*, std::vector<std::size_t>> facesOf;
    // Nodes are compared by address, so a line finds a face only if both refer to the same node
    // objects of this display mesh.
    for (std::size_t f = 0; f < cells.faceList().size(); ++f)
      for (const FEDisplayNode* n : cells.faceList()[f]->getNodes()) facesOf[n].push_back(f);
    for (const FEDisplayElement* line : cells.lineList()) {
      // Counts, for each face touching the line, how many of the line's nodes it has. The ordered
      // map keeps the faces in face order whatever the order of the nodes.
      std::map<std::size_t, int> matches;
      for (const FEDisplayNode* n : line->getNodes()) {
        auto found = facesOf.find(n);
        if (found == facesOf.end()) continue;
        for (std::size_t f : found->second) ++matches[f];
      }
      for (const auto& [position, count] : matches) {
        // One shared node means the face only touches an end of the line, so two are required.
        // With counts of 1 at position 4 and 2 at positions 6 and 9, the face at position 6 is
        // chosen.
        if (count < 2) continue;
        table[line->getId()] = cells.faceList()[position]->getId();
        // A line between several faces gets the first in face order, which keeps the choice the
        // same from call to call.
        break;
      }
    }
  }
}

}  // namespace kvMsh
