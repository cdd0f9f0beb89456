// Damaged copies of a small valid file of every solver result and log format, each read in a
// child process: read or refused, never a crash, hang, exit or escaping exception, and a
// refused file leaves the set it was read into as it was.
#include "MutationSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <tuple>

#include <QProcess>


#include "AvsReader.h"
#include "CResultHub.h"
#include "CsvReader.h"
#include "CalculiXDatReader.h"
#include "CalculiXFrdReader.h"
#include "ElmerLogIO.h"
#include "ElmerRstReader.h"
#include "FrontAsciiReader.h"
#include "FrontLogIO.h"
#include "LammpsReaders.h"
#include "PalaceLogIO.h"
#include "ReaderTools.h"
#include "RadiossAnim.h"
#include "RadiossAnimReader.h"
#include "ResultDataSet.h"
#include "ResultObject.h"
#include "ResultReader.h"
#include "Su2Readers.h"
#include "T01Reader.h"
#include "TestFiles.h"

using namespace kvRst;
using kvRstTest::q;

namespace {

const std::string kData = std::string(KORVAN_TEST_DATA) + "/mutation/";

/// Runs a reader with its standard output (its messages) kept away from the test's.
template <class F>
bool quietly(F&& f) {
  std::ostringstream sink;
  std::streambuf* old = std::cout.rdbuf(sink.rdbuf());
  const bool ok = f();
  std::cout.rdbuf(old);
  return ok;
}

/// A set already holding an entry: a refused read leaves it alone, a read may add to it or
/// replace the set.
ResultObject* withOldSet(unsigned set) {
  auto* o = new ResultObject;
  o->set_nodal_solution(set, "OLD", std::vector<double>{4.0, 2.0}, 1);
  return o;
}

std::string judged(bool ok, ResultObject& o, unsigned set) {
  if (ok) return "read";
  double* v = nullptr;
  std::uint64_t n = 0;
  short c = 0;
  if (!o.get_result_set(set, "OLD", &v, n, c) || n != 2 || v[0] != 4.0 || v[1] != 2.0)
    return "refused, but the set's old entry changed";
  return "refused";
}

/// Each format's valid file must read before its mutants are tried. It is read in a child
/// process as the mutants are.
void expectNoFailures(const std::string& valid, const std::string& file, std::uint64_t seed, int count,
                      const std::function<std::string(const std::string&)>& reader) {
  const auto read = [&](const std::string& f) { return reader(f); };
  MutationTest::writeBytes(file, valid);
  const Viraz::IsolatedOutcome o = Viraz::runIsolated(
      [&](std::string& out) {
        out = read(file);
        return true;
      },
      Viraz::IsolatedLimits());
  ASSERT_TRUE(o.ok() && o.data == "read") << "the valid file: " << o.describe() << " " << o.data;
  const MutationTest::Summary s = MutationTest::runMutants(valid, file, seed, count, read);
  EXPECT_TRUE(s.failures.empty()) << MutationTest::joined(s.failures);
  EXPECT_GT(s.refused, 0);
}

const char* kStructuralLog =
    "some header\n"
    "#### Result step=     1\n"
    "#### Result time= 5.0000E-01\n"
    " ### Summary ###\n"
    "   //U1  1.0000E-03         5 -2.0000E-03         7\n"
    "   //S11  3.0E+01  2  -4.0E+01  3\n"
    " ### End ###\n"
    "#### Result step=     2\n"
    "#### Result time= 1.0000E+00\n"
    "   //U1  2.0E+00  1  0.5E+00  2\n"
    " ### End ###\n";

const char* kThermalLog =
    "\n ISTEP =     1\n Time  =     0.500\n Maximum Temperature :  1.0E+02\n"
    " Maximum Node No.    :        12\n Minimum Temperature :  2.0E+01\n"
    " Minimum Node No.    :         3\n ISTEP_END\n\n ISTEP =     2\n ISTEP_END\n";

const char* kModalLog =
    "  NO.  EIGENVALUE  FREQUENCY   (HZ)  X  Y  Z  X  Y  Z\n"
    "  ---  ----------  ----------\n"
    "    1  1.0E+04  1.0E+02  1.6E+01  0.1 0.2 0.3 0.4 0.5 0.6\n"
    "    2  4.0E+04  2.0E+02  3.2E+01  0.1 0.2 0.3 0.4 0.5 0.6\n";

std::string frontAscii(bool emptyLabels = false) {
  // With labels of no components among them, which hold no value in a row.
  std::string text = "# comment\n*fstrresult 2.0\n*comment\nresult\n*global\n1\n1\nTOTALTIME\n1.0\n*data\n";
  text += emptyLabels ? "3 1\n5 0\n0 3 9 0 1\nNONE\nDISPLACEMENT\nNodalPrincipalSTRESSVector\nEMPTY\nNodalMISES\n"
                      : "3 1\n3 0\n3 9 1\nDISPLACEMENT\nNodalPrincipalSTRESSVector\nNodalMISES\n";
  for (int n = 1; n <= 3; ++n) {
    text += std::to_string(n);
    for (int k = 1; k <= 13; ++k) text += " " + std::to_string(k + 100 * n) + ".5E-01";
    text += "\n";
  }
  return text + "*elem\n1 1\nX\n";
}

/// A data file read as the tables of a run of eigenvalue steps alone, without a case (a step
/// per whole table of modes): "read" or "refused".
std::string readAsStepsOfItsTables(const std::string& f) {
  ResultObject o;
  CalculiXDatReader reader;
  return quietly([&] {
           const auto steps = reader.stepsOfTables(q(f));
           return !steps.empty() && reader.readStepModes(q(f), steps, unsigned(steps.size()), &o);
         })
             ? "read"
             : "refused";
}

/// An ASCII array "pd" of VTK's XML format given for the time step `step` ("-": no step named).
std::string pdArray(const std::string& step, const char* values) {
  return "<DataArray type=\"Float64\" Name=\"pd\"" + (step == "-" ? std::string() : " TimeStep=\"" + step + "\"") +
         " format=\"ascii\">" + values + "</DataArray>";
}

/// What a read of an XML file with arrays "pd" took that the file does not hold, or empty: each
/// value of the set's entry `entry` must be one of those arrays' numbers, a damaged number
/// ("1.nan", "2.-21", which VTK's reader takes as their pieces) giving each of its pieces, and
/// NaN where the file holds one.
std::string unheldValue(const std::string& text, ResultObject& o, unsigned set, const char* entry) {
  std::set<double> held;
  for (std::size_t at = text.find("Name=\"pd\""); at != std::string::npos; at = text.find("Name=\"pd\"", at + 1)) {
    const std::size_t from = text.find('>', at), to = text.find('<', from);
    if (from == std::string::npos || to == std::string::npos) break;
    std::string numbers = text.substr(from + 1, to - from - 1);
    for (char& ch : numbers)
      if (!std::isdigit(static_cast<unsigned char>(ch)) && !std::strchr(".eE+-", ch)) ch = ' ';
    // Each number as far as it goes, and the next from where it ended ("2.-21" is 2 and -21).
    for (const char* at = numbers.c_str(); *at != '\0';) {
      char* end = nullptr;
      const double v = std::strtod(at, &end);
      if (end == at) {
        ++at;
      } else {
        held.insert(v);
        at = end;
      }
    }
  }
  const bool nan = text.find("nan") != std::string::npos;
  double* v = nullptr;
  std::uint64_t n = 0;
  short c = 0;
  if (o.get_result_set(set, entry, &v, n, c))
    for (std::uint64_t i = 0; i < n; ++i)
      if (!held.count(v[i]) && !(nan && std::isnan(v[i])))
        return "read pd[" + std::to_string(i) + "] = " + std::to_string(v[i]) + ", which the file does not hold";
  return std::string();
}

/// The Python writers of the test data, run once per test program.
std::filesystem::path pythonFiles(const std::string& name, const QStringList& args) {
  const auto d = kvRstTest::fixture("mutation-" + name);
  QProcess py;
  QStringList all = args;
  all << q(d);
  py.start(KORVAN_PYTHON3, all);
  EXPECT_TRUE(py.waitForFinished(60000));
  EXPECT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
  return d;
}

}  // namespace

TEST(ResultMutants, FrontIstrLogs) {
  const auto dir = kvRstTest::scratch("mutants-frontlog");
  struct Case {
    const char* log;
    kvCAE::ePhysicsType physics;
    kvCAE::eAnalysisType analysis;
  };
  const Case cases[] = {{kStructuralLog, kvCAE::PHYSICS_STRUCTURAL, kvCAE::ANALYSIS_STATIC},
                        {kThermalLog, kvCAE::PHYSICS_THERMAL, kvCAE::ANALYSIS_STATIC},
                        {kModalLog, kvCAE::PHYSICS_STRUCTURAL, kvCAE::ANALYSIS_MODAL}};
  std::uint64_t seed = 36000;
  for (const Case& c : cases) {
    expectNoFailures(c.log, (dir / "0.log").string(), seed, 150, [&](const std::string& f) {
      FrontLogIO io;
      std::unique_ptr<ResultObject> o(withOldSet(1));
      std::ostringstream said;
      std::streambuf* old = std::cout.rdbuf(said.rdbuf());
      const bool ok = io.read(q(f), c.physics, c.analysis, o.get());
      std::cout.rdbuf(old);
      // A refused log says why, and leaves the results held as they were.
      if (!ok && said.str().empty()) return std::string("refused without a word");
      return judged(ok, *o, 1);
    });
    seed += 1000;
  }
}

TEST(ResultMutants, Su2History) {
  const auto dir = kvRstTest::scratch("mutants-su2history");
  const char* history =
      "\"Time_Iter\",\"Outer_Iter\",\"Inner_Iter\",    \"Cur_Time\",    \"rms[Rho]\",   \"CL\"\n"
      "           0,           0,           9,  1.000000e-02,  -3.5,  0.25\n"
      "           1,           0,           4,  2.000000e-02,  -4.0,  0.5\n"
      "           1,           0,           9,  2.000000e-02,  -4.5,  0.75\n"
      "           2,           0,           9,  3.000000e-02,  -5.0,  1.0\n";
  const auto read = [](const std::string& f) {
    Su2HistoryIO io;
    ResultObject o;
    return quietly([&] { return io.read(q(f), &o); }) ? "read" : "refused";
  };
  expectNoFailures(history, (dir / "history.csv").string(), 36050, 300, read);
  // Its last row padded with blanks to the longest a record may be: copies a few bytes longer
  // or shorter lie on either side of that bound.
  std::string atBound = history;
  const std::size_t last = atBound.rfind('\n', atBound.size() - 2) + 1, field = atBound.rfind(',') + 1;
  atBound.insert(field, ReaderTools::kLongestLogLine - (atBound.size() - 1 - last), ' ');
  ASSERT_EQ(atBound.size() - 1 - last, ReaderTools::kLongestLogLine);
  expectNoFailures(atBound, (dir / "history.csv").string(), 36060, 100, read);
  const MutationTest::SampleRun samples = MutationTest::readHostileSamples(kData + "hostile", (dir / "history.csv").string(), read);
  EXPECT_GT(samples.tried, 0u);
  EXPECT_TRUE(samples.failures.empty()) << MutationTest::joined(samples.failures);
}

const char* kPalaceModes =
    "                      m,             Re{f} (GHz),             Im{f} (GHz),                       Q\n"
    " +1.000000000000000e+00,  +4.018204329767963e+00,  +1.000000000000000e-02,  +2.000000000000000e+02\n"
    " +2.000000000000000e+00,  +5.513018466437405e+00,  +0.000000000000000e+00,                    +inf\n";

/// The eigenmode study's outputs other than its mode table "eig.csv", as Palace writes them, in
/// `dir`; the read of the study there: "read" or "refused".
std::function<std::string(const std::string&)> palaceStudyIn(const std::filesystem::path& dir) {
  kvRstTest::writeFile(dir / "palace.json", "{\"ElapsedTime\": {\"Durations\": {\"Total\": 0.1}},"
                                            " \"Problem\": {\"DegreesOfFreedom\": 1234, \"MeshElements\": 56}}");
  kvRstTest::writeFile(dir / "error-indicators.csv", "Norm, Minimum, Maximum, Mean\n 1.0, 0.1, 2.0, 0.5\n");
  kvRstTest::writeFile(dir / "domain-E.csv", "m, E_elec (J), E_mag (J), E_cap (J), E_ind (J)\n 1.0, 1e-3, 2e-3, 0, 0\n");
  return [dir](const std::string&) {
    PalaceLogIO io;
    ResultObject o;
    return std::string(quietly([&] {
                         return io.read(q(dir), kvCAE::PHYSICS_ELECTROMAGNETICS,
                                        static_cast<kvCAE::eAnalysisType>(13), &o);
                       })
                           ? "read"
                           : "refused");
  };
}

