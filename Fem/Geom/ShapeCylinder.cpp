#include "ShapeCylinder.h"

#include <json/json.h>

#include <BRepPrimAPI_MakeCylinder.hxx>
#include <Standard_Failure.hxx>
#include <algorithm>
#include <gp_Ax2.hxx>

#include "ApplicationDPImporter.h"
#include "Console.h"
#include "Hdf5FileReader.h"
#include "Hdf5FileWriter.h"
#include "PersistenceHelpers.h"

KV_PROPERTY_SOURCE(Geom::ShapeCylinder, Geom::PrimitiveShape)

namespace Geom {

ShapeCylinder::ShapeCylinder() {
  Normal.set_value_no_event(0, 0, 1);
  Normal.set_container(this);
  KV_ADD_PROPERTY(Normal, "Normal", "Geometry", Obj::Prop_None,
                  "Normal direction of cylinder base");
  Radius.set_value_no_event(5.0);
  Radius.set_container(this);
  KV_ADD_PROPERTY(Radius, "Radius", "Geometry", Obj::Prop_None, "Radius of cylinder");
  Height.set_value_no_event(30.0);
  Height.set_container(this);
  KV_ADD_PROPERTY(Height, "Height", "Geometry", Obj::Prop_None, "Height of cylinder");
  Angle.set_value_no_event(360.0);
  Angle.set_container(this);
  KV_ADD_PROPERTY(Angle, "Angle", "Geometry", Obj::Prop_None, "Angle of cylinder");
  setParameters({&Normal, &Radius, &Height, &Angle});
  mVersion = 1;
  mPrimitiveKind = 4;
  delete execute();
}

ShapeCylinder::~ShapeCylinder() = default;

const char* ShapeCylinder::get_viewfeeder_name() const {
  return "GeomGui::ViewFeederShapeCylinder";
}

Obj::ProjectObjectExecReturn* ShapeCylinder::execute() {
  const double radius = Radius.get_value();
  const double height = Height.get_value();
  const Viraz::Vector3<double>& n = Normal.get_value();
  if (auto* refused = refuseNonFinite("cylinder", {{"Radius", radius},
                                                   {"Height", height},
                                                   {"Angle", Angle.get_value()},
                                                   {"Normal", n.x},
                                                   {"Normal", n.y},
                                                   {"Normal", n.z}}))
    return refused;
  Viraz::MsgConsoleSingleton& console = Viraz::MsgConsoleSingleton::Instance();
  // A radius or height of the kernel's tolerance (1e-7) is none: the maker builds a cylinder
  // of that radius that the kernel's checker finds invalid, and one of that height of two
  // thirds of its volume.
  if (radius <= 1e-7) {
    console.Error("Error: too small cylinder radius %.17g.\n", radius);
    return failure("Error: too small cylinder radius");
  }
  if (height <= 1e-7) {
    console.Error("Error: too small cylinder height %.17g.\n", height);
    return failure("Error: too small cylinder height");
  }
  // The sweep is a part of one turn: the maker builds a flat or an overlapping solid, and
  // calls it done, for an angle of 0 or more than a turn. Its rim, or the gap it leaves at the
  // rim, within twice the kernel's tolerance puts the two side faces' edges on one another: a
  // sector of no width is refused, a gap of none is the whole turn.
  double angle = degrees(Angle);
  const double closeAngle = closingAngle(radius);
  if (angle <= 1e-7 || angle <= closeAngle) {
    console.Error("Error: too small cylinder angle %.17g.\n", angle);
    return failure("Error: too small cylinder angle");
  }
  if (angle > 360.0 + 1e-7) {
    console.Error("Error: too large cylinder angle %.17g.\n", angle);
    return failure("Error: too large cylinder angle");
  }
  if (angle >= 360.0 - closeAngle) angle = 360.0;
  try {
    const gp_Ax2 axes(gp_Pnt(0, 0, 0), gp_Dir(n.x, n.y, n.z));
    BRepPrimAPI_MakeCylinder cylinder(axes, radius, height, std::min(angle, 360.0) / 180.0 * M_PI);
    if (auto* refused = refuseInvalid("cylinder", cylinder.Shape())) return refused;
    Shape.set_value(cylinder.Shape());
  } catch (const Standard_Failure& error) {
    return failure(error.GetMessageString() ? error.GetMessageString() : "");
  }
  return ShapeFeature::execute();
}

void ShapeCylinder::on_changed(const Obj::Property* property) {
  if (isParameter(property))
    parameterChanged(property);
  else if (property == &Suppressed)
    suppressionChanged(property);
  else
    PrimitiveShape::on_changed(property);
}

int ShapeCylinder::check_input() {
  setObjectState(Interface::Valid);
  return Interface::Valid;
}

void ShapeCylinder::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* cylinder = dynamic_cast<const ShapeCylinder*>(&other)) {
    Normal = cylinder->Normal;
    Radius = cylinder->Radius;
    Height = cylinder->Height;
    Angle = cylinder->Angle;
  }
  PrimitiveShape::deepCopy(other);
}

void ShapeCylinder::onUnitsChanged(const kvUnit::UnitSystemsDS& units) {
  convertPartValues(units);
  convertLength(Radius, units);
  convertLength(Height, units);
  Angle.onUnitsChanged(units);
  convertPlacement(units);
}

void ShapeCylinder::save(Hdf5FileWriter& writer, const std::string& path) {
  const std::string own = prepare_own_group(writer, path, "ShapeCylinder");
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    const Viraz::Vector3<double>& n = Normal.get_value();
    writeAttribute(*group, "Normal", std::vector<double>{n.x, n.y, n.z}, "ShapeCylinder::Normal");
    writeAttribute(*group, "Radius", Radius.get_value(), "ShapeCylinder::Radius");
    writeAttribute(*group, "Height", Height.get_value(), "ShapeCylinder::Height");
    writeAttribute(*group, "Angle", Angle.get_value(), "ShapeCylinder::Angle");
  }
  PrimitiveShape::save(writer, own);
}

void ShapeCylinder::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!mProject || !group) return;
  using Importer = Obj::ApplicationDPImporter;
  Importer::resumeAttribute(group, "Normal", Normal, false);
  Importer::resumeAttribute(group, "Radius", Radius, false);
  Importer::resumeAttribute(group, "Height", Height, false);
  // The last one announced: one rebuild from all four values.
  if (!Importer::resumeAttribute(group, "Angle", Angle, true)) Angle.poke();
  PrimitiveShape::resume(reader, path);
}

void ShapeCylinder::save_jsonDB(Json::Value& value) {
  writeJsonHeader(value, true);
  const Viraz::Vector3<double>& n = Normal.get_value();
  for (double component : {n.x, n.y, n.z}) value["normal"].append(component);
  value["radius"] = Radius.get_value();
  value["height"] = Height.get_value();
  value["angle"] = Angle.get_value();
}

}  // namespace Geom
