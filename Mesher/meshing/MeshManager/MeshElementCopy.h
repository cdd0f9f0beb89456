#pragma once

#include <vector>

class KMDataMeshElem;
class KMDataMeshHub;

namespace kvMsh {

/// Adds to `target` an element of the kind of `source` on the nodes of `nodeIds` (in that
/// order) under `id`: edges of 2 or 3 nodes, faces of 3, 4, 6 or 8 nodes (other counts as a
/// polygon), volumes of every fixed node count and polyhedra (with the source's node counts
/// per face), balls. Null when the target refuses it (a missing node, an id in use) or the
/// kind has no adder.
const KMDataMeshElem* addElementLike(KMDataMeshHub& target, const KMDataMeshElem& source,
                                     const std::vector<int>& nodeIds, int id);

/// The node ids of an element in its own node order.
std::vector<int> elementNodeIds(const KMDataMeshElem& element);

}  // namespace kvMsh
