// The files of the mesh formats are read by other programs in the C locale: under a user's
// locale with a decimal comma and digit grouping, set for the C library and for the C++ streams
// alike, every writer gives the very bytes it gives under "C", and every reader reads the same
// mesh from a file.

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <filesystem>
#include <functional>
#include <locale>
#include <map>

#include "DriverAbaqusKMDataWriteMesh.h"
#include "DriverApdlKMDataWriteMesh.h"
#include "DriverAsterDataWriteMesh.h"
#include "DriverAvsKMDataWriter.h"
#include "DriverCGNS_Write.h"
#include "DriverGmshDataWriteMesh.h"
#include "DriverTestPrimary.h"
#include "DriverTestSupport.h"
#include "DriverVTKUnstructuredGrid_Write.h"
#include "KMESHDataGroup.h"
#include "KMESHDataMesh.h"
#include "TransferDATKMDataMesh.h"
#include "TransferSTLKMDataMesh.h"
#include "TransferUNVKMDataWriteMesh.h"

using namespace DriverTest;
namespace fs = std::filesystem;

namespace {

const char* const kCommaLocale = "de_DE.UTF-8";

// Runs `body` with the process's C and C++ locales set to `name`, then puts both back; false
// (nothing run) when the locale is not installed.
bool underLocale(const char* name, const std::function<void()>& body) {
  const std::string cBefore = std::setlocale(LC_ALL, nullptr);
  if (!std::setlocale(LC_ALL, name)) return false;
  const std::locale cppBefore = std::locale::global(std::locale(name));
  body();
  std::locale::global(cppBefore);
  std::setlocale(LC_ALL, cBefore.c_str());
  return true;
}

// The files of a folder by name, with their bytes.
std::map<std::string, std::string> filesIn(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& e : fs::directory_iterator(dir))
    if (e.is_regular_file()) files[e.path().filename().string()] = readFile(e.path().string());
  return files;
}

// Where the files written under the user's locale differ from those written under "C": per
// file, the first line that changed ("(none)" for a file that only one of them holds).
std::string differences(const std::map<std::string, std::string>& c,
                        const std::map<std::string, std::string>& user) {
  std::map<std::string, std::pair<const std::string*, const std::string*>> both;
  for (const auto& [name, text] : c) both[name].first = &text;
  for (const auto& [name, text] : user) both[name].second = &text;
  std::string out;
  for (const auto& [name, texts] : both) {
    const auto [a, b] = texts;
    if (a && b && *a == *b) continue;
    if (!a || !b) {
      out += name + ": (none)\n";
      continue;
    }
    const std::size_t at = std::size_t(
        std::mismatch(a->begin(), a->begin() + std::ptrdiff_t(std::min(a->size(), b->size())),
                      b->begin())
            .first -
        a->begin());
    const std::size_t from = at == 0 ? 0 : b->rfind('\n', at - 1) + 1;
    out += name + ": " + b->substr(from, b->find('\n', at) - from) + "\n";
  }
  return out;
}

}  // namespace

