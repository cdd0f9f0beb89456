#pragma once

#include <vector>

#include "ProjectObject.h"
#include "PropertyCouple.h"

namespace Fem {

/// The components folder of a FEM project: it lists component objects that stay at the
/// project's level in the project file; "MemberIds" gives the list back.
class FemComponents : public Obj::ProjectObject {
  KV_PROPERTY_HEADER()

 public:
  FemComponents();
  ~FemComponents() override = default;

  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemComponents"; }
  int check_input() override { return 0; }
  void ExecuteAfterResume() override;
  void save_jsonDB(Json::Value& value) override;
  void load_jsonDB(Json::Value&) override {}
  Obj::ProjectObjectExecReturn* execute() override { return Obj::ProjectObject::StdReturn; }
  void on_project_restored() override {}

  Obj::PropertyCoupleArray Member;

 private:
  std::vector<unsigned int> mStoredMembers;
};

}  // namespace Fem
