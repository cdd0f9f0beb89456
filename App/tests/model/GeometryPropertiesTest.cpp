// Links, selections, vectors and placements, and the topology feature that carries one.

#include "Application.h"
#include "ModelTestSupport.h"
#include "Project.h"
#include "PropertyCouple.h"
#include "PropertyInteger.h"
#include "PropertySelection.h"
#include "PropertySpaceLocation.h"
#include "PropertyVector.h"
#include "TopologyFeature.h"

using namespace Obj;

namespace {

// Gives each test a new project, since links and selections refer to objects that belong to a
// project and have ids in it.
class Geometry : public modeltest::ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    project = Application::_pcSingleton->create_project("Geometry", nullptr);
  }
  ProjectObject* plain(const char* label) { return project->add_object("Obj::ProjectObject", label); }
  Project* project = nullptr;
};

// Acts as the container of a property and counts its change notifications, which shows the calls
// that notify and those that stay silent.
struct Counter : PropertyDS {
  void on_changed(const Property*) override { ++changes; }
  int changes = 0;
};

}  // namespace

TEST_F(Geometry, LinkListsAndTypedAccess) {
  ProjectObject* a = plain("A");
  ProjectObject* b = plain("B");
  auto* feature = static_cast<TopologyFeature*>(project->add_object("Obj::TopologyFeature", "F"));
  PropertyCoupleArray list;
  Counter owner;
  list.set_container(&owner);
  list.set_values({a, b, a});
  // Replaces the whole list with this one object instead of adding to it.
  list.set_value(b);
  EXPECT_EQ(list.objects, std::vector<ProjectObject*>{b});
  list.set_value(nullptr);
  // One notification each for set_values and set_value(b); passing null adds none.
  EXPECT_EQ(owner.changes, 2);
  list.set_values({a, a, b, a});
  // Takes out every occurrence, so {a, a, b, a} shrinks to {b}.
  list.delete_value(a);
  EXPECT_EQ(list.objects, std::vector<ProjectObject*>{b});
  list.delete_value(feature);
  // The set_values and the two delete_value calls since the last check bring the count from 2 to
  // 5.
  EXPECT_EQ(owner.changes, 5);
  // Growing fills the new places with null and sends no notification, so the count stays at 5.
  list.set_size(3);
  EXPECT_EQ(list.get_size(), 3);
  EXPECT_EQ(list.objects[2], nullptr);
  EXPECT_EQ(owner.changes, 5);

  PropertyCouple link;
  link.set_value(feature);
  // The typed access gives the object if its type is the one asked for or derives from it, and
  // null otherwise, as for the plain object further down.
  EXPECT_EQ(link.get_value(TopologyFeature::getClassTypeId()), feature);
  EXPECT_EQ(link.get_value(ProjectObject::getClassTypeId()), feature);
  link.set_value(a);
  EXPECT_EQ(link.get_value(TopologyFeature::getClassTypeId()), nullptr);

  PropertyCoupleSub sub;
  sub.set_value(a, {"Face1", "Edge2", "Face10"});
  // Matches by prefix and keeps the order, so "Face10" is found along with "Face1".
  EXPECT_EQ(sub.get_sub_values_begin_with("Face"), (std::vector<std::string>{"Face1", "Face10"}));
  EXPECT_EQ(sub.get_sub_values_begin_with("").size(), 3u);
  PropertyCoupleSubArray subs;
  subs.set_values({a, b}, std::vector<const char*>{"A", "B"});
  EXPECT_EQ(subs.names, (std::vector<std::string>{"A", "B"}));
}

