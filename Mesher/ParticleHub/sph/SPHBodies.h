#pragma once

// Particle bodies: a named body on a system with its shape, material and particles.

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "Materials.h"
#include "Shapes.h"

namespace SPH {

class BaseParticles;
class SPHSystem;

class SPHBody {
 public:
  /// The body takes the shape's name.
  SPHBody(SPHSystem& system, std::shared_ptr<Shape> shape);
  virtual ~SPHBody();
  SPHBody(const SPHBody&) = delete;
  SPHBody& operator=(const SPHBody&) = delete;

  const std::string& getName() const { return name_; }
  SPHSystem& getSPHSystem() const { return system_; }
  Shape& getInitialShape() const { return *shape_; }

  bool checkNewlyUpdated() const { return newly_updated_; }
  void setNewlyUpdated() { newly_updated_ = true; }
  void setNotNewlyUpdated() { newly_updated_ = false; }

  /// Replaces any earlier material.
  template <class MaterialType, typename... Args>
  MaterialType* defineMaterial(Args&&... args) {
    auto material = std::make_unique<MaterialType>(std::forward<Args>(args)...);
    MaterialType* raw = material.get();
    material_ = std::move(material);
    return raw;
  }
  BaseMaterial* getMaterial() const { return material_.get(); }

  /// A new particle set for this body and its material (which must be defined first); it
  /// replaces any earlier one.
  BaseParticles& defineBaseParticles();
  bool hasBaseParticles() const { return particles_ != nullptr; }
  /// Throws std::runtime_error when the body has no particles.
  BaseParticles& getBaseParticles() const;
  /// The layer adapts nothing: records that the body's particles are ready.
  void initializeAdaptationVariables(BaseParticles& particles);

 private:
  SPHSystem& system_;
  std::shared_ptr<Shape> shape_;
  std::string name_;
  bool newly_updated_ = true;
  std::unique_ptr<BaseMaterial> material_;
  std::unique_ptr<BaseParticles> particles_;
  bool adaptation_ready_ = false;
};

/// A body that takes part in the system's dynamics and output.
class RealBody : public SPHBody {
 public:
  RealBody(SPHSystem& system, std::shared_ptr<Shape> shape);
  ~RealBody() override = default;

 protected:
  void addRealBodyToSPHSystem();
};

class FluidBody : public RealBody {
 public:
  FluidBody(SPHSystem& system, std::shared_ptr<Shape> shape) : RealBody(system, std::move(shape)) {}
  ~FluidBody() override = default;
};

}  // namespace SPH
