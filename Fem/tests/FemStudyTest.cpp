// The study: its checks from its members, settings first after reopening, member changes and
// the solution; the condition helpers' amplitude and periodic-id rules; the FEM utilities.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <vector>

#include <QJsonArray>
#include <QJsonObject>

#include "Application.h"
#include "CAEEquation.h"
#include "EditorCoreData.h"
#include "Fem/FemAdditionalSolver.h"
#include "Fem/FemInitialConditions.h"
#include "Fem/FemSolution.h"
#include "Fem/FemSolutionHelper.h"
#include "Fem/FemStudy.h"
#include "Fem/FemStudyHelper.h"
#include "Fem/FemStudySettings.h"
#include "Fem/FemUtilities.h"
#include "FemProjectSupport.h"
#include "FemTestSupport.h"
#include "Hdf5Utilities.h"

namespace {

namespace fs = std::filesystem;
using femstand::FemTest;

TEST_F(FemTest, AStudyOfOnlyItsSettingsIsValidForModalAnalysesOnly) {
  EXPECT_EQ(study->check_input(), Interface::Undefined);
  fem->AnalysisType.set_value(2L);  // structural modal
  EXPECT_EQ(study->check_input(), Interface::Valid);
  Fem::FemStudy loose;
  EXPECT_EQ(loose.check_input(), Interface::Error);
  EXPECT_EQ(loose.getNumberOfSteps(), 0);
  EXPECT_TRUE(loose.getEndTimes().empty());
  kvCAE::eSolverType type = kvCAE::SOLVER_GMSH;
  EXPECT_FALSE(loose.getSolverType(type));
  EXPECT_EQ(type, kvCAE::SOLVER_GMSH);
}

TEST_F(FemTest, StudyQueriesGoToItsSettings) {
  Fem::FemStudySettings* settings = study->getSettings();
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->getParent(), study);
  settings->NumberOfSteps.set_value(3L);
  EXPECT_EQ(study->getNumberOfSteps(), 3);
  EXPECT_EQ(study->getEndTimes(), (std::vector<double>{1.0, 2.0, 3.0}));
  EXPECT_EQ(study->findClosedResultSet(1.5), 2);
  study->resetSteps();
  EXPECT_EQ(study->getEndTimes(), std::vector<double>{1.0});
}

// A structural modal analysis has one step: choosing it brings a study of three steps back to
// one; another analysis leaves the steps alone.
TEST_F(FemTest, AModalAnalysisBringsTheStudyBackToOneStep) {
  Fem::FemStudySettings* settings = study->getSettings();
  ASSERT_NE(settings, nullptr);
  settings->NumberOfSteps.set_value(3L);
  fem->AnalysisType.set_value(1L);  // structural transient
  EXPECT_EQ(study->getNumberOfSteps(), 3);
  fem->AnalysisType.set_value(2L);  // structural modal
  EXPECT_EQ(study->getNumberOfSteps(), 1);
  EXPECT_EQ(study->getEndTimes(), std::vector<double>{1.0});
  EXPECT_EQ(settings->getCurrentStep(), 1);
}

TEST_F(FemTest, MemberChangesMakeTheSolutionObsoleteExceptWhileReading) {
  solution->SetSolvedState(28);
  Obj::ProjectObject* other = fem->add_object("Fem::FemStudySettings", "Other");
  study->Member.add_value(other);
  EXPECT_EQ(solution->getSolvedState(), 2);
}

TEST_F(FemTest, EverySolverControlThatReachesTheDeckMakesTheSolutionObsolete) {
  // The controls outside the step table go into the deck as well: after a change of any of them
  // the last results no longer belong to the study.
  Fem::FemStudySettings* settings = study->getSettings();
  ASSERT_NE(settings, nullptr);
  auto* extra = dynamic_cast<Fem::FemAdditionalSolver*>(fem->add_object("Fem::FemAdditionalSolver", "Coil"));
  ASSERT_NE(extra, nullptr);
  study->Member.add_value(extra);
  extra->setParent(study);
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  const std::vector<Case> cases = {
      {"Large Deflection", [&] { settings->LargeDeflection.set_value(true); }},
      {"Nonlinear Solver", [&] { settings->NLSolver.set_value(1L); }},
      {"Arc-Length Method", [&] { settings->ArcLengthMethod.set_value(1L); }},
      {"Eigen Solver", [&] { settings->EigenSolver.set_value(2L); }},
      {"Target Frequency", [&] { settings->TargetFrequency.set_value(50.0); }},
      {"Start Frequency", [&] { settings->StartFrequency.set_value(3.0); }},
      {"Excitation Frequency", [&] { settings->ExcitationFrequency.set_value(7.0); }},
      {"Initial Substeps", [&] { settings->InitialSubsteps.set_value(5L); }},
      {"Maximum Time Step", [&] { settings->MaximumTimeStep.set_value(0.5); }},
      {"Magneto Solver", [&] { settings->MagnetoSolver.set_value(1L); }},
      {"CFL Number", [&] { settings->CFLNumber.set_value(10.0); }},
      {"Convergence Criteria", [&] { settings->ConvergenceCriteria.set_value(1L); }},
      {"additional solver's Magneto Solver", [&] { extra->MagnetoSolver.set_value(2L); }},
  };
  for (const Case& c : cases) {
    solution->SetSolvedState(28);
    c.change();
    EXPECT_EQ(solution->getSolvedState(), 2) << c.what;
  }
  // A new name changes no input.
  solution->SetSolvedState(28);
  settings->Label.set_value("Renamed");
  EXPECT_EQ(solution->getSolvedState(), 28);
}

