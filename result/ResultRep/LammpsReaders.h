#pragma once

#include <istream>
#include <string>

#include "BaseReader.h"

namespace kvRst {

class ResultObject;

/// Reads a LAMMPS custom dump ("id type x y z ..."): time-step block `step` (counted from 0 in
/// file order) becomes set `step` with a point mesh of its atoms in ascending id order and one
/// nodal result per column after the coordinates. The file is scanned once for the blocks'
/// offsets and only the requested block is parsed.
class LammpsDumpReader : public BaseReader {
 public:
  /// True when the block was stored.
  bool read(const QString& path, unsigned step, ResultObject* result);
  /// Every block, set after set; true when at least one was stored.
  bool readAll(const QString& path, ResultObject* result);
  bool read_TimeStepBlock(std::istream& is, ResultObject* result, unsigned set,
                          long long bytesLeft);
  /// Writes the nodal results of every set into a new file (an existing one is kept).
  bool print_to_file(const QString& outPath, ResultObject* result);
  bool read_to_file(const QString& path, ResultObject* result, const QString& outPath);
  /// The offsets of the "ITEM: TIMESTEP" lines.
  static std::vector<long long> blockOffsets(const QString& path);
};

/// Reads the thermodynamic tables of a LAMMPS log: row r becomes set r with one log value per
/// column; writes the log values of an object as a table.
class LammpsLogIO : public BaseReader {
 public:
  bool read(const QString& path, ResultObject* result);
  bool write(const std::string& path, ResultObject* result);
};

}  // namespace kvRst
