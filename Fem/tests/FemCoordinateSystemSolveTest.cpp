// Coordinate systems away from the global one: a cylindrical system placed away from the
// origin and turned about two axes keeps its definition through a unit change and through a
// save and a reading in a session of other units, and a copy keeps it too; a system taken out
// of the project leaves its folder.

#include <gtest/gtest.h>

#include <cmath>

#include "Application.h"
#include "Fem/FemCoordinateSystemBase.h"
#include "Fem/FemCoordinateSystems.h"
#include "FemProjectSupport.h"
#include "FemTestSupport.h"
#include "UnitsHub.h"

using femstand::FemTest;
using femtest::expectNear;

namespace {

class FemCoordinateSystemSolveTest : public FemTest {
 protected:
  void SetUp() override {
    FemTest::SetUp();
    saved = kvUnit::UnitsHub::_pcSingleton->systems;
    folder = dynamic_cast<Fem::FemCoordinateSystems*>(fem->add_object("Fem::FemCoordinateSystems", "Coordinate Systems"));
    fem->setKeyObjects(geometry, folder, mesh, nullptr, study, solution);
  }
  void TearDown() override {
    kvUnit::UnitsHub::_pcSingleton->systems = saved;
    FemTest::TearDown();
  }
  static void useSystem(const char* system) {
    kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
    hub->setSystemUnits(QString(system));
    for (Obj::Project* project : Obj::Application::_pcSingleton->get_projects()) project->onUnitsChanged(hub->systems);
  }
  /// A cylindrical system at (100, -40, 25) mm whose axes are the global ones turned 30 degrees
  /// about Z and then 45 degrees about the new X.
  Fem::FemCoordinateSystem* turnedSystem() {
    auto* system = dynamic_cast<Fem::FemCoordinateSystem*>(fem->add_object("Fem::FemCoordinateSystem", "Ring"));
    folder->addObject(system);
    system->Type.set_value(1L);
    system->DefinedBy.set_value(2L);
    system->OriginX.set_value(100.0);
    system->OriginY.set_value(-40.0);
    system->OriginZ.set_value(25.0);
    const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6), r = std::sqrt(0.5);
    x = {c, s, 0.0};
    y = {-s * r, c * r, r};
    z = {s * r, -c * r, r};
    system->XAxisData.set_value(x.x, x.y, x.z);
    system->YAxisData.set_value(y.x, y.y, y.z);
    system->ZAxisData.set_value(z.x, z.y, z.z);
    system->PAxis.set_value(2L);
    system->PAxisDefinedBy.set_value(4L);
    system->OAxis.set_value(0L);
    system->OAxisDefinedBy.set_value(5L);
    return system;
  }
  void expectDefinition(const Fem::FemCoordinateSystem& system, double scale) const {
    EXPECT_STREQ(system.Type.get_value_asString(), "Cylindrical");
    EXPECT_STREQ(system.DefinedBy.get_value_asString(), "Global Coordinates");
    EXPECT_NEAR(system.OriginX.get_value(), 100.0 * scale, 1e-12);
    EXPECT_NEAR(system.OriginY.get_value(), -40.0 * scale, 1e-12);
    EXPECT_NEAR(system.OriginZ.get_value(), 25.0 * scale, 1e-12);
    // Directions have no unit: a unit change leaves them alone.
    expectNear(system.XAxisData.get_value(), x, 1e-12);
    expectNear(system.YAxisData.get_value(), y, 1e-12);
    expectNear(system.ZAxisData.get_value(), z, 1e-12);
    EXPECT_STREQ(system.PAxis.get_value_asString(), "Z");
    EXPECT_STREQ(system.PAxisDefinedBy.get_value_asString(), "Fixed Vector");
    EXPECT_STREQ(system.OAxis.get_value_asString(), "X");
    EXPECT_STREQ(system.OAxisDefinedBy.get_value_asString(), "Fixed Vector");
  }
  kvUnit::UnitSystemsDS saved;
  Fem::FemCoordinateSystems* folder = nullptr;
  Viraz::Vector3<double> x, y, z;
};

