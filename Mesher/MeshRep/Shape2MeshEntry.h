#pragma once

#include <hdf5.h>
#include <json/json.h>

#include <vector>

#include "MeshEnums.h"

class Hdf5Group;

namespace kvMsh {

class Shape2MeshFileReader;

/// One sub-shape of a part and the ids of the mesh entities on it (element ids, node ids
/// for vertices).
class Shape2MeshEntry {
 public:
  Shape2MeshEntry() = default;
  Shape2MeshEntry(kvElementType kind, unsigned int index, unsigned int shapeId,
                  const std::vector<unsigned int>& elemIds);

  const std::vector<unsigned int>& getElemIds() const { return elemIds; }
  const std::vector<unsigned int>& getVolIds() const { return volIds; }
  const std::vector<short>& getSurfaceIndex() const { return surfIdx; }
  /// Appends the element ids to out.
  void appendIds(std::vector<unsigned int>& out) const;
  void setVolSurfIds(const std::vector<unsigned int>& vols, const std::vector<short>& surfs);

  /// The entry's attributes and datasets in an open group; false when a write fails.
  bool WriteS2MHdf5(hid_t group) const;
  /// From an entry group: optional "index", "shapeId", "subdomainId" (u32), "elemIds"
  /// (missing: empty), optional "volIds" (u32) and "surfIdx" (i16).
  bool ReadS2MHdf5(const Hdf5Group* group, const Shape2MeshFileReader& file);
  bool WriteJson(Json::Value& object) const;
  bool ReadJson(const Json::Value& object);

  kvElementType elemKind = static_cast<kvElementType>(0);
  unsigned int index = 0;
  unsigned int shapeId = 0;
  unsigned int subdomainId = 0;
  std::vector<unsigned int> elemIds;
  std::vector<unsigned int> volIds;
  std::vector<short> surfIdx;
};

}  // namespace kvMsh
