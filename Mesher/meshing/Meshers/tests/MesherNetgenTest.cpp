// The netgen mesher: bodies from BREP and STEP files through the CAD import and the proxy
// mesher, the same run by nglib alone, STL surfaces, the log folder and hostile input.

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRep_Builder.hxx>
#include <STEPCAFControl_Writer.hxx>
#include <TDocStd_Document.hxx>
#include <BRep_Tool.hxx>
#include <BRepAdaptor_Curve.hxx>
#include <BRepAlgoAPI_BuilderAlgo.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <TopTools_ListOfShape.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <StlAPI_Writer.hxx>
#include <iomanip>
#include <map>
#include <set>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <gp_Ax2.hxx>
#include <TopExp.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Pln.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <XCAFApp_Application.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <functional>
#include <csignal>
#include <limits>
#include <cstdlib>

#include <fstream>
#include <iterator>
#include <iostream>
#include <sstream>

#include "../../../MeshVault/tests/ProcessRunner.h"
#include "IsolatedRead.h"
#include "KMDataEdge.h"
#include "KMDataNodeOrder.h"
#include "KMESHDataSubmesh.h"
#include "KMESHDoMeshingError.h"
#include "KMESHSubmesh.h"
#include "MeshInputEntry.h"
#include "MeshSettingSizing.h"
#include "MesherNetgen.h"
#include "MesherTestSupport.h"
#include "MutationSupport.h"
#include "NgLibWrapper.h"
#include "NgProxyCriteria.h"
#include "NgProxyMesher.h"
#include "NgProxySTLMesher.h"

namespace nglib {
#define OCCGEOMETRY
#include <nglib.h>
}  // namespace nglib

using namespace MesherTest;
// The mesher type enumerator of the same name hides the class: name it by its class key.
using MesherNetgen = class kvMsh::MesherNetgen;

namespace {

kvMsh::MeshInputEntry ngEntry(const std::string& file, kvMsh::MeshTopoType topo, double maxSize,
                              bool quadratic = false, bool optimize = true) {
  kvMsh::MeshHypSettings s;
  s.id = 4;
  s.topoType = topo;
  s.shapeFile = file;
  s.maxElemSize = maxSize;
  s.secondOrder = quadratic;
  s.optimize = optimize;
  return kvMsh::MeshInputEntry(&s);
}

struct NgRun {
  std::unique_ptr<KMESHMesh> mesh{newMesh(4)};
  int result = -1;
};

NgRun meshFile(const std::string& name, kvMsh::MeshTopoType topo, double size,
               bool quadratic = false, bool optimize = true) {
  NgRun r;
  MesherNetgen m;
  r.result = m.meshEntry(2, scratch().string(), ngEntry(name, topo, size, quadratic, optimize),
                         r.mesh.get());
  return r;
}

// Sum over the surface triangles of (centroid . normal) * area / 3: the enclosed volume when
// every triangle faces outwards.
double enclosedVolume(const KMESHMesh& mesh) {
  double v = 0;
  auto it = mesh.get_data_mesh()->get_faces_iterator();
  while (it->more()) {
    const KMDataFace* f = it->next();
    const gp_Pnt a = pnt(f->get_mesh_node(0)), b = pnt(f->get_mesh_node(1)),
                 c = pnt(f->get_mesh_node(2));
    v += gp_Vec(a.XYZ()).Dot(gp_Vec(b.XYZ()).Crossed(gp_Vec(c.XYZ()))) / 6.0;
  }
  return v;
}

}  // namespace

TEST(NetgenProxy, BodiesGiveForwardTetrahedraBoundToTheirShapes) {
  struct Case {
    const char* name;
    TopoDS_Shape shape;
    double size;
    bool quadratic;
    double tolerance;
  } cases[] = {{"ngbox.brep", box(10, 20, 30), 6, false, 1e-9},
               {"ngboxq.brep", box(10, 20, 30), 8, true, 1e-9},
               {"ngcyl.brep", cylinder(5, 12), 3, false, 0.03},
               {"ngcylq.brep", cylinder(5, 12), 3, true, 0.03}};
  for (const Case& c : cases) {
    writeBrep(c.shape, c.name);
    NgRun r = meshFile(c.name, kvMsh::MeshTopoSolid, c.size, c.quadratic);
    ASSERT_EQ(r.result, 1) << c.name;
    const VolumeStats s = volumeStats(*r.mesh);
    EXPECT_GT(s.tets, 20) << c.name;
    EXPECT_GT(s.minVolume, 0.0) << c.name << ": a tetrahedron points inwards";
    EXPECT_NEAR(s.volume, volumeOf(c.shape), c.tolerance * volumeOf(c.shape)) << c.name;
    EXPECT_NEAR(enclosedVolume(*r.mesh), volumeOf(c.shape), c.tolerance * volumeOf(c.shape))
        << c.name << ": surface triangles face outwards";
    EXPECT_EQ(r.mesh->get_tetras_count(c.quadratic ? KMDataOrder_Quadratic : KMDataOrder_Linear),
              s.tets)
        << c.name;
    if (c.quadratic && c.tolerance < 1e-6) {
      EXPECT_LT(s.maxMidGap, 1e-9) << c.name;
    }
    const double off = faceElementsOffTheirFaces(*r.mesh);
    EXPECT_GE(off, 0.0) << c.name << ": a face element is bound to no face";
    EXPECT_LT(off, 1e-6) << c.name;

    // Every edge of the body carries mesh edges; every vertex its node.
    KMESHDataMesh* dm = r.mesh->get_data_mesh();
    TopTools_IndexedMapOfShape edges, vertices;
    TopExp::MapShapes(r.mesh->get_shape_of_mesh(), TopAbs_EDGE, edges);
    TopExp::MapShapes(r.mesh->get_shape_of_mesh(), TopAbs_VERTEX, vertices);
    for (int i = 1; i <= edges.Extent(); ++i) {
      KMESHDataSubmesh* sm = dm->MeshElements(edges(i));
      ASSERT_NE(sm, nullptr) << c.name << " edge " << i << " of " << edges.Extent()
                             << (BRep_Tool::Degenerated(TopoDS::Edge(edges(i))) ? " degenerated" : "");
      EXPECT_GT(sm->get_elements_count(), 0) << c.name << " edge " << i;
    }
    for (int i = 1; i <= vertices.Extent(); ++i) {
      KMESHDataSubmesh* sm = dm->MeshElements(vertices(i));
      ASSERT_NE(sm, nullptr) << c.name << " vertex " << i;
      EXPECT_EQ(sm->get_number_of_nodes(), 1) << c.name;
    }
    EXPECT_EQ(r.mesh->get_number_of_edges(),
              [&] {
                int n = 0;
                for (int i = 1; i <= edges.Extent(); ++i)
                  n += dm->MeshElements(edges(i))->get_elements_count();
                return n;
              }())
        << c.name;
  }
}

// Two boxes side by side in one compound: sharing the face between them (as the general fuse
// leaves them) they are meshed together, each face and solid with its own elements; each with a
// face of its own in one place, netgen meshed both faces, joined the two meshes along the faces'
// edges and not inside, and put the second face's triangles on the first: the run succeeded
// with the second face and the vertices of that side without elements. Such a run fails and
// names the two faces; boxes apart or touching along an edge alone are meshed as before.
TEST(NetgenProxy, SolidsThatTouchMustShareTheirFace) {
  struct Case {
    const char* name;
    double x, y;  // the second box's corner; the first is the 10 cube at the origin
    bool glued;
    bool meshed;
  } cases[] = {{"shared face", 10, 0, true, true},
               {"faces of their own in one place", 10, 0, false, false},
               {"apart", 12, 0, false, true},
               {"touching along an edge", 10, 10, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TopTools_ListOfShape boxes;
    boxes.Append(BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 10, 10, 10).Shape());
    boxes.Append(BRepPrimAPI_MakeBox(gp_Pnt(c.x, c.y, 0), 10, 10, 10).Shape());
    TopoDS_Shape shape;
    if (c.glued) {
      BRepAlgoAPI_BuilderAlgo fuse;
      fuse.SetArguments(boxes);
      fuse.Build();
      ASSERT_TRUE(fuse.IsDone());
      shape = fuse.Shape();
    } else {
      TopoDS_Compound compound;
      BRep_Builder builder;
      builder.MakeCompound(compound);
      for (const TopoDS_Shape& b : boxes) builder.Add(compound, b);
      shape = compound;
    }
    NgProxyCriteria criteria(1, 9210, KMESHCreator::get());
    criteria.set_max_element_size(3);
    criteria.setQuadratic(false);
    MesherNetgen m;
    std::unique_ptr<KMESHMesh> mesh(newMesh());
    testing::internal::CaptureStderr();
    const int result = m.runMeshStepMemoryWS(shape, kvMsh::MeshTopoSolid, true, 0, &criteria, mesh.get());
    const std::string err = testing::internal::GetCapturedStderr();
    if (!c.meshed) {
      EXPECT_EQ(result, 0);
      EXPECT_NE(err.find("Error: netgen: Faces 2 and 7 of the shape lie in one place"), std::string::npos) << err;
      EXPECT_NE(err.find("solids that touch must share the face between them"), std::string::npos) << err;
      continue;
    }
    ASSERT_EQ(result, 1) << err;
    const VolumeStats s = volumeStats(*mesh);
    EXPECT_GT(s.minVolume, 0.0);
    EXPECT_NEAR(s.volume, 2000, 1e-6);
    KMESHDataMesh* dm = mesh->get_data_mesh();
    for (TopAbs_ShapeEnum kind : {TopAbs_FACE, TopAbs_SOLID}) {
      TopTools_IndexedMapOfShape map;
      TopExp::MapShapes(shape, kind, map);
      for (int i = 1; i <= map.Extent(); ++i) {
        KMESHDataSubmesh* sm = dm->MeshElements(map(i));
        EXPECT_TRUE(sm && sm->get_elements_count() > 0) << (kind == TopAbs_FACE ? "face " : "solid ") << i;
      }
    }
  }
}

