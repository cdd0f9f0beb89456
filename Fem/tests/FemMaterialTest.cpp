// Material objects, the material library and the material checker: the held material follows
// the object's id and label, the library's material file is written whole (a save fails when
// it cannot be written), exports answer the writer's status, reading restores the objects, and
// the checker passes the active parts only.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <json/json.h>
#include <tuple>
#include <vector>

#include "EditorCoreData.h"
#include "Fem/FemBCThermal.h"
#include "Fem/FemBodyLoads.h"
#include "Fem/FemMaterialChecker.h"
#include "Fem/FemSolutionHelper.h"
#include "Fem/MaterialObject.h"
#include "Fem/ProjectMaterial.h"
#include "FemBCSupport.h"
#include "FemProjectSupport.h"
#include "UnitsHub.h"
#include "IsolatedRead.h"
#include "MatPropDensity.h"
#include "MatPropIsotropicElasticity.h"
#include "MatPropJWL.h"
#include "MaterialHub.h"
#include "MyMaterial.h"
#include "MyMaterialProperty.h"


namespace {

using Kind = kvMat::MatPropertyType;

// Runs the body in a child process without root's override of file permissions (the user
// "nobody" when the tests run as root); the body's return value is the child's exit code.
int runUnprivileged(const std::function<int()>& body) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(99);
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

class FemMaterialTest : public bctest::BCTest {
 protected:
  void SetUp() override {
    BCTest::SetUp();
    kvMat::MaterialHub::initialize(0);
    library = newProject<Fem::ProjectMaterial>("Materials");
  }
  Fem::MaterialObject* addMaterial(const char* label, std::initializer_list<int> kinds) {
    auto* object = dynamic_cast<Fem::MaterialObject*>(library->add_object("Fem::MaterialObject", label));
    for (int kind : kinds)
      object->getMyMaterial()->addMatProperty(
          static_cast<Kind>(kind), new kvMat::MyMaterialProperty(static_cast<Kind>(kind), "Property", kvMat::Float));
    return object;
  }
  /// Glass, with a conductivity, in a second library "More"; null when it cannot be made.
  Fem::MaterialObject* addGlassToAnotherLibrary() {
    auto* more = newProject<Fem::ProjectMaterial>("More");
    auto* glass = dynamic_cast<Fem::MaterialObject*>(more->add_object("Fem::MaterialObject", "Glass"));
    if (glass)
      glass->getMyMaterial()->addMatProperty(static_cast<Kind>(570),
                                             new kvMat::MyMaterialProperty(static_cast<Kind>(570), "k", kvMat::Float));
    return glass;
  }
  Fem::FemPart* partWith(const char* label, unsigned int materialId) {
    Fem::FemPart* part = addBox(fem, 1, 1, 1, label);
    part->Material.set_valueId_no_event(materialId);
    return part;
  }
  bool checked(const char* expectedError = nullptr) {
    femtest::ConsoleCapture console;
    Fem::FemMaterialChecker checker(solution);
    const bool passed = checker.check();
    if (expectedError) EXPECT_TRUE(console.anyErrorContains(expectedError)) << expectedError;
    else EXPECT_TRUE(console.errors.empty()) << console.transcript();
    return passed;
  }

  Fem::ProjectMaterial* library = nullptr;
};

TEST_F(FemMaterialTest, MaterialObjectFollowsItsIdAndLabel) {
  auto* object = addMaterial("Steel", {});
  EXPECT_EQ(object->getObjectState(), Interface::Undefined);
  EXPECT_EQ(object->check_input(), 0);
  object->Label.set_value("Alloy");
  EXPECT_EQ(object->getMyMaterial()->getName(), "Alloy");
  object->setObjectId(77);
  EXPECT_EQ(object->getMyMaterial()->getId(), 77u);
  // The held material again, or none, changes nothing; a new one is adopted with the id.
  kvMat::MyMaterial* held = object->getMyMaterial();
  object->setMyMaterial(held);
  object->setMyMaterial(nullptr);
  EXPECT_EQ(object->getMyMaterial(), held);
  EXPECT_EQ(held->getName(), "Alloy");
  auto* adopted = new kvMat::MyMaterial(5, "Other");
  object->setMyMaterial(adopted);
  EXPECT_EQ(object->getMyMaterial(), adopted);
  EXPECT_EQ(adopted->getId(), 77u);
  // A material object computes nothing: no failure record.
  EXPECT_EQ(object->execute(), Obj::ProjectObject::StdReturn);
  object->suppress();
  EXPECT_EQ(object->check_input(), Interface::Suppressed);
  EXPECT_EQ(object->getCoreTableData(0, nullptr), nullptr);
  EXPECT_EQ(object->getCoreTableData(570, nullptr), nullptr);
  Json::Value record;
  object->save_jsonDB(record);
  EXPECT_EQ(record.size(), 3u);
  EXPECT_EQ(record["class"].asString(), "Fem::MaterialObject");
  Json::Value summary;
  Fem::ProjectMaterial empty;
  empty.save_jsonDB(summary);
  EXPECT_TRUE(summary["objects"].isNull());
}

TEST_F(FemMaterialTest, MaterialFileIsWrittenWithTheProjectAndAFailedWriteFailsTheSave) {
  auto* steel = addMaterial("Steel", {});
  const std::string folder = scratch("lib");
  const std::string file = folder + "/model.kvdb";
  ASSERT_TRUE(saveAs(file));
  const QString materials = QString::fromStdString(folder + "/model/MAT/material.kvmat");
  ASSERT_TRUE(QFileInfo(materials).isFile());
  const femtest::ToolResult lint = femtest::runTool("/usr/bin/xmllint", {"--noout", materials});
  EXPECT_EQ(lint.exitCode, 0) << lint.err;
  const unsigned int steelId = steel->getObjectId();

  ASSERT_TRUE(reopen(file));
  auto* again = dynamic_cast<Fem::ProjectMaterial*>(Obj::Application::_pcSingleton->get_project("Materials"));
  ASSERT_TRUE(again);
  auto* restored = dynamic_cast<Fem::MaterialObject*>(again->get_object(steelId));
  ASSERT_TRUE(restored);
  EXPECT_EQ(restored->getMyMaterial()->getId(), steelId);
  EXPECT_EQ(restored->getMyMaterial()->getName(), "Steel");
  EXPECT_FALSE(again->check_all_objects());  // no properties
  EXPECT_EQ(again->check_input(), Interface::Valid);
  EXPECT_EQ(again->getMaterial(steelId), restored->getMyMaterial());
  {
    femtest::ConsoleCapture console;
    EXPECT_EQ(again->getMaterial(9999), nullptr);
    EXPECT_TRUE(console.anyErrorContains("ID=9999"));
  }

  // A material folder that cannot be made fails the save; the project file stays as it was.
  const std::string blocked = scratch("blocked");
  QFile marker(QString::fromStdString(blocked + "/model"));
  ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
  marker.close();
  femtest::ConsoleCapture console;
  EXPECT_FALSE(saveAs(blocked + "/model.kvdb"));
}

// A material folder that its user may not write (the test's own user, made nobody when it is
// the superuser, for whom every folder is writable) fails the save in place, saying why.
TEST_F(FemMaterialTest, AMaterialFolderThatCannotBeWrittenFailsTheSaveSayingWhy) {
  addMaterial("Steel", {});
  const std::string folder = scratch("unwritable");
  const std::string file = folder + "/model.kvdb";
  ASSERT_TRUE(saveAs(file));
  const std::string materials = folder + "/model/MAT";
  // Everything beside the project file is open to every user but the material folder.
  ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
  QDirIterator entries(QString::fromStdString(folder), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                       QDirIterator::Subdirectories);
  while (entries.hasNext()) {
    const QFileInfo entry(entries.next());
    ASSERT_EQ(chmod(QFile::encodeName(entry.filePath()).constData(), entry.isDir() ? 0777 : 0666), 0);
  }
  ASSERT_EQ(chmod(materials.c_str(), 0555), 0);
  Viraz::IsolatedLimits limits;
  limits.seconds = 60;
  const Viraz::IsolatedOutcome o = Viraz::runIsolated(
      [&](std::string& out) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
          out = "cannot become nobody";
          return false;
        }
        femtest::ConsoleCapture console;
        try {
          out = saveAs(file) ? "saved" : "refused";
        } catch (const std::string& text) {
          out = text;
        }
        out += "\n" + console.transcript();
        return true;
      },
      limits);
  chmod(materials.c_str(), 0755);
  ASSERT_TRUE(o.ok()) << o.describe() << " " << o.data;
  EXPECT_EQ(o.data.substr(0, o.data.find('\n')), "Unable to write the material file of Materials.") << o.data;
  EXPECT_NE(o.data.find("Error: Cannot write the material file " + materials), std::string::npos) << o.data;
  EXPECT_NE(o.data.find(": the folder " + materials + " cannot be written.\n"), std::string::npos) << o.data;
}

