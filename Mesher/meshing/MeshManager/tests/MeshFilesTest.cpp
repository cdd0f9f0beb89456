// The shape-to-mesh file and the per-part mesh files of a meshed group, and reading them back.

#include <gtest/gtest.h>

#include <BRepAdaptor_Surface.hxx>
#include <BRepAdaptor_Curve.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QString>

#include <array>
#include <chrono>
#include <filesystem>
#include <future>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "../../../MeshRep/tests/MeshRepTestSupport.h"
#include "Console.h"
#include "KMDataMeshElem.h"
#include "KMDataMeshNode.h"
#include "KMESHDataMesh.h"
#include "KMESHMesh.h"
#include "KorvanMesh.h"
#include "KvMeshFileReader.h"
#include "MeshComponents.h"
#include "MeshHub.h"
#include "MeshManagerTestSupport.h"
#include "MeshRepository.h"
#include "Message_ProgressBarIndicator.h"
#include "Shape2MeshAssembly.h"
#include "Shape2MeshEntry.h"
#include "Shape2MeshRegion.h"

using namespace kvMsh;
using meshrep_test::runPeer;

namespace {

MeshRepository& repositoryOf(MeshHub& hub) {
  return *dynamic_cast<MeshRepository*>(hub.getRepository());
}

double distanceTo(const TopoDS_Shape& shape, double x, double y, double z) {
  BRepExtrema_DistShapeShape d(BRepBuilderAPI_MakeVertex(gp_Pnt(x, y, z)).Vertex(), shape);
  return d.IsDone() ? d.Value() : 1e30;
}

int count(const std::string& text, const std::string& pattern) {
  const std::regex re(pattern);
  return int(std::distance(std::sregex_iterator(text.begin(), text.end(), re),
                           std::sregex_iterator()));
}

// A bounding box as a peer reports it: its three lowest, then its three highest coordinates.
void expectBounds(const double (&box)[6], const double (&low)[3], const double (&high)[3]) {
  for (int a = 0; a < 3; ++a) {
    EXPECT_NEAR(box[a], low[a], 1e-12);
    EXPECT_NEAR(box[3 + a], high[a], 1e-12);
  }
}

// The errors posted on the message console while it lives.
class ConsoleErrors {
 public:
  ConsoleErrors() : observer(new Observer(this)) { Viraz::MsgConsoleSingleton::Instance().connect_observer(observer); }
  ~ConsoleErrors() {
    Viraz::MsgConsoleSingleton::Instance().disconnect_observer(observer);
    delete observer;
  }
  ConsoleErrors(const ConsoleErrors&) = delete;
  ConsoleErrors& operator=(const ConsoleErrors&) = delete;
  std::string text;

 private:
  struct Observer : Viraz::MsgConsoleObserver {
    explicit Observer(ConsoleErrors* c) : owner(c) {}
    void Warning(const char*) override {}
    void Message(const char*) override {}
    void Error(const char* t) override { owner->text += t; }
    const char* Name() override { return "ConsoleErrors"; }
    ConsoleErrors* owner;
  };
  Observer* observer;
};

}  // namespace

TEST(ShapeToMesh, MeshedBoxMapsEverySubShape) {
  const std::string dir = freshScratch();
  MeshHub hub;
  TopoDS_Shape box;
  KorvanMesh* part = mm_test::meshedBox(0, 0, 0, 2.0, 1.0, 0.5, 0.2, 7, &box);
  repositoryOf(hub).add_mesh(MESH_DATA_SMESH, 3, 7, part);
  const std::string path = dir + "/s2m.h5";
  ASSERT_TRUE(hub.writeShape2MeshConnection(3, 3, path, {7}, {"Box"}, MeshFileUnv, false));

  // The file as an independent reader sees it.
  const auto dump = runPeer({"/usr/bin/h5dump", "-n", path});
  ASSERT_EQ(dump.exitCode, 0) << dump.output;
  EXPECT_EQ(count(dump.output, "region_7/faces/face_[0-9]+\\s"), 6);
  EXPECT_EQ(count(dump.output, "region_7/edges/edge_[0-9]+\\s"), 12);
  const auto vertices = runPeer({"/usr/bin/h5dump", "-d", "/S2M_DB/region_7/vertices/indices", path});
  EXPECT_NE(vertices.output.find("DATASPACE  SIMPLE { ( 8 )"), std::string::npos) << vertices.output;
  EXPECT_EQ(count(dump.output, "subdomains"), 0);

  // Every entity of an entry lies on the sub-shape of the entry's index.
  Shape2MeshAssembly read;
  ASSERT_TRUE(hub.readShape2MeshConnection(QString::fromStdString(path), read));
  const Shape2MeshRegion* region = read.getRegion(7);
  ASSERT_NE(region, nullptr);
  EXPECT_EQ(region->topoType, MeshTopoSolid);
  KMESHDataMesh* dm = part->kmesh->get_data_mesh();
  struct Kind {
    kvShapeType kind;
    TopAbs_ShapeEnum occ;
    int expected;
  };
  for (const Kind& k : {Kind{kvShapeFace, TopAbs_FACE, 6}, Kind{kvShapeEdge, TopAbs_EDGE, 12},
                        Kind{kvShapeVertex, TopAbs_VERTEX, 8}}) {
    TopTools_IndexedMapOfShape map;
    TopExp::MapShapes(box, k.occ, map);
    std::map<unsigned int, Shape2MeshEntry*> entries;
    ASSERT_TRUE(region->getS2mEntriesByType(k.kind, entries) || k.kind == kvShapeVertex);
    if (k.kind == kvShapeVertex) {
      std::vector<unsigned int> ids;
      ASSERT_TRUE(region->getElemsOnEntity(kvShapeVertex, ids));
      ASSERT_EQ(int(ids.size()), k.expected);
      for (unsigned int v = 1; v <= 8; ++v) {
        std::vector<unsigned int> one;
        ASSERT_TRUE(region->getElemIdsBySubshapeIdx(kvShapeVertex, v, one));
        ASSERT_EQ(one.size(), 1u);
        const KMDataMeshNode* n = dm->look_for_node(int(one[0]));
        ASSERT_NE(n, nullptr);
        EXPECT_LT(distanceTo(map(int(v)), n->X(), n->Y(), n->Z()), 1e-9);
      }
      continue;
    }
    ASSERT_EQ(int(entries.size()), k.expected);
    for (const auto& [index, entry] : entries) {
      ASSERT_GE(index, 1u);
      ASSERT_LE(int(index), map.Extent());
      EXPECT_NE(entry->shapeId, 0u);
      for (unsigned int id : entry->getElemIds()) {
        const KMDataMeshElem* e = dm->look_for_element(int(id));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->get_element_type(), k.kind == kvShapeFace ? KMDataElem_Face : KMDataElem_Edge);
        for (int i = 0; i < e->get_number_of_nodes(); ++i) {
          const KMDataMeshNode* n = e->get_mesh_node(i);
          EXPECT_LT(distanceTo(map(int(index)), n->X(), n->Y(), n->Z()), 1e-9);
        }
      }
    }
  }
}

