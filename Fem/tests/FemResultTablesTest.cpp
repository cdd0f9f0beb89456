// The result-name tables: every row's names, the way back from a "Type" text, the unknown
// answers, the atom vector's entry name and the probe names; the result helper's item index.

#include <gtest/gtest.h>

#include <cmath>

#include "Fem/CAEResultTables.h"
#include "Fem/FemProbeObject.h"
#include "Fem/FemResultHelper.h"
#include "Fem/FemResultObject.h"
#include "ResultDataSet.h"

namespace {

using kvCAE::CAEResultTables;
using G = kvRst::ResultGroupType;
using T = kvRst::ResultType;

// Checks the name lookups of CAEResultTables and the helpers that turn types and set numbers into
// indices, keeping no state between the cases. The first case walks the table rows and compares
// each lookup with the row's own columns, so a wrong row would agree with itself there; the second
// pins literal answers, which such a row would break. The third takes entry names from the rows
// and feeds them to a ResultDataSet, which has to work out the totals. The remaining cases check
// component indices, class labels and set stepping on literal numbers.
TEST(ResultNameTables, EveryRowAnswersItsNamesAndDisplayTextsRoundTrip) {
  std::size_t count = 0;
  const CAEResultTables::Row* rows = CAEResultTables::rows(count);
  // An empty table would let the loop pass without checking anything, so the row count is asserted
  // first.
  ASSERT_GT(count, 130u);
  int displayRows = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const CAEResultTables::Row& r = rows[i];
    SCOPED_TRACE(std::to_string(r.group) + "/" + std::to_string(r.type));
    const G g = G(r.group);
    const T t = T(r.type);
    EXPECT_EQ(CAEResultTables::resultType2String(g, t), r.display ? r.display : CAEResultTables::Undefined);
    EXPECT_EQ(CAEResultTables::getSolverLogType(g, t), r.log ? r.log : CAEResultTables::Undefined);
    // The entry name of pair 9/601 is built from the third argument ("c_" and the number, so "c_0"
    // for the 0 passed here), which a fixed column cannot match; the next case checks it instead.
    if (!(r.group == 9 && r.type == 601)) {
      EXPECT_EQ(CAEResultTables::getSolverResultType(g, t, 0), r.entry ? r.entry : CAEResultTables::Undefined);
    }
    EXPECT_EQ(CAEResultTables::convertToRadiossResultType(g, t), r.converted ? r.converted : CAEResultTables::Undefined);
    // Rows marked with kDisplayText are looked up by their display name, rows with a text of their
    // own by that text, and rows with a null text are not looked up backwards. The way back has to
    // give this very type, so two such rows of one group cannot share a text.
    if (r.text == CAEResultTables::kDisplayText) {
      ++displayRows;
      EXPECT_EQ(CAEResultTables::resultString2Type(g, CAEResultTables::resultType2String(g, t)), t);
    } else if (r.text) {
      EXPECT_EQ(CAEResultTables::resultString2Type(g, r.text), t);
    }
  }
  // Guards the round trip itself: if the marker comparison stopped matching, the loop would skip
  // that branch without failing.
  EXPECT_GE(displayRows, 90);
}

