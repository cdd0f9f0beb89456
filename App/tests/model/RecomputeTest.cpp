// The dependency graph and the recompute of a project: order, propagation, failures and cycles.

#include <algorithm>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include "Application.h"
#include "ModelTestSupport.h"
#include "Project.h"

using Obj::Application;
using Obj::Project;
using Obj::ProjectObject;
using modeltest::TestRunObject;

namespace {

class Recompute : public modeltest::ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    project = Application::_pcSingleton->create_project("Recompute", nullptr);
    TestRunObject::runOrder.clear();
  }

  TestRunObject* add(const char* label) {
    auto* object = static_cast<TestRunObject*>(project->add_object("modeltest::TestRunObject", label));
    return object;
  }

  void settle() {
    project->purge_poked();
    TestRunObject::runOrder.clear();
  }

  /// M of `other` runs in this project's recompute and `takeAway` then takes away C of `home`,
  /// which links to M and is linked to by Y here, so that C comes after M here. Objects made at
  /// once, which may take C's place in memory, are no part of this recompute; Y runs, its link
  /// released.
  void takeAwayDuringRecompute(Project* other, Project* home, const std::function<void(TestRunObject& c)>& takeAway) {
    auto* m = static_cast<TestRunObject*>(other->add_object("modeltest::TestRunObject", "M"));
    auto* c = static_cast<TestRunObject*>(home->add_object("modeltest::TestRunObject", "C"));
    c->Input.set_value(m);
    TestRunObject* x = add("X");
    TestRunObject* y = add("Y");
    x->Input.set_value(m);
    y->Input.set_value(c);
    other->purge_poked();
    home->purge_poked();
    settle();
    bool takenAway = false;
    boost::signals2::scoped_connection connection = other->signal_change_object.connect(
        [&](const ProjectObject& object, const Obj::Property& property) {
          if (&object != m || &property != &m->Result || takenAway) return;
          takenAway = true;
          takeAway(*c);
          for (const char* label : {"D", "E"}) other->add_object("modeltest::TestRunObject", label);
        });

    m->poke();
    project->refresh();
    EXPECT_TRUE(takenAway);
    std::vector<std::string> ran = TestRunObject::runOrder;
    ASSERT_FALSE(ran.empty());
    std::sort(ran.begin() + 1, ran.end());
    EXPECT_EQ(ran, (Order{"M", "X", "Y"}));
    EXPECT_EQ(y->Input.get_value(), nullptr);
    EXPECT_TRUE(project->get_errors().empty());
  }

  using Order = std::vector<std::string>;
  Project* project = nullptr;
};

}  // namespace

TEST_F(Recompute, ChainRunsInLinkOrderWhateverTheIds) {
  // C is made first, so it has the lowest id; it depends on B, which depends on A.
  TestRunObject* c = add("C");
  TestRunObject* b = add("B");
  TestRunObject* a = add("A");
  c->Input.set_value(b);
  b->Input.set_value(a);
  a->poke();
  project->refresh();
  EXPECT_EQ(TestRunObject::runOrder, (Order{"A", "B", "C"}));
  EXPECT_FALSE(project->is_poked());

  // A change spreads downstream only while the runs change their own values.
  settle();
  a->poke();
  b->changesResult = false;
  project->refresh();
  EXPECT_EQ(TestRunObject::runOrder, (Order{"A", "B"}));

  settle();
  a->poke();
  b->changesResult = true;
  project->refresh();
  EXPECT_EQ(TestRunObject::runOrder, (Order{"A", "B", "C"}));

  EXPECT_EQ(project->get_dependency_graph({c}), (std::vector<ProjectObject*>{c, b, a}));
  EXPECT_EQ(project->get_dependency_graph({a}), std::vector<ProjectObject*>{a});
}

