#pragma once

// The mesh part of a case: the mesh group, its meshed parts, the solver mesh file, the element
// order and family, the mesh counts and the model's length scale.

#include "CAEBase.h"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <string>
#include <vector>

namespace kvCAE {

class CAEMesh : public CAEBase {
 public:
  CAEMesh() = default;

  const char* getName() const override { return "CAEMesh"; }
  void write(Json::Value& object) override;
  void read(Json::Value& object) override;

  void setIds(unsigned meshObjectId, const std::vector<unsigned>& partIds, unsigned localMeshId);
  void getIds(unsigned& meshObjectId, std::vector<unsigned>& partIds, unsigned& localMeshId) const;
  void setInternalMesh(int dimension, const double* bounds, const unsigned* divisions, int elementType);
  void getInternalMesh(int& dimension, double* bounds, unsigned* divisions, int& elementType) const;
  void setOrderFamily(const std::string& order, const std::string& family);
  void getOrderFamily(std::string& order, std::string& family) const;
  bool hasTet10() const { return elementOrder == "SECOND"; }
  void setMeshFileFull(const std::string& path) { meshFileFull = path; }
  void getMeshFileFull(std::string& path) const { path = meshFileFull; }
  void set_total_num(long nodes, long volumes, long faces, long edges, long particles);
  void get_total_num(long& nodes, long& volumes, long& faces, long& edges, long& particles) const;
  std::vector<std::string> getMeshFileNames() const;

  bool write_palace_json(nlohmann::json& config);
  bool write_ngsolve_json(nlohmann::json&) { return false; }

  unsigned meshObjectId = 0;
  unsigned localMeshId = 0;
  std::vector<unsigned> partIds;
  std::string meshFileFull = "undefined.kmsh";
  int meshFormat = 0;
  int meshDimension = 3;
  std::array<double, 6> boxBounds{};
  std::array<unsigned, 3> boxDivisions{};
  int elementType = 0;
  std::string elementOrder = "FIRST";
  std::string elementFamily = "LAGRANGE";
  long long nodeCount = 0, volumeCount = 0, faceCount = 0, edgeCount = 0, particleCount = 0;
  /// Metres per unit of the model's lengths; 0 means unknown.
  double lengthScale = 0.0;
};

}  // namespace kvCAE
