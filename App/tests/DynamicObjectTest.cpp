#include "VariantTestSupport.h"

#include "DataVariant.h"
#include "DynamicObject.h"
#include "DynamicObjectAdapter.h"
#include "Slot.h"
#include "Subject.h"

#include <QRegularExpression>

#include <malloc.h>

#include <boost/any.hpp>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
typedef std::pair<std::string, DataVariant*> Payload;

// Records what a subject sends: the signal, the sender, and the attribute payload if any.
class Recorder
{
public:
  struct Event
  {
    std::string signal;
    Subject* sender = nullptr;
    bool hasPayload = false;
    std::string name;
    DataVariant* value = nullptr;
    std::string valueText; // the payload's value as XML text, read during the delivery
  };

  void record(Subject& sender, const std::string& signal, const boost::any& data)
  {
    Event event;
    event.signal = signal;
    event.sender = &sender;
    event.hasPayload = !data.empty();
    if (const Payload* payload = boost::any_cast<Payload>(&data))
    {
      event.name = payload->first;
      event.value = payload->second;
      event.valueText = payload->second != nullptr ? payload->second->toXmlString() : "";
    }
    events.push_back(event);
  }

  void watch(DynamicObject& object, const std::string& signal)
  {
    object.attach(signal, Slot(this, &Recorder::record));
  }

  // Every signal but "Subject::Deleted" (a recorder may die before the object it watches).
  void watchAll(DynamicObject& object)
  {
    for (const std::string& signal :
         {DynamicObject::signalAttributeAdded(), DynamicObject::signalAttributeModified(),
          DynamicObject::signalAttributeRemoved(), DynamicObject::signalCleared(),
          Subject::signalModified()})
    {
      watch(object, signal);
    }
  }

  std::vector<std::string> names() const
  {
    std::vector<std::string> result;
    for (const Event& event : events)
    {
      result.push_back(event.signal);
    }
    return result;
  }

  std::vector<Event> events;
};

// Stores a copy of value at the path, through the interface.
bool put(DynamicObject* object, const std::string& path, DataVariant value)
{
  return object->adoptAttributeByPath(path, value);
}

DynamicObject* objectIn(DataVariant& value)
{
  return dv_cast<DynamicObject>(value);
}

const std::string kAdded = "DynamicObject::AttributeAdded";
const std::string kChanged = "DynamicObject::AttributeModified";
const std::string kRemoved = "DynamicObject::AttributeRemoved";
const std::string kCleared = "DynamicObject::Cleared";
const std::string kModified = "Subject::Modified";
const std::string kDeleted = "Subject::Deleted";

// {a: 1, b: {x: 2, y: "text"}} built by paths.
void fill(DynamicObject& object)
{
  DataVariant one(1);
  DataVariant two(2);
  DataVariant text(std::string("text"));
  object.adoptAttribute("a", one);
  object.adoptAttributeByPath("b/x", two);
  object.adoptAttributeByPath("b/y", text);
}
} // namespace

class DynamicObjectTest : public VariantTest
{
};

TEST_F(DynamicObjectTest, SettingAnnouncesAddedThenModified)
{
  DynamicObjectAdapter object;
  Recorder recorder;
  recorder.watchAll(object);

  DataVariant five(5);
  ASSERT_TRUE(object.setAttribute("a", five, false));
  EXPECT_EQ(object.getNumAttributes(), 1u);
  EXPECT_EQ(*dv_cast<int>(five), 5); // copied, not moved
  ASSERT_EQ(recorder.names(), (std::vector<std::string>{kAdded, kModified}));
  EXPECT_EQ(recorder.events[0].name, "a");
  EXPECT_EQ(recorder.events[0].value, &object.getAttribute("a"));
  EXPECT_EQ(recorder.events[1].value, &object.getAttribute("a")); // the same payload again
  EXPECT_EQ(recorder.events[0].sender, static_cast<Subject*>(&object));

  recorder.events.clear();
  DataVariant six(6);
  ASSERT_TRUE(object.setAttribute("a", six, false));
  EXPECT_EQ(recorder.names(), (std::vector<std::string>{kChanged, kModified}));
  EXPECT_EQ(recorder.events[0].valueText, "6");

  recorder.events.clear();
  DataVariant empty;
  EXPECT_FALSE(object.setAttribute("", six, false));
  EXPECT_FALSE(object.setAttribute("b", empty, false));
  EXPECT_FALSE(object.adoptAttribute("b", empty));
  EXPECT_TRUE(recorder.events.empty());
  EXPECT_EQ(object.getNumAttributes(), 1u);

  object.enableSignals(false);
  DataVariant seven(7);
  object.setAttribute("c", seven, false);
  EXPECT_TRUE(recorder.events.empty());
}

