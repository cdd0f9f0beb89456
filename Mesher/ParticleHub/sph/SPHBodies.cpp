/*
 * Ties a body's lifetime to its system and particles: a real body enters the system on
 * construction and leaves it on destruction. Material comes before particles, and particles before
 * anything that reads them.
 */
#include "SPHBodies.h"

#include "BaseParticles.h"
#include "SPHSystem.h"

namespace SPH {

SPHBody::SPHBody(SPHSystem& system, std::shared_ptr<Shape> shape)
    : system_(system), shape_(std::move(shape)) {
  if (!shape_) throw std::runtime_error("a body needs a shape");
  name_ = shape_->getName();
}

SPHBody::~SPHBody() {
  // Particles refer to this body and its material, so they are released while both still exist.
  particles_.reset();
  system_.removeBody(this);
}

BaseParticles& SPHBody::defineBaseParticles() {
  if (!material_) throw std::runtime_error("body " + name_ + " has no material");
  particles_ = std::make_unique<BaseParticles>(*this, material_.get());
  return *particles_;
}

BaseParticles& SPHBody::getBaseParticles() const {
  if (!particles_) throw std::runtime_error("body " + name_ + " has no particles");
  return *particles_;
}

void SPHBody::initializeAdaptationVariables(BaseParticles& particles) {
  // Compares addresses, so an equal set owned by another body is still refused.
  if (&particles != particles_.get())
    throw std::runtime_error("body " + name_ + " was given particles of another body");
  adaptation_ready_ = true;
}

RealBody::RealBody(SPHSystem& system, std::shared_ptr<Shape> shape)
    : SPHBody(system, std::move(shape)) {
  addRealBodyToSPHSystem();
}

void RealBody::addRealBodyToSPHSystem() { getSPHSystem().addRealBody(this); }

}  // namespace SPH
