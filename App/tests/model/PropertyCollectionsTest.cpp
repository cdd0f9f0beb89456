// The list, set, boundary-condition, tabular-input, object-enumeration and decimal-vector
// properties: the change protocol, copy and paste, and the rules of each class.

#include <cmath>
#include <sstream>
#include <functional>
#include <list>
#include <memory>
#include <stdexcept>
#include <typeinfo>

#include "Application.h"
#include "DataPersistenceAttribute.h"
#include "ModelTestSupport.h"
#include "PropsTestSupport.h"
#include "Project.h"
#include "PropertyAdvEnum.h"
#include "PropertyArray.h"
#include "PropertyBCQuantity.h"
#include "PropertyDecimalVector.h"
#include "PropertyDocIncluded.h"
#include "PropertyInputBC.h"
#include "UnitsHub.h"

using namespace Obj;

namespace {

using CallLog = modeltest::CallRecorder;

// One row of the protocol test. make hands over a raw pointer that the caller must own. notified
// and silent have to store the same value, because the test compares the two results through
// value. value renders the stored data as text, which lets classes with unrelated value types
// share one loop.
struct Kind {
  const char* name;
  std::function<Property*()> make;
  std::function<void(Property&)> notified;
  std::function<void(Property&)> silent;  // empty: the class has no silent setter
  std::function<std::string(const Property&)> value;
};

// The cast is unchecked, so P must be the class that the row's make returns or one of its bases. A
// row whose Copy() gives a base class has to read through that base: BCForce is read as
// PropertyDecimal, since its copy is no PropertyBCForce.
template <class P>
P& as(Property& property) {
  return static_cast<P&>(property);
}

template <class P>
const P& as(const Property& property) {
  return static_cast<const P&>(property);
}

// Writes a comma after each element, so {"a", "bc"} gives "a,bc," and differs from {"abc"}, which
// gives "abc,"; an empty list gives an empty text. Doubles go through the stream's default six
// significant digits, so row values have to differ within those to be told apart.
template <class T>
std::string joined(const T& values) {
  std::ostringstream out;
  for (const auto& v : values) out << v << ",";
  return out.str();
}

// The row values reach edge cases of their classes: 1L << 40 does not fit in 32 bits, and the set
// receives 5 twice, which renders as "-3,5,".
const std::vector<Kind>& kinds() {
  static const std::vector<Kind> table = {
      {"IntegerArray", [] { return new PropertyIntegerArray; },
       [](Property& p) { as<PropertyIntegerArray>(p).set_values({1, 2, 3}); },
       [](Property& p) { as<PropertyIntegerArray>(p).set_values_no_event({1, 2, 3}); },
       [](const Property& p) { return joined(as<PropertyIntegerArray>(p).get_values()); }},
      {"LongArray", [] { return new PropertyLongArray; },
       [](Property& p) { as<PropertyLongArray>(p).set_value(1L << 40); },
       [](Property& p) { as<PropertyLongArray>(p).set_values_no_event({1L << 40}); },
       [](const Property& p) { return joined(as<PropertyLongArray>(p).get_values()); }},
      {"DecimalArray", [] { return new PropertyDecimalArray; },
       [](Property& p) { as<PropertyDecimalArray>(p).set_values({0.5, -1.25}); },
       [](Property& p) { as<PropertyDecimalArray>(p).set_values_no_event({0.5, -1.25}); },
       [](const Property& p) { return joined(as<PropertyDecimalArray>(p).get_values()); }},
      {"StringArray", [] { return new PropertyStringArray; },
       [](Property& p) { as<PropertyStringArray>(p).set_values(std::vector<std::string>{"a", "bc"}); },
       [](Property& p) { as<PropertyStringArray>(p).set_values_NoEvent({"a", "bc"}); },
       [](const Property& p) { return joined(as<PropertyStringArray>(p).get_values()); }},
      {"BooleanArray", [] { return new PropertyBooleanArray; },
       [](Property& p) { as<PropertyBooleanArray>(p).set_values(boost::dynamic_bitset<>(std::string("101"))); },
       nullptr,
       [](const Property& p) {
         // to_string writes the highest bit first and one character per bit, so leading zeros and
         // with them the size take part in the comparison; the row's "101" comes back as "101".
         std::string bits;
         boost::to_string(as<PropertyBooleanArray>(p).get_values(), bits);
         return bits;
       }},
      {"ColorArray", [] { return new PropertyColorArray; },
       [](Property& p) { as<PropertyColorArray>(p).set_value(Color(1, 0.5f, 0, 1)); }, nullptr,
       [](const Property& p) {
         std::string out;
         for (const Color& c : as<PropertyColorArray>(p).get_values()) out += std::to_string(c.getPackedValue()) + ",";
         return out;
       }},
      {"IntegerSet", [] { return new PropertyIntegerSet; },
       [](Property& p) { as<PropertyIntegerSet>(p).set_values({5, -3, 5}); }, nullptr,
       [](const Property& p) { return joined(as<PropertyIntegerSet>(p).get_values()); }},
      {"BCForce", [] { return new PropertyBCForce; },
       [](Property& p) { as<PropertyBCForce>(p).setBCData(kvGph::Tabular, 5.0); },
       [](Property& p) { as<PropertyBCForce>(p).setBCData_NoEvent(kvGph::Tabular, 5.0); },
       [](const Property& p) { return std::to_string(as<PropertyDecimal>(p).get_value()); }},
      {"BCQuantityConstraint", [] { return new PropertyBCQuantityConstraint; },
       [](Property& p) { as<PropertyBCQuantityConstraint>(p).setLoadValueType(kvGph::Free); },
       [](Property& p) { as<PropertyBCQuantityConstraint>(p).setLoadValueType_NoEvent(kvGph::Free); },
       [](const Property& p) { return std::to_string(as<PropertyDecimal>(p).get_value()); }},
      {"BCQuantityVector", [] { return new PropertyBCQuantityVector; },
       [](Property& p) { as<PropertyBCQuantityVector>(p).set_value(1, 2, 3); },
       [](Property& p) { as<PropertyBCQuantityVector>(p).set_value_no_event(1, 2, 3); },
       [](const Property& p) { return std::to_string(as<PropertyVector>(p).get_value().z); }},
      {"InputBC", [] { return new PropertyInputBC; },
       [](Property& p) { as<PropertyInputBC>(p).set_value({true, 2.5}); },
       [](Property& p) {
         // set_value({true, 2.5}) fills three components from one pair, so the silent setter gets
         // three equal pairs to reach the same text "2.5,2.5,2.5,".
         std::vector<PropertyInputBC::Component> values{{true, 2.5}, {true, 2.5}, {true, 2.5}};
         as<PropertyInputBC>(p).setBCValues_NoEvent(values);
       },
       [](const Property& p) { return joined(as<PropertyInputBC>(p).getStringValues()); }},
      {"AdvEnum", [] { return new PropertyAdvEnum; },
       [](Property& p) { as<PropertyAdvEnum>(p).set_valueId(7); },
       [](Property& p) { as<PropertyAdvEnum>(p).set_valueId_no_event(7); },
       [](const Property& p) { return std::to_string(as<PropertyAdvEnum>(p).get_valueId()); }},
      {"AdvEnum2", [] { return new PropertyAdvEnum2; },
       [](Property& p) { as<PropertyAdvEnum2>(p).set_value(9L); },
       [](Property& p) { as<PropertyAdvEnum2>(p).set_valueId_no_event(9); },
       [](const Property& p) { return std::to_string(as<PropertyAdvEnum2>(p).get_valueId()); }},
      {"DecimalVector", [] { return new PropertyDecimalVector; },
       [](Property& p) { as<PropertyDecimalVector>(p).set_value(1, 2, 3); },
       [](Property& p) { as<PropertyDecimalVector>(p).set_value_no_event(1, 2, 3); },
       [](const Property& p) {
         // The weights give each axis its own decimal place: (1, 2, 3) becomes 1 + 20 + 300 = 321,
         // while swapped axes such as (2, 1, 3) become 312.
         const auto& v = as<PropertyDecimalVector>(p);
         return std::to_string(v.x.get_value() + 10 * v.y.get_value() + 100 * v.z.get_value());
       }},
      {"Document", [] { return new PropertyDocument; },
       [](Property& p) { as<PropertyDocument>(p).set_value(std::string("/data/a.txt")); },
       [](Property& p) { as<PropertyDocument>(p).set_value_no_event("/data/a.txt"); },
       [](const Property& p) { return std::string(as<PropertyString>(p).get_value()); }},
  };
  return table;
}

}  // namespace

