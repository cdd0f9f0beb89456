// The change protocol of the property classes, copy and paste, and the declaration tables of
// property containers.

#include <functional>
#include <memory>
#include <stdexcept>
#include <typeinfo>

#include "Application.h"
#include "ModelTestSupport.h"
#include "PropertyBoolean.h"
#include "PropertyColor.h"
#include "PropertyCouple.h"
#include "PropertyDS.h"
#include "PropertyDataset.h"
#include "PropertyDecimal.h"
#include "PropertyGfxMaterial.h"
#include "PropertyInteger.h"
#include "PropertyQuantity.h"
#include "PropertySelection.h"
#include "PropertySpaceLocation.h"
#include "PropertyString.h"
#include "PropertyVector.h"

using namespace Obj;

namespace {

using Recorder = modeltest::CallRecorder;

// One row per class. The test looks at calls and flags and does not compare values, so notified
// and silent may store different things, as the GfxMaterial and SpaceLocation rows do. make
// returns an object that the caller must own.
struct Case {
  const char* name;
  std::function<Property*()> make;
  std::function<void(Property&)> notified;
  std::function<void(Property&)> silent;  // empty: the class has no silent setter
};

template <class P>
P& as(Property& property) {
  return static_cast<P&>(property);
}

const std::vector<Case>& cases() {
  // Static so that the functions without captures can name it and its address stays valid in the
  // properties of each row that refers to it.
  static ProjectObject other;
  // EnumType is set to "B" without any list. No entry matches, but the protocol test expects the
  // usual two calls: a label that is not found does not keep the setter quiet.
  static const std::vector<Case> table = {
      {"Integer", [] { return new PropertyInteger; },
       [](Property& p) { as<PropertyInteger>(p).set_value(4L); },
       [](Property& p) { as<PropertyInteger>(p).set_value_no_event(4); }},
      {"EnumType", [] { return new PropertyEnumType; },
       [](Property& p) { as<PropertyEnumType>(p).set_value("B"); },
       [](Property& p) { as<PropertyEnumType>(p).set_value_no_event(1); }},
      {"Decimal", [] { return new PropertyDecimal; },
       [](Property& p) { as<PropertyDecimal>(p).set_value(2.5); },
       [](Property& p) { as<PropertyDecimal>(p).set_value_no_event(2.5); }},
      {"FloatScientific", [] { return new PropertyFloatScientific; },
       [](Property& p) { as<PropertyFloatScientific>(p).set_value(1e-9); },
       [](Property& p) { as<PropertyFloatScientific>(p).set_value_no_event(1e-9); }},
      {"String", [] { return new PropertyString; },
       [](Property& p) { as<PropertyString>(p).set_value(std::string("x")); },
       [](Property& p) { as<PropertyString>(p).set_value_no_event("x"); }},
      {"Boolean", [] { return new PropertyBoolean; },
       [](Property& p) { as<PropertyBoolean>(p).set_value(true); },
       [](Property& p) { as<PropertyBoolean>(p).set_value_no_event(true); }},
      {"Color", [] { return new PropertyColor; },
       [](Property& p) { as<PropertyColor>(p).set_value(0xFF8000FFu); },
       [](Property& p) { as<PropertyColor>(p).set_value_no_event(1, 0.5f, 0, 1); }},
      {"GfxMaterial", [] { return new PropertyGfxMaterial; },
       [](Property& p) { as<PropertyGfxMaterial>(p).set_shininess_value(0.5f); },
       [](Property& p) { as<PropertyGfxMaterial>(p).set_value_no_event(GfxMaterial("Gold")); }},
      {"Directory", [] { return new PropertyDirectory; },
       [](Property& p) { as<PropertyDirectory>(p).set_value("/tmp/x"); }, nullptr},
      {"UUID", [] { return new PropertyUUID; },
       [](Property& p) { as<PropertyUUID>(p).set_value("6f8e3a4c-0b1d-4c55-9a2e-3d7f1b2c4e5a"); },
       nullptr},
      {"Dataset", [] { return new PropertyDataset; },
       [](Property& p) { as<PropertyDataset>(p).set_value("a", "1"); }, nullptr},
      {"Length", [] { return new PropertyLength; },
       [](Property& p) { as<PropertyLength>(p).set_value(3.0); },
       [](Property& p) { as<PropertyLength>(p).set_value_no_event(3.0); }},
      {"Vector", [] { return new PropertyVector; },
       [](Property& p) { as<PropertyVector>(p).set_value(1, 2, 3); },
       [](Property& p) { as<PropertyVector>(p).set_value_no_event(1, 2, 3); }},
      {"VectorBool", [] { return new PropertyVectorBool; },
       [](Property& p) { as<PropertyVectorBool>(p).set_value(true, false, true); },
       [](Property& p) { as<PropertyVectorBool>(p).set_value_no_event(true, false, true); }},
      {"VectorList", [] { return new PropertyVectorList; },
       [](Property& p) { as<PropertyVectorList>(p).set_value(1, 2, 3); },
       [](Property& p) { as<PropertyVectorList>(p).set_values_no_event({{1, 2, 3}}); }},
      {"SpaceLocation", [] { return new PropertySpaceLocation; },
       [](Property& p) {
         as<PropertySpaceLocation>(p).set_position_value(Viraz::Vector3<double>(1, 2, 3));
       },
       [](Property& p) { as<PropertySpaceLocation>(p).set_value_no_event(Viraz::SpaceLocation()); }},
      {"Couple", [] { return new PropertyCouple; },
       [](Property& p) { as<PropertyCouple>(p).set_value(&other); }, nullptr},
      {"CoupleArray", [] { return new PropertyCoupleArray; },
       [](Property& p) { as<PropertyCoupleArray>(p).add_value(&other); },
       [](Property& p) { as<PropertyCoupleArray>(p).set_values_no_event({&other}); }},
      {"Selection", [] { return new PropertySelection; },
       [](Property& p) { as<PropertySelection>(p).set_value(&other, "Face1"); },
       [](Property& p) { as<PropertySelection>(p).set_values_no_event({&other}, {"Face1"}); }},
  };
  return table;
}

}  // namespace

