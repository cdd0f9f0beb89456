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