// An application may hold more than one material library (only a solve wants exactly one):
// each library's materials come back with their properties when the project file is reopened,
// whichever library the save wrote first.
TEST_F(FemMaterialTest, EveryLibraryOfTheProjectGetsItsMaterialsBack) {
  auto* steel = addMaterial("Steel", {4, 514});
  auto* glass = addGlassToAnotherLibrary();
  ASSERT_TRUE(glass);
  const struct {
    const char* library;
    unsigned int id;
    const char* name;
    std::vector<int> kinds;
  } held[] = {
      {"Materials", steel->getObjectId(), "Steel", {4, 514}},
      {"More", glass->getObjectId(), "Glass", {570}},
  };
  ASSERT_NE(held[0].id, held[1].id);
  const std::string file = scratch("two libraries") + "/model.kvdb";
  ASSERT_TRUE(saveAs(file));
  ASSERT_TRUE(reopen(file));
  for (const auto& c : held) {
    SCOPED_TRACE(c.library);
    auto* again = dynamic_cast<Fem::ProjectMaterial*>(Obj::Application::_pcSingleton->get_project(c.library));
    ASSERT_TRUE(again);
    auto* restored = dynamic_cast<Fem::MaterialObject*>(again->get_object(c.id));
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->getMyMaterial()->getName().toStdString(), c.name);
    EXPECT_EQ(restored->getMyMaterial()->getProperties().size(), c.kinds.size());
    for (int kind : c.kinds) EXPECT_TRUE(restored->getMyMaterial()->hasProperty(static_cast<Kind>(kind))) << kind;
  }
}

// A material that comes back from a reopened project without the properties it was saved with is
// named in a warning, with the reason: its material file is missing, cannot be read or holds no
// record of its ID. A material the file gives back is not named.
TEST_F(FemMaterialTest, MaterialsThatComeBackWithoutTheirPropertiesAreNamed) {
  auto* steel = addMaterial("Steel", {4, 514});
  auto* glass = addMaterial("Glass", {570});
  const unsigned int steelId = steel->getObjectId(), glassId = glass->getObjectId();
  const std::string folder = scratch("unread materials");
  const std::string file = folder + "/model.kvdb", materials = folder + "/model/MAT/material.kvmat";
  ASSERT_TRUE(saveAs(file));
  const std::string saved = femtest::fileText(materials);
  std::string renumbered = saved;
  const std::string glassRecord = "<ID>" + std::to_string(glassId) + "</ID>";
  ASSERT_NE(renumbered.find(glassRecord), std::string::npos) << saved;
  renumbered.replace(renumbered.find(glassRecord), glassRecord.size(), "<ID>x</ID>");
  const struct {
    const char* name;
    std::string content;  // none: the file is removed
    std::vector<std::string> unread;
    const char* reason;
  } cases[] = {{"missing", "", {"Steel", "Glass"}, "is missing"},
               {"damaged", saved.substr(0, saved.size() / 2), {"Steel", "Glass"}, "cannot be read"},
               {"renumbered", renumbered, {"Glass"}, "holds no record of its ID"},
               {"whole", saved, {}, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.content.empty()) {
      ASSERT_TRUE(QFile::remove(QString::fromStdString(materials)));
    } else {
      std::ofstream(materials, std::ios::binary | std::ios::trunc) << c.content;
    }
    femtest::ConsoleCapture console;
    ASSERT_TRUE(reopen(file)) << console.transcript();
    auto* again = dynamic_cast<Fem::ProjectMaterial*>(Obj::Application::_pcSingleton->get_project("Materials"));
    ASSERT_TRUE(again);
    std::string warnings;
    for (const std::string& w : console.warnings) warnings += w;
    for (const char* name : {"Steel", "Glass"}) {
      const bool unread = std::find(c.unread.begin(), c.unread.end(), name) != c.unread.end();
      const std::string said = "'" + std::string(name) + "'";
      EXPECT_EQ(warnings.find(said) != std::string::npos, unread) << name << "\n" << warnings;
      auto* restored = dynamic_cast<Fem::MaterialObject*>(again->get_object(std::string(name) == "Steel" ? steelId : glassId));
      ASSERT_TRUE(restored) << name;
      EXPECT_EQ(restored->getMyMaterial()->getProperties().empty(), unread) << name;
    }
    if (!c.unread.empty()) {
      EXPECT_NE(warnings.find(c.reason), std::string::npos) << warnings;
      EXPECT_NE(warnings.find(materials), std::string::npos) << warnings;
    }
  }
}

// A material file that was there at the opening but could not be read then (the process out of
// descriptors or memory, the file damaged for the moment) still holds the properties of the
// materials that came back without them: a save while it still cannot be read is refused and
// leaves the project file and the material file as they were; once it can be read again, the
// save gives those materials their records, and a material given properties or a label since
// the opening keeps them.
TEST_F(FemMaterialTest, AMaterialFileThatCouldNotBeReadAtTheOpeningIsNotWrittenAway) {
  auto* steel = addMaterial("Steel", {4, 514});
  auto* glass = addMaterial("Glass", {570});
  const unsigned int steelId = steel->getObjectId(), glassId = glass->getObjectId();
  const std::string folder = scratch("unread, then read");
  const std::string file = folder + "/model.kvdb", materials = folder + "/model/MAT/material.kvmat";
  ASSERT_TRUE(saveAs(file));
  const std::string saved = femtest::fileText(materials);
  std::ofstream(materials, std::ios::binary | std::ios::trunc) << saved.substr(0, saved.size() / 2);
  {
    femtest::ConsoleCapture console;
    ASSERT_TRUE(reopen(file)) << console.transcript();
  }
  auto* again = dynamic_cast<Fem::ProjectMaterial*>(Obj::Application::_pcSingleton->get_project("Materials"));
  ASSERT_TRUE(again);
  auto* iron = dynamic_cast<Fem::MaterialObject*>(again->get_object(steelId));
  auto* edited = dynamic_cast<Fem::MaterialObject*>(again->get_object(glassId));
  ASSERT_TRUE(iron && edited);
  ASSERT_TRUE(iron->getMyMaterial()->getProperties().empty());
  // Edited since the opening: Steel renamed, Glass given a property of its own.
  iron->Label.set_value("Iron");
  edited->getMyMaterial()->addMatProperty(static_cast<Kind>(4),
                                          new kvMat::MyMaterialProperty(static_cast<Kind>(4), "E", kvMat::Float));
  auto trySave = [](const std::function<bool()>& save) {
    try {
      return save();
    } catch (const std::string&) {
      return false;
    }
  };

  const std::string projectBefore = femtest::fileText(file), materialsBefore = femtest::fileText(materials);
  {
    femtest::ConsoleCapture console;
    EXPECT_FALSE(trySave([&] { return saveAs(file); }));
    EXPECT_TRUE(console.anyErrorContains(materials + " could not be read at the opening and still cannot be read"))
        << console.transcript();
    EXPECT_TRUE(console.anyErrorContains("'Iron'")) << console.transcript();
    EXPECT_FALSE(console.anyErrorContains("'Glass'")) << console.transcript();
  }
  EXPECT_TRUE(femtest::fileText(file) == projectBefore) << "the project file changed";
  EXPECT_TRUE(femtest::fileText(materials) == materialsBefore) << "the material file changed";

  std::ofstream(materials, std::ios::binary | std::ios::trunc) << saved;
  const std::string elsewhere = scratch("saved elsewhere") + "/copy.kvdb";
  for (const std::string& target : {elsewhere, file}) {
    SCOPED_TRACE(target);
    femtest::ConsoleCapture console;
    ASSERT_TRUE(trySave([&] { return saveAs(target); })) << console.transcript();
  }
  for (const std::string& target : {elsewhere, file}) {
    SCOPED_TRACE(target);
    femtest::ConsoleCapture console;
    ASSERT_TRUE(reopen(target)) << console.transcript();
    EXPECT_TRUE(console.warnings.empty()) << console.transcript();
    auto* reopened = dynamic_cast<Fem::ProjectMaterial*>(Obj::Application::_pcSingleton->get_project("Materials"));
    ASSERT_TRUE(reopened);
    const struct {
      unsigned int id;
      const char* name;
      std::vector<int> kinds;
    } held[] = {{steelId, "Iron", {4, 514}}, {glassId, "Glass", {4}}};
    for (const auto& c : held) {
      SCOPED_TRACE(c.name);
      auto* restored = dynamic_cast<Fem::MaterialObject*>(reopened->get_object(c.id));
      ASSERT_TRUE(restored);
      EXPECT_EQ(restored->getMyMaterial()->getName().toStdString(), c.name);
      EXPECT_EQ(restored->getMyMaterial()->getProperties().size(), c.kinds.size());
      for (int kind : c.kinds) EXPECT_TRUE(restored->getMyMaterial()->hasProperty(static_cast<Kind>(kind))) << kind;
    }
  }
}

