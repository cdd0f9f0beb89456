// Quantity properties follow the unit system.

#include "Application.h"
#include "ModelTestSupport.h"
#include "Project.h"
#include "PropertyQuantity.h"
#include "UnitsHub.h"

using namespace Obj;

namespace {

// Stands in as a property's container and records the order of the notifications, so a test can
// check both their number and their sequence.
class Counter : public PropertyDS {
 public:
  void on_change_before(const Property*) override { calls.push_back("before"); }
  void on_changed(const Property*) override { calls.push_back("changed"); }
  std::vector<std::string> calls;
};

// The angle is passed as a raw unit number: the angle test below gets the degree range with 302
// and the radian range with 301.
kvUnit::UnitSystemsDS choice(kvUnit::UnitSystemType system, int angle) {
  kvUnit::UnitSystemsDS units;
  units.system = system;
  units.angle = kvUnit::UnitType(angle);
  return units;
}

// The units hub is a singleton whose systems the tests overwrite. They are saved before each test
// and put back afterwards, so one test's units do not leak into the next.
class Quantities : public modeltest::ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    hub = kvUnit::UnitsHub::_pcSingleton;
    saved = hub->systems;
  }
  void TearDown() override {
    hub->systems = saved;
    ModelTest::TearDown();
  }
  kvUnit::UnitsHub* hub = nullptr;
  kvUnit::UnitSystemsDS saved;
};

}  // namespace

TEST_F(Quantities, AThousandMillimetresBecomeOneMetreWithOneAnnouncement) {
  // Set before the property is created, because a new PropertyLength takes its unit from the hub's
  // current systems.
  hub->systems = choice(kvUnit::NMMTON_STANDARD, 302);
  PropertyLength length;
  const kvUnit::UnitType millimetre = hub->getDefaultUnitType(kvUnit::kvqLength);
  EXPECT_EQ(length.unit, millimetre);
  EXPECT_EQ(length.getUnitSymbol(), QStringLiteral("mm"));
  // The value goes in before the container is attached, so owner counts only the conversion.
  length.set_value_no_event(1000.0);
  Counter owner;
  length.set_container(&owner);

  const kvUnit::UnitSystemsDS si = choice(kvUnit::SI_UNITS, 302);
  // The property converts to the systems passed in while the hub still holds the old ones: 1000 mm
  // becomes 1 m. The hub is switched afterwards so that the default unit can be compared.
  length.onUnitsChanged(si);
  EXPECT_DOUBLE_EQ(length.get_value(), 1.0);
  hub->systems = si;
  EXPECT_EQ(length.unit, hub->getDefaultUnitType(kvUnit::kvqLength));
  EXPECT_NE(length.unit, millimetre);
  EXPECT_EQ(owner.calls, (std::vector<std::string>{"before", "changed"}));
  EXPECT_TRUE(length.isTouched());

  // A change to the same units still announces and reports, and leaves the value.
  length.onUnitsChanged(si);
  EXPECT_DOUBLE_EQ(length.get_value(), 1.0);
  EXPECT_EQ(owner.calls.size(), 4u);

  // The unset value stays unset while the unit follows.
  PropertyLength unset;
  // The marker for "no value" must not be scaled like a number, or it would no longer be
  // recognised as invalid.
  unset.set_value_no_event(kvUnit::dInvalidValue);
  hub->systems = choice(kvUnit::NMMTON_STANDARD, 302);
  unset.onUnitsChanged(choice(kvUnit::SI_UNITS, 302));
  // unset was created while the hub was on SI, so it is this second call that brings its unit to
  // millimetres.
  unset.onUnitsChanged(choice(kvUnit::NMMTON_STANDARD, 302));
  EXPECT_TRUE(kvUnit::isInvalidValue(unset.get_value()));
  EXPECT_EQ(unset.unit, millimetre);

  // A vector converts its three components at once; a position is never converted.
  hub->systems = choice(kvUnit::NMMTON_STANDARD, 302);
  PropertyVectorLength offset;
  offset.set_value_no_event(1000.0, 2000.0, -500.0);
  Counter vectorOwner;
  offset.set_container(&vectorOwner);
  offset.onUnitsChanged(si);
  EXPECT_DOUBLE_EQ(offset.get_value().y, 2.0);
  EXPECT_DOUBLE_EQ(offset.get_value().z, -0.5);
  // One "before" and one "changed" for the whole vector; announcing each component separately
  // would give six.
  EXPECT_EQ(vectorOwner.calls.size(), 2u);
}

TEST_F(Quantities, AngleRangesSwitchWithTheUnit) {
  hub->systems = choice(kvUnit::SI_UNITS, 302);
  PropertyAngle angle;
  EXPECT_EQ(angle.getConstraints(), &AngleDegreesStandard);
  angle.set_value_no_event(180.0);
  angle.onUnitsChanged(choice(kvUnit::SI_UNITS, 301));
  EXPECT_EQ(angle.getConstraints(), &AngleRadiansStandard);
  // 180 degrees become pi radians, and the range object is exchanged along with the unit.
  EXPECT_NEAR(angle.get_value(), 3.141592653589793, 1e-8);
  EXPECT_EQ(AngleDegreesStandard.LowerBound, -360.0);
  EXPECT_EQ(AngleRadiansStandard.StepSize, 0.1);
  PropertyAngle later;
  // Converting angle did not touch the hub, which still selects 302, so a new angle starts with
  // the degree range.
  EXPECT_EQ(later.getConstraints(), &AngleDegreesStandard);
  PropertyAngle other(1.0, kvUnit::UnitType(5));
  // A unit that is neither of the two angle units above leaves the property without a range.
  EXPECT_EQ(other.getConstraints(), nullptr);

  PropertyDistance distance;
  EXPECT_EQ(distance.kind, kvUnit::kvqLength);
  PropertyLength length;
  EXPECT_EQ(length.getConstraints(), &LengthStandard);
  PropertyQuantity bare;
  EXPECT_EQ(bare.kind, kvUnit::kvqNone);
  EXPECT_EQ(bare.unit, kvUnit::UNIT_DIMENSIONLESS);
}

TEST_F(Quantities, AProjectConvertsEveryObjectInStoreOrder) {
  hub->systems = choice(kvUnit::NMMTON_STANDARD, 302);
  Project* project = Obj::Application::_pcSingleton->create_project("Units", nullptr);
  auto* typed = static_cast<modeltest::TestTypedObject*>(
      project->add_object("modeltest::TestTypedObject", "Typed"));
  typed->Length.set_value(250.0);
  // Gives the placement's position a length quantity, so its 1000 mm is expected to become 1 m
  // below.
  typed->Placement.setDefaultQuantityUnitType(kvUnit::kvqLength);
  typed->Placement.set_position_value(Viraz::Vector3<double>(1000, 0, 0));
  int changes = 0;
  // Connected after the values are set, so the counter sees only the changes made by the
  // conversion.
  boost::signals2::scoped_connection connection = project->signal_change_object.connect(
      [&](const ProjectObject&, const Property&) { ++changes; });
  project->onUnitsChanged(choice(kvUnit::SI_UNITS, 302));
  EXPECT_DOUBLE_EQ(typed->Length.get_value(), 0.25);
  EXPECT_DOUBLE_EQ(typed->Placement.get_value().getPosition().x, 1.0);
  // One change for Length and one for Placement.
  EXPECT_EQ(changes, 2);
}
