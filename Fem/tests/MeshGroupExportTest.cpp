// A mesh group's plain mesh export: of a shell part, in the formats that carry a shell section,
// and of a solid part in the formats meshio reads.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "Fem/FemPart.h"
#include "Fem/MaterialObject.h"
#include "FemTestSupport.h"
#include "MeshGroupSupport.h"

namespace {

using meshgroup::MeshGroupTest;

std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// The total volume ccx gives the shell elements of an exported Abaqus file, its sections
/// expanded by their thickness, of a material named `material`; NaN when it does not run.
double ccxVolume(const std::string& folder, const std::string& exported, const std::string& material) {
  const std::string deck = folder + "/volume.inp";
  std::ofstream(deck) << "*INCLUDE, INPUT=" << exported << "\n*MATERIAL, NAME=" << material
                      << "\n*ELASTIC\n210000000000., 0.3\n*STEP\n*STATIC\n*BOUNDARY\nNall, 1, 6, 0.\n"
                         "*EL PRINT, ELSET=Eall, TOTALS=ONLY\nEVOL\n*END STEP\n";
  QStringList arguments{QStringLiteral("volume")};
  const femtest::ToolResult run = [&] {
    const QString here = QDir::currentPath();
    QDir::setCurrent(QString::fromStdString(folder));
    femtest::ToolResult result = femtest::runTool(QStringLiteral(KORVAN_CCX), arguments);
    QDir::setCurrent(here);
    return result;
  }();
  std::ifstream dat(folder + "/volume.dat");
  double volume = std::nan("");
  for (std::string word; dat >> word;)
    if (word.find_first_not_of("0123456789.eE+-") == std::string::npos && word.find('E') != std::string::npos)
      volume = std::stod(word);  // the total is the last number of the file
  return run.finished && run.exitCode == 0 ? volume : std::nan("");
}

/// An export of the group's meshes after a switch of the session's length unit is refused and
/// writes nothing; meshed again, the same export is made (the caller checks the file).
void refusedUntilMeshedAgain(Fem::FemMeshGroup& group, femtest::ConsoleCapture& console, const std::string& path,
                             void (Fem::FemMeshGroup::*exporter)(const QString&, const QString&)) {
  console.errors.clear();
  (group.*exporter)(QString::fromStdString(path), "ALL");
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path)));
  EXPECT_TRUE(console.anyErrorContains("was made in another length unit")) << console.transcript();
  group.run_global_mesh();
  console.errors.clear();
  (group.*exporter)(QString::fromStdString(path), "ALL");
}

}  // namespace

// The export's shell section is the part's own thickness and integration points, as the decks
// take them, where the export carried none (the Abaqus file took a thickness of 1 and the
// Nastran file was refused) or that of the last deck written.
TEST_F(MeshGroupTest, AnExportedShellPartHasItsOwnThickness) {
  Fem::MaterialObject* steel = nullptr;
  ASSERT_NE(meshedSteelPlate(0.004, steel), nullptr);
  femtest::ConsoleCapture console;
  std::vector<int> points;  // the node count of each file, as meshio reads it
  struct Case {
    const char* file;
    const char* thickness;  // the pattern of the shell section's thickness in that format
  };
  for (const Case& c : {Case{"plate.inp", R"(\*SHELL SECTION[^\n]*\n\s*([-+0-9.eE]+))"},
                        Case{"plate.bdf", R"(PSHELL\*?\s+\d+\s+\d+\s+([-+0-9.eE]+))"}}) {
    SCOPED_TRACE(c.file);
    const std::string path = file(c.file);
    group->exportMesh(QString::fromStdString(path), "ALL");
    ASSERT_TRUE(QFileInfo(QString::fromStdString(path)).isFile()) << console.transcript();
    const std::string text = contents(path);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(text, m, std::regex(c.thickness))) << text.substr(0, 3000);
    EXPECT_DOUBLE_EQ(std::stod(m[1].str()), 0.004);
    // meshio reads the faces of the 2 x 2 plate, each of positive area (the Nastran file is bulk
    // data to include: meshio wants the "BEGIN BULK" before it).
    std::string read = path;
    if (std::string(c.file).find(".bdf") != std::string::npos) {
      read = file("plate-bulk.bdf");
      std::ofstream(read) << "BEGIN BULK\n" << text;
    }
    const QJsonObject mesh = femtest::runPythonJson("shell_areas.py", {QString::fromStdString(read)});
    EXPECT_GT(mesh["faces"].toInt(), 0);
    EXPECT_NEAR(mesh["area"].toDouble(), 4.0, 1e-9);
    EXPECT_GT(mesh["min_area"].toDouble(), 0.0);
    points.push_back(mesh["points"].toInt());
  }
  EXPECT_EQ(points.front(), points.back()) << "both files hold the plate's nodes";
  // ccx expands the Abaqus file's shells by their thickness: the plate's volume, 4 x 0.004.
  EXPECT_NEAR(ccxVolume(folderPath(), "plate.inp", "ID_" + std::to_string(steel->getObjectId())), 0.016, 1e-9);
}

