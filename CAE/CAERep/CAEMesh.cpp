/*
 * Keeps the description of a case's mesh: its ids, counts, element choice, file and length scale,
 * with the settings of an internally made box. The setters and getters copy plain values, write
 * and read carry the description through the "mesh" member of a case file, and write_palace_json
 * passes file and scale to a Palace configuration. No mesh file is opened here.
 */
#include "CAEMesh.h"

#include "CaseJson.h"

#include <json/value.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace kvCAE {

void CAEMesh::setIds(unsigned objectId, const std::vector<unsigned>& parts, unsigned localId) {
  meshObjectId = objectId;
  partIds = parts;
  localMeshId = localId;
}

void CAEMesh::getIds(unsigned& objectId, std::vector<unsigned>& parts, unsigned& localId) const {
  objectId = meshObjectId;
  parts = partIds;
  localId = localMeshId;
}

// The caller must supply six bounds and three divisions; the pointers are read without a null or
// length check.
void CAEMesh::setInternalMesh(int dimension, const double* bounds, const unsigned* divisions, int type) {
  meshDimension = dimension;
  std::copy(bounds, bounds + 6, boxBounds.begin());
  std::copy(divisions, divisions + 3, boxDivisions.begin());
  elementType = type;
}

// Both buffers belong to the caller and need room for six doubles and three unsigned numbers.
void CAEMesh::getInternalMesh(int& dimension, double* bounds, unsigned* divisions, int& type) const {
  dimension = meshDimension;
  std::copy(boxBounds.begin(), boxBounds.end(), bounds);
  std::copy(boxDivisions.begin(), boxDivisions.end(), divisions);
  type = elementType;
}

void CAEMesh::setOrderFamily(const std::string& order, const std::string& family) {
  elementOrder = order;
  elementFamily = family;
}

void CAEMesh::getOrderFamily(std::string& order, std::string& family) const {
  order = elementOrder;
  family = elementFamily;
}

// All five arguments are of type long, so swapped ones still compile; keep the order nodes,
// volumes, faces, edges, particles. Negative counts are not refused here, but read would reject
// the case file written from them.
void CAEMesh::set_total_num(long nodes, long volumes, long faces, long edges, long particles) {
  nodeCount = nodes;
  volumeCount = volumes;
  faceCount = faces;
  edgeCount = edges;
  particleCount = particles;
}

void CAEMesh::get_total_num(long& nodes, long& volumes, long& faces, long& edges, long& particles) const {
  nodes = nodeCount;
  volumes = volumeCount;
  faces = faceCount;
  edges = edgeCount;
  particles = particleCount;
}

// One name per part, in the order of the part ids: ids 3 and 7 give "sm3.kmsh" and "sm7.kmsh". The
// names carry no directory.
std::vector<std::string> CAEMesh::getMeshFileNames() const {
  std::vector<std::string> names;
  names.reserve(partIds.size());
  for (unsigned id : partIds) names.push_back("sm" + std::to_string(id) + ".kmsh");
  return names;
}

void CAEMesh::write(Json::Value& object) {
  Json::Value m(Json::objectValue);
  m["obj_id"] = meshObjectId;
  m["lmesh_id"] = localMeshId;
  // Without parts no "part_ids" member is created.
  for (unsigned id : partIds) m["part_ids"].append(id);
  // The counts are stored whole, as 64-bit integers.
  m["n_nodes"] = Json::Int64(nodeCount);
  m["n_vols"] = Json::Int64(volumeCount);
  m["n_faces"] = Json::Int64(faceCount);
  m["n_edges"] = Json::Int64(edgeCount);
  m["n_particles"] = Json::Int64(particleCount);
  m["mesh_fname"] = meshFileFull;
  m["mesh_format"] = meshFormat;
  m["mesh_dim"] = meshDimension;
  m["elem_type"] = elementType;
  m["elem_order"] = elementOrder;
  m["elem_family"] = elementFamily;
  // A scale of zero stands for "not set" and is left out of the file.
  if (lengthScale != 0.0) m["length_scale"] = CaseJson::number(lengthScale, "length_scale");
  object["mesh"] = m;
}

void CAEMesh::read(Json::Value& object) {
  using namespace CaseJson;
  const Json::Value& m = objectMember(object, "mesh");
  double scale = getDouble(m, "length_scale");
  if (scale < 0.0) throw CaseFileError("case file member \"length_scale\" is negative");
  // The counts are gathered in a local array, so that a negative scale or count throws before any
  // member has changed.
  long long counts[5];
  // The order of the keys fixes the index of each count in the assignments below; for example,
  // counts[2] is "n_faces" and goes to faceCount.
  const char* keys[5] = {"n_nodes", "n_vols", "n_faces", "n_edges", "n_particles"};
  for (int i = 0; i < 5; ++i) {
    counts[i] = getInt64(m, keys[i]);
    if (counts[i] < 0) throw CaseFileError(std::string("case file member \"") + keys[i] + "\" is negative");
  }
  meshObjectId = getUInt(m, "obj_id");
  localMeshId = getUInt(m, "lmesh_id");
  std::vector<std::uint32_t> parts = getUInts(m, "part_ids");
  partIds.assign(parts.begin(), parts.end());
  nodeCount = counts[0];
  volumeCount = counts[1];
  faceCount = counts[2];
  edgeCount = counts[3];
  particleCount = counts[4];
  meshDimension = getInt(m, "mesh_dim");
  elementType = getInt(m, "elem_type");
  elementOrder = getString(m, "elem_order");
  elementFamily = getString(m, "elem_family");
  meshFileFull = getString(m, "mesh_fname");
  meshFormat = getInt(m, "mesh_format");
  lengthScale = scale;
}

// Replaces the whole "Model" object, so anything else meant for it must be added after this call.
// Zero uniform levels leave the mesh unrefined, and the scale goes out as it stands, even when it
// is zero. The result is always true.
bool CAEMesh::write_palace_json(nlohmann::json& config) {
  nlohmann::json model;
  model["Mesh"] = meshFileFull;
  model["L0"] = lengthScale;
  model["Refinement"]["UniformLevels"] = 0;
  config["Model"] = model;
  return true;
}

}  // namespace kvCAE