TEST_F(DynamicObjectTest, AdoptingSwapsTheCallersVariant)
{
  DynamicObjectAdapter object;
  DataVariant value(1);
  ASSERT_TRUE(object.adoptAttribute("a", value));
  EXPECT_FALSE(value.isValid());
  EXPECT_EQ(*dv_cast<int>(object.getAttribute("a")), 1);

  DataVariant replacement(std::string("two"));
  ASSERT_TRUE(object.adoptAttribute("a", replacement));
  EXPECT_EQ(*dv_cast<int>(replacement), 1);
  EXPECT_EQ(*dv_cast<std::string>(object.getAttribute("a")), "two");
}

TEST_F(DynamicObjectTest, PathsSplitAtSingleSlashes)
{
  DynamicObjectAdapter object;
  const std::vector<std::pair<std::string, std::vector<QString>>> cases = {
    {"a/b/c", {"a", "b", "c"}}, {"/a/b", {"a", "b"}}, {"a/b/", {"a", "b"}},
    {"a//b", {"a/b"}},          {"a///b", {"a/", "b"}}, {"a////b", {"a//b"}},
    {"//a", {"/a"}},            {"a/b//", {"a", "b/"}}, {"/", {}},
    {"", {}},                   {"a//", {"a/"}},        {"\xc3\xa9t\xc3\xa9/x", {"\u00e9t\u00e9", "x"}},
  };
  for (const auto& c : cases)
  {
    const QList<QString> parts = object.getPathComponents(c.first);
    EXPECT_EQ(std::vector<QString>(parts.begin(), parts.end()), c.second) << c.first;
  }

  DataVariant value(3);
  EXPECT_FALSE(object.setAttributeByPath("/", value, false));
  EXPECT_FALSE(object.setAttributeByPath("", value, false));
  EXPECT_FALSE(object.getAttributeByPath("/").isValid());

  ASSERT_TRUE(object.setAttributeByPath("dir//name/leaf", value, false));
  EXPECT_TRUE(object.getAttribute("dir/name").isValid());
  EXPECT_EQ(*dv_cast<int>(object.getAttributeByPath("dir//name/leaf")), 3);

  const std::string components[] = {"dir/name", "leaf", END_METADATA_NAME, "ignored"};
  EXPECT_EQ(*dv_cast<int>(object.getAttributeByPath(components)), 3);
  const std::string none[] = {END_METADATA_NAME};
  EXPECT_FALSE(object.getAttributeByPath(none).isValid());
  EXPECT_FALSE(object.setAttributeByPath(none, value, false));
  EXPECT_FALSE(object.setAttributeByPath(static_cast<const std::string*>(nullptr), value, false));
  EXPECT_FALSE(object.getAttributeByPath(static_cast<const std::string*>(nullptr)).isValid());
  EXPECT_EQ(mReports.size(), 1u); // the null component array
}

