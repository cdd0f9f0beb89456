// Object groups and the observers of projects and objects.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <stdexcept>

#include "Application.h"
#include "ModelTestSupport.h"
#include "Project.h"
#include "ProjectObjectGroup.h"
#include "ProjectObserver.h"

using Obj::Application;
using Obj::Project;
using Obj::ProjectObject;
using Obj::ProjectObjectGroup;

namespace {

class Groups : public modeltest::ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    project = Application::_pcSingleton->create_project("Groups", nullptr);
  }
  ProjectObjectGroup* group(const char* label) {
    return static_cast<ProjectObjectGroup*>(project->add_object("Obj::ProjectObjectGroup", label));
  }
  ProjectObject* plain(const char* label) { return project->add_object("Obj::ProjectObject", label); }

  Project* project = nullptr;
};

class RecordingObserver : public Obj::ProjectObserver {
 public:
  using ProjectObserver::ProjectObserver;
  void slot_created_project(const Project& project) override { events.push_back(std::string("new ") + project.get_name()); }
  void slot_deleted_project(const Project& project) override { events.push_back(std::string("deleted ") + project.get_name()); }
  void slot_create_object(const ProjectObject& object) override { events.push_back(std::string("create ") + object.Label.get_value()); }
  void slot_remove_object(const ProjectObject& object) override { events.push_back(std::string("remove ") + object.Label.get_value()); }
  void slot_change_object(const ProjectObject& object, const Obj::Property&) override {
    events.push_back(std::string("change ") + object.Label.get_value());
  }
  std::vector<std::string> events;
};

/// A project that is always made in one place, as the allocator may make a new project where
/// a closed one was.
class SamePlaceProject : public Obj::Project {
 public:
  static void* operator new(std::size_t size);
  static void operator delete(void*) {}
};

alignas(alignof(std::max_align_t)) unsigned char samePlace[sizeof(SamePlaceProject)];

void* SamePlaceProject::operator new(std::size_t size) {
  EXPECT_LE(size, sizeof(samePlace));
  return samePlace;
}

class ListeningObserver : public Obj::ProjectObjectObserver {
 public:
  void on_listening_emptied() override { ++emptied; }
  int emptied = 0;
};

}  // namespace

TEST_F(Groups, MembershipQueriesAndNoCycles) {
  ProjectObjectGroup* outer = group("Outer");
  ProjectObjectGroup* inner = group("Inner");
  ProjectObject* a = plain("A");
  ProjectObject* stranger = plain("Stranger");
  EXPECT_TRUE(outer->add_object(inner));
  EXPECT_TRUE(inner->add_object(a));
  EXPECT_TRUE(outer->add_object(a));
  EXPECT_EQ(outer->get_objects(), (std::vector<ProjectObject*>{inner, a}));
  EXPECT_EQ(outer->get_objects_of_type(ProjectObject::getClassTypeId()).size(), 2u);
  EXPECT_EQ(outer->get_objects_of_type(ProjectObjectGroup::getClassTypeId()),
            std::vector<ProjectObject*>{inner});
  EXPECT_EQ(outer->get_object(a->getObjectId()), a);
  EXPECT_EQ(outer->get_object(stranger->getObjectId()), nullptr);
  EXPECT_TRUE(inner->isChildOf(outer));
  EXPECT_FALSE(outer->isChildOf(inner));
  EXPECT_EQ(ProjectObjectGroup::getGroupOfObject(a), outer);
  EXPECT_EQ(ProjectObjectGroup::getGroupOfObject(stranger), nullptr);
  // The first group of an object saves it nested; a second listing does not save it twice.
  EXPECT_EQ(outer->get_nested_objects(), (std::vector<ProjectObject*>{inner, a}));
  EXPECT_TRUE(inner->get_nested_objects().empty());

  modeltest::ConsoleCapture console;
  EXPECT_FALSE(outer->add_object(outer));
  EXPECT_FALSE(inner->add_object(outer));
  ProjectObjectGroup* deepest = group("Deepest");
  inner->add_object(deepest);
  EXPECT_FALSE(deepest->add_object(outer));
  EXPECT_TRUE(console.anyWarningContains("the groups would contain each other"));
  EXPECT_FALSE(outer->isChildOf(deepest));

  int changes = 0;
  boost::signals2::scoped_connection connection =
      project->signal_change_object.connect([&](const ProjectObject&, const Obj::Property&) { ++changes; });
  outer->removeObject(stranger);
  EXPECT_EQ(changes, 0);
  outer->removeObject(a);
  EXPECT_EQ(changes, 1);
  ProjectObject* made = outer->add_object("Obj::ProjectObject", "Made");
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(outer->has_object(made));
  EXPECT_EQ(outer->add_object("No::Such", "x"), nullptr);
}

