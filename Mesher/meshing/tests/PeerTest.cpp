// Independent programs read the files our writers produce, and we read theirs: meshio, VTK's
// readers and writers, gmsh, admesh and xmllint.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <regex>
#include <set>
#include <sstream>

#include "MeshCore/MeshInput.h"
#include "MeshCore/MeshKernel.h"
#include "MeshCore/MeshOutput.h"
#include "MeshCore/MeshTextParsing.h"
#include "MeshTestSupport.h"

using namespace MeshCore;
using Vector3f = Viraz::Vector3<float>;

namespace {

const std::string Peers = std::string(MESHING_TEST_DATA) + "/peers.py";

// A closed sphere with coordinates that need all their digits.
MeshKernel reference() {
  return meshtest::sphere(2, 1.2345679f, Vector3f(3.3333333f, -7.0000005f, 0.1f));
}

// A peer's triangles file as a kernel (coincident corners merged, corner order kept).
bool trianglesOf(const std::string& path, MeshKernel& kernel, std::string& problem) {
  const std::string text = meshtest::readFile(path);
  if (text.rfind("ERROR", 0) == 0 || text.empty()) {
    problem = text.empty() ? "no output" : text;
    return false;
  }
  std::vector<std::array<Vector3f, 3>> triangles;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::string_view rest = line;
    std::array<Vector3f, 3> t;
    for (Vector3f& p : t)
      if (!TextParsing::ReadFloat(rest, p.x) || !TextParsing::ReadFloat(rest, p.y) ||
          !TextParsing::ReadFloat(rest, p.z)) {
        problem = "bad line " + line;
        return false;
      }
    triangles.push_back(t);
  }
  kernel = meshtest::fromTriangles(triangles);
  return true;
}

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// The numbers admesh reports for a file: facets, backwards edges, volume.
struct AdmeshReport {
  int exitCode = -1;
  long facets = -1, backwards = -1, disconnected = -1;
  double volume = 0;
};

AdmeshReport admesh(const std::vector<std::string>& arguments, const std::string& folder) {
  std::vector<std::string> argv{"/usr/bin/admesh"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  const std::string log = folder + "/admesh.log";
  AdmeshReport report;
  report.exitCode = meshtest::run(argv, log);
  const std::string text = meshtest::readFile(log);
  std::smatch m;
  if (std::regex_search(text, m, std::regex("Number of facets\\s*:\\s*(\\d+)")))
    report.facets = std::stol(m[1]);
  if (std::regex_search(text, m, std::regex("Backwards edges\\s*:\\s*(\\d+)")))
    report.backwards = std::stol(m[1]);
  if (std::regex_search(text, m, std::regex("Total disconnected facets\\s*:\\s*(\\d+)")))
    report.disconnected = std::stol(m[1]);
  if (std::regex_search(text, m, std::regex("Volume\\s*:\\s*([-0-9.eE+]+)")))
    report.volume = std::stod(m[1]);
  return report;
}

// Each format we write, and the peers that read it back.
struct Job {
  const char* file;
  MeshIO::Format format;
  std::vector<const char*> readers;
  float tolerance;
};

const std::vector<Job>& jobs() {
  static const std::vector<Job> table = {
      {"binary.stl", MeshIO::BinarySTL, {"vtkstl", "meshio", "gmsh"}, 1e-5f},
      {"ascii.stl", MeshIO::AsciiSTL, {"vtkstl", "meshio", "gmsh"}, 1e-5f},
      {"mesh.obj", MeshIO::OBJ, {"meshio", "vtkobj"}, 1e-5f},
      {"ascii.ply", MeshIO::AsciiPLY, {"meshio", "vtkply"}, 1e-5f},
      {"binary.ply", MeshIO::BinaryPLY, {"meshio", "vtkply"}, 1e-5f},
      {"mesh.off", MeshIO::OFF, {"meshio"}, 1e-5f},
      {"deck.bdf", MeshIO::Nastran, {"meshio", "gmsh"}, 2e-3f},
      {"scene.wrl", MeshIO::VRML, {"vrml"}, 1e-5f},
      {"scene.x3d", MeshIO::X3D, {"x3d"}, 1e-5f},
  };
  return table;
}

// One file of the table as one peer read it.
struct Reading {
  std::string name;  // "FILE by READER"
  MeshKernel kernel;
  float tolerance;
};

// A file in the folder, and the peers that read it.
struct PeerFile {
  std::string file;
  std::vector<const char*> readers;
  float tolerance;
};

// Lets each peer read its files in the folder; the peer's triangles of file F land in
// F.READER.txt, and in `readings`.
::testing::AssertionResult letThePeersRead(const std::vector<PeerFile>& files, const std::string& dir,
                                           std::vector<Reading>& readings) {
  std::string list = "[";
  for (const PeerFile& f : files)
    for (const char* reader : f.readers) {
      if (list.size() > 1) list += ",";
      list += "[" + quoted(reader) + "," + quoted(dir + "/" + f.file) + "," +
              quoted(dir + "/" + f.file + "." + reader + ".txt") + "]";
    }
  list += "]";
  meshtest::writeFile(dir + "/jobs.json", list);
  if (meshtest::run({KORVAN_PYTHON3, Peers, "read", dir + "/jobs.json"}, dir + "/peers.log", 300) !=
      0)
    return ::testing::AssertionFailure() << meshtest::readFile(dir + "/peers.log");
  for (const PeerFile& f : files)
    for (const char* reader : f.readers) {
      Reading reading{f.file + " by " + reader, MeshKernel(), f.tolerance};
      std::string problem;
      if (!trianglesOf(dir + "/" + f.file + "." + reader + ".txt", reading.kernel, problem))
        return ::testing::AssertionFailure() << reading.name << ": " << problem;
      readings.push_back(std::move(reading));
    }
  return ::testing::AssertionSuccess();
}

// Writes the kernel in every format of the table into the folder and lets each peer read it.
::testing::AssertionResult writeAndLetThePeersRead(const MeshKernel& kernel, const std::string& dir,
                                                   std::vector<Reading>& readings) {
  std::vector<PeerFile> files;
  for (const Job& job : jobs()) {
    if (!MeshOutput(kernel).SaveAny((dir + "/" + job.file).c_str(), job.format))
      return ::testing::AssertionFailure() << "cannot write " << job.file;
    files.push_back(PeerFile{job.file, job.readers, job.tolerance});
  }
  return letThePeersRead(files, dir, readings);
}

}  // namespace