TEST_F(DynamicObjectTest, PathSettersMakeObjectsAndChangesClimbTheTree)
{
  DynamicObjectAdapter root;
  Recorder rootRecorder;
  rootRecorder.watch(root, kAdded);
  rootRecorder.watch(root, kChanged);
  rootRecorder.watch(root, kModified);

  DataVariant two(2);
  ASSERT_TRUE(root.setAttributeByPath("x/y", two, false));
  // x is added to the root; then y, added inside x, reaches the root through x.
  ASSERT_EQ(rootRecorder.names(), (std::vector<std::string>{kAdded, kModified, kModified}));
  EXPECT_EQ(rootRecorder.events[0].name, "x");
  EXPECT_EQ(rootRecorder.events[2].name, "y");
  EXPECT_EQ(rootRecorder.events[2].sender, static_cast<Subject*>(&root));
  EXPECT_EQ(*dv_cast<int>(root.getAttributeByPath("x/y")), 2);

  // Three levels down: b's signal reaches a's observers and the root's, with b's payload.
  DataVariant deep(std::string("deep"));
  ASSERT_TRUE(root.setAttributeByPath("a/b/c", deep, false));
  DynamicObject* a = objectIn(root.getAttribute("a"));
  DynamicObject* b = objectIn(a->getAttribute("b"));
  Recorder aRecorder;
  aRecorder.watch(*a, kModified);
  rootRecorder.events.clear();
  DataVariant changed(std::string("changed"));
  ASSERT_TRUE(put(b, "c", changed));
  ASSERT_EQ(aRecorder.names(), (std::vector<std::string>{kModified}));
  EXPECT_EQ(aRecorder.events[0].name, "c");
  EXPECT_EQ(aRecorder.events[0].valueText, "changed");
  EXPECT_EQ(aRecorder.events[0].sender, static_cast<Subject*>(a));
  ASSERT_EQ(rootRecorder.names(), (std::vector<std::string>{kModified}));
  EXPECT_EQ(rootRecorder.events[0].name, "c");

  // A walked name that holds another kind of value is replaced by an empty object.
  DataVariant text(std::string("text"));
  root.setAttribute("s", text, false);
  rootRecorder.events.clear();
  DataVariant one(1);
  ASSERT_TRUE(root.setAttributeByPath("s/t", one, false));
  EXPECT_EQ(rootRecorder.events.front().signal, kChanged);
  EXPECT_EQ(root.getAttribute("s").getTypeName(), "DynamicObject");
  EXPECT_EQ(*dv_cast<int>(root.getAttributeByPath("s/t")), 1);
}

TEST_F(DynamicObjectTest, FailedLookupsCreateNothingAndCannotBeFilled)
{
  DynamicObjectAdapter object;
  DataVariant number(4);
  object.setAttribute("x", number, false);
  Recorder recorder;
  recorder.watchAll(object);

  EXPECT_FALSE(object.getAttributeByPath("x/y").isValid());
  EXPECT_FALSE(object.getAttributeByPath("missing/y").isValid());
  EXPECT_FALSE(object.removeAttributeByPath("x/y"));
  EXPECT_EQ(object.getNumAttributes(), 1u);

  DataVariant& missing = object.getAttribute("missing");
  EXPECT_FALSE(missing.isValid());
  missing = DataVariant(99); // refused: the next failed lookup still finds nothing
  const DynamicObjectAdapter& constObject = object;
  EXPECT_FALSE(constObject.getAttribute("other").isValid());
  EXPECT_FALSE(object.getAttributeByPath("a/b").isValid());
  EXPECT_FALSE(object.getAttribute("missing").isValid());
  EXPECT_EQ(object.getNumAttributes(), 1u);
  EXPECT_TRUE(recorder.events.empty());
}

TEST_F(DynamicObjectTest, RemovingAndClearing)
{
  DynamicObjectAdapter object;
  fill(object);
  Recorder recorder;
  recorder.watchAll(object);

  EXPECT_FALSE(object.removeAttribute("absent"));
  EXPECT_TRUE(recorder.events.empty());

  ASSERT_TRUE(object.removeAttribute("a"));
  ASSERT_EQ(recorder.names(), (std::vector<std::string>{kRemoved, kModified, kModified}));
  EXPECT_EQ(recorder.events[0].name, "a");
  EXPECT_EQ(recorder.events[0].valueText, "1"); // still there during the delivery
  EXPECT_TRUE(recorder.events[1].hasPayload);
  EXPECT_FALSE(recorder.events[2].hasPayload);
  EXPECT_FALSE(object.getAttribute("a").isValid());

  ASSERT_TRUE(object.removeAttributeByPath("b/x"));
  EXPECT_FALSE(object.getAttributeByPath("b/x").isValid());
  EXPECT_TRUE(object.getAttributeByPath("b/y").isValid());

  recorder.events.clear();
  DataVariant c(3);
  object.setAttribute("c", c, false);
  recorder.events.clear();
  object.clear();
  EXPECT_EQ(recorder.names(), (std::vector<std::string>{kCleared, kModified}));
  EXPECT_EQ(object.getNumAttributes(), 0u);
  recorder.events.clear();
  object.clear();
  EXPECT_TRUE(recorder.events.empty());
}

