#pragma once

#include <hdf5.h>
#include <json/json.h>

#include <map>
#include <string>
#include <vector>

#include "MeshEnums.h"
#include "ParticleByType.h"
#include "Shape2MeshData.h"

namespace kvMsh {

/// The mapping of one part: its identity, topology, particle type and box, and the entries
/// of its solids, faces, edges and vertices. Copies are deep.
class Shape2MeshRegion {
 public:
  Shape2MeshRegion();
  Shape2MeshRegion(unsigned int objId, const std::string& objName,
                   const std::vector<double>& boundingBox, kvCAE::ParticleByType particleType);
  Shape2MeshRegion(const Shape2MeshRegion& other) = default;
  Shape2MeshRegion& operator=(const Shape2MeshRegion& other) = default;

  /// Solids (3), faces (5), edges (7) and vertices (8); false for another kind or an index
  /// already present.
  bool addShape2MeshData(kvShapeType kind, unsigned int index, unsigned int shapeId,
                         const std::vector<unsigned int>& elemIds);
  bool getS2mConnection(std::vector<unsigned int>& first, std::vector<unsigned int>& second) const;
  bool getS2mEntriesByType(kvShapeType kind, std::map<unsigned int, Shape2MeshEntry*>& out) const;
  bool getElemIdsBySubshapeIdx(kvShapeType kind, unsigned int index,
                               std::vector<unsigned int>& out) const;
  bool getElemsOnEntity(kvShapeType kind, std::vector<unsigned int>& out) const;

  bool WriteS2MHdf5(hid_t group) const;
  bool ReadS2MHdf5(const Hdf5Group* group, const Shape2MeshFileReader& file);
  bool WriteJson(Json::Value& object) const;
  bool ReadJson(const Json::Value& object);

  unsigned int objId = 0;
  std::string objName = "unnamedShape";
  MeshTopoType topoType = MeshTopoNone;
  kvCAE::ParticleByType particleType = kvCAE::ParticleByNone;
  std::vector<double> boundingBox;
  Shape2MeshData subdomains{kvShapeSolid};
  Shape2MeshData faces{kvShapeFace};
  Shape2MeshData edges{kvShapeEdge};
  Shape2MeshData vertices{kvShapeVertex};

 private:
  const Shape2MeshData* dataOf(kvShapeType kind) const;
};

}  // namespace kvMsh
