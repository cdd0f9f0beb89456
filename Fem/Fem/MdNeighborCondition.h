#pragma once

#include <TopAbs_ShapeEnum.hxx>

#include "Fem/FemConditionBase.h"
#include "PropertyDecimal.h"

namespace kvCAE {
class CAENC;
}

namespace Md {

/// One neighbour-list modifier of a molecular-dynamics study: a LAMMPS neigh_modify keyword
/// with its value. It is not scoped to geometry.
class MdNeighborCondition : public Fem::FemConditionBase {
  KV_PROPERTY_HEADER()

 public:
  static const char* KeywordEnums[];
  /// LAMMPS's neighbour page size; "one" may be at most a tenth of it.
  static constexpr long pageSize = 100000;

  MdNeighborCondition();
  ~MdNeighborCondition() override;

  const char* get_viewfeeder_name() const override { return "MdGui::ViewFeederMdNeighborCondition"; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  /// Valid, or Error with the message for a value LAMMPS refuses or a keyword this condition
  /// cannot write.
  int check_input() override;
  void ExecuteAfterCreation() override { UpdatePropVisibility(); }
  void ExecuteAfterResume() override { UpdatePropVisibility(); }
  void initPropertiesAfterCreation() override { UpdatePropVisibility(); }
  int getScopingMethod() const override { return FemConditionBase::getScopingMethod(); }
  void deepCopy(const Obj::ProjectObject& other) override;

  void getNCValues(kvCAE::CAENC* record) const;
  /// "Keyword" index + 1, 0 for an index of 12 or more.
  int getKeywordType() const;
  bool is_scoping_supported(TopAbs_ShapeEnum kind) const;
  void UpdatePropVisibility();
  double calScopedSurfaceArea() const;

  Obj::PropertyEnumType Keyword;
  Obj::PropertyInteger DelaySteps;
  Obj::PropertyInteger EverySteps;
  Obj::PropertyBoolean CheckNeighbors;
  Obj::PropertyBoolean BuildOnce;
  Obj::PropertyBoolean CheckCluster;
  Obj::PropertyString IncludeGroup;
  Obj::PropertyString ExcludeGroup;
  Obj::PropertyInteger MaxNumAtoms;
  /// A distance: LAMMPS takes any bin size, 0 for its default.
  Obj::PropertyFloatScientific BinSize;
  Obj::PropertyInteger NumCustomCollections;

 private:
  Obj::Property* valueProperty() const;
};

}  // namespace Md
