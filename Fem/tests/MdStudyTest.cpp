// The molecular-dynamics study settings (visibility, pair-style codes and parameters, refusals
// that LAMMPS would otherwise stop at, the solution's state), their step table (end times,
// current step, substep record with LAMMPS's own time steps), their storage, and the study.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <random>

#include "CAEEquation.h"
#include "FemProjectSupport.h"
#include "FemTestSupport.h"
#include "Hdf5FileWriter.h"
#include "MdProjectSupport.h"
#include "Fem/MdBoundaryConditions.h"
#include "MutationSupport.h"
#include "UnitsHub.h"
#include "kvUnitSentinel.h"

namespace {

using mdstand::MdTest;

const std::vector<std::string> settingsNames = {
    "Solver",           "Communication Mode", "Communication Cut Off", "Communicate Velocity",
    "Neighbor Skin Distance", "Neighbor Style", "Pair Style",          "Cut Off",
    "Potential Depth",  "Zero-Crossing Distance", "Granular Type",      "Elastic Constant",
    "Damp Coefficient", "Static Yield Criterion", "Damp Enabled",       "Potential",
    "Spring Constant",  "Bulk Modulus",       "Shear Modulus",          "Horizon",
    "s00",              "alpha",              "Lambdai",                "Taubi",
    "Yield Stress",     "Particle Density",   "Particle Volume",        "Hybird Type",
    "Hybrid Sub Styles", "Extra Commands",    "Number of Steps",        "Current Step",
    "Current End Time", "Auto Time Stepping", "Defined By",             "Number of Substeps",
    "Initial Substeps", "Minimum Substeps",   "Maximum Substeps",       "Time Step",
    "Initial Time Step", "Minimum Time Step", "Maximum Time Step",      "Relative Tolerance",
    "Absolute Tolerance", "Maximum Iterations"};

const std::vector<std::string> alwaysShown = {
    "Solver",      "Communication Mode", "Communication Cut Off", "Communicate Velocity", "Neighbor Skin Distance",
    "Neighbor Style", "Pair Style",      "Extra Commands",        "Number of Steps",      "Current Step",
    "Current End Time", "Auto Time Stepping"};

std::vector<std::string> shown(const Obj::PropertyDS& object) {
  std::vector<std::string> visible;
  for (const std::string& name : settingsNames) {
    const Obj::Property* property = object.get_property_by_name(name.c_str());
    EXPECT_NE(property, nullptr) << name;
    if (property && !property->testStatus(Obj::Property::Hidden)) visible.push_back(name);
  }
  return visible;
}

std::vector<std::string> inTableOrder(std::vector<std::string> names) {
  std::vector<std::string> ordered;
  for (const std::string& name : settingsNames)
    if (std::find(names.begin(), names.end(), name) != names.end()) ordered.push_back(name);
  return ordered;
}

TEST_F(MdTest, PairStylesGiveTheirCodeParametersAndRows) {
  const double unset = kvUnit::invalidValue();
  EXPECT_EQ(settings->getPairStyle(), 0);
  std::vector<double> values{1.0};
  settings->getPairParameters(values);
  EXPECT_TRUE(values.empty());
  EXPECT_EQ(settings->getCommunicationMode(), kvCAE::COMM_MODE_SINGLE);
  EXPECT_EQ(settings->getNeighborStyle(), kvCAE::MD_NEIGHBOR_BIN);
  EXPECT_EQ(shown(*settings), inTableOrder(alwaysShown));

  settings->ElasticConstant.set_value_no_event(10.0);
  settings->DampCoefficient.set_value_no_event(0.5);
  settings->StaticYieldCriterion.set_value_no_event(0.2);
  settings->BulkModulus.set_value_no_event(2.0);
  settings->ShearModulus.set_value_no_event(3.0);
  settings->Horizon.set_value_no_event(4.0);
  settings->S00.set_value_no_event(5.0);
  settings->Alpha.set_value_no_event(6.0);
  settings->Lambdai.set_value_no_event(7.0);
  settings->Taubi.set_value_no_event(8.0);
  settings->YieldStress.set_value_no_event(9.0);
  settings->SpringConstant.set_value_no_event(11.0);
  struct Case {
    long style;
    const char* variantName;
    long variant;
    int code;
    std::vector<double> parameters;
    std::vector<std::string> rows;
  };
  const std::vector<std::string> peri = {"Potential", "Horizon", "s00", "alpha", "Particle Density", "Particle Volume"};
  auto with = [](std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const std::vector<std::string> granularRows = {"Granular Type", "Elastic Constant", "Damp Coefficient",
                                                 "Static Yield Criterion", "Damp Enabled"};
  const Case cases[] = {
      {12, nullptr, 0, 134, {unset, unset, unset}, {"Cut Off", "Potential Depth", "Zero-Crossing Distance"}},
      {17, nullptr, 0, 29, {10.0, unset, 0.5}, {"Elastic Constant", "Damp Coefficient", "Cut Off"}},
      {10, "Granular Type", 0, 92, {10.0, 0.5, 0.2, 0.0}, granularRows},
      {10, "Granular Type", 2, 94, {10.0, 0.5, 0.2, 0.0}, granularRows},
      {10, "Granular Type", 4, 0, {}, granularRows},
      {1, "Hybird Type", 0, 1, {}, {"Hybird Type", "Hybrid Sub Styles"}},
      {1, "Hybird Type", 3, 4, {}, {"Hybird Type", "Hybrid Sub Styles"}},
      {16, "Potential", 0, 224, {2, 3, 4, 5, 6, 9}, with(peri, {"Bulk Modulus", "Shear Modulus", "Yield Stress"})},
      {16, "Potential", 1, 225, {2, 3, 4, 5, 6}, with(peri, {"Bulk Modulus", "Shear Modulus"})},
      {16, "Potential", 2, 226, {11, 4, 5, 6}, with(peri, {"Spring Constant"})},
      {16, "Potential", 3, 227, {2, 3, 4, 5, 6, 7, 8},
       with(peri, {"Bulk Modulus", "Shear Modulus", "Lambdai", "Taubi"})},
      {8, nullptr, 0, 0, {}, {}},   // Embedded Atom Method: no code of ours
      {0, nullptr, 0, 0, {}, {}},   // None
      {18, nullptr, 0, 0, {}, {}},  // beyond the list
  };
  for (const Case& c : cases) {
    if (c.variantName)
      dynamic_cast<Obj::PropertyEnumType*>(settings->get_property_by_name(c.variantName))->set_value(c.variant);
    settings->PairStyle.set_value(c.style);
    EXPECT_EQ(settings->getPairStyle(), c.code) << c.style << " " << c.variant;
    settings->getPairParameters(values);
    ASSERT_EQ(values.size(), c.parameters.size()) << c.code;
    for (std::size_t i = 0; i < values.size(); ++i)
      EXPECT_EQ(std::bit_cast<std::uint64_t>(values[i]), std::bit_cast<std::uint64_t>(c.parameters[i]))
          << c.code << " parameter " << i;
    EXPECT_EQ(shown(*settings), inTableOrder(with(alwaysShown, c.rows))) << c.code;
  }
  settings->DampEnabled.set_value_no_event(true);
  settings->GranularType.set_value(1L);
  settings->PairStyle.set_value(10L);
  settings->getPairParameters(values);
  EXPECT_EQ(values.back(), 1.0);
  EXPECT_EQ(study->getPairStyle(), 93);
  settings->ParticleDensity.set_value_no_event(2.5);
  settings->getPeriConstants(values);
  EXPECT_EQ(values, (std::vector<double>{2.5, 1.0}));
  EXPECT_EQ(settings->getPairGroup(), 10);
}

TEST_F(MdTest, TimeSteppingDecidesWhichStepRowsShow) {
  struct Case {
    long automatic, definedBy;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {0, 0, {}},
      {0, 1, {}},
      {1, 0, {"Defined By", "Initial Substeps", "Minimum Substeps", "Maximum Substeps"}},
      {1, 1, {"Defined By", "Initial Time Step", "Minimum Time Step", "Maximum Time Step"}},
      {2, 0, {"Defined By", "Number of Substeps"}},
      {2, 1, {"Defined By", "Time Step"}},
  };
  for (const Case& c : cases) {
    settings->DefinedBy.set_value(c.definedBy);
    settings->AutoTimeStepping.set_value(c.automatic);
    std::vector<std::string> expected = alwaysShown;
    expected.insert(expected.end(), c.rows.begin(), c.rows.end());
    EXPECT_EQ(shown(*settings), inTableOrder(expected)) << c.automatic << " " << c.definedBy;
  }
}

TEST_F(MdTest, EveryInputOfTheDeckMakesASolvedSolutionObsolete) {
  struct Change {
    const char* name;
    std::function<void()> apply;
  };
  const Change changes[] = {
      {"Cut Off", [&] { settings->CutOff.set_value(2.5); }},
      {"Hybird Type", [&] { settings->HybirdType.set_value(2L); }},
      {"Potential Depth", [&] { settings->PotentialDepth.set_value(1.0); }},
      {"Neighbor Skin Distance", [&] { settings->NeighborSkinDistance.set_value(0.3); }},
      {"Communicate Velocity", [&] { settings->CommunicateVelocity.set_value(true); }},
      {"Extra Commands", [&] { settings->ExtraCommands.set_value("thermo 10"); }},
      {"Time Step", [&] { settings->TimeStep.set_value(0.05); }},
      {"Number of Steps", [&] { settings->NumberOfSteps.set_value(2L); }},
      {"Suppressed", [&] { settings->Suppressed.set_value(true); }},
  };
  for (const Change& change : changes) {
    markSolved();
    settings->setDirty(false);
    change.apply();
    EXPECT_EQ(solution->solvedState, 2) << change.name;
    EXPECT_TRUE(settings->getDirty()) << change.name;
  }
  // The study's members too.
  markSolved();
  study->addMember(md->add_object("Md::MdStudySettings", "Other"));
  EXPECT_EQ(solution->solvedState, 2);
}

TEST_F(MdTest, LammpsStopsAtTheseSettingsSoTheCheckRefusesThem) {
  EXPECT_EQ(settings->check_input(), Interface::Valid);
  struct Case {
    const char* what;
    std::function<void()> apply;
    const char* message;
  };
  const Case cases[] = {
      {"Multiple with Bin", [&] { settings->CommunicationMode.set_value(1L); }, "\"Multi\" neighbor style"},
      {"Multiple with Nsq", [&] { settings->CommunicationMode.set_value(1L); settings->NeighborStyle.set_value(1L); },
       "\"Multi\" neighbor style"},
      {"Multiple with a cut off",
       [&] {
         settings->CommunicationMode.set_value(1L);
         settings->NeighborStyle.set_value(2L);
         settings->CommunicationCutOff.set_value(3.0);
       },
       "cutoff/multi"},
      {"a line feed in the sub-styles", [&] { settings->HybridSubStyles.set_value("lj/cut 2.5\nshell rm x"); },
       "control character"},
      {"a tab in the sub-styles", [&] { settings->HybridSubStyles.set_value("lj/cut\t2.5"); }, "control character"},
      {"a negative skin", [&] { settings->NeighborSkinDistance.set_value(-0.1); }, "Neighbor Skin Distance"},
      // LAMMPS stops on an infinite or a negative communication cut-off; the input left out one
      // below 0 or NaN, and wrote an infinite one as "inf".
      {"an infinite communication cut off",
       [&] { settings->CommunicationCutOff.set_value(std::numeric_limits<double>::infinity()); },
       "\"Communication Cut Off\" must be a finite number"},
      {"a negative communication cut off", [&] { settings->CommunicationCutOff.set_value(-1.0); },
       "\"Communication Cut Off\" must be a finite number"},
      {"a communication cut off of no number", [&] { settings->CommunicationCutOff.set_value(std::nan("")); },
       "\"Communication Cut Off\" must be a finite number"},
      // A Lennard-Jones pair cut off at 0 or below, or of a zero-crossing distance of 0, gives
      // LAMMPS atoms without any pair force (E_pair 0), a run it reports as done.
      {"a Lennard-Jones cut off of 0",
       [&] {
         settings->PairStyle.set_value(12L);
         settings->CutOff.set_value(0.0);
       },
       "\"Cut Off\" of the pair style must be above 0"},
      {"a negative Lennard-Jones cut off",
       [&] {
         settings->PairStyle.set_value(12L);
         settings->CutOff.set_value(-2.5);
       },
       "\"Cut Off\" of the pair style must be above 0"},
      {"a Lennard-Jones zero-crossing distance of 0",
       [&] {
         settings->PairStyle.set_value(12L);
         settings->ZeroCrossingDistance.set_value(0.0);
       },
       "\"Zero-Crossing Distance\" of the pair style must be above 0"},
      {"no substeps in the step table",
       [&] {
         settings->AutoTimeStepping.set_value(2L);
         settings->getSpreadsheet()->setEntryValue(Obj::SSSubsteps, 0, 0);
       },
       "substep"},
      {"a zero time step",
       [&] {
         settings->AutoTimeStepping.set_value(2L);
         settings->DefinedBy.set_value(1L);
         settings->TimeStep.set_value(0.0);
       },
       "Time Step"},
      {"a negative initial time step",
       [&] {
         settings->AutoTimeStepping.set_value(1L);
         settings->DefinedBy.set_value(1L);
         settings->InitialTimeStep.set_value(-1.0);
       },
       "time steps must be positive"},
      {"the generalized granular type",
       [&] {
         settings->PairStyle.set_value(10L);
         settings->GranularType.set_value(0L);
       },
       "\"Generalized\""},
      {"peridynamics on atomic atoms", [&] { settings->PairStyle.set_value(16L); }, "atom style \"Peridynamics\""},
      {"peridynamics without an atom map",
       [&] {
         settings->PairStyle.set_value(16L);
         md->AtomStyle.set_value(13L);
       },
       "atom map"},
      {"granular contacts of atomic atoms",
       [&] {
         settings->PairStyle.set_value(10L);
         settings->GranularType.set_value(2L);
         settings->CommunicateVelocity.set_value(true);
       },
       "atom style \"Sphere\""},
      {"granular contacts without ghost velocities",
       [&] {
         settings->PairStyle.set_value(10L);
         settings->GranularType.set_value(2L);
         md->AtomStyle.set_value(14L);
       },
       "Communicate Velocity"},
  };
  for (const Case& c : cases) {
    md->AtomStyle.set_value(2L);
    md->AtomModify.set_value(0L);
    settings->CommunicateVelocity.set_value(false);
    settings->PairStyle.set_value(0L);
    settings->CommunicationMode.set_value(0L);
    settings->NeighborStyle.set_value(0L);
    settings->CommunicationCutOff.set_value(0.0);
    settings->CutOff.set_value(2.5);
    settings->PotentialDepth.set_value(1.0);
    settings->ZeroCrossingDistance.set_value(1.0);
    settings->HybridSubStyles.set_value("");
    settings->NeighborSkinDistance.set_value(0.1);
    settings->AutoTimeStepping.set_value(0L);
    settings->DefinedBy.set_value(0L);
    settings->NumberOfSubsteps.set_value(10L);
    settings->TimeStep.set_value(0.1);
    settings->InitialTimeStep.set_value(1.0);
    c.apply();
    femtest::ConsoleCapture console;
    EXPECT_EQ(settings->check_input(), Interface::Error) << c.what;
    EXPECT_EQ(settings->getObjectState(), Interface::Error);
    EXPECT_TRUE(console.anyErrorContains(c.message)) << c.what;
    EXPECT_TRUE(console.anyErrorContains("\"Study Settings\"")) << c.what;
    EXPECT_EQ(study->check_input(), Interface::Error) << c.what;
  }
  // "Multi" neighbour lists with "Multiple" communication and sub-styles on one line pass.
  settings->PairStyle.set_value(0L);
  settings->CommunicationMode.set_value(1L);
  settings->NeighborStyle.set_value(2L);
  settings->CommunicationCutOff.set_value(0.0);
  settings->NeighborSkinDistance.set_value(0.1);
  settings->HybridSubStyles.set_value("lj/cut 2.5 eam");
  settings->AutoTimeStepping.set_value(1L);
  settings->InitialTimeStep.set_value(0.5);
  EXPECT_EQ(settings->check_input(), Interface::Valid);
  // Peridynamics on peridynamic atoms with an atom map passes, whichever map.
  settings->PairStyle.set_value(16L);
  md->AtomStyle.set_value(13L);
  md->AtomModify.set_value(1L);
  for (long map : {0L, 1L, 2L}) {
    md->MapType.set_value(map);
    EXPECT_EQ(settings->check_input(), Interface::Valid) << map;
  }
  // The granular types with a contact model of their own pass on spheres whose ghosts carry
  // their velocities (and with their contact parameters given).
  settings->PairStyle.set_value(10L);
  md->AtomStyle.set_value(14L);
  settings->CommunicateVelocity.set_value(true);
  settings->ElasticConstant.set_value(10.0);
  settings->DampCoefficient.set_value(0.5);
  settings->StaticYieldCriterion.set_value(0.2);
  for (long type : {1L, 2L, 3L}) {
    settings->GranularType.set_value(type);
    EXPECT_EQ(settings->check_input(), Interface::Valid) << type;
  }
  Md::MdStudySettings loose;
  EXPECT_EQ(loose.check_input(), Interface::Error);
}

// The parameters of a pair style go to LAMMPS as they are: the check names those left blank
// (a new Lennard-Jones potential has all three blank) or given as no number, which reached
// LAMMPS as about 1e-30 and made the atoms an ideal gas.
TEST_F(MdTest, APairStyleNeedsEveryOneOfItsParameters) {
  const double blank = kvUnit::invalidValue();
  struct Case {
    const char* what;
    std::function<void()> arrange;
    const char* message;  // nullptr: the check passes
  };
  auto lj = [&](double cutOff, double depth, double size) {
    settings->PairStyle.set_value(12L);
    settings->CutOff.set_value(cutOff);
    settings->PotentialDepth.set_value(depth);
    settings->ZeroCrossingDistance.set_value(size);
  };
  auto peridynamics = [&] {
    md->AtomStyle.set_value(13L);
    md->AtomModify.set_value(1L);
    settings->PairStyle.set_value(16L);
    settings->Potential.set_value(2L);  // prototype microelastic brittle
  };
  const Case cases[] = {
      {"a new Lennard-Jones potential", [&] { settings->PairStyle.set_value(12L); },
       "\"Cut Off\", \"Potential Depth\", \"Zero-Crossing Distance\" are left blank"},
      {"a Lennard-Jones depth left blank", [&] { lj(2.5, blank, 1.0); }, "\"Potential Depth\" is left blank"},
      {"a Lennard-Jones size of no number", [&] { lj(2.5, 1.0, std::nan("")); }, "\"Zero-Crossing Distance\" is"},
      {"a whole Lennard-Jones potential", [&] { lj(2.5, 1.0, 1.0); }, nullptr},
      {"a spring without its cut-off",
       [&] {
         settings->PairStyle.set_value(17L);
         settings->ElasticConstant.set_value(10.0);
         settings->DampCoefficient.set_value(0.5);
       },
       "\"Cut Off\" is left blank"},
      {"Hooke contacts without their yield criterion",
       [&] {
         md->AtomStyle.set_value(14L);
         settings->CommunicateVelocity.set_value(true);
         settings->PairStyle.set_value(10L);
         settings->GranularType.set_value(2L);
         settings->ElasticConstant.set_value(10.0);
         settings->DampCoefficient.set_value(0.5);
       },
       "\"Static Yield Criterion\" is left blank"},
      {"peridynamics of an unbounded particle volume",
       [&] {
         peridynamics();
         settings->ParticleVolume.set_value(std::numeric_limits<double>::infinity());
       },
       "\"Particle Volume\" is"},
      {"whole peridynamics", peridynamics, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    c.arrange();
    femtest::ConsoleCapture console;
    if (!c.message) {
      EXPECT_EQ(settings->check_input(), Interface::Valid) << (console.errors.empty() ? "" : console.errors.front());
      continue;
    }
    EXPECT_EQ(settings->check_input(), Interface::Error);
    EXPECT_TRUE(console.anyErrorContains(c.message)) << (console.errors.empty() ? "" : console.errors.front());
  }
}

// A pair style whose commands the settings do not write (the styles without parameters here,
// hybrid without its sub-styles) passes only with a pair_style command among the extra
// commands: the input held none, and LAMMPS ran the atoms without any potential, as an ideal
// gas, for a study set to the embedded atom method.
TEST_F(MdTest, APairStyleWithoutCommandsOfOursNeedsThemInTheExtraCommands) {
  struct Case {
    long style;
    const char* subStyles;
    const char* extra;
    const char* message;  // nullptr: the check passes
  };
  const Case cases[] = {
      {8, "", "", "\"Embedded Atom Method\" has no commands written from these settings"},
      {8, "", "# pair_style eam\npair_coeff * * Cu_u3.eam", "\"Embedded Atom Method\" has no commands"},
      {8, "", "pair_coeff * * Cu_u3.eam", "\"Embedded Atom Method\" has no commands"},
      {8, "", "  pair_style eam\npair_coeff * * Cu_u3.eam", nullptr},
      {5, "", "pair_style buck 2.5\\npair_coeff * * 100 0.3 1", nullptr},
      {1, "", "", "\"Hybrid\" needs its \"Hybrid Sub Styles\""},
      {1, "   ", "", "\"Hybrid\" needs its \"Hybrid Sub Styles\""},
      {1, "lj/cut 2.5 soft 1.0", "", nullptr},
      {1, "", "pair_style hybrid lj/cut 2.5 soft 1.0", nullptr},
      {0, "", "", nullptr},  // None: no potential is what is asked
      {2, "", "", nullptr},  // Zero: no forces either
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.style) + " [" + c.extra + "]");
    settings->PairStyle.set_value(c.style);
    settings->HybridSubStyles.set_value(c.subStyles);
    settings->ExtraCommands.set_value(c.extra);
    femtest::ConsoleCapture console;
    if (!c.message) {
      EXPECT_EQ(settings->check_input(), Interface::Valid) << (console.errors.empty() ? "" : console.errors.front());
      continue;
    }
    EXPECT_EQ(settings->check_input(), Interface::Error);
    EXPECT_TRUE(console.anyErrorContains(c.message)) << (console.errors.empty() ? "" : console.errors.front());
    EXPECT_EQ(study->check_input(), Interface::Error);
  }
}

TEST_F(MdTest, TheCheckAndLammpsAgreeOnCommunicationAndNeighbourSettings) {
  struct Case {
    long mode, style;
    double cutoff;
    bool accepted;
  };
  const Case cases[] = {
      {0, 0, 0.0, true}, {0, 1, 0.0, true}, {0, 3, 0.0, true}, {0, 0, 3.0, true},
      {1, 0, 0.0, false}, {1, 1, 0.0, false}, {1, 2, 0.0, true}, {1, 3, 0.0, false}, {1, 2, 3.0, false},
  };
  const std::string folder = scratch("lmp");
  int n = 0;
  for (const Case& c : cases) {
    settings->CommunicationMode.set_value(c.mode);
    settings->NeighborStyle.set_value(c.style);
    settings->CommunicationCutOff.set_value(c.cutoff);
    const std::string what = std::to_string(c.mode) + "/" + std::to_string(c.style) + "/" + std::to_string(c.cutoff);
    EXPECT_EQ(settings->check_input() == Interface::Valid, c.accepted) << what;
    const std::string input = folder + "/in." + std::to_string(++n);
    // The writer refuses a single cut-off in multi mode itself; LAMMPS refuses the rest.
    if (!mdstand::writeSystemDeck(*md, *settings, input, mdstand::latticeTail)) {
      EXPECT_FALSE(c.accepted) << what;
      continue;
    }
    const femtest::ToolResult run = mdstand::runLammps(input);
    ASSERT_TRUE(run.finished) << what;
    EXPECT_EQ(run.exitCode == 0, c.accepted) << what << "\n" << run.out;
    if (!c.accepted) {
      EXPECT_NE(run.out.find("Cannot use comm mode 'multi'"), std::string::npos) << run.out;
    }
  }
}

// --- the step table --------------------------------------------------------------------------------

TEST_F(MdTest, ANewStudyHasOneStepEndingAtOne) {
  EXPECT_EQ(settings->getEndTimes(), std::vector<double>{1.0});
  EXPECT_EQ(settings->getEndTime(1), 1.0);
  EXPECT_EQ(settings->getEndTime(2), 0.0);
  EXPECT_EQ(settings->getEndTime(0), 0.0);
  EXPECT_EQ(settings->getCurrentEndTime(), 1.0);  // the last (and only) step
  EXPECT_EQ(study->getCurrentEndTime(), 1.0);
  EXPECT_EQ(settings->getLoadSteps(), 1);
  EXPECT_EQ(settings->getCurrentStep(), 1);
  EXPECT_EQ(settings->getMaximumIterations(), std::vector<int>{30});
  EXPECT_EQ(settings->getRelativeTolerances(), std::vector<double>{1e-4});
  EXPECT_EQ(settings->getAbsoluteTolerances(), std::vector<double>{1e-5});
  EXPECT_EQ(settings->getNumberModes(), std::vector<int>{6});
  EXPECT_EQ(settings->getLancosTols(), std::vector<double>{1e-7});
  EXPECT_EQ(settings->getEndModes(), std::vector<int>{6});
  EXPECT_EQ(settings->getSpreadsheet()->mode, 1);
  EXPECT_NE(settings->getStepIntByType(Obj::SSSubsteps), nullptr);
  EXPECT_EQ(settings->getStepIntByType(static_cast<Obj::eSpreadsheetDataType>(2)), nullptr);
  EXPECT_EQ(*settings->getStepDoubleByType(Obj::SSTimeStep), std::vector<double>{0.1});
}

TEST_F(MdTest, StepsGrowWithTheirEndTimesAndTheCurrentStepShowsItsRow) {
  settings->NumberOfSteps.set_value(3L);
  EXPECT_EQ(settings->getEndTimes(), (std::vector<double>{1.0, 2.0, 3.0}));
  for (auto kind : {Obj::SSEndTime, Obj::SSTimeStep, Obj::SSRelativeTolerance})
    EXPECT_EQ(settings->getStepDoubleByType(kind)->size(), 3u) << kind;
  for (auto kind : {Obj::SSSubsteps, Obj::SSDefinedBy, Obj::SSNumberOfModes, Obj::SSMaximumIterations})
    EXPECT_EQ(settings->getStepIntByType(kind)->size(), 3u) << kind;
  EXPECT_EQ(study->getNumberOfSteps(), 3u);

  struct Closest {
    double time, end;
    unsigned int set;
  };
  for (const Closest& c : {Closest{1.5, 2.0, 2}, Closest{2.0, 2.0, 2}, Closest{9.0, 3.0, 3}, Closest{0.0, 1.0, 1}}) {
    EXPECT_EQ(settings->findClosedEndTime(c.time), c.end) << c.time;
    EXPECT_EQ(settings->findClosedResultSet(c.time), c.set) << c.time;
    EXPECT_EQ(study->findClosedResultSet(c.time), c.set) << c.time;
  }
  EXPECT_EQ(Md::MdStudySettings::closestIndex({}, 1.0), 0u);
  EXPECT_EQ(Md::MdStudySettings::closest({}, 1.0), 0.0);

  settings->CurrentStep.set_value(2L);
  EXPECT_EQ(settings->CurrentEndTime.get_value(), 2.0);
  EXPECT_EQ(settings->getCurrentEndTime(), 2.0);
  // The last step ends at the study's end; a current step beyond the steps has no end time.
  settings->CurrentStep.set_value(3L);
  EXPECT_EQ(settings->getCurrentEndTime(), 3.0);
  EXPECT_EQ(study->getCurrentEndTime(), 3.0);
  settings->CurrentStep.set_value_no_event(4L);
  EXPECT_EQ(settings->getCurrentEndTime(), 0.0);
  settings->CurrentStep.set_value(2L);
  settings->TimeStep.set_value(0.05);
  settings->NumberOfSubsteps.set_value(40L);
  settings->MaximumIterations.set_value(12L);
  EXPECT_EQ((*settings->getStepDoubleByType(Obj::SSTimeStep)), (std::vector<double>{0.1, 0.05, 0.1}));
  EXPECT_EQ((*settings->getStepIntByType(Obj::SSSubsteps)), (std::vector<int>{10, 40, 10}));
  EXPECT_EQ(settings->getMaximumIterations(), (std::vector<int>{30, 12, 30}));
  settings->CurrentStep.set_value(1L);
  EXPECT_EQ(settings->TimeStep.get_value(), 0.1);
  EXPECT_EQ(settings->NumberOfSubsteps.get_value(), 10);
  settings->updateCurrentStep(2);
  EXPECT_EQ(settings->MaximumIterations.get_value(), 12);  // step 2's row

  // A changed end time lands in the list and the table; out-of-range steps change nothing.
  settings->CurrentStep.set_value(2L);
  settings->CurrentEndTime.set_value(2.5);
  EXPECT_EQ(settings->getEndTimes(), (std::vector<double>{1.0, 2.5, 3.0}));
  EXPECT_EQ(*settings->getStepDoubleByType(Obj::SSEndTime), (std::vector<double>{1.0, 2.5, 3.0}));
  EXPECT_FALSE(settings->setEndTime(0, 5.0));
  EXPECT_FALSE(settings->setEndTime(4, 5.0));
  EXPECT_EQ(settings->getEndTimes(), (std::vector<double>{1.0, 2.5, 3.0}));
  // Shrinking keeps the first end times; growing continues one apart.
  settings->updateTimeSteps(4, 1.0);
  EXPECT_EQ(settings->getEndTimes(), (std::vector<double>{1.0, 2.5, 3.0, 4.0}));
  settings->updateTimeSteps(1, 1.0);
  EXPECT_EQ(settings->getEndTimes(), std::vector<double>{1.0});
  settings->resetSteps();
  EXPECT_EQ(settings->getLoadSteps(), 1);
  // Back to one step from the third: the current step is the first again, and its edits reach
  // the only row.
  settings->NumberOfSteps.set_value(3L);
  settings->CurrentStep.set_value(3L);
  settings->resetSteps();
  EXPECT_EQ(settings->getCurrentStep(), 1);
  EXPECT_EQ(settings->CurrentEndTime.get_value(), 1.0);
  settings->RelativeTolerance.set_value(0.25);
  std::vector<double> tolerances;
  settings->getSpreadsheet()->getDataByColumn(Obj::SSRelativeTolerance, tolerances);
  EXPECT_EQ(tolerances, std::vector<double>{0.25});
}

// The current step's end time that the list takes (setEndTime, setCurrentEndTime, a reset to
// one step) is the one its property shows; an end time of another step leaves it alone.
TEST_F(MdTest, TheCurrentEndTimeFollowsTheListOfEndTimes) {
  settings->NumberOfSteps.set_value(2L);
  settings->CurrentStep.set_value(2L);
  ASSERT_TRUE(settings->setCurrentEndTime(10.0));
  EXPECT_EQ(settings->CurrentEndTime.get_value(), 10.0);
  ASSERT_TRUE(settings->setEndTime(1, 3.0));
  EXPECT_EQ(settings->CurrentEndTime.get_value(), 10.0);
  settings->CurrentStep.set_value(1L);
  EXPECT_EQ(settings->CurrentEndTime.get_value(), 3.0);
  ASSERT_TRUE(settings->setEndTime(2, 12.0));
  EXPECT_EQ(settings->CurrentEndTime.get_value(), 3.0);
  ASSERT_TRUE(settings->setEndTime(1, 5.0));
  EXPECT_EQ(settings->CurrentEndTime.get_value(), 5.0);
  EXPECT_EQ(settings->getCurrentEndTime(), 5.0);
  // Back to one step from the first: the step that stays ends at 1.
  settings->resetSteps();
  EXPECT_EQ(settings->getEndTimes(), std::vector<double>{1.0});
  EXPECT_EQ(settings->CurrentEndTime.get_value(), 1.0);
}

// The current step is one of the study's steps, so that the edits of the step controls reach
// that step's row: a step beyond the last is refused and the last one shown, a study cut to
// fewer steps shows its new last step.
TEST_F(MdTest, TheCurrentStepIsAlwaysOneOfTheSteps) {
  settings->NumberOfSteps.set_value(3L);
  settings->AutoTimeStepping.set_value(2L);  // "Off"
  femtest::ConsoleCapture console;
  settings->CurrentStep.set_value(5L);
  EXPECT_EQ(settings->getCurrentStep(), 3);
  EXPECT_TRUE(console.anyErrorContains("the current step must be one of the study's steps")) << console.transcript();
  EXPECT_EQ(settings->CurrentEndTime.get_value(), 3.0);
  settings->TimeStep.set_value(0.01);
  settings->NumberOfSubsteps.set_value(40L);
  EXPECT_EQ(*settings->getStepDoubleByType(Obj::SSTimeStep), (std::vector<double>{0.1, 0.1, 0.01}));
  EXPECT_EQ(*settings->getStepIntByType(Obj::SSSubsteps), (std::vector<int>{10, 10, 40}));
  kvCAE::SubstepData third{};
  ASSERT_TRUE(settings->getSubstepSettings(3, third));
  EXPECT_EQ(third.initialSubsteps, 40u);
  // Two steps of the three: the second is shown with its row, and its edits reach that row.
  settings->NumberOfSteps.set_value(2L);
  EXPECT_EQ(settings->getCurrentStep(), 2);
  EXPECT_EQ(settings->CurrentEndTime.get_value(), 2.0);
  EXPECT_EQ(settings->NumberOfSubsteps.get_value(), 10);
  settings->NumberOfSubsteps.set_value(20L);
  EXPECT_EQ(*settings->getStepIntByType(Obj::SSSubsteps), (std::vector<int>{10, 20}));
}

/// Sets `count` to `kept`, then asks for `asked`: the edit is refused with an error saying `said`,
/// and `kept` stays.
void expectRefused(Obj::PropertyIntegerRange& count, long kept, long asked, const char* said) {
  count.set_value(kept);
  femtest::ConsoleCapture console;
  count.set_value(asked);
  EXPECT_EQ(count.get_value(), kept) << count.get_name() << " " << asked;
  EXPECT_TRUE(console.anyErrorContains(said)) << count.get_name() << " " << asked << console.transcript();
}

// The step table and the LAMMPS input take the counts as ints: a count beyond one is refused and
// the last one kept, where 4294967297 substeps reached the input as a run of 1 and 4294967396
// initial substeps as a run of 100.
TEST_F(MdTest, CountsBeyondAnIntAreRefusedAndTheLastOnesKept) {
  settings->NumberOfSteps.set_value(2L);
  settings->CurrentStep.set_value(2L);
  auto refused = [&](Obj::PropertyIntegerRange& count, long kept, long asked) {
    expectRefused(count, kept, asked, "whole numbers between");
  };
  settings->AutoTimeStepping.set_value(2L);  // "Off", by substeps
  settings->DefinedBy.set_value(0L);
  refused(settings->NumberOfSubsteps, 40, 4294967297L);
  refused(settings->MaximumIterations, 70, 4294967326L);
  EXPECT_EQ(*settings->getStepIntByType(Obj::SSSubsteps), (std::vector<int>{10, 40}));
  EXPECT_EQ(*settings->getStepIntByType(Obj::SSMaximumIterations), (std::vector<int>{30, 70}));
  kvCAE::SubstepData second{};
  ASSERT_TRUE(settings->getSubstepSettings(2, second));
  EXPECT_EQ(second.initialSubsteps, 40u);
  settings->AutoTimeStepping.set_value(1L);  // "On", by substeps
  refused(settings->InitialSubsteps, 20, 4294967396L);
  refused(settings->MinimumSubsteps, 5, -4294967291L);
  refused(settings->MaximumSubsteps, 50, 2147483648L);
  kvCAE::SubstepData s{};
  settings->getSubstepSettings(s);
  EXPECT_EQ(s.initialSubsteps, 20u);
  EXPECT_EQ(s.minimumSubsteps, 5u);
  EXPECT_EQ(s.maximumSubsteps, 50u);
  // The largest int is taken as an iteration count.
  settings->MaximumIterations.set_value(2147483647L);
  EXPECT_EQ(settings->MaximumIterations.get_value(), 2147483647L);
}

// The editor keeps the substep counts within 1 to 100000, and a reopened project takes them in
// no other range: an edit outside it through the setter (a script, the engine) is refused and the
// last count kept, where 200000 substeps were taken and run, and came back from the saved project
// as 10.
TEST_F(MdTest, SubstepCountsOutsideTheirRangeAreRefusedAndTheLastOnesKept) {
  settings->NumberOfSteps.set_value(2L);
  settings->CurrentStep.set_value(2L);
  settings->AutoTimeStepping.set_value(2L);  // "Off", by substeps
  settings->DefinedBy.set_value(0L);
  Obj::PropertyIntegerRange* counts[] = {&settings->NumberOfSubsteps, &settings->InitialSubsteps,
                                         &settings->MinimumSubsteps, &settings->MaximumSubsteps};
  for (long asked : {0L, -3L, 100001L, 200000L})
    for (Obj::PropertyIntegerRange* count : counts) expectRefused(*count, 40, asked, "between 1 and 100000");
  EXPECT_EQ(*settings->getStepIntByType(Obj::SSSubsteps), (std::vector<int>{10, 40}));
  // The ends of the range are taken.
  for (long end : {1L, 100000L}) {
    for (Obj::PropertyIntegerRange* count : counts) {
      femtest::ConsoleCapture console;
      count->set_value(end);
      EXPECT_EQ(count->get_value(), end) << count->get_name();
      EXPECT_TRUE(console.errors.empty()) << count->get_name() << console.transcript();
    }
    EXPECT_EQ(*settings->getStepIntByType(Obj::SSSubsteps), (std::vector<int>{10, int(end)}));
  }
}

TEST_F(MdTest, EndTimesThatDoNotIncreaseAreRefused) {
  settings->NumberOfSteps.set_value(3L);
  settings->CurrentStep.set_value(2L);
  for (double bad : {3.0, 1.0, 0.5, std::nan("")}) {
    femtest::ConsoleCapture console;
    settings->CurrentEndTime.set_value(bad);
    EXPECT_EQ(settings->getEndTimes(), (std::vector<double>{1.0, 2.0, 3.0})) << bad;
    EXPECT_EQ(settings->CurrentEndTime.get_value(), 2.0) << bad;
    EXPECT_TRUE(console.anyErrorContains("increase")) << bad;
  }
  EXPECT_FALSE(settings->setCurrentEndTime(3.5));
  settings->CurrentStep.set_value(1L);
  EXPECT_FALSE(settings->setCurrentEndTime(0.0));
  EXPECT_FALSE(settings->setCurrentEndTime(-1.0));
  EXPECT_TRUE(settings->setCurrentEndTime(0.5));
  // Steps out of range go back too.
  femtest::ConsoleCapture console;
  settings->NumberOfSteps.set_value(0L);
  EXPECT_EQ(settings->getLoadSteps(), 3);
  EXPECT_TRUE(console.anyErrorContains("number of steps"));
}

TEST_F(MdTest, TheSubstepRecordUsesLammpsTimeStepsAndTheStepsDuration) {
  // "Off" by substeps: the current step's duration over the count, not its absolute end time.
  settings->NumberOfSteps.set_value(2L);  // (1, 2)
  settings->CurrentStep.set_value(2L);
  settings->AutoTimeStepping.set_value(2L);
  settings->DefinedBy.set_value(0L);
  settings->NumberOfSubsteps.set_value(10L);
  kvCAE::SubstepData s;
  settings->getSubstepSettings(s);
  EXPECT_EQ(s.autoTimeStepping, 2u);
  EXPECT_EQ(s.defineBy, 0u);
  EXPECT_EQ(s.initialSubsteps, 10u);
  EXPECT_DOUBLE_EQ(s.initialTimeStep, 0.1);
  settings->CurrentStep.set_value(1L);
  settings->CurrentEndTime.set_value(0.5);
  settings->NumberOfSubsteps.set_value(5L);
  settings->getSubstepSettings(s);
  EXPECT_DOUBLE_EQ(s.initialTimeStep, 0.1);
  // "Off" by time, "On" by substeps and by time: the properties as they are.
  settings->DefinedBy.set_value(1L);
  settings->TimeStep.set_value(0.02);
  settings->getSubstepSettings(s);
  EXPECT_EQ(s.defineBy, 1u);
  EXPECT_EQ(s.initialTimeStep, 0.02);
  settings->AutoTimeStepping.set_value(1L);
  settings->InitialTimeStep.set_value(0.3);
  settings->MinimumTimeStep.set_value(0.2);
  settings->MaximumTimeStep.set_value(0.4);
  kvCAE::SubstepData on;
  on.initialSubsteps = 77;
  settings->getSubstepSettings(on);
  EXPECT_EQ(on.autoTimeStepping, 1u);
  EXPECT_EQ(on.initialTimeStep, 0.3);
  EXPECT_EQ(on.maximumTimeStep, 0.4);
  EXPECT_EQ(on.initialSubsteps, 77u);  // left as the caller set it
  settings->DefinedBy.set_value(0L);
  settings->InitialSubsteps.set_value(4L);
  settings->MaximumSubsteps.set_value(8L);
  settings->getSubstepSettings(on);
  EXPECT_EQ(on.defineBy, 0u);
  EXPECT_EQ(on.initialSubsteps, 4u);
  EXPECT_EQ(on.maximumSubsteps, 8u);

  // "Program Controlled": the time step that lmp itself prints for each units style.
  settings->AutoTimeStepping.set_value(0L);
  const char* styles[] = {"lj", "real", "metal", "si", "cgs", "electron", "micro", "nano"};
  const std::string folder = scratch("dt");
  for (long index = 0; index < 8; ++index) {
    md->Units.set_value(index);
    kvCAE::SubstepData p;
    settings->getSubstepSettings(p);
    EXPECT_EQ(p.autoTimeStepping, 0u);
    EXPECT_EQ(p.defineBy, 1u);
    const std::string input = folder + "/in." + styles[index];
    femtest::writeText(input, std::string("units ") + styles[index] +
                                  "\nregion b block 0 1 0 1 0 1\ncreate_box 1 b\nvariable d equal dt\n"
                                  "print \"DT ${d}\"\n");
    const femtest::ToolResult run =
        femtest::runTool("/usr/bin/lmp", {"-in", QString::fromStdString(input), "-log", "none", "-nocite"}, 60000);
    ASSERT_TRUE(run.finished);
    const std::size_t at = run.out.find("\nDT ");
    ASSERT_NE(at, std::string::npos) << run.out;
    const double printed = std::stod(run.out.substr(at + 4));
    EXPECT_DOUBLE_EQ(p.initialTimeStep, printed) << styles[index];
  }
}

TEST_F(MdTest, ADisplayUnitSystemChangesNoTimeThatLammpsGets) {
  settings->AutoTimeStepping.set_value(2L);
  settings->DefinedBy.set_value(1L);
  settings->TimeStep.set_value(0.002);
  settings->CurrentEndTime.set_value(2.0);
  for (int system = 1; system <= 17; ++system) {
    kvUnit::UnitSystemsDS systems;
    systems.system = static_cast<kvUnit::UnitSystemType>(system);
    settings->onUnitsChanged(systems);
    kvCAE::SubstepData s;
    settings->getSubstepSettings(s);
    EXPECT_EQ(s.initialTimeStep, 0.002) << system;
    EXPECT_EQ(settings->CurrentEndTime.get_value(), 2.0) << system;
    EXPECT_EQ(settings->getEndTimes(), std::vector<double>{2.0}) << system;
  }
}

// The study's times go to LAMMPS as typed, in the time unit of the project's units style: they
// show under that unit where a unit type stands for it and under none (unit 1) where none does
// (femtoseconds, picoseconds, reduced times), whatever the display unit system, where an end
// time of 1 fs showed as 1 s.
TEST_F(MdTest, TheStudyTimesShowUnderTheTimeUnitOfTheLammpsStyle) {
  struct Case {
    long index;  // of the project's "Units"
    const char* style;
    int unit;
    const char* symbol;  // of the unit; the units hub names no unit 1 of a time
  };
  const Case cases[] = {{0, "lj", 1, nullptr},   {1, "real", 1, nullptr},       {2, "metal", 1, nullptr},
                        {3, "si", 241, "s"},      {4, "cgs", 241, "s"},          {5, "electron", 1, nullptr},
                        {6, "micro", 250, "µs"}, {7, "nano", 251, "ns"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    md->Units.set_value(c.index);
    for (int system : {1, 16}) {
      kvUnit::UnitSystemsDS systems;
      systems.system = static_cast<kvUnit::UnitSystemType>(system);
      settings->onUnitsChanged(systems);
      const Obj::PropertyTime* times[] = {&settings->CurrentEndTime, &settings->TimeStep, &settings->InitialTimeStep,
                                          &settings->MinimumTimeStep, &settings->MaximumTimeStep};
      for (std::size_t k = 0; k < std::size(times); ++k) {
        EXPECT_EQ(int(times[k]->unit), c.unit) << "property " << k << " system " << system;
        if (c.symbol) {
          EXPECT_EQ(times[k]->getUnitSymbol().toStdString(), c.symbol);
        }
      }
    }
    EXPECT_EQ(settings->CurrentEndTime.get_value(), 1.0);
  }
}

// --- storage -----------------------------------------------------------------------------------------

class MdSettingsStorageTest : public MdTest {
 protected:
  /// The settings' group in the project file.
  std::string settingsGroup() const {
    return "/Tree/Proj" + std::to_string(md->getProjectId()) + "/Obj" + std::to_string(study->getObjectId()) + "/Obj" +
           std::to_string(settings->getObjectId());
  }
  /// Opens the settings' group of a saved file for `edit`.
  void editSettings(const std::string& file, const std::function<void(hid_t)>& edit) {
    const hid_t handle = H5Fopen(file.c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
    const hid_t g = H5Gopen2(handle, settingsGroup().c_str(), H5P_DEFAULT);
    EXPECT_GE(g, 0) << settingsGroup();
    edit(g);
    H5Gclose(g);
    H5Fclose(handle);
  }
  /// Reopens a saved file; the settings of the project it holds, null where there are none.
  Md::MdStudySettings* reopened(const std::string& file) {
    const unsigned int id = md->getProjectId();
    if (!reopen(file)) return nullptr;
    for (Obj::Project* project : Obj::Application::_pcSingleton->get_projects(kvCAE::DOC_MD))
      if (auto* p = dynamic_cast<Md::ProjectMd*>(project); p && p->getProjectId() == id && p->getMdStudy())
        return p->getMdStudy()->getSettings();
    return nullptr;
  }
  /// The settings reopened from a file whose attributes `stored` hold the values given.
  template <class Value>
  Md::MdStudySettings* roundTripStoring(const std::vector<std::pair<const char*, Value>>& stored) {
    return roundTrip([&](hid_t g) {
      for (const auto& [name, value] : stored) {
        H5Adelete(g, name);
        EXPECT_TRUE(HdfUtilities::writeAttribute(g, std::string(name), value)) << name;
      }
    });
  }
  /// The three substep counts of `back` are those of new settings.
  static void expectNewSubstepCounts(const Md::MdStudySettings& back) {
    const Md::MdStudySettings fresh;
    EXPECT_EQ(back.InitialSubsteps.get_value(), fresh.InitialSubsteps.get_value());
    EXPECT_EQ(back.MinimumSubsteps.get_value(), fresh.MinimumSubsteps.get_value());
    EXPECT_EQ(back.MaximumSubsteps.get_value(), fresh.MaximumSubsteps.get_value());
  }
  Md::MdStudySettings* roundTrip(const std::function<void(hid_t)>& edit = nullptr) {
    const std::string file = scratch("file") + "/settings.kvdb";
    EXPECT_TRUE(saveAs(file));
    if (edit) editSettings(file, edit);
    dump = femstand::h5dump({"-A", "-g", QString::fromStdString(settingsGroup()), QString::fromStdString(file)});
    Md::MdStudySettings* back = reopened(file);
    EXPECT_NE(back, nullptr);
    return back;
  }
  std::string dump;
};

TEST_F(MdSettingsStorageTest, EveryPropertyAndStepColumnComesBack) {
  settings->NumberOfSteps.set_value(3L);
  settings->CurrentStep.set_value(2L);
  settings->CurrentEndTime.set_value(1.5);
  settings->AutoTimeStepping.set_value(2L);
  settings->DefinedBy.set_value(1L);
  settings->TimeStep.set_value(0.25);
  settings->NumberOfSubsteps.set_value(7L);
  settings->RelativeTolerance.set_value(1e-3);
  settings->PairStyle.set_value(16L);
  settings->Potential.set_value(3L);
  settings->Taubi.set_value(0.125);
  settings->CommunicateVelocity.set_value(true);
  settings->NeighborSkinDistance.set_value(0.3);
  settings->NeighborStyle.set_value(2L);
  settings->HybridSubStyles.set_value("lj/cut 2.5 eam");
  settings->ExtraCommands.set_value("thermo 10\\nthermo_style one");
  settings->InitialSubsteps.set_value(3L);
  settings->MaximumTimeStep.set_value(0.75);
  settings->CutOff.set_value(2.5);
  settings->getSpreadsheet()->setEntryValue(Obj::SSNumberOfModes, 2, 9);
  settings->getSpreadsheet()->setEntryValue(Obj::SSStepOption, 1, 1);
  settings->getSpreadsheet()->setEntryValue(Obj::SSStudyType, 2, 2);
  Md::MdStudySettings* back = roundTrip();
  for (const char* name : {"\"ClassType\"", "\"EndTimes\"", "\"StepOption\"", "\"AnalysisType\"", "\"EndMode\"",
                           "\"PeriParticleVolume\"", "\"ExtraCommands\""})
    EXPECT_NE(dump.find(name), std::string::npos) << name;
  EXPECT_NE(dump.find("H5T_STD_I64LE"), std::string::npos);
  EXPECT_NE(dump.find("H5T_IEEE_F64LE"), std::string::npos);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->getLoadSteps(), 3);
  EXPECT_EQ(back->getCurrentStep(), 2);
  EXPECT_EQ(back->getEndTimes(), (std::vector<double>{1.0, 1.5, 3.0}));
  EXPECT_EQ(back->CurrentEndTime.get_value(), 1.5);
  EXPECT_EQ(back->AutoTimeStepping.get_value(), 2);
  EXPECT_EQ(back->DefinedBy.get_value(), 1);
  EXPECT_EQ(back->TimeStep.get_value(), 0.25);
  EXPECT_EQ(back->NumberOfSubsteps.get_value(), 7);
  EXPECT_EQ(back->RelativeTolerance.get_value(), 1e-3);
  EXPECT_EQ(*back->getStepDoubleByType(Obj::SSTimeStep), (std::vector<double>{0.1, 0.25, 0.1}));
  EXPECT_EQ(*back->getStepIntByType(Obj::SSDefinedBy), (std::vector<int>{0, 1, 0}));
  EXPECT_EQ(back->getNumberModes(), (std::vector<int>{6, 6, 9}));
  // The two columns that the step table shows and no setting mirrors keep a value for each step.
  EXPECT_EQ(*back->getStepIntByType(Obj::SSStepOption), (std::vector<int>{0, 1, 0}));
  EXPECT_EQ(*back->getStepIntByType(Obj::SSStudyType), (std::vector<int>{0, 0, 2}));
  EXPECT_EQ(back->getPairStyle(), 227);
  EXPECT_EQ(back->Taubi.get_value(), 0.125);
  EXPECT_TRUE(back->CommunicateVelocity.get_value());
  EXPECT_EQ(back->NeighborSkinDistance.get_value(), 0.3);
  EXPECT_EQ(back->getNeighborStyle(), kvCAE::MD_NEIGHBOR_MULTI);
  EXPECT_EQ(back->getHybridSubStyles(), "lj/cut 2.5 eam");
  EXPECT_EQ(back->getExtraCommands(), "thermo 10\\nthermo_style one");
  EXPECT_EQ(back->InitialSubsteps.get_value(), 3);
  EXPECT_EQ(back->MaximumTimeStep.get_value(), 0.75);
  EXPECT_EQ(back->CutOff.get_value(), 2.5);
  // The visibility follows the stored pair style once the project is read.
  EXPECT_FALSE(back->Lambdai.testStatus(Obj::Property::Hidden));
  EXPECT_TRUE(back->CutOff.testStatus(Obj::Property::Hidden));
}

// The study's times and distances stand in the units of the project's LAMMPS units style: a
// project saved in any style reads back with the same numbers under the style's time unit, and
// hands the case the same end times and time steps.
TEST_F(MdSettingsStorageTest, SettingsComeBackAsTheyWereInEveryUnitsStyle) {
  struct Case {
    long index;  // of the project's "Units"
    const char* style;
    int unit;  // of the time properties
  };
  const Case cases[] = {{0, "lj", 1},   {1, "real", 1},       {2, "metal", 1}, {3, "si", 241},
                        {4, "cgs", 241}, {5, "electron", 1}, {6, "micro", 250}, {7, "nano", 251}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    TearDown();
    SetUp();
    md->Units.set_value(c.index);
    settings->NumberOfSteps.set_value(2L);
    ASSERT_TRUE(settings->setEndTime(1, 0.5));
    ASSERT_TRUE(settings->setEndTime(2, 1.25));
    settings->AutoTimeStepping.set_value(2L);  // "Off"
    settings->CurrentStep.set_value(2L);
    settings->DefinedBy.set_value(1L);  // "Time"
    settings->TimeStep.set_value(0.0125);
    settings->InitialTimeStep.set_value(0.02);
    settings->MinimumTimeStep.set_value(0.01);
    settings->MaximumTimeStep.set_value(0.04);
    settings->NeighborSkinDistance.set_value(0.3);
    settings->CommunicationCutOff.set_value(2.0);
    Md::MdStudySettings* back = roundTrip();
    ASSERT_NE(back, nullptr);
    auto* project = dynamic_cast<Md::ProjectMd*>(back->get_project());
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->getUnits(), c.index + 1);
    EXPECT_EQ(back->getEndTimes(), (std::vector<double>{0.5, 1.25}));
    EXPECT_EQ(back->getCurrentStep(), 2);
    EXPECT_EQ(back->CurrentEndTime.get_value(), 1.25);
    EXPECT_EQ(back->getCurrentEndTime(), 1.25);
    EXPECT_EQ(back->TimeStep.get_value(), 0.0125);
    EXPECT_EQ(*back->getStepDoubleByType(Obj::SSTimeStep), (std::vector<double>{0.1, 0.0125}));
    EXPECT_EQ(*back->getStepIntByType(Obj::SSDefinedBy), (std::vector<int>{0, 1}));
    EXPECT_EQ(back->InitialTimeStep.get_value(), 0.02);
    EXPECT_EQ(back->MinimumTimeStep.get_value(), 0.01);
    EXPECT_EQ(back->MaximumTimeStep.get_value(), 0.04);
    EXPECT_EQ(back->NeighborSkinDistance.get_value(), 0.3);
    EXPECT_EQ(back->CommunicationCutOff.get_value(), 2.0);
    for (const Obj::PropertyTime* time : {&back->CurrentEndTime, &back->TimeStep, &back->InitialTimeStep,
                                          &back->MinimumTimeStep, &back->MaximumTimeStep})
      EXPECT_EQ(int(time->unit), c.unit) << time->get_name();
    // Each step as its row asks: step 1 in 10 substeps of its 0.5, step 2 in time steps of 0.0125.
    kvCAE::SubstepData first{}, second{};
    ASSERT_TRUE(back->getSubstepSettings(1, first));
    ASSERT_TRUE(back->getSubstepSettings(2, second));
    EXPECT_EQ(first.defineBy, 0u);
    EXPECT_EQ(first.initialSubsteps, 10u);
    EXPECT_DOUBLE_EQ(first.initialTimeStep, 0.05);
    EXPECT_EQ(second.defineBy, 1u);
    EXPECT_EQ(second.initialTimeStep, 0.0125);
  }
}

TEST_F(MdSettingsStorageTest, MissingStepListsTakeTheirDefaultsAndOddValuesKeepTheProperty) {
  settings->NumberOfSteps.set_value(3L);
  settings->CutOff.set_value(2.5);
  Md::MdStudySettings* back = roundTrip([](hid_t g) {
    for (const char* name : {"NumberOfModes", "TimeStep", "CutOff", "EndTimes", "StepOption"}) H5Adelete(g, name);
    EXPECT_TRUE(HdfUtilities::writeAttribute(g, std::string("CutOff"), std::string("2.5")));
  });
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->getNumberModes(), (std::vector<int>{6, 6, 6}));
  EXPECT_EQ(*back->getStepIntByType(Obj::SSStepOption), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(*back->getStepDoubleByType(Obj::SSTimeStep), (std::vector<double>{0.1, 0.1, 0.1}));
  EXPECT_EQ(std::bit_cast<std::uint64_t>(back->CutOff.get_value()), kvUnit::invalidValueBits);
  // Without end times there is nothing to run: the check says so.
  EXPECT_TRUE(back->getEndTimes().empty());
  femtest::ConsoleCapture console;
  EXPECT_EQ(back->check_input(), Interface::Error);
  EXPECT_TRUE(console.anyErrorContains("end times"));
}

// Files whose per-step lists of the settings (step options, study types, end times, modes, time
// steps, how each step is defined and its substeps) and whose current step, substep counts and
// choices were replaced by values of other lengths, types and values, each opened in a child
// process: the project is opened with a step table whose columns all have a row for each load
// step, a current step among them, and counts and choices the editor could have given, or
// refused; never a crash, a hang or an exit.
TEST_F(MdSettingsStorageTest, DamagedStepListsGiveAWholeStepTableOrARefusal) {
  settings->NumberOfSteps.set_value(3L);
  const std::string valid = scratch("mutants") + "/valid.kvdb";
  ASSERT_TRUE(saveAs(valid));
  const std::string bytes = femtest::fileText(valid);
  const char* lists[] = {"StepOption",      "AnalysisType",    "EndTimes",        "NumberOfModes",
                         "TimeStep",        "NumberOfSteps",   "DefinedBy",       "NumberOfSubsteps",
                         "InitialSubsteps", "MinimumSubsteps", "MaximumSubsteps", "CurrentStep",
                         "AutoTimeStepping", "NeighborStyle"};
  const MutationTest::Summary s = MutationTest::runMade(
      scratch("mutants") + "/m.kvdb", 7500, 200,
      [&](const std::string& file, std::mt19937_64& rng) {
        MutationTest::writeBytes(file, bytes);
        editSettings(file, [&](hid_t g) {
          for (const char* name : lists) {
            if (rng() % 3 == 0) continue;
            femtest::damageAttribute(g, name, rng);
          }
        });
      },
      [&](const std::string& file) -> std::string {
        Md::MdStudySettings* back = reopened(file);
        if (!back) return "refused";
        const std::size_t steps = std::size_t(back->getLoadSteps());
        for (Obj::eSpreadsheetDataType column : {Obj::SSStepOption, Obj::SSStudyType, Obj::SSDefinedBy}) {
          const std::vector<int>* rows = back->getStepIntByType(column);
          if (!rows || rows->size() != steps)
            return "a column of " + std::to_string(rows ? rows->size() : 0) + " rows for " + std::to_string(steps) + " steps";
        }
        const std::vector<double>* times = back->getStepDoubleByType(Obj::SSTimeStep);
        if (!times || times->size() != steps) return "time steps not one per step";
        for (int by : *back->getStepIntByType(Obj::SSDefinedBy))
          if (by < 0 || by >= back->DefinedBy.get_enum_count()) return "a step defined by " + std::to_string(by);
        if (back->getCurrentStep() < 1 || std::size_t(back->getCurrentStep()) > steps)
          return "the current step " + std::to_string(back->getCurrentStep());
        const auto& range = Md::MdStudySettings::substepsRange;
        for (const Obj::PropertyIntegerRange* count : {&back->NumberOfSubsteps, &back->InitialSubsteps,
                                                       &back->MinimumSubsteps, &back->MaximumSubsteps})
          if (count->get_value() < range.LowerBound || count->get_value() > range.UpperBound)
            return std::string(count->get_name()) + " " + std::to_string(count->get_value());
        for (const Obj::PropertyEnumType* choice : {&back->AutoTimeStepping, &back->NeighborStyle, &back->DefinedBy})
          if (choice->get_value() < 0 || choice->get_value() >= choice->get_enum_count())
            return std::string(choice->get_name()) + " " + std::to_string(choice->get_value());
        return "read";
      });
  EXPECT_TRUE(s.failures.empty()) << MutationTest::joined(s.failures);
  EXPECT_GT(s.read, 0);
}

// A stored current step that is none of the steps (a damaged file) shows step 1 with a warning,
// so that the edits of the step controls reach a row.
TEST_F(MdSettingsStorageTest, AStoredCurrentStepBeyondTheStepsShowsTheFirst) {
  for (long stored : {7L, 0L}) {
    SCOPED_TRACE(stored);
    TearDown();
    SetUp();
    settings->NumberOfSteps.set_value(3L);
    settings->AutoTimeStepping.set_value(2L);  // "Off"
    femtest::ConsoleCapture console;
    Md::MdStudySettings* back = roundTrip([&](hid_t g) {
      H5Adelete(g, "CurrentStep");
      EXPECT_TRUE(HdfUtilities::writeAttribute(g, std::string("CurrentStep"), stored));
    });
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getCurrentStep(), 1);
    EXPECT_EQ(back->CurrentEndTime.get_value(), 1.0);
    EXPECT_TRUE(std::any_of(console.warnings.begin(), console.warnings.end(), [](const std::string& w) {
      return w.find("is not one of its 3 steps") != std::string::npos;
    })) << console.transcript();
    back->NumberOfSubsteps.set_value(25L);
    EXPECT_EQ(*back->getStepIntByType(Obj::SSSubsteps), (std::vector<int>{25, 10, 10}));
  }
}

