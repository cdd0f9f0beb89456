#pragma once

#include "KMDataMeshElem.h"

/// Base of the faces.
class KMDataFace : public KMDataMeshElem {
 public:
  KMDataFace() : KMDataMeshElem(-1) {}

  KMDataElemType get_element_type() const override { return KMDataElem_Face; }
  double getArea() const override { return 0.0; }
  std::vector<double> GetEquivalentForcesFromFaceName() const override { return {}; }
  /// The sides as pairs of corner-node identifiers, each pair ascending, in side order;
  /// empty for geometries other than triangles and quadrangles.
  std::vector<std::vector<unsigned>> getSubmeshCornerNodes() const override;

 protected:
  /// The side edges that the mesh holds: the linear edge joining node k and node k+1 for each
  /// k (the last pair closing on node 0), in that order, missing ones skipped.
  KMDataElemIteratorPtr existingSideEdges(int n) const;
};