// A group lists objects of its own project only: one of another project would be saved in that
// project's part of the file, where the group's stored member ids cannot find it again.
TEST_F(Groups, AnObjectOfAnotherProjectIsNoMemberAndTheMembersComeBackFromTheFile) {
  ProjectObjectGroup* folder = group("Folder");
  ProjectObject* own = plain("Own");
  Project* other = Application::_pcSingleton->create_project("Elsewhere", nullptr);
  ProjectObject* foreign = other->add_object("Obj::ProjectObject", "Foreign");
  modeltest::ConsoleCapture console;
  EXPECT_TRUE(folder->add_object(own));
  EXPECT_FALSE(folder->add_object(foreign));
  EXPECT_EQ(folder->get_objects(), std::vector<ProjectObject*>{own});
  EXPECT_TRUE(console.anyWarningContains("'Foreign' cannot be put into 'Folder': it belongs to another project"));

  Application& app = *Application::_pcSingleton;
  const std::string file = modeltest::freshFolder("groups-foreign") + "/foreign.kvdb";
  ASSERT_TRUE(app.save_as_file(Obj::AppDPHdf5DB, file.c_str()));
  const unsigned int folderId = folder->getObjectId();
  app.close_all_projects();
  app.setApplicationFile("");
  ASSERT_TRUE(app.resume_from_file(Obj::AppDPHdf5DB, file.c_str()));
  app.ExecuteAfterResume();
  Project* read = app.get_project("Groups");
  ASSERT_NE(read, nullptr);
  auto* readFolder = dynamic_cast<ProjectObjectGroup*>(read->get_object(folderId));
  ASSERT_NE(readFolder, nullptr);
  ASSERT_EQ(readFolder->get_objects().size(), 1u);
  EXPECT_STREQ(readFolder->get_objects()[0]->Label.get_value(), "Own");
}

// A stored member id that names no object of the project (a damaged file) is said on the
// console; the members that are there come back.
TEST_F(Groups, AStoredMemberThatIsMissingIsNamedAndTheOthersComeBack) {
  ProjectObjectGroup* folder = group("Folder");
  ProjectObject* first = plain("First");
  ProjectObject* second = plain("Second");
  ASSERT_TRUE(folder->add_object(first));
  ASSERT_TRUE(folder->add_object(second));
  Application& app = *Application::_pcSingleton;
  const std::string file = modeltest::freshFolder("groups-missing") + "/missing.kvdb";
  ASSERT_TRUE(app.save_as_file(Obj::AppDPHdf5DB, file.c_str()));
  const std::string groupPath = "/Tree/Proj" + std::to_string(project->getProjectId()) + "/Obj" +
                                std::to_string(folder->getObjectId());
  const std::vector<unsigned int> stored = {first->getObjectId(), 77u, second->getObjectId()};
  const unsigned int folderId = folder->getObjectId();
  app.close_all_projects();
  app.setApplicationFile("");
  modeltest::editHdf5(file, [&](hid_t handle) {
    modeltest::replaceStored(handle, groupPath.c_str(), "MemberIds", stored);
  });
  modeltest::ConsoleCapture console;
  ASSERT_TRUE(app.resume_from_file(Obj::AppDPHdf5DB, file.c_str()));
  app.ExecuteAfterResume();
  EXPECT_TRUE(console.anyWarningContains("The group 'Folder' lists the member id 77, which no object of its "
                                         "project has: the member is left out."));
  Project* read = app.get_project("Groups");
  ASSERT_NE(read, nullptr);
  auto* readFolder = dynamic_cast<ProjectObjectGroup*>(read->get_object(folderId));
  ASSERT_NE(readFolder, nullptr);
  std::vector<std::string> labels;
  for (const ProjectObject* member : readFolder->get_objects()) labels.emplace_back(member->Label.get_value());
  EXPECT_EQ(labels, (std::vector<std::string>{"First", "Second"}));
}

TEST_F(Groups, RemovingAGroupFromTheDocumentRemovesItsMembersDepthFirst) {
  ProjectObjectGroup* outer = group("Outer");
  ProjectObjectGroup* inner = group("Inner");
  ProjectObject* one = plain("One");
  ProjectObject* two = plain("Two");
  ProjectObject* kept = plain("Kept");
  inner->add_object(one);
  inner->add_object(two);
  outer->add_object(inner);
  ProjectObjectGroup* holder = group("Holder");
  std::vector<std::string> removed;
  boost::signals2::scoped_connection connection = project->signal_remove_object.connect(
      [&](const ProjectObject& object) { removed.push_back(object.Label.get_value()); });
  holder->add_object(outer);
  holder->removeObjectFromDocument(outer);
  EXPECT_EQ(removed, (std::vector<std::string>{"One", "Two", "Inner", "Outer"}));
  EXPECT_TRUE(holder->get_objects().empty());
  EXPECT_EQ(project->get_object(kept->getObjectId()), kept);
  EXPECT_EQ(project->get_num_objects(), 2u);
}

