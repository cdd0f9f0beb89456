/*
 * Checks the property layer from the bottom up: single values and their notifications, the tables
 * that map names to members, unit selectors, path values and copies, and the enumeration value
 * underneath. Recorder is the shared probe: its members are registered in one static table, and
 * its two callbacks log what the values report. A value reports to a Recorder only once
 * setContainer has linked the two, so the tests make that call before they expect events. Several
 * tests run as one sequence on the same object, so a step moved or removed changes what later
 * expectations see.
 */
#include <gtest/gtest.h>

#include <boost/math/policies/error_handling.hpp>
#include <cmath>
#include <limits>

#include "MatApplication.h"
#include "PropertyContainer.h"
#include "PropertyStandard.h"

using namespace matApp;

namespace {

// A container that records the notifications of its values.
class Recorder : public PropertyContainer {
 public:
  // The table is static while the registered addresses belong to this object, so a row has to work
  // for other instances too. The first Recorder fills the table; constructing another finds the
  // same rows present and adds none.
  Recorder() {
    propertyData2.addProperty(this, "Value", "tip", &value, kvMat::MatPropertyType::SubParameter);
    propertyData2.addProperty(this, "Unit", &unit, kvMat::MatPropertyType::SubParameter, Prop_Unit);
    propertyData2.addProperty(this, "Box", &box, kvMat::MatPropertyType::SubParameter);
  }
  const PropertyData& getPropertyData() const override { return propertyData2; }
  // A property without a row has a null name, and a std::string must not be built from null, hence
  // the "?" fallback.
  void onBeforeChange(const Property* p) override { events.push_back(std::string("before:") + (getPropertyName(p) ? getPropertyName(p) : "?")); }
  void onChanged(const Property* p) override {
    events.push_back(std::string("changed:") + (getPropertyName(p) ? getPropertyName(p) : "?"));
    // The index pair is read inside the callback, so it shows what a listener sees at the moment
    // of the change, not what is left afterwards.
    if (p == &unit) recorded.emplace_back(unit.getIndexFrom(), unit.getIndexTo());
  }

  PropertyFloat value;
  PropertyUnitEnum unit;
  PropertyCheckbox box;
  std::vector<std::string> events;
  std::vector<std::pair<int, int>> recorded;
  static PropertyData propertyData2;
};
PropertyData Recorder::propertyData2;

// Both lists end in nullptr because they are passed as bare pointers without a length.
const char* units[] = {"Pa", "kPa", "MPa", nullptr};
const char* shortList[] = {"a", "b", nullptr};

}  // namespace

TEST(PropertyBase, DefaultsAndNotificationOrder) {
  PropertyFloat lone;
  EXPECT_EQ(lone.StatusBits.to_ulong(), 0u);
  EXPECT_EQ(lone.getContainer(), nullptr);
  EXPECT_EQ(lone.getMatPropType(), kvMat::MatPropertyType::Undefined);
  EXPECT_EQ(lone.getMatObjId(), -1);
  EXPECT_EQ(lone.getIndexFrom(), -1);
  EXPECT_EQ(lone.getIndexTo(), -1);
  EXPECT_EQ(int(lone.getCellType()), 0);
  EXPECT_EQ(lone.getName(), nullptr);

  Recorder r;
  r.value.setContainer(&r);
  // Changing the cell type counts as a change of the property: it raises the before and changed
  // pair and sets Touched, whereas the NoEvent form used on the box does neither.
  r.value.setCellType(kvMat::Table);
  EXPECT_EQ(r.events, (std::vector<std::string>{"before:Value", "changed:Value"}));
  EXPECT_TRUE(r.value.StatusBits.test(Property::Touched));
  r.events.clear();
  r.box.setContainer(&r);
  r.box.setCellTypeNoEvent(kvMat::Checkbox);
  EXPECT_TRUE(r.events.empty());
  EXPECT_FALSE(r.box.StatusBits.test(Property::Touched));

  std::vector<ObjectIdentifier> paths;
  r.value.getPaths(paths);
  // getPaths appends to the vector without clearing it, so two calls leave two equal entries.
  r.value.getPaths(paths);
  ASSERT_EQ(paths.size(), 2u);
  EXPECT_EQ(paths[0], paths[1]);
  EXPECT_EQ(paths[0].toString(), "Value");
  EXPECT_EQ(r.value.canonicalPath(paths[0]), paths[0]);
}

TEST(PropertyBase, ReadOnlyEmitsOnlyOnChange) {
  // The signal lives in the Application singleton, so init has to precede the connect, and the
  // disconnect comes before destruct.
  Application::init();
  int emitted = 0;
  auto connection = Application::_pcSingleton->signalChangePropertyEditor.connect(
      [&](const Property&) { ++emitted; });
  PropertyFloat p;
  p.setReadOnly(true);
  // Repeating the current state emits nothing, so the count stays at 1 until the flag is really
  // cleared.
  p.setReadOnly(true);
  EXPECT_EQ(emitted, 1);
  p.setReadOnly(false);
  EXPECT_EQ(emitted, 2);
  EXPECT_FALSE(p.StatusBits.test(Property::ReadOnly));
  connection.disconnect();
  Application::destruct();
}

