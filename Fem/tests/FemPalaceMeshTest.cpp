// The Palace configuration and the MFEM mesh written beside it by one export of an
// electromagnetic study: the attributes the configuration names are those the mesh numbers its
// elements and boundary elements with.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <BRepPrimAPI_MakeBox.hxx>

#include "Application.h"
#include "Fem/FemBCElectromagnetic.h"
#include "Fem/FemBCEmFields.h"
#include "Fem/FemSolution.h"
#include "Fem/FemStudy.h"
#include "Fem/FemStudySettings.h"
#include "Fem/MaterialObject.h"
#include "Fem/ProjectMaterial.h"
#include "FemTestSupport.h"
#include "MatPropDensity.h"
#include "MaterialHub.h"
#include "MyMaterial.h"
#include "MeshGroupSupport.h"
#include "UnitsHub.h"

namespace {

namespace fs = std::filesystem;

/// The attributes of one section ("elements" or "boundary") of an MFEM mesh file: the first
/// number of each of its rows.
std::set<int> mfemAttributes(const std::string& text, const std::string& section) {
  // A missing section runs this search to the end of the text, the count then fails to read and
  // the set comes back empty. The match is on the whole line, so "boundary" inside a longer line
  // does not count.
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line) && line != section) {
  }
  std::set<int> attributes;
  std::size_t count = 0;
  if (!(in >> count)) return attributes;
  // Reading the count stops before its line break. Without this call the first pass of the loop
  // would get that empty remainder and the last row would never be read.
  std::getline(in, line);
  // The count keeps the loop out of the section that follows. Rows "7 5 0 1 2 3" and "7 5 1 2 3 4"
  // both give 7, which the set keeps once.
  for (std::size_t i = 0; i < count && std::getline(in, line); ++i) {
    std::istringstream row(line);
    int attribute = 0;
    if (row >> attribute) attributes.insert(attribute);
  }
  return attributes;
}

// An absent entry or one without "Attributes" gives an empty set, so a comparison with an expected
// id fails instead of crashing.
std::set<int> named(const QJsonValue& value) {
  std::set<int> ids;
  for (const QJsonValue& id : value.toObject()["Attributes"].toArray()) ids.insert(id.toInt());
  return ids;
}

// Fixture holding a meshed box of air in an electrostatic project; the test adds the boundary
// conditions itself.
class PalaceMeshTest : public meshgroup::MeshGroupTest {
 protected:
  void SetUp() override {
    MeshGroupTest::SetUp();
    // The unit systems are global and outlive the test, so they are copied before the next line
    // changes them.
    savedUnits = kvUnit::UnitsHub::_pcSingleton->systems;
    kvUnit::UnitsHub::_pcSingleton->systems.system = kvUnit::UnitSystemType(1);  // SI
    readyToSolve(study, solution);
    // A fatal assertion inside a helper leaves only that helper, so SetUp has to stop itself.
    if (HasFatalFailure()) return;
    kvMat::MaterialHub::initialize(0);
    auto* library = newProject<Fem::ProjectMaterial>("Materials");
    auto* air = dynamic_cast<Fem::MaterialObject*>(library->add_object("Fem::MaterialObject", "Air"));
    ASSERT_NE(air, nullptr);
    air->getMyMaterial()->addMatProperty(kvMat::MatPropertyType::Density, new kvMat::Density(1.2, kvUnit::UnitType(10)));
    project->PhysicsType.set_value(2L);   // electromagnetics
    project->AnalysisType.set_value(0L);  // electrostatic
    box = dynamic_cast<Fem::FemPart*>(project->add_object("Fem::FemPart", "Box"));
    box->Shape.set_value(BRepPrimAPI_MakeBox(0.05, 0.05, 0.1).Shape());
    // The material belongs to a different project from the box, and is referred to by its object
    // id.
    box->Material.set_valueId_no_event(air->getObjectId());
    parts->addObject(box);
    // Half the short side of the box and a quarter of its height.
    group->MaximumSize.set_value(0.025);
    group->run_global_mesh();
    ASSERT_TRUE(group->isPartMeshed(box->getObjectId()));
  }
  // GoogleTest calls this even after a fatal failure in SetUp, so the units are put back then too.
  void TearDown() override {
    kvUnit::UnitsHub::_pcSingleton->systems = savedUnits;
    MeshGroupTest::TearDown();
  }
  // Returns null when the object is not a T: ASSERT_NE cannot be used in a function that returns a
  // value, so the caller must check.
  template <class T>
  T* condition(const char* cls, const char* label, const char* face) {
    auto* object = dynamic_cast<T*>(project->add_object(cls, label));
    EXPECT_NE(object, nullptr) << cls;
    if (!object) return nullptr;
    object->setParent(study);
    study->Member.add_value(object);
    object->Geometry.set_values_no_event({box}, {face});
    return object;
  }

