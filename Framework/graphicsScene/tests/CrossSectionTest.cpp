// The cross-section: defaults, grading, the change signals, assignment and computing.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "MyCrossSection.h"
#include "kvUnitSentinel.h"

using namespace kvNum;

namespace {

// The values of a new section in the order b, B, h, H, d, d1, t, which setDimensionData and
// getDimensionData also use.
const std::vector<double> defaults{10, 50, 10, 50, 40, 30, 6};

// Counts the calls of each signal of a section, in order.
struct Listener {
  std::vector<std::string> calls;
  // Disconnects when the listener is destroyed. The slots capture this, so a listener must stay at
  // the address where it was built.
  std::vector<boost::signals2::scoped_connection> connections;
  explicit Listener(MyCrossSection& s) {
    connections.emplace_back(s.signalSectionChanged.connect([this] { calls.push_back("section"); }));
    connections.emplace_back(s.signalBeamTypeChanged.connect(
        [this](BeamType t) { calls.push_back("type " + std::to_string(t)); }));
    connections.emplace_back(s.signalLengthUnitChanged.connect(
        [this](const QString& u) { calls.push_back("unit " + u.toStdString()); }));
    connections.emplace_back(s.signalDimensionChanged.connect([this] { calls.push_back("dimension"); }));
  }
};

// Sets only type and unit; the dimensions remain the defaults, which is enough for checkInputs to
// answer Valid.
MyCrossSection validSection(BeamType type = BEAM_I) {
  MyCrossSection s;
  s.initMyCrossSection(type, "mm");
  return s;
}

TEST(MyCrossSection, NewSectionAndSetUp) {
  MyCrossSection s;
  EXPECT_EQ(s.getBeamType(), BEAM_I);
  // Starts with two stray values to show that the list is replaced, not appended to.
  std::vector<double> all{1, 2};
  EXPECT_TRUE(s.getDimensionData(all));
  EXPECT_EQ(all, defaults);
  EXPECT_TRUE(s.getLengthUnit().isEmpty());
  EXPECT_TRUE(s.getResults().empty());
  // The type and all dimensions are set, but the unit is still empty.
  EXPECT_EQ(s.checkInputs(), Interface::Undefined);
  s.initMyCrossSection(BEAM_I, "mm");
  EXPECT_EQ(s.checkInputs(), Interface::Valid);

  MyCrossSection named(12, QString::fromUtf8("Träger"));
  EXPECT_EQ(named.getId(), 12u);
  std::string name;
  BeamType type = BEAM_NONE;
  std::vector<double> values;
  named.setBeamType(BEAM_ROUND_BAR);
  // The section has id 12, yet asking with 99 succeeds: the id passed in does not select or reject
  // anything.
  EXPECT_TRUE(named.getData(99, name, type, values));
  EXPECT_EQ(name, "Träger");
  EXPECT_EQ(type, BEAM_ROUND_BAR);
  EXPECT_EQ(values, defaults);  // all seven, whatever the type
  // A null C string clears the name instead of failing; a non-null one is read as UTF-8.
  named.setName(static_cast<const char*>(nullptr));
  EXPECT_TRUE(named.getName().isEmpty());
  named.setName("Stütze");
  EXPECT_EQ(named.getName(), QString::fromUtf8("Stütze"));

  s.setValue_b(3);
  s.initData();
  EXPECT_EQ(s.getValue_b(), 10);
}

TEST(MyCrossSection, GradingTable) {
  const double unset = kvUnit::invalidValue();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    BeamType type;
    const char* unit;
    std::vector<double> dims;
    int expected;
  };
  const Case cases[] = {
      {"defaults", BEAM_I, "mm", defaults, Interface::Valid},
      {"no type", BEAM_NONE, "mm", defaults, Interface::Undefined},
      {"no unit", BEAM_I, "", defaults, Interface::Undefined},
      {"t = -1 outside the I list", BEAM_I, "mm", {10, 50, 10, 50, 40, 30, -1}, Interface::Error},
      {"zero", BEAM_RECTANGLE, "mm", {10, 0, 10, 50, 40, 30, 6}, Interface::Error},
      {"unset and negative", BEAM_I, "mm", {unset, -5, 10, 50, 40, 30, 6}, Interface::Undefined},
      {"unset outside the list", BEAM_ROUND_BAR, "m", {10, 50, 10, 50, 40, unset, 6}, Interface::Undefined},
      {"NaN", BEAM_I, "mm", {10, nan, 10, 50, 40, 30, 6}, Interface::Error},
      {"NaN outside the list", BEAM_ROUND_BAR, "mm", {nan, 50, 10, 50, 40, 30, 6}, Interface::Error},
      {"infinity", BEAM_ANGLE, "mm", {10, 50, 10, 50, inf, 30, 6}, Interface::Error},
      {"minus infinity", BEAM_ANGLE, "mm", {10, 50, 10, 50, -inf, 30, 6}, Interface::Error},
      {"d1 > d", BEAM_HOLLOW_CIRCLE, "mm", {10, 50, 10, 50, 30, 40, 6}, Interface::Valid},
      {"type 9", static_cast<BeamType>(9), "mm", defaults, Interface::Error},
      {"type -1", static_cast<BeamType>(-1), "mm", defaults, Interface::Error},
  };
  for (const Case& c : cases) {
    // A new section per row, so no grade depends on the row before.
    MyCrossSection s;
    s.initMyCrossSection(c.type, c.unit);
    s.setDimensionData(c.dims);
    EXPECT_EQ(s.checkInputs(), c.expected) << c.what;
  }
}

