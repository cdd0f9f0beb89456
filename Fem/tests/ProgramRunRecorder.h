#pragma once

// What a mesh group hands the program-run service, recorded instead of run.

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Fem/FemProgramRun.h"
#include "ProcessLocale.h"

namespace femtest {

/// Takes the place of the program-run service while it lives: every run is recorded and ends
/// with exit code 1, so nothing is meshed.
class ProgramRunRecorder {
 public:
  ProgramRunRecorder() {
    Fem::setProgramRunner([this](const Fem::ProgramRun& run) {
      runs.push_back(run);
      Fem::ProgramRunResult result;
      result.started = true;
      result.exited = true;
      result.exitCode = 1;
      return result;
    });
  }
  ~ProgramRunRecorder() { Fem::setProgramRunner(nullptr); }
  ProgramRunRecorder(const ProgramRunRecorder&) = delete;
  ProgramRunRecorder& operator=(const ProgramRunRecorder&) = delete;

  std::vector<Fem::ProgramRun> runs;
};

/// A program-run service that plays a gmsh program which writes `text` (a mesh file it cut
/// short) to the file after "-o" and ends with exit code 0; `output` takes that file's path.
inline Fem::ProgramRunner gmshWritingCut(const std::string& text, std::string& output) {
  return [text, &output](const Fem::ProgramRun& r) {
    const auto o = std::find(r.arguments.begin(), r.arguments.end(), "-o");
    if (o != r.arguments.end() && o + 1 != r.arguments.end()) {
      output = *(o + 1);
      std::ofstream(output, std::ios::binary | std::ios::trunc) << text;
    }
    Fem::ProgramRunResult result;
    result.started = result.exited = true;
    result.exitCode = 0;
    return result;
  };
}

/// Runs `mesh` (a mesh group's run of the gmsh program, maximum size 0.25) in the C locale and
/// under de_DE.UTF-8: the program gets "-clmax 0.25" and the same arguments both times. False
/// when that locale is not installed.
inline bool gmshGetsTheSameArgumentsUnderADecimalComma(const std::function<void()>& mesh) {
  ProgramRunRecorder recorder;
  mesh();
  {
    LocaleTest::ProcessLocale german(LC_ALL, "de_DE.UTF-8");
    if (!german.set()) return false;
    mesh();
  }
  EXPECT_EQ(recorder.runs.size(), 2u);
  if (recorder.runs.size() != 2u) return true;
  const std::vector<std::string>& inC = recorder.runs[0].arguments;
  const auto size = std::find(inC.begin(), inC.end(), "-clmax");
  EXPECT_TRUE(size != inC.end() && size + 1 != inC.end());
  if (size != inC.end() && size + 1 != inC.end()) {
    EXPECT_EQ(size[1], "0.25");
  }
  EXPECT_EQ(recorder.runs[1].arguments, inC);
  return true;
}

}  // namespace femtest