TEST_F(MdSettingsStorageTest, StoredEndTimesThatDoNotIncreaseAreRefusedByTheCheck) {
  settings->NumberOfSteps.set_value(3L);
  Md::MdStudySettings* back = roundTrip([](hid_t g) {
    H5Adelete(g, "EndTimes");
    EXPECT_TRUE(HdfUtilities::writeAttribute(g, std::string("EndTimes"), std::vector<double>{1.0, 3.0, 2.0}));
  });
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->getEndTimes(), (std::vector<double>{1.0, 3.0, 2.0}));
  femtest::ConsoleCapture console;
  EXPECT_EQ(back->check_input(), Interface::Error);
  EXPECT_TRUE(console.anyErrorContains("increase"));
}

// The LAMMPS input takes the substep counts as ints, as an edit keeps them: a stored count beyond
// an int (a damaged file) is passed over with a warning naming it and the new object's count
// stays, where 4294967396 initial substeps came back and went out as a run of 100.
TEST_F(MdSettingsStorageTest, StoredSubstepCountsBeyondAnIntAreNotTaken) {
  settings->InitialSubsteps.set_value(20L);
  const std::vector<std::pair<const char*, long>> stored = {
      {"InitialSubsteps", 4294967396L}, {"MinimumSubsteps", -4294967291L}, {"MaximumSubsteps", 2147483648L}};
  femtest::ConsoleCapture console;
  Md::MdStudySettings* back = roundTripStoring(stored);
  ASSERT_NE(back, nullptr);
  expectNewSubstepCounts(*back);
  femtest::expectEachStoredCountWarned(console, stored);
}