TEST(ShapeToMesh, BeamsSkipFacesAndStlRegionsStayEmpty) {
  const std::string dir = freshScratch();
  MeshHub hub;
  KorvanMesh* beam = mm_test::meshedBox(0, 0, 0, 1, 1, 1, 0.5, 4);
  beam->topoType = MeshTopoBeam;
  KorvanMesh* stl = mm_test::meshedBox(3, 0, 0, 1, 1, 1, 0.5, 9);
  stl->topoType = MeshTopoStlShell;
  repositoryOf(hub).add_mesh(MESH_DATA_SMESH, 1, 4, beam);
  repositoryOf(hub).add_mesh(MESH_DATA_SMESH, 1, 9, stl);
  const std::string path = dir + "/s2m.json";
  ASSERT_TRUE(hub.writeShape2MeshConnection(3, 1, path, {9, 4, 12}, {"S", "B", "none"},
                                            MeshFileVtu, true));
  Shape2MeshAssembly read;
  ASSERT_TRUE(read.Read(path.c_str()));
  EXPECT_EQ(read.getMeshFormat(), "vtu");
  EXPECT_TRUE(read.getBinary());
  std::vector<unsigned int> ids;
  std::vector<std::string> names;
  read.getRegionIdsNames(ids, names);
  EXPECT_EQ(ids, (std::vector<unsigned int>{4, 9}));
  EXPECT_EQ(names, (std::vector<std::string>{"B", "S"}));
  std::map<unsigned int, Shape2MeshEntry*> faces, edges;
  read.getRegion(4)->getS2mEntriesByType(kvShapeFace, faces);
  read.getRegion(4)->getS2mEntriesByType(kvShapeEdge, edges);
  EXPECT_TRUE(faces.empty());
  EXPECT_EQ(edges.size(), 12u);
  read.getRegion(9)->getS2mEntriesByType(kvShapeFace, faces);
  read.getRegion(9)->getS2mEntriesByType(kvShapeEdge, edges);
  EXPECT_TRUE(faces.empty() && edges.empty());
}

TEST(ShapeToMesh, FailedSaveKeepsTheOldFile) {
  const std::string dir = freshScratch();
  MeshHub hub;
  repositoryOf(hub).add_mesh(MESH_DATA_SMESH, 1, 2, mm_test::meshedBox(0, 0, 0, 1, 1, 1, 0.5, 2));
  const std::string path = dir + "/s2m.h5";
  ASSERT_TRUE(hub.writeShape2MeshConnection(3, 1, path, {2}, {"Box"}, MeshFileUnv, false));
  const std::string before = readFile(path);
  ASSERT_FALSE(before.empty());

  // A suffix that names no format and a folder that takes no new file both fail.
  EXPECT_FALSE(hub.writeShape2MeshConnection(3, 1, dir + "/s2m.txt", {2}, {"Box"}, MeshFileUnv,
                                             false));
  EXPECT_FALSE(std::filesystem::exists(dir + "/s2m.txt"));
  ASSERT_EQ(chmod(dir.c_str(), 0555), 0);
  const int child = runUnprivileged([&] {
    return hub.writeShape2MeshConnection(3, 1, path, {2}, {"Other"}, MeshFileVtu, true) ? 1 : 0;
  });
  chmod(dir.c_str(), 0755);
  EXPECT_EQ(child, 0) << "the save must report its failure";
  EXPECT_EQ(readFile(path), before);
}

// A sub-shape whose entry names an element twice (a face element of an inner face, met from the
// solids on its two sides, or a file written so) has it once among its elements: kept twice,
// the element's share of a force spread over the face doubled, the face's area that a heat flow
// is divided by grew by it, and a vertex entry naming its node twice lost its load.
TEST(ShapeToMesh, ASubShapeNamesEachOfItsElementsOnce) {
  const std::string dir = freshScratch();
  for (const char* name : {"s2m.h5", "s2m.json"}) {
    SCOPED_TRACE(name);
    Shape2MeshAssembly written(3, 9, "unv", false);
    auto* region = new Shape2MeshRegion(4, "Box", {0, 0, 0, 1, 1, 1}, kvCAE::ParticleByNone);
    region->topoType = MeshTopoSolid;
    ASSERT_TRUE(region->addShape2MeshData(kvShapeFace, 1, 11, {3, 5, 5, 3, 8}));
    // The HDF5 form holds one node per vertex; the JSON form a list.
    const bool json = std::string(name) == "s2m.json";
    ASSERT_TRUE(region->addShape2MeshData(kvShapeVertex, 2, 12, json ? std::vector<unsigned>{7, 7} : std::vector<unsigned>{7}));
    ASSERT_TRUE(region->addShape2MeshData(kvShapeEdge, 3, 13, {6, 2}));
    written.AddRegion(4, region);
    const std::string path = dir + "/" + name;
    ASSERT_TRUE(written.Write(path.c_str()));
    MeshComponents components;
    ASSERT_TRUE(components.ReadS2MFile(path.c_str()));
    const std::map<std::pair<kvShapeType, unsigned>, std::vector<unsigned>> expected{
        {{kvShapeFace, 1}, {3, 5, 8}}, {{kvShapeVertex, 2}, {7}}, {{kvShapeEdge, 3}, {6, 2}}};
    for (const auto& [at, ids] : expected) {
      std::vector<unsigned> got;
      EXPECT_TRUE(components.getElemIdsBySubshapeIdx(4, at.first, at.second, got));
      EXPECT_EQ(got, ids) << "sub-shape " << at.second;
    }
  }
}