TEST_F(Groups, AnObjectInTwoRemovedGroupsIsRemovedOnce) {
  // Shared lies in both groups; Inner removes it first, so Outer must not come back to it.
  // An object made while Inner goes (in the memory Shared had) stays.
  const auto check = [&](bool wholeGroup) {
    ProjectObjectGroup* holder = group("Holder");
    ProjectObjectGroup* outer = group("Outer");
    ProjectObjectGroup* inner = group("Inner");
    ProjectObject* shared = plain("Shared");
    inner->add_object(shared);
    outer->add_object(inner);
    outer->add_object(shared);
    holder->add_object(outer);
    ProjectObject* fresh = nullptr;
    std::vector<std::string> removed;
    boost::signals2::scoped_connection connection = project->signal_remove_object.connect(
        [&](const ProjectObject& object) {
          removed.push_back(object.Label.get_value());
          if (&object == inner) fresh = plain("Fresh");
        });
    if (wholeGroup) {
      holder->removeObjectFromDocument(outer);
      EXPECT_EQ(removed, (std::vector<std::string>{"Shared", "Inner", "Outer"}));
    } else {
      outer->removeObjectsFromDocument();
      EXPECT_EQ(removed, (std::vector<std::string>{"Shared", "Inner"}));
      project->removeObject(outer->getObjectId());
    }
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(project->get_object(fresh->getObjectId()), fresh);
    project->removeObject(fresh->getObjectId());
    project->removeObject(holder->getObjectId());
    EXPECT_EQ(project->get_num_objects(), 0u);
  };
  check(true);
  check(false);
}

// The member list is a property that can be set as a whole, past the checks of add_object: a
// membership made into a cycle that way neither hangs nor overflows the stack of the walks over
// it, and removing such groups removes each once.
TEST_F(Groups, AMembershipSetUpAsACycleIsWalkedOnce) {
  ProjectObjectGroup* first = group("First");
  ProjectObjectGroup* second = group("Second");
  ProjectObject* member = plain("Member");
  ASSERT_TRUE(first->add_object(second));
  second->Group.set_values({first, member});
  ProjectObjectGroup* other = group("Other");
  modeltest::ConsoleCapture console;
  EXPECT_TRUE(first->isChildOf(second));
  EXPECT_TRUE(second->isChildOf(first));
  EXPECT_FALSE(other->isChildOf(first));
  EXPECT_TRUE(other->add_object(first));
  EXPECT_FALSE(first->add_object(other));

  std::vector<std::string> removed;
  boost::signals2::scoped_connection connection = project->signal_remove_object.connect(
      [&](const ProjectObject& object) { removed.push_back(object.Label.get_value()); });
  // The group that removes stays, although the removed group holds it.
  first->removeObjectsFromDocument();
  EXPECT_EQ(removed, (std::vector<std::string>{"Member", "Second"}));
  EXPECT_EQ(project->get_object(first->getObjectId()), first);
  EXPECT_TRUE(first->get_objects().empty());

  // Two groups that hold each other, removed from a third: both go, each once.
  ProjectObjectGroup* third = group("Third");
  ProjectObjectGroup* fourth = group("Fourth");
  ASSERT_TRUE(third->add_object(fourth));
  fourth->Group.set_values({third});
  removed.clear();
  other->removeObjectFromDocument(first);
  first = nullptr;
  other->add_object(third);
  other->removeObjectFromDocument(third);
  EXPECT_EQ(removed, (std::vector<std::string>{"First", "Fourth", "Third"}));
  EXPECT_EQ(project->get_objects(), std::vector<ProjectObject*>{other});
}

