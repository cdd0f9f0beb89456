// Sequences of operations on the object model: objects made, linked, grouped, moved between
// projects, removed and recomputed one after another, with the store, the links and what the
// observers heard checked after each step.

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>

#include "Application.h"
#include "DataPersistenceAttribute.h"
#include "ModelTestSupport.h"
#include "Project.h"
#include "ProjectObjectGroup.h"

using Obj::Application;
using Obj::Project;
using Obj::ProjectObject;
using Obj::ProjectObjectGroup;
using modeltest::TestRunObject;

namespace {

// Drives the object model through scripted and random sequences of changes and compares its state
// with what those changes should leave. The fixture opens projects on the one shared Application
// and recreates objects with a stored id. Two tests walk through fixed cases, a move between
// projects with clashing ids and the removal of a failed object. The third lets ModelFuzz take
// random steps, with a StoreListener per project keeping a second account of the store, built from
// signals alone, to hold against the real one.
class ModelSequences : public modeltest::ModelTest {
 protected:
  // The run order list belongs to the TestRunObject class and so outlives a test; without the
  // clear, entries of an earlier test would stay in it.
  void SetUp() override {
    ModelTest::SetUp();
    TestRunObject::runOrder.clear();
  }

  static Project* open(const char* name) { return Application::_pcSingleton->create_project(name, nullptr); }

  /// An object as the project-file reader recreates it, with its stored id.
  static TestRunObject* read(Project& project, unsigned int id, const char* label) {
    Obj::DataPersistenceAttribute record;
    record.setData(0, id, "modeltest::TestRunObject", label, 0, 0);
    // The cast is unchecked and holds only because the record above names modeltest::TestRunObject
    // as the type to create.
    return static_cast<TestRunObject*>(project.add_object(record));
  }
};

/// What one project's signals told, checked against the project's store.
struct StoreListener {
  // Hears only what happens from now on, so it must be attached while the project is still empty;
  // otherwise the removal of an older object counts as a fault. The slots capture this, so the
  // listener must not be copied or moved to another address.
  explicit StoreListener(Project& project) : project(project) {
    created = project.signal_create_object.connect([this](const ProjectObject& object) {
      if (!heard.insert(&object).second) faults.push_back("created twice: " + label(object));
    });
    removed = project.signal_remove_object.connect([this](const ProjectObject& object) {
      if (!heard.erase(&object)) faults.push_back("removed unheard: " + label(object));
    });
  }
  static std::string label(const ProjectObject& object) { return object.Label.get_value(); }

  Project& project;
  // The pointers serve as identities and are compared, never followed, so an entry left behind by
  // a destroyed object does no harm.
  std::set<const ProjectObject*> heard;
  std::vector<std::string> faults;
  // Declared last and therefore destroyed first: the slots are disconnected before the set and the
  // fault list they write to go away.
  boost::signals2::scoped_connection created, removed;
};

}  // namespace

// Objects read from two project files keep the ids stored there, so two open projects can hold
// the same id. An object moved between them must not take the place of the one already there.
TEST_F(ModelSequences, AMovedObjectWhoseIdIsTakenInTheTargetGetsAFreeOne) {
  Project* here = open("Here");
  Project* there = open("There");
  TestRunObject* stays = read(*here, 40, "Stays");
  TestRunObject* mover = read(*there, 40, "Mover");
  TestRunObject* other = read(*there, 41, "Other");
  // This link is what pulls Other along in the move below, since the move is asked to take linked
  // objects too.
  mover->Input.set_value(other);

  ASSERT_EQ(here->move_object(mover, true), mover);
  // Stays, Mover and Other: the linked object came along, and There ends up empty.
  EXPECT_EQ(here->get_num_objects(), 3u);
  EXPECT_EQ(here->get_object(40), stays);
  EXPECT_NE(mover->getObjectId(), 40u);
  EXPECT_EQ(here->get_object(mover->getObjectId()), mover);
  EXPECT_EQ(here->get_object(other->getObjectId()), other);
  EXPECT_EQ(mover->Input.get_value(), other);
  // Three objects give a set of three only if no two share an id, so Other is covered as well,
  // whichever id it ended up with.
  std::set<unsigned int> ids;
  for (ProjectObject* object : here->get_objects()) ids.insert(object->getObjectId());
  EXPECT_EQ(ids.size(), 3u);

  // Each is removed by its own id; the one first there is still whole.
  here->removeObject(mover->getObjectId());
  EXPECT_EQ(here->get_object(40), stays);
  EXPECT_STREQ(stays->Label.get_value(), "Stays");
  // Id 40 must still mean Stays alone; after this removal only Other is left.
  here->removeObject(40);
  EXPECT_EQ(here->get_num_objects(), 1u);
  EXPECT_EQ(there->get_num_objects(), 0u);
}