TEST(MeshPeers, OurFilesAreReadByThePeers) {
  const std::string dir = meshtest::scratch();
  const MeshKernel original = reference();
  std::vector<Reading> readings;
  ASSERT_TRUE(writeAndLetThePeersRead(original, dir, readings));
  for (const Reading& r : readings)
    EXPECT_TRUE(meshtest::sameTriangles(original, r.kernel, r.tolerance)) << r.name;

  // admesh finds the STL files closed, oriented outward, and writes them back as we read them.
  for (const char* file : {"binary.stl", "ascii.stl"}) {
    const AdmeshReport report =
        admesh({"-e", "--write-ascii-stl=" + dir + "/admesh-" + file, dir + "/" + file}, dir);
    EXPECT_EQ(report.exitCode, 0) << file;
    EXPECT_EQ(report.facets, static_cast<long>(original.CountFacets())) << file;
    EXPECT_EQ(report.backwards, 0) << file;
    EXPECT_EQ(report.disconnected, 0) << file;
    EXPECT_NEAR(report.volume, original.GetVolume(), 1e-3 * original.GetVolume()) << file;
    MeshKernel back;
    ASSERT_TRUE(MeshInput(back).LoadAny((dir + "/admesh-" + file).c_str())) << file;
    EXPECT_TRUE(meshtest::sameTriangles(original, back, 1e-4f)) << file;
  }

  // The X3D document is well-formed XML.
  EXPECT_EQ(
      meshtest::run({"/usr/bin/xmllint", "--noout", dir + "/scene.x3d"}, dir + "/xmllint.log"), 0)
      << meshtest::readFile(dir + "/xmllint.log");
}

// The sphere a ten-thousandth of its size (features of a tenth of a millimetre in metres): every
// format keeps it to the same share of its size, none merges its corners; the scene formats
// and Inventor, read back by us, keep every digit of the points.
TEST(MeshPeers, SmallFeaturesKeepTheirShape) {
  const std::string dir = meshtest::scratch();
  const float scale = 1e-4f;
  const MeshKernel small =
      meshtest::sphere(2, 1.2345679f * scale, Vector3f(3.3333333f * scale, -7.0000005f * scale, 0.1f * scale));
  std::vector<Reading> readings;
  ASSERT_TRUE(writeAndLetThePeersRead(small, dir, readings));
  for (const Reading& r : readings) EXPECT_TRUE(meshtest::sameTriangles(small, r.kernel, r.tolerance * scale)) << r.name;
  for (const auto& [name, format] : {std::pair<const char*, MeshIO::Format>{"scene.iv", MeshIO::Inventor},
                                     {"scene.wrl", MeshIO::VRML}, {"scene.x3d", MeshIO::X3D}}) {
    std::ostringstream out;
    const MeshOutput writer(small);
    ASSERT_TRUE(format == MeshIO::X3D    ? writer.SaveX3D(out)
                : format == MeshIO::VRML ? writer.SaveVRML(out)
                                         : writer.SaveInventor(out))
        << name;
    std::vector<float> written, expected;
    for (const MeshPoint& p : small.GetPointArray()) expected.insert(expected.end(), {p.x, p.y, p.z});
    // The numbers of the point list, as the file gives them.
    const std::string text = out.str();
    const std::size_t from = text.find(format == MeshIO::X3D ? "point=\"" : format == MeshIO::VRML ? "point [" : "point [ ");
    ASSERT_NE(from, std::string::npos) << name;
    std::string_view rest = std::string_view(text).substr(text.find_first_of("[\"", from) + 1);
    for (std::size_t k = 0; k < expected.size(); ++k) {
      rest.remove_prefix(std::min(rest.size(), rest.find_first_not_of(" ,\n")));
      float v = 0;
      ASSERT_TRUE(TextParsing::ReadFloat(rest, v, ",")) << name << " number " << k;
      written.push_back(v);
    }
    EXPECT_EQ(written, expected) << name;
  }
}

TEST(MeshPeers, PeerFilesAreReadByUs) {
  const std::string dir = meshtest::scratch();
  const MeshKernel original = reference();
  // The reference triangles for the peers, in the text they read.
  std::ostringstream text;
  text.precision(9);
  for (unsigned long i = 0; i < original.CountFacets(); ++i) {
    const MeshGeomFacet f = original.GetFacet(i);
    for (const Vector3f& p : f.points) text << p.x << " " << p.y << " " << p.z << " ";
    text << "\n";
  }
  meshtest::writeFile(dir + "/reference.txt", text.str());
  ASSERT_EQ(meshtest::run({KORVAN_PYTHON3, Peers, "write", dir + "/reference.txt", dir},
                          dir + "/peers.log", 300),
            0)
      << meshtest::readFile(dir + "/peers.log");
  ASSERT_TRUE(MeshOutput(original).SaveAny((dir + "/ours.stl").c_str(), MeshIO::BinarySTL));
  EXPECT_EQ(admesh({"--write-ascii-stl=" + dir + "/admesh-ascii.stl",
                    "--write-binary-stl=" + dir + "/admesh-binary.stl",
                    "--write-off=" + dir + "/admesh.off", dir + "/ours.stl"},
                   dir)
                .exitCode,
            0);
  struct File {
    const char* name;
    float tolerance;
  };
  const File files[] = {
      {"meshio-binary.stl", 1e-5f}, {"meshio-ascii.stl", 1e-5f}, {"meshio.obj", 1e-5f},
      {"meshio-binary.ply", 1e-5f}, {"meshio-ascii.ply", 1e-5f}, {"meshio.off", 1e-5f},
      {"meshio.bdf", 1e-4f},        {"vtk-binary.stl", 1e-5f},   {"vtk-ascii.stl", 1e-4f},
      {"vtk-binary.ply", 1e-5f},    {"vtk-ascii.ply", 1e-4f},    {"vtk.obj", 1e-4f},
      {"gmsh.stl", 1e-4f},          {"gmsh.bdf", 1e-4f},         {"gmsh-free.bdf", 1e-4f},
      {"gmsh-large.bdf", 1e-5f},    {"admesh-ascii.stl", 1e-4f},
      {"admesh-binary.stl", 1e-5f}, {"admesh.off", 1e-4f},        {"vtk.iv", 1e-4f}};
  for (const File& f : files) {
    MeshKernel read;
    meshtest::ConsoleCapture console;
    ASSERT_TRUE(MeshInput(read).LoadAny((dir + "/" + f.name).c_str()))
        << f.name << ": " << console.errors;
    EXPECT_TRUE(meshtest::sameTriangles(original, read, f.tolerance)) << f.name;
  }
}

