#pragma once

#include <vector>

#include "Fem/FemConditionBase.h"
#include "PropertyQuantity.h"

namespace kvMsh {
class MeshSettingSizing;
}

namespace Fem {

/// A local mesh control that caps the element size on the entities in its scope.
class FemMeshSizing : public FemConditionBase {
  KV_PROPERTY_HEADER()

 public:
  FemMeshSizing();
  ~FemMeshSizing() override;

  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  /// The name a sizing gives itself for a selection of the scoping type `type` ("Body", "Face",
  /// "Edge", "Vert"); null for any other.
  static const char* labelOfScoping(const std::string& type);
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemMeshSizing"; }
  void initPropertiesAfterCreation() override {}
  bool always_run() const override { return false; }
  /// An error (2) for a size that is not a number above zero, which no mesher takes;
  /// otherwise the scoping's check.
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override;
  void onUnitsChanged(const kvUnit::UnitSystemsDS& units) override;
  Obj::ProjectObjectExecReturn* execute() override;
  int getScopingMethod() const override { return ScopingMethod.get_value() == 0 ? 1 : 0; }

  void getSizingOptions(kvMsh::MeshSettingSizing& sizing) const;
  void getScopedPartIds(std::vector<unsigned int>& ids) const;
  bool isPartMeshed(unsigned int partId) const;
  void updateProperties();

  Obj::PropertyLength MaximumSize;
};

}  // namespace Fem
