/*
 * Checks the result model in memory, from a single array with its range, through the sets and the
 * object that holds them by number, up to the repository that holds objects by id. Most tests
 * store components, look up a total or a log row, then replace or remove something and look again.
 * A lookup may itself create and store a derived array, so the order of the checks within a test
 * is part of what is tested. Meshes, sets, arrays and log rows made with new are handed over and
 * not deleted here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <unistd.h>

#include <QStringList>
#include <QJsonArray>

#include "FEDisplayMesh.h"
#include "ResultDataSet.h"
#include "ResultObject.h"
#include "ResultReader.h"
#include "ResultRepository.h"
#include "TestFiles.h"

using namespace kvRst;

namespace {
// The pair (BIG, -BIG) stands for the range of no values: its minimum lies above its maximum,
// which no real data gives.
const double BIG = std::numeric_limits<double>::max();
// NaN compares unequal even to itself, so arrays are checked for it with std::isnan and not with
// EXPECT_EQ.
const double NaN = std::numeric_limits<double>::quiet_NaN();
}  // namespace

TEST(ResultEntry, RangesFollowTheRangeRule) {
  ResultDataEntry empty("a", std::vector<double>{}, 1);
  EXPECT_EQ(empty.getSize(), 0u);
  EXPECT_EQ(empty.getMinMax(), MinMax(BIG, -BIG));
  // A NaN is skipped in the range and does not spread into it: 3, NaN, -1, 2 gives -1 to 3.
  ResultDataEntry withNan("b", {3.0, NaN, -1.0, 2.0}, 1);
  EXPECT_EQ(withNan.getMinMax(), MinMax(-1.0, 3.0));
  ResultDataEntry nanOnly("c", {NaN, NaN}, 1);
  EXPECT_EQ(nanOnly.getMinMax(), MinMax(BIG, -BIG));
  // The pointer form keeps the range handed in, even when it does not match.
  ResultDataSet set(1);
  // The set takes the array over; the test does not free it.
  set.add("p", new double[2]{1.0, 2.0}, 2, 1, MinMax(-7.0, 7.0));
  short c = 0;
  MinMax r;
  ASSERT_TRUE(set.getMinMaxOverTime("p", c, r));
  EXPECT_EQ(r, MinMax(-7.0, 7.0));
  // Copying an entry copies its array: the address differs while the values agree, so the two can
  // be freed independently.
  ResultDataEntry copy(*set.getEntry("p"));
  EXPECT_NE(copy.data(), set.getEntry("p")->data());
  EXPECT_EQ(copy.data()[1], 2.0);
}

TEST(ResultSet, EntriesRowsAndLogValues) {
  ResultDataSet set(3);
  // A set made without a time has -1.0, which has to be kept apart from a real time of 0.
  EXPECT_EQ(set.get_time(), -1.0);
  set.add("U", std::vector<double>{1, 2}, 1);
  // Storing under a name already held replaces the entry, length included: one name stays and the
  // size goes from 2 to 3.
  set.add("U", std::vector<double>{4, 5, 6}, 1);
  std::vector<std::string> names;
  set.get_names_from_rst(names);
  EXPECT_EQ(names, std::vector<std::string>{"U"});
  EXPECT_EQ(set.getEntry("U")->getSize(), 3u);
  // A log value that is missing reads as 0.0, so this call alone cannot tell it from a stored
  // zero.
  EXPECT_EQ(set.get_log_value("none"), 0.0);
  // The time comes from the stored Step scaled by the two arguments: 500 / 1000 * 1.0 = 0.5. A
  // first argument of zero allows no such ratio and is refused.
  set.set_log_value("Step", 500);
  EXPECT_FALSE(set.updateTimeFreqLammps(0.0, 1.0));
  EXPECT_TRUE(set.updateTimeFreqLammps(1000.0, 1.0));
  EXPECT_DOUBLE_EQ(set.get_time(), 0.5);

  // This form takes the minimum first and knows no nodes, so the node numbers become 0, and the
  // row gets the set's current time 0.5.
  set.set_log_maxmin("S", -2.0, 9.0);
  const ResultLogMaxMin* row = set.get_log_maxmin().at("S");
  EXPECT_EQ(row->minValue, -2.0);
  EXPECT_EQ(row->maxValue, 9.0);
  EXPECT_EQ(row->maxNode, 0u);
  EXPECT_DOUBLE_EQ(row->time, 0.5);
  // The form with a map replaces the rows as a whole, so an empty map clears them, and it also
  // sets the time of the set.
  set.set_log_maxmin(0.75, {});
  EXPECT_TRUE(set.get_log_maxmin().empty());
  EXPECT_EQ(set.get_time(), 0.75);

  // The constructor takes the maximum and its node before the minimum and its node, while
  // getMinMaxValueSet gives the minimum first. Mixing up the two orders compiles without a
  // warning, as the types are the same.
  ResultLogMaxMin r(1, "n", 0.0, 9.0, 7, -2.0, 3);
  double mn, mx;
  unsigned nmn, nmx;
  r.getMinMaxValueSet(mn, nmn, mx, nmx);
  EXPECT_EQ(std::make_tuple(mn, nmn, mx, nmx), std::make_tuple(-2.0, 3u, 9.0, 7u));

  // A name is removed from the log values too, not only from the arrays; U is still there, so the
  // set still has results.
  set.remove("Step");
  EXPECT_TRUE(set.get_log_values().empty());
  EXPECT_TRUE(set.has_any_results());
  // Zeroing keeps the entries and resets their ranges along with the values, so the set does not
  // count as empty afterwards.
  set.zeroData();
  EXPECT_TRUE(set.has_any_results());
  EXPECT_EQ(set.getEntry("U")->getMinMax(), MinMax(0.0, 0.0));
}

TEST(ResultSet, AssignmentDropsTheMeshAndRemoveAllKeepsIt) {
  ResultDataSet a(1, 0.5), b(2, 0.9);
  a.set_result_mesh(new kvMsh::FEDisplayMesh());
  b.set_result_mesh(new kvMsh::FEDisplayMesh());
  a.add("U", std::vector<double>{1}, 1);
  // The assignment takes over set number and arrays, but b ends with no mesh at all: its own is
  // dropped and that of a is not shared.
  b = a;
  EXPECT_FALSE(b.has_result_mesh());
  EXPECT_TRUE(a.has_result_mesh());
  EXPECT_EQ(b.getSetNumber(), 1u);
  EXPECT_EQ(b.getEntry("U")->data()[0], 1.0);
  a.removeAll();
  EXPECT_TRUE(a.has_result_mesh());
}

TEST(DerivedQuantities, TotalsAndMagnitudes) {
  ResultDataSet set(1, 2.0);
  // The first node is (3, 0, 4) with the length 5; the second has a NaN component, so its length
  // is NaN and stays out of the range.
  set.add("U", std::vector<double>{3.0, NaN}, 1);
  set.add("V", std::vector<double>{0.0, 1.0}, 1);
  set.add("W", std::vector<double>{4.0, 1.0}, 1);
  short c = 0;
  MinMax r;
  // Asking for the range does not derive anything: it fails until a lookup has made UVW.
  EXPECT_FALSE(set.getMinMaxOverTime("UVW", c, r));
  double* v = nullptr;
  std::uint64_t n = 0;
  // This lookup builds UVW from the three components and stores it, which is why getEntry finds it
  // below.
  ASSERT_TRUE(set.get_result_entry("UVW", &v, n, c));
  EXPECT_EQ(v[0], 5.0);
  EXPECT_TRUE(std::isnan(v[1]));
  EXPECT_EQ(set.getEntry("UVW")->getMinMax(), MinMax(5.0, 5.0));
  // UVW adds no log row when it is derived, in contrast to the velocity magnitudes that follow.
  EXPECT_TRUE(set.get_log_maxmin().empty());

  set.add("VelocityX", std::vector<double>{1, 2}, 1);
  set.add("VelocityY", std::vector<double>{0, 0}, 1);
  set.add("VelocityZ", std::vector<double>{0, 0}, 1);
  // Even the question whether the entry exists derives it and writes its log row; the lines that
  // read the rows depend on this call.
  EXPECT_TRUE(set.has_result_entry("VelocityT"));
  EXPECT_EQ(set.get_log_maxmin().at("VelocityT")->maxValue, 2.0);
  EXPECT_TRUE(set.has_result_entry("Velocity"));
  EXPECT_TRUE(set.get_log_maxmin().count("Velocity"));

  set.add("V1", std::vector<double>{1}, 1);
  set.add("V2", std::vector<double>{1}, 1);
  set.add("V3", std::vector<double>{1}, 1);
  // Neither the question nor the lookup without a range makes V123. Only the overload with a range
  // does, and since it stores the result, the same question is answered with true afterwards.
  EXPECT_FALSE(set.has_result_entry("V123"));
  EXPECT_FALSE(set.get_result_entry("V123", &v, n, c));
  EXPECT_TRUE(set.get_result_entry("V123", &v, n, c, r));
  EXPECT_TRUE(set.has_result_entry("V123"));

  set.add("E_x", std::vector<double>{1}, 1);
  set.add("E_y", std::vector<double>{1}, 1);
  set.add("E_z", std::vector<double>{1}, 1);
  // The three components alone are not enough for EM_E_vec; E_t has to be held as well. Even then
  // no array of that name is stored, so getEntry returns null although has_result_entry says true.
  EXPECT_FALSE(set.has_result_entry("EM_E_vec"));
  set.add("E_t", std::vector<double>{1}, 1);
  EXPECT_TRUE(set.has_result_entry("EM_E_vec"));
  EXPECT_EQ(set.getEntry("EM_E_vec"), nullptr);

  // Removing a component takes the magnitude derived from it along, and with two components left
  // it cannot be made again.
  set.remove("VelocityZ");
  EXPECT_FALSE(set.add_magnitude("VelocityT"));
  EXPECT_EQ(set.getEntry("VelocityT"), nullptr);
}

// A reader that stores a component again (another result file read into the same set) leaves no
// total or magnitude of the components before: the next lookup derives it from the new ones, and
// its log row follows. A total that a reader stored itself is no derived one and stays.
TEST(DerivedQuantities, AComponentStoredAgainTakesWhatWasDerivedFromItAlong) {
  struct Case {
    const char* derived;
    std::array<const char*, 3> components;
    std::size_t replaced;  // the component stored again
  };
  // The replaced component differs in its position, since each of the three has to drop what was
  // derived.
  const Case cases[] = {
      {"UVW", {"U", "V", "W"}, 0},
      {"UVW", {"U", "V", "W"}, 2},
      {"RFT", {"RFX", "RFY", "RFZ"}, 1},
      {"VelocityT", {"VelocityX", "VelocityY", "VelocityZ"}, 0},
      {"Velocity", {"VelocityX", "VelocityY", "VelocityZ"}, 2},
      {"V123", {"V1", "V2", "V3"}, 1},
  };
  const auto length = [](double x, double y, double z) { return std::sqrt(x * x + y * y + z * z); };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.derived) + " after " + c.components[c.replaced]);
    ResultObject o;
    // The length is 5 at first. With one value changed to 12 it becomes sqrt(160) for the first
    // position, 13 for the second and sqrt(153) for the third, so an old value cannot pass for a
    // new one.
    std::array<double, 3> values{3.0, 0.0, 4.0};
    for (std::size_t k = 0; k < 3; ++k) o.set_nodal_solution(1, c.components[k], std::vector<double>{values[k]}, 1);
    double* v = nullptr;
    std::uint64_t n = 0;
    short comps = 0;
    MinMax range;
    // The lookup with a range is used throughout because V123 is derived by that one alone.
    ASSERT_TRUE(o.get_result_set(1, c.derived, &v, n, comps, range));
    EXPECT_EQ(v[0], 5.0);
    // The log rows are written before the replacement, so that a row with the old maximum exists
    // that the second update has to correct.
    o.updateLogFromRst(1);
    values[c.replaced] = 12.0;
    o.set_nodal_solution(1, c.components[c.replaced], std::vector<double>{values[c.replaced]}, 1);
    o.updateLogFromRst(1);
    const double expected = length(values[0], values[1], values[2]);
    ASSERT_TRUE(o.get_result_set(1, c.derived, &v, n, comps, range));
    EXPECT_DOUBLE_EQ(v[0], expected);
    EXPECT_DOUBLE_EQ(range.second, expected);
    double time = 0.0;
    std::map<std::string, ResultLogMaxMin*> rows;
    ASSERT_TRUE(o.get_log_maxmin(1, time, rows));
    // A derived name may have no log row; only a row that is there has to show the new value.
    if (rows.count(c.derived)) {
      EXPECT_DOUBLE_EQ(rows.at(c.derived)->maxValue, expected);
    }
  }
  // The stored 7 matches neither the length sqrt(3) of the first components nor sqrt(6) after U is
  // changed, so it can only be the reader's own total.
  ResultObject stored;
  for (const char* name : {"U", "V", "W"}) stored.set_nodal_solution(1, name, std::vector<double>{1.0}, 1);
  stored.set_nodal_solution(1, "UVW", std::vector<double>{7.0}, 1);
  stored.set_nodal_solution(1, "U", std::vector<double>{2.0}, 1);
  double* v = nullptr;
  std::uint64_t n = 0;
  short comps = 0;
  ASSERT_TRUE(stored.get_result_set(1, "UVW", &v, n, comps));
  EXPECT_EQ(v[0], 7.0);
}

TEST(DerivedQuantities, ComponentsOfUnequalLengthAreRefused) {
  ResultDataSet set(1);
  // A loop over the longest component would read past the end of the two short ones, so unequal
  // lengths are refused and no entry is left behind.
  set.add("RFX", std::vector<double>{1.0}, 1);
  set.add("RFY", std::vector<double>{1.0}, 1);
  set.add("RFZ", std::vector<double>(1000, 1.0), 1);
  EXPECT_FALSE(set.has_result_entry("RFT"));
  EXPECT_EQ(set.getEntry("RFT"), nullptr);
  // A difference of a single value in the last component is refused as well.
  set.add("U", std::vector<double>(5, 1.0), 1);
  set.add("V", std::vector<double>(5, 1.0), 1);
  set.add("W", std::vector<double>(6, 1.0), 1);
  EXPECT_FALSE(set.add_total_displacement());
}

// Vector lengths whose squares leave the range of doubles (huge and tiny components), beside
// ordinary ones, against Python's math.hypot; made by a set and by the VTK reader's "_t".
TEST(DerivedQuantities, LengthsOfHugeAndTinyComponentsMatchAPeer) {
  const double inf = std::numeric_limits<double>::infinity();
  // Squaring 3e200 overflows, squaring 3e-200 gives zero, and squaring 1e-160 lands among the
  // subnormal numbers, where digits are lost. The vector 1e-310 is subnormal from the start.
  const std::vector<std::array<double, 3>> finite = {
      {3e200, 0.0, 4e200},   {1e155, 1e155, 1e155}, {-BIG, 0.0, 0.0},     {1e-160, 1e-160, 0.0},
      {3e-200, -4e-200, 0.0}, {1e-310, 0.0, 0.0},   {-2.0, 3.0, 6.0},     {0.1, 0.2, 0.3},
      {1.0, 1e-170, 0.0},    {0.0, 0.0, 0.0},       {1e300, 1e-300, 2e299}, {12.0, -4.0, 3.0}};
  QStringList args;
  // Seventeen significant digits bring a double back exactly, so the peer computes with the same
  // numbers. The vectors are passed flat, three arguments each.
  for (const auto& v : finite)
    for (double x : v) args << QString::number(x, 'g', 17);
  const QJsonArray peer = kvRstTest::pythonJson("vector_lengths.py", args)["lengths"].toArray();
  ASSERT_EQ(peer.size(), static_cast<qsizetype>(finite.size()));
  // Non-finite components: a NaN gives NaN, an infinity (without a NaN) infinity.
  const std::vector<std::array<double, 3>> nonFinite = {{NaN, 1e200, 0.0}, {-inf, 1.0, 0.0}, {inf, NaN, 0.0}};
  // The finite vectors come first, so index i means the same vector in the peer's list, in the
  // file and in the set; the three others follow from finite.size() on.
  std::vector<std::array<double, 3>> all = finite;
  all.insert(all.end(), nonFinite.begin(), nonFinite.end());
  // The grid has points but no cells, which is enough to carry point data. The reader makes the
  // length of the vector field w under the name w_t.
  std::string vtk = "# vtk DataFile Version 3.0\nlengths\nASCII\nDATASET UNSTRUCTURED_GRID\nPOINTS " +
                    std::to_string(finite.size()) + " double\n";
  for (std::size_t i = 0; i < finite.size(); ++i) vtk += std::to_string(i) + " 0 0\n";
  vtk += "CELLS 0 0\nCELL_TYPES 0\nPOINT_DATA " + std::to_string(finite.size()) + "\nVECTORS w double\n";
  for (const auto& v : finite)
    vtk += QString("%1 %2 %3\n").arg(v[0], 0, 'g', 17).arg(v[1], 0, 'g', 17).arg(v[2], 0, 'g', 17).toStdString();
  const auto dir = kvRstTest::scratch("lengths");
  kvRstTest::writeFile(dir / "lengths.vtk", vtk);
  ResultReader reader;
  ResultObject o;
  ASSERT_TRUE(reader.read_vtk_result(kvRstTest::q(dir / "lengths.vtk"), 1, &o));
  const ResultDataEntry* read = o.getDataSetBySetNum(1)->getEntry("w_t");
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(read->getSize(), finite.size());

  ResultDataSet set(1);
  // Turns the list of vectors into three component arrays, as the set stores them.
  for (int k = 0; k < 3; ++k) {
    std::vector<double> c;
    for (const auto& v : all) c.push_back(v[static_cast<std::size_t>(k)]);
    set.add(k == 0 ? "U" : k == 1 ? "V" : "W", c, 1);
  }
  double* uvw = nullptr;
  std::uint64_t n = 0;
  short c = 0;
  ASSERT_TRUE(set.get_result_entry("UVW", &uvw, n, c));
  for (std::size_t i = 0; i < finite.size(); ++i) {
    const double expected = peer[static_cast<qsizetype>(i)].toString().toDouble();
    // The tolerance is relative, four units of epsilon, but for 0 or 1e-310 that product vanishes;
    // the smallest subnormal number serves as the lower bound.
    const double tolerance = std::max(4 * std::numeric_limits<double>::epsilon() * expected,
                                      std::numeric_limits<double>::denorm_min());
    SCOPED_TRACE(QString("%1 %2 %3").arg(finite[i][0]).arg(finite[i][1]).arg(finite[i][2]).toStdString());
    EXPECT_NEAR(uvw[i], expected, tolerance);
    EXPECT_NEAR(read->data()[i], expected, tolerance);
    // Where the squares stay in range the length is the plain sum of squares, to the bit.
    const auto& v = finite[i];
    // The brackets fix the order of the additions. Floating-point sums depend on it, and the
    // comparison below is exact.
    const double plain = std::sqrt((v[0] * v[0] + v[1] * v[1]) + v[2] * v[2]);
    // Excludes vectors whose squares overflow or sink below the normal range: for 3e200 the plain
    // length is infinite, for 3e-200 it is zero.
    if (std::isnormal(plain) && plain * plain >= std::numeric_limits<double>::min()) {
      EXPECT_EQ(uvw[i], plain);
      EXPECT_EQ(read->data()[i], plain);
    }
  }
  EXPECT_TRUE(std::isnan(uvw[finite.size()]));
  EXPECT_EQ(uvw[finite.size() + 1], inf);
  // A NaN outweighs an infinity here, which differs from std::hypot, where an infinite argument
  // gives infinity even beside a NaN.
  EXPECT_TRUE(std::isnan(uvw[finite.size() + 2]));
  // An infinity counts in the range while a NaN does not, and the zero vector gives the minimum.
  EXPECT_EQ(set.getEntry("UVW")->getMinMax(), MinMax(0.0, inf));
}

TEST(ResultObjectTest, SetsAreMadeWithTheTimesTheTablesGive) {
  ResultObject o;
  // A set made by storing an array has no time yet, so it reads -1.0; a set made by
  // createSetIfNeeded without a known time gets its own number, 7.0.
  o.set_nodal_solution(4, "U", std::vector<double>{1}, 1);
  double t = 0;
  ASSERT_TRUE(o.getTimeFreq(4, t));
  EXPECT_EQ(t, -1.0);
  EXPECT_TRUE(o.createSetIfNeeded(7));
  o.getTimeFreq(7, t);
  EXPECT_EQ(t, 7.0);
  o.set_log_timefreq(3, 0.2);
  // The time given along with a log value does not override the one already set: 0.2 stays
  // although 0.5 comes with the value.
  o.set_log_value(3, 0.5, "x", 1.0);
  o.getTimeFreq(3, t);
  EXPECT_EQ(t, 0.2);

  // A replacing set keeps the old set's time and log values.
  o.set_log_value(5, 0.25, "Step", 9.0);
  auto* fresh = new ResultDataSet(5, 0.9);
  // The object takes the new set over, so the test does not delete it; its time 0.9 gives way to
  // the 0.25 of the set it replaces.
  o.set_result_set(5, fresh);
  o.getTimeFreq(5, t);
  EXPECT_EQ(t, 0.25);
  EXPECT_EQ(o.getDataSetBySetNum(5)->get_log_value("Step"), 9.0);

  unsigned count;
  bool zero;
  o.getResultSetInfo(count, zero);
  // The sets are 3, 4, 5 and 7; the flag tells whether a set 0 is among them.
  EXPECT_EQ(count, 4u);
  EXPECT_FALSE(zero);
  // U in set 4 alone does not satisfy hasResult, which looks at the object as a whole, while
  // has_result_set asks about one set.
  EXPECT_FALSE(o.hasResult("U"));
  EXPECT_TRUE(o.has_result_set(4, "U"));
}

TEST(ResultObjectTest, EndTimesAndModalLog) {
  struct Case {
    std::vector<unsigned> sets;
    bool expected;
    std::vector<double> times;
  };
  // The first end time belongs to set 1, and set 0 gets none. With sets 0 and 1 there are too few
  // sets for two times, and nothing is changed. With 0, 1 and 5 the count fits, but set 2 is
  // missing: set 1 keeps the time it got before the failure.
  const std::vector<Case> cases = {
      {{0, 1, 2}, true, {-1, 1.0, 2.0}},
      {{0, 1}, false, {-1, -1}},
      {{0, 1, 5}, false, {-1, 1.0, -1}},
  };
  for (const Case& c : cases) {
    ResultObject o;
    for (unsigned s : c.sets) o.set_nodal_solution(s, "U", std::vector<double>{0}, 1);
    EXPECT_EQ(o.set_time_by_endTimes({1.0, 2.0}), c.expected);
    std::vector<double> times;
    o.get_times(times);
    EXPECT_EQ(times, c.times);
  }
  ResultObject o;
  o.set_log_modal({{1, new ResultLogModal(1, 10.0, 0.0)}, {2, new ResultLogModal(2, 20.0, 0.0)}});
  unsigned n, first;
  bool zero;
  o.getLogModalInfo(n, first, zero);
  // Two modes count as three, because the initial set 0 is added; the first mode number is still
  // 1.
  EXPECT_EQ(n, 3u);
  EXPECT_EQ(first, 1u);
  EXPECT_TRUE(zero);
  // An empty map is ignored and leaves the earlier modes in place, unlike set_log_maxmin, where it
  // clears the rows.
  o.set_log_modal(std::map<unsigned, ResultLogModal*>{});
  o.getLogModalInfo(n, first, zero);
  EXPECT_EQ(n, 3u);
}

TEST(ResultObjectTest, MinMaxPairsGoToTheSetsByPosition) {
  ResultObject o;
  o.createSetIfNeeded(1);
  o.createSetIfNeeded(2);
  o.set_log_maxmin("S", {-1.0, -2.0}, {1.0, 2.0});
  EXPECT_EQ(o.getDataSetBySetNum(1)->get_log_maxmin().at("S")->minValue, -1.0);
  EXPECT_EQ(o.getDataSetBySetNum(2)->get_log_maxmin().at("S")->maxValue, 2.0);
  // One pair for two sets does not fit, so it is refused as a whole and not given to the first
  // set.
  o.set_log_maxmin("T", {0.0}, {1.0});
  EXPECT_FALSE(o.getDataSetBySetNum(1)->get_log_maxmin().count("T"));
}

TEST(ResultObjectTest, RangeOverTimeSkipsSetsWithoutTheEntry) {
  ResultObject o;
  o.createSetIfNeeded(0);
  o.set_nodal_solution(1, "U", std::vector<double>{2, 5}, 1);
  o.set_nodal_solution(2, "U", std::vector<double>{3, 9}, 1);
  short c = 0;
  MinMax r;
  EXPECT_TRUE(o.getMinMaxOverTime("U", c, r));
  EXPECT_EQ(r, MinMax(2.0, 9.0));
  // An object without sets still answers true, so a caller has to recognise the empty range by its
  // values.
  ResultObject none;
  EXPECT_TRUE(none.getMinMaxOverTime("U", c, r));
  EXPECT_EQ(r, MinMax(BIG, -BIG));
}

TEST(ResultObjectTest, InitialSetIsAZeroedDuplicate) {
  ResultObject o;
  o.set_nodal_solution(3, "U", std::vector<double>{2, 5}, 1);
  o.set_log_value(3, 1.0, "Step", 4);
  // The duplicate is separate from its source: set 0 has zeros and time 0, while set 3 keeps its
  // 5.0.
  o.createInitialDataSetByDuplication(3);
  ResultDataSet* zero = o.getDataSetBySetNum(0);
  ASSERT_NE(zero, nullptr);
  EXPECT_EQ(zero->get_time(), 0.0);
  EXPECT_EQ(zero->getEntry("U")->data()[1], 0.0);
  EXPECT_EQ(zero->get_log_value("Step"), 0.0);
  EXPECT_EQ(o.getDataSetBySetNum(3)->getEntry("U")->data()[1], 5.0);
}

TEST(ResultObjectTest, PlainTextWriteAndItsFailure) {
  const auto dir = kvRstTest::scratch("plaintext");
  ResultObject o;
  o.set_nodal_solution(4, "U", std::vector<double>{0.5, 1e-05}, 1);
  const auto path = dir / "set4.txt";
  // X is not held by the set, yet the call succeeds and writes a section for it with zeros and
  // size 0.
  ASSERT_TRUE(o.write(4, {"U", "X"}, kvRstTest::q(path)));
  EXPECT_EQ(kvRstTest::readFile(path),
            "filename: " + path.string() +
                "\nset number: 4\nU\nmin: 1e-05 max: 0.5\nsize: 2\n0, 0.5\n1, 1e-05\nX\nmin: 0 "
                "max: 0\nsize: 0\n");
  // A file that cannot be written is reported and the old one kept.
  const auto locked = dir / "locked";
  std::filesystem::create_directories(locked);
  kvRstTest::writeFile(locked / "old.txt", "old");
  // The folder allows no new files, but old.txt itself stays writable. The expected failure
  // therefore depends on the text first going into a new file in that folder, which also keeps the
  // old contents whole.
  std::filesystem::permissions(locked, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::owner_exec);
  const bool wrote = o.write(4, {"U"}, kvRstTest::q(locked / "old.txt"));
  // The rights are given back before any check, so that the folder can be cleaned up whatever the
  // outcome.
  std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
  if (::geteuid() != 0) {  // the superuser writes into read-only folders
    EXPECT_FALSE(wrote);
    EXPECT_EQ(kvRstTest::readFile(locked / "old.txt"), "old");
  }
  (void)wrote;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(o.write(4, {"U"}, kvRstTest::q(dir / "no" / "such" / "folder.txt")));
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Error opening file"), std::string::npos);
  // An empty list of names is refused even for a path that can be written.
  EXPECT_FALSE(o.write(4, {}, kvRstTest::q(path)));
}

TEST(Repository, ObjectsOnDemandAndForwarding) {
  ResultRepository repo;
  // The fetch creates an object that is not there yet, while getResultObjectById only looks and
  // returns null. After clear the pointer a must not be used any more.
  ResultObject* a = repo.fetchResultObjectById(12);
  EXPECT_EQ(a, repo.fetchResultObjectById(12));
  repo.clear(12);
  EXPECT_EQ(repo.getResultObjectById(12), nullptr);
  repo.createResultObjectIfNeed(3, RESULT_OBJECT_SOLUTION);
  repo.set_nodal_solution(3, 1, "U", std::vector<double>{1, 2}, 1);
  double* v = nullptr;
  std::uint64_t n = 0;
  short c = 0;
  EXPECT_FALSE(repo.get_nodal_solution(3, 1, "W", &v, n, c));
  EXPECT_TRUE(repo.get_nodal_solution(3, 1, "U", &v, n, c));
  EXPECT_EQ(n, 2u);
  // The list starts with a value in it, so the check shows that a failed call empties it.
  std::vector<double> times{9};
  EXPECT_FALSE(repo.get_times(99, times));
  EXPECT_TRUE(times.empty());
}

// Rows handed back to the set they came from (the map that get_log_maxmin gives holds the set's
// own rows), alone or among new ones, stay the set's rows: they were deleted and then kept, so
// that the set read freed rows and freed them again when it went.
TEST(ResultModelTest, LogRowsHandedBackToTheirSetStay) {
  ResultObject object;
  object.set_log_maxmin(2, 0.5, {{"SIGVM", new ResultLogMaxMin(2, "SIGVM", 0.5, 9.0, 3, 1.0, 4)},
                                 {"TEMP", new ResultLogMaxMin(2, "TEMP", 0.5, 300.0, 1, 290.0, 2)}});
  double time = 0.0;
  std::map<std::string, ResultLogMaxMin*> rows;
  // The map receives pointers to the rows the set holds, not copies, so these rows must not be
  // deleted here.
  ASSERT_TRUE(object.get_log_maxmin(2, time, rows));
  // Handed back as they are, then with one of them replaced by a new row and one row added.
  object.set_log_maxmin(2, time, rows);
  // erase drops just the pointer in this map; the old TEMP row still belongs to the set, which has
  // to release it when the new one comes in.
  rows.erase("TEMP");
  rows["TEMP"] = new ResultLogMaxMin(2, "TEMP", 0.5, 310.0, 1, 280.0, 2);
  rows["UT"] = new ResultLogMaxMin(2, "UT", 0.5, 0.25, 0, 0.0, 0);
  // This map mixes a row the set already holds, SIGVM, with two new ones, so the set has to keep
  // the first and release only the old TEMP.
  object.set_log_maxmin(2, 0.75, rows);
  std::map<std::string, ResultLogMaxMin*> back;
  ASSERT_TRUE(object.get_log_maxmin(2, time, back));
  EXPECT_EQ(time, 0.75);
  ASSERT_EQ(back.size(), 3u);
  // Reading name, value and node of SIGVM touches the memory of the row handed back twice, which
  // shows that it is still alive and unchanged.
  EXPECT_EQ(back["SIGVM"]->name, "SIGVM");
  EXPECT_EQ(back["SIGVM"]->maxValue, 9.0);
  EXPECT_EQ(back["SIGVM"]->minNode, 4u);
  EXPECT_EQ(back["TEMP"]->maxValue, 310.0);
  EXPECT_EQ(back["UT"]->maxValue, 0.25);
}
