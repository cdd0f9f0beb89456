/*
 * Gives the parametric primitives their shared change handling, value checks and conversion of a
 * built face into the stored shape. A derived class registers its parameters, and a change to one
 * rebuilds the shape, marks the object dirty and the mesh groups obsolete, and then goes to the
 * shape feature's handling. The checks return null when they have no objection, otherwise a newly
 * allocated failure record that passes to the caller.
 */
#include "PrimitiveShape.h"

#include <json/json.h>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <Precision.hxx>
#include <TopoDS_Builder.hxx>
#include <TopoDS_Shell.hxx>
#include <algorithm>
#include <cmath>

#include "Hdf5FileReader.h"
#include "Hdf5FileWriter.h"
#include "HostServices.h"
#include "Project.h"
#include "UnitsHub.h"

KV_PROPERTY_SOURCE_ABSTRACT(Geom::PrimitiveShape, Geom::ShapeFeature)

namespace Geom {

PrimitiveShape::PrimitiveShape() = default;
PrimitiveShape::~PrimitiveShape() = default;

std::uint32_t PrimitiveShape::get_memory_usage() const { return 0; }

void PrimitiveShape::save(Hdf5FileWriter& writer, const std::string& path) {
  ShapeFeature::save(writer, path);
}

void PrimitiveShape::resume(Hdf5FileReader& reader, const std::string& path) {
  ShapeFeature::resume(reader, path);
}

void PrimitiveShape::on_changed(const Obj::Property* property) {
  ShapeFeature::on_changed(property);
}

const char* PrimitiveShape::get_viewfeeder_name() const {
  return "GeomGui::ViewFeederPrimitiveShape";
}

bool PrimitiveShape::always_run() const {
  // One touched parameter is enough; otherwise the shape feature decides.
  for (const Obj::Property* parameter : mParameters)
    if (parameter->isTouched()) return true;
  return ShapeFeature::always_run();
}

int PrimitiveShape::check_input() { return ShapeFeature::check_input(); }

void PrimitiveShape::deepCopy(const Obj::ProjectObject& other) { ShapeFeature::deepCopy(other); }

void PrimitiveShape::save_jsonDB(Json::Value&) {}
void PrimitiveShape::load_jsonDB(Json::Value&) {}

void PrimitiveShape::setParameters(std::initializer_list<Obj::Property*> parameters) {
  // Replaces the whole list, so a later call must name all parameters again. The pointers are not
  // owned and have to stay valid as long as the object uses them.
  mParameters.assign(parameters.begin(), parameters.end());
}

bool PrimitiveShape::isParameter(const Obj::Property* property) const {
  return std::find(mParameters.begin(), mParameters.end(), property) != mParameters.end();
}

void PrimitiveShape::markObsolete() {
  // Without a project neither mark is set, not even the dirty one.
  if (!mProject) return;
  setDirty(true);
  mProject->setSpecificObjectState(Obj::MeshGroupType, Interface::Obsolete);
}

void PrimitiveShape::parameterChanged(const Obj::Property* property) {
  // The caller owns the record that refresh returns; deleting it drops the message of a failed
  // rebuild.
  delete refresh();
  markObsolete();
  ShapeFeature::on_changed(property);
}

void PrimitiveShape::suppressionChanged(const Obj::Property* property) {
  // The parent is needed as the group to update, and only FEM and MD projects get this step; the
  // marks below are set in either case.
  if (mProject && mParent) {
    const kvCAE::DocTag kind = mProject->getDocTag();
    if (kind == kvCAE::DOC_FEM || kind == kvCAE::DOC_MD)
      HostServices::instance().updateMeshGroupStatus(*mParent);
  }
  markObsolete();
  ShapeFeature::on_changed(property);
}

void PrimitiveShape::writeJsonHeader(Json::Value& value, bool origin) const {
  value["obj_id"] = getObjectId();
  value["class"] = getTypeId().get_name();
  value["label"] = Label.get_value();
  if (origin) {
    const Viraz::Vector3<double>& position = Placement.get_value().getPosition();
    for (double coordinate : {position.x, position.y, position.z})
      value["origin"].append(coordinate);
  }
}

// With the tolerance of 1e-7, radius 1 gives about 1.15e-5 degrees and radius 10 a tenth of that.
// The radius must not be zero, as it is a divisor.
double PrimitiveShape::closingAngle(double radius) {
  return 2.0 * Precision::Confusion() / radius / M_PI * 180.0;
}

double PrimitiveShape::degrees(const Obj::PropertyQuantity& angle) {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  const kvUnit::UnitType degree = kvUnit::UnitType(302);
  // Without a units hub, or for an angle without a unit, the number is taken as degrees already.
  if (!hub || angle.unit == degree || angle.unit == kvUnit::UNIT_NONE) return angle.get_value();
  const double value = hub->convertByUnit(kvUnit::kvqAngle, angle.get_value(), angle.unit, degree);
  // The units convert with pi/180 to full precision, so 360 degrees shown in radians come back
  // as 360. An angle typed in radians with fewer digits of pi lands a little off a whole number
  // of degrees: within 1e-6 degrees it is that number, so full turns stay closed.
  const double whole = std::round(value);
  // For example, 6.28318531 radians is about 1.6e-7 degrees off 360 and becomes 360, while
  // 6.283185 is about 1.8e-5 off and stays as converted.
  return std::fabs(value - whole) < 1e-6 ? whole : value;
}

Obj::ProjectObjectExecReturn* PrimitiveShape::setShellOf(BRepBuilderAPI_MakeFace& face,
                                                        const char* what) {
  const int error = face.Error();
  if (error == BRepBuilderAPI_NoFace) return failure("no face");
  if (error == BRepBuilderAPI_NotPlanar) return failure("not planar");
  if (error == BRepBuilderAPI_ParametersOutOfRange) return failure("parameters out of range");
  if (error > BRepBuilderAPI_ParametersOutOfRange) return failure("unknown error");
  TopoDS_Builder builder;
  TopoDS_Shell shell;
  builder.MakeShell(shell);
  builder.Add(shell, face.Face());
  // Checked before "Shape" is set, so a refused face leaves the former shape in place.
  if (auto* refused = refuseInvalid(what, shell)) return refused;
  Shape.set_value(shell);
  return Obj::ProjectObject::StdReturn;
}

Obj::ProjectObjectExecReturn* PrimitiveShape::failure(const std::string& text) {
  return new Obj::ProjectObjectExecReturn(text.empty() ? "Unknown OCC exception" : text.c_str());
}

Obj::ProjectObjectExecReturn* PrimitiveShape::refuseNonFinite(
    const char* what, std::initializer_list<ParameterValue> values) {
  for (const ParameterValue& v : values) {
    // This test comes first because an infinite value would also meet the range test below and get
    // the wrong message, while NaN would slip through that one.
    if (!std::isfinite(v.value))
      return failure(std::string("Error: ") + what + " " + v.name + " is not a finite number.\n");
    if (Precision::IsInfinite(v.value))
      return failure(std::string("Error: ") + what + " " + v.name +
                     " is beyond the kernel's range of +-1e100.\n");
  }
  return nullptr;
}

Obj::ProjectObjectExecReturn* PrimitiveShape::refuseInvalid(const char* what,
                                                           const TopoDS_Shape& shape) {
  if (BRepCheck_Analyzer(shape).IsValid()) return nullptr;
  return failure(std::string("Error: too large ") + what +
                 ": the kernel's checker finds it invalid at this size.\n");
}

}  // namespace Geom