TEST_F(FemTest, BackToOneStepTheEditsGoToThatStep) {
  // Back to one step, the current step comes back to it, so that what is set then is what the
  // deck gets.
  Fem::FemStudySettings* settings = study->getSettings();
  ASSERT_NE(settings, nullptr);
  settings->NumberOfSteps.set_value(3L);
  settings->CurrentStep.set_value(3L);
  ASSERT_EQ(settings->getCurrentEndTime(), 3.0);
  study->resetSteps();
  ASSERT_EQ(settings->getLoadSteps(), 1);
  EXPECT_EQ(settings->getCurrentStep(), 1);
  EXPECT_EQ(settings->CurrentEndTime.get_value(), 1.0);
  settings->NumberOfModes.set_value(10L);
  settings->LancosTolerance.set_value(1e-9);
  EXPECT_EQ(settings->getNumberModes(), std::vector<int>{10});
  EXPECT_EQ(settings->getLancosTols(), std::vector<double>{1e-9});
}

TEST_F(FemTest, TheSettingsComeFirstAfterReopening) {
  // A member with a smaller id than the settings: the settings still come first.
  const std::string file = scratch("file") + "/model.kvdb";
  Fem::FemStudySettings* settings = study->getSettings();
  settings->NumberOfSteps.set_value(2L);
  ASSERT_TRUE(saveAs(file));
  ASSERT_TRUE(reopen(file));
  auto* project = dynamic_cast<Fem::ProjectFem*>(Obj::Application::_pcSingleton->get_project("Fem"));
  ASSERT_NE(project, nullptr);
  auto* reopened = dynamic_cast<Fem::FemStudy*>(project->getStudy());
  ASSERT_NE(reopened, nullptr);
  ASSERT_NE(reopened->getSettings(), nullptr);
  ASSERT_FALSE(reopened->Member.get_values().empty());
  EXPECT_EQ(reopened->Member.get_values().front(), reopened->getSettings());
  EXPECT_EQ(reopened->getSettings()->getParent(), reopened);
  EXPECT_EQ(reopened->getNumberOfSteps(), 2);
  EXPECT_FALSE(project->getDirty());
}

/// A new object of `type` filed in `study`, as an engine call or the editor files it: made
/// first, then listed and parented.
Obj::ProjectObject* fileIn(Obj::Project& project, const char* type, Fem::FemStudy& study) {
  Obj::ProjectObject* object = project.add_object(type, type);
  if (!object) return object;
  study.Member.add_value(object);
  object->setParent(&study);
  return object;
}

