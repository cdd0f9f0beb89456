// The object store of a project and the project object base: names, ids, signals, links,
// moving, the change protocol and the modified flags.

#include <functional>
#include <map>

#include <QFileInfo>

#include "Application.h"
#include "DataPersistenceAttribute.h"
#include "ExceptionHandler.h"
#include "ModelTestSupport.h"
#include "ObjectGraph.h"
#include "Project.h"
#include "ProjectObjectGroup.h"

using Obj::Application;
using Obj::Project;
using Obj::ProjectObject;
using modeltest::TestRunObject;

namespace storetest {

/// A run object of a later kind whose own link has the name of its parent's: both link fields
/// are properties of the object.
class ShadowingObject : public modeltest::TestRunObject {
  KV_PROPERTY_HEADER()
 public:
  ShadowingObject() {
    Input.set_container(this);
    KV_ADD_PROPERTY(Input, "Input", "Test", Obj::Prop_None, "A second link of the same name");
  }
  Obj::PropertyCouple Input;
};

/// An object with the two links that carry sub-element names.
class SubLinkObject : public Obj::ProjectObject {
  KV_PROPERTY_HEADER()
 public:
  SubLinkObject() {
    Faces.set_container(this);
    KV_ADD_PROPERTY(Faces, "Faces", "Test", Obj::Prop_None, "Faces of several objects");
  }
  Obj::PropertyCoupleSubArray Faces;
};

}  // namespace storetest

KV_PROPERTY_SOURCE(storetest::ShadowingObject, modeltest::TestRunObject)
KV_PROPERTY_SOURCE(storetest::SubLinkObject, Obj::ProjectObject)

namespace {

class ObjectStore : public modeltest::ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    project = Application::_pcSingleton->create_project("Store", nullptr);
  }

  TestRunObject* add(const char* label) {
    return static_cast<TestRunObject*>(project->add_object("modeltest::TestRunObject", label));
  }

  Project* project = nullptr;
};

}  // namespace

TEST_F(ObjectStore, UniqueObjectNames) {
  EXPECT_STREQ(add("Study")->Label.get_value(), "Study");
  TestRunObject* second = add("Study");
  EXPECT_STREQ(second->Label.get_value(), "Study 1");
  EXPECT_STREQ(add("Study")->Label.get_value(), "Study 2");
  project->removeObject(second->getObjectId());
  EXPECT_STREQ(add("Study")->Label.get_value(), "Study 3");
  EXPECT_STREQ(add("Part 2")->Label.get_value(), "Part 2");
  EXPECT_STREQ(add("Part 2")->Label.get_value(), "Part 2 1");
  EXPECT_STREQ(add("")->Label.get_value(), "modeltest__TestRunObject");
  EXPECT_STREQ(add(nullptr)->Label.get_value(), "modeltest__TestRunObject 1");
  EXPECT_STREQ(add("a/b:c |d")->Label.get_value(), "a_b_c |d");
}

TEST_F(ObjectStore, CreationIdsTypesAndRemoval) {
  std::vector<std::string> events;
  boost::signals2::scoped_connection c1 = project->signal_create_object.connect(
      [&](const ProjectObject& object) { events.push_back(std::string("create ") + object.Label.get_value()); });
  boost::signals2::scoped_connection c2 = project->signal_remove_object.connect([&](const ProjectObject& object) {
    // The object is still whole when its removal is announced.
    events.push_back(std::string("remove ") + object.Label.get_value());
  });
  EXPECT_EQ(project->add_object("No::Such", "x"), nullptr);
  EXPECT_THROW(project->add_object("Obj::Project", "x"), Viraz::ExceptionHandler);
  try {
    project->add_object("Obj::Project", "x");
  } catch (const Viraz::ExceptionHandler& error) {
    EXPECT_STREQ(error.what(), "'Obj::Project' is not a type of project object.");
  }
  EXPECT_EQ(project->get_num_objects(), 0u);

  TestRunObject* a = add("A");
  ProjectObject* plain = project->add_object("Obj::ProjectObject", "Plain");
  EXPECT_EQ(a->getObjectId(), project->getProjectId() + 1);
  EXPECT_EQ(plain->getObjectId(), a->getObjectId() + 1);
  EXPECT_EQ(project->get_current_object(), plain);
  EXPECT_STREQ(a->ClassLabel.get_value(), "modeltest::TestRunObject");
  EXPECT_EQ(project->get_objects_of_type(ProjectObject::getClassTypeId()).size(), 2u);
  EXPECT_EQ(project->get_objects_of_type_string("Obj::ProjectObject"), std::vector<ProjectObject*>{plain});
  EXPECT_EQ(project->get_object_id(plain), plain->getObjectId());
  EXPECT_STREQ(project->get_object_name(a->getObjectId()), "A");
  EXPECT_EQ(project->get_object_name(999), nullptr);

  // Ids are unique across projects.
  Project* other = Application::_pcSingleton->create_project("Other", nullptr);
  ProjectObject* there = other->add_object("Obj::ProjectObject", "There");
  EXPECT_GT(there->getObjectId(), plain->getObjectId());
  EXPECT_EQ(project->get_object_id(there), 0u);

  project->removeObject(plain->getObjectId());
  EXPECT_EQ(project->get_current_object(), nullptr);
  project->removeObject(999);
  EXPECT_EQ(events, (std::vector<std::string>{"create A", "create Plain", "remove Plain"}));
}

