// Every unit of every unit class against GNU units. The unit's display symbol, read the way GNU
// units reads a unit expression, and the class's base unit go to one run of /usr/bin/units; the
// ratio of the two sizes it gives must be the unit's to-base factor, its reciprocal the from-base
// factor, and the two must have the same dimension. GNU units prints 15 significant digits; every
// factor is exact or a measured constant that both take from CODATA 2018, so the factors agree
// to a few units of the 15th digit. The symbol is what a user reads next to a
// value, so a factor that does not fit its symbol shows a wrong number. pint, whose unit
// definitions are its own, reads the same expressions as a second peer.

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "BodyCurrentDensity.h"
#include "PythonPeer.h"
#include "CoreLoss.h"
#include "ElectricPermittivity.h"
#include "ElectricalResistance.h"
#include "Energy.h"
#include "HubFixture.h"
#include "LenthPerVolume.h"
#include "Moment.h"
#include "Momentum.h"
#include "Pressure.h"
#include "TableUnit.h"
#include "Temperature.h"

using namespace kvUnit;
using kvUnit::Utilities::TableUnit;
using kvUnit::Utilities::UnitBase;

namespace {

constexpr double kTol = 1e-14;  // relative

// GNU units names for the words our symbols use where the two differ (or where GNU units reads
// the same letters as something else: "h" is Planck's constant there, "rad" the absorbed dose,
// "hbar" the reduced Planck constant, "line" a length).
const std::map<QString, QString>& gnuWords() {
  static const std::map<QString, QString> words{
      {"h", "hour"},
      {"hr", "hour"},
      {"r", "revolution"},
      {"rad", "radian"},
      {QString::fromUtf8("°"), "degree"},
      {QString::fromUtf8("°C"), "K"},  // per-degree units: an interval
      {QString::fromUtf8("°F"), "degF"},
      {QString::fromUtf8("°R"), "degR"},
      {"R", "degR"},
      {"BTU", "btu"},  // International Table
      {"cal", "calorie_IT"},
      {"kcal", "kilocalorie_IT"},
      {"therm", "(1e5 btu)"},
      {"hbar", "(100 bar)"},
      {"psf", "(lbf/ft^2)"},
      {"lbm", "lb"},
      {"lbfft", "(lbf ft)"},
      {"slinch", "(lbf s^2/in)"},
      {"line", "maxwell"},
      {"Mx", "maxwell"},
      {"At", "A"},
      {"Vs", "(V s)"},
      {"mcoulomb", "millicoulomb"},
      {"pcoulomb", "picocoulomb"},
      {"mircofarad", "microfarad"},
      {"picoF", "picofarad"},
      {"cfarad", "centifarad"},
      {"nmile", "nauticalmile"},
      {"amu", "u"},
      {"lbmol", "(453.59237 mol)"},  // the pound-mole; GNU units has no name for it
  };
  return words;
}

// Units whose symbol names a convention other than the one the words above stand for: the
// peer's expression for them, by unit type and symbol.
const std::map<std::pair<int, QString>, QString>& documentedConventions() {
  static const std::map<std::pair<int, QString>, QString> units{
      // Specific heats in calories take the thermochemical calorie (4.184 J), energies the
      // International Table one.
      {{82, "cal/g/K"}, "calorie_th/g/K"},
      {{1442, "cal/g"}, "calorie_th/g"},
      // The oersted of the CGS-EMU system, 1000/(4 pi) A/m exactly; GNU units derives it from
      // the measured magnetic constant, 5e-10 away.
      {{764, "oersted"}, "(1000/(4 pi)) A/m"},
  };
  return units;
}

// The symbol as a GNU units expression. "·" and blanks multiply, which binds tighter than "/"
// in GNU units as in the symbols ("mm³/kg·s²" is mm³/(kg·s²)). With `squared`, the expression is
// that of the square of the unit, for the units with a square root in them.
QString gnuExpression(const QString& symbol, bool farads, bool squared) {
  QString s = symbol;
  s.replace(QString::fromUtf8("²"), "^2").replace(QString::fromUtf8("³"), "^3");
  s.replace(QString::fromUtf8("⁴"), "^4").replace(QString::fromUtf8("·"), " ");
  // A power directly followed by the next unit ("s²K", "ms²µm") multiplies.
  s.replace(QRegularExpression(QStringLiteral("(\\^\\d)(?=[A-Za-z(\\x{00B5}\\x{00B0}\\x{221A}])")),
            "\\1 ");
  static const QRegularExpression word(
      QStringLiteral("(\\x{221A}?)(\\x{00B0}[CFR]?|[A-Za-z\\x{00B5}_]+|(?<!\\^)\\d+)(\\^\\d)?"));
  QString out;
  qsizetype last = 0;
  for (auto it = word.globalMatch(s); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    out += s.mid(last, m.capturedStart() - last);
    last = m.capturedEnd();
    QString name = m.captured(2);
    if (name == "F" && !farads)
      name = "degF";
    else if (gnuWords().count(name))
      name = gnuWords().at(name);
    else if (name.startsWith(QString::fromUtf8("µ")))
      name = "u" + name.mid(1);
    const bool root = !m.captured(1).isEmpty();
    QString term = "(" + name + ")" + m.captured(3);
    if (squared && !root) term = "(" + term + ")^2";
    out += term;
  }
  out += s.mid(last);
  return out;
}

struct PeerCase {
  std::string what;   // class kind, unit and symbol, for the messages
  QString unitExpr;   // GNU units expression of the unit
  QString baseExpr;   // and of the class's base unit
  double toBase = 0;  // our factors
  double fromBase = 0;
  bool squared = false;      // the expressions are those of the unit's square (square roots)
  bool temperature = false;  // unitExpr and baseExpr are absolute temperatures in kelvin
};

struct PeerSize {
  bool ok = false;
  double size = 0;
  std::string dimension;
  std::string text;
};

// GNU units (Debian package units) runs the checks below; without it they are skipped.
bool gnuUnitsInstalled() { return QFileInfo("/usr/bin/units").isExecutable(); }

#define SKIP_WITHOUT_GNU_UNITS() \
  if (!gnuUnitsInstalled()) GTEST_SKIP() << "GNU units (/usr/bin/units) is not installed"

// One run of GNU units over all expressions: each one's size in SI base units.
std::vector<PeerSize> runGnuUnits(const QStringList& expressions) {
  const QString sentinel = "1234567 mm", sentinelOut = "1234.567 m";
  QString input;
  for (const QString& e : expressions) input += e + "\n\n" + sentinel + "\n\n";
  QProcess units;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("LC_ALL", "C");
  env.insert("UNITS_ENGLISH", "US");
  env.insert("MYUNITSFILE", "/dev/null");
  units.setProcessEnvironment(env);
  units.start("/usr/bin/units", {"-t", "-d", "15"});
  EXPECT_TRUE(units.waitForStarted(10000)) << "GNU units (Debian package units) does not start";
  units.write(input.toUtf8());
  units.closeWriteChannel();
  EXPECT_TRUE(units.waitForFinished(120000));
  const QStringList chunks =
      QString::fromUtf8(units.readAllStandardOutput()).split(sentinelOut + "\n");
  std::vector<PeerSize> sizes(static_cast<std::size_t>(expressions.size()));
  static const QRegularExpression number(QStringLiteral("^([-+0-9.eE]+)\\s*(.*)$"));
  for (qsizetype i = 0; i < expressions.size() && i < chunks.size(); ++i) {
    PeerSize& p = sizes[static_cast<std::size_t>(i)];
    const QString c = chunks[i].trimmed();
    p.text = c.toStdString();
    if (c.isEmpty() || c.contains('\n') || c.contains("Unknown") || c.contains(" not ") ||
        c.contains("error"))
      continue;
    const QString last = c.split(" = ").last().trimmed();
    const QRegularExpressionMatch m = number.match(last);
    p.ok = true;
    p.size = m.hasMatch() ? m.captured(1).toDouble() : 1.0;
    p.dimension = (m.hasMatch() ? m.captured(2) : last).toStdString();
  }
  return sizes;
}

// The size of each pair's first unit in its second, by one run of GNU units over all pairs; a
// pair that GNU units does not read, or whose two units differ in dimension, fails and gives NaN.
std::vector<double> gnuUnitsRatios(const std::vector<std::pair<QString, QString>>& pairs) {
  QStringList expressions;
  for (const auto& [unit, base] : pairs) expressions << unit << base;
  const std::vector<PeerSize> sizes = runGnuUnits(expressions);
  std::vector<double> ratios;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    const PeerSize& unit = sizes[2 * i];
    const PeerSize& base = sizes[2 * i + 1];
    const bool ok = unit.ok && base.ok && unit.dimension == base.dimension;
    if (!ok)
      ADD_FAILURE() << "GNU units on \"" << pairs[i].first.toStdString() << "\" and \""
                    << pairs[i].second.toStdString() << "\": " << unit.text << " | " << base.text;
    ratios.push_back(ok ? unit.size / base.size : std::nan(""));
  }
  return ratios;
}