TEST(ResultMutants, PalaceEigenmodeTable) {
  // The mode table is damaged; the study's other outputs stand beside it as Palace writes them.
  const auto dir = kvRstTest::scratch("mutants-palace");
  expectNoFailures(kPalaceModes, (dir / "eig.csv").string(), 36080, 300, palaceStudyIn(dir));
  const MutationTest::SampleRun samples =
      MutationTest::readHostileSamples(kData + "hostile", (dir / "eig.csv").string(), palaceStudyIn(dir));
  EXPECT_GT(samples.tried, 0u);
  EXPECT_TRUE(samples.failures.empty()) << MutationTest::joined(samples.failures);
  // The study's summary damaged instead, beside the whole mode table, and the samples in its place.
  const auto summary = kvRstTest::scratch("mutants-palace-summary");
  kvRstTest::writeFile(summary / "eig.csv", kPalaceModes);
  const auto read = palaceStudyIn(summary);
  const std::string json = kvRstTest::readFile(summary / "palace.json");
  expectNoFailures(json, (summary / "palace.json").string(), 36090, 300, read);
  const MutationTest::SampleRun summaries = MutationTest::readHostileSamples(kData + "hostile", (summary / "palace.json").string(), read);
  EXPECT_GT(summaries.tried, 0u);
  EXPECT_TRUE(summaries.failures.empty()) << MutationTest::joined(summaries.failures);
}

// Logs, tables and result files with a line longer than any their solver writes: a line of
// numbers after their first line, or a number of that length before the last line's first
// token, as a tail of zeros that a crash leaves. The log readers hold only the front of such a
// line and pass over the rest, the result readers refuse what holds it. Damaged copies of each are
// read or refused, never a crash, hang or exit; a copy cut inside that line ends in it without
// a line end.
TEST(ResultMutants, FilesWithALineBeyondAnyTheSolverWrites) {
  const auto dir = kvRstTest::scratch("mutants-long-line");
  std::string numbers;
  while (numbers.size() <= ReaderTools::kLongestLogLine + 4096) numbers += "0.5 ";
  const std::string zeros(ReaderTools::kLongestLogLine + 4096, '0');
  // The line of numbers goes after `lines` lines; where that is kBeforeTheLastLine, the number
  // of zeros goes before the last line's first token.
  constexpr int kBeforeTheLastLine = -1;
  const auto withLongLine = [&](const std::string& text, int lines) {
    if (lines == kBeforeTheLastLine) {
      const std::size_t last = text.rfind('\n', text.size() - 2) + 1;
      return text.substr(0, last) + zeros + " " + text.substr(last);
    }
    std::size_t at = 0;
    for (int k = 0; k < lines; ++k) at = text.find('\n', at) + 1;
    return text.substr(0, at) + numbers + "\n" + text.substr(at);
  };
  const auto frontLog = [](kvCAE::ePhysicsType physics, kvCAE::eAnalysisType analysis) {
    return [=](const std::string& f) {
      std::unique_ptr<ResultObject> o(withOldSet(1));
      FrontLogIO io;
      return judged(quietly([&] { return io.read(q(f), physics, analysis, o.get()); }), *o, 1);
    };
  };
  /// A reader of a file into a fresh result object: "read" or "refused".
  const auto fresh = [](const std::function<bool(const QString&, ResultObject&)>& read) {
    return [read](const std::string& f) {
      ResultObject o;
      return std::string(quietly([&] { return read(q(f), o); }) ? "read" : "refused");
    };
  };
  /// A reader of a file into the set `set` of an object that holds it already.
  const auto intoSet = [](unsigned set, const std::function<bool(const QString&, unsigned, ResultObject*)>& read) {
    return [set, read](const std::string& f) {
      std::unique_ptr<ResultObject> o(withOldSet(set));
      return judged(quietly([&] { return read(q(f), set, o.get()); }), *o, set);
    };
  };
  const auto elmerResult =
      intoSet(2, [](const QString& f, unsigned set, ResultObject* o) { return ElmerRstReader().read(f, set, o); });
  const auto dump =
      intoSet(1, [](const QString& f, unsigned set, ResultObject* o) { return LammpsDumpReader().read(f, set, o); });
  const std::string dumpText = kvRstTest::readFile(kData + "korvan_dump.lmps");
  struct Case {
    const char* name;
    std::string text;
    int lines;  // before the long line, or kBeforeTheLastLine
    std::function<std::string(const std::string&)> read;
    const char* outcome;  // of the file with the long line
  };
  const Case cases[] = {
      {"f.log", kStructuralLog, 1, frontLog(kvCAE::PHYSICS_STRUCTURAL, kvCAE::ANALYSIS_STATIC), "read"},
      {"t.log", kThermalLog, 1, frontLog(kvCAE::PHYSICS_THERMAL, kvCAE::ANALYSIS_STATIC), "read"},
      {"m.log", kModalLog, 1, frontLog(kvCAE::PHYSICS_STRUCTURAL, kvCAE::ANALYSIS_MODAL), "read"},
      {"log.lammps", kvRstTest::readFile(kData + "log.lammps"), 1,
       fresh([](const QString& f, ResultObject& o) {
         std::string why;  // the refusal's reason is worked out as well
         return LammpsLogIO().read(f, &o, &why);
       }),
       "read"},
      {"elmer.result", "ASCII 3\nTime: 1 10 0.005\nTime: 2 20 0.01\nTime: 3 30 0.015\n", 1,
       fresh([](const QString& f, ResultObject& o) { return ElmerLogIO().read(f, &o); }), "read"},
      {"history.csv", "\"Time_Iter\",\"Cur_Time\",\"rms[Rho]\"\n0, 1.25e-02, -3.5\n1, 2.5e-02, -4.25\n",
       1, fresh([](const QString& f, ResultObject& o) { return Su2HistoryIO().read(f, &o); }), "read"},
      {"r.sta", kvRstTest::readFile(kData + "calculix_korvan.sta"), 2,
       fresh([](const QString& f, ResultObject& o) { return CalculiXStaIO().read(f, &o); }), "read"},
      {"a.result", "\n  ascii 3\nTime: 2 2 1.0\ntemperature\nPerm: 3 3\n1 1\n2 2\n3 3\n10.0\n20.0\n30.0\n",
       1, elmerResult, "refused"},
      {"b.ep",
       "2 1 1 1 scalar: Temperature\n0 0 0\n1 0 0\n#group all\n1 line 1 2\n#endgroup all\n#time 1 1 0.0\n1.0\n2.0\n"
       "#time 2 2 1.0\n10.0\n20.0\n",
       1, elmerResult, "refused"},
      // The dump's blocks are found past the long line: the one it stands in is refused, the
      // others read.
      {"d.lmps", dumpText, 1, dump, "read"},
      {"e.lmps", dumpText, kBeforeTheLastLine, dump, "refused"},
      {"all.lmps", dumpText, kBeforeTheLastLine,
       fresh([](const QString& f, ResultObject& o) { return LammpsDumpReader().readAll(f, &o); }), "read"},
      {"vis.inp",
       "# AVS file\n3 1 1 0 0\n1 0 0 0\n2 1 0 0\n3 0 1 0\n1 0 tri 1 2 3\n1 1\nNodalMISES, unit\n1 0.5\n2 1.5\n3 2.5\n",
       kBeforeTheLastLine,
       [](const std::string& f) {
         ResultDataSet set(1);
         return std::string(quietly([&] { return AvsReader().read(q(f), &set, true); }) ? "read" : "refused");
       },
       "refused"},
      {"eig.csv", kPalaceModes, 1, palaceStudyIn(dir), "refused"},
  };
  std::uint64_t seed = 38000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = (dir / c.name).string();
    MutationTest::writeBytes(file, c.text);
    ASSERT_EQ(c.read(file), "read");
    const std::string text = withLongLine(c.text, c.lines);
    MutationTest::writeBytes(file, text);
    EXPECT_EQ(c.read(file), c.outcome);
    const MutationTest::Summary s = MutationTest::runMutants(text, file, seed, 100, c.read);
    EXPECT_TRUE(s.failures.empty()) << MutationTest::joined(s.failures);
    seed += 1000;
  }
  std::filesystem::remove_all(dir);
}

TEST(ResultMutants, FrontIstrAsciiResult) {
  const auto dir = kvRstTest::scratch("mutants-frontascii");
  for (const auto& [emptyLabels, seed] : {std::pair{false, 36100}, std::pair{true, 36180}}) {
    SCOPED_TRACE(emptyLabels ? "with labels of no components" : "labels of components alone");
    expectNoFailures(frontAscii(emptyLabels), (dir / "file_rst.0.1").string(), seed, 300, [](const std::string& f) {
      std::unique_ptr<ResultObject> o(withOldSet(1));
      FrontAsciiReader reader;
      const bool ok = quietly([&] { return reader.read(q(f), o.get(), 1); });
      return judged(ok, *o, 1);
    });
  }
}

// Read with nodes that hold no solved value named (some in the file, one not), as the hub reads a
// run whose mesh left them out.
TEST(ResultMutants, FrontIstrAsciiResultWithNodesOfNoElement) {
  const auto dir = kvRstTest::scratch("mutants-frontascii-unsolved");
  expectNoFailures(frontAscii(), (dir / "file_rst.0.1").string(), 36150, 300, [](const std::string& f) {
    std::unique_ptr<ResultObject> o(withOldSet(1));
    FrontAsciiReader reader;
    reader.setUnsolvedNodes({2, 3, 4294967295u});
    const bool ok = quietly([&] { return reader.read(q(f), o.get(), 1); });
    return judged(ok, *o, 1);
  });
}

// The expansion file ccx writes beside the result file of a shell model (two S4 elements), and
// of a plane element beside a beam (a CPS4 and a B31): a damaged one is used or set aside, never
// a crash or a hang, and a damaged result file beside a sound expansion is read or refused alike.
// Read, a set on the mesh's nodes is the folded one.
TEST(ResultMutants, CalculiXShellExpansionBesideItsResultFile) {
  const struct {
    const char* name;
    std::size_t nodes;
    std::uint64_t seed;
  } cases[] = {{"calculix_shell", 6, 36310}, {"calculix_planebeam", 5, 36330}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto dir = kvRstTest::scratch(std::string("mutants-") + c.name);
    const std::string frd = kvRstTest::readFile(kData + c.name + ".frd");
    const std::string expansion = kvRstTest::readFile(kData + c.name + ".12d");
    const std::size_t nodes = c.nodes;
    const auto folded = [nodes](const std::string& resultFile) {
      ResultObject o;
      CalculiXFrdReader reader;
      if (!quietly([&] { return reader.read(q(resultFile), 1, &o); })) return std::string("refused");
      return std::string(o.get_node_count() == nodes ? "read" : "refused");
    };
    MutationTest::writeBytes((dir / "e.frd").string(), frd);
    expectNoFailures(expansion, (dir / "e.12d").string(), c.seed, 300,
                     [&](const std::string&) { return folded((dir / "e.frd").string()); });
    MutationTest::writeBytes((dir / "r.12d").string(), expansion);
    expectNoFailures(frd, (dir / "r.frd").string(), c.seed + 10, 300, folded);
  }
}

