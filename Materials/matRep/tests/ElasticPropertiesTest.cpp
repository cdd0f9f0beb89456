// Strength limits, isotropic elasticity and the library metals: derivations, checks, units,
// database records and deck lines, with CalculiX pulling one cube of each elastic block.

#include <QDir>
#include <QProcess>
#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>

#include "Console.h"
#include "DeckUnits.h"
#include "EditorCoreData.h"
#include "MatLibrary.h"
#include "MatPropAnisotropic.h"
#include "MatPropCompositeTsaiWu.h"
#include "MatPropConductivity.h"
#include "MatPropFailureConstants.h"
#include "MatPropFatigue.h"
#include "MatPropOrthotropicElasticity.h"
#include "MatPropOrthotropicLimits.h"
#include "MatPropSpecificHeat.h"
#include "MatPropShapeMemory.h"
#include "MatPropStrength.h"
#include "MatPropTestData.h"
#include "MatTestSupport.h"
#include "MatXmlManager.h"
#include "Pressure.h"
#include "MaterialFactory.h"
#include "MaterialPropertyFactory.h"
#include "UnitsHub.h"

using namespace kvMat;
using kvMatTest::HubTest;
using kvMatTest::written;
using kvUnit::UnitType;

namespace {

// Ids of the two unit systems that the deck tests write in. Under SI a modulus of 200 GPa goes out
// as 200000000000, under NMMTON as 200000, since there lengths count in millimetres and forces
// stay in newtons, which makes the stress unit a million pascals.
const unsigned SI = 1, NMMTON = 3;
// Units that values are entered in, independent of the deck's own system: 200 with GPa must reach
// an SI deck as 2e11, and 20 with celsius must reach it as 293.15, in kelvin.
const UnitType Pa = UnitType(51), MPa = UnitType(56), GPa = UnitType(65), celsius = UnitType(32);
using E = IsotropicElasticity;

// Collects the console's warnings and errors for as long as the object lives, so a test makes it
// just before the read or edit whose messages it wants to see. The loops over damaged records make
// a new one in each round, so a warning of an earlier round cannot satisfy a later one.
class Messages : public Viraz::MsgConsoleObserver {
 public:
  Messages() { Viraz::MsgConsoleSingleton::Instance().connect_observer(this); }
  // The console is a singleton that outlives the test's block; without this it would go on calling
  // an observer that no longer exists.
  ~Messages() override { Viraz::MsgConsoleSingleton::Instance().disconnect_observer(this); }
  // Texts are appended with nothing between them, so the tests look for a fragment with find and
  // do not compare the whole string.
  void Warning(const char* text) override { warnings += text; }
  void Message(const char*) override {}
  void Error(const char* text) override { errors += text; }
  const char* Name() override { return "test messages"; }
  std::string warnings, errors;
};

// Saves to the given file and hands back the manager's answer. The pointers are only lent: the
// callers go on owning the materials and delete them or let a unique_ptr do it, after the file is
// written.
bool writeDb(const std::string& path, const std::vector<MyMaterial*>& materials) {
  MatXmlManager manager("Korvan");
  return manager.writeXml(QString::fromStdString(path), materials);
}
// Fills the list with newly made materials that the caller has to delete. The unit system that the
// read reports goes into a local and is dropped, so the tests look at the values and units of the
// properties themselves. An answer of true does not mean that every record was applied: the tests
// with damaged records get true together with a warning.
bool readDb(const std::string& path, std::vector<MyMaterial*>& materials) {
  MatXmlManager manager("Korvan");
  kvUnit::UnitSystemsDS units;
  return manager.readXml(QString::fromStdString(path), materials, units);
}

// Two doubles are compared by their bits where one of them may be NaN, which is unequal to itself,
// or where a value must come back from a file with its last digit. It also tells the exact unset
// marker from a number that is merely close to it.
std::uint64_t bits(double v) { return std::bit_cast<std::uint64_t>(v); }

// Asks a property for one named number. The answer comes in the unit system that is current at the
// call, not in the property's own unit, so 250 MPa reads as 2.5e8 under SI. A refused name is
// reported as a test failure but does not stop the test; the number returned then means nothing.
double value(MyMaterialProperty& p, const char* name) {
  SeparatorVariantType cell{};
  double v = 0;
  std::vector<double> xs, ys;
  EXPECT_TRUE(p.getPropertyValueByName(name, cell, v, xs, ys)) << name;
  return v;
}

// Runs one writer on a scratch file and returns the text it wrote. A caller that wants to look at
// the record's failed flag afterwards passes its own record; the unit argument then has no effect,
// because the units come from the record's unitId. Without a record a local one is made for
// material 3, "Steel".
template <typename F>
std::string lines(F write, bool* result = nullptr, MaterialWriterDS* record = nullptr, unsigned unit = SI) {
  MaterialWriterDS local(3, "Steel", unit, false);
  MaterialWriterDS& data = record ? *record : local;
  return written([&](std::ofstream& out) {
    // The current unit system has to agree with the record while the writer runs, since properties
    // answer queries in the current system. The scope ends with the write, so what the test does
    // next is not affected.
    DeckUnitScope units{data.unitId};
    return write(out, data);
  }, result);
}

// ---- CalculiX on one cube

std::string cubeDeck(const std::string& material, double a, const std::string& step, const std::string& initial = "") {
  // The side is already in the deck's length unit, 1 for SI and 1000 for NMMTON, and is printed
  // with the same number format as the material cards.
  const std::string A = DeckText::number(a);
  // Nodes 1 to 4 go round the face z = 0 and nodes 5 to 8 round z = a in the same order, as C3D8
  // wants its corners. Node 7 is thereby the corner (a, a, a), whose displacement along each axis
  // is the strain along that axis times a once the planes through node 1 are held.
  std::string s = "*NODE, NSET=Nall\n1, 0, 0, 0\n2, " + A + ", 0, 0\n3, " + A + ", " + A + ", 0\n4, 0, " + A +
                  ", 0\n5, 0, 0, " + A + "\n6, " + A + ", 0, " + A + "\n7, " + A + ", " + A + ", " + A + "\n8, 0, " +
                  A + ", " + A +
                  "\n*ELEMENT, TYPE=C3D8, ELSET=Eall\n1, 1, 2, 3, 4, 5, 6, 7, 8\n"
                  "*NSET, NSET=ZMAX\n5, 6, 7, 8\n";
  // The section that follows asks for a material called ID_7, so the material text has to be
  // written under the number 7. The callers pass 7 to writeToSolver for this reason.
  s += material;
  s += "*SOLID SECTION, ELSET=Eall, MATERIAL=ID_7\n";
  // Initial conditions belong to the model and not to a step, so they must stand before the *STEP
  // card that opens the step text.
  s += initial;
  s += step;
  return s;
}

using Rows = std::map<int, std::vector<double>>;
// Reads the rows of one printed table of a .dat file into a map from node number to its values.
// The search runs from the end, so the last table with that title counts. A title that is not
// there gives an empty map, which callers test for before they read a node.
Rows datBlock(const std::string& dat, const std::string& title) {
  Rows rows;
  std::size_t at = dat.rfind(title);
  if (at == std::string::npos) return rows;
  std::istringstream in(dat.substr(at));
  std::string line;
  std::getline(in, line);
  bool started = false;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    int node;
    // A row counts when it begins with an integer. The empty lines between the title and the first
    // row are passed over while nothing has been read; after the first row, the next line without
    // a leading integer ends the table, so a following table is not mixed in.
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

// Writes the deck as cube.inp into a directory of its own, runs ccx there and returns the text of
// cube.dat. The name must differ from run to run, or a later run would find the result files of an
// earlier one. On failure it reports the deck and ccx's output and returns an empty string, in
// which datBlock finds no table.
std::string runCcx(const std::string& name, const std::string& deck) {
  const QString dir = QString::fromStdString(kvMatTest::scratch(name));
  QDir().mkpath(dir);
  kvMatTest::writeFile(dir.toStdString() + "/cube.inp", deck);
  QProcess ccx;
  ccx.setWorkingDirectory(dir);
  ccx.start("ccx", {"-i", "cube"});
  // The wait comes first, because exit status and exit code mean something only once the process
  // has ended. A wait of more than 60 s, a program that could not be started, a crash and a
  // nonzero exit code are all treated alike.
  if (!ccx.waitForFinished(60000) || ccx.exitStatus() != QProcess::NormalExit || ccx.exitCode() != 0) {
    // After a time-out ccx is still running in the scratch directory; for a process that has ended
    // the call does nothing.
    ccx.kill();
    ADD_FAILURE() << name << ": ccx failed\n" << ccx.readAllStandardOutput().toStdString() << deck;
    return {};
  }
  return kvMatTest::readFile(dir.toStdString() + "/cube.dat");
}

// A deck system by its id and the two factors that carry a length and a force from SI into it.
// Loads and sides are multiplied by them and displacements and reactions divided, so that each
// expectation is written once, in metres and newtons.
struct System {
  unsigned id;
  double length;  // 1 m in the deck's length unit
  double force;   // 1 N in the deck's force unit
};
// In tonne, millimetre and second the force unit is 1000 kg times 0.001 m/s², one newton, so only
// the length factor differs. A stress in pascal gets the factor force / length², which is 1e-6 for
// the second entry.
const System systems[] = {{SI, 1.0, 1.0}, {NMMTON, 1000.0, 1.0}};

// Pulls a cube of 1 m side with 1 MN along z (uniaxial stress) at the given temperature; the
// displacements of node 7 (x = y = z = a) in metres.
std::vector<double> pulled(MyMaterial& m, const System& s, const std::string& name, double kelvin = 293.15) {
  // The helper returns a value, so it cannot use gtest's ASSERT macros, which return nothing.
  // Problems are noted with EXPECT and end in an empty vector, and the callers then stop at their
  // own ASSERT on three components.
  bool ok = false;
  const std::string text = written([&](std::ofstream& out) {
    return m.writeToSolver(out, kvCAE::SOLVER_CALCULIX, kvCAE::PHYSICS_STRUCTURAL, 7, s.id);
  }, &ok);
  EXPECT_TRUE(ok) << text;
  if (!ok) return {};
  // The same temperature is given as initial condition and in the step. The difference is zero, so
  // a material that also carries a thermal expansion gets no thermal strain, while a table over
  // temperature is still read at this value.
  const std::string T = DeckText::number(kelvin);
  // Node 1 is held in x, y and z, node 2 in y and z, node 4 in x and z and node 3 in z. The bottom
  // face cannot leave its plane but may shrink sideways, so the stress stays uniaxial. Each of the
  // four top nodes carries 0.25 MN, 1 MN in all.
  const std::string step = "*STEP\n*STATIC\n*BOUNDARY\n1, 1, 3\n2, 2, 3\n4, 1, 1\n4, 3, 3\n3, 3, 3\n"
                           "*TEMPERATURE\nNall, " + T + "\n*CLOAD\nZMAX, 3, " + DeckText::number(0.25e6 * s.force) +
                           "\n*NODE PRINT, NSET=Nall\nU\n*END STEP\n";
  const std::string dat = runCcx(name + "-" + std::to_string(s.id),
                                 cubeDeck(text, s.length, step, "*INITIAL CONDITIONS, TYPE=TEMPERATURE\nNall, " + T + "\n"));
  // Back from the deck's length unit to metres: a stretch of 0.005 in the millimetre deck, divided
  // by 1000, is the 5e-6 m that the SI deck gives directly. A missing table or a short row returns
  // the empty vector, which the callers refuse.
  Rows u = datBlock(dat, "displacements");
  if (!u.count(7) || u[7].size() < 3) return {};
  return {u[7][0] / s.length, u[7][1] / s.length, u[7][2] / s.length};
}

}  // namespace

// ---- strength limits

TEST_F(HubTest, StrengthLimitsDefaultsUnitsAndRecords) {
  TensileYieldStrength ty;
  CompressiveYieldStrength cy;
  TensileUltimateStrength tu;
  CompressiveUltimateStrength cu;
  // A new tensile yield strength starts at zero and the three others at the unset marker. Zero is
  // a number as far as isUnset goes, so code that looks for a missing strength has to keep the two
  // cases apart.
  EXPECT_EQ(ty.constant(), 0.0);
  for (ScalarProperty* p : std::initializer_list<ScalarProperty*>{&cy, &tu, &cu}) EXPECT_TRUE(isUnset(p->constant()));
  EXPECT_EQ(ty.getCategory(), 9u);
  EXPECT_STREQ(cy.getName(), "Compressive Yield Strength");
  // A unit change converts; the query answers in the current system.
  TensileYieldStrength s(2.5e8, Pa);
  // The selector holds a position in the unit class's own list, not the unit type, so the type is
  // looked up with GetEnumIndex first. setValue notifies the property, and that is what turns
  // 2.5e8 into 250.
  s.getSeparatorUnit()->setValue(long(s.unitClass()->GetEnumIndex(MPa)));
  EXPECT_DOUBLE_EQ(s.constant(), 250.0);
  {
    // The property now holds 250 with MPa selected; with SI current the query still answers 2.5e8,
    // so a caller does not have to know which unit was chosen in the editor.
    DeckUnitScope units{SI};
    EXPECT_DOUBLE_EQ(value(s, "Tensile Yield Strength"), 2.5e8);
  }
  SeparatorVariantType cell{};
  double v = 0;
  std::vector<double> xs, ys;
  EXPECT_FALSE(s.getPropertyValueByName("Other", cell, v, xs, ys));
  // A negative ultimate strength is marked and keeps its number through a unit change.
  TensileUltimateStrength u(1.0, Pa);
  // Bit 30 is the mark of a number outside its range. setValue keeps the number and marks it
  // instead of rejecting it.
  u.getSeparatorProperty()->setValue(-1.0);
  EXPECT_TRUE(u.getSeparatorProperty()->StatusBits.test(30));
  // Had the marked number been converted like a valid one, it would read -1e-6 after this change
  // from Pa to MPa.
  u.getSeparatorUnit()->setValue(long(u.unitClass()->GetEnumIndex(MPa)));
  EXPECT_EQ(u.constant(), -1.0);
  // The compressive yield strength takes a value edit without notification, but its mark follows
  // the number: a mark left from a negative number kept the corrected one unconverted through
  // the next unit change (2.5e8 Pa became 2.5e8 MPa).
  struct Edit {
    // The number typed while Pa is selected, what must stand there after a change to MPa, and
    // whether the number is to carry the mark in between.
    double entered, inMPa;
    bool marked;
  };
  // A zero compressive yield strength is marked just as a negative one is. For zero the unit
  // change cannot show the difference, since 0 Pa and 0 MPa are the same number; the case is there
  // for the mark itself.
  for (Edit e : {Edit{2.5e8, 250.0, false}, {-1.0, -1.0, true}, {0.0, 0.0, true}}) {
    // Each round begins with a marked number, so that the edit has a mark to clear. Starting from
    // a valid number would let a mark that is never taken away go unnoticed.
    CompressiveYieldStrength c(1.0, Pa);
    c.getSeparatorProperty()->setValue(-1.0);
    ASSERT_TRUE(c.getSeparatorProperty()->StatusBits.test(30));
    EXPECT_TRUE(c.changePropertyAspect(kvUnit::kvQuantity(259), nullptr, kvGph::TableChangePropAspect(2), Float, e.entered, Pa));
    EXPECT_EQ(c.constant(), e.entered);
    EXPECT_EQ(c.getSeparatorProperty()->StatusBits.test(30), e.marked) << e.entered;
    c.getSeparatorUnit()->setValue(long(c.unitClass()->GetEnumIndex(MPa)));
    EXPECT_DOUBLE_EQ(c.constant(), e.inMPa) << e.entered;
  }
  CompressiveYieldStrength c(1.0, Pa);
  // Quantity 8 is not one that this property edits: the answer is false and the number stays as it
  // was, where quantity 259 with the same aspect was accepted above.
  EXPECT_FALSE(c.changePropertyAspect(kvUnit::kvQuantity(8), nullptr, kvGph::TableChangePropAspect(2), Float, 5.0, Pa));
  EXPECT_EQ(c.constant(), 1.0);
  // Strength limits reach no deck and never hold one back, set or not.
  for (MyMaterialProperty* p : std::initializer_list<MyMaterialProperty*>{&ty, &cy, &tu, &cu, &u})
    EXPECT_EQ(p->checkInputs(), Interface::Valid);
  std::unique_ptr<MyMaterial> m(kvMatTest::steel());
  // A strength of zero in an otherwise complete steel must not keep the material from being
  // written.
  m->addMatProperty(MatPropertyType::CompressiveUltimateStrength, new CompressiveUltimateStrength(0.0, Pa));
  EXPECT_EQ(m->checkInputs(), Interface::Valid);
}

TEST_F(HubTest, StrengthLimitRecordsKeepTheirUnit) {
  std::unique_ptr<MyMaterial> m(new MyMaterial(3, "S"));
  // One limit is given in MPa and the other in Pa, so the test fails if the reader takes one unit
  // for the whole material or converts to the current system. 250 has to come back as 250 with MPa
  // selected, not as 2.5e8.
  m->addMatProperty(MatPropertyType::TensileYieldStrength, new TensileYieldStrength(250.0, MPa));
  m->addMatProperty(MatPropertyType::CompressiveUltimateStrength, new CompressiveUltimateStrength(8.2e8, Pa));
  const std::string path = kvMatTest::scratch("strength.kvmat");
  std::vector<MyMaterial*> list{m.get()};
  ASSERT_TRUE(writeDb(path, list));
  std::vector<MyMaterial*> back;
  ASSERT_TRUE(readDb(path, back));
  ASSERT_EQ(back.size(), 1u);
  // The reader makes properties by their kind, and the cast checks that the object it made for
  // each kind has the right class as well.
  auto* ty = dynamic_cast<TensileYieldStrength*>(back[0]->getMatProperty(MatPropertyType::TensileYieldStrength));
  auto* cu = dynamic_cast<CompressiveUltimateStrength*>(back[0]->getMatProperty(MatPropertyType::CompressiveUltimateStrength));
  ASSERT_TRUE(ty && cu);
  EXPECT_EQ(ty->constant(), 250.0);
  EXPECT_EQ(ty->unit(), MPa);
  EXPECT_EQ(bits(cu->constant()), bits(8.2e8));
  // The read-back materials belong to the test. The one that was written is held by its unique_ptr
  // and must not be deleted here.
  for (MyMaterial* b : back) delete b;
}

// ---- isotropic elasticity: the twelve conversions and the six modes

TEST(IsotropicElasticityConversions, AgainstHandValues) {
  const double U = unsetValue();
  // Poisson's ratio and whether the pair (E, nu) may derive anything. The range is open: 0.4999 is
  // in and 0.5 is out.
  struct Case {
    double nu;
    bool admissible;
  };
  // E = 200, so K = 200 / (3 (1 - 2 nu)) and G = 100 / (1 + nu).
  for (Case c : {Case{-0.99, true}, {0.0, true}, {0.3, true}, {0.4999, true}, {0.5, false}, {0.6, false}}) {
    SCOPED_TRACE(c.nu);
    // Reference values from E = 200. For nu = 0.3 they are K = 200 / 1.2 = 166.67 and G = 100 /
    // 1.3 = 76.92. At nu = 0.5 the division makes this K infinite, which does no harm because the
    // refused cases below use only G and a fixed K of 100.
    const double K = 200.0 / (3.0 * (1.0 - 2.0 * c.nu)), G = 100.0 / (1.0 + c.nu);
    const double k = E::getBulkModulusFromEv(200, c.nu), g = E::getShearModulusFromEv(200, c.nu);
    if (!c.admissible) {
      // nu = 0.5 gives an unset K (not infinity); nothing is derived outside (-1, 0.5).
      for (double r : {k, g, E::getYoungsFromGv(G, c.nu), E::getBulkModulusFromGv(G, c.nu), E::getYoungsFromKv(100, c.nu),
                       E::getShearModulusFromKv(100, c.nu)})
        EXPECT_EQ(bits(r), bits(U));
      continue;
    }
    // The tolerances follow the conditioning. Near nu = 0.5 the term 1 - 2 nu is small, 0.0002 for
    // 0.4999, and magnifies rounding, so K gets a wider tolerance than G, whose 1 + nu stays well
    // away from zero there.
    EXPECT_NEAR(k, K, 1e-9 * K);
    EXPECT_NEAR(g, G, 1e-12 * G);
    EXPECT_NEAR(E::getYoungsFromGv(G, c.nu), 200.0, 1e-9);
    EXPECT_NEAR(E::getBulkModulusFromGv(G, c.nu), K, 1e-9 * K);
    EXPECT_NEAR(E::getYoungsFromKv(K, c.nu), 200.0, 1e-9);
    EXPECT_NEAR(E::getShearModulusFromKv(K, c.nu), G, 1e-9 * G);
    // K from G and E divides by 3 G - E. For nu = 0.4999 that is 200.0133 - 200, a difference that
    // keeps several digits fewer than its terms, hence 1e-6 here.
    EXPECT_NEAR(E::getBulkModulusFromGE(G, 200), K, 1e-6 * K);
    EXPECT_NEAR(E::getPoissonFromGE(G, 200), c.nu, 1e-9);
    EXPECT_NEAR(E::getShearModulusFromKE(K, 200), G, 1e-6 * G);
    EXPECT_NEAR(E::getPoissonFromKE(K, 200), c.nu, 1e-9);
    EXPECT_NEAR(E::getYoungsFromKG(K, G), 200.0, 1e-9);
    EXPECT_NEAR(E::getPoissonFromKG(K, G), c.nu, 1e-9);
  }
  // Pairs that imply a ratio outside the range derive nothing: G and E of nu = 0.6.
  EXPECT_EQ(bits(E::getPoissonFromGE(62.5, 200)), bits(U));
  // nu = E / (2 G) - 1 = 200 / 125 - 1 = 0.6 for this pair. K must be refused along with the
  // ratio, because by the plain formula it would come out negative: 3 G - E is -12.5.
  EXPECT_EQ(bits(E::getBulkModulusFromGE(62.5, 200)), bits(U));
  EXPECT_EQ(bits(E::getBulkModulusFromGE(200.0 / 3.0, 200)), bits(U));  // 3G - E = 0, nu = 0.5
  // nu = 1/2 - E / (6 K) = 0.5 - 200 / 60, about -2.83, below the lower bound of -1.
  EXPECT_EQ(bits(E::getShearModulusFromKE(10, 200)), bits(U));
  // The formula for E alone would give 9 K G / (3 K + G) = -9 / -2 = 4.5, a harmless looking
  // positive modulus. Only a look at the ratio or at the sign of K shows that the pair is
  // impossible.
  EXPECT_EQ(bits(E::getYoungsFromKG(-1, 1)), bits(U));  // nu = 1.25
  // Unset inputs stay unset.
  for (double r : {E::getBulkModulusFromEv(U, 0.3), E::getShearModulusFromEv(200, U), E::getYoungsFromKG(U, 1),
                   E::getPoissonFromKE(1, U)})
    EXPECT_EQ(bits(r), bits(U));

  // Young's modulus and ratio chosen so that one quantity becomes exactly 1 in turn: 2.5 / (2 ·
  // 1.25) gives G = 1, 1.5 / (3 · 0.5) gives K = 1, and 0.5625 with 0.125 gives K = G = 0.25, so 3
  // K + G = 1. A guard against zero written with a fixed limit would catch these by mistake.
  struct Case2 {
    double e, nu;
  };
  // Small moduli derive as the large ones do: G = 1, K = 1, and 3 K + G = 1.
  for (Case2 c : {Case2{2.5, 0.25}, {1.5, 0.25}, {0.5625, 0.125}}) {
    SCOPED_TRACE(c.e);
    const double K = c.e / (3.0 * (1.0 - 2.0 * c.nu)), G = c.e / (2.0 * (1.0 + c.nu));
    EXPECT_NEAR(E::getPoissonFromGE(G, c.e), c.nu, 1e-12);
    EXPECT_NEAR(E::getBulkModulusFromGE(G, c.e), K, 1e-12 * K);
    EXPECT_NEAR(E::getPoissonFromKE(K, c.e), c.nu, 1e-12);
    EXPECT_NEAR(E::getShearModulusFromKE(K, c.e), G, 1e-12 * G);
    EXPECT_NEAR(E::getPoissonFromKG(K, G), c.nu, 1e-12);
    EXPECT_NEAR(E::getYoungsFromKG(K, G), c.e, 1e-12 * c.e);
  }
  // Unset inputs stay unset, and so do NaN ones, whichever argument it is.
  using Conversion = double (*)(double, double);
  // All twelve conversions under one signature, each named by its result and its arguments in the
  // order of the call. The order matters: both arguments are plain doubles, so a swapped pair
  // compiles.
  const std::pair<const char*, Conversion> conversions[] = {
      {"K(E, nu)", E::getBulkModulusFromEv},   {"G(E, nu)", E::getShearModulusFromEv},
      {"E(G, nu)", E::getYoungsFromGv},        {"K(G, nu)", E::getBulkModulusFromGv},
      {"E(K, nu)", E::getYoungsFromKv},        {"G(K, nu)", E::getShearModulusFromKv},
      {"nu(G, E)", E::getPoissonFromGE},       {"K(G, E)", E::getBulkModulusFromGE},
      {"nu(K, E)", E::getPoissonFromKE},       {"G(K, E)", E::getShearModulusFromKE},
      {"nu(K, G)", E::getPoissonFromKG},       {"E(K, G)", E::getYoungsFromKG},
  };
  // A pair of each kind that derives a value, all of nu = 0.25: E = 200, G = 80, K = 400 / 3.
  const double first[] = {200, 200, 80, 80, 400.0 / 3, 400.0 / 3, 80, 80, 400.0 / 3, 400.0 / 3, 400.0 / 3, 400.0 / 3};
  // Entry i of both arrays feeds entry i of the table above, so a conversion added or moved there
  // needs its pair in the same place. K and G follow from E = 200 and nu = 0.25 as 200 / 1.5 and
  // 200 / 2.5.
  const double second[] = {0.25, 0.25, 0.25, 0.25, 0.25, 0.25, 200, 200, 200, 200, 80, 80};
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (std::size_t i = 0; i < std::size(conversions); ++i) {
    const auto& [name, f] = conversions[i];
    SCOPED_TRACE(name);
    // Shows first that the pair derives something. Otherwise a conversion that answers unset for
    // whatever it is given would pass the checks below.
    EXPECT_NE(bits(f(first[i], second[i])), bits(U));
    // NaN is tried beside the marker because it makes every ordering comparison false, so a range
    // test written as a rejection would let it through. The result must be the marker itself and
    // not another NaN.
    for (double bad : {U, nan}) {
      EXPECT_EQ(bits(f(bad, second[i])), bits(U));
      EXPECT_EQ(bits(f(first[i], bad)), bits(U));
    }
  }
}

TEST_F(HubTest, IsotropicElasticityModesDeriveTheirPairs) {
  // K = E / (3 (1 - 0.6)) and G = E / (2 · 1.3) for E = 200 and nu = 0.3. Whatever pair a mode
  // takes, the same four numbers have to come out at the end.
  const double K = 200.0 / 1.2, G = 200.0 / 2.6;
  struct Case {
    // The mode and its four constants, with the marker for the two that the mode derives. The
    // marker does double duty: it tells which fields must be read-only and which ones the test
    // leaves to the property.
    long mode;
    double E, nu, K, G;
  };
  const double U = unsetValue();
  // The modes as index and inputs: 0 takes E and nu, 1 takes nu and G, 2 takes nu and K, 3 takes E
  // and G, 4 takes E and K, 5 takes K and G. The index is what the file stores, so a change of
  // this order would change the meaning of saved materials.
  for (Case c : {Case{0, 200, 0.3, U, U}, {1, U, 0.3, U, G}, {2, U, 0.3, K, U}, {3, 200, U, U, G}, {4, 200, U, K, U},
                 {5, U, U, K, G}}) {
    SCOPED_TRACE(c.mode);
    // Both constants start unset, so nothing can have been derived before the mode is chosen. A
    // value left over from mode 0 would make the later comparison pass without any derivation.
    IsotropicElasticity e(U, GPa, U);
    e.deriveFrom().setValue(c.mode);
    // Inputs writable, derived values read-only.
    EXPECT_EQ(e.youngs().StatusBits.test(2), isUnset(c.E));
    EXPECT_EQ(e.poisson().StatusBits.test(2), isUnset(c.nu));
    EXPECT_EQ(e.bulk().StatusBits.test(2), isUnset(c.K));
    EXPECT_EQ(e.shear().StatusBits.test(2), isUnset(c.G));
    EXPECT_EQ(e.checkInputs(), Interface::Undefined);  // an input of the mode is unset
    // The inputs are entered one after another in a fixed order. After the first one the pair is
    // still incomplete and nothing can be derived; the second completes it and fills the other
    // two.
    if (!isUnset(c.E)) e.youngs().setValue(c.E);
    if (!isUnset(c.nu)) e.poisson().setValue(c.nu);
    if (!isUnset(c.K)) e.bulk().setValue(c.K);
    if (!isUnset(c.G)) e.shear().setValue(c.G);
    EXPECT_NEAR(e.youngs().getValue(), 200.0, 1e-9);
    EXPECT_NEAR(e.poisson().getValue(), 0.3, 1e-12);
    EXPECT_NEAR(e.bulk().getValue(), K, 1e-9);
    EXPECT_NEAR(e.shear().getValue(), G, 1e-9);
    EXPECT_EQ(e.checkInputs(), Interface::Valid);
    // The editor row follows the members.
    EXPECT_NEAR(e.getCoreTableData(nullptr)->getDblValByRowColumn(0, 3), K, 1e-9);
  }
}

TEST_F(HubTest, IsotropicElasticityMarksAndChecks) {
  IsotropicElasticity e(200, GPa, 0.3);
  EXPECT_NEAR(e.bulk().getValue(), 200.0 / 1.2, 1e-9);
  // Checks both effects of a ratio: the mark on the field and the state of the whole property. A
  // ratio outside the open range (-1, 0.5) gives Error, and both bounds themselves count as
  // outside.
  struct Case {
    double nu;
    bool marked;
  };
  for (Case c : {Case{0.6, true}, {0.5, true}, {-1.0, true}, {-0.5, false}, {0.4999, false}}) {
    SCOPED_TRACE(c.nu);
    IsotropicElasticity p(200, GPa, 0.3);
    p.poisson().setValue(c.nu);
    EXPECT_EQ(p.poisson().StatusBits.test(30), c.marked);
    EXPECT_EQ(p.checkInputs(), c.marked ? Interface::Error : Interface::Valid);
    if (c.marked) {
      // K is still the 166.67 that nu = 0.3 gave at construction. A refused ratio leaves the last
      // derived values where they are, so a valid looking K does not show that the property is
      // valid; checkInputs does.
      EXPECT_NEAR(p.bulk().getValue(), 200.0 / 1.2, 1e-9);  // nothing derived from it
    } else {
      // At 0.4999 K is 200 / 0.0006 = 333333, so the absolute tolerance of 1e-6 is still tight for
      // that case; at -0.5 it is 200 / 6 = 33.3.
      EXPECT_NEAR(p.bulk().getValue(), 200.0 / (3 * (1 - 2 * c.nu)), 1e-6);
    }
  }
  // A zero or negative modulus is out of range; an unset input is incomplete.
  IsotropicElasticity zero(0.0, GPa, 0.3);
  // Zero is a number out of range and gives Error, while a property without its inputs gives
  // Undefined. Neither counts as Valid, but callers can tell "wrong" from "not filled in yet".
  EXPECT_EQ(zero.checkInputs(), Interface::Error);
  IsotropicElasticity fresh;
  EXPECT_EQ(fresh.checkInputs(), Interface::Undefined);
  EXPECT_TRUE(isUnset(fresh.bulk().getValue()));
  // A unit change converts E and its table column only.
  IsotropicElasticity u(2e11, Pa, 0.3);
  // K in Pa, derived while E was in Pa as well. It is kept to show that choosing another unit for
  // E touches neither K's number nor its unit.
  const double k = u.bulk().getValue();
  u.youngsUnit().setValue(long(u.unitIndex(GPa)));
  EXPECT_DOUBLE_EQ(u.youngs().getValue(), 200.0);
  EXPECT_DOUBLE_EQ(u.getCoreTableData(nullptr)->getDblValByRowColumn(0, 1), 200.0);
  EXPECT_EQ(u.bulk().getValue(), k);
  // A later change of nu converts E into K's unit before deriving.
  u.poisson().setValue(0.25);
  // E now reads 200 in GPa while K still counts in Pa. Deriving from the bare number would give K
  // = 200 / 1.5 = 133; with E brought into K's unit first it is 1.33e11. The tolerance is 1 Pa.
  EXPECT_NEAR(u.bulk().getValue(), 2e11 / 1.5, 1.0);
  // Aspects: temperature answers false, Poisson's unit changes nothing.
  EXPECT_FALSE(u.changePropertyAspect(kvUnit::kvQuantity(8), nullptr, kvGph::TableChangePropAspect(2), Float, 1, Pa));
  EXPECT_TRUE(u.changePropertyAspect(kvUnit::kvQuantity(210), nullptr, kvGph::TableChangePropAspect(3), Float, 1, Pa));
  EXPECT_EQ(u.poisson().getValue(), 0.25);
  // A value edit stores the number as it is given: 150 stays 150, although the unit handed along
  // is Pa and the property has GPa selected.
  EXPECT_TRUE(u.changePropertyAspect(kvUnit::kvQuantity(207), nullptr, kvGph::TableChangePropAspect(2), Float, 150, Pa));
  EXPECT_EQ(u.youngs().getValue(), 150.0);
}

TEST_F(HubTest, IsotropicElasticityWritersRefuseWhatCannotRun) {
  // An unset E went out as 7.88861e-31 and ccx ran it; now every writer refuses it.
  IsotropicElasticity unset(unsetValue(), Pa, 0.3);
  // The ratio is set after a valid construction, so the property holds a valid looking K and G
  // beside a ratio on the bound. The writers have to go by the ratio and not by the numbers that
  // are still there.
  IsotropicElasticity badNu(2e11, Pa, 0.3);
  badNu.poisson().setValue(0.5);
  for (IsotropicElasticity* p : {&unset, &badNu}) {
    for (int w = 0; w < 3; ++w) {
      // A fresh record for each writer, so that failed cannot be left over from the one before.
      // The writers get it as const and still report through it.
      MaterialWriterDS data(3, "Steel", SI, false);
      bool ok = true;
      const std::string text = lines([&](std::ofstream& out, const MaterialWriterDS& r) {
        return w == 0 ? p->writeToAbaqus(out, r) : w == 1 ? p->writeToElmer(out, r) : p->writeToRadioss(out, r);
      }, &ok, &data);
      // A refusal shows in three places, the return value, the record's flag and an empty text.
      // The empty text matters because half a card left in a deck could still be read by a solver.
      EXPECT_FALSE(ok);
      EXPECT_TRUE(data.failed);
      EXPECT_EQ(text, "");
    }
  }
  // Entered in GPa and written in the deck's stress unit. The exact text is compared, so it also
  // pins the number format: whole numbers are written out in full, 200000000000 and not 2e+11.
  IsotropicElasticity good(200, GPa, 0.3);
  EXPECT_EQ(lines([&](std::ofstream& out, const MaterialWriterDS& r) { return good.writeToAbaqus(out, r); }),
            "    *Elastic\n        200000000000, 0.3\n");
  EXPECT_EQ(lines([&](std::ofstream& out, const MaterialWriterDS& r) { return good.writeToAbaqus(out, r); }, nullptr,
                  nullptr, NMMTON),
            "    *Elastic\n        200000, 0.3\n");
  EXPECT_EQ(lines([&](std::ofstream& out, const MaterialWriterDS& r) { return good.writeToElmer(out, r); }),
            "  Youngs Modulus = 200000000000\n  Poisson Ratio = 0.3\n");
  // Without a material (so without a density) the OpenRadioss law is refused.
  bool ok = true;
  lines([&](std::ofstream& out, const MaterialWriterDS& r) { return good.writeToRadioss(out, r); }, &ok);
  EXPECT_FALSE(ok);
}

TEST_F(HubTest, IsotropicElasticityTableRowsShareTheirTemperatures) {
  IsotropicElasticity e(200, GPa, 0.3);
  // Temperatures with their unit, then E in the unit the property has selected and nu, one entry
  // of each for a row. The table replaces the two constants in whatever is written from here on.
  ASSERT_TRUE(e.setTable({20, 120}, celsius, {200, 100}, {0.3, 0.3}));
  EXPECT_EQ(e.getPropertyCellType(kvUnit::kvQuantity(207), nullptr), Table);
  EXPECT_EQ(e.checkInputs(), Interface::Valid);
  // Each row gains its temperature as a third number, converted to kelvin: 20 °C is 293.15 and 120
  // °C is 393.15.
  EXPECT_EQ(lines([&](std::ofstream& out, const MaterialWriterDS& r) { return e.writeToAbaqus(out, r); }),
            "    *Elastic\n        200000000000, 0.3, 293.15\n        100000000000, 0.3, 393.15\n");
  {
    DeckUnitScope units{SI};
    SeparatorVariantType cell{};
    // An odd start value, so that the check below can see whether the query writes to the scalar
    // when it answers with a table.
    double v = -7;
    std::vector<double> t, y;
    // The answer says Table and fills the two vectors instead of the scalar. They come in the
    // current system, so 100 GPa reads as 1e11 and 120 °C as 393.15.
    ASSERT_TRUE(e.getPropertyValueByName("Young's Modulus", cell, v, t, y));
    EXPECT_EQ(cell, Table);
    EXPECT_EQ(v, -7);  // the scalar is left alone
    ASSERT_EQ(t.size(), 2u);
    EXPECT_DOUBLE_EQ(y[1], 1e11);
    EXPECT_DOUBLE_EQ(t[1], 393.15);
    // Poisson's ratio gives the same temperatures.
    std::vector<double> t2, nu;
    // E and nu are asked for one by one, but a solver card joins them row by row, so both queries
    // must give the same temperatures in the same order.
    ASSERT_TRUE(e.getPropertyValueByName("Poisson's Ratio", cell, v, t2, nu));
    EXPECT_EQ(t2, t);
    EXPECT_EQ(nu, (std::vector<double>{0.3, 0.3}));
  }
  // A row with an empty cell is incomplete and refused.
  IsotropicElasticity gap(200, GPa, 0.3);
  // setTable takes the gap, since the lengths agree; it is the check and the writers that refuse
  // it. A table may thus be stored while it is still being filled in.
  ASSERT_TRUE(gap.setTable({20, 120}, celsius, {200, unsetValue()}, {0.3, 0.3}));
  EXPECT_NE(gap.checkInputs(), Interface::Valid);
  MaterialWriterDS data(3, "Steel", SI, false);
  EXPECT_EQ(lines([&](std::ofstream& out, const MaterialWriterDS& r) { return gap.writeToAbaqus(out, r); }, nullptr, &data), "");
  EXPECT_TRUE(data.failed);
  // One temperature for two moduli: a table whose columns differ in length is turned away at once.
  EXPECT_FALSE(e.setTable({20}, celsius, {200, 100}, {0.3}));
}

TEST_F(HubTest, IsotropicElasticityRecordsRoundTripAndHostileOnesChangeNothing) {
  std::unique_ptr<MyMaterial> m(new MyMaterial(3, "S"));
  // 0.1 + 0.2 and 1 / 3 have no short decimal form, so they come back with the same bits only if
  // the file holds enough digits for a double.
  auto* e = new IsotropicElasticity(0.1 + 0.2, GPa, 1.0 / 3.0);
  // The mode has to be set before K. In mode 0 K is a derived, read-only field; in mode 2 it is an
  // input, and E then follows as 3 K (1 - 2 nu) = 160 / 3.
  e->deriveFrom().setValue(2);
  e->bulk().setValue(160.0 / 3.0);
  m->addMatProperty(MatPropertyType::IsotropicElasticity, e);
  const std::string path = kvMatTest::scratch("elastic.kvmat");
  std::vector<MyMaterial*> list{m.get()};
  ASSERT_TRUE(writeDb(path, list));
  const std::string text = kvMatTest::readFile(path);
  EXPECT_NE(text.find("name=\"DeriveFrom\""), std::string::npos);
  std::vector<MyMaterial*> back;
  ASSERT_TRUE(readDb(path, back));
  ASSERT_EQ(back.size(), 1u);
  auto* r = dynamic_cast<IsotropicElasticity*>(back[0]->getMatProperty(MatPropertyType::IsotropicElasticity));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->deriveFrom().getValue(), 2);
  // All four are compared by their bits, the derived ones too, and the unit index of E after them,
  // so a read-back material cannot drift by repeated saving.
  for (auto [a, b] : {std::pair{&r->youngs(), &e->youngs()}, {&r->poisson(), &e->poisson()}, {&r->bulk(), &e->bulk()},
                      {&r->shear(), &e->shear()}})
    EXPECT_EQ(bits(a->getValue()), bits(b->getValue()));
  EXPECT_EQ(r->youngsUnit().getValue(), e->youngsUnit().getValue());
  for (MyMaterial* b : back) delete b;