TEST_F(ObjectStore, ObjectDefaultsAndTheChangeProtocol) {
  ProjectObject detached;
  EXPECT_EQ(detached.getObjectId(), 0u);
  EXPECT_STREQ(detached.Label.get_value(), "Unnamed Object");
  EXPECT_STREQ(detached.ClassLabel.get_value(), "Unnamed Class");
  EXPECT_STREQ(detached.get_status_message(), "Undefined");
  EXPECT_TRUE(detached.getDirty());
  EXPECT_TRUE(detached.Label.testStatus(Obj::Property::Hidden));
  EXPECT_TRUE(detached.ID.testStatus(Obj::Property::Hidden));
  EXPECT_FALSE(detached.Suppressed.testStatus(Obj::Property::Hidden));
  detached.setObjectState(Interface::Error);
  EXPECT_STREQ(detached.get_status_message(), "Error");

  TestRunObject* a = add("A");
  TestRunObject* b = add("B");
  int changes = 0;
  boost::signals2::scoped_connection connection = Application::_pcSingleton->signal_change_object.connect(
      [&](const ProjectObject&, const Obj::Property&) { ++changes; });
  project->setDirty(false);
  EXPECT_FALSE(a->getDirty());
  a->Result.set_value(5);
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(a->isTouched());
  // A notified change marks the object and its project modified.
  EXPECT_TRUE(a->getDirty());
  EXPECT_TRUE(project->getDirty());
  b->Result.set_value(1);
  a->setDirty(false);
  // Another object is still modified: the project stays modified.
  EXPECT_TRUE(project->getDirty());
  b->setDirty(false);
  EXPECT_FALSE(project->getDirty());

  a->suppress();
  EXPECT_STREQ(a->get_status_message(), "Suppressed");
  EXPECT_EQ(changes, 3);
  a->setObjectName("Renamed");
  EXPECT_EQ(a->getPreviousLabel(), "A");
  EXPECT_FALSE(a->isAutoLabel());
  a->Label.set_value_no_event("Quiet");
  EXPECT_EQ(a->getPreviousLabel(), "A");

  // A property declared with the no-recompute bit reports but leaves the object untouched.
  auto* group = static_cast<Obj::ProjectObjectGroup*>(project->add_object("Obj::ProjectObjectGroup", "G"));
  group->setStatus(ProjectObject::Touched, false);
  const int before = changes;
  EXPECT_TRUE(group->add_object(b));
  EXPECT_FALSE(group->add_object(b));
  EXPECT_EQ(changes, before + 1);
  EXPECT_FALSE(group->isTouched());
}

TEST_F(ObjectStore, RemovalClearsEveryLink) {
  TestRunObject* target = add("Target");
  TestRunObject* single = add("Single");
  TestRunObject* list = add("List");
  TestRunObject* selecting = add("Selecting");
  single->Input.set_value(target);
  list->Inputs.set_values({target, single, target});
  selecting->Inputs.set_value(single);
  auto* typed = static_cast<modeltest::TestTypedObject*>(project->add_object("modeltest::TestTypedObject", "T"));
  typed->Faces.set_values(project, {target->getObjectId(), single->getObjectId()}, {"Face1", "Face2"});
  EXPECT_EQ(project->get_linked_objects(target), (std::vector<ProjectObject*>{single, list, list}));

  project->removeObject(target->getObjectId());
  EXPECT_EQ(single->Input.get_value(), nullptr);
  // Both entries of the removed object go.
  EXPECT_EQ(list->Inputs.objects, std::vector<ProjectObject*>{single});
  EXPECT_EQ(typed->Faces.objects, std::vector<ProjectObject*>{single});
  EXPECT_EQ(typed->Faces.names, std::vector<std::string>{"Face2"});
  // The stored ids lose the removed object too, so a later relink cannot bring it back.
  EXPECT_EQ(typed->Faces.get_storedIds(), std::vector<unsigned int>{single->getObjectId()});
}

