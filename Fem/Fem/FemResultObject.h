#pragma once

#include <boost/signals2/connection.hpp>
#include <memory>
#include <string>
#include <vector>

#include "CAEResultTables.h"
#include "Fem/ScalarBarData.h"
#include "ProjectObject.h"
#include "PropertyCouple.h"
#include "PropertyQuantity.h"
#include "ResultFormat.h"

class pqAnimationScene;
namespace kvGph {
class vtkSMProxy;
}

namespace Fem {

class FemResultHelper;
class FemSolution;

/// The base of every result object of a solution: which result is shown (group and type),
/// which set (by number, or by time or frequency), the evaluated extremes of that set, a user
/// colour range, the per-set result table and the animation scene that steps through the sets.
/// The result view evaluates it through the result hub and reports back through `setMinMax`
/// and `SetIsEvaluated`; the object holds no result values of its own.
class FemResultObject : public Obj::ProjectObject {
  KV_PROPERTY_HEADER()

 public:
  static const char* DefinedByEnums[];

  FemResultObject();
  ~FemResultObject() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederResult"; }
  void refreshProperties(bool notify) override;
  bool always_run() const override { return false; }
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override;
  void load_jsonDB(Json::Value&) override {}
  void onUnitsChanged(const kvUnit::UnitSystemsDS& units) override;
  pqAnimationScene* getAnimationScene() const override { return _pAnimationScene; }
  Obj::ProjectObjectExecReturn* execute() override { return Obj::ProjectObject::StdReturn; }
  void notifyChange(const Obj::Property*) override {}
  /// The legend title of the result.
  virtual std::string getResultTypeSymbol() const;

  // --- result identity ---------------------------------------------------------------------
  void setResultTypes(kvRst::ResultGroupType group, kvRst::ResultType type);
  kvRst::ResultGroupType getResultGroupType() const { return _eRstGrpType; }
  kvRst::ResultType getResultType() const { return _eRstType; }
  std::string getSolverResultType() const;
  void getSolverResultType(std::string& name, bool& flag) const;
  std::string getResultTypeFromInputCode() const { return Expression.get_value(); }
  const std::string& getLocation() const { return _sLocation; }

  // --- evaluation state --------------------------------------------------------------------
  void SetIsEvaluated(bool evaluated);
  bool IsEvaluated() const { return _bIsEvaluated; }
  /// The extremes of the shown set, in the unit system of the solution's deck.
  void setMinMax(double minimum, double maximum);
  void clearResult();
  void setResultTableDirty() { _bTableLoaded = false; }
  bool isTableLoaded() const { return _bTableLoaded; }
  bool check_physics_vs_input() const;
  int getEvalSource() const { return _eEvalSource; }
  void setEvalSource(int source) { _eEvalSource = source; }

  // --- user colour range -------------------------------------------------------------------
  void getUserMinMax(double& minimum, double& maximum) const {
    minimum = _dUserMin;
    maximum = _dUserMax;
  }
  void setUserMin(double value) { _dUserMin = value; }
  void setUserMax(double value) { _dUserMax = value; }
  void resetUserMinMax();
  void setMinMaxSettings(bool use) { _bUseUserMinMax = use; }
  void setMinMaxSettings(bool use, double minimum, double maximum);
  bool useUserMinMax() const { return _bUseUserMinMax; }

  // --- set selection and solution queries --------------------------------------------------
  unsigned int getResultSetNumber() const;
  int getResultCueIndex() const { return int(AnimationCue.get_value()); }
  int getSolvedState() const;
  int getResultFormatBySolvedState() const;
  bool IsTransientAnalysis() const;
  FemSolution* getFemSolution() const;

  // --- display support ---------------------------------------------------------------------
  Gui::vtkScalarBarData getScalarBarData() const;
  std::string getResultTimeFreq() const;
  bool useOverTimeRange() const;
  const QString& getPngFilePath() const;
  const QString& getVideoFileName() const;
  void setPropertiesUnit(kvUnit::kvQuantity kind, kvUnit::UnitType unit);

  // --- result table and animation ----------------------------------------------------------
  void loadGphEditorDataIfNeed();
  void updateTableDataAndAnimationScene();
  void setTableDataAndAnimationScene(const std::vector<unsigned int>& sets, const std::vector<double>& times,
                                     const std::vector<double>& minima, const std::vector<double>& maxima);
  void resetTableDataAndAnimationScene();
  /// Empties the table and the over-time extremes: the results read hold none of this result.
  void showNoSets();
  void QueryEndTimesFromStudySettings(unsigned int solutionId, std::vector<double>& times) const;
  void slotControllerCommand(const std::string& command, bool flag);
  void slotClearCuesData();
  static bool getNextSetNumber(unsigned int count, unsigned int current, bool wrap, unsigned int& next);
  static bool getPreviousSetNumber(unsigned int count, unsigned int current, bool wrap, unsigned int& previous);

  // --- export ------------------------------------------------------------------------------
  bool exportResult(kvRst::ResultFormat format, const QString& path);
  FemResultHelper* getHelper() const { return _pHelper.get(); }

  Obj::PropertyBoolean Imaginary;
  Obj::PropertyCouple Mesh;
  Obj::PropertyExpression Expression;
  Obj::PropertyEnumType ResultBy;
  Obj::PropertyInteger SetNumber;
  Obj::PropertyTime Time;
  Obj::PropertyFrequency Frequency;
  Obj::PropertyQuantity MaximumValue;
  Obj::PropertyQuantity MinimumValue;
  Obj::PropertyQuantity MaximumValueOverTime;
  Obj::PropertyQuantity MinimumValueOverTime;
  Obj::PropertyInteger AnimationCue;
  Obj::PropertyBoolean ResetCues;
  Obj::PropertyInteger ScreenCapture;
  /// Declared by the result kinds, as "Type" and "Elemental".
  Obj::PropertyEnumType Type;
  Obj::PropertyBoolean Elemental;

 protected:
  /// The announcement that the shown properties changed.
  void announceProperties() const;
  /// The object is marked modified and the FEM project re-checks its objects.
  void markDirty();
  /// The set shown is evaluated no longer (its table neither): the state follows.
  void markNotEvaluated();
  /// Shows the property that picks the set by value ("Time", or "Frequency" in a structural
  /// modal analysis) and hides the other; false, changing nothing, outside a FEM or MD project.
  bool showPickingProperty();
  /// The per-set extremes of a nodal result (the set numbers and times the hub holds).
  bool stepExtremesFromResult(unsigned int solutionId, const std::string& name, std::vector<unsigned int>& sets,
                              std::vector<double>& times, std::vector<double>& minima,
                              std::vector<double>& maxima);
  void buildModalTable();

  kvRst::ResultGroupType _eRstGrpType = kvRst::RstGrpUndefined;
  kvRst::ResultType _eRstType = kvRst::RstTypeUndefined;
  bool _bIsEvaluated = false;
  std::string _sLocation = "nodal";
  int _eEvalSource = 0;
  std::unique_ptr<FemResultHelper> _pHelper;
  bool _bUseUserMinMax = false;
  double _dUserMin;
  double _dUserMax;
  bool _bTableLoaded = false;
  /// While the hub's extremes are put into the table: which rows are sets the hub holds.
  std::vector<bool> _heldRows;
  /// The table being made lacks the extremes of sets whose values the hub has not read yet.
  bool mPartialTable = false;
  kvGph::vtkSMProxy* _pProxy = nullptr;
  pqAnimationScene* _pAnimationScene = nullptr;
  boost::signals2::scoped_connection _commandConnection;
  boost::signals2::scoped_connection _cueConnection;
};

}  // namespace Fem