  Fem::FemStudy* study = nullptr;
  Fem::FemSolution* solution = nullptr;
  Fem::FemPart* box = nullptr;
  femtest::ConsoleCapture console;
  kvUnit::UnitSystemsDS savedUnits{};
};

TEST_F(PalaceMeshTest, TheConfigurationNamesTheAttributesOfItsMesh) {
  auto* ground = condition<Fem::FemBCEmGround>("Fem::FemBCEmGround", "Ground", "Face1");
  auto* plate = condition<Fem::FemBCVoltage>("Fem::FemBCVoltage", "Plate", "Face2");
  auto* wall = condition<Fem::FemBCEmPEC>("Fem::FemBCEmPEC", "Wall", "Face3");
  // Fatal, because the pointers are dereferenced from here on.
  ASSERT_TRUE(ground && plate && wall);
  plate->Voltage.set_value(1.0);
  parts->setObjectState(Interface::Valid);
  study->setObjectState(Interface::Valid);
  std::string errors;
  const bool written = solution->exportPalaceScripts(QString());
  for (const std::string& e : console.errors) errors += e;
  ASSERT_TRUE(written) << errors;

  const fs::path folder = project->getProjectFolder().toStdString();
  const std::string mesh = femtest::fileText((folder / "mfem_korvan.mmesh").string());
  ASSERT_NE(mesh.find("MFEM mesh v1.0"), std::string::npos) << mesh.substr(0, 200);
  const QJsonObject config =
      QJsonDocument::fromJson(QByteArray::fromStdString(femtest::fileText((folder / "palace_korvan.json").string())))
          .object();
  // Text that does not parse, or whose root is not an object, also ends up as an empty object
  // here.
  ASSERT_FALSE(config.isEmpty());

  // Every element's attribute is a part the materials name, and every part named has elements.
  std::set<int> parts;
  // From here `parts` is the local set of ids, hiding the fixture's member used above.
  for (const QJsonValue& material : config["Domains"].toObject()["Materials"].toArray())
    for (int id : named(material)) parts.insert(id);
  EXPECT_EQ(mfemAttributes(mesh, "elements"), parts);
  // Two empty sets would satisfy the comparison before; the box's id rules that out.
  EXPECT_EQ(parts, std::set<int>{int(box->getObjectId())});

  // Each condition's boundary is in the mesh under the attribute its entry names.
  const std::set<int> boundary = mfemAttributes(mesh, "boundary");
  const QJsonObject b = config["Boundaries"].toObject();
  EXPECT_EQ(named(b["Ground"]), std::set<int>{int(ground->getObjectId())});
  EXPECT_EQ(named(b["PEC"]), std::set<int>{int(wall->getObjectId())});
  // Terminals form an array with one entry each, unlike the single Ground and PEC objects; the
  // size is checked before entry 0 is read.
  ASSERT_EQ(b["Terminal"].toArray().size(), 1);
  EXPECT_EQ(named(b["Terminal"].toArray()[0]), std::set<int>{int(plate->getObjectId())});
  // Exact equality: the box has six faces, and the three without a condition must add no attribute
  // of their own.
  EXPECT_EQ(boundary, (std::set<int>{int(ground->getObjectId()), int(plate->getObjectId()), int(wall->getObjectId())}));
}

}  // namespace
