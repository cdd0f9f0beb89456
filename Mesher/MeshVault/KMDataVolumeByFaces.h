#pragma once

#include "KMDataVolume.h"

class KMDataFace;

/// A volume built from 4, 5 or 6 face elements, which the storage keeps alive with it.
class KMDataVolumeByFaces : public KMDataVolume {
 public:
  KMDataVolumeByFaces(const KMDataFace* f1, const KMDataFace* f2, const KMDataFace* f3,
                      const KMDataFace* f4);
  KMDataVolumeByFaces(const KMDataFace* f1, const KMDataFace* f2, const KMDataFace* f3,
                      const KMDataFace* f4, const KMDataFace* f5);
  KMDataVolumeByFaces(const KMDataFace* f1, const KMDataFace* f2, const KMDataFace* f3,
                      const KMDataFace* f4, const KMDataFace* f5, const KMDataFace* f6);

  KMDataEntityType GetEntityType() const override;
  KMDataGeometryType GetGeomType() const override;
  int get_number_of_faces() const override { return myNbFaces; }
  KMDataElemIteratorPtr get_element_iterator(KMDataElemType type) const override;
  void output_stream(std::ostream& os) const override;

  /// A volume built from faces cannot take new nodes.
  virtual bool modify_nodes(const KMDataMeshNode**, int) { return false; }

 private:
  // The count first, as a byte: it takes the free bytes after the element record's flags.
  std::uint8_t myNbFaces;
  const KMDataFace* myFaces[6];
};