TEST(PropertyProtocol, OneAnnouncementAndOneReportPerNotifiedSetNoneWhenSilent) {
  for (const Case& c : cases()) {
    std::unique_ptr<Property> property(c.make());
    Recorder owner;
    property->set_container(&owner);
    c.notified(*property);
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"before", "changed"})) << c.name;
    EXPECT_EQ(owner.last, property.get()) << c.name;
    EXPECT_TRUE(property->isTouched()) << c.name;
    // The same value again still notifies: setters do not compare.
    c.notified(*property);
    EXPECT_EQ(owner.calls.size(), 4u) << c.name;

    if (c.silent) {
      std::unique_ptr<Property> quiet(c.make());
      Recorder silentOwner;
      quiet->set_container(&silentOwner);
      c.silent(*quiet);
      EXPECT_TRUE(silentOwner.calls.empty()) << c.name;
      EXPECT_FALSE(quiet->isTouched()) << c.name;
    }

    // A copy is detached and holds the value; pasting it back notifies once more.
    std::unique_ptr<Property> copy(property->Copy());
    ASSERT_NE(copy, nullptr) << c.name;
    EXPECT_EQ(copy->get_container(), nullptr) << c.name;
    EXPECT_EQ(copy->getStatus(), 0u) << c.name;
    owner.calls.clear();
    property->Paste(*copy);
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"before", "changed"})) << c.name;

    // A property of an unrelated class: announced, then std::bad_cast, no report.
    owner.calls.clear();
    PropertyBoolean unrelatedFlag;
    PropertyInteger unrelatedNumber;
    // The boolean row needs another class, since a PropertyBoolean would paste into it. The casts
    // give both branches the common type Property&; without them the branches have two unrelated
    // class types and the expression would not compile.
    Property& unrelated = (std::string(c.name) == "Boolean") ? static_cast<Property&>(unrelatedNumber)
                                                            : static_cast<Property&>(unrelatedFlag);
    EXPECT_THROW(property->Paste(unrelated), std::bad_cast) << c.name;
    EXPECT_EQ(owner.calls, std::vector<std::string>{"before"}) << c.name;
  }
}

