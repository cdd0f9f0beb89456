#pragma once

// Reservations of particle slots behind the real particles of a body.

#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <string>

#include "BaseParticles.h"
#include "SPHDataTypes.h"

namespace SPH {

class ParticleReserve {
 public:
  virtual ~ParticleReserve() = default;
  /// Throws std::runtime_error unless slots were reserved.
  void checkParticlesReserved() const {
    if (!is_reserved_) throw std::runtime_error("no particle slots were reserved");
  }
  bool isReserved() const { return is_reserved_; }

 protected:
  bool is_reserved_ = false;
};

/// Reserves a multiple of the real particle count.
class ReserveSizeFactor {
 public:
  explicit ReserveSizeFactor(Real factor) : size_factor_(factor) {}
  Real getSizeFactor() const { return size_factor_; }

 protected:
  Real size_factor_;
};

template <class ReserveType>
class Ghost;

/// Ghost slots: ceil(factor * real particles) of them, behind the real particles.
template <>
class Ghost<ReserveSizeFactor> : public ParticleReserve, public ReserveSizeFactor {
 public:
  explicit Ghost(Real sizeFactor) : ReserveSizeFactor(sizeFactor) {}
  ~Ghost() override = default;

  /// Allocates the slots in `particles` and sets the ghost bound to the first of them, with
  /// none in use. Throws for a factor that is not a non-negative finite number or a count the
  /// slot indices cannot hold.
  void reserveGhostParticles(BaseParticles& particles) {
    if (is_reserved_) throw std::runtime_error("ghost slots are reserved already");
    if (!std::isfinite(size_factor_) || size_factor_ < 0.0)
      throw std::runtime_error("the ghost size factor must be a non-negative finite number");
    const double wanted = std::ceil(size_factor_ * double(particles.TotalRealParticles()));
    if (wanted > 4.0e18) throw std::runtime_error("too many ghost slots");
    ghost_size_ = static_cast<std::size_t>(wanted);
    const std::size_t first = particles.ParticlesBound();
    particles.increaseAllParticlesBounds(ghost_size_);
    ghost_bound_ = {first, first};
    is_reserved_ = true;
  }
  std::size_t getGhostSize() const { return ghost_size_; }
  ParticleRange& GhostBound() { return ghost_bound_; }
  /// Throws std::runtime_error when more ghosts are in use than were reserved.
  void checkWithinGhostSize(const ParticleRange& bound) const {
    if (bound.second < bound.first || bound.second - bound.first > ghost_size_)
      throw std::runtime_error("more ghost particles are needed than the " +
                               std::to_string(ghost_size_) + " reserved");
  }

 private:
  std::size_t ghost_size_ = 0;
  ParticleRange ghost_bound_{0, 0};
};

}  // namespace SPH