// A material file that cannot even be looked at for the moment (a folder on the way that may
// not be searched) is no missing one: it is told as one that cannot be read and remembered as
// such, so that the save once it can be looked at again gives the materials their records back.
TEST_F(FemMaterialTest, AMaterialFileThatCouldNotBeLookedAtIsNoMissingOne) {
  const unsigned int steelId = addMaterial("Steel", {4, 514})->getObjectId();
  // The project lies where the child can reach it.
  const femtest::ChildReachableFolder reachable("korvan-not-looked-at");
  const std::string& folder = reachable.path;
  ASSERT_FALSE(folder.empty());
  const std::string file = folder + "/model.kvdb", closed = folder + "/model/MAT";
  ASSERT_TRUE(saveAs(file));
  // The child runs without root's override of permissions; the project is made its own.
  ASSERT_TRUE(reachable.giveToChild());
  const int code = runUnprivileged([&] {
    if (::access(file.c_str(), R_OK | W_OK) != 0) return 50;  // a temporary folder closed to the child
    if (::chmod(closed.c_str(), 0) != 0) return 1;
    std::string warnings;
    bool opened = false;
    {
      femtest::ConsoleCapture console;
      opened = reopen(file);
      for (const std::string& w : console.warnings) warnings += w;
    }
    if (::chmod(closed.c_str(), 0755) != 0) return 2;
    if (!opened) return 3;
    if (warnings.find("cannot be read") == std::string::npos) return 4;
    try {
      femtest::ConsoleCapture console;
      if (!saveAs(file)) return 5;
    } catch (const std::string&) {
      return 6;
    }
    femtest::ConsoleCapture console;
    if (!reopen(file)) return 7;
    // The child may not write the preferences of the session: only what it says of the materials counts.
    for (const std::string& w : console.warnings)
      if (w.find("without its properties") != std::string::npos) return 8;
    auto* again = dynamic_cast<Fem::ProjectMaterial*>(Obj::Application::_pcSingleton->get_project("Materials"));
    auto* steel = again ? dynamic_cast<Fem::MaterialObject*>(again->get_object(steelId)) : nullptr;
    if (!steel || steel->getMyMaterial()->getProperties().size() != 2) return 9;
    return 0;
  });
  if (code == 50) GTEST_SKIP() << "the child cannot reach " << folder;
  EXPECT_EQ(code, 0) << "1, 2: chmod; 3: open; 4: not told unread; 5, 6: save; 7: reopen; 8, 9: properties lost";
}

// Every library writes the one material file of the project: whichever library the save writes
// first, the materials of each library that came back without properties from a file unreadable
// at the opening take them back from it.
TEST_F(FemMaterialTest, EveryLibraryTakesBackWhatAMaterialFileUnreadableAtTheOpeningHeld) {
  const unsigned int steelId = addMaterial("Steel", {4, 514})->getObjectId();
  auto* glass = addGlassToAnotherLibrary();
  ASSERT_TRUE(glass);
  const unsigned int glassId = glass->getObjectId();
  const std::string file = scratch("two libraries, unread") + "/model.kvdb";
  const std::string materials = scratch("two libraries, unread") + "/model/MAT/material.kvmat";
  ASSERT_TRUE(saveAs(file));
  const std::string saved = femtest::fileText(materials);
  std::ofstream(materials, std::ios::binary | std::ios::trunc) << saved.substr(0, saved.size() / 3);
  {
    femtest::ConsoleCapture console;
    ASSERT_TRUE(reopen(file)) << console.transcript();
  }
  std::ofstream(materials, std::ios::binary | std::ios::trunc) << saved;
  ASSERT_TRUE(saveAs(file));
  femtest::ConsoleCapture console;
  ASSERT_TRUE(reopen(file)) << console.transcript();
  EXPECT_TRUE(console.warnings.empty()) << console.transcript();
  for (const auto& [name, id, kinds] : {std::tuple{"Materials", steelId, std::size_t(2)}, {"More", glassId, std::size_t(1)}}) {
    SCOPED_TRACE(name);
    auto* library = dynamic_cast<Fem::ProjectMaterial*>(Obj::Application::_pcSingleton->get_project(name));
    ASSERT_TRUE(library);
    auto* restored = dynamic_cast<Fem::MaterialObject*>(library->get_object(id));
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->getMyMaterial()->getProperties().size(), kinds);
  }
}

// The material file written outside a save (saveMaterialToXML) is the one a save writes: it holds
// the materials of every library, and while a material file that could not be read at the
// opening still cannot be read it is not written away, the file staying as it was.
TEST_F(FemMaterialTest, TheMaterialFileWrittenOutsideASaveIsTheOneASaveWrites) {
  const unsigned int steelId = addMaterial("Steel", {4, 514})->getObjectId();
  auto* glass = addGlassToAnotherLibrary();
  ASSERT_TRUE(glass);
  const unsigned int glassId = glass->getObjectId();
  const std::string folder = scratch("material file outside a save");
  const std::string file = folder + "/model.kvdb", materials = folder + "/model/MAT/material.kvmat";
  ASSERT_TRUE(saveAs(file));
  const std::string saved = femtest::fileText(materials);
  const auto library = [](const char* name) {
    return dynamic_cast<Fem::ProjectMaterial*>(Obj::Application::_pcSingleton->get_project(name));
  };
  // Every library's materials come back with their properties from what it wrote.
  const auto propertiesBack = [&] {
    femtest::ConsoleCapture console;
    EXPECT_TRUE(reopen(file)) << console.transcript();
    EXPECT_TRUE(console.warnings.empty()) << console.transcript();
    for (const auto& [name, id, kinds] : {std::tuple{"Materials", steelId, std::size_t(2)}, {"More", glassId, std::size_t(1)}}) {
      auto* restored = library(name) ? dynamic_cast<Fem::MaterialObject*>(library(name)->get_object(id)) : nullptr;
      EXPECT_TRUE(restored && restored->getMyMaterial()->getProperties().size() == kinds) << name;
    }
  };
  ASSERT_TRUE(reopen(file));
  ASSERT_TRUE(library("Materials"));
  EXPECT_EQ(library("Materials")->saveMaterialToXML().toStdString(), materials);
  // Python's XML reader finds every library's materials in the file written, each with its
  // properties.
  const femtest::ToolResult read = femtest::runTool(
      QStringLiteral("/usr/bin/python3"),
      {QStringLiteral("-c"),
       QStringLiteral("import sys, xml.etree.ElementTree as T\n"
                      "for m in T.parse(sys.argv[1]).getroot().iter('BulkDetails'):\n"
                      "    print(m.findtext('ID'), len(m.findall('PropertyData')))"),
       QString::fromStdString(materials)});
  ASSERT_EQ(read.exitCode, 0) << read.err;
  EXPECT_NE(read.out.find(std::to_string(steelId) + " 2\n"), std::string::npos) << read.out;
  EXPECT_NE(read.out.find(std::to_string(glassId) + " 1\n"), std::string::npos) << read.out;
  propertiesBack();

  std::ofstream(materials, std::ios::binary | std::ios::trunc) << saved.substr(0, saved.size() / 3);
  {
    femtest::ConsoleCapture console;
    ASSERT_TRUE(reopen(file)) << console.transcript();
  }
  const std::string damaged = femtest::fileText(materials);
  {
    femtest::ConsoleCapture console;
    EXPECT_EQ(library("More")->saveMaterialToXML().toStdString(), "");
    EXPECT_TRUE(console.anyErrorContains("Error: The material file " + materials + " is not written: the material file " +
                                         materials + " could not be read at the opening and still cannot be read"))
        << console.transcript();
  }
  EXPECT_TRUE(femtest::fileText(materials) == damaged) << "the material file changed";
  // Once it can be read again, the materials take their properties back from it first.
  std::ofstream(materials, std::ios::binary | std::ios::trunc) << saved;
  EXPECT_EQ(library("More")->saveMaterialToXML().toStdString(), materials);
  propertiesBack();
}

