// The project registry of the application: names, labels, the current project, signals.

#include "Application.h"
#include "ExceptionHandler.h"
#include "ModelTestSupport.h"
#include "Project.h"

using Obj::Application;
using Obj::Project;

namespace {

class ProjectRegistry : public modeltest::ModelTest {
 protected:
  Application& app() { return *Application::_pcSingleton; }

  std::string thrown(const std::function<void()>& call) {
    try {
      call();
    } catch (const Viraz::ExceptionHandler& error) {
      return error.what();
    }
    return "(nothing thrown)";
  }
};

}  // namespace

TEST_F(ProjectRegistry, UniqueNamesLabelsAndTheCurrentProject) {
  std::vector<std::string> announced;
  boost::signals2::scoped_connection connection = app().signal_new_project.connect(
      [&](const Project& project) { announced.push_back(project.get_name()); });
  Project* first = app().create_project(nullptr, nullptr);
  Project* second = app().create_project(nullptr, nullptr);
  Project* slashed = app().create_project("a/b", "The label");
  connection.disconnect();

  EXPECT_STREQ(first->get_name(), "UnnamedProject");
  EXPECT_STREQ(second->get_name(), "UnnamedProject 1");
  EXPECT_STREQ(second->getProjectName(), "UnnamedProject 1");
  EXPECT_STREQ(slashed->get_name(), "a_b");
  EXPECT_STREQ(slashed->getProjectName(), "The label");
  EXPECT_EQ(announced, (std::vector<std::string>{"UnnamedProject", "UnnamedProject 1", "a_b"}));
  EXPECT_EQ(app().get_current_project(), first);
  EXPECT_EQ(first->getProjectId(), 1u);
  EXPECT_EQ(second->getProjectId(), 2u);
  EXPECT_EQ(app().get_unique_project_name("UnnamedProject"), "UnnamedProject 2");
  EXPECT_EQ(app().get_unique_project_name("x.y"), "x_y");
  EXPECT_EQ(app().get_unique_project_name(""), "");
  EXPECT_TRUE(app().getDirty());
  app().setDirty(false);
  EXPECT_FALSE(app().getDirty());
  EXPECT_FALSE(app().collect_frontend_data());

  // Closing everything starts the ids at 1 again.
  app().close_all_projects();
  EXPECT_EQ(app().create_project("fresh", nullptr)->getProjectId(), 1u);
}

TEST_F(ProjectRegistry, ActivationRenameAndClose) {
  Project* a = app().create_project("A", nullptr);
  Project* b = app().create_project("B", nullptr);
  int activated = 0, deleted = 0, listChanged = 0;
  bool stillRegisteredWhenDeleted = false;
  boost::signals2::scoped_connection c1 = app().signal_activate_project.connect([&](const Project&) { ++activated; });
  boost::signals2::scoped_connection c2 = app().signal_delete_project.connect([&](const Project& project) {
    ++deleted;
    stillRegisteredWhenDeleted = app().has_project(&project);
  });
  boost::signals2::scoped_connection c3 = app().signal_project_list_changed.connect([&] { ++listChanged; });

  app().set_current_project("B");
  EXPECT_EQ(app().get_current_project(), b);
  EXPECT_EQ(activated, 1);
  app().set_current_project("");
  EXPECT_EQ(app().get_current_project(), nullptr);
  EXPECT_EQ(activated, 1);
  EXPECT_EQ(thrown([&] { app().set_current_project("Nobody"); }),
            "Try to activate an unknown project 'Nobody'");

  app().rename_project("A", "C");
  EXPECT_EQ(app().get_project("A"), nullptr);
  EXPECT_EQ(app().get_project("C"), a);
  EXPECT_STREQ(a->getProjectName(), "C");
  EXPECT_EQ(a->getInternalName(), "C");
  EXPECT_EQ(thrown([&] { app().rename_project("Nobody", "D"); }),
            "-=*Error: cannot find the named file to rename.");
  // A taken name is refused: the other project would drop out of the registry.
  EXPECT_EQ(thrown([&] { app().rename_project("C", "B"); }),
            "The project name 'B' is already in use.");
  EXPECT_EQ(app().get_project("B"), b);
  EXPECT_EQ(app().get_project("C"), a);

  app().set_current_project(b);
  EXPECT_TRUE(app().close_project("B"));
  EXPECT_EQ(app().get_current_project(), nullptr);
  EXPECT_FALSE(app().close_project("B"));
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(listChanged, 1);
  EXPECT_TRUE(stillRegisteredWhenDeleted);
}