namespace {

// The element volumes that CalculiX computes for the tetrahedra of `mesh` (all linear or all
// quadratic), in the order of the mesh's volumes; empty when ccx refused the mesh, with its
// output in `out`.
std::vector<double> calculixElementVolumes(const KMESHMesh& mesh, const std::string& folder, std::string& out) {
  std::filesystem::create_directories(folder);
  std::ofstream deck(folder + "/job.inp");
  deck << std::setprecision(12) << "*NODE, NSET=Nall\n";
  for (auto it = mesh.get_data_mesh()->get_nodes_iterator(); it->more();) {
    const KMDataMeshNode* n = it->next();
    deck << n->get_id() << ", " << n->X() << ", " << n->Y() << ", " << n->Z() << "\n";
  }
  const bool quadratic = mesh.get_tetras_count(KMDataOrder_Quadratic) > 0;
  deck << "*ELEMENT, TYPE=" << (quadratic ? "C3D10" : "C3D4") << ", ELSET=Eall\n";
  int count = 0;
  for (auto it = mesh.get_data_mesh()->get_volumes_iterator(); it->more();) {
    deck << ++count;
    for (int id : KMDataNodeOrder::file_node_ids(KMDataNodeOrder::Abaqus, it->next(),
                                                 quadratic ? KMDataNodeOrder::Tet10 : KMDataNodeOrder::Tet4))
      deck << ", " << id;
    deck << "\n";
  }
  deck << "*MATERIAL, NAME=STEEL\n*ELASTIC\n210000., 0.3\n*SOLID SECTION, ELSET=Eall, MATERIAL=STEEL\n"
          "*STEP\n*STATIC\n*BOUNDARY\nNall, 1, 3\n*EL PRINT, ELSET=Eall\nEVOL\n*END STEP\n";
  deck.close();
  // The solver takes job names of limited length: it runs in the deck's folder.
  const auto run = MeshVaultTest::runProcess({"/usr/bin/env", "-C", folder, "/usr/bin/ccx", "-i", "job"}, {},
                                             folder + "/ccx.out", folder + "/ccx.err", 120);
  std::ifstream o(folder + "/ccx.out");
  out.assign(std::istreambuf_iterator<char>(o), std::istreambuf_iterator<char>());
  std::vector<double> volumes;
  if (!run.finished || run.exitCode != 0) return volumes;
  std::ifstream dat(folder + "/job.dat");
  const std::string text((std::istreambuf_iterator<char>(dat)), std::istreambuf_iterator<char>());
  std::istringstream d(text.substr(std::min(text.size(), text.find('\n', text.find("volume")))));
  int id;
  double v;
  while (d >> id >> v) volumes.push_back(v);
  return volumes;
}

// Runs ccx on the quadratic tetrahedra of `mesh` in `folder`, which it must take whole, every
// element of a positive volume; the sum of their volumes.
double volumeCalculixTakes(const KMESHMesh& mesh, const std::string& folder) {
  std::string out;
  const std::vector<double> volumes = calculixElementVolumes(mesh, folder, out);
  EXPECT_EQ(out.find("nonpositive jacobian"), std::string::npos) << out.substr(std::min(out.size(), out.find("STEP")));
  EXPECT_EQ(volumes.size(), static_cast<std::size_t>(mesh.get_volumes_count())) << out;
  double sum = 0;
  for (double v : volumes) {
    EXPECT_GT(v, 0.0);
    sum += v;
  }
  return sum;
}

// A tube of radii 5 and 4.6 and height 3: its wall is thinner than the bulge of a coarse mesh's
// edge on its inner cylinder.
TopoDS_Shape thinTube() { return BRepAlgoAPI_Cut(cylinder(5, 3), cylinder(4.6, 3)).Shape(); }

// The thin tube, triangulated to 0.05, as the STL file `name` of the scratch folder.
void writeThinTubeStl(const std::string& name) {
  TopoDS_Shape tube = thinTube();
  BRepMesh_IncrementalMesh(tube, 0.05);
  StlAPI_Writer writer;
  ASSERT_TRUE(writer.Write(tube, (scratch() / name).string().c_str()));
}

}  // namespace

TEST(NetgenProxy, QuadraticElementsThatFoldAreStraightenedUntilCalculixTakesThem) {
  // netgen puts the mid-nodes of a thin tube's boundary edges on its cylinders and says nothing
  // when an element folds: five of its 246 tetrahedra did, and ccx refused the mesh of a run
  // that had succeeded ("nonpositive jacobian determinant in element 25", and 122). Those five
  // get straight edges; the rest keep their curved ones.
  const TopoDS_Shape tube = thinTube();
  writeBrep(tube, "ngtube.brep");
  testing::internal::CaptureStdout();
  NgRun r = meshFile("ngtube.brep", kvMsh::MeshTopoSolid, 4, true);
  const std::string printed = testing::internal::GetCapturedStdout();
  ASSERT_EQ(r.result, 1);
  ASSERT_EQ(r.mesh->get_tetras_count(KMDataOrder_Quadratic), r.mesh->get_volumes_count());
  EXPECT_NE(printed.find("5 of 246 quadratic elements have a non-positive Jacobian after meshing; 5 quadratic "
                         "elements straightened"),
            std::string::npos)
      << printed;
  const double sum = volumeCalculixTakes(*r.mesh, (scratch() / "ngtube ccx, run").string());
  // Straight edges on the inner cylinder add a little volume, on the outer one they take some.
  EXPECT_NEAR(sum, volumeOf(tube), 0.02 * volumeOf(tube));
}

// A very coarse mesh of a flat cylinder (three or four sides to a circle): the centre of a side
// triangle lies nearer to a cap than to the cylinder, yet each triangle goes to the face its
// corners lie on, and the run succeeds.
TEST(NetgenProxy, CoarseCurvedFacesKeepTheirTriangles) {
  const TopoDS_Shape disc = cylinder(50, 10);
  writeBrep(disc, "ngdisc.brep");
  for (unsigned fineness : {0u, 1u}) {
    SCOPED_TRACE("fineness " + std::to_string(fineness));
    kvMsh::MeshHypSettings s;
    s.id = 4;
    s.topoType = kvMsh::MeshTopoSolid;
    s.shapeFile = "ngdisc.brep";
    s.maxElemSize = 40;
    s.fineness = fineness;
    NgRun r;
    MesherNetgen m;
    r.result = m.meshEntry(2, scratch().string(), kvMsh::MeshInputEntry(&s), r.mesh.get());
    ASSERT_EQ(r.result, 1);
    const VolumeStats v = volumeStats(*r.mesh);
    EXPECT_GT(v.tets, 0);
    EXPECT_GT(v.minVolume, 0.0);
    const double off = faceElementsOffTheirFaces(*r.mesh);
    EXPECT_GE(off, 0.0) << "a face element is bound to no face";
    EXPECT_LT(off, 1e-6);
  }
}

// The proxy mesher's run equals nglib's own run of the same file and parameters. netgen keeps
// state inside the library that survives Ng_Exit: the first run of a process differs from
// the later ones, so both runs compared here follow a first one.
// With and without optimisation. netgen's volume stage reads its optimisation steps, not its
// flag: a region not to be optimised was optimised all the same (682 tetrahedra where netgen
// without optimisation gives 775).
TEST(NetgenProxy, MatchesAPlainNglibRun) {
  const TopoDS_Shape c = cylinder(4, 10);
  const std::string brep = writeBrep(c, "ngpeer.brep");
  struct Counts {
    int np = 0, nse = 0, ne = 0;
  };
  auto plain = [&](bool optimise) {
    kvMsh::NETGENPlugin_NetgenLibWrapper wrapper;  // opens the library, quiet output
    nglib::Ng_OCC_Geometry* g = nglib::Ng_OCC_Load_BREP(brep.c_str());
    nglib::Ng_Mesh* m = nglib::Ng_NewMesh();
    nglib::Ng_Meshing_Parameters mp;
    mp.maxh = 2.0;
    mp.minh = kvMsh::NgProxyMesher::GetDefaultMinSize(c, 2.0);
    mp.grading = 0.3;
    mp.elementsperedge = 1.0;
    mp.elementspercurve = 3.0;  // a new criterion's radius density
    mp.optsurfmeshenable = 0;
    mp.optvolmeshenable = optimise ? 1 : 0;
    if (!optimise) mp.optsteps_3d = 0;
    mp.second_order = 0;
    EXPECT_EQ(nglib::Ng_OCC_SetLocalMeshSize(g, m, &mp), nglib::NG_OK);
    EXPECT_EQ(nglib::Ng_OCC_GenerateEdgeMesh(g, m, &mp), nglib::NG_OK);
    EXPECT_EQ(nglib::Ng_OCC_GenerateSurfaceMesh(g, m, &mp), nglib::NG_OK);
    EXPECT_EQ(nglib::Ng_GenerateVolumeMesh(m, &mp), nglib::NG_OK);
    const Counts counts{nglib::Ng_GetNP(m), nglib::Ng_GetNSE(m), nglib::Ng_GetNE(m)};
    nglib::Ng_DeleteMesh(m);
    nglib::Ng_OCC_DeleteGeometry(g);
    return counts;
  };
  plain(true);
  std::map<bool, Counts> peers;
  for (bool optimise : {true, false}) {
    NgRun r = meshFile("ngpeer.brep", kvMsh::MeshTopoSolid, 2.0, false, optimise);
    ASSERT_EQ(r.result, 1) << optimise;
    const Counts peer = peers[optimise] = plain(optimise);
    EXPECT_EQ(r.mesh->get_volumes_count(), peer.ne) << optimise;
    EXPECT_EQ(r.mesh->get_number_of_faces(), peer.nse) << optimise;
    EXPECT_EQ(r.mesh->get_number_of_nodes(), peer.np) << optimise;
  }
  // The two peers differ, so that the comparison tells the two runs apart.
  EXPECT_NE(peers[true].ne, peers[false].ne);
}

