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