TEST(PartMeshFiles, WrittenFilesReadBack) {
  struct Case {
    MeshFileFormat format;
    bool binary;
    bool quadratic;
  };
  for (const Case& c : {Case{MeshFileUnv, true, false}, Case{MeshFileUnv, false, false}, Case{MeshFileUnv, true, true},
                        Case{MeshFileVtu, true, false}, Case{MeshFileVtu, false, false},
                        Case{MeshFileVtu, true, true}, Case{MeshFilePvtu, true, false},
                        Case{MeshFilePvtu, false, false}, Case{MeshFilePvtu, true, true}}) {
    SCOPED_TRACE(std::to_string(int(c.format)) + (c.binary ? " binary" : " text") + (c.quadratic ? " tet10" : " tet4"));
    const std::string suffix = c.format == MeshFileUnv ? "unv" : c.format == MeshFileVtu ? "vtu" : "pvtu";
    const std::string dir = freshScratch() + "/run" + std::to_string(int(c.format)) +
                            (c.binary ? "b" : "t") + (c.quadratic ? "q" : "l");
    std::filesystem::create_directories(dir);
    MeshHub hub;
    const unsigned int group = 31;
    KorvanMesh* bar = mm_test::tetBar(2, 1, 1, 4, 2, 2, c.quadratic, 12);
    KorvanMesh* box = mm_test::meshedBox(5, 0, 0, 1, 1, 1, 0.3, 4);
    const int barNodes = bar->kmesh->get_data_mesh()->get_number_of_nodes();
    const int barElems = bar->kmesh->get_data_mesh()->get_num_elements();
    const int boxFaces = box->kmesh->get_data_mesh()->get_number_of_faces();
    repositoryOf(hub).add_mesh(MESH_DATA_SMESH, group, 12, bar);
    repositoryOf(hub).add_mesh(MESH_DATA_SMESH, group, 4, box);
    ASSERT_EQ(hub.writeSeperatedSMesh(group, dir, {12, 4, 99}, c.format, c.binary), FEM_MESH_OK);
    ASSERT_TRUE(hub.writeShape2MeshConnection(3, group, dir + "/s2m.h5", {12, 4}, {"Bar", "Box"},
                                              c.format, c.binary));
    EXPECT_FALSE(std::filesystem::exists(dir + "/Mesh99." + suffix));

    // The mesh database reads no PVTU files: the application refuses them, saying why.
    if (c.format == MeshFilePvtu) {
      ConsoleErrors errors;
      EXPECT_EQ(KvMeshFileReader().ReadMeshFiles(QString::fromStdString(dir), "s2m.h5"), 6);
      EXPECT_NE(errors.text.find("Error: The mesh file " + dir + "/Mesh4.pvtu is in the format \"pvtu\", which the mesh "
                                 "files are not read in"),
                std::string::npos)
          << errors.text;
    } else {
      kvMsg::Message_ProgressBarIndicator progress;
      std::vector<double> shown;
      progress.setDisplay([&](double v) { shown.push_back(v); });
      KvMeshFileReader reader;
      reader.SetProgress(&progress);
      ASSERT_EQ(reader.ReadMeshFiles(QString::fromStdString(dir), "s2m.h5"), 1);
      // Two regions: 10, 20, then 50 and 80 (step 30); the closing 80 does not move the bar.
      ASSERT_EQ(shown.size(), 4u);
      const double expected[4] = {0.1, 0.2, 0.5, 0.8};
      for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(shown[std::size_t(i)], expected[i]);
      MeshComponents components;
      std::vector<unsigned int> ids{77};
      EXPECT_EQ(reader.TransferMeshData(group + 1, ids, &components), 20);
      EXPECT_TRUE(ids.empty());
      EXPECT_EQ(reader.TransferMeshData(group, ids, nullptr), 23);
      ASSERT_EQ(reader.TransferMeshData(group, ids, &components), 1);
      EXPECT_EQ(ids, (std::vector<unsigned int>{4, 12}));
      KorvanMesh* readBar = components.get_kmesh(12);
      KorvanMesh* readBox = components.get_kmesh(4);
      ASSERT_TRUE(readBar && readBox);
      EXPECT_EQ(readBar->partName, "Bar");
      EXPECT_EQ(readBar->materialName, "unknownMatName");
      EXPECT_EQ(readBar->matObjId, 0u);
      EXPECT_EQ(readBar->topoType, MeshTopoSolid);
      EXPECT_EQ(readBar->kmesh->get_data_mesh()->get_number_of_nodes(), barNodes);
      EXPECT_EQ(readBar->kmesh->get_data_mesh()->get_num_elements(), barElems);
      EXPECT_EQ(readBox->kmesh->get_data_mesh()->get_number_of_faces(), boxFaces);
      EXPECT_EQ(components.getMeshTopoByRegionId(12), MeshTopoSolid);
    }

    // The format's own readers (VTK's and meshio for VTU, VTK's for PVTU, gmsh for UNV) find each
    // part's nodes, its tetrahedra and its boundary triangles, and measure them against the exact
    // solids (the pieces of a PVTU file share their boundary nodes, and their ghost cells are left
    // out): the
    // 2 x 1 x 1 bar in 4 x 2 x 2 grid cells, each cell six right-handed tetrahedra, and the unit
    // box at x = 5 as a surface; the triangles face outward and enclose the solid.
    const std::string code =
        "import sys\n"
        "import numpy\n"
        "def report(points, tets, tris):\n"
        "    p = numpy.array(points, dtype=float).reshape(-1, 3)\n"
        "    v = [numpy.linalg.det(numpy.array([p[t[1]] - p[t[0]], p[t[2]] - p[t[0]], p[t[3]] - p[t[0]]])) / 6"
        " for t in tets] or [0.0]\n"
        "    n = [numpy.cross(p[t[1]] - p[t[0]], p[t[2]] - p[t[0]]) for t in tris]\n"
        "    a = [numpy.linalg.norm(x) / 2 for x in n] or [0.0]\n"
        "    enclosed = sum(numpy.dot(p[t[0]], x) / 6 for t, x in zip(tris, n))\n"
        "    print(len(p), len(tets), min(v), max(v), sum(v), len(tris), min(a), sum(a), enclosed,\n"
        "          *p.min(axis=0), *p.max(axis=0))\n"
        "if sys.argv[2] == 'vtu':\n"
        "    import vtk, meshio\n"
        "    r = vtk.vtkXMLUnstructuredGridReader(); r.SetFileName(sys.argv[1]); r.Update()\n"
        "    g = r.GetOutput()\n"
        "    def cells(types, k):\n"
        "        return [[g.GetCell(c).GetPointId(i) for i in range(k)] for c in range(g.GetNumberOfCells())\n"
        "                if g.GetCellType(c) in types]\n"
        "    report([g.GetPoint(i) for i in range(g.GetNumberOfPoints())],\n"
        "           cells((vtk.VTK_TETRA, vtk.VTK_QUADRATIC_TETRA), 4),\n"
        "           cells((vtk.VTK_TRIANGLE, vtk.VTK_QUADRATIC_TRIANGLE), 3))\n"
        "    m = meshio.read(sys.argv[1])\n"
        "    report(m.points, [t for b in m.cells if b.type in ('tetra', 'tetra10') for t in b.data],\n"
        "           [t for b in m.cells if b.type in ('triangle', 'triangle6') for t in b.data])\n"
        "elif sys.argv[2] == 'pvtu':\n"
        "    import vtk\n"
        "    r = vtk.vtkXMLPUnstructuredGridReader(); r.SetFileName(sys.argv[1]); r.Update()\n"
        "    g = r.GetOutput()\n"
        "    ghosts = g.GetCellData().GetArray('vtkGhostType')\n"
        "    def cells(types, k):\n"
        "        return [[g.GetCell(c).GetPointId(i) for i in range(k)] for c in range(g.GetNumberOfCells())\n"
        "                if g.GetCellType(c) in types and not (ghosts and ghosts.GetValue(c))]\n"
        "    report([g.GetPoint(i) for i in range(g.GetNumberOfPoints())],\n"
        "           cells((vtk.VTK_TETRA, vtk.VTK_QUADRATIC_TETRA), 4),\n"
        "           cells((vtk.VTK_TRIANGLE, vtk.VTK_QUADRATIC_TRIANGLE), 3))\n"
        "else:\n"
        "    import gmsh\n"
        "    gmsh.initialize(['peer', '-v', '0'])\n"
        "    gmsh.open(sys.argv[1])\n"
        "    tags, coords, _ = gmsh.model.mesh.getNodes()\n"
        "    index = {int(t): i for i, t in enumerate(tags)}\n"
        "    def cells(dim, k):\n"
        "        result = []\n"
        "        for kind, _, nodes in zip(*gmsh.model.mesh.getElements(dim)):\n"
        "            n = gmsh.model.mesh.getElementProperties(kind)[3]\n"
        "            result += [[index[int(v)] for v in nodes[i:i + k]] for i in range(0, len(nodes), n)]\n"
        "        return result\n"
        "    report(coords, cells(3, 4), cells(2, 3))\n"
        "    gmsh.finalize()\n";
    struct Solid {
      int part;
      long nodes, tets, triangles;
      double tetVolume, volume, area, low[3], high[3];
    };
    const Solid solids[] = {{12, barNodes, 4 * 2 * 2 * 6, 80, 2.0 / (4 * 2 * 2) / 6, 2.0, 10.0, {0, 0, 0}, {2, 1, 1}},
                            {4, -1, 0, boxFaces, 0.0, 1.0, 6.0, {5, 0, 0}, {6, 1, 1}}};
    for (const Solid& solid : solids) {
      SCOPED_TRACE("part " + std::to_string(solid.part));
      const std::string file = dir + "/Mesh" + std::to_string(solid.part) + "." + suffix;
      const auto out = runPeer({KORVAN_PYTHON3, "-c", code, file, suffix});
      ASSERT_EQ(out.exitCode, 0) << out.output;
      std::istringstream in(out.output);
      for (int reader = 0; reader < (c.format == MeshFileVtu ? 2 : 1); ++reader) {
        SCOPED_TRACE(reader);
        long points = 0, tets = 0, triangles = 0;
        double smallest = 0, largest = 0, total = 0, smallestArea = 0, area = 0, enclosed = 0, box[6] = {};
        in >> points >> tets >> smallest >> largest >> total >> triangles >> smallestArea >> area >> enclosed;
        for (double& b : box) in >> b;
        ASSERT_FALSE(in.fail()) << out.output;
        if (solid.nodes >= 0 && c.format != MeshFilePvtu) {
          EXPECT_EQ(points, solid.nodes);
        }
        EXPECT_EQ(tets, solid.tets);
        EXPECT_NEAR(smallest, solid.tetVolume, 1e-12);
        EXPECT_NEAR(largest, solid.tetVolume, 1e-12);
        EXPECT_NEAR(total, solid.tets > 0 ? solid.volume : 0.0, 1e-9);
        EXPECT_EQ(triangles, solid.triangles);
        EXPECT_GT(smallestArea, 1e-6);
        EXPECT_NEAR(area, solid.area, 1e-9);
        EXPECT_NEAR(enclosed, solid.volume, 1e-9);
        expectBounds(box, solid.low, solid.high);
      }
    }
  }
}