TEST(PropertyProtocol, CopiesOfDerivedClassesAndValuesKept) {
  PropertyIntegerRange range;
  range.set_value_no_event(7);
  std::unique_ptr<Property> copy(range.Copy());
  // The copy is a plain PropertyInteger, so the range is lost with the class. Pasting works in
  // both directions between the two, since each is a PropertyInteger, whereas a decimal is
  // refused.
  EXPECT_EQ(copy->getTypeId(), PropertyInteger::getClassTypeId());
  PropertyInteger integer;
  integer.Paste(range);
  EXPECT_EQ(integer.get_value(), 7);
  range.Paste(PropertyInteger());
  EXPECT_EQ(range.get_value(), 0);
  PropertyDecimal decimal;
  EXPECT_THROW(integer.Paste(decimal), std::bad_cast);

  PropertyExpression expression;
  expression.set_value_no_event("a+b");
  std::unique_ptr<Property> text(expression.Copy());
  EXPECT_EQ(text->getTypeId(), PropertyString::getClassTypeId());
  EXPECT_STREQ(static_cast<PropertyString&>(*text).get_value(), "a+b");

  // A quantity's copy is a plain decimal; a length assigned keeps its own range record.
  PropertyLength length;
  EXPECT_EQ(length.getConstraints(), &LengthStandard);
  // A length built from value and unit has no constraint record, unlike a default one. Assigning
  // it moves the 5.0 across but not the missing record, so length stays tied to LengthStandard.
  PropertyLength given(5.0, kvUnit::UnitType(1));
  EXPECT_EQ(given.getConstraints(), nullptr);
  length = given;
  EXPECT_EQ(length.get_value(), 5.0);
  EXPECT_EQ(length.getConstraints(), &LengthStandard);
  std::unique_ptr<Property> number(length.Copy());
  EXPECT_EQ(number->getTypeId(), PropertyDecimal::getClassTypeId());

  PropertyString quiet;
  Recorder owner;
  quiet.set_container(&owner);
  // The cast selects the const char* overload. PropertyString treats null as nothing to do,
  // without an announcement, while PropertyDirectory throws std::logic_error for the same argument
  // further down.
  quiet.set_value(static_cast<const char*>(nullptr));
  EXPECT_TRUE(owner.calls.empty());
  PropertyUUID first, second;
  EXPECT_NE(first.get_valueStr(), second.get_valueStr());
  second.Paste(first);
  EXPECT_EQ(first.get_valueStr(), second.get_valueStr());
  first.set_container(&owner);
  // The text is checked after the announcement, so a malformed id leaves "before" alone in the
  // log, and the old id stays. The log starts empty here because the null text above made no call.
  EXPECT_THROW(first.set_value("not an id"), std::runtime_error);
  EXPECT_EQ(owner.calls, std::vector<std::string>{"before"});
  EXPECT_EQ(second.get_valueStr(), first.get_valueStr());
  PropertyDirectory folder;
  EXPECT_THROW(folder.set_value(static_cast<const char*>(nullptr)), std::logic_error);

  PropertyPercentage percentage;
  ASSERT_NE(percentage.get_ranges(), nullptr);
  EXPECT_EQ(percentage.get_ranges()->UpperBound, 100);
  // The range record describes the bounds and does not enforce them: 150 is stored although the
  // upper bound is 100.
  percentage.set_value(150L);
  EXPECT_EQ(percentage.get_value(), 150);
}