// Each case's unit and base unit through one run of a peer (GNU units unless another runner is
// given): the two must have one dimension and the ratio of their sizes must be the case's factors
// (absolute temperatures: name the same temperature).
using PeerRunner = std::function<std::vector<PeerSize>(const QStringList&)>;

void expectGnuUnitsAgree(const std::vector<PeerCase>& cases, const PeerRunner& run = runGnuUnits) {
  QStringList expressions;
  for (const PeerCase& c : cases) expressions << c.unitExpr << c.baseExpr;
  const std::vector<PeerSize> sizes = run(expressions);

  std::ostringstream faults;
  int failed = 0;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const PeerCase& c = cases[i];
    const PeerSize& unit = sizes[2 * i];
    const PeerSize& base = sizes[2 * i + 1];
    std::ostringstream line;
    line.precision(15);
    if (!unit.ok || !base.ok) {
      line << "the peer does not read \"" << c.unitExpr.toStdString() << "\" or \""
           << c.baseExpr.toStdString() << "\": " << unit.text << " | " << base.text;
    } else if (c.temperature) {
      // Both expressions name the same temperature (to the digits left after the 273.15 K
      // between the scales).
      if (std::abs(unit.size - base.size) > kTol * (std::abs(unit.size) + 273.15))
        line << unit.size << " K against " << base.size << " K";
    } else if (unit.dimension != base.dimension) {
      line << "dimension " << unit.dimension << " against the base unit's " << base.dimension;
    } else {
      const double size = unit.size / base.size;
      const double toBase = c.squared ? c.toBase * c.toBase : c.toBase;
      const double fromBase = c.squared ? c.fromBase * c.fromBase : c.fromBase;
      if (std::abs(toBase / size - 1) > kTol || std::abs(fromBase * size - 1) > kTol)
        line << "factors " << toBase << " and " << fromBase << ", the peer " << size;
    }
    if (!line.str().empty()) {
      ++failed;
      faults << "\n  " << c.what << " (" << c.unitExpr.toStdString() << "): " << line.str();
    }
  }
  EXPECT_EQ(failed, 0) << faults.str();
}