// A condition filed in a study that is not the project's key one: it is made before it has a
// study, so its step table first holds the key study's steps; filed in the other study (as an
// engine call or the editor files it), the table takes that study's end times. The key study's
// own condition keeps its table, through the filing and through a change of the other study's
// steps, and the other study's tables come back as they were from the project file.
TEST_F(FemTest, AConditionFiledInASecondStudyTakesThatStudysSteps) {
  Fem::FemStudySettings* first = study->getSettings();
  ASSERT_NE(first, nullptr);
  first->NumberOfSteps.set_value(2L);
  ASSERT_TRUE(first->setEndTime(2, 1.5));
  auto* other = dynamic_cast<Fem::FemStudy*>(fem->add_object("Fem::FemStudy", "Second"));
  ASSERT_NE(other, nullptr);
  auto* settings = dynamic_cast<Fem::FemStudySettings*>(fem->add_object("Fem::FemStudySettings", "Second Settings"));
  ASSERT_NE(settings, nullptr);
  other->Member.add_value(settings);
  settings->setParent(other);
  ASSERT_EQ(other->getSettings(), settings);
  settings->NumberOfSteps.set_value(3L);
  for (auto [step, end] : {std::pair{3, 9.0}, std::pair{2, 4.0}, std::pair{1, 2.0}}) ASSERT_TRUE(settings->setEndTime(step, end));
  ASSERT_EQ(fem->getStudy(), study);
  auto times = [](const Obj::ProjectObject& o) {
    kvGph::EditorCoreData* table = const_cast<Obj::ProjectObject&>(o).getCoreTableData();
    return table ? table->getValuesByColumn(table->getXAxisColumn()) : std::vector<double>();
  };
  auto columns = [](const Obj::ProjectObject& o) {
    std::vector<std::vector<double>> all;
    kvGph::EditorCoreData* table = const_cast<Obj::ProjectObject&>(o).getCoreTableData();
    for (int c = 0; table && c < table->columnCount(); ++c) all.push_back(table->getValuesByColumn(c));
    return all;
  };
  auto file = [&](const char* type, Fem::FemStudy* owner) { return fileIn(*fem, type, *owner); };
  const std::vector<double> firstTimes{0.0, 1.0, 1.5};
  std::vector<std::pair<Obj::ProjectObject*, Obj::ProjectObject*>> twins;  // key study's, second's
  for (const char* type : {"Fem::FemBCPressure", "Fem::FemBCHeatFlux", "Fem::FemBCTemperature", "Fem::FemEarthGravity",
                           "Fem::FemBCRemoteForce", "Fem::FemBCVelocity"}) {
    SCOPED_TRACE(type);
    Obj::ProjectObject* mine = file(type, study);
    ASSERT_NE(mine, nullptr);
    ASSERT_EQ(times(*mine), firstTimes);
    const auto before = columns(*mine);
    Obj::ProjectObject* its = file(type, other);
    ASSERT_NE(its, nullptr);
    EXPECT_EQ(times(*its), (std::vector<double>{0.0, 2.0, 4.0, 9.0})) << "filed in the second study";
    EXPECT_EQ(columns(*mine), before) << "the key study's twin";
    twins.emplace_back(mine, its);
  }
  settings->NumberOfSteps.set_value(4L);
  ASSERT_TRUE(settings->setEndTime(4, 12.0));
  for (const auto& [mine, its] : twins) {
    SCOPED_TRACE(its->Label.get_value());
    EXPECT_EQ(times(*its), (std::vector<double>{0.0, 2.0, 4.0, 9.0, 12.0}));
    EXPECT_EQ(times(*mine), firstTimes);
  }
  std::map<std::string, std::vector<std::vector<double>>> saved;
  for (const auto& [mine, its] : twins) {
    saved[mine->Label.get_value()] = columns(*mine);
    saved[its->Label.get_value()] = columns(*its);
  }
  const std::string path = scratch("second") + "/model.kvdb";
  ASSERT_TRUE(saveAs(path));
  ASSERT_TRUE(reopen(path));
  auto* project = dynamic_cast<Fem::ProjectFem*>(Obj::Application::_pcSingleton->get_project("Fem"));
  ASSERT_NE(project, nullptr);
  for (const auto& [label, was] : saved) {
    SCOPED_TRACE(label);
    Obj::ProjectObject* again = nullptr;
    for (Obj::ProjectObject* o : project->get_objects())
      if (label == o->Label.get_value()) again = o;
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(columns(*again), was);
  }
}

// The start row (time 0) of a temperature's or a convection's step table is its own study's
// initial temperature: one filed in a second study whose parts start from another temperature
// than the key study's took the key study's for its start, its ramp beginning at another
// study's temperature.
TEST_F(FemTest, AThermalConditionOfASecondStudyStartsFromThatStudysInitialTemperature) {
  auto* other = dynamic_cast<Fem::FemStudy*>(fem->add_object("Fem::FemStudy", "Second"));
  ASSERT_NE(other, nullptr);
  auto file = [&](const char* type, Fem::FemStudy* owner) { return fileIn(*fem, type, *owner); };
  ASSERT_NE(file("Fem::FemStudySettings", other), nullptr);
  ASSERT_NE(other->getSettings(), nullptr);
  for (auto [owner, start] : {std::pair{study, 300.0}, std::pair{other, 400.0}}) {
    auto* initial = dynamic_cast<Fem::FemInitialTemperature*>(file("Fem::FemInitialTemperature", owner));
    ASSERT_NE(initial, nullptr);
    initial->InitialTemperature.set_value(start);
    ASSERT_EQ(owner->getInitialTemperatureValue(), start);
  }
  struct Kind {
    const char* type;
    const char* property;  // the temperature set
    int component;         // its column among the table's values
  };
  for (const Kind& kind : {Kind{"Fem::FemBCTemperature", "Temperature", 0}, Kind{"Fem::FemBCHeatConvection", "Ambient Temperature", 1}}) {
    SCOPED_TRACE(kind.type);
    for (auto [owner, start] : {std::pair{study, 300.0}, std::pair{other, 400.0}}) {
      Obj::ProjectObject* condition = file(kind.type, owner);
      ASSERT_NE(condition, nullptr);
      auto* temperature = dynamic_cast<Obj::PropertyDecimal*>(condition->get_property_by_name(kind.property));
      ASSERT_NE(temperature, nullptr);
      temperature->set_value(500.0);
      kvGph::EditorCoreData* table = condition->getCoreTableData();
      ASSERT_NE(table, nullptr);
      const std::vector<double> column = table->getValuesByColumn(table->getYAxisColumn(kind.component));
      ASSERT_GE(column.size(), 2u);
      EXPECT_EQ(column[0], start) << owner->Label.get_value();
      EXPECT_EQ(column[1], 500.0) << owner->Label.get_value();
    }
  }
}

