// The element sizes the mesher program gives: a 100 mm cube meshed with sizes given in the
// script's length unit, its edges measured by edge_check.py (meshio) in the part files.

#include <gtest/gtest.h>
#include <json/json.h>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <gp_Pln.hxx>
#include <gp_Ax2.hxx>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "MeshHypSettings.h"
#include "MeshInputScript.h"
#include "MeshSettingInflation.h"
#include "MeshSettingSizing.h"
#include "MesherFactory.h"
#include "kvMesherTestSupport.h"

using namespace kvmesher_test;

namespace {

bool hasBackEnd(kvMsh::MesherType type) {
  return kvMsh::MesherFactory::Get().CreateMesher(type) != nullptr;
}

Json::Value measureEdges(const std::vector<std::string>& arguments) {
  const RunResult run = runScript("edge_check.py", arguments);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  Json::Value root;
  EXPECT_TRUE(Json::Reader().parse(run.out, root)) << run.out;
  return root;
}

// One solid region, part 1, reading Geom1.step; sizes in the script's unit.
struct Region {
  kvMsh::MesherType mesher = kvMsh::MesherStandard;
  std::string unit = "MM";
  double maxSize = 10.0;
  std::vector<double> box;  // the region's bounding box, in the unit
  double faceSize = 0.0;    // a local size on face 1 (x = 0) when above 0
  std::vector<std::string> sizedEntities{"Face1"};  // what that local size is on
  double refinement = 1.0;
  std::map<unsigned int, double> bodySizes;  // further sizes on Body1, by control id
};

void writeRegionScript(const std::string& folder, const Region& r) {
  kvMsh::MeshHypSettings s;
  s.id = 1;
  s.name = "Part1";
  s.topoType = kvMsh::MeshTopoSolid;
  s.maxElemSize = r.maxSize;
  s.minSize = r.maxSize / 10;
  s.boundingBox = r.box;
  s.refinement = r.refinement;
  if (r.faceSize > 0) {
    kvMsh::MeshSettingSizing sizing(20);
    sizing.setEntities(r.sizedEntities);
    sizing.sizeMax = r.faceSize;
    s.setSizing(20, sizing);
  }
  for (const auto& [id, size] : r.bodySizes) {
    kvMsh::MeshSettingSizing sizing(id);
    sizing.setEntities({"Body1"});
    sizing.sizeMax = size;
    s.setSizing(id, sizing);
  }
  std::map<unsigned int, kvMsh::MeshHypSettings*> map{{1u, &s}};
  kvMsh::MeshInputScript writer(3, 4, folder, "s2m.h5", r.unit, kvMsh::ShapeFileStep,
                                kvMsh::MeshFileVtu, false, map);
  writer.getData().mesher = r.mesher;
  writer.getData().nThreads = 1;
  if (!writer.WriteJson((folder + "/minput.json").c_str()))
    throw std::runtime_error("cannot write the script in " + folder);
}

struct Unit {
  const char* name;
  double perMm;  // lengths in the unit per millimetre
};
const Unit kUnits[] = {{"MM", 1.0}, {"CM", 0.1}, {"INCH", 1 / 25.4}, {"M", 0.001}};

const char* mesherName(kvMsh::MesherType m) { return m == kvMsh::MesherNetgen ? "netgen" : "gmsh"; }

// Meshes the shape (written to STEP in millimetres) with the region in a fresh folder; the
// folder, or an empty text when the run failed.
std::string meshShape(const std::string& name, const Region& r, const TopoDS_Shape& shape) {
  const std::string folder = freshFolder(name);
  writeRegionScript(folder, r);
  writeStep(shape, folder + "/Geom1.step");
  const RunResult run = runMesher({"-d", folder}, 300);
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  return run.exitCode == 0 ? folder : std::string();
}

// Meshes the 100 mm cube with the region; the measurement of its part file, or null when the
// run failed.
Json::Value meshCube(const std::string& name, const Region& r) {
  const std::string folder = meshShape(name, r, BRepPrimAPI_MakeBox(100, 100, 100).Shape());
  if (folder.empty()) return Json::Value();
  const double s = 100.0 * r.box[3] / 100.0;
  return measureEdges({folder + "/Mesh1.vtu", std::to_string(0.1 * s), std::to_string(0.9 * s)});
}

}  // namespace