TEST(PropertyTable, RowsLookupsAndStatus) {
  Recorder a;
  Recorder b;
  EXPECT_EQ(Recorder::propertyData2.propertyData.size(), 3u);  // the second object adds nothing
  EXPECT_EQ(b.getPropertyByName("Unit"), &b.unit);
  EXPECT_STREQ(b.getPropertyName(&b.box), "Box");
  EXPECT_STREQ(b.getPropertyTooltip("Value"), "tip");
  EXPECT_TRUE(b.isUnit(&b.unit));
  b.unit.StatusBits.set(Property::ReadOnly);
  EXPECT_FALSE(b.isReadOnly(&b.unit));  // the table decides, not the status bit
  std::vector<Property*> list;
  b.getPropertyList(list);
  EXPECT_EQ(list, (std::vector<Property*>{&b.value, &b.unit, &b.box}));
  PropertyFloat outside;
  EXPECT_EQ(b.getPropertyName(&outside), nullptr);
  EXPECT_THROW(b.setPropertyStatus(40, true), std::out_of_range);
  PropertyContainer empty;
  // The same out-of-range bit passes here because a container without properties has no status to
  // set it on.
  EXPECT_NO_THROW(empty.setPropertyStatus(40, true));
  EXPECT_TRUE(empty.getDynamicPropertyNames().empty());
}

TEST(PropertyTable, DerivedRowsComeFirstAndHideParentNames) {
  static PropertyData parent;
  static PropertyData child;
  struct Holder : PropertyContainer {
    PropertyFloat a, b, c, shadow;
  } h;
  // The parent gets a row "A" for a different member than the child's "A", so each lookup below
  // reveals which table won.
  parent.addProperty(&h, "C", &h.c, kvMat::MatPropertyType::SubParameter);
  parent.addProperty(&h, "A", &h.shadow, kvMat::MatPropertyType::SubParameter);
  child.parentPropertyData = &parent;
  child.addProperty(&h, "A", &h.a, kvMat::MatPropertyType::SubParameter);
  child.addProperty(&h, "B", &h.b, kvMat::MatPropertyType::SubParameter);
  child.addProperty(&h, "B", &h.b, kvMat::MatPropertyType::SubParameter, Prop_Hidden);
  EXPECT_EQ(child.propertyData.size(), 3u);  // other type bits add a row
  std::vector<Property*> list;
  child.getPropertyList(&h, list);
  // The list holds the child's rows a, b, b and then the parent's, which puts "C" at index 3.
  EXPECT_EQ(list.front(), &h.a);
  EXPECT_EQ(list[3], &h.c);
  EXPECT_EQ(child.getPropertyByName(&h, "A"), &h.a);
  std::map<std::string, Property*> map;
  child.getPropertyMap(&h, map);
  // The map resolves a clash the opposite way to getPropertyByName, which returns the child's
  // member for the same name.
  EXPECT_EQ(map["A"], &h.shadow);  // the parent's row is what stays in the map
  // Of the two "B" rows the first one answers, so the type is 0 and not Prop_Hidden.
  EXPECT_EQ(child.getType(&h, "B"), 0);
}