// A part file is what the application reads a part's mesh from after the meshing run and at
// every opening. A universal file has no record for a 5-node pyramid and writes a 27-node
// hexahedron on its 20 corner and edge nodes: such a part file was written, its run told as done,
// and the part read back with a hole where its pyramids were, or with other elements than it was
// meshed with, the writer's note the only word of it. The part file is refused then, saying
// which part lost what; the VTU part file holds every kind and reads back whole.
TEST(PartMeshFiles, APartFileThatCannotHoldEveryElementOfItsPartIsNotWritten) {
  struct Kind {
    const char* name;
    int extra;  // the node count of the element on the hexahedron's top
  };
  for (const Kind& kind : {Kind{"pyramid", 5}, Kind{"27-node hexahedron", 27}, Kind{"hexahedron", 8}}) {
    for (MeshFileFormat format : {MeshFileUnv, MeshFileVtu}) {
      const std::string suffix = format == MeshFileUnv ? "unv" : "vtu";
      SCOPED_TRACE(std::string(kind.name) + " in " + suffix);
      const std::string dir = freshScratch() + "/whole-" + suffix + std::to_string(kind.extra);
      std::filesystem::create_directories(dir);
      KorvanMesh* part = mm_test::hexBar(1, 0, 3);
      KMESHDataMesh* dm = part->kmesh->get_data_mesh();
      // On the top face (z = 1) of the unit hexahedron of nodes 1 to 8.
      if (kind.extra == 5) {
        dm->add_node_and_id(0.5, 0.5, 2, 100);
        ASSERT_TRUE(dm->add_volume_by_ids({5, 7, 8, 6, 100}, 100));
      } else {
        // A 3 x 3 x 3 grid of nodes over the half-unit steps of the cube above.
        std::vector<int> ids;
        for (int k = 0; k < 27; ++k) {
          const double x[3] = {double(k % 3) / 2, double(k / 3 % 3) / 2, 1 + double(k / 9) / 2};
          const int id = 100 + k;
          dm->add_node_and_id(x[0], x[1], x[2], id);
          ids.push_back(id);
        }
        if (kind.extra == 8) ids = {100, 106, 108, 102, 118, 124, 126, 120};  // its corners
        if (kind.extra == 27) {
          // The corners, the edges' middles, the faces' and the centre, in the data mesh's order.
          auto at = [](int i, int j, int k) { return 100 + 9 * k + 3 * j + i; };
          ids = {at(0, 0, 0), at(0, 2, 0), at(2, 2, 0), at(2, 0, 0), at(0, 0, 2), at(0, 2, 2), at(2, 2, 2),
                 at(2, 0, 2), at(0, 1, 0), at(1, 2, 0), at(2, 1, 0), at(1, 0, 0), at(0, 1, 2), at(1, 2, 2),
                 at(2, 1, 2), at(1, 0, 2), at(0, 0, 1), at(0, 2, 1), at(2, 2, 1), at(2, 0, 1), at(1, 1, 0),
                 at(0, 1, 1), at(1, 2, 1), at(2, 1, 1), at(1, 0, 1), at(1, 1, 2), at(1, 1, 1)};
        }
        ASSERT_TRUE(dm->add_volume_by_ids(ids, 100));
      }
      const int elements = dm->get_num_elements();
      MeshHub hub;
      repositoryOf(hub).add_mesh(MESH_DATA_SMESH, 7, 3, part);
      ConsoleErrors errors;
      const int written = hub.writeSeperatedSMesh(7, dir, {3}, format, false);
      if (format == MeshFileUnv && kind.extra != 8) {
        EXPECT_EQ(written, FEM_MESH_WRITE_FAILED);
        EXPECT_NE(errors.text.find("Error: The mesh file " + dir + "/Mesh3.unv cannot hold every element of part 3"),
                  std::string::npos)
            << errors.text;
        EXPECT_NE(errors.text.find(kind.extra == 5 ? "5-node pyramids" : "27-node hexahedron"), std::string::npos)
            << errors.text;
        continue;
      }
      ASSERT_EQ(written, FEM_MESH_OK) << errors.text;
      if (format == MeshFileUnv) {
        // gmsh reads the universal part file of the two unit hexahedra, one on the other: each
        // forward at its unit volume (its Jacobian integrated over the element), two in all.
        const char* code =
            "import sys, gmsh\n"
            "gmsh.initialize(['peer', '-v', '0'])\n"
            "gmsh.open(sys.argv[1])\n"
            "volumes = []\n"
            "for kind, tags, _ in zip(*gmsh.model.mesh.getElements(3)):\n"
            "    points, weights = gmsh.model.mesh.getIntegrationPoints(kind, 'Gauss4')\n"
            "    _, dets, _ = gmsh.model.mesh.getJacobians(kind, points)\n"
            "    k = len(weights)\n"
            "    for e in range(len(tags)):\n"
            "        volumes.append((gmsh.model.mesh.getElementProperties(kind)[3],\n"
            "                        sum(dets[e * k + i] * weights[i] for i in range(k))))\n"
            "print(len(volumes), *(n for n, _ in volumes))\n"
            "print(*(repr(v) for _, v in volumes))\n"
            "gmsh.finalize()\n";
        const auto out = runPeer({KORVAN_PYTHON3, "-c", code, dir + "/Mesh3.unv"});
        ASSERT_EQ(out.exitCode, 0) << out.output;
        std::istringstream in(out.output);
        int count = 0, nodes[2] = {};
        double volume[2] = {};
        in >> count >> nodes[0] >> nodes[1] >> volume[0] >> volume[1];
        ASSERT_FALSE(in.fail()) << out.output;
        EXPECT_EQ(count, 2) << out.output;
        for (int e = 0; e < 2; ++e) {
          EXPECT_EQ(nodes[e], 8) << out.output;
          EXPECT_NEAR(volume[e], 1.0, 1e-12) << out.output;
        }
      }
      ASSERT_TRUE(hub.writeShape2MeshConnection(3, 7, dir + "/s2m.h5", {3}, {"Block"}, format, false));
      KvMeshFileReader reader;
      ASSERT_EQ(reader.ReadMeshFiles(QString::fromStdString(dir), "s2m.h5"), 1) << errors.text;
      MeshComponents components;
      std::vector<unsigned int> ids;
      ASSERT_EQ(reader.TransferMeshData(7, ids, &components), 1);
      KorvanMesh* back = components.get_kmesh(3);
      ASSERT_TRUE(back);
      const KMESHDataMesh* read = back->kmesh->get_data_mesh();
      EXPECT_EQ(read->get_num_elements(), elements);
      const KMDataMeshElem* top = read->look_for_element(100);
      ASSERT_TRUE(top);
      EXPECT_EQ(top->get_number_of_nodes(), kind.extra);
    }
  }
}

