#pragma once

namespace kvCAE {

/// How a part is turned into particles: 0 none, otherwise the part's "Particles By" choice
/// plus one. The meshing layer stores and passes it on without interpreting it.
enum ParticleByType : int {
  ParticleByNone = 0,
  ParticleByLattice = 1,
  ParticleByMesh = 2,
  ParticleByNetwork = 3
};

}  // namespace kvCAE
