/*
 * Declares the mesh control for boundary layers: its editable values, and the calls that store
 * them, copy them and translate them for the mesher. The properties are public and are read
 * directly, so a new one has to be added by hand to the change handling, the copy, the save and
 * resume pair and getInflationOptions.
 */
#pragma once

#include <vector>

#include "Fem/FemConditionBase.h"
#include "PropertyDecimal.h"
#include "PropertyQuantity.h"

namespace kvMsh {
// A forward declaration is enough, since the record is only taken by reference here.
class MeshSettingInflation;
}

namespace Fem {

/// A mesh control that asks for boundary layers on the entities in its scope.
class FemMeshInflation : public FemConditionBase {
  KV_PROPERTY_HEADER()

 public:
  static const char* InflationOptionEnums[];
  static const char* InflationAlgorithmEnums[];

  FemMeshInflation();
  ~FemMeshInflation() override;

  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemMeshInflation"; }
  void initPropertiesAfterCreation() override {}
  bool always_run() const override { return false; }
  void deepCopy(const Obj::ProjectObject& other) override;
  /// The two lengths follow the unit system, as the sizing's size does.
  void onUnitsChanged(const kvUnit::UnitSystemsDS& units) override;
  Obj::ProjectObjectExecReturn* execute() override;

  // Gives 0, 1 or 2 whatever index the property holds.
  int getInflationOption() const;
  bool getInflationAlgorithm() const { return InflationAlgorithm.get_value() == 1; }
  // Overwrites the record's fields in place; an unusable value of an option not chosen leaves the
  // field as the caller had it.
  void getInflationOptions(kvMsh::MeshSettingInflation& inflation) const;
  void updatePropertyVisibility();
  void updateAfterMesh();
  // The list is empty whatever the scope.
  std::vector<unsigned int> getMeshedPartIds() const { return {}; }

  Obj::PropertyEnumType InflationOption;
  Obj::PropertyLength FirstLayerHeight;
  Obj::PropertyFloatScientific TransitionRatio;
  Obj::PropertyInteger NumberOfLayers;
  Obj::PropertyFloatScientific GrowthRate;
  Obj::PropertyLength MaximumThickness;
  Obj::PropertyEnumType InflationAlgorithm;
  Obj::PropertyBoolean QuadPrismElement;
};

}  // namespace Fem