TEST_F(Recompute, DiamondRunsEachObjectOnceAfterAllItLinksTo) {
  TestRunObject* top = add("Top");
  TestRunObject* left = add("Left");
  TestRunObject* right = add("Right");
  TestRunObject* bottom = add("Bottom");
  top->Inputs.set_values({left, right});
  left->Input.set_value(bottom);
  right->Input.set_value(bottom);
  settle();
  bottom->poke();
  project->refresh();
  EXPECT_EQ(TestRunObject::runOrder, (Order{"Bottom", "Left", "Right", "Top"}));
  EXPECT_EQ(top->runs, 1);
  EXPECT_EQ(bottom->runs, 1);

  // Objects that are touched themselves make their dependents run, whatever their run did.
  settle();
  right->poke();
  left->poke();
  right->changesResult = left->changesResult = false;
  project->refresh();
  EXPECT_EQ(TestRunObject::runOrder, (Order{"Left", "Right", "Top"}));

  // Independent touched objects run in id order.
  TestRunObject* second = add("Second");
  TestRunObject* first = add("First");
  settle();
  first->poke();
  second->poke();
  project->refresh();
  EXPECT_EQ(TestRunObject::runOrder, (Order{"Second", "First"}));
}

TEST_F(Recompute, CycleIsReportedAndRunsNothing) {
  TestRunObject* a = add("A");
  TestRunObject* b = add("B");
  TestRunObject* outside = add("Outside");
  a->Input.set_value(b);
  b->Input.set_value(a);
  outside->poke();
  modeltest::ConsoleCapture console;
  project->refresh();
  EXPECT_TRUE(TestRunObject::runOrder.empty());
  EXPECT_TRUE(a->isTouched());
  EXPECT_TRUE(outside->isTouched());
  EXPECT_TRUE(console.anyErrorContains("Error: Project::refresh: "));
  EXPECT_TRUE(console.anyErrorContains("the links of A, B form a cycle"));
  // The objects on the cycle carry the failure; the others do not.
  ASSERT_NE(project->get_error_detail(a), nullptr);
  EXPECT_STREQ(project->get_error_detail(b), "The links of this object form a cycle.");
  EXPECT_EQ(project->get_error_detail(outside), nullptr);
  EXPECT_TRUE(a->testStatus(ProjectObject::Error));
  EXPECT_TRUE(project->get_dependency_graph({a}).empty());

  // An object that links to itself is a cycle too.
  b->Input.set_value(nullptr);
  a->Input.set_value(a);
  project->refresh();
  EXPECT_STREQ(project->get_error_detail(a), "The links of this object form a cycle.");
  EXPECT_EQ(project->get_error_detail(b), nullptr);
}

TEST_F(Recompute, FailuresAreRecordedAndOnlySomeStopTheRun) {
  const struct {
    TestRunObject::Behaviour behaviour;
    const char* record;
    bool stops;
  } cases[] = {
      {TestRunObject::FailRecord, "the inputs do not fit", false},
      {TestRunObject::ThrowModel, "model failure", false},
      {TestRunObject::ThrowStd, "standard failure", false},
      {TestRunObject::Abort, "User abort", true},
      {TestRunObject::ThrowOther, "Unknown exeption!", true},
  };
  modeltest::ConsoleCapture console;
  for (const auto& c : cases) {
    Application::_pcSingleton->close_all_projects();
    project = Application::_pcSingleton->create_project("Failures", nullptr);
    TestRunObject* failing = add("Failing");
    TestRunObject* later = add("Later");
    failing->behaviour = c.behaviour;
    failing->poke();
    later->poke();
    TestRunObject::runOrder.clear();
    project->refresh();
    ASSERT_NE(project->get_error_detail(failing), nullptr) << c.record;
    EXPECT_STREQ(project->get_error_detail(failing), c.record);
    EXPECT_TRUE(failing->testStatus(ProjectObject::Error));
    EXPECT_FALSE(failing->testStatus(ProjectObject::Executing));
    EXPECT_EQ(later->runs, c.stops ? 0 : 1) << c.record;
    // A stopped run leaves the touched marks for the next one.
    EXPECT_EQ(later->isTouched(), c.stops) << c.record;
    failing->setObjectState(Interface::Error);
    EXPECT_STREQ(failing->get_status_message(), c.record);
  }
  EXPECT_TRUE(console.anyWarningContains("exception in Object \""));

  // A later success clears the failure.
  TestRunObject* failing = static_cast<TestRunObject*>(project->get_objects().front());
  failing->behaviour = TestRunObject::Succeed;
  EXPECT_FALSE(project->refresh_feature(failing));
  EXPECT_FALSE(failing->testStatus(ProjectObject::Error));
  EXPECT_EQ(project->get_error_detail(failing), nullptr);
}

