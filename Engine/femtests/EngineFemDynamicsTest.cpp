// Studies of buckling, of heat generated in a body, radiated from a face or running in over
// time, set up through the engine's methods as a script sets them up (the study's kind, its
// loads and temperatures given by name in the session's units), meshed and solved by the host
// with ccx and checked against closed-form answers.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "CResultHub.h"
#include "EditorCoreData.h"
#include "EngineFemStudyFixture.h"
#include "Fem/FemBCThermal.h"
#include "Fem/FemResultObject.h"
#include "Fem/FemResultSupport.h"
#include "Fem/FemTableDataHelper.h"
#include "FemTestSupport.h"
#include "UnitsHub.h"

namespace {

namespace fs = std::filesystem;
using enginefem::call;
using enginefem::kConductivity;
using enginefem::kE;
constexpr int kSecond = 241;

/// Duhamel's integral of the response of a slab of thickness L and diffusivity alpha, held at
/// z = 0 and insulated at z = L, to its held face's temperature rising at a unit rate from the
/// time 0 (0 before it): t - sum 4 / ((2n + 1) pi) sin(lambda_n z) (1 - exp(-lambda_n^2 alpha t))
/// / (lambda_n^2 alpha), lambda_n = (2n + 1) pi / (2 L).
double rampResponse(double z, double time, double L, double alpha) {
  if (time <= 0.0) return 0.0;
  double sum = 0.0;
  for (int n = 0; n < 400; ++n) {
    const double lambda = (2 * n + 1) * M_PI / (2 * L);
    sum += 4 / ((2 * n + 1) * M_PI) * std::sin(lambda * z) * (1 - std::exp(-lambda * lambda * alpha * time)) /
           (lambda * lambda * alpha);
  }
  return time - sum;
}

class EngineFemDynamics : public enginefem::EngineFemStudySolve {
 protected:
  /// A bar of side `side` and length `length` (session units) started at Ti degC throughout, its
  /// base held at T0 degC (a constant: the value of every step's end); the bar, or null.
  Fem::FemPart* startedBarHeldAtItsBase(double side, double length, double Ti, double T0) {
    Fem::FemPart* bar = addBar(side, length);
    if (!bar) return nullptr;
    const QString start = add("Fem::FemInitialTemperature", "Start", "Study");
    set(start, "Scoping Method", 1);  // all bodies
    set(start, "Initial Temperature", inSession(kvUnit::kvqTemperature, Ti, 32));
    const QString base = addCondition("Fem::FemBCTemperature", "Base", bar, 2, 0.0);
    set(base, "Temperature", inSession(kvUnit::kvqTemperature, T0, 32));
    return bar;
  }
  /// The time or factor of each of the run's result sets, as the result hub holds them.
  std::vector<double> setTimes() const {
    std::vector<unsigned> sets;
    std::vector<double> times;
    EXPECT_TRUE(kvRst::GetResultHub().getSetNumbers(solution->getObjectId(), sets, times));
    return times;
  }
  /// The per-set table of the result, built again from the run.
  static kvGph::EditorCoreData* reloadedTable(Fem::FemResultObject& result) {
    result.SetIsEvaluated(true);
    result.setResultTableDirty();
    result.loadGphEditorDataIfNeed();
    return result.getCoreTableData();
  }
  void removeAll(std::initializer_list<const char*> names) {
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
    for (const char* gone : names)
      if (object(doc, gone)) {
        ASSERT_EQ(call("obj.remove", {{"doc", doc}, {"name", gone}}).rc, 0) << gone;
      }
  }
};

// A steel column of square section a x a and length L clamped at its base and pressed along its
// axis at its top by P, given through the engine in the session's force, its study a buckling
// study of two factors: Euler's load of a column fixed at one end and free at the other,
// P_cr = pi^2 E I / (2 L)^2 with I = a^4 / 12, is reached at the factor P_cr / P (27.0 for
// 10 kN), twice over for the two equal directions of bending, in SI, millimetres and tonnes,
// centimetres and microseconds, millimetres and nanoseconds and inches; a result's table holds
// a row of each factor. Quadratic tetrahedra two across the section; the shear the closed form leaves
// out lowers it by about 0.3 % at L = 20 a: 2 %.
TEST_F(EngineFemDynamics, AColumnPressedAtItsFreeEndBucklesAtEulersLoad) {
  const double a = 0.05, L = 1.0, P = 1e4;
  set("Mesh", "Quadratic", true);
  set("Settings", "Solver", 1);      // CalculiX
  set("Settings", "Study Type", 2);  // buckling
  set("Settings", "Number of Modes", 2);
  ASSERT_FALSE(HasFailure());
  const double critical = M_PI * M_PI * kE * a * a * a * a / 12 / (4 * L * L);
  auto* shown = dynamic_cast<Fem::FemResultObject*>(object(doc, add("Fem::FemRstDeformation", "Shape", "Answers")));
  ASSERT_NE(shown, nullptr);
  for (const auto& [what, system] : {std::pair{"SI", 1}, std::pair{"mm-t-s", 3}, std::pair{"g-cm-us", 16},
                                     std::pair{"kg-mm-ns", 17}, std::pair{"in", 4}}) {
    SCOPED_TRACE(what);
    useSystem(system);
    const double metre = 1.0 / kvUnit::UnitsHub::_pcSingleton->getScaleFactorToLengthM();
    Fem::FemPart* column = addBar(a * metre, L * metre);
    ASSERT_NE(column, nullptr);
    addCondition("Fem::FemBCFixed", "Root", column, 2, 0.0);
    const QString push = addCondition("Fem::FemBCForce", "Push", column, 2, L * metre);
    set(push, "Force Z", -inSession(kvUnit::kvqForce, P, 361));
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(meshAndSolve(a / 2 * metre), 28) << errors();
    readRun();
    const std::vector<double> factors = setTimes();
    ASSERT_EQ(factors.size(), 2u) << errors();
    for (double factor : factors) EXPECT_NEAR(factor, critical / P, 0.02 * critical / P);
    kvGph::EditorCoreData* table = reloadedTable(*shown);
    ASSERT_NE(table, nullptr);
    // Its rows after the first: one per factor, which stands in the column of the sets' times
    // as ccx gives it, whatever the session's time.
    ASSERT_EQ(table->rowCount(), int(factors.size()) + 1);
    for (int r = 1; r < table->rowCount(); ++r) {
      EXPECT_EQ(table->getDblValByRowColumn(r, 0), r);
      EXPECT_NEAR(table->getDblValByRowColumn(r, 1), factors[std::size_t(r - 1)], 1e-9 * critical / P) << "row " << r;
    }
    removeAll({"Push", "Root", "Bar"});
  }
}

// A steel bar of section a x a and length L held at 20 degC at both ends and heating itself by
// q per volume, given through the engine in the session's unit, its sides insulated: the heat
// runs out at both ends along a parabola, T = 20 + q z (L - z) / (2 k), whose peak
// q L^2 / (8 k) = 10 K lies halfway, read in the session's temperature unit node by node, in
// SI, millimetres and tonnes and inches. Quadratic tetrahedra hold a parabola: 0.5 % of the
// peak.
TEST_F(EngineFemDynamics, ABarHeatingItselfRunsItsHeatOutAtBothEndsAlongAParabola) {
  const double a = 0.1, L = 1.0, q = 4000.0, T0 = 20.0;
  project->PhysicsType.set_value(1L);  // thermal
  set("Mesh", "Quadratic", true);
  set("Settings", "Solver", 1);      // CalculiX
  set("Settings", "Study Type", 7);  // heat transfer
  const double peak = q * L * L / (8 * kConductivity);
  for (const auto& [what, system] : {std::pair{"SI", 1}, std::pair{"mm-t-s", 3}, std::pair{"g-cm-us", 16}, std::pair{"in", 4}}) {
    SCOPED_TRACE(what);
    useSystem(system);
    const double metre = 1.0 / kvUnit::UnitsHub::_pcSingleton->getScaleFactorToLengthM();
    Fem::FemPart* bar = addBar(a * metre, L * metre);
    ASSERT_NE(bar, nullptr);
    for (const auto& [name, level] : {std::pair{"Base", 0.0}, std::pair{"Top", L}}) {
      const QString end = addCondition("Fem::FemBCTemperature", name, bar, 2, level * metre);
      set(end, "Temperature", inSession(kvUnit::kvqTemperature, T0, 32));
    }
    const QString heat = addOnBody("Fem::FemInternalHeatGeneration", "Heat", bar);
    // The millimetre-tonne-second system names no unit of heat generation: its value is in the
    // system's consistent unit, mW/mm^3.
    set(heat, "Heat Generation", system == 3 ? q * 1e-6 : inSession(kvUnit::kvqHeatGeneration, q, 541));
    ASSERT_FALSE(HasFailure());
    std::map<unsigned, std::vector<double>> nodes;
    std::vector<double> t;
    ASSERT_NO_FATAL_FAILURE(solveForTemperatures(a / 2 * metre, nodes, t));
    const double length = barLength(nodes);
    ASSERT_GT(length, 0.0);
    const double span = std::abs(inSession(kvUnit::kvqTemperature, T0 + peak, 32) - inSession(kvUnit::kvqTemperature, T0, 32));
    std::size_t i = 0;
    double hottest = -1e300;
    for (const auto& [id, xyz] : nodes) {
      const double z = xyz[2] / length * L;  // in metres
      const double expected = T0 + q * z * (L - z) / (2 * kConductivity);
      EXPECT_NEAR(t[i], inSession(kvUnit::kvqTemperature, expected, 32), 0.005 * span) << "node " << id << " at z " << z;
      hottest = std::max(hottest, t[i]);
      ++i;
    }
    EXPECT_NEAR(hottest, inSession(kvUnit::kvqTemperature, T0 + peak, 32), 0.005 * span);
    removeAll({"Heat", "Base", "Top", "Bar"});
  }
}

// A steel bar of section a x a and length L held at 500 degC at its base and radiating from its
// top with the emissivity eps towards 20 degC, given through the engine in the session's units,
// its sides insulated: the heat conducted up the bar, k (T0 - T) / L, leaves its top as
// eps sigma (T^4 - Ta^4) in kelvins, which sets the top's temperature (the bar's profile
// straight between), read in the session's temperature unit node by node, in SI, millimetres
// and tonnes, centimetres and microseconds and inches, each deck with the Stefan-Boltzmann
// constant in its own units: 1 % of the drop along the bar.
TEST_F(EngineFemDynamics, ABarRadiatingFromItsTopLosesByTheFourthPowerOfItsTemperature) {
  const double a = 0.05, L = 0.1, T0 = 500.0, Ta = 20.0, eps = 0.8, sigma = 5.670374419e-8;
  project->PhysicsType.set_value(1L);  // thermal
  set("Mesh", "Quadratic", true);
  set("Settings", "Solver", 1);      // CalculiX
  set("Settings", "Study Type", 7);  // heat transfer
  // The top's temperature in degrees Celsius, by Newton's iteration of the balance.
  double top = T0;
  for (int k = 0; k < 50; ++k) {
    const double K = top + 273.15, KA = Ta + 273.15;
    const double f = kConductivity / L * (T0 - top) - eps * sigma * (K * K * K * K - KA * KA * KA * KA);
    const double df = -kConductivity / L - 4 * eps * sigma * K * K * K;
    top -= f / df;
  }
  ASSERT_LT(top, T0 - 20.0);
  for (const auto& [what, system] :
       {std::pair{"SI", 1}, std::pair{"mm-t-s", 3}, std::pair{"g-cm-us", 16}, std::pair{"in", 4}}) {
    SCOPED_TRACE(what);
    useSystem(system);
    const double metre = 1.0 / kvUnit::UnitsHub::_pcSingleton->getScaleFactorToLengthM();
    Fem::FemPart* bar = addBar(a * metre, L * metre);
    ASSERT_NE(bar, nullptr);
    const QString base = addCondition("Fem::FemBCTemperature", "Base", bar, 2, 0.0);
    set(base, "Temperature", inSession(kvUnit::kvqTemperature, T0, 32));
    const QString glow = addCondition("Fem::FemBCHeatRadiation", "Glow", bar, 2, L * metre);
    // The emissivity, a number of a scientific property, has no method that sets it.
    auto* radiation = dynamic_cast<Fem::FemBCHeatRadiation*>(object(doc, glow));
    ASSERT_NE(radiation, nullptr);
    radiation->Emissivity.set_value(eps);
    set(glow, "Ambient Temperature", inSession(kvUnit::kvqTemperature, Ta, 32));
    ASSERT_FALSE(HasFailure());
    std::map<unsigned, std::vector<double>> nodes;
    std::vector<double> t;
    ASSERT_NO_FATAL_FAILURE(solveForTemperatures(a / 2 * metre, nodes, t));
    const double length = barLength(nodes);
    ASSERT_GT(length, 0.0);
    const double drop = std::abs(inSession(kvUnit::kvqTemperature, T0, 32) - inSession(kvUnit::kvqTemperature, top, 32));
    std::size_t i = 0;
    for (const auto& [id, xyz] : nodes) {
      const double z = xyz[2] / length * L;  // in metres
      const double expected = T0 + (top - T0) * z / L;
      EXPECT_NEAR(t[i], inSession(kvUnit::kvqTemperature, expected, 32), 0.01 * drop) << "node " << id << " at z " << z;
      ++i;
    }
    removeAll({"Glow", "Base", "Bar"});
  }
}

// A steel bar of length L started at 20 degC whose base is brought to 100 degC over a transient
// heat study of 300 s in steps of 10 s, the rest of it insulated, the study's time given through
// the engine in the session's time. The base's temperature runs up along the step from the
// start's to the one given (a condition's row holds the value at the step's end), at the rate
// r = 80 K / 300 s, and the heat runs in as in a slab held at one face and insulated at the
// other: by Duhamel's integral of the slab's response to a step,
// T = Ti + r (t - sum 4 / ((2n + 1) pi) sin(lambda_n z) (1 - exp(-lambda_n^2 alpha t)) /
// (lambda_n^2 alpha)) with lambda_n = (2n + 1) pi / (2 L) and alpha = k / (rho c). The run's last
// set lies at 300 s in the deck's time and in its result's table, and each node's temperature
// is the integral's within 1 % of the 80 degree rise, as the table's least and largest are, in
// SI, millimetres and tonnes and centimetres and microseconds.
TEST_F(EngineFemDynamics, ABarWhoseBaseIsHeatedAlongTheStepWarmsAsDuhamelsIntegralSays) {
  const double a = 0.02, L = 0.1, Ti = 20.0, T0 = 100.0, end = 300.0, dt = 10.0;
  const double alpha = kConductivity / (enginefem::kRho * enginefem::kSpecificHeat);
  const double rate = (T0 - Ti) / end;
  const auto series = [&](double z, double time) { return Ti + rate * rampResponse(z, time, L, alpha); };
  project->PhysicsType.set_value(1L);  // thermal
  project->AnalysisType.set_value(1L);  // transient
  set("Mesh", "Quadratic", true);
  set("Settings", "Solver", 1);      // CalculiX
  set("Settings", "Study Type", 7);  // heat transfer
  auto* shown = dynamic_cast<Fem::FemResultObject*>(object(doc, add("Fem::FemResultTemperature", "Warmth", "Answers")));
  ASSERT_NE(shown, nullptr);
  for (const auto& [what, system] : {std::pair{"SI", 1}, std::pair{"mm-t-s", 3}, std::pair{"g-cm-us", 16}}) {
    SCOPED_TRACE(what);
    useSystem(system);
    const double metre = 1.0 / kvUnit::UnitsHub::_pcSingleton->getScaleFactorToLengthM();
    set("Settings", "Auto Time Stepping", 2);  // off
    set("Settings", "Defined By", 1);          // time
    set("Settings", "Current End Time", inSession(kvUnit::kvqTime, end, kSecond));
    set("Settings", "Time Step", inSession(kvUnit::kvqTime, dt, kSecond));
    ASSERT_NE(startedBarHeldAtItsBase(a * metre, L * metre, Ti, T0), nullptr);
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(meshAndSolve(a / 2 * metre), 28) << errors();
    const std::map<unsigned, std::vector<double>> nodes = readRun();
    ASSERT_FALSE(nodes.empty());
    const std::vector<double> times = setTimes();
    ASSERT_FALSE(times.empty()) << errors();
    const double length = barLength(nodes);
    ASSERT_GT(length, 0.0);
    const double span = std::abs(inSession(kvUnit::kvqTemperature, T0, 32) - inSession(kvUnit::kvqTemperature, Ti, 32));
    {
      const std::size_t k = times.size() - 1;
      const double time = Fem::deckValueInUnit(solution, kvUnit::kvqTime, kvUnit::UnitType(kSecond), times[k]);
      EXPECT_NEAR(time, end, 1e-6 * end);
      const std::vector<double> t = femtest::nodalResult(solution->getObjectId(), unsigned(k + 1), "TEMP");
      ASSERT_EQ(t.size(), nodes.size()) << "set " << k + 1;
      std::size_t i = 0;
      for (const auto& [id, xyz] : nodes) {
        const double z = xyz[2] / length * L;  // in metres
        const double shown = Fem::deckValueInUnit(solution, kvUnit::kvqTemperature,
                                                  Fem::FemTableDataHelper::unitOf(kvUnit::kvqTemperature), t[i]);
        EXPECT_NEAR(shown, inSession(kvUnit::kvqTemperature, series(z, time), 32), 0.01 * span)
            << "node " << id << " at z " << z << ", t " << time;
        ++i;
      }
    }
    // The result's table gives the last set's time in the unit of its column and its least and
    // largest temperature (at the far end and at the base) in the session's temperature unit.
    kvGph::EditorCoreData* table = reloadedTable(*shown);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->columnCount(), 4);
    ASSERT_EQ(table->rowCount(), int(times.size()) + 1);
    const int last = table->rowCount() - 1;
    const double shownEnd = kvUnit::UnitsHub::_pcSingleton->convertByUnit(
        kvUnit::kvqTime, table->getDblValByRowColumn(last, 1), table->getUnitByColumn(1), kvUnit::UnitType(kSecond));
    EXPECT_NEAR(shownEnd, end, 1e-6 * end) << "in the column's unit " << int(table->getUnitByColumn(1));
    EXPECT_NEAR(table->getDblValByRowColumn(last, 2), inSession(kvUnit::kvqTemperature, series(L, end), 32), 0.01 * span);
    EXPECT_NEAR(table->getDblValByRowColumn(last, 3), inSession(kvUnit::kvqTemperature, T0, 32), 1e-4 * span);
    removeAll({"Start", "Base", "Bar"});
  }
}