// Groups that hold each other (set up past add_object) are both saved, each with the members
// it holds alone, and come back holding each other no more.
TEST_F(Groups, GroupsThatHoldEachOtherAreSavedAndComeBackWithoutTheCycle) {
  ProjectObjectGroup* first = group("First");
  ProjectObjectGroup* second = group("Second");
  ProjectObject* own = plain("Own");
  ASSERT_TRUE(first->add_object(second));
  second->Group.set_values({first, own});
  EXPECT_TRUE(first->get_nested_objects().empty());
  EXPECT_EQ(second->get_nested_objects(), std::vector<ProjectObject*>{own});

  Application& app = *Application::_pcSingleton;
  const std::string file = modeltest::freshFolder("groups-cycle") + "/cycle.kvdb";
  ASSERT_TRUE(app.save_as_file(Obj::AppDPHdf5DB, file.c_str()));
  app.close_all_projects();
  app.setApplicationFile("");
  ASSERT_TRUE(app.resume_from_file(Obj::AppDPHdf5DB, file.c_str()));
  Project* read = app.get_project("Groups");
  ASSERT_NE(read, nullptr);
  read->ExecuteAfterResume();
  ASSERT_EQ(read->get_num_objects(), 3u);
  std::vector<std::string> labels;
  for (const ProjectObject* object : read->get_objects()) labels.emplace_back(object->Label.get_value());
  std::sort(labels.begin(), labels.end());
  EXPECT_EQ(labels, (std::vector<std::string>{"First", "Own", "Second"}));
  int held = 0;
  for (ProjectObject* object : read->get_objects_of_type(ProjectObjectGroup::getClassTypeId())) {
    auto* readGroup = static_cast<ProjectObjectGroup*>(object);
    for (ProjectObject* member : readGroup->get_objects()) {
      if (auto* memberGroup = dynamic_cast<ProjectObjectGroup*>(member)) {
        EXPECT_FALSE(memberGroup->has_object(readGroup));
        ++held;
      }
    }
  }
  EXPECT_EQ(held, 1);
}

// A member list set as a whole may name an object twice (or the group itself): the folder
// stores the object once inside its group, so the project saves and opens again with the
// member in the folder.
TEST_F(Groups, AMemberListedTwiceIsSavedOnceAndComesBack) {
  ProjectObjectGroup* folder = group("Folder");
  ProjectObject* own = plain("Own");
  folder->Group.set_values({own, folder, own});
  EXPECT_EQ(folder->get_nested_objects(), std::vector<ProjectObject*>{own});

  Application& app = *Application::_pcSingleton;
  const std::string file = modeltest::freshFolder("groups-twice") + "/twice.kvdb";
  {
    modeltest::ConsoleCapture console;
    ASSERT_TRUE(app.save_as_file(Obj::AppDPHdf5DB, file.c_str()))
        << (console.errors.empty() ? std::string() : console.errors.front());
  }
  const unsigned int folderId = folder->getObjectId(), ownId = own->getObjectId();
  app.close_all_projects();
  app.setApplicationFile("");
  ASSERT_TRUE(app.resume_from_file(Obj::AppDPHdf5DB, file.c_str()));
  Project* read = app.get_project("Groups");
  ASSERT_NE(read, nullptr);
  read->ExecuteAfterResume();
  EXPECT_EQ(read->get_num_objects(), 2u);
  auto* readFolder = dynamic_cast<ProjectObjectGroup*>(read->get_object(folderId));
  ASSERT_NE(readFolder, nullptr);
  ASSERT_NE(read->get_object(ownId), nullptr);
  EXPECT_TRUE(readFolder->has_object(read->get_object(ownId)));
}

TEST_F(Groups, ObserversFollowTheirProject) {
  RecordingObserver observer(project);
  ProjectObject* a = plain("A");
  a->Suppressed.set_value(true);
  // Attaching again keeps one set of connections.
  observer.attach_project(project);
  a->Suppressed.set_value(false);
  Project* other = Application::_pcSingleton->create_project("Other", nullptr);
  observer.attach_project(other);
  plain("Unheard");
  other->add_object("Obj::ProjectObject", "Heard");
  observer.detach_project();
  other->add_object("Obj::ProjectObject", "Unheard either");
  Application::_pcSingleton->close_project("Other");
  EXPECT_EQ(observer.events, (std::vector<std::string>{"create A", "change A", "change A", "new Other",
                                                       "create Heard", "deleted Other"}));
  {
    RecordingObserver shortLived(project);
  }
  plain("After");
}

// An observer that stays attached to a project while it is closed (nothing makes it detach)
// and is then attached to a new project made in the closed one's place hears the new project.
TEST_F(Groups, AnObserverHearsANewProjectMadeWhereItsClosedOneWas) {
  auto* closed = new SamePlaceProject;
  closed->setInternalName("Closed");
  Application::_pcSingleton->create_project(closed);
  RecordingObserver observer(closed);
  ASSERT_TRUE(Application::_pcSingleton->close_project("Closed"));
  auto* next = new SamePlaceProject;
  ASSERT_EQ(static_cast<void*>(next), static_cast<void*>(samePlace));
  next->setInternalName("Next");
  Application::_pcSingleton->create_project(next);
  observer.events.clear();
  observer.attach_project(next);
  next->add_object("Obj::ProjectObject", "Heard");
  // Attaching once more still keeps one set of connections.
  observer.attach_project(next);
  next->add_object("Obj::ProjectObject", "Once");
  EXPECT_EQ(observer.events, (std::vector<std::string>{"create Heard", "create Once"}));
  Application::_pcSingleton->close_project("Next");
}