namespace {

// The box of the peer tests: sides of exact binary lengths, away from the origin.
const float BoxSize[3] = {1.25f, 0.5f, 2.0f};
const float BoxOrigin[3] = {3.5f, -7.25f, 0.125f};

// Whether a mesh read from a file is that box: twelve facets, each half of its side and facing
// out of the box, enclosing the box's volume.
::testing::AssertionResult isTheBox(const MeshKernel& read) {
  if (read.CountFacets() != 12ul)
    return ::testing::AssertionFailure() << read.CountFacets() << " facets";
  double volume = 0;
  for (unsigned long i = 0; i < read.CountFacets(); ++i) {
    const MeshGeomFacet f = read.GetFacet(i);
    const Viraz::Vector3<double> p[3] = {{f.points[0].x, f.points[0].y, f.points[0].z},
                                         {f.points[1].x, f.points[1].y, f.points[1].z},
                                         {f.points[2].x, f.points[2].y, f.points[2].z}};
    const Viraz::Vector3<double> n = (p[1] - p[0]) % (p[2] - p[0]);
    volume += (p[0] * n) / 6.0;
    // The side the facet lies on: the axis of its normal; outward when the normal points
    // away from the box's middle.
    int axis = 0;
    for (int a = 1; a < 3; ++a)
      if (std::fabs(n[a]) > std::fabs(n[axis])) axis = a;
    const double exactArea = 0.5 * BoxSize[(axis + 1) % 3] * BoxSize[(axis + 2) % 3];
    if (std::fabs(0.5 * n.Length() - exactArea) > 1e-6)
      return ::testing::AssertionFailure() << "facet " << i << " has the area " << 0.5 * n.Length();
    const Viraz::Vector3<double> centroid = (p[0] + p[1] + p[2]) / 3.0;
    const double middle = BoxOrigin[axis] + 0.5 * BoxSize[axis];
    if (n[axis] * (centroid[axis] - middle) <= 0.0)
      return ::testing::AssertionFailure() << "facet " << i << " faces in";
  }
  const double exactVolume = double(BoxSize[0]) * BoxSize[1] * BoxSize[2];
  if (std::fabs(volume - exactVolume) > 1e-6)
    return ::testing::AssertionFailure() << "volume " << volume;
  return ::testing::AssertionSuccess();
}

}  // namespace

// As each peer reads the box, the enclosed volume is the box's, and every facet is half of its
// side, facing out of the box.
TEST(MeshPeers, PeersMeasureTheBoxExactly) {
  const std::string dir = meshtest::scratch();
  const MeshKernel box = meshtest::box(BoxSize[0], BoxSize[1], BoxSize[2],
                                       Vector3f(BoxOrigin[0], BoxOrigin[1], BoxOrigin[2]));
  std::vector<Reading> readings;
  ASSERT_TRUE(writeAndLetThePeersRead(box, dir, readings));
  for (const Reading& r : readings) EXPECT_TRUE(isTheBox(r.kernel)) << r.name;
}

// The box as six outward quadrilaterals, written by meshio (OBJ, Nastran with large-field GRID*
// cards and CQUAD4, PLY in both encodings) and by VTK (OBJ, PLY, Inventor): each file reads as
// the box, every quadrilateral as two facets facing the way it does.
TEST(MeshPeers, PeerQuadrilateralsAreReadAsTheirTwoTriangles) {
  const std::string dir = meshtest::scratch();
  auto triple = [](const float v[3]) {
    return "np.array([" + std::to_string(v[0]) + ", " + std::to_string(v[1]) + ", " +
           std::to_string(v[2]) + "])\n";
  };
  const std::string script =
      "import sys, warnings, meshio, vtk, numpy as np\n"
      "warnings.simplefilter('ignore')\n"
      "o = " + triple(BoxOrigin) + "s = " + triple(BoxSize) +
      "points = np.array([o + s * [i & 1, (i >> 1) & 1, (i >> 2) & 1] for i in range(8)])\n"
      "# Counter-clockwise seen from outside.\n"
      "quads = np.array([[0, 2, 3, 1], [4, 5, 7, 6], [0, 1, 5, 4],\n"
      "                  [2, 6, 7, 3], [0, 4, 6, 2], [1, 3, 7, 5]])\n"
      "folder = sys.argv[1]\n"
      "mesh = meshio.Mesh(points, [('quad', quads)])\n"
      "meshio.write(folder + '/meshio-quads.obj', mesh)\n"
      "meshio.write(folder + '/meshio-quads.bdf', mesh)\n"
      "meshio.write(folder + '/meshio-quads-ascii.ply', mesh, binary=False)\n"
      "meshio.write(folder + '/meshio-quads-binary.ply', mesh, binary=True)\n"
      "poly = vtk.vtkPolyData()\n"
      "vp = vtk.vtkPoints()\n"
      "for p in points: vp.InsertNextPoint(*p)\n"
      "cells = vtk.vtkCellArray()\n"
      "for q in quads: cells.InsertNextCell(4, [int(i) for i in q])\n"
      "poly.SetPoints(vp)\n"
      "poly.SetPolys(cells)\n"
      "writers = ((vtk.vtkOBJWriter, 'vtk-quads.obj'), (vtk.vtkPLYWriter, 'vtk-quads.ply'),\n"
      "           (vtk.vtkIVWriter, 'vtk-quads.iv'))\n"
      "for kind, name in writers:\n"
      "    w = kind()\n"
      "    w.SetFileName(folder + '/' + name)\n"
      "    w.SetInputData(poly)\n"
      "    w.Write()\n";
  std::string output;
  ASSERT_EQ(meshtest::runPython(dir, script, output, {dir}), 0) << output;
  for (const char* name :
       {"meshio-quads.obj", "meshio-quads.bdf", "meshio-quads-ascii.ply", "meshio-quads-binary.ply",
        "vtk-quads.obj", "vtk-quads.ply", "vtk-quads.iv"}) {
    MeshKernel read;
    meshtest::ConsoleCapture console;
    ASSERT_TRUE(MeshInput(read).LoadAny((dir + "/" + name).c_str()))
        << name << ": " << console.errors;
    EXPECT_TRUE(isTheBox(read)) << name;
  }
}

