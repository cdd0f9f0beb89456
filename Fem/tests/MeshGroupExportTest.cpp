// A mesh group's plain mesh export of a shell part, in the formats that carry a shell section.

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QString>

#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "Fem/FemPart.h"
#include "Fem/MaterialObject.h"
#include "Fem/ProjectMaterial.h"
#include "FemTestSupport.h"
#include "MaterialHub.h"
#include "MeshGroupSupport.h"

namespace {

using meshgroup::MeshGroupTest;

std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// The export's shell section is the part's own thickness and integration points, as the decks
// take them, where the export carried none (the Abaqus file took a thickness of 1 and the
// Nastran file was refused) or that of the last deck written.
TEST_F(MeshGroupTest, AnExportedShellPartHasItsOwnThickness) {
  Fem::FemPart* plate = meshgroup::squarePlate(project, group, parts);
  ASSERT_NE(plate, nullptr);
  // The Nastran file takes a part of a material only.
  kvMat::MaterialHub::initialize(0);
  auto* library = newProject<Fem::ProjectMaterial>("Materials");
  auto* steel = dynamic_cast<Fem::MaterialObject*>(library->add_object("Fem::MaterialObject", "Steel"));
  ASSERT_NE(steel, nullptr);
  plate->Material.set_valueId_no_event(steel->getObjectId());
  plate->Thickness.set_value(0.004);
  femtest::ConsoleCapture console;
  group->run_global_mesh();
  ASSERT_TRUE(group->isPartMeshed(plate->getObjectId())) << console.transcript();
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
  }
}