TEST(ResultMutants, CalculiXResultDataAndStatusFiles) {
  const auto dir = kvRstTest::scratch("mutants-calculix");
  expectNoFailures(kvRstTest::readFile(kData + "calculix_korvan.frd"), (dir / "r.frd").string(), 36200, 300,
                   [](const std::string& f) {
                     std::unique_ptr<ResultObject> o(withOldSet(2));
                     CalculiXFrdReader reader;
                     const bool ok = quietly([&] { return reader.read(q(f), 2, o.get()); });
                     return judged(ok, *o, 2);
                   });
  // A buckling run: its sets are numbered by the modes of one step, each with its factor.
  expectNoFailures(kvRstTest::readFile(kData + "calculix_buckle.frd"), (dir / "b.frd").string(), 36250, 300,
                   [](const std::string& f) {
                     std::unique_ptr<ResultObject> o(withOldSet(2));
                     CalculiXFrdReader reader;
                     const bool ok = quietly([&] { return reader.read(q(f), 2, o.get()); });
                     return judged(ok, *o, 2);
                   });
  // Several steps around a frequency and a buckling step: the frequency step's second mode and
  // the buckling step's modes are numbered from the file's steps (set 4 after three steps), and
  // two buckling steps after a static one become steps 2 and 3; two CFD steps, whose step records
  // hold the set's count alone, from 1 again in each step, are sets 1 and 2.
  const struct {
    const char* file;
    unsigned set;
    std::uint64_t seed;
  } steps[] = {{"calculix_freqbuckle.frd", 4, 36260},
               {"calculix_twobuckles.frd", 3, 36270},
               {"calculix_cfd.frd", 2, 36275}};
  for (const auto& c : steps) {
    SCOPED_TRACE(c.file);
    expectNoFailures(kvRstTest::readFile(kData + c.file), (dir / "s.frd").string(), c.seed, 300,
                     [&c](const std::string& f) {
                       std::unique_ptr<ResultObject> o(withOldSet(c.set));
                       CalculiXFrdReader reader;
                       const bool ok = quietly([&] { return reader.read(q(f), c.set, o.get()); });
                       return judged(ok, *o, c.set);
                     });
  }
  // A complex-frequency step after a frequency step: its modes are magnitudes and phases alone
  // (PDISP), shown as their real parts in set 2.
  expectNoFailures(kvRstTest::readFile(kData + "calculix_complex.frd"), (dir / "c.frd").string(), 36280, 300,
                   [](const std::string& f) {
                     std::unique_ptr<ResultObject> o(withOldSet(2));
                     CalculiXFrdReader reader;
                     const bool ok = quietly([&] { return reader.read(q(f), 2, o.get()); });
                     return judged(ok, *o, 2);
                   });
  // A frequency step alone printing its mode shapes into the data file: set 2 is mode 2.
  expectNoFailures(kvRstTest::readFile(kData + "calculix_freq.dat"), (dir / "f.dat").string(), 36290, 300,
                   [](const std::string& f) {
                     std::unique_ptr<ResultObject> o(withOldSet(2));
                     CalculiXDatReader reader;
                     const bool ok = quietly([&] { return reader.read(q(f), 2, o.get()); });
                     return judged(ok, *o, 2);
                   });
  // The same file's table of modes, read for the frequencies of the run's sets.
  expectNoFailures(kvRstTest::readFile(kData + "calculix_freq.dat"), (dir / "m.dat").string(), 36295, 300,
                   [](const std::string& f) {
                     ResultObject o;
                     CalculiXDatReader reader;
                     return quietly([&] { return reader.readModeFrequencies(q(f), &o); }) ? "read" : "refused";
                   });
  // And read as the table of the run's one eigenvalue step, as a run of several steps reads each.
  expectNoFailures(kvRstTest::readFile(kData + "calculix_freq.dat"), (dir / "s.dat").string(), 36297, 300,
                   [](const std::string& f) {
                     ResultObject o;
                     CalculiXDatReader reader;
                     return quietly([&] { return reader.readStepModes(q(f), {{1, false}}, 1, &o); }) ? "read"
                                                                                                  : "refused";
                   });
  // And as the tables of a run of eigenvalue steps alone read without a case: a step per table.
  expectNoFailures(kvRstTest::readFile(kData + "calculix_freq.dat"), (dir / "t.dat").string(), 36298, 300,
                   readAsStepsOfItsTables);
  // The data file of the frequency and complex-frequency run: the complex step's table of modes
  // has no eigenvalue column, and participation-factor tables of its width follow it.
  expectNoFailures(kvRstTest::readFile(kData + "calculix_complex.dat"), (dir / "c.dat").string(), 36299, 300,
                   [](const std::string& f) {
                     ResultObject o;
                     CalculiXDatReader reader;
                     return quietly([&] {
                       return reader.readStepModes(q(f), {{1, false, false}, {2, false, true}}, 2, &o);
                     }) ? "read" : "refused";
                   });
  // The steps whose sets are no modes, as the log of a run read without its case takes them
  // from the result file (the static step before a frequency and a buckling step), and the same
  // data file's tables as the steps around a further step of no mode (step 3).
  expectNoFailures(kvRstTest::readFile(kData + "calculix_freqbuckle.frd"), (dir / "n.frd").string(), 36285, 300,
                   [](const std::string& f) {
                     CalculiXFrdReader reader;
                     return quietly([&] { return !reader.stepsOfNoMode(q(f)).empty(); }) ? "read" : "refused";
                   });
  expectNoFailures(kvRstTest::readFile(kData + "calculix_complex.dat"), (dir / "o.dat").string(), 36287, 300,
                   [](const std::string& f) {
                     ResultObject o;
                     CalculiXDatReader reader;
                     return quietly([&] {
                       const auto steps = reader.stepsOfTables(q(f), {3});
                       return !steps.empty() && reader.readStepModes(q(f), steps, 3, &o);
                     }) ? "read" : "refused";
                   });
  expectNoFailures(kvRstTest::readFile(kData + "calculix_korvan.dat"), (dir / "r.dat").string(), 36300, 300,
                   [](const std::string& f) {
                     std::unique_ptr<ResultObject> o(withOldSet(2));
                     o->set_log_timefreq(2, 2.0);  // as its status file gives step 2
                     CalculiXDatReader reader;
                     const bool ok = quietly([&] { return reader.read(q(f), 2, o.get()); });
                     return judged(ok, *o, 2);
                   });
  // The same file numbered from 5000001 with a gap: its values stay in line order with their ids.
  std::string far = kvRstTest::readFile(kData + "calculix_korvan.dat");
  for (int id = 8; id >= 1; --id) {
    const std::string from = "\n         " + std::to_string(id) + " ", to = "\n   " + std::to_string(5000000 + 2 * id) + " ";
    for (std::size_t at = far.find(from); at != std::string::npos; at = far.find(from, at + to.size()))
      far.replace(at, from.size(), to);
  }
  expectNoFailures(far, (dir / "far.dat").string(), 36350, 300, [](const std::string& f) {
    std::unique_ptr<ResultObject> o(withOldSet(2));
    o->set_log_timefreq(2, 2.0);
    CalculiXDatReader reader;
    const bool ok = quietly([&] { return reader.read(q(f), 2, o.get()); });
    return judged(ok, *o, 2);
  });
  // The same solutions printed for two node sets each, the second naming node 4 again: a set's
  // blocks are read together, and a set of no readable line is refused saying why.
  std::string sets = kvRstTest::readFile(kData + "calculix_korvan.dat");
  for (const char* time : {"0.1000000E+01", "0.2000000E+01"}) {
    const std::size_t fifth = sets.find("\n         5 ", sets.find(time));
    ASSERT_NE(fifth, std::string::npos) << time;
    const std::size_t fourth = sets.rfind("\n         4 ", fifth);
    sets.insert(fifth + 1, "\n displacements (vx,vy,vz) for set NB and time  " + std::string(time) + "\n\n" +
                               sets.substr(fourth + 1, fifth - fourth));
  }
  expectNoFailures(sets, (dir / "sets.dat").string(), 36360, 300, [](const std::string& f) {
    std::unique_ptr<ResultObject> o(withOldSet(2));
    o->set_log_timefreq(2, 2.0);
    CalculiXDatReader reader;
    std::ostringstream said;
    std::streambuf* old = std::cout.rdbuf(said.rdbuf());
    const bool ok = reader.read(q(f), 2, o.get());
    std::cout.rdbuf(old);
    if (!ok && said.str().empty()) return std::string("refused without a word");
    return judged(ok, *o, 2);
  });
  expectNoFailures(kvRstTest::readFile(kData + "calculix_korvan.sta"), (dir / "r.sta").string(), 36400, 300,
                   [](const std::string& f) {
                     CalculiXStaIO reader;
                     ResultObject o;
                     return quietly([&] { return reader.read(q(f), &o); }) ? "read" : "refused";
                   });
}

TEST(ResultMutants, ElmerResultsAndScalarTable) {
  const auto dir = kvRstTest::scratch("mutants-elmer");
  const std::string ascii =
      "\n  ascii 3\nTime: 1 1 1.0\ntemperature\nPerm: 5 3\n1 3\n2 1\n3 2\n10.0\n20.0\n30.0\n"
      "Velocity\nPerm: use previous\n0.1 0.0 1.5D+03\n0.2 0.0 0.0\n0.3 0.0 0.0\n"
      "Time: 2 2 2.0\ntemperature\nPerm: 3 3\n1 1\n2 2\n3 3\n40.0\n50.0\n60.0\n";
  const std::string post =
      "2 1 1 1 scalar: Temperature\n0 0 0\n1 0 0\n#group all\n1 line 1 2\n#endgroup all\n"
      "#time 1 1 0.0\n1.0\n2.0\n#time 2 2 1.0\n10.0\n20.0\n";
  // A vector takes three values of a node's row.
  const std::string postVector =
      "2 1 4 2 vector: Displacement scalar: Temperature\n0 0 0\n1 0 0\n#group all\n1 line 1 2\n#endgroup all\n"
      "#time 1 1 0.0\n1.0 2.0 3.0 4.0\n5.0 6.0 7.0 8.0\n#time 2 2 1.0\n0.1 0.2 0.3 10.0\n0.4 0.5 0.6 20.0\n";
  for (const auto& [name, text, seed] : {std::tuple{"a.result", ascii, 36500}, std::tuple{"b.ep", post, 36600},
                                         std::tuple{"c.ep", postVector, 36650}}) {
    expectNoFailures(text, (dir / name).string(), seed, 300, [](const std::string& f) {
      std::unique_ptr<ResultObject> o(withOldSet(2));
      ElmerRstReader reader;
      const bool ok = quietly([&] { return reader.read(q(f), 2, o.get()); });
      return judged(ok, *o, 2);
    });
  }
  // The scalar table beside the result file whose steps it follows.
  const auto table = kvRstTest::scratch("mutants-elmer-scalars");
  kvRstTest::writeFile(table / "elmer_korvan.result", "ASCII 3\nTime: 1 10 0.005\nTime: 2 20 0.01\nTime: 3 30 0.015\n");
  kvRstTest::writeFile(table / "energy.dat.names",
                       "Elmer scalars\nVariables in columns of matrix:\n1: res: Temperature max\n2: b\n3: c\n");
  // A damaged table costs the log values only: the steps still read, so every mutant may read.
  const std::string valid = "0.1 1 2 3\n0.2 4 5 6\n0.3 7 8 9\n";
  MutationTest::writeBytes((table / "energy.dat").string(), valid);
  const MutationTest::Summary s =
      MutationTest::runMutants(valid, (table / "energy.dat").string(), 36700, 300, [table](const std::string&) {
        ElmerLogIO io;
        ResultObject o;
        return std::string(quietly([&] { return io.read(q(table / "elmer_korvan.result"), &o); }) ? "read"
                                                                                                   : "refused");
      });
  EXPECT_TRUE(s.failures.empty()) << MutationTest::joined(s.failures);
}

TEST(ResultMutants, AvsUcdResult) {
  const auto dir = kvRstTest::scratch("mutants-avs");
  // Node ids 10 to 90, which cells and value rows name through a map of the ids, and ids 1 to 9
  // in order, which name the nodes' places directly; component lines with units, and without a
  // unit or a blank after the comma.
  const char* const units = "DISPLACEMENT, unit\nCONTACT_STATE, unit\nNodalMISES, unit\n";
  for (const auto& [step, labels, seed] : {std::tuple{10, units, 36800}, std::tuple{1, units, 36810},
                                           std::tuple{1, "DISPLACEMENT,\nCONTACT_STATE\nNodalMISES,unit\n", 36820}}) {
    SCOPED_TRACE(labels);
    SCOPED_TRACE(step);
    const auto id = [step](int k) { return std::to_string(step * (k + 1)); };
    std::string avs = "# AVS file\n9 2 5 0 0\n";
    for (int k = 0; k < 9; ++k)
      avs += id(k) + " " + std::to_string(k % 3) + " " + std::to_string((k / 3) % 3) + " 0\n";
    avs += "1 0 tri " + id(0) + " " + id(1) + " " + id(3) + "\n2 0 quad " + id(1) + " " + id(2) + " " + id(5) + " " +
           id(4) + "\n3 3 1 1\n" + labels;
    for (int k = 0; k < 9; ++k) {
      avs += id(k);
      for (int j = 1; j <= 5; ++j) avs += " " + std::to_string(k + 0.1 * j);
      avs += "\n";
    }
    expectNoFailures(avs, (dir / "vis.0001.inp").string(), seed, 300, [](const std::string& f) {
      ResultDataSet set(1);
      AvsReader reader;
      const bool ok = quietly([&] { return reader.read(q(f), &set, true); });
      if (ok) return std::string("read");
      return std::string(set.has_result_mesh() ? "refused, but the set holds a mesh" : "refused");
    });
  }
}