// Studies whose step ccx cannot run, set up through the engine on a column clamped at its base:
// a buckling study with nothing that presses the column, a steady-state dynamics study (which
// has no frequency range to sweep) and a modal dynamic study of one step (with no frequency
// step before it to give its modes) are refused before ccx runs, with a message naming
// the step's kind, and the solution stays unsolved; a buckling study asking for no factors is
// refused alike. The same column pressed at its top is solved.
TEST_F(EngineFemDynamics, StepsCcxCannotRunAreRefusedNamingTheirKind) {
  struct Case {
    const char* what;
    int studyType;
    bool pressed;
    int modes;
    const char* says;  // what the refusal holds; none where the study is solved
  };
  const Case cases[] = {
      {"buckling, nothing pressing", 2, false, 2, "buckling step 1"},
      {"buckling of no factors", 2, true, 0, "asks for no buckling factors"},
      {"steady-state dynamics", 5, true, 2, "steady-state dynamics step 1"},
      {"modal dynamic alone", 4, true, 2, "modal dynamic step 1 reads the eigenmodes of a frequency step before it"},
      {"buckling, pressed", 2, true, 2, nullptr},
  };
  set("Settings", "Solver", 1);  // CalculiX
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set("Settings", "Study Type", c.studyType);
    set("Settings", "Number of Modes", c.modes);
    Fem::FemPart* column = addBar(0.05, 0.5);
    ASSERT_NE(column, nullptr);
    addCondition("Fem::FemBCFixed", "Root", column, 2, 0.0);
    if (c.pressed) {
      const QString push = addCondition("Fem::FemBCForce", "Push", column, 2, 0.5);
      set(push, "Force Z", -1000.0);
    }
    ASSERT_FALSE(HasFailure());
    const int state = meshAndSolve(0.05);
    const fs::path results = fs::path(project->getProjectFolder().toStdString()) / "calculix_korvan.frd";
    if (c.says) {
      EXPECT_NE(state, 28) << errors();
      EXPECT_TRUE(console.anyErrorContains(c.says)) << errors();
      EXPECT_FALSE(fs::exists(results)) << errors();
    } else {
      EXPECT_EQ(state, 28) << errors();
      EXPECT_EQ(setTimes().size(), 2u) << errors();
    }
    removeAll({"Push", "Root", "Bar"});
  }
}