TEST(DriverBase, EveryWriterAndReaderKeepsTheCLocaleUnderACommaLocaleWithGrouping) {
  // A row of hexahedra whose ids and coordinates have four and more digits and fractions, a
  // part of them and a condition on four nodes.
  KMESHDataMesh mesh(1, true);
  const int cells = 30;
  for (int i = 0; i <= cells; ++i)
    for (int c = 0; c < 4; ++c)
      mesh.add_node_and_id(1234.25 * i, (c == 1 || c == 2) ? 1500.5 : 0.0, c >= 2 ? 2000.75 : 0.0,
                           10000 + 4 * i + c);
  for (int i = 0; i < cells; ++i) {
    const int a = 10000 + 4 * i, b = a + 4;
    mesh.add_volume_and_id(a, a + 3, a + 2, a + 1, b, b + 3, b + 2, b + 1, 5001 + i);
  }
  makePrimary(mesh);
  KMESHDataGroup part(1234, &mesh, KMDataElem_Volume), fixed(2345, &mesh, KMDataElem_Node);
  for (KMDataElemIteratorPtr it = mesh.get_element_iterator(); it->more();) {
    const KMDataMeshElem* e = it->next();
    const_cast<KMDataMeshElem*>(e)->set_elem_group(kvMsh::CcxGroupContinuumSolid);
    part.add_id(int(e->get_id()));
  }
  part.setPartTopoMatInfo(GUIGroupMaterial, 1234, KMDataElem_Volume, kvMsh::MeshTopoSolid, 4321);
  part.set_internal_name("Block");
  for (int n = 10000; n < 10004; ++n) fixed.add_id(n);
  fixed.set_group_type(GUIGroupBoundary);
  fixed.set_internal_name("Fixed");

  // Each writer, into a folder of its own; the CGNS file (HDF5, which stamps its objects with
  // the time) is only read back.
  struct Writer {
    std::string name;
    std::function<TransferStatus(const std::string& dir)> write;
  };
  // A writer that takes the part and the condition.
  auto grouped = [&](auto&& w, const std::string& file) {
    w.set_file_name(file);
    w.set_mesh(&mesh);
    w.add_mesh_bc_group(&fixed);
    w.add_mesh_mat_group(&part);
    return w.Execute(false);
  };
  auto stl = [&](bool ascii) {
    return [&, ascii](const std::string& d) {
      TransferSTLKMDataWriteMesh w;
      w.set_file_name(d + "/mesh.stl");
      w.set_mesh(&mesh);
      w.set_is_ascii(ascii);
      return w.Execute(false);
    };
  };
  auto vtk = [&](const std::string& file, bool compress, bool legacy, unsigned pieces) {
    return [&, file, compress, legacy, pieces](const std::string& d) {
      DriverVTKUnstructuredGrid_Write w;
      w.set_file_name(d + "/" + file);
      w.set_mesh(&mesh);
      w.legacy = legacy;
      w.number_of_pieces = pieces;
      return w.Execute(compress);
    };
  };
  auto gmsh = [&](bool aster) {
    return [&, aster](const std::string& d) {
      DriverGmshDataWriteMesh w;
      w.asterNaming = aster;
      w.set_file_name(d + "/mesh.msh");
      w.set_mesh(&mesh);
      w.add_mesh_bc_group(&fixed);
      if (aster) w.add_mesh_mat_group(&part);
      return w.Execute(false);
    };
  };
  const std::vector<Writer> writers = {
      {"unv",
       [&](const std::string& d) {
         return grouped(TransferUNVKMDataWriteMesh(), d + "/mesh.unv");
       }},
      {"dat",
       [&](const std::string& d) {
         TransferDATKMDataWriteMesh w;
         w.set_file_name(d + "/mesh.dat");
         w.set_mesh(&mesh);
         return w.Execute(false);
       }},
      {"stl-ascii", stl(true)},
      {"stl-binary", stl(false)},
      {"abaqus",
       [&](const std::string& d) {
         return grouped(DriverAbaqusKMDataWriteMesh(), d + "/mesh.inp");
       }},
      {"apdl",
       [&](const std::string& d) { return grouped(DriverApdlKMDataWriteMesh(), d + "/mesh.dat"); }},
      {"aster",
       [&](const std::string& d) { return grouped(DriverAsterDataWriteMesh(), d + "/mesh.mail"); }},
      {"gmsh", gmsh(false)},
      {"gmsh-aster", gmsh(true)},
      {"avs",
       [&](const std::string& d) {
         DriverAvsKMDataWriter w(1, &mesh, kvMsh::MeshTopoSolid, d + "/mesh.avs");
         return w.Execute(false);
       }},
      {"vtu-ascii", vtk("mesh.vtu", false, false, 1)},
      {"vtu-compressed", vtk("mesh.vtu", true, false, 1)},
      {"pvtu", vtk("mesh.pvtu", false, false, 2)},
      {"vtk-legacy", vtk("mesh.vtk", false, true, 1)},
  };
  bool installed = true;
  for (const Writer& w : writers) {
    SCOPED_TRACE(w.name);
    const std::string c = scratch("writers-locale", w.name + "-c"),
                      user = scratch("writers-locale", w.name + "-user");
    for (const std::string& d : {c, user}) {
      fs::remove_all(d);
      fs::create_directories(d);
    }
    ASSERT_EQ(w.write(c), TRANSFER_OK);
    TransferStatus s = TRANSFER_FAIL;
    installed = underLocale(kCommaLocale, [&] { s = w.write(user); });
    if (!installed) break;
    EXPECT_EQ(s, TRANSFER_OK);
    const std::map<std::string, std::string> inC = filesIn(c);
    ASSERT_FALSE(inC.empty());
    EXPECT_EQ(differences(inC, filesIn(user)), "");
  }
  if (!installed) GTEST_SKIP() << kCommaLocale << " is not installed";

  // Each reader, on a file written under "C".
  {
    DriverCGNS_Write w;
    w.set_file_name(scratch("writers-locale", "mesh.cgns"));
    w.set_mesh(&mesh);
    ::unlink(scratch("writers-locale", "mesh.cgns").c_str());
    ASSERT_EQ(w.Execute(false), TRANSFER_OK) << w.get_mesh_error()->comment;
  }
  // The files each reader takes, by the reader's format.
  const std::multimap<std::string, std::string> files = {{"unv", "unv-c/mesh.unv"},
                                                         {"dat", "dat-c/mesh.dat"},
                                                         {"stl", "stl-ascii-c/mesh.stl"},
                                                         {"stl", "stl-binary-c/mesh.stl"},
                                                         {"vtu", "vtu-ascii-c/mesh.vtu"},
                                                         {"vtu", "vtu-compressed-c/mesh.vtu"},
                                                         {"cgns", "mesh.cgns"}};
  for (const FileReader& r : fileReaders())
    for (auto [at, end] = files.equal_range(r.name); at != end; ++at) {
      SCOPED_TRACE(at->second);
      const std::string file = scratch("writers-locale", at->second);
      KMESHDataMesh inC(2, true), inUser(3, true);
      std::unique_ptr<TransferKMDataMesh> a = r.make(), b = r.make();
      ASSERT_EQ(readInto(*a, file, &inC), "");
      std::string why = "not run";
      underLocale(kCommaLocale, [&] { why = readInto(*b, file, &inUser); });
      EXPECT_EQ(why, "");
      EXPECT_GT(inC.get_number_of_nodes(), 100);
      EXPECT_EQ(inUser.get_number_of_nodes(), inC.get_number_of_nodes());
      EXPECT_EQ(sameNodes(inC, inUser), inC.get_number_of_nodes());
      EXPECT_EQ(inUser.get_num_elements(), inC.get_num_elements());
    }
}