TEST(ResultMutants, LammpsDumpAndLog) {
  const auto dir = kvRstTest::scratch("mutants-lammps");
  expectNoFailures(kvRstTest::readFile(kData + "korvan_dump.lmps"), (dir / "d.lmps").string(), 36500, 150,
                   [](const std::string& f) {
                     std::unique_ptr<ResultObject> o(withOldSet(1));
                     LammpsDumpReader reader;
                     const bool ok = quietly([&] { return reader.read(q(f), 1, o.get()); });
                     return judged(ok, *o, 1);
                   });
  expectNoFailures(kvRstTest::readFile(kData + "korvan_dump.lmps"), (dir / "all.lmps").string(), 36600, 50,
                   [](const std::string& f) {
                     ResultObject o;
                     LammpsDumpReader reader;
                     return quietly([&] { return reader.readAll(q(f), &o); }) ? "read" : "refused";
                   });
  // The second log has LAMMPS's elapsed time column, which the sets stand at, over two runs of
  // other time steps; the third holds tables with that column and without it, whose rows then
  // all stand at their steps.
  const std::string timed = kvRstTest::readFile(kData + "log_time.lammps");
  for (const auto& [sample, text, seed] :
       {std::tuple<const char*, std::string, int>{"log.lammps", kvRstTest::readFile(kData + "log.lammps"), 36700},
        {"log_time.lammps", timed, 36750},
        {"log_mixed.lammps", timed + kvRstTest::readFile(kData + "log.lammps"), 36780}})
    expectNoFailures(text, (dir / sample).string(), seed, 300,
                     [](const std::string& f) {
                       ResultObject o;
                       LammpsLogIO reader;
                       return quietly([&] { return reader.read(q(f), &o); }) ? "read" : "refused";
                     });
  // With the run's thermo rows in the object (rows at steps 0, 5 and 10, frames at 0 and 10),
  // a set takes the frame of its row's step: a damaged dump beside a sound log, and a damaged log
  // beside a sound dump, are read or refused like any other.
  const std::string validLog = kvRstTest::readFile(kData + "log.lammps");
  MutationTest::writeBytes((dir / "paired.log").string(), validLog);
  MutationTest::writeBytes((dir / "paired.lmps").string(), kvRstTest::readFile(kData + "korvan_dump.lmps"));
  const auto pairedRead = [](const std::string& log, const std::string& dump) {
    auto o = std::make_unique<ResultObject>();
    LammpsLogIO logReader;
    if (!quietly([&] { return logReader.read(q(log), o.get()); })) return std::string("refused");
    o->set_nodal_solution(2, "OLD", std::vector<double>{4.0, 2.0}, 1);  // as withOldSet
    LammpsDumpReader reader;
    const bool ok = quietly([&] { return reader.read(q(dump), 2, o.get()); });
    return judged(ok, *o, 2);
  };
  const std::string pairedLog = (dir / "paired.log").string(), pairedDump = (dir / "paired.lmps").string();
  expectNoFailures(kvRstTest::readFile(kData + "korvan_dump.lmps"), (dir / "m.lmps").string(), 36800, 150,
                   [&](const std::string& f) { return pairedRead(pairedLog, f); });
  expectNoFailures(validLog, (dir / "m.log").string(), 36900, 150,
                   [&](const std::string& f) { return pairedRead(f, pairedDump); });
}

TEST(ResultMutants, RadiossTimeHistoryAndAnimation) {
  const auto t01 = pythonFiles("t01", {QString(KORVAN_TEST_DATA) + "/t01_files.py", "write"});
  const auto dir = kvRstTest::scratch("mutants-radioss");
  expectNoFailures(kvRstTest::readFile(t01 / "radioss_korvanT01"), (dir / "radioss_korvanT01").string(), 36800, 300,
                   [](const std::string& f) {
                     T01Data d;
                     std::string error;
                     return readT01(f, d, error) ? "read" : (error.empty() ? "refused without a reason" : "refused");
                   });
  const auto anim = pythonFiles("anim", {QString(KORVAN_TEST_DATA) + "/write_radioss_anim.py"});
  expectNoFailures(kvRstTest::readFile(anim / "radioss_korvanA001"), (dir / "radioss_korvanA001").string(), 36900, 300,
                   [](const std::string& f) {
                     std::unique_ptr<ResultObject> o(withOldSet(1));
                     RadiossAnimReader reader;
                     const bool ok = quietly([&] { return reader.read(q(f), 1, o.get()); });
                     return judged(ok, *o, 1);
                   });
  // A file of every block (hierarchy, identifier lists, beams with force fields, particles with
  // tensors) also reaches the parts of the layout that the first file leaves out, for the set
  // and for the VTK text.
  expectNoFailures(kvRstTest::readFile(anim / "all_blocks"), (dir / "all_blocks").string(), 36950, 300,
                   [](const std::string& f) {
                     std::unique_ptr<ResultObject> o(withOldSet(1));
                     RadiossAnimReader reader;
                     const bool ok = quietly([&] { return reader.read(q(f), 1, o.get()); });
                     std::ostringstream text;
                     const bool converted = quietly([&] { return readRadiossAnim(f.c_str(), text); });
                     // The VTK text holds a node at no finite point at 0 (VTK reads no other
                     // spelling of it); the set's mesh takes no such node.
                     RadiossAnimData d;
                     std::string error;
                     const bool placed = !parseRadiossAnim(f.c_str(), d, error) ||
                                         std::all_of(d.coords.begin(), d.coords.end(), [](float v) { return std::isfinite(v); });
                     if (converted != ok && (ok || placed)) return std::string("read by one of the two readers only");
                     return judged(ok, *o, 1);
                   });
}

// The conversion of a time history to CSV reads the history and the titles file beside it:
// damaged copies of either are converted or refused (status 1, no CSV), and damaged titles,
// which only name the columns, never take a column away from a row.
TEST(ResultMutants, RadiossTimeHistoryToCsv) {
  const auto t01 = pythonFiles("t01", {QString(KORVAN_TEST_DATA) + "/t01_files.py", "write"});
  const auto dir = kvRstTest::scratch("mutants-t01csv");
  const std::string run = (dir / "run").string(), csv = run + ".csv";
  const std::string history = kvRstTest::readFile(t01 / "radioss_korvanT01");
  const std::string titles = kvRstTest::readFile(t01 / "radioss_korvanT01_TITLES");
  const auto convert = [&](bool sameWidths) -> std::string {
    std::filesystem::remove(csv);
    const char* args[] = {"t01tocsv", run.c_str()};
    int status = -1;
    quietly([&] {
      status = t01ToCsvMain(2, args);
      return true;
    });
    const bool written = std::filesystem::exists(csv);
    if (status == 1 && !written) return "refused";
    if (status != 0 || !written)
      return "status " + std::to_string(status) + (written ? " with a CSV" : " without a CSV");
    if (!sameWidths) return "read";
    std::ifstream in(csv, std::ios::binary);
    CsvReader reader(in);
    std::vector<std::string> fields;
    std::size_t width = 0, rows = 0;
    for (; reader.next(fields); fields.clear(), ++rows) {
      if (rows == 0) width = fields.size();
      if (fields.size() != width)
        return "row " + std::to_string(rows) + " has " + std::to_string(fields.size()) + " fields of " + std::to_string(width);
    }
    return rows == 4 ? "read" : std::to_string(rows) + " rows";
  };
  MutationTest::writeBytes(run + "_TITLES", titles);
  expectNoFailures(history, run, 37100, 200, [&](const std::string&) { return convert(false); });
  MutationTest::writeBytes(run, history);
  const MutationTest::Summary s =
      MutationTest::runMutants(titles, run + "_TITLES", 37400, 200, [&](const std::string&) { return convert(true); });
  EXPECT_TRUE(s.failures.empty()) << MutationTest::joined(s.failures);
  EXPECT_EQ(s.read, 200 * MutationTest::scale());
}

// The VTK formats, in three tests that ctest can run side by side.
TEST(ResultMutants, VtkLegacyFiles) {
  const auto files = pythonFiles("vtk", {QString(KORVAN_TEST_DATA) + "/write_vtk_results.py"});
  const auto dir = kvRstTest::scratch("mutants-vtk-legacy");
  auto vtkRead = [](const std::string& f) {
    std::unique_ptr<ResultObject> o(withOldSet(1));
    ResultReader reader;
    const bool ok = quietly([&] { return reader.read_vtk_result(q(f), 1, o.get()); });
    return judged(ok, *o, 1);
  };
  // Legacy binary grid and polydata; the visual read builds the display mesh too.
  expectNoFailures(kvRstTest::readFile(files / "grid.vtk"), (dir / "grid.vtk").string(), 37000, 200, vtkRead);
  expectNoFailures(kvRstTest::readFile(files / "poly.vtk"), (dir / "poly.vtk").string(), 37100, 100, vtkRead);
  expectNoFailures(kvRstTest::readFile(files / "grid.vtk"), (dir / "visual.vtk").string(), 37200, 100,
                   [](const std::string& f) {
                     ResultDataSet set(1);
                     ResultReader reader;
                     return quietly([&] { return reader.read_vtk_visual(q(f), &set); }) ? "read" : "refused";
                   });
}

TEST(ResultMutants, VtkPartitionedAndSu2Files) {
  const auto files = pythonFiles("vtk", {QString(KORVAN_TEST_DATA) + "/write_vtk_results.py"});
  const auto dir = kvRstTest::scratch("mutants-vtk-partitioned");
  // A partitioned grid's index (its piece stays whole; the collection test damages data sets).
  std::filesystem::copy_file(files / "grid_0.vtu", dir / "grid_0.vtu", std::filesystem::copy_options::overwrite_existing);
  expectNoFailures(kvRstTest::readFile(files / "grid.pvtu"), (dir / "grid.pvtu").string(), 37300, 100,
                   [](const std::string& f) {
                     std::unique_ptr<ResultObject> o(withOldSet(1));
                     ResultReader reader;
                     const bool ok = quietly([&] { return reader.read_pvtu_result(q(f), 1, o.get()); });
                     return judged(ok, *o, 1);
                   });
  // SU2's volume output, a grid of VTK's XML format.
  expectNoFailures(kvRstTest::readFile(files / "grid.vtu"), (dir / "flow_00001.vtu").string(), 37600, 150,
                   [](const std::string& f) {
                     std::unique_ptr<ResultObject> o(withOldSet(1));
                     Su2VtuReader reader;
                     const bool ok = quietly([&] { return reader.read(q(f), 1, o.get()); });
                     return judged(ok, *o, 1);
                   });
}

TEST(ResultMutants, VtkCollections) {
  const auto files = pythonFiles("vtk", {QString(KORVAN_TEST_DATA) + "/write_vtk_results.py"});
  const auto dir = kvRstTest::scratch("mutants-vtk-collection");
  // A collection and the data set of the step asked for.
  std::filesystem::create_directories(dir / "steps");
  for (const char* s : {"steps/s0.vtu", "steps/s1.vtu"})
    std::filesystem::copy_file(files / s, dir / s, std::filesystem::copy_options::overwrite_existing);
  kvRstTest::writeFile(dir / "steps/s2.vtu", kvRstTest::readFile(files / "steps/s2.vtu"));
  const auto readSecondStep = [](const std::string& f) {
    std::unique_ptr<ResultObject> o(withOldSet(1));
    ResultReader reader;
    const bool ok =
        quietly([&] { return reader.read_VTKCollection_result(q(f), 1, kvCAE::ANALYSIS_STATIC, o.get()); });
    return judged(ok, *o, 1);
  };
  expectNoFailures(kvRstTest::readFile(files / "run.pvd"), (dir / "run.pvd").string(), 37400, 100, readSecondStep);
  // A collection whose second step has two parts, of which the first is read and the other named.
  expectNoFailures("<?xml version=\"1.0\"?>\n<VTKFile type=\"Collection\" version=\"0.1\">\n<Collection>\n"
                   "<DataSet timestep=\"0\" part=\"0\" file=\"steps/s0.vtu\"/>\n"
                   "<DataSet timestep=\"0.5\" part=\"0\" file=\"steps/s1.vtu\"/>\n"
                   "<DataSet timestep=\"0.5\" part=\"1\" file=\"steps/s2.vtu\"/>\n</Collection>\n</VTKFile>\n",
                   (dir / "parts.pvd").string(), 37900, 100, readSecondStep);
  kvRstTest::writeFile(dir / "run.pvd", kvRstTest::readFile(files / "run.pvd"));
  expectNoFailures(kvRstTest::readFile(files / "steps/s1.vtu"), (dir / "steps/s1.vtu").string(), 37500, 300,
                   [&](const std::string&) {
                     std::unique_ptr<ResultObject> o(withOldSet(1));
                     ResultReader reader;
                     const bool ok = quietly([&] {
                       return reader.read_VTKCollection_result(q(dir / "run.pvd"), 1, kvCAE::ANALYSIS_STATIC, o.get());
                     });
                     return judged(ok, *o, 1);
                   });
}