// The editor keeps the substep counts within 1 to 100000: a stored count outside that range but
// within an int (a damaged file) is passed over with a warning, the ends of the range come back.
TEST_F(MdSettingsStorageTest, StoredSubstepCountsOutsideTheirRangeAreNotTaken) {
  settings->InitialSubsteps.set_value(20L);
  const std::vector<std::pair<const char*, long>> stored = {
      {"InitialSubsteps", 100001L}, {"MinimumSubsteps", 0L}, {"MaximumSubsteps", -3L}};
  {
    femtest::ConsoleCapture console;
    Md::MdStudySettings* back = roundTripStoring(stored);
    ASSERT_NE(back, nullptr);
    expectNewSubstepCounts(*back);
    femtest::expectEachStoredCountWarned(console, stored);
    EXPECT_TRUE(std::any_of(console.warnings.begin(), console.warnings.end(), [](const std::string& w) {
      return w.find("outside the range 1 to 100000") != std::string::npos;
    }));
  }
  TearDown();
  SetUp();
  femtest::ConsoleCapture console;
  Md::MdStudySettings* back = roundTripStoring(std::vector<std::pair<const char*, long>>{
      {"InitialSubsteps", 100000L}, {"MinimumSubsteps", 1L}, {"MaximumSubsteps", 100000L}});
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->InitialSubsteps.get_value(), 100000L);
  EXPECT_EQ(back->MinimumSubsteps.get_value(), 1L);
  EXPECT_EQ(back->MaximumSubsteps.get_value(), 100000L);
  EXPECT_TRUE(console.warnings.empty()) << console.warnings.front();
}

