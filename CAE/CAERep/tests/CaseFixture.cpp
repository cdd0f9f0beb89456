/*
 * Builds ready-made study cases for tests and checks deck writers against a material that lacks a
 * density. The two case builders fill a new CAESet through its part objects and return it as a raw
 * pointer. Ids and step times are plain literals repeated between the calls, so related ones have
 * to be changed together. The density check builds its own material and reaches the deck writer
 * only through the callback it is given.
 */
#include "CaseFixture.h"

#include "MatPropDensity.h"
#include "MatPropIsotropicElasticity.h"
#include "MaterialHub.h"
#include "MyMaterial.h"

namespace caseTest {

using namespace kvCAE;

CAESet* makeFullCase(unsigned projectId) {
  auto* set = new CAESet(projectId, DOC_FEM);
  CAESystem& system = *set->systemPart;
  system.setDimensionType(DIM_CARTESIAN_3D);
  system.unitSystem = 3;
  // The name contains literal double quotes, so a JSON reader gets it back only if the writer
  // escaped them.
  system.projectName = "Bracket \"A\"";
  system.setPhysicsAnalysisType(PHYSICS_STRUCTURAL, ANALYSIS_STATIC);
  system.setAmbientTemp(22.5);
  system.studyId = 7;
  system.solutionId = 17;

  auto* shell = new CAEDC("Plate", nullptr);
  shell->setTopoType(kvMsh::MeshTopoType(2), false, false, 1.0);
  shell->setShellProperties(1.5, 5, false, 0, 0, 0);
  set->dcSet->add(3, shell);
  auto* beam = new CAEDC("Rod", nullptr);
  beam->setTopoType(kvMsh::MeshTopoType(3), true, false, 1.0);
  beam->setCrossSectionId(12);
  set->dcSet->add(4, beam);
  set->dcSet->add(20, new CAEContact(20, "Glue", CONTACT_BONDED));
  set->dcSet->add(21, new CAEContact(21, "Slide", CONTACT_FRICTIONAL, 0.25, FORMULATION_PENALTY, true));
  // A frictionless contact that still carries a coefficient of 0.1, so the number alone does not
  // tell the contact kind.
  set->dcSet->add(22, new CAEContact(22, "Touch", CONTACT_FRICTIONLESS, 0.1, FORMULATION_LAGRANGE, false));

  auto* gravity = new CAEBodyC(30);
  gravity->setCombo(30, "Gravity", BC_EARTH_GRAVITY, 0);
  gravity->addStep(0, 0.0, {true, true, true}, {0.0, 0.0, 0.0}, kvGph::ConditionStepValue);
  gravity->addStep(1, 1.0, {true, true, true}, {0.0, -9.81, 0.0}, kvGph::ConditionStepValue);
  // Six different values, so two swapped components show up in a comparison.
  gravity->setXYZ(1, 2, 3, 4, 5, 6);
  set->dcSet->add(30, gravity);
  auto* stream = new CAEBodyC(31);
  stream->setCombo(31, "Free stream", BC_FREE_STREAM, 0);
  stream->addStep(1, 1.0, {0.8, 2.0, 0.0, 1.0, 1.0, 101325.0, 288.15, 6.5e6}, kvGph::ConditionStepValue);
  stream->setDoubleData({0.5, 1.5});
  set->dcSet->add(31, stream);

  // 3 and 4 are the ids under which the shell and the beam were added above.
  set->setMeshIds(40, {3, 4}, 0);
  set->meshPart->setOrderFamily("SECOND", "LAGRANGE");
  // 5000000000 is above 4294967295, the largest 32-bit unsigned value, so a count narrowed to 32
  // bits on the way does not come back equal.
  set->meshPart->set_total_num(5000000000LL, 3, 4, 5, 0);
  set->meshPart->lengthScale = 0.001;
  set->setMeshFileFull("/tmp/mesh_korvan.inp");

  set->icSet->addIC(new CAEIC(50, BC_INITIAL_TEMPERATURE, "Warm", false, {3}, {80.0}));
  set->icSet->addIC(new CAEIC(51, BC_INITIAL_VELOCITY, "Push", true, {}, {1.0, 0.0, -1.0}));

  auto* temperature = new CAEBC(60, "Hot face", BC_TEMPERATURE, 1);
  temperature->addStep(0, 0.0, {20.0}, kvGph::ConditionStepValue);  // one value on three flags
  temperature->addStep(1, 1.0, {100.0}, kvGph::ConditionStepValue);
  // The only condition with a row for step 2; the others stop at step 1.
  temperature->addStep(2, 3.0, {150.0}, kvGph::ConditionStepValue);
  set->bcSet->addBC(temperature);
  auto* displacement = new CAEBC(61, "Shift", BC_DISPLACEMENT, 3);
  displacement->addStep(1, 1.0, {true, false, true}, {0.1, 0.0, -0.2}, kvGph::ConditionStepValue);
  set->bcSet->addBC(displacement);
  auto* rotation = new CAEBC(62, "Spin", BC_FIXED_ROTATION, 6);
  rotation->addStep(1, 1.0, {1, 2, 3, 4, 5, 6}, kvGph::ConditionStepValue);  // six values, three flags
  set->bcSet->addBC(rotation);
  auto* spring = new CAEBC(63, "Spring", BC_SPRING, 7);
  spring->addStep(1, 1.0, {true, true, true, true, true, true, true}, {1, 2, 3, 4, 5, 6, 7.5},
                  kvGph::TableStepValue);
  set->bcSet->addBC(spring);

  // The end times match the rows above: step 1 ends at 1.0 and step 2 at 3.0.
  set->solvePart->setStepEndTimes(2, {1.0, 3.0});
  set->solvePart->setNonlinearSettings({1e-7, 1e-6}, {1e-5, 1e-4}, {30, 40});
  SubstepData substeps;
  substeps.autoTimeStepping = 1;
  substeps.defineBy = 0;
  substeps.initialSubsteps = 4;
  substeps.minimumSubsteps = 2;
  substeps.maximumSubsteps = 20;
  set->solvePart->setSubstepSettings(substeps);
  set->solvePart->setSolverSettings(SOLVER_CALCULIX, LINEAR_ITERATIVE, DIRECT_MKL, ITERATIVE_CG, PRECOND_ILU,
                                    SMOOTHER_JACOBI, 500, 1e-9);

  set->resultPart->outputFrequency = 2;
  set->resultPart->outputTimeLog = true;
  set->resultPart->visualFileType = 3;
  // Nothing here keeps the pointer, so the caller has to hand the set on or delete it.
  return set;
}

// Calls `write` four times: modal without and with a density, then transient likewise. Each
// analysis starts from a new steel, so the density added for the modal study does not carry over
// to the transient one.
void expectMassStudiesNeedADensity(
    const std::function<MassStudyDeck(eAnalysisType, const std::string&, kvMat::MyMaterial&)>& write,
    const std::string& previous, const char* densityWord) {
  kvMat::MaterialHub::initialize(0);
  for (const eAnalysisType analysis : {ANALYSIS_MODAL, ANALYSIS_TRANSIENT}) {
    kvMat::MyMaterial steel(9, "Massless steel");
    steel.addMatProperty(kvMat::MatPropertyType::IsotropicElasticity,
                         new kvMat::IsotropicElasticity(210e9, kvUnit::UnitType(51), 0.3));
    const std::string study = analysis == ANALYSIS_MODAL ? "modal" : "transient";
    // The order matters: the density is added to the same steel on the second pass and is not
    // removed again.
    for (bool dense : {false, true}) {
      SCOPED_TRACE(study + (dense ? ", with a density" : ", without a density"));
      if (dense) steel.addMatProperty(kvMat::MatPropertyType::Density, new kvMat::Density(7850.0, kvUnit::UnitType(10)));
      const MassStudyDeck d = write(analysis, study, steel);
      EXPECT_EQ(d.written, dense) << d.error;
      if (dense) {
        if (densityWord) {
          EXPECT_NE(d.deck.find(densityWord), std::string::npos) << d.deck;
        }
        // A written deck replaces `previous`, so the checks below hold only for a refusal.
        continue;
      }
      // The material and part names must appear with their quotes, the other two words without.
      // "Bar" is not created here, so `write` has to supply a part of that name.
      for (const std::string& name : {std::string("\"Massless steel\""), std::string("\"Bar\""), std::string("density"), study})
        EXPECT_NE(d.error.find(name), std::string::npos) << name << ": " << d.error;
      // Comparing the whole text also catches a deck that was emptied or partly overwritten before
      // the refusal.
      EXPECT_EQ(d.deck, previous);
    }
  }
  // The EXPECT checks above do not leave the function, so this is reached after a failed check
  // too.
  kvMat::MaterialHub::destruct();
}

CAESet* channelCase(eAnalysisType analysis, bool pressureOutlet, double velocity) {
  auto* set = new CAESet(1, DOC_GENERIC);
  set->systemPart->physicsType = PHYSICS_FLUID;
  set->systemPart->analysisType = analysis;
  set->systemPart->unitSystem = 1;
  set->meshPart->lengthScale = 1.0;
  auto* inlet = new CAEBC(1, "Inlet", BC_VELOCITY, 3);
  // The whole velocity lies along the first component; the two zeros carry true flags as well,
  // unlike the false middle flag of "Shift" in makeFullCase.
  inlet->addStep(1, 1.0, {true, true, true}, {velocity, 0.0, 0.0}, kvGph::ConditionStepValue);
  set->bcSet->addBC(inlet);
  if (pressureOutlet) {
    auto* outlet = new CAEBC(2, "Outlet", BC_PRESSURE, 1);
    outlet->addStep(1, 1.0, {true}, {0.0}, kvGph::ConditionStepValue);
    set->bcSet->addBC(outlet);
  }
  return set;
}

}  // namespace caseTest
