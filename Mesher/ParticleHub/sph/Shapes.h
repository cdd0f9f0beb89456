#pragma once

// Shapes of particle bodies. The layer stores them with their parameters; nothing here
// evaluates a shape (particles come from lattices or meshes, not from shapes).

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "SPHDataTypes.h"

namespace SPH {

/// How a shape joins a complex shape.
enum class ShapeBooleanOps { add = 0, sub = 1, sym_diff = 2, intersect = 3 };

/// A rigid placement: rotation, then translation.
struct Transform {
  Transform() : rotation(Matd::Identity()), translation(Vecd::Zero()) {}
  explicit Transform(const Vecd& shift) : rotation(Matd::Identity()), translation(shift) {}
  Transform(const Matd& r, const Vecd& t) : rotation(r), translation(t) {}
  Matd rotation;
  Vecd translation;
};

class Shape {
 public:
  explicit Shape(const std::string& name) : name_(name) {}
  virtual ~Shape() = default;
  const std::string& getName() const { return name_; }
  void setName(const std::string& name) { name_ = name; }

 private:
  std::string name_;
};

/// A box given by its half-size around the origin, then placed by a transform.
class GeometricShapeBox : public Shape {
 public:
  GeometricShapeBox(const Transform& transform, const Vecd& halfsize,
                    const std::string& name = "GeometricShapeBox")
      : Shape(name), transform_(transform), halfsize_(halfsize) {}
  const Transform& getTransform() const { return transform_; }
  const Vecd& getHalfSize() const { return halfsize_; }

 private:
  Transform transform_;
  Vecd halfsize_;
};

/// A shape made of sub-shapes joined by boolean operations, in the order they were added.
class ComplexShape : public Shape {
 public:
  explicit ComplexShape(const std::string& name) : Shape(name) {}
  ~ComplexShape() override = default;

  template <class ShapeType, typename... Args>
  ShapeType* add(Args&&... args) {
    return addWith<ShapeType>(ShapeBooleanOps::add, std::forward<Args>(args)...);
  }
  template <class ShapeType, typename... Args>
  ShapeType* subtract(Args&&... args) {
    return addWith<ShapeType>(ShapeBooleanOps::sub, std::forward<Args>(args)...);
  }
  const std::vector<std::pair<std::unique_ptr<Shape>, ShapeBooleanOps>>& getSubShapes() const {
    return shapes_;
  }

 private:
  template <class ShapeType, typename... Args>
  ShapeType* addWith(ShapeBooleanOps op, Args&&... args) {
    auto shape = std::make_unique<ShapeType>(std::forward<Args>(args)...);
    ShapeType* raw = shape.get();
    shapes_.emplace_back(std::move(shape), op);
    return raw;
  }

  std::vector<std::pair<std::unique_ptr<Shape>, ShapeBooleanOps>> shapes_;
};

}  // namespace SPH
