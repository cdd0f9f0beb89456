/*
 * Derives a volume's faces from tables of corner positions, and looks up the edge and face
 * elements already in the mesh through a cell utility made afresh for each call.
 */
#include "KMDataVolume.h"

#include <algorithm>

#include "KMDataCellUtility.h"
#include "KMDataNodeOrder.h"

std::vector<std::vector<unsigned>> KMDataVolume::getSubmeshCornerNodes() const {
  KMDataNodeOrder::Shape shape = KMDataNodeOrder::NoShape;
  switch (GetGeomType()) {
    case KMDataGeom_Tetrahedron:
      shape = KMDataNodeOrder::Tet4;
      break;
    case KMDataGeom_Pyramid:
      shape = KMDataNodeOrder::Pyr5;
      break;
    case KMDataGeom_Hexahedron:
      shape = KMDataNodeOrder::Hex8;
      break;
    case KMDataGeom_Pentahedron:
      shape = KMDataNodeOrder::Penta6;
      break;
    default:
      return {};
  }
  const std::vector<unsigned> ids = getCornerNodeIds();
  std::vector<std::vector<unsigned>> result;
  for (const std::vector<int>& face : KMDataNodeOrder::side_corners(shape)) {
    std::vector<unsigned> f;
    // Table entries are positions in ids, not identifiers; a position past the end is skipped,
    // which leaves that face shorter.
    for (int k : face)
      if (std::size_t(k) < ids.size()) f.push_back(ids[std::size_t(k)]);
    // Ascending order makes a face compare equal whatever its first corner or direction: 7, 3, 5
    // and 5, 7, 3 both become 3, 5, 7.
    std::sort(f.begin(), f.end());
    result.push_back(std::move(f));
  }
  return result;
}

KMDataElemIteratorPtr KMDataVolume::existingEdges() const {
  std::vector<const KMDataMeshElem*> found;
  KMDataCellUtility tool(this, true);
  tool.get_all_current_edges(found);
  return KMDataElemIteratorPtr(new KMDataVectorIterator<const KMDataMeshElem*>(std::move(found)));
}

KMDataElemIteratorPtr KMDataVolume::existingFaces() const {
  std::vector<const KMDataMeshElem*> found;
  KMDataCellUtility tool(this, true);
  tool.get_all_current_faces(found);
  return KMDataElemIteratorPtr(new KMDataVectorIterator<const KMDataMeshElem*>(std::move(found)));
}