TEST_F(DynamicObjectTest, CopiesAreIndependentTrees)
{
  DynamicObjectAdapter source;
  fill(source);
  Recorder sourceRecorder;
  sourceRecorder.watchAll(source);

  DataVariant copy(source);
  ASSERT_EQ(copy.getTypeName(), "DynamicObject");
  DynamicObject* tree = objectIn(copy);
  ASSERT_NE(tree, nullptr);
  EXPECT_TRUE(tree->compare(&source));
  EXPECT_TRUE(source.compare(tree));
  EXPECT_TRUE(dynamic_cast<DynamicObjectImp*>(tree)->getSlots(kModified).empty());

  DataVariant changed(20);
  ASSERT_TRUE(put(tree, "b/x", changed));
  EXPECT_EQ(*dv_cast<int>(source.getAttributeByPath("b/x")), 2);
  EXPECT_TRUE(sourceRecorder.events.empty());
  EXPECT_FALSE(tree->compare(&source));

  // The copy's nested objects report to the copy, not to the source.
  Recorder copyRecorder;
  copyRecorder.watch(*tree, kModified);
  DataVariant more(21);
  put(objectIn(tree->getAttribute("b")), "z", more);
  EXPECT_EQ(copyRecorder.events.size(), 1u);
  EXPECT_TRUE(sourceRecorder.events.empty());

  // A copy of a copy, through the variant.
  DataVariant second(copy);
  EXPECT_TRUE(objectIn(second)->compare(tree));
  EXPECT_EQ(copyRecorder.events.size(), 1u);

  // Assigning a subtree over its own parent is safe.
  DynamicObjectAdapter holder;
  fill(holder);
  DataVariant inner(holder.getAttribute("b"));
  holder = *dynamic_cast<DynamicObjectAdapter*>(objectIn(holder.getAttribute("b")));
  EXPECT_TRUE(holder.compare(objectIn(inner)));

  // And assigning a tree to an object inside it copies the tree as it was.
  DynamicObjectAdapter outer;
  fill(outer);
  DynamicObjectAdapter before;
  before = outer;
  *dynamic_cast<DynamicObjectAdapter*>(objectIn(outer.getAttribute("b"))) = outer;
  const DynamicObject* nested = objectIn(outer.getAttribute("b"));
  ASSERT_NE(nested, nullptr);
  EXPECT_TRUE(nested->compare(&before));
  EXPECT_EQ(*dv_cast<int>(outer.getAttributeByPath("b/b/x")), 2);
}

TEST_F(DynamicObjectTest, MovedOutSubtreesNoLongerReport)
{
  DynamicObjectAdapter parent;
  DataVariant leaf(1);
  parent.setAttributeByPath("c/leaf", leaf, false);
  Recorder recorder;
  recorder.watch(parent, kModified);

  DataVariant taken(7);
  ASSERT_TRUE(parent.adoptAttribute("c", taken));
  recorder.events.clear();
  DynamicObject* moved = objectIn(taken);
  ASSERT_NE(moved, nullptr);
  DataVariant more(2);
  put(moved, "other", more);
  EXPECT_TRUE(recorder.events.empty());
  EXPECT_TRUE(dynamic_cast<DynamicObjectImp*>(moved)->getSlots(kModified).empty());
}

TEST_F(DynamicObjectTest, SubtreesSwappedOutBehindTheParentsBackOutliveIt)
{
  DataVariant taken;
  Recorder childRecorder;
  {
    DynamicObjectAdapter parent;
    DataVariant leaf(1);
    parent.setAttributeByPath("c/leaf", leaf, false);
    objectIn(parent.getAttribute("c"))->attach(kModified, Slot(&childRecorder, &Recorder::record));
    // Through the modifiable reference: the parent does not see the subtree leave.
    taken.swap(parent.getAttribute("c"));
    ASSERT_NE(objectIn(taken), nullptr);
  }
  // The parent is gone; a change in the subtree must not reach it, and the subtree's own
  // observers stay attached.
  DataVariant more(2);
  ASSERT_TRUE(put(objectIn(taken), "other", more));
  EXPECT_EQ(childRecorder.names(), (std::vector<std::string>{kModified}));
  EXPECT_EQ(dynamic_cast<DynamicObjectImp*>(objectIn(taken))->getSlots(kModified).size(), 1u);
}