TEST(UnitSelector, RecordsUnitIndicesAsUnitChangesNeedThem) {
  Recorder r;
  r.unit.setContainer(&r);
  EXPECT_EQ(r.unit.getValue(), -1);
  // Without a list the index is kept but no from/to pair is recorded; once the list is set, index
  // 2 reads as "MPa".
  r.unit.setValueNoEvent(2);
  EXPECT_EQ(r.unit.getIndexFrom(), -1);
  EXPECT_EQ(r.unit.getIndexTo(), -1);
  r.unit.setEnums(units);
  EXPECT_EQ(r.unit.getValue(), 2);
  EXPECT_STREQ(r.unit.getValueAsString(), "MPa");
  r.unit.setValue(0L);
  r.unit.setValue("kPa");
  // Text that is not in the list selects entry 0, which is why the last recorded pair is 1 to 0.
  r.unit.setValue("bar");
  EXPECT_EQ(r.recorded, (std::vector<std::pair<int, int>>{{2, 0}, {0, 1}, {1, 0}}));
  r.unit.setValue(2L);
  // Index 2 has no place in a list of two entries, so the selector becomes invalid and asking for
  // its text throws.
  r.unit.setEnums(shortList);
  EXPECT_EQ(r.unit.getValue(), -1);
  EXPECT_FALSE(r.unit.isValid());
  EXPECT_THROW(r.unit.getValueAsString(), std::runtime_error);

  PropertyUnitEnum source;
  source.setEnums(units);
  source.setValueNoEvent(0);
  // The NoEvent setter still records the step from 0 to 1 when a list is present; only the
  // notification is left out.
  source.setValueNoEvent(1);
  PropertyUnitEnum target;
  target.setEnums(shortList);
  // Assignment takes over the index and the recorded pair but leaves the target's own list in
  // place.
  target = source;
  EXPECT_EQ(target.getValue(), 1);
  EXPECT_EQ(target.getIndexFrom(), 0);
  EXPECT_EQ(target.getIndexTo(), 1);
  EXPECT_EQ(target.getEnums(), static_cast<const char**>(shortList));

  Enumeration e(units, "MPa");
  target.setValue(e);
  EXPECT_EQ(target.getIndexFrom(), 0);  // replacing the list records nothing
  // A double is truncated, not rounded: 1.9 selects index 1. Text is looked up in the list, while
  // a float is refused.
  target.setPathValue(ObjectIdentifier(nullptr, "u"), boost::any(1.9));
  EXPECT_EQ(target.getValue(), 1);
  target.setPathValue(ObjectIdentifier(nullptr, "u"), boost::any(std::string("MPa")));
  EXPECT_EQ(target.getValue(), 2);
  EXPECT_THROW(target.setPathValue(ObjectIdentifier(nullptr, "u"), boost::any(1.5f)), std::bad_cast);
}

TEST(ValueTypes, PathValuesCopiesAndPaste) {
  PropertyCheckbox box;
  struct Case {
    boost::any value;
    bool expected;
  };
  // Numbers are rounded half away from zero and then tested against zero: 0.49 gives 0 and false,
  // -0.5 gives -1 and true.
  for (const Case& c : {Case{0.49, false}, Case{0.5, true}, Case{-0.5, true}, Case{7, true},
                        Case{true, true}}) {
    // Starting from the opposite state proves that the path value was written and not merely
    // already there.
    box.setValueNoEvent(!c.expected);
    box.setPathValue(ObjectIdentifier(nullptr, "b"), c.value);
    EXPECT_EQ(box.getValue(), c.expected);
  }
  EXPECT_THROW(box.setPathValue(ObjectIdentifier(nullptr, "b"),
                                boost::any(std::numeric_limits<double>::quiet_NaN())),
               boost::math::rounding_error);
  EXPECT_STREQ(box.getValueInString(), "true");

  PropertyFloat f;
  f.setValueNoEvent(2.5);
  // The held type must match exactly: an int is not converted to double, and the old value
  // survives the throw.
  EXPECT_THROW(f.setPathValue(ObjectIdentifier(nullptr, "f"), boost::any(3)), std::bad_cast);
  EXPECT_EQ(f.getValue(), 2.5);
  f.setCellTypeNoEvent(kvMat::Float);
  PropertyFloat copy(f);
  EXPECT_EQ(copy.getCellType(), kvMat::Float);
  // Copy() drops the cell type that the copy constructor of the float keeps; for the checkbox even
  // the copy constructor drops it.
  std::unique_ptr<Property> detached(f.Copy());
  EXPECT_EQ(int(detached->getCellType()), 0);
  box.setCellTypeNoEvent(kvMat::Checkbox);
  PropertyCheckbox boxCopy(box);
  EXPECT_EQ(int(boxCopy.getCellType()), 0);

  PropertySeparatorVariant sv;
  // An int64 is kept apart from the float value, which stays 0.0, and comes back through the path
  // as an int64.
  sv.setPathValue(ObjectIdentifier(nullptr, "s"), boost::any(std::int64_t(3)));
  EXPECT_EQ(sv.getFloatValue(), 0.0);
  EXPECT_EQ(boost::any_cast<std::int64_t>(sv.getPathValue(ObjectIdentifier(nullptr, "s"))), 3);
  Eigen::MatrixXd m(2, 2);
  m << 1, 2, 3, 4;
  PropertySeparatorVariant other;
  other.setValue(m);
  other.setValueNoEvent(9.0);
  sv.setValue(Eigen::MatrixXd::Ones(1, 1));
  sv = other;
  EXPECT_EQ(sv.getFloatValue(), 9.0);
  EXPECT_EQ(sv.getTableValue().rows(), 1);  // the target keeps its own table
  // Copy() hands out a full copy (it was null before).
  std::unique_ptr<Property> svCopy(other.Copy());
  auto* full = dynamic_cast<PropertySeparatorVariant*>(svCopy.get());
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(full->getFloatValue(), 9.0);
  EXPECT_EQ(full->getTableValue(), m);

  PropertySubSeparator label;
  label.setValue(std::string("Axis Y"));
  // A null pointer is ignored, so the earlier text stays; its size of 6 counts the characters
  // without a terminator.
  label.setValue(static_cast<const char*>(nullptr));
  EXPECT_STREQ(label.getValue(), "Axis Y");
  EXPECT_EQ(label.getMemSize(), 6u);
  std::vector<ObjectIdentifier> paths;
  label.getPaths(paths);
  EXPECT_TRUE(paths.empty());
}