// A collection whose step is a partitioned grid, as this system's and Palace's collections are:
// damaged copies of the step's index, read through the collection (which checks the index and
// sizes the read by the pieces it names), are read or refused.
TEST(ResultMutants, VtkCollectionsOfPartitionedSteps) {
  const auto files = pythonFiles("vtk", {QString(KORVAN_TEST_DATA) + "/write_vtk_results.py"});
  const auto dir = kvRstTest::scratch("mutants-vtk-partitioned-collection");
  std::filesystem::create_directories(dir / "Cycle000001");
  std::filesystem::copy_file(files / "grid_0.vtu", dir / "Cycle000001" / "grid_0.vtu",
                             std::filesystem::copy_options::overwrite_existing);
  kvRstTest::writeFile(dir / "run.pvd",
                       "<?xml version=\"1.0\"?>\n<VTKFile type=\"Collection\" version=\"0.1\">\n<Collection>\n"
                       "<DataSet timestep=\"1\" part=\"0\" file=\"Cycle000001/grid.pvtu\"/>\n"
                       "</Collection>\n</VTKFile>\n");
  expectNoFailures(kvRstTest::readFile(files / "grid.pvtu"), (dir / "Cycle000001" / "grid.pvtu").string(), 37700,
                   200, [&](const std::string&) {
                     std::unique_ptr<ResultObject> o(withOldSet(0));
                     ResultReader reader;
                     const bool ok = quietly([&] {
                       return reader.read_VTKCollection_result(q(dir / "run.pvd"), 0, kvCAE::ANALYSIS_STATIC, o.get());
                     });
                     return judged(ok, *o, 0);
                   });
}

// Damaged copies of a piece of a partitioned grid that carries ghost cells (its marks turned to
// other values, cut short, of another type), read through the grid's index, are read or
// refused: the ghost cells are removed by the marks the copy holds, whatever they are.
TEST(ResultMutants, VtkPiecesWithGhostCells) {
  const auto files = pythonFiles("vtk-ghosts", {QString(KORVAN_TEST_DATA) + "/write_vtk_ghost_pieces.py"});
  const auto dir = kvRstTest::scratch("mutants-vtk-ghosts");
  for (const char* f : {"ghosts-ascii.pvtu", "ghosts-ascii_1.vtu"})
    std::filesystem::copy_file(files / f, dir / f, std::filesystem::copy_options::overwrite_existing);
  expectNoFailures(kvRstTest::readFile(files / "ghosts-ascii_0.vtu"), (dir / "ghosts-ascii_0.vtu").string(), 37750,
                   300, [&](const std::string&) {
                     std::unique_ptr<ResultObject> o(withOldSet(1));
                     ResultReader reader;
                     const bool ok = quietly([&] { return reader.read_pvtu_result(q(dir / "ghosts-ascii.pvtu"), 1, o.get()); });
                     return judged(ok, *o, 1);
                   });
}

// The kinds of damage that crashed, hung or threw out of VTK's readers: a negative array or cell
// count in a legacy file, component counts beyond 2^31 or negative in a partitioned index and
// in a collection's data set, a text array's misplaced data. Each is refused, and the set it was
// read into keeps its entries.
TEST(ResultMutants, VtkDamageThatStoppedVtkIsRefused) {
  const auto files = pythonFiles("vtk", {QString(KORVAN_TEST_DATA) + "/write_vtk_results.py"});
  const auto dir = kvRstTest::scratch("vtk-kinds");
  auto replaced = [](std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
  };
  const std::string grid = kvRstTest::readFile(files / "grid.vtk");
  const std::string index = kvRstTest::readFile(files / "grid.pvtu");
  const std::string step = kvRstTest::readFile(files / "steps/s1.vtu");
  struct Case {
    const char* what;
    const char* file;
    std::string text;
  };
  const Case cases[] = {
      {"negative tuple count of a field array", "grid.vtk", replaced(grid, "vd 3 30 double", "vd 3 -1 double")},
      {"negative cell array size", "grid.vtk", replaced(grid, "CELLS 3 30", "CELLS 3 -1")},
      {"2^32 components in the index", "grid.pvtu",
       replaced(index, "Name=\"vd\" NumberOfComponents=\"3\"", "Name=\"vd\" NumberOfComponents=\"4294967296\"")},
      {"negative components in the index", "grid.pvtu",
       replaced(index, "Name=\"td\" NumberOfComponents=\"9\"", "Name=\"td\" NumberOfComponents=\"-2147483648\"")},
      {"2^40 components in a data set", "steps/s1.vtu",
       replaced(step, "Name=\"vd\" NumberOfComponents=\"3\"", "Name=\"vd\" NumberOfComponents=\"1099511627776\"")},
      // A text array read from where another array's data lies, or from beyond the file: no
      // check of the header tells these from sound files.
      {"text array at another array's data", "steps/s1.vtu",
       replaced(step, "Name=\"labels\" format=\"appended\" offset=\"1668\"", "Name=\"labels\" format=\"appended\" offset=\"0\"")},
      {"text array beyond the file", "steps/s1.vtu",
       replaced(step, "Name=\"labels\" format=\"appended\" offset=\"1668\"",
                "Name=\"labels\" format=\"appended\" offset=\"2147483647\"")},
  };
  std::filesystem::create_directories(dir / "steps");
  kvRstTest::writeFile(dir / "run.pvd", kvRstTest::readFile(files / "run.pvd"));
  kvRstTest::writeFile(dir / "grid_0.vtu", kvRstTest::readFile(files / "grid_0.vtu"));
  for (const char* s : {"steps/s0.vtu", "steps/s2.vtu"}) kvRstTest::writeFile(dir / s, kvRstTest::readFile(files / s));
  for (const Case& c : cases) {
    kvRstTest::writeFile(dir / "steps/s1.vtu", step);
    kvRstTest::writeFile(dir / c.file, c.text);
    std::unique_ptr<ResultObject> o(withOldSet(1));
    ResultReader reader;
    const std::string name = c.file;
    bool ok = true;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    if (name == "grid.vtk") ok = reader.read_vtk_result(q(dir / c.file), 1, o.get());
    else if (name == "grid.pvtu") ok = reader.read_pvtu_result(q(dir / c.file), 1, o.get());
    else ok = reader.read_VTKCollection_result(q(dir / "run.pvd"), 1, kvCAE::ANALYSIS_STATIC, o.get());
    const std::string said = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_FALSE(ok) << c.what;
    EXPECT_NE(said.find("Error: "), std::string::npos) << c.what;
    EXPECT_EQ(judged(ok, *o, 1), "refused") << c.what;
  }
}

// A result block whose first record holds tens of thousands of values, followed by many more
// records: each later value goes to the block's shortest channel, so the reading was quadratic
// in the record's width. Such a block is skipped; the file's other blocks still read.
TEST(ResultMutants, FrdBlockOfManyComponentsIsSkipped) {
  const auto dir = kvRstTest::scratch("frd-wide");
  std::string text =
      "    1C\n    2C                             1                                     1\n"
      " -1         1 0.00000E+00 0.00000E+00 0.00000E+00\n -3\n"
      "    1PSTEP                         1           1           1\n"
      "  100CL  101 1.000000000           1                     0    1           1\n"
      " -4  STRESS      6    1\n -1         1";
  for (int k = 0; k < 60000; ++k) text += " 1.00000E+00";
  text += "\n";
  std::string record = " -1         1";
  for (int k = 0; k < 100; ++k) record += " 2.00000E+00";
  record += "\n";
  for (int k = 0; k < 3000; ++k) text += record;
  text += " -3\n -4  DISP        4    1\n -5  D1          1    2    1    0\n"
          " -1         1 9.00000E+00 8.00000E+00 7.00000E+00\n -3\n 9999\n";
  kvRstTest::writeFile(dir / "wide.frd", text);
  ResultObject o;
  CalculiXFrdReader reader;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(reader.read(q(dir / "wide.frd"), 1, &o));
  EXPECT_NE(testing::internal::GetCapturedStdout().find("'STRESS' has more than 256 components"), std::string::npos);
  EXPECT_TRUE(o.has_result_set(1, "U"));
  EXPECT_FALSE(o.has_result_set(1, "SIG00"));
}

// The hostile samples other readers stopped on (a crash, a hang, an allocation sized from the
// file), and a frequency step's data file whose second mode's heading is damaged (its number
// with a letter after it, wrapped round beyond 32 bits, cut off), given to the CalculiX,
// FrontISTR, AVS, LAMMPS, SU2, Palace, OpenRadioss and Elmer readers: each is refused in a child
// process with the limits of its size, the set's old entry left alone, never read as results.
TEST(ResultMutants, HostileSamplesAreRefusedByTheResultReaders) {
  const std::vector<std::pair<const char*, std::function<std::string(const std::string&)>>> readers = {
      {"frd", [](const std::string& f) {
         std::unique_ptr<ResultObject> o(withOldSet(1));
         CalculiXFrdReader reader;
         return judged(quietly([&] { return reader.read(q(f), 1, o.get()); }), *o, 1);
       }},
      {"dat", [](const std::string& f) {
         std::unique_ptr<ResultObject> o(withOldSet(1));
         CalculiXDatReader reader;
         return judged(quietly([&] { return reader.read(q(f), 1, o.get()); }), *o, 1);
       }},
      {"dat modes", [](const std::string& f) {
         ResultObject o;
         CalculiXDatReader reader;
         return quietly([&] { return reader.readModeFrequencies(q(f), &o); }) ? "read" : "refused";
       }},
      {"dat step modes", [](const std::string& f) {
         ResultObject o;
         CalculiXDatReader reader;
         return quietly([&] { return reader.readStepModes(q(f), {{1, true}}, 1, &o); }) ? "read" : "refused";
       }},
      {"dat tables' steps", readAsStepsOfItsTables},
      {"sta", [](const std::string& f) {
         ResultObject o;
         CalculiXStaIO reader;
         return quietly([&] { return reader.read(q(f), &o); }) ? "read" : "refused";
       }},
      {"FrontISTR text result", [](const std::string& f) {
         std::unique_ptr<ResultObject> o(withOldSet(1));
         FrontAsciiReader reader;
         return judged(quietly([&] { return reader.read(q(f), o.get(), 1); }), *o, 1);
       }},
      {"FrontISTR log", [](const std::string& f) {
         FrontLogIO io;
         std::unique_ptr<ResultObject> o(withOldSet(1));
         return judged(quietly([&] { return io.read(q(f), kvCAE::PHYSICS_STRUCTURAL, kvCAE::ANALYSIS_STATIC, o.get()); }),
                       *o, 1);
       }},
      {"FrontISTR heat log", [](const std::string& f) {
         FrontLogIO io;
         std::unique_ptr<ResultObject> o(withOldSet(1));
         return judged(quietly([&] { return io.read(q(f), kvCAE::PHYSICS_THERMAL, kvCAE::ANALYSIS_STATIC, o.get()); }),
                       *o, 1);
       }},
      {"AVS", [](const std::string& f) {
         ResultDataSet set(1);
         AvsReader reader;
         return quietly([&] { return reader.read(q(f), &set, true); }) ? "read" : "refused";
       }},
      {"dump", [](const std::string& f) {
         std::unique_ptr<ResultObject> o(withOldSet(1));
         LammpsDumpReader reader;
         return judged(quietly([&] { return reader.read(q(f), 1, o.get()); }), *o, 1);
       }},
      {"log", [](const std::string& f) {
         ResultObject o;
         LammpsLogIO reader;
         std::string why;  // the refusal's reason is worked out as well
         return quietly([&] { return reader.read(q(f), &o, &why); }) ? "read" : "refused";
       }},
      {"SU2 history", [](const std::string& f) {
         Su2HistoryIO io;
         ResultObject o;
         return quietly([&] { return io.read(q(f), &o); }) ? "read" : "refused";
       }},
      {"Palace eigenmode table", [](const std::string& f) {
         // The sample stands as the study's mode table, the one table the read needs.
         const std::filesystem::path dir = kvRstTest::scratch("hostile-palace");
         std::filesystem::copy_file(f, dir / "eig.csv", std::filesystem::copy_options::overwrite_existing);
         PalaceLogIO io;
         ResultObject o;
         return quietly([&] {
                  return io.read(q(dir), kvCAE::PHYSICS_ELECTROMAGNETICS, static_cast<kvCAE::eAnalysisType>(13), &o);
                })
                    ? "read"
                    : "refused";
       }},
      {"OpenRadioss time history", [](const std::string& f) {
         T01Data d;
         std::string error;
         return readT01(f, d, error) ? "read" : "refused";
       }},
      {"OpenRadioss animation", [](const std::string& f) {
         std::unique_ptr<ResultObject> o(withOldSet(1));
         RadiossAnimReader reader;
         return judged(quietly([&] { return reader.read(q(f), 1, o.get()); }), *o, 1);
       }},
      {"OpenRadioss animation as VTK text", [](const std::string& f) {
         std::ostringstream text;
         if (quietly([&] { return readRadiossAnim(f.c_str(), text); })) return "read";
         return text.str().empty() ? "refused" : "refused, but text was written";
       }},
      {"Elmer result", [](const std::string& f) {
         std::unique_ptr<ResultObject> o(withOldSet(2));
         ElmerRstReader reader;
         return judged(quietly([&] { return reader.read(q(f), 2, o.get()); }), *o, 2);
       }},
      {"Elmer log", [](const std::string& f) {
         ElmerLogIO io;
         ResultObject o;
         if (!quietly([&] { return io.read(q(f), &o); })) return "refused";
         // A log without a step line is taken for a steady run's, of one step at 1, as Elmer
         // writes none there: that, with no scalar beside it, is all a sample may give.
         std::vector<unsigned> sets;
         std::vector<double> times;
         std::vector<std::string> scalars;
         o.getTimeFreqs(sets, times);
         o.getLogHeaders(scalars);
         return sets == std::vector<unsigned>{1} && times == std::vector<double>{1.0} && scalars.empty()
                    ? "nothing read"
                    : "read";
       }},
  };
  const std::filesystem::path samples = kData + "hostile";
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(samples)) files.push_back(entry.path());
  const auto made = kvRstTest::scratch("hostile-headings");
  const std::string modes = kvRstTest::readFile(kData + "calculix_freq.dat");
  const std::string heading = "E I G E N V A L U E    N U M B E R     2";
  ASSERT_NE(modes.find(heading), std::string::npos);
  for (const char* number : {"2x", "4294967298", ""}) {
    std::string text = modes;
    text.replace(text.find(heading), heading.size(), heading.substr(0, heading.size() - 1) + number);
    files.push_back(made / ("heading_" + std::string(*number ? number : "cut") + ".dat"));
    MutationTest::writeBytes(files.back().string(), text);
  }
  std::size_t tried = 0;
  for (const std::filesystem::path& sample : files) {
    const std::string file = sample.string();
    for (const auto& [name, read] : readers) {
      SCOPED_TRACE(std::string(name) + " reader, " + sample.filename().string());
      const Viraz::IsolatedOutcome o = Viraz::runIsolated(
          [&](std::string& out) {
            out = read(file);
            return true;
          },
          kvRstTest::aroundReader(std::filesystem::file_size(sample)));
      ASSERT_TRUE(o.ok()) << o.describe();
      EXPECT_TRUE(o.data == "refused" || o.data == "nothing read") << o.data;
      ++tried;
    }
  }
  EXPECT_GT(tried, 0u) << "no sample in " << samples;
}

