/*
 * Checks how PalaceLogIO turns a folder of Palace outputs into a ResultObject, called directly and
 * once through CResultHub. Each test writes a small, valid two-mode study to a scratch folder,
 * replaces single files where it needs a variant, reads the folder and looks at the resulting log.
 * Successful reads are compared with exact values. Refused reads are judged by three things: the
 * false return, the text printed to stdout, and a ResultObject that still holds what it held
 * before.
 */
#include <gtest/gtest.h>

#include "CAESet.h"
#include "CResultHub.h"
#include "PalaceLogIO.h"
#include "ResultObject.h"
#include "TestFiles.h"

using namespace kvRst;
using kvRstTest::q;

namespace {
// Lays down the valid baseline that the tests start from. It rewrites all four files, so a second
// call also repairs a folder in which an earlier step broke one of them. It writes no port-S.csv,
// which the read with analysis type 14 depends on.
void writeStudy(const std::filesystem::path& d) {
  kvRstTest::writeFile(d / "palace.json",
                       "{\"ElapsedTime\": {\"Durations\": {\"Total\": 0.1}},"
                       " \"Problem\": {\"DegreesOfFreedom\": 1234, \"MeshElements\": 56}}");
  kvRstTest::writeFile(d / "error-indicators.csv",
                       "Norm, Minimum, Maximum, Mean\n 1.0, 0.1, 2.0, 0.5\n 3.0, 0.2, 4.0, 0.6\n");
  // The column named extra stands between the energies on purpose: a reader that took columns by
  // position would pick up its 9 as the magnetic energy. The header names are also padded with
  // blanks, yet are looked up without them.
  kvRstTest::writeFile(d / "domain-E.csv",
                       "  m, E_elec (J), extra, E_mag (J), E_cap (J), E_ind (J)\n"
                       "  1.0, 1e-3, 9, 2e-3, 0, 0\n  2.0, 3e-3, 9, 4e-3, 0, 0\n");
  // Mode numbers are written as reals, so 2.0 has to be turned into the integer mode 2 that the
  // lookups use.
  kvRstTest::writeFile(d / "eig.csv",
                       "m, Re{f} (GHz), Im{f} (GHz), Q\n1.0, 2.5, 0.01, 100\n2.0, 3.5, 0.02, 90\n");
}
}  // namespace

TEST(Palace, EigenmodeFolder) {
  const auto dir = kvRstTest::scratch("palace-eig");
  writeStudy(dir);
  PalaceLogIO io;
  ResultObject o;
  ASSERT_TRUE(io.read(q(dir), kvCAE::PHYSICS_ELECTROMAGNETICS, static_cast<kvCAE::eAnalysisType>(13), &o));
  // The total passes through single precision: 0.1 comes back as about 0.1000000015, so an exact
  // comparison with the double 0.1 would fail.
  EXPECT_EQ(o.get_object_log_value("TotalTime"), static_cast<double>(0.1f));
  EXPECT_EQ(o.get_object_log_value("nDofs"), 1234.0);
  // The Maximum column holds 2.0 and then 4.0. The expected 4.0 is both the last and the largest
  // value, so this check does not tell those two rules apart.
  EXPECT_EQ(o.get_object_log_value("ErrorMax"), 4.0);
  // Left unset, since the ASSERT_TRUE below ends the test before either is used if the lookup
  // fails.
  double f, fi;
  ASSERT_TRUE(o.get_log_modal_freq_by_mode(2, f, fi));
  EXPECT_EQ(f, 3.5);
  EXPECT_EQ(fi, 0.02);
  EXPECT_EQ(o.getDataSetBySetNum(2)->get_log_value("E_mag (J)"), 4e-3);
  std::vector<double> times;
  o.get_times(times);
  EXPECT_EQ(times, (std::vector<double>{1.0, 2.0}));
  ASSERT_TRUE(io.write((dir / "out.txt").string(), kvCAE::PHYSICS_ELECTROMAGNETICS, kvCAE::ANALYSIS_STATIC, &o));
  // Pins the length of the written text to the byte, so a change in its layout or number format
  // shows up here.
  EXPECT_EQ(std::filesystem::file_size(dir / "out.txt"), 31u);
}

