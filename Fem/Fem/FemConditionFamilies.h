#pragma once

#include <vector>

#include "Fem/FemConditionBase.h"

namespace kvCAE {
class CAEBodyC;
}

namespace Fem {

/// The base of the domain conditions: scoped to bodies or all bodies; their case record is a
/// body condition with one step per table row.
class FemDC : public FemConditionBase {
  KV_PROPERTY_HEADER()

 public:
  static const char* ScopingMethodEnums[];

  FemDC();
  ~FemDC() override;

  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemDC"; }
  void on_changed(const Obj::Property* property) override { FemConditionBase::on_changed(property); }
  /// The base's scoping check; "All Bodies" is valid while the project has an unsuppressed body.
  int check_input() override;
  /// 1 geometry selection, 2 all bodies, 0 otherwise.
  int getScopingMethod() const override;
  bool getAmplitudes(std::vector<kvMsh::KMESHBodyCondition*>&) override { return mConditionType != 15; }
  /// Fills the case record; false when it should hold steps and could not (reason on the
  /// console's error level).
  virtual bool getDCValues(kvCAE::CAEBodyC* body);
  virtual void updateCurrentStep(int) {}

  /// The mesh volume of the scoped bodies (all unsuppressed meshed parts for all bodies).
  double calScopedMeshVolume() const;

 protected:
  /// The table rows as steps, each value divided by `divisor`; false where a row cannot be read
  /// (see readStepRows).
  bool addTableSteps(kvCAE::CAEBodyC* body, double divisor) const;
};

/// The base of the electromagnetic sources: always scoped by their geometry selection.
class FemSource : public FemConditionBase {
  KV_PROPERTY_HEADER()

 public:
  FemSource();
  ~FemSource() override;

  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemSource"; }
  void on_changed(const Obj::Property* property) override { FemConditionBase::on_changed(property); }
  int check_input() override;
  bool getAmplitudes(std::vector<kvMsh::KMESHBodyCondition*>&) override { return mConditionType != 15; }
  virtual bool getSourceValues(kvCAE::CAEBodyC* body);
  virtual void updateCurrentStep(int) {}
  void setCurrentDCValue(bool imposed, double value, kvGph::LoadStepValueType kind) {
    setCurrentBCValue(imposed, value, kind);
  }
};

/// The base of the initial conditions: scoped to bodies or all bodies, no step table.
class FemIC : public FemConditionBase {
  KV_PROPERTY_HEADER()

 public:
  static const char* ScopingMethodEnums[];

  FemIC();
  ~FemIC() override;

  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemIC"; }
  void on_changed(const Obj::Property* property) override { FemConditionBase::on_changed(property); }
  /// The base's scoping check; "All Bodies" is valid while the project has an unsuppressed body.
  int check_input() override;
  int getScopingMethod() const override;
  /// The selection takes the project's objects again; the node count stays as read.
  void ExecuteAfterResume() override;
  Obj::ProjectObjectExecReturn* execute() override { return Obj::ProjectObject::StdReturn; }
};

}  // namespace Fem