// A size of 10 mm given in the project's unit gives edges of about 10 mm, whatever the unit,
// with either mesher; the cube keeps its 100 mm.
TEST(kvMesherSizes, TheGlobalSizeHoldsInEveryLengthUnit) {
  for (kvMsh::MesherType mesher : {kvMsh::MesherStandard, kvMsh::MesherNetgen}) {
    if (!hasBackEnd(mesher)) continue;
    for (const Unit& u : kUnits) {
      SCOPED_TRACE(std::string(mesherName(mesher)) + " " + u.name);
      Region r;
      r.mesher = mesher;
      r.unit = u.name;
      r.maxSize = 10.0 * u.perMm;
      r.box = {0, 0, 0, 100 * u.perMm, 100 * u.perMm, 100 * u.perMm};
      const Json::Value m = meshCube(std::string("size-") + mesherName(mesher) + "-" + u.name, r);
      if (m.isNull()) continue;
      EXPECT_NEAR(m["box"][3].asDouble(), 100 * u.perMm, 1e-6 * u.perMm);
      const double mean = m["meanEdge"].asDouble();
      EXPECT_GT(mean, 0.5 * r.maxSize) << "mean edge " << mean << " for the size " << r.maxSize;
      EXPECT_LT(mean, 2.0 * r.maxSize) << "mean edge " << mean << " for the size " << r.maxSize;
      // netgen leaves a few edges a little longer than twice its size.
      EXPECT_LT(m["maxEdge"].asDouble(), 2.5 * r.maxSize);
      EXPECT_GT(m["tets"].asInt(), 500);
    }
  }
}

// Halving the size makes several times as many elements; a size beyond the part's extent
// gives a coarse mesh of the whole cube.
TEST(kvMesherSizes, TheElementCountFollowsTheSize) {
  for (kvMsh::MesherType mesher : {kvMsh::MesherStandard, kvMsh::MesherNetgen}) {
    if (!hasBackEnd(mesher)) continue;
    SCOPED_TRACE(mesherName(mesher));
    std::map<double, int> counts;
    for (double size : {20.0, 10.0, 1000.0}) {
      Region r;
      r.mesher = mesher;
      r.unit = "CM";
      r.maxSize = size * 0.1;
      r.box = {0, 0, 0, 10, 10, 10};
      const Json::Value m = meshCube("count-" + std::string(mesherName(mesher)), r);
      if (m.isNull()) continue;
      counts[size] = m["tets"].asInt();
      EXPECT_NEAR(m["box"][3].asDouble(), 10.0, 1e-6);
    }
    EXPECT_GT(counts[10.0], 4 * counts[20.0]);
    EXPECT_GT(counts[1000.0], 0);
    // gmsh keeps its own bound of a fifth of the cube's edge from the corner points, as the
    // gmsh program does: a size beyond it changes nothing.
    EXPECT_LE(counts[1000.0], counts[20.0]);
  }
}

// A refinement of 2 halves every size of the part, the global size and a face's size alike,
// with either mesher. (netgen read no refinement and meshed at the sizes as given.)
TEST(kvMesherSizes, TheRefinementDividesEverySize) {
  for (kvMsh::MesherType mesher : {kvMsh::MesherStandard, kvMsh::MesherNetgen}) {
    if (!hasBackEnd(mesher)) continue;
    for (double faceSize : {0.0, 8.0}) {
      SCOPED_TRACE(std::string(mesherName(mesher)) + (faceSize > 0 ? " face size 8" : " global size only"));
      std::map<double, Json::Value> measured;
      for (double refinement : {1.0, 2.0}) {
        Region r;
        r.mesher = mesher;
        r.maxSize = 20.0;
        r.faceSize = faceSize;
        r.refinement = refinement;
        r.box = {0, 0, 0, 100, 100, 100};
        measured[refinement] = meshCube(std::string("refinement-") + mesherName(mesher), r);
      }
      ASSERT_FALSE(measured[1.0].isNull());
      ASSERT_FALSE(measured[2.0].isNull());
      for (const char* key : {"meanLow", "meanHigh"}) {
        const double ratio = measured[2.0][key].asDouble() / measured[1.0][key].asDouble();
        EXPECT_GT(ratio, 0.35) << key;
        EXPECT_LT(ratio, 0.7) << key;
      }
    }
  }
}