  // Hostile records: a mode past its list, a modulus that is no finite number.
  const std::string good = text;
  // A piece of the saved text and what is put in its place. Each round damages the intact text
  // afresh, so exactly one thing is wrong in each file.
  struct Hostile {
    std::string from, to;
  };
  // The number is formatted by the same function that writes the file, together with the tag end
  // before it, so that the search finds the stored modulus and not the same digits elsewhere.
  const std::string modulus = "format=\"float\">" + MyMaterialProperty::dbNumber(e->youngs().getValue()).toStdString();
  // The last mode is 5, so 6 is one past the list and -1 one before it. 4294967302 does not fit
  // into 32 bits; a reader that cut it down would see 6.
  for (const Hostile& h : {Hostile{"index=\"2\"", "index=\"4294967302\""}, {"index=\"2\"", "index=\"-1\""},
                           {"index=\"2\"", "index=\"6\""}, {modulus, "format=\"float\">nan"},
                           {modulus, "format=\"float\">inf"}}) {
    std::string t = good;
    const std::size_t at = t.find(h.from);
    // If the file's layout changes so that the text is no longer found, the test stops here
    // instead of reading an undamaged file.
    ASSERT_NE(at, std::string::npos);
    t.replace(at, h.from.size(), h.to);
    kvMatTest::writeFile(path, t);
    Messages messages;
    std::vector<MyMaterial*> hostile;
    // The read succeeds and still yields the material with its elasticity. A damaged record costs
    // its own values only, not the file.
    ASSERT_TRUE(readDb(path, hostile));
    ASSERT_EQ(hostile.size(), 1u);
    auto* p = dynamic_cast<IsotropicElasticity*>(hostile[0]->getMatProperty(MatPropertyType::IsotropicElasticity));
    ASSERT_TRUE(p);
    // Mode 0 and an unset E are what a new property has. For the damaged modulus this shows that
    // the mode 2 of the same record, itself intact, was not applied either: a record is taken
    // whole or not at all.
    EXPECT_EQ(p->deriveFrom().getValue(), 0) << h.to;
    EXPECT_TRUE(isUnset(p->youngs().getValue())) << h.to;  // nothing applied
    EXPECT_NE(messages.warnings.find("left as it was"), std::string::npos);
    for (MyMaterial* b : hostile) delete b;
  }
}

