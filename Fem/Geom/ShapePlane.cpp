/*
 * Builds a rectangular plate from two vectors that start at the origin of its own frame. execute
 * takes the length and direction of the first vector, but from the second only its length and the
 * side it points to, and hands the face on as a shell. The constructor runs it once for the
 * default plate, and on_changed passes later changes of the vectors to parameterChanged. Storage,
 * copying and unit conversion treat the vectors here and the rest in inherited methods.
 */
#include "ShapePlane.h"

#include <json/json.h>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <Geom_Plane.hxx>
#include <gp_Ax3.hxx>

#include "ApplicationDPImporter.h"
#include "Hdf5FileReader.h"
#include "Hdf5FileWriter.h"
#include "PersistenceHelpers.h"

KV_PROPERTY_SOURCE(Geom::ShapePlane, Geom::PrimitiveShape)

namespace Geom {

ShapePlane::ShapePlane() {
  LengthVector.set_value_no_event(10, 0, 0);
  LengthVector.set_container(this);
  KV_ADD_PROPERTY(LengthVector, "Length Vector", "Geometry", Obj::Prop_None,
                  "Diagonal point of plate");
  LengthVector.setDefaultQuantityUnitType(kvUnit::kvqLength);
  WidthVector.set_value_no_event(0, 10, 0);
  WidthVector.set_container(this);
  KV_ADD_PROPERTY(WidthVector, "Width Vector", "Geometry", Obj::Prop_None,
                  "Diagonal point of plate");
  WidthVector.setDefaultQuantityUnitType(kvUnit::kvqLength);
  setParameters({&LengthVector, &WidthVector});
  mVersion = 1;
  mPrimitiveKind = 6;
  StructureType.set_value_no_event(1);
  Thickness.setStatus(Obj::Property::Hidden, false);
  // The defaults give a plate of 10 by 10 in the plane z = 0 with its normal along +z, since the
  // cross product of (10, 0, 0) and (0, 10, 0) is (0, 0, 100).
  delete execute();
}

ShapePlane::~ShapePlane() = default;

const char* ShapePlane::get_viewfeeder_name() const { return "GeomGui::ViewFeederShapePlane"; }

// Goes straight to ShapeFeature, past whatever PrimitiveShape does under this name.
void ShapePlane::refreshProperties(bool all) { ShapeFeature::refreshProperties(all); }
void ShapePlane::initPropertiesAfterCreation() {}

Obj::ProjectObjectExecReturn* ShapePlane::execute() {
  const Viraz::Vector3<double> a = LengthVector.get_value();
  const Viraz::Vector3<double> b = WidthVector.get_value();
  // A NaN component would make the length NaN, and NaN < 1e-7 is false, so the two size tests
  // below would not stop it.
  if (auto* refused = refuseNonFinite("plate", {{"Length Vector", a.x},
                                                {"Length Vector", a.y},
                                                {"Length Vector", a.z},
                                                {"Width Vector", b.x},
                                                {"Width Vector", b.y},
                                                {"Width Vector", b.z}}))
    return refused;
  const double length = a.Length();
  const double width = b.Length();
  if (length < 1e-7) return failure("Length of plate is too small");
  if (width < 1e-7) return failure("Width of plate is too small");
  // The order of the factors decides which side the normal points to: swapping them turns it
  // round. Vectors that are not at right angles still give a rectangle: with (10, 0, 0) and (5, 5,
  // 0) the normal is +z, the y axis (0, 1, 0) and the width about 7.07, so the corner lies at (0,
  // 7.07, 0) and not at (5, 5, 0).
  const Viraz::Vector3<double> n = a % b;
  // The frame's x axis runs along the length vector, its y axis across it towards the width
  // vector (parallel vectors give Open CASCADE's zero-norm error).
  const gp_Ax3 frame(gp_Pnt(0, 0, 0), gp_Dir(n.x, n.y, n.z), gp_Dir(a.x, a.y, a.z));
  opencascade::handle<Geom_Plane> plane = new Geom_Plane(frame);
  // The bounds run from 0 along both axes of the frame, which puts a corner of the plate at the
  // origin, not its centre.
  BRepBuilderAPI_MakeFace face(plane, 0.0, length, 0.0, width, 1e-7);
  return setShellOf(face, "plate");
}

void ShapePlane::on_changed(const Obj::Property* property) {
  // Unlike in ShapeLine, nothing is caught here: an exception that leaves parameterChanged reaches
  // the caller.
  if (isParameter(property))
    parameterChanged(property);
  else if (property == &Suppressed)
    suppressionChanged(property);
  else
    PrimitiveShape::on_changed(property);
}

// Looks at no value and reports the plate as valid each time; the vectors are tested in execute,
// when the face is built.
int ShapePlane::check_input() {
  setObjectState(Interface::Valid);
  return Interface::Valid;
}

void ShapePlane::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* plate = dynamic_cast<const ShapePlane*>(&other)) {
    LengthVector = plate->LengthVector;
    WidthVector = plate->WidthVector;
  }
  PrimitiveShape::deepCopy(other);
}

void ShapePlane::onUnitsChanged(const kvUnit::UnitSystemsDS& units) {
  convertPartValues(units);
  convertLength(LengthVector, units);
  convertLength(WidthVector, units);
  convertPlacement(units);
}

void ShapePlane::save(Hdf5FileWriter& writer, const std::string& path) {
  const std::string own = prepare_own_group(writer, path, "ShapePlane");
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    const Viraz::Vector3<double>& a = LengthVector.get_value();
    const Viraz::Vector3<double>& b = WidthVector.get_value();
    writeAttribute(*group, "LengthVector", std::vector<double>{a.x, a.y, a.z},
                   "ShapePlane::LengthVector");
    writeAttribute(*group, "WidthVector", std::vector<double>{b.x, b.y, b.z},
                   "ShapePlane::WidthVector");
  }
  PrimitiveShape::save(writer, own);
}

void ShapePlane::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  // Leaves the whole object as it is, the inherited part included, when there is no project or no
  // group to read from.
  if (!mProject || !group) return;
  Obj::ApplicationDPImporter::resumeAttribute(group, "LengthVector", LengthVector, true);
  Obj::ApplicationDPImporter::resumeAttribute(group, "WidthVector", WidthVector, true);
  PrimitiveShape::resume(reader, path);
}

void ShapePlane::save_jsonDB(Json::Value& value) {
  writeJsonHeader(value, true);
  const Viraz::Vector3<double>& a = LengthVector.get_value();
  const Viraz::Vector3<double>& b = WidthVector.get_value();
  // "length" and "width" hold the vectors by component, not their norms: the default plate gives
  // 10, 0, 0 and 0, 10, 0.
  for (double component : {a.x, a.y, a.z}) value["length"].append(component);
  for (double component : {b.x, b.y, b.z}) value["width"].append(component);
  value["shape_type"] = getStructureType();
  value["thickness"] = Thickness.get_value();
}

}  // namespace Geom
