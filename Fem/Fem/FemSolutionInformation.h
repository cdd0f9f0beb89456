#pragma once

#include "ProjectObject.h"

namespace Fem {

/// The information object of a solution: no data of its own; it stores nothing and reads
/// nothing of the project file.
class FemSolutionInformation : public Obj::ProjectObject {
  KV_PROPERTY_HEADER()

 public:
  FemSolutionInformation() = default;
  ~FemSolutionInformation() override = default;

  std::uint32_t get_memory_usage() const override { return 0; }
  void save(Hdf5FileWriter&, const std::string&) override {}
  void resume(Hdf5FileReader&, const std::string&) override {}
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemSolutionInformation"; }
  int check_input() override { return 0; }
  void deepCopy(const Obj::ProjectObject& other) override {
    if (&other != this) Obj::ProjectObject::deepCopy(other);
  }
  void save_jsonDB(Json::Value& value) override;
  void load_jsonDB(Json::Value&) override {}
  void onUnitsChanged(const kvUnit::UnitSystemsDS&) override {}
  Obj::ProjectObjectExecReturn* execute() override { return Obj::ProjectObject::StdReturn; }
};

}  // namespace Fem
