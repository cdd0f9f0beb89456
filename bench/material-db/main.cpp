// A material database file of many steels (elasticity and density each), written by the
// database manager and read back by it, beside Python's xml.etree parsing the same file and
// walking its records. Prints both read times and their ratio once every material read back.
//
//   material-db [materials]     (default 5000)

#include <QProcess>
#include <QString>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "MatPropDensity.h"
#include "MatPropIsotropicElasticity.h"
#include "MatXmlManager.h"
#include "MyMaterial.h"
#include "UnitsHub.h"

// The read-back and the Python parse are timed one after the other on one file, written before
// either clock starts. Success is judged by the number of materials each side found: the ratio is
// printed in either case, and the exit status is 1 when a count differs from the number written.
int main(int argc, char** argv) {
  const unsigned count = argc > 1 ? unsigned(std::strtoul(argv[1], nullptr, 10)) : 5000u;
  // The hub is set up before the first material is made and taken down after the last is deleted,
  // so no material here outlives it.
  kvUnit::UnitsHub::initialize();
  std::vector<kvMat::MyMaterial*> materials;
  for (unsigned i = 0; i < count; ++i) {
    auto* m = new kvMat::MyMaterial(i + 1, QString("Steel %1").arg(i + 1));
    auto* e = new kvMat::IsotropicElasticity;
    e->youngs().setValue(210e9);
    e->poisson().setValue(0.3);
    m->addMatProperty(kvMat::MatPropertyType::IsotropicElasticity, e);
    m->addMatProperty(kvMat::MatPropertyType::Density, new kvMat::Density(7850.0, kvUnit::UnitType(10)));
    materials.push_back(m);
  }
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "korvan-bench-material-db";
  std::filesystem::create_directories(folder);
  const QString path = QString::fromStdString((folder / "steels.kvmat").string());
  // Without a written file there is nothing to time, so a failed write ends the program before
  // either reader runs.
  if (!kvMat::MatXmlManager("Korvan").writeXml(path, materials)) return 1;

  using clock = std::chrono::steady_clock;
  std::vector<kvMat::MyMaterial*> back;
  kvUnit::UnitSystemsDS units;
  const auto t0 = clock::now();
  kvMat::MatXmlManager("Korvan").readXml(path, back, units);
  const double ours = std::chrono::duration<double>(clock::now() - t0).count();

  QProcess python;
  const auto t1 = clock::now();
  // The peer looks up the unit and converts the number of each value it walks, beyond the bare
  // parse. Its time runs from the launch to the exit of the process, interpreter start included.
  python.start(KORVAN_PYTHON3,
               {"-c",
                "import sys, xml.etree.ElementTree as E\n"
                "r = E.parse(sys.argv[1]).getroot()\n"
                "u = {d.get('id'): d.get('unit') for d in r.iter('ParameterDetails')}\n"
                "n = 0\n"
                "for m in r.iter('Material'):\n"
                "  n += 1\n"
                "  for v in m.iter('ParameterValue'): u.get(v.get('parameter')); float(v.find('Data').text)\n"
                "print(n)",
                path});
  // With -1 the wait has no time limit; the default of Qt gives up after 30 seconds, which a large
  // file could exceed.
  python.waitForFinished(-1);
  const double peer = std::chrono::duration<double>(clock::now() - t1).count();
  // toUInt gives 0 for text that is not a number, so a script that failed counts as 0 materials.
  const unsigned peerCount = python.readAllStandardOutput().trimmed().toUInt();

  std::printf("materials %u, file %.1f MB\n", count, double(std::filesystem::file_size(path.toStdString())) / 1e6);
  std::printf("database manager read: %.3f s (%zu materials)\n", ours, back.size());
  std::printf("python xml.etree read: %.3f s (%u materials)\n", peer, peerCount);
  std::printf("ratio (ours / python): %.2f\n", ours / peer);
  const bool complete = back.size() == count && peerCount == count;
  for (auto* m : materials) delete m;
  for (auto* m : back) delete m;
  std::filesystem::remove_all(folder);
  kvUnit::UnitsHub::destruct();
  return complete ? 0 : 1;
}
