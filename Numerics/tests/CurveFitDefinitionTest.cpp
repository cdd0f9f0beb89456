/*
 * Pins down the numbering of curve kinds and the objects built from it. A kind's number leads to a
 * name and a group through static lookups, to a new fit object through the factory, and to one
 * kept fit object through the hub. The factory hands ownership to its caller, while the hub holds
 * on to its fits, so reports and results can be fetched by type after a solve. Unknown numbers are
 * answered with a fixed name, a null pointer or a state, depending on the layer.
 */
#include <gtest/gtest.h>

#include <set>

#include "CurveFitDefinition.h"
#include "CurveFittingBasic.h"
#include "CurveFittingFactory.h"
#include "CurveFittingPolynomial1st.h"
#include "NumericsHub.h"

using namespace kvNum;

namespace {
// Typed as a vector of int, so that the hub call takes it as the list of point counts. Leaving the
// counts empty is allowed: the Power fits below are solved with it.
const std::vector<int> kNoCounts;
}  // namespace

// The strings are compared exactly, capitals included, so correcting a spelling in the table
// breaks this test. Basic is a valid kind that the factory can build, yet it gets the same name as
// numbers that stand for no kind.
TEST(CurveFitDefinition, NamesFollowTheTableWithTheirQuirks) {
  EXPECT_EQ(CurveFitDefinition::getCurveFitName(Basic), "Unknown CurveFit Type");
  EXPECT_EQ(CurveFitDefinition::getCurveFitName(OgdenFoam2), "Ogden Foam 2nd ORder");
  EXPECT_EQ(CurveFitDefinition::getCurveFitName(SchulzFlory7th), "7th Order Schulz-Flory");
  EXPECT_EQ(CurveFitDefinition::getCurveFitName(Polynomial1st), "Straight Line");
  EXPECT_EQ(CurveFitDefinition::getCurveFitName(ExponentialProportionalRate),
            "Proportional Rate Growth or Decrease");
  EXPECT_EQ(CurveFitDefinition::getCurveFitName(CurveFitType(218)), "Unknown CurveFit Type");
  EXPECT_EQ(CurveFitDefinition::getCurveFitName(CurveFitType(0)), "Unknown CurveFit Type");
}

TEST(CurveFitDefinition, GroupsCoverTheirRangesOnly) {
  const struct {
    int type;
    // The numbers sit at the edges of the ranges: 21 is hyperelastic and 22 has no group, 206 is a
    // polynomial and 207 nothing, 317 is in and 318 out. 31 belongs with 1 to 21 although it lies
    // apart from them.
    CurveFitGroupType group;
  } cases[] = {{201, GroupNone},        {218, GroupNone},        {207, GroupNone},
               {0, GroupNone},          {31, GroupHyperelastic}, {1, GroupHyperelastic},
               {21, GroupHyperelastic}, {22, GroupNone},         {101, GroupCoreLoss},
               {103, GroupCoreLoss},    {202, GroupBasic},       {217, GroupBasic},
               {221, GroupBasic},       {203, GroupPolynomial},  {206, GroupPolynomial},
               {211, GroupSpecial},     {216, GroupSpecial},     {222, GroupSpecial},
               {226, GroupSpecial},     {301, GroupSpline},      {304, GroupSpline},
               {311, GroupSchulzFlory}, {317, GroupSchulzFlory}, {318, GroupNone}};
  for (const auto& c : cases)
    EXPECT_EQ(CurveFitDefinition::getCurveFitGroupType(CurveFitType(c.type)), c.group) << c.type;
}

TEST(CurveFitDefinition, PublishedListHas43KindsInOrder) {
  const auto& v = CurveFitDefinition::_vecCurveFitTypes;
  ASSERT_EQ(v.size(), 43u);
  EXPECT_EQ(v.front(), Polynomial1st);
  EXPECT_EQ(v.back(), SchulzFlory6th);
  // Being absent from the list does not mean that a kind cannot be used: 201, 222 and 301 to 304
  // are missing here, but the factory test below creates them.
  const std::set<int> absent = {2, 11, 12, 13, 20, 31, 103, 201, 222, 301, 302, 303, 304, 317};
  for (CurveFitType t : v) EXPECT_EQ(absent.count(t), 0u) << t;
  // A set drops duplicates, so 43 entries in it prove that the list names no kind twice.
  EXPECT_EQ(std::set<CurveFitType>(v.begin(), v.end()).size(), 43u);
}

