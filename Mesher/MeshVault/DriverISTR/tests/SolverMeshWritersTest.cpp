// What every solver-mesh writer must hold to: of two groups with one id the first registered is
// written, numbers come in the C form whatever the user's locale, and a failed export (a group
// id below 1, a full device, a target that cannot be made) throws or reports it and leaves the
// earlier export exactly as it was, with no temporary beside it.

#include "../../Driver/tests/DriverTestSupport.h"
#include "SolverMeshTestSupport.h"
#include "../../../../Base/tests/FullDisk.h"

#include "DriverAbaqusKMDataWriteMesh.h"
#include "DriverApdlKMDataWriteMesh.h"
#include "DriverAsterDataWriteMesh.h"
#include "DriverAvsKMDataWriter.h"
#include "DriverCGNS_Write.h"
#include "DriverElmerKMDataWriteMesh.h"
#include "DriverGmshDataWriteMesh.h"
#include "DriverISTRKMDataWriteMesh.h"
#include "DriverLsDynaDataWriteMesh.h"
#include "DriverMFEMDataWriteMesh.h"
#include "DriverNastranKMDataWriteMesh.h"
#include "DriverOpenFoamDataWriteMesh.h"
#include "DriverRadiossDataWriteMesh.h"
#include "DriverSu2DataWriteMesh.h"
#include "DriverVTKUnstructuredGrid_Write.h"
#include "KMDataFace.h"
#include "SolverMeshTools.h"
#include "KMDataMeshNode.h"
#include "KMDataVolume.h"
#include "KMESHDataGroup.h"
#include "KMESHDataMesh.h"
#include "TransferDATKMDataMesh.h"
#include "TransferSTLKMDataMesh.h"
#include "TransferUNVKMDataWriteMesh.h"

#include <gtest/gtest.h>

#include <array>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <clocale>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <locale>
#include <memory>
#include <set>
#include <tuple>

using namespace DriverTest;

namespace {

namespace fs = std::filesystem;

// One writer of the table: its target below the row's folder, and how it takes its target and
// its groups.
struct WriterRow {
  std::string name;
  std::string target;  // relative to the row's folder
  std::function<std::unique_ptr<TransferKMDataMesh>(const std::string& target)> make;
  std::function<void(TransferKMDataMesh&, KMESHDataGroupBase*)> addPart;
  std::function<void(TransferKMDataMesh&, KMESHDataGroupBase*)> addBoundary;
};

template <class W>
WriterRow fileWriter(const std::string& name, const std::string& target, void (W::*part)(KMESHDataGroupBase*)) {
  WriterRow r;
  r.name = name;
  r.target = target;
  r.make = [](const std::string& t) {
    auto w = std::make_unique<W>();
    w->set_file_name(t);
    return std::unique_ptr<TransferKMDataMesh>(std::move(w));
  };
  r.addPart = [part](TransferKMDataMesh& w, KMESHDataGroupBase* g) { (static_cast<W&>(w).*part)(g); };
  r.addBoundary = [](TransferKMDataMesh& w, KMESHDataGroupBase* g) { static_cast<W&>(w).add_mesh_bc_group(g); };
  return r;
}

std::vector<WriterRow> writers() {
  std::vector<WriterRow> rows = {
      fileWriter<DriverISTRKMDataWriteMesh>("istr", "mesh.msh", &DriverISTRKMDataWriteMesh::add_mesh_mat_group),
      fileWriter<DriverSu2DataWriteMesh>("su2", "mesh.su2", &DriverSu2DataWriteMesh::add_mesh_mat_group),
      fileWriter<DriverNastranKMDataWriteMesh>("nastran", "mesh.bdf", &DriverNastranKMDataWriteMesh::add_mesh_mat_group),
      fileWriter<DriverOpenFoamPolyMeshWrite>("openfoam", "case", &DriverOpenFoamPolyMeshWrite::add_mesh_mat_group),
      fileWriter<DriverRadiossDataWriteMesh>("radioss", "mesh_0000.rad", &DriverRadiossDataWriteMesh::add_mesh_body_group),
      fileWriter<DriverLsDynaDataWriteMesh>("lsdyna", "mesh.k", &DriverLsDynaDataWriteMesh::add_mesh_body_group),
      fileWriter<DriverMFEMDataWriteMesh>("mfem", "mesh.mesh", &DriverMFEMDataWriteMesh::add_mesh_mat_group),
  };
  WriterRow elmer = fileWriter<DriverElmerKMDataWriteMesh>("elmer", "mesh", &DriverElmerKMDataWriteMesh::add_mesh_mat_group);
  elmer.make = [](const std::string& t) {
    auto w = std::make_unique<DriverElmerKMDataWriteMesh>();
    w->set_folder(QString::fromStdString(t));
    return std::unique_ptr<TransferKMDataMesh>(std::move(w));
  };
  rows.push_back(elmer);
  return rows;
}

// Every file below `dir` (relative path -> content).
std::map<std::string, std::string> snapshot(const std::string& dir) {
  std::map<std::string, std::string> files;
  if (!fs::exists(dir)) return files;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) files[fs::relative(e.path(), dir).string()] = readFile(e.path().string());
  return files;
}

// How `now` differs from `before`: the files added, lost or changed, with the first line that
// changed; empty when they are the same.
std::string differences(const std::map<std::string, std::string>& before, const std::map<std::string, std::string>& now) {
  std::string out;
  for (const auto& [file, text] : now) {
    const auto was = before.find(file);
    if (was == before.end()) {
      out += "new file " + file + "\n";
      continue;
    }
    if (was->second == text) continue;
    std::size_t at = 0;
    while (at < text.size() && at < was->second.size() && text[at] == was->second[at]) ++at;
    const std::size_t line = text.rfind('\n', at) == std::string::npos ? 0 : text.rfind('\n', at) + 1;
    out += "changed " + file + " at: " + text.substr(line, text.find('\n', at) - line) + "\n";
  }
  for (const auto& [file, text] : before)
    if (!now.count(file)) out += "lost file " + file + "\n";
  return out;
}