// A lossless cavity's modes have no imaginary part: Palace writes their quality factor as
// "+inf". The factor is not kept, and the modes are read.
TEST(Palace, LosslessModesWithAnInfiniteQualityAreRead) {
  const auto dir = kvRstTest::scratch("palace-lossless");
  writeStudy(dir);
  kvRstTest::writeFile(dir / "eig.csv",
                       "                      m,             Re{f} (GHz),             Im{f} (GHz),"
                       "                       Q,           Error (Bkwd.)\n"
                       " +1.000000000000000e+00,  +4.018204329767963e+00,  +0.000000000000000e+00,"
                       "                    +inf,  +1.083588017006829e-11\n"
                       " +2.000000000000000e+00,  +5.513018466437405e+00,  +0.000000000000000e+00,"
                       "                    +inf,  +2.209437310371022e-11\n");
  PalaceLogIO io;
  ResultObject o;
  ASSERT_TRUE(io.read(q(dir), kvCAE::PHYSICS_ELECTROMAGNETICS, static_cast<kvCAE::eAnalysisType>(13), &o));
  // The start value -1.0 makes sure that the 0.0 expected below was really stored by the lookup.
  double f = 0.0, fi = -1.0;
  ASSERT_TRUE(o.get_log_modal_freq_by_mode(2, f, fi));
  EXPECT_EQ(f, 5.513018466437405);
  EXPECT_EQ(fi, 0.0);
  // The values that are kept must still be numbers.
  kvRstTest::writeFile(dir / "eig.csv", "m, Re{f} (GHz), Im{f} (GHz), Q\n1.0, inf, 0.0, +inf\n");
  testing::internal::CaptureStdout();
  EXPECT_FALSE(io.read(q(dir), kvCAE::PHYSICS_ELECTROMAGNETICS, static_cast<kvCAE::eAnalysisType>(13), &o));
  // The opening quote is part of the search: it matches "inf" from the frequency column but not
  // "+inf" from Q, so the refusal must come from the frequency.
  EXPECT_NE(testing::internal::GetCapturedStdout().find("\"inf\" is not a number"), std::string::npos);
}

TEST(Palace, RefusedFoldersLeaveTheLog) {
  const auto dir = kvRstTest::scratch("palace-bad");
  writeStudy(dir);
  PalaceLogIO io;
  ResultObject o;
  // Set 9 matches no mode of the study. If a refused read cleared the log or left sets 1 and 2
  // behind, the step count checked below would no longer be 1.
  o.createSetIfNeeded(9);
  testing::internal::CaptureStdout();
  // A driven study needs its port table; a broken document or table is refused.
  EXPECT_FALSE(io.read(q(dir), kvCAE::PHYSICS_ELECTROMAGNETICS, static_cast<kvCAE::eAnalysisType>(14), &o));
  kvRstTest::writeFile(dir / "palace.json", "{\"ElapsedTime\": {\"Durations\": ");
  EXPECT_FALSE(io.read(q(dir), kvCAE::PHYSICS_ELECTROMAGNETICS, static_cast<kvCAE::eAnalysisType>(13), &o));
  // Restores palace.json, so that the missing E_ind column is the one defect left for the next
  // read.
  writeStudy(dir);
  kvRstTest::writeFile(dir / "domain-E.csv", "m, E_elec (J), E_mag (J), E_cap (J)\n1, 2, 3, 4\n");
  EXPECT_FALSE(io.read(q(dir), kvCAE::PHYSICS_ELECTROMAGNETICS, static_cast<kvCAE::eAnalysisType>(13), &o));
  const std::string said = testing::internal::GetCapturedStdout();
  EXPECT_NE(said.find("Warning: cannot find the log file "), std::string::npos);
  EXPECT_NE(said.find("no column \"E_ind (J)\""), std::string::npos);
  EXPECT_FALSE(io.read(q(dir), kvCAE::PHYSICS_STRUCTURAL, static_cast<kvCAE::eAnalysisType>(13), &o));
  EXPECT_EQ(o.getNumSteps(), 1);

  writeStudy(dir);
  // An empty port table is enough for this read to succeed, where the same type was refused above
  // without the file.
  kvRstTest::writeFile(dir / "port-S.csv", "");
  // The first column is now a frequency instead of a mode number: its 1.5 must come back as the
  // time or frequency of set 1.
  kvRstTest::writeFile(dir / "domain-E.csv", "f (GHz), E_elec (J), E_mag (J), E_cap (J), E_ind (J)\n1.5, 1, 2, 3, 4\n");
  CResultHub hub;
  hub.createResultObjectIfNeed(4, RESULT_OBJECT_SOLUTION);
  kvCAE::CAESet caseSet(1, kvCAE::DOC_FEM);
  caseSet.setPhysicsType(kvCAE::PHYSICS_ELECTROMAGNETICS);
  caseSet.setAnalysisType(static_cast<kvCAE::eAnalysisType>(14));
  ASSERT_TRUE(hub.read_log_file(LOG_PALACE, 4, &caseSet, q(dir)));
  double t;
  ASSERT_TRUE(hub.getResultObject(4)->getTimeFreq(1, t));
  EXPECT_EQ(t, 1.5);
  EXPECT_NE(hub.getResultObject(4)->getDataSetBySetNum(0), nullptr);
}