TEST_F(Geometry, SelectionsRebuildFromIds) {
  ProjectObject* part = plain("Part");
  ProjectObject* other = plain("Other");
  PropertySelection selection;
  Counter owner;
  selection.set_container(&owner);
  selection.set_value(nullptr, "null");
  EXPECT_EQ(owner.changes, 0);
  selection.set_values({part, other, part}, {"a", "b", "c"});
  selection.set_value(part, "Face3");
  EXPECT_EQ(selection.get_size(), 1);
  // Setting a new value keeps the objects it replaced: the three from set_values, counting the
  // repeated one.
  EXPECT_EQ(selection.previousObjects.size(), 3u);

  const unsigned int id = part->getObjectId();
  // Two ids with one name do not pair up, so the call changes nothing and the name stays "Face3".
  selection.set_values(project, {id, 9}, {"Face1"});
  EXPECT_EQ(selection.names, std::vector<std::string>{"Face3"});
  // The counts match here, so the call is taken although 999 names no object. Its place becomes
  // null, which keeps objects and names in step but makes hasValue false.
  selection.set_values(project, {id, 999}, {"Face1", "Edge2"});
  EXPECT_EQ(selection.objects, (std::vector<ProjectObject*>{part, nullptr}));
  EXPECT_FALSE(selection.hasValue());
  EXPECT_EQ(selection.get_valueIds(), std::vector<unsigned int>{id});
  std::vector<unsigned int> ids;
  std::vector<std::string> names;
  // Leaves out the null object together with its name, so "Edge2" goes and the two lists still
  // pair up.
  selection.get_valueIdsAndNames(ids, names);
  EXPECT_EQ(ids, std::vector<unsigned int>{id});
  EXPECT_EQ(names, std::vector<std::string>{"Face1"});

  // A relink takes the objects from the ids; an id that names no object gives null.
  selection.objects = {other, other};
  selection.relinkObjectsNoEvent(project);
  EXPECT_EQ(selection.objects, (std::vector<ProjectObject*>{part, nullptr}));
  PropertySelection empty;
  empty.set_values_no_event({part}, {"x"});
  // Values set by set_values_no_event leave no ids to relink from, so relinking clears objects and
  // names.
  empty.relinkObjectsNoEvent(project);
  EXPECT_TRUE(empty.objects.empty() && empty.names.empty());

  // The two answers are independent. Validity needs as many names as objects and a name other than
  // "null"; a surface selection needs all names to begin with "Face". Hence two objects with the
  // one name "Face1" are invalid but a surface, and "Fac" is valid but none.
  const struct {
    std::vector<ProjectObject*> objects;
    std::vector<std::string> names;
    bool valid, surface;
  } cases[] = {
      {{part}, {"null"}, false, false},     {{part}, {"Face1"}, true, true},
      {{part, other}, {"Face1"}, false, true}, {{}, {}, false, false},
      {{part, other}, {"Face1", "Face12"}, true, true}, {{part, other}, {"Face1", "Edge2"}, true, false},
      {{part}, {"Fac"}, true, false},
  };
  for (const auto& c : cases) {
    PropertySelection probe;
    probe.set_values_no_event(c.objects, c.names);
    EXPECT_EQ(probe.isValidSelection(), c.valid) << testing::PrintToString(c.names);
    EXPECT_EQ(probe.isSurfaceSelection(), c.surface) << testing::PrintToString(c.names);
  }

  PropertyCSGeometry geometry;
  geometry.setSelectionType(SelectionVolume);
  geometry.set_values_no_event({part}, {"Volume1"});
  std::unique_ptr<Property> copy(geometry.Copy());
  // Copying gives the base type, and the selection type set above is not carried along.
  EXPECT_EQ(copy->getTypeId(), PropertySelection::getClassTypeId());
  EXPECT_EQ(static_cast<PropertySelection&>(*copy).getSelectionType(), SelectionNone);
  PropertySelection pasted;
  pasted.setSelectionType(SelectionTopoType(SelectionVertex | SelectionEdge | SelectionFace));
  pasted.Paste(geometry);
  // Pasting takes the names but keeps the receiver's own selection type: the three flags combined
  // give 7, not the volume type of the source.
  EXPECT_EQ(pasted.getSelectionType(), 7u);
  EXPECT_EQ(pasted.names, std::vector<std::string>{"Volume1"});
}