class BoundaryQuantities : public modeltest::ModelTest {};

TEST(PropertyCollections, ChangeProtocolCopyAndPaste) {
  modeltest::ensureApplication();
  for (const Kind& k : kinds()) {
    std::unique_ptr<Property> property(k.make());
    // Taken before any setter runs. The failed paste at the end of the loop compares a fresh
    // object of the same class with this text, so make has to yield the same start value each
    // time.
    const std::string initial = k.value(*property);
    CallLog owner;
    property->set_container(&owner);
    k.notified(*property);
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"before", "changed"})) << k.name;
    EXPECT_EQ(owner.last, property.get()) << k.name;
    EXPECT_TRUE(property->isTouched()) << k.name;
    k.notified(*property);
    EXPECT_EQ(owner.calls.size(), 4u) << k.name << ": an equal value notifies again";

    if (k.silent) {
      std::unique_ptr<Property> quiet(k.make());
      CallLog silentOwner;
      quiet->set_container(&silentOwner);
      k.silent(*quiet);
      EXPECT_TRUE(silentOwner.calls.empty()) << k.name;
      EXPECT_FALSE(quiet->isTouched()) << k.name;
      EXPECT_EQ(k.value(*quiet), k.value(*property)) << k.name;
    }

    // A copy is detached, of the same class, and holds the value.
    property->setStatus(Property::Hidden, true);
    // The source carries Hidden as well as Touched at this point, so the zero status checked below
    // shows that Copy() takes over neither flag.
    std::unique_ptr<Property> copy(property->Copy());
    ASSERT_NE(copy, nullptr) << k.name;
    // The name is compared as std::string because == on two const char* would compare addresses.
    // Four classes copy down to a plain base and lose their own class: the two scalar conditions
    // become PropertyDecimal, the vector one PropertyVector and the document PropertyString.
    EXPECT_EQ(copy->getTypeId(), k.name == std::string("BCForce") || k.name == std::string("BCQuantityConstraint")
                                     ? PropertyDecimal::getClassTypeId()
                                 : k.name == std::string("BCQuantityVector") ? PropertyVector::getClassTypeId()
                                 : k.name == std::string("Document")         ? PropertyString::getClassTypeId()
                                                                             : property->getTypeId())
        << k.name;
    EXPECT_EQ(copy->get_container(), nullptr) << k.name;
    EXPECT_EQ(copy->getStatus(), 0u) << k.name;
    EXPECT_EQ(k.value(*copy), k.value(*property)) << k.name;

    // Pasting into a fresh property takes the value with one announcement and one report.
    std::unique_ptr<Property> target(k.make());
    CallLog targetOwner;
    target->set_container(&targetOwner);
    target->Paste(*property);
    EXPECT_EQ(targetOwner.calls, (std::vector<std::string>{"before", "changed"})) << k.name;
    EXPECT_EQ(k.value(*target), k.value(*property)) << k.name;

    // A foreign class: announced, then std::bad_cast, no report, the value kept.
    std::unique_ptr<Property> fresh(k.make());
    CallLog freshOwner;
    fresh->set_container(&freshOwner);
    PropertyBoolean foreign;
    // Paste announces the change before it checks the class of its argument, so a container can
    // receive "before" without a matching "changed" and must not count on the pair.
    EXPECT_THROW(fresh->Paste(foreign), std::bad_cast) << k.name;
    EXPECT_EQ(freshOwner.calls, std::vector<std::string>{"before"}) << k.name;
    EXPECT_EQ(k.value(*fresh), initial) << k.name;
    EXPECT_FALSE(fresh->isTouched()) << k.name;
  }
}

