#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cmath>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale>
#include <filesystem>
#include <optional>
#include <fstream>
#include <sstream>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>


#include "DocumentInfo.h"
#include "ExceptionHandler.h"
#include "FileWriter.h"
#include "IsolatedRead.h"
#include "../../../Base/tests/FullDisk.h"
#include "MeshCore/MeshBuilder.h"
#include "MeshCore/MeshInput.h"
#include "MeshCore/MeshKernel.h"
#include "MeshCore/MeshOutput.h"
#include "../../../Base/tests/OtherGroup.h"
#include "MeshCore/MeshTextParsing.h"
#include "MeshTestSupport.h"
#include "MutationSupport.h"
#include "ProgressPassing.h"
#include "TemporaryFiles.h"
#include "../../../Base/tests/SpecialFiles.h"

using namespace MeshCore;
using Vector3f = Viraz::Vector3<float>;

namespace {

// A mesh with coordinates that six digits would not keep.
MeshKernel sample() {
  MeshKernel k = meshtest::sphere(2, 1.2345679f, Vector3f(10.000001f, -3.3333333f, 0.1f));
  return k;
}

MeshKernel load(const std::string& path, bool& ok, Material* material = nullptr) {
  MeshKernel k;
  MeshInput reader(k, material);
  ok = reader.LoadAny(path.c_str());
  return k;
}

std::string saveFailure(const MeshKernel& k, const std::string& path, MeshIO::Format format) {
  try {
    MeshOutput(k).SaveAny(path.c_str(), format);
  } catch (const Viraz::ExceptionFiles& e) {
    return e.what();
  }
  return std::string();
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) result.push_back(line);
  return result;
}

}  // namespace

TEST(MeshFormats, EveryWriterReadsBackWithTheSameTriangles) {
  const std::string dir = meshtest::scratch();
  const MeshKernel original = sample();
  struct Case {
    const char* file;
    MeshIO::Format format;
    float tolerance;
  };
  const Case cases[] = {{"binary.stl", MeshIO::BinarySTL, 0},  {"ascii.ast", MeshIO::AsciiSTL, 0},
                        {"text.stl", MeshIO::AsciiSTL, 0},      {"mesh.obj", MeshIO::OBJ, 0},
                        {"mesh.off", MeshIO::OFF, 0},           {"ascii.ply", MeshIO::AsciiPLY, 0},
                        {"binary.ply", MeshIO::BinaryPLY, 0},   {"kernel.bms", MeshIO::BMS, 0},
                        {"deck.bdf", MeshIO::Nastran, 2e-3f},   {"scene.iv", MeshIO::Inventor, 1e-5f}};
  for (const Case& c : cases) {
    const std::string path = dir + "/" + c.file;
    ASSERT_TRUE(MeshOutput(original).SaveAny(path.c_str(), c.format)) << c.file;
    bool ok = false;
    const MeshKernel back = load(path, ok);
    ASSERT_TRUE(ok) << c.file;
    EXPECT_TRUE(meshtest::sameTriangles(original, back, c.tolerance)) << c.file;
  }
  EXPECT_EQ(std::filesystem::file_size(dir + "/binary.stl"), 84u + 50u * original.CountFacets());
  // The exact float texts, not six digits.
  EXPECT_NE(meshtest::readFile(dir + "/mesh.obj").find("10.000001"), std::string::npos);
}

TEST(MeshFormats, MeshNodeTextRoundTrip) {
  const MeshKernel original = sample();
  std::stringstream text;
  MeshOutput writer(original);
  ASSERT_TRUE(writer.SaveMeshNode(text));
  MeshKernel back;
  MeshInput reader(back);
  ASSERT_TRUE(reader.LoadMeshNode(text));
  EXPECT_TRUE(meshtest::sameTriangles(original, back));
  std::stringstream empty;
  MeshOutput(MeshKernel()).SaveMeshNode(empty);
  EXPECT_EQ(empty.str(), "[\n]\n");
}

TEST(MeshFormats, WriterLayouts) {
  const MeshKernel one = meshtest::fromTriangles({{Vector3f(1, 2, 3), Vector3f(2, 2, 3), Vector3f(1, 3, 3)}});
  std::ostringstream stl;
  MeshOutput named(one);
  named.SetObjectName("Part1");
  ASSERT_TRUE(named.SaveAsciiSTL(stl));
  const std::vector<std::string> stlLines = lines(stl.str());
  ASSERT_EQ(stlLines.size(), 9u);
  EXPECT_EQ(stlLines.front(), "solid Part1");
  EXPECT_EQ(stlLines[1], "  facet normal 0 0 1");
  EXPECT_EQ(stlLines.back(), "endsolid Part1");

  std::ostringstream obj, off, nastran, python;
  MeshOutput writer(one);
  ASSERT_TRUE(writer.SaveOBJ(obj));
  EXPECT_EQ(lines(obj.str()).back(), "f 1 2 3");
  ASSERT_TRUE(writer.SaveOFF(off));
  EXPECT_EQ(lines(off.str())[1], "3 1 0");
  EXPECT_EQ(lines(off.str()).back(), "3 0 1 2");
  ASSERT_TRUE(writer.SaveNastran(nastran));
  const std::vector<std::string> deck = lines(nastran.str());
  EXPECT_EQ(deck.front(), "BEGIN BULK");
  EXPECT_EQ(deck[1], "GRID           1              1.      2.      3.");
  EXPECT_EQ(deck[4], "CTRIA3         1       1       1       2       3");
  EXPECT_EQ(deck.back(), "ENDDATA");
  ASSERT_TRUE(writer.SavePython(python));
  EXPECT_EQ(lines(python.str())[1], "[1.0,2.0,3.0],[2.0,2.0,3.0],[1.0,3.0,3.0],");
  {
    // A triangle of a tenth of a millimetre in metres, read by Python: every coordinate is the
    // very float written.
    const std::string dir = meshtest::scratch();
    const std::array<Vector3f, 3> small = {Vector3f(1.2345679e-4f, -3.3333333e-4f, 0.1f),
                                           Vector3f(1.3e-4f, -3.3333333e-4f, 0.1f),
                                           Vector3f(1.2345679e-4f, -3.2e-4f, 0.1000001f)};
    std::ostringstream smallPython;
    ASSERT_TRUE(MeshOutput(meshtest::fromTriangles({small})).SavePython(smallPython));
    meshtest::writeFile(dir + "/faces.py", smallPython.str());
    std::string output;
    ASSERT_EQ(meshtest::runPython(dir,
                                  "import runpy, sys\n"
                                  "faces = runpy.run_path(sys.argv[1])['faces']\n"
                                  "print(' '.join(repr(float(v)) for p in faces for v in p))\n",
                                  output, {dir + "/faces.py"}),
              0)
        << output;
    std::string_view rest = output;
    std::vector<float> read, written;
    for (float v; TextParsing::ReadFloat(rest, v);) read.push_back(v);
    for (const Vector3f& p : small) written.insert(written.end(), {p.x, p.y, p.z});
    EXPECT_EQ(read, written) << output;
  }

  // Every real fits its eight columns, whatever its size.
  const MeshKernel wide = meshtest::fromTriangles(
      {{Vector3f(-100.0f, 123456.78f, -0.000012345f), Vector3f(1e9f, -1e-20f, 3.14159265f), Vector3f(-99999.9f, 0, 1)}});
  std::ostringstream wideDeck;
  ASSERT_TRUE(MeshOutput(wide).SaveNastran(wideDeck));
  for (const std::string& line : lines(wideDeck.str()))
    if (line.rfind("GRID", 0) == 0) {
      EXPECT_EQ(line.size(), 48u) << line;
    }
  std::istringstream wideIn(wideDeck.str());
  MeshKernel wideBack;
  ASSERT_TRUE(MeshInput(wideBack).LoadNastran(wideIn));
  EXPECT_TRUE(meshtest::sameTriangles(wide, wideBack, 1e4f));
  EXPECT_NEAR(wideBack.GetPoint(0).y / 123456.78f, 1.0f, 1e-5f);
  EXPECT_NEAR(wideBack.GetPoint(0).z / -0.000012345f, 1.0f, 1e-3f);

  std::ostringstream empty;
  EXPECT_FALSE(MeshOutput(MeshKernel()).SaveAsciiSTL(empty));
  EXPECT_TRUE(MeshOutput(MeshKernel()).SaveBinarySTL(empty));
  EXPECT_EQ(empty.str().size(), 84u);
}

TEST(MeshFormats, ColoursOfOffPlyAndVrml) {
  const MeshKernel one = meshtest::fromTriangles({{Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)}});
  Material perVertex;
  perVertex.binding = MeshIO::PerVertex;
  perVertex.colors = {Color(1, 0.5f, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1)};
  std::ostringstream off, ply;
  ASSERT_TRUE(MeshOutput(one, &perVertex).SaveOFF(off));
  EXPECT_EQ(lines(off.str())[0], "COFF");
  EXPECT_NE(off.str().find("0 0 0 255 127 0 255"), std::string::npos);
  ASSERT_TRUE(MeshOutput(one, &perVertex).SaveAsciiPLY(ply));
  EXPECT_NE(ply.str().find("property uchar red"), std::string::npos);

  std::istringstream offIn(off.str());
  MeshKernel back;
  Material colours;
  ASSERT_TRUE(MeshInput(back, &colours).LoadOFF(offIn));
  ASSERT_EQ(colours.colors.size(), 3u);
  EXPECT_NEAR(colours.colors[0].g, 127.0f / 255, 1e-6f);
  // A colour written as reals keeps its scale where a component has no point (1.0 as "1").
  std::istringstream reals("COFF\n3 1 0\n0 0 0 1 0.5 0 1\n1 0 0 255 127 0 255\n0 1 0 0.25 1 0 1\n3 0 1 2\n");
  Material mixed;
  ASSERT_TRUE(MeshInput(back, &mixed).LoadOFF(reals));
  ASSERT_EQ(mixed.colors.size(), 3u);
  const float expected[3][4] = {{1, 0.5f, 0, 1}, {1, 127.0f / 255, 0, 1}, {0.25f, 1, 0, 1}};
  for (int i = 0; i < 3; ++i) {
    const Color& c = mixed.colors[i];
    EXPECT_NEAR(c.r, expected[i][0], 1e-6f) << i;
    EXPECT_NEAR(c.g, expected[i][1], 1e-6f) << i;
    EXPECT_NEAR(c.b, expected[i][2], 1e-6f) << i;
    EXPECT_NEAR(c.a, expected[i][3], 1e-6f) << i;
  }

  // A component outside 0 to 1 (a colour set by a caller, not read from a file) is written as
  // the nearest byte in every format, so an ASCII and a binary PLY of one mesh agree and no
  // uchar property holds a number beyond 255 or below 0.
  Material outside;
  outside.binding = MeshIO::PerVertex;
  outside.colors = {Color(1.5f, -0.25f, 0.5f, 2.0f), Color(0, 1, 0, -1.0f),
                    Color(std::numeric_limits<float>::quiet_NaN(), 1, 0, 1)};
  std::ostringstream outsideOff, outsideAscii, outsideBinary;
  ASSERT_TRUE(MeshOutput(one, &outside).SaveOFF(outsideOff));
  EXPECT_EQ(lines(outsideOff.str())[2], "0 0 0 255 0 127 255");
  EXPECT_EQ(lines(outsideOff.str())[3], "1 0 0 0 255 0 0");
  EXPECT_EQ(lines(outsideOff.str())[4], "0 1 0 0 255 0 255");
  ASSERT_TRUE(MeshOutput(one, &outside).SaveAsciiPLY(outsideAscii));
  ASSERT_TRUE(MeshOutput(one, &outside).SaveBinaryPLY(outsideBinary));
  const std::vector<std::string> asciiLines = lines(outsideAscii.str());
  const size_t body = std::find(asciiLines.begin(), asciiLines.end(), "end_header") - asciiLines.begin() + 1;
  ASSERT_LT(body + 2, asciiLines.size());
  EXPECT_EQ(asciiLines[body], "0 0 0 255 0 127");
  EXPECT_EQ(asciiLines[body + 2], "0 1 0 0 255 0");
  const std::string binary = outsideBinary.str();
  const size_t start = binary.find("end_header\n") + 11;
  ASSERT_LE(start + 45, binary.size());
  for (int i = 0; i < 3; ++i) {
    std::istringstream words(asciiLines[body + i]);
    float x, y, z;
    int rgb[3];
    words >> x >> y >> z >> rgb[0] >> rgb[1] >> rgb[2];
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(static_cast<unsigned char>(binary[start + 15 * i + 12 + k]), rgb[k]) << i << ' ' << k;
  }
  // VRML takes the components as reals, each within 0 to 1 (a number that is not one would
  // leave a word that is no VRML number).
  std::ostringstream outsideVrml;
  ASSERT_TRUE(MeshOutput(one, &outside).SaveVRML(outsideVrml));
  const std::string vrmlText = outsideVrml.str();
  const size_t colourList = vrmlText.find("color [");
  ASSERT_NE(colourList, std::string::npos);
  EXPECT_NE(vrmlText.find("1.000 0.000 0.500,\n          0.000 1.000 0.000,\n          0.000 1.000 0.000\n", colourList),
            std::string::npos)
      << vrmlText.substr(colourList);

  meshtest::ConsoleCapture console;
  Material perFace;
  perFace.binding = MeshIO::PerFace;
  perFace.colors = {Color(1, 0, 0)};
  std::ostringstream plain, vrml;
  ASSERT_TRUE(MeshOutput(one, &perFace).SaveOFF(plain));
  EXPECT_EQ(lines(plain.str())[0], "OFF");
  EXPECT_NE(console.warnings.find("defined per face"), std::string::npos);
  ASSERT_TRUE(MeshOutput(one, &perFace).SaveVRML(vrml));
  EXPECT_NE(vrml.str().find("colorPerVertex FALSE"), std::string::npos);
  // A list that does not fit the facets is left out of the VRML file.
  perFace.colors.push_back(Color(0, 1, 0));
  std::ostringstream mismatched;
  ASSERT_TRUE(MeshOutput(one, &perFace).SaveVRML(mismatched));
  EXPECT_EQ(mismatched.str().find("colorPerVertex"), std::string::npos);
}

