// The standard mesher: library set-up and parameters, the batch on OCCT bodies with size
// fields, the transfer into the mesh database (orientation, kinds, binding) and a comparison
// with the gmsh program on the same BREP file.

#include <gmsh.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>

#include <BRepAdaptor_Curve.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <TopoDS.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <gp_Circ.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRep_Builder.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <gp_Trsf.hxx>
#include <TopExp.hxx>
#include <gp_Pln.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <clocale>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <regex>
#include <iostream>
#include <sstream>

#include <sys/stat.h>

#include "../../../MeshVault/tests/ProcessRunner.h"
#include "../../../../Base/tests/FullDisk.h"
#include "../../../../Base/tests/OtherGroup.h"
#include "FemMeshErrorType.h"
#include "KMESHSubmesh.h"
#include "KMESHDataSubmesh.h"
#include "MeshInputEntry.h"
#include "MesherStandard.h"
#include "MesherTestSupport.h"

using namespace MesherTest;
// The mesher type enumerator of the same name hides the class: name it by its class key.
using MesherStandard = class kvMsh::MesherStandard;

namespace {

kvMsh::MeshInputEntry entryFor(const std::string& file, double maxSize, bool quadratic = false,
                               unsigned id = 1) {
  kvMsh::MeshHypSettings s;
  s.id = id;
  s.topoType = kvMsh::MeshTopoSolid;
  s.shapeFile = file;
  s.meshFile = "part.vtu";
  s.maxElemSize = maxSize;
  s.secondOrder = quadratic;
  s.optimize = true;
  return kvMsh::MeshInputEntry(&s);
}

/// The region of entryFor at `maxSize` whose face 1 has the size `faceSize` (sizing 5).
kvMsh::MeshInputEntry entryWithFaceSize(double maxSize, double faceSize) {
  kvMsh::MeshInputEntry e = entryFor("", maxSize);
  kvMsh::MeshSettingSizing sizing(5);
  sizing.entityType = "Face";
  sizing.entityTags = {1};
  sizing.sizeMax = faceSize;
  e.getSettings().setSizing(5, sizing);
  return e;
}

double option(const char* name) {
  double v = 0;
  gmsh::option::getNumber(name, v);
  return v;
}

struct MeshRun {
  std::unique_ptr<KMESHMesh> mesh;
  int result = -1;
};

MeshRun meshShape(const TopoDS_Shape& shape, const std::string& name, double maxSize,
              bool quadratic = false, const std::string& log = std::string(),
              kvMsh::MeshInputEntry* custom = nullptr, unsigned threads = 1) {
  const std::string path = writeBrep(shape, name);
  kvMsh::MeshInputEntry entry = custom ? *custom : entryFor(name, maxSize, quadratic);
  if (custom) entry.getSettings().shapeFile = name;
  MeshRun r;
  r.mesh.reset(newMesh());
  MesherStandard mesher;
  r.result = mesher.meshEntry(3, scratch().string(), false, 3, kvMsh::MeshFileVtu, threads, log,
                              entry, r.mesh.get());
  return r;
}

/// Boundary-layer control 7: three layers on `edges` from a first height of 0.1 growing by 1.2.
kvMsh::MeshSettingInflation threeLayers(std::vector<std::string> edges, bool quad = false) {
  kvMsh::MeshSettingInflation layer(7);
  layer.entities = std::move(edges);
  layer.option = 1;
  layer.firstLayerHeight = 0.1;
  layer.maxLayers = 3;
  layer.growthRate = 1.2;
  layer.quad = quad;
  return layer;
}

/// A run of the written shape file `file` as part 1 of the region kind `topo` in a run of
/// dimension `dim`, with what the run wrote to the error stream.
struct TopologyRun {
  std::unique_ptr<KMESHMesh> mesh;
  int result = -1;
  std::string err;
};

TopologyRun meshFileAs(const char* file, kvMsh::MeshTopoType topo, int dim) {
  kvMsh::MeshInputEntry e = entryFor(file, 3);
  e.getSettings().topoType = topo;
  TopologyRun r;
  r.mesh.reset(newMesh());
  MesherStandard m;
  testing::internal::CaptureStderr();
  r.result = m.meshEntry(1, scratch().string(), false, dim, kvMsh::MeshFileVtu, 1, "", e, r.mesh.get());
  r.err = testing::internal::GetCapturedStderr();
  return r;
}

/// The area of a mesh in the plane z = 0, from the corners of its face elements.
double planarArea(const KMESHMesh& mesh) {
  double area = 0;
  for (auto it = mesh.get_data_mesh()->get_faces_iterator(); it->more();) {
    const KMDataMeshElem* f = static_cast<const KMDataMeshElem*>(it->next());
    const int n = f->get_corner_nodes_count();
    for (int i = 0; i < n; ++i) {
      const KMDataMeshNode* a = f->get_mesh_node(i);
      const KMDataMeshNode* b = f->get_mesh_node((i + 1) % n);
      area += (a->X() * b->Y() - b->X() * a->Y()) / 2;
    }
  }
  return area;
}

}  // namespace

TEST(MesherStandardSetup, NameInitialisationAndStartupMessage) {
  MesherStandard m;
  EXPECT_STREQ(m.getName(), "MesherStandard");
  m.terminate_mesh();
  EXPECT_EQ(m.GmshInitialize(true, true), 1);
  EXPECT_EQ(m.GmshInitialize(true, true), 1);  // no second opening
  EXPECT_TRUE(m.isInitialised());
  struct Case {
    int threads;
    const char* text;
  } cases[] = {{1, "Running kvMesher 3.4(10330) [max. 1 thread]"},
               {4, "Running kvMesher 3.4(10330) [max. 4 threads]"}};
  for (const Case& c : cases) {
    gmsh::option::setNumber("General.NumThreads", c.threads);
    EXPECT_EQ(m.startupMessage(), c.text);
  }
  EXPECT_EQ(m.GmshFinalize(), 1);
  EXPECT_FALSE(m.isInitialised());
}

TEST(MesherStandardSetup, EnvironmentAndLocaleAreGivenBack) {
  setenv("PYTHONPATH", "/nowhere/python", 1);
  const std::string path = std::getenv("PATH");
  std::setlocale(LC_ALL, "C");
  std::setlocale(LC_COLLATE, "C.UTF-8");
  const std::string locale = std::setlocale(LC_ALL, nullptr);
  {
    MesherStandard m;
    m.GmshInitialize(true, true);
    EXPECT_EQ(std::string(std::getenv("PATH")), path);
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    std::ostringstream os;
    os << 1.5;
    EXPECT_EQ(os.str(), "1.5");
    m.GmshFinalize();
  }
  EXPECT_EQ(std::string(std::getenv("PATH")), path);
  EXPECT_STREQ(std::getenv("PYTHONPATH"), "/nowhere/python");
  EXPECT_EQ(std::string(std::setlocale(LC_ALL, nullptr)), locale);
  unsetenv("PYTHONPATH");
  std::setlocale(LC_ALL, "C");
}

TEST(MesherStandardParameters, RegionSettingsReachTheLibrary) {
  struct Case {
    double refinement;
    kvMsh::MeshTopoType topo;
    kvMsh::MeshFileFormat format;
    bool quadratic;
    const char* geom;
    double factor;
    int batch;
    int gmshFormat;
    const char* fileListEntry;
  } cases[] = {
      {2.0, kvMsh::MeshTopoSolid, kvMsh::MeshFileVtu, true, "a.brep", 0.5, 3, 58, "/d/a.brep"},
      {1.0, kvMsh::MeshTopoStlShell, kvMsh::MeshFileCgns, false, "s.stl", 1.0, 10, 10,
       "/d/s.stl"},
      {1.0, kvMsh::MeshTopoShell, kvMsh::MeshFileUnv, false, "", 1.0, 3, 2, "/d/"},
      {4.0, kvMsh::MeshTopoStl3d, kvMsh::MeshFileVtk, false, "v.stl", 0.25, 10, 16, "/d/v.stl"},
  };
  for (const Case& c : cases) {
    kvMsh::MeshHypSettings s;
    s.refinement = c.refinement;
    s.topoType = c.topo;
    s.shapeFile = c.geom;
    s.secondOrder = c.quadratic;
    s.angleTolFacetOverlap = 0.2;
    s.maxElemSize = 7;
    s.segPerEdge = c.quadratic ? 12 : 1;
    s.optimize = c.quadratic;
    kvMsh::MeshInputEntry e(&s);
    MesherStandard m;
    m.GmshInitialize(true, true);
    ASSERT_TRUE(m.setParametersFromInputScript("/d", true, 3, c.format, 2, e));
    EXPECT_DOUBLE_EQ(option("Mesh.MeshSizeFactor"), c.factor) << c.geom;
    EXPECT_EQ(m.getBatchMode(), c.batch) << c.geom;
    EXPECT_EQ(option("Mesh.Format"), c.gmshFormat) << c.geom;
    EXPECT_EQ(option("Mesh.ElementOrder"), c.quadratic ? 2 : 1) << c.geom;
    EXPECT_EQ(option("Mesh.MeshSizeMax"), 7);
    EXPECT_EQ(option("Mesh.Binary"), 1);
    EXPECT_EQ(option("General.NumThreads"), 2);
    EXPECT_EQ(option("Mesh.MaxNumThreads1D"), 1);
    EXPECT_EQ(option("Mesh.MaxNumThreads2D"), 1);
    EXPECT_EQ(option("Mesh.MeshSizeFromCurvature"), c.quadratic ? 12 : 1) << c.geom;
    EXPECT_EQ(option("Mesh.Optimize"), c.quadratic ? 1 : 0) << c.geom;
    EXPECT_EQ(option("Mesh.RefineSteps"), 5);
    EXPECT_DOUBLE_EQ(option("Mesh.AngleToleranceFacetOverlap"), 0.2);
    ASSERT_EQ(m.getFileList().size(), 1u);
    EXPECT_EQ(m.getFileList()[0], c.fileListEntry);
    EXPECT_DOUBLE_EQ(m.getBatchArgument(), c.batch == 10 ? 0.2 : 0.0);
    m.GmshFinalize();
  }
}