TEST(MyCrossSection, DimensionSettersStoreThenSignalDimensionThenSection) {
  MyCrossSection s = validSection();
  std::vector<double> results;
  ASSERT_TRUE(s.calculateCrossSection(results));
  Listener listener(s);
  double seen = 0;
  boost::signals2::scoped_connection c = s.signalDimensionChanged.connect([&] { seen = s.getValue_d1(); });
  // A setter takes any value, even a negative one; judging it is left to checkInputs.
  s.setValue_d1(-3);
  EXPECT_EQ(seen, -3);  // stored before the signal
  EXPECT_EQ(listener.calls, (std::vector<std::string>{"dimension", "section"}));
  EXPECT_EQ(s.getResults(), results);  // results untouched

  // Pairs each setter with its getter, so that one loop covers all seven fields.
  struct Setter {
    void (MyCrossSection::*set)(double);
    double (MyCrossSection::*get)() const;
  };
  const Setter setters[] = {{&MyCrossSection::setValue_b, &MyCrossSection::getValue_b},
                            {&MyCrossSection::setValue_bigB, &MyCrossSection::getValue_bigB},
                            {&MyCrossSection::setValue_h, &MyCrossSection::getValue_h},
                            {&MyCrossSection::setValue_bigH, &MyCrossSection::getValue_bigH},
                            {&MyCrossSection::setValue_d, &MyCrossSection::getValue_d},
                            {&MyCrossSection::setValue_d1, &MyCrossSection::getValue_d1},
                            {&MyCrossSection::setValue_t, &MyCrossSection::getValue_t}};
  // Every field gets a different value, 1.5 to 7.5, so a setter writing to the wrong field shows
  // up in the full list below.
  double value = 1.5;
  for (const Setter& setter : setters) {
    (s.*setter.set)(value);
    EXPECT_EQ((s.*setter.get)(), value);
    value += 1;
  }
  std::vector<double> all;
  s.getDimensionData(all);
  EXPECT_EQ(all, (std::vector<double>{1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5}));
  // Two calls come from setValue_d1(-3), then seven setters with two signals each make 14.
  EXPECT_EQ(listener.calls.size(), 2u + 14u);
}

