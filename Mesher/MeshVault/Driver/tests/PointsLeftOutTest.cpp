// The mesh files without a point element leave the balls (particles) and 0D elements of a mesh
// out: each export says how many it left out, and writes the very file it writes without them.

#include "DriverTestPrimary.h"
#include "DriverTestSupport.h"

#include "DriverAbaqusKMDataWriteMesh.h"
#include "DriverApdlKMDataWriteMesh.h"
#include "DriverAsterDataWriteMesh.h"
#include "DriverAvsKMDataWriter.h"
#include "DriverElmerKMDataWriteMesh.h"
#include "DriverLsDynaDataWriteMesh.h"
#include "DriverMFEMDataWriteMesh.h"
#include "DriverNastranKMDataWriteMesh.h"
#include "DriverOpenFoamDataWriteMesh.h"
#include "DriverRadiossDataWriteMesh.h"
#include "DriverSu2DataWriteMesh.h"
#include "KMESHDataGroup.h"
#include "KMESHDataMesh.h"
#include "MeshEnums.h"
#include "TransferDATKMDataMesh.h"
#include "TransferUNVKMDataWriteMesh.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace DriverTest;

namespace {

std::string path(const std::string& name) { return scratch("points-left-out", name); }

// A tetrahedron and, beside it, a node that carries `balls` balls (none, one, or one that is no
// primary element of the mesh).
enum class Balls { None, Primary, NotPrimary };
std::unique_ptr<KMESHDataMesh> tetrahedronAndNode(Balls balls) {
  std::unique_ptr<KMESHDataMesh> mesh(new KMESHDataMesh(1, true));
  mesh->add_node_and_id(0, 0, 0, 11);
  mesh->add_node_and_id(1, 0, 0, 12);
  mesh->add_node_and_id(0, 1, 0, 13);
  mesh->add_node_and_id(0, 0, 1, 14);
  mesh->add_node_and_id(0.25, 0.25, 0.25, 15);
  mesh->add_volume_by_ids({11, 13, 12, 14}, 21);
  if (balls != Balls::None) mesh->add_ball_and_id(15, 22);
  makePrimary(*mesh);
  // A continuum solid, which the Abaqus mesh names its element by.
  const_cast<KMDataMeshElem*>(mesh->look_for_element(21))->set_elem_group(kvMsh::CcxGroupContinuumSolid);
  if (balls == Balls::NotPrimary)
    const_cast<KMDataMeshElem*>(mesh->look_for_element(22))->setPrimary(false);
  return mesh;
}

struct Written {
  TransferStatus status = TRANSFER_FAIL;
  std::string message;
  std::string text;  // the files' bytes
};

template <class W>
Written finish(W& w, const std::vector<std::string>& files) {
  Written r;
  r.status = w.Execute(false);
  r.message = w.get_mesh_error()->comment;
  for (const std::string& f : files) r.text += readFile(f) + "\n==\n";
  return r;
}

/// What the writer W makes of `mesh` written to `file`, set up as most writers are.
template <class W>
Written byFile(KMESHDataMesh& mesh, const std::string& file) {
  W w;
  w.set_file_name(file);
  w.set_mesh(&mesh);
  return finish(w, {file});
}

struct Format {
  std::string name;
  std::string message;  // the start of the export's message for one ball left out
  bool primaryOnly;     // a ball that is no primary element is no element of the file either
  std::function<Written(KMESHDataMesh&, const std::string&)> write;
};

}  // namespace