// Young's modulus and Poisson's ratio over temperature come back from the file as the table
// they were, not as the constants the table stands in for.
TEST_F(HubTest, IsotropicElasticityTablesRoundTripThroughTheFile) {
  // The Abaqus text stands for the whole table in the comparisons of this test: it holds
  // temperatures, moduli and ratios, so two equal texts mean equal rows.
  auto abaqus = [](IsotropicElasticity& p) {
    return lines([&](std::ofstream& out, const MaterialWriterDS& r) { return p.writeToAbaqus(out, r); });
  };
  auto elasticityOf = [](MyMaterial* m) {
    return dynamic_cast<IsotropicElasticity*>(m->getMatProperty(MatPropertyType::IsotropicElasticity));
  };
  const std::string path = kvMatTest::scratch("elastic table.kvmat");
  std::unique_ptr<MyMaterial> m(new MyMaterial(3, "S"));
  auto* e = new IsotropicElasticity(210, GPa, 0.3);
  // The last row carries 0.1 + 0.2 and 1 / 3, which need all their digits in the file. The
  // constants 210 and 0.3 differ from the first row, so a table lost on the way would show.
  ASSERT_TRUE(e->setTable({20, 120, 400}, celsius, {200, 190.5, 0.1 + 0.2}, {0.3, 0.31, 1.0 / 3.0}));
  m->addMatProperty(MatPropertyType::IsotropicElasticity, e);
  const std::string expected = abaqus(*e);
  // 393.15 K is the temperature of the second row. Without it both sides could agree on a text
  // made from the constants, and the comparison would prove nothing.
  ASSERT_NE(expected.find("393.15"), std::string::npos);
  std::vector<MyMaterial*> list{m.get()};
  ASSERT_TRUE(writeDb(path, list));
  const std::string text = kvMatTest::readFile(path);
  {
    std::vector<MyMaterial*> back;
    ASSERT_TRUE(readDb(path, back));
    ASSERT_EQ(back.size(), 1u);
    IsotropicElasticity* r = elasticityOf(back[0]);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->getPropertyCellType(kvUnit::kvQuantity(207), nullptr), Table);
    EXPECT_EQ(r->checkInputs(), Interface::Valid);
    EXPECT_EQ(abaqus(*r), expected);
    // Written again, the file is the same.
    std::vector<MyMaterial*> again{back[0]};
    // Saving what was read must give the same file byte for byte; a difference would mean that
    // each open and save changes the material a little.
    const std::string second = kvMatTest::scratch("elastic table again.kvmat");
    ASSERT_TRUE(writeDb(second, again));
    EXPECT_EQ(kvMatTest::readFile(second), text);
    // A copy keeps the table.
    IsotropicElasticity copy;
    copy.deepCopy(*r);
    EXPECT_EQ(abaqus(copy), expected);
    for (MyMaterial* b : back) delete b;
  }
  // A table whose columns disagree in length, or whose numbers are none, is refused with a
  // warning; the constants of the record still load.
  const std::size_t at = text.find("<ElasticityTable>");
  ASSERT_NE(at, std::string::npos);
  // Taking "190.5," out leaves two moduli for three temperatures; putting "x," in its place keeps
  // the count but leaves an entry that is no number. Both ways to spoil the column are tried.
  const std::string youngs = MyMaterialProperty::dbNumber(190.5).toStdString() + ",";
  for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{{youngs, ""}, {youngs, "x,"}}) {
    std::string t = text;
    // The search starts at the table's tag, so the damage goes into the table and not into the
    // constants stored before it.
    const std::size_t where = t.find(from, at);
    ASSERT_NE(where, std::string::npos);
    t.replace(where, from.size(), to);
    kvMatTest::writeFile(path, t);
    Messages messages;
    std::vector<MyMaterial*> hostile;
    ASSERT_TRUE(readDb(path, hostile));
    ASSERT_EQ(hostile.size(), 1u);
    IsotropicElasticity* p = elasticityOf(hostile[0]);
    ASSERT_TRUE(p);
    // Without its table the property is back to constants, and the 210 of the same record is
    // there. The table is refused by itself, unlike a bad constant, which costs the whole
    // elasticity record.
    EXPECT_EQ(p->getPropertyCellType(kvUnit::kvQuantity(207), nullptr), Float) << to;
    EXPECT_EQ(p->youngs().getValue(), 210.0) << to;
    EXPECT_NE(messages.warnings.find("table"), std::string::npos) << to;
    for (MyMaterial* b : hostile) delete b;
  }
}

// A table puts K and G in E's unit; their constants go along, so that going back to constants
// derives from the same moduli.
TEST_F(HubTest, IsotropicElasticityTablesKeepTheConstantsTheyStandFor) {
  IsotropicElasticity e(200, GPa, 0.3);
  e.deriveFrom().setValue(2);  // from K and nu
  // K now counts in MPa while E stays in GPa: the number is 200000 / 1.2 = 166667. The two
  // different units are the point of the test.
  e.bulkUnit().setValue(long(e.getPressureUnit()->GetEnumIndex(MPa)));
  const double k = e.bulk().getValue();
  ASSERT_NEAR(k, 200e3 / 1.2, 1e-6);
  ASSERT_TRUE(e.setTable({20, 120}, celsius, {200, 100}, {0.3, 0.3}));
  // setTable moves K to E's unit and its number goes from 166667 to 166.67. If only the unit had
  // changed, K would stand for a modulus a thousand times too large.
  EXPECT_NEAR(e.bulk().getValue(), k / 1000, 1e-9);
  EXPECT_EQ(e.bulkUnit().getValue(), e.youngsUnit().getValue());
  // Switches the property from the table back to constants. Mode 2 then derives E from K and nu, 3
  // · 166.67 · 0.4 = 200 GPa, so an error in K's unit would come out in E.
  ASSERT_TRUE(e.changePropertyAspect(kvUnit::kvQuantity(8), nullptr, kvGph::TableChangePropAspect(1), Float, 0, Pa));
  EXPECT_NEAR(value(e, "Young's Modulus"), 200e9, 1e-3);
  EXPECT_NEAR(value(e, "Bulk Modulus"), 200e9 / 1.2, 1e-3);
}

TEST_F(HubTest, IsotropicElasticityCopiesAreIndependent) {
  IsotropicElasticity a(200, GPa, 0.3), b;
  // Mode 3 is not the default, so the copy cannot have it by chance.
  a.deriveFrom().setValue(3);
  b.deepCopy(a);
  EXPECT_EQ(b.deriveFrom().getValue(), 3);
  EXPECT_EQ(b.youngs().getValue(), 200.0);
  EXPECT_EQ(b.youngsUnit().getValue(), a.youngsUnit().getValue());
  // Editing the copy must not reach the source, neither in the value nor through a notification
  // that both might share.
  b.youngs().setValue(100);
  EXPECT_EQ(a.youngs().getValue(), 200.0);
}

// ---- CalculiX

TEST_F(HubTest, CalculixPullsTheIsotropicCubeToTheClosedForm) {
  for (const System& s : systems) {
    std::unique_ptr<MyMaterial> m(new MyMaterial(7, "Steel"));
    // The same property goes into both decks. pulled hands back metres in either case, so one pair
    // of expected numbers checks the unit conversion of the modulus as well.
    m->addMatProperty(MatPropertyType::IsotropicElasticity, new IsotropicElasticity(200, GPa, 0.3));
    const std::vector<double> u = pulled(*m, s, "ccx-iso");
    ASSERT_EQ(u.size(), 3u) << s.id;
    // u = F L / (E A) with F = 1 MN, L = 1 m, A = 1 m², E = 200 GPa; lateral -nu times that.
    EXPECT_NEAR(u[2], 5e-6, 5e-12) << s.id;
    EXPECT_NEAR(u[0], -0.3 * 5e-6, 5e-12) << s.id;
  }
}

TEST_F(HubTest, CalculixTakesTheElasticityTableAtItsTemperature) {
  // E 200 to 100 GPa over 20 to 120 °C: 150 GPa at 70 °C.
  for (const System& s : systems) {
    std::unique_ptr<MyMaterial> m(new MyMaterial(7, "Steel"));
    auto* e = new IsotropicElasticity(200, GPa, 0.3);
    ASSERT_TRUE(e->setTable({20, 120}, celsius, {200, 100}, {0.3, 0.3}));
    m->addMatProperty(MatPropertyType::IsotropicElasticity, e);
    // 343.15 K is 70 °C, halfway between the rows. If the rows had gone out as 20 and 120 while
    // the step is in kelvin, the step's temperature would lie above both, and ccx would take the
    // last row: 1e-5 instead of 6.67e-6.
    const std::vector<double> u = pulled(*m, s, "ccx-iso-table", 343.15);
    ASSERT_EQ(u.size(), 3u) << s.id;
    EXPECT_NEAR(u[2], 1e6 / 150e9, 1e-11) << s.id;
  }
}

// A table replaces the constants the property held before: its first row is the row given, not
// the old constant. E 200 to 100 GPa and nu 0.3 to 0.32 over 20 to 120 °C on a property that held
// 210 GPa and 0.29: at 70 °C E = 150 GPa and nu = 0.31.
TEST_F(HubTest, CalculixTakesTheTableRowsNotTheConstantsTheyReplaced) {
  for (const System& s : systems) {
    std::unique_ptr<MyMaterial> m(new MyMaterial(7, "Steel"));
    // The old constants lie close to the first row of the table, so a row mixed from both would
    // still look reasonable in the deck.
    auto* e = new IsotropicElasticity(210, GPa, 0.29);
    ASSERT_TRUE(e->setTable({20, 120}, celsius, {200, 100}, {0.3, 0.32}));
    m->addMatProperty(MatPropertyType::IsotropicElasticity, e);
    {
      DeckUnitScope units{s.id};
      SeparatorVariantType cell{};
      double v = 0;
      std::vector<double> t, y, nu;
      ASSERT_TRUE(e->getPropertyValueByName("Young's Modulus", cell, v, t, y));
      // The factor force / length² takes pascals into the deck's stress unit: 200e9 stays as it is
      // for SI and becomes 200000 in NMMTON. The query must give just the rows that were set, with
      // no extra one for the old constants.
      EXPECT_EQ(y, (std::vector<double>{200e9 * s.force / (s.length * s.length), 100e9 * s.force / (s.length * s.length)}))
          << s.id;
      ASSERT_TRUE(e->getPropertyValueByName("Poisson's Ratio", cell, v, t, nu));
      EXPECT_EQ(nu, (std::vector<double>{0.3, 0.32})) << s.id;
    }
    const std::vector<double> u = pulled(*m, s, "ccx-iso-table-replaced", 343.15);
    ASSERT_EQ(u.size(), 3u) << s.id;
    // A leftover 210 GPa at 20 °C would make E 155 GPa at 70 °C and the stretch 6.45e-6 m instead
    // of 6.67e-6, far beyond this tolerance; the lateral strain checks the ratio of 0.31 in the
    // same way.
    EXPECT_NEAR(u[2], 1e6 / 150e9, 1e-11) << s.id;
    EXPECT_NEAR(u[0], -0.31 * 1e6 / 150e9, 1e-11) << s.id;
  }
}

// A Poisson's ratio just inside its bounds whose 12 digits round onto them (0.49999999999999 to
// 0.5, -0.9999999999999 to -1) went out as the bound, which ccx and our FrontISTR solver refuse:
// every deck holds it as it is, in the constants and in a table's rows, and ccx runs it.
TEST_F(HubTest, PoissonRatiosJustInsideTheirBoundsStayInsideInEveryDeck) {
  // to_chars without a precision gives the shortest text that reads back as the same double, so
  // finding it in the deck means that the ratio lost nothing. 32 characters are enough for any
  // double in this form.
  auto shortest = [](double v) {
    char b[32];
    return std::string(b, std::to_chars(b, b + sizeof b, v).ptr);
  };
  // Two ratios below 0.5 and one above -1. The second is so close to 0.5 that only the last places
  // of a double tell them apart.
  for (const double nu : {0.49999999999999, 0.4999999999999999, -0.9999999999999}) {
    for (const bool table : {false, true}) {
      MyMaterial m(7, "Rubber");
      // The OpenRadioss card is refused for a material without a density, so one is given for all
      // four solvers.
      m.addMatProperty(MatPropertyType::Density, new Density(1500.0, UnitType(10)));
      auto* e = new IsotropicElasticity(2, MPa, nu);
      if (table) {
        // The edge ratio stands in the second row, behind an ordinary 0.3, so that it has to
        // survive as a table entry and not only as the first number of a card.
        ASSERT_TRUE(e->setTable({20, 120}, celsius, {2, 1}, {0.3, nu}));
      }
      m.addMatProperty(MatPropertyType::IsotropicElasticity, e);
      for (const kvCAE::eSolverType solver :
           {kvCAE::SOLVER_CALCULIX, kvCAE::SOLVER_FRONTISTR, kvCAE::SOLVER_ELMER, kvCAE::SOLVER_OPENRADIOSS}) {
        // OpenRadioss's law and FrontISTR's card take constants only.
        if (table && (solver == kvCAE::SOLVER_FRONTISTR || solver == kvCAE::SOLVER_OPENRADIOSS)) continue;
        bool ok = false;
        const std::string text = written([&](std::ofstream& out) {
          return m.writeToSolver(out, solver, kvCAE::PHYSICS_STRUCTURAL, 7, SI);
        }, &ok);
        ASSERT_TRUE(ok) << solver << "\n" << text;
        EXPECT_NE(text.find(shortest(nu)), std::string::npos) << "nu " << shortest(nu) << ", solver " << solver << "\n" << text;
      }
    }
  }
  std::unique_ptr<MyMaterial> m(new MyMaterial(7, "Rubber"));
  // Run with a stiff material, so that the strains stay small. The tolerance below is one percent
  // of the stretch, against one part in a million in the ordinary pull.
  m->addMatProperty(MatPropertyType::IsotropicElasticity, new IsotropicElasticity(200, GPa, 0.49999999999999));
  const std::vector<double> u = pulled(*m, systems[0], "ccx-iso-incompressible");
  ASSERT_EQ(u.size(), 3u);
  // So nearly incompressible a cube's stiffness is ill-conditioned: ccx keeps a few digits.
  EXPECT_NEAR(u[2], 5e-6, 5e-8);
  EXPECT_NEAR(u[0], -0.5 * 5e-6, 5e-8);
}

// Every library material with an elasticity, made while the hub's units are SI or mm-t-s and
// pulled by 1 MPa in either deck: the axial strain sigma/E and the lateral strain -nu sigma/E of
// its literals in SI.
TEST_F(HubTest, CalculixPullsTheLibraryMaterials) {
  // The material's number in the library with Young's modulus in Pa and Poisson's ratio, written
  // here apart from the library so that a changed literal there is noticed.
  const struct {
    MaterialType type;
    double youngs, poisson;
  } library[] = {{1, 2e11, 0.3},   {4, 7.1e10, 0.33},  {10, 1.1e11, 0.28}, {26, 1.93e11, 0.31},
                 {27, 9.6e10, 0.36}, {46, 1.1e11, 0.34}, {11, 4.12e10, 0.2}};
  kvUnit::UnitsHub& hub = *kvUnit::UnitsHub::_pcSingleton;
  // The hub is shared by all tests of the program, so its unit choice is kept to be put back.
  const kvUnit::UnitSystemsDS before = hub.systems;
  for (const auto& m : library)
    for (unsigned built : {SI, NMMTON}) {
      // A library material takes the units that are current while it is made. Building in one
      // system and writing in the other shows that the deck depends on the amounts and not on
      // where the material was created.
      hub.systems.system = kvUnit::UnitSystemType(built);
      std::unique_ptr<MyMaterial> material(MaterialHub::_pcSingleton->CreateMaterial(m.type));
      // Put back before the next ASSERT, which leaves the function when it fails and would
      // otherwise leave later tests with the wrong system.
      hub.systems = before;
      ASSERT_TRUE(material) << m.type;
      material->setId(7);
      for (const System& s : systems) {
        // Material and building system go into the name, and pulled adds the deck's system, so
        // each of the runs has its own directory.
        const std::string tag = std::to_string(m.type) + "-" + std::to_string(built);
        const std::vector<double> u = pulled(*material, s, "ccx-library-" + tag, 295.15);
        ASSERT_EQ(u.size(), 3u) << tag << " deck " << s.id;
        // Compared as a ratio to sigma / E, so one relative tolerance serves moduli from 4e10 to
        // 2e11. For structural steel the stretch is 1e6 / 2e11 = 5e-6.
        EXPECT_NEAR(u[2] / (1e6 / m.youngs), 1.0, 1e-6) << tag << " deck " << s.id;
        EXPECT_NEAR(u[0] / (-m.poisson * 1e6 / m.youngs), 1.0, 1e-5) << tag << " deck " << s.id;
        EXPECT_NEAR(u[1] / (-m.poisson * 1e6 / m.youngs), 1.0, 1e-5) << tag << " deck " << s.id;
      }
    }
}

// ---- factory and library

TEST_F(HubTest, FactoryNumbersNullsAndIndependentCopies) {
  // These numbers have no producer, and the factory answers with a null pointer. A caller has to
  // test the result before it uses it.
  for (MaterialType t : {0, 3, 37, 110, 1003, 1005, 1006}) EXPECT_EQ(MaterialFactory::Get().CreateMaterial(t), nullptr) << t;
  // Two calls for the same number must give two objects, since each caller owns and may change its
  // own.
  std::unique_ptr<MyMaterial> a(MaterialFactory::Get().CreateMaterial(1)), b(MaterialFactory::Get().CreateMaterial(1));
  ASSERT_TRUE(a && b);
  EXPECT_NE(a.get(), b.get());
  EXPECT_EQ(a->getName(), "Structural Steel");
  EXPECT_EQ(a->getMaterialType(), 1);
  EXPECT_EQ(a->getLibraryGroup(), 1);
  // Ownership is taken out of the unique_ptr because the object is disposed of through Free here.
  // The other steel is read afterwards, to show that the two share nothing that went with the
  // first.
  a.release()->Free();
  EXPECT_NEAR(value(*b->getMatProperty(MatPropertyType::IsotropicElasticity), "Young's Modulus"), 2e11, 1e-3);
  // A material has to report the number it was asked for under; otherwise it could not be traced
  // back to its library entry.
  for (MaterialType t : {1, 4, 10, 25, 26, 27, 28, 46, 54, 55, 56, 59, 64}) {
    std::unique_ptr<MyMaterial> m(MaterialFactory::Get().CreateMaterial(t));
    ASSERT_TRUE(m) << t;
    EXPECT_EQ(m->getMaterialType(), t);
  }
  std::unique_ptr<MyMaterial> zinc(MaterialHub::_pcSingleton->CreateMaterial(64));
  ASSERT_TRUE(zinc);
  EXPECT_EQ(zinc->getMatProperty(MatPropertyType::Density), nullptr);
  // The hub's copy of a prototype is independent of it.
  MyMaterial project(9, "Mine");
  // Loading a library material into an existing one brings the properties but leaves the project's
  // own name alone.
  MaterialHub::_pcSingleton->loadPredefinedMaterial(1, &project);
  EXPECT_EQ(project.getName(), "Mine");
  auto* e = dynamic_cast<IsotropicElasticity*>(project.getMatProperty(MatPropertyType::IsotropicElasticity));
  ASSERT_TRUE(e);
  // The edit goes into the project's copy. If the property were shared with the prototype, every
  // later project would start with a Young's modulus of 1.
  e->youngs().setValue(1.0);
  auto* proto = dynamic_cast<IsotropicElasticity*>(
      MaterialHub::_pcSingleton->GetMaterial(1)->getMatProperty(MatPropertyType::IsotropicElasticity));
  ASSERT_TRUE(proto);
  EXPECT_NE(proto->youngs().getValue(), 1.0);
}

TEST_F(HubTest, LibrarySteelHoldsItsLiteralsInTheDefaultUnits) {
  std::unique_ptr<MyMaterial> si;
  {
    // The scope is needed around the creation only: the literals are converted into the current
    // system as the material is made, and constant() then returns the stored number without
    // further conversion.
    DeckUnitScope units{SI};
    si.reset(MaterialFactory::Get().CreateMaterial(1));
  }
  ASSERT_TRUE(si);
  auto* e = dynamic_cast<IsotropicElasticity*>(si->getMatProperty(MatPropertyType::IsotropicElasticity));
  auto* ty = dynamic_cast<ScalarProperty*>(si->getMatProperty(MatPropertyType::TensileYieldStrength));
  auto* cu = dynamic_cast<ScalarProperty*>(si->getMatProperty(MatPropertyType::CompressiveUltimateStrength));
  ASSERT_TRUE(e && ty && cu);
  EXPECT_EQ(e->youngs().getValue(), 2e11);
  EXPECT_EQ(e->poisson().getValue(), 0.3);
  EXPECT_EQ(ty->constant(), 2.5e8);
  // Steel's compressive ultimate strength is stated as zero and not left unset, and in the other
  // system it must still be exactly zero.
  EXPECT_EQ(cu->constant(), 0.0);
  EXPECT_EQ(dynamic_cast<ScalarProperty*>(si->getMatProperty(MatPropertyType::Density))->constant(), 7850.0);
  // Built in mm-t-s (MPa): a millionth of the pascal literals.
  std::unique_ptr<MyMaterial> mm;
  {
    DeckUnitScope units{NMMTON};
    mm.reset(MaterialFactory::Get().CreateMaterial(1));
  }
  auto* e2 = dynamic_cast<IsotropicElasticity*>(mm->getMatProperty(MatPropertyType::IsotropicElasticity));
  auto* ty2 = dynamic_cast<ScalarProperty*>(mm->getMatProperty(MatPropertyType::TensileYieldStrength));
  ASSERT_TRUE(e2 && ty2);
  // 2e11 Pa is 200000 MPa. The comparison allows for the rounding of the conversion, while the SI
  // values above have to be the literals themselves.
  EXPECT_DOUBLE_EQ(e2->youngs().getValue(), 200000.0);
  EXPECT_DOUBLE_EQ(ty2->constant(), 250.0);
  EXPECT_EQ(dynamic_cast<ScalarProperty*>(mm->getMatProperty(MatPropertyType::CompressiveUltimateStrength))->constant(), 0.0);
}

