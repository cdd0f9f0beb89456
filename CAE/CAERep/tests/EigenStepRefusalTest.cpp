// A study solved by CalculiX chooses the procedure of each load step (static, frequency,
// buckling, ...). The other decks (Abaqus's too) know the study's analysis type only: a buckling step, a step
// built on eigenmodes, or a frequency step of a study that is not modal would be written as a
// static (or transient) step and the deck reported as written. Each of them refuses such a study
// and names the step; the previous deck stays.

#include "ApdlControl.h"
#include "CcxFixture.h"
#include "CodeAsterControl.h"
#include "ElmerControl.h"
#include "FemAbaqusControl.h"
#include "FemNastranControl.h"
#include "FrontISTRControl.h"
#include "RadiossControl.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kvCAE;
using namespace caseTest;
using namespace ccxTest;

namespace {

// Puts deck writers whose methods differ in name and arguments behind one call, so the test can
// run the same cases over them in a loop.
struct Writer {
  const char* name;
  const char* file;  ///< the deck file of the folder
  // Returns the writer's own success flag and copies its error text into the last argument, on
  // success as well as on failure.
  std::function<bool(const fs::path&, CAERep*, std::string&)> write;
};

const std::vector<Writer>& writers() {
  // Built on the first call and shared afterwards. The lambdas capture nothing and construct their
  // control object inside the call, so no error or state of one case reaches the next.
  static const std::vector<Writer> table = {
      {"Nastran", "bar.dat",
       [](const fs::path& f, CAERep* r, std::string& e) {
         FemNastranControl w;
         // The result is kept in a local because the error text can be read only after the write
         // and before `w` goes out of scope. The other entries follow the same order.
         const bool ok = w.write(f.string(), "bar.dat", r, false);
         e = w.error();
         return ok;
       }},
      {"Abaqus", "job.inp",
       [](const fs::path& f, CAERep* r, std::string& e) {
         FemAbaqusControl w;
         const bool ok = w.write(f.string(), "job.inp", r);
         e = w.error();
         return ok;
       }},
      {"APDL", "apdl_korvan.dat",
       [](const fs::path& f, CAERep* r, std::string& e) {
         ApdlControl w;
         const bool ok = w.writeScripts(f.string(), r);
         e = w.error();
         return ok;
       }},
      {"Code_Aster", "korvan.comm",
       [](const fs::path& f, CAERep* r, std::string& e) {
         CodeAsterControl w;
         const bool ok = w.writeScripts(f.string(), r);
         e = w.error();
         return ok;
       }},
      {"Elmer", "elmer_korvan.sif",
       [](const fs::path& f, CAERep* r, std::string& e) {
         ElmerControl w;
         const bool ok = w.writeScripts(f.string(), r);
         e = w.error();
         return ok;
       }},
      {"FrontISTR", "fstr_korvan.cnt",
       [](const fs::path& f, CAERep* r, std::string& e) {
         FrontISTRControl w;
         const bool ok = w.write(FRONTISTR_SCRIPT_ANALYSIS, f.string(), r, false);
         e = w.error();
         return ok;
       }},
      {"OpenRadioss", "radioss_korvan_0000.rad",
       [](const fs::path& f, CAERep* r, std::string& e) {
         RadiossControl w;
         const bool ok = w.writeStarterScripts(f.string(), r);
         e = w.error();
         return ok;
       }},
      {"OpenRadioss engine", "radioss_korvan_0001.rad",
       [](const fs::path& f, CAERep* r, std::string& e) {
         // The engine deck is a separate entry, written without a starter call before it, so it
         // has to refuse by itself. Both names begin with "OpenRadioss", which the test's prefix
         // check relies on.
         RadiossControl w;
         const bool ok = w.writeEngineScripts(f.string(), r);
         e = w.error();
         return ok;
       }},
  };
  return table;
}

// Gives the condition two rows, zeros at 0.0 and `values` at 1.0, with the same flags in both.
// `flags` needs one entry per value.
CAEBC* condition(unsigned id, BCType type, const std::vector<bool>& flags, const std::vector<double>& values) {
  auto* bc = new CAEBC(id);
  bc->setCombo(id, "C", type, int(values.size()));
  bc->addStep(0, 0.0, flags, std::vector<double>(values.size(), 0.0), kvGph::ConditionStepValue);
  bc->addStep(1, 1.0, flags, values, kvGph::ConditionStepValue);
  return bc;
}

}  // namespace

