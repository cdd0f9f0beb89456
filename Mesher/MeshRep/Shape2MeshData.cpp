/*
 * Keeps the entries of one sub-shape kind in a map that owns them through raw pointers, and moves
 * them to and from HDF5 groups and JSON objects. Both readers fill a local object and assign it to
 * this one as the last step, so a failed read leaves the present entries in place. The HDF5 layout
 * depends on the kind: vertices become three parallel arrays, while the other accepted kinds get
 * one child group per entry, whose contents the entry itself writes and reads. The map is ordered,
 * so output and collected ids follow ascending sub-shape index.
 */
#include "Shape2MeshData.h"

#include <memory>
#include <string>

#include "Hdf5Group.h"
#include "Hdf5Resource.h"
#include "Hdf5Utilities.h"
#include "MeshTools.h"
#include "Shape2MeshFileReader.h"

namespace kvMsh {

Shape2MeshData::Shape2MeshData(const Shape2MeshData& other) : _kind(other._kind) {
  for (const auto& [index, e] : other._entries) _entries[index] = new Shape2MeshEntry(*e);
}

// The copy is complete before clear() runs, so an allocation that throws leaves this object as it
// was.
Shape2MeshData& Shape2MeshData::operator=(const Shape2MeshData& other) {
  if (this != &other) {
    Shape2MeshData copy(other);
    clear();
    _kind = copy._kind;
    _entries.swap(copy._entries);
  }
  return *this;
}

void Shape2MeshData::clear() {
  for (auto& entry : _entries) delete entry.second;
  _entries.clear();
}

bool Shape2MeshData::addEntry(unsigned int index, unsigned int shapeId,
                              const std::vector<unsigned int>& elemIds) {
  // Tested before the allocation: assigning over a present index would lose the pointer to the old
  // entry, which nothing would then delete.
  if (_entries.count(index)) return false;
  _entries[index] =
      new Shape2MeshEntry(MeshTools::GetElemTypeByShapeType(_kind), index, shapeId, elemIds);
  return true;
}

bool Shape2MeshData::addEntry(unsigned int index, Shape2MeshEntry* entry) {
  // Ownership is taken before the checks, so a refused entry is deleted on return. Callers can
  // therefore pass e.release() and only look at the result.
  std::unique_ptr<Shape2MeshEntry> owned(entry);
  if (!entry || _entries.count(index)) return false;
  _entries[index] = owned.release();
  return true;
}

bool Shape2MeshData::getElemIdsBySubshapeIdx(unsigned int index,
                                             std::vector<unsigned int>& out) const {
  out.clear();
  const auto it = _entries.find(index);
  if (it == _entries.end()) return false;
  out = it->second->elemIds;
  return true;
}

// Ids shared by several entries are not merged: entries 2 with {7, 8} and 5 with {8, 9} give {7,
// 8, 8, 9}.
bool Shape2MeshData::getAllElemIds(std::vector<unsigned int>& out) const {
  out.clear();
  for (const auto& entry : _entries) entry.second->appendIds(out);
  return true;
}

bool Shape2MeshData::WriteS2MHdf5(hid_t group) const {
  if (_kind == kvShapeVertex) {
    // Position n of the three arrays describes one vertex: index 4 with shape 11 and node 90, then
    // index 6 with shape 12 and node 95, give indices {4, 6}, shapeIds {11, 12} and elemIds {90,
    // 95}.
    std::vector<unsigned int> indices, shapeIds, ids;
    for (const auto& [index, e] : _entries) {
      // The flat arrays have no room for a count per vertex. The test fails before any dataset is
      // written.
      if (e->elemIds.size() != 1) return false;
      indices.push_back(index);
      shapeIds.push_back(e->shapeId);
      ids.push_back(e->elemIds.front());
    }
    return HdfUtilities::writeDataset(group, "indices", indices) &&
           HdfUtilities::writeDataset(group, "shapeIds", shapeIds) &&
           HdfUtilities::writeDataset(group, "elemIds", ids);
  }
  if (_kind != kvShapeSolid && _kind != kvShapeFace && _kind != kvShapeEdge) return false;
  // The number in the group name only keeps the names distinct; ReadS2MHdf5 takes the index from
  // the group's attribute and ignores the name.
  const std::string prefix = MeshTools::GetNameByShapeType(_kind) + "_";
  for (const auto& [index, e] : _entries) {
    Hdf5GroupResource child(HdfUtilities::createGroup(group, prefix + std::to_string(index)));
    if (*child < 0 || !e->WriteS2MHdf5(*child)) return false;
  }
  return true;
}

bool Shape2MeshData::ReadS2MHdf5(const Hdf5Group* group, const Shape2MeshFileReader& file) {
  using R = Shape2MeshFileReader;
  Shape2MeshData read(_kind);
  if (_kind == kvShapeVertex) {
    std::vector<unsigned int> ids, indices, shapeIds;
    if (!file.dataset(group->getElement("elemIds"), ids) ||
        !file.dataset(group->getElement("indices"), indices) ||
        !file.dataset(group->getElement("shapeIds"), shapeIds) || ids.size() != indices.size() ||
        ids.size() != shapeIds.size())
      return false;
    // The arrays have equal length here, so n is valid in all three. A repeated index makes the
    // whole read fail.
    for (std::size_t n = 0; n < ids.size(); ++n)
      if (!read.addEntry(indices[n],
                         new Shape2MeshEntry(kvElemNode, indices[n], shapeIds[n], {ids[n]})))
        return false;
  } else if (_kind == kvShapeSolid || _kind == kvShapeFace || _kind == kvShapeEdge) {
    for (const Hdf5Element* child : group->getElements()) {
      const Hdf5Group* g = R::group(child);
      unsigned int index = 0;
      // The entry's own reader treats "index" as optional, but here it is the map key and must be
      // present as an unsigned int.
      if (!g || !R::attribute(g, "index", index)) return false;
      auto e = std::make_unique<Shape2MeshEntry>();
      if (!e->ReadS2MHdf5(g, file) || !read.addEntry(index, e.release())) return false;
    }
  } else {
    return false;
  }
  *this = read;
  return true;
}

bool Shape2MeshData::WriteJson(Json::Value& o) const {
  o["subshapeType"] = MeshTools::GetNameByShapeType(_kind);
  Json::Value list(Json::arrayValue);
  for (const auto& [index, e] : _entries) {
    Json::Value item(Json::objectValue);
    item["index"] = index;
    e->WriteJson(item);
    list.append(item);
  }
  o["subshapes"] = list;
  return true;
}

// An object of kind 0 takes over the kind named in the JSON. A missing "subshapes" reads as no
// entries.
bool Shape2MeshData::ReadJson(const Json::Value& o) {
  if (!o.isObject()) return false;
  const kvShapeType kind = MeshTools::GetShapeTypeByName(o["subshapeType"].asString());
  // A region's data keeps its kind: faces are not read as edges.
  if (_kind != 0 && kind != _kind) return false;
  Shape2MeshData read(kind);
  const Json::Value& list = o["subshapes"];
  if (!list.isNull() && !list.isArray()) return false;
  for (const Json::Value& item : list) {
    if (!item.isObject()) return false;
    // A missing index reads as 0, so a second item without one is refused as a duplicate. For a
    // string or a negative number jsoncpp throws, so such input leaves here as an exception and
    // not as false.
    const unsigned int index = item["index"].asUInt();
    auto e = std::make_unique<Shape2MeshEntry>();
    if (!e->ReadJson(item) || !read.addEntry(index, e.release())) return false;
  }
  *this = read;
  return true;
}

}  // namespace kvMsh
