// The OpenFOAM case of a flow study whose openings are an inlet and an outlet condition: their
// rows reach the fields as an inlet and an outlet, not as walls, and OpenFOAM reads the case.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <BRepPrimAPI_MakeBox.hxx>

#include "Application.h"
#include "Fem/FemBCFlow.h"
#include "Fem/FemSolution.h"
#include "Fem/FemStudy.h"
#include "Fem/FemStudySettings.h"
#include "Fem/MaterialObject.h"
#include "Fem/ProjectMaterial.h"
#include "FemTestSupport.h"
#include "KMDataMeshElem.h"
#include "KMDataMeshNode.h"
#include "KMESHDataMesh.h"
#include "KMESHMesh.h"
#include "MatPropDensity.h"
#include "MaterialHub.h"
#include "MeshGroupSupport.h"
#include "MyMaterial.h"
#include "UnitsHub.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kFoamBashrc = "/usr/share/openfoam/etc/bashrc";

class OpenFoamOpeningsTest : public meshgroup::MeshGroupTest {
 protected:
  void SetUp() override {
    MeshGroupTest::SetUp();
    savedUnits = kvUnit::UnitsHub::_pcSingleton->systems;
    kvUnit::UnitsHub::_pcSingleton->systems.system = kvUnit::UnitSystemType(1);  // SI
    ASSERT_TRUE(Obj::Application::_pcSingleton->close_project(fem->getProjectName()));
    fem = nullptr;
    study = dynamic_cast<Fem::FemStudy*>(project->getStudy());
    study->setSettings(dynamic_cast<Fem::FemStudySettings*>(project->add_object("Fem::FemStudySettings", "Settings")));
    solution = dynamic_cast<Fem::FemSolution*>(project->getSolution());
    ASSERT_NE(solution, nullptr);
    kvMat::MaterialHub::initialize(0);
    auto* library = newProject<Fem::ProjectMaterial>("Materials");
    auto* water = dynamic_cast<Fem::MaterialObject*>(library->add_object("Fem::MaterialObject", "Water"));
    ASSERT_NE(water, nullptr);
    water->getMyMaterial()->addMatProperty(kvMat::MatPropertyType::Density,
                                           new kvMat::Density(1000.0, kvUnit::UnitType(10)));
    project->PhysicsType.set_value(3L);  // fluid

    box = dynamic_cast<Fem::FemPart*>(project->add_object("Fem::FemPart", "Duct"));
    box->Shape.set_value(BRepPrimAPI_MakeBox(0.05, 0.05, kLength).Shape());
    box->Material.set_valueId_no_event(water->getObjectId());
    parts->addObject(box);
    group->MaximumSize.set_value(0.025);
    group->run_global_mesh();
    ASSERT_TRUE(group->isPartMeshed(box->getObjectId()));
  }
  void TearDown() override {
    kvUnit::UnitsHub::_pcSingleton->systems = savedUnits;
    MeshGroupTest::TearDown();
  }

  /// The name of the box's face that lies at height z.
  std::string faceAt(double z) const {
    const KMESHDataMesh* data = group->getKMeshByPartId(box->getObjectId())->get_data_mesh();
    for (unsigned index = 1; index <= 6; ++index) {
      std::vector<unsigned> ids;
      group->getElemIdsBySubshapeIdx(box->getObjectId(), kvMsh::kvShapeFace, index, ids);
      bool all = !ids.empty();
      for (unsigned id : ids) {
        const KMDataMeshElem* e = data->get_elem_by_id(id);
        all = all && e;
        for (int i = 0; e && i < e->get_number_of_nodes(); ++i) all = all && std::abs(e->get_mesh_node(i)->Z() - z) < 1e-9;
      }
      if (all) return "Face" + std::to_string(index);
    }
    return "";
  }
  template <class T>
  T* condition(const char* cls, const char* label, const std::string& face) {
    auto* object = dynamic_cast<T*>(project->add_object(cls, label));
    EXPECT_NE(object, nullptr) << cls;
    EXPECT_FALSE(face.empty()) << label;
    object->setParent(study);
    study->Member.add_value(object);
    object->Geometry.set_values_no_event({box}, {face});
    return object;
  }
  fs::path foamCase() const { return fs::path(project->getProjectFolder().toStdString()) / "korvan_openfoam_case"; }
  femtest::ToolResult foam(const char* tool) const {
    const std::string script = std::string("source ") + kFoamBashrc + " >/dev/null 2>&1; " + tool + " -case \"$1\"";
    return femtest::runTool(QStringLiteral("/bin/bash"), {QStringLiteral("-c"), QString::fromStdString(script),
                                                          QString::fromLatin1(tool),
                                                          QString::fromStdString(foamCase().string())});
  }
  /// The entry of the condition's patch in a field file of the case.
  std::string entry(const char* field, const Fem::FemBoundaryCondition* bc) const {
    const std::string text = femtest::fileText((foamCase() / field).string());
    const std::string name = "    ID_" + std::to_string(bc->getObjectId()) + "\n";
    const std::size_t at = text.find(name);
    return at == std::string::npos ? std::string() : text.substr(at, text.find('}', at) - at);
  }
  std::string errors() const {
    std::string all;
    for (const std::string& e : console.errors) all += e;
    return all;
  }

