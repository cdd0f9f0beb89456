// The display bounding box and the offsets of an exploded view.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <list>

#include "BoundingBox.h"
#include "ExceptionHandler.h"

using namespace kvMsh;

namespace {

BoundingBox box(double x0, double x1, double y0, double y1, double z0, double z1) {
  const double b[6] = {x0, x1, y0, y1, z0, z1};
  return BoundingBox(0, b);
}

}  // namespace

TEST(BoundingBox, GrowingQueriesAndRefusals) {
  const BoundingBox b = box(0, 1, 2, 3, 4, 5);
  EXPECT_EQ(b.getMin()[1], 2.0);
  EXPECT_EQ(b.getMax()[2], 5.0);
  BoundingBox empty;
  EXPECT_FALSE(empty.IsValid());
  EXPECT_EQ(empty.getMin()[0], std::numeric_limits<double>::max());
  const double p[3] = {1, 2, 3};
  empty.IncludeCoor(p);
  EXPECT_EQ(empty.getMin()[2], 3.0);
  EXPECT_EQ(empty.getMax()[2], 3.0);
  BoundingBox fast;
  fast.IncludeCoorFast({1, 2, 3});
  EXPECT_EQ(fast.getMax()[0], 1.0);
  EXPECT_EQ(fast.getMin()[0], std::numeric_limits<double>::max());
  std::vector<std::vector<double>> points{{1, 5, 2}, {-1, 6, 0}, {0, 4, 3}};
  BoundingBox fromPoints = box(-9, 9, -9, 9, -9, 9);
  fromPoints.IncludeCoors(points);
  EXPECT_EQ(fromPoints.GetXSize(), 2.0);
  EXPECT_EQ(fromPoints.getMin()[1], 4.0);
  std::vector<std::vector<double>> none;
  fromPoints.IncludeCoors(none);
  EXPECT_EQ(fromPoints.GetXSize(), 2.0);
  EXPECT_THROW(fromPoints.IncludeFirstCoor({1, 2}), Viraz::ExceptionHandler);
  EXPECT_THROW(fromPoints.AddOffset(std::vector<double>{1, 2, 3, 4}), Viraz::ExceptionHandler);

  const BoundingBox unit = box(0, 1, 0, 1, 0, 1);
  EXPECT_TRUE(unit.Intersects(box(1, 2, 0, 1, 0, 1)));
  EXPECT_FALSE(unit.Intersects(box(1.0001, 2, 0, 1, 0, 1)));
  BoundingBox a = box(1, 2, 0, 1, 0, 1), c = box(5, 6, 5, 6, 5, 6);
  std::list<BoundingBox*> list{&c};
  EXPECT_FALSE(unit.Intersects(list));
  list.push_back(&a);
  EXPECT_TRUE(unit.Intersects(list));
  std::vector<BoundingBox*> vec;
  EXPECT_FALSE(unit.Intersects(vec));
  const BoundingBox cut = unit.GetIntersection(box(0.5, 3, -1, 0.25, 2, 3));
  EXPECT_EQ(cut.getMin()[0], 0.5);
  EXPECT_EQ(cut.getMax()[1], 0.25);
  EXPECT_GT(cut.getMin()[2], cut.getMax()[2]);
  const double inside[3] = {0.5, 0.5, 0.5}, out[3] = {2, 2, 2};
  EXPECT_EQ(unit.MaxOutsideDistance2(inside), 0.0);
  EXPECT_EQ(unit.MaxOutsideDistance2(out), 3.0);
  EXPECT_EQ(unit.MaxOutsideAxialDistance(out), 1.0);
  EXPECT_TRUE(unit.IsMaxOutsideDistance2SmallerThan(inside, 0));
  EXPECT_FALSE(unit.IsMaxOutsideDistance2SmallerThan(out, 3));
  EXPECT_TRUE(unit.IsMaxOutsideDistance2SmallerThan(out, 3.5));

  BoundingBox s = box(0, 2, 0, 2, 0, 2);
  s.Scale(2);
  EXPECT_EQ(s.getMin()[0], -1.0);
  EXPECT_EQ(s.getMax()[2], 3.0);
  s.Scale(1);
  EXPECT_EQ(s.GetDiagonal(), std::sqrt(48.0));
  s.Inflate(1);
  EXPECT_EQ(s.GetVolume(), 216.0);
  const double shift[3] = {1, 1, 1};
  s.AddOffset(shift);
  s.RemoveOffset(shift);
  EXPECT_EQ(s.getMin()[0], -2.0);
  EXPECT_EQ(BoundingBox::GetCenter({}), (std::vector<double>{0, 0, 0}));
  BoundingBox far = box(2, 3, 0, 1, 0, 1);
  EXPECT_EQ(BoundingBox::GetCenter({&a, &far}), (std::vector<double>{2, 0.5, 0.5}));
  EXPECT_TRUE(box(0, 1, 0, 1, 0, 0).Is2D());
  EXPECT_FALSE(unit.Is2D());
  EXPECT_TRUE(unit.IsEqualInSize(box(0, 1 + 5e-7, 0, 1, 0, 1)));
  EXPECT_FALSE(unit.IsEqualInSize(box(1, 2, 0, 1, 0, 1)));
  BoundingBox reset = unit;
  reset.setId(4);
  reset.Reset();
  EXPECT_EQ(reset.getId(), 0u);
  EXPECT_FALSE(reset.IsValid());
}