TEST(FemStudyHelper, AmplitudesAndPeriodicIds) {
  struct Amp {
    int physics, analysis;
    bool explicitSolver, expected;
  };
  for (const Amp& c : {Amp{1, 2, false, true}, Amp{1, 2, true, false}, Amp{2, 2, false, true}, Amp{1, 1, false, false},
                       Amp{3, 2, false, false}})
    EXPECT_EQ(Fem::FemStudyHelper::hasAmplitudeOutput(c.physics, c.analysis, c.explicitSolver), c.expected);
  struct Periodic {
    unsigned id;
    std::vector<unsigned> used;
    int expected;
  };
  for (const Periodic& c : {Periodic{7, {}, 7001}, Periodic{2147483, {}, 2147483001}, Periodic{2147484, {}, 0},
                            Periodic{4294967, {}, 0}, Periodic{7, {7001}, 0}, Periodic{0, {}, 0}})
    EXPECT_EQ(Fem::FemStudyHelper::periodicMasterId(c.id, c.used), c.expected) << c.id;
}

TEST(FemUtilities, CleaningRemovesEverySolversOutputsAndKeepsTheMeshersFiles) {
  const std::vector<std::string> removed = {"HECMW_CTRL.DAT", "calculix_korvan.frd", "calculix_korvan.sta",
                                            "case.result", "MatML.xml", "spooles.out", "history.csv",
                                            "flow.vtu", "fstr_korvan.res.0.1", "mesh_korvan.inp", "0.log",
                                            "korvan_dump.lmps", "palace_korvan.json"};
  // What the mesher leaves: its script, the shape-to-mesh file in either form, a mesh file per
  // part in each of its formats, a geometry file per part; and a file of the user's.
  const std::vector<std::string> kept = {"minput.json", "s2m.h5", "s2m.json", "Mesh1.unv", "Mesh1.vtu",
                                         "Mesh1.pvtu", "Mesh1.vtk", "Mesh1.avs", "Mesh1.cgns", "Mesh12.kmsh",
                                         "Mesh3.msh", "Mesh4294967295.vtu", "Geom5.brep", "Geom1.step",
                                         "Geom1.stl", "notes.md"};
  // The cleaning before a deck is written, and the stash of the last run that a written deck drops.
  struct Cleaning {
    const char *how, *folder;
    std::function<bool(const QString&)> clean;
  };
  const std::vector<Cleaning> cleanings = {
      {"delete", "fem-utilities-clean",
       [](const QString& folder) { return Fem::FemUtilities::deleteSolutionFiles(folder); }},
      {"stash and drop", "fem-utilities-stash", [](const QString& folder) {
         Fem::FemUtilities::SolutionFilesStash lastRun(folder);
         if (!lastRun.stash()) return false;
         lastRun.drop();
         return true;
       }}};
  for (const Cleaning& c : cleanings) {
    SCOPED_TRACE(c.how);
    const fs::path dir = femtest::freshFolder(c.folder);
    for (const std::string& name : removed) std::ofstream(dir / name) << "x";
    for (const std::string& name : kept) std::ofstream(dir / name) << "x";
    fs::create_directories(dir / "postpro");
    std::ofstream(dir / "postpro" / "domain-E.csv") << "x";
    fs::create_directories(dir / "sub");
    std::ofstream(dir / "sub" / "old.frd") << "x";
    EXPECT_TRUE(c.clean(QString::fromStdString(dir.string())));
    for (const std::string& name : removed) EXPECT_FALSE(fs::exists(dir / name)) << name;
    for (const std::string& name : kept) EXPECT_TRUE(fs::exists(dir / name)) << name;
    EXPECT_FALSE(fs::exists(dir / "postpro"));
    EXPECT_TRUE(fs::exists(dir / "sub" / "old.frd"));
  }
  EXPECT_TRUE(Fem::FemUtilities::deleteSolutionFiles(
      QString::fromStdString(femtest::freshFolder("fem-utilities-clean-missing") + "/missing")));
}

// A solve that ended while its deck was written (the program killed or crashed) leaves the run
// before it in the folder it was put aside in. That run is no more the folder's: the next run
// written takes it away with its own last run, a refused one leaves it as it was, and the
// cleaning removes it. Of an OpenFOAM case alike.
TEST(FemUtilities, TheRunPutAsideByASolveThatEndedGoesWithTheNextRunOrTheCleaning) {
  using Stash = Fem::FemUtilities::SolutionFilesStash;
  struct Case {
    const char* name;
    Stash::Kind kind;
    const char* lastRun;  // an entry of the last run in the folder
    const char* written;  // what the new deck writes
  };
  for (const Case& c : {Case{"solver files", Stash::SolverFiles, "calculix_korvan.frd", "calculix_korvan.inp"},
                        Case{"OpenFOAM runs", Stash::OpenFoamRuns, "3/U", "0/U"}}) {
    SCOPED_TRACE(c.name);
    const fs::path dir = femtest::freshFolder(std::string("fem-utilities-left aside, ") + c.name);
    const QString folder = QString::fromStdString(dir.string());
    auto leaveAside = [&] {
      fs::create_directories((dir / ".last-run-Ab12Cd" / c.lastRun).parent_path());
      femtest::writeText((dir / ".last-run-Ab12Cd" / c.lastRun).string(), "the run before the one that ended");
      fs::create_directories((dir / c.lastRun).parent_path());
      femtest::writeText((dir / c.lastRun).string(), "the last run");
    };
    leaveAside();
    const std::map<std::string, std::string> before = femtest::folderContents(dir);
    {
      Stash refused(folder, c.kind);
      ASSERT_TRUE(refused.stash());
      refused.restore();
    }
    EXPECT_EQ(femtest::changedPaths(before, femtest::folderContents(dir)), "");
    {
      Stash written(folder, c.kind);
      ASSERT_TRUE(written.stash());
      fs::create_directories((dir / c.written).parent_path());
      femtest::writeText((dir / c.written).string(), "written");
      written.drop();
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(dir))
      EXPECT_NE(entry.path().filename().string().rfind(".last-run", 0), 0u) << entry.path();
    EXPECT_FALSE(fs::exists(dir / c.lastRun));
    EXPECT_EQ(femtest::fileText((dir / c.written).string()), "written");
    if (c.kind != Stash::SolverFiles) continue;
    leaveAside();
    EXPECT_TRUE(Fem::FemUtilities::deleteSolutionFiles(folder));
    EXPECT_FALSE(fs::exists(dir / ".last-run-Ab12Cd"));
  }
}

