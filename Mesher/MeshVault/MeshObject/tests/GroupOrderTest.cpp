// The mesh files of one mesh are the same bytes from any process: a group's members go out in
// the mesh's order (their ids), never in the order the members happen to lie in memory. Where
// the allocator places the mesh's elements depends on what the process did before (glibc puts
// blocks above its mmap threshold, which moves with the blocks a process frees, in mappings that
// grow downwards, and the others on a heap that grows upwards), so two processes that write one
// mesh may hold its elements in opposite address orders.

#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QString>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "KMDataMeshNode.h"
#include "KMESHDataGroup.h"
#include "KMESHGroup.h"
#include "MeshEnums.h"
#include "TestSchemes.h"
#include "tests/ProcessRunner.h"

using namespace MeshObjectTest;
namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// The files under `dir`, by their path below it, with their bytes.
std::map<std::string, std::string> filesUnder(const fs::path& dir) {
  std::map<std::string, std::string> files;
  if (!fs::exists(dir)) return files;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) files[fs::relative(e.path(), dir).string()] = readAll(e.path());
  return files;
}

/// A slab of n x n hexahedra, the quadrangles of its top as separate faces, a part of all the
/// hexahedra, a boundary group of the top faces and one of the bottom nodes: enough elements of
/// each kind to fill several of the element pool's chunks.
void buildSlab(KMESHMesh& mesh, int n) {
  KMESHDataMesh* dm = mesh.get_data_mesh();
  std::vector<const KMDataMeshNode*> nodes;
  for (int z = 0; z <= 1; ++z)
    for (int y = 0; y <= n; ++y)
      for (int x = 0; x <= n; ++x) nodes.push_back(dm->add_node(0.5 * x, 0.25 * y, 0.75 * z));
  auto at = [&](int x, int y, int z) { return nodes[std::size_t(x + (n + 1) * (y + (n + 1) * z))]; };
  std::vector<const KMDataMeshElem*> volumes, top;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // Forward in the data mesh's own order (the mirror of the right-handed one of the files).
      const KMDataMeshElem* v = dm->add_volume(at(x, y, 0), at(x, y + 1, 0), at(x + 1, y + 1, 0), at(x + 1, y, 0),
                                               at(x, y, 1), at(x, y + 1, 1), at(x + 1, y + 1, 1), at(x + 1, y, 1));
      const_cast<KMDataMeshElem*>(v)->set_elem_group(kvMsh::CcxGroupContinuumSolid);
      volumes.push_back(v);
    }
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x)
      top.push_back(dm->add_face(at(x, y, 1), at(x + 1, y, 1), at(x + 1, y + 1, 1), at(x, y + 1, 1)));
  // Group ids from 1, as the solver files need them: the mesh's first id is given away.
  int unused = 0;
  mesh.add_mesh_group(KMDataElem_Node, "unused", unused);
  mesh.delete_group(unused);
  auto group = [&](KMDataElemType type, const char* name, eGUIGroupType kind,
                   const std::vector<const KMDataMeshElem*>& members) {
    int id = 0;
    KMESHGroup* g = mesh.add_mesh_group(type, name, id);
    auto* dg = g ? dynamic_cast<KMESHDataGroup*>(g->get_group_database()) : nullptr;
    if (!dg) throw std::runtime_error(std::string("no group ") + name);
    dg->set_group_type(kind);
    for (const KMDataMeshElem* e : members) dg->get_element_group().add_elem(e);
    return dg;
  };
  KMESHDataGroup* part = group(KMDataElem_Volume, "slab", GUIGroupMaterial, volumes);
  part->setPartTopoMatInfo(GUIGroupMaterial, 1, KMDataElem_Volume, kvMsh::MeshTopoSolid, 7);
  group(KMDataElem_Face, "top", GUIGroupBoundary, top);
  std::vector<const KMDataMeshElem*> bottom;
  for (int y = 0; y <= n; ++y)
    for (int x = 0; x <= n; ++x) bottom.push_back(at(x, y, 0));
  group(KMDataElem_Node, "bottom", GUIGroupBoundary, bottom);
}