TEST_F(DynamicObjectTest, DestroyingATreeAnnouncesEveryObjectOuterFirst)
{
  std::vector<std::string> order;
  struct Named
  {
    std::string name;
    std::vector<std::string>* order;
    void deleted(Subject&, const std::string&, const boost::any&) { order->push_back(name); }
  };
  Named outerWatcher{"outer", &order};
  Named firstWatcher{"first", &order};
  Named secondWatcher{"second", &order};
  {
    DataVariant holder("DynamicObject", nullptr, true);
    DynamicObject* outer = objectIn(holder);
    DataVariant one(1);
    put(outer, "n1/v", one);
    put(outer, "n1/n2/v", one);
    outer->attach(kDeleted, Slot(&outerWatcher, &Named::deleted));
    DynamicObject* n1 = objectIn(outer->getAttribute("n1"));
    n1->attach(kDeleted, Slot(&firstWatcher, &Named::deleted));
    objectIn(n1->getAttribute("n2"))->attach(kDeleted, Slot(&secondWatcher, &Named::deleted));
    outer->enableSignals(false); // "Subject::Deleted" comes all the same
  }
  EXPECT_EQ(order, (std::vector<std::string>{"outer", "first", "second"}));
}

TEST_F(DynamicObjectTest, CompareLooksAtNamesAndValuesDeeply)
{
  auto make = [](const std::vector<std::pair<std::string, DataVariant>>& attributes) {
    auto object = std::make_unique<DynamicObjectAdapter>();
    for (auto attribute : attributes)
    {
      object->setAttributeByPath(attribute.first, attribute.second, false);
    }
    return object;
  };
  struct Case
  {
    const char* what;
    std::unique_ptr<DynamicObjectAdapter> left;
    std::unique_ptr<DynamicObjectAdapter> right;
    bool equal;
  };
  std::vector<Case> cases;
  cases.push_back({"order of setting", make({{"a", DataVariant(1)}, {"b", DataVariant(2)}}),
                   make({{"b", DataVariant(2)}, {"a", DataVariant(1)}}), true});
  cases.push_back({"int and double", make({{"a", DataVariant(1)}}),
                   make({{"a", DataVariant(1.0)}}), false});
  cases.push_back({"nested", make({{"a/x", DataVariant(1)}}), make({{"a/x", DataVariant(1)}}),
                   true});
  cases.push_back({"nested differs", make({{"a/x", DataVariant(1)}}),
                   make({{"a/x", DataVariant(2)}}), false});
  cases.push_back({"value and object", make({{"a", DataVariant(1)}}),
                   make({{"a/x", DataVariant(1)}}), false});
  cases.push_back({"other names", make({{"a", DataVariant(1)}}), make({{"b", DataVariant(1)}}),
                   false});
  cases.push_back({"empty", make({}), make({}), true});
  for (const Case& c : cases)
  {
    EXPECT_EQ(c.left->compare(c.right.get()), c.equal) << c.what;
    EXPECT_EQ(c.right->compare(c.left.get()), c.equal) << c.what;
  }
  EXPECT_FALSE(cases[0].left->compare(nullptr));
}

TEST_F(DynamicObjectTest, MergeCopiesAndAdoptiveMergeMoves)
{
  DynamicObjectAdapter target;
  DataVariant one(1);
  DataVariant four(4);
  target.setAttributeByPath("a/x", one, false);
  target.setAttribute("c", four, false);
  DynamicObjectAdapter source;
  DataVariant two(2);
  DataVariant three(3);
  source.setAttributeByPath("a/y", two, false);
  source.setAttribute("b", three, false);

  target.merge(&source);
  DynamicObjectAdapter expected;
  expected.setAttributeByPath("a/x", one, false);
  expected.setAttributeByPath("a/y", two, false);
  expected.setAttribute("b", three, false);
  expected.setAttribute("c", four, false);
  EXPECT_TRUE(target.compare(&expected));
  EXPECT_EQ(source.getNumAttributes(), 2u);
  EXPECT_TRUE(source.getAttributeByPath("a/y").isValid());

  DynamicObjectAdapter plain;
  plain.setAttribute("a", one, false);
  plain.merge(&source);
  EXPECT_EQ(*dv_cast<int>(plain.getAttributeByPath("a/y")), 2);
  plain.merge(nullptr);

  DynamicObjectAdapter empty;
  DynamicObjectAdapter giver;
  giver.setAttribute("b", three, false);
  empty.adoptiveMerge(&giver);
  EXPECT_EQ(*dv_cast<int>(empty.getAttribute("b")), 3);
  EXPECT_EQ(giver.getNumAttributes(), 1u);
  EXPECT_FALSE(giver.getAttribute("b").isValid());
}

