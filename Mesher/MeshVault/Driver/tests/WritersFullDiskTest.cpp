// Every mesh writer onto a full disk: each writes in a child whose files may grow to a limit
// (no byte, a few bytes, half and all but one byte of the largest file the writer makes). The
// writer must report the failure, and the file it replaces must stay byte for byte, with nothing
// left beside it. A folder in the place of its file is refused as well.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include "DriverAbaqusKMDataWriteMesh.h"
#include "DriverApdlKMDataWriteMesh.h"
#include "DriverAsterDataWriteMesh.h"
#include "DriverAvsKMDataWriter.h"
#include "DriverGmshDataWriteMesh.h"
#include "DriverTestPrimary.h"
#include "DriverTestSupport.h"
#include "DriverVTKUnstructuredGrid_Write.h"
#include "KMESHDataGroup.h"
#include "KMESHDataMesh.h"
#include "TransferDATKMDataMesh.h"
#include "TransferSTLKMDataMesh.h"
#include "TransferUNVKMDataWriteMesh.h"
#include "../../../../Base/tests/FullDisk.h"

using namespace DriverTest;
namespace fs = std::filesystem;

namespace {

// The files of a folder by name, with their bytes.
std::map<std::string, std::string> filesIn(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& e : fs::directory_iterator(dir))
    if (!e.is_directory()) files[e.path().filename().string()] = readFile(e.path().string());
  return files;
}

}  // namespace

TEST(DriverBase, EveryWriterOnAFullDiskFailsAndKeepsTheFileItReplaces) {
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

  // Each writer, into a folder of its own (the CGNS writer has a test of its own).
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
      {"unv-gzip",
       [&](const std::string& d) {
         TransferUNVKMDataWriteMesh w;
         w.set_file_name(d + "/mesh.unv.gz");
         w.set_mesh(&mesh);
         w.add_mesh_bc_group(&fixed);
         w.add_mesh_mat_group(&part);
         return w.Execute(true);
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
  for (const Writer& w : writers) {
    const std::string dir = scratch("writers-full-disk", w.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    ASSERT_EQ(w.write(dir), TRANSFER_OK) << w.name;
    const std::map<std::string, std::string> written = filesIn(dir);
    std::size_t largest = 0;
    for (const auto& [name, bytes] : written) largest = std::max(largest, bytes.size());
    ASSERT_GT(largest, 8u) << w.name;
    for (const rlim_t limit : {rlim_t(0), rlim_t(7), rlim_t(largest / 2), rlim_t(largest - 1)}) {
      SCOPED_TRACE(w.name + ", files of at most " + std::to_string(limit) + " bytes");
      fs::remove_all(dir);
      fs::create_directories(dir);
      for (const auto& [name, bytes] : written) writeFile(dir + "/" + name, "previous " + name);
      const std::map<std::string, std::string> before = filesIn(dir);
      const Viraz::IsolatedOutcome o = fulldisk::saveUnderLimit(limit, [&] {
        try {
          return w.write(dir) == TRANSFER_OK;
        } catch (const std::exception&) {
          return false;
        }
      });
      ASSERT_TRUE(o.ok()) << o.describe() << " " << o.data;
      EXPECT_EQ(o.data, "refused");
      const std::map<std::string, std::string> after = filesIn(dir);
      for (const auto& [name, bytes] : after) {
        const auto old = before.find(name);
        const auto complete = written.find(name);
        EXPECT_TRUE((old != before.end() && old->second == bytes) ||
                    (complete != written.end() && complete->second == bytes))
            << name << " is neither the previous file nor the complete new one (" << bytes.size() << " bytes)";
      }
      for (const auto& [name, bytes] : before) EXPECT_EQ(after.count(name), 1u) << name << " was removed";
    }
    // A folder in the place of a file the writer makes is refused and stays as it is.
    fs::remove_all(dir);
    for (const auto& [name, bytes] : written) fs::create_directories(dir + "/" + name + "/inside");
    TransferStatus status = TRANSFER_OK;
    try {
      status = w.write(dir);
    } catch (const std::exception&) {
      status = TRANSFER_FAIL;
    }
    EXPECT_NE(status, TRANSFER_OK) << w.name << ": a folder in the place of its file";
    for (const auto& [name, bytes] : written)
      EXPECT_TRUE(fs::is_directory(dir + "/" + name + "/inside")) << w.name << ": " << name;
  }
}