// A failure record names the object that failed; once that object is destroyed, no project
// keeps a record naming it, so that a new object made in its place does not inherit its message.
TEST_F(ModelSequences, TheFailuresOfADestroyedObjectGoWithIt) {
  Project* here = open("Here");
  Project* there = open("There");
  Project* closing = open("Closing");
  auto add = [](Project* project, const char* label) {
    return static_cast<TestRunObject*>(project->add_object("modeltest::TestRunObject", label));
  };
  // A fails here; X there links to it, so the recompute there runs it and records it too.
  TestRunObject* a = add(here, "A");
  TestRunObject* b = add(here, "B");
  TestRunObject* x = add(there, "X");
  // C of a project that is closed later fails in the recompute here, through D's link.
  TestRunObject* c = add(closing, "C");
  TestRunObject* d = add(here, "D");
  b->Input.set_value(a);
  x->Input.set_value(a);
  d->Input.set_value(c);
  // A and C fail by recording a failure, not by throwing. Their dependents B, X and D keep their
  // default behaviour, so records about them come from the failed link.
  for (TestRunObject* failing : {a, c}) {
    failing->behaviour = TestRunObject::FailRecord;
    failing->poke();
  }
  here->refresh();
  there->refresh();
  ASSERT_STREQ(here->get_error_detail(a), "the inputs do not fit");
  ASSERT_STREQ(here->get_error_detail(c), "the inputs do not fit");
  // There holds a record about an object of Here, so removing A has to clear records in projects
  // other than its own.
  ASSERT_STREQ(there->get_error_detail(a), "the inputs do not fit");

  // Live objects are gathered from all open projects before a record is looked at, because a
  // record may name an object of another project. The record's pointer is only looked up in the
  // set, never followed, as it might point to freed memory.
  auto recordsNameLiveObjects = [&](const char* after) {
    std::set<const ProjectObject*> live;
    for (Project* project : Application::_pcSingleton->get_projects()) {
      for (ProjectObject* object : project->get_objects()) live.insert(object);
    }
    for (Project* project : Application::_pcSingleton->get_projects()) {
      for (const Obj::ProjectObjectExecReturn* record : project->get_errors()) {
        EXPECT_TRUE(!record->object || live.count(record->object))
            << after << ": " << project->get_name() << " keeps the record '" << record->reason
            << "' of a destroyed object";
      }
    }
  };
  // Only the address is kept, to be compared later; the object behind it is gone after the next
  // line.
  const void* place = a;
  here->removeObject(a->getObjectId());
  recordsNameLiveObjects("removing A");
  // An object that the allocator puts where A was has no failure.
  TestRunObject* e = add(here, "E");
  // Whether the allocator reuses the address is up to it, so the check applies only when it did.
  if (static_cast<const void*>(e) == place) {
    EXPECT_EQ(here->get_error_detail(e), nullptr);
  }
  // Here still has the record about C, whose project now goes away as a whole instead of one
  // object being removed.
  Application::_pcSingleton->close_project("Closing");
  recordsNameLiveObjects("closing the project of C");
  // What the others' records say about them stays.
  EXPECT_STREQ(there->get_error_detail(x), "Not recomputed: 'Here#A', which it links to, failed.");
  // The message names an object of the same project by label alone, while X, in another project,
  // is told 'Here#A'.
  EXPECT_STREQ(here->get_error_detail(b), "Not recomputed: 'A', which it links to, failed.");
}

namespace {

/// A few thousand random steps over three projects: objects and groups made, linked across
/// projects, grouped, moved, removed one by one and with their groups, touched, failing and
/// recomputed. After each step the store, the links, the groups and what the signals told must
/// agree; each recompute runs an object at most once and after what it links to.
class ModelFuzz {
 public:
  explicit ModelFuzz(unsigned int seed) : random(seed) {
    for (const char* name : {"P", "Q", "R"}) {
      // The three vectors grow together, so that one index stands for a project, its listener and
      // its run connection; reopen() then fills the slots.
      projects.push_back(nullptr);
      listeners.emplace_back();
      ran.emplace_back();
      reopen(projects.size() - 1, name);
    }
  }