// Something other than a material file in the place of "material.kvmat" at the opening is named
// in the warning of the materials that come back without their properties, where it was taken
// for a missing file; the next save refuses to replace it, saying what it is, and leaves it.
TEST_F(FemMaterialTest, WhatStandsInThePlaceOfTheMaterialFileIsNamed) {
  addMaterial("Steel", {4, 514});
  const std::string folder = scratch("no material file in its place");
  const std::string file = folder + "/model.kvdb", materials = folder + "/model/MAT/material.kvmat";
  ASSERT_TRUE(saveAs(file));
  const std::string projectBytes = femtest::fileText(file);
  const struct {
    const char* what;
    std::function<bool()> make;
    bool saved;  // the next save goes through, writing the file the link leads to
  } cases[] = {
      {"a folder", [&] { return ::mkdir(materials.c_str(), 0755) == 0; }, false},
      {"a named pipe", [&] { return ::mkfifo(materials.c_str(), 0644) == 0; }, false},
      {"a link in a loop of links", [&] { return ::symlink("material.kvmat", materials.c_str()) == 0; }, false},
      {"a link that leads to nothing that is there",
       [&] { return ::symlink("elsewhere.kvmat", materials.c_str()) == 0; }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::error_code error;
    std::filesystem::remove(materials, error);
    std::filesystem::remove(folder + "/model/MAT/elsewhere.kvmat", error);
    ASSERT_TRUE(c.make());
    {
      femtest::ConsoleCapture console;
      ASSERT_TRUE(reopen(file)) << console.transcript();
      std::string warnings;
      for (const std::string& w : console.warnings) warnings += w;
      EXPECT_NE(warnings.find("its material file " + materials + " is " + c.what + "."), std::string::npos) << warnings;
      EXPECT_EQ(warnings.find("is missing"), std::string::npos) << warnings;
    }
    femtest::ConsoleCapture console;
    bool done = false;
    try {
      done = saveAs(file);
    } catch (const std::string&) {
    }
    EXPECT_EQ(done, c.saved) << console.transcript();
    if (c.saved) continue;
    EXPECT_TRUE(console.anyErrorContains(std::string("it is ") + c.what)) << console.transcript();
    EXPECT_TRUE(femtest::fileText(file) == projectBytes) << "the project file changed";
    struct stat there {};
    EXPECT_EQ(::lstat(materials.c_str(), &there), 0);
    EXPECT_FALSE(S_ISREG(there.st_mode));
  }
  std::error_code error;
  std::filesystem::remove(materials, error);
}

// A solve copies the materials it solves with into its study folder; the material file beside
// the project file stays the one of the last save, so that the saved project reopens with the
// materials it was saved with, whatever was changed since.
TEST_F(FemMaterialTest, ASolvesMaterialCopyLeavesTheSavedMaterialFile) {
  auto* steel = addMaterial("Steel", {4, 514});
  const unsigned int steelId = steel->getObjectId();
  const std::string folder = scratch("solved");
  const std::string file = folder + "/model.kvdb";
  ASSERT_TRUE(saveAs(file));
  const std::string saved = femtest::fileText(folder + "/model/MAT/material.kvmat");
  // Changed after the save: Steel goes, Glass comes, and a study runs with them.
  library->removeObject(steelId);
  addMaterial("Glass", {570});
  const std::string run = folder + "/model/proj1";
  Fem::FemSolutionHelper(solution).genCopyMaterialXML(QString::fromStdString(run));
  const std::string copy = femtest::fileText(run + "/MatML.xml");
  EXPECT_NE(copy.find("Glass"), std::string::npos) << copy;
  EXPECT_EQ(copy.find("Steel"), std::string::npos) << copy;
  EXPECT_TRUE(femtest::fileText(folder + "/model/MAT/material.kvmat") == saved)
      << "the saved material file changed";

  {
    femtest::ConsoleCapture console;
    ASSERT_TRUE(reopen(file)) << console.transcript();
  }
  auto* again = dynamic_cast<Fem::ProjectMaterial*>(Obj::Application::_pcSingleton->get_project("Materials"));
  ASSERT_TRUE(again);
  auto* restored = dynamic_cast<Fem::MaterialObject*>(again->get_object(steelId));
  ASSERT_TRUE(restored);
  EXPECT_EQ(restored->getMyMaterial()->getProperties().size(), 2u);
}

TEST_F(FemMaterialTest, ExportsAnswerByTheirSuffixAndTheWritersStatus) {
  addMaterial("Steel", {});
  const std::string folder = scratch("export");
  EXPECT_TRUE(library->exportToFile(QString::fromStdString(folder + "/lib.XML")));
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(folder + "/lib.XML")));
  {
    femtest::ConsoleCapture console;
    EXPECT_FALSE(library->exportToFile(QString::fromStdString(folder + "/lib")));
    EXPECT_TRUE(console.anyErrorContains("no suffix"));
  }
  {
    femtest::ConsoleCapture console;
    EXPECT_FALSE(library->exportToFile(QString::fromStdString(folder + "/lib.json")));
    EXPECT_TRUE(console.anyErrorContains("invalid suffix"));
  }
  // A file that cannot be written in its folder fails with a word that names it, whatever its
  // format.
  for (const char* name : {"lib.xml", "lib.inp"}) {
    SCOPED_TRACE(name);
    femtest::ConsoleCapture console;
    const std::string path = folder + "/missing/folder/" + name;
    EXPECT_FALSE(library->exportToFile(QString::fromStdString(path)));
    EXPECT_TRUE(console.anyErrorContains("\"" + path + "\"")) << console.transcript();
  }
}

// The solver decks of a library's materials by the file's suffix: each in its own solver's syntax,
// the steel's modulus in the deck.
TEST_F(FemMaterialTest, TheMaterialDecksGoByTheirSuffix) {
  kvUnit::UnitsHub& hub = *kvUnit::UnitsHub::_pcSingleton;
  const kvUnit::UnitSystemsDS saved = hub.systems;
  hub.systems.system = kvUnit::UnitSystemType(1);  // SI
  Fem::MaterialObject* steel = addMaterial("Steel", {});
  femtest::giveSteel(*steel->getMyMaterial(), 2.1e11, 0.3, 7850.0, 50.0, 460.0);
  const std::string folder = scratch("material decks");
  const struct {
    const char* file;
    const char* card;  // the card of the solver's syntax that carries the elasticity (any case)
  } cases[] = {{"steel.inp", "*ELASTIC"}, {"steel.cnt", "!ELASTIC"}, {"STEEL.RAD", "/MAT/"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = folder + "/" + c.file;
    femtest::ConsoleCapture console;
    EXPECT_TRUE(library->exportToFile(QString::fromStdString(path))) << console.transcript();
    std::string text = femtest::fileText(path);
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char ch) { return char(std::toupper(ch)); });
    EXPECT_NE(text.find(c.card), std::string::npos) << text;
    EXPECT_TRUE(text.find("2.1E+11") != std::string::npos || text.find("210000000000") != std::string::npos) << text;
  }
  hub.systems = saved;
}

TEST_F(FemMaterialTest, CheckerPassesActivePartsWithTheirMaterials) {
  EXPECT_TRUE(checked());  // no parts
  auto* steel = addMaterial("Steel", {514});  // a structural study needs an elasticity
  Fem::FemPart* part = partWith("Bracket", steel->getObjectId());
  EXPECT_TRUE(checked());
  // A suppressed part or an operand of another part is not meshed and needs no material.
  Fem::FemPart* hidden = partWith("Hidden", 4242);
  hidden->suppress();
  Fem::FemPart* operand = partWith("Operand", 4243);
  operand->setChild();
  EXPECT_TRUE(checked());
  hidden->unsuppress();
  EXPECT_FALSE(checked("(ID=4242) for the part \"Hidden\""));
  hidden->suppress();

  // Thermal: conductivity always, density and specific heat for a transient study.
  fem->PhysicsType.set_value(1L);
  EXPECT_FALSE(checked("'thermal conductivity' is not found in material object Steel"));
  steel->getMyMaterial()->addMatProperty(static_cast<Kind>(571),
                                         new kvMat::MyMaterialProperty(static_cast<Kind>(571), "k", kvMat::Float));
  EXPECT_TRUE(checked());
  fem->AnalysisType.set_value(1L);
  EXPECT_FALSE(checked("'density' is not found"));
  steel->getMyMaterial()->addMatProperty(Kind::Density, new kvMat::MyMaterialProperty(Kind::Density, "rho", kvMat::Float));
  EXPECT_FALSE(checked("'specific heat' is not found"));
  steel->getMyMaterial()->addMatProperty(Kind::SpecificHeatCp,
                                         new kvMat::MyMaterialProperty(Kind::SpecificHeatCp, "cp", kvMat::Float));
  EXPECT_TRUE(checked());
  (void)part;

  // A suppressed property takes no part in the solve, as in the deck: the check passes only on
  // an active one of each kind the study needs (ccx stops on "no density was assigned" or "no
  // specific heat", or lets no heat flow through the part).
  kvMat::MyMaterial* held = steel->getMyMaterial();
  held->addMatProperty(static_cast<Kind>(570),
                       new kvMat::MyMaterialProperty(static_cast<Kind>(570), "k", kvMat::Float));
  const struct {
    std::vector<int> suppressed;
    long analysis;  // 0 steady, 1 transient
    const char* error;
  } inactive[] = {
      {{571}, 1, nullptr},  // the isotropic conductivity conducts
      {{570, 571}, 0, "'thermal conductivity' is not found in material object Steel"},
      {{4}, 1, "'density' is not found in material object Steel"},
      {{4}, 0, nullptr},  // a steady study needs no density
      {{202}, 1, "'specific heat' is not found in material object Steel"},
  };
  for (const auto& c : inactive) {
    SCOPED_TRACE(c.error ? c.error : "passes");
    fem->AnalysisType.set_value(c.analysis);
    for (int kind : c.suppressed) held->getMatProperty(static_cast<Kind>(kind))->getSuppressProperty()->setValue(true);
    EXPECT_EQ(checked(c.error), c.error == nullptr);
    for (int kind : c.suppressed) held->getMatProperty(static_cast<Kind>(kind))->getSuppressProperty()->setValue(false);
  }
  EXPECT_TRUE(checked());

  // The parts take their materials from the one open material library: with two open, or with
  // none, the solve stops, and says why (before, it ended without a word).
  auto* more = newProject<Fem::ProjectMaterial>("More");
  EXPECT_FALSE(checked("2 material libraries are open"));
  ASSERT_TRUE(Obj::Application::_pcSingleton->close_project(more->getProjectName()));
  EXPECT_TRUE(checked());
  ASSERT_TRUE(Obj::Application::_pcSingleton->close_project(library->getProjectName()));
  library = nullptr;
  EXPECT_FALSE(checked("no material library is open"));
}