TEST(NetgenProxy, ShellTopologyGivesASurfaceMesh) {
  writeBrep(box(10, 10, 10), "ngshell.brep");
  NgRun r = meshFile("ngshell.brep", kvMsh::MeshTopoShell, 4);
  ASSERT_EQ(r.result, 1);
  EXPECT_EQ(r.mesh->get_volumes_count(), 0);
  EXPECT_GT(r.mesh->get_number_of_faces(), 12);
  EXPECT_NEAR(enclosedVolume(*r.mesh), 1000, 1e-6);
}

// A size on an edge of a 100 x 50 plate with a hole of radius 10, meshed as a shell at the size
// 5, gives that edge segments of about the size, the hole's edge as each straight side. (netgen
// raised each local size to the smallest size of its run, here 1.7 from the plate's shape: the
// hole got 38 segments for the 126 asked, a side none.)
TEST(NetgenProxy, AnEdgeSizeBelowTheDefaultSmallestSizeHolds) {
  const TopoDS_Shape plate =
      BRepAlgoAPI_Cut(BRepBuilderAPI_MakeFace(gp_Pln(), 0, 100, 0, 50).Face(),
                      BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(50, 25, -1), gp_Dir(0, 0, 1)), 10, 2).Shape())
          .Shape();
  writeBrep(plate, "ngholeplate.brep");
  TopTools_IndexedMapOfShape edges;
  TopExp::MapShapes(plate, TopAbs_EDGE, edges);
  ASSERT_EQ(edges.Extent(), 5);
  for (int tag = 1; tag <= edges.Extent(); ++tag) {
    const TopoDS_Edge& edge = TopoDS::Edge(edges(tag));
    const double length = GCPnts_AbscissaPoint::Length(BRepAdaptor_Curve(edge));
    SCOPED_TRACE("edge " + std::to_string(tag) + " of length " + std::to_string(length));
    kvMsh::MeshInputEntry e = ngEntry("ngholeplate.brep", kvMsh::MeshTopoShell, 5);
    kvMsh::MeshSettingSizing sizing(7);
    sizing.setEntities({"Edge" + std::to_string(tag)});
    sizing.sizeMax = 0.5;
    e.getSettings().setSizing(7, sizing);
    NgRun r;
    MesherNetgen m;
    r.result = m.meshEntry(2, scratch().string(), e, r.mesh.get());
    ASSERT_EQ(r.result, 1);
    TopTools_IndexedMapOfShape meshed;
    TopExp::MapShapes(r.mesh->get_shape_of_mesh(), TopAbs_EDGE, meshed);
    const KMESHDataSubmesh* sm = r.mesh->get_data_mesh()->MeshElements(meshed(tag));
    ASSERT_NE(sm, nullptr);
    EXPECT_NEAR(sm->get_elements_count(), length / 0.5, 0.15 * length / 0.5);
  }
}

TEST(NetgenProxy, StepFilesAreMeshedAndSeveralShapesAreRefused) {
  auto writeStep = [](const std::string& name, std::initializer_list<TopoDS_Shape> shapes) {
    Handle(TDocStd_Document) doc;
    XCAFApp_Application::GetApplication()->NewDocument("MDTFXCAF", doc);
    Handle(XCAFDoc_ShapeTool) tool = XCAFDoc_DocumentTool::ShapeTool(doc->Main());
    for (const TopoDS_Shape& s : shapes) tool->AddShape(s);
    STEPCAFControl_Writer writer;
    writer.Transfer(doc, STEPControl_AsIs);
    writer.Write((scratch() / name).string().c_str());
    XCAFApp_Application::GetApplication()->Close(doc);
  };
  writeStep("ngone.step", {box(5, 5, 5)});
  NgRun one = meshFile("ngone.step", kvMsh::MeshTopoSolid, 2);
  EXPECT_EQ(one.result, 1);
  EXPECT_NEAR(volumeStats(*one.mesh).volume, 125, 1e-6);

  TopoDS_Shape far = box(1, 1, 1);
  gp_Trsf t;
  t.SetTranslation(gp_Vec(20, 0, 0));
  far.Move(TopLoc_Location(t));
  writeStep("ngtwo.step", {box(1, 1, 1), far});
  EXPECT_EQ(meshFile("ngtwo.step", kvMsh::MeshTopoSolid, 2).result, 11);
}

TEST(NetgenProxy, HostileGeometryGivesACode) {
  std::ofstream(scratch() / "ngempty.brep") << "";
  std::ofstream(scratch() / "ngbad.step") << "ISO-10303-21;\n";
  std::ofstream(scratch() / "ngbad.stl") << "solid x\nfacet nonsense\n";
  struct Case {
    const char* file;
    kvMsh::MeshTopoType topo;
    int code;
  } cases[] = {{"ngempty.brep", kvMsh::MeshTopoSolid, 7},
               {"ngbad.step", kvMsh::MeshTopoSolid, 7},
               {"missing.brep", kvMsh::MeshTopoSolid, 7},
               {"part.stl", kvMsh::MeshTopoSolid, 7},
               {"ngbad.stl", kvMsh::MeshTopoStl3d, 7},
               {"missing.stl", kvMsh::MeshTopoStlShell, 7}};
  for (const Case& c : cases) {
    NgRun r = meshFile(c.file, c.topo, 2);
    EXPECT_EQ(r.result, c.code) << c.file;
    EXPECT_EQ(r.mesh->get_number_of_nodes(), 0) << c.file;
  }
  // A face only, meshed as a solid: netgen has nothing to fill.
  TopTools_IndexedMapOfShape faces;
  TopExp::MapShapes(box(), TopAbs_FACE, faces);
  writeBrep(faces(1), "ngface.brep");
  NgRun face = meshFile("ngface.brep", kvMsh::MeshTopoSolid, 3);
  EXPECT_EQ(face.result, 0);
  KMESHSubmesh* sm = face.mesh->GetSubMeshContaining(face.mesh->get_shape_of_mesh());
  ASSERT_NE(sm, nullptr);
  ASSERT_TRUE(sm->get_meshing_error());
  EXPECT_EQ(sm->get_meshing_error()->code, COMPERR_ALGO_FAILED);
}

TEST(NetgenProxy, SizesAndRefinementGiveEdgesOfThatLength) {
  // The region's size and refinement reach netgen in the model's unit: the tetrahedra of a 10
  // cube have a mean edge near the size divided by the refinement.
  writeBrep(box(10, 10, 10), "ngedges.brep");
  for (const auto& [size, refinement] : {std::pair{2.0, 1.0}, {1.0, 1.0}, {2.0, 2.0}}) {
    kvMsh::MeshInputEntry e = ngEntry("ngedges.brep", kvMsh::MeshTopoSolid, size);
    e.getSettings().refinement = refinement;
    std::unique_ptr<KMESHMesh> mesh(newMesh(4));
    MesherNetgen m;
    ASSERT_EQ(m.meshEntry(2, scratch().string(), e, mesh.get()), 1);
    const double edge = meanTetEdgeLength(*mesh) / (size / refinement);
    EXPECT_GT(edge, 0.85) << size << " / " << refinement;
    EXPECT_LT(edge, 1.4) << size << " / " << refinement;
  }
}

TEST(NetgenProxy, ARegionGivesTheSameMeshWhateverRanBefore) {
  // netgen limits every face of a shape it loads to the maximum size of the run before: a 10
  // cube at size 2 gave 4285 tetrahedra with edges of the size 1 of the run before it, and 679
  // or 693 otherwise.
  writeBrep(box(10, 10, 10), "ngbefore.brep");
  const auto tetrahedra = [](double size) {
    NgRun r = meshFile("ngbefore.brep", kvMsh::MeshTopoSolid, size);
    EXPECT_EQ(r.result, 1) << size;
    return r.mesh->get_volumes_count();
  };
  const int first = tetrahedra(2);
  for (double before : {1.0, 4.0, 2.0}) {
    tetrahedra(before);
    EXPECT_EQ(tetrahedra(2), first) << "after a run at size " << before;
  }
}

TEST(NetgenProxy, AFaceSizeReachesAsFarAsTheGrowthRateLetsIt) {
  // A 10 cube at size 2 with one face at 0.5: the size grows away from the face at the
  // region's growth rate, so that 6 to 10 away the elements are near the region's size at the
  // moderate growth 0.3 and still well below it at 0.1.
  writeBrep(box(10, 10, 10), "nggrowth.brep");
  std::map<double, std::pair<double, double>> edges;  // growth: near the face, far from it
  for (double growth : {0.3, 0.1}) {
    kvMsh::MeshInputEntry e = ngEntry("nggrowth.brep", kvMsh::MeshTopoSolid, 2);
    e.getSettings().fineness = 5;
    e.getSettings().growthRate = growth;
    kvMsh::MeshSettingSizing sizing(5);
    sizing.entityType = "Face";
    sizing.entityTags = {1};
    sizing.sizeMax = 0.5;
    e.getSettings().setSizing(5, sizing);
    std::unique_ptr<KMESHMesh> mesh(newMesh(4));
    MesherNetgen m;
    ASSERT_EQ(m.meshEntry(2, scratch().string(), e, mesh.get()), 1) << growth;
    edges[growth] = {meanTetEdgeLength(*mesh, 0, 1), meanTetEdgeLength(*mesh, 6, 10)};
  }
  for (const auto& [growth, e] : edges) EXPECT_LT(e.first, 0.75) << growth;
  EXPECT_GT(edges[0.3].second, 0.9 * 2);
  EXPECT_LT(edges[0.1].second, 0.75 * edges[0.3].second);
}

TEST(NetgenProxy, AnEmptyShapeFailsWithItsReason) {
  // A BREP file of an empty compound: netgen's bounding box of it threw an Open CASCADE
  // exception out of the run, which ended the mesher program.
  BRep_Builder b;
  TopoDS_Compound nothing;
  b.MakeCompound(nothing);
  writeBrep(nothing, "ngnothing.brep");
  for (kvMsh::MeshTopoType topo : {kvMsh::MeshTopoSolid, kvMsh::MeshTopoShell}) {
    testing::internal::CaptureStderr();
    NgRun r;
    EXPECT_NO_THROW(r = meshFile("ngnothing.brep", topo, 2)) << topo;
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(r.result, 0) << topo;
    EXPECT_EQ(r.mesh->get_number_of_nodes(), 0) << topo;
    EXPECT_NE(err.find("Error: netgen: Netgen cannot mesh an empty shape"), std::string::npos)
        << err;
  }
}

