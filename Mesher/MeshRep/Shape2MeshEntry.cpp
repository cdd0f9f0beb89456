/*
 * Converts one entry between its fields and an HDF5 group or a JSON object. Both writers leave out
 * empty id lists, and both readers accept a missing list as empty. The element kind is stored in
 * neither form, so reading leaves elemKind as it was. A failed read can leave some fields changed,
 * so the caller has to discard the entry, as Shape2MeshData does.
 */
#include "Shape2MeshEntry.h"

#include <limits>

#include "Hdf5Group.h"
#include "Hdf5Utilities.h"
#include "Shape2MeshFileReader.h"

namespace kvMsh {

Shape2MeshEntry::Shape2MeshEntry(kvElementType kind, unsigned int index, unsigned int shapeId,
                                 const std::vector<unsigned int>& elemIds)
    : elemKind(kind), index(index), shapeId(shapeId), elemIds(elemIds) {}

void Shape2MeshEntry::appendIds(std::vector<unsigned int>& out) const {
  out.insert(out.end(), elemIds.begin(), elemIds.end());
}

void Shape2MeshEntry::setVolSurfIds(const std::vector<unsigned int>& vols,
                                    const std::vector<short>& surfs) {
  volIds = vols;
  surfIdx = surfs;
}

bool Shape2MeshEntry::WriteS2MHdf5(hid_t group) const {
  using HdfUtilities::writeAttribute;
  using HdfUtilities::writeDataset;
  // The chain stops at the first failed write; what was written before it stays in the group.
  return writeAttribute(group, "index", index) && writeAttribute(group, "shapeId", shapeId) &&
         (elemIds.empty() || writeDataset(group, "elemIds", elemIds)) &&
         (volIds.empty() || writeDataset(group, "volIds", volIds)) &&
         (surfIdx.empty() || writeDataset(group, "surfIdx", surfIdx));
}

bool Shape2MeshEntry::ReadS2MHdf5(const Hdf5Group* group, const Shape2MeshFileReader& file) {
  using R = Shape2MeshFileReader;
  // A missing attribute leaves the field at its current value, while one of another stored type
  // fails the read. That is why presence is tested apart from the value.
  for (auto [name, field] : {std::pair{"index", &index}, std::pair{"shapeId", &shapeId},
                             std::pair{"subdomainId", &subdomainId}})
    if (R::hasAttribute(group, name) && !R::attribute(group, name, *field)) return false;
  // The lists are read into locals and swapped in together, so a bad dataset cannot leave new
  // element ids beside old surface indices.
  std::vector<unsigned int> ids, vols;
  std::vector<short> surfs;
  if (const Hdf5Element* e = group->getElement("elemIds"))
    if (!file.dataset(e, ids)) return false;
  if (const Hdf5Element* e = group->getElement("surfIdx"))
    if (!file.dataset(e, surfs)) return false;
  if (const Hdf5Element* e = group->getElement("volIds"))
    if (!file.dataset(e, vols)) return false;
  elemIds.swap(ids);
  surfIdx.swap(surfs);
  volIds.swap(vols);
  return true;
}

bool Shape2MeshEntry::WriteJson(Json::Value& o) const {
  o["index"] = index;
  o["shapeId"] = shapeId;
  o["subdomainId"] = subdomainId;
  auto list = [&o](const char* key, const auto& values) {
    if (values.empty()) return;
    Json::Value a(Json::arrayValue);
    for (auto v : values) a.append(v);
    o[key] = a;
  };
  list("elemIds", elemIds);
  list("volIds", volIds);
  // Widened to int for the JSON numbers; ReadJson checks the range before narrowing them back.
  std::vector<int> surfaces(surfIdx.begin(), surfIdx.end());
  list("surfIdx", surfaces);
  return true;
}

// The lists are appended to and not cleared first, so the entry must be a fresh one; reading twice
// into the same entry would double its ids.
bool Shape2MeshEntry::ReadJson(const Json::Value& o) {
  if (!o.isObject()) return false;
  index = o["index"].asUInt();
  shapeId = o["shapeId"].asUInt();
  subdomainId = o["subdomainId"].asUInt();
  auto unsignedList = [&o](const char* key, std::vector<unsigned int>& out) {
    // A missing key gives a null value here, which leaves the list empty; any other value that is
    // not an array fails the read.
    const Json::Value& a = o[key];
    if (a.isNull()) return true;
    if (!a.isArray()) return false;
    for (const Json::Value& v : a) out.push_back(v.asUInt());
    return true;
  };
  if (!unsignedList("elemIds", elemIds) || !unsignedList("volIds", volIds)) return false;
  const Json::Value& s = o["surfIdx"];
  if (!s.isNull()) {
    if (!s.isArray()) return false;
    for (const Json::Value& v : s) {
      const int i = v.asInt();
      // Without this check the cast would change the value: with a 16-bit short, 40000 would
      // become -25536.
      if (i < std::numeric_limits<short>::min() || i > std::numeric_limits<short>::max())
        return false;
      surfIdx.push_back(static_cast<short>(i));
    }
  }
  return true;
}

}  // namespace kvMsh