  void step(int number) {
    this->number = number;
    // Of the 18 equally likely kinds, 15, 16 and 17 have no case and fall to the default, so about
    // one step in six is a recompute.
    const int kind = pick(0, 17);
    Project& project = *projects[pick(0, int(projects.size()) - 1)];
    std::vector<ProjectObject*> all = live();
    // Drawn from all three projects, so it often does not belong to the project picked above.
    // Several cases rely on that to act across projects.
    ProjectObject* any = all.empty() ? nullptr : all[pick(0, int(all.size()) - 1)];
    auto* run = dynamic_cast<TestRunObject*>(any);
    auto* group = dynamic_cast<ProjectObjectGroup*>(any);
    switch (kind) {
      case 0:
      case 1:
        // The limit of 25 applies to adding only; moves can take a project past it.
        if (project.get_num_objects() < 25) {
          // Two times in three the same label is asked for again, which puts the check for unique
          // labels to work.
          project.add_object("modeltest::TestRunObject", pick(0, 2) ? "Run" : nullptr);
          note("add run to " + std::string(project.get_name()));
        }
        break;
      case 14:
        // As a project file gives it back: with its stored id, which another open project
        // may hold too.
        if (project.get_num_objects() < 25) {
          // The range is small so that two projects often hold the same id and a later move meets
          // the clash. An id already used in this project is skipped.
          const unsigned int id = pick(1, 60);
          if (!project.get_object(id)) {
            Obj::DataPersistenceAttribute record;
            record.setData(0, id, "modeltest::TestRunObject", ("Read " + std::to_string(id)).c_str(), 0, 0);
            project.add_object(record);
            note("read " + std::to_string(id) + " into " + std::string(project.get_name()));
          }
        }
        break;
      case 2:
        if (project.get_num_objects() < 25) {
          project.add_object("Obj::ProjectObjectGroup", "Group");
          note("add group");
        }
        break;
      case 3:
        if (run) {
          // One time in four the link is cleared. The target may be the object itself or close a
          // cycle, since nothing here rules that out.
          run->Input.set_value(pick(0, 3) ? randomObject(all) : nullptr);
          note("link " + name(run));
        }
        break;
      case 4:
        if (run) {
          std::vector<ProjectObject*> list;
          for (int k = pick(0, 3); k > 0; --k) list.push_back(randomObject(all));
          run->Inputs.set_values(list);
          note("links " + name(run));
        }
        break;
      case 5:
        if (group) {
          // The object may be the group itself or come from another project; checkInvariants()
          // then looks at what the group made of it.
          group->add_object(randomObject(all));
          note("group add " + name(group));
        }
        break;
      case 6:
        if (group && !group->Group.objects.empty()) {
          group->removeObject(group->Group.objects[pick(0, int(group->Group.objects.size()) - 1)]);
          note("group take out " + name(group));
        }
        break;
      case 7:
        if (group && pick(0, 2) == 0) {
          note("group remove all of " + name(group));
          group->removeObjectsFromDocument();
        } else if (group && !group->Group.objects.empty()) {
          note("group remove one of " + name(group));
          group->removeObjectFromDocument(group->Group.objects[pick(0, int(group->Group.objects.size()) - 1)]);
        }
        break;
      case 8:
        if (any) {
          // Noted first, because the object may no longer exist once the removal returns.
          note("remove " + name(any));
          any->get_project()->removeObject(any->getObjectId());
        }
        break;
      case 9:
        if (any && any->get_project() != &project) {
          const bool linked = pick(0, 1) == 1;
          // Noted before the move, so that the text shows the project the object came from.
          note("move " + name(any) + (linked ? " with its links" : ""));
          project.move_object(any, linked);
        }
        break;
      case 10:
      case 11:
        if (run) {
          // One poke in six picks a failure, half recorded and half thrown; the other five set
          // Succeed, so objects that failed earlier recover.
          run->behaviour = pick(0, 5) == 0 ? (pick(0, 1) ? TestRunObject::FailRecord : TestRunObject::ThrowStd)
                                           : TestRunObject::Succeed;
          run->poke();
          note("poke " + name(run));
        }
        break;
      case 12:
        if (any) {
          std::vector<ProjectObject*> closure = project.get_dependency_graph({any});
          checkClosure(project, any, closure);
        }
        break;
      case 13:
        if (pick(0, 9) == 0) {
          // Closed with all its objects; the links of the other projects into it go too.
          const std::size_t index = pick(0, int(projects.size()) - 1);
          // A copy, since the project's own name goes with the project and is needed again to
          // reopen it.
          const std::string name = projects[index]->get_name();
          note("close " + name);
          // Disconnected before closing, so the removals of the closing project are not heard. The
          // new listener starts empty, like the new project.
          listeners[index].reset();
          Application::_pcSingleton->close_project(name.c_str());
          reopen(index, name.c_str());
        }
        break;
      default:
        note("refresh " + std::string(project.get_name()));
        refresh(project);
        break;
    }
    // Runs after steps that did nothing too, so a fault shows up at the first step that leaves the
    // model inconsistent.
    checkInvariants();
  }