// A local size on one face of the cube (x = 0) makes the elements there finer than those at the
// opposite face, which keep the global size, in every unit, with either mesher. (netgen left
// every size control out and meshed the cube at the global size.)
TEST(kvMesherSizes, AFaceSizeRefinesThatFaceOnly) {
  for (kvMsh::MesherType mesher : {kvMsh::MesherStandard, kvMsh::MesherNetgen}) {
    if (!hasBackEnd(mesher)) continue;
    for (const Unit& u : kUnits) {
      SCOPED_TRACE(std::string(mesherName(mesher)) + " " + u.name);
      Region r;
      r.mesher = mesher;
      r.unit = u.name;
      r.maxSize = 20.0 * u.perMm;
      r.faceSize = 4.0 * u.perMm;
      r.box = {0, 0, 0, 100 * u.perMm, 100 * u.perMm, 100 * u.perMm};
      const Json::Value m = meshCube(std::string("face-") + mesherName(mesher) + "-" + u.name, r);
      if (m.isNull()) continue;
      const double low = m["meanLow"].asDouble(), high = m["meanHigh"].asDouble();
      EXPECT_GT(low, 0.5 * r.faceSize) << low;
      EXPECT_LT(low, 2.0 * r.faceSize) << low;
      EXPECT_GT(high, 0.5 * r.maxSize) << high;
      EXPECT_LT(high, 2.0 * r.maxSize) << high;
    }
  }
}

// A size on the body is the size of the whole part, finer or coarser than the global size, with
// either mesher; one on an edge or a vertex refines the cube's face x = 0, on which they lie
// (a single point of it for the vertex), and leaves the opposite face at the global size.
TEST(kvMesherSizes, BodyEdgeAndVertexSizesReachEitherMesher) {
  struct Case {
    const char* entity;
    double globalMm, localMm;
    double finer;  // the largest ratio of the mean edges at x = 0 and at x = 100
  };
  const Case cases[] = {
      {"Body1", 20, 5, 0}, {"Body1", 5, 12, 0}, {"Edge1", 20, 2, 0.6}, {"Vert1", 20, 2, 0.9}};
  for (kvMsh::MesherType mesher : {kvMsh::MesherStandard, kvMsh::MesherNetgen}) {
    if (!hasBackEnd(mesher)) continue;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(mesherName(mesher)) + " " + c.entity + " " + std::to_string(c.localMm));
      Region r;
      r.mesher = mesher;
      r.maxSize = c.globalMm;
      r.faceSize = c.localMm;
      r.sizedEntities = {c.entity};
      r.box = {0, 0, 0, 100, 100, 100};
      const Json::Value m = meshCube(std::string("entity-") + mesherName(mesher), r);
      if (m.isNull()) continue;
      const double low = m["meanLow"].asDouble(), high = m["meanHigh"].asDouble();
      if (std::string(c.entity) == "Body1") {
        EXPECT_GT(m["meanEdge"].asDouble(), 0.5 * c.localMm) << m.toStyledString();
        EXPECT_LT(m["meanEdge"].asDouble(), 1.5 * c.localMm) << m.toStyledString();
      } else {
        EXPECT_LT(low, c.finer * high) << m.toStyledString();
        EXPECT_GT(high, 0.5 * c.globalMm) << m.toStyledString();
      }
    }
  }
}

// Of two sizes on one body the smaller holds, whichever control comes first, with either
// mesher: the one with the higher control id won, so a body sized at 8 and at 25 was meshed at 25.
TEST(kvMesherSizes, OfTwoSizesOnOneBodyTheSmallerHolds) {
  for (kvMsh::MesherType mesher : {kvMsh::MesherStandard, kvMsh::MesherNetgen}) {
    if (!hasBackEnd(mesher)) continue;
    for (const std::map<unsigned int, double>& sizes :
         {std::map<unsigned int, double>{{5, 8.0}, {9, 25.0}}, std::map<unsigned int, double>{{5, 25.0}, {9, 8.0}}}) {
      SCOPED_TRACE(std::string(mesherName(mesher)) + ", 8 under control " + (sizes.at(5) == 8.0 ? "5" : "9"));
      Region r;
      r.mesher = mesher;
      r.maxSize = 40;
      r.bodySizes = sizes;
      r.box = {0, 0, 0, 100, 100, 100};
      const Json::Value m = meshCube(std::string("two-bodies-") + mesherName(mesher), r);
      if (m.isNull()) continue;
      EXPECT_GT(m["meanEdge"].asDouble(), 0.5 * 8) << m.toStyledString();
      EXPECT_LT(m["meanEdge"].asDouble(), 1.5 * 8) << m.toStyledString();
    }
  }
}