TEST_F(Groups, ObjectObserversHearTheirSetEmptied) {
  ProjectObject* a = plain("A");
  ProjectObject* b = plain("B");
  ProjectObject* c = plain("C");
  ListeningObserver observer;
  observer.attach_project(project);
  observer.add_to_listening(a);
  observer.add_to_listening(b);
  project->removeObject(c->getObjectId());
  EXPECT_EQ(observer.emptied, 0);
  project->removeObject(a->getObjectId());
  project->removeObject(b->getObjectId());
  EXPECT_EQ(observer.emptied, 1);
  ProjectObject* d = plain("D");
  observer.add_to_listening(d);
  observer.remove_from_listening(d);
  EXPECT_EQ(observer.emptied, 1);
  Application::_pcSingleton->close_project("Groups");
  EXPECT_EQ(observer.emptied, 2);
  EXPECT_EQ(observer.get_project(), nullptr);
  project = nullptr;
}

namespace {

/// An observer that removes every object it hears being added or removed.
class RemovingObserver : public RecordingObserver {
 public:
  using RecordingObserver::RecordingObserver;
  void slot_create_object(const ProjectObject& object) override {
    RecordingObserver::slot_create_object(object);
    if (onCreate) get_project()->removeObject(object.getObjectId());
  }
  void slot_remove_object(const ProjectObject& object) override {
    RecordingObserver::slot_remove_object(object);
    if (throwOnRemove) throw std::runtime_error("not now");
    // Bounded, so that a removal that announces itself again and again ends.
    if (onRemove && events.size() < 10) get_project()->removeObject(object.getObjectId());
  }
  bool onCreate = false;
  bool onRemove = false;
  bool throwOnRemove = false;
};

}  // namespace

// An observer that removes an object from a slot that announces its addition, its move or its
// removal: the addition goes on with a live object, where the object was destroyed under it
// (add_object returned an object the project no longer held); a removal is carried out once,
// where the object was destroyed twice.
TEST_F(Groups, AnObserverRemovingAnObjectItHearsOfLeavesItWhole) {
  Project* other = Application::_pcSingleton->create_project("Other", nullptr);
  ProjectObject* moving = other->add_object("Obj::ProjectObject", "Moving");
  struct Case {
    const char* name;
    std::function<ProjectObject*()> add;
  };
  const Case additions[] = {
      {"add", [&] { return plain("Added"); }},
      {"move", [&] { return project->move_object(moving, false); }},
  };
  for (const Case& c : additions) {
    RemovingObserver observer(project);
    observer.onCreate = true;
    modeltest::ConsoleCapture console;
    ProjectObject* object = c.add();
    ASSERT_NE(object, nullptr) << c.name;
    EXPECT_EQ(project->get_object(object->getObjectId()), object) << c.name;
    EXPECT_NE(std::find(project->get_objects().begin(), project->get_objects().end(), object),
              project->get_objects().end())
        << c.name;
    EXPECT_TRUE(console.anyErrorContains("cannot be removed while it is being added")) << c.name;
    // Once added, it is removed as any other.
    observer.onCreate = false;
    const unsigned int id = object->getObjectId();
    project->removeObject(id);
    EXPECT_EQ(project->get_object(id), nullptr) << c.name;
  }

  ProjectObject* removed = plain("Removed");
  ProjectObject* kept = plain("Kept");
  RemovingObserver observer(project);
  // A slot that throws leaves the object in the project, to be removed later.
  observer.throwOnRemove = true;
  EXPECT_THROW(project->removeObject(removed->getObjectId()), std::runtime_error);
  EXPECT_EQ(project->get_object(removed->getObjectId()), removed);
  observer.throwOnRemove = false;
  observer.events.clear();
  observer.onRemove = true;
  project->removeObject(removed->getObjectId());
  EXPECT_EQ(observer.events, std::vector<std::string>{"remove Removed"});
  EXPECT_EQ(project->get_objects(), std::vector<ProjectObject*>{kept});
  Application::_pcSingleton->close_project("Other");
}

namespace {

/// An observer that closes every project it hears being closed, or being added an object.
class ClosingObserver : public RecordingObserver {
 public:
  using RecordingObserver::RecordingObserver;
  void slot_deleted_project(const Project& project) override {
    RecordingObserver::slot_deleted_project(project);
    // Bounded, so that a closing that announces itself again and again ends.
    if (!onDelete || events.size() >= 10) return;
    if (all) {
      Application::_pcSingleton->close_all_projects();
    } else {
      closed.push_back(Application::_pcSingleton->close_project(project.get_name()));
    }
  }
  void slot_create_object(const ProjectObject& object) override {
    RecordingObserver::slot_create_object(object);
    if (onCreate) closeTheProject();
  }
  void slot_remove_object(const ProjectObject& object) override {
    RecordingObserver::slot_remove_object(object);
    if (onRemove) closeTheProject();
  }
  void slot_created_project(const Project& made) override {
    RecordingObserver::slot_created_project(made);
    if (onNew) closeTheProject(&made);
  }
  /// Closes the project (the one it observes when null), or all projects.
  void closeTheProject(const Project* which = nullptr) {
    if (all) {
      Application::_pcSingleton->close_all_projects();
    } else {
      closed.push_back(Application::_pcSingleton->close_project((which ? which : get_project())->get_name()));
    }
  }
  bool onDelete = false;
  bool onCreate = false;
  bool onRemove = false;
  bool onNew = false;
  /// Closes all projects instead.
  bool all = false;
  std::vector<bool> closed;
};

}  // namespace

