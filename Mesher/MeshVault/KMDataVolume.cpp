#include "KMDataVolume.h"

#include <algorithm>

#include "KMDataCellUtility.h"

namespace {

typedef std::vector<std::vector<int>> FaceList;

const FaceList kTetFaces = {{0, 1, 2}, {0, 1, 3}, {0, 2, 3}, {1, 2, 3}};
const FaceList kPyramidFaces = {{0, 1, 2, 3}, {0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {0, 3, 4}};
const FaceList kHexFaces = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 3, 7, 4},
                            {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}};
const FaceList kPentaFaces = {{0, 1, 2}, {3, 4, 5}, {0, 3, 4, 1}, {1, 4, 5, 2}, {2, 5, 3, 0}};

}  // namespace

std::vector<std::vector<unsigned>> KMDataVolume::getSubmeshCornerNodes() const {
  const FaceList* faces = nullptr;
  switch (GetGeomType()) {
    case KMDataGeom_Tetrahedron:
      faces = &kTetFaces;
      break;
    case KMDataGeom_Pyramid:
      faces = &kPyramidFaces;
      break;
    case KMDataGeom_Hexahedron:
      faces = &kHexFaces;
      break;
    case KMDataGeom_Pentahedron:
      faces = &kPentaFaces;
      break;
    default:
      return {};
  }
  const std::vector<unsigned> ids = getCornerNodeIds();
  std::vector<std::vector<unsigned>> result;
  for (const std::vector<int>& face : *faces) {
    std::vector<unsigned> f;
    for (int k : face)
      if (std::size_t(k) < ids.size()) f.push_back(ids[std::size_t(k)]);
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
