/*
 * Builds a flat disc as a shell of one face from a radius, and stores, copies and converts the
 * disc's three parameters. The constructor registers them through setParameters, so that
 * on_changed can tell them from the inherited properties and hand them to parameterChanged. save
 * and resume use the same attribute names, and both end in the PrimitiveShape version.
 */
#include "ShapeCircle.h"

#include <json/json.h>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <gp_Circ.hxx>

#include "ApplicationDPImporter.h"
#include "Hdf5FileReader.h"
#include "Hdf5FileWriter.h"
#include "PersistenceHelpers.h"

KV_PROPERTY_SOURCE(Geom::ShapeCircle, Geom::PrimitiveShape)

namespace Geom {

ShapeCircle::ShapeCircle() {
  Radius.set_value_no_event(2.0);
  Radius.set_container(this);
  KV_ADD_PROPERTY(Radius, "Radius", "Geometry", Obj::Prop_None, "Radius of the circle");
  Angle1.set_value_no_event(0.0);
  Angle1.set_container(this);
  KV_ADD_PROPERTY(Angle1, "Angle 1", "Geometry", Obj::Prop_None, "Angle started");
  Angle2.set_value_no_event(360.0);
  Angle2.set_container(this);
  KV_ADD_PROPERTY(Angle2, "Angle 2", "Geometry", Obj::Prop_None, "Angle ended");
  setParameters({&Radius, &Angle1, &Angle2});
  mVersion = 1;
  mPrimitiveKind = 2;
  // Index 1 is "Shell" in ShapeFeature::TopologyEnums, a structure that has a thickness, so
  // Thickness is made visible with it.
  StructureType.set_value_no_event(1);
  Thickness.setStatus(Obj::Property::Hidden, false);
  // Builds the first shape from the defaults above, so it has to follow them; the result object is
  // not needed and is freed at once.
  delete execute();
}

ShapeCircle::~ShapeCircle() = default;

const char* ShapeCircle::get_viewfeeder_name() const { return "GeomGui::ViewFeederShapeCircle"; }

void ShapeCircle::refreshProperties(bool all) { ShapeFeature::refreshProperties(all); }
void ShapeCircle::initPropertiesAfterCreation() {}

Obj::ProjectObjectExecReturn* ShapeCircle::execute() {
  if (auto* refused = refuseNonFinite("circle", {{"Radius", Radius.get_value()}})) return refused;
  // A disc within the kernel's tolerance is no face: the face maker calls a radius of 0 "not
  // planar" and builds one of 1e-9. A negative radius is the circle's own error.
  const double radius = Radius.get_value();
  if (radius >= 0.0 && radius < 1e-7) return failure("Error: too small circle radius");
  // A default gp_Circ lies in the plane z = 0 around the origin. ShapeFeature::on_changed adds the
  // placement once Shape is set.
  gp_Circ circle;
  circle.SetRadius(Radius.get_value());
  BRepBuilderAPI_MakeEdge edge(circle);
  BRepBuilderAPI_MakeWire wire(edge.Edge());
  // Standard_True accepts a planar wire only.
  BRepBuilderAPI_MakeFace face(wire.Wire(), Standard_True);
  return setShellOf(face, "circle");
}

void ShapeCircle::on_changed(const Obj::Property* property) {
  if (isParameter(property))
    parameterChanged(property);
  else if (property == &Suppressed)
    suppressionChanged(property);
  else
    PrimitiveShape::on_changed(property);
}

int ShapeCircle::check_input() {
  setObjectState(Interface::Valid);
  return Interface::Valid;
}

void ShapeCircle::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  // An object of another type leaves the three parameters alone and passes only through the base
  // copy.
  if (const auto* circle = dynamic_cast<const ShapeCircle*>(&other)) {
    Radius = circle->Radius;
    Angle1 = circle->Angle1;
    Angle2 = circle->Angle2;
  }
  PrimitiveShape::deepCopy(other);
}

void ShapeCircle::onUnitsChanged(const kvUnit::UnitSystemsDS& units) {
  convertPartValues(units);
  convertLength(Radius, units);
  Angle1.onUnitsChanged(units);
  Angle2.onUnitsChanged(units);
  // Last, because convertPlacement moves mPlacementUnit on to the new unit; a step that needs the
  // old one has to run before it.
  convertPlacement(units);
}

void ShapeCircle::save(Hdf5FileWriter& writer, const std::string& path) {
  const std::string own = prepare_own_group(writer, path, "ShapeCircle");
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    writeAttribute(*group, "Radius", Radius.get_value(), "ShapeCircle::Radius");
    writeAttribute(*group, "Angle1", Angle1.get_value(), "ShapeCircle::Angle1");
    writeAttribute(*group, "Angle2", Angle2.get_value(), "ShapeCircle::Angle2");
  }
  // Writes into the same group, after the block above has let go of its own handle.
  PrimitiveShape::save(writer, own);
}

void ShapeCircle::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!mProject || !group) return;
  using Importer = Obj::ApplicationDPImporter;
  Importer::resumeAttribute(group, "Radius", Radius, true);
  Importer::resumeAttribute(group, "Angle1", Angle1, true);
  Importer::resumeAttribute(group, "Angle2", Angle2, true);
  PrimitiveShape::resume(reader, path);
}

void ShapeCircle::save_jsonDB(Json::Value& value) {
  writeJsonHeader(value, true);
  // append makes an array: in a fresh value a radius of 2 is written as [2.0], while shape_type
  // and thickness are plain numbers.
  value["radius"].append(Radius.get_value());
  value["angle1"].append(Angle1.get_value());
  value["angle2"].append(Angle2.get_value());
  value["shape_type"] = getStructureType();
  value["thickness"] = Thickness.get_value();
}

}  // namespace Geom