TEST(PropertyCollections, ListSizesAndSetters) {
  CallLog owner;
  PropertyIntegerArray numbers;
  numbers.set_container(&owner);
  numbers.set_values_no_event({4, 5, 6});
  numbers.set_value(7);
  EXPECT_EQ(numbers.get_values(), std::vector<int>{7});
  EXPECT_EQ(owner.calls.size(), 2u);
  EXPECT_EQ(numbers.get_memory_usage(), 4u);

  PropertyDecimalArray decimals;
  decimals.set_container(&owner);
  owner.calls.clear();
  // set_size tells the container nothing and leaves the property untouched: growing appends zeros,
  // shrinking keeps the leading entries. A caller that needs the change to be noticed has to
  // announce it by other means.
  decimals.set_size(5);
  EXPECT_EQ(decimals.get_values(), std::vector<double>(5, 0.0));
  decimals.set_values_no_event({1, 2, 3, 4, 5});
  decimals.set_size(2);
  EXPECT_EQ(decimals.get_values(), (std::vector<double>{1, 2}));
  EXPECT_TRUE(owner.calls.empty());
  EXPECT_FALSE(decimals.isTouched());
  EXPECT_THROW(decimals.set_size(-1), std::length_error);
  EXPECT_EQ(decimals.get_size(), 2);

  PropertyBooleanArray flags;
  // Seventy flags need two 64-bit blocks. get_memory_usage still answers 70, one unit per flag and
  // not the size of the blocks.
  flags.set_size(70);
  EXPECT_EQ(flags.get_size(), 70);
  EXPECT_EQ(flags.get_values().num_blocks(), 2u);
  EXPECT_EQ(flags.get_values().count(), 0u);
  EXPECT_EQ(flags.get_memory_usage(), 70u);
  flags.set_one_value(69, true);
  EXPECT_TRUE(flags.get_values().test(69));
  EXPECT_THROW(flags.set_one_value(70, true), std::out_of_range);
  // Bit 69 lies above the new count of 65 but inside the second block, which both sizes need, so
  // dropping whole blocks would not remove it; the resize has to clear it.
  flags.set_size(65);
  EXPECT_EQ(flags.get_values().count(), 0u) << "bits above the count are cleared";
  flags.set_value(true);
  EXPECT_EQ(flags.get_size(), 1);
  EXPECT_TRUE(flags.get_values().test(0));

  PropertyStringArray texts;
  texts.set_values_NoEvent({"1", "2", "3", "4"});
  texts.set_values(std::list<std::string>{"first", "second"});
  EXPECT_EQ(texts.get_values(), (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(texts.get_memory_usage(), 11u);
  texts.set_size(3);
  EXPECT_EQ(texts.get_values().back(), "");

  PropertyColorArray colors;
  colors.set_size(2);
  EXPECT_EQ(colors.get_values()[1].getPackedValue(), 0u);
  EXPECT_EQ(colors.get_memory_usage(), 32u);

  PropertyIntegerSet set;
  set.set_values({3, 1, 3});
  EXPECT_EQ(set.get_values(), (std::set<long>{1, 3}));
  // set_value replaces the set with a single member; it does not insert, so 1 and 3 are gone. The
  // usage of 8 below is one long, without the tree node around it.
  set.set_value(8);
  EXPECT_EQ(set.get_values(), std::set<long>{8});
  EXPECT_EQ(set.get_memory_usage(), 8u);
}

TEST_F(BoundaryQuantities, KeepTheirLoadKindThroughUnitChanges) {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  // The hub is shared by the whole process, so its systems are saved here and put back on the last
  // line. An ASSERT in between would return early and skip that; the checks are all EXPECT.
  const kvUnit::UnitSystemsDS saved = hub->systems;
  // The system is set before any property exists, because a quantity takes its unit from the hub's
  // defaults when it is constructed.
  hub->systems.system = kvUnit::NMMTON_STANDARD;
  PropertyBCForce force;
  EXPECT_EQ(force.getLoadValueType(), kvGph::Constant);
  EXPECT_EQ(force.get_value(), 0.0);
  EXPECT_EQ(force.kind, kvUnit::kvqForce);
  EXPECT_EQ(force.unit, hub->getDefaultUnitType(kvUnit::kvqForce));
  EXPECT_FALSE(force.getUnitSymbol().isEmpty());
  EXPECT_STREQ(force.get_editor_name(), "Gui::PropertyOperator::PropertyBCQuantityItem");

  // The unset value of a free condition stays through a unit change; the unit follows.
  PropertyBCLength gap;
  CallLog owner;
  gap.set_container(&owner);
  // dInvalidValue is an ordinary double that marks an unset value. Scaling it like a length would
  // turn it into some other number, so the conversion must skip it, yet the unit still moves to
  // the new system and the container is told.
  gap.setBCData_NoEvent(kvGph::Free, kvUnit::dInvalidValue);
  const kvUnit::UnitType millimetre = gap.unit;
  kvUnit::UnitSystemsDS si = saved;
  si.system = kvUnit::SI_UNITS;
  gap.onUnitsChanged(si);
  EXPECT_TRUE(kvUnit::isInvalidValue(gap.get_value()));
  EXPECT_NE(gap.unit, millimetre);
  EXPECT_EQ(gap.getLoadValueType(), kvGph::Free);
  EXPECT_EQ(owner.calls, (std::vector<std::string>{"before", "changed"}));
  // A constant one converts, whatever its load kind says.
  PropertyBCLength length;
  // 1000 mm become 1 m although the condition is Tabular: the marker value, not the load kind,
  // decides whether to convert.
  length.setBCData_NoEvent(kvGph::Tabular, 1000.0);
  length.onUnitsChanged(si);
  EXPECT_DOUBLE_EQ(length.get_value(), 1.0);

  // Assignment carries value, unit and kind, not the load kind.
  PropertyBCLength target;
  target.setLoadValueType_NoEvent(kvGph::Free);
  target = length;
  EXPECT_EQ(target.get_value(), length.get_value());
  EXPECT_EQ(target.unit, length.unit);
  EXPECT_EQ(target.getLoadValueType(), kvGph::Free);

  // The constrained class follows the angle unit with its record.
  PropertyBCQuantityConstraint angle;
  angle.kind = kvUnit::kvqAngle;
  // The constraint record is a shared object held by address. On an angle unit change the property
  // moves to the matching record, 301 to the radian one and 302 to the degree one. It does not
  // convert the bounds in place, which would alter them for other users of the record, hence the
  // check that the lower bound is still -360.
  angle.setConstraints(&AngleDegreesStandard);
  kvUnit::UnitSystemsDS radians = saved;
  radians.angle = kvUnit::UnitType(301);
  angle.onUnitsChanged(radians);
  EXPECT_EQ(angle.getConstraints(), &AngleRadiansStandard);
  radians.angle = kvUnit::UnitType(302);
  angle.onUnitsChanged(radians);
  EXPECT_EQ(angle.getConstraints(), &AngleDegreesStandard);
  EXPECT_EQ(AngleDegreesStandard.LowerBound, -360.0);

  // The vector keeps one load kind per axis.
  PropertyBCQuantityVector vector;
  EXPECT_EQ(vector.getLoadValueType("x"), kvGph::Constant);
  // Axis names match exactly and in lower case; an unknown name or an index past the third axis
  // reads as 0. Writing to such an index, as with 5 below, changes nothing and does not throw.
  EXPECT_EQ(vector.getLoadValueType("X"), 0);
  EXPECT_EQ(vector.getLoadValueType("xy"), 0);
  vector.setLoadValueTypes(std::vector<unsigned int>{4, 1, 2});
  EXPECT_EQ(vector.getLoadValueTypesUInt(), (std::vector<unsigned int>{4, 1, 2}));
  vector.setLoadValueType(5, kvGph::Tabular);
  EXPECT_EQ(vector.getLoadValueTypesUInt(), (std::vector<unsigned int>{4, 1, 2}));
  EXPECT_EQ(vector.getLoadValueType(7), 0);
  vector.setDefaultQuantityUnitType(kvUnit::kvqLength);
  vector.set_value_no_event(1000, 2000, -500);
  CallLog vectorOwner;
  vector.set_container(&vectorOwner);
  vector.onUnitsChanged(si);
  EXPECT_DOUBLE_EQ(vector.get_value().y, 2.0);
  EXPECT_EQ(vectorOwner.calls.size(), 2u);
  EXPECT_EQ(vector.getLoadValueType("z"), kvGph::Tabular);
  hub->systems = saved;
}

TEST(PropertyCollections, TabularInputComponentsAndTexts) {
  modeltest::ensureApplication();
  PropertyInputBC input;
  CallLog owner;
  input.set_container(&owner);
  input.set_value({true, 0.0});
  EXPECT_EQ(input.get_size(), 3);
  EXPECT_EQ(input.getStringValues(), (std::vector<std::string>{"0", "0", "0"}));
  EXPECT_EQ(owner.calls.size(), 2u);

  // Each component pairs a flag with a number. The number of an unprescribed one is kept: the
  // second shows as Free, but getBCValue still returns its 7.
  std::vector<PropertyInputBC::Component> values{{true, 1.5}, {false, 7.0}, {true, -2.0}};
  input.setBCValues(values);
  EXPECT_EQ(input.getStringValues(), (std::vector<std::string>{"1.5", "Free", "-2"}));
  EXPECT_EQ(input.getBCValue(), Viraz::Vector3<double>(1.5, 7, -2));
  input.setDefaultQuantityUnitType(kvUnit::kvqVelocity);
  const QString symbol = kvUnit::UnitsHub::_pcSingleton->getUnitSymbol(input.kind, input.unit);
  EXPECT_EQ(input.getDisplayString(), QStringLiteral("[1.5, Free, -2] ") + symbol);

  owner.calls.clear();
  // setBCValue replaces the numbers and leaves the flags, so the second component stays Free. The
  // texts carry six significant digits, 1234567 reading as 1.23457e+06, so they cannot restore the
  // exact value. The unset marker is printed like any other number when its component is
  // prescribed.
  input.setBCValue(Viraz::Vector3<double>(1234567, 2, kvUnit::dInvalidValue));
  EXPECT_EQ(owner.calls.size(), 2u);
  EXPECT_EQ(input.getStringValues(), (std::vector<std::string>{"1.23457e+06", "Free", "7.88861e-31"}));

  // State bytes: only 1 prescribes; lists of different lengths change nothing, silently.
  owner.calls.clear();
  // This setter notifies nobody even when it succeeds, as the empty log below shows. State 2 is
  // stored as not prescribed and reads back as 0, so a round trip does not preserve the original
  // byte.
  input.setBCStateValues({1, 0, 2}, {1, 2, 3});
  EXPECT_EQ(input.getStringValues(), (std::vector<std::string>{"1", "Free", "Free"}));
  input.setBCStateValues({1, 1}, {1, 2, 3});
  EXPECT_EQ(input.get_size(), 3);
  EXPECT_TRUE(owner.calls.empty());
  std::vector<char> states;
  std::vector<double> numbers;
  input.getBCStateValues(states, numbers);
  EXPECT_EQ(states, (std::vector<char>{1, 0, 0}));
  EXPECT_EQ(numbers, (std::vector<double>{1, 2, 3}));

  // The vector calls work on exactly three components. With four, getBCValue answers (0, 0, 0)
  // although 1, 2 and 3 are stored, and setBCValue returns without a call to the container.
  input.set_size(4);
  EXPECT_EQ(input.get_size(), 4);
  EXPECT_EQ(input.getStringValues().back(), "");
  EXPECT_EQ(input.getBCValue(), Viraz::Vector3<double>(0, 0, 0));
  owner.calls.clear();
  input.setBCValue(Viraz::Vector3<double>(1, 2, 2));
  EXPECT_TRUE(owner.calls.empty()) << "four components: nothing";
  std::vector<PropertyInputBC::Component> five(5, {false, 1.0});
  input.setBCValues_NoEvent(five);
  input.set_value({true, 4.0});
  EXPECT_EQ(input.get_size(), 3);
  EXPECT_EQ(input.getDisplayString().left(10), QStringLiteral("[4, 4, 4] "));

  // A copy starts Constant without kind; pasting keeps the target's kind and load kind.
  input.setLoadValueType(kvGph::Tabular);
  std::unique_ptr<Property> copy(input.Copy());
  auto& copied = static_cast<PropertyInputBC&>(*copy);
  EXPECT_EQ(copied.kind, kvUnit::kvqNone);
  EXPECT_EQ(copied.getLoadValueType(), kvGph::Constant);
  EXPECT_EQ(copied.getStringValues(), input.getStringValues());
  PropertyInputBC other;
  other.setDefaultQuantityUnitType(kvUnit::kvqLength);
  other.Paste(copied);
  EXPECT_EQ(other.kind, kvUnit::kvqLength);
  EXPECT_EQ(other.getBCValue(), Viraz::Vector3<double>(4, 4, 4));
  PropertyInputBC assigned;
  assigned.setLoadValueType(kvGph::Free);
  // Assignment takes over the kind, where Paste kept the target's own. The load kind is carried by
  // neither, nor by the copy constructor, which starts at Constant although input is Tabular.
  assigned = input;
  EXPECT_EQ(assigned.getLoadValueType(), kvGph::Free);
  EXPECT_EQ(assigned.kind, input.kind);
  PropertyInputBC constructed(input);
  EXPECT_EQ(constructed.getLoadValueType(), kvGph::Constant);
}

TEST(PropertyCollections, DecimalVectorNotifiesOnTheVectorOnly) {
  CallLog vectorOwner, componentOwner;
  PropertyDecimalVector vector;
  vector.set_container(&vectorOwner);
  vector.set_value(1, 2, 3);
  EXPECT_EQ(vectorOwner.calls.size(), 2u);
  EXPECT_EQ(vector.get_value(), Viraz::Vector3<double>(1, 2, 3));
  // The three components are properties of their own, but the vector's setter writes them without
  // notice, so x is not marked as touched.
  EXPECT_FALSE(vector.x.isTouched());
  // Neither log hears of this set: the vector does not pass on changes to its components. A
  // container that wants them has to be attached with set_children_container.
  vector.x.set_value(5.0);
  EXPECT_TRUE(componentOwner.calls.empty());
  vector.set_children_container(&componentOwner);
  vector.y.set_value(6.0);
  EXPECT_EQ(componentOwner.calls, (std::vector<std::string>{"before", "changed"}));
  EXPECT_EQ(componentOwner.last, &vector.y);
  EXPECT_EQ(vectorOwner.calls.size(), 2u);
}

namespace {

class ObjectEnumerations : public modeltest::ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    proptest::ensureTypes();
  }
  Project* library(kvCAE::DocTag kind, const char* name) { return proptest::openLibrary(kind, name); }
};

}  // namespace