TEST_F(Recompute, AFailedObjectHoldsBackWhatDependsOnItUntilItRunsAgain) {
  // B links to A and D to B; C stands apart.
  TestRunObject* a = add("A");
  TestRunObject* b = add("B");
  TestRunObject* c = add("C");
  TestRunObject* d = add("D");
  b->Input.set_value(a);
  d->Inputs.set_values({b});
  settle();
  a->behaviour = TestRunObject::FailRecord;
  a->poke();
  c->poke();
  project->refresh();
  // Nothing is computed from the failed result; the rest of the project runs.
  EXPECT_EQ(TestRunObject::runOrder, (Order{"A", "C"}));
  EXPECT_STREQ(project->get_error_detail(a), "the inputs do not fit");
  for (TestRunObject* held : {b, d}) {
    ASSERT_NE(project->get_error_detail(held), nullptr) << held->Label.get_value();
    EXPECT_TRUE(held->testStatus(ProjectObject::Error)) << held->Label.get_value();
  }
  EXPECT_STREQ(project->get_error_detail(b), "Not recomputed: 'A', which it links to, failed.");
  EXPECT_STREQ(project->get_error_detail(d), "Not recomputed: 'B', which it links to, failed.");
  EXPECT_EQ(project->get_error_detail(c), nullptr);
  EXPECT_FALSE(c->isTouched());

  // The next recompute tries the failed object again and reports it again, where nothing ran
  // and no failure was reported.
  TestRunObject::runOrder.clear();
  project->refresh();
  EXPECT_EQ(TestRunObject::runOrder, Order{"A"});
  EXPECT_EQ(project->get_errors().size(), 3u);

  // Once it succeeds, what depends on it runs and the failures are gone.
  a->behaviour = TestRunObject::Succeed;
  TestRunObject::runOrder.clear();
  project->refresh();
  EXPECT_EQ(TestRunObject::runOrder, (Order{"A", "B", "D"}));
  EXPECT_TRUE(project->get_errors().empty());
  EXPECT_FALSE(b->testStatus(ProjectObject::Error));
  EXPECT_FALSE(project->is_poked());
}

TEST_F(Recompute, LinksIntoOtherProjectsRunTheLinkedObjectFirst) {
  // X here links M of another project, which links N there.
  Project* other = Application::_pcSingleton->create_project("Other", nullptr);
  auto* n = static_cast<TestRunObject*>(other->add_object("modeltest::TestRunObject", "N"));
  auto* m = static_cast<TestRunObject*>(other->add_object("modeltest::TestRunObject", "M"));
  m->Input.set_value(n);
  TestRunObject* x = add("X");
  x->Input.set_value(m);
  other->purge_poked();
  settle();

  // The other project's objects run before the object here that depends on them.
  n->poke();
  project->refresh();
  EXPECT_EQ(TestRunObject::runOrder, (Order{"N", "M", "X"}));
  EXPECT_FALSE(x->isTouched());
  // Their marks stay for their own project's recompute, which runs them (and whatever depends
  // on them there) again ...
  EXPECT_TRUE(n->isTouched());
  EXPECT_TRUE(m->isTouched());
  TestRunObject::runOrder.clear();
  other->refresh();
  EXPECT_EQ(TestRunObject::runOrder, (Order{"N", "M"}));
  EXPECT_FALSE(other->is_poked());
  // ... and nothing is left to do here: X was computed from M's new state.
  TestRunObject::runOrder.clear();
  project->refresh();
  EXPECT_TRUE(TestRunObject::runOrder.empty());

  // Poked directly, the linked object runs first as well.
  m->poke();
  project->refresh();
  EXPECT_EQ(TestRunObject::runOrder, (Order{"M", "X"}));

  // A cycle through another project is a cycle: nothing runs.
  other->purge_poked();
  settle();
  n->Input.set_value(x);
  n->poke();
  project->refresh();
  EXPECT_TRUE(TestRunObject::runOrder.empty());
  ASSERT_EQ(project->get_errors().size(), 1u);
  EXPECT_STREQ(project->get_error_detail(x), "The links of this object form a cycle.");
  n->Input.set_value(nullptr);
}