// An observer that closes a project from the slot that announces its closing, or an object's
// addition to it: the project is closed once, after the addition, where it was destroyed twice
// or under the addition.
TEST_F(Groups, AnObserverClosingAProjectItHearsOfLeavesItWhole) {
  {
    ClosingObserver observer(project);
    observer.onCreate = true;
    modeltest::ConsoleCapture console;
    ProjectObject* object = plain("Added");
    EXPECT_EQ(observer.closed, std::vector<bool>{false});
    EXPECT_EQ(Application::_pcSingleton->get_project("Groups"), project);
    EXPECT_EQ(project->get_object(object->getObjectId()), object);
    EXPECT_TRUE(console.anyErrorContains("project 'Groups' cannot be closed while an object is being added to it"));
  }
  {
    // Closing all closes the others and keeps the project being added an object.
    Application::_pcSingleton->create_project("Other", nullptr);
    ClosingObserver observer(project);
    observer.onCreate = observer.all = true;
    ProjectObject* object = plain("Added too");
    EXPECT_EQ(Application::_pcSingleton->get_project("Other"), nullptr);
    EXPECT_EQ(Application::_pcSingleton->get_project("Groups"), project);
    EXPECT_EQ(project->get_object(object->getObjectId()), object);
  }
  for (const bool all : {false, true}) {
    if (!project) project = Application::_pcSingleton->create_project("Groups", nullptr);
    ClosingObserver observer(project);
    observer.onDelete = true;
    observer.all = all;
    EXPECT_TRUE(Application::_pcSingleton->close_project("Groups")) << all;
    EXPECT_EQ(observer.events, std::vector<std::string>{"deleted Groups"}) << all;
    EXPECT_EQ(observer.closed, all ? std::vector<bool>{} : std::vector<bool>{false});
    EXPECT_EQ(Application::_pcSingleton->get_project("Groups"), nullptr) << all;
    project = nullptr;
  }
}

// An observer that closes the project from the slot that announces an object's removal: the
// project stays open until the removal is done, where it was destroyed, with the object, under
// the removal, which went on in a freed project.
TEST_F(Groups, AnObserverClosingAProjectWhileAnObjectLeavesItLeavesItWhole) {
  struct Case {
    const char* name;
    bool all;
    std::function<void(ProjectObject*)> remove;
  };
  const Case cases[] = {
      {"removeObject", false, [&](ProjectObject* object) { project->removeObject(object->getObjectId()); }},
      {"removeObject, closing all", true, [&](ProjectObject* object) { project->removeObject(object->getObjectId()); }},
      {"_delete_object", false, [&](ProjectObject* object) { project->_delete_object(object); }},
      {"_delete_object, closing all", true, [&](ProjectObject* object) { project->_delete_object(object); }},
  };
  for (const Case& c : cases) {
    if (!project) project = Application::_pcSingleton->create_project("Groups", nullptr);
    ProjectObject* kept = plain("Kept");
    ProjectObject* leaving = plain("Leaving");
    const unsigned int id = leaving->getObjectId();
    {
      ClosingObserver observer(project);
      observer.onRemove = true;
      observer.all = c.all;
      modeltest::ConsoleCapture console;
      c.remove(leaving);
      EXPECT_EQ(observer.closed, c.all ? std::vector<bool>{} : std::vector<bool>{false}) << c.name;
      if (!c.all) {
        EXPECT_TRUE(console.anyErrorContains("project 'Groups' cannot be closed while an object is being removed from it"))
            << c.name;
      }
      ASSERT_EQ(Application::_pcSingleton->get_project("Groups"), project) << c.name;
      EXPECT_EQ(project->get_object(id), nullptr) << c.name;
      EXPECT_EQ(project->get_objects(), std::vector<ProjectObject*>{kept}) << c.name;
    }
    // Once the removal is done the project closes as any other.
    EXPECT_TRUE(Application::_pcSingleton->close_project("Groups")) << c.name;
    project = nullptr;
  }
}

