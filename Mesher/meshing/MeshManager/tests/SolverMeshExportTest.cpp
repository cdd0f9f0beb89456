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

// A shell thickness or beam section that the deck's length factor takes beyond the range of a
// double (a plate of 1e306 m, a second moment of 1e300 m^4 into a millimetre deck) went onto its
// section card as "inf" and the file was told as written: the structural writers refuse the
// mesh by the part's name, write no file, and the part keeps its thickness.
TEST(SolverMeshExport, ASectionThatOverflowsInTheDeckLengthUnitRefusesTheMesh) {
  const std::string dir = freshScratch();
  MeshComponents components;
  components.add_smesh(1, mm_test::tetBar(2, 1, 1, 2, 1, 1, false, 1));
  components.add_smesh(4, mm_test::quadraticPlate(3.0, 2, 2, false, 4));
  components.add_smesh(6, mm_test::quadraticBeam(4, 6));
  FrontMeshInputData plate = barAndPlate(1e306, 5);
  FrontMeshInputData beam(3, {6}, {1}, {"Rod"}, {"ID_1"}, {}, {MeshTopoBeam}, {{}}, {}, {});
  beam.setBeamCrossSectionInfo(0, {0, 0, 1, 0.02, 1e300, 1e-6, 1e-5});
  const std::pair<FrontMeshInputData*, const char*> cases[] = {
      {&plate, "the shell thickness of the part Plate overflows"}, {&beam, "the beam section of the part Rod overflows"}};
  MeshHub hub;
  using Write = bool (MeshHub::*)(const MeshComponents*, const QString&, const FrontMeshInputData&);
  const std::pair<const char*, Write> writers[] = {{"front.msh", &MeshHub::writeFrontMesh},
                                                   {"front.inp", &MeshHub::writeFrontMesh},
                                                   {"mesh.bdf", &MeshHub::writeNasMesh},
                                                   {"mesh.inp", &MeshHub::writeAbaMesh},
                                                   {"mesh.cdb", &MeshHub::writeApdlMesh}};
  for (const auto& [input, expected] : cases) {
    input->lengthFactor = 1000.0;
    for (const auto& [name, write] : writers) {
      SCOPED_TRACE(std::string(expected) + ", " + name);
      const std::string path = dir + "/" + name;
      mm_test::ErrorCatcher console;
      EXPECT_FALSE((hub.*write)(&components, QString::fromStdString(path), *input));
      EXPECT_FALSE(std::filesystem::exists(path));
      EXPECT_NE(console.errors.find(expected), std::string::npos) << console.errors;
    }
  }
  // The part keeps the model's thickness, and a factor that keeps it in range writes it.
  plate.lengthFactor = 1e-3;
  ASSERT_TRUE(hub.writeAbaMesh(&components, QString::fromStdString(dir + "/metres.inp"), plate));
  EXPECT_DOUBLE_EQ(thicknessIn(readFile(dir + "/metres.inp"), int(MeshFileAbaqus)), 1e303);
}