TEST(PropertyProtocol, EnumerationsLookInsideTheirList) {
  static const char* names[] = {"A", "B", "C", nullptr};
  PropertyEnumType choice;
  choice.set_enums(names);
  choice.set_value("C");
  EXPECT_EQ(choice.get_value(), 2);
  // An unknown label falls back to index 0, so D ends up as A instead of leaving C in place.
  choice.set_value("D");
  EXPECT_EQ(choice.get_value(), 0);
  EXPECT_TRUE(choice.isPartOf("B"));
  choice.set_value(1L);
  EXPECT_STREQ(choice.get_value_asString(), "B");
  EXPECT_TRUE(choice.isValue("B"));
  // An index from a file outside the list gives no name and is no value.
  for (long index : {3L, 17L, -1L}) {
    // 3 is the place of the closing nullptr, 17 lies past it and -1 before the start. The silent
    // setter does not reject them, so the bounds test belongs in the lookup; without it 17 and -1
    // would read outside the array.
    choice.set_value_no_event(index);
    EXPECT_EQ(choice.get_value_asString(), nullptr) << index;
    EXPECT_FALSE(choice.isValue("A")) << index;
  }
  PropertyEnumType none;
  EXPECT_EQ(none.get_value_asString(), nullptr);
  EXPECT_TRUE(none.get_enum_list().empty());

  PropertyEnumType owned;
  owned.set_enum_array({"X", "Y"});
  owned.set_value_no_event(1);
  PropertyEnumType target;
  target.set_enums(names);
  // The source owns its strings, set through set_enum_array, so the list travels with the
  // assignment and replaces the one from names; index 1 then reads as Y. In the reverse case
  // below, a list given by set_enums is not taken over and the target keeps P.
  target = owned;
  EXPECT_EQ(target.get_enum_list(), (std::vector<std::string>{"X", "Y"}));
  EXPECT_STREQ(target.get_value_asString(), "Y");
  PropertyEnumType borrowedTarget;
  borrowedTarget.set_enum_array({"P"});
  PropertyEnumType borrowed;
  borrowed.set_enums(names);
  borrowedTarget = borrowed;
  EXPECT_EQ(borrowedTarget.get_enum_list(), std::vector<std::string>{"P"});
  std::unique_ptr<Property> copy(owned.Copy());
  owned.release_custom_enum();
  EXPECT_EQ(static_cast<PropertyEnumType&>(*copy).get_enum_list(), (std::vector<std::string>{"X", "Y"}));
}

TEST(PropertyProtocol, ReadOnlySignalAndEscaping) {
  modeltest::ensureApplication();
  PropertyInteger value;
  int emitted = 0;
  boost::signals2::scoped_connection connection = Application::_pcSingleton->signal_change_read_only.connect(
      [&](const Property& property) {
        EXPECT_EQ(&property, &value);
        ++emitted;
      });
  // The signal follows a change of state, not a call: false to true and true to false emit, the
  // repeated true does not, which gives 2.
  value.set_read_only(true);
  value.set_read_only(true);
  value.set_read_only(false);
  EXPECT_EQ(emitted, 2);
  EXPECT_FALSE(value.isTouched());
  EXPECT_EQ(Property::encode_attribute_on_saving("x<y&z"), "x&lt;y&amp;z");
  // Line breaks become character references, which an XML reader returns as line breaks; a raw one
  // in an attribute would be normalised to a space.
  EXPECT_EQ(Property::encode_attribute_on_saving("\r\n\t\"'>"), "&#xD;&#xA;\t&quot;&apos;&gt;");
  EXPECT_EQ(Property::encode_attribute_on_saving(""), "");
}