  std::vector<std::string> faults;

 private:
  void reopen(std::size_t index, const char* name) {
    projects[index] = Application::_pcSingleton->create_project(name, nullptr);
    listeners[index] = std::make_unique<StoreListener>(*projects[index]);
    // Assigning to a scoped connection drops the former one. A run is noticed by the change of its
    // Result property, recognised by address, and so lands in runOrder in the order of the
    // recompute.
    ran[index] = projects[index]->signal_change_object.connect(
        [this](const ProjectObject& object, const Obj::Property& property) {
          const auto* run = dynamic_cast<const TestRunObject*>(&object);
          if (run && &property == &run->Result) runOrder.push_back(run);
        });
  }

  // Both ends are included, hence the size minus one at the callers. An empty range is not
  // allowed, so they test for an empty list first.
  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

  ProjectObject* randomObject(const std::vector<ProjectObject*>& all) {
    return all.empty() ? nullptr : all[pick(0, int(all.size()) - 1)];
  }

  std::vector<ProjectObject*> live() const {
    std::vector<ProjectObject*> all;
    for (Project* project : projects) {
      for (ProjectObject* object : project->get_objects()) all.push_back(object);
    }
    return all;
  }

  static std::string name(const ProjectObject* object) {
    return std::string(object->get_project() ? object->get_project()->get_name() : "?") + "#" +
           object->Label.get_value();
  }

  // A step that does nothing leaves the former text, so a fault message may show the last noted
  // action beside a later step number.
  void note(const std::string& what) { last = what; }

  void fault(const std::string& what) {
    // Stops at 20 faults, as one broken state tends to be found again by the steps after it.
    if (faults.size() < 20) faults.push_back("step " + std::to_string(number) + " (" + last + "): " + what);
  }

  static std::vector<ProjectObject*> linksOf(const ProjectObject* object) { return object->get_objects_links_to(); }

  // Run counters and links are copied before the recompute and compared afterwards. For a link
  // from A to B with both run, B must come first in runOrder; with A at 3 and B at 5 a fault is
  // noted.
  void refresh(Project& project) {
    std::map<const TestRunObject*, int> before;
    std::map<const ProjectObject*, std::vector<ProjectObject*>> links;
    for (ProjectObject* object : live()) {
      if (auto* run = dynamic_cast<TestRunObject*>(object)) before[run] = run->runs;
      links[object] = linksOf(object);
    }
    // Other steps may have changed results too; only runs of this recompute may count.
    runOrder.clear();
    project.refresh();
    std::map<const ProjectObject*, std::size_t> at;
    for (std::size_t i = 0; i < runOrder.size(); ++i) {
      if (!at.emplace(runOrder[i], i).second) fault("ran twice: " + name(runOrder[i]));
    }
    for (const auto& [run, runs] : before) {
      // Uses the object's own counter, so it also catches a repeated run that told no change of
      // Result: from 4 to 6 means it ran twice.
      if (run->runs > runs + 1) fault("ran " + std::to_string(run->runs - runs) + " times: " + name(run));
    }
    for (const auto& [object, i] : at) {
      for (ProjectObject* input : links[object]) {
        const auto input_at = at.find(input);
        // An input missing from the map told no result in this recompute, so there is no order to
        // check against it.
        if (input_at != at.end() && input_at->second > i) {
          fault(name(object) + " ran before " + name(input) + ", which it links to");
        }
        const auto* failed = dynamic_cast<const TestRunObject*>(input);
        // Only a failure of this recompute counts: the input's counter must have grown and its
        // error status be set.
        if (failed && failed->runs > before[failed] && failed->testStatus(ProjectObject::Error)) {
          fault(name(object) + " ran although " + name(input) + " failed");
        }
      }
    }
  }