TEST_F(HubTest, LibraryMetalsAgreeWithPhysics) {
  // The values that were another material's: checked against handbook ranges.
  struct Range {
    // A library number, the property looked at and the range it must lie in, bounds included, in
    // SI units.
    MaterialType type;
    MatPropertyType kind;
    double low, high;
  };
  // Open for the whole test, because the numbers read below are in the units that each material
  // was created with.
  DeckUnitScope units{SI};
  for (const Range& r : {Range{4, MatPropertyType::IsotropicThermalConductivity, 120, 200},
                         {59, MatPropertyType::Density, 6900, 7400},
                         {59, MatPropertyType::IsotropicThermalConductivity, 25, 50},
                         {59, MatPropertyType::SpecificHeatCp, 450, 560},
                         {54, MatPropertyType::SpecificHeatCp, 360, 400},
                         {1, MatPropertyType::Density, 7800, 7900}}) {
    std::unique_ptr<MyMaterial> m(MaterialFactory::Get().CreateMaterial(r.type));
    ASSERT_TRUE(m);
    auto* p = dynamic_cast<ScalarProperty*>(m->getMatProperty(r.kind));
    // The cast fails for a missing property as well as for one that is no single scalar, so both
    // end the test with the material's number.
    ASSERT_TRUE(p) << r.type;
    EXPECT_GE(p->constant(), r.low) << r.type << " " << toNumber(r.kind);
    EXPECT_LE(p->constant(), r.high) << r.type << " " << toNumber(r.kind);
  }
  // Every elastic metal's Poisson's ratio lies in the admissible range; the titanium alloy has
  // no strength limits.
  for (MaterialType t : {1, 4, 10, 26, 27, 46}) {
    // The elasticity is checked by itself and then the material as a whole, since another property
    // could still hold the material back.
    std::unique_ptr<MyMaterial> m(MaterialFactory::Get().CreateMaterial(t));
    auto* e = dynamic_cast<IsotropicElasticity*>(m->getMatProperty(MatPropertyType::IsotropicElasticity));
    ASSERT_TRUE(e) << t;
    EXPECT_EQ(e->checkInputs(), Interface::Valid) << t;
    EXPECT_EQ(m->checkInputs(), Interface::Valid) << t;
  }
  std::unique_ptr<MyMaterial> ti(MaterialFactory::Get().CreateMaterial(27));
  EXPECT_EQ(ti->getMatProperty(MatPropertyType::TensileYieldStrength), nullptr);
}

// ---- orthotropic elasticity

namespace {

const UnitType unitsPa[6] = {Pa, Pa, Pa, Pa, Pa, Pa};

// Takes the ratios and shear moduli in the order XY, YZ, XZ, which is not the order of the solver
// cards, XY, XZ, YZ. One unit serves all six moduli. The caller gets a bare pointer and either
// hands it to a material or wraps it in a unique_ptr.
OrthotropicElasticity* ortho(double ex, double ey, double ez, double nxy, double nyz, double nxz, double gxy,
                             double gyz, double gxz, UnitType u = Pa) {
  return new OrthotropicElasticity(ex, ey, ez, nxy, nyz, nxz, gxy, gyz, gxz, u, u, u, u, u, u);
}

}  // namespace

TEST_F(HubTest, OrthotropicElasticityChecksThePositiveDefiniteCompliance) {
  (void)unitsPa;
  // The nine constants in the argument order of ortho, the state that the check must report, and a
  // word for the trace.
  struct Case {
    double c[9];
    Interface::eKVObjectState state;
    const char* why;
  };
  const double U = unsetValue();
  // The compliance is positive definite when all moduli are positive, each nu_ij² is less than E_i
  // / E_j, and the determinant term is positive. With equal moduli and three ratios of 0.5 that
  // term is 1 - 3 · 0.25 - 2 · 0.125 = 0, although each single ratio passes.
  for (const Case& k : {
           Case{{1e11, 1e11, 1e11, 0.3, 0.3, 0.3, 4e10, 4e10, 4e10}, Interface::Valid, "isotropic"},
           // nu12 0.6 with E1 = 3 E2 is positive definite (0.36 < 3).
           Case{{3e11, 1e11, 1e11, 0.6, 0.3, 0.3, 4e10, 4e10, 4e10}, Interface::Valid, "composite"},
           // nu12 0.5 with E2 = 100 E1: 0.25 > 1/100.
           Case{{1e9, 1e11, 1e11, 0.5, 0.3, 0.3, 4e10, 4e10, 4e10}, Interface::Error, "lateral 50 times"},
           Case{{1e11, 1e11, 1e11, 0.5, 0.5, 0.5, 4e10, 4e10, 4e10}, Interface::Error, "determinant 0"},
           Case{{0.0, 1e11, 1e11, 0.3, 0.3, 0.3, 4e10, 4e10, 4e10}, Interface::Error, "E 0"},
           Case{{1e11, 1e11, 1e11, 0.3, 0.3, 0.3, -1, 4e10, 4e10}, Interface::Error, "G negative"},
           Case{{1e11, 1e11, U, 0.3, 0.3, 0.3, 4e10, 4e10, 4e10}, Interface::Undefined, "unset"}}) {
    SCOPED_TRACE(k.why);
    std::unique_ptr<OrthotropicElasticity> p(ortho(k.c[0], k.c[1], k.c[2], k.c[3], k.c[4], k.c[5], k.c[6], k.c[7], k.c[8]));
    EXPECT_EQ(p->checkInputs(), k.state);
    MaterialWriterDS data(3, "Ply", SI, false);
    bool ok = true;
    const std::string text = lines([&](std::ofstream& out, const MaterialWriterDS& r) { return p->writeToAbaqus(out, r); },
                                   &ok, &data);
    // The writer must agree with the check in every case: what is not Valid is refused and
    // flagged, the incomplete set as well as the impossible ones.
    EXPECT_EQ(ok, k.state == Interface::Valid);
    EXPECT_EQ(data.failed, k.state != Interface::Valid);
  }
  // Marks: a ratio is marked once the nine cannot form a compliance, and cleared again.
  std::unique_ptr<OrthotropicElasticity> p(ortho(1e11, 1e11, 1e11, 0.3, 0.3, 0.3, 4e10, 4e10, 4e10));
  // With equal moduli a ratio of 1.2 breaks the bound, 1.44 against 1. Going back to 0.3 has to
  // clear the mark, which therefore must be worked out anew from all nine constants at each
  // change.
  p->constant(OrthotropicElasticity::NuXY).value.setValue(1.2);
  EXPECT_TRUE(p->constant(OrthotropicElasticity::NuXY).value.StatusBits.test(30));
  p->constant(OrthotropicElasticity::NuXY).value.setValue(0.3);
  EXPECT_FALSE(p->constant(OrthotropicElasticity::NuXY).value.StatusBits.test(30));
  p->constant(OrthotropicElasticity::EX).value.setValue(-1);
  EXPECT_TRUE(p->constant(OrthotropicElasticity::EX).value.StatusBits.test(30));
  // A fresh property reports nine unset values; each name its own.
  OrthotropicElasticity fresh;
  EXPECT_TRUE(isUnset(value(fresh, "Shear Modulus XZ")));
  // Nine different numbers, so that two names or two card fields mixed up would show as a wrong
  // value.
  std::unique_ptr<OrthotropicElasticity> q(ortho(1e11, 2e11, 3e11, 0.1, 0.2, 0.3, 4e10, 5e10, 6e10));
  {
    DeckUnitScope units{SI};
    EXPECT_EQ(value(*q, "Young's Modulus Z direction"), 3e11);
    EXPECT_EQ(value(*q, "Young's Modulus Y direction"), 2e11);
    EXPECT_EQ(value(*q, "Poisson's Ratio YZ"), 0.2);
  }
  // A unit change converts that modulus only.
  q->constant(OrthotropicElasticity::GXY).unit.setValue(long(q->constant(OrthotropicElasticity::GXY).unitClass->GetEnumIndex(MPa)));
  // 4e10 Pa is 40000 MPa. Each modulus has its own unit selector, so the YZ modulus beside it
  // keeps number and unit.
  EXPECT_DOUBLE_EQ(q->constant(OrthotropicElasticity::GXY).value.getValue(), 4e4);
  EXPECT_EQ(q->constant(OrthotropicElasticity::GYZ).value.getValue(), 5e10);
  EXPECT_TRUE(q->changePropertyAspect(kvUnit::kvQuantity(311), nullptr, kvGph::TableChangePropAspect(3), Float, 0, MPa));
  EXPECT_EQ(q->constant(OrthotropicElasticity::NuXY).value.getValue(), 0.1);
  EXPECT_FALSE(q->changePropertyAspect(kvUnit::kvQuantity(8), nullptr, kvGph::TableChangePropAspect(2), Float, 0, MPa));
  // The card in CalculiX's order: nu13 is XZ, G13 is XZ, G23 is YZ.
  std::unique_ptr<OrthotropicElasticity> r(ortho(1e11, 2e11, 3e11, 0.1, 0.2, 0.3, 4e10, 5e10, 6e10));
  // Eight numbers stand on the first data line and the ninth on the next, as CalculiX reads this
  // card. The ratio 0.3 of XZ comes before the 0.2 of YZ, and 6e10 of XZ before 5e10 of YZ.
  EXPECT_EQ(lines([&](std::ofstream& out, const MaterialWriterDS& d) { return r->writeToAbaqus(out, d); }),
            "    *Elastic, Type=ENGINEERING CONSTANTS\n"
            "        100000000000, 200000000000, 300000000000, 0.1, 0.3, 0.2, 40000000000, 60000000000\n"
            "        50000000000\n");
  // OpenRadioss lines without a law's card head are refused.
  bool ok = true;
  MaterialWriterDS data(3, "Ply", SI, false);
  EXPECT_EQ(lines([&](std::ofstream& out, const MaterialWriterDS& d) { return r->writeToRadioss(out, d); }, &ok, &data), "");
  EXPECT_FALSE(ok);
  EXPECT_TRUE(data.failed);
}

TEST_F(HubTest, OrthotropicElasticityRecordsAndCopies) {
  std::unique_ptr<MyMaterial> m(new MyMaterial(3, "Ply"));
  // Two of the constants need all digits of a double, and the Y modulus is then shown in GPa, so
  // digits and separate units are tested by one record.
  auto* p = ortho(1e11 / 3, 2e11, 3e11, 0.1, 0.2, 0.1 + 0.2, 4e10, 5e10, 6e10);
  p->constant(OrthotropicElasticity::EY).unit.setValue(long(p->constant(OrthotropicElasticity::EY).unitClass->GetEnumIndex(GPa)));
  m->addMatProperty(MatPropertyType::OrthotropicElasticity, p);
  const std::string path = kvMatTest::scratch("ortho.kvmat");
  std::vector<MyMaterial*> list{m.get()};
  ASSERT_TRUE(writeDb(path, list));
  const std::string text = kvMatTest::readFile(path);
  // Stored in the order 308, 309, 310, 311, 312, 313, 314, 316, 315.
  std::vector<int> order;
  // Goes from one parameter tag to the next and reads the number behind type=", six characters
  // long. The order is fixed here because it is part of the file's layout.
  for (std::size_t at = text.find("<ParameterValue"); at != std::string::npos; at = text.find("<ParameterValue", at + 1)) {
    const std::size_t t = text.find("type=\"", at);
    order.push_back(std::stoi(text.substr(t + 6)));
  }
  EXPECT_EQ(order, (std::vector<int>{308, 309, 310, 311, 312, 313, 314, 316, 315}));
  std::vector<MyMaterial*> back;
  ASSERT_TRUE(readDb(path, back));
  ASSERT_EQ(back.size(), 1u);
  auto* r = dynamic_cast<OrthotropicElasticity*>(back[0]->getMatProperty(MatPropertyType::OrthotropicElasticity));
  ASSERT_TRUE(r);
  // Number and selected unit are compared for each constant. The Y modulus must come back as 200
  // with GPa selected, not as 2e11.
  for (int i = 0; i < OrthotropicElasticity::Count; ++i) {
    auto c = OrthotropicElasticity::Constant(i);
    EXPECT_EQ(bits(r->constant(c).value.getValue()), bits(p->constant(c).value.getValue())) << i;
    EXPECT_EQ(r->constant(c).unit.getValue(), p->constant(c).unit.getValue()) << i;
  }
  for (MyMaterial* b : back) delete b;
  // A ratio that is no number (nor "nan" or "inf", which the number parser takes): the whole
  // record is left alone.
  for (const char* damage : {"0.3x", "nan", "inf", "-inf"}) {
    SCOPED_TRACE(damage);
    std::string bad = text;
    // The damage is put into the record of type 313 alone: the search for the value starts at that
    // record, and 15 is the length of the text that precedes a number. The other eight constants
    // stay intact in the file.
    const std::size_t record = bad.find("type=\"313\"");
    ASSERT_NE(record, std::string::npos) << text;
    const std::size_t from = bad.find("format=\"float\">", record) + 15, to = bad.find('<', from);
    bad.replace(from, to - from, damage);
    kvMatTest::writeFile(path, bad);
    Messages messages;
    std::vector<MyMaterial*> hostile;
    ASSERT_TRUE(readDb(path, hostile));
    ASSERT_EQ(hostile.size(), 1u);
    auto* h = dynamic_cast<OrthotropicElasticity*>(hostile[0]->getMatProperty(MatPropertyType::OrthotropicElasticity));
    ASSERT_TRUE(h);
    // The X modulus was not damaged and is still left unset, so no constant of a record is applied
    // before all of them have been read and accepted.
    EXPECT_TRUE(isUnset(h->constant(OrthotropicElasticity::EX).value.getValue()));
    EXPECT_NE(messages.warnings.find("left as it was"), std::string::npos);
    for (MyMaterial* b : hostile) delete b;
  }
  // Copies are independent.
  OrthotropicElasticity copy;
  copy.deepCopy(*p);
  EXPECT_EQ(copy.constant(OrthotropicElasticity::GYZ).value.getValue(), 5e10);
  copy.constant(OrthotropicElasticity::GYZ).value.setValue(1);
  EXPECT_EQ(p->constant(OrthotropicElasticity::GYZ).value.getValue(), 5e10);
}

TEST_F(HubTest, CalculixStretchesAndShearsTheOrthotropicCube) {
  // E 100, 200, 300 GPa; nu_XY 0.1, nu_YZ 0.2, nu_XZ 0.3; G_XY 40, G_YZ 50, G_XZ 60 GPa.
  const double Ex = 1e11, Ey = 2e11, Ez = 3e11, nxy = 0.1, nyz = 0.2, nxz = 0.3;
  const double G[3] = {4e10, 5e10, 6e10};  // XY, YZ, XZ
  for (const System& s : systems) {
    std::unique_ptr<MyMaterial> m(new MyMaterial(7, "Ply"));
    // Entered in GPa, while the expectations use the same constants in Pa, so the run also tests
    // the conversion into both decks.
    m->addMatProperty(MatPropertyType::OrthotropicElasticity, ortho(100, 200, 300, nxy, nyz, nxz, 40, 50, 60, GPa));
    bool ok = false;
    const std::string text = written([&](std::ofstream& out) {
      return m->writeToSolver(out, kvCAE::SOLVER_CALCULIX, kvCAE::PHYSICS_STRUCTURAL, 7, s.id);
    }, &ok);
    ASSERT_TRUE(ok) << text;
    const std::string a = DeckText::number(s.length);
    // One set per face of the cube. ZMAX is missing here because cubeDeck already defines it.
    const std::string sets = "*NSET, NSET=XMIN\n1, 4, 5, 8\n*NSET, NSET=XMAX\n2, 3, 6, 7\n*NSET, NSET=YMIN\n1, 2, 5, 6\n"
                             "*NSET, NSET=YMAX\n3, 4, 7, 8\n*NSET, NSET=ZMIN\n1, 2, 3, 4\n";
    const std::string load = DeckText::number(0.25e6 * s.force);
    // Tension along each axis on rollers: strains sigma/E_i and -nu_ij sigma/E_i.
    struct Tension {
      // The three strains belong to x, y and z by their position, whatever their names say: in the
      // pull along y the first one is the lateral strain in x.
      const char* face;
      int dof;
      double axial, lateral1, lateral2;  // strains along x, y, z
    };
    const double sg = 1e6;
    // The compliance is symmetric, nu_yx / E_y = nu_xy / E_x, so a pull along y shortens x by
    // nu_xy sigma / E_x. For 1 MPa that is 1e-6 in x, 5e-6 in y and -1e-6 in z, the x value being
    // a contraction. A card with XZ and YZ exchanged would alter these numbers.
    for (const Tension& t : {Tension{"XMAX", 1, sg / Ex, -nxy * sg / Ex, -nxz * sg / Ex},
                             Tension{"YMAX", 2, -nxy * sg / Ex, sg / Ey, -nyz * sg / Ey},
                             Tension{"ZMAX", 3, -nxz * sg / Ex, -nyz * sg / Ey, sg / Ez}}) {
      // Three faces are held only in their normal direction and their opposites are free, so each
      // pull gives a uniform stress and node 7 shows all three strains.
      const std::string step = sets + "*STEP\n*STATIC\n*BOUNDARY\nXMIN, 1, 1\nYMIN, 2, 2\nZMIN, 3, 3\n*CLOAD\n" +
                               std::string(t.face) + ", " + std::to_string(t.dof) + ", " + load +
                               "\n*NODE PRINT, NSET=Nall\nU\n*END STEP\n";
      const Rows u = datBlock(runCcx(std::string("ccx-ortho-") + t.face + "-" + std::to_string(s.id),
                                     cubeDeck(text, s.length, step)),
                              "displacements");
      ASSERT_TRUE(u.count(7)) << t.face;
      const double expected[3] = {t.axial, t.lateral1, t.lateral2};
      for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(u.at(7)[k] / s.length, expected[k], 1e-6 * std::abs(sg / Ex)) << t.face << " " << k << " " << s.id;
    }
    // Simple shear, every node prescribed: the reaction of the top face (or the far face) is G gamma A.
    struct Shear {
      const char* name;
      int moved, along;  // displacement dof and the coordinate it grows with (1 x, 2 y, 3 z)
      double G;
    };
    const double gamma = 1e-4;
    // Corner coordinates in units of the side. The first row is a filler, so that the index is the
    // node number, which starts at 1.
    const double coords[9][3] = {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    for (const Shear& sh : {Shear{"xy", 1, 2, G[0]}, Shear{"yz", 2, 3, G[1]}, Shear{"xz", 1, 3, G[2]}}) {
      // Each of the 24 displacements is prescribed: the moved component is gamma times the other
      // coordinate, the rest are zero. That is pure simple shear whatever the stiffness, and the
      // modulus shows up only in the reactions.
      std::string bc = "*BOUNDARY\n";
      for (int n = 1; n <= 8; ++n)
        for (int d = 1; d <= 3; ++d)
          bc += std::to_string(n) + ", " + std::to_string(d) + ", " + std::to_string(d) + ", " +
                DeckText::number(d == sh.moved ? gamma * coords[n][sh.along - 1] * s.length : 0.0) + "\n";
      const std::string step = "*STEP\n*STATIC\n" + bc + "*NODE PRINT, NSET=Nall, TOTALS=ONLY\nRF\n*END STEP\n";
      // The nodes on the face where the coordinate is a.
      std::string farFace = "*NSET, NSET=FAR\n";
      // Collects the four nodes at the far end of the coordinate along which the displacement
      // grows. The flag keeps a comma from standing before the first number.
      bool first = true;
      for (int n = 1; n <= 8; ++n)
        if (coords[n][sh.along - 1] == 1) {
          farFace += (first ? "" : ", ") + std::to_string(n);
          first = false;
        }
      farFace += "\n";
      const std::string deck = cubeDeck(text, s.length, farFace + step);
      std::string fixedDeck = deck;
      // The print request is turned from all nodes to the far face, since the reactions of the
      // whole cube balance and their total would be zero. 35 is the length of the text replaced.
      const std::size_t at = fixedDeck.find("*NODE PRINT, NSET=Nall, TOTALS=ONLY");
      fixedDeck.replace(at, 35, "*NODE PRINT, NSET=FAR, TOTALS=ONLY");
      const std::string dat = runCcx(std::string("ccx-ortho-shear-") + sh.name + "-" + std::to_string(s.id), fixedDeck);
      const Rows total = datBlock(dat, "total force");
      // The total reaction line has no node number: read it directly.
      const std::size_t t = dat.rfind("total force");
      ASSERT_NE(t, std::string::npos) << dat;
      // Starts behind the title line; the stream operators skip the blank line that may follow.
      // The three numbers are the totals along x, y and z, and for xy the first must be 4e10 ·
      // 1e-4 = 4e6 N.
      std::istringstream in(dat.substr(dat.find('\n', t)));
      double f[3] = {0, 0, 0};
      in >> f[0] >> f[1] >> f[2];
      (void)total;
      // Force in N: G gamma A with A = 1 m².
      EXPECT_NEAR(f[sh.moved - 1] / s.force, sh.G * gamma, 1e-6 * sh.G * gamma) << sh.name << " " << s.id;
    }
  }
}

// Constants just inside positive definiteness (1 - nu12 nu21 - ... about 1e-13) whose 12 digits
// fall out of it (nu12 0.98440908080352 to 0.984409080804) went out so, a material the model
// accepted becoming one that no solver should take: both decks hold nine numbers that read back
// as a compliance the model accepts, each within ccx's 20 characters, and ccx runs the deck.
TEST_F(HubTest, OrthotropicConstantsJustInsideTheBoundStayInsideInEveryDeck) {
  using O = OrthotropicElasticity;
  // In the order of the enumeration, which is also that of ortho: three moduli, then the ratios
  // XY, YZ, XZ, then the shear moduli in the same order. Only the XY ratio has more than a few
  // digits.
  const double c[O::Count] = {1.4e11, 1e11, 0.8e11, 0.98440908080352, 0.31, 0.4, 5e10, 4e10, 3e10};
  ASSERT_TRUE(O::positiveDefinite(c));
  double rounded[O::Count];
  // Prints each constant in the ordinary deck format and reads it back, to see what a plain writer
  // would have handed to a solver.
  for (int i = 0; i < O::Count; ++i) {
    const std::string text = DeckText::number(c[i]);
    std::from_chars(text.data(), text.data() + text.size(), rounded[i]);
  }
  // A condition of the test itself: if the rounded set were still valid, the decks below would
  // pass without any care for the last digits.
  ASSERT_FALSE(O::positiveDefinite(rounded)) << "the constants no longer lie on the edge";
  // Both cards give E1, E2, E3, nu12, nu13, nu23, G12, G13, G23.
  const int order[O::Count] = {O::EX, O::EY, O::EZ, O::NuXY, O::NuXZ, O::NuYZ, O::GXY, O::GXZ, O::GYZ};
  // The two solvers with the head of their orthotropic card. The nine numbers after it come in the
  // same order for both.
  const struct {
    kvCAE::eSolverType solver;
    const char* head;
  } decks[] = {{kvCAE::SOLVER_CALCULIX, "*Elastic, Type=ENGINEERING CONSTANTS\n"},
               {kvCAE::SOLVER_FRONTISTR, "!ELASTIC, TYPE=ORTHOTROPIC\n"}};
  for (const System& s : systems)
    for (const auto& deck : decks) {
      SCOPED_TRACE(std::to_string(deck.solver) + " in system " + std::to_string(s.id));
      MyMaterial m(7, "Ply");
      m.addMatProperty(MatPropertyType::Density, new Density(1500.0, UnitType(10)));
      m.addMatProperty(MatPropertyType::OrthotropicElasticity,
                       ortho(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8]));
      bool ok = false;
      const std::string text = written([&](std::ofstream& out) {
        return m.writeToSolver(out, deck.solver, kvCAE::PHYSICS_STRUCTURAL, 7, s.id);
      }, &ok);
      ASSERT_TRUE(ok) << text;
      const std::size_t at = text.find(deck.head);
      ASSERT_NE(at, std::string::npos) << text;
      // The numbers up to the next card, over one line or two.
      std::vector<std::string> tokens;
      std::istringstream rows(text.substr(at + std::strlen(deck.head)));
      // Takes the comma-separated numbers line by line until a line starts a new card, with * in
      // one format and ! in the other. One loop therefore reads a card of eight and one numbers as
      // well as a differently broken one.
      for (std::string row; std::getline(rows, row);) {
        const std::size_t first = row.find_first_not_of(' ');
        if (first != std::string::npos && (row[first] == '*' || row[first] == '!')) break;
        std::istringstream fields(row);
        for (std::string token; std::getline(fields, token, ',');) {
          // Removes the leading blanks. For a field of blanks only, find_first_not_of gives npos
          // and the whole token goes, so a comma at a line's end adds no empty number.
          token.erase(0, token.find_first_not_of(' '));
          if (!token.empty()) tokens.push_back(token);
        }
      }
      ASSERT_EQ(tokens.size(), std::size_t(O::Count)) << text;
      double back[O::Count];
      for (int k = 0; k < O::Count; ++k) {
        const std::string& token = tokens[std::size_t(k)];
        EXPECT_LE(token.size(), 20u) << token;
        // Card position k is put back at its place in the enumeration, without which
        // positiveDefinite would get the YZ and XZ values exchanged. The whole token must be read,
        // so no stray character can hide behind a number.
        const auto read = std::from_chars(token.data(), token.data() + token.size(), back[order[k]]);
        ASSERT_TRUE(read.ec == std::errc() && read.ptr == token.data() + token.size()) << token;
      }
      EXPECT_TRUE(O::positiveDefinite(back)) << text;
    }
  // ccx runs the deck: the pull along z stretches by sigma / E3.
  MyMaterial m(7, "Ply");
  m.addMatProperty(MatPropertyType::OrthotropicElasticity, ortho(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8]));
  const std::vector<double> u = pulled(m, systems[0], "ccx-ortho-edge");
  ASSERT_EQ(u.size(), 3u);
  // sigma / E3 is 1e6 / 0.8e11 = 1.25e-5. With a matrix this close to singular one percent is
  // asked for and no more.
  EXPECT_NEAR(u[2], 1e6 / c[2], 1e-2 * 1e6 / c[2]);
}

