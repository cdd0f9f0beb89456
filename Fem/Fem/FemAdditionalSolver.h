/*
 * Declares a project object that keeps the choices for one extra solver equation as properties,
 * and a helper that turns those choices into solver codes. The object points to its helper and the
 * helper points back to the object, so the two work on the same set of properties. Callers ask the
 * object through its const getters, which hand out kvCAE types, instead of reading the property
 * texts themselves.
 */
#pragma once

#include <string>
#include <vector>

#include "CAEEnums.h"
#include "CAEEquation.h"
#include "ProjectObject.h"
#include "PropertyDecimal.h"
#include "PropertyInteger.h"
#include "PropertyQuantity.h"
#include "SpreadsheetData.h"

namespace Fem {

// A declaration is enough here because the solver holds the helper by pointer only; the full class
// follows below and needs the solver in turn.
class FemAdditionalSolverHelper;

/// One more Elmer equation of a study, with its own linear-solver controls; the study turns
/// every unsuppressed one into an equation of the case.
class FemAdditionalSolver : public Obj::ProjectObject {
  KV_PROPERTY_HEADER()

 public:
  // These arrays are declared without a size, so code that includes this header can index them but
  // cannot take their length with sizeof.
  static const char* EquationEnums[];
  static const char* MagnetoSolverEnums[];
  static const char* SolverTypeEnums[];
  static const char* DirectMethodEnums[];
  static const char* IterativeMethodEnums[];
  static const char* PreConditionerEnums[];
  static const char* SmootherEnums[];
  static const char* EigenSolverEnums[];
  // The limits are static, so one set serves all solver objects and has to stay alive as long as
  // the properties that use it.
  static const Obj::PropertyIntegerRange::Constraints iterationRange;
  static const Obj::PropertyIntegerRange::Constraints maxIterRange;
  static const Obj::PropertyFloatScientific::Constraints residualRange;
  static const Obj::PropertyFloatScientific::Constraints LanTolRanges;
  static const Obj::PropertyFloatScientific::Constraints RelTolRanges;
  static const Obj::PropertyFloatScientific::Constraints AbsTolRanges;

  FemAdditionalSolver();
  ~FemAdditionalSolver() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_change_before(const Obj::Property* property) override;
  void on_changed(const Obj::Property* property) override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemAdditionalSolver"; }
  void refreshProperties(bool notify) override;
  void initPropertiesAfterCreation() override { updatePropertyVisibility(); }
  bool always_run() const override { return false; }
  int check_input() override;
  void ExecuteAfterResume() override {}
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override;
  void load_jsonDB(Json::Value&) override {}
  void onUnitsChanged(const kvUnit::UnitSystemsDS&) override {}
  Obj::ProjectObjectExecReturn* execute() override;

  // Hands out the whole choice in one call: the caller declares eight variables, passes them by
  // reference and looks at the returned bool before using them.
  bool getSolverInfo(kvCAE::ElmerEquationType& equation, kvCAE::LinearSolverType& linear,
                     kvCAE::eDirectMethodType& direct, kvCAE::eIterativeMethodType& iterative,
                     kvCAE::eKrylovPreconditioner& preconditioner, kvCAE::eSmoother& smoother, unsigned& iterations,
                     double& residual) const;
  kvCAE::ElmerEquationType getEquationType() const;
  int getEquationSubType() const;
  int getEigenSolver() const;
  void hideAllProperties();
  void updatePropertyVisibility();
  void refreshWorksheet() {}
  void check_downstream();
  // Static, and fed with a list and a value only, so it can be used without a solver object.
  static double closest(const std::vector<double>& list, double value);
  static int closestIndex(const std::vector<double>& list, double value);

  // Gives the pointer itself, not a copy of the helper, so the caller works with the same helper
  // as this object.
  FemAdditionalSolverHelper* getHelper() const { return mHelper; }

  Obj::PropertyEnumType Equation;
  Obj::PropertyEnumType MagnetoSolver;
  Obj::PropertyEnumType SolverType;
  Obj::PropertyEnumType DirectMethod;
  Obj::PropertyEnumType IterativeMethod;
  Obj::PropertyEnumType PreConditioner;
  Obj::PropertyEnumType Smoother;
  Obj::PropertyIntegerRange LinearIterations;
  Obj::PropertyFloatScientific ResidualThreshold;
  Obj::PropertyFrequency TargetFrequency;
  Obj::PropertyInteger NumberOfModes;
  Obj::PropertyFloatScientific LancosTolerance;
  Obj::PropertyInteger LancosIterations;
  Obj::PropertyEnumType EigenSolver;
  Obj::PropertyFloatScientific RelativeTolerance;
  Obj::PropertyFloatScientific AbsoluteTolerance;
  Obj::PropertyIntegerRange MaximumIterations;

 private:
  std::vector<Obj::Property*> allProperties();
  // Both are raw pointers that start as null: nothing frees them by itself when the object goes,
  // and their targets are not copied with the pointer.
  FemAdditionalSolverHelper* mHelper = nullptr;
  Obj::SpreadsheetData* mWorksheet = nullptr;
  /// The linear iterations before an edit, which a refused one goes back to.
  long mLastLinearIterations = 0;
  /// The residual threshold before an edit, which a refused one goes back to.
  double mLastResidualThreshold = 0.0;
};

/// Maps the choices of an additional solver to the solver codes of the case model.
class FemAdditionalSolverHelper {
 public:
  // The defaults are declared here without values, so changing one does not alter this header or
  // force its users to be rebuilt.
  static const double _initRelTol;
  static const double _initAbsTol;
  static const int _initIterMax;
  static const int _initLancosIters;
  static const double _initLancosTol;
  static const int _initNumModes;

  // Stores the pointer as given, so the solver has to outlive its helper.
  explicit FemAdditionalSolverHelper(FemAdditionalSolver* solver) : mSolver(solver) {}
  kvCAE::LinearSolverType getLinearSolverType() const;
  // Beside the linear solver type, this overload also fills in the direct and the iterative
  // method, and reports through its result instead of returning the type.
  bool getLinearSolverType(kvCAE::LinearSolverType& linear, kvCAE::eDirectMethodType& direct,
                           kvCAE::eIterativeMethodType& iterative) const;
  bool getKrylovPreConditioner(kvCAE::eKrylovPreconditioner& preconditioner) const;
  bool getSmoother(kvCAE::eSmoother& smoother) const;
  int getEigenSolver() const;

 private:
  FemAdditionalSolver* mSolver;
};

}  // namespace Fem
