// Solver files hold numbers in the C form ("1.5"): a host program that takes the user's locale
// (a decimal comma) reads and writes them just as one in the C locale does.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <QProcess>

#include "ProcessLocale.h"
#include "CalculiXDatReader.h"
#include "CalculiXFrdReader.h"
#include "ElmerLogIO.h"
#include "FrontAsciiReader.h"
#include "FrontLogIO.h"
#include "PalaceLogIO.h"
#include "ResultObject.h"
#include "Su2Readers.h"
#include "T01Reader.h"
#include "TestFiles.h"

using namespace kvRst;
using kvRstTest::q;

namespace {

using LocaleTest::DecimalComma;
using LocaleTest::kCommaLocales;
using LocaleTest::ProcessLocale;

// Looks up one named result in a set and hands back its values, with their count in n, or null
// when the set lacks that name. The component count is dropped. Callers copy the numbers they want
// into a vector while o is still alive.
const double* entry(ResultObject& o, unsigned set, const std::string& name, std::uint64_t& n) {
  double* v = nullptr;
  short c = 0;
  if (!o.get_result_set(set, name, &v, n, c)) return nullptr;
  return v;
}

/// The CalculiX files of a column of two bricks under a load, made by ccx once.
const std::filesystem::path& ccxRun() {
  // The static's lambda runs on the first call only, so the solver is started once per process
  // however many cases and locales use its files. That first call comes from a case's C locale
  // reading, which both tests do before they set another locale.
  static const std::filesystem::path dir = [] {
    const auto d = kvRstTest::fixture("locale-ccx");
    kvRstTest::writeFile(
        d / "calculix_korvan.inp",
        "*NODE, NSET=NALL\n1, 0,0,0\n2, 1,0,0\n3, 1,1,0\n4, 0,1,0\n5, 0,0,1\n6, 1,0,1\n7, 1,1,1\n"
        "8, 0,1,1\n9, 0,0,2\n10, 1,0,2\n11, 1,1,2\n12, 0,1,2\n"
        "*ELEMENT, TYPE=C3D8, ELSET=EALL\n1, 1,2,3,4,5,6,7,8\n2, 5,6,7,8,9,10,11,12\n"
        "*NSET, NSET=BOT\n1,2,3,4\n*NSET, NSET=TOP\n9,10,11,12\n"
        "*MATERIAL, NAME=STEEL\n*ELASTIC\n210000., 0.3\n*SOLID SECTION, ELSET=EALL, MATERIAL=STEEL\n"
        "*BOUNDARY\nBOT, 1, 3\n*STEP\n*STATIC\n0.25, 0.75\n*CLOAD\nTOP, 3, 100.\n*NODE FILE\nU\n"
        "*NODE PRINT, NSET=NALL\nU\n*END STEP\n");
    QProcess ccx;
    ccx.setWorkingDirectory(q(d));
    ccx.start(KORVAN_CCX, {"calculix_korvan"});
    // EXPECT is used because ASSERT returns without a value and cannot stand in a lambda that
    // returns a path. After a failed run the directory is still returned, and a reader that finds
    // no usable file there gives an empty vector, which stops the test at its check of inC.
    EXPECT_TRUE(ccx.waitForFinished(120000));
    EXPECT_EQ(ccx.exitCode(), 0);
    return d;
  }();
  return dir;
}

/// A reader on a small file of its format: what it read, as numbers (empty when it refused).
struct ReaderCase {
  const char* name;
  // Cases that write their own small input put it in dir; the CalculiX ones leave dir unused and
  // read from ccxRun().
  std::function<std::vector<double>(const std::filesystem::path& dir)> read;
};

std::vector<double> timesOf(const ResultObject& o) {
  std::vector<double> t;
  o.get_times(t);
  return t;
}

// Each case boils a file down to a few numbers that have a fractional part or an exponent, because
// those change when the point is not taken as the decimal mark: a parse that stops at the point
// turns 0.25 into 0 and 1.2500E-03 into 1. The table holds no expected values; the tests compare
// one locale's numbers with another's.
const std::vector<ReaderCase>& readerCases() {
  static const std::vector<ReaderCase> cases = {
      {"CalculiX result file (.frd)",
       [](const std::filesystem::path&) {
         ResultObject o;
         CalculiXFrdReader frd;
         if (!frd.read(q(ccxRun() / "calculix_korvan.frd"), 1, &o)) return std::vector<double>{};
         std::uint64_t n = 0;
         const double* w = entry(o, 1, "W", n);
         double t = 0;
         o.getTimeFreq(1, t);
         // The model has twelve nodes, so n == 12 is what makes the indices 8 and 11 valid. The
         // time goes in front of the displacements so that it is compared as well.
         return w && n == 12 ? std::vector<double>{t, w[0], w[8], w[11]} : std::vector<double>{};
       }},
      {"CalculiX data file (.dat)",
       [](const std::filesystem::path&) {
         ResultObject o;
         CalculiXDatReader dat;
         if (!dat.read(q(ccxRun() / "calculix_korvan.dat"), 1, &o)) return std::vector<double>{};
         std::uint64_t n = 0;
         const double* w = entry(o, 1, "W", n);
         return w && n == 12 ? std::vector<double>{w[0], w[8], w[11]} : std::vector<double>{};
       }},
      {"CalculiX status file (.sta)",
       [](const std::filesystem::path&) {
         ResultObject o;
         CalculiXStaIO sta;
         if (!sta.read(q(ccxRun() / "calculix_korvan.sta"), &o)) return std::vector<double>{};
         return timesOf(o);
       }},
      {"FrontISTR log",
       [](const std::filesystem::path& dir) {
         kvRstTest::writeFile(dir / "s.log",
                              "#### Result step=     1\n#### Result time= 5.0000E-01\n"
                              "   //U1  1.2500E-03  5 -2.5000E-03  7\n ### End ###\n");
         FrontLogIO io;
         ResultObject o;
         std::vector<double> v;
         double t = 0;
         std::map<std::string, ResultLogMaxMin*> rows;
         // The order matters: read fills o, get_log_maxmin then fills t and rows, and only then
         // can rows be asked for U1. The check of count also keeps the at() calls below from
         // throwing.
         if (!io.read(q(dir / "s.log"), kvCAE::PHYSICS_STRUCTURAL, kvCAE::ANALYSIS_STATIC, &o) ||
             !o.get_log_maxmin(1, t, rows) || !rows.count("U1"))
           return v;
         return std::vector<double>{t, rows.at("U1")->maxValue, rows.at("U1")->minValue};
       }},
      {"FrontISTR ASCII result",
       [](const std::filesystem::path& dir) {
         std::string row = "1";
         // The row is the node number 1 and then 1.5, 2.5 up to 13.5, thirteen values for the 3 +
         // 9 + 1 components declared in the header. Joining an integer to a literal ".5" keeps the
         // text the same in every locale, whereas std::to_string of a double may write a comma.
         for (int k = 1; k <= 13; ++k) row += " " + std::to_string(k) + ".5";
         kvRstTest::writeFile(dir / "r_rst.0.1",
                              "*fstrresult 2.0\n*comment\nresult\n*global\n1\n1\nTOTALTIME\n1.0\n*data\n1 1\n"
                              "3 0\n3 9 1\nDISPLACEMENT\nNodalPrincipalSTRESSVector\nNodalMISES\n" +
                                  row + "\n*elem\n1 1\nX\n");
         FrontAsciiReader reader;
         ResultObject o;
         if (!reader.read(q(dir / "r_rst.0.1"), &o, 1)) return std::vector<double>{};
         std::uint64_t n = 0;
         const double* u = entry(o, 1, "U", n);
         const double* w = entry(o, 1, "W", n);
         return u && w ? std::vector<double>{u[0], w[0]} : std::vector<double>{};
       }},
      {"SU2 history",
       [](const std::filesystem::path& dir) {
         kvRstTest::writeFile(dir / "history.csv",
                              "\"Time_Iter\",\"Cur_Time\",\"rms[Rho]\"\n0, 1.250000e-02, -3.5\n"
                              "1, 2.500000e-02, -4.25\n");
         Su2HistoryIO io;
         ResultObject o;
         std::vector<double> v;
         if (!io.read(q(dir / "history.csv"), &o)) return v;
         v = timesOf(o);
         double t = 0;
         std::map<std::string, ResultLogMaxMin*> rows;
         // The maximum is added behind the times only if the row was found, so a row that is read
         // in one locale and lost in the other gives vectors of different length, and the
         // comparison fails.
         if (o.get_log_maxmin(1, t, rows) && rows.count("rms[Rho]")) v.push_back(rows.at("rms[Rho]")->maxValue);
         return v;
       }},
      {"Palace eigenmodes",
       [](const std::filesystem::path& dir) {
         kvRstTest::writeFile(dir / "palace.json",
                              "{\"ElapsedTime\": {\"Durations\": {\"Total\": 0.5}},"
                              " \"Problem\": {\"DegreesOfFreedom\": 1234, \"MeshElements\": 56}}");
         kvRstTest::writeFile(dir / "error-indicators.csv", "Norm, Minimum, Maximum, Mean\n 1.5, 0.25, 2.5, 0.5\n");
         kvRstTest::writeFile(dir / "domain-E.csv", "  m, E_elec (J), E_mag (J), E_cap (J), E_ind (J)\n"
                                                    "  1.0, 1.5e-3, 2.5e-3, 0, 0\n");
         kvRstTest::writeFile(dir / "eig.csv", "m, Re{f} (GHz), Im{f} (GHz), Q\n1.0, 2.5, 0.25, 100\n");
         PalaceLogIO io;
         ResultObject o;
         double f = 0, fi = 0;
         // The reader is given the directory, not a file, so all four files must be written before
         // this call.
         if (!io.read(q(dir), kvCAE::PHYSICS_ELECTROMAGNETICS, static_cast<kvCAE::eAnalysisType>(13), &o) ||
             !o.get_log_modal_freq_by_mode(1, f, fi))
           return std::vector<double>{};
         const ResultDataSet* first = o.getDataSetBySetNum(1);
         if (!first) return std::vector<double>{};
         // The numbers are drawn from several files and from both the object's log values and
         // those of set 1, so that a locale slip in one of the parsers shows.
         return std::vector<double>{f, fi, o.get_object_log_value("ErrorMax"), first->get_log_value("E_mag (J)"),
                                    o.get_object_log_value("TotalTime")};
       }},
      {"Elmer log",
       [](const std::filesystem::path& dir) {
         // Both times lie below one, so a parse that stops at the point would make them both 0.
         kvRstTest::writeFile(dir / "elmer.log", "Time step 1 time : 0.25 x\nTime step 2 time : 0.75 x\n");
         ElmerLogIO io;
         ResultObject o;
         if (!io.read(q(dir / "elmer.log"), &o)) return std::vector<double>{};
         return timesOf(o);
       }},
  };
  return cases;
}

}  // namespace