TEST(EigenStepRefusal, AStepOnlyCalculixWritesIsRefusedByTheOtherDecks) {
  const struct {
    const char* what;
    eAnalysisType analysis;
    std::vector<int> steps;
    // Steps are counted from 1, and the first one that does not fit is named. Modal dynamics in a
    // transient study is stopped at its frequency step, so step 1 is expected; in a modal study
    // that step is accepted, and steady-state dynamics is reported as step 2.
    const char* refused;  ///< the step and procedure the reason names; null: written
  } table[] = {
      {"a preload and a buckling step", ANALYSIS_STATIC, {CCX_STATIC, CCX_BUCKLE}, "load step 2 is a \"Buckle\" step"},
      {"a buckling step alone", ANALYSIS_STATIC, {CCX_BUCKLE}, "load step 1 is a \"Buckle\" step"},
      {"a frequency step of a static study", ANALYSIS_STATIC, {CCX_FREQUENCY}, "load step 1 is a \"Frequency\" step"},
      {"a buckling step of a modal study", ANALYSIS_MODAL, {CCX_BUCKLE}, "load step 1 is a \"Buckle\" step"},
      {"modal dynamics", ANALYSIS_TRANSIENT, {CCX_FREQUENCY, CCX_MODAL_DYNAMIC}, "load step 1 is a \"Frequency\" step"},
      {"steady-state dynamics", ANALYSIS_MODAL, {CCX_FREQUENCY, CCX_STEADY_STATE_DYNAMICS},
       "load step 2 is a \"Steady State Dynamics\" step"},
      {"a complex frequency step", ANALYSIS_MODAL, {CCX_FREQUENCY, CCX_COMPLEX_FREQUENCY},
       "load step 2 is a \"Complex Frequency\" step"},
      {"a static study", ANALYSIS_STATIC, {CCX_STATIC, CCX_STATIC}, nullptr},
      {"a modal study", ANALYSIS_MODAL, {CCX_FREQUENCY}, nullptr},
  };
  // Nine cases over eight writers give 72 runs, 14 of which must write a deck: the static study by
  // all eight and the modal study by the six that are not OpenRadioss.
  for (const auto& c : table)
    for (const Writer& w : writers()) {
      // OpenRadioss has no modal study at all.
      const bool written = c.refused == nullptr && !(c.analysis == ANALYSIS_MODAL && std::string(w.name).rfind("OpenRadioss", 0) == 0);
      SCOPED_TRACE(std::string(w.name) + ": " + c.what);
      // Declared ahead of the repository, so it is destroyed after it; the study is set up with a
      // pointer to this object.
      AnsweringMaterial material(7, 210e9, 0.3, 7850.0, 50.0, 460.0, 1.2e-5);
      const fs::path folder = ownFolder("eigen-steps") / w.name;
      fs::create_directories(folder);
      writeBarMesh(folder, 0.1, 1.0, 4);
      // A marker stands in for an earlier deck. It must survive a refusal and be gone after a
      // success, so a writer that merely returns true without writing fails too.
      writeFile(folder / w.file, "previous\n");
      CAERep repository;
      CAESet* set = barCase(1, PHYSICS_STRUCTURAL, c.analysis, c.steps, &material);
      set->bcSet->addBC(condition(Base, BC_FIXED_SUPPORT, std::vector<bool>(6, true), std::vector<double>(6, 0.0)));
      repository.add(1, set);
      repository.setActiveDocument(1, "Bar", w.name);
      std::string error;
      EXPECT_EQ(w.write(folder, &repository, error), written) << error;
      if (written) {
        EXPECT_NE(readFile(folder / w.file), "previous\n");
      } else {
        // This also covers OpenRadioss with the plain modal study, where `refused` is null: the
        // old deck must stay, but the wording of the reason is not checked.
        EXPECT_EQ(readFile(folder / w.file), "previous\n");
        if (c.refused) {
          EXPECT_NE(error.find(c.refused), std::string::npos) << error;
          EXPECT_NE(error.find("CalculiX"), std::string::npos) << error;
        }
      }
    }
}