TEST(MesherStandardParameters, RefinementThatIsNotPositiveIsRefused) {
  for (double refinement : {0.0, -1.0}) {
    kvMsh::MeshHypSettings s;
    s.refinement = refinement;
    kvMsh::MeshInputEntry e(&s);
    MesherStandard m;
    m.GmshInitialize(true, true);
    EXPECT_FALSE(m.setParametersFromInputScript("/d", false, 3, kvMsh::MeshFileVtu, 1, e));
    m.GmshFinalize();
    std::unique_ptr<KMESHMesh> mesh(newMesh());
    EXPECT_EQ(m.meshEntry(1, "/d", false, 3, kvMsh::MeshFileVtu, 1, "", e, mesh.get()), 9);
  }
}

TEST(MesherStandardBatch, BodiesGiveForwardTetrahedraFillingTheBody) {
  struct Case {
    const char* name;
    TopoDS_Shape shape;
    double size;
    bool quadratic;
    double volumeTolerance;  // relative
  } cases[] = {
      {"box.brep", box(10, 20, 30), 6, false, 1e-9},
      {"boxq.brep", box(10, 20, 30), 8, true, 1e-9},
      {"cyl.brep", cylinder(5, 12), 3, false, 0.02},
      {"cylq.brep", cylinder(5, 12), 3, true, 0.02},  // corner volumes: the mid-nodes curve
  };
  for (const Case& c : cases) {
    MeshRun r = meshShape(c.shape, c.name, c.size, c.quadratic);
    ASSERT_EQ(r.result, 1) << c.name;
    const VolumeStats s = volumeStats(*r.mesh);
    EXPECT_GT(s.tets, 20) << c.name;
    EXPECT_EQ(s.others, 0) << c.name;
    EXPECT_GT(s.minVolume, 0.0) << c.name << ": a tetrahedron points inwards";
    EXPECT_NEAR(s.volume, volumeOf(c.shape), c.volumeTolerance * volumeOf(c.shape)) << c.name;
    EXPECT_EQ(r.mesh->get_tetras_count(c.quadratic ? KMDataOrder_Quadratic : KMDataOrder_Linear),
              s.tets)
        << c.name;
    EXPECT_EQ(r.mesh->get_triangles_count(c.quadratic ? KMDataOrder_Quadratic : KMDataOrder_Linear),
              r.mesh->get_triangles_count())
        << c.name;
    if (c.quadratic && c.volumeTolerance < 1e-6) {
      EXPECT_LT(s.maxMidGap, 1e-9) << c.name;
    }
    const double off = faceElementsOffTheirFaces(*r.mesh);
    EXPECT_GE(off, 0.0) << c.name << ": a face element is bound to no face";
    EXPECT_LT(off, 1e-6 * 30) << c.name;
  }
}

TEST(MesherStandardBatch, SubShapesHoldTheirElementsAndVertexNodes) {
  const TopoDS_Shape b = box(10, 10, 10);
  MeshRun r = meshShape(b, "bind.brep", 4);
  ASSERT_EQ(r.result, 1);
  KMESHDataMesh* dm = r.mesh->get_data_mesh();
  TopTools_IndexedMapOfShape vertices, faces, solids;
  TopExp::MapShapes(r.mesh->get_shape_of_mesh(), TopAbs_VERTEX, vertices);
  TopExp::MapShapes(r.mesh->get_shape_of_mesh(), TopAbs_FACE, faces);
  TopExp::MapShapes(r.mesh->get_shape_of_mesh(), TopAbs_SOLID, solids);
  for (int i = 1; i <= vertices.Extent(); ++i) {
    KMESHDataSubmesh* sm = dm->MeshElements(vertices(i));
    ASSERT_NE(sm, nullptr);
    EXPECT_EQ(sm->get_number_of_nodes(), 1);
  }
  int onFaces = 0;
  for (int i = 1; i <= faces.Extent(); ++i) {
    KMESHDataSubmesh* sm = dm->MeshElements(faces(i));
    ASSERT_NE(sm, nullptr);
    EXPECT_GT(sm->get_elements_count(), 0);
    onFaces += sm->get_elements_count();
  }
  EXPECT_EQ(onFaces, r.mesh->get_number_of_faces());
  ASSERT_NE(dm->MeshElements(solids(1)), nullptr);
  EXPECT_EQ(dm->MeshElements(solids(1))->get_elements_count(), r.mesh->get_volumes_count());
}

TEST(MesherStandardBatch, FaceSizingRefinesItsFaceWithoutFloodingTheBody) {
  // A 100 block at size 10 with one face at 2: gmsh's default threshold (size 1 beyond 10)
  // would give close to a million tetrahedra.
  const TopoDS_Shape b = box(100, 100, 100);
  kvMsh::MeshInputEntry e = entryWithFaceSize(10, 2);
  MeshRun r = meshShape(b, "sized.brep", 10, false, "", &e);
  ASSERT_EQ(r.result, 1);
  const VolumeStats s = volumeStats(*r.mesh);
  EXPECT_LT(s.tets, 150000);
  EXPECT_NEAR(s.volume, 1e6, 1e-6);
  TopTools_IndexedMapOfShape faces;
  TopExp::MapShapes(r.mesh->get_shape_of_mesh(), TopAbs_FACE, faces);
  const int fine = r.mesh->get_data_mesh()->MeshElements(faces(1))->get_elements_count();
  const int coarse = r.mesh->get_data_mesh()->MeshElements(faces(2))->get_elements_count();
  EXPECT_GT(fine, 10 * coarse);
  // The size grows back to 10 within 22 of the face (6 at size 2, then 16 at one half per unit
  // length). gmsh interpolated the sizes of the volume between the fine and the coarse faces:
  // tetrahedra 40 to 100 away had a mean edge of 10.9 beside 13.0 without the face sizing,
  // those 40 to 50 away 9.5 beside 13.1.
  MeshRun plain = meshShape(b, "unsized-block.brep", 10);
  ASSERT_EQ(plain.result, 1);
  EXPECT_LT(meanTetEdgeLength(*r.mesh, 0, 6), 0.4 * meanTetEdgeLength(*plain.mesh, 0, 6));
  for (double from : {40.0, 50.0, 70.0}) {
    EXPECT_GT(meanTetEdgeLength(*r.mesh, from, from + 10),
              0.95 * meanTetEdgeLength(*plain.mesh, from, from + 10))
        << "tetrahedra " << from << " to " << from + 10 << " from the sized face";
  }
}

TEST(MesherStandardBatch, SizesAndRefinementGiveEdgesOfThatLength) {
  // The region's size and refinement reach gmsh in the model's unit: the tetrahedra of a 10
  // cube have a mean edge near the size divided by the refinement.
  const TopoDS_Shape b = box(10, 10, 10);
  for (const auto& [size, refinement] : {std::pair{2.0, 1.0}, {1.0, 1.0}, {2.0, 2.0}}) {
    kvMsh::MeshInputEntry e = entryFor("", size);
    e.getSettings().refinement = refinement;
    MeshRun r = meshShape(b, "edges.brep", size, false, "", &e);
    ASSERT_EQ(r.result, 1);
    const double edge = meanTetEdgeLength(*r.mesh) / (size / refinement);
    EXPECT_GT(edge, 0.85) << size << " / " << refinement;
    EXPECT_LT(edge, 1.4) << size << " / " << refinement;
  }
}

TEST(MesherStandardBatch, SameRegionGivesTheSameMeshOnSeveralThreads) {
  // gmsh meshes curves and surfaces on several threads with state the threads share: the
  // distance to a sized face was answered wrongly while another thread asked, and the random
  // perturbation of the surface mesher came in a different order. A 10 cube at size 2 with one
  // face at 0.5 gave from 2132 to 2419 nodes on four threads; on one thread always 2129.
  const TopoDS_Shape b = box(10, 10, 10);
  kvMsh::MeshInputEntry e = entryWithFaceSize(2, 0.5);
  const auto signature = [&](unsigned threads) {
    MeshRun r = meshShape(b, "threads.brep", 2, false, "", &e, threads);
    EXPECT_EQ(r.result, 1) << threads << " threads";
    std::ostringstream os;
    double x = 0;
    for (auto it = r.mesh->get_data_mesh()->get_nodes_iterator(); it->more();) x += it->next()->X();
    os.precision(17);
    os << r.mesh->get_number_of_nodes() << " nodes, " << r.mesh->get_volumes_count()
       << " volumes, x sum " << x;
    return os.str();
  };
  const std::string single = signature(1);
  for (int run = 0; run < 4; ++run) EXPECT_EQ(signature(4), single) << "run " << run;
}

