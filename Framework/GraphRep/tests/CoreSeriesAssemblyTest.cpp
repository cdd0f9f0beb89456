/*
 * Checks how CoreSeriesAssembly keeps one CoreSeriesGroup for each series type and row, and above
 * all who owns a group. The helper builds groups on the heap; the assembly owns those it accepts,
 * while a refused group stays with the test and can be offered again. Several checks read a group
 * after a call that must not have destroyed it, so the order of calls matters.
 */
#include <gtest/gtest.h>

#include "CoreSeriesAssembly.h"

using namespace kvGph;

namespace {

// A group with n series; `alive` counts the series of all groups made here that still exist.
CoreSeriesGroup* group(int n, int xUnit = 1) {
  auto* g = new CoreSeriesGroup(kvUnit::kvQuantity(4), kvUnit::kvQuantity(13),
                                kvUnit::UnitType(xUnit), kvUnit::UnitType(2));
  for (int i = 0; i < n; ++i) {
    g->append(new CoreSerie(QStringLiteral("s%1").arg(i), {double(i)}, {1.0}, CalculatedLine,
                            QColor(Qt::blue)));
  }
  return g;
}

}  // namespace

TEST(CoreSeriesAssemblyTest, StoringReplacesAndRefuses) {
  CoreSeriesAssembly store;
  CoreSeriesGroup* g1 = group(1);
  CoreSeriesGroup* g2 = group(2);
  EXPECT_TRUE(store.setSeriesGroup(TestDataSeries, 3, g1));
  EXPECT_TRUE(store.setSeriesGroup(TestDataSeries, 3, g2));  // g1 is destroyed
  EXPECT_EQ(store.getUnlinkedSeries(TestDataSeries, 3), g2);
  // Storing the group that is already there must not count as replacing it, or the next line would
  // read a destroyed group.
  EXPECT_TRUE(store.setSeriesGroup(TestDataSeries, 3, g2));  // the same group stays
  EXPECT_EQ(store.getUnlinkedSeries(TestDataSeries, 3)->getNumSeries(), 2);
  store.set(TestDataSeries, 3, g2);
  EXPECT_EQ(store.getUnlinkedSeries(TestDataSeries, 3), g2);

  CoreSeriesGroup* g = group(1);
  // A refused call must leave g alive, because the merges below use the same pointer.
  EXPECT_FALSE(store.setSeriesGroup(SeriesGroupType(5), 0, g));
  EXPECT_FALSE(store.setSeriesGroup(CalculatedSeries, 0, nullptr));
  EXPECT_FALSE(store.hasUnlinkedSeries(SeriesGroupType(5), 0));
  EXPECT_EQ(store.getUnlinkedSeries(CalculatedSeries, 0), nullptr);

  store.merge(TestDataSeries, 3, g);  // row taken: the caller keeps g
  EXPECT_EQ(store.getUnlinkedSeries(TestDataSeries, 3), g2);
  store.merge(TestDataSeries, 1, g);
  EXPECT_EQ(store.getUnlinkedSeries(TestDataSeries, 1), g);

  // set stores a null group as a row of its own: the row exists, its group is null and it counts 0
  // series.
  store.set(TestDataSeries, 7, nullptr);
  EXPECT_TRUE(store.hasUnlinkedSeries(TestDataSeries, 7));
  EXPECT_EQ(store.getUnlinkedSeries(TestDataSeries, 7), nullptr);
  EXPECT_EQ(store.getNumSeriesGroups(7), 0);
}

TEST(CoreSeriesAssemblyTest, AddingMovesSeriesIntoTheStoredGroup) {
  CoreSeriesAssembly store;
  CoreSeriesGroup* g1 = group(2);
  CoreSeriesGroup* g2 = group(1);
  // Kept from before the move; finding the same address at index 2, after the two series of g1,
  // shows that the series was not copied.
  CoreSerie* moved = g2->getSerie(0);
  store.addSeriesGroup(CalculatedSeries, 0, g1);
  store.addSeriesGroup(CalculatedSeries, 0, g2);  // g2 is gone, its series are not
  ASSERT_EQ(store.getUnlinkedSeries(CalculatedSeries, 0), g1);
  ASSERT_EQ(g1->getNumSeries(), 3);
  EXPECT_EQ(g1->getSerie(2), moved);
  store.addSeriesGroup(CalculatedSeries, 0, g1);  // its own group: nothing
  store.addSeriesGroup(CalculatedSeries, 0, nullptr);
  EXPECT_EQ(g1->getNumSeries(), 3);

  // A row holding null has no group to append to, so g3 itself is stored.
  store.set(CalculatedSeries, 4, nullptr);
  CoreSeriesGroup* g3 = group(1);
  store.addSeriesGroup(CalculatedSeries, 4, g3);
  EXPECT_EQ(store.getUnlinkedSeries(CalculatedSeries, 4), g3);
}

