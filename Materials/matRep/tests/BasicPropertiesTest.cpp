// Density, thermal expansion, conductivity and specific heats: defaults, checks, units, database
// records and their solver lines, with CalculiX solving a one-cube deck of each block.

#include <QDir>
#include <QDomDocument>
#include <QProcess>
#include <algorithm>
#include <array>
#include <limits>
#include <bit>
#include <functional>
#include <clocale>
#include <cmath>
#include <locale>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <type_traits>

#include "Console.h"
#include "DeckUnits.h"
#include "EditorCoreData.h"
#include "MatPropConductivity.h"
#include "MatPropDensity.h"
#include "MatPropAleLocal.h"
#include "MatPropFluid.h"
#include "MatPropJWL.h"
#include "MatPropMassDamping.h"
#include "MatPropOrthotropicElasticity.h"
#include "MatPropOrthotropicExpansion.h"
#include "MatPropIsotropicElasticity.h"
#include "MatPropIsotropicExpansion.h"
#include "MatPropSpecificHeat.h"
#include "MatTestSupport.h"
#include "MatXmlManager.h"
#include "MaterialFactory.h"
#include "MaterialPropertyFactory.h"
#include "UnitsHub.h"
#include "kvUnitSentinel.h"

using namespace kvMat;
using kvMatTest::HubTest;
using kvMatTest::written;
using kvUnit::UnitType;

namespace {

const unsigned SI = 1, NMMTON = 3;
const UnitType kgM3 = UnitType(10), tMm3 = UnitType(17), perK = UnitType(35), perC = UnitType(36),
               kelvin = UnitType(31), celsius = UnitType(32), wMK = UnitType(161),
               wMmK = UnitType(168), jKgK = UnitType(81), jM3K = UnitType(1361);

// Collects the console's warnings and errors while it lives.
class Messages : public Viraz::MsgConsoleObserver {
 public:
  Messages() { Viraz::MsgConsoleSingleton::Instance().connect_observer(this); }
  ~Messages() override { Viraz::MsgConsoleSingleton::Instance().disconnect_observer(this); }
  void Warning(const char* text) override { warnings += text; }
  void Message(const char*) override {}
  void Error(const char* text) override { errors += text; }
  const char* Name() override { return "test messages"; }
  std::string warnings, errors;
};

std::uint64_t bits(double v) { return std::bit_cast<std::uint64_t>(v); }

double value(MyMaterialProperty& p, const char* name = nullptr) {
  SeparatorVariantType cell{};
  double v = 0;
  std::vector<double> xs, ys;
  EXPECT_TRUE(p.getPropertyValueByName(name, cell, v, xs, ys)) << p.getName();
  return v;
}

template <typename F>
std::string lines(F write, bool* result = nullptr, MaterialWriterDS* record = nullptr) {
  MaterialWriterDS local(3, "Steel", SI, false);
  MaterialWriterDS& data = record ? *record : local;
  return written([&](std::ofstream& out) {
    DeckUnitScope units{data.unitId};
    return write(out, data);
  }, result);
}

// ---- CalculiX on one cube

// A cube of side a (the deck's length unit) with the given material block (named ID_7) and step.
std::string cubeDeck(const std::string& material, double a, const std::string& step,
                     const std::string& initial = "") {
  const std::string A = DeckText::number(a);
  std::string s = "*NODE, NSET=Nall\n1, 0, 0, 0\n2, " + A + ", 0, 0\n3, " + A + ", " + A +
                  ", 0\n4, 0, " + A + ", 0\n5, 0, 0, " + A + "\n6, " + A + ", 0, " + A + "\n7, " +
                  A + ", " + A + ", " + A + "\n8, 0, " + A + ", " + A +
                  "\n*ELEMENT, TYPE=C3D8, ELSET=Eall\n1, 1, 2, 3, 4, 5, 6, 7, 8\n"
                  "*NSET, NSET=ZMIN\n1, 2, 3, 4\n*NSET, NSET=ZMAX\n5, 6, 7, 8\n"
                  "*NSET, NSET=XMIN\n1, 4, 5, 8\n*NSET, NSET=XMAX\n2, 3, 6, 7\n"
                  "*NSET, NSET=YMIN\n1, 2, 5, 6\n*NSET, NSET=YMAX\n3, 4, 7, 8\n";
  s += material;
  s += "*SOLID SECTION, ELSET=Eall, MATERIAL=ID_7\n";
  s += initial;
  s += step;
  return s;
}

// The rows of the last block of the .dat file whose title contains `title`: node, values.
using Rows = std::map<int, std::vector<double>>;
Rows datBlock(const std::string& dat, const std::string& title) {
  Rows rows;
  std::size_t at = dat.rfind(title);
  if (at == std::string::npos) return rows;
  std::istringstream in(dat.substr(at));
  std::string line;
  std::getline(in, line);  // the title
  bool started = false;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    int node;
    if (!(fields >> node)) {
      if (started) break;
      continue;
    }
    started = true;
    double v;
    while (fields >> v) rows[node].push_back(v);
  }
  return rows;
}

// Runs ccx on the deck; the .dat text, or empty when ccx fails.
std::string runCcx(const std::string& name, const std::string& deck) {
  const QString dir = QString::fromStdString(kvMatTest::scratch(name));
  QDir().mkpath(dir);
  kvMatTest::writeFile(dir.toStdString() + "/cube.inp", deck);
  QProcess ccx;
  ccx.setWorkingDirectory(dir);
  ccx.start("ccx", {"-i", "cube"});
  if (!ccx.waitForFinished(60000) || ccx.exitStatus() != QProcess::NormalExit || ccx.exitCode() != 0) {
    ccx.kill();
    ADD_FAILURE() << name << ": ccx failed\n" << ccx.readAllStandardOutput().toStdString() << deck;
    return {};
  }
  return kvMatTest::readFile(dir.toStdString() + "/cube.dat");
}

double sum(const Rows& rows, std::size_t column, const std::vector<int>& nodes) {
  double s = 0;
  for (int n : nodes) {
    auto it = rows.find(n);
    if (it == rows.end() || it->second.size() <= column) return std::nan("");
    s += it->second[column];
  }
  return s;
}

std::string block(MyMaterial& m, unsigned unitId, bool* ok = nullptr) {
  return written([&](std::ofstream& out) {
    return m.writeToSolver(out, kvCAE::SOLVER_CALCULIX, kvCAE::PHYSICS_THERMAL, 7, unitId);
  }, ok);
}

MyMaterial* thermalSteel(Density* density, MyMaterialProperty* conductivity, MatPropertyType kind,
                         MyMaterialProperty* heat, MatPropertyType heatKind) {
  auto* m = new MyMaterial(7, "Steel");
  m->addMatProperty(MatPropertyType::Density, density);
  if (conductivity) m->addMatProperty(kind, conductivity);
  if (heat) m->addMatProperty(heatKind, heat);
  return m;
}

}  // namespace

// ---- defaults, checks and units

TEST_F(HubTest, NewPropertiesAreUnsetConstantsInTheDefaultUnit) {
  struct Case {
    MatPropertyType kind;
    const char* name;
    unsigned category;
    int quantity;
  };
  for (const Case& c : {Case{MatPropertyType::Density, "Density", 1, 26},
                        Case{MatPropertyType::IsotropicThermalExpansion, "Isotropic Thermal Expansion", 1, 165},
                        Case{MatPropertyType::IsotropicInstantaneousThermalExpansion,
                             "Isotropic Instantaneous Thermal Expansion", 1, 165},
                        Case{MatPropertyType::IsotropicThermalConductivity, "Isotropic Thermal Conductivity", 17, 163},
                        Case{MatPropertyType::SpecificHeatCp, "Specific Heat Cp", 17, 122},
                        Case{MatPropertyType::SpecificHeatCv, "Specific Heat Cv", 17, 153},
                        Case{MatPropertyType::SpecificHeatRho0Cp, "Specific Heat Rho0Cp", 17, 154}}) {
    std::unique_ptr<MyMaterialProperty> p(MaterialPropertyFactory::Get().CreateMaterialProperty(c.kind));
    ASSERT_NE(p, nullptr) << c.name;
    auto* s = dynamic_cast<ScalarProperty*>(p.get());
    ASSERT_NE(s, nullptr) << c.name;
    EXPECT_STREQ(p->getName(), c.name);
    EXPECT_EQ(p->getCategory(), c.category) << c.name;
    EXPECT_EQ(p->getSeparatorCellType(), Float) << c.name;
    EXPECT_EQ(bits(s->constant()), bits(unsetValue())) << c.name;
    EXPECT_EQ(p->checkInputs(), Interface::Undefined) << c.name;
    EXPECT_EQ(p->getUnitType(),
              kvUnit::UnitsHub::_pcSingleton->getDefaultUnitType(kvUnit::kvQuantity(c.quantity)))
        << c.name;
    EXPECT_EQ(p->getPropertyCellType(kvUnit::kvQuantity(0), "Foreign"), SeparatorVariantType(0));
    if (c.kind != MatPropertyType::SpecificHeatRho0Cp) {
      kvGph::EditorCoreData* table = p->getCoreTableData(nullptr);
      ASSERT_NE(table, nullptr);
      EXPECT_TRUE(isUnset(table->getDblValByRowColumn(0, 0)));
      EXPECT_TRUE(isUnset(table->getDblValByRowColumn(0, 1)));
    }
    EXPECT_FALSE(p->getTypeId().isBad()) << c.name;
  }
  // Registered under their own names, below the property base.
  for (const char* name : {"kvMat::Density", "kvMat::IsotropicThermalExpansion",
                           "kvMat::IsotropicInstantaneousThermalExpansion",
                           "kvMat::IsotropicThermalConductivity", "kvMat::OrthotropicThermalConductivity",
                           "kvMat::SpecificHeatCp", "kvMat::SpecificHeatCv", "kvMat::SpecificHeatRho0Cp"}) {
    matBase::Type t = matBase::Type::fromName(name);
    EXPECT_FALSE(t.isBad()) << name;
    EXPECT_TRUE(t.isDerivedFrom(MyMaterialProperty::getClassTypeId())) << name;
  }
  IsotropicThermalExpansion secant;
  EXPECT_TRUE(isUnset(secant.getReferenceTemperature()->getValue()));
  SpecificHeatRho0Cp perVolume;
  EXPECT_NEAR(perVolume.initialTemperature().current(), 20.0, 1e-12);  // °C is the hub's unit
  EXPECT_EQ(perVolume.conductivityA().value.getValue(), 0.0);
}

TEST_F(HubTest, InputChecksGradeEachClass) {
  struct Case {
    const char* what;
    std::function<MyMaterialProperty*()> make;
    Interface::eKVObjectState expected;
  };
  auto density = [](double v) { return [v] { return static_cast<MyMaterialProperty*>(new Density(v, kgM3)); }; };
  auto conductivity = [](double v) {
    return [v] { return static_cast<MyMaterialProperty*>(new IsotropicThermalConductivity(Float, v, wMK)); };
  };
  auto cp = [](double v) { return [v] { return static_cast<MyMaterialProperty*>(new SpecificHeatCp(Float, v, jKgK)); }; };
  auto secant = [](double a, double ref) {
    return [a, ref] { return static_cast<MyMaterialProperty*>(new IsotropicThermalExpansion(a, perC, ref, celsius)); };
  };
  auto instant = [](double a) {
    return [a] { return static_cast<MyMaterialProperty*>(new IsotropicInstantaneousThermalExpansion(Float, a, perC)); };
  };
  auto ortho = [](double kx, double ky, double kz) {
    return [=] { return static_cast<MyMaterialProperty*>(new OrthotropicThermalConductivity(kx, wMK, ky, wMK, kz, wMK)); };
  };
  const double nan = std::nan("");
  const std::vector<Case> cases{
      {"density 7850", density(7850), Interface::Valid},
      {"density 0", density(0), Interface::Error},
      {"density -1", density(-1), Interface::Error},
      {"density NaN", density(nan), Interface::Error},
      {"conductivity 50", conductivity(50), Interface::Valid},
      {"conductivity 0", conductivity(0), Interface::Error},
      {"cp 434", cp(434), Interface::Valid},
      {"cp -434", cp(-434), Interface::Error},
      {"secant without reference", secant(1.2e-5, unsetValue()), Interface::Undefined},
      {"secant", secant(1.2e-5, 20), Interface::Valid},
      {"secant negative", secant(-1e-6, 20), Interface::Valid},
      {"secant infinite", secant(HUGE_VAL, 20), Interface::Error},
      {"instantaneous negative", instant(-1e-6), Interface::Valid},
      {"instantaneous unset", instant(unsetValue()), Interface::Undefined},
      {"ortho", ortho(10, 20, 30), Interface::Valid},
      {"ortho unset z", ortho(10, 20, unsetValue()), Interface::Undefined},
      {"ortho zero y", ortho(10, 0, 30), Interface::Error},
      {"ortho negative x", ortho(-10, 20, 30), Interface::Error},
  };
  for (const Case& c : cases) {
    std::unique_ptr<MyMaterialProperty> p(c.make());
    EXPECT_EQ(p->checkInputs(), c.expected) << c.what;
  }
  // The invalid mark follows the value at once.
  Density d(7850, kgM3);
  d.getSeparatorProperty()->setValue(-1.0);
  EXPECT_TRUE(d.getSeparatorProperty()->StatusBits.test(matApp::Property::InvalidValue));
  d.getSeparatorProperty()->setValue(7800.0);
  EXPECT_FALSE(d.getSeparatorProperty()->StatusBits.test(matApp::Property::InvalidValue));
  EXPECT_EQ(d.getCoreTableData(nullptr)->getDblValByRowColumn(0, 1), 7800.0);
  // A table: every cell set, and a table without rows is no value.
  Density t;
  ASSERT_TRUE(t.setTable({20, 100}, celsius, {7850, 7800}, kgM3));
  EXPECT_EQ(t.checkInputs(), Interface::Valid);
  ASSERT_TRUE(t.setTable({20, 100}, celsius, {7850, unsetValue()}, kgM3));
  EXPECT_EQ(t.checkInputs(), Interface::Undefined);
  ASSERT_TRUE(t.setTable({}, celsius, {}, kgM3));
  EXPECT_EQ(t.checkInputs(), Interface::Undefined);
  EXPECT_FALSE(t.setTable({20, 100}, celsius, {7850}, kgM3));
}

TEST_F(HubTest, UnitChangesConvertButKeepTheUnsetMarker) {
  Density d(7850.0, kgM3);
  ASSERT_TRUE(d.changePropertyAspect(kvUnit::kvQuantity(26), "Density", kvGph::TableChangePropAspect(3), Float, 0, tMm3));
  EXPECT_DOUBLE_EQ(d.constant(), 7.85e-9);
  // The editor changed the table itself: it stays as the editor left it.
  EXPECT_DOUBLE_EQ(d.getCoreTableData(nullptr)->getDblValByRowColumn(0, 1), 7850.0);
  EXPECT_DOUBLE_EQ(value(d), kvUnit::UnitsHub::_pcSingleton->convertToDefaultUnit(kvUnit::kvQuantity(26), 7850.0, kgM3));
  // Temperature column edits are not the property's.
  EXPECT_FALSE(d.changePropertyAspect(kvUnit::kvQuantity(8), "Density", kvGph::TableChangePropAspect(2), Float, 1, kelvin));
  EXPECT_TRUE(d.changePropertyAspect(kvUnit::kvQuantity(26), "Other", kvGph::TableChangePropAspect(2), Float, 1, kgM3));
  EXPECT_DOUBLE_EQ(d.constant(), 7.85e-9);
  // A unit the class does not have is refused, not taken as its first unit.
  EXPECT_FALSE(d.changePropertyAspect(kvUnit::kvQuantity(26), "Density", kvGph::TableChangePropAspect(3), Float, 0, wMK));
  EXPECT_EQ(d.getUnitType(), tMm3);

  Density unset;
  unset.getSeparatorUnit()->setValue(long(2));
  EXPECT_EQ(bits(unset.constant()), bits(unsetValue()));
  EXPECT_EQ(unset.checkInputs(), Interface::Undefined);

  IsotropicThermalExpansion e(1.2e-5, perC, 20.0, celsius);
  ASSERT_TRUE(e.changePropertyAspect(kvUnit::kvQuantity(165), "Reference Temperature",
                                     kvGph::TableChangePropAspect(3), Float, 0, kelvin));
  EXPECT_DOUBLE_EQ(e.getReferenceTemperature()->getValue(), 293.15);
  EXPECT_DOUBLE_EQ(value(e, "Reference Temperature"), 20.0);  // the hub answers in °C

  // A table column follows the unit selector.
  IsotropicThermalConductivity k;
  ASSERT_TRUE(k.setTable({20, 100}, celsius, {50, 45}, wMK));
  k.getSeparatorUnit()->setValue(long(k.unitClass()->GetEnumIndex(wMmK)));
  std::vector<double> t, v;
  k.storedRows(t, v);
  ASSERT_EQ(v.size(), 2u);
  EXPECT_DOUBLE_EQ(v[0], 0.05);
  EXPECT_DOUBLE_EQ(v[1], 0.045);

  OrthotropicThermalConductivity o(10, wMK, 20, wMK, 30, wMK);
  o.direction(1).unit.setValue(long(o.direction(1).unitClass->GetEnumIndex(wMmK)));
  EXPECT_DOUBLE_EQ(o.direction(1).value.getValue(), 0.02);
  EXPECT_DOUBLE_EQ(o.getCoreTableData(OrthotropicThermalConductivity::sTCY)->getDblValByRowColumn(0, 1), 0.02);
  EXPECT_DOUBLE_EQ(value(o, OrthotropicThermalConductivity::sTCY), 20.0);
  SeparatorVariantType cell{};
  double x = 0;
  std::vector<double> xs, ys;
  EXPECT_FALSE(o.getPropertyValueByName(nullptr, cell, x, xs, ys));
}

// A table whose last typed cell was refused (the number carries the invalid mark) still follows
// the unit selector: its rows are in the selected unit, and the value is read from them. A refused
// constant stays as typed.
TEST_F(HubTest, ATableConvertsOnAUnitChangeWhileItsLastTypedCellIsRefused) {
  struct Case {
    const char* what;
    std::function<ScalarProperty*()> make;
    MatPropertyType kind;
    UnitType from, to;
  };
  const std::vector<Case> cases{
      {"density", [] { return new Density; }, MatPropertyType::Density, kgM3, UnitType(11)},
      {"conductivity", [] { return new IsotropicThermalConductivity; },
       MatPropertyType::IsotropicThermalConductivity, wMK, wMmK},
      {"specific heat", [] { return new SpecificHeatCp; }, MatPropertyType::SpecificHeatCp, jKgK,
       UnitType(82)},
  };
  auto rows = [](ScalarProperty& p) {
    SeparatorVariantType cell{};
    double v = 0;
    std::vector<double> t, ys;
    EXPECT_TRUE(p.getPropertyValueByName(nullptr, cell, v, t, ys));
    return ys;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MyMaterial m(1, "m");
    ScalarProperty* p = c.make();
    m.addMatProperty(c.kind, p);
    ASSERT_TRUE(p->setTable({20, 100}, celsius, {50, 45}, c.from));
    const std::vector<double> amounts = rows(*p);
    const double factor = p->unitClass()->convertByUnit(1.0, c.from, c.to);
    ASSERT_NE(factor, 1.0);
    // The second cell is typed negative by mistake, then the unit is changed in the property
    // view, then the cell is typed again in the new unit.
    const char* name = p->getName();
    const kvUnit::kvQuantity q = p->getCoreTableData(nullptr)->getQuantityByColumn(1);
    p->getCoreTableData(nullptr)->setDataByRowColumn(1, 1, -45);
    p->changePropertyAspect(q, name, kvGph::TableChangePropAspect(2), Table, -45, c.from);
    ASSERT_TRUE(p->getSeparatorProperty()->StatusBits.test(matApp::Property::InvalidValue));
    EXPECT_NE(m.checkInputs(), Interface::Valid);
    p->getSeparatorUnit()->setValue(long(p->unitClass()->GetEnumIndex(c.to)));
    EXPECT_EQ(p->getCoreTableData(nullptr)->getUnitByColumn(1), c.to);
    p->getCoreTableData(nullptr)->setDataByRowColumn(1, 1, 45 * factor);
    p->changePropertyAspect(q, name, kvGph::TableChangePropAspect(2), Table, 45 * factor, c.to);
    EXPECT_EQ(m.checkInputs(), Interface::Valid);
    const std::vector<double> after = rows(*p);
    ASSERT_EQ(after.size(), amounts.size());
    for (std::size_t i = 0; i < after.size(); ++i) EXPECT_NEAR(after[i], amounts[i], 1e-12 * amounts[i]) << i;
  }
  // A refused constant is not converted.
  Density d(7850, kgM3);
  d.getSeparatorProperty()->setValue(-1.0);
  d.getSeparatorUnit()->setValue(long(d.unitClass()->GetEnumIndex(tMm3)));
  EXPECT_EQ(d.constant(), -1.0);
}

// A number that was refused and then corrected keeps its amount through a unit change, whether
// the editor corrected it (without a change event) or its setter did while an earlier axis was
// still unset, so that the material's check never reached it.
TEST_F(HubTest, ACorrectedOrthotropicConductivityConvertsOnAUnitChange) {
  const char* x = OrthotropicThermalConductivity::sTCX;
  const char* z = OrthotropicThermalConductivity::sTCZ;
  {
    MyMaterial m(1, "m");
    auto* k = new OrthotropicThermalConductivity(50, wMK, 50, wMK, 50, wMK);
    m.addMatProperty(MatPropertyType::OrthotropicThermalConductivity, k);
    ASSERT_TRUE(k->changePropertyAspect(kvUnit::kvQuantity(163), x, kvGph::TableChangePropAspect(2), Float, -1, wMK));
    EXPECT_EQ(m.checkInputs(), Interface::Error);
    ASSERT_TRUE(k->changePropertyAspect(kvUnit::kvQuantity(163), x, kvGph::TableChangePropAspect(2), Float, 40, wMK));
    ASSERT_TRUE(k->changePropertyAspect(kvUnit::kvQuantity(163), x, kvGph::TableChangePropAspect(3), Float, 0, wMmK));
    EXPECT_DOUBLE_EQ(k->direction(0).value.getValue(), 0.04);
    EXPECT_DOUBLE_EQ(value(*k, x), 40.0);
    EXPECT_EQ(m.checkInputs(), Interface::Valid);
  }
  {
    MyMaterial m(1, "m");
    auto* k = new OrthotropicThermalConductivity(50, wMK, 50, wMK, -5, wMK);
    m.addMatProperty(MatPropertyType::OrthotropicThermalConductivity, k);
    EXPECT_EQ(m.checkInputs(), Interface::Error);
    k->direction(0).value.setValue(unsetValue());
    k->direction(2).value.setValue(30);
    EXPECT_EQ(m.checkInputs(), Interface::Undefined);
    k->direction(2).unit.setValue(long(k->direction(2).unitClass->GetEnumIndex(wMmK)));
    EXPECT_DOUBLE_EQ(k->direction(2).value.getValue(), 0.03);
    EXPECT_DOUBLE_EQ(value(*k, z), 30.0);
  }
}

// A copy of a material keeps the marks of its numbers: a refused conductivity that the copy's
// check does not reach (an earlier axis unset, or the property suppressed) stays as typed through
// a unit change in the copy, as it does in the material it was copied from.
TEST_F(HubTest, ACopiedMaterialKeepsTheMarkOfARefusedConductivity) {
  for (const bool suppressed : {false, true}) {
    SCOPED_TRACE(suppressed ? "suppressed" : "an earlier axis unset");
    MyMaterial m(1, "m");
    auto* k = new OrthotropicThermalConductivity(50, wMK, 50, wMK, 50, wMK);
    m.addMatProperty(MatPropertyType::OrthotropicThermalConductivity, k);
    if (suppressed) k->getSuppressProperty()->setValue(true);
    else k->direction(0).value.setValue(unsetValue());
    k->direction(2).value.setValue(-5);
    ASSERT_TRUE(k->direction(2).value.StatusBits.test(matApp::Property::InvalidValue));
    MyMaterial copy(m);
    auto* copied = dynamic_cast<OrthotropicThermalConductivity*>(
        copy.getMatProperty(MatPropertyType::OrthotropicThermalConductivity));
    ASSERT_NE(copied, nullptr);
    for (OrthotropicThermalConductivity* p : {k, copied}) {
      ParameterSlot& z = p->direction(2);
      EXPECT_TRUE(z.value.StatusBits.test(matApp::Property::InvalidValue)) << (p == k ? "original" : "copy");
      z.unit.setValue(long(z.unitClass->GetEnumIndex(wMmK)));
      EXPECT_EQ(z.value.getValue(), -5.0) << (p == k ? "original" : "copy");
    }
  }
}

// The same holds for the number of a one-value property: a refused density that the copy's
// check does not reach (the property suppressed) stays as typed through a unit change in the
// copy, as it does in the material it was copied from.
TEST_F(HubTest, ACopiedMaterialKeepsTheMarkOfARefusedConstant) {
  MyMaterial m(1, "m");
  auto* d = new Density(7850, kgM3);
  m.addMatProperty(MatPropertyType::Density, d);
  d->getSuppressProperty()->setValue(true);
  d->getSeparatorProperty()->setValue(-1.0);
  ASSERT_TRUE(d->getSeparatorProperty()->StatusBits.test(matApp::Property::InvalidValue));
  MyMaterial copy(m);
  auto* copied = dynamic_cast<Density*>(copy.getMatProperty(MatPropertyType::Density));
  ASSERT_NE(copied, nullptr);
  for (Density* p : {d, copied}) {
    const char* which = p == d ? "original" : "copy";
    EXPECT_TRUE(p->getSeparatorProperty()->StatusBits.test(matApp::Property::InvalidValue)) << which;
    p->getSeparatorUnit()->setValue(long(p->unitClass()->GetEnumIndex(tMm3)));
    EXPECT_EQ(p->constant(), -1.0) << which;
  }
}