TEST_F(DynamicObjectTest, NamesPatternsAndDescendants)
{
  DynamicObjectAdapter object;
  DataVariant no(std::string("no"));
  DataVariant yes(std::string("oh yes"));
  DataVariant alsoYes(std::string("yes indeed"));
  object.setAttribute("b", no, false);
  object.setAttribute("B", yes, false);
  object.setAttribute("a", alsoYes, false);

  std::vector<std::string> names(5, "stale");
  object.getAttributeNames(names);
  EXPECT_EQ(names, (std::vector<std::string>{"B", "a", "b"}));

  EXPECT_FALSE(object.findFirstOf(QRegularExpression(), QRegularExpression()).isValid());
  EXPECT_EQ(&object.findFirstOf(QRegularExpression("^b"), QRegularExpression()),
            &object.getAttribute("b"));
  EXPECT_EQ(&object.findFirstOf(QRegularExpression(), QRegularExpression("yes")),
            &object.getAttribute("B"));
  EXPECT_EQ(&object.findFirstOf(QRegularExpression("[ab]"), QRegularExpression("yes")),
            &object.getAttribute("a"));
  EXPECT_FALSE(object.findFirstOf(QRegularExpression("^z"), QRegularExpression()).isValid());

  DataVariant one(1);
  object.setAttributeByPath("n/m/leaf", one, false);
  const DynamicObjectImp* deep = dynamic_cast<const DynamicObjectImp*>(
    dv_cast<DynamicObject>(object.getAttributeByPath("n/m")));
  ASSERT_NE(deep, nullptr);
  EXPECT_TRUE(object.isParentOf(deep));
  EXPECT_TRUE(object.isParentOf(&object));
  EXPECT_FALSE(object.isParentOf(nullptr));
  EXPECT_FALSE(deep->isParentOf(&object));

  // One Serializable part, whichever base it is reached through.
  Serializable* stored = &object;
  EXPECT_EQ(dynamic_cast<DynamicObject*>(stored), static_cast<DynamicObject*>(&object));

  EXPECT_EQ(object.getObjectType(), "DynamicObjectAdapter");
  for (const char* kind : {"DynamicObjectAdapter", "DynamicObject", "Subject"})
  {
    EXPECT_TRUE(object.isKindOf(kind)) << kind;
  }
  for (const char* kind : {"DynamicObjectImp", "SubjectImp", "Serializable"})
  {
    EXPECT_FALSE(object.isKindOf(kind)) << kind;
  }
}

// An adoption that would move an object into itself is refused, whichever side the object is on.
TEST_F(DynamicObjectTest, NoObjectIsMovedIntoItself)
{
  DataVariant holder("DynamicObject", nullptr, true);
  DynamicObject* root = objectIn(holder);
  ASSERT_NE(root, nullptr);
  DataVariant one(1);
  DataVariant two(2);
  put(root, "x/x", one);
  put(root, "x/y", two);
  DynamicObject* inner = objectIn(root->getAttribute("x"));
  ASSERT_NE(inner, nullptr);

  // The object itself, and the object above it, into one of its own attributes.
  EXPECT_FALSE(root->adoptAttribute("me", holder));
  EXPECT_FALSE(inner->adoptAttribute("parent", holder));
  EXPECT_FALSE(inner->adoptAttributeByPath("deep/parent", holder));
  ASSERT_EQ(objectIn(holder), root);
  EXPECT_EQ(root->getNumAttributes(), 1u);

  // The caller's variant inside the object it replaces: x's own x would receive x.
  EXPECT_FALSE(root->adoptAttribute("x", inner->getAttribute("x")));
  EXPECT_EQ(objectIn(root->getAttribute("x")), inner);
  EXPECT_EQ(*dv_cast<int>(inner->getAttribute("x")), 1);

  // The same through an adoptive merge of a subtree into its parent: x stays where it is, the
  // other values move up.
  root->adoptiveMerge(inner);
  EXPECT_EQ(objectIn(root->getAttribute("x")), inner);
  EXPECT_EQ(*dv_cast<int>(root->getAttribute("y")), 2);

  // The tree still reports changes to its root, once.
  Recorder recorder;
  recorder.watch(*root, kModified);
  DataVariant three(3);
  ASSERT_TRUE(put(inner, "z", three));
  EXPECT_EQ(recorder.events.size(), 1u);

  // Adopting between unrelated places of one tree still works.
  DataVariant four(4);
  put(root, "w", four);
  EXPECT_TRUE(inner->adoptAttribute("w", root->getAttribute("w")));
  EXPECT_EQ(*dv_cast<int>(inner->getAttribute("w")), 4);
}