TEST(ResultNameTables, UnknownPairsTextsAndTheSpecialNames) {
  // Two kinds of missing name are kept apart here: "UndefinedRstName", as for pair 8/1, and the
  // empty string, as for 9/5. A change that folds one into the other fails.
  struct Case {
    std::string got, want;
  } cases[] = {
      {CAEResultTables::resultType2String(G(8), T(1)), "UndefinedRstName"},
      {CAEResultTables::resultType2String(G(0), T(0)), "UndefinedRstName"},
      {CAEResultTables::resultType2String(G(5), T(413)), "UndefinedRstName"},
      {CAEResultTables::resultType2String(G(9), T(5)), ""},
      {CAEResultTables::resultType2String(G(7), T(701)), "User Defined Result"},
      {CAEResultTables::getSolverLogType(G(7), T(701)), ""},
      {CAEResultTables::getSolverLogType(G(7), T(5)), ""},
      {CAEResultTables::getSolverLogType(G(9), T(1)), ""},
      {CAEResultTables::getSolverLogType(G(1), T(19)), "UndefinedRstName"},
      {CAEResultTables::getSolverLogType(G(9), T(601)), "Atom Vector"},
      {CAEResultTables::getSolverResultType(G(9), T(601), 7), "c_7"},
      {CAEResultTables::getSolverResultType(G(9), T(601), 0), "c_0"},
      {CAEResultTables::getSolverResultType(G(9), T(601), 4294967295u), "c_4294967295"},
      {CAEResultTables::getSolverResultType(G(1), T(1), 7), "U"},
      {CAEResultTables::getSolverResultType(G(7), T(701), 0), "UndefinedRstName"},
      {CAEResultTables::getSolverResultType(G(1), T(19), 0), "ENEEL"},
      {CAEResultTables::getSolverResultType(G(1), T(20), 0), "ENEEL"},
      {CAEResultTables::getSolverLogType(G(3), T(213)), "EM_E_t"},
      {CAEResultTables::getSolverResultType(G(3), T(213), 0), "EM_E_vec"},
      {CAEResultTables::convertToRadiossResultType(G(1), T(4)), "UT"},
      {CAEResultTables::getSolverResultType(G(1), T(4), 0), "UVW"},
      {CAEResultTables::convertToRadiossResultType(G(5), T(417)), "UndefinedRstName"},
      {CAEResultTables::convertToSu2ResultType(G(5), T(417)), "Laminar_Viscosity"},
      {CAEResultTables::convertToSu2ResultType(G(2), T(105)), "Heat_Flux"},
      {CAEResultTables::convertToSu2ResultType(G(5), T(421)), "UndefinedRstName"},
      {CAEResultTables::convertToSu2ResultType(G(1), T(4)), "UndefinedRstName"},
      {CAEResultTables::getSolverProbeType(kvCAE::ProbeType(111)), "RMT"},
      {CAEResultTables::getSolverProbeType(kvCAE::ProbeType(112)), "RMX"},
      {CAEResultTables::getSolverProbeType(kvCAE::ProbeType(104)), "RFT"},
      {CAEResultTables::getSolverProbeType(kvCAE::ProbeType(105)), ""},
      {CAEResultTables::getSolverLogProbeType(kvCAE::ProbeType(110)), ""},
      // Heat flux and energy density under the names the CalculiX reader gives them.
      {CAEResultTables::getSolverResultType(G(2), T(106), 0), "HFLUX"},
      {CAEResultTables::getSolverResultType(G(2), T(105), 0), "HFLUT"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);

  // Type 0 stands for "no such text". The group is part of the key: "Velocity X" is 402 in group 5
  // but 26 in group 1. The match is exact, so "velocity x" and "Velocity X " with its trailing
  // space both give 0.
  struct Back {
    unsigned int group;
    const char* text;
    unsigned int type;
  } backs[] = {{5, "Velocity X", 402}, {1, "Velocity X", 26}, {5, "velocity x", 0}, {5, "Velocity X ", 0},
               {3, "Electric Field Energy", 210}, {3, "Electric Energy Density", 0}, {4, "Magnetic Field Energy", 0},
               {3, "Magnetic Field Energy", 215}, {1, "Plastic Energy", 21}, {1, "Elastic Energy", 20},
               {1, "Total Energy", 19}, {1, "Shear Stress XY", 15}, {2, "Temperature", 104}, {5, "Total", 421},
               {5, "Y+", 0}, {9, "Atom Vector", 0}, {7, "User Defined Result", 0}, {1, "Reaction Moment X", 0}};
  for (const Back& b : backs)
    EXPECT_EQ(CAEResultTables::resultString2Type(G(b.group), b.text), T(b.type)) << b.group << " " << b.text;
}

// Every "Total ..." of the tables is the length of the vector of its "... X", "... Y" and "... Z":
// a set that holds those three components (as the readers store them) answers the total's name
// with the square root of the sum of their squares at each node. The field totals of the
// electromagnetic collections ("EM_..._t") come from the collection reader itself, beside their
// components, and are left out.
TEST(ResultNameTables, EveryTotalIsTheLengthOfItsThreeComponents) {
  std::size_t count = 0;
  const CAEResultTables::Row* rows = CAEResultTables::rows(count);
  // Returns the entry of the first row with that group and display name. A null result means
  // either that no row matches or that the matching row has no entry; the caller skips the total
  // in both cases. The null test on display has to come before the string comparison.
  auto entryOf = [&](unsigned int group, const std::string& display) -> const char* {
    for (std::size_t i = 0; i < count; ++i)
      if (rows[i].group == group && rows[i].display && display == rows[i].display) return rows[i].entry;
    return nullptr;
  };
  // One value per node. The lengths are 5 for (3, 0, 4), 3 for (-1, 2, -2), 0 for the third node
  // and about 2.9155 for the last, so the expected range is 0 to 5, with negative components
  // counted by their squares.
  const std::vector<double> x{3.0, -1.0, 0.0, 2.5}, y{0.0, 2.0, 0.0, -1.5}, z{4.0, -2.0, 0.0, 1e-3};
  int totals = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const CAEResultTables::Row& r = rows[i];
    const std::string display = r.display ? r.display : "";
    // The prefix includes the space, so a bare "Total" is passed over. The null test on the entry
    // also protects the std::string built from it further down.
    if (display.rfind("Total ", 0) != 0 || !r.entry) continue;
    // Six is the length of "Total " with its space: "Total Energy" would leave "Energy" and look
    // for "Energy X", "Energy Y" and "Energy Z".
    const std::string stem = display.substr(6);
    const char* cx = entryOf(r.group, stem + " X");
    const char* cy = entryOf(r.group, stem + " Y");
    const char* cz = entryOf(r.group, stem + " Z");
    if (!cx || !cy || !cz || std::string(r.entry).rfind("EM_", 0) == 0) continue;
    SCOPED_TRACE(display + " (" + r.entry + ")");
    ++totals;
    kvRst::ResultDataSet set(1);
    // Just the three components are added, never the total's own entry, so the set has to derive
    // the answer from them.
    set.add(cx, x, 1);
    set.add(cy, y, 1);
    set.add(cz, z, 1);
    double* values = nullptr;
    std::uint64_t n = 0;
    short components = 0;
    kvRst::MinMax range;
    // Both assertions must hold before the loop, which reads through the returned pointer and
    // indexes x, y and z up to n.
    ASSERT_TRUE(set.get_result_entry(r.entry, &values, n, components, range));
    ASSERT_EQ(n, x.size());
    for (std::size_t k = 0; k < n; ++k) EXPECT_DOUBLE_EQ(values[k], std::sqrt(x[k] * x[k] + y[k] * y[k] + z[k] * z[k])) << k;
    EXPECT_EQ(range, kvRst::MinMax(0.0, 5.0));
  }
  // Rows are skipped for several reasons above, so a floor on the totals really compared keeps the
  // case from passing on none.
  EXPECT_GE(totals, 10);
}

