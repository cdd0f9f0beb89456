#include "MatTestSupport.h"
#include "MaterialWriter.h"
#include "MatXmlManager.h"
#include "TemporaryFiles.h"
#include "../../../Base/tests/FullDisk.h"
#include "../../../Base/tests/OtherGroup.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>

#include "MatPropConductivity.h"
#include "MatPropFluid.h"
#include "MatPropMassDamping.h"
#include "MatPropOrthotropicElasticity.h"
#include "UnitsHub.h"

using namespace kvMat;
using kvMatTest::HubTest;
using kvMatTest::readFile;
using kvMatTest::scratch;
using kvMatTest::writeFile;

namespace {
bool exportTo(kvCAE::eSolverType solver, const std::string& path, const std::vector<MyMaterial*>& list) {
  return MaterialHub::_pcSingleton->exportScript(solver, QString::fromStdString(path), list);
}
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find('\n', start)) != std::string::npos; start = at + 1)
    out.push_back(text.substr(start, at - start));
  return out;
}
// Every material file and the library, each with the call that writes it.
struct Writer {
  const char* name;
  std::function<bool(const std::string&, const std::vector<MyMaterial*>&)> write;
};
std::vector<Writer> materialWriters() {
  const auto deck = [](kvCAE::eSolverType solver) {
    return [solver](const std::string& path, const std::vector<MyMaterial*>& list) { return exportTo(solver, path, list); };
  };
  return {
      {"abaqus.inp", deck(kvCAE::SOLVER_ABAQUS)},
      {"frontistr.msh", deck(kvCAE::SOLVER_FRONTISTR)},
      {"elmer.sif", deck(kvCAE::SOLVER_ELMER)},
      {"radioss.rad", deck(kvCAE::SOLVER_OPENRADIOSS)},
      {"library.kvmat",
       [](const std::string& path, const std::vector<MyMaterial*>& list) {
         return MatXmlManager("Korvan").writeXml(QString::fromStdString(path), list);
       }},
  };
}
std::set<std::string> entriesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.insert(e.path().string());
  return names;
}
}  // namespace

TEST_F(HubTest, EmptyMaterialFilesHaveHeaderAndFooter) {
  const std::string istr = scratch("empty.msh"), radioss = scratch("empty.rad");
  ASSERT_TRUE(exportTo(kvCAE::SOLVER_FRONTISTR, istr, {}));
  std::vector<std::string> l = lines(readFile(istr));
  ASSERT_EQ(l.size(), 6u);
  EXPECT_EQ(l[1], "### Material data exported from KORVAN");
  EXPECT_EQ(l[5], "### End");
  ASSERT_TRUE(exportTo(kvCAE::SOLVER_OPENRADIOSS, radioss, {}));
  l = lines(readFile(radioss));
  ASSERT_GE(l.size(), 16u);
  EXPECT_EQ(l[0], "#RADIOSS STARTER");
  EXPECT_EQ(l[9], "/UNIT/2");
  EXPECT_EQ(l[11].size(), 60u);  // three names right-aligned in 20 characters
  EXPECT_EQ(l[l.size() - 2], "/END");
  EXPECT_FALSE(exportTo(kvCAE::SOLVER_CALCULIX, scratch("ccx.inp"), {}));
}