TEST(PointsLeftOut, ExportsWithoutAPointElementSayWhatTheyLeaveOut) {
  const std::vector<Format> formats = {
      {"unv", "UNV export: the mesh holds 1 ball(s), which have no element", false,
       [](KMESHDataMesh& m, const std::string& tag) { return byFile<TransferUNVKMDataWriteMesh>(m, path(tag + ".unv")); }},
      {"dat", "DAT export: the mesh holds 1 ball(s), which have no element", false,
       [](KMESHDataMesh& m, const std::string& tag) { return byFile<TransferDATKMDataWriteMesh>(m, path(tag + ".dat")); }},
      {"mail", "Code_Aster export: the mesh holds 1 ball(s), which have no element", false,
       [](KMESHDataMesh& m, const std::string& tag) { return byFile<DriverAsterDataWriteMesh>(m, path(tag + ".mail")); }},
      {"elmer", "Elmer export: the mesh holds 1 ball(s), which have no element", true,
       [](KMESHDataMesh& m, const std::string& tag) {
         DriverElmerKMDataWriteMesh w;
         w.set_folder(QString::fromStdString(path(tag + "-elmer")));
         w.set_mesh(&m);
         std::vector<std::string> files;
         for (const char* f : {"mesh.header", "mesh.nodes", "mesh.elements", "mesh.boundary"})
           files.push_back(path(tag + "-elmer/") + f);
         return finish(w, files);
       }},
      {"mfem", "MFEM export: the mesh holds 1 ball(s), which are no elements", true,
       [](KMESHDataMesh& m, const std::string& tag) { return byFile<DriverMFEMDataWriteMesh>(m, path(tag + ".mesh")); }},
      {"su2", "SU2 export: the mesh holds 1 ball(s), which are no cells", true,
       [](KMESHDataMesh& m, const std::string& tag) { return byFile<DriverSu2DataWriteMesh>(m, path(tag + ".su2")); }},
      {"openfoam", "OpenFOAM export: the mesh holds 1 ball(s), which are no cells", true,
       [](KMESHDataMesh& m, const std::string& tag) {
         DriverOpenFoamDataWriteMesh w;
         w.set_file_name(path(tag + "-foam"));
         w.set_mesh(&m);
         std::vector<std::string> files;
         for (const char* f : {"points", "faces", "owner", "neighbour", "boundary"})
           files.push_back(path(tag + "-foam/constant/polyMesh/") + f);
         return finish(w, files);
       }},
      {"inp", "Abaqus export: the mesh holds 1 ball(s), which have no element", true,
       [](KMESHDataMesh& m, const std::string& tag) { return byFile<DriverAbaqusKMDataWriteMesh>(m, path(tag + ".inp")); }},
      {"nastran", "Nastran export: the mesh holds 1 ball(s), which have no card", false,
       [](KMESHDataMesh& m, const std::string& tag) { return byFile<DriverNastranKMDataWriteMesh>(m, path(tag + ".bdf")); }},
      {"apdl", "Apdl export: the mesh holds 1 ball(s), which have no element", true,
       [](KMESHDataMesh& m, const std::string& tag) { return byFile<DriverApdlKMDataWriteMesh>(m, path(tag + ".dat")); }},
      {"lsdyna", "LS-DYNA export: the mesh holds 1 ball(s), which have no element", true,
       [](KMESHDataMesh& m, const std::string& tag) { return byFile<DriverLsDynaDataWriteMesh>(m, path(tag + ".k")); }},
      // A ball in a part is a particle of the OpenRadioss file; one that no part holds is not.
      {"radioss", "OpenRadioss export: the mesh holds 1 ball(s) that no part holds, which were not written", true,
       [](KMESHDataMesh& m, const std::string& tag) {
         KMESHDataGroup part(3, &m, KMDataElem_Volume);
         part.add_id(21);
         part.setPartTopoMatInfo(GUIGroupMaterial, 3, KMDataElem_Volume, kvMsh::MeshTopoSolid, 12);
         DriverRadiossDataWriteMesh w;
         w.set_file_name(path(tag + ".inc"));
         w.set_mesh(&m);
         w.add_mesh_body_group(&part);
         return finish(w, {path(tag + ".inc")});
       }},
      {"avs", "AVS export: the mesh holds 1 ball(s), which have no HEC-MW type", false,
       [](KMESHDataMesh& m, const std::string& tag) {
         DriverAvsKMDataWriter w(1, &m, kvMsh::MeshTopoSolid, path(tag + ".avs"));
         return finish(w, {path(tag + ".avs")});
       }},
  };
  for (const Format& f : formats) {
    SCOPED_TRACE(f.name);
    const std::unique_ptr<KMESHDataMesh> plain = tetrahedronAndNode(Balls::None);
    const Written without = f.write(*plain, f.name + "-plain");
    ASSERT_NE(without.status, TRANSFER_FAIL) << without.message;
    EXPECT_EQ(without.message.find("ball"), std::string::npos) << without.message;

    const std::unique_ptr<KMESHDataMesh> withBall = tetrahedronAndNode(Balls::Primary);
    const Written with = f.write(*withBall, f.name + "-ball");
    EXPECT_EQ(with.status, TRANSFER_WARN_SKIPPED);
    EXPECT_NE(with.message.find(f.message), std::string::npos) << with.message;
    EXPECT_EQ(with.text, without.text);

    // A ball that is no primary element beside a primary tetrahedron is no structure of the
    // mesh for the writers of its primary elements.
    const std::unique_ptr<KMESHDataMesh> aside = tetrahedronAndNode(Balls::NotPrimary);
    const Written other = f.write(*aside, f.name + "-aside");
    EXPECT_EQ(other.message.find("ball") == std::string::npos, f.primaryOnly) << other.message;
    EXPECT_EQ(other.text, without.text);
  }
}