// A transient heat study takes each part's heat capacity from its material: the CalculiX block
// writes a specific heat at constant pressure, one at constant volume and a heat capacity per
// volume (divided by the density) alike as *Specific heat, and Elmer's section each as its Heat
// Capacity. A material of any one of them passes, in a heat study and in the heat-transfer step of
// a structural study, where before only one of constant pressure did ("'specific heat' is not
// found"); one of none, or of one suppressed, is refused, and so is one without a specific heat at
// constant pressure for FrontISTR, whose mesh takes that one alone.
TEST_F(FemMaterialTest, CheckerTakesEveryHeatCapacityThatTheDecksWriteForATransientHeatStudy) {
  const struct {
    const char* what;
    int kind;
    bool suppressed;
    bool passes;
  } table[] = {
      {"specific heat at constant pressure", 202, false, true},
      {"specific heat at constant volume", 203, false, true},
      {"heat capacity per volume", 205, false, true},
      {"specific heat at constant volume, suppressed", 203, true, false},
      {"no heat capacity", 0, false, false},
  };
  Fem::FemStudySettings* settings = study->getSettings();
  settings->Solver.set_value(1L);  // CalculiX
  for (const auto& c : table)
    for (const long physics : {1L, 0L}) {  // thermal, then structural with a heat-transfer step
      SCOPED_TRACE(std::string(c.what) + (physics == 1 ? ", heat study" : ", heat step of a structural study"));
      fem->PhysicsType.set_value(physics);
      fem->AnalysisType.set_value(1L);
      settings->StudyType.set_value(7L);  // heat transfer
      std::vector<int> all = {514, 570, 4};  // elastic, conductive, dense
      if (c.kind) all.push_back(c.kind);
      auto* material = addMaterial("Store", {});
      for (int kind : all)
        material->getMyMaterial()->addMatProperty(
            static_cast<Kind>(kind), new kvMat::MyMaterialProperty(static_cast<Kind>(kind), "Property", kvMat::Float));
      if (c.suppressed)
        material->getMyMaterial()->getMatProperty(static_cast<Kind>(c.kind))->getSuppressProperty()->setValue(true);
      Fem::FemPart* part = partWith("Block", material->getObjectId());
      EXPECT_EQ(checked(c.passes ? nullptr : "'specific heat' is not found in material object Store"), c.passes);
      fem->removeObject(part->getObjectId());
      library->removeObject(material->getObjectId());
    }
  // The FrontISTR mesh's material item takes a specific heat at constant pressure alone.
  fem->PhysicsType.set_value(1L);
  fem->AnalysisType.set_value(1L);
  settings->Solver.set_value(3L);  // FrontISTR
  auto* material = addMaterial("Store", {570, 4, 203});
  partWith("Block", material->getObjectId());
  EXPECT_FALSE(checked("'specific heat' is not found in material object Store"));
  material->getMyMaterial()->addMatProperty(
      Kind::SpecificHeatCp, new kvMat::MyMaterialProperty(Kind::SpecificHeatCp, "Property", kvMat::Float));
  material->getMyMaterial()->getMatProperty(Kind::SpecificHeatCv)->getSuppressProperty()->setValue(true);
  EXPECT_TRUE(checked());
}

// A temperature load strains a structural study's parts by their materials' thermal expansion:
// ccx solves a part whose material has none without a word, with no thermal strain at all. Each
// part that a temperature load reaches (by its body or by a face) needs an active
// expansion; the parts it does not reach, and a suppressed load, need none.
TEST_F(FemMaterialTest, CheckerRefusesAPartThatATemperatureLoadReachesWithoutAThermalExpansion) {
  // Both conduct, as the heat-transfer steps below need.
  auto* steel = addMaterial("Steel", {514, 570});
  auto* invar = addMaterial("Invar", {514, 531, 570});
  Fem::FemPart* hot = partWith("Hot", steel->getObjectId());
  partWith("Cold", steel->getObjectId());
  auto* heat = add<Fem::FemBCTemperature>("Fem::FemBCTemperature", "Heat");
  ASSERT_NE(heat, nullptr);
  const std::string refusal = "'thermal expansion' is not found in material object Steel, which the temperature "
                              "load \"Heat\" on the part \"Hot\" needs";
  const struct {
    const char* what;
    const char* entity;
    bool suppressed;
    const char* error;
  } cases[] = {
      {"the body", "Body1", false, refusal.c_str()},
      {"a face", "Face3", false, refusal.c_str()},
      {"suppressed", "Body1", true, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    heat->Geometry.set_values_no_event({hot}, {c.entity});
    if (c.suppressed) heat->suppress();
    EXPECT_EQ(checked(c.error), c.error == nullptr);
    if (c.suppressed) heat->unsuppress();
  }
  // With an expansion the part takes its strain; the unloaded part needs none. A suppressed
  // expansion strains nothing.
  heat->Geometry.set_values_no_event({hot}, {"Body1"});
  hot->Material.set_valueId_no_event(invar->getObjectId());
  EXPECT_TRUE(checked());
  invar->getMyMaterial()->getMatProperty(static_cast<Kind>(531))->getSuppressProperty()->setValue(true);
  EXPECT_FALSE(checked("'thermal expansion' is not found in material object Invar"));
  invar->getMyMaterial()->getMatProperty(static_cast<Kind>(531))->getSuppressProperty()->setValue(false);
  // CalculiX steps that all transfer heat take the temperature as their unknown and strain
  // nothing; a static step after them expands the part by the temperatures they found.
  hot->Material.set_valueId_no_event(steel->getObjectId());
  Fem::FemStudySettings* settings = study->getSettings();
  settings->Solver.set_value(1L);  // CalculiX
  settings->StudyType.set_value(7L);  // heat transfer
  EXPECT_TRUE(checked());
  setSteps(2);
  setCurrentStep(2);
  settings->StudyType.set_value(0L);  // static
  EXPECT_FALSE(checked(refusal.c_str()));
  setCurrentStep(1);
  settings->StudyType.set_value(7L);
  EXPECT_FALSE(checked(refusal.c_str()));
  setSteps(1);
  settings->StudyType.set_value(0L);
  EXPECT_FALSE(checked(refusal.c_str()));
  // A heat study takes the temperature as its unknown: no expansion is asked for.
  fem->PhysicsType.set_value(1L);
  hot->Material.set_valueId_no_event(steel->getObjectId());
  EXPECT_TRUE(checked());
}

// A gravity, a body acceleration and a rotation load a part by its mass: ccx 2.20 stops on "no
// density was assigned to any material" where no material of the deck has one, and where
// another material has one it solves the part as weightless without a word. Each part that
// such a load reaches needs an active density; a body force (given per volume), a suppressed
// load, an acceleration of 0 (which the decks write no card for) and the parts a load does not
// reach need none. A rotation of 0 needs one for CalculiX alone, whose CENTRIF card goes out at
// 0 as well (and ccx stops on it): the FrontISTR control file has no card for it, where it was
// refused all the same.
TEST_F(FemMaterialTest, CheckerRefusesAPartThatAMassLoadReachesWithoutADensity) {
  auto* foam = addMaterial("Foam", {514});
  auto* steel = addMaterial("Steel", {514, 4});
  Fem::FemPart* light = partWith("Light", foam->getObjectId());
  Fem::FemPart* heavy = partWith("Heavy", steel->getObjectId());
  const std::string refusal = "'density' is not found in material object Foam, which the body load \"Load\" on the "
                              "part \"Light\" needs";
  const struct {
    const char* cls;
    Fem::FemPart* scope;  // null: all bodies
    const char* error;
    double along = 0.0;  // an acceleration's z component (x and y are left blank), a rotation's speed
    long solver = 0;     // the study's solver: program controlled (FrontISTR here) or 1, CalculiX
  } cases[] = {
      {"Fem::FemEarthGravity", nullptr, refusal.c_str()},
      {"Fem::FemBodyAcceleration", nullptr, refusal.c_str(), -1.0},
      {"Fem::FemBodyAcceleration", light, refusal.c_str(), -1.0},
      {"Fem::FemBodyAcceleration", nullptr, nullptr, 0.0},
      {"Fem::FemBodyAcceleration", light, nullptr, 0.0},
      {"Fem::FemRotationalVelocity", light, refusal.c_str(), 10.0},
      {"Fem::FemRotationalVelocity", heavy, nullptr, 10.0},
      {"Fem::FemRotationalVelocity", light, nullptr, 0.0},
      {"Fem::FemRotationalVelocity", light, refusal.c_str(), 0.0, 1},
      {"Fem::FemBodyForce", light, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.cls) + (c.scope ? " on " + std::string(c.scope->Label.get_value()) : " on all") +
                 " at " + std::to_string(c.along) + (c.solver ? " for CalculiX" : ""));
    study->getSettings()->Solver.set_value(c.solver);
    auto* load = add<Fem::FemDC>(c.cls, "Load");
    ASSERT_NE(load, nullptr);
    load->ScopingMethod.set_value(c.scope ? 0L : 1L);
    if (c.scope) load->Geometry.set_values_no_event({c.scope}, {"Body1"});
    if (auto* acceleration = dynamic_cast<Fem::FemBodyAcceleration*>(load)) acceleration->AccelerationZ.set_value(c.along);
    if (auto* rotation = dynamic_cast<Fem::FemRotationalVelocity*>(load)) rotation->AngularVelocity.set_value(c.along);
    EXPECT_EQ(checked(c.error), c.error == nullptr);
    load->suppress();
    EXPECT_TRUE(checked());
    study->Member.delete_value(load);
    fem->removeObject(load->getObjectId());
  }
  study->getSettings()->Solver.set_value(0L);
  // A suppressed density gives no mass.
  auto* gravity = add<Fem::FemEarthGravity>("Fem::FemEarthGravity", "Weight");
  ASSERT_NE(gravity, nullptr);
  light->Material.set_valueId_no_event(steel->getObjectId());
  EXPECT_TRUE(checked());
  steel->getMyMaterial()->getMatProperty(Kind::Density)->getSuppressProperty()->setValue(true);
  EXPECT_FALSE(checked("'density' is not found in material object Steel, which the body load \"Weight\" on the part "
                       "\"Light\" needs"));
}

