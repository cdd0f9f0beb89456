/*
 * Builds one fixed mesh and hands out named closures that each write it in one file format, so
 * that tests can loop over the formats. The constructor fills the mesh first, then the part and
 * the condition that refer to its ids. Each closure sets up a new writer on that shared data and
 * passes it to run, which leaves the writer's messages in said. filesIn then reads a folder back
 * for comparison by name and bytes.
 */
#include "WriterTable.h"

#include <filesystem>

#include "DriverAbaqusKMDataWriteMesh.h"
#include "DriverApdlKMDataWriteMesh.h"
#include "DriverAsterDataWriteMesh.h"
#include "DriverAvsKMDataWriter.h"
#include "DriverGmshDataWriteMesh.h"
#include "DriverTestPrimary.h"
#include "DriverTestSupport.h"
#include "DriverVTKUnstructuredGrid_Write.h"
#include "TransferDATKMDataMesh.h"
#include "TransferSTLKMDataMesh.h"
#include "TransferUNVKMDataWriteMesh.h"

namespace fs = std::filesystem;

namespace DriverTest {

namespace {

// Runs a writer, keeping what it said.
template <class W>
TransferStatus run(W& w, bool compress, std::string& said) {
  // Cleared before Execute, so that a writer that throws leaves said empty rather than holding the
  // messages of the write before it.
  said.clear();
  const TransferStatus status = w.Execute(compress);
  for (const std::string& m : w.get_messages()) said += m + "\n";
  return status;
}

}  // namespace

WriterTable::WriterTable() {
  const int cells = 30;
  // One more cross-section than cells: 31 sections of four corners give 124 nodes, ids 10000 to
  // 10123, the last section at x = 37027.5.
  for (int i = 0; i <= cells; ++i)
    for (int c = 0; c < 4; ++c)
      mesh.add_node_and_id(1234.25 * i, (c == 1 || c == 2) ? 1500.5 : 0.0, c >= 2 ? 2000.75 : 0.0,
                           10000 + 4 * i + c);
  for (int i = 0; i < cells; ++i) {
    // Corner k of one section lies opposite corner k of the next. Cell 0 takes 10000, 10003,
    // 10002, 10001, then 10004, 10007, 10006, 10005: both sections are walked in the same sense,
    // or the solid would be twisted.
    const int a = 10000 + 4 * i, b = a + 4;
    mesh.add_volume_and_id(a, a + 3, a + 2, a + 1, b, b + 3, b + 2, b + 1, 5001 + i);
  }
  makePrimary(mesh);
  for (KMDataElemIteratorPtr it = mesh.get_element_iterator(); it->more();) {
    const KMDataMeshElem* e = it->next();
    const_cast<KMDataMeshElem*>(e)->set_elem_group(kvMsh::CcxGroupContinuumSolid);
    part.add_id(int(e->get_id()));
  }
  part.setPartTopoMatInfo(GUIGroupMaterial, 1234, KMDataElem_Volume, kvMsh::MeshTopoSolid, 4321);
  part.set_internal_name("Block");
  // The four corners of the first section, at x = 0.
  for (int n = 10000; n < 10004; ++n) fixed.add_id(n);
  fixed.set_group_type(GUIGroupBoundary);
  fixed.set_internal_name("Fixed");
}

// The closures hold this table's address, so the table must outlive them. Several share a file
// name (both STL kinds, "dat" and "apdl"), so each needs a folder of its own.
std::vector<WriterTable::Writer> WriterTable::writers(bool gzippedUnv) {
  // A writer that takes the part and the condition.
  auto grouped = [this](auto&& w, const std::string& file, bool compress = false) {
    // The writer must be new for each call: the Abaqus one, for instance, lets go of its groups
    // while it writes, and a second Execute would find none.
    w.set_file_name(file);
    w.set_mesh(&mesh);
    w.add_mesh_bc_group(&fixed);
    w.add_mesh_mat_group(&part);
    return run(w, compress, said);
  };
  auto stl = [this](bool ascii) {
    return [this, ascii](const std::string& d) {
      TransferSTLKMDataWriteMesh w;
      w.set_file_name(d + "/mesh.stl");
      w.set_mesh(&mesh);
      w.set_is_ascii(ascii);
      return run(w, false, said);
    };
  };
  auto vtk = [this](const std::string& file, bool compress, bool legacy, unsigned pieces) {
    return [this, file, compress, legacy, pieces](const std::string& d) {
      DriverVTKUnstructuredGrid_Write w;
      w.set_file_name(d + "/" + file);
      w.set_mesh(&mesh);
      w.legacy = legacy;
      w.number_of_pieces = pieces;
      return run(w, compress, said);
    };
  };
  auto gmsh = [this](bool aster) {
    return [this, aster](const std::string& d) {
      DriverGmshDataWriteMesh w;
      w.asterNaming = aster;
      w.set_file_name(d + "/mesh.msh");
      w.set_mesh(&mesh);
      w.add_mesh_bc_group(&fixed);
      // Only the Aster naming gets the part; plain gmsh is given the condition alone.
      if (aster) w.add_mesh_mat_group(&part);
      return run(w, false, said);
    };
  };
  std::vector<Writer> all = {
      {"unv", [=](const std::string& d) { return grouped(TransferUNVKMDataWriteMesh(), d + "/mesh.unv"); }}};
  if (gzippedUnv)
    all.push_back({"unv-gzip", [=](const std::string& d) {
                     return grouped(TransferUNVKMDataWriteMesh(), d + "/mesh.unv.gz", true);
                   }});
  // Kept apart so that "unv-gzip" can come straight after "unv".
  const std::vector<Writer> rest = {
      {"dat",
       [this](const std::string& d) {
         TransferDATKMDataWriteMesh w;
         w.set_file_name(d + "/mesh.dat");
         w.set_mesh(&mesh);
         return run(w, false, said);
       }},
      {"stl-ascii", stl(true)},
      {"stl-binary", stl(false)},
      {"abaqus", [=](const std::string& d) { return grouped(DriverAbaqusKMDataWriteMesh(), d + "/mesh.inp"); }},
      {"apdl", [=](const std::string& d) { return grouped(DriverApdlKMDataWriteMesh(), d + "/mesh.dat"); }},
      {"aster", [=](const std::string& d) { return grouped(DriverAsterDataWriteMesh(), d + "/mesh.mail"); }},
      {"gmsh", gmsh(false)},
      {"gmsh-aster", gmsh(true)},
      {"avs",
       [this](const std::string& d) {
         DriverAvsKMDataWriter w(1, &mesh, kvMsh::MeshTopoSolid, d + "/mesh.avs");
         return run(w, false, said);
       }},
      {"vtu-ascii", vtk("mesh.vtu", false, false, 1)},
      {"vtu-compressed", vtk("mesh.vtu", true, false, 1)},
      {"pvtu", vtk("mesh.pvtu", false, false, 2)},
      {"vtk-legacy", vtk("mesh.vtk", false, true, 1)},
  };
  all.insert(all.end(), rest.begin(), rest.end());
  return all;
}

std::map<std::string, std::string> filesIn(const std::string& dir) {
  std::map<std::string, std::string> files;
  // Looks at this folder only, not below it; a missing folder throws.
  for (const fs::directory_entry& e : fs::directory_iterator(dir))
    if (!e.is_directory()) files[e.path().filename().string()] = readFile(e.path().string());
  return files;
}

}  // namespace DriverTest
