#pragma once

#include "KMDataMeshElem.h"

/// Base of the volumes.
class KMDataVolume : public KMDataMeshElem {
 public:
  KMDataVolume() : KMDataMeshElem(-1) {}

  KMDataElemType get_element_type() const override { return KMDataElem_Volume; }
  double getArea() const override { return 0.0; }
  std::vector<double> GetEquivalentForcesFromFaceName() const override { return {}; }
  /// The faces as lists of corner-node identifiers, each ascending, by geometry type
  /// (tetrahedron, pyramid, hexahedron, pentahedron); empty for the others.
  std::vector<std::vector<unsigned>> getSubmeshCornerNodes() const override;

 protected:
  /// The edge (or face) elements the mesh holds on this volume, found with the cell utility.
  KMDataElemIteratorPtr existingEdges() const;
  KMDataElemIteratorPtr existingFaces() const;
};
