/*
 * Declares one contact as a project object whose properties carry the whole definition: what
 * touches what, the kind of contact and the solver's numbers. The object only holds and checks
 * data. Its execute() computes nothing, so the hooks that matter are those for saving, resuming,
 * copying, checking and reacting to a changed property.
 */
#pragma once

#include "ProjectObject.h"
#include "PropertyDecimal.h"
#include "PropertyInteger.h"
#include "PropertySelection.h"

namespace Fem {

/// One contact of a FEM project: the master and target sides (or the bodies of a self
/// contact), its kind and its solver settings. A member of the project's connections object.
class FemContact : public Obj::ProjectObject {
  KV_PROPERTY_HEADER()

 public:
  // Plain numbers, not bit flags: TargetSide is 0, so TargetSide | MasterSide gives 1, which is
  // MasterSide again and not BothSides. Compare with ==.
  enum eContactSide { TargetSide = 0, MasterSide = 1, EitherSide = 2, BothSides = 3 };

  // Declared without a length, so code that sees just this header can't use sizeof to count the
  // entries.
  static const char* ContactTypeEnums[];
  static const char* ContactAlgorithmEnums[];
  // Static, so one set of limits is shared by the contacts instead of being held in each object.
  static const Obj::PropertyFloatScientific::Constraints fricCoeffRanges;
  static const Obj::PropertyFloatScientific::Constraints normalDirTolRanges;
  static const Obj::PropertyFloatScientific::Constraints tangenDirTolRanges;
  static const Obj::PropertyFloatScientific::Constraints normalDirPenalRanges;
  static const Obj::PropertyFloatScientific::Constraints tangenDirPenalRanges;

  FemContact();
  ~FemContact() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  /// Every stored selection is read, whatever the contact type.
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemContact"; }
  bool always_run() const override { return false; }
  int check_input() override;
  void ExecuteAfterResume() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override;
  // Leaves the object untouched: what save_jsonDB writes is not read back through this call.
  void load_jsonDB(Json::Value&) override {}
  Obj::ProjectObjectExecReturn* execute() override { return Obj::ProjectObject::StdReturn; }
  void on_project_restored() override {}

  int getContactType() const;
  int getFormulation() const;
  void SwitchContact();
  void updatePropertyVisiblity();

  Obj::PropertySelection MasterGeometry;
  Obj::PropertySelection TargetGeometry;
  Obj::PropertySelection BodyGeometry;
  Obj::PropertyInteger Scale;
  Obj::PropertyEnumType ContactType;
  Obj::PropertyFloatScientific FrictionCoefficient;
  Obj::PropertyEnumType Formulation;
  Obj::PropertyBoolean FiniteSliding;
  Obj::PropertyFloatScientific NormalDirectionTolerance;
  Obj::PropertyFloatScientific TangentialDirectionTolerance;
  Obj::PropertyFloatScientific NormalDirectionPenalty;
  Obj::PropertyFloatScientific TangentialDirectionPenalty;
};

}  // namespace Fem
