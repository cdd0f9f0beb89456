/*
 * Runs the result hub, and some log and result readers directly, on small files that the tests
 * write into scratch folders, and compares names, times, arrays, messages and memory use with
 * fixed expectations. The usual road through a hub starts with a result object created under a
 * number; a log then gives its sets their times, and a fetch loads arrays from a result file or
 * derives them from components already held. Out-variables such as the array pointer and the file
 * flag are reused between calls in some tests, so the order of the calls there matters. The later
 * tests read the same text twice, once in a plain way as reference and once after a longer log or
 * with an oversized line in it. Standard output is captured around calls that may print, and a
 * capture has to be closed before the next one opens.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include <QDir>

#include "AvsReader.h"
#include "CAESet.h"
#include "CResultHub.h"
#include "ElmerRstReader.h"
#include "ElmerLogIO.h"
#include "FrontLogIO.h"
#include "LammpsReaders.h"
#include "ResultObject.h"
#include "ResultRepository.h"
#include "Su2Readers.h"
#include "TestFiles.h"

using namespace kvRst;
using kvRstTest::q;

TEST(ResultFileNames, ByFormat) {
  CResultHub hub;
  const QString f = "F";
  // The analysis type is part of the input because it changes the name for some formats: set 3 of
  // RST_SU2_VTU is flow_00003.vtu when transient but flow.vtu when static.
  struct Case {
    unsigned set;
    ResultFormat format;
    kvCAE::eAnalysisType analysis;
    const char* name;
  };
  // Widths are minimum widths, so a long number is kept whole: 3 becomes 00003, while 123456 stays
  // as it is. The Radioss names count from one, so set 0 gives A001, set 9 gives A010 and set 999
  // gives A1000, one digit wider than the padding.
  const std::vector<Case> cases = {
      {12, RST_FRONT_ASCII_SETS, kvCAE::ANALYSIS_STATIC, "F/file_rst.0.12"},
      {3, RST_SU2_VTU, kvCAE::ANALYSIS_TRANSIENT, "F/flow_00003.vtu"},
      {3, RST_SU2_VTU, kvCAE::ANALYSIS_STATIC, "F/flow.vtu"},
      {123456, RST_SU2_VTU, kvCAE::ANALYSIS_TRANSIENT, "F/flow_123456.vtu"},
      {0, RST_RADIOSS_ANIM, kvCAE::ANALYSIS_STATIC, "F/radioss_korvanA001"},
      {9, RST_RADIOSS_ANIM, kvCAE::ANALYSIS_STATIC, "F/radioss_korvanA010"},
      {999, RST_RADIOSS_ANIM, kvCAE::ANALYSIS_STATIC, "F/radioss_korvanA1000"},
      {7, RST_MFEM_ROOT, kvCAE::ANALYSIS_STATIC, "F/result_vis_000007.mfem_root"},
      {1, RST_PVD_BINARY, static_cast<kvCAE::eAnalysisType>(8), "F/electrostatic.pvd"},
      {1, RST_PVD_ASCII, kvCAE::ANALYSIS_STATIC, "F/.pvd"},
      {1, RST_LAMMPS_DUMP, kvCAE::ANALYSIS_STATIC, "F/korvan_dump.lmps"},
      {1, RST_CALCULIX, kvCAE::ANALYSIS_STATIC, "F/calculix_korvan.dat"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(hub.buildRstFileName(f, c.set, c.format, c.analysis).toStdString(), c.name) << c.name;
  // A format without a name pattern throws instead of returning an empty name. FAIL() is needed
  // because a call that returned normally would otherwise pass unnoticed.
  try {
    hub.buildRstFileName(f, 1, RST_VTK_LEGACY, kvCAE::ANALYSIS_STATIC);
    FAIL();
  } catch (const std::runtime_error& e) {
    // The whole text is compared, including the number of the format at its end, so renumbering
    // the formats changes this expectation too.
    EXPECT_STREQ(e.what(),
                 "Error : Cannot determine the result file name based on the given result type 21.");
  }
  EXPECT_EQ(CResultHub::getPalaceAnalysisString(static_cast<kvCAE::eAnalysisType>(14)), "driven");
}

// A folder name may hold what looks like a placeholder ("%1", "%2", "%L1"): it is taken as it is,
// and the set number goes only where the name's pattern puts it.
TEST(ResultFileNames, FolderIsTakenLiterally) {
  CResultHub hub;
  // Only the part after the folder is stored, since the loop below puts each folder in front of
  // it.
  struct Case {
    unsigned set;
    ResultFormat format;
    kvCAE::eAnalysisType analysis;
    const char* tail;
  };
  const std::vector<Case> cases = {
      {12, RST_FRONT_ASCII_SETS, kvCAE::ANALYSIS_STATIC, "/file_rst.0.12"},
      {3, RST_SU2_VTU, kvCAE::ANALYSIS_TRANSIENT, "/flow_00003.vtu"},
      {3, RST_SU2_VTU, kvCAE::ANALYSIS_STATIC, "/flow.vtu"},
      {9, RST_RADIOSS_ANIM, kvCAE::ANALYSIS_STATIC, "/radioss_korvanA010"},
      {7, RST_MFEM_ROOT, kvCAE::ANALYSIS_STATIC, "/result_vis_000007.mfem_root"},
  };
  // QString::arg replaces markers wherever they stand in the string, so a folder placed in the
  // pattern before the set number would catch it: "run%1" with set 12 could turn into "run12".
  // "100%" covers a percent sign with no digit after it.
  for (const char* folder : {"run%1", "run%2x", "a%1b%2c", "p%L1", "100%"})
    for (const Case& c : cases)
      EXPECT_EQ(hub.buildRstFileName(folder, c.set, c.format, c.analysis).toStdString(),
                std::string(folder) + c.tail)
          << folder << c.tail;
}

TEST(ResultFileNames, ElmerAndCalculixLookInTheFolder) {
  CResultHub hub;
  const auto dir = kvRstTest::scratch("names");
  // With no candidate in the folder the name is empty and no exception is thrown, so a caller has
  // to test for an empty string.
  EXPECT_EQ(hub.buildRstFileName(q(dir), 1, RST_ELMER, kvCAE::ANALYSIS_STATIC), QString());
  // The files are empty, so the choice cannot rest on their contents. Of run.ep, b.rst and
  // a.result the last is expected.
  kvRstTest::writeFile(dir / "run.ep", "");
  kvRstTest::writeFile(dir / "b.rst", "");
  kvRstTest::writeFile(dir / "a.result", "");
  EXPECT_EQ(hub.buildRstFileName(q(dir), 1, RST_ELMER, kvCAE::ANALYSIS_STATIC),
            QDir(q(dir)).absoluteFilePath("a.result"));
  // A file called case.result goes before other names: it is taken although a.result comes first
  // in the alphabet.
  kvRstTest::writeFile(dir / "case.result", "");
  // A folder of the name is no result file.
  std::filesystem::create_directory(dir / "elmer_korvan.result");
  EXPECT_EQ(hub.buildRstFileName(q(dir), 1, RST_ELMER, kvCAE::ANALYSIS_STATIC), q(dir / "case.result"));
  // The elmer_korvan name goes before case.result even with the .rst ending.
  kvRstTest::writeFile(dir / "elmer_korvan.rst", "");
  EXPECT_EQ(hub.buildRstFileName(q(dir), 1, RST_ELMER, kvCAE::ANALYSIS_STATIC),
            q(dir / "elmer_korvan.rst"));
  // Without this file the CalculiX name is calculix_korvan.dat, as the table in ByFormat expects;
  // an existing .frd takes its place.
  kvRstTest::writeFile(dir / "calculix_korvan.frd", "");
  EXPECT_EQ(hub.buildRstFileName(q(dir), 1, RST_CALCULIX, kvCAE::ANALYSIS_STATIC),
            q(dir / "calculix_korvan.frd"));
}

TEST(ResultHubTest, FrontIstrRoadFromLogToFetchedArrays) {
  const auto dir = kvRstTest::scratch("hubfront");
  kvRstTest::writeFile(dir / "0.log",
                       "#### Result step=     1\n#### Result time= 1.0\n   //U1 2.0 3 -1.0 4\n ### End ###\n"
                       "#### Result step=     2\n#### Result time= 2.0\n   //U1 4.0 3 -2.0 4\n ### End ###\n");
  // The second node's U equals the set number, so the range of U in set 2 is 0.1 to 2.0. Both
  // files give TOTALTIME 1.0, which differs from the log's time 2.0 for set 2; that makes it
  // visible below which of the two times the set keeps.
  for (unsigned s : {1u, 2u})
    kvRstTest::writeFile(dir / ("file_rst.0." + std::to_string(s)),
                         "*fstrresult 2.0\n*comment\nx\n*global\n1\n1\nTOTALTIME\n1.0\n*data\n"
                         "2 1\n1 0\n3\nDISPLACEMENT\n1 0.1 0.2 0.3\n2 " +
                             std::to_string(s) + ".0 0.0 -0.5\n");
  CResultHub hub;
  // The case set supplies the physics and the analysis, which the FrontISTR log reader needs to
  // know what kind of log it has.
  kvCAE::CAESet caseSet(1, kvCAE::DOC_FEM);
  caseSet.setPhysicsType(kvCAE::PHYSICS_STRUCTURAL);
  caseSet.setAnalysisType(kvCAE::ANALYSIS_STATIC);
  const QString log = q(dir / "0.log");
  EXPECT_FALSE(hub.read_log_file(LOG_FRONTISTR, 5, &caseSet, log));  // no result object yet
  hub.createResultObjectIfNeed(5, RESULT_OBJECT_SOLUTION);
  // The object exists now, so this refusal comes from the missing case set alone.
  EXPECT_FALSE(hub.read_log_file(LOG_FRONTISTR, 5, nullptr, log));
  ASSERT_TRUE(hub.read_log_file(LOG_FRONTISTR, 5, &caseSet, log));
  std::vector<double> times;
  hub.get_times(5, times);
  EXPECT_EQ(times, (std::vector<double>{1.0, 2.0}));

  // The out-variables are shared by the fetches below. The array behind v is not freed here: it
  // stays with the result object, so v is good only as long as the entry is.
  bool fromFile = false;
  double* v = nullptr;
  std::size_t n = 0;
  short c = 0;
  std::pair<double, double> r;
  // Set 2 exists from the log but has no arrays yet, so the fetch has to build the name
  // file_rst.0.2 and read it.
  ASSERT_TRUE(hub.fetch_nodal_solution(5, 2, "U", RST_FRONT_ASCII_SETS, kvCAE::ANALYSIS_STATIC,
                                       q(dir), fromFile, &v, n, c, r));
  EXPECT_TRUE(fromFile);
  EXPECT_EQ(n, 2u);
  EXPECT_EQ(v[1], 2.0);
  EXPECT_EQ(r, std::make_pair(0.1, 2.0));
  hub.get_times(5, times);
  EXPECT_EQ(times[1], 2.0);  // the log's time stays
  // The flag still holds true from the fetch before. Clearing it lets the next check show that UVW
  // was made from U, V and W, which the single DISPLACEMENT block had brought in together.
  fromFile = false;
  ASSERT_TRUE(hub.fetch_nodal_solution(5, 2, "UVW", RST_FRONT_ASCII_SETS, kvCAE::ANALYSIS_STATIC,
                                       q(dir), fromFile, &v, n, c, r));
  EXPECT_FALSE(fromFile);

  // A format without a file name is an error line and false, not an exception.
  testing::internal::CaptureStdout();
  // Set 1 has its log values but no arrays, so the fetch cannot answer from memory and has to ask
  // for a file name, which throws for this format.
  EXPECT_FALSE(hub.fetch_nodal_solution(5, 1, "U", RST_VTK_LEGACY, kvCAE::ANALYSIS_STATIC, q(dir),
                                        fromFile, &v, n, c, r));
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Error : Cannot determine"), std::string::npos);

  // The modal initial set borrows set 1's size.
  hub.createResultObjectIfNeed(6, RESULT_OBJECT_SOLUTION);
  // There is no file_rst.0.0 in the folder. W of the second node is -0.5 in set 1's file, so the
  // 0.0 expected below shows that the size is borrowed and the values are not.
  ASSERT_TRUE(hub.fetch_nodal_solution(6, 0, "W", RST_FRONT_ASCII_SETS, kvCAE::ANALYSIS_MODAL,
                                       q(dir), fromFile, &v, n, c, r));
  EXPECT_EQ(n, 2u);
  EXPECT_EQ(v[1], 0.0);

  // The LogMaxMin export through the hub.
  EXPECT_TRUE(hub.write_log_file((dir / "maxmin.txt").string(), 5, LOG_FRONTISTR));
  // The header of the second step shows that the export goes on past the first set.
  EXPECT_NE(kvRstTest::readFile(dir / "maxmin.txt").find(" ## ResultStep: 2"), std::string::npos);
}

// A magnitude that only the lookup with a range derives (velocity, acceleration, contact force)
// is made from the components the set holds; the set's file is not read for it.
TEST(ResultHubTest, FetchDerivesMagnitudesOfHeldComponents) {
  const auto dir = kvRstTest::scratch("hubderive");  // holds no result file
  CResultHub hub;
  hub.createResultObjectIfNeed(1, RESULT_OBJECT_SOLUTION);
  const std::vector<std::pair<const char*, std::vector<const char*>>> names = {
      {"V123", {"V1", "V2", "V3"}},
      {"A123", {"A1", "A2", "A3"}},
      {"ContactForceT", {"ContactForceX", "ContactForceY", "ContactForceZ"}}};
  // The two nodes have the components (3, 4, 0) and (0, 0, 2), so each magnitude array is 5 and 2
  // with the range 2 to 5.
  for (const auto& [total, parts] : names) {
    hub.set_nodal_solution(1, 2, parts[0], std::vector<double>{3.0, 0.0}, 1);
    hub.set_nodal_solution(1, 2, parts[1], std::vector<double>{4.0, 0.0}, 1);
    hub.set_nodal_solution(1, 2, parts[2], std::vector<double>{0.0, 2.0}, 1);
  }
  // This time is checked again at the end: none of the fetches in between may change it.
  hub.getResultObject(1)->set_log_timefreq(2, 0.75);
  // The formats differ in how they name and find their file, yet the folder is empty for all
  // three, so a fetch that depended on the file could not succeed.
  for (ResultFormat format : {RST_CALCULIX, RST_ELMER, RST_FRONT_ASCII_SETS}) {
    for (const auto& [total, parts] : names) {
      // Fresh variables in each pass keep a value left by the pass before from satisfying the
      // checks.
      bool fromFile = false;
      double* v = nullptr;
      std::size_t n = 0;
      short c = 0;
      std::pair<double, double> r;
      testing::internal::CaptureStdout();
      // Output is captured but not compared, so the test leaves open whether a fetch prints
      // anything.
      const bool ok = hub.fetch_nodal_solution(1, 2, total, format, kvCAE::ANALYSIS_TRANSIENT, q(dir),
                                               fromFile, &v, n, c, r);
      testing::internal::GetCapturedStdout();
      ASSERT_TRUE(ok) << total << " " << format;
      EXPECT_FALSE(fromFile);
      ASSERT_EQ(n, 2u);
      EXPECT_EQ(v[0], 5.0);
      EXPECT_EQ(v[1], 2.0);
      EXPECT_EQ(r, std::make_pair(2.0, 5.0));
    }
    // The fetch stores what it derives. Without these removals the next format would find the
    // finished magnitudes and no longer show that it can make them.
    hub.getResultObject(1)->getDataSetBySetNum(2)->remove("V123");
    hub.getResultObject(1)->getDataSetBySetNum(2)->remove("A123");
    hub.getResultObject(1)->getDataSetBySetNum(2)->remove("ContactForceT");
  }
  double time = 0.0;
  EXPECT_TRUE(hub.getResultObject(1)->getTimeFreq(2, time));
  EXPECT_EQ(time, 0.75);
}

TEST(ResultHubTest, LogFormatsAndCalculixInitialSet) {
  const auto dir = kvRstTest::scratch("hublogs");
  CResultHub hub;
  hub.createResultObjectIfNeed(1, RESULT_OBJECT_SOLUTION);
  testing::internal::CaptureStdout();
  // The in-house solver's log: a missing log is reported like any other.
  EXPECT_FALSE(hub.read_log_file(LOG_SOLVER1, 1, nullptr, q(dir / "0.log")));
  EXPECT_FALSE(hub.read_log_file(LOG_NGSOLVE, 1, nullptr, q(dir / "0.log")));
  EXPECT_FALSE(hub.read_log_file(LOG_CALCULIX, 1, nullptr, q(dir / "calculix_korvan.sta")));
  testing::internal::GetCapturedStdout();
  // An existing but empty file is enough for LOG_SOLVER1 to succeed, and it needs no case set,
  // unlike the FrontISTR log.
  kvRstTest::writeFile(dir / "0.log", "");
  EXPECT_TRUE(hub.read_log_file(LOG_SOLVER1, 1, nullptr, q(dir / "0.log")));

  // Set 0 starts with values other than zero so that the reset by the next call can be seen.
  hub.set_nodal_solution(1, 0, "U", std::vector<double>{1.0, 2.0}, 1);
  // Set 0 of a CalculiX result is made without its file: none.frd does not exist, the call still
  // succeeds, and U goes from {1, 2} to zeros.
  EXPECT_TRUE(hub.read_result_from_file(1, RST_CALCULIX, q(dir / "none.frd"), 0,
                                        kvCAE::ANALYSIS_STATIC));
  double* v = nullptr;
  std::size_t n = 0;
  short c = 0;
  ASSERT_TRUE(hub.get_nodal_solution(1, 0, "U", &v, n, c));
  EXPECT_EQ(v[1], 0.0);
  testing::internal::CaptureStdout();
  // For set 1 the same missing file is a failure; the exception holds for the initial set.
  EXPECT_FALSE(hub.read_result_from_file(1, RST_CALCULIX, q(dir / "none.frd"), 1,
                                         kvCAE::ANALYSIS_STATIC));
  // The file exists here but is empty, so these two refusals do not come from a missing file. The
  // cast value 99 has to end in false as well, not in an exception.
  EXPECT_FALSE(hub.read_result_from_file(1, RST_FRONT_BIN, q(dir / "0.log"), 1,
                                         kvCAE::ANALYSIS_STATIC));
  EXPECT_FALSE(hub.read_result_from_file(1, static_cast<ResultFormat>(99), q(dir / "0.log"), 1,
                                         kvCAE::ANALYSIS_STATIC));
  testing::internal::GetCapturedStdout();
  // Both calls return a reference to the same hub, so state left in it by one user is seen by the
  // next.
  EXPECT_EQ(&GetResultHub(), &GetResultHub());
}

// NGSolve runs are not started by the system: an information file that exists (whatever it
// holds) resets the result object, and the read still answers false; a missing one leaves the
// object as it was. The hub reads no NGSolve information at all.
TEST(ResultHubTest, NgSolveInformationResetsTheObject) {
  const auto dir = kvRstTest::scratch("ngsolve");
  kvRstTest::writeFile(dir / "ngsolve.info", "NGSolve 6.2\nndof 1234\n");
  // The length has to be given: the text starts with a zero byte, and a string built from the
  // plain pointer would end there and be empty.
  kvRstTest::writeFile(dir / "damaged.info", std::string("\x00\xff\x7f\x01", 4));
  // A folder in place of the file counts as existing, so it resets the object like the two files
  // do.
  std::filesystem::create_directories(dir / "folder.info");
  for (const char* file : {"ngsolve.info", "damaged.info", "folder.info"}) {
    SCOPED_TRACE(file);
    ResultObject o;
    // Two sets are made first, so that the step count of 0 and the null set below prove a reset
    // and not an object that was empty anyway.
    o.createSetIfNeeded(1);
    o.createSetIfNeeded(2);
    NgSolveInfo reader;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(reader.read(q(dir / file), &o));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(o.getNumSteps(), 0);
    EXPECT_EQ(o.getDataSetBySetNum(1), nullptr);
  }
  ResultObject kept;
  kept.createSetIfNeeded(3);
  NgSolveInfo reader;
  testing::internal::CaptureStdout();
  // Here set 3 has to survive, so the check for the file comes before the reset.
  EXPECT_FALSE(reader.read(q(dir / "missing.info"), &kept));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Warning: cannot find the log file.\n");
  EXPECT_NE(kept.getDataSetBySetNum(3), nullptr);
  // Writing is refused in the same way, and it must not leave an empty output file behind.
  EXPECT_FALSE(reader.write((dir / "out.txt").string(), &kept));
  EXPECT_FALSE(std::filesystem::exists(dir / "out.txt"));

  CResultHub hub;
  hub.createResultObjectIfNeed(5, RESULT_OBJECT_SOLUTION);
  hub.getResultObject(5)->createSetIfNeeded(1);
  // The file exists, so the reader above would have emptied the object. Set 1 staying shows that
  // the hub does not pass the call on to it.
  EXPECT_FALSE(hub.read_log_file(LOG_NGSOLVE, 5, nullptr, q(dir / "ngsolve.info")));
  EXPECT_NE(hub.getResultObject(5)->getDataSetBySetNum(1), nullptr);
}

// A log read into the result object of an earlier reading leaves what a reading into a fresh
// object leaves: the sets of its own rows with their times and log values, nothing of the
// longer log read before.
namespace {

/// Each set of the object by its number: its time and its log's values.
std::map<unsigned, std::pair<double, std::map<std::string, double>>> logContents(const ResultObject& o) {
  // The values are copied out, so the result can be compared after the object has changed. Max/min
  // rows are not part of it: two objects that are equal here may still differ in those.
  std::map<unsigned, std::pair<double, std::map<std::string, double>>> sets;
  std::vector<unsigned> numbers;
  o.getSetNumbers(numbers);
  for (unsigned n : numbers) {
    const ResultDataSet* s = o.getDataSetBySetNum(n);
    sets[n] = {s->get_time(), s->get_log_values()};
  }
  return sets;
}

}  // namespace

TEST(ResultHubLogs, ALogReadAgainLeavesOnlyItsOwnRows) {
  const char* const kStatusHead =
      "SUMMARY OF JOB INFORMATION\n  STEP      INC     ATT  ITRS     TOT TIME     STEP TIME      INC TIME\n";
  // The earlier log has more rows than the later one; sets that outlive the second reading would
  // therefore show up as extra numbers.
  struct Case {
    const char* what;
    LogFormatType format;
    const char* file;
    std::string earlier, later;
  };
  // For SU2 the column changes too, from x to y: set by set comparison then also catches a value
  // of x left in a set that both logs have.
  const Case cases[] = {
      {"SU2 history", LOG_SU2, "history.csv",
       "Time_Iter,Cur_Time,x\n0,0.1,1\n1,0.2,2\n2,0.3,3\n3,0.4,4\n", "Time_Iter,Cur_Time,y\n0,0.5,7\n"},
      {"Elmer result log", LOG_ELMER, "elmer_korvan.result",
       "ASCII 3\nTime: 1 10 0.005\nTime: 2 20 0.01\nTime: 3 30 1.5e-2\n", "ASCII 3\nTime: 1 10 0.25\n"},
      {"CalculiX status file", LOG_CALCULIX, "calculix_korvan.sta",
       std::string(kStatusHead) + "     1  1 1 1  0.25 0.25 0.25\n     1  2 1 1  1.0 1.0 0.75\n     2  1 1 1  2.0 1.0 1.0\n",
       std::string(kStatusHead) + "     1  1 1 1  0.5 0.5 0.5\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto dir = kvRstTest::scratch(std::string("log again ") + c.what);
    // Each call overwrites the same file before reading it, so both hubs see the same path and
    // differ only in what they read before.
    const auto read = [&](CResultHub& hub, const std::string& text) {
      kvRstTest::writeFile(dir / c.file, text);
      return hub.read_log_file(c.format, 1, nullptr, q(dir / c.file));
    };
    // The used hub reads the earlier log and then the later one, the fresh hub only the later one.
    CResultHub fresh, used;
    fresh.createResultObjectIfNeed(1, RESULT_OBJECT_SOLUTION);
    used.createResultObjectIfNeed(1, RESULT_OBJECT_SOLUTION);
    ASSERT_TRUE(read(used, c.earlier));
    // A guard for the test itself: had the earlier log given a single set, there would be nothing
    // left over to find.
    ASSERT_GT(used.getResultObject(1)->getNumSteps(), 1);
    ASSERT_TRUE(read(used, c.later));
    ASSERT_TRUE(read(fresh, c.later));
    EXPECT_EQ(logContents(*used.getResultObject(1)), logContents(*fresh.getResultObject(1)));
  }
}

// A solver's log with a line far longer than any it writes (16 MiB of text in the middle of it,
// or a tail of zeros without a line end that a crash leaves, sparse) costs no reader that line
// in memory, and the lines around it give the same sets as the log without it.
TEST(ResultHubLogs, ALineBeyondAnyRowOfALogIsNotHeld) {
  // The cast comes before the shift, so the product 16 * 1048576 = 16777216 is formed in
  // std::size_t.
  constexpr std::size_t kLong = std::size_t(16) << 20;
  struct Case {
    const char* what;
    std::string before, after;  // the log around the long line
    // The readers take different arguments, so each case wraps its own call behind one common
    // signature.
    std::function<bool(const QString&, ResultObject&)> read;
  };
  // The inner lambda copies physics and analysis. It lives on in the case table after this call
  // has returned, where references to the parameters would dangle.
  const auto front = [](kvCAE::ePhysicsType physics, kvCAE::eAnalysisType analysis) {
    return [=](const QString& path, ResultObject& o) { return FrontLogIO().read(path, physics, analysis, &o); };
  };
  // Each log is cut between two whole lines, so the text put in between is a line of its own and
  // before plus after is still a complete log.
  const Case cases[] = {
      {"FrontISTR structural log", "#### Result step=     1\n#### Result time= 5.0000E-01\n   //U1  1.25E-03  5 -2.5E-03  7\n ### End ###\n",
       "#### Result step=     2\n#### Result time= 1.0000E+00\n   //U1  2.5E-03  5 -5.0E-03  7\n ### End ###\n",
       front(kvCAE::PHYSICS_STRUCTURAL, kvCAE::ANALYSIS_STATIC)},
      {"FrontISTR thermal log", " ISTEP =     1\n Time  =     0.500\n Maximum Temperature :  1.0E+02\n ISTEP_END\n",
       " ISTEP =     2\n Time  =     1.000\n Maximum Temperature :  2.0E+02\n ISTEP_END\n",
       front(kvCAE::PHYSICS_THERMAL, kvCAE::ANALYSIS_STATIC)},
      {"FrontISTR modal log", "  EIGENVALUE ANALYSIS\n",
       "  NO.  EIGENVALUE  FREQUENCY   (HZ)  X  Y  Z  X  Y  Z\n  ---  ----------  ----------\n"
       "    1  1.0E+04  1.0E+02  1.6E+01  0.1 0.2 0.3 0.4 0.5 0.6\n",
       front(kvCAE::PHYSICS_STRUCTURAL, kvCAE::ANALYSIS_MODAL)},
      {"Elmer result log", "ASCII 3\nTime: 1 10 0.005\n", "Time: 2 20 0.01\n",
       [](const QString& path, ResultObject& o) { return ElmerLogIO().read(path, &o); }},
      {"LAMMPS log", "LAMMPS (29 Sep 2021)\n", "Step Temp E_pair\n0 1.5 -6\n10 1.4 -5.9\nLoop time of 0.5 on 1 procs\n",
       [](const QString& path, ResultObject& o) { return LammpsLogIO().read(path, &o); }},
      {"SU2 history", "\"Time_Iter\",\"Cur_Time\",\"rms[Rho]\"\n0, 1.25e-02, -3.5\n", "1, 2.5e-02, -4.25\n",
       [](const QString& path, ResultObject& o) { return Su2HistoryIO().read(path, &o); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto dir = kvRstTest::scratch(std::string("long log line ") + c.what);
    // The peak is reset just before the reading, and the growth has to stay below 6 * 1024 KiB,
    // that is 6 MiB. A reader that held the 16 MiB line would go past that.
    const auto read = [&](ResultObject& o) {
      kvRstTest::resetPeakResident();
      const long before = kvRstTest::peakResidentKiB();
      testing::internal::CaptureStdout();
      const bool done = c.read(q(dir / "log"), o);
      const std::string said = testing::internal::GetCapturedStdout();
      EXPECT_TRUE(done) << said;
      EXPECT_LT(kvRstTest::peakResidentKiB() - before, 6 * 1024);
    };
    kvRstTest::writeFile(dir / "log", c.before + c.after);
    ResultObject sound;
    ASSERT_TRUE(c.read(q(dir / "log"), sound));
    // Without at least one set in the reference, two empty results would compare as equal and the
    // test would show nothing.
    ASSERT_GT(sound.getNumSteps(), 0);
    {
      SCOPED_TRACE("a long line in the middle");
      // The 16 MiB string is a temporary that is gone at the end of this statement, before the
      // memory measurement starts.
      kvRstTest::writeFile(dir / "log", c.before + std::string(kLong, 'x') + "\n" + c.after);
      ResultObject o;
      read(o);
      EXPECT_EQ(logContents(o), logContents(sound));
    }
    {
      SCOPED_TRACE("a tail of zeros");
      kvRstTest::writeFile(dir / "log", c.before + c.after);
      // Growing a file with resize_file fills the new part with zero bytes. The log before it ends
      // with a line end, so the zeros form one last line without an end.
      std::filesystem::resize_file(dir / "log", kLong);
      ResultObject o;
      read(o);
      EXPECT_EQ(logContents(o), logContents(sound));
    }
    // The big files are removed after each case, so they do not pile up on the disk.
    std::filesystem::remove_all(dir);
  }
}

// A result file with a line far longer than any its solver writes (16 MiB of text where a value
// stands, or a tail of zeros without a line end that a crash leaves, sparse) is refused, saying
// where or why, without that line ever being held in memory.
TEST(ResultHubFiles, ALineBeyondAnyRowOfAResultFileIsRefusedWithoutHoldingIt) {
  // Sixteen times the 1048576 characters that three of the refusals below name as their limit.
  constexpr std::size_t kLong = std::size_t(16) << 20;
  struct Case {
    const char* what;
    std::string before, after;  // the file around the long line
    const char* said;           // what the refusal says
    std::function<bool(const QString&)> read;
  };
  // A new object for each call keeps one reading from helping or spoiling the next. Both Elmer
  // layouts go through this one reader, and as the file has no ending, its contents must tell them
  // apart.
  const auto elmer = [](const QString& path) {
    ResultObject o;
    return ElmerRstReader().read(path, 1, &o);
  };
  const std::string dumpHead =
      "ITEM: TIMESTEP\n0\nITEM: NUMBER OF ATOMS\n2\nITEM: BOX BOUNDS pp pp pp\n0 1\n0 1\n0 1\nITEM: ATOMS id type x y z\n";
  // The first part stops where a value is due, and together with the second part it is a sound
  // file. For AVS and LAMMPS that is in the middle of the second row, so the long text continues a
  // row that has begun. AVS reports the damaged row instead of the character limit.
  const Case cases[] = {
      {"Elmer result", "ASCII 3\nTime: 1 1 1.0\ntemperature\nPerm: 3 3\n1 1\n2 2\n3 3\n10.0\n", "20.0\n30.0\n",
       "more than 1048576 characters", elmer},
      {"Elmer post file", "3 1 1 1 scalar: Temperature\n0 0 0\n1 0 0\n0 1 0\n#group all\n1 303 1 2 3\n#endgroup all\n"
       "#time 1 1 0.0\n10\n", "20\n30\n", "more than 1048576 characters", elmer},
      {"LAMMPS dump", dumpHead + "1 1 0 0 0\n2 1 ", "0.5 0.5 0.5\n", "more than 1048576 characters",
       [](const QString& path) {
         ResultObject o;
         return LammpsDumpReader().read(path, 0, &o);
       }},
      {"AVS", "2 1 1 0 0\n1 0 0 0\n2 1 0 0\n1 0 line 1 2\n1 1\nTEMPERATURE, K\n1 10.0\n2 ", "20.0\n",
       "damaged at value row 2 of 2",
       [](const QString& path) {
         ResultDataSet set(1);
         return AvsReader().read(path, &set, true);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto dir = kvRstTest::scratch(std::string("long result line ") + c.what);
    kvRstTest::writeFile(dir / "file", c.before + c.after);
    testing::internal::CaptureStdout();
    const bool sound = c.read(q(dir / "file"));
    const std::string soundSaid = testing::internal::GetCapturedStdout();
    // The file without the long line has to be readable, or the refusals below could come from a
    // mistake in the sample.
    ASSERT_TRUE(sound) << soundSaid;
    // Checks the answer, the message and the memory growth together, for whatever the file holds
    // at the time of the call.
    const auto refused = [&] {
      kvRstTest::resetPeakResident();
      const long before = kvRstTest::peakResidentKiB();
      testing::internal::CaptureStdout();
      EXPECT_FALSE(c.read(q(dir / "file")));
      const std::string said = testing::internal::GetCapturedStdout();
      EXPECT_NE(said.find(c.said), std::string::npos) << said;
      EXPECT_LT(kvRstTest::peakResidentKiB() - before, 6 * 1024);
    };
    {
      SCOPED_TRACE("a long line");
      kvRstTest::writeFile(dir / "file", c.before + std::string(kLong, 'x') + "\n" + c.after);
      refused();
    }
    {
      SCOPED_TRACE("a tail of zeros");
      // The second part is left out here, unlike in the log test: the zeros begin where the next
      // value should stand, so they cannot pass as padding after a complete file.
      kvRstTest::writeFile(dir / "file", c.before);
      std::filesystem::resize_file(dir / "file", kLong);
      refused();
    }
    std::filesystem::remove_all(dir);
  }
}
