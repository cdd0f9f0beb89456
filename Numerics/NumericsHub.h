#pragma once

#include <QString>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "CurveFittingBase.h"

namespace kvNum {

class FstrContactData;
enum FstrContactElemType : std::int32_t;

/// The facade of the numerics library: one fit object per fit type (made on first use through
/// the factory and kept), routing of solves, evaluations and reports to it, the contact-state
/// search of the FrontISTR mesh writer and a few fixed Levenberg-Marquardt entries.
class CNumericsHub {
 public:
  CNumericsHub();
  ~CNumericsHub();
  CNumericsHub(const CNumericsHub&) = delete;
  CNumericsHub& operator=(const CNumericsHub&) = delete;

  /// The kept fit object of `type`, made on first use (null, and kept null, for a type without
  /// a producer).
  CurveFittingBase* GetCurveFitSolverByType(CurveFitType type);

  /// SolverNotSpecified without a fit object, else the fit's overload of the same shape.
  CurveFitSolveState solveCurveFitting(CurveFitType type, CurveSolverType solver,
                                       const std::vector<int>& counts, const std::vector<double>& x,
                                       const std::vector<double>& y,
                                       const cfSolverOptions& options);
  CurveFitSolveState solveCurveFitting(CurveFitType type, CurveSolverType solver,
                                       const std::vector<int>& counts, const std::vector<double>& x,
                                       const std::vector<double>& y, const std::vector<double>& z,
                                       const cfSolverOptions& options);
  CurveFitSolveState solveCurveFitting(CurveFitType type, CurveSolverType solver,
                                       const std::vector<double>& a, const std::vector<double>& b,
                                       const std::vector<double>& c,
                                       const cfSolverOptions& options);
  /// 0 without a fit object.
  double calculateError(CurveFitType type, const std::vector<double>& x,
                        const std::vector<double>& y, const std::vector<double>& parameters);
  /// False without a fit object.
  bool calculateAndAddSeries(CurveFitType type, double level, const std::vector<double>& x,
                             const std::vector<double>& parameters, kvGph::CoreSeriesGroup* group);
  bool calculateAndAddSeries(CurveFitType type, const std::vector<double>& x,
                             const std::vector<double>& parameters, kvGph::CoreSeriesGroup* group);
  bool getCalculatedValues(CurveFitType type, std::vector<double>& initialValues,
                           std::vector<double>& calculatedValues, double& goodness,
                           std::string& briefReport, std::string& fullReport);
  bool getCalculatedValues(CurveFitType type, std::vector<double>& initialValues,
                           std::vector<double>& calculatedValues, std::string& briefReport,
                           std::string& fullReport);
  /// The fit's report, or null without a fit object.
  const std::string* getBriefReport(CurveFitType type);
  const std::string* getFullReport(CurveFitType type);
  /// A copy of the fit's initial values; false without a fit object.
  bool getInitialValues(CurveFitType type, std::vector<double>& values);

  static bool isCurveFittedBySolveState(CurveFitSolveState state);
  QString getCurveFitName(CurveFitType type) const;
  CurveFitGroupType getCurveFitGroupType(CurveFitType type) const;

  void setTestData(const std::vector<double>& x, const std::vector<double>& y,
                   const std::vector<double>& z);
  /// The three-term core-loss fit of the given data (kept as the hub's test data).
  CurveFitSolveState solveCurveElectricalSteel(const std::vector<double>& frequency,
                                               const std::vector<double>& fluxDensity,
                                               const std::vector<double>& loss, std::string& report,
                                               double& norm, std::vector<double>& parameters);
  void solveCurvePowerFerrite() {}
  void solveCurveNeohookean() {}
  /// 101-104 run the demonstration fits, 111 the (empty) neo-Hookean one; others do nothing.
  void solveCurveFitting(int code);

  /// The contact-state scan of the pair in `data` (records that cannot be examined are
  /// skipped with a warning). Nothing happens for a null pointer.
  void scan_contact_state(FstrContactData* data);
  void scan_contact_state(int) {}
  /// Loads the built-in contact case `trial` (11 or 12) into `data`.
  void load_contact_data(int trial, FstrContactData* data);
  /// One entry per slave node in contact (state 1): its id, the master element's node ids and
  /// the shape-function weights of `elementType` at the foot point. Entries that cannot be
  /// formed (a surface index outside the list, a kind whose node count differs from the
  /// element's) are skipped with a warning.
  void calculate_ce_parameters(FstrContactData* data, FstrContactElemType elementType,
                               std::vector<unsigned int>& slaveIds,
                               std::vector<std::vector<unsigned int>>& masterNodes,
                               std::vector<std::vector<double>>& weights);

 private:
  std::vector<double> _vecDataX;
  std::vector<double> _vecDataY;
  std::vector<double> _vecDataZ;
  std::map<CurveFitType, CurveFittingBase*> _mapFits;
};

/// The process-wide hub, made on first use.
CNumericsHub& GetNumericsHub();

}  // namespace kvNum
