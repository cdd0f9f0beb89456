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

void ranges(Obj::PropertyDecimalRange& p) { p.set_ranges(&MeshPrimitive::decimalRange); }
void ranges(Obj::PropertyIntegerRange& p) { p.set_ranges(&MeshPrimitive::integerRange); }
void ranges(Obj::PropertyBoolean&) {}

/// Declares one parameter of a primitive with its default (and its range).
template <class Parameter, class Value>
void declare(Obj::PropertyCoreData& table, Obj::PropertyDS* owner, Parameter& parameter, const char* name, Value value,
             const char* group = nullptr, const char* description = nullptr) {
  parameter.set_value_no_event(value);
  ranges(parameter);
  parameter.set_container(owner);
  table.add_property(owner, name, &parameter, group, Obj::Prop_None, description);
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
  declare(propertyData, this, Radius, "Radius", 5.0);
  declare(propertyData, this, Sampling, "Sampling", 50);
}
bool Sphere::always_run() const { return anyTouched(*this, Radius, Sampling); }
Obj::ProjectObjectExecReturn* Sphere::execute() {
  return build(MeshObject::createSphere(single(Radius), whole(Sampling)), "Cannot create sphere");
}

Ellipsoid::Ellipsoid() {
  declare(propertyData, this, Radius1, "Radius1", 2.0);
  declare(propertyData, this, Radius2, "Radius2", 4.0);
  declare(propertyData, this, Sampling, "Sampling", 50);
}
bool Ellipsoid::always_run() const { return anyTouched(*this, Radius1, Radius2, Sampling); }
Obj::ProjectObjectExecReturn* Ellipsoid::execute() {
  return build(MeshObject::createEllipsoid(single(Radius1), single(Radius2), whole(Sampling)),
               "Cannot create ellipsoid");
}

Cylinder::Cylinder() {
  declare(propertyData, this, Radius, "Radius", 2.0);
  declare(propertyData, this, Length, "Length", 10.0);
  declare(propertyData, this, EdgeLength, "Edge Length", 1.0);
  declare(propertyData, this, Closed, "Closed", true);
  declare(propertyData, this, Sampling, "Sampling", 50);
}
bool Cylinder::always_run() const { return anyTouched(*this, Radius, Length, EdgeLength, Closed, Sampling); }
Obj::ProjectObjectExecReturn* Cylinder::execute() {
  return build(MeshObject::createCylinder(single(Radius), single(Length), Closed.get_value() ? 1 : 0,
                                          single(EdgeLength), whole(Sampling)),
               "Cannot create cylinder");
}

Cone::Cone() {
  declare(propertyData, this, Radius1, "Radius1", 2.0);
  declare(propertyData, this, Radius2, "Radius2", 4.0);
  declare(propertyData, this, Length, "Length", 10.0);
  declare(propertyData, this, EdgeLength, "Edge Length", 1.0);
  declare(propertyData, this, Closed, "Closed", true);
  declare(propertyData, this, Sampling, "Sampling", 50);
}
bool Cone::always_run() const { return anyTouched(*this, Radius1, Radius2, Length, EdgeLength, Closed, Sampling); }
Obj::ProjectObjectExecReturn* Cone::execute() {
  return build(MeshObject::createCone(single(Radius1), single(Radius2), single(Length), Closed.get_value() ? 1 : 0,
                                      single(EdgeLength), whole(Sampling)),
               "Cannot create cone");
}

Torus::Torus() {
  declare(propertyData, this, Radius1, "Radius1", 10.0);
  declare(propertyData, this, Radius2, "Radius2", 2.0);
  declare(propertyData, this, Sampling, "Sampling", 50);
}
bool Torus::always_run() const { return anyTouched(*this, Radius1, Radius2, Sampling); }
Obj::ProjectObjectExecReturn* Torus::execute() {
  return build(MeshObject::createTorus(single(Radius1), single(Radius2), whole(Sampling)), "Cannot create torus");
}

Cube::Cube() {
  declare(propertyData, this, Length, "Length", 10.0, "Cube", "The length of the cube");
  declare(propertyData, this, Width, "Width", 10.0, "Cube", "The width of the cube");
  declare(propertyData, this, Height, "Height", 10.0, "Cube", "The height of the cube");
}
bool Cube::always_run() const { return anyTouched(*this, Length, Width, Height); }
Obj::ProjectObjectExecReturn* Cube::execute() {
  return build(MeshObject::createCube(single(Length), single(Width), single(Height)), "Cannot create cube");
}

}  // namespace Mesh
