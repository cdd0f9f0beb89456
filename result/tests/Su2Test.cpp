#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include "CResultHub.h"
#include "CsvReader.h"
#include "IsolatedRead.h"
#include "ReaderTools.h"
#include "ResultObject.h"
#include "Su2Readers.h"
#include "TestFiles.h"
#include "PythonPeer.h"

using namespace kvRst;
using kvRstTest::q;

TEST(Csv, QuotedFieldsAndDelimiters) {
  std::istringstream is("a,\"b,c\",\"d\"\"e\"\n  \"x\"  ;y\n\"multi\nline\",2\n");
  CsvReader csv(is, ',');
  std::vector<std::string> f;
  ASSERT_TRUE(csv.next(f));
  EXPECT_EQ(f, (std::vector<std::string>{"a", "b,c", "d\"e"}));
  ASSERT_TRUE(csv.next(f));
  EXPECT_EQ(f, (std::vector<std::string>{"x  ;y"}));
  ASSERT_TRUE(csv.next(f));
  EXPECT_EQ(f, (std::vector<std::string>{"multi\nline", "2"}));
  EXPECT_FALSE(csv.next(f));
  EXPECT_EQ(CsvReader::guessDelimiter("\"a,b\";c;d"), ';');
  EXPECT_EQ(CsvReader::guessDelimiter("a\tb\tc"), '\t');
}

