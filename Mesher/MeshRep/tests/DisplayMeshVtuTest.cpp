// VTU and legacy VTK output of the display mesh: the exact layout of small meshes, and
// meshes of every kind the mesh creates read back by VTK's and meshio's readers.

#include <gtest/gtest.h>
#include <json/json.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "../../../Base/tests/FullDisk.h"
#include "Base64.h"
#include "FEDisplayHex.h"
#include "FEDisplayMesh.h"
#include "FEDisplayPrism.h"
#include "FEDisplayPyramid.h"
#include "FEDisplayTet.h"
#include "MeshRepTestSupport.h"
#include "VTKEncoding.h"

using namespace kvMsh;
using meshrep_test::MessageCatcher;

namespace {

// The text between the n-th "<DataArray" start tag's end and its end tag.
std::string arrayText(const std::string& file, int n) {
  std::size_t at = 0;
  for (int i = 0; i <= n; ++i) at = file.find("<DataArray", at + 1);
  const std::size_t start = file.find(">\n", at) + 2;
  return file.substr(start, file.find("        </DataArray>", start) - start);
}

std::string piece(const FEDisplayMesh& mesh, mfem::VTKFormat format, int level = 0) {
  std::ostringstream os;
  EXPECT_TRUE(mesh.PrintVTU(os, 1, format, false, level, false));
  return os.str();
}

// The exact size of a cell of the fixtures below, from its corners: every edge is straight and
// every quadrilateral face lies along the axes, so a quadrilateral or hexahedron is the box its
// nodes span. Volumes count positive for the corner order the mesh uses.
double exactSize(int vtkType, const std::vector<unsigned>& ids, const VecFEDisplayNodes& nodes) {
  auto at = [&](std::size_t k) {
    const auto& n = nodes[ids[k]];
    return std::array<double, 3>{n->x(), n->y(), n->z()};
  };
  auto minus = [](std::array<double, 3> a, std::array<double, 3> b) {
    return std::array<double, 3>{a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  };
  auto cross = [](std::array<double, 3> a, std::array<double, 3> b) {
    return std::array<double, 3>{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  };
  auto dot = [](std::array<double, 3> a, std::array<double, 3> b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
  switch (vtkType) {
    case 1: return 0.0;
    case 3:
    case 21: {
      const auto d = minus(at(1), at(0));
      return std::sqrt(dot(d, d));
    }
    case 5:
    case 22: {
      const auto c = cross(minus(at(1), at(0)), minus(at(2), at(0)));
      return 0.5 * std::sqrt(dot(c, c));
    }
    case 10:
    case 24: return dot(cross(minus(at(1), at(0)), minus(at(2), at(0))), minus(at(3), at(0))) / 6.0;
    default: {
      double size = 1.0;
      for (int axis = 0; axis < 3; ++axis) {
        double lo = at(0)[axis], hi = lo;
        for (std::size_t k = 1; k < ids.size(); ++k) {
          lo = std::min(lo, at(k)[axis]);
          hi = std::max(hi, at(k)[axis]);
        }
        if (hi > lo) size *= hi - lo;
      }
      return size;
    }
  }
}

}  // namespace

TEST(DisplayMeshVtu, AsciiLayoutOfSmallMeshes) {
  FEDisplayMesh empty;
  const std::string e = piece(empty, mfem::VTKFormat::ASCII);
  EXPECT_EQ(e.rfind("    <Piece NumberOfPoints=\"0\" NumberOfCells=\"0\">\n      <Points>\n", 0),
            0u);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(arrayText(e, k), k == 1 ? "" : "\n") << k;
  EXPECT_EQ(e.find("</Piece>"), std::string::npos);

  FEDisplayMesh three;
  three.addNode(0, 0.5, 1, 2);
  three.addNode(1, 3, 0.1, 1e-320);  // a subnormal goes out as 0
  three.addNode(2, 6, 7, 8);
  EXPECT_EQ(arrayText(piece(three, mfem::VTKFormat::ASCII), 0),
            "0.5 1 2 3 0.10000000000000001 0 \n6 7 8 ");
  three.addNode(3, 1, 1, 1);
  EXPECT_EQ(arrayText(piece(three, mfem::VTKFormat::ASCII), 0),
            "0.5 1 2 3 0.10000000000000001 0 \n6 7 8 1 1 1 \n\n");

  // Volumes before surfaces; offsets ten to a line; ids as cell data.
  FEDisplayMesh mixed;
  for (unsigned i = 0; i < 4; ++i) mixed.addNode(i, i, i * i, 0.5 * i);
  mixed.addElement(2, 31, std::vector<unsigned>{0, 1, 2}, 0);
  mixed.addElement(4, 30, std::vector<unsigned>{0, 1, 2, 3}, 0);
  for (unsigned i = 0; i < 9; ++i) mixed.addElement(15, 40 + i, std::vector<unsigned>{i % 4}, 0);
  const std::string m = piece(mixed, mfem::VTKFormat::ASCII);
  EXPECT_NE(m.find("NumberOfPoints=\"4\" NumberOfCells=\"11\""), std::string::npos);
  EXPECT_EQ(arrayText(m, 1).substr(0, 15), "0 1 2 3 \n0 1 2 ");
  EXPECT_EQ(arrayText(m, 2), "4 7 8 9 10 11 12 13 14 15 \n16 \n");
  EXPECT_EQ(arrayText(m, 3), "10 5 1 1 1 1 1 1 1 1 \n1 \n");
  EXPECT_EQ(arrayText(m, 4), "30 31 40 41 42 43 44 45 46 47 \n48 \n");
  EXPECT_NE(
      m.find(
          "<DataArray type=\"Float64\" Name=\"Points\" NumberOfComponents=\"3\" format=\"ascii\">"),
      std::string::npos);
  EXPECT_NE(m.find("<CellData Scalars=\"attribute\">"), std::string::npos);

  // A stream in another locale and precision writes C-locale numbers and gets its own
  // formatting back.
  std::ostringstream os;
  os.imbue(std::locale("de_DE.UTF-8"));
  os.precision(3);
  mixed.PrintVTU(os, 1, mfem::VTKFormat::ASCII, false, 0, false);
  EXPECT_NE(os.str().find("1.5 "), std::string::npos);
  EXPECT_EQ(os.precision(), 3);
  os.str("");
  os << 2.5;
  EXPECT_EQ(os.str(), "2,5");

  const std::string b32 = piece(mixed, mfem::VTKFormat::BINARY32);
  EXPECT_NE(b32.find("type=\"Float32\" Name=\"Points\" NumberOfComponents=\"3\" format=\"binary\""),
            std::string::npos);
  // Four nodes: a line break, then the size header and 48 bytes of floats.
  const std::string points = arrayText(b32, 0);
  ASSERT_EQ(points[0], '\n');
  EXPECT_EQ(points.size(), 1u + 8u + 64u + 1u);
  const std::string size = Viraz::base64_decode(points.substr(1, 8));
  EXPECT_EQ(static_cast<unsigned char>(size[0]), 48u);
  EXPECT_NE(piece(mixed, mfem::VTKFormat::BINARY).find("type=\"Float64\""), std::string::npos);

  std::ostringstream legacy, header;
  mixed.PrintVTK(legacy);
  EXPECT_EQ(
      legacy.str().substr(0, 107),
      "# vtk DataFile Version 3.0\nGenerated by MFEM\nASCII\nDATASET UNSTRUCTURED_GRID\nPOINTS 4 "
      "double\n0 0 0\n1 1 0.5\n");
  mixed.PrintVTK(header, 0, 0);
  EXPECT_EQ(header.str(),
            "# vtk DataFile Version 3.0\nGenerated by MFEM\nASCII\nDATASET UNSTRUCTURED_GRID\n");
}

TEST(DisplayMeshVtu, EncodersAndFileForm) {
  // Compressed blocks: the header's sizes, and the blocks inflate to the bytes.
  std::vector<char> bytes(100000);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 % 251);
  std::ostringstream os;
  ASSERT_TRUE(mfem::WriteVTKEncodedCompressed(os, bytes.data(), bytes.size(), 6));
  const std::string text = os.str();
  const std::string header = Viraz::base64_decode(text.substr(0, 4 * ((7 * 4 + 2) / 3)));
  std::uint32_t h[7];
  std::memcpy(h, header.data(), sizeof(h));
  EXPECT_EQ(h[0], 4u);
  EXPECT_EQ(h[1], 32768u);
  EXPECT_EQ(h[2], 100000u - 3 * 32768u);
  const std::string data = Viraz::base64_decode(text.substr(4 * ((7 * 4 + 2) / 3)));
  std::size_t at = 0;
  std::string inflated;
  for (int b = 0; b < 4; ++b) {
    std::vector<unsigned char> out(32768);
    uLongf n = out.size();
    ASSERT_EQ(
        uncompress(out.data(), &n, reinterpret_cast<const Bytef*>(data.data() + at), h[3 + b]),
        Z_OK);
    inflated.append(reinterpret_cast<char*>(out.data()), n);
    at += h[3 + b];
  }
  EXPECT_EQ(inflated, std::string(bytes.begin(), bytes.end()));
  // Arrays beyond the 32-bit header and unknown levels are refused before anything is read.
  std::ostringstream none;
  EXPECT_FALSE(mfem::WriteVTKEncodedCompressed(none, bytes.data(), std::size_t(1) << 32, 0));
  EXPECT_FALSE(mfem::WriteVTKEncodedCompressed(none, bytes.data(), 10, 12));
  EXPECT_TRUE(none.str().empty());

  const std::string dir = freshScratch();
  FEDisplayMesh mesh;
  mesh.addNode(0, 0, 0, 0);
  mesh.addNode(1, 1, 0, 0);
  mesh.addElement(1, 0, std::vector<unsigned>{0, 1}, 0);
  ASSERT_TRUE(mesh.PrintVTU(dir + "/plain", mfem::VTKFormat::ASCII, false, 0, false));
  const std::string plain = readFile(dir + "/plain.vtu");
  EXPECT_EQ(
      plain.rfind(
          "<VTKFile type=\"UnstructuredGrid\" version=\"0.1\">\n  <UnstructuredGrid>\n    <Piece",
          0),
      0u);
  EXPECT_EQ(plain.substr(plain.size() - 46), "    </Piece>\n  </UnstructuredGrid>\n</VTKFile>\n");
  ASSERT_TRUE(mesh.PrintVTU(dir + "/packed.vtu", mfem::VTKFormat::BINARY, false, 5, false));
  EXPECT_NE(readFile(dir + "/packed.vtu.vtu").find("compressor=\"vtkZLibDataCompressor\""),
            std::string::npos);

  // Failed saves report, leave the old file and no temporary file behind.
  MessageCatcher messages;
  EXPECT_FALSE(mesh.PrintVTU(dir + "/plain", mfem::VTKFormat::BINARY, false, 42, false));
  EXPECT_EQ(readFile(dir + "/plain.vtu"), plain);
  std::filesystem::create_directory(dir + "/folder.vtu");
  EXPECT_FALSE(mesh.PrintVTU(dir + "/folder", mfem::VTKFormat::ASCII, false, 0, false));
  // A folder the writer may read but not write into, whoever runs the tests (root's child
  // runs as another user).
  namespace fs = std::filesystem;
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                           fs::perms::others_exec);
  EXPECT_EQ(runUnprivileged([&] {
              return mesh.PrintVTU(dir + "/plain", mfem::VTKFormat::BINARY, false, 0, false) ? 1
                                                                                             : 0;
            }),
            0);
  fs::permissions(dir, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  EXPECT_EQ(readFile(dir + "/plain.vtu"), plain);
  EXPECT_GE(messages.errors().size(), 2u);
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.insert(entry.path().filename());
  EXPECT_EQ(names, (std::set<std::string>{"folder.vtu", "packed.vtu.vtu", "plain.vtu"}));
}

// A file written in a child whose file-size limit stops its writes as a full disk would, cut
// short at its start, in its middle and before its last byte, in text and in binary: the write
// answers false, the file it was to replace stays byte for byte, nothing is left beside it and
// the child goes on.
TEST(DisplayMeshVtu, AFullDiskKeepsThePreviousFile) {
  const std::string dir = freshScratch();
  FEDisplayMesh mesh;
  for (unsigned i = 0; i < 200; ++i) mesh.addNode(i, 0.5 * i, 0.25 * i, 1.0 / (i + 1));
  for (unsigned i = 0; i + 1 < 200; ++i) mesh.addElement(1, i, std::vector<unsigned>{i, i + 1}, 0);
  for (const mfem::VTKFormat format : {mfem::VTKFormat::ASCII, mfem::VTKFormat::BINARY}) {
    const std::string stem = dir + "/mesh";
    ASSERT_TRUE(mesh.PrintVTU(stem, format, false, 0, false));
    const std::string written = readFile(stem + ".vtu");
    const rlim_t size = rlim_t(written.size());
    for (const rlim_t limit : {rlim_t(0), rlim_t(100), size / 2, size - 1}) {
      SCOPED_TRACE("format " + std::to_string(int(format)) + ", limit " + std::to_string(limit) + " of " +
                   std::to_string(size));
      const std::string previous = "previous " + std::string(limit + 64, 'p');
      writeFile(stem + ".vtu", previous);
      const Viraz::IsolatedOutcome o =
          fulldisk::saveUnderLimit(limit, [&] { return mesh.PrintVTU(stem, format, false, 0, false); });
      ASSERT_TRUE(o.ok()) << o.describe() << " " << o.data;
      EXPECT_EQ(o.data, "refused");
      EXPECT_TRUE(readFile(stem + ".vtu") == previous) << "the previous file was replaced";
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
    }
  }
}

// Meshes of every kind the mesh creates (second-order ones from gmsh with straight edges),
// merged into one, written in the four forms and read by VTK and meshio.
TEST(DisplayMeshVtu, EveryKindReadByVtkAndMeshio) {
  MESHREP_NEEDS_PYTHON("gmsh", "vtk", "meshio", "numpy");
  const std::string dir = freshScratch();
  const std::vector<std::string> kinds{"tet10", "hex20", "tri6", "quad8", "quad9", "line3"};
  ASSERT_TRUE(meshrep_test::makeGmshMeshes(dir, kinds));

  FEDisplayMesh all(1, "all");
  all.setConsolidation(true);
  for (const std::string& kind : kinds) {
    FEDisplayMesh part;
    ASSERT_TRUE(meshrep_test::loadGmshMesh(dir + "/" + kind + ".txt", part)) << kind;
    ASSERT_GT(part.getNumAllElems(), 0u) << kind;
    part.extractMeshDataToConsolidation(&all);
  }
  FEDisplayMesh linear;
  const double p[8][3] = {{3, 0, 0}, {4, 0, 0}, {4, 1, 0}, {3, 1, 0},
                          {3, 0, 1}, {4, 0, 1}, {4, 1, 1}, {3, 1, 1}};
  for (unsigned i = 0; i < 8; ++i) linear.addNode(i, p[i][0], p[i][1], p[i][2]);
  linear.addElement(5, 0, std::vector<unsigned>{0, 1, 2, 3, 4, 5, 6, 7}, 0);
  linear.addElement(4, 1, std::vector<unsigned>{0, 1, 3, 4}, 0);
  linear.addElement(3, 2, std::vector<unsigned>{0, 1, 2, 3}, 0);
  linear.addElement(2, 3, std::vector<unsigned>{4, 5, 6}, 0);
  linear.addElement(1, 4, std::vector<unsigned>{6, 7}, 0);
  linear.addElement(15, 5, std::vector<unsigned>{7}, 0);
  linear.extractMeshDataToConsolidation(&all);

  const std::vector<std::pair<mfem::VTKFormat, int>> forms{{mfem::VTKFormat::ASCII, 0},
                                                           {mfem::VTKFormat::BINARY, 0},
                                                           {mfem::VTKFormat::BINARY32, 0},
                                                           {mfem::VTKFormat::BINARY, 6}};
  std::vector<std::string> check{KORVAN_PYTHON3,
                                 std::string(KORVAN_MESHREP_SCRIPTS) + "/vtu_check.py"};
  for (std::size_t f = 0; f < forms.size(); ++f) {
    const std::string name = dir + "/all" + std::to_string(f);
    ASSERT_TRUE(all.PrintVTU(name, forms[f].first, false, forms[f].second, false));
    check.push_back(name + ".vtu");
  }
  const meshrep_test::PeerResult result = meshrep_test::runPeer(check);
  ASSERT_EQ(result.exitCode, 0) << result.output;
  Json::Value files;
  ASSERT_TRUE(Json::Reader().parse(result.output, files));
  ASSERT_EQ(files.size(), forms.size());

  const VecFEDisplayElems cells = all.getAllElems();
  const VecFEDisplayNodes& nodes = all.getNodes();
  std::set<int> typesSeen;
  for (Json::ArrayIndex f = 0; f < files.size(); ++f) {
    const double tol = forms[f].first == mfem::VTKFormat::BINARY32 ? 1e-6 : 0.0;
    for (const char* reader : {"vtk", "meshio"}) {
      const Json::Value& r = files[f][reader];
      ASSERT_EQ(r["points"].size(), nodes.size()) << f << reader;
      for (Json::ArrayIndex i = 0; i < nodes.size(); ++i) {
        ASSERT_NEAR(r["points"][i][0].asDouble(), nodes[i]->x(), tol) << f << reader << i;
        ASSERT_NEAR(r["points"][i][1].asDouble(), nodes[i]->y(), tol);
        ASSERT_NEAR(r["points"][i][2].asDouble(), nodes[i]->z(), tol);
      }
      ASSERT_EQ(r["cells"].size(), cells.size()) << f << reader;
      ASSERT_EQ(r["ids"].size(), cells.size()) << f << reader;
      for (Json::ArrayIndex c = 0; c < cells.size(); ++c) {
        ASSERT_EQ(r["ids"][c].asUInt(), cells[c]->getId());
        // The same nodes, in the order that both readers agree on.
        std::vector<unsigned> ours = cells[c]->getNodeIds(), theirs;
        for (Json::ArrayIndex k = 1; k < r["cells"][c].size(); ++k)
          theirs.push_back(r["cells"][c][k].asUInt());
        std::sort(ours.begin(), ours.end());
        std::vector<unsigned> sorted = theirs;
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(sorted, ours) << f << reader << c;
        ASSERT_EQ(r["cells"][c], files[f]["vtk"]["cells"][c]) << f << reader << c;
        const int type = r["cells"][c][0].asInt();
        typesSeen.insert(type);
        // VTK measures each cell as the geometry has it: no cell turned inside out or folded.
        if (std::string(reader) == "vtk") {
          const double exact = exactSize(type, cells[c]->getNodeIds(), nodes);
          if (type != 1) {
            ASSERT_GT(exact, 0.0) << c;
          }
          ASSERT_NEAR(r["sizes"][c].asDouble(), exact, 1e-9 + 10 * tol) << f << " type " << type << " cell " << c;
        }
      }
    }
    EXPECT_EQ(files[f]["vtk"]["errors"].asInt(), 0);
    EXPECT_LT(files[f]["vtk"]["midpoint_error"].asDouble(), tol + 1e-12) << f;
  }
  EXPECT_EQ(typesSeen, (std::set<int>{1, 3, 5, 9, 10, 12, 21, 22, 23, 24, 25, 28}));
}

namespace {

// The nodes of a solid's face as the element gives them: corners turning outwards, then the
// edge nodes of a second-order face.
std::vector<unsigned> faceNodeIds(const FEDisplayElement* e, int face) {
  std::vector<FEDisplayNode*> nodes;
  if (const auto* t = dynamic_cast<const FEDisplayTet*>(e))
    t->getFaceVertices(face, nodes);
  else if (const auto* h = dynamic_cast<const FEDisplayHex*>(e))
    h->getFaceVertices(face, nodes);
  else {
    const FEDisplayFace f = e->getFace(face);
    for (int k = 0; k < f.getNumVertices(); ++k) nodes.push_back(f.getVertex(k));
  }
  std::vector<unsigned> ids;
  for (const FEDisplayNode* n : nodes) ids.push_back(n->getId());
  return ids;
}

// A unit cube split into solids of one kind on its eight corners (and its centre, 8, for the
// pyramids), each filed in the mesh's volume list.
template <class E>
void cubeOf(FEDisplayMesh& mesh, int mshType, const std::vector<std::vector<unsigned>>& cells) {
  const double p[9][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},      {0, 0, 1},
                          {1, 0, 1}, {1, 1, 1}, {0, 1, 1}, {0.5, 0.5, 0.5}};
  for (unsigned i = 0; i < 9; ++i) mesh.addNode(i, p[i][0], p[i][1], p[i][2]);
  unsigned id = 0;
  for (const std::vector<unsigned>& c : cells) {
    auto* e = new E(id++, 0);
    VecFEDisplayNodes nodes;
    for (unsigned k : c) nodes.push_back(mesh.getNodes()[k]);
    ASSERT_TRUE(e->setNodes(nodes));
    e->setTypeNumber(mshType);
    mesh.addElement(kvElemVolume, e);
  }
}

// A gmsh mesh of 27-node hexahedra, which the mesh files under its volumes as made here.
void loadHex27(const std::string& path, FEDisplayMesh& mesh) {
  std::ifstream in(path);
  std::size_t count = 0;
  in >> count;
  for (unsigned i = 0; i < count; ++i) {
    double x, y, z;
    in >> x >> y >> z;
    mesh.addNode(i, x, y, z);
  }
  int type = 0;
  unsigned tag = 0, id = 0;
  while (in >> type >> tag) {
    ASSERT_EQ(type, 12);
    VecFEDisplayNodes nodes;
    for (int k = 0; k < 27; ++k) {
      unsigned n = 0;
      in >> n;
      nodes.push_back(mesh.getNodes().at(n));
    }
    auto* e = new FEDisplayHex27(id++, 0);
    ASSERT_TRUE(e->setNodes(nodes));
    e->setTypeNumber(12);
    mesh.addElement(kvElemVolume, e);
  }
  ASSERT_GT(id, 0u);
}

}  // namespace

// Boxes of each solid kind, linear and quadratic: the faces their elements hand out, kept where
// they bound one element only, are the boundary VTK's own extraction finds in the written file,
// each once, turning outwards, with the same edge nodes; the inner faces pair up.
TEST(DisplayMeshVtu, BoundaryFacesOfEverySolidKindMatchVtk) {
  MESHREP_NEEDS_PYTHON("gmsh", "vtk");
  const std::string dir = freshScratch();
  const std::vector<std::string> kinds{"tet4", "tet10", "hex8", "hex20"};
  std::vector<std::string> made = kinds;
  made.push_back("hex27");
  ASSERT_TRUE(meshrep_test::makeGmshMeshes(dir, made));
  std::map<std::string, FEDisplayMesh> meshes;
  for (const std::string& kind : kinds)
    ASSERT_TRUE(meshrep_test::loadGmshMesh(dir + "/" + kind + ".txt", meshes[kind])) << kind;
  loadHex27(dir + "/hex27.txt", meshes["hex27"]);
  cubeOf<FEDisplayPrism>(meshes["prism"], 6, {{0, 1, 2, 4, 5, 6}, {0, 2, 3, 4, 6, 7}});
  cubeOf<FEDisplayPyramid>(meshes["pyramid"], 7,
                           {{0, 1, 2, 3, 8}, {4, 7, 6, 5, 8}, {0, 4, 5, 1, 8},
                            {1, 5, 6, 2, 8}, {2, 6, 7, 3, 8}, {0, 3, 7, 4, 8}});

  for (const auto& [kind, mesh] : meshes) {
    SCOPED_TRACE(kind);
    const std::string file = dir + "/surface_" + kind;
    ASSERT_TRUE(mesh.PrintVTU(file, mfem::VTKFormat::ASCII, false, 0, false));
    const meshrep_test::PeerResult result = meshrep_test::runPeer(
        {KORVAN_PYTHON3, std::string(KORVAN_MESHREP_SCRIPTS) + "/vtk_surface.py", file + ".vtu"});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    Json::Value vtkFaces;
    ASSERT_TRUE(Json::Reader().parse(result.output, vtkFaces));

    // Ours: every face of every solid, by its sorted nodes.
    std::map<std::vector<unsigned>, std::vector<std::vector<unsigned>>> faces;
    VecFEDisplayElems solids;
    mesh.getElementsByType(kvElemVolume, solids);
    double area = 0.0;
    for (const FEDisplayElement* e : solids) {
      SVector3 centre;
      for (const FEDisplayNode* n : e->getNodes()) centre += SVector3(n->x(), n->y(), n->z());
      centre *= 1.0 / e->getNodes().size();
      for (int f = 0; f < e->getNumFaces(); ++f) {
        const FEDisplayFace corners = e->getFace(f);
        SVector3 middle;
        for (int k = 0; k < corners.getNumVertices(); ++k)
          middle += SVector3(corners.getVertex(k)->x(), corners.getVertex(k)->y(),
                             corners.getVertex(k)->z());
        middle *= 1.0 / corners.getNumVertices();
        EXPECT_GT(dot(corners.normal(), middle - centre), 0.0) << "element " << e->getId() << " face " << f;
        std::vector<unsigned> ids = faceNodeIds(e, f), key = ids;
        std::sort(key.begin(), key.end());
        faces[key].push_back(ids);
        if (faces[key].size() == 1) area += corners.approximateArea();
        else area -= corners.approximateArea();
      }
    }
    const bool box = kind == "prism" || kind == "pyramid";
    EXPECT_NEAR(area, box ? 6.0 : 2 * (0.8 + 0.6 + 0.48), 1e-12);

    std::size_t boundary = 0;
    for (const auto& [key, list] : faces) {
      ASSERT_LE(list.size(), 2u);
      boundary += list.size() == 1;
    }
    EXPECT_EQ(vtkFaces.size(), boundary);
    std::set<std::vector<unsigned>> seen;
    for (const Json::Value& v : vtkFaces) {
      std::vector<unsigned> theirs;
      for (Json::ArrayIndex k = 1; k < v.size(); ++k) theirs.push_back(v[k].asUInt());
      std::vector<unsigned> key = theirs;
      std::sort(key.begin(), key.end());
      ASSERT_TRUE(seen.insert(key).second);
      const auto it = faces.find(key);
      ASSERT_NE(it, faces.end()) << "VTK's face of type " << v[0].asInt() << " is not ours";
      ASSERT_EQ(it->second.size(), 1u) << "VTK's boundary face is inner to us";
      // The same cycle of corners from some start, and the edge nodes following it.
      const std::vector<unsigned>& ours = it->second[0];
      const std::size_t c = v[0].asInt() == 5 || v[0].asInt() == 22 ? 3 : 4;
      ASSERT_EQ(ours.size(), theirs.size());
      std::size_t r = 0;
      while (r < c && theirs[r] != ours[0]) ++r;
      ASSERT_LT(r, c);
      for (std::size_t k = 0; k < ours.size(); ++k) {
        // Corners and edge nodes turn with the start; a face's centre node stays last.
        const std::size_t at = k < c ? (k + r) % c : k < 2 * c ? c + (k - c + r) % c : k;
        EXPECT_EQ(ours[k], theirs[at]) << "face position " << k;
      }
    }
  }
}