TEST_F(HubTest, MaterialFilesAreWholeOrNotWritten) {
  const std::string path = scratch("materials.inp");
  writeFile(path, "old contents\n");
  std::unique_ptr<MyMaterial> a(kvMatTest::steel(7, "A")), b(kvMatTest::steel(7, "B"));
  // Two materials numbered 7 (two blocks named ID_7, two OpenRadioss materials 7): refused, the
  // old file stays.
  for (auto solver : {kvCAE::SOLVER_ABAQUS, kvCAE::SOLVER_FRONTISTR, kvCAE::SOLVER_ELMER,
                      kvCAE::SOLVER_OPENRADIOSS}) {
    kvMatTest::ConsoleCapture console;
    EXPECT_FALSE(exportTo(solver, path, {a.get(), b.get()})) << solver;
    EXPECT_EQ(readFile(path), "old contents\n");
    EXPECT_NE(console.errors.find("two materials have the number 7"), std::string::npos) << solver << console.errors;
  }
  // A material whose Young's modulus is unset: refused, no partial file.
  std::unique_ptr<MyMaterial> unset(new MyMaterial(8, "Unset"));
  unset->addMatProperty(MatPropertyType::IsotropicElasticity, new IsotropicElasticity);
  for (auto solver : {kvCAE::SOLVER_ABAQUS, kvCAE::SOLVER_FRONTISTR, kvCAE::SOLVER_ELMER,
                      kvCAE::SOLVER_OPENRADIOSS}) {
    EXPECT_FALSE(exportTo(solver, path, {a.get(), unset.get()})) << solver;
    EXPECT_EQ(readFile(path), "old contents\n");
  }
  EXPECT_FALSE(exportTo(kvCAE::SOLVER_ABAQUS, scratch("missing/folder/m.inp"), {a.get()}));
  ASSERT_TRUE(exportTo(kvCAE::SOLVER_ABAQUS, path, {a.get()}));
  const std::string text = readFile(path);
  EXPECT_NE(text.find("** A\n*Material, Name=ID_7\n    *Elastic\n"), std::string::npos) << text;
  EXPECT_NE(text.find("** Unit system: "), std::string::npos);
}

// Every material file and the library, written onto a full disk (files limited to no byte, a few
// bytes, half and all but one byte of the whole file), is refused, and the file written before
// stays byte for byte, with nothing beside it.
TEST_F(HubTest, MaterialFilesAndTheLibraryOnAFullDiskKeepTheEarlierFile) {
  std::unique_ptr<MyMaterial> a(kvMatTest::steel(7, "A")), b(kvMatTest::steel(8, "B"));
  const std::vector<MyMaterial*> both{a.get(), b.get()};
  const std::vector<Writer> writers = materialWriters();
  const std::string folder = scratch("material files on a full disk");
  for (const Writer& w : writers) {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/" + w.name;
    ASSERT_TRUE(w.write(path, both)) << w.name;
    const rlim_t size = rlim_t(std::filesystem::file_size(path));
    ASSERT_TRUE(w.write(path, {a.get()})) << w.name;
    const std::string earlier = readFile(path);
    for (const rlim_t limit : {rlim_t(0), rlim_t(5), size / 2, size - 1}) {
      SCOPED_TRACE(std::string(w.name) + ", files of at most " + std::to_string(limit) + " bytes");
      const Viraz::IsolatedOutcome o = fulldisk::saveUnderLimit(limit, [&] {
        kvMatTest::ConsoleCapture quiet;
        return w.write(path, both);
      });
      ASSERT_TRUE(o.ok()) << o.describe() << " " << o.data;
      EXPECT_EQ(o.data, "refused");
      EXPECT_EQ(readFile(path), earlier);
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
    }
  }
}