// A local size holds all along the edges and faces it is on, however long they are beside it:
// gmsh measured the distance to them from 20 points across each, so an edge of 100 sized at 0.5
// had 173 segments of up to 1.51 and the sides of a face of 100 x 100 sized at 1 had 95 of up
// to 2.32. Measured on the part file's nodes along the sized edges and the sides of the faces.
TEST(kvMesherSizes, ALocalSizeHoldsAllAlongALongEdgeOrALargeFace) {
  if (!hasBackEnd(kvMsh::MesherStandard)) GTEST_SKIP() << "no standard mesher";
  std::vector<std::string> edges;
  for (int i = 1; i <= 12; ++i) edges.push_back("Edge" + std::to_string(i));
  struct Line {
    std::vector<std::string> where;  // line_check.py's arguments after the file
    double length;
  };
  struct Case {
    const char* what;
    TopoDS_Shape shape;
    std::vector<std::string> sized;
    double size;
    std::vector<Line> lines;
  };
  const Case cases[] = {
      {"the edges of a 100 cube at 0.5", BRepPrimAPI_MakeBox(100, 100, 100).Shape(), edges, 0.5,
       {{{"line", "0", "0", "0", "100", "0", "0"}, 100}, {{"line", "0", "0", "0", "0", "0", "100"}, 100}}},
      {"the face x = 0 of a 20 x 100 x 100 block at 1", BRepPrimAPI_MakeBox(20, 100, 100).Shape(),
       {"Face1"}, 1.0,
       {{{"line", "0", "0", "0", "0", "100", "0"}, 100},
        {{"line", "0", "0", "0", "0", "0", "100"}, 100},
        {{"line", "0", "100", "0", "0", "100", "100"}, 100},
        {{"line", "0", "0", "100", "0", "100", "100"}, 100}}},
      {"the faces of a cylinder of radius 20 at 1", BRepPrimAPI_MakeCylinder(20, 10).Shape(),
       {"Face1", "Face2", "Face3"}, 1.0,
       {{{"circle", "0", "20"}, 2 * M_PI * 20}, {{"circle", "10", "20"}, 2 * M_PI * 20}}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Region r;
    r.maxSize = 10;
    r.faceSize = c.size;
    r.sizedEntities = c.sized;
    Bnd_Box box;
    BRepBndLib::Add(c.shape, box);
    double x0, y0, z0, x1, y1, z1;
    box.Get(x0, y0, z0, x1, y1, z1);
    r.box = {x0, y0, z0, x1, y1, z1};
    const std::string folder = meshShape("local-size", r, c.shape);
    if (folder.empty()) continue;
    for (const Line& line : c.lines) {
      std::vector<std::string> arguments{folder + "/Mesh1.vtu"};
      arguments.insert(arguments.end(), line.where.begin(), line.where.end());
      const RunResult run = runScript("line_check.py", arguments);
      ASSERT_EQ(run.exitCode, 0) << run.err;
      Json::Value m;
      ASSERT_TRUE(Json::Reader().parse(run.out, m)) << run.out;
      EXPECT_GE(m["segments"].asInt(), std::floor(line.length / c.size)) << run.out;
      EXPECT_LT(m["maxSegment"].asDouble(), 1.1 * c.size) << run.out;
    }
  }
}

// The same body meshed with the same sizes in another length unit gives nearly the same mesh,
// scaled: a block of 20 x 10 x 8 mm with a hole of radius 0.6 mm and a size of 4 mm. (netgen's
// smallest size came from a triangulation whose smallest triangle was a fixed length of the
// model's unit: in metres the hole was too coarse to mesh.)
TEST(kvMesherSizes, ABodyWithASmallHoleMeshesAlikeInEveryUnit) {
  const TopoDS_Shape body = BRepAlgoAPI_Cut(
      BRepPrimAPI_MakeBox(20, 10, 8).Shape(),
      BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(10, 5, -1), gp_Dir(0, 0, 1)), 0.6, 10).Shape()).Shape();
  for (kvMsh::MesherType mesher : {kvMsh::MesherStandard, kvMsh::MesherNetgen}) {
    if (!hasBackEnd(mesher)) continue;
    std::map<std::string, Json::Value> measured;
    for (const Unit& u : kUnits) {
      SCOPED_TRACE(std::string(mesherName(mesher)) + " " + u.name);
      Region r;
      r.mesher = mesher;
      r.unit = u.name;
      r.maxSize = 4.0 * u.perMm;
      r.box = {0, 0, 0, 20 * u.perMm, 10 * u.perMm, 8 * u.perMm};
      const std::string folder =
          freshFolder(std::string("hole-") + mesherName(mesher) + "-" + u.name);
      writeRegionScript(folder, r);
      writeStep(body, folder + "/Geom1.step");
      const RunResult run = runMesher({"-d", folder}, 300);
      EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
      if (run.exitCode == 0) measured[u.name] = measureEdges({folder + "/Mesh1.vtu"});
    }
    ASSERT_TRUE(measured.count("MM"));
    const Json::Value& mm = measured["MM"];
    for (const auto& [name, m] : measured) {
      SCOPED_TRACE(std::string(mesherName(mesher)) + " " + name);
      const double perMm = m["box"][3].asDouble() / 20.0;
      EXPECT_NEAR(m["tets"].asInt(), mm["tets"].asInt(), 0.1 * mm["tets"].asInt());
      EXPECT_NEAR(m["meanEdge"].asDouble() / perMm, mm["meanEdge"].asDouble(),
                  0.05 * mm["meanEdge"].asDouble());
    }
  }
}