TEST(MesherStandardBatch, BodySizingStaysThePartsSizeBesideAFaceSizing) {
  // A 100 block at the global size 10 whose body size is 20: a face at 2 refines its face and
  // leaves the opposite face at the body's size, whichever control comes first. (The face's
  // size field grew back to the global size and held the whole body at 10.)
  const TopoDS_Shape b = box(100, 100, 100);
  const auto farFaceElements = [&](const std::vector<std::pair<unsigned, const char*>>& controls,
                                   const std::string& name) {
    kvMsh::MeshInputEntry e = entryFor("", 10);
    for (const auto& [key, kind] : controls) {
      kvMsh::MeshSettingSizing sizing(key);
      sizing.entityType = kind;
      sizing.entityTags = {1};
      sizing.sizeMax = std::string(kind) == "Body" ? 20 : 2;
      e.getSettings().setSizing(key, sizing);
    }
    MeshRun r = meshShape(b, name, 10, false, "", &e);
    EXPECT_EQ(r.result, 1) << name;
    if (r.result != 1) return 0;
    TopTools_IndexedMapOfShape faces;
    TopExp::MapShapes(r.mesh->get_shape_of_mesh(), TopAbs_FACE, faces);
    return r.mesh->get_data_mesh()->MeshElements(faces(2))->get_elements_count();
  };
  const int bodyOnly = farFaceElements({{4, "Body"}}, "body.brep");
  const int atTen = farFaceElements({}, "plain.brep");
  ASSERT_GT(bodyOnly, 0);
  EXPECT_LT(2 * bodyOnly, atTen);
  for (const auto& controls : {std::vector<std::pair<unsigned, const char*>>{{4, "Body"}, {5, "Face"}},
                               std::vector<std::pair<unsigned, const char*>>{{5, "Face"}, {6, "Body"}}}) {
    SCOPED_TRACE(std::string("body sizing ") + (controls.front().second == std::string("Body") ? "first" : "last"));
    const int both = farFaceElements(controls, "body-face.brep");
    EXPECT_LT(both, 1.3 * bodyOnly) << "body only " << bodyOnly << ", global size only " << atTen;
  }
}

TEST(MesherStandardBatch, SizeControlsNeverSetLeaveTheMeshAsItWas) {
  // A size control at its default size 0 was never given a size: it changes nothing, on a
  // body as on a face (a size 0 taken as it stands would ask for elements of no size).
  const TopoDS_Shape b = box(10, 10, 10);
  MeshRun plain = meshShape(b, "unsized.brep", 5);
  ASSERT_EQ(plain.result, 1);
  const VolumeStats reference = volumeStats(*plain.mesh);
  for (const char* kind : {"Body", "Face"}) {
    kvMsh::MeshInputEntry e = entryFor("", 5);
    kvMsh::MeshSettingSizing sizing(5);
    sizing.entityType = kind;
    sizing.entityTags = {1};
    sizing.sizeMax = 0;
    e.getSettings().setSizing(5, sizing);
    MeshRun r = meshShape(b, std::string("unset-") + kind + ".brep", 5, false, "", &e);
    ASSERT_EQ(r.result, 1) << kind;
    EXPECT_EQ(volumeStats(*r.mesh).tets, reference.tets) << kind;
  }
}

TEST(MesherStandardBatch, BoundaryLayersWithoutAPositiveFirstHeightAreRefused) {
  // gmsh never returns from a boundary layer whose first height is not a positive finite
  // number. Such heights come from layer counts, thicknesses and ratios that the input check
  // lets through: they are refused with the control named, and sound controls still mesh.
  const TopoDS_Shape face = BRepBuilderAPI_MakeFace(gp_Pln(), 0, 10, 0, 10).Face();
  writeBrep(face, "layered.brep");
  struct Case {
    const char* what;
    int option;
    unsigned layers;
    double growth, thickness, transition;
    int result;
  } cases[] = {
      {"first height given", 1, 3, 1.2, 0.5, 0.272, 1},
      {"thickness over layers", 0, 3, 1.2, 0.5, 0.272, 1},
      {"far size over growth", 2, 3, 1.2, 0.5, 0.272, 1},
      {"no layers, even growth", 0, 0, 1.0, 0.5, 0.272, 9},
      {"no layers", 0, 0, 1.2, 0.5, 0.272, 9},
      {"no thickness", 0, 3, 1.2, 0.0, 0.272, 9},
      {"negative thickness", 0, 3, 1.2, -0.5, 0.272, 9},
      {"growth overflowing", 0, 400, 10.0, 0.5, 0.272, 9},
      {"no transition", 2, 3, 1.2, 0.5, 0.0, 9},
      {"negative transition", 2, 3, 1.2, 0.5, -1.0, 9},
      // Layers that thin out away from the edge: gmsh took 0.5, and never returned from 1e-6
      // while its memory grew, as the layers' running total stayed a rounding short of the
      // thickness.
      {"even layers", 1, 3, 1.0, 0.5, 0.272, 1},
      {"shrinking layers", 1, 3, 0.5, 0.5, 0.272, 9},
      {"vanishing layers", 1, 3, 1e-6, 0.5, 0.272, 9},
      {"shrinking over a thickness", 0, 3, 0.5, 0.5, 0.272, 9},
  };
  for (const Case& c : cases) {
    kvMsh::MeshInputEntry e = entryFor("layered.brep", 2);
    e.getSettings().topoType = kvMsh::MeshTopoShell;
    kvMsh::MeshSettingInflation layer(7);
    layer.entities = {"Edge1"};
    layer.option = c.option;
    layer.firstLayerHeight = 0.1;
    layer.maxLayers = c.layers;
    layer.growthRate = c.growth;
    layer.maxHeightOverBase = c.thickness;
    layer.transitionRatio = c.transition;
    e.getSettings().setInflation(7, layer);
    std::unique_ptr<KMESHMesh> mesh(newMesh());
    MesherStandard m;
    testing::internal::CaptureStderr();
    const int result =
        m.meshEntry(1, scratch().string(), false, 2, kvMsh::MeshFileVtu, 1, "", e, mesh.get());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, c.result) << c.what;
    EXPECT_FALSE(m.isInitialised()) << c.what;
    if (c.result == 1) {
      EXPECT_GT(mesh->get_number_of_faces(), 0) << c.what;
    } else {
      EXPECT_NE(err.find("boundary-layer control 7"), std::string::npos) << c.what << ": " << err;
      EXPECT_EQ(mesh->get_number_of_nodes(), 0) << c.what;
    }
  }
}

TEST(MesherStandardBatch, QuadrangleLayersLeaveNoNodeOutsideTheElements) {
  // Quadrangle boundary layers of a quadratic mesh come from gmsh as 9-node quadrangles, which
  // the mesh database takes as 8-node ones: their centre nodes were still made nodes of the
  // mesh, bound to the face and used by no element (48 of 497 nodes for three layers on two
  // edges of a square).
  const TopoDS_Shape face = BRepBuilderAPI_MakeFace(gp_Pln(), 0, 10, 0, 10).Face();
  writeBrep(face, "quadlayers.brep");
  for (bool quadratic : {false, true}) {
    SCOPED_TRACE(quadratic ? "quadratic" : "linear");
    kvMsh::MeshInputEntry e = entryFor("quadlayers.brep", 2, quadratic);
    e.getSettings().topoType = kvMsh::MeshTopoShell;
    e.getSettings().setInflation(7, threeLayers({"Edge1", "Edge2"}, true));
    std::unique_ptr<KMESHMesh> mesh(newMesh());
    MesherStandard m;
    ASSERT_EQ(m.meshEntry(1, scratch().string(), false, 2, kvMsh::MeshFileVtu, 1, "", e, mesh.get()), 1);
    EXPECT_GT(mesh->get_quads_count(quadratic ? KMDataOrder_Quadratic : KMDataOrder_Linear), 0);
    EXPECT_EQ(mesh->get_quads_count(quadratic ? KMDataOrder_Quadratic : KMDataOrder_Linear),
              mesh->get_quads_count());
    int unused = 0;
    for (auto it = mesh->get_data_mesh()->get_nodes_iterator(); it->more();)
      if (it->next()->get_inverse_elem_count(KMDataElem_All) == 0) ++unused;
    EXPECT_EQ(unused, 0) << "of " << mesh->get_number_of_nodes() << " nodes";
    EXPECT_NEAR(planarArea(*mesh), 100, 1e-9);
  }
}