// The hostile samples, and files that declare sizes of 2^62, name points past the node count or
// offsets past the end, given to the VTK readers: the legacy, partitioned (the sample as its
// one piece) and collection reads, their visual reads and the SU2 volume output. Each is
// refused with a message, the set's old entry left alone.
TEST(ResultMutants, HostileFilesAreRefusedByTheVtkReaders) {
  const auto dir = kvRstTest::scratch("vtk-hostile");
  const std::string grid = "# vtk DataFile Version 3.0\nh\nASCII\nDATASET UNSTRUCTURED_GRID\n";
  const std::string points = "POINTS 4 double\n0 0 0\n1 0 0\n0 1 0\n0 0 1\n";
  const std::string tet = "CELLS 1 5\n4 0 1 2 3\nCELL_TYPES 1\n10\n";
  const std::string data = "POINT_DATA 4\nSCALARS p double 1\nLOOKUP_TABLE default\n1 2 3 4\n";
  auto vtu = [](const std::string& nPoints, const std::string& connectivity, const std::string& offsets,
                const std::string& types, const std::string& more = "") {
    return "<?xml version=\"1.0\"?>\n<VTKFile type=\"UnstructuredGrid\" version=\"1.0\" byte_order=\"LittleEndian\" "
           "header_type=\"UInt64\"><UnstructuredGrid><Piece NumberOfPoints=\"" + nPoints + "\" NumberOfCells=\"1\">"
           "<PointData><DataArray type=\"Float64\" Name=\"p\" format=\"ascii\">1 2 3 4</DataArray></PointData><Points>"
           "<DataArray type=\"Float64\" NumberOfComponents=\"3\" format=\"ascii\">0 0 0 1 0 0 0 1 0 0 0 1</DataArray>"
           "</Points><Cells><DataArray type=\"Int64\" Name=\"connectivity\" format=\"ascii\">" + connectivity +
           "</DataArray><DataArray type=\"Int64\" Name=\"offsets\" format=\"ascii\">" + offsets + "</DataArray>"
           "<DataArray type=\"UInt8\" Name=\"types\" format=\"ascii\">" + types + "</DataArray>" + more +
           "</Cells></Piece></UnstructuredGrid></VTKFile>\n";
  };
  const std::string big = "4611686018427387904";
  const std::vector<std::pair<std::string, std::string>> made = {
      {"points_2e62.vtk", grid + "POINTS " + big + " double\n0 0 0\n1 0 0\n0 1 0\n0 0 1\n" + tet + data},
      {"cells_2e62.vtk", grid + points + "CELLS " + big + " 5\n4 0 1 2 3\nCELL_TYPES 1\n10\n" + data},
      {"cell_list_2e62.vtk", grid + points + "CELLS 1 " + big + "\n4 0 1 2 3\nCELL_TYPES 1\n10\n" + data},
      {"point_data_2e62.vtk", grid + points + tet + "POINT_DATA " + big + "\nSCALARS p double 1\nLOOKUP_TABLE default\n1 2 3 4\n"},
      {"field_tuples_2e62.vtk", grid + points + tet + "POINT_DATA 4\nFIELD FieldData 1\np 1 " + big + " double\n1 2 3 4\n"},
      {"field_components_2e62.vtk", grid + points + tet + "POINT_DATA 4\nFIELD FieldData 1\np " + big + " 4 double\n1 2 3 4\n"},
      {"point_past_the_nodes.vtk", grid + points + "CELLS 1 5\n4 0 1 2 9\nCELL_TYPES 1\n10\n" + data},
      {"cell_past_its_list.vtk", grid + points + "CELLS 1 5\n400 0 1 2 3\nCELL_TYPES 1\n10\n" + data},
      {"offsets_past_the_end.vtk", "# vtk DataFile Version 5.1\nh\nASCII\nDATASET UNSTRUCTURED_GRID\n" + points +
                                       "CELLS 2 4\nOFFSETS vtktypeint64\n0 400\nCONNECTIVITY vtktypeint64\n0 1 2 3\nCELL_TYPES 1\n10\n" + data},
      {"cut.vtk", (grid + points + tet + data).substr(0, 120)},
      {"points_2e62.vtu", vtu(big, "0 1 2 3", "4", "10")},
      {"point_past_the_nodes.vtu", vtu("4", "0 1 2 9", "4", "10")},
      {"negative_point.vtu", vtu("4", "0 1 2 -5", "4", "10")},
      {"offset_past_the_end.vtu", vtu("4", "0 1 2 3", "400", "10")},
      {"offset_2e62.vtu", vtu("4", "0 1 2 3", big, "10")},
      {"face_count_2e62.vtu", vtu("4", "0 1 2 3", "4", "42",
                                  "<DataArray type=\"Int64\" Name=\"faces\" format=\"ascii\">" + big + " 3 0 1 2</DataArray>"
                                  "<DataArray type=\"Int64\" Name=\"faceoffsets\" format=\"ascii\">5</DataArray>")},
      {"face_offset_2e62.vtu", vtu("4", "0 1 2 3", "4", "42",
                                   "<DataArray type=\"Int64\" Name=\"faces\" format=\"ascii\">1 3 0 1 2</DataArray>"
                                   "<DataArray type=\"Int64\" Name=\"faceoffsets\" format=\"ascii\">" + big + "</DataArray>")},
      {"cut.vtu", vtu("4", "0 1 2 3", "4", "10").substr(0, 300)},
  };
  std::vector<std::filesystem::path> files;
  for (const auto& [name, text] : made) {
    kvRstTest::writeFile(dir / name, text);
    files.push_back(dir / name);
  }
  for (const auto& entry : std::filesystem::directory_iterator(kData + "hostile")) {
    std::filesystem::copy_file(entry.path(), dir / entry.path().filename());
    files.push_back(dir / entry.path().filename());
  }
  // VTK's grid reader reads the grid whatever data set the file's type names: each grid again
  // with a type that names an element of the grid itself, refused alike.
  for (const std::filesystem::path& grid : std::vector<std::filesystem::path>(files)) {
    if (grid.extension() != ".vtu") continue;
    const std::string text = kvRstTest::readFile(grid);
    for (const char* type : {"Piece", "DataArray", "Cells", "Points"}) {
      const std::string renamed = MutationTest::withVtkFileType(text, type);
      if (renamed.empty()) break;
      const auto file = dir / (grid.stem().string() + "_typed_" + type + ".vtu");
      kvRstTest::writeFile(file, renamed);
      files.push_back(file);
    }
  }
  // The file as the piece of a partitioned grid and as the data set of a collection.
  auto besideIt = [&](const std::filesystem::path& f, const char* extension, const std::string& text) {
    const auto index = f.string() + extension;
    kvRstTest::writeFile(index, text);
    return index;
  };
  const std::vector<std::pair<const char*, std::function<std::string(const std::filesystem::path&)>>> readers = {
      {"legacy", [](const std::filesystem::path& f) {
         std::unique_ptr<ResultObject> o(withOldSet(1));
         return judged(quietly([&] { return ResultReader().read_vtk_result(q(f), 1, o.get()); }), *o, 1);
       }},
      {"legacy visual", [](const std::filesystem::path& f) {
         ResultDataSet set(1);
         ResultReader reader;
         return quietly([&] { return reader.read_vtk_visual(q(f), &set); }) || set.has_result_mesh() ? "read" : "refused";
       }},
      {"partitioned", [&](const std::filesystem::path& f) {
         const auto index = besideIt(f, ".pvtu", "<?xml version=\"1.0\"?>\n<VTKFile type=\"PUnstructuredGrid\" version=\"0.1\">"
                                                 "<PUnstructuredGrid GhostLevel=\"0\"><PPointData><PDataArray type=\"Float64\" "
                                                 "Name=\"p\"/></PPointData><PPoints><PDataArray type=\"Float64\" "
                                                 "NumberOfComponents=\"3\"/></PPoints><Piece Source=\"" +
                                                     f.filename().string() + "\"/></PUnstructuredGrid></VTKFile>\n");
         std::unique_ptr<ResultObject> o(withOldSet(1));
         return judged(quietly([&] { return ResultReader().read_pvtu_result(q(index), 1, o.get()); }), *o, 1);
       }},
      {"collection visual", [&](const std::filesystem::path& f) {
         const auto index = besideIt(f, ".pvd", "<VTKFile type=\"Collection\"><Collection><DataSet timestep=\"0\" file=\"" +
                                                    f.filename().string() + "\"/></Collection></VTKFile>\n");
         std::unique_ptr<ResultObject> o(withOldSet(1));
         return judged(quietly([&] {
                         return ResultReader().read_VTKCollection_visual(q(index), 1, kvCAE::ANALYSIS_STATIC, o.get());
                       }),
                       *o, 1);
       }},
      {"SU2 volume output", [](const std::filesystem::path& f) {
         std::unique_ptr<ResultObject> o(withOldSet(1));
         return judged(quietly([&] { return Su2VtuReader().read(q(f), 1, o.get()); }), *o, 1);
       }},
      // The file itself as a partitioned grid's index, read alone and as a collection's step,
      // whose reading limits come from the pieces that index names.
      {"partitioned index", [&](const std::filesystem::path& f) {
         const std::filesystem::path index = f.string() + ".index.pvtu";
         std::filesystem::copy_file(f, index, std::filesystem::copy_options::overwrite_existing);
         std::unique_ptr<ResultObject> o(withOldSet(1));
         return judged(quietly([&] { return ResultReader().read_pvtu_result(q(index), 1, o.get()); }), *o, 1);
       }},
      {"collection of a partitioned step", [&](const std::filesystem::path& f) {
         const std::filesystem::path index = f.string() + ".index.pvtu";
         std::filesystem::copy_file(f, index, std::filesystem::copy_options::overwrite_existing);
         const auto collection = besideIt(f, ".steps.pvd",
                                          "<VTKFile type=\"Collection\"><Collection><DataSet timestep=\"0\" file=\"" +
                                              index.filename().string() + "\"/></Collection></VTKFile>\n");
         std::unique_ptr<ResultObject> o(withOldSet(0));
         return judged(quietly([&] {
                         return ResultReader().read_VTKCollection_result(q(collection), 0, kvCAE::ANALYSIS_STATIC, o.get());
                       }),
                       *o, 0);
       }},
  };
  for (const auto& file : files) {
    for (const auto& [name, read] : readers) {
      SCOPED_TRACE(std::string(name) + " reader, " + file.filename().string());
      const Viraz::IsolatedOutcome o = Viraz::runIsolated(
          [&](std::string& out) {
            std::ostringstream sink;
            std::streambuf* old = std::cerr.rdbuf(sink.rdbuf());
            out = read(file);
            std::cerr.rdbuf(old);
            return true;
          },
          kvRstTest::aroundReader(std::filesystem::file_size(file)));
      ASSERT_TRUE(o.ok()) << o.describe();
      EXPECT_EQ(o.data, "refused");
    }
  }
}

