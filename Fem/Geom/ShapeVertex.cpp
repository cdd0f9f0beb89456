/*
 * Keeps a single point as a vertex shape that follows its position property. execute() turns the
 * three coordinates into a TopoDS_Vertex; on_changed() asks refresh() for a new shape when the
 * position changes, unless NoRebuildBit is set. The position is written and read before
 * PrimitiveShape handles its own part in the same group.
 */
#include "ShapeVertex.h"

#include <json/json.h>

#include <BRepBuilderAPI_MakeVertex.hxx>
#include <TopoDS_Vertex.hxx>

#include "ApplicationDPImporter.h"
#include "Hdf5FileReader.h"
#include "Hdf5FileWriter.h"
#include "PersistenceHelpers.h"

KV_PROPERTY_SOURCE(Geom::ShapeVertex, Geom::PrimitiveShape)

namespace Geom {

ShapeVertex::ShapeVertex() {
  PointPosition.set_value_no_event(0, 0, 0);
  PointPosition.set_container(this);
  KV_ADD_PROPERTY(PointPosition, "Point Position", "Definition", Obj::Prop_None,
                  "Position of point");
  PointPosition.setDefaultQuantityUnitType(kvUnit::kvqLength);
  setParameters({&PointPosition});
  mPrimitiveKind = 10;
  // execute() reads PointPosition, so this comes after its value is set; a new object gets a
  // vertex at (0, 0, 0).
  delete execute();
}

ShapeVertex::~ShapeVertex() = default;

const char* ShapeVertex::get_viewfeeder_name() const { return "GeomGui::ViewFeederShapeVertex"; }

Obj::ProjectObjectExecReturn* ShapeVertex::execute() {
  const Viraz::Vector3<double>& p = PointPosition.get_value();
  // Checked before the point is made: a refused position leaves the earlier Shape in place. Zero
  // and negative coordinates are ordinary values here.
  if (auto* refused = refuseNonFinite(
          "vertex", {{"Point Position", p.x}, {"Point Position", p.y}, {"Point Position", p.z}}))
    return refused;
  Shape.set_value(BRepBuilderAPI_MakeVertex(gp_Pnt(p.x, p.y, p.z)).Vertex());
  return Obj::ProjectObject::StdReturn;
}

void ShapeVertex::on_changed(const Obj::Property* property) {
  if (property == &PointPosition && !testStatus(NoRebuildBit)) {
    // An exception from the rebuild stops here, so the base class below still gets the change.
    try {
      delete refresh();
    } catch (...) {
    }
  }
  // Calls ShapeFeature directly and so passes over PrimitiveShape::on_changed().
  ShapeFeature::on_changed(property);
}

void ShapeVertex::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* vertex = dynamic_cast<const ShapeVertex*>(&other))
    PointPosition = vertex->PointPosition;
  PrimitiveShape::deepCopy(other);
}

void ShapeVertex::onUnitsChanged(const kvUnit::UnitSystemsDS& units) {
  convertPartValues(units);
  convertLength(PointPosition, units);
  convertPlacement(units);
}

void ShapeVertex::save(Hdf5FileWriter& writer, const std::string& path) {
  const std::string own = prepare_own_group(writer, path, "ShapeVertex");
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    const Viraz::Vector3<double>& p = PointPosition.get_value();
    // One attribute holds the three numbers in the order x, y, z: the point (1, 2, 3) is stored as
    // {1, 2, 3}.
    writeAttribute(*group, "PointPosition", std::vector<double>{p.x, p.y, p.z},
                   "ShapeVertex::PointPosition");
  }
  PrimitiveShape::save(writer, own);
}

void ShapeVertex::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!mProject || !group) return;
  Obj::ApplicationDPImporter::resumeAttribute(group, "PointPosition", PointPosition, true);
  PrimitiveShape::resume(reader, path);
}

void ShapeVertex::save_jsonDB(Json::Value& value) {
  writeJsonHeader(value, false);
  const Viraz::Vector3<double>& p = PointPosition.get_value();
  for (double coordinate : {p.x, p.y, p.z}) value["point"].append(coordinate);
}

void ShapeVertex::load_jsonDB(Json::Value&) {}

}  // namespace Geom