// One case per converted unit of every unit class with a symbol: the symbol as a GNU units
// expression against the class's base unit (absolute temperatures: one temperature on both
// scales, in GNU units' temperature functions).
std::vector<PeerCase> symbolCases(UnitsHub* hub) {
  std::vector<PeerCase> cases;
  // The hub's class of every kind, and the classes that other code constructs itself.
  std::vector<std::pair<std::string, TableUnit*>> classes;
  for (const auto& [cls, kind] : oneKindPerClass()) {
    auto* table = dynamic_cast<TableUnit*>(hub->getUnitByQuantity(Q(kind)));
    EXPECT_NE(table, nullptr) << cls;
    if (!table) continue;
    classes.emplace_back("kind " + std::to_string(kind), table);
  }
  kvUnit::Utilities::ElectricalResistance resistance;
  kvUnit::Utilities::Moment moment;
  classes.emplace_back("ElectricalResistance", &resistance);
  classes.emplace_back("Moment", &moment);
  for (const auto& [name, table] : classes) {
    table->setMassDensity(1.0);  // core losses per volume: per kg/m³
    const bool farads = dynamic_cast<kvUnit::Utilities::ElectricPermittivity*>(table) != nullptr;
    // The absolute temperatures (the interval class derived from them converts without offsets).
    const bool temperature = typeid(*table) == typeid(kvUnit::Utilities::Temperature);
    const bool perVolume = dynamic_cast<kvUnit::Utilities::CoreLoss*>(table) != nullptr;
    const UnitType base = table->baseUnit();
    const QString baseSymbol = table->getUnitSymbol(base);
    for (const auto& row : table->table().rows) {
      const UnitType u = UnitType(row.unit);
      const QString symbol = table->getUnitSymbol(u);
      if (!table->converts(u) || symbol.isEmpty() || symbol == "Unknown Unit") continue;
      PeerCase c;
      c.what = name + " unit " + std::to_string(row.unit) + " \"" + symbol.toStdString() + "\"";
      c.toBase = table->convertMetric(1.0, u, true);
      c.fromBase = table->convertMetric(1.0, u, false);
      if (temperature) {
        // Absolute temperatures: 1 unit, and the from-base value of 1 base unit, in kelvin.
        static const std::map<QString, QString> fn{{"K", "tempK"},
                                                   {QString::fromUtf8("°C"), "tempC"},
                                                   {QString::fromUtf8("°F"), "tempF"},
                                                   {QString::fromUtf8("°R"), "tempR"}};
        if (!fn.count(symbol) || !fn.count(baseSymbol)) {
          ADD_FAILURE() << c.what << ": no temperature scale";
          continue;
        }
        c.temperature = true;
        c.unitExpr = fn.at(symbol) + "(1)";
        c.baseExpr = fn.at(baseSymbol) + "(" + QString::number(c.toBase, 'g', 17) + ")";
        cases.push_back(c);
        c.unitExpr = fn.at(symbol) + "(" + QString::number(c.fromBase, 'g', 17) + ")";
        c.baseExpr = fn.at(baseSymbol) + "(1)";
        c.what += " (from base)";
        cases.push_back(c);
        continue;
      }
      const bool squared = symbol.contains(QChar(0x221A)) || baseSymbol.contains(QChar(0x221A));
      const auto convention = documentedConventions().find({row.unit, symbol});
      c.unitExpr = convention != documentedConventions().end()
                       ? convention->second
                       : gnuExpression(symbol, farads, squared);
      c.baseExpr = gnuExpression(baseSymbol, farads, squared);
      if (perVolume && symbol.contains(QString::fromUtf8("m³")))
        c.unitExpr = "(" + c.unitExpr + ")/(kg/m^3)";
      c.squared = squared;
      cases.push_back(c);
    }
  }
  return cases;
}

// pint (python3-pint) as a second peer to the same expressions: a small reader of GNU units'
// notation (a blank multiplies and binds tighter than "/", "^" raises, tempK(x) and its kin are
// temperatures), whose unit names pint defines by itself. Only the GNU units names that pint
// spells otherwise or defines in another system are renamed: the degree Fahrenheit as an interval,
// the International Table BTU and calories, the nautical mile, the CGS magnetic units, which
// pint keeps in the Gaussian system, by their SI sizes, and the acre, which pint still takes in
// the survey foot retired in 2022 (43560 ft², as GNU units and our factors have it).
const char* const kPintReader = R"PY(
import sys, re
try:
    import pint
except ImportError:
    sys.exit(3)
ureg = pint.UnitRegistry()
names = {"degF": "delta_degF", "btu": "Btu_it", "calorie_IT": "international_calorie",
         "kilocalorie_IT": "kilointernational_calorie", "calorie_th": "thermochemical_calorie",
         "nauticalmile": "nautical_mile", "maxwell": "1e-8 * Wb", "gauss": "1e-4 * T",
         "acre": "43560 * ft ** 2"}
scales = {"tempK": "kelvin", "tempC": "degC", "tempF": "degF", "tempR": "degR"}
token = re.compile(r"\s*(?:(\d+\.?\d*(?:[eE][-+]?\d+)?)|([A-Za-z_]+)|(.))")

def read(text):
    tokens = [m.groups() for m in token.finditer(text) if any(m.groups())]
    pos = [0]
    def peek():
        return tokens[pos[0]] if pos[0] < len(tokens) else (None, None, None)
    def take():
        pos[0] += 1
        return tokens[pos[0] - 1]
    def atom():
        number, name, sign = take()
        if number:
            return float(number)
        if name in scales:
            take()
            value = quotient()
            take()
            return ureg.Quantity(float(value), scales[name]).to("kelvin")
        if name:
            return ureg(names.get(name, name)) * 1
        if sign == "-":
            return -atom()
        if sign == "(":
            value = quotient()
            if take()[2] != ")":
                raise ValueError("unbalanced")
            return value
        raise ValueError("unexpected " + str(sign))
    def power():
        value = atom()
        if peek()[2] == "^":
            take()
            negative = peek()[2] == "-"
            if negative:
                take()
            exponent = float(take()[0])
            value = value ** (-exponent if negative else exponent)
        return value
    def product():
        value = power()
        while peek()[0] or peek()[1] or peek()[2] == "(":
            value = value * power()
        return value
    def quotient():
        value = product()
        while peek()[2] == "/":
            take()
            value = value / product()
        return value
    value = quotient()
    if pos[0] != len(tokens):
        raise ValueError("trailing text")
    return value