// The hub's read of a solver's visual files after its log: the log gave the set its time and
// values, and the set holds an entry. A damaged AVS, legacy VTK or partitioned VTK file, or a
// hostile sample in its place, is refused with the set left whole, or read into a set that keeps
// the log's time and values.
TEST(ResultMutants, VisualFilesReadByTheHubAfterALog) {
  const auto files = pythonFiles("vtk", {QString(KORVAN_TEST_DATA) + "/write_vtk_results.py"});
  const auto dir = kvRstTest::scratch("mutants-hub-visual");
  std::filesystem::copy_file(files / "grid_0.vtu", dir / "grid_0.vtu", std::filesystem::copy_options::overwrite_existing);
  const std::string avs = "# AVS file\n4 1 1 0 0\n1 0 0 0\n2 1 0 0\n3 0 1 0\n4 0 0 1\n1 0 tet 1 2 3 4\n1 1\n"
                          "NodalMISES, unit\n1 1.0\n2 2.0\n3 3.0\n4 4.0\n";
  auto hubRead = [](unsigned set) {
    return [set](const std::string& f) {
      CResultHub hub;
      hub.createResultObjectIfNeed(3, RESULT_OBJECT_SOLUTION);
      ResultObject* o = hub.getResultObject(3);
      o->set_log_value(set, 0.75, "Residual", 1e-9);
      o->set_nodal_solution(set, "OLD", std::vector<double>{4.0, 2.0}, 1);
      const bool ok = quietly([&] { return hub.readVisualFiles(3, kvCAE::ANALYSIS_STATIC, {q(f)}); });
      const ResultDataSet* s = hub.getResultObject(3)->getDataSetBySetNum(set);
      if (!s) return std::string(ok ? "read, but the set is gone" : "refused, but the set is gone");
      if (s->get_time() != 0.75 || s->get_log_values() != std::map<std::string, double>{{"Residual", 1e-9}})
        return std::string(ok ? "read, but the log's time or values were lost" : "refused, but the log's time or values changed");
      return ok ? std::string("read") : judged(false, *hub.getResultObject(3), set);
    };
  };
  const struct {
    std::string valid;
    std::filesystem::path file;
    unsigned set;
    std::uint64_t seed;
  } cases[] = {{avs, dir / "vis.0002.inp", 2, 39100},
               {kvRstTest::readFile(files / "grid.vtk"), dir / "grid.vtk", 1, 39200},
               {kvRstTest::readFile(files / "grid.pvtu"), dir / "grid.pvtu", 1, 39300}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.filename().string());
    expectNoFailures(c.valid, c.file.string(), c.seed, 150, hubRead(c.set));
    const auto sample = dir / ("sample" + c.file.extension().string());
    const std::string name = c.file.extension() == ".inp" ? (dir / "vis.0002.inp").string() : sample.string();
    const MutationTest::SampleRun samples = MutationTest::readHostileSamples(kData + "hostile", name, hubRead(c.set));
    EXPECT_GT(samples.tried, 0u);
    EXPECT_TRUE(samples.failures.empty()) << MutationTest::joined(samples.failures);
  }
}

// SU2's volume output of a grid declaring time values, its array "pd" given for steps 0 and 1,
// made again with each array's step drawn from a few (the first, a later one, none, "00", lists of
// steps, one listing the first beyond the two time values) and the
// time values kept or left out, a quarter of the copies damaged further: each is refused, or read
// with values the file's "pd" arrays hold (VTK's reader leaves an array of a later step alone
// holding whatever memory held).
TEST(ResultMutants, Su2VolumeOutputsOfEveryTimeStep) {
  const auto dir = kvRstTest::scratch("mutants-vtu-time-steps");
  const auto grid = [](bool timeValues, const std::string& first, const std::string& second) {
    return std::string("<?xml version=\"1.0\"?>\n<VTKFile type=\"UnstructuredGrid\" version=\"0.1\" "
                       "byte_order=\"LittleEndian\"><UnstructuredGrid") +
           (timeValues ? " TimeValues=\"0 1\"" : "") + "><Piece NumberOfPoints=\"4\" NumberOfCells=\"1\"><PointData>" +
           pdArray(first, "1.5 2.5 3.5 4.5") + pdArray(second, "5.5 6.5 7.5 8.5") +
           "</PointData><Points><DataArray type=\"Float64\" NumberOfComponents=\"3\" format=\"ascii\">0 0 0 1 0 0 0 1 "
           "0 0 0 1</DataArray></Points><Cells><DataArray type=\"Int64\" Name=\"connectivity\" format=\"ascii\">0 1 2 "
           "3</DataArray><DataArray type=\"Int64\" Name=\"offsets\" format=\"ascii\">4</DataArray><DataArray "
           "type=\"UInt8\" Name=\"types\" format=\"ascii\">10</DataArray></Cells></Piece></UnstructuredGrid></VTKFile>\n";
  };
  const auto read = [](const std::string& f) {
    std::unique_ptr<ResultObject> o(withOldSet(1));
    Su2VtuReader reader;
    const bool ok = quietly([&] { return reader.read(q(f), 1, o.get()); });
    if (!ok) return judged(ok, *o, 1);
    // The numbers of the file's "pd" arrays, as the reader takes them.
    const std::string unheld = unheldValue(kvRstTest::readFile(f), *o, 1, "pd");
    return unheld.empty() ? std::string("read") : unheld;
  };
  const std::string file = (dir / "flow_00001.vtu").string();
  MutationTest::writeBytes(file, grid(true, "0", "1"));
  ASSERT_EQ(read(file), "read");
  const char* const steps[] = {"0", "1", "2", "00", "-", "0 1", "1 0", "1 2", "2 1 0", "1 x 0"};
  const MutationTest::Summary s = MutationTest::runMade(
      file, 38200, 200,
      [&](const std::string& f, std::mt19937_64& rng) {
        const std::string text = grid(rng() % 4 != 0, steps[rng() % std::size(steps)], steps[rng() % std::size(steps)]);
        MutationTest::writeBytes(f, rng() % 4 == 0 ? MutationTest::mutate(text, rng) : text);
      },
      read);
  EXPECT_TRUE(s.failures.empty()) << MutationTest::joined(s.failures);
  EXPECT_GT(s.refused, 0);
  EXPECT_GT(s.read, 0);
}

// A collection's one data set declaring time values with its array "pd" given for steps drawn
// from a few (the first, a later one, none, "00", lists of steps), the data set a grid, polygon data or a
// partitioned grid of one piece, a quarter of the copies damaged further (the data set, or the
// piece): each is refused, or read with values the file's "pd" arrays hold, never what memory
// held where VTK's reader left an array of a later step unfilled.
TEST(ResultMutants, VtkCollectionDataSetsOfEveryTimeStep) {
  const auto dir = kvRstTest::scratch("mutants-pvd-time-steps");
  const std::string points = "<Points><DataArray type=\"Float64\" NumberOfComponents=\"3\" format=\"ascii\">0 0 0 1 0 "
                             "0 0 1 0 0 0 1</DataArray></Points>";
  const auto cells = [](const char* section, const char* type) {
    return std::string("<") + section + "><DataArray type=\"Int64\" Name=\"connectivity\" format=\"ascii\">0 1 2 " +
           (type ? "3" : "") + "</DataArray><DataArray type=\"Int64\" Name=\"offsets\" format=\"ascii\">" +
           (type ? "4" : "3") + "</DataArray>" +
           (type ? std::string("<DataArray type=\"UInt8\" Name=\"types\" format=\"ascii\">") + type + "</DataArray>" : "") +
           "</" + section + ">";
  };
  // kind 0: a grid, 1: polygon data, 2: a grid as the piece of a partitioned index.
  const auto dataSet = [&](int kind, bool timeValues, const std::string& first, const std::string& second) {
    const bool poly = kind == 1;
    const std::string type = poly ? "PolyData" : "UnstructuredGrid";
    return "<?xml version=\"1.0\"?>\n<VTKFile type=\"" + type + "\" version=\"0.1\" byte_order=\"LittleEndian\"><" +
           type + (timeValues ? " TimeValues=\"0 1\"" : "") + "><Piece NumberOfPoints=\"4\" " +
           (poly ? "NumberOfPolys" : "NumberOfCells") + "=\"1\"><PointData>" + pdArray(first, "1.5 2.5 3.5 4.5") +
           pdArray(second, "5.5 6.5 7.5 8.5") + "</PointData>" + points +
           (poly ? cells("Polys", nullptr) : cells("Cells", "10")) + "</Piece></" + type + "></VTKFile>\n";
  };
  const char* const names[] = {"step.vtu", "step.vtp", "step.pvtu"};
  const std::string index = "<?xml version=\"1.0\"?>\n<VTKFile type=\"PUnstructuredGrid\" version=\"0.1\">"
                            "<PUnstructuredGrid GhostLevel=\"0\"><PPointData><PDataArray type=\"Float64\" Name=\"pd\"/>"
                            "</PPointData><PPoints><PDataArray type=\"Float64\" NumberOfComponents=\"3\"/></PPoints>"
                            "<Piece Source=\"step_0.vtu\"/></PUnstructuredGrid></VTKFile>\n";
  const auto collection = [](const char* name) {
    return std::string("<?xml version=\"1.0\"?>\n<VTKFile type=\"Collection\" version=\"0.1\"><Collection>"
                       "<DataSet timestep=\"0\" part=\"0\" file=\"") +
           name + "\"/></Collection></VTKFile>\n";
  };
  // Writes the collection and its data set; the file whose "pd" arrays the read may take.
  const auto make = [&](int kind, const std::string& text, bool damaged = false) {
    MutationTest::writeBytes((dir / "damaged").string(), damaged ? "yes" : "no");
    MutationTest::writeBytes((dir / "run.pvd").string(), collection(names[kind]));
    const std::filesystem::path data = dir / (kind == 2 ? "step_0.vtu" : names[kind]);
    MutationTest::writeBytes(data.string(), text);
    if (kind == 2) MutationTest::writeBytes((dir / "step.pvtu").string(), index);
    MutationTest::writeBytes((dir / "data").string(), data.string());
  };
  const auto read = [&](const std::string& pvd) {
    std::unique_ptr<ResultObject> o(withOldSet(0));
    ResultReader reader;
    const bool ok =
        quietly([&] { return reader.read_VTKCollection_result(q(pvd), 0, kvCAE::ANALYSIS_STATIC, o.get()); });
    if (!ok) return judged(ok, *o, 0);
    const bool damaged = kvRstTest::readFile(dir / "damaged") == "yes";
    double* v = nullptr;
    std::uint64_t n = 0;
    short c = 0;
    if (!o->get_result_set(0, "EM_pd", &v, n, c))
      return std::string(damaged ? "read" : "read without its array pd");
    const std::string unheld = unheldValue(kvRstTest::readFile(kvRstTest::readFile(dir / "data")), *o, 0, "EM_pd");
    return unheld.empty() ? std::string("read") : unheld;
  };
  const std::string pvd = (dir / "run.pvd").string();
  for (int kind = 0; kind < 3; ++kind) {
    SCOPED_TRACE(names[kind]);
    // Every step of the array, as VTK's writer gives them, reads the first step's values.
    make(kind, dataSet(kind, true, "0", "1"));
    ASSERT_EQ(read(pvd), "read");
    std::unique_ptr<ResultObject> o(new ResultObject);
    ASSERT_TRUE(quietly([&] { return ResultReader().read_VTKCollection_result(q(pvd), 0, kvCAE::ANALYSIS_STATIC, o.get()); }));
    double* v = nullptr;
    std::uint64_t n = 0;
    short c = 0;
    ASSERT_TRUE(o->get_result_set(0, "EM_pd", &v, n, c));
    ASSERT_EQ(n, 4u);
    EXPECT_EQ(std::vector<double>(v, v + 4), (std::vector<double>{1.5, 2.5, 3.5, 4.5}));
    // The later step alone is refused.
    make(kind, dataSet(kind, true, "1", "1"));
    EXPECT_EQ(read(pvd), "refused");
  }
  const char* const steps[] = {"0", "1", "2", "00", "-", "0 1", "1 0", "1 2", "2 1 0", "1 x 0"};
  const MutationTest::Summary s = MutationTest::runMade(
      pvd, 38400, 300,
      [&](const std::string&, std::mt19937_64& rng) {
        const int kind = int(rng() % 3);
        const std::string text = dataSet(kind, rng() % 4 != 0, steps[rng() % std::size(steps)], steps[rng() % std::size(steps)]);
        const bool damaged = rng() % 4 == 0;
        make(kind, damaged ? MutationTest::mutate(text, rng) : text, damaged);
      },
      read);
  EXPECT_TRUE(s.failures.empty()) << MutationTest::joined(s.failures);
  EXPECT_GT(s.refused, 0);
  EXPECT_GT(s.read, 0);
}

