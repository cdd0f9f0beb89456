#include "../../Driver/tests/DriverTestSupport.h"
#include "../../tests/MeshVaultFixtures.h"
#include "MutationSupport.h"

#include "DriverVTKUnstructuredGrid_Read.h"
#include "DriverVTKUnstructuredGrid_Write.h"
#include "KMDataMeshNode.h"
#include "KMESHDataMesh.h"
#include "MeshVaultUtils.h"
#include "VtuArrayReader.h"

#include <vtkCellType.h>

#include "../../tests/ProcessRunner.h"
#include "IsolatedRead.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/resource.h>

#include <algorithm>
#include <climits>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <tuple>

using namespace DriverTest;

namespace {
std::string path(const std::string& name) { return scratch("vtk", name); }

std::vector<int> nodeIds(const KMDataMeshElem* e) {
  std::vector<int> ids;
  for (int i = 0; i < e->get_number_of_nodes(); ++i) ids.push_back(int(e->get_mesh_node(i)->get_id()));
  return ids;
}
}  // namespace

TEST(VTKDriver, CellTypeMaps) {
  const kvMsh::DriverVTKIO::ElementMaps& m = kvMsh::DriverVTKIO::element_maps();
  EXPECT_EQ(m.vtk_type(KMDataEntity_Pentahedron), VTK_WEDGE);
  EXPECT_EQ(m.vtk_type(KMDataEntity_QuadraticPyramid), VTK_QUADRATIC_PYRAMID);
  EXPECT_EQ(m.vtk_type(KMDataEntity_HexagonalPrism), VTK_EMPTY_CELL);
  EXPECT_EQ(m.entity(VTK_PYRAMID), KMDataEntity_Pyramid);
  EXPECT_EQ(m.entity(VTK_PIXEL), 25);
  kvMsh::DriverVTKIO::ElementMaps own;
  own.associate(KMDataEntity_Edge, VTK_LINE);
  own.associate(KMDataEntity_Edge, VTK_POLY_LINE);
  EXPECT_EQ(own.entity(VTK_LINE), KMDataEntity_Edge);
  EXPECT_EQ(own.vtk_type(KMDataEntity_Edge), VTK_POLY_LINE);
}

TEST(VTKDriver, EveryKindIsAForwardCellForVtkAndRoundTrips) {
  KMESHDataMesh mesh(7, true);
  const std::vector<FixtureElement> all = buildAllKinds(mesh);
  int s = 0;
  for (KMDataElemIteratorPtr it = mesh.get_element_iterator(); it->more();) it->next()->set_subdomain_id(++s * 3);
  for (bool compress : {false, true}) {
    const std::string file = path(compress ? "all-z.vtu" : "all.vtu");
    DriverVTKUnstructuredGrid_Write writer;
    writer.set_file_name(file);
    writer.set_mesh(&mesh);
    ASSERT_EQ(writer.Execute(compress), TRANSFER_OK) << writer.get_mesh_error()->comment;
    if (compress)
      EXPECT_NE(readFile(file).find("vtkZLibDataCompressor"), std::string::npos);
    else
      EXPECT_NE(readFile(file).find("format=\"ascii\""), std::string::npos);
    const DriverTest::Run r = peer({"vtk", file});
    ASSERT_TRUE(r.ok) << r.err;
    EXPECT_EQ(comparePeer(all, parsePeerElements(r.out), false), "") << r.out;
    EXPECT_EQ(comparePeerNodes(r.out, mesh, mesh.get_number_of_nodes()), "") << file;

    KMESHDataMesh back(8, true);
    DriverVTKUnstructuredGrid_Read reader;
    reader.set_file_name(file);
    reader.set_mesh(&back);
    ASSERT_EQ(reader.Execute(false), TRANSFER_OK) << reader.get_mesh_error()->comment;
    ASSERT_EQ(back.get_number_of_nodes(), mesh.get_number_of_nodes());
    EXPECT_EQ(sameNodes(mesh, back), mesh.get_number_of_nodes());
    for (const FixtureElement& x : all) {
      const KMDataMeshElem* a = mesh.look_for_element(x.id);
      const KMDataMeshElem* b = back.look_for_element(x.id);
      ASSERT_TRUE(b) << x.kind;
      EXPECT_EQ(b->GetEntityType(), a->GetEntityType()) << x.kind;
      if (x.kind != "polyhedron") {
        EXPECT_EQ(nodeIds(b), nodeIds(a)) << x.kind;
      }
      EXPECT_NEAR(measureOf(b), measureOf(a), 1e-12) << x.kind;
      EXPECT_EQ(b->get_subdomain_id(), a->get_subdomain_id()) << x.kind;
    }
  }
  // meshio reads the same cells (meshio 5.0 takes no polyhedra beside other cells and knows no
  // dimension of quadratic pyramids and wedges).
  KMESHDataMesh plain(9, true);
  for (const FixtureElement& x : buildAllKinds(plain, false))
    if (x.kind == "quadratic pyramid" || x.kind == "quadratic pentahedron") plain.RemoveFreeElement(plain.look_for_element(x.id));
  DriverVTKUnstructuredGrid_Write writer;
  writer.set_file_name(path("plain.vtu"));
  writer.set_mesh(&plain);
  ASSERT_EQ(writer.Execute(true), TRANSFER_OK);
  // Without polyhedra our own reader reads the file and builds the mesh in bulk: every node
  // lists its elements as the mesh built one by one does.
  KMESHDataMesh plainBack(10, true);
  DriverVTKUnstructuredGrid_Read reader;
  reader.set_file_name(path("plain.vtu"));
  reader.set_mesh(&plainBack);
  ASSERT_EQ(reader.Execute(false), TRANSFER_OK) << reader.get_mesh_error()->comment;
  ASSERT_EQ(plainBack.get_number_of_nodes(), plain.get_number_of_nodes());
  for (KMDataNodeIteratorPtr it = plain.get_nodes_iterator(); it->more();) {
    const KMDataMeshNode* a = it->next();
    const KMDataMeshNode* b = plainBack.look_for_node(int(a->get_id()));
    ASSERT_TRUE(b);
    // The writer numbers the cells afresh: elements are told apart by their nodes.
    std::vector<std::vector<int>> was, got;
    for (const KMDataMeshElem* e : a->get_inverse_elements()) was.push_back(nodeIds(e));
    for (const KMDataMeshElem* e : b->get_inverse_elements()) got.push_back(nodeIds(e));
    EXPECT_EQ(got, was) << "node " << a->get_id();
  }
  const DriverTest::Run m = peer({"meshio", path("plain.vtu")});
  ASSERT_TRUE(m.ok) << m.err;
  for (const char* type : {"line|1|2", "line3|1|3", "triangle|1|3", "triangle6|1|6", "quad|1|4", "quad8|1|8", "tetra|1|4",
                           "tetra10|1|10", "pyramid|1|5", "wedge|1|6", "hexahedron|1|8",
                           "hexahedron20|1|20", "hexahedron27|1|27"})
    EXPECT_NE(m.out.find(std::string("cells|") + type + "\n"), std::string::npos) << type << "\n" << m.out;
}

// A legacy file, whatever its extension, as text and in the binary form: VTK's legacy reader
// sees every kind, the polyhedron with its faces, forward at its exact size, on the mesh's nodes
// at their very coordinates. The extension alone still chooses only between VTU and PVTU.
// The file of every kind rewritten by VTK's own classes with its cells in the reverse order and
// each cell's nodes started at another corner (the cell turned onto itself, its mid-nodes
// following their edges): every element reads back with the same nodes, none inside out, and
// the same measure.
TEST(VTKDriver, CellsTurnedOntoThemselvesAndReorderedReadAsTheSameElements) {
  KMESHDataMesh mesh(7, true);
  const std::vector<FixtureElement> all = buildAllKinds(mesh);
  const std::string file = path("turn-all.vtu"), turned = path("turn-all-turned.vtu"), script = path("turn.py");
  DriverVTKUnstructuredGrid_Write writer;
  writer.set_file_name(file);
  writer.set_mesh(&mesh);
  ASSERT_EQ(writer.Execute(false), TRANSFER_OK) << writer.get_mesh_error()->comment;
  writeFile(script, R"PY(
import sys, vtk
corners = {5: [1, 2, 0], 22: [1, 2, 0], 9: [1, 2, 3, 0], 23: [1, 2, 3, 0], 10: [1, 2, 0, 3], 24: [1, 2, 0, 3],
           13: [1, 2, 0, 4, 5, 3], 26: [1, 2, 0, 4, 5, 3], 12: [1, 2, 3, 0, 5, 6, 7, 4], 25: [1, 2, 3, 0, 5, 6, 7, 4],
           14: [1, 2, 3, 0, 4], 27: [1, 2, 3, 0, 4]}
edges = {22: [(0, 1), (1, 2), (2, 0)], 23: [(0, 1), (1, 2), (2, 3), (3, 0)],
         24: [(0, 1), (1, 2), (2, 0), (0, 3), (1, 3), (2, 3)],
         26: [(0, 1), (1, 2), (2, 0), (3, 4), (4, 5), (5, 3), (0, 3), (1, 4), (2, 5)],
         25: [(0, 1), (1, 2), (2, 3), (3, 0), (4, 5), (5, 6), (6, 7), (7, 4), (0, 4), (1, 5), (2, 6), (3, 7)],
         27: [(0, 1), (1, 2), (2, 3), (3, 0), (0, 4), (1, 4), (2, 4), (3, 4)]}
r = vtk.vtkXMLUnstructuredGridReader()
r.SetFileName(sys.argv[1])
r.Update()
g = r.GetOutput()
out = vtk.vtkUnstructuredGrid()
out.SetPoints(g.GetPoints())
out.GetPointData().ShallowCopy(g.GetPointData())
order = list(range(g.GetNumberOfCells()))[::-1]
turned = 0
for c in order:
    kind = g.GetCellType(c)
    if kind == vtk.VTK_POLYHEDRON:
        faces = vtk.vtkIdList()
        g.GetFaceStream(c, faces)
        out.InsertNextCell(kind, faces)
        continue
    ids = vtk.vtkIdList()
    g.GetCellPoints(c, ids)
    nodes = [ids.GetId(k) for k in range(ids.GetNumberOfIds())]
    if kind in corners:
        turn = corners[kind]
        new = [nodes[k] for k in turn]
        for a, b in edges.get(kind, []):
            old = sorted((turn[a], turn[b]))
            new.append(nodes[len(turn) + [sorted(e) for e in edges[kind]].index(old)])
        nodes = new
        turned += 1
    l = vtk.vtkIdList()
    for n in nodes:
        l.InsertNextId(n)
    out.InsertNextCell(kind, l)
cd = g.GetCellData()
for k in range(cd.GetNumberOfArrays()):
    a = cd.GetAbstractArray(k)
    b = a.NewInstance()
    b.SetName(a.GetName())
    b.SetNumberOfComponents(a.GetNumberOfComponents())
    b.SetNumberOfTuples(len(order))
    for i, c in enumerate(order):
        b.SetTuple(i, c, a)
    out.GetCellData().AddArray(b)
w = vtk.vtkXMLUnstructuredGridWriter()
w.SetFileName(sys.argv[2])
w.SetDataModeToAscii()
w.SetInputData(out)
assert w.Write() == 1
print(turned)
)PY");
  const DriverTest::Run made = run({KORVAN_PYTHON3, script, file, turned});
  ASSERT_TRUE(made.ok) << made.err;
  EXPECT_GE(std::stoi(made.out), 12) << made.out;
  KMESHDataMesh back(8, true);
  DriverVTKUnstructuredGrid_Read reader;
  reader.set_file_name(turned);
  reader.set_mesh(&back);
  ASSERT_EQ(reader.Execute(false), TRANSFER_OK) << reader.get_mesh_error()->comment;
  ASSERT_EQ(back.get_number_of_nodes(), mesh.get_number_of_nodes());
  EXPECT_EQ(sameNodes(mesh, back), mesh.get_number_of_nodes());
  for (const FixtureElement& x : all) {
    SCOPED_TRACE(x.kind);
    const KMDataMeshElem* a = mesh.look_for_element(x.id);
    const KMDataMeshElem* b = back.look_for_element(x.id);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->GetEntityType(), a->GetEntityType());
    std::vector<int> was = nodeIds(a), is = nodeIds(b);
    std::sort(was.begin(), was.end());
    std::sort(is.begin(), is.end());
    EXPECT_EQ(is, was);
    EXPECT_NEAR(measureOf(b), measureOf(a), 1e-12);
    if (x.dim == 3) {
      EXPECT_GT(measureOf(b), 0.0);
      EXPECT_LT(mediumNodeDeviation(b), 1e-12);
    }
  }
}

TEST(VTKDriver, LegacyFilesHoldEveryKindForVtksLegacyReader) {
  KMESHDataMesh mesh(7, true);
  const std::vector<FixtureElement> all = buildAllKinds(mesh);
  struct Case {
    std::string name;
    bool binary;
  };
  for (const Case& c : {Case{"all.vtk", false}, Case{"all-b.vtk", true}, Case{"all.dat", false}}) {
    SCOPED_TRACE(c.name);
    DriverVTKUnstructuredGrid_Write writer;
    writer.set_file_name(path(c.name));
    writer.set_mesh(&mesh);
    writer.legacy = true;
    ASSERT_EQ(writer.Execute(c.binary), TRANSFER_OK) << writer.get_mesh_error()->comment;
    const std::string text = readFile(path(c.name));
    EXPECT_EQ(text.rfind("# vtk DataFile Version 5.1\n", 0), 0u);
    EXPECT_NE(text.find(c.binary ? "\nBINARY\n" : "\nASCII\n"), std::string::npos);
    // The legacy reader reads any name; the peer takes a name other than .vtu or .pvtu as legacy.
    const std::string read = path(c.name + ".vtk");
    writeFile(read, text);
    const DriverTest::Run r = peer({"vtk", read});
    ASSERT_TRUE(r.ok) << r.err;
    EXPECT_EQ(comparePeer(all, parsePeerElements(r.out), false), "") << r.out;
    EXPECT_EQ(comparePeerNodes(r.out, mesh, mesh.get_number_of_nodes()), "");
  }
  // A legacy file is never a parallel set.
  DriverVTKUnstructuredGrid_Write pieces;
  pieces.set_file_name(path("legacy-set.pvtu"));
  pieces.set_mesh(&mesh);
  pieces.legacy = true;
  pieces.number_of_pieces = 2;
  EXPECT_THROW(pieces.Execute(false), std::runtime_error);
  EXPECT_FALSE(fileExists(path("legacy-set.pvtu")));
}

