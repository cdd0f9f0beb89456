/*
 * Implements the properties that carry geometry: one shape, an owned list of geometry objects, and
 * record lists for histories and fillet sides. The set_value and set_values calls enclose their
 * change between before_set_value and done_value_set, while the no-event variants change the data
 * alone. Paste passes through one checked cast before that pair starts. Copy hands a new property
 * to the caller, who owns it.
 */
#include "PropertyTopoShape.h"

#include <typeinfo>

#include <BRepBuilderAPI_Copy.hxx>

#include "ExceptionHandler.h"

KV_TYPESYSTEM_SOURCE(Geom::PropertyTopoShape, Obj::PropertyAdvancedTopoData)
KV_TYPESYSTEM_SOURCE(Geom::PropertyShapeList, Obj::PropertyLists)
KV_TYPESYSTEM_SOURCE(Geom::PropertyGeometryHistory, Obj::PropertyLists)
KV_TYPESYSTEM_SOURCE(Geom::PropertyFilletSides, Obj::PropertyLists)

namespace Geom {

namespace {

/// The single-precision 1e30 of the empty box, widened.
constexpr double kEmpty = static_cast<double>(1.0e30f);

/// The checked conversion of Paste, made before the change is announced.
template <class Target>
const Target& pasteSource(const Obj::Property& from) {
  // A cast to a reference throws on a mismatch where a pointer cast would give null, so the
  // callers use the result without a test.
  return dynamic_cast<const Target&>(from);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Shape

PropertyTopoShape::PropertyTopoShape() = default;
// The base is default-constructed, so nothing of the other property's base state comes along; Copy
// builds on this.
PropertyTopoShape::PropertyTopoShape(const PropertyTopoShape& other)
    : Obj::PropertyAdvancedTopoData(), _Shape(other._Shape) {}
// Changes the shape without any announcement, unlike Paste, and leaves the base part of this
// property as it is.
PropertyTopoShape& PropertyTopoShape::operator=(const PropertyTopoShape& other) {
  _Shape = other._Shape;
  return *this;
}
PropertyTopoShape::~PropertyTopoShape() = default;

void PropertyTopoShape::set_value(const GeometryShape& shape) {
  before_set_value();
  _Shape = shape;
  done_value_set();
}

void PropertyTopoShape::set_value(const TopoDS_Shape& shape) {
  before_set_value();
  _Shape.setShape(shape);
  done_value_set();
}

void PropertyTopoShape::set_value_no_event(const TopoDS_Shape& shape) { _Shape.setShape(shape); }

std::uint32_t PropertyTopoShape::get_memory_usage() const { return _Shape.get_memory_usage(); }
void PropertyTopoShape::save(Hdf5FileWriter& writer, const std::string& path) { _Shape.save(writer, path); }
void PropertyTopoShape::resume(Hdf5FileReader& reader, const std::string& path) { _Shape.resume(reader, path); }
void PropertyTopoShape::save_to_file(Viraz::FileWriter&) const {}
void PropertyTopoShape::load_from_file(Viraz::FileReader&) {}
void PropertyTopoShape::save_jsonDB(Json::Value&) {}
void PropertyTopoShape::load_jsonDB(Json::Value&) {}

Obj::Property* PropertyTopoShape::Copy() const {
  auto* copy = new PropertyTopoShape(*this);
  // A null shape has no geometry to duplicate, so the copy-constructed property is already
  // complete.
  if (!_Shape.getShape().IsNull()) {
    try {
      // The copy constructor has only shared the topology. This puts an independent shape in its
      // place: true copies the geometry, false leaves the mesh out.
      copy->set_value_no_event(BRepBuilderAPI_Copy(_Shape.getShape(), true, false).Shape());
    } catch (...) {
      // Nobody else knows the new property yet, so it is freed here before the failure goes on to
      // the caller.
      delete copy;
      throw;
    }
  }
  return copy;
}

void PropertyTopoShape::Paste(const Obj::Property& from) {
  const PropertyTopoShape& source = pasteSource<PropertyTopoShape>(from);
  before_set_value();
  _Shape = source._Shape;
  done_value_set();
}

void PropertyTopoShape::transform_topology(const Viraz::Matrix4D& matrix) {
  before_set_value();
  _Shape.transform_topology(matrix);
  done_value_set();
}

std::vector<double> PropertyTopoShape::get_bounding_box() const {
  // The empty box is inverted, so merging it with another by minimum and maximum yields the other:
  // min(1e30, 5) and max(-1e30, 5) are both 5. The bound is the float 1e30 widened, which differs
  // from the double literal 1e30, so an exact comparison has to use the widened value.
  if (_Shape.getShape().IsNull()) return {kEmpty, kEmpty, kEmpty, -kEmpty, -kEmpty, -kEmpty};
  const Data::AdvancedTopoData::BoundingBox box = _Shape.get_boundingbox();
  return {box.minimum.x, box.minimum.y, box.minimum.z, box.maximum.x, box.maximum.y, box.maximum.z};
}

void PropertyTopoShape::get_faces(std::vector<Viraz::Vector3<double>>& points,
                                  std::vector<Data::AdvancedTopoData::Facet>& facets, float accuracy,
                                  std::uint16_t flags) const {
  _Shape.get_faces(points, facets, accuracy, flags);
}

// ---------------------------------------------------------------------------------------------
// Shape list

PropertyShapeList::PropertyShapeList() = default;

PropertyShapeList::~PropertyShapeList() {
  for (GeometryObject* object : _Objects) delete object;
}

void PropertyShapeList::replace(const std::vector<GeometryObject*>& objects) {
  // Duplicates first: the argument may be this list itself.
  std::vector<GeometryObject*> copies;
  // With the room reserved, push_back cannot fail on a reallocation and lose the object just
  // duplicated.
  copies.reserve(objects.size());
  // A null entry stays a null entry, which keeps the positions equal to those of the argument.
  for (const GeometryObject* object : objects) copies.push_back(object ? object->duplicate() : nullptr);
  // After the swap, the local vector holds the former objects, and these are what the loop
  // deletes. If the argument is this very list, it now shows the new objects, so the loop must not
  // run over the argument.
  _Objects.swap(copies);
  for (GeometryObject* object : copies) delete object;
}

void PropertyShapeList::set_values(const std::vector<GeometryObject*>& objects) {
  before_set_value();
  replace(objects);
  done_value_set();
}

void PropertyShapeList::set_values_NoEvent(const std::vector<GeometryObject*>& objects) { replace(objects); }

void PropertyShapeList::set_value(const GeometryObject* object) {
  if (!object) return;
  // The const_cast only serves the vector's element type: replace reads the object through a const
  // pointer and duplicates it.
  set_values({const_cast<GeometryObject*>(object)});
}

void PropertyShapeList::set_size(int count) {
  const std::size_t size = count < 0 ? 0 : static_cast<std::size_t>(count);
  // The tail is deleted before resize drops its pointers. Going from 3 to 1 deletes entries 1 and
  // 2; going from 1 to 3 adds two null entries, so readers of the list must expect null. Nothing
  // is announced.
  for (std::size_t i = size; i < _Objects.size(); ++i) delete _Objects[i];
  _Objects.resize(size, nullptr);
}

std::uint32_t PropertyShapeList::get_memory_usage() const {
  std::uint32_t size = sizeof(*this);
  for (const GeometryObject* object : _Objects)
    if (object) size += object->get_memory_usage();
  return size;
}

void PropertyShapeList::save(Hdf5FileWriter&, const std::string&) {}
void PropertyShapeList::resume(Hdf5FileReader&, const std::string&) {}
void PropertyShapeList::save_jsonDB(Json::Value&) {}
void PropertyShapeList::load_jsonDB(Json::Value&) {}

Obj::Property* PropertyShapeList::Copy() const {
  auto* copy = new PropertyShapeList();
  // The objects are duplicated rather than shared, because each list deletes its own in the
  // destructor.
  copy->set_values(_Objects);
  return copy;
}

// The cast is evaluated as the argument, hence before set_values announces anything. Pasting a
// list into itself works, since replace duplicates first.
void PropertyShapeList::Paste(const Obj::Property& from) { set_values(pasteSource<PropertyShapeList>(from)._Objects); }

// ---------------------------------------------------------------------------------------------
// Histories and fillet sides

PropertyGeometryHistory::PropertyGeometryHistory() = default;
PropertyGeometryHistory::~PropertyGeometryHistory() = default;

Obj::Property* PropertyGeometryHistory::Copy() const {
  auto* copy = new PropertyGeometryHistory();
  // The records are plain values, so assigning the vector gives independent data, and writing the
  // member directly announces nothing.
  copy->_Records = _Records;
  return copy;
}

void PropertyGeometryHistory::Paste(const Obj::Property& from) {
  set_values(pasteSource<PropertyGeometryHistory>(from)._Records);
}

PropertyFilletSides::PropertyFilletSides() = default;
PropertyFilletSides::~PropertyFilletSides() = default;

// Replaces the whole list by this one record; it does not append.
void PropertyFilletSides::set_value(int edgeId, double radius1, double radius2) {
  set_value(TopoFillet{edgeId, radius1, radius2});
}

Obj::Property* PropertyFilletSides::Copy() const {
  auto* copy = new PropertyFilletSides();
  copy->_Records = _Records;
  return copy;
}

void PropertyFilletSides::Paste(const Obj::Property& from) {
  set_values(pasteSource<PropertyFilletSides>(from)._Records);
}

}  // namespace Geom