TEST(MyCrossSection, SetDimensionDataTakesSevenValuesOnly) {
  MyCrossSection s = validSection();
  std::vector<double> results;
  ASSERT_TRUE(s.calculateCrossSection(results));
  Listener listener(s);
  // Six values are refused as a whole: nothing is stored, no signal is sent and the results stay.
  s.setDimensionData({1, 2, 3, 4, 5, 6});
  EXPECT_TRUE(listener.calls.empty());
  std::vector<double> all;
  s.getDimensionData(all);
  EXPECT_EQ(all, defaults);
  EXPECT_EQ(s.getResults(), results);

  s.setDimensionData({1, 2, 3, 4, 5, 6, 7});
  // Setting the whole list signals only "dimension", whereas a single setter also signals
  // "section". A listener that needs both cases has to connect to signalDimensionChanged.
  EXPECT_EQ(listener.calls, std::vector<std::string>{"dimension"});
  s.getDimensionData(all);
  EXPECT_EQ(all, (std::vector<double>{1, 2, 3, 4, 5, 6, 7}));
  // The old results no longer fit, so all eight are marked invalid; the list keeps its length
  // rather than becoming empty.
  ASSERT_EQ(s.getResults().size(), 8u);
  for (double r : s.getResults()) EXPECT_TRUE(kvUnit::isInvalidValue(r));
}

TEST(MyCrossSection, TypeAndUnitSignals) {
  MyCrossSection s = validSection();
  Listener listener(s);
  s.setBeamType(BEAM_I);  // the current type still calls the listeners
  s.setBeamType(BEAM_ANGLE);
  s.setLengthUnit("m");
  // BEAM_I is 1 and BEAM_ANGLE is 7. Neither a type nor a unit change sends "section" or
  // "dimension".
  EXPECT_EQ(listener.calls, (std::vector<std::string>{"type 1", "type 7", "unit m"}));
  EXPECT_EQ(s.getLengthUnit(), "m");
  EXPECT_EQ(s.getValue_b(), 10);  // not converted
}

TEST(MyCrossSection, DimensionListsPerType) {
  MyCrossSection s = validSection();
  // With 1 to 7 as values, each number names its field: {2, 4} for the rectangle is B and H, {1,
  // 5, 7} for the angle is b, d and t.
  s.setDimensionData({1, 2, 3, 4, 5, 6, 7});
  const std::pair<BeamType, std::vector<double>> lists[] = {
      {BEAM_I, {1, 2, 3, 4}}, {BEAM_T, {1, 2, 3, 4}},          {BEAM_RECTANGLE, {2, 4}},
      {BEAM_C, {1, 2, 3, 4}}, {BEAM_HOLLOW_RECTANGLE, {1, 2, 3, 4}}, {BEAM_ROUND_BAR, {5}},
      {BEAM_ANGLE, {1, 5, 7}}, {BEAM_HOLLOW_CIRCLE, {5, 6}}};
  for (const auto& [type, list] : lists) {
    s.setBeamType(type);
    BeamType got = BEAM_NONE;
    std::vector<double> values{42};
    EXPECT_TRUE(s.getDimensionData(got, values));
    EXPECT_EQ(got, type);
    EXPECT_EQ(values, list) << type;
  }
  for (BeamType type : {BEAM_NONE, static_cast<BeamType>(9)}) {
    s.setBeamType(type);
    BeamType got = BEAM_I;
    std::vector<double> values{42};
    // For a type without a list the type is still written but the values stay untouched, so the
    // caller must check the return value before using them.
    EXPECT_FALSE(s.getDimensionData(got, values));
    EXPECT_EQ(got, type);
    EXPECT_EQ(values, std::vector<double>{42});
  }
}

TEST(MyCrossSection, CalculateWithoutShapeIsFalseAndEmptyNotTheResultsOfAnotherType) {
  MyCrossSection fresh;
  fresh.setBeamType(BEAM_NONE);
  // Filled beforehand, because a failed calculation has to empty the list, unlike
  // getDimensionData, which leaves it alone.
  std::vector<double> out{1, 2, 3};
  EXPECT_FALSE(fresh.calculateCrossSection(out));
  EXPECT_TRUE(out.empty());

  // After a solve of an I beam, a section whose type became 0 or 9 must not hand on the
  // I beam's eight values as its own.
  for (BeamType type : {BEAM_NONE, static_cast<BeamType>(9)}) {
    MyCrossSection s = validSection();
    ASSERT_TRUE(s.calculateCrossSection(out));
    ASSERT_EQ(out.size(), 8u);
    s.setBeamType(type);
    EXPECT_FALSE(s.calculateCrossSection(out));
    EXPECT_TRUE(out.empty());
  }
}