// The part files of shells and beams of quadratic elements (8-node quadrangles, 6-node triangles,
// 3-node edges): the reader gives every element back under its id on the same nodes in the same
// order, and the formats' own readers (gmsh for UNV, meshio and VTK for VTU) find each element's
// corners spanning its unit cell and every mid-node at its edge's midpoint.
TEST(PartMeshFiles, QuadraticShellsAndBeamsReadBack) {
  using Corners = std::vector<std::array<double, 3>>;
  auto elementsOf = [](const KorvanMesh& part) {
    std::map<long, Corners> elements;
    for (auto it = part.kmesh->get_data_mesh()->get_element_iterator(); it->more();) {
      const KMDataMeshElem* e = it->next();
      Corners& nodes = elements[e->get_id()];
      for (int i = 0; i < e->get_number_of_nodes(); ++i)
        nodes.push_back({e->get_mesh_node(i)->X(), e->get_mesh_node(i)->Y(), e->get_mesh_node(i)->Z()});
    }
    return elements;
  };
  // Per element kind: count, largest distance of a mid-node from its edge's midpoint, smallest and
  // largest measure (length of a line, area of a face from its corners).
  const std::string code =
      "import sys\n"
      "import numpy\n"
      "edges = {'line3': [(0, 1)], 'triangle6': [(0, 1), (1, 2), (2, 0)],\n"
      "         'quad8': [(0, 1), (1, 2), (2, 3), (3, 0)]}\n"
      "def report(points, blocks):\n"
      "    p = numpy.array(points, dtype=float).reshape(-1, 3)\n"
      "    for kind in sorted(blocks):\n"
      "        cells, pairs = blocks[kind], edges[kind]\n"
      "        corners = len(pairs) if kind != 'line3' else 2\n"
      "        mid = max(numpy.linalg.norm(p[c[corners + k]] - (p[c[a]] + p[c[b]]) / 2)\n"
      "                  for c in cells for k, (a, b) in enumerate(pairs))\n"
      "        def measure(c):\n"
      "            if kind == 'line3':\n"
      "                return numpy.linalg.norm(p[c[1]] - p[c[0]])\n"
      "            x, y = p[c[:corners], 0], p[c[:corners], 1]\n"
      "            return abs(numpy.dot(x, numpy.roll(y, -1)) - numpy.dot(numpy.roll(x, -1), y)) / 2\n"
      "        m = [measure(c) for c in cells]\n"
      "        print(kind, len(cells), mid, min(m), max(m))\n"
      "if sys.argv[2] == 'vtu':\n"
      "    import vtk, meshio\n"
      "    r = vtk.vtkXMLUnstructuredGridReader(); r.SetFileName(sys.argv[1]); r.Update()\n"
      "    g = r.GetOutput()\n"
      "    names = {vtk.VTK_QUADRATIC_EDGE: 'line3', vtk.VTK_QUADRATIC_TRIANGLE: 'triangle6', vtk.VTK_QUADRATIC_QUAD: 'quad8'}\n"
      "    blocks = {}\n"
      "    for i in range(g.GetNumberOfCells()):\n"
      "        c = g.GetCell(i)\n"
      "        blocks.setdefault(names.get(g.GetCellType(i), 'other'), []).append([c.GetPointId(k) for k in range(c.GetNumberOfPoints())])\n"
      "    report([g.GetPoint(i) for i in range(g.GetNumberOfPoints())], blocks)\n"
      "    m = meshio.read(sys.argv[1])\n"
      "    report(m.points, {b.type: b.data for b in m.cells})\n"
      "else:\n"
      "    import gmsh\n"
      "    gmsh.initialize(['peer', '-v', '0'])\n"
      "    gmsh.open(sys.argv[1])\n"
      "    tags, coords, _ = gmsh.model.mesh.getNodes()\n"
      "    index = {int(t): i for i, t in enumerate(tags)}\n"
      "    names = {8: 'line3', 9: 'triangle6', 16: 'quad8'}\n"
      "    blocks = {}\n"
      "    for kind, _, nodes in zip(*gmsh.model.mesh.getElements()):\n"
      "        n = gmsh.model.mesh.getElementProperties(kind)[3]\n"
      "        blocks.setdefault(names.get(kind, 'other'), []).extend(\n"
      "            [[index[int(v)] for v in nodes[i:i + n]] for i in range(0, len(nodes), n)])\n"
      "    report(coords, blocks)\n"
      "    gmsh.finalize()\n";
  for (MeshFileFormat format : {MeshFileUnv, MeshFileVtu}) {
    for (bool binary : {false, true}) {
      const std::string suffix = format == MeshFileUnv ? "unv" : "vtu";
      SCOPED_TRACE(suffix + (binary ? " binary" : " text"));
      const std::string dir = freshScratch() + "/" + suffix + (binary ? "b" : "t");
      std::filesystem::create_directories(dir);
      MeshHub hub;
      std::map<unsigned int, std::map<long, Corners>> written;
      std::vector<unsigned int> ids;
      std::vector<std::string> names;
      for (KorvanMesh* part : {mm_test::quadraticPlate(0, 2, 2, false, 2), mm_test::quadraticPlate(1, 2, 2, true, 3),
                               mm_test::quadraticBeam(4, 4)}) {
        written[part->partObjId] = elementsOf(*part);
        ids.push_back(part->partObjId);
        names.push_back(part->partName);
        repositoryOf(hub).add_mesh(MESH_DATA_SMESH, 7, part->partObjId, part);
      }
      ASSERT_EQ(hub.writeSeperatedSMesh(7, dir, ids, format, binary), FEM_MESH_OK);
      ASSERT_TRUE(hub.writeShape2MeshConnection(3, 7, dir + "/s2m.json", ids, names, format, binary));
      KvMeshFileReader reader;
      ASSERT_EQ(reader.ReadMeshFiles(QString::fromStdString(dir), "s2m.json"), 1);
      ASSERT_EQ(reader.getPartMeshes().size(), 3u);
      for (const auto& [id, part] : reader.getPartMeshes()) EXPECT_EQ(elementsOf(*part), written[id]) << "part " << id;

      struct Expected {
        unsigned int part;
        const char* kind;
        int count;
        double measure;
      };
      for (const Expected& e : {Expected{2, "quad8", 4, 1.0}, Expected{3, "triangle6", 8, 0.5}, Expected{4, "line3", 4, 1.0}}) {
        SCOPED_TRACE(e.kind);
        const auto out = runPeer({KORVAN_PYTHON3, "-c", code, dir + "/Mesh" + std::to_string(e.part) + "." + suffix, suffix});
        ASSERT_EQ(out.exitCode, 0) << out.output;
        std::istringstream in(out.output);
        for (int peer = 0; peer < (format == MeshFileVtu ? 2 : 1); ++peer) {
          std::string kind;
          int count = 0;
          double mid = 1, smallest = 0, largest = 0;
          in >> kind >> count >> mid >> smallest >> largest;
          ASSERT_FALSE(in.fail()) << out.output;
          EXPECT_EQ(kind, e.kind) << out.output;
          EXPECT_EQ(count, e.count);
          EXPECT_LT(mid, 1e-12);
          EXPECT_NEAR(smallest, e.measure, 1e-12);
          EXPECT_NEAR(largest, e.measure, 1e-12);
        }
      }
    }
  }
}