// Every material file and the library, its write killed part-way (at its first byte and in the
// middle of the file), keeps the file written before; the next write removes the temporary
// files the killed ones left beside it, but not the one of a write of the same file that still
// runs.
TEST_F(HubTest, MaterialFilesAfterKilledWritesLeaveNothingOfThemButKeepARunningOnesFile) {
  std::unique_ptr<MyMaterial> a(kvMatTest::steel(7, "A")), b(kvMatTest::steel(8, "B"));
  const std::string folder = scratch("material files, killed");
  for (const Writer& w : materialWriters()) {
    SCOPED_TRACE(w.name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/" + w.name;
    ASSERT_TRUE(w.write(path, {a.get()}));
    const std::string earlier = readFile(path);
    for (const rlim_t limit : {rlim_t(0), rlim_t(earlier.size() / 2)}) {
      const Viraz::IsolatedOutcome o = fulldisk::killedAtLimit(limit, [&] {
        kvMatTest::ConsoleCapture quiet;
        return w.write(path, {a.get(), b.get()});
      });
      ASSERT_EQ(o.kind, Viraz::IsolatedOutcome::Crashed) << o.describe();
      EXPECT_EQ(readFile(path), earlier);
    }
    std::set<std::string> left = entriesIn(folder);
    left.erase(path);
    ASSERT_FALSE(left.empty());
    std::string running;
    const int hold = fulldisk::holdARunningSaveLike(*left.begin(), running);
    ASSERT_GE(hold, 0);
    const bool written = w.write(path, {a.get(), b.get()});
    ::close(hold);
    ASSERT_TRUE(written);
    EXPECT_NE(readFile(path), earlier);
    EXPECT_EQ(entriesIn(folder), (std::set<std::string>{path, running}));
  }
}

// A steel with a Norton creep law went into the Abaqus and Elmer material files as its elasticity
// and density alone, the file reported as written, though neither form has a card for the law (the
// FrontISTR and OpenRadioss files already refused or wrote it). The file is refused and the old one
// stays; with the law suppressed the steel is written.
TEST_F(HubTest, MaterialFilesRefuseAModelTheyHaveNoCardFor) {
  const std::string path = scratch("creeping.inp");
  std::unique_ptr<MyMaterial> steel(kvMatTest::steel(7, "Creeping"));
  auto* norton = new Norton;
  norton->set(0, 1e-30);
  norton->set(1, 5.0);
  norton->set(2, 0.0);
  steel->addMatProperty(MatPropertyType::Norton, norton);
  const struct {
    kvCAE::eSolverType solver;
    const char* reason;
    const char* written;
  } cases[] = {{kvCAE::SOLVER_ABAQUS, "\"Norton\" has no card in this file", "*Elastic"},
               {kvCAE::SOLVER_ELMER, "\"Norton\" has no keywords in Elmer's material section", "Youngs Modulus"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.solver));
    norton->getSuppressProperty()->setValueNoEvent(false);
    writeFile(path, "old contents\n");
    kvMatTest::ConsoleCapture console;
    EXPECT_FALSE(exportTo(c.solver, path, {steel.get()}));
    EXPECT_EQ(readFile(path), "old contents\n");
    EXPECT_NE(console.errors.find(c.reason), std::string::npos) << console.errors;
    norton->getSuppressProperty()->setValueNoEvent(true);
    ASSERT_TRUE(exportTo(c.solver, path, {steel.get()}));
    EXPECT_NE(readFile(path).find(c.written), std::string::npos) << readFile(path);
  }
}

// A saved file is readable as any file saved anew, and a replaced one keeps its mode and, shared
// in another group of this user, that group.
TEST_F(HubTest, MaterialFilesTakeTheModeOfASavedFile) {
  std::unique_ptr<MyMaterial> a(kvMatTest::steel(7, "A"));
  auto mode = [](const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? int(st.st_mode & 07777) : -1;
  };
  const std::string fresh = scratch("fresh.inp");
  std::remove(fresh.c_str());
  mode_t old = ::umask(022);
  ASSERT_TRUE(exportTo(kvCAE::SOLVER_ABAQUS, fresh, {a.get()}));
  ::umask(old);
  EXPECT_EQ(mode(fresh), 0644);
  // A new file gets what the umask leaves, as with an ordinary open.
  const std::string masked = scratch("masked.inp");
  std::remove(masked.c_str());
  old = ::umask(027);
  ASSERT_TRUE(exportTo(kvCAE::SOLVER_ABAQUS, masked, {a.get()}));
  ::umask(old);
  EXPECT_EQ(mode(masked), 0640);
  const std::string kept = scratch("kept.inp");
  writeFile(kept, "old contents\n");
  ASSERT_EQ(::chmod(kept.c_str(), 0640), 0);
  const std::optional<gid_t> group = othergroup::besides(othergroup::of(kept));
  if (group) ASSERT_TRUE(othergroup::share(kept, *group, 0640));
  ASSERT_TRUE(exportTo(kvCAE::SOLVER_ABAQUS, kept, {a.get()}));
  EXPECT_EQ(mode(kept), 0640);
  if (group) EXPECT_EQ(othergroup::of(kept), *group);
}

