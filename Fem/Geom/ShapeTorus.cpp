#include "ShapeTorus.h"

#include <json/json.h>

#include <BRepAlgoAPI_Check.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepLib.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <ElCLib.hxx>
#include <Precision.hxx>
#include <Standard_ConstructionError.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Circ.hxx>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ApplicationDPImporter.h"
#include "Console.h"
#include "Hdf5FileReader.h"
#include "Hdf5FileWriter.h"
#include "PersistenceHelpers.h"

KV_PROPERTY_SOURCE(Geom::ShapeTorus, Geom::PrimitiveShape)

namespace Geom {

ShapeTorus::ShapeTorus() {
  Radius1.set_value_no_event(10.0);
  Radius1.set_container(this);
  KV_ADD_PROPERTY(Radius1, "Radius 1", "Geometry", Obj::Prop_None, "The radius of the torus");
  Radius2.set_value_no_event(2.0);
  Radius2.set_container(this);
  KV_ADD_PROPERTY(Radius2, "Radius 2", "Geometry", Obj::Prop_None, "The radius of the torus");
  Angle1.set_value_no_event(-180.0);
  Angle1.set_container(this);
  KV_ADD_PROPERTY(Angle1, "Angle 1", "Geometry", Obj::Prop_None, "The angle of the torus");
  Angle2.set_value_no_event(180.0);
  Angle2.set_container(this);
  KV_ADD_PROPERTY(Angle2, "Angle 2", "Geometry", Obj::Prop_None, "The angle of the torus");
  Angle3.set_value_no_event(360.0);
  Angle3.set_container(this);
  KV_ADD_PROPERTY(Angle3, "Angle 3", "Geometry", Obj::Prop_None, "The angle of the torus");
  setParameters({&Radius1, &Radius2, &Angle1, &Angle2, &Angle3});
  mVersion = 1;
  mPrimitiveKind = 9;
  delete execute();
}

ShapeTorus::~ShapeTorus() = default;

const char* ShapeTorus::get_viewfeeder_name() const { return "GeomGui::ViewFeederShapeTorus"; }

namespace {

/// The solid of a part of the tube from `from` to `to` degrees, closed by lines to the axis as
/// the kernel closes it, swept about the axis by `sweep` degrees: the profile is the arc in the
/// plane y = 0 round (ring, 0, 0), the lines from its ends to the axis, and the axis between.
TopoDS_Solid sweptTubePart(double ring, double tube, double from, double to, double sweep) {
  const gp_Ax2 frame(gp_Pnt(ring, 0, 0), -gp::DY(), gp::DX());
  const gp_Circ circle(frame, tube);
  const double u0 = from / 180.0 * M_PI, u1 = to / 180.0 * M_PI;
  const gp_Pnt start = ElCLib::Value(u0, circle), end = ElCLib::Value(u1, circle);
  const gp_Pnt startOnAxis(0, 0, start.Z()), endOnAxis(0, 0, end.Z());
  BRepBuilderAPI_MakeWire wire;
  wire.Add(BRepBuilderAPI_MakeEdge(circle, u0, u1).Edge());
  wire.Add(BRepBuilderAPI_MakeEdge(end, endOnAxis).Edge());
  if (startOnAxis.Distance(endOnAxis) > Precision::Confusion())
    wire.Add(BRepBuilderAPI_MakeEdge(endOnAxis, startOnAxis).Edge());
  wire.Add(BRepBuilderAPI_MakeEdge(startOnAxis, start).Edge());
  const TopoDS_Face profile = BRepBuilderAPI_MakeFace(wire.Wire(), Standard_True).Face();
  BRepPrimAPI_MakeRevol revolution(profile, gp::OZ(), sweep / 180.0 * M_PI, Standard_False);
  TopExp_Explorer solid(revolution.Shape(), TopAbs_SOLID);
  if (!solid.More()) throw Standard_ConstructionError("Error: the torus part makes no solid.");
  return TopoDS::Solid(solid.Current());
}

}  // namespace

Obj::ProjectObjectExecReturn* ShapeTorus::execute() {
  const double r1 = Radius1.get_value();
  const double r2 = Radius2.get_value();
  const double a1 = degrees(Angle1);
  const double a2 = degrees(Angle2);
  const double a3 = degrees(Angle3);
  if (auto* refused = refuseNonFinite(
          "torus",
          {{"Radius 1", r1}, {"Radius 2", r2}, {"Angle 1", a1}, {"Angle 2", a2}, {"Angle 3", a3}}))
    return refused;
  auto refuse = [](const char* format, auto... values) {
    char text[160];
    std::snprintf(text, sizeof text, format, values...);
    Viraz::MsgConsoleSingleton::Instance().Error("%s", text);
    return failure(text);
  };
  // Open CASCADE refuses a negative radius with an empty message, and a tube wider than the
  // ring with one about a circle: both are refused here with the torus's own texts.
  // A radius of the kernel's tolerance (1e-7) makes a torus its checker finds invalid.
  if (r1 <= 1e-7) return refuse("Error: Too small torus raduis for r1=%.17g.\n", r1);
  if (r2 <= 1e-7) return refuse("Error: Too small torus raduis for r2=%.17g.\n", r2);
  if (r2 > r1) return refuse("Error: Too large torus raduis for r2=%.17g.\n", r2);
  // Any start angle of the tube is fine, but it must end after it starts; the sweep about the
  // axis is a part of one turn. A sweep whose arc at its rim (the tube's radius round the tube,
  // the ring's outer radius about the axis), or the gap it leaves there, is within twice the
  // kernel's tolerance puts its end faces on one another: a sector of no width is refused, a
  // gap of none is the whole turn.
  const double tubeClose = closingAngle(r2);
  const double ringClose = closingAngle(r1 + r2);
  if (a2 - a1 <= std::max(1e-7, tubeClose))
    return refuse("Error: Too small torus angle for a2-a1=%.17g.\n", a2 - a1);
  if (a2 - a1 > 360.0 + 1e-7)
    return refuse("Error: Too large torus angle for a2-a1=%.17g.\n", a2 - a1);
  if (a3 <= std::max(1e-7, ringClose))
    return refuse("Error: Too small torus angle for a3=%.17g.\n", a3);
  if (a3 > 360.0 + 1e-7) return refuse("Error: Too large torus angle for a3=%.17g.\n", a3);
  const double tubeEnd = a2 - a1 >= 360.0 - tubeClose ? a1 + 360.0 : a2;
  const double ringAngle = a3 >= 360.0 - ringClose ? 360.0 : a3;
  try {
    const bool part = tubeEnd - a1 < 360.0;
    TopoDS_Solid solid;
    try {
      BRepPrimAPI_MakeTorus torus(r1, r2, a1 / 180.0 * M_PI, tubeEnd / 180.0 * M_PI,
                                  ringAngle / 180.0 * M_PI);
      solid = torus.Solid();
      // A part of the tube is closed by discs to the axis. Where its arc runs downwards (from
      // 90 over the inner side to 270 degrees) the kernel turns that solid inside out, of
      // negative volume: it is turned the right way out.
      BRepLib::OrientClosedSolid(solid);
    } catch (const Standard_Failure&) {
      // A sector of the ring over a part of the tube that reaches the inner side (90 to 270
      // degrees swept by 90) the kernel cannot make, and says so with an empty message: the
      // part's profile is swept instead.
      if (!part || ringAngle >= 360.0) throw;
      solid = sweptTubePart(r1, r2, a1, tubeEnd, ringAngle);
      BRepLib::OrientClosedSolid(solid);
    }
    // Those discs lie on one another when both ends of the arc are at one height (0 to 180
    // degrees, the upper half), or cut through the arc (30 to 300 degrees): the checker finds
    // nothing wrong with such a solid, but it overlaps itself.
    if (part && !BRepAlgoAPI_Check(solid, Standard_False, Standard_True).IsValid())
      return refuse("Error: Torus angles a1=%.17g and a2=%.17g make a solid that overlaps itself.\n",
                    a1, a2);
    if (auto* refused = refuseInvalid("torus", solid)) return refused;
    Shape.set_value(solid);
  } catch (const Standard_Failure& error) {
    return failure(error.GetMessageString() ? error.GetMessageString() : "");
  }
  return Obj::ProjectObject::StdReturn;
}

void ShapeTorus::on_changed(const Obj::Property* property) {
  if (isParameter(property)) {
    if (testStatus(NoRebuildBit)) {
      PrimitiveShape::on_changed(property);
      return;
    }
    parameterChanged(property);
  } else if (property == &Shape && Shape.testStatus(RebuildShapeBit)) {
    Shape.setStatus(RebuildShapeBit, false);
    delete refresh();
  } else if (property == &Suppressed) {
    suppressionChanged(property);
  } else {
    PrimitiveShape::on_changed(property);
  }
}

int ShapeTorus::check_input() {
  setObjectState(Interface::Valid);
  return Interface::Valid;
}

void ShapeTorus::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* torus = dynamic_cast<const ShapeTorus*>(&other)) {
    Radius1 = torus->Radius1;
    Radius2 = torus->Radius2;
    Angle1 = torus->Angle1;
    Angle2 = torus->Angle2;
    Angle3 = torus->Angle3;
  }
  PrimitiveShape::deepCopy(other);
}