namespace {

/// An observer that acts on the object it hears of from the notices chosen: its addition, its
/// removal, a change of it.
class ActingObserver : public RecordingObserver {
 public:
  using RecordingObserver::RecordingObserver;
  void slot_create_object(const ProjectObject& object) override {
    RecordingObserver::slot_create_object(object);
    if (onCreate) act(object);
  }
  void slot_remove_object(const ProjectObject& object) override {
    RecordingObserver::slot_remove_object(object);
    if (onRemove) act(object);
  }
  void slot_change_object(const ProjectObject& object, const Obj::Property& property) override {
    RecordingObserver::slot_change_object(object, property);
    if (onChange) act(object);
  }
  std::function<void(const ProjectObject&)> act;
  bool onCreate = false, onRemove = false, onChange = false;
};

}  // namespace

// An observer that moves an object into a third project from the notice of its move (its leaving
// one project, its arrival in the other) or of its removal: the move or the removal under way
// takes it, and the one asked for from the notice is refused, where the object ended up held by
// two projects, or was destroyed by the removal while the third project held it.
TEST_F(Groups, AnObserverMovingAnObjectItHearsOfLeavesItWhole) {
  struct Case {
    const char* name;
    bool observeSource;  // else the project it moves into
    bool onRemove, onCreate;
    bool removal;  // the object is removed from its project, not moved
  };
  const Case cases[] = {
      {"its leaving moves it on", true, true, false, false},
      {"its arrival moves it on", false, false, true, false},
      {"its removal moves it away", true, true, false, true},
  };
  for (const Case& c : cases) {
    Project* source = Application::_pcSingleton->create_project("Other", nullptr);
    Project* third = Application::_pcSingleton->create_project("Third", nullptr);
    ProjectObject* moving = source->add_object("Obj::ProjectObject", "Moving");
    const unsigned int id = moving->getObjectId();
    {
      std::vector<ProjectObject*> moved;
      ActingObserver observer(c.observeSource ? source : project);
      observer.act = [&](const ProjectObject& object) {
        moved.push_back(third->move_object(const_cast<ProjectObject*>(&object), false));
      };
      observer.onRemove = c.onRemove;
      observer.onCreate = c.onCreate;
      modeltest::ConsoleCapture console;
      if (c.removal) {
        source->removeObject(id);
      } else {
        EXPECT_EQ(project->move_object(moving, false), moving) << c.name;
      }
      EXPECT_EQ(moved, std::vector<ProjectObject*>{nullptr}) << c.name;
      EXPECT_TRUE(console.anyErrorContains("cannot be moved while")) << c.name;
    }
    EXPECT_TRUE(third->get_objects().empty()) << c.name;
    EXPECT_TRUE(source->get_objects().empty()) << c.name;
    if (!c.removal) {
      EXPECT_EQ(moving->get_project(), project) << c.name;
      EXPECT_EQ(project->get_objects().size(), 1u) << c.name;
      project->_delete_object(moving);
    }
    EXPECT_TRUE(Application::_pcSingleton->close_project("Third")) << c.name;
    EXPECT_TRUE(Application::_pcSingleton->close_project("Other")) << c.name;
  }
}

// An observer that closes the project an object moves into, or the one it moves out of, from a
// notice of the move (its leaving the one, its arrival in the other, its new label, which the
// project it leaves announces): both projects stay open until the move is done, where the move
// went on in the project closed under it.
TEST_F(Groups, AnObserverClosingEitherProjectOfAMoveLeavesBothWhole) {
  struct Case {
    const char* name;
    bool observeSource;  // else the project it moves into
    bool onRemove, onCreate, onChange;
    bool closeSource;  // else the project it moves into
  };
  const Case cases[] = {
      {"its leaving closes the project it moves into", true, true, false, false, false},
      {"its arrival closes the project it leaves", false, false, true, false, true},
      {"its new label closes the project it leaves", true, false, false, true, true},
      {"its arrival closes the project it moves into", false, false, true, false, false},
  };
  for (const Case& c : cases) {
    if (!project) project = Application::_pcSingleton->create_project("Groups", nullptr);
    // The project it moves into holds its label already: the moved object takes another.
    plain("Moving");
    Project* source = Application::_pcSingleton->create_project("Other", nullptr);
    ProjectObject* moving = source->add_object("Obj::ProjectObject", "Moving");
    {
      std::vector<bool> closed;
      ActingObserver observer(c.observeSource ? source : project);
      observer.act = [&](const ProjectObject&) {
        closed.push_back(Application::_pcSingleton->close_project(c.closeSource ? "Other" : "Groups"));
      };
      observer.onRemove = c.onRemove;
      observer.onCreate = c.onCreate;
      observer.onChange = c.onChange;
      modeltest::ConsoleCapture console;
      EXPECT_EQ(project->move_object(moving, false), moving) << c.name;
      EXPECT_FALSE(closed.empty()) << c.name;
      EXPECT_EQ(std::count(closed.begin(), closed.end(), true), 0) << c.name;
      EXPECT_TRUE(console.anyErrorContains("cannot be closed while")) << c.name;
      ASSERT_EQ(Application::_pcSingleton->get_project("Groups"), project) << c.name;
      ASSERT_EQ(Application::_pcSingleton->get_project("Other"), source) << c.name;
      EXPECT_EQ(moving->get_project(), project) << c.name;
      EXPECT_EQ(project->get_object(moving->getObjectId()), moving) << c.name;
      EXPECT_TRUE(source->get_objects().empty()) << c.name;
    }
    // Once the move is done both close as any other.
    EXPECT_TRUE(Application::_pcSingleton->close_project("Other")) << c.name;
    EXPECT_TRUE(Application::_pcSingleton->close_project("Groups")) << c.name;
    project = nullptr;
  }
}