// A material file saved to a symbolic link replaces the file the link leads to (the link stays);
// a named pipe or a folder at the target is refused and stays; a 250-byte name is written.
TEST_F(HubTest, MaterialFilesThroughLinksLongNamesAndNoSpecialTargets) {
  namespace fs = std::filesystem;
  std::unique_ptr<MyMaterial> a(kvMatTest::steel(7, "A"));
  const fs::path dir = fs::path(scratch("links")).concat(".d");
  fs::remove_all(dir);
  fs::create_directories(dir / "real");
  writeFile((dir / "real" / "stored.inp").string(), "old contents\n");
  fs::create_symlink("real/stored.inp", dir / "m.inp");
  ASSERT_TRUE(exportTo(kvCAE::SOLVER_ABAQUS, (dir / "m.inp").string(), {a.get()}));
  EXPECT_TRUE(fs::is_symlink(dir / "m.inp"));
  EXPECT_NE(readFile((dir / "real" / "stored.inp").string()).find("*Material, Name=ID_7"), std::string::npos);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "real"), fs::directory_iterator()), 1);

  ASSERT_EQ(::mkfifo((dir / "pipe.inp").c_str(), 0600), 0);
  fs::create_directories(dir / "folder.inp");
  EXPECT_FALSE(exportTo(kvCAE::SOLVER_ABAQUS, (dir / "pipe.inp").string(), {a.get()}));
  EXPECT_FALSE(exportTo(kvCAE::SOLVER_ABAQUS, (dir / "folder.inp").string(), {a.get()}));
  EXPECT_TRUE(fs::is_fifo(dir / "pipe.inp"));
  EXPECT_TRUE(fs::is_directory(dir / "folder.inp"));

  const fs::path longName = dir / (std::string(246, 'm') + ".inp");
  ASSERT_TRUE(exportTo(kvCAE::SOLVER_ABAQUS, longName.string(), {a.get()}));
  EXPECT_NE(readFile(longName.string()).find("*Material, Name=ID_7"), std::string::npos);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 5);
}

// OpenRadioss derives its force, pressure and energy units from the mass, length and time of the
// unit card. The kg-mm-s system holds pressures in MPa, which kg, mm and s would make kPa, so its
// materials go out in tonnes, millimetres and seconds (unit card 3), as the starter deck writes
// them; the g-cm-s system, which counts heat in watts, in its consistent form (11). The card's
// title names the units the values are in, temperatures in kelvin included. A system that
// OpenRadioss cannot declare (the inch and foot systems, the microsecond and nanosecond ones) is
// refused and the old file stays.
// The blocks of a material file give their temperatures in kelvin, whatever temperature unit the
// unit system shows: the header says so, so that a table read in a project of degrees Celsius is
// not taken 273.15 degrees off. A conductivity over 20 and 100 degrees Celsius.
TEST_F(HubTest, MaterialFilesNameTheKelvinOfTheirTemperatures) {
  kvUnit::UnitsHub& hub = *kvUnit::UnitsHub::_pcSingleton;
  const kvUnit::UnitSystemsDS before = hub.systems;
  std::unique_ptr<MyMaterial> a(kvMatTest::steel(7, "A"));
  auto* k = new IsotropicThermalConductivity;
  ASSERT_TRUE(k->setTable({20, 100}, kvUnit::UnitType(32), {50, 45}, kvUnit::UnitType(161)));
  a->addMatProperty(MatPropertyType::IsotropicThermalConductivity, k);
  const struct {
    kvCAE::eSolverType solver;
    const char* prefix;  ///< the header line up to the unit system
    const char* row;     ///< a row of the table, with its temperature in kelvin
  } cases[] = {
      {kvCAE::SOLVER_ABAQUS, "** Unit system: ", "        50, 293.15\n"},
      {kvCAE::SOLVER_ELMER, "!** Unit system: ", "        293.15 50\n"},
      {kvCAE::SOLVER_FRONTISTR, "### Unit system: ", nullptr},
  };
  for (int system : {1, 3}) {
    hub.systems.system = kvUnit::UnitSystemType(system);
    hub.systems.temperature = kvUnit::UnitType(32);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::to_string(system) + " " + c.prefix);
      const std::string path = scratch("kelvin.txt");
      ASSERT_TRUE(exportTo(c.solver, path, {a.get()}));
      const std::vector<std::string> l = lines(readFile(path));
      ASSERT_GE(l.size(), 4u);
      EXPECT_EQ(l[3], c.prefix + hub.getUnitSystemDisplayName(kvUnit::UnitSystemType(system)).toStdString() +
                          "; temperature unit: Kelvin; values consistent in " +
                          (system == 1 ? "kg, m, s" : "tonne, mm, s"));
      if (c.row) {
        EXPECT_NE(readFile(path).find(c.row), std::string::npos) << readFile(path);
      }
    }
  }
  hub.systems = before;
}