namespace {

// The layer check of a 100 x 50 mm plate (the face of edges 1 to 4) meshed in two dimensions
// with the global size of 10 mm (or the body size `bodySizeMm`) and the boundary layer `layer`
// on its four sides, the lengths in `unit`; null when the run failed.
// Runs the mesher on the plate in a fresh folder with the boundary layers `layers` (each on its
// own edges), the body size `bodySizeMm` when above 0 and the local sizes `sizings`.
RunResult meshPlateWithLayers(const std::string& folder, const Unit& u,
                              const std::vector<kvMsh::MeshSettingInflation>& layers,
                              double bodySizeMm = 0,
                              const std::vector<kvMsh::MeshSettingSizing>& sizings = {},
                              double refinement = 1.0) {
  static const TopoDS_Shape plate = BRepBuilderAPI_MakeFace(gp_Pln(), 0, 100, 0, 50).Face();
  kvMsh::MeshHypSettings s;
  s.id = 1;
  s.name = "Part1";
  s.topoType = kvMsh::MeshTopoShell;
  s.maxElemSize = 10.0 * u.perMm;
  s.refinement = refinement;
  s.boundingBox = {0, 0, 0, 100 * u.perMm, 50 * u.perMm, 0};
  for (const kvMsh::MeshSettingInflation& layer : layers) s.setInflation(layer.objId, layer);
  if (bodySizeMm > 0) {
    kvMsh::MeshSettingSizing body(layers.back().objId + 1);
    body.setEntities({"Body1"});
    body.sizeMax = bodySizeMm * u.perMm;
    s.setSizing(body.objId, body);
  }
  for (const kvMsh::MeshSettingSizing& sizing : sizings) s.setSizing(sizing.objId, sizing);
  std::map<unsigned int, kvMsh::MeshHypSettings*> map{{1u, &s}};
  kvMsh::MeshInputScript writer(2, 4, folder, "s2m.h5", u.name, kvMsh::ShapeFileStep,
                                kvMsh::MeshFileVtu, false, map);
  writer.getData().mesher = kvMsh::MesherStandard;
  EXPECT_TRUE(writer.WriteJson((folder + "/minput.json").c_str()));
  writeStep(plate, folder + "/Geom1.step");
  return runMesher({"-d", folder}, 300);
}

Json::Value meshPlateWithLayer(const std::string& name, const Unit& u,
                               kvMsh::MeshSettingInflation layer, double bodySizeMm = 0,
                               const std::vector<kvMsh::MeshSettingSizing>& sizings = {},
                               double refinement = 1.0) {
  const std::string folder = freshFolder(name);
  layer.entities = {"Edge1", "Edge2", "Edge3", "Edge4"};
  const RunResult run = meshPlateWithLayers(folder, u, {layer}, bodySizeMm, sizings, refinement);
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  if (run.exitCode != 0) return Json::Value();
  const RunResult check = runScript("layer_check.py", {folder + "/Mesh1.vtu"});
  EXPECT_EQ(check.exitCode, 0) << check.err;
  Json::Value m;
  EXPECT_TRUE(Json::Reader().parse(check.out, m)) << check.out;
  EXPECT_NEAR(m["box"][2].asDouble(), 100 * u.perMm, 1e-6 * u.perMm);
  return m;
}

}  // namespace