// The OFF keyword's prefixes name what a vertex line holds behind its coordinates: N a
// normal, C a colour, ST texture coordinates, in the order normal, colour, texture.
TEST(MeshFormats, OffVariantsWithNormalsColoursAndTexturesAreRead) {
  struct Case {
    const char* header;
    const char* behind[3];  // what follows the coordinates of each vertex
    bool colours;
  };
  const Case cases[] = {
      {"NOFF", {"0 0 1", "0 0 1", "nan nan nan"}, false},
      {"noff", {"0 0 1", "0 0 1", "0 0 1"}, false},
      {"STOFF", {"0 0", "1 0", "0 1"}, false},
      {"CNOFF", {"0 0 1 1 0.5 0 1", "0 0 1 0.0 1.0 0.0 1.0", "0 0 1 0.0 0.0 1.0 1.0"}, true},
      {"STCNOFF", {"0 0 1 255 127 0 255 0 0", "0 0 1 0 255 0 255 1 0", "0 0 1 0 0 255 255 0 1"}, true},
  };
  const float corners[3][3] = {{0.5f, 0, 0}, {1, 0.25f, 0}, {0, 1, 2}};
  for (const Case& c : cases) {
    std::string text = std::string(c.header) + "\n3 1 0\n";
    for (int i = 0; i < 3; ++i) {
      std::ostringstream line;
      line << corners[i][0] << ' ' << corners[i][1] << ' ' << corners[i][2] << ' ' << c.behind[i] << '\n';
      text += line.str();
    }
    text += "3 0 1 2\n";
    std::istringstream in(text);
    MeshKernel k;
    Material material;
    MeshInput reader(k, &material);
    ASSERT_TRUE(reader.LoadOFF(in)) << c.header << ": " << reader.GetError();
    ASSERT_EQ(k.CountFacets(), 1u) << c.header;
    for (int i = 0; i < 3; ++i) {
      const Vector3f p = k.GetPoint(k.GetFacetArray()[0].pointIndices[i]);
      EXPECT_EQ(p, Vector3f(corners[i][0], corners[i][1], corners[i][2])) << c.header << " corner " << i;
    }
    ASSERT_EQ(material.colors.size(), c.colours ? 3u : 0u) << c.header;
    if (c.colours) {
      EXPECT_NEAR(material.colors[0].g, c.header[0] == 'S' ? 127.0f / 255 : 0.5f, 1e-6f) << c.header;
      EXPECT_FLOAT_EQ(material.colors[2].b, 1.0f) << c.header;
    }
  }
  // The dimension variant (nOFF) and four coordinates (4OFF) are refused with the reason.
  for (const char* text : {"nOFF\n3\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n", "4OFF\n3 1 0\n0 0 0 1\n1 0 0 1\n0 1 0 1\n3 0 1 2\n"}) {
    std::istringstream in(text);
    MeshKernel k;
    MeshInput reader(k);
    EXPECT_FALSE(reader.LoadOFF(in)) << text;
    EXPECT_NE(reader.GetError().find("is not a supported OFF header"), std::string::npos) << reader.GetError();
  }
}

// Behind texture coordinates, a vertex colour is what comes before the last two numbers: three
// components or four, whole numbers or reals. The texture coordinates are neither its alpha nor
// a sign that the colour is given in reals.
TEST(MeshFormats, AnOffColourBeforeTextureCoordinatesIsReadAsWritten) {
  const struct {
    const char* header;
    const char* behind;  // what follows the coordinates of the first vertex
    float r, g, b, a;
  } cases[] = {
      {"STCOFF", "51 102 204 0.25 0.75", 0.2f, 0.4f, 0.8f, 1.0f},
      {"STCOFF", "51 102 204 153 0.25 0.75", 0.2f, 0.4f, 0.8f, 0.6f},
      {"STCOFF", "0.2 0.4 0.8 0.25 0.75", 0.2f, 0.4f, 0.8f, 1.0f},
      {"STCOFF", "0.2 0.4 0.8 0.6 1 0", 0.2f, 0.4f, 0.8f, 0.6f},
      {"STCNOFF", "0 0 1 51 102 204 0.5 0.5", 0.2f, 0.4f, 0.8f, 1.0f},
      {"STCOFF", "51 102 204 1 0", 0.2f, 0.4f, 0.8f, 1.0f},
  };
  for (const auto& c : cases) {
    const bool normals = std::string(c.header).find('N') != std::string::npos;
    const std::string rest = normals ? " 0 0 1 0 0 255 0 0\n" : " 0 0 255 0 0\n";
    const std::string text = std::string(c.header) + "\n3 1 0\n0 0 0 " + c.behind + "\n1 0 0" + rest + "0 1 0" +
                             rest + "3 0 1 2\n";
    std::istringstream in(text);
    MeshKernel k;
    Material material;
    MeshInput reader(k, &material);
    ASSERT_TRUE(reader.LoadOFF(in)) << c.behind << ": " << reader.GetError();
    ASSERT_EQ(material.colors.size(), 3u) << c.behind;
    const Color& first = material.colors[0];
    EXPECT_NEAR(first.r, c.r, 1e-6f) << c.behind;
    EXPECT_NEAR(first.g, c.g, 1e-6f) << c.behind;
    EXPECT_NEAR(first.b, c.b, 1e-6f) << c.behind;
    EXPECT_NEAR(first.a, c.a, 1e-6f) << c.behind;
    EXPECT_NEAR(material.colors[1].b, 1.0f, 1e-6f) << c.behind;
  }
}

TEST(MeshFormats, PlacementGoesIntoTheWrittenPoints) {
  const MeshKernel one = meshtest::fromTriangles({{Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)}});
  Viraz::Matrix4D move;
  move.move(Viraz::Vector3d(10, 0, 0));
  std::ostringstream obj, x3d, tiny;
  MeshOutput writer(one);
  writer.Transform(move);
  ASSERT_TRUE(writer.SaveOBJ(obj));
  EXPECT_EQ(lines(obj.str())[1], "v 11 0 0");
  ASSERT_TRUE(writer.SaveX3D(x3d));
  EXPECT_NE(x3d.str().find("translation='10.000000 0.000000 0.000000'"), std::string::npos);
  EXPECT_NE(x3d.str().find("\"0 0 0, 1 0 0, 0 1 0, \""), std::string::npos);
  Viraz::Matrix4D almost;
  almost[0][3] = 0.00005;
  MeshOutput unmoved(one);
  unmoved.Transform(almost);
  ASSERT_TRUE(unmoved.SaveOBJ(tiny));
  EXPECT_EQ(lines(tiny.str())[1], "v 1 0 0");
}

TEST(MeshFormats, NumbersAreWrittenInTheCLocaleWhateverTheProcessUses) {
  const std::string dir = meshtest::scratch();
  const MeshKernel k = meshtest::plane(40, 1.25f);
  const std::locale previous = std::locale::global(std::locale("de_DE.UTF-8"));
  std::setlocale(LC_ALL, "de_DE.UTF-8");
  for (const char* name : {"de.obj", "de.iv", "de.bdf", "de.ast", "de.off", "de.wrl"})
    ASSERT_TRUE(MeshOutput(k).SaveAny((dir + "/" + name).c_str()));
  std::setlocale(LC_ALL, "C");
  std::locale::global(previous);
  for (const char* name : {"de.obj", "de.iv", "de.bdf", "de.ast", "de.off", "de.wrl"}) {
    const std::string text = meshtest::readFile(dir + "/" + name);
    EXPECT_EQ(text.find("1,25"), std::string::npos) << name;   // no decimal comma
    EXPECT_EQ(text.find("1.681"), std::string::npos) << name;  // no grouping of the 1681 points
  }
  EXPECT_NE(meshtest::readFile(dir + "/de.iv").find("contains 1681 vertices and 3200 faces"), std::string::npos);
  EXPECT_NE(meshtest::readFile(dir + "/de.off").find("1681 3200 0"), std::string::npos);
  bool ok = false;
  EXPECT_TRUE(meshtest::sameTriangles(k, load(dir + "/de.obj", ok)));
  EXPECT_TRUE(meshtest::sameTriangles(k, load(dir + "/de.bdf", ok), 1e-4f));
}

TEST(MeshFormats, XmlFragmentThroughTheDocumentWriter) {
  const MeshKernel one = meshtest::fromTriangles({{Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)}});
  std::ostringstream out;
  Viraz::ZipFileWriter writer(out);
  MeshOutput(one).SaveXML(writer);
  std::ostringstream& stream = static_cast<std::ostringstream&>(writer.Stream());
  const std::string text = stream.str();
  EXPECT_NE(text.find("    <Points Count=\"3\">"), std::string::npos);
  EXPECT_NE(text.find("n0=\"18446744073709551615\""), std::string::npos);
  EXPECT_NE(text.find("    </Mesh>"), std::string::npos);
  EXPECT_EQ(writer.indent, 0);
}

