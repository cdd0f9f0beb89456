// Fits and fitted curves in a process that can start no more threads (a process limit
// reached): the calling thread does the work, and the result is the one with threads.

#include <CoreSeriesGroup.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "CurveFittingElectricalSteel.h"
#include "NumericsHub.h"
#include "SystemCallTrouble.h"

using namespace kvNum;

namespace {

const std::vector<int> kNoCounts;

// Exit codes of the work beside 0: the fit or the curve failed or came out other than it should.
enum Fault { NotSolved = 10, WrongFit = 11, NoCurve = 12, WrongCurve = 13 };

int powerFit() {
  CNumericsHub hub;
  if (hub.solveCurveFitting(Power, Ceres, kNoCounts, {1, 2, 3}, {5, 10, 15}, cfSolverOptions()) != Solved)
    return NotSolved;
  std::vector<double> initial, calculated;
  std::string brief, full;
  double goodness = -1;
  if (!hub.getCalculatedValues(Power, initial, calculated, goodness, brief, full) || calculated.size() != 2 ||
      std::fabs(calculated[0] - 5) > 1e-6 || std::fabs(calculated[1] - 1) > 1e-6)
    return WrongFit;
  return 0;
}

int coreLossCurve() {
  CurveFittingElectricalSteel fit;
  kvGph::CoreSeriesGroup group;
  std::vector<double> b;
  for (int k = 0; k < 200; ++k) b.push_back(0.01 * (k + 1));
  if (!fit.calculateAndAddSeries(400, "Hz", b, {0.02, 1e-4, 1e-3}, &group) || group.getNumSeries() != 1)
    return NoCurve;
  const kvGph::CoreSerie* s = group.getSerie(0);
  if (s->yValues.size() != b.size()) return WrongCurve;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double fb = 400 * b[i];
    if (std::fabs(s->yValues[i] - (0.02 * fb * b[i] + 1e-4 * fb * fb + 1e-3 * std::pow(fb, 1.5))) >
        1e-12 * s->yValues[i])
      return WrongCurve;
  }
  return 0;
}

}  // namespace

TEST(FitsWithoutThreads, FitsAndCurvesComeOutAsWithThreads) {
  for (const auto& [what, work] : {std::pair<const char*, std::function<int()>>{"Ceres power fit", powerFit},
                                   {"core loss curve", coreLossCurve}}) {
    SCOPED_TRACE(what);
    const trouble::ChildEnd end = trouble::runRefusingNewTasks(false, work, 60);
    EXPECT_TRUE(end.exited && end.code == 0) << end.describe();
    EXPECT_EQ(work(), 0);
  }
}