// So is a step's own count in the step table: such a step takes the new object's count.
TEST_F(MdSettingsStorageTest, StoredStepSubstepCountsOutsideTheirRangeAreNotTaken) {
  settings->NumberOfSteps.set_value(4L);
  femtest::ConsoleCapture console;
  Md::MdStudySettings* back = roundTripStoring(
      std::vector<std::pair<const char*, std::vector<int>>>{{"NumberOfSubsteps", {100000, 100001, 0, 1}}});
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(*back->getStepIntByType(Obj::SSSubsteps), (std::vector<int>{100000, 10, 10, 1}));
  for (const char* said : {"stores 100001 as \"NumberOfSubsteps\" of step 2", "stores 0 as \"NumberOfSubsteps\" of step 3"})
    EXPECT_TRUE(std::any_of(console.warnings.begin(), console.warnings.end(),
                            [&](const std::string& w) { return w.find(said) != std::string::npos; }))
        << said;
  EXPECT_EQ(console.warnings.size(), 2u);
}

// So is a step's "Defined By" outside its choices: such a step is defined by its substeps, where
// a stored 5 passed the check as a step by its time step and the solve was refused for a count or
// a time step of 0 it did not have.
TEST_F(MdSettingsStorageTest, StoredStepDefinedByOutsideItsChoicesTakesSubsteps) {
  settings->NumberOfSteps.set_value(4L);
  settings->AutoTimeStepping.set_value(2L);  // "Off"
  settings->CurrentStep.set_value(2L);
  femtest::ConsoleCapture console;
  Md::MdStudySettings* back =
      roundTripStoring(std::vector<std::pair<const char*, std::vector<int>>>{{"DefinedBy", {1, 5, -1, 0}}});
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(*back->getStepIntByType(Obj::SSDefinedBy), (std::vector<int>{1, 0, 0, 0}));
  EXPECT_EQ(back->DefinedBy.get_value(), 0L);
  for (const char* said : {"stores 5 as \"DefinedBy\" of step 2", "stores -1 as \"DefinedBy\" of step 3"})
    EXPECT_TRUE(std::any_of(console.warnings.begin(), console.warnings.end(),
                            [&](const std::string& w) { return w.find(said) != std::string::npos; }))
        << said << console.transcript();
  EXPECT_EQ(console.warnings.size(), 2u) << console.transcript();
  kvCAE::SubstepData second{};
  ASSERT_TRUE(back->getSubstepSettings(2, second));
  EXPECT_EQ(second.defineBy, 0u);
  EXPECT_EQ(second.initialSubsteps, 10u);
}