// The mesh export of a solid part, in each format meshio reads: the tetrahedra of the group's
// mesh, linear or quadratic, each of positive volume, filling the box. The legacy VTK format is
// one the export does not write: it says so, where it wrote nothing without a word.
TEST_F(MeshGroupTest, AnExportedSolidPartHoldsItsTetrahedraInEveryFormat) {
  Fem::FemPart* box = addBox(project, 1, 2, 3, "Box");
  ASSERT_NE(box, nullptr);
  ASSERT_NE(giveSteel(box), nullptr);
  group->MaximumSize.set_value(1.0);
  for (const bool quadratic : {false, true}) {
    SCOPED_TRACE(quadratic ? "quadratic" : "linear");
    group->Quadratic.set_value(quadratic);
    femtest::ConsoleCapture console;
    group->run_global_mesh();
    ASSERT_TRUE(group->isPartMeshed(box->getObjectId())) << console.transcript();
    const long elements = group->Elements.get_value();
    ASSERT_GT(elements, 0);
    struct Case {
      const char* suffix;
      bool written;
    };
    for (const Case& c : {Case{"inp", true}, Case{"bdf", true}, Case{"msh", true}, Case{"vtu", true},
                          Case{"vtk", false}}) {
      SCOPED_TRACE(c.suffix);
      const std::string path = file(std::string("solid-") + (quadratic ? "2." : "1.") + c.suffix);
      console.errors.clear();
      group->exportMesh(QString::fromStdString(path), "ALL");
      if (!c.written) {
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path)));
        EXPECT_TRUE(console.anyErrorContains("Error: The mesh is not exported to " + path + ".\n"))
            << console.transcript();
        continue;
      }
      ASSERT_TRUE(QFileInfo(QString::fromStdString(path)).isFile()) << console.transcript();
      EXPECT_TRUE(console.errors.empty()) << console.transcript();
      const QJsonObject read = femtest::runPythonJson("tet_volumes.py", {QString::fromStdString(path)});
      EXPECT_EQ(read["tetra"].toInt(), elements);
      EXPECT_NEAR(read["volume"].toDouble(), 6.0, 1e-9);
      EXPECT_GT(read["min_volume"].toDouble(), 0.0);
      EXPECT_GE(read["points"].toInt(), group->Nodes.get_value());
    }
  }
}