TEST(NetgenProxy, AShapeWithoutFacesFailsWithItsReason) {
  // The two lines of a beam: netgen's edge stage failed with "Error in netgen at edge meshing"
  // and no word of why, whatever the region's kind.
  BRep_Builder b;
  TopoDS_Compound lines;
  b.MakeCompound(lines);
  b.Add(lines, BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(10, 0, 0)).Edge());
  b.Add(lines, BRepBuilderAPI_MakeEdge(gp_Pnt(10, 0, 0), gp_Pnt(10, 10, 0)).Edge());
  writeBrep(lines, "nglines.brep");
  for (kvMsh::MeshTopoType topo : {kvMsh::MeshTopoBeam, kvMsh::MeshTopoTruss, kvMsh::MeshTopoSolid}) {
    testing::internal::CaptureStderr();
    NgRun r = meshFile("nglines.brep", topo, 2);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(r.result, 0) << topo;
    EXPECT_NE(err.find("Error: netgen: Netgen meshes faces and solids only, and the shape has no face (2 edges)"),
              std::string::npos)
        << topo << ": " << err;
  }
}

TEST(NetgenProxy, FacesOpenCascadeCannotTriangulateAreRefused) {
  // A face whose wire crosses itself has no triangulation, which netgen's local sizes read
  // without a check: the run is refused before netgen sees the shape, naming the face.
  BRepBuilderAPI_MakePolygon crossing(gp_Pnt(20, 0, 0), gp_Pnt(30, 10, 0), gp_Pnt(30, 0, 0),
                                      gp_Pnt(20, 10, 0), true);
  const TopoDS_Face bowTie = BRepBuilderAPI_MakeFace(gp_Pln(), crossing.Wire()).Face();
  BRep_Builder b;
  TopoDS_Compound faces;
  b.MakeCompound(faces);
  b.Add(faces, BRepBuilderAPI_MakeFace(gp_Pln(), 0, 10, 0, 10).Face());
  b.Add(faces, bowTie);
  writeBrep(faces, "bowtie.brep");
  NgRun r = meshFile("bowtie.brep", kvMsh::MeshTopoShell, 2);
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(r.mesh->get_number_of_faces(), 0);
  KMESHSubmesh* sm = r.mesh->GetSubMeshContaining(r.mesh->get_shape_of_mesh());
  ASSERT_NE(sm, nullptr);
  ASSERT_TRUE(sm->get_meshing_error());
  EXPECT_EQ(sm->get_meshing_error()->code, COMPERR_BAD_SHAPE);
  EXPECT_NE(sm->get_meshing_error()->comment.find("face 2"), std::string::npos)
      << sm->get_meshing_error()->comment;
}

// A failed run says why on standard error, where the command-line mesher's user sees it; the
// sub-mesh that also holds the reason ends with the process.
TEST(NetgenProxy, AFailedRunSaysWhyOnStandardError) {
  BRepBuilderAPI_MakePolygon crossing(gp_Pnt(20, 0, 0), gp_Pnt(30, 10, 0), gp_Pnt(30, 0, 0),
                                      gp_Pnt(20, 10, 0), true);
  BRep_Builder b;
  TopoDS_Compound faces;
  b.MakeCompound(faces);
  b.Add(faces, BRepBuilderAPI_MakeFace(gp_Pln(), 0, 10, 0, 10).Face());
  b.Add(faces, BRepBuilderAPI_MakeFace(gp_Pln(), crossing.Wire()).Face());
  writeBrep(faces, "bowtie-said.brep");
  testing::internal::CaptureStderr();
  NgRun r = meshFile("bowtie-said.brep", kvMsh::MeshTopoShell, 2);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(r.result, 0);
  EXPECT_NE(err.find("Error: netgen: Netgen cannot mesh face 2"), std::string::npos) << err;

  // A run that succeeds says nothing of the kind.
  writeBrep(box(10, 20, 30), "box-said.brep");
  testing::internal::CaptureStderr();
  NgRun ok = meshFile("box-said.brep", kvMsh::MeshTopoSolid, 6);
  const std::string quiet = testing::internal::GetCapturedStderr();
  EXPECT_EQ(ok.result, 1);
  EXPECT_EQ(quiet.find("Error"), std::string::npos) << quiet;
}

TEST(NetgenProxy, LogFolderLivesForTheRunOnly) {
  const std::filesystem::path folder = scratch() / "ngrun";
  std::filesystem::create_directories(folder);
  unsetenv("KEEP_NETGEN_OUTPUT");
  std::streambuf* before = std::cout.rdbuf();
  std::string logName;
  {
    kvMsh::NETGENPlugin_NetgenLibWrapper w(folder.string());
    logName = w.getOutputFileName();
    ASSERT_FALSE(logName.empty());
    EXPECT_EQ(std::filesystem::path(logName).filename().string(),
              "NETGEN_LOG_" + std::to_string(getpid()) + ".out");
    EXPECT_NE(std::filesystem::path(logName).parent_path(), folder);  // a private folder
    const auto perms = std::filesystem::status(logName).permissions();
    EXPECT_EQ(perms & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::cout << "into the log" << std::endl;
    EXPECT_NE(std::cout.rdbuf(), before);
  }
  EXPECT_EQ(std::cout.rdbuf(), before);
  EXPECT_FALSE(std::filesystem::exists(logName));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(logName).parent_path()));
  EXPECT_TRUE(std::filesystem::is_empty(folder));

  setenv("KEEP_NETGEN_OUTPUT", "", 1);
  {
    kvMsh::NETGENPlugin_NetgenLibWrapper w(folder.string());
    EXPECT_TRUE(w.getOutputFileName().empty());
    EXPECT_EQ(std::cout.rdbuf(), before);
  }
  unsetenv("KEEP_NETGEN_OUTPUT");
  EXPECT_TRUE(std::filesystem::is_empty(folder));
  kvMsh::NETGENPlugin_ngMeshInfo none(nullptr);
  EXPECT_EQ(none.nodeCount + none.segmentCount + none.faceCount + none.volumeCount, 0);
}

namespace {
// Runs `body` in a forked child whose standard error is collected in `err`; the child's wait
// status, or -1 when no child could be made.
int inChild(const std::function<void()>& body, std::string& err) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return -1;
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    ::dup2(pipeEnds[1], STDERR_FILENO);
    ::close(pipeEnds[0]);
    body();
    ::_exit(0);
  }
  ::close(pipeEnds[1]);
  char buffer[512];
  for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) err.append(buffer, std::size_t(n));
  ::close(pipeEnds[0]);
  int status = 0;
  return ::waitpid(child, &status, 0) == child ? status : -1;
}
}  // namespace