TEST(VTKDriver, ParallelSetsAndRefusals) {
  KMESHDataMesh mesh(3, true);
  const std::vector<FixtureElement> all = buildAllKinds(mesh, false);
  DriverVTKUnstructuredGrid_Write writer;
  writer.set_file_name(path("set.pvtu"));
  writer.set_mesh(&mesh);
  writer.number_of_pieces = 2;
  ASSERT_EQ(writer.Execute(true), TRANSFER_OK);
  EXPECT_NE(readFile(path("set.pvtu")).find("processor_id"), std::string::npos);
  // VTK's parallel reader joins the pieces: every cell forward at its exact size, every node.
  const DriverTest::Run r = peer({"vtk", path("set.pvtu")});
  ASSERT_TRUE(r.ok) << r.err;
  EXPECT_EQ(comparePeer(all, parsePeerElements(r.out), false), "") << r.out;
  EXPECT_EQ(comparePeerNodes(r.out, mesh, mesh.get_number_of_nodes(), true), "");

  DriverVTKUnstructuredGrid_Write bad;
  bad.set_file_name(path("set.dat"));
  bad.set_mesh(&mesh);
  bad.number_of_pieces = 2;
  EXPECT_THROW(bad.Execute(false), std::runtime_error);
  // A parallel set of no pieces would be a summary that names no file: refused, nothing written.
  DriverVTKUnstructuredGrid_Write zero;
  zero.set_file_name(path("zero.pvtu"));
  zero.set_mesh(&mesh);
  zero.number_of_pieces = 0;
  EXPECT_NE(zero.Execute(false), TRANSFER_OK);
  EXPECT_FALSE(fileExists(path("zero.pvtu")));
  KMESHDataMesh empty(4, true);
  empty.add_node(0, 0, 0);
  DriverVTKUnstructuredGrid_Write none;
  none.set_file_name(path("none.vtu"));
  none.set_mesh(&empty);
  EXPECT_EQ(none.Execute(false), TRANSFER_FAIL);
  EXPECT_EQ(none.get_mesh_error()->comment, "Empty mesh (no elements)");
  EXPECT_FALSE(fileExists(path("none.vtu")));
  DriverVTKUnstructuredGrid_Write noMesh;
  EXPECT_EQ(noMesh.Execute(false), TRANSFER_FAIL);
  EXPECT_EQ(noMesh.get_mesh_error()->comment, "NULL mesh");
  DriverVTKUnstructuredGrid_Write unwritable;
  unwritable.set_file_name(path("missing-dir/x.vtu"));
  unwritable.set_mesh(&mesh);
  EXPECT_EQ(unwritable.Execute(false), TRANSFER_FAIL);
}

// A parallel set whose name holds characters that XML writes as entities (an ampersand, a quote,
// angle brackets, a tab), or a backslash in its name or its folder's (which VTK's own writer takes
// for a folder separator, placing the pieces in a folder of what stands before it): the pieces lie
// beside the summary, which names them so that VTK's reader finds them.
// A piece of a parallel set keeps only the points its cells use, renumbered. VTK's filter that
// dropped the unused points renumbered a polyhedron's count of faces as if it were a point
// (valgrind: a read past its map), so a piece held a polyhedron of some other number of faces,
// or the writing process crashed and the export failed, by what lay in memory beyond the map.
// Each piece file reads back with the polyhedron it holds whole, at its size.
TEST(VTKDriver, PolyhedraInTheFilesOfAParallelSetKeepTheirFaces) {
  struct Layout {
    const char* name;
    int tetraFrom, polyFrom;  // the first of the four nodes of each
  };
  const Layout layouts[] = {{"on the same nodes", 1, 1}, {"the polyhedron on the nodes before", 5, 1},
                            {"the polyhedron on the nodes after", 1, 5}};
  for (const Layout& layout : layouts) {
    for (const bool compress : {false, true}) {
      SCOPED_TRACE(std::string(layout.name) + (compress ? ", compressed" : ", text"));
      KMESHDataMesh mesh(1, true);
      for (int from : {1, 5}) {
        const double x = from == 1 ? 0 : 3;
        mesh.add_node_and_id(x, 0, 0, from);
        mesh.add_node_and_id(x + 1, 0, 0, from + 1);
        mesh.add_node_and_id(x, 1, 0, from + 2);
        mesh.add_node_and_id(x + 0.5, 0, 1, from + 3);
      }
      const int t = layout.tetraFrom, p = layout.polyFrom;
      ASSERT_TRUE(mesh.add_volume_and_id(t, t + 2, t + 1, t + 3, 1));
      ASSERT_TRUE(mesh.add_poly_volume_and_id({p, p + 1, p + 2, p, p + 1, p + 3, p + 1, p + 2, p + 3, p + 2, p, p + 3},
                                              {3, 3, 3, 3}, 2));
      const double size = measureOf(mesh.look_for_element(2));
      ASSERT_NEAR(std::abs(size), 1.0 / 6, 1e-12);
      DriverVTKUnstructuredGrid_Write writer;
      writer.set_file_name(path("polyhedra.pvtu"));
      writer.set_mesh(&mesh);
      writer.number_of_pieces = 2;
      ASSERT_EQ(writer.Execute(compress), TRANSFER_OK) << writer.get_mesh_error()->comment;
      int held = 0;
      for (const char* piece : {"polyhedra_0.vtu", "polyhedra_1.vtu"}) {
        KMESHDataMesh back(2, true);
        DriverVTKUnstructuredGrid_Read reader;
        ASSERT_EQ(readInto(reader, path(piece), &back), "") << piece;
        const KMDataMeshElem* poly = back.look_for_element(2);
        if (!poly) continue;
        ++held;
        EXPECT_TRUE(poly->is_polyhedron()) << piece;
        EXPECT_EQ(poly->get_number_of_nodes(), mesh.look_for_element(2)->get_number_of_nodes()) << piece;
        EXPECT_NEAR(measureOf(poly), size, 1e-12) << piece;
      }
      EXPECT_GE(held, 1);
    }
  }
}

TEST(VTKDriver, ParallelSetsOfNamesWithXmlCharactersRead) {
  KMESHDataMesh mesh(3, true);
  const std::vector<FixtureElement> all = buildAllKinds(mesh, false);
  const std::string backslashed = path("one\\two");
  std::filesystem::create_directories(backslashed);
  for (const std::string name : {"R&D", "a \"b\"", "<c> & 'd'", "tab\there", "back\\slash", "one\\two/set"}) {
    SCOPED_TRACE(name);
    DriverVTKUnstructuredGrid_Write writer;
    writer.set_file_name(path(name + ".pvtu"));
    writer.set_mesh(&mesh);
    writer.number_of_pieces = 2;
    ASSERT_EQ(writer.Execute(false), TRANSFER_OK) << writer.get_mesh_error()->comment;
    EXPECT_TRUE(fileExists(path(name + "_0.vtu")));
    EXPECT_TRUE(fileExists(path(name + "_1.vtu")));
    EXPECT_FALSE(std::filesystem::exists(path("back"))) << "a folder of the name before the backslash";
    EXPECT_FALSE(std::filesystem::exists(path("one")));
    const DriverTest::Run r = peer({"vtk", path(name + ".pvtu")});
    ASSERT_TRUE(r.ok) << r.err;
    EXPECT_EQ(comparePeer(all, parsePeerElements(r.out), false), "") << readFile(path(name + ".pvtu"));
    EXPECT_EQ(comparePeerNodes(r.out, mesh, mesh.get_number_of_nodes(), true), "");
  }
}

// A parallel set whose file name is no UTF-8 (Latin-1's "\xfc") names its pieces in the summary
// by a name XML can hold, each byte that starts no character as "%" and its hex digits, and the
// pieces take that name: VTK reads the summary (handed to it under a plain name) whole.
TEST(VTKDriver, AParallelSetOfANameThatIsNoUtf8Reads) {
  KMESHDataMesh mesh(3, true);
  const std::vector<FixtureElement> all = buildAllKinds(mesh, false);
  DriverVTKUnstructuredGrid_Write writer;
  writer.set_file_name(path("Br\xfc" "cke.pvtu"));
  writer.set_mesh(&mesh);
  writer.number_of_pieces = 2;
  ASSERT_EQ(writer.Execute(false), TRANSFER_OK) << writer.get_mesh_error()->comment;
  EXPECT_TRUE(fileExists(path("Br%FCcke_0.vtu")));
  EXPECT_TRUE(fileExists(path("Br%FCcke_1.vtu")));
  std::filesystem::copy_file(path("Br\xfc" "cke.pvtu"), path("bruecke-copy.pvtu"), std::filesystem::copy_options::overwrite_existing);
  const DriverTest::Run r = peer({"vtk", path("bruecke-copy.pvtu")});
  ASSERT_TRUE(r.ok) << r.err;
  EXPECT_EQ(comparePeer(all, parsePeerElements(r.out), false), "") << readFile(path("bruecke-copy.pvtu"));
}

// Sets whose names differ only where one holds bytes of no UTF-8 keep pieces of their own in one
// folder: each summary still reads its own mesh after the other set was written beside it.
TEST(VTKDriver, ParallelSetsWhoseNamesDifferInBytesOfNoUtf8KeepTheirOwnPieces) {
  const std::vector<std::string> names = {"Br\xfc" "cke", "Br_cke",   "Br%FCcke", "Br%25FCcke", "Br\xfc\xfc" "cke",
                                          "Br%\xfc" "cke", "Br%%FCcke", "50%",      "50%25"};
  std::vector<std::unique_ptr<KMESHDataMesh>> meshes;
  std::vector<std::vector<FixtureElement>> elements;
  for (std::size_t k = 0; k < names.size(); ++k) {
    // Each set a mesh of its own: the fixture's kinds, as many times over as the set's place.
    meshes.push_back(std::make_unique<KMESHDataMesh>(int(40 + k), true));
    for (std::size_t copy = 0; copy <= k; ++copy) {
      const std::vector<FixtureElement> more = buildAllKinds(*meshes.back(), false);
      if (copy == 0) elements.push_back(more);
      else elements.back().insert(elements.back().end(), more.begin(), more.end());
    }
    DriverVTKUnstructuredGrid_Write writer;
    writer.set_file_name(path("same/" + names[k] + ".pvtu"));
    writer.set_mesh(meshes.back().get());
    writer.number_of_pieces = 2;
    std::filesystem::create_directories(path("same"));
    ASSERT_EQ(writer.Execute(false), TRANSFER_OK) << writer.get_mesh_error()->comment;
  }
  // A name of UTF-8 with no "%" before two hex digits names its pieces as VTK does.
  EXPECT_TRUE(fileExists(path("same/50%_1.vtu")));
  for (std::size_t k = 0; k < names.size(); ++k) {
    SCOPED_TRACE(k);
    const std::string copy = path("same/copy-" + std::to_string(k) + ".pvtu");
    std::filesystem::copy_file(path("same/" + names[k] + ".pvtu"), copy, std::filesystem::copy_options::overwrite_existing);
    const DriverTest::Run r = peer({"vtk", copy});
    ASSERT_TRUE(r.ok) << r.err;
    EXPECT_EQ(comparePeer(elements[k], parsePeerElements(r.out), false), "") << readFile(copy);
  }
}

TEST(VTKDriver, HostileFilesLeaveTheMeshAsItWas) {
  KMESHDataMesh source(1, true);
  buildAllKinds(source, false);
  DriverVTKUnstructuredGrid_Write writer;
  writer.set_file_name(path("good.vtu"));
  writer.set_mesh(&source);
  writer.Execute(false);
  const std::string good = readFile(path("good.vtu"));
  std::string badPoint = good;
  const std::size_t conn = badPoint.find("Name=\"connectivity\"");
  badPoint.replace(badPoint.find('>', conn) + 1, 0, " 999999 ");
  EXPECT_EQ(refusedAll({{"truncated", good.substr(0, good.size() / 2)}, {"not a grid", "solid x\n"}, {"empty", ""},
                        {"bad point id", badPoint}},
                       path("hostile.vtu"),
                       [&](KMESHDataMesh& mesh) {
                         DriverVTKUnstructuredGrid_Read reader;
                         reader.set_file_name(path("hostile.vtu"));
                         reader.set_mesh(&mesh);
                         return reader.Execute(false);
                       }),
            "");
}

// A piece that declares fewer cells or points than its arrays hold: VTK reads as many as the
// piece says, and the import dropped the last cells without a word (status OK, 15 of 16
// elements), where meshio refuses such a file. It is refused, in text as in compressed binary,
// and also where the grid holds a polyhedron, whose face stream leaves the reading to VTK (16 of
// 17 elements read with status OK); with its counts right the same file reads whole.
TEST(VTKDriver, PiecesDeclaringFewerCellsOrPointsThanTheyHoldAreRefused) {
  std::vector<std::pair<std::string, std::string>> cases;
  std::vector<std::string> expected;  // what each case's refusal names
  for (bool polyhedra : {false, true}) {
    KMESHDataMesh source(1, true);
    buildAllKinds(source, polyhedra);
    const std::string cells = "NumberOfCells=\"" + std::to_string(source.get_num_elements()) + "\"";
    const std::string points = "NumberOfPoints=\"" + std::to_string(source.get_number_of_nodes()) + "\"";
    for (bool compressed : {false, true}) {
      DriverVTKUnstructuredGrid_Write writer;
      writer.set_file_name(path("counted.vtu"));
      writer.set_mesh(&source);
      ASSERT_EQ(writer.Execute(compressed), TRANSFER_OK);
      const std::string good = readFile(path("counted.vtu"));
      ASSERT_NE(good.find(cells), std::string::npos);
      ASSERT_NE(good.find(points), std::string::npos);
      ASSERT_EQ(good.find("faceoffsets") != std::string::npos, polyhedra);
      auto replaced = [&](const std::string& what, const std::string& by) {
        std::string text = good;
        text.replace(text.find(what), what.size(), by);
        return text;
      };
      const std::string form = std::string(compressed ? " (compressed" : " (text") + (polyhedra ? ", polyhedron)" : ")");
      cases.push_back({"one cell fewer" + form,
                       replaced(cells, "NumberOfCells=\"" + std::to_string(source.get_num_elements() - 1) + "\"")});
      cases.push_back({"one point fewer" + form,
                       replaced(points, "NumberOfPoints=\"" + std::to_string(source.get_number_of_nodes() - 1) + "\"")});
      expected.push_back("the cell types hold more than the piece's " + std::to_string(source.get_num_elements() - 1) + " cells");
      expected.push_back("the points hold more than the piece's " + std::to_string(source.get_number_of_nodes() - 1) + " points");
      KMESHDataMesh back(2, true);
      DriverVTKUnstructuredGrid_Read reader;
      reader.set_file_name(path("counted.vtu"));
      reader.set_mesh(&back);
      EXPECT_EQ(reader.Execute(false), TRANSFER_OK) << reader.get_mesh_error()->comment;
      EXPECT_EQ(back.get_num_elements(), source.get_num_elements()) << form;
    }
  }
  std::vector<std::string> reasons;
  EXPECT_EQ(refusedAll(cases, path("miscounted.vtu"),
                       [&](KMESHDataMesh& mesh) {
                         DriverVTKUnstructuredGrid_Read reader;
                         reader.set_file_name(path("miscounted.vtu"));
                         reader.set_mesh(&mesh);
                         const TransferStatus s = reader.Execute(false);
                         reasons.push_back(reader.get_mesh_error()->comment);
                         return s;
                       }),
            "");
  ASSERT_EQ(reasons.size(), cases.size());
  for (std::size_t k = 0; k < cases.size(); ++k)
    EXPECT_NE(reasons[k].find(expected[k]), std::string::npos)
        << cases[k].first << ": " << reasons[k];
}

