/*
 * Gives each boundary face of the real cells a ghost particle and links the two through the mesh's
 * face table. The constructor checks the reserve and the whole table first, then sizes the
 * per-kind lists, then runs the creation pass, which relies on all three. The pass changes shared
 * state: the ghost range, the particle positions and the face table of the mesh that was passed
 * in. Entry g of that table describes ghost g, just as entry i describes particle i.
 */
#include "GhostCreationFromMesh2.h"

#include <algorithm>
#include <iostream>
#include <limits>
#include <stdexcept>
#include <string>

#include "SPHBodies.h"

namespace SPH {

GhostCreationFromMesh2::GhostCreationFromMesh2(RealBody& body, ANSYSMesh2& mesh,
                                               Ghost<ReserveSizeFactor>& ghost)
    : BaseLocalDynamics<SPHBody>(body),
      ghost_(ghost),
      ghost_bound_(ghost.GhostBound()),
      node_coordinates_(mesh.nodeCoordinates),
      mesh_topology_(mesh.elementFaceLists),
      pos_(particles_->getVariableDataByName<Vecd>("Position")) {
  ghost_.checkParticlesReserved();
  checkFaceTable();
  ghostIndexByKind.resize(kFaceKinds);
  ghostNormalByKind.resize(kFaceKinds);
  realIndexByKind.resize(kFaceKinds);
  addGhostParticleAndSetInConfiguration();
}

GhostCreationFromMesh2::~GhostCreationFromMesh2() = default;

// Only the entries of the real particles are checked, as the creation pass reads no others. The
// value count comes first, because the later tests index up to face[4].
void GhostCreationFromMesh2::checkFaceTable() const {
  const std::size_t n = particles_->TotalRealParticles();
  if (mesh_topology_.size() < n)
    throw std::runtime_error("the face table holds " + std::to_string(mesh_topology_.size()) +
                             " entries for " + std::to_string(n) + " particles");
  for (std::size_t i = 0; i < n; ++i)
    for (const auto& face : mesh_topology_[i]) {
      if (face.size() < 5)
        throw std::runtime_error("a face of cell " + std::to_string(i + 1) +
                                 " has fewer than five values");
      // The kind later indexes the per-kind lists, which have kFaceKinds entries.
      if (face[1] >= kFaceKinds)
        throw std::runtime_error("a face of cell " + std::to_string(i + 1) + " has kind " +
                                 std::to_string(face[1]) + " (at most 49)");
      // Kind 2 and empty faces get no ghost, so their node numbers are never used and may be
      // anything.
      if (face[1] == 2 || !isMeshFace(face)) continue;
      // Node numbers start at 1 because entry 0 of the coordinates is a placeholder; with 9
      // entries, 1 to 8 are valid.
      for (int k = 2; k < 5; ++k)
        if (face[k] == 0 || face[k] >= node_coordinates_.size())
          throw std::runtime_error("a face of cell " + std::to_string(i + 1) + " refers to node " +
                                   std::to_string(face[k]) + ", which the mesh does not hold");
    }
}

void GhostCreationFromMesh2::addGhostParticleAndSetInConfiguration() {
  const std::size_t n = particles_->TotalRealParticles();
  const Real third = 1.0 / 3.0;
  // An empty range makes the first ghost take the first reserved slot.
  ghost_bound_.second = ghost_bound_.first;
  bool warned = false;
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t f = 0; f < mesh_topology_[i].size(); ++f) {
      const std::size_t kind = mesh_topology_[i][f][1];
      if (kind == 2 || !isMeshFace(mesh_topology_[i][f])) continue;
      std::size_t g = 0, a = 0, b = 0, c = 0;
      Vecd A, B, C;
      {
        std::lock_guard<std::mutex> lock(mutex_create_ghost_particle_);
        g = ghost_bound_.second;
        // The range is tested with the new ghost included before it is stored, so when the reserve
        // is used up the stored range still counts only the ghosts made.
        ParticleRange next{ghost_bound_.first, g + 1};
        ghost_.checkWithinGhostSize(next);
        ghost_bound_.second = g + 1;
        particles_->updateGhostParticle(g, i);
        std::vector<std::size_t>& face = mesh_topology_[i][f];
        a = face[2];
        b = face[3];
        c = face[4];
        A = node_coordinates_[a];
        B = node_coordinates_[b];
        C = node_coordinates_[c];
        // The table counts particles from 1. For g = 12 the cell's face now names neighbour 13,
        // and the ghost's own faces below name i + 1.
        face[0] = g + 1;
        // Set after updateGhostParticle, so the face centroid is what remains as the ghost's
        // position.
        pos_[g] = Vecd((A + B + C).cwiseProduct(Vecd(third, third, third)));
      }
      // The resize brings the table to exactly g entries, filling a gap between the cells and the
      // first ghost slot with empty ones, so the pushed entry lands at index g. Both calls may
      // move the table, which is why the node numbers were copied out and no reference to the face
      // is used from here on.
      mesh_topology_.resize(g);
      mesh_topology_.push_back(
          std::vector<std::vector<std::size_t>>(4, std::vector<std::size_t>{i + 1, kind, a, b, c}));
      ghostIndexByKind[kind].push_back(g);
      realIndexByKind[kind].push_back(i);
      // For corners (0, 0, 0), (1, 0, 0), (0, 1, 0) this gives (0, 0, 1); a particle at z = -0.2
      // then turns it to (0, 0, -1).
      Vecd normal = (B - A).cross(C - A);
      const Real length = normal.norm();
      if (length > 0.0) {
        normal /= length;
        // A particle in the face's plane (a triangle cell's, or a flat tetrahedron's) keeps
        // the normal its corners give; within the rounding of the coordinates the side it
        // lies on is no more than noise, which otherwise turned about every second normal of
        // a tilted shell the other way.
        const Real scale = std::max({pos_[i].cwiseAbs().maxCoeff(), A.cwiseAbs().maxCoeff(),
                                     B.cwiseAbs().maxCoeff(), C.cwiseAbs().maxCoeff()});
        // With coordinates up to 1000 the tolerance is about 1.4e-11.
        const Real rounding = 64.0 * std::numeric_limits<Real>::epsilon() * scale;
        if ((pos_[i] - A).dot(normal) < -rounding) normal = -normal;
      } else {
        // A zero normal is still stored, so the three lists of a kind stay equally long and share
        // one index.
        normal = Vecd::Zero();
        if (!warned)
          std::cerr << "Warning: a boundary face of cell " << i + 1
                    << " has collinear corners; its ghost gets no normal" << std::endl;
        warned = true;
      }
      ghostNormalByKind[kind].push_back(normal);
    }
  }
}

}  // namespace SPH
