/*
 * Models a box with one corner at the origin and three lengths held in a single vector property.
 * The shape is made in execute, which checks the lengths before the kernel sees them and then
 * continues in ShapeFeature. Copying, saving and resuming treat the lengths first and leave the
 * rest to PrimitiveShape.
 */
#include "ShapeBox.h"

#include <json/json.h>

#include <BRepPrimAPI_MakeBox.hxx>
#include <Standard_Failure.hxx>
#include <cmath>

#include "ApplicationDPImporter.h"
#include "Hdf5FileReader.h"
#include "Hdf5FileWriter.h"
#include "PersistenceHelpers.h"

KV_PROPERTY_SOURCE(Geom::ShapeBox, Geom::PrimitiveShape)

namespace Geom {

ShapeBox::ShapeBox() {
  // The default is set silently and before the container is attached.
  Length.set_value_no_event(10, 10, 10);
  Length.set_container(this);
  KV_ADD_PROPERTY(Length, "Length", "Geometry", Obj::Prop_None,
                  "Lengths of the box on x, y, and z axis");
  Length.setDefaultQuantityUnitType(kvUnit::kvqLength);
  setParameters({&Length});
  mVersion = 2;
  mPrimitiveKind = 1;
  // Gives a new box its shape at once. Inside the constructor the call reaches this class's
  // execute, even for a derived object; the returned result is owned here and dropped.
  delete execute();
}

ShapeBox::~ShapeBox() = default;

const char* ShapeBox::get_viewfeeder_name() const { return "GeomGui::ViewFeederShapeBox"; }

Obj::ProjectObjectExecReturn* ShapeBox::execute() {
  const Viraz::Vector3<double>& size = Length.get_value();
  if (auto* refused =
          refuseNonFinite("box", {{"Length", size.x}, {"Length", size.y}, {"Length", size.z}}))
    return refused;
  // A length of the kernel's tolerance (1e-7) is no length: the maker fails on it with an
  // empty message.
  if (std::fabs(size.x) <= 1e-7) return failure("Error: too small box length.\n");
  if (std::fabs(size.y) <= 1e-7) return failure("Error: too small box width.\n");
  if (std::fabs(size.z) <= 1e-7) return failure("-=*Error: too small box height.\n");
  try {
    // Only absolute values were compared above, so negative lengths arrive here: -5 in x makes a
    // box from x = -5 to 0.
    BRepPrimAPI_MakeBox box(gp_Pnt(0, 0, 0), size.x, size.y, size.z);
    Shape.set_value(box.Shape());
  } catch (const Standard_Failure& error) {
    return failure(error.GetMessageString() ? error.GetMessageString() : "");
  }
  return ShapeFeature::execute();
}

void ShapeBox::on_changed(const Obj::Property* property) {
  if (isParameter(property))
    parameterChanged(property);
  else if (property == &Suppressed)
    suppressionChanged(property);
  else
    PrimitiveShape::on_changed(property);
}

// Accepts any input; unusable lengths are refused in execute.
int ShapeBox::check_input() {
  setObjectState(Interface::Valid);
  return Interface::Valid;
}

void ShapeBox::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  // For a source of another class the lengths stay, while the base still copies its part.
  if (const auto* box = dynamic_cast<const ShapeBox*>(&other)) Length = box->Length;
  PrimitiveShape::deepCopy(other);
}

void ShapeBox::onUnitsChanged(const kvUnit::UnitSystemsDS& units) {
  convertPartValues(units);
  convertLength(Length, units);
  convertPlacement(units);
}

void ShapeBox::save(Hdf5FileWriter& writer, const std::string& path) {
  const std::string own = prepare_own_group(writer, path, "ShapeBox");
  {
    // The block releases the group before the base class writes under the same path.
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    const Viraz::Vector3<double>& size = Length.get_value();
    writeAttribute(*group, "Length", std::vector<double>{size.x, size.y, size.z},
                   "ShapeBox::Length");
  }
  PrimitiveShape::save(writer, own);
}

void ShapeBox::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  // Without a project or a stored group nothing is read and the present lengths remain.
  if (!mProject || !group) return;
  // The path must name the group that holds Length itself, which is the one save passes on to its
  // base.
  Obj::ApplicationDPImporter::resumeAttribute(group, "Length", Length, true);
  PrimitiveShape::resume(reader, path);
}

void ShapeBox::save_jsonDB(Json::Value& value) {
  writeJsonHeader(value, true);
  const Viraz::Vector3<double>& size = Length.get_value();
  for (double component : {size.x, size.y, size.z}) value["length"].append(component);
}

}  // namespace Geom
