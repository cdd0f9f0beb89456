#pragma once

#include <string>

#include "BaseReader.h"

namespace kvRst {

class ResultObject;
class ResultDataSet;

/// Reads an SU2 convergence history ("history.csv"): each row gives the set of its "Time_Iter"
/// value the time of its "Cur_Time" column and one max/min record per other column, holding
/// the row's value.
class Su2HistoryIO : public BaseReader {
 public:
  bool read(const QString& path, ResultObject* object);
  bool write(const std::string&, ResultObject*) { return false; }
};

/// Reads an SU2 volume output (VTU): point arrays of one or three values per point become
/// entries; no mesh is taken.
class Su2VtuReader : public BaseReader {
 public:
  bool read(const QString& path, unsigned step, ResultObject* result);
  bool read(const QString& path, ResultDataSet* set);
  bool read_su2_vtu_result(const QString& path, ResultDataSet* set);
  void read_su2_vtu_to_print(const QString& path) const;
};

}  // namespace kvRst