// A shell plate 2 x 2 m, 4 mm thick, meshed in metres and the session switched to millimetres: the
// mesh still holds metres while the thickness went over to millimetres, and the Abaqus file put a
// shell of 4 on a plate of 2 x 2, a volume of 16 for ccx where the plate's is 0.016 m³ or 1.6e7
// mm³. The export is refused, as the decks are, until the plate is meshed again; then the file
// holds the plate in millimetres, and ccx finds its volume.
TEST_F(MeshGroupTest, AMeshOfAnotherLengthUnitIsNotExported) {
  switchUnitsTo("MKS");
  Fem::MaterialObject* steel = nullptr;
  ASSERT_NE(meshedSteelPlate(0.004, steel), nullptr);
  femtest::ConsoleCapture console;
  switchUnitsTo("NMMTON");
  const std::string path = file("plate.inp");
  refusedUntilMeshedAgain(*group, console, path, &Fem::FemMeshGroup::exportMesh);
  ASSERT_TRUE(QFileInfo(QString::fromStdString(path)).isFile()) << console.transcript();
  const QJsonObject mesh = femtest::runPythonJson("shell_areas.py", {QString::fromStdString(path)});
  EXPECT_EQ(mesh["faces"].toInt(), group->Elements.get_value());
  EXPECT_EQ(mesh["points"].toInt(), group->Nodes.get_value());
  EXPECT_GT(mesh["min_area"].toDouble(), 0.0);
  EXPECT_NEAR(mesh["area"].toDouble(), 4e6, 1e-9 * 4e6);
  // The plate's extent in millimetres: 2000 x 2000 in its plane, flat across it.
  const QJsonArray low = mesh["low"].toArray(), high = mesh["high"].toArray();
  ASSERT_EQ(low.size(), 3);
  ASSERT_EQ(high.size(), 3);
  std::vector<double> extent;
  for (int k = 0; k < 3; ++k) extent.push_back(high[k].toDouble() - low[k].toDouble());
  std::sort(extent.begin(), extent.end());
  EXPECT_NEAR(extent[0], 0.0, 1e-9);
  EXPECT_NEAR(extent[1], 2000.0, 1e-9 * 2000.0);
  EXPECT_NEAR(extent[2], 2000.0, 1e-9 * 2000.0);
  EXPECT_NEAR(ccxVolume(folderPath(), "plate.inp", "ID_" + std::to_string(steel->getObjectId())), 1.6e7, 1e-9 * 1.6e7);
}

// The particles of a lattice box 4 m a side, made in metres, exported after a switch to
// millimetres: the file held the particles of a box 4 mm a side. The export is refused, as the
// mesh's is, until the parts are meshed again; VTK's reader then finds the box 4000 mm a side.
TEST_F(MeshGroupTest, ParticlesOfAnotherLengthUnitAreNotExported) {
  switchUnitsTo("MKS");
  Fem::FemPart* lattice = addBox(project, 4, 4, 4, "Lattice");
  lattice->CreateParticles.set_value(true);
  lattice->ParticlesBy.set_value(0L);
  group->MaximumSize.set_value(1.0);
  femtest::ConsoleCapture console;
  group->run_global_mesh();
  ASSERT_GT(group->Particles.get_value(), 0) << console.transcript();
  switchUnitsTo("NMMTON");
  const std::string vtp = file("lattice.vtp");
  refusedUntilMeshedAgain(*group, console, vtp, &Fem::FemMeshGroup::exportParticles);
  // VTK's reader holds every particle the group made, all within the box of 4000 mm a side and
  // reaching beyond 3000 mm along each axis.
  const femtest::ToolResult whole = femtest::runTool(
      QStringLiteral(KORVAN_PYTHON3),
      {"-c",
       "import sys, vtk; r = vtk.vtkXMLPolyDataReader(); r.SetFileName(sys.argv[1]); r.Update(); "
       "g = r.GetOutput(); print(g.GetNumberOfPoints(), *g.GetBounds())",
       QString::fromStdString(vtp)});
  ASSERT_EQ(whole.exitCode, 0) << whole.err;
  std::istringstream words(whole.out);
  long count = 0;
  double bounds[6] = {};
  words >> count;
  for (double& b : bounds) words >> b;
  ASSERT_FALSE(words.fail()) << whole.out;
  EXPECT_EQ(count, group->Particles.get_value());
  for (int k = 0; k < 3; ++k) {
    EXPECT_GE(bounds[2 * k], 0.0) << k;
    EXPECT_LT(bounds[2 * k], 1000.0) << k;
    EXPECT_GT(bounds[2 * k + 1], 3000.0) << k;
    EXPECT_LE(bounds[2 * k + 1], 4000.0) << k;
  }
}
