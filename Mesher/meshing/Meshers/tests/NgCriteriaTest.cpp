// The netgen criteria: presets, user growth data, stream round trips and bad input, the
// simple criteria's setters and their values taken from an existing mesh.

#include <gtest/gtest.h>

#include <atomic>
#include <sstream>

#include "KMESHCreator.h"
#include "KORVANException.h"
#include "NgProxyCriteria.h"

namespace {
int study() {
  static std::atomic<int> s{8100};
  return ++s;
}
std::string saved(KMESHCriteria& c) {
  std::ostringstream os;
  c.save_to_stream(os);
  return os.str();
}
}  // namespace

TEST(NgCriteria, NamesDimensionsAndInitialStream) {
  const int st = study();
  NgProxyCriteria c(1, st, KMESHCreator::get());
  NgProxyCriterion2D c2(2, st, KMESHCreator::get());
  NgProxySimpleCriterion2D s2(3, st, KMESHCreator::get());
  NgProxySimpleCriterion3D s3(4, st, KMESHCreator::get());
  EXPECT_STREQ(c.get_name(), "NgCriterion");
  EXPECT_STREQ(c2.get_name(), "NgCriterion2D");
  EXPECT_STREQ(s2.get_name(), "NgSimpleCriterion2D");
  EXPECT_STREQ(s3.get_name(), "NgSimpleCriterion3D");
  EXPECT_EQ(c.get_dimension(), 3);
  EXPECT_EQ(c2.get_dimension(), 2);
  EXPECT_EQ(s2.get_dimension(), 2);
  EXPECT_EQ(s3.get_dimension(), 3);
  EXPECT_EQ(saved(c), "1000 2 1 1");
  EXPECT_EQ(saved(c2), "1000 2 1 1 0");
  EXPECT_EQ(saved(s2), "1 0 0 0");
  EXPECT_EQ(saved(s3), "1 0 0 0 0");
}

TEST(NgCriteria, FinenessPresetsAndUserData) {
  struct Case {
    int level;
    double growth, perEdge, perRadius;
  } cases[] = {{0, 0.8, 0.3, 1.0}, {1, 0.5, 0.5, 1.5}, {3, 0.2, 1.5, 3.0},
               {4, 0.1, 3.0, 5.0}, {2, 0.3, 1.0, 2.0}, {9, 0.3, 1.0, 2.0}};
  for (const Case& k : cases) {
    NgProxyCriteria c(1, study(), KMESHCreator::get());
    c.set_fineness(NgProxyCriteria::Fine);
    c.set_fineness(static_cast<NgProxyCriteria::Fineness>(k.level));
    double g, e, r;
    c.get_growth_rate_data(g, e, r);
    EXPECT_DOUBLE_EQ(g, k.growth) << k.level;
    EXPECT_DOUBLE_EQ(e, k.perEdge) << k.level;  // densities stay real: 0.3 is not 0
    EXPECT_DOUBLE_EQ(r, k.perRadius) << k.level;
  }
  NgProxyCriteria fresh(1, study(), KMESHCreator::get());
  fresh.set_fineness(NgProxyCriteria::Moderate);  // the current level: nothing changes
  double g, e, r;
  fresh.get_growth_rate_data(g, e, r);
  EXPECT_DOUBLE_EQ(r, 3.0);
  fresh.set_growth_rate_data(0.25, 2, 4);
  EXPECT_EQ(saved(fresh), "1000 5 0.25 2 4 1 1");
  fresh.set_growth_rate_data(0.25, 1.5, 4);
  fresh.get_growth_rate_data(g, e, r);
  EXPECT_DOUBLE_EQ(e, 1.5);
}

TEST(NgCriteria, StreamsReadBackAndStopAtBadInput) {
  NgProxyCriteria c(1, study(), KMESHCreator::get());
  std::istringstream in("100 5 0.4 2 3 0 1");
  c.load_from_stream(in);
  EXPECT_EQ(saved(c), "100 5 0.4 2 3 0 1");
  EXPECT_FALSE(c.isQuadratic());
  EXPECT_TRUE(c.isOptimized());

  NgProxyCriteria d(2, study(), KMESHCreator::get());
  std::istringstream bad("100 word 3 0 0");
  d.load_from_stream(bad);
  EXPECT_TRUE(bad.bad());
  EXPECT_EQ(saved(d), "100 2 1 1");

  NgProxyCriterion2D q(3, study(), KMESHCreator::get());
  q.SetQuadAllowed(true);
  std::istringstream shortStream("10 2 1 1");
  q.load_from_stream(shortStream);
  EXPECT_FALSE(q.GetQuadAllowed());

  NgProxySimpleCriterion3D s(4, study(), KMESHCreator::get());
  std::istringstream simple("7.9 0.5 2.5 1 9");
  s.load_from_stream(simple);
  EXPECT_EQ(s.get_segments_count(), 7);
  EXPECT_DOUBLE_EQ(s.get_max_element_volume(), 9);
  EXPECT_TRUE(s.get_enable_quadrangles());
}

// A segment count read beyond what an int holds is bad input like a word: the count and every
// later field keep their values.
TEST(NgCriteria, SimpleCountBeyondAnIntIsBadInput) {
  for (const char* text : {"1e300 0.5 2.5 1 9", "3e9 0.5 2.5 1 9", "-3e9 0.5 2.5 1 9"}) {
    NgProxySimpleCriterion3D s(5, study(), KMESHCreator::get());
    s.set_segments_count(4);
    std::istringstream in(text);
    s.load_from_stream(in);
    EXPECT_TRUE(in.bad()) << text;
    EXPECT_EQ(s.get_segments_count(), 4) << text;
    EXPECT_DOUBLE_EQ(s.get_local_length(), 0.0) << text;
    EXPECT_DOUBLE_EQ(s.get_max_element_volume(), 0.0) << text;
    EXPECT_FALSE(s.get_enable_quadrangles()) << text;
  }
  // The largest count an int holds still reads, truncated towards zero.
  NgProxySimpleCriterion3D s(6, study(), KMESHCreator::get());
  std::istringstream in("2147483647.5 0 0 0 0");
  s.load_from_stream(in);
  EXPECT_FALSE(in.bad());
  EXPECT_EQ(s.get_segments_count(), 2147483647);
}

TEST(NgCriteria, SimpleSettersKeepOneOfCountAndLength) {
  NgProxySimpleCriterion3D s(1, study(), KMESHCreator::get());
  try {
    s.set_segments_count(0);
    ADD_FAILURE();
  } catch (const KORVANException& e) {
    EXPECT_NE(std::string(e.what()).find("-=*Error: segments number must be positive"), std::string::npos);
  }
  try {
    s.set_local_length(0.0);
    ADD_FAILURE();
  } catch (const KORVANException& e) {
    EXPECT_NE(std::string(e.what()).find("-=*Error: segment length must be larger than zero"), std::string::npos);
  }
  s.set_local_length(0.5);
  EXPECT_EQ(s.get_segments_count(), 0);
  s.set_segments_count(4);
  EXPECT_DOUBLE_EQ(s.get_local_length(), 0.0);
  s.set_max_element_area(-1);
  EXPECT_DOUBLE_EQ(s.get_max_element_area(), 0.0);
  s.set_max_element_volume(2);
  s.set_zero_volume_ifneeded();
  EXPECT_DOUBLE_EQ(s.get_max_element_volume(), 0.0);
}