// A project reopened from a file of substep counts out of their range and saved again stores
// the settings' own counts, and a step whose count was damaged the new object's: h5dump reads
// the second file's settings group with every attribute of the first save, each as it was there
// but for those steps of the step table.
TEST_F(MdSettingsStorageTest, AProjectSavedAfterReopeningDamagedCountsStoresTheSettingsOwn) {
  settings->NumberOfSteps.set_value(4L);
  const std::string file = scratch("damaged counts") + "/settings.kvdb";
  ASSERT_TRUE(saveAs(file));
  const unsigned id = settings->getObjectId();
  const std::map<std::string, std::string> saved = femstand::h5dumpAttributes(file, settingsGroup());
  ASSERT_EQ(saved.count("NumberOfSubsteps"), 1u);
  editSettings(file, [&](hid_t g) {
    for (const auto& [name, value] : {std::pair<const char*, long>{"InitialSubsteps", 100001L},
                                      {"MinimumSubsteps", 0L},
                                      {"MaximumSubsteps", -3L}}) {
      H5Adelete(g, name);
      EXPECT_TRUE(HdfUtilities::writeAttribute(g, std::string(name), value)) << name;
    }
    H5Adelete(g, "NumberOfSubsteps");
    EXPECT_TRUE(HdfUtilities::writeAttribute(g, std::string("NumberOfSubsteps"), std::vector<int>{100000, 100001, 0, 1}));
  });
  ASSERT_NE(reopened(file), nullptr);
  const std::string again = scratch("saved again") + "/settings.kvdb";
  ASSERT_TRUE(saveAs(again));
  const std::map<std::string, std::string> back =
      femstand::expectStoredAttributesAsSaved(again, id, saved, {"NumberOfSubsteps"});
  ASSERT_EQ(back.count("NumberOfSubsteps"), 1u);
  const std::string& steps = back.at("NumberOfSubsteps");
  EXPECT_NE(steps.find("(0): 100000, 10, 10, 1\n"), std::string::npos) << steps;
}