namespace {

/// An observer that removes the object, or closes the project, whose change it hears of.
class ChangeHandlingObserver : public ClosingObserver {
 public:
  using ClosingObserver::ClosingObserver;
  void slot_change_object(const ProjectObject& object, const Obj::Property& property) override {
    ClosingObserver::slot_change_object(object, property);
    // Bounded, so that a change that announces itself again and again ends.
    if (events.size() >= 10) return;
    if (remove) {
      get_project()->removeObject(object.getObjectId());
    } else if (deleteIt) {
      get_project()->_delete_object(const_cast<ProjectObject*>(&object));
    } else {
      closeTheProject();
    }
  }
  bool remove = false;
  bool deleteIt = false;
};

}  // namespace

// An observer that removes an object, or closes its project, from the slot that announces a
// change of one of the object's properties: the object and the project stay until the change is
// done (the property's setter and the object's change handling go on with them), where they
// were destroyed under the setter, which went on in freed memory.
TEST_F(Groups, AnObserverRemovingAnObjectWhoseChangeItHearsOfLeavesItWhole) {
  struct Case {
    const char* name;
    bool remove, deleteIt, closeAll;
    const char* refusal;  // what the console says, or null
  };
  const Case cases[] = {
      {"removeObject", true, false, false, "object 'Renamed' cannot be removed while a change of it is being announced"},
      {"_delete_object", false, true, false, "object 'Renamed' cannot be removed while a change of it is being announced"},
      {"close_project", false, false, false,
       "project 'Groups' cannot be closed while a change of one of its objects is being announced"},
      {"close_all_projects", false, false, true, nullptr},
  };
  for (const Case& c : cases) {
    if (!project) project = Application::_pcSingleton->create_project("Groups", nullptr);
    ProjectObject* object = plain("Changing");
    const unsigned int id = object->getObjectId();
    {
      ChangeHandlingObserver observer(project);
      observer.remove = c.remove;
      observer.deleteIt = c.deleteIt;
      observer.all = c.closeAll;
      modeltest::ConsoleCapture console;
      object->Label.set_value("Renamed");
      if (c.refusal) {
        EXPECT_TRUE(console.anyErrorContains(c.refusal)) << c.name;
      }
      ASSERT_EQ(Application::_pcSingleton->get_project("Groups"), project) << c.name;
      ASSERT_EQ(project->get_object(id), object) << c.name;
      EXPECT_STREQ(object->Label.get_value(), "Renamed") << c.name;
      EXPECT_TRUE(object->Label.isTouched()) << c.name;
    }
    // Once the change is done the object is removed, and the project closed, as any other.
    project->removeObject(id);
    EXPECT_EQ(project->get_object(id), nullptr) << c.name;
    EXPECT_TRUE(Application::_pcSingleton->close_project("Groups")) << c.name;
    project = nullptr;
  }
}

// An observer that closes a project from the slot that announces its making: the project stays,
// and create_project hands it out, where it was destroyed under create_project, which returned
// it freed.
TEST_F(Groups, AnObserverClosingAProjectItHearsBeingMadeLeavesItWhole) {
  for (const bool all : {false, true}) {
    ClosingObserver observer(project);
    observer.onNew = true;
    observer.all = all;
    modeltest::ConsoleCapture console;
    Project* made = Application::_pcSingleton->create_project("Made", nullptr);
    observer.onNew = false;
    ASSERT_EQ(Application::_pcSingleton->get_project("Made"), made) << all;
    EXPECT_STREQ(made->get_name(), "Made") << all;
    if (!all) {
      EXPECT_EQ(observer.closed, std::vector<bool>{false});
      EXPECT_TRUE(console.anyErrorContains("project 'Made' cannot be closed while its making is being announced"));
    }
    EXPECT_TRUE(Application::_pcSingleton->close_project("Made")) << all;
    if (!Application::_pcSingleton->get_project("Groups")) project = nullptr;
  }
}