TEST_F(ProjectRegistry, ProjectsByTypeAndId) {
  EXPECT_EQ(app().create_project("NoSuch::Project", "p", "l", 5), nullptr);
  EXPECT_TRUE(app().get_projects().empty());
  EXPECT_EQ(thrown([&] { app().create_project("Obj::ProjectObject", "p", "l", 5); }),
            "'Obj::ProjectObject' is not a type of project.");
  EXPECT_TRUE(app().get_projects().empty());

  Project* project = app().create_project("Obj::Project", "Stored", "Label", 40);
  ASSERT_NE(project, nullptr);
  EXPECT_EQ(project->getProjectId(), 40u);
  EXPECT_EQ(app().get_current_project(), project);
  EXPECT_STREQ(project->ClassLabel.get_value(), "Obj::Project");
  EXPECT_EQ(app().create_project("after", nullptr)->getProjectId(), 41u);
  EXPECT_EQ(thrown([&] { app().create_project("Obj::Project", "Stored", "Other", 50); }),
            "The project name 'Stored' is already in use.");

  const std::string file = modeltest::freshFolder("registry-open") + "/run1.kvdb";
  EXPECT_EQ(thrown([&] { app().open_project(file.c_str()); }), "File '" + file + "' does not exist.");
}

// Two projects one after the other in one process: the file of the first stays with it when
// it closes, whether it is closed alone or with the others, and the next project starts
// without a file and without folders beside that file.
TEST_F(ProjectRegistry, TheLastProjectClosedTakesItsFileAlong) {
  const std::string folder = modeltest::freshFolder("registry-file");
  const std::string file = folder + "/first.kvdb";
  for (const bool all : {false, true}) {
    SCOPED_TRACE(all ? "close_all_projects" : "close_project");
    app().create_project("First", nullptr);
    app().create_project("Other", nullptr);
    ASSERT_TRUE(app().save_as_file(Obj::AppDPHdf5DB, file.c_str()));
    ASSERT_STREQ(app().getApplicationFile(), file.c_str());
    // While a project is open the file stays.
    EXPECT_TRUE(app().close_project("Other"));
    EXPECT_STREQ(app().getApplicationFile(), file.c_str());
    if (all) {
      app().close_all_projects();
    } else {
      EXPECT_TRUE(app().close_project("First"));
    }
    EXPECT_STREQ(app().getApplicationFile(), "");
    Project* second = app().create_project("Second", nullptr);
    EXPECT_EQ(app().getProjectDirectory(second->getProjectId()), "");
    app().close_all_projects();
  }
}

// A project renamed to no name could not be saved any more: the file would hold a project
// without a name, which no open takes, so every save was refused. The rename is refused and
// the project keeps its name, its place in the registry and its saves.
TEST_F(ProjectRegistry, ARenameToNoNameIsRefusedAndTheProjectStillSaves) {
  Project* project = app().create_project("Kept", nullptr);
  EXPECT_EQ(thrown([&] { app().rename_project("Kept", ""); }), "A project cannot be renamed to an empty name.");
  EXPECT_EQ(app().get_project("Kept"), project);
  EXPECT_EQ(app().get_project(""), nullptr);
  EXPECT_EQ(project->getInternalName(), "Kept");
  EXPECT_STREQ(project->getProjectName(), "Kept");

  const std::string file = modeltest::freshFolder("registry-rename") + "/kept.kvdb";
  ASSERT_TRUE(app().save_as_file(Obj::AppDPHdf5DB, file.c_str()));
  app().close_all_projects();
  ASSERT_TRUE(app().resume_from_file(Obj::AppDPHdf5DB, file.c_str()));
  ASSERT_NE(app().get_project("Kept"), nullptr);
}

// A listener of the closing that renames the project (it still sees it registered) moves it to
// another key: the closing takes it from there, and no entry under either name is left to a
// destroyed project. The closing removed the entry it had found before the announcement, which
// the rename had already taken out of the registry.
TEST_F(ProjectRegistry, AProjectRenamedWhileItClosesLeavesTheRegistry) {
  Project* other = app().create_project("Other", nullptr);
  app().create_project("Closing", nullptr);
  boost::signals2::scoped_connection renaming = app().signal_delete_project.connect([&](const Project& project) {
    if (project.getInternalName() == "Closing") app().rename_project("Closing", "Renamed");
  });
  EXPECT_TRUE(app().close_project("Closing"));
  renaming.disconnect();
  EXPECT_EQ(app().get_project("Closing"), nullptr);
  EXPECT_EQ(app().get_project("Renamed"), nullptr);
  ASSERT_EQ(app().get_projects(), std::vector<Project*>{other});
  EXPECT_EQ(app().get_project("Other"), other);
  EXPECT_NE(app().create_project("Renamed", nullptr), nullptr);
  EXPECT_STREQ(app().get_project("Renamed")->get_name(), "Renamed");
}