// A count, a choice or the current step stored as a double that no long holds (NaN, or far
// beyond the range), or a count or a choice stored as text, is refused as a count beyond an int
// is, the warning naming what the file holds.
TEST_F(MdSettingsStorageTest, StoredDoublesNoLongHoldsAreRefusedAsCountsAndChoices) {
  settings->InitialSubsteps.set_value(20L);
  settings->Solver.set_value(1L);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  auto expectWarned = [](const femtest::ConsoleCapture& console, const std::vector<std::string>& said) {
    for (const std::string& text : said)
      EXPECT_TRUE(std::any_of(console.warnings.begin(), console.warnings.end(),
                              [&](const std::string& w) { return w.find(text) != std::string::npos; }))
          << text << console.transcript();
    EXPECT_EQ(console.warnings.size(), said.size()) << console.transcript();
  };
  {
    femtest::ConsoleCapture console;
    Md::MdStudySettings* back = roundTripStoring(std::vector<std::pair<const char*, double>>{
        {"InitialSubsteps", 1e30}, {"MinimumSubsteps", -1e30}, {"MaximumSubsteps", nan}, {"Solver", nan},
        {"CurrentStep", nan}});
    ASSERT_NE(back, nullptr);
    expectNewSubstepCounts(*back);
    EXPECT_EQ(back->Solver.get_value(), Md::MdStudySettings().Solver.get_value());
    expectWarned(console, {"stores 1e+30 as \"InitialSubsteps\"", "stores -1e+30 as \"MinimumSubsteps\"",
                           "stores nan as \"MaximumSubsteps\"",
                           "stores nan as \"Solver\", which is none of its choices",
                           "the stored current step nan of"});
  }
  TearDown();
  SetUp();
  settings->InitialSubsteps.set_value(20L);
  settings->Solver.set_value(1L);
  femtest::ConsoleCapture console;
  Md::MdStudySettings* back = roundTripStoring(std::vector<std::pair<const char*, std::string>>{
      {"InitialSubsteps", "20"}, {"MaximumSubsteps", "x"}, {"Solver", "1"}});
  ASSERT_NE(back, nullptr);
  expectNewSubstepCounts(*back);
  EXPECT_EQ(back->Solver.get_value(), Md::MdStudySettings().Solver.get_value());
  expectWarned(console, {"stores a value that is no whole number as \"InitialSubsteps\"",
                         "stores a value that is no whole number as \"MaximumSubsteps\"",
                         "stores a value that is no whole number as \"Solver\", which is none of its choices"});
}