for line in sys.stdin.read().split("\n"):
    if not line.strip():
        continue
    try:
        q = read(line)
        if not isinstance(q, pint.Quantity):
            q = ureg.Quantity(q)
        q = q.to_base_units()
        print("ok", repr(float(q.magnitude)), str(q.dimensionality).replace(" ", ""))
    except Exception as e:
        print("error", type(e).__name__, str(e).replace("\n", " "))
)PY";

// Each expression's size in SI base units and its dimension, by pint; `missing` is set when
// python3 runs but pint does not import there.
std::vector<PeerSize> runPint(const QStringList& expressions, bool* missing = nullptr) {
  QProcess python;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("LC_ALL", "C");
  python.setProcessEnvironment(env);
  python.start("/usr/bin/python3", {"-c", kPintReader});
  EXPECT_TRUE(python.waitForStarted(10000)) << "/usr/bin/python3 does not start";
  python.write((expressions.join("\n") + "\n").toUtf8());
  python.closeWriteChannel();
  EXPECT_TRUE(python.waitForFinished(120000));
  if (missing) *missing = python.exitStatus() == QProcess::NormalExit && python.exitCode() == 3;
  const QStringList lines =
      QString::fromUtf8(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  std::vector<PeerSize> sizes(static_cast<std::size_t>(expressions.size()));
  for (qsizetype i = 0; i < expressions.size() && i < lines.size(); ++i) {
    PeerSize& p = sizes[static_cast<std::size_t>(i)];
    const QStringList parts = lines[i].split(' ');
    p.text = lines[i].toStdString();
    if (parts.size() < 2 || parts[0] != "ok") continue;
    p.size = parts[1].toDouble(&p.ok);
    p.dimension = parts.size() > 2 ? parts[2].toStdString() : std::string();
  }
  return sizes;
}

// Skips where python3 or pint is not installed; a pint that does not import fails the test.
#define SKIP_WITHOUT_PINT()                                                                         \
  do {                                                                                              \
    if (!PythonPeer::usable("/usr/bin/python3", "pint"))                                            \
      GTEST_SKIP() << "/usr/bin/python3 or its pint is not installed";                              \
  } while (0)

}  // namespace

TEST_F(HubTest, EveryUnitMatchesGnuUnitsReadingOfItsSymbol) {
  SKIP_WITHOUT_GNU_UNITS();
  const std::vector<PeerCase> cases = symbolCases(hub);
  ASSERT_GT(cases.size(), 650u);
  expectGnuUnitsAgree(cases);
}

// The same symbols against pint, whose unit definitions are its own: the two peers agree with
// each other and with the factors, to 1e-14.
TEST_F(HubTest, EveryUnitMatchesPintReadingOfItsSymbol) {
  SKIP_WITHOUT_PINT();
  const std::vector<PeerCase> cases = symbolCases(hub);
  ASSERT_GT(cases.size(), 650u);
  expectGnuUnitsAgree(cases, [](const QStringList& e) { return runPint(e); });
}

