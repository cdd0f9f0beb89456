/*
 * Holds the sub-shape mapping of one part in four Shape2MeshData members and saves or restores it
 * as an HDF5 group or a JSON object. The region stores its own scalar fields and passes each
 * kind's entries on to the member responsible. Both readers fill a fresh region and assign it at
 * the end, so this region is unchanged when they fail. The queries select a member by shape kind,
 * except for the connection query, which goes by the topology type.
 */
#include "Shape2MeshRegion.h"

#include "Hdf5Group.h"
#include "Hdf5Resource.h"
#include "Hdf5Utilities.h"
#include "MeshTools.h"
#include "Shape2MeshFileReader.h"

namespace kvMsh {

namespace {

// Names of the HDF5 child groups and of the JSON keys. The order must match the data[4] arrays in
// the four read and write methods, or faces would be stored under the name of edges. A renamed
// entry would make existing files read as having nothing of that kind, without an error.
const char* const kKindNames[4] = {"subdomains", "faces", "edges", "vertices"};

}  // namespace

Shape2MeshRegion::Shape2MeshRegion() = default;

Shape2MeshRegion::Shape2MeshRegion(unsigned int objId, const std::string& objName,
                                   const std::vector<double>& boundingBox,
                                   kvCAE::ParticleByType particleType)
    : objId(objId), objName(objName), particleType(particleType), boundingBox(boundingBox) {}

bool Shape2MeshRegion::addShape2MeshData(kvShapeType kind, unsigned int index, unsigned int shapeId,
                                         const std::vector<unsigned int>& elemIds) {
  switch (kind) {
    case kvShapeSolid:
      return subdomains.addEntry(index, shapeId, elemIds);
    case kvShapeFace:
      return faces.addEntry(index, shapeId, elemIds);
    case kvShapeEdge:
      return edges.addEntry(index, shapeId, elemIds);
    case kvShapeVertex:
      return vertices.addEntry(index, shapeId, elemIds);
    default:
      return false;
  }
}

// With edges {10, 11} and {12} and a face {20}, a shell gives first = {10, 11, 12} and second =
// {20}. For beams, trusses and 1D fluid only first is filled; second keeps whatever the caller had
// in it, and for other topologies both do.
bool Shape2MeshRegion::getS2mConnection(std::vector<unsigned int>& first,
                                        std::vector<unsigned int>& second) const {
  switch (topoType) {
    case MeshTopoSolid:
    case MeshTopoShell:
    case MeshTopoStl3d:
    case MeshTopoFluid3d:
    case MeshTopoFluid2d:
    case MeshTopoMlShell:
    case MeshTopoStlShell:
      edges.getAllElemIds(first);
      faces.getAllElemIds(second);
      return true;
    case MeshTopoBeam:
    case MeshTopoTruss:
    case MeshTopoFluid1d:
      edges.getAllElemIds(first);
      return true;
    default:
      return false;
  }
}

bool Shape2MeshRegion::getS2mEntriesByType(kvShapeType kind,
                                           std::map<unsigned int, Shape2MeshEntry*>& out) const {
  if (kind != kvShapeSolid && kind != kvShapeFace && kind != kvShapeEdge) return false;
  // Only the map is copied. The pointers still belong to this region and dangle once it is
  // destroyed, assigned to or cleared.
  out = dataOf(kind)->getEntries();
  return true;
}

// Also takes the container kinds, shell as faces and wire as edges. Other kinds give null, which
// callers must test for or exclude beforehand.
const Shape2MeshData* Shape2MeshRegion::dataOf(kvShapeType kind) const {
  switch (kind) {
    case kvShapeSolid:
      return &subdomains;
    case kvShapeShell:
    case kvShapeFace:
      return &faces;
    case kvShapeWire:
    case kvShapeEdge:
      return &edges;
    case kvShapeVertex:
      return &vertices;
    default:
      return nullptr;
  }
}

bool Shape2MeshRegion::getElemIdsBySubshapeIdx(kvShapeType kind, unsigned int index,
                                               std::vector<unsigned int>& out) const {
  // Narrower than dataOf: shell and wire are refused here. The test also guarantees that the
  // pointer used below is not null.
  if (kind != kvShapeSolid && kind != kvShapeFace && kind != kvShapeEdge && kind != kvShapeVertex)
    return false;
  return dataOf(kind)->getElemIdsBySubshapeIdx(index, out);
}

// Unlike the lookup by index, this accepts shell and wire, and returns the ids of all faces or all
// edges for them.
bool Shape2MeshRegion::getElemsOnEntity(kvShapeType kind, std::vector<unsigned int>& out) const {
  const Shape2MeshData* data = dataOf(kind);
  return data && data->getAllElemIds(out);
}

bool Shape2MeshRegion::WriteS2MHdf5(hid_t group) const {
  using HdfUtilities::writeAttribute;
  if (!writeAttribute(group, "objId", objId) || !writeAttribute(group, "objName", objName) ||
      !writeAttribute(group, "topoType", MeshTools::GetNameByTopoType(topoType)) ||
      !writeAttribute(group, "particleType", static_cast<unsigned int>(particleType)))
    return false;
  // An empty box is left out, and ReadS2MHdf5 takes the missing attribute as an empty box.
  if (!boundingBox.empty() && !writeAttribute(group, "boundingBox", boundingBox)) return false;
  const Shape2MeshData* data[4] = {&subdomains, &faces, &edges, &vertices};
  for (int k = 0; k < 4; ++k) {
    // A kind without entries gets no group; the reader skips the missing group and keeps that kind
    // empty.
    if (!data[k]->hasElements()) continue;
    Hdf5GroupResource child(
        HdfUtilities::createGroup(group, kKindNames[k]));
    if (*child < 0 || !data[k]->WriteS2MHdf5(*child)) return false;
  }
  return true;
}

bool Shape2MeshRegion::ReadS2MHdf5(const Hdf5Group* group, const Shape2MeshFileReader& file) {
  using R = Shape2MeshFileReader;
  // The members of a new region already carry their kinds, which Shape2MeshData needs to choose
  // between the vertex arrays and the groups per entry.
  Shape2MeshRegion read;
  std::string topo;
  unsigned int particles = 0;
  // These four attributes are required, unlike the box: one that is missing or of another stored
  // type fails the read.
  if (!R::attribute(group, "objId", read.objId) || !R::attribute(group, "objName", read.objName) ||
      !R::attribute(group, "topoType", topo) || !R::attribute(group, "particleType", particles))
    return false;
  read.topoType = MeshTools::GetTopoTypeByName(topo);
  read.particleType = static_cast<kvCAE::ParticleByType>(particles);
  if (R::hasAttribute(group, "boundingBox") &&
      !R::attribute(group, "boundingBox", read.boundingBox))
    return false;
  Shape2MeshData* data[4] = {&read.subdomains, &read.faces, &read.edges, &read.vertices};
  for (int k = 0; k < 4; ++k)
    if (const Hdf5Group* child = R::childGroup(group, kKindNames[k]))
      if (!data[k]->ReadS2MHdf5(child, file)) return false;
  *this = read;
  return true;
}

bool Shape2MeshRegion::WriteJson(Json::Value& o) const {
  o["objId"] = objId;
  o["objName"] = objName;
  o["topoType"] = MeshTools::GetNameByTopoType(topoType);
  o["particleType"] = static_cast<int>(particleType);
  // Written even when empty, because ReadJson refuses an object without a "boundingBox" array.
  Json::Value box(Json::arrayValue);
  for (double v : boundingBox) box.append(v);
  o["boundingBox"] = box;
  const Shape2MeshData* data[4] = {&subdomains, &faces, &edges, &vertices};
  for (int k = 0; k < 4; ++k) {
    if (!data[k]->hasElements()) continue;
    Json::Value item(Json::objectValue);
    data[k]->WriteJson(item);
    o[kKindNames[k]] = item;
  }
  return true;
}

bool Shape2MeshRegion::ReadJson(const Json::Value& o) {
  if (!o.isObject()) return false;
  Shape2MeshRegion read;
  // Missing scalars do not fail the read: objId becomes 0 and objName an empty string, not the
  // default name.
  read.objId = o["objId"].asUInt();
  read.objName = o["objName"].asString();
  read.topoType = MeshTools::GetTopoTypeByName(o["topoType"].asString());
  read.particleType = static_cast<kvCAE::ParticleByType>(o["particleType"].asInt());
  const Json::Value& box = o["boundingBox"];
  if (!box.isArray()) return false;
  for (const Json::Value& v : box) read.boundingBox.push_back(v.asDouble());
  Shape2MeshData* data[4] = {&read.subdomains, &read.faces, &read.edges, &read.vertices};
  for (int k = 0; k < 4; ++k) {
    const Json::Value& item = o[kKindNames[k]];
    // True for a missing key as well as for an empty object or array. Any other item must name the
    // sub-shape type of its member, so edges stored under "faces" fail the read.
    if (item.empty()) continue;
    if (!data[k]->ReadJson(item)) return false;
  }
  *this = read;
  return true;
}

}  // namespace kvMsh
