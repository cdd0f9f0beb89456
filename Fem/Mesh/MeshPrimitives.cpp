#include "MeshPrimitives.h"

KV_PROPERTY_SOURCE(Mesh::Sphere, Mesh::MeshFeature)
KV_PROPERTY_SOURCE(Mesh::Ellipsoid, Mesh::MeshFeature)
KV_PROPERTY_SOURCE(Mesh::Cylinder, Mesh::MeshFeature)
KV_PROPERTY_SOURCE(Mesh::Cone, Mesh::MeshFeature)
KV_PROPERTY_SOURCE(Mesh::Torus, Mesh::MeshFeature)
KV_PROPERTY_SOURCE(Mesh::Cube, Mesh::MeshFeature)

namespace Mesh {

const Obj::PropertyDecimalRange::Constraints MeshPrimitive::decimalRange = {0.0, 1000.0, 1.0};
const Obj::PropertyIntegerRange::Constraints MeshPrimitive::integerRange = {0, 1000, 1};

namespace {

void prepare(Obj::PropertyDecimalRange& p, double value, Obj::PropertyDS* owner) {
  p.set_value_no_event(value);
  p.set_ranges(&MeshPrimitive::decimalRange);
  p.set_container(owner);
}

void prepare(Obj::PropertyIntegerRange& p, long value, Obj::PropertyDS* owner) {
  p.set_value_no_event(value);
  p.set_ranges(&MeshPrimitive::integerRange);
  p.set_container(owner);
}

void prepare(Obj::PropertyBoolean& p, bool value, Obj::PropertyDS* owner) {
  p.set_value_no_event(value);
  p.set_container(owner);
}

/// Whether any of the parameters is touched, else the object's own touched bit.
template <class... Properties>
bool anyTouched(const Obj::ProjectObject& object, const Properties&... parameters) {
  return (parameters.isTouched() || ...) || object.isTouched();
}

float single(const Obj::PropertyDecimal& p) { return static_cast<float>(p.get_value()); }
int whole(const Obj::PropertyInteger& p) { return static_cast<int>(p.get_value()); }

}  // namespace

Obj::ProjectObjectExecReturn* MeshPrimitive::build(MeshObject* made, const char* text) {
  if (!made) return new Obj::ProjectObjectExecReturn(text, this);
  Viraz::ReferenceCount<MeshObject> hold(made);
  Mesh.swapMesh(*made);
  return Obj::ProjectObject::StdReturn;
}

Sphere::Sphere() {
  prepare(Radius, 5.0, this);
  KV_ADD_PROPERTY(Radius, "Radius", nullptr, Obj::Prop_None, nullptr);
  prepare(Sampling, 50, this);
  KV_ADD_PROPERTY(Sampling, "Sampling", nullptr, Obj::Prop_None, nullptr);
}
bool Sphere::always_run() const { return anyTouched(*this, Radius, Sampling); }
Obj::ProjectObjectExecReturn* Sphere::execute() {
  return build(MeshObject::createSphere(single(Radius), whole(Sampling)), "Cannot create sphere");
}

Ellipsoid::Ellipsoid() {
  prepare(Radius1, 2.0, this);
  KV_ADD_PROPERTY(Radius1, "Radius1", nullptr, Obj::Prop_None, nullptr);
  prepare(Radius2, 4.0, this);
  KV_ADD_PROPERTY(Radius2, "Radius2", nullptr, Obj::Prop_None, nullptr);
  prepare(Sampling, 50, this);
  KV_ADD_PROPERTY(Sampling, "Sampling", nullptr, Obj::Prop_None, nullptr);
}
bool Ellipsoid::always_run() const { return anyTouched(*this, Radius1, Radius2, Sampling); }
Obj::ProjectObjectExecReturn* Ellipsoid::execute() {
  return build(MeshObject::createEllipsoid(single(Radius1), single(Radius2), whole(Sampling)),
               "Cannot create ellipsoid");
}

Cylinder::Cylinder() {
  prepare(Radius, 2.0, this);
  KV_ADD_PROPERTY(Radius, "Radius", nullptr, Obj::Prop_None, nullptr);
  prepare(Length, 10.0, this);
  KV_ADD_PROPERTY(Length, "Length", nullptr, Obj::Prop_None, nullptr);
  prepare(EdgeLength, 1.0, this);
  KV_ADD_PROPERTY(EdgeLength, "Edge Length", nullptr, Obj::Prop_None, nullptr);
  prepare(Closed, true, this);
  KV_ADD_PROPERTY(Closed, "Closed", nullptr, Obj::Prop_None, nullptr);
  prepare(Sampling, 50, this);
  KV_ADD_PROPERTY(Sampling, "Sampling", nullptr, Obj::Prop_None, nullptr);
}
bool Cylinder::always_run() const { return anyTouched(*this, Radius, Length, EdgeLength, Closed, Sampling); }
Obj::ProjectObjectExecReturn* Cylinder::execute() {
  return build(MeshObject::createCylinder(single(Radius), single(Length), Closed.get_value() ? 1 : 0,
                                          single(EdgeLength), whole(Sampling)),
               "Cannot create cylinder");
}

Cone::Cone() {
  prepare(Radius1, 2.0, this);
  KV_ADD_PROPERTY(Radius1, "Radius1", nullptr, Obj::Prop_None, nullptr);
  prepare(Radius2, 4.0, this);
  KV_ADD_PROPERTY(Radius2, "Radius2", nullptr, Obj::Prop_None, nullptr);
  prepare(Length, 10.0, this);
  KV_ADD_PROPERTY(Length, "Length", nullptr, Obj::Prop_None, nullptr);
  prepare(EdgeLength, 1.0, this);
  KV_ADD_PROPERTY(EdgeLength, "Edge Length", nullptr, Obj::Prop_None, nullptr);
  prepare(Closed, true, this);
  KV_ADD_PROPERTY(Closed, "Closed", nullptr, Obj::Prop_None, nullptr);
  prepare(Sampling, 50, this);
  KV_ADD_PROPERTY(Sampling, "Sampling", nullptr, Obj::Prop_None, nullptr);
}
bool Cone::always_run() const { return anyTouched(*this, Radius1, Radius2, Length, EdgeLength, Closed, Sampling); }
Obj::ProjectObjectExecReturn* Cone::execute() {
  return build(MeshObject::createCone(single(Radius1), single(Radius2), single(Length), Closed.get_value() ? 1 : 0,
                                      single(EdgeLength), whole(Sampling)),
               "Cannot create cone");
}

Torus::Torus() {
  prepare(Radius1, 10.0, this);
  KV_ADD_PROPERTY(Radius1, "Radius1", nullptr, Obj::Prop_None, nullptr);
  prepare(Radius2, 2.0, this);
  KV_ADD_PROPERTY(Radius2, "Radius2", nullptr, Obj::Prop_None, nullptr);
  prepare(Sampling, 50, this);
  KV_ADD_PROPERTY(Sampling, "Sampling", nullptr, Obj::Prop_None, nullptr);
}
bool Torus::always_run() const { return anyTouched(*this, Radius1, Radius2, Sampling); }
Obj::ProjectObjectExecReturn* Torus::execute() {
  return build(MeshObject::createTorus(single(Radius1), single(Radius2), whole(Sampling)), "Cannot create torus");
}

Cube::Cube() {
  prepare(Length, 10.0, this);
  KV_ADD_PROPERTY(Length, "Length", "Cube", Obj::Prop_None, "The length of the cube");
  prepare(Width, 10.0, this);
  KV_ADD_PROPERTY(Width, "Width", "Cube", Obj::Prop_None, "The width of the cube");
  prepare(Height, 10.0, this);
  KV_ADD_PROPERTY(Height, "Height", "Cube", Obj::Prop_None, "The height of the cube");
}
bool Cube::always_run() const { return anyTouched(*this, Length, Width, Height); }
Obj::ProjectObjectExecReturn* Cube::execute() {
  return build(MeshObject::createCube(single(Length), single(Width), single(Height)), "Cannot create cube");
}

}  // namespace Mesh
