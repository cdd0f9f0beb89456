#include <gtest/gtest.h>

#include <cmath>

#include "CFTools.h"

using namespace kvNum;

TEST(CFTools, ZeroToSmall) {
  const struct {
    double in, out;
  } cases[] = {{0.0, 1e-15}, {-1e-20, -1e-15}, {2.0, 2.0}, {-3.0, -3.0}, {1e-15, 1e-15}};
  for (const auto& c : cases) {
    double v = c.in;
    CFTools::ZERO2SMALL(v, 1e-15);
    EXPECT_EQ(v, c.out) << c.in;
  }
  double v = std::nan("");
  CFTools::ZERO2SMALL(v, 1e-15);
  EXPECT_TRUE(std::isnan(v));
  EXPECT_EQ(CFTools::dTwoThree, 0.666666666666667);
}

TEST(CFTools, AverageSlopeOfTheLeadingPoints) {
  EXPECT_DOUBLE_EQ(CFTools::calculateAverageSlope({1, 2, 3, 4}, {2, 4, 6, 8}, 10), 2.0);
  // Up to and including the first point beyond the limit: x = 1 and 2 only.
  EXPECT_DOUBLE_EQ(CFTools::calculateAverageSlope({1, 2, 3, 4}, {2, 4, 100, -50}, 1.5), 2.0);
  // A first point beyond the limit does not end the walk.
  EXPECT_DOUBLE_EQ(CFTools::calculateAverageSlope({5, 6, 9}, {0, 3, 99}, 1), 3.0);
  EXPECT_EQ(CFTools::calculateAverageSlope({1}, {2}, 10), 0.0);
  EXPECT_EQ(CFTools::calculateAverageSlope({2, 2, 2}, {1, 2, 3}, 10), 0.0);
  EXPECT_EQ(CFTools::calculateAverageSlope({1, 2}, {1}, 10), 0.0);
}

// The slope of points far from x = 0 is the slope of the same points near it, and readings all
// at one x give 0 wherever that x lies: the raw sums of x and x² cancelled to rounding there (a
// slope of 0 for the line below read from x = 1e8, 16 for seven readings at x = 0.1).
TEST(CFTools, AverageSlopeDoesNotDependOnWhereThePointsLie) {
  for (const double offset : {0.0, 1e4, 1e7, 1e8, 1e9, -1e9}) {
    std::vector<double> x, y;
    for (int i = 0; i < 6; ++i) {
      x.push_back(offset + 0.5 * i);
      y.push_back(3 + 2 * 0.5 * i);
    }
    EXPECT_NEAR(CFTools::calculateAverageSlope(x, y, 1e300), 2.0, 1e-9) << offset;
    // Up to and including the first point beyond offset + 1.2: the first four.
    y[4] = 100;
    y[5] = -50;
    EXPECT_NEAR(CFTools::calculateAverageSlope(x, y, offset + 1.2), 2.0, 1e-9) << offset;
  }
  for (const double at : {0.1, 0.7, 1.1, 3.3, 12345.678, 1e8 + 0.5})
    for (const int n : {2, 3, 5, 7}) {
      std::vector<double> y;
      for (int i = 0; i < n; ++i) y.push_back(i);
      EXPECT_EQ(CFTools::calculateAverageSlope(std::vector<double>(n, at), y, 1e300), 0.0)
          << at << " " << n;
    }
}

