#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kvSPH {

class ParticleHub;

/// Sizing of the mesh hand-over lists for the particle hub.
class ParticleHubHelper {
 public:
  explicit ParticleHubHelper(const ParticleHub* hub) : _hub(hub) {}
  const ParticleHub* getHub() const { return _hub; }

  /// The face table gets n + 1 entries of `faces` faces of d + 2 zeros each; the cell-node
  /// list n + 1 entries of `faces` zeros each.
  static void dataStruct(std::vector<std::vector<std::vector<std::uint64_t>>>& faceTable,
                         std::vector<std::vector<std::uint64_t>>& cellNodes, std::size_t n,
                         std::size_t faces, std::size_t d);

 private:
  const ParticleHub* _hub;
};

}  // namespace kvSPH