// A link of a later class that has the name of one of its parent's still lets go of a removed
// object (the lookup by name saw one of the two only).
TEST_F(ObjectStore, RemovalClearsALinkWhoseNameAParentUsesToo) {
  static const bool registered = [] {
    storetest::ShadowingObject::init();
    return true;
  }();
  (void)registered;
  TestRunObject* target = add("Target");
  auto* shadowing = static_cast<storetest::ShadowingObject*>(project->add_object("storetest::ShadowingObject", "S"));
  ASSERT_NE(shadowing, nullptr);
  shadowing->Input.set_value(target);
  shadowing->TestRunObject::Input.set_value(target);
  project->removeObject(target->getObjectId());
  EXPECT_EQ(shadowing->Input.get_value(), nullptr);
  EXPECT_EQ(shadowing->TestRunObject::Input.get_value(), nullptr);
}

// A list of links with sub-element names may hold more objects than names, or more names than
// objects: the removal of one object takes its entry (and the name beside it) and keeps the rest.
TEST_F(ObjectStore, RemovalFromLinksWithNamesKeepsTheOtherEntriesWhateverTheLengths) {
  static const bool registered = [] {
    storetest::SubLinkObject::init();
    return true;
  }();
  (void)registered;
  using Names = std::vector<std::string>;
  using Objects = std::vector<std::string>;
  const struct Case {
    const char* what;
    Objects objects;
    Names names;
    const char* removed;
    Objects keptObjects;
    Names keptNames;
  } cases[] = {
      {"fewer names", {"A", "B", "C"}, {"Face1"}, "A", {"B", "C"}, {}},
      {"fewer names, removed past them", {"A", "B", "C"}, {"Face1"}, "C", {"A", "B"}, {"Face1"}},
      {"more names", {"A", "B"}, {"Face1", "Face2", "Face3"}, "A", {"B"}, {"Face2", "Face3"}},
      {"no names", {"A", "B", "A"}, {}, "A", {"B"}, {}},
      {"as long", {"A", "B", "C"}, {"Face1", "Face2", "Face3"}, "B", {"A", "C"}, {"Face1", "Face3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Project* own = Application::_pcSingleton->create_project("SubLinks", nullptr);
    std::map<std::string, ProjectObject*> byLabel;
    for (const char* label : {"A", "B", "C"}) {
      byLabel[label] = own->add_object("Obj::ProjectObject", label);
    }
    auto* holder =
        static_cast<storetest::SubLinkObject*>(own->add_object("storetest::SubLinkObject", "H"));
    ASSERT_NE(holder, nullptr);
    std::vector<ProjectObject*> objects;
    for (const std::string& label : c.objects) objects.push_back(byLabel[label]);
    holder->Faces.set_values(objects, c.names);
    own->removeObject(byLabel[c.removed]->getObjectId());
    Objects kept;
    for (const ProjectObject* object : holder->Faces.objects) {
      kept.emplace_back(object ? object->Label.get_value() : "null");
    }
    EXPECT_EQ(kept, c.keptObjects);
    EXPECT_EQ(holder->Faces.names, c.keptNames);
    ASSERT_TRUE(Application::_pcSingleton->close_project(own->get_name()));
  }
}

TEST_F(ObjectStore, LinksFromOtherProjectsGoWithTheObject) {
  Project* other = Application::_pcSingleton->create_project("Other", nullptr);
  auto addOther = [&](const char* label) {
    return static_cast<TestRunObject*>(other->add_object("modeltest::TestRunObject", label));
  };
  TestRunObject* linking = add("Linking");
  auto* typed = static_cast<modeltest::TestTypedObject*>(project->add_object("modeltest::TestTypedObject", "T"));
  TestRunObject* kept = addOther("Kept");

  // Removed from its project: the links and selections of this project's objects go too.
  TestRunObject* removed = addOther("Removed");
  linking->Input.set_value(removed);
  linking->Inputs.set_values({removed, kept, removed});
  typed->Link.set_value(removed);
  typed->Faces.set_values({removed, kept}, {"Face1", "Face2"});
  other->removeObject(removed->getObjectId());
  EXPECT_EQ(linking->Input.get_value(), nullptr);
  EXPECT_EQ(linking->Inputs.objects, std::vector<ProjectObject*>{kept});
  EXPECT_EQ(typed->Link.get_value(), nullptr);
  EXPECT_EQ(typed->Faces.objects, std::vector<ProjectObject*>{kept});

  // Its project closed: nothing here links into it any more, and the recompute runs.
  linking->Input.set_value(kept);
  linking->Inputs.set_values({kept});
  typed->Faces.set_values({kept}, {"Face2"});
  ASSERT_TRUE(Application::_pcSingleton->close_project("Other"));
  EXPECT_EQ(linking->Input.get_value(), nullptr);
  EXPECT_TRUE(linking->Inputs.objects.empty());
  EXPECT_TRUE(typed->Faces.objects.empty());
  EXPECT_TRUE(project->get_dependency_graph({linking}) == std::vector<ProjectObject*>{linking});
  project->refresh();
  EXPECT_TRUE(project->get_errors().empty());
}

TEST_F(ObjectStore, MoveIntoAnotherProject) {
  TestRunObject* source = add("Source");
  TestRunObject* mover = add("Mover");
  mover->Input.set_value(source);
  source->Inputs.set_value(mover);
  Project* other = Application::_pcSingleton->create_project("Other", nullptr);
  static_cast<TestRunObject*>(other->add_object("modeltest::TestRunObject", "Mover"));
  const unsigned int id = mover->getObjectId();

  EXPECT_EQ(other->move_object(mover, false), mover);
  EXPECT_EQ(mover->get_project(), other);
  EXPECT_EQ(mover->getObjectId(), id);
  EXPECT_STREQ(mover->Label.get_value(), "Mover 1");
  EXPECT_EQ(mover->Input.get_value(), nullptr);
  EXPECT_TRUE(source->Inputs.objects.empty());
  EXPECT_EQ(project->get_object(id), nullptr);
  EXPECT_EQ(other->get_object(id), mover);
  EXPECT_EQ(other->move_object(mover, false), nullptr);
}

TEST_F(ObjectStore, NoObjectKeepsARemovedOrMovedParent) {
  // Each way an object leaves the project: the objects that had it as tree parent go back
  // to the root instead of pointing at it.
  const struct {
    const char* name;
    std::function<void(Project&, ProjectObject&)> takeOut;
  } cases[] = {
      {"removeObject", [](Project& p, ProjectObject& g) { p.removeObject(g.getObjectId()); }},
      {"_delete_object", [](Project& p, ProjectObject& g) { p._delete_object(&g); }},
      {"move_object",
       [](Project&, ProjectObject& g) {
         Application::_pcSingleton->get_project("Elsewhere")->move_object(&g, false);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Application::_pcSingleton->create_project("Elsewhere", nullptr);
    TestRunObject* group = add("Group");
    TestRunObject* member = add("Member");
    TestRunObject* other = add("Other");
    member->setParent(group);
    other->setParent(member);
    c.takeOut(*project, *group);
    EXPECT_EQ(member->getParent(), nullptr);
    EXPECT_EQ(other->getParent(), member);
    // Telling the parent about a change is safe afterwards.
    member->Suppressed.set_value(true);
    project->removeObject(member->getObjectId());
    project->removeObject(other->getObjectId());
    Application::_pcSingleton->close_project("Elsewhere");
  }

  // A moved object keeps a parent that moved along with it and drops one left behind.
  Project* elsewhere = Application::_pcSingleton->create_project("Elsewhere", nullptr);
  TestRunObject* group = add("Group");
  TestRunObject* member = add("Member");
  TestRunObject* stays = add("Stays");
  group->Inputs.set_value(member);
  member->setParent(group);
  group->setParent(stays);
  EXPECT_EQ(elsewhere->move_object(group, true), group);
  EXPECT_EQ(member->get_project(), elsewhere);
  EXPECT_EQ(member->getParent(), group);
  EXPECT_EQ(group->getParent(), nullptr);
}

// Without the application's graph a project gives the ids itself: an id it gave or took in once
// is never given again, also when the object that had it (the last one made) is gone, so that a
// link left to a removed object (a part's material) never binds to a new one.
TEST_F(ObjectStore, WithoutTheApplicationsGraphNoIdIsGivenTwice) {
  struct WithoutApplication {
    Application* held = Application::_pcSingleton;
    WithoutApplication() { Application::_pcSingleton = nullptr; }
    ~WithoutApplication() { Application::_pcSingleton = held; }
  } alone;
  Project own;
  auto make = [&own](const char* label) { return own.add_object("modeltest::TestRunObject", label)->getObjectId(); };
  EXPECT_EQ(make("A"), 1u);
  const unsigned int last = make("B");
  EXPECT_EQ(last, 2u);
  own.removeObject(last);
  EXPECT_EQ(make("C"), 3u);
  own.removeObject(1);
  own.removeObject(3);
  EXPECT_EQ(own.get_num_objects(), 0u);
  EXPECT_EQ(make("D"), 4u);
  // An object read with its id counts as one given.
  Obj::DataPersistenceAttribute record;
  record.setData(1, 40, "modeltest::TestRunObject", "Read", 0, 0);
  ASSERT_NE(own.add_object(record), nullptr);
  own.removeObject(40);
  EXPECT_EQ(make("E"), 41u);
}

// A long session makes and drops objects and projects by the thousand: the application's graph
// keeps the vertices of what is open only, and a new object at the address of a removed one is
// known by its own id, not by the removed one's.
TEST_F(ObjectStore, TheApplicationsGraphHoldsWhatIsOpenAfterManyRounds) {
  Application& app = *Application::_pcSingleton;
  nsGraph::Graph& graph = *app.get_graph();
  TestRunObject* kept = add("Kept");
  const std::size_t before = graph.vertex_count();
  std::string wrongId;
  for (int round = 0; round < 300; ++round) {
    TestRunObject* removed = add("Removed");
    TestRunObject* deleted = add("Deleted");
    for (TestRunObject* object : {removed, deleted}) {
      const unsigned int found = graph.get_objectId(nsGraph::VertexObject, object);
      if (found != object->getObjectId() && wrongId.empty())
        wrongId = "round " + std::to_string(round) + ": " + std::to_string(found) + " for " +
                  std::to_string(object->getObjectId());
    }
    project->removeObject(removed->getObjectId());
    project->_delete_object(deleted);
    Project* other = app.create_project("Round", nullptr);
    for (const char* label : {"A", "B", "C"}) other->add_object("modeltest::TestRunObject", label);
    ASSERT_TRUE(app.close_project(other->getInternalName().c_str()));
  }
  EXPECT_TRUE(wrongId.empty()) << wrongId;
  EXPECT_EQ(graph.vertex_count(), before);
  std::vector<unsigned int> children;
  graph.get_children(0, children);
  EXPECT_EQ(children, std::vector<unsigned int>{project->getProjectId()});
  graph.get_children(project->getProjectId(), children);
  EXPECT_EQ(children, std::vector<unsigned int>{kept->getObjectId()});
  EXPECT_EQ(graph.get_objectId(nsGraph::VertexObject, kept), kept->getObjectId());
  // Closing everything leaves the root alone.
  app.close_all_projects();
  EXPECT_EQ(graph.vertex_count(), 1u);
}

TEST_F(ObjectStore, IdsNeverWrapAndASaveThatCouldNotBeReadFails) {
  Application& app = *Application::_pcSingleton;
  nsGraph::Graph& graph = *app.get_graph();
  TestRunObject* first = add("First");

  // The last id is given out once; after it, making an object fails and stores nothing.
  graph.updateUniqueObjectId(nsGraph::Graph::lastObjectId - 1);
  TestRunObject* last = add("Last");
  EXPECT_EQ(last->getObjectId(), nsGraph::Graph::lastObjectId);
  const unsigned int count = project->get_num_objects();
  try {
    add("Next");
    ADD_FAILURE() << "an id past the last one was given out";
  } catch (const Viraz::ExceptionHandler& error) {
    EXPECT_NE(std::string(error.what()).find("No object id is left"), std::string::npos)
        << error.what();
  }
  EXPECT_EQ(project->get_num_objects(), count);
  EXPECT_EQ(project->get_current_object(), last);
  EXPECT_THROW(app.create_project("NoIdLeft", nullptr), Viraz::ExceptionHandler);
  EXPECT_EQ(app.get_project("NoIdLeft"), nullptr);
  EXPECT_EQ(app.get_projects().size(), 1u);
  EXPECT_EQ(graph.getMaxObjectId(), nsGraph::Graph::lastObjectId);

  // Saved and reopened, the largest id still reads.
  const std::string folder = modeltest::freshFolder("ids-save");
  ASSERT_TRUE(app.save_as_file(Obj::AppDPHdf5DB, (folder + "/largest.kvdb").c_str()));
  app.close_all_projects();
  ASSERT_TRUE(app.resume_from_file(Obj::AppDPHdf5DB, (folder + "/largest.kvdb").c_str()));
  project = app.get_project("Store");
  ASSERT_NE(project, nullptr);
  ASSERT_NE(project->get_object(nsGraph::Graph::lastObjectId), nullptr);
  app.close_all_projects();

  // A save that writes what no read can open fails and leaves no file behind.
  const struct {
    const char* name;
    std::function<void(Project&, ProjectObject&, ProjectObject&)> spoil;
    const char* reason;
  } cases[] = {
      {"id 0", [](Project&, ProjectObject& a, ProjectObject&) { a.setObjectIdNoEvent(0); },
       "it stores an id 0"},
      {"project id of an object",
       [](Project& p, ProjectObject& a, ProjectObject&) { a.setObjectIdNoEvent(p.getProjectId()); },
       "it stores the id 1 twice"},
      {"no name", [](Project& p, ProjectObject&, ProjectObject&) { p.setInternalName(""); },
       "has no name"},
  };
  for (const auto& c : cases) {
    project = app.create_project("Store", nullptr);
    TestRunObject* a = add("A");
    TestRunObject* b = add("B");
    c.spoil(*project, *a, *b);
    const std::string file = folder + "/" + c.name + ".kvdb";
    modeltest::ConsoleCapture console;
    EXPECT_FALSE(app.save_as_file(Obj::AppDPHdf5DB, file.c_str())) << c.name;
    EXPECT_TRUE(console.anyErrorContains("is not saved, because it would not open again: "))
        << c.name;
    EXPECT_TRUE(console.anyErrorContains(c.reason))
        << c.name << ": " << (console.errors.empty() ? "" : console.errors.front());
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(file))) << c.name;
    // Give the ids back before closing, so that the project's store stays consistent.
    a->setObjectIdNoEvent(project->get_object_id(a));
    app.close_all_projects();
  }
  (void)first;
}

// An object taken out with _delete_object is destroyed: the links to it, of this project's
// objects and of other projects', were left pointing at the freed object, so that the next
// recompute, save or link query read freed memory. They are cleared as removeObject clears them.
TEST_F(ObjectStore, NoLinkIsLeftToAnObjectDeletedFromTheStore) {
  Project* other = Application::_pcSingleton->create_project("Other", nullptr);
  TestRunObject* deleted = add("Deleted");
  TestRunObject* kept = add("Kept");
  TestRunObject* single = add("Single");
  TestRunObject* list = add("List");
  auto* outside = static_cast<TestRunObject*>(other->add_object("modeltest::TestRunObject", "Outside"));
  single->Input.set_value(deleted);
  list->Inputs.set_values({deleted, kept, deleted});
  outside->Input.set_value(deleted);
  outside->Inputs.set_values({kept, deleted});

  project->_delete_object(deleted);
  EXPECT_EQ(single->Input.get_value(), nullptr);
  EXPECT_EQ(list->Inputs.objects, std::vector<ProjectObject*>{kept});
  EXPECT_EQ(outside->Input.get_value(), nullptr);
  EXPECT_EQ(outside->Inputs.objects, std::vector<ProjectObject*>{kept});
  // The links that stay still work: the recompute runs what links to a touched object.
  project->purge_poked();
  other->purge_poked();
  kept->poke();
  other->refresh();
  project->refresh();
  EXPECT_TRUE(project->get_errors().empty());
  EXPECT_TRUE(other->get_errors().empty());
  EXPECT_EQ(list->runs, 1);
  EXPECT_EQ(outside->runs, 1);
}