/// Every writer of the mesh object that takes groups, into `dir`.
void writeAll(KMESHMesh& mesh, const fs::path& dir) {
  auto file = [&](const char* name) { return QString::fromStdString((dir / name).string()); };
  const std::vector<std::function<void()>> writes = {
      [&] { mesh.write_unv_file(file("m.unv")); },
      [&] { mesh.ExportAbaqusMesh(file("m.inp")); },
      [&] { mesh.ExportApdlMesh(file("m.cdb")); },
      [&] { mesh.write_aster_mail_mesh(file("m.mail")); },
      [&] { mesh.write_gmsh_mesh(file("m.msh")); },
      [&] { mesh.write_gmsh_mesh(file("aster.msh"), false, nullptr, true); },
      [&] { mesh.ExportISTRMesh(file("m.msh.fstr")); },
      [&] { mesh.ExportNastranMesh(file("m.bdf")); },
      [&] { mesh.write_su2_mesh(file("m.su2")); },
      [&] { mesh.write_mfem_mesh(file("m.mesh")); },
      [&] { mesh.write_radioss_mesh(file("m_0000.rad")); },
      [&] { mesh.write_lsdyna_mesh(file("m.k")); },
      [&] { mesh.write_elmer_mesh(file("elmer")); },
      [&] { mesh.write_openfoam_mesh(file("foam")); },
      [&] { mesh.write_cgns_mesh(file("m.cgns")); },
  };
  for (const auto& w : writes) {
    try {
      w();
    } catch (const std::exception&) {
      // A writer that refuses the mesh writes no file; the comparison shows it.
    }
  }
}

/// Builds the slab and writes it in a child process whose allocator puts the pool's chunks in
/// mappings (`mapped`) or on the heap; true when the child ended well.
bool writeInChild(const fs::path& dir, bool mapped) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::alarm(120);
    // The element pool takes its chunks in blocks of 256 KiB.
    ::mallopt(M_MMAP_THRESHOLD, mapped ? 64 * 1024 : 16 * 1024 * 1024);
    int code = 0;
    try {
      std::unique_ptr<KMESHMesh> mesh(KMESHCreator::get()->generate_mesh(newStudy(), 0, true));
      buildSlab(*mesh, 100);
      writeAll(*mesh, dir);
    } catch (...) {
      code = 3;
    }
    ::_exit(code);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

TEST(GroupOrder, MeshFilesOfOneMeshAreTheSameBytesWhereverItsElementsLieInMemory) {
  const fs::path root = fs::path(KORVAN_TEST_SCRATCH) / "group order";
  fs::remove_all(root);
  const fs::path mapped = root / "mapped", heap = root / "heap";
  fs::create_directories(mapped);
  fs::create_directories(heap);
  ASSERT_TRUE(writeInChild(mapped, true));
  ASSERT_TRUE(writeInChild(heap, false));
  const std::map<std::string, std::string> a = filesUnder(mapped), b = filesUnder(heap);
  ASSERT_FALSE(b.empty());
  std::map<std::string, int> both;
  for (const auto& [name, bytes] : a) both[name] |= 1;
  for (const auto& [name, bytes] : b) both[name] |= 2;
  // Two CGNS files compared by what HDF5 reads of them (every group, dataset and attribute, by
  // path, with its type, shape and values), not by their bytes: the CGNS library stamps the HDF5
  // objects it makes with the time. Empty when they hold the same, else the first difference.
  auto cgnsDifference = [&](const fs::path& x, const fs::path& y) {
    static const char* const script = R"(import sys, h5py, numpy
def items(path):
    out = {}
    def attrs(name, obj):
        for key, value in obj.attrs.items():
            out[name + '@' + key] = numpy.asarray(value)
    with h5py.File(path, 'r') as f:
        attrs('/', f)
        def visit(name, obj):
            attrs(name, obj)
            if isinstance(obj, h5py.Dataset):
                out[name] = obj[()]
        f.visititems(visit)
    return out
a, b = items(sys.argv[1]), items(sys.argv[2])
for key in sorted(set(a) | set(b)):
    if key not in a or key not in b:
        print(key, 'in one file only'); sys.exit(1)
    u, v = numpy.asarray(a[key]), numpy.asarray(b[key])
    if u.dtype != v.dtype or u.shape != v.shape or not numpy.array_equal(u, v):
        print(key, 'differs'); sys.exit(1)
print('same')
)";
    const fs::path out = root / "cgns.compare";
    const MeshVaultTest::RunResult r = MeshVaultTest::runProcess({"/usr/bin/python3", "-c", script, x.string(), y.string()},
                                                                 {}, out.string(), (root / "cgns.err").string(), 120);
    const std::string said = readAll(out);
    return r.finished && r.exitCode == 0 && said == "same\n" ? std::string() : said + readAll(root / "cgns.err");
  };
  for (const auto& [name, where] : both) {
    SCOPED_TRACE(name);
    ASSERT_EQ(where, 3) << "written by one process only";
    if (fs::path(name).extension() == ".cgns") {
      EXPECT_EQ(cgnsDifference(mapped / name, heap / name), "");
      continue;
    }
    const std::string& x = a.at(name);
    const std::string& y = b.at(name);
    if (x == y) continue;
    // The first line that differs, for the report.
    std::size_t at = 0;
    while (at < x.size() && at < y.size() && x[at] == y[at]) ++at;
    const std::size_t from = at == 0 ? 0 : y.rfind('\n', at - 1) + 1;
    ADD_FAILURE() << "differs at byte " << at << ", in the line \"" << y.substr(from, y.find('\n', at) - from)
                  << "\" of the heap process's file";
  }
}