TEST(CurveFittingFactory, CreatesEveryGeneralKindAndNothingElse) {
  CurveFittingFactory& f = CurveFittingFactory::Get();
  // A number without a creator gives a null pointer, even where it belongs to a group, as 103
  // does. Callers have to test the result before using it.
  for (int t : {20, 103, 317, 0, 218, 400})
    EXPECT_EQ(f.CreateCurveFitting(CurveFitType(t)), nullptr) << t;
  // Every non-hyperelastic kind of the published list, and the unlisted general ones.
  std::vector<int> kinds = {201, 222, 301, 302, 303, 304};
  for (CurveFitType t : CurveFitDefinition::_vecCurveFitTypes)
    if (CurveFitDefinition::getCurveFitGroupType(t) != GroupHyperelastic) kinds.push_back(t);
  for (int t : kinds) {
    // The caller owns what the factory returns, hence the unique_ptr. Two requests for one kind
    // must give two objects, so that results stored in one fit do not appear in another.
    std::unique_ptr<CurveFittingBase> a(f.CreateCurveFitting(CurveFitType(t)));
    std::unique_ptr<CurveFittingBase> b(f.CreateCurveFitting(CurveFitType(t)));
    ASSERT_NE(a, nullptr) << t;
    EXPECT_NE(a.get(), b.get());
  }
  std::unique_ptr<CurveFittingBase> basic(f.CreateCurveFitting(Basic));
  EXPECT_NE(dynamic_cast<CurveFittingBasic*>(basic.get()), nullptr);
}

namespace {
// The form of creator that Register expects: a plain function returning a new object, which
// whoever asks the factory for it has to delete.
CurveFittingBase* makeLine() { return new CurveFittingPolynomial1st; }
}  // namespace

TEST(CurveFittingFactory, RegisterAddsAndReplaces) {
  CurveFittingFactory f;  // a factory of its own: the process-wide one stays as it is
  f.Register(SchulzFlory7th, &makeLine);
  std::unique_ptr<CurveFittingBase> a(f.CreateCurveFitting(SchulzFlory7th));
  EXPECT_NE(dynamic_cast<CurveFittingPolynomial1st*>(a.get()), nullptr);
  // Basic already has a creator in a new factory, so this call must replace the entry; the cast
  // below would fail if the first registration won.
  f.Register(Basic, &makeLine);
  std::unique_ptr<CurveFittingBase> b(f.CreateCurveFitting(Basic));
  EXPECT_NE(dynamic_cast<CurveFittingPolynomial1st*>(b.get()), nullptr);
}

TEST(NumericsHub, RoutesToOneKeptFitPerType) {
  CNumericsHub hub;
  const cfSolverOptions options;
  // No fit exists for this type, and each query has its own harmless answer: a state, null
  // pointers, an error of 0, or false.
  EXPECT_EQ(hub.solveCurveFitting(ExtendedTube, Ceres, kNoCounts, {1, 2}, {1, 2}, options),
            SolverNotSpecified);
  EXPECT_EQ(hub.getBriefReport(ExtendedTube), nullptr);
  EXPECT_EQ(hub.getFullReport(ExtendedTube), nullptr);
  EXPECT_EQ(hub.calculateError(ExtendedTube, {1}, {1}, {1}), 0.0);
  std::vector<double> v;
  EXPECT_FALSE(hub.getInitialValues(ExtendedTube, v));
  EXPECT_EQ(hub.GetCurveFitSolverByType(ExtendedTube), nullptr);

  EXPECT_EQ(hub.GetCurveFitSolverByType(Power), hub.GetCurveFitSolverByType(Power));
  // Solving 217 twice: the second result replaces the first.
  ASSERT_EQ(hub.solveCurveFitting(Power, Ceres, kNoCounts, {1, 2, 3}, {2, 16, 54}, options),
            Solved);
  ASSERT_EQ(hub.solveCurveFitting(Power, Ceres, kNoCounts, {1, 2, 3}, {5, 10, 15}, options),
            Solved);
  std::vector<double> initial, calculated;
  std::string brief, full;
  double goodness = -1;
  ASSERT_TRUE(hub.getCalculatedValues(Power, initial, calculated, goodness, brief, full));
  ASSERT_EQ(calculated.size(), 2u);
  EXPECT_NEAR(calculated[0], 5, 1e-6);
  EXPECT_NEAR(calculated[1], 1, 1e-6);
  EXPECT_FALSE(brief.empty());
  EXPECT_EQ(*hub.getBriefReport(Power), brief);

  // A new fit object has no initial values.
  v = {1, 2};
  // True with an emptied vector means that a fit exists but has no initial values; the false above
  // means that there is no fit for the type.
  EXPECT_TRUE(hub.getInitialValues(Polynomial2nd, v));
  EXPECT_TRUE(v.empty());
  EXPECT_EQ(hub.getCurveFitName(Power), "Power");
  EXPECT_EQ(hub.getCurveFitGroupType(Power), GroupBasic);
}

TEST(NumericsHub, FixedEntriesAndTheProcessWideInstance) {
  EXPECT_EQ(&GetNumericsHub(), &GetNumericsHub());
  CNumericsHub hub;
  hub.solveCurveFitting(105);  // nothing
  hub.solveCurveFitting(111);  // the empty neo-Hookean entry
  // Capturing begins after the two silent calls, so the text searched below comes from entry 104
  // alone. par[2] in it shows that a third parameter was printed.
  testing::internal::CaptureStdout();
  hub.solveCurveFitting(104);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Fitting:"), std::string::npos);
  EXPECT_NE(out.find("par[2]"), std::string::npos);
}