// A cycle among the objects of another project that an object here links to stops the recompute
// here too, and the message names the objects on it with their project.
TEST_F(Recompute, ACycleInAnotherProjectIsNamedWithItsProject) {
  Project* other = Application::_pcSingleton->create_project("Other", nullptr);
  auto* y = static_cast<TestRunObject*>(other->add_object("modeltest::TestRunObject", "Y"));
  auto* z = static_cast<TestRunObject*>(other->add_object("modeltest::TestRunObject", "Z"));
  TestRunObject* x = add("X");
  x->Input.set_value(y);
  y->Input.set_value(z);
  z->Input.set_value(y);
  x->poke();
  modeltest::ConsoleCapture console;
  project->refresh();
  EXPECT_TRUE(TestRunObject::runOrder.empty());
  EXPECT_TRUE(x->isTouched());
  ASSERT_EQ(console.errors.size(), 1u);
  EXPECT_NE(console.errors[0].find("the links of Other#Y, Other#Z form a cycle, nothing was recomputed"),
            std::string::npos)
      << console.errors[0];
  // The objects of the other project carry the failure in their own project's recompute.
  EXPECT_TRUE(project->get_errors().empty());
  other->refresh();
  EXPECT_STREQ(other->get_error_detail(y), "The links of this object form a cycle.");
  y->Input.set_value(nullptr);
}

// An object here held back by a failed object of another project names it with its project, as
// the cycle refusal does: a label alone may as well be that of an object here.
TEST_F(Recompute, AFailedObjectOfAnotherProjectIsNamedWithItsProject) {
  Project* other = Application::_pcSingleton->create_project("Other", nullptr);
  auto* m = static_cast<TestRunObject*>(other->add_object("modeltest::TestRunObject", "M"));
  TestRunObject* local = add("M");
  TestRunObject* x = add("X");
  x->Input.set_value(m);
  other->purge_poked();
  settle();
  m->behaviour = TestRunObject::FailRecord;
  m->poke();
  project->refresh();
  EXPECT_EQ(TestRunObject::runOrder, Order{"M"});
  EXPECT_STREQ(project->get_error_detail(x), "Not recomputed: 'Other#M', which it links to, failed.");
  EXPECT_EQ(project->get_error_detail(local), nullptr);
  m->behaviour = TestRunObject::Succeed;
}

// The project of a failed object closes while this project recomputes, before an object that
// links to the failed one comes up: that object is held back with the failed object's name.
TEST_F(Recompute, AFailedObjectWhoseProjectClosedMeanwhileIsStillNamed) {
  Project* closed = Application::_pcSingleton->create_project("Closed", nullptr);
  Project* other = Application::_pcSingleton->create_project("Other", nullptr);
  auto* f = static_cast<TestRunObject*>(closed->add_object("modeltest::TestRunObject", "F"));
  auto* m = static_cast<TestRunObject*>(other->add_object("modeltest::TestRunObject", "M"));
  TestRunObject* x = add("X");
  x->Inputs.set_values({f, m});
  closed->purge_poked();
  other->purge_poked();
  settle();
  f->behaviour = TestRunObject::FailRecord;
  bool closedMeanwhile = false;
  boost::signals2::scoped_connection connection = other->signal_change_object.connect(
      [&](const ProjectObject& object, const Obj::Property& property) {
        if (&object != m || &property != &m->Result || closedMeanwhile) return;
        closedMeanwhile = Application::_pcSingleton->close_project("Closed");
      });
  f->poke();
  m->poke();
  project->refresh();
  // F runs before M in this graph, and M's change closes F's project.
  ASSERT_EQ(TestRunObject::runOrder, (Order{"F", "M"}));
  EXPECT_TRUE(closedMeanwhile);
  EXPECT_STREQ(project->get_error_detail(x), "Not recomputed: 'Closed#F', which it links to, failed.");
  EXPECT_TRUE(x->isTouched());
}

TEST_F(Recompute, AnObjectRemovedWhileAnotherProjectRecomputesIsPassedOver) {
  Project* other = Application::_pcSingleton->create_project("Other", nullptr);
  takeAwayDuringRecompute(other, other, [&](TestRunObject& c) {
    const unsigned int removedId = c.getObjectId();
    other->removeObject(removedId);
    EXPECT_EQ(other->get_object(removedId), nullptr);
  });
}

