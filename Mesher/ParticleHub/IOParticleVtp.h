#pragma once

#include <QString>

#include <ostream>

namespace kvMsh {
class FEDisplayMesh;
}

namespace kvSPH {

/// Writes the nodes of a display mesh as a VTP particle file (XML PolyData, ASCII): one vertex
/// per node in list order, the positions and the particle numbers 0 to n - 1. Stateless.
class IOParticleVtp {
 public:
  IOParticleVtp() = default;
  ~IOParticleVtp() = default;

  /// Writes the file beside the target and renames it over the target when complete, then
  /// prints "Particle data has been save to <path>" on the standard output. False, with
  /// "Error: ..." on the standard error and any old file kept, for a null mesh, more than
  /// 2^31 - 1 nodes or a file that cannot be written.
  bool writeParticles(const kvMsh::FEDisplayMesh* mesh, const QString& filePath);
  /// The particle-number array of the point data (its three lines) for the mesh's nodes.
  void writeParticlesToVtk(std::ostream& os, const kvMsh::FEDisplayMesh* mesh);
};

}  // namespace kvSPH
