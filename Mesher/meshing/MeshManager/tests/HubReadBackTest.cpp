// What the mesh hub writes, read back: mesh input scripts with awkward texts and sizes.

#include <gtest/gtest.h>

#include <QString>

#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "../../../../Base/tests/TestScratch.h"
#include "MeshHub.h"
#include "MeshHypSettings.h"
#include "MeshInputData.h"
#include "MeshInputEntry.h"

using namespace kvMsh;

TEST(HubScriptReadBack, TextsWithQuotesBlanksAndNonAsciiComeBackUnchanged) {
  // A folder with a quote, a backslash, blanks, a comma and letters beyond ASCII.
  const std::string dir = freshScratch() + "/Pro\"jekt \\ Größe, \xe6\x9d\xb1";
  MeshHub hub;
  MeshHypSettings s;
  s.id = 4;
  s.name = "Bügel \"A\", 端";
  s.maxElemSize = 0.125;
  std::map<unsigned int, MeshHypSettings*> settings{{4, &s}};
  ASSERT_TRUE(hub.writeMeshInputScript(3, 21, QString::fromUtf8(dir.c_str()), "s2m.h5",
                                       MesherStandard, ShapeFileStep, MeshFileVtu, false,
                                       QString::fromUtf8("µm"), 2, settings));
  MeshInputData data;
  ASSERT_EQ(hub.readMeshInputScript(dir, "minput.json", data), FEM_MESH_OK);
  EXPECT_EQ(data.directory, dir);
  EXPECT_EQ(data.lengthUnit, "µm");
  ASSERT_EQ(data.getPartIds(), std::vector<unsigned int>{4});
  EXPECT_EQ(data.regions.at(4)->getSettings().name, s.name);
  EXPECT_EQ(data.getMaxSize(4), 0.125);
}

// A size that is no number reaches the file as null, which reads back as the default size, and
// one that is infinite or not above 0 makes the mesher refuse the script: neither is written.
TEST(HubScriptReadBack, SizesTheReaderRefusesOrLosesAreNotWritten) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    double maxSize, refinement, growth, boxValue;
  };
  for (const Case& c : {Case{"NaN largest size", nan, 1.0, 0.3, 1.0},
                        Case{"infinite largest size", inf, 1.0, 0.3, 1.0},
                        Case{"negative largest size", -2.0, 1.0, 0.3, 1.0},
                        Case{"NaN refinement", 10.0, nan, 0.3, 1.0},
                        Case{"NaN growth", 10.0, 1.0, nan, 1.0},
                        Case{"NaN in the bounding box", 10.0, 1.0, 0.3, nan}}) {
    SCOPED_TRACE(c.what);
    const std::string dir = freshScratch();
    MeshHub hub;
    MeshHypSettings s;
    s.id = 1;
    s.fineness = 5;  // the growth rate is written
    s.maxElemSize = c.maxSize;
    s.refinement = c.refinement;
    s.growthRate = c.growth;
    s.boundingBox = {0, 0, 0, c.boxValue, 1, 1};
    std::map<unsigned int, MeshHypSettings*> settings{{1, &s}};
    EXPECT_FALSE(hub.writeMeshInputScript(3, 2, QString::fromStdString(dir), "s2m.h5",
                                          MesherStandard, ShapeFileStep, MeshFileVtu, false, "mm",
                                          1, settings));
    EXPECT_FALSE(std::filesystem::exists(dir + "/minput.json"));
    MeshInputData data;
    EXPECT_EQ(hub.readMeshInputScript(dir, "minput.json", data), FEM_MESH_READ_SCRIPT_FAILED);
  }
}