// A stored choice outside its list (a damaged file, or a newer one) names nothing the LAMMPS
// input can be written from: a "Solver" of 5 ended every solve without a word. The new object's
// choice stays, and the reopening says which value was passed over.
TEST_F(MdSettingsStorageTest, StoredChoicesOutsideTheirListsKeepTheNewObjectsChoice) {
  settings->PairStyle.set_value(16L);  // Peridynamics
  struct Stored {
    const char* attribute;
    long value;
    Obj::PropertyEnumType Md::MdStudySettings::*property;
  };
  const Stored stored[] = {
      {"Solver", 5, &Md::MdStudySettings::Solver},
      {"CommunicationMode", -1, &Md::MdStudySettings::CommunicationMode},
      {"NeighborStyle", 4, &Md::MdStudySettings::NeighborStyle},
      {"AutoTimeStepping", 3, &Md::MdStudySettings::AutoTimeStepping},
      {"GranularType", 40, &Md::MdStudySettings::GranularType},
      {"PeriDynPotential", 1L << 40, &Md::MdStudySettings::Potential},
      {"HybirdType", 4, &Md::MdStudySettings::HybirdType},
  };
  femtest::ConsoleCapture console;
  Md::MdStudySettings* back = roundTrip([&](hid_t g) {
    for (const Stored& s : stored) {
      H5Adelete(g, s.attribute);
      EXPECT_TRUE(HdfUtilities::writeAttribute(g, std::string(s.attribute), s.value)) << s.attribute;
    }
  });
  ASSERT_NE(back, nullptr);
  const Md::MdStudySettings fresh;
  for (const Stored& s : stored) {
    SCOPED_TRACE(s.attribute);
    const Obj::PropertyEnumType& property = back->*s.property;
    EXPECT_EQ(property.get_value(), (fresh.*s.property).get_value());
    EXPECT_NE(property.get_value_asString(), nullptr);
    const std::string said =
        "stores " + std::to_string(s.value) + " as \"" + s.attribute + "\", which is none of its choices";
    EXPECT_TRUE(std::any_of(console.warnings.begin(), console.warnings.end(),
                            [&](const std::string& w) { return w.find(said) != std::string::npos; }))
        << said;
  }
  // The choices within their lists come back as they were.
  EXPECT_EQ(back->PairStyle.get_value(), 16);
  kvCAE::eSolverType solver = kvCAE::eSolverType(0);
  EXPECT_TRUE(back->getSolverType(solver));
  EXPECT_EQ(solver, kvCAE::SOLVER_LAMMPS);
}

// A copy runs as its source: every step keeps its own row of the step table, which the case
// reads step by step.
TEST_F(MdTest, ACopyTakesEveryPropertyTheEndTimesAndEveryStepsRow) {
  auto* other = dynamic_cast<Md::MdStudySettings*>(md->add_object("Md::MdStudySettings", "Copy"));
  settings->NumberOfSteps.set_value(2L);
  settings->PairStyle.set_value(12L);
  settings->CutOff.set_value(3.0);
  settings->ExtraCommands.set_value("thermo 5");
  settings->AutoTimeStepping.set_value(2L);  // "Off"
  settings->CurrentStep.set_value(2L);
  settings->DefinedBy.set_value(1L);  // "Time"
  settings->TimeStep.set_value(0.5);
  settings->MaximumIterations.set_value(12L);
  settings->CurrentStep.set_value(1L);
  other->deepCopy(*settings);
  EXPECT_EQ(other->getEndTimes(), (std::vector<double>{1.0, 2.0}));
  EXPECT_EQ(other->getLoadSteps(), 2);
  EXPECT_EQ(other->getCurrentStep(), 1);
  EXPECT_EQ(other->getPairStyle(), 134);
  EXPECT_EQ(other->CutOff.get_value(), 3.0);
  EXPECT_EQ(other->getExtraCommands(), "thermo 5");
  EXPECT_EQ(*other->getStepDoubleByType(Obj::SSEndTime), (std::vector<double>{1.0, 2.0}));
  for (auto kind : {Obj::SSTimeStep, Obj::SSRelativeTolerance, Obj::SSAbsoluteTolerance, Obj::SSLancosTolerance})
    EXPECT_EQ(*other->getStepDoubleByType(kind), *settings->getStepDoubleByType(kind)) << kind;
  for (auto kind : {Obj::SSDefinedBy, Obj::SSSubsteps, Obj::SSMaximumIterations, Obj::SSNumberOfModes,
                    Obj::SSStepOption, Obj::SSStudyType})
    EXPECT_EQ(*other->getStepIntByType(kind), *settings->getStepIntByType(kind)) << kind;
  EXPECT_EQ(other->getMaximumIterations(), (std::vector<int>{30, 12}));
  for (unsigned int step : {1u, 2u}) {
    kvCAE::SubstepData mine{}, theirs{};
    ASSERT_TRUE(other->getSubstepSettings(step, mine));
    ASSERT_TRUE(settings->getSubstepSettings(step, theirs));
    EXPECT_EQ(mine.defineBy, theirs.defineBy) << step;
    EXPECT_EQ(mine.initialSubsteps, theirs.initialSubsteps) << step;
    EXPECT_EQ(mine.initialTimeStep, theirs.initialTimeStep) << step;
  }
  // At step 2 the copy shows step 2's row, as the source does.
  other->CurrentStep.set_value(2L);
  EXPECT_EQ(other->DefinedBy.get_value(), 1);
  EXPECT_EQ(other->TimeStep.get_value(), 0.5);
  EXPECT_EQ(other->MaximumIterations.get_value(), 12);
  settings->deepCopy(*settings);
  EXPECT_EQ(settings->getLoadSteps(), 2);
  EXPECT_EQ(settings->getMaximumIterations(), (std::vector<int>{30, 12}));
}