TEST_F(HubTest, SuppressingOneExpansionOrConductivityKindClearsTheOthers) {
  MyMaterial m(1, "M");
  auto* secant = new IsotropicThermalExpansion(1.2e-5, perC, 20, celsius);
  auto* instant = new IsotropicInstantaneousThermalExpansion(Float, 1.2e-5, perC);
  m.addMatProperty(MatPropertyType::IsotropicThermalExpansion, secant);
  m.addMatProperty(MatPropertyType::IsotropicInstantaneousThermalExpansion, instant);
  secant->getSuppressProperty()->setValue(true);
  secant->getSuppressProperty()->setValue(false);
  EXPECT_TRUE(instant->isSuppressed());
  auto* iso = new IsotropicThermalConductivity(Float, 50, wMK);
  auto* ortho = new OrthotropicThermalConductivity(10, wMK, 20, wMK, 30, wMK);
  m.addMatProperty(MatPropertyType::IsotropicThermalConductivity, iso);
  m.addMatProperty(MatPropertyType::OrthotropicThermalConductivity, ortho);
  ortho->getSuppressProperty()->setValue(true);
  ortho->getSuppressProperty()->setValue(false);
  EXPECT_TRUE(iso->isSuppressed());
  iso->getSuppressProperty()->setValue(false);
  EXPECT_TRUE(ortho->isSuppressed());
}

// ---- database records

namespace {

std::vector<MyMaterial*> basicMaterials() {
  auto* a = new MyMaterial(1, "Constants");
  a->addMatProperty(MatPropertyType::Density, new Density(7850.123456789012, kgM3));
  a->addMatProperty(MatPropertyType::IsotropicThermalExpansion,
                    new IsotropicThermalExpansion(1.0 / 3.0 * 1e-5, perK, 293.15000000000003, kelvin));
  a->addMatProperty(MatPropertyType::IsotropicThermalConductivity,
                    new IsotropicThermalConductivity(Float, 0.1, wMmK));
  a->addMatProperty(MatPropertyType::OrthotropicThermalConductivity,
                    new OrthotropicThermalConductivity(10.1, wMK, 20.2, wMmK, 1.0 / 7.0, wMK));
  auto* rho0cp = new SpecificHeatRho0Cp;
  rho0cp->setConstant(3.4e6, jM3K);
  rho0cp->conductivityA().assign(42.5, wMK);
  a->addMatProperty(MatPropertyType::SpecificHeatRho0Cp, rho0cp);
  a->addMatProperty(MatPropertyType::SpecificHeatCv, new SpecificHeatCv(Float, 0.1 + 0.2, jKgK));
  a->addMatProperty(MatPropertyType::OrthotropicThermalExpansion,
                    new OrthotropicThermalExpansion(1e-5, perC, 1.0 / 3.0 * 1e-5, perK, 3e-5, perC, 1.0 / 7.0, kelvin));
  auto* b = new MyMaterial(2, "Tables");
  auto* d = new Density;
  d->setTable({20, 100, 200}, celsius, {7850, 7800.000000000001, 7750}, kgM3);
  b->addMatProperty(MatPropertyType::Density, d);
  auto* e = new IsotropicInstantaneousThermalExpansion;
  e->setTable({293.15, 393.15}, kelvin, {1.1e-5, 1.3e-5}, perK);
  b->addMatProperty(MatPropertyType::IsotropicInstantaneousThermalExpansion, e);
  auto* s = new IsotropicThermalExpansion(unsetValue(), perC, 20, celsius);
  s->setTable({20, 120}, celsius, {1.1e-5, 1.3e-5}, perC);
  b->addMatProperty(MatPropertyType::IsotropicThermalExpansion, s);
  auto* cp = new SpecificHeatCp;
  cp->setTable({0, 500}, celsius, {434, 600}, jKgK);
  b->addMatProperty(MatPropertyType::SpecificHeatCp, cp);
  return {a, b};
}

bool writeDb(const std::string& path, const std::vector<MyMaterial*>& materials) {
  MatXmlManager manager("Korvan");
  return manager.writeXml(QString::fromStdString(path), materials);
}

bool readDb(const std::string& path, std::vector<MyMaterial*>& materials) {
  MatXmlManager manager("Korvan");
  kvUnit::UnitSystemsDS units;
  return manager.readXml(QString::fromStdString(path), materials, units);
}

void release(std::vector<MyMaterial*>& list) {
  for (MyMaterial* m : list) delete m;
  list.clear();
}

ScalarProperty* scalar(MyMaterial* m, MatPropertyType kind) {
  return dynamic_cast<ScalarProperty*>(m->getMatProperty(kind));
}

}  // namespace

TEST_F(HubTest, BasicPropertiesRoundTripBitForBit) {
  std::vector<MyMaterial*> materials = basicMaterials();
  const std::string first = kvMatTest::scratch("basic-1.kvmat"), second = kvMatTest::scratch("basic-2.kvmat");
  ASSERT_TRUE(writeDb(first, materials));
  QProcess lint;
  lint.start("xmllint", {"--noout", QString::fromStdString(first)});
  ASSERT_TRUE(lint.waitForFinished(30000));
  EXPECT_EQ(lint.exitCode(), 0);
  std::vector<MyMaterial*> back;
  ASSERT_TRUE(readDb(first, back));
  ASSERT_EQ(back.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    for (MatPropertyType kind : {MatPropertyType::Density, MatPropertyType::IsotropicThermalExpansion,
                                 MatPropertyType::IsotropicInstantaneousThermalExpansion,
                                 MatPropertyType::IsotropicThermalConductivity, MatPropertyType::SpecificHeatCp,
                                 MatPropertyType::SpecificHeatCv, MatPropertyType::SpecificHeatRho0Cp}) {
      ScalarProperty* a = scalar(materials[i], kind);
      ScalarProperty* b = scalar(back[i], kind);
      ASSERT_EQ(a == nullptr, b == nullptr) << int(kind);
      if (!a) continue;
      EXPECT_EQ(a->getSeparatorCellType(), b->getSeparatorCellType()) << int(kind);
      EXPECT_EQ(a->unit(), b->unit()) << int(kind);
      if (a->getSeparatorCellType() == Float) {
        EXPECT_EQ(bits(a->constant()), bits(b->constant())) << int(kind);
      } else {
        std::vector<double> ta, va, tb, vb;
        a->storedRows(ta, va);
        b->storedRows(tb, vb);
        ASSERT_EQ(ta.size(), tb.size()) << int(kind);
        for (std::size_t r = 0; r < ta.size(); ++r) {
          EXPECT_EQ(bits(ta[r]), bits(tb[r]));
          EXPECT_EQ(bits(va[r]), bits(vb[r]));
        }
        EXPECT_EQ(a->tableTemperatureUnit(), b->tableTemperatureUnit());
      }
    }
  }
  auto* ref = static_cast<IsotropicThermalExpansion*>(back[0]->getMatProperty(MatPropertyType::IsotropicThermalExpansion));
  EXPECT_EQ(bits(ref->getReferenceTemperature()->getValue()), bits(293.15000000000003));
  EXPECT_EQ(ref->getReferenceTemperature()->getValue(), 293.15000000000003);
  auto* tableRef = static_cast<IsotropicThermalExpansion*>(back[1]->getMatProperty(MatPropertyType::IsotropicThermalExpansion));
  EXPECT_EQ(tableRef->getReferenceTemperature()->getValue(), 20.0);
  auto* o = static_cast<OrthotropicThermalConductivity*>(back[0]->getMatProperty(MatPropertyType::OrthotropicThermalConductivity));
  EXPECT_EQ(bits(o->direction(2).value.getValue()), bits(1.0 / 7.0));
  EXPECT_EQ(o->direction(1).selectedUnit(), wMmK);
  auto* ortho = static_cast<OrthotropicExpansionForm*>(back[0]->getMatProperty(MatPropertyType::OrthotropicThermalExpansion));
  ASSERT_NE(ortho, nullptr);
  EXPECT_EQ(bits(ortho->component(1).value.getValue()), bits(1.0 / 3.0 * 1e-5));
  EXPECT_EQ(ortho->component(1).selectedUnit(), perK);
  EXPECT_EQ(bits(ortho->referenceTemperature()->value.getValue()), bits(1.0 / 7.0));
  EXPECT_EQ(ortho->referenceTemperature()->selectedUnit(), kelvin);
  auto* r = static_cast<SpecificHeatRho0Cp*>(back[0]->getMatProperty(MatPropertyType::SpecificHeatRho0Cp));
  EXPECT_EQ(r->conductivityA().value.getValue(), 42.5);
  EXPECT_EQ(r->initialTemperature().value.getValue(), 20.0);
  ASSERT_TRUE(writeDb(second, back));
  EXPECT_EQ(kvMatTest::readFile(first), kvMatTest::readFile(second));
  release(materials);
  release(back);
}

// A secant expansion record without its reference temperature still holds the coefficient: the
// constant and the table load, and the reference stays unset (the property is not yet complete).
TEST_F(HubTest, ASecantExpansionWithoutReferenceKeepsItsCoefficient) {
  std::vector<MyMaterial*> materials = basicMaterials();
  const std::string path = kvMatTest::scratch("secant-no-reference.kvmat");
  ASSERT_TRUE(writeDb(path, materials));
  QDomDocument doc;
  ASSERT_TRUE(bool(doc.setContent(QByteArray::fromStdString(kvMatTest::readFile(path)))));
  QDomNodeList records = doc.elementsByTagName("ParameterValue");
  std::vector<QDomElement> references;
  for (int i = 0; i < records.count(); ++i)
    if (records.at(i).toElement().attribute("type") == "448") references.push_back(records.at(i).toElement());
  ASSERT_FALSE(references.empty());
  for (QDomElement& r : references) r.parentNode().removeChild(r);
  kvMatTest::writeFile(path, doc.toString().toStdString());
  std::vector<MyMaterial*> back;
  ASSERT_TRUE(readDb(path, back));
  ASSERT_EQ(back.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    auto* a = static_cast<IsotropicThermalExpansion*>(materials[i]->getMatProperty(MatPropertyType::IsotropicThermalExpansion));
    auto* b = static_cast<IsotropicThermalExpansion*>(back[i]->getMatProperty(MatPropertyType::IsotropicThermalExpansion));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getSeparatorCellType(), a->getSeparatorCellType());
    EXPECT_EQ(b->unit(), a->unit());
    if (a->getSeparatorCellType() == Float) {
      EXPECT_EQ(bits(b->constant()), bits(a->constant()));
    } else {
      std::vector<double> ta, va, tb, vb;
      a->storedRows(ta, va);
      b->storedRows(tb, vb);
      EXPECT_EQ(tb, ta);
      EXPECT_EQ(vb, va);
    }
    EXPECT_TRUE(isUnset(b->getReferenceTemperature()->getValue()));
    EXPECT_EQ(b->checkInputs(), Interface::Undefined);
  }
  release(materials);
  release(back);
}

// The parameter table holds the constant in its first row: its value column carries the unit
// the selector shows, also when the constant came from a file or a caller in a unit of its own,
// and rows it held before are converted along, as a change of the selector converts them.
TEST_F(HubTest, AConstantGivenInItsOwnUnitTakesTheTableAlong) {
  const UnitType gCm3 = UnitType(11);
  auto* m = new MyMaterial(1, "Steel");
  m->addMatProperty(MatPropertyType::Density, new Density(7.85, gCm3));
  const std::string path = kvMatTest::scratch("density-g-cm3.kvmat");
  ASSERT_TRUE(writeDb(path, {m}));
  std::vector<MyMaterial*> back;
  ASSERT_TRUE(readDb(path, back));
  ASSERT_EQ(back.size(), 1u);
  auto* loaded = scalar(back[0], MatPropertyType::Density);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->unit(), gCm3);
  EXPECT_EQ(loaded->getCoreTableData(nullptr)->getUnitByColumn(1), gCm3);
  EXPECT_EQ(loaded->getCoreTableData(nullptr)->getDblValByRowColumn(0, 1), 7.85);
  release(back);
  delete m;

  // A table in kg/m³ set to a constant in g/cm³ and back: its rows keep their densities.
  Density d;
  ASSERT_TRUE(d.setTable({20, 100}, celsius, {7850, 7800}, kgM3));
  d.setConstant(7.85, gCm3);
  EXPECT_DOUBLE_EQ(value(d), 7850.0);
  EXPECT_EQ(d.getCoreTableData(nullptr)->getUnitByColumn(1), gCm3);
  ASSERT_TRUE(d.changePropertyAspect(kvUnit::kvQuantity(26), "Density", kvGph::TableChangePropAspect(1), Table, 0,
                                     kvUnit::UNIT_NONE));
  SeparatorVariantType cell{};
  double constant = 0;
  std::vector<double> t, v;
  ASSERT_TRUE(d.getPropertyValueByName(nullptr, cell, constant, t, v));
  ASSERT_EQ(v.size(), 2u);
  EXPECT_DOUBLE_EQ(v[0], 7850.0);
  EXPECT_DOUBLE_EQ(v[1], 7800.0);  // not 7800 g/cm³
}

TEST_F(HubTest, HostileBasicRecordsChangeNothingAndWarn) {
  std::vector<MyMaterial*> materials = basicMaterials();
  const std::string good = kvMatTest::scratch("basic-good.kvmat");
  ASSERT_TRUE(writeDb(good, materials));
  const std::string text = kvMatTest::readFile(good);
  struct Case {
    const char* name;
    std::string from, to;
    MatPropertyType kind;
    int material;
  };
  // The density table of material 2 has three values; its temperatures follow.
  const std::vector<Case> cases{
      {"unequal lists", ">7850,7800.0000000000009,7750<", ">7850,7800.0000000000009<", MatPropertyType::Density, 1},
      {"abc", ">7850.1234567890124<", ">abc<", MatPropertyType::Density, 0},
      {"abc in table", ">7850,7800.0000000000009,7750<", ">7850,abc,7750<", MatPropertyType::Density, 1},
      {"unknown unit", "unit=\"10\"", "unit=\"999\"", MatPropertyType::Density, 0},
  };
  for (const Case& c : cases) {
    std::string hostile = text;
    const std::size_t at = hostile.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.name << "\n" << text;
    hostile.replace(at, c.from.size(), c.to);
    const std::string path = kvMatTest::scratch(std::string("basic-hostile-") + c.name + ".kvmat");
    kvMatTest::writeFile(path, hostile);
    std::vector<MyMaterial*> back;
    Messages messages;
    ASSERT_TRUE(readDb(path, back)) << c.name;
    ASSERT_EQ(back.size(), 2u);
    EXPECT_NE(messages.warnings.find("Warning: material database: property \"Density\""), std::string::npos)
        << c.name << ": " << messages.warnings;
    ScalarProperty* d = scalar(back[std::size_t(c.material)], c.kind);
    ASSERT_NE(d, nullptr);
    // As a new property: an unset constant, its one table row unset.
    EXPECT_EQ(d->getSeparatorCellType(), Float) << c.name;
    EXPECT_TRUE(isUnset(d->constant())) << c.name;
    EXPECT_EQ(d->getUnitType(), kvUnit::UnitsHub::_pcSingleton->getDefaultUnitType(kvUnit::kvQuantity(26))) << c.name;
    release(back);
  }
  // A unit the class does not offer but can convert (g/m³) is converted, not renamed.
  std::string converted = text;
  const std::size_t at = converted.find("unit=\"10\"");
  ASSERT_NE(at, std::string::npos);
  converted.replace(at, 9, "unit=\"23\"");
  const std::string path = kvMatTest::scratch("basic-gm3.kvmat");
  kvMatTest::writeFile(path, converted);
  std::vector<MyMaterial*> back;
  ASSERT_TRUE(readDb(path, back));
  ScalarProperty* d = scalar(back[0], MatPropertyType::Density);
  EXPECT_NEAR(d->constant(), 7850.123456789012 / 1000.0, 1e-12);
  release(back);
  release(materials);
}

// ---- solver lines

TEST_F(HubTest, DensityLinesForEachSolver) {
  Density d(7850.0, kgM3);
  bool ok = false;
  EXPECT_EQ(lines([&](std::ofstream& out, const MaterialWriterDS& data) { return d.writeToAbaqus(out, data); }, &ok),
            "    *Density\n        7850\n");
  EXPECT_TRUE(ok);
  EXPECT_EQ(lines([&](std::ofstream& out, const MaterialWriterDS& data) { return d.writeToElmer(out, data); }),
            "  Density = 7850\n");
  EXPECT_EQ(lines([&](std::ofstream& out, const MaterialWriterDS& data) { return d.writeToRadioss(out, data); }),
            "#              RHO_I              RHO_0\n                7850\n");
  MaterialWriterDS mm(3, "Steel", NMMTON, false);
  EXPECT_EQ(lines([&](std::ofstream& out, const MaterialWriterDS& data) { return d.writeToAbaqus(out, data); }, &ok, &mm),
            "    *Density\n        7.85e-09\n");
  nlohmann::json config;
  {
    DeckUnitScope units{SI};
    EXPECT_TRUE(d.write_ngsolve_json(config));
  }
  EXPECT_EQ(config["rho"].get<double>(), 7850.0);
  nlohmann::json notObject = nlohmann::json::array();
  EXPECT_FALSE(d.write_ngsolve_json(notObject));

  Density t;
  t.setTable({20, 100, 200}, celsius, {7850, 7800, 7750}, kgM3);
  EXPECT_EQ(lines([&](std::ofstream& out, const MaterialWriterDS& data) { return t.writeToAbaqus(out, data); }),
            "    *Density\n        7850, 293.15\n        7800, 373.15\n        7750, 473.15\n");
  // Elmer carries the end rows' line on beyond a table: a row of each end value one table span
  // beyond it holds that value there, as the Abaqus card's reader does.
  EXPECT_EQ(lines([&](std::ofstream& out, const MaterialWriterDS& data) { return t.writeToElmer(out, data); }),
            "  Density = Variable Temperature\n      Real\n        113.15 7850\n        293.15 7850\n"
            "        373.15 7800\n        473.15 7750\n        653.15 7750\n      End\n");
  // OpenRadioss has one initial density: a table is an error there.
  MaterialWriterDS data(3, "Steel", SI, false);
  Messages messages;
  EXPECT_EQ(lines([&](std::ofstream& out, const MaterialWriterDS& r) { return t.writeToRadioss(out, r); }, &ok, &data), "");
  EXPECT_FALSE(ok);
  EXPECT_TRUE(data.failed);
  EXPECT_NE(messages.errors.find("Error: Steel: Density: "), std::string::npos) << messages.errors;
}

// OpenRadioss takes one density, specific heat, stiffness and viscosity: a table of one row is
// that constant, as the heat card's conductivity already was, where the density card, the heat
// card, the elastic law and the fluid card refused it ("takes one initial density, not a table",
// "the heat card takes one constant", "takes constants", "needs a constant density"). A table of
// two rows is still refused.
TEST_F(HubTest, OpenRadiossTakesATableOfOneRowAsItsConstant) {
  MyMaterial m(3, "Steel");
  auto* density = new Density(7850, kgM3);
  ASSERT_TRUE(density->setTable({20}, celsius, {7850}, kgM3));
  m.addMatProperty(MatPropertyType::Density, density);
  m.addMatProperty(MatPropertyType::IsotropicThermalConductivity, new IsotropicThermalConductivity(Float, 50, wMK));
  auto* cp = new SpecificHeatCp(Float, 434, jKgK);
  ASSERT_TRUE(cp->setTable({100}, celsius, {434}, jKgK));
  m.addMatProperty(MatPropertyType::SpecificHeatCp, cp);
  auto* elasticity = new IsotropicElasticity(210e9, UnitType(51), 0.3);
  ASSERT_TRUE(elasticity->setTable({20}, celsius, {200e9}, {0.29}));
  m.addMatProperty(MatPropertyType::IsotropicElasticity, elasticity);
  auto* viscosity = new KinematicViscosity(1.5e-5, kvUnit::UNIT_NONE);
  ASSERT_TRUE(viscosity->setTable({20}, celsius, {1.6e-5}, viscosity->unit()));
  m.addMatProperty(MatPropertyType::KinematicViscosity, viscosity);
  auto radioss = [](MyMaterialProperty& p, bool& ok) {
    return lines([&](std::ofstream& out, const MaterialWriterDS& r) { return p.writeToRadioss(out, r); }, &ok);
  };
  bool ok = false;
  EXPECT_EQ(radioss(*density, ok), "#              RHO_I              RHO_0\n                7850\n");
  EXPECT_TRUE(ok);
  EXPECT_EQ(radioss(*cp, ok),
            "/HEAT/MAT/3/1\n#                 T0             RHO0_CP                  AS                  BS\n"
            "              293.15             3406900                  50                   0\n"
            "#                 T1                  AL                  BL               EFRAC\n\n");
  EXPECT_TRUE(ok);
  const std::string law = radioss(*elasticity, ok);
  EXPECT_TRUE(ok) << law;
  EXPECT_NE(law.find("#              RHO_I\n                7850\n"), std::string::npos) << law;
  EXPECT_NE(law.find("\n        200000000000                0.29\n"), std::string::npos) << law;
  const std::string fluid = radioss(*viscosity, ok);
  EXPECT_TRUE(ok) << fluid;
  EXPECT_NE(fluid.find("                7850\n#                 Nu                Pmin\n" + field(1.6e-5)), std::string::npos)
      << fluid;
  // Two rows are a curve that these cards cannot hold.
  ASSERT_TRUE(density->setTable({20, 100}, celsius, {7850, 7800}, kgM3));
  ASSERT_TRUE(cp->setTable({20, 100}, celsius, {434, 440}, jKgK));
  ASSERT_TRUE(elasticity->setTable({20, 100}, celsius, {200e9, 195e9}, {0.29, 0.3}));
  ASSERT_TRUE(viscosity->setTable({20, 100}, celsius, {1.6e-5, 2e-5}, viscosity->unit()));
  Messages messages;
  for (MyMaterialProperty* p : std::initializer_list<MyMaterialProperty*>{density, cp, elasticity, viscosity}) {
    EXPECT_EQ(radioss(*p, ok), "") << p->getName();
    EXPECT_FALSE(ok) << p->getName();
  }
}

// A deck number has 12 significant digits: two rows whose temperatures differ only beyond them
// (20 and 20 + 1e-10 degrees, both 293.15 K in the deck) went out as two rows at one
// temperature, a zero-width interval to CalculiX and a jump to Elmer, though the rows rise.
// Such a table is refused in the CalculiX, Abaqus and Elmer blocks; rows a digit apart within
// the twelve are written.
TEST_F(HubTest, TableRowsThatPrintAtOneTemperatureAreRefused) {
  struct Case {
    const char* what;
    std::function<MyMaterialProperty*(const std::vector<double>&)> make;
  };
  const Case cases[] = {
      {"density", [](const std::vector<double>& t) {
         auto* p = new Density(7850.0, kgM3);
         EXPECT_TRUE(p->setTable(t, celsius, {7850, 7840}, kgM3));
         return p;
       }},
      {"conductivity", [](const std::vector<double>& t) {
         auto* p = new IsotropicThermalConductivity(Float, 50, wMK);
         EXPECT_TRUE(p->setTable(t, celsius, {50, 49}, wMK));
         return p;
       }},
      {"specific heat", [](const std::vector<double>& t) {
         auto* p = new SpecificHeatCp(Float, 434, jKgK);
         EXPECT_TRUE(p->setTable(t, celsius, {434, 440}, jKgK));
         return p;
       }},
      {"elasticity", [](const std::vector<double>& t) {
         auto* p = new IsotropicElasticity(210e9, UnitType(51), 0.3);
         EXPECT_TRUE(p->setTable(t, celsius, {210e9, 209e9}, {0.3, 0.3}));
         return p;
       }},
  };
  for (const Case& c : cases)
    for (const double apart : {1e-10, 1e-8}) {
      SCOPED_TRACE(std::string(c.what) + ", rows " + DeckText::number(apart) + " degrees apart");
      std::unique_ptr<MyMaterialProperty> p(c.make({20.0, 20.0 + apart}));
      const bool distinct = apart > 1e-9;
      for (int deck = 0; deck < 2; ++deck) {
        MaterialWriterDS data(3, "Steel", SI, false);
        Messages messages;
        bool ok = false;
        const std::string text = lines(
            [&](std::ofstream& out, const MaterialWriterDS& r) { return deck ? p->writeToElmer(out, r) : p->writeToAbaqus(out, r); },
            &ok, &data);
        EXPECT_EQ(ok, distinct) << (deck ? "Elmer" : "Abaqus") << "\n" << text;
        EXPECT_EQ(data.failed, !distinct) << text;
        if (!distinct) {
          EXPECT_EQ(text, "");
          EXPECT_NE(messages.errors.find("12 digits"), std::string::npos) << messages.errors;
        } else {
          EXPECT_NE(text.find("293.15000001"), std::string::npos) << text;
        }
      }
    }
}

TEST_F(HubTest, UnwritableValuesFailTheMaterialWrite) {
  std::unique_ptr<MyMaterial> m(kvMatTest::steel());
  auto* k = new IsotropicThermalConductivity(Float, 50, wMK);
  m->addMatProperty(MatPropertyType::IsotropicThermalConductivity, k);
  bool ok = false;
  block(*m, SI, &ok);
  EXPECT_TRUE(ok);
  // An empty table passes no input check; the writer refuses it as well.
  k->setTable({}, celsius, {}, wMK);
  Messages messages;
  const std::string text = block(*m, SI, &ok);
  EXPECT_FALSE(ok);
  MaterialWriterDS data(7, "Steel", SI, false);
  EXPECT_EQ(lines([&](std::ofstream& out, const MaterialWriterDS& r) { return k->writeToAbaqus(out, r); }, &ok, &data), "");
  EXPECT_FALSE(ok);
  EXPECT_TRUE(data.failed);
  EXPECT_NE(messages.errors.find("Error: Steel: Isotropic Thermal Conductivity: "), std::string::npos);
}