  void checkClosure(Project& project, ProjectObject* given, const std::vector<ProjectObject*>& closure) {
    if (closure.empty()) return;  // a cycle
    const std::set<ProjectObject*> in(closure.begin(), closure.end());
    if (in.size() != closure.size()) fault("dependency list holds an object twice");
    // An object of another project may be given; its absence from the list is then no fault.
    if (given->get_project() == &project && !in.count(given)) fault("dependency list lacks " + name(given));
    // The links of the project's own objects are followed; those of outside objects are not.
    for (ProjectObject* object : closure) {
      if (object->get_project() != &project) continue;
      for (ProjectObject* linked : linksOf(object)) {
        if (!in.count(linked)) fault("dependency list lacks " + name(linked) + ", linked from " + name(object));
      }
    }
  }

  void checkInvariants() {
    const std::vector<ProjectObject*> all = live();
    // Spans all projects, because links and failure records may point from one into another.
    const std::set<const ProjectObject*> alive(all.begin(), all.end());
    if (alive.size() != all.size()) fault("an object is stored twice");
    for (std::size_t p = 0; p < projects.size(); ++p) {
      Project& project = *projects[p];
      std::set<unsigned int> ids;
      std::set<std::string> labels;
      const std::vector<ProjectObject*> objects = project.get_objects();
      for (ProjectObject* object : objects) {
        if (object->get_project() != &project) fault(name(object) + " names another project");
        if (!ids.insert(object->getObjectId()).second) fault("id given twice in a project");
        if (project.get_object(object->getObjectId()) != object) fault(name(object) + " is not found by its id");
        if (!labels.insert(object->Label.get_value()).second) fault("label twice: " + name(object));
        for (ProjectObject* linked : linksOf(object)) {
          if (!alive.count(linked)) fault(name(object) + " links to an object that is gone");
        }
        if (auto* group = dynamic_cast<ProjectObjectGroup*>(object)) {
          for (ProjectObject* member : group->Group.objects) {
            // Being alive is tested first, since asking a destroyed member for its project would
            // read freed memory.
            if (alive.count(member) && member->get_project() != &project) {
              fault("group " + name(group) + " holds " + name(member) + " of another project");
            }
          }
          if (group->isChildOf(group)) fault("group " + name(group) + " holds itself");
        }
      }
      for (const Obj::ProjectObjectExecReturn* record : project.get_errors()) {
        if (record->object && !alive.count(record->object)) fault("a failure of an object that is gone is kept");
      }
      const ProjectObject* current = project.get_current_object();
      if (current && std::find(objects.begin(), objects.end(), current) == objects.end()) {
        fault("the current object of " + std::string(project.get_name()) + " is not one of it");
      }
      StoreListener& listener = *listeners[p];
      for (const std::string& text : listener.faults) fault("signals of " + std::string(project.get_name()) + ": " + text);
      listener.faults.clear();
      if (listener.heard != std::set<const ProjectObject*>(objects.begin(), objects.end())) {
        fault("the signals of " + std::string(project.get_name()) + " told another set of objects");
        // Taken over from the store after the fault, so that one missed signal is told once and
        // not again at each later step.
        listener.heard = std::set<const ProjectObject*>(objects.begin(), objects.end());
      }
    }
  }

  std::mt19937 random;
  std::vector<Project*> projects;
  // Held by pointer because the slots keep the listener's address, which must stay the same when
  // the vector grows.
  std::vector<std::unique_ptr<StoreListener>> listeners;
  std::vector<boost::signals2::scoped_connection> ran;
  std::vector<const TestRunObject*> runOrder;
  int number = 0;
  std::string last;
};

}  // namespace

TEST_F(ModelSequences, RandomStepsKeepTheStoreTheLinksAndTheSignalsInAgreement) {
  modeltest::ConsoleCapture quiet;
  for (unsigned int seed : {20261231u, 7u, 1234567u}) {
    SCOPED_TRACE(seed);
    // The former ModelFuzz is already destroyed here, so its slots do not hear this closing, and
    // the names P, Q and R are free for the next one.
    Application::_pcSingleton->close_all_projects();
    ModelFuzz fuzz(seed);
    for (int i = 0; i < 1500; ++i) fuzz.step(i);
    for (const std::string& fault : fuzz.faults) ADD_FAILURE() << fault;
  }
}
