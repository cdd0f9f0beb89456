#pragma once

#include <QByteArray>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include "PythonPeer.h"

#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "KMDataMeshNode.h"
#include "KMESHDataMesh.h"
#include "KMESHMesh.h"
#include "KorvanMesh.h"
#include "MeshEnums.h"

namespace pt_test {

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

/// An empty folder of the current test's own below the test program's scratch folder.
inline std::string scratchDir(const std::string& tag = {}) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name() + tag;
  for (char& c : name)
    if (c == '/') c = '_';
  QDir dir(QString::fromStdString(std::string(KORVAN_TEST_SCRATCH) + "/" + name));
  dir.removeRecursively();
  QDir().mkpath(dir.path());
  return dir.absolutePath().toStdString();
}

/// Runs Debian's python3 on a script of the tests; false when it does not finish in time or
/// fails. Standard output into `out`.
inline bool runPython(const std::string& script, const QStringList& args, QByteArray& out,
                      int timeoutMs = 120000) {
  QProcess p;
  QStringList all{QString::fromStdString(std::string(KORVAN_PARTICLE_SCRIPTS) + "/" + script)};
  all << args;
  p.start(QStringLiteral(KORVAN_PYTHON3), all);
  if (!p.waitForFinished(timeoutMs)) {
    p.kill();
    p.waitForFinished();
    return false;
  }
  out = p.readAllStandardOutput();
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    ADD_FAILURE() << script << " failed: " << p.readAllStandardError().toStdString()
                  << out.toStdString();
    return false;
  }
  return true;
}

/// Whether Debian's python3 runs and imports every one of the modules (the peers the scripts
/// use), so that a test can skip where they are not installed; one installed that does not
/// import fails the test.
inline bool pythonHas(const QStringList& modules) {
  return PythonPeer::usable(KORVAN_PYTHON3, modules.join(',').toStdString());
}

/// What VTK's XML PolyData reader makes of a file; an empty object when it refuses it.
inline QJsonObject readVtp(const std::string& path) {
  QByteArray out;
  if (!runPython("read_vtp.py", {QString::fromStdString(path)}, out)) return {};
  return QJsonDocument::fromJson(out).object();
}

/// Limits the address space of the process to what it uses now plus `headroom` bytes; false
/// when that cannot be done.
inline bool limitAddressSpace(unsigned long long headroom) {
  unsigned long long pages = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%llu", &pages) != 1) pages = 0;
    std::fclose(f);
  }
  rlimit limit{};
  if (pages == 0 || getrlimit(RLIMIT_AS, &limit) != 0) return false;
  limit.rlim_cur = rlim_t(pages * (unsigned long long)sysconf(_SC_PAGESIZE) + headroom);
  return setrlimit(RLIMIT_AS, &limit) == 0;
}

/// The peak resident size of the process so far, in bytes.
inline unsigned long long peakResidentBytes() {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
  return 0;
}

/// A part mesh from nodes (ids and coordinates) and cells given by node ids: 4 or 10 ids make
/// tetrahedra, 3 or 6 triangles, 2 segments, 8 hexahedra.
struct Cell {
  std::vector<int> nodes;
};
inline kvMsh::KorvanMesh* makePart(const std::vector<std::pair<int, std::array<double, 3>>>& nodes,
                                   const std::vector<std::vector<int>>& cells, unsigned partId,
                                   kvMsh::MeshTopoType topo = kvMsh::MeshTopoSolid,
                                   unsigned dimension = 3, const std::string& name = "Part") {
  auto* part = new kvMsh::KorvanMesh();
  part->setPartInfo(partId, 1, name, "steel");
  part->topoType = topo;
  part->set_dimension(dimension);
  KMESHDataMesh* dm = part->kmesh->get_data_mesh();
  double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
  for (const auto& [id, p] : nodes) {
    dm->add_node_and_id(p[0], p[1], p[2], id);
    for (int a = 0; a < 3; ++a) {
      lo[a] = std::min(lo[a], p[a]);
      hi[a] = std::max(hi[a], p[a]);
    }
  }
  part->boundingBox = {lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]};
  int elemId = 1;
  for (const auto& c : cells) {
    const int id = elemId++;
    bool ok = false;
    switch (c.size()) {
      case 2: ok = dm->add_edge_and_id(c[0], c[1], id) != nullptr; break;
      case 3: ok = dm->add_face_and_id(c[0], c[1], c[2], id) != nullptr; break;
      case 4:
        ok = dimension == 2 ? dm->add_face_and_id(c[0], c[1], c[2], c[3], id) != nullptr
                            : dm->add_volume_by_ids(c, id) != nullptr;
        break;
      case 6: ok = dm->add_face_and_id(c[0], c[1], c[2], c[3], c[4], c[5], id) != nullptr; break;
      default: ok = dm->add_volume_by_ids(c, id) != nullptr; break;
    }
    EXPECT_TRUE(ok) << "cell " << id << " of " << c.size() << " nodes";
  }
  return part;
}

/// The mesh that gmsh_cells.py wrote: its nodes, its cells in our node order and, for each
/// cell, gmsh's barycentre and measure.
struct GmshCells {
  std::vector<std::pair<int, std::array<double, 3>>> nodes;
  std::vector<std::vector<int>> cells;
  std::vector<std::array<double, 4>> expected;
};
inline GmshCells readGmshCells(const std::string& file) {
  GmshCells m;
  std::istringstream in(readFile(file));
  std::string word;
  std::size_t nn = 0, ne = 0, k = 0;
  in >> word >> nn;
  m.nodes.resize(nn);
  for (auto& [id, p] : m.nodes) in >> id >> p[0] >> p[1] >> p[2];
  in >> word >> ne >> k;
  m.cells.resize(ne);
  m.expected.resize(ne);
  for (std::size_t e = 0; e < ne; ++e) {
    long tag;
    in >> tag;
    std::vector<int> g(k);
    for (auto& n : g) in >> n;
    // gmsh's ten-node order: corners, then edges 01, 12, 20, 30, 32, 31; ours: corners, then
    // 12, 23, 31, 14, 24, 34 (1-based corners). Six-node triangles are in the same order.
    m.cells[e] = k == 10 ? std::vector<int>{g[0], g[1], g[2], g[3], g[4], g[5], g[6], g[7], g[9], g[8]} : g;
    for (auto& v : m.expected[e]) in >> v;
  }
  return m;
}

/// The unit corner tetrahedron (0,0,0), (1,0,0), (0,1,0), (0,0,1) shifted by (dx, 0, 0).
inline std::vector<std::pair<int, std::array<double, 3>>> cornerTetNodes(int firstId = 1,
                                                                          double dx = 0.0) {
  return {{firstId, {dx, 0, 0}},
          {firstId + 1, {dx + 1, 0, 0}},
          {firstId + 2, {dx, 1, 0}},
          {firstId + 3, {dx, 0, 1}}};
}

}  // namespace pt_test
