#pragma once

#include <vector>

#include "Fem/FemConditionBase.h"
#include "PropertyDecimal.h"

namespace Fem {

/// A local mesh control whose refinement ratio the mesher applies to the parts in its scope.
class FemMeshRefinement : public FemConditionBase {
  KV_PROPERTY_HEADER()

 public:
  FemMeshRefinement();
  ~FemMeshRefinement() override;

  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  /// A change of the ratio or a suppression (like a change of the selection) puts the mesh out
  /// of date: the mesher gets other values then.
  void on_changed(const Obj::Property* property) override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemMeshRefinement"; }
  void initPropertiesAfterCreation() override {}
  bool always_run() const override { return false; }
  /// An error (2) for a ratio that is not a number above zero; otherwise the scoping's check.
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  Obj::ProjectObjectExecReturn* execute() override;

  void updateAfterMesh();
  std::vector<unsigned int> getMeshedPartIds() const { return {}; }

  Obj::PropertyFloatScientific Refinement;
};

}  // namespace Fem
