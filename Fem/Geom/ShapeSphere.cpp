/*
 * Builds a solid sphere from one length and carries that length through copying, unit changes and
 * storage. execute() reads Radius, refuses values the kernel handles badly, and hands the finished
 * solid to Shape; on_changed() sends a new radius to the shared parameter handling. save() and
 * resume() treat the radius first and then let PrimitiveShape handle its own part in the same
 * group.
 */
#include "ShapeSphere.h"

#include <json/json.h>

#include <BRepPrimAPI_MakeSphere.hxx>
#include <Standard_Failure.hxx>

#include "ApplicationDPImporter.h"
#include "Hdf5FileReader.h"
#include "Hdf5FileWriter.h"
#include "PersistenceHelpers.h"

KV_PROPERTY_SOURCE(Geom::ShapeSphere, Geom::PrimitiveShape)

namespace Geom {

ShapeSphere::ShapeSphere() {
  Radius.set_value_no_event(5.0);
  Radius.set_container(this);
  KV_ADD_PROPERTY(Radius, "Radius", "Geometry", Obj::Prop_None, "The radius of the sphere");
  setParameters({&Radius});
  mVersion = 1;
  mPrimitiveKind = 7;
  // Runs after Radius has its value, since execute() reads it: a new object is built with a radius
  // of 5. A virtual call in a constructor reaches this class's version.
  delete execute();
}

ShapeSphere::~ShapeSphere() = default;

const char* ShapeSphere::get_viewfeeder_name() const { return "GeomGui::ViewFeederShapeSphere"; }

Obj::ProjectObjectExecReturn* ShapeSphere::execute() {
  const double radius = Radius.get_value();
  if (auto* refused = refuseNonFinite("sphere", {{"Radius", radius}})) return refused;
  // Open CASCADE fails on a negative radius with an empty message: refused here with the text
  // of a zero one. A radius of its tolerance (1e-7) makes a sphere its checker finds invalid.
  if (radius <= 1e-7) return failure("Error: too small raduis.\n");
  try {
    BRepPrimAPI_MakeSphere sphere(radius, 2 * M_PI);
    if (auto* refused = refuseInvalid("sphere", sphere.Shape())) return refused;
    // Reached only by a solid that passed the check, so a refused or throwing build leaves the
    // earlier Shape in place.
    Shape.set_value(sphere.Shape());
  } catch (const Standard_Failure& error) {
    return failure(error.GetMessageString() ? error.GetMessageString() : "");
  }
  return ShapeFeature::execute();
}

void ShapeSphere::on_changed(const Obj::Property* property) {
  if (isParameter(property))
    parameterChanged(property);
  else if (property == &Suppressed)
    suppressionChanged(property);
  else
    PrimitiveShape::on_changed(property);
}

int ShapeSphere::check_input() {
  setObjectState(Interface::Valid);
  return Interface::Valid;
}

void ShapeSphere::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* sphere = dynamic_cast<const ShapeSphere*>(&other)) Radius = sphere->Radius;
  PrimitiveShape::deepCopy(other);
}

void ShapeSphere::onUnitsChanged(const kvUnit::UnitSystemsDS& units) {
  convertPartValues(units);
  convertLength(Radius, units);
  convertPlacement(units);
}

void ShapeSphere::save(Hdf5FileWriter& writer, const std::string& path) {
  const std::string own = prepare_own_group(writer, path, "ShapeSphere");
  {
    // The block ends the life of this group handle before the base class writes to the same group.
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    writeAttribute(*group, "Radius", Radius.get_value(), "ShapeSphere::Radius");
  }
  PrimitiveShape::save(writer, own);
}

void ShapeSphere::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!mProject || !group) return;
  Obj::ApplicationDPImporter::resumeAttribute(group, "Radius", Radius, true);
  PrimitiveShape::resume(reader, path);
}

void ShapeSphere::save_jsonDB(Json::Value& value) {
  writeJsonHeader(value, true);
  // append() makes an array, so in a fresh value a radius of 5 is written as [5.0].
  value["radius"].append(Radius.get_value());
}

}  // namespace Geom
