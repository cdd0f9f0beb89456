#pragma once

#include "Mesh/MeshFeature.h"
#include "PropertyBoolean.h"
#include "PropertyDecimal.h"
#include "PropertyInteger.h"

namespace Mesh {

// Mesh features whose mesh comes from a parametric solid. The mesh library makes no
// primitive meshes, so their recompute fails with its text ("Cannot create sphere", ...) and
// "Mesh Data" keeps what it holds. Not registered by the mesh module.

/// What the primitives share: the parameter ranges and the recompute.
class MeshPrimitive : public MeshFeature {
 public:
  static const Obj::PropertyDecimalRange::Constraints decimalRange;
  static const Obj::PropertyIntegerRange::Constraints integerRange;

 protected:
  /// The primitive's mesh made by `factory`, or the failure `text`.
  Obj::ProjectObjectExecReturn* build(MeshObject* made, const char* text);
};

class Sphere : public MeshPrimitive {
  KV_PROPERTY_HEADER()

 public:
  Sphere();
  bool always_run() const override;
  Obj::ProjectObjectExecReturn* execute() override;
  Obj::PropertyDecimalRange Radius;
  Obj::PropertyIntegerRange Sampling;
};

class Ellipsoid : public MeshPrimitive {
  KV_PROPERTY_HEADER()

 public:
  Ellipsoid();
  bool always_run() const override;
  Obj::ProjectObjectExecReturn* execute() override;
  Obj::PropertyDecimalRange Radius1;
  Obj::PropertyDecimalRange Radius2;
  Obj::PropertyIntegerRange Sampling;
};

class Cylinder : public MeshPrimitive {
  KV_PROPERTY_HEADER()

 public:
  Cylinder();
  bool always_run() const override;
  Obj::ProjectObjectExecReturn* execute() override;
  Obj::PropertyDecimalRange Radius;
  Obj::PropertyDecimalRange Length;
  Obj::PropertyDecimalRange EdgeLength;
  Obj::PropertyBoolean Closed;
  Obj::PropertyIntegerRange Sampling;
};

class Cone : public MeshPrimitive {
  KV_PROPERTY_HEADER()

 public:
  Cone();
  bool always_run() const override;
  Obj::ProjectObjectExecReturn* execute() override;
  Obj::PropertyDecimalRange Radius1;
  Obj::PropertyDecimalRange Radius2;
  Obj::PropertyDecimalRange Length;
  Obj::PropertyDecimalRange EdgeLength;
  Obj::PropertyBoolean Closed;
  Obj::PropertyIntegerRange Sampling;
};

class Torus : public MeshPrimitive {
  KV_PROPERTY_HEADER()

 public:
  Torus();
  bool always_run() const override;
  Obj::ProjectObjectExecReturn* execute() override;
  Obj::PropertyDecimalRange Radius1;
  Obj::PropertyDecimalRange Radius2;
  Obj::PropertyIntegerRange Sampling;
};

class Cube : public MeshPrimitive {
  KV_PROPERTY_HEADER()

 public:
  Cube();
  bool always_run() const override;
  Obj::ProjectObjectExecReturn* execute() override;
  Obj::PropertyDecimalRange Length;
  Obj::PropertyDecimalRange Width;
  Obj::PropertyDecimalRange Height;
};

}  // namespace Mesh