// The components a unit is written with in material files (the MatML "Units" elements, and the
// joined text of table files) against GNU units: read as a product of powers, they must be the
// unit that the factors convert, measured against the base unit as its symbol names it. "C", "F"
// and "R" are degrees in the classes that count per degree (and in the temperature intervals), the
// coulomb and the farad elsewhere. The units below are written with components that name another
// unit than the one converted; their texts are kept, since stored files find their units by them.
TEST_F(HubTest, EveryUnitsFileComponentsMatchGnuUnits) {
  SKIP_WITHOUT_GNU_UNITS();
  static const std::set<std::pair<int, std::string>> otherUnitNamed{
      {289, "acre^2"},                 // acre
      {386, "dyne_cm^2_s^-3"},         // dyne·cm/s
      {890, "ms^2_m_pg^-1"},           // ms²·µm/pg
      {944, "W_cm^-2_R^-4"},           // W/cm²/°C⁴
      {567, "W_cm^-2_R^-1"},           // W/cm²/°C
      {563, "mJ_tonne^-1_C^-1"},       // mW/mm²/°C
      {566, "lb_s^2_R^-1"},            // lb/s³/°R
      {952, "lb_s^2_R^-4"},            // lb/s³/°R⁴
      {177, "W_cm^-1_F^-1"},           // W/cm/°C
      {173, "pW_um_s^-1_C^-1"},        // pW/µm/°C
      {165, "erg_in^-1_s^-1_K^-1"},    // erg/s/m/K
      {172, "tonne_mm^-3_C^-1"},       // tonne·mm/s³/°C
      {164, "BTU_in^-1_hr^-1_F^-1"},   // BTU/hr/ft/°F
      {179, "slug_in_s^-1_F^-1"},      // slug·in/s³/°F
      {167, "slug_in_s^-1_R^-1"},      // slug·in/s³/°R
      {1635, "W_cm^-1_F^-2"},          // W/cm/°C²
      {1637, "pW_um_s^-1_C^-2"},       // pW/µm/°C²
      {1639, "erg_in^-1_s^-1_K^-2"},   // erg/s/m/K²
      {1641, "tonne_mm^-3_C^-2"},      // tonne·mm/s³/°C²
      {1642, "BTU_in^-1_hr^-1_F^-2"},  // BTU/hr/ft/°F²
      {1647, "slug_in_s^-1_F^-2"},     // slug·in/s³/°F²
      {1648, "slug_in_s^-1_R^-2"},     // slug·in/s³/°R²
      {1307, "deca_mm^-1_s^-1"},       // decatonne/(mm·s)
      {1535, "dyne_sqrtcm^3"},         // dyne/(√cm)³
      {1031, "C_m^-1"},                // T·m
      {1032, "mT_mm^-1"},              // mT·mm
      {1033, "T_cm^-1"},               // T·cm
      {1034, "T_um^-1"},               // T·µm
      {605, "coulomb_um^-2"},          // pC/µm²
      {768, "mA_um^-1"},               // pA/µm
      {1589, "BTU_lb_mol^-1_R^-1"},    // BTU/(lbmol·R)
      {1602, "mm_kg^-1_s^-2"},         // the gravitational constants: mm³/kg·s² and so on
      {1603, "mm_kg^-1_ns^-2"},
      {1604, "mm_tonne^-1_s^-2"},
      {1605, "um_kg^-1_s^-2"},
      {1606, "cm_g^-1_s^-2"},
      {1607, "cm_g^-1_us^-2"},
      {1608, "mm_decatone^-1_s^-2"},
      {1609, "inch_slug^-1_s^-2"},
      {1610, "ft_slug^-1_s^-2"},
  };
  // The specific heats in calories take the thermochemical calorie, as their symbols do.
  static const std::set<int> thermochemicalCalorie{82, 1442};

  const auto expression = [](const std::vector<std::string>& names, const std::vector<int>& powers,
                             bool perDegree, bool thermochemical, bool squared) {
    QString out;
    for (std::size_t i = 0; i < names.size(); ++i) {
      QString name = QString::fromStdString(names[i]);
      const bool root = name.startsWith("sqrt");
      if (root) name = name.mid(4);
      if (name == "C" || name == "F" || name == "R")
        name = perDegree ? (name == "C" ? "K" : "deg" + name) : (name == "C" ? "coulomb" : "farad");
      else if (name == "cal" && thermochemical)
        name = "calorie_th";
      else if (name == "deg")
        name = "degree";
      else if (name == "oersted")
        name = "((1000/(4 pi)) A/m)";  // CGS-EMU, as the symbol sweep reads it
      else if (name == "decatonne" || name == "decatone")
        name = "(10 tonne)";
      else if (gnuWords().count(name))
        name = gnuWords().at(name);
      // With `squared`, the square of the unit: whole powers doubled, square roots whole.
      const int power = squared ? powers[i] * (root ? 1 : 2) : powers[i];
      out += (i ? " (" : "(") + name + ")^" + QString::number(power);
    }
    return out;
  };
  const auto components = [](TableUnit* table, UnitType u, std::vector<std::string>& names,
                             std::vector<int>& powers) {
    names.clear();
    powers.clear();
    table->getUnitsForXml(u, names, powers);
    return !names.empty() && names.size() == powers.size() && names[0] != "-";
  };

  std::vector<PeerCase> cases;
  kvUnit::Utilities::ElectricalResistance resistance;
  kvUnit::Utilities::Moment moment;
  std::vector<TableUnit*> classes{&resistance, &moment};
  for (const auto& [cls, kind] : oneKindPerClass()) {
    auto* table = dynamic_cast<TableUnit*>(hub->getUnitByQuantity(Q(kind)));
    ASSERT_NE(table, nullptr) << cls;
    classes.push_back(table);
  }
  for (TableUnit* table : classes) {
    // Absolute temperatures differ by offsets; their components are single scale names. The
    // momentum units are written as their names split at "_", the time with power 1 as well.
    if (typeid(*table) == typeid(kvUnit::Utilities::Temperature) ||
        typeid(*table) == typeid(kvUnit::Utilities::Momentum))
      continue;
    table->setMassDensity(1.0);  // core losses per volume: per kg/m³
    const bool perVolume = dynamic_cast<kvUnit::Utilities::CoreLoss*>(table) != nullptr;
    const bool farads = dynamic_cast<kvUnit::Utilities::ElectricPermittivity*>(table) != nullptr;
    std::vector<std::string> baseNames;
    std::vector<int> basePowers;
    if (!components(table, table->baseUnit(), baseNames, basePowers)) continue;
    bool perDegree = typeid(*table) == typeid(kvUnit::Utilities::TemperatureInterval);
    for (std::size_t i = 0; i < baseNames.size(); ++i)
      if ((baseNames[i] == "K" || baseNames[i] == "C") && basePowers[i] < 0) perDegree = true;
    const auto rooted = [](const std::vector<std::string>& names) {
      return std::any_of(names.begin(), names.end(),
                         [](const std::string& n) { return n.rfind("sqrt", 0) == 0; });
    };
    for (const auto& row : table->table().rows) {
      const UnitType u = UnitType(row.unit);
      std::vector<std::string> names;
      std::vector<int> powers;
      if (!table->converts(u) || !components(table, u, names, powers)) continue;
      const std::string text = UnitBase::fileText(names, powers);
      if (otherUnitNamed.count({row.unit, text})) continue;
      PeerCase c;
      c.what = std::string(typeid(*table).name()) + " unit " + std::to_string(row.unit) + " \"" +
               text + "\"";
      const bool squared = rooted(names) || rooted(baseNames);
      c.unitExpr =
          expression(names, powers, perDegree, thermochemicalCalorie.count(row.unit), squared);
      c.baseExpr = gnuExpression(table->getUnitSymbol(table->baseUnit()), farads, squared);
      if (perVolume && text.find("m^-3") != std::string::npos)
        c.unitExpr = "(" + c.unitExpr + ")/(kg/m^3)";
      c.toBase = table->convertMetric(1.0, u, true);
      c.fromBase = table->convertMetric(1.0, u, false);
      c.squared = squared;
      cases.push_back(c);
    }
  }
  ASSERT_GT(cases.size(), 600u);
  expectGnuUnitsAgree(cases);
}