TEST_F(HubTest, OpenRadiossMaterialFilesDeclareTheUnitsTheirValuesAreIn) {
  kvUnit::UnitsHub& hub = *kvUnit::UnitsHub::_pcSingleton;
  std::unique_ptr<MyMaterial> a(kvMatTest::steel(7, "A"));
  const std::string path = scratch("units.rad");
  struct Case {
    int system;
    const char* unitCard;
    const char* title;
    std::vector<std::string> words;
    double rho, e;
  };
  const Case cases[] = {
      {2, "/UNIT/2", "Metric (kg, m, s, A, N, V)", {"kg", "m", "s"}, 7850.0, 210e9},
      {3, "/UNIT/3", "Metric (tonne, mm, s, mA, N, mV)", {"Mg", "mm", "s"}, 7.85e-9, 210e3},
      {7, "/UNIT/3", "Metric (tonne, mm, s, mA, N, mV)", {"Mg", "mm", "s"}, 7.85e-9, 210e3},
      {9, "/UNIT/3", "Metric (tonne, mm, s, mA, N, mV)", {"Mg", "mm", "s"}, 7.85e-9, 210e3},
      {6, "/UNIT/11", "", {"g", "cm", "s"}, 7.85, 2.1e12},
      {8, "/UNIT/8", "Metric (kg, um, s, mA, uN, V)", {"kg", "mum", "s"}, 7.85e-15, 210e3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.system);
    hub.systems.system = kvUnit::UnitSystemType(c.system);
    hub.systems.temperature = kvUnit::UnitType(32);
    ASSERT_TRUE(exportTo(kvCAE::SOLVER_OPENRADIOSS, path, {a.get()}));
    const std::vector<std::string> l = lines(readFile(path));
    ASSERT_GE(l.size(), 12u);
    EXPECT_EQ(l[9], c.unitCard);
    EXPECT_EQ(l[10], std::string(c.title) + " Temperature unit: Kelvin");
    std::istringstream words(l[11]);
    std::vector<std::string> w{std::istream_iterator<std::string>(words), {}};
    EXPECT_EQ(w, c.words);
    // The elastic law's card: its head names the same unit card; density, then E and nu.
    const std::string head = std::string("/MAT/LAW1/7/") + (c.unitCard + 6);
    const auto at = std::find(l.begin(), l.end(), head);
    ASSERT_NE(at, l.end()) << readFile(path);
    ASSERT_GE(l.end() - at, 6);
    const double rho = std::stod(at[3]);
    std::istringstream moduli(at[5]);
    double e = 0, nu = 0;
    moduli >> e >> nu;
    EXPECT_NEAR(rho / c.rho, 1.0, 1e-5) << at[3];
    EXPECT_NEAR(e / c.e, 1.0, 1e-5) << at[5];
    EXPECT_NEAR(nu, 0.3, 1e-12);
  }
  writeFile(path, "old contents\n");
  for (int system : {4, 5, 10, 14, 15, 16, 17}) {
    SCOPED_TRACE(system);
    hub.systems.system = kvUnit::UnitSystemType(system);
    EXPECT_FALSE(exportTo(kvCAE::SOLVER_OPENRADIOSS, path, {a.get()}));
    EXPECT_EQ(readFile(path), "old contents\n");
  }
}

namespace {
// The number that follows `key` in the text (after blanks and line ends); NaN when the key is
// missing.
double numberAfter(const std::string& text, const std::string& key) {
  const std::size_t at = text.find(key);
  if (at == std::string::npos) return std::nan("");
  return std::strtod(text.c_str() + at + key.size(), nullptr);
}
}  // namespace