// Another process's look for what dead runs left aside (a reopening, a mesh read) removes an
// empty ".last-run" folder that no run holds yet: a stash whose new folder went so before it held
// it makes another and holds that, so that the next such look leaves its files aside; one that
// cannot keep any folder is refused with the reason and the files stay where they were.
TEST(FemUtilities, AStashWhoseNewFolderAnotherProcessRemovedMakesAnotherAndHoldsIt) {
  using Stash = Fem::FemUtilities::SolutionFilesStash;
  struct Case {
    const char* name;
    int lost;  // folders removed before their hold
    bool stashed;
  };
  for (const Case& c : {Case{"one folder lost", 1, true}, Case{"every folder lost", 1000, false}}) {
    SCOPED_TRACE(c.name);
    const fs::path dir = femtest::freshFolder(std::string("fem-utilities-stash, ") + c.name);
    const QString folder = QString::fromStdString(dir.string());
    femtest::writeText((dir / "calculix_korvan.frd").string(), "the last run's results");
    femtest::writeText((dir / "calculix_korvan.inp").string(), "the last run's deck");
    const std::map<std::string, std::string> before = femtest::folderContents(dir);
    femtest::ConsoleCapture console;
    {
      Stash lastRun(folder);
      Stash::loseAsideFoldersForTests(c.lost);
      const bool stashed = lastRun.stash();
      Stash::loseAsideFoldersForTests(0);
      EXPECT_EQ(stashed, c.stashed) << console.transcript();
      if (stashed) {
        EXPECT_FALSE(fs::exists(dir / "calculix_korvan.frd"));
        Stash::recoverLeftAside(folder);
        EXPECT_FALSE(fs::exists(dir / "calculix_korvan.frd"));
        femtest::writeText((dir / "calculix_korvan.frd").string(), "the new run's, refused");
        lastRun.restore();
      } else {
        EXPECT_TRUE(console.anyErrorContains("cannot put the files of the last run aside in " + dir.string()))
            << console.transcript();
      }
    }
    EXPECT_EQ(femtest::changedPaths(before, femtest::folderContents(dir)), "");
  }
}

TEST(FemUtilities, NumberMappings) {
  EXPECT_EQ(Fem::FemUtilities::updateRstTypeFromImaginary(3, 213, true), 342);
  EXPECT_EQ(Fem::FemUtilities::updateRstTypeFromImaginary(3, 342, false), 213);
  EXPECT_EQ(Fem::FemUtilities::updateRstTypeFromImaginary(1, 317, true), 347);
  EXPECT_EQ(Fem::FemUtilities::updateRstTypeFromImaginary(1, 999, true), 999);
  struct Pair {
    int in, out;
  };
  for (const Pair& p : {Pair{11, 15}, Pair{22, 15}, Pair{24, 22}, Pair{26, 33}, Pair{28, 34}, Pair{29, 35},
                        Pair{31, 24}, Pair{41, 36}, Pair{1, 0}})
    EXPECT_EQ(Fem::FemUtilities::getResultFormatBySolvedState(p.in), p.out) << p.in;
  for (const Pair& p : {Pair{0, 0}, Pair{1, 44}, Pair{5, 33}, Pair{13, 11}, Pair{14, 101}, Pair{15, 0}})
    EXPECT_EQ(Fem::FemUtilities::getElmerEquationType(p.in), p.out) << p.in;
  EXPECT_EQ(Fem::FemUtilities::getMagnetoDynamicsSubType(2), 36);
  EXPECT_EQ(Fem::FemUtilities::getMagnetoDynamicsSubType(3), 0);
  EXPECT_TRUE(Fem::FemUtilities::isBodyScopingByBCType(504));
  EXPECT_FALSE(Fem::FemUtilities::isBodyScopingByBCType(4));
  std::string text = "a-b-c";
  EXPECT_EQ(Fem::FemSolutionHelper::myreplace(text, "-", "+"), "a+b-c");
  EXPECT_EQ(Fem::FemSolutionHelper::addQuotationMarks(""), "");
  EXPECT_EQ(Fem::FemSolutionHelper::addQuotationMarks("it's"), "'it's'");
}

}  // namespace