TEST(MesherStandardBatch, RefinementReachesTheCurvatureSizesWithAndWithoutBoundaryLayers) {
  // A 20 plate with a hole of radius 5 at the size 4, 24 elements per turn of its curves
  // (segments per edge), refined twice: the hole's edge has twice the 24 segments, with a
  // boundary layer on a side of the plate as without. (With the layer, the sizes were divided
  // by the refinement but the curvature's count was not: the hole kept its 24 segments.)
  BRepBuilderAPI_MakeFace plate(gp_Pln(), 0, 20, 0, 20);
  const TopoDS_Edge circle =
      BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(gp_Pnt(10, 10, 0), gp_Dir(0, 0, 1)), 5));
  plate.Add(TopoDS::Wire(BRepBuilderAPI_MakeWire(circle).Wire().Reversed()));
  ASSERT_TRUE(plate.IsDone());
  const TopoDS_Shape face = plate.Face();
  writeBrep(face, "holed plate.brep");
  TopTools_IndexedMapOfShape edges;
  TopExp::MapShapes(face, TopAbs_EDGE, edges);
  int hole = 0, side = 0;
  for (int i = 1; i <= edges.Extent(); ++i)
    (BRepAdaptor_Curve(TopoDS::Edge(edges(i))).GetType() == GeomAbs_Circle ? hole : side) = i;
  ASSERT_GT(hole, 0);
  ASSERT_GT(side, 0);
  struct Case {
    double refinement;
    bool layered;
  } cases[] = {{1, false}, {1, true}, {2, false}, {2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE("refinement " + std::to_string(c.refinement) + (c.layered ? ", layered" : ""));
    kvMsh::MeshInputEntry e = entryFor("holed plate.brep", 4);
    e.getSettings().topoType = kvMsh::MeshTopoShell;
    e.getSettings().segPerEdge = 24;
    e.getSettings().refinement = c.refinement;
    if (c.layered) e.getSettings().setInflation(7, threeLayers({"Edge" + std::to_string(side)}));
    std::unique_ptr<KMESHMesh> mesh(newMesh());
    MesherStandard m;
    ASSERT_EQ(m.meshEntry(1, scratch().string(), false, 2, kvMsh::MeshFileVtu, 1, "", e, mesh.get()), 1);
    TopTools_IndexedMapOfShape meshed;
    TopExp::MapShapes(mesh->get_shape_of_mesh(), TopAbs_EDGE, meshed);
    const KMESHDataSubmesh* onHole = mesh->get_data_mesh()->MeshElements(meshed(hole));
    ASSERT_NE(onHole, nullptr);
    const int expected = static_cast<int>(24 * c.refinement);
    EXPECT_GE(onHole->get_elements_count(), expected);
    EXPECT_LE(onHole->get_elements_count(), expected + 2);
  }
}

TEST(MesherStandardBatch, ErrorsTheLibraryLogsWhileMeshingFailTheRunWithItsMessage) {
  // Two boundary layers on one edge of a 2 x 2 plate: gmsh grows that edge's layers twice,
  // logs "The 1D mesh seems not to be forming a closed loop" and meshes a sliver of the plate
  // (an area of 0.24 of 4). The run ended as a success with that mesh. A run in which gmsh
  // logs an error while meshing fails with gmsh's message, and the mesh stays empty; the same
  // layers on edges of their own mesh the whole plate.
  const TopoDS_Shape plate = BRepBuilderAPI_MakeFace(gp_Pln(), 0, 2, 0, 2).Face();
  writeBrep(plate, "twolayers.brep");
  struct Case {
    const char* what;
    std::vector<std::string> second;
    int result;
  } cases[] = {{"an edge in both", {"Edge3", "Edge2"}, 0}, {"edges of their own", {"Edge3", "Edge4"}, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kvMsh::MeshInputEntry e = entryFor("twolayers.brep", 0.2);
    e.getSettings().topoType = kvMsh::MeshTopoShell;
    kvMsh::MeshSettingInflation wall = threeLayers({"Edge1", "Edge2"});
    wall.firstLayerHeight = 0.01;
    kvMsh::MeshSettingInflation inlet = wall;
    inlet.objId = 8;
    inlet.entities = c.second;
    e.getSettings().setInflation(7, wall);
    e.getSettings().setInflation(8, inlet);
    std::unique_ptr<KMESHMesh> mesh(newMesh());
    MesherStandard m;
    testing::internal::CaptureStderr();
    const int result = m.meshEntry(1, scratch().string(), false, 2, kvMsh::MeshFileVtu, 1, "", e, mesh.get());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, c.result) << err;
    EXPECT_FALSE(m.isInitialised());
    if (c.result == 1) {
      EXPECT_NEAR(planarArea(*mesh), 4, 1e-9);
      EXPECT_EQ(err.find("Error"), std::string::npos) << err;
    } else {
      EXPECT_NE(err.find("Error: meshing failed: gmsh reported an error while meshing part 1 (" +
                         (scratch() / "twolayers.brep").string() +
                         "): The 1D mesh seems not to be forming a closed loop"),
                std::string::npos)
          << err;
      EXPECT_EQ(mesh->get_number_of_nodes(), 0);
    }
  }
}

TEST(MesherStandardBatch, BoundaryLayersFromEdgesBetweenFacesAreRefusedWithTheirReason) {
  // The library grows boundary layers from an edge into the one face it bounds. On an edge of
  // a solid, or one between two faces of a shell, it gave up with "Only 2D Boundary Layers are
  // supported" in its log, and the run failed as "volume 1 of part 1 holds no elements": the
  // control that caused it was named nowhere. It is refused before meshing, named with its
  // edge; the rim of a single face still has its layers (the test above).
  const TopoDS_Shape solid = box(10, 10, 10);
  TopExp_Explorer shells(solid, TopAbs_SHELL);
  ASSERT_TRUE(shells.More());
  writeBrep(solid, "layered-solid.brep");
  writeBrep(shells.Current(), "layered-shell.brep");
  struct Case {
    const char* what;
    const char* file;
    kvMsh::MeshTopoType topo;
    int dim;
    const char* solidText;
  } cases[] = {{"solid", "layered-solid.brep", kvMsh::MeshTopoSolid, 3, "never into the volume of a solid"},
               {"shell", "layered-shell.brep", kvMsh::MeshTopoShell, 2, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kvMsh::MeshInputEntry e = entryFor(c.file, 4);
    e.getSettings().topoType = c.topo;
    e.getSettings().setInflation(7, threeLayers({"Edge1"}));
    std::unique_ptr<KMESHMesh> mesh(newMesh());
    MesherStandard m;
    testing::internal::CaptureStderr();
    const int result = m.meshEntry(1, scratch().string(), false, c.dim, kvMsh::MeshFileVtu, 1, "", e, mesh.get());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, 9) << err;
    EXPECT_NE(err.find("Error: boundary-layer control 7 of part 1 cannot be made: its edge 1 borders 2 faces"),
              std::string::npos)
        << err;
    EXPECT_EQ(err.find("Only 2D Boundary Layers"), std::string::npos) << err;
    if (c.solidText) {
      EXPECT_NE(err.find(c.solidText), std::string::npos) << err;
    } else {
      EXPECT_EQ(err.find("solid"), std::string::npos) << err;
    }
    EXPECT_EQ(mesh->get_number_of_nodes(), 0);
    EXPECT_FALSE(m.isInitialised());
  }
}

TEST(MesherStandardBatch, LogFileIsNamedAfterThePart) {
  const std::string logPath = (scratch() / "korvan_mesh_1.log").string();
  std::filesystem::remove(logPath);
  MeshRun r = meshShape(box(), "logged.brep", 10, false, "korvan_mesh");
  ASSERT_EQ(r.result, 1);
  std::ifstream in(logPath);
  ASSERT_TRUE(in.good());
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(all.find("Meshing 3D"), std::string::npos);
}

// A geometry file that is missing, damaged or in no format the importer knows is a shape file
// that cannot be read (7), as for the netgen mesher and for STL regions.
TEST(MesherStandardBatch, UnreadableGeometryFailsAndLeavesTheMeshEmpty) {
  struct Case {
    const char* file;
    const char* content;
  } cases[] = {{"missing.brep", nullptr}, {"garbage.brep", "not a brep file\n"},
               {"garbage.step", "ISO-10303-21;\nnonsense\n"}, {"part.igs", "x"}};
  for (const Case& c : cases) {
    if (c.content) std::ofstream(scratch() / c.file) << c.content;
    kvMsh::MeshInputEntry e = entryFor(c.file, 5);
    std::unique_ptr<KMESHMesh> mesh(newMesh());
    MesherStandard m;
    EXPECT_EQ(m.meshEntry(1, scratch().string(), false, 3, kvMsh::MeshFileVtu, 1, "", e,
                          mesh.get()),
              kvMsh::FEM_MESH_READ_SHAPE_FAILED)
        << c.file;
    EXPECT_EQ(mesh->get_number_of_nodes(), 0) << c.file;
    EXPECT_FALSE(m.isInitialised());
  }
}

