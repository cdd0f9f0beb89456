/*
 * Feeds the cell centres and measures of a prepared mesh to the particle generator, and in the
 * second variant reserves ghost slots as well. The mesh must be prepared before the particles are
 * generated, since its centre list decides how many there are. Cell order is kept, which lets the
 * ghost creation find the faces of particle i in entry i of the face table.
 */
#pragma once

// Particles from an unstructured mesh: one per cell, at its centre, carrying its measure.

#include <cstddef>
#include <vector>

#include "ANSYSMesh2.h"
#include "ParticleGenerator.h"
#include "ParticleReserve.h"

namespace SPH {

/// Selects the mesh-based generator.
class UnstructuredMesh2 {};

// Left undefined here, so a tag works only where a specialization exists.
template <class MethodType>
class GeneratingMethod;

template <>
class GeneratingMethod<UnstructuredMesh2> {
 public:
  // Keeps references, not copies: the mesh must outlive the generator, and data filled in later is
  // still seen.
  explicit GeneratingMethod(ANSYSMesh2& mesh)
      : elements_center_coordinates_(mesh.elementCenters), elements_volumes_(mesh.elementVolumes) {}
  virtual ~GeneratingMethod() = default;

 protected:
  std::vector<Vecd>& elements_center_coordinates_;
  std::vector<Real>& elements_volumes_;
};

template <>
class ParticleGenerator<BaseParticles, UnstructuredMesh2> : public ParticleGenerator<BaseParticles>,
                                                            public GeneratingMethod<UnstructuredMesh2> {
 public:
  ParticleGenerator(SPHBody& body, BaseParticles& particles, ANSYSMesh2& mesh)
      : ParticleGenerator<BaseParticles>(body, particles), GeneratingMethod<UnstructuredMesh2>(mesh) {}
  ~ParticleGenerator() override = default;

  // The list of centres sets the count; a centre without a matching measure gets 0 instead of a
  // read past the end.
  void prepareGeometricData() override {
    for (std::size_t i = 0; i < elements_center_coordinates_.size(); ++i)
      addPositionAndVolumetricMeasure(elements_center_coordinates_[i],
                                      i < elements_volumes_.size() ? elements_volumes_[i] : Real(0));
  }
};

/// The same, with ghost slots reserved behind the real particles once the bounds are set.
template <>
class ParticleGenerator<BaseParticles, Ghost<ReserveSizeFactor>, UnstructuredMesh2>
    : public ParticleGenerator<BaseParticles, UnstructuredMesh2> {
 public:
  ParticleGenerator(SPHBody& body, BaseParticles& particles, Ghost<ReserveSizeFactor>& ghost,
                    ANSYSMesh2& mesh)
      : ParticleGenerator<BaseParticles, UnstructuredMesh2>(body, particles, mesh), ghost_(ghost) {}
  ~ParticleGenerator() override = default;

  // The order matters: the base call settles the bounds of the real particles, and the ghost slots
  // are placed behind them.
  void setAllParticleBounds() override {
    ParticleGenerator<BaseParticles, UnstructuredMesh2>::setAllParticleBounds();
    ghost_.reserveGhostParticles(base_particles_);
  }

 private:
  // Must outlive the generator; the ghost creation refuses a ghost object without reserved slots.
  Ghost<ReserveSizeFactor>& ghost_;
};

}  // namespace SPH