// A solver that reads no units (CalculiX, Abaqus, Elmer, FrontISTR) needs every value of a
// material file in the one set of units that the system's own mass, length, time and temperature
// units make. The hub's tables of several systems mix them: the g-cm-s system shows
// conductivities in W/(cm K) beside specific heats in erg/(g K), the kg-mm-s system specific
// heats in mJ/(kg K) and conductivities in W/(mm K), the inch systems BTU-based ones, the foot
// system densities in slinch/ft^3 beside lbf/ft^2, the microsecond system pressures in
// dyne/cm^2. Each value is checked against the SI value converted by hand.
TEST_F(HubTest, MaterialFilesGiveEveryValueInTheSystemsOwnUnits) {
  kvUnit::UnitsHub& hub = *kvUnit::UnitsHub::_pcSingleton;
  const kvUnit::UnitSystemsDS before = hub.systems;
  hub.systems.system = kvUnit::UnitSystemType(1);  // the steel's modulus is entered in Pa
  std::unique_ptr<MyMaterial> a(kvMatTest::thermalSteel(7, "A"));
  const std::string path = scratch("own-units.txt");
  for (const kvMatTest::OwnUnits& s : kvMatTest::everySystem()) {
    SCOPED_TRACE("system " + std::to_string(s.system));
    hub.systems.system = kvUnit::UnitSystemType(s.system);
    hub.systems.temperature = kvUnit::UnitType(32);
    const double e = s.fromSI(210e9, 1, -1, -2, 0), rho = s.fromSI(7850, 1, -3, 0, 0),
                 cp = s.fromSI(460, 0, 2, -2, -1), k = s.fromSI(50, 1, 1, -3, -1), alpha = s.fromSI(1.2e-5, 0, 0, 0, -1),
                 zero = s.fromKelvin(293.15);
    const struct {
      kvCAE::eSolverType solver;
      const char *header, *e, *rho, *cp, *k, *alpha, *zero;
    } files[] = {
        {kvCAE::SOLVER_ABAQUS, "** Unit system: ", "*Elastic", "*Density", "*Specific heat", "*Conductivity, Type=ISO",
         "*Expansion, Type=ISO, Zero=", "Zero="},
        {kvCAE::SOLVER_ELMER, "!** Unit system: ", "Youngs Modulus = ", "  Density = ", "Heat Capacity = ",
         "Heat Conductivity = ", "Heat Expansion Coefficient = ", "Reference Temperature = "},
        {kvCAE::SOLVER_FRONTISTR, "### Unit system: ", "!ELASTIC", "!DENSITY", nullptr, nullptr, "!EXPANSION_COEFF", nullptr},
    };
    for (const auto& f : files) {
      SCOPED_TRACE(f.header);
      ASSERT_TRUE(exportTo(f.solver, path, {a.get()}));
      const std::string text = readFile(path);
      const std::vector<std::string> l = lines(text);
      ASSERT_GE(l.size(), 4u);
      EXPECT_EQ(l[3].substr(0, std::strlen(f.header)), f.header);
      EXPECT_EQ(l[3].substr(l[3].rfind(';')), std::string("; values consistent in ") + s.names);
      auto expectValue = [&](const char* key, double expected) {
        if (!key) return;
        EXPECT_NEAR(numberAfter(text, key) / expected, 1.0, 1e-10) << key << " in\n" << text;
      };
      expectValue(f.e, e);
      expectValue(f.rho, rho);
      expectValue(f.cp, cp);
      expectValue(f.k, k);
      // The coefficient follows the Zero= of its keyword line on the next line.
      if (f.solver == kvCAE::SOLVER_ABAQUS) {
        const std::size_t at = text.find(f.alpha);
        ASSERT_NE(at, std::string::npos);
        EXPECT_NEAR(numberAfter(text.substr(text.find('\n', at)), "") / alpha, 1.0, 1e-10) << text;
      } else {
        expectValue(f.alpha, alpha);
      }
      if (f.zero) {
        EXPECT_NEAR(numberAfter(text, f.zero), zero, 1e-9) << text;
      }
    }
  }
  hub.systems = before;
}