// The outcome of one run: "ok", "failed" (an error status) or "threw: <message>".
std::string outcome(const std::function<TransferStatus()>& run) {
  try {
    const TransferStatus s = run();
    return (s == TRANSFER_OK || s == TRANSFER_WARN_SKIPPED) ? "ok" : "failed";
  } catch (const std::exception& e) {
    return std::string("threw: ") + e.what();
  }
}

// Holds a process-wide locale (C and C++) for its scope.
class UserLocale {
public:
  explicit UserLocale(const char* name) : myOld(std::setlocale(LC_ALL, nullptr)), myOldCpp(std::locale()) {
    myOk = std::setlocale(LC_ALL, name) != nullptr;
    if (myOk) std::locale::global(std::locale(name));
  }
  ~UserLocale() {
    std::setlocale(LC_ALL, myOld.c_str());
    std::locale::global(myOldCpp);
  }
  bool ok() const { return myOk; }

private:
  std::string myOld;
  std::locale myOldCpp;
  bool myOk = false;
};

// Writes beyond `bytes` fail (as on a full device) for its scope.
class FileSizeLimit {
public:
  explicit FileSizeLimit(rlim_t bytes) {
    myOldHandler = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &myOld);
    rlimit small = myOld;
    small.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &small);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &myOld);
    std::signal(SIGXFSZ, myOldHandler);
  }

private:
  rlimit myOld;
  void (*myOldHandler)(int);
};

}  // namespace