// A record longer than the bound stands cut, as one empty field, and the rest of its line is
// passed over; a record of the bound itself is whole, whether its line ends in "\n" or "\r\n".
// Either way the next record is read.
TEST(Csv, ARecordOfTheBoundIsWholeAndALongerOneLeavesTheNextRecord) {
  const std::size_t bound = ReaderTools::kLongestLogLine;
  const struct {
    std::size_t length;
    bool cut;
    const char* end;
  } cases[] = {{bound - 1, false, "\n"},  {bound, false, "\n"},  {bound + 1, true, "\n"},  {bound + 2, true, "\n"},
               {bound - 1, false, "\r\n"}, {bound, false, "\r\n"}, {bound + 1, true, "\r\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.length) + (c.end[0] == '\r' ? " CRLF" : " LF"));
    std::istringstream is(std::string(c.length, 'a') + c.end + "1,2" + c.end);
    CsvReader csv(is, ',');
    std::vector<std::string> f;
    ASSERT_TRUE(csv.next(f));
    EXPECT_EQ(csv.cut(), c.cut);
    EXPECT_TRUE(csv.lineEnded());
    // Compared whole, shown by length: the field is a mebibyte long.
    ASSERT_EQ(f.size(), 1u);
    EXPECT_TRUE(f[0] == (c.cut ? std::string() : std::string(c.length, 'a'))) << f[0].size();
    ASSERT_TRUE(csv.next(f));
    EXPECT_EQ(f, (std::vector<std::string>{"1", "2"}));
    EXPECT_FALSE(csv.next(f));
  }
}

// Fields as Python's csv module reads them: a double quote inside a field that does not begin
// with one is a character of the field and opens no quoted text that runs over the next rows;
// blanks inside quotes are the field's own.
TEST(Csv, FieldsAsPythonReadsThem) {
  const std::pair<std::string, int> cases[] = {
      {"ab\"c,d\"\n1,2\"0,3\n4,5,6\n\"a\"b\"c\",d\na\"\"b,c\n", 5},
      {"\"a \",b\n\" a \",\"\tb\t\"\n\"  \",x\n\"c\"\"  \",\"d\ne \"\n", 4}};
  for (const auto& [text, records] : cases) {
    std::istringstream is(text);
    CsvReader csv(is, ',');
    QJsonArray ours;
    std::vector<std::string> f;
    while (csv.next(f)) {
      QJsonArray row;
      for (const auto& s : f) row.append(QString::fromStdString(s));
      ours.append(row);
    }
    QProcess py;
    py.start(KORVAN_PYTHON3, {"-c", "import csv, io, json, sys; print(json.dumps(list(csv.reader(io.StringIO(sys.argv[1], newline='')))))",
                              QString::fromStdString(text)});
    ASSERT_TRUE(py.waitForFinished(60000));
    ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
    const QJsonArray python = QJsonDocument::fromJson(py.readAllStandardOutput()).array();
    EXPECT_EQ(python.size(), records) << text;
    EXPECT_EQ(ours, python) << QJsonDocument(ours).toJson().toStdString();
  }

  // In a history the stray quote is a bad number that refuses the file, not rows lost unsaid.
  const auto dir = kvRstTest::scratch("su2quote");
  kvRstTest::writeFile(dir / "history.csv", "Time_Iter,Cur_Time,x\n0,0.1,1\n1,0.2\"5,2\n2,0.3,3\n3,0.4,4\n");
  Su2HistoryIO io;
  ResultObject o;
  o.createSetIfNeeded(9);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(io.read(q(dir / "history.csv"), &o));
  EXPECT_NE(testing::internal::GetCapturedStdout().find("bad Cur_Time \"0.2\"5\" in line 3"), std::string::npos);
  EXPECT_NE(o.getDataSetBySetNum(9), nullptr);
}

TEST(Su2, HistoryRowsBecomeSetRecords) {
  const auto dir = kvRstTest::scratch("su2");
  kvRstTest::writeFile(dir / "history.csv",
                       "\"Time_Iter\",\"Outer_Iter\",\"Inner_Iter\",    \"Cur_Time\",    \"rms[Rho]\",   \" Time_Iter\"\n"
                       "           0,           0,           9,  1.000000e-02,  -3.5,  7\n"
                       "           1,           0,           4,  2.000000e-02,  -4.0,  7\n"
                       "           1,           0,           9,  2.000000e-02,  -4.5,  7\n"
                       "           2,           0,  9\n");
  Su2HistoryIO io;
  ResultObject o;
  ASSERT_TRUE(io.read(q(dir / "history.csv"), &o));
  std::vector<double> times;
  o.get_times(times);
  EXPECT_EQ(times, (std::vector<double>{0.01, 0.02}));
  double t;
  std::map<std::string, ResultLogMaxMin*> rows;
  ASSERT_TRUE(o.get_log_maxmin(1, t, rows));
  EXPECT_EQ(rows.at("rms[Rho]")->maxValue, -4.5);  // the row's value, the last row of the step
  EXPECT_EQ(rows.at(" Time_Iter")->minValue, 7.0);
  EXPECT_EQ(rows.count("Inner_Iter"), 0u);

  // A bad Time_Iter or a missing file: false, the log as it was.
  kvRstTest::writeFile(dir / "bad.csv", "Time_Iter,Cur_Time,x\nabc,1,2\n");
  testing::internal::CaptureStdout();
  EXPECT_FALSE(io.read(q(dir / "bad.csv"), &o));
  EXPECT_FALSE(io.read(q(dir / "missing.csv"), &o));
  kvRstTest::writeFile(dir / "empty.csv", "");
  EXPECT_FALSE(io.read(q(dir / "empty.csv"), &o));
  const std::string said = testing::internal::GetCapturedStdout();
  EXPECT_NE(said.find("bad Time_Iter"), std::string::npos);
  EXPECT_EQ(o.getNumSteps(), 2);
}

TEST(Su2, VolumeOutputKeepsTheHistoryTime) {
  const auto dir = kvRstTest::scratch("su2vtu");
  QProcess py;
  py.start(KORVAN_PYTHON3, {QString(KORVAN_TEST_DATA) + "/write_vtk_results.py", q(dir)});
  ASSERT_TRUE(py.waitForFinished(120000));
  std::filesystem::copy_file(dir / "grid.vtu", dir / "flow_00001.vtu");
  CResultHub hub;
  hub.createResultObjectIfNeed(1, RESULT_OBJECT_SOLUTION);
  hub.getResultObject(1)->set_log_timefreq(1, 0.25);
  ASSERT_TRUE(hub.read_result_from_file(1, 1, q(dir), RST_SU2_VTU, kvCAE::ANALYSIS_TRANSIENT));
  ResultObject* o = hub.getResultObject(1);
  double t;
  o->getTimeFreq(1, t);
  EXPECT_EQ(t, 0.25);
  const ResultDataSet* s = o->getDataSetBySetNum(1);
  ASSERT_NE(s->getEntry("vdY"), nullptr);
  EXPECT_EQ(s->getEntry("vdY")->data()[2], (3 * 2 + 1 + 1 + 300) / 7.0);
  EXPECT_EQ(s->getEntry("pd")->getSize(), 30u);
  EXPECT_EQ(s->getEntry("td"), nullptr);
  EXPECT_FALSE(s->has_result_mesh());
  EXPECT_TRUE(s->get_log_maxmin().count("vdY"));
  testing::internal::CaptureStdout();
  EXPECT_FALSE(hub.read_result_from_file(1, 2, q(dir), RST_SU2_VTU, kvCAE::ANALYSIS_TRANSIENT));
  kvRstTest::writeFile(dir / "flow.vtu", "<VTKFile type=\"UnstructuredGrid\"><broken");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(hub.read_result_from_file(1, 1, q(dir), RST_SU2_VTU, kvCAE::ANALYSIS_STATIC));
  testing::internal::GetCapturedStderr();
  testing::internal::GetCapturedStdout();
  EXPECT_NE(o->getDataSetBySetNum(1)->getEntry("vdY"), nullptr);
}

// The lengths of SU2's vector fields, which its volume output gives as three components each,
// are those numpy makes of the same stored values: the velocity (under both of its names), the
// momentum and the skin-friction coefficient.
TEST(Su2, VectorLengthsOfTheVolumeOutputAreNumpysLengths) {
  const auto dir = kvRstTest::scratch("su2-vectors");
  QProcess py;
  py.start(KORVAN_PYTHON3, {QString(KORVAN_TEST_DATA) + "/write_su2_vectors.py", q(dir)});
  ASSERT_TRUE(py.waitForFinished(120000));
  ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
  const QJsonObject numpy = QJsonDocument::fromJson(py.readAllStandardOutput()).object();
  CResultHub hub;
  hub.createResultObjectIfNeed(3, RESULT_OBJECT_SOLUTION);
  ASSERT_TRUE(hub.read_result_from_file(3, 1, q(dir), RST_SU2_VTU, kvCAE::ANALYSIS_STATIC));
  const struct {
    const char* total;
    const char* field;
  } totals[] = {{"VelocityT", "Velocity"},
                {"Velocity", "Velocity"},
                {"MomentumT", "Momentum"},
                {"Skin_Friction_CoefficientT", "Skin_Friction_Coefficient"}};
  for (const auto& t : totals) {
    SCOPED_TRACE(t.total);
    const QJsonArray expected = numpy[t.field].toArray();
    ASSERT_EQ(expected.size(), 50);
    double* values = nullptr;
    std::size_t n = 0;
    short c = 0;
    std::pair<double, double> range;
    bool read = false;
    ASSERT_TRUE(hub.fetch_nodal_solution(3, 1, t.total, RST_SU2_VTU, kvCAE::ANALYSIS_STATIC, q(dir), read, &values, n,
                                         c, range));
    ASSERT_EQ(n, 50u);
    double high = 0.0;
    for (int k = 0; k < 50; ++k) {
      EXPECT_DOUBLE_EQ(values[k], expected[k].toDouble()) << k;
      high = std::max(high, expected[k].toDouble());
    }
    EXPECT_EQ(range.first, 0.0);  // the point at rest
    EXPECT_DOUBLE_EQ(range.second, high);
  }
}

// VTK writes its binary data in either byte order, with 32- or 64-bit block headers, raw or
// compressed: each such volume output reads with its values, as VTK reads them.
TEST(Su2, VolumeOutputsOfEveryByteOrderAndHeaderRead) {
  const auto dir = kvRstTest::scratch("su2-byte-orders");
  QProcess py;
  py.start(KORVAN_PYTHON3, {QString(KORVAN_TEST_DATA) + "/write_vtu_byte_orders.py", q(dir)});
  ASSERT_TRUE(py.waitForFinished(120000));
  ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
  const QJsonArray names = QJsonDocument::fromJson(py.readAllStandardOutput()).array();
  ASSERT_EQ(names.size(), 16);
  for (const auto& name : names) {
    SCOPED_TRACE(name.toString().toStdString());
    Su2VtuReader reader;
    ResultObject o;
    testing::internal::CaptureStdout();
    const bool read = reader.read(q(dir / name.toString().toStdString()), 1, &o);
    const std::string said = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(read) << said;
    const ResultDataSet* s = o.getDataSetBySetNum(1);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->getEntry("TEMP"), nullptr);
    ASSERT_NE(s->getEntry("VelocityY"), nullptr);
    ASSERT_EQ(s->getEntry("TEMP")->getSize(), 6u);
    for (int k = 0; k < 6; ++k) {
      EXPECT_EQ(s->getEntry("TEMP")->data()[k], 300 + k / 8.0) << k;
      EXPECT_EQ(s->getEntry("VelocityY")->data()[k], -k) << k;
      EXPECT_EQ(s->getEntry("VelocityZ")->data()[k], k / 4.0) << k;
    }
  }
}

