// A project that stays open while a project file of other units is opened beside it: the
// file's units become the session's, and the open project's values go over to them, so that
// they keep their size in the session, in the next save and after reopening that save. A file
// whose units this program does not know is refused and leaves the session as it was.

#include <gtest/gtest.h>
#include <hdf5.h>

#include <QFile>

#include "Fem/ProjectFem.h"
#include "FemProjectSupport.h"
#include "FemTestSupport.h"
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

/// Stores `text` as the variable-length text attribute `name` of the file's "/Units" group.
void setUnitsText(const std::string& file, const char* name, const std::string& text) {
  const hid_t handle = H5Fopen(file.c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
  ASSERT_GE(handle, 0) << file;
  const hid_t group = H5Gopen2(handle, "/Units", H5P_DEFAULT);
  EXPECT_GE(group, 0);
  if (H5Aexists(group, name) > 0) H5Adelete(group, name);
  const hid_t type = H5Tcopy(H5T_C_S1);
  H5Tset_size(type, H5T_VARIABLE);
  const hid_t space = H5Screate(H5S_SCALAR);
  const hid_t attribute = H5Acreate2(group, name, type, space, H5P_DEFAULT, H5P_DEFAULT);
  const char* value = text.c_str();
  EXPECT_GE(H5Awrite(attribute, type, &value), 0);
  H5Aclose(attribute);
  H5Sclose(space);
  H5Tclose(type);
  H5Gclose(group);
  H5Fclose(handle);
}

TEST_F(FemProjectUnitsTest, AFileOfUnitsThisProgramDoesNotKnowIsRefusedAndLeavesTheSessionAsItWas) {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  Obj::Application& app = *Obj::Application::_pcSingleton;
  useSystem("MMKS");
  const std::string folder = scratch("file");
  const std::string saved = folder + "/saved.kvdb";
  ASSERT_TRUE(saveAs(saved));
  app.close_all_projects();
  app.setApplicationFile("");
  const struct {
    const char* attribute;
    const char* text;
  } cases[] = {{"systemUnits", "FURLONG"},
               {"angleUnits", "Gradians"},
               {"angularVelocityUnits", "deg/s"},
               {"temperatureUnits", "Reaumur"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.attribute);
    const std::string file = folder + "/" + c.attribute + ".kvdb";
    QFile::remove(QString::fromStdString(file));
    ASSERT_TRUE(QFile::copy(QString::fromStdString(saved), QString::fromStdString(file)));
    setUnitsText(file, c.attribute, c.text);
    useSystem("MKS");
    const kvUnit::UnitSystemsDS before = hub->systems;
    femtest::ConsoleCapture console;
    EXPECT_FALSE(app.resume_from_file(Obj::AppDPHdf5DB, file.c_str()));
    EXPECT_TRUE(console.anyErrorContains(std::string("'") + c.text + "'")) << console.transcript();
    EXPECT_TRUE(app.get_projects().empty());
    EXPECT_EQ(hub->systems.system, before.system);
    EXPECT_EQ(hub->systems.angle, before.angle);
    EXPECT_EQ(hub->systems.angularVelocity, before.angularVelocity);
    EXPECT_EQ(hub->systems.temperature, before.temperature);
  }
  // The file as saved opens, in its own units.
  useSystem("MKS");
  ASSERT_TRUE(reopen(saved));
  EXPECT_EQ(hub->getSystemUnitsShortLabel(), "MMKS");
}

}  // namespace