TEST(SolverMeshWriters, FirstGroupOfAnIdWinsNumbersIgnoreTheLocaleFailuresKeepTheEarlierExport) {
  // 600 separate tetrahedra with coordinates that need a decimal point, as one part; a node
  // group as boundary condition (a group that some formats can only pass over, with a warning).
  KMESHDataMesh mesh(1, true);
  for (int k = 0; k < 600; ++k) {
    const double x = 0.25 * k, y = -1.5e-3 * k;
    const int n = 4 * k + 1;
    mesh.add_node_and_id(x, y, 0.5, n);
    mesh.add_node_and_id(x, y + 0.75, 0.5, n + 1);
    mesh.add_node_and_id(x + 0.125, y, 0.5, n + 2);
    mesh.add_node_and_id(x, y, 1.5, n + 3);
    const_cast<KMDataVolume*>(mesh.add_volume_and_id(n, n + 1, n + 2, n + 3, k + 1))->setPrimary(true);
  }
  KMESHDataGroup part(1, &mesh, KMDataElem_Volume);
  for (int k = 1; k <= 600; ++k) part.add_id(k);
  part.setPartTopoMatInfo(GUIGroupMaterial, 1, KMDataElem_Volume, kvMsh::MeshTopoSolid, 1);
  part.set_internal_name("Block");
  // Faces on sides of the first two tetrahedra, for groups that every format writes: the
  // refused group and two groups of one id.
  mesh.add_face_and_id(1, 2, 3, 1001);
  mesh.add_face_and_id(5, 6, 7, 1002);
  KMESHDataGroup sideA(3, &mesh, KMDataElem_Face), sideB(3, &mesh, KMDataElem_Face);
  sideA.add_id(1001);
  sideB.add_id(1002);
  sideA.set_internal_name("SideA");
  sideB.set_internal_name("SideB");
  for (KMESHDataGroup* g : {&sideA, &sideB}) g->set_group_type(GUIGroupBoundary);
  KMESHDataGroup fixed(2, &mesh, KMDataElem_Node), zero(0, &mesh, KMDataElem_Face);
  for (int n : {1, 2, 3}) fixed.add_id(n);
  zero.add_id(1001);
  fixed.set_group_type(GUIGroupBoundary);
  zero.set_group_type(GUIGroupBoundary);
  fixed.set_internal_name("Fixed");
  zero.set_internal_name("Zero");

  for (const WriterRow& row : writers()) {
    SCOPED_TRACE(row.name);
    const std::string dir = scratch("writers", row.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string target = dir + "/" + row.target;
    std::string said;  // the messages of the last export
    auto exportTo = [&](const std::string& to, const std::vector<KMESHDataGroupBase*>& boundary) {
      std::unique_ptr<TransferKMDataMesh> w = row.make(to);
      w->set_mesh(&mesh);
      row.addPart(*w, &part);
      for (KMESHDataGroupBase* g : boundary) row.addBoundary(*w, g);
      said.clear();
      const TransferStatus status = w->Execute(false);
      for (const std::string& m : w->get_messages()) said += m + "\n";
      return status;
    };

    // Of two groups with one id the first registered is written.
    ASSERT_EQ(outcome([&] { return exportTo(target, {&fixed, &sideA}); }), "ok");
    const std::map<std::string, std::string> firstOnly = snapshot(dir);
    ASSERT_EQ(outcome([&] { return exportTo(target, {&fixed, &sideA, &sideB}); }), "ok");
    EXPECT_EQ(differences(firstOnly, snapshot(dir)), "") << "a second group of the id 3 changed the export";

    ASSERT_EQ(outcome([&] { return exportTo(target, {&fixed}); }), "ok");
    const std::map<std::string, std::string> written = snapshot(dir);
    ASSERT_FALSE(written.empty());
    EXPECT_NE(differences(written, firstOnly), "") << "the face group of the id 3 is not in the export";
    std::size_t bytes = 0;
    for (const auto& [file, text] : written) bytes += text.size();
    ASSERT_GT(bytes, 20000u);  // so that the size limit below cuts the export short

    // The same bytes under a locale with a decimal comma and digit grouping.
    {
      UserLocale german("de_DE.UTF-8");
      if (german.ok()) {
        EXPECT_EQ(outcome([&] { return exportTo(target, {&fixed}); }), "ok");
      } else {
        ADD_FAILURE() << "the locale de_DE.UTF-8 is not installed";
      }
    }
    EXPECT_EQ(differences(written, snapshot(dir)), "") << "the export differs under de_DE.UTF-8";

    // A group id of 0 is refused; the earlier export stays.
    EXPECT_EQ(outcome([&] { return exportTo(target, {&zero}); }).rfind("threw: ", 0), 0u);
    EXPECT_EQ(differences(written, snapshot(dir)), "") << "after the refused group";

    // A full device, at no byte, a few bytes, 8 KiB, half and all but one byte of the largest
    // file of the export.
    std::size_t largest = 0;
    for (const auto& [file, text] : written) largest = std::max(largest, text.size());
    for (const rlim_t bytes : {rlim_t(0), rlim_t(7), rlim_t(8192), rlim_t(largest / 2), rlim_t(largest - 1)}) {
      std::string result;
      {
        FileSizeLimit limit(bytes);
        result = outcome([&] { return exportTo(target, {&fixed}); });
      }
      EXPECT_NE(result, "ok") << bytes;
      EXPECT_NE(result.find(std::strerror(EFBIG)), std::string::npos) << bytes << ": " << result;
      EXPECT_EQ(differences(written, snapshot(dir)), "") << "after the full device at " << bytes << " bytes";
    }

    // A target below a plain file cannot be made.
    writeFile(dir + "/plain", "x");
    const std::string belowAFile = outcome([&] { return exportTo(dir + "/plain/" + row.target, {&fixed}); });
    EXPECT_NE(belowAFile, "ok");
    EXPECT_NE((belowAFile + said).find(std::strerror(ENOTDIR)), std::string::npos) << belowAFile << " " << said;
    fs::remove(dir + "/plain");
    EXPECT_EQ(differences(written, snapshot(dir)), "") << "after the target that cannot be made";
  }
}

// Every writer traces a failure once, in the form "- Trace Exception:", a line feed, a tab and
// the message, and throws it on. The writers run in a child run of this test whose traces go to
// a file.
TEST(SolverMeshWriters, AFailureIsTracedOnceWithItsMessage) {
  KMESHDataMesh mesh(1, true);
  SolverMeshTest::addUnitTetrahedron(mesh);
  mesh.add_face_and_id(1, 2, 3, 2);
  KMESHDataGroup part(1, &mesh, KMDataElem_Volume), zero(0, &mesh, KMDataElem_Face);
  part.add_id(1);
  part.setPartTopoMatInfo(GUIGroupMaterial, 1, KMDataElem_Volume, kvMsh::MeshTopoSolid, 1);
  zero.add_id(2);
  zero.set_group_type(GUIGroupBoundary);
  zero.set_internal_name("Zero");

  if (std::getenv("KORVAN_WRITER_TRACE_CHILD")) {
    // The child: each writer's message on a line of its own.
    for (const WriterRow& row : writers()) {
      std::unique_ptr<TransferKMDataMesh> w = row.make(scratch("writers-trace", row.target));
      w->set_mesh(&mesh);
      row.addPart(*w, &part);
      row.addBoundary(*w, &zero);
      try {
        w->Execute(false);
        std::printf("%s: no exception\n", row.name.c_str());
      } catch (const std::exception& e) {
        std::printf("%s: %s\n", row.name.c_str(), e.what());
      }
    }
    return;
  }

  const std::string log = scratch("writers-trace", "trace.log");
  ::unlink(log.c_str());
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  const DriverTest::Run child = DriverTest::run({"/usr/bin/env", "KORVAN_trace=file:" + log, "KORVAN_WRITER_TRACE_CHILD=1", self,
                         "--gtest_filter=SolverMeshWriters.AFailureIsTracedOnceWithItsMessage"},
                        60);
  ASSERT_TRUE(child.ok) << child.out << child.err;
  const std::string traces = readFile(log);
  for (const WriterRow& row : writers()) {
    SCOPED_TRACE(row.name);
    const std::string key = row.name + ": ";
    const std::size_t at = child.out.find("\n" + key);
    ASSERT_NE(at, std::string::npos) << child.out;
    const std::size_t from = at + 1 + key.size();
    const std::string message = child.out.substr(from, child.out.find('\n', from) - from);
    ASSERT_NE(message, "no exception");
    EXPECT_NE(message.find("Zero"), std::string::npos) << message;  // names the refused group
    const std::string entry = "- Trace Exception:\n\t" + message + "\n";
    const std::size_t first = traces.find(entry);
    EXPECT_NE(first, std::string::npos) << traces;
    if (first != std::string::npos) {
      EXPECT_EQ(traces.find(entry, first + 1), std::string::npos) << "traced twice";
    }
  }
}

namespace {

// The format writers of the mesh database, as rows of the same table (groups only where the
// writer takes a part).
template <class W>
WriterRow plainWriter(const std::string& name, const std::string& target) {
  WriterRow r;
  r.name = name;
  r.target = target;
  r.make = [](const std::string& t) {
    auto w = std::make_unique<W>();
    w->set_file_name(t);
    return std::unique_ptr<TransferKMDataMesh>(std::move(w));
  };
  r.addPart = [](TransferKMDataMesh&, KMESHDataGroupBase*) {};
  r.addBoundary = [](TransferKMDataMesh&, KMESHDataGroupBase*) {};
  return r;
}

std::vector<WriterRow> allWriters() {
  std::vector<WriterRow> rows = writers();
  rows.push_back(plainWriter<DriverGmshDataWriteMesh>("gmsh", "mesh.msh"));
  rows.push_back(plainWriter<DriverAbaqusKMDataWriteMesh>("abaqus", "mesh.inp"));
  rows.push_back(plainWriter<DriverApdlKMDataWriteMesh>("apdl", "mesh.cdb"));
  rows.push_back(plainWriter<DriverAsterDataWriteMesh>("aster", "mesh.mail"));
  rows.push_back(plainWriter<DriverCGNS_Write>("cgns", "mesh.cgns"));
  rows.push_back(plainWriter<TransferUNVKMDataWriteMesh>("unv", "mesh.unv"));
  rows.push_back(plainWriter<TransferDATKMDataWriteMesh>("dat", "mesh.dat"));
  rows.push_back(plainWriter<TransferSTLKMDataWriteMesh>("stl", "mesh.stl"));
  rows.push_back(plainWriter<DriverVTKUnstructuredGrid_Write>("vtu", "mesh.vtu"));
  WriterRow avs = plainWriter<TransferDATKMDataWriteMesh>("avs", "mesh.avs");
  avs.make = [](const std::string& t) {
    return std::unique_ptr<TransferKMDataMesh>(new DriverAvsKMDataWriter(1, nullptr, kvMsh::MeshTopoSolid, t));
  };
  rows.push_back(avs);
  return rows;
}

// Every entry below `dir` (files, folders, pipes, devices) with its kind.
std::map<std::string, char> entries(const std::string& dir) {
  std::map<std::string, char> all;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir)) {
    const fs::file_type t = e.symlink_status().type();
    all[fs::relative(e.path(), dir).string()] = t == fs::file_type::regular     ? 'f'
                                                : t == fs::file_type::directory ? 'd'
                                                : t == fs::file_type::fifo      ? 'p'
                                                : t == fs::file_type::character ? 'c'
                                                                                : '?';
  }
  return all;
}