// ---- fatigue

TEST_F(HubTest, StrainLifeParametersEditsUnitsAndRecords) {
  StrainLifeParameters fresh;
  EXPECT_EQ(fresh.parameter(StrainLifeParameters::StrengthCoefficient).selectedUnit(), Pa);
  EXPECT_EQ(fresh.displayCurve().getEnumVector(), (std::vector<std::string>{"Strain-Life", "Cyclic Stress-Strain"}));
  StrainLifeParameters p(0, 9.2e8, Pa, -0.106, 0.213, -0.47, 1e9, Pa, 0.2);
  const auto q = kvUnit::kvQuantity(201);
  const auto value2 = kvGph::TableChangePropAspect(2);
  // The display curve takes an index it lists; other numbers leave it alone.
  struct Case {
    // The number entered, the index that must be selected afterwards and the answer of the edit.
    double v;
    long index;
    bool answer;
  };
  // 1.7 is cut to index 1, and 2 is past the two curves. For 1e300 and NaN the range has to be
  // tested before the conversion, because turning such a double into an integer is undefined in
  // C++.
  for (Case c : {Case{1.7, 1, true}, {0.0, 0, true}, {2.0, 0, false}, {-1.0, 0, false}, {1e300, 0, false},
                 {std::nan(""), 0, false}}) {
    // Back to the first curve without a notification, so that the 1 selected by the first case
    // cannot be taken for the result of a later one.
    p.displayCurve().setValueNoEvent(0);
    EXPECT_EQ(p.changePropertyAspect(q, "Display Curve Type", value2, Float, c.v, Pa), c.answer) << c.v;
    EXPECT_EQ(p.displayCurve().getValue(), c.index) << c.v;
  }
  std::unique_ptr<MyMaterial> m(new MyMaterial(1, "m"));
  auto* s = new StrainLifeParameters(0, 9.2e8, Pa, -0.106, 0.213, -0.47, 1e9, Pa, 0.2);
  m->addMatProperty(MatPropertyType::StrainLifeParameters, s);
  s->displayCurve().setValueNoEvent(1);
  // Several parameters share one quantity here, so it is the name that picks the one to edit.
  EXPECT_TRUE(s->changePropertyAspect(q, "Strength Exponent", value2, Float, -0.2, Pa));
  EXPECT_EQ(s->parameter(StrainLifeParameters::StrengthExponent).value.getValue(), -0.2);
  // A selector change from Pa to MPa converts; the query answers in the current system.
  ParameterSlot& sc = s->parameter(StrainLifeParameters::StrengthCoefficient);
  // A unit edit converts the number: 9.2e8 Pa becomes 920 MPa. The value passed along, 0, plays no
  // part.
  EXPECT_TRUE(s->changePropertyAspect(q, "Strength Coefficient", kvGph::TableChangePropAspect(3), Float, 0, MPa));
  EXPECT_DOUBLE_EQ(sc.value.getValue(), 920.0);
  {
    DeckUnitScope units{SI};
    EXPECT_DOUBLE_EQ(value(*s, "Strength Coefficient"), 9.2e8);
  }
  SeparatorVariantType cell{};
  double v = 0;
  std::vector<double> xs, ys;
  // The name of the property as a whole is a heading and has no number of its own, so the query
  // refuses it.
  EXPECT_FALSE(s->getPropertyValueByName("Strain Life Parameters", cell, v, xs, ys));
  // Saved and read back: the display curve and the six parameters with their units.
  const std::string path = kvMatTest::scratch("strainlife.kvmat");
  std::vector<MyMaterial*> list{m.get()};
  ASSERT_TRUE(writeDb(path, list));
  std::vector<MyMaterial*> back;
  ASSERT_TRUE(readDb(path, back));
  ASSERT_EQ(back.size(), 1u);
  auto* r = dynamic_cast<StrainLifeParameters*>(back[0]->getMatProperty(MatPropertyType::StrainLifeParameters));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->displayCurve().getValue(), 1);
  EXPECT_EQ(r->parameter(StrainLifeParameters::StrengthCoefficient).value.getValue(), 920.0);
  EXPECT_EQ(r->parameter(StrainLifeParameters::StrengthCoefficient).selectedUnit(), MPa);
  EXPECT_EQ(r->parameter(StrainLifeParameters::StrengthExponent).value.getValue(), -0.2);
  for (MyMaterial* b : back) delete b;
  // Nothing reaches a deck.
  bool ok = true;
  // These parameters have no card. The writer says so with false and an empty text, so a caller
  // must not take false for half written output.
  EXPECT_EQ(lines([&](std::ofstream& out, const MaterialWriterDS& d) { return s->writeToRadioss(out, d); }, &ok), "");
  EXPECT_FALSE(ok);
}

// The editor table of the strain-life parameters holds what they were built with: the library's
// steel built in SI, mm-t-s or an inch system gives 9.2e8 Pa and 1e9 Pa in whatever unit its
// columns name.
TEST_F(HubTest, StrainLifeTableNamesTheUnitsOfItsValues) {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  for (unsigned system : {SI, NMMTON, 4u}) {
    SCOPED_TRACE(system);
    const kvUnit::UnitSystemsDS saved = hub->systems;
    // The library steel is made while the system under test is current, and the hub is put back at
    // once, before an ASSERT could leave the function.
    hub->systems.system = kvUnit::UnitSystemType(system);
    std::unique_ptr<MyMaterial> steel(MaterialFactory::Get().CreateMaterial(1));
    hub->systems = saved;
    ASSERT_TRUE(steel);
    auto* s = dynamic_cast<StrainLifeParameters*>(steel->getMatProperty(MatPropertyType::StrainLifeParameters));
    ASSERT_TRUE(s);
    kvGph::EditorCoreData* table = s->getCoreTableData(nullptr);
    ASSERT_TRUE(table);
    kvUnit::Utilities::Pressure pressure;
    // Series 0 and 4 are the strength and the cyclic strength coefficient.
    for (const auto& [series, pascal] : {std::pair{0u, 9.2e8}, std::pair{4u, 1e9}}) {
      // The table is asked for its numbers together with the unit that it names for them. What has
      // to be right is the pair: 920 with MPa is good and 920 with Pa is not, so the number alone
      // would not do.
      kvUnit::kvQuantity qx{}, qy{};
      UnitType ux{}, uy{};
      std::vector<double> t, v;
      ASSERT_TRUE(table->getXYBySeries(series, qx, qy, ux, uy, t, v));
      ASSERT_EQ(v.size(), 1u);
      // A unit class made here does the conversion, independent of the property's own. The message
      // names the unit in case of a mismatch.
      EXPECT_NEAR(pressure.convertByUnit(v[0], uy, Pa), pascal, 1e-6 * pascal) << "unit " << int(uy);
    }
  }
}

TEST_F(HubTest, AlternatingStressPropertiesExcludeEachOther) {
  MyMaterial m(1, "m");
  auto* mean = new AlternatingStressMeanStress;
  auto* ratio = new AlternatingStressRRatio;
  m.addMatProperty(MatPropertyType::AlternatingStressMeanStress, mean);
  m.addMatProperty(MatPropertyType::AlternatingStressRRatio, ratio);
  // Both start as tables with interpolation index 2, though only one of them may be active in a
  // material at a time.
  EXPECT_EQ(mean->interpolation().getValue(), 2);
  EXPECT_EQ(mean->getSeparatorCellType(), Table);
  // The first property is switched off without a notification, so that nothing else reacts. The
  // second is then switched on with one, and the first must be off afterwards; switching the first
  // on again must in turn switch off the second.
  mean->getSuppressProperty()->setValueNoEvent(true);
  ratio->getSuppressProperty()->setValue(false);
  EXPECT_TRUE(mean->isSuppressed());
  mean->getSuppressProperty()->setValue(false);
  EXPECT_TRUE(ratio->isSuppressed());
  // The answers differ by case: quantity 8 is refused, an unknown name under quantity 1 is
  // accepted without effect, and with no name a value edit is refused while a change of the cell
  // type is carried out.
  EXPECT_FALSE(mean->changePropertyAspect(kvUnit::kvQuantity(8), nullptr, kvGph::TableChangePropAspect(1), Float, 0, Pa));
  EXPECT_TRUE(mean->changePropertyAspect(kvUnit::kvQuantity(1), "Other", kvGph::TableChangePropAspect(2), Float, 0, Pa));
  EXPECT_FALSE(mean->changePropertyAspect(kvUnit::kvQuantity(1), nullptr, kvGph::TableChangePropAspect(2), Float, 0, Pa));
  EXPECT_TRUE(mean->changePropertyAspect(kvUnit::kvQuantity(1), nullptr, kvGph::TableChangePropAspect(1), Float, 0, Pa));
  EXPECT_EQ(mean->getSeparatorCellType(), Float);
  // The library steel carries its strain-life parameters.
  std::unique_ptr<MyMaterial> steel;
  {
    DeckUnitScope units{SI};
    steel.reset(MaterialFactory::Get().CreateMaterial(1));
  }
  auto* s = dynamic_cast<StrainLifeParameters*>(steel->getMatProperty(MatPropertyType::StrainLifeParameters));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->parameter(StrainLifeParameters::CyclicStrengthCoefficient).value.getValue(), 1e9);
  EXPECT_EQ(s->parameter(StrainLifeParameters::DuctilityExponent).value.getValue(), -0.47);
}

// ---- test data

TEST_F(HubTest, TestDataRowsRecordsAndFlags) {
  // P-B data: a row per frequency, each with its points.
  PBTestData pb({50, 50, 400}, {0.1, 0.5, 0.1}, {0.2, 3.1, 4.0}, UnitType(841), UnitType(801), UnitType(1081));
  kvGph::EditorCoreData* t = pb.getCoreTableData(nullptr);
  // The flat lists are grouped by their first column: frequency 50 occurs twice and becomes one
  // row with the two points 0.1 and 0.5, and 400 becomes a second row with one. Each row keeps its
  // points in a sub-table.
  ASSERT_TRUE(t->hasSubTable());
  EXPECT_EQ(t->rowCount(), 3);  // two rows and the blank entry row
  EXPECT_EQ(t->getValuesByColumn(0, 0), (std::vector<double>{0.1, 0.5}));
  EXPECT_EQ(t->getValuesByColumn(1, 1), (std::vector<double>{4.0}));
  EXPECT_TRUE(pb.hasValidData());
  // Cell types of a lateral-strain kind.
  ShearTestData shear;
  // The name chooses among the parts of the property: the flag is a checkbox, the data a table, no
  // name means the data, and the name of another kind gives 0.
  EXPECT_EQ(shear.getPropertyCellType(kvUnit::kvQuantity(0), "Has Lateral Strain"), Checkbox);
  EXPECT_EQ(shear.getPropertyCellType(kvUnit::kvQuantity(0), "Shear Test Data"), Table);
  EXPECT_EQ(shear.getPropertyCellType(kvUnit::kvQuantity(0), nullptr), Table);
  EXPECT_EQ(shear.getPropertyCellType(kvUnit::kvQuantity(0), "Biaxial Test Data"), SeparatorVariantType(0));

  // Records keep every digit; the lateral flag comes back from its qualifier.
  std::unique_ptr<MyMaterial> m(new MyMaterial(3, "Rubber"));
  // Each kind gets a value that needs all digits, 1e6 / 3 and 1.0 / 3, and another stress unit, so
  // neither digits nor units can be mixed up between the two records.
  auto* vol = new VolumetricTestData({20, 20}, {1.0, 0.99}, {0, 1e6 / 3}, celsius, Pa);
  auto* bi = new BiaxialTestData({20, 20, 80}, {0.1, 0.2, 0.1}, {1.0 / 3, 2, 1.5}, celsius, MPa);
  bi->hasLateralStrain().setValueNoEvent(true);
  m->addMatProperty(MatPropertyType::VolumetricTestData, vol);
  m->addMatProperty(MatPropertyType::BiaxialTestData, bi);
  const std::string path = kvMatTest::scratch("testdata.kvmat");
  std::vector<MyMaterial*> list{m.get()};
  ASSERT_TRUE(writeDb(path, list));
  const std::string text = kvMatTest::readFile(path);
  for (const char* type : {"type=\"143\"", "type=\"144\"", "<Qualifier index=\"1\" name=\"Has Lateral Strain\">"})
    EXPECT_NE(text.find(type), std::string::npos) << type;
  std::vector<MyMaterial*> back;
  ASSERT_TRUE(readDb(path, back));
  ASSERT_EQ(back.size(), 1u);
  auto* v2 = dynamic_cast<VolumetricTestData*>(back[0]->getMatProperty(MatPropertyType::VolumetricTestData));
  auto* b2 = dynamic_cast<BiaxialTestData*>(back[0]->getMatProperty(MatPropertyType::BiaxialTestData));
  ASSERT_TRUE(v2 && b2);
  // The points live in the editor table; they are brought into the columns first, and only then
  // does column() show what was read from the file.
  ASSERT_TRUE(v2->extractDataFromCoreTable());
  EXPECT_EQ(v2->column(2).values, (std::vector<double>{0, 1e6 / 3}));
  EXPECT_EQ(v2->column(1).quantity, kvUnit::kvQuantity(143));
  ASSERT_TRUE(b2->extractDataFromCoreTable());
  EXPECT_EQ(b2->column(2).values, (std::vector<double>{1.0 / 3, 2, 1.5}));
  EXPECT_EQ(b2->column(2).unit, MPa);
  EXPECT_TRUE(b2->hasLateralStrain().getValue());
  for (MyMaterial* b : back) delete b;
  // A hand-written index 7 reads as set, one that is no number as not set; a column of
  // another length leaves the property alone.
  struct Edit {
    std::string from, to;
    bool flag;
  };
  for (const Edit& e : {Edit{"index=\"1\"", "index=\"7\"", true}, {"index=\"1\"", "index=\"x\"", false}}) {
    std::string t2 = text;
    // Replaces the first place where the text occurs, on a fresh copy of the intact file in each
    // round.
    t2.replace(t2.find(e.from), e.from.size(), e.to);
    kvMatTest::writeFile(path, t2);
    std::vector<MyMaterial*> r;
    ASSERT_TRUE(readDb(path, r));
    auto* b3 = dynamic_cast<BiaxialTestData*>(r[0]->getMatProperty(MatPropertyType::BiaxialTestData));
    ASSERT_TRUE(b3);
    EXPECT_EQ(b3->hasLateralStrain().getValue(), e.flag) << e.to;
    for (MyMaterial* b : r) delete b;
  }
  // A record whose columns differ in length is left out whole: points and flag stay as a new
  // property has them.
  {
    std::string t2 = text;
    const std::size_t at = t2.find("2,1.5</Data>");
    ASSERT_NE(at, std::string::npos);
    // Drops the last of three stresses: "2,1.5</Data>" is twelve characters long. Temperatures and
    // strains still have three entries.
    t2.replace(at, 12, "2</Data>");
    kvMatTest::writeFile(path, t2);
    Messages messages;
    std::vector<MyMaterial*> r;
    ASSERT_TRUE(readDb(path, r));
    auto* b3 = dynamic_cast<BiaxialTestData*>(r[0]->getMatProperty(MatPropertyType::BiaxialTestData));
    ASSERT_TRUE(b3);
    EXPECT_NE(messages.warnings.find("differ in length"), std::string::npos);
    // The saved qualifier said that the lateral strain is there, yet the flag is off and a single
    // point stands in the table. Flag and points are taken together or not at all.
    EXPECT_FALSE(b3->hasLateralStrain().getValue());
    EXPECT_EQ(b3->column(0).values.size(), 1u);
    for (MyMaterial* b : r) delete b;
  }
}

TEST_F(HubTest, TestDataColumnsFollowTheirQuantities) {
  UniaxialTestData uni;
  // A list of values finds its column by the quantity. 142 belongs to the uniaxial strain column,
  // so the single point arrives there.
  uni.setPropertyValueUnit(kvUnit::kvQuantity(142), std::vector<double>{0.1}, kvUnit::UNIT_DIMENSIONLESS);
  EXPECT_EQ(uni.column(1).values, (std::vector<double>{0.1}));
  BiaxialTestData bi;
  bi.setPropertyValueUnit(kvUnit::kvQuantity(143), std::vector<double>{0.5}, kvUnit::UNIT_DIMENSIONLESS);
  // 143 is the strain of the volumetric data and not of the biaxial kind, so the list is ignored
  // and the column keeps its unset point.
  EXPECT_TRUE(isUnset(bi.column(1).values.at(0)));
  // Columns of unequal length give the default single unset point, with a name and a table.
  UniaxialTestData uneven({20, 20}, {0.1}, {1, 2}, celsius, Pa);
  EXPECT_STREQ(uneven.getName(), "Uniaxial Test Data");
  // Two temperatures, one strain and two stresses cannot be paired. The property is still made,
  // with one unset point, so a caller that wants to know whether its data arrived has to look at
  // the columns.
  EXPECT_EQ(uneven.column(0).values.size(), 1u);
}

