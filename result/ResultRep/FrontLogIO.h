#pragma once

#include <istream>
#include <string>

#include "BaseReader.h"
#include "CAEEnums.h"

namespace kvRst {

class ResultObject;

/// The structural and modal parts of a FrontISTR log.
class FrontLogStructural : public BaseReader {
 public:
  static const std::string _result_step_label;
  static const std::string _result_time_label;
  static const std::string _summary_label;
  static const std::string _end_label;
  static const std::string _modal_no;
  static const std::string _modal_dash1;

  bool read_structrual_log(std::istream& is, ResultObject* object);
  void structural_minmax_in(std::istream& is, unsigned step, ResultObject* object);
  bool read_modal_log(std::istream& is, ResultObject* object);
  void structural_modal_minmax_in(std::istream& is, ResultObject* object);
  /// Whether the last read_structrual_log met the end of the log inside a step's block (a run
  /// cut short), and that step's number; for read_modal_log, whether the end of the log cut a row
  /// of its table, and that row's mode.
  bool cut() const { return mCut; }
  unsigned cutStep() const { return mCutStep; }

 private:
  bool mCut = false;
  unsigned mCutStep = 0;
};

/// The thermal part of a FrontISTR log.
class FrontLogThermal : public BaseReader {
 public:
  static const std::string _th_step_label;
  static const std::string _th_time_label;
  static const std::string _th_max_t_label;
  static const std::string _th_max_node_labl;
  static const std::string _th_min_t_label;
  static const std::string _th_min_node_labl;
  static const std::string _end_label;

  bool read_thermal_log(std::istream& is, ResultObject* object);
  void thermal_minmax_in(std::istream& is, unsigned step, ResultObject* object);
  /// Whether the last read_thermal_log met the end of the log inside a step's block, and that
  /// step's number.
  bool cut() const { return mCut; }
  unsigned cutStep() const { return mCutStep; }

 private:
  bool mCut = false;
  unsigned mCutStep = 0;
};

/// Reads a FrontISTR log ("0.log") into a result object and writes its max/min tables.
class FrontLogIO : public BaseReader {
 public:
  FrontLogIO();
  ~FrontLogIO() override;
  FrontLogIO(const FrontLogIO&) = delete;
  FrontLogIO& operator=(const FrontLogIO&) = delete;

  /// False, with a line on standard output, for a missing or unreadable log or a malformed
  /// number (the object then stays as it was); the object's log is emptied only once the log
  /// has opened and parses.
  bool read(const QString& path, kvCAE::ePhysicsType physics, kvCAE::eAnalysisType analysis,
            ResultObject* object);
  /// The LogMaxMin export, written beside the target and renamed over it. False where the
  /// object holds no set or the file could not be written, `reason` (when given) then the
  /// system's reason.
  bool write(const std::string& path, ResultObject* object, std::string* reason = nullptr);

 private:
  FrontLogThermal* mThermal;
  FrontLogStructural* mStructural;
};

}  // namespace kvRst
