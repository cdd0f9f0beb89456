// The JSON database export and the units of the project file.

#include <fstream>

#include <sys/stat.h>

#include <QDir>
#include <QFileInfo>
#include <json/json.h>

#include "Application.h"
#include "ModelTestSupport.h"
#include "PreferenceManager.h"
#include "Project.h"
#include "UnitsHub.h"

using Obj::Application;

namespace {

class Documents : public modeltest::ModelTest {
 protected:
  Application& app() { return *Application::_pcSingleton; }
};

Json::Value readJson(const std::string& path) {
  std::ifstream in(path);
  Json::Value root;
  Json::CharReaderBuilder builder;
  std::string errors;
  EXPECT_TRUE(Json::parseFromStream(builder, in, &root, &errors)) << errors;
  return root;
}

}  // namespace

TEST_F(Documents, JsonDatabaseNamesTheActiveProjectAndMakesTheFolders) {
  const std::string folder = modeltest::freshFolder("json-database");
  app().create_project("A", nullptr);
  app().create_project("B", nullptr);
  const std::string file = folder + "/db.json";
  ASSERT_TRUE(app().save_as_file(Obj::AppDPJsonDB, file.c_str()));
  const Json::Value root = readJson(file);
  EXPECT_EQ(root["doc"].asString(), "korvan_db");
  EXPECT_EQ(root["ver"].asString(), "3.4");
  EXPECT_EQ(root["active_proj_name"].asString(), "A");
  EXPECT_TRUE(root["active_proj_id"].isUInt());
  EXPECT_EQ(root["active_proj_id"].asUInt(), 1u);
  EXPECT_EQ(root["msg"].asString(), "This file is a Beta feature, schema may be revised in the future.");
  ASSERT_EQ(root["projects"].size(), 2u);
  EXPECT_TRUE(root["projects"][0].isNull());
  EXPECT_TRUE(QFileInfo(QString::fromStdString(folder + "/db/proj1")).isDir());
  EXPECT_TRUE(QFileInfo(QString::fromStdString(folder + "/db/proj2")).isDir());
  EXPECT_EQ(app().getApplicationFile(), file);
  // Written only: reading it back gives false, and the application file stays.
  EXPECT_FALSE(app().resume_from_file(Obj::AppDPJsonDB, file.c_str()));
  EXPECT_EQ(app().getApplicationFile(), file);

  // A file that cannot be written is a failure that keeps the old one.
  modeltest::ConsoleCapture console;
  const std::string folderInstead = folder + "/dir.json";
  QDir().mkpath(QString::fromStdString(folderInstead));
  EXPECT_FALSE(app().save_as_file(Obj::AppDPJsonDB, folderInstead.c_str()));
  EXPECT_TRUE(console.anyErrorContains("Cannot write the JSON database"));
  EXPECT_EQ(app().getApplicationFile(), file);

  // A named pipe of that name is neither replaced by a file nor written into.
  const std::string pipe = folder + "/pipe.json";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_FALSE(app().save_as_file(Obj::AppDPJsonDB, pipe.c_str()));
  struct stat after;
  ASSERT_EQ(::lstat(pipe.c_str(), &after), 0);
  EXPECT_TRUE(S_ISFIFO(after.st_mode));
  EXPECT_EQ(app().getApplicationFile(), file);
}

TEST_F(Documents, UnitsTravelWithTheFile) {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  const kvUnit::UnitSystemsDS saved = hub->systems;
  hub->setSystemUnits(QStringLiteral("NMMTON"));
  hub->setAngleUnits(QStringLiteral("Radians"));
  ASSERT_EQ(hub->getSystemUnitsShortLabel(), "NMMTON");
  const std::string folder = modeltest::freshFolder("units-file");
  app().create_project("U", nullptr);
  const std::string file = folder + "/u.kvdb";
  ASSERT_TRUE(app().save_as_file(Obj::AppDPHdf5DB, file.c_str()));
  EXPECT_NE(modeltest::h5dumpOf(file, {"-a", "/Units/systemUnits"}).find("\"NMMTON\""), std::string::npos);
  EXPECT_NE(modeltest::h5dumpOf(file, {"-a", "/Units/angleUnits"}).find("\"Radians\""), std::string::npos);

  // Opened elsewhere: the units hub takes the stored choice before projects are made, and the
  // preferences follow.
  app().close_all_projects();
  hub->setSystemUnits(QStringLiteral("SI"));
  hub->setAngleUnits(QStringLiteral("Degrees"));
  ASSERT_TRUE(app().resume_from_file(Obj::AppDPHdf5DB, file.c_str()));
  EXPECT_EQ(hub->getSystemUnitsShortLabel(), "NMMTON");
  EXPECT_EQ(hub->getUnitAngleLabel(), QStringLiteral("Radians"));
  Viraz::PreferenceManager* preferences = Application::getPrefMgr();
  EXPECT_EQ(preferences->getString(Viraz::KV_SETTING::KV_GENERAL_SYSTEM_UNITS), QStringLiteral("NMMTON"));
  EXPECT_EQ(preferences->getString(Viraz::KV_SETTING::KV_GENERAL_ANGLE_UNITS), QStringLiteral("Radians"));
  hub->systems = saved;
}