// Damaged outputs of an eigenmode study: cut, lying and out-of-range files are refused with a
// message and leave the log as it was.
TEST(Palace, DamagedOutputsAreRefused) {
  // One damaged file per case: name labels the failure and the scratch folder, file is the output
  // to replace, and said is a fragment the message must contain. The text is a std::string because
  // some contents include zero bytes.
  struct Case {
    const char* name;
    const char* file;
    std::string text;
    const char* said;
  };
  // Stops right before the DegreesOfFreedom value, so a case appends its own value and the closing
  // braces, or cuts the document short.
  const std::string json = "{\"ElapsedTime\": {\"Durations\": {\"Total\": 0.1}}, \"Problem\": {\"DegreesOfFreedom\": ";
  // Several values sit just beyond what a type can hold: 123456789012 exceeds a 32-bit integer,
  // 1e300 a float (about 3.4e38) and 1e999 a double (about 1.8e308). The binary document passes
  // its length of 3, as the constructor would otherwise stop at the leading zero byte. The long
  // lines are 2u << 20, or 2097152, bytes.
  const std::vector<Case> cases = {
      {"negative-dofs", "palace.json", json + "-5, \"MeshElements\": 56}}", "\"DegreesOfFreedom\" is not a count"},
      {"fractional-dofs", "palace.json", json + "12.5, \"MeshElements\": 56}}", "\"DegreesOfFreedom\" is not a count"},
      {"huge-dofs", "palace.json", json + "123456789012, \"MeshElements\": 56}}", "\"DegreesOfFreedom\" is not a count"},
      {"text-dofs", "palace.json", json + "\"many\", \"MeshElements\": 56}}", "cannot read"},
      {"huge-total", "palace.json",
       "{\"ElapsedTime\": {\"Durations\": {\"Total\": 1e300}}, \"Problem\": {\"DegreesOfFreedom\": 1, \"MeshElements\": 1}}",
       "\"Total\" is not a time"},
      {"binary-json", "palace.json", std::string("\x00\xff\x01", 3), "cannot read"},
      {"cut-json", "palace.json", json + "1, \"MeshElements\"", "palace.json: parse error at line 1, column "},
      {"no-durations", "palace.json", "{\"ElapsedTime\": {}}", "palace.json: key 'Durations' not found"},
      {"no-elapsed-time", "palace.json", "{\"Problem\": {\"DegreesOfFreedom\": 1, \"MeshElements\": 1}}",
       "palace.json: key 'ElapsedTime' not found"},
      {"array-json", "palace.json", "[1, 2]", "palace.json: the document is no object: an array"},
      {"huge-mode", "eig.csv", "m, Re{f} (GHz), Im{f} (GHz), Q\n1e20, 2.5, 0.01, 100\n", "out of the range of mode numbers"},
      {"negative-mode", "eig.csv", "m, Re{f} (GHz), Im{f} (GHz), Q\n-1, 2.5, 0.01, 100\n", "out of the range of mode numbers"},
      {"cut-row", "domain-E.csv", "  m, E_elec (J), extra, E_mag (J), E_cap (J), E_ind (J)\n  1.0, 1e-3, 9, 2e", "is not a number"},
      // Palace ends every row with a line end: a row cut where its numbers still read as numbers
      // holds the front of the last one written (1.2 of 1.2e-3).
      {"cut-in-a-number", "domain-E.csv",
       "  m, E_elec (J), extra, E_mag (J), E_cap (J), E_ind (J)\n  1.0, 1e-3, 9, 2e-3, 0, 0\n  2.0, 3e-3, 9, 4e-3, 0, 1.2",
       "line 3 is cut off"},
      {"cut-mode", "eig.csv", "m, Re{f} (GHz), Im{f} (GHz), Q\n1.0, 2.5, 0.01, 100\n2.0, 3.5, 0.02, 9", "line 3 is cut off"},
      {"cut-indicators", "error-indicators.csv", "Norm, Minimum, Maximum, Mean\n 1.0, 0.1, 2.0, 0.5\n 3.0, 0.2, 4.0, 0",
       "line 3 is cut off"},
      // A line longer than any row, in the middle of a table or as a tail of zeros without a
      // line end that a crash leaves, is not held.
      {"long-line", "eig.csv", "m, Re{f} (GHz), Im{f} (GHz), Q\n1.0, 2.5, 0.01, 100\n" + std::string(2u << 20, 'x') + "\n2.0, 3.5, 0.02, 90\n",
       "line 3 is longer than any row of a table"},
      {"tail-of-zeros", "eig.csv", "m, Re{f} (GHz), Im{f} (GHz), Q\n1.0, 2.5, 0.01, 100\n" + std::string(2u << 20, '\0'),
       "line 3 is longer than any row of a table"},
      {"infinite-energy", "domain-E.csv", "  m, E_elec (J), extra, E_mag (J), E_cap (J), E_ind (J)\n  1.0, 1e999, 9, 2, 0, 0\n",
       "is not a number"},
      {"empty-indicators", "error-indicators.csv", "", "has no header"},
      // Values nested two hundred thousand deep, which writing them out in the message took a
      // call per level for, until the stack ran out.
      {"deep-total", "palace.json",
       "{\"ElapsedTime\": {\"Durations\": {\"Total\": " + std::string(200000, '[') + std::string(200000, ']') +
           "}}, \"Problem\": {\"DegreesOfFreedom\": 1, \"MeshElements\": 1}}",
       "\"Total\" is not a time: an array"},
      {"deep-dofs", "palace.json", json + "{\"a\": " + std::string(200000, '[') + std::string(200000, ']') +
                                       "}, \"MeshElements\": 56}}",
       "\"DegreesOfFreedom\" is not a count: an object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto dir = kvRstTest::scratch(std::string("palace-damaged-") + c.name);
    writeStudy(dir);
    // Must follow writeStudy, which would otherwise overwrite the damaged file with the good one.
    kvRstTest::writeFile(dir / c.file, c.text);
    PalaceLogIO io;
    ResultObject o;
    o.createSetIfNeeded(9);
    // The 7.0 is a marker: the intact study says 1234. When only eig.csv or another table is
    // damaged, palace.json itself is still readable, so a reader that stored its values before
    // checking the rest would replace the 7.
    o.set_object_log_value("nDofs", 7.0);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(io.read(q(dir), kvCAE::PHYSICS_ELECTROMAGNETICS, static_cast<kvCAE::eAnalysisType>(13), &o));
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
    // The JSON library's tag of its exception class is no reason.
    EXPECT_EQ(said.find("[json.exception"), std::string::npos) << said;
    EXPECT_EQ(o.getNumSteps(), 1);
    EXPECT_EQ(o.get_object_log_value("nDofs"), 7.0);
  }
}