TEST(NumberLocale, ReadersReadTheCFormUnderADecimalCommaLocale) {
  for (const ReaderCase& c : readerCases()) {
    SCOPED_TRACE(c.name);
    const std::vector<double> inC = c.read(kvRstTest::scratch("locale-read-C"));
    ASSERT_FALSE(inC.empty());
    // An infinity equals itself and would pass the comparison below, while a NaN equals nothing
    // and would fail it with a puzzling message; both are caught here.
    for (double v : inC) EXPECT_TRUE(std::isfinite(v));
    for (const DecimalComma& l : kCommaLocales) {
      SCOPED_TRACE(l.what);
      std::vector<double> inComma;
      {
        // The locale object lives only in this block, around the reading; inComma is declared
        // outside to outlast it. The next case's C reading relies on the comma locale being gone
        // by then.
        ProcessLocale comma(l.category, l.name);
        // GTEST_SKIP returns from the test body, so the first locale that is not installed ends
        // the test there, with the remaining locales and cases not run.
        if (!comma.set()) GTEST_SKIP() << l.name << " is not installed";
        inComma = c.read(kvRstTest::scratch("locale-read-comma"));
      }
      // Exact equality is meant: the same text must give the same doubles, with no tolerance.
      EXPECT_EQ(inComma, inC);
    }
  }
}

