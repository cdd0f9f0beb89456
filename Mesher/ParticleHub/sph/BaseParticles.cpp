/*
 * Keeps the variable lists of a body and its sorted ids at one common slot count. Bounds are set
 * first, variables are registered next, then ghost slots are appended and filled from other slots.
 * Growing can reallocate the values, so data pointers fetched before it must be fetched again.
 */
#include "BaseParticles.h"

#include <numeric>

#include "SPHBodies.h"

namespace SPH {

BaseParticles::BaseParticles(SPHBody& body, BaseMaterial* material)
    : body_(body), material_(material) {}

BaseParticles::~BaseParticles() = default;

std::string BaseParticles::bodyName() const { return body_.getName(); }

// registerVariable asks this after its own kind had no match, so a non-null result means the name
// belongs to another kind.
const void* BaseParticles::kindOf(const std::string& name) const {
  if (auto* v = find<std::size_t>(name)) return v;
  if (auto* v = find<int>(name)) return v;
  if (auto* v = find<Real>(name)) return v;
  if (auto* v = find<Vecd>(name)) return v;
  if (auto* v = find<Matd>(name)) return v;
  return nullptr;
}

template <typename F>
void BaseParticles::forEachList(F&& f) {
  f(unsigned_);
  f(int_);
  f(real_);
  f(vec_);
  f(mat_);
}

void BaseParticles::initializeAllParticlesBounds(std::size_t realParticles) {
  // Variables take their length from the bound when registered; changing it here later would leave
  // them at the old length.
  if (!unsigned_.empty() || !int_.empty() || !real_.empty() || !vec_.empty() || !mat_.empty())
    throw std::runtime_error("the particle bounds of body " + bodyName() +
                             " are set after its variables");
  total_real_particles_ = realParticles;
  particles_bound_ = realParticles;
  sorted_id_.resize(realParticles);
  std::iota(sorted_id_.begin(), sorted_id_.end(), std::size_t(0));
}

void BaseParticles::increaseAllParticlesBounds(std::size_t extra) {
  const std::size_t bound = particles_bound_ + extra;
  // Unsigned addition wraps on overflow, which shows as a sum below the starting bound.
  if (bound < particles_bound_) throw std::runtime_error("too many particle slots");
  forEachList([bound](auto& lists) {
    for (auto& v : lists) {
      using T = typename std::decay_t<decltype(v->data)>::value_type;
      v->data.resize(bound, zero<T>());
    }
  });
  const std::size_t old = sorted_id_.size();
  sorted_id_.resize(bound);
  // New slots start with their own index: growing 5 slots by 2 adds ids 5 and 6.
  std::iota(sorted_id_.begin() + static_cast<std::ptrdiff_t>(old), sorted_id_.end(), old);
  particles_bound_ = bound;
}

void BaseParticles::updateGhostParticle(std::size_t ghost, std::size_t real) {
  if (ghost >= particles_bound_ || real >= particles_bound_ || ghost < total_real_particles_)
    throw std::runtime_error("ghost slot " + std::to_string(ghost) + " or particle " +
                             std::to_string(real) + " lies outside the slots of body " +
                             bodyName());
  forEachList([ghost, real](auto& lists) {
    for (auto& v : lists) v->data[ghost] = v->data[real];
  });
  sorted_id_[ghost] = real;
}

void BaseParticles::initializeBasicParticleVariables() {
  // Called only for its throw when the positions are missing.
  getVariableDataByName<Vecd>("Position");
  registerVariable<Vecd>("Velocity");
  registerVariable<Vecd>("Acceleration");
}

}  // namespace SPH