// The bar of the transient study above, its study made of three steps ending at 100, 200 and
// 300 s, each in increments of 2 s, given through the engine in the session's time, and its
// base's temperature 100 degC at the end of each: the base runs up from 20 degC along the first
// step at r = 80 K / 100 s and stays there, and by Duhamel's integral
// T = Ti + r (I(t) - I(t - 100 s)) with I the integral of the slab's response to a step
// (I(t) = 0 for t <= 0). The run gives a result set at each step's end, at 100, 200 and 300 s in
// the deck's time, and each node's temperature in each is the integral's within 1 % of the 80
// degree rise, in SI and in centimetres and microseconds.
TEST_F(EngineFemDynamics, ATransientStudyOfThreeStepsGivesASetAtEachStepsEnd) {
  const double a = 0.02, L = 0.1, Ti = 20.0, T0 = 100.0, ramp = 100.0, dt = 2.0;
  const double alpha = kConductivity / (enginefem::kRho * enginefem::kSpecificHeat);
  const double rate = (T0 - Ti) / ramp;
  const auto expected = [&](double z, double time) {
    return Ti + rate * (rampResponse(z, time, L, alpha) - rampResponse(z, time - ramp, L, alpha));
  };
  project->PhysicsType.set_value(1L);   // thermal
  project->AnalysisType.set_value(1L);  // transient
  set("Mesh", "Quadratic", true);
  set("Settings", "Solver", 1);  // CalculiX
  for (const auto& [what, system] : {std::pair{"SI", 1}, std::pair{"g-cm-us", 16}}) {
    SCOPED_TRACE(what);
    useSystem(system);
    const double metre = 1.0 / kvUnit::UnitsHub::_pcSingleton->getScaleFactorToLengthM();
    set("Settings", "Number of Steps", 3);
    // The end times rise from step to step: the last is set first.
    for (int step = 3; step >= 1; --step) {
      set("Settings", "Current Step", step);
      set("Settings", "Study Type", 7);           // heat transfer
      set("Settings", "Current End Time", inSession(kvUnit::kvqTime, ramp * step, kSecond));
      set("Settings", "Auto Time Stepping", 2);  // off
      set("Settings", "Defined By", 1);          // time
      set("Settings", "Time Step", inSession(kvUnit::kvqTime, dt, kSecond));
    }
    ASSERT_NE(startedBarHeldAtItsBase(a * metre, L * metre, Ti, T0), nullptr);
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(meshAndSolve(a / 2 * metre), 28) << errors();
    const std::map<unsigned, std::vector<double>> nodes = readRun();
    ASSERT_FALSE(nodes.empty());
    const std::vector<double> times = setTimes();
    ASSERT_EQ(times.size(), 3u) << errors();
    const double length = barLength(nodes);
    ASSERT_GT(length, 0.0);
    const double span = std::abs(inSession(kvUnit::kvqTemperature, T0, 32) - inSession(kvUnit::kvqTemperature, Ti, 32));
    for (std::size_t k = 0; k < times.size(); ++k) {
      SCOPED_TRACE("set " + std::to_string(k + 1));
      const double time = Fem::deckValueInUnit(solution, kvUnit::kvqTime, kvUnit::UnitType(kSecond), times[k]);
      EXPECT_NEAR(time, ramp * double(k + 1), 1e-6 * ramp);
      // The sets are read one at a time, as they are shown.
      const fs::path frd = fs::path(project->getProjectFolder().toStdString()) / "calculix_korvan.frd";
      ASSERT_TRUE(solution->read_result_from_file(kvRst::RST_CALCULIX, QString::fromStdString(frd.string()), unsigned(k + 1)));
      const std::vector<double> t = femtest::nodalResult(solution->getObjectId(), unsigned(k + 1), "TEMP");
      ASSERT_EQ(t.size(), nodes.size());
      std::size_t i = 0;
      for (const auto& [id, xyz] : nodes) {
        const double z = xyz[2] / length * L;  // in metres
        const double shown = Fem::deckValueInUnit(solution, kvUnit::kvqTemperature,
                                                  Fem::FemTableDataHelper::unitOf(kvUnit::kvqTemperature), t[i]);
        EXPECT_NEAR(shown, inSession(kvUnit::kvqTemperature, expected(z, time), 32), 0.01 * span)
            << "node " << id << " at z " << z << ", t " << time;
        ++i;
      }
    }
    removeAll({"Start", "Base", "Bar"});
  }
}