// What a file holds: its bytes, or for an HDF5 file (CGNS) what h5dump reads of it, since HDF5
// stamps its objects with the second they were written.
std::string contentOf(const std::string& path) {
  if (path.size() < 5 || path.compare(path.size() - 5, 5, ".cgns") != 0) return readFile(path);
  std::string quoted = "'";
  for (const char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  quoted += "'";
  std::string dump;
  if (FILE* pipe = ::popen(("h5dump " + quoted + " 2>&1").c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) dump.append(buffer, n);
    if (::pclose(pipe) != 0) dump += "\n(h5dump failed)";
  }
  return dump;
}

}  // namespace

// A target that is no regular file (a named pipe, a device) is never replaced by a file: the
// export fails, the pipe or device stays, and the other files of the export and the folder are
// as they were. Every writer of the mesh database; for writers of several files, the first of
// them.
TEST(SolverMeshWriters, ATargetThatIsNoRegularFileIsNeverReplaced) {
  KMESHDataMesh mesh(1, true);
  SolverMeshTest::addUnitTetrahedron(mesh);
  KMESHDataGroup part(1, &mesh, KMDataElem_Volume);
  part.add_id(1);
  part.setPartTopoMatInfo(GUIGroupMaterial, 1, KMDataElem_Volume, kvMsh::MeshTopoSolid, 1);
  part.set_internal_name("Block");
  for (const WriterRow& row : allWriters()) {
    SCOPED_TRACE(row.name);
    const std::string dir = scratch("not-regular", row.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    auto exportTo = [&]() {
      std::unique_ptr<TransferKMDataMesh> w = row.make(dir + "/" + row.target);
      w->set_mesh(&mesh);
      row.addPart(*w, &part);
      return w->Execute(false);
    };
    ASSERT_EQ(outcome(exportTo), "ok");
    const std::map<std::string, std::string> written = snapshot(dir);
    ASSERT_FALSE(written.empty());
    const std::string victim = dir + "/" + written.begin()->first;
    for (char kind : {'p', 'c'}) {
      fs::remove(victim);
      const int made = kind == 'p' ? ::mkfifo(victim.c_str(), 0600) : ::mknod(victim.c_str(), S_IFCHR | 0600, makedev(1, 3));
      if (made != 0) {
        ASSERT_EQ(kind, 'c') << "no named pipe";
        continue;  // making a device needs a privilege the test may lack
      }
      std::map<std::string, char> before = entries(dir);
      EXPECT_NE(outcome(exportTo), "ok") << (kind == 'p' ? "named pipe" : "device");
      EXPECT_EQ(entries(dir), before) << (kind == 'p' ? "named pipe" : "device");
      std::map<std::string, std::string> others = written;
      others.erase(written.begin()->first);
      EXPECT_EQ(differences(others, snapshot(dir)), "") << (kind == 'p' ? "named pipe" : "device");
    }
  }
}

// Every writer of the mesh database: a new file gets the permissions the umask leaves; an
// export to a symbolic link replaces the file the link leads to (in another folder), keeps its
// permissions and leaves the link; a target of a 250-byte name is written.
TEST(SolverMeshWriters, LinksPermissionsAndLongNames) {
  KMESHDataMesh mesh(1, true);
  SolverMeshTest::addUnitTetrahedron(mesh);
  KMESHDataGroup part(1, &mesh, KMDataElem_Volume);
  part.add_id(1);
  part.setPartTopoMatInfo(GUIGroupMaterial, 1, KMDataElem_Volume, kvMsh::MeshTopoSolid, 1);
  part.set_internal_name("Block");
  const auto mode = [](const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0u;
  };
  for (const WriterRow& row : allWriters()) {
    SCOPED_TRACE(row.name);
    const std::string dir = scratch("links-modes", row.name);
    fs::remove_all(dir);
    fs::create_directories(dir + "/out");
    fs::create_directories(dir + "/real");
    auto exportTo = [&](const std::string& target) {
      return outcome([&]() {
        std::unique_ptr<TransferKMDataMesh> w = row.make(target);
        w->set_mesh(&mesh);
        row.addPart(*w, &part);
        return w->Execute(false);
      });
    };
    const mode_t old = ::umask(027);
    const std::string first = exportTo(dir + "/out/" + row.target);
    ::umask(old);
    ASSERT_EQ(first, "ok");
    const std::map<std::string, std::string> written = snapshot(dir + "/out");
    ASSERT_FALSE(written.empty());
    std::map<std::string, std::string> contents;
    for (const auto& entry : written) {
      contents[entry.first] = contentOf(dir + "/out/" + entry.first);
      EXPECT_EQ(contents[entry.first].find("(h5dump failed)"), std::string::npos) << contents[entry.first];
    }
    // Each file of the export becomes a link to a file of another folder, of other content.
    for (const auto& [file, text] : written) {
      EXPECT_EQ(mode(dir + "/out/" + file), 0640u) << file;
      const std::string real = dir + "/real/" + std::to_string(std::hash<std::string>()(file));
      std::ofstream(real) << "previous";
      ASSERT_EQ(::chmod(real.c_str(), 0604), 0);
      fs::remove(dir + "/out/" + file);
      fs::create_symlink(real, dir + "/out/" + file);
    }
    ASSERT_EQ(exportTo(dir + "/out/" + row.target), "ok");
    for (const auto& [file, text] : written) {
      const std::string link = dir + "/out/" + file;
      EXPECT_TRUE(fs::is_symlink(link)) << file;
      EXPECT_EQ(contentOf(link), contents[file]) << file;  // the same mesh, the same file
      EXPECT_EQ(mode(link), 0604u) << file;
    }
    std::size_t realFiles = 0;
    for (const fs::directory_entry& e : fs::directory_iterator(dir + "/real")) realFiles += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(realFiles, written.size());  // no temporary file left beside them

    // A name of 250 bytes, its extension kept.
    const std::size_t dot = row.target.rfind('.');
    if (dot == std::string::npos) continue;
    const std::string longName = std::string(250 - (row.target.size() - dot), 'm') + row.target.substr(dot);
    fs::create_directories(dir + "/long");
    EXPECT_EQ(exportTo(dir + "/long/" + longName), "ok");
    EXPECT_FALSE(snapshot(dir + "/long").empty());
  }
}

// A group name is free text: one that holds line breaks or begins like a keyword or a comment
// of the format must not end the comment or title line it is written in, nor make one of those
// lines a keyword, a comment or a card of its own.
TEST(SolverMeshWriters, NamesStayOnTheLineTheyAreWrittenIn) {
  KMESHDataMesh mesh(1, true);
  SolverMeshTest::addUnitTetrahedron(mesh);
  mesh.add_face_and_id(1, 2, 3, 2);
  KMESHDataGroup part(1, &mesh, KMDataElem_Volume), side(3, &mesh, KMDataElem_Face);
  part.add_id(1);
  part.setPartTopoMatInfo(GUIGroupMaterial, 1, KMDataElem_Volume, kvMsh::MeshTopoSolid, 1);
  side.add_id(2);
  side.set_group_type(GUIGroupBoundary);
  const std::vector<std::string> injected = {"GRID,99,,0.,0.,0.", "/GRNOD/NODE/99", "!NGROUP, NGRP=INJECTED",
                                             "*SET_NODE_LIST_INJECTED"};
  std::string name = "Block";
  for (const std::string& card : injected) name += "\n" + card + "\r" + card;
  part.set_internal_name(name.c_str());
  side.set_internal_name(("Side\n" + injected[1]).c_str());
  for (const WriterRow& row : writers()) {
    SCOPED_TRACE(row.name);
    const std::string dir = scratch("names", row.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::unique_ptr<TransferKMDataMesh> w = row.make(dir + "/" + row.target);
    w->set_mesh(&mesh);
    row.addPart(*w, &part);
    row.addBoundary(*w, &side);
    ASSERT_EQ(outcome([&] { return w->Execute(false); }), "ok");
    for (const auto& [file, text] : snapshot(dir)) {
      std::string line;
      for (char c : text + "\n") {
        if (c != '\n' && c != '\r') {
          line += c;
          continue;
        }
        for (const std::string& card : injected) EXPECT_NE(line.rfind(card, 0), 0u) << file << ": " << line;
        line.clear();
      }
    }
  }
}

namespace {

// The address space of this process may grow by at most `bytes` for its scope (an allocation
// beyond fails as it would on a machine without that much memory).
class AddressSpaceLimit {
public:
  explicit AddressSpaceLimit(rlim_t bytes) {
    getrlimit(RLIMIT_AS, &myOld);
    long pages = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
      std::fclose(f);
    }
    rlimit small = myOld;
    small.rlim_cur = rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE)) + bytes;
    myOk = pages > 0 && setrlimit(RLIMIT_AS, &small) == 0;
  }
  ~AddressSpaceLimit() { setrlimit(RLIMIT_AS, &myOld); }
  bool ok() const { return myOk; }

private:
  rlimit myOld;
  bool myOk = false;
};

}  // namespace