TEST(BoundingBox, ExplodedViewOffsets) {
  std::vector<BoundingBox*> boxes;
  EXPECT_TRUE(BoundingBox::GetExplodedBBOffsets(0, 1, boxes, {}).empty());
  BoundingBox one = box(0, 1, 0, 1, 0, 1);
  boxes = {&one};
  auto offsets = BoundingBox::GetExplodedBBOffsets(0, 1, boxes, {});
  ASSERT_EQ(offsets.size(), 1u);
  EXPECT_EQ(offsets[0], (std::vector<double>{0, 0, 0}));
  EXPECT_NEAR(one.GetXSize(), 1.2, 1e-15);

  // Two equal cubes at one place: the second moves along (1, 1, 1) until it clears.
  BoundingBox a = box(0, 1, 0, 1, 0, 1), b = box(0, 1, 0, 1, 0, 1);
  boxes = {&a, &b};
  offsets = BoundingBox::GetExplodedBBOffsets(0, 1, boxes, {});
  EXPECT_EQ(offsets[0], (std::vector<double>{0, 0, 0}));
  const double step = 0.01 * std::sqrt(3 * 1.2 * 1.2) / std::sqrt(3.0);
  const double moved = offsets[1][0];
  EXPECT_GT(moved, 1.2);
  EXPECT_NEAR(moved / step, std::round(moved / step), 1e-6);
  EXPECT_EQ(offsets[1][0], offsets[1][2]);
  EXPECT_FALSE(a.Intersects(b));

  // A box a little off the cluster's centre moves away along that direction.
  BoundingBox c1 = box(0, 1, 0, 1, 0, 1), c2 = box(1e-4, 1 + 1e-4, 0, 1, 0, 1);
  boxes = {&c1, &c2};
  offsets = BoundingBox::GetExplodedBBOffsets(0, 1, boxes, {});
  EXPECT_GT(offsets[1][0], 1.0);
  EXPECT_EQ(offsets[1][1], 0.0);
  EXPECT_EQ(offsets[1][2], 0.0);

  // Mode 1 moves along x only; the factor scales the offsets, not the placement; the entry
  // order is that of the input, the placing order that of the volumes.
  BoundingBox big = box(0, 4, 0, 4, 0, 4), small = box(1, 2, 1, 2, 1, 2),
              apart = box(50, 51, 0, 1, 0, 1);
  boxes = {&big, &small, &apart};
  offsets = BoundingBox::GetExplodedBBOffsets(1, 2, boxes, {});
  EXPECT_EQ(boxes[0], &small);
  EXPECT_EQ(offsets[1], (std::vector<double>{0, 0, 0}));
  EXPECT_EQ(offsets[0][1], 0.0);
  EXPECT_EQ(offsets[0][2], 0.0);
  EXPECT_NE(offsets[0][0], 0.0);
  EXPECT_EQ(offsets[2], (std::vector<double>{0, 0, 0}));
  EXPECT_EQ(big.getId(), 0u);

  // Boxes of equal volume keep their order.
  BoundingBox e1 = box(0, 1, 0, 1, 0, 1), e2 = box(3, 4, 0, 1, 0, 1), e3 = box(6, 7, 0, 1, 0, 1);
  boxes = {&e3, &e1, &e2};
  BoundingBox::GetExplodedBBOffsets(0, 1, boxes, {});
  EXPECT_EQ(boxes, (std::vector<BoundingBox*>{&e3, &e1, &e2}));

  // Fixed boxes start the cluster and get no entry.
  BoundingBox fixed = box(0, 1, 0, 1, 0, 1), moving = box(0.5, 1.5, 0, 1, 0, 1);
  boxes = {&moving};
  offsets = BoundingBox::GetExplodedBBOffsets(1, 1, boxes, {&fixed});
  ASSERT_EQ(offsets.size(), 1u);
  EXPECT_GT(offsets[0][0], 0.0);
  EXPECT_EQ(fixed.GetXSize(), 1.0);

  BoundingBox emptyBox;
  boxes = {&one, &emptyBox};
  EXPECT_THROW(BoundingBox::GetExplodedBBOffsets(0, 1, boxes, {}), Viraz::ExceptionHandler);
  EXPECT_NEAR(one.GetXSize(), 1.2, 1e-15);
}