// Volume outputs that meshio writes, as text, raw binary and compressed by zlib or by LZMA, read
// with the values the files hold: doubles, a vector of three, single-precision temperatures and
// integers alike. SU2's wall heat flux "Heat_Flux" is the "HFLUT" a total heat flux looks up.
TEST(Su2, VolumeOutputsMeshioWritesReadWithTheirValues) {
  const auto dir = kvRstTest::scratch("su2-meshio");
  QProcess py;
  py.start(KORVAN_PYTHON3, {"-c",
                            "import sys, os, meshio, numpy as np\n"
                            "pts = np.array([[0,0,0],[1,0,0],[0,1,0],[0,0,1],[1,1,1]], float)\n"
                            "cells = [('tetra', np.array([[0,1,2,3],[1,2,3,4]]))]\n"
                            "pd = {'Pressure': np.array([1.5, -2.25, 3e-9, 101325.125, 1e300]),\n"
                            "      'Velocity': np.arange(15, dtype=float).reshape(5, 3) / 3.0,\n"
                            "      'Temperature': np.array([300, 301.5, 302, 303, 304.25], dtype=np.float32),\n"
                            "      'Heat_Flux': np.array([0, -12.5, 0, 3.75, 0]),\n"
                            "      'Flag': np.array([1, -2, 3, 4, 2147483647], dtype=np.int32)}\n"
                            "for mode, kw in [('ascii', dict(binary=False)), ('raw', dict(binary=True, compression=None)),\n"
                            "                 ('zlib', dict(binary=True, compression='zlib')),\n"
                            "                 ('lzma', dict(binary=True, compression='lzma'))]:\n"
                            "    meshio.write(os.path.join(sys.argv[1], 'flow_' + mode + '.vtu'),\n"
                            "                 meshio.Mesh(pts, cells, point_data=pd), file_format='vtu', **kw)\n",
                            q(dir)});
  ASSERT_TRUE(py.waitForFinished(120000));
  if (py.exitCode() != 0) GTEST_SKIP() << "meshio cannot write: " << py.readAllStandardError().toStdString();
  const std::map<std::string, std::vector<double>> expected = {
      {"Pressure", {1.5, -2.25, 3e-9, 101325.125, 1e300}},
      {"VelocityX", {0, 1, 2, 3, 4}},
      {"VelocityY", {1 / 3.0, 4 / 3.0, 7 / 3.0, 10 / 3.0, 13 / 3.0}},
      {"VelocityZ", {2 / 3.0, 5 / 3.0, 8 / 3.0, 11 / 3.0, 14 / 3.0}},
      {"TEMP", {300, 301.5, 302, 303, 304.25}},
      {"HFLUT", {0, -12.5, 0, 3.75, 0}},  // the total heat flux a result looks up
      {"Flag", {1, -2, 3, 4, 2147483647}}};
  for (const char* mode : {"ascii", "raw", "zlib", "lzma"}) {
    SCOPED_TRACE(mode);
    Su2VtuReader reader;
    ResultObject o;
    testing::internal::CaptureStdout();
    const bool read = reader.read(q(dir / (std::string("flow_") + mode + ".vtu")), 1, &o);
    const std::string said = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(read) << said;
    const ResultDataSet* s = o.getDataSetBySetNum(1);
    ASSERT_NE(s, nullptr);
    for (const auto& [name, values] : expected) {
      SCOPED_TRACE(name);
      const auto* entry = s->getEntry(name);
      ASSERT_NE(entry, nullptr);
      ASSERT_EQ(entry->getSize(), values.size());
      for (std::size_t k = 0; k < values.size(); ++k) {
        // meshio's text keeps twelve significant digits: the value is the one the text holds.
        char text[40];
        std::snprintf(text, sizeof(text), "%.11e", values[k]);
        EXPECT_EQ(entry->data()[k], std::string(mode) == "ascii" ? std::strtod(text, nullptr) : values[k]) << k;
      }
    }
  }
}