TEST_F(HubTest, ElmerTablesAreReadAtTheCaseTemperature) {
  // An Elmer input that solves for no temperature has no variable to read a table at: each table
  // over temperature goes out as its value at the case's temperature (here 70 °C, midway between
  // the rows at 20 and 120 °C). A table of one row, which Elmer would read as a factor of the
  // temperature, goes out as its constant.
  struct Case {
    const char* key;
    double first, second;
    std::function<void(MyMaterial&, const std::vector<double>&, const std::vector<double>&)> add;
  };
  const Case cases[] = {
      {"Heat Conductivity", 50, 45,
       [](MyMaterial& m, const std::vector<double>& t, const std::vector<double>& v) {
         auto* k = new IsotropicThermalConductivity;
         k->setTable(t, celsius, v, wMK);
         m.addMatProperty(MatPropertyType::IsotropicThermalConductivity, k);
       }},
      {"Heat Capacity", 434, 460,
       [](MyMaterial& m, const std::vector<double>& t, const std::vector<double>& v) {
         auto* c = new SpecificHeatCp;
         c->setTable(t, celsius, v, jKgK);
         m.addMatProperty(MatPropertyType::SpecificHeatCp, c);
       }},
      {"Enthalpy", 2.5e9, 3.4e9,
       [](MyMaterial& m, const std::vector<double>& t, const std::vector<double>& v) {
         auto* h = new Enthalpy;
         h->setTable(t, celsius, v, h->unit());
         m.addMatProperty(MatPropertyType::Enthalpy, h);
       }},
      {"Density", 7850, 7750,
       [](MyMaterial& m, const std::vector<double>& t, const std::vector<double>& v) {
         static_cast<Density*>(m.getMatProperty(MatPropertyType::Density))->setTable(t, celsius, v, kgM3);
       }},
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const Case& c : cases) {
    struct Run {
      std::vector<double> t, v;
      double at;      // the case's temperature in kelvin, NaN for none
      double expect;  // the constant expected, NaN for a table
    };
    for (const Run& r : {Run{{20, 120}, {c.first, c.second}, 343.15, (c.first + c.second) / 2},
                         Run{{20, 120}, {c.first, c.second}, nan, nan},
                         Run{{20}, {c.first}, nan, c.first}}) {
      std::unique_ptr<MyMaterial> m(kvMatTest::steel(7, "Steel"));
      c.add(*m, r.t, r.v);
      m->setTableTemperature(r.at);
      Messages messages;
      bool ok = false;
      const std::string text = written([&](std::ofstream& out) {
        return m->writeToSolver(out, kvCAE::SOLVER_ELMER, kvCAE::PHYSICS_THERMAL, 7, SI);
      }, &ok);
      ASSERT_TRUE(ok) << c.key << messages.errors;
      const std::string head = "  " + std::string(c.key) + " = ";
      const std::size_t at = text.find(head);
      ASSERT_NE(at, std::string::npos) << c.key << "\n" << text;
      const std::string rest = text.substr(at + head.size(), text.find('\n', at) - at - head.size());
      if (std::isnan(r.expect)) {
        EXPECT_EQ(rest, "Variable Temperature") << c.key << "\n" << text;
      } else {
        char* end = nullptr;
        const double got = std::strtod(rest.c_str(), &end);
        EXPECT_TRUE(end && *end == '\0' && !rest.empty()) << c.key << " " << r.at << "\n" << text;
        EXPECT_NEAR(got / r.expect, 1.0, 1e-11) << c.key << " " << r.at << "\n" << text;
      }
    }
  }
}

TEST_F(HubTest, TablesOutOfTemperatureOrderFailTheMaterialWrite) {
  // ccx interpolates a table in row order: rows 7750 at 120 °C then 7850 at 20 °C weigh the cube
  // at 70 °C with 7750, not 7800. Such a table goes to no deck; a rising one does.
  struct Case {
    const char* name;
    std::function<void(MyMaterial&, const std::vector<double>&)> add;
  };
  const Case cases[] = {
      {"density",
       [](MyMaterial& m, const std::vector<double>& t) {
         static_cast<Density*>(m.getMatProperty(MatPropertyType::Density))->setTable(t, celsius, {7850, 7750}, kgM3);
       }},
      {"conductivity",
       [](MyMaterial& m, const std::vector<double>& t) {
         auto* k = new IsotropicThermalConductivity;
         k->setTable(t, celsius, {50, 45}, wMK);
         m.addMatProperty(MatPropertyType::IsotropicThermalConductivity, k);
       }},
      {"specific heat",
       [](MyMaterial& m, const std::vector<double>& t) {
         auto* c = new SpecificHeatCp;
         c->setTable(t, celsius, {434, 460}, jKgK);
         m.addMatProperty(MatPropertyType::SpecificHeatCp, c);
       }},
      {"viscosity",
       [](MyMaterial& m, const std::vector<double>& t) {
         m.addMatProperty(MatPropertyType::SpecificHeatCp, new SpecificHeatCp(Float, 1007, jKgK));
         auto* mu = new DynamicViscosity;
         mu->setTable(t, celsius, {1.8e-5, 2.2e-5}, UnitType(1301));
         m.addMatProperty(MatPropertyType::DynamicViscosity, mu);
       }},
      {"enthalpy",
       [](MyMaterial& m, const std::vector<double>& t) {
         auto* h = new Enthalpy;
         h->setTable(t, celsius, {2.5e9, 3.4e9}, UnitType(901));
         m.addMatProperty(MatPropertyType::Enthalpy, h);
       }},
  };
  for (const Case& c : cases) {
    for (const bool rising : {true, false}) {
      std::unique_ptr<MyMaterial> m(kvMatTest::steel(7, "Steel"));
      c.add(*m, rising ? std::vector<double>{20, 120} : std::vector<double>{120, 20});
      for (const auto solver : {kvCAE::SOLVER_CALCULIX, kvCAE::SOLVER_ELMER}) {
        if (solver == kvCAE::SOLVER_ELMER && std::string(c.name) == "viscosity") continue;
        if (solver == kvCAE::SOLVER_CALCULIX && std::string(c.name) == "enthalpy") continue;  // Elmer's only
        Messages messages;
        bool ok = false;
        written([&](std::ofstream& out) {
          return m->writeToSolver(out, solver, kvCAE::PHYSICS_THERMAL, 7, SI);
        }, &ok);
        EXPECT_EQ(ok, rising) << c.name << " " << int(solver) << messages.errors;
        if (!rising) {
          EXPECT_NE(messages.errors.find("the table temperatures do not rise from row to row"), std::string::npos)
              << c.name << messages.errors;
        }
      }
    }
  }
  // FrontISTR's density and expansion tables alike.
  for (const bool density : {true, false}) {
    std::unique_ptr<MyMaterial> m(kvMatTest::steel(7, "Steel"));
    if (density) {
      static_cast<Density*>(m->getMatProperty(MatPropertyType::Density))->setTable({120, 20}, celsius, {7750, 7850}, kgM3);
    } else {
      auto* a = new IsotropicThermalExpansion(unsetValue(), perC, 20, celsius);
      a->setTable({120, 20}, celsius, {1.3e-5, 1.1e-5}, perC);
      m->addMatProperty(MatPropertyType::IsotropicThermalExpansion, a);
    }
    Messages messages;
    bool ok = true;
    written([&](std::ofstream& out) {
      return m->writeToSolver(out, kvCAE::SOLVER_FRONTISTR, kvCAE::PHYSICS_STRUCTURAL, 7, SI);
    }, &ok);
    EXPECT_FALSE(ok) << density;
    EXPECT_NE(messages.errors.find("do not rise"), std::string::npos) << messages.errors;
  }
}

namespace {

// Two properties of one material that a solver file gives by one card or keyword.
struct PropertyPair {
  const char* card;
  MatPropertyType kind;
  std::function<MyMaterialProperty*()> make;  // null: the material's own
  MatPropertyType otherKind;
  std::function<MyMaterialProperty*()> other;
};

MyMaterialProperty* perVolumeHeat() {
  auto* p = new SpecificHeatRho0Cp;
  p->setConstant(3.4e6, jM3K);
  return p;
}

// The pairs of heat and expansion properties every solver file writes by one card.
PropertyPair cpAndCv(const char* card) {
  return {card, MatPropertyType::SpecificHeatCp, [] { return new SpecificHeatCp(Float, 434, jKgK); },
          MatPropertyType::SpecificHeatCv, [] { return new SpecificHeatCv(Float, 300, jKgK); }};
}
PropertyPair twoExpansions(const char* card) {
  return {card, MatPropertyType::IsotropicThermalExpansion,
          [] { return new IsotropicThermalExpansion(1.2e-5, perC, 20, celsius); },
          MatPropertyType::IsotropicInstantaneousThermalExpansion,
          [] { return new IsotropicInstantaneousThermalExpansion(Float, 1.1e-5, perC); }};
}

// The material holding both properties of the pair is refused, naming them; with the second
// suppressed, what `write` writes holds `keyword` once. The refused text is returned.
std::string expectTheCardOnce(MyMaterial& m, const PropertyPair& c,
                              const std::function<std::string(bool*)>& write, const std::string& refusal,
                              const std::string& keyword) {
  if (c.make)
    if (MyMaterialProperty* p = c.make()) m.addMatProperty(c.kind, p);
  MyMaterialProperty* other = c.other();
  m.addMatProperty(c.otherKind, other);
  Messages messages;
  bool ok = true;
  const std::string text = write(&ok);
  EXPECT_FALSE(ok) << c.card << "\n" << text;
  EXPECT_NE(messages.errors.find(refusal), std::string::npos) << messages.errors;
  other->getSuppressProperty()->setValueNoEvent(true);
  const std::string one = write(&ok);
  EXPECT_TRUE(ok) << c.card << messages.errors;
  const std::size_t first = one.find(keyword);
  EXPECT_NE(first, std::string::npos) << one;
  EXPECT_EQ(one.find(keyword, first + 1), std::string::npos) << one;
  return text;
}

}  // namespace

TEST_F(HubTest, TwoPropertiesForOneCardFailTheCalculixBlock) {
  // Of two *Specific heat cards in one block ccx takes the last without a word (Cv here, where
  // the case reads Cp): a block never carries two properties that write the same keyword.
  const UnitType pa = UnitType(51);
  const PropertyPair cases[] = {
      cpAndCv("*Specific heat"),
      {"*Specific heat", MatPropertyType::SpecificHeatCp, [] { return new SpecificHeatCp(Float, 434, jKgK); },
       MatPropertyType::SpecificHeatRho0Cp, perVolumeHeat},
      {"*Conductivity", MatPropertyType::IsotropicThermalConductivity,
       [] { return new IsotropicThermalConductivity(Float, 50, wMK); }, MatPropertyType::OrthotropicThermalConductivity,
       [] { return new OrthotropicThermalConductivity(10, wMK, 20, wMK, 30, wMK); }},
      twoExpansions("*Expansion"),
      {"*Elastic", MatPropertyType::IsotropicElasticity, nullptr, MatPropertyType::OrthotropicElasticity,
       [=] { return new OrthotropicElasticity(2e11, 1e11, 1e11, 0.3, 0.3, 0.3, 5e10, 5e10, 5e10, pa, pa, pa, pa, pa, pa); }},
  };
  for (const PropertyPair& c : cases) {
    std::unique_ptr<MyMaterial> m(kvMatTest::steel(7, "Steel"));
    expectTheCardOnce(
        *m, c, [&](bool* ok) { return block(*m, SI, ok); }, std::string("both give the ") + c.card + " card",
        std::string("    ") + c.card);
  }
}

TEST_F(HubTest, TwoPropertiesForOneKeywordFailTheElmerSection) {
  // Nor does an Elmer section give a keyword twice (a Heat Capacity of Cp and one of Cv, two
  // expansion coefficients with their reference temperatures), of which Elmer takes only one.
  const PropertyPair cases[] = {
      cpAndCv("Heat Capacity"),
      {"Heat Capacity", MatPropertyType::SpecificHeatCv, [] { return new SpecificHeatCv(Float, 300, jKgK); },
       MatPropertyType::SpecificHeatRho0Cp, perVolumeHeat},
      twoExpansions("Heat Expansion Coefficient"),
  };
  for (const PropertyPair& c : cases) {
    for (kvCAE::ePhysicsType physics : {kvCAE::PHYSICS_THERMAL, kvCAE::PHYSICS_STRUCTURAL}) {
      SCOPED_TRACE(std::string(c.card) + (physics == kvCAE::PHYSICS_THERMAL ? " (heat)" : " (stress)"));
      std::unique_ptr<MyMaterial> m(kvMatTest::steel(7, "Steel"));
      m->setStressFreeTemperature(293.15);
      auto section = [&](bool* ok) {
        return written([&](std::ofstream& out) { return m->writeToSolver(out, kvCAE::SOLVER_ELMER, physics, 7, SI); },
                       ok);
      };
      expectTheCardOnce(*m, c, section, std::string("both give the ") + c.card + " keyword",
                        std::string("  ") + c.card + " = ");
    }
  }
}

TEST_F(HubTest, TwoPropertiesForOneCardFailTheOpenRadiossCards) {
  // Two specific heats would give the material two /HEAT/MAT cards, two isotropic expansions two
  // /THERM_STRESS/MAT cards, each with its own values.
  const PropertyPair cases[] = {
      cpAndCv("/HEAT/MAT"),
      {"/HEAT/MAT", MatPropertyType::SpecificHeatCp, [] { return new SpecificHeatCp(Float, 434, jKgK); },
       MatPropertyType::SpecificHeatRho0Cp, perVolumeHeat},
      twoExpansions("/THERM_STRESS/MAT"),
  };
  for (const PropertyPair& c : cases) {
    SCOPED_TRACE(c.card);
    std::unique_ptr<MyMaterial> m(kvMatTest::steel(7, "Steel"));
    m->addMatProperty(MatPropertyType::IsotropicThermalConductivity, new IsotropicThermalConductivity(Float, 50, wMK));
    auto cards = [&](bool* ok) {
      return written([&](std::ofstream& out) { return m->writeToRadioss(out, kvUnit::UnitSystemType(SI)); }, ok);
    };
    const std::string text =
        expectTheCardOnce(*m, c, cards, std::string("both give the ") + c.card + " card", c.card);
    EXPECT_EQ(text.find(c.card), std::string::npos) << text;
  }
}

TEST_F(HubTest, ExpansionLinesForEachSolver) {
  IsotropicThermalExpansion s(1.2e-5, perC, 20.0, celsius);
  EXPECT_EQ(lines([&](std::ofstream& out, const MaterialWriterDS& data) { return s.writeToAbaqus(out, data); }),
            "    *Expansion, Type=ISO, Zero=293.15\n        1.2e-05\n");
  EXPECT_EQ(lines([&](std::ofstream& out, const MaterialWriterDS& data) { return s.writeToElmer(out, data); }),
            "  Reference Temperature = 293.15\n  Heat Expansion Coefficient = 1.2e-05\n");
  IsotropicInstantaneousThermalExpansion c(Float, 1.2e-5, perC);
  EXPECT_EQ(lines([&](std::ofstream& out, const MaterialWriterDS& data) { return c.writeToAbaqus(out, data); }),
            "    *Expansion, Type=ISO, Zero=0\n        1.2e-05\n");
  // Elmer's reference temperature is the stress-free one: without the case's, nothing.
  bool ok = true;
  MaterialWriterDS none(3, "Steel", SI, false);
  EXPECT_EQ(lines([&](std::ofstream& out, const MaterialWriterDS& data) { return c.writeToElmer(out, data); }, &ok, &none), "");
  EXPECT_FALSE(ok);
  EXPECT_TRUE(none.failed);
  MaterialWriterDS withT0(3, "Steel", SI, false);
  withT0.stressFreeTemperature = 293.15;
  EXPECT_EQ(lines([&](std::ofstream& out, const MaterialWriterDS& data) { return c.writeToElmer(out, data); }, &ok, &withT0),
            "  Reference Temperature = 293.15\n  Heat Expansion Coefficient = 1.2e-05\n");
  // A table of one row at the reference goes out as its constant, which it is: Elmer would read
  // one row as the factor of a proportion, 1.2e-5 T (3.5e-3 at 293.15 K).
  IsotropicThermalExpansion secantRow(1.2e-5, perC, 20.0, celsius);
  secantRow.setTable({20}, celsius, {1.2e-5}, perC);
  IsotropicInstantaneousThermalExpansion instantaneousRow;
  instantaneousRow.setTable({20}, celsius, {1.2e-5}, perC);
  for (MyMaterialProperty* row : std::initializer_list<MyMaterialProperty*>{&secantRow, &instantaneousRow})
    EXPECT_EQ(lines([&](std::ofstream& out, const MaterialWriterDS& data) { return row->writeToElmer(out, data); }, &ok,
                    &withT0),
              "  Reference Temperature = 293.15\n  Heat Expansion Coefficient = 1.2e-05\n");
  // An instantaneous table goes out as secant coefficients about its first temperature.
  IsotropicInstantaneousThermalExpansion t;
  t.setTable({20, 120}, celsius, {1.1e-5, 1.3e-5}, perC);
  EXPECT_EQ(lines([&](std::ofstream& out, const MaterialWriterDS& data) { return t.writeToAbaqus(out, data); }),
            "    *Expansion, Type=ISO, Zero=293.15\n        1.1e-05, 293.15\n        1.2e-05, 393.15\n");
  // OpenRadioss takes the instantaneous coefficient; a secant table is converted. Beyond the
  // table the secant is held, and so the coefficient: 1.3e-5 past the jump at 220 degrees, held
  // by a point one table span further on, as 1.1e-5 is below 20 degrees.
  MyMaterial m(3, "Steel");
  auto* secantTable = new IsotropicThermalExpansion(unsetValue(), perC, 20, celsius);
  secantTable->setTable({20, 120, 220}, celsius, {1.1e-5, 1.2e-5, 1.3e-5}, perC);
  m.addMatProperty(MatPropertyType::IsotropicThermalExpansion, secantTable);
  EXPECT_EQ(lines([&](std::ofstream& out, const MaterialWriterDS& data) { return secantTable->writeToRadioss(out, data); }),
            "/THERM_STRESS/MAT/3/1\n# func_IDT            Fscale_y\n      3000                   0\n/FUNCT/3000\nSteel\n"
            "#                  X                   Y\n               93.15             1.1e-05\n"
            "              293.15             1.1e-05\n              393.15             1.3e-05\n"
            "        493.14950685    1.4999990137e-05\n        493.15049315             1.3e-05\n"
            "              693.15             1.3e-05\n"
            "#---1----|----2----|----3----|----4----|----5----|----6----|----7----|----8----|----9----|---10----|\n");
  auto* constant = new IsotropicInstantaneousThermalExpansion(Float, 1.2e-5, perC);
  m.addMatProperty(MatPropertyType::IsotropicInstantaneousThermalExpansion, constant);
  const std::string card =
      lines([&](std::ofstream& out, const MaterialWriterDS& data) { return constant->writeToRadioss(out, data); });
  EXPECT_NE(card.find("/FUNCT/3001\n"), std::string::npos) << card;
  EXPECT_NE(card.find("                   0             1.2e-05\n              293.15             1.2e-05\n"),
            std::string::npos)
      << card;
  // A table of one row is that constant: its curve has the constant's two points, where it had
  // one point alone.
  for (auto* row : std::initializer_list<MyMaterialProperty*>{constant, secantTable}) {
    if (row == constant) ASSERT_TRUE(constant->setTable({100}, celsius, {1.2e-5}, perC));
    else ASSERT_TRUE(secantTable->setTable({100}, celsius, {1.2e-5}, perC));
    const std::string curve =
        lines([&](std::ofstream& out, const MaterialWriterDS& data) { return row->writeToRadioss(out, data); });
    EXPECT_NE(curve.find("#                  X                   Y\n                   0             1.2e-05\n"
                         "              293.15             1.2e-05\n#---1"),
              std::string::npos)
        << curve;
  }
  // The conversions: secant from a linear instantaneous coefficient, and back.
  const std::vector<double> temps{0, 100, 200}, inst{1e-5, 2e-5, 3e-5};
  const std::vector<double> sec = Expansion::secantFromInstantaneous(temps, inst, 0);
  EXPECT_DOUBLE_EQ(sec[1], 1.5e-5);
  EXPECT_DOUBLE_EQ(sec[2], 2e-5);
  const std::vector<double> again = Expansion::instantaneousFromSecant(temps, sec, 0);
  EXPECT_NEAR(again[1], 2e-5, 1e-20);
  // A secant about 20 degrees taken about 100 degrees, a row of its own: with s(T) = 1e-5 +
  // 2e-8 T the strain is s(T) (T - 20), whose secants about 100 are 1.16e-5 at 0 and 1.56e-5 at
  // 200, and at 100 itself its slope there, s(100) + 80 * 2e-8 = 1.36e-5.
  const std::vector<double> about = Expansion::secantAbout(temps, {1e-5, 1.2e-5, 1.4e-5}, 20, 100);
  ASSERT_EQ(about.size(), 3u);
  EXPECT_NEAR(about[0], 1.16e-5, 1e-15);
  EXPECT_NEAR(about[1], 1.36e-5, 1e-12);
  EXPECT_NEAR(about[2], 1.56e-5, 1e-15);
}

// OpenRadioss strains by the integral of its curve of instantaneous coefficients from the initial
// temperature, reading the curve linearly between its points and carrying it on along its end
// points. Read so, the curve of a table gives the material's strain from 20 degrees within 1e-6
// of it, inside the table and beyond it, where the material holds its coefficient (or secant).
// The curve of a secant table about 20 degrees (1.0, 1.3 and 1.4e-5 per K at 0, 100 and 200
// degrees) had the central differences of the secant at the rows, between which the exact
// coefficient jumps: 1.0016e-3 at 100 degrees for 1.04e-3 (3.7 % short); and the curve of an
// instantaneous table (1.0, 1.2 and 1.6e-5) ran on past 200 degrees on its last two rows'
// line: 4.096e-3 at 300 degrees for 3.896e-3.
TEST_F(HubTest, OpenRadiossExpansionCurvesGiveTheTablesStrain) {
  const std::vector<double> t{273.15, 373.15, 473.15}, secant{1.0e-5, 1.3e-5, 1.4e-5}, instant{1.0e-5, 1.2e-5, 1.6e-5};
  const double start = 293.15;
  auto held = [](const std::vector<double>& x, const std::vector<double>& y, double at) {
    if (at <= x.front()) return y.front();
    if (at >= x.back()) return y.back();
    std::size_t i = 1;
    while (x[i] < at) ++i;
    return y[i - 1] + (y[i] - y[i - 1]) * (at - x[i - 1]) / (x[i] - x[i - 1]);
  };
  // The integral of a piecewise-linear curve carried on along its end points, from a to b.
  auto integral = [](const std::vector<double>& x, const std::vector<double>& y, double a, double b) {
    auto at = [&](double v) {
      std::size_t i = 1;
      while (i + 1 < x.size() && x[i] < v) ++i;
      return y[i - 1] + (y[i] - y[i - 1]) * (v - x[i - 1]) / (x[i] - x[i - 1]);
    };
    std::vector<double> knots{a};
    for (double k : x)
      if (k > std::min(a, b) && k < std::max(a, b)) knots.push_back(k);
    knots.push_back(b);
    std::sort(knots.begin(), knots.end());
    double sum = 0;
    for (std::size_t i = 1; i < knots.size(); ++i) sum += 0.5 * (at(knots[i - 1]) + at(knots[i])) * (knots[i] - knots[i - 1]);
    return a <= b ? sum : -sum;
  };
  // The strain of the instantaneous table, held beyond its rows.
  auto heldIntegral = [&](double a, double b) {
    std::vector<double> x{t.front() - 1000, t.front(), t[1], t.back(), t.back() + 1000}, y{instant[0], instant[0], instant[1], instant[2], instant[2]};
    return integral(x, y, a, b);
  };
  for (bool isSecant : {true, false}) {
    SCOPED_TRACE(isSecant ? "secant" : "instantaneous");
    MyMaterial m(3, "Steel");
    MyMaterialProperty* p = nullptr;
    if (isSecant) {
      auto* s = new IsotropicThermalExpansion(unsetValue(), perK, start, kelvin);
      ASSERT_TRUE(s->setTable(t, kelvin, secant, perK));
      m.addMatProperty(MatPropertyType::IsotropicThermalExpansion, s);
      p = s;
    } else {
      auto* s = new IsotropicInstantaneousThermalExpansion;
      ASSERT_TRUE(s->setTable(t, kelvin, instant, perK));
      m.addMatProperty(MatPropertyType::IsotropicInstantaneousThermalExpansion, s);
      p = s;
    }
    bool ok = false;
    const std::string card =
        lines([&](std::ofstream& out, const MaterialWriterDS& data) { return p->writeToRadioss(out, data); }, &ok);
    ASSERT_TRUE(ok) << card;
    std::vector<double> x, y;
    for (const std::vector<double>& row : kvMatTest::cardDataLines(card.substr(card.find("/FUNCT/")))) {
      ASSERT_EQ(row.size(), 2u) << card;
      x.push_back(row[0]);
      y.push_back(row[1]);
    }
    ASSERT_GE(x.size(), 2u) << card;
    for (double c : {-60.0, 10.0, 50.0, 100.0, 150.0, 200.0, 300.0, 500.0}) {
      const double T = c + 273.15;
      const double expected = isSecant ? held(t, secant, T) * (T - start) : heldIntegral(start, T);
      EXPECT_NEAR(integral(x, y, start, T), expected, 1e-6 * std::abs(expected)) << c << " degrees\n" << card;
    }
  }
}