// A body much larger than the cluster it leaves (a housing about a bolt of one centre, or a
// housing about a small fixed part) moves in steps of a hundredth of the cluster's diagonal:
// it moves until it clears, however many steps that takes, and no farther.
TEST(BoundingBox, ExplodedBodiesMuchLargerThanTheClusterClearIt) {
  struct Case {
    int mode;
    double half;  // half the housing's edge; the bolt's is 0.5
    bool fixedBolt;
    std::vector<int> axes;  // the axes it moves along
  };
  for (const Case& c : {Case{0, 150, false, {0, 1, 2}}, Case{1, 300, false, {0}},
                        Case{3, 300, true, {2}}}) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + ", half edge " + std::to_string(c.half));
    BoundingBox bolt = box(-0.5, 0.5, -0.5, 0.5, -0.5, 0.5);
    BoundingBox housing = box(-c.half, c.half, -c.half, c.half, -c.half, c.half);
    std::vector<BoundingBox*> boxes{&housing};
    if (!c.fixedBolt) boxes.insert(boxes.begin(), &bolt);
    const auto offsets = BoundingBox::GetExplodedBBOffsets(
        c.mode, 1, boxes, c.fixedBolt ? std::vector<BoundingBox*>{&bolt} : std::vector<BoundingBox*>{});
    const std::vector<double>& moved = offsets.back();
    EXPECT_FALSE(housing.Intersects(bolt));
    // The bolt as placed (enlarged by a fifth unless fixed), its diagonal, and the step.
    const double boltHalf = c.fixedBolt ? 0.5 : 0.6;
    const double step = 0.01 * 2 * boltHalf * std::sqrt(3.0) / std::sqrt(double(c.axes.size()));
    const double need = boltHalf + 1.2 * c.half;  // the move on an axis that clears
    for (int axis = 0; axis < 3; ++axis) {
      if (std::find(c.axes.begin(), c.axes.end(), axis) == c.axes.end()) {
        EXPECT_EQ(moved[axis], 0.0) << axis;
        continue;
      }
      EXPECT_GT(moved[axis], need) << axis;
      EXPECT_LE(moved[axis], need + step * (1 + 1e-9)) << axis;
    }
  }
}