// A property whose own check fails (a value not given, or one out of its range) is refused
// before the solve, naming the property and the part, whatever the study: the decks refused it
// only after the project folder was cleaned, naming neither ("its properties are not complete
// or not valid (state 2)"), and some wrote it as it was. A suppressed one takes no part.
TEST_F(FemMaterialTest, CheckerRefusesAPropertyThatFailsItsOwnCheckNamingItAndThePart) {
  auto* steel = addMaterial("Steel", {570, 549});
  partWith("Bracket", steel->getObjectId());
  kvMat::MyMaterial* held = steel->getMyMaterial();
  const struct {
    const char* what;
    Kind kind;
    kvMat::MyMaterialProperty* property;
    const char* error;
  } cases[] = {
      {"a blank density", Kind::Density, new kvMat::Density(),
       "Property 'Density' of material object Steel, which the part \"Bracket\" takes, is not complete"},
      {"a negative density", Kind::Density, new kvMat::Density(-7850.0, kvUnit::UnitType(10)),
       "Property 'Density' of material object Steel, which the part \"Bracket\" takes, is not valid"},
      {"a Poisson's ratio of 0.7", Kind::IsotropicElasticity,
       new kvMat::IsotropicElasticity(210e9, kvUnit::UnitType(51), 0.7),
       "Property 'Isotropic Elasticity' of material object Steel, which the part \"Bracket\" takes, is not valid"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    held->addMatProperty(c.kind, c.property);
    for (long physics : {0L, 1L}) {  // structural, thermal
      fem->PhysicsType.set_value(physics);
      EXPECT_FALSE(checked(c.error));
    }
    c.property->getSuppressProperty()->setValue(true);
    EXPECT_TRUE(checked());
    held->removeMatProperty(c.kind);
  }
  fem->PhysicsType.set_value(0L);
  held->addMatProperty(Kind::Density, new kvMat::Density(7850.0, kvUnit::UnitType(10)));
  EXPECT_TRUE(checked());
}

// A structural study strains each part by its material's constitutive law, and a modal one
// takes the mass from the densities: ccx 2.20 stops on "no elastic constants were assigned to
// any material" and "no density was assigned to any material", and the decks refused such a
// material only after the folder was cleaned of the run before. The check refuses them first,
// naming the material and the part; a suppressed property counts as absent, a rigid part takes
// no strain, and a heat study needs neither.
TEST_F(FemMaterialTest, CheckerRefusesAStructuralPartWithoutAnElasticityAndAModalOneWithoutADensity) {
  auto* foam = addMaterial("Foam", {4});
  Fem::FemPart* block = partWith("Block", foam->getObjectId());
  const std::string stiffless = "Material object Foam, which the part \"Block\" takes, has no active elastic";
  const std::string massless =
      "'density' is not found in material object Foam, which the part \"Block\" takes and load step 1 needs";
  const struct {
    const char* what;
    std::vector<int> kinds;  // those added to the density
    std::vector<int> suppressed;
    long analysis;  // 0 static, 1 transient, 2 modal
    const char* error;
  } cases[] = {
      {"density alone", {}, {}, 0, stiffless.c_str()},
      {"density alone, transient", {}, {}, 1, stiffless.c_str()},
      {"a suppressed elasticity", {514}, {514}, 0, stiffless.c_str()},
      {"an isotropic elasticity", {514}, {}, 0, nullptr},
      {"an orthotropic elasticity", {549}, {}, 0, nullptr},
      {"a conductivity alone", {570}, {}, 0, stiffless.c_str()},
      {"modal", {514}, {}, 2, nullptr},
      {"modal without a density", {514}, {4}, 2, massless.c_str()},
      {"static without a density", {514}, {4}, 0, nullptr},
  };
  kvMat::MyMaterial* held = foam->getMyMaterial();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (int kind : c.kinds)
      held->addMatProperty(static_cast<Kind>(kind),
                           new kvMat::MyMaterialProperty(static_cast<Kind>(kind), "Property", kvMat::Float));
    for (int kind : c.suppressed) held->getMatProperty(static_cast<Kind>(kind))->getSuppressProperty()->setValue(true);
    fem->AnalysisType.set_value(c.analysis);
    EXPECT_EQ(checked(c.error), c.error == nullptr);
    for (int kind : c.suppressed) held->getMatProperty(static_cast<Kind>(kind))->getSuppressProperty()->setValue(false);
    for (int kind : c.kinds) held->removeMatProperty(static_cast<Kind>(kind));
  }
  // A modal CalculiX step of a static study takes the mass as well.
  held->addMatProperty(static_cast<Kind>(514), new kvMat::MyMaterialProperty(static_cast<Kind>(514), "E", kvMat::Float));
  held->getMatProperty(Kind::Density)->getSuppressProperty()->setValue(true);
  fem->AnalysisType.set_value(0L);
  Fem::FemStudySettings* settings = study->getSettings();
  settings->Solver.set_value(1L);     // CalculiX
  settings->StudyType.set_value(1L);  // frequency
  EXPECT_FALSE(checked(massless.c_str()));
  settings->StudyType.set_value(0L);  // static
  EXPECT_TRUE(checked());
  // A rigid part has no strain to take; a heat study asks neither.
  held->removeMatProperty(static_cast<Kind>(514));
  EXPECT_FALSE(checked(stiffless.c_str()));
  block->RigidBody.set_value(true);
  EXPECT_TRUE(checked());
  block->RigidBody.set_value(false);
  held->addMatProperty(static_cast<Kind>(570), new kvMat::MyMaterialProperty(static_cast<Kind>(570), "k", kvMat::Float));
  fem->PhysicsType.set_value(1L);
  EXPECT_TRUE(checked());
}

// A CalculiX heat-transfer step of a structural study conducts heat through the parts as a heat
// study does: ccx 2.20 stops on "no conductivity constants were assigned to material" (exit 255)
// after the folder was cleaned of the run before. Each part needs an active conductivity, and in a
// transient study a density and a specific heat as well; a structural study without a heat step
// needs none of them. (The steel expands, as the static step after the heat step needs.)
TEST_F(FemMaterialTest, CheckerRefusesAPartWithoutAConductivityInTheHeatStepOfAStructuralStudy) {
  auto* steel = addMaterial("Steel", {514, 531});
  partWith("Column", steel->getObjectId());
  Fem::FemStudySettings* settings = study->getSettings();
  settings->Solver.set_value(1L);  // CalculiX
  setSteps(2);
  setCurrentStep(2);
  settings->StudyType.set_value(0L);  // static
  setCurrentStep(1);
  settings->StudyType.set_value(0L);
  EXPECT_TRUE(checked());
  settings->StudyType.set_value(7L);  // heat transfer, then static
  EXPECT_FALSE(checked("'thermal conductivity' is not found in material object Steel"));
  EXPECT_FALSE(checked("Invalid material object Steel, which the part \"Column\" takes and the heat-transfer load step 1 needs"));
  kvMat::MyMaterial* held = steel->getMyMaterial();
  held->addMatProperty(static_cast<Kind>(570), new kvMat::MyMaterialProperty(static_cast<Kind>(570), "k", kvMat::Float));
  EXPECT_TRUE(checked());
  fem->AnalysisType.set_value(1L);  // transient: the heat step integrates over time
  EXPECT_FALSE(checked("'density' is not found in material object Steel"));
  held->addMatProperty(Kind::Density, new kvMat::MyMaterialProperty(Kind::Density, "rho", kvMat::Float));
  EXPECT_FALSE(checked("'specific heat' is not found in material object Steel"));
  held->addMatProperty(Kind::SpecificHeatCp, new kvMat::MyMaterialProperty(Kind::SpecificHeatCp, "cp", kvMat::Float));
  EXPECT_TRUE(checked());
  // A suppressed conductivity conducts nothing.
  held->getMatProperty(static_cast<Kind>(570))->getSuppressProperty()->setValue(true);
  EXPECT_FALSE(checked("'thermal conductivity' is not found in material object Steel"));
}

// A static step after a CalculiX heat-transfer step strains every part by the temperatures the
// heat step found, whatever heated it (a film, a flux, a source as much as a temperature): each
// part needs an active thermal expansion, where ccx solved a part without one with no thermal
// strain. Steps that come before the heat step, heat steps alone and a frequency step after one
// strain nothing, nor does a rigid part.
TEST_F(FemMaterialTest, CheckerRefusesAPartWithoutAThermalExpansionInAStaticStepAfterAHeatStep) {
  // It conducts, as the heat steps need, and has a mass, as the frequency step needs.
  auto* steel = addMaterial("Steel", {514, 570, 4});
  Fem::FemPart* column = partWith("Column", steel->getObjectId());
  Fem::FemStudySettings* settings = study->getSettings();
  settings->Solver.set_value(1L);  // CalculiX
  setSteps(2);
  const std::string refusal = "'thermal expansion' is not found in material object Steel, which the part \"Column\" "
                              "takes and its static load step 2 after the heat-transfer load step 1 needs";
  const struct {
    long first, second;
    const char* error;
  } cases[] = {{7, 0, refusal.c_str()}, {0, 7, nullptr}, {7, 7, nullptr}, {7, 1, nullptr}, {0, 0, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + ", " + std::to_string(c.second));
    setCurrentStep(1);
    settings->StudyType.set_value(c.first);
    setCurrentStep(2);
    settings->StudyType.set_value(c.second);
    EXPECT_EQ(checked(c.error), c.error == nullptr);
  }
  setCurrentStep(1);
  settings->StudyType.set_value(7L);
  setCurrentStep(2);
  settings->StudyType.set_value(0L);
  column->RigidBody.set_value(true);
  EXPECT_TRUE(checked());
  column->RigidBody.set_value(false);
  steel->getMyMaterial()->addMatProperty(static_cast<Kind>(530),
                                         new kvMat::MyMaterialProperty(static_cast<Kind>(530), "alpha", kvMat::Float));
  EXPECT_TRUE(checked());
  // A suppressed expansion strains nothing.
  steel->getMyMaterial()->getMatProperty(static_cast<Kind>(530))->getSuppressProperty()->setValue(true);
  EXPECT_FALSE(checked(refusal.c_str()));
}