TEST(MeshFormats, BinaryPlyInEitherByteOrderWithColours) {
  // Two points with colours in big-endian order, a third without, one triangle as a list of
  // unsigned shorts after a face property of another kind.
  auto be32 = [](std::string& out, const void* value) {
    const char* b = static_cast<const char*>(value);
    for (int i = 3; i >= 0; --i) out += b[i];
  };
  std::string ply = "ply\nformat binary_big_endian 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
                    "property float z\nproperty uchar red\nproperty uchar green\nproperty uchar blue\n"
                    "element face 1\nproperty int flags\nproperty list uchar ushort vertex_indices\nend_header\n";
  const float coords[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  for (int v = 0; v < 3; ++v) {
    for (float c : coords[v]) be32(ply, &c);
    ply += static_cast<char>(255);
    ply += static_cast<char>(v == 1 ? 255 : 0);
    ply += static_cast<char>(0);
  }
  const std::int32_t flags = 7;
  be32(ply, &flags);
  ply += static_cast<char>(3);
  for (unsigned short i : {0, 1, 2}) {
    ply += static_cast<char>(i >> 8);
    ply += static_cast<char>(i & 0xff);
  }
  std::istringstream in(ply);
  MeshKernel k;
  Material colours;
  ASSERT_TRUE(MeshInput(k, &colours).LoadPLY(in));
  ASSERT_EQ(k.CountFacets(), 1u);
  EXPECT_FLOAT_EQ(k.GetPoint(1).x, 1.0f);
  EXPECT_GT(k.GetFacet(0).GetNormal().z, 0.0f);
  ASSERT_EQ(colours.colors.size(), 3u);
  EXPECT_EQ(colours.binding, MeshIO::PerVertex);
  EXPECT_FLOAT_EQ(colours.colors[1].g, 1.0f);
  EXPECT_FLOAT_EQ(colours.colors[0].g, 0.0f);
}

TEST(MeshFormats, StlIsToldApartBySizeThenByText) {
  const std::string dir = meshtest::scratch();
  // A short ASCII file is read as ASCII.
  meshtest::writeFile(dir + "/short.stl",
                      "solid t\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1. 0 0\nvertex 0 1 0\n"
                      "endloop\nendfacet\nendsolid t\n");
  bool ok = false;
  MeshKernel k = load(dir + "/short.stl", ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(k.CountFacets(), 1u);
  // A binary file whose header starts with "solid" is still binary: its size says so.
  const MeshKernel cube = meshtest::box();
  MeshOutput::SetSTLHeaderData("solid but binary");
  ASSERT_TRUE(MeshOutput(cube).SaveAny((dir + "/solid.stl").c_str(), MeshIO::BinarySTL));
  MeshOutput::SetSTLHeaderData(std::string());
  EXPECT_EQ(MeshOutput::GetSTLHeaderData(), std::string(80, ' '));
  k = load(dir + "/solid.stl", ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(k.CountFacets(), 12u);
  // Cut short, with a count that holds no zero byte (538976288, four blanks) behind a header
  // of blanks: its records hold zero bytes, which text never does, so it is a binary file, and
  // refused as shorter than its count; the mesh stays as it was.
  std::string blanks = meshtest::readFile(dir + "/solid.stl");
  for (size_t i = 0; i < 84; ++i)
    if (blanks[i] == '\0') blanks[i] = ' ';
  blanks.replace(80, 4, "    ");
  meshtest::writeFile(dir + "/blanks.stl", blanks);
  MeshKernel held = meshtest::box(2, 2, 2);
  EXPECT_FALSE(MeshInput(held).LoadAny((dir + "/blanks.stl").c_str()));
  EXPECT_EQ(held.CountFacets(), 12u);
  EXPECT_FLOAT_EQ(held.GetBoundBox().MaxX, 2.0f);
  // An empty binary file is accepted; a truncated one is refused.
  std::string empty(84, '\0');
  meshtest::writeFile(dir + "/empty.stl", empty);
  k = load(dir + "/empty.stl", ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(k.CountFacets(), 0u);
  meshtest::writeFile(dir + "/tiny.stl", "abc");
  k = load(dir + "/tiny.stl", ok);
  EXPECT_FALSE(ok);
  // Facet normals against the corner order turn the facet over.
  meshtest::writeFile(dir + "/turned.ast",
                      "SOLID t\n FACET NORMAL 0 0 -1\n OUTER LOOP\n  VERTEX 0 0 0\n  VERTEX 1 0 0\n  VERTEX 0 1 0\n"
                      " ENDLOOP\n ENDFACET\n");
  k = load(dir + "/turned.ast", ok);
  ASSERT_TRUE(ok);
  EXPECT_LT(k.GetFacet(0).GetNormal().z, 0.0f);
}

// Writers put the normal of a facet without area, which they cannot compute, as "nan nan nan"
// (meshio), "-nan" (C's printf), "-1.#IND" (old Windows runtimes) or an infinity: the facet is
// read without a given normal, in its corner order, as a binary file's NaN normal is. A normal
// that is no number at all still refuses the file.
TEST(MeshFormats, AsciiStlNormalsThatAreNoFiniteNumberAreNone) {
  const std::string dir = meshtest::scratch();
  // A tetrahedron with outward corner orders; the first facet's normal line is the case's.
  auto file = [](const std::string& normal) {
    const char* facets[4] = {"0 0 0|0 1 0|1 0 0", "0 0 0|1 0 0|0 0 1", "1 0 0|0 1 0|0 0 1", "0 1 0|0 0 0|0 0 1"};
    std::string text = "solid t\n";
    for (int f = 0; f < 4; ++f) {
      text += "  facet normal " + (f == 0 ? normal : std::string("0 0 0")) + "\n    outer loop\n";
      std::string corners = facets[f];
      for (size_t bar; (bar = corners.find('|')) != std::string::npos;) corners.replace(bar, 1, "\n      vertex ");
      text += "      vertex " + corners + "\n    endloop\n  endfacet\n";
    }
    return text + "endsolid t\n";
  };
  for (const char* normal : {"nan nan nan", "-nan -nan -nan", "NaN NaN NaN", "nan(ind) nan(ind) nan(ind)",
                             "-1.#IND -1.#IND -1.#IND", "1.#QNAN 0 0", "0 0 inf", "-Infinity 0 0"}) {
    meshtest::writeFile(dir + "/normal.stl", file(normal));
    bool ok = false;
    meshtest::ConsoleCapture console;
    const MeshKernel k = load(dir + "/normal.stl", ok);
    ASSERT_TRUE(ok) << normal << ": " << console.errors;
    EXPECT_EQ(k.CountFacets(), 4u) << normal;
    EXPECT_NEAR(k.GetVolume(), 1.0 / 6.0, 1e-7) << normal;
    EXPECT_LT(k.GetFacet(0).GetNormal().z, 0.0f) << normal;
  }
  for (const char* normal : {"x y z", "nan nan", "0 0 1e999", "nan 0"}) {
    meshtest::writeFile(dir + "/normal.stl", file(normal));
    MeshKernel k = meshtest::box();
    meshtest::ConsoleCapture console;
    EXPECT_FALSE(MeshInput(k).LoadAny((dir + "/normal.stl").c_str())) << normal;
    EXPECT_NE(console.errors.find("line 2: the facet normal is not three numbers"), std::string::npos)
        << normal << ": " << console.errors;
    EXPECT_EQ(k.CountFacets(), 12u) << normal;
  }
}

// A PLY vertex whose normal, curvature or other value beside its position is not finite holds
// it as "nan" or "inf" in text (meshio, VTK and the C library write it so) and as a NaN in binary:
// the text file reads like the binary one, and a colour that is not a number is black. A
// position that is not finite, or a value that is no number at all, still refuses the file.
TEST(MeshFormats, AsciiPlyValuesThatAreNoFiniteNumberAreRead) {
  auto file = [](const std::string& fourth, const std::string& fifthPosition) {
    return "ply\nformat ascii 1.0\nelement vertex 5\nproperty float x\nproperty float y\nproperty float z\n"
           "property float nx\nproperty float ny\nproperty float nz\nproperty float red\nproperty uchar green\n"
           "property float blue\nelement face 4\nproperty list uchar int vertex_indices\nproperty float quality\n"
           "end_header\n0 0 0 0 0 1 1 0 0\n1 0 0 0 0 1 1 0 0\n0 1 0 0 0 1 1 0 0\n0 0 1 " +
           fourth + "\n" + fifthPosition +
           " nan nan nan nan 255 nan\n3 0 2 1 0.5\n3 0 1 3 -nan\n3 1 2 3 inf\n3 2 0 3 1.#QNAN\n";
  };
  const struct {
    const char* fourth;
    const char* fifthPosition;
    bool read;
  } cases[] = {{"nan nan nan 1 255 1", "5 5 5", true},      {"-nan -inf Infinity 1 255 1", "5 5 5", true},
               {"-1.#IND 0 0 1 255 1", "5 5 5", true},     {"0 0 1 1 255 1", "5 nan 5", false},
               {"0 0 1 1 255 1", "5 inf 5", false},        {"0 x 1 1 255 1", "5 5 5", false},
               {"0 0 1 1 255 1", "5 5 5 5", true}};
  for (const auto& c : cases) {
    std::istringstream in(file(c.fourth, c.fifthPosition));
    MeshKernel k = meshtest::box();
    Material colours;
    MeshInput reader(k, &colours);
    ASSERT_EQ(reader.LoadPLY(in), c.read) << c.fourth << " / " << c.fifthPosition << ": " << reader.GetError();
    if (!c.read) {
      EXPECT_EQ(k.CountFacets(), 12u);
      EXPECT_TRUE(colours.colors.empty());
      continue;
    }
    EXPECT_EQ(k.CountFacets(), 4u);
    EXPECT_NEAR(k.GetVolume(), 1.0 / 6.0, 1e-7);
    // The fifth point is used by no face and goes; the others keep their colours.
    ASSERT_EQ(colours.colors.size(), 4u);
    for (const Color& colour : colours.colors) EXPECT_EQ(colour.r, 1.0f);
    EXPECT_EQ(colours.colors[3].g, 1.0f);
  }
  // The fifth point used by a face: its colour of NaN components is black but for its green.
  std::string used = file("0 0 1 1 255 1", "5 5 5");
  used.replace(used.find("element face 4"), 14, "element face 5");
  used += "3 0 1 4 0\n";
  std::istringstream in(used);
  MeshKernel k;
  Material colours;
  ASSERT_TRUE(MeshInput(k, &colours).LoadPLY(in));
  ASSERT_EQ(colours.colors.size(), 5u);
  EXPECT_EQ(colours.colors[4].r, 0.0f);
  EXPECT_EQ(colours.colors[4].g, 1.0f);
  EXPECT_EQ(colours.colors[4].b, 0.0f);
}

TEST(MeshFormats, ReadersFollowTheFileLayouts) {
  // Nastran: fixed small fields, reals without E, comma cards, large-field cards with a
  // continuation, a quadrilateral split along its shorter diagonal, comments.
  auto right = [](const std::string& text, size_t width) { return std::string(width - text.size(), ' ') + text; };
  const std::string nastranDeck = "$ comment\nBEGIN BULK\nGRID    " + right("1", 8) + right("", 8) + right("1.5", 8) +
                                  "-100.000" + right(".0", 8) + "\nGRID,2,,1.5-3,0.,0.\nGRID*   " + right("3", 16) +
                                  right("", 16) + right("1.5", 16) + right("2.0", 16) + "\n*       " + right("3.0", 16) +
                                  "\nGRID    " + right("4", 8) + right("", 8) + right("7.", 8) + right("8.", 8) +
                                  right("9.", 8) + "\nCTRIA3  " + right("1", 8) + right("1", 8) + right("1", 8) +
                                  right("2", 8) + right("3", 8) + "\nCQUAD4,2,1,1,2,3,4\nENDDATA\n";
  struct Case {
    const char* name;
    const char* text;
    unsigned long facets;
    unsigned long points;
  };
  const Case cases[] = {
      // OBJ: texture and normal references, a quadrilateral, colours after the coordinates,
      // relative indices, other statements.
      {"a.obj",
       "# comment\nmtllib x.mtl\nv 0 0 0 1 0 0\nv 1 0 0\nV 1 1 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\ng group\n"
       "f 1/1/1 2/1/1 3/1/1 4/1/1\nusemtl m\ns off\nF -4 -2 -1\n",
       3, 4},
      // OBJ: statements continued on the next line after a backslash.
      {"e.obj", "v 0 0 0\nv 1 0 \\\n0\nv 0 1 0\nv 1 1 0\nf 1 2 \\\n 4 \\\n3\n", 2, 4},
      // OBJ: comments end at their line, one that ends in a backslash (a folder's path) too,
      // as VTK's and meshio's readers take them.
      {"f.obj", "# made in C:\\models\\\nv 0 0 0\nv 1 0 0\n  # x \\\nv 0 1 0\nv 0 0 1\nf 1 2 3\nf 1 2 4\n", 2, 4},
      // OBJ: so do comments behind a statement, a continued one too (VTK's reader reads 4 points).
      {"g.obj", "v 0 0 0 # from C:\\models\\\nv 1 0 \\\n0 # C:\\x\\\nv 0 1 0\nv 0 0 1\nf 1 2 3\nf 1 2 4\n", 2, 4},
      // OFF: comments, blank lines, counts beside the keyword, a face colour, a pentagon.
      {"b.off", "OFF 5 2 0\n# a comment\n\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n0.5 2 0\n3 0 1 2 255 0 0\n5 0 1 2 4 3\n", 4, 5},
      // PLY: properties in another order, normals, an extra element, a face list named
      // vertex_index with a colour behind it.
      {"c.ply",
       "ply\nformat ascii 1.0\ncomment x\nelement vertex 4\nproperty float nx\nproperty float y\nproperty float x\n"
       "property float z\nelement material 1\nproperty uchar red\nelement face 1\n"
       "property list uchar int vertex_index\nproperty uchar red\nend_header\n"
       "0 0 0 0\n0 0 1 0\n0 1 1 0\n0 1 0 0\n7\n4 0 1 2 3 9\n",
       2, 4},
      // Nastran: fixed small fields, a reals without E, comma cards, large-field cards with
      // continuations, a quadrilateral split along its shorter diagonal, comments.
      {"d.nas", nastranDeck.c_str(), 3, 4},
  };
  const std::string dir = meshtest::scratch();
  for (const Case& c : cases) {
    meshtest::writeFile(dir + "/" + c.name, c.text);
    bool ok = false;
    const MeshKernel k = load(dir + "/" + c.name, ok);
    EXPECT_TRUE(ok) << c.name;
    EXPECT_EQ(k.CountFacets(), c.facets) << c.name;
    EXPECT_EQ(k.CountPoints(), c.points) << c.name;
  }
  bool ok = false;
  const MeshKernel deck = load(dir + "/d.nas", ok);
  EXPECT_FLOAT_EQ(deck.GetPoint(0).y, -100.0f);
  EXPECT_FLOAT_EQ(deck.GetPoint(1).x, 1.5e-3f);
  EXPECT_FLOAT_EQ(deck.GetPoint(2).z, 3.0f);
  // The facet keeps the corner order of the card.
  EXPECT_EQ(deck.GetFacetArray()[0].pointIndices[0], 0u);
  EXPECT_EQ(deck.GetFacetArray()[0].pointIndices[1], 1u);
  const MeshKernel obj = load(dir + "/a.obj", ok);
  EXPECT_EQ(obj.GetFacetArray()[0].property, 1u);
}

// A face of more than three corners that is not convex is split inside its outline: the fan
// from its first corner, the quadrilateral's diagonal from the first to the third corner, or a
// Nastran quadrilateral's shorter diagonal, would reach beyond it, with facets over each other.
// A convex face with a corner on a side (a T-junction) is split so that every facet has an
// area, where those splits gave a facet without one. Other convex faces keep the fan. Nastran
// decks hold the quadrilaterals (CQUAD4) alone.
TEST(MeshFormats, ConcaveFacesAreSplitInsideTheirOutline) {
  struct Face {
    std::vector<std::array<float, 2>> corners;  // in the plane z = 1, counter-clockwise
    double area;
  };
  const Face faces[] = {
      {{{0, 0}, {2, 1}, {0, 2}, {0.5f, 1}}, 1.5},                                  // an arrowhead
      {{{0, 0}, {3, 0}, {3, 2}, {2, 2}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 5.0},    // a U
      {{{2, 1}, {0, 2}, {0.5f, 1}, {0, 0}}, 1.5},                                  // the arrowhead turned
      {{{0, 0}, {4, -1}, {3, 0}, {4, 1}}, 3.0},                                    // a long dart
      {{{0, 0}, {1, 0}, {2, 0}, {2, 1}, {0, 1}}, 2.0},                             // a corner on a side
      {{{0, 0}, {0.5f, 0}, {1, 0}, {0.5f, 10}}, 5.0},                              // a tall triangle
      {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1.0},                                     // a square
  };
  for (const Face& face : faces) {
    const size_t n = face.corners.size();
    std::ostringstream obj, off, ply, nastran, inventor;
    off << "OFF\n" << n << " 1 0\n";
    inventor << "#Inventor V2.1 ascii\n\nSeparator {\n  Coordinate3 {\n    point [ ";
    ply << "ply\nformat ascii 1.0\nelement vertex " << n << "\nproperty float x\nproperty float y\nproperty float z\n"
        << "element face 1\nproperty list uchar int vertex_indices\nend_header\n";
    for (size_t i = 0; i < n; ++i) {
      const auto& c = face.corners[i];
      obj << "v " << c[0] << ' ' << c[1] << " 1\n";
      off << c[0] << ' ' << c[1] << " 1\n";
      ply << c[0] << ' ' << c[1] << " 1\n";
      nastran << "GRID," << i + 1 << ",," << c[0] << ',' << c[1] << ",1.\n";
      inventor << (i > 0 ? ", " : "") << c[0] << ' ' << c[1] << " 1";
    }
    obj << "f";
    off << n;
    ply << n;
    nastran << "CQUAD4,1,1";
    inventor << " ]\n  }\n  IndexedFaceSet {\n    coordIndex [ ";
    for (size_t i = 0; i < n; ++i) {
      obj << ' ' << i + 1;
      off << ' ' << i;
      ply << ' ' << i;
      nastran << ',' << i + 1;
      inventor << i << ", ";
    }
    obj << '\n';
    off << '\n';
    ply << '\n';
    nastran << "\nENDDATA\n";
    inventor << "-1 ]\n  }\n}\n";
    for (int format = 0; format < 5; ++format) {
      if (format == 3 && n != 4) continue;
      const std::string text[] = {obj.str(), off.str(), ply.str(), nastran.str(), inventor.str()};
      std::istringstream in(text[format]);
      MeshKernel k;
      MeshInput reader(k);
      const bool read = format == 0   ? reader.LoadOBJ(in)
                        : format == 1 ? reader.LoadOFF(in)
                        : format == 2 ? reader.LoadPLY(in)
                        : format == 3 ? reader.LoadNastran(in)
                                      : reader.LoadInventor(in);
      ASSERT_TRUE(read) << text[format];
      const char* const names[] = {"OBJ", "OFF", "PLY", "Nastran", "Inventor"};
      const std::string what = std::to_string(n) + " corners, " + names[format];
      ASSERT_EQ(k.CountFacets(), n - 2) << what;
      EXPECT_NEAR(k.GetSurface(), face.area, 1e-5) << what;
      for (unsigned long i = 0; i < k.CountFacets(); ++i)
        EXPECT_GT(k.GetFacet(i).GetNormal().z, 0.99f) << what << " facet " << i;
    }
  }
  // The square keeps the diagonal from its first to its third corner.
  std::istringstream square("v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n");
  MeshKernel k;
  ASSERT_TRUE(MeshInput(k).LoadOBJ(square));
  EXPECT_EQ(k.GetFacetArray()[0].pointIndices[0], 0u);
  EXPECT_EQ(k.GetFacetArray()[0].pointIndices[2], 2u);
  EXPECT_EQ(k.GetFacetArray()[1].pointIndices[0], 2u);
}

namespace {

// Points in the plane z = 1 and faces over them (counter-clockwise corners, from 0) as an OBJ,
// OFF, ASCII PLY and Inventor file, in the order of kFaceFormats.
const char* const kFaceFormats[] = {"OBJ", "OFF", "PLY", "Inventor"};
std::array<std::string, 4> faceFiles(const std::vector<std::array<float, 2>>& points,
                                     const std::vector<std::vector<int>>& faces) {
  const size_t n = points.size();
  std::ostringstream obj, off, ply, inventor;
  off << "OFF\n" << n << " " << faces.size() << " 0\n";
  ply << "ply\nformat ascii 1.0\nelement vertex " << n << "\nproperty float x\nproperty float y\nproperty float z\n"
      << "element face " << faces.size() << "\nproperty list uchar int vertex_indices\nend_header\n";
  inventor << "#Inventor V2.1 ascii\n\nSeparator {\n  Coordinate3 {\n    point [ ";
  for (size_t i = 0; i < n; ++i) {
    const auto& p = points[i];
    obj << "v " << p[0] << ' ' << p[1] << " 1\n";
    off << p[0] << ' ' << p[1] << " 1\n";
    ply << p[0] << ' ' << p[1] << " 1\n";
    inventor << (i > 0 ? ", " : "") << p[0] << ' ' << p[1] << " 1";
  }
  inventor << " ]\n  }\n  IndexedFaceSet {\n    coordIndex [ ";
  for (const std::vector<int>& face : faces) {
    if (&face != &faces.front()) inventor << ", ";
    obj << "f";
    off << face.size();
    ply << face.size();
    for (int c : face) {
      obj << ' ' << c + 1;
      off << ' ' << c;
      ply << ' ' << c;
      inventor << c << ", ";
    }
    obj << '\n';
    off << '\n';
    ply << '\n';
    inventor << "-1";
  }
  inventor << " ]\n  }\n}\n";
  return {obj.str(), off.str(), ply.str(), inventor.str()};
}

bool loadFaceFile(int format, const std::string& text, MeshKernel& k) {
  std::istringstream in(text);
  MeshInput reader(k);
  return format == 0   ? reader.LoadOBJ(in)
         : format == 1 ? reader.LoadOFF(in)
         : format == 2 ? reader.LoadPLY(in)
                       : reader.LoadInventor(in);
}

}  // namespace

// A face whose outline touches itself (two squares that meet at a point, given as one face of
// eight corners that names the point twice; a square with a slit from a corner to its centre
// and back; a square with a notch from its side) is split inside its outline, where the fan
// from its first corner reached beyond it or laid facets over each other.
TEST(MeshFormats, FacesWhoseOutlineTouchesItselfAreSplitInsideIt) {
  struct Face {
    std::vector<std::array<float, 2>> points;  // in the plane z = 1
    std::vector<int> corners;                  // counter-clockwise
    size_t facets;
    double area;
  };
  const Face faces[] = {
      {{{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {1, 2}, {0, 1}}, {0, 1, 2, 3, 4, 5, 2, 6}, 4, 2.0},
      {{{0, 0}, {2, 0}, {2, 2}, {0, 2}, {1, 1}}, {0, 1, 4, 1, 2, 3}, 4, 4.0},
      {{{0, 0}, {4, 0}, {4, 4}, {2, 4}, {2.5f, 2}, {1.25f, 2.5f}, {0, 4}}, {0, 1, 2, 3, 4, 5, 3, 6}, 6, 14.875},
  };
  for (const Face& face : faces) {
    const std::array<std::string, 4> text = faceFiles(face.points, {face.corners});
    for (int format = 0; format < 4; ++format) {
      MeshKernel k;
      ASSERT_TRUE(loadFaceFile(format, text[format], k)) << text[format];
      const std::string what = std::to_string(face.corners.size()) + " corners, " + kFaceFormats[format];
      ASSERT_EQ(k.CountFacets(), face.facets) << what;
      EXPECT_EQ(k.CountPoints(), face.points.size()) << what;
      EXPECT_NEAR(k.GetSurface(), face.area, 1e-5) << what;
      for (unsigned long i = 0; i < k.CountFacets(); ++i)
        EXPECT_GT(k.GetFacet(i).GetNormal().z, 0.99f) << what << " facet " << i;
    }
  }
}

// A face that names a point twice in a row (a quadrilateral of three points, a corner written
// twice, the first corner again at the end) is the face of its other corners; one that names
// fewer than three points bounds no area and is left out. Before, the fan kept a facet naming
// one point twice, which has no normal and no neighbours the mesh can tell.
TEST(MeshFormats, FacesThatRepeatACornerMakeNoFacetNamingAPointTwice) {
  const std::vector<std::array<float, 2>> square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const struct {
    std::vector<std::vector<int>> faces;
    size_t facets;
    double area;
  } cases[] = {
      {{{0, 1, 1, 2}}, 1, 0.5},
      {{{0, 1, 2, 2, 3}}, 2, 1.0},
      {{{0, 0, 1, 2, 3}}, 2, 1.0},
      {{{0, 1, 2, 3, 0}}, 2, 1.0},
      {{{0, 1, 1, 2, 2, 3, 3}}, 2, 1.0},
      // Beside a whole triangle: a triangle of two points, a quadrilateral of one point twice
      // apart and a face of one point.
      {{{0, 1, 2}, {0, 2, 2}}, 1, 0.5},
      {{{0, 1, 2}, {0, 2, 0, 3}}, 1, 0.5},
      {{{0, 1, 2}, {3, 3, 3, 3}}, 1, 0.5},
  };
  for (const auto& c : cases) {
    const std::array<std::string, 4> text = faceFiles(square, c.faces);
    for (int format = 0; format < 4; ++format) {
      MeshKernel k;
      ASSERT_TRUE(loadFaceFile(format, text[format], k)) << text[format];
      const std::string what = std::string(kFaceFormats[format]) + ":\n" + text[format];
      EXPECT_EQ(k.CountFacets(), c.facets) << what;
      EXPECT_NEAR(k.GetSurface(), c.area, 1e-6) << what;
      for (unsigned long i = 0; i < k.CountFacets(); ++i) {
        const unsigned long* p = k.GetFacetArray()[i].pointIndices;
        EXPECT_TRUE(p[0] != p[1] && p[1] != p[2] && p[2] != p[0]) << what << " facet " << i;
        EXPECT_GT(k.GetFacet(i).GetNormal().z, 0.99f) << what << " facet " << i;
      }
    }
  }
}

// Editors on some systems start a UTF-8 text with a byte order mark; the file reads as the one
// without it (in OBJ the mark hid the first vertex and moved every face onto others).
TEST(MeshFormats, ATextFileStartingWithAByteOrderMarkReadsAsWithout) {
  const std::string bom = "\xEF\xBB\xBF";
  const struct {
    const char* name;
    const char* text;
    unsigned facets = 4;
  } cases[] = {
      {"t.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\nf 1 3 2\nf 1 2 4\nf 1 4 3\nf 2 3 4\n"},
      {"t.off", "OFF\n4 4 0\n0 0 0\n1 0 0\n0 1 0\n0 0 1\n3 0 2 1\n3 0 1 3\n3 0 3 2\n3 1 2 3\n"},
      {"t.ply", "ply\nformat ascii 1.0\nelement vertex 4\nproperty float x\nproperty float y\nproperty float z\n"
                "element face 4\nproperty list uchar int vertex_indices\nend_header\n0 0 0\n1 0 0\n0 1 0\n0 0 1\n"
                "3 0 2 1\n3 0 1 3\n3 0 3 2\n3 1 2 3\n"},
      // Nastran: a deck whose first line is a card.
      {"t.nas", "GRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nGRID,3,,0.,1.,0.\nGRID,4,,0.,0.,1.\nCTRIA3,1,1,1,3,2\n"
                "CTRIA3,2,1,1,2,4\nCTRIA3,3,1,1,4,3\nCTRIA3,4,1,2,3,4\nENDDATA\n"},
      {"t.stl", "solid t\nfacet normal 0 0 -1\nouter loop\nvertex 0 0 0\nvertex 0 1 0\nvertex 1 0 0\nendloop\n"
                "endfacet\nfacet normal 0 -1 0\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 0 1\nendloop\n"
                "endfacet\nfacet normal -1 0 0\nouter loop\nvertex 0 0 0\nvertex 0 0 1\nvertex 0 1 0\nendloop\n"
                "endfacet\nfacet normal 1 1 1\nouter loop\nvertex 1 0 0\nvertex 0 1 0\nvertex 0 0 1\nendloop\n"
                "endfacet\nendsolid t\n"},
      // A solid without facets, shorter than a binary header: read as empty, as without the mark.
      {"empty.stl", "solid t\nendsolid t\n", 0},
  };
  const std::string dir = meshtest::scratch();
  for (const auto& c : cases) {
    meshtest::writeFile(dir + "/plain" + c.name, c.text);
    meshtest::writeFile(dir + "/marked" + c.name, bom + c.text);
    bool plainOk = false, markedOk = false;
    const MeshKernel plain = load(dir + "/plain" + c.name, plainOk);
    const MeshKernel marked = load(dir + "/marked" + c.name, markedOk);
    ASSERT_TRUE(plainOk) << c.name;
    EXPECT_TRUE(markedOk) << c.name;
    EXPECT_EQ(plain.CountFacets(), c.facets) << c.name;
    EXPECT_TRUE(meshtest::sameTriangles(plain, marked)) << c.name;
    if (c.facets > 0) {
      EXPECT_NEAR(marked.GetVolume(), 1.0f / 6, 1e-6f) << c.name;
    }
  }
}

// An Inventor Normal node turns the facets only when it is bound per face: normals bound per
// vertex (the default binding) belong to the points, whatever their count. The tetrahedron's
// index list gives every face outward; with as many normals as faces, the per-vertex normals
// would turn the faces they disagree with inward.
TEST(MeshFormats, InventorNormalsTurnFacetsOnlyWhenBoundPerFace) {
  auto scene = [](const std::string& binding, const std::string& normals, const std::string& faces) {
    return "#Inventor V2.1 ascii\n\nSeparator {\n  Normal {\n    vector [ " + normals + " ]\n  }\n" + binding +
           "  Coordinate3 {\n    point [ 0 0 0, 1 0 0, 0 1 0, 0 0 1 ]\n  }\n  IndexedFaceSet {\n"
           "    coordIndex [ " + faces + " ]\n  }\n}\n";
  };
  // Outward at the corners, and outward of the faces.
  const std::string atPoints = "-1 -1 -1, 1 -1 -1, -1 1 -1, -1 -1 1";
  const std::string ofFaces = "0 0 -1, 0 -1 0, -1 0 0, 1 1 1";
  const std::string outward = "0, 2, 1, -1, 0, 1, 3, -1, 0, 3, 2, -1, 1, 2, 3, -1";
  const std::string inward = "0, 1, 2, -1, 0, 3, 1, -1, 0, 2, 3, -1, 1, 3, 2, -1";
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"vertex.iv", scene("  NormalBinding {\n    value PER_VERTEX_INDEXED\n  }\n", atPoints, outward)},
      {"default.iv", scene("", atPoints, outward)},
      {"vertex-flat.iv", scene("  NormalBinding { value PER_VERTEX }\n", atPoints, outward)},
      // Bound per face, the normals decide: the inward corner orders are turned out.
      {"face.iv", scene("  NormalBinding {\n    value PER_FACE\n  }\n", ofFaces, inward)},
      {"part.iv", scene("  DEF b NormalBinding { value PER_PART }\n", ofFaces, inward)},
  };
  const std::string dir = meshtest::scratch();
  for (const Case& c : cases) {
    meshtest::writeFile(dir + "/" + c.name, c.text);
    bool ok = false;
    const MeshKernel k = load(dir + "/" + c.name, ok);
    EXPECT_TRUE(ok) << c.name;
    EXPECT_EQ(k.CountFacets(), 4ul) << c.name;
    // Every facet faces away from the tetrahedron's centre.
    for (unsigned long i = 0; i < k.CountFacets(); ++i) {
      const MeshGeomFacet f = k.GetFacet(i);
      const Vector3f centre = (f.points[0] + f.points[1] + f.points[2]) / 3.0f - Vector3f(0.25f, 0.25f, 0.25f);
      EXPECT_GT(f.GetNormal() * centre, 0.0f) << c.name << " facet " << i;
    }
  }
}

// A scene of several shapes, each with its coordinates and face set, is read by its first shape;
// the others were left out without a word, and are now named in a warning.
TEST(MeshFormats, InventorScenesOfSeveralShapesSayWhatIsLeftOut) {
  const std::string shape =
      "Separator {\n  Coordinate3 {\n    point [ 0 0 0, 1 0 0, 0 1 0, 0 0 1 ]\n  }\n  IndexedFaceSet {\n"
      "    coordIndex [ 0, 2, 1, -1, 0, 1, 3, -1, 0, 3, 2, -1, 1, 2, 3, -1 ]\n  }\n}\n";
  struct Case {
    const char* name;
    int shapes;
    const char* warning;  // empty: none
  };
  const Case cases[] = {{"one.iv", 1, ""}, {"two.iv", 2, "holds 2 shapes"}, {"three.iv", 3, "the other 2 are left out"}};
  const std::string dir = meshtest::scratch();
  for (const Case& c : cases) {
    std::string text = "#Inventor V2.1 ascii\n\nSeparator {\n";
    for (int k = 0; k < c.shapes; ++k) text += shape;
    meshtest::writeFile(dir + "/" + c.name, text + "}\n");
    meshtest::ConsoleCapture console;
    bool ok = false;
    const MeshKernel k = load(dir + "/" + c.name, ok);
    EXPECT_TRUE(ok) << c.name;
    EXPECT_EQ(k.CountFacets(), 4ul) << c.name;
    if (*c.warning)
      EXPECT_NE(console.warnings.find(c.warning), std::string::npos) << c.name << ": " << console.warnings;
    else
      EXPECT_EQ(console.warnings.find("Inventor"), std::string::npos) << c.name << ": " << console.warnings;
  }
}

// A Nastran deck that includes other files is read without them: their cards were left out
// without a word, and are now named in a warning.
TEST(MeshFormats, NastranIncludeStatementsSayTheirCardsAreLeftOut) {
  const std::string dir = meshtest::scratch();
  meshtest::writeFile(dir + "/more.bdf", "GRID,4,,0.,0.,1.\nCTRIA3,2,1,1,2,4\n");
  const std::string deck = "BEGIN BULK\nGRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nGRID,3,,0.,1.,0.\nCTRIA3,1,1,1,2,3\n";
  struct Case {
    const char* name;
    std::string text;
    const char* warning;  // empty: none
  };
  const Case cases[] = {
      {"plain.bdf", deck + "ENDDATA\n", ""},
      {"include.bdf", deck + "INCLUDE 'more.bdf'\nENDDATA\n", "1 INCLUDE statement(s), the first at line 6"},
      {"includes.bdf", "INCLUDE 'more.bdf'\n" + deck + "include 'more.bdf'\nENDDATA\n",
       "2 INCLUDE statement(s), the first at line 1"},
      // A file name holding a comma or a tab, which split other lines into fields.
      {"comma.bdf", deck + "INCLUDE 'more, old.bdf'\nInclude\t'more\tcopy.bdf'\nENDDATA\n",
       "2 INCLUDE statement(s), the first at line 6"},
  };
  for (const Case& c : cases) {
    meshtest::writeFile(dir + "/" + c.name, c.text);
    meshtest::ConsoleCapture console;
    bool ok = false;
    const MeshKernel k = load(dir + "/" + c.name, ok);
    EXPECT_TRUE(ok) << c.name << ": " << console.errors;
    EXPECT_EQ(k.CountFacets(), 1ul) << c.name;
    if (*c.warning)
      EXPECT_NE(console.warnings.find(c.warning), std::string::npos) << c.name << ": " << console.warnings;
    else
      EXPECT_EQ(console.warnings.find("INCLUDE"), std::string::npos) << c.name << ": " << console.warnings;
  }
}

// A stream over bytes that cannot tell its size.
class UnsizedBuffer : public std::streambuf {
 public:
  explicit UnsizedBuffer(std::string& bytes) { setg(bytes.data(), bytes.data(), bytes.data() + bytes.size()); }
};

// A binary STL large enough to be decoded by several threads reads back facet for facet,
// from the file, from a stream of its bytes and from a stream without a size; with two
// triangles that hold a coordinate that is no number, the first of them is named and the
// kernel stays as it was.
TEST(MeshFormats, LargeBinaryStlReadsBackAndNamesItsFirstBadTriangle) {
  const int n = 200;  // 80,000 facets
  MeshKernel source;
  {
    std::vector<std::array<Vector3f, 3>> facets;
    auto at = [](int i, int j) { return Vector3f(0.01f * float(i), 0.01f * float(j), 0.02f * std::sin(0.3f * float(i * j))); };
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        facets.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
        facets.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
      }
    source = meshtest::fromTriangles(facets);
  }
  const std::string dir = meshtest::scratch();
  const std::string file = dir + "/large.stl";
  ASSERT_TRUE(MeshOutput(source).SaveAny(file.c_str(), MeshIO::BinarySTL));
  std::string bytes = meshtest::readFile(file);
  const float nan = std::nanf("");
  std::string bad = bytes;
  for (std::size_t facet : {std::size_t(70123), std::size_t(30001)}) std::memcpy(&bad[84 + 50 * facet + 28], &nan, 4);
  meshtest::writeFile(dir + "/large-nan.stl", bad);
  struct Source {
    const char* what;
    bool (*read)(MeshInput& reader, const std::string& path);
  };
  const Source sources[] = {
      {"the file", [](MeshInput& reader, const std::string& path) { return reader.LoadAny(path.c_str()); }},
      {"a stream of its bytes",
       [](MeshInput& reader, const std::string& path) {
         std::istringstream in(meshtest::readFile(path));
         return reader.LoadSTL(in);
       }},
      {"a stream without a size", [](MeshInput& reader, const std::string& path) {
         std::string content = meshtest::readFile(path);
         UnsizedBuffer buffer(content);
         std::istream in(&buffer);
         return reader.LoadBinarySTL(in);
       }}};
  for (const Source& from : sources) {
    SCOPED_TRACE(from.what);
    MeshKernel back;
    MeshInput reader(back);
    ASSERT_TRUE(from.read(reader, file));
    ASSERT_EQ(back.CountFacets(), source.CountFacets());
    EXPECT_EQ(back.CountPoints(), source.CountPoints());
    for (unsigned long f = 0; f < source.CountFacets(); ++f) {
      const MeshGeomFacet a = source.GetFacet(f), b = back.GetFacet(f);
      // The same corners in the same turn (the reader may start at another one).
      bool same = false;
      for (int r = 0; r < 3 && !same; ++r)
        same = a.points[r] == b.points[0] && a.points[(r + 1) % 3] == b.points[1] && a.points[(r + 2) % 3] == b.points[2];
      ASSERT_TRUE(same) << "facet " << f;
    }
    MeshKernel k = meshtest::box();
    meshtest::ConsoleCapture console;
    MeshInput refusing(k);
    EXPECT_FALSE(from.read(refusing, dir + "/large-nan.stl"));
    EXPECT_NE(refusing.GetError().find("triangle 30002 "), std::string::npos) << refusing.GetError();
    EXPECT_EQ(k.CountFacets(), 12u);
  }
}

TEST(MeshFormats, HostileFilesAreRefusedAndChangeNothing) {
  struct Case {
    const char* name;
    std::string text;
  };
  std::string binaryShort(84 + 50, '\0');
  const std::uint32_t two = 2;
  std::memcpy(&binaryShort[80], &two, 4);  // counts two triangles, holds one
  std::string binaryNaN(84 + 50, '\0');
  const std::uint32_t one = 1;
  std::memcpy(&binaryNaN[80], &one, 4);
  const float nan = std::nanf("");
  std::memcpy(&binaryNaN[84 + 12], &nan, 4);
  std::string plyShort = "ply\nformat binary_little_endian 1.0\nelement vertex 1000000000\nproperty float x\n"
                         "property float y\nproperty float z\nend_header\n";
  plyShort += std::string(24, '\0');
  const Case cases[] = {
      {"inf.stl", "solid x\nfacet normal 0 0 1\nouter loop\nvertex 1e999 0 0\nvertex 1 0 0\nvertex 0 1 0\nendloop\nendfacet\n"},
      {"nan.stl", "solid x\nfacet normal 0 0 1\nouter loop\nvertex nan 0 0\nvertex 1 0 0\nvertex 0 1 0\nendloop\nendfacet\n"},
      {"four.stl",
       "solid x\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nvertex 1 1 0\nendloop\n"
       "endfacet\n"},
      // Cut short inside the last facet: its last number may have lost digits (0.25 to 0.2).
      {"cut.stl",
       "solid x\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nendloop\nendfacet\n"
       "facet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0.2"},
      {"cutloop.stl", "solid x\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nendloop\n"},
      {"short.stl", binaryShort},
      {"nanbin.stl", binaryNaN},
      {"two.obj", "v 1 2\nv 0 0 0\nv 1 0 0\nf 1 2 3\n"},
      {"edge.obj", "v 0 0 0\nv 1 0 0\nf 1 2\n"},
      {"overflow.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 99999999999999999999999 1 2\n"},
      {"noff.off", "NOFF\n3 1 0\n0 0 0 0 0 1\n1 0 0 0 0\n0 1 0 0 0 1\n3 0 1 2\n"},
      {"4off.off", "4OFF\n3 1 0\n0 0 0 1\n1 0 0 1\n0 1 0 1\n3 0 1 2\n"},
      {"few.off", "OFF\n3 1 0\n0 0 0\n1 0 0\n"},
      {"huge.off", "OFF\n1000000000000 1 0\n0 0 0\n"},
      {"bad.off", "OFF\n3 1 0\n0 0 0\n1 x 0\n0 1 0\n3 0 1 2\n"},
      {"short.ply", plyShort},
      {"magic.ply", "plx\n"},
      {"format.ply", "ply\nformat ascii 1.0 extra\nend_header\n"},
      {"vertex.ply", "ply\nformat ascii 1.0\nelement vertex 1\nproperty float x\nproperty float y\nproperty float z\n"
                     "end_header\n1 2\n"},
      {"system.nas", "BEGIN BULK\nGRID           1       5      1.      2.      3.\nENDDATA\n"},
      {"grid.nas", "BEGIN BULK\nGRID           1              1.      x.      3.\nENDDATA\n"},
      {"nan.iv", "#Inventor V2.1 ascii\nSeparator {\n Coordinate3 {\n point [ nan 0 0, 1 0 0, 0 1 0 ]\n }\n"
                 " IndexedFaceSet {\n coordIndex [ 0, 1, 2, -1 ]\n }\n}\n"},
      // Files that give no facet: read, they emptied the mesh and reported success.
      {"noface.off", "OFF\n3 0 0\n0 0 0\n1 0 0\n0 1 0\n"},
      {"pastend.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 4\n"},
      {"noface.ply", "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\nproperty float z\n"
                     "element face 0\nproperty list uchar int vertex_indices\nend_header\n0 0 0\n1 0 0\n0 1 0\n"},
  };
  const std::string dir = meshtest::scratch();
  for (const Case& c : cases) {
    meshtest::writeFile(dir + "/" + c.name, c.text);
    MeshKernel k = meshtest::box();
    Material material;
    material.colors = {Color(1, 1, 1)};
    meshtest::ConsoleCapture console;
    MeshInput reader(k, &material);
    EXPECT_FALSE(reader.LoadAny((dir + "/" + c.name).c_str())) << c.name;
    EXPECT_EQ(k.CountFacets(), 12u) << c.name;
    EXPECT_FLOAT_EQ(k.GetBoundBox().MaxX, 1.0f) << c.name;
    EXPECT_EQ(material.colors.size(), 1u) << c.name;
    EXPECT_NE(console.errors.find(c.name), std::string::npos) << c.name;
  }
  // Indices beyond the points, also those a 32-bit wrap would turn into valid ones, are
  // reported and their faces dropped.
  meshtest::ConsoleCapture console;
  meshtest::writeFile(dir + "/wrap.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\nf 4294967297 2 3\nf 0 1 2\n");
  bool ok = false;
  const MeshKernel wrap = load(dir + "/wrap.obj", ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(wrap.CountFacets(), 1u);
  EXPECT_NE(console.warnings.find("Face index 4294967296 out of range"), std::string::npos);
  // File problems are exceptions.
  EXPECT_THROW(load(dir + "/missing.stl", ok), Viraz::ExceptionFiles);
  meshtest::writeFile(dir + "/mesh.stl.bak", "x");
  EXPECT_THROW(load(dir + "/mesh.stl.bak", ok), Viraz::ExceptionFiles);
  // A kernel stream that claims more than it holds.
  std::stringstream stream;
  meshtest::box().Write(stream);
  std::string bms = stream.str();
  const std::uint32_t huge = 0x7fffffffu;
  std::memcpy(&bms[264], &huge, 4);
  meshtest::writeFile(dir + "/huge.bms", bms);
  EXPECT_THROW(load(dir + "/huge.bms", ok), Viraz::ExceptionHandler);
}

// Samples that crashed, hung or made other readers allocate by a size from the file, given
// to the reader under each name it reads by, in a child with the limits of the file: each is
// refused in time and within the memory, and the mesh read into is kept as it was.
TEST(MeshFormats, HostileSamplesAreRefusedInAChildWithinTheLimits) {
  const std::string dir = meshtest::scratch();
  std::size_t tried = 0;
  for (const auto& entry : std::filesystem::directory_iterator(KORVAN_HOSTILE_SAMPLES)) {
    // An STL file is also read joining only corners of equal coordinates, as a project's
    // stored meshes and the meshers' part files are.
    for (const std::string extension : {".stl", ".obj", ".off", ".ply", ".iv", ".nas", ".stl exact"}) {
      SCOPED_TRACE(entry.path().filename().string() + " as " + extension);
      const bool exact = extension == ".stl exact";
      const std::string copy = dir + "/hostile" + (exact ? std::string(".stl") : extension);
      std::filesystem::copy_file(entry.path(), copy, std::filesystem::copy_options::overwrite_existing);
      const Viraz::IsolatedOutcome o = Viraz::runIsolated(
          [&](std::string& out) {
            std::optional<ExactCorners> exactCorners;
            if (exact) exactCorners.emplace();
            MeshKernel k = meshtest::box();
            meshtest::ConsoleCapture console;
            MeshInput reader(k);
            bool read = false;
            try {
              read = reader.LoadAny(copy.c_str());
            } catch (const Viraz::ExceptionHandler& e) {
              out = std::string("raised ") + e.what();
              return true;
            }
            if (read)
              out = "read, " + std::to_string(k.CountFacets()) + " facets";
            else if (k.CountFacets() != 12u || k.CountPoints() != 8u || k.GetBoundBox().MaxX != 1.0f)
              out = "refused, but the mesh changed";
            else
              out = "refused";
            return true;
          },
          Viraz::IsolatedLimits::forFile(std::filesystem::file_size(copy)));
      ASSERT_TRUE(o.ok()) << o.describe();
      EXPECT_EQ(o.data, "refused");
      ++tried;
    }
  }
  EXPECT_GT(tried, 0u) << "no sample in " << KORVAN_HOSTILE_SAMPLES;
}

namespace {

// A progress display that stops the read it reports on: as a user's cancel
// (Viraz::ExceptionAbortion) or as a failure inside it (out of memory).
class StoppingProgress : public Viraz::ProgressPassingBase {
 public:
  explicit StoppingProgress(bool cancel) : cancel(cancel) {}
  void next_step(bool) override {
    ++calls;
    if (cancel) throw Viraz::ExceptionAbortion();
    throw Viraz::ExceptionMemoryIssue();
  }
  int calls = 0;

 private:
  bool cancel;
};

}  // namespace

TEST(MeshFormats, StlReadStoppedHalfWayKeepsTheMeshItHeld) {
  const MeshKernel ball = meshtest::sphere(4);
  std::ostringstream ascii, binary;
  ASSERT_TRUE(MeshOutput(ball).SaveAsciiSTL(ascii));
  ASSERT_TRUE(MeshOutput(ball).SaveBinarySTL(binary));
  const struct {
    const char* what;
    std::string bytes;
    bool cancel;
  } cases[] = {{"ASCII, cancelled", ascii.str(), true},
               {"ASCII, out of memory", ascii.str(), false},
               {"binary, cancelled", binary.str(), true},
               {"binary, out of memory", binary.str(), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MeshKernel k = meshtest::box();
    MeshInput reader(k);
    std::istringstream in(c.bytes);
    StoppingProgress progress(c.cancel);
    if (c.cancel)
      EXPECT_FALSE(reader.LoadSTL(in));
    else
      EXPECT_THROW(reader.LoadSTL(in), Viraz::ExceptionMemoryIssue);
    EXPECT_GT(progress.calls, 0);
    EXPECT_EQ(k.CountFacets(), 12u);
    EXPECT_EQ(k.CountPoints(), 8u);
    EXPECT_FLOAT_EQ(k.GetBoundBox().MaxX, 1.0f);
  }
  // Not stopped, the same bytes replace the mesh.
  MeshKernel k = meshtest::box();
  std::istringstream in(binary.str());
  ASSERT_TRUE(MeshInput(k).LoadSTL(in));
  EXPECT_EQ(k.CountFacets(), ball.CountFacets());
}

TEST(MeshFormats, SaveAnyReplacesTheFileOnlyWhenComplete) {
  const std::string dir = meshtest::scratch();
  const MeshKernel cube = meshtest::box();
  const std::string target = dir + "/kept.ast";
  meshtest::writeFile(target, "old content");
  // An ASCII STL of an empty mesh is refused: the old file stays as it was.
  EXPECT_EQ(saveFailure(MeshKernel(), target, MeshIO::AsciiSTL), "Export of STL surface mesh failed: " + target);
  EXPECT_EQ(meshtest::readFile(target), "old content");
  EXPECT_EQ(saveFailure(cube, dir + "/mesh.txt", MeshIO::ByExtension), "File format not supported: " + dir + "/mesh.txt");
  EXPECT_FALSE(std::filesystem::exists(dir + "/mesh.txt"));
  EXPECT_EQ(saveFailure(cube, target, static_cast<MeshIO::Format>(14)), "File format not supported: " + target);
  EXPECT_EQ(saveFailure(cube, dir + "/mesh.wrz", MeshIO::ByExtension), "File format not supported: " + dir + "/mesh.wrz");
  EXPECT_EQ(saveFailure(cube, dir + "/nowhere/mesh.stl", MeshIO::ByExtension),
            "No write permission for file: " + dir + "/nowhere/mesh.stl");
  EXPECT_EQ(meshtest::readFile(target), "old content");
  // Success replaces the file; no temporary file is left behind.
  ASSERT_TRUE(MeshOutput(cube).SaveAny(target.c_str(), MeshIO::ByExtension));
  EXPECT_EQ(meshtest::readFile(target).rfind("solid SurfaceMesh", 0), 0u);
  EXPECT_TRUE(MeshOutput(cube).SaveAny((dir + "/UPPER.STL").c_str()));
  EXPECT_EQ(std::filesystem::file_size(dir + "/UPPER.STL"), 84u + 50u * 12);
  unsigned long files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir)) ++files;
  EXPECT_EQ(files, 2u);
  // A bare name lies in the current folder.
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  EXPECT_TRUE(MeshOutput(cube).SaveAny("bare.obj"));
  std::filesystem::current_path(previous);
  EXPECT_TRUE(std::filesystem::exists(dir + "/bare.obj"));
}

// A save killed while it wrote (here by the signal of the file-size limit, left at its default)
// leaves its new file beside the target (".korvan-save-" and six characters), where it stayed
// for good. The next save into the folder removes it; the new file of a write still running
// there (held, as a shape file's is while it is written) stays, and files of other names too.
TEST(MeshFormats, WhatAKilledSaveLeftGoesWithTheNextSaveIntoTheFolder) {
  namespace fs = std::filesystem;
  const std::string dir = meshtest::scratch();
  const MeshKernel ball = meshtest::sphere(5);
  const auto unfinished = [&] {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind(".korvan-save-", 0) == 0 && Viraz::TemporaryFiles::isTemplateRest(name.substr(13)))
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  };
  const Viraz::IsolatedOutcome o = fulldisk::killedAtLimit(
      4096, [&] { return MeshOutput(ball).SaveAny((dir + "/killed.stl").c_str(), MeshIO::BinarySTL); });
  ASSERT_EQ(o.kind, Viraz::IsolatedOutcome::Crashed) << o.describe();
  const std::vector<std::string> left = unfinished();
  ASSERT_EQ(left.size(), 1u);
  for (const char* name : {".korvan-save-abc", "korvan-save-abcdef"}) meshtest::writeFile(dir + "/" + name, "keep");
  const std::string running = Viraz::DocumentInfo::getTempFileName(".korvan-save-", dir.c_str());
  bool gone = false;
  const int hold = Viraz::TemporaryFiles::holdNew(running, gone);
  ASSERT_GE(hold, 0);
  ASSERT_TRUE(MeshOutput(ball).SaveAny((dir + "/next.stl").c_str(), MeshIO::BinarySTL));
  EXPECT_EQ(unfinished(), std::vector<std::string>{fs::path(running).filename().string()});
  ::close(hold);
  for (const char* name : {".korvan-save-abc", "korvan-save-abcdef"}) EXPECT_EQ(meshtest::readFile(dir + "/" + name), "keep");
  EXPECT_EQ(fs::file_size(dir + "/next.stl"), 84u + 50u * ball.CountFacets());
}

// A save through a symbolic link replaces the file the link leads to and keeps its
// permissions; a new file gets what the umask leaves; a named pipe or a folder is refused.
TEST(MeshFormats, SaveAnyThroughLinksWithPermissionsAndNoSpecialTargets) {
  namespace fs = std::filesystem;
  const std::string dir = meshtest::scratch();
  const MeshKernel cube = meshtest::box();
  fs::create_directories(dir + "/real");
  meshtest::writeFile(dir + "/real/stored.stl", "old content");
  fs::permissions(dir + "/real/stored.stl", fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
  fs::create_symlink("real/stored.stl", dir + "/link.stl");
  // Shared in another group of this user where there is one: it stays in that group.
  const std::optional<gid_t> group = othergroup::besides(othergroup::of(dir + "/real/stored.stl"));
  if (group) ASSERT_TRUE(othergroup::share(dir + "/real/stored.stl", *group, 0604));
  ASSERT_TRUE(MeshOutput(cube).SaveAny((dir + "/link.stl").c_str()));
  EXPECT_TRUE(fs::is_symlink(dir + "/link.stl"));
  EXPECT_EQ(fs::file_size(dir + "/real/stored.stl"), 84u + 50u * 12);
  EXPECT_EQ(fs::status(dir + "/real/stored.stl").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
  if (group) EXPECT_EQ(othergroup::of(dir + "/real/stored.stl"), *group);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir + "/real"), fs::directory_iterator()), 1);

  const mode_t old = ::umask(027);
  const bool saved = MeshOutput(cube).SaveAny((dir + "/new.obj").c_str());
  ::umask(old);
  ASSERT_TRUE(saved);
  EXPECT_EQ(fs::status(dir + "/new.obj").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

  ASSERT_EQ(::mkfifo((dir + "/pipe.stl").c_str(), 0600), 0);
  fs::create_directories(dir + "/folder.stl");
  EXPECT_EQ(saveFailure(cube, dir + "/pipe.stl", MeshIO::ByExtension),
            "File cannot be replaced: it is a named pipe: " + dir + "/pipe.stl");
  EXPECT_EQ(saveFailure(cube, dir + "/folder.stl", MeshIO::ByExtension),
            "File cannot be replaced: it is a folder: " + dir + "/folder.stl");
  EXPECT_TRUE(fs::is_fifo(dir + "/pipe.stl"));
  EXPECT_TRUE(fs::is_directory(dir + "/folder.stl"));
}

namespace {

// Reads a file into the unit box: "read", "refused" when the reader failed and left the box
// as it was, or what went wrong.
std::string readPlyOutcome(const std::string& file) {
  MeshKernel k = meshtest::box();
  if (MeshInput(k).LoadAny(file.c_str())) return "read";
  if (k.CountFacets() != 12u || k.GetBoundBox().MaxX != 1.0f) return "refused but changed the mesh";
  return "refused";
}

}  // namespace

// The sample's element of 4294967295 items has no properties: each item still costs a byte,
// so the count is refused against the file's size at once.
TEST(MeshFormats, BinaryPlyElementWithoutPropertiesIsRefused) {
  MeshKernel k = meshtest::box();
  meshtest::ConsoleCapture console;
  const std::string file = std::string(MESHING_TEST_DATA) + "/hang_element_without_properties.ply";
  EXPECT_FALSE(MeshInput(k).LoadAny(file.c_str()));
  EXPECT_EQ(k.CountFacets(), 12u);
  EXPECT_NE(console.errors.find("shorter than its element counts"), std::string::npos) << console.errors;
  // A few items without properties, as many as the bytes that follow, are still read.
  const std::string dir = meshtest::scratch();
  std::string ply = "ply\nformat binary_little_endian 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
                    "property float z\nelement marker 2\nelement face 1\nproperty list uchar int vertex_indices\n"
                    "end_header\n";
  for (float c : {0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f}) ply.append(reinterpret_cast<const char*>(&c), 4);
  ply += char(3);
  for (std::int32_t i : {0, 1, 2}) ply.append(reinterpret_cast<const char*>(&i), 4);
  meshtest::writeFile(dir + "/marker.ply", ply);
  bool ok = false;
  EXPECT_EQ(load(dir + "/marker.ply", ok).CountFacets(), 1u);
  EXPECT_TRUE(ok);
}

// Damaged copies of a binary PLY sphere, each read in a child process: read or refused, never
// a crash, hang, exit or exception.
TEST(MeshFormats, BinaryPlyMutantsAreReadOrRefused) {
  const std::string dir = meshtest::scratch();
  const std::string valid = dir + "/mutant-base.ply";
  MeshOutput(meshtest::sphere(1, 1.0f, Vector3f(0, 0, 0))).SaveAny(valid.c_str(), MeshIO::BinaryPLY);
  ASSERT_EQ(readPlyOutcome(valid), "read");
  std::ifstream in(valid, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_NE(text.find("binary_little_endian"), std::string::npos);
  const MutationTest::Summary s = MutationTest::runMutants(text, dir + "/mutant.ply", 9000, 300, readPlyOutcome);
  EXPECT_TRUE(s.failures.empty()) << MutationTest::joined(s.failures);
  EXPECT_GT(s.refused, 0);
}

// A small sphere in every form the surface readers read and the writers write, cut at every
// sixteenth, with bytes flipped and numbers and words made extreme, each read in a child with
// the limits of its size: refused with the mesh kept, or read, never a crash, hang or exit. A
// copy cut short reads as whole as the file, or is refused, but for ASCII STL, OBJ and
// Nastran: they have no count and need no end mark, and are read as far as they go.
TEST(MeshFormats, DamagedCopiesAreReadWholeOrRefused) {
  const std::string dir = meshtest::scratch();
  const MeshKernel ball = meshtest::sphere(1, 1.0f, Vector3f(0, 0, 0));
  const struct {
    MeshIO::Format format;
    const char* extension;
    bool cutsReadShort;
  } forms[] = {{MeshIO::AsciiSTL, ".stl", true},   {MeshIO::BinarySTL, ".stl", false}, {MeshIO::OBJ, ".obj", true},
               {MeshIO::OFF, ".off", false},       {MeshIO::AsciiPLY, ".ply", false},  {MeshIO::BinaryPLY, ".ply", false},
               {MeshIO::Nastran, ".nas", true},    {MeshIO::Inventor, ".iv", false}};
  for (const auto& [format, extension, cutsReadShort] : forms) {
    SCOPED_TRACE(std::to_string(int(format)) + extension);
    const std::string valid = dir + "/damaged-base" + extension;
    MeshOutput(ball).SaveAny(valid.c_str(), format);
    std::ifstream in(valid, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto read = [](const std::string& file) {
      MeshKernel k = meshtest::box();
      meshtest::ConsoleCapture console;
      bool read = false;
      try {
        read = MeshInput(k).LoadAny(file.c_str());
      } catch (const Viraz::ExceptionHandler& e) {
        return std::string("raised ") + e.what();
      }
      if (read) return "read, " + std::to_string(k.CountPoints()) + " points, " + std::to_string(k.CountFacets()) + " facets";
      if (k.CountFacets() != 12u || k.CountPoints() != 8u || k.GetBoundBox().MaxX != 1.0f)
        return std::string("refused, but the mesh changed");
      return std::string("refused");
    };
    const MutationTest::Summary s = MutationTest::runDamagedCopies(bytes, dir + "/damaged" + extension, read, cutsReadShort);
    EXPECT_TRUE(s.failures.empty()) << MutationTest::joined(s.failures);
    EXPECT_GT(s.refused, 0);
  }
}

// A surface mesh file is a regular file: a named pipe (whose reading waited for a writer for
// ever), a link to /dev/zero (read without end) or /dev/null is refused with the mesh kept. Each
// read runs in a child stopped after 20 s.
TEST(MeshFormats, WhatIsNoRegularFileIsRefused) {
  namespace fs = std::filesystem;
  const std::string dir = meshtest::scratch();
  ASSERT_EQ(::mkfifo((dir + "/pipe.stl").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", dir + "/zero.stl");
  fs::create_symlink("/dev/null", dir + "/null.obj");
  for (const char* name : {"pipe.stl", "zero.stl", "null.obj"}) {
    SCOPED_TRACE(name);
    const std::string file = dir + "/" + name;
    const Viraz::IsolatedOutcome o = specialfiles::checkInChild([&] {
      MeshKernel k = meshtest::box();
      bool refused = false;
      try {
        refused = !MeshInput(k).LoadAny(file.c_str());
      } catch (const Viraz::ExceptionFiles& e) {
        refused = std::string(e.what()).find("regular file") != std::string::npos;
      }
      return refused && k.CountFacets() == 12u;
    });
    EXPECT_TRUE(o.ok()) << "not refused as no regular file, or the mesh changed: the check " << o.describe();
  }
}

// An object name with line breaks stays on the "solid" and "endsolid" lines: the text keeps its
// nine lines and reads back with the one facet that was written, not with the facet the name
// spells out.
TEST(MeshFormats, AsciiStlObjectNameCannotStartLinesOfItsOwn) {
  const MeshKernel one = meshtest::fromTriangles({{Vector3f(1, 2, 3), Vector3f(2, 2, 3), Vector3f(1, 3, 3)}});
  MeshOutput named(one);
  named.SetObjectName("Part1\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 5 0 0\nvertex 0 5 0\nendloop\n"
                      "endfacet\r\nendsolid\tx");
  std::stringstream stl;
  ASSERT_TRUE(named.SaveAsciiSTL(stl));
  const std::vector<std::string> stlLines = lines(stl.str());
  ASSERT_EQ(stlLines.size(), 9u);
  EXPECT_EQ(stlLines.front().rfind("solid Part1 facet normal 0 0 1 outer loop", 0), 0u);
  EXPECT_EQ(stlLines.back().rfind("endsolid Part1 ", 0), 0u);
  MeshKernel back;
  ASSERT_TRUE(MeshInput(back).LoadSTL(stl));
  EXPECT_TRUE(meshtest::sameTriangles(one, back));
}

// Large-field cards continue on lines whose marker starts with "*" and may carry a name: the
// continuation's sixteen-character fields are read whole, so a long real keeps its digits.
TEST(MeshFormats, NastranLargeFieldContinuationsWithNamedMarkers) {
  auto right = [](const std::string& text, size_t width) { return std::string(width - text.size(), ' ') + text; };
  auto left = [](const std::string& text, size_t width) { return text + std::string(width - text.size(), ' '); };
  struct Case {
    const char* marker;
    const char* z;
  };
  const Case cases[] = {{"*", "-1.234567890E+01"}, {"*N1", "-1.234567890E+01"}, {"*G00001", "1.23456789012345"},
                        {"*A", "3.0"}};
  for (const Case& c : cases) {
    const std::string deck = "BEGIN BULK\nGRID*   " + right("1", 16) + right("", 16) + right("1.5", 16) +
                             right("2.0", 16) + left(c.marker, 8) + "\n" + left(c.marker, 8) + right(c.z, 16) +
                             "\nGRID,2,,1.,0.,0.\nGRID,3,,0.,1.,0.\nCTRIA3,1,1,1,2,3\nENDDATA\n";
    std::istringstream in(deck);
    MeshKernel k;
    ASSERT_TRUE(MeshInput(k).LoadNastran(in)) << c.marker;
    ASSERT_EQ(k.CountPoints(), 3u) << c.marker;
    EXPECT_FLOAT_EQ(k.GetPoint(0).x, 1.5f) << c.marker;
    EXPECT_FLOAT_EQ(k.GetPoint(0).y, 2.0f) << c.marker;
    EXPECT_FLOAT_EQ(k.GetPoint(0).z, std::strtof(c.z, nullptr)) << c.marker;
  }
}

// Shell elements the reader makes no facets of (quadratic CTRIA6 and CQUAD8 among them) are not
// passed over in silence: a deck of them alone is refused, naming them, where it read as an
// empty mesh with success, and beside read elements they are named in a warning.
TEST(MeshFormats, NastranShellsThatMakeNoFacetsAreNotPassedOverSilently) {
  const std::string grids = "BEGIN BULK\nGRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nGRID,3,,0.,1.,0.\nGRID,4,,.5,0.,0.\n"
                            "GRID,5,,.5,.5,0.\nGRID,6,,0.,.5,0.\n";
  {
    std::istringstream in(grids + "CTRIA6,1,1,1,2,3,4,5,6\nCQUAD8,2,1,1,2,5,6,4,5,6,3\nENDDATA\n");
    MeshKernel k;
    MeshInput reader(k);
    EXPECT_FALSE(reader.LoadNastran(in));
    EXPECT_EQ(k.CountFacets(), 0u);
    EXPECT_NE(reader.GetError().find("line 8"), std::string::npos) << reader.GetError();
    EXPECT_NE(reader.GetError().find("1 CQUAD8, 1 CTRIA6"), std::string::npos) << reader.GetError();
  }
  {
    std::istringstream in(grids + "CTRIA3,1,1,1,2,3\nCTRIA6,2,1,1,2,3,4,5,6\nENDDATA\n");
    MeshKernel k;
    meshtest::ConsoleCapture console;
    ASSERT_TRUE(MeshInput(k).LoadNastran(in));
    EXPECT_EQ(k.CountFacets(), 1u);
    EXPECT_NE(console.warnings.find("1 CTRIA6 shell elements are not read"), std::string::npos) << console.warnings;
  }
}

// Shear panels, nine-node quadrilaterals and the cross-section elements of axisymmetric models
// make no facets either: beside a read element each is named with its count, where they were
// left out without a word, and a deck of one alone is refused naming it.
TEST(MeshFormats, NastranShearPanelsAndAxisymmetricElementsAreNamed) {
  const std::string grids = "BEGIN BULK\nGRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nGRID,3,,1.,0.,1.\nGRID,4,,0.,0.,1.\n"
                            "GRID,5,,.5,0.,0.\nGRID,6,,1.,0.,.5\nGRID,7,,.5,0.,1.\nGRID,8,,0.,0.,.5\nGRID,9,,.5,0.,.5\n";
  struct Case {
    const char* card;
    const char* warning;  // beside a CTRIA3
    const char* refusal;  // alone
  };
  const Case cases[] = {
      {"CSHEAR,2,1,1,2,3,4", "1 CSHEAR shell elements are not read", "shell elements (1 CSHEAR)"},
      {"CQUAD9,2,1,1,2,3,4,5,6,7,8,9", "1 CQUAD9 shell elements are not read", "shell elements (1 CQUAD9)"},
      {"CTRIAX6,2,1,1,5,2,6,3,9", "1 CTRIAX6 elements are no surface elements", "elements (1 CTRIAX6)"},
      {"CTRIAX,2,1,1,2,3", "1 CTRIAX elements are no surface elements", "elements (1 CTRIAX)"},
      {"CTRAX3,2,1,1,2,3", "1 CTRAX3 elements are no surface elements", "elements (1 CTRAX3)"},
      {"CQUADX,2,1,1,2,3,4", "1 CQUADX elements are no surface elements", "elements (1 CQUADX)"},
      {"CQUADX4,2,1,1,2,3,4", "1 CQUADX4 elements are no surface elements", "elements (1 CQUADX4)"},
      {"CQUADX8,2,1,1,2,3,4,5,6,7,8", "1 CQUADX8 elements are no surface elements", "elements (1 CQUADX8)"},
  };
  for (const Case& c : cases) {
    {
      std::istringstream in(grids + "CTRIA3,1,1,1,2,3\n" + c.card + "\nENDDATA\n");
      MeshKernel k;
      meshtest::ConsoleCapture console;
      ASSERT_TRUE(MeshInput(k).LoadNastran(in)) << c.card;
      EXPECT_EQ(k.CountFacets(), 1u) << c.card;
      EXPECT_NE(console.warnings.find(c.warning), std::string::npos) << c.card << ": " << console.warnings;
    }
    {
      std::istringstream in(grids + c.card + "\nENDDATA\n");
      MeshKernel k;
      MeshInput reader(k);
      EXPECT_FALSE(reader.LoadNastran(in)) << c.card;
      EXPECT_EQ(k.CountFacets(), 0u) << c.card;
      EXPECT_NE(reader.GetError().find(c.refusal), std::string::npos) << c.card << ": " << reader.GetError();
    }
  }
}

// A CQUAD4 with two corners on one grid point is the triangle of its other three, in their
// order, where it made a facet naming one point twice; a CQUAD4 or CTRIA3 left with fewer than
// three points, or naming one twice apart, bounds no area: it is left out and counted.
TEST(MeshFormats, NastranShellsWithARepeatedGridPoint) {
  const std::string grids = "BEGIN BULK\nGRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nGRID,3,,1.,1.,0.\nGRID,4,,0.,1.,0.\n";
  struct Case {
    const char* card;
    float area;           // of the facets read; 0 for none
    const char* warning;  // a part of the warning; "" for none
  };
  const Case cases[] = {
      {"CQUAD4,7,1,1,2,3,4", 1.0f, ""},
      {"CQUAD4,7,1,1,2,3,3", 0.5f, ""},
      {"CQUAD4,7,1,1,1,2,3", 0.5f, ""},
      {"CQUAD4,7,1,1,2,3,1", 0.5f, ""},
      {"CQUAD4,7,1,1,2,2,2", 0.0f, "1 CTRIA3 or CQUAD4 element(s) name a grid point more than once"},
      {"CQUAD4,7,1,1,2,1,3", 0.0f, "1 CTRIA3 or CQUAD4 element(s) name a grid point more than once"},
      {"CTRIA3,7,1,1,2,2", 0.0f, "1 CTRIA3 or CQUAD4 element(s) name a grid point more than once"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.card);
    // A whole triangle beside it, apart from the square, is read in every case.
    std::istringstream in(grids + "GRID,5,,5.,0.,0.\nGRID,6,,6.,0.,0.\nGRID,7,,5.,1.,0.\nCTRIA3,1,1,5,6,7\n" + c.card +
                          "\nENDDATA\n");
    MeshKernel k;
    meshtest::ConsoleCapture console;
    ASSERT_TRUE(MeshInput(k).LoadNastran(in));
    float area = 0.0f;
    for (unsigned long f = 0; f < k.CountFacets(); ++f) {
      const MeshFacet& facet = k.GetFacetArray()[f];
      EXPECT_NE(facet.pointIndices[0], facet.pointIndices[1]);
      EXPECT_NE(facet.pointIndices[1], facet.pointIndices[2]);
      EXPECT_NE(facet.pointIndices[2], facet.pointIndices[0]);
      area += k.GetFacet(f).Area();
      // Each facet faces +z, as its element does.
      EXPECT_GT(k.GetFacet(f).GetNormal().z, 0.0f);
    }
    EXPECT_NEAR(area, 0.5f + c.area, 1e-6f);
    if (*c.warning) EXPECT_NE(console.warnings.find(c.warning), std::string::npos) << console.warnings;
    else EXPECT_EQ(console.warnings.find("more than once"), std::string::npos) << console.warnings;
  }
}

// Every surface-mesh format, saved in a child whose file-size limit stops its writes as a full
// disk would, reports the failure; the file it was to replace stays byte for byte, and nothing
// is left beside it.
TEST(MeshFormats, AFullDiskKeepsThePreviousFile) {
  const std::string dir = meshtest::scratch();
  const MeshKernel mesh = sample();
  const struct {
    const char* file;
    MeshIO::Format format;
  } cases[] = {{"a.stl", MeshIO::BinarySTL}, {"a.ast", MeshIO::AsciiSTL}, {"a.obj", MeshIO::OBJ},
               {"a.off", MeshIO::OFF},       {"a.ply", MeshIO::AsciiPLY},  {"b.ply", MeshIO::BinaryPLY},
               {"a.bms", MeshIO::BMS},       {"a.bdf", MeshIO::Nastran},   {"a.iv", MeshIO::Inventor},
               {"a.x3d", MeshIO::X3D},       {"a.wrl", MeshIO::VRML},      {"a.py", MeshIO::Python}};
  for (const auto& c : cases) {
    for (const rlim_t limit : {rlim_t(0), rlim_t(100)}) {
      SCOPED_TRACE(std::string(c.file) + ", limit " + std::to_string(limit));
      std::filesystem::remove_all(dir);
      std::filesystem::create_directories(dir);
      const std::string target = dir + "/" + c.file;
      const std::string previous = "previous " + std::string(limit + 64, 'p');
      meshtest::writeFile(target, previous);
      const Viraz::IsolatedOutcome o = fulldisk::saveUnderLimit(limit, [&] {
        try {
          return MeshOutput(mesh).SaveAny(target.c_str(), c.format);
        } catch (const Viraz::ExceptionFiles&) {
          return false;
        }
      });
      ASSERT_TRUE(o.ok()) << o.describe() << " " << o.data;
      EXPECT_EQ(o.data, "refused");
      EXPECT_EQ(meshtest::readFile(target), previous);
      unsigned long files = 0;
      for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir)) ++files;
      EXPECT_EQ(files, 1u);
    }
  }
}