// Points of a type VTK does not know (a damaged "Float64") make VTK give a grid of no points and
// no cells without an error: the import emptied the mesh and reported it as read. The grid VTK
// gives must hold the piece's points and cells. A cell array the import does not use (the
// element numbers) of such a type is passed over, and the grid read whole.
TEST(VTKDriver, ArraysOfAnUnknownTypeAreRefused) {
  KMESHDataMesh source(1, true);
  buildAllKinds(source, false);
  std::vector<std::pair<std::string, std::string>> cases;
  for (bool compressed : {false, true}) {
    DriverVTKUnstructuredGrid_Write writer;
    writer.set_file_name(path("typed.vtu"));
    writer.set_mesh(&source);
    ASSERT_EQ(writer.Execute(compressed), TRANSFER_OK);
    const std::string good = readFile(path("typed.vtu"));
    const std::string form = compressed ? " (compressed)" : " (text)";
    auto retyped = [&](const std::string& name) {
      const std::size_t at = good.rfind("type=\"", good.find("Name=\"" + name + "\""));
      EXPECT_NE(at, std::string::npos) << name;
      std::string text = good;
      if (at != std::string::npos) text.replace(at + 6, good.find('"', at + 6) - at - 6, "Int-1");
      return text;
    };
    for (const char* name : {"Points", "connectivity", "offsets", "types"})
      cases.push_back({std::string(name) + " of an unknown type" + form, retyped(name)});
    writeFile(path("typed-ids.vtu"), retyped("element_id"));
    KMESHDataMesh back(2, true);
    DriverVTKUnstructuredGrid_Read reader;
    reader.set_file_name(path("typed-ids.vtu"));
    reader.set_mesh(&back);
    EXPECT_EQ(reader.Execute(false), TRANSFER_OK) << form << ": " << reader.get_mesh_error()->comment;
    EXPECT_EQ(back.get_number_of_nodes(), source.get_number_of_nodes()) << form;
    EXPECT_EQ(back.get_num_elements(), source.get_num_elements()) << form;
  }
  EXPECT_EQ(refusedAll(cases, path("typed-bad.vtu"),
                       [&](KMESHDataMesh& mesh) {
                         DriverVTKUnstructuredGrid_Read reader;
                         reader.set_file_name(path("typed-bad.vtu"));
                         reader.set_mesh(&mesh);
                         return reader.Execute(false);
                       }),
            "");
}

// A point at nan or infinity (VTK and meshio write and read such files) made a node at no finite
// point and elements of no size, reported as read, though the other readers refuse such a point
// and no writer takes the mesh then. The file is refused, naming the point, whether the driver
// reads it itself or VTK does (a polyhedron's faces).
TEST(VTKDriver, PointsAtNoFinitePlaceAreRefused) {
  std::vector<std::pair<std::string, std::string>> cases;
  std::string finite;
  double x = 0;
  for (bool vtk : {false, true}) {
    KMESHDataMesh source(1, true);
    buildAllKinds(source, vtk);
    x = source.look_for_node(2)->X();
    DriverVTKUnstructuredGrid_Write writer;
    writer.set_file_name(path("finite.vtu"));
    writer.set_mesh(&source);
    ASSERT_EQ(writer.Execute(false), TRANSFER_OK);
    const std::string good = readFile(path("finite.vtu"));
    // The second coordinate of the second point.
    auto withSecondY = [&](const std::string& value) {
      std::string text = good;
      std::size_t at = text.find('>', text.find("Name=\"Points\"")) + 1;
      for (int k = 0; k < 5; ++k) {
        at = text.find_first_not_of(" \n", at);
        if (k < 4) at = text.find_first_of(" \n", at);
      }
      text.replace(at, text.find_first_of(" \n", at) - at, value);
      return text;
    };
    for (const char* value : {"nan", "inf", "-inf"}) cases.push_back({std::string(value) + (vtk ? " read by VTK" : ""), withSecondY(value)});
    if (vtk) finite = withSecondY("0.25");
  }
  std::string why;
  std::vector<std::string> reasons;
  auto read = [&](KMESHDataMesh& mesh) {
    DriverVTKUnstructuredGrid_Read reader;
    reader.set_file_name(path("no-finite.vtu"));
    reader.set_mesh(&mesh);
    const TransferStatus s = reader.Execute(false);
    why = reader.get_mesh_error()->comment;
    reasons.push_back(why);
    return s;
  };
  EXPECT_EQ(refusedAll(cases, path("no-finite.vtu"), read), "");
  ASSERT_EQ(reasons.size(), cases.size());
  for (std::size_t k = 0; k < cases.size(); ++k)
    EXPECT_NE(reasons[k].find("point 1 is at (" + MeshVaultUtils::real(x) + ", "), std::string::npos) << reasons[k];
  EXPECT_NE(reasons[0].find("point 1 is at (" + MeshVaultUtils::real(x) + ", nan, "), std::string::npos) << reasons[0];
  // The same file with a finite value there reads.
  writeFile(path("no-finite.vtu"), finite);
  KMESHDataMesh back(2, true);
  EXPECT_EQ(read(back), TRANSFER_OK) << why;
  ASSERT_TRUE(back.look_for_node(2));
  EXPECT_EQ(back.look_for_node(2)->Y(), 0.25);
}

// A node so far out that its distance from the origin is beyond the largest double (its
// coordinates finite) went into a VTK XML file with the range of the distances as "inf", which
// VTK's reader cannot read back: the export was told as done and our own import then refused the
// file (VTK reads a polyhedron's faces). Such a mesh is refused by the XML forms, the earlier
// file kept as VTK's reader read it before; one whose distances are finite is written and read
// back bit for bit, by VTK's reader and ours; the legacy form, which stores no range, takes both.
TEST(VTKDriver, NodesTooFarForTheRangeOfAnXmlFileAreRefusedAndNearerOnesReadBack) {
  struct Form {
    const char* file;
    bool compress, legacy;
    unsigned pieces;
  };
  const Form forms[] = {{"far.vtu", false, false, 1}, {"far-compressed.vtu", true, false, 1},
                        {"far.pvtu", false, false, 2}, {"far.vtk", false, true, 1}};
  // A tetrahedron and a polyhedron on the same four nodes, the fourth `far` above the others.
  auto build = [](KMESHDataMesh& mesh, double far) {
    mesh.add_node_and_id(0, 0, 0, 1);
    mesh.add_node_and_id(1, 0, 0, 2);
    mesh.add_node_and_id(0, 1, 0, 3);
    mesh.add_node_and_id(0.5, -0.0, far, 4);
    return mesh.add_volume_and_id(1, 3, 2, 4, 1) &&
           mesh.add_poly_volume_and_id({1, 2, 3, 1, 2, 4, 2, 3, 4, 3, 1, 4}, {3, 3, 3, 3}, 2);
  };
  auto write = [](KMESHDataMesh& mesh, const std::string& file, const Form& form, DriverVTKUnstructuredGrid_Write& writer) {
    writer.set_file_name(file);
    writer.set_mesh(&mesh);
    writer.legacy = form.legacy;
    writer.number_of_pieces = form.pieces;
    return writer.Execute(form.compress);
  };
  for (const double far : {1e150, -3e154, 1e200, 1e300}) {
    for (const Form& form : forms) {
      SCOPED_TRACE(std::string(form.file) + " at " + MeshVaultUtils::real(far));
      KMESHDataMesh mesh(1, true);
      ASSERT_TRUE(build(mesh, far));
      const std::string file = path(form.file);
      std::filesystem::remove_all(file);
      std::filesystem::remove_all(path("far"));
      const bool tooFar = std::abs(far) > 1.4e154 && !form.legacy;
      // Before a refused export the file holds an earlier mesh, its fourth node 2 above the
      // others, as VTK's reader reads it.
      std::string earlier, earlierText;
      if (tooFar) {
        KMESHDataMesh near(3, true);
        ASSERT_TRUE(build(near, 2.0));
        DriverVTKUnstructuredGrid_Write first;
        ASSERT_EQ(write(near, file, form, first), TRANSFER_OK) << first.get_mesh_error()->comment;
        const DriverTest::Run r = peer({"vtk", file});
        ASSERT_TRUE(r.ok) << r.err;
        // The pieces of a set each hold the nodes of their cells.
        if (form.pieces == 1) {
          EXPECT_EQ(comparePeerNodes(r.out, near, 4), "") << r.out;
        }
        earlier = r.out;
        earlierText = readFile(file);
      }
      DriverVTKUnstructuredGrid_Write writer;
      const TransferStatus written = write(mesh, file, form, writer);
      if (tooFar) {
        EXPECT_EQ(written, TRANSFER_FAIL);
        EXPECT_NE(writer.get_mesh_error()->comment.find("node 4 is at (0.5, -0, " + MeshVaultUtils::real(far) +
                                                        "), too far from the origin"),
                  std::string::npos)
            << writer.get_mesh_error()->comment;
        EXPECT_EQ(readFile(file), earlierText);
        const DriverTest::Run r = peer({"vtk", file});
        ASSERT_TRUE(r.ok) << r.err;
        EXPECT_EQ(r.out, earlier);
        continue;
      }
      ASSERT_EQ(written, TRANSFER_OK) << writer.get_mesh_error()->comment;
      if (form.pieces > 1) continue;  // the checks below read one-piece files
      // VTK's reader finds the four nodes at their very coordinates and both cells, the
      // tetrahedron, where the distances are finite, forward at its exact volume |far| / 6 (VTK
      // measures no polyhedron this long and thin: it gives 0 from 1e10 on).
      const DriverTest::Run r = peer({"vtk", file});
      ASSERT_TRUE(r.ok) << r.err;
      EXPECT_EQ(comparePeerNodes(r.out, mesh, 4), "") << r.out;
      const std::vector<PeerElement> cells = parsePeerElements(r.out);
      ASSERT_EQ(cells.size(), 2u) << r.out;
      for (const PeerElement& cell : cells) {
        EXPECT_EQ(cell.dim, 3) << r.out;
        EXPECT_EQ(cell.nodes, 4) << r.out;
        if (cell.name == "vtkTetra" && std::abs(far) < 1.3e154) {
          EXPECT_NEAR(cell.measure, std::abs(far) / 6, 1e-12 * std::abs(far)) << r.out;
        }
      }
      EXPECT_EQ(cells[0].name, "vtkTetra") << r.out;
      if (form.legacy) continue;  // our import reads XML files
      KMESHDataMesh back(2, true);
      DriverVTKUnstructuredGrid_Read reader;
      EXPECT_EQ(readInto(reader, file, &back), "");
      ASSERT_TRUE(back.look_for_node(4));
      EXPECT_EQ(back.look_for_node(4)->Z(), far);
      EXPECT_EQ(back.get_volumes_count(), 2);
    }
  }
}

// A mesh whose node ids lie far apart (a tetrahedron on the nodes 1, 2, 3 and 2147483000, as an
// imported file may number them; the data mesh holds such ids sparsely) is written with a point
// map of its own nodes, in a process that may add 1 GiB: the map by every id up to the largest
// took 16 GiB, and the export failed for want of memory.
TEST(VTKDriver, NodeIdsFarApartAreWrittenWithoutATableOfEveryId) {
  KMESHDataMesh mesh(1, true);
  const int far = 2147483000;
  mesh.add_node_and_id(0, 0, 0, 1);
  mesh.add_node_and_id(1, 0, 0, 2);
  mesh.add_node_and_id(0, 1, 0, 3);
  mesh.add_node_and_id(0, 0, 1, far);
  ASSERT_TRUE(mesh.add_volume_and_id(1, 3, 2, far, 1));
  for (const char* name : {"far-ids.vtu", "far-ids.vtk"}) {
    SCOPED_TRACE(name);
    const std::string file = path(name);
    const bool legacy = std::string(name).find(".vtk") != std::string::npos;
    const Viraz::IsolatedOutcome o = Viraz::runIsolated(
        [&](std::string& out) {
          DriverVTKUnstructuredGrid_Write writer;
          writer.set_file_name(file);
          writer.set_mesh(&mesh);
          writer.legacy = legacy;
          if (writer.Execute(false) == TRANSFER_OK) return true;
          out = writer.get_mesh_error()->comment;
          return false;
        },
        Viraz::IsolatedLimits());
    ASSERT_TRUE(o.ok()) << o.describe() << ": " << o.data;
    if (legacy) {
      EXPECT_NE(readFile(file).find("POINTS 4 double\n"), std::string::npos);
      continue;
    }
    KMESHDataMesh back(2, true);
    DriverVTKUnstructuredGrid_Read reader;
    reader.set_file_name(file);
    reader.set_mesh(&back);
    ASSERT_EQ(reader.Execute(false), TRANSFER_OK) << reader.get_mesh_error()->comment;
    ASSERT_EQ(back.get_number_of_nodes(), 4);
    ASSERT_EQ(back.get_volumes_count(), 1);
    const KMDataMeshElem* v = back.look_for_element(1);
    ASSERT_TRUE(v);
    EXPECT_NEAR(measureOf(v), measureOf(mesh.look_for_element(1)), 1e-12);
    EXPECT_EQ(v->get_mesh_node(3)->Z(), 1.0);
  }
}