// A boundary layer on the four sides of a 100 x 50 mm plate meshed in two dimensions: its first
// layer has the height asked for, given in the project's unit, as a first height, a total
// thickness or a transition to the global size.
TEST(kvMesherSizes, TheFirstBoundaryLayerHasTheAskedHeightInEveryUnit) {
  if (!hasBackEnd(kvMsh::MesherStandard)) GTEST_SKIP() << "no standard mesher";
  struct Case {
    int option;
    double firstMm;  // the first height, the total thickness for option 0 (unused by option 2)
    double expectedMm;
  };
  // Option 0: 3 mm over five layers growing by 1.2 gives a first layer of 0.2 * 3 / (1.2^5 - 1);
  // option 2: the last layer is the transition ratio 0.272 of the size of 10 mm.
  const Case cases[] = {{1, 0.5, 0.5},
                        {0, 3.0, 0.2 * 3.0 / (std::pow(1.2, 5) - 1)},
                        {2, 0.1, 10.0 * 0.272 / std::pow(1.2, 4)}};
  for (const Case& c : cases) {
    for (const Unit& u : kUnits) {
      SCOPED_TRACE(std::string(u.name) + " option " + std::to_string(c.option));
      kvMsh::MeshSettingInflation layer(30);
      layer.option = c.option;
      layer.firstLayerHeight = c.firstMm * u.perMm;
      layer.maxHeightOverBase = c.firstMm * u.perMm;
      layer.maxLayers = 5;
      layer.growthRate = 1.2;
      const Json::Value m = meshPlateWithLayer(std::string("layer-") + u.name, u, layer);
      ASSERT_FALSE(m.isNull());
      const double expected = c.expectedMm * u.perMm;
      EXPECT_NEAR(m["firstLayer"].asDouble(), expected, 0.1 * expected) << m.toStyledString();
    }
  }
}

// A refined plate keeps its boundary layers, the first layer of the height asked for. Under
// gmsh's size factor a refinement of 0.5 left the plate without layers and the run succeeded.
TEST(kvMesherSizes, ARefinedPlateKeepsItsBoundaryLayers) {
  if (!hasBackEnd(kvMsh::MesherStandard)) GTEST_SKIP() << "no standard mesher";
  for (double refinement : {0.5, 2.0}) {
    SCOPED_TRACE("refinement " + std::to_string(refinement));
    kvMsh::MeshSettingInflation layer(30);
    layer.option = 1;
    layer.firstLayerHeight = 0.5;
    layer.maxLayers = 5;
    layer.growthRate = 1.2;
    const Json::Value m = meshPlateWithLayer("layer-refined", kUnits[0], layer, 0, {}, refinement);
    if (m.isNull()) continue;
    // The tops of the five layers along the lower side: 0.5 (1.2^k - 1) / 0.2.
    ASSERT_GE(m["levels"].size(), 5u) << m.toStyledString();
    for (unsigned k = 1; k <= 5; ++k) {
      const double top = 0.5 * (std::pow(1.2, k) - 1) / 0.2;
      EXPECT_NEAR(m["levels"][k - 1].asDouble(), top, 0.01 * top) << k << m.toStyledString();
    }
  }
}

