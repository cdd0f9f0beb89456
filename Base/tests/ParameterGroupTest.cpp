/*
 * Checks how Viraz::Subject links, notifies and unlinks observers, then pins down the fixed
 * answers of the parameter tree. In the Subject tests a recorder appends "name:value" to a log
 * owned by the test, and its optional action changes links or lifetimes while a notification is
 * still running. The parameter tests pass defaults and set values that differ from the expected
 * results, so an answer taken from either would fail. File calls run against a scratch directory
 * to show what they return and that they create nothing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ExceptionHandler.h"
#include "Observer.h"
#include "ParameterGroup.h"
#include "TestScratch.h"

namespace {

using IntSubject = Viraz::Subject<int>;

// The log is borrowed and must outlive the recorder. The entry is written before the action runs,
// so a recorder that destroys itself still leaves its trace.
struct Recorder : Viraz::ObserverPattern<int> {
  explicit Recorder(std::vector<std::string>* l, std::string n) : log(l), name(std::move(n)) {}
  void on_modify(IntSubject&, int value) override {
    log->push_back(name + ":" + std::to_string(value));
    // Has to stay the last statement: the action may delete this recorder, after which no member
    // may be touched.
    if (action) action();
  }
  const char* Name() override { return name.c_str(); }
  std::vector<std::string>* log;
  std::string name;
  std::function<void()> action;
};

}  // namespace

TEST(Subject, LinksOnBothSides) {
  std::vector<std::string> log;
  IntSubject s;
  Recorder a(&log, "a");
  s.add_observer(&a);
  // A second add of the same observer keeps one link, so Notify(1) logs "a:1" once.
  s.add_observer(&a);
  EXPECT_EQ(s.get_observers().size(), 1u);
  EXPECT_EQ(a.get_subjects().count(&s), 1u);
  s.Notify(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a:1"}));

  s.remove_observer(&a);
  EXPECT_TRUE(a.get_subjects().empty());
  s.remove_observer(&a);  // not linked: ignored
  s.Notify(2);
  EXPECT_EQ(log.size(), 1u);

  {
    // Goes out of scope while still linked; its destruction has to take it out of the subject's
    // set, or Notify(3) would call a dead object.
    Recorder b(&log, "b");
    s.add_observer(&b);
  }
  EXPECT_TRUE(s.get_observers().empty());
  s.Notify(3);
  EXPECT_EQ(log.size(), 1u);

  auto* temp = new IntSubject();
  temp->add_observer(&a);
  delete temp;
  EXPECT_TRUE(a.get_subjects().empty());
  a.OnRemove(s);  // does nothing
  Viraz::ObserverPattern<int>* base = &a;
  EXPECT_STREQ(base->Name(), "a");
}

TEST(Subject, ObserversMayUnlinkDuringNotify) {
  std::vector<std::string> log;
  IntSubject s;
  // Allocated in address order is not guaranteed: find who comes first in the set.
  auto* x = new Recorder(&log, "x");
  auto* y = new Recorder(&log, "y");
  auto* z = new Recorder(&log, "z");
  for (Recorder* r : {x, y, z}) s.add_observer(r);
  std::vector<Recorder*> order;
  for (auto* o : s.get_observers()) order.push_back(static_cast<Recorder*>(o));
  Recorder* first = order[0];
  Recorder* second = order[1];
  Recorder* third = order[2];

  // The first unlinks itself and destroys the third; the second stays.
  first->action = [&] {
    // Drops the observer being called and one not yet reached, so the running loop can rely on
    // neither entry. The log ends with first and second only, and second is the one link left.
    s.remove_observer(first);
    delete third;
    third = nullptr;
  };
  s.Notify(1);
  EXPECT_EQ(log, (std::vector<std::string>{first->name + ":1", second->name + ":1"}));
  EXPECT_EQ(s.get_observers().size(), 1u);

  // An observer that links a new one: the new one waits for the next notification.
  log.clear();
  Recorder late(&log, "late");
  second->action = [&] { s.add_observer(&late); };
  s.Notify(2);
  second->action = nullptr;
  s.Notify(3);
  EXPECT_EQ(std::count(log.begin(), log.end(), "late:2"), 0);
  EXPECT_EQ(std::count(log.begin(), log.end(), "late:3"), 1);

  // An observer that destroys itself while it is notified.
  log.clear();
  auto* self = new Recorder(&log, "self");
  self->action = [&] { delete self; };
  s.add_observer(self);
  s.Notify(4);
  // The two left are second and late; self went with its own deletion.
  EXPECT_EQ(s.get_observers().size(), 2u);
  // Unlinked earlier but never freed, unlike third, which its action deleted.
  delete first;
  delete second;
}

TEST(Subject, SubjectDestroyedDuringNotify) {
  std::vector<std::string> log;
  auto* s = new IntSubject();
  Recorder a(&log, "a"), b(&log, "b");
  s->add_observer(&a);
  s->add_observer(&b);
  // Both get the same action because the set's order decides who is called first. Whoever it is
  // deletes the subject, and the other must not be called: one log entry, not two.
  a.action = b.action = [&] {
    delete s;
    s = nullptr;
  };
  s->Notify(7);
  EXPECT_EQ(log.size(), 1u);
  EXPECT_TRUE(a.get_subjects().empty());
  EXPECT_TRUE(b.get_subjects().empty());
}

TEST(ParameterGroup, HoldsNothingAndGivesFixedValues) {
  ParameterController root;
  EXPECT_EQ(root.get_group_name(), "");
  EXPECT_FALSE(root.get_parameter_group("BaseApp/Preferences/General").is_valid());
  EXPECT_FALSE(root.get_parameter_group("General").is_valid());
  EXPECT_FALSE(root._GetGroup("General").is_valid());
  EXPECT_FALSE(root.has_group("General"));
  EXPECT_TRUE(root.get_all_groups().empty());
  EXPECT_TRUE(root.is_empty());

  // The default is false, so true cannot come from it.
  EXPECT_TRUE(root.get_parameter_bool("SaveUserParameter", false));
  EXPECT_EQ(root.get_integer("DeadZone", 6), 0);
  EXPECT_EQ(root.get_unsigned_value("Color", 7u), 0u);
  EXPECT_EQ(root.get_float_value("Scale", 2.5), 0.0);
  EXPECT_EQ(root.get_ASCII_string("Path", "/default"), "");
  root.set_integer("DeadZone", 9);
  root.set_ASCII_string("Path", "x");
  // Neither the 9 just set nor the default 6 comes back.
  EXPECT_EQ(root.get_integer("DeadZone", 6), 0);
  EXPECT_TRUE(root.get_all_integers().empty());
  EXPECT_TRUE(root.get_ASCII_dataset().empty());
  root.delete_group("General");
  root.Clear();

  for (auto call : {&ParameterGroup::import_from, &ParameterGroup::add}) {
    for (const char* path : {"/etc/hostname", "/no/such/file"}) {
      try {
        (root.*call)(path);
        // Reached only if the call returns without throwing.
        ADD_FAILURE() << path;
      } catch (const Viraz::ExceptionHandler& e) {
        EXPECT_STREQ(e.what(), "-=*Error: cannot load file!");
      }
    }
  }
}

TEST(ParameterGroup, ControllerFilesAndHandles) {
  std::string dir = freshScratch();
  writeFile(dir + "/user.cfg", "x");
  ParameterController c;
  EXPECT_FALSE(c.load_or_make_file((dir + "/user.cfg").c_str()));
  EXPECT_FALSE(c.load_or_make_file(dir.c_str()));
  // True for a missing path, yet the file is not created; an existing file or a directory gives
  // false.
  EXPECT_TRUE(c.load_or_make_file((dir + "/missing.cfg").c_str()));
  EXPECT_FALSE(std::filesystem::exists(dir + "/missing.cfg"));
  EXPECT_EQ(c.load_file((dir + "/user.cfg").c_str()), 0);
  c.save_to((dir + "/saved.cfg").c_str());
  c.export_file((dir + "/exported.cfg").c_str());
  EXPECT_FALSE(std::filesystem::exists(dir + "/saved.cfg"));
  EXPECT_FALSE(std::filesystem::exists(dir + "/exported.cfg"));

  Viraz::ReferenceCount<ParameterGroup> group(new ParameterGroup("View"));
  EXPECT_EQ(group->get_group_name(), "View");
  c.copy_to(group);
  c.add_to(group);
  // Neither call may keep a reference: the later reset destroys the group only if this handle is
  // the sole owner.
  EXPECT_EQ(group->getReferenceCount(), 1);

  std::vector<std::string> log;
  struct TextObserver : Viraz::ObserverPattern<const char*> {
    void on_modify(Viraz::Subject<const char*>&, const char* v) override { seen = v; }
    std::string seen;
  } watcher;
  group->add_observer(&watcher);
  group->Notify("Changed");
  EXPECT_EQ(watcher.seen, "Changed");
  group = nullptr;  // the group goes and unlinks its observer
  EXPECT_TRUE(watcher.get_subjects().empty());
}
