// A project that stays open while a project file of other units is opened beside it: the
// file's units become the session's, and the open project's values go over to them, so that
// they keep their size in the session, in the next save and after reopening that save.

#include <gtest/gtest.h>

#include "Fem/ProjectFem.h"
#include "FemProjectSupport.h"
#include "UnitsHub.h"

using femstand::FemTest;

namespace {

class FemProjectUnitsTest : public FemTest {
 protected:
  void SetUp() override {
    FemTest::SetUp();
    saved = kvUnit::UnitsHub::_pcSingleton->systems;
  }
  void TearDown() override {
    kvUnit::UnitsHub::_pcSingleton->systems = saved;
    FemTest::TearDown();
  }
  /// The session's unit system goes over to `system`, the open projects with it.
  static void useSystem(const char* system) {
    kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
    hub->setSystemUnits(QString(system));
    for (Obj::Project* project : Obj::Application::_pcSingleton->get_projects()) project->onUnitsChanged(hub->systems);
  }
  kvUnit::UnitSystemsDS saved;
};

TEST_F(FemProjectUnitsTest, AnOpenProjectKeepsItsSizesWhenAFileOfOtherUnitsIsOpenedBesideIt) {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  Obj::Application& app = *Obj::Application::_pcSingleton;
  // A file saved in millimetres.
  useSystem("MMKS");
  const std::string millimetres = scratch("mm") + "/mm.kvdb";
  ASSERT_TRUE(saveAs(millimetres));
  app.close_all_projects();
  app.setApplicationFile("");

  // A project in metres with a shell 2 mm thick and an ambient temperature of 300 K, with
  // ids that the file does not use (a stand-in project takes the file's ids meanwhile).
  useSystem("MKS");
  hub->setTemperatureUnits(QString("Kelvin"));
  newFemProject("Filler");
  Fem::ProjectFem* open = newFemProject("Open");
  Fem::FemPart* shell = addBox(open, 1, 1, 1, "Shell");
  shell->Thickness.set_value(0.002);
  open->AmbientTemperature.set_value(300.0);
  const unsigned int shellId = shell->getObjectId();
  ASSERT_TRUE(app.close_project("Filler"));

  // Opening the millimetre file beside it: the session works in millimetres and Celsius now.
  ASSERT_TRUE(app.resume_from_file(Obj::AppDPHdf5DB, millimetres.c_str()));
  ASSERT_EQ(hub->getSystemUnitsShortLabel(), "MMKS");
  EXPECT_NEAR(shell->Thickness.get_value(), 2.0, 1e-12);
  EXPECT_NEAR(open->AmbientTemperature.get_value(), 26.85, 1e-9);

  // Saved together and opened again in a session of metres, it comes back 2 mm thick.
  const std::string both = scratch("both") + "/both.kvdb";
  ASSERT_TRUE(saveAs(both));
  useSystem("MKS");
  ASSERT_TRUE(reopen(both));
  auto* again = dynamic_cast<Fem::ProjectFem*>(app.get_project("Open"));
  ASSERT_TRUE(again);
  auto* part = dynamic_cast<Fem::FemPart*>(again->get_object(shellId));
  ASSERT_TRUE(part);
  ASSERT_EQ(hub->getSystemUnitsShortLabel(), "MMKS");
  EXPECT_NEAR(part->Thickness.get_value(), 2.0, 1e-12);
  EXPECT_NEAR(again->AmbientTemperature.get_value(), 26.85, 1e-9);
}

}  // namespace