TEST(CFTools, PowerBoundsAndGuesses) {
  EXPECT_TRUE(CFTools::Power_CHECK({1, 2}, {1, 0}, {1e9, 9}));
  EXPECT_FALSE(CFTools::Power_CHECK({1, 2}, {1, 1}, {1e9, 9}));
  EXPECT_TRUE(CFTools::Power_CHECK({1, 2}, {1, 1}, {1, 1}));

  std::vector<double> lo, up;
  ASSERT_TRUE(CFTools::Power_GUESS_BOUNDS({1, 2, 0, 4}, {50, 100, 7, 200}, 4, lo, up));
  EXPECT_EQ(lo, (std::vector<double>{-50, -10, -50, -10}));
  EXPECT_EQ(up, (std::vector<double>{50, 10, 50, 10}));
  EXPECT_FALSE(CFTools::Power_GUESS_BOUNDS({1, 2}, {1, 2}, 1, lo, up));
  EXPECT_FALSE(CFTools::Power_GUESS_BOUNDS({0, 0}, {1, 2}, 2, lo, up));
  EXPECT_FALSE(CFTools::Power_GUESS_BOUNDS({}, {}, 2, lo, up));

  std::vector<double> guess;
  ASSERT_TRUE(CFTools::Power_GUESS_BOUNDS({1, 2, 3}, {2, 8, 18}, 2, lo, up));
  CFTools::seedRandomGenerator(42);
  ASSERT_TRUE(CFTools::Power_GUESS1({1, 2, 3}, {2, 8, 18}, 2, lo, up, guess));
  for (int j = 0; j < 2; ++j) {
    EXPECT_GE(guess[j], lo[j]);
    EXPECT_LE(guess[j], up[j]);
    EXPECT_GE(std::fabs(guess[j]), CFTools::dSMALL);
  }
  std::vector<double> again;
  CFTools::seedRandomGenerator(42);
  CFTools::Power_GUESS1({1, 2, 3}, {2, 8, 18}, 2, lo, up, again);
  EXPECT_EQ(guess, again);
  EXPECT_FALSE(CFTools::Power_GUESS1({1}, {1}, 2, {0}, {1}, guess));
}

TEST(CFTools, OgdenChecksBoundsAndGuesses) {
  EXPECT_TRUE(CFTools::LAW69_CHECK(1, {1, 2, 1, 2, -1, -2}, 1, 1));
  EXPECT_FALSE(CFTools::LAW69_CHECK(1, {1, 2, 1, 2, -1, -0.5}, 1, 1));
  EXPECT_FALSE(CFTools::LAW69_CHECK(1, {1, 2}, 0, 1));
  EXPECT_FALSE(CFTools::LAW69_CHECK(0, {}, 1, 0));
  EXPECT_TRUE(CFTools::LAW69_CHECK(0, {}, 2, 0));
  EXPECT_FALSE(CFTools::LAW69_CHECK(0, {1, 2, -1, 1}, 2, 0));
  EXPECT_TRUE(CFTools::LAW69_CHECK(0, {1, 2, -1, 1}, 1, 0));
  EXPECT_TRUE(CFTools::LAW69_CHECK(1, {1, 2, 1, 2, -1, -2}, 5, 1));

  std::vector<double> lo, up;
  const std::vector<double> x = {1, 2}, y = {10, 20};
  ASSERT_TRUE(CFTools::LAW69_GUESS_BOUNDS(x, y, 2, lo, up));
  EXPECT_EQ(lo, (std::vector<double>{0, 0.5}));
  EXPECT_EQ(up, (std::vector<double>{10, 1.5}));
  ASSERT_TRUE(CFTools::LAW69_GUESS_BOUNDS(x, y, 4, lo, up));
  EXPECT_EQ(up, (std::vector<double>{10, 1.5, 0.5, 4.1}));
  ASSERT_TRUE(CFTools::LAW69_GUESS_BOUNDS(x, y, 6, lo, up));
  EXPECT_EQ(lo, (std::vector<double>{0, 0.5, 0, 1.0, -0.5, -4.1}));
  EXPECT_FALSE(CFTools::LAW69_GUESS_BOUNDS(x, y, 1, lo, up));
  EXPECT_FALSE(CFTools::LAW69_GUESS_BOUNDS({0, 0}, y, 2, lo, up));

  // Blocks of 2, 0 and 2 points: the union of the two boxes.
  ASSERT_TRUE(CFTools::LAW69_GUESS_BOUNDS({2, 0, 2}, {1, 2, 1, 2}, {10, 20, 40, 80}, 2, lo, up));
  EXPECT_EQ(lo, (std::vector<double>{0, 0.5}));
  EXPECT_EQ(up, (std::vector<double>{40, 1.5}));
  EXPECT_FALSE(CFTools::LAW69_GUESS_BOUNDS({0, 0, 0}, {}, {}, 2, lo, up));

  std::vector<double> guess;
  CFTools::seedRandomGenerator(7);
  ASSERT_TRUE(CFTools::LAW69_GUESS_BOUNDS(x, y, 6, lo, up));
  ASSERT_TRUE(CFTools::LAW69_GUESS1(6, lo, up, guess));
  EXPECT_TRUE(CFTools::LAW69_CHECK(1, guess, 1, 1));
}