// A history that Python's csv module writes in SU2's layout (quoted names padded with blanks,
// values of every digit Python keeps, several inner iterations per time step) reads with the
// values Python wrote: each step keeps the time and the values of its last row.
TEST(Su2, HistoryPythonWritesReadsWithItsValues) {
  if (!PythonPeer::usable(KORVAN_PYTHON3, "csv, json")) GTEST_SKIP() << "Python is not installed";
  const auto dir = kvRstTest::scratch("su2-python-history");
  QProcess py;
  py.start(KORVAN_PYTHON3, {"-c",
                            "import csv, json, sys\n"
                            "names = ['Time_Iter', 'Outer_Iter', 'Inner_Iter', 'Cur_Time', 'rms[P]', 'CL', 'Avg_Temp']\n"
                            "rows = []\n"
                            "for step in range(4):\n"
                            "    for inner in range(3):\n"
                            "        rows.append([step, 0, inner, (step + 1) / 3.0, -(step + inner / 7.0) / 3.0,\n"
                            "                     [1.7976931348623157e308, 5e-324, -0.0, 1e-300][step] * (inner + 1 if step else 1),\n"
                            "                     293.15 + step / 9.0 + inner])\n"
                            "with open(sys.argv[1] + '/history.csv', 'w', newline='') as f:\n"
                            "    f.write(','.join('%12s' % ('\"' + n + '\"') for n in names) + '\\n')\n"
                            "    w = csv.writer(f, lineterminator='\\n')\n"
                            "    for r in rows: w.writerow([('%12d' % v) if isinstance(v, int) else repr(v) for v in r])\n"
                            "print(json.dumps({str(r[0]): [repr(v) for v in r] for r in rows}))\n",
                            q(dir)});
  ASSERT_TRUE(py.waitForFinished(120000));
  ASSERT_EQ(py.exitCode(), 0) << "Python did not write: " << py.readAllStandardError().toStdString();
  const QJsonObject last = QJsonDocument::fromJson(py.readAllStandardOutput()).object();
  ASSERT_EQ(last.size(), 4);
  Su2HistoryIO io;
  ResultObject o;
  ASSERT_TRUE(io.read(q(dir / "history.csv"), &o));
  EXPECT_EQ(o.getNumSteps(), 4);
  for (unsigned step = 0; step < 4; ++step) {
    SCOPED_TRACE(step);
    const QJsonArray row = last[QString::number(step)].toArray();
    double time = 0;
    std::map<std::string, ResultLogMaxMin*> records;
    ASSERT_TRUE(o.get_log_maxmin(step, time, records));
    // The numbers as Python wrote them (a JSON number would lose the sign of -0.0).
    const auto value = [&](int k) { return std::strtod(row[k].toString().toStdString().c_str(), nullptr); };
    EXPECT_EQ(time, value(3));
    EXPECT_EQ(records.count("Inner_Iter") + records.count("Outer_Iter") + records.count("Time_Iter"), 0u);
    const char* columns[] = {"rms[P]", "CL", "Avg_Temp"};
    for (int k = 0; k < 3; ++k) {
      SCOPED_TRACE(columns[k]);
      ASSERT_EQ(records.count(columns[k]), 1u);
      const double v = value(4 + k);
      EXPECT_EQ(records.at(columns[k])->maxValue, v);
      EXPECT_EQ(records.at(columns[k])->minValue, v);
      EXPECT_EQ(std::signbit(records.at(columns[k])->maxValue), std::signbit(v));
    }
  }
}

