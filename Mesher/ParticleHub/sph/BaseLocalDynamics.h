#pragma once

// The base of operations on the particles of one body.

#include "BaseParticles.h"
#include "SPHBodies.h"

namespace SPH {

class SPHSystem;

template <class BodyType>
class BaseLocalDynamics;

template <>
class BaseLocalDynamics<SPHBody> {
 public:
  explicit BaseLocalDynamics(SPHBody& body)
      : sph_body_(body), sph_system_(body.getSPHSystem()), particles_(&body.getBaseParticles()) {}
  virtual ~BaseLocalDynamics() = default;
  virtual void setupDynamics(Real /*dt*/ = 0.0) {}
  SPHBody& getSPHBody() const { return sph_body_; }

 protected:
  SPHBody& sph_body_;
  SPHSystem& sph_system_;
  BaseParticles* particles_;
};

}  // namespace SPH