// OpenRadioss writes a material of a fluid or an equation-of-state law alone (an explosive of
// JWL constants and a density as /MAT/JWL, a fluid as /MAT/HYD_VISC): a part of it passes the
// check of an explicit OpenRadioss study, and is still refused for CalculiX, which has no card
// for it.
TEST_F(FemMaterialTest, CheckerPassesAnOpenRadiossPartOfAFluidOrExplosiveLaw) {
  auto* explosive = addMaterial("TNT", {4});
  const kvUnit::UnitType pa = kvUnit::UnitType(51);
  explosive->getMyMaterial()->addMatProperty(
      Kind::JWL, new kvMat::JWL(3.712e11, pa, 3.231e9, pa, 4.15, 0.95, 0.3, 6930, kvUnit::UNIT_NONE, 2.1e10, pa, 7e9,
                                kvUnit::UNIT_NONE));
  partWith("Charge", explosive->getObjectId());
  fem->PhysicsType.set_value(0L);  // structural
  fem->AnalysisType.set_value(1L);
  fem->Explicit.set_value(true);
  Fem::FemStudySettings* settings = study->getSettings();
  settings->Solver.set_value(4L);  // OpenRadioss
  EXPECT_TRUE(checked());
  settings->Solver.set_value(1L);  // CalculiX
  EXPECT_FALSE(checked("Material object TNT, which the part \"Charge\" takes, has no active elastic"));
}

// A transient structural study takes the inertia of each part from its material's density: the
// OpenRadioss starter deck refused a material without one only after the study folder was
// cleaned of the run before, and the FrontISTR and Elmer dynamic solutions solve such a part
// with stiffness and no mass. The check refuses it first, naming the material and the part;
// CalculiX, whose steps of a transient study carry no inertia, and a static study need none.
TEST_F(FemMaterialTest, CheckerRefusesATransientStructuralPartWithoutADensity) {
  auto* resin = addMaterial("Resin", {514});
  partWith("Block", resin->getObjectId());
  Fem::FemStudySettings* settings = study->getSettings();
  const std::string massless = "'density' is not found in material object Resin, which the part \"Block\" takes and "
                               "the transient study needs for its inertia";
  const struct {
    const char* what;
    long solver;
    long analysis;  // 0 static, 1 transient
    bool refused;
  } cases[] = {
      {"transient, solver chosen by the study (explicit: OpenRadioss)", 0, 1, true},
      {"transient, Elmer", 2, 1, true},
      {"transient, FrontISTR", 3, 1, true},
      {"transient, OpenRadioss", 4, 1, true},
      {"transient, CalculiX", 1, 1, false},
      {"static, FrontISTR", 3, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    settings->Solver.set_value(c.solver);
    fem->AnalysisType.set_value(c.analysis);
    EXPECT_EQ(checked(c.refused ? massless.c_str() : nullptr), !c.refused);
  }
  resin->getMyMaterial()->addMatProperty(Kind::Density, new kvMat::Density(1200.0, kvUnit::UnitType(10)));
  settings->Solver.set_value(3L);
  fem->AnalysisType.set_value(1L);
  EXPECT_TRUE(checked());
}

// The plies of a layered shell go into the deck with their own materials, the part's own
// material with none: a ply's material without an elasticity, or without a density in a modal
// study or under a gravity, passed the check (which looked at the part's material alone) and
// was refused by the deck after the folder was cleaned, or solved as a ply of no stiffness or
// no mass. Each ply's material is checked as the part's is, naming it and the part.
TEST_F(FemMaterialTest, CheckerLooksAtTheMaterialsOfTheLayersOfALayeredShell) {
  auto* steel = addMaterial("Steel", {514, 4});
  auto* foam = addMaterial("Foam", {4});
  auto* resin = addMaterial("Resin", {514});
  Fem::FemPart* plate = partWith("Plate", steel->getObjectId());
  plate->StructureType.set_value(2L);  // layered shell
  ASSERT_EQ(plate->getStructureType(), kvMsh::MeshTopoMlShell);
  const auto plies = [&](Fem::MaterialObject* second) {
    plate->getCoreTableData()->setPersistencyData(
        {{1, 0, 0.5, 0, double(steel->getObjectId())}, {2, 90, 0.5, 0.5, double(second->getObjectId())}});
  };
  const struct {
    const char* what;
    Fem::MaterialObject* ply;
    long analysis;  // 0 static, 2 modal
    bool weighed;
    const char* error;
  } cases[] = {
      {"steel plies", steel, 0, false, nullptr},
      {"a ply without an elasticity", foam, 0, false,
       "Material object Foam, which the part \"Plate\" takes, has no active elastic"},
      {"a ply without a density, static", resin, 0, false, nullptr},
      {"a ply without a density, modal", resin, 2, false,
       "'density' is not found in material object Resin, which the part \"Plate\" takes and load step 1 needs"},
      {"a ply without a density, weighed", resin, 0, true,
       "'density' is not found in material object Resin, which the body load \"Weight\" on the part \"Plate\" needs"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    plies(c.ply);
    fem->AnalysisType.set_value(c.analysis);
    auto* gravity = c.weighed ? add<Fem::FemEarthGravity>("Fem::FemEarthGravity", "Weight") : nullptr;
    EXPECT_EQ(checked(c.error), c.error == nullptr);
    if (!gravity) continue;
    study->Member.delete_value(gravity);
    fem->removeObject(gravity->getObjectId());
  }
  // The part's own material is checked as before.
  fem->AnalysisType.set_value(0L);
  plies(steel);
  plate->Material.set_valueId_no_event(foam->getObjectId());
  EXPECT_FALSE(checked("Material object Foam, which the part \"Plate\" takes, has no active elastic"));
}

// A surface-mesh (STL) part goes into the solver mesh with the elements it was meshed into and
// takes its material as a shape part does: it is checked as one.
TEST_F(FemMaterialTest, CheckerTakesSurfaceMeshPartsAsShapeParts) {
  auto* steel = addMaterial("Steel", {514});
  auto* bar = dynamic_cast<Fem::FemSurfaceMesh*>(fem->add_object("Fem::FemSurfaceMesh", "Bar"));
  ASSERT_NE(bar, nullptr);
  bar->Material.set_valueId_no_event(4244);
  EXPECT_TRUE(checked());  // no part of the geometry group yet
  geometry->addObject(bar);
  EXPECT_FALSE(checked("(ID=4244) for the part \"Bar\""));
  bar->suppress();
  EXPECT_TRUE(checked());
  bar->unsuppress();
  bar->Material.set_valueId_no_event(steel->getObjectId());
  EXPECT_TRUE(checked());
  fem->PhysicsType.set_value(1L);  // thermal
  EXPECT_FALSE(checked("'thermal conductivity' is not found in material object Steel"));
}

// A run takes the values of the materials its active parts take: a change of one of them in the
// library (a value, a property added, removed, suppressed or copied over) makes a solved
// solution obsolete, as linking the part to another material does. A unit switch that only
// re-expresses a value, a new label, and a change of a material that only a suppressed part or
// no part takes leave the run as it was.
// A removed material is no ply's material any more. Its id is free until the file is opened
// again, when the next new object takes it: a ply still naming it by id was laid up of a
// material the user never gave it, and the study solved with that.
TEST_F(FemMaterialTest, APlyOfARemovedMaterialNamesNoneAndNoNewMaterialAfterReopening) {
  auto* steel = addMaterial("Steel", {});
  const unsigned steelId = steel->getObjectId();
  Fem::FemPart* plate = partWith("Plate", steelId);
  const unsigned plateId = plate->getObjectId();
  Fem::FemPart* other = partWith("Other", steelId);
  auto* late = addMaterial("Late", {});
  const unsigned lateId = late->getObjectId();
  plate->StructureType.set_value_no_event(2L);  // Multi-Layer Shell
  const double s = steelId, l = lateId;
  plate->getCoreTableData()->setPersistencyData({{1, 0, 0.25, -0.25, s}, {2, 90, 0.25, 0.0, l}, {3, 0, 0.25, 0.25, l}});
  other->StructureType.set_value_no_event(2L);
  other->getCoreTableData()->setPersistencyData({{1, 45, 0.5, 0.0, l}});
  auto plies = [](const Fem::FemPart* part) {
    std::vector<int> ids;
    EXPECT_TRUE(part->getTableMaterialIDs(ids));
    return ids;
  };
  const std::vector<int> left{int(steelId), 0, 0};
  solution->SetSolvedState(28);
  library->removeObject(lateId);
  EXPECT_EQ(solution->getSolvedState(), 2) << "solved with the plies of before";
  EXPECT_EQ(plies(plate), left);
  EXPECT_EQ(plies(other), std::vector<int>{0});
  // The rest of each row stays.
  std::vector<std::vector<double>> rows;
  plate->getCoreTableData()->getPersistencyData(rows);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1], (std::vector<double>{2, 90, 0.25, 0.0, 0}));

  const std::string file = scratch("plies") + "/model.kvdb";
  ASSERT_TRUE(saveAs(file));
  ASSERT_TRUE(reopen(file));
  auto* again = dynamic_cast<Fem::ProjectMaterial*>(Obj::Application::_pcSingleton->get_project("Materials"));
  ASSERT_NE(again, nullptr);
  Obj::ProjectObject* fresh = again->add_object("Fem::MaterialObject", "Fresh");
  ASSERT_NE(fresh, nullptr);
  ASSERT_EQ(fresh->getObjectId(), lateId);
  Obj::Project* model = Obj::Application::_pcSingleton->get_project("Fem");
  ASSERT_NE(model, nullptr);
  auto* reopened = dynamic_cast<Fem::FemPart*>(model->get_object(plateId));
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(plies(reopened), left);
}

