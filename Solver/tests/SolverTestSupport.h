#pragma once

// What the solver tests share: study directories, the program started the way the model starts
// it (argument vector, private directory, minimal environment), readers of the program's log and
// result files that follow the result readers' own rules, and the meshes and decks of the cases.

#include "ProcessLaunch.h"

#include <map>
#include <string>
#include <vector>

namespace SolverTest {

/// A new private (0700) study directory under the test program's scratch folder.
std::string makeStudy(const std::string& name);
std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& text);

/// The solver started on `dir` (argument vector: program, `dir`) from `cwd`, with a minimal
/// environment, OMP_NUM_THREADS=1 and a time-out.
Viraz::LaunchResult runSolver(const std::string& dir, const std::string& cwd = "", const std::vector<std::string>& extraEnv = {},
                              long long timeoutMs = 300000);

/// Every entry under `dir` (recursively) with size and modification time, to compare snapshots.
std::map<std::string, std::string> snapshot(const std::string& dir);

/// One max/min row of a structural log block.
struct MaxMin {
  double max = 0, min = 0;
  unsigned nodeMax = 0, nodeMin = 0;
};
struct LogStep {
  double time = -1;
  std::map<std::string, MaxMin> rows;
};
/// The structural step blocks of a log: step -> block (the log reader's rules).
std::map<unsigned, LogStep> readStructuralLog(const std::string& text);
/// The thermal step blocks: step -> "TEMP" row.
std::map<unsigned, LogStep> readThermalLog(const std::string& text);
/// The modal table rows: mode -> the nine numbers after the mode number.
std::map<unsigned, std::vector<double>> readModalLog(const std::string& text, bool& header);

/// A text result file as the result reader stores it: component name -> one value per node row,
/// and the node numbers of the rows.
struct ResultFile {
  std::map<std::string, std::vector<double>> values;
  std::vector<long long> nodes;
};
ResultFile readResult(const std::string& path);

/// The rows of numbers after a heading of a CalculiX .dat file.
std::vector<std::vector<double>> datRows(const std::string& dat, const std::string& heading, std::size_t from = 0);
/// Rows of a .dat table by their first number (the node id): the numbers after it.
std::map<long, std::vector<double>> byNode(const std::vector<std::vector<double>>& rows);
/// The node rows of the last nodal block `name` ("DISP", "STRESS", ...) of an ASCII .frd file
/// (ccx's columns of 12 characters): node id -> its values.
std::map<long, std::vector<double>> frdNodalBlock(const std::string& frd, const std::string& name);

/// ccx (Debian's /usr/bin/ccx) on the deck "job.inp" of `dir`, one thread, a minimal environment.
Viraz::LaunchResult runCalculix(const std::string& dir);

}  // namespace SolverTest