// netgen can end the process with a fatal signal (its volume stage on a 100 x 100 x 0.01 plate
// at size 1): the private folders of the run go with it and standard error says which signal
// ended the run, and the process still ends by that signal. (Each crash left netgen's log in
// the project folder and the copy of the shape in the temporary folder, and said nothing.)
TEST(NetgenProxy, AFatalSignalInARunRemovesItsFoldersAndSaysSo) {
  struct Case {
    const char* name;
    int signal;
    void (*crash)();
  };
  const Case cases[] = {
      // A store into a page that allows no access: a real memory fault, which the undefined
      // behaviour checks of a sanitizer build do not stop first as they do a null store.
      {"fault", SIGSEGV,
       [] {
         void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
         if (page == MAP_FAILED) ::_exit(3);
         *static_cast<volatile int*>(page) = 1;
       }},
      {"abort", SIGABRT, [] { std::abort(); }},
      {"bus", SIGBUS, [] { ::raise(SIGBUS); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path project = scratch() / (std::string("crash-project-") + c.name);
    const std::filesystem::path temporary = scratch() / (std::string("crash-tmp-") + c.name);
    std::filesystem::remove_all(project);
    std::filesystem::remove_all(temporary);
    std::filesystem::create_directories(project);
    std::filesystem::create_directories(temporary);
    std::string err;
    const int status = inChild(
        [&] {
          ::setenv("KORVAN_TMP_DIR", temporary.c_str(), 1);
          kvMsh::NgPrivateFolder log(project.string());
          kvMsh::NgPrivateFolder shape;
          std::ofstream(log.getPath() + "/NETGEN_LOG.out") << "SwapImprove\n";
          std::ofstream(shape.getPath() + "/shape.brep") << "DBRep_DrawableShape\n";
          c.crash();
        },
        err);
    ASSERT_NE(status, -1);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), c.signal);
    EXPECT_TRUE(std::filesystem::is_empty(project)) << err;
    EXPECT_TRUE(std::filesystem::is_empty(temporary)) << err;
    EXPECT_NE(err.find("Error: netgen: the meshing run was ended by signal " + std::to_string(c.signal) + " ("),
              std::string::npos)
        << err;
  }

  // Outside a run the signals keep the handling they had.
  struct sigaction before = {}, during = {}, after = {};
  ::sigaction(SIGSEGV, nullptr, &before);
  {
    kvMsh::NgPrivateFolder folder;
    ::sigaction(SIGSEGV, nullptr, &during);
    EXPECT_NE(during.sa_handler, before.sa_handler);
  }
  ::sigaction(SIGSEGV, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
}

namespace {
volatile sig_atomic_t caughtStop = 0;
void catchStop(int) { caughtStop = 1; }
}  // namespace

// A stop signal the process ignores (SIGHUP under nohup, SIGINT in a job a shell started in the
// background) or handles itself does not end the run: such a signal keeps its handling during
// a run and leaves the run's folders in place. (Taken over, it emptied and removed the folders
// of the run, which went on without them, and said that no mesh was made.)
TEST(NetgenProxy, AStopSignalTheProcessIgnoresOrHandlesLeavesTheRunAlone) {
  const std::filesystem::path temporary = scratch() / "stop-kept-tmp";
  std::filesystem::remove_all(temporary);
  std::filesystem::create_directories(temporary);
  std::string err;
  const int status = inChild(
      [&] {
        ::setenv("KORVAN_TMP_DIR", temporary.c_str(), 1);
        ::signal(SIGHUP, SIG_IGN);
        struct sigaction own = {};
        own.sa_handler = catchStop;
        sigemptyset(&own.sa_mask);
        ::sigaction(SIGINT, &own, nullptr);
        int failures = 0;
        {
          kvMsh::NgPrivateFolder folder;
          std::ofstream(folder.getPath() + "/shape.brep") << "DBRep_DrawableShape\n";
          struct sigaction during = {};
          ::sigaction(SIGHUP, nullptr, &during);
          if (during.sa_handler != SIG_IGN) failures |= 1;
          ::sigaction(SIGINT, nullptr, &during);
          if (during.sa_handler != catchStop) failures |= 2;
          ::raise(SIGHUP);
          ::raise(SIGINT);
          if (!caughtStop) failures |= 4;
          if (!std::filesystem::exists(folder.getPath() + "/shape.brep")) failures |= 8;
        }
        struct sigaction after = {};
        ::sigaction(SIGINT, nullptr, &after);
        if (after.sa_handler != catchStop) failures |= 16;
        ::_exit(failures);
      },
      err);
  ASSERT_TRUE(status != -1 && WIFEXITED(status)) << status << " " << err;
  EXPECT_EQ(WEXITSTATUS(status), 0) << err;
  EXPECT_EQ(err.find("stopped by signal"), std::string::npos) << err;
  EXPECT_TRUE(std::filesystem::is_empty(temporary)) << err;
}

// A run killed outright (SIGKILL: a cancelled or timed-out mesher) cannot remove its folders,
// its log's in the project folder and its shape's in the temporary folder: the next run's take
// them away, and leave a folder that a run still going on holds and a folder of another name.
// (Every killed run left one of each, for good.)
TEST(NetgenProxy, TheFoldersOfAKilledRunGoWithTheNextRun) {
  const std::filesystem::path project = scratch() / "killed-project";
  const std::filesystem::path temporary = scratch() / "killed-tmp";
  for (const auto& dir : {project, temporary}) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  std::filesystem::create_directories(project / "korvan_ng_kept");
  const auto names = [](const std::filesystem::path& dir) {
    std::set<std::string> found;
    for (const auto& e : std::filesystem::directory_iterator(dir)) found.insert(e.path().filename().string());
    return found;
  };
  const char* before = std::getenv("KORVAN_TMP_DIR");
  const std::string previous = before ? before : "";
  ::setenv("KORVAN_TMP_DIR", temporary.c_str(), 1);
  {
    kvMsh::NgPrivateFolder running(project.string());
    ASSERT_TRUE(running.isValid());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      kvMsh::NgPrivateFolder log(project.string());
      kvMsh::NgPrivateFolder shape;
      std::ofstream(log.getPath() + "/NETGEN_LOG.out") << "SwapImprove\n";
      std::ofstream(shape.getPath() + "/shape.brep") << "DBRep_DrawableShape\n";
      ::raise(SIGKILL);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    ASSERT_EQ(names(project).size(), 3u);
    ASSERT_EQ(names(temporary).size(), 1u);

    kvMsh::NgPrivateFolder log(project.string());
    kvMsh::NgPrivateFolder shape;
    const std::string own = std::filesystem::path(running.getPath()).filename().string();
    EXPECT_EQ(names(project), (std::set<std::string>{"korvan_ng_kept", own,
                                                     std::filesystem::path(log.getPath()).filename().string()}));
    EXPECT_EQ(names(temporary), std::set<std::string>{std::filesystem::path(shape.getPath()).filename().string()});
  }
  if (before) ::setenv("KORVAN_TMP_DIR", previous.c_str(), 1);
  else ::unsetenv("KORVAN_TMP_DIR");
  EXPECT_EQ(names(project), std::set<std::string>{"korvan_ng_kept"});
  EXPECT_TRUE(std::filesystem::is_empty(temporary));
}

// The count that follows the first section keyword of a netgen volume file that begins with
// `keyword` ("surfaceelements" has variants by geometry); -1 when there is none.
int volFileCount(const std::string& path, const std::string& keyword) {
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(keyword, 0) == 0) {
      int n = -1;
      in >> n;
      return n;
    }
  return -1;
}

TEST(NetgenProxy, SnapshotCountsWhatTheMeshHolds) {
  // A snapshot after each stage of a box agrees with the counts netgen writes to its file.
  const std::string brep = writeBrep(box(4, 4, 4), "snapshot.brep");
  const std::string vol = (scratch() / "snapshot.vol").string();
  setenv("KEEP_NETGEN_OUTPUT", "", 1);
  nglib::Ng_Init();
  nglib::Ng_OCC_Geometry* g = nglib::Ng_OCC_Load_BREP(brep.c_str());
  ASSERT_NE(g, nullptr);
  nglib::Ng_Mesh* m = nglib::Ng_NewMesh();
  nglib::Ng_Meshing_Parameters mp;
  mp.maxh = 2;
  mp.optsurfmeshenable = 0;
  nglib::Ng_OCC_SetLocalMeshSize(g, m, &mp);
  ASSERT_EQ(nglib::Ng_OCC_GenerateEdgeMesh(g, m, &mp), nglib::NG_OK);
  const kvMsh::NETGENPlugin_ngMeshInfo edges(m);
  nglib::Ng_OCC_GenerateSurfaceMesh(g, m, &mp);
  ASSERT_EQ(nglib::Ng_GenerateVolumeMesh(m, &mp), nglib::NG_OK);
  const kvMsh::NETGENPlugin_ngMeshInfo all(m);
  nglib::Ng_SaveMesh(m, vol.c_str());
  nglib::Ng_DeleteMesh(m);
  nglib::Ng_OCC_DeleteGeometry(g);
  nglib::Ng_Exit();
  unsetenv("KEEP_NETGEN_OUTPUT");

  EXPECT_GT(edges.segmentCount, 12);  // every edge of the box in two segments or more
  EXPECT_EQ(edges.faceCount, 0);
  EXPECT_EQ(edges.volumeCount, 0);
  EXPECT_EQ(all.nodeCount, volFileCount(vol, "points"));
  EXPECT_EQ(all.segmentCount, volFileCount(vol, "edgesegmentsgi2"));
  EXPECT_EQ(all.faceCount, volFileCount(vol, "surfaceelements"));
  EXPECT_EQ(all.volumeCount, volFileCount(vol, "volumeelements"));
  EXPECT_GT(all.volumeCount, 0);
}

TEST(NetgenProxy, CancelStopsTheRunWithoutErrors) {
  const TopoDS_Shape b = box(10, 10, 10);
  std::unique_ptr<KMESHMesh> mesh(newMesh());
  mesh->set_mesh_shape(b);
  kvMsh::NgProxyMesher proxy(mesh.get(), b, true);
  proxy.terminate();
  EXPECT_FALSE(proxy.run_meshing("", 0));
  kvMsh::NgProxyMesher::terminateRequest().store(false);
  KMESHSubmesh* sm = mesh->GetSubMeshContaining(b);
  EXPECT_TRUE(!sm || !sm->get_meshing_error() || sm->get_meshing_error()->IsOK());
}

// The stop request is process-wide: a run cancelled earlier in the process leaves it set, and
// the driver's next runs, of a shape and of an STL surface, still give their meshes (they
// stopped after the analysis and gave none).
TEST(NetgenProxy, AnEarlierCancelDoesNotStopLaterRuns) {
  writeTextStl("ngaftercancel.stl", true);
  NgProxyCriteria criteria(1, 9200, KMESHCreator::get());
  criteria.set_max_element_size(3);
  criteria.setQuadratic(false);
  criteria.setOptimized(false);
  MesherNetgen m;
  const TopoDS_Shape b = box(6, 6, 6);
  for (const char* kind : {"shape", "stl"}) {
    std::unique_ptr<KMESHMesh> cancelled(newMesh());
    cancelled->set_mesh_shape(b);
    kvMsh::NgProxyMesher proxy(cancelled.get(), b, true);
    proxy.terminate();
    EXPECT_FALSE(proxy.run_meshing("", 0)) << kind;
    std::unique_ptr<KMESHMesh> later(newMesh());
    const int result =
        std::string(kind) == "shape"
            ? m.runMeshStepMemoryWS(b, kvMsh::MeshTopoSolid, true, 0, &criteria, later.get())
            : m.runMeshSTLFileWS((scratch() / "ngaftercancel.stl").string(), false, 0, &criteria,
                                 later.get());
    EXPECT_EQ(result, 1) << kind;
    EXPECT_GT(later->get_volumes_count(), 0) << kind;
  }
  kvMsh::NgProxyMesher::terminateRequest().store(false);
}

TEST(NetgenStl, ClosedSurfacesGiveTetrahedraAndShellsStaySurfaces) {
  writeTextStl("ngcube.stl", true);
  writeTextStl("ngopen.stl", false);
  const std::filesystem::path cwd = std::filesystem::current_path();
  std::filesystem::remove(cwd / "test.vol");
  NgRun closed = meshFile("ngcube.stl", kvMsh::MeshTopoStl3d, 3, false, false);
  ASSERT_EQ(closed.result, 1);
  const VolumeStats s = volumeStats(*closed.mesh);
  EXPECT_GT(s.tets, 10);
  EXPECT_GT(s.minVolume, 0.0);
  EXPECT_NEAR(s.volume, 1000, 1e-3);
  EXPECT_TRUE(std::filesystem::exists(scratch() / "test.vol"));
  EXPECT_FALSE(std::filesystem::exists(cwd / "test.vol"));

  // A shell region is re-meshed as a surface and gets no volume elements; netgen's STL
  // geometry refuses an open surface, which fails the run without a crash.
  NgRun shell = meshFile("ngcube.stl", kvMsh::MeshTopoStlShell, 3, false, false);
  EXPECT_EQ(shell.result, 1);
  EXPECT_EQ(shell.mesh->get_volumes_count(), 0);
  EXPECT_GT(shell.mesh->get_number_of_faces(), 12);
  NgRun open = meshFile("ngopen.stl", kvMsh::MeshTopoStlShell, 3, false, false);
  EXPECT_EQ(open.result, 0);
}