// meshio writes the normal of a facet without area as "nan nan nan" in an ASCII STL; the file
// is read with that facet, as meshio, VTK and admesh read it.
TEST(MeshPeers, MeshioStlWithAFacetWithoutAreaIsRead) {
  const std::string dir = meshtest::scratch();
  const MeshKernel box = meshtest::box(1.25f, 0.5f, 2.0f, Vector3f(3.5f, -7.25f, 0.125f));
  std::ostringstream points;
  points.precision(9);
  for (const MeshPoint& p : box.GetPointArray()) points << "[" << p.x << "," << p.y << "," << p.z << "],";
  std::ostringstream cells;
  for (const MeshFacet& f : box.GetFacetArray())
    cells << "[" << f.pointIndices[0] << "," << f.pointIndices[1] << "," << f.pointIndices[2] << "],";
  // Beside the box, a sliver whose three corners lie on one line.
  const std::string script =
      "import sys, warnings, meshio, numpy as np\n"
      "warnings.simplefilter('ignore')\n"
      "points = np.array([" + points.str() + "[10, 0, 0], [11, 0, 0], [12, 0, 0]])\n"
      "cells = np.array([" + cells.str() + "[8, 9, 10]])\n"
      "meshio.write(sys.argv[1], meshio.Mesh(points, [('triangle', cells)]), binary=False)\n"
      "print(sum('nan' in line for line in open(sys.argv[1])))\n";
  std::string output;
  ASSERT_EQ(meshtest::runPython(dir, script, output, {dir + "/meshio.stl"}), 0) << output;
  ASSERT_EQ(output, "1\n");
  MeshKernel read;
  meshtest::ConsoleCapture console;
  ASSERT_TRUE(MeshInput(read).LoadAny((dir + "/meshio.stl").c_str())) << console.errors;
  ASSERT_EQ(read.CountFacets(), 13ul);
  // The box comes back as it was, the sliver beside it.
  std::vector<unsigned long> sliver;
  for (unsigned long i = 0; i < read.CountFacets(); ++i)
    if (read.GetFacet(i).points[0].x >= 10.0f) sliver.push_back(i);
  ASSERT_EQ(sliver.size(), 1u);
  read.DeleteFacets(sliver);
  EXPECT_TRUE(meshtest::sameTriangles(box, read, 1e-6f));
  EXPECT_NEAR(read.GetVolume(), 1.25, 1e-6);
}

// meshio writes point values that are not finite as "nan" in an ASCII PLY (here the normal of a
// point that no face uses); the file is read as meshio and VTK read it.
TEST(MeshPeers, MeshioAsciiPlyWithNanNormalsIsRead) {
  const std::string dir = meshtest::scratch();
  const std::string script =
      "import sys, warnings, meshio, numpy as np\n"
      "warnings.simplefilter('ignore')\n"
      "points = np.array([[0, 0, 0], [1, 0, 0], [0, 1, 0], [0, 0, 1], [5, 5, 5]], dtype=float)\n"
      "cells = np.array([[0, 2, 1], [0, 1, 3], [1, 2, 3], [2, 0, 3]])\n"
      "n = np.tile([0.0, 0.0, 1.0], (5, 1)); n[4] = np.nan\n"
      "mesh = meshio.Mesh(points, [('triangle', cells)], point_data={'nx': n[:, 0], 'ny': n[:, 1], 'nz': n[:, 2]})\n"
      "meshio.write(sys.argv[1], mesh, binary=False)\n"
      "print(sum('nan' in line for line in open(sys.argv[1])))\n";
  std::string output;
  ASSERT_EQ(meshtest::runPython(dir, script, output, {dir + "/meshio.ply"}), 0) << output;
  ASSERT_NE(output.find("1\n"), std::string::npos) << output;
  MeshKernel read;
  meshtest::ConsoleCapture console;
  ASSERT_TRUE(MeshInput(read).LoadAny((dir + "/meshio.ply").c_str())) << console.errors;
  EXPECT_EQ(read.CountPoints(), 4ul);
  EXPECT_EQ(read.CountFacets(), 4ul);
  EXPECT_NEAR(read.GetVolume(), 1.0 / 6.0, 1e-7);
}