// Every layer asked for is made, each the growth rate times the one below, and the layers end
// where the asked thickness ends. (The layers stop at the thickness the library is given: given
// the exact total of the n layers, a first height of 0.2 or 0.5 mm growing by 1.2 over five
// layers, the total as it adds up came out above it and the fifth layer was left out.)
TEST(kvMesherSizes, EveryAskedBoundaryLayerIsMade) {
  if (!hasBackEnd(kvMsh::MesherStandard)) GTEST_SKIP() << "no standard mesher";
  struct Case {
    int option;
    double value;  // the first height (option 1) or total thickness (option 0), in mm; unused by 2
    unsigned layers;
    double growth;
    double firstMm;  // the first height that follows
    const Unit* unit;
    double bodySizeMm = 0;  // the part's size in place of the global 10 mm
  };
  const Unit& mm = kUnits[0];
  const Unit& m = kUnits[3];
  const Case cases[] = {
      {1, 0.2, 5, 1.2, 0.2, &mm},
      {1, 0.5, 5, 1.2, 0.5, &mm},
      {1, 0.5, 5, 1.2, 0.5, &m},
      {1, 0.3, 4, 1.1, 0.3, &mm},
      {1, 0.1, 10, 1.2, 0.1, &mm},
      {1, 0.5, 3, 1.0, 0.5, &mm},
      {0, 3.0, 5, 1.2, 0.6 / (std::pow(1.2, 5) - 1), &mm},
      {0, 1.0, 3, 1.5, 0.5 / (std::pow(1.5, 3) - 1), &m},
      // The default control: a transition to 0.272 of the size of 10 mm, or of the body's
      // size of 5 mm (the transition was to the global size whatever the body's).
      {2, 0.1, 5, 1.2, 2.72 / std::pow(1.2, 4), &mm},
      {2, 0.1, 5, 1.2, 1.36 / std::pow(1.2, 4), &mm, 5},
  };
  for (const Case& c : cases) {
    const Unit& u = *c.unit;
    SCOPED_TRACE(std::string(u.name) + " option " + std::to_string(c.option) + ", " +
                 std::to_string(c.layers) + " layers of " + std::to_string(c.firstMm) +
                 " mm growing by " + std::to_string(c.growth));
    kvMsh::MeshSettingInflation layer(30);
    layer.option = c.option;
    layer.firstLayerHeight = c.value * u.perMm;
    layer.maxHeightOverBase = c.value * u.perMm;
    layer.transitionRatio = 0.272;
    layer.maxLayers = c.layers;
    layer.growthRate = c.growth;
    layer.quad = true;
    const Json::Value r = meshPlateWithLayer(std::string("layers-") + u.name, u, layer, c.bodySizeMm);
    ASSERT_FALSE(r.isNull());
    const Json::Value& levels = r["levels"];
    ASSERT_GE(levels.size(), c.layers) << r.toStyledString();
    double top = 0, height = c.firstMm;
    for (unsigned k = 0; k < c.layers; ++k, height *= c.growth) {
      top += height;
      EXPECT_NEAR(levels[k].asDouble() / u.perMm, top, 0.01 * top) << "layer " << k + 1 << "\n"
                                                                    << r.toStyledString();
    }
    // No layer beyond: the next node above is no further layer of the series.
    if (levels.size() > c.layers) {
      EXPECT_GT(std::abs(levels[c.layers].asDouble() / u.perMm - (top + height)), 0.01 * top)
          << r.toStyledString();
    }
  }
}

// Two boundary layers on one side of the plate: gmsh grew that side's layers twice, logged "The
// 1D mesh seems not to be forming a closed loop" and meshed a sliver of the plate, and the
// program wrote that sliver and said "Meshing completed.". The run fails now with gmsh's
// message and writes no part file.
TEST(kvMesherSizes, TwoBoundaryLayersOnOneEdgeFailTheRunWithTheMeshersMessage) {
  if (!hasBackEnd(kvMsh::MesherStandard)) GTEST_SKIP() << "no standard mesher";
  kvMsh::MeshSettingInflation wall(30), inlet(31);
  wall.option = inlet.option = 1;
  wall.firstLayerHeight = inlet.firstLayerHeight = 0.5;
  inlet.maxLayers = 3;
  wall.entities = {"Edge1", "Edge2"};
  inlet.entities = {"Edge3", "Edge2"};
  const std::string folder = freshFolder("layers-twice");
  const RunResult run = meshPlateWithLayers(folder, kUnits[0], {wall, inlet});
  EXPECT_NE(run.exitCode, 0) << run.out << run.err;
  EXPECT_NE(run.err.find("gmsh reported an error while meshing part 1 ("), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("): The 1D mesh seems not to be forming a closed loop"), std::string::npos)
      << run.err;
  EXPECT_EQ(run.out.find("Meshing completed."), std::string::npos) << run.out;
  EXPECT_FALSE(std::filesystem::exists(folder + "/Mesh1.vtu"));
}

// A boundary layer beside a local size: the layer's object id is the script's own number and
// may be any, also one that the size fields would take inside gmsh (the face size makes fields
// 1 and 2 and their minimum 3). Each run makes the five layers of a layer whose id no field
// takes, in a mesh of nearly as many cells (gmsh's count of the cells beyond the layers varies a
// little between runs). (The run failed with "boundary-layer control 2 has the id of another
// field" for 1 to 3, and for 0.)
TEST(kvMesherSizes, ABoundaryLayerBesideALocalSizeMeshesWhateverItsObjectId) {
  if (!hasBackEnd(kvMsh::MesherStandard)) GTEST_SKIP() << "no standard mesher";
  kvMsh::MeshSettingSizing face(1);
  face.setEntities({"Face1"});
  face.sizeMax = 5.0;
  const auto mesh = [&](unsigned int objId) {
    kvMsh::MeshSettingInflation layer(objId);
    layer.option = 1;
    layer.firstLayerHeight = 0.5;
    return meshPlateWithLayer("layer-id-" + std::to_string(objId), kUnits[0], layer, 0, {face});
  };
  const Json::Value free = mesh(20);
  ASSERT_FALSE(free.isNull());
  EXPECT_NEAR(free["firstLayer"].asDouble(), 0.5, 0.05) << free.toStyledString();
  ASSERT_GE(free["levels"].size(), 5u) << free.toStyledString();
  for (unsigned int objId : {1u, 2u, 3u, 0u}) {
    SCOPED_TRACE("object id " + std::to_string(objId));
    const Json::Value m = mesh(objId);
    ASSERT_FALSE(m.isNull());
    EXPECT_NEAR(m["cells"].asDouble(), free["cells"].asDouble(), 0.03 * free["cells"].asDouble());
    ASSERT_GE(m["levels"].size(), 5u) << m.toStyledString();
    for (int k = 0; k < 5; ++k)
      EXPECT_NEAR(m["levels"][k].asDouble(), free["levels"][k].asDouble(), 1e-6) << "layer " << k + 1;
  }
}