void ShapeTorus::onUnitsChanged(const kvUnit::UnitSystemsDS& units) {
  convertPartValues(units);
  convertLength(Radius1, units);
  convertLength(Radius2, units);
  Angle1.onUnitsChanged(units);
  Angle2.onUnitsChanged(units);
  Angle3.onUnitsChanged(units);
  convertPlacement(units);
}

void ShapeTorus::save(Hdf5FileWriter& writer, const std::string& path) {
  const std::string own = prepare_own_group(writer, path, "ShapeTorus");
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    writeAttribute(*group, "Radius1", Radius1.get_value(), "ShapeTorus::Radius1");
    writeAttribute(*group, "Radius2", Radius2.get_value(), "ShapeTorus::Radius2");
    writeAttribute(*group, "Angle1", Angle1.get_value(), "ShapeTorus::Angle1");
    writeAttribute(*group, "Angle2", Angle2.get_value(), "ShapeTorus::Angle2");
    writeAttribute(*group, "Angle3", Angle3.get_value(), "ShapeTorus::Angle3");
  }
  PrimitiveShape::save(writer, own);
}

void ShapeTorus::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!mProject || !group) return;
  using Importer = Obj::ApplicationDPImporter;
  Importer::resumeAttribute(group, "Radius1", Radius1, true);
  Importer::resumeAttribute(group, "Radius2", Radius2, true);
  Importer::resumeAttribute(group, "Angle1", Angle1, true);
  Importer::resumeAttribute(group, "Angle2", Angle2, true);
  Importer::resumeAttribute(group, "Angle3", Angle3, true);
  PrimitiveShape::resume(reader, path);
}

void ShapeTorus::save_jsonDB(Json::Value& value) {
  writeJsonHeader(value, true);
  value["radius1"].append(Radius1.get_value());
  value["radius2"].append(Radius2.get_value());
  value["angle1"].append(Angle1.get_value());
  value["angle2"].append(Angle2.get_value());
  value["angle3"].append(Angle3.get_value());
}

void ShapeTorus::load_jsonDB(Json::Value&) {}

}  // namespace Geom