// The conversions that the pressure, energy and current-density classes offer outside their
// tables, against GNU units: each pair of factors (to base, from base) with the unit as GNU units
// names it.
TEST(UnitsPeer, ConversionsOutsideTheTablesMatchGnuUnits) {
  SKIP_WITHOUT_GNU_UNITS();
  using namespace kvUnit::Utilities;
  Pressure pressure;
  struct Case {
    const char* what;
    std::function<double(double, bool)> convert;
    QString unitExpr, baseExpr;
    double tolerance = kTol;
  };
  auto p = [&](double (Pressure::*f)(double, bool)) {
    return [&pressure, f](double v, bool toBase) { return (pressure.*f)(v, toBase); };
  };
  const Case cases[] = {
      {"at", p(&Pressure::pa_To_at), "at", "Pa"},
      {"atm", p(&Pressure::pa_To_atm), "atm", "Pa"},
      // The inch of mercury as 25.4 torr; GNU units' is 25.4 conventional millimetres of mercury,
      // 1.4e-7 larger. (The inch of water, 248.84 Pa at 60 °F, has no GNU units name.)
      {"inHg", p(&Pressure::pa_To_inHg), "inHg", "Pa", 2e-7},
      {"mbar", p(&Pressure::pa_To_mbar), "mbar", "Pa"},
      {"N/mm²", p(&Pressure::pa_To_nmm2), "N/mm^2", "Pa"},
      {"torr", p(&Pressure::pa_To_torr), "torr", "Pa"},
      {"kgf·cm", &Energy::j_To_kgfcm, "kgf cm", "J"},
      {"mA/cm³", &BodyCurrentDensity::Am3_To_mAcm3, "mA/cm^3", "A/m^3"},
      {"A/mm³", &BodyCurrentDensity::Am3_To_Amm3, "A/mm^3", "A/m^3"},
  };
  std::vector<std::pair<QString, QString>> pairs;
  for (const Case& c : cases) pairs.emplace_back(c.unitExpr, c.baseExpr);
  const std::vector<double> sizes = gnuUnitsRatios(pairs);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(c.convert(1.0, true) / sizes[i], 1.0, c.tolerance);
    EXPECT_NEAR(c.convert(1.0, false) * sizes[i], 1.0, c.tolerance);
  }
}

// The units that convert without a symbol or components (the unit sweeps above pass them by, as
// no text names them), each read by GNU units from the unit its factors stand for, against the
// class's base unit: both of its factors to 1e-14.
TEST_F(HubTest, UnitsWithoutASymbolMatchGnuUnits) {
  SKIP_WITHOUT_GNU_UNITS();
  struct Case {
    int kind, unit;
    const char* peer;
  };
  const Case cases[] = {
      {9, 248, "centisecond"},
      {13, 62, "g/(cm microsecond^2)"},
      {13, 63, "picogram/(micrometer millisecond^2)"},
      {19, 281, "km^2"},
      {59, 532, "dyne/(hour cm)"},
      {137, 228, "km/hour"},
      {138, 409, "usgallon"},
      {123, 1415, "m^3/g"},
      {123, 1416, "liter/kg"},
      {123, 1417, "m^3/tonne"},
  };
  std::vector<std::pair<QString, QString>> pairs;
  for (const Case& c : cases) {
    auto* table = dynamic_cast<TableUnit*>(hub->getUnitByQuantity(Q(c.kind)));
    ASSERT_NE(table, nullptr) << c.kind;
    pairs.emplace_back(c.peer,
                       gnuExpression(table->getUnitSymbol(table->baseUnit()), false, false));
  }
  const std::vector<double> sizes = gnuUnitsRatios(pairs);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(std::to_string(c.unit) + " " + c.peer);
    auto* table = dynamic_cast<TableUnit*>(hub->getUnitByQuantity(Q(c.kind)));
    ASSERT_TRUE(table->converts(U(c.unit)));
    EXPECT_EQ(table->getUnitSymbol(U(c.unit)), "Unknown Unit");
    EXPECT_NEAR(table->convertMetric(1.0, U(c.unit), true) / sizes[i], 1.0, kTol);
    EXPECT_NEAR(table->convertMetric(1.0, U(c.unit), false) * sizes[i], 1.0, kTol);
  }
}

// Absolute temperatures between kelvin, Rankine and Fahrenheit against GNU units, whose kelvin
// and Rankine are plain units and whose tempF is the Fahrenheit scale: to 1e-12 of the value,
// and where Fahrenheit takes part to 1e-13 more (the peer itself takes its 459.67 °F through
// 273.15 K, which leaves it that far off near absolute zero).
TEST(UnitsPeer, AbsoluteTemperaturesMatchGnuUnits) {
  SKIP_WITHOUT_GNU_UNITS();
  const UnitType K = UnitType(31), R = UnitType(33), F = UnitType(34);
  struct Case {
    double value;
    UnitType from, to;
  };
  std::vector<Case> cases;
  for (double v : {1e-6, 0.01, 1.0, 77.35, 300.0, 5000.0})
    for (auto [from, to] : {std::pair{K, R}, std::pair{R, K}, std::pair{K, F}, std::pair{R, F}})
      cases.push_back({v, from, to});
  for (double v : {-459.6, -320.44, 32.0, 212.0, 2000.0}) {
    cases.push_back({v, F, K});
    cases.push_back({v, F, R});
  }
  const std::map<UnitType, QString> reading{{K, "K"}, {R, "degR"}};
  QStringList expressions;
  for (const Case& c : cases) {
    const QString number = QString::number(c.value, 'g', 17);
    const QString from =
        c.from == F ? "tempF(" + number + ")" : "(" + number + " " + reading.at(c.from) + ")";
    expressions << (c.to == F ? "~tempF(" + from + ")" : from + "/" + reading.at(c.to));
  }
  const std::vector<PeerSize> peer = runGnuUnits(expressions);
  kvUnit::Utilities::Temperature temperature;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(expressions[qsizetype(i)].toStdString());
    ASSERT_TRUE(peer[i].ok && peer[i].dimension.empty()) << peer[i].text;
    const double slack = c.from == F || c.to == F ? 1e-13 : 0.0;
    EXPECT_NEAR(temperature.convertByUnit(c.value, c.from, c.to), peer[i].size,
                1e-12 * std::abs(peer[i].size) + slack);
  }
}

