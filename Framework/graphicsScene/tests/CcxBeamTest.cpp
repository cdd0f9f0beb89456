// The second moments of the sections that CalculiX also knows as beam sections (rectangle,
// rectangular tube, circular tube): a cantilever of each, loaded at its tip across either axis,
// bends in ccx as P L^3 / (3 E I) says with our I.

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

#include <memory>

#include "BeamHollowCircle.h"
#include "BeamHollowRectangle.h"
#include "BeamRectangle.h"

using namespace kvNum;

namespace {

constexpr double kE = 210000.0;  // N/mm^2
constexpr double kLength = 2000.0;
constexpr double kLoad = 100.0;
constexpr int kElements = 20;

// The tip displacement of a cantilever along z of B32R beams with the given section card,
// loaded by kLoad in degree of freedom `dof` (1: x, 2: y); NaN when ccx did not run.
double ccxTipDeflection(const QString& folder, const QString& section, const QString& values, int dof) {
  QFile deck(folder + "/beam.inp");
  if (!deck.open(QIODevice::WriteOnly | QIODevice::Truncate)) return std::nan("");
  QTextStream out(&deck);
  out << "*NODE\n";
  for (int i = 0; i <= 2 * kElements; ++i) out << i + 1 << ", 0, 0, " << kLength * i / (2 * kElements) << "\n";
  out << "*ELEMENT, TYPE=B32R, ELSET=EALL\n";
  for (int e = 0; e < kElements; ++e) out << e + 1 << ", " << 2 * e + 1 << ", " << 2 * e + 2 << ", " << 2 * e + 3 << "\n";
  const int tip = 2 * kElements + 1;
  out << "*NSET, NSET=TIP\n" << tip << "\n*MATERIAL, NAME=STEEL\n*ELASTIC\n" << kE << ", 0.3\n"
      << "*BEAM SECTION, ELSET=EALL, MATERIAL=STEEL, SECTION=" << section << "\n" << values << "\n1., 0., 0.\n"
      << "*BOUNDARY\n1, 1, 6\n*STEP\n*STATIC\n*CLOAD\n" << tip << ", " << dof << ", " << kLoad << "\n"
      << "*NODE PRINT, NSET=TIP\nU\n*END STEP\n";
  deck.close();
  QProcess ccx;
  ccx.setWorkingDirectory(folder);
  ccx.start(QStringLiteral(KORVAN_CCX), {QStringLiteral("-i"), QStringLiteral("beam")});
  if (!ccx.waitForFinished(120000) || ccx.exitStatus() != QProcess::NormalExit || ccx.exitCode() != 0)
    return std::nan("");
  QFile dat(folder + "/beam.dat");
  if (!dat.open(QIODevice::ReadOnly)) return std::nan("");
  // "<node> <ux> <uy> <uz>" of the tip node after the block's title.
  const QRegularExpression row(QStringLiteral("^\\s*%1\\s+(\\S+)\\s+(\\S+)\\s+(\\S+)\\s*$").arg(tip));
  for (const QString& line : QString::fromLatin1(dat.readAll()).split('\n')) {
    const QRegularExpressionMatch m = row.match(line);
    if (m.hasMatch()) return m.captured(dof).toDouble();
  }
  return std::nan("");
}

}  // namespace

TEST(BeamShapesAgainstCcx, CantileverDeflectionsFollowTheSecondMoments) {
  if (!QFile::exists(QStringLiteral(KORVAN_CCX))) GTEST_SKIP() << "no " << KORVAN_CCX;
  struct Case {
    const char* what;
    std::unique_ptr<BeamBase> shape;
    std::vector<double> dims;
    QString section, values;  // the same section as ccx's card: 1-direction x, 2-direction y
  };
  Case cases[] = {
      {"rectangle 20 x 40", std::make_unique<BeamRectangle>(), {20, 40}, "RECT", "20., 40."},
      {"tube 40 x 60, walls 5", std::make_unique<BeamHollowRectangle>(), {30, 40, 50, 60}, "BOX",
       "40., 60., 5., 5., 5., 5."},
      {"pipe 40, wall 4", std::make_unique<BeamHollowCircle>(), {40, 32}, "PIPE", "20., 4."},
  };
  for (Case& c : cases) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::vector<double> out;
    ASSERT_TRUE(c.shape->calculateAll(c.dims, out));
    // A load along y bends the section about its horizontal axis (Ixx), one along x about its
    // vertical axis (Iyy). ccx's beams are expanded into solids: within 2 % of slender-beam theory.
    for (const auto& [dof, I] : {std::pair{2, out[1]}, std::pair{1, out[2]}}) {
      const double expected = kLoad * kLength * kLength * kLength / (3.0 * kE * I);
      const double deflection = ccxTipDeflection(dir.path(), c.section, c.values, dof);
      EXPECT_NEAR(deflection, expected, 0.02 * expected) << c.what << ", load along " << (dof == 1 ? "x" : "y");
    }
  }
}
