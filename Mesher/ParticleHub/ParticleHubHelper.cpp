/*
 * Sizes two nested lists, replacing whatever they held with zeros.
 */
#include "ParticleHubHelper.h"

namespace kvSPH {

void ParticleHubHelper::dataStruct(std::vector<std::vector<std::vector<std::uint64_t>>>& faceTable,
                                   std::vector<std::vector<std::uint64_t>>& cellNodes,
                                   std::size_t n, std::size_t faces, std::size_t d) {
  // With n = 4 the valid indices are 0 to 4, so numbers counted from 1 fit unshifted.
  faceTable.assign(n + 1, std::vector<std::vector<std::uint64_t>>(
                              faces, std::vector<std::uint64_t>(d + 2, 0)));
  cellNodes.assign(n + 1, std::vector<std::uint64_t>(faces, 0));
}

}  // namespace kvSPH