// The data mesh holds far node ids (ids far beyond the number of nodes) sparsely; an export
// must not need memory in proportion to the largest id either.
TEST(SolverMeshWriters, FarNodeIdsNeedNoMemoryInProportionToTheId) {
  KMESHDataMesh mesh(1, true);
  SolverMeshTest::addUnitTetrahedron(mesh, 90000001, 1);
  KMESHDataGroup part(1, &mesh, KMDataElem_Volume);
  part.add_id(1);
  part.setPartTopoMatInfo(GUIGroupMaterial, 1, KMDataElem_Volume, kvMsh::MeshTopoSolid, 1);
  part.set_internal_name("Block");
  for (const WriterRow& row : writers()) {
    SCOPED_TRACE(row.name);
    const std::string dir = scratch("far-ids", row.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string result;
    {
      AddressSpaceLimit limit(rlim_t(256) << 20);
      ASSERT_TRUE(limit.ok());
      std::unique_ptr<TransferKMDataMesh> w = row.make(dir + "/" + row.target);
      w->set_mesh(&mesh);
      row.addPart(*w, &part);
      result = outcome([&] { return w->Execute(false); });
    }
    EXPECT_EQ(result, "ok");
  }
  // The formats that refer to points by their place number the four nodes 0 to 3.
  const std::string su2 = readFile(scratch("far-ids", "su2") + "/mesh.su2");
  EXPECT_NE(su2.find("\n10 "), std::string::npos) << su2;
  for (const std::string& line : SolverMeshTest::lines(su2))
    if (line.rfind("10 ", 0) == 0) {
      std::vector<std::string> t = SolverMeshTest::tokens(line, false);
      ASSERT_EQ(t.size(), 6u) << line;
      std::set<std::string> points(t.begin() + 1, t.begin() + 5);
      EXPECT_EQ(points, (std::set<std::string>{"0", "1", "2", "3"})) << line;
    }
}

// A node at no finite point (a coordinate NaN or infinite) refuses every solver-mesh export,
// naming the node, and the earlier export stays: they wrote "nan" and "inf", which the solvers
// refuse or read as they please. A 2-D SU2 mesh, which writes no z, still takes a node whose z
// is not finite.
TEST(SolverMeshWriters, ANodeAtNoFinitePointRefusesTheExport) {
  KMESHDataMesh mesh(1, true);
  mesh.add_node_and_id(0, 0, 0, 1);
  mesh.add_node_and_id(1, 0, 0, 2);
  mesh.add_node_and_id(0, 1, 0, 3);
  KMDataMeshNode* apex = mesh.add_node_and_id(0, 0, 1, 4);
  const KMDataVolume* block = mesh.add_volume_and_id(1, 2, 3, 4, 1);
  const_cast<KMDataVolume*>(block)->setPrimary(true);
  block->set_elem_group(kvMsh::CcxGroupContinuumSolid);  // as the solver-mesh assembly gives it
  KMESHDataGroup part(1, &mesh, KMDataElem_Volume);
  part.add_id(1);
  part.setPartTopoMatInfo(GUIGroupMaterial, 1, KMDataElem_Volume, kvMsh::MeshTopoSolid, 1);
  part.set_internal_name("Block");
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  // Every other writer of the mesh database as well (the Abaqus, APDL and Code_Aster decks, the
  // UNV, DAT, gmsh, CGNS, STL, VTU and AVS files); those that report a failure by their status
  // name the node in their messages.
  const std::vector<WriterRow> rows = allWriters();
  const std::size_t throwing = writers().size();  // the first rows
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const WriterRow& row = rows[k];
    SCOPED_TRACE(row.name);
    const std::string dir = scratch("not-finite", row.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    auto exportMesh = [&] {
      std::unique_ptr<TransferKMDataMesh> w = row.make(dir + "/" + row.target);
      w->set_mesh(&mesh);
      row.addPart(*w, &part);
      std::string result = outcome([&] { return w->Execute(false); });
      if (result == "failed")
        for (const std::string& message : w->get_messages()) result += ": " + message;
      return result;
    };
    mesh.move_node(apex, 0, 0, 1);
    ASSERT_EQ(exportMesh(), "ok");
    const std::map<std::string, std::string> written = snapshot(dir);
    for (const auto& [x, y, z] : {std::tuple{nan, 0.0, 1.0}, {0.0, -inf, 1.0}, {0.0, 0.0, inf}}) {
      mesh.move_node(apex, x, y, z);
      const std::string result = exportMesh();
      if (k < throwing)
        EXPECT_EQ(result.rfind("threw: ", 0), 0u) << x << " " << y << " " << z << ": " << result;
      else
        EXPECT_NE(result, "ok") << x << " " << y << " " << z;
      EXPECT_NE(result.find("node 4 "), std::string::npos) << result;
      EXPECT_NE(result.find("no finite point"), std::string::npos) << result;
      EXPECT_EQ(differences(written, snapshot(dir)), "") << x << " " << y << " " << z;
    }
  }
  // A flat SU2 mesh writes x and y only.
  KMESHDataMesh flat(1, true);
  flat.add_node_and_id(0, 0, 0, 1);
  flat.add_node_and_id(1, 0, 0, 2);
  KMDataMeshNode* corner = flat.add_node_and_id(0, 1, nan, 3);
  const_cast<KMDataFace*>(flat.add_face_and_id(1, 2, 3, 1))->setPrimary(true);
  KMESHDataGroup sheet(1, &flat, KMDataElem_Face);
  sheet.add_id(1);
  sheet.setPartTopoMatInfo(GUIGroupMaterial, 1, KMDataElem_Face, kvMsh::MeshTopoShell, 1);
  DriverSu2DataWriteMesh su2;
  su2.set_file_name(scratch("not-finite", "flat.su2"));
  su2.set_mesh(&flat);
  su2.add_mesh_mat_group(&sheet);
  EXPECT_NE(outcome([&] { return su2.Execute(false); }).rfind("threw: ", 0), 0u);
  flat.move_node(corner, nan, 1, 0);
  EXPECT_EQ(outcome([&] { return su2.Execute(false); }).rfind("threw: ", 0), 0u);
}

// A planar surface mesh made or read as it is (no element marked primary, as only an assembly
// of parts marks them) is written with all its faces: meshio reads each face of the SU2 file
// once on its corners, and the MFEM file counts them all.
TEST(SolverMeshWriters, ASurfaceMeshWithoutPartsKeepsItsFaces) {
  KMESHDataMesh mesh(1, true);
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) mesh.add_node_and_id(0.5 * i, 0.25 * j, 0.0, 1 + i + 3 * j);
  int id = 20;
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 2; ++i) {
      const int a = 1 + i + 3 * j;
      if (i == 0 && j == 0) {
        mesh.add_face_and_id(a, a + 1, a + 4, id++);
        mesh.add_face_and_id(a, a + 4, a + 3, id++);
      } else {
        mesh.add_face_and_id(a, a + 1, a + 4, a + 3, id++);
      }
    }
  const int faces = mesh.get_number_of_faces();
  ASSERT_EQ(faces, 5);
  for (KMDataElemIteratorPtr it = mesh.get_element_iterator(); it->more();) ASSERT_FALSE(it->next()->isPrimary());

  const std::string su2 = scratch("plain-surface", "surface.su2"), mfem = scratch("plain-surface", "surface.mesh");
  DriverSu2DataWriteMesh su2Writer;
  su2Writer.set_file_name(su2);
  su2Writer.set_mesh(&mesh);
  EXPECT_EQ(su2Writer.Execute(false), TRANSFER_OK);
  // meshio gives the points of a 2-D file two coordinates.
  bool ok = false;
  const std::string out = SolverMeshTest::python(
      "import sys, meshio\n"
      "m = meshio.read(sys.argv[1], file_format='su2')\n"
      "for b in m.cells:\n"
      "    for c in b.data:\n"
      "        print(b.type, ' '.join('%r %r 0.0' % (float(m.points[k][0]), float(m.points[k][1])) for k in c))\n",
      {su2}, ok);
  ASSERT_TRUE(ok) << out;
  std::multiset<std::string> expected = SolverMeshTest::meshCornerKeys(mesh, 2, false);
  for (const std::string& line : SolverMeshTest::lines(out)) {
    const std::vector<std::string> t = SolverMeshTest::tokens(line);
    if (t.empty() || (t[0] != "triangle" && t[0] != "quad")) continue;
    std::vector<SolverMeshTest::P> points;
    for (std::size_t k = 1; k + 2 < t.size(); k += 3) points.push_back({std::stod(t[k]), std::stod(t[k + 1]), std::stod(t[k + 2])});
    const auto at = expected.find(SolverMeshTest::cornerKey(points, t[0] == "triangle" ? 3 : 4));
    ASSERT_NE(at, expected.end()) << line;
    expected.erase(at);
  }
  EXPECT_TRUE(expected.empty()) << expected.size() << " faces not read";

  DriverMFEMDataWriteMesh mfemWriter;
  mfemWriter.set_file_name(mfem);
  mfemWriter.set_mesh(&mesh);
  mfemWriter.Execute(false);
  const std::string text = readFile(mfem);
  EXPECT_NE(text.find("\nelements\n" + std::to_string(faces) + "\n"), std::string::npos) << text.substr(0, 1500);
}

