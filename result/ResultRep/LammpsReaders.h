#pragma once

#include <climits>
#include <istream>
#include <map>
#include <vector>
#include <string>

#include "BaseReader.h"

namespace kvRst {

class ResultObject;

/// Reads a LAMMPS custom dump ("id type x y z ..."): a time-step block becomes a set with a point
/// mesh of its atoms in ascending id order and one nodal result per column other than the id,
/// the type and the coordinates, which are found by their names in any order; positions scaled
/// to the box ("xs ys zs", "xsu ysu zsu") are unscaled in the box of their block, tilted or not.
/// Set n is the block of the step of log row n when the result object holds the thermo rows of
/// the run (a second run repeats in the log the step the first ended on, and a run may end on a
/// step without a frame), else block n in file order. The file is scanned once for the blocks'
/// offsets and only the requested block is parsed.
class LammpsDumpReader : public BaseReader {
 public:
  /// True when the block was stored.
  bool read(const QString& path, unsigned step, ResultObject* result);
  /// Every block, set after set; true when at least one was stored.
  bool readAll(const QString& path, ResultObject* result);
  /// Block `block` of the file, whose blocks are at `offsets` with the time steps `steps`, into
  /// set `set`; true when it was stored.
  bool readBlock(const QString& path, const std::vector<long long>& offsets, const std::vector<long long>& steps,
                 std::size_t block, unsigned set, ResultObject* result);
  bool read_TimeStepBlock(std::istream& is, ResultObject* result, unsigned set,
                          long long bytesLeft);
  /// Writes the nodal results of every set into a new file (an existing one is kept).
  bool print_to_file(const QString& outPath, ResultObject* result);
  bool read_to_file(const QString& path, ResultObject* result, const QString& outPath);
  /// The offsets of the "ITEM: TIMESTEP" lines.
  static std::vector<long long> blockOffsets(const QString& path);
  /// The offsets of the blocks and their time steps (kNoStep where it is no number).
  static void blocks(const QString& path, std::vector<long long>& offsets, std::vector<long long>& steps);
  /// Set number of each log row that has a frame, to the index of that frame's block.
  static std::map<unsigned, std::size_t> framesOfLogRows(const std::vector<long long>& steps,
                                                         const ResultObject& result);
  static bool hasLogSteps(const ResultObject& result);
  static constexpr long long kNoStep = LLONG_MIN;
};

/// Reads the thermodynamic tables of a LAMMPS log: row r becomes set r with one log value per
/// column; writes the log values of an object as a table.
class LammpsLogIO : public BaseReader {
 public:
  /// The thermo table of a LAMMPS log; false, with the reason in `why` where given, when there
  /// is no such file, it does not open or holds no table.
  bool read(const QString& path, ResultObject* result, std::string* why = nullptr);
  /// False where the file could not be written, `reason` (when given) then the system's reason.
  bool write(const std::string& path, ResultObject* result, std::string* reason = nullptr);
};

}  // namespace kvRst