// The CGNS part files are standard CGNS files: cgnscheck finds no error in them, and VTK's CGNS
// reader finds each part's nodes and cells where they are, also for a part whose node and element
// ids have holes (the file numbers both from 1): the 2 x 1 x 1 bar in 4 x 2 x 2 grid cells of six
// right-handed tetrahedra, and the unit box at x = 5 as a closed surface facing outward.
TEST(PartMeshFiles, CgnsPartFilesReadInOtherTools) {
  const std::string dir = freshScratch();
  MeshHub hub;
  KorvanMesh* bar = mm_test::tetBar(2, 1, 1, 4, 2, 2, false, 12, 10, 100, 3);
  KorvanMesh* box = mm_test::meshedBox(5, 0, 0, 1, 1, 1, 0.3, 4);
  const int barNodes = bar->kmesh->get_data_mesh()->get_number_of_nodes();
  const int boxNodes = box->kmesh->get_data_mesh()->get_number_of_nodes();
  const int boxFaces = box->kmesh->get_data_mesh()->get_number_of_faces();
  repositoryOf(hub).add_mesh(MESH_DATA_SMESH, 31, 12, bar);
  repositoryOf(hub).add_mesh(MESH_DATA_SMESH, 31, 4, box);
  ASSERT_EQ(hub.writeSeperatedSMesh(31, dir, {12, 4}, MeshFileCgns, false), FEM_MESH_OK);

  // VTK gives the cells of the zone's dimension: the bar's tetrahedra, the box's triangles.
  const std::string code =
      "import sys\n"
      "import numpy, vtk\n"
      "r = vtk.vtkCGNSReader(); r.SetFileName(sys.argv[1]); r.Update()\n"
      "it = r.GetOutput().NewIterator(); it.InitTraversal()\n"
      "g = it.GetCurrentDataObject()\n"
      "p = numpy.array([g.GetPoint(i) for i in range(g.GetNumberOfPoints())]).reshape(-1, 3)\n"
      "def cells(kind, k):\n"
      "    return [[g.GetCell(c).GetPointId(i) for i in range(k)] for c in range(g.GetNumberOfCells())\n"
      "            if g.GetCellType(c) == kind]\n"
      "tets, tris = cells(vtk.VTK_TETRA, 4), cells(vtk.VTK_TRIANGLE, 3)\n"
      "v = [numpy.linalg.det(numpy.array([p[t[1]] - p[t[0]], p[t[2]] - p[t[0]], p[t[3]] - p[t[0]]])) / 6"
      " for t in tets] or [0.0]\n"
      "n = [numpy.cross(p[t[1]] - p[t[0]], p[t[2]] - p[t[0]]) for t in tris]\n"
      "a = [numpy.linalg.norm(x) / 2 for x in n] or [0.0]\n"
      "enclosed = sum(numpy.dot(p[t[0]], x) / 6 for t, x in zip(tris, n))\n"
      "print(len(p), g.GetNumberOfCells(), len(tets), min(v), sum(v), len(tris), min(a), sum(a), enclosed,\n"
      "      *p.min(axis=0), *p.max(axis=0))\n";
  struct Part {
    unsigned int id;
    int nodes, cells, tets, triangles;
    double tetVolume, volume, area, low[3], high[3];
  };
  for (const Part& part : {Part{12, barNodes, 96, 96, 0, 2.0 / 16 / 6, 2.0, 0.0, {0, 0, 0}, {2, 1, 1}},
                           Part{4, boxNodes, boxFaces, 0, boxFaces, 0.0, 1.0, 6.0, {5, 0, 0}, {6, 1, 1}}}) {
    SCOPED_TRACE("part " + std::to_string(part.id));
    const std::string file = dir + "/Mesh" + std::to_string(part.id) + ".cgns";
    const auto check = runPeer({"/usr/bin/cgnscheck", file});
    EXPECT_EQ(check.exitCode, 0) << check.output;
    EXPECT_EQ(check.output.find("ERROR"), std::string::npos) << check.output;
    const auto out = runPeer({KORVAN_PYTHON3, "-c", code, file});
    ASSERT_EQ(out.exitCode, 0) << out.output;
    std::istringstream in(out.output);
    int points = 0, cells = 0, tets = 0, triangles = 0;
    double smallest = 0, volume = 0, smallestArea = 0, area = 0, enclosed = 0, box[6] = {};
    in >> points >> cells >> tets >> smallest >> volume >> triangles >> smallestArea >> area >> enclosed;
    for (double& b : box) in >> b;
    ASSERT_FALSE(in.fail()) << out.output;
    EXPECT_EQ(points, part.nodes);
    EXPECT_EQ(cells, part.cells);
    EXPECT_EQ(tets, part.tets);
    EXPECT_EQ(triangles, part.triangles);
    EXPECT_NEAR(smallest, part.tetVolume, 1e-12);
    EXPECT_NEAR(volume, part.tets > 0 ? part.volume : 0.0, 1e-9);
    if (part.triangles > 0) {
      EXPECT_GT(smallestArea, 1e-6);
      EXPECT_NEAR(area, part.area, 1e-9);
      EXPECT_NEAR(enclosed, part.volume, 1e-9);
    }
    expectBounds(box, part.low, part.high);
  }
  // The part files are not read back: a run written in CGNS is refused, not read as a run whose
  // parts have no mesh.
  ASSERT_TRUE(hub.writeShape2MeshConnection(3, 31, dir + "/s2m.h5", {4, 12}, {"box", "bar"}, MeshFileCgns, false));
  KvMeshFileReader reader;
  EXPECT_EQ(reader.ReadMeshFiles(QString::fromStdString(dir), "s2m.h5"), 6);
  EXPECT_TRUE(reader.getPartMeshes().empty());
}

