#pragma once

// Materials of particle bodies: values only (nothing here is solved).

#include "SPHDataTypes.h"

namespace SPH {

class SPHSystem;
class BaseParticles;

class BaseMaterial {
 public:
  virtual ~BaseMaterial() = default;
  /// Called once the body's particles exist; the layer keeps no per-particle material data.
  virtual void initializeLocalParameters(SPHSystem& system, BaseParticles* particles) {
    system_ = &system;
    particles_ = particles;
  }
  BaseParticles* getParticles() const { return particles_; }

 private:
  SPHSystem* system_ = nullptr;
  BaseParticles* particles_ = nullptr;
};

/// Weakly compressible fluid: reference density and artificial sound speed.
class WeaklyCompressibleFluid {
 public:
  WeaklyCompressibleFluid(Real rho0, Real c0) : rho0_(rho0), c0_(c0) {}
  Real ReferenceDensity() const { return rho0_; }
  Real ReferenceSoundSpeed() const { return c0_; }

 private:
  Real rho0_;
  Real c0_;
};

/// Dynamic viscosity.
class Viscosity {
 public:
  explicit Viscosity(Real mu) : mu_(mu) {}
  Real ReferenceViscosity() const { return mu_; }

 private:
  Real mu_;
};

template <class... Parts>
class Closure;

/// A fluid closed by an equation of state and a viscosity law.
template <>
class Closure<WeaklyCompressibleFluid, Viscosity> : public BaseMaterial,
                                                    public WeaklyCompressibleFluid,
                                                    public Viscosity {
 public:
  Closure(Real rho0, Real c0, Real mu) : WeaklyCompressibleFluid(rho0, c0), Viscosity(mu) {}
};

}  // namespace SPH
