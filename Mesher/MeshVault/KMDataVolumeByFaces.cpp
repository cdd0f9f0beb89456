/*
 * Keeps four to six face pointers and derives the rest from them: the entity and geometry types
 * from the face count, and nodes or edges by way of an iterator laid over the faces.
 */
#include "KMDataVolumeByFaces.h"

#include <ostream>

#include "KMDataFace.h"
#include "KMDataIterOfElements.h"

typedef KMDataSetIterator<const KMDataMeshElem*, const KMDataFace* const*>
    KMData_VolumeOfFaces_MyIterator;

// Unused slots are null; myNbFaces bounds the walks over the array, so they are not reached.
KMDataVolumeByFaces::KMDataVolumeByFaces(const KMDataFace* f1, const KMDataFace* f2,
                                         const KMDataFace* f3, const KMDataFace* f4)
    : myNbFaces(4), myFaces{f1, f2, f3, f4, nullptr, nullptr} {}

KMDataVolumeByFaces::KMDataVolumeByFaces(const KMDataFace* f1, const KMDataFace* f2,
                                         const KMDataFace* f3, const KMDataFace* f4,
                                         const KMDataFace* f5)
    : myNbFaces(5), myFaces{f1, f2, f3, f4, f5, nullptr} {}

KMDataVolumeByFaces::KMDataVolumeByFaces(const KMDataFace* f1, const KMDataFace* f2,
                                         const KMDataFace* f3, const KMDataFace* f4,
                                         const KMDataFace* f5, const KMDataFace* f6)
    : myNbFaces(6), myFaces{f1, f2, f3, f4, f5, f6} {}

// Only the count decides: 4 gives a tetrahedron, 5 a pyramid and 6 a hexahedron. The shapes of the
// faces are not looked at, here or in GetGeomType.
KMDataEntityType KMDataVolumeByFaces::GetEntityType() const {
  if (myNbFaces == 4) return KMDataEntity_Tetrahedron;
  if (myNbFaces == 5) return KMDataEntity_Pyramid;
  return KMDataEntity_Hexahedron;
}

KMDataGeometryType KMDataVolumeByFaces::GetGeomType() const {
  if (myNbFaces == 4) return KMDataGeom_Tetrahedron;
  if (myNbFaces == 5) return KMDataGeom_Pyramid;
  return KMDataGeom_Hexahedron;
}

KMDataElemIteratorPtr KMDataVolumeByFaces::get_element_iterator(KMDataElemType type) const {
  // Serves two branches: returned as it is for faces, or handed to KMDataIterOfElements as the
  // source for the remaining types.
  KMDataElemIteratorPtr faces(new KMData_VolumeOfFaces_MyIterator(myFaces, myFaces + myNbFaces));
  switch (type) {
    case KMDataElem_Face:
      return faces;
    case KMDataElem_Volume:
      return KMDataMeshElem::get_element_iterator(type);
    default:
      return KMDataElemIteratorPtr(new KMDataIterOfElements(this, type, faces));
  }
}

void KMDataVolumeByFaces::output_stream(std::ostream& os) const {
  os << "volume <" << get_id() << "> : ";
  for (int i = 0; i < myNbFaces; ++i) {
    if (i) os << ",";
    os << static_cast<const KMDataMeshElem*>(myFaces[i]);
  }
  os << ") " << std::endl;
}