TEST(MyCrossSection, CalculateStoresAndReturnsTheEightValues) {
  MyCrossSection s = validSection();
  std::vector<double> out;
  ASSERT_TRUE(s.calculateCrossSection(out));
  ASSERT_EQ(out.size(), 8u);
  // Two flanges of 50 x 10 and a web of 10 x 50 give 1000 + 500 = 1500. H is thus the web height
  // between the flanges: the whole section is 10 + 50 + 10 = 70 high, which puts the centroid at
  // 35, and at 25 across the width of 50.
  EXPECT_DOUBLE_EQ(out[0], 1500);
  EXPECT_DOUBLE_EQ(out[3], 25);
  EXPECT_DOUBLE_EQ(out[4], 35);
  EXPECT_EQ(s.getResults(), out);

  MyCrossSection tube = validSection(BEAM_HOLLOW_CIRCLE);
  tube.setValue_d(30);
  tube.setValue_d1(40);
  EXPECT_EQ(tube.checkInputs(), Interface::Valid);
  ASSERT_TRUE(tube.calculateCrossSection(out));
  // With d = 30 and d1 = 40 the area is pi/4 x (900 - 1600), about -550. Valid inputs and a
  // successful calculation therefore do not guarantee a positive area.
  EXPECT_LT(out[0], 0);
}

TEST(MyCrossSection, CopyAndAssignmentTakeTypeAndDimensionsOnly) {
  MyCrossSection source(3, "source");
  source.initMyCrossSection(BEAM_ANGLE, "in");
  source.setDimensionData({1, 2, 3, 4, 5, 6, 7});
  Listener sourceListener(source);

  MyCrossSection copy(source);
  EXPECT_EQ(copy.getBeamType(), BEAM_ANGLE);
  EXPECT_TRUE(copy.getName().isEmpty());
  // Without a unit the copy grades as Undefined until one is set.
  EXPECT_TRUE(copy.getLengthUnit().isEmpty());
  EXPECT_TRUE(copy.getResults().empty());
  std::vector<double> all;
  copy.getDimensionData(all);
  EXPECT_EQ(all, (std::vector<double>{1, 2, 3, 4, 5, 6, 7}));
  copy.setValue_b(9);
  EXPECT_TRUE(sourceListener.calls.empty());  // no listener taken over

  MyCrossSection target(8, "target");
  target.initMyCrossSection(BEAM_I, "mm");
  std::vector<double> results;
  target.calculateCrossSection(results);
  Listener targetListener(target);
  target = source;
  // Assignment is silent, so whoever shows the target has to refresh it without waiting for a
  // signal.
  EXPECT_TRUE(targetListener.calls.empty());
  EXPECT_EQ(target.getBeamType(), BEAM_ANGLE);
  EXPECT_EQ(target.getName(), "target");
  EXPECT_EQ(target.getId(), 8u);
  EXPECT_EQ(target.getLengthUnit(), "mm");
  EXPECT_EQ(target.getResults(), results);
  target.getDimensionData(all);
  EXPECT_EQ(all, (std::vector<double>{1, 2, 3, 4, 5, 6, 7}));
  target.setValue_t(1);
  EXPECT_EQ(targetListener.calls.size(), 2u);  // its own listeners stay

  MyCrossSection& self = target;
  target = self;
  // Self-assignment keeps the value set just before.
  EXPECT_EQ(target.getValue_t(), 1);
}

TEST(MyCrossSection, DestroyingTheSectionDisconnectsItsListeners) {
  // Held by pointer so that the section can be destroyed while both connections are still in
  // scope.
  auto s = std::make_unique<MyCrossSection>();
  boost::signals2::scoped_connection unit = s->signalLengthUnitChanged.connect([](const QString&) {});
  boost::signals2::scoped_connection dimension = s->signalDimensionChanged.connect([] {});
  EXPECT_TRUE(unit.connected());
  EXPECT_TRUE(dimension.connected());
  s.reset();
  EXPECT_FALSE(unit.connected());
  EXPECT_FALSE(dimension.connected());
}

}  // namespace