// A coordinate cut to the columns of a fixed-width card reads back as a finite number near it.
// The largest doubles were rounded up out of range (1.7976931348623157e308 in 16 columns as
// "1.797693135E+308", which every reader takes as infinity); the digits of such a value are now
// cut toward zero, while any value whose rounded text stays finite keeps its rounding.
TEST(SolverMeshWriters, ARealCutToItsColumnsReadsBackFiniteAndNearIt) {
  const double big = std::numeric_limits<double>::max();
  struct Case {
    double value;
    int width;
    const char* text;  // expected, or nullptr for "finite and near"
  };
  const std::vector<Case> cases = {
      {big, 16, "1.797693134E+308"},       {-big, 16, "-1.79769313E+308"}, {big, 10, "1.797E+308"},
      {-big, 10, "-1.79E+308"},            {1.0 / 3.0, 16, "0.33333333333333"}, {2.0 / 3.0, 10, "0.66666667"},
      {1.7976931348623e308, 16, nullptr}, {-9.99999999999999e307, 10, nullptr}, {1e300, 16, "1E+300"},
  };
  for (const Case& c : cases) {
    const std::string s = SolverMesh::real_fit(c.value, c.width);
    SCOPED_TRACE(s);
    EXPECT_LE(int(s.size()), c.width);
    const double back = std::strtod(s.c_str(), nullptr);
    EXPECT_TRUE(std::isfinite(back));
    EXPECT_NEAR(back / c.value, 1.0, c.width >= 16 ? 1e-8 : 1e-2);
    if (c.text) {
      EXPECT_EQ(s, c.text);
    }
  }
}