TEST_F(HubTest, ConductivityAndHeatLinesForEachSolver) {
  IsotropicThermalConductivity k;
  k.setTable({20, 100}, celsius, {50, 45}, wMK);
  EXPECT_EQ(lines([&](std::ofstream& out, const MaterialWriterDS& data) { return k.writeToAbaqus(out, data); }),
            "    *Conductivity, Type=ISO\n        50, 293.15\n        45, 373.15\n");
  EXPECT_EQ(lines([&](std::ofstream& out, const MaterialWriterDS& data) { return k.writeToElmer(out, data); }),
            "  Heat Conductivity = Variable Temperature\n      Real\n        213.15 50\n        293.15 50\n"
            "        373.15 45\n        453.15 45\n      End\n");
  bool ok = true;
  EXPECT_EQ(lines([&](std::ofstream& out, const MaterialWriterDS& data) { return k.writeToRadioss(out, data); }, &ok), "");
  EXPECT_FALSE(ok);
  OrthotropicThermalConductivity o(10, wMK, 20, wMK, 30, wMK);
  EXPECT_EQ(lines([&](std::ofstream& out, const MaterialWriterDS& data) { return o.writeToAbaqus(out, data); }),
            "    *Conductivity, Type=ORTHO\n        10, 20, 30\n");

  MyMaterial m(3, "Steel");
  m.addMatProperty(MatPropertyType::Density, new Density(7850, kgM3));
  m.addMatProperty(MatPropertyType::IsotropicThermalConductivity, new IsotropicThermalConductivity(Float, 50, wMK));
  auto* cp = new SpecificHeatCp(Float, 434, jKgK);
  m.addMatProperty(MatPropertyType::SpecificHeatCp, cp);
  EXPECT_EQ(lines([&](std::ofstream& out, const MaterialWriterDS& data) { return cp->writeToAbaqus(out, data); }),
            "    *Specific heat\n        434\n");
  EXPECT_EQ(lines([&](std::ofstream& out, const MaterialWriterDS& data) { return cp->writeToElmer(out, data); }),
            "  Heat Capacity = 434\n");
  // Per volume, T0 in kelvin and the material's conductivity.
  EXPECT_EQ(lines([&](std::ofstream& out, const MaterialWriterDS& data) { return cp->writeToRadioss(out, data); }),
            "/HEAT/MAT/3/1\n#                 T0             RHO0_CP                  AS                  BS\n"
            "              293.15             3406900                  50                   0\n"
            "#                 T1                  AL                  BL               EFRAC\n\n");
  auto* cv = new SpecificHeatCv(Float, 434, jKgK);
  m.addMatProperty(MatPropertyType::SpecificHeatCv, cv);
  const std::string cvCard =
      lines([&](std::ofstream& out, const MaterialWriterDS& data) { return cv->writeToRadioss(out, data); });
  EXPECT_NE(cvCard.find("BS     IFORM\n"), std::string::npos);

  auto* rho0cp = new SpecificHeatRho0Cp;
  rho0cp->setConstant(3406900, jM3K);
  m.addMatProperty(MatPropertyType::SpecificHeatRho0Cp, rho0cp);
  EXPECT_EQ(rho0cp->checkInputs(), Interface::Valid);
  EXPECT_EQ(lines([&](std::ofstream& out, const MaterialWriterDS& data) { return rho0cp->writeToAbaqus(out, data); }),
            "    *Specific heat\n        434\n");
  EXPECT_EQ(lines([&](std::ofstream& out, const MaterialWriterDS& data) { return rho0cp->writeToElmer(out, data); }),
            "  Heat Capacity = 434\n");
  const std::string card =
      lines([&](std::ofstream& out, const MaterialWriterDS& data) { return rho0cp->writeToRadioss(out, data); });
  EXPECT_NE(card.find("              293.15             3406900                  50                   0\n"),
            std::string::npos)
      << card;
  // Coefficients left blank are none given, as 0 is: the card takes the material's conductivity,
  // where the unset marker (7.9e-31) went out as AS and BS.
  rho0cp->conductivityA().value.setValue(kvUnit::invalidValue());
  rho0cp->conductivityB().value.setValue(kvUnit::invalidValue());
  const std::string blanks =
      lines([&](std::ofstream& out, const MaterialWriterDS& data) { return rho0cp->writeToRadioss(out, data); });
  EXPECT_EQ(blanks, card);
  rho0cp->conductivityA().value.setValue(0.0);
  rho0cp->conductivityB().value.setValue(0.0);
  // Without a density there is no per-mass value; without a conductivity a warning.
  MyMaterial bare(4, "Bare");
  auto* alone = new SpecificHeatCp(Float, 434, jKgK);
  bare.addMatProperty(MatPropertyType::SpecificHeatCp, alone);
  MaterialWriterDS data(4, "Bare", SI, false);
  Messages messages;
  EXPECT_EQ(lines([&](std::ofstream& out, const MaterialWriterDS& r) { return alone->writeToRadioss(out, r); }, &ok, &data), "");
  EXPECT_TRUE(data.failed);
  bare.addMatProperty(MatPropertyType::Density, new Density(7850, kgM3));
  MaterialWriterDS again(4, "Bare", SI, false);
  EXPECT_NE(lines([&](std::ofstream& out, const MaterialWriterDS& r) { return alone->writeToRadioss(out, r); }, &ok, &again), "");
  EXPECT_NE(messages.warnings.find("AS = BS = 0"), std::string::npos) << messages.warnings;
  // A conductivity the card cannot hold (AS + BS T, the line that goes on beyond a table whose end
  // values the material holds) fails the card, where it went out as AS = BS = 0 with a warning and
  // the solver conducted no heat; a table of one row is its constant.
  auto* table = new IsotropicThermalConductivity(Float, 50, wMK);
  ASSERT_TRUE(table->setTable({20, 100}, celsius, {50, 45}, wMK));
  bare.addMatProperty(MatPropertyType::IsotropicThermalConductivity, table);
  auto* perVolume = new SpecificHeatRho0Cp;
  perVolume->setConstant(3406900, jM3K);
  bare.addMatProperty(MatPropertyType::SpecificHeatRho0Cp, perVolume);
  for (MyMaterialProperty* heat : std::initializer_list<MyMaterialProperty*>{alone, perVolume}) {
    MaterialWriterDS refused(4, "Bare", SI, false);
    lines([&](std::ofstream& out, const MaterialWriterDS& r) { return heat->writeToRadioss(out, r); }, &ok, &refused);
    EXPECT_TRUE(refused.failed) << heat->getName();
  }
  EXPECT_NE(messages.errors.find("conductivity"), std::string::npos) << messages.errors;
  ASSERT_TRUE(table->setTable({20}, celsius, {45}, wMK));
  MaterialWriterDS oneRow(4, "Bare", SI, false);
  EXPECT_NE(lines([&](std::ofstream& out, const MaterialWriterDS& r) { return alone->writeToRadioss(out, r); }, &ok, &oneRow)
                .find("              293.15             3406900                  45                   0\n"),
            std::string::npos);
  EXPECT_FALSE(oneRow.failed);
}

TEST_F(HubTest, ConductivitiesReachTheMillimetreDeckInMilliwatts) {
  // The mm-t-s deck counts energy in mJ, so a conductivity goes out in mW/(mm K), which is
  // numerically W/(m K), whatever unit it was entered in; the hub's own mm-t-s unit (W/mm/K)
  // would make it a thousand times too small.
  EXPECT_EQ(DeckUnits::unit(kvUnit::kvQuantity(163), NMMTON), UnitType(172));
  EXPECT_DOUBLE_EQ(DeckUnits::convert(kvUnit::kvQuantity(163), 50.0, wMK, NMMTON), 50.0);
  EXPECT_DOUBLE_EQ(DeckUnits::convert(kvUnit::kvQuantity(163), 0.05, wMmK, NMMTON), 50.0);
  EXPECT_DOUBLE_EQ(DeckUnits::convert(kvUnit::kvQuantity(184), 0.2, UnitType(1631), NMMTON), 0.2);
  MaterialWriterDS mm(3, "Steel", NMMTON, false);
  auto abaqus = [&](MyMaterialProperty& p) {
    return lines([&](std::ofstream& out, const MaterialWriterDS& data) { return p.writeToAbaqus(out, data); }, nullptr, &mm);
  };
  IsotropicThermalConductivity si(Float, 50, wMK), perMm(Float, 0.05, wMmK), table;
  table.setTable({20, 100}, celsius, {50, 45}, wMK);
  OrthotropicThermalConductivity ortho(10, wMK, 0.02, wMmK, 30, wMK);
  EXPECT_EQ(abaqus(si), "    *Conductivity, Type=ISO\n        50\n");
  EXPECT_EQ(abaqus(perMm), "    *Conductivity, Type=ISO\n        50\n");
  EXPECT_EQ(abaqus(table), "    *Conductivity, Type=ISO\n        50, 293.15\n        45, 373.15\n");
  EXPECT_EQ(abaqus(ortho), "    *Conductivity, Type=ORTHO\n        10, 20, 30\n");
  EXPECT_EQ(lines([&](std::ofstream& out, const MaterialWriterDS& data) { return si.writeToElmer(out, data); }, nullptr, &mm),
            "  Heat Conductivity = 50\n");
  // The OpenRadioss heat card's conductivities, from the material and from the card's own
  // coefficients, in the same unit.
  MyMaterial m(3, "Steel");
  m.addMatProperty(MatPropertyType::Density, new Density(7850, kgM3));
  m.addMatProperty(MatPropertyType::IsotropicThermalConductivity, new IsotropicThermalConductivity(Float, 50, wMK));
  auto* cp = new SpecificHeatCp(Float, 434, jKgK);
  m.addMatProperty(MatPropertyType::SpecificHeatCp, cp);
  EXPECT_NE(lines([&](std::ofstream& out, const MaterialWriterDS& data) { return cp->writeToRadioss(out, data); }, nullptr, &mm)
                .find("              293.15              3.4069                  50                   0\n"),
            std::string::npos);
  auto* rho0cp = new SpecificHeatRho0Cp;
  rho0cp->setConstant(3406900, jM3K);
  m.addMatProperty(MatPropertyType::SpecificHeatRho0Cp, rho0cp);
  const std::string card =
      lines([&](std::ofstream& out, const MaterialWriterDS& data) { return rho0cp->writeToRadioss(out, data); }, nullptr, &mm);
  EXPECT_NE(card.find("              3.4069                  50                   0\n"), std::string::npos) << card;
  // Outside a deck the value stays in the unit system's own unit.
  const kvUnit::UnitSystemsDS before = kvUnit::UnitsHub::_pcSingleton->systems;
  kvUnit::UnitsHub::_pcSingleton->systems.system = kvUnit::UnitSystemType(NMMTON);
  EXPECT_DOUBLE_EQ(value(si, "Thermal Conductivity"), 0.05);
  kvUnit::UnitsHub::_pcSingleton->systems = before;
}

TEST_F(HubTest, ThermalQuantitiesReachTheMillimetreDeckInMilliwatts) {
  // The mm-t-s deck's energy is the mJ: its power is the mW, and every thermal quantity is
  // mW-based. A deck in the hub's millimetre units (W/mm^2, W, W/mm^3) would heat a body a
  // thousand times too little against the conductivity in mW/(mm K).
  const struct {
    int quantity;
    double value;
    int from;
    double mm;   // in the mm-t-s deck
    double si;   // in the SI deck
    int mmUnit;  // the deck unit that DeckUnits::unit answers (0: no unit type stands for it)
  } cases[] = {
      {59, 1000.0, 521, 1.0, 1000.0, 525},          // heat flux: W/m^2 -> mW/mm^2
      {59, 1.0, 529, 1000.0, 1e6, 525},             // W/mm^2
      {384, 1000.0, 521, 1.0, 1000.0, 525},
      {14, 2.0, 381, 2000.0, 2.0, 387},             // power: W -> mW
      {61, 2.0, 381, 2000.0, 2.0, 387},             // heat flow
      {179, 3.0, 383, 3e6, 3000.0, 387},            // kW
      {167, 10.0, 561, 0.01, 10.0, 563},            // film coefficient: W/(m^2 K) -> mW/(mm^2 K)
      {63, 1.0, 568, 1000.0, 1e6, 563},             // W/(mm^2 K)
      {181, 1e6, 541, 1.0, 1e6, 0},                 // heat generation: W/m^3 -> mW/mm^3
      {175, 1.0, 549, 1000.0, 1e9, 0},              // W/mm^3
      {170, 5.670374419e-8, 941, 5.670374419e-11, 5.670374419e-8, 0},  // radiation: mW/(mm^2 K^4)
      {170, 1.0, 945, 1000.0, 1e6, 0},
      {369, 0.05, 168, 50.0, 50.0, 172},            // a conductivity component: mW/(mm K)
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.quantity) + " from unit " + std::to_string(c.from));
    const auto q = kvUnit::kvQuantity(c.quantity);
    EXPECT_NEAR(DeckUnits::convert(q, c.value, UnitType(c.from), NMMTON), c.mm, 1e-12 * std::abs(c.mm));
    EXPECT_NEAR(DeckUnits::convert(q, c.value, UnitType(c.from), SI), c.si, 1e-12 * std::abs(c.si));
    EXPECT_EQ(DeckUnits::unit(q, NMMTON), UnitType(c.mmUnit));
  }
  // The Stefan-Boltzmann constant of the mm-t-s deck is that of the radiation coefficient.
  EXPECT_NEAR(DeckUnits::convert(kvUnit::kvQuantity(59), 5.670374419e-8, UnitType(521), NMMTON), 5.670374419e-11, 1e-22);
  // The unset marker and a value of no known unit pass unchanged.
  EXPECT_EQ(bits(DeckUnits::convert(kvUnit::kvQuantity(181), kvUnit::invalidValue(), UnitType(541), NMMTON)),
            bits(kvUnit::invalidValue()));
  EXPECT_DOUBLE_EQ(DeckUnits::convert(kvUnit::kvQuantity(181), 7.0, kvUnit::UNIT_NONE, NMMTON), 7.0);
  // Specific heat already fits: mJ/(t K).
  EXPECT_DOUBLE_EQ(DeckUnits::convert(kvUnit::kvQuantity(122), 460.0, jKgK, NMMTON), 4.6e8);
}

TEST_F(HubTest, DecksOfTheOtherSystemsTakeTheUnitsOfTheirOwnMassLengthAndTime) {
  // Where the hub shows a unit that the system's own mass, length and time do not make, a deck
  // value goes out in the one they make, and the deck's unit is a unit of that size.
  const struct {
    int quantity;
    double value;
    int from;
    unsigned system;
    double deck;  // in the system's own unit
    int unit;     // the unit that DeckUnits::unit answers (0: no unit type stands for it)
  } cases[] = {
      {163, 50.0, 161, 6, 5e6, 171},           // conductivity in g-cm-s: erg/(s cm K), not W/(cm K)
      {163, 50.0, 161, 7, 5e4, 0},             // in kg-mm-s: µW/(mm K)
      {122, 460.0, 81, 7, 4.6e8, 99},          // specific heat in kg-mm-s: mm²/(s² K) = µm²/(ms² K)
      {122, 460.0, 81, 9, 4.6e8, 99},          // in decatonne-mm-s too
      {13, 210e9, 51, 16, 2.1, 62},            // pressure in g-cm-µs: Mbar, not dyne/cm²
      {26, 7850.0, 10, 10, 15.231514606, 13},  // density in the foot system: slug/ft³, not slinch/ft³
      {13, 210e9, 51, 7, 2.1e8, 64},           // the kg-mm-s system's kPa is its own: unchanged
      {26, 7850.0, 10, 16, 7.85, 11},          // as is the g-cm-µs system's g/cm³
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.quantity) + " in system " + std::to_string(c.system));
    const auto q = kvUnit::kvQuantity(c.quantity);
    EXPECT_NEAR(DeckUnits::convert(q, c.value, UnitType(c.from), c.system) / c.deck, 1.0, 1e-9);
    EXPECT_EQ(DeckUnits::unit(q, c.system), UnitType(c.unit));
  }
}

TEST_F(HubTest, DeckNumbersStayInTheCLocale) {
  const char* names[] = {"de_DE.UTF-8", "de_DE.utf8", "de_DE"};
  std::locale german;
  bool found = false;
  for (const char* n : names) {
    try {
      german = std::locale(n);
      found = true;
      break;
    } catch (const std::exception&) {
    }
  }
  if (!found) GTEST_SKIP() << "no German locale installed";
  const std::locale before = std::locale::global(german);
  std::setlocale(LC_ALL, "de_DE.UTF-8");
  Density d(1234.5, kgM3);
  MyMaterial m(1234, "M");
  auto* s = new IsotropicThermalExpansion(1.25e-5, perC, 20.5, celsius);
  m.addMatProperty(MatPropertyType::IsotropicThermalExpansion, s);
  MaterialWriterDS data(1234, "M", SI, false);
  const std::string abaqus =
      lines([&](std::ofstream& out, const MaterialWriterDS& r) { return d.writeToAbaqus(out, r); }, nullptr, &data);
  const std::string radioss =
      lines([&](std::ofstream& out, const MaterialWriterDS& r) { return s->writeToRadioss(out, r); }, nullptr, &data);
  std::locale::global(before);
  std::setlocale(LC_ALL, "C");
  EXPECT_EQ(abaqus, "    *Density\n        1234.5\n");
  EXPECT_NE(radioss.find("/THERM_STRESS/MAT/1234/1\n"), std::string::npos) << radioss;
  EXPECT_NE(radioss.find("/FUNCT/1234000\n"), std::string::npos) << radioss;
  EXPECT_NE(radioss.find("1.25e-05"), std::string::npos) << radioss;
}

// ---- CalculiX solves the blocks

namespace {

struct System {
  unsigned id;
  double length;  // 1 m in the deck's length unit
  double power;   // 1 W in the deck's power unit
  double force;   // 1 N in the deck's force unit
};
// SI, the mm-t-s system the case's decks are written in (energy in mJ, power in mW, although the
// hub's own unit of a conductivity there is W/mm/K), and the hub's other millimetre-tonne system.
const unsigned NMM_CONSISTENT = 12;
const System systems[] = {{SI, 1.0, 1.0, 1.0}, {NMMTON, 1000.0, 1000.0, 1.0}, {NMM_CONSISTENT, 1000.0, 1000.0, 1.0}};

std::string steadyStep(const std::string& cold, const std::string& hot) {
  return "*STEP\n*HEAT TRANSFER, STEADY STATE\n1., 1.\n*BOUNDARY\n" + cold + ", 11, 11, 293.15\n" + hot +
         ", 11, 11, 393.15\n*NODE PRINT, NSET=Nall\nNT, RFL\n*END STEP\n";
}

// The heat that flows in through the hot face, in W.
double conductedHeat(MyMaterial& m, const System& s, const std::string& cold, const std::string& hot,
                     const std::vector<int>& hotNodes, const std::string& name) {
  bool ok = false;
  const std::string text = block(m, s.id, &ok);
  EXPECT_TRUE(ok) << text;
  const std::string dat = runCcx(name, cubeDeck(text, s.length, steadyStep(cold, hot)));
  return sum(datBlock(dat, "heat generation"), 0, hotNodes) / s.power;
}

}  // namespace

TEST_F(HubTest, CalculixConductsThroughTheConductivityBlocks) {
  for (const System& s : systems) {
    const std::string tag = std::to_string(s.id);
    // k 50 W/m/K over 100 K through a 1 m cube: 5000 W.
    std::unique_ptr<MyMaterial> iso(thermalSteel(new Density(7850, kgM3), new IsotropicThermalConductivity(Float, 50, wMK),
                                                 MatPropertyType::IsotropicThermalConductivity,
                                                 new SpecificHeatCp(Float, 434, jKgK), MatPropertyType::SpecificHeatCp));
    EXPECT_NEAR(conductedHeat(*iso, s, "ZMIN", "ZMAX", {5, 6, 7, 8}, "ccx-k-" + tag), 5000.0, 0.05);
    // A linear k(T) from 40 to 60 conducts as its mean.
    auto* table = new IsotropicThermalConductivity;
    table->setTable({20, 120}, celsius, {40, 60}, wMK);
    std::unique_ptr<MyMaterial> linear(thermalSteel(new Density(7850, kgM3), table, MatPropertyType::IsotropicThermalConductivity,
                                                    new SpecificHeatCp(Float, 434, jKgK), MatPropertyType::SpecificHeatCp));
    EXPECT_NEAR(conductedHeat(*linear, s, "ZMIN", "ZMAX", {5, 6, 7, 8}, "ccx-kt-" + tag), 5000.0, 0.05);
    // Orthotropic: each direction its own conductivity.
    std::unique_ptr<MyMaterial> ortho(thermalSteel(new Density(7850, kgM3),
                                                   new OrthotropicThermalConductivity(10, wMK, 20, wMK, 30, wMK),
                                                   MatPropertyType::OrthotropicThermalConductivity,
                                                   new SpecificHeatCp(Float, 434, jKgK), MatPropertyType::SpecificHeatCp));
    EXPECT_NEAR(conductedHeat(*ortho, s, "XMIN", "XMAX", {2, 3, 6, 7}, "ccx-kx-" + tag), 1000.0, 0.01);
    EXPECT_NEAR(conductedHeat(*ortho, s, "YMIN", "YMAX", {3, 4, 7, 8}, "ccx-ky-" + tag), 2000.0, 0.02);
    EXPECT_NEAR(conductedHeat(*ortho, s, "ZMIN", "ZMAX", {5, 6, 7, 8}, "ccx-kz-" + tag), 3000.0, 0.03);
  }
}

namespace {

// The temperature after `seconds` of a uniform heat source r = rho0 cp W/m³ in an insulated
// cube that starts at 293.15 K.
double heatedTemperature(MyMaterial& m, const System& s, double r, double seconds, const std::string& name) {
  bool ok = false;
  const std::string text = block(m, s.id, &ok);
  EXPECT_TRUE(ok) << text;
  const double perVolume = r * s.power / (s.length * s.length * s.length);
  const std::string step = "*STEP, INC=1000\n*HEAT TRANSFER, DIRECT\n0.1, " + DeckText::number(seconds) +
                           "\n*DFLUX\nEall, BF, " + DeckText::number(perVolume) +
                           "\n*NODE PRINT, NSET=Nall\nNT\n*END STEP\n";
  const std::string dat = runCcx(name, cubeDeck(text, s.length, step,
                                                "*INITIAL CONDITIONS, TYPE=TEMPERATURE\nNall, 293.15\n"));
  return sum(datBlock(dat, "temperatures"), 0, {7});
}

}  // namespace

TEST_F(HubTest, CalculixHeatsAtOneKelvinPerSecondForRhoCp) {
  const double rhoCp = 7850.0 * 434.0;
  // SI only: ccx 2.20 does not converge on this transient in millimetres (its heat flux criteria),
  // whatever the material block.
  for (const System& s : {systems[0]}) {
    const std::string tag = std::to_string(s.id);
    std::unique_ptr<MyMaterial> cp(thermalSteel(new Density(7850, kgM3), new IsotropicThermalConductivity(Float, 50, wMK),
                                                MatPropertyType::IsotropicThermalConductivity,
                                                new SpecificHeatCp(Float, 434, jKgK), MatPropertyType::SpecificHeatCp));
    EXPECT_NEAR(heatedTemperature(*cp, s, rhoCp, 10, "ccx-cp-" + tag), 303.15, 1e-3);
    // The heat capacity per volume, divided by the density for the keyword.
    auto* perVolume = new SpecificHeatRho0Cp;
    perVolume->setConstant(rhoCp, jM3K);
    std::unique_ptr<MyMaterial> rho0cp(thermalSteel(new Density(7850, kgM3), new IsotropicThermalConductivity(Float, 50, wMK),
                                                    MatPropertyType::IsotropicThermalConductivity, perVolume,
                                                    MatPropertyType::SpecificHeatRho0Cp));
    EXPECT_NEAR(heatedTemperature(*rho0cp, s, rhoCp, 10, "ccx-rho0cp-" + tag), 303.15, 1e-3);
    // c(T) = 434 + 2 (T - 293.15): rho (434 dT + dT²) = r t.
    auto* table = new SpecificHeatCp;
    table->setTable({20, 120}, celsius, {434, 634}, jKgK);
    std::unique_ptr<MyMaterial> linear(thermalSteel(new Density(7850, kgM3), new IsotropicThermalConductivity(Float, 50, wMK),
                                                    MatPropertyType::IsotropicThermalConductivity, table,
                                                    MatPropertyType::SpecificHeatCp));
    const double rt = rhoCp * 10 / 7850.0;
    const double dT = (-434.0 + std::sqrt(434.0 * 434.0 + 4.0 * rt)) / 2.0;
    EXPECT_NEAR(heatedTemperature(*linear, s, rhoCp, 10, "ccx-cpt-" + tag), 293.15 + dT, 5e-3);
  }
}

namespace {

// The first eigenfrequency in the .dat text, in cycles per time unit; NaN when there is none.
double firstFrequency(const std::string& dat) {
  const std::size_t at = dat.find("E I G E N V A L U E   O U T P U T");
  if (at == std::string::npos) return std::nan("");
  std::istringstream in(dat.substr(at));
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    int mode;
    double eigenvalue, radians, cycles;
    if (fields >> mode >> eigenvalue >> radians >> cycles && mode == 1) return cycles;
  }
  return std::nan("");
}

}  // namespace

// A material file exported in any unit system, with a mesh, times and temperatures in that
// system's units, gives CalculiX the answers of SI in those units: the temperature of a cube
// heated through one face (conductivity over density and specific heat), the frequency of a held
// cube (modulus over density) and the stress of a held cube heated by 100 K (modulus, expansion
// and its reference temperature).
TEST_F(HubTest, CalculixAnswersAMaterialFileOfEverySystemAsInSI) {
  kvUnit::UnitsHub& hub = *kvUnit::UnitsHub::_pcSingleton;
  const kvUnit::UnitSystemsDS before = hub.systems;
  hub.systems.system = kvUnit::UnitSystemType(1);  // the steel's modulus is entered in Pa
  std::unique_ptr<MyMaterial> steel(kvMatTest::thermalSteel());
  double heatedSI = 0, frequencySI = 0;
  for (const kvMatTest::OwnUnits& s : kvMatTest::everySystem()) {
    const std::string tag = std::to_string(s.system);
    SCOPED_TRACE("system " + tag);
    hub.systems.system = kvUnit::UnitSystemType(s.system);
    hub.systems.temperature = celsius;
    const std::string file = kvMatTest::scratch("every-system.inp");
    ASSERT_TRUE(MaterialHub::_pcSingleton->exportScript(kvCAE::SOLVER_ABAQUS, QString::fromStdString(file), {steel.get()}));
    const std::string material = kvMatTest::readFile(file);
    const double a = 0.1 / s.length, duration = 300.0 / s.time;
    const std::string cold = DeckText::number(s.fromKelvin(293.15)), hot = DeckText::number(s.fromKelvin(393.15));
    const std::string initial = "*INITIAL CONDITIONS, TYPE=TEMPERATURE\nNall, " + cold + "\n";
    const std::string heating = "*STEP, INC=1000\n*HEAT TRANSFER, DIRECT\n" + DeckText::number(duration / 50) + ", " +
                                DeckText::number(duration) + "\n*BOUNDARY\nZMAX, 11, 11, " + hot +
                                "\n*NODE PRINT, NSET=Nall\nNT\n*END STEP\n";
    const double heated = sum(datBlock(runCcx("ccx-heat-" + tag, cubeDeck(material, a, heating, initial)), "temperatures"), 0, {1});
    const double heatedK = s.temperature == 0 ? heated : s.temperature == 1 ? (heated + 459.67) / 1.8 : heated / 1.8;
    if (s.system == 1) heatedSI = heated;
    EXPECT_GT(heatedSI, 330.0);
    EXPECT_NEAR(heatedK, heatedSI, 1e-3) << material;
    // CalculiX's eigenvalue solver misses eigenvalues below about 1 (an SI cube of E = 0.21 Pa
    // gives 0.0412 Hz for 0.00653): the microsecond and nanosecond systems' are below it.
    if (s.time == 1.0) {
      const double frequency =
          firstFrequency(runCcx("ccx-mode-" + tag, cubeDeck(material, a, "*BOUNDARY\nZMIN, 1, 3\n*STEP\n*FREQUENCY\n1\n*END STEP\n")));
      if (s.system == 1) frequencySI = frequency;
      EXPECT_GT(frequencySI, 1000.0);
      EXPECT_NEAR(frequency / s.time / frequencySI, 1.0, 1e-6) << material;
    }
    const std::string held = "*STEP\n*STATIC\n*BOUNDARY\nNall, 1, 3\n*TEMPERATURE\nNall, " + hot +
                             "\n*EL PRINT, ELSET=Eall\nS\n*END STEP\n";
    const Rows stresses = datBlock(runCcx("ccx-held-" + tag, cubeDeck(material, a, held, initial)), "stresses");
    ASSERT_EQ(stresses.count(1), 1u);
    ASSERT_GE(stresses.at(1).size(), 2u);
    EXPECT_NEAR(stresses.at(1)[1] / s.fromSI(-210e9 * 1.2e-5 * 100 / (1 - 2 * 0.3), 1, -1, -2, 0), 1.0, 1e-6) << material;
  }
  hub.systems = before;
}