TEST(MesherStandardBatch, AnEmptyShapeFailsWithItsReason) {
  // An empty compound was said to be a gmsh model that "does not match the shape".
  BRep_Builder b;
  TopoDS_Compound nothing;
  b.MakeCompound(nothing);
  writeBrep(nothing, "nothing.brep");
  for (kvMsh::MeshTopoType topo : {kvMsh::MeshTopoSolid, kvMsh::MeshTopoShell}) {
    const TopologyRun r = meshFileAs("nothing.brep", topo, 3);
    EXPECT_EQ(r.result, 0) << topo;
    EXPECT_EQ(r.mesh->get_number_of_nodes(), 0) << topo;
    EXPECT_NE(r.err.find("Error: no shape in "), std::string::npos) << r.err;
  }
}

TEST(MesherStandardBatch, StlRegionsTakeOnlyStlFiles) {
  // The STL path reads triangles and closes them into a volume; any other file (a BREP body
  // above all, which the library would read as a model by its suffix) is refused.
  writeTextStl("cube.stl", true);
  // The library reads only ".stl" and ".STL" as STL: another spelling is meshed through a link
  // in a temporary folder of its own, which goes with the run.
  writeTextStl("cube.Stl", true);
  const std::filesystem::path temporary = scratch() / "temporary folders";
  std::filesystem::create_directories(temporary);
  const char* earlier = std::getenv("KORVAN_TMP_DIR");
  const std::string kept = earlier ? earlier : "";
  ::setenv("KORVAN_TMP_DIR", temporary.c_str(), 1);
  writeBrep(box(8, 6, 4), "stlbody.brep");
  writeBrep(box(8, 6, 4), "brepbody.stl");
  std::ofstream(scratch() / "empty.stl").flush();
  std::ofstream(scratch() / "step.stl") << "ISO-10303-21;\nHEADER;\nENDSEC;\n";
  struct Case {
    const char* file;
    kvMsh::MeshTopoType topo;
    int result;
    bool volumes;
  } cases[] = {{"cube.stl", kvMsh::MeshTopoStl3d, 1, true},
               {"cube.stl", kvMsh::MeshTopoStlShell, 1, false},
               {"cube.Stl", kvMsh::MeshTopoStl3d, 1, true},
               {"cube.Stl", kvMsh::MeshTopoStlShell, 1, false},
               {"stlbody.brep", kvMsh::MeshTopoStl3d, 7, false},
               {"stlbody.brep", kvMsh::MeshTopoStlShell, 7, false},
               {"brepbody.stl", kvMsh::MeshTopoStl3d, 7, false},
               {"empty.stl", kvMsh::MeshTopoStl3d, 7, false},
               {"step.stl", kvMsh::MeshTopoStlShell, 7, false},
               {"missing.stl", kvMsh::MeshTopoStl3d, 7, false}};
  for (const Case& c : cases) {
    kvMsh::MeshInputEntry e = entryFor(c.file, 3);
    e.getSettings().topoType = c.topo;
    e.getSettings().angleTolFacetOverlap = 40;
    std::unique_ptr<KMESHMesh> mesh(newMesh());
    MesherStandard m;
    testing::internal::CaptureStderr();
    const int result =
        m.meshEntry(1, scratch().string(), false, 3, kvMsh::MeshFileVtu, 1, "", e, mesh.get());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, c.result) << c.file << " " << c.topo;
    EXPECT_FALSE(m.isInitialised()) << c.file;
    if (c.result != 1) {
      EXPECT_NE(err.find(std::string("Error: ") + (scratch() / c.file).string()),
                std::string::npos)
          << c.file << ": " << err;
      EXPECT_EQ(mesh->get_number_of_nodes(), 0) << c.file;
      continue;
    }
    EXPECT_GT(mesh->get_number_of_faces(), 0) << c.file;
    EXPECT_EQ(mesh->get_volumes_count() > 0, c.volumes) << c.file << " " << c.topo;
    if (c.volumes) {
      const VolumeStats s = volumeStats(*mesh);
      EXPECT_GT(s.minVolume, 0.0) << c.file;
      EXPECT_NEAR(s.volume, 1000, 1e-6) << c.file;
    }
  }
  if (earlier)
    ::setenv("KORVAN_TMP_DIR", kept.c_str(), 1);
  else
    ::unsetenv("KORVAN_TMP_DIR");
  EXPECT_TRUE(std::filesystem::is_empty(temporary));
}