// The inch of water at 60 °F, which GNU units does not name, against pint's inch_H2O_60F (NIST's
// 248.84 Pa is that value to five digits).
TEST(UnitsPeer, TheInchOfWaterMatchesPint) {
  SKIP_WITHOUT_PINT();
  // Exit code 3 stands for "pint does not import": the peer is missing, not wrong.
  QProcess python;
  python.start("/usr/bin/python3",
               {"-c",
                "import sys\n"
                "try:\n    import pint\nexcept ImportError:\n    sys.exit(3)\n"
                "print(repr(pint.UnitRegistry()('inch_H2O_60F').to('Pa').magnitude))"});
  ASSERT_TRUE(python.waitForFinished(60000));
  if (python.exitStatus() == QProcess::NormalExit && python.exitCode() == 3)
    GTEST_SKIP() << "pint is not installed for /usr/bin/python3";
  ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
  bool ok = false;
  const double pa = QString::fromUtf8(python.readAllStandardOutput()).trimmed().toDouble(&ok);
  ASSERT_TRUE(ok);
  kvUnit::Utilities::Pressure pressure;
  EXPECT_NEAR(pressure.pa_To_inH2O(1.0, true) / pa, 1.0, 1e-6);
  EXPECT_NEAR(pressure.pa_To_inH2O(1.0, false) * pa, 1.0, 1e-6);
}

// The physical constants that the studies write into solver input, in every unit system, against
// GNU units: each one's SI value, read by GNU units with its SI unit, expressed in the unit that
// the system gives its quantity must be the value the hub gives in that system. A system whose
// quantity has no unit would give the unset marker; every system has a unit for every constant.
TEST_F(HubTest, ConstantsInEveryUnitSystemMatchGnuUnits) {
  SKIP_WITHOUT_GNU_UNITS();
  struct Constant {
    PhysicalConstantType constant;
    int kind;
  };
  const Constant constants[] = {
      {VacuumPermittivity, 42},
      {VacuumPermeability, 79},
      {StandardGravity, 16},
      {StefanBoltzmannConstant, 170},
      {ElementaryCharge, 10},
      {MolarGasConstant, 1040},
      {NewtonianGravitationalConstant, 1041},
  };
  // US Engineering measures radiation in lb/s³/°R⁴, the counterpart of its heat flux lb/s³ and
  // its film coefficient lb/s³/°R; it had no unit for it, and the constant was the unset marker.
  const std::set<std::pair<int, int>> withoutUnit;

  const auto value = [&](int system, PhysicalConstantType constant) {
    hub->setSystemUnits(UnitSystemType(system), UnitType(448), UnitType(302), UnitType(32));
    return hub->getConstantValue(constant);
  };
  std::vector<PeerCase> cases;
  std::set<std::pair<int, int>> unitless;
  for (const Constant& c : constants) {
    const double si = value(1, c.constant);
    const QString siSymbol = hub->getDefaultUnitTypeString(Q(c.kind));
    const bool farads = c.kind == 42;
    for (int system = 1; system <= 17; ++system) {
      const double v = value(system, c.constant);
      if (hub->getDefaultUnitType(Q(c.kind)) == UNIT_NONE) {
        unitless.insert({system, c.constant});
        EXPECT_EQ(v, dInvalidValue) << "constant " << c.constant << " in system " << system;
        continue;
      }
      const QString symbol = hub->getDefaultUnitTypeString(Q(c.kind));
      PeerCase p;
      p.what = "constant " + std::to_string(c.constant) + " in system " + std::to_string(system) +
               " (" + symbol.toStdString() + ")";
      p.unitExpr = QString::number(si, 'g', 17) + " " + gnuExpression(siSymbol, farads, false);
      p.baseExpr = gnuExpression(symbol, farads, false);
      p.toBase = v;
      p.fromBase = 1.0 / v;
      cases.push_back(p);
    }
  }
  EXPECT_EQ(unitless, withoutUnit);
  expectGnuUnitsAgree(cases);
}

// The constants' SI values against the values GNU units takes from CODATA 2018 and the SI
// definitions: each stored value is the exact or measured value rounded to the digits it is
// written with (half a unit of its last digit), so a slip of a digit or an exponent shows.
TEST_F(HubTest, ConstantsAreTheirMeasuredValuesToTheirWrittenDigits) {
  SKIP_WITHOUT_GNU_UNITS();
  struct Constant {
    PhysicalConstantType constant;
    const char* peer;  // GNU units expression of the constant in the unit of the SI value
    double tolerance;  // half a unit of the written value's last digit
  };
  const Constant constants[] = {
      // 8.854187817e-12 is 1/(mu0 c^2) with the magnetic constant of the earlier SI, 4 pi 1e-7
      // H/m exactly, cut to ten digits: 4.2e-21 (4.8e-10 of it) below CODATA 2018's value, more
      // than the half unit of its last digit.
      {VacuumPermittivity, "epsilon0 / (F/m)", 5e-21},
      {VacuumPermeability, "mu0 / (H/m)", 5e-18},
      {StandardGravity, "gravity / (m/s^2)", 5e-6},
      {StefanBoltzmannConstant, "stefanboltzmann / (W/m^2/K^4)", 5e-18},
      {ElementaryCharge, "e / C", 5e-23},
      {MolarGasConstant, "R / (J/(K mol))", 5e-4},
      {FaradayConstant, "faraday / C", 5e-2},  // GNU units' faraday: the charge of a mole
      {NewtonianGravitationalConstant, "G / (N m^2/kg^2)", 5e-15},
  };
  hub->setSystemUnits(UnitSystemType(1), UnitType(441), UnitType(301), UnitType(31));
  QStringList expressions;
  for (const Constant& c : constants) expressions << c.peer;
  const std::vector<PeerSize> sizes = runGnuUnits(expressions);
  for (std::size_t i = 0; i < std::size(constants); ++i) {
    const Constant& c = constants[i];
    SCOPED_TRACE(c.peer);
    ASSERT_TRUE(sizes[i].ok) << sizes[i].text;
    EXPECT_NEAR(hub->getConstantValue(c.constant), sizes[i].size, c.tolerance);
  }
}

