#pragma once

// Ghost particles for the boundary faces of a mesh-based body: one ghost per face that is
// not shared by two cells, at the face centroid, linked both ways through the face table.

#include <cstddef>
#include <mutex>
#include <vector>

#include "ANSYSMesh2.h"
#include "BaseLocalDynamics.h"
#include "ParticleReserve.h"

namespace SPH {

class RealBody;

class GhostCreationFromMesh2 : public BaseLocalDynamics<SPHBody> {
 public:
  /// The number of face-kind codes (0 to 49).
  static constexpr std::size_t kFaceKinds = 50;

  /// Creates every ghost before it returns. Throws std::runtime_error, before any ghost is
  /// made, when no ghost slots were reserved, "Position" is not registered or the face table
  /// lies outside what the cells need (an entry per real particle, five values per face, codes
  /// below 50, node numbers within nodeCoordinates), and when more ghosts are needed than were
  /// reserved.
  GhostCreationFromMesh2(RealBody& body, ANSYSMesh2& mesh, Ghost<ReserveSizeFactor>& ghost);
  ~GhostCreationFromMesh2() override;

  /// Per face-kind code: the ghosts made, the unit normals of their faces (towards the owning
  /// particle, or as the corners give it for a particle in the face's plane, such as a
  /// triangle cell's; (0, 0, 0) for a face whose corners are collinear) and the owning particles.
  std::vector<std::vector<std::size_t>> ghostIndexByKind;
  std::vector<std::vector<Vecd>> ghostNormalByKind;
  std::vector<std::vector<std::size_t>> realIndexByKind;

  /// The creation pass (the constructor runs it): ghosts from the first reserved slot on, in
  /// the order of the cells and their faces.
  void addGhostParticleAndSetInConfiguration();

 private:
  void checkFaceTable() const;

  Ghost<ReserveSizeFactor>& ghost_;
  ParticleRange& ghost_bound_;
  std::vector<Vecd>& node_coordinates_;
  std::vector<std::vector<std::vector<std::size_t>>>& mesh_topology_;
  Vecd* pos_;
  std::mutex mutex_create_ghost_particle_;
};

}  // namespace SPH