// Damaged histories: cut, lying and out-of-range files are refused with a message, and the log
// stays as it was.
TEST(Su2, DamagedHistoriesAreRefused) {
  const auto dir = kvRstTest::scratch("su2-damaged");
  const std::string header = "\"Time_Iter\",\"Outer_Iter\",\"Inner_Iter\",    \"Cur_Time\",    \"rms[Rho]\"\n";
  struct Case {
    const char* name;
    std::string text;
    const char* said;
  };
  const std::vector<Case> cases = {
      {"header-only", header, "no row that matches its header"},
      {"cut-header", "\"Time_Iter\",\"Outer_Iter\",\"Cur_T", "no row that matches its header"},
      {"lying-header", header + "  0,  0,  9,  0.01\n  1,  0,  9,  0.02\n", "no row that matches its header"},
      {"wrapping-time-iter", header + "  4294967296,  0,  9,  0.01,  -3.5\n", "bad Time_Iter"},
      {"negative-time-iter", header + "  -1,  0,  9,  0.01,  -3.5\n", "bad Time_Iter"},
      {"huge-time", header + "  1,  0,  9,  1e999,  -3.5\n", "bad Cur_Time"},
      // Every number is read whole: trailing text or an empty field is damage, not a value.
      {"value-with-text", header + "  1,  0,  9,  0.01,  3x\n", "bad rms[Rho] \"3x\" in line 2"},
      {"value-not-a-number", header + "  1,  0,  9,  0.01,  -3.5\n  2,  0,  9,  0.02,  abc\n",
       "bad rms[Rho] \"abc\" in line 3"},
      {"empty-value", header + "  1,  0,  9,  0.01,  \n", "bad rms[Rho] \"\" in line 2"},
      {"time-iter-with-text", header + "  3x,  0,  9,  0.01,  -3.5\n", "bad Time_Iter \"3x\""},
      {"time-with-text", header + "  1,  0,  9,  0.01s,  -3.5\n", "bad Cur_Time \"0.01s\""},
      {"binary", std::string("\x01\x02\xff\xfe\x00\x7f", 6) + "\n\x03,\x04\n", "no row that matches its header"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kvRstTest::writeFile(dir / (std::string(c.name) + ".csv"), c.text);
    Su2HistoryIO io;
    ResultObject o;
    o.createSetIfNeeded(9);
    o.set_log_timefreq(9, 0.5);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(io.read(q(dir / (std::string(c.name) + ".csv")), &o));
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
    std::vector<double> times;
    o.get_times(times);
    EXPECT_EQ(o.getNumSteps(), 1);
    double t = 0;
    EXPECT_TRUE(o.getTimeFreq(9, t));
    EXPECT_EQ(t, 0.5);
  }
  // The largest set number that fits is read, and a value below the smallest double reads as
  // the nearest one.
  kvRstTest::writeFile(dir / "last.csv", header + "  4294967295,  0,  9,  0.01,  1e-400\n");
  Su2HistoryIO io;
  ResultObject o;
  ASSERT_TRUE(io.read(q(dir / "last.csv"), &o));
  double t = 0;
  EXPECT_TRUE(o.getTimeFreq(4294967295u, t));
  EXPECT_EQ(t, 0.01);
  std::map<std::string, ResultLogMaxMin*> rows;
  ASSERT_TRUE(o.get_log_maxmin(4294967295u, t, rows));
  EXPECT_EQ(rows.at("rms[Rho]")->maxValue, 0.0);
}

// SU2 ends every row of its history with a line end: a last row without one is where a stopped
// run cut the file, and its last number only the front of the one written. Such a row is not
// taken, wherever the cut fell; the rows before it are read.
TEST(Su2, AHistoryCutInsideItsLastRowKeepsTheRowsBefore) {
  const auto dir = kvRstTest::scratch("su2-cut");
  const std::string rows =
      "\"Time_Iter\",\"Outer_Iter\",\"Inner_Iter\",    \"Cur_Time\",    \"rms[Rho]\"\n"
      "           0,           0,           9,  1.000000e-02,  -3.500000e+00\n"
      "           1,           0,           4,  2.000000e-02,  -4.000000e+00\n";
  struct Case {
    const char* name;
    std::string last;  // the row written after the two whole ones, cut
  };
  const std::vector<Case> cases = {
      {"in-the-exponent", "           1,           0,           9,  2.000000e-02,  -4.567890e"},
      {"before-the-exponent", "           1,           0,           9,  2.000000e-02,  -4.567890"},
      {"in-the-time", "           2,           0,           9,  3.0000"},
      {"in-the-step", "           2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto file = dir / (std::string(c.name) + ".csv");
    kvRstTest::writeFile(file, rows + c.last);
    Su2HistoryIO io;
    ResultObject o;
    testing::internal::CaptureStdout();
    const bool read = io.read(q(file), &o);
    const std::string said = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(read) << said;
    EXPECT_NE(said.find("cut off"), std::string::npos) << said;
    std::vector<double> times;
    o.get_times(times);
    EXPECT_EQ(times, (std::vector<double>{0.01, 0.02}));
    double t = 0;
    std::map<std::string, ResultLogMaxMin*> records;
    ASSERT_TRUE(o.get_log_maxmin(1, t, records));
    EXPECT_EQ(records.at("rms[Rho]")->maxValue, -4.0);  // the whole row of set 1
    EXPECT_EQ(o.getDataSetBySetNum(2), nullptr);
  }
  // A history cut inside its first row holds no row to read: the log stays.
  kvRstTest::writeFile(dir / "first.csv", rows.substr(0, rows.find('\n') + 1) + "           0,           0,   9,  1.0");
  Su2HistoryIO io;
  ResultObject o;
  o.createSetIfNeeded(9);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(io.read(q(dir / "first.csv"), &o));
  EXPECT_NE(testing::internal::GetCapturedStdout().find("no row that matches its header"), std::string::npos);
  EXPECT_NE(o.getDataSetBySetNum(9), nullptr);
}

// Damaged volume outputs: cut, empty, lying and foreign files are refused with bounded memory,
// and the set read before stays.
TEST(Su2, DamagedVolumeOutputsAreRefused) {
  const auto dir = kvRstTest::scratch("su2vtu-damaged");
  QProcess py;
  py.start(KORVAN_PYTHON3, {QString(KORVAN_TEST_DATA) + "/write_vtk_results.py", q(dir)});
  ASSERT_TRUE(py.waitForFinished(120000));
  const std::string good = kvRstTest::readFile(dir / "grid.vtu");
  ASSERT_GT(good.size(), 1000u);
  const std::string cells =
      "<Cells><DataArray type=\"Int64\" Name=\"connectivity\" format=\"ascii\">0</DataArray>"
      "<DataArray type=\"Int64\" Name=\"offsets\" format=\"ascii\">1</DataArray>"
      "<DataArray type=\"UInt8\" Name=\"types\" format=\"ascii\">1</DataArray></Cells>";
  auto vtu = [&](const std::string& points, const std::string& coordinates, const std::string& data) {
    return "<?xml version=\"1.0\"?>\n<VTKFile type=\"UnstructuredGrid\" version=\"0.1\" byte_order=\"LittleEndian\">"
           "<UnstructuredGrid><Piece NumberOfPoints=\"" + points + "\" NumberOfCells=\"1\"><PointData>" + data +
           "</PointData><Points><DataArray type=\"Float64\" NumberOfComponents=\"3\" format=\"ascii\">" + coordinates +
           "</DataArray></Points>" + cells + "</Piece></UnstructuredGrid></VTKFile>\n";
  };
  const std::map<std::string, std::string> files = {
      {"cut", good.substr(0, good.size() / 2)},
      {"binary", std::string("\x00\x01\xff\xfe", 4)},
      {"no-points", "<?xml version=\"1.0\"?>\n<VTKFile type=\"UnstructuredGrid\" version=\"0.1\"><UnstructuredGrid>"
                    "<Piece NumberOfPoints=\"0\" NumberOfCells=\"0\"><Points><DataArray type=\"Float64\" "
                    "NumberOfComponents=\"3\" format=\"ascii\"></DataArray></Points><Cells><DataArray type=\"Int64\" "
                    "Name=\"connectivity\" format=\"ascii\"></DataArray><DataArray type=\"Int64\" Name=\"offsets\" "
                    "format=\"ascii\"></DataArray><DataArray type=\"UInt8\" Name=\"types\" format=\"ascii\"></DataArray>"
                    "</Cells></Piece></UnstructuredGrid></VTKFile>\n"},
      {"lying-points", vtu("100000000", "0 0 0", "<DataArray type=\"Float64\" Name=\"Pressure\" format=\"ascii\">1</DataArray>")},
      {"short-array", vtu("2", "0 0 0 1 0 0", "<DataArray type=\"Float64\" Name=\"Pressure\" format=\"ascii\">1</DataArray>")},
  };
  CResultHub hub;
  hub.createResultObjectIfNeed(1, RESULT_OBJECT_SOLUTION);
  std::filesystem::copy_file(dir / "grid.vtu", dir / "flow.vtu");
  ASSERT_TRUE(hub.read_result_from_file(1, 1, q(dir), RST_SU2_VTU, kvCAE::ANALYSIS_STATIC));
  ASSERT_NE(hub.getResultObject(1)->getDataSetBySetNum(1)->getEntry("vdY"), nullptr);
  for (const auto& [name, text] : files) {
    SCOPED_TRACE(name);
    kvRstTest::writeFile(dir / "flow.vtu", text);
    const long before = kvRstTest::residentKiB();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(hub.read_result_from_file(1, 1, q(dir), RST_SU2_VTU, kvCAE::ANALYSIS_STATIC));
    testing::internal::GetCapturedStderr();
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_LT(kvRstTest::residentKiB() - before, 50 * 1024);
    EXPECT_NE(said.find("Error: "), std::string::npos) << said;
    EXPECT_NE(hub.getResultObject(1)->getDataSetBySetNum(1)->getEntry("vdY"), nullptr);
  }
}

// The printout of a volume output reads the file as the result read does: the hostile samples
// that crash, hang or exhaust VTK's reader (a negative cell count, 2^40 components, a block
// header of 2^31 blocks) are refused with a message, in a child process here only so that a
// crash would show as a failure of this test rather than end it; a sound file prints its counts.
TEST(Su2, VolumeOutputPrintoutOfHostileFilesIsRefused) {
  const std::filesystem::path samples = std::string(KORVAN_TEST_DATA) + "/mutation/hostile";
  std::size_t tried = 0;
  for (const auto& entry : std::filesystem::directory_iterator(samples)) {
    if (entry.path().extension() != ".vtu") continue;
    SCOPED_TRACE(entry.path().filename().string());
    const Viraz::IsolatedOutcome o = Viraz::runIsolated(
        [&](std::string& out) {
          std::ostringstream sink;
          std::streambuf* old = std::cout.rdbuf(sink.rdbuf());
          Su2VtuReader().read_su2_vtu_to_print(q(entry.path()));
          std::cout.rdbuf(old);
          out = sink.str();
          return true;
        },
        kvRstTest::aroundReader(std::filesystem::file_size(entry.path())));
    EXPECT_TRUE(o.ok()) << o.describe();
    ++tried;
    if (!o.ok()) continue;
    EXPECT_EQ(o.data.rfind("Error: cannot read the SU2 volume output ", 0), 0u) << o.data;
    EXPECT_EQ(o.data.find("Points:"), std::string::npos) << o.data;
  }
  EXPECT_GT(tried, 3u);

  const auto dir = kvRstTest::scratch("su2-printout");
  QProcess py;
  py.start(KORVAN_PYTHON3, {QString(KORVAN_TEST_DATA) + "/write_vtu_byte_orders.py", q(dir)});
  ASSERT_TRUE(py.waitForFinished(120000));
  ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
  testing::internal::CaptureStdout();
  Su2VtuReader().read_su2_vtu_to_print(q(dir / "flow_appended_little_64_zlib.vtu"));
  const std::string said = testing::internal::GetCapturedStdout();
  for (const char* line : {"Number of Point Arrays: 2\n", "Number of Cell Arrays: 0\n", "  Points: 6\n", "  Cells: 0\n",
                           "      Array 0 is named Temperature\n", "      Array 1 is named Velocity\n"})
    EXPECT_NE(said.find(line), std::string::npos) << line << said;
}