namespace {
const char* const kCapTarget = "KORVAN_VTU_CAP_TARGET";
const char* const kCapBytes = "KORVAN_VTU_CAP_BYTES";
const char* const kCapCompress = "KORVAN_VTU_CAP_COMPRESS";

std::set<std::string> folderEntries(const std::string& folder) {
  std::set<std::string> names;
  if (DIR* d = ::opendir(folder.c_str())) {
    while (dirent* e = ::readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.insert(e->d_name);
    ::closedir(d);
  }
  return names;
}
}  // namespace

// Run only as the child of the test below: writes the fixture mesh to the target with the
// process's file size capped (writes beyond the cap fail with EFBIG, SIGXFSZ ignored). Exit
// code 10 when the writer reported failure, 11 when it reported success.
TEST(VTKDriver, DISABLED_WriteUnderAFileSizeCap) {
  const char* target = std::getenv(kCapTarget);
  const char* bytes = std::getenv(kCapBytes);
  const char* compress = std::getenv(kCapCompress);
  ASSERT_TRUE(target && bytes && compress);
  KMESHDataMesh mesh(7, true);
  buildAllKinds(mesh, false);
  DriverVTKUnstructuredGrid_Write writer;
  writer.set_file_name(target);
  writer.set_mesh(&mesh);
  if (std::string(target).find(".pvtu") != std::string::npos) writer.number_of_pieces = 2;
  ::signal(SIGXFSZ, SIG_IGN);
  const rlim_t cap = rlim_t(std::strtoull(bytes, nullptr, 10));
  const struct rlimit limit = {cap, cap};
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  const TransferStatus status = writer.Execute(std::string(compress) == "1");
  std::_Exit(status == TRANSFER_OK ? 11 : 10);
}

// A write cut short by a full disk or a file size limit fails, and the program that asked for it
// goes on: the old file stays byte for byte, and nothing the failed save made is left beside it. Without a cap that bites, the same
// child writes a file VTK reads.
TEST(VTKDriver, AWriteCutShortFailsAndLeavesTheOldFile) {
  std::string folder = scratch("vtkcap", "");
  folder.pop_back();
  const std::string old(1024, 'k');
  struct Case {
    const char* target;
    const char* compress;
  };
  for (const Case& c : {Case{"capped.vtu", "0"}, Case{"capped-z.vtu", "1"}, Case{"capped.pvtu", "0"}, Case{"capped-z.pvtu", "1"}}) {
    SCOPED_TRACE(c.target);
    const std::string target = folder + "/" + c.target;
    // 512 bytes stops every file early, 2048 bytes the compressed grid and pieces halfway.
    for (const std::string& cap : {std::string("512"), std::string("2048"), std::string("67108864")}) {
      SCOPED_TRACE(cap);
      writeFile(target, old);
      const std::set<std::string> before = folderEntries(folder);
      const MeshVaultTest::RunResult run = MeshVaultTest::runProcess(
          {"/proc/self/exe", "--gtest_also_run_disabled_tests", "--gtest_filter=VTKDriver.DISABLED_WriteUnderAFileSizeCap"},
          // glibc fills freed and new memory with a pattern: VTK's XML writer, stopped by the
          // cap, deletes position arrays it never set, which this makes crash every time.
          {std::string(kCapTarget) + "=" + target, std::string(kCapBytes) + "=" + cap, std::string(kCapCompress) + "=" + c.compress,
           "MALLOC_PERTURB_=165"},
          scratch("vtkcap-out", "child.out"), scratch("vtkcap-out", "child.err"), 120);
      ASSERT_TRUE(run.finished);
      if (cap != "67108864") {
        EXPECT_EQ(run.exitCode, 10) << "the capped write reported success (11)";
        EXPECT_EQ(readFile(target), old);
        EXPECT_EQ(folderEntries(folder), before);
        continue;
      }
      ASSERT_EQ(run.exitCode, 11) << readFile(scratch("vtkcap-out", "child.out"));
      KMESHDataMesh mesh(7, true);
      const std::vector<FixtureElement> all = buildAllKinds(mesh, false);
      const DriverTest::Run r = peer({"vtk", target});
      ASSERT_TRUE(r.ok) << r.err;
      EXPECT_EQ(comparePeer(all, parsePeerElements(r.out), false), "") << r.out;
    }
  }
  // A target that names a folder, not a file, fails without leaving a staging folder in it.
  const std::string sub = folder + "/sub";
  std::filesystem::remove_all(sub);
  ::mkdir(sub.c_str(), 0755);
  KMESHDataMesh mesh(8, true);
  buildAllKinds(mesh, false);
  DriverVTKUnstructuredGrid_Write writer;
  writer.set_file_name(sub + "/");
  writer.set_mesh(&mesh);
  EXPECT_EQ(writer.Execute(false), TRANSFER_FAIL);
  EXPECT_EQ(folderEntries(sub), std::set<std::string>());
}

namespace {
// Every entry under `folder` (relative path, and the text of each file).
std::map<std::string, std::string> folderTree(const std::string& folder) {
  std::map<std::string, std::string> tree;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
    const std::string rel = std::filesystem::relative(e.path(), folder).string();
    tree[rel] = e.is_directory() ? std::string("<folder>") : readFile(e.path().string());
  }
  return tree;
}
}  // namespace

// A parallel set where a piece or the summary cannot take its place leaves the previous set
// whole: the summary and its pieces stay as they were, and nothing of the failed save remains.
TEST(VTKDriver, AParallelSetIsReplacedWholeOrNotAtAll) {
  std::string folder = scratch("vtkset", "");
  folder.pop_back();
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  KMESHDataMesh mesh(9, true);
  buildAllKinds(mesh, false);
  auto save = [&](unsigned pieces) {
    DriverVTKUnstructuredGrid_Write writer;
    writer.set_file_name(folder + "/set.pvtu");
    writer.set_mesh(&mesh);
    writer.number_of_pieces = pieces;
    return writer.Execute(false);
  };
  ASSERT_EQ(save(2), TRANSFER_OK);
  const std::map<std::string, std::string> before = folderTree(folder);
  ASSERT_EQ(before.size(), 3u);  // the summary and its two pieces
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE("replacement " + std::to_string(k) + " refused");
    MeshVaultUtils::fail_replacement_for_tests(k);
    EXPECT_NE(save(3), TRANSFER_OK);
    MeshVaultUtils::fail_replacement_for_tests(-1);
    const std::map<std::string, std::string> after = folderTree(folder);
    EXPECT_TRUE(after == before) << after.size() << " entries, " << before.size() << " before";
  }
  ASSERT_EQ(save(3), TRANSFER_OK);
  EXPECT_NE(folderTree(folder), before);
  const DriverTest::Run r = peer({"vtk", folder + "/set.pvtu"});
  EXPECT_TRUE(r.ok) << r.err;
}

namespace {

// Reads a file into a mesh that holds one node (id 77): "read" (or what `check` finds wrong in
// the mesh read, where it is given), "refused" when the reader failed with a message and left
// the node alone, or what went wrong.
std::string readVtuChecked(const std::string& file,
                           const std::function<std::string(const KMESHDataMesh&)>& check) {
  KMESHDataMesh mesh(9, true);
  mesh.add_node_and_id(1, 2, 3, 77);
  DriverVTKUnstructuredGrid_Read reader;
  reader.set_file_name(file);
  reader.set_mesh(&mesh);
  const TransferStatus s = reader.Execute(false);
  if (s == TRANSFER_OK || s == TRANSFER_WARN_SKIPPED) return check ? check(mesh) : "read";
  if (reader.get_mesh_error()->comment.empty()) return "refused without a message";
  if (mesh.get_number_of_nodes() != 1 || !mesh.look_for_node(77) || mesh.get_num_elements() != 0)
    return "refused but changed the mesh";
  return "refused";
}

std::string readVtuOutcome(const std::string& file) { return readVtuChecked(file, {}); }

// The file is refused with a message naming `word`, and the mesh it was read into is left as it was.
void expectRefused(const std::string& file, const char* word) {
  KMESHDataMesh mesh(9, true);
  mesh.add_node_and_id(1, 2, 3, 77);
  DriverVTKUnstructuredGrid_Read reader;
  reader.set_file_name(file);
  reader.set_mesh(&mesh);
  EXPECT_EQ(reader.Execute(false), TRANSFER_FAIL) << file;
  EXPECT_NE(reader.get_mesh_error()->comment.find(word), std::string::npos) << file << ": " << reader.get_mesh_error()->comment;
  EXPECT_EQ(mesh.get_number_of_nodes(), 1) << file;
  EXPECT_TRUE(mesh.look_for_node(77)) << file;
}

}  // namespace

// Each sample stopped VTK once (a crash on a negative cell count, a loop on a huge component
// count, allocations sized from the counts and from a compressed block's header, a length
// error escaping the import, a crash on a compressed block header of no blocks but a last
// block's size, a crash on two cell arrays of one name: VTK reads such a file in a child
// process).
TEST(VTKDriver, DamagedSamplesAreRefusedWithAMessage) {
  // Each file and a word its message names.
  const std::pair<const char*, const char*> samples[] = {
      {"crash_NumberOfCells_negative.vtu", "NumberOfCells"},
      {"hang_NumberOfComponents_2e40.vtu", "NumberOfComponents"},
      {"oom_NumberOfPoints_2147483647.vtu", "NumberOfPoints"},
      {"oom_compressed_block_header.vtu", "compressed block"},
      {"length_error_NumberOfComponents_negative.vtu", "NumberOfComponents"},
      {"crash_compressed_block_count_0.vtu", "compressed block"},
      {"crash_cell_arrays_of_one_name.vtu", "reading process"}};
  for (const auto& [name, word] : samples) expectRefused(std::string(DRIVERVTK_TEST_DATA) + "/" + name, word);
}

// The same samples with their attributes written as XML also allows: blanks around "=", a
// character given by its reference, a ">" inside a quoted value, a name given by an entity the
// file's document type declares, and a comment, a processing instruction or a CDATA section
// holding what looks like the end of the cell data between the two arrays of one name. VTK
// reads them as it reads the originals.
TEST(VTKDriver, DamagedSamplesInAnotherXmlSpellingAreRefusedAlike) {
  const char* declared = "<?xml version=\"1.0\"?>\n<!DOCTYPE VTKFile [<!ENTITY e \"element_id\">]>";
  const struct {
    const char *sample, *from, *to, *word, *declaration;
  } cases[] = {
      {"crash_NumberOfCells_negative.vtu", "NumberOfCells=\"", "NumberOfCells = \"", "NumberOfCells", nullptr},
      {"crash_NumberOfCells_negative.vtu", "<Piece ", "<Piece Note=\"a>b\" ", "NumberOfCells", nullptr},
      {"crash_cell_arrays_of_one_name.vtu", "Name=\"element_id\" format", "Name = \"element_id\" format", "reading process", nullptr},
      {"crash_cell_arrays_of_one_name.vtu", "Name=\"element_id\" format", "Name=\"element&#95;id\" format", "reading process", nullptr},
      {"crash_cell_arrays_of_one_name.vtu", "Name=\"element_id\" format", "Name='element&#x5F;id' format", "reading process", nullptr},
      {"crash_cell_arrays_of_one_name.vtu", "Name=\"element_id\" format", "Name=\"&e;\" format", "reading process", declared},
      {"crash_cell_arrays_of_one_name.vtu", "<DataArray type=\"Int32\" Name=\"element_id\"",
       "<!-- </CellData> --><DataArray type=\"Int32\" Name=\"element_id\"", "reading process", nullptr},
      {"crash_cell_arrays_of_one_name.vtu", "<DataArray type=\"Int32\" Name=\"element_id\"",
       "<?note </CellData><CellData>?><DataArray type=\"Int32\" Name=\"element_id\"", "reading process", nullptr},
      {"crash_cell_arrays_of_one_name.vtu", "<DataArray type=\"Int32\" Name=\"element_id\"",
       "<![CDATA[</CellData>]]><DataArray type=\"Int32\" Name=\"element_id\"", "reading process", nullptr},
  };
  for (const auto& c : cases) {
    std::string text = readFile(std::string(DRIVERVTK_TEST_DATA) + "/" + c.sample);
    const std::size_t at = text.rfind(c.from);
    ASSERT_NE(at, std::string::npos) << c.to;
    text.replace(at, std::strlen(c.from), c.to);
    if (c.declaration) text.replace(0, text.find('>') + 1, c.declaration);
    const std::string file = path("spelled.vtu");
    writeFile(file, text);
    expectRefused(file, c.word);
  }
}

// Two cell arrays of one name, in a file the driver reads itself: read as before, without VTK,
// with the subdomain numbers written.
TEST(VTKDriver, CellArraysOfOneNameReadWithoutVtk) {
  KMESHDataMesh source(1, true);
  buildAllKinds(source, false);
  int s = 0;
  for (KMDataElemIteratorPtr it = source.get_element_iterator(); it->more();) it->next()->set_subdomain_id(++s);
  DriverVTKUnstructuredGrid_Write writer;
  writer.set_file_name(path("twice.vtu"));
  writer.set_mesh(&source);
  ASSERT_EQ(writer.Execute(false), TRANSFER_OK);
  std::string text = readFile(path("twice.vtu"));
  const std::size_t from = text.find("<DataArray type=\"Int32\" Name=\"subdomain_id\"");
  const std::size_t to = text.find("</DataArray>", from);
  ASSERT_NE(from, std::string::npos);
  ASSERT_NE(to, std::string::npos);
  const std::string array = text.substr(from, to + 12 - from);
  text.insert(to + 12, "\n" + array);
  writeFile(path("twice.vtu"), text);
  KMESHDataMesh back(2, true);
  DriverVTKUnstructuredGrid_Read reader;
  reader.set_file_name(path("twice.vtu"));
  reader.set_mesh(&back);
  ASSERT_EQ(reader.Execute(false), TRANSFER_OK) << reader.get_mesh_error()->comment;
  EXPECT_EQ(reader.get_vtk_grid(), nullptr);
  EXPECT_EQ(back.get_number_of_nodes(), source.get_number_of_nodes());
  EXPECT_EQ(back.get_num_elements(), source.get_num_elements());
  std::multiset<int> written, read;
  for (KMDataElemIteratorPtr it = source.get_element_iterator(); it->more();) written.insert(it->next()->get_subdomain_id());
  for (KMDataElemIteratorPtr it = back.get_element_iterator(); it->more();) read.insert(it->next()->get_subdomain_id());
  EXPECT_EQ(read, written);
}

namespace {

// Writes the grid of every kind (with a polygon and a polyhedron where `polygons`) to `file`,
// compressed or in text.
void writeAllKinds(const std::string& file, bool polygons, bool compressed) {
  KMESHDataMesh source(1, true);
  buildAllKinds(source, polygons);
  DriverVTKUnstructuredGrid_Write writer;
  writer.set_file_name(file);
  writer.set_mesh(&source);
  ASSERT_EQ(writer.Execute(compressed), TRANSFER_OK);
}

}  // namespace

// Damaged copies of a small grid, ASCII (even shards) and zlib-compressed binary (odd), with a
// polygon and a polyhedron (shards 0 and 1: VTK reads them in a child process) and without
// (2 and 3: VTK reads them here), each read in a child process: read or refused, never a
// crash, hang, exit or exception.
class VTKMutants : public ::testing::TestWithParam<int> {};