TEST(MesherStandardBatch, StlSolidsFaceOutwardsWhicheverWayTheFileTurnsItsFacets) {
  // A 10 cube as an STL file whose facets all face inwards, or only the six of three sides.
  // The tetrahedra fill the cube either way; the triangles of its boundary face away from it,
  // as those of a solid read from a shape do, linear and quadratic alike.
  const double p[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                          {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  const int t[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                        {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
  auto write = [&](const char* name, int reversedFrom) {
    std::ofstream out(scratch() / name);
    out << "solid cube\n";
    for (int i = 0; i < 12; ++i) {
      const int order[3] = {0, i >= reversedFrom ? 2 : 1, i >= reversedFrom ? 1 : 2};
      out << "facet normal 0 0 0\nouter loop\n";
      for (int k : order)
        out << "vertex " << p[t[i][k]][0] * 10 << ' ' << p[t[i][k]][1] * 10 << ' '
            << p[t[i][k]][2] * 10 << '\n';
      out << "endloop\nendfacet\n";
    }
    out << "endsolid cube\n";
  };
  write("outward.stl", 12);
  write("inward.stl", 0);
  write("halfinward.stl", 6);
  for (const char* file : {"outward.stl", "inward.stl", "halfinward.stl"})
    for (bool quadratic : {false, true}) {
      const std::string what = std::string(file) + (quadratic ? " quadratic" : " linear");
      kvMsh::MeshInputEntry e = entryFor(file, 3, quadratic);
      e.getSettings().topoType = kvMsh::MeshTopoStl3d;
      e.getSettings().angleTolFacetOverlap = 40;
      std::unique_ptr<KMESHMesh> mesh(newMesh());
      MesherStandard m;
      ASSERT_EQ(m.meshEntry(1, scratch().string(), false, 3, kvMsh::MeshFileVtu, 1, "", e,
                            mesh.get()),
                1)
          << what;
      const VolumeStats s = volumeStats(*mesh);
      EXPECT_GT(s.minVolume, 0.0) << what;
      EXPECT_NEAR(s.volume, 1000, 1e-6) << what;
      // The cube is convex: a triangle of its boundary faces outwards when its normal points
      // away from the centre. Mid-nodes sit halfway along the edges they follow.
      int faces = 0, inwards = 0;
      double midGap = 0;
      for (auto it = mesh->get_data_mesh()->get_faces_iterator(); it->more();) {
        const KMDataFace* f = it->next();
        ++faces;
        const gp_Pnt a = pnt(f->get_mesh_node(0)), b = pnt(f->get_mesh_node(1)),
                     c = pnt(f->get_mesh_node(2));
        const gp_Vec normal = gp_Vec(a, b).Crossed(gp_Vec(a, c));
        const gp_Vec out(gp_Pnt(5, 5, 5), gp_Pnt((a.XYZ() + b.XYZ() + c.XYZ()) / 3));
        if (normal.Dot(out) <= 0) ++inwards;
        if (f->get_number_of_nodes() == 6)
          for (int k = 0; k < 3; ++k) {
            const gp_Pnt u = pnt(f->get_mesh_node(k)), v = pnt(f->get_mesh_node((k + 1) % 3));
            midGap = std::max(midGap, pnt(f->get_mesh_node(3 + k)).Distance(
                                          gp_Pnt((u.XYZ() + v.XYZ()) / 2)));
          }
      }
      EXPECT_GT(faces, 12) << what;
      EXPECT_EQ(inwards, 0) << what << ": of " << faces << " boundary triangles";
      EXPECT_LT(midGap, 1e-9) << what;
    }
}

TEST(MesherStandardBatch, RegionsWithoutTheirElementKindFail) {
  // A single face meshed as a solid gives triangles but no volume: a failed run, not success.
  // The same face as a shell, and a body as a solid in a two-dimensional run, are fine.
  const TopoDS_Shape face = BRepBuilderAPI_MakeFace(gp_Pln(), 0, 10, 0, 10).Face();
  writeBrep(face, "onlyface.brep");
  writeBrep(box(8, 6, 4), "flatbody.brep");
  struct Case {
    const char* file;
    kvMsh::MeshTopoType topo;
    int dim;
    int result;
  } cases[] = {{"onlyface.brep", kvMsh::MeshTopoSolid, 3, 0},
               {"onlyface.brep", kvMsh::MeshTopoFluid3d, 3, 0},
               {"onlyface.brep", kvMsh::MeshTopoShell, 3, 1},
               {"onlyface.brep", kvMsh::MeshTopoSolid, 2, 1},
               {"flatbody.brep", kvMsh::MeshTopoSolid, 3, 1}};
  for (const Case& c : cases) {
    const TopologyRun r = meshFileAs(c.file, c.topo, c.dim);
    EXPECT_EQ(r.result, c.result) << c.file << " topology " << c.topo << " dim " << c.dim;
    EXPECT_GT(r.mesh->get_number_of_faces(), 0) << c.file;
    if (c.result == 0) {
      EXPECT_NE(r.err.find("no volume elements"), std::string::npos) << c.file << ": " << r.err;
    }
  }
}

TEST(MesherStandardBatch, VolumesOrFacesLeftWithoutElementsFail) {
  // A box beside a solid whose shell lacks a face: gmsh fills the box, reports the other
  // volume in its log only and goes on. Half a body is a failed run, not success; two sound
  // boxes, and the faces of the same compound meshed for a shell, are fine.
  BRep_Builder b;
  auto moved = [](TopoDS_Shape s) {
    gp_Trsf t;
    t.SetTranslation(gp_Vec(30, 0, 0));
    s.Move(TopLoc_Location(t));
    return s;
  };
  TopoDS_Shell shell;
  b.MakeShell(shell);
  int i = 0;
  for (TopExp_Explorer ex(moved(box(10, 10, 10)), TopAbs_FACE); ex.More(); ex.Next())
    if (i++ != 0) b.Add(shell, ex.Current());
  TopoDS_Solid open;
  b.MakeSolid(open);
  b.Add(open, shell);
  TopoDS_Compound halfOpen, two;
  b.MakeCompound(halfOpen);
  b.Add(halfOpen, box(10, 10, 10));
  b.Add(halfOpen, open);
  b.MakeCompound(two);
  b.Add(two, box(10, 10, 10));
  b.Add(two, moved(box(10, 10, 10)));
  // The same for a face region: a face whose wire crosses itself beside a sound one.
  BRepBuilderAPI_MakePolygon crossing(gp_Pnt(20, 0, 0), gp_Pnt(30, 10, 0), gp_Pnt(30, 0, 0),
                                      gp_Pnt(20, 10, 0), true);
  TopoDS_Compound bowTie;
  b.MakeCompound(bowTie);
  b.Add(bowTie, BRepBuilderAPI_MakeFace(gp_Pln(), 0, 10, 0, 10).Face());
  b.Add(bowTie, BRepBuilderAPI_MakeFace(gp_Pln(), crossing.Wire()).Face());
  writeBrep(halfOpen, "halfopen.brep");
  writeBrep(two, "twoboxes.brep");
  writeBrep(bowTie, "bowtie.brep");
  struct Case {
    const char* file;
    kvMsh::MeshTopoType topo;
    int dim;
    int result;
    double volume;
    const char* message;
  } cases[] = {{"halfopen.brep", kvMsh::MeshTopoSolid, 3, 0, 0, "volume 2 of part 1"},
               {"halfopen.brep", kvMsh::MeshTopoFluid3d, 3, 0, 0, "volume 2 of part 1"},
               {"halfopen.brep", kvMsh::MeshTopoShell, 2, 1, 0, ""},
               {"twoboxes.brep", kvMsh::MeshTopoSolid, 3, 1, 2000, ""},
               {"bowtie.brep", kvMsh::MeshTopoShell, 2, 0, 0, "surface 2 of part 1"}};
  for (const Case& c : cases) {
    const TopologyRun r = meshFileAs(c.file, c.topo, c.dim);
    EXPECT_EQ(r.result, c.result) << c.file << " topology " << c.topo;
    if (c.result == 0) {
      EXPECT_NE(r.err.find(std::string(c.message) + " holds no elements"), std::string::npos)
          << c.file << ": " << r.err;
    } else if (c.volume > 0) {
      EXPECT_NEAR(volumeStats(*r.mesh).volume, c.volume, 1e-6 * c.volume) << c.file;
    } else {
      EXPECT_GT(r.mesh->get_number_of_faces(), 0) << c.file;
    }
  }
}

TEST(MesherStandardUtilities, FileNamesFormatsAndFaceMatching) {
  using V = std::vector<std::string>;
  EXPECT_EQ(MesherStandard::SplitFileName("/a/b/part.step"), (V{"/a/b/", "part", ".step"}));
  EXPECT_EQ(MesherStandard::SplitFileName(".hidden"), (V{"", ".hidden", ""}));
  EXPECT_EQ(MesherStandard::SplitFileName(""), (V{"", "", ""}));
  EXPECT_EQ(MesherStandard::SplitFileName("c:\\x\\m.unv"), (V{"c:\\x\\", "m", ".unv"}));
  EXPECT_EQ(MesherStandard::getGmshFormatByType(std::string("unv")), 2);
  EXPECT_EQ(MesherStandard::getGmshFormatByType(std::string("vtu")), 58);
  EXPECT_EQ(MesherStandard::getGmshFormatByType(std::string("VTK")), 10);
  EXPECT_EQ(MesherStandard::getGmshFormatByType(std::string("stl")), 10);
  EXPECT_EQ(MesherStandard::getGmshFormatByType(kvMsh::MeshFilePvtu), 45);
  EXPECT_EQ(MesherStandard::getGmshFormatByType(kvMsh::MeshFileCgns), 10);

  const std::size_t tet[4] = {10, 11, 12, 13};
  struct TriCase {
    std::size_t tri[3];
    bool found;
    unsigned face;
  } tris[] = {{{12, 11, 10}, true, 0}, {{13, 10, 11}, true, 1}, {{13, 12, 10}, true, 2},
              {{11, 13, 12}, true, 3}, {{10, 11, 99}, false, static_cast<unsigned>(-1)}};
  for (const TriCase& c : tris) {
    unsigned f = 7;
    EXPECT_EQ(MesherStandard::isTriFaceOfTet(tet, c.tri, f), c.found);
    EXPECT_EQ(f, c.face);
  }
  const std::size_t hex[8] = {0, 1, 2, 3, 4, 5, 6, 7};
  const std::size_t quad[4] = {7, 6, 2, 3};
  unsigned f = 0;
  EXPECT_TRUE(MesherStandard::isQuadFaceOfHex(hex, quad, f));
  EXPECT_EQ(f, 5u);
}

// The same BREP file and options through the gmsh program at one thread: the counts and the
// volume of the two meshes agree.
TEST(MesherStandardPeer, MatchesTheGmshProgram) {
  const TopoDS_Shape c = cylinder(5, 12);
  const std::string brep = writeBrep(c, "peer.brep");
  MeshRun r = meshShape(c, "peer.brep", 2.5);
  ASSERT_EQ(r.result, 1);
  const VolumeStats ours = volumeStats(*r.mesh);

  const std::string msh = (scratch() / "peer.msh").string();
  const auto run = MeshVaultTest::runProcess(
      {"/usr/bin/gmsh", brep, "-3", "-nt", "1", "-format", "msh22", "-o", msh, "-setnumber",
       "Mesh.MeshSizeMax", "2.5", "-setnumber", "Mesh.MeshSizeFromCurvature", "1", "-setnumber",
       "Mesh.Optimize", "1", "-setnumber", "Mesh.RefineSteps", "5"},
      {}, (scratch() / "peer.out").string(), (scratch() / "peer.err").string(), 120);
  ASSERT_TRUE(run.finished);
  ASSERT_EQ(run.exitCode, 0);
  const std::string script = (scratch() / "peer.py").string();
  std::ofstream(script) << "import meshio, sys, numpy as np\n"
                           "m = meshio.read(sys.argv[1])\n"
                           "t = m.cells_dict['tetra']\n"
                           "p = m.points\n"
                           "a, b, c, d = (p[t[:, i]] for i in range(4))\n"
                           "v = np.einsum('ij,ij->i', b - a, np.cross(c - a, d - a)) / 6\n"
                           "print(len(t), len(m.points), abs(v).sum())\n";
  const std::string out = (scratch() / "peer.counts").string();
  const auto py = MeshVaultTest::runProcess({KORVAN_PYTHON3, script, msh}, {}, out,
                                            (scratch() / "peer.pyerr").string(), 120);
  ASSERT_TRUE(py.finished && py.exitCode == 0);
  int tets = 0, points = 0;
  double volume = 0;
  std::ifstream(out) >> tets >> points >> volume;
  EXPECT_EQ(ours.tets, tets);
  EXPECT_EQ(r.mesh->get_number_of_nodes(), points);
  EXPECT_NEAR(ours.volume, volume, 1e-9 * volume);
}

// The writer of the library's current model: files meshio reads back with the model's
// element count; nothing without an open library.
TEST(MesherStandardUtilities, CurrentModelIsWrittenThroughTheLibrary) {
  MesherStandard m;
  EXPECT_FALSE(m.CreateOutputFile2((scratch() / "closed.msh").string(), 10, false));
  m.GmshInitialize(true, true);
  gmsh::option::setNumber("General.Terminal", 0);
  gmsh::model::add("written");
  gmsh::model::occ::addBox(0, 0, 0, 1, 2, 3);
  gmsh::model::occ::synchronize();
  gmsh::option::setNumber("Mesh.MeshSizeMax", 0.5);
  gmsh::model::mesh::generate(3);
  std::vector<std::size_t> tags, nodes, allNodes;
  gmsh::model::mesh::getElementsByType(4, tags, nodes);
  std::vector<double> allCoords, parametric;
  gmsh::model::mesh::getNodes(allNodes, allCoords, parametric);
  const std::string msh = (scratch() / "written.msh").string();
  const std::string vtk = (scratch() / "written.vtk").string();
  EXPECT_TRUE(m.CreateOutputFile2(msh, 10, true));
  EXPECT_TRUE(m.CreateOutputFile2(vtk, 16, false));
  // The format number chooses the writer whatever the name's suffix; a write the library
  // refuses (no CAD data of the kind, no writer of the number) reports it and leaves an
  // earlier file of the name as it was, with nothing else beside it.
  const std::filesystem::path folder = scratch() / "writes";
  std::filesystem::create_directories(folder);
  const std::string vtkNamedMsh = (folder / "vtk-data.msh").string();
  EXPECT_TRUE(m.CreateOutputFile2(vtkNamedMsh, 16, false));
  {
    // Through a symbolic link the file it leads to is replaced and keeps its permissions and,
    // shared in another group of this user, that group; the link stays. A named pipe at the
    // target is refused and stays.
    namespace fs = std::filesystem;
    const fs::path links = scratch() / "links";
    fs::remove_all(links);
    fs::create_directories(links / "real");
    std::ofstream(links / "real" / "stored.msh") << "earlier content\n";
    const fs::perms kept = fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read;
    fs::permissions(links / "real" / "stored.msh", kept);
    const std::string stored = (links / "real" / "stored.msh").string();
    const std::optional<gid_t> group = othergroup::besides(othergroup::of(stored));
    if (group) ASSERT_TRUE(othergroup::share(stored, *group, 0604));
    fs::create_symlink("real/stored.msh", links / "link.msh");
    EXPECT_TRUE(m.CreateOutputFile2((links / "link.msh").string(), 10, false));
    EXPECT_TRUE(fs::is_symlink(links / "link.msh"));
    std::ifstream in(links / "real" / "stored.msh");
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "$MeshFormat");
    EXPECT_EQ(fs::status(links / "real" / "stored.msh").permissions() & fs::perms::all, kept);
    if (group) EXPECT_EQ(othergroup::of(stored), *group);
    EXPECT_EQ(std::distance(fs::directory_iterator(links / "real"), fs::directory_iterator()), 1);
    ASSERT_EQ(::mkfifo((links / "pipe.msh").c_str(), 0600), 0);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(m.CreateOutputFile2((links / "pipe.msh").string(), 10, false));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("it is a named pipe"), std::string::npos) << err;
    EXPECT_TRUE(fs::is_fifo(links / "pipe.msh"));
    EXPECT_EQ(std::distance(fs::directory_iterator(links), fs::directory_iterator()), 3);
  }
  gmsh::model::add("without CAD data");
  gmsh::model::geo::addPoint(0, 0, 0);
  gmsh::model::geo::synchronize();
  struct Refused {
    const char* name;
    int format;
  } refused[] = {{"kept.brep", 35}, {"kept.step", 36}, {"kept.msh", 999}, {"kept", 10}};
  for (const Refused& r : refused) {
    const std::string path = (folder / r.name).string();
    std::ofstream(path) << "earlier content\n";
    testing::internal::CaptureStderr();
    EXPECT_FALSE(m.CreateOutputFile2(path, r.format, false)) << r.name;
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Error: cannot write " + path), std::string::npos) << err;
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "earlier content") << r.name;
  }
  m.GmshFinalize();
  std::size_t entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    (void)entry;
    ++entries;
  }
  EXPECT_EQ(entries, 1 + std::size(refused));  // no staging folder left behind
  {
    std::ifstream in(vtkNamedMsh);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line.rfind("# vtk DataFile", 0), 0u) << line;
  }
  // meshio reads both files: per file the counts of points and tetrahedra, the corners of the
  // points' box, and each tetrahedron's signed volume from its node order, in file order.
  const std::string script = (scratch() / "written.py").string();
  std::ofstream(script) << "import meshio, sys, numpy as np\n"
                           "for f in sys.argv[1:]:\n"
                           "    m = meshio.read(f)\n"
                           "    t = m.cells_dict['tetra']\n"
                           "    p = m.points\n"
                           "    a, b, c, d = (p[t[:, k]] for k in range(4))\n"
                           "    v = np.einsum('ij,ij->i', np.cross(b - a, c - a), d - a) / 6\n"
                           "    print(len(p), len(t), *p.min(axis=0), *p.max(axis=0))\n"
                           "    print(*('%.17g' % x for x in v))\n";
  const std::string out = (scratch() / "written.out").string();
  const auto py = MeshVaultTest::runProcess({KORVAN_PYTHON3, script, msh, vtk}, {}, out,
                                            (scratch() / "written.err").string(), 120);
  ASSERT_TRUE(py.finished && py.exitCode == 0);
  // The model's own tetrahedra: their signed volumes from the nodes the library holds.
  std::map<std::size_t, std::array<double, 3>> at;
  for (std::size_t k = 0; k < allNodes.size(); ++k)
    at[allNodes[k]] = {allCoords[3 * k], allCoords[3 * k + 1], allCoords[3 * k + 2]};
  std::vector<double> exact;
  for (std::size_t e = 0; e + 3 < nodes.size(); e += 4) {
    const std::array<double, 3>&a = at[nodes[e]], &b = at[nodes[e + 1]], &c = at[nodes[e + 2]], &d = at[nodes[e + 3]];
    const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]},
                 w[3] = {d[0] - a[0], d[1] - a[1], d[2] - a[2]};
    exact.push_back((w[0] * (u[1] * v[2] - u[2] * v[1]) + w[1] * (u[2] * v[0] - u[0] * v[2]) +
                     w[2] * (u[0] * v[1] - u[1] * v[0])) / 6.0);
  }
  std::ifstream in(out);
  for (const char* file : {"msh", "vtk"}) {
    SCOPED_TRACE(file);
    std::size_t points = 0, tets = 0;
    double box[6] = {};
    in >> points >> tets >> box[0] >> box[1] >> box[2] >> box[3] >> box[4] >> box[5];
    EXPECT_EQ(points, allNodes.size());
    ASSERT_EQ(tets, tags.size());
    const double corners[6] = {0, 0, 0, 1, 2, 3};
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(box[k], corners[k], 1e-12) << k;
    double total = 0;
    for (std::size_t e = 0; e < tets; ++e) {
      double v = 0;
      in >> v;
      EXPECT_GT(v, 0.0) << "tetrahedron " << e;
      EXPECT_NEAR(v, exact[e], 1e-12 * std::max(1.0, std::fabs(exact[e]))) << "tetrahedron " << e;
      total += v;
    }
    EXPECT_NEAR(total, 6.0, 1e-9);
  }
}

