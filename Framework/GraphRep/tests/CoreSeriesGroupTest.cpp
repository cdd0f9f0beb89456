/*
 * Checks the value lists of a CoreSerie and the CoreSeriesGroup that holds such series by pointer.
 * The cases cover x ranges, reads and writes with a wrong index, unit lists of a wrong length, and
 * deep copies. A series passed to append belongs to the group, and a null series still takes an
 * index. The ownership tests clear or destroy one side, then read the other.
 */
#include <gtest/gtest.h>

#include <limits>

#include "CoreSeriesGroup.h"

using namespace kvGph;

namespace {

// A range over no values is expected inverted, min at kMax and max at -kMax, which no real data
// gives.
constexpr double kMax = std::numeric_limits<double>::max();

CoreSerie* serie(const char* name, std::vector<double> x) {
  std::vector<double> y(x.size(), 1.0);
  return new CoreSerie(QString::fromLatin1(name), x, y, TestDataLine, QColor(Qt::red));
}

std::vector<QString> names(const CoreSeriesGroup& g) {
  std::vector<QString> out;
  for (int i = 0; i < g.getNumSeries(); ++i) out.push_back(g.getSerie(i)->name);
  return out;
}

}  // namespace

TEST(CoreSerieTest, DefaultAndBuiltSeries) {
  const CoreSerie d;
  EXPECT_EQ(d.name, QStringLiteral("Unnamed Serie"));
  EXPECT_EQ(d.color, QColor(Qt::black));
  EXPECT_EQ(d.lineType, DefaultLine);
  // Both start at 0 so that a call that writes nothing would fail the checks.
  double min = 0, max = 0;
  d.getXMinMax(min, max);
  EXPECT_EQ(min, kMax);
  EXPECT_EQ(max, -kMax);

  CoreSerie s(QStringLiteral("s"), {3, 1, 2}, {0, 0, 0}, CalculatedLine, QColor(Qt::blue));
  s.getXMinMax(min, max);
  EXPECT_EQ(min, 1);
  EXPECT_EQ(max, 3);
  EXPECT_EQ(s.lineType, CalculatedLine);

  // Two x values against one y value: the whole series is left empty, and even the name and colour
  // passed in are dropped.
  const CoreSerie bad(QStringLiteral("bad"), {3, 1}, {0}, CalculatedLine, QColor(Qt::blue));
  EXPECT_TRUE(bad.name.isEmpty());
  EXPECT_TRUE(bad.xValues.empty());
  EXPECT_TRUE(bad.yValues.empty());
  EXPECT_FALSE(bad.color.isValid());

  s.setValues(0, {5, -1});
  s.getXMinMax(min, max);
  EXPECT_EQ(min, -1);
  EXPECT_EQ(max, 5);
  // Column 1 is y, so the x range stays at -1 to 5; column 2 does not exist and is ignored.
  s.setValues(1, {9});
  s.getXMinMax(min, max);
  EXPECT_EQ(min, -1);
  s.setValues(2, {100, 200});
  EXPECT_EQ(s.xValues, (std::vector<double>{5, -1}));

  std::vector<double> v{42};
  EXPECT_FALSE(s.getValues(2, v));
  EXPECT_EQ(v, std::vector<double>{42});
  EXPECT_TRUE(s.getValues(1, v));
  EXPECT_EQ(v, std::vector<double>{9});

  // After setting y alone the lists differ in length: the points are paired up to the shorter.
  std::vector<double> x, y;
  s.getXYVectors(x, y);
  EXPECT_EQ(x, std::vector<double>{5});
  EXPECT_EQ(y, std::vector<double>{9});
}