TEST_F(Recompute, AProjectClosedWhileAnotherRecomputesIsPassedOver) {
  Project* other = Application::_pcSingleton->create_project("Other", nullptr);
  Project* closed = Application::_pcSingleton->create_project("Closed", nullptr);
  takeAwayDuringRecompute(other, closed, [&](TestRunObject&) {
    EXPECT_TRUE(Application::_pcSingleton->close_project("Closed"));
  });
}

// Closing a project destroys its objects: one that recomputes, or whose object runs in another
// project's recompute, stays open until the recompute is over, and close-all closes the others.
TEST_F(Recompute, AProjectIsNotClosedWhileItRecomputesOrItsObjectRuns) {
  Project* other = Application::_pcSingleton->create_project("Other", nullptr);
  Project* third = Application::_pcSingleton->create_project("Third", nullptr);
  auto* m = static_cast<TestRunObject*>(other->add_object("modeltest::TestRunObject", "M"));
  TestRunObject* x = add("X");
  x->Input.set_value(m);
  other->purge_poked();
  settle();
  std::vector<bool> closed;
  boost::signals2::scoped_connection connection = other->signal_change_object.connect(
      [&](const ProjectObject& object, const Obj::Property& property) {
        if (&object != m || &property != &m->Result || !closed.empty()) return;
        closed.push_back(Application::_pcSingleton->close_project("Recompute"));
        closed.push_back(Application::_pcSingleton->close_project("Other"));
        Application::_pcSingleton->close_all_projects();
        closed.push_back(Application::_pcSingleton->get_project("Third") == nullptr);
      });
  modeltest::ConsoleCapture console;
  m->poke();
  project->refresh();
  EXPECT_EQ(closed, (std::vector<bool>{false, false, true}));
  EXPECT_EQ(TestRunObject::runOrder, (Order{"M", "X"}));
  EXPECT_TRUE(console.anyErrorContains("project 'Recompute' cannot be closed while it recomputes"));
  EXPECT_TRUE(console.anyErrorContains("project 'Other' cannot be closed while it recomputes"));
  EXPECT_EQ(Application::_pcSingleton->get_project("Recompute"), project);
  EXPECT_EQ(Application::_pcSingleton->get_project("Other"), other);
  connection.disconnect();
  EXPECT_NE(third, nullptr);
  EXPECT_TRUE(Application::_pcSingleton->close_project("Other"));
}

// An object removed from within its own run (its execute, or a slot of a change it makes there)
// stays until the run is over, where it was destroyed under its run and the test process
// crashed (signal 11); the recompute goes on, and the object can be removed once it is over.
TEST_F(Recompute, AnObjectIsNotRemovedWhileItRuns) {
  TestRunObject* a = add("A");
  TestRunObject* b = add("B");
  b->Input.set_value(a);
  settle();
  const unsigned int id = a->getObjectId();
  int refused = 0;
  boost::signals2::scoped_connection connection = project->signal_change_object.connect(
      [&](const ProjectObject& object, const Obj::Property& property) {
        if (&object != a || &property != &a->Result) return;
        project->removeObject(id);
        refused += project->get_object(id) == a;
      });
  modeltest::ConsoleCapture console;
  a->poke();
  project->refresh();
  EXPECT_EQ(refused, 1);
  EXPECT_EQ(TestRunObject::runOrder, (Order{"A", "B"}));
  EXPECT_TRUE(console.anyErrorContains("object 'A' cannot be removed while it recomputes"));
  connection.disconnect();
  project->removeObject(id);
  EXPECT_EQ(project->get_object(id), nullptr);
  EXPECT_EQ(b->Input.get_value(), nullptr);
}

TEST_F(Recompute, GraphvizExport) {
  std::ostringstream empty;
  project->export_graphviz(empty);
  EXPECT_EQ(empty.str(), "");
  TestRunObject* study = add("Study");
  TestRunObject* mesh = add("Mesh Group");
  study->Input.set_value(mesh);
  std::ostringstream out;
  project->export_graphviz(out);
  EXPECT_EQ(out.str(), "digraph G {\n0[label=Study];\n1[label=\"Mesh Group\"];\n0->1 ;\n}\n");
}

