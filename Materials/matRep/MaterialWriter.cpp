#include "MaterialWriter.h"

#include <QDateTime>
#include <QLocale>
#include <fstream>
#include <functional>
#include <iomanip>
#include <set>

#include "Console.h"
#include "DeckUnits.h"
#include "MyMaterial.h"
#include "SafeFile.h"
#include "UnitsHub.h"
#include "KorvanConfig.h"

namespace kvMat {

namespace {

void endLine(std::ofstream& out) {
  out << '\n';
  out.flush();
}

void line(std::ofstream& out, const std::string& text) {
  out << text;
  endLine(out);
}

kvUnit::UnitSystemType currentSystem() {
  return kvUnit::UnitsHub::_pcSingleton ? kvUnit::UnitsHub::_pcSingleton->systems.system
                                        : kvUnit::UnitSystemType(0);
}

std::string systemName(kvUnit::UnitSystemType system) {
  return kvUnit::UnitsHub::_pcSingleton
             ? kvUnit::UnitsHub::_pcSingleton->getUnitSystemDisplayName(system).toStdString()
             : std::string();
}

// The unit system of a material file's header, with the unit its blocks give temperatures in
// (kelvin, whatever temperature unit the system shows) and the mass, length and time units its
// values are consistent in, which give the forces, energies and powers of the deck around them.
std::string unitsOfFile(kvUnit::UnitSystemType system) {
  const std::string name = systemName(system);
  DeckUnitScope deck{unsigned(system)};
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  std::string text = name + "; temperature unit: " + (hub ? hub->getUnitTemperatureLabel().toStdString() : std::string());
  const std::string consistent = DeckUnits::massLengthTime(deck.unitId());
  if (!consistent.empty()) text += "; values consistent in " + consistent;
  return text;
}

bool fail(const QString& path, const std::string& reason) {
  Viraz::MsgConsoleSingleton::Instance().Error("Error: the material file \"%s\" was not written: %s\n",
                                               path.toUtf8().constData(), reason.c_str());
  return false;
}

// Writes the file through a temporary file; `body` reports whether every block was written.
// Every material of a file is known by its number: the blocks' names ID_<number>, the OpenRadioss
// cards' material number.
bool writeFile(const QString& path, const std::vector<MyMaterial*>& materials, bool byBlockName,
               const std::function<bool(std::ofstream&)>& body) {
  std::set<unsigned> numbers;
  for (MyMaterial* m : materials) {
    if (m && !numbers.insert(m->getId()).second)
      return fail(path, "two materials have the number " + std::to_string(m->getId()) +
                            (byBlockName ? ", so their blocks would share the name ID_" + std::to_string(m->getId())
                                         : ", so their cards would define the material " +
                                               std::to_string(m->getId()) + " twice") +
                            ".");
  }
  SafeFile file(path.toStdString());
  if (!file.refusal().empty()) return fail(path, "it is not replaced: " + file.refusal() + ".");
  if (file.tempPath().empty()) return fail(path, "no file can be made in its folder.");
  bool ok;
  {
    std::ofstream out(file.tempPath(), std::ios::out | std::ios::trunc);
    if (!out) return fail(path, "it cannot be opened for writing.");
    ok = body(out);
    out.close();
    if (out.fail()) return fail(path, "writing it failed (is the disk full?).");
  }
  if (!ok) return fail(path, "a material could not be written completely (see above).");
  std::string reason;
  if (!file.commit(reason)) return fail(path, reason);
  return true;
}

// The unit card of an OpenRadioss file. OpenRadioss derives its force, pressure and energy units
// from the declared mass, length and time, so the values go out in a system where those make
// the system's own units: the kg-mm-s and decatonne-mm-s systems (whose N and MPa kg, mm and s
// would make mN and kPa) in tonnes, millimetres and seconds, the g-cm-s system (which counts heat
// in watts) in its consistent form, as the starter deck writes them. The inch and foot systems
// and the microsecond and nanosecond ones have no such words: false.
struct RadiossUnits {
  unsigned system;
  const char* mass;
  const char* length;
  const char* time;
};

bool radiossUnits(kvUnit::UnitSystemType system, RadiossUnits& units) {
  switch (int(system)) {
    case 1: case 2: units = {unsigned(system), "kg", "m", "s"}; return true;
    case 3: case 12: units = {unsigned(system), "Mg", "mm", "s"}; return true;
    case 7: case 9: units = {3u, "Mg", "mm", "s"}; return true;
    case 6: case 11: units = {11u, "g", "cm", "s"}; return true;
    case 8: case 13: units = {unsigned(system), "kg", "mum", "s"}; return true;
    default: return false;
  }
}

}  // namespace

QString MaterialWriter::getDateTime(DateTimeType form) {
  const QDateTime now = QDateTime::currentDateTime();
  const QLocale english(QLocale::English);
  switch (form) {
    case Time: return english.toString(now, "hh:mm");
    case Date: return english.toString(now, "yyyy-MM-dd");
    default: return english.toString(now, "yyyy-MM-dd dddd hh:mm");
  }
}

const char* MaterialWriter::release() { return KORVAN_RELEASE_DESIGNATION; }

bool MaterialWriter::exportScript(kvCAE::eSolverType solver, const QString& path,
                                  const std::vector<MyMaterial*>& materials) {
  switch (solver) {
    case kvCAE::SOLVER_FRONTISTR: return writeToFrontISTR(path, materials);
    case kvCAE::SOLVER_OPENRADIOSS: return writeToRadioss(path, materials);
    case kvCAE::SOLVER_ABAQUS: return writeToAbaqus(path, materials);
    case kvCAE::SOLVER_ELMER: return writeToElmer(path, materials);
    default: return false;
  }
}

bool MaterialWriter::writeToRadioss(const QString& path, const std::vector<MyMaterial*>& materials) {
  RadiossUnits words{};
  if (!radiossUnits(currentSystem(), words))
    return fail(path, "OpenRadioss cannot declare the units of the unit system " + systemName(currentSystem()) +
                          " by mass, length and time; choose a metric system with seconds.");
  const kvUnit::UnitSystemType u = kvUnit::UnitSystemType(words.system);
  const std::string date = getDateTime(DateTime).toStdString();
  const char* ruler = "#---1----|----2----|----3----|----4----|----5----|----6----|----7----|----8----|----9----|---10----|";
  return writeFile(path, materials, false, [&](std::ofstream& out) {
    const std::string equals = "##" + std::string(88, '=');
    line(out, "#RADIOSS STARTER");
    line(out, equals);
    line(out, "##");
    line(out, std::string("## OpenRadioss starter script generated by KORVAN ") + release() + " (" KORVAN_VERSION ")");
    line(out, "## Date and Time: " + date);
    line(out, "##");
    line(out, equals);
    line(out, "##");
    line(out, "##");
    line(out, "/UNIT/" + std::to_string(int(u)));
    {
      // The title names the system the cards are written in, with the kelvin of their
      // temperatures.
      DeckUnitScope deck{unsigned(u)};
      kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
      line(out, (hub ? hub->getUnitSystemLabel().toStdString() : std::string()) + " Temperature unit: " +
                    (hub ? hub->getUnitTemperatureLabel().toStdString() : std::string()));
    }
    out << std::setw(20) << words.mass << std::setw(20) << words.length << std::setw(20) << words.time;
    endLine(out);
    line(out, ruler);
    line(out, "#-  2. MATERIALS:");
    line(out, ruler);
    bool ok = true;
    for (MyMaterial* m : materials)
      if (m && !m->writeToRadioss(out, u)) ok = false;
    line(out, "#ENDDATA");
    line(out, "/END");
    line(out, ruler);
    return ok;
  });
}

bool MaterialWriter::writeToFrontISTR(const QString& path, const std::vector<MyMaterial*>& materials) {
  const kvUnit::UnitSystemType u = currentSystem();
  const std::string date = getDateTime(DateTime).toStdString();
  return writeFile(path, materials, true, [&](std::ofstream& out) {
    line(out, "### *************");
    line(out, "### Material data exported from KORVAN");
    line(out, "### " + date);
    line(out, "### Unit system: " + unitsOfFile(u));
    line(out, "### *************");
    bool ok = true;
    for (MyMaterial* m : materials)
      if (m && !m->writeToFrontISTR(out, kvCAE::PHYSICS_STRUCTURAL, m->getId(), unsigned(u))) ok = false;
    line(out, "### End");
    return ok;
  });
}

bool MaterialWriter::writeToAbaqus(const QString& path, const std::vector<MyMaterial*>& materials) {
  const kvUnit::UnitSystemType u = currentSystem();
  const std::string date = getDateTime(DateTime).toStdString();
  return writeFile(path, materials, true, [&](std::ofstream& out) {
    line(out, "****************");
    line(out, "** Material data exported from KORVAN");
    line(out, "*** " + date);
    line(out, "** Unit system: " + unitsOfFile(u));
    line(out, "****************");
    bool ok = true;
    for (MyMaterial* m : materials)
      if (m && !m->writeToAbaqus(out, u, m->getId())) ok = false;
    return ok;
  });
}

bool MaterialWriter::writeToElmer(const QString& path, const std::vector<MyMaterial*>& materials) {
  const kvUnit::UnitSystemType u = currentSystem();
  const std::string date = getDateTime(DateTime).toStdString();
  return writeFile(path, materials, true, [&](std::ofstream& out) {
    line(out, "!****************");
    line(out, "!** Material data exported from KORVAN");
    line(out, "!** " + date);
    line(out, "!** Unit system: " + unitsOfFile(u));
    line(out, "!****************");
    bool ok = true;
    for (MyMaterial* m : materials)
      if (m && !m->writeToElmer(out, u)) ok = false;
    return ok;
  });
}

}  // namespace kvMat