TEST(CoreSeriesGroupTest, IndicesAxesAndUnits) {
  CoreSeriesGroup g(kvUnit::kvQuantity(4), kvUnit::kvQuantity(13), kvUnit::UnitType(7),
                    kvUnit::UnitType(8));
  g.append(serie("a", {0, 4}));
  // The cast picks the overload for a series; a plain nullptr would fit the one for a group as
  // well.
  g.append(static_cast<CoreSerie*>(nullptr));
  EXPECT_EQ(g.getNumSeries(), 2);
  EXPECT_EQ(g.getNumYAxisColumns(), 2);
  EXPECT_NE(g.getSerie(0), nullptr);
  EXPECT_EQ(g.getSerie(1), nullptr);
  EXPECT_EQ(g.getSerie(2), nullptr);
  EXPECT_EQ(g.getSerie(-1), nullptr);

  std::vector<double> v{1};
  EXPECT_FALSE(g.getSerieValues(-1, 0, v));
  EXPECT_FALSE(g.getSerieValues(1, 0, v));
  EXPECT_FALSE(g.getSerieValues(5, 0, v));
  g.setSerieValues(-1, 0, {3});
  g.setSerieValues(9, 0, {3});
  EXPECT_TRUE(g.getSerieValues(0, 0, v));
  EXPECT_EQ(v, (std::vector<double>{0, 4}));

  EXPECT_EQ(g.getQuantity(0), kvUnit::kvQuantity(4));
  EXPECT_EQ(g.getQuantity(1), kvUnit::kvQuantity(13));
  EXPECT_EQ(g.getQuantity(2), kvUnit::kvQuantity(0));
  EXPECT_EQ(g.getUnit(2), kvUnit::UnitType(0));
  // Lists of one and of three are refused whole, so unit 0 is still 7; a list of two sets both
  // axes.
  g.setUnits({kvUnit::UnitType(1)});
  g.setUnits({kvUnit::UnitType(1), kvUnit::UnitType(2), kvUnit::UnitType(3)});
  EXPECT_EQ(g.getUnit(0), kvUnit::UnitType(7));
  g.setUnits({kvUnit::UnitType(1), kvUnit::UnitType(2)});
  EXPECT_EQ(g.getUnit(0), kvUnit::UnitType(1));
  EXPECT_EQ(g.getUnit(1), kvUnit::UnitType(2));
  g.setUnit(1, kvUnit::UnitType(9));
  g.setUnit(3, kvUnit::UnitType(10));
  EXPECT_EQ(g.getUnit(1), kvUnit::UnitType(9));
}

TEST(CoreSeriesGroupTest, XRangeOverSeries) {
  CoreSeriesGroup g;
  double min = 0, max = 0;
  g.getXMinMax(min, max);
  EXPECT_EQ(min, kMax);
  EXPECT_EQ(max, -kMax);
  g.append(serie("a", {0, 4}));
  g.append(static_cast<CoreSerie*>(nullptr));
  g.append(serie("b", {-2, 1}));
  g.getXMinMax(min, max);
  EXPECT_EQ(min, -2);
  EXPECT_EQ(max, 4);

  // Converting the x values of a series shows in the group's range.
  std::vector<double> x;
  ASSERT_TRUE(g.getSerieValues(0, 0, x));
  for (double& v : x) v *= 1000;
  // x is a separate vector, so the scaled values count only once written back: 4 becomes 4000.
  g.setSerieValues(0, 0, x);
  g.getXMinMax(min, max);
  EXPECT_EQ(max, 4000);
}

TEST(CoreSeriesGroupTest, CopiesAreDeepAndAssignmentReplaces) {
  CoreSeriesGroup source(kvUnit::kvQuantity(4), kvUnit::kvQuantity(9), kvUnit::UnitType(1),
                         kvUnit::UnitType(2));
  source.append(serie("s1", {1}));
  source.append(serie("s2", {2}));

  CoreSeriesGroup target;
  // Three series against two in the source: a leftover would show in the names.
  target.append(serie("t1", {1}));
  target.append(serie("t2", {1}));
  target.append(serie("t3", {1}));
  target = source;
  EXPECT_EQ(names(target), (std::vector<QString>{"s1", "s2"}));
  EXPECT_NE(target.getSerie(0), source.getSerie(0));
  EXPECT_EQ(target.getQuantity(1), kvUnit::kvQuantity(9));
  EXPECT_EQ(target.getSerie(1)->color, QColor(Qt::red));
  EXPECT_EQ(target.getSerie(1)->lineType, TestDataLine);

  target = target;
  EXPECT_EQ(target.getNumSeries(), 2);

  {
    CoreSeriesGroup copy(source);
    // Clearing drops the series but keeps the quantities, and the copy still has its own series.
    source.clear();
    EXPECT_EQ(source.getNumSeries(), 0);
    EXPECT_EQ(source.getQuantity(0), kvUnit::kvQuantity(4));
    EXPECT_EQ(names(copy), (std::vector<QString>{"s1", "s2"}));
  }
  EXPECT_EQ(names(target), (std::vector<QString>{"s1", "s2"}));
}

TEST(CoreSeriesGroupTest, AppendingAGroupMovesItsSeries) {
  CoreSeriesGroup a;
  a.append(serie("a", {1}));
  auto* b = new CoreSeriesGroup;
  b->append(serie("b1", {1}));
  b->append(serie("b2", {1}));
  CoreSerie* moved = b->getSerie(0);
  a.append(b);
  // a now holds these series, so b must let go of them before it is deleted, or the names below
  // would be read from destroyed objects.
  b->releaseSeries();
  delete b;
  EXPECT_EQ(names(a), (std::vector<QString>{"a", "b1", "b2"}));
  EXPECT_EQ(a.getSerie(1), moved);

  a.append(&a);  // a group never takes its own series twice
  // Unlike a null series, a null group adds no index: the count stays 3.
  a.append(static_cast<const CoreSeriesGroup*>(nullptr));
  EXPECT_EQ(a.getNumSeries(), 3);
}