namespace {

class AdditionalSolverTest : public femstand::FemTest {
 protected:
  Fem::FemAdditionalSolver* addSolver(const char* label) {
    auto* solver = dynamic_cast<Fem::FemAdditionalSolver*>(fem->add_object("Fem::FemAdditionalSolver", label));
    solver->setParent(study);
    study->Member.add_value(solver);
    return solver;
  }
  static bool hidden(const Obj::Property& p) { return p.testStatus(Obj::Property::Hidden); }
};

TEST_F(AdditionalSolverTest, VisibilityFollowsTheEquationAndTheLinearSolver) {
  Fem::FemAdditionalSolver* solver = addSolver("Additional Solver");
  EXPECT_FALSE(hidden(solver->Equation));
  EXPECT_TRUE(hidden(solver->SolverType));
  EXPECT_EQ(solver->check_input(), Interface::Undefined);
  solver->Equation.set_value(4L);  // Heat Equation
  EXPECT_FALSE(hidden(solver->SolverType));
  EXPECT_FALSE(hidden(solver->DirectMethod));
  EXPECT_FALSE(hidden(solver->MaximumIterations));
  EXPECT_TRUE(hidden(solver->MagnetoSolver));
  EXPECT_EQ(solver->check_input(), Interface::Valid);
  solver->SolverType.set_value(1L);
  EXPECT_TRUE(hidden(solver->DirectMethod));
  EXPECT_FALSE(hidden(solver->PreConditioner));
  solver->Equation.set_value(9L);  // Save Line
  EXPECT_TRUE(hidden(solver->SolverType));
  solver->Equation.set_value(5L);  // MagnetoDynamics
  EXPECT_FALSE(hidden(solver->MagnetoSolver));
}

TEST_F(AdditionalSolverTest, EquationsOfTheStudy) {
  Fem::FemAdditionalSolver* heat = addSolver("Heat");
  heat->Equation.set_value(4L);
  Fem::FemAdditionalSolver* magneto = addSolver("Magneto");
  magneto->Equation.set_value(5L);
  magneto->MagnetoSolver.set_value(1L);
  Fem::FemAdditionalSolver* off = addSolver("Off");
  off->Equation.set_value(4L);
  off->suppress();
  Fem::FemAdditionalSolver* bad = addSolver("Bad");
  bad->Smoother.set_value_no_event(9);
  std::map<unsigned, kvCAE::CAEEquation*> equations;
  equations[999] = new kvCAE::CAEEquation();
  ASSERT_TRUE(study->getEquations(equations));
  ASSERT_EQ(equations.size(), 2u);
  EXPECT_EQ(equations.at(heat->getObjectId())->equationType, 2);
  EXPECT_EQ(equations.at(magneto->getObjectId())->equationType, 33);
  EXPECT_EQ(equations.at(magneto->getObjectId())->subType, 35);
  EXPECT_EQ(equations.at(heat->getObjectId())->directMethod, 4);
  for (auto& entry : equations) delete entry.second;
  // Jacobi and Diagonal both give the diagonal preconditioner.
  kvCAE::eKrylovPreconditioner preconditioner;
  heat->PreConditioner.set_value_no_event(4);
  ASSERT_TRUE(heat->getHelper()->getKrylovPreConditioner(preconditioner));
  EXPECT_EQ(preconditioner, 1);
}

// The Elmer deck takes the linear iterations as an int: 4294967396 reached it as 100.
TEST_F(AdditionalSolverTest, ALinearIterationCountBeyondAnIntIsRefusedAndTheLastOneKept) {
  Fem::FemAdditionalSolver* heat = addSolver("Heat");
  heat->Equation.set_value(4L);
  heat->LinearIterations.set_value(500L);
  femtest::ConsoleCapture console;
  for (long asked : {4294967396L, -4294967196L, 2147483648L}) {
    console.errors.clear();
    heat->LinearIterations.set_value(asked);
    EXPECT_EQ(heat->LinearIterations.get_value(), 500) << asked;
    EXPECT_FALSE(console.errors.empty()) << asked;
  }
  heat->LinearIterations.set_value(2147483647L);
  EXPECT_EQ(heat->LinearIterations.get_value(), 2147483647L);
  std::map<unsigned, kvCAE::CAEEquation*> equations;
  ASSERT_TRUE(study->getEquations(equations));
  ASSERT_EQ(equations.size(), 1u);
  EXPECT_EQ(equations.begin()->second->linearIterations, 2147483647u);
  for (auto& entry : equations) delete entry.second;
}

TEST_F(AdditionalSolverTest, SavedAndReopened) {
  Fem::FemAdditionalSolver* solver = addSolver("Heat");
  solver->Equation.set_value(4L);
  solver->ResidualThreshold.set_value(1e-6);
  const std::string file = scratch("file") + "/model.kvdb";
  ASSERT_TRUE(saveAs(file));
  ASSERT_TRUE(reopen(file));
  auto* project = dynamic_cast<Fem::ProjectFem*>(Obj::Application::_pcSingleton->get_project("Fem"));
  auto* reopened = project ? dynamic_cast<Fem::FemStudy*>(project->getStudy()) : nullptr;
  ASSERT_NE(reopened, nullptr);
  Fem::FemAdditionalSolver* copy = nullptr;
  for (Obj::ProjectObject* member : reopened->Member.get_values())
    if (auto* s = dynamic_cast<Fem::FemAdditionalSolver*>(member)) copy = s;
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Equation.get_value(), 4);
  EXPECT_EQ(copy->ResidualThreshold.get_value(), 1e-6);
  EXPECT_EQ(copy->getParent(), reopened);
}

