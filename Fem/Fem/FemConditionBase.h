#pragma once

#include <map>
#include <string>
#include <vector>

#include "ProjectObject.h"
#include "PropertyInteger.h"
#include "PropertySelection.h"
#include "PropertyVector.h"

namespace Fem {

/// The base of the conditions and of the scoped mesh controls: how the object is scoped (a
/// geometry selection of faces, edges and vertices, or a named selection), the selection
/// itself, its storage and copies, and the kind number of the condition. Drawing data
/// ("Points", "Normals", "Normal Direction", "Scale") and the node count of a selection are
/// kept and copied; the views and the loads fill them.
class FemConditionBase : public Obj::ProjectObject {
  KV_PROPERTY_HEADER()

 public:
  static const char* ScopingMethodEnums[];

  FemConditionBase();
  ~FemConditionBase() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  /// "ScopingMethod", the selection ("GeometryObjects", "GeometryEntities") when there is one,
  /// then the common attributes.
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  int check_input() override;
  /// The selection takes the project's objects again by their ids.
  void ExecuteAfterResume() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override;
  void load_jsonDB(Json::Value&) override {}
  void onUnitsChanged(const kvUnit::UnitSystemsDS&) override {}

  /// 1 for the geometry selection, 3 for a named selection, 0 otherwise.
  virtual int getScopingMethod() const;
  virtual void updateTimeSteps(const std::vector<double>&) {}
  virtual void setEndTime(double) {}

  /// The first four letters of the first selected entity name; "Unknown" without selection.
  std::string getScopingType() const;
  /// The selected entity names per part id (unsuppressed selected objects only, in selection
  /// order).
  void getScopedShapeEntities(std::map<unsigned int, std::vector<std::string>>& entities, bool renameBoxEntities) const;
  int getConditionType() const { return mConditionType; }

  Obj::PropertyEnumType ScopingMethod;
  Obj::PropertySelection Geometry;
  Obj::PropertyInteger Nodes;
  Obj::PropertyVectorList Points;
  Obj::PropertyVectorList Normals;
  Obj::PropertyVector NormalDirection;
  Obj::PropertyInteger Scale;

 protected:
  void updateScopingVisibility();

  int mConditionType = 0;
  int mConditionSubType = 0;
};

}  // namespace Fem