TEST(ValueTypes, PasteOfAnotherClassThrowsAfterOnBeforeChange) {
  Recorder r;
  r.box.setContainer(&r);
  PropertyFloat number;
  // The before notification precedes the type check, so a failed paste leaves a "before" without a
  // matching "changed" and Touched unset.
  EXPECT_THROW(r.box.Paste(number), std::bad_cast);
  EXPECT_EQ(r.events, (std::vector<std::string>{"before:Box"}));
  EXPECT_FALSE(r.box.StatusBits.test(Property::Touched));
}

TEST(EnumerationValue, ListsIndicesAndOwnership) {
  const char* abc[] = {"A", "B", "C", nullptr};
  const char* cb[] = {"C", "B", nullptr};
  const char* xy[] = {"X", "Y", nullptr};
  Enumeration e(abc, "B");
  e.setEnums(cb);
  EXPECT_EQ(e.getInt(), 1);
  // The selection follows the text, not the index: this list also has an entry 1, but no "B", so
  // the choice falls back to 0.
  e.setEnums(xy);
  EXPECT_EQ(e.getInt(), 0);
  e.setValue("Z");
  EXPECT_EQ(e.getInt(), 0);
  e.setEnums(abc);
  // With checking off, index 5 is accepted and leaves the value invalid: index -1, null text, and
  // contains finds nothing.
  e.setValue(5L, false);
  EXPECT_FALSE(e.isValid());
  EXPECT_EQ(e.getInt(), -1);
  EXPECT_EQ(e.getCStr(), nullptr);
  EXPECT_FALSE(e.contains("A"));
  e.setEnums(cb);
  EXPECT_EQ(e.getInt(), 0);  // an out-of-range index preserves nothing
  e.setEnums(abc);
  e.setValue(1L);
  try {
    e.setValue(3L, true);
    FAIL();
  } catch (const char* text) {
    EXPECT_STREQ(text, "Out of Range!");
  }
  EXPECT_EQ(e.getInt(), 1);
  EXPECT_NO_THROW(e.setValue(2L, true));

  Enumeration other(xy, nullptr);
  Enumeration same(cb, "C");
  // Equality compares the selected text: "C" is entry 2 in one list and entry 0 in the other.
  EXPECT_TRUE(e == same);
  EXPECT_FALSE(e == other);

  Enumeration pa("Pa");
  EXPECT_EQ(pa.getInt(), 0);
  EXPECT_EQ(pa.getEnumVector(), (std::vector<std::string>{"Pa"}));
  // A copy shares a list the caller supplied as a pointer, but gets its own storage when the
  // source owns its list, as the one built from "Pa" does.
  Enumeration borrowed(e);
  EXPECT_EQ(borrowed.getEnums(), e.getEnums());
  Enumeration owned(pa);
  EXPECT_NE(owned.getEnums(), pa.getEnums());
}

TEST(EnumerationValue, SelfAssignmentAndOwnListGivenBackStayReadable) {
  Enumeration e;
  e.setEnums(std::vector<std::string>{"one", "two", "three"});
  e.setValue(2L);
  Enumeration& alias = e;
  e = alias;
  EXPECT_STREQ(e.getCStr(), "three");
  // The argument is the value's own storage, so the old list must not be released before the new
  // one has been taken from it.
  e.setEnums(e.getEnums());
  EXPECT_STREQ(e.getCStr(), "three");
  EXPECT_EQ(e.getEnumVector(), (std::vector<std::string>{"one", "two", "three"}));
  e.setEnums(e.getEnumVector());
  EXPECT_STREQ(e.getCStr(), "three");
}

TEST(PropertyTable, PropertyOutsideItsContainerHasNoRow) {
  static PropertyData table;
  static PropertyFloat outside;  // far from the container on the stack
  PropertyContainer holder;
  table.addProperty(&holder, "Far", &outside, kvMat::MatPropertyType::SubParameter);
  ASSERT_EQ(table.propertyData.size(), 1u);
  // The row is still added, but offset -1 marks it as unresolvable, so lookups by name or address
  // and the listing pass over it.
  EXPECT_EQ(table.propertyData[0].Offset, -1);
  EXPECT_EQ(table.getName(&holder, &outside), nullptr);
  EXPECT_EQ(table.getPropertyByName(&holder, "Far"), nullptr);
  std::vector<Property*> list;
  table.getPropertyList(&holder, list);
  EXPECT_TRUE(list.empty());
}
