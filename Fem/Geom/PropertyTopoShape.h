#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "Geom/GeometryObject.h"
#include "Geom/GeometryShape.h"
#include "PropertyAdvancedTopoData.h"
#include "PropertyVector.h"

namespace Json {
class Value;
}

namespace Viraz {
class FileWriter;
class FileReader;
}  // namespace Viraz

namespace Geom {

/// One shape. Assignment, Paste and set_value share Open CASCADE's topology; only Copy copies
/// the geometry (without triangulation). Nothing is written into the project file: a shape
/// feature stores its shape in a file of its own.
class PropertyTopoShape : public Obj::PropertyAdvancedTopoData {
  KV_TYPESYSTEM_HEADER()

 public:
  PropertyTopoShape();
  PropertyTopoShape(const PropertyTopoShape& other);
  PropertyTopoShape& operator=(const PropertyTopoShape& other);
  ~PropertyTopoShape() override;

  void set_value(const GeometryShape& shape);
  /// Replaces the held shape (handle, location, orientation); the geometry shape's other data
  /// stays.
  void set_value(const TopoDS_Shape& shape);
  void set_value_no_event(const TopoDS_Shape& shape);
  const TopoDS_Shape& get_value() const { return _Shape.getShape(); }
  const GeometryShape& get_shape() const { return _Shape; }
  GeometryShape& get_shape() { return _Shape; }

  std::uint32_t get_memory_usage() const override;
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void save_to_file(Viraz::FileWriter& writer) const;
  void load_from_file(Viraz::FileReader& reader);
  Obj::Property* Copy() const override;
  /// Takes another shape property's shape (shared); std::bad_cast, before any announcement,
  /// for a property of another class.
  void Paste(const Obj::Property& from) override;
  void transform_topology(const Viraz::Matrix4D& matrix) override;
  /// Minimum x, y, z, maximum x, y, z of the shape; the empty box (±1e30) for a null shape.
  std::vector<double> get_bounding_box() const override;
  const Data::AdvancedTopoData* get_advanced_topo_data() const override { return &_Shape; }
  void get_faces(std::vector<Viraz::Vector3<double>>& points, std::vector<Data::AdvancedTopoData::Facet>& facets,
                 float accuracy, std::uint16_t flags) const override;
  virtual void save_jsonDB(Json::Value& value);
  virtual void load_jsonDB(Json::Value& value);

 private:
  GeometryShape _Shape;
};

/// Owned copies of curve and surface objects.
class PropertyShapeList : public Obj::PropertyLists {
  KV_TYPESYSTEM_HEADER()

 public:
  PropertyShapeList();
  ~PropertyShapeList() override;
  PropertyShapeList(const PropertyShapeList&) = delete;
  PropertyShapeList& operator=(const PropertyShapeList&) = delete;

  /// The list becomes duplicates of the given objects; the ones held before are deleted.
  void set_values(const std::vector<GeometryObject*>& objects);
  void set_values_NoEvent(const std::vector<GeometryObject*>& objects);
  /// Null: nothing. Otherwise exactly one duplicate of `object`.
  void set_value(const GeometryObject* object);
  const std::vector<GeometryObject*>& get_values() const { return _Objects; }

  void set_size(int count) override;
  int get_size() const override { return static_cast<int>(_Objects.size()); }
  std::uint32_t get_memory_usage() const override;
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  Obj::Property* Copy() const override;
  void Paste(const Obj::Property& from) override;
  virtual void save_jsonDB(Json::Value& value);
  virtual void load_jsonDB(Json::Value& value);

 private:
  void replace(const std::vector<GeometryObject*>& objects);
  std::vector<GeometryObject*> _Objects;
};

/// How the sub-shapes of one kind of a source shape map to those of a result shape: a source
/// index (from 0) to the result indices it became; an empty list for a deleted sub-shape.
struct GeometryHistory {
  std::int32_t type = 0;
  std::map<std::int32_t, std::vector<std::int32_t>> shapeMap;
};

/// One filleted edge and its two radii.
struct TopoFillet {
  std::int32_t edgeId = 0;
  double radius1 = 0.0;
  double radius2 = 0.0;
};

/// A list of records by value. The registry files these lists among the list properties
/// (their registered parent), while their class base is the vector property.
template <class Record>
class PropertyRecordList : public Obj::PropertyVector {
 public:
  void set_values(const std::vector<Record>& records) {
    before_set_value();
    _Records = records;
    done_value_set();
  }
  void set_values_NoEvent(const std::vector<Record>& records) { _Records = records; }
  void set_value(const Record& record) { set_values(std::vector<Record>{record}); }
  const std::vector<Record>& get_values() const { return _Records; }
  void set_size(int count) { _Records.resize(count < 0 ? 0 : static_cast<std::size_t>(count)); }
  int get_size() const { return static_cast<int>(_Records.size()); }
  std::uint32_t get_memory_usage() const override { return static_cast<std::uint32_t>(_Records.size() * sizeof(Record)); }
  void save(Hdf5FileWriter&, const std::string&) override {}
  void resume(Hdf5FileReader&, const std::string&) override {}
  void save_to_file(Viraz::FileWriter&) const {}
  void load_from_file(Viraz::FileReader&) {}

 protected:
  std::vector<Record> _Records;
};

class PropertyGeometryHistory : public PropertyRecordList<GeometryHistory> {
  KV_TYPESYSTEM_HEADER()

 public:
  PropertyGeometryHistory();
  ~PropertyGeometryHistory() override;
  Obj::Property* Copy() const override;
  /// Takes another history list; std::bad_cast, before any announcement, otherwise.
  void Paste(const Obj::Property& from) override;
};

class PropertyFilletSides : public PropertyRecordList<TopoFillet> {
  KV_TYPESYSTEM_HEADER()

 public:
  PropertyFilletSides();
  ~PropertyFilletSides() override;
  using PropertyRecordList<TopoFillet>::set_value;
  void set_value(int edgeId, double radius1, double radius2);
  Obj::Property* Copy() const override;
  void Paste(const Obj::Property& from) override;
};

}  // namespace Geom