TEST_F(HubTest, TestDataCopiesTakeTheLatestEditsAndValidityLooksAtEveryPoint) {
  UniaxialTestData a({20, 20}, {0.1, 0.2}, {1, 2}, celsius, Pa);
  // An edit in the table after construction: the copy takes it.
  a.getCoreTableData(nullptr)->getTable()->setDataByRow(0, -1, std::vector<double>{20});
  kvGph::EditorCoreData* t = a.getCoreTableData(nullptr);
  ASSERT_TRUE(t->hasSubTable());
  UniaxialTestData edited({20, 20}, {0.1, 0.2}, {1, 5}, celsius, Pa);
  UniaxialTestData b;
  b.deepCopy(edited);
  ASSERT_TRUE(b.extractDataFromCoreTable());
  EXPECT_EQ(b.column(2).values, (std::vector<double>{1, 5}));
  // Change the source's table, then copy again: the new points arrive.
  {
    std::unique_ptr<kvGph::EditorCoreData> fresh(new kvGph::EditorCoreData);
    // Writes three points straight into the editor table, past the columns, as an edit in the
    // editor would. The columns still hold the two points from the construction.
    edited.getCoreTableData(nullptr)->setTableData(kvGph::TableDataSrcType(1), {kvUnit::kvQuantity(8), kvUnit::kvQuantity(126), kvUnit::kvQuantity(128)},
                                                   {celsius, kvUnit::UNIT_DIMENSIONLESS, Pa},
                                                   {kvGph::VariableDependency(1), kvGph::VariableDependency(3), kvGph::VariableDependency(5)},
                                                   std::vector<double>{20, 20, 20}, std::vector<double>{0.1, 0.2, 0.3},
                                                   std::vector<double>{1, 5, 9});
  }
  UniaxialTestData c;
  // The copy has to take its points from the table; copying the columns would give {1, 5} and lose
  // the third stress, 9.
  c.deepCopy(edited);
  ASSERT_TRUE(c.extractDataFromCoreTable());
  EXPECT_EQ(c.column(2).values, (std::vector<double>{1, 5, 9}));
  // The last point counts: an unset one makes the data unfit.
  UniaxialTestData last({20, 20}, {0.1, 0.2}, {1, unsetValue()}, celsius, Pa);
  // The unset stress stands at the last point, where a loop that ends one short would not see it.
  EXPECT_FALSE(last.hasValidData());
  UniaxialTestData whole({20, 20}, {0.1, 0.2}, {1, 2}, celsius, Pa);
  EXPECT_TRUE(whole.hasValidData());
  // Only the blank entry row: nothing to fit, whether fresh or read back from a record of
  // empty columns.
  UniaxialTestData fresh;
  EXPECT_FALSE(fresh.hasValidData());
  PBTestData emptyPb;
  // Each column is emptied and the table then built from them, which is the state after reading a
  // record of empty columns. The table has just its blank entry row, and that does not count as
  // data.
  emptyPb.setPropertyValueUnit(kvUnit::kvQuantity(57), std::vector<double>{}, UnitType(841));
  emptyPb.setPropertyValueUnit(kvUnit::kvQuantity(76), std::vector<double>{}, UnitType(801));
  emptyPb.setPropertyValueUnit(kvUnit::kvQuantity(479), std::vector<double>{}, UnitType(1081));
  emptyPb.initGphEditor();
  EXPECT_FALSE(emptyPb.hasValidData());
  PBTestData onePoint({50}, {0.1}, {0.2}, UnitType(841), UnitType(801), UnitType(1081));
  // One complete point is enough; the test for valid data asks for completeness and not for a
  // number of points.
  EXPECT_TRUE(onePoint.hasValidData());
  // Chart series: one per row, grouped by row index.
  std::map<int, kvGph::CoreSeriesGroup*> groups;
  // Both points have the temperature 20, so they form one row and one group. The groups are made
  // for the caller, who deletes them below.
  whole.ExtractDataToSeries(QColor(Qt::red), groups);
  EXPECT_EQ(groups.size(), 1u);
  for (auto& [k, g] : groups) delete g;
}

// A copied material (a library prototype handed to a project) has the test data of its source,
// switched on or off as there, as a material read back from its file has.
TEST_F(HubTest, TestDataCopiesKeepTheirSuppression) {
  MyMaterial source(1, "Rubber");
  source.addMatProperty(MatPropertyType(565), new UniaxialTestData({20, 20}, {0.1, 0.2}, {1, 2}, celsius, Pa));
  auto* biaxial = new BiaxialTestData({20}, {0.1}, {3}, celsius, Pa);
  biaxial->hasLateralStrain().setValue(true);
  source.addMatProperty(MatPropertyType(515), biaxial);
  source.addMatProperty(MatPropertyType(310),
                        new PBTestData({50}, {0.1}, {0.2}, UnitType(841), UnitType(801), UnitType(1081)));
  // Switched off through the notifying setter after all three are in the material. The assignment
  // that follows has to carry the state of each over.
  for (int kind : {565, 515, 310}) source.getMatProperty(MatPropertyType(kind))->getSuppressProperty()->setValue(true);
  MyMaterial copy(2, "Mine");
  copy = source;
  for (int kind : {565, 515, 310}) {
    MyMaterialProperty* p = copy.getMatProperty(MatPropertyType(kind));
    ASSERT_NE(p, nullptr) << kind;
    EXPECT_TRUE(p->isSuppressed()) << kind;
  }
  auto* copied = dynamic_cast<BiaxialTestData*>(copy.getMatProperty(MatPropertyType(515)));
  ASSERT_NE(copied, nullptr);
  EXPECT_TRUE(copied->hasLateralStrain().getValue());
  // The stress of 3 shows that the data came along and not only the switches.
  ASSERT_TRUE(copied->extractDataFromCoreTable());
  EXPECT_EQ(copied->column(2).values, (std::vector<double>{3}));
  // Switched on again in the source, a new copy has it on.
  source.getMatProperty(MatPropertyType(565))->getSuppressProperty()->setValue(false);
  // The target already holds suppressed copies from the first assignment. They must take the new
  // state, so a copy may not merely add what is missing.
  copy = source;
  EXPECT_FALSE(copy.getMatProperty(MatPropertyType(565))->isSuppressed());
}

// ---- fluids and gases against physics

TEST_F(HubTest, LibraryFluidsAgreeWithPhysics) {
  DeckUnitScope units{SI};
  // A missing property gives NaN, and every comparison with NaN fails. The test then reports the
  // missing property at the expectation instead of following a null pointer.
  auto scalar = [](MyMaterial& m, MatPropertyType kind) {
    auto* p = dynamic_cast<ScalarProperty*>(m.getMatProperty(kind));
    return p ? p->constant() : std::nan("");
  };
  for (MaterialType t : {2, 53}) {
    SCOPED_TRACE(t);
    std::unique_ptr<MyMaterial> m(MaterialFactory::Get().CreateMaterial(t));
    ASSERT_TRUE(m);
    // All in SI, so the relations below hold between the bare numbers without any conversion.
    const double rho = scalar(*m, MatPropertyType::Density), mu = scalar(*m, MatPropertyType::DynamicViscosity),
                 nu = scalar(*m, MatPropertyType::KinematicViscosity), k = scalar(*m, MatPropertyType::IsotropicThermalConductivity),
                 cp = scalar(*m, MatPropertyType::SpecificHeatCp), pr = scalar(*m, MatPropertyType::LemalarPrandtlNumber);
    // The dimensionless checks tie independent entries together: a viscosity or conductivity
    // copied from another material would break them. The Prandtl number gets ten percent, since
    // its three factors are rounded values.
    EXPECT_NEAR(mu / rho, nu, 0.01 * nu);     // kinematic = dynamic / density
    EXPECT_NEAR(cp * mu / k, pr, 0.1 * pr);   // Prandtl
  }
  // R = Ru / M: air 28.97 g/mol, water 18.015 g/mol.
  std::unique_ptr<MyMaterial> air(MaterialFactory::Get().CreateMaterial(2)), vapour(MaterialFactory::Get().CreateMaterial(48)),
      water(MaterialFactory::Get().CreateMaterial(53));
  // 8.314462618 / 0.028965 is about 287.05 J/(kg K) for air, and with water's molar mass about
  // 461.5 for vapour. The absolute tolerance of 0.5 allows for rounded library values.
  EXPECT_NEAR(scalar(*air, MatPropertyType::SpecificGasConstant), 8.314462618 / 0.028965, 0.5);
  EXPECT_NEAR(scalar(*vapour, MatPropertyType::SpecificGasConstant), 8.314462618 / 0.018015, 0.5);
  EXPECT_EQ(water->getMatProperty(MatPropertyType::SpecificGasConstant), nullptr);  // a liquid has none
  EXPECT_EQ(vapour->getMatProperty(MatPropertyType::Density), nullptr);
  EXPECT_EQ(air->getName(), "Air");
  EXPECT_EQ(air->getLibraryGroup(), 7);
  EXPECT_EQ(scalar(*air, MatPropertyType::Density), 1.1614);
  EXPECT_EQ(scalar(*water, MatPropertyType::DynamicViscosity), 1.0016e-3);
  for (MaterialType t : {51, 52, 65}) {
    std::unique_ptr<MyMaterial> m(MaterialFactory::Get().CreateMaterial(t));
    ASSERT_TRUE(m) << t;
    EXPECT_EQ(m->getMaterialType(), t);
    // A missing heat capacity would be NaN, which is not greater than zero, so this line tests for
    // presence too.
    EXPECT_GT(scalar(*m, MatPropertyType::SpecificHeatCp), 0) << t;
  }
}

// ---- non-metals

TEST_F(HubTest, LibraryNonMetalsHoldTheirValues) {
  DeckUnitScope units{SI};
  // NaN for a property that the material does not have, so the comparisons below fail in that case
  // and nothing is dereferenced.
  auto scalar = [](MyMaterial& m, MatPropertyType kind) {
    auto* p = dynamic_cast<ScalarProperty*>(m.getMatProperty(kind));
    return p ? p->constant() : std::nan("");
  };
  std::unique_ptr<MyMaterial> concrete(MaterialFactory::Get().CreateMaterial(11));
  ASSERT_TRUE(concrete);
  EXPECT_NEAR(scalar(*concrete, MatPropertyType::Density), 2400, 1e-9);
  auto* e = dynamic_cast<IsotropicElasticity*>(concrete->getMatProperty(MatPropertyType::IsotropicElasticity));
  ASSERT_TRUE(e);
  EXPECT_DOUBLE_EQ(e->youngs().getValue(), 4.12e10);
  // Granite had graphite's values; now a granite's.
  std::unique_ptr<MyMaterial> granite(MaterialFactory::Get().CreateMaterial(14));
  ASSERT_TRUE(granite);
  // Granite varies from stone to stone, so the density is only asked to lie between 2500 and 2800,
  // and the other two values in ranges of the same kind.
  EXPECT_NEAR(scalar(*granite, MatPropertyType::Density), 2650, 150);
  EXPECT_NEAR(scalar(*granite, MatPropertyType::IsotropicThermalConductivity), 2.8, 0.8);
  EXPECT_NEAR(scalar(*granite, MatPropertyType::SpecificHeatCp), 790, 60);
  for (MaterialType t : {57, 62, 63}) {
    std::unique_ptr<MyMaterial> m(MaterialFactory::Get().CreateMaterial(t));
    ASSERT_TRUE(m) << t;
    EXPECT_GT(scalar(*m, MatPropertyType::Density), 0) << t;
  }
  std::unique_ptr<MyMaterial> sapphire(MaterialFactory::Get().CreateMaterial(67));
  ASSERT_TRUE(sapphire);
  EXPECT_EQ(sapphire->getMatProperty(MatPropertyType::Density), nullptr);
  EXPECT_NE(sapphire->getMatProperty(MatPropertyType::LocalCoordinates), nullptr);
  // Polyethylene and Concrete NL are complete but have no producer.
  Polyethylene pe;
  // Made directly from its class, since the factory cannot be asked for it. The checks show that
  // it is nonetheless ready for use.
  EXPECT_NEAR(scalar(pe, MatPropertyType::SpecificHeatCp), 2000, 300);
  auto* alpha = dynamic_cast<ScalarProperty*>(pe.getMatProperty(MatPropertyType::IsotropicThermalExpansion));
  ASSERT_TRUE(alpha);
  EXPECT_GE(alpha->constant(), 1e-4);
  EXPECT_LE(alpha->constant(), 2e-4);
  EXPECT_EQ(pe.checkInputs(), Interface::Valid);
  ConcreteNL cnl;
  // The class reports 37, but the factory has nothing under that number, as the last line shows.
  // The number on a material is therefore no proof that the factory can make it again.
  EXPECT_EQ(cnl.getMaterialType(), 37);
  for (MaterialType t : {37, 1006, 1003, 47}) EXPECT_EQ(MaterialFactory::Get().CreateMaterial(t), nullptr) << t;
}

TEST_F(HubTest, LibrarySiliconHoldsSiliconsValuesInEveryUnitSystem) {
  // Silicon had steel's 1.2e-5, 60.5 and 434; silicon's are 2.6e-6 1/K, 150 W/(m K), 705 J/(kg K).
  struct System {
    // Inside this test the name hides the System of the deck runs; here the second field is an
    // expected density.
    unsigned id;
    double density;  // 2330 kg/m3 in the system's unit
  };
  // A kilogram is 1e-3 tonnes and a cubic metre 1e9 cubic millimetres, which makes 2330 kg/m³ into
  // 2330e-12.
  for (const System& sys : {System{SI, 2330}, System{NMMTON, 2330e-12}}) {
    SCOPED_TRACE(sys.id);
    DeckUnitScope units{sys.id};
    // Built inside the scope, because the material takes its density's unit from the system
    // current at that moment. It is made from the class, as the factory returns null for 1003.
    SiliconAnisotropic si;
    EXPECT_EQ(si.getMaterialType(), 1003);
    EXPECT_EQ(si.getLibraryGroup(), 1);
    EXPECT_EQ(si.getLibraryName(), "Silicon Anisotropic");
    auto scalar = [&](MatPropertyType kind) { return dynamic_cast<ScalarProperty*>(si.getMatProperty(kind)); };
    ASSERT_TRUE(scalar(MatPropertyType::Density));
    EXPECT_NEAR(scalar(MatPropertyType::Density)->constant(), sys.density, sys.density * 1e-12);
    auto* alpha = scalar(MatPropertyType::IsotropicThermalExpansion);
    ASSERT_TRUE(alpha);
    EXPECT_NEAR(alpha->constant(), 2.6e-6, 1e-18);  // per kelvin and per degree Celsius alike
    // Conductivity and specific heat keep the literal units.
    auto* k = scalar(MatPropertyType::IsotropicThermalConductivity);
    auto* cp = scalar(MatPropertyType::SpecificHeatCp);
    ASSERT_TRUE(k && cp);
    // Number and unit are checked together: 150 stays 150 in both systems because its unit stays
    // as well, while the density is converted.
    EXPECT_EQ(k->constant(), 150);
    EXPECT_EQ(k->unit(), UnitType(170));
    EXPECT_EQ(cp->constant(), 705);
    EXPECT_EQ(cp->unit(), UnitType(91));
    // Thermal diffusivity k / (rho cp) of silicon: about 8.8e-5 m2/s.
    if (sys.id == SI) {
      // 150 / (2330 · 705) is 9.1e-5, within the tolerance. The check runs in SI only, since
      // elsewhere the density is in tonnes per cubic millimetre and would not match the units of
      // the two others.
      EXPECT_NEAR(k->constant() / (scalar(MatPropertyType::Density)->constant() * cp->constant()), 8.8e-5, 0.6e-5);
    }
    auto* c = dynamic_cast<AnisotropicElasticity*>(si.getMatProperty(MatPropertyType::AnisotropicElasticity));
    ASSERT_TRUE(c);
    // The stiffness matrix itself is empty, but its unit is already the default pressure unit of
    // the current system, so a matrix entered later starts from the right unit.
    EXPECT_TRUE(c->stiffness().empty());
    EXPECT_EQ(c->stiffnessUnit(), kvUnit::UnitsHub::_pcSingleton->getDefaultUnitType(kvUnit::kvQuantity(13)));
    // Permeability and resistivity are electromagnetic properties, not carried yet.
    EXPECT_EQ(si.getMatProperty(MatPropertyType(573)), nullptr);
    EXPECT_EQ(si.getMatProperty(MatPropertyType(574)), nullptr);
  }
}

// ---- atoms

TEST_F(HubTest, LibraryAtomsCarryTheirElementsMass) {
  struct Atom {
    // Library number, name and mass. The tolerance has a default, which the entries known more
    // closely override.
    MaterialType type;
    const char* name;
    double mass;  // standard atomic weights
    double tolerance = 0.002;
  };
  // Beryllium and neon are known to five digits: 9.0112 (a digit slipped) must not pass.
  for (const Atom& a : {Atom{201, "Atom H", 1.008}, {202, "Atom He", 4.0026}, {203, "Atom Li", 6.94},
                        {204, "Atom Be", 9.0122, 1e-4}, {205, "Atom B", 10.81}, {206, "Atom C", 12.011},
                        {207, "Atom N", 14.007}, {208, "Atom O", 15.999}, {209, "Atom F", 18.998},
                        {210, "Atom Ne", 20.180, 1e-4}, {211, "Atom Na", 22.990}}) {
    SCOPED_TRACE(a.name);
    std::unique_ptr<MyMaterial> m;
    {
      // With kilograms current, a mass that followed the system would come out near 1e-27. The
      // unit is checked by type below, because the number 1.008 alone would not say which unit it
      // is in.
      DeckUnitScope units{SI};  // kilograms: the mass stays in amu
      m.reset(MaterialFactory::Get().CreateMaterial(a.type));
    }
    ASSERT_TRUE(m);
    EXPECT_EQ(m->getName(), a.name);
    EXPECT_EQ(m->getLibraryGroup(), 21);
    auto* mass = dynamic_cast<ScalarProperty*>(m->getMatProperty(MatPropertyType::Mass));
    ASSERT_TRUE(mass);
    EXPECT_EQ(mass->unit(), UnitType(271));
    // With the default tolerance of 0.002 a slipped digit in beryllium, 9.0112 for 9.0122, would
    // pass, being off by 0.001. The entry's own 1e-4 catches it.
    EXPECT_NEAR(mass->constant(), a.mass, a.tolerance);
    EXPECT_EQ(m->getMatProperty(MatPropertyType::Density), nullptr);
    EXPECT_EQ(m->checkInputs(), Interface::Valid);
  }
}

// ---- elastomers

TEST_F(HubTest, LibraryElastomersCarryTheirCurves) {
  std::unique_ptr<MyMaterial> ogden;
  {
    DeckUnitScope units{NMMTON};  // MPa and kelvin
    ogden.reset(MaterialFactory::Get().CreateMaterial(44));
  }
  ASSERT_TRUE(ogden);
  // The common base of the test data kinds is enough here, as only columns and validity are read.
  auto* uni = dynamic_cast<TestDataBase*>(ogden->getMatProperty(MatPropertyType::UniaxialTestData));
  auto* shear = dynamic_cast<TestDataBase*>(ogden->getMatProperty(MatPropertyType::ShearTestData));
  ASSERT_TRUE(uni && shear);
  // 33698.89792 Pa in a system whose stress unit is MPa. The literal is given in Pa, so the curve
  // has been converted while the material was made.
  EXPECT_NEAR(uni->column(2).values.at(0), 33698.89792e-6, 1e-12);
  // 21 °C is a temperature, 294.15 K in a kelvin system.
  EXPECT_NEAR(uni->column(0).values.at(0), 294.15, 1e-9);
  // A curve without a temperature keeps the unset marker. Converting it like a number would add
  // 273.15 to it and produce a temperature that nobody entered.
  EXPECT_TRUE(isUnset(shear->column(0).values.at(0)));
  EXPECT_TRUE(uni->hasValidData());
  // The MPa tables stay in MPa and °C.
  std::unique_ptr<MyMaterial> ubs(MaterialFactory::Get().CreateMaterial(66));
  auto* b = dynamic_cast<TestDataBase*>(ubs->getMatProperty(MatPropertyType::BiaxialTestData));
  ASSERT_TRUE(b);
  EXPECT_EQ(b->column(2).unit, MPa);
  // The end of the list is checked, so points lost at the end would be noticed.
  EXPECT_EQ(b->column(2).values.back(), 2.4);
  // The Yeoh curves rise strictly through their stated points.
  std::unique_ptr<MyMaterial> yeoh;
  {
    DeckUnitScope units{SI};
    yeoh.reset(MaterialFactory::Get().CreateMaterial(35));
  }
  auto* y = dynamic_cast<TestDataBase*>(yeoh->getMatProperty(MatPropertyType::UniaxialTestData));
  ASSERT_TRUE(y);
  ASSERT_EQ(y->column(1).values.size(), 65u);
  // A point from the middle of the 65, strain and stress at the same index, shows that the two
  // columns still run side by side.
  EXPECT_EQ(y->column(1).values[32], 0.343781);
  EXPECT_EQ(y->column(2).values[32], 835188);
  // A value mistyped in the long list would most likely break the strict rise, which the few
  // points checked above could miss.
  for (std::size_t i = 1; i < 65; ++i) EXPECT_GT(y->column(2).values[i], y->column(2).values[i - 1]) << i;
  for (MaterialType t : {42, 43, 45}) {
    std::unique_ptr<MyMaterial> m(MaterialFactory::Get().CreateMaterial(t));
    ASSERT_TRUE(m) << t;
    EXPECT_NE(m->getMatProperty(MatPropertyType::UniaxialTestData), nullptr) << t;
    EXPECT_EQ(m->getMatProperty(MatPropertyType::Density), nullptr) << t;
  }
  // Has neither a number nor test data, so it is made directly and only checked for being empty.
  GasketLinearUnloading gasket;
  EXPECT_EQ(gasket.getMaterialType(), 0);
  EXPECT_EQ(gasket.getMatProperty(MatPropertyType::UniaxialTestData), nullptr);
}