// A steel cantilever of square section a x a and length L clamped at its root, its study a
// frequency step of six modes followed by a modal dynamic step of half the first period, and a
// sideways force F at its tip, all given through the engine in the session's
// units. ccx loads the undamped modes at once at the step's start, and each bending mode i of
// the direction of the force swings the tip by u_st f_i (1 - cos omega_i t), with
// u_st = F L^3 / (3 E I), f_i = 12 / (beta_i L)^4 its share of the static deflection (0.971,
// 0.025, 0.003) and omega_i = (beta_i L)^2 sqrt(E I / (rho A)) / L^2: at the step's end the first
// mode's swing has doubled, u = 1.95 u_st. The run's sets are the six modes and the step's end,
// which lies at the step's duration after the frequency step's end time; the tip's largest
// sideways displacement there is the modal sum's within 2 %, in SI, millimetres and tonnes and
// inches.
TEST_F(EngineFemDynamics, ACantileverStruckAtItsTipSwingsAsItsModesSay) {
  const double a = 0.05, L = 1.0, F = 1000.0;
  set("Mesh", "Quadratic", true);
  set("Settings", "Solver", 1);  // CalculiX
  const double I = a * a * a * a / 12, A = a * a;
  const double beta[] = {1.8751, 4.6941, 7.8548};
  const double root = std::sqrt(kE * I / (enginefem::kRho * A)) / (L * L);
  const double T = M_PI / (beta[0] * beta[0] * root);
  const double still = F * L * L * L / (3 * kE * I);
  double expected = 0.0;
  for (double b : beta) expected += still * 12 / (b * b * b * b) * (1 - std::cos(b * b * root * T));
  ASSERT_GT(expected, 1.9 * still);
  for (const auto& [what, system] : {std::pair{"SI", 1}, std::pair{"mm-t-s", 3}, std::pair{"in", 4}}) {
    SCOPED_TRACE(what);
    useSystem(system);
    const double metre = 1.0 / kvUnit::UnitsHub::_pcSingleton->getScaleFactorToLengthM();
    set("Settings", "Number of Steps", 2);
    set("Settings", "Current Step", 2);
    set("Settings", "Study Type", 4);  // modal dynamic
    set("Settings", "Current End Time", inSession(kvUnit::kvqTime, 1.0 + T, kSecond));
    set("Settings", "Auto Time Stepping", 2);  // off
    set("Settings", "Defined By", 1);          // time
    set("Settings", "Time Step", inSession(kvUnit::kvqTime, T / 50, kSecond));
    set("Settings", "Current Step", 1);
    set("Settings", "Study Type", 1);  // frequency
    set("Settings", "Current End Time", inSession(kvUnit::kvqTime, 1.0, kSecond));
    set("Settings", "Number of Modes", 6);
    Fem::FemPart* beam = addBar(a * metre, L * metre);
    ASSERT_NE(beam, nullptr);
    addCondition("Fem::FemBCFixed", "Root", beam, 2, 0.0);
    // A constant force, of both steps: the frequency step takes no load.
    const QString strike = addCondition("Fem::FemBCForce", "Strike", beam, 2, L * metre);
    set(strike, "Force Y", inSession(kvUnit::kvqForce, F, 361));
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(meshAndSolve(a / 2 * metre), 28) << errors();
    const std::vector<double> times = setTimes();
    ASSERT_EQ(times.size(), 7u) << errors();
    // The step's end: the one set at a time, not a frequency.
    std::size_t last = times.size();
    for (std::size_t k = 0; k < times.size(); ++k)
      if (!Fem::isFrequencyModeSet(solution, unsigned(k + 1))) {
        EXPECT_EQ(last, times.size()) << "a second set of the modal dynamic step: " << k + 1;
        last = k;
      }
    ASSERT_LT(last, times.size());
    EXPECT_NEAR(Fem::deckValueInUnit(solution, kvUnit::kvqTime, kvUnit::UnitType(kSecond), times[last]), 1.0 + T,
                1e-6 * (1.0 + T));
    const fs::path frd = fs::path(project->getProjectFolder().toStdString()) / "calculix_korvan.frd";
    ASSERT_TRUE(solution->read_result_from_file(kvRst::RST_CALCULIX, QString::fromStdString(frd.string()), unsigned(last + 1)));
    std::vector<double> v = femtest::nodalResult(solution->getObjectId(), unsigned(last + 1), "V");
    ASSERT_FALSE(v.empty());
    double tip = 0.0;
    for (double& x : v) tip = std::max(tip, std::abs(Fem::deckValueInUnit(solution, kvUnit::kvqLength, kvUnit::UnitType(202), x)));
    EXPECT_NEAR(tip, expected, 0.02 * expected);
    removeAll({"Strike", "Root", "Bar"});
  }
}

}  // namespace