TEST_P(VTKMutants, AreReadOrRefused) {
  const int shard = GetParam();
  const bool compressed = shard % 2 == 1;
  const std::string valid = path("mutant-base-" + std::to_string(shard) + ".vtu");
  ASSERT_NO_FATAL_FAILURE(writeAllKinds(valid, shard < 2, compressed));
  ASSERT_EQ(readVtuOutcome(valid), "read");
  const MutationTest::Summary s = MutationTest::runMutants(
      readFile(valid), path("mutant-" + std::to_string(shard) + ".vtu"), 1000 + 100 * shard, 75, readVtuOutcome);
  EXPECT_TRUE(s.failures.empty()) << MutationTest::joined(s.failures);
  EXPECT_GT(s.refused, 0);
}

INSTANTIATE_TEST_SUITE_P(Shards, VTKMutants, ::testing::Range(0, 4));

// Damaged copies of the text grid (without a polygon) with its attributes written as XML also
// allows (blanks around "=", single quotes, a character given by its reference, a ">" inside a
// quoted value), with a document type whose entity names an array, and with a comment, a
// processing instruction and a CDATA section holding tags among the cell data (VTK then reads
// these in a child process), each read in a child process: read or refused, never a crash, hang,
// exit or exception.
TEST(VTKDriver, MutantsOfGridsInAnotherXmlSpellingAreReadOrRefused) {
  ASSERT_NO_FATAL_FAILURE(writeAllKinds(path("spelled-base.vtu"), false, false));
  const std::string text = readFile(path("spelled-base.vtu"));
  const auto replaced = [](std::string t, const std::string& from, const std::string& to) {
    const std::size_t at = t.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? t : t.replace(at, from.size(), to);
  };
  std::string spelled = replaced(replaced(text, "Name=\"element_id\"", "Name='element&#95;id'"), "<Piece ",
                                 "<Piece Note=\"a>b\" ");
  for (std::size_t at = spelled.find("=\""); at != std::string::npos; at = spelled.find("=\"", at + 4))
    spelled.replace(at, 2, " = \"");
  const std::string declared =
      replaced(replaced(text, "<?xml version=\"1.0\"?>", "<?xml version=\"1.0\"?>\n<!DOCTYPE VTKFile [<!ENTITY e \"element_id\">]>"),
               "Name=\"element_id\"", "Name=\"&e;\"");
  const std::string commented =
      replaced(text, "<CellData", "<!-- <DataArray Name=\"x\"> --><?note </Piece>?><![CDATA[<Cells>]]><CellData");
  for (const auto& [bytes, seed] : {std::pair{spelled, 1500}, std::pair{declared, 1550}, std::pair{commented, 1575}}) {
    writeFile(path("spelled-seed.vtu"), bytes);
    ASSERT_EQ(readVtuOutcome(path("spelled-seed.vtu")), "read") << bytes.substr(0, 400);
    const MutationTest::Summary s = MutationTest::runMutants(bytes, path("spelled-mutant.vtu"), seed, 75, readVtuOutcome);
    EXPECT_TRUE(s.failures.empty()) << seed << "\n" << MutationTest::joined(s.failures);
    EXPECT_GT(s.refused, 0);
  }
}

// The count check that a file going to VTK whole (a polyhedron's face stream) passes first, in
// this process: damaged copies of a grid with a polygon and a polyhedron, in text and compressed
// binary, each checked in a child process. The check reads the points and cell types alone and
// passes over the face stream: read with arrays of the piece's counts, or refused with a reason,
// never a crash, hang, exit or exception.
TEST(VTKDriver, CountCheckOfFilesForVtkReadsOrRefusesDamagedCopies) {
  for (const bool compressed : {false, true}) {
    SCOPED_TRACE(compressed ? "compressed" : "text");
    ASSERT_NO_FATAL_FAILURE(writeAllKinds(path("counts-base.vtu"), true, compressed));
    const std::string bytes = readFile(path("counts-base.vtu"));
    ASSERT_NE(bytes.find("faceoffsets"), std::string::npos);
    auto check = [](const std::string& file) -> std::string {
      const std::string data = readFile(file);
      kvMsh::VtuArrayReader r;
      r.countsOnly = true;
      std::string why;
      if (!r.read(data.data(), data.size(), why)) return why.empty() ? "refused without a reason" : "refused";
      if (r.points.size() != 3 * r.nPoints || r.types.size() != r.nCells)
        return "read arrays of other sizes than the piece's counts";
      return "read";
    };
    ASSERT_EQ(check(path("counts-base.vtu")), "read");
    const MutationTest::Summary s =
        MutationTest::runMutants(bytes, path("counts-mutant.vtu"), compressed ? 1700 : 1600, 300, check);
    EXPECT_TRUE(s.failures.empty()) << MutationTest::joined(s.failures);
    EXPECT_GT(s.refused, 0);
    EXPECT_GT(s.read, 0);
  }
}

// Grids with every kind, in text and compressed binary, with a polygon and a polyhedron (read by
// VTK in a child) and without (read by the driver itself), cut at every sixteenth, with bytes
// flipped and numbers and words made extreme, each read in a child with the limits of its
// size: refused, or read (a copy cut short as whole as the file), never a crash, hang or exit;
// and the samples that stopped other readers, refused.
TEST(VTKDriver, DamagedCopiesAndHostileSamplesAreReadWholeOrRefused) {
  auto read = [](const std::string& file) {
    DriverVTKUnstructuredGrid_Read reader;
    return DriverTest::readSummary(reader, file);
  };
  for (int form = 0; form < 4; ++form) {
    const bool polygons = form < 2, compressed = form % 2 == 1;
    SCOPED_TRACE(std::string(polygons ? "with polygons, " : "without polygons, ") + (compressed ? "compressed" : "text"));
    ASSERT_NO_FATAL_FAILURE(writeAllKinds(path("damaged-base.vtu"), polygons, compressed));
    const MutationTest::Summary s =
        MutationTest::runDamagedCopies(readFile(path("damaged-base.vtu")), path("damaged.vtu"), read);
    EXPECT_TRUE(s.failures.empty()) << MutationTest::joined(s.failures);
    EXPECT_GT(s.refused, 0);
  }
  const MutationTest::SampleRun samples =
      MutationTest::readHostileSamples(KORVAN_HOSTILE_SAMPLES, path("hostile-sample.vtu"),
                                       [&](const std::string& file) { return read(file); });
  EXPECT_GT(samples.tried, 0u) << "no sample in " << KORVAN_HOSTILE_SAMPLES;
  EXPECT_TRUE(samples.failures.empty()) << MutationTest::joined(samples.failures);
  // VTK's grid reader reads the grid whatever data set the file's type names: the hostile grids
  // again, their type naming polygon data or an element of the grid itself; and each with a
  // comment before its grid, which VTK then reads in a child process.
  const std::filesystem::path typed = path("typed-samples");
  std::filesystem::remove_all(typed);
  std::filesystem::create_directories(typed);
  for (const std::string& folder : {std::string(KORVAN_HOSTILE_SAMPLES), std::string(DRIVERVTK_TEST_DATA)})
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (entry.path().extension() != ".vtu") continue;
      const std::string text = readFile(entry.path().string());
      if (const std::size_t grid = text.find("<VTKFile"); grid != std::string::npos)
        writeFile((typed / (entry.path().stem().string() + "_commented.vtu")).string(),
                  std::string(text).insert(grid, "<!-- a note -->\n"));
      for (const char* type : {"PolyData", "Piece", "DataArray", "Cells"}) {
        const std::string renamed = MutationTest::withVtkFileType(text, type);
        if (renamed.empty()) break;
        writeFile((typed / (entry.path().stem().string() + "_" + type + ".vtu")).string(), renamed);
      }
    }
  const MutationTest::SampleRun typedSamples =
      MutationTest::readHostileSamples(typed.string(), path("typed-sample.vtu"), [&](const std::string& file) { return read(file); });
  EXPECT_GT(typedSamples.tried, 0u);
  EXPECT_TRUE(typedSamples.failures.empty()) << MutationTest::joined(typedSamples.failures);
}

// A text array's data is read from where its offset points: another array's data (offset 0)
// or beyond the file made VTK crash. Files with text arrays are read in a child process.
TEST(VTKDriver, TextArraysWithMisplacedDataAreRefused) {
  for (const char* name : {"crash_text_array_offset_0.vtu", "crash_text_array_offset_beyond.vtu"})
    EXPECT_EQ(readVtuOutcome(std::string(DRIVERVTK_TEST_DATA) + "/" + name), "refused") << name;
}

namespace {

// Writes the grid of argv[1] into the folder argv[2] in every data mode of VTK's XML writer
// and of meshio; prints "<file> <own|vtk>" for each: whether the driver reads it itself or
// hands it to VTK's reader.
const char* const kPeerWrites = R"(import os, sys
import vtk
src, out = sys.argv[1], sys.argv[2]
r = vtk.vtkXMLUnstructuredGridReader()
r.SetFileName(src)
r.Update()
grid = r.GetOutput()
floats = vtk.vtkUnstructuredGrid()
floats.DeepCopy(grid)
f = vtk.vtkFloatArray()
f.DeepCopy(grid.GetPoints().GetData())
p = vtk.vtkPoints()
p.SetData(f)
floats.SetPoints(p)

def write(name, mode, compressor=None, header64=False, id32=False, encode=True, block=None, g=grid, reader='own'):
    w = vtk.vtkXMLUnstructuredGridWriter()
    w.SetFileName(os.path.join(out, name))
    w.SetInputData(g)
    {'ascii': w.SetDataModeToAscii, 'binary': w.SetDataModeToBinary, 'appended': w.SetDataModeToAppended}[mode]()
    w.SetEncodeAppendedData(encode)
    {None: w.SetCompressorTypeToNone, 'zlib': w.SetCompressorTypeToZLib, 'lz4': w.SetCompressorTypeToLZ4}[compressor]()
    if header64:
        w.SetHeaderTypeToUInt64()
    if id32:
        w.SetIdTypeToInt32()
    if block:
        w.SetBlockSize(block)
    if not w.Write():
        raise SystemExit('VTK cannot write ' + name)
    print(name, reader)

write('vtk-ascii.vtu', 'ascii')
write('vtk-binary.vtu', 'binary')
write('vtk-binary-zlib.vtu', 'binary', 'zlib')
write('vtk-binary-zlib-64-id32.vtu', 'binary', 'zlib', header64=True, id32=True)
write('vtk-binary-zlib-small-blocks.vtu', 'binary', 'zlib', block=64)
write('vtk-appended-raw.vtu', 'appended', encode=False)
write('vtk-appended-raw-zlib.vtu', 'appended', 'zlib', encode=False, block=96)
write('vtk-appended-base64-zlib.vtu', 'appended', 'zlib')
write('vtk-appended-base64-64.vtu', 'appended', header64=True, id32=True)
write('vtk-float-points.vtu', 'binary', 'zlib', g=floats)
write('vtk-float-points-ascii.vtu', 'ascii', g=floats)
write('vtk-appended-lz4.vtu', 'appended', 'lz4', encode=False, reader='vtk')

import meshio
m = meshio.read(src)
for name, extra in (('meshio-zlib.vtu', {}), ('meshio-binary.vtu', {'compression': None}),
                    ('meshio-ascii.vtu', {'binary': False}), ('meshio-zlib-64.vtu', {'header_type': 'UInt64'})):
    meshio.write(os.path.join(out, name), m, file_format='vtu', **extra)
    print(name, 'own')
)";

// Every cell as its kind, nodes and subdomain, in any order (meshio groups cells by kind).
std::multiset<std::tuple<int, std::vector<int>, int>> cellsOf(const KMESHDataMesh& mesh) {
  std::multiset<std::tuple<int, std::vector<int>, int>> cells;
  for (KMDataElemIteratorPtr it = mesh.get_element_iterator(); it->more();) {
    const KMDataMeshElem* e = it->next();
    cells.emplace(int(e->GetEntityType()), nodeIds(e), e->get_subdomain_id());
  }
  return cells;
}

}  // namespace

// The files VTK's XML writer and meshio write of one grid, in each of their data modes,
// compressors, header and id widths, read back as that grid: every node where it was (points
// written as 32-bit floats within their rounding), every cell with its kind, nodes and
// subdomain. Damaged copies of the appended forms are read or refused, never a crash.
TEST(VTKDriver, GridsWrittenByVtkAndMeshioReadBackAsWritten) {
  KMESHDataMesh source(5, true);
  for (const FixtureElement& x : buildAllKinds(source, false))
    if (x.kind == "quadratic pyramid" || x.kind == "quadratic pentahedron") source.RemoveFreeElement(source.look_for_element(x.id));
  int s = 0;
  for (KMDataElemIteratorPtr it = source.get_element_iterator(); it->more();) it->next()->set_subdomain_id(++s * 7 - 20);
  const std::string folder = std::filesystem::path(scratch("vtk-peer-writes", "source.vtu")).parent_path().string();
  const std::string sourceFile = folder + "/source.vtu";
  DriverVTKUnstructuredGrid_Write writer;
  writer.set_file_name(sourceFile);
  writer.set_mesh(&source);
  ASSERT_EQ(writer.Execute(false), TRANSFER_OK);
  const std::string script = folder + "/write-" + std::to_string(::getpid()) + ".py";
  writeFile(script, kPeerWrites);
  const DriverTest::Run r = run({KORVAN_PYTHON3, script, sourceFile, folder});
  ASSERT_TRUE(r.ok) << r.err;
  const auto expected = cellsOf(source);
  std::istringstream lines(r.out);
  std::string name, readerKind;

  while (lines >> name >> readerKind) {
    SCOPED_TRACE(name);

    KMESHDataMesh back(6, true);
    DriverVTKUnstructuredGrid_Read reader;
    reader.set_file_name(folder + "/" + name);
    reader.set_mesh(&back);
    ASSERT_EQ(reader.Execute(false), TRANSFER_OK) << reader.get_mesh_error()->comment;
    // The driver reads the common forms itself; there is no VTK grid then.
    EXPECT_EQ(reader.get_vtk_grid() == nullptr, readerKind == "own");
    ASSERT_EQ(back.get_number_of_nodes(), source.get_number_of_nodes());
    if (name == "meshio-ascii.vtu") {
      // meshio writes text with 11 decimals of the mantissa.
      for (KMDataNodeIteratorPtr it = source.get_nodes_iterator(false); it->more();) {
        const KMDataMeshNode* a = it->next();
        const KMDataMeshNode* b = back.look_for_node(int(a->get_id()));
        ASSERT_TRUE(b);
        EXPECT_NEAR(b->X(), a->X(), 1e-10);
        EXPECT_NEAR(b->Y(), a->Y(), 1e-10);
        EXPECT_NEAR(b->Z(), a->Z(), 1e-10);
      }
    } else if (name.find("float") != std::string::npos) {
      for (KMDataNodeIteratorPtr it = source.get_nodes_iterator(false); it->more();) {
        const KMDataMeshNode* a = it->next();
        const KMDataMeshNode* b = back.look_for_node(int(a->get_id()));
        ASSERT_TRUE(b);
        EXPECT_EQ(b->X(), double(float(a->X())));
        EXPECT_EQ(b->Y(), double(float(a->Y())));
        EXPECT_EQ(b->Z(), double(float(a->Z())));
      }
    } else {
      EXPECT_EQ(sameNodes(source, back), source.get_number_of_nodes());
    }
    EXPECT_EQ(cellsOf(back), expected);
  }
  for (const char* appended : {"vtk-appended-raw-zlib.vtu", "vtk-appended-base64-zlib.vtu", "vtk-appended-base64-64.vtu"}) {
    SCOPED_TRACE(appended);
    const MutationTest::Summary m =
        MutationTest::runMutants(readFile(folder + "/" + appended), folder + "/mutant-" + appended, 7000, 60, readVtuOutcome);
    EXPECT_TRUE(m.failures.empty()) << MutationTest::joined(m.failures);
  }
}

