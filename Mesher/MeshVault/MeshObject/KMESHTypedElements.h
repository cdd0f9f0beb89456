#pragma once

#include "KMDataIterator.h"
#include "KMDataTypes.h"

class KMDataMeshHub;

namespace KMESH {

/// The stored elements of `type` in ascending identifier order: the nodes for type 1, every
/// element but the nodes for type 0. The list is collected when the iterator is made.
KMDataElemIteratorPtr typed_elements(const KMDataMeshHub* mesh, KMDataElemType type);
/// Their number, from the storage's tallies.
long long typed_elements_count(const KMDataMeshHub* mesh, KMDataElemType type);

}  // namespace KMESH
