#pragma once

#include <TopoDS_Shape.hxx>

#include <list>
#include <memory>
#include <set>

class KMESHCreator;
class KMESHCriteria;
class KMESHMesh;

namespace kvMsh {

/// A finite-element mesh of a shape over one owned mesh-database mesh: criteria on sub-shapes,
/// meshing, copying and statistics.
class FemMesh {
 public:
  /// Counts of one mesh; elementCount holds the volumes.
  struct FemMeshInfo {
    long long faceCount = 0;
    long long nodeCount = 0;
    long long triangleCount = 0;
    long long quadrangleCount = 0;
    long long polygonCount = 0;
    long long elementCount = 0;
    long long tetrahedronCount = 0;
    long long hexahedronCount = 0;
    long long pyramidCount = 0;
    long long prismCount = 0;
    long long polyhedronCount = 0;
  };

  /// A new mesh numbered by the wrappers' counters (both grow by one).
  FemMesh();
  /// A new mesh numbered by the counters with the other's nodes and elements; no criteria.
  FemMesh(const FemMesh& other);
  /// Replaces the mesh by a new one numbered by the counters (so that no two wrappers share a
  /// mesh number) with the other's nodes and elements; the criteria stay.
  FemMesh& operator=(const FemMesh& other);
  ~FemMesh();

  /// Adds the other's nodes, edges (as two-node edges), faces and volumes under their ids.
  void duplicate_meshvault(const FemMesh& other);
  KMESHMesh* getKMesh() { return kmesh; }
  const KMESHMesh* getKMesh() const { return kmesh; }
  static KMESHCreator* getGenerator();
  void setStandardHypotheses() {}
  void addHypothesis(const TopoDS_Shape& subShape, std::shared_ptr<KMESHCriteria> criterion);
  void compute();
  bool compute(const TopoDS_Shape& shape);
  std::set<long> getSurfaceNodes(long, short, float) const { return {}; }
  std::list<int> getElementNodes(int elemId) const;
  FemMeshInfo getInfo() const { return getInfo(kmesh); }
  FemMeshInfo getInfo(const KMESHMesh* mesh) const;
  const std::list<std::shared_ptr<KMESHCriteria>>& getHypotheses() const { return hypotheses; }

  virtual unsigned long get_memory_usage() const { return 0; }
  virtual std::list<const char*> get_element_types() const;
  virtual int get_number_of_subelements(const char*) const { return 0; }

 private:
  static KMESHMesh* newMesh();
  void release();

  KMESHMesh* kmesh = nullptr;
  std::list<std::shared_ptr<KMESHCriteria>> hypotheses;
};

}  // namespace kvMsh