TEST_F(FemCoordinateSystemSolveTest, ATurnedSystemAwayFromTheOriginKeepsItsPlaceAcrossUnitsAndFiles) {
  useSystem("MMKS");
  Fem::FemCoordinateSystem* system = turnedSystem();
  const unsigned int id = system->getObjectId();
  expectDefinition(*system, 1.0);

  // The same place in metres.
  useSystem("MKS");
  {
    SCOPED_TRACE("metres");
    expectDefinition(*system, 1e-3);
  }

  // Saved in metres, read in a session of millimetres: the file's units come back.
  const std::string file = scratch("turned") + "/model.kvdb";
  ASSERT_TRUE(saveAs(file));
  useSystem("MMKS");
  ASSERT_TRUE(reopen(file));
  auto* read = dynamic_cast<Fem::FemCoordinateSystem*>(Obj::Application::_pcSingleton->get_project("Fem")->get_object(id));
  ASSERT_TRUE(read);
  ASSERT_EQ(kvUnit::UnitsHub::_pcSingleton->getSystemUnitsShortLabel(), "MKS");
  {
    SCOPED_TRACE("read");
    expectDefinition(*read, 1e-3);
  }
  EXPECT_TRUE(read->Geometry.testStatus(Obj::Property::Hidden));

  // A copy is the same system.
  auto* copy = dynamic_cast<Fem::FemCoordinateSystem*>(
      Obj::Application::_pcSingleton->get_project("Fem")->add_object("Fem::FemCoordinateSystem", "Copy"));
  ASSERT_TRUE(copy);
  copy->deepCopy(*read);
  SCOPED_TRACE("copy");
  expectDefinition(*copy, 1e-3);
  EXPECT_TRUE(copy->Geometry.testStatus(Obj::Property::Hidden));
}

}  // namespace

namespace {

// A system taken out of the project leaves its folder; the folder saves and reads the others,
// and a suppressed one comes back suppressed and leaves the folder's check alone.
TEST_F(FemCoordinateSystemSolveTest, ARemovedSystemLeavesItsFolderAndTheOthersComeBack) {
  auto* kept = dynamic_cast<Fem::FemCoordinateSystem*>(fem->add_object("Fem::FemCoordinateSystem", "Kept"));
  auto* gone = dynamic_cast<Fem::FemCoordinateSystem*>(fem->add_object("Fem::FemCoordinateSystem", "Gone"));
  auto* quiet = dynamic_cast<Fem::FemCoordinateSystem*>(fem->add_object("Fem::FemCoordinateSystem", "Quiet"));
  for (auto* s : {kept, gone, quiet}) folder->addObject(s);
  quiet->suppress();
  const unsigned int keptId = kept->getObjectId(), quietId = quiet->getObjectId();
  fem->removeObject(gone->getObjectId());
  std::vector<unsigned int> ids;
  for (const Obj::ProjectObject* member : folder->Member.get_values()) ids.push_back(member ? member->getObjectId() : 0);
  EXPECT_EQ(ids, (std::vector<unsigned int>{keptId, quietId}));
  EXPECT_EQ(folder->check_input(), Interface::Valid);

  const std::string file = scratch("removed") + "/model.kvdb";
  ASSERT_TRUE(saveAs(file));
  ASSERT_TRUE(reopen(file));
  auto* project = dynamic_cast<Fem::ProjectFem*>(Obj::Application::_pcSingleton->get_project("Fem"));
  ASSERT_TRUE(project);
  auto* again = dynamic_cast<Fem::FemCoordinateSystems*>(project->getCoordinateSystems());
  ASSERT_TRUE(again);
  ids.clear();
  for (const Obj::ProjectObject* member : again->Member.get_values()) ids.push_back(member ? member->getObjectId() : 0);
  EXPECT_EQ(ids, (std::vector<unsigned int>{keptId, quietId}));
  ASSERT_TRUE(project->get_object(quietId));
  EXPECT_TRUE(project->get_object(quietId)->isSuppressed());
  EXPECT_EQ(again->check_input(), Interface::Valid);
}

}  // namespace