TEST_F(Recompute, GraphvizExportIsReadByDotWithEveryLabelAsItIs) {
  // Keywords of the DOT language (in any case) and backslashes are labels like any other.
  const std::vector<std::string> labels = {"Edge", "node", "Graph",     "C:\\temp\\", "say \"hi\" \\N",
                                           "Kraft \xC3\xBC", "Study", "3.5", "strict"};
  std::vector<TestRunObject*> objects;
  for (const std::string& label : labels) {
    objects.push_back(add("Object"));
    objects.back()->setObjectName(label);
  }
  objects[0]->Inputs.set_values({objects[1], objects[2]});
  const std::string folder = modeltest::freshFolder("graphviz, export ü");
  {
    std::ofstream out(folder + "/graph.dot", std::ios::binary);
    project->export_graphviz(out);
  }
  const modeltest::ToolResult dot = modeltest::runTool(
      QStringLiteral("/usr/bin/dot"), {QStringLiteral("-Tsvg"), QString::fromStdString(folder + "/graph.dot"),
                                        QStringLiteral("-o"), QString::fromStdString(folder + "/graph.svg")});
  ASSERT_EQ(dot.exitCode, 0) << dot.err;
  // The labels as dot draws them, vertex by vertex.
  const modeltest::ToolResult drawn = modeltest::runTool(
      QStringLiteral("/usr/bin/python3"),
      {QStringLiteral("-c"),
       QStringLiteral("import sys, xml.etree.ElementTree as ET\n"
                      "s = '{http://www.w3.org/2000/svg}'\n"
                      "for g in ET.parse(sys.argv[1]).getroot().iter(s + 'g'):\n"
                      "    if g.get('class') == 'node':\n"
                      "        sys.stdout.buffer.write((g.find(s + 'title').text + '=' + "
                      "'|'.join(t.text or '' for t in g.findall(s + 'text')) + '\\n').encode())\n"),
       QString::fromStdString(folder + "/graph.svg")});
  ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
  std::string expected;
  for (std::size_t vertex = 0; vertex < labels.size(); ++vertex) {
    expected += std::to_string(vertex) + "=" + labels[vertex] + "\n";
  }
  EXPECT_EQ(drawn.out, expected);
}

TEST_F(Recompute, RunOrderOfARandomProjectIsATopologicalOrderOfItsExportedGraph) {
  // 60 objects with links to earlier-made ones through couples and lists, made in a shuffled
  // order so that ids and links do not agree; every object touched.
  std::mt19937 random(20261229);
  const int count = 60;
  std::vector<int> made(count);
  for (int i = 0; i < count; ++i) made[i] = i;
  std::shuffle(made.begin(), made.end(), random);
  std::vector<TestRunObject*> objects(count);
  for (int i : made) objects[i] = add((std::string(i < 10 ? "N0" : "N") + std::to_string(i)).c_str());
  for (int i = 1; i < count; ++i) {
    std::uniform_int_distribution<int> below(0, i - 1);
    if (random() % 3) objects[i]->Input.set_value(objects[below(random)]);
    std::vector<ProjectObject*> list;
    for (int k = random() % 4; k > 0; --k) list.push_back(objects[below(random)]);
    objects[i]->Inputs.set_values(list);
  }
  for (TestRunObject* object : objects) object->poke();
  project->refresh();
  ASSERT_EQ(TestRunObject::runOrder.size(), static_cast<std::size_t>(count));

  const std::string folder = modeltest::freshFolder("recompute-order");
  {
    std::ofstream out(folder + "/graph.dot", std::ios::binary);
    project->export_graphviz(out);
  }
  {
    std::ofstream out(folder + "/order.txt", std::ios::binary);
    for (const std::string& label : TestRunObject::runOrder) out << label << "\n";
  }
  // Python's own topological sorter reads the edges of the DOT text and checks the order.
  const modeltest::ToolResult check = modeltest::runTool(
      QStringLiteral("/usr/bin/python3"),
      {QStringLiteral("-c"),
       QStringLiteral("import re, sys, graphlib\n"
                      "text = open(sys.argv[1]).read()\n"
                      "label = dict(re.findall(r'^(\\d+)\\[label=(\\w+)\\];$', text, re.M))\n"
                      "deps = {v: set() for v in label.values()}\n"
                      "for a, b in re.findall(r'^(\\d+)->(\\d+) ;$', text, re.M): deps[label[a]].add(label[b])\n"
                      "list(graphlib.TopologicalSorter(deps).static_order())\n"
                      "order = open(sys.argv[2]).read().split()\n"
                      "assert sorted(order) == sorted(deps), 'each object runs once'\n"
                      "at = {name: i for i, name in enumerate(order)}\n"
                      "late = [(n, d) for n in deps for d in deps[n] if at[d] > at[n]]\n"
                      "assert not late, late\n"
                      "print(len(order), sum(len(d) for d in deps.values()))\n"),
       QString::fromStdString(folder + "/graph.dot"), QString::fromStdString(folder + "/order.txt")});
  EXPECT_EQ(check.exitCode, 0) << check.err;
  EXPECT_EQ(check.out.rfind("60 ", 0), 0u) << check.out;
}

