#pragma once

// netgen's algorithms as meshing schemes of the mesh database: surface and volume meshing of
// solids in one step ("Ng23D"), surface meshing of faces ("Ng2D"), an inert face scheme
// ("Ng2DAbs") and volume meshing from the triangles already on a solid's boundary or of a
// mesh without geometry ("NETGEN_3D"). The first, second and last leave evaluate_mesh to a
// derived class.

#include "KMESHNumerics.h"

class KMESHDataCriterion;

class NgProxyMeshGeneration23D : public KMESH_Scheme_3D {
 public:
  NgProxyMeshGeneration23D(int id, int studyId, KMESHCreator* creator);
  bool check_criteria(KMESHMesh& mesh, const TopoDS_Shape& shape,
                      KMESHCriteria::CriterionStatus& status) override;
  bool run_meshing(KMESHMesh& mesh, const TopoDS_Shape& shape) override;
  using KMESHNumerics::run_meshing;
  void cancel_run_meshing() override;
  const KMESHDataCriterion* get_selected_criterion() const { return criterion; }

 protected:
  const KMESHDataCriterion* criterion = nullptr;
};

class NgProxyMeshGeneration2D : public KMESH_Scheme_2D {
 public:
  NgProxyMeshGeneration2D(int id, int studyId, KMESHCreator* creator);
  /// Selects nothing: true exactly when `status` is already 0.
  bool check_criteria(KMESHMesh& mesh, const TopoDS_Shape& shape,
                      KMESHCriteria::CriterionStatus& status) override;
  bool run_meshing(KMESHMesh& mesh, const TopoDS_Shape& shape) override;
  using KMESHNumerics::run_meshing;
  void cancel_run_meshing() override;

 protected:
  const KMESHDataCriterion* criterion = nullptr;
};

class NgProxyMeshGeneration2DAbs : public KMESH_Scheme_2D {
 public:
  NgProxyMeshGeneration2DAbs(int id, int studyId, KMESHCreator* creator);
  bool check_criteria(KMESHMesh& mesh, const TopoDS_Shape& shape,
                      KMESHCriteria::CriterionStatus& status) override;
  bool run_meshing(KMESHMesh&, const TopoDS_Shape&) override { return true; }
  using KMESHNumerics::run_meshing;
  void cancel_run_meshing() override;
  bool evaluate_mesh(KMESHMesh&, const TopoDS_Shape&,
                     std::map<KMESHSubmesh*, std::vector<int>>&) override {
    return true;
  }
  virtual double get_progress() const { return -1.0; }
};

class NgProxyMeshGeneration3D : public KMESH_Scheme_3D {
 public:
  NgProxyMeshGeneration3D(int id, int studyId, KMESHCreator* creator);
  bool check_criteria(KMESHMesh& mesh, const TopoDS_Shape& shape,
                      KMESHCriteria::CriterionStatus& status) override;
  /// Tetrahedra of a solid from the triangles on its faces.
  bool run_meshing(KMESHMesh& mesh, const TopoDS_Shape& shape) override;
  /// Tetrahedra inside the face elements of a mesh without geometry.
  bool run_meshing(KMESHMesh& mesh, KMESHMesherHelper* helper) override;
  double get_max_volume() const { return maxVolume; }
  /// netgen's size limit: the edge of a regular tetrahedron of the maximum volume (no limit
  /// while the maximum volume is not positive).
  double get_size_limit() const;

 private:
  double maxVolume = 0.0;
  const KMESHDataCriterion* criterion = nullptr;
};