// Merging a subtree into the tree that holds it copies from the subtree before replacing it.
TEST_F(DynamicObjectTest, MergingFromOwnSubtree)
{
  DynamicObjectAdapter root;
  DataVariant one(1);
  DataVariant two(2);
  root.setAttributeByPath("x/x", one, false);
  root.setAttributeByPath("x/y", two, false);
  root.merge(objectIn(root.getAttribute("x")));
  ASSERT_NE(dv_cast<int>(root.getAttribute("x")), nullptr);
  EXPECT_EQ(*dv_cast<int>(root.getAttribute("x")), 1);
  EXPECT_EQ(*dv_cast<int>(root.getAttribute("y")), 2);

  DynamicObjectAdapter same;
  same.setAttributeByPath("a/b", one, false);
  same.merge(&same);
  EXPECT_EQ(*dv_cast<int>(same.getAttributeByPath("a/b")), 1);
  EXPECT_EQ(same.getNumAttributes(), 1u);

  // Merging the tree above into an object inside it takes the tree as it was before the merge.
  DynamicObjectAdapter top;
  DataVariant empty("DynamicObject", nullptr, true);
  top.setAttribute("a", one, false);
  top.setAttribute("x", empty, false);
  DynamicObject* x = objectIn(top.getAttribute("x"));
  ASSERT_NE(x, nullptr);
  x->merge(&top);
  EXPECT_EQ(*dv_cast<int>(x->getAttribute("a")), 1);
  ASSERT_NE(objectIn(x->getAttribute("x")), nullptr);
  EXPECT_EQ(objectIn(x->getAttribute("x"))->getNumAttributes(), 0u);
}

// Moving an attribute over the variant that holds its object keeps the attribute's value and
// ends the object, which owned the attribute.
TEST_F(DynamicObjectTest, MovingAnAttributeOverItsHolder)
{
  Recorder recorder;
  DataVariant holder("DynamicObject", nullptr, true);
  DynamicObject* object = objectIn(holder);
  ASSERT_NE(object, nullptr);
  DataVariant one(1);
  object->adoptAttribute("x", one);
  recorder.watch(*object, kDeleted);

  holder = std::move(object->getAttribute("x"));
  ASSERT_NE(dv_cast<int>(holder), nullptr);
  EXPECT_EQ(*dv_cast<int>(holder), 1);
  EXPECT_EQ(recorder.names(), (std::vector<std::string>{kDeleted}));

  // Plain moves still hand the value over.
  DataVariant source(std::string("text"));
  DataVariant target(2);
  target = std::move(source);
  EXPECT_EQ(*dv_cast<std::string>(target), "text");
}

