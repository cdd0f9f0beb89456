/*
 * Checks the role names, the list comparison, the histogram and the system report of GraphTools.
 * The histogram is tested twice: against counts worked out by hand, which cover NaN, infinity,
 * overflow and empty input, and against numpy.histogram, which a Python script runs on the same
 * values. Both numpy tests build lists of cases and bin counts matched by index and hand them to
 * one helper. The report is checked line by line by a shared function, once with a GUI application
 * and once without.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QStringList>
#include <boost/version.hpp>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "../../../Base/tests/ArchiveTestSupport.h"
#include "../../GraphRep/tests/QtTestSupport.h"
#include "GraphTools.h"
#include "KorvanConfig.h"

using namespace kvGph;

TEST(GraphToolsTest, RoleNamesRoundTrip) {
  // A role without a name would turn into "Unknown" and come back as NoDependency, so the round
  // trip also fails for a missing name.
  for (int role = 1; role <= 5; ++role) {
    const QString name = GraphTools::convertDependencyToString(VariableDependency(role));
    EXPECT_EQ(GraphTools::convertStringToDependency(name), VariableDependency(role));
    EXPECT_EQ(GraphTools::convertStringToDependency(name.toUpper()), VariableDependency(role));
  }
  EXPECT_EQ(GraphTools::convertDependencyToString(NoChartDisplay),
            QStringLiteral("NoChartDisplay"));
  EXPECT_EQ(GraphTools::convertStringToDependency(QStringLiteral("nOcHaRtDiSpLaY")),
            NoChartDisplay);
  EXPECT_EQ(GraphTools::convertDependencyToString(NoDependency), QStringLiteral("Unknown"));
  EXPECT_EQ(GraphTools::convertDependencyToString(VariableDependency(9)),
            QStringLiteral("Unknown"));
  EXPECT_EQ(GraphTools::convertStringToDependency(QStringLiteral("Unknown")), NoDependency);
  EXPECT_EQ(GraphTools::convertStringToDependency(QString()), NoDependency);
  EXPECT_EQ(GraphTools::convertStringToDependency(QStringLiteral(" Dependent")), NoDependency);
}

TEST(GraphToolsTest, ListComparison) {
  EXPECT_TRUE(GraphTools::isSame({1.0, 2.0}, {1.0, 2.0}));
  EXPECT_FALSE(GraphTools::isSame({1.0}, {1.0, 2.0}));
  EXPECT_FALSE(GraphTools::isSame({}, {}));
  // NaN is unequal to itself, so a list that holds one is not even the same as its own copy.
  EXPECT_FALSE(GraphTools::isSame({std::nan("")}, {std::nan("")}));
  EXPECT_FALSE(GraphTools::isSame({1.0, 2.0}, {1.0, 3.0}));
}

TEST(GraphToolsTest, EqualWidthBins) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // In the first case the width is 4 / 4 = 1, so 4 would open a fifth bin and joins 3 in the
  // fourth. In the last two cases max - min is 2e308, which overflows a double to infinity. The
  // expected counts are still those of the true width: with 4 bins it is 5e307, each value starts
  // a bin, and the maximum joins 5e307 in the last one.
  const struct {
    std::vector<double> values;
    unsigned bins;
    std::vector<int> counts;
    double min, max;
  } cases[] = {
      {{0, 1, 2, 3, 4}, 4, {1, 1, 1, 2}, 0, 4},  // the maximum falls into the last bin
      {{7, 7, 7}, 5, {0, 0, 3, 0, 0}, 7, 7},
      {{0, nan, 4}, 2, {1, 2}, 0, 4},       // a NaN counts in the last bin
      {{0, 1, inf}, 3, {2, 0, 1}, 0, inf},  // no integer bin for an infinite step
      {{-1e308, 1e308}, 2, {1, 1}, -1e308, 1e308},
      // A range wider than the largest double: equal bins all the same.
      {{-1e308, 0, 1e308}, 2, {1, 2}, -1e308, 1e308},
      {{-1e308, -5e307, 0, 5e307, 1e308}, 4, {1, 1, 1, 2}, -1e308, 1e308},
  };
  for (const auto& c : cases) {
    // No case has 99 as its smallest or largest value, so an output that was not written shows up.
    double min = 99, max = 99;
    EXPECT_EQ(GraphTools::equalWidthBin(c.values, c.bins, min, max), c.counts);
    EXPECT_EQ(min, c.min);
    EXPECT_EQ(max, c.max);
  }
  // Without values there is no range: both outputs keep what they held, while the result still has
  // one zero per bin.
  double min = 99, max = 98;
  EXPECT_EQ(GraphTools::equalWidthBin({}, 3, min, max), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(min, 99);
  EXPECT_EQ(max, 98);
  // Zero bins give an empty result, but the range of the values is still written.
  EXPECT_TRUE(GraphTools::equalWidthBin({1, 2}, 0, min, max).empty());
  EXPECT_EQ(min, 1);
  EXPECT_EQ(max, 2);
}

namespace {

/// The bin counts and the value range of each case are numpy.histogram's with as many bins.
void expectNumpyHistograms(const QString& name, const std::vector<std::vector<double>>& cases,
                           const std::vector<unsigned>& bins) {
  // One line per case: `text` holds the bin count and the values for the script, `expected` the
  // line the script should print. 17 significant digits restore a double exactly, so numpy bins
  // the very same values.
  QByteArray text, expected;
  for (std::size_t c = 0; c < cases.size(); ++c) {
    double min = 0, max = 0;
    const std::vector<int> counts = GraphTools::equalWidthBin(cases[c], bins[c], min, max);
    text += QByteArray::number(bins[c]);
    for (double v : cases[c]) text += ' ' + QByteArray::number(v, 'g', 17);
    text += '\n';
    for (int n : counts) expected += QByteArray::number(n) + ' ';
    expected += QByteArray::number(min, 'g', 17) + ' ' + QByteArray::number(max, 'g', 17) + '\n';
  }
  // No range is passed to numpy, so its first and last edges are the smallest and largest value,
  // comparable with min and max. The print format must match `expected` down to the blanks,
  // because the texts are compared whole.
  static const char script[] =
      "import sys, numpy\n"
      "for line in open(sys.argv[1]):\n"
      "    fields = line.split()\n"
      "    values = numpy.array([float(v) for v in fields[1:]])\n"
      "    counts, edges = numpy.histogram(values, bins=int(fields[0]))\n"
      "    print(''.join('%d ' % n for n in counts) + '%.17g %.17g' % (edges[0], edges[-1]))\n";
  QByteArray report;
  // A failed assertion leaves only this helper; the calling test goes on.
  ASSERT_EQ(ArchiveTest::checkCasesWithPython(name, text, script, &report), 0);
  EXPECT_EQ(report.toStdString(), expected.toStdString());
}

}  // namespace

TEST(GraphToolsTest, EqualWidthBinsMatchNumpy) {
  // Measured-like values, none on a bin edge: the counts and the range are numpy.histogram's.
  std::mt19937 random(20261229);
  // A narrow cluster far from zero: the bin width is tiny compared with the values themselves.
  std::normal_distribution<double> normal(5.0, 1e-3);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::uniform_int_distribution<int> integer(0, 19);
  std::vector<std::vector<double>> cases(5);
  for (int i = 0; i < 2000; ++i) cases[0].push_back(normal(random));
  // The exponent runs from -3 to 3, so the values spread from 0.001 to 1000 and crowd into the
  // first of the ten bins.
  for (int i = 0; i < 500; ++i) cases[1].push_back(std::pow(10.0, 6.0 * unit(random) - 3.0));
  // When both 0 and 19 are drawn, four bins are 19 / 4 = 4.75 wide, and the inner edges 4.75, 9.5
  // and 14.25 meet no integer.
  for (int i = 0; i < 300; ++i) cases[2].push_back(integer(random));
  for (int i = 0; i < 50; ++i) cases[3].push_back(2e6 * unit(random) - 1e6);
  for (int i = 0; i < 1000; ++i) cases[4].push_back(unit(random));
  // Bin counts belong to the cases by position; the single bin of the last case must hold all 1000
  // values.
  expectNumpyHistograms(QStringLiteral("histogram"), cases, {7, 10, 4, 13, 1});
}

TEST(GraphToolsTest, EqualWidthBinsCountValuesOnAnEdgeInTheBinThatStartsThere) {
  // Values typed on the edges of their bins: each in the bin that starts at it, the largest in
  // the last bin, where a quotient rounded below a whole number put 4.3 into the first bin.
  double min = 0, max = 0;
  // The width is 3 / 10 = 0.3. Eleven values fill ten bins, so 6.7 and the maximum 7.0 share the
  // last one.
  EXPECT_EQ(GraphTools::equalWidthBin({4.0, 4.3, 4.6, 4.9, 5.2, 5.5, 5.8, 6.1, 6.4, 6.7, 7.0}, 10,
                                      min, max),
            (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 1, 2}));
  EXPECT_EQ(GraphTools::equalWidthBin({0, 0.175, 0.35, 0.525, 0.7}, 4, min, max),
            (std::vector<int>{1, 1, 1, 2}));

  // Decimal grids and the edges min + k * width themselves, over ranges and bin counts of many
  // kinds: the counts are numpy.histogram's.
  std::vector<std::vector<double>> cases;
  std::vector<unsigned> bins;
  const double steps[] = {0.1, 0.3, 0.7, 1.1, 0.175, 2.5e-7, 3.3e5};
  const double starts[] = {0.0, 4.0, -2.2, 1e3};
  // 7 steps, 4 starts and 4 bin counts make 112 combinations with two cases each, 224 in all.
  for (double step : steps) {
    for (double start : starts) {
      for (unsigned n : {3u, 7u, 10u, 17u}) {
        std::vector<double> grid, edges;
        for (unsigned i = 0; i <= n; ++i) {
          // Rounding to 12 digits and reading back yields the double of the decimal as typed,
          // without the rounding error of the sum: start 4, step 0.1 and i = 3 give the double
          // nearest to 4.3.
          grid.push_back(QByteArray::number(start + i * step, 'g', 12).toDouble());
        }
        const double width = (grid.back() - grid.front()) / n;
        // The same edges computed rather than typed; they can differ from the grid in the last
        // bits, which is enough to move a value across an edge.
        for (unsigned i = 0; i <= n; ++i) edges.push_back(grid.front() + i * width);
        cases.push_back(grid);
        bins.push_back(n);
        cases.push_back(edges);
        bins.push_back(n);
      }
    }
  }
  expectNumpyHistograms(QStringLiteral("histogram-edges"), cases, bins);
}

namespace {

// Expects only the text that generateSystemInfo appended; the caller strips whatever stood there
// before.
void checkReport(const QString& about, const QString& system) {
  EXPECT_TRUE(about.startsWith(QStringLiteral("Title\n  Version: %1.%2.%3 ")
                                   .arg(KORVAN_VERSION_MAJOR)
                                   .arg(KORVAN_VERSION_MINOR)
                                   .arg(QStringLiteral(KORVAN_REVISION))))
      << about.toStdString();
  EXPECT_TRUE(about.contains(QStringLiteral("\n  Build date: " KORVAN_BUILD_DATE "\n")));
  EXPECT_FALSE(about.endsWith(QLatin1Char('\n')));
  // Section -1 is the last line, which must be indented.
  EXPECT_TRUE(about.section(QLatin1Char('\n'), -1).startsWith(QStringLiteral("  ")));

  const QStringList lines = system.split(QLatin1Char('\n'));
  // An empty entry requires a blank line, any other entry is the beginning of the line at the same
  // index.
  const QStringList starts{"CPU Architecture: ",
                           "Vendor String: ",
                           "Clock Frequency: ",
                           "Number of Cores: ",
                           "Number of Threads: ",
                           "Support CPUID: ",
                           "",
                           "Total Physical Memory: ",
                           "Total Virtual Memory: ",
                           "",
                           "Machine Host Name : ",
                           "Operation System : ",
                           "Endianness : ",
                           "Build CPU Architecture : ",
                           "Kernel Type : ",
                           "Kernel Version : ",
                           "",
                           "QT Version : ",
                           "QT Build Type: ",
                           ""};
  // Fatal, because the lines are read by index below; it also ensures that the line after the
  // listed ones exists.
  ASSERT_GT(lines.size(), starts.size());
  for (int i = 0; i < starts.size(); ++i) {
    if (starts[i].isEmpty()) {
      EXPECT_TRUE(lines[i].isEmpty()) << i;
    } else {
      EXPECT_TRUE(lines[i].startsWith(starts[i])) << lines[i].toStdString();
    }
  }
  // Indexes follow the list above: 2 is the clock, 7 the physical memory, 11 the operating system
  // and 12 the byte order.
  EXPECT_TRUE(lines[2].endsWith(QStringLiteral(" MHz")));
  EXPECT_TRUE(lines[7].endsWith(QStringLiteral(" MB")));
  EXPECT_TRUE(lines[11].endsWith(QStringLiteral(", 64-bit")));
  EXPECT_EQ(lines[12], QStringLiteral("Endianness : Little Endian"));

  // The OpenGL lines are there only with a context; a blank line follows in either case.
  int next = int(starts.size());
  // `next` is 20 here. The three OpenGL lines move it to 23; without them it stays, and the line
  // at 20 is already the blank one.
  if (lines[next].startsWith(QStringLiteral("QOpenGL Version : "))) {
    EXPECT_TRUE(lines[next + 1].startsWith(QStringLiteral("Support Frame Buffer : ")));
    EXPECT_TRUE(lines[next + 2].startsWith(QStringLiteral("Support NPOT Textures : ")));
    next += 3;
  }
  ASSERT_GE(lines.size(), next + 5);
  EXPECT_TRUE(lines[next].isEmpty());
  EXPECT_EQ(lines[next + 1], QStringLiteral("Boost version : " BOOST_LIB_VERSION));
  EXPECT_EQ(lines[next + 2], QStringLiteral("VTK version : 9.1.0"));
  EXPECT_TRUE(
      lines[next + 3].startsWith(QStringLiteral("VTK configuration : OpenGL2 rendering, ")));
  EXPECT_TRUE(lines[next + 3].endsWith(QStringLiteral(" threading")));
  EXPECT_TRUE(lines[next + 4].isEmpty());  // the report ends with a line feed
  // Nothing may follow: 25 pieces without the OpenGL lines, 28 with them, counting the empty piece
  // after the final line feed.
  EXPECT_EQ(lines.size(), next + 5);
}

}  // namespace

TEST(GraphToolsTest, SystemReportInAGuiApplication) {
  kvGphTest::TestApplication<QGuiApplication> application;
  // The prefixes show that the report is appended to the caller's text instead of replacing it.
  QString about = QStringLiteral("A:");
  QString system = QStringLiteral("S:");
  GraphTools::generateSystemInfo(QStringLiteral("Title"), about, system);
  ASSERT_TRUE(about.startsWith(QStringLiteral("A:")));
  ASSERT_TRUE(system.startsWith(QStringLiteral("S:")));
  checkReport(about.mid(2), system.mid(2));
}

TEST(GraphToolsTest, SystemReportWithoutAGuiLeavesOutOpenGL) {
  kvGphTest::CoreApplication application;
  QString about, system;
  GraphTools::generateSystemInfo(QStringLiteral("Title"), about, system);
  checkReport(about, system);
  // Three line feeds are the end of the build type line and two blank lines, so no OpenGL line
  // stands between them. Either build type is accepted.
  EXPECT_TRUE(system.contains(QStringLiteral("QT Build Type: Release\n\n\nBoost")) ||
              system.contains(QStringLiteral("QT Build Type: Debug\n\n\nBoost")));
}
