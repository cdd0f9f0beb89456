#pragma once

// The base of particle generators: a generator gathers positions and volumetric measures,
// then sets the particle bounds and registers the gathered values as the particles'
// "Position" and "VolumetricMeasure", with "OriginalID" (the index at generation) as output.

#include <vector>

#include "BaseParticles.h"
#include "SPHDataTypes.h"

namespace SPH {

class SPHBody;

template <class ParticlesType, class... Methods>
class ParticleGenerator;

template <>
class ParticleGenerator<BaseParticles> {
 public:
  ParticleGenerator(SPHBody& body, BaseParticles& particles)
      : sph_body_(body), base_particles_(particles) {}
  virtual ~ParticleGenerator() = default;

  virtual void addParticlePosition(const Vecd& position) { position_.push_back(position); }
  virtual void addPositionAndVolumetricMeasure(const Vecd& position, Real measure) {
    addParticlePosition(position);
    volumetric_measure_.push_back(measure);
  }
  virtual void prepareGeometricData() = 0;
  virtual void setAllParticleBounds() {
    base_particles_.initializeAllParticlesBounds(position_.size());
  }
  virtual void initializeParticleVariables() {
    const std::size_t n = position_.size();
    Vecd* pos = base_particles_.registerVariable<Vecd>("Position");
    Real* vol = base_particles_.registerVariable<Real>("VolumetricMeasure");
    std::size_t* original = base_particles_.registerVariable<std::size_t>("OriginalID");
    for (std::size_t i = 0; i < n; ++i) {
      pos[i] = position_[i];
      vol[i] = i < volumetric_measure_.size() ? volumetric_measure_[i] : Real(0);
      original[i] = i;
    }
    base_particles_.addVariableToWrite<std::size_t>("OriginalID");
  }
  virtual void initializeParticleVariablesFromReload() { initializeParticleVariables(); }

  /// Gathers, sets the bounds and registers, in that order.
  void generateParticlesWithGeometricVariables() {
    prepareGeometricData();
    setAllParticleBounds();
    initializeParticleVariables();
  }

  const std::vector<Vecd>& getPositions() const { return position_; }
  const std::vector<Real>& getVolumetricMeasures() const { return volumetric_measure_; }

 protected:
  SPHBody& sph_body_;
  BaseParticles& base_particles_;
  std::vector<Vecd> position_;
  std::vector<Real> volumetric_measure_;
};

}  // namespace SPH