  static constexpr double kLength = 0.1;
  Fem::FemStudy* study = nullptr;
  Fem::FemSolution* solution = nullptr;
  Fem::FemPart* box = nullptr;
  femtest::ConsoleCapture console;
  kvUnit::UnitSystemsDS savedUnits{};
};

TEST_F(OpenFoamOpeningsTest, AVelocityInletAndAPressureOutletOpenTheDuct) {
  if (!fs::exists(kFoamBashrc)) GTEST_SKIP() << "OpenFOAM is not installed";
  auto* inlet = condition<Fem::FemBCInlet>("Fem::FemBCInlet", "In", faceAt(0.0));
  auto* outlet = condition<Fem::FemBCOutlet>("Fem::FemBCOutlet", "Out", faceAt(kLength));
  ASSERT_FALSE(HasFailure());
  inlet->Type.set_value(2L);  // "Velocity"
  inlet->Temperature.set_value(293.15);
  inlet->VelocityZ.set_value(0.001);
  outlet->Pressure.set_value(5.0);
  parts->setObjectState(Interface::Valid);
  study->setObjectState(Interface::Valid);
  ASSERT_TRUE(solution->exportOpenFoamSolverScripts(QString())) << errors();

  const struct {
    const Fem::FemBoundaryCondition* bc;
    const char* field;
    const char* lines;
  } cases[] = {
      {inlet, "0/U", "type            fixedValue;\n        value           uniform ( 0 0 0.001 );"},
      {inlet, "0/p", "type            zeroGradient;"},
      {outlet, "0/U", "type            inletOutlet;"},
      {outlet, "0/p", "type            fixedValue;\n        value           uniform 5;"},
  };
  for (const auto& c : cases) {
    const std::string text = entry(c.field, c.bc);
    EXPECT_NE(text.find(c.lines), std::string::npos) << c.field << "\n" << text;
  }
  const std::string boundary = femtest::fileText((foamCase() / "constant/polyMesh/boundary").string());
  for (const Fem::FemBoundaryCondition* bc : {static_cast<const Fem::FemBoundaryCondition*>(inlet),
                                               static_cast<const Fem::FemBoundaryCondition*>(outlet)}) {
    const std::string name = "ID_" + std::to_string(bc->getObjectId());
    const std::size_t at = boundary.find("    " + name + "\n");
    ASSERT_NE(at, std::string::npos) << boundary;
    EXPECT_NE(boundary.substr(at, boundary.find('}', at) - at).find("type            patch;"), std::string::npos)
        << boundary;
  }

  const femtest::ToolResult check = foam("checkMesh");
  ASSERT_TRUE(check.finished) << check.err;
  EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
  EXPECT_NE(check.out.find("Mesh OK."), std::string::npos) << check.out;
  // simpleFoam reads the fields and takes its iteration with them.
  const femtest::ToolResult solve = foam("simpleFoam");
  ASSERT_TRUE(solve.finished) << solve.err;
  EXPECT_EQ(solve.exitCode, 0) << solve.out << solve.err;
  EXPECT_NE(solve.out.find("End"), std::string::npos) << solve.out;
}

TEST_F(OpenFoamOpeningsTest, AMassFlowInletRefusesTheCase) {
  auto* inlet = condition<Fem::FemBCInlet>("Fem::FemBCInlet", "In", faceAt(0.0));
  condition<Fem::FemBCOutlet>("Fem::FemBCOutlet", "Out", faceAt(kLength))->Pressure.set_value(0.0);
  ASSERT_FALSE(HasFailure());
  inlet->Type.set_value(1L);  // "Mass Flow"
  inlet->Density.set_value(1000.0);
  inlet->VelocityZ.set_value(0.001);
  parts->setObjectState(Interface::Valid);
  study->setObjectState(Interface::Valid);
  console.errors.clear();
  EXPECT_FALSE(solution->exportOpenFoamSolverScripts(QString()));
  EXPECT_NE(errors().find("the inlet \"In\" is a mass-flow inlet"), std::string::npos) << errors();
  EXPECT_FALSE(fs::exists(foamCase() / "0/U"));
}

}  // namespace