// An observer of the parent that drops the subtree whose change it hears of (a settings view
// throwing away a branch that changed) leaves both objects sound: the subtree dies only after
// its own delivery has ended, the parent no longer holds it, and later changes go on.
TEST_F(DynamicObjectTest, AnObserverDroppingTheSubtreeItHearsOfLeavesBothWhole)
{
  // Freed memory is scribbled over while the test runs, so that a use of the dropped subtree
  // after its end fails here rather than reading what happens to be left there.
  mallopt(M_PERTURB, 0xA5);
  struct Unperturb
  {
    ~Unperturb() { mallopt(M_PERTURB, 0); }
  } unperturb;
  struct Dropper
  {
    DynamicObject* parent = nullptr;
    std::string name;
    int heard = 0;
    void modified(Subject&, const std::string&, const boost::any&)
    {
      if (heard++ == 0)
      {
        parent->removeAttribute(name);
      }
    }
  };
  const char* const ways[] = {"removeAttribute", "setAttribute over it", "clear"};
  for (const char* way : ways)
  {
    SCOPED_TRACE(way);
    DynamicObjectAdapter parent;
    DataVariant one(1);
    ASSERT_TRUE(put(&parent, "branch/leaf", one));
    Dropper dropper{&parent, "branch"};
    struct Replacer
    {
      DynamicObject* parent;
      std::string way;
      bool done = false;
      void modified(Subject&, const std::string&, const boost::any&)
      {
        if (done)
        {
          return;
        }
        done = true;
        if (way == "clear")
        {
          parent->clear();
        }
        else
        {
          DataVariant plain(std::string("gone"));
          parent->adoptAttribute("branch", plain);
        }
      }
    } replacer{&parent, way};
    if (std::string(way) == "removeAttribute")
    {
      parent.attach(kModified, Slot(&dropper, &Dropper::modified));
    }
    else
    {
      parent.attach(kModified, Slot(&replacer, &Replacer::modified));
    }
    DynamicObject* branch = objectIn(parent.getAttribute("branch"));
    ASSERT_NE(branch, nullptr);
    DataVariant two(2);
    EXPECT_TRUE(branch->adoptAttribute("other", two));
    EXPECT_EQ(dv_cast<DynamicObject>(parent.getAttribute("branch")), nullptr);
    DataVariant three(3);
    EXPECT_TRUE(put(&parent, "again/leaf", three));
    parent.detach(kModified, Slot());
  }

  // Merging, adopting or assigning several attributes into a branch that an observer drops at
  // the first of them ends there.
  for (const char* operation : {"merge", "adoptiveMerge", "assignment"})
  {
    SCOPED_TRACE(operation);
    DynamicObjectAdapter parent;
    DataVariant one(1);
    ASSERT_TRUE(put(&parent, "branch/leaf", one));
    DynamicObjectAdapter source;
    for (const char* name : {"a", "b", "c"})
    {
      DataVariant value{std::string(name)};
      ASSERT_TRUE(put(&source, name, value));
    }
    Dropper dropper{&parent, "branch"};
    parent.attach(kModified, Slot(&dropper, &Dropper::modified));
    auto* branch = dynamic_cast<DynamicObjectImp*>(objectIn(parent.getAttribute("branch")));
    ASSERT_NE(branch, nullptr);
    if (std::string(operation) == "merge")
    {
      branch->merge(&source);
    }
    else if (std::string(operation) == "adoptiveMerge")
    {
      branch->adoptiveMerge(&source);
    }
    else
    {
      *branch = source;
    }
    EXPECT_FALSE(parent.getAttribute("branch").isValid());
    EXPECT_EQ(dropper.heard > 0, true);
    parent.detach(kModified, Slot());
  }

  // A path made below a branch that an observer drops on the way stores nothing and says so.
  DynamicObjectAdapter parent;
  DataVariant one(1);
  ASSERT_TRUE(put(&parent, "branch/leaf", one));
  Dropper dropper{&parent, "branch"};
  parent.attach(kModified, Slot(&dropper, &Dropper::modified));
  DataVariant deep(4);
  EXPECT_FALSE(put(&parent, "branch/inner/leaf", deep));
  EXPECT_FALSE(parent.getAttributeByPath("branch/inner/leaf").isValid());
  EXPECT_EQ(dropper.heard > 0, true);
  parent.detach(kModified, Slot());
}

// An observer that removes an attribute, or clears the object, whenever it hears of a change
// (a view pruning what it does not show) may do so again while that removal is announced: the
// removal under way takes it, the attribute goes once, and the announcements end.
TEST_F(DynamicObjectTest, ARemovalAnnouncedToAnObserverThatRemovesAgainEnds)
{
  struct Pruner
  {
    DynamicObject* object;
    bool clears;
    int heard = 0;
    void modified(Subject&, const std::string&, const boost::any&)
    {
      ++heard;
      if (heard > 50)
      {
        return; // what the loop would go on doing
      }
      if (clears)
      {
        object->clear();
      }
      else if (object->getAttribute("x").isValid())
      {
        object->removeAttribute("x");
      }
    }
  };
  for (const bool clears : {false, true})
  {
    SCOPED_TRACE(clears ? "clear" : "removeAttribute");
    DynamicObjectAdapter object;
    DataVariant one(1);
    DataVariant two(2);
    ASSERT_TRUE(put(&object, "x", one));
    ASSERT_TRUE(put(&object, "y", two));
    Pruner pruner{&object, clears};
    object.attach(kModified, Slot(&pruner, &Pruner::modified));
    if (clears)
    {
      object.clear();
    }
    else
    {
      EXPECT_TRUE(object.removeAttribute("x"));
    }
    EXPECT_LE(pruner.heard, 3);
    EXPECT_FALSE(object.getAttribute("x").isValid());
    EXPECT_EQ(object.getNumAttributes(), clears ? 0u : 1u);
    object.detach(kModified, Slot());
  }
}