// The fuel economies against GNU units' reading of them: a distance per volume is the reciprocal
// of a consumption, so N miles per gallon are K / N litres per 100 km with K the consumption of
// one mile per gallon, which GNU units gives as 1/(mile/gallon) in l/100km.
TEST(UnitsPeer, FuelEconomiesMatchGnuUnits) {
  SKIP_WITHOUT_GNU_UNITS();
  struct Case {
    const char* name;
    const char* peer;
  };
  const Case cases[] = {
      {"milesGalUS", "mile/gallon"},  // the US gallon, as UNITS_ENGLISH=US reads it
      {"milesGalUK", "mile/brgallon"},
      {"kmGalUS", "km/gallon"},
      {"kmGalUK", "km/brgallon"},
  };
  std::vector<std::pair<QString, QString>> pairs;
  for (const Case& c : cases)
    pairs.emplace_back("1/(" + QString::fromLatin1(c.peer) + ")", "l/100km");
  const std::vector<double> sizes = gnuUnitsRatios(pairs);
  kvUnit::Utilities::LenthPerVolume economy;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    const double k = sizes[i];  // l/100km of one unit of the economy
    for (double v : {1.0, 0.5, 37.0}) {
      EXPECT_NEAR(economy.convertMetric(v, c.name, true) / (k / v), 1.0, kTol) << v;
      EXPECT_NEAR(economy.convertMetric(v, c.name, false) / (k / v), 1.0, kTol) << v;
    }
  }
}

// Each named unit system lists its mass, length, time, temperature, current, force and voltage
// units in its display name ("Metric (tonne,mm,s,°C,A,N,mV)"): the default units of those
// quantities in the system must be the units named there, by GNU units' reading of both.
TEST_F(HubTest, NamedSystemsGiveTheUnitsTheirDisplayNamesList) {
  SKIP_WITHOUT_GNU_UNITS();
  // The quantity kinds in the order of the display names: mass, length, time, temperature,
  // current, force, voltage.
  const int kinds[] = {6, 4, 9, 8, 3, 12, 15};
  std::vector<PeerCase> cases;
  for (int system : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 16, 17}) {
    const QString name = hub->getUnitSystemDisplayName(UnitSystemType(system));
    const qsizetype open = name.indexOf('(');
    const QStringList listed = name.mid(open + 1, name.indexOf(')') - open - 1).split(',');
    ASSERT_EQ(listed.size(), qsizetype(std::size(kinds))) << name.toStdString();
    const UnitSystemsDS choice{UnitSystemType(system), UnitType(32), UnitType(302), UnitType(448)};
    for (std::size_t i = 0; i < std::size(kinds); ++i) {
      const QString shown = hub->getQuantityUnit(Q(kinds[i]), choice);
      const QString named = listed[qsizetype(i)].trimmed();
      const std::string what = std::to_string(system) + " " + name.toStdString() + ": \"" +
                               shown.toStdString() + "\" for \"" + named.toStdString() + "\"";
      if (kinds[i] == 8) {
        // The scales by their letter; the degree sign is left out for Rankine.
        EXPECT_EQ(QString(shown).remove(QChar(0x00B0)), QString(named).remove(QChar(0x00B0)))
            << what;
        continue;
      }
      PeerCase c;
      c.what = what;
      c.unitExpr = gnuExpression(shown, false, false);
      c.baseExpr = gnuExpression(named, false, false);
      c.toBase = 1.0;
      c.fromBase = 1.0;
      cases.push_back(c);
    }
  }
  expectGnuUnitsAgree(cases);
}

// The moment and torque unit of each named unit system is its listed force times its listed
// length (N·mm for NMMTON_STANDARD, lbf·in for US Engineering) or, in the two systems of pound
// mass (BIN and BFT), its mass times length squared per time squared (lbm·in²/s², lbm·ft²/s²),
// by GNU units' reading; a moment unit of another length or force than the system's fails.
TEST_F(HubTest,
       NamedSystemsMeasureMomentsInTheirForceTimesLengthOrMassLengthSquaredPerTimeSquared) {
  SKIP_WITHOUT_GNU_UNITS();
  struct Shown {
    std::string what;
    bool massBased;
  };
  std::vector<Shown> shown;
  std::vector<std::pair<QString, QString>> pairs;
  for (int system : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 16, 17}) {
    const QString name = hub->getUnitSystemDisplayName(UnitSystemType(system));
    const qsizetype open = name.indexOf('(');
    const QStringList listed = name.mid(open + 1, name.indexOf(')') - open - 1).split(',');
    ASSERT_EQ(listed.size(), 7) << name.toStdString();
    const QString mass = listed[0].trimmed(), length = listed[1].trimmed(),
                  time = listed[2].trimmed();
    const QString force = listed[5].trimmed();
    const UnitSystemsDS choice{UnitSystemType(system), UnitType(32), UnitType(302), UnitType(448)};
    for (int kind : {99, 133, 396, 397}) {
      const QString unit = hub->getQuantityUnit(Q(kind), choice);
      const QString expr = gnuExpression(unit, false, false);
      pairs.emplace_back(expr, gnuExpression(force + "·" + length, false, false));
      pairs.emplace_back(expr,
                         gnuExpression(mass + "·" + length + "²/" + time + "²", false, false));
      shown.push_back({std::to_string(system) + " " + name.toStdString() + ", kind " +
                           std::to_string(kind) + ": " + unit.toStdString(),
                       system == 4 || system == 10});
    }
  }
  const std::vector<double> ratios = gnuUnitsRatios(pairs);
  ASSERT_EQ(ratios.size(), 2 * shown.size());
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const double ratio = ratios[2 * i + (shown[i].massBased ? 1 : 0)];
    EXPECT_NEAR(ratio, 1.0, 1e-12) << shown[i].what << " (force times length " << ratios[2 * i]
                                   << ", mass length² per time² " << ratios[2 * i + 1] << ")";
  }
}