// The fluid quantities go the same way: the specific heat and the dynamic viscosity of the
// fluid constants at 22 degC, the specific gas constant, and Elmer's viscosity and enthalpy
// per volume, each in the unit that the system's own mass, length, time and degree make of it.
TEST_F(HubTest, FluidValuesOfMaterialFilesAreInTheSystemsOwnUnits) {
  kvUnit::UnitsHub& hub = *kvUnit::UnitsHub::_pcSingleton;
  const kvUnit::UnitSystemsDS before = hub.systems;
  hub.systems.system = kvUnit::UnitSystemType(1);  // every value is entered in its SI unit
  MyMaterial air(7, "Air");
  air.addMatProperty(MatPropertyType::Density, new Density(1.2, kvUnit::UnitType(10)));
  air.addMatProperty(MatPropertyType::SpecificHeatCp, new SpecificHeatCp(Float, 1005, kvUnit::UnitType(81)));
  air.addMatProperty(MatPropertyType::DynamicViscosity, new DynamicViscosity(Float, 1.8e-5, kvUnit::UnitType(1301)));
  air.addMatProperty(MatPropertyType::SpecificGasConstant, new SpecificGasConstant(Float, 287.05, kvUnit::UnitType(81)));
  air.addMatProperty(MatPropertyType::Enthalpy, new Enthalpy(Float, 4.2e5, kvUnit::UnitType(901)));
  const std::string path = scratch("fluid-own-units.txt");
  for (const kvMatTest::OwnUnits& s : kvMatTest::everySystem()) {
    SCOPED_TRACE("system " + std::to_string(s.system));
    hub.systems.system = kvUnit::UnitSystemType(s.system);
    hub.systems.temperature = kvUnit::UnitType(32);
    const double cp = s.fromSI(1005, 0, 2, -2, -1), mu = s.fromSI(1.8e-5, 1, -1, -1, 0),
                 r = s.fromSI(287.05, 0, 2, -2, -1), h = s.fromSI(4.2e5, 1, -1, -2, 0);
    ASSERT_TRUE(exportTo(kvCAE::SOLVER_ABAQUS, path, {&air}));
    std::string text = readFile(path);
    const std::size_t constants = text.find("*FLUID CONSTANTS\n");
    ASSERT_NE(constants, std::string::npos) << text;
    double row[3] = {0, 0, 0};
    ASSERT_EQ(std::sscanf(text.c_str() + constants + 17, " %lf, %lf, %lf", &row[0], &row[1], &row[2]), 3) << text;
    EXPECT_NEAR(row[0] / cp, 1.0, 1e-10) << text;
    EXPECT_NEAR(row[1] / mu, 1.0, 1e-10) << text;
    EXPECT_NEAR(row[2], s.fromKelvin(295.15), 1e-9) << text;
    EXPECT_NEAR(numberAfter(text, "*SPECIFIC GAS CONSTANT\n") / r, 1.0, 1e-10) << text;
    ASSERT_TRUE(exportTo(kvCAE::SOLVER_ELMER, path, {&air}));
    text = readFile(path);
    EXPECT_NEAR(numberAfter(text, "  Viscosity = ") / mu, 1.0, 1e-10) << text;
    EXPECT_NEAR(numberAfter(text, "  Enthalpy = ") / h, 1.0, 1e-10) << text;
    EXPECT_NEAR(numberAfter(text, "  Heat Capacity = ") / cp, 1.0, 1e-10) << text;
  }
  hub.systems = before;
}