TEST_F(Geometry, VectorsFlagsAndPlacements) {
  PropertyVectorList list;
  list.set_values({{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}});
  // Three numbers make one vector that replaces the four in the list.
  list.set_value(1, 2, 3);
  ASSERT_EQ(list.get_size(), 1);
  EXPECT_EQ(list.values[0].z, 3.0);
  PropertyVectorList grown;
  grown.set_size(2);
  EXPECT_EQ(grown.values.size(), 2u);

  PropertyVectorBool flags;
  // Only the value 1 counts as true, so the 2 in the last place reads as false.
  flags.set_value_no_event(std::vector<char>{1, 0, 2});
  EXPECT_TRUE(flags.get_value() == (Vector3b{true, false, false}));
  // Two values do not fill three flags, so the call is ignored; had it been taken, the second flag
  // would be true.
  flags.set_value(std::vector<bool>{true, true});
  EXPECT_TRUE(flags.get_value() == (Vector3b{true, false, false}));
  std::unique_ptr<Property> copy(flags.Copy());
  ASSERT_NE(copy, nullptr);
  PropertyVectorBool pasted;
  pasted.Paste(*copy);
  EXPECT_TRUE(pasted.get_value() == (Vector3b{true, false, false}));
  EXPECT_EQ(pasted.getStdVector(), (std::vector<char>{1, 0, 0}));

  PropertySpaceLocation placement;
  const Viraz::SpaceLocation p(Viraz::Vector3<double>(1, 0, 0), Viraz::SpaceRotation());
  const Viraz::SpaceLocation t(Viraz::Vector3<double>(0, 0, 0),
                               Viraz::SpaceRotation(Viraz::Vector3<double>(0, 0, 1), M_PI / 2));
  placement.set_value_no_event(p);
  // The added placement is applied on top of the present one: a quarter turn about z takes (1, 0,
  // 0) to (0, 1, 0). In the other order the position would stay at x = 1. The tolerance covers
  // rounding in the rotation.
  placement.add_value(t);
  EXPECT_NEAR(placement.get_value().getPosition().y, 1.0, 1e-12);
  // A placement without a kind keeps its position through a unit change.
  placement.onUnitsChanged(kvUnit::UnitSystemsDS());
  EXPECT_NEAR(placement.get_value().getPosition().y, 1.0, 1e-12);

  PropertyRangeSlider slider;
  Counter owner;
  slider.set_container(&owner);
  // The order is minimum, maximum, value. The owner is not notified.
  slider.set_initial_values(1, 15, 7);
  EXPECT_EQ(slider.get_minimum(), 1);
  EXPECT_EQ(slider.get_maximum(), 15);
  EXPECT_EQ(slider.get_value(), 7);
  EXPECT_EQ(owner.changes, 0);
}

TEST_F(Geometry, TopologyFeature) {
  auto* feature = static_cast<TopologyFeature*>(project->add_object("Obj::TopologyFeature", "Body"));
  EXPECT_STREQ(feature->Source.get_value(), "Internal");
  EXPECT_FALSE(feature->RigidBody.get_value());
  EXPECT_FALSE(feature->isMeshed);
  // Read-only here does not stop code from setting the value, as the set_value on Source further
  // down shows.
  EXPECT_TRUE(feature->is_read_only(&feature->Source));
  int changes = 0;
  boost::signals2::scoped_connection connection =
      project->signal_change_object.connect([&](const ProjectObject&, const Property&) { ++changes; });
  // Clears the mark first, so that the isTouched check below shows the effect of the transform
  // alone.
  feature->setStatus(ProjectObject::Touched, false);
  feature->transform_space_location(
      Viraz::SpaceLocation(Viraz::Vector3<double>(0, 0, 5), Viraz::SpaceRotation()));
  EXPECT_EQ(feature->Placement.get_value().getPosition().z, 5.0);
  EXPECT_EQ(changes, 1);
  // The placement is declared not to mark the object for a recompute.
  EXPECT_FALSE(feature->isTouched());
  // Switches only the Hidden status of the property, not its value, and sends no change signal.
  feature->showRigidBody(false);
  EXPECT_TRUE(feature->RigidBody.testStatus(Property::Hidden));
  feature->showRigidBody(true);
  EXPECT_FALSE(feature->RigidBody.testStatus(Property::Hidden));
  EXPECT_EQ(changes, 1);

  auto* copy = static_cast<TopologyFeature*>(project->add_object("Obj::TopologyFeature", "Copy"));
  feature->RigidBody.set_value(true);
  feature->Source.set_value("STEP");
  feature->isMeshed = true;
  // Copies the values of RigidBody and Source but neither isMeshed nor the placement: the source
  // stands at z = 5 and the copy stays at 0.
  copy->deepCopy(*feature);
  EXPECT_TRUE(copy->RigidBody.get_value());
  EXPECT_STREQ(copy->Source.get_value(), "STEP");
  EXPECT_FALSE(copy->isMeshed);
  EXPECT_EQ(copy->Placement.get_value().getPosition().z, 0.0);

  // The counter is reset because setting values on the features may have raised it.
  changes = 0;
  copy->ExecuteAfterResume();
  EXPECT_EQ(changes, 0);
  // Set without an event, so the one change counted below comes from ExecuteAfterResume, which
  // signals nothing while the feature is not suppressed.
  copy->Suppressed.set_value_no_event(true);
  copy->ExecuteAfterResume();
  EXPECT_EQ(changes, 1);
}
