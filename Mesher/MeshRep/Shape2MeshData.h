#pragma once

#include <hdf5.h>
#include <json/json.h>

#include <map>
#include <vector>

#include "MeshEnums.h"
#include "Shape2MeshEntry.h"

namespace kvMsh {

/// The entries of one sub-shape kind of a part, owned and keyed by sub-shape index.
class Shape2MeshData {
 public:
  Shape2MeshData() = default;
  explicit Shape2MeshData(kvShapeType kind) : _kind(kind) {}
  Shape2MeshData(const Shape2MeshData& other);
  Shape2MeshData& operator=(const Shape2MeshData& other);
  ~Shape2MeshData() { clear(); }

  kvShapeType getKind() const { return _kind; }
  /// Releases the entries; the kind stays.
  void clear();
  /// A new entry of the kind's element kind; false (nothing added) when the index is
  /// present.
  bool addEntry(unsigned int index, unsigned int shapeId, const std::vector<unsigned int>& elemIds);
  /// Takes ownership of entry; false (the entry released) when it is null or the index
  /// present.
  bool addEntry(unsigned int index, Shape2MeshEntry* entry);
  bool getElemIdsBySubshapeIdx(unsigned int index, std::vector<unsigned int>& out) const;
  bool hasElements() const { return !_entries.empty(); }
  bool getAllElemIds(std::vector<unsigned int>& out) const;
  const std::map<unsigned int, Shape2MeshEntry*>& getEntries() const { return _entries; }

  /// Solids, faces, edges: one group per entry; vertices: three datasets. False when a
  /// write fails or a vertex entry does not hold exactly one id.
  bool WriteS2MHdf5(hid_t group) const;
  bool ReadS2MHdf5(const Hdf5Group* group, const Shape2MeshFileReader& file);
  bool WriteJson(Json::Value& object) const;
  bool ReadJson(const Json::Value& object);

 private:
  kvShapeType _kind = static_cast<kvShapeType>(0);
  std::map<unsigned int, Shape2MeshEntry*> _entries;
};

}  // namespace kvMsh