// A write of the library's current model that a full disk stops (files limited to no byte, a
// few bytes, half and all but one byte of the whole file) fails, saying so, and leaves the
// earlier file of the name as it was, with nothing beside it.
TEST(MesherStandardUtilities, AWriteThatTheDiskStopsFailsAndKeepsTheEarlierFile) {
  namespace fs = std::filesystem;
  MesherStandard m;
  m.GmshInitialize(true, true);
  gmsh::option::setNumber("General.Terminal", 0);
  gmsh::model::add("full disk");
  gmsh::model::occ::addBox(0, 0, 0, 1, 2, 3);
  gmsh::model::occ::synchronize();
  gmsh::option::setNumber("Mesh.MeshSizeMax", 0.5);
  gmsh::model::mesh::generate(3);
  struct Format {
    const char* name;
    int format;
  } formats[] = {{"mesh.msh", 10}, {"mesh.vtk", 16}, {"mesh.unv", 2}, {"mesh.stl", 27}, {"mesh.inp", 39},
                 {"mesh.bdf", 31}, {"mesh.su2", 42}, {"mesh.mesh", 30}, {"mesh.opt", 15}};
  const fs::path folder = scratch() / "full-disk writes";
  for (const Format& f : formats) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string path = (folder / f.name).string();
    ASSERT_TRUE(m.CreateOutputFile2(path, f.format, false)) << f.name;
    const rlim_t size = rlim_t(fs::file_size(path));
    ASSERT_GT(size, 16u) << f.name;
    for (const rlim_t limit : {rlim_t(0), rlim_t(9), size / 2, size - 1}) {
      SCOPED_TRACE(std::string(f.name) + ", files of at most " + std::to_string(limit) + " bytes");
      std::ofstream(path, std::ios::trunc) << "earlier content\n";
      // What the write says on standard error comes back with its outcome (a file of the
      // child's could not take it).
      const Viraz::IsolatedOutcome o = fulldisk::runUnderLimit(limit, [&](std::string& out) {
        std::ostringstream said;
        std::streambuf* const before = std::cerr.rdbuf(said.rdbuf());
        const bool saved = m.CreateOutputFile2(path, f.format, false);
        std::cerr.rdbuf(before);
        out = (saved ? "saved: " : "refused: ") + said.str();
        return true;
      });
      ASSERT_TRUE(o.ok()) << o.describe() << " " << o.data;
      EXPECT_EQ(o.data.rfind("refused: Error: cannot write " + path + ": the disk took it only in part (File too large)", 0), 0u)
          << o.data;
      std::ifstream in(path);
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      EXPECT_EQ(text, "earlier content\n");
      EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    }
  }
  m.GmshFinalize();
}

