// Plain mesh exports of a mesh group (the general assembly written in a solver's format): the
// section data of their parts.

#include <gtest/gtest.h>

#include <QString>

#include <regex>
#include <string>
#include <vector>

#include "../../../MeshRep/tests/MeshRepTestSupport.h"
#include "FrontMeshInputData.h"
#include "KorvanMesh.h"
#include "MeshComponents.h"
#include "MeshHub.h"
#include "MeshManagerTestSupport.h"

using namespace kvMsh;
using meshrep_test::runPeer;

namespace {

// A bar (part 1) and a plate of 8-node shells (part 4), with the plate's thickness and
// integration points.
FrontMeshInputData barAndPlate(double thickness, unsigned int points) {
  FrontMeshInputData input(3, {1, 4}, {1, 1}, {"Bar", "Plate"}, {"ID_1", "ID_1"}, {},
                           {MeshTopoSolid, MeshTopoShell}, {{}, {}}, {}, {});
  input.setShellInfo(1, 0, thickness, points);
  return input;
}

// The shell thickness that a file gives the plate, by its format: the Abaqus section's data
// line, the first real of the Nastran PSHELL card.
double thicknessIn(const std::string& text, int format) {
  std::smatch m;
  if (format == int(MeshFileAbaqus)) {
    static const std::regex section(R"(\*SHELL SECTION[^\n]*\n\s*([-+0-9.eE]+))");
    if (std::regex_search(text, m, section)) return std::stod(m[1].str());
  } else {
    static const std::regex pshell(R"(PSHELL\*?\s+\d+\s+\d+\s+([-+0-9.eE]+))");
    if (std::regex_search(text, m, pshell)) return std::stod(m[1].str());
  }
  return -1.0;
}

}  // namespace

// A shell part of a plain export takes the thickness the export is given, whatever deck was
// written before (the structural decks leave theirs in the part meshes).
TEST(SolverMeshExport, AShellPartTakesTheThicknessOfTheExport) {
  const std::string dir = freshScratch();
  struct Case {
    const char* what;
    double earlierDeck;  // 0: no deck written before
  };
  for (const Case& c : {Case{"no deck before", 0.0}, Case{"a deck of thickness 7 before", 7.0}}) {
    for (int format : {int(MeshFileAbaqus), int(MeshFileNastran)}) {
      SCOPED_TRACE(std::string(c.what) + ", format " + std::to_string(format));
      MeshComponents components;
      components.add_smesh(1, mm_test::tetBar(2, 1, 1, 2, 1, 1, false, 1));
      components.add_smesh(4, mm_test::quadraticPlate(3.0, 2, 2, false, 4));
      MeshHub hub;
      if (c.earlierDeck > 0) {
        ASSERT_TRUE(hub.writeFrontMesh(&components, QString::fromStdString(dir + "/deck.inp"),
                                       barAndPlate(c.earlierDeck, 3)));
      }
      const std::string path = dir + "/export." + (format == int(MeshFileAbaqus) ? "inp" : "bdf");
      const bool written = hub.exportMesh(&components, barAndPlate(0.25, 5), MeshFileFormat(format), false,
                                          QString::fromStdString(path));
      EXPECT_TRUE(written);
      if (written) {
        EXPECT_DOUBLE_EQ(thicknessIn(readFile(path), format), 0.25);
      }
    }
  }
}
