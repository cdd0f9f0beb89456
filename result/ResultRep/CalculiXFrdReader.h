#pragma once

#include <istream>
#include <vector>

#include "BaseReader.h"

namespace kvRst {

class ResultObject;
class ResultDataSet;

/// Reads the nodal results of one step (or, for a frequency step, one mode) of a CalculiX
/// ASCII result file (.frd) into the set of that number. Values are placed on the nodes of the
/// file's node block by their node numbers; nodes a block does not list get NaN.
class CalculiXFrdReader : public BaseReader {
 public:
  bool read(const QString& path, unsigned step, ResultObject* result);
  bool read(const QString&, ResultDataSet*) { return false; }
  void read_complete(std::istream&, ResultObject*, unsigned) {}
  void read_to_print(const QString& path) const;
  /// The steps whose sets are no modes (neither a frequency, complex-frequency nor buckling
  /// step's: a modal dynamic or steady-state dynamics step's, say), by the step numbers of their
  /// labels, in ascending order. Empty for a file that cannot be read.
  std::vector<unsigned> stepsOfNoMode(const QString& path) const;
};

}  // namespace kvRst
