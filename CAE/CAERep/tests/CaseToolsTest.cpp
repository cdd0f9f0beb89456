/*
 * Pins down the text tables, solver words and JSON sections of a case, with ordinary values next
 * to ones at or past the end of a table. Each test builds its own objects, but the lines inside a
 * test share them, so an expectation depends on the fields set above it and the order matters. The
 * system section is written to JSON, altered and read back into the same object.
 */
#include "CAETools.h"

#include <gtest/gtest.h>

using kvCAE::CAETools;

TEST(CaseTools, WordTables) {
  // The fallbacks differ by lookup: a bad index gives an empty text here, while the direction and
  // analysis lookups answer "Unknown".
  EXPECT_EQ(CAETools::getXYZByIndex(6), "");
  EXPECT_EQ(CAETools::getXYZByIndex(4), "YY");
  EXPECT_EQ(CAETools::getDirectionByValue(8), "Unknown");
  EXPECT_EQ(CAETools::getDirectionByValue(7), "-R");
  EXPECT_EQ(CAETools::getCalculiXAnalysisType(-1), "Unknown");
  EXPECT_EQ(CAETools::getCalculiXAnalysisType(8), "CFD");
  EXPECT_EQ(CAETools::getCalculiXStepOption(2), "Large Deformation");
  EXPECT_EQ(CAETools::getDimByCoordinates(kvCAE::DimensionType(8)), 2u);
  EXPECT_EQ(CAETools::getDimByCoordinates(kvCAE::DimensionType(7)), 3u);
  EXPECT_EQ(CAETools::getDimByCoordinates(kvCAE::DimensionType(9)), 0u);
  std::string text = "abc";
  // Works in place: the argument itself is changed.
  CAETools().stringToUpper(text);
  EXPECT_EQ(text, "ABC");
}

#include "CAESet.h"

#include <nlohmann/json.hpp>

TEST(CaseTools, Su2AndOpenFoamWords) {
  kvCAE::CAESolve solve;
  solve.linearSolver = kvCAE::LINEAR_DIRECT;
  solve.iterativeMethod = kvCAE::ITERATIVE_GMRES;
  // With the direct solver chosen, the GMRES set above does not show in the answer.
  EXPECT_EQ(solve.getLinearSolver_Su2(), "BCGSTAB");
  solve.linearSolver = kvCAE::LINEAR_ITERATIVE;
  solve.iterativeMethod = kvCAE::ITERATIVE_CGS;
  // Under the same iterative method the preconditioner decides the word: ILU gives SMOOTHER, ILUT
  // gives BCGSTAB.
  solve.preconditioner = kvCAE::PRECOND_ILU;
  EXPECT_EQ(solve.getLinearSolver_Su2(), "SMOOTHER");
  solve.preconditioner = kvCAE::PRECOND_ILUT;
  EXPECT_EQ(solve.getLinearSolver_Su2(), "BCGSTAB");
  solve.preconditioner = kvCAE::PRECOND_NONE;
  EXPECT_EQ(solve.getPreconditioner_Su2(), "NONE");
  solve.cfdControls.objectiveFunction = 18;
  EXPECT_EQ(solve.getObjectiveFunc_Su2(), "");
  solve.cfdControls.objectiveFunction = 16;
  EXPECT_EQ(solve.getObjectiveFunc_Su2(), "INVERSE_DESIGN_PRESSURE");
  EXPECT_EQ(solve.getCfdTurbModel_Su2(), "NONE");
  // A model without a word reads "Undefined", unlike the unset model's "NONE"; the hybrid lookup
  // below answers "NONE" even for 5.
  solve.turbulenceModel = 4;
  EXPECT_EQ(solve.getCfdTurbModel_Su2(), "Undefined");
  solve.hybridRansLes = 5;
  EXPECT_EQ(solve.getCfdHybridRansLes_Su2(), "NONE");
  EXPECT_EQ(solve.getSlopeLimiter_Su2(), "NONE");
  EXPECT_EQ(solve.getConvergenceField_Su2(), "DRAG");
  kvCAE::CAESystem system;
  system.analysisType = kvCAE::ANALYSIS_MODAL;
  EXPECT_EQ(system.getAnalysisType_OpenFoam(), "UnknownAnalysis");
  system.analysisType = kvCAE::ANALYSIS_STATIC;
  EXPECT_EQ(system.getAnalysisType_OpenFoam(), "steadyState");
}

#include <json/value.h>

TEST(CaseSystem, SectionDefaultsAndPhysicsWords) {
  kvCAE::CAESystem system;
  Json::Value object;
  system.write(object);
  EXPECT_EQ(object["system"]["project_name"].asString(), "NoProjectName");
  EXPECT_TRUE(object["system"]["pairwise_reaction"].asBool());
  EXPECT_EQ(object["system"]["dim"].asInt(), 0);
  // The flag was true when written, so a false after the read shows that the old value is not
  // kept.
  object["system"].removeMember("pairwise_reaction");
  system.read(object);
  EXPECT_FALSE(system.pairwiseReaction);  // a missing member reads as false
  // Without a "system" section the name ends up empty, yet the directory set just before the read
  // survives.
  Json::Value empty(Json::objectValue);
  system.projectDirectory = "/kept";
  system.read(empty);
  EXPECT_EQ(system.projectName, "");
  EXPECT_EQ(system.projectDirectory, "/kept");

  std::string text = "thermal";
  system.setPhysicsTypeFromString(text);
  EXPECT_EQ(system.getPhysicsType(), kvCAE::PHYSICS_THERMAL);
  EXPECT_EQ(text, "THERMAL");
  EXPECT_TRUE(system.hasThermal());
  // An unaccepted word leaves the physics at thermal, but the argument is still put in upper case.
  text = "Fluid";
  system.setPhysicsTypeFromString(text);
  EXPECT_EQ(system.getPhysicsType(), kvCAE::PHYSICS_THERMAL);
  EXPECT_EQ(text, "FLUID");
  system.setDefaultAtomStyle_Lammps(kvCAE::MdPairStyle(94));
  EXPECT_EQ(system.atomStyle, 21u);
  // Style 94 has just set 21; starting from 18 shows that style 29 leaves the present value alone.
  system.atomStyle = 18;
  system.setDefaultAtomStyle_Lammps(kvCAE::MdPairStyle(29));
  EXPECT_EQ(system.atomStyle, 18u);
}

TEST(CaseSet, PartsAndKeys) {
  kvCAE::CAESet set(0, kvCAE::DOC_FEM);
  // Pointers are compared, so getCAE must hand out the set's own parts, and null for a type it has
  // no part for.
  EXPECT_EQ(set.getCAE(kvCAE::eCAEType(10)), set.crossSectionSet);
  EXPECT_EQ(set.getCAE(kvCAE::eCAEType(11)), set.materialSet);
  EXPECT_EQ(set.getCAE(kvCAE::eCAEType(2)), nullptr);
  EXPECT_EQ(set.getMeshGroupString(), "p0o0");
  EXPECT_FALSE(set.hasThermal());
  nlohmann::json config;
  EXPECT_FALSE(set.write_ngsolve_json(config));
  kvCAE::CAEBase* part = new kvCAE::CAEMesh;  // deleted through the interface
  EXPECT_STREQ(part->getName(), "CAEMesh");
  delete part;
  // A material document writes its project type and no other section.
  kvCAE::CAESet material(3, kvCAE::DOC_MATERIAL);
  Json::Value object;
  material.write_cae_set(object);
  EXPECT_EQ(object.getMemberNames(), std::vector<std::string>{"proj_type"});
}
