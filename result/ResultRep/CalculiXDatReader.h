#pragma once

#include <istream>
#include <limits>
#include <map>
#include <vector>

#include "BaseReader.h"
#include "CAEEnums.h"

namespace kvRst {

class ResultObject;
class ResultDataSet;

/// Reads the printed nodal displacements of one step from a CalculiX data file (.dat): the
/// blocks are found by their headings, and the set's block by the set's time.
class CalculiXDatReader : public BaseReader {
 public:
  bool read(const QString& path, unsigned step, ResultObject* result);
  bool read(const QString&, ResultDataSet*) { return false; }
  void read_complete(std::istream&, ResultObject*, unsigned) {}
  void read_to_print(const QString& path) const;
  /// Gives the sets of a file of one frequency step alone the frequencies of its table of
  /// modes: set k is mode k. False, with nothing set, for any other file.
  bool readModeFrequencies(const QString& path, ResultObject* result);
  /// An eigenvalue step of a run: its number, whether it finds buckling factors (else
  /// frequencies) and whether it is a complex-frequency step.
  struct EigenStep {
    unsigned step = 0;
    bool buckling = false;
    bool complex = false;
  };
  /// Gives the modes of the run's eigenvalue steps their sets, each with its frequency (the
  /// real part, for a complex-frequency step) or buckling factor and marked as a mode (a
  /// complex mode as a frequency mode): a step's first mode is the set of its step number,
  /// its further modes the sets after `lastStep`, step after step. False, with nothing set, when
  /// the file's tables of modes are not one whole table per step, in the steps' order.
  bool readStepModes(const QString& path, const std::vector<EigenStep>& steps, unsigned lastStep,
                     ResultObject* result);
  /// The eigenvalue steps of a run that the file's tables of modes tell: one per table, of the
  /// table's kind, numbered in the file's order by the step numbers from 1 on that the run's
  /// other steps (`others`, by step number, ascending) leave. Empty when an other step's number
  /// lies beyond the run's steps, and, in a run of eigenvalue steps alone (no other step), when
  /// the file prints blocks of a step of another kind (none of a mode, nor a buckling step's
  /// loaded state).
  std::vector<EigenStep> stepsOfTables(const QString& path, const std::vector<unsigned>& others = {}) const;
  /// Whether the file holds a table of modes of an eigenvalue step, each table whole: a
  /// frequency step's table followed by the rest of the step's output, a buckling step's table
  /// with at least one factor.
  bool holdsModeTables(const QString& path) const;
};

/// Reads the step times of a CalculiX status file (.sta).
class CalculiXStaIO : public BaseReader {
 public:
  /// Where the last increment a step lists left it: its step time (NaN where the row does not
  /// hold one); whether that row is an attempt that did not converge ("1U"), where ccx gave
  /// the step up; and the step's last increment that converged (0 when none did).
  struct StepEnd {
    double stepTime = std::numeric_limits<double>::quiet_NaN();
    bool unconverged = false;
    unsigned lastConverged = 0;
  };
  bool read(const QString& path, ResultObject* result);
  /// The steps the last read listed, by step number.
  const std::map<unsigned, StepEnd>& stepEnds() const { return mStepEnds; }

 private:
  std::map<unsigned, StepEnd> mStepEnds;
  bool write(const std::string&, kvCAE::ePhysicsType, kvCAE::eAnalysisType, ResultObject*) {
    return false;
  }
};

}  // namespace kvRst