namespace {

// The z displacement of the top corner of a freely expanding cube heated from 293.15 K to
// `temperature`, per length unit (the strain).
double freeStrain(MyMaterial& m, const System& s, double temperature, const std::string& name) {
  bool ok = false;
  const std::string text = written([&](std::ofstream& out) {
    return m.writeToSolver(out, kvCAE::SOLVER_CALCULIX, kvCAE::PHYSICS_STRUCTURAL, 7, s.id);
  }, &ok);
  EXPECT_TRUE(ok) << text;
  const std::string step = "*STEP\n*STATIC\n*BOUNDARY\n1, 1, 3\n2, 2, 3\n4, 1, 1\n4, 3, 3\n3, 3, 3\n"
                           "*TEMPERATURE\nNall, " + DeckText::number(temperature) +
                           "\n*NODE PRINT, NSET=Nall\nU\n*END STEP\n";
  const std::string dat = runCcx(name, cubeDeck(text, s.length, step,
                                                "*INITIAL CONDITIONS, TYPE=TEMPERATURE\nNall, 293.15\n"));
  return sum(datBlock(dat, "displacements"), 2, {7}) / s.length;
}

MyMaterial* expanding(MyMaterialProperty* p, MatPropertyType kind) {
  MyMaterial* m = kvMatTest::steel(7, "Steel");
  m->addMatProperty(kind, p);
  return m;
}

}  // namespace

TEST_F(HubTest, CalculixExpandsFreelyByTheIntegralOfTheCoefficient) {
  for (const System& s : systems) {
    const std::string tag = std::to_string(s.id);
    std::unique_ptr<MyMaterial> secant(expanding(new IsotropicThermalExpansion(1.2e-5, perC, 20, celsius),
                                                 MatPropertyType::IsotropicThermalExpansion));
    EXPECT_NEAR(freeStrain(*secant, s, 393.15, "ccx-a531-" + tag), 1.2e-3, 1e-8);
    auto* secantTable = new IsotropicThermalExpansion(unsetValue(), perC, 20, celsius);
    secantTable->setTable({20, 120}, celsius, {1.1e-5, 1.3e-5}, perC);
    std::unique_ptr<MyMaterial> st(expanding(secantTable, MatPropertyType::IsotropicThermalExpansion));
    EXPECT_NEAR(freeStrain(*st, s, 393.15, "ccx-a531t-" + tag), 1.3e-3, 1e-8);
    // The same secants about 50 °C, from 20 °C: the strain at 120 °C less the one at the start,
    // 1.3e-5 * 70 + 1.1e-5 * 30.
    auto* aboutFifty = new IsotropicThermalExpansion(unsetValue(), perC, 50, celsius);
    aboutFifty->setTable({20, 120}, celsius, {1.1e-5, 1.3e-5}, perC);
    std::unique_ptr<MyMaterial> s50(expanding(aboutFifty, MatPropertyType::IsotropicThermalExpansion));
    EXPECT_NEAR(freeStrain(*s50, s, 393.15, "ccx-a531t50-" + tag), 1.3e-5 * 70 + 1.1e-5 * 30, 1e-8);
    std::unique_ptr<MyMaterial> instant(expanding(new IsotropicInstantaneousThermalExpansion(Float, 1.2e-5, perC),
                                                  MatPropertyType::IsotropicInstantaneousThermalExpansion));
    EXPECT_NEAR(freeStrain(*instant, s, 393.15, "ccx-a530-" + tag), 1.2e-3, 1e-8);
    // alpha from 1.1e-5 to 1.3e-5 over 20 to 120 °C: the strain is its integral, 1.2e-3.
    auto* instantTable = new IsotropicInstantaneousThermalExpansion;
    instantTable->setTable({20, 120}, celsius, {1.1e-5, 1.3e-5}, perC);
    std::unique_ptr<MyMaterial> it(expanding(instantTable, MatPropertyType::IsotropicInstantaneousThermalExpansion));
    EXPECT_NEAR(freeStrain(*it, s, 393.15, "ccx-a530t-" + tag), 1.2e-3, 1e-8);
    // Half way: integral of 1.1e-5 + 2e-8 (T - 20) over 50 K.
    EXPECT_NEAR(freeStrain(*it, s, 343.15, "ccx-a530h-" + tag), 1.1e-5 * 50 + 1e-8 * 2500, 1e-8);
  }
}

TEST_F(HubTest, CalculixWeighsTheDensityTableAtItsTemperature) {
  // The base reaction of a cube under its weight, once with a constant density of 7850 and once
  // with a table from 7850 to 7750 over 20 to 120 °C at 70 °C: their ratio is 7800 / 7850.
  auto reaction = [](const System& s, bool table) {
    std::unique_ptr<MyMaterial> m(kvMatTest::steel(7, "Steel"));
    if (table)
      static_cast<Density*>(m->getMatProperty(MatPropertyType::Density))
          ->setTable({20, 120}, celsius, {7850, 7750}, kgM3);
    bool ok = false;
    const std::string text = written([&](std::ofstream& out) {
      return m->writeToSolver(out, kvCAE::SOLVER_CALCULIX, kvCAE::PHYSICS_STRUCTURAL, 7, s.id);
    }, &ok);
    EXPECT_TRUE(ok);
    const double g = 9.81 * s.length;  // m/s² in the deck's units
    const std::string step = "*STEP\n*STATIC\n*BOUNDARY\nZMIN, 1, 3\n*TEMPERATURE\nNall, 343.15\n"
                             "*DLOAD\nEall, GRAV, " + DeckText::number(g) +
                             ", 0, 0, -1\n*NODE PRINT, NSET=ZMIN\nRF\n*END STEP\n";
    const std::string dat = runCcx("ccx-rho-" + std::to_string(s.id) + (table ? "t" : "c"),
                                   cubeDeck(text, s.length, step, "*INITIAL CONDITIONS, TYPE=TEMPERATURE\nNall, 343.15\n"));
    return sum(datBlock(dat, "forces"), 2, {1, 2, 3, 4});
  };
  for (const System& s : systems) {
    const double constant = reaction(s, false);
    EXPECT_GT(constant, 0.0);
    EXPECT_NEAR(reaction(s, true) / constant, 7800.0 / 7850.0, 1e-6);
  }
}

// ---- orthotropic expansion, fluids and gases

TEST_F(HubTest, OrthotropicExpansionChecksAndLines) {
  OrthotropicThermalExpansion fresh;
  EXPECT_EQ(fresh.getSeparatorCellType(), Group);
  EXPECT_EQ(fresh.checkInputs(), Interface::Undefined);
  OrthotropicThermalExpansion noRef(1e-5, perC, 2e-5, perC, 3e-5, perC, unsetValue(), celsius);
  EXPECT_EQ(noRef.checkInputs(), Interface::Undefined);
  OrthotropicThermalExpansion s(1e-5, perC, 2e-5, perC, 3e-5, perC, 20, celsius);
  EXPECT_EQ(s.checkInputs(), Interface::Valid);
  OrthotropicInstantaneousThermalExpansion i(1e-5, perC, -2e-5, perC, 3e-5, perC);
  EXPECT_EQ(i.checkInputs(), Interface::Valid);  // a coefficient may be negative
  EXPECT_EQ(lines([&](std::ofstream& out, const MaterialWriterDS& data) { return s.writeToAbaqus(out, data); }),
            "    *Expansion, Type=ORTHO, Zero=293.15\n        1e-05, 2e-05, 3e-05\n");
  EXPECT_EQ(lines([&](std::ofstream& out, const MaterialWriterDS& data) { return i.writeToAbaqus(out, data); }),
            "    *Expansion, Type=ORTHO, Zero=0\n        1e-05, -2e-05, 3e-05\n");
  bool ok = true;
  MaterialWriterDS data(3, "Steel", SI, false);
  EXPECT_EQ(lines([&](std::ofstream& out, const MaterialWriterDS& r) { return noRef.writeToAbaqus(out, r); }, &ok, &data), "");
  EXPECT_TRUE(data.failed);
  EXPECT_EQ(lines([&](std::ofstream& out, const MaterialWriterDS& r) { return s.writeToRadioss(out, r); }, &ok), "");
  EXPECT_FALSE(ok);
  // A unit change converts the component and its table.
  s.component(1).unit.setValue(long(s.component(1).unitClass->GetEnumIndex(UnitType(38))));  // 1/°F
  EXPECT_NEAR(s.component(1).value.getValue(), 2e-5 / 1.8, 1e-20);
  EXPECT_NEAR(s.getCoreTableData(OrthotropicExpansionForm::sCTEY)->getDblValByRowColumn(0, 1), 2e-5 / 1.8, 1e-20);
  EXPECT_NEAR(value(s, OrthotropicExpansionForm::sCTEY), 2e-5, 1e-20);
}

TEST_F(HubTest, CalculixExpandsEachAxisOfTheOrthotropicBlocks) {
  for (const System& s : systems) {
    const std::string tag = std::to_string(s.id);
    for (bool secant : {true, false}) {
      MyMaterialProperty* p = secant ? static_cast<MyMaterialProperty*>(new OrthotropicThermalExpansion(
                                           1e-5, perC, 2e-5, perC, 3e-5, perC, 20, celsius))
                                     : new OrthotropicInstantaneousThermalExpansion(1e-5, perC, 2e-5, perC, 3e-5, perC);
      std::unique_ptr<MyMaterial> m(expanding(p, secant ? MatPropertyType::OrthotropicThermalExpansion
                                                        : MatPropertyType::OrthotropicInstantaneousThermalExpansion));
      bool ok = false;
      const std::string text = written([&](std::ofstream& out) {
        return m->writeToSolver(out, kvCAE::SOLVER_CALCULIX, kvCAE::PHYSICS_STRUCTURAL, 7, s.id);
      }, &ok);
      ASSERT_TRUE(ok) << text;
      const std::string step = "*STEP\n*STATIC\n*BOUNDARY\n1, 1, 3\n2, 2, 3\n4, 1, 1\n4, 3, 3\n3, 3, 3\n"
                               "*TEMPERATURE\nNall, 393.15\n*NODE PRINT, NSET=Nall\nU\n*END STEP\n";
      const std::string dat = runCcx(std::string("ccx-ortho-") + (secant ? "s-" : "i-") + tag,
                                     cubeDeck(text, s.length, step, "*INITIAL CONDITIONS, TYPE=TEMPERATURE\nNall, 293.15\n"));
      const Rows u = datBlock(dat, "displacements");
      for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(sum(u, std::size_t(axis), {7}) / s.length, (axis + 1) * 1e-3, 1e-8) << tag << " axis " << axis;
    }
  }
}

// A cube of the orthotropic elasticity alone, held on its three minimum faces by the normal and
// pulled by sigma on the maximum face of one axis after the other: ccx strains it by sigma / E_i
// along the pull and contracts it by the major ratios, nu_ij sigma / E_i for j past i and
// nu_ji sigma / E_i = nu_ij sigma / E_j for j before i, in SI and in mm-t-s.
TEST_F(HubTest, CalculixPullsTheOrthotropicCubeAlongEachAxis) {
  const UnitType pa = UnitType(51);
  const double E[3] = {12e9, 1e9, 0.5e9}, sigma = 1e6;
  // nu[i][j]: the ratio of the contraction along j to the strain of a pull along i.
  const double nuXY = 0.4, nuYZ = 0.3, nuXZ = 0.35;
  const double nu[3][3] = {{1, nuXY, nuXZ}, {nuXY * E[1] / E[0], 1, nuYZ}, {nuXZ * E[2] / E[0], nuYZ * E[2] / E[1], 1}};
  const char* faces[3] = {"XMAX", "YMAX", "ZMAX"};
  for (const System& s : {systems[0], systems[1]}) {
    std::unique_ptr<MyMaterial> m(new MyMaterial(7, "Wood"));
    m->addMatProperty(MatPropertyType::OrthotropicElasticity,
                      new OrthotropicElasticity(E[0], E[1], E[2], nuXY, nuYZ, nuXZ, 0.7e9, 0.1e9, 0.6e9, pa, pa, pa, pa,
                                                pa, pa));
    bool ok = false;
    const std::string text = written([&](std::ofstream& out) {
      return m->writeToSolver(out, kvCAE::SOLVER_CALCULIX, kvCAE::PHYSICS_STRUCTURAL, 7, s.id);
    }, &ok);
    ASSERT_TRUE(ok) << text;
    for (int pull = 0; pull < 3; ++pull) {
      const std::string tag = std::to_string(s.id) + " pull " + std::to_string(pull);
      // sigma over the face of 1 m^2, a quarter at each of its nodes, in the deck's force unit.
      const std::string quarter = DeckText::number(sigma / 4.0 * s.force);
      const std::string step = "*STEP\n*STATIC\n*BOUNDARY\nXMIN, 1, 1\nYMIN, 2, 2\nZMIN, 3, 3\n*CLOAD\n" +
                               std::string(faces[pull]) + ", " + std::to_string(pull + 1) + ", " + quarter +
                               "\n*NODE PRINT, NSET=Nall\nU\n*END STEP\n";
      const std::string dat = runCcx("ccx-ortho-pull-" + std::to_string(s.id) + "-" + std::to_string(pull),
                                     cubeDeck(text, s.length, step));
      const Rows u = datBlock(dat, "displacements");
      const double along = sigma / E[pull];
      for (int axis = 0; axis < 3; ++axis) {
        const double expected = axis == pull ? along : -nu[pull][axis] * along;
        EXPECT_NEAR(sum(u, std::size_t(axis), {7}) / s.length, expected, 1e-6 * along) << tag << " axis " << axis
                                                                                      << "\n" << text;
      }
    }
  }
}

TEST_F(HubTest, FluidPropertyChecksAndDefaults) {
  struct Case {
    const char* what;
    std::function<MyMaterialProperty*()> make;
    Interface::eKVObjectState expected;
  };
  const std::vector<Case> cases{
      {"dynamic unset", [] { return new DynamicViscosity; }, Interface::Undefined},
      {"dynamic 0", [] { return new DynamicViscosity(Float, 0, kvUnit::UNIT_NONE); }, Interface::Error},
      {"dynamic 1.8e-5", [] { return new DynamicViscosity(Float, 1.8e-5, kvUnit::UNIT_NONE); }, Interface::Valid},
      {"kinematic 0", [] { return new KinematicViscosity(0, kvUnit::UNIT_NONE); }, Interface::Valid},
      {"kinematic -1e-6", [] { return new KinematicViscosity(-1e-6, kvUnit::UNIT_NONE); }, Interface::Error},
      {"gas 0", [] { return new SpecificGasConstant(Float, 0, jKgK); }, Interface::Error},
      {"gas 287.05", [] { return new SpecificGasConstant(Float, 287.05, jKgK); }, Interface::Valid},
      {"laminar 0", [] { return new LemalarPrandtlNumber(0); }, Interface::Error},
      {"laminar 0.71", [] { return new LemalarPrandtlNumber(0.71); }, Interface::Valid},
      {"turbulent 0", [] { return new TurbulentPrandtlNumber(0); }, Interface::Valid},
      {"turbulent -0.1", [] { return new TurbulentPrandtlNumber(-0.1); }, Interface::Error},
  };
  for (const Case& c : cases) {
    std::unique_ptr<MyMaterialProperty> p(c.make());
    EXPECT_EQ(p->checkInputs(), c.expected) << c.what;
  }
  // The cutoff pressure defaults to -1e30 (no cavitation) in the default pressure unit.
  KinematicViscosity k(1e-6, kvUnit::UNIT_NONE);
  EXPECT_EQ(k.cutoff().value.getValue(), -1e30);
  EXPECT_EQ(k.cutoff().selectedUnit(), kvUnit::UnitsHub::_pcSingleton->getDefaultUnitType(kvUnit::kvQuantity(13)));
  EXPECT_FALSE(k.cutoff().value.StatusBits.test(matApp::Property::InvalidValue));
  k.cutoff().value.setValue(100.0);
  EXPECT_TRUE(k.cutoff().value.StatusBits.test(matApp::Property::InvalidValue));
  // Prandtl numbers are dimensionless; a table may start below 0 °C.
  LemalarPrandtlNumber pr(0.71);
  EXPECT_EQ(pr.getUnitType(), kvUnit::UNIT_DIMENSIONLESS);
  EXPECT_DOUBLE_EQ(value(pr, "Lamalar Prandtl Number"), 0.71);
  SeparatorVariantType cell{};
  double v = 0;
  std::vector<double> xs, ys;
  EXPECT_FALSE(pr.getPropertyValueByName("Laminar Prandtl Number", cell, v, xs, ys));
  ASSERT_TRUE(pr.setTable({-20, 20}, celsius, {0.72, 0.71}, kvUnit::UNIT_DIMENSIONLESS));
  EXPECT_EQ(pr.checkInputs(), Interface::Valid);
  // A kind the factory makes for each type.
  for (MatPropertyType kind : {MatPropertyType::DynamicViscosity, MatPropertyType::KinematicViscosity,
                               MatPropertyType::SpecificGasConstant, MatPropertyType::LemalarPrandtlNumber,
                               MatPropertyType::TurbulentPrandtlNumber, MatPropertyType::OrthotropicThermalExpansion,
                               MatPropertyType::OrthotropicInstantaneousThermalExpansion}) {
    std::unique_ptr<MyMaterialProperty> p(MaterialPropertyFactory::Get().CreateMaterialProperty(kind));
    ASSERT_NE(p, nullptr) << int(kind);
    EXPECT_EQ(p->getMatPropType(), kind);
    EXPECT_EQ(p->checkInputs(), Interface::Undefined) << int(kind);
  }
}

// The editor shows each row's description as its tooltip: the cutoff pressure's value row tells
// what the cutoff must be, its unit selector says nothing of its own.
TEST_F(HubTest, FluidParameterRowsCarryTheirDescriptions) {
  KinematicViscosity k(1e-6, kvUnit::UNIT_NONE);
  const char* value = k.getPropertyTooltip(&k.cutoff().value);
  ASSERT_NE(value, nullptr);
  EXPECT_STREQ(value, "Cutoff pressure must be a negative value. Default = -1e30.");
  EXPECT_EQ(k.getPropertyTooltip(&k.cutoff().unit), nullptr);
  // A second viscosity reads the same rows of the class's table.
  KinematicViscosity other(2e-6, kvUnit::UNIT_NONE);
  EXPECT_STREQ(other.cutoff().value.getTooltip(), "Cutoff pressure must be a negative value. Default = -1e30.");
}

TEST_F(HubTest, FluidConstantsOfTablesOnTheirOwnTemperatures) {
  // ccx reads each column of *FLUID CONSTANTS on the straight line between its rows and holds the
  // end values beyond them. Tables of the specific heat and the viscosity over temperatures of
  // their own go out as one row per temperature of either; read so, the rows give both tables
  // at every temperature. Two temperatures that the deck would print alike are refused.
  struct Case {
    const char* name;
    std::vector<double> cpT, cpV, muT, muV;  // °C; J/(kg K); Pa s
    bool written;
  };
  const Case cases[] = {
      {"same", {20, 120}, {1007, 1012}, {20, 120}, {1.8e-5, 2.3e-5}, true},
      {"overlapping", {20, 120}, {1007, 1012}, {0, 50, 200}, {1.7e-5, 2.0e-5, 2.6e-5}, true},
      {"apart", {-50, 0}, {1000, 1005}, {100, 300, 400}, {2.2e-5, 3.0e-5, 3.3e-5}, true},
      {"one inside the other", {0, 400}, {1005, 1070}, {100, 101}, {2.2e-5, 2.21e-5}, true},
      {"alike in print", {20, 120}, {1007, 1012}, {20.000000000001, 100}, {1.8e-5, 2.2e-5}, false},
  };
  auto held = [](const std::vector<double>& t, const std::vector<double>& v, double at) {
    if (at <= t.front()) return v.front();
    if (at >= t.back()) return v.back();
    std::size_t i = 1;
    while (t[i] < at) ++i;
    return v[i - 1] + (v[i] - v[i - 1]) * (at - t[i - 1]) / (t[i] - t[i - 1]);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MyMaterial m(5, "Air");
    auto* cp = new SpecificHeatCp;
    cp->setTable(c.cpT, celsius, c.cpV, jKgK);
    m.addMatProperty(MatPropertyType::SpecificHeatCp, cp);
    auto* mu = new DynamicViscosity;
    mu->setTable(c.muT, celsius, c.muV, UnitType(1301));
    m.addMatProperty(MatPropertyType::DynamicViscosity, mu);
    Messages messages;
    bool ok = false;
    MaterialWriterDS data(5, "Air", SI, false);
    const std::string text =
        lines([&](std::ofstream& out, const MaterialWriterDS& r) { return mu->writeToAbaqus(out, r); }, &ok, &data);
    EXPECT_EQ(!data.failed, c.written) << text << messages.errors;
    if (!c.written) {
      EXPECT_EQ(text, "");
      EXPECT_NE(messages.errors.find("12 digits"), std::string::npos) << messages.errors;
      continue;
    }
    ASSERT_EQ(text.rfind("    *FLUID CONSTANTS\n", 0), 0u) << text;
    std::vector<double> t, cps, mus;
    std::istringstream in(text.substr(text.find('\n') + 1));
    for (std::string row; std::getline(in, row);) {
      double a, b, k;
      char comma1, comma2;
      std::istringstream fields(row);
      ASSERT_TRUE(fields >> a >> comma1 >> b >> comma2 >> k) << row;
      cps.push_back(a);
      mus.push_back(b);
      t.push_back(k - 273.15);
    }
    ASSERT_FALSE(t.empty());
    for (std::size_t i = 1; i < t.size(); ++i) EXPECT_LT(t[i - 1], t[i]) << text;
    for (double at = -100; at <= 500; at += 2.5) {
      EXPECT_NEAR(held(t, cps, at), held(c.cpT, c.cpV, at), 1e-9 * 1070) << at << "\n" << text;
      EXPECT_NEAR(held(t, mus, at), held(c.muT, c.muV, at), 1e-9 * 3.3e-5) << at << "\n" << text;
    }
  }
}

TEST_F(HubTest, FluidLinesForEachSolver) {
  MyMaterial m(5, "Air");
  auto* mu = new DynamicViscosity(Float, 1.8e-5, UnitType(1301));
  m.addMatProperty(MatPropertyType::DynamicViscosity, mu);
  bool ok = true;
  MaterialWriterDS noCp(5, "Air", SI, false);
  EXPECT_EQ(lines([&](std::ofstream& out, const MaterialWriterDS& r) { return mu->writeToAbaqus(out, r); }, &ok, &noCp), "");
  EXPECT_TRUE(noCp.failed);
  auto* cp = new SpecificHeatCp(Float, 1007, jKgK);
  m.addMatProperty(MatPropertyType::SpecificHeatCp, cp);
  const double mu0 = value(*mu);
  EXPECT_EQ(lines([&](std::ofstream& out, const MaterialWriterDS& r) { return mu->writeToAbaqus(out, r); }),
            "    *FLUID CONSTANTS\n        1007, " + DeckText::number(mu0) + ", 295.15\n");
  // A suppressed specific heat is not the material's.
  cp->getSuppressProperty()->setValueNoEvent(true);
  MaterialWriterDS suppressed(5, "Air", SI, false);
  EXPECT_EQ(lines([&](std::ofstream& out, const MaterialWriterDS& r) { return mu->writeToAbaqus(out, r); }, &ok, &suppressed), "");
  EXPECT_TRUE(suppressed.failed);
  cp->getSuppressProperty()->setValueNoEvent(false);
  // Tables go out as rows.
  cp->setTable({20, 120}, celsius, {1007, 1012}, jKgK);
  EXPECT_EQ(lines([&](std::ofstream& out, const MaterialWriterDS& r) { return mu->writeToAbaqus(out, r); }),
            "    *FLUID CONSTANTS\n        1007, " + DeckText::number(mu0) + ", 293.15\n        1012, " +
                DeckText::number(mu0) + ", 393.15\n");
  EXPECT_EQ(lines([&](std::ofstream& out, const MaterialWriterDS& r) { return mu->writeToElmer(out, r); }),
            "  Viscosity = " + DeckText::number(mu0) + "\n");

  auto* nu = new KinematicViscosity(1.5e-5, kvUnit::UNIT_NONE);
  m.addMatProperty(MatPropertyType::KinematicViscosity, nu);
  MaterialWriterDS noDensity(5, "Air", SI, false);
  EXPECT_EQ(lines([&](std::ofstream& out, const MaterialWriterDS& r) { return nu->writeToRadioss(out, r); }, &ok, &noDensity), "");
  EXPECT_TRUE(noDensity.failed);
  m.addMatProperty(MatPropertyType::Density, new Density(1.2, kgM3));
  const std::string card =
      lines([&](std::ofstream& out, const MaterialWriterDS& r) { return nu->writeToRadioss(out, r); });
  EXPECT_EQ(card, "/MAT/HYD_VISC/3/1\nSteel\n#              RHO_I              RHO_0\n                 1.2\n"
                  "#                 Nu                Pmin\n" + field(value(*nu)) + field(-1e30) + "\n")
      << card;
  EXPECT_EQ(field(-1e30), "              -1e+30");

  SpecificGasConstant r(Float, 287.05, jKgK);
  EXPECT_EQ(lines([&](std::ofstream& out, const MaterialWriterDS& d) { return r.writeToAbaqus(out, d); }),
            "    *SPECIFIC GAS CONSTANT\n        287.05\n");
  SpecificGasConstant table;
  table.setTable({20, 120}, celsius, {287, 288}, jKgK);
  MaterialWriterDS refused(5, "Air", SI, false);
  EXPECT_EQ(lines([&](std::ofstream& out, const MaterialWriterDS& d) { return table.writeToAbaqus(out, d); }, &ok, &refused), "");
  EXPECT_TRUE(refused.failed);
}

// The OpenRadioss card of a fluid property of the material "Water", whether it was written and
// whether its record was marked failed.
struct FluidCard {
  bool ok = false, failed = false;
  std::string card;
};
FluidCard fluidCard(KinematicViscosity& nu) {
  FluidCard out;
  MaterialWriterDS record(3, "Water", SI, false);
  out.card = lines([&](std::ofstream& file, const MaterialWriterDS& r) { return nu.writeToRadioss(file, r); }, &out.ok,
                   &record);
  out.failed = record.failed;
  return out;
}