// A size on the body of an STL region is the size of the whole surface, the smaller of two: the
// mesh is the one of that size. (The STL mesher left body sizes out: a cube sized at 1.5 was
// meshed at the region's 4, 91 tetrahedra where 1.5 gives 1432.)
TEST(NetgenStl, ABodySizeIsTheSizeOfTheWholeSurface) {
  writeTextStl("ngcubebody.stl", true);
  for (kvMsh::MeshTopoType topo : {kvMsh::MeshTopoStl3d, kvMsh::MeshTopoStlShell}) {
    NgRun plain = meshFile("ngcubebody.stl", topo, 1.5, false, false);
    ASSERT_EQ(plain.result, 1) << topo;
    kvMsh::MeshInputEntry e = ngEntry("ngcubebody.stl", topo, 4, false, false);
    for (const auto& [key, size] : {std::pair{5u, 3.0}, {6u, 1.5}}) {
      kvMsh::MeshSettingSizing sizing(key);
      sizing.setEntities({"Body1"});
      sizing.sizeMax = size;
      e.getSettings().setSizing(key, sizing);
    }
    NgRun sized;
    MesherNetgen m;
    sized.result = m.meshEntry(2, scratch().string(), e, sized.mesh.get());
    ASSERT_EQ(sized.result, 1) << topo;
    EXPECT_EQ(sized.mesh->get_number_of_nodes(), plain.mesh->get_number_of_nodes()) << topo;
    EXPECT_EQ(sized.mesh->get_number_of_faces(), plain.mesh->get_number_of_faces()) << topo;
    EXPECT_EQ(sized.mesh->get_volumes_count(), plain.mesh->get_volumes_count()) << topo;
  }
}

// A closed STL written inside out (every triangle turned, its normals pointing in) is the same
// solid: netgen meshes it as the cube it bounds, with forward tetrahedra (netgen's volume mesher
// stopped on it, and the run failed).
TEST(NetgenStl, AnInsideOutClosedSurfaceGivesTheSolidItBounds) {
  const std::string cube = writeTextStl("nginverted.stl", true);
  std::string text;
  {
    std::ifstream in(cube);
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
  }
  // The second and the third vertex line of each facet change places.
  std::istringstream lines(text);
  std::ostringstream turned;
  std::string line, held;
  int vertex = 0;
  while (std::getline(lines, line)) {
    if (line.rfind("vertex", 0) != 0) {
      turned << line << '\n';
      continue;
    }
    ++vertex;
    if (vertex % 3 == 2) {
      held = line;
      continue;
    }
    turned << line << '\n';
    if (vertex % 3 == 0) turned << held << '\n';
  }
  std::ofstream(cube) << turned.str();
  NgRun run = meshFile("nginverted.stl", kvMsh::MeshTopoStl3d, 3, false, false);
  ASSERT_EQ(run.result, 1);
  const VolumeStats s = volumeStats(*run.mesh);
  EXPECT_GT(s.tets, 10);
  EXPECT_GT(s.minVolume, 0.0);
  EXPECT_NEAR(s.volume, 1000, 1e-3);
}

