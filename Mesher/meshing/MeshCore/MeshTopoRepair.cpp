// Whole-mesh repairs of the topology editor: small components and facet orientation.

#include "MeshComponents.h"
#include "MeshEvalOrientation.h"
#include "MeshKernel.h"
#include "MeshTopoAlgorithm.h"

namespace MeshCore {

// Components count as connected through shared edges. A component of exactly count facets is still
// taken: with count 10, sizes 3 and 10 go in and 11 stays out. Indices are appended, so what the
// caller's list already holds remains.
void MeshTopoAlgorithm::FindComponents(unsigned long count, std::vector<unsigned long>& facets) {
  std::vector<std::vector<unsigned long>> components;
  MeshComponents(kernel).SearchForComponents(MeshComponents::ThroughEdges, components);
  for (const std::vector<unsigned long>& component : components)
    if (!component.empty() && component.size() <= count) facets.insert(facets.end(), component.begin(), component.end());
}

void MeshTopoAlgorithm::RemoveComponents(unsigned long count) {
  std::vector<unsigned long> facets;
  FindComponents(count, facets);
  if (!facets.empty()) kernel.DeleteFacets(facets);
}

void MeshTopoAlgorithm::HarmonizeNormals() {
  // The whole list is computed before the first flip, because flipping while the orientation is
  // still being evaluated would change the facets it compares.
  const std::vector<unsigned long> reversed = MeshEvalOrientation(kernel).GetIndices();
  for (unsigned long f : reversed) kernel.facetArray[f].FlipNormal();
}

void MeshTopoAlgorithm::FlipNormals() {
  for (MeshFacet& f : kernel.facetArray) f.FlipNormal();
}

}  // namespace MeshCore
