#pragma once

#include <vector>

#include "Fem/FemConditionBase.h"

namespace Fem {

/// A face-meshing control: a scoping with a state, stored and shown like the other mesh
/// controls; the mesher input takes nothing of it.
class FemMeshFace : public FemConditionBase {
  KV_PROPERTY_HEADER()

 public:
  FemMeshFace();
  ~FemMeshFace() override;

  void save(Hdf5FileWriter& writer, const std::string& path) override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemMeshFace"; }
  void initPropertiesAfterCreation() override {}
  bool always_run() const override { return false; }
  Obj::ProjectObjectExecReturn* execute() override;

  void updateAfterMesh();
  std::vector<unsigned int> getMeshedPartIds() const { return {}; }
};

}  // namespace Fem
