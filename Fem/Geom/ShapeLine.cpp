/*
 * Keeps a straight edge in step with two stored points. execute turns the points into the edge and
 * puts it in Shape; the constructor runs it once, and on_changed asks for a rebuild when a point
 * changes. save, resume, deepCopy and onUnitsChanged handle the two points themselves and leave
 * the rest to inherited methods, so a further parameter needs its own line in each of them and in
 * setParameters.
 */
#include "ShapeLine.h"

#include <json/json.h>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <Precision.hxx>
#include <TopoDS_Edge.hxx>

#include "ApplicationDPImporter.h"
#include "Hdf5FileReader.h"
#include "Hdf5FileWriter.h"
#include "PersistenceHelpers.h"

KV_PROPERTY_SOURCE(Geom::ShapeLine, Geom::PrimitiveShape)

namespace Geom {

ShapeLine::ShapeLine() {
  StartPoint.set_value_no_event(0, 0, 0);
  StartPoint.set_container(this);
  KV_ADD_PROPERTY(StartPoint, "Start Point", "Geometry", Obj::Prop_None, "Origin point of a line");
  StartPoint.setDefaultQuantityUnitType(kvUnit::kvqLength);
  EndPoint.set_value_no_event(10, 10, 0);
  EndPoint.set_container(this);
  KV_ADD_PROPERTY(EndPoint, "End Point", "Geometry", Obj::Prop_None,
                  "Diagonal end point of a line");
  EndPoint.setDefaultQuantityUnitType(kvUnit::kvqLength);
  setParameters({&StartPoint, &EndPoint});
  mVersion = 1;
  mPrimitiveKind = 5;
  StructureType.set_value_no_event(3);
  CrossSection.setStatus(Obj::Property::Hidden, false);
  // The default points lie about 14.14 apart (the root of 10*10 + 10*10), so a new object gets
  // past the length test in execute and has its edge from the start. The result object is only
  // freed.
  delete execute();
}

ShapeLine::~ShapeLine() = default;

const char* ShapeLine::get_viewfeeder_name() const { return "GeomGui::ViewFeederShapeLine"; }

Obj::ProjectObjectExecReturn* ShapeLine::execute() {
  const Viraz::Vector3<double>& p = StartPoint.get_value();
  const Viraz::Vector3<double>& q = EndPoint.get_value();
  // Has to come before the distance is taken: with a NaN coordinate the distance is NaN too, its
  // comparison with the tolerance is false, and the points would get past that test.
  if (auto* refused = refuseNonFinite("line", {{"Start Point", p.x},
                                               {"Start Point", p.y},
                                               {"Start Point", p.z},
                                               {"End Point", q.x},
                                               {"End Point", q.y},
                                               {"End Point", q.z}}))
    return refused;
  // Points within the kernel's tolerance (1e-7) are one point: the edge maker refuses a line of
  // exactly that length, yet makes one of 1e-8 that the kernel's checker finds invalid and
  // whose bounding box is void.
  const gp_Pnt start(p.x, p.y, p.z), end(q.x, q.y, q.z);
  if (start.Distance(end) <= Precision::Confusion()) return failure("Failed to create edge");
  BRepBuilderAPI_MakeEdge edge(start, end);
  if (!edge.IsDone()) return failure("Failed to create edge");
  Shape.set_value(edge.Edge());
  return Obj::ProjectObject::StdReturn;
}

void ShapeLine::on_changed(const Obj::Property* property) {
  if (!isParameter(property) && property != &Suppressed) {
    PrimitiveShape::on_changed(property);
    return;
  }
  if (property == &Suppressed) {
    suppressionChanged(property);
    return;
  }
  // A failing rebuild of a line is absorbed: the object stays as it was.
  try {
    delete refresh();
  } catch (...) {
    // An exception skips markObsolete, yet ShapeFeature still hears of the changed property.
    // PrimitiveShape's own handler is passed over here as well as after a rebuild that went
    // through.
    ShapeFeature::on_changed(property);
    return;
  }
  markObsolete();
  ShapeFeature::on_changed(property);
}

void ShapeLine::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  // Another kind of object has no points to give: this line then keeps its own and takes over only
  // what the base class copies.
  if (const auto* line = dynamic_cast<const ShapeLine*>(&other)) {
    StartPoint = line->StartPoint;
    EndPoint = line->EndPoint;
  }
  PrimitiveShape::deepCopy(other);
}

void ShapeLine::onUnitsChanged(const kvUnit::UnitSystemsDS& units) {
  convertPartValues(units);
  convertLength(StartPoint, units);
  convertLength(EndPoint, units);
  convertPlacement(units);
}

void ShapeLine::save(Hdf5FileWriter& writer, const std::string& path) {
  const std::string own = prepare_own_group(writer, path, "ShapeLine");
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    const Viraz::Vector3<double>& p = StartPoint.get_value();
    const Viraz::Vector3<double>& q = EndPoint.get_value();
    writeAttribute(*group, "StartPoint", std::vector<double>{p.x, p.y, p.z},
                   "ShapeLine::StartPoint");
    writeAttribute(*group, "EndPoint", std::vector<double>{q.x, q.y, q.z}, "ShapeLine::EndPoint");
  }
  PrimitiveShape::save(writer, own);
}

void ShapeLine::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  // Without a project or a group nothing is read, not even the base class's part, and the points
  // keep the values they have.
  if (!mProject || !group) return;
  Obj::ApplicationDPImporter::resumeAttribute(group, "StartPoint", StartPoint, true);
  Obj::ApplicationDPImporter::resumeAttribute(group, "EndPoint", EndPoint, true);
  PrimitiveShape::resume(reader, path);
}

void ShapeLine::save_jsonDB(Json::Value& value) {
  writeJsonHeader(value, false);
  const Viraz::Vector3<double>& p = StartPoint.get_value();
  const Viraz::Vector3<double>& q = EndPoint.get_value();
  // Each point becomes an array in the order x, y, z, so the default end point gives 10, 10, 0.
  // append adds to an array already under the key instead of replacing it.
  for (double component : {p.x, p.y, p.z}) value["start_pt"].append(component);
  for (double component : {q.x, q.y, q.z}) value["end_pt"].append(component);
  value["shape_type"] = getStructureType();
}

}  // namespace Geom