TEST(PartMeshFiles, ReaderStatuses) {
  const std::string dir = freshScratch();
  MeshHub hub;
  repositoryOf(hub).add_mesh(MESH_DATA_SMESH, 5, 1, mm_test::tetBar(1, 1, 1, 1, 1, 1, false, 1));
  repositoryOf(hub).add_mesh(MESH_DATA_SMESH, 5, 2, mm_test::tetBar(1, 1, 1, 1, 1, 1, false, 2));
  repositoryOf(hub).add_mesh(MESH_DATA_SMESH, 5, 3, mm_test::tetBar(1, 1, 1, 1, 1, 1, false, 3));
  ASSERT_EQ(hub.writeSeperatedSMesh(5, dir, {1, 3}, MeshFileUnv, false), FEM_MESH_OK);
  EXPECT_EQ(hub.writeSeperatedSMesh(5, dir, {1}, MeshFileFormat(2), false), FEM_MESH_WRITE_FAILED);
  ASSERT_TRUE(hub.writeShape2MeshConnection(3, 5, dir + "/s2m.h5", {1, 2, 3}, {"a", "b", "c"},
                                            MeshFileUnv, false));
  // Three regions, the second without file: 10, 20, 40, (60 skipped), 80, 80.
  {
    kvMsg::Message_ProgressBarIndicator progress;
    std::vector<double> shown;
    progress.setDisplay([&](double v) { shown.push_back(v); });
    KvMeshFileReader reader;
    reader.SetProgress(&progress);
    ASSERT_EQ(reader.ReadMeshFiles(QString::fromStdString(dir), "s2m.h5"), 1);
    EXPECT_EQ(reader.getPartMeshes().size(), 2u);
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_DOUBLE_EQ(shown[0], 0.1);
    EXPECT_DOUBLE_EQ(shown[1], 0.2);
    EXPECT_DOUBLE_EQ(shown[2], 0.4);
    EXPECT_DOUBLE_EQ(shown[3], 0.8);
  }
  // Broken, empty or foreign shape-to-mesh files, and part files that do not read.
  // A part file that is there in a format the reader does not read ("UNV" is not "unv", CGNS is
  // written but never read, nor is PVTU) refuses the files, where it was passed over and the run
  // read as whole.
  Shape2MeshAssembly noGroup(3, 0, "unv", false), noRegion(3, 5, "unv", false),
      upper(3, 5, "UNV", false), pvtu(3, 5, "pvtu", false), cgns(3, 5, "cgns", false);
  for (Shape2MeshAssembly* a : {&upper, &pvtu, &noGroup, &cgns}) {
    a->AddRegion(1, new Shape2MeshRegion(1, "a", {0, 0, 0, 1, 1, 1}, kvCAE::ParticleByNone));
    a->getRegion(1)->topoType = MeshTopoSolid;
  }
  ASSERT_TRUE(noGroup.Write((dir + "/nogroup.json").c_str()));
  ASSERT_TRUE(noRegion.Write((dir + "/noregion.json").c_str()));
  ASSERT_TRUE(upper.Write((dir + "/upper.json").c_str()));
  ASSERT_TRUE(pvtu.Write((dir + "/pvtu.json").c_str()));
  ASSERT_TRUE(cgns.Write((dir + "/cgns.json").c_str()));
  writeFile(dir + "/Mesh1.cgns", "not read");
  writeFile(dir + "/Mesh1.UNV", readFile(dir + "/Mesh1.unv"));
  writeFile(dir + "/Mesh1.pvtu", "<VTKFile/>");
  writeFile(dir + "/broken.h5", "not a file of ours");
  struct Case {
    const char* file;
    int expected;
    std::size_t parts;
  };
  for (const Case& c : {Case{"missing.h5", 16, 0}, Case{"broken.h5", 16, 0},
                        Case{"s2m.txt", 16, 0}, Case{"nogroup.json", 17, 0},
                        Case{"noregion.json", 18, 0}, Case{"upper.json", 6, 0}, Case{"cgns.json", 6, 0},
                        Case{"pvtu.json", 6, 0}}) {
    KvMeshFileReader reader;
    EXPECT_EQ(reader.ReadMeshFiles(QString::fromStdString(dir), c.file), c.expected) << c.file;
    EXPECT_EQ(reader.getPartMeshes().size(), c.parts) << c.file;
  }
  // A part file that is not a universal file stops the reading.
  writeFile(dir + "/Mesh3.unv", "garbage\n");
  KvMeshFileReader reader;
  EXPECT_EQ(reader.ReadMeshFiles(QString::fromStdString(dir), "s2m.h5"), 6);
}

namespace {

// The lines of a universal file, and one of them with its n-th number (counted from 0)
// replaced, the numbers right-aligned in fields of ten as the file's label lines hold them.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string withNumber(const std::string& line, std::size_t n, long long value) {
  std::istringstream in(line);
  std::vector<std::string> fields;
  for (std::string f; in >> f;) fields.push_back(f);
  if (n < fields.size()) fields[n] = std::to_string(value);
  std::string out;
  for (const std::string& f : fields) out += std::string(f.size() < 10 ? 10 - f.size() : 0, ' ') + f;
  return out;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  return text;
}

