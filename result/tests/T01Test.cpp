/*
 * Tests the reading of binary time history files, their loading into a result object and their
 * conversion to CSV. A Python script writes the sample files into one fixture directory that the
 * tests share; a test that needs a converter output or a file of its own works in a scratch
 * directory. The same sample is taken through the reader, the log reader and the converter, and
 * the script's own decoding is the reference for the CSV numbers. Conversions that could exhaust
 * memory or that need a file-size limit run through runIsolated, and their outcome comes back as a
 * string.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <functional>
#include <iostream>
#include <sstream>

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

#include "CResultHub.h"
#include "IsolatedRead.h"
#include "RadiossThIO.h"
#include "ResultObject.h"
#include "T01Reader.h"
#include "TestFiles.h"

using namespace kvRst;
using kvRstTest::q;

namespace {

// The static local makes the script run once per process, at the first call, and later callers get
// the same directory. The checks inside are EXPECTs because ASSERT needs a void function; so if
// the script fails, the tests still run, and fail on the files they don't find.
const std::filesystem::path& t01Files() {
  static const std::filesystem::path dir = [] {
    const auto d = kvRstTest::fixture("t01");
    QProcess py;
    py.start(KORVAN_PYTHON3, {QString(KORVAN_TEST_DATA) + "/t01_files.py", "write", q(d)});
    EXPECT_TRUE(py.waitForFinished(60000));
    EXPECT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
    return d;
  }();
  return dir;
}

// Splits at every comma and knows nothing of quoting: the quotes stay part of the field, and a
// title holding a comma would become two fields. An empty last field is dropped, as "a,b," gives
// two fields. Usable just for titles without commas.
std::vector<std::vector<std::string>> csvRows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream is(text);
  std::string line;
  while (std::getline(is, line)) {
    std::vector<std::string> fields;
    std::string f;
    std::istringstream ls(line);
    while (std::getline(ls, f, ',')) fields.push_back(f);
    rows.push_back(fields);
  }
  return rows;
}

/// The rows of the CSV that the converter makes of the file "run" in `work`.
std::vector<std::vector<std::string>> convertedRows(const std::filesystem::path& work) {
  const std::string run = (work / "run").string();
  const char* args[] = {"t01tocsv", run.c_str()};
  // The capture must be closed by GetCapturedStdout before another one starts, so the captured
  // text is fetched even though it isn't looked at.
  testing::internal::CaptureStdout();
  EXPECT_EQ(t01ToCsvMain(2, args), 0);
  testing::internal::GetCapturedStdout();
  return csvRows(kvRstTest::readFile(work / "run.csv"));
}

}  // namespace

TEST(TimeHistory, RecordsNamesAndValues) {
  const auto& dir = t01Files();
  T01Data d;
  std::string error;
  ASSERT_TRUE(readT01((dir / "radioss_korvanT01").string(), d, error)) << error;
  EXPECT_EQ(d.outputTimes, 3u);
  EXPECT_EQ(d.valuesPerTime, 24u);
  ASSERT_EQ(d.values.size(), 72u);
  // The values lie flat, one output time after another, each beginning with its time: value c of
  // time s is at s * 24 + c. Index 24 is therefore the time of the second output, 0.5.
  EXPECT_EQ(d.values[24], 0.5f);
  EXPECT_TRUE(std::isinf(d.values[24 + 22]));   // infinities stay infinite
  EXPECT_EQ(d.values[23], 1e-40f);               // subnormals stay
  const auto names1 = d.list1Names();
  ASSERT_EQ(names1.size(), 2u);
  // A title is padded to 100 characters before the variable name: "PART 11" has 7, so 93 blanks
  // follow. The substr(100) calls below rest on the same width.
  EXPECT_EQ(names1[1], std::string("PART 11").append(93, ' ') + "  KE");
  EXPECT_EQ(d.list4Names()[0].substr(100), "  MASS");
  const auto groups = d.groupNames();
  ASSERT_EQ(groups.size(), 4u);
  EXPECT_EQ(groups[2].substr(0, 7), "SECTION");
  EXPECT_EQ(groups[2].substr(100, 5), " 102 ");
  // Two variables of one item get the same group name, so this list alone can't tell their columns
  // apart.
  EXPECT_EQ(groups[2], groups[3]);
  EXPECT_STREQ(t01VariableName(26), "empty");
  EXPECT_STREQ(t01VariableName(32), "PW");

  T01Data old;
  ASSERT_TRUE(readT01((dir / "v3040T01").string(), old, error)) << error;
  EXPECT_EQ(old.titleLength, 40);
  EXPECT_EQ(old.outputTimes, 3u);

  // The last output time of these files is incomplete. The reader still succeeds, says so on
  // standard output and keeps the two whole times, which are the first 2 * 24 = 48 values.
  for (const char* file : {"cut_output_time", "zeros_inside_output_time", "zeros_at_output_time"}) {
    T01Data cut;
    testing::internal::CaptureStdout();
    const bool read = readT01((dir / file).string(), cut, error);
    // The capture ends before the ASSERT, which may leave the test; otherwise it would stay open
    // into the next one.
    const std::string said = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(read) << file << ": " << error;
    EXPECT_NE(said.find("ends inside output time 3"), std::string::npos) << file << ": " << said;
    EXPECT_EQ(cut.outputTimes, 2u) << file;
    EXPECT_EQ(cut.values, std::vector<float>(d.values.begin(), d.values.begin() + 48)) << file;
  }
}

TEST(TimeHistory, DamagedFilesAreRefused) {
  const auto& dir = t01Files();
  for (const char* file : {"cut_header", "lying_objects", "lying_record", "lying_globals", "lying_groups", "negative_count",
                           "bad_frame", "damaged_output_time", "unmatched_frame_in_times", "long_frame_in_times", "empty",
                           "missing"}) {
    T01Data d;
    std::string error;
    // Refusal must also be cheap. The resident size is in KiB, so 50 * 1024 allows less than 50
    // MiB of growth; a count that a file merely declares must not turn into memory of that size.
    // The log reader below is held to the same starting point.
    const long before = kvRstTest::residentKiB();
    EXPECT_FALSE(readT01((dir / file).string(), d, error)) << file;
    EXPECT_LT(kvRstTest::residentKiB() - before, 50 * 1024) << file;
    EXPECT_FALSE(error.empty()) << file;
    // Through the log reader too: refused, the result object as it was.
    RadiossThIO io;
    ResultObject keep;
    // One set exists beforehand, so a step count other than 1 afterwards would show that the
    // failed read had cleared or added sets.
    keep.createSetIfNeeded(9);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(io.read(q(dir / file), &keep)) << file;
    testing::internal::GetCapturedStdout();
    EXPECT_LT(kvRstTest::residentKiB() - before, 50 * 1024) << file;
    EXPECT_EQ(keep.getNumSteps(), 1) << file;
  }
}

TEST(TimeHistory, LogSetsPerOutputTime) {
  const auto& dir = t01Files();
  RadiossThIO io;
  ResultObject o;
  ASSERT_TRUE(io.read(q(dir / "radioss_korvanT01"), &o));
  std::vector<double> times;
  o.get_times(times);
  EXPECT_EQ(times, (std::vector<double>{0.0, 0.5, 1.0}));
  // Sets are numbered from 0, so set 1 is the second output time and set 2 the third. In the
  // column "var 20", set 2 holds 2.0 where the CSV row of the second time holds 1.0.
  const ResultDataSet* s1 = o.getDataSetBySetNum(1);
  EXPECT_EQ(s1->get_log_value("KINETIC ENERGY"), 1.125);
  EXPECT_EQ(s1->get_log_value("PLASTIC WORK"), 15.125);
  EXPECT_EQ(s1->get_log_value(std::string("PART 21").append(93, ' ') + "  MASS"), 299.0);
  std::vector<std::string> names;
  s1->get_names_from_log_value(names);
  // The sum is 24, the number of values per output time: no column is lost to another of the same
  // name.
  EXPECT_EQ(names.size(), 17u + 2 + 1 + 4);  // time, 16 globals, list 1, list 4, two items of two variables
  // The two variables of one item share their name in the file: the column number tells them
  // apart, and each keeps its own value.
  const std::string item = std::string("SECTION").append(93, ' ') + " 101 " + std::string("item a").append(94, ' ');
  const ResultDataSet* s2 = o.getDataSetBySetNum(2);
  EXPECT_EQ(s2->get_log_value(item + " var 20"), 2.0);
  EXPECT_EQ(s2->get_log_value(item + " var 21"), 8.0);
  EXPECT_EQ(s2->get_log_value(item), 0.0);  // no longer one column for both

  // As above, the set made here has to be the only one left after three failed reads.
  ResultObject keep;
  keep.createSetIfNeeded(9);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(io.read(q(dir / "no_output_times"), &keep));
  EXPECT_FALSE(io.read(q(dir / "bad_frame"), &keep));
  EXPECT_FALSE(io.read(q(dir / "missing"), &keep));
  const std::string said = testing::internal::GetCapturedStdout();
  EXPECT_NE(said.find("Error: no data in the log file."), std::string::npos);
  EXPECT_NE(said.find("Warning: cannot find the log file."), std::string::npos);
  EXPECT_EQ(keep.getNumSteps(), 1);

  CResultHub hub;
  hub.createResultObjectIfNeed(2, RESULT_OBJECT_SOLUTION);
  EXPECT_TRUE(hub.read_log_file(LOG_RADIOSS, 2, nullptr, q(dir / "radioss_korvanT01")));
  EXPECT_EQ(hub.getResultObject(2)->getNumSteps(), 3);
}

TEST(TimeHistory, CsvEqualsAnIndependentReading) {
  const auto& dir = t01Files();
  const auto work = kvRstTest::scratch(std::string("t01csv-") + std::string(120, 'x'));  // a long path
  std::filesystem::copy_file(dir / "radioss_korvanT01", work / "run");
  // The converter is given just the path of "run"; it finds the titles by the added "_TITLES", and
  // its output is that path plus ".csv".
  std::filesystem::copy_file(dir / "radioss_korvanT01_TITLES", work / "run_TITLES");
  const std::string run = (work / "run").string();
  const char* args[] = {"t01tocsv", run.c_str()};
  testing::internal::CaptureStdout();
  ASSERT_EQ(t01ToCsvMain(2, args), 0);
  testing::internal::GetCapturedStdout();
  const auto rows = csvRows(kvRstTest::readFile(work / "run.csv"));
  ASSERT_EQ(rows.size(), 4u);
  ASSERT_EQ(rows[0].size(), 24u);
  EXPECT_EQ(rows[0][0], "\"time\"");
  EXPECT_EQ(rows[0][16], "\"PLASTIC WORK\"");
  EXPECT_EQ(rows[0][20].substr(0, 8), "\"SECTION");
  EXPECT_NE(rows[0][20].find("  FX         \""), std::string::npos);

  QProcess py;
  py.start(KORVAN_PYTHON3, {QString(KORVAN_TEST_DATA) + "/t01_files.py", "read", q(dir / "radioss_korvanT01")});
  ASSERT_TRUE(py.waitForFinished(60000));
  const QJsonArray expected = QJsonDocument::fromJson(py.readAllStandardOutput()).array();
  ASSERT_EQ(expected.size(), 3);
  // JSON has no number for infinity, so a string in the script's output is taken as infinite. Its
  // sign is not carried over, which is why the comparison below looks at isinf alone.
  auto value = [&](int s, int c) {
    const auto v = expected[s].toArray()[c];
    return v.isString() ? INFINITY : v.toDouble();
  };
  for (int s = 0; s < 3; ++s) {
    ASSERT_EQ(rows[static_cast<std::size_t>(s) + 1].size(), 24u);
    for (int c = 0; c < 24; ++c) {
      double want = value(s, c);
      if (c == 21 || c == 22) {  // "FX" of type 5 and "F1" of type 104: rates over time
        // The rate is a difference between the neighbouring output times, one-sided at both ends:
        // s = 0 uses times 0 and 1, s = 1 uses 0 and 2, s = 2 uses 1 and 2. With the times 0, 0.5
        // and 1 the divisors are 0.5, 1 and 0.5.
        const int a = s == 0 ? 0 : s - 1, b = s == 2 ? 2 : s + 1;
        want = static_cast<float>((static_cast<float>(value(b, c)) - static_cast<float>(value(a, c))) /
                                  (static_cast<float>(value(b, 0)) - static_cast<float>(value(a, 0))));
      }
      const double got = std::strtod(rows[static_cast<std::size_t>(s) + 1][static_cast<std::size_t>(c)].c_str(), nullptr);
      // Infinities can't go through EXPECT_NEAR, since their difference is NaN and the check would
      // fail even for equal values.
      if (std::isinf(want) || std::isnan(want)) {
        EXPECT_EQ(std::isinf(got), std::isinf(want)) << s << " " << c;
        continue;
      }
      // The absolute part matters for tiny values: at 1e-40 the relative part is 5e-47, far below
      // the spacing of subnormal floats, and for zero it vanishes.
      EXPECT_NEAR(got, want, 5e-7 * std::fabs(want) + 1e-45) << s << " " << c;
    }
  }
  EXPECT_DOUBLE_EQ(std::strtod(rows[2][20].c_str(), nullptr), 1.0);

  // An unwritable output is a message and status 1; no argument too.
  const std::string bad = (work / "no" / "such").string();
  // The third argument names the output file; its directory "no" doesn't exist, so it can't be
  // opened.
  const char* badArgs[] = {"t01tocsv", run.c_str(), bad.c_str()};
  testing::internal::CaptureStdout();
  EXPECT_EQ(t01ToCsvMain(3, badArgs), 1);
  EXPECT_EQ(t01ToCsvMain(1, args), 1);
  const char* missing[] = {"t01tocsv", "/nonexistent/t01"};
  EXPECT_EQ(t01ToCsvMain(2, missing), 1);
  testing::internal::GetCapturedStdout();
}

// A titles file that ends before the last group column names the columns it has lines for; the
// others are named as without a titles file and keep their values, not the name and the
// derivative of the line before them.
TEST(TimeHistory, CsvColumnsPastTheTitlesKeepTheirValues) {
  const auto& dir = t01Files();
  const auto work = kvRstTest::scratch("t01csvshorttitles");
  std::filesystem::copy_file(dir / "radioss_korvanT01", work / "run");
  const std::string titles = kvRstTest::readFile(dir / "radioss_korvanT01_TITLES");
  // A titles line takes 22 bytes, so 2 * 22 + 5 keeps the lines of columns 20 and 21 and five
  // bytes of the third, which must not count as a title for column 22.
  kvRstTest::writeFile(work / "run_TITLES", titles.substr(0, 2 * 22 + 5));  // (6, FX), (5, FX), cut
  const auto rows = convertedRows(work);
  ASSERT_EQ(rows.size(), 4u);
  ASSERT_EQ(rows[0].size(), 24u);
  EXPECT_NE(rows[0][21].find("  FX         \""), std::string::npos);
  EXPECT_EQ(rows[0][22].substr(rows[0][22].size() - 8), " var 22\"");
  EXPECT_EQ(rows[0][23].substr(rows[0][23].size() - 8), " var 23\"");
  T01Data d;
  std::string error;
  ASSERT_TRUE(readT01((dir / "radioss_korvanT01").string(), d, error)) << error;
  for (std::size_t s = 0; s < 3; ++s) {
    // With the full titles file column 22 is a rate; without its line it must hold the stored
    // value, at s * 24 + 22. The second time's value is infinite, and equal infinities pass this
    // check.
    EXPECT_FLOAT_EQ(std::strtof(rows[s + 1][22].c_str(), nullptr), d.values[s * 24 + 22]) << s;
    EXPECT_FLOAT_EQ(std::strtof(rows[s + 1][23].c_str(), nullptr), d.values[s * 24 + 23]) << s;
  }
  // Column 21, (5, FX), is still its rate over time.
  EXPECT_FLOAT_EQ(std::strtof(rows[1][21].c_str(), nullptr),
                  (d.values[24 + 21] - d.values[21]) / (d.values[24] - d.values[0]));
}

// Titles holding quotes and commas stay one column each for a CSV reader (Python's).
TEST(TimeHistory, CsvTitlesWithQuotesAndCommas) {
  const auto& dir = t01Files();
  const auto work = kvRstTest::scratch("t01csvquoted");
  std::filesystem::copy_file(dir / "quoted_titles", work / "run");
  const std::string run = (work / "run").string();
  const char* args[] = {"t01tocsv", run.c_str()};
  testing::internal::CaptureStdout();
  ASSERT_EQ(t01ToCsvMain(2, args), 0);
  testing::internal::GetCapturedStdout();
  // csvRows would split these titles at their commas, so Python's csv module reads the file and
  // hands the rows over as JSON. The quoting is undone by then, and the header is compared with
  // plain quotes.
  QProcess py;
  py.start(KORVAN_PYTHON3, {"-c", "import csv, json, sys; print(json.dumps(list(csv.reader(open(sys.argv[1], newline='')))))",
                            q(work / "run.csv")});
  ASSERT_TRUE(py.waitForFinished(60000));
  ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
  const QJsonArray rows = QJsonDocument::fromJson(py.readAllStandardOutput()).array();
  ASSERT_EQ(rows.size(), 4);
  for (const auto& row : rows) EXPECT_EQ(row.toArray().size(), 24);
  const QJsonArray header = rows[0].toArray();
  EXPECT_TRUE(header[17].toString().startsWith("PART \"11\", left ")) << header[17].toString().toStdString();
  EXPECT_TRUE(header[20].toString().contains(" 101 item \"a\" ")) << header[20].toString().toStdString();
  // The value under the title with the comma shows that the data columns still line up with the
  // header.
  EXPECT_EQ(rows[1].toArray()[17].toString().toDouble(), 100.0);
}

// A file without any output time whose group declares many items and a huge variable count
// is refused before a name per item and variable is made (a thousand million of them here).
TEST(TimeHistory, CsvOfAFileWithoutOutputTimesIsRefused) {
  const auto work = kvRstTest::scratch("t01csvnotimes");
  std::string bytes;
  // Appends four bytes, the highest first: 3000 is 0x0BB8 and becomes 00 00 0B B8.
  auto be = [&](std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) bytes += static_cast<char>((v >> s) & 0xFF);
  };
  // A record is its payload between two copies of its length in bytes; the reader refuses files
  // whose frames are damaged.
  auto record = [&](const std::string& payload) {
    be(static_cast<std::uint32_t>(payload.size()));
    bytes += payload;
    be(static_cast<std::uint32_t>(payload.size()));
  };
  auto ints = [&](std::initializer_list<std::uint32_t> values) {
    std::string p;
    for (std::uint32_t v : values)
      for (int s = 24; s >= 0; s -= 8) p += static_cast<char>((v >> s) & 0xFF);
    return p;
  };
  const std::uint32_t items = 1000, nvar = 1000000;
  record(ints({3000}) + std::string(80, ' '));      // version: 40-character titles
  record(std::string(80, ' '));
  record(ints({0, 0, 0, 0, 1, 0}));                  // one group, no globals
  record(ints({1, 0, 0, items, nvar}) + std::string(40, 'G'));
  for (std::uint32_t k = 0; k < items; ++k) record(ints({k + 1}) + std::string(40, 'I'));
  // Four bytes per variable make this record 4,000,000 bytes, so a file of about 4 MB declares
  // 1000 * 1,000,000 names.
  record(std::string(4 * std::size_t(nvar), '\0'));
  const auto run = work / "run";
  kvRstTest::writeFile(run, bytes);
  T01Data d;
  std::string error;
  // The reader accepts the file, with no output times; it is the converter that has to refuse it.
  ASSERT_TRUE(readT01(run.string(), d, error)) << error;
  EXPECT_EQ(d.outputTimes, 0u);

  const std::string path = run.string();
  // Run apart under a time limit, so that a conversion which does start making the names can't
  // take the test program with it. The status comes back as text in `out`.
  Viraz::IsolatedLimits limits;
  limits.seconds = 60;
  const Viraz::IsolatedOutcome o = Viraz::runIsolated(
      [&](std::string& out) {
        const char* args[] = {"t01tocsv", path.c_str()};
        out = std::to_string(t01ToCsvMain(2, args));
        return true;
      },
      limits);
  ASSERT_TRUE(o.ok()) << o.describe() << " " << o.data;
  EXPECT_EQ(o.data, "1");
  EXPECT_FALSE(std::filesystem::exists(work / "run.csv"));
}

// A result file that a full disk stops (a write beyond the child's file-size limit here) is
// reported with the system's reason after the writer's own words, whether the disk takes part
// of the file or none of it; the earlier file stays.
TEST(TimeHistory, WritersOnAFullDiskNameTheReason) {
  const auto& dir = t01Files();
  const auto work = kvRstTest::scratch("t01-fulldisk");
  std::filesystem::copy_file(dir / "radioss_korvanT01", work / "run");
  std::filesystem::copy_file(dir / "radioss_korvanT01_TITLES", work / "run_TITLES");
  std::filesystem::copy_file(dir / "many_output_times", work / "long");
  std::filesystem::copy_file(dir / "radioss_korvanT01_TITLES", work / "long_TITLES");
  const std::string run = (work / "run").string();
  const std::string longRun = (work / "long").string();
  const std::string reason = std::string(" (") + std::strerror(EFBIG) + ")";
  // One writer to run against the limit: `write` is called in the child, while `target` is
  // prepared and checked by the parent.
  struct Case {
    const char* name;
    std::filesystem::path target;
    std::function<void()> write;
    std::string expected;  // the last line of what it printed
  };
  const std::vector<Case> cases = {
      {"time history csv", work / "run.csv",
       [&] {
         const char* args[] = {"t01tocsv", run.c_str()};
         t01ToCsvMain(2, args);
       },
       " ** ERROR: CANNOT WRITE " + run + ".csv" + reason},
      // Texts larger than the file's buffer go to the disk in writes of their own, of which
      // the disk takes part.
      {"time history csv larger than a buffer", work / "long.csv",
       [&] {
         const char* args[] = {"t01tocsv", longRun.c_str()};
         t01ToCsvMain(2, args);
       },
       " ** ERROR: CANNOT WRITE " + longRun + ".csv" + reason},
      {"plain text set", work / "set.txt",
       [&] {
         ResultObject o;
         o.set_nodal_solution(4, "U", std::vector<double>{0.5, 1e-05}, 1);
         o.write(4, {"U"}, q(work / "set.txt"));
       },
       "Error opening file " + (work / "set.txt").string() + reason},
      {"plain text set larger than a buffer", work / "set.txt",
       [&] {
         ResultObject o;
         o.set_nodal_solution(4, "U", std::vector<double>(4000, 0.5), 1);
         o.write(4, {"U"}, q(work / "set.txt"));
       },
       "Error opening file " + (work / "set.txt").string() + reason},
  };
  for (const Case& c : cases) {
    // With limit 0 no byte can be written; with 5 the first five can, and the write fails after
    // part of the text is on disk.
    for (const rlim_t limit : {rlim_t(0), rlim_t(5)}) {
      SCOPED_TRACE(std::string(c.name) + ", limit " + std::to_string(limit));
      // Written anew for each run, before the limit is set, as two cases share set.txt and each is
      // tried twice.
      kvRstTest::writeFile(c.target, "previous");
      Viraz::IsolatedLimits limits;
      limits.seconds = 60;
      const Viraz::IsolatedOutcome o = Viraz::runIsolated(
          [&](std::string& out) {
            // By default this signal ends the process at the limit. When it is ignored the write
            // fails with EFBIG instead, and the writer gets to report it.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit small{limit, limit};
            if (::setrlimit(RLIMIT_FSIZE, &small) != 0) return false;
            std::ostringstream printed;
            // The output is collected in memory because CaptureStdout uses a temporary file, which
            // the size limit would stop too. The old buffer is put back before `printed` goes out
            // of scope.
            std::streambuf* const was = std::cout.rdbuf(printed.rdbuf());
            c.write();
            std::cout.rdbuf(was);
            std::string text = printed.str();
            while (!text.empty() && text.back() == '\n') text.pop_back();
            // Takes the last line. If the text has no line break, find_last_of gives npos, and
            // npos + 1 wraps to 0, so the whole text is kept.
            out = text.substr(text.find_last_of('\n') + 1);
            return true;
          },
          limits);
      ASSERT_TRUE(o.ok()) << o.describe();
      EXPECT_EQ(o.data, c.expected);
      EXPECT_EQ(kvRstTest::readFile(c.target), "previous");
    }
  }
}
