#pragma once

#include <vector>

#include "ProjectObject.h"
#include "PropertyCouple.h"

namespace Fem {

/// The "Coordinate Systems" folder of a FEM project: its coordinate systems nested in its own
/// group, in their own order, and the sum of their checks.
class FemCoordinateSystems : public Obj::ProjectObject {
  KV_PROPERTY_HEADER()

 public:
  FemCoordinateSystems();
  ~FemCoordinateSystems() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  /// The nested coordinate systems (other classes stay outside with a warning).
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemCoordinateSystems"; }
  int check_input() override;
  void ExecuteAfterResume() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override;
  void load_jsonDB(Json::Value&) override {}
  void onUnitsChanged(const kvUnit::UnitSystemsDS&) override {}
  Obj::ProjectObjectExecReturn* execute() override { return Obj::ProjectObject::StdReturn; }
  std::vector<Obj::ProjectObject*> get_nested_objects() const override;

  void addObject(Obj::ProjectObject* system);

  Obj::PropertyCoupleArray Member;

 private:
  std::vector<unsigned int> mStoredMembers;
};

}  // namespace Fem