// A local size or a boundary layer on a face, edge or vertex that the part's geometry does not
// have stops the run before meshing, naming the control, the sub-shape and the part, and leaves
// no part file. (Either mesher left such a size out and the run ended as a success, meshed at
// the global size; a boundary layer on a missing edge made gmsh print "Curve 5 does not exist"
// and the run still ended with "Meshing completed.")
TEST(kvMesherSizes, AControlOnASubShapeThePartDoesNotHaveStopsTheRun) {
  struct Case {
    const char* entity;
    std::string named;  // what the message says of it
  };
  const Case cases[] = {{"Face7", "Face7, which the geometry of part 1 does not have (it has 6 faces)"},
                        {"Edge13", "Edge13, which the geometry of part 1 does not have (it has 12 edges)"},
                        {"Vert9", "Vert9, which the geometry of part 1 does not have (it has 8 vertices)"},
                        {"Face0", "Face0, which the geometry of part 1 does not have (it has 6 faces)"}};
  for (kvMsh::MesherType mesher : {kvMsh::MesherStandard, kvMsh::MesherNetgen}) {
    if (!hasBackEnd(mesher)) continue;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(mesherName(mesher)) + " " + c.entity);
      Region r;
      r.mesher = mesher;
      r.box = {0, 0, 0, 100, 100, 100};
      r.faceSize = 5.0;
      r.sizedEntities = {c.entity};
      const std::string folder = freshFolder(std::string("missing-") + mesherName(mesher) + "-" + c.entity);
      writeRegionScript(folder, r);
      writeStep(BRepPrimAPI_MakeBox(100, 100, 100).Shape(), folder + "/Geom1.step");
      const RunResult run = runMesher({"-d", folder}, 300);
      EXPECT_EQ(run.exitCode, 2) << run.out << run.err;
      EXPECT_NE(run.err.find("Error: the local size 20 is on " + c.named + "\n"), std::string::npos)
          << run.err;
      EXPECT_TRUE(run.err.ends_with("Error: Meshing failed: Invalid mesh input data. (code 9): part 1 (the "
                                    "geometry file \"Geom1.step\").\n"))
          << run.err;
      EXPECT_FALSE(std::filesystem::exists(folder + "/Mesh1.vtu"));
    }
  }
  if (!hasBackEnd(kvMsh::MesherStandard)) return;
  // Boundary layers grow from edges: one on the plate's face was grown from its Edge1.
  const Case layerCases[] = {
      {"Edge5", "Edge5, which the geometry of part 1 does not have (it has 4 edges)"},
      {"Face1", "Face1, which is no edge of part 1: the mesher grows boundary layers from edges"}};
  for (const Case& c : layerCases) {
    SCOPED_TRACE(std::string("layer on ") + c.entity);
    kvMsh::MeshSettingInflation layer(30);
    layer.option = 1;
    layer.firstLayerHeight = 0.5;
    layer.entities = {"Edge2", c.entity};
    const std::string folder = freshFolder(std::string("missing-layer-") + c.entity);
    const RunResult run = meshPlateWithLayers(folder, kUnits[0], {layer});
    EXPECT_EQ(run.exitCode, 2) << run.out << run.err;
    EXPECT_NE(run.err.find("Error: the boundary-layer control 30 is on " + c.named + "\n"), std::string::npos)
        << run.err;
    EXPECT_EQ(run.out.find("Meshing completed."), std::string::npos) << run.out;
    EXPECT_FALSE(std::filesystem::exists(folder + "/Mesh1.vtu"));
  }
}