// The index of the line that opens the dataset `number`.
std::size_t datasetAt(const std::vector<std::string>& lines, const std::string& number) {
  for (std::size_t k = 0; k + 1 < lines.size(); ++k) {
    std::istringstream in(lines[k]);
    std::string first, rest;
    if (in >> first && !(in >> rest) && first == number) return k;
  }
  return lines.size();
}

}  // namespace

// A part's universal file that the reader reads only in part (a node label given twice, an
// element on a node the file lacks, an element label given twice: the records the reader leaves
// out) is a damaged part file: the mesh files are not read, the console names the file, and the
// part keeps the mesh it had. Such a file was read with the records left out and reported as
// read: a node label given twice lost every element on the node the second record stood for.
TEST(PartMeshFiles, APartFileThatDoesNotReadWholeIsRefused) {
  const std::string dir = freshScratch();
  MeshHub hub;
  KorvanMesh* bar = mm_test::tetBar(2, 1, 1, 2, 1, 1, false, 4);
  const int nodes = bar->kmesh->get_data_mesh()->get_number_of_nodes();
  const int elements = bar->kmesh->get_data_mesh()->get_num_elements();
  repositoryOf(hub).add_mesh(MESH_DATA_SMESH, 5, 4, bar);
  ASSERT_EQ(hub.writeSeperatedSMesh(5, dir, {4}, MeshFileUnv, false), FEM_MESH_OK);
  ASSERT_TRUE(hub.writeShape2MeshConnection(3, 5, dir + "/s2m.h5", {4}, {"Bar"}, MeshFileUnv, false));
  const std::string file = dir + "/Mesh4.unv";
  const std::vector<std::string> whole = linesOf(readFile(file));
  const std::size_t nodeSet = datasetAt(whole, "2411"), elementSet = datasetAt(whole, "2412");
  ASSERT_LT(elementSet, whole.size());
  // Node records are a label line and a coordinate line; element records of faces and volumes
  // a label line and a node line.
  const long long firstNode = std::stoll(whole[nodeSet + 1]);
  const long long firstElement = std::stoll(whole[elementSet + 1]);
  struct Case {
    const char* what;
    std::size_t line, field;
    long long value;
  };
  for (const Case& c : {Case{"a node label given twice", nodeSet + 3, 0, firstNode},
                        Case{"an element on a node the file lacks", elementSet + 2, 1, 9999},
                        Case{"an element label given twice", elementSet + 3, 0, firstElement}}) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> damaged = whole;
    damaged[c.line] = withNumber(damaged[c.line], c.field, c.value);
    writeFile(file, joined(damaged));
    {
      mm_test::ErrorCatcher console;
      KvMeshFileReader reader;
      EXPECT_EQ(reader.ReadMeshFiles(QString::fromStdString(dir), "s2m.h5"), 6);
      EXPECT_NE(console.errors.find("Mesh4.unv"), std::string::npos) << console.errors;
    }
    MeshComponents components;
    KorvanMesh* before = new KorvanMesh();
    components.add_smesh(4, before);
    ASSERT_TRUE(components.ReadS2MFile((dir + "/s2m.h5").c_str()));
    EXPECT_FALSE(components.readMeshFiles(MeshFileUnv, false, dir, {4}));
    EXPECT_EQ(components.get_kmesh(4), before);
  }
  // The whole file reads with every node and element.
  writeFile(file, joined(whole));
  KvMeshFileReader reader;
  ASSERT_EQ(reader.ReadMeshFiles(QString::fromStdString(dir), "s2m.h5"), 1);
  const KorvanMesh* read = reader.getPartMeshes().at(4);
  EXPECT_EQ(read->kmesh->get_data_mesh()->get_number_of_nodes(), nodes);
  EXPECT_EQ(read->kmesh->get_data_mesh()->get_num_elements(), elements);
}

// A named pipe in place of the shape-to-mesh file is refused at once: opening it to see whether
// it opens waited until some program wrote into it, for ever when none did.
TEST(PartMeshFiles, ANamedPipeForTheShapeToMeshFileIsRefusedWithoutWaiting) {
  const std::string dir = freshScratch();
  const std::string pipe = dir + "/s2m.h5";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  auto reading = std::async(std::launch::async, [&] {
    KvMeshFileReader reader;
    return reader.ReadMeshFiles(QString::fromStdString(dir), "s2m.h5");
  });
  const bool waited = reading.wait_for(std::chrono::seconds(20)) != std::future_status::ready;
  if (waited) {
    // A writer that comes and goes lets the waiting open return, so that the test ends.
    const int fd = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) close(fd);
  }
  EXPECT_FALSE(waited) << "the reader waited on the pipe";
  EXPECT_EQ(reading.get(), 16);
}

TEST(PartMeshFiles, WritesAndReadsThroughTheComponents) {
  const std::string dir = freshScratch();
  MeshComponents c;
  c.add_smesh(4, mm_test::tetBar(1, 1, 1, 1, 1, 1, false, 4));
  c.add_smesh(12, mm_test::tetBar(1, 1, 1, 2, 1, 1, false, 12));
  auto* empty = new KorvanMesh();
  c.add_smesh(20, empty);
  EXPECT_FALSE(c.writeMeshFiles(MeshFileUnv, false, {}, dir));
  for (int bad : {0, 2, 13, 16})
    EXPECT_FALSE(c.writeMeshFiles(MeshFileFormat(bad), false, {4}, dir)) << bad;
  EXPECT_TRUE(c.writeMeshFiles(MeshFileUnv, true, {12, 4, 8}, dir));
  EXPECT_TRUE(std::filesystem::exists(dir + "/Mesh12.unv"));
  EXPECT_FALSE(std::filesystem::exists(dir + "/Mesh8.unv"));
  // An empty mesh cannot be written as VTU: reported, not success.
  EXPECT_FALSE(c.writeMeshFiles(MeshFileVtu, false, {20}, dir));

  Shape2MeshAssembly a(3, 1, "unv", false);
  a.AddRegion(4, new Shape2MeshRegion(4, "a", {}, kvCAE::ParticleByNone));
  a.getRegion(4)->topoType = MeshTopoShell;
  MeshComponents back;
  back.setS2mAssembly(a);
  KorvanMesh* before = new KorvanMesh();
  back.add_smesh(7, before);
  EXPECT_TRUE(back.readMeshFiles(MeshFileUnv, true, dir, {4, 12}));
  ASSERT_NE(back.get_kmesh(4), nullptr);
  EXPECT_EQ(back.get_kmesh(4)->partName, "unknownMeshName");
  EXPECT_EQ(back.get_kmesh(4)->topoType, MeshTopoShell);
  EXPECT_EQ(back.get_kmesh(4)->getNumNodes(), 8u);
  // A missing file is reported and the part keeps what it had.
  EXPECT_FALSE(back.readMeshFiles(MeshFileUnv, false, dir, {7}));
  EXPECT_EQ(back.get_kmesh(7), before);
  EXPECT_TRUE(back.readMeshFiles(MeshFileVtu, false, dir, {7}));
  EXPECT_FALSE(back.readMeshFiles(MeshFilePvtu, false, dir, {7}));
}