// The options file of a region's run holds the run's settings: gmsh's python module, reading it
// and meshing the region's shape file, makes the mesh the mesher makes, of the same order and
// counts, and reads back the output format and the error handling of the run (the writer's own
// format number and its raised error level went into the file in their place).
TEST(MesherStandardUtilities, OptionsFileGivesTheRegionsMeshBack) {
  const TopoDS_Shape b = box(10, 6, 4);
  const std::string brep = writeBrep(b, "options box.brep");
  kvMsh::MeshInputEntry e = entryFor("options box.brep", 3, true);
  e.getSettings().refinement = 1.5;
  MeshRun r = meshShape(b, "options box.brep", 3, true, "", &e);
  ASSERT_EQ(r.result, 1);
  const VolumeStats ours = volumeStats(*r.mesh);

  const std::string opt = (scratch() / "options, run.opt").string();
  {
    MesherStandard m;
    m.GmshInitialize(true, true);
    ASSERT_TRUE(m.setParametersFromInputScript(scratch().string(), false, 3, kvMsh::MeshFileVtu, 1, e));
    ASSERT_TRUE(m.CreateOutputFile2(opt, 15, false));
    // The writer leaves the run's settings as they were.
    EXPECT_EQ(option("Mesh.Format"), 58);
    EXPECT_EQ(option("General.AbortOnError"), 0);
    m.GmshFinalize();
  }
  const std::string script = (scratch() / "options.py").string();
  std::ofstream(script) << "import gmsh, sys\n"
                           "gmsh.initialize()\n"
                           "gmsh.option.setNumber('General.Terminal', 0)\n"
                           "# the run's error handling, which the file is to leave as it is\n"
                           "gmsh.option.setNumber('General.AbortOnError', 0)\n"
                           "gmsh.merge(sys.argv[1])\n"
                           "names = ['Mesh.Format', 'General.AbortOnError', 'Mesh.ElementOrder',\n"
                           "         'Mesh.MeshSizeFactor', 'Mesh.MeshSizeMax']\n"
                           "values = [gmsh.option.getNumber(n) for n in names]\n"
                           "gmsh.open(sys.argv[2])\n"
                           "gmsh.model.mesh.generate(3)\n"
                           "tags, nodes = gmsh.model.mesh.getElementsByType(11)\n"
                           "points = gmsh.model.mesh.getNodes()[0]\n"
                           "open(sys.argv[3], 'w').write(' '.join(map(str, values + [len(tags), len(points)])))\n"
                           "gmsh.finalize()\n";
  const std::string out = (scratch() / "options.out").string();
  const auto py = MeshVaultTest::runProcess({KORVAN_PYTHON3, script, opt, brep, out}, {},
                                            (scratch() / "options.log").string(),
                                            (scratch() / "options.err").string(), 120);
  ASSERT_TRUE(py.finished && py.exitCode == 0);
  double format = 0, abort = -1, order = 0, factor = 0, size = 0;
  long tets = 0, points = 0;
  std::ifstream(out) >> format >> abort >> order >> factor >> size >> tets >> points;
  EXPECT_EQ(format, 58);
  EXPECT_EQ(abort, 0);
  EXPECT_EQ(order, 2);
  EXPECT_DOUBLE_EQ(factor, 1 / 1.5);
  EXPECT_EQ(size, 3);
  EXPECT_EQ(tets, ours.tets);
  EXPECT_EQ(points, r.mesh->get_number_of_nodes());
}

namespace {

// The smallest Jacobian determinant of a 10-node tetrahedron of the database (corners, then the
// mid-nodes of edges 0-1, 1-2, 2-0, 0-3, 1-3, 2-3) at its corners, edge midpoints, face and body
// centroids and the points of the 4-point rule, relative to that of its straight tetrahedron:
// positive when the element does not fold there.
double smallestRelativeJacobian(const KMDataMeshElem& e) {
  double x[10][3];
  for (int i = 0; i < 10; ++i) {
    const KMDataMeshNode* n = e.get_mesh_node(i);
    x[i][0] = n->X(), x[i][1] = n->Y(), x[i][2] = n->Z();
  }
  static const int edge[6][2] = {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}};
  // d(L0..L3)/d(u, v, w) for L0 = 1 - u - v - w, L1 = u, L2 = v, L3 = w.
  static const double dL[4][3] = {{-1, -1, -1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  auto det = [&](const double L[4], bool straight) {
    double J[3][3] = {};
    for (int k = 0; k < 3; ++k)
      for (int c = 0; c < 4; ++c) {
        const double dN = straight ? dL[c][k] : (4 * L[c] - 1) * dL[c][k];
        for (int a = 0; a < 3; ++a) J[a][k] += dN * x[c][a];
      }
    if (!straight)
      for (int m = 0; m < 6; ++m) {
        const int i = edge[m][0], j = edge[m][1];
        for (int k = 0; k < 3; ++k) {
          const double dN = 4 * (dL[i][k] * L[j] + L[i] * dL[j][k]);
          for (int a = 0; a < 3; ++a) J[a][k] += dN * x[4 + m][a];
        }
      }
    return J[0][0] * (J[1][1] * J[2][2] - J[1][2] * J[2][1]) - J[0][1] * (J[1][0] * J[2][2] - J[1][2] * J[2][0]) +
           J[0][2] * (J[1][0] * J[2][1] - J[1][1] * J[2][0]);
  };
  std::vector<std::array<double, 4>> points;
  for (int c = 0; c < 4; ++c) {
    std::array<double, 4> p{0, 0, 0, 0};
    p[c] = 1;
    points.push_back(p);
    std::array<double, 4> face{1.0 / 3, 1.0 / 3, 1.0 / 3, 1.0 / 3};
    face[c] = 0;
    points.push_back(face);
    std::array<double, 4> gauss{0.1381966011250105, 0.1381966011250105, 0.1381966011250105, 0.1381966011250105};
    gauss[c] = 0.5854101966249685;
    points.push_back(gauss);
  }
  for (const auto& m : edge) {
    std::array<double, 4> p{0, 0, 0, 0};
    p[m[0]] = p[m[1]] = 0.5;
    points.push_back(p);
  }
  points.push_back({0.25, 0.25, 0.25, 0.25});
  const double reference = det(points.front().data(), true);
  double smallest = 1e300;
  for (const auto& p : points) smallest = std::min(smallest, det(p.data(), false) / reference);
  return smallest;
}

}  // namespace

// A tube of a thin wall meshed at a size above its wall: gmsh puts the quadratic tetrahedra's
// mid-nodes on the curved walls and folds a good part of them. The run has gmsh's high-order
// optimisation mend them, says so, and hands on a mesh whose every 10-node tetrahedron keeps a
// positive Jacobian all through it, its corner tetrahedra facing forward.
TEST(MesherStandardBatch, QuadraticTetrahedraThatGmshFoldsAreMendedByItsOptimisation) {
  const TopoDS_Shape tube = BRepAlgoAPI_Cut(BRepPrimAPI_MakeCylinder(10, 5).Shape(),
                                            BRepPrimAPI_MakeCylinder(9.7, 5).Shape()).Shape();
  writeBrep(tube, "thin-tube.brep");
  kvMsh::MeshInputEntry e = entryFor("thin-tube.brep", 8, true);
  std::unique_ptr<KMESHMesh> mesh(newMesh());
  MesherStandard m;
  testing::internal::CaptureStdout();
  const int result = m.meshEntry(1, scratch().string(), false, 3, kvMsh::MeshFileVtu, 1, "", e, mesh.get());
  const std::string out = testing::internal::GetCapturedStdout();
  ASSERT_EQ(result, 1) << out;
  const std::regex said("Part 1: ([0-9]+) of ([0-9]+) quadratic elements have a non-positive Jacobian after meshing, "
                        "0 after the high-order optimisation");
  std::smatch found;
  ASSERT_TRUE(std::regex_search(out, found, said)) << out;
  EXPECT_GT(std::stoi(found[1].str()), 0);
  ASSERT_EQ(mesh->get_volumes_count(), std::stoi(found[2].str()));
  EXPECT_GT(volumeStats(*mesh).minVolume, 0.0);
  double smallest = 1e300;
  int tets = 0;
  for (KMDataVolumeIteratorPtr it = mesh->get_data_mesh()->get_volumes_iterator(false); it->more();) {
    const KMDataMeshElem* v = it->next();
    ASSERT_EQ(v->get_number_of_nodes(), 10);
    smallest = std::min(smallest, smallestRelativeJacobian(*v));
    ++tets;
  }
  EXPECT_GT(tets, 0);
  EXPECT_GT(smallest, 0.0);
  // The measure finds a fold: the mid-node of edge 0-1 of an element moved onto corner 2.
  const KMDataMeshElem* v = mesh->get_data_mesh()->get_volumes_iterator(false)->next();
  const KMDataMeshNode* corner = v->get_mesh_node(2);
  mesh->get_data_mesh()->move_node(v->get_mesh_node(4), corner->X(), corner->Y(), corner->Z());
  EXPECT_LT(smallestRelativeJacobian(*v), 0.0);
}