// Every control of an additional solver, each away from its default, is stored as the attribute
// of its type that h5py reads, and the reopened solver holds them all, its suppression and its
// label too.
TEST_F(AdditionalSolverTest, EveryControlIsStoredWithItsTypeAndReopened) {
  using Solver = Fem::FemAdditionalSolver;
  struct Choice {
    const char* attribute;
    Obj::PropertyEnumType Solver::*property;
    long value;
  };
  struct Count {
    const char* attribute;
    long value;
  };
  struct Number {
    const char* attribute;
    double value;
  };
  const Choice choices[] = {{"Equation", &Solver::Equation, 5},           {"MagnetoSolver", &Solver::MagnetoSolver, 2},
                            {"SolverType", &Solver::SolverType, 1},       {"DirectMethod", &Solver::DirectMethod, 7},
                            {"IterativeMethod", &Solver::IterativeMethod, 8},
                            {"KrylovPreConditioner", &Solver::PreConditioner, 6},
                            {"Smoother", &Solver::Smoother, 3},           {"EigenSolver", &Solver::EigenSolver, 2}};
  const Count counts[] = {{"LinearSolverIterations", 1230}, {"MaximumIterations", 44}, {"NumberOfModes", 17},
                          {"LancosIterations", 77}};
  const Number numbers[] = {{"ResidualThreshold", 3e-7},  {"AbsoluteTolerance", 4e-4}, {"RelativeTolerance", 3e-3},
                            {"LancosTolerance", 2e-6},    {"TargetFrequency", 12.5}};
  Fem::FemAdditionalSolver* solver = addSolver("Coils");
  for (const Choice& c : choices) (solver->*c.property).set_value(c.value);
  solver->LinearIterations.set_value(counts[0].value);
  solver->MaximumIterations.set_value(counts[1].value);
  solver->NumberOfModes.set_value(counts[2].value);
  solver->LancosIterations.set_value(counts[3].value);
  solver->ResidualThreshold.set_value(numbers[0].value);
  solver->AbsoluteTolerance.set_value(numbers[1].value);
  solver->RelativeTolerance.set_value(numbers[2].value);
  solver->LancosTolerance.set_value(numbers[3].value);
  solver->TargetFrequency.set_value(numbers[4].value);
  solver->suppress();
  const unsigned id = solver->getObjectId();
  const std::string file = scratch("every-control") + "/model.kvdb";
  ASSERT_TRUE(saveAs(file));

  const QJsonObject stored = femtest::runPythonJson(
      "object_attributes.py", {QString::fromStdString(file), QStringLiteral("Fem::FemAdditionalSolver")});
  auto expectStored = [&](const char* attribute, double value, const char* kind) {
    const QJsonArray entry = stored[QString("%1/%2").arg(id).arg(attribute)].toArray();
    ASSERT_EQ(entry.size(), 2) << attribute;
    EXPECT_EQ(entry[0].toDouble(), value) << attribute;
    EXPECT_EQ(entry[1].toString().toStdString(), kind) << attribute;
  };
  for (const Choice& c : choices) expectStored(c.attribute, double(c.value), "integer");
  for (const Count& c : counts) expectStored(c.attribute, double(c.value), "integer");
  for (const Number& n : numbers) expectStored(n.attribute, n.value, "double");
  expectStored("Suppressed", 1, "integer");

  ASSERT_TRUE(reopen(file));
  auto* project = dynamic_cast<Fem::ProjectFem*>(Obj::Application::_pcSingleton->get_project("Fem"));
  ASSERT_TRUE(project);
  auto* back = dynamic_cast<Solver*>(project->get_object(id));
  ASSERT_TRUE(back);
  for (const Choice& c : choices) EXPECT_EQ((back->*c.property).get_value(), c.value) << c.attribute;
  EXPECT_EQ(back->LinearIterations.get_value(), counts[0].value);
  EXPECT_EQ(back->MaximumIterations.get_value(), counts[1].value);
  EXPECT_EQ(back->NumberOfModes.get_value(), counts[2].value);
  EXPECT_EQ(back->LancosIterations.get_value(), counts[3].value);
  EXPECT_EQ(back->ResidualThreshold.get_value(), numbers[0].value);
  EXPECT_EQ(back->AbsoluteTolerance.get_value(), numbers[1].value);
  EXPECT_EQ(back->RelativeTolerance.get_value(), numbers[2].value);
  EXPECT_EQ(back->LancosTolerance.get_value(), numbers[3].value);
  EXPECT_EQ(double(back->TargetFrequency.get_value()), numbers[4].value);
  EXPECT_TRUE(back->isSuppressed());
  EXPECT_STREQ(back->Label.get_value(), "Coils");
  EXPECT_EQ(back->getParent(), project->getStudy());
}