// Binary STL files whose size does not match their header: CAD programs start the header with
// "solid" and the part's name, writers that stream their facets leave the count at 0, and some
// pad the file. Each is read as binary, with the triangles VTK's reader reads; a file shorter
// than its count, or with bytes after a count of 0 that are no whole triangles, is refused and
// the mesh stays as it was.
TEST(MeshPeers, BinaryStlWhoseSizeDoesNotMatchItsHeader) {
  const std::string dir = meshtest::scratch();
  const MeshKernel original = reference();
  auto binary = [&](const std::string& header) {
    const std::string before = MeshOutput::GetSTLHeaderData();
    MeshOutput::SetSTLHeaderData(header);
    MeshOutput(original).SaveAny((dir + "/source.stl").c_str(), MeshIO::BinarySTL);
    MeshOutput::SetSTLHeaderData(before);
    return meshtest::readFile(dir + "/source.stl");
  };
  const std::string named = binary("solid Part1 exported by a CAD program");
  const std::string plain = binary("streamed facets");
  auto countZero = [](std::string bytes) { return bytes.replace(80, 4, std::string(4, '\0')); };
  const struct {
    const char* name;
    std::string bytes;
    const char* warning;  // read with this warning, or refused when null
  } cases[] = {
      {"named.stl", named, ""},
      {"named-padded.stl", named + std::string(2, '\0'), ""},
      {"named-count0.stl", countZero(named), "no facet count (0)"},
      {"count0.stl", countZero(plain), "no facet count (0)"},
      {"named-short.stl", named.substr(0, named.size() - 30), nullptr},
      {"count0-stray.stl", countZero(plain) + "1234567", nullptr},
  };
  std::string jobs = "[";
  for (const auto& c : cases) {
    meshtest::writeFile(dir + "/" + c.name, c.bytes);
    MeshKernel k = meshtest::box();
    meshtest::ConsoleCapture console;
    const bool read = MeshInput(k).LoadAny((dir + "/" + c.name).c_str());
    if (!c.warning) {
      EXPECT_FALSE(read) << c.name;
      EXPECT_NE(console.errors.find(c.name), std::string::npos) << c.name;
      EXPECT_EQ(k.CountFacets(), 12u) << c.name;
      continue;
    }
    ASSERT_TRUE(read) << c.name << ": " << console.errors;
    EXPECT_TRUE(meshtest::sameTriangles(original, k)) << c.name;
    if (*c.warning)
      EXPECT_NE(console.warnings.find(c.warning), std::string::npos) << c.name << ": " << console.warnings;
    else
      EXPECT_EQ(console.warnings, "") << c.name;
    if (jobs.size() > 1) jobs += ",";
    jobs += "[\"vtkstl\"," + quoted(dir + "/" + c.name) + "," + quoted(dir + "/" + c.name + ".txt") + "]";
  }
  meshtest::writeFile(dir + "/jobs.json", jobs + "]");
  ASSERT_EQ(meshtest::run({KORVAN_PYTHON3, Peers, "read", dir + "/jobs.json"}, dir + "/peers.log", 300), 0)
      << meshtest::readFile(dir + "/peers.log");
  for (const auto& c : cases) {
    if (!c.warning) continue;
    MeshKernel vtk;
    std::string problem;
    ASSERT_TRUE(trianglesOf(dir + "/" + c.name + ".txt", vtk, problem)) << c.name << ": " << problem;
    EXPECT_TRUE(meshtest::sameTriangles(original, vtk, 1e-6f)) << c.name;
  }
}

// gmsh writes a binary STL of one solid per surface as the solids one after the other, each
// behind a header and a count of its own, and reads every solid of it. Each is read, facet for
// facet as the ASCII file of one solid per surface gmsh writes beside it, and as many facets as
// gmsh finds, where the first solid alone was read (of a box, the facets of one side).
TEST(MeshPeers, EveryBinarySolidOfAGmshFileIsRead) {
  const std::string dir = meshtest::scratch();
  const std::string script =
      "import sys, gmsh\n"
      "folder = sys.argv[1]\n"
      "gmsh.initialize(['peer', '-nopopup'])\n"
      "gmsh.option.setNumber('General.Terminal', 0)\n"
      "gmsh.model.occ.addBox(0.5, -1, 2, 1, 2, 3)\n"
      "gmsh.model.occ.synchronize()\n"
      "gmsh.option.setNumber('Mesh.MeshSizeMax', 0.7)\n"
      "gmsh.model.mesh.generate(2)\n"
      "gmsh.option.setNumber('Mesh.StlOneSolidPerSurface', 1)\n"
      "gmsh.write(folder + '/solids-ascii.stl')\n"
      "gmsh.option.setNumber('Mesh.Binary', 1)\n"
      "gmsh.write(folder + '/solids-binary.stl')\n"
      "gmsh.clear()\n"
      "gmsh.merge(folder + '/solids-binary.stl')\n"
      "print(sum(len(tags) for tags in gmsh.model.mesh.getElements(2)[1]))\n"
      "gmsh.finalize()\n";
  std::string output;
  ASSERT_EQ(meshtest::runPython(dir, script, output, {dir}), 0) << output;
  const unsigned long gmshFacets = std::stoul(output);
  MeshKernel ascii, binary;
  meshtest::ConsoleCapture console;
  ASSERT_TRUE(MeshInput(ascii).LoadAny((dir + "/solids-ascii.stl").c_str())) << console.errors;
  ASSERT_TRUE(MeshInput(binary).LoadAny((dir + "/solids-binary.stl").c_str())) << console.errors;
  EXPECT_EQ(binary.CountFacets(), gmshFacets);
  EXPECT_TRUE(meshtest::sameTriangles(ascii, binary));
  EXPECT_NEAR(binary.GetSurface(), 22.0, 1e-4);
  EXPECT_NEAR(binary.GetVolume(), 6.0, 1e-4);
}

