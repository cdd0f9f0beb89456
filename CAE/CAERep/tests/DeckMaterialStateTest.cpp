// Writing a deck leaves the project's materials as they were: the temperatures a deck hands a
// material (its stress-free temperature, the case's lowest and highest) are the deck's for the
// time it writes the material only, and a material file written from the material afterwards is
// the one written before.

#include "CAEBC.h"
#include "CalculiXControl.h"
#include "CcxFixture.h"
#include "FemAbaqusControl.h"
#include "FrontISTRControl.h"
#include "MaterialHub.h"
#include "MyMaterial.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace kvCAE;
using namespace ccxTest;
using caseTest::scratch;

// A heat study of the bar at 20 degrees Celsius, its base held at 300, written for FrontISTR and
// CalculiX, and a structural one at 300 degrees for Abaqus, with a steel whose secant expansion
// table (1.0e-5 to 1.4e-5 per kelvin over 0 to 200 degrees) is about 0 degrees. The material
// files were rebased about 20 degrees after the FrontISTR deck, and stretched to 300 degrees
// after each of the three.
TEST(DeckMaterialState, WritingADeckLeavesTheMaterialsAsTheyWere) {
  kvMat::MaterialHub::initialize(0);
  {
    kvMat::MyMaterial steel(7, "Steel");
    ASSERT_TRUE(addSecantSteel(steel, true));
    const fs::path files = scratch("deck-material-state");
    const std::string before = materialFiles(steel, files, {SOLVER_ELMER, SOLVER_FRONTISTR, SOLVER_ABAQUS});
    ASSERT_NE(before.find("EXPANSION"), std::string::npos) << before;

    const struct {
      const char* deck;
      bool heat;  // a heat study at 20 degrees with its base at 300; else a structural one at 300
      std::function<bool(CAERep&, const fs::path&, std::string&)> write;
    } table[] = {
        {"FrontISTR", true,
         [](CAERep& r, const fs::path& f, std::string& error) {
           FrontISTRControl w;
           const bool ok = w.write(FRONTISTR_SCRIPT_ANALYSIS, f.string(), &r, false);
           error = w.error();
           return ok;
         }},
        {"CalculiX", true,
         [](CAERep& r, const fs::path& f, std::string& error) {
           CalculiXControl w;
           const bool ok = w.writeScripts(f.string(), &r, false);
           error = w.error();
           return ok;
         }},
        {"Abaqus", false,
         [](CAERep& r, const fs::path& f, std::string& error) {
           FemAbaqusControl w;
           const bool ok = w.write(f.string(), "job.inp", &r);
           error = w.error();
           return ok;
         }},
    };
    const double none = std::numeric_limits<double>::quiet_NaN();
    for (const auto& c : table) {
      SCOPED_TRACE(c.deck);
      // Each deck starts from the material as it was made.
      steel.setStressFreeTemperature(none);
      steel.setCaseTemperatures(none, none);
      steel.setTableTemperature(none);
      CAERep repository;
      CAESet* set = barCase(1, c.heat ? PHYSICS_THERMAL : PHYSICS_STRUCTURAL, ANALYSIS_STATIC,
                            {c.heat ? CCX_HEAT_TRANSFER : CCX_STATIC}, &steel);
      set->systemPart->setAmbientTemp(c.heat ? 293.15 : 573.15);
      auto* held = new CAEBC(Base);
      held->setCombo(Base, "Held", c.heat ? BC_TEMPERATURE : BC_FIXED_SUPPORT, 3);
      const std::vector<bool> flags(c.heat ? 1 : 3, true);
      const std::vector<double> values(c.heat ? 1 : 3, c.heat ? 573.15 : 0.0);
      held->addStep(0, 0.0, std::vector<bool>(flags.size(), false), values, kvGph::ConditionStepValue);
      held->addStep(1, 1.0, flags, values, kvGph::ConditionStepValue);
      set->bcSet->addBC(held);
      repository.add(1, set);
      repository.setActiveDocument(1, "Bar", c.deck);
      const fs::path folder = scratch(std::string("deck-material-state-") + c.deck);
      writeBarMesh(folder, 0.1, 1.0, 10);
      std::string error;
      ASSERT_TRUE(c.write(repository, folder, error)) << error;
      EXPECT_EQ(materialFiles(steel, files, {SOLVER_ELMER, SOLVER_FRONTISTR, SOLVER_ABAQUS}), before);
    }
  }
  kvMat::MaterialHub::destruct();
}