// The cutoff pressure of the fluid card must be negative; one of 0 or above carries the invalid
// mark, under which a change of its unit leaves the number as typed. The card wrote it all the
// same: a cutoff typed as 100 kPa and then shown in MPa went out as 100 MPa. A marked cutoff is
// refused as other marked values are; a negative one follows its unit.
TEST_F(HubTest, TheFluidCardRefusesACutoffPressureThatIsNotNegative) {
  const UnitType kPa = UnitType(64), MPa = UnitType(56);
  const struct {
    double typed;
    bool written;
    double pmin;  // in Pa, once shown in MPa
  } cases[] = {{-100, true, -1e5}, {100, false, 0}, {0, false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    MyMaterial m(3, "Water");
    m.addMatProperty(MatPropertyType::Density, new Density(1000, kgM3));
    auto* nu = new KinematicViscosity(1e-6, kvUnit::UNIT_NONE);
    m.addMatProperty(MatPropertyType::KinematicViscosity, nu);
    ASSERT_TRUE(nu->cutoff().assign(c.typed, kPa));
    nu->onChanged(&nu->cutoff().value);
    nu->cutoff().unit.setValue(long(nu->cutoff().unitClass->GetEnumIndex(MPa)));
    const FluidCard out = fluidCard(*nu);
    EXPECT_EQ(out.ok, c.written) << out.card;
    EXPECT_EQ(out.failed, !c.written);
    if (c.written) {
      EXPECT_NE(out.card.find("#                 Nu                Pmin\n" + field(value(*nu)) + field(c.pmin) + "\n"),
                std::string::npos)
          << out.card;
    } else {
      EXPECT_EQ(out.card, "");
    }
  }
}

// A copy of the fluid property takes the cutoff's invalid mark with its number: without it, a
// copy of a cutoff of 0 or above went out on the card, and a copy of a negative cutoff onto one
// that was marked was refused.
TEST_F(HubTest, ACopyOfTheFluidPropertyKeepsWhetherItsCutoffIsRefused) {
  const UnitType kPa = UnitType(64);
  const struct {
    double source, target;
    bool written;
  } cases[] = {{100, -100, false}, {-100, 100, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    auto fluid = [&](double cutoff) {
      auto* nu = new KinematicViscosity(1e-6, kvUnit::UNIT_NONE);
      EXPECT_TRUE(nu->cutoff().assign(cutoff, kPa));
      nu->onChanged(&nu->cutoff().value);
      return nu;
    };
    MyMaterial original(3, "Water"), m(3, "Water");
    auto* source = fluid(c.source);
    auto* nu = fluid(c.target);
    for (auto [material, property] : {std::pair{&original, source}, std::pair{&m, nu}}) {
      material->addMatProperty(MatPropertyType::Density, new Density(1000, kgM3));
      material->addMatProperty(MatPropertyType::KinematicViscosity, property);
    }
    nu->deepCopy(*source);
    Messages console;
    const FluidCard out = fluidCard(*nu);
    EXPECT_EQ(out.ok, c.written) << out.card;
    EXPECT_EQ(out.failed, !c.written);
    EXPECT_EQ(console.errors.find("must be a negative value") != std::string::npos, !c.written) << console.errors;
  }
}

TEST_F(HubTest, CalculixReadsTheFluidAndGasLines) {
  // A solid block with the fluid constants and the gas constant beside it still runs.
  std::unique_ptr<MyMaterial> m(thermalSteel(new Density(7850, kgM3), new IsotropicThermalConductivity(Float, 50, wMK),
                                             MatPropertyType::IsotropicThermalConductivity,
                                             new SpecificHeatCp(Float, 434, jKgK), MatPropertyType::SpecificHeatCp));
  m->addMatProperty(MatPropertyType::DynamicViscosity, new DynamicViscosity(Float, 1.8e-5, UnitType(1301)));
  m->addMatProperty(MatPropertyType::SpecificGasConstant, new SpecificGasConstant(Float, 287.05, jKgK));
  bool ok = false;
  const std::string text = block(*m, SI, &ok);
  ASSERT_TRUE(ok) << text;
  EXPECT_NE(text.find("*FLUID CONSTANTS"), std::string::npos);
  EXPECT_NE(text.find("*SPECIFIC GAS CONSTANT"), std::string::npos);
  const std::string dat = runCcx("ccx-fluid", cubeDeck(text, 1.0, steadyStep("ZMIN", "ZMAX")));
  EXPECT_NEAR(sum(datBlock(dat, "heat generation"), 0, {5, 6, 7, 8}), 5000.0, 0.05);
}

TEST_F(HubTest, FluidPropertiesRoundTrip) {
  std::vector<MyMaterial*> materials{new MyMaterial(1, "Fluids")};
  materials[0]->addMatProperty(MatPropertyType::KinematicViscosity,
                               new KinematicViscosity(1.0 / 3.0 * 1e-5, kvUnit::UNIT_NONE, -12345.678901234567, UnitType(51)));
  auto* mu = new DynamicViscosity;
  mu->setTable({-10, 20, 90}, celsius, {1.8e-5, 1.81e-5, 2.1e-5}, mu->unit());
  materials[0]->addMatProperty(MatPropertyType::DynamicViscosity, mu);
  materials[0]->addMatProperty(MatPropertyType::SpecificGasConstant, new SpecificGasConstant(Float, 287.05000000000001, jKgK));
  materials[0]->addMatProperty(MatPropertyType::LemalarPrandtlNumber, new LemalarPrandtlNumber(0.1 + 0.2));
  auto* turbulent = new TurbulentPrandtlNumber;
  turbulent->setTable({-40, 0}, celsius, {0.85, 0.9}, kvUnit::UNIT_DIMENSIONLESS);
  materials[0]->addMatProperty(MatPropertyType::TurbulentPrandtlNumber, turbulent);
  materials[0]->addMatProperty(MatPropertyType::OrthotropicInstantaneousThermalExpansion,
                               new OrthotropicInstantaneousThermalExpansion(1e-5, perC, 1.0 / 3.0, perK, 3e-5, perC));
  const std::string first = kvMatTest::scratch("fluid-1.kvmat"), second = kvMatTest::scratch("fluid-2.kvmat");
  ASSERT_TRUE(writeDb(first, materials));
  std::vector<MyMaterial*> back;
  ASSERT_TRUE(readDb(first, back));
  ASSERT_EQ(back.size(), 1u);
  auto* k = static_cast<KinematicViscosity*>(back[0]->getMatProperty(MatPropertyType::KinematicViscosity));
  EXPECT_EQ(bits(k->constant()), bits(1.0 / 3.0 * 1e-5));
  EXPECT_EQ(bits(k->cutoff().value.getValue()), bits(-12345.678901234567));
  EXPECT_EQ(k->cutoff().selectedUnit(), UnitType(51));
  auto* t = scalar(back[0], MatPropertyType::TurbulentPrandtlNumber);
  std::vector<double> ts, vs;
  t->storedRows(ts, vs);
  EXPECT_EQ(ts, (std::vector<double>{-40, 0}));
  EXPECT_EQ(t->checkInputs(), Interface::Valid);
  EXPECT_EQ(bits(scalar(back[0], MatPropertyType::LemalarPrandtlNumber)->constant()), bits(0.1 + 0.2));
  auto* o = static_cast<OrthotropicExpansionForm*>(back[0]->getMatProperty(MatPropertyType::OrthotropicInstantaneousThermalExpansion));
  EXPECT_EQ(bits(o->component(1).value.getValue()), bits(1.0 / 3.0));
  EXPECT_EQ(o->component(1).selectedUnit(), perK);
  ASSERT_TRUE(writeDb(second, back));
  EXPECT_EQ(kvMatTest::readFile(first), kvMatTest::readFile(second));
  release(materials);
  release(back);
}

// ---- mass, damping and enthalpy

TEST_F(HubTest, MassDampingAndEnthalpy) {
  Mass mass(2.5, UnitType(0));
  EXPECT_EQ(mass.getCategory(), 27u);
  EXPECT_EQ(mass.checkInputs(), Interface::Valid);
  mass.setPropertyValueByName(nullptr, Float, 3.0, {}, {});
  EXPECT_EQ(mass.constant(), 3.0);
  EXPECT_EQ(mass.getCoreTableData(nullptr)->getDblValByRowColumn(0, 1), 2.5);  // no notification
  // A mass has no material keyword: refused, never "*Mass" inside the block; no OpenRadioss
  // density line either (kg is no kg/m³).
  bool ok = true;
  MaterialWriterDS data(3, "Steel", SI, false);
  EXPECT_EQ(lines([&](std::ofstream& out, const MaterialWriterDS& r) { return mass.writeToAbaqus(out, r); }, &ok, &data), "");
  EXPECT_TRUE(data.failed);
  EXPECT_EQ(lines([&](std::ofstream& out, const MaterialWriterDS& r) { return mass.writeToRadioss(out, r); }, &ok), "");
  EXPECT_FALSE(ok);

  struct Case {
    double value;
    Interface::eKVObjectState expected;
  };
  for (const Case& c : {Case{unsetValue(), Interface::Undefined}, Case{0.0, Interface::Valid},
                        Case{0.02, Interface::Valid}, Case{-0.01, Interface::Error}}) {
    ConstantDampingCoefficient d(c.value);
    EXPECT_EQ(d.checkInputs(), c.expected) << c.value;
  }
  ConstantDampingCoefficient damping(0.02);
  EXPECT_EQ(damping.getUnitType(), kvUnit::UNIT_DIMENSIONLESS);
  EXPECT_FALSE(damping.changePropertyAspect(kvUnit::kvQuantity(0), nullptr, kvGph::TableChangePropAspect(3), Float, 0,
                                            kelvin));
  EXPECT_FALSE(damping.changePropertyAspect(kvUnit::kvQuantity(0), nullptr, kvGph::TableChangePropAspect(1), Table, 0,
                                            kelvin));
  EXPECT_EQ(lines([&](std::ofstream& out, const MaterialWriterDS& r) { return damping.writeToAbaqus(out, r); }),
            "    *DAMPING, STRUCTURAL=0.02\n");
  // Elmer's Rayleigh coefficients are no loss factor: nothing, with a warning.
  Messages messages;
  EXPECT_EQ(lines([&](std::ofstream& out, const MaterialWriterDS& r) { return damping.writeToElmer(out, r); }, &ok), "");
  EXPECT_FALSE(ok);
  EXPECT_NE(messages.warnings.find("Warning: Steel: Constant Damping Coefficient: "), std::string::npos);

  for (double h : {-1e5, 0.0, 4.2e5}) {
    Enthalpy e(Float, h, kvUnit::UNIT_NONE);
    EXPECT_EQ(e.checkInputs(), Interface::Valid) << h;  // its zero is arbitrary
  }
  Enthalpy e(Float, 4.2e5, kvUnit::UNIT_NONE);
  EXPECT_EQ(lines([&](std::ofstream& out, const MaterialWriterDS& r) { return e.writeToElmer(out, r); }),
            "  Enthalpy = " + DeckText::number(value(e)) + "\n");
  EXPECT_EQ(lines([&](std::ofstream& out, const MaterialWriterDS& r) { return e.writeToAbaqus(out, r); }, &ok), "");
  EXPECT_FALSE(ok);

  // Round trip of the three.
  std::vector<MyMaterial*> materials{new MyMaterial(1, "M")};
  materials[0]->addMatProperty(MatPropertyType::Mass, new Mass(1.0 / 3.0, kvUnit::UNIT_NONE));
  materials[0]->addMatProperty(MatPropertyType::ConstantDampingCoefficient, new ConstantDampingCoefficient(0.1 + 0.2));
  auto* table = new Enthalpy;
  table->setTable({20, 100, 1500}, celsius, {-1e5, 0, 1.2345678901234567e6}, table->unit());
  materials[0]->addMatProperty(MatPropertyType::Enthalpy, table);
  const std::string first = kvMatTest::scratch("mde-1.kvmat"), second = kvMatTest::scratch("mde-2.kvmat");
  ASSERT_TRUE(writeDb(first, materials));
  std::vector<MyMaterial*> back;
  ASSERT_TRUE(readDb(first, back));
  EXPECT_EQ(bits(scalar(back[0], MatPropertyType::Mass)->constant()), bits(1.0 / 3.0));
  EXPECT_EQ(bits(scalar(back[0], MatPropertyType::ConstantDampingCoefficient)->constant()), bits(0.1 + 0.2));
  std::vector<double> t, v;
  scalar(back[0], MatPropertyType::Enthalpy)->storedRows(t, v);
  EXPECT_EQ(v, (std::vector<double>{-1e5, 0, 1.2345678901234567e6}));
  ASSERT_TRUE(writeDb(second, back));
  EXPECT_EQ(kvMatTest::readFile(first), kvMatTest::readFile(second));
  release(materials);
  release(back);
}

TEST_F(HubTest, CalculixTakesTheStructuralDamping) {
  std::unique_ptr<MyMaterial> m(kvMatTest::steel(7, "Steel"));
  m->addMatProperty(MatPropertyType::ConstantDampingCoefficient, new ConstantDampingCoefficient(0.02));
  bool ok = false;
  const std::string text = written([&](std::ofstream& out) {
    return m->writeToSolver(out, kvCAE::SOLVER_CALCULIX, kvCAE::PHYSICS_STRUCTURAL, 7, SI);
  }, &ok);
  ASSERT_TRUE(ok);
  const std::string step = "*STEP\n*STATIC\n*BOUNDARY\nZMIN, 1, 3\n*CLOAD\n7, 3, 1000\n*NODE PRINT, NSET=Nall\nU\n*END STEP\n";
  const std::string dat = runCcx("ccx-damping", cubeDeck(text, 1.0, step));
  EXPECT_FALSE(datBlock(dat, "displacements").empty());
}

// ---- JWL, ALE and local coordinates

namespace {

JWL* tnt() {
  const UnitType pa = UnitType(51);
  auto* j = new JWL(3.712e11, pa, 3.231e9, pa, 4.15, 0.95, 0.3, 6930, kvUnit::UNIT_NONE, 2.1e10, pa, 7e9,
                    kvUnit::UNIT_NONE);
  return j;
}

// TNT with its density and the linear afterburning of 1e9 J/m^3 from 2 µs, in the material.
JWL* afterburningTnt(MyMaterial& m) {
  JWL* j = tnt();
  m.addMatProperty(MatPropertyType::JWL, j);
  m.addMatProperty(MatPropertyType::Density, new Density(1630, kgM3));
  j->parameter(JWL::Eadd).value.setValue(1e9);
  j->afterburning().setValue(long(2));
  j->parameter(JWL::Tstart).value.setValue(2e-6);
  return j;
}

}  // namespace

TEST_F(HubTest, JwlNeedsItsConstantsAndWritesItsCard) {
  JWL empty;
  EXPECT_EQ(empty.checkInputs(), Interface::Undefined);  // A to E0 unset
  EXPECT_TRUE(empty.afterburning().StatusBits.test(3));  // hidden while Eadd is 0
  MaterialWriterDS data(8, "TNT", SI, true);
  bool ok = true;
  EXPECT_EQ(lines([&](std::ofstream& out, const MaterialWriterDS& r) { return empty.writeToRadioss(out, r); }, &ok, &data), "");
  EXPECT_TRUE(data.failed);

  MyMaterial m(8, "TNT");
  JWL* j = tnt();
  m.addMatProperty(MatPropertyType::JWL, j);
  EXPECT_EQ(j->checkInputs(), Interface::Valid);
  MaterialWriterDS noDensity(8, "TNT", SI, true);
  EXPECT_EQ(lines([&](std::ofstream& out, const MaterialWriterDS& r) { return j->writeToRadioss(out, r); }, &ok, &noDensity), "");
  EXPECT_TRUE(noDensity.failed);
  m.addMatProperty(MatPropertyType::Density, new Density(1630, kgM3));
  MaterialWriterDS record(8, "TNT", SI, true);
  std::string card = lines([&](std::ofstream& out, const MaterialWriterDS& r) { return j->writeToRadioss(out, r); }, &ok, &record);
  EXPECT_TRUE(ok);
  const std::string v = DeckText::number(value(*j, "Detonation Velocity D"));
  EXPECT_EQ(card,
            "/MAT/JWL/8/1\nTNT\n#              RHO_I              RHO_0\n                1630\n"
            "#                  A                   B                  R1                  R2               Omega\n"
            "        371200000000          3231000000                4.15                0.95                 0.3\n"
            "#                  D                P_CJ                  E0                Eadd   I_BFRAC     Q_OPT\n" +
                field(value(*j, "Detonation Velocity D")) + "         21000000000" +
                field(value(*j, "Detonation Energy Density E0")) + "                   0         0         0\n"
                "#                 P0                 Psh          Bunreacted\n"
                "                   0                   0                   0\n");
  // Afterburning with Miller's extension adds its three parameters.
  j->parameter(JWL::Eadd).value.setValue(1e9);
  j->afterburning().setValue(long(3));
  EXPECT_FALSE(j->afterburning().StatusBits.test(3));
  EXPECT_FALSE(j->parameter(JWL::MillerA).value.StatusBits.test(3));
  EXPECT_TRUE(j->parameter(JWL::Tstart).value.StatusBits.test(3));
  card = lines([&](std::ofstream& out, const MaterialWriterDS& r) { return j->writeToRadioss(out, r); });
  EXPECT_NE(card.find("#                  a                   m                   n\n"), std::string::npos) << card;

  // Database: an index outside its list changes nothing and warns.
  j->burnFraction().setValue(long(2));
  j->afterburning().setValue(long(1));
  std::vector<MyMaterial*> materials{new MyMaterial(8, "TNT")};
  materials[0]->addMatProperty(MatPropertyType::JWL, tnt());
  auto* saved = static_cast<JWL*>(materials[0]->getMatProperty(MatPropertyType::JWL));
  saved->burnFraction().setValueNoEvent(2);
  saved->afterburning().setValueNoEvent(1);
  saved->parameter(JWL::Eadd).value.setValueNoEvent(1.0 / 3.0);
  const std::string path = kvMatTest::scratch("jwl.kvmat"), again = kvMatTest::scratch("jwl-2.kvmat");
  ASSERT_TRUE(writeDb(path, materials));
  std::vector<MyMaterial*> back;
  ASSERT_TRUE(readDb(path, back));
  auto* read = static_cast<JWL*>(back[0]->getMatProperty(MatPropertyType::JWL));
  EXPECT_EQ(read->burnFraction().getValue(), 2);
  EXPECT_EQ(read->afterburning().getValue(), 1);
  EXPECT_EQ(bits(read->parameter(JWL::Eadd).value.getValue()), bits(1.0 / 3.0));
  EXPECT_EQ(read->parameter(JWL::D).selectedUnit(), saved->parameter(JWL::D).selectedUnit());
  ASSERT_TRUE(writeDb(again, back));
  EXPECT_EQ(kvMatTest::readFile(path), kvMatTest::readFile(again));
  release(back);
  std::string hostile = kvMatTest::readFile(path);
  const std::size_t at = hostile.find("index=\"2\"");
  ASSERT_NE(at, std::string::npos);
  hostile.replace(at, 9, "index=\"7\"");
  kvMatTest::writeFile(path, hostile);
  Messages messages;
  ASSERT_TRUE(readDb(path, back));
  read = static_cast<JWL*>(back[0]->getMatProperty(MatPropertyType::JWL));
  EXPECT_EQ(read->burnFraction().getValue(), 0);
  EXPECT_TRUE(isUnset(read->parameter(JWL::A).value.getValue()));
  EXPECT_NE(messages.warnings.find("\"JWL\""), std::string::npos);
  release(back);
  release(materials);
}

// An optional constant left blank (an initial pressure, an additional energy) went into the card
// as the unset marker, 7.9e-31, and a blank additional energy, taken for one above 0, added the
// afterburning lines. A blank field goes out, which the starter reads as its default.
TEST_F(HubTest, JwlWritesAnOptionalConstantLeftBlankAsABlankField) {
  MyMaterial m(8, "TNT");
  JWL* j = tnt();
  m.addMatProperty(MatPropertyType::JWL, j);
  m.addMatProperty(MatPropertyType::Density, new Density(1630, kgM3));
  for (JWL::Parameter p : {JWL::P0, JWL::Eadd, JWL::Bunreacted}) j->parameter(p).value.setValue(kvUnit::invalidValue());
  bool ok = false;
  const std::string card = lines([&](std::ofstream& out, const MaterialWriterDS& r) { return j->writeToRadioss(out, r); }, &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(card.find("e-31"), std::string::npos) << card;
  EXPECT_EQ(card.find("Tstart"), std::string::npos) << card;
  EXPECT_EQ(card.find("#                  a"), std::string::npos) << card;
  // Eadd's field and P0's and Bunreacted's are blank; Psh keeps its 0.
  EXPECT_NE(card.find("                    " + std::string("         0         0\n")), std::string::npos) << card;
  EXPECT_NE(card.find("\n                                       0                    \n"), std::string::npos) << card;
}

// The editor switches a parameter's unit through its selector: the amount stays, as with every
// other property, so that the card after the switch is the card before it.
TEST_F(HubTest, JwlUnitSwitchKeepsEachAmount) {
  MyMaterial m(8, "TNT");
  JWL* j = afterburningTnt(m);
  j->parameter(JWL::Tstop).value.setValue(5e-6);
  const std::string before = lines([&](std::ofstream& out, const MaterialWriterDS& r) { return j->writeToRadioss(out, r); });
  struct Case {
    JWL::Parameter parameter;
    UnitType unit;
    double stored;  // the number the selector shows in the new unit
    double amount;  // in SI, what the value query answers
  };
  for (const Case& c : {Case{JWL::A, UnitType(65), 371.2, 3.712e11}, Case{JWL::Pcj, UnitType(56), 21000, 2.1e10},
                        Case{JWL::D, UnitType(229), 6.93, 6930}, Case{JWL::Tstart, UnitType(250), 2, 2e-6},
                        Case{JWL::Tstop, UnitType(249), 5e-3, 5e-6}}) {
    ParameterSlot& slot = j->parameter(c.parameter);
    slot.unit.setValue(long(slot.unitClass->GetEnumIndex(c.unit)));
    EXPECT_EQ(slot.selectedUnit(), c.unit) << slot.name;
    EXPECT_NEAR(slot.value.getValue(), c.stored, 1e-9 * c.stored) << slot.name;
    EXPECT_NEAR(value(*j, slot.name), c.amount, 1e-9 * c.amount) << slot.name;
  }
  EXPECT_EQ(lines([&](std::ofstream& out, const MaterialWriterDS& r) { return j->writeToRadioss(out, r); }), before);
  // A constant not yet given stays so in any unit: the property still lacks it.
  JWL empty;
  ParameterSlot& a = empty.parameter(JWL::A);
  a.unit.setValue(long(a.unitClass->GetEnumIndex(UnitType(65))));
  EXPECT_TRUE(isUnset(a.value.getValue()));
  EXPECT_EQ(empty.checkInputs(), Interface::Undefined);
}


// The card of every unit system holds the SI amounts in the system's own units; a system in
// which a constant has no unit gets no card, never the unset marker in the constant's place, and
// the constant is named as one without a unit, not as one that overflows.
TEST_F(HubTest, JwlCardInEveryUnitSystem) {
  int written = 0;
  for (const auto& s : kvMatTest::everySystem()) {
    MyMaterial m(8, "TNT");
    afterburningTnt(m);
    const kvMatTest::SystemCard c = kvMatTest::radiossCardIn(m, s);
    if (!c.ok) {
      EXPECT_NE(c.errors.find("Detonation Energy Density E0"), std::string::npos) << s.system << c.errors;
      EXPECT_EQ(c.errors.find("overflows"), std::string::npos) << s.system << c.errors;
      continue;
    }
    ++written;
    ASSERT_EQ(c.numbers.size(), 5u) << s.system << "\n" << c.card;
    kvMatTest::expectOwnUnits(s, c,
                              {{0, 0, 1630, 1, -3, 0, "RHO_I"},
                               {1, 0, 3.712e11, 1, -1, -2, "A"},
                               {2, 0, 6930, 0, 1, -1, "D"},
                               {2, 2, 7e9, 1, -1, -2, "E0"},
                               {2, 3, 1e9, 1, -1, -2, "Eadd"},
                               {4, 0, 2e-6, 0, 0, 1, "Tstart"}});
  }
  EXPECT_GE(written, 15);
}

TEST_F(HubTest, AleCardAndLocalAxes) {
  ALE ale;
  EXPECT_EQ(ale.getSeparatorCellType(), Group);
  EXPECT_EQ(ale.checkInputs(), Interface::Valid);
  EXPECT_EQ(lines([&](std::ofstream& out, const MaterialWriterDS& r) { return ale.writeToRadioss(out, r); }),
            "/EOS/ALE/3\nSteel\n");

  LocalCoordinates axes;
  SeparatorVariantType cell{};
  double v = 0;
  std::vector<double> xs, ys;
  ASSERT_TRUE(axes.getPropertyValueByName("anything", cell, v, xs, ys));
  EXPECT_EQ(cell, Table);
  EXPECT_EQ(xs, (std::vector<double>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
  EXPECT_FALSE(axes.getPropertyValueByName(nullptr, cell, v, xs, ys));
  EXPECT_EQ(lines([&](std::ofstream& out, const MaterialWriterDS& r) { return axes.writeToElmer(out, r); }),
            "  Material Coordinates Unit Vector 1(3) = [1 0 0]\n"
            "  Material Coordinates Unit Vector 2(3) = [0 1 0]\n"
            "  Material Coordinates Unit Vector 3(3) = [0 0 1]\n");
  const double c = std::sqrt(0.5);
  LocalCoordinates turned(c, c, 0, -c, c, 0, 0, 0, 1);
  EXPECT_TRUE(turned.isOrthonormal());
  // Axes that are not orthonormal are kept as entered, but Elmer gets none.
  LocalCoordinates skew(2, 0, 0, 1, 1, 0, 0, 0, 0);
  EXPECT_EQ(skew.checkInputs(), Interface::Valid);
  MaterialWriterDS data(3, "Steel", SI, false);
  bool ok = true;
  EXPECT_EQ(lines([&](std::ofstream& out, const MaterialWriterDS& r) { return skew.writeToElmer(out, r); }, &ok, &data), "");
  EXPECT_TRUE(data.failed);
  nlohmann::json config;
  EXPECT_TRUE(skew.write_palace_json(config));
  EXPECT_EQ(config["MaterialAxes"], nlohmann::json::parse("[[2,0,0],[1,1,0],[0,0,0]]"));
  nlohmann::json array = nlohmann::json::array();
  EXPECT_FALSE(skew.write_palace_json(array));  // no exception

  std::vector<MyMaterial*> materials{new MyMaterial(1, "M")};
  materials[0]->addMatProperty(MatPropertyType::LocalCoordinates, new LocalCoordinates(2, 0, 0, 1, 1, 0, 0, 0, 1.0 / 3.0));
  auto* marker = new ALE;
  marker->changePropertyAspect(kvUnit::kvQuantity(0), "ALE", kvGph::TableChangePropAspect(1), Float, 0, kvUnit::UNIT_NONE);
  marker->getSeparatorProperty()->setValue(0.1 + 0.2);
  materials[0]->addMatProperty(MatPropertyType::ALE, marker);
  const std::string path = kvMatTest::scratch("axes.kvmat"), again = kvMatTest::scratch("axes-2.kvmat");
  ASSERT_TRUE(writeDb(path, materials));
  std::vector<MyMaterial*> back;
  ASSERT_TRUE(readDb(path, back));
  auto* l = static_cast<LocalCoordinates*>(back[0]->getMatProperty(MatPropertyType::LocalCoordinates));
  EXPECT_EQ(l->component(0).getValue(), 2.0);
  EXPECT_EQ(bits(l->component(8).getValue()), bits(1.0 / 3.0));
  ASSERT_TRUE(writeDb(again, back));
  EXPECT_EQ(kvMatTest::readFile(path), kvMatTest::readFile(again));
  release(back);
  release(materials);
}

TEST_F(HubTest, ElmerSectionTakesTheCaseStressFreeTemperature) {
  std::unique_ptr<MyMaterial> m(kvMatTest::steel(4, "Steel"));
  m->addMatProperty(MatPropertyType::IsotropicInstantaneousThermalExpansion,
                    new IsotropicInstantaneousThermalExpansion(Float, 1.2e-5, perC));
  bool ok = true;
  Messages messages;
  written([&](std::ofstream& out) { return m->writeToSolver(out, kvCAE::SOLVER_ELMER, kvCAE::PHYSICS_STRUCTURAL, 4, SI); },
          &ok);
  EXPECT_FALSE(ok);  // absolute zero would strain an unheated part
  EXPECT_NE(messages.errors.find("stress-free"), std::string::npos) << messages.errors;
  m->setStressFreeTemperature(293.15);
  const std::string text = written(
      [&](std::ofstream& out) { return m->writeToSolver(out, kvCAE::SOLVER_ELMER, kvCAE::PHYSICS_STRUCTURAL, 4, SI); }, &ok);
  EXPECT_TRUE(ok);
  EXPECT_NE(text.find("  Density = 7850\n"), std::string::npos) << text;
  EXPECT_NE(text.find("  Reference Temperature = 293.15\n  Heat Expansion Coefficient = 1.2e-05\n"), std::string::npos)
      << text;
}

TEST_F(HubTest, FrontIstrTakesTheRealInstantaneousTableAsSecant) {
  std::unique_ptr<MyMaterial> m(kvMatTest::steel());
  auto* a = new IsotropicInstantaneousThermalExpansion;
  a->setTable({20, 120, 220}, celsius, {1e-5, 2e-5, 3e-5}, perC);
  m->addMatProperty(MatPropertyType::IsotropicInstantaneousThermalExpansion, a);
  bool ok = false;
  const std::string text = written([&](std::ofstream& out) {
    return m->writeToFrontISTR(out, kvCAE::PHYSICS_STRUCTURAL, 1, SI);
  }, &ok);
  EXPECT_TRUE(ok);
  EXPECT_NE(text.find("!EXPANSION_COEFF, DEPENDENCIES=1\n 1e-05, 293.15\n 1.5e-05, 393.15\n 2e-05, 493.15\n"),
            std::string::npos)
      << text;
}

// FrontISTR strains by alpha(T) (T - Tref) - alpha(T0) (T0 - Tref) with its reference temperature
// Tref, the case's stress-free one (20 degrees Celsius here). Tables over temperature, a secant
// one about 0 degrees and an instantaneous one, go out about Tref: at every row's temperature the
// strain FrontISTR takes from the block between two temperatures is the material's.
TEST_F(HubTest, FrontIstrExpansionTablesAboutTheReferenceTemperature) {
  const std::vector<double> celsiusRows = {0, 100, 200}, coefficients = {1.0e-5, 1.3e-5, 1.4e-5};
  const double Tref = 293.15;
  // The rows (coefficient, temperature) of the block's table.
  auto rows = [](const std::string& text) {
    std::vector<std::pair<double, double>> out;
    std::istringstream in(text.substr(text.find("!EXPANSION_COEFF, DEPENDENCIES=1\n") + 33));
    std::string line;
    while (std::getline(in, line) && !line.empty() && line[0] != '!') {
      const std::size_t comma = line.find(',');
      out.emplace_back(std::stod(line.substr(0, comma)), std::stod(line.substr(comma + 1)));
    }
    return out;
  };
  struct Case {
    const char* name;
    bool secant;
    // The material's strain at a temperature (in kelvin, within the table), from 0 degrees.
    double (*strain)(double kelvin);
  };
  // The table's coefficient, linear between its rows.
  static const auto coefficientAt = [](double kelvin) {
    const double c = kelvin - 273.15;
    return c <= 100 ? 1.0e-5 + 0.3e-5 * c / 100 : 1.3e-5 + 0.1e-5 * (c - 100) / 100;
  };
  const Case cases[] = {
      {"secant about 0 degrees", true, [](double kelvin) { return coefficientAt(kelvin) * (kelvin - 273.15); }},
      {"instantaneous", false, [](double kelvin) {
         const double c = kelvin - 273.15, below = std::min(c, 100.0), above = std::max(c - 100.0, 0.0);
         return 0.5 * (1.0e-5 + coefficientAt(273.15 + below)) * below +
                0.5 * (1.3e-5 + coefficientAt(kelvin)) * above;
       }}};
  for (const Case& c : cases) {
    std::unique_ptr<MyMaterial> m(kvMatTest::steel());
    if (c.secant) {
      auto* e = new IsotropicThermalExpansion(1.0e-5, perC, 0.0, celsius);
      ASSERT_TRUE(e->setTable(celsiusRows, celsius, coefficients, perC));
      m->addMatProperty(MatPropertyType::IsotropicThermalExpansion, e);
    } else {
      auto* e = new IsotropicInstantaneousThermalExpansion;
      ASSERT_TRUE(e->setTable(celsiusRows, celsius, coefficients, perC));
      m->addMatProperty(MatPropertyType::IsotropicInstantaneousThermalExpansion, e);
    }
    m->setStressFreeTemperature(Tref);
    bool ok = false;
    const std::string text =
        written([&](std::ofstream& out) { return m->writeToFrontISTR(out, kvCAE::PHYSICS_STRUCTURAL, 1, SI); }, &ok);
    ASSERT_TRUE(ok) << c.name;
    const auto table = rows(text);
    ASSERT_GE(table.size(), 3u) << c.name << "\n" << text;
    std::vector<double> t;
    for (const auto& [alpha, temperature] : table) t.push_back(temperature);
    for (std::size_t i = 0; i < t.size(); ++i)
      for (std::size_t j = 0; j < t.size(); ++j) {
        const double deck = table[j].first * (t[j] - Tref) - table[i].first * (t[i] - Tref);
        const double material = c.strain(t[j]) - c.strain(t[i]);
        EXPECT_NEAR(deck, material, 1e-12) << c.name << ": from " << t[i] << " to " << t[j] << "\n" << text;
      }
  }
}

// FrontISTR and Elmer both strain by alpha(T) (T - Tref) about the stress-free temperature Tref
// (20 degrees Celsius) and interpolate the secant coefficients of the table linearly between its
// rows. Read as the solver reads it, the table gives the strain from 20 degrees to T within 1e-4
// of the material's:
// - the secant of an instantaneous coefficient that bends (1.0, 1.2 and 1.6e-5 per kelvin at 0,
//   100 and 200 degrees) is curved past the bend: rows at the table's temperatures alone gave
//   1.37774e-3 at 137 degrees for the integral of alpha, 1.36738e-3 (0.76 % too much);
// - a secant table about 0 degrees (1.0, 1.3 and 1.4e-5 per kelvin at 0, 100 and 200 degrees)
//   strains by alpha(T) T - alpha(20) 20, whose secant about 20 degrees is curved on the rows
//   past 100: rows at the table's temperatures alone gave 1.81856e-3 at 150 degrees for 1.813e-3.
TEST_F(HubTest, ExpansionTablesAboutTheStressFreeTemperatureKeepTheirStrainBetweenRows) {
  const double Tref = 293.15;
  // Linear on each side of 100 degrees.
  auto piecewise = [](double c, double a0, double a100, double a200) {
    return c <= 100 ? a0 + (a100 - a0) * c / 100 : a100 + (a200 - a100) * (c - 100) / 100;
  };
  struct Case {
    const char* name;
    bool instantaneous;
    std::array<double, 3> rows;
    std::function<double(double)> strain;  // the material's from 20 degrees to c degrees
  };
  const Case cases[] = {
      {"instantaneous", true, {1.0e-5, 1.2e-5, 1.6e-5},
       [&](double c) {
         auto alphaAt = [&](double x) { return piecewise(x, 1.0e-5, 1.2e-5, 1.6e-5); };
         const double knee = std::min(c, 100.0);
         double sum = 0.5 * (alphaAt(20) + alphaAt(knee)) * (knee - 20);
         if (c > 100) sum += 0.5 * (alphaAt(100) + alphaAt(c)) * (c - 100);
         return sum;
       }},
      {"secant about 0 degrees", false, {1.0e-5, 1.3e-5, 1.4e-5}, [&](double c) {
         return piecewise(c, 1.0e-5, 1.3e-5, 1.4e-5) * c - piecewise(20, 1.0e-5, 1.3e-5, 1.4e-5) * 20;
       }}};
  for (const Case& k : cases)
    for (const bool frontIstr : {true, false}) {
      const std::string solver = std::string(k.name) + (frontIstr ? ", FrontISTR" : ", Elmer");
      std::unique_ptr<MyMaterial> m(kvMatTest::steel());
      const std::vector<double> coefficients(k.rows.begin(), k.rows.end());
      if (k.instantaneous) {
        auto* e = new IsotropicInstantaneousThermalExpansion;
        ASSERT_TRUE(e->setTable({0.0, 100.0, 200.0}, celsius, coefficients, perC));
        m->addMatProperty(MatPropertyType::IsotropicInstantaneousThermalExpansion, e);
      } else {
        auto* e = new IsotropicThermalExpansion(1.0e-5, perC, 0.0, celsius);
        ASSERT_TRUE(e->setTable({0.0, 100.0, 200.0}, celsius, coefficients, perC));
        m->addMatProperty(MatPropertyType::IsotropicThermalExpansion, e);
      }
      m->setStressFreeTemperature(Tref);
      bool ok = false;
      const std::string text = written(
          [&](std::ofstream& out) {
            return frontIstr ? m->writeToFrontISTR(out, kvCAE::PHYSICS_STRUCTURAL, 1, SI)
                             : m->writeToElmer(out, kvUnit::UnitSystemType(SI), 1);
          },
          &ok);
      ASSERT_TRUE(ok) << solver << "\n" << text;
      // The rows (temperature in kelvin, secant coefficient) as the solver reads them.
      std::vector<double> t, a;
      const std::string head = frontIstr ? "!EXPANSION_COEFF, DEPENDENCIES=1\n" : "Variable Temperature\n      Real\n";
      const std::size_t at = text.find(head);
      ASSERT_NE(at, std::string::npos) << solver << "\n" << text;
      std::istringstream in(text.substr(at + head.size()));
      for (std::string line; std::getline(in, line) && line.find_first_of("!E") == std::string::npos;) {
        for (char& ch : line)
          if (ch == ',') ch = ' ';
        std::istringstream words(line);
        double x = 0, y = 0;
        ASSERT_TRUE(words >> x >> y) << solver << ": " << line;
        t.push_back(frontIstr ? y : x);
        a.push_back(frontIstr ? x : y);
      }
      ASSERT_GE(t.size(), 3u) << solver << "\n" << text;
      auto secantAt = [&](double kelvin) {
        for (std::size_t i = 1; i < t.size(); ++i)
          if (kelvin <= t[i]) return a[i - 1] + (a[i] - a[i - 1]) * (kelvin - t[i - 1]) / (t[i] - t[i - 1]);
        return a.back();
      };
      for (double c : {5.0, 60.0, 110.0, 137.0, 150.0, 163.0, 190.0}) {
        const double expected = k.strain(c), deck = secantAt(273.15 + c) * (c - 20.0);
        EXPECT_NEAR(deck, expected, 1e-4 * std::abs(expected)) << solver << " at " << c << " degrees\n" << text;
      }
    }
}

// Beyond its table the material holds its coefficient, while CalculiX and FrontISTR hold the
// secant of the block's end rows and Elmer carries their line on: the rows of the writers go on
// to the lowest and the highest temperature the case gives (-60 and 400 degrees Celsius here,
// with the stress-free 20 degrees), and read as the solver reads them give the material's strain
// from 20 degrees within 1e-4. The rows of an instantaneous table (1.0, 1.2 and 1.6e-5 per kelvin
// at 0, 100 and 200 degrees) stopped at 200 degrees, where CalculiX gave 3.55e-3 at 300 degrees
// for 3.896e-3, and FrontISTR -8.16e-4 at -60 degrees for -8.04e-4; a secant table about 0
// degrees (1.0, 1.3 and 1.4e-5), rebased to 20 degrees, gave FrontISTR 5.46e-3 at 400 degrees for
// 5.39e-3. Case temperatures within the table leave the block as it was.
TEST_F(HubTest, ExpansionTablesReachTheCasesTemperatures) {
  const std::vector<double> celsiusRows{0.0, 100.0, 200.0};
  const double Tref = 293.15, lowest = 273.15 - 60.0, highest = 273.15 + 400.0;
  // The table's value at a temperature in kelvin: linear between its rows, held beyond them.
  auto held = [&](const std::vector<double>& v, double kelvin) {
    const double c = std::clamp(kelvin - 273.15, 0.0, 200.0);
    return c <= 100 ? v[0] + (v[1] - v[0]) * c / 100 : v[1] + (v[2] - v[1]) * (c - 100) / 100;
  };
  struct Case {
    const char* name;
    bool instantaneous;
    std::vector<double> coefficients;
  };
  const Case cases[] = {{"instantaneous", true, {1.0e-5, 1.2e-5, 1.6e-5}}, {"secant about 0 degrees", false, {1.0e-5, 1.3e-5, 1.4e-5}}};
  for (const Case& k : cases) {
    // The material's strain from the stress-free temperature to T (kelvin).
    auto strain = [&](double kelvin) {
      if (!k.instantaneous)
        return held(k.coefficients, kelvin) * (kelvin - 273.15) - held(k.coefficients, Tref) * (Tref - 273.15);
      std::vector<double> xs{std::min(Tref, kelvin), std::max(Tref, kelvin)};
      for (double c : celsiusRows)
        if (273.15 + c > xs.front() && 273.15 + c < xs.back()) xs.insert(xs.end() - 1, 273.15 + c);
      double sum = 0;
      for (std::size_t i = 1; i < xs.size(); ++i)
        sum += 0.5 * (held(k.coefficients, xs[i - 1]) + held(k.coefficients, xs[i])) * (xs[i] - xs[i - 1]);
      return kelvin < Tref ? -sum : sum;
    };
    for (const auto& [solver, solverName] : {std::pair{kvCAE::SOLVER_ABAQUS, "CalculiX"},
                                             std::pair{kvCAE::SOLVER_FRONTISTR, "FrontISTR"},
                                             std::pair{kvCAE::SOLVER_ELMER, "Elmer"}}) {
      const std::string what = std::string(k.name) + ", " + solverName;
      std::unique_ptr<MyMaterial> m(kvMatTest::steel());
      if (k.instantaneous) {
        auto* e = new IsotropicInstantaneousThermalExpansion;
        ASSERT_TRUE(e->setTable(celsiusRows, celsius, k.coefficients, perC));
        m->addMatProperty(MatPropertyType::IsotropicInstantaneousThermalExpansion, e);
      } else {
        auto* e = new IsotropicThermalExpansion(1.0e-5, perC, 0.0, celsius);
        ASSERT_TRUE(e->setTable(celsiusRows, celsius, k.coefficients, perC));
        m->addMatProperty(MatPropertyType::IsotropicThermalExpansion, e);
      }
      m->setStressFreeTemperature(Tref);
      auto block = [&](double low, double high) {
        m->setCaseTemperatures(low, high);
        bool ok = false;
        const std::string text =
            written([&](std::ofstream& out) { return m->writeToSolver(out, solver, kvCAE::PHYSICS_STRUCTURAL, 1, SI); }, &ok);
        EXPECT_TRUE(ok) << what << "\n" << text;
        return text;
      };
      const std::string inside = block(Tref, 273.15 + 150.0);
      EXPECT_EQ(inside, block(std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()))
          << what;
      const std::string text = block(lowest, highest);
      // The rows (temperature in kelvin, secant coefficient) and the reference they are about.
      const std::string head = solver == kvCAE::SOLVER_ABAQUS     ? "*Expansion, Type=ISO, Zero="
                               : solver == kvCAE::SOLVER_FRONTISTR ? "!EXPANSION_COEFF, DEPENDENCIES=1\n"
                                                                   : "Variable Temperature\n      Real\n";
      const std::size_t at = text.find(head);
      ASSERT_NE(at, std::string::npos) << what << "\n" << text;
      std::istringstream in(text.substr(at + head.size()));
      double zero = Tref;
      if (solver == kvCAE::SOLVER_ABAQUS) in >> zero;
      std::vector<double> t, a;
      for (std::string line; std::getline(in, line);) {
        if (line.find_first_of("!E*") != std::string::npos) break;
        if (line.empty()) continue;
        for (char& ch : line)
          if (ch == ',') ch = ' ';
        std::istringstream words(line);
        double x = 0, y = 0;
        ASSERT_TRUE(words >> x >> y) << what << ": " << line;
        t.push_back(solver == kvCAE::SOLVER_ELMER ? x : y);
        a.push_back(solver == kvCAE::SOLVER_ELMER ? y : x);
      }
      ASSERT_GE(t.size(), 3u) << what << "\n" << text;
      // A secant table about its own reference needs none: the solver holds it as the material does.
      if (k.instantaneous || solver != kvCAE::SOLVER_ABAQUS) {
        EXPECT_LE(t.front(), lowest + 1e-9) << what << "\n" << text;
        EXPECT_GE(t.back(), highest - 1e-9) << what << "\n" << text;
      }
      for (std::size_t i = 1; i < t.size(); ++i) ASSERT_GT(t[i], t[i - 1]) << what << "\n" << text;
      auto secantAt = [&](double kelvin) {
        if (kelvin <= t.front()) return a.front();
        for (std::size_t i = 1; i < t.size(); ++i)
          if (kelvin <= t[i]) return a[i - 1] + (a[i] - a[i - 1]) * (kelvin - t[i - 1]) / (t[i] - t[i - 1]);
        return a.back();
      };
      for (double c : {-60.0, -25.0, 5.0, 60.0, 150.0, 210.0, 250.0, 300.0, 355.0, 400.0}) {
        const double T = 273.15 + c, expected = strain(T);
        const double deck = secantAt(T) * (T - zero) - secantAt(Tref) * (Tref - zero);
        EXPECT_NEAR(deck, expected, 1e-4 * std::abs(expected)) << what << " at " << c << " degrees\n" << text;
      }
    }
  }
}

// A reference a hair from the table's end (as two conversions of 20 degrees Celsius can give)
// bends the secant beyond it within that hair alone: the rows beyond start no closer than the
// deck's numbers tell apart. They started at the hair, 907 and 1856 rows of which hundreds were
// written as one temperature.
TEST_F(HubTest, ExpansionRowsBeyondATableEndNearTheReferenceStayApart) {
  const std::vector<double> t{273.15, 373.15, 473.15}, s{1.0e-5, 1.3e-5, 1.4e-5};
  for (const double hair : {1e-11, -1e-11}) {
    std::vector<double> rowsT, rowsS;
    if (hair > 0)  // below the last row, heated beyond it
      Expansion::rowsForRebasedSecant(t, s, 273.15, 473.15 - hair, rowsT, rowsS, 293.15, 673.15);
    else  // above the first row, cooled below it
      Expansion::rowsForRebasedSecant(t, s, 473.15, 273.15 - hair, rowsT, rowsS, 173.15, 373.15);
    ASSERT_GE(rowsT.size(), 4u);
    EXPECT_LT(rowsT.size(), 300u) << hair;
    for (std::size_t i = 1; i < rowsT.size(); ++i)
      EXPECT_LT(std::stod(deckNumber(rowsT[i - 1])), std::stod(deckNumber(rowsT[i]))) << hair << " row " << i;
  }
}

TEST_F(HubTest, OpenRadiossFluidMaterialCardsInOrder) {
  static_assert(!std::is_copy_constructible_v<SpecificGasConstant>, "copies go through deepCopy only");
  MyMaterial m(9, "Water");
  m.addMatProperty(MatPropertyType::Density, new Density(1000, kgM3));
  m.addMatProperty(MatPropertyType::KinematicViscosity, new KinematicViscosity(1e-6, UnitType(0)));
  m.addMatProperty(MatPropertyType::ALE, new ALE);
  m.addMatProperty(MatPropertyType::SpecificHeatCp, new SpecificHeatCp(Float, 4186, jKgK));
  m.addMatProperty(MatPropertyType::IsotropicThermalConductivity, new IsotropicThermalConductivity(Float, 0.6, wMK));
  bool ok = false;
  const std::string text = written(
      [&](std::ofstream& out) { return m.writeToSolver(out, kvCAE::SOLVER_OPENRADIOSS, kvCAE::PHYSICS_STRUCTURAL, 9, SI); }, &ok);
  EXPECT_TRUE(ok) << text;
  const std::size_t hyd = text.find("/MAT/HYD_VISC/9/1\n"), heat = text.find("/HEAT/MAT/9/1\n");
  ASSERT_NE(hyd, std::string::npos) << text;
  ASSERT_NE(heat, std::string::npos) << text;
  EXPECT_LT(hyd, heat);  // the thermal group comes last
  EXPECT_NE(text.find(field(293.15) + field(4186000.0) + field(0.6) + field(0.0) + "\n"), std::string::npos) << text;
  // A writer that cannot write fails the whole material.
  static_cast<KinematicViscosity*>(m.getMatProperty(MatPropertyType::KinematicViscosity))
      ->setTable({20, 80}, celsius, {1e-6, 0.4e-6}, static_cast<ScalarProperty*>(m.getMatProperty(MatPropertyType::KinematicViscosity))->unit());
  Messages messages;
  written([&](std::ofstream& out) { return m.writeToSolver(out, kvCAE::SOLVER_OPENRADIOSS, kvCAE::PHYSICS_STRUCTURAL, 9, SI); },
          &ok);
  EXPECT_FALSE(ok);
  EXPECT_NE(messages.errors.find("Error: Water: Kinematic Viscosity: "), std::string::npos) << messages.errors;
}

TEST_F(HubTest, OpenRadiossRefusesTwoMaterialLaws) {
  // An elastic steel that also holds a fluid law or an explosive's law would be defined twice,
  // by /MAT/LAW1 and by /MAT/HYD_VISC or /MAT/JWL under the same number.
  const struct {
    MatPropertyType kind;
    std::function<MyMaterialProperty*()> make;
    const char* card;
  } cases[] = {
      {MatPropertyType::KinematicViscosity, [] { return new KinematicViscosity(1e-6, UnitType(1321)); }, "/MAT/HYD_VISC/"},
      {MatPropertyType::JWL, [] { return tnt(); }, "/MAT/JWL/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.card);
    std::unique_ptr<MyMaterial> m(kvMatTest::steel(7, "Steel"));
    MyMaterialProperty* fluid = c.make();
    m->addMatProperty(c.kind, fluid);
    Messages messages;
    bool ok = true;
    written([&](std::ofstream& out) { return m->writeToRadioss(out, kvUnit::UnitSystemType(SI)); }, &ok);
    EXPECT_FALSE(ok);
    EXPECT_NE(messages.errors.find("both give the material's OpenRadioss law"), std::string::npos) << messages.errors;
    fluid->getSuppressProperty()->setValueNoEvent(true);
    const std::string one = written([&](std::ofstream& out) { return m->writeToRadioss(out, kvUnit::UnitSystemType(SI)); }, &ok);
    EXPECT_TRUE(ok) << messages.errors;
    EXPECT_NE(one.find("/MAT/LAW1/7/1\n"), std::string::npos) << one;
    EXPECT_EQ(one.find(c.card), std::string::npos) << one;
  }
}

TEST_F(HubTest, ElmerLinesUseOnlyKeywordsElmerReads) {
  // Material keywords of Elmer's heat, stress and flow solvers (Elmer models manual).
  const std::set<std::string> known{"Density", "Heat Conductivity", "Heat Capacity", "Heat Expansion Coefficient",
                                    "Reference Temperature", "Viscosity", "Enthalpy",
                                    "Material Coordinates Unit Vector 1(3)", "Material Coordinates Unit Vector 2(3)",
                                    "Material Coordinates Unit Vector 3(3)"};
  std::unique_ptr<MyMaterial> m(new MyMaterial(2, "All"));
  m->addMatProperty(MatPropertyType::Density, new Density(7850, kgM3));
  m->addMatProperty(MatPropertyType::IsotropicThermalExpansion, new IsotropicThermalExpansion(1.2e-5, perC, 20, celsius));
  auto* k = new IsotropicThermalConductivity;
  k->setTable({20, 100}, celsius, {50, 45}, wMK);
  m->addMatProperty(MatPropertyType::IsotropicThermalConductivity, k);
  m->addMatProperty(MatPropertyType::SpecificHeatCp, new SpecificHeatCp(Float, 434, jKgK));
  m->addMatProperty(MatPropertyType::DynamicViscosity, new DynamicViscosity(Float, 1e-3, UnitType(1301)));
  m->addMatProperty(MatPropertyType::Enthalpy, new Enthalpy(Float, 4.2e5, kvUnit::UNIT_NONE));
  m->addMatProperty(MatPropertyType::LocalCoordinates, new LocalCoordinates);
  m->addMatProperty(MatPropertyType::ConstantDampingCoefficient, new ConstantDampingCoefficient(0.02));
  bool ok = false;
  const std::string text = written(
      [&](std::ofstream& out) { return m->writeToSolver(out, kvCAE::SOLVER_ELMER, kvCAE::PHYSICS_THERMAL, 2, SI); }, &ok);
  ASSERT_TRUE(ok) << text;
  std::istringstream in(text);
  std::string line;
  std::set<std::string> seen;
  while (std::getline(in, line)) {
    const std::size_t eq = line.find(" = ");
    if (eq == std::string::npos || line.rfind("  Name", 0) == 0) continue;
    const std::string key = line.substr(2, eq - 2);
    EXPECT_TRUE(known.count(key)) << key;
    seen.insert(key);
  }
  EXPECT_EQ(seen.size(), known.size()) << text;
  EXPECT_EQ(text.find("Rayleigh"), std::string::npos);
  EXPECT_EQ(text.find("Specific Heat Ratio"), std::string::npos);
}

// ---- library materials in the decks

namespace {

// A library material built while the hub's units are those of `system`, with its own temperature
// unit (°F in the U.S. customary systems, °R in U.S. Engineering, °C elsewhere).
MyMaterial* builtIn(MaterialType type, unsigned system) {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  const kvUnit::UnitSystemsDS saved = hub->systems;
  hub->systems.system = kvUnit::UnitSystemType(system);
  const bool fahrenheit = system == 4 || system == 10 || system == 14 || system == 15;
  hub->systems.temperature = UnitType(fahrenheit ? 34 : system == 5 ? 33 : 32);
  MyMaterial* m = MaterialFactory::Get().CreateMaterial(type);
  hub->systems = saved;
  return m;
}

// The numbers of a CalculiX block by card: the keyword's parameters (after '='), then its data.
std::map<std::string, std::vector<double>> cardNumbers(const std::string& text) {
  std::map<std::string, std::vector<double>> cards;
  std::istringstream in(text);
  std::string line, card;
  const std::regex number(R"([-+]?\d+(\.\d*)?([eE][-+]?\d+)?)");
  while (std::getline(in, line)) {
    const std::size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos || line.compare(start, 2, "**") == 0) continue;
    std::string numbers = line.substr(start);
    if (line[start] == '*') {
      const std::size_t comma = line.find(',', start);
      card = line.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
      numbers = comma == std::string::npos ? std::string() : line.substr(comma);
      if (numbers.find('=') == std::string::npos) continue;
      numbers = numbers.substr(numbers.rfind('=') + 1);
    }
    for (auto it = std::sregex_iterator(numbers.begin(), numbers.end(), number); it != std::sregex_iterator(); ++it)
      cards[card].push_back(std::stod(it->str()));
  }
  return cards;
}

}  // namespace

TEST_F(HubTest, LibraryValuesReachCalculixAsTheirSiValuesConvertedByHand) {
  // What a mm-t-s deck takes for one SI unit of the card: t/mm3 per kg/m3, MPa per Pa,
  // mJ/(t K) per J/(kg K), mW/(mm K) per W/(m K), t/(mm s) per Pa s, mm2/(s2 K) per J/(kg K).
  const double rho = 1e-12, modulus = 1e-6, heat = 1e6, same = 1, viscosity = 1e-6;
  struct Row {
    MaterialType type;
    const char* card;
    std::size_t index;
    double si;          // the value in SI units (temperatures in K)
    double millimetre;  // the mm-t-s deck's value per SI unit
  };
  const Row rows[] = {
      {1, "*Elastic", 0, 2e11, modulus},        {1, "*Elastic", 1, 0.3, same},
      {1, "*Density", 0, 7850, rho},            {1, "*Specific heat", 0, 434, heat},
      {1, "*Expansion", 0, 295.15, same},       {1, "*Expansion", 1, 1.2e-5, same},
      {1, "*Conductivity", 0, 60.5, same},      {4, "*Elastic", 0, 7.1e10, modulus},
      {4, "*Density", 0, 2770, rho},            {4, "*Conductivity", 0, 167, same},
      {4, "*Specific heat", 0, 875, heat},      {4, "*Expansion", 1, 2.3e-5, same},
      {10, "*Elastic", 0, 1.1e11, modulus},     {10, "*Elastic", 1, 0.28, same},
      {26, "*Conductivity", 0, 15.1, same},     {27, "*Elastic", 0, 9.6e10, modulus},
      {27, "*Expansion", 1, 9.4e-6, same},      {46, "*Conductivity", 0, 401, same},
      {11, "*Density", 0, 2400, rho},           {11, "*Elastic", 0, 4.12e10, modulus},
      {56, "*Density", 0, 8933, rho},           {56, "*Conductivity", 0, 400, same},
      {59, "*Density", 0, 7100, rho},           {57, "*Conductivity", 0, 2000, same},
      {58, "*Specific heat", 0, 750, heat},     {62, "*Conductivity", 0, 0.25, same},
      {2, "*Density", 0, 1.1614, rho},          {2, "*Conductivity", 0, 0.026, same},
      {2, "*FLUID CONSTANTS", 1, 1.716e-5, viscosity},
      {2, "*SPECIFIC GAS CONSTANT", 0, 287, heat},
      {53, "*Density", 0, 998.2, rho},          {53, "*Specific heat", 0, 4182, heat},
      {53, "*Conductivity", 0, 0.6, same},      {53, "*FLUID CONSTANTS", 1, 1.0016e-3, viscosity},
      {65, "*Conductivity", 0, 0.12565, same},  {52, "*Specific heat", 0, 520.64, heat},
  };
  // Whatever unit system the material was built in, the deck carries the same values.
  for (unsigned system = 1; system <= 17; ++system) {
    for (const auto& [deck, scale] : {std::pair{SI, 0}, std::pair{NMMTON, 1}}) {
      std::map<MaterialType, std::map<std::string, std::vector<double>>> blocks;
      for (const Row& r : rows) {
        SCOPED_TRACE("type " + std::to_string(r.type) + " built in system " + std::to_string(system) +
                     ", deck " + std::to_string(deck) + ", " + r.card);
        if (!blocks.count(r.type)) {
          std::unique_ptr<MyMaterial> m(builtIn(r.type, system));
          ASSERT_TRUE(m);
          bool ok = false;
          blocks[r.type] = cardNumbers(block(*m, deck, &ok));
          ASSERT_TRUE(ok);
        }
        const std::vector<double>& numbers = blocks[r.type][r.card];
        ASSERT_GT(numbers.size(), r.index);
        const double expected = r.si * (scale ? r.millimetre : 1.0);
        EXPECT_NEAR(numbers[r.index], expected, 1e-9 * std::abs(expected));
      }
    }
  }
}

TEST_F(HubTest, CalculixConductsThroughTheLibraryAluminiumBuiltInAnyUnitSystem) {
  // k 167 W/m/K over 100 K through a 1 m cube: 16700 W, in both deck systems, whatever units
  // the material was built in (U.S. Engineering's conductivity unit is none of its selector's).
  for (unsigned built : {SI, NMMTON, 4u, 5u}) {
    std::unique_ptr<MyMaterial> aluminium(builtIn(4, built));
    ASSERT_TRUE(aluminium);
    aluminium->setId(7);
    for (const System& s : {systems[0], systems[1]}) {
      const std::string tag = std::to_string(built) + "-" + std::to_string(s.id);
      EXPECT_NEAR(conductedHeat(*aluminium, s, "ZMIN", "ZMAX", {5, 6, 7, 8}, "ccx-library-k-" + tag), 16700.0, 0.2)
          << tag;
    }
  }
}

// Every library material with a conductivity, a density and a specific heat, made while the hub's
// units are SI or mm-t-s, in both decks: 100 K across a 1 m cube conducts 100 k W, and a source of
// 10 rho cp W/m³ heats the insulated cube by 1 K in a tenth of a second (one increment); those with an expansion expand freely by
// alpha 100 K. The numbers are the literals in SI.
TEST_F(HubTest, CalculixConductsHeatsAndExpandsEveryLibraryMaterial) {
  const double none = std::nan("");
  const struct {
    MaterialType type;
    double k, rho, cp, alpha;
  } library[] = {{1, 60.5, 7850, 434, 1.2e-5},     {4, 167, 2770, 875, 2.3e-5},   {10, 52, 7200, 447, 1.1e-5},
                 {26, 15.1, 7750, 480, 1.7e-5},    {27, 21.9, 4620, 522, 9.4e-6}, {46, 401, 8300, 385, 1.8e-5},
                 {25, 48, 8000, 167, none},        {28, 174, 19300, 132, none},   {54, 111, 8600, 380, none},
                 {55, 64, 8890, 420, none},        {56, 400, 8933, 385, none},    {59, 36, 7100, 506, none},
                 {57, 2000, 3510, 472, none},      {14, 2.8, 2650, 790, none},    {62, 0.25, 2250, 1400, none},
                 {63, 0.173, 700, 2310, none},     {58, 4, 4600, 750, none},      {2, 0.026, 1.1614, 1007, none},
                 {52, 0.0158, 1.6228, 520.64, none}, {65, 0.12565, 1395, 1117.2, none}, {51, 0.071, 600, 795, none},
                 {53, 0.6, 998.2, 4182, none}};
  for (const auto& m : library)
    for (unsigned built : {SI, NMMTON}) {
      std::unique_ptr<MyMaterial> material(builtIn(m.type, built));
      ASSERT_TRUE(material) << m.type;
      material->setId(7);
      for (const System& s : {systems[0], systems[1]}) {
        const std::string tag = std::to_string(m.type) + "-" + std::to_string(built) + "-" + std::to_string(s.id);
        EXPECT_NEAR(conductedHeat(*material, s, "ZMIN", "ZMAX", {5, 6, 7, 8}, "ccx-lib-k-" + tag) / (100 * m.k), 1.0, 2e-5)
            << tag;
        // ccx 2.20 does not converge on this transient in millimetres for every material (its heat
        // flux criteria: copper's iterations go on at a residual of 2e-6 beside an average flux of 0.01).
        if (s.id == SI) {
          EXPECT_NEAR(heatedTemperature(*material, s, 10 * m.rho * m.cp, 0.1, "ccx-lib-c-" + tag), 294.15, 1e-4) << tag;
        }
        if (!std::isnan(m.alpha)) {
          EXPECT_NEAR(freeStrain(*material, s, 393.15, "ccx-lib-a-" + tag) / (100 * m.alpha), 1.0, 1e-5) << tag;
        }
      }
    }
}

TEST_F(HubTest, AConductivityGivenInAUnitOffItsSelectorKeepsItsValue) {
  // lbf/(s °R), U.S. Engineering's conductivity unit, which the selector does not list:
  // 1 lbf/(s °R) = 4.4482216152605 N/s * 1.8 /K = 8.0067989074689 W/(m K).
  const UnitType lbfPerSecondRankine = UnitType(166);
  const double k = 60.5 / 8.0067989074689;
  DeckUnitScope units{SI};
  IsotropicThermalConductivity iso(Float, k, lbfPerSecondRankine);
  OrthotropicThermalConductivity ortho(k, lbfPerSecondRankine, 2 * k, lbfPerSecondRankine, 3 * k, lbfPerSecondRankine);
  SeparatorVariantType cell{};
  double v = 0;
  std::vector<double> t, values;
  ASSERT_TRUE(iso.getPropertyValueByName("Thermal Conductivity", cell, v, t, values));
  EXPECT_NEAR(v, 60.5, 1e-9);
  // The selector shows a listed unit of the same size, so the number stays as given.
  EXPECT_NEAR(iso.constant(), k, 1e-12);
  EXPECT_NE(iso.unit(), UnitType(161));
  const char* names[3] = {"Thermal Conductivity X direction", "Thermal Conductivity Y direction",
                          "Thermal Conductivity Z direction"};
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(ortho.getPropertyValueByName(names[i], cell, v, t, values)) << names[i];
    EXPECT_NEAR(v, 60.5 * (i + 1), 1e-9) << names[i];
  }
}

// ---- copies

// A copied material holds every value of each property of these classes: its database file, its
// CalculiX block and the value of each property read back are those of the source, whatever unit,
// table or side value (reference temperature, cutoff pressure, axes, JWL constants) it holds.
namespace {

// The materials of basicMaterials(), a fluid and one of the remaining classes (mass, damping,
// enthalpy, JWL, local axes), each value in a unit or form of its own.
std::vector<MyMaterial*> everyBasicKind() {
  std::vector<MyMaterial*> sources = basicMaterials();
  auto* fluids = new MyMaterial(3, "Fluids");
  fluids->addMatProperty(MatPropertyType::KinematicViscosity,
                         new KinematicViscosity(1.0 / 3.0 * 1e-5, kvUnit::UNIT_NONE, -12345.678901234567, UnitType(51)));
  auto* mu = new DynamicViscosity;
  mu->setTable({-10, 20, 90}, celsius, {1.8e-5, 1.81e-5, 2.1e-5}, mu->unit());
  fluids->addMatProperty(MatPropertyType::DynamicViscosity, mu);
  fluids->addMatProperty(MatPropertyType::SpecificGasConstant, new SpecificGasConstant(Float, 287.05000000000001, jKgK));
  fluids->addMatProperty(MatPropertyType::LemalarPrandtlNumber, new LemalarPrandtlNumber(0.1 + 0.2));
  auto* turbulent = new TurbulentPrandtlNumber;
  turbulent->setTable({-40, 0}, celsius, {0.85, 0.9}, kvUnit::UNIT_DIMENSIONLESS);
  fluids->addMatProperty(MatPropertyType::TurbulentPrandtlNumber, turbulent);
  fluids->addMatProperty(MatPropertyType::OrthotropicInstantaneousThermalExpansion,
                         new OrthotropicInstantaneousThermalExpansion(1e-5, perC, 1.0 / 3.0, perK, 3e-5, perC));
  sources.push_back(fluids);
  auto* others = new MyMaterial(4, "Others");
  others->addMatProperty(MatPropertyType::Mass, new Mass(2.5, UnitType(0)));
  others->addMatProperty(MatPropertyType::ConstantDampingCoefficient, new ConstantDampingCoefficient(0.0123456789));
  auto* h = new Enthalpy;
  h->setTable({0, 100}, celsius, {1.0e8, 1.5e8}, h->unit());
  others->addMatProperty(MatPropertyType::Enthalpy, h);
  others->addMatProperty(MatPropertyType::JWL, tnt());
  others->addMatProperty(MatPropertyType::LocalCoordinates, new LocalCoordinates(0, 1, 0, -1, 0, 0, 0, 0, 1));
  others->addMatProperty(MatPropertyType::Density, new Density(1630, kgM3));
  sources.push_back(others);
  return sources;
}

}  // namespace

TEST_F(HubTest, CopiedMaterialsKeepEveryValueOfTheirProperties) {
  std::vector<MyMaterial*> sources = everyBasicKind();

  std::vector<MyMaterial*> copies;
  for (MyMaterial* m : sources) {
    auto* copy = new MyMaterial(*m);
    copy->setId(m->getId());
    copy->setName(m->getName());
    copies.push_back(copy);
  }
  const std::string first = kvMatTest::scratch("copies-source.kvmat"), second = kvMatTest::scratch("copies-copy.kvmat");
  ASSERT_TRUE(writeDb(first, sources));
  ASSERT_TRUE(writeDb(second, copies));
  EXPECT_EQ(kvMatTest::readFile(second), kvMatTest::readFile(first));
  for (std::size_t i = 0; i < sources.size(); ++i) {
    SCOPED_TRACE(sources[i]->getName().toStdString());
    bool okSource = false, okCopy = false;
    EXPECT_EQ(block(*copies[i], SI, &okCopy), block(*sources[i], SI, &okSource));
    EXPECT_EQ(okCopy, okSource);
    for (MatPropertyType kind : sources[i]->orderedKinds()) {
      MyMaterialProperty* a = sources[i]->getMatProperty(kind);
      MyMaterialProperty* b = copies[i]->getMatProperty(kind);
      ASSERT_NE(b, nullptr) << int(kind);
      EXPECT_EQ(b->getParentMat(), copies[i]) << int(kind);
      EXPECT_EQ(b->checkInputs(), a->checkInputs()) << int(kind);
      EXPECT_EQ(b->isSuppressed(), a->isSuppressed()) << int(kind);
      SeparatorVariantType ca{}, cb{};
      double va = 0, vb = 0;
      std::vector<double> xa, ya, xb, yb;
      const bool ra = a->getPropertyValueByName(nullptr, ca, va, xa, ya);
      const bool rb = b->getPropertyValueByName(nullptr, cb, vb, xb, yb);
      EXPECT_EQ(rb, ra) << int(kind);
      EXPECT_EQ(cb, ca) << int(kind);
      EXPECT_EQ(bits(vb), bits(va)) << int(kind);
      EXPECT_EQ(xb, xa) << int(kind);
      EXPECT_EQ(yb, ya) << int(kind);
    }
  }
  // A copy is a copy of its own: changing it leaves the source as it was.
  auto* copiedRef = static_cast<IsotropicThermalExpansion*>(copies[0]->getMatProperty(MatPropertyType::IsotropicThermalExpansion));
  copiedRef->getReferenceTemperature()->setValue(400.0);
  scalar(copies[1], MatPropertyType::Density)->setConstant(1.0, kgM3);
  EXPECT_EQ(static_cast<IsotropicThermalExpansion*>(sources[0]->getMatProperty(MatPropertyType::IsotropicThermalExpansion))
                ->getReferenceTemperature()->getValue(), 293.15000000000003);
  EXPECT_EQ(scalar(sources[1], MatPropertyType::Density)->getSeparatorCellType(), Table);
  release(sources);
  release(copies);
}

// The fluid constants of a specific heat and a viscosity given over temperature as two tables:
// rows of the two at one temperature, each table in its own temperature unit, are one row of
// the block, whatever the last bits of the two conversions into the deck's kelvin; rows that
// differ go out in temperature order with each value on its own table's line between its rows.
TEST_F(HubTest, FluidConstantsOfTwoTablesMeetAtTheirCommonTemperatures) {
  const UnitType rankine = UnitType(33), fahrenheit = UnitType(34);
  struct Case {
    const char* what;
    std::vector<double> cpT;
    UnitType cpUnit;
    std::vector<double> muT;
    UnitType muUnit;
    std::vector<double> deckT;
  };
  const std::vector<Case> cases{
      {"celsius and kelvin alike", {0, 20, 100}, celsius, {273.15, 293.15, 373.15}, kelvin, {273.15, 293.15, 373.15}},
      {"celsius and fahrenheit alike", {0, 20, 100}, celsius, {32, 68, 212}, fahrenheit, {273.15, 293.15, 373.15}},
      {"kelvin and rankine alike", {273.15, 293.15, 373.15}, kelvin, {491.67, 527.67, 671.67}, rankine,
       {273.15, 293.15, 373.15}},
      {"kelvin and celsius apart", {273.15, 373.15}, kelvin, {50}, celsius, {273.15, 323.15, 373.15}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MyMaterial m(5, "Air");
    auto* cp = new SpecificHeatCp;
    std::vector<double> cps;
    for (std::size_t i = 0; i < c.cpT.size(); ++i) cps.push_back(1000.0 + 10.0 * double(i));
    cp->setTable(c.cpT, c.cpUnit, cps, jKgK);
    m.addMatProperty(MatPropertyType::SpecificHeatCp, cp);
    auto* mu = new DynamicViscosity(Float, 1.8e-5, UnitType(1301));
    std::vector<double> mus;
    for (std::size_t i = 0; i < c.muT.size(); ++i) mus.push_back(1.0e-5 + 1.0e-6 * double(i));
    mu->setTable(c.muT, c.muUnit, mus, mu->unit());
    m.addMatProperty(MatPropertyType::DynamicViscosity, mu);
    bool ok = false;
    MaterialWriterDS data(5, "Air", SI, false);
    Messages messages;
    const std::string text =
        lines([&](std::ofstream& out, const MaterialWriterDS& r) { return mu->writeToAbaqus(out, r); }, &ok, &data);
    ASSERT_TRUE(ok) << text << messages.errors;
    std::istringstream in(text);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "    *FLUID CONSTANTS");
    std::vector<double> ts;
    while (std::getline(in, line)) {
      double a = 0, b = 0, t = 0;
      char comma1 = 0, comma2 = 0;
      std::istringstream fields(line);
      ASSERT_TRUE(fields >> a >> comma1 >> b >> comma2 >> t) << line;
      // Where the two tables share their temperatures, each row holds both tables' own values.
      if (c.cpT.size() == c.muT.size()) {
        EXPECT_NEAR(a, cps[ts.size()], 1e-9) << text;
        EXPECT_NEAR(b, mus[ts.size()], 1e-18) << text;
      }
      ts.push_back(t);
    }
    ASSERT_EQ(ts.size(), c.deckT.size()) << text;
    for (std::size_t i = 0; i < ts.size(); ++i) EXPECT_NEAR(ts[i], c.deckT[i], 1e-9) << text;
  }
  // ccx reads the merged rows in a solid's block and still conducts as the conductivity gives.
  std::unique_ptr<MyMaterial> m(thermalSteel(new Density(7850, kgM3), new IsotropicThermalConductivity(Float, 50, wMK),
                                             MatPropertyType::IsotropicThermalConductivity, new SpecificHeatCp,
                                             MatPropertyType::SpecificHeatCp));
  static_cast<SpecificHeatCp*>(m->getMatProperty(MatPropertyType::SpecificHeatCp))
      ->setTable({0, 20, 100}, celsius, {434, 440, 480}, jKgK);
  auto* mu = new DynamicViscosity;
  mu->setTable({32, 68, 212}, fahrenheit, {1.7e-5, 1.8e-5, 2.2e-5}, mu->unit());
  m->addMatProperty(MatPropertyType::DynamicViscosity, mu);
  bool ok = false;
  const std::string text = block(*m, SI, &ok);
  ASSERT_TRUE(ok) << text;
  const std::string dat = runCcx("ccx-fluid-tables", cubeDeck(text, 1.0, steadyStep("ZMIN", "ZMAX")));
  EXPECT_NEAR(sum(datBlock(dat, "heat generation"), 0, {5, 6, 7, 8}), 5000.0, 0.05);
}

// A material file whose numbers of these classes were damaged, one number at a time, into a text
// that is no finite number: the file is read, and neither the file written back nor a deck of
// CalculiX, Elmer or OpenRadioss carries a number that is not one; a value that a deck cannot
// take refuses the deck instead.
TEST_F(HubTest, DamagedNumbersOfBasicRecordsNeverReachAFileOrADeck) {
  std::vector<MyMaterial*> sources = everyBasicKind();
  const std::string good = kvMatTest::scratch("damaged-numbers-seed.kvmat");
  ASSERT_TRUE(writeDb(good, sources));
  release(sources);
  const std::string text = kvMatTest::readFile(good);
  const std::regex number(R"re(<Data format="(float|table)">([^<]*)</Data>)re");
  const std::regex notFinite(R"re((^|[^A-Za-z])(nan|inf)([^A-Za-z]|$))re", std::regex::icase);
  std::vector<std::pair<std::size_t, std::size_t>> spots;  // where each number list stands
  for (auto it = std::sregex_iterator(text.begin(), text.end(), number); it != std::sregex_iterator(); ++it)
    spots.emplace_back(std::size_t(it->position(2)), std::size_t(it->length(2)));
  ASSERT_GT(spots.size(), 30u);
  const struct {
    kvCAE::eSolverType solver;
    kvCAE::ePhysicsType physics;
  } decks[] = {{kvCAE::SOLVER_CALCULIX, kvCAE::PHYSICS_THERMAL},
               {kvCAE::SOLVER_CALCULIX, kvCAE::PHYSICS_STRUCTURAL},
               {kvCAE::SOLVER_ELMER, kvCAE::PHYSICS_THERMAL},
               {kvCAE::SOLVER_OPENRADIOSS, kvCAE::PHYSICS_STRUCTURAL}};
  for (const auto& [at, length] : spots) {
    const std::string original = text.substr(at, length);
    for (const std::string& damage : {std::string("nan"), std::string("inf"), std::string("-inf"),
                                      std::string("1e999"), original + ",nan"}) {
      SCOPED_TRACE(original + " as " + damage + " at " + std::to_string(at));
      std::string hostile = text;
      hostile.replace(at, length, damage);
      const std::string path = kvMatTest::scratch("damaged-numbers.kvmat");
      kvMatTest::writeFile(path, hostile);
      std::vector<MyMaterial*> back;
      Messages messages;
      ASSERT_TRUE(readDb(path, back));
      EXPECT_NE(messages.warnings.find("material database: property"), std::string::npos) << messages.warnings;
      const std::string again = kvMatTest::scratch("damaged-numbers-again.kvmat");
      ASSERT_TRUE(writeDb(again, back));
      const std::string rewritten = kvMatTest::readFile(again);
      EXPECT_FALSE(std::regex_search(rewritten, notFinite)) << rewritten;
      for (MyMaterial* m : back) {
        m->checkInputs();
        for (const auto& d : decks) {
          bool ok = false;
          const std::string deck = written([&](std::ofstream& out) {
            return m->writeToSolver(out, d.solver, d.physics, 7, SI);
          }, &ok);
          EXPECT_FALSE(std::regex_search(deck, notFinite))
              << m->getName().toStdString() << " solver " << int(d.solver) << "\n" << deck;
        }
      }
      release(back);
    }
  }
}

// Switching the unit selector of a constant or a table through every unit of its class keeps the
// amount: the value query answers the same constant or the same rows at every step, in every
// deck system, whatever the unit the property was given in.
TEST_F(HubTest, EveryUnitOfTheSelectorKeepsTheAmount) {
  std::vector<MyMaterial*> sources = everyBasicKind();
  int switched = 0;
  for (MyMaterial* m : sources) {
    for (MatPropertyType kind : m->orderedKinds()) {
      auto* p = dynamic_cast<ScalarProperty*>(m->getMatProperty(kind));
      if (!p || !p->unitClass()) continue;
      SCOPED_TRACE(std::string(p->getName()));
      auto answer = [&](unsigned deck) {
        DeckUnitScope units{deck};
        SeparatorVariantType cell{};
        double v = 0;
        std::vector<double> t, ys;
        EXPECT_TRUE(p->getPropertyValueByName(nullptr, cell, v, t, ys));
        if (cell == Float) ys = {v};
        return ys;
      };
      std::map<unsigned, std::vector<double>> before;
      for (unsigned deck : {1u, 3u, 5u}) before[deck] = answer(deck);
      const std::vector<kvUnit::UnitType> units = p->unitClass()->getUnitTypes();
      for (std::size_t step = 0; step < 2 * units.size(); ++step) {
        const kvUnit::UnitType to = units[step % units.size()];
        p->getSeparatorUnit()->setValue(long(p->unitClass()->GetEnumIndex(to)));
        ++switched;
        for (const auto& [deck, want] : before) {
          const std::vector<double> got = answer(deck);
          ASSERT_EQ(got.size(), want.size()) << "unit " << int(to);
          for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], want[i], 1e-11 * std::fabs(want[i])) << "unit " << int(to) << " deck " << deck;
        }
      }
    }
  }
  EXPECT_GT(switched, 20);
  release(sources);
}
