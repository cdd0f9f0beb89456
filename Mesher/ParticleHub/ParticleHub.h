#pragma once

#include <QString>

#include <map>
#include <string>
#include <vector>

#include "CAETypes.h"
#include "ParticleTools.h"

namespace kvMsh {
class FEDisplayMesh;
class KorvanMesh;
/// The meshes of a mesh group's parts by part id, in ascending id order.
using MapPartSMesh = std::map<unsigned int, KorvanMesh*>;
}  // namespace kvMsh

namespace SPH {
class ANSYSMesh2;
}

namespace kvSPH {

class ParticleHubHelper;

/// Turns parts into particles: lattice particles in a box, or one particle per cell of a
/// part's tetrahedral (or triangular) mesh, kept in display meshes as nodes with one-node
/// point elements; and writes particles as VTP files. Every operation builds what it needs
/// of the particle layer and releases it before returning. A refused call returns false,
/// reports "Error: ..." on the standard error and leaves its display mesh and files as they
/// were.
class ParticleHub {
 public:
  ParticleHub();
  ~ParticleHub();
  ParticleHub(const ParticleHub&) = delete;
  ParticleHub& operator=(const ParticleHub&) = delete;

  /// Lattice particles for style 1 (simple cubic), 2 (body-centred) or 3 (face-centred cubic)
  /// appended to the display mesh, with ids from its node count on; other styles (8, the
  /// hexagonal, among them) are refused, as is a lattice that the memory left cannot hold (at
  /// least 384 bytes per particle); one that runs out of memory on the way takes back the
  /// particles it made.
  bool generateParticles(kvCAE::LatticeStyle style, const std::vector<double>& box,
                         double spacing, kvMsh::FEDisplayMesh* mesh);
  bool generateParticles_SC(const std::vector<double>& box, double spacing,
                            kvMsh::FEDisplayMesh* mesh);
  bool generateParticles_BCC(const std::vector<double>& box, double spacing,
                             kvMsh::FEDisplayMesh* mesh);
  bool generateParticles_FCC(const std::vector<double>& box, double spacing,
                             kvMsh::FEDisplayMesh* mesh);
  /// The hexagonal lattice has no generator: always false.
  bool generateParticles_Hex(const std::vector<double>& box, double spacing,
                             kvMsh::FEDisplayMesh* mesh);

  /// One particle per cell of the part mesh at the cell centre with the cell volume: the
  /// display mesh's content is replaced only when every step succeeded. The directory is the
  /// particle layer's I/O root; nothing is written there.
  bool convertMesh2Particles(kvMsh::KorvanMesh* part, kvMsh::FEDisplayMesh* mesh,
                             const QString& directory);
  /// Fills nodeCoordinates, elementNodeLists and elementFaceLists of the container, the node
  /// ids as node numbers (sparse ids, beyond twice the node count and 2^20, are numbered 1, 2,
  /// ... in node order instead). A part whose particles the memory left cannot hold (at least
  /// 2.75 KiB per tetrahedron and 1.75 KiB per triangle, the ghost slots reserved behind them
  /// included) is refused before its tables are made.
  bool fillMeshData(kvMsh::KorvanMesh* part, SPH::ANSYSMesh2* data);

  /// The display mesh's nodes as a VTP particle file (format VTP only).
  bool exportParticles(const kvMsh::FEDisplayMesh* mesh, ParticleFileFormat format,
                       const QString& filePath);
  /// Every part of the group as a particle body recorded to VTP files in the directory of the
  /// file path (format VTP only); the flag is not used.
  bool exportParticles(const kvMsh::MapPartSMesh& parts, ParticleFileFormat format, bool flag,
                       const QString& filePath, const std::vector<double>& box);
  bool exportParticlesVtp(const kvMsh::MapPartSMesh& parts, const QString& filePath,
                          const std::vector<double>& box);

  /// The absolute directory of the path.
  QString extractFolderFromName(const QString& filePath);
  /// Creates the absolute directory of the path with its parents when missing; false for an
  /// empty path or a directory that cannot be made.
  bool createPathIfNeed(const QString& filePath);
  void clear() {}

  /// The reason of the last refusal on the calling thread (the text after "Error: " that went
  /// to the standard error), empty before any.
  static const std::string& lastRefusal();

 private:
  bool generateLattice(int style, const std::vector<double>& box, double spacing,
                       kvMsh::FEDisplayMesh* mesh);

  ParticleHubHelper* _helper;
};

/// The one hub of the process, made on first use.
inline ParticleHub* GetParticleHub() {
  static ParticleHub hub;
  return &hub;
}

}  // namespace kvSPH