// --- the study ---------------------------------------------------------------------------------------

TEST_F(MdTest, AStudyWithoutSettingsGivesNeutralAnswers) {
  Md::MdStudy loose;
  EXPECT_EQ(loose.getNumberOfSteps(), 0u);
  EXPECT_TRUE(loose.getEndTimes().empty());
  EXPECT_EQ(loose.getEndTime(1), 0.0);
  EXPECT_EQ(loose.getCurrentEndTime(), 0.0);
  EXPECT_EQ(loose.findClosedEndTime(1.0), 0.0);
  EXPECT_EQ(loose.findClosedResultSet(1.0), 0u);
  EXPECT_EQ(loose.getPairStyle(), 0);
  kvCAE::eSolverType type = kvCAE::SOLVER_GMSH;
  EXPECT_FALSE(loose.getSolverType(type));
  EXPECT_EQ(type, kvCAE::SOLVER_GMSH);
  loose.resetSteps();
  EXPECT_EQ(loose.check_input(), Interface::Error);
  // With settings: LAMMPS for both solver choices, nothing for another index.
  EXPECT_TRUE(study->getSolverType(type));
  EXPECT_EQ(type, kvCAE::SOLVER_LAMMPS);
  settings->Solver.set_value_no_event(2);
  type = kvCAE::SOLVER_GMSH;
  EXPECT_FALSE(study->getSolverType(type));
  EXPECT_EQ(type, kvCAE::SOLVER_GMSH);
  kvCAE::LinearSolverType linear = kvCAE::LINEAR_MIXED;
  kvCAE::eDirectMethodType direct{};
  kvCAE::eIterativeMethodType iterative{};
  kvCAE::eKrylovPreconditioner preconditioner{};
  kvCAE::eSmoother smoother{};
  unsigned int iterations = 5;
  double residual = 1.0;
  EXPECT_FALSE(settings->getSolverInfo(type, linear, direct, iterative, preconditioner, smoother, iterations, residual));
  settings->Solver.set_value_no_event(1);
  EXPECT_TRUE(settings->getSolverInfo(type, linear, direct, iterative, preconditioner, smoother, iterations, residual));
  EXPECT_EQ(linear, kvCAE::LINEAR_MIXED);
  EXPECT_EQ(iterations, 0u);
  EXPECT_EQ(residual, 0.0);
}

// Key objects removed from the project leave no pointer behind: the study forgets its removed
// settings and answers as a study without them, and the project's slots of a removed study,
// solution and geometry group are empty, so its checks and saves reach no deleted object.
TEST_F(MdTest, RemovedKeyObjectsLeaveNoPointerBehind) {
  ASSERT_EQ(study->getSettings(), settings);
  md->removeObject(settings->getObjectId());
  EXPECT_EQ(study->getSettings(), nullptr);
  EXPECT_EQ(study->getNumberOfSteps(), 0u);
  kvCAE::eSolverType type = kvCAE::SOLVER_GMSH;
  EXPECT_FALSE(study->getSolverType(type));
  study->resetSteps();
  study->check_input();
  mdstand::MeshGroup* meshGroup = addMeshGroup(md);
  ASSERT_EQ(md->getMeshGroup(), meshGroup);
  for (Obj::ProjectObject* key : std::vector<Obj::ProjectObject*>{solution, meshGroup, study, geometry})
    md->removeObject(key->getObjectId());
  EXPECT_EQ(md->getSolution(), nullptr);
  EXPECT_EQ(md->getMeshGroup(), nullptr);
  EXPECT_EQ(md->getStudy(), nullptr);
  EXPECT_EQ(md->getMdStudy(), nullptr);
  EXPECT_EQ(md->getGeometryGroup(), nullptr);
  md->check_input();
  EXPECT_TRUE(md->getUnsuppressedPartIds().empty());
  solution = nullptr;
  study = nullptr;
  settings = nullptr;
  geometry = nullptr;
}

// The results of a solved solution are those of the study it solved: removing the study, or
// the settings that the run was written from, leaves them out of date, with or without a mesh
// group, as any change of the study does.
TEST_F(MdTest, RemovingTheStudyOrItsSettingsMakesASolvedSolutionObsolete) {
  for (bool withMesh : {false, true}) {
    for (bool wholeStudy : {true, false}) {
      SCOPED_TRACE(std::string(wholeStudy ? "the study" : "its settings") + (withMesh ? " with" : " without") +
                   " a mesh group");
      TearDown();
      SetUp();
      if (withMesh) addMeshGroup(md);
      markSolved();
      md->removeObject((wholeStudy ? static_cast<Obj::ProjectObject*>(study) : settings)->getObjectId());
      EXPECT_EQ(solution->solvedState, 2);
      EXPECT_EQ(solution->getObjectState(), Interface::Obsolete);
    }
  }
  // An unsolved solution stays as it was.
  TearDown();
  SetUp();
  solution->setObjectState(Interface::Error);
  md->removeObject(study->getObjectId());
  EXPECT_EQ(solution->getObjectState(), Interface::Error);
  EXPECT_EQ(solution->solvedState, 0);
}

TEST_F(MdTest, TheStudysStateComesFromItsChildren) {
  EXPECT_EQ(study->check_input(), Interface::Valid);
  auto* failing = dynamic_cast<Md::MdStudySettings*>(md->add_object("Md::MdStudySettings", "Failing"));
  failing->HybridSubStyles.set_value_no_event("a\nb");
  study->addMember(failing);
  EXPECT_EQ(study->check_input(), Interface::Error);
  EXPECT_EQ(study->getObjectState(), Interface::Error);
  failing->Suppressed.set_value(true);
  EXPECT_EQ(study->check_input(), Interface::Valid);
  // A member that is not defined leaves the study not fully defined; one in error still wins.
  auto* indenter = dynamic_cast<Md::MdBCForce*>(md->add_object("Md::MdBCForce", "Indenter"));
  ASSERT_NE(indenter, nullptr);
  study->addMember(indenter);  // defined by "None"
  EXPECT_EQ(study->check_input(), Interface::Undefined);
  EXPECT_EQ(study->getObjectState(), Interface::Undefined);
  failing->Suppressed.set_value(false);
  EXPECT_EQ(study->check_input(), Interface::Error);
  failing->Suppressed.set_value(true);
  indenter->Suppressed.set_value(true);
  EXPECT_EQ(study->check_input(), Interface::Valid);
}

TEST_F(MdTest, TheSettingsComeFirstAfterReopeningAndConditionsFollow) {
  // A study whose condition is stored (and read) before its settings.
  auto* other = newProject<Md::ProjectMd>("Order");
  Obj::ProjectObject* g = other->add_object("Md::MdGeometryGroup", "Geometry");
  Obj::ProjectObject* condition = other->add_object("mdstand::Solution", "Condition");
  auto* s = dynamic_cast<Md::MdStudy*>(other->add_object("Md::MdStudy", "Study"));
  auto* later = dynamic_cast<Md::MdStudySettings*>(other->add_object("Md::MdStudySettings", "Study Settings"));
  Obj::ProjectObject* a = other->add_object("mdstand::Solution", "Solution");
  s->addMember(condition);
  s->setSettings(later);
  other->setKeyObjects(g, nullptr, nullptr, s, a);
  ASSERT_LT(condition->getObjectId(), later->getObjectId());
  const unsigned int id = other->getProjectId(), settingsId = later->getObjectId();
  const std::string file = scratch("file") + "/order.kvdb";
  ASSERT_TRUE(saveAs(file));
  ASSERT_TRUE(reopen(file));
  Md::ProjectMd* back = nullptr;
  for (Obj::Project* project : Obj::Application::_pcSingleton->get_projects(kvCAE::DOC_MD))
    if (project->getProjectId() == id) back = dynamic_cast<Md::ProjectMd*>(project);
  ASSERT_NE(back, nullptr);
  Md::MdStudy* study2 = back->getMdStudy();
  ASSERT_NE(study2, nullptr);
  ASSERT_EQ(study2->Member.get_values().size(), 2u);
  ASSERT_NE(study2->getSettings(), nullptr);
  EXPECT_EQ(study2->getSettings(), study2->Member.get_values()[0]);
  EXPECT_EQ(study2->getSettings()->getObjectId(), settingsId);
  EXPECT_STREQ(study2->Member.get_values()[1]->Label.get_value(), "Condition");
  for (Obj::ProjectObject* m : study2->Member.get_values()) EXPECT_EQ(m->getParent(), study2);
}

TEST(MdStudyHelper, EquationsAndAmplitudes) {
  Md::MdStudy study;
  std::map<unsigned int, kvCAE::CAEEquation*> equations;
  equations[3] = new kvCAE::CAEEquation(3, "e", kvCAE::ELMER_EQUATION_NONE, kvCAE::LINEAR_PROGRAM_CONTROLLED,
                                        kvCAE::DIRECT_PROGRAM_CONTROLLED, kvCAE::ITERATIVE_PROGRAM_CONTROLLED,
                                        kvCAE::PRECOND_NONE, kvCAE::SMOOTHER_PROGRAM_CONTROLLED, 0, 0.0);
  EXPECT_TRUE(study.getEquations(equations));
  EXPECT_TRUE(equations.empty());
  struct Case {
    int physics, analysis;
    bool flag, amplitude;
  };
  for (const Case& c : {Case{1, 2, false, true}, Case{1, 2, true, false}, Case{2, 2, false, true},
                        Case{2, 2, true, true}, Case{1, 1, false, false}, Case{3, 2, false, false},
                        Case{2, 1, false, false}})
    EXPECT_EQ(Md::MdStudyHelper::hasAmplitudeOutput(static_cast<kvCAE::ePhysicsType>(c.physics),
                                                    static_cast<kvCAE::eAnalysisType>(c.analysis), c.flag),
              c.amplitude)
        << c.physics << " " << c.analysis << " " << c.flag;
}

}  // namespace

// Removing the mesh group, the stand-in key object or the MD mesh group itself, makes a solved
// solution obsolete (solved state 2), as a change of its meshes does, where it stayed solved (41,
// Valid) with results whose display mesh went with the group; an unsolved solution stays as it was.
TEST_F(MdTest, RemovingTheMeshGroupMakesASolvedSolutionObsolete) {
  for (const bool mdMeshGroup : {false, true}) {
    for (const bool solved : {true, false}) {
      SCOPED_TRACE(std::string(mdMeshGroup ? "the MD mesh group" : "the stand-in") + (solved ? ", solved" : ", unsolved"));
      TearDown();
      SetUp();
      Obj::ProjectObject* group = nullptr;
      if (mdMeshGroup) {
        group = md->add_object("Md::MdMeshGroup", "Mesh");
        md->setKeyObject(Obj::MeshGroupType, group);
      } else {
        group = addMeshGroup(md);
      }
      ASSERT_NE(group, nullptr);
      ASSERT_EQ(md->getMeshGroup(), group);
      if (solved) markSolved();
      else solution->setObjectState(Interface::Error);
      md->removeObject(group->getObjectId());
      EXPECT_EQ(md->getMeshGroup(), nullptr);
      EXPECT_EQ(solution->solvedState, solved ? 2 : 0);
      EXPECT_EQ(solution->getObjectState(), solved ? Interface::Obsolete : Interface::Error);
    }
  }
}