namespace {
// Of every element, by its id: its kind and its nodes.
std::map<int, std::pair<int, std::vector<int>>> elementsById(const KMESHDataMesh& mesh) {
  std::map<int, std::pair<int, std::vector<int>>> all;
  for (KMDataElemIteratorPtr it = mesh.get_element_iterator(); it->more();) {
    const KMDataMeshElem* e = it->next();
    all[int(e->get_id())] = {int(e->GetEntityType()), nodeIds(e)};
  }
  return all;
}

// Tetrahedra enough to be read in bulk, triangles and a hexahedron, made in mixed order under
// ids with gaps that follow neither the order they were made in nor their kinds.
void addElementsUnderScatteredIds(KMESHDataMesh& mesh) {
  int node = 0;
  auto nodes = [&](const std::vector<std::array<double, 3>>& points, double dx) {
    std::vector<int> ids;
    for (const auto& p : points) {
      mesh.add_node_and_id(p[0] + dx, p[1], p[2], ++node);
      ids.push_back(node);
    }
    return ids;
  };
  const std::vector<int> hex = nodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}, -3);
  ASSERT_TRUE(mesh.add_volume_and_id(hex[0], hex[1], hex[2], hex[3], hex[4], hex[5], hex[6], hex[7], 9001));
  for (int k = 0; k < 300; ++k) {
    const std::vector<int> t = nodes({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}}, 2.0 * k);
    ASSERT_TRUE(mesh.add_volume_and_id(t[0], t[1], t[2], t[3], 5 + (k * 7919 % 300) * 4));
    if (k % 100 == 50) {
      const std::vector<int> f = nodes({{0, 0, 3}, {1, 0, 3}, {0, 1, 3}}, 2.0 * k);
      ASSERT_TRUE(mesh.add_face_and_id(f[0], f[1], f[2], k == 150 ? 2 : 7000 + k));
    }
  }
}
}  // namespace

// The writer keeps each element's id in the cell array "element_id", and each cell's element
// takes that id again, whoever wrote the file (our writer, VTK's writer in each of its modes,
// meshio, which groups the cells by kind) and whichever reads it (our own reader, VTK, VTK in a
// child process for a grid with a polyhedron): groups and results keyed by element id find
// their elements after the round trip, where the cells were numbered by their place.
TEST(VTKDriver, ElementsKeepTheIdsOfTheirElementIdArray) {
  KMESHDataMesh source(11, true);
  addElementsUnderScatteredIds(source);
  if (HasFatalFailure()) return;
  const auto expected = elementsById(source);
  const std::string folder = std::filesystem::path(scratch("vtk-element-ids", "source.vtu")).parent_path().string();
  auto write = [&](const KMESHDataMesh& mesh, const std::string& file, bool compress) {
    DriverVTKUnstructuredGrid_Write writer;
    writer.set_file_name(file);
    writer.set_mesh(const_cast<KMESHDataMesh*>(&mesh));
    return writer.Execute(compress) == TRANSFER_OK;
  };
  ASSERT_TRUE(write(source, folder + "/source.vtu", false));
  ASSERT_TRUE(write(source, folder + "/source-z.vtu", true));
  const std::string script = folder + "/write-" + std::to_string(::getpid()) + ".py";
  writeFile(script, kPeerWrites);
  const DriverTest::Run r = run({KORVAN_PYTHON3, script, folder + "/source.vtu", folder});
  ASSERT_TRUE(r.ok) << r.err;
  std::vector<std::string> files = {"source.vtu", "source-z.vtu"};
  std::istringstream lines(r.out);
  for (std::string name, kind; lines >> name >> kind;) files.push_back(name);
  ASSERT_GT(files.size(), 10u);
  auto readBack = [&](const std::string& file, KMESHDataMesh& back) {
    DriverVTKUnstructuredGrid_Read reader;
    reader.set_file_name(file);
    reader.set_mesh(&back);
    const TransferFemMesh::Status status = reader.Execute(false);
    return status == TRANSFER_OK ? std::string() : reader.get_mesh_error()->comment;
  };
  for (const std::string& name : files) {
    SCOPED_TRACE(name);
    KMESHDataMesh back(12, true);
    ASSERT_EQ(readBack(folder + "/" + name, back), "");
    EXPECT_EQ(elementsById(back), expected);
  }
  // With a polyhedron, VTK reads the grid in a child process.
  std::vector<int> faces;
  std::vector<int> corners;
  for (const auto& p : MeshVaultTest::hexCorners()) {
    const int id = source.get_max_node_id() + 1;
    source.add_node_and_id(p[0], p[1], p[2] + 5, id);
    corners.push_back(id);
  }
  for (int k : MeshVaultTest::hexFaceRows()) faces.push_back(corners[std::size_t(k)]);
  ASSERT_TRUE(source.add_poly_volume_and_id(faces, {4, 4, 4, 4, 4, 4}, 3));
  ASSERT_TRUE(write(source, folder + "/poly.vtu", true));
  KMESHDataMesh back(13, true);
  ASSERT_EQ(readBack(folder + "/poly.vtu", back), "");
  auto withPolyhedron = elementsById(back);
  ASSERT_EQ(withPolyhedron.count(3), 1u);
  EXPECT_EQ(withPolyhedron[3].first, int(KMDataEntity_Polyhedron));
  withPolyhedron.erase(3);
  EXPECT_EQ(withPolyhedron, expected);
}

namespace {
// Four tetrahedra of elements 10, 20, 30 and 40 (of subdomains 3, 4, 5 and 6) in `source`,
// written by our writer to `file`; the file's text, empty when it could not be made.
std::string fourTetsWritten(KMESHDataMesh& source, const std::string& file) {
  for (int k = 0; k < 16; ++k) source.add_node_and_id(k % 2, k / 2 % 2, k / 4, k + 1);
  for (int k = 0; k < 4; ++k) {
    const KMDataMeshElem* e = source.add_volume_and_id(4 * k + 1, 4 * k + 3, 4 * k + 2, 4 * k + 4, 10 * (k + 1));
    if (!e) return std::string();
    e->set_subdomain_id(k + 3);
  }
  DriverVTKUnstructuredGrid_Write writer;
  writer.set_file_name(file);
  writer.set_mesh(&source);
  return writer.Execute(false) == TRANSFER_OK ? readFile(file) : std::string();
}
}  // namespace

// An "element_id" array that gives no distinct id from 0 to every cell (one of another file's
// making) is not used: the cells are numbered by their place as before, with a warning, and the
// mesh is read whole.
TEST(VTKDriver, ElementIdArraysThatNumberNoCellsApartAreNotUsed) {
  KMESHDataMesh source(14, true);
  const std::string file = path("element-ids.vtu");
  const std::string text = fourTetsWritten(source, file);
  ASSERT_FALSE(text.empty());
  const std::size_t tag = text.find("Name=\"element_id\"");
  ASSERT_NE(tag, std::string::npos);
  const std::size_t from = text.find('>', tag) + 1, to = text.find("</DataArray>", from);
  const std::size_t typeAt = text.rfind("type=\"Int32\"", tag);
  ASSERT_NE(typeAt, std::string::npos);
  // Of each cell, in the file's order: the nodes of its element.
  std::vector<std::vector<int>> cells;
  for (KMDataElemIteratorPtr it = source.get_element_iterator(); it->more();) cells.push_back(nodeIds(it->next()));
  const struct {
    const char* what;
    const char* type;
    const char* values;
  } cases[] = {
      {"two cells of one id", "Int32", "9 19 19 39"},
      {"a negative id", "Int32", "9 -1 29 39"},
      {"an id beyond 32 bits", "Int64", "9 19 29 4294967296"},
      {"an id that is no whole number", "Float64", "9 19.5 29 39"},
      {"an id that is no number", "Float64", "9 nan 29 39"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string damaged = text.substr(0, from) + c.values + text.substr(to);
    damaged.replace(typeAt, 12, std::string("type=\"") + c.type + "\"");
    writeFile(file, damaged);
    KMESHDataMesh back(15, true);
    DriverVTKUnstructuredGrid_Read reader;
    reader.set_file_name(file);
    reader.set_mesh(&back);
    EXPECT_EQ(reader.Execute(false), TRANSFER_WARN_SKIPPED);
    EXPECT_NE(reader.get_mesh_error()->comment.find("element_id"), std::string::npos) << reader.get_mesh_error()->comment;
    ASSERT_EQ(back.get_num_elements(), 4);
    for (std::size_t k = 0; k < cells.size(); ++k) {
      const KMDataMeshElem* e = back.look_for_element(int(k + 1));
      ASSERT_TRUE(e) << k;
      EXPECT_EQ(nodeIds(e), cells[k]);
    }
  }
}

// A grid of several time values whose "element_id" or "subdomain_id" names a later time step:
// VTK's reader makes the array but fills it only in its own first step, and the cells took their
// ids and subdomains from whatever memory held. Where VTK reads the file (here for its text
// array) it is refused; our own reader takes the array's values as before, and an array of the
// first step, or one naming a step without the grid's time values, is read as written. The file's type
// may name another data set than the grid VTK reads.
TEST(VTKDriver, AnArrayOfALaterTimeStepGivesNoIdsOutOfNothing) {
  KMESHDataMesh source(17, true);
  const std::string file = path("time-steps.vtu");
  const std::string text = fourTetsWritten(source, file);
  ASSERT_NE(text.find("<UnstructuredGrid>"), std::string::npos);
  const struct {
    const char* what;
    const char* array;
    const char* step;
    bool timeValues, textArray, refused;
    // The data set the file's type names: VTK's grid reader reads the grid all the same.
    const char* type = "UnstructuredGrid";
  } cases[] = {
      {"element ids of step 1, read by VTK", "element_id", "1", true, true, true},
      {"element ids of step 1 in a file of polygon data, read by VTK", "element_id", "1", true, true, true, "PolyData"},
      {"element ids of step 1 in a file of pieces, read by VTK", "element_id", "1", true, true, true, "Piece"},
      {"subdomains of step 1, read by VTK", "subdomain_id", "1", true, true, true},
      {"element ids of step 1, read by our reader", "element_id", "1", true, false, false},
      {"element ids of the first step, read by VTK", "element_id", "0", true, true, false},
      {"element ids of a step without time values, read by VTK", "element_id", "1", false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string damaged = text;
    const std::string name = std::string("Name=\"") + c.array + "\"";
    const std::size_t at = damaged.find(name);
    ASSERT_NE(at, std::string::npos);
    damaged.insert(at + name.size(), std::string(" TimeStep=\"") + c.step + "\"");
    std::string grid = "<UnstructuredGrid";
    if (c.timeValues) grid += " TimeValues=\"0 1\"";
    grid += ">";
    if (c.textArray) grid += "<FieldData><Array type=\"String\" Name=\"note\" NumberOfTuples=\"1\" format=\"ascii\">104 105 0</Array></FieldData>";
    damaged.replace(damaged.find("<UnstructuredGrid>"), 18, grid);
    const std::string type = "VTKFile type=\"UnstructuredGrid\"";
    ASSERT_NE(damaged.find(type), std::string::npos);
    damaged.replace(damaged.find(type), type.size(), std::string("VTKFile type=\"") + c.type + "\"");
    writeFile(file, damaged);
    KMESHDataMesh back(18, true);
    DriverVTKUnstructuredGrid_Read reader;
    reader.set_file_name(file);
    reader.set_mesh(&back);
    const TransferFemMesh::Status status = reader.Execute(false);
    if (c.refused) {
      EXPECT_NE(status, TRANSFER_OK);
      ASSERT_TRUE(reader.get_mesh_error());
      EXPECT_NE(reader.get_mesh_error()->comment.find("time steps"), std::string::npos) << reader.get_mesh_error()->comment;
      continue;
    }
    ASSERT_EQ(status, TRANSFER_OK) << reader.get_mesh_error()->comment;
    ASSERT_EQ(back.get_num_elements(), 4);
    for (int id = 10; id <= 40; id += 10) {
      const KMDataMeshElem* e = back.look_for_element(id);
      ASSERT_TRUE(e) << id;
      EXPECT_EQ(nodeIds(e), nodeIds(source.look_for_element(id)));
      EXPECT_EQ(e->get_subdomain_id(), id / 10 + 2);
    }
  }
}

// VTK's writer keeps a cell array in its own value type: "subdomain_id" and "element_id" of
// every integer and real type, in text, inline and appended (raw and Base64), plain and zlib
// and lzma compressed, with 32- and 64-bit block headers, give each cell's element the id and
// the subdomain that VTK was given, whichever reader (our own, or VTK's for lzma) reads it.
TEST(VTKDriver, CellArraysOfEveryValueTypeGiveTheIdsAndSubdomainsWritten) {
  const std::string folder = std::filesystem::path(path("typed/x.vtu")).parent_path().string();
  std::filesystem::create_directories(folder);
  const char* script = R"PY(
import os, sys
import numpy as np
import vtk
from vtk.util import numpy_support
out = sys.argv[1]
grid = vtk.vtkUnstructuredGrid()
points = vtk.vtkPoints()
points.SetDataTypeToDouble()
for p in [(0, 0, 0), (1, 0, 0), (0, 1, 0), (0, 0, 1)] + [(2 + x, y, z) for x, y, z in [(0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0), (0, 0, 1), (1, 0, 1), (1, 1, 1), (0, 1, 1)]] + [(4, 0, 0), (5, 0, 0), (4, 1, 0)]:
    points.InsertNextPoint(*p)
grid.SetPoints(points)
for kind, nodes in ((vtk.VTK_TETRA, range(4)), (vtk.VTK_HEXAHEDRON, range(4, 12)), (vtk.VTK_TRIANGLE, (12, 13, 14)), (vtk.VTK_LINE, (12, 13))):
    ids = vtk.vtkIdList()
    for k in nodes:
        ids.InsertNextId(k)
    grid.InsertNextCell(kind, ids)
types = {'Int8': np.int8, 'UInt8': np.uint8, 'Int16': np.int16, 'UInt16': np.uint16, 'Int32': np.int32,
         'UInt32': np.uint32, 'Int64': np.int64, 'UInt64': np.uint64, 'Float32': np.float32, 'Float64': np.float64}
modes = (('ascii', 'none', 32), ('binary', 'none', 64), ('binary', 'zlib', 32), ('raw', 'zlib', 64), ('raw', 'lzma', 32),
         ('base64', 'none', 32), ('base64', 'zlib', 64))
for name, kind in types.items():
    g = vtk.vtkUnstructuredGrid()
    g.DeepCopy(grid)
    for array, values in (('subdomain_id', [3 if name.startswith('U') else -3, 5, 120, 7]), ('element_id', [3, 0, 2, 1])):
        a = numpy_support.numpy_to_vtk(np.array(values, dtype=kind), deep=1)
        a.SetName(array)
        g.GetCellData().AddArray(a)
    for mode, compressor, header in modes:
        file = '%s-%s-%s-%d.vtu' % (name, mode, compressor, header)
        w = vtk.vtkXMLUnstructuredGridWriter()
        w.SetFileName(os.path.join(out, file))
        w.SetInputData(g)
        if mode == 'ascii':
            w.SetDataModeToAscii()
        elif mode == 'binary':
            w.SetDataModeToBinary()
        else:
            w.SetDataModeToAppended()
            w.SetEncodeAppendedData(mode == 'base64')
        {'none': w.SetCompressorTypeToNone, 'zlib': w.SetCompressorTypeToZLib, 'lzma': w.SetCompressorTypeToLZMA}[compressor]()
        w.SetHeaderTypeToUInt64() if header == 64 else w.SetHeaderTypeToUInt32()
        if not w.Write():
            sys.exit('cannot write ' + file)
        print(file)
)PY";
  writeFile(folder + "/typed.py", script);
  const DriverTest::Run r = run({KORVAN_PYTHON3, folder + "/typed.py", folder});
  ASSERT_TRUE(r.ok) << r.err;
  std::istringstream lines(r.out);
  int files = 0;
  for (std::string name; lines >> name; ++files) {
    SCOPED_TRACE(name);
    KMESHDataMesh back(16, true);
    DriverVTKUnstructuredGrid_Read reader;
    reader.set_file_name(folder + "/" + name);
    reader.set_mesh(&back);
    ASSERT_EQ(reader.Execute(false), TRANSFER_OK) << reader.get_mesh_error()->comment;
    // Cell c takes the id element_id[c] + 1; its nodes in the mesh's forward order.
    const int tetSubdomain = name[0] == 'U' ? 3 : -3;
    const std::map<int, std::tuple<int, std::vector<int>, int>> expected = {
        {1, {KMDataEntity_Hexahedron, {5, 8, 7, 6, 9, 12, 11, 10}, 5}},
        {2, {KMDataEntity_Edge, {13, 14}, 7}},
        {3, {KMDataEntity_Triangle, {13, 14, 15}, 120}},
        {4, {KMDataEntity_Tetrahedron, {1, 3, 2, 4}, tetSubdomain}}};
    std::map<int, std::tuple<int, std::vector<int>, int>> read;
    for (KMDataElemIteratorPtr it = back.get_element_iterator(); it->more();) {
      const KMDataMeshElem* e = it->next();
      read[int(e->get_id())] = {int(e->GetEntityType()), nodeIds(e), e->get_subdomain_id()};
    }
    EXPECT_EQ(read, expected);
  }
  EXPECT_EQ(files, 70);
}

// The mesh has no 9-node quadrangle: meshio's biquadratic quadrangles are read as the 8-node
// ones on their corners and side nodes, with a warning that counts them (one alone, and a run
// long enough to be added in bulk), where they were reduced without a word; the centre nodes
// stay nodes of the mesh.
TEST(VTKDriver, BiquadraticQuadranglesAreReadAsQuadraticOnesWithAWarning) {
  const std::string folder = std::filesystem::path(path("quad9.vtu")).parent_path().string();
  const char* script = R"PY(
import sys, meshio, numpy as np
folder = sys.argv[1]
for count in (1, 300):
    points, cells = [], []
    for k in range(count):
        base = len(points)
        # corners, side nodes, centre: VTK's order of a biquadratic quadrangle
        for x, y in ((0, 0), (1, 0), (1, 1), (0, 1), (0.5, 0), (1, 0.5), (0.5, 1), (0, 0.5), (0.5, 0.5)):
            points.append((x + 2 * k, y, 0.0))
        cells.append(list(range(base, base + 9)))
    meshio.write("%s/quad9-%d.vtu" % (folder, count), meshio.Mesh(np.array(points), [("quad9", np.array(cells))]))
)PY";
  writeFile(folder + "/quad9.py", script);
  const DriverTest::Run r = run({KORVAN_PYTHON3, folder + "/quad9.py", folder});
  ASSERT_TRUE(r.ok) << r.err;
  for (int count : {1, 300}) {
    SCOPED_TRACE(count);
    KMESHDataMesh mesh(1, true);
    DriverVTKUnstructuredGrid_Read reader;
    reader.set_file_name(folder + "/quad9-" + std::to_string(count) + ".vtu");
    reader.set_mesh(&mesh);
    ASSERT_EQ(reader.Execute(false), TRANSFER_WARN_SKIPPED);
    EXPECT_NE(reader.get_mesh_error()->comment.find(std::to_string(count) + " 9-node quadrangle(s)"), std::string::npos)
        << reader.get_mesh_error()->comment;
    EXPECT_EQ(mesh.get_number_of_nodes(), 9 * count);
    ASSERT_EQ(mesh.get_number_of_faces(), count);
    for (KMDataElemIteratorPtr it = mesh.get_element_iterator(); it->more();) {
      const KMDataMeshElem* e = it->next();
      const int first = 9 * (e->get_id() - 1) + 1;
      EXPECT_EQ(nodeIds(e), (std::vector<int>{first, first + 1, first + 2, first + 3, first + 4, first + 5, first + 6, first + 7}));
    }
  }
}