// Per-point colours in both PLY encodings, as VTK's PLY reader reads them: every point with its
// coordinates and its red, green and blue bytes, the colours chosen as whole bytes.
TEST(MeshPeers, PlyColoursAreReadByVtk) {
  const std::string dir = meshtest::scratch();
  const MeshKernel k = meshtest::fromTriangles({{Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)},
                                                {Vector3f(1, 0, 0), Vector3f(1, 1, 0), Vector3f(0, 1, 0)},
                                                {Vector3f(0, 0, 0), Vector3f(0, 1, 0), Vector3f(0.5f, 0.5f, 2)}});
  Material colours;
  colours.binding = MeshIO::PerVertex;
  std::ostringstream expected;
  for (unsigned long i = 0; i < k.CountPoints(); ++i) {
    const int r = static_cast<int>(255 - 40 * i), g = static_cast<int>(17 * i), b = i % 2 ? 255 : 0;
    colours.colors.push_back(Color(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f));
    const MeshPoint& p = k.GetPoint(i);
    expected << p.x << ' ' << p.y << ' ' << p.z << ' ' << r << ' ' << g << ' ' << b << '\n';
  }
  const std::string script =
      "import sys, vtk\n"
      "r = vtk.vtkPLYReader(); r.SetFileName(sys.argv[1]); r.Update(); o = r.GetOutput()\n"
      "c = o.GetPointData().GetScalars()\n"
      "print('CELLS', o.GetNumberOfCells())\n"
      "for i in range(o.GetNumberOfPoints()):\n"
      "    p = o.GetPoint(i)\n"
      "    print('%g %g %g %d %d %d' % (p[0], p[1], p[2], c.GetValue(3 * i), c.GetValue(3 * i + 1), c.GetValue(3 * i + 2)))\n";
  for (const MeshIO::Format format : {MeshIO::AsciiPLY, MeshIO::BinaryPLY}) {
    SCOPED_TRACE(format == MeshIO::AsciiPLY ? "ASCII" : "binary");
    const std::string file = dir + (format == MeshIO::AsciiPLY ? "/colours-ascii.ply" : "/colours-binary.ply");
    ASSERT_TRUE(MeshOutput(k, &colours).SaveAny(file.c_str(), format));
    std::string output;
    ASSERT_EQ(meshtest::runPython(dir, script, output, {file}), 0) << output;
    const size_t cells = output.find("CELLS 3\n");
    ASSERT_NE(cells, std::string::npos) << output;
    EXPECT_EQ(output.substr(cells + 8), expected.str());
  }
}

// Colours a caller set beyond 0 to 1 or to no number at all, written per point as ASCII and
// binary PLY and as VRML: VTK's PLY reader and meshio read every point and facet with each
// component as the byte of its value held within 0 to 1 (the part of 255 it gives, rounded
// down); VTK's VRML importer, which keeps the colours as bytes of its own, within one of that.
TEST(MeshPeers, PeersReadColoursHeldWithinTheirScale) {
  const std::string dir = meshtest::scratch();
  const MeshKernel box = meshtest::box(1, 2, 3);
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const float components[] = {1.5f, -0.25f, nan, 0.5f, inf, -inf, 1.0f, 0.0f, 0.2f, 2.0f, -1.0f, 0.75f};
  Material perVertex;
  perVertex.binding = MeshIO::PerVertex;
  for (unsigned long i = 0; i < box.CountPoints(); ++i)
    perVertex.colors.emplace_back(components[i % 12], components[(i + 4) % 12], components[(i + 8) % 12], 1.0f);
  for (const auto& [file, format] : {std::pair<const char*, MeshIO::Format>{"ascii.ply", MeshIO::AsciiPLY},
                                     {"binary.ply", MeshIO::BinaryPLY}, {"scene.wrl", MeshIO::VRML}})
    ASSERT_TRUE(MeshOutput(box, &perVertex).SaveAny((dir + "/" + file).c_str(), format)) << file;
  // Each reading as a line "FILE:READER POINTS FACETS R G B R G B ...". meshio reads the uchar
  // properties of a binary PLY as signed bytes, taken back here to 0 to 255; VTK's VRML importer
  // gives each point an index into a table of the colours.
  const std::string script =
      "import sys, meshio, vtk\n"
      "d = sys.argv[1]\n"
      "def line(name, points, facets, colours):\n"
      "    print(name, points, facets, *colours)\n"
      "for f in ('ascii.ply', 'binary.ply'):\n"
      "    r = vtk.vtkPLYReader()\n"
      "    r.SetFileName(d + '/' + f)\n"
      "    r.Update()\n"
      "    o = r.GetOutput()\n"
      "    s = o.GetPointData().GetScalars()\n"
      "    line(f + ':vtk', o.GetNumberOfPoints(), o.GetNumberOfPolys(),\n"
      "         [int(s.GetComponent(i, k)) for i in range(s.GetNumberOfTuples()) for k in range(3)])\n"
      "    m = meshio.read(d + '/' + f)\n"
      "    line(f + ':meshio', len(m.points), sum(len(c.data) for c in m.cells),\n"
      "         [int(m.point_data[k][i]) % 256 for i in range(len(m.points)) for k in ('red', 'green', 'blue')])\n"
      "i = vtk.vtkVRMLImporter()\n"
      "i.SetFileName(d + '/scene.wrl')\n"
      "i.Update()\n"
      "a = i.GetRenderer().GetActors()\n"
      "a.InitTraversal()\n"
      "p = a.GetNextActor().GetMapper()\n"
      "p.Update()\n"
      "o = p.GetInput()\n"
      "s = o.GetPointData().GetScalars()\n"
      "t = p.GetLookupTable()\n"
      "line('scene.wrl:vtk', o.GetNumberOfPoints(), o.GetNumberOfPolys(),\n"
      "     [round(t.GetTableValue(int(s.GetTuple1(i)))[k] * 255) for i in range(o.GetNumberOfPoints())\n"
      "      for k in range(3)])\n";
  ASSERT_EQ(meshtest::run({KORVAN_PYTHON3, "-c", script, dir}, dir + "/colours.txt"), 0)
      << meshtest::readFile(dir + "/colours.txt");
  const auto held = [](float c) { return c > 0.0f ? std::min(c, 1.0f) : 0.0f; };
  std::istringstream readings(meshtest::readFile(dir + "/colours.txt"));
  std::set<std::string> names;
  for (std::string line; std::getline(readings, line);) {
    std::istringstream words(line);
    std::string name;
    unsigned long points = 0, facets = 0;
    words >> name >> points >> facets;
    SCOPED_TRACE(line);
    names.insert(name);
    EXPECT_EQ(points, box.CountPoints());
    EXPECT_EQ(facets, box.CountFacets());
    const bool vrml = name.rfind("scene.wrl", 0) == 0;
    for (unsigned long i = 0; i < box.CountPoints(); ++i) {
      const Color& c = perVertex.colors[i];
      for (const float component : {c.r, c.g, c.b}) {
        long value = -1;
        ASSERT_TRUE(words >> value) << "point " << i;
        if (vrml)
          EXPECT_NEAR(value, held(component) * 255.0f, 1.0) << "point " << i << " of " << component;
        else
          EXPECT_EQ(value, static_cast<long>(held(component) * 255.0f)) << "point " << i << " of " << component;
      }
    }
  }
  EXPECT_EQ(names, (std::set<std::string>{"ascii.ply:vtk", "ascii.ply:meshio", "binary.ply:vtk", "binary.ply:meshio",
                                          "scene.wrl:vtk"}));
}

