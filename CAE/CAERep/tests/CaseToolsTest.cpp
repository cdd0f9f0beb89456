#include "CAETools.h"

#include <gtest/gtest.h>

using kvCAE::CAETools;

TEST(CaseTools, WordTables) {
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
  CAETools().stringToUpper(text);
  EXPECT_EQ(text, "ABC");
}

#include "CAESet.h"

TEST(CaseTools, Su2AndOpenFoamWords) {
  kvCAE::CAESolve solve;
  solve.linearSolver = kvCAE::LINEAR_DIRECT;
  solve.iterativeMethod = kvCAE::ITERATIVE_GMRES;
  EXPECT_EQ(solve.getLinearSolver_Su2(), "BCGSTAB");
  solve.linearSolver = kvCAE::LINEAR_ITERATIVE;
  solve.iterativeMethod = kvCAE::ITERATIVE_CGS;
  solve.preconditioner = kvCAE::PRECOND_ILU;
  EXPECT_EQ(solve.getLinearSolver_Su2(), "SMOOTHER_ILU");
  solve.preconditioner = kvCAE::PRECOND_ILUT;
  EXPECT_EQ(solve.getLinearSolver_Su2(), "BCGSTAB");
  solve.preconditioner = kvCAE::PRECOND_NONE;
  EXPECT_EQ(solve.getPreconditioner_Su2(), "UndefinedPreConditioner");
  solve.cfdControls.objectiveFunction = 18;
  EXPECT_EQ(solve.getObjectiveFunc_Su2(), "");
  solve.cfdControls.objectiveFunction = 16;
  EXPECT_EQ(solve.getObjectiveFunc_Su2(), "INVERSE_DESIGN_PRESSURE");
  EXPECT_EQ(solve.getCfdTurbModel_Su2(), "NONE");
  solve.turbulenceModel = 4;
  EXPECT_EQ(solve.getCfdTurbModel_Su2(), "Undefined");
  solve.hybridRansLes = 5;
  EXPECT_EQ(solve.getCfdHybridRansLes_Su2(), "NONE");
  EXPECT_EQ(solve.getSlopeLimiter_Su2(), "NONE");
  EXPECT_EQ(solve.getConvergenceField_Su2(), "CAUCHY");
  kvCAE::CAESystem system;
  system.analysisType = kvCAE::ANALYSIS_MODAL;
  EXPECT_EQ(system.getAnalysisType_OpenFoam(), "UnknownAnalysis");
  system.analysisType = kvCAE::ANALYSIS_STATIC;
  EXPECT_EQ(system.getAnalysisType_OpenFoam(), "steadyState");
}