namespace tabletest {

// The constructor runs for each instance, but the declaration table belongs to the class, so
// adding the same property again must not lengthen it. An entry holds the property's offset, which
// is how one table serves all instances.
class Base : public PropertyDS {
  KV_PROPERTY_HEADER()
 public:
  Base() {
    first.set_container(this);
    KV_ADD_PROPERTY(first, "First", "G", Prop_ReadOnly, "the first");
    shared.set_container(this);
    KV_ADD_PROPERTY(shared, "Shared", "G", Prop_None, "the base's");
  }
  PropertyInteger first;
  PropertyInteger shared;
};

class Derived : public Base {
  KV_PROPERTY_HEADER()
 public:
  Derived() {
    second.set_container(this);
    // The direct call gives a display name, Shown, and a separate internal name, Inner; the macro
    // takes a single name for both.
    propertyData.add_property(this, "Shown", "Inner", &second, "H", Prop_Hidden, "the second");
    shadow.set_container(this);
    KV_ADD_PROPERTY(shadow, "Shared", "H", Prop_None, "the derived one");
  }
  PropertyString second;
  PropertyString shadow;
  // Has neither a container nor a table entry, and so no name, and operations that walk the tables
  // pass it by.
  PropertyBoolean undeclared;
};

class FarAway : public PropertyDS {
  KV_PROPERTY_HEADER()
 public:
  FarAway() {
    far.set_container(this);
    KV_ADD_PROPERTY(far, "Far", nullptr, Prop_None, nullptr);
  }
  // Places far at least 40000 bytes into the object, an offset beyond what a table entry can
  // store, so building a FarAway throws from its own constructor.
  char padding[40000] = {};
  PropertyInteger far;
};

}  // namespace tabletest

KV_PROPERTY_SOURCE(tabletest::Base, Obj::PropertyDS)
KV_PROPERTY_SOURCE(tabletest::Derived, tabletest::Base)
KV_PROPERTY_SOURCE(tabletest::FarAway, Obj::PropertyDS)

using tabletest::Base;
using tabletest::Derived;
using tabletest::FarAway;

TEST(PropertyTables, ChainedDeclarationTables) {
  modeltest::ensureApplication();
  static bool registered = false;
  if (!registered) {
    Base::init();
    Derived::init();
    FarAway::init();
    registered = true;
  }
  Derived one;
  // The checks use the second instance, so the entries must resolve against the object asked and
  // not against the one that was built first.
  Derived two;
  EXPECT_EQ(Derived::propertyData.propertyData.size(), 2u);
  EXPECT_EQ(Base::propertyData.propertyData.size(), 2u);

  EXPECT_EQ(two.get_property_by_name("Inner"), &two.second);
  EXPECT_EQ(two.get_property_by_name("Shown"), nullptr);
  EXPECT_STREQ(two.second.get_name(), "Shown");
  EXPECT_STREQ(two.second.get_internal_name(), "Inner");
  EXPECT_EQ(two.get_property_by_name("First"), &two.first);
  EXPECT_TRUE(two.is_read_only(&two.first));
  EXPECT_TRUE(two.is_hidden("Inner"));
  EXPECT_STREQ(two.first.get_description(), "the first");
  // The derived declaration shadows in lookups; the map ends with the parent's entry.
  EXPECT_EQ(two.get_property_by_name("Shared"), &two.shadow);
  std::unordered_map<std::string, Property*> map;
  // The map is filled from Derived up to its parent, and a later entry overwrites an earlier one
  // with the same name. Shared therefore gives the base's property here but the derived one in
  // get_property_by_name.
  two.get_property_dataset(map);
  EXPECT_EQ(map["Shared"], &two.shared);
  std::vector<Property*> list{nullptr};
  // Appends to what the list already holds, hence the leading nullptr, with the derived
  // declarations before the base's; both properties named Shared appear.
  two.get_property_array(list);
  EXPECT_EQ(list, (std::vector<Property*>{nullptr, &two.second, &two.shadow, &two.first, &two.shared}));
  EXPECT_EQ(two.undeclared.get_name(), nullptr);
  EXPECT_EQ(two.undeclared.get_type(), Prop_None);

  two.first.poke();
  two.undeclared.poke();
  // In spite of its name this writes: it sets the given status bit to the given value on each
  // declared property, inherited ones included. The undeclared flag keeps its Touched bit, and a
  // bit number outside the status set, such as 40, throws.
  two.get_property_state(Property::Touched, false);
  EXPECT_FALSE(two.first.isTouched());
  EXPECT_TRUE(two.undeclared.isTouched());
  EXPECT_THROW(two.get_property_state(40, true), std::out_of_range);
  // A property whose offset does not fit a table entry is refused, not recorded wrongly.
  EXPECT_THROW(FarAway(), std::out_of_range);
}