// The pieces of a closed STL take the side that their nesting gives them, whichever way the
// file turns their facets: a piece inside an odd number of others bounds a cavity. netgen fills
// the side a piece's facets face away from, so a cavity whose facets faced into the body was
// filled (a 10 cube with a 4 cube cavity came out of 1000 where 936 is the body's volume, the
// run a success), and a piece whose facets were half turned stopped netgen's volume mesher.
TEST(NetgenStl, EveryPieceOfAClosedSurfaceTakesTheSideItsNestingGivesIt) {
  const int t[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                        {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
  // The facets of the box from `lo` to `hi`, facing outwards; those from `turnedFrom` on
  // turned over.
  auto cube = [&](std::ostream& out, double lo, double hi, double shift, int turnedFrom) {
    const double c[2] = {lo, hi};
    const int corner[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                              {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    for (int i = 0; i < 12; ++i) {
      const bool turned = i >= turnedFrom;
      const int order[3] = {0, turned ? 2 : 1, turned ? 1 : 2};
      out << "facet normal 0 0 0\nouter loop\n";
      for (int k : order) {
        const int* q = corner[t[i][k]];
        out << "vertex " << c[q[0]] + shift << ' ' << c[q[1]] << ' ' << c[q[2]] << '\n';
      }
      out << "endloop\nendfacet\n";
    }
  };
  struct Piece {
    double lo, hi, shift;
    int turnedFrom;  // 12: as written, facing outwards; 0: all turned
  };
  struct Case {
    const char* name;
    std::vector<Piece> pieces;
    double volume;
  } cases[] = {
      {"ngcavity.stl", {{0, 10, 0, 12}, {3, 7, 0, 0}}, 936},         // cavity facing into it
      {"ngcavityout.stl", {{0, 10, 0, 12}, {3, 7, 0, 12}}, 936},     // cavity facing the body
      {"ngcavityinverted.stl", {{0, 10, 0, 0}, {3, 7, 0, 12}}, 936}, // the whole file turned
      {"ngcavityallout.stl", {{0, 10, 0, 0}, {3, 7, 0, 0}}, 936},    // both facing in
      {"ngtwocubes.stl", {{0, 10, 0, 12}, {0, 10, 20, 0}}, 2000},    // the second turned
      {"nghalfturned.stl", {{0, 10, 0, 6}}, 1000},                   // six facets turned
      // A body inside the cavity lies in two pieces and faces outwards again, however the
      // file turns the three.
      {"ngisland.stl", {{0, 10, 0, 12}, {2, 8, 0, 12}, {4, 6, 0, 12}}, 1000 - 216 + 8},
      {"ngislandturned.stl", {{0, 10, 0, 0}, {2, 8, 0, 0}, {4, 6, 0, 0}}, 1000 - 216 + 8},
      {"ngislandmixed.stl", {{0, 10, 0, 6}, {2, 8, 0, 12}, {4, 6, 0, 0}}, 1000 - 216 + 8},
      // Two bodies side by side with a gap, the second turned and half turned.
      {"ngneighbours.stl", {{0, 10, 0, 12}, {0, 10, 11, 0}}, 2000},
      {"ngneighbourshalf.stl", {{0, 10, 0, 12}, {0, 10, 11, 6}}, 2000},
  };
  for (const Case& c : cases) {
    {
      std::ofstream out(scratch() / c.name);
      out << "solid pieces\n";
      for (const Piece& p : c.pieces) cube(out, p.lo, p.hi, p.shift, p.turnedFrom);
      out << "endsolid pieces\n";
    }
    NgRun run = meshFile(c.name, kvMsh::MeshTopoStl3d, 2.5, false, false);
    ASSERT_EQ(run.result, 1) << c.name;
    const VolumeStats s = volumeStats(*run.mesh);
    EXPECT_GT(s.minVolume, 0.0) << c.name;
    EXPECT_NEAR(s.volume, c.volume, 1e-3) << c.name;
    EXPECT_NEAR(enclosedVolume(*run.mesh), c.volume, 1e-3) << c.name << ": triangles face out of the body";
  }
}

TEST(NetgenStl, OptimiseRefinesAndQuadraticGivesSecondOrder) {
  writeTextStl("ngcube2.stl", true);
  NgRun plain = meshFile("ngcube2.stl", kvMsh::MeshTopoStl3d, 4, false, false);
  NgRun refined = meshFile("ngcube2.stl", kvMsh::MeshTopoStl3d, 4, false, true);
  ASSERT_EQ(plain.result, 1);
  ASSERT_EQ(refined.result, 1);
  EXPECT_EQ(refined.mesh->get_volumes_count(), 8 * plain.mesh->get_volumes_count());
  EXPECT_TRUE(std::filesystem::exists(scratch() / "test_ref.vol"));
  // Quadratic elements, also on the refined mesh: eight times the tetrahedra, all quadratic.
  for (bool optimise : {false, true}) {
    NgRun quadratic = meshFile("ngcube2.stl", kvMsh::MeshTopoStl3d, 4, true, optimise);
    ASSERT_EQ(quadratic.result, 1) << optimise;
    const VolumeStats q = volumeStats(*quadratic.mesh);
    EXPECT_EQ(q.tets, (optimise ? 8 : 1) * plain.mesh->get_volumes_count()) << optimise;
    EXPECT_EQ(quadratic.mesh->get_tetras_count(KMDataOrder_Quadratic), q.tets) << optimise;
    EXPECT_LT(q.maxMidGap, 1e-6) << optimise;
    EXPECT_GT(q.minVolume, 0.0) << optimise;
    EXPECT_NEAR(q.volume, 1000, 1e-6) << optimise;
  }
}

TEST(NetgenStl, QuadraticElementsThatFoldAreStraightenedUntilCalculixTakesThem) {
  // The same for the STL mesher, whose mid-nodes netgen puts on the triangles of the surface:
  // 20 of the 51 quadratic tetrahedra of a thin tube folded, and ccx refused the mesh of a run
  // that had succeeded ("nonpositive jacobian determinant in element 3"). Where the wall is
  // thinner than the bulge of an edge on the inner cylinder, that edge stays straight.
  ASSERT_NO_FATAL_FAILURE(writeThinTubeStl("ngtube.stl"));
  testing::internal::CaptureStdout();
  NgRun r = meshFile("ngtube.stl", kvMsh::MeshTopoStl3d, 4, true, false);
  const std::string printed = testing::internal::GetCapturedStdout();
  ASSERT_EQ(r.result, 1);
  ASSERT_EQ(r.mesh->get_tetras_count(KMDataOrder_Quadratic), r.mesh->get_volumes_count());
  EXPECT_NE(printed.find("20 of 51 quadratic elements have a non-positive Jacobian after meshing; 20 quadratic "
                         "elements straightened"),
            std::string::npos)
      << printed;
  EXPECT_GT(volumeCalculixTakes(*r.mesh, (scratch() / "ngstl ccx, run").string()), 0.0);
}

TEST(NetgenStl, ARefinementThatTurnsTetrahedraInsideOutFails) {
  // The optimise flag refines netgen's mesh once, and the refinement puts the new nodes of the
  // surface on its triangles: in a thin tube's mesh at size 4 that turned tetrahedra inside
  // out (the smallest volume -0.106) in a run that succeeded, and ccx refused the mesh. Such a
  // run fails; at size 2 the refined mesh is sound and ccx takes it.
  ASSERT_NO_FATAL_FAILURE(writeThinTubeStl("ngtube4.stl"));
  for (double size : {4.0, 2.0}) {
    SCOPED_TRACE("size " + std::to_string(size));
    NgRun r = meshFile("ngtube4.stl", kvMsh::MeshTopoStl3d, size, false, true);
    const bool sound = size < 3;
    EXPECT_EQ(r.result, sound ? 1 : 0);
    ASSERT_GT(r.mesh->get_volumes_count(), 0);
    std::string out;
    const std::vector<double> volumes =
        calculixElementVolumes(*r.mesh, (scratch() / ("ngstl4 ccx, size " + std::to_string(size))).string(), out);
    EXPECT_EQ(out.find("nonpositive jacobian") == std::string::npos, sound) << out.substr(std::min(out.size(), out.find("STEP")));
    EXPECT_EQ(volumes.size(), sound ? static_cast<std::size_t>(r.mesh->get_volumes_count()) : 0u);
  }
}

TEST(NetgenStl, AFailedRunSaysWhyOnStandardError) {
  // The reason of a failed STL run stayed with the mesher object: the run said only
  // "KorvanMesher: Meshing failed!".
  writeTextStl("ngopen-said.stl", false);
  writeTextStl("ngcube-said.stl", true);
  ASSERT_NO_FATAL_FAILURE(writeThinTubeStl("ngtube-said.stl"));
  struct Case {
    const char* file;
    kvMsh::MeshTopoType topo;
    double size;
    bool optimise;
    int result;
    const char* said;
  } cases[] = {{"ngopen-said.stl", kvMsh::MeshTopoStlShell, 3, false, 0, "Error: netgen: Error Initializing the STL Geometry"},
               {"ngtube-said.stl", kvMsh::MeshTopoStl3d, 4, true, 0,
                "Error: netgen: 26 of 408 tetrahedra are inside out after netgen's refinement"},
               {"ngcube-said.stl", kvMsh::MeshTopoStl3d, 3, false, 1, nullptr}};
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    NgRun r = meshFile(c.file, c.topo, c.size, false, c.optimise);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(r.result, c.result) << c.file;
    if (c.said) {
      EXPECT_NE(err.find(c.said), std::string::npos) << c.file << ": " << err;
    } else {
      EXPECT_EQ(err.find("Error"), std::string::npos) << c.file << ": " << err;
    }
  }
}

// Facets on the same three corners: netgen's STL geometry went round for ever on a triangle
// written back to back with itself (the whole surface) and refused a cube with a facet written
// twice without saying why. Both fail at once and name the facets; the cube alone is meshed.
// Each run is made in a child under a time limit, so that a run that does not end fails.
TEST(NetgenStl, FacetsOnTheSameCornersAreRefused) {
  const std::string cube = writeTextStl("ngdoubled-cube.stl", true);
  std::string cubeText;
  {
    std::ifstream in(cube);
    std::ostringstream all;
    all << in.rdbuf();
    cubeText = all.str();
  }
  const std::string body = cubeText.substr(cubeText.find('\n') + 1, cubeText.rfind("endsolid") - cubeText.find('\n') - 1);
  const std::string firstFacet = body.substr(0, body.find("endfacet") + 9);
  auto facet = [](const char* a, const char* b, const char* c) {
    return std::string("facet normal 0 0 0\nouter loop\nvertex ") + a + "\nvertex " + b + "\nvertex " + c +
           "\nendloop\nendfacet\n";
  };
  struct Case {
    const char* file;
    std::string facets;
    const char* said;  // null: meshed
  } cases[] = {
      {"ngbacktoback.stl", facet("0 0 0", "10 0 0", "0 10 0") + facet("0 0 0", "0 10 0", "10 0 0"),
       "Error: netgen: facets 1 and 2 of the STL surface lie on the same three corners"},
      {"ngtwice.stl", body + firstFacet, "Error: netgen: facets 1 and 13 of the STL surface lie on the same three corners"},
      {"ngsingle.stl", body, nullptr}};
  const std::string folder = scratch().string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::ofstream(scratch() / c.file) << "solid doubled\n" << c.facets << "endsolid doubled\n";
    for (kvMsh::MeshTopoType topo : {kvMsh::MeshTopoStl3d, kvMsh::MeshTopoStlShell}) {
      Viraz::IsolatedLimits limits;
      limits.seconds = 60;
      limits.memory = 4ULL << 30;
      const Viraz::IsolatedOutcome o = Viraz::runIsolated(
          [&](std::string& out) {
            // The child's own scratch folder is another one: the file is in this process's.
            std::ostringstream said;
            std::streambuf* old = std::cerr.rdbuf(said.rdbuf());
            NgRun r;
            MesherNetgen m;
            r.result = m.meshEntry(2, folder, ngEntry(c.file, topo, 3, false, false), r.mesh.get());
            std::cerr.rdbuf(old);
            out = r.result == 1 ? std::to_string(r.mesh->get_number_of_faces()) : said.str();
            return r.result == 1;
          },
          limits);
      ASSERT_TRUE(o.kind == Viraz::IsolatedOutcome::Done || o.kind == Viraz::IsolatedOutcome::Refused)
          << topo << ": " << o.describe();
      EXPECT_EQ(o.ok(), c.said == nullptr) << topo << ": " << o.data;
      if (c.said) {
        EXPECT_NE(o.data.find(c.said), std::string::npos) << topo << ": " << o.data;
      } else {
        EXPECT_GT(std::stoi(o.data), 12) << topo;
      }
    }
  }
}

namespace {

// The outcome of meshing the STL file into tetrahedra at size 4 as a part's mesh is: "read" when
// the run succeeded with positive tetrahedra, "refused" when it failed, anything else when it
// succeeded with a tetrahedron that is not positive.
std::string stlMeshedOrRefused(const std::string& file) {
  NgProxyCriteria criteria(1, 9230, KMESHCreator::get());
  criteria.set_max_element_size(4);
  criteria.setQuadratic(false);
  criteria.setOptimized(false);
  MesherNetgen m;
  std::unique_ptr<KMESHMesh> mesh(newMesh());
  std::ostringstream said;
  std::streambuf* err = std::cerr.rdbuf(said.rdbuf());
  std::streambuf* out = std::cout.rdbuf(said.rdbuf());
  const int result = m.runMeshSTLFileWS(file, false, 0, &criteria, mesh.get(), true);
  std::cerr.rdbuf(err);
  std::cout.rdbuf(out);
  if (result != 1) return "refused";
  return volumeStats(*mesh).minVolume > 0.0 ? "read" : "meshed with a tetrahedron that is not positive";
}

}  // namespace

// Damaged copies of the binary and the ASCII STL of a box, and the hostile samples given as STL
// files, meshed by netgen's STL mesher each in a child under time and memory limits: each is
// meshed or refused, never a crash, a hang or an exit.
TEST(NetgenStl, DamagedStlFilesAreMeshedOrRefused) {
  TopoDS_Shape body = box(10, 10, 10);
  BRepMesh_IncrementalMesh(body, 0.5);
  std::uint64_t seed = 27107;
  for (bool ascii : {false, true}) {
    SCOPED_TRACE(ascii ? "ASCII" : "binary");
    const std::string valid = (scratch() / "ngmutant-base.stl").string();
    StlAPI_Writer writer;
    writer.ASCIIMode() = ascii;
    ASSERT_TRUE(writer.Write(body, valid.c_str()));
    ASSERT_EQ(stlMeshedOrRefused(valid), "read");
    std::ifstream in(valid, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const MutationTest::Summary s =
        MutationTest::runMutants(bytes, (scratch() / "ngmutant.stl").string(), seed++, 300, stlMeshedOrRefused);
    EXPECT_TRUE(s.failures.empty()) << MutationTest::joined(s.failures);
    EXPECT_GT(s.refused, 0);
    EXPECT_GT(s.read, 0);
  }
  const MutationTest::SampleRun samples =
      MutationTest::readHostileSamples(KORVAN_HOSTILE_SAMPLES, (scratch() / "nghostile.stl").string(), stlMeshedOrRefused);
  EXPECT_TRUE(samples.failures.empty()) << MutationTest::joined(samples.failures);
  EXPECT_GT(samples.tried, 0u);
}

// Damaged copies of the BREP files of a box and of a cylinder, meshed by the netgen mesher (the
// cylinder quadratic, the box also as a shell) each in a child under time and memory limits:
// each is meshed, with positive tetrahedra where it has any, or refused, never a crash, a hang
// or an exit. (Among them were a cylinder's circle on its cap along a curve of an empty range, a
// box's edge that lost its second vertex and read the range of its curve on a face on into the
// next line, and tolerances damaged into 1e308, which took the process down, and a wire cut
// short, on which netgen's surface mesher went round for ever.)
TEST(NetgenProxy, DamagedBrepFilesAreMeshedOrRefused) {
  const std::string folder = scratch().string();
  struct Case {
    const char* name;
    TopoDS_Shape body;
    kvMsh::MeshTopoType topo;
    bool quadratic;
    std::uint64_t seed;
  } cases[] = {{"box", box(10, 10, 10), kvMsh::MeshTopoSolid, false, 9100},
               {"cylinder", cylinder(5, 12), kvMsh::MeshTopoSolid, true, 1100},
               {"box as a shell", box(10, 10, 10), kvMsh::MeshTopoShell, false, 140800}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string valid = writeBrep(c.body, "ngbrepmutant-base.brep");
    std::ifstream in(valid, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const MutationTest::Summary s = MutationTest::runMutants(
        bytes, folder + "/ngbrepmutant.brep", c.seed, 300, [&](const std::string&) {
          // The child's own scratch folder is another one: the file is in this process's.
          std::ostringstream said;
          std::streambuf* err = std::cerr.rdbuf(said.rdbuf());
          std::streambuf* out = std::cout.rdbuf(said.rdbuf());
          NgRun r;
          MesherNetgen m;
          r.result = m.meshEntry(2, folder, ngEntry("ngbrepmutant.brep", c.topo, 4, c.quadratic),
                                 r.mesh.get());
          std::cerr.rdbuf(err);
          std::cout.rdbuf(out);
          if (r.result != 1) return std::string("refused");
          return volumeStats(*r.mesh).minVolume > 0.0 ? std::string("read")
                                                      : std::string("meshed with a tetrahedron that is not positive");
        });
    EXPECT_TRUE(s.failures.empty()) << MutationTest::joined(s.failures);
    EXPECT_GT(s.refused, 0);
    EXPECT_GT(s.read, 0);
  }
}

TEST(NetgenStl, TransferOfANetgenMeshWithoutTheRegionsElementsFails) {
  // A netgen mesh without surface elements gives a shell region nothing, as one without
  // volume elements gives a solid region nothing: both are failed transfers, not success.
  // Points alone (a netgen mesh made no further than its points) do not change that.
  for (bool volume : {false, true}) {
    for (int points : {0, 3}) {
      nglib::Ng_Init();
      nglib::Ng_Mesh* ng = nglib::Ng_NewMesh();
      for (int i = 0; i < points; ++i) {
        double x[3] = {double(i), 0.0, 0.0};
        nglib::Ng_AddPoint(ng, x);
      }
      std::unique_ptr<KMESHMesh> mesh(newMesh());
      kvMsh::NgProxySTLMesher mesher(mesh.get(), volume);
      std::vector<const KMDataMeshNode*> nodes;
      std::string comment;
      EXPECT_FALSE(mesher.FillSMesh(ng, nodes, comment, 0, 0, true))
          << "volume " << volume << ", points " << points;
      EXPECT_EQ(comment, volume ? "Netgen made no volume elements" : "Netgen made no surface elements");
      nglib::Ng_DeleteMesh(ng);
      nglib::Ng_Exit();
    }
  }
}

TEST(NetgenDirectStep, StagesAndCodes) {
  Handle(TDocStd_Document) doc;
  XCAFApp_Application::GetApplication()->NewDocument("MDTFXCAF", doc);
  XCAFDoc_DocumentTool::ShapeTool(doc->Main())->AddShape(box(4, 4, 4));
  STEPCAFControl_Writer writer;
  writer.Transfer(doc, STEPControl_AsIs);
  const std::string step = (scratch() / "direct.step").string();
  writer.Write(step.c_str());
  XCAFApp_Application::GetApplication()->Close(doc);

  NgProxyCriteria criteria(1, 9001, KMESHCreator::get());
  criteria.set_max_element_size(2);
  MesherNetgen m;
  std::ostringstream captured;
  std::streambuf* old = std::cout.rdbuf(captured.rdbuf());
  const int ok = m.runMeshStepFileNgOCC(step, kvMsh::MeshTopoSolid, true, 0, &criteria, nullptr);
  std::cout.rdbuf(old);
  EXPECT_EQ(ok, 1) << captured.str();
  int faceLines = 0;
  std::istringstream lines(captured.str());
  for (std::string line; std::getline(lines, line);) faceLines += line.rfind("Index: ", 0) == 0;
  EXPECT_EQ(faceLines, 6);
  EXPECT_TRUE(std::filesystem::exists(scratch() / "ngtest.vol"));
  EXPECT_TRUE(std::filesystem::exists(scratch() / "ngtest_refined.vol"));
  EXPECT_EQ(m.runMeshStepFileNgOCC((scratch() / "none.step").string(), kvMsh::MeshTopoSolid,
                                   false, 0, &criteria, nullptr),
            11);
}

// netgen never returned from a negative growth rate and crashed on one that is not a number,
// and it made elements larger than the maximum size when the minimum size was above it, without
// a word; a criterion holds what it was given (read from a stream or set by a caller). Such a
// run fails at once and names the values; growth rates of 0 and above and minimum sizes up to
// the maximum mesh as before (a maximum of 0 falls back to the body's diameter). Each run is
// made in a child under a time limit, so that a run that does not end fails the test.
TEST(NetgenProxy, ContradictoryOrMeaninglessCriterionValuesAreRefused) {
  struct Case {
    double growth, maxSize, minSize;
    const char* said;  // null: meshed
  } cases[] = {{-1.0, 3, 0, "Netgen cannot mesh with the growth rate -1: it must be a finite number of 0 or more"},
               {std::nan(""), 3, 0, "Netgen cannot mesh with the growth rate nan"},
               {-std::numeric_limits<double>::infinity(), 3, 0, "Netgen cannot mesh with the growth rate -inf"},
               {0.3, 3, 5, "Netgen cannot mesh with the minimum element size 5, which is above the maximum element size 3"},
               {0.3, 3, 50, "Netgen cannot mesh with the minimum element size 50, which is above the maximum"},
               {0.0, 3, 0, nullptr},
               {0.3, 3, 0, nullptr},
               {0.3, 3, 3, nullptr},
               {0.3, 3, 1, nullptr},
               {0.3, 0, 5, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.growth) + " " + std::to_string(c.maxSize) + " " + std::to_string(c.minSize));
    Viraz::IsolatedLimits limits;
    limits.seconds = 60;
    limits.memory = 4ULL << 30;
    const Viraz::IsolatedOutcome o = Viraz::runIsolated(
        [&](std::string& out) {
          NgProxyCriteria criteria(1, 9220, KMESHCreator::get());
          criteria.set_max_element_size(c.maxSize);
          criteria.set_min_element_size(c.minSize);
          criteria.set_growth_rate_data(c.growth, 1, 2);
          criteria.setQuadratic(false);
          std::unique_ptr<KMESHMesh> mesh(newMesh());
          const TopoDS_Shape shape = cylinder(5, 12);
          mesh->set_mesh_shape(shape);
          kvMsh::NgProxyMesher proxy(mesh.get(), shape, true);
          proxy.set_criteria(&criteria);
          const bool ok = proxy.run_meshing(std::string(), 0);
          KMESHSubmesh* sm = mesh->GetSubMeshContaining(shape);
          out = sm && sm->get_meshing_error() ? sm->get_meshing_error()->comment : std::string();
          if (ok) out = std::to_string(mesh->get_volumes_count());
          return ok;
        },
        limits);
    ASSERT_TRUE(o.kind == Viraz::IsolatedOutcome::Done || o.kind == Viraz::IsolatedOutcome::Refused) << o.describe();
    EXPECT_EQ(o.ok(), c.said == nullptr) << o.data;
    if (c.said) {
      EXPECT_NE(o.data.find(c.said), std::string::npos) << o.data;
    } else if (o.ok()) {
      EXPECT_GT(std::stoi(o.data), 10);
    }
  }
}

// netgen never returns from a maximum size of 0: such sizes fall back to the body's diameter
// (shapes) or the default size (STL surfaces), and the runs end.
TEST(NetgenProxy, SizesThatAreNotPositiveStillEnd) {
  writeTextStl("ngzero.stl", true);
  for (double size : {0.0, -1.0}) {
    NgProxyCriteria criteria(1, 9100, KMESHCreator::get());
    criteria.set_max_element_size(size);
    criteria.setQuadratic(false);
    criteria.setOptimized(false);
    MesherNetgen m;
    std::unique_ptr<KMESHMesh> shapeMesh(newMesh());
    EXPECT_EQ(m.runMeshStepMemoryWS(box(3, 3, 3), kvMsh::MeshTopoSolid, true, 0, &criteria,
                                    shapeMesh.get()),
              1)
        << size;
    EXPECT_GT(shapeMesh->get_volumes_count(), 0);
    std::unique_ptr<KMESHMesh> stlMesh(newMesh());
    EXPECT_EQ(m.runMeshSTLFileWS((scratch() / "ngzero.stl").string(), false, 0, &criteria,
                                 stlMesh.get()),
              1)
        << size;
    EXPECT_GT(stlMesh->get_volumes_count(), 0);
  }
}

// A run whose memory runs out is the run's failure with its reason, wherever netgen or the
// transfer of its mesh asks for the memory: it let the allocation's exception out to its
// caller. Children with a little room for the run, more in each.
TEST(NetgenProxy, ARunOutOfMemoryFailsWithItsReason) {
  writeBrep(box(10, 10, 10), "outofmemory.brep");
  const std::string folder = scratch().string();  // the child's own would be another
  const std::string err = folder + "/outofmemory.err";
  int failed = 0;
  for (const long extraMb : {8L, 16L, 24L, 32L, 48L}) {
    SCOPED_TRACE(std::to_string(extraMb) + " MB");
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::alarm(120);
      const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (errFd < 0 || ::dup2(errFd, STDERR_FILENO) < 0) std::_Exit(97);
      unsigned long pages = 0;
      std::ifstream("/proc/self/statm") >> pages;
      const rlim_t room = rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE)) + (rlim_t(extraMb) << 20);
      const rlimit limit{room, room};
      if (pages == 0 || ::setrlimit(RLIMIT_AS, &limit) != 0) std::_Exit(98);
      int result = 99;
      try {
        NgRun r;
        MesherNetgen m;
        result = m.meshEntry(2, folder, ngEntry("outofmemory.brep", kvMsh::MeshTopoSolid, 0.4), r.mesh.get());
      } catch (const std::exception& e) {
        std::fprintf(stderr, "the run threw: %s\n", e.what());
        result = 96;
      } catch (...) {
        std::fprintf(stderr, "the run threw\n");
        result = 96;
      }
      std::fflush(nullptr);
      std::_Exit(result == 0 || result == 1 ? result : result == 96 ? 96 : 99);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    std::string said;
    {
      std::ifstream in(err);
      said.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status) << ": " << said;
    ASSERT_TRUE(WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 1) << WEXITSTATUS(status) << ": " << said;
    if (WEXITSTATUS(status) == 0) {
      ++failed;
      EXPECT_NE(said.find("Error: netgen: "), std::string::npos) << said;
    }
  }
  EXPECT_GT(failed, 0) << "no run ran out of memory";
}