// Nor has it a 7-node triangle or an 18-node pentahedron: VTK's cells of those kinds are read
// as the quadratic ones on their corners and side nodes too, with a warning that counts them,
// where they were skipped as cells of no kind of the mesh.
TEST(VTKDriver, CellsWithCentreNodesAreReadAsQuadraticOnesWithAWarning) {
  const std::string folder = std::filesystem::path(path("centres.vtu")).parent_path().string();
  const char* script = R"PY(
import sys, vtk
folder = sys.argv[1]
# corners, side nodes, centres: VTK's order of each kind
kinds = {
    'triangle7': (vtk.VTK_BIQUADRATIC_TRIANGLE,
                  [(0, 0, 0), (1, 0, 0), (0, 1, 0), (.5, 0, 0), (.5, .5, 0), (0, .5, 0), (.3, .3, 0)]),
    'wedge18': (vtk.VTK_BIQUADRATIC_QUADRATIC_WEDGE,
                [(0, 0, 0), (0, 1, 0), (1, 0, 0), (0, 0, 1), (0, 1, 1), (1, 0, 1),
                 (0, .5, 0), (.5, .5, 0), (.5, 0, 0), (0, .5, 1), (.5, .5, 1), (.5, 0, 1),
                 (0, 0, .5), (0, 1, .5), (1, 0, .5), (0, .5, .5), (.5, .5, .5), (.5, 0, .5)]),
}
for kind, (cell, shape) in kinds.items():
    for count in (1, 300):
        grid = vtk.vtkUnstructuredGrid()
        points = vtk.vtkPoints()
        for k in range(count):
            for x, y, z in shape:
                points.InsertNextPoint(x + 2 * k, y, z)
            grid.InsertNextCell(cell, len(shape), list(range(len(shape) * k, len(shape) * (k + 1))))
        grid.SetPoints(points)
        w = vtk.vtkXMLUnstructuredGridWriter()
        w.SetFileName('%s/%s-%d.vtu' % (folder, kind, count))
        w.SetInputData(grid)
        w.Write()
)PY";
  writeFile(folder + "/centres.py", script);
  const DriverTest::Run r = run({KORVAN_PYTHON3, folder + "/centres.py", folder});
  ASSERT_TRUE(r.ok) << r.err;
  const struct {
    const char* kind;
    int nodes, kept;
    const char* warning;
  } kinds[] = {{"triangle7", 7, 6, " 7-node triangle(s)"}, {"wedge18", 18, 15, " 18-node pentahedra"}};
  for (const auto& k : kinds)
    for (int count : {1, 300}) {
      SCOPED_TRACE(std::string(k.kind) + " " + std::to_string(count));
      KMESHDataMesh mesh(1, true);
      DriverVTKUnstructuredGrid_Read reader;
      reader.set_file_name(folder + "/" + k.kind + "-" + std::to_string(count) + ".vtu");
      reader.set_mesh(&mesh);
      ASSERT_EQ(reader.Execute(false), TRANSFER_WARN_SKIPPED);
      EXPECT_NE(reader.get_mesh_error()->comment.find(std::to_string(count) + k.warning), std::string::npos)
          << reader.get_mesh_error()->comment;
      EXPECT_EQ(mesh.get_number_of_nodes(), k.nodes * count);
      ASSERT_EQ(mesh.get_num_elements(), count);
      for (KMDataElemIteratorPtr it = mesh.get_element_iterator(); it->more();) {
        const KMDataMeshElem* e = it->next();
        // The first nodes of the cell: in their order on a face, forward on a volume.
        std::vector<int> ids = nodeIds(e), expected;
        for (int n = 0; n < k.kept; ++n) expected.push_back(k.nodes * (e->get_id() - 1) + n + 1);
        if (e->get_element_type() == KMDataElem_Volume) {
          std::sort(ids.begin(), ids.end());
          EXPECT_GT(measureOf(e), 0);
        }
        EXPECT_EQ(ids, expected);
      }
    }
}

// VTK's cells of image data, voxels and pixels, are hexahedra and quadrangles whose corners run
// along x, then y, then z: they are read as such, forward, where they were skipped as cells of
// no kind of the mesh. VTK writes the grids (an image of 320 voxels, added in bulk, and a voxel
// beside a pixel) and measures the volume they fill.
TEST(VTKDriver, VoxelsAndPixelsAreReadAsHexahedraAndQuadrangles) {
  const std::string folder = std::filesystem::path(path("voxels.vtu")).parent_path().string();
  const char* script = R"PY(
import sys, vtk
from vtk.util.numpy_support import vtk_to_numpy
folder = sys.argv[1]
image = vtk.vtkImageData()
image.SetDimensions(9, 9, 6)
image.SetSpacing(0.5, 0.25, 2.0)
image.SetOrigin(1, 2, 3)
grid = vtk.vtkAppendFilter()
grid.AddInputData(image)
grid.Update()
few = vtk.vtkUnstructuredGrid()
points = vtk.vtkPoints()
for z in (0, 3):
    for y in (0, 2):
        for x in (0, 1):
            points.InsertNextPoint(x, y, z)
few.SetPoints(points)
few.InsertNextCell(vtk.VTK_VOXEL, 8, list(range(8)))
few.InsertNextCell(vtk.VTK_PIXEL, 4, [0, 1, 2, 3])
for name, g in (('voxels.vtu', grid.GetOutput()), ('voxel-pixel.vtu', few)):
    w = vtk.vtkXMLUnstructuredGridWriter()
    w.SetFileName(folder + '/' + name)
    w.SetInputData(g)
    w.Write()
    sizes = vtk.vtkCellSizeFilter()
    sizes.SetInputData(g)
    sizes.Update()
    print(name, vtk_to_numpy(sizes.GetOutput().GetCellData().GetArray('Volume')).sum())
)PY";
  writeFile(folder + "/voxels.py", script);
  const DriverTest::Run r = run({KORVAN_PYTHON3, folder + "/voxels.py", folder});
  ASSERT_TRUE(r.ok) << r.err;
  std::map<std::string, double> vtkVolume;
  std::istringstream out(r.out);
  for (std::string name; out >> name;) out >> vtkVolume[name];
  const struct {
    const char* name;
    int volumes, faces;
  } cases[] = {{"voxels.vtu", 320, 0}, {"voxel-pixel.vtu", 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    KMESHDataMesh mesh(1, true);
    DriverVTKUnstructuredGrid_Read reader;
    reader.set_file_name(folder + "/" + c.name);
    reader.set_mesh(&mesh);
    ASSERT_EQ(reader.Execute(false), TRANSFER_OK) << reader.get_mesh_error()->comment;
    ASSERT_EQ(mesh.get_volumes_count(), c.volumes);
    ASSERT_EQ(mesh.get_number_of_faces(), c.faces);
    double volume = 0;
    for (KMDataElemIteratorPtr it = mesh.get_element_iterator(); it->more();) {
      const KMDataMeshElem* e = it->next();
      if (e->get_element_type() != KMDataElem_Volume) continue;
      const double v = measureOf(e);
      EXPECT_GT(v, 0) << e->get_id();
      volume += v;
    }
    EXPECT_NEAR(volume, vtkVolume[c.name], 1e-9 * volume);
    // The pixel in the plane z = 0, counter-clockwise seen from +z, as VTK orders a quadrangle.
    if (c.faces) {
      EXPECT_EQ(nodeIds(mesh.look_for_element(2)), (std::vector<int>{1, 2, 4, 3}));
    }
  }
}

namespace {

// Whether a file whose name holds `name` is mapped into this process.
bool mappedInProcess(const std::string& name) {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.find(name) != std::string::npos) return true;
  return false;
}

