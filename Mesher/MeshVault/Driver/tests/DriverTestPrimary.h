#pragma once

#include "KMDataFace.h"
#include "KMDataMeshElem.h"
#include "KMDataVolume.h"
#include "KMESHDataMesh.h"

namespace DriverTest {

/// Marks every element as belonging to the solver mesh (the writers of solver meshes skip the
/// others).
inline void makePrimary(KMESHDataMesh& mesh) {
  for (KMDataElemIteratorPtr it = mesh.get_element_iterator(); it->more();) const_cast<KMDataMeshElem*>(it->next())->setPrimary(true);
}

}  // namespace DriverTest