// A VRML scene's colour bound once for the whole mesh or once per facet, set beyond 0 to 1 or
// to no number: VTK's VRML importer reads the scene with every point and facet, the overall
// colour as the material's diffuse colour and the facets' colours as its table, each component
// the value held within 0 to 1 (to the file's three decimals; the table keeps bytes, so within
// one 255th).
TEST(MeshPeers, VrmlOverallAndFacetColoursAreReadHeldWithinTheirScale) {
  const MeshKernel box = meshtest::box(1, 2, 3);
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const float components[] = {1.5f, -0.25f, nan, 0.5f, inf, -inf, 1.0f, 0.0f, 0.2f, 2.0f, -1.0f, 0.75f};
  struct Case {
    const char* name;
    MeshIO::Binding binding;
    unsigned long colours;
    double tolerance;
  };
  for (const Case& c :
       {Case{"overall", MeshIO::Overall, 1, 5e-4}, Case{"facets", MeshIO::PerFace, box.CountFacets(), 1.0 / 255}}) {
    SCOPED_TRACE(c.name);
    const std::string dir = meshtest::scratch();
    Material colours;
    colours.binding = c.binding;
    for (unsigned long i = 0; i < c.colours; ++i)
      colours.colors.emplace_back(components[(i + 1) % 12], components[(i + 5) % 12], components[(i + 9) % 12], 1.0f);
    ASSERT_TRUE(MeshOutput(box, &colours).SaveAny((dir + "/scene.wrl").c_str(), MeshIO::VRML));
    // "POINTS FACETS R G B ...": the diffuse colour of a mesh of one colour, else the table.
    const std::string script =
        "import sys, vtk\n"
        "i = vtk.vtkVRMLImporter()\n"
        "i.SetFileName(sys.argv[1] + '/scene.wrl')\n"
        "i.Update()\n"
        "a = i.GetRenderer().GetActors()\n"
        "a.InitTraversal()\n"
        "actor = a.GetNextActor()\n"
        "p = actor.GetMapper()\n"
        "p.Update()\n"
        "o = p.GetInput()\n"
        "t = p.GetLookupTable()\n"
        "rgb = [t.GetTableValue(k)[j] for k in range(t.GetNumberOfTableValues()) for j in range(3)]\n"
        "if sys.argv[2] == 'overall': rgb = list(actor.GetProperty().GetDiffuseColor())\n"
        "print(o.GetNumberOfPoints(), o.GetNumberOfPolys(), *(repr(x) for x in rgb))\n";
    ASSERT_EQ(meshtest::run({KORVAN_PYTHON3, "-c", script, dir, c.name}, dir + "/colours.txt"), 0)
        << meshtest::readFile(dir + "/colours.txt");
    const std::string output = meshtest::readFile(dir + "/colours.txt");
    SCOPED_TRACE(output);
    std::istringstream words(output);
    words.imbue(std::locale::classic());
    unsigned long points = 0, facets = 0;
    ASSERT_TRUE(words >> points >> facets);
    EXPECT_EQ(points, box.CountPoints());
    EXPECT_EQ(facets, box.CountFacets());
    const auto held = [](float x) { return x > 0.0f ? std::min(x, 1.0f) : 0.0f; };
    for (unsigned long i = 0; i < c.colours; ++i) {
      const Color& colour = colours.colors[i];
      for (const float component : {colour.r, colour.g, colour.b}) {
        double value = -1;
        ASSERT_TRUE(words >> value) << "colour " << i;
        EXPECT_NEAR(value, held(component), c.tolerance) << "colour " << i << " of " << component;
      }
    }
    double more = 0;
    EXPECT_FALSE(words >> more) << "more colours than set";
  }
}