// ---- magnetic steels

TEST_F(HubTest, LibraryMagneticSteelsCarryTheirCoreLosses) {
  struct Case {
    // For each steel the number of points, the flux density and loss of the first one, and whether
    // the library states a density. The third curve starts at 1 T with a loss of 0.82, the others
    // at zero.
    MaterialType type;
    std::size_t rows;
    double firstB, firstLoss;
    bool density;
  };
  for (const Case& c : {Case{101, 136, 0, 0, false}, {102, 42, 0, 0, false}, {103, 84, 1, 0.82, true},
                        {104, 142, 0, 0, false}, {105, 42, 0, 0, true}, {106, 31, 0, 0, false}}) {
    SCOPED_TRACE(c.type);
    std::unique_ptr<MyMaterial> m(MaterialFactory::Get().CreateMaterial(c.type));
    ASSERT_TRUE(m);
    auto* pb = dynamic_cast<TestDataBase*>(m->getMatProperty(MatPropertyType::PBTestData));
    ASSERT_TRUE(pb);
    EXPECT_EQ(pb->column(0).values.size(), c.rows);
    EXPECT_EQ(pb->column(0).unit, UnitType(841));
    EXPECT_EQ(pb->column(2).unit, UnitType(1081));
    EXPECT_EQ(pb->column(1).values[0], c.firstB);
    EXPECT_EQ(pb->column(2).values[0], c.firstLoss);
    EXPECT_EQ(m->getMatProperty(MatPropertyType::Density) != nullptr, c.density);
    EXPECT_TRUE(pb->hasValidData());
    // Within a frequency the loss rises with the flux density.
    const auto& f = pb->column(0).values;
    const auto& p = pb->column(2).values;
    // The points of all frequencies stand in one list, one frequency after another. At the step to
    // the next frequency the flux density starts over and the loss may fall, so only neighbours of
    // equal frequency are compared.
    for (std::size_t i = 1; i < f.size(); ++i) {
      if (f[i] == f[i - 1]) {
        EXPECT_GT(p[i], p[i - 1]) << i;
      }
    }
  }
  // The listed middle and end points hold: M19 at 50 Hz, 1.3 W/kg at 1.1 T, 3.29 W/kg at 1.7 T.
  std::unique_ptr<MyMaterial> m19(MaterialFactory::Get().CreateMaterial(101));
  auto* pb = dynamic_cast<TestDataBase*>(m19->getMatProperty(MatPropertyType::PBTestData));
  // Index 12 is the point at 1.1 T and index 24 the one at 1.7 T. Losses are compared exactly,
  // being literals; the flux density gets a small tolerance.
  EXPECT_EQ(pb->column(2).values[12], 1.3);
  EXPECT_EQ(pb->column(2).values[24], 3.29);
  EXPECT_NEAR(pb->column(1).values[24], 1.7, 1e-12);
}

// ---- ferrites and powder cores

TEST_F(HubTest, LibraryFerritesAndCores) {
  struct Case {
    // Library number, number of points and the unit of the frequency column. The unit differs
    // between the materials, so the frequencies may not be compared as bare numbers.
    MaterialType type;
    std::size_t rows;
    UnitType frequency;
  };
  for (const Case& c : {Case{107, 77, UnitType(841)}, {108, 50, UnitType(842)}, {109, 87, UnitType(842)}}) {
    SCOPED_TRACE(c.type);
    std::unique_ptr<MyMaterial> m(MaterialFactory::Get().CreateMaterial(c.type));
    ASSERT_TRUE(m);
    auto* pb = dynamic_cast<TestDataBase*>(m->getMatProperty(MatPropertyType::PBTestData));
    ASSERT_TRUE(pb);
    EXPECT_EQ(pb->column(0).values.size(), c.rows);
    EXPECT_EQ(pb->column(0).unit, c.frequency);
    EXPECT_TRUE(pb->hasValidData());
  }
  std::unique_ptr<MyMaterial> p(MaterialFactory::Get().CreateMaterial(109));
  auto* pb = dynamic_cast<TestDataBase*>(p->getMatProperty(MatPropertyType::PBTestData));
  // The first losses are zero three times in a row, so the strict rise asked of the magnetic
  // steels would not hold for this material and is not tested here.
  EXPECT_EQ((std::vector<double>(pb->column(2).values.begin(), pb->column(2).values.begin() + 5)),
            (std::vector<double>{0, 0, 0, 0.1, 0.2}));
  EXPECT_EQ(MaterialFactory::Get().CreateMaterial(110), nullptr);
  // The class can be made and reports 110, but the factory gives null for that number.
  MHzFerrite_Ferroxcube3B1 mhz;
  EXPECT_EQ(mhz.getMaterialType(), 110);
  std::unique_ptr<MyMaterial> ferrite;
  {
    DeckUnitScope units{SI};
    ferrite.reset(MaterialFactory::Get().CreateMaterial(58));
  }
  auto* k = dynamic_cast<ScalarProperty*>(ferrite->getMatProperty(MatPropertyType::IsotropicThermalConductivity));
  ASSERT_TRUE(k);
  EXPECT_EQ(k->getSeparatorCellType(), Float);
  EXPECT_EQ(k->constant(), 4.0);
  std::unique_ptr<MyMaterial> n45(MaterialFactory::Get().CreateMaterial(72));
  ASSERT_TRUE(n45);
  // The micro sign is built from its code point, so the comparison does not depend on how the
  // source file is encoded. The permeability in the same name is written with a plain u.
  EXPECT_NE(n45->getLibraryName().indexOf(QString(QChar(0x00B5)) + "i over T"), -1);
  EXPECT_NE(n45->getLibraryName().indexOf("ui=3800"), -1);
  EXPECT_EQ(n45->getName(), "TDK N45");
  // All numbers from 71 to 82 are in use without a gap, and each of these materials states a
  // density.
  for (MaterialType t = 71; t <= 82; ++t) {
    std::unique_ptr<MyMaterial> m(MaterialFactory::Get().CreateMaterial(t));
    ASSERT_TRUE(m) << t;
    EXPECT_NE(m->getMatProperty(MatPropertyType::Density), nullptr) << t;
  }
}

// ---- anisotropic elasticity

TEST_F(HubTest, AnisotropicElasticityHoldsItsMatrixAndCopiesKeepIt) {
  // A small symmetric matrix; its entries differ enough to show a lost row or an exchanged column.
  const std::vector<std::vector<double>> c{{200, 100, 100}, {100, 200, 100}, {100, 100, 200}};
  AnisotropicElasticity a(c, GPa);
  EXPECT_EQ(a.getPropertyCellType(kvUnit::kvQuantity(0), "Anisotropic Elasticity"), Table);
  EXPECT_EQ(a.getPropertyCellType(kvUnit::kvQuantity(0), "Other"), SeparatorVariantType(0));
  SeparatorVariantType cell{};
  double v = 0;
  std::vector<double> xs, ys;
  // A matrix is neither one number nor a curve, so the query refuses even the property's own name.
  // Callers have to go through stiffness().
  EXPECT_FALSE(a.getPropertyValueByName("Anisotropic Elasticity", cell, v, xs, ys));
  AnisotropicElasticity b;
  EXPECT_TRUE(b.stiffness().empty());
  b.deepCopy(a);  // the matrix was dropped by a copy; it is kept now
  EXPECT_EQ(b.stiffness(), c);
  EXPECT_EQ(b.stiffnessUnit(), GPa);
  // A material copy (a prototype handed to a project) keeps it too.
  MyMaterial m(1, "Si"), copy(2, "Mine");
  m.addMatProperty(MatPropertyType::AnisotropicElasticity, new AnisotropicElasticity(c, GPa));
  // The assignment copies properties through their common base, so this tests a second way on
  // which the matrix could be left behind.
  copy = m;
  auto* kept = dynamic_cast<AnisotropicElasticity*>(copy.getMatProperty(MatPropertyType::AnisotropicElasticity));
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->stiffness(), c);
  EXPECT_FALSE(a.changePropertyAspect(kvUnit::kvQuantity(8), nullptr, kvGph::TableChangePropAspect(1), Float, 0, Pa));
  // As with the stress limits, an unknown name under quantity 1 is accepted without effect, while
  // quantity 8 is refused.
  EXPECT_TRUE(a.changePropertyAspect(kvUnit::kvQuantity(1), "Other", kvGph::TableChangePropAspect(2), Float, 0, Pa));
  bool ok = true;
  EXPECT_EQ(lines([&](std::ofstream& out, const MaterialWriterDS& d) { return a.writeToRadioss(out, d); }, &ok), "");
  EXPECT_FALSE(ok);
}

// ---- anisotropic fabric

// The fabric card of every unit system gives its moduli and its stress curves in the system's
// own stress unit: the curves' stresses are in the unit their tables show (here Pa).
TEST_F(HubTest, AnisotropicFabricCardInEveryUnitSystem) {
  for (const auto& s : kvMatTest::everySystem()) {
    MyMaterial m(5, "Cloth");
    m.addMatProperty(MatPropertyType::Density, new Density(1500.0, UnitType(10)));
    auto* f = new AnisotropicFabric;
    m.addMatProperty(MatPropertyType::AnisotropicFabric, f);
    // assign sets number and unit together, so no conversion from a unit selected earlier comes in
    // between.
    f->constant(AnisotropicFabric::E1).assign(1e9, Pa);
    // Quantity 358 carries the strains and 349 the stresses of the same curve. The table is built
    // from both by initGphEditor and does not exist with these points before that call.
    f->setPropertyValueUnit(kvUnit::kvQuantity(358), std::vector<double>{0, 0.01, 0.02}, kvUnit::UNIT_DIMENSIONLESS);
    f->setPropertyValueUnit(kvUnit::kvQuantity(349), std::vector<double>{0, 1e6, 3e6}, kvUnit::UNIT_DIMENSIONLESS);
    f->initGphEditor();
    // The table shows the stresses in Pa. The whole expectation below rests on that, so it is
    // asserted first.
    ASSERT_EQ(f->getCoreTableData("Loading Function in Wrap")->getUnitByColumn(1), Pa);
    bool ok = false;
    const std::string card =
        written([&](std::ofstream& out) { return m.writeToRadioss(out, kvUnit::UnitSystemType(s.system)); }, &ok);
    ASSERT_TRUE(ok) << s.system;
    const auto n = kvMatTest::cardDataLines(card);
    ASSERT_EQ(n.size(), 9u) << s.system << "\n" << card;
    // The size of one pascal in the system's own stress unit, from the exponents of mass, length,
    // time and degree. For tonne, millimetre and second it is 1e-6.
    const double stress = s.fromSI(1.0, 1, -1, -2, 0);
    EXPECT_NEAR(n[1][0], 1e9 * stress, 1e-6 * 1e9 * stress) << "system " << s.system << ": E1\n" << card;
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(n[6 + i][0], 0.01 * i) << "system " << s.system << ": strain\n" << card;
      const double want = (i == 0 ? 0.0 : i == 1 ? 1e6 : 3e6) * stress;
      // At the first point the expected stress is zero and so is the tolerance, so the card must
      // hold exactly zero there.
      EXPECT_NEAR(n[6 + i][1], want, 1e-6 * want) << "system " << s.system << ": stress\n" << card;
    }
  }
}

// A constant of the fabric left blank (a modulus, the locking angle) went into the card as the
// unset marker, 7.9e-31: it is a blank field, which the starter reads as its default.
TEST_F(HubTest, AnisotropicFabricWritesAConstantLeftBlankAsABlankField) {
  MyMaterial m(5, "Cloth");
  m.addMatProperty(MatPropertyType::Density, new Density(1500.0, UnitType(10)));
  auto* f = new AnisotropicFabric;
  m.addMatProperty(MatPropertyType::AnisotropicFabric, f);
  f->constant(AnisotropicFabric::E1).assign(1e9, Pa);
  // Only the values are made unset, while the units stay. E1 keeps a real modulus, so the card as
  // a whole can still be written.
  f->constant(AnisotropicFabric::E2).value.setValue(kvUnit::invalidValue());
  f->constant(AnisotropicFabric::AT).value.setValue(kvUnit::invalidValue());
  bool ok = false;
  const std::string card = written([&](std::ofstream& out) { return m.writeToRadioss(out, kvUnit::UnitSystemType(1)); }, &ok);
  ASSERT_TRUE(ok) << card;
  EXPECT_EQ(card.find("e-31"), std::string::npos) << card;
  // Positions just behind the label lines: "Flex" and the line end are five characters,
  // "Sensor_ID" and the line end ten. The data line of each block starts there.
  const std::size_t moduli = card.find("Flex\n") + 5, shear = card.find("Sensor_ID\n") + 10;
  // Fields are 20 columns wide, so the third one covers columns 40 to 59. It must keep its full
  // width in blanks, or the fields after it would move to the left and be read as others.
  EXPECT_EQ(card.substr(moduli + 40, 20), std::string(20, ' ')) << card;  // E2
  EXPECT_EQ(card.substr(shear + 40, 20), std::string(20, ' ')) << card;   // AlphaT
}

// A fabric saved in one unit system and opened in another keeps the amounts of its curves'
// stresses, as it keeps those of its moduli.
TEST_F(HubTest, AnisotropicFabricCurvesKeepTheirStressesAcrossUnitSystems) {
  std::vector<MyMaterial*> saved{new MyMaterial(5, "Cloth")};
  auto* f = new AnisotropicFabric;
  saved[0]->addMatProperty(MatPropertyType::AnisotropicFabric, f);
  f->constant(AnisotropicFabric::E1).assign(1e9, Pa);
  f->setPropertyValueUnit(kvUnit::kvQuantity(358), std::vector<double>{0, 0.01}, kvUnit::UNIT_DIMENSIONLESS);
  f->setPropertyValueUnit(kvUnit::kvQuantity(349), std::vector<double>{0, 2e6}, kvUnit::UNIT_DIMENSIONLESS);
  f->initGphEditor();
  const std::string path = kvMatTest::scratch("fabric-units.kvmat");
  ASSERT_TRUE(writeDb(path, saved));
  kvUnit::UnitsHub& hub = *kvUnit::UnitsHub::_pcSingleton;
  const kvUnit::UnitSystemsDS before = hub.systems;
  // Switched for the read alone; the file was written under the system of the test fixture.
  hub.systems.system = kvUnit::UnitSystemType(3);  // tonne, mm, s: MPa
  std::vector<MyMaterial*> back;
  // The answer is kept instead of asserted on the spot, so that the hub gets its system back even
  // when the read fails.
  const bool read = readDb(path, back);
  hub.systems = before;
  ASSERT_TRUE(read);
  auto* r = dynamic_cast<AnisotropicFabric*>(back[0]->getMatProperty(MatPropertyType::AnisotropicFabric));
  ASSERT_TRUE(r);
  kvGph::EditorCoreData* table = r->getCoreTableData("Loading Function in Wrap");
  ASSERT_TRUE(table);
  EXPECT_EQ(table->getUnitByColumn(1), MPa);
  EXPECT_EQ(r->curveX(0), (std::vector<double>{0, 0.01}));
  ASSERT_EQ(r->curveY(0).size(), 2u);
  // 2e6 Pa have become 2 MPa, in the curve and in the table alike. Strains carry no unit and come
  // back unchanged.
  EXPECT_NEAR(r->curveY(0)[1], 2.0, 1e-12);
  EXPECT_NEAR(table->getDblValByRowColumn(1, 1), 2.0, 1e-12);
  // The hub is back in its former system by now, so current() answers in Pa, whatever unit the
  // modulus was read into.
  EXPECT_NEAR(r->constant(AnisotropicFabric::E1).current(), 1e9, 1e-3);  // in Pa again
  for (MyMaterial* m : back) delete m;
  for (MyMaterial* m : saved) delete m;
}

TEST_F(HubTest, AnisotropicFabricCardCurvesAndRecords) {
  DeckUnitScope units{SI};
  std::unique_ptr<MyMaterial> m(new MyMaterial(5, "Cloth"));
  m->addMatProperty(MatPropertyType::Density, new Density(1500.0, UnitType(10)));
  auto* f = new AnisotropicFabric;
  m->addMatProperty(MatPropertyType::AnisotropicFabric, f);
  // A new fabric: no curves, no fct_ID lines and no functions.
  bool ok = false;
  // A fabric as it comes from its constructor can be written; its missing curves leave their lines
  // out instead of holding the card back.
  std::string card = lines([&](std::ofstream& out, const MaterialWriterDS& d) { return f->writeToRadioss(out, d); }, &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(card.find("fct_ID"), std::string::npos);
  EXPECT_EQ(card.find("/FUNCT/"), std::string::npos);
  EXPECT_EQ(card.rfind("/MAT/LAW58/3/1\nSteel\n", 0), 0u) << card;
  // aT = 0.5 rad goes out in degrees; N1 3.9 is the count 3, a count beyond int is refused.
  ParameterSlot& at = f->constant(AnisotropicFabric::AT);
  // The unit is switched without a notification, so the number there is not converted. 0.5 is then
  // entered as radians.
  at.unit.setValueNoEvent(long(at.unitClass->GetEnumIndex(UnitType(301))));  // rad
  at.value.setValue(0.5);
  // Counts arrive as doubles and are cut to whole numbers, 3.9 to 3.
  f->setPropertyValueUnit(kvUnit::kvQuantity(1048), 3.9, kvUnit::UNIT_DIMENSIONLESS);
  EXPECT_EQ(f->n1().getValue(), 3);
  Messages messages;
  // Neither 1e300 nor NaN has an int to go with it. The count stays at 0 and the console gets a
  // warning, which is why the observer is made just before.
  f->setPropertyValueUnit(kvUnit::kvQuantity(1049), 1e300, kvUnit::UNIT_DIMENSIONLESS);
  f->setPropertyValueUnit(kvUnit::kvQuantity(1049), std::nan(""), kvUnit::UNIT_DIMENSIONLESS);
  EXPECT_EQ(f->n2().getValue(), 0);
  EXPECT_NE(messages.warnings.find("no integer"), std::string::npos);
  // Aspects: E1's unit aspect changes nothing, its value aspect sets it.
  const char* e1 = "Young's Modulus in Wrap E1";
  EXPECT_TRUE(f->changePropertyAspect(kvUnit::kvQuantity(887), e1, kvGph::TableChangePropAspect(3), Float, 7, MPa));
  EXPECT_EQ(f->constant(AnisotropicFabric::E1).value.getValue(), 0.0);
  // Sets the number as it is, without converting from the MPa passed along. The unit edit before
  // it was answered with true and left the modulus at 0.
  EXPECT_TRUE(f->changePropertyAspect(kvUnit::kvQuantity(887), e1, kvGph::TableChangePropAspect(2), Float, 5e8, MPa));
  EXPECT_EQ(f->constant(AnisotropicFabric::E1).value.getValue(), 5e8);
  EXPECT_FALSE(f->changePropertyAspect(kvUnit::kvQuantity(8), e1, kvGph::TableChangePropAspect(2), Float, 1, MPa));
  // Only curve 5: the line of curves 4 to 6 and one function.
  f->setPropertyValueUnit(kvUnit::kvQuantity(365), std::vector<double>{0, 0.1}, kvUnit::UNIT_DIMENSIONLESS);
  // The stresses that belong to the strains of quantity 365. Curve 5 alone has points, so the card
  // must carry the line for curves 4 to 6 with one function and omit the line of the first three.
  f->setPropertyValueUnit(kvUnit::kvQuantity(356), std::vector<double>{0, 1e6}, kvUnit::UNIT_DIMENSIONLESS);
  f->initGphEditor();
  card = lines([&](std::ofstream& out, const MaterialWriterDS& d) { return f->writeToRadioss(out, d); }, &ok);
  EXPECT_TRUE(ok);
  // 0.5 · 180 / pi = 28.6478897565, the angle in degrees.
  EXPECT_NE(card.find("28.6478897565"), std::string::npos) << card;
  EXPECT_NE(card.find("fct_ID4"), std::string::npos);
  EXPECT_EQ(card.find("fct_ID1"), std::string::npos);
  EXPECT_EQ(card.find("/FUNCT/"), card.rfind("/FUNCT/"));  // one function
  EXPECT_NE(card.find("Unloading function strain-stress in weft\n#        true strian"), std::string::npos) << card;
  // Saved and read back: the same card (function numbers aside).
  const std::string path = kvMatTest::scratch("fabric.kvmat");
  std::vector<MyMaterial*> list{m.get()};
  ASSERT_TRUE(writeDb(path, list));
  std::vector<MyMaterial*> back;
  ASSERT_TRUE(readDb(path, back));
  ASSERT_EQ(back.size(), 1u);
  auto* r = dynamic_cast<AnisotropicFabric*>(back[0]->getMatProperty(MatPropertyType::AnisotropicFabric));
  ASSERT_TRUE(r);
  // Curves are counted from zero here, so index 4 is the curve that the card calls 5.
  EXPECT_EQ(r->curveY(4), (std::vector<double>{0, 1e6}));
  EXPECT_EQ(r->n1().getValue(), 3);
  // The angle is stored in the unit it was entered in. Had the file held the degrees of the card,
  // the conversion there and back could cost the last digit.
  EXPECT_EQ(bits(r->constant(AnisotropicFabric::AT).value.getValue()), bits(0.5));
  ASSERT_NE(r->getCoreTableData("Unloading Function in Weft"), nullptr);
  EXPECT_EQ(r->getCoreTableData("Unloading Function in Weft")->getDblValByRowColumn(1, 1), 1e6);
  for (MyMaterial* b : back) delete b;
  // A copy writes the same constants.
  AnisotropicFabric copy;
  copy.deepCopy(*f);
  EXPECT_EQ(copy.curveX(4), f->curveX(4));
  EXPECT_EQ(copy.n1().getValue(), 3);
  // Curves of unequal length are refused.
  f->curveY(4).push_back(2e6);
  MaterialWriterDS data(3, "Cloth", SI, false);
  lines([&](std::ofstream& out, const MaterialWriterDS& d) { return f->writeToRadioss(out, d); }, &ok, &data);
  // The curve now has three stresses for two strains. The whole card is refused, since a function
  // with an incomplete point would shift the numbers that follow.
  EXPECT_FALSE(ok);
  EXPECT_TRUE(data.failed);
}

// ---- orthotropic limits

TEST_F(HubTest, OrthotropicLimitsUnitsRecordsAndAspects) {
  OrthotropicStressLimits stress;
  OrthotropicStrainLimits strain;
  for (int i = 0; i < 9; ++i) {
    EXPECT_TRUE(isUnset(stress.limit(i).value.getValue()));
    EXPECT_TRUE(isUnset(strain.limit(i).value.getValue()));
  }
  // The property as a whole is a group of nine limits; a single limit's name gives no cell type of
  // its own.
  EXPECT_EQ(stress.getPropertyCellType(kvUnit::kvQuantity(0), nullptr), Group);
  EXPECT_EQ(stress.getPropertyCellType(kvUnit::kvQuantity(0), "Tensile X direction"), SeparatorVariantType(0));
  ParameterSlot& xy = stress.limit(6);
  // Limit 6 is the one named "Shear XY". It gets number and unit together, and the change of the
  // selector then converts 4e7 Pa to 40 MPa.
  xy.assign(4e7, Pa);
  xy.unit.setValue(long(xy.unitClass->GetEnumIndex(MPa)));
  EXPECT_DOUBLE_EQ(xy.value.getValue(), 40.0);
  {
    DeckUnitScope units{SI};
    EXPECT_DOUBLE_EQ(value(stress, "Shear XY"), 4e7);
  }
  SeparatorVariantType cell{};
  double v = 0;
  std::vector<double> xs, ys;
  EXPECT_FALSE(stress.getPropertyValueByName("Orthotropic Stress Limits", cell, v, xs, ys));
  // The two kinds answer differently to a name they do not know: the stress limits accept it
  // without effect and the strain limits refuse it. A unit edit through this call is refused by
  // the stress limits even for a known name.
  EXPECT_TRUE(stress.changePropertyAspect(kvUnit::kvQuantity(1), "Other", kvGph::TableChangePropAspect(2), Float, 1, Pa));
  EXPECT_FALSE(strain.changePropertyAspect(kvUnit::kvQuantity(1), "Other", kvGph::TableChangePropAspect(2), Float, 1, Pa));
  EXPECT_FALSE(stress.changePropertyAspect(kvUnit::kvQuantity(1), "Shear XY", kvGph::TableChangePropAspect(3), Float, 1, Pa));
  EXPECT_TRUE(strain.changePropertyAspect(kvUnit::kvQuantity(1), "Shear XZ", kvGph::TableChangePropAspect(2), Float, 0.02, Pa));
  EXPECT_EQ(value(strain, "Shear XZ"), 0.02);
  // Records: 250 MPa comes back as 250 MPa.
  std::unique_ptr<MyMaterial> m(new MyMaterial(3, "Ply"));
  auto* s = new OrthotropicStressLimits;
  s->limit(0).assign(250, MPa);
  m->addMatProperty(MatPropertyType::OrthotropicStressLimits, s);
  const std::string path = kvMatTest::scratch("limits.kvmat");
  std::vector<MyMaterial*> list{m.get()};
  ASSERT_TRUE(writeDb(path, list));
  std::vector<MyMaterial*> back;
  ASSERT_TRUE(readDb(path, back));
  auto* r = dynamic_cast<OrthotropicStressLimits*>(back.at(0)->getMatProperty(MatPropertyType::OrthotropicStressLimits));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->limit(0).value.getValue(), 250.0);
  EXPECT_EQ(r->limit(0).selectedUnit(), MPa);
  // A limit that was never entered comes back as unset, not as zero, which would read as a
  // material without any strength.
  EXPECT_TRUE(isUnset(r->limit(1).value.getValue()));
  for (MyMaterial* b : back) delete b;
  OrthotropicStressLimits copy;
  copy.deepCopy(*s);
  EXPECT_EQ(copy.limit(0).value.getValue(), 250.0);
}

