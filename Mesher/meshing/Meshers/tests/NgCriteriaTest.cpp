// The netgen criteria: presets, user growth data, stream round trips and bad input, the
// simple criteria's setters and their values taken from an existing mesh.

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <sstream>

#include "KMESHCreator.h"
#include "KORVANException.h"
#include "MesherTestSupport.h"
#include "MutationSupport.h"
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

// Damaged copies of a saved simple criterion (numbers made huge, negative or beyond an int,
// bytes flipped, cut, doubled or dropped), each loaded in a child process into a 2-D and a 3-D
// simple criterion of 4 segments: the count read is the whole part of the stream's first number,
// or, where that number is no count an int holds or no number at all, the stream is marked bad
// and the criterion keeps its 4 segments and every later field; what it holds then is saved and
// loads again as itself.
TEST(NgCriteria, DamagedSimpleStreamsLoadTheirCountOrAreBadInput) {
  NgProxySimpleCriterion3D source(1, study(), KMESHCreator::get());
  source.set_segments_count(12);
  source.set_max_element_area(3.5);
  source.set_max_element_volume(0.75);
  source.set_enable_quadrangles(true);
  const std::string valid = saved(source);
  ASSERT_EQ(valid, "12 0 3.5 1 0.75");
  const auto load = [](const std::string& file) -> std::string {
    std::ifstream in(file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    double first = 0.0;
    std::istringstream head(text);
    const bool number = static_cast<bool>(head >> first);
    const bool count = number && first > -2147483649.0 && first < 2147483648.0;
    bool bad = false;
    for (const int dimension : {2, 3}) {
      std::unique_ptr<NgProxySimpleCriterion2D> c;
      if (dimension == 2)
        c = std::make_unique<NgProxySimpleCriterion2D>(2, study(), KMESHCreator::get());
      else
        c = std::make_unique<NgProxySimpleCriterion3D>(3, study(), KMESHCreator::get());
      c->set_segments_count(4);
      const std::string before = saved(*c);
      std::istringstream stream(text);
      c->load_from_stream(stream);
      const std::string what = std::to_string(dimension) + "-D: ";
      if (count && c->get_segments_count() != static_cast<int>(first))
        return what + "the count " + std::to_string(c->get_segments_count()) + " read from " + text;
      if (!count && (!stream.bad() || saved(*c) != before))
        return what + "no count in " + text + " but " + saved(*c) + (stream.bad() ? "" : ", the stream good");
      bad = bad || stream.bad();
      std::unique_ptr<NgProxySimpleCriterion2D> again;
      if (dimension == 2)
        again = std::make_unique<NgProxySimpleCriterion2D>(4, study(), KMESHCreator::get());
      else
        again = std::make_unique<NgProxySimpleCriterion3D>(5, study(), KMESHCreator::get());
      std::istringstream back(saved(*c));
      again->load_from_stream(back);
      if (back.bad() || saved(*again) != saved(*c))
        return what + saved(*c) + " loads again as " + saved(*again);
    }
    return bad ? "refused" : "read";
  };
  ASSERT_EQ(load([&] {
              const std::string f = (MesherTest::scratch() / "criterion-base.txt").string();
              MutationTest::writeBytes(f, valid);
              return f;
            }()),
            "read");
  const MutationTest::Summary s =
      MutationTest::runMutants(valid, (MesherTest::scratch() / "criterion.txt").string(), 64000, 300, load);
  EXPECT_TRUE(s.failures.empty()) << MutationTest::joined(s.failures);
  EXPECT_GT(s.read, 0);
  EXPECT_GT(s.refused, 0);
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
