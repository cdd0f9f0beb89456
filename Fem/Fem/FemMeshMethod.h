#pragma once

#include <string>

#include "Fem/FemConditionBase.h"

namespace Fem {

/// A mesh control that records the meshing method wanted for the bodies in its scope. It is
/// shown, stored and copied; the mesher input carries no method.
class FemMeshMethod : public FemConditionBase {
  KV_PROPERTY_HEADER()

 public:
  static const char* MethodEnums[];
  /// The label a change of method gives an automatically named control.
  static const char* labelOfMethod(long method);
  /// Whether the label is one that a choice of method gives (a label base, perhaps made unique
  /// with a number).
  static bool isMethodLabel(const std::string& label);

  FemMeshMethod();
  ~FemMeshMethod() override;

  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemMeshMethod"; }
  void initPropertiesAfterCreation() override {}
  bool always_run() const override { return false; }
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override;
  Obj::ProjectObjectExecReturn* execute() override;
  /// 1 for the geometry selection; a named selection does not scope a method (0).
  int getScopingMethod() const override { return ScopingMethod.get_value() == 0 ? 1 : 0; }

  Obj::PropertyEnumType Method;

 private:
  /// The method the object had before the latest change of "Method": setting the method it
  /// already has is no change and keeps the label.
  long mMethodBefore = 0;
};

}  // namespace Fem