TEST(CoreSeriesAssemblyTest, CountsUnitsAndTypes) {
  CoreSeriesAssembly store({kvUnit::kvQuantity(8)}, {kvUnit::UnitType(1)}, {Independent});
  store.setSeriesGroup(TestDataSeries, 0, group(2));
  store.setSeriesGroup(CalculatedSeries, 0, group(3));
  // The count is of series over both types in the row, 2 + 3, not of groups.
  EXPECT_EQ(store.getNumSeriesGroups(0), 5);
  EXPECT_EQ(store.getNumSeriesGroups(1), 0);

  store.setUnits(CalculatedSeries, {kvUnit::UnitType(7), kvUnit::UnitType(8)});
  EXPECT_EQ(store.getUnlinkedSeries(CalculatedSeries, 0)->getUnit(0), kvUnit::UnitType(7));
  EXPECT_EQ(store.getUnlinkedSeries(CalculatedSeries, 0)->getUnit(1), kvUnit::UnitType(8));
  // Units of the test data stay at 1, although the same call on the calculated type took effect.
  // Below, a list of three is refused whole.
  store.setUnits(TestDataSeries, {kvUnit::UnitType(7), kvUnit::UnitType(8)});
  EXPECT_EQ(store.getUnlinkedSeries(TestDataSeries, 0)->getUnit(0), kvUnit::UnitType(1));
  store.setUnits(CalculatedSeries, {kvUnit::UnitType(9), kvUnit::UnitType(9), kvUnit::UnitType(9)});
  EXPECT_EQ(store.getUnlinkedSeries(CalculatedSeries, 0)->getUnit(0), kvUnit::UnitType(7));

  EXPECT_FALSE(
      CoreSeriesAssembly::isSameTypeGroup(nullptr, store.getUnlinkedSeries(TestDataSeries, 0)));
  // All three groups are empty and c differs only in its x unit, 9 against 1. They never enter the
  // store, so the test frees them.
  std::unique_ptr<CoreSeriesGroup> a(group(0)), b(group(0)), c(group(0, 9));
  EXPECT_TRUE(CoreSeriesAssembly::isSameTypeGroup(a.get(), b.get()));
  EXPECT_FALSE(CoreSeriesAssembly::isSameTypeGroup(a.get(), c.get()));

  store.clearSeriesGroup(TestDataSeries);
  EXPECT_FALSE(store.hasUnlinkedSeries(TestDataSeries, 0));
  EXPECT_TRUE(store.hasUnlinkedSeries(CalculatedSeries, 0));
  store.clear();
  EXPECT_TRUE(store.quantities.empty());
  EXPECT_FALSE(store.hasUnlinkedSeries(CalculatedSeries, 0));
}

TEST(CoreSeriesAssemblyTest, CopiesStayIntactAfterTheSourceIsClearedOrReplaced) {
  auto* source =
      new CoreSeriesAssembly({kvUnit::kvQuantity(8)}, {kvUnit::UnitType(1)}, {Independent},
                             {{0, group(2)}, {5, nullptr}}, {{1, group(1)}});
  CoreSeriesAssembly copy(*source);
  CoreSeriesAssembly assigned;
  // Row 9 exists before the assignment, to show that assigning drops old rows instead of merging.
  assigned.setSeriesGroup(TestDataSeries, 9, group(4));
  assigned = *source;
  EXPECT_FALSE(assigned.hasUnlinkedSeries(TestDataSeries, 9));

  // The source and its groups are gone before the checks; a copy that shared them would read freed
  // memory.
  source->clear();
  delete source;
  for (const CoreSeriesAssembly* store : {&copy, &assigned}) {
    ASSERT_NE(store->getUnlinkedSeries(TestDataSeries, 0), nullptr);
    EXPECT_EQ(store->getUnlinkedSeries(TestDataSeries, 0)->getSerie(1)->name, QStringLiteral("s1"));
    EXPECT_TRUE(store->hasUnlinkedSeries(TestDataSeries, 5));
    EXPECT_EQ(store->getUnlinkedSeries(TestDataSeries, 5), nullptr);
    EXPECT_EQ(store->getNumSeriesGroups(1), 1);
    EXPECT_EQ(store->quantities.size(), 1u);
  }
  assigned = assigned;
  EXPECT_EQ(assigned.getNumSeriesGroups(0), 2);
}