TEST_F(FemMaterialTest, AChangeOfAMaterialAnActivePartTakesMakesTheSolutionObsolete) {
  auto* steel = addMaterial("Steel", {});
  kvMat::MyMaterial* held = steel->getMyMaterial();
  auto* elasticity = new kvMat::IsotropicElasticity(210e9, kvUnit::UnitType(51), 0.3);
  held->addMatProperty(Kind::IsotropicElasticity, elasticity);
  held->addMatProperty(Kind::Density, new kvMat::Density(7850.0, kvUnit::UnitType(10)));
  auto* alu = addMaterial("Aluminium", {570});
  auto* spare = addMaterial("Spare", {570});
  Fem::FemPart* part = partWith("Bracket", steel->getObjectId());
  partWith("Old bracket", alu->getObjectId())->suppress();
  auto addProperty = [](Fem::MaterialObject* material, Kind kind) {
    material->getMyMaterial()->addMatProperty(kind, new kvMat::MyMaterialProperty(kind, "Property", kvMat::Float));
  };
  const double E = elasticity->youngs().getValue();
  const struct {
    const char* what;
    std::function<void()> change;
    bool obsolete;
  } cases[] = {
      {"Young's modulus", [&] { elasticity->youngs().setValue(2 * E); }, true},
      {"Poisson's ratio", [&] { elasticity->poisson().setValue(0.25); }, true},
      {"the density by name", [&] { held->setPropertyValue(Kind::Density, "Density", kvMat::Float, 2700.0, {}, {}); },
       true},
      {"a property added", [&] { addProperty(steel, Kind::SpecificHeatCp); }, true},
      {"the density suppressed", [&] { held->getMatProperty(Kind::Density)->getSuppressProperty()->setValue(true); }, true},
      {"the density active again", [&] { held->getMatProperty(Kind::Density)->getSuppressProperty()->setValue(false); },
       true},
      {"a property removed", [&] { held->removeMatProperty(Kind::SpecificHeatCp); }, true},
      {"another material copied over it", [&] { steel->deepCopy(*spare); }, true},
      {"the part linked to another material", [&] { part->Material.set_valueId(spare->getObjectId()); }, true},
      {"the part linked back", [&] { part->Material.set_valueId(steel->getObjectId()); }, true},
      {"the unit of Young's modulus", [&] { elasticity->youngsUnit().setValue(elasticity->youngsUnit().getValue() + 1); },
       false},
      {"the material's label", [&] { steel->Label.set_value("Steel S355"); }, false},
      {"the material of a suppressed part", [&] { addProperty(alu, Kind::Density); }, false},
      {"a material no part takes", [&] { addProperty(spare, Kind::Density); }, false},
  };
  for (const auto& c : cases) {
    solution->SetSolvedState(28);
    c.change();
    EXPECT_EQ(solution->getSolvedState(), c.obsolete ? 2 : 28) << c.what;
    EXPECT_EQ(solution->getObjectState(), c.obsolete ? Interface::Obsolete : Interface::Valid) << c.what;
  }
  // The unit switch did re-express the modulus: the case holds the same stiffness.
  EXPECT_NE(elasticity->youngs().getValue(), 2 * E);
}

// Parts take their materials by id: two parts sharing one, a part moved to another and back, and
// a part whose material left the library. Reopening gives every part the material it was saved
// with (h5py reads the ids the part groups hold) and every material the values it was saved with;
// a part whose material was removed is refused by the check, naming it.
TEST_F(FemMaterialTest, AssignmentsAndValuesComeBackAfterReopening) {
  auto* steel = addMaterial("Steel", {});
  steel->getMyMaterial()->addMatProperty(Kind::IsotropicElasticity,
                                         new kvMat::IsotropicElasticity(210e9, kvUnit::UnitType(51), 0.3));
  steel->getMyMaterial()->addMatProperty(Kind::Density, new kvMat::Density(7850.0, kvUnit::UnitType(10)));
  auto* alu = addMaterial("Aluminium", {});
  alu->getMyMaterial()->addMatProperty(Kind::IsotropicElasticity,
                                       new kvMat::IsotropicElasticity(70e9, kvUnit::UnitType(51), 0.33));
  alu->getMyMaterial()->addMatProperty(Kind::Density, new kvMat::Density(2700.0, kvUnit::UnitType(10)));
  auto* glass = addMaterial("Glass", {514});
  const unsigned int steelId = steel->getObjectId(), aluId = alu->getObjectId(), glassId = glass->getObjectId();
  partWith("Left", steelId);
  partWith("Right", steelId);
  Fem::FemPart* moved = partWith("Moved", steelId);
  moved->Material.set_valueId(aluId);
  moved->Material.set_valueId(glassId);
  moved->Material.set_valueId(aluId);
  Fem::FemPart* orphan = partWith("Orphan", glassId);
  library->removeObject(glassId);
  const unsigned int orphanId = orphan->Material.get_valueId();
  const std::string refused =
      "Cannot allocate material object (ID=" + std::to_string(orphanId) + ") for the part \"Orphan\"";
  EXPECT_FALSE(checked(refused.c_str()));

  auto values = [](kvMat::MyMaterial* held) {
    std::vector<double> out;
    const std::pair<Kind, const char*> wanted[] = {{Kind::IsotropicElasticity, kvMat::IsotropicElasticity::sYoungs},
                                                   {Kind::IsotropicElasticity, kvMat::IsotropicElasticity::sPoisson},
                                                   {Kind::Density, kvMat::Density::sDensity}};
    for (const auto& [kind, name] : wanted) {
      kvMat::MyMaterialProperty* property = held ? held->getMatProperty(kind) : nullptr;
      kvMat::SeparatorVariantType cell{};
      double value = -1.0;
      std::vector<double> t, v;
      if (!property || !property->getPropertyValueByName(name, cell, value, t, v)) value = -1.0;
      out.push_back(value);
    }
    return out;
  };
  const std::vector<double> steelValues = values(steel->getMyMaterial()), aluValues = values(alu->getMyMaterial());
  ASSERT_EQ(steelValues[1], 0.3);
  const std::string file = scratch("assigned, shared") + "/model.kvdb";
  ASSERT_TRUE(saveAs(file));

  const QString script = QStringLiteral(
      "import sys\n"
      "try:\n    import h5py\nexcept ImportError:\n    print('no h5py'); sys.exit(0)\n"
      "out = []\n"
      "def visit(name, item):\n"
      "    if isinstance(item, h5py.Group) and 'Material' in item.attrs and 'Label' in item.attrs:\n"
      "        label = item.attrs['Label']\n"
      "        label = label.decode() if isinstance(label, bytes) else str(label)\n"
      "        out.append('%s=%d' % (label, int(item.attrs['Material'])))\n"
      "h5py.File(sys.argv[1], 'r').visititems(visit)\n"
      "print(' '.join(sorted(out)))");
  const femtest::ToolResult read =
      femtest::runTool(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, QString::fromStdString(file)});
  if (read.started && read.out.find("no h5py") == std::string::npos) {
    EXPECT_EQ(read.exitCode, 0) << read.err;
    const std::string want = "Left=" + std::to_string(steelId) + " Moved=" + std::to_string(aluId) +
                             " Orphan=" + std::to_string(orphanId) + " Right=" + std::to_string(steelId);
    EXPECT_NE(read.out.find(want), std::string::npos) << read.out << "\nwanted " << want;
  }

  ASSERT_TRUE(reopen(file));
  auto* again = dynamic_cast<Fem::ProjectMaterial*>(Obj::Application::_pcSingleton->get_project("Materials"));
  ASSERT_TRUE(again);
  EXPECT_EQ(again->get_object(glassId), nullptr);
  const struct {
    const char* part;
    unsigned int id;
    const std::vector<double>* values;
  } parts[] = {{"Left", steelId, &steelValues},
               {"Right", steelId, &steelValues},
               {"Moved", aluId, &aluValues},
               {"Orphan", orphanId, nullptr}};
  for (const auto& c : parts) {
    SCOPED_TRACE(c.part);
    auto* part = dynamic_cast<Fem::FemPart*>(find(c.part));
    ASSERT_TRUE(part);
    EXPECT_EQ(part->Material.get_valueId(), c.id);
    if (!c.values) continue;
    auto* material = dynamic_cast<Fem::MaterialObject*>(again->get_object(c.id));
    ASSERT_TRUE(material);
    EXPECT_EQ(values(material->getMyMaterial()), *c.values);
    EXPECT_EQ(material->getObjectState(), Interface::Valid);
  }
}

}  // namespace