// The shells under one load that face against the connected patch around them, by each
// element's node order: patches apart may face different ways, a closed shell faces one way
// when every side faces out, and a shell named twice is taken once.
TEST(SolverMeshWriters, ShellsFacingAgainstTheirPatchAreCounted) {
  using Face = std::vector<int>;
  const std::vector<std::array<double, 3>> strip = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}};
  const std::vector<std::array<double, 3>> cube = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                                   {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  const struct {
    const char* what;
    std::vector<std::array<double, 3>> nodes;
    std::vector<Face> faces;
    std::vector<std::uint64_t> loaded;  // empty for all
    std::size_t against;
  } cases[] = {
      {"a strip facing one way", strip, {{1, 2, 5, 4}, {2, 3, 6}, {2, 6, 5}}, {}, 0},
      {"a triangle turned", strip, {{1, 2, 5, 4}, {2, 3, 6}, {2, 5, 6}}, {}, 1},
      {"a shell named twice", strip, {{1, 2, 5, 4}, {2, 3, 6}, {2, 6, 5}}, {1, 2, 3, 3}, 0},
      {"a quadrangle turned between two",
       {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {3, 1, 0}},
       {{1, 2, 6, 5}, {2, 6, 7, 3}, {3, 4, 8, 7}}, {}, 1},
      {"two plates apart facing different ways",
       {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {3, 0, 0}, {4, 0, 0}, {3, 1, 0}, {4, 1, 0}},
       {{1, 2, 4, 3}, {5, 7, 8, 6}}, {}, 0},
      {"a cube facing out", cube,
       {{1, 4, 3, 2}, {5, 6, 7, 8}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}}, {}, 0},
      {"a cube with one side facing in", cube,
       {{1, 4, 3, 2}, {5, 6, 7, 8}, {1, 5, 6, 2}, {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}}, {}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    KMESHDataMesh mesh(1, true);
    for (std::size_t i = 0; i < c.nodes.size(); ++i)
      mesh.add_node_and_id(c.nodes[i][0], c.nodes[i][1], c.nodes[i][2], int(i + 1));
    std::vector<std::uint64_t> ids = c.loaded;
    for (std::size_t k = 0; k < c.faces.size(); ++k) {
      const Face& f = c.faces[k];
      if (f.size() == 3) mesh.add_face_and_id(f[0], f[1], f[2], int(k + 1));
      else mesh.add_face_and_id(f[0], f[1], f[2], f[3], int(k + 1));
      if (c.loaded.empty()) ids.push_back(k + 1);
    }
    EXPECT_EQ(SolverMesh::shells_facing_against_their_patch(mesh, ids), c.against);
  }
  EXPECT_EQ(SolverMesh::mixed_shell_sides_message("Nastran export", "P", 1, 2),
            "Nastran export: the load \"P\" acts on shells whose normals are mixed: 1 of its 2 shell elements face "
            "against the shells around them, and it acts on those from the other side");
}