// A value that a material holds in its own unit may leave the range of a double in the file's
// units (1e305 psi is no number of pascals): its conversion gave the unset marker, which went
// into the file as the value (E = 7.9e-31), or was taken for a value left blank. Every form of
// file is refused naming the material, the property and its value, and the old file stays; a
// large value that the file's units still hold goes out converted.
TEST_F(HubTest, MaterialFilesRefuseAValueThatOverflowsInTheirUnits) {
  kvUnit::UnitsHub& hub = *kvUnit::UnitsHub::_pcSingleton;
  struct Restore {
    kvUnit::UnitsHub& hub;
    kvUnit::UnitSystemsDS before;
    ~Restore() { hub.systems = before; }
  } restore{hub, hub.systems};
  hub.systems.system = kvUnit::UnitSystemType(1);
  const kvUnit::UnitType psi = kvUnit::UnitType(55), pa = kvUnit::UnitType(51), kgm3 = kvUnit::UnitType(10),
                         slinchin3 = kvUnit::UnitType(20), kelvin = kvUnit::UnitType(31),
                         btuPerInSF = kvUnit::UnitType(176), wPerMK = kvUnit::UnitType(161);
  using S = kvCAE::eSolverType;
  const std::vector<S> every{kvCAE::SOLVER_ABAQUS, kvCAE::SOLVER_ELMER, kvCAE::SOLVER_FRONTISTR,
                             kvCAE::SOLVER_OPENRADIOSS};
  // A material of elasticity `e` and density `rho`, and what `more` adds.
  auto material = [](MyMaterialProperty* e, MyMaterialProperty* rho, MyMaterialProperty* more = nullptr) {
    auto* m = new MyMaterial(7, "Huge");
    m->addMatProperty(MatPropertyType::IsotropicElasticity, e);
    m->addMatProperty(MatPropertyType::Density, rho);
    if (more) m->addMatProperty(MatPropertyType::OrthotropicThermalConductivity, more);
    return m;
  };
  const struct {
    const char* what;
    std::function<MyMaterial*()> make;
    std::vector<S> solvers;
    const char* named;  // the property and its value in the reason; null: the file is written
    const char* written;
  } cases[] = {
      {"Young's modulus", [&] { return material(new IsotropicElasticity(1e305, psi, 0.3), new Density(7850, kgm3)); },
       every, "the Young's Modulus (1e+305 in the property's unit) of the property \"Isotropic Elasticity\"", nullptr},
      {"row of an elasticity table",
       [&] {
         auto* e = new IsotropicElasticity(30e6, psi, 0.3);
         e->setTable({300, 400}, kelvin, {30e6, 1e305}, {0.3, 0.3});
         return material(e, new Density(7850, kgm3));
       },
       // OpenRadioss's elastic law takes constants.
       {kvCAE::SOLVER_ABAQUS, kvCAE::SOLVER_ELMER, kvCAE::SOLVER_FRONTISTR},
       "the Young's Modulus (1e+305 in the property's unit) of the property \"Isotropic Elasticity\"", nullptr},
      {"density", [&] { return material(new IsotropicElasticity(210e9, pa, 0.3), new Density(1e305, slinchin3)); },
       every, "the value (1e+305 in the property's unit) of the property \"Density\"", nullptr},
      {"orthotropic conductivity",
       [&] {
         return material(new IsotropicElasticity(210e9, pa, 0.3), new Density(7850, kgm3),
                         new OrthotropicThermalConductivity(50, wPerMK, 1e305, btuPerInSF, 50, wPerMK));
       },
       {kvCAE::SOLVER_ABAQUS}, "(1e+305 in the property's unit) of the property \"Orthotropic Thermal Conductivity\"",
       nullptr},
      {"Young's modulus that fits",
       [&] { return material(new IsotropicElasticity(1e300, psi, 0.3), new Density(7850, kgm3)); }, every, nullptr,
       "6.89475729317e+303"},
  };
  const std::string path = scratch("overflowing.txt");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<MyMaterial> m(c.make());
    for (S solver : c.solvers) {
      SCOPED_TRACE(int(solver));
      writeFile(path, "old contents\n");
      kvMatTest::ConsoleCapture console;
      const bool written = exportTo(solver, path, {m.get()});
      if (!c.named) {
        ASSERT_TRUE(written) << console.errors;
        EXPECT_NE(readFile(path).find(c.written), std::string::npos) << readFile(path);
        continue;
      }
      EXPECT_FALSE(written) << readFile(path);
      EXPECT_EQ(readFile(path), "old contents\n");
      for (const std::string& word : {std::string("material \"Huge\""), std::string(c.named),
                                      std::string("overflows in the deck's units")})
        EXPECT_NE(console.errors.find(word), std::string::npos) << word << "\n" << console.errors;
    }
  }
}