// An object that ran because what it links to was touched, and failed, is tried again by the
// next recompute, and what it holds back stays held back, where the next recompute ran nothing
// and reported no failure although neither had been computed since.
TEST_F(Recompute, AnObjectThatFailedOnATouchedInputIsTriedAgain) {
  TestRunObject* a = add("A");
  TestRunObject* b = add("B");
  TestRunObject* d = add("D");
  b->Input.set_value(a);
  d->Input.set_value(b);
  settle();
  b->behaviour = TestRunObject::FailRecord;
  a->poke();
  project->refresh();
  EXPECT_EQ(TestRunObject::runOrder, (Order{"A", "B"}));
  for (int attempt = 0; attempt < 2; ++attempt) {
    TestRunObject::runOrder.clear();
    project->refresh();
    EXPECT_EQ(TestRunObject::runOrder, Order{"B"}) << attempt;
    EXPECT_STREQ(project->get_error_detail(b), "the inputs do not fit") << attempt;
    EXPECT_STREQ(project->get_error_detail(d), "Not recomputed: 'B', which it links to, failed.") << attempt;
    EXPECT_TRUE(project->is_poked()) << attempt;
  }
  b->behaviour = TestRunObject::Succeed;
  TestRunObject::runOrder.clear();
  project->refresh();
  EXPECT_EQ(TestRunObject::runOrder, (Order{"B", "D"}));
  EXPECT_TRUE(project->get_errors().empty());
  EXPECT_FALSE(project->is_poked());
}

// A run that changes an object the recompute has already passed leaves that object touched, so
// the next recompute runs it and what links to it, where its mark went with this recompute and
// its result stayed stale while shown as up to date.
TEST_F(Recompute, AChangeMadeByALaterRunToAnEarlierObjectIsRecomputedNextTime) {
  // A comes first in the run order; C links to A; B stands apart and its run changes A.
  TestRunObject* a = add("A");
  TestRunObject* b = add("B");
  TestRunObject* c = add("C");
  c->Input.set_value(a);
  settle();
  bool changing = true;
  boost::signals2::scoped_connection connection = project->signal_change_object.connect(
      [&](const ProjectObject& object, const Obj::Property& property) {
        if (changing && &object == b && &property == &b->Result) a->Result.set_value(100);
      });
  for (const bool aTouchedToo : {false, true}) {
    settle();
    changing = true;
    b->poke();
    if (aTouchedToo) a->poke();
    project->refresh();
    EXPECT_EQ(TestRunObject::runOrder, aTouchedToo ? (Order{"A", "B", "C"}) : (Order{"B", "C"})) << aTouchedToo;
    EXPECT_TRUE(a->isTouched()) << aTouchedToo;
    EXPECT_TRUE(a->Result.isTouched()) << aTouchedToo;
    EXPECT_FALSE(b->isTouched()) << aTouchedToo;
    EXPECT_FALSE(c->isTouched()) << aTouchedToo;

    changing = false;
    TestRunObject::runOrder.clear();
    project->refresh();
    EXPECT_EQ(TestRunObject::runOrder, (Order{"A", "C"})) << aTouchedToo;
    EXPECT_FALSE(project->is_poked()) << aTouchedToo;
  }

  // A stopped recompute leaves the marks also of the objects that ran before it stopped.
  settle();
  a->poke();
  b->poke();
  b->behaviour = TestRunObject::Abort;
  modeltest::ConsoleCapture console;
  project->refresh();
  EXPECT_EQ(TestRunObject::runOrder, (Order{"A", "B"}));
  EXPECT_TRUE(a->isTouched());
  EXPECT_TRUE(a->Result.isTouched());
  EXPECT_TRUE(b->isTouched());
}