// The index depends on group and type together: type 4 gives 3 in group 1 but -1 in group 8, where
// -1 means no index. It does not follow the order of the numbers either, as types 19, 20 and 21 of
// group 1 give 2, 0 and 1. Group 7 answers 0 even for 12345.
TEST(ResultHelper, TypeIndexOfResultTypesAndProbeTypes) {
  struct Case {
    unsigned int group, type;
    int index;
  } cases[] = {{1, 19, 2}, {1, 20, 0}, {1, 21, 1}, {1, 4, 3}, {1, 11, 6}, {1, 18, 6}, {1, 25, 3}, {1, 37, 3},
               {1, 38, -1}, {1, 45, 3}, {1, 46, -1}, {2, 105, 3}, {2, 108, 2}, {2, 109, -1}, {3, 339, -1},
               {3, 338, 3}, {3, 208, 3}, {3, 209, -1}, {3, 351, 2}, {4, 301, 3}, {4, 302, 0}, {4, 343, 3},
               {4, 344, -1}, {5, 407, 3}, {5, 408, 0}, {5, 413, -1}, {5, 421, 3}, {7, 12345, 0}, {8, 4, -1},
               {9, 601, 0}, {9, 4, 3}, {0, 1, -1}};
  for (const Case& c : cases)
    EXPECT_EQ(Fem::FemResultHelper::getTypeIndexByResultType(c.group, c.type), c.index) << c.group << "/" << c.type;
  EXPECT_EQ(Fem::FemResultHelper::getClassLabel(kvRst::ResultType(4)), "Unknown Result Type");

  for (unsigned int t = 100; t <= 115; ++t) {
    // The two runs of probe types are ordered differently: 101 to 104 give 0, 1, 2, 3, while 111
    // to 114 give 3, 0, 1, 2. The loop also covers the gap 105 to 110 and the neighbours 100 and
    // 115, which give -1.
    const int expected = t == 101 || t == 112 ? 0 : t == 102 || t == 113 ? 1 : t == 103 || t == 114 ? 2
                         : t == 104 || t == 111 ? 3 : -1;
    EXPECT_EQ(Fem::FemProbeHelper::getTypeIndexByProbeType(t), expected) << t;
  }
  EXPECT_EQ(Fem::FemProbeHelper::getClassLabel(kvCAE::ProbeClassType(101)),
            "Reaction Force Probe");
  EXPECT_EQ(Fem::FemProbeHelper::getClassLabel(kvCAE::ProbeClassType(102)), "Reaction Moment Probe");
  EXPECT_EQ(Fem::FemProbeHelper::getClassLabel(kvCAE::ProbeClassType(7)), "Unknown Probe Type");
}

// The arguments are the number of sets, the current zero-based set, whether to wrap, and the
// result. With five sets, stepping back from 0 gives 4 when wrapping and stays at 0 otherwise;
// staying at an end still returns true. False is kept for a current set out of range (5 of 5) or
// no sets at all, and the result is then 0.
TEST(ResultObject, SetSteppingWrapsOrStops) {
  unsigned int v = 9;
  EXPECT_TRUE(Fem::FemResultObject::getPreviousSetNumber(5, 0, true, v));
  EXPECT_EQ(v, 4u);
  EXPECT_TRUE(Fem::FemResultObject::getPreviousSetNumber(5, 0, false, v));
  EXPECT_EQ(v, 0u);
  EXPECT_TRUE(Fem::FemResultObject::getNextSetNumber(5, 4, true, v));
  EXPECT_EQ(v, 0u);
  EXPECT_TRUE(Fem::FemResultObject::getNextSetNumber(5, 4, false, v));
  EXPECT_EQ(v, 4u);
  EXPECT_TRUE(Fem::FemResultObject::getNextSetNumber(5, 2, false, v));
  EXPECT_EQ(v, 3u);
  EXPECT_FALSE(Fem::FemResultObject::getNextSetNumber(5, 5, true, v));
  EXPECT_EQ(v, 0u);
  // A non-zero start shows that the failing call writes 0 itself, as the call before has already
  // left 0 in v.
  v = 3;
  EXPECT_FALSE(Fem::FemResultObject::getPreviousSetNumber(0, 0, true, v));
  EXPECT_EQ(v, 0u);
}

}  // namespace