// A small grid as VTK's XML format writes it in text: one tetrahedron, little- or big-endian
// by its header (text data reads the same either way, but only VTK's reader takes a big-endian
// file), or a unit cube given as a polyhedron by its faces (read by VTK in a child process).
std::string textGrid(const std::string& shape, const std::string& byteOrder = "LittleEndian") {
  std::string points, cells;
  int nPoints = 4;
  if (shape == "tetrahedron") {
    points = "0 0 0 1 0 0 0 1 0 0 0 1";
    cells = "<DataArray type=\"Int64\" Name=\"connectivity\" format=\"ascii\">0 1 2 3</DataArray>\n"
            "<DataArray type=\"Int64\" Name=\"offsets\" format=\"ascii\">4</DataArray>\n"
            "<DataArray type=\"UInt8\" Name=\"types\" format=\"ascii\">10</DataArray>\n";
  } else {
    nPoints = 8;
    points = "0 0 0 1 0 0 1 1 0 0 1 0 0 0 1 1 0 1 1 1 1 0 1 1";
    cells = "<DataArray type=\"Int64\" Name=\"connectivity\" format=\"ascii\">0 1 2 3 4 5 6 7</DataArray>\n"
            "<DataArray type=\"Int64\" Name=\"offsets\" format=\"ascii\">8</DataArray>\n"
            "<DataArray type=\"UInt8\" Name=\"types\" format=\"ascii\">42</DataArray>\n"
            "<DataArray type=\"Int64\" Name=\"faces\" format=\"ascii\">6 4 0 3 2 1 4 4 5 6 7 4 0 1 5 4 "
            "4 1 2 6 5 4 2 3 7 6 4 3 0 4 7</DataArray>\n"
            "<DataArray type=\"Int64\" Name=\"faceoffsets\" format=\"ascii\">31</DataArray>\n";
  }
  return "<?xml version=\"1.0\"?>\n<VTKFile type=\"UnstructuredGrid\" version=\"1.0\" byte_order=\"" + byteOrder +
         "\" header_type=\"UInt64\">\n<UnstructuredGrid>\n<Piece NumberOfPoints=\"" + std::to_string(nPoints) +
         "\" NumberOfCells=\"1\">\n<Points>\n<DataArray type=\"Float64\" NumberOfComponents=\"3\" format=\"ascii\">" +
         points + "</DataArray>\n</Points>\n<Cells>\n" + cells + "</Cells>\n</Piece>\n</UnstructuredGrid>\n</VTKFile>\n";
}

// VTK's libraries that only its drivers' library brings in.
const char* const kVtkDriverLibraries[] = {"libMeshVaultVtk", "libvtkIOXML", "libvtkFiltersParallel", "libvtkCommonCore"};

std::string mappedDrivers() {
  std::string names;
  for (const char* name : kVtkDriverLibraries)
    if (mappedInProcess(name)) names += std::string(name) + " ";
  return names;
}

// Reads a file into a fresh mesh; the status, and the number of volumes read.
std::pair<TransferStatus, int> readVtu(const std::string& file, DriverVTKUnstructuredGrid_Read& reader) {
  KMESHDataMesh mesh(11, true);
  reader.set_file_name(file);
  reader.set_mesh(&mesh);
  const TransferStatus s = reader.Execute(false);
  return {s, mesh.get_volumes_count()};
}

}  // namespace

// VTK's reader comes with the first file that needs it: the common files are read without it,
// a file only VTK reads (a big-endian one here) or one VTK reads in a child process (a
// polyhedron's face stream) loads VTK's drivers into this process, and they stay.
TEST(VTKDriver, VtkIsLoadedWithTheFirstFileThatNeedsIt) {
  // The test program links nothing of VTK; whether an earlier test in this process loaded the
  // drivers decides what is checked before.
  const bool fresh = !mappedInProcess("libMeshVaultVtk");
  if (fresh) {
    EXPECT_EQ(mappedDrivers(), "");
  }
  const std::string own = path("lazy-own.vtu"), big = path("lazy-big-endian.vtu"), poly = path("lazy-polyhedron.vtu");
  writeFile(own, textGrid("tetrahedron"));
  writeFile(big, textGrid("tetrahedron", "BigEndian"));
  writeFile(poly, textGrid("polyhedron"));

  DriverVTKUnstructuredGrid_Read first;
  EXPECT_EQ(readVtu(own, first), std::make_pair(TRANSFER_OK, 1));
  EXPECT_EQ(first.get_vtk_grid(), nullptr);
  if (fresh) {
    EXPECT_EQ(mappedDrivers(), "") << "after reading a file without VTK";
  }

  DriverVTKUnstructuredGrid_Read second;
  EXPECT_EQ(readVtu(big, second), std::make_pair(TRANSFER_OK, 1)) << second.get_mesh_error()->comment;
  EXPECT_NE(second.get_vtk_grid(), nullptr);
  EXPECT_EQ(mappedDrivers(), "libMeshVaultVtk libvtkIOXML libvtkFiltersParallel libvtkCommonCore ");

  DriverVTKUnstructuredGrid_Read third;
  EXPECT_EQ(readVtu(poly, third), std::make_pair(TRANSFER_OK, 1)) << third.get_mesh_error()->comment;
  EXPECT_EQ(third.get_vtk_grid(), nullptr);  // read in a child process
  // The same reader object, reading a common file again, holds no grid of VTK's.
  EXPECT_EQ(readVtu(own, second), std::make_pair(TRANSFER_OK, 1));
  EXPECT_EQ(second.get_vtk_grid(), nullptr);
}

// VTK's writers come with the first file written, and the grid VTK was given is kept.
TEST(VTKDriver, VtkIsLoadedWithTheFirstFileWritten) {
  const bool fresh = !mappedInProcess("libMeshVaultVtk");
  if (fresh) {
    EXPECT_EQ(mappedDrivers(), "");
  }
  KMESHDataMesh mesh(12, true);
  const std::vector<FixtureElement> all = buildAllKinds(mesh, false);
  DriverVTKUnstructuredGrid_Write writer;
  writer.set_file_name(path("lazy-write.vtu"));
  writer.set_mesh(&mesh);
  EXPECT_EQ(writer.get_vtk_grid(), nullptr);
  ASSERT_EQ(writer.Execute(false), TRANSFER_OK) << writer.get_mesh_error()->comment;
  EXPECT_NE(writer.get_vtk_grid(), nullptr);
  EXPECT_EQ(mappedDrivers(), "libMeshVaultVtk libvtkIOXML libvtkFiltersParallel libvtkCommonCore ");
  EXPECT_EQ(writer.write_error(), "");
}

namespace {
const char* const kUnloadableTarget = "KORVAN_VTK_UNLOADABLE_TARGET";
const char* const kUnloadableSources = "KORVAN_VTK_UNLOADABLE_SOURCES";
}  // namespace

// Run only as the child of the test below, with a MeshVault beside which VTK's drivers'
// library is missing: writes a mesh to the target and reads each source (separated by ';')
// into a mesh holding one node. Prints each outcome and message on a line of its own.
TEST(VTKDriver, DISABLED_WithoutVtkDrivers) {
  const char* target = std::getenv(kUnloadableTarget);
  const char* sources = std::getenv(kUnloadableSources);
  ASSERT_TRUE(target && sources);
  KMESHDataMesh mesh(13, true);
  buildAllKinds(mesh, false);
  for (bool compress : {false, true}) {
    DriverVTKUnstructuredGrid_Write writer;
    writer.set_file_name(target);
    writer.set_mesh(&mesh);
    const TransferStatus s = writer.Execute(compress);
    std::printf("write %s: %s\n", s == TRANSFER_OK ? "ok" : "failed", writer.get_mesh_error()->comment.c_str());
  }
  std::istringstream list(sources);
  for (std::string source; std::getline(list, source, ';');) {
    KMESHDataMesh back(14, true);
    back.add_node_and_id(1, 2, 3, 77);
    DriverVTKUnstructuredGrid_Read reader;
    reader.set_file_name(source);
    reader.set_mesh(&back);
    const TransferStatus s = reader.Execute(false);
    const bool untouched = back.get_number_of_nodes() == 1 && back.look_for_node(77) && back.get_num_elements() == 0;
    std::printf("read %s, %s: %s\n", s == TRANSFER_OK ? "ok" : "failed", untouched ? "mesh as it was" : "mesh filled",
                reader.get_mesh_error()->comment.c_str());
  }
  std::fflush(stdout);
  std::_Exit(0);
}

// When VTK's drivers cannot be loaded, a write or a read that needs them fails with the reason
// and leaves the target and the mesh as they were; the files read without VTK are still read.
// The child runs a MeshVault copied into a folder of its own, where the library is missing.
TEST(VTKDriver, AMissingVtkLibraryFailsTheRequestsThatNeedIt) {
  std::string folder = scratch("vtk-unloadable", "");
  folder.pop_back();
  const std::string lib = folder + "/lib";
  std::filesystem::remove_all(lib);
  std::filesystem::create_directories(lib);
  // The copy of MeshVault this process runs: its folder has the drivers' library.
  std::string meshVault;
  {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
      if (const std::size_t at = line.find('/'); at != std::string::npos && line.find("/libMeshVault.so") != std::string::npos)
        meshVault = line.substr(at);
  }
  ASSERT_FALSE(meshVault.empty());
  ASSERT_TRUE(std::filesystem::exists(std::filesystem::path(meshVault).parent_path() / "libMeshVaultVtk.so"));
  std::filesystem::copy_file(meshVault, lib + "/libMeshVault.so");
  const std::string target = folder + "/target.vtu", own = folder + "/own.vtu", big = folder + "/big-endian.vtu",
                    poly = folder + "/polyhedron.vtu";
  writeFile(target, "old contents");
  writeFile(own, textGrid("tetrahedron"));
  writeFile(big, textGrid("tetrahedron", "BigEndian"));
  writeFile(poly, textGrid("polyhedron"));
  const std::string out = folder + "/child.out";
  const MeshVaultTest::RunResult run = MeshVaultTest::runProcess(
      {"/proc/self/exe", "--gtest_also_run_disabled_tests", "--gtest_filter=VTKDriver.DISABLED_WithoutVtkDrivers"},
      {"LD_LIBRARY_PATH=" + lib, std::string(kUnloadableTarget) + "=" + target,
       std::string(kUnloadableSources) + "=" + own + ";" + big + ";" + poly},
      out, folder + "/child.err", 120);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exitCode, 0) << readFile(folder + "/child.err");
  std::istringstream lines(readFile(out));
  std::vector<std::string> outcomes;
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("write ", 0) == 0 || line.rfind("read ", 0) == 0) outcomes.push_back(line);
  const std::string missing = "VTK's drivers cannot be loaded: " + lib + "/libMeshVaultVtk.so: ";
  ASSERT_EQ(outcomes.size(), 5u) << readFile(out);
  for (int k : {0, 1}) EXPECT_EQ(outcomes[k].rfind("write failed: VTK export: cannot write " + target + ": " + missing, 0), 0u) << outcomes[k];
  EXPECT_EQ(outcomes[2], "read ok, mesh filled: ");
  EXPECT_EQ(outcomes[3].rfind("read failed, mesh as it was: VTU import of " + big + ": " + missing, 0), 0u) << outcomes[3];
  EXPECT_EQ(outcomes[4].rfind("read failed, mesh as it was: VTU import of " + poly + ": " + missing, 0), 0u) << outcomes[4];
  EXPECT_EQ(readFile(target), "old contents");
  std::set<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(folder)) left.insert(e.path().filename().string());
  EXPECT_EQ(left, (std::set<std::string>{"lib", "target.vtu", "own.vtu", "big-endian.vtu", "polyhedron.vtu", "child.out", "child.err"}));
}


namespace {
// The whole numbers of the text array `name` of `text` (a file written in text), empty when the
// file holds no such array.
std::set<long long> textArrayValues(const std::string& text, const std::string& name) {
  std::set<long long> values;
  const std::size_t tag = text.find("Name=\"" + name + "\"");
  if (tag == std::string::npos) return values;
  const std::size_t from = text.find('>', tag), to = text.find('<', tag);
  if (from == std::string::npos || to == std::string::npos || to < from) return values;
  std::istringstream in(text.substr(from + 1, to - from - 1));
  for (std::string word; in >> word;) {
    char* end = nullptr;
    const double d = std::strtod(word.c_str(), &end);
    if (end != word.c_str() && d >= INT_MIN && d <= INT_MAX) values.insert((long long)d);
  }
  return values;
}
}  // namespace

// Damaged copies of four tetrahedra in a grid of two time values, their element ids of the first
// step and their subdomains of the second, read by our own reader (shard 0) and, with a text
// array beside them, where VTK's reader would take the file (shard 1), each in a child within
// limits: refused with a message and the mesh as it was, or read with every element's subdomain
// one the file's subdomain array holds (or none), never a value out of unfilled memory.
class VTUTimeStepMutants : public ::testing::TestWithParam<int> {};

TEST_P(VTUTimeStepMutants, AreReadWithTheFilesSubdomainsOrRefused) {
  const int shard = GetParam();
  KMESHDataMesh source(19, true);
  const std::string base = path("time-step-base-" + std::to_string(shard) + ".vtu");
  std::string text = fourTetsWritten(source, base);
  ASSERT_NE(text.find("<UnstructuredGrid>"), std::string::npos);
  for (const auto& [array, step] : {std::pair{"element_id", "0"}, std::pair{"subdomain_id", "1"}}) {
    const std::string name = std::string("Name=\"") + array + "\"";
    const std::size_t at = text.find(name);
    ASSERT_NE(at, std::string::npos) << array;
    text.insert(at + name.size(), std::string(" TimeStep=\"") + step + "\"");
  }
  std::string grid = "<UnstructuredGrid TimeValues=\"0 1\">";
  if (shard == 1) {
    grid += "<FieldData><Array type=\"String\" Name=\"note\" NumberOfTuples=\"1\" format=\"ascii\">104 105 0</Array></FieldData>";
  }
  text.replace(text.find("<UnstructuredGrid>"), 18, grid);
  writeFile(base, text);
  ASSERT_EQ(readVtuOutcome(base), shard == 0 ? "read" : "refused");
  const std::string file = path("time-step-mutant-" + std::to_string(shard) + ".vtu");
  const MutationTest::Summary s = MutationTest::runMutants(
      text, file, 52000 + 1000 * std::uint64_t(shard), 150, [](const std::string& f) {
        return readVtuChecked(f, [&f](const KMESHDataMesh& mesh) {
          std::set<long long> held = textArrayValues(readFile(f), "subdomain_id");
          held.insert(0);   // a value beyond the integers
          held.insert(-1);  // no subdomain: the array is not there or not read
          for (KMDataElemIteratorPtr it = mesh.get_element_iterator(); it->more();) {
            const KMDataMeshElem* e = it->next();
            if (!held.count(e->get_subdomain_id()))
              return "read element " + std::to_string(e->get_id()) + " of subdomain " +
                     std::to_string(e->get_subdomain_id()) + ", which the file does not hold";
          }
          return std::string("read");
        });
      });
  EXPECT_TRUE(s.failures.empty()) << MutationTest::joined(s.failures);
  EXPECT_GT(s.refused, 0);
  if (shard == 0) {
    EXPECT_GT(s.read, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Shards, VTUTimeStepMutants, ::testing::Range(0, 2));