TEST(PropertyCollections, EnumerationListsAndLabels) {
  PropertyAdvEnum choice;
  CallLog owner;
  choice.set_container(&owner);
  choice.set_valueId(7);
  // The id is the stored choice and the index is looked up in the list. Without a list the id 7 is
  // kept, the index falls to 0 and there is no label.
  EXPECT_EQ(choice.get_valueId(), 7u);
  EXPECT_EQ(choice.get_value(), 0);
  EXPECT_EQ(choice.get_value_asString(), nullptr);

  choice.set_enums({4, 9, 4}, {"A", "B", "C"});
  owner.calls.clear();
  // Label C stands at position 2, whose id is 4. The index is then found from the id, and the
  // first 4 is at position 0, so the label reads back as A. Duplicate ids therefore fold onto
  // their first entry.
  choice.set_value(std::string("C"));
  EXPECT_EQ(choice.get_valueId(), 4u);
  EXPECT_EQ(choice.get_value(), 0);
  EXPECT_STREQ(choice.get_value_asString(), "A");
  EXPECT_EQ(owner.calls.size(), 2u);
  choice.set_value(std::string("D"));
  EXPECT_EQ(owner.calls.size(), 2u) << "an unknown label changes nothing";
  EXPECT_EQ(choice.get_valueId(), 4u);
  // A label that set_enum_array added beyond the ids chooses nothing.
  choice.set_enum_array({"A", "B", "C", "E"});
  choice.set_value(std::string("E"));
  EXPECT_EQ(owner.calls.size(), 2u);
  // An id is 32 bits wide: 4294967301 is 2^32 + 5, so 5 remains. An id missing from the list is
  // accepted.
  choice.set_value(4294967301L);
  EXPECT_EQ(choice.get_valueId(), 5u);
  choice.set_enums({5}, {"Steel"});
  EXPECT_EQ(choice.set_valueId_no_event(5), 0);
  EXPECT_TRUE(choice.isValue("Steel"));
  EXPECT_FALSE(choice.isPartOf("Ste"));
  EXPECT_EQ(choice.get_enums(), 1);
  choice.set_enums({1, 2, 3}, {"one"});
  EXPECT_EQ(choice.get_enum_list(), (std::vector<std::string>{"one", "", ""}));
  choice.set_valueId_no_event(3);
  EXPECT_EQ(choice.get_value(), 2);

  // The copy constructor takes id and index but no list, so the copy reports index 2 with zero
  // entries. Assignment likewise leaves the target's list alone: assigned keeps its one entry and
  // now holds id 3, which that list lacks.
  PropertyAdvEnum copy(choice);
  EXPECT_EQ(copy.get_enums(), 0);
  EXPECT_EQ(copy.get_value(), 2);
  EXPECT_EQ(copy.get_valueId(), 3u);
  PropertyAdvEnum assigned;
  assigned.set_enums({8}, {"eight"});
  assigned = choice;
  EXPECT_EQ(assigned.get_enums(), 1);
  EXPECT_EQ(assigned.get_valueId(), 3u);
  // The two classes do not paste into each other.
  PropertyAdvEnum2 section;
  EXPECT_THROW(section.Paste(choice), std::bad_cast);
  EXPECT_THROW(choice.Paste(PropertyInteger()), std::bad_cast);
}