namespace {

// Every entry below `dir` (files and folders, hidden ones too), by its path relative to `dir`.
std::set<std::string> entriesBelow(const std::string& dir) {
  std::set<std::string> names;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir))
    names.insert(fs::relative(e.path(), dir).string());
  return names;
}

}  // namespace

// An export killed part-way (its child ends at a file size limit, at its first write or in the
// middle of its largest file) keeps the export it was replacing, and the next export leaves
// nothing of the killed one behind: what each killed export left beside the files (a temporary
// file, a staging folder) would pile up there unseen, as large as the files.
TEST(SolverMeshWriters, AnExportKilledPartWayKeepsTheEarlierOneAndTheNextExportClearsItsRemains) {
  KMESHDataMesh mesh(1, true);
  for (int k = 0; k < 300; ++k) {
    const double x = 0.25 * k;
    const int n = 4 * k + 1;
    mesh.add_node_and_id(x, 0, 0.5, n);
    mesh.add_node_and_id(x, 0.75, 0.5, n + 1);
    mesh.add_node_and_id(x + 0.125, 0, 0.5, n + 2);
    mesh.add_node_and_id(x, 0, 1.5, n + 3);
    const_cast<KMDataVolume*>(mesh.add_volume_and_id(n, n + 1, n + 2, n + 3, k + 1))->setPrimary(true);
  }
  KMESHDataGroup part(1, &mesh, KMDataElem_Volume);
  for (int k = 1; k <= 300; ++k) part.add_id(k);
  part.setPartTopoMatInfo(GUIGroupMaterial, 1, KMDataElem_Volume, kvMsh::MeshTopoSolid, 1);
  part.set_internal_name("Block");
  KMESHDataGroup fixed(2, &mesh, KMDataElem_Node);
  for (int n : {1, 2, 3}) fixed.add_id(n);
  fixed.set_group_type(GUIGroupBoundary);
  fixed.set_internal_name("Fixed");

  for (const WriterRow& row : writers()) {
    SCOPED_TRACE(row.name);
    const std::string dir = scratch("writers-killed", row.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    const auto exportOnce = [&] {
      try {
        std::unique_ptr<TransferKMDataMesh> w = row.make(dir + "/" + row.target);
        w->set_mesh(&mesh);
        row.addPart(*w, &part);
        row.addBoundary(*w, &fixed);
        const TransferStatus s = w->Execute(false);
        return s == TRANSFER_OK || s == TRANSFER_WARN_SKIPPED;
      } catch (const std::exception&) {
        return false;
      }
    };
    const Viraz::IsolatedOutcome whole = fulldisk::saveUnderLimit(RLIM_INFINITY, exportOnce);
    ASSERT_EQ(whole.data, "saved") << whole.describe();
    const std::set<std::string> names = entriesBelow(dir);
    const std::map<std::string, std::string> written = snapshot(dir);
    ASSERT_NO_FATAL_FAILURE(fulldisk::killPartWay(exportOnce, written, [&] { return snapshot(dir); }));
    ASSERT_NE(entriesBelow(dir), names) << "the killed export left nothing: it was not killed part-way";
    const Viraz::IsolatedOutcome next = fulldisk::saveUnderLimit(RLIM_INFINITY, exportOnce);
    ASSERT_EQ(next.data, "saved") << next.describe();
    EXPECT_EQ(entriesBelow(dir), names);
    EXPECT_EQ(differences(written, snapshot(dir)), "");
  }
}