// gmsh writes a deck of a meshed box with its tetrahedra, the triangles of its sides and the
// bars of an edge, each a physical group, as a volume mesh goes from one tool to another;
// meshio writes one of tetrahedra alone, and one of a quadrilateral beside a nine-node one and
// a pyramid under the names it gives them. The sides are read, and the elements that make no
// facet are named with their counts, where they were left out without a word and the deck of
// tetrahedra alone was refused as holding no element of a facet.
TEST(MeshPeers, NastranElementsOfNoSurfaceWrittenByThePeersAreNamed) {
  const std::string dir = meshtest::scratch();
  const std::string script =
      "import sys, gmsh, meshio, numpy as np\n"
      "folder = sys.argv[1]\n"
      "gmsh.initialize(['peer', '-nopopup'])\n"
      "gmsh.option.setNumber('General.Terminal', 0)\n"
      "gmsh.model.occ.addBox(0.5, -1, 2, 1, 2, 3)\n"
      "gmsh.model.occ.synchronize()\n"
      "gmsh.model.addPhysicalGroup(3, [1], 1)\n"
      "gmsh.model.addPhysicalGroup(2, [1, 2, 3, 4, 5, 6], 2)\n"
      "gmsh.model.addPhysicalGroup(1, [1], 3)\n"
      "gmsh.option.setNumber('Mesh.MeshSizeMax', 0.8)\n"
      "gmsh.model.mesh.generate(3)\n"
      "gmsh.write(folder + '/gmsh-volume.bdf')\n"
      "count = lambda dim, tag=-1: sum(len(tags) for tags in gmsh.model.mesh.getElements(dim, tag)[1])\n"
      "print(count(3), count(2), count(1, 1))\n"
      "gmsh.finalize()\n"
      "points = np.array([[0., 0, 0], [1, 0, 0], [0, 1, 0], [0, 0, 1]])\n"
      "meshio.write(folder + '/meshio-tetrahedron.bdf', meshio.Mesh(points, [('tetra', np.array([[0, 1, 2, 3]]))]))\n"
      "square = np.array([[0., 0, 0], [1, 0, 0], [1, 1, 0], [0, 1, 0], [.5, 0, 0], [1, .5, 0], [.5, 1, 0], [0, .5, 0],\n"
      "                   [.5, .5, 0], [.5, .5, 1]])\n"
      "meshio.write(folder + '/meshio-mixed.bdf', meshio.Mesh(square, [('quad', np.array([[0, 1, 2, 3]])),\n"
      "             ('quad9', np.array([list(range(9))])), ('pyramid', np.array([[0, 1, 2, 3, 9]]))]))\n";
  std::string output;
  ASSERT_EQ(meshtest::runPython(dir, script, output, {dir}), 0) << output;
  unsigned long tetrahedra = 0, triangles = 0, bars = 0;
  std::istringstream(output) >> tetrahedra >> triangles >> bars;
  ASSERT_GT(tetrahedra, 0u) << output;
  ASSERT_GT(bars, 0u) << output;
  {
    MeshKernel k;
    meshtest::ConsoleCapture console;
    ASSERT_TRUE(MeshInput(k).LoadAny((dir + "/gmsh-volume.bdf").c_str())) << console.errors;
    EXPECT_EQ(k.CountFacets(), triangles);
    EXPECT_NEAR(k.GetSurface(), 22.0, 1e-4);
    EXPECT_NEAR(k.GetVolume(), 6.0, 1e-4);
    const std::string named = std::to_string(bars) + " CBAR, " + std::to_string(tetrahedra) +
                              " CTETRA elements are no surface elements and are left out";
    EXPECT_NE(console.warnings.find(named), std::string::npos) << console.warnings;
  }
  {
    MeshKernel k;
    meshtest::ConsoleCapture console;
    EXPECT_FALSE(MeshInput(k).LoadAny((dir + "/meshio-tetrahedron.bdf").c_str()));
    EXPECT_EQ(k.CountFacets(), 0u);
    EXPECT_NE(console.errors.find("the deck's elements (1 CTETRA) are no surface elements"), std::string::npos)
        << console.errors;
  }
  {
    // meshio names nine-node quadrilaterals CQUAD9 and pyramids CPYRA.
    MeshKernel k;
    meshtest::ConsoleCapture console;
    ASSERT_TRUE(MeshInput(k).LoadAny((dir + "/meshio-mixed.bdf").c_str())) << console.errors;
    EXPECT_EQ(k.CountFacets(), 2u);
    EXPECT_NE(console.warnings.find("1 CQUAD9 shell elements are not read"), std::string::npos) << console.warnings;
    EXPECT_NE(console.warnings.find("1 CPYRA elements are no surface elements"), std::string::npos)
        << console.warnings;
  }
}

// Hand-written files that the peers read: each is read as they read it, where the reader took
// one spelling alone and refused the others.
TEST(MeshPeers, HandWrittenFilesAreReadAsThePeersReadThem) {
  const std::string dir = meshtest::scratch();
  const std::string plyBody =
      "format ascii 1.0\nelement vertex 4\nproperty float x\nproperty float y\nproperty float z\n"
      "element face 2\nproperty list uchar int vertex_indices\nend_header\n"
      "0 0 0\n1 0 0\n1 1 0\n0 1 0.5\n3 0 1 2\n3 0 2 3\n";
  auto crlf = [](const std::string& text) {
    std::string out;
    for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
  };
  const struct {
    const char* name;
    std::string text;
    std::vector<const char*> readers;
  } cases[] = {
      // Blanks or a tab behind the magic word of a PLY header.
      {"blank.ply", "ply \n" + plyBody, {"meshio", "vtkply"}},
      {"tab.ply", crlf("ply\t\n" + plyBody), {"meshio", "vtkply"}},
  };
  std::vector<PeerFile> files;
  for (const auto& c : cases) {
    meshtest::writeFile(dir + "/" + c.name, c.text);
    files.push_back(PeerFile{c.name, c.readers, 1e-6f});
  }
  std::vector<Reading> readings;
  ASSERT_TRUE(letThePeersRead(files, dir, readings));
  for (const auto& c : cases) {
    MeshKernel ours;
    meshtest::ConsoleCapture console;
    EXPECT_TRUE(MeshInput(ours).LoadAny((dir + "/" + c.name).c_str())) << c.name << ": " << console.errors;
    for (const Reading& r : readings)
      if (r.name.rfind(std::string(c.name) + " by ", 0) == 0) {
        EXPECT_GT(r.kernel.CountFacets(), 0u) << r.name;
        EXPECT_TRUE(meshtest::sameTriangles(r.kernel, ours, r.tolerance)) << r.name;
      }
  }
}