TEST_F(ObjectEnumerations, ListsTheLibraryAndResetsOnDeletion) {
  Application& app = *Application::_pcSingleton;
  PropertyAdvEnum material;
  PropertyAdvEnum2 section;
  EXPECT_TRUE(material.get_objects_of_type_name().empty());
  EXPECT_EQ(material.get_num_of_objects(), 0);

  Project* model = app.create_project("Model", nullptr);
  Project* materials = library(kvCAE::DOC_MATERIAL, "Materials");
  Project* later = library(kvCAE::DOC_MATERIAL, "ZMaterials");
  Project* sections = library(kvCAE::DOC_SECTION, "Sections");
  ProjectObject* steel = materials->add_object("Obj::ProjectObject", "Steel");
  ProjectObject* hidden = materials->add_object("Obj::ProjectObject", "Hidden");
  ProjectObject* copper = materials->add_object("Obj::ProjectObject", "Copper");
  later->add_object("Obj::ProjectObject", "Elsewhere");
  ProjectObject* beam = sections->add_object("Obj::ProjectObject", "IBeam");
  hidden->suppress();

  // The first library by name is the source; suppressed objects are neither listed nor counted.
  EXPECT_EQ(material.get_objects_of_type_name(), (std::vector<std::string>{"Steel", "Copper"}));
  EXPECT_EQ(material.get_enum_ids(), (std::vector<unsigned int>{steel->getObjectId(), copper->getObjectId()}));
  EXPECT_EQ(material.get_num_of_objects(), 2);
  EXPECT_EQ(section.get_objects_of_type_name(), std::vector<std::string>{"IBeam"});

  // Copper has index 1 and not 2, because the suppressed object before it takes no place in the
  // list.
  material.set_value(std::string("Copper"));
  EXPECT_EQ(material.get_valueId(), copper->getObjectId());
  EXPECT_EQ(material.get_value(), 1);

  // Held by an object of the model, the choices are reset when their objects go: only the
  // choice of the deleted object's kind and id.
  auto* owner = static_cast<proptest::BoundaryObject*>(model->add_object("proptest::BoundaryObject", "Part"));
  ProjectObject* second = model->add_object("Obj::ProjectObject", "Other");
  PropertyAdvEnum& held = owner->Material;
  PropertyAdvEnum2& heldSection = owner->CrossSection;
  held.set_valueId(copper->getObjectId());
  heldSection.set_valueId(beam->getObjectId());
  std::vector<std::string> changes;
  boost::signals2::scoped_connection connection = app.signal_change_object.connect(
      [&](const ProjectObject& object, const Property& property) {
        changes.push_back(std::string(object.Label.get_value()) + ":" + property.get_name());
      });
  // Libraries read from files may share ids: an object of another material library, which
  // the choice does not list from, goes without resetting a choice of the same id.
  DataPersistenceAttribute twin;
  // This gives ZMaterials an object with copper's id, so matching by id alone would reset held
  // when that object is removed.
  twin.setData(1, copper->getObjectId(), "Obj::ProjectObject", "Twin", 0, 0);
  ASSERT_NE(later->add_object(twin), nullptr);
  later->removeObject(copper->getObjectId());
  EXPECT_EQ(held.get_valueId(), copper->getObjectId());
  EXPECT_TRUE(changes.empty());
  materials->removeObject(steel->getObjectId());
  EXPECT_EQ(held.get_valueId(), copper->getObjectId()) << "another material went";
  EXPECT_TRUE(changes.empty());
  // The id is read before the removal, after which copper is no longer used. The reset sets the
  // choice to 0 and reports it once, under the property's declared name, which for the section
  // further down differs from the member name.
  const unsigned int copperId = copper->getObjectId();
  materials->removeObject(copperId);
  EXPECT_EQ(held.get_valueId(), 0u);
  EXPECT_EQ(heldSection.get_valueId(), beam->getObjectId());
  EXPECT_EQ(changes, std::vector<std::string>{"Part:Material"});
  // An object of an ordinary project resets nothing elsewhere, even one with the same id
  // as a section's choice would have.
  changes.clear();
  model->removeObject(second->getObjectId());
  EXPECT_EQ(heldSection.get_valueId(), beam->getObjectId());
  sections->removeObject(beam->getObjectId());
  EXPECT_EQ(heldSection.get_valueId(), 0u);
  EXPECT_EQ(changes, std::vector<std::string>{"Part:Cross Section"});
}