// Data files whose numbers name a mode or a step, made again with each row's, step line's or
// mode heading's number drawn from a few (whole ones, one with a leading zero, ones beyond 32
// bits, negative, with a letter or a fraction), a quarter of the copies damaged further: a table
// of modes read for its frequencies, a file of the older layout whose step lines alone tell each
// set's block, and a frequency step's mode shapes, each after its heading. Each undamaged copy
// reads exactly what its whole numbers name (mode k the frequency of its last row numbered k,
// the table read only when its modes run 1 to n; set k the displacements after its last step
// line k, refused without one; set 2 the shape under heading 2 when the headings run 1 to 3,
// refused otherwise and whenever a heading's number is not whole), each damaged one is read or
// refused.
TEST(ResultMutants, CalculiXDataFileNumbersOfModesAndSteps) {
  const auto dir = kvRstTest::scratch("mutants-dat-numbers");
  const char* const numbers[] = {"1", "2", "3", "01", "4294967297", "4294967298", "1x", "2.0", "-1", "0"};
  // The number a piece names as a whole 32-bit number (0 among them), or -1.
  const auto named = [](const std::string& piece) -> long long {
    if (piece.empty() || piece.size() > 10 || piece.find_first_not_of("0123456789") != std::string::npos) return -1;
    const long long n = std::stoll(piece);
    return n > 4294967295LL ? -1 : n;
  };
  const std::string expectFile = (dir / "expected").string();
  const std::string file = (dir / "n.dat").string();
  const auto fixed = [](double v) {
    std::ostringstream s;
    s.precision(17);
    s << v;
    return s.str();
  };

  const std::string tableHeading = "\n     E I G E N V A L U E   O U T P U T\n\n"
                                   " MODE NO    EIGENVALUE                       FREQUENCY\n"
                                   "                                     REAL PART            IMAGINARY PART\n"
                                   "                           (RAD/TIME)      (CYCLES/TIME     (RAD/TIME)\n\n";
  // A block of two nodes' displacements after `heading`, the first node's x `value`.
  const auto twoNodes = [&](const std::string& heading, const char* time, double value) {
    return heading + "\n\n\n displacements (vx,vy,vz) for set NALL" + time + "\n\n         1  " + fixed(value) +
           "  0.0E+00  0.0E+00\n         2  " + fixed(value + 0.125) + "  0.0E+00  0.0E+00\n";
  };

  // A table of three rows of modes.
  const auto table = [&](std::mt19937_64& rng, bool exact) {
    std::string text = tableHeading;
    std::map<long long, double> modes;
    for (int row = 0; row < 3; ++row) {
      const std::string number = rng() % 2 ? std::to_string(row + 1) : numbers[rng() % 10];
      const double frequency = 1000.0 * (row + 1) + 0.25;
      text += "      " + number + "   0.1974821E+13   0.1405283E+07   " + fixed(frequency) + "   0.0000000E+00\n";
      if (const long long k = named(number); k >= 0) modes[k] = frequency;
    }
    text += "\n     P A R T I C I P A T I O N   F A C T O R S\n\n";
    long long next = 1;
    bool whole = !modes.empty();
    for (const auto& m : modes) whole = whole && m.first == next++;
    std::string expected = exact ? (whole ? "read" : "refused") : "any";
    if (exact && whole)
      for (const auto& [k, f] : modes) expected += " " + std::to_string(k) + ":" + fixed(f);
    return std::make_pair(text, expected);
  };
  // Read for the frequencies of a file of one frequency step, and as the table of a run's one
  // eigenvalue step, whose sets are its modes alike.
  const auto readTable = [&](const std::string& f) {
    const std::string expected = kvRstTest::readFile(expectFile);
    std::string outcome;
    for (const bool ofStep : {false, true}) {
      ResultObject o;
      const bool ok = quietly([&] {
        CalculiXDatReader reader;
        return ofStep ? reader.readStepModes(q(f), {{1, false}}, 1, &o) : reader.readModeFrequencies(q(f), &o);
      });
      std::string got = ok ? "read" : "refused";
      for (unsigned k = 1; ok && k <= 4; ++k) {
        double t = 0;
        if (o.getTimeFreq(k, t)) got += " " + std::to_string(k) + ":" + fixed(t);
      }
      if (expected != "any" && got != expected)
        return std::string(ofStep ? "as a step's table" : "for its frequencies") + " gave \"" + got +
               "\" where the file names \"" + expected + "\"";
      if (outcome.empty() || !ok) outcome = ok ? "read" : "refused";
    }
    return outcome;
  };

  // Three steps of the older layout, each printing two nodes' displacements; set 2 is read.
  const auto steps = [&](std::mt19937_64& rng, bool exact) {
    std::string text;
    std::string expected = "refused";
    for (int s = 0; s < 3; ++s) {
      const std::string number = rng() % 2 ? std::to_string(s + 1) : numbers[rng() % 10];
      const double value = s + 1 + 0.5;
      text += twoNodes("\n                                S T E P       " + number, "", value);
      if (named(number) == 2) expected = "read " + fixed(value) + " " + fixed(value + 0.125);
    }
    return std::make_pair(text + "\n", exact ? expected : std::string("any"));
  };
  // A frequency step's table of three modes and its three mode shapes, each of two nodes; set 2
  // is read.
  const auto headings = [&](std::mt19937_64& rng, bool exact) {
    std::string text = tableHeading;
    for (int row = 1; row <= 3; ++row)
      text += "      " + std::to_string(row) + "   0.1974821E+13   0.1405283E+07   " + fixed(1000.0 * row) +
              "   0.0000000E+00\n";
    text += "\n     P A R T I C I P A T I O N   F A C T O R S\n\n";
    bool inOrder = true;
    for (int mode = 0; mode < 3; ++mode) {
      const std::string number = rng() % 2 ? std::to_string(mode + 1) : numbers[rng() % 10];
      const double value = mode + 1 + 0.5;
      text += twoNodes("\n                    E I G E N V A L U E    N U M B E R     " + number,
                       " and time  1.0000000E+00", value);
      inOrder = inOrder && named(number) == mode + 1;
    }
    const std::string expected = inOrder ? "read " + fixed(2.5) + " " + fixed(2.625) : "refused";
    return std::make_pair(text + "\n", exact ? expected : std::string("any"));
  };
  const auto readStep = [&](const std::string& f) {
    const std::string expected = kvRstTest::readFile(expectFile);
    std::unique_ptr<ResultObject> o(withOldSet(2));
    const bool ok = quietly([&] { return CalculiXDatReader().read(q(f), 2, o.get()); });
    if (expected == "any" || !ok) {
      const std::string judgement = judged(ok, *o, 2);
      if (expected != "any" && expected != "refused") return "refused where the file names \"" + expected + "\"";
      return judgement;
    }
    double* v = nullptr;
    std::uint64_t n = 0;
    short c = 0;
    std::string got = "read";
    if (o->get_result_set(2, "U", &v, n, c) && c == 1)
      for (std::uint64_t i = 0; i < n; ++i) got += " " + fixed(v[i]);
    if (got != expected) return "gave \"" + got + "\" where the file names \"" + expected + "\"";
    return std::string("read");
  };

  using Maker = std::function<std::pair<std::string, std::string>(std::mt19937_64&, bool)>;
  const std::vector<
      std::tuple<const char*, Maker, std::function<std::string(const std::string&)>, const char*, std::uint64_t>>
      kinds = {{"table of modes", table, readTable, "read 1:1000.25 2:2000.25 3:3000.25", 38600},
               {"step lines", steps, readStep, "read 2.5 2.625", 38900},
               {"mode headings", headings, readStep, "read 2.5 2.625", 39200}};
  for (const auto& [name, maker, read, whole, seed] : kinds) {
    SCOPED_TRACE(name);
    // A copy of every number whole and in order first: read as the file says.
    std::string valid;
    for (std::uint64_t s = 0; s < 1000 && valid.empty(); ++s) {
      std::mt19937_64 rng(s);
      auto [text, expected] = maker(rng, true);
      if (expected == whole && text.find("01") == std::string::npos) {
        valid = text;
        MutationTest::writeBytes(expectFile, expected);
      }
    }
    ASSERT_FALSE(valid.empty());
    MutationTest::writeBytes(file, valid);
    ASSERT_EQ(read(file), "read");
    const MutationTest::Summary s = MutationTest::runMade(
        file, seed, 300,
        [&](const std::string& f, std::mt19937_64& rng) {
          const bool damaged = rng() % 4 == 0;
          auto [text, expected] = maker(rng, !damaged);
          MutationTest::writeBytes(expectFile, expected);
          MutationTest::writeBytes(f, damaged ? MutationTest::mutate(text, rng) : text);
        },
        read);
    EXPECT_TRUE(s.failures.empty()) << MutationTest::joined(s.failures);
    EXPECT_GT(s.refused, 0);
    EXPECT_GT(s.read, 0);
  }
}

// The hostile grids made polygon data (the same damage under the PolyData element, its cells as
// polygons), each the one data set of a collection read for a set's results and for its display:
// the header check that stops them as grids stops them as polygon data too, every one refused
// in bounded time and memory with the set as it was.
TEST(ResultMutants, HostileGridsMadePolygonDataAreRefusedByTheCollectionReaders) {
  const auto dir = kvRstTest::scratch("vtp-hostile");
  const auto replacedAll = [](std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
      text.replace(at, from.size(), to);
    return text;
  };
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(kData + "hostile")) {
    if (entry.path().extension() != ".vtu") continue;
    std::string text = kvRstTest::readFile(entry.path());
    text = replacedAll(text, "UnstructuredGrid", "PolyData");
    text = replacedAll(text, "NumberOfCells", "NumberOfPolys");
    text = replacedAll(replacedAll(text, "<Cells>", "<Polys>"), "</Cells>", "</Polys>");
    const auto made = dir / (entry.path().stem().string() + ".vtp");
    kvRstTest::writeFile(made, text);
    files.push_back(made);
  }
  ASSERT_FALSE(files.empty());
  const auto collectionOf = [](const std::filesystem::path& f) {
    const auto index = f.string() + ".pvd";
    kvRstTest::writeFile(index, "<VTKFile type=\"Collection\"><Collection><DataSet timestep=\"0\" file=\"" +
                                    f.filename().string() + "\"/></Collection></VTKFile>\n");
    return index;
  };
  for (const auto& file : files) {
    for (const bool visual : {false, true}) {
      SCOPED_TRACE(file.filename().string() + (visual ? ", display" : ", results"));
      const Viraz::IsolatedOutcome o = Viraz::runIsolated(
          [&](std::string& out) {
            std::ostringstream sink;
            std::streambuf* old = std::cerr.rdbuf(sink.rdbuf());
            std::unique_ptr<ResultObject> r(withOldSet(0));
            const QString index = q(collectionOf(file));
            const bool ok = 
              visual ? ResultReader().read_VTKCollection_visual(index, 0, kvCAE::ANALYSIS_STATIC, r.get())
                            : ResultReader().read_VTKCollection_result(index, 0, kvCAE::ANALYSIS_STATIC, r.get());
            out = judged(ok, *r, 0);
            std::cerr.rdbuf(old);
            return true;
          },
          kvRstTest::aroundReader(std::filesystem::file_size(file)));
      ASSERT_TRUE(o.ok()) << o.describe();
      EXPECT_EQ(o.data, "refused");
    }
  }
}