// A host that makes the user's locale the process's (its C++ locale and the C library's), one of
// a separator of two bytes among them (ps_AF, U+066B), reads the numbers as one in the C locale.
TEST(NumberLocale, ReadersReadTheCFormUnderAHostsLocale) {
  for (const ReaderCase& c : readerCases()) {
    SCOPED_TRACE(c.name);
    const std::vector<double> inC = c.read(kvRstTest::fixture("locale-host-C"));
    ASSERT_FALSE(inC.empty());
    for (const char* name : LocaleTest::kHostLocales) {
      SCOPED_TRACE(name);
      std::vector<double> inHost;
      {
        // A global C++ locale is taken up by streams constructed after it is set, so the reading
        // has to start, and open its files, while host is alive.
        LocaleTest::HostLocale host(name);
        if (!host.set()) GTEST_SKIP() << name << " is not installed";
        inHost = c.read(kvRstTest::fixture("locale-host"));
      }
      EXPECT_EQ(inHost, inC);
    }
  }
}

TEST(NumberLocale, TimeHistoryCsvIsTheSameUnderADecimalCommaLocale) {
  const auto dir = kvRstTest::fixture("locale-t01");
  QProcess py;
  py.start(KORVAN_PYTHON3, {QString(KORVAN_TEST_DATA) + "/t01_files.py", "write", q(dir)});
  ASSERT_TRUE(py.waitForFinished(60000));
  ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
  const std::string run = (dir / "radioss_korvanT01").string();
  // Converts the one T01 file to a CSV named after base and returns its text. The arguments are
  // laid out as for a main function, program name first, and the output is passed without the
  // extension that is added when reading it back.
  auto csv = [&](const std::string& base) {
    const std::string out = (dir / base).string();
    const char* args[] = {"t01tocsv", run.c_str(), out.c_str()};
    // Capturing keeps the converter's console output out of the test log. Each capture must be
    // closed by GetCapturedStdout before the next begins, as googletest allows only one at a time.
    testing::internal::CaptureStdout();
    const int status = t01ToCsvMain(3, args);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 0);
    return kvRstTest::readFile(dir / (base + ".csv"));
  };
  const std::string inC = csv("c");
  // Makes sure that the reference holds numbers in exponent form; otherwise two files without any
  // values would compare as equal.
  ASSERT_NE(inC.find("e+00"), std::string::npos);
  for (const DecimalComma& l : kCommaLocales) {
    SCOPED_TRACE(l.what);
    std::string inComma;
    {
      ProcessLocale comma(l.category, l.name);
      if (!comma.set()) GTEST_SKIP() << l.name << " is not installed";
      inComma = csv("comma");
    }
    EXPECT_EQ(inComma, inC);
  }
}