TEST_F(BoundaryQuantities, AUnitSystemChangeReachesTheConditionsOfAnObjectButNotItsInput) {
  // This fixture does not register the test types by itself, unlike ObjectEnumerations, and
  // add_object below needs them by name.
  proptest::ensureTypes();
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  const kvUnit::UnitSystemsDS saved = hub->systems;
  hub->systems.system = kvUnit::NMMTON_STANDARD;
  Project* project = Application::_pcSingleton->create_project("Units", nullptr);
  auto* object = static_cast<proptest::BoundaryObject*>(project->add_object("proptest::BoundaryObject", "B"));
  object->Displacement.setDefaultQuantityUnitType(kvUnit::kvqLength);
  object->Displacement.set_value(1000, 0, -2000);
  object->Displacement.setLoadValueTypes(std::vector<unsigned int>{2, 4, 1});
  object->Pressure.setBCData(kvGph::Tabular, 2.0);
  object->Velocity.setDefaultQuantityUnitType(kvUnit::kvqVelocity);
  std::vector<PropertyInputBC::Component> velocity(3, {true, 1000.0});
  object->Velocity.setBCValues(velocity);
  // Kept to show that PropertyInputBC ignores the unit change: a converted velocity would read 1
  // instead of 1000, and its unit would differ.
  const kvUnit::UnitType velocityUnit = object->Velocity.unit;

  kvUnit::UnitSystemsDS si = saved;
  si.system = kvUnit::SI_UNITS;
  project->onUnitsChanged(si);
  EXPECT_DOUBLE_EQ(object->Displacement.get_value().z, -2.0);
  EXPECT_EQ(object->Displacement.getLoadValueTypesUInt(), (std::vector<unsigned int>{2, 4, 1}));
  EXPECT_DOUBLE_EQ(object->Pressure.get_value(), 2e6) << "megapascals become pascals";
  EXPECT_EQ(object->Pressure.getLoadValueType(), kvGph::Tabular);
  EXPECT_EQ(object->Velocity.getBCValue(), Viraz::Vector3<double>(1000, 1000, 1000));
  EXPECT_EQ(object->Velocity.unit, velocityUnit);
  hub->systems = saved;
}