// A stored choice outside its list (a newer or a damaged file) is passed over with a warning
// naming it: the reopened solver keeps the choice it is made with, and its equation reaches the
// case with that choice's solver codes rather than dropped or left to the solver program.
TEST_F(AdditionalSolverTest, StoredChoicesOutsideTheirListsKeepTheSolversOwnWithAWarning) {
  using Solver = Fem::FemAdditionalSolver;
  struct Stored {
    const char* name;
    long index;
    Obj::PropertyEnumType Solver::*property;
    long read;  // the solver's own choice where the index is none of its choices
  };
  const std::vector<Stored> outside = {{"MagnetoSolver", 3, &Solver::MagnetoSolver, 0},
                                       {"SolverType", 3, &Solver::SolverType, 0},
                                       {"DirectMethod", 10, &Solver::DirectMethod, 0},
                                       {"IterativeMethod", -1, &Solver::IterativeMethod, 0},
                                       {"KrylovPreConditioner", 9, &Solver::PreConditioner, 2},
                                       {"Smoother", 5, &Solver::Smoother, 0},
                                       {"EigenSolver", 4, &Solver::EigenSolver, 0}};
  const std::vector<Stored> mixed = {{"Equation", 15, &Solver::Equation, 0},
                                     {"SolverType", 2, &Solver::SolverType, 2},
                                     {"DirectMethod", 9, &Solver::DirectMethod, 9},
                                     {"KrylovPreConditioner", 8, &Solver::PreConditioner, 8},
                                     {"Smoother", 4, &Solver::Smoother, 4},
                                     {"EigenSolver", 3, &Solver::EigenSolver, 3}};
  Fem::FemAdditionalSolver* solver = addSolver("Heat");
  solver->Equation.set_value(4L);  // Heat Equation
  const unsigned id = solver->getObjectId();
  const std::string file = scratch("choices") + "/model.kvdb";
  const std::string group = "/Tree/Proj" + std::to_string(fem->getProjectId()) + "/Obj" +
                            std::to_string(study->getObjectId()) + "/Obj" + std::to_string(id);
  Fem::FemAdditionalSolver* back = nullptr;
  for (const std::vector<Stored>* round : {&outside, &mixed}) {
    ASSERT_TRUE(saveAs(file));
    {
      const hid_t handle = H5Fopen(file.c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
      const hid_t g = H5Gopen2(handle, group.c_str(), H5P_DEFAULT);
      ASSERT_GE(g, 0) << group;
      for (const Stored& s : *round) {
        H5Adelete(g, s.name);
        HdfUtilities::writeAttribute(g, s.name, s.index);
      }
      H5Gclose(g);
      H5Fclose(handle);
    }
    femtest::ConsoleCapture console;
    ASSERT_TRUE(reopen(file));
    auto* project = dynamic_cast<Fem::ProjectFem*>(Obj::Application::_pcSingleton->get_project("Fem"));
    auto* reopened = project ? dynamic_cast<Fem::FemStudy*>(project->getStudy()) : nullptr;
    ASSERT_NE(reopened, nullptr);
    back = dynamic_cast<Fem::FemAdditionalSolver*>(project->get_object(id));
    ASSERT_NE(back, nullptr);
    for (const Stored& s : *round) {
      SCOPED_TRACE(testing::Message() << s.name << " " << s.index);
      EXPECT_EQ((back->*s.property).get_value(), s.read);
      const std::string said =
          "'Heat' stores " + std::to_string(s.index) + " as \"" + s.name + "\", which is none of its choices";
      EXPECT_EQ(std::any_of(console.warnings.begin(), console.warnings.end(),
                            [&](const std::string& w) { return w.find(said) != std::string::npos; }),
                s.read != s.index)
          << console.transcript();
    }
    if (round != &outside) break;
    // The case gets a direct MKL solve with the ILU preconditioner, as a new solver would.
    std::map<unsigned, kvCAE::CAEEquation*> equations;
    ASSERT_TRUE(reopened->getEquations(equations));
    ASSERT_EQ(equations.count(id), 1u);
    const kvCAE::CAEEquation& equation = *equations.at(id);
    EXPECT_EQ(equation.linearPackage, kvCAE::LINEAR_DIRECT);
    EXPECT_EQ(equation.directMethod, kvCAE::DIRECT_MKL);
    EXPECT_EQ(equation.iterativeMethod, kvCAE::ITERATIVE_CG);
    EXPECT_EQ(equation.preconditioner, kvCAE::PRECOND_ILU);
    EXPECT_EQ(equation.smoother, kvCAE::SMOOTHER_PROGRAM_CONTROLLED);
    EXPECT_EQ(back->getEigenSolver(), 1);
    for (auto& entry : equations) delete entry.second;
  }
  // A solver of no known equation is undefined, as a new one is.
  EXPECT_EQ(back->check_input(), Interface::Undefined);
}

}  // namespace