// ---- failure-criterion constants

TEST_F(HubTest, FailureCriterionConstantsRecordsAndCellTypes) {
  std::unique_ptr<MyMaterial> m(new MyMaterial(3, "Ply"));
  // Four constants, the first of which needs all digits. The Tsai-Wu property added next is left
  // as constructed, to show that it is saved as well.
  auto* larc = new LaRc0304Constants(1.0 / 3, 0.2, 0.3, 53);
  m->addMatProperty(MatPropertyType::LaRc0304Constants, larc);
  m->addMatProperty(MatPropertyType::TsaiWuConstants, new TsaiWuConstants);
  // A heading switched to another cell type still keeps the constants in the file.
  EXPECT_TRUE(larc->changePropertyAspect(kvUnit::kvQuantity(1), nullptr, kvGph::TableChangePropAspect(1), Table, 0, Pa));
  // The constants have no unit to choose, so a unit edit is answered with false.
  EXPECT_FALSE(larc->changePropertyAspect(kvUnit::kvQuantity(1), "Fracture Toughness Ratio", kvGph::TableChangePropAspect(3), Float, 0, Pa));
  const std::string path = kvMatTest::scratch("larc.kvmat");
  std::vector<MyMaterial*> list{m.get()};
  ASSERT_TRUE(writeDb(path, list));
  std::vector<MyMaterial*> back;
  ASSERT_TRUE(readDb(path, back));
  auto* r = dynamic_cast<LaRc0304Constants*>(back.at(0)->getMatProperty(MatPropertyType::LaRc0304Constants));
  ASSERT_TRUE(r);
  EXPECT_EQ(bits(r->constant(0).getValue()), bits(1.0 / 3));
  EXPECT_EQ(r->constant(3).getValue(), 53.0);
  auto* tw = back.at(0)->getMatProperty(MatPropertyType::TsaiWuConstants);
  ASSERT_TRUE(tw);
  // Asked through the base class: name and kind have to agree after the read.
  EXPECT_STREQ(tw->getName(), "Tsai-Wu Constants");
  for (MyMaterial* b : back) delete b;
  PuckConstants puck;
  EXPECT_EQ(puck.getPropertyCellType(kvUnit::kvQuantity(0), nullptr), Table);
  EXPECT_EQ(puck.getPropertyCellType(kvUnit::kvQuantity(0), "Puck Constants"), Table);
  EXPECT_EQ(puck.getPropertyCellType(kvUnit::kvQuantity(0), "Other"), SeparatorVariantType(0));
  LaRc0304Constants fresh;
  EXPECT_TRUE(isUnset(value(fresh, "Fracture Angle Under Compression")));
}

// ---- composite Tsai-Wu

// E11 = E22 and nu12 just below 1 (0.99999999999999), which the model accepts, went out in the
// composite card as NU12 1 in 12 digits: nu12 nu21 = 1, a plane stiffness without an inverse. The
// card's E11, E22 and NU12 read back within the bound; a set away from it keeps its 12 digits.
TEST_F(HubTest, CompositeTsaiWuConstantsJustInsideTheBoundStayInsideInTheCard) {
  using O = OrthotropicElasticity;
  // The ratio to write and, where the ordinary 12 digits are good enough, the exact field that
  // must result.
  struct Case {
    double nu12;
    const char* text;  // the NU12 field as it must stand, or nullptr for any that keeps the bound
  };
  for (const Case& k : {Case{1.0 - 1e-14, nullptr}, Case{0.3, "                 0.3"}}) {
    SCOPED_TRACE(k.nu12);
    // The other two ratios are zero, so the bound is nu12² < E11 / E22 = 1 and rests on this ratio
    // alone.
    const double c[O::Count] = {1e11, 1e11, 1e10, k.nu12, 0.0, 0.0, 5e9, 4e9, 5e9};
    ASSERT_TRUE(O::positiveDefinite(c));
    std::unique_ptr<MyMaterial> m(new MyMaterial(3, "Ply"));
    m->addMatProperty(MatPropertyType::Density, new Density(1600.0, UnitType(10)));
    m->addMatProperty(MatPropertyType::OrthotropicElasticity, ortho(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8]));
    auto* composite = new CompositeTsaiWu;
    m->addMatProperty(MatPropertyType::CompositeTsaiWu, composite);
    bool ok = false;
    const std::string card =
        lines([&](std::ofstream& out, const MaterialWriterDS& d) { return composite->writeToRadioss(out, d); }, &ok);
    ASSERT_TRUE(ok) << card;
    std::istringstream in(card);
    std::vector<std::string> l;
    for (std::string s; std::getline(in, s);) l.push_back(s);
    ASSERT_GE(l.size(), 6u) << card;
    // E11, E22 and NU12 in the first three fields of 20 columns.
    double back[3];
    for (int f = 0; f < 3; ++f) {
      const std::string fieldText = l[5].substr(std::size_t(20 * f), 20);
      back[f] = std::strtod(fieldText.c_str(), nullptr);
    }
    EXPECT_EQ(back[0], c[O::EX]) << l[5];
    EXPECT_EQ(back[1], c[O::EY]) << l[5];
    // The bound is tested on the numbers as a solver would read them. 1 - 1e-14 printed with 12
    // digits would read 1, and 1 < 1 is false.
    EXPECT_LT(back[2] * back[2], back[0] / back[1]) << l[5];
    if (k.text) {
      // A ratio well inside the bound keeps the usual short text, set to the right in its 20
      // columns. Longer digits are thus used where they are needed.
      EXPECT_EQ(l[5].substr(40, 20), k.text);
    }
  }
}

TEST_F(HubTest, CompositeTsaiWuDefaultsCardAndRecords) {
  DeckUnitScope units{SI};
  CompositeTsaiWu fresh;
  // Several parameters start at very large numbers instead of unset, so a card can be written
  // before anyone has touched them.
  EXPECT_EQ(fresh.parameter(CompositeTsaiWu::EpsF1).value.getValue(), 1.2e20);
  EXPECT_EQ(fresh.parameter(CompositeTsaiWu::EpsM2).value.getValue(), 1.1e20);
  EXPECT_EQ(fresh.parameter(CompositeTsaiWu::DMax).value.getValue(), 0.999);
  EXPECT_EQ(fresh.parameter(CompositeTsaiWu::N).value.getValue(), 1.0);
  EXPECT_EQ(fresh.parameter(CompositeTsaiWu::GammaMax).value.getValue(), 1.1e20);
  EXPECT_EQ(fresh.getPropertyCellType(kvUnit::kvQuantity(0), "Composite Tsai-Wu"), Float);
  SeparatorVariantType cell{};
  double v = 0;
  std::vector<double> xs, ys;
  // The name is that of a heading, which has no number to give.
  EXPECT_FALSE(fresh.getPropertyValueByName("Composite Yield Stress", cell, v, xs, ys));
  // Aspects: a value edit reaches every parameter, the delamination ones included.
  EXPECT_TRUE(fresh.changePropertyAspect(kvUnit::kvQuantity(1), "Plastic Hardening Exponent", kvGph::TableChangePropAspect(2), Float, 2, Pa));
  EXPECT_EQ(fresh.parameter(CompositeTsaiWu::N).value.getValue(), 2.0);
  EXPECT_TRUE(fresh.changePropertyAspect(kvUnit::kvQuantity(1), "Maximum Delamination Damage Factor", kvGph::TableChangePropAspect(2), Float, 0.5, Pa));
  EXPECT_EQ(fresh.parameter(CompositeTsaiWu::D3Max).value.getValue(), 0.5);
  // A unit change of the strain rate converts, the query answers in the current system.
  ParameterSlot& rate = fresh.parameter(CompositeTsaiWu::EpsRate0);
  rate.value.setValue(100);
  const double before = value(fresh, "Reference Strain Rate");
  // Picks a unit that is not the one selected now, so that the change below is a real one whatever
  // the default is.
  const long other = rate.unit.getValue() == 0 ? 1 : 0;
  rate.unit.setValue(other);
  // The stored number has changed, and the amount asked for in the current system has not: the two
  // checks together show a conversion and not just a new label.
  EXPECT_NE(rate.value.getValue(), 100.0);
  EXPECT_NEAR(value(fresh, "Reference Strain Rate"), before, 1e-9 * before);
  // The card needs a density and an orthotropic elasticity.
  std::unique_ptr<MyMaterial> m(new MyMaterial(3, "Ply"));
  m->addMatProperty(MatPropertyType::Density, new Density(1600.0, UnitType(10)));
  auto* c = new CompositeTsaiWu;
  m->addMatProperty(MatPropertyType::CompositeTsaiWu, c);
  bool ok = true;
  MaterialWriterDS data(3, "Ply", SI, false);
  // The density is there but no elasticity, from which the moduli of the card come. The writer
  // refuses and flags the record.
  lines([&](std::ofstream& out, const MaterialWriterDS& d) { return c->writeToRadioss(out, d); }, &ok, &data);
  EXPECT_FALSE(ok);
  EXPECT_TRUE(data.failed);
  // With the elasticity in the same material the card can be written. The composite property
  // reaches it through the material it was added to.
  m->addMatProperty(MatPropertyType::OrthotropicElasticity, ortho(1e11, 1e10, 1e10, 0.3, 0.3, 0.3, 5e9, 4e9, 5e9));
  const std::string card = lines([&](std::ofstream& out, const MaterialWriterDS& d) { return c->writeToRadioss(out, d); }, &ok);
  EXPECT_TRUE(ok);
  std::istringstream in(card);
  std::vector<std::string> l;
  for (std::string s; std::getline(in, s);) l.push_back(s);
  // The count pins the layout, as the checks below address lines by their position.
  ASSERT_EQ(l.size(), 20u) << card;
  EXPECT_EQ(l[0], "/MAT/COMPSH/3/1");
  // The density of 1600 kg/m³, set to the right in a field of 20 columns.
  EXPECT_EQ(l[3], "                1600");
  EXPECT_EQ(l[5].substr(0, 20), "        100000000000");
  EXPECT_EQ(l[7].substr(60), "             1.2e+20             1.2e+20");
  // Four fields of 20 columns and one of 10. The last one is narrower and holds the integer 0.
  EXPECT_EQ(l[17].size(), 90u);
  EXPECT_EQ(l[17].substr(80), "         0");
  // A parameter left blank is a blank field, where the unset marker (7.9e-31) went out.
  c->parameter(CompositeTsaiWu::EpsF1).value.setValue(kvUnit::invalidValue());
  c->parameter(CompositeTsaiWu::Ratio).value.setValue(kvUnit::invalidValue());
  const std::string blank = lines([&](std::ofstream& out, const MaterialWriterDS& d) { return c->writeToRadioss(out, d); }, &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(blank.find("e-31"), std::string::npos) << blank;
  // EPS_f1 and EPS_f2 are the fourth and fifth fields of the line after their labels.
  const std::size_t row = blank.find("EPS_f2\n") + 7;
  // Columns 60 to 99 are the fourth and fifth field: the first of them blank, the second still
  // with its 1.2e+20 at its place.
  EXPECT_EQ(blank.substr(row + 60, 40), std::string(20, ' ') + "             1.2e+20") << blank;
  // Given its value again, because the record test below expects to read 1.2e20 back.
  c->parameter(CompositeTsaiWu::EpsF1).value.setValue(1.2e20);
  // Records come back with their units; copies are equal.
  c->parameter(CompositeTsaiWu::Sig12YT).assign(45, MPa);
  const std::string path = kvMatTest::scratch("compsh.kvmat");
  std::vector<MyMaterial*> list{m.get()};
  ASSERT_TRUE(writeDb(path, list));
  std::vector<MyMaterial*> back;
  ASSERT_TRUE(readDb(path, back));
  auto* r = dynamic_cast<CompositeTsaiWu*>(back.at(0)->getMatProperty(MatPropertyType::CompositeTsaiWu));
  ASSERT_TRUE(r);
  // 45 with MPa, though the test runs with SI current: the record brings its own unit and is not
  // converted on the way in.
  EXPECT_EQ(r->parameter(CompositeTsaiWu::Sig12YT).value.getValue(), 45.0);
  EXPECT_EQ(r->parameter(CompositeTsaiWu::Sig12YT).selectedUnit(), MPa);
  EXPECT_EQ(r->parameter(CompositeTsaiWu::EpsF1).value.getValue(), 1.2e20);
  for (MyMaterial* b : back) delete b;
  CompositeTsaiWu copy;
  copy.deepCopy(*c);
  EXPECT_EQ(copy.parameter(CompositeTsaiWu::Sig12YT).selectedUnit(), MPa);
}

// The card of every unit system holds the SI amounts in the system's own units; a system in
// which a parameter has no unit gets no card, never the unset marker in the parameter's place.
TEST_F(HubTest, CompositeTsaiWuCardInEveryUnitSystem) {
  int cards = 0;
  for (const auto& s : kvMatTest::everySystem()) {
    MyMaterial m(3, "Ply");
    m.addMatProperty(MatPropertyType::Density, new Density(1600.0, UnitType(10)));
    m.addMatProperty(MatPropertyType::OrthotropicElasticity, ortho(1e11, 1e10, 1e10, 0.3, 0.3, 0.3, 5e9, 4e9, 5e9));
    auto* c = new CompositeTsaiWu;
    m.addMatProperty(MatPropertyType::CompositeTsaiWu, c);
    // Entered in SI units. None of these is left at its default, so a default in the card cannot
    // pass for a converted value.
    c->parameter(CompositeTsaiWu::WpMax).assign(5e6, UnitType(1341));
    c->parameter(CompositeTsaiWu::WpRef).assign(1e4, UnitType(1341));
    c->parameter(CompositeTsaiWu::FMax).assign(1e8, Pa);
    c->parameter(CompositeTsaiWu::SigT1Y).assign(1.5e9, Pa);
    c->parameter(CompositeTsaiWu::EpsRate0).assign(1.0, UnitType(861));
    const kvMatTest::SystemCard card = kvMatTest::radiossCardIn(m, s);
    if (!card.ok) {
      // A refused card must say which parameter stood in the way. Any other reason for a refusal
      // fails the test here.
      EXPECT_NE(card.errors.find("Maximum Plastic Work"), std::string::npos) << s.system << card.errors;
      continue;
    }
    ++cards;
    ASSERT_EQ(card.numbers.size(), 9u) << s.system << "\n" << card.card;
    // Each entry gives line and field in the card, the SI amount, the exponents of mass, length
    // and time, and a label for the message. The density of 1600, for example, has the exponents
    // 1, -3 and 0.
    kvMatTest::expectOwnUnits(s, card,
                              {{0, 0, 1600, 1, -3, 0, "RHO_I"},
                               {1, 0, 1e11, 1, -1, -2, "E11"},
                               {4, 0, 5e6, 1, -1, -2, "Wpmax"},
                               {4, 1, 1e4, 1, -1, -2, "Wpref"},
                               {5, 2, 1e8, 1, -1, -2, "fmax"},
                               {6, 0, 1.5e9, 1, -1, -2, "sig_1yt"},
                               {7, 3, 1.0, 0, 0, -1, "Eps_rate_0"}});
  }
  // Without this count the test would also pass if every system were refused for the plastic work,
  // since the loop then compares nothing.
  EXPECT_GE(cards, 15);
}

// ---- shape-memory placeholders

TEST_F(HubTest, ShapeMemoryPlaceholders) {
  ShapeMemoryEffect sme;
  SuperElasticity se;
  EXPECT_EQ(sme.parameterCount(), 7);
  EXPECT_EQ(se.parameterCount(), 6);
  // All seven parameters start unset, and yet the property counts as valid at the end of the test:
  // it has no part in a deck and holds none back.
  for (int i = 0; i < 7; ++i) EXPECT_TRUE(isUnset(sme.parameter(i).getValue()));
  EXPECT_EQ(sme.getPropertyCellType(kvUnit::kvQuantity(0), "Shape Memory Effect"), Group);
  EXPECT_EQ(sme.getPropertyCellType(kvUnit::kvQuantity(0), "Other"), SeparatorVariantType(0));
  // The last parameter is set without a notification; its arrival in the copy shows that deepCopy
  // runs over all parameters.
  sme.parameter(6).setValueNoEvent(3.0);
  ShapeMemoryEffect copy;
  copy.deepCopy(sme);
  EXPECT_EQ(copy.parameter(6).getValue(), 3.0);  // the ones not listed are copied too
  // The factory can make the shape-memory effect but answers null for the superelasticity, which
  // can be had from its class alone. Callers must allow for the null.
  std::unique_ptr<MyMaterialProperty> made(MaterialPropertyFactory::Get().CreateMaterialProperty(MatPropertyType::ShapeMemoryEffect));
  EXPECT_NE(made, nullptr);
  EXPECT_EQ(MaterialPropertyFactory::Get().CreateMaterialProperty(MatPropertyType::SuperElasticity), nullptr);
  EXPECT_EQ(sme.checkInputs(), Interface::Valid);
}
